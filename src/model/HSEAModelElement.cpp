/*
 * Gives legacy elements their neutral defaults: storage is passed on to CHSEATableData, the table
 * is one untitled page of empty cells, and ReadBlock succeeds without taking a token, so a class
 * whose block has content must override it.
 */
#include "model/HSEAModelElement.h"

#include "platform/base/Archive.h"

IMPLEMENT_SERIAL(CHSEAModelElement, CHSEATableData, VERSIONABLE_SCHEMA | 1)

CHSEAModelElement::CHSEAModelElement() : CHSEATableData("", nullptr, kKindLegacyElement) {}

// nID goes where the default constructor passes kKindLegacyElement: it is the element's kind, not
// a unique number.
CHSEAModelElement::CHSEAModelElement(LPCTSTR lpszName, CMElement* pParent, int nID)
    : CHSEATableData(lpszName, pParent, nID) {}

CHSEAModelElement::~CHSEAModelElement() = default;

void CHSEAModelElement::Serialize(CArchive& ar) { CHSEATableData::Serialize(ar); }

CString CHSEAModelElement::GetPageText(int) { return CString(); }

CString CHSEAModelElement::GetCellText(int, int, int, int) { return CString(); }

int CHSEAModelElement::GetTableRowCount(int) { return 2; }

int CHSEAModelElement::GetTableColCount(int) { return 2; }

int CHSEAModelElement::GetPageCount() { return 1; }

BOOL CHSEAModelElement::ReadBlock(CNeutralFileTokenStream&) { return TRUE; }
