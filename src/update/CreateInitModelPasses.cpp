// The passes of the initial-model toolbox that reshape the CLFs of the created model band by
// band: the estimation of the target CLFs from the measured ERs, the removal of negative modal
// energies, the limitation of CLF sums to the maximum CLF, the raise of direct CLFs into
// acoustic subsystems, the mass-law split of the target CLFs and the CLF spectra of an ER
// vector. Every change is an update log handed to the model updater.
#include <algorithm>
#include <memory>

#include "update/CreateInitModelCodes.h"
#include "core/GfxUtil.h"
#include "core/HSEAClfFunction.h"
#include "core/MElement.h"
#include "core/OctaveManager.h"
#include "core/SubsystemTable.h"
#include "core/SystemContext.h"
#include "expsea/HSEADaqData.h"
#include "platform/base/Exception.h"
#include "platform/ui/UiHost.h"
#include "solver/HSEAGeneralData.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAResultData.h"
#include "core/HSEAVectorFunction.h"
#include "solver/UpdateLog.h"
#include "update/AHPModelUpdater.h"
#include "update/AHPResultData.h"
#include "update/CreateInitModel.h"
#include "update/SafeUpdate.h"

namespace CreateInitModelPasses_cpp {

using initmodel::kUpdateModelTypeStructural;
constexpr double kTinyClf = 1e-20;
const char kUpdateLabel[] = "Update";

// The resource text must have a place for the frequency and, if lpszName is given, one for the
// name after it.
void ShowPassStatus(unsigned nID, double dFrequency, LPCTSTR lpszName = nullptr) {
    CString strFormat, strText;
    strFormat.LoadString(nID);
    if (lpszName)
        strText.Format(strFormat, dFrequency, lpszName);
    else
        strText.Format(strFormat, dFrequency);
    GetSystemContext().SetMainProgressText(strText);
}

// A type below 0 counts as not structural, so RaiseAcousticClfsAtBand treats such a subsystem like
// an acoustic one.
BOOL IsStructural(LPCTSTR lpszName) {
    CString strName = lpszName;
    const int nType = GetSystemContext().GetSubsystemType(strName, TRUE);
    return nType >= 0 && nType < 5;
}

}  // namespace CreateInitModelPasses_cpp

using namespace CreateInitModelPasses_cpp;

// ---- shared look-ups ------------------------------------------------------------------------------

CSSMgr& CCreateInitModel::GetNameMap() {
    // Built on first use and then kept, so later calls see the names as they were at that moment.
    if (!m_pNameMap) {
        m_pNameMap = new CSSMgr;
        m_pNameMap->Build();
    }
    return *m_pNameMap;
}

// All passes share this one updater, and its model, band and result list stay set from one pass to
// the next. A pass must therefore set what it relies on before calling Update.
CAHPModelUpdater& CCreateInitModel::GetUpdater() {
    if (!m_pUpdater) m_pUpdater = new CAHPModelUpdater;
    return *m_pUpdater;
}

// The cast is needed because a const look-up may still have to build the map. A name the map does
// not know comes back unchanged, and null becomes an empty string.
CString CCreateInitModel::Canonical(LPCTSTR lpszName) const {
    CSSMgr& map = const_cast<CCreateInitModel*>(this)->GetNameMap();
    LPCTSTR lpszCanonical = map.Lookup(lpszName);
    return lpszCanonical ? CString(lpszCanonical) : CString(lpszName ? lpszName : "");
}

// Falls back to the mirrored pair if the pair itself has no positive ER. The result is never
// negative, and 0 means that there is nothing to use, be it for lack of measured data, of a
// mirrored name or of a positive value.
double CCreateInitModel::GetExpEnergyRatio(LPCTSTR lpszFirst, LPCTSTR lpszSecond, int nBand) {
    if (!m_pExpData) return 0.0;
    const double dEr = m_pExpData->GetEnergyRatioAt(lpszFirst, lpszSecond, nBand, FALSE, FALSE);
    if (dEr > 0.0) return dEr;
    CString strFirst = lpszFirst, strSecond = lpszSecond;
    if (!CGfxUtil::MirrorNamePair(strFirst, strSecond, TRUE)) return 0.0;
    const double dMirror = m_pExpData->GetEnergyRatioAt(strFirst, strSecond, nBand, FALSE, FALSE);
    return dMirror > 0.0 ? dMirror : 0.0;
}

