// The measured CLFs of the Direct records of a model's CLF modifier list: the toolbox writes the
// measured (or mirrored, or estimated) CLFs of those pairs into the model and then keeps, band by
// band, the CLFs so written out of each flexural subsystem within its total loss factor. The
// scaling goes through a loss-factor edit, so it is one update log of the model.
#include <algorithm>
#include <memory>
#include <vector>

#include "core/GfxUtil.h"
#include "core/HSEAClfFunction.h"
#include "core/HSEAMatrixFunction.h"
#include "core/SubsystemTable.h"
#include "core/SystemContext.h"
#include "expsea/HSEADaqData.h"
#include "solver/HSEAGeneralData.h"
#include "solver/HSEAModelData.h"
#include "solver/LossFactorEdit.h"
#include "solver/ModClf.h"
#include "update/CreateInitModel.h"

namespace CreateInitModelModifiers_cpp {

constexpr int kIdWorkingClfs = 58;
constexpr int kWaveFlexural = 2;
// Types from this value on are acoustic; those from 0 to 4 are the structural ones.
constexpr int kFirstAcousticType = 5;
// Start value of a measured band. Being negative, it fails the > 0 test in FillModifierClfs, so a
// band that is never filled ends up as CLF 0.
constexpr double kMissing = -3.4028235e38;
const char kLimitComment[] = "Modifier CLFs limited";

}  // namespace CreateInitModelModifiers_cpp

using namespace CreateInitModelModifiers_cpp;

// Sets m_pCreatedModel before the early return, so the member changes even if the model has no
// modifier records. The working data set has no parent and is released at the end on every normal
// path.
void CCreateInitModel::ApplyModifierClfs(CHSEAModelData* pModel) {
    m_pCreatedModel = pModel;
    if (!pModel || !pModel->GetModClfList() || pModel->GetModClfList()->GetCount() == 0) return;
    auto* pData = new CHSEAGeneralData("", nullptr, kIdWorkingClfs, m_pExpData ? m_pExpData->GetOctaveManager() : nullptr);
    if (FillModifierClfs(pData)) {
        // The CLFs must be in the model before the loss-factor edit is opened, since
        // LimitModifierClfs weighs them by the values in the matrix of that edit.
        pModel->ApplyDataSet(pData);
        CLossFactorEdit edit(pModel);
        if (CHSEAMatrixFunction* L = edit.GetMatrix()) {
            std::vector<CString> cases;
            const int nBands = static_cast<int>(L->GetFrequencyCount());
            const int nColumns = static_cast<int>(L->GetColCount());
            for (int i = 0; i < nBands; i++)
                for (int j = 0; j < nColumns; j++) {
                    if (CGfxUtil::GetWaveType(L->GetColSubsystem(j), FALSE) != kWaveFlexural) continue;
                    CString strCase = LimitModifierClfs(i, j, pData, edit);
                    if (!strCase.IsEmpty()) cases.push_back(strCase);
                }
            // One commit after the last band. Columns reported in cases were left unscaled.
            edit.Commit(kLimitComment);
            // Every subsystem whose other CLFs already exceed its total loss factor, in one report.
            if (!cases.empty()) {
                CString strText;
                for (const CString& s : cases) strText += (strText.IsEmpty() ? "" : "\n") + s;
                GetSystemContext().ShowMessage(0, strText);
            }
        }
    }
    pData->InternalRelease();
}

// Returns 1 as soon as one record has yielded a CLF function, otherwise 0, and the caller then
// leaves the model alone. Values that are not positive are stored as 0, which LimitModifierClfs
// later reads as "not written by a modifier".
int CCreateInitModel::FillModifierClfs(CHSEAGeneralData* pData) {
    const int n = pData->GetBandCount();
    CModClfList* pList = m_pCreatedModel->GetModClfList();
    int nUsed = 0;
    for (int r = 0; pList && r < pList->GetCount() && n > 0; r++) {
        CString s, t;
        if (!GetModifierPair(pList->GetAt(r), s, t)) continue;
        std::vector<double> A1(static_cast<std::size_t>(n)), A2(A1);
        GetMeasuredClf(s, t, A1.data(), n);
        GetMeasuredClf(t, s, A2.data(), n);
        CHSEAClfFunction* pClf = pData->FindOrAddClfFunction(s, t, nullptr, TRUE);
        if (!pClf) continue;
        // The function may hold the pair in the opposite order. If s is its second name, the CLF
        // from s to t goes to side 1 and the reverse one to side 0.
        const int ns = pClf->GetSubsystemIndex(s) == 1 ? 1 : 0;
        for (int j = 0; j < n && j < static_cast<int>(pClf->GetFrequencyCount()); j++) {
            *pClf->GetClfValuePtr(j, ns) = A1[j] > 0.0 ? A1[j] : 0.0;
            *pClf->GetClfValuePtr(j, 1 - ns) = A2[j] > 0.0 ? A2[j] : 0.0;
        }
        nUsed = 1;
    }
    return nUsed;
}

