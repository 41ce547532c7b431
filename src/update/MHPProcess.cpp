/*
 * Collects CLF changes per target, applies them to the model and lets the engineer take them back
 * or soften them. SetResultData, SetBand and the source name come first, because target errors,
 * the group search and the transmission records all read them. AddTargetUpdates fills m_Collected;
 * ApplyUpdates then runs ApplyOnce in rounds until nothing overshoots or the engineer stops. The
 * errors in m_Targets stay as CalcTargetErrors left them during these rounds, so each round is
 * judged against the same starting error. Transmission CLFs take their own route: LoadTrClfs
 * copies them out of the project's spectra and StoreTrClfs writes them back.
 */
#include "update/MHPProcess.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>

#include "ahp/AHPProcessState.h"
#include "core/ElementKinds.h"
#include "core/GfxCalc.h"
#include "core/GfxUtil.h"
#include "core/HSEAClfFunction.h"
#include "core/MElement.h"
#include "core/SystemContext.h"
#include "platform/ui/UiHost.h"
#include "solver/HSEAGeneralData.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAResultData.h"
#include "update/AHPModelUpdater.h"
#include "update/AHPResultData.h"
#include "update/ModelResults.h"

namespace {

constexpr double kMhpNoValue = CGfxCalc::NoValue;

CString MhpBase(LPCTSTR lpszName) { return CGfxUtil::WithoutWaveSuffix(CString(lpszName ? lpszName : "")); }

// A negative type also gives FALSE, so FindSourceGroup looks for such a source among the acoustic
// inputs.
BOOL MhpIsStructure(const CString& strName) {
    CString s = strName;
    const int nType = GetSystemContext().GetSubsystemType(s, FALSE);
    return nType >= 0 && nType <= 4;
}

}  // namespace

CString MhpTrClfDataPrefix() {
    CString s;
    s.LoadString(CMHPProcess::IDS_TR_CLF_NAME);
    // The bracketed form is tried first: a search for "%s" alone would also hit "[%s]" and leave
    // "[]" in the prefix. For example, "X[%s]Y" gives "XY". A text without a placeholder is
    // returned whole.
    int n = s.Find("[%s]");
    int nLength = 4;
    if (n < 0) {
        n = s.Find("%s");
        nLength = 2;
    }
    if (n >= 0) s = s.Left(n) + s.Mid(n + nLength);
    return s;
}

CMHPProcess::CMHPProcess() = default;

CMHPProcess::~CMHPProcess() { m_Collected.RemoveAllUpdates(); }

// ---- set-up ---------------------------------------------------------------------------------------

void CMHPProcess::SetResultData(CHSEAResultData* pResult) {
    m_pResult = pResult;
    // Without a Hybrid SEA model the result is still kept and CalcTargetErrors can use it, but
    // m_ModelResults is empty and ApplyUpdates does nothing. The errors and group inputs are not
    // refreshed here.
    m_pModel = pResult ? dynamic_cast<CHSEAModelData*>(pResult->GetSEAModelData(FALSE)) : nullptr;
    m_ModelResults = m_pModel ? GetResultsOfModel(m_pModel) : std::vector<CHSEAResultData*>();
}

// Transmission records take the band when LoadTrClfs creates them, so they have to be loaded again
// after a change of band.
void CMHPProcess::SetBand(int nBand) {
    m_nBand = nBand;
    const int nMethod = GetSystemContext().GetProcessMethod(nBand);
    m_bMirror = nMethod >= 0 && nMethod <= 2;
}

// Each target copies the source as it is now, so the source name has to be set before. The names
// are taken as they come; only AppendTarget checks for duplicates.
void CMHPProcess::AddTargets(const CHSEASubsystemTable& names) {
    m_Targets.clear();
    for (int i = 0; i < names.GetCount(); ++i) m_Targets.push_back({names.GetName(i), m_strSource, 0.0, -1});
}

BOOL CMHPProcess::AppendTarget(LPCTSTR lpszName) {
    if (!lpszName || !*lpszName || FindTarget(lpszName) >= 0) return FALSE;
    m_Targets.push_back({lpszName, m_strSource, 0.0, -1});
    return TRUE;
}