// Asks a fresh CSafeUpdate with its messages turned off, as the passes call this for each pair and
// band. The callers take a result that is not positive to mean that there is no cap.
double CCreateInitModel::GetMaxClf(LPCTSTR lpszFirst, LPCTSTR lpszSecond, int nBand) {
    if (!m_pCreatedModel) return 0.0;
    CSafeUpdate safe;
    safe.SetShowMessages(0);
    safe.SetFreqIndex(nBand);
    safe.SetModelData(m_pCreatedModel);
    safe.SetResultData(nullptr);
    return safe.GetMaxClf(lpszFirst, lpszSecond);
}

void CCreateInitModel::GetStructureInputs(CHSEASubsystemTable& table) {
    table.RemoveAll();
    GetSystemContext().GetStructureInputSubsystems(table);
}

// Keeps only those results of the created model whose source is a structure input.
void CCreateInitModel::GetInputResults(std::vector<CHSEAResultData*>& results) {
    results.clear();
    CHSEASubsystemTable inputs;
    GetStructureInputs(inputs);
    std::vector<CHSEAResultData*> all;
    GetResultsOfModel(m_pCreatedModel, all);
    for (CHSEAResultData* pResult : all)
        if (inputs.Index(pResult->GetSourceSubsystem()) >= 0) results.push_back(pResult);
}

// Compares the names exactly, without Canonical, and returns the first match or null.
CHSEAResultData* CCreateInitModel::FindResultOfSource(LPCTSTR lpszSource) const {
    const CString strSource = lpszSource ? lpszSource : "";
    for (CHSEAResultData* pResult : m_1WResults)
        if (pResult && pResult->GetSourceSubsystem() == strSource) return pResult;
    return nullptr;
}

// ---- initial CLF estimation -----------------------------------------------------------------------

void CCreateInitModel::EstimateInitialClfs() {
    // The target CLFs are estimated only for the structural update model type, while the CLF sums
    // are limited in any case. The limiting comes last because the estimation adds the global CLFs
    // that it has to judge.
    if (!m_pCreatedModel) return;
    CWaitCursor wait;
    CAHPModelUpdater& updater = GetUpdater();
    updater.SetModelData(m_pCreatedModel);
    updater.SetSSMgr(&GetNameMap());
    updater.SetResultList(m_1WResults);
    if (!m_pWorkTable) m_pWorkTable = new CHSEASubsystemTable;
    // Refilled on each run, since LimitClfSums takes an existing table as it stands.
    m_pWorkTable->RemoveAll();
    if (CHSEASubsystemTable* pProjectTable = GetSystemContext().GetProjectSubsystems())
        m_pWorkTable->Copy(*pProjectTable);
    if (m_pCreatedModel->GetUpdateModelType() == kUpdateModelTypeStructural) {
        StepProgress();
        for (int i = 0; i < m_pTargets->GetCount(); i++) EstimateTargetClfs(m_pTargets->GetName(i));
    }
    StepProgress();
    LimitClfSums();
}

// Handles one band completely before the next: collect the CLFs in a log, apply it, then remove
// the negative energies it caused. An empty log never reaches the updater and is released here.
void CCreateInitModel::EstimateTargetClfs(LPCTSTR lpszTarget) {
    std::vector<CHSEAResultData*> inputs;
    GetInputResults(inputs);
    CAHPModelUpdater& updater = GetUpdater();
    updater.SetResultList({});
    COctaveManager* pBands = m_pCreatedModel->GetOctaveManager();
    const int nBands = pBands ? pBands->GetCount() : 0;
    for (int i = 0; i < nBands; i++) {
        ShowPassStatus(kIdsEstimatingClfs, pBands->GetFrequency(i), lpszTarget);
        updater.SetFreqIndex(i);
        auto* pLog = new CUpdateLog(m_pCreatedModel);
        EstimateBandClfs(lpszTarget, pLog, i);
        if (pLog->GetUpdateCount() == 0) {
            pLog->ExternalRelease();
            continue;
        }
        // RemoveNegativeEnergies leaves its last result in the shared updater, so the list is
        // emptied again before the update of each further band.
        updater.SetResultList({});
        updater.Update(pLog, kUpdateLabel, 1, 1, 1);
        RemoveNegativeEnergies(i, inputs);
    }
}

