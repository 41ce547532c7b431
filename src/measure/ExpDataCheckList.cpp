// The availability of the measured TDLFs and ERs that the exterior model is built from.
#include "measure/ExpDataCheckList.h"

#include <algorithm>

#include "core/GfxUtil.h"
#include "core/SystemContext.h"
#include "expsea/HSEADaqData.h"

namespace ExpDataCheckList_cpp {
// An empty list is rejected explicitly, because all_of is true for an empty range. One band at 0
// or below rejects the whole spectrum.
bool AllPositive(const std::vector<double>& values) {
    return !values.empty() && std::all_of(values.begin(), values.end(), [](double v) { return v > 0.0; });
}
}  // namespace ExpDataCheckList_cpp

// Null data gives 0 bands. FindTDLF and FindER stop at that, which is why HasTDLF and HasER use
// m_pData without a test of their own.
int CExpDataCheckList::GetBandCount() const { return m_pData ? m_pData->GetBandCount() : 0; }

BOOL CExpDataCheckList::HasTDLF(const CString& strName, int nBands) const {
    // The zeros make a band that the query leaves unwritten fail AllPositive.
    std::vector<double> values(static_cast<std::size_t>(nBands), 0.0);
    return m_pData->GetTotalDlfs(strName, values.data(), nBands) && ExpDataCheckList_cpp::AllPositive(values);
}

BOOL CExpDataCheckList::HasER(const CString& strSource, const CString& strResponse, int nBands) const {
    std::vector<double> values(static_cast<std::size_t>(nBands), 0.0);
    return m_pData->GetExpEnergyRatio(strSource, strResponse, values.data(), nBands, 0, FALSE) &&
           ExpDataCheckList_cpp::AllPositive(values);
}

CExpDataCheckList::EState CExpDataCheckList::FindTDLF(const CString& strName) const {
    const int n = GetBandCount();
    if (n <= 0) return kMissing;
    // A wave suffix already in the name is taken off first, so that the sign appended next does
    // not end up there twice.
    CString strSigned = CGfxUtil::WithoutWaveSuffix(strName);
    GetSystemContext().GetSubsystemType(strSigned, TRUE);
    if (HasTDLF(strSigned, n)) return kMeasured;
    // The swap works on strSigned itself, and the second query runs only when the swap reports
    // success.
    if (CGfxUtil::SwapSideSuffix(strSigned) && HasTDLF(strSigned, n)) return kMirrored;
    return kMissing;
}

CExpDataCheckList::EState CExpDataCheckList::FindER(const CString& strSource, const CString& strResponse) const {
    const int n = GetBandCount();
    if (n <= 0) return kMissing;
    if (HasER(strSource, strResponse, n)) return kMeasured;
    // Source and response are mirrored together, in copies, since the caller's names are const.
    CString s = strSource, r = strResponse;
    if (CGfxUtil::MirrorNamePair(s, r, TRUE) && HasER(s, r, n)) return kMirrored;
    return kMissing;
}

BOOL CExpDataCheckList::Check(const std::vector<CString>& names) {
    m_nSize = static_cast<int>(names.size());
    m_Cells.assign(names.size() * names.size(), kMissing);
    BOOL bAll = TRUE;
    for (std::size_t s = 0; s < names.size(); s++)
        for (std::size_t r = 0; r < names.size(); r++) {
            const EState state = names[s] == names[r] ? FindTDLF(names[s]) : FindER(names[s], names[r]);
            // With 3 names, source 1 and response 2 go to cell 1 * 3 + 2 = 5; GetCell uses the
            // same formula.
            m_Cells[s * names.size() + r] = state;
            if (state == kMissing) bAll = FALSE;
        }
    return bAll;
}

CExpDataCheckList::EState CExpDataCheckList::GetCell(int nSource, int nResponse) const {
    // Before the first Check the size is 0, so any index pair gives kMissing.
    if (nSource < 0 || nResponse < 0 || nSource >= m_nSize || nResponse >= m_nSize) return kMissing;
    return m_Cells[static_cast<std::size_t>(nSource) * static_cast<std::size_t>(m_nSize) +
                   static_cast<std::size_t>(nResponse)];
}