// Later targets move down by one, so indexes obtained before the call no longer fit. An index out
// of range is ignored. Collected updates are not touched here.
void CMHPProcess::RemoveTarget(int nIndex) {
    if (nIndex >= 0 && nIndex < static_cast<int>(m_Targets.size())) m_Targets.erase(m_Targets.begin() + nIndex);
}

int CMHPProcess::FindTarget(LPCTSTR lpszName) const {
    const CString strName(lpszName ? lpszName : "");
    for (std::size_t i = 0; i < m_Targets.size(); ++i)
        if (m_Targets[i].strTarget == strName) return static_cast<int>(i);
    return -1;
}

// ---- the candidate restriction --------------------------------------------------------------------

BOOL CMHPProcess::IsTargetCandidate(LPCTSTR lpszSource, LPCTSTR lpszName) const {
    if (!m_nRestrict) return TRUE;
    // The cavity test comes before the model test, so the chosen cavity passes even when there is
    // no model; other names then fail while the restriction is on.
    if (m_strCavity == (lpszName ? lpszName : "")) return TRUE;
    return m_pModel && m_pModel->IsModifySubsystem(lpszSource, lpszName);
}

BOOL CMHPProcess::IsModifiableClf(LPCTSTR lpszFrom, LPCTSTR lpszTarget) {
    if (!m_nRestrict) return TRUE;
    return m_pModel && m_pModel->IsModifyClf(lpszFrom, lpszTarget, 0x11) && !FindTrClf(lpszFrom, lpszTarget);
}

// The test uses the current source, not the one stored in the target, so the listing can change
// when the source does.
BOOL CMHPProcess::IsListedTarget(const tagMHPTARGET& target) const {
    return !m_nRestrict || IsTargetCandidate(m_strSource, target.strTarget);
}

// ---- errors and groups ----------------------------------------------------------------------------

void CMHPProcess::FindSourceGroup() {
    // Without a source the earlier label and group inputs stay as they were.
    if (m_strSource.IsEmpty()) return;
    ISystemContext& context = GetSystemContext();
    m_strGroupLabel = "***";
    const CString strSource = MhpBase(m_strSource);
    CHSEASubsystemTable group;
    BOOL bFound = FALSE;
    if (MhpIsStructure(strSource)) {
        static const char* const kLabels[] = {"FRONT", "REAR", "CENTER"};
        // Both loops stop at the first match. The outer one must stop too, because its next turn
        // would empty the table, and the members of the matching group are needed below.
        for (int g = 0; g < 3 && !bFound; ++g) {
            group.RemoveAll();
            context.GetStructureInputGroup(g, group);
            for (int i = 0; i < group.GetCount() && !bFound; ++i)
                if (MhpBase(group.GetName(i)) == strSource) {
                    bFound = TRUE;
                    m_strGroupLabel = kLabels[g];
                }
        }
    } else {
        context.GetAcousticInputSubsystems(group);
        m_strGroupLabel = "Ac";
        for (int i = 0; i < group.GetCount() && !bFound; ++i) bFound = MhpBase(group.GetName(i)) == strSource;
    }
    m_GroupInputs.clear();
    // A source outside the groups still gets its own result as the only input, so the list is
    // empty only when there is no result either.
    if (!bFound) {
        m_strGroupLabel = "Unknown";
        if (m_pResult) m_GroupInputs.push_back(m_pResult);
        return;
    }
    // The source trades places with the group's first member; the rest keep their places.
    std::vector<CString> members;
    for (int i = 0; i < group.GetCount(); ++i) members.push_back(MhpBase(group.GetName(i)));
    // The source is certain to be found here because bFound was set by the same comparison. With
    // source C, the members A, B, C become C, B, A.
    std::iter_swap(members.begin(), std::find(members.begin(), members.end(), strSource));
    // The member order decides the order of the inputs. A member with several results adds them
    // all, and one without a result adds nothing.
    for (const CString& strMember : members)
        for (CHSEAResultData* pResult : m_ModelResults)
            if (pResult && MhpBase(pResult->GetSourceSubsystem()) == strMember) m_GroupInputs.push_back(pResult);
}

