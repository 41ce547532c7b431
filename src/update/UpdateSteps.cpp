/*
 * Changes CLFs and loss factors of a model in undoable steps around one donee subsystem and its
 * ranked partners. Edits typed by the user, corrections from measured energy ratios and scaling of
 * internal CLFs all go through ApplyGuardedUpdate, which has the guard check a change, applies its
 * records and keeps them in m_History under one step number. The model changes at once; the
 * history is what UndoLastStep walks back and what Commit condenses into an update log. A history
 * that is not empty also means that the stored result is older than the model.
 */
#include "update/UpdateSteps.h"

#include <algorithm>
#include <cmath>

#include "core/GfxCalc.h"
#include "core/GfxUtil.h"
#include "core/OctaveManager.h"
#include "core/SystemContext.h"
#include "expsea/HSEADaqData.h"
#include "platform/ui/UiHost.h"
#include "solver/CGMSolver.h"
#include "solver/GClfData.h"
#include "core/HSEAClfFunction.h"
#include "core/HSEAVectorFunction.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAResultData.h"
#include "solver/UpdateLog.h"

namespace {

// The getters return this when there is no model or result. It is negative, so it fails the tests
// for a value above 0 and PositiveOrZero_UpdateSteps turns it into 0.
constexpr double kUpdateStepsNoValue = -3.4028234663852886e+38;

double PositiveOrZero_UpdateSteps(double d) { return d > 0 ? d : 0.0; }

// The result's bands of the mask solved with its own input power, without progress; a solver
// error goes to the log under the label.
BOOL SolveResultBands(CHSEAResultData* pResult, const std::vector<int>& mask, const CString& strLabel) {
    CHSEAMatrixFunction* pMatrix = pResult->GetSolverMatrix();
    CHSEAVectorFunction* pInput = pResult->GetInputPower(FALSE);
    CHSEAVectorFunction* pOutput = pResult->GetModalEnergy(FALSE);
    // A missing matrix or vector ends the call before a solver exists, so nothing is logged in
    // that case.
    if (!pMatrix || !pInput || !pOutput) return FALSE;
    CCGMSolver solver(pMatrix, pInput, pOutput, FALSE);
    solver.SetTolerance(GetMatrixSolverTolerance());
    solver.SetProgressOptions(0, 1, nullptr);
    // The mask has one entry per band. The callers here set a single entry to 1: with four bands,
    // 0, 0, 1, 0 solves band 2 alone.
    solver.SetBandMask(mask.data(), static_cast<int>(mask.size()));
    const BOOL bSolved = solver.Solve();
    // Called whether or not the solve succeeded. The label goes in as an argument, not as the
    // format, so a percent sign in a subsystem name does no harm.
    WriteSolverErrorLog(&solver, "%s", strLabel.GetString());
    return bSolved;
}

} // namespace

// A null result leaves the model null and the band count 0; the methods then refuse through
// IsUsable or return their no-value answers. The donee name loses its wave suffix before
// WithWaveSign, so the stored form does not depend on which wave field the caller named.
CUpdateSteps::CUpdateSteps(CHSEAResultData* pResult, LPCTSTR lpszDonee, LPCTSTR lpszNetworkName)
    : m_pResult(pResult), m_strSource(lpszNetworkName ? lpszNetworkName : "") {
    m_pModel = pResult ? dynamic_cast<CHSEAModelData*>(pResult->GetSEAModelData(TRUE)) : nullptr;
    m_pGClf = m_pModel ? m_pModel->GetGClfData() : nullptr;
    m_strDonee = WithWaveSign(CGfxUtil::WithoutWaveSuffix(CString(lpszDonee ? lpszDonee : "")));
    if (COctaveManager* pBands = pResult ? pResult->GetOctaveManager() : nullptr) {
        m_nBands = pBands->GetCount();
        for (int k = 0; k < m_nBands; ++k) m_Frequencies.push_back(pBands->GetFrequency(k));
    }
    // The guard works on the same result and model as the steps, so its checks see changes already
    // applied. It stays quiet until a step asks for messages.
    m_Guard.SetResultData(pResult);
    m_Guard.SetModelData(m_pModel);
    m_Guard.SetShowMessages(0);
    m_Guard.SetFreqIndex(0);
}

