// CHSEAComplexFunction: a spectrum of complex values (real and imaginary part per point). It is
// shown and copied as a table of frequency, real and imaginary part, but not edited or pasted.
#pragma once

#include <complex>

#include "core/HSEAFunctionElement.h"

class CHSEAComplexFunction : public CHSEAFunctionElement {
    DECLARE_SERIAL(CHSEAComplexFunction)
public:
    CHSEAComplexFunction();
    // nCount zeroed points, each value 0 + 0i.
    CHSEAComplexFunction(LPCTSTR lpszName, UINT nCount, CMElement* pParent, int nID);
    ~CHSEAComplexFunction() override;

    // Rows of the text table (heading included) and its columns: frequency, real, imaginary.
    virtual int GetTextRowCount();
    virtual int GetTextColCount();
    virtual std::complex<double>* GetComplexPtr(int i);  // no range check

    // The view shows the text table.
    void WriteTableText(CArchive& ar, BOOL bHeadings, int nPage, const RECT* pRange) override;
    CString GetCellText(int nRow, int nColumn, int nPage, int nPrecision) override;
    int GetTableRowCount(int nPage) override;
    int GetTableColCount(int nPage) override;
    int GetPageCount() override;

    void SyncFrequencies(COctaveManager* pBands) override;
    // The function element part, then per point the real and the imaginary part.
    void Serialize(CArchive& ar) override;

private:
    std::vector<std::complex<double>> m_Values;
};
