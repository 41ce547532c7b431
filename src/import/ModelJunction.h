// Junctions of the imported model and their set "Junctions": the places where subsystems meet, a
// point (one node), a line (a chain of nodes), an area (one face of a shell), or, from the XML
// model file, a user-defined junction with its own CLF spectrum. Each junction lists the
// subsystems connected through it.
//
// Junction types: 0 point (kind 32, also the user-defined junction), 1 line (33), 2 area (34).
#pragma once

#include <vector>

#include "core/ElementKinds.h"
#include "core/SubsystemTable.h"
#include "import/ElementNameIndex.h"
#include "import/ModelElement.h"

class CMElementList;
class CModelData;

class CModelJunction : public CModelElement {
    DECLARE_SERIAL(CModelJunction)
public:
    CModelJunction();  // for the archive: kind -1, type -1
    CModelJunction(LPCTSTR lpszName, CMElement* pParent, int nID);
    ~CModelJunction() override;

    int GetJunctionType() const { return m_nJunctionType; }
    // Appends the name (no duplicate check).
    void AddConnectedSubsystem(LPCTSTR lpszName);
    CHSEASubsystemTable& GetConnectedSubsystems() { return m_ConnectedSubsystems; }
    const CHSEASubsystemTable& GetConnectedSubsystems() const { return m_ConnectedSubsystems; }
    std::vector<int>& GetConnectionIDs() { return m_connectionIDs; }
    // The model the junction belongs to (its set's parent); null outside a model.
    CModelData* GetModelData() const;

    // The "Connections" page: "No." and "Subsystem", then one row per connected subsystem.
    CString GetConnectionCellText(int nRow, int nColumn);

    // The junction's element under "Junctions" and its connection elements under "Connections";
    // junctions without XML form write nothing (FALSE).
    virtual BOOL WriteJunctionXml(CTvXMLDoc* pDoc, CXmlNode parent);
    virtual BOOL WriteConnectionXml(CTvXMLDoc* pDoc, CXmlNode parent);
    // The id of the junction in the XML file: the name without the class's prefix.
    virtual CString GetXmlID() const;

    CString GetPageText(int nPage) override;
    CString GetCellText(int nRow, int nColumn, int nPage, int nPrecision) override;
    int GetTableRowCount(int nPage) override;
    int GetTableColCount(int nPage) override;
    int GetPageCount() override;
    // The element part, junction type, the connection ids (from schema 2), the connected
    // subsystems, then the subclass part.
    void Serialize(CArchive& ar) override;

protected:
    int m_nJunctionType = -1;
    std::vector<int> m_connectionIDs;
    CHSEASubsystemTable m_ConnectedSubsystems;
};

class CModelPointJunction : public CModelJunction {
    DECLARE_SERIAL(CModelPointJunction)
public:
    enum { nKind = kKindModelPointJunction };
    CModelPointJunction();
    CModelPointJunction(LPCTSTR lpszName, CMElement* pParent, int nID = nKind);

    // "NODE" n up to the line that starts with "}".
    BOOL ReadNeutralBlock(CHSEAStringList& lines) override;
    void Serialize(CArchive& ar) override;

    int m_nNodeID = 0;
};

class CModelLineJunction : public CModelJunction {
    DECLARE_SERIAL(CModelLineJunction)
public:
    enum { nKind = kKindModelLineJunction };
    CModelLineJunction();
    CModelLineJunction(LPCTSTR lpszName, CMElement* pParent, int nID = nKind);

    // Length of the chain of nodes in model units; 0 outside a model or with fewer than two
    // nodes (an unknown node id stands at the origin).
    double GetLength() const;

    // The lines of the "NODES_LIST" sub-block add one node id each; nested blocks count depth.
    BOOL ReadNeutralBlock(CHSEAStringList& lines) override;
    BOOL WriteJunctionXml(CTvXMLDoc* pDoc, CXmlNode parent) override;
    BOOL WriteConnectionXml(CTvXMLDoc* pDoc, CXmlNode parent) override;
    BOOL ReadXml(CTvXMLDoc* pDoc, CXmlNode element) override;
    CString GetXmlID() const override;
    CString GetCellText(int nRow, int nColumn, int nPage, int nPrecision) override;
    void Serialize(CArchive& ar) override;

    std::vector<int> m_nodeIDs;
};

class CModelAreaJunction : public CModelJunction {
    DECLARE_SERIAL(CModelAreaJunction)
public:
    enum { nKind = kKindModelAreaJunction };
    CModelAreaJunction();
    CModelAreaJunction(LPCTSTR lpszName, CMElement* pParent, int nID = nKind);