CUpdateSteps::~CUpdateSteps() = default;

// The lookup may rewrite the copy it gets, and that copy is the answer. The returned type is
// ignored, so a name left unchanged by the lookup comes back as it was.
CString CUpdateSteps::WithWaveSign(const CString& strName) const {
    CString s = strName;
    GetSystemContext().GetSubsystemType(s, TRUE);
    return s;
}

double CUpdateSteps::GetFrequency(int nBand) const {
    return nBand >= 0 && nBand < static_cast<int>(m_Frequencies.size()) ? m_Frequencies[static_cast<std::size_t>(nBand)]
                                                                         : 0.0;
}

// A rank is a position in m_Rank, which holds indices into the partner table. With m_Rank = {2, 0,
// 1}, rank 0 is the third partner of the table. A rank out of range gives an empty name.
CString CUpdateSteps::GetPartner(int nRank) const {
    if (nRank < 0 || nRank >= static_cast<int>(m_Rank.size())) return CString();
    return m_Partners.GetName(m_Rank[static_cast<std::size_t>(nRank)]);
}

// ---- model values ---------------------------------------------------------------------------------

double CUpdateSteps::GetClf(LPCTSTR lpszFrom, LPCTSTR lpszTo, int nBand) const {
    return m_pModel ? m_pModel->GetDirectClf(lpszFrom, lpszTo, nBand) : kUpdateStepsNoValue;
}

double CUpdateSteps::GetTdlf(LPCTSTR lpszName, int nBand) const {
    return m_pModel ? m_pModel->GetTotalDlf(lpszName, nBand) : kUpdateStepsNoValue;
}

double CUpdateSteps::GetIdlf(LPCTSTR lpszName, int nBand) const {
    return m_pModel ? m_pModel->GetIntrinsicDlf(lpszName, nBand) : kUpdateStepsNoValue;
}

// Unlike the values above, this one is read from the result, and it depends on the source network
// named in m_strSource.
double CUpdateSteps::GetGlobalClf(LPCTSTR lpszFrom, LPCTSTR lpszTo, int nBand) const {
    return m_pResult ? m_pResult->GetGlobalClf(lpszFrom, lpszTo, nBand, -1, m_strSource) : kUpdateStepsNoValue;
}

BOOL CUpdateSteps::HasSubsystem(LPCTSTR lpszName) const {
    return m_pModel && m_pModel->GetSubsystemTable() && m_pModel->GetSubsystemTable()->Find(lpszName) >= 0;
}

// Each term is clipped by itself, so a negative or missing value cannot cancel the other. A direct
// CLF of 0.003 without a global value gives 0.003.
double CUpdateSteps::GetOutflow(LPCTSTR lpszPartner, int nBand) const {
    return PositiveOrZero_UpdateSteps(GetClf(m_strDonee, lpszPartner, nBand)) +
           PositiveOrZero_UpdateSteps(GetGlobalClf(m_strDonee, lpszPartner, nBand));
}

// ---- partners, ranking, limits --------------------------------------------------------------------

void CUpdateSteps::CollectPartners(int nBand) {
    // Both lists are emptied before the usability test, so a refused call leaves no partners of an
    // earlier band behind.
    m_Partners.RemoveAll();
    m_Rank.clear();
    if (!IsUsable()) return;
    CHSEASubsystemTable found;
    m_pModel->GetConnectedSubsystems(m_strDonee, &found, nBand, 255);
    for (int i = 0; i < found.GetCount(); ++i) m_Partners.Add(WithWaveSign(found.GetName(i)));
    // Ranks start in table order and cover the partner table itself, whose count need not be taken
    // from the table found. RankPartners puts them in order of outflow.
    for (int i = 0; i < m_Partners.GetCount(); ++i) m_Rank.push_back(i);
}

