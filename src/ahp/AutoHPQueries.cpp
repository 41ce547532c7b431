// The queries that the steps of the automatic hybrid process share (result data by source,
// source and group subsystems, targets and CLF modifiers, CLF limits, measured energy ratios
// and CLFs) and the per-band services of the band loop (result update, target-error tables,
// the model check). None of them changes the model.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "ahp/AHPLogs.h"
#include "ahp/AHPProcessState.h"
#include "ahp/AutoHP.h"
#include "ahp/AutoHPStep.h"
#include "core/GfxUtil.h"
#include "core/MElement.h"
#include "core/OctaveManager.h"
#include "core/SystemContext.h"
#include "expsea/HSEADaqData.h"
#include "platform/base/Path.h"
#include "platform/base/PathCheck.h"
#include "platform/ui/MessageQueue.h"
#include "solver/HSEAResultData.h"
#include "solver/SEAModelData.h"
#include "update/SafeUpdate.h"

namespace {

// The lowest finite float, held as a double. GetExpER and GetExpClf return it when there is no
// experimental data, and GetMaxExpER starts its maximum from it so that any larger ratio replaces
// it. It is negative, so a caller's test for a positive value rejects it.
constexpr double kAutoHPQueryNoValue = -3.4028234663852886e38;

// The source subsystem of a result: the first of its input subsystems (with its wave sign).
CString AutoHPQuerySource(CHSEAResultData* pResult) {
    if (!pResult) return CString();
    CHSEASubsystemTable inputs;
    pResult->GetInputSubsystems(&inputs, FALSE);
    // A result without inputs gives an empty name, as a null result does, so callers can pass the
    // answer straight to a comparison or a type test without checking for null.
    return inputs.GetCount() > 0 ? inputs.GetName(0) : CString();
}

int AutoHPQueryType(LPCTSTR lpszName) {
    CString strName(lpszName ? lpszName : "");
    return GetSystemContext().GetSubsystemType(strName, FALSE);
}

// Appends without clearing the table: GetGroupSubsystems and GetMissingSourceResults call it twice
// on one table to join the structure and acoustic groups. The loop condition also tests the group
// pointer, so an empty slot in the vector is skipped.
void AutoHPQueryAppendGroups(const std::vector<std::unique_ptr<CHSEASubsystemTable>>& groups,
                             CHSEASubsystemTable& table) {
    for (const auto& pGroup : groups)
        for (int i = 0; pGroup && i < pGroup->GetCount(); ++i) table.Add(pGroup->GetName(i));
}

}  // namespace

// ---- result data --------------------------------------------------------------------------------

int CAutoHP::GetModelResultData(std::vector<CHSEAResultData*>& results) {
    results.clear();
    if (!m_pProject || !m_pModel) return 0;
    for (int i = 0; i < m_pProject->GetChildCount(); ++i) {
        auto* pResult = dynamic_cast<CHSEAResultData*>(m_pProject->GetChild(i));
        // Results belong to the run by model pointer, not by name, so results of another model in
        // the same project are left out. The vector holds plain pointers to children of the
        // project and owns none of them; their order is that of the children.
        if (pResult && pResult->GetSEAModelData(FALSE) == m_pModel) results.push_back(pResult);
    }
    return static_cast<int>(results.size());
}

int CAutoHP::GetModelStResultData(std::vector<CHSEAResultData*>& results) {
    return GetModelResultDataOf(results, &CAutoHP::IsStructure);
}

int CAutoHP::GetModelAcResultData(std::vector<CHSEAResultData*>& results) {
    GetModelResultDataOf(results, &CAutoHP::IsAcoustic);
    return 1;
}

// The kind test is passed as a member pointer so that both kinds share one filter. A separate
// vector takes the full list because results is rebuilt from it.
int CAutoHP::GetModelResultDataOf(std::vector<CHSEAResultData*>& results, BOOL (CAutoHP::*pKind)(LPCTSTR) const) {
    std::vector<CHSEAResultData*> all;
    GetModelResultData(all);
    results.clear();
    for (CHSEAResultData* p : all)
        if ((this->*pKind)(AutoHPQuerySource(p))) results.push_back(p);
    return static_cast<int>(results.size());
}

