/*
 * Stores six measured values per frequency point for a pair of subsystems, and groups such pairs
 * together with a list of file names. In memory the values lie in six parallel vectors, as long as
 * the frequency list of the base class, while the archive and the band synchronisation take them
 * point by point in blocks of six; Serialize and SyncFrequencies convert between the two layouts.
 * A large negative number marks a missing value, which the table shows as dashes. The frequencies
 * must be known before the vectors are sized, so the base class reads its part first. In the
 * group, the file count is kept equal to the length of the name list.
 */
#include "expsea/HSEADaqSourceData.h"

#include <cfloat>

#include "core/GfxUtil.h"
#include "platform/base/Archive.h"

IMPLEMENT_SERIAL(CHSEADaqSourceData, CHSEAFunctionElement, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CHSEADaqSourceDataGroup, CHSEATableData, VERSIONABLE_SCHEMA | 1)

namespace HSEADaqSourceData_cpp {
// Being negative, this mark also fails the test for a positive value in GetCellText, so a missing
// value needs no check of its own there.
constexpr double kNoValue = -DBL_MAX;
constexpr char kGroupName[] = "DAQ project raw data";
// Two name flags, two selection flags and six data flags; the number must match the list in
// Serialize, which is also the order in the archive.
constexpr int kFlagCount = 10;
// The fewest bytes of a stored string (its length byte).
constexpr ULONGLONG kMinStringBytes = 1;
}  // namespace HSEADaqSourceData_cpp

// ---- CHSEADaqSourceData -------------------------------------------------------------------------

CHSEADaqSourceData::CHSEADaqSourceData() { SetTableDataType(kTableDataType); }

CHSEADaqSourceData::CHSEADaqSourceData(LPCTSTR lpszName, UINT nCount, CMElement* pParent)
    : CHSEAFunctionElement(lpszName, nCount, pParent, kID) {
    SetTableDataType(kTableDataType);
    Allocate(nCount, HSEADaqSourceData_cpp::kNoValue);
}

void CHSEADaqSourceData::Allocate(std::size_t n, double dValue) {
    // This overwrites what the vectors held, so a caller that wants to keep values must copy them
    // out first, as SyncFrequencies does. The data flags are not touched.
    for (std::vector<double>& spectrum : m_Spectra) spectrum.assign(n, dValue);
}

double CHSEADaqSourceData::GetValue(int k, int p) const {
    if (k < 0 || k >= kSpectra || p < 0 || static_cast<std::size_t>(p) >= m_Spectra[k].size())
        return HSEADaqSourceData_cpp::kNoValue;
    return m_Spectra[k][static_cast<std::size_t>(p)];
}

void CHSEADaqSourceData::SetValue(int k, int p, double dValue) {
    // k is 0..5 for the subsystem i of the callers only when i is 0 or 1.
    if (k < 0 || k >= kSpectra || p < 0 || static_cast<std::size_t>(p) >= m_Spectra[k].size()) return;
    m_Spectra[k][static_cast<std::size_t>(p)] = dValue;
    // Storing one point marks the whole spectrum as having data, whatever the value; a rejected
    // index leaves the flag as it was.
    m_HasData[k] = 1;
}

void CHSEADaqSourceData::SetSelected(int i, BOOL bFlag) {
    if (i >= 0 && i < 2) m_Selected[i] = bFlag ? 1 : 0;
}

CString CHSEADaqSourceData::GetSubsystemName(int i) const { return i >= 0 && i < 2 ? m_strNames[i] : CString(); }

void CHSEADaqSourceData::SetSubsystemName(int i, LPCTSTR lpszName, BOOL bFlag) {
    if (i < 0 || i >= 2) return;
    // A null name is stored as an empty one. The flag is set from the argument alone and does not
    // follow from the name.
    m_strNames[i] = lpszName ? lpszName : "";
    m_NameSet[i] = bFlag ? 1 : 0;
}