// Sorts the indices and leaves the table alone. Outflows 0.1, 0.4 and 0.1 give m_Rank = {1, 0, 2}.
// When ranking is not possible, the table order set first remains.
void CUpdateSteps::RankPartners(int nBand) {
    const int n = m_Partners.GetCount();
    m_Rank.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) m_Rank[static_cast<std::size_t>(i)] = i;
    if (!IsUsable() || n < 2) return;
    std::vector<double> key(static_cast<std::size_t>(n));
    // The keys are computed once, before the sort, and are indexed by table position and not by
    // rank. The comparison then needs no model lookups.
    for (int i = 0; i < n; ++i) key[static_cast<std::size_t>(i)] = GetOutflow(m_Partners.GetName(i), nBand);
    // Descending by key; partners of equal key keep the table order (a plain exchange sort
    // would move a tie behind the partner it was swapped past).
    std::stable_sort(m_Rank.begin(), m_Rank.end(),
                     [&](int a, int b) { return key[static_cast<std::size_t>(a)] > key[static_cast<std::size_t>(b)]; });
}

// Slot 0 is the measured total DLF of the donee, and slot r + 1 is the largest CLF the guard
// allows to the partner at rank r. A slot left at 0 has no limit. Since slots follow the ranks,
// limits collected before a new ranking no longer fit.
void CUpdateSteps::CollectLimits(int nBand) {
    m_Limits.assign(static_cast<std::size_t>(m_Partners.GetCount() + 2), 0.0f);
    if (!IsUsable()) return;
    CHSEADaqData* pDaq = GetMeasuredData();
    if (!pDaq) return;
    const double dTdlf = pDaq->GetTotalDlf(m_strDonee, nBand);
    if (dTdlf > 0) m_Limits[0] = static_cast<float>(dTdlf);
    // GetMaxClf takes no band, so the guard must be set to this one before the loop.
    m_Guard.SetFreqIndex(nBand);
    m_Guard.SetShowMessages(0);
    for (int r = 0; r < m_Partners.GetCount(); ++r) {
        const double dMax = m_Guard.GetMaxClf(m_strDonee, GetPartner(r));
        if (dMax > 0) m_Limits[static_cast<std::size_t>(r + 1)] = static_cast<float>(dMax);
    }
}

// Compares whole names including the wave suffix, so the caller must pass the form that
// WithWaveSign produces. Returns -1 when no rank has the name.
int CUpdateSteps::FindRank(LPCTSTR lpszName) const {
    const CString s(lpszName ? lpszName : "");
    for (int r = 0; r < static_cast<int>(m_Rank.size()); ++r)
        if (GetPartner(r) == s) return r;
    return -1;
}

// ---- steps ----------------------------------------------------------------------------------------

void CUpdateSteps::ResetGuard(int nShowMessages) {
    // Clears the subsystems and pair values that earlier checks left in the guard. ApplyEdits
    // tries its values on the guard before the real steps, which start again from here.
    m_Guard.SetFreqIndex(m_nBand);
    m_Guard.SetShowMessages(nShowMessages);
    m_Guard.ResetSubsystems();
    m_Guard.ResetPairValues();
}

// Reads the present model value a record refers to, so that ApplyRecord can compare before and
// after. It does not test m_pModel, so the caller must have a usable model.
double CUpdateSteps::ReadValue(const UPDATE& u) const {
    switch (u.Type) {
    case UPDATE_DIRECT_CLF:
    case UPDATE_INTERNAL_CLF: return m_pModel->GetDirectClf(u.Name1, u.Name2, u.Band);
    case UPDATE_TOTAL_DLF: return m_pModel->GetTotalDlf(u.Name1, u.Band);
    case UPDATE_GLOBAL_CLF: {
        CHSEAClfFunction* f = m_pGClf ? m_pGClf->FindClf(u.Name1, u.Name2, -1, u.Name3, TRUE) : nullptr;
        // The position of Name1 in the function selects the direction. The band is checked before
        // the value pointer is followed, and an absent function reads as 0.
        const int c = f ? f->GetSubsystemIndex(u.Name1) : -1;
        if (c < 0 || u.Band < 0 || static_cast<UINT>(u.Band) >= f->GetFrequencyCount()) return 0.0;
        return *f->GetClfValuePtr(u.Band, c);
    }
    default: return 0.0;
    }
}