// Filters the working list m_arrResultData, whereas GetModelStResultData filters what the project
// holds for the model. The return value is a found flag, 1 or 0, not a count.
int CAutoHP::SelectStResultData(std::vector<CHSEAResultData*>& results) {
    results.clear();
    for (CHSEAResultData* p : m_arrResultData)
        if (IsStructure(AutoHPQuerySource(p))) results.push_back(p);
    return !results.empty();
}

int CAutoHP::SelectAcResultData(std::vector<CHSEAResultData*>& results) {
    results.clear();
    for (CHSEAResultData* p : m_arrResultData)
        if (IsAcoustic(AutoHPQuerySource(p))) results.push_back(p);
    return !results.empty();
}

int CAutoHP::GetStSourceResultData(std::vector<CHSEAResultData*>& results) {
    CHSEASubsystemTable members;
    GetStGroupSubsystems(members);
    // Results are appended to whatever the vector already holds, which lets GetAllSourceResultData
    // fill one vector with two calls. A caller that wants only these results must pass an empty
    // vector.
    return AppendResultData(members, results);
}

int CAutoHP::GetAcSourceResultData(std::vector<CHSEAResultData*>& results) {
    CHSEASubsystemTable members;
    GetAcGroupSubsystems(members);
    return AppendResultData(members, results);
}

int CAutoHP::AppendResultData(const CHSEASubsystemTable& sources, std::vector<CHSEAResultData*>& results) {
    // A source without result data is skipped silently here; GetMissingSourceResults is the method
    // that names such sources. FindResultData scans the project again for each name, so the cost
    // grows with sources times children.
    for (int i = 0; i < sources.GetCount(); ++i)
        if (CHSEAResultData* p = FindResultData(sources.GetName(i))) results.push_back(p);
    return !results.empty();
}

int CAutoHP::GetAllSourceResultData(std::vector<CHSEAResultData*>& results) {
    GetStSourceResultData(results);
    GetAcSourceResultData(results);
    // True as soon as the vector holds anything, including entries the caller left in it before
    // the call.
    return !results.empty();
}

CHSEAResultData* CAutoHP::FindResultData(LPCTSTR lpszSource) {
    if (!lpszSource) return nullptr;
    std::vector<CHSEAResultData*> all;
    GetModelResultData(all);
    // The first match in project order wins, so with two results for one source the later one is
    // never returned. Names are compared as plain text, without adding a wave sign as
    // IsTargetSubsystem does.
    for (CHSEAResultData* p : all)
        if (AutoHPQuerySource(p) == lpszSource) return p;
    return nullptr;
}

CString CAutoHP::GetMissingSourceResults() {
    CString strMissing;
    CHSEASubsystemTable sources;
    AutoHPQueryAppendGroups(ST_SRC_GROUP, sources);
    AutoHPQueryAppendGroups(AC_SRC_GROUP, sources);
    // Each missing name is followed by a line break, the last one too. An empty answer therefore
    // means that each grouped source has a result.
    for (int i = 0; i < sources.GetCount(); ++i)
        if (!FindResultData(sources.GetName(i))) strMissing += sources.GetName(i) + "\n";
    return strMissing;
}

// The index refers to m_arrResultData and holds only until that list changes; -1 stands for a null
// name or no match.
int CAutoHP::FindSourceIndex(LPCTSTR lpszSource) const {
    if (!lpszSource) return -1;
    for (std::size_t i = 0; i < m_arrResultData.size(); ++i)
        if (AutoHPQuerySource(m_arrResultData[i]) == lpszSource) return static_cast<int>(i);
    return -1;
}

// ---- subsystem tables ---------------------------------------------------------------------------

int CAutoHP::GetSourceSubsystems(CHSEASubsystemTable& table) const {
    // Reads the working list, which the steps may change during a run; GetModelSourceSubsystems
    // reads the results from the project instead.
    table.RemoveAll();
    for (CHSEAResultData* p : m_arrResultData) table.Add(AutoHPQuerySource(p));
    return table.GetCount() > 0;
}

int CAutoHP::GetStSourceSubsystems(CHSEASubsystemTable& table) const {
    table.RemoveAll();
    for (CHSEAResultData* p : m_arrResultData)
        if (const CString s = AutoHPQuerySource(p); IsStructure(s)) table.Add(s);
    return table.GetCount() > 0;
}