// Pairs each structure input with each subsystem connected to the target, the target itself
// excluded. If the model has a direct CLF for the pair, the measured ER only decides whether the
// pair is treated, and the cap sets the size. If it has none, the ER gives the size of a global
// CLF.
void CCreateInitModel::EstimateBandClfs(LPCTSTR lpszTarget, CUpdateLog* pLog, int nBand) {
    CHSEASubsystemTable inputs;
    GetStructureInputs(inputs);
    CHSEASubsystemTable connected;
    m_pCreatedModel->GetConnectedSubsystems(lpszTarget, &connected, nBand, 1);
    while (connected.Index(lpszTarget) >= 0) connected.Remove(lpszTarget);
    for (int k = 0; k < inputs.GetCount(); k++) {
        const CString s = inputs.GetName(k);
        CHSEAResultData* pResult = FindResultOfSource(s);
        if (!pResult) continue;
        CAHPResultData data;
        data.SetResultData(pResult);
        data.SetFreqIndex(nBand);
        data.SetSSMgr(&GetNameMap());
        const CString ds = Canonical(s);
        for (int j = 0; j < connected.GetCount(); j++) {
            const CString c = connected.GetName(j);
            const CString dc = Canonical(c);
            const double A = GetExpEnergyRatio(s, c, nBand);
            if (!(A > 0.0)) continue;
            const double B = data.GetDClf(s, c);
            if (B > 0.0) {
                const double M = GetMaxClf(s, c, nBand);
                // Without a cap there is nothing to estimate against: a zero entry would make
                // the updater refuse the whole band.
                if (!(M > 0.0)) continue;
                // Brings direct and global CLF together to the cap M. With M = 0.005, a direct CLF
                // of 0.008 is lowered to 0.005, while one of 0.002 stays and gets a global CLF of
                // 0.003 beside it.
                if (B >= M)
                    pLog->AddUpdate(ds, dc, UPDATE_DIRECT_CLF, nBand, M);
                else
                    pLog->AddUpdate(ds, dc, UPDATE_GLOBAL_CLF, nBand, M - B);
                // If the reverse direction has no positive cap, its direct CLF is set to a value
                // that is practically zero but still positive.
                if (!(GetMaxClf(c, s, nBand) > 0.0)) pLog->AddUpdate(dc, ds, UPDATE_DIRECT_CLF, nBand, kTinyClf);
            } else {
                // Without a direct path the CLF follows from the receiver's losses: a total DLF of
                // 0.01 and an ER of 0.2 give 0.002.
                pLog->AddUpdate(ds, dc, UPDATE_GLOBAL_CLF, nBand, data.GetTotalDlf(c) * A);
            }
        }
    }
}

// Takes the results one at a time, so that each reduction acts on the source whose energies turned
// negative. The largest global CLF out of that source is cut again and again until no negative
// energy is left. If the permitted number of cuts is not enough, the user gets a message and the
// exception ends the pass; nothing here takes back the updates already made.
void CCreateInitModel::RemoveNegativeEnergies(int nBand, const std::vector<CHSEAResultData*>& results) {
    CAHPModelUpdater& updater = GetUpdater();
    updater.SetFreqIndex(nBand);
    for (CHSEAResultData* pResult : results) {
        updater.SetResultList({pResult});
        updater.RecalcResults(1, nullptr, nullptr);
        int nReductions = 0;
        while (updater.HasNegativeEnergy()) {
            if (nReductions == kMaxGlobalClfReductions) {
                CString strFormat, strText;
                strFormat.LoadString(kIdsNegativeEnergyLeft);
                strText.Format(strFormat, pResult->GetSourceSubsystem().GetString());
                GetSystemContext().ShowMessage(kIdsNegativeEnergyLeft, strText);
                AfxThrowUserException();
            }
            ReduceLargestGlobalClf(nBand, pResult);
            // Counts the attempt even if ReduceLargestGlobalClf found nothing to cut, so the loop
            // ends in that case too.
            nReductions++;
        }
    }
}

