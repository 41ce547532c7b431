/*
 * Extends the plain spectrum with two subsystem names, which travel with the values through text
 * files and archives while the base class does the formatting and parsing.
 */
#include "core/EnergyRatioFunction.h"

#include "platform/base/Archive.h"

IMPLEMENT_SERIAL(CEnergyRatioFunction, CHSEAFunction, VERSIONABLE_SCHEMA | 1)

CEnergyRatioFunction::CEnergyRatioFunction() = default;

CEnergyRatioFunction::CEnergyRatioFunction(LPCTSTR lpszName, LPCTSTR lpszFirst, LPCTSTR lpszSecond, UINT nCount,
                                           CMElement* pParent, int nID)
    : CHSEAFunction(lpszName, nCount, pParent, nID) {
    m_strNames[0] = lpszFirst;
    m_strNames[1] = lpszSecond;
}

CEnergyRatioFunction::~CEnergyRatioFunction() = default;

CString CEnergyRatioFunction::GetCellText(int nRow, int nColumn, int nPage, int nPrecision) {
    return GetPositiveCellText(nRow, nColumn, nPage, nPrecision);
}

int CEnergyRatioFunction::WriteText(CStdioFile& file) { return WriteNamedText(file, m_strNames, 2); }

int CEnergyRatioFunction::ReadText(CStdioFile& file) { return ReadNamedText(file, m_strNames, 2); }

// The base part goes first and the names follow in the same order on both branches; changing one
// branch alone would make stored projects unreadable.
void CEnergyRatioFunction::Serialize(CArchive& ar) {
    CHSEAFunction::Serialize(ar);
    if (ar.IsStoring())
        ar << m_strNames[0] << m_strNames[1];
    else
        ar >> m_strNames[0] >> m_strNames[1];
}
