#include "measure/StLpCases.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace StLpCases_cpp {

constexpr unsigned long long kSaturated = CStLpCaseEnumerator::kMaxCases + 1;

// n over k, saturating at kSaturated (n is at most 60, so every step stays exact below it).
unsigned long long Binomial(int n, int k) {
    if (k < 0 || k > n) return 0;
    k = std::min(k, n - k);
    unsigned long long r = 1;
    for (int i = 1; i <= k; i++) {
        r = r * static_cast<unsigned long long>(n - k + i) / static_cast<unsigned long long>(i);
        if (r >= kSaturated) return kSaturated;
    }
    return r;
}

void SplitPoints(const TAG_OPT_SRC_LP& row, std::vector<int>& required, std::vector<int>& freePoints) {
    for (int i = 0; i < row.nLPCount && i < TAG_OPT_SRC_LP::kMaxLocalPoints; i++)
        (row.flags[i] ? required : freePoints).push_back(i);
}

}  // namespace StLpCases_cpp

unsigned long long CStLpCaseEnumerator::CountCases(const TAG_OPT_SRC_LP& row) {
    using namespace StLpCases_cpp;
    if (!IsLPCountValid(row.nLPCount) || row.nLPCount == 0 || row.nMinLPCount > row.nLPCount) return 0;
    std::vector<int> required, freePoints;
    SplitPoints(row, required, freePoints);
    const int nRequired = static_cast<int>(required.size());
    const int nFree = static_cast<int>(freePoints.size());
    unsigned long long nTotal = 0;
    for (int s = std::max(1, row.nMinLPCount); s <= row.nLPCount; s++) {
        nTotal += Binomial(nFree, s - nRequired);
        if (nTotal >= kSaturated) return kSaturated;
    }
    return nTotal;
}

CStLpCaseEnumerator::CStLpCaseEnumerator(const TAG_OPT_SRC_LP& row) {
    if (!IsWithinCap(row) || CountCases(row) == 0) {
        m_bDone = TRUE;
        return;
    }
    m_nLPCount = row.nLPCount;
    StLpCases_cpp::SplitPoints(row, m_required, m_free);
    const int nRequired = static_cast<int>(m_required.size());
    // Sizes below the flagged count hold no case; the free part of a size s is s - flagged.
    m_nSize = std::max(std::max(1, row.nMinLPCount) - nRequired, 0);
    m_nLastSize = static_cast<int>(m_free.size());
    StartSize();
}

void CStLpCaseEnumerator::StartSize() {
    m_positions.resize(static_cast<std::size_t>(m_nSize));
    for (int i = 0; i < m_nSize; i++) m_positions[static_cast<std::size_t>(i)] = i;
}

// Steps to the next combination of free points: the last position that can move moves up by
// one and those after it follow it; after the last combination of a size the next size starts.
BOOL CStLpCaseEnumerator::Advance() {
    const int n = static_cast<int>(m_free.size());
    int i = m_nSize - 1;
    while (i >= 0 && m_positions[static_cast<std::size_t>(i)] == n - m_nSize + i) i--;
    if (i >= 0) {
        m_positions[static_cast<std::size_t>(i)]++;
        for (int j = i + 1; j < m_nSize; j++)
            m_positions[static_cast<std::size_t>(j)] = m_positions[static_cast<std::size_t>(j - 1)] + 1;
        return TRUE;
    }
    if (++m_nSize > m_nLastSize) return FALSE;
    StartSize();
    return TRUE;
}

BOOL CStLpCaseEnumerator::Next(TAG_OPT_SRC_LP& oneCase) {
    if (m_bDone) return FALSE;
    if (m_bStarted && !Advance()) {
        m_bDone = TRUE;
        return FALSE;
    }
    m_bStarted = TRUE;
    oneCase = TAG_OPT_SRC_LP();
    oneCase.nLPCount = m_nLPCount;
    for (int p : m_required) oneCase.flags[p] = 1;
    for (int k : m_positions) oneCase.flags[m_free[static_cast<std::size_t>(k)]] = 1;
    return TRUE;
}