// Looks only at global CLFs from the source to other subsystems and cuts the largest by 20 %, so
// 0.01 becomes 0.008 and, if chosen again, 0.0064. Without a positive one it returns before a log
// is created.
void CCreateInitModel::ReduceLargestGlobalClf(int nBand, CHSEAResultData* pResult) {
    CAHPResultData data;
    data.SetResultData(pResult);
    data.SetFreqIndex(nBand);
    data.SetSSMgr(&GetNameMap());
    const CString strSource = pResult->GetSourceSubsystem();
    CHSEASubsystemTable* pTable = m_pCreatedModel->GetConnectionTable();
    CString strBest;
    double dBest = 0.0;
    for (int i = 0; pTable && i < pTable->GetCount(); i++) {
        const CString strOther = pTable->GetName(i);
        if (strOther == strSource) continue;
        const double g = data.GetGClf(strSource, strOther);
        if (g > dBest) {
            dBest = g;
            strBest = strOther;
        }
    }
    if (!(dBest > 0.0)) return;
    auto* pLog = new CUpdateLog(m_pCreatedModel);
    pLog->AddUpdate(Canonical(strSource), Canonical(strBest), UPDATE_GLOBAL_CLF, nBand, 0.8 * dBest);
    GetUpdater().Update(pLog, kUpdateLabel, 1, 1, 1);
}

// ---- CLF sums -------------------------------------------------------------------------------------

void CCreateInitModel::LimitClfSums() {
    // Collects the limits of all bands in one log, so each pair is judged by the model as it was
    // before the update. The work table is created here only if no earlier pass has left one.
    if (!m_pCreatedModel) return;
    if (!m_pWorkTable) {
        m_pWorkTable = new CHSEASubsystemTable;
        if (CHSEASubsystemTable* pProjectTable = GetSystemContext().GetProjectSubsystems())
            m_pWorkTable->Copy(*pProjectTable);
    }
    COctaveManager* pBands = m_pCreatedModel->GetOctaveManager();
    const int nBands = pBands ? pBands->GetCount() : 0;
    auto* pLog = new CUpdateLog(m_pCreatedModel);
    const int n = m_pWorkTable->GetCount();
    for (int a = 0; a < nBands; a++) {
        ShowPassStatus(kIdsLimitingClfSums, pBands->GetFrequency(a));
        for (int i = 0; i < n; i++) {
            // Each pair comes up once, and its two directions are then limited separately. A
            // direction without a positive cap is passed over, as LimitPairClfSum needs one above
            // zero.
            for (int j = i + 1; j < n; j++) {
                const CString strI = m_pWorkTable->GetName(i), strJ = m_pWorkTable->GetName(j);
                if (m_pCreatedModel->IsConnected(strI, strJ, a) != 1) continue;
                const CString ni = Canonical(strI), nj = Canonical(strJ);
                if (GetMaxClf(ni, nj, a) > 0.0) LimitPairClfSum(pLog, strI, strJ, a);
                if (GetMaxClf(nj, ni, a) > 0.0) LimitPairClfSum(pLog, strJ, strI, a);
            }
        }
    }
    if (pLog->GetUpdateCount() == 0) {
        pLog->ExternalRelease();
        return;
    }
    CAHPModelUpdater& updater = GetUpdater();
    updater.SetModelData(m_pCreatedModel);
    updater.SetSSMgr(&GetNameMap());
    updater.SetResultList(m_1WResults);
    updater.Update(pLog, kUpdateLabel, 1, 1, 1);
    // Looks for negative energies in every band after the update. Since the log covers all bands,
    // a single undo takes back all the limits, and the break keeps a second undo from reaching an
    // earlier update.
    for (int i = 0; i < nBands; i++) {
        updater.SetFreqIndex(i);
        if (updater.HasNegativeEnergy()) {
            updater.UndoLastUpdate(1);
            break;
        }
    }
}