void CMHPProcess::CalcTargetErrors() {
    const std::size_t n = m_Targets.size();
    if (n == 0) return;
    CHSEASubsystemTable names;
    for (const tagMHPTARGET& t : m_Targets) names.Add(t.strTarget);
    // The arrays start as NoValue, so without a result every target ends up with no error instead
    // of a false 0 dB.
    std::vector<double> calc(n, kMhpNoValue), exp(n, kMhpNoValue), err(n, kMhpNoValue);
    if (m_pResult) m_pResult->CalcModalEnergyError(m_strSource, &names, m_nBand, calc.data(), exp.data(), err.data());
    // The offset must not be taken from NoValue: the shifted number would no longer equal the
    // marker, and FindConflicts would treat it as a real error.
    for (std::size_t i = 0; i < n; ++i)
        m_Targets[i].dError = err[i] == kMhpNoValue ? kMhpNoValue : err[i] - m_fErrorOffset;
}

// ---- modifications --------------------------------------------------------------------------------

void CMHPProcess::AddTargetUpdates(LPCTSTR lpszTarget, const CUpdateLog& log, int nMode) {
    const int i = FindTarget(lpszTarget);
    if (i >= 0) m_Targets[static_cast<std::size_t>(i)].nMode = nMode;
    // The old batch goes before the new one is added, since removal matches by second name and
    // would take the new records too. The records are copied, so the caller keeps its log. A name
    // that is no target still has its records collected.
    RemoveTargetUpdates(lpszTarget);
    for (int k = 0; k < log.GetUpdateCount(); ++k) m_Collected.AddUpdate(std::make_unique<UPDATE>(*log.GetUpdate(k)));
}

void CMHPProcess::RemoveTargetUpdates(LPCTSTR lpszTarget) {
    const CString strTarget(lpszTarget ? lpszTarget : "");
    // Runs from the end because each removal moves the later records down. A name without a wave
    // sign removes the records of all its signed forms; a signed name removes only exact matches.
    for (int k = m_Collected.GetUpdateCount() - 1; k >= 0; --k) {
        const CString& strSecond = m_Collected.GetUpdate(k)->Name2;
        if (strSecond == strTarget || MhpBase(strSecond) == strTarget) m_Collected.RemoveUpdate(k);
    }
}

// Old 0.010 and new 0.030 become 0.020, which is half the change. Each further call halves what is
// left of it.
void CMHPProcess::HalveUpdates() {
    for (int k = 0; k < m_Collected.GetUpdateCount(); ++k) {
        UPDATE* u = m_Collected.GetUpdate(k);
        u->NewValue = (u->OldValue + u->NewValue) / 2;
    }
}

std::vector<int> CMHPProcess::FindConflicts() {
    std::vector<int> conflicts;
    CAHPMER mer;
    mer.SetResultData(m_pResult);
    mer.SetFreqIndex(m_nBand);
    for (std::size_t i = 0; i < m_Targets.size(); ++i) {
        const tagMHPTARGET& t = m_Targets[i];
        if (t.nMode != 0 || t.dError == kMhpNoValue) continue;
        const double dMer = mer.GetMERError(t.strTarget);
        // A target whose new error cannot be computed cannot be judged.
        if (dMer == kMhpNoValue) continue;
        const double dNew = dMer - m_fErrorOffset;
        // With a tolerance of 1 dB, a target that went from +3 to -2 dB is a conflict: the product
        // is -6 and 2 exceeds 1. One that went to -0.5 dB changed sign but stays within the
        // tolerance, and one that went to +2 dB did not change sign.
        if (dNew * t.dError < 0 && std::fabs(dNew) > m_fTolerance) conflicts.push_back(static_cast<int>(i));
    }
    return conflicts;
}