int CAutoHP::GetAcSourceSubsystems(CHSEASubsystemTable& table) const {
    table.RemoveAll();
    for (CHSEAResultData* p : m_arrResultData)
        if (const CString s = AutoHPQuerySource(p); IsAcoustic(s)) table.Add(s);
    return table.GetCount() > 0;
}

int CAutoHP::GetModelSourceSubsystems(CHSEASubsystemTable& table) {
    std::vector<CHSEAResultData*> all;
    GetModelResultData(all);
    table.RemoveAll();
    for (CHSEAResultData* p : all) table.Add(AutoHPQuerySource(p));
    return table.GetCount() > 0;
}

int CAutoHP::GetModelStSourceSubsystems(CHSEASubsystemTable& table) {
    return GetModelSourceSubsystemsOf(table, &CAutoHP::IsStructure);
}

int CAutoHP::GetModelAcSourceSubsystems(CHSEASubsystemTable& table) {
    return GetModelSourceSubsystemsOf(table, &CAutoHP::IsAcoustic);
}

void CAutoHP::GetModelSources(CMElement* pProject, const CSEAModelData* pModel, CHSEASubsystemTable* pStructure,
                              CHSEASubsystemTable* pAcoustic) {
    // Both tables are optional and are cleared before the project and model are tested, so a null
    // project or model leaves them empty rather than stale.
    if (pStructure) pStructure->RemoveAll();
    if (pAcoustic) pAcoustic->RemoveAll();
    for (int i = 0; pProject && pModel && i < pProject->GetChildCount(); ++i) {
        auto* pResult = dynamic_cast<CHSEAResultData*>(pProject->GetChild(i));
        if (!pResult || pResult->GetSEAModelData(FALSE) != pModel) continue;
        const CString s = AutoHPQuerySource(pResult);
        const int nType = AutoHPQueryType(s);
        // The same split as IsStructure and IsAcoustic: types 0 to 4 are structure, 5 and above
        // acoustic, and a negative type goes into neither table. The limits are written out here a
        // second time, so a change to one place must be made in the other.
        if (nType >= 0 && nType <= 4 && pStructure) pStructure->Add(s);
        if (nType >= 5 && pAcoustic) pAcoustic->Add(s);
    }
}

int CAutoHP::GetModelSourceSubsystemsOf(CHSEASubsystemTable& table, BOOL (CAutoHP::*pKind)(LPCTSTR) const) {
    CHSEASubsystemTable all;
    // The unfiltered list needs its own table, because GetModelSourceSubsystems clears the one it
    // is given and the filter then rebuilds the caller's.
    GetModelSourceSubsystems(all);
    table.RemoveAll();
    for (int i = 0; i < all.GetCount(); ++i)
        if ((this->*pKind)(all.GetName(i))) table.Add(all.GetName(i));
    return table.GetCount() > 0;
}

int CAutoHP::GetGroupSubsystems(CHSEASubsystemTable& table) const {
    table.RemoveAll();
    AutoHPQueryAppendGroups(ST_SRC_GROUP, table);
    AutoHPQueryAppendGroups(AC_SRC_GROUP, table);
    return table.GetCount() > 0;
}

int CAutoHP::GetStGroupSubsystems(CHSEASubsystemTable& table) const {
    table.RemoveAll();
    AutoHPQueryAppendGroups(ST_SRC_GROUP, table);
    return table.GetCount() > 0;
}

int CAutoHP::GetAcGroupSubsystems(CHSEASubsystemTable& table) const {
    table.RemoveAll();
    AutoHPQueryAppendGroups(AC_SRC_GROUP, table);
    return table.GetCount() > 0;
}

// Narrower than IsStructure: type 0 counts as structure there but is not listed here.
int CAutoHP::GetShellSubsystems(CHSEASubsystemTable& table) const { return GetSubsystemsOfTypes(table, 1, 4); }

// Only type 6 is listed, so a subsystem of type 5 is acoustic to IsAcoustic and yet absent from
// this table.
int CAutoHP::GetCavitySubsystems(CHSEASubsystemTable& table) const { return GetSubsystemsOfTypes(table, 6, 6); }

int CAutoHP::GetSubsystemsOfTypes(CHSEASubsystemTable& table, int nFirst, int nLast) const {
    table.RemoveAll();
    CHSEASubsystemTable* pProject = GetSystemContext().GetProjectSubsystems();
    for (int i = 0; pProject && i < pProject->GetCount(); ++i) {
        const int nType = AutoHPQueryType(pProject->GetName(i));
        // Both ends are included: with 1 and 4, types 1, 2, 3 and 4 pass while 0 and 5 do not.
        if (nType >= nFirst && nType <= nLast) table.Add(pProject->GetName(i));
    }
    return table.GetCount() > 0;
}