// Applies one record and appends to mirrors the change it caused on the opposite side, if there
// was one. The caller needs these extra records because undoing the named pair alone might leave
// the opposite side changed.
void CUpdateSteps::ApplyRecord(UPDATE& u, std::vector<std::unique_ptr<UPDATE>>& mirrors) {
    // The mirror the model may change with the record: read before, compared after.
    auto mirror = std::make_unique<UPDATE>(u);
    bool bHasMirror = false;
    // A total DLF belongs to one subsystem, so swapping one side suffix is enough; the CLF types
    // need the pair mirrored as a whole.
    if (u.Type == UPDATE_TOTAL_DLF)
        bHasMirror = CGfxUtil::SwapSideSuffix(mirror->Name1) != 0;
    else if (u.Type == UPDATE_DIRECT_CLF || u.Type == UPDATE_GLOBAL_CLF || u.Type == UPDATE_INTERNAL_CLF)
        bHasMirror = CGfxUtil::MirrorNamePairNoCross(mirror->Name1, mirror->Name2) != 0;
    if (u.Type == UPDATE_TOTAL_DLF) mirror->Name2 = mirror->Name1;
    // A pair that mirrors onto itself is dropped here. Otherwise the same change would be recorded
    // twice.
    bHasMirror = bHasMirror && (mirror->Name1 != u.Name1 || mirror->Name2 != u.Name2);
    if (bHasMirror) mirror->OldValue = ReadValue(*mirror);
    m_pModel->ApplyUpdate(&u, 0);
    if (!bHasMirror) return;
    mirror->NewValue = ReadValue(*mirror);
    // An unchanged value means that the model did not touch the mirror, so no record is kept.
    // Exact comparison fits, because both values are read from the same place.
    if (mirror->NewValue != mirror->OldValue) mirrors.push_back(std::move(mirror));
}

// The guard decides first and turns an accepted change into records, which may be more than one.
// They are applied, then the intrinsic DLF of lpszSS1 is checked on the changed model. A step that
// fails this check is taken back and does not enter the history, so FALSE means that no step was
// added.
BOOL CUpdateSteps::ApplyGuardedUpdate(LPCTSTR lpszSS1, LPCTSTR lpszSS2, int nType, int nBand, double dValue,
                                      BOOL bRefresh, BOOL bShowMessages) {
    if (!IsUsable()) return FALSE;
    ResetGuard(bShowMessages);
    // A refusal here comes before any record is applied, so there is nothing to take back.
    if (!m_Guard.UpdateClf(lpszSS1, lpszSS2, nType, dValue)) return FALSE;
    m_Guard.MakeUpdates(m_strSource);
    // Each record is followed by the mirror change it made, so that going back in reverse order
    // restores a mirror to its value from before the step even when a later record names it.
    std::vector<std::unique_ptr<UPDATE>> records;
    // TakeAll hands over ownership, so the records outlive the next reset of the guard and can
    // move on into the history.
    for (auto& p : m_Guard.GetUpdateList().TakeAll()) {
        std::vector<std::unique_ptr<UPDATE>> mirrors;
        ApplyRecord(*p, mirrors);
        records.push_back(std::move(p));
        for (auto& m : mirrors) records.push_back(std::move(m));
    }

    // This can only be known after applying, since the intrinsic DLF comes from the model with the
    // new values in it. Zero and NaN fail as well.
    if (GetIdlf(lpszSS1, nBand) > 0) {
        // One number covers the records and mirrors of this step, which is how UndoLastStep finds
        // them as a group. A step taken back uses up no number.
        ++m_nStepCounter;
        for (auto& p : records) m_History.push_back({std::move(p), m_nStepCounter});
        if (bRefresh && onRefresh) onRefresh();
        return TRUE;
    }
    CString strText;
    strText.Format(IDS_IDLF_NOT_POSITIVE, lpszSS1, GetFrequency(nBand));
    ShowMessage(IDS_IDLF_NOT_POSITIVE, strText);
    // Last in, first out: every pair and every mirror goes back.
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        (*it)->NewValue = (*it)->OldValue;
        // The old value was copied over the new one, so applying the record restores it: a change
        // from 0.01 to 0.02 is applied again as 0.01.
        m_pModel->ApplyUpdate(it->get(), 1);
    }
    if (onRolledBack) onRolledBack();
    return FALSE;
}

