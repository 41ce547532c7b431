// The project document's operations on the experimental data: making the data and its sets,
// recalculating it, making measurement runs for SEA experiments and their property sheets, the
// experiment sets of the networks, the loading-point table and the channel table.
#include <algorithm>

#include "app/HSEAProject.h"
#include "app/MainProgress.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "core/OctaveManager.h"
#include "core/SubsystemTable.h"
#include "daq/Sensor.h"
#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExp.h"
#include "expsea/HSEAExpSet.h"
#include "measure/DAQExperiment.h"
#include "measure/DAQOptions.h"
#include "platform/ui/UiHost.h"
#include "platform/ui/View.h"
#include "views/data/HSEANetwork.h"

namespace OrvaneDocExpData_cpp {

constexpr UINT IDS_WINDOW_OPEN = 1022;
constexpr UINT IDS_RECALC_FAILED = 7281;
constexpr UINT IDS_LP_TABLE = 7435;
constexpr UINT IDS_KINDS_DIFFER = 7669;
constexpr UINT IDS_NO_COMMON_SUBSYSTEM = 7670;

// Whether a run of the SEA experiment has its measurement window open.
BOOL HasOpenWindow(CHSEAExp* pExp) {
    for (int i = 0; i < pExp->GetChildCount(); i++)
        if (auto* pRun = dynamic_cast<CDAQExperiment*>(pExp->GetChild(i)); pRun && pRun->GetExpWindow()) return TRUE;
    return FALSE;
}

// Every SEA experiment below the element, at any depth.
void CollectExperiments(CMElement* pElement, std::vector<CHSEAExp*>& list) {
    for (int i = 0; i < pElement->GetChildCount(); i++) {
        CMElement* pChild = pElement->GetChild(i);
        if (auto* pExp = dynamic_cast<CHSEAExp*>(pChild)) list.push_back(pExp);
        CollectExperiments(pChild, list);
    }
}

// The runs the loading-point table counts: of the SEA experiments of kinds 1 then 0, the runs
// that hold data and have calculation options.
struct CTableRun {
    CHSEAExp* pExp;
    CDAQExperiment* pRun;
};

std::vector<CTableRun> CollectTableRuns(CHSEADaqData* pExpData) {
    std::vector<CTableRun> runs;
    for (int nKind : {1, 0}) {
        std::vector<CHSEAExp*> list;
        pExpData->GetExperiments(list, nKind, FALSE);
        for (CHSEAExp* pExp : list) {
            std::vector<CDAQExperiment*> daq;
            pExp->GetDAQExperiments(daq, FALSE);
            for (CDAQExperiment* pRun : daq)
                if (pRun->GetOptions()) runs.push_back({pExp, pRun});
        }
    }
    return runs;
}

// The switch of the options for (source, source point, response, response point); cells beyond
// the stored switches count as not measured.
BOOL IsMeasured(const CCalcLPOption& lp, int s, int p, int r, int q) {
    if (s < 0 || r < 0 || p < 0 || q < 0) return FALSE;
    if (s >= lp.GetSubsystemCount() || r >= lp.GetSubsystemCount()) return FALSE;
    if (p >= lp.GetLocalPointCount() || q >= lp.GetLocalPointCount()) return FALSE;
    return lp.GetCalcLP(s, p, r, q) != 0;
}

// The member count of a slot's sensor group (0 without a group).
int GroupSize(const CDAQExperiment* pRun, int nSlot) {
    const CSensorGroup* pGroup = pRun->GetSensorGroup(nSlot);
    return pGroup ? pGroup->GetMemberCount() : 0;
}

}  // namespace OrvaneDocExpData_cpp

COrvaneDoc::CExpDataHooks& COrvaneDoc::GetExpDataHooks() {
    static CExpDataHooks hooks;
    return hooks;
}

// ---- the experimental data and its sets -------------------------------------------------------------