BOOL CAutoHP::IsStructure(LPCTSTR lpszName) const {
    const int nType = AutoHPQueryType(lpszName);
    // The lower bound matters: a negative type must not pass as structure, and it fails the test
    // in IsAcoustic too, so a name can be neither.
    return nType >= 0 && nType <= 4;
}

BOOL CAutoHP::IsAcoustic(LPCTSTR lpszName) const { return AutoHPQueryType(lpszName) >= 5; }

// ---- targets and CLF modifiers ------------------------------------------------------------------

int CAutoHP::GetTargetSubsystems(CHSEASubsystemTable& table) {
    table.RemoveAll();
    if (SLAVE_MODE) GetCavitySubsystems(table);
    // In slave mode the cavities may already contain the target; the search keeps it from being
    // added twice. Outside slave mode the table was just emptied, so the target is its only entry.
    if (table.Find(m_strTarget) < 0) table.Add(m_strTarget);
    return table.GetCount();
}

BOOL CAutoHP::IsTargetLike(LPCTSTR lpszName) const {
    if (IsTargetSubsystem(lpszName)) return TRUE;
    if (!SLAVE_MODE) return FALSE;
    // The lookup relies on m_ssMgr having been built, which BindWorkingObjects does from
    // InitProcess. A name it does not resolve is not target-like.
    LPCTSTR lpszCanonical = m_ssMgr.Lookup(lpszName);
    return lpszCanonical && CGfxUtil::GetWaveType(CString(lpszCanonical), TRUE) == 3;
}

BOOL CAutoHP::IsModClf(LPCTSTR lpszSource, LPCTSTR lpszTarget) const {
    // The target answers first and needs no model. While m_bTrInit is nonzero IsTargetSubsystem
    // returns 0 for any name, so then the model alone decides.
    if (IsTargetSubsystem(lpszTarget)) return TRUE;
    return m_pModel && m_pModel->IsModifySubsystem(lpszSource, lpszTarget);
}

BOOL CAutoHP::IsModClfOfType(LPCTSTR lpszFirst, LPCTSTR lpszSecond, int nCode) const {
    // The code is narrowed to a byte, so only 0 to 255 arrive unchanged. This file passes 1 before
    // reading CLF limits and 17 before reading measured values.
    return m_pModel && m_pModel->IsModifyClf(lpszFirst, lpszSecond, static_cast<BYTE>(nCode));
}

int CAutoHP::GetConnectedToTarget(CHSEASubsystemTable& table, BOOL bSort, CHSEAResultData* pResult, int nBand) {
    table.RemoveAll();
    if (!m_pModel) return 0;
    CHSEASubsystemTable linked;
    m_pModel->GetConnectedSubsystems(m_strTarget, &linked, nBand, kLinkedByClf);
    std::vector<CString> names;
    // In slave mode only links that the model lets the run modify are kept, tested from the target
    // to the neighbour.
    for (int i = 0; i < linked.GetCount(); ++i)
        if (!SLAVE_MODE || IsModClfOfType(m_strTarget, linked.GetName(i), 1)) names.push_back(linked.GetName(i));
    if (bSort && names.size() > 1) {
        CAHPMER mer;
        mer.SetFreqIndex(nBand);
        mer.SetResultData(pResult);
        std::vector<double> values;
        // Each value is computed once, in step with names; the exchange below must swap both
        // vectors or a value would end up beside the wrong subsystem. Values 0.2, 0.5, 0.3 become
        // 0.5, 0.2, 0.3 after the first pass and 0.5, 0.3, 0.2 after the second. A NaN would break
        // the strict ordering that std::sort demands; this loop ends whatever the values are.
        for (const CString& s : names) values.push_back(mer.GetCalcMER(s));
        // Pairwise exchange, largest first; a pair that cannot be compared is exchanged too.
        for (std::size_t i = 0; i < names.size(); ++i)
            for (std::size_t j = i + 1; j < names.size(); ++j)
                if (!(values[j] <= values[i])) {
                    std::swap(values[i], values[j]);
                    std::swap(names[i], names[j]);
                }
    }
    for (const CString& s : names) table.Add(s);
    return table.GetCount();
}

