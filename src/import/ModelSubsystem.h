// Subsystems of the imported model: the structural shells (flat plates, open and closed
// cylinders, spheroidal caps) and the acoustic cavities, and their set "Subsystems", which also
// owns the model's faces and facets.
//
// A subsystem's element kind is 12 plus its subsystem type: 1 flat plate, 2 open cylinder,
// 3 spheroidal cap, 4 closed cylinder (the shells) and 6 cavity.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "core/ElementKinds.h"
#include "import/ElementNameIndex.h"
#include "import/IdIndex.h"
#include "import/ModelElement.h"

class CHSEASubsystemTable;
class CModelFace;
class CModelFacet;
class CModelSubsystemSet;

class CModelSubsystem : public CModelElement {
    DECLARE_SERIAL(CModelSubsystem)
public:
    CModelSubsystem();  // for the archive
    CModelSubsystem(LPCTSTR lpszName, CMElement* pParent, int nID);
    ~CModelSubsystem() override;

    int GetSubsystemType() const { return m_nSubsystemType; }
    void SetSubsystemType(int nType) { m_nSubsystemType = nType; }
    const std::vector<int>& GetFaceIDs() const { return m_faceIDs; }
    std::vector<int>& GetFaceIDs() { return m_faceIDs; }
    // The first face id; FALSE when the subsystem has no face.
    BOOL GetFirstFaceID(int& nFaceID) const;

    // The set the subsystem sits in; null when its parent is no subsystem set.
    CModelSubsystemSet* GetSubsystemSet() const;

    int GetTableColCount(int nPage) override;
    // The element part, DWORD subsystem type, DWORD face count and the face ids.
    void Serialize(CArchive& ar) override;

protected:
    int m_nSubsystemType = -1;
    std::vector<int> m_faceIDs;
};

class CModelShell : public CModelSubsystem {
    DECLARE_SERIAL(CModelShell)
public:
    CModelShell();  // for the archive
    CModelShell(LPCTSTR lpszName, CMElement* pParent, int nID);
    ~CModelShell() override;

    CString GetXSectionName() const { return m_strXSection; }
    // Mass / area; 0 when the area is 0.
    double GetMassPerArea() const;
    // Takes over type, cross-section name, area, perimeter and mass (not name or faces).
    void CopyValues(const CModelShell& other);

    // The shell block after its opening line: "XSECTION", "FACE" ids, and "NODES_LIST"
    // sections that define new faces of the set with their corners, rings and trims.
    BOOL ReadNeutralBlock(CHSEAStringList& lines) override;
    BOOL WriteXml(CTvXMLDoc* pDoc, CXmlNode parent) override;
    BOOL ReadXml(CTvXMLDoc* pDoc, CXmlNode element) override;

    CString GetCellText(int nRow, int nColumn, int nPage, int nPrecision) override;
    int GetTableRowCount(int nPage) override;
    int GetPageCount() override;
    void Serialize(CArchive& ar) override;

    CString m_strXSection;
    double m_dReserved = 0.0;  // stored, not used
    double m_dArea = 0.0;      // m^2
    double m_dPerimeter = 0.0; // m
    double m_dMass = 0.0;      // kg
};

class CModelCavity : public CModelSubsystem {
    DECLARE_SERIAL(CModelCavity)
public:
    enum { nKind = kKindModelCavity };
    CModelCavity();  // for the archive
    CModelCavity(LPCTSTR lpszName, CMElement* pParent);
    ~CModelCavity() override;

    CString GetFluidName() const { return m_strFluid; }
    // Takes over type, fluid name, surface area and volume.
    void CopyValues(const CModelCavity& other);

    // The cavity block after its opening line: "FLUID", "FACES_LIST" (face ids), "SHELLS_LIST"
    // (the first faces of shells read before) and "NODES_LIST" sections (new faces).
    BOOL ReadNeutralBlock(CHSEAStringList& lines) override;
    BOOL WriteXml(CTvXMLDoc* pDoc, CXmlNode parent) override;
    BOOL ReadXml(CTvXMLDoc* pDoc, CXmlNode element) override;