CHSEADaqData* COrvaneDoc::GetOrCreateDAQData() {
    if (!m_pProject) return nullptr;
    if (CHSEADaqData* pExpData = m_pProject->GetDAQData(FALSE)) return pExpData;
    auto* pExpData = new CHSEADaqData(m_pProject, m_pProject->GetOctaveManager());
    m_pProject->AddChild(pExpData);
    pExpData->SetConnectionInfo(&m_pProject->GetSubsystemTable());
    UpdateAllViews(nullptr, kHintChanged, pExpData);
    return pExpData;
}

CHSEAExpSet* COrvaneDoc::AddNumberedExpSet() {
    CHSEADaqData* pExpData = GetOrCreateDAQData();
    CHSEAExpSet* pSet = pExpData ? pExpData->AddExpSet() : nullptr;
    if (pSet) UpdateAllViews(nullptr, kHintChanged, pSet);
    return pSet;
}

CIEExpSet* COrvaneDoc::AddIEExpSet() {
    CHSEADaqData* pExpData = GetOrCreateDAQData();
    if (!pExpData) return nullptr;
    auto* pSet = new CIEExpSet(pExpData);
    pExpData->AddChild(pSet);
    UpdateAllViews(nullptr, kHintChanged, pSet);
    return pSet;
}

