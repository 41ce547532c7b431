/*
 * Holds two errors per frequency point in one flat array beside the frequencies of the base class
 * and shows them as a three-column table. GetValuePtr turns a point and column into an array
 * position, and GetCellText goes through it after taking off the heading row and the frequency
 * column; the text export builds its heading line from the same cells. Serialize relies on the
 * base part having read the frequencies first, because their count tells how many errors follow.
 */
#include "update/HSEAClfUpdateErrorReport.h"

#include "core/GfxUtil.h"
#include "platform/base/Archive.h"
#include "platform/ui/UiTypes.h"

IMPLEMENT_SERIAL(CHSEAClfUpdateErrorReport, CHSEAFunctionElement, VERSIONABLE_SCHEMA | 1)

namespace HSEAClfUpdateErrorReport_cpp {
constexpr const char* kColumnHeadings[] = {"Error, dB (before)", "Error, dB (after)"};
constexpr int kFirstErrorColumn = 1;
constexpr int kLastErrorColumn = 2;
}  // namespace HSEAClfUpdateErrorReport_cpp

using namespace HSEAClfUpdateErrorReport_cpp;

CHSEAClfUpdateErrorReport::CHSEAClfUpdateErrorReport() { m_nTableDataType = typeVector; }

CHSEAClfUpdateErrorReport::CHSEAClfUpdateErrorReport(LPCTSTR lpszName, UINT nCount, CMElement* pParent)
    : CHSEAFunctionElement(lpszName, nCount, pParent, kID), m_Errors(static_cast<std::size_t>(nCount) * 2, 0.0) {
    m_nTableDataType = typeVector;
}

CHSEAClfUpdateErrorReport::~CHSEAClfUpdateErrorReport() = default;

double* CHSEAClfUpdateErrorReport::GetValuePtr(int nPoint, int nColumn) {
    if (nPoint < 0 || nColumn < colBefore || nColumn > colAfter) return nullptr;
    // The two errors of a point lie side by side: point 3, after, is 3 * 2 + 1 = 7. The test of
    // the final index against the size is what catches a point past the end.
    const std::size_t i = static_cast<std::size_t>(nPoint) * 2 + static_cast<std::size_t>(nColumn);
    return i < m_Errors.size() ? &m_Errors[i] : nullptr;
}

// ---- table interface --------------------------------------------------------------------------

int CHSEAClfUpdateErrorReport::GetTableRowCount(int) { return static_cast<int>(GetFrequencyCount()) + 1; }

int CHSEAClfUpdateErrorReport::GetTableColCount(int) { return 3; }

int CHSEAClfUpdateErrorReport::GetPageCount() { return 1; }

CString CHSEAClfUpdateErrorReport::GetPageText(int) { return CString(); }

CString CHSEAClfUpdateErrorReport::GetCellText(int nRow, int nColumn, int, int nPrecision) {
    if (nRow < 0 || nColumn < 0 || nColumn > kLastErrorColumn) return CString();
    // Table column 2 less kFirstErrorColumn gives heading 1; the check above keeps the index
    // within the two headings.
    if (nRow == 0) return nColumn == 0 ? GetName() : CString(kColumnHeadings[nColumn - kFirstErrorColumn]);
    const std::size_t nPoint = static_cast<std::size_t>(nRow - 1);
    if (nPoint >= m_Frequencies.size()) return CString();
    if (nColumn == 0) return CGfxUtil::FormatFrequency(m_Frequencies[nPoint]);
    const double* pValue = GetValuePtr(nRow - 1, nColumn - kFirstErrorColumn);
    if (!pValue) return CString();
    if (*pValue == 0.0) return "0";
    CString strText;
    CGfxUtil::FormatNumber(strText, *pValue, nPrecision);
    return strText;
}

void CHSEAClfUpdateErrorReport::WriteTableText(CArchive& ar, BOOL bHeadings, int nPage, const RECT* pRange) {
    int nLeft, nRight, nTop, nBottom;
    GetRangeColumns(pRange, kFirstErrorColumn, kLastErrorColumn, nLeft, nRight);
    // Rows start at 1 because row 0 is the heading, which is written separately below; the last
    // row equals the point count.
    GetRangeRows(pRange, 1, static_cast<int>(GetFrequencyCount()), nTop, nBottom);
    if (bHeadings) {
        CString strLine = GetName();
        for (int c = nLeft; c <= nRight; c++) strLine += "\t" + GetCellText(0, c, nPage, 0);
        strLine += "\r\n";
        ar.WriteString(strLine);
    }
    WriteTableRows(ar, bHeadings, nPage, nTop, nBottom, nLeft, nRight);
}

// ---- bands and archive ------------------------------------------------------------------------

void CHSEAClfUpdateErrorReport::SyncFrequencies(COctaveManager* pBands) { SyncBandBlocks(pBands, m_Errors, 2); }

void CHSEAClfUpdateErrorReport::Serialize(CArchive& ar) {
    CHSEAFunctionElement::Serialize(ar);
    const std::size_t nPoints = m_Frequencies.size();
    if (ar.IsStoring()) {
        // A missing error is written as 0, so the archive holds two values for each frequency, as
        // a load expects.
        for (std::size_t i = 0; i < nPoints * 2; i++) ar << static_cast<float>(i < m_Errors.size() ? m_Errors[i] : 0.0);
        return;
    }
    // The points were read already, so their count is bounded by the file; the errors must be
    // there too.
    ar.EnsureAvailable(static_cast<ULONGLONG>(nPoints) * 2 * sizeof(float));
    // Read into a local vector and swapped in at the end, so a read that throws midway leaves the
    // present errors as they were.
    std::vector<double> errors;
    errors.reserve(nPoints * 2);
    for (std::size_t i = 0; i < nPoints * 2; i++) {
        float f = 0;
        ar >> f;
        errors.push_back(f);
    }
    m_Errors.swap(errors);
}