// Rank -1 stands for the donee itself, where the first field edits its total DLF. For a partner,
// the first field is the direct CLF and the second the global CLF.
BOOL CUpdateSteps::ApplyEdits(int nRank, int nBand) {
    if (!IsUsable()) return FALSE;
    if (nRank == -1) {
        if (!m_bFirstEdited) return FALSE;
        // The edit starts from the present model value, which ApplyValueEdit then changes
        // according to the text typed.
        double v = GetTdlf(m_strDonee, nBand);
        CGfxCalc::ApplyValueEdit(v, m_strFirstValue);
        return ApplyGuardedUpdate(m_strDonee, "", UPDATE_TOTAL_DLF, nBand, v, TRUE, TRUE);
    }
    if (nRank < 0 || nRank >= GetPartnerCount()) return FALSE;
    const CString p = GetPartner(nRank);
    double d = GetClf(m_strDonee, p, nBand);
    double g = GetGlobalClf(m_strDonee, p, nBand);
    if (m_bFirstEdited) CGfxCalc::ApplyValueEdit(d, m_strFirstValue);
    if (m_bSecondEdited) CGfxCalc::ApplyValueEdit(g, m_strSecondValue);
    // Both changes are checked before either is applied.
    ResetGuard(1);
    // Only the guard is used here. If the global value is refused, the direct one is not tried,
    // and the model is unchanged in either case.
    const bool bRefused = (m_bSecondEdited && !m_Guard.UpdateClf(m_strDonee, p, UPDATE_GLOBAL_CLF, g)) ||
                          (m_bFirstEdited && !m_Guard.UpdateClf(m_strDonee, p, UPDATE_DIRECT_CLF, d));
    if (bRefused) {
        // After a refusal the edited fields show the model's values again, so the window does not
        // keep numbers that were not applied.
        if (m_bFirstEdited) CGfxUtil::FormatExponent(m_strFirstValue, GetClf(m_strDonee, p, nBand), 3);
        if (m_bSecondEdited) CGfxUtil::FormatExponent(m_strSecondValue, GetGlobalClf(m_strDonee, p, nBand), 3);
        return FALSE;
    }
    BOOL bResult = FALSE;
    // The two edits are separate steps with separate numbers, so undoing once takes back only the
    // later one.
    if (m_bFirstEdited) bResult = ApplyGuardedUpdate(m_strDonee, p, UPDATE_DIRECT_CLF, nBand, d, TRUE, TRUE);
    if (m_bSecondEdited) bResult = ApplyGuardedUpdate(m_strDonee, p, UPDATE_GLOBAL_CLF, nBand, g, TRUE, TRUE);
    return bResult;
}

// Corrects the direct CLF from donee to partner so that the computed energy ratio of the partner
// moves towards the measured one. It needs a measured ratio, a positive CLF and a positive
// computed ratio of the donee; otherwise it returns FALSE and leaves the model alone.
BOOL CUpdateSteps::UpdateClfFromEr(int nRank, int nBand) {
    if (!IsUsable() || nRank < 0 || nRank >= GetPartnerCount()) return FALSE;
    const CString p = GetPartner(nRank), d = m_strDonee, s = WithWaveSign(m_strSource);
    CHSEADaqData* pDaq = GetMeasuredData();
    if (!pDaq) return FALSE;
    // At least one element, so the buffer exists even with no bands. The band test that follows
    // keeps the later index inside it.
    std::vector<double> measured(static_cast<std::size_t>(std::max(1, m_nBands)), 0.0);
    if (!pDaq->GetEnergyRatio(s, p, measured.data(), m_nBands, FALSE, 0) || nBand < 0 || nBand >= m_nBands) {
        CString strText;
        strText.Format(IDS_NO_MEASURED_ER, s.GetString(), p.GetString());
        ShowMessage(IDS_NO_MEASURED_ER, strText);
        return FALSE;
    }
    const double c = GetClf(d, p, nBand);
    const double t = GetTdlf(p, nBand);
    double rsd = m_pResult->GetEnergyRatio(s, d, nBand, FALSE);
    double rsp = m_pResult->GetEnergyRatio(s, p, nBand, FALSE);
    // A step made here has changed the model since the result was solved: the result's ratios
    // would apply the correction they call for once more.
    if (!m_History.empty() && !SolveCurrentRatios(s, d, p, nBand, rsd, rsp)) return FALSE;
    const double m = measured[static_cast<std::size_t>(nBand)];
    // The rule divides by the CLF and by the computed ratio of the donee.
    if (!(c > 0) || !(rsd > 0)) {
        CString strText;
        strText.Format(IDS_ER_RULE_NOT_DEFINED, d.GetString(), p.GetString(), GetFrequency(nBand));
        ShowMessage(IDS_ER_RULE_NOT_DEFINED, strText);
        return FALSE;
    }
    // J is the relative cut in the CLF. With rsp 0.5, m 0.4, t 0.02, c 0.01 and rsd 1, J is 0.2
    // and the CLF falls to 0.008. A computed ratio below the measured one makes J negative and
    // raises the CLF.
    const double J = (rsp - m) * t / c / rsd;
    // Above 1 the linear rule would give a negative CLF, so the CLF is scaled by measured over
    // computed ratio instead. With c 0.01, rsp 0.5, m 0.1 and J 1.6, the result is 0.002 and not
    // -0.006.
    const double dNew = J > 1 ? c * m / rsp : c * (1 - J);
    return ApplyGuardedUpdate(d, p, UPDATE_DIRECT_CLF, nBand, dNew, TRUE, TRUE);
}