// Scales direct and global CLF by the same factor, so their ratio is kept and their sum ends 1 %
// below the cap. With D = G = 0.006 and M = 0.01 both become 0.00495. A sum equal to the cap is
// left alone. The caller must have checked that M is positive, which also keeps the divisor D + G
// above zero.
void CCreateInitModel::LimitPairClfSum(CUpdateLog* pLog, LPCTSTR lpszFrom, LPCTSTR lpszTo, int nBand) {
    const CString p = Canonical(lpszFrom), q = Canonical(lpszTo);
    const double D = m_pCreatedModel->GetDirectClf(p, q, nBand);
    double G = m_pCreatedModel->GetGlobalClf(p, q, nBand, 82, nullptr);
    // A global CLF that is negative or not a number counts as none.
    if (!(G > 0.0)) G = 0.0;
    const double M = GetMaxClf(p, q, nBand);
    if (!(D + G > M)) return;
    const double dLimit = 0.99 * M;
    const double dDirect = D * dLimit / (D + G);
    const double dGlobal = G * dLimit / (D + G);
    if (dDirect > 0.0) pLog->AddUpdate(p, q, UPDATE_DIRECT_CLF, nBand, dDirect);
    if (dGlobal > 0.0) pLog->AddUpdate(p, q, UPDATE_GLOBAL_CLF, nBand, dGlobal);
}

// ---- acoustic CLFs --------------------------------------------------------------------------------

void CCreateInitModel::RaiseAcousticClfs() {
    // Fills one log over all bands and applies it at the end, so every new value is worked out
    // from the CLFs the model had before this pass.
    if (!m_pCreatedModel) return;
    CWaitCursor wait;
    COctaveManager* pBands = m_pCreatedModel->GetOctaveManager();
    const int nBands = pBands ? pBands->GetCount() : 0;
    auto* pLog = new CUpdateLog(m_pCreatedModel);
    for (int i = 0; i < nBands; i++) {
        ShowPassStatus(kIdsRaisingAcousticClfs, pBands->GetFrequency(i));
        RaiseAcousticClfsAtBand(pLog, i);
    }
    CAHPModelUpdater& updater = GetUpdater();
    updater.SetModelData(m_pCreatedModel);
    updater.SetResultList(m_1WResults);
    updater.SetSSMgr(&GetNameMap());
    updater.Update(pLog, kUpdateLabel, 0, 0, 1);
}

// The outer loop picks the receiver, which must not be structural. CLFs from structural subsystems
// into it are always candidates; those from another acoustic subsystem only if the receiver is a
// target and some target data set contains the pair.
void CCreateInitModel::RaiseAcousticClfsAtBand(CUpdateLog* pLog, int nBand) {
    CHSEASubsystemTable* pTable = m_pCreatedModel->GetConnectionTable();
    for (int i = 0; pTable && i < pTable->GetCount(); i++) {
        const CString strI = pTable->GetName(i);
        if (IsStructural(strI)) continue;
        for (int j = 0; j < pTable->GetCount(); j++) {
            if (j == i) continue;
            const CString strJ = pTable->GetName(j);
            if (IsStructural(strJ))
                RaiseDirectClf(pLog, nBand, strJ, strI);
            else if (m_pTargets->Index(strI) >= 0 && !HasNoTargetData(Canonical(strJ), Canonical(strI)))
                RaiseDirectClf(pLog, nBand, strJ, strI);
        }
    }
}

// Searches the data sets of all targets, not just that of the receiver. A target without a data
// set is passed over, so TRUE also results when none of them has one.
BOOL CCreateInitModel::HasNoTargetData(LPCTSTR lpszFirst, LPCTSTR lpszSecond) {
    for (int t = 0; t < m_pTargets->GetCount(); t++) {
        CString strName;
        strName.Format(kIdsTargetClfName, m_pTargets->GetName(t).GetString());
        CHSEAGeneralData* pData = FindGeneralData(strName);
        CString strFirst = lpszFirst, strSecond = lpszSecond;
        if (pData && pData->FindClfFunction(strFirst, strSecond, TRUE)) return FALSE;
    }
    return TRUE;
}

// Aims at half the cap and leaves the final value to LimitRaiseByIdlf. Only an existing direct CLF
// is changed: a pair without one, or without a cap, is skipped, so no new connection arises.
void CCreateInitModel::RaiseDirectClf(CUpdateLog* pLog, int nBand, LPCTSTR lpszFrom, LPCTSTR lpszTo) {
    const CString strFrom = Canonical(lpszFrom), strTo = Canonical(lpszTo);
    if (!(m_pCreatedModel->GetDirectClf(strFrom, strTo, nBand) > 0.0)) return;
    const double X = GetMaxClf(lpszFrom, lpszTo, nBand);
    if (!(X > 0.0)) return;
    double v = 0.5 * X;
    if (LimitRaiseByIdlf(nBand, lpszFrom, lpszTo, v)) pLog->AddUpdate(strFrom, strTo, UPDATE_DIRECT_CLF, nBand, v);
}

