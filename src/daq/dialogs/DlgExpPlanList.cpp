/*
 * Keeps a single modeless window over the plan list of the project's experimental data, which it
 * refers to by pointer. Editing commands end in OpenPlanEditor, which marks the experiments the
 * plans cover, switches the network diagrams to the plan view and hands the plan to the editor
 * window. The marks live in the experiments themselves, so a command that narrows what is shown
 * clears them with ClearPlanMarks before MarkPlans sets them again. Closing runs from OnCancel
 * through DestroyWindow to OnDestroy, which takes the plan view back, and ends in PostNcDestroy,
 * where the object deletes itself.
 */
#include "daq/dialogs/DlgExpPlanList.h"

#include <algorithm>

#include "app/HSEAProject.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "daq/QBXSensorMap.h"
#include "daq/dialogs/DlgExpPlanMap.h"
#include "daq/dialogs/DlgRegQBXQtu.h"
#include "daq/dialogs/ExpPlanApply.h"
#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExp.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/UiHost.h"

namespace DlgExpPlanList_cpp {
constexpr UINT IDS_DELETE_ROWS = 1014;
constexpr UINT IDS_PLAN_IN_EFFECT = 8180; // "%s": the plan's name
constexpr UINT IDS_GROUP_NAME = 8178;     // "%d": the slot group's number
constexpr UINT IDS_PLAN_VIEW_OFF = 7712;  // turn the plan view off?
constexpr UINT IDS_PLAN_VIEW_UP_TO = 8004; // "%s": show the plans up to this one?
constexpr UINT IDS_FIRST_PLAN = 7337;     // add the experiment pairs of every network?
constexpr UINT IDS_PLAN_IN_EDITOR = 7703; // "%s": the plan open in the editor
constexpr UINT IDS_NO_NETWORK = 8165;     // the project has no network to add subsystems from
constexpr UINT IDI_UP = 6077;
constexpr UINT IDI_DOWN = 6080;

// The one window, or null. It is set before Create, so GetInstance already finds the object while
// its window is being made, and cleared both in PostNcDestroy and in the destructor.
CDlgExpPlanList* g_pInstance = nullptr;

// The cast gives null when there is no main document or it is of another type; nothing is redrawn
// then.
void RefreshNetworks() {
    CWaitCursor wait;
    if (auto* pDoc = dynamic_cast<COrvaneDoc*>(theApp.GetMainDocument())) pDoc->RefreshNetworkViews(nullptr);
}
} // namespace DlgExpPlanList_cpp

BEGIN_MESSAGE_MAP(CDlgExpPlanList, CDialog)
    ON_WM_SIZE()
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_BN_CLICKED(CDlgExpPlanList::IDC_NEW, &CDlgExpPlanList::OnNew)
    ON_BN_CLICKED(CDlgExpPlanList::IDC_NEW_FROM, &CDlgExpPlanList::OnNewFrom)
    ON_BN_CLICKED(CDlgExpPlanList::IDC_EDIT, &CDlgExpPlanList::OnEdit)
    ON_BN_CLICKED(CDlgExpPlanList::IDC_MEASURE, &CDlgExpPlanList::OnMeasure)
    ON_BN_CLICKED(CDlgExpPlanList::IDC_CABLE_MAP, &CDlgExpPlanList::OnCableMap)
    ON_BN_CLICKED(CDlgExpPlanList::IDC_APPLY, &CDlgExpPlanList::OnApply)
    ON_BN_CLICKED(CDlgExpPlanList::IDC_DELETE, &CDlgExpPlanList::OnDelete)
    ON_BN_CLICKED(CDlgExpPlanList::IDC_UP, &CDlgExpPlanList::OnUp)
    ON_BN_CLICKED(CDlgExpPlanList::IDC_DOWN, &CDlgExpPlanList::OnDown)
    ON_BN_CLICKED(CDlgExpPlanList::IDC_VIEW_UP_TO, &CDlgExpPlanList::OnViewUpTo)
    ON_BN_CLICKED(CDlgExpPlanList::IDC_VIEW_RESET, &CDlgExpPlanList::OnViewReset)
    ON_BN_CLICKED(CDlgExpPlanList::IDC_VIEW_OFF, &CDlgExpPlanList::OnViewOff)
