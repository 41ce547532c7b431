// CModelData: the imported model of a project, the geometry and physical description of the SEA
// model read from the outside program's neutral file (or the program's own XML model file): its
// nodes, spectral functions, materials, cross sections, subsystems with their faces, and
// junctions, held as six child sets in this order. The analytical SEA model creates it, asks it
// to read its file and to write it back; every other part of the program reaches the imported
// geometry through the accessors here.
#pragma once

#include "core/ElementKinds.h"
#include "core/MElement.h"
#include "core/StringList.h"
#include "core/TreeNode.h"
#include "import/ModelNode.h"

class CHSEASubsystemTable;
class CMElementList;
class COctaveManager;
class CModelCavity;
class CModelElement;
class CModelFunctionSet;
class CModelJunction;
class CModelJunctionSet;
class CModelMaterial;
class CModelMaterialSet;
class CModelShell;
class CModelSubsystem;
class CModelSubsystemSet;
class CModelTrimXSection;
class CModelXSection;
class CModelXSectionSet;
class CTvXMLDoc;

inline constexpr IID IID_IModelData = MakeGuid("{9604E1C5-B088-460C-A7CF-9EFBED306D2D}");
inline constexpr IID DIID_ModelData = MakeGuid("{12A88BEE-53FA-427D-B714-97ED86B451D5}");

// The imported model's dual interface: one get method per automation property, in the order of
// the dispatch map. Element results are IDispatch pointers with one reference for the caller.
class IModelData : public IDispatch {
public:
    STDMETHOD(get_FileName)(BSTR* pName) PURE;
    STDMETHOD(get_NTFRevesion)(LONG* pRevision) PURE;
    STDMETHOD(get_MajorVersion)(LONG* pVersion) PURE;
    STDMETHOD(get_MinorVersion)(LONG* pVersion) PURE;
    STDMETHOD(get_RevisionVersion)(LONG* pVersion) PURE;
    STDMETHOD(get_OctaveManager)(IDispatch** ppBands) PURE;
    STDMETHOD(get_DomainType)(LONG* pDomain) PURE;
    STDMETHOD(get_StartFreq)(double* pFrequency) PURE;
    STDMETHOD(get_EndFreq)(double* pFrequency) PURE;
    STDMETHOD(get_BandWidth)(double* pBandwidth) PURE;
    STDMETHOD(get_Material)(BSTR name, IDispatch** ppMaterial) PURE;
    STDMETHOD(get_MaterialSet)(IDispatch** ppSet) PURE;
    STDMETHOD(get_XSection)(BSTR name, IDispatch** ppXSection) PURE;
    STDMETHOD(get_XSectionSet)(IDispatch** ppSet) PURE;
    STDMETHOD(get_Junction)(BSTR name, IDispatch** ppJunction) PURE;
    STDMETHOD(get_JunctionSet)(IDispatch** ppSet) PURE;
    STDMETHOD(get_Subsystem)(BSTR name, IDispatch** ppSubsystem) PURE;
    STDMETHOD(get_SubsystemSet)(IDispatch** ppSet) PURE;
    STDMETHOD(get_NodeSet)(IDispatch** ppSet) PURE;
    STDMETHOD(get_FunctionSet)(IDispatch** ppSet) PURE;
    STDMETHOD(get_SubsystemCount)(LONG type, LONG* pCount) PURE;
    STDMETHOD(get_MassLawPlates)(BSTR name1, BSTR name2, IDispatch** ppTable) PURE;
    STDMETHOD(get_TrimName)(BSTR subsystem, LONG side, BSTR* pName) PURE;
    STDMETHOD(get_Trim)(BSTR subsystem, LONG side, IDispatch** ppTrim) PURE;
    STDMETHOD(get_TreeNode)(IDispatch** ppNode) PURE;

protected:
    ~IModelData() = default;
};

class CModelData : public CMElement, public ITreeNodeAccessor {
    DECLARE_SERIAL(CModelData)
public:
    enum { nKind = kKindModelData };
    enum { fileNeutral = 0, fileXml = 1 };

    explicit CModelData(CMElement* pParent = nullptr);
    ~CModelData() override;

    // ---- files ---------------------------------------------------------------------------------
    // An extension of exactly ".xml" reads the XML model file, any other the neutral file.
    BOOL ReadModelFile(LPCTSTR lpszPath);
    // In the format the model was read from; 0 for another file type.
    BOOL WriteModelFile(LPCTSTR lpszPath);
    BOOL ReadNeutralFile(LPCTSTR lpszPath);
    BOOL WriteNeutralFile(LPCTSTR lpszPath);
    // Reads the file's lines; the file must hold a line with "END_OF_FILE" (messages 8053 and
    // 8042 otherwise). A line ends at a NUL byte; *pNulLine gets the number (from 1) of the
    // first line that holds one, 0 when none does.
    BOOL LoadNeutralLines(LPCTSTR lpszPath, CHSEAStringList& lines, UINT* pNulLine = nullptr);
    BOOL ReadXmlFile(LPCTSTR lpszPath);
    BOOL WriteXmlFile(LPCTSTR lpszPath);
    // The content of the XML model file below its root element "Model".
    BOOL WriteXmlModel(CTvXMLDoc* pDoc);
    BOOL ReadXmlModel(CTvXMLDoc* pDoc);
    // Why the last model read failed: for an XML model the parser's reason and the byte where it
    // stopped, or the part of the model that is missing or not valid; for a neutral file the
    // line and the field; empty when it did not fail so.
    const CString& GetReadError() const { return m_strReadError; }