// Has to run before the updates are applied, because it reads the values that the mirror pairs
// will lose. In each returned record the names are the mirror pair's and NewValue is its present
// CLF, so applying the record later restores it.
std::vector<UPDATE> CMHPProcess::MirrorValuesBefore() const {
    std::vector<UPDATE> mirrors;
    if (!m_pModel) return mirrors;
    for (int k = 0; k < m_Collected.GetUpdateCount(); ++k) {
        const UPDATE* u = m_Collected.GetUpdate(k);
        if (u->Type != UPDATE_DIRECT_CLF && u->Type != UPDATE_INTERNAL_CLF) continue;
        // The process method is looked up for the record's own band, not for m_nBand.
        const int nMethod = GetSystemContext().GetProcessMethod(u->Band);
        if (nMethod < 0 || nMethod > 2) continue;
        UPDATE m = *u;
        if (!CGfxUtil::MirrorNamePairNoCross(m.Name1, m.Name2)) continue;
        m.NewValue = m_pModel->GetDirectClf(m.Name1, m.Name2, m.Band);
        mirrors.push_back(m);
    }
    return mirrors;
}

void CMHPProcess::RestoreMirrors(const std::vector<UPDATE>& before) {
    // Undoing a record also gives its mirror pair the pair's old value; a mirror that had a value
    // of its own gets it back, and the undo log records it.
    CUpdateLog* pUndo = m_pModel && m_pModel->GetUpdateLogCount() > 0
                            ? m_pModel->GetUpdateLog(m_pModel->GetUpdateLogCount() - 1)
                            : nullptr;
    // Pairs that had no value, or already have the right one again, are skipped and leave no entry
    // in the undo log. The list is filled only when there is a model, so the pointer is valid
    // inside the loop.
    for (const UPDATE& m : before) {
        if (m.NewValue == kMhpNoValue || m_pModel->GetDirectClf(m.Name1, m.Name2, m.Band) == m.NewValue) continue;
        UPDATE u = m;
        if (m_pModel->ApplyUpdate(&u, 1) && pUndo) pUndo->AddUpdate(std::make_unique<UPDATE>(u));
    }
    // One Recompute after the loop covers all restored pairs.
    if (!before.empty()) m_pModel->Recompute();
}

CMHPProcess::EApplied CMHPProcess::ApplyOnce(BOOL& bRetry) {
    bRetry = FALSE;
    CAHPModelUpdater updater;
    updater.SetFreqIndex(m_nBand);
    updater.SetModelData(m_pModel);
    updater.SetResultList(m_ModelResults);
    const std::vector<UPDATE> mirrors = MirrorValuesBefore();
    m_LastApplied.clear();
    if (!updater.ApplyLog(&m_Collected, 1)) {
        ShowMessage(IDS_APPLY_FAILED);
        return kNotApplied;
    }
    // The records are copied by value, so the list does not depend on the updater, which ends with
    // this call.
    if (const CUpdateLog* pDone = updater.GetLastUpdate())
        for (int i = 0; i < pDone->GetUpdateCount(); ++i) m_LastApplied.push_back(*pDone->GetUpdate(i));
    if (updater.HasNegativeEnergy() && AskUndoNegative() == IDYES) {
        m_LastApplied.clear();
        updater.UndoLastUpdate(1);
        RestoreMirrors(mirrors);
        // Each record holds its own copy of the CLF values, so it is loaded again once the model
        // has gone back.
        for (CMHPTrClf& record : m_TrClfs) record.Load();
        return kUndone;
    }
    // Targets whose error now overshoots the other way.
    const std::vector<int> conflicts = FindConflicts();
    if (conflicts.empty() || AskRetryOvershoot() != IDOK) return kApplied;
    // Targets without a conflict keep their changes in the model. Dropping their records leaves
    // only the conflicting ones to be undone, halved and applied again. The indexes stay valid
    // because m_Targets itself is not changed.
    for (std::size_t i = 0; i < m_Targets.size(); ++i)
        if (std::find(conflicts.begin(), conflicts.end(), static_cast<int>(i)) == conflicts.end())
            RemoveTargetUpdates(m_Targets[i].strTarget);
    CAHPModelUpdater back;
    back.SetModelData(m_pModel);
    back.SetResultList(m_GroupInputs);
    // The undo comes before the halving, while the records still carry the values that were
    // applied.
    back.UndoUpdate(&m_Collected, 0, m_nBand);
    HalveUpdates();
    bRetry = TRUE;
    return kApplied;
}