// Solves one band of a temporary result on the changed model and reads both ratios from it. The
// stored result is left as it is. The two references are written only after a successful solve.
BOOL CUpdateSteps::SolveCurrentRatios(LPCTSTR lpszSource, LPCTSTR lpszDonee, LPCTSTR lpszPartner, int nBand,
                                      double& dDonee, double& dPartner) {
    if (nBand < 0 || nBand >= m_nBands) return FALSE;
    auto* pTemp = new CHSEAResultData(m_pModel, m_pResult->GetSourceSubsystem(), "Energy Ratio Check",
                                      m_pModel->GetParent());
    CHSEAVectorFunction* pInput = pTemp->GetInputPower(FALSE);
    CHSEAVectorFunction* pGiven = m_pResult->GetInputPower(FALSE);
    BOOL bSolved = FALSE;
    if (pInput && pGiven) {
        // The temporary result takes the input powers of the stored one, so its ratios differ
        // because of the model and not because of another load.
        pInput->MergeValuesByName(pGiven);
        std::vector<int> mask(static_cast<std::size_t>(m_nBands), 0);
        mask[static_cast<std::size_t>(nBand)] = 1;
        CString strLabel;
        strLabel.Format("RESULT=%s,SRC=%s,RES=%s", m_pResult->GetName().GetString(), lpszDonee, lpszPartner);
        bSolved = SolveResultBands(pTemp, mask, strLabel);
    }
    if (bSolved) {
        dDonee = pTemp->GetEnergyRatio(lpszSource, lpszDonee, nBand, FALSE);
        dPartner = pTemp->GetEnergyRatio(lpszSource, lpszPartner, nBand, FALSE);
    }
    // Reached on success and on failure alike, so the temporary result is given back on both
    // paths.
    pTemp->InternalRelease();
    return bSolved;
}

// Estimates the global CLF as the direct CLF times the measured ratio: 0.004 times 0.25 gives
// 0.001. A return of 0 means no estimate, and the caller accepts only values above 0.
double CUpdateSteps::EstimateGlobalClf(LPCTSTR lpszDonee, LPCTSTR lpszPartner, int nBand) {
    CHSEADaqData* pDaq = GetMeasuredData();
    if (!pDaq || nBand < 0 || nBand >= m_nBands) return 0.0;
    std::vector<double> measured(static_cast<std::size_t>(m_nBands), 0.0);
    pDaq->GetEnergyRatio(lpszDonee, lpszPartner, measured.data(), m_nBands, FALSE, 0);
    const double er = measured[static_cast<std::size_t>(nBand)];
    // The buffer starts at zero, so a pair without measured data and a measured ratio of exactly 0
    // both end here with the message.
    if (er == 0) {
        CString strText;
        strText.Format(IDS_NO_MEASURED_ER, lpszDonee, lpszPartner);
        ShowMessage(IDS_NO_MEASURED_ER, strText);
        return 0.0;
    }
    return GetClf(lpszDonee, lpszPartner, nBand) * er;
}