// A higher CLF takes its increase from the intrinsic DLF of the sending subsystem, and 1 % of the
// total DLF must remain there. With D = 0.002, I = 0.003, a total of 0.01 and a wanted 0.008, the
// increase of 0.006 is too much, so dValue becomes 0.0029 + 0.002 = 0.0049. FALSE means that there
// is no direct CLF or nothing to take from, and dValue is then unchanged.
BOOL CCreateInitModel::LimitRaiseByIdlf(int nBand, LPCTSTR lpszFrom, LPCTSTR lpszTo, double& dValue) {
    const CString strFrom = Canonical(lpszFrom), strTo = Canonical(lpszTo);
    const double D = m_pCreatedModel->GetDirectClf(strFrom, strTo, nBand);
    if (!(D > 0.0)) return FALSE;
    const double I = m_pCreatedModel->GetIntrinsicDlf(strFrom, nBand);
    if (I > dValue - D) return TRUE;
    const double w = I - 0.01 * m_pCreatedModel->GetTotalDlf(strFrom, nBand);
    if (!(w > 0.0)) return FALSE;
    dValue = w + D;
    return TRUE;
}

// ---- mass-law split -------------------------------------------------------------------------------

void CCreateInitModel::SplitMassLawClfs() {
    // Goes through the target CLF data sets and collects the split of all their functions in one
    // log, so every split starts from the CLFs the model had before this pass.
    if (!m_pCreatedModel) return;
    CWaitCursor wait;
    auto* pLog = new CUpdateLog(m_pCreatedModel);
    for (int t = 0; t < m_pTargets->GetCount(); t++) {
        CString strName;
        strName.Format(kIdsTargetClfName, m_pTargets->GetName(t).GetString());
        CHSEAGeneralData* pData = FindGeneralData(strName);
        for (int k = 0; pData && k < pData->GetChildCount(); k++)
            if (auto* pClf = dynamic_cast<CHSEAClfFunction*>(pData->GetChild(k))) SplitMassLawClf(pLog, pClf);
    }
    CAHPModelUpdater& updater = GetUpdater();
    updater.SetModelData(m_pCreatedModel);
    updater.SetResultList(m_1WResults);
    updater.SetSSMgr(&GetNameMap());
    updater.Update(pLog, kUpdateLabel, 1, 0, 1);
}

// Splits only the CLF from the first name of the pair to the second. The band count is the smaller
// of model and function, since both are read at the same index.
void CCreateInitModel::SplitMassLawClf(CUpdateLog* pLog, CHSEAClfFunction* pClf) {
    const CString s = pClf->GetPairSubsystemName(0), r = pClf->GetPairSubsystemName(1);
    CHSEASubsystemTable plates;
    GetSystemContext().GetMassLawPlates(s, r, plates);
    const int nBands = std::min(m_pCreatedModel->GetBandCount(), static_cast<int>(pClf->GetFrequencyCount()));
    for (int i = 0; i < nBands; i++) {
        const double x = *pClf->GetClfValuePtr(i, 0);
        if (x > 0.0) SplitMassLawClfAtBand(pLog, s, r, i, x, plates);
    }
}