END_MESSAGE_MAP()

CDlgExpPlanList::CDlgExpPlanList() : CDialog(IDD, nullptr) {}

CDlgExpPlanList::~CDlgExpPlanList() {
    if (DlgExpPlanList_cpp::g_pInstance == this) DlgExpPlanList_cpp::g_pInstance = nullptr;
}

CDlgExpPlanList* CDlgExpPlanList::ShowInstance(CWnd* pParent) {
    using DlgExpPlanList_cpp::g_pInstance;
    // An existing window is returned as it is: pParent is ignored and its mode and data stay as
    // they were.
    if (g_pInstance) return g_pInstance;
    auto* pDialog = new CDlgExpPlanList;
    g_pInstance = pDialog;
    if (!pDialog->Create(IDD, pParent)) {
        g_pInstance = nullptr;
        delete pDialog;
        return nullptr;
    }
    pDialog->ShowWindow(SW_SHOW);
    return pDialog;
}

CDlgExpPlanList* CDlgExpPlanList::GetInstance() { return DlgExpPlanList_cpp::g_pInstance; }

void CDlgExpPlanList::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LIST, m_List);
    DDX_Control(pDX, IDC_UP, m_Up);
    DDX_Control(pDX, IDC_DOWN, m_Down);
}

// The list columns must exist before rows are written. SetSelectMode comes last because it shows,
// hides and enables the controls; a mode chosen before the window existed was merely stored and
// takes effect here.
BOOL CDlgExpPlanList::OnInitDialog() {
    CDialog::OnInitDialog();
    m_List.SetExtendedStyle(m_List.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    m_List.InsertColumn(0, "Name", LVCFMT_LEFT, 80);
    m_List.InsertColumn(1, "QTU", LVCFMT_LEFT, 40);
    m_List.InsertColumn(2, "CH.", LVCFMT_LEFT, 40);
    m_List.InsertColumn(3, "Slot", LVCFMT_LEFT, 60);
    m_List.InsertColumn(4, "Comments", LVCFMT_LEFT, 300);
    m_Up.SetIcon(DlgExpPlanList_cpp::IDI_UP, 16, 16);
    m_Down.SetIcon(DlgExpPlanList_cpp::IDI_DOWN, 16, 16);
    SetSelectMode(m_nSelectMode);
    return TRUE;
}

// Any nonzero mode counts as selection mode (1), zero as edit mode. Edit mode shows the commands
// that create, change and order plans; selection mode shows Apply and Measure in their place. Both
// also depend on the data, so UpdateControls runs at the end.
void CDlgExpPlanList::SetSelectMode(int nMode) {
    m_nSelectMode = nMode ? 1 : 0;
    if (!GetSafeHwnd()) return;
    const int nEditShow = m_nSelectMode ? SW_HIDE : SW_SHOW;
    for (int nID : {IDC_NEW, IDC_EDIT, IDC_NEW_FROM, IDC_CABLE_MAP, IDC_DELETE, IDC_UP, IDC_DOWN})
        if (CWnd* p = GetDlgItem(nID)) p->ShowWindow(nEditShow);
    for (int nID : {IDC_APPLY, IDC_MEASURE})
        if (CWnd* p = GetDlgItem(nID)) p->ShowWindow(m_nSelectMode ? SW_SHOW : SW_HIDE);
    UpdateControls();
}

// The plan view commands work in edit mode; the view up to a plan waits while the editor is open.
void CDlgExpPlanList::UpdateControls() {
    if (!GetSafeHwnd()) return;
    for (int nID : {IDC_NEW, IDC_EDIT, IDC_NEW_FROM, IDC_MEASURE, IDC_CABLE_MAP})
        if (CWnd* p = GetDlgItem(nID)) p->EnableWindow(m_pData != nullptr);
    // The test for the editor window is why the editor calls RefreshCommandStates when it opens
    // and closes; otherwise this button would keep its old state.
    if (CWnd* p = GetDlgItem(IDC_VIEW_UP_TO))
        p->EnableWindow(!m_nSelectMode && m_pData && !CDlgExpPlanMap::GetInstance());
    for (int nID : {IDC_VIEW_RESET, IDC_VIEW_OFF})
        if (CWnd* p = GetDlgItem(nID)) p->EnableWindow(!m_nSelectMode && m_pData);
}

// Works plan by plan. The first pass takes each unordered pair once, so 4 subsystems give 6 pairs;
// the second is directed and starts from subsystems that are networks. With A a network and B and
// C not, it looks up A to B and A to C. Marks are added and never cleared here, so a caller that
// wants fewer of them must run ClearPlanMarks first.
void CDlgExpPlanList::MarkPlans(int nFirst, int nLast) {
    if (!m_pData || !m_pPlans) return;
    CWaitCursor wait;
    CHSEAProject* pProject = theApp.GetCurrentProject();
    nFirst = std::max(nFirst, 0);
    // With an empty list nLast becomes -1 and the loop does not run. A range of 0 to 9 over 4
    // plans is cut to 0 to 3.
    nLast = std::min(nLast, m_pPlans->GetCount() - 1);
    // Of the experiments found for a pair the first one alone is marked, on both sides; a pair
    // without an experiment is passed over.
    auto markFirst = [](const std::vector<CHSEAExp*>& list) {
        if (list.empty()) return;
        list.front()->SetSideFlag(0, 1);
        list.front()->SetSideFlag(1, 1);
    };
    for (int k = nFirst; k <= nLast; k++) {
        const CQBXSensorMap* pPlan = m_pPlans->GetPlan(k);
        if (!pPlan) continue;
        CHSEASubsystemTable names;
        pPlan->CollectSubsystems(names);
        const int n = names.GetCount();
        for (int i = 0; i < n; i++)
            for (int j = i + 1; j < n; j++) {
                std::vector<CHSEAExp*> found;
                m_pData->FindExperiments(names.GetName(i), names.GetName(j), found, 0, FALSE, TRUE);
                markFirst(found);
            }
        m_pData->UpdateMeasuredPairs();
        for (int i = 0; pProject && i < n; i++) {
            if (!pProject->FindNetwork(names.GetName(i))) continue;
            for (int j = 0; j < n; j++) {
                if (j == i) continue;
                std::vector<CHSEAExp*> found;
                m_pData->FindExperiments(names.GetName(i), names.GetName(j), found, 1, TRUE, TRUE);
                markFirst(found);
            }
        }
    }
}

// Being static, it takes the data from the current project and not from m_pData, so it works
// without a window. It reaches all experiments, including those marked for a plan that has since
// left the list.
void CDlgExpPlanList::ClearPlanMarks() {
    CWaitCursor wait;
    CHSEAProject* pProject = theApp.GetCurrentProject();
    CHSEADaqData* pData = pProject ? pProject->GetDAQData(FALSE) : nullptr;
    if (!pData) return;
    CMElementList list;
    pData->CollectByClass(RUNTIME_CLASS(CHSEAExp), list);
    for (int i = 0; i < list.GetSize(); i++) {
        auto* pExp = static_cast<CHSEAExp*>(list.GetAt(i));
        pExp->SetSideFlag(0, 0);
        pExp->SetSideFlag(1, 0);
    }
    pData->UpdateMeasuredPairs();
}

void CDlgExpPlanList::UpdateNetworkViews() { DlgExpPlanList_cpp::RefreshNetworks(); }

// The data is not owned, and the plan list belongs to it, so both pointers must be replaced
// together. Null empties the list and disables the commands that need data.
void CDlgExpPlanList::SetDaqData(CHSEADaqData* pData) {
    m_pData = pData;
    m_pPlans = pData ? pData->GetSensorMapList() : nullptr;
    RefreshList(TRUE);
    UpdateControls();
}

// The row must already be in the list, since this sets texts of an existing item. MovePlan uses it
// to rewrite two rows in place without refilling the list. A row without a plan is left alone.
void CDlgExpPlanList::WriteRow(int nRow) {
    const CQBXSensorMap* pPlan = m_pPlans ? m_pPlans->GetPlan(nRow) : nullptr;
    if (!pPlan) return;
    CString s;
    m_List.SetItemText(nRow, 0, pPlan->GetName());
    s.Format("%d", pPlan->GetUnitsInUse());
    m_List.SetItemText(nRow, 1, s);
    s.Format("%d", pPlan->GetChannelsInUse());
    m_List.SetItemText(nRow, 2, s);
    s.Format(DlgExpPlanList_cpp::IDS_GROUP_NAME, pPlan->GetNumber());
    m_List.SetItemText(nRow, 3, s);
    m_List.SetItemText(nRow, 4, pPlan->GetComments());
    m_List.SetItemData(nRow, static_cast<DWORD_PTR>(nRow));
}

void CDlgExpPlanList::RefreshList(int bUpdateViews) {
    // Without the list control nothing happens, not even the refresh of the network views asked
    // for by bUpdateViews.
    if (!m_List.GetSafeHwnd()) return;
    m_List.DeleteAllItems();
    for (int i = 0; m_pPlans && i < m_pPlans->GetCount(); ++i) {
        m_List.InsertItem(i, m_pPlans->GetPlan(i)->GetName());
        WriteRow(i);
    }
    // Edit mode marks the experiments of all plans again. Older marks are not removed by this,
    // which is why OnDelete clears them before it calls RefreshList.
    if (m_nSelectMode == 0 && m_pPlans) MarkPlans(0, m_pPlans->GetCount() - 1);
    if (bUpdateViews) DlgExpPlanList_cpp::RefreshNetworks();
}

// With several rows selected this is the first one; -1 means none, and callers pass that on to
// GetPlan or test for it.
int CDlgExpPlanList::SelectedRow() const {
    POSITION pos = m_List.GetFirstSelectedItemPosition();
    return pos ? m_List.GetNextSelectedItem(pos) : -1;
}

void CDlgExpPlanList::OpenPlanEditor(int nMode, CQBXSensorMap* pPlan) {
    if (!m_pData) return;
    // The diagrams show the plans up to this one (the last for a new plan); earlier marks stay.
    if (m_nSelectMode == 0) {
        // k starts at the last plan and moves to the row of pPlan when the list holds it. Opening
        // the third of 5 plans gives k = 2 and marks plans 0 to 2; a new plan without a source
        // gives k = 4 and marks all five.
        int k = m_pPlans ? m_pPlans->GetCount() - 1 : -1;
        for (int i = 0; pPlan && m_pPlans && i < m_pPlans->GetCount(); i++)
            if (m_pPlans->GetPlan(i) == pPlan) k = i;
        m_pData->SetPlanViewFlag(1);
        MarkPlans(0, k);
    }
    DlgExpPlanList_cpp::RefreshNetworks();
    CDlgExpPlanMap* pEditor = CDlgExpPlanMap::ShowInstance(nullptr);
    if (pEditor) {
        // The mode must be set before the plan, because SetPlan decides by the mode whether name
        // and comments come from the plan or stay as typed. An editor that is already open is
        // reused and switched over.
        pEditor->SetMode(nMode);
        pEditor->SetPlan(pPlan);
    }
    UpdateControls();
}

// TRUE means that the caller may go on. That includes the case without networks once the user has
// confirmed the message: no pairs are added, but the editor or the cable map still opens.
BOOL CDlgExpPlanList::ConfirmFirstPlan() {
    if (!m_pPlans || m_pPlans->GetCount() > 0) return TRUE;
    // A plan takes its subsystems from a network diagram: without one there are no pairs to add,
    // and the user is told how to make a network instead.
    CHSEAProject* pProject = theApp.GetCurrentProject();
    const BOOL bNetworks = !pProject || pProject->GetNetworkCount() > 0;
    const UINT nQuestion = bNetworks ? DlgExpPlanList_cpp::IDS_FIRST_PLAN : DlgExpPlanList_cpp::IDS_NO_NETWORK;
    if (AfxMessageBox(nQuestion, MB_OKCANCEL | MB_ICONINFORMATION) != IDOK) return FALSE;
    if (!bNetworks) return TRUE;
    if (auto* pDoc = dynamic_cast<COrvaneDoc*>(theApp.GetMainDocument())) pDoc->AddAllExpPairs();
    return TRUE;
}

void CDlgExpPlanList::OnNew() {
    if (!m_pData || !ConfirmFirstPlan()) return;
    OpenPlanEditor(CDlgExpPlanMap::kModeNew, nullptr);
}

void CDlgExpPlanList::OnNewFrom() {
    if (CQBXSensorMap* pPlan = m_pPlans ? m_pPlans->GetPlan(SelectedRow()) : nullptr)
        OpenPlanEditor(CDlgExpPlanMap::kModeNew, pPlan);
}

void CDlgExpPlanList::OnEdit() {
    if (CQBXSensorMap* pPlan = m_pPlans ? m_pPlans->GetPlan(SelectedRow()) : nullptr)
        OpenPlanEditor(CDlgExpPlanMap::kModeEdit, pPlan);
}

void CDlgExpPlanList::OnMeasure() {
    if (CQBXSensorMap* pPlan = m_pPlans ? m_pPlans->GetPlan(SelectedRow()) : nullptr)
        OpenPlanEditor(CDlgExpPlanMap::kModeMeasure, pPlan);
}

void CDlgExpPlanList::OnCableMap() {
    if (!m_pData || !ConfirmFirstPlan()) return;
    CDlgRegSlotGroup dlg(this);
    dlg.SetDaqData(m_pData);
    if (dlg.DoModal() != IDOK) return;
    // The cable map fixes its slot groups when it is constructed, and its ShowInstance returns
    // null while one is open. The old window therefore has to go before one for the new choice can
    // appear.
    CDlgExpPlanCableMap::CloseInstance();
    CDlgExpPlanCableMap::ShowInstance(dlg.m_Result, nullptr);
}

void CDlgExpPlanList::OnApply() {
    const int nRow = SelectedRow();
    CQBXSensorMap* pPlan = m_pPlans ? m_pPlans->GetPlan(nRow) : nullptr;
    if (!pPlan || !m_pData) return;
    // The check comes before the channel database is written, so a plan that fails it leaves the
    // channels as they were.
    if (!CheckPlanHardware(*pPlan)) return;
    ApplyPlanToChannelDB(*m_pData, *pPlan);
    CString s;
    s.Format(DlgExpPlanList_cpp::IDS_PLAN_IN_EFFECT, pPlan->GetName().GetString());
    AfxMessageBox(s, MB_OK | MB_ICONINFORMATION);
}

void CDlgExpPlanList::OnDelete() {
    if (!m_pPlans || SelectedRow() < 0) return;
    // The names are gathered before anything is removed, because row numbers shift as plans leave
    // the list. If rows 1 and 2 are selected and plan 1 goes, the former plan 2 stands in row 1;
    // its name still finds it.
    CStringArray names;
    POSITION pos = m_List.GetFirstSelectedItemPosition();
    while (pos) names.Add(m_List.GetItemText(m_List.GetNextSelectedItem(pos), 0));
    // The plan that the editor edits or measures with stays: the editor would be left without it.
    const CDlgExpPlanMap* pEditor = CDlgExpPlanMap::GetInstance();
    const CQBXSensorMap* pHeld =
        pEditor && pEditor->GetMode() != CDlgExpPlanMap::kModeNew ? pEditor->GetEditedPlan() : nullptr;
    // One held plan in the selection stops the whole deletion, before the question is asked, so no
    // part of the selection is removed. In new mode the editor works on a copy of its source, and
    // the source may go.
    for (INT_PTR i = 0; pHeld && i < names.GetSize(); ++i) {
        if (names[i] != pHeld->GetName()) continue;
        CString s;
        s.Format(DlgExpPlanList_cpp::IDS_PLAN_IN_EDITOR, pHeld->GetName().GetString());
        AfxMessageBox(s, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (AfxMessageBox(DlgExpPlanList_cpp::IDS_DELETE_ROWS, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return;
    for (INT_PTR i = 0; i < names.GetSize(); ++i) m_pPlans->RemovePlan(names[i]);
    ClearPlanMarks();
    RefreshList(TRUE);
    theApp.SetModifiedFlag();
}

// Swaps the plan with its neighbour. At row 0 an offset of -1 gives -1 and at the last row +1
// gives the count; both are refused, as is a call without a selection. The selection follows the
// moved plan, so repeated clicks carry the same plan on.
void CDlgExpPlanList::MovePlan(int nOffset) {
    const int nRow = SelectedRow();
    const int nOther = nRow + nOffset;
    if (!m_pPlans || nRow < 0 || nOther < 0 || nOther >= m_pPlans->GetCount()) return;
    m_pPlans->SwapPlans(nRow, nOther);
    WriteRow(nRow);
    WriteRow(nOther);
    m_List.SetItemState(nRow, 0, LVIS_SELECTED | LVIS_FOCUSED);
    m_List.SetItemState(nOther, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    theApp.SetModifiedFlag();
}

void CDlgExpPlanList::OnUp() { MovePlan(-1); }
void CDlgExpPlanList::OnDown() { MovePlan(1); }

void CDlgExpPlanList::OnViewUpTo() {
    if (!m_pData) return;
    m_pData->SetPlanViewFlag(1);
    if (!m_pPlans || m_pPlans->GetCount() == 0) return;
    const int nRow = SelectedRow();
    const CQBXSensorMap* pPlan = m_pPlans->GetPlan(nRow);
    if (!pPlan) return;
    CString s;
    s.Format(DlgExpPlanList_cpp::IDS_PLAN_VIEW_UP_TO, pPlan->GetName().GetString());
    if (AfxMessageBox(s, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return;
    // The old marks must go first: edit mode has marked all plans, and MarkPlans merely adds, so
    // without this the plans after nRow would stay visible.
    ClearPlanMarks();
    MarkPlans(0, nRow);
    UpdateNetworkViews();
}

void CDlgExpPlanList::OnViewReset() {
    if (!m_pData) return;
    m_pData->SetPlanViewFlag(1);
    ClearPlanMarks();
    UpdateNetworkViews();
}

void CDlgExpPlanList::OnViewOff() {
    if (!m_pData) return;
    if (AfxMessageBox(DlgExpPlanList_cpp::IDS_PLAN_VIEW_OFF, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return;
    m_pData->SetPlanViewFlag(0);
    ClearPlanMarks();
    UpdateNetworkViews();
}

BOOL CDlgExpPlanList::PreTranslateMessage(MSG* pMsg) {
    // Esc closes the window as Close does (after this message is done with it), unless it ends
    // the editing of a plan's name in the list.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE && !(m_List.GetSafeHwnd() && m_List.GetEditControl())) {
        PostMessage(WM_CLOSE);
        return TRUE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}

void CDlgExpPlanList::OnSize(UINT nType, int cx, int cy) {
    CDialog::OnSize(nType, cx, cy);
    // WM_SIZE can arrive while the window is being created, before the controls are attached.
    // Afterwards the list takes the space above the buttons: at a client height of 600 it ends at
    // 5 + 455 = 460 and the first button row starts at 465. The buttons keep their horizontal
    // place and size.
    if (!m_List.GetSafeHwnd()) return;
    m_List.MoveWindow(5, 5, cx - 10, cy - 145);
    auto placeAt = [&](int nID, int y) {
        CWnd* p = GetDlgItem(nID);
        if (!p) return;
        CRect rc;
        p->GetWindowRect(&rc);
        ScreenToClient(&rc);
        p->MoveWindow(rc.left, y, rc.Width(), rc.Height());
    };
    for (int nID : {IDC_NEW, IDC_EDIT, IDC_APPLY, IDC_NEW_FROM, IDC_MEASURE, IDC_DELETE, IDC_DOWN, IDC_UP, IDC_CABLE_MAP})
        placeAt(nID, cy - 135);
    placeAt(4346, cy - 77);
    for (int nID : {IDC_VIEW_UP_TO, IDC_VIEW_RESET, IDC_VIEW_OFF}) placeAt(nID, cy - 60);
    placeAt(IDCANCEL, cy - 40);
}

void CDlgExpPlanList::OnClose() { OnCancel(); }

void CDlgExpPlanList::OnCancel() { DestroyWindow(); }

// Undoes the plan view while the window and its data pointer still exist: flag off, marks cleared,
// then the diagrams redrawn so that they show the result.
void CDlgExpPlanList::OnDestroy() {
    if (m_pData) m_pData->SetPlanViewFlag(0);
    ClearPlanMarks();
    DlgExpPlanList_cpp::RefreshNetworks();
    CDialog::OnDestroy();
}

// Last message of the window, and the place where the object made by ShowInstance frees itself. No
// caller may use its pointer after DestroyWindow returns.
void CDlgExpPlanList::PostNcDestroy() {
    if (DlgExpPlanList_cpp::g_pInstance == this) {
        DlgExpPlanList_cpp::g_pInstance = nullptr;
        delete this;
    }
}