// Returns 0 for a record to be skipped: its second key is not 0, or both subsystems are acoustic
// and the second has a centre name. A pair with at least one structural member passes the second
// test.
int CCreateInitModel::GetModifierPair(const CModClf* pRecord, CString& strFirst, CString& strSecond) {
    if (!pRecord || pRecord->m_nKey2 != 0) return 0;
    strFirst = pRecord->m_strNames[0];
    strSecond = pRecord->m_strNames[1];
    ISystemContext& context = GetSystemContext();
    const int nFirst = context.GetSubsystemType(strFirst, TRUE);
    const int nSecond = context.GetSubsystemType(strSecond, TRUE);
    if (nFirst >= kFirstAcousticType && nSecond >= kFirstAcousticType && CGfxUtil::IsCentreName(strSecond)) return 0;
    return 1;
}

// Tries three sources in turn and goes on only when the one before fails: the measured pair, its
// mirrored pair, then the estimate. Without measured data the bands keep kMissing.
void CCreateInitModel::GetMeasuredClf(LPCTSTR lpszFirst, LPCTSTR lpszSecond, double* pOut, int n) {
    std::fill(pOut, pOut + n, kMissing);
    if (m_pExpData && !m_pExpData->GetDirectClfs(lpszFirst, lpszSecond, pOut, n)) {
        CString strFirst = lpszFirst, strSecond = lpszSecond;
        if (!CGfxUtil::MirrorNamePair(strFirst, strSecond, TRUE) ||
            !m_pExpData->GetDirectClfs(strFirst, strSecond, pOut, n))
            m_pExpData->GetClfEstimate(lpszFirst, lpszSecond, pOut, n);
    }
    // Must come last: in a band where the pair is coupled, 0 replaces whatever was measured or
    // estimated.
    for (int i = 0; i < n; i++)
        if (m_pCreatedModel->GetCoupleList().FindCouple(i, lpszFirst, lpszSecond)) pOut[i] = 0.0;
}

// Works on one column of the loss-factor matrix, where the diagonal holds the total loss factor of
// x and the other rows hold its CLFs with a minus sign. Returns a report line if the other CLFs
// alone use up the total, otherwise an empty string.
CString CCreateInitModel::LimitModifierClfs(int nBand, int nColumn, CHSEAGeneralData* pData, CLossFactorEdit& edit) {
    CHSEAMatrixFunction* L = edit.GetMatrix();
    const CString x = L->GetColSubsystem(nColumn);
    const int nRows = static_cast<int>(L->GetRowCount());
    std::vector<int> flagged;
    double dClf = 0.0, dModClf = 0.0;
    for (int i = 0; i < nRows; i++) {
        if (i == nColumn) continue;
        CString strX = x, strY = L->GetRowSubsystem(i);
        CHSEAClfFunction* pClf = pData->FindClfFunction(strX, strY, FALSE);
        const int nSide = pClf ? pClf->GetSubsystemIndex(x) : -1;
        const double v = -*L->GetValuePtr(nBand, i, nColumn);
        // A row counts as a modifier CLF only if the working data set holds a positive value for
        // this direction and band; all other rows belong to the fixed part.
        if (nSide >= 0 && nBand < static_cast<int>(pClf->GetFrequencyCount()) && *pClf->GetClfValuePtr(nBand, nSide) > 0.0) {
            flagged.push_back(i);
            dModClf += v;
        } else {
            dClf += v;
        }
    }
    // Nothing to scale in this column, and the division below needs a divisor other than zero.
    if (dModClf == 0.0) return CString();
    const double dTotal = *L->GetValuePtr(nBand, nColumn, nColumn);
    const double m = (dTotal - dClf) / dModClf;
    if (!(m > 0.0)) {
        CString strCase;
        strCase.Format("TDLF=%g, CLF=%g, ModCLF=%g", dTotal, dClf, dModClf);
        return strCase;
    }
    // With a total of 0.02, other CLFs of 0.005 and modifier CLFs of 0.03, m is 0.5. The flagged
    // entries are multiplied by 0.495 and sum to 0.01485, which brings all CLFs to 0.01985, just
    // below the total. With m above 1 they fit already and stay.
    if (m <= 1.0)
        for (int i : flagged) *L->GetValuePtr(nBand, i, nColumn) *= 0.99 * m;
    return CString();
}