// ---- limits and measurement ---------------------------------------------------------------------

double CAutoHP::GetMaxClf(LPCTSTR lpszFirst, LPCTSTR lpszSecond, int nBand) {
    // In slave mode a pair the run may not modify has a limit of 0, decided before the model is
    // asked.
    if (SLAVE_MODE && !IsModClfOfType(lpszFirst, lpszSecond, 1)) return 0.0;
    if (!m_pModel) return 0.0;
    // A negative band means the current one, m_nFreqIndex, which PreFreqProcess sets for each pass
    // of the band loop.
    return m_pModel->GetMaxClf(lpszFirst, lpszSecond, nBand < 0 ? m_nFreqIndex : nBand, TRUE);
}

double CAutoHP::GetSafeMaxClf(LPCTSTR lpszFirst, LPCTSTR lpszSecond, int nBand) {
    if (SLAVE_MODE && !IsModClfOfType(lpszFirst, lpszSecond, 1)) return 0.0;
    if (!m_pModel) return 0.0;
    // A guard of its own, with messages off and no result data, so the query leaves m_updater and
    // its settings untouched.
    CSafeUpdate safe;
    safe.SetShowMessages(0);
    safe.SetFreqIndex(nBand < 0 ? m_nFreqIndex : nBand);
    safe.SetModelData(m_pModel);
    safe.SetResultData(nullptr);
    const double dMax = safe.GetMaxClf(lpszFirst, lpszSecond);
    // No cap is 0, whatever the guard answers for a pair without a maximum.
    return dMax > 0.0 ? dMax : 0.0;
}

double CAutoHP::GetExpER(LPCTSTR lpszFirst, LPCTSTR lpszSecond, int nBand) {
    if (m_pProject) {
        // Kind 0 admits any pair, 1 only two acoustic and 2 only two structure subsystems; another
        // value admits none. InitProcess resets the kind to 0. A refused pair gives 0.0 before the
        // data are looked at, so the no-value answer appears only for admitted pairs.
        switch (m_nExpERPairKind) {
            case 0: break;
            case 1:
                if (!IsAcoustic(lpszFirst) || !IsAcoustic(lpszSecond)) return 0.0;
                break;
            case 2:
                if (!IsStructure(lpszFirst) || !IsStructure(lpszSecond)) return 0.0;
                break;
            default: return 0.0;
        }
    }
    if (SLAVE_MODE && !IsModClfOfType(lpszFirst, lpszSecond, 17)) return 0.0;
    if (!m_pDaqData) return kAutoHPQueryNoValue;
    const int nAt = nBand < 0 ? m_nFreqIndex : nBand;
    const double dEr = m_pDaqData->GetEnergyRatioAt(lpszFirst, lpszSecond, nAt, FALSE, FALSE);
    // Only a positive ratio counts as measured. Zero, a negative value or NaN leads to a second
    // try with the mirrored names, and that answer is returned as it comes, so the caller still
    // has to test it.
    if (dEr > 0.0) return dEr;
    CString a(lpszFirst ? lpszFirst : ""), b(lpszSecond ? lpszSecond : "");
    CGfxUtil::MirrorNamePairNoCross(a, b);
    return m_pDaqData->GetEnergyRatioAt(a, b, nAt, FALSE, FALSE);
}

double CAutoHP::GetExpClf(LPCTSTR lpszFirst, LPCTSTR lpszSecond, int nBand) {
    if (SLAVE_MODE && !IsModClfOfType(lpszFirst, lpszSecond, 17)) return 0.0;
    if (!m_pDaqData || !m_pModel) return kAutoHPQueryNoValue;
    CString a(lpszFirst ? lpszFirst : ""), b(lpszSecond ? lpszSecond : "");
    // The returned types are dropped; what is used afterwards is a and b as they stand after these
    // calls, in the energy ratio lookup and the loss factor alike.
    GetSystemContext().GetSubsystemType(a, TRUE);
    GetSystemContext().GetSubsystemType(b, TRUE);
    double dEr = m_pDaqData->GetEnergyRatioAt(a, b, nBand, TRUE, FALSE);
    if (!(dEr > 0.0)) {
        // Mirroring works on copies, because b is still needed under its own name for the loss
        // factor below.
        CString ma(a), mb(b);
        CGfxUtil::MirrorNamePairNoCross(ma, mb);
        dEr = m_pDaqData->GetEnergyRatioAt(ma, mb, nBand, TRUE, FALSE);
    }
    // The ratio times the total loss factor of the second subsystem: a ratio of 0.02 and a loss
    // factor of 0.05 give 0.001. A ratio that is still not positive after the mirrored try is
    // multiplied as well, so the result can be zero or negative. The band goes on as given, with
    // no fallback to m_nFreqIndex.
    return dEr * m_pModel->GetTotalDlf(b, nBand);
}