void CHSEADaqSourceData::SyncFrequencies(COctaveManager* pBands) {
    const std::size_t n = m_Frequencies.size();
    // Value k of point p goes to place 6 * p + k, so spectrum 4 of point 2 is at 16. Places a
    // shorter spectrum does not reach keep the no-value mark.
    std::vector<double> blocks(kSpectra * n, HSEADaqSourceData_cpp::kNoValue);
    for (std::size_t p = 0; p < n; p++)
        for (int k = 0; k < kSpectra; k++)
            if (p < m_Spectra[k].size()) blocks[kSpectra * p + static_cast<std::size_t>(k)] = m_Spectra[k][p];
    SyncBandBlocks(pBands, blocks, kSpectra);
    // The number of points is taken again because the synchronisation may have changed the
    // frequency list; the vectors are then sized anew and filled from the blocks.
    const std::size_t nNew = m_Frequencies.size();
    Allocate(nNew, HSEADaqSourceData_cpp::kNoValue);
    // A point is filled only when its whole block exists. With 4 points but 18 values, point 3
    // would need 24, so it keeps the no-value mark.
    for (std::size_t p = 0; p < nNew && kSpectra * (p + 1) <= blocks.size(); p++)
        for (int k = 0; k < kSpectra; k++) m_Spectra[k][p] = blocks[kSpectra * p + static_cast<std::size_t>(k)];
}

// Row 0 holds the headings and column 0 the frequencies, so cell (r, c) shows point r - 1 of
// spectrum c - 1: row 3, column 5 is point 2 of spectrum 4.
CString CHSEADaqSourceData::GetCellText(int nRow, int nColumn, int, int nPrecision) {
    const int n = static_cast<int>(m_Frequencies.size());
    if (nRow < 0 || nRow > n || nColumn < 0 || nColumn > kSpectra) return CString();
    CString s;
    if (nRow == 0) {
        const char* a = m_strNames[0].GetString();
        const char* b = m_strNames[1].GetString();
        switch (nColumn) {
            case 0: return GetName();
            case 1: s.Format("DLF [%s]", a); break;
            case 2: s.Format("DLF [%s]", b); break;
            case 3: s.Format("CLF [%s -> %s]", a, b); break;
            case 4: s.Format("CLF [%s -> %s]", b, a); break;
            case 5: s.Format("energy [%s]", a); break;
            default: s.Format("energy [%s]", b); break;
        }
        return s;
    }
    if (nColumn == 0) return CGfxUtil::FormatFrequency(m_Frequencies[static_cast<std::size_t>(nRow - 1)]);
    const double v = GetValue(nColumn - 1, nRow - 1);
    // Written as a negated comparison so that NaN is shown as dashes too, along with zero,
    // negative and missing values.
    if (!(v > 0.0)) return "---";
    CGfxUtil::FormatExponent(s, v, nPrecision);
    return s;
}

void CHSEADaqSourceData::WriteTableText(CArchive& ar, BOOL bHeadings, int nPage, const RECT* pRange) {
    int nLeft, nRight, nTop, nBottom;
    // Both ranges start at 1 because the heading row and the frequency column are not part of the
    // selectable values; the heading line below begins with the corner cell, which is the
    // element's name.
    GetRangeColumns(pRange, 1, kSpectra, nLeft, nRight);
    GetRangeRows(pRange, 1, static_cast<int>(m_Frequencies.size()), nTop, nBottom);
    CString strLine;
    if (bHeadings) {
        strLine = GetCellText(0, 0, nPage, 0);
        for (int c = nLeft; c <= nRight; c++) strLine.AppendFormat("\t%s", GetCellText(0, c, nPage, 0).GetString());
        strLine += "\r\n";
        ar.WriteString(strLine);
    }
    WriteTableRows(ar, bHeadings, nPage, nTop, nBottom, nLeft, nRight);
}