    CString GetPageText(int nPage) override;
    CString GetCellText(int nRow, int nColumn, int nPage, int nPrecision) override;
    int GetTableRowCount(int nPage) override;
    int GetPageCount() override;
    void Serialize(CArchive& ar) override;

    CString m_strFluid;
    double m_dSurfaceArea = 0.0;  // m^2
    double m_dVolume = 0.0;       // m^3
};

class CModelSubsystemSet : public CMElement {
    DECLARE_SERIAL(CModelSubsystemSet)
public:
    enum { nKind = kKindModelSubsystemSet };
    explicit CModelSubsystemSet(CMElement* pModel = nullptr);
    ~CModelSubsystemSet() override;

    // ---- faces and facets ------------------------------------------------------------------
    int GetFaceCount() const { return static_cast<int>(m_faces.size()); }
    CModelFace* GetFace(int nIndex) const;  // null out of range
    void AddFace(CModelFace* pFace);        // takes ownership
    // A new face numbered after the faces held (count + 1), appended.
    CModelFace* NewFace(int nShape);
    int GetFacetCount() const { return static_cast<int>(m_facets.size()); }
    CModelFacet* GetFacet(int nIndex) const;
    void AddFacet(CModelFacet* pFacet);  // takes ownership
    // The first face or facet with the id; null when none.
    CModelFace* FindFace(int nID) const;
    CModelFacet* FindFacet(int nID) const;

    // ---- subsystems --------------------------------------------------------------------------
    // The set itself or its first child of that name (case-insensitive), as FindByName to depth
    // 1 gives it.
    CMElement* FindElementByName(LPCTSTR lpszName);
    // The first shell child whose first face id is the id; shells without faces never match.
    CModelShell* FindShellByFirstFace(int nFaceID) const;
    void GetSubsystemNames(CHSEASubsystemTable* pTable) const;
    void GetSubsystemNamesOfType(CHSEASubsystemTable* pTable, int nType, BOOL bAppend) const;
    void GetShellSubsystemNames(CHSEASubsystemTable* pTable) const;

    // ---- neutral file --------------------------------------------------------------------------
    // Every FACE block, then the subsystem blocks. "BEAM", "DUCT" and "SEMI_INFINITE_FLUID" stop
    // the read (message 7366); a block that cannot be read gives message 8061. A value that does
    // not fit its field fails it too, with the line and the field in *pFault.
    BOOL ReadNeutral(CHSEAStringList& lines, CString* pFault = nullptr);
    BOOL ReadNeutralFaces(CHSEAStringList& lines, CString* pFault = nullptr);
    BOOL ReadNeutralSubsystems(CHSEAStringList& lines, CString* pFault = nullptr);

    // ---- XML model file ----------------------------------------------------------------------
    // "Facets", "Surfaces" and "Subsystems"; reading takes the first "Facets", every "Surface"
    // and the first "Subsystems" element (a subsystem that cannot be read gives message 8061).
    BOOL WriteXml(CTvXMLDoc* pDoc, CXmlNode parent);
    BOOL ReadXml(CTvXMLDoc* pDoc);

    // Schema 2: the element part, the facets, the faces, then the subsystems; schema 1 has no
    // facets.
    void Serialize(CArchive& ar) override;

private:
    // A face of the set's own storage with the id, not yet in the set: AppendMadeFace adds it,
    // DropMadeFace gives its place back.
    CModelFace* MakeFace(int nID);
    void AppendMadeFace(CModelFace* pFace);
    void DropMadeFace();
    void RemoveAllFaces();
    void BuildFaceIndex() const;

    std::vector<std::unique_ptr<CModelFacet>> m_facets;
    // The faces in file order. Those the set makes itself live in blocks of faces made in
    // place as they are needed (one heap block per block, addresses that never move); those
    // handed in are owned one by one.
    struct CFaceBlock;
    std::vector<CModelFace*> m_faces;
    std::vector<std::unique_ptr<CFaceBlock>> m_faceBlocks;
    std::vector<std::unique_ptr<CModelFace>> m_handedInFaces;

    mutable CIdIndex m_faceIndex;  // id -> first position; stale while m_bFaceIndexStale
    mutable bool m_bFaceIndexStale = false;
    std::unordered_map<int, int> m_facetIndex;  // id -> first position
    CElementNameIndex m_names;
};
