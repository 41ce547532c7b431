// The global CLFs of a Hybrid SEA model as they apply to a result, their inflows into a
// subsystem, and the loss-factor differences between two data sets.
#include <algorithm>
#include <vector>

#include "core/GfxCalc.h"
#include "core/GfxUtil.h"
#include "core/HSEAClfFunction.h"
#include "core/HSEAMatrixFunction.h"
#include "core/OctaveManager.h"
#include "core/SubsystemTable.h"
#include "core/SystemContext.h"
#include "solver/GClfData.h"
#include "solver/HSEAGeneralData.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAResultData.h"

namespace {
constexpr double kGlobalNoValue = CGfxCalc::NoValue;

// A null pointer and an empty string both count as not given.
bool IsGiven_ResultGlobalClf(LPCTSTR lpsz) { return lpsz && *lpsz; }

}  // namespace

// Yields null both when the result has no model and when its model is of another class, because
// dynamic_cast gives null in either case. The methods below test for null before they touch the
// data.
CGClfData* CHSEAResultData::GetGlobalClfData() {
    auto* pModel = dynamic_cast<CHSEAModelData*>(GetSEAModelData(FALSE));
    return pModel ? pModel->GetGClfData() : nullptr;
}

// Decides whether a CLF out of lpszName may be used for this result. Without a main input
// subsystem everything applies. Otherwise a CLF of the given pair in the common group or the
// source's own group settles it, then lpszName being the source, and last the context's list of
// inputs. With source A and inputs A and B, a CLF out of B is refused when no partner is given,
// while one out of C, which is no input, is accepted.
BOOL CHSEAResultData::IsGlobalClfApplicable(LPCTSTR lpszName, LPCTSTR lpszPartner) {
    if (m_strMainInputPowerSubsystem.IsEmpty())
        return TRUE;
    if (IsGiven_ResultGlobalClf(lpszPartner)) {
        CGClfData* pData = GetGlobalClfData();
        if (!pData)
            return TRUE;
        if (pData->FindClf(lpszName, lpszPartner, -1, CGClfData::kCommonGroupName, TRUE) ||
            pData->FindClf(lpszName, lpszPartner, -1, m_strMainInputPowerSubsystem, TRUE))
            return TRUE;
    }
    // The source itself, whether its name is stored with its wave sign or without, as the
    // solver matrix of the source takes it.
    if (CGfxUtil::WithoutWaveSuffix(lpszName) == CGfxUtil::WithoutWaveSuffix(m_strMainInputPowerSubsystem))
        return TRUE;
    return GetSystemContext().IsInputSubsystem(lpszName) ? FALSE : TRUE;
}

// A named group is read as it stands; the applicability test guards just the lookup without a
// group. The missing-value marker comes back for a missing data set and for a refused source, so
// compare with it before calculating.
double CHSEAResultData::GetGlobalClf(LPCTSTR lpszSource, LPCTSTR lpszReceiver, int nBand, int nKind,
                                     LPCTSTR lpszGroup) {
    CGClfData* pData = GetGlobalClfData();
    if (!pData)
        return kGlobalNoValue;
    if (IsGiven_ResultGlobalClf(lpszGroup))
        return pData->GetClf(lpszSource, lpszReceiver, nBand, nKind, lpszGroup);
    if (!IsGlobalClfApplicable(lpszSource, nullptr))
        return kGlobalNoValue;
    return pData->GetClf(lpszSource, lpszReceiver, nBand, nKind, nullptr);
}

BOOL CHSEAResultData::GetGlobalClfs(LPCTSTR lpszSource, LPCTSTR lpszReceiver, double* pValues, int nCount, int nKind,
                                    LPCTSTR lpszGroup) {
    if (!pValues || nCount <= 0)
        return FALSE;
    // Filled before the tests that follow, so a FALSE return from them leaves the marker in all
    // nCount entries instead of the caller's old content.
    std::fill(pValues, pValues + nCount, kGlobalNoValue);
    CGClfData* pData = GetGlobalClfData();
    if (!pData)
        return FALSE;
    if (!IsGiven_ResultGlobalClf(lpszGroup) && !IsGlobalClfApplicable(lpszSource, nullptr))
        return FALSE;
    return pData->GetClfs(lpszSource, lpszReceiver, pValues, nCount, nKind, IsGiven_ResultGlobalClf(lpszGroup) ? lpszGroup : nullptr);
}

// Follows the same rules as GetGlobalClf but hands back the spectrum, with null in place of the
// marker.
CHSEAClfFunction* CHSEAResultData::FindGlobalClfFunction(LPCTSTR lpszSource, LPCTSTR lpszReceiver, int nKind,
                                                         LPCTSTR lpszGroup) {
    CGClfData* pData = GetGlobalClfData();
    if (!pData)
        return nullptr;
    if (IsGiven_ResultGlobalClf(lpszGroup))
        return pData->FindClf(lpszSource, lpszReceiver, nKind, lpszGroup, TRUE);
    if (!IsGlobalClfApplicable(lpszSource, nullptr))
        return nullptr;
    return pData->FindClf(lpszSource, lpszReceiver, nKind, nullptr, TRUE);
}