void CHSEADaqSourceData::Serialize(CArchive& ar) {
    using namespace HSEADaqSourceData_cpp;
    CHSEAFunctionElement::Serialize(ar);
    BYTE* flags[kFlagCount] = {&m_NameSet[0], &m_NameSet[1], &m_Selected[0], &m_Selected[1], &m_HasData[0],
                               &m_HasData[1], &m_HasData[2],  &m_HasData[3],  &m_HasData[4], &m_HasData[5]};
    // The archive holds no point count for the spectra: it is the length of the frequency list,
    // which the base class has just read or written.
    const std::size_t n = m_Frequencies.size();
    if (ar.IsStoring()) {
        ar << m_strNames[0] << m_strNames[1];
        for (BYTE* p : flags) ar << static_cast<DWORD>(*p ? 1 : 0);
        // Six values are written for every point, with the no-value mark where a spectrum is
        // shorter, because reading expects exactly 6 * n of them.
        for (std::size_t i = 0; i < n; i++)
            for (int k = 0; k < kSpectra; k++)
                ar << (i < m_Spectra[k].size() ? m_Spectra[k][i] : kNoValue);
        return;
    }
    ar >> m_strNames[0] >> m_strNames[1];
    for (BYTE* p : flags) {
        DWORD d = 0;
        ar >> d;
        *p = d ? 1 : 0;
    }
    std::vector<double> records;
    // For 3 points this reads 18 values. The count is widened before the multiplication so that
    // the product is formed in 64 bits.
    ReadDoubleArray(ar, records, static_cast<ULONGLONG>(n) * kSpectra);
    Allocate(n, kNoValue);
    for (std::size_t i = 0; i < n; i++)
        for (int k = 0; k < kSpectra; k++) m_Spectra[k][i] = records[kSpectra * i + static_cast<std::size_t>(k)];
    // The ID and table type are set to the fixed values of this class again after the base class
    // has read its part.
    SetID(kID);
    SetTableDataType(kTableDataType);
}

// ---- CHSEADaqSourceDataGroup --------------------------------------------------------------------

CHSEADaqSourceDataGroup::CHSEADaqSourceDataGroup()
    : CHSEATableData(HSEADaqSourceData_cpp::kGroupName, nullptr, kID) {}

int CHSEADaqSourceDataGroup::FindPair(const CHSEADaqSourceData* pData) const {
    if (!pData) return -1;
    const CString a = pData->GetSubsystemName(0), b = pData->GetSubsystemName(1);
    auto* pThis = const_cast<CHSEADaqSourceDataGroup*>(this);
    for (int i = 0; i < pThis->GetChildCount(); i++) {
        auto* pChild = dynamic_cast<CHSEADaqSourceData*>(pThis->GetChild(i));
        if (!pChild) break;
        const CString c0 = pChild->GetSubsystemName(0), c1 = pChild->GetSubsystemName(1);
        if ((c0 == a && c1 == b) || (c0 == b && c1 == a)) return i;
    }
    return -1;
}

CString CHSEADaqSourceDataGroup::GetFileName(int i) const {
    return i >= 0 && static_cast<std::size_t>(i) < m_FileNames.size() ? m_FileNames[static_cast<std::size_t>(i)]
                                                                        : CString();
}

int CHSEADaqSourceDataGroup::AddFileName(LPCTSTR lpszName) {
    m_FileNames.emplace_back(lpszName ? lpszName : "");
    // The count is a separate member used by the table methods, so it has to follow each change of
    // the list.
    m_nFileCount = static_cast<int>(m_FileNames.size());
    return m_nFileCount;
}

CString CHSEADaqSourceDataGroup::GetCellText(int nRow, int nColumn, int, int) {
    if (nRow < 0 || nRow > m_nFileCount || nColumn < 0 || nColumn > 1) return CString();
    if (nRow == 0) return nColumn == 0 ? GetName() : CString("File name");
    // File i stands in row i + 1, below the heading; column 0 shows that row number, so numbering
    // starts at 1.
    if (nColumn == 1) return GetFileName(nRow - 1);
    CString s;
    s.Format("%d", nRow);
    return s;
}

void CHSEADaqSourceDataGroup::Serialize(CArchive& ar) {
    CHSEATableData::Serialize(ar);
    if (ar.IsStoring()) {
        ar << static_cast<DWORD>(m_FileNames.size());
        for (const CString& s : m_FileNames) ar << s;
        SerializeChildren(ar);
        return;
    }
    DWORD m = 0;
    ar >> m;
    // A stored name takes at least one byte, so a count of 1000 needs at least 1000 more bytes;
    // this is asked for before the loop adds any name.
    ar.EnsureAvailable(static_cast<ULONGLONG>(m) * HSEADaqSourceData_cpp::kMinStringBytes);
    m_FileNames.clear();
    for (DWORD i = 0; i < m; i++) {
        CString s;
        ar >> s;
        m_FileNames.push_back(s);
    }
    m_nFileCount = static_cast<int>(m);
    // The children follow the file names in the archive, so both directions must keep this order.
    SerializeChildren(ar);
    SetID(kID);
}