// Divides the target CLF x between the direct path and the paths through the plates. A plate
// contributes its ER to the source times its CLF into the receiver, and the direct CLF gets what
// is left. With x = 0.01 and a plate sum of 0.004, the plates stay as they are and the direct CLF
// becomes 0.006.
void CCreateInitModel::SplitMassLawClfAtBand(CUpdateLog* pLog, LPCTSTR lpszSource, LPCTSTR lpszReceiver, int nBand,
                                             double x, const CHSEASubsystemTable& plates) {
    if (!(m_pCreatedModel->GetDirectClf(lpszSource, lpszReceiver, nBand) > 0.0)) return;
    const int n = plates.GetCount();
    std::vector<double> F(static_cast<std::size_t>(n)), G(static_cast<std::size_t>(n));
    double L = 0.0;
    for (int k = 0; k < n; k++) {
        const CString pk = plates.GetName(k) + "-F";
        F[k] = m_pCreatedModel->GetDirectClf(pk, lpszReceiver, nBand);
        G[k] = GetExpEnergyRatio(lpszSource, pk, nBand);
        L += std::max(0.0, G[k] * F[k]);
    }
    // The plates alone reach the target, so they are scaled down to leave room for the direct
    // path. With x = 0.01, G = 0.5 and F = 0.04, L is 0.02 and the plate CLF becomes 0.0198. It
    // then contributes 0.0099, and 0.0001 remains for the direct CLF.
    if (L >= x && L > 0.0) {
        const double dRatio = x / L;
        L = 0.0;
        for (int k = 0; k < n; k++) {
            double t = dRatio * F[k] * 0.99;
            LimitPlateClf(nBand, plates.GetName(k), lpszReceiver, t);
            pLog->AddUpdate(plates.GetName(k) + "-F", lpszReceiver, UPDATE_DIRECT_CLF, nBand, t);
            // L is summed again from the values really written, because LimitPlateClf may have
            // lowered them. The direct CLF then takes over what the plates lost.
            L += std::max(0.0, t * G[k]);
        }
    }
    pLog->AddUpdate(lpszSource, lpszReceiver, UPDATE_DIRECT_CLF, nBand, x - L);
}

// Can only lower dValue: first to the cap, if there is a positive one, then to what the intrinsic
// DLF allows. If LimitRaiseByIdlf returns FALSE, the value after the first step stands.
void CCreateInitModel::LimitPlateClf(int nBand, LPCTSTR lpszPlate, LPCTSTR lpszReceiver, double& dValue) {
    const double M = GetMaxClf(lpszPlate, lpszReceiver, nBand);
    if (M > 0.0 && M < dValue) dValue = M;
    LimitRaiseByIdlf(nBand, lpszPlate, lpszReceiver, dValue);
}

// ---- CLF spectra from an ER vector ----------------------------------------------------------------

void CCreateInitModel::SetClfsFromVector(LPCTSTR lpszName, CHSEAGeneralData* pData, CMElement* pVector) {
    // Turns a vector of ERs into CLFs by multiplying each ratio with the total DLF of the named
    // subsystem in the same band. Returns without writing when an argument does not fit, when
    // there is no measured data or when no total DLF is found.
    auto* pValues = dynamic_cast<CHSEAVectorFunction*>(pVector);
    if (!pData || !pValues || !m_pExpData) return;
    const int n = static_cast<int>(pValues->GetFrequencyCount());
    const int m = static_cast<int>(pValues->GetSubsystemCount());
    if (n <= 0) return;
    std::vector<double> T(static_cast<std::size_t>(n), 0.0);
    const CString strName = Canonical(lpszName);
    // The total DLF may be stored only for the other side of the subsystem, so the name with the
    // swapped side suffix is tried before giving up.
    if (!m_pExpData->GetTotalDlfs(strName, T.data(), n)) {
        CString strSwapped = strName;
        if (!CGfxUtil::SwapSideSuffix(strSwapped) || !m_pExpData->GetTotalDlfs(strSwapped, T.data(), n)) return;
    }
    for (int c = 0; c < m; c++) {
        const CString strOther = Canonical(pValues->GetSubsystemName(c));
        CHSEAClfFunction* pClf = pData->FindOrAddClfFunction(strName, strOther, nullptr, TRUE);
        if (!pClf) continue;
        // The column of a name holds the CLF out of it: the ratio of c times the named
        // subsystem's total DLF is the CLF from c into it.
        const int nSide = pClf->GetSubsystemIndex(strOther) == 1 ? 1 : 0;
        // A ratio of 0.2 and a total DLF of 0.05 give a CLF of 0.01; a negative product is stored
        // as 0.
        for (int i = 0; i < n && i < static_cast<int>(pClf->GetFrequencyCount()); i++)
            *pClf->GetClfValuePtr(i, nSide) = std::max(0.0, *pValues->GetValuePtr(i, c) * T[i]);
    }
}
