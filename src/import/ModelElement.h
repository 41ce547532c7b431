// CModelElement: the base of every element of the imported model (spectral functions,
// materials, cross sections, subsystems, junctions, the node set). Each is also a table that
// the data table window shows, reads its own block of the neutral file and carries a modified
// flag that the neutral writer consults and clears.
#pragma once

#include "core/HSEATableData.h"

class CHSEAStringList;
class CTvXMLDoc;
class CXmlNode;

class CModelElement : public CHSEATableData {
    DECLARE_SERIAL(CModelElement)
public:
    CModelElement();  // empty name, no parent, kind -1
    CModelElement(LPCTSTR lpszName, CMElement* pParent, int nID);
    ~CModelElement() override;

    BOOL IsModified() const { return m_bModified; }
    void SetModified(BOOL bModified) { m_bModified = bModified != FALSE; }

    // Reads the element's block from the stored lines, the cursor just after the block's first
    // line, and leaves the cursor after the block's closing line. The node set gets the lines
    // with any cursor and makes its own pass.
    virtual BOOL ReadNeutralBlock(CHSEAStringList& lines);
    // Why the last ReadNeutralBlock failed, with the line and the field, when a value did not fit
    // its field; empty for any other failure.
    const CString& GetReadFault() const { return m_strReadFault; }
    // Rewrites the element's block in the stored lines; 1 when there was nothing to rewrite.
    virtual BOOL WriteBack(CHSEAStringList& lines);
    // Appends the element's XML form to the parent (the document element when null); the base
    // has none and writes nothing (FALSE). ReadXml reads it from the element's XML element.
    virtual BOOL WriteXml(CTvXMLDoc* pDoc, CXmlNode parent);
    virtual BOOL ReadXml(CTvXMLDoc* pDoc, CXmlNode element);

    // The table-data part only; the modified flag is not stored.
    void Serialize(CArchive& ar) override;

protected:
    BOOL m_bModified = FALSE;
    CString m_strReadFault;
};

// The stored schema of the object being loaded, put back at once, so that the other layers of
// a layered class can ask for it as well.
UINT ModelObjectSchema(CArchive& ar);

// Reads an archived object that must be new (not a reference to one read before) and of the
// class; throws CArchiveException otherwise. The caller owns the result.
CObject* ReadOwnedObject(CArchive& ar, const CRuntimeClass* pClass);

// Reads a DWORD count of items of at least nItemSize bytes each, checked against the data that
// remains in the archive.
DWORD ReadCheckedCount(CArchive& ar, UINT nItemSize);

// A flag stored as a DWORD, 1 or 0; any value other than 0 loads as true.
void SerializeArchiveFlag(CArchive& ar, bool& b);