    // ---- fields --------------------------------------------------------------------------------
    CString GetFilePath() const { return m_strPath; }
    void SetFilePath(LPCTSTR lpszPath) { m_strPath = lpszPath; }
    CHSEAStringList& GetNeutralLines() { return m_NeutralLines; }
    int GetNtfRevision() const { return m_nNtfRevision; }
    int GetMajorVersion() const { return m_nMajorVersion; }
    int GetMinorVersion() const { return m_nMinorVersion; }
    int GetRevisionVersion() const { return m_nRevisionVersion; }
    // The model's bands; null before a domain was read.
    COctaveManager* GetOctaveManager() const { return m_pBands; }
    int GetDomainType() const { return m_nDomain; }
    double GetStartFrequency() const { return m_dStart; }
    double GetEndFrequency() const { return m_dEnd; }
    double GetBandWidth() const { return m_dBandwidth; }
    // Stores the domain and builds the model's bands from it; FALSE (message 8450) for a
    // constant-bandwidth domain whose values give no bands.
    BOOL SetFrequencyDomain(int nDomain, double dStart, double dEnd, double dBandwidth);
    int GetFileType() const { return m_nFileType; }
    void SetFileType(int nFileType) { m_nFileType = nFileType; }
    CTreeNode* GetTreeNode() override { return m_pTreeNode; }

    CString m_strXmlVersion;  // "xml_ver" of an XML model file
    double m_dOffsetX = 0.0;  // the model offset of an XML model file
    double m_dOffsetY = 0.0;
    double m_dOffsetZ = 0.0;
    CString m_strSymmetry;

    // ---- the sets (direct children by kind; a missing one is reported when asked) --------------
    CModelSubsystemSet* GetSubsystemSet(BOOL bReport);
    CModelNodeSet* GetNodeSet(BOOL bReport);
    CModelFunctionSet* GetFunctionSet();
    CModelJunctionSet* GetJunctionSet(BOOL bReport);
    CModelXSectionSet* GetXSectionSet(BOOL bReport);
    CModelMaterialSet* GetMaterialSet(BOOL bReport);

    // ---- lookups by name (case-insensitive) ------------------------------------------------------
    // Removes a wave suffix from a copy of the name first; with bWriteBack a hit replaces the
    // caller's name by the stripped one.
    CModelSubsystem* FindSubsystem(CString& strName, BOOL bReport, BOOL bWriteBack);
    CModelJunction* FindJunction(LPCTSTR lpszName, BOOL bReport);
    CModelXSection* FindXSection(LPCTSTR lpszName, BOOL bReport);
    CModelMaterial* FindMaterial(LPCTSTR lpszName, BOOL bReport);
    // The element itself or its first direct child of that name, when it is a shell (cavity).
    static CModelShell* FindShell(CMElement* pElement, LPCTSTR lpszName);
    static CModelCavity* FindCavity(CMElement* pElement, LPCTSTR lpszName);

    // ---- queries -------------------------------------------------------------------------------
    // Number of subsystems of the type; -1 without subsystem set.
    int GetSubsystemCount(int nType);
    // The shells of the area junctions between the two subsystems, into the table.
    BOOL GetMassLawPlates(LPCTSTR lpszName1, LPCTSTR lpszName2, CHSEASubsystemTable& table);
    // The trim on side 0 or 1 of the named shell's first face; empty when there is none.
    CString GetTrimName(LPCTSTR lpszSubsystem, int nSide);
    CModelTrimXSection* GetTrim(LPCTSTR lpszSubsystem, int nSide);
    // The mean position of the vertices of the subsystem's faces; (0, 0, 0) without any.
    CModelPoint GetSubsystemCentroid(const CModelSubsystem* pSubsystem);
    // The centroid and the mean of the cross products of the first face's vertices about it (not
    // of unit length); a zero normal for a shell without a face or vertices.
    void GetShellCentroidAndNormal(const CModelShell* pShell, CModelPoint& centroid, CModelPoint& normal);
    // 1 when the cavity's centroid lies on the negative side of the shell (or in its plane), 0 on
    // the positive side, -1 when the names are no shell and cavity of the model.
    int IsCavityOnNegativeSide(LPCTSTR lpszShell, LPCTSTR lpszCavity);
    // Takes over the editable values of the shells, cavities and their cross sections of another
    // imported model.
    BOOL UpdateFrom(CModelData* pOther);
    // Every CModelElement below the model, depth first in child order.
    void CollectModelElements(CMElementList& list);