BOOL COrvaneDoc::RecalcExpData(BOOL bReport) {
    CWaitCursor wait;
    CHSEADaqData* pExpData = m_pProject ? m_pProject->GetDAQData(TRUE) : nullptr;
    if (!pExpData) return FALSE;
    std::vector<CMElement*> derived;
    pExpData->GetDerivedElements(derived);
    // The recalculation adds the matrix, modulus and modal densities anew: the earlier ones
    // leave the views, then the data, so no read finds a stale one first.
    for (CMElement* pElement : derived) UpdateAllViews(nullptr, kHintRemoved, pElement);
    for (CMElement* pElement : derived)
        if (CMElement* pParent = pElement->GetParent()) pParent->RemoveChild(pElement, TRUE);
    if (pExpData->RecalcExpData()) {
        UpdateAllViews(nullptr, kHintChanged, pExpData);
        return TRUE;
    }
    if (bReport) AfxMessageBox(OrvaneDocExpData_cpp::IDS_RECALC_FAILED, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
}

int COrvaneDoc::CheckExpData() {
    CHSEADaqData* pExpData = m_pProject ? m_pProject->GetDAQData(TRUE) : nullptr;
    return pExpData ? pExpData->ListMissingDataFiles(pExpData) : -1;
}

// ---- measurement runs ---------------------------------------------------------------------------------

CDAQExperiment* COrvaneDoc::CreateDAQExperiment(CHSEAExp* pExp, CWnd* pParent) {
    using namespace OrvaneDocExpData_cpp;
    if (!m_pProject || !pExp) return nullptr;
    m_pProject->GetDAQData(TRUE);
    if (HasOpenWindow(pExp)) {
        AfxMessageBox(IDS_WINDOW_OPEN, MB_OK | MB_ICONEXCLAMATION);
        return nullptr;
    }
    // A run made for the sheet enters the command log when the sheet keeps it.
    const int nLast = pExp->GetLastDAQNumber();
    const BOOL bSheet = pExp->GetExpType() != 2;
    CDAQExperiment* pRun = pExp->CreateDAQExperiment("", !bSheet);
    if (!pRun) return nullptr;
    UpdateAllViews(nullptr, kHintChanged, pRun);
    if (!pParent) pParent = FindDataTreeView();
    if (!pParent) return nullptr;
    if (!bSheet) return pRun;
    std::vector<CDAQExperiment*> made;
    if (pExp->GetLastDAQNumber() > nLast) made.push_back(pRun);
    if (auto pOpen = GetExpDataHooks().pOpenNewExpSheet)
        pOpen(pExp, pParent, pExp->GetExpType(), "", m_pProject, std::vector<CDAQExperiment*>{pRun}, made);
    return nullptr;
}

BOOL COrvaneDoc::CheckExperimentList(const std::vector<CHSEAExp*>& list, int& nKind, CString& strName) {
    using namespace OrvaneDocExpData_cpp;
    if (list.empty() || !list.front()) return FALSE;
    nKind = list.front()->GetExpType();
    for (CHSEAExp* pExp : list)
        if (!pExp || pExp->GetExpType() != nKind) {
            AfxMessageBox(IDS_KINDS_DIFFER, MB_OK | MB_ICONEXCLAMATION);
            return FALSE;
        }
    const CString candidates[2] = {list.front()->GetSubsystemName(0), list.front()->GetSubsystemName(1)};
    for (const CString& strCandidate : candidates) {
        const BOOL bCommon = std::all_of(list.begin(), list.end(), [&](CHSEAExp* pExp) {
            return pExp->GetSubsystemName(0) == strCandidate || pExp->GetSubsystemName(1) == strCandidate;
        });
        if (bCommon) {
            strName = strCandidate;
            return TRUE;
        }
    }
    AfxMessageBox(IDS_NO_COMMON_SUBSYSTEM, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
}

BOOL COrvaneDoc::CreateDAQExperiments(const std::vector<CHSEAExp*>& list, CWnd* pParent) {
    using namespace OrvaneDocExpData_cpp;
    if (!m_pProject) return FALSE;
    int nKind = -1;
    CString strName;
    if (!CheckExperimentList(list, nKind, strName)) return FALSE;
    if (!pParent) pParent = FindDataTreeView();
    if (!pParent) return FALSE;
    m_pProject->GetDAQData(TRUE);
    const CExpDataHooks& hooks = GetExpDataHooks();
    if (hooks.pCloseNewExpSheet) hooks.pCloseNewExpSheet(m_pProject);
    std::vector<CDAQExperiment*> runs, made;
    for (CHSEAExp* pExp : list) {
        if (HasOpenWindow(pExp)) {
            AfxMessageBox(IDS_WINDOW_OPEN, MB_OK | MB_ICONEXCLAMATION);
            return FALSE;
        }
        const int nLast = pExp->GetLastDAQNumber();
        CDAQExperiment* pRun = pExp->CreateDAQExperiment(nKind == 0 ? strName.GetString() : nullptr, FALSE);
        if (!pRun) continue;
        UpdateAllViews(nullptr, kHintChanged, pRun);
        runs.push_back(pRun);
        if (pExp->GetLastDAQNumber() > nLast) made.push_back(pRun);
    }
    return hooks.pOpenNewExpSheet && hooks.pOpenNewExpSheet(m_pProject, pParent, nKind, strName, m_pProject, runs, made);
}

CDAQExperiment* COrvaneDoc::AddIEExperiments(CHSEAExpSet* pSet, const CHSEASubsystemTable& names,
                                             const std::vector<int>& groupNumbers,
                                             const std::vector<const CSensorGroup*>& groups, LPCTSTR lpszName,
                                             LPCTSTR lpszInfo, const CTime* pDate) {
    if (!m_pProject || !pSet) return nullptr;
    CHSEASubsystemTable table;
    for (int i = 0; i < names.GetCount(); i++) table.Add(names.GetName(i));
    CHSEAExp* pExp = pSet->AddExperimentFor(&table, 2);
    if (!pExp) return nullptr;
    UpdateAllViews(nullptr, kHintChanged, pExp);
    POSITION pos = GetFirstViewPosition();
    CView* pFirst = pos ? GetNextView(pos) : nullptr;
    CDAQExperiment* pRun = CreateDAQExperiment(pExp, pFirst);
    if (!pRun) return nullptr;
    for (int i = 0; i < pRun->GetSubsystemCount(); i++) {
        const int n = names.Find(pRun->GetSubsystemName(i));
        if (n < 0) continue;
        const auto k = static_cast<std::size_t>(n);
        if (k < groups.size() && groups[k]) pRun->SetSensorGroup(i, groups[k]);
        if (k < groupNumbers.size()) pRun->SetSensorGroupNumber(i, groupNumbers[k]);
    }
    if (lpszName && *lpszName) pRun->SetExpName(lpszName);
    pRun->SetInfoText(lpszInfo ? lpszInfo : "");
    if (pDate) pRun->SetExpDate(*pDate);
    return pRun;
}

CDAQExperiment* COrvaneDoc::CreateExperimentFromPlan(CHSEAExpSet* pSet, const CHSEASubsystemTable& names,
                                                     const std::vector<int>& groupNumbers,
                                                     const std::vector<const CSensorGroup*>& groups, int nSetting,
                                                     LPCTSTR lpszInfo) {
    CDAQExperiment* pRun = AddIEExperiments(pSet, names, groupNumbers, groups, nullptr, lpszInfo);
    if (!pRun) return nullptr;
    pRun->SetDataFolder(nSetting);
    OpenDAQWindow(pRun, 0);
    return pRun;
}

CDAQExperiment* COrvaneDoc::ReadDAQExperimentFile(CDAQExperiment* pExperiment, CString* pError) {
    if (!pExperiment) return nullptr;
    const CString strPath = pExperiment->FindDAQFile(TRUE);
    if (strPath.IsEmpty()) {
        if (pError) pError->Format("No measurement file of %s was found.", pExperiment->GetName().GetString());
        return nullptr;
    }
    CDAQExperiment* pRead = CHSEAExp::ReadDAQFileFor(strPath, pExperiment->GetParent(), pError);
    if (!pRead) return nullptr;
    // The file's run brings its sensor groups and channel inventory with it: the project's run
    // measures what the file holds (a reset would leave it without local points).
    CDAQExperiment* pTarget = pExperiment;
    CHSEAExp::CarryOverDAQSettings(pTarget, pRead, FALSE);
    return pRead;
}

void COrvaneDoc::UpdateExpSubsystemIndex() {
    CHSEADaqData* pExpData = m_pProject ? m_pProject->GetDAQData(TRUE) : nullptr;
    if (!pExpData) return;
    std::vector<CHSEAExp*> all;
    OrvaneDocExpData_cpp::CollectExperiments(pExpData, all);
    for (CHSEAExp* pExp : all) pExp->SetUseSelfData(-1);
    CHSEASubsystemTable* pTable = pExpData->GetSubsystemTable();
    for (int i = 0; pTable && i < pTable->GetCount(); i++) {
        const CString strName = pTable->GetName(i);
        std::vector<CHSEAExp*> holding, newer;
        for (CHSEAExp* pExp : all)
            if (pExp->GetExpType() == 0 && pExp->FindSubsystemIndex(strName) >= 0) holding.push_back(pExp);
        for (CHSEAExp* pExp : holding)
            if (pExp->GetFolderSplitNumber() < pExp->GetLastDAQNumber()) newer.push_back(pExp);
        for (CHSEAExp* pExp : newer.empty() ? holding : newer) {
            const short nPosition = static_cast<short>(pExp->FindSubsystemIndex(strName));
            const short nOld = pExp->GetUseSelfData();
            pExp->SetUseSelfData(nOld != -1 && nOld != nPosition ? 2 : nPosition);
        }
    }
}

void COrvaneDoc::EditExpSetProperties(CHSEAExpSet* pSet, int nPage) {
    if (!m_pProject || !pSet) return;
    if (auto pEdit = GetExpDataHooks().pEditExpSetProperties) pEdit(pSet, m_pProject, nPage, AfxGetMainWnd());
}

// ---- pairs and tables ---------------------------------------------------------------------------------

void COrvaneDoc::AddAllExpPairs() {
    if (!m_pProject) return;
    CHSEADaqData* pExpData = GetOrCreateDAQData();
    CWaitCursor wait;
    const int nNetworks = m_pProject->GetNetworkCount();
    SetMainProgressRange(0, nNetworks);
    BeginMainProgress();
    auto pCreate = GetExpDataHooks().pCreateNetworkExpSets;
    for (int i = 0; i < nNetworks; i++) {
        CHSEANetwork* pNetwork = m_pProject->GetNetwork(i);
        CString strText;
        strText.Format("Adding Exp. Pairs on [%s]...", pNetwork->GetName().GetString());
        SetMainProgressText(strText);
        StepMainProgress();
        if (pCreate && pExpData) pCreate(pNetwork, pExpData);
    }
    EndMainProgress();
    UpdateAllViews(nullptr, kHintReset, nullptr);
}

void COrvaneDoc::BuildLoadingPointTable(CString& strText) {
    using namespace OrvaneDocExpData_cpp;
    strText.Empty();
    CHSEADaqData* pExpData = m_pProject ? m_pProject->GetDAQData(FALSE) : nullptr;
    if (!pExpData) return;
    const std::vector<CTableRun> runs = CollectTableRuns(pExpData);
    int nSourceColumns = 0, nResponseColumns = 0;
    for (const CTableRun& run : runs) {
        for (int l = 0; l < run.pRun->GetSourceCount(); l++)
            nSourceColumns = std::max(nSourceColumns, run.pRun->GetExcitationCount(l));
        nResponseColumns = std::max(nResponseColumns, run.pRun->GetMaxLocalPointCount());
    }
    if (nSourceColumns <= 0) return;
    CString strTitle;
    strTitle.LoadString(IDS_LP_TABLE);
    strText = strTitle + "\r\nExp ID\tSrc Subsystem\tRes Subsystem\tSrc LP#";
    CString strCell;
    for (int c = 1; c <= nSourceColumns; c++) {
        strCell.Format("\tLP#%d", c);
        strText += strCell;
    }
    for (int c = 1; c <= nResponseColumns; c++) {
        strCell.Format("\tLP#%d", c);
        strText += strCell;
    }
    strText += "\r\n";
    for (const CTableRun& run : runs) {
        CDAQExperiment* pRun = run.pRun;
        const CCalcLPOption& lp = pRun->GetOptions()->CalcLPOptions;
        for (int l = 0; l < pRun->GetSourceCount(); l++) {
            const int nResponse = l == 0 ? 1 : 0;
            const CString strSource = pRun->GetSubsystemName(l);
            CString strResponse = pRun->GetSubsystemName(nResponse);
            int nResponseSlot = nResponse;
            if (strResponse.IsEmpty()) {
                strResponse = strSource;
                nResponseSlot = l;
            }
            const int nExcitations = pRun->GetExcitationCount(l);
            for (int f = 0; f < nExcitations; f++) {
                CString strRow;
                strRow.Format("%s - %s\t%s\t%s\t%d", run.pExp->GetExpID().Left(8).GetString(),
                              pRun->GetExpName().GetString(), strSource.GetString(), strResponse.GetString(), f + 1);
                for (int c = 0; c < nSourceColumns; c++)
                    strRow += c < nExcitations ? (IsMeasured(lp, l, f, l, c) ? "\to" : "\tx") : "\t";
                for (int q = 0; q < GroupSize(pRun, nResponseSlot); q++)
                    strRow += IsMeasured(lp, l, f, nResponseSlot, q) ? "\to" : "\tx";
                strText += strRow + "\r\n";
            }
        }
    }
}

BOOL COrvaneDoc::ExportChannelTable(LPCTSTR lpszPath) {
    CHSEADaqData* pExpData = m_pProject ? m_pProject->GetDAQData(TRUE) : nullptr;
    return pExpData && pExpData->ExportChannelTable(lpszPath);
}