double CAutoHP::GetMaxExpER(LPCTSTR lpszFirst, LPCTSTR lpszSecond) {
    if (SLAVE_MODE && !IsModClfOfType(lpszFirst, lpszSecond, 17)) return 0.0;
    if (!m_pDaqData) return 0.0;
    const int nBands = m_pDaqData->GetBandCount();
    if (nBands <= 0) return 0.0;
    std::vector<double> values(static_cast<std::size_t>(nBands), 0.0);
    m_pDaqData->GetEnergyRatio(lpszFirst, lpszSecond, values.data(), nBands, FALSE, 0);
    double dMax = kAutoHPQueryNoValue;
    // The running maximum is the first argument, so a NaN band compares false and is passed over
    // instead of spoiling the maximum.
    for (double d : values) dMax = std::max(dMax, d);
    if (!(dMax > 0.0)) return 0.0;
    const CString strFactor = GetSystemContext().ReadOptionString(IDS_AHP_MAX_ER_FACTOR);
    char* pEnd = nullptr;
    const double dFactor = std::strtod(strFactor.GetString(), &pEnd);
    // The option counts as a number if strtod converts at least its beginning to a finite value;
    // otherwise 0.01 applies. With a maximum of 40, the option "0.05" gives 2.0 and an empty one
    // 0.4.
    const bool bNumber = !strFactor.IsEmpty() && pEnd != strFactor.GetString() && std::isfinite(dFactor);
    return dMax * (bNumber ? dFactor : 0.01);
}

// Without a model the answer is 2, the same as for a SACS model, so a caller to whom the
// difference matters must test m_pModel first, as Main does for its log line.
int CAutoHP::GetModelType() const { return m_pModel ? m_pModel->GetUpdateModelType() : 2; }

// ---- per-band services --------------------------------------------------------------------------

void CAutoHP::RecalcResultData(const std::vector<CHSEAResultData*>& results, int nBand) {
    const int nAt = nBand < 0 ? m_nFreqIndex : nBand;
    for (CHSEAResultData* p : results) {
        if (!p) continue;
        // The band is marked before Update so that it is due for recalculation. The multi-input
        // power setting is switched on just for this call and off again, since UpdateAllResultData
        // updates the same kind of objects without setting it.
        p->SetUpdateDataFlag(nAt, 1);
        p->SetMultiInputPowerCalc(TRUE);
        p->Update(nullptr, 0, nullptr);
        p->SetMultiInputPowerCalc(FALSE);
    }
}

void CAutoHP::UpdateAllResultData(int nBand) {
    CString strBand;
    if (nBand < 0) {
        strBand.LoadString(IDS_AHP_ALL_BANDS);
    } else {
        COctaveManager* pBands = m_pModel ? m_pModel->GetOctaveManager() : nullptr;
        strBand.Format(IDS_AHP_BAND, pBands ? pBands->GetFrequency(nBand) : 0.0);
    }
    ShowMessageID(IDS_AHP_UPDATING_RESULTS, strBand.GetString());
    std::vector<CHSEAResultData*> results;
    GetModelResultData(results);
    for (CHSEAResultData* p : results) {
        // A negative band marks the bands of FREQ, not the whole octave range, and a single Update
        // per result then follows. P3_RemoveCLFDips uses this form; PostFreqProcess passes the
        // band just finished.
        if (nBand < 0)
            for (UINT k : FREQ) p->SetUpdateDataFlag(static_cast<int>(k), 1);
        else
            p->SetUpdateDataFlag(nBand, 1);
        p->Update(nullptr, 0, nullptr);
    }
    // The views learn of the new results on the user-interface thread, while the worker waits:
    // the only time they read the run's model and results.
    if (!results.empty())
        AfxCallOnUiThread([] {
            CAHPAnnouncementScope announcing;
            GetSystemContext().UpdateViews(0, nullptr);
        });
}

