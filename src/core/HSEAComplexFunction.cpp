#include "core/HSEAComplexFunction.h"

#include "core/GfxUtil.h"
#include "platform/base/Archive.h"
#include "platform/ui/UiTypes.h"

IMPLEMENT_SERIAL(CHSEAComplexFunction, CHSEAFunctionElement, VERSIONABLE_SCHEMA | 1)

CHSEAComplexFunction::CHSEAComplexFunction() = default;

CHSEAComplexFunction::CHSEAComplexFunction(LPCTSTR lpszName, UINT nCount, CMElement* pParent, int nID)
    : CHSEAFunctionElement(lpszName, nCount, pParent, nID), m_Values(nCount) {}

CHSEAComplexFunction::~CHSEAComplexFunction() = default;

int CHSEAComplexFunction::GetTextRowCount() { return static_cast<int>(GetFrequencyCount()) + 1; }

int CHSEAComplexFunction::GetTextColCount() { return 3; }

std::complex<double>* CHSEAComplexFunction::GetComplexPtr(int i) { return m_Values.data() + i; }

void CHSEAComplexFunction::WriteTableText(CArchive& ar, BOOL bHeadings, int nPage, const RECT* pRange) {
    int nLeft, nRight, nTop, nBottom;
    GetRangeColumns(pRange, 1, GetTextColCount() - 1, nLeft, nRight);
    GetRangeRows(pRange, 1, GetTextRowCount() - 1, nTop, nBottom);
    CString strLine;
    if (bHeadings) {
        strLine = GetName();
        for (int c = nLeft; c <= nRight; c++) {
            if (c == 1) strLine += "\tReal";
            if (c == 2) strLine += "\tImag";
        }
        strLine += "\r\n";
        ar.WriteString(strLine);
    }
    WriteTableRows(ar, bHeadings, nPage, nTop, nBottom, nLeft, nRight);
}

CString CHSEAComplexFunction::GetCellText(int nRow, int nColumn, int, int) {
    CString strText;
    if (nRow < 0 || nColumn < 0 || nColumn > 2) return strText;
    if (nRow == 0) {
        if (nColumn == 0) strText.Format("%s", GetName().GetString());
        return nColumn == 0 ? strText : CString(nColumn == 1 ? "real" : "imag");
    }
    std::size_t i = static_cast<std::size_t>(nRow - 1);
    if (i >= m_Frequencies.size()) return strText;
    if (nColumn == 0) return CGfxUtil::FormatFrequency(m_Frequencies[i]);
    if (i >= m_Values.size()) return strText;
    strText.Format("%g", nColumn == 1 ? m_Values[i].real() : m_Values[i].imag());
    return strText;
}

int CHSEAComplexFunction::GetTableRowCount(int) { return GetTextRowCount(); }

int CHSEAComplexFunction::GetTableColCount(int) { return GetTextColCount(); }

int CHSEAComplexFunction::GetPageCount() { return 1; }

void CHSEAComplexFunction::SyncFrequencies(COctaveManager* pBands) {
    std::vector<double> blocks(2 * m_Frequencies.size(), 0.0);
    for (std::size_t i = 0; i < m_Values.size() && i < m_Frequencies.size(); i++) {
        blocks[2 * i] = m_Values[i].real();
        blocks[2 * i + 1] = m_Values[i].imag();
    }
    SyncBandBlocks(pBands, blocks, 2);
    m_Values.assign(m_Frequencies.size(), {});
    for (std::size_t i = 0; i < m_Values.size(); i++) m_Values[i] = {blocks[2 * i], blocks[2 * i + 1]};
}

void CHSEAComplexFunction::Serialize(CArchive& ar) {
    CHSEAFunctionElement::Serialize(ar);
    const std::size_t n = m_Frequencies.size();
    if (ar.IsStoring()) {
        for (std::size_t i = 0; i < n; i++) {
            std::complex<double> v = i < m_Values.size() ? m_Values[i] : std::complex<double>();
            ar << v.real() << v.imag();
        }
    } else {
        std::vector<double> parts;
        ReadDoubleArray(ar, parts, 2 * static_cast<ULONGLONG>(n));
        m_Values.assign(n, {});
        for (std::size_t i = 0; i < n; i++) m_Values[i] = {parts[2 * i], parts[2 * i + 1]};
    }
}