CMHPProcess::EApplied CMHPProcess::ApplyUpdates() {
    if (IsAHPRunUnderWay()) {
        ShowMessage(IDS_AHP_RUNNING);
        return kNotApplied;
    }
    if (!m_pModel) return kNotApplied;
    // Each round asks the engineer before the next one.
    for (;;) {
        BOOL bRetry = FALSE;
        const EApplied result = ApplyOnce(bRetry);
        // A refusal or an undo returns before the collection is emptied, so the same modifications
        // can be edited or tried again.
        if (result != kApplied) return result;
        if (!bRetry) break;
    }
    m_Collected.RemoveAllUpdates();
    return kApplied;
}

// ---- transmission CLFs ----------------------------------------------------------------------------

void CMHPProcess::LoadTrClfs() {
    m_TrClfs.clear();
    CMElement* pProject = GetSystemContext().GetProject();
    if (!pProject) return;
    const CString strPrefix = MhpTrClfDataPrefix();
    CMElementList sets;
    pProject->CollectByID(kKindMultiExpClfData, sets, -1);
    for (int i = 0; i < sets.GetCount(); ++i) {
        auto* pData = dynamic_cast<CHSEAGeneralData*>(sets.GetAt(i));
        if (!pData || std::strncmp(pData->GetName(), strPrefix, static_cast<std::size_t>(strPrefix.GetLength())) != 0)
            continue;
        for (int c = 0; c < pData->GetChildCount(); ++c)
            if (auto* pFunction = dynamic_cast<CHSEAClfFunction*>(pData->GetChild(c))) {
                CMHPTrClf record;
                // The band is set first because SetClfFunction reads the values at once, at the
                // band the record holds.
                record.SetBand(m_nBand);
                record.SetClfFunction(pFunction);
                m_TrClfs.push_back(record);
            }
    }
    sets.RemoveAll();
}

void CMHPProcess::StoreTrClfs() {
    // Only a record that really changed is passed on to its mirror. If both records of a mirror
    // pair were edited, the earlier one in the list overwrites the later one's values before its
    // turn comes.
    for (std::size_t i = 0; i < m_TrClfs.size(); ++i)
        if (m_TrClfs[i].Store() && m_bMirror) MirrorTrClf(m_TrClfs[i]);
}

void CMHPProcess::MirrorTrClf(CMHPTrClf& record) {
    CString strFirst = record.GetName(0), strSecond = record.GetName(1);
    if (!CGfxUtil::MirrorNamePairNoCross(strFirst, strSecond)) return;
    CMHPTrClf* pMirror = FindTrClf(strFirst, strSecond);
    // A pair that mirrors onto itself finds its own record and needs no copy.
    if (!pMirror || pMirror == &record) return;
    // The mirror record may list its two subsystems in the other order, so each value is placed by
    // name. If strFirst is side 1 there, i0 is 1 and i1 is 0, and the value of direction 0 goes
    // into direction 1.
    const int i0 = pMirror->MhpGetSubsystemIndex(strFirst), i1 = pMirror->MhpGetSubsystemIndex(strSecond);
    pMirror->SetValue(i0, record.GetValue(0));
    pMirror->SetValue(i1, record.GetValue(1));
    pMirror->Store();
}

// The pointer leads into m_TrClfs and is valid only until LoadTrClfs rebuilds that list.
CMHPTrClf* CMHPProcess::FindTrClf(LPCTSTR lpszFirst, LPCTSTR lpszSecond) {
    const CString a(lpszFirst ? lpszFirst : ""), b(lpszSecond ? lpszSecond : "");
    for (CMHPTrClf& record : m_TrClfs) {
        const CString s0 = record.GetName(0), s1 = record.GetName(1);
        if ((s0 == a && s1 == b) || (s0 == b && s1 == a)) return &record;
    }
    return nullptr;
}

// ---- questions ------------------------------------------------------------------------------------

int CMHPProcess::AskUndoNegative() { return AfxMessageBox(IDS_UNDO_NEGATIVE, MB_YESNO | MB_ICONQUESTION); }

int CMHPProcess::AskRetryOvershoot() { return AfxMessageBox(IDS_RETRY_OVERSHOOT, MB_OKCANCEL | MB_ICONWARNING); }

void CMHPProcess::ShowMessage(UINT nID) { AfxMessageBox(nID); }
