// CHSEAClfUpdateErrorReport: the error in dB before and after a CLF update, one pair of values
// per frequency point (kind 62). As a table it has the frequency column and the two error
// columns under a heading row; the archive keeps the errors as single-precision values. Projects
// that hold one load it by class name and store it back; nothing else makes one.
#pragma once

#include <vector>

#include "core/HSEAFunctionElement.h"

class CHSEAClfUpdateErrorReport : public CHSEAFunctionElement {
    DECLARE_SERIAL(CHSEAClfUpdateErrorReport)
public:
    static constexpr int kID = 62;
    enum { colBefore = 0, colAfter = 1 };

    // For loading: empty name, no points, no parent.
    CHSEAClfUpdateErrorReport();
    // nCount points, frequencies and errors zeroed; the caller fills them.
    CHSEAClfUpdateErrorReport(LPCTSTR lpszName, UINT nCount, CMElement* pParent);
    ~CHSEAClfUpdateErrorReport() override;

    // The error of a point: column 0 before, 1 after; null outside the points or columns.
    double* GetValuePtr(int nPoint, int nColumn);

    // ---- table interface: rows are points below a heading row --------------------------------
    int GetTableRowCount(int nPage) override;  // points + 1
    int GetTableColCount(int nPage) override;  // 3
    int GetPageCount() override;               // 1
    CString GetPageText(int nPage) override;   // empty
    // Column 0 the name and the frequencies, columns 1 and 2 the headings and the errors
    // (0 is "0", others by the precision: "%g" for 0, "%1.*f" above, nothing below 0); other
    // cells empty.
    CString GetCellText(int nRow, int nColumn, int nPage, int nPrecision) override;
    // Rows and columns of the range (normalised), by default the two error columns of every
    // point; with headings a first line of the name and the column headings, and the frequency
    // before each row. Lines end "\r\n".
    void WriteTableText(CArchive& ar, BOOL bHeadings, int nPage, const RECT* pRange) override;

    // The points follow the band centres; a new point takes the errors of the point at its
    // nominal centre, else of the nearest end point.
    void SyncFrequencies(COctaveManager* pBands) override;

    // The function element part, then per point the two errors as 4-byte floats. Fewer bytes
    // left than the points need throws before anything is allocated.
    void Serialize(CArchive& ar) override;

private:
    // Per point the error before and after, point after point.
    std::vector<double> m_Errors;
};