// Applies the estimate as one step, then drives the model with unit input power at one network
// after another and halves the value while negative modal energies appear. Those halvings are
// steps of their own, so a single undo takes back only the last one.
BOOL CUpdateSteps::UpdateGlobalClfFromEr(int nRank, int nBand) {
    if (!IsUsable() || nRank < 0 || nRank >= GetPartnerCount()) return FALSE;
    if (AskQuestion(IDS_ESTIMATE_GLOBAL) != IDOK) return FALSE;
    const CString p = GetPartner(nRank), d = m_strDonee;
    const double x = EstimateGlobalClf(d, p, nBand);
    if (!(x > 0)) return FALSE;
    if (!ApplyGuardedUpdate(d, p, UPDATE_GLOBAL_CLF, nBand, x, TRUE, TRUE)) return FALSE;

    CHSEASubsystemTable networks;
    GetSystemContext().GetNetworkNames(networks);
    auto* pTemp = new CHSEAResultData(m_pModel, m_pResult->GetSourceSubsystem(), "Negative Energy Check",
                                      m_pModel->GetParent());
    // Only the edited band is solved, which keeps a solve per network and per halving affordable.
    std::vector<int> mask(static_cast<std::size_t>(m_nBands), 0);
    mask[static_cast<std::size_t>(nBand)] = 1;
    ISystemContext& context = GetSystemContext();
    context.SetMainProgressText("Negative Modal Energy Checking...");
    context.SetMainProgressRange(0, networks.GetCount());
    context.BeginMainProgress();
    // The value reached carries from one network to the next: the smallest any network needed.
    double g = x;
    for (int i = 0; i < networks.GetCount(); ++i) {
        // A network that cannot take the unit input power is passed over, but the progress bar
        // still advances for it.
        if (pTemp->SetUnitInputPower(WithWaveSign(networks.GetName(i)))) ReduceGlobalClfForSource(pTemp, mask, nBand, d, p, g);
        context.StepMainProgress();
    }
    // Nothing returns between the start of the progress display and this line, so the two calls
    // stay paired.
    context.EndMainProgress();
    pTemp->InternalRelease();
    return TRUE;
}

BOOL CUpdateSteps::ReduceGlobalClfForSource(CHSEAResultData* pResult, const std::vector<int>& mask, int nBand,
                                            LPCTSTR lpszDonee, LPCTSTR lpszPartner, double& g) {
    for (int nHalvings = 0;; ++nHalvings) {
        CString strLabel;
        strLabel.Format("RESULT=%s,SRC=%s,RES=%s,GCLF=%e", pResult->GetName().GetString(), lpszDonee, lpszPartner, g);
        if (!SolveResultBands(pResult, mask, strLabel)) return FALSE;
        if (pResult->CountNegativeModalEnergies(nBand, nullptr) <= 0) return TRUE;
        // Bounded: a count and a floor, and a refused step ends it (the model would not change).
        if (nHalvings >= kMaxHalvings || g * 0.5 < kGlobalClfFloor) return TRUE;
        if (!ApplyGuardedUpdate(lpszDonee, lpszPartner, UPDATE_GLOBAL_CLF, nBand, g * 0.5, TRUE, TRUE)) return TRUE;
        // g follows only after the step was accepted, so it keeps the value the model holds and
        // the next network starts from there.
        g *= 0.5;
    }
}

// Scales the CLFs between the wave fields of the donee structure, in both directions. Three fields
// give up to six ordered pairs. A factor that is zero, negative or NaN is refused.
BOOL CUpdateSteps::ScaleInternalClfs(double dFactor, int nBand) {
    if (!IsUsable() || !(dFactor > 0)) return FALSE;
    const CString b = CGfxUtil::WithoutWaveSuffix(m_strDonee);
    const CString fields[3] = {b + "-E", b + "-S", m_strDonee};
    BOOL bAny = FALSE;
    for (const CString& i : fields)
        for (const CString& k : fields) {
            // A model that solves only some of the structure's wave fields has no CLF to the others.
            if (i == k || !HasSubsystem(i) || !HasSubsystem(k)) continue;
            // Every pair is a step of its own, and its CLF is read just before that step. One
            // accepted pair is enough for TRUE. The refresh callback is not called here, so a
            // caller that shows values must refresh them itself.
            bAny |= ApplyGuardedUpdate(i, k, UPDATE_INTERNAL_CLF, nBand, GetClf(i, k, nBand) * dFactor, FALSE, TRUE);
        }
    return bAny;
}