void CHSEAResultData::CalcGlobalClfInflows(double* pOut, int N, int a, int nBand) {
    // The caller provides N + 1 doubles. They are zeroed before the early return, so the vector
    // can be added to the matrix inflows without asking whether there was any global CLF.
    std::fill(pOut, pOut + N + 1, 0.0);
    CGClfData* pData = GetGlobalClfData();
    if (!pData || a < 0 || a >= N)
        return;
    const CString strName = m_pSubsystems->GetName(a);
    // The containers the solver matrix folds in: the top-level spectra (a source's inputs
    // only for that source), the source's group and the common group.
    AddGroupGlobalClfInflows(pData, strName, pOut, N, nBand, TRUE);
    if (!m_strMainInputPowerSubsystem.IsEmpty())
        if (CGClfGroup* pGroup = pData->FindGroup(m_strMainInputPowerSubsystem, TRUE))
            AddGroupGlobalClfInflows(pGroup, strName, pOut, N, nBand, FALSE);
    if (CGClfGroup* pCommon = pData->FindCommonGroup())
        AddGroupGlobalClfInflows(pCommon, strName, pOut, N, nBand, FALSE);
}

// Adds to pOut and does not clear it, because CalcGlobalClfInflows calls it for up to three
// containers on one vector. Children of another class, spectra with too few bands and pairs
// without lpszName are passed over.
void CHSEAResultData::AddGroupGlobalClfInflows(CMElement* pGroup, LPCTSTR lpszName, double* pOut, int N, int nBand,
                                               BOOL bCheckApplicable) {
    if (!pGroup || !GetOctaveManager() || nBand < 0 || nBand >= GetBandCount())
        return;
    const CString strBase(lpszName);
    const double omega = 6.28318530717959 * GetOctaveManager()->GetFrequency(nBand);
    for (int k = 0; k < pGroup->GetChildCount(); ++k) {
        auto* pClf = DYNAMIC_DOWNCAST(CHSEAClfFunction, pGroup->GetChild(k));
        if (!pClf || nBand >= static_cast<int>(pClf->GetFrequencyCount()))
            continue;
        const int nBaseSide = pClf->GetSubsystemIndex(strBase);
        if (nBaseSide < 0)
            continue;
        // A spectrum has the sides 0 and 1, so 1 minus the base's side is the partner's. The value
        // read below is the partner side's, which belongs with the partner's energy.
        const int nPartnerSide = 1 - nBaseSide;
        const CString strPartner = pClf->GetPairSubsystemName(nPartnerSide);
        const int p = m_pSubsystems->Find(strPartner);
        if (p < 0 || p >= N)
            continue;
        double eta = *pClf->GetClfValuePtr(nBand, nPartnerSide);
        if (bCheckApplicable && !IsGlobalClfApplicable(strPartner, nullptr))
            eta = 0.0;
        // The plain energy is needed, not a level, and the missing-value marker has to become 0 or
        // it would be summed as an energy. With omega 1000, E 0.002 and eta 0.01, q is 0.02: the
        // partner's entry rises by 0.02 and the input entry falls by 0.02.
        const double E = GetEnergy(strPartner, nBand, FALSE);
        const double q = E == kGlobalNoValue ? 0.0 : omega * E * eta;
        // Every container's inflow from the partner counts, as the solver matrix folds in every
        // container: the partner's entry gains what the input entry loses.
        pOut[p] += q;
        pOut[N] -= q;
    }
}

// Writes this result's loss factors into a new matrix of pGeneralData wherever they differ from
// those of pOther: total DLFs on the diagonal, direct CLFs elsewhere. TRUE means that the
// comparison ran, not that a difference was found.
BOOL CHSEAResultData::DiffLossFactors(CHSEAData* pOther, CHSEAGeneralData* pGeneralData) {
    if (!pOther || !pGeneralData)
        return FALSE;
    CHSEASubsystemTable table;
    for (int i = 0; i < m_pSubsystems->GetCount(); ++i) {
        const int nType = CGfxUtil::GetWaveType(m_pSubsystems->GetName(i), TRUE);
        if (nType == 2 || nType == 3)
            table.Add(m_pSubsystems->GetName(i));
    }
    pGeneralData->SetSubsystems(&table);
    CHSEAMatrixFunction* pMatrix = pGeneralData->CreateClfDlfMatrix(nullptr);
    if (!pMatrix)
        return FALSE;
    // Limited to the bands that both the matrix and this result have, since b indexes both below.
    const int nBands = std::min(static_cast<int>(pMatrix->GetFrequencyCount()), GetBandCount());
    std::vector<double> mine(static_cast<std::size_t>(std::max(nBands, 0))), theirs(mine.size());
    const int n = table.GetCount();
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            const CString& strRow = table.GetName(r);
            const CString& strCol = table.GetName(c);
            // Both buffers are reused for each pair, so they are cleared first; a value that a
            // getter leaves unwritten then compares as 0 and not as the previous pair's.
            std::fill(mine.begin(), mine.end(), 0.0);
            std::fill(theirs.begin(), theirs.end(), 0.0);
            if (nBands == 0)
                continue;
            if (r == c) {
                pOther->GetTotalDlfs(strRow, theirs.data(), nBands);
                GetTotalDlfs(strRow, mine.data(), nBands);
            } else {
                pOther->GetDirectClfs(strRow, strCol, theirs.data(), nBands);
                GetDirectClfs(strRow, strCol, mine.data(), nBands);
            }
            // The comparison is exact, without a tolerance. Mine 0.02 against theirs 0.03 stores
            // 0.02; equal values leave the cell as the matrix was created.
            for (int b = 0; b < nBands; ++b)
                if (mine[static_cast<std::size_t>(b)] != theirs[static_cast<std::size_t>(b)])
                    *pMatrix->GetValuePtr(b, r, c) = mine[static_cast<std::size_t>(b)];
        }
    return TRUE;
}