    // Schema 6: the element part, path, versions, file type, xml_ver, offset, symmetry, domain,
    // the band set, the children, the neutral lines and the tree node.
    void Serialize(CArchive& ar) override;

protected:
    // ---- automation (read-only properties; lookups through them show no messages) ------------
    CString AutoGetFileName();
    LONG AutoGetNtfRevision();
    LONG AutoGetMajorVersion();
    LONG AutoGetMinorVersion();
    LONG AutoGetRevisionVersion();
    IDispatch* AutoGetOctaveManager();
    LONG AutoGetDomainType();
    double AutoGetStartFreq();
    double AutoGetEndFreq();
    double AutoGetBandWidth();
    IDispatch* AutoGetMaterial(LPCTSTR lpszName);
    IDispatch* AutoGetMaterialSet();
    IDispatch* AutoGetXSection(LPCTSTR lpszName);
    IDispatch* AutoGetXSectionSet();
    IDispatch* AutoGetJunction(LPCTSTR lpszName);
    IDispatch* AutoGetJunctionSet();
    IDispatch* AutoGetSubsystem(LPCTSTR lpszName);
    IDispatch* AutoGetSubsystemSet();
    IDispatch* AutoGetNodeSet();
    IDispatch* AutoGetFunctionSet();
    LONG AutoGetSubsystemCount(LONG nType);
    IDispatch* AutoGetMassLawPlates(LPCTSTR lpszName1, LPCTSTR lpszName2);
    CString AutoGetTrimName(LPCTSTR lpszSubsystem, LONG nSide);
    IDispatch* AutoGetTrim(LPCTSTR lpszSubsystem, LONG nSide);
    IDispatch* AutoGetTreeNode();

    DECLARE_DISPATCH_MAP()
    DECLARE_INTERFACE_MAP()
    BEGIN_DUAL_INTERFACE_PART(DualModelData, IModelData)
        STDMETHOD(get_FileName)(BSTR* pName) override;
        STDMETHOD(get_NTFRevesion)(LONG* pRevision) override;
        STDMETHOD(get_MajorVersion)(LONG* pVersion) override;
        STDMETHOD(get_MinorVersion)(LONG* pVersion) override;
        STDMETHOD(get_RevisionVersion)(LONG* pVersion) override;
        STDMETHOD(get_OctaveManager)(IDispatch** ppBands) override;
        STDMETHOD(get_DomainType)(LONG* pDomain) override;
        STDMETHOD(get_StartFreq)(double* pFrequency) override;
        STDMETHOD(get_EndFreq)(double* pFrequency) override;
        STDMETHOD(get_BandWidth)(double* pBandwidth) override;
        STDMETHOD(get_Material)(BSTR name, IDispatch** ppMaterial) override;
        STDMETHOD(get_MaterialSet)(IDispatch** ppSet) override;
        STDMETHOD(get_XSection)(BSTR name, IDispatch** ppXSection) override;
        STDMETHOD(get_XSectionSet)(IDispatch** ppSet) override;
        STDMETHOD(get_Junction)(BSTR name, IDispatch** ppJunction) override;
        STDMETHOD(get_JunctionSet)(IDispatch** ppSet) override;
        STDMETHOD(get_Subsystem)(BSTR name, IDispatch** ppSubsystem) override;
        STDMETHOD(get_SubsystemSet)(IDispatch** ppSet) override;
        STDMETHOD(get_NodeSet)(IDispatch** ppSet) override;
        STDMETHOD(get_FunctionSet)(IDispatch** ppSet) override;
        STDMETHOD(get_SubsystemCount)(LONG type, LONG* pCount) override;
        STDMETHOD(get_MassLawPlates)(BSTR name1, BSTR name2, IDispatch** ppTable) override;
        STDMETHOD(get_TrimName)(BSTR subsystem, LONG side, BSTR* pName) override;
        STDMETHOD(get_Trim)(BSTR subsystem, LONG side, IDispatch** ppTrim) override;
        STDMETHOD(get_TreeNode)(IDispatch** ppNode) override;
    END_DUAL_INTERFACE_PART(DualModelData)
    DECLARE_SUPPORT_ERROR_INFO_PART(IID_IModelData)

private:
    BOOL CheckOptions();
    void SetTitle(const CString& strTitle);
    template <class T>
    T* GetSet(const CRuntimeClass* pClass, int nKind, BOOL bReport, UINT nIDMessage, LPCTSTR lpszMessage);
    void ReplaceBands(COctaveManager* pBands);
    BOOL CopyXSection(CModelData* pOther, const CString& strName);

    CString m_strPath;
    CString m_strReadError;
    CHSEAStringList m_NeutralLines;
    int m_nNtfRevision = -1;
    int m_nMajorVersion = -1;
    int m_nMinorVersion = -1;
    int m_nRevisionVersion = -1;
    COctaveManager* m_pBands = nullptr;  // owns one reference
    int m_nDomain = -1;
    double m_dStart = 0.0;
    double m_dEnd = 0.0;
    double m_dBandwidth = 0.0;
    CTreeNode* m_pTreeNode = nullptr;  // owns one reference
    int m_nFileType = fileNeutral;
};