// Takes back the entries that share the last step number. With steps 1, 1, 2, 2, 2 the search
// stops at the third entry and the last three go back. An empty history does nothing.
void CUpdateSteps::UndoLastStep() {
    if (m_History.empty() || !m_pModel) return;
    const int nStep = m_History.back().nStep;
    auto first = m_History.end();
    while (first != m_History.begin() && std::prev(first)->nStep == nStep) --first;
    // The entries of one step are contiguous and go back newest first.
    for (auto it = m_History.end(); it != first;) {
        --it;
        it->pUpdate->NewValue = it->pUpdate->OldValue;
        m_pModel->ApplyUpdate(it->pUpdate.get(), 1);
    }
    // The entries are removed only after their old values are back in the model.
    m_History.erase(first, m_History.end());
}

// Whole steps go back newest first, so an old value is restored onto the state it was recorded
// from.
void CUpdateSteps::UndoAllSteps() {
    while (!m_History.empty()) UndoLastStep();
}

// Condenses the history to one record per pair, type and band, with the first old value and the
// last new one. Changes from 0.01 to 0.02 and from 0.02 to 0.015 become one record from 0.01 to
// 0.015. The caller receives the reference and must release the log or pass it on.
CUpdateLog* CUpdateSteps::BuildUpdateLog() const {
    auto* pLog = new CUpdateLog(m_pModel);
    pLog->SetComments(m_strComment);
    for (const CUdInfo& e : m_History) {
        const UPDATE& u = *e.pUpdate;
        UPDATE* pFound = nullptr;
        for (int i = 0; i < pLog->GetUpdateCount() && !pFound; ++i) {
            UPDATE* r = pLog->GetUpdate(i);
            if (r->Name1 == u.Name1 && r->Name2 == u.Name2 && r->Type == u.Type && r->Band == u.Band) pFound = r;
        }
        if (pFound) {
            pFound->NewValue = u.NewValue;
            continue;
        }
        // The log gets copies, so the history stays complete and Commit can still undo everything
        // if the project refuses the log.
        auto r = std::make_unique<UPDATE>();
        r->Name1 = u.Name1;
        r->Name2 = u.Name2;
        r->Type = u.Type;
        r->Band = u.Band;
        r->OldValue = u.OldValue;
        r->NewValue = u.NewValue;
        pLog->AddUpdate(std::move(r));
    }
    return pLog;
}

// Ends the editing session by handing the condensed log to the project. An object that is not
// usable has nothing to hand over and reports success.
BOOL CUpdateSteps::Commit() {
    if (!IsUsable()) return TRUE;
    // The values are in the model already: the project keeps the log without applying it and
    // without recalculating (the update-log window is told), then the model's results are solved
    // again, each by its own method and with its own input powers.
    CUpdateLog* pLog = BuildUpdateLog();
    ISystemContext& context = GetSystemContext();
    if (!context.UpdateModel(m_pModel, pLog, FALSE, FALSE)) {
        // Nothing records the changes: the model goes back to the state its history starts from.
        pLog->InternalRelease();
        // Runs while the history is still filled; it is cleared only on the successful path.
        UndoAllSteps();
        return FALSE;
    }
    // After this the steps can no longer be undone here. The empty history also tells
    // UpdateClfFromEr to trust the ratios of the stored result again, which the next line has
    // solved anew.
    m_History.clear();
    context.RecalcModelResults(m_pModel, FALSE);
    return TRUE;
}

// ---- what the window asks -------------------------------------------------------------------------

int CUpdateSteps::AskQuestion(UINT nID) { return AfxMessageBox(nID, MB_OKCANCEL | MB_ICONQUESTION); }

void CUpdateSteps::ShowMessage(UINT nID, const CString& strText) { GetSystemContext().ShowMessage(nID, strText); }

// Looks the data up at every call and reports their absence itself, so callers only test for null
// and return without a message of their own.
CHSEADaqData* CUpdateSteps::GetMeasuredData() {
    auto* pDaq = dynamic_cast<CHSEADaqData*>(GetSystemContext().GetExperimentalData());
    if (!pDaq) {
        CString strText;
        strText.LoadString(7257);
        ShowMessage(7257, strText);
    }
    return pDaq;
}