void CAutoHP::SaveTargetErr() {
    std::vector<CHSEAResultData*> results;
    GetAllSourceResultData(results);
    for (CHSEAResultData* p : results) {
        CAHPMER mer;
        mer.SetFreqIndex(m_nFreqIndex);
        mer.SetResultData(p);
        CSSTbl1D table;
        for (int i = 0; i < m_tblWorkSS.GetCount(); ++i) {
            table.Add(m_tblWorkSS.GetName(i));
            // The value is written by row number, so the name must be added first and both lists
            // must grow in step.
            table.SetValueAt(i, mer.GetMERError(m_tblWorkSS.GetName(i)));
        }
        CAHPErrTbl errors(AutoHPQuerySource(p), m_nFreqIndex);
        CString strFailure;
        // The first table that cannot be saved ends the method, and the remaining sources get no
        // table for this band.
        if (errors.SaveFrom(table, &strFailure)) continue;
        // A table that is not kept fails the run, saying why: the log folder has gone, or the
        // file and the cause.
        CString strReason;
        const CString strFolder = GetAHPLogFolder();
        if (const EFolderWrite nFolder = CheckWritableFolder(strFolder); nFolder == kNotAFolder || nFolder == kFolderMissing) {
            CString strBand;
            strBand.Format(IDS_AHP_BAND, GetBandCentre(m_nFreqIndex));
            strReason.Format(IDS_AHP_TABLES_NO_FOLDER, strBand.GetString(), strFolder.GetString());
        } else {
            strReason.Format(IDS_AHP_FILE_NOT_WRITTEN, strFailure.GetString());
        }
        // Fail does not throw: it keeps the first reason and requests the abort, so the return
        // below is what stops the loop.
        Fail(strReason);
        return;
    }
}

void CAutoHP::CheckModel() {
    CTimeLogScope time(FindNamedLog(kAHPTimeLogName), "CAutoHP::CheckModel");
    // Main comes here once, after the band loop and the dip removal, and skips it after a failure,
    // a stop or when the run began with SaveSSErr.flg in the log folder.
    GetSystemContext().CheckModelAfterRun(m_pModel, m_strTarget);
}

void CAutoHP::TargetValueListCopy(std::map<CString, double>& target, const std::map<CString, double>& source) {
    // Replaces the whole map, so keys absent from the source disappear. Main uses it to back up
    // the target values and RestoreStructureGroups to bring them back.
    target = source;
}

void CAutoHP::ResetAllTargetValue(std::map<CString, double>& map, double dValue) {
    // Keys stay and only values change. RunStageBranch sets them to 1.0 for the acoustic stage
    // from AC_FREQ upwards and restores the saved map afterwards.
    for (auto& entry : map) entry.second = dValue;
}

// ---- free functions -----------------------------------------------------------------------------

BOOL CheckLogFolderFile(LPCTSTR lpszFileName) {
    if (!lpszFileName) return FALSE;
    const CString strFolder = GetAHPLogFolder();
    if (strFolder.IsEmpty()) return FALSE;
    std::error_code ec;
    // Only existence counts; the content is never read. The overload with an error code makes a
    // failed query answer false instead of throwing.
    return std::filesystem::exists(std::filesystem::path(PathJoin(strFolder, lpszFileName).GetString()), ec);
}

int IsEqualToDigits(double a, double b, int n) {
    int nDigits = n;
    // Signs are dropped on both sides, so 1.5 and -1.5 compare equal.
    const double dA = std::fabs(a);
    // Below 1 the digits count from the first significant one; 0 has none, so it compares at n.
    if (dA < 1.0 && dA > 0.0) nDigits += static_cast<int>(std::ceil(std::fabs(std::log10(dA))));
    const double dScale = std::pow(10.0, nDigits);
    // Digits are cut off, not rounded, and the scale comes from a alone, so swapping the arguments
    // can change the answer. For a = 0.01234 and n = 2 the logarithm adds 2 digits and the scale
    // is 10000: a gives 123, b = 0.01239 also gives 123 and is equal, while 0.01241 gives 124 and
    // is not. Close values on either side of a step differ: 1.999 and 2.001 give 199 and 200 at n
    // = 2.
    return std::floor(dA * dScale) == std::floor(std::fabs(b) * dScale) ? 1 : 0;
}