    // The area of the shell whose first face is the junction's face; 0 when there is none.
    double GetArea() const;
    // The first connected subsystem that is a shell of the model; empty when none is.
    CString GetShellName() const;

    // "FACE" n, or "SHELL" name (the shell's first face); a shell that is missing or has no
    // faces fails the read.
    BOOL ReadNeutralBlock(CHSEAStringList& lines) override;
    BOOL WriteJunctionXml(CTvXMLDoc* pDoc, CXmlNode parent) override;
    BOOL WriteConnectionXml(CTvXMLDoc* pDoc, CXmlNode parent) override;
    BOOL ReadXml(CTvXMLDoc* pDoc, CXmlNode element) override;
    CString GetXmlID() const override;
    CString GetCellText(int nRow, int nColumn, int nPage, int nPrecision) override;
    void Serialize(CArchive& ar) override;

    int m_nFaceID = 0;
};

class CModelUserDefinedJunction : public CModelJunction {
    DECLARE_SERIAL(CModelUserDefinedJunction)
public:
    CModelUserDefinedJunction();
    CModelUserDefinedJunction(LPCTSTR lpszName, CMElement* pParent, int nID = CModelPointJunction::nKind);
    BOOL WriteJunctionXml(CTvXMLDoc* pDoc, CXmlNode parent) override;
    BOOL WriteConnectionXml(CTvXMLDoc* pDoc, CXmlNode parent) override;
    BOOL ReadXml(CTvXMLDoc* pDoc, CXmlNode element) override;
    CString GetXmlID() const override;
    void Serialize(CArchive& ar) override;

    std::vector<int> m_vertexIDs;
    int m_nClfSpectrumID = 0;
};

class CModelJunctionSet : public CMElement {
    DECLARE_SERIAL(CModelJunctionSet)
public:
    enum { nKind = kKindModelJunctionSet };
    explicit CModelJunctionSet(CMElement* pModel = nullptr);
    ~CModelJunctionSet() override;

    // The set itself or its first child of that name (case-insensitive), when it is a junction.
    CModelJunction* FindJunctionByName(LPCTSTR lpszName);
    // Appends to the list (without references) the junctions of the type whose connected
    // subsystems hold both names (exact, case-sensitive). Entries the list held are released
    // and nulled first.
    void FindJunctions(LPCTSTR lpszName1, LPCTSTR lpszName2, int nJunctionType, CMElementList& result);
    // Total length of the line junctions between the two subsystems.
    double GetLineJunctionLength(LPCTSTR lpszName1, LPCTSTR lpszName2);

    // The junction blocks, then (when they were read) the connection blocks. A block that ends
    // with the lines, a value that does not fit its field and a field line with another number
    // of values fail the read, with the line and the field in *pFault (strFault).
    BOOL ReadNeutral(CHSEAStringList& lines, CString* pFault = nullptr);
    BOOL ReadJunctionBlocks(CHSEAStringList& lines, CString* pFault = nullptr);
    BOOL ReadConnectionBlocks(CHSEAStringList& lines, CString* pFault = nullptr);
    BOOL ReadConnectionBlock(CHSEAStringList& lines, CString& strFault);

    // "Junctions" with the line, area and user-defined junctions, then (when that was written)
    // "Connections" with one element per connected subsystem. Reading takes the first of each,
    // the connections only once the junctions were read. A null parent is the document element.
    BOOL WriteXml(CTvXMLDoc* pDoc, CXmlNode parent);
    BOOL WriteJunctionsXml(CTvXMLDoc* pDoc, CXmlNode parent);
    BOOL WriteConnectionsXml(CTvXMLDoc* pDoc, CXmlNode parent);
    BOOL ReadXml(CTvXMLDoc* pDoc);
    BOOL ReadJunctionsXml(CTvXMLDoc* pDoc);
    BOOL ReadConnectionsXml(CTvXMLDoc* pDoc);
    // Attach one connection to the junction its reference child names (the class's prefix and
    // the reference's id); FALSE without a reference child. A junction that does not exist
    // drops the connection.
    BOOL ReadLineConnectionXml(CTvXMLDoc* pDoc, CXmlNode connection, int nConnectionID, LPCTSTR lpszSubsystem);
    BOOL ReadAreaConnectionXml(CTvXMLDoc* pDoc, CXmlNode connection, int nConnectionID, LPCTSTR lpszSubsystem);
    BOOL ReadUserDefinedConnectionXml(CTvXMLDoc* pDoc, CXmlNode connection, int nConnectionID,
                                      LPCTSTR lpszSubsystem);

    void Serialize(CArchive& ar) override;

private:
    CElementNameIndex m_names;
};