CString MakeStLpCaseName(const CString& strSource, const TAG_OPT_SRC_LP& oneCase) {
    CString strName = strSource + " LP:";
    for (int i = 0; i < oneCase.nLPCount && i < TAG_OPT_SRC_LP::kMaxLocalPoints; i++)
        strName += oneCase.flags[i] ? '*' : '-';
    return strName;
}

BOOL ParseStLpCaseName(const CString& strName, TAG_OPT_SRC_LP& oneCase) {
    const int nAt = strName.Find(" LP:");
    if (nAt < 0) return FALSE;
    const CString strMarks = strName.Mid(nAt + 4);
    oneCase = TAG_OPT_SRC_LP();
    oneCase.nLPCount = std::min(strMarks.GetLength(), static_cast<int>(TAG_OPT_SRC_LP::kMaxLocalPoints));
    for (int i = 0; i < oneCase.nLPCount; i++) oneCase.flags[i] = strMarks[i] == '*' ? 1 : 0;
    return TRUE;
}

int CountUsedLocalPoints(const TAG_OPT_SRC_LP& oneCase) {
    int n = 0;
    for (int i = 0; i < oneCase.nLPCount && i < TAG_OPT_SRC_LP::kMaxLocalPoints; i++)
        if (oneCase.flags[i]) n++;
    return n;
}

BOOL EstimateStLpTime(int nLower, int nUpper, int nPosition, long long nElapsedSeconds, CStLpTimeEstimate& estimate) {
    if (nPosition == nLower) return FALSE;
    const long long e = std::max(0LL, nElapsedSeconds);
    const long long r = static_cast<long long>(nUpper - nPosition) * (e / (nPosition - nLower));
    estimate.nPosition = nPosition;
    estimate.nUpper = nUpper;
    estimate.nRemainHours = static_cast<int>(r / 3600);
    // Whole minutes of the rest of the hour, rounded half up.
    estimate.nRemainMinutes = static_cast<int>(((r % 3600) + 30) / 60);
    estimate.nElapsedHours = static_cast<int>((e / 3600) % 24);
    estimate.nElapsedMinutes = static_cast<int>((e / 60) % 60);
    return TRUE;
}

CTargetLpLayout CTargetLpLayout::MakeDefault(int nPoints) {
    CTargetLpLayout layout;
    const int n = std::max(0, nPoints);
    for (auto& row : layout.rows) row.assign(static_cast<std::size_t>(n), -1);
    std::size_t nSide = 0, nCentre = 0;
    for (int g = 0; 4 * g < n; g++) {
        const int pairs[2][2] = {{4 * g, 4 * g + 3}, {4 * g + 1, 4 * g + 2}};
        for (const auto& pair : pairs) {
            const bool bFirst = pair[0] < n, bSecond = pair[1] < n;
            if (bFirst && bSecond) {
                layout.rows[0][nSide] = pair[0];
                layout.rows[1][nSide] = pair[1];
                nSide++;
            } else if (bFirst || bSecond) {
                layout.rows[2][nCentre++] = bFirst ? pair[0] : pair[1];
            }
        }
    }
    return layout;
}

BOOL CTargetLpLayout::ParseCell(const CString& strText, int nPoints, int& nEntry) {
    CString strCell = strText;
    strCell.Trim();
    if (strCell.IsEmpty()) {
        nEntry = -1;
        return TRUE;
    }
    const char* p = strCell.GetString();
    if (!std::isdigit(static_cast<unsigned char>(*p))) return FALSE;
    long long v = 0;
    for (; std::isdigit(static_cast<unsigned char>(*p)); p++) {
        v = v * 10 + (*p - '0');
        if (v > nPoints) return FALSE;
    }
    if (v < 1) return FALSE;
    nEntry = static_cast<int>(v - 1);
    return TRUE;
}

BOOL CTargetLpLayout::ToFlags(int* pFlags, int nFlags) const {
    std::vector<int> seen(static_cast<std::size_t>(std::max(nFlags, 0)), 0);
    for (const auto& row : rows)
        for (int v : row) {
            if (v < 0) continue;
            if (v >= nFlags || seen[static_cast<std::size_t>(v)]) return FALSE;
            seen[static_cast<std::size_t>(v)] = 1;
        }
    std::copy(seen.begin(), seen.end(), pFlags);
    return TRUE;
}
