/*
 * Stores values for pairs of names by band and direction, and looks them up by name in either
 * order. A lookup first finds the entry, then turns the first name asked for into a row and the
 * band index into a position, and reads that cell. The band array and both value rows are sized
 * together in Allocate, so one position check serves all three. Null names count as empty ones,
 * and bad positions are ignored or read as zero.
 */
#include "ahp/AHPPairVal.h"

#include <algorithm>
#include <cstring>

namespace {
const char* AHPPairValText(LPCTSTR p) { return p ? p : ""; }
}  // namespace

// ---- CAHPPairVal --------------------------------------------------------------------------------

int CAHPPairVal::Allocate(int nCount) {
    const auto n = static_cast<std::size_t>(std::max(nCount, 0));
    m_Bands.assign(n, 0);
    m_Values[0].assign(n, 0.0);
    m_Values[1].assign(n, 0.0);
    return static_cast<int>(n);
}

void CAHPPairVal::SetBands(const int* pBands, int nCount) {
    // A null array counts as no bands, so the loop below does not run and the entry ends up empty.
    // Values stored earlier are lost in either case.
    Allocate(pBands ? nCount : 0);
    for (int i = 0; i < GetBandCount(); ++i) m_Bands[static_cast<std::size_t>(i)] = pBands[i];
}

void CAHPPairVal::SetName(int i, LPCTSTR lpszName) {
    if (i == 0 || i == 1) m_strNames[i] = AHPPairValText(lpszName);
}

CString CAHPPairVal::GetName(int i) const { return i == 0 || i == 1 ? m_strNames[i] : CString(); }

void CAHPPairVal::SetBandIndex(int nPosition, int nBand) {
    // Bands have no row; the 0 is a valid row that leaves only the position to be tested.
    if (IsCell(nPosition, 0)) m_Bands[static_cast<std::size_t>(nPosition)] = nBand;
}

int CAHPPairVal::GetBandIndex(int nPosition) const {
    return IsCell(nPosition, 0) ? m_Bands[static_cast<std::size_t>(nPosition)] : 0;
}

void CAHPPairVal::SetValue(int nPosition, int nRow, double dValue) {
    if (IsCell(nPosition, nRow)) m_Values[nRow][static_cast<std::size_t>(nPosition)] = dValue;
}

double CAHPPairVal::GetValue(int nPosition, int nRow) const {
    return IsCell(nPosition, nRow) ? m_Values[nRow][static_cast<std::size_t>(nPosition)] : 0.0;
}

// When both names are equal the answer is 0, so row 1 of such an entry cannot be reached by name.
int CAHPPairVal::IndexOfName(LPCTSTR lpszName) const {
    const char* s = AHPPairValText(lpszName);
    if (std::strcmp(m_strNames[0], s) == 0) return 0;
    if (std::strcmp(m_strNames[1], s) == 0) return 1;
    return -1;
}

int CAHPPairVal::FindBand(int nBand) const {
    const auto it = std::find(m_Bands.begin(), m_Bands.end(), nBand);
    return it == m_Bands.end() ? -1 : static_cast<int>(it - m_Bands.begin());
}

// ---- CAHPTrClfVal -------------------------------------------------------------------------------

void CAHPTrClfVal::SetPathSubsystem(LPCTSTR lpszName) {
    m_strPath = AHPPairValText(lpszName);
    m_bPath = m_strPath.IsEmpty() ? 0 : 1;
}

// ---- CAHPPairValList ----------------------------------------------------------------------------

CAHPPairVal* CAHPPairValList::GetAt(int nIndex) const {
    if (nIndex < 0 || nIndex >= GetSize()) return nullptr;
    return m_Entries[static_cast<std::size_t>(nIndex)].get();
}

int CAHPPairValList::Add(std::unique_ptr<CAHPPairVal> pEntry) {
    if (!pEntry) return -1;
    // The list holds pointers, so entries handed out by GetAt stay valid when the vector grows;
    // they end with RemoveAt or RemoveAll.
    m_Entries.push_back(std::move(pEntry));
    return GetSize() - 1;
}

int CAHPPairValList::IndexOfPair(LPCTSTR a, LPCTSTR b) const {
    const char* x = AHPPairValText(a);
    const char* y = AHPPairValText(b);
    for (int i = 0; i < GetSize(); ++i) {
        const CAHPPairVal& e = *m_Entries[static_cast<std::size_t>(i)];
        const CString s0 = e.GetName(0), s1 = e.GetName(1);
        if ((std::strcmp(s0, x) == 0 && std::strcmp(s1, y) == 0) || (std::strcmp(s0, y) == 0 && std::strcmp(s1, x) == 0))
            return i;
    }
    return -1;
}

CAHPPairVal* CAHPPairValList::FindPair(LPCTSTR a, LPCTSTR b) const { return GetAt(IndexOfPair(a, b)); }

// For an entry named X, Y with bands 4 and 7, asking for (Y, X, 7) finds it in reverse order,
// takes row 1 for Y and position 1 for band 7. A result of 0 may be a stored value or a missing
// one.
double CAHPPairValList::GetPairValue(LPCTSTR a, LPCTSTR b, int nBand) const {
    const CAHPPairVal* p = FindPair(a, b);
    if (!p) return 0.0;
    const int nRow = p->IndexOfName(a);
    const int nPosition = p->FindBand(nBand);
    if ((nRow != 0 && nRow != 1) || nPosition < 0) return 0.0;
    return p->GetValue(nPosition, nRow);
}

int CAHPPairValList::GetPairValues(LPCTSTR a, LPCTSTR b, double* pValues, int nCount) const {
    const CAHPPairVal* p = FindPair(a, b);
    if (!p) return 0;
    // FindPair matched a to one of the names, so the row is 0 or 1 here.
    const int nRow = p->IndexOfName(a);
    // A null array or a count of zero or less copies nothing, yet the result is still 1 because
    // the pair exists.
    const int n = pValues ? std::min(nCount, p->GetBandCount()) : 0;
    for (int i = 0; i < n; ++i) pValues[i] = p->GetValue(i, nRow);
    return 1;
}

void CAHPPairValList::RemoveAt(int nIndex, int nCount) {
    if (nIndex < 0 || nIndex >= GetSize() || nCount <= 0) return;
    const auto first = m_Entries.begin() + nIndex;
    // The count is clipped against what remains after the index, so a huge count cannot overflow:
    // index 3 of 5 entries with count 10 removes 2.
    m_Entries.erase(first, first + std::min(nCount, GetSize() - nIndex));
}
