/*
 * Drives the manual correction of a model at one band around a single CMHPProcess, which holds the
 * targets, settings and collected modifications while the window shows and edits them. The opener
 * sets result, band, network name and targets, then calls Init to fill the controls. List rows
 * carry the index of their target as item data, and the commands find the target through it.
 * Companion windows are filled by setters followed by Refresh. OnTargetUpdates collects what the
 * modification table holds, and OnApply later hands the collection to the model and fills windows
 * and list again.
 */
#include "update/dialogs/DlgMHP.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "app/AppState.h"
#include "app/CommandLogWnd.h"
#include "app/DlgWndCapture.h"
#include "app/HSEAProject.h"
#include "core/GfxCalc.h"
#include "core/OctaveManager.h"
#include "core/SystemContext.h"
#include "measure/ExpDocServices.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/UiHost.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAResultData.h"
#include "solver/UpdateLog.h"
#include "update/dialogs/DlgMHPInspect.h"
#include "update/dialogs/DlgMHPTargets.h"
#include "update/dialogs/DlgMHPUpdate.h"
#include "update/dialogs/MHPCapture.h"
#include "update/dialogs/MHPWindows.h"
#include "views/DataTreeCommands.h"
#include "views/data/HSEANetwork.h"

namespace {

using CMHPWindow = CMHPSingleWindow<CDlgMHP>;
// The restriction a new window starts with in a project with its own experimental-data folders.
int g_nMHPDefaultRestriction = 1;

}  // namespace

CDlgMHP* OpenMHPDlg(CWnd* pParent) { return CMHPWindow::Open(pParent); }
CDlgMHP* GetMHPDlg() { return CMHPWindow::Get(); }
BOOL CloseMHPDlg() { return CMHPWindow::Close(); }

// Kept in a file-level variable, so the choice passes from one window to the next but ends with
// the program. OnRestrict is the one place here that changes it.
int CDlgMHP::GetDefaultRestriction() { return g_nMHPDefaultRestriction; }

BEGIN_MESSAGE_MAP(CDlgMHP, CDialog)
    ON_WM_DESTROY()
    ON_WM_CLOSE()
    ON_BN_CLICKED(CDlgMHP::IDC_ADD_TARGETS, &CDlgMHP::OnAddTargets)
    ON_BN_CLICKED(CDlgMHP::IDC_REMOVE_TARGETS, &CDlgMHP::OnRemoveTargets)
    ON_BN_CLICKED(CDlgMHP::IDC_SELECT_TARGETS, &CDlgMHP::OnSelectTargets)
    ON_BN_CLICKED(CDlgMHP::IDC_SHOW_SHARES, &CDlgMHP::OnShowShares)
    ON_BN_CLICKED(CDlgMHP::IDC_MODIFY, &CDlgMHP::OnModify)
    ON_BN_CLICKED(CDlgMHP::IDC_APPLY, &CDlgMHP::OnApply)
    ON_BN_CLICKED(CDlgMHP::IDC_ERROR_LIST, &CDlgMHP::OnErrorList)
    ON_BN_CLICKED(CDlgMHP::IDC_CAPTURE, &CDlgMHP::OnCapture)
    ON_BN_CLICKED(CDlgMHP::IDC_RESTRICT, &CDlgMHP::OnRestrict)
    ON_EN_KILLFOCUS(CDlgMHP::IDC_TOLERANCE, &CDlgMHP::OnSettingsChanged)
    ON_EN_KILLFOCUS(CDlgMHP::IDC_OFFSET, &CDlgMHP::OnSettingsChanged)
    ON_MESSAGE(CDlgMHP::WM_MHP_UPDATES, &CDlgMHP::OnTargetUpdates)
END_MESSAGE_MAP()

CDlgMHP::CDlgMHP(CWnd* pParent) : CDialog(IDD, pParent) {
    // Without experimental-data folders a window starts unrestricted whatever the default says.
    m_Process.m_nRestrict = ExpDocServices::ProjectHasExpDataFolders() ? g_nMHPDefaultRestriction : 0;
}

CDlgMHP::~CDlgMHP() {
    CMHPWindow::Forget(this);
    m_Process.GetCollectedUpdates().RemoveAllUpdates();
}

void CDlgMHP::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TARGETS, m_Targets);
    DDX_Control(pDX, IDC_CAVITY, m_Cavity);
    DDX_Text(pDX, IDC_TOLERANCE, m_Process.m_fTolerance);
    // The check must directly follow the exchange of its own field, because a failure returns the
    // focus to the control exchanged last. A tolerance of 3.5 makes UpdateData(TRUE) return FALSE,
    // and the handlers that test it stop there.
    DDV_MinMaxFloat(pDX, m_Process.m_fTolerance, 0.0f, 3.0f);
    DDX_Text(pDX, IDC_SOURCE, m_strSource);
    DDX_Text(pDX, IDC_GROUP, m_strGroup);
    DDX_Text(pDX, IDC_BAND, m_strBand);
    DDX_Check(pDX, IDC_RESTRICT, m_Process.m_nRestrict);
    DDX_Text(pDX, IDC_OFFSET, m_Process.m_fErrorOffset);
    DDX_CBString(pDX, IDC_CAVITY, m_Process.m_strCavity);
}

BOOL CDlgMHP::OnInitDialog() {
    // The base call runs the first data exchange, which attaches m_Targets and m_Cavity to their
    // controls, so the columns can't be added before it.
    CDialog::OnInitDialog();
    m_Capture.SubclassDlgItem(IDC_CAPTURE, this);
    m_Capture.SetIcon(IDI_CAPTURE, 16, 16);
    // The icon button says what it does when the pointer rests on it.
    if (m_ToolTip.Create(this)) {
        m_ToolTip.AddTool(&m_Capture, IDS_TIP_CAPTURE);
        m_ToolTip.Activate(TRUE);
    }
    m_Targets.SetExtendedStyle(m_Targets.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    m_Targets.InsertColumn(kColTarget, "Targets", LVCFMT_LEFT, 200);
    m_Targets.InsertColumn(kColError, "Err[dB]", LVCFMT_RIGHT, 50);
    m_Targets.InsertColumn(kColMod, "Mod", LVCFMT_LEFT, 50);
    return TRUE;
}

// ---- closing --------------------------------------------------------------------------------------

void CDlgMHP::OnCancel() { CloseMHPDlg(); }

// CDialog's own cancel ends a modal loop, which would hide a modeless window but leave it and its
// object alive.
void CDlgMHP::OnClose() { CloseMHPDlg(); }

// The companions work on inputs and models this window gave them, so they are closed while it
// still exists. Modifications collected but not applied are dropped without a question.
void CDlgMHP::OnDestroy() {
    m_Process.GetCollectedUpdates().RemoveAllUpdates();
    CloseMHPErrListDlg();
    CloseMHPUpdateDlg();
    CloseMHPShowPcDlg();
    CDlgWndCapture::CloseInstance();
    CDialog::OnDestroy();
}

// Nothing may touch the object after the delete, so the instance pointer is cleared first. The
// object must have been created with new.
void CDlgMHP::PostNcDestroy() {
    CMHPWindow::Forget(this);
    delete this;
}

// ---- set-up ---------------------------------------------------------------------------------------

int CDlgMHP::Init() {
    CHSEASubsystemTable targets;
    GetSystemContext().GetTargetSubsystems(targets);
    if (targets.GetCount() == 0) {
        AfxMessageBox(CMHPProcess::IDS_NO_TARGETS);
        return 0;
    }
    m_Cavity.ResetContent();
    for (int i = 0; i < targets.GetCount(); ++i) m_Cavity.AddString(targets.GetName(i));
    // The first name is selected in the box and also stored in the process, because the
    // UpdateData(FALSE) at the end writes m_strCavity back to the box.
    m_Cavity.SetCurSel(0);
    m_Process.m_strCavity = targets.GetName(0);
    m_Process.LoadTrClfs();
    CHSEAResultData* pResult = m_Process.GetResultData();
    COctaveManager* pBands = pResult ? pResult->GetOctaveManager() : nullptr;
    m_strBand.Format("%g", pBands ? pBands->GetFrequency(m_Process.GetBand()) : 0.0);
    m_strSource = m_Process.GetSource();
    m_Process.FindSourceGroup();
    m_strGroup = m_Process.GetGroupLabel();
    RefreshTargetList();
    UpdateData(FALSE);
    return 1;
}

// ---- the target list ------------------------------------------------------------------------------

void CDlgMHP::RefreshTargetList() {
    m_Process.CalcTargetErrors();
    m_Targets.DeleteAllItems();
    const std::vector<tagMHPTARGET>& targets = m_Process.GetTargets();
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const tagMHPTARGET& t = targets[i];
        // The restriction hides a target; it stays one.
        if (!m_Process.IsListedTarget(t)) continue;
        // Each new row goes to the top: the list shows the targets in reverse order.
        m_Targets.InsertItem(0, t.strTarget);
        // The row number can't identify a target, since the order is reversed and hidden targets
        // get no row. With three targets and the middle one hidden, the rows carry 2 and 0.
        m_Targets.SetItemData(0, static_cast<DWORD_PTR>(i));
        if (GetSystemContext().IsInputSubsystem(t.strTarget)) m_Targets.SetItemStyle(0, kColTarget, LIS_BOLD);
        if (t.dError > CGfxCalc::NoValue) {
            CString s;
            s.Format("%+6.1f", t.dError);
            m_Targets.SetItemText(0, kColError, s);
            // The sign doesn't count and the limit itself still passes: with a tolerance of 1,
            // -1.2 dB turns red and 1.0 dB doesn't. The unrounded error is compared, so 1.04 dB
            // reads "+1.0" and is red.
            if (std::abs(t.dError) > m_Process.m_fTolerance) {
                m_Targets.SetItemTextColor(0, kColError, kOverTolerance);
                m_Targets.SetItemStyle(0, kColError, LIS_TXTCOLOR);
            }
        } else {
            m_Targets.SetItemText(0, kColError, "---");
        }
        m_Targets.SetItemText(0, kColMod, "");
    }
    MhpRestartProgressTimer(this);
}

// Gives an index into GetTargets(), not a row. With several rows selected, the first one counts.
int CDlgMHP::GetSelectedTarget() const {
    const int nItem = m_Targets.GetNextItem(-1, LVNI_SELECTED);
    return nItem < 0 ? -1 : static_cast<int>(m_Targets.GetItemData(nItem));
}

void CDlgMHP::RefreshAll() {
    CWaitCursor wait;
    // Networks without an open frame are passed over. SendMessage returns after the frame has
    // handled the message, so the companions are refilled only then.
    if (auto* pProject = dynamic_cast<CHSEAProject*>(GetSystemContext().GetProject()))
        for (int i = 0; i < pProject->GetNetworkCount(); ++i)
            if (CWnd* pFrame = pProject->GetNetwork(i)->GetFrame(); pFrame && pFrame->GetSafeHwnd())
                pFrame->SendMessage(WM_NETWORK_REFRESH, 0, 0);
    if (CDlgMHPErrList* p = GetMHPErrListDlg()) p->Refresh();
    if (CDlgMHPShowPc* p = GetMHPShowPcDlg()) p->Refresh();
}

// ---- commands -------------------------------------------------------------------------------------

void CDlgMHP::OnAddTargets() {
    if (!UpdateData(TRUE)) return;
    CDlgMHPAddTargets dlg(this);
    dlg.m_nRestrict = m_Process.m_nRestrict;
    dlg.m_strSource = m_Process.GetSource();
    dlg.m_pModel = m_Process.GetModelData();
    if (dlg.DoModal() != IDOK) return;
    for (int i = 0; i < dlg.m_Chosen.GetCount(); ++i) m_Process.AppendTarget(dlg.m_Chosen.GetName(i));
    RefreshTargetList();
}

void CDlgMHP::OnRemoveTargets() {
    if (m_Targets.GetNextItem(-1, LVNI_SELECTED) < 0) return;
    if (AfxMessageBox(IDS_ASK_REMOVE, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return;
    std::vector<int> removed;
    // Goes from the bottom up, because deleting a row moves the ones below it up and a downward
    // loop would skip one each time.
    for (int nItem = m_Targets.GetItemCount() - 1; nItem >= 0; --nItem)
        if (m_Targets.GetItemState(nItem, LVIS_SELECTED) & LVIS_SELECTED) {
            removed.push_back(static_cast<int>(m_Targets.GetItemData(nItem)));
            m_Targets.DeleteItem(nItem);
        }
    // Highest index first: removing target 1 before target 4 would move the latter to 3.
    std::sort(removed.rbegin(), removed.rend());
    for (int i : removed) m_Process.RemoveTarget(i);
    // The rows left point at the targets' new places.
    for (int nItem = 0; nItem < m_Targets.GetItemCount(); ++nItem) {
        const int d = static_cast<int>(m_Targets.GetItemData(nItem));
        // An index drops by the number of removed ones below it: after removing 1 and 4, index 2
        // becomes 1 and 5 becomes 3. The list isn't rebuilt, so the remaining rows keep their "*"
        // marks.
        const auto nBelow = std::count_if(removed.begin(), removed.end(), [d](int r) { return r < d; });
        m_Targets.SetItemData(nItem, static_cast<DWORD_PTR>(d - nBelow));
    }
    MhpRestartProgressTimer(this);
}

void CDlgMHP::OnSelectTargets() {
    if (!UpdateData(TRUE)) return;
    CDlgMHPSelTargets dlg(this);
    dlg.m_strSource = m_Process.GetSource();
    dlg.m_pModel = m_Process.GetModelData();
    dlg.m_nBand = m_Process.GetBand();
    dlg.m_nRestrict = m_Process.m_nRestrict;
    if (dlg.DoModal() != IDOK) return;
    m_Process.AddTargets(dlg.m_Chosen);
    RefreshTargetList();
}

void CDlgMHP::OnShowShares() {
    const int i = GetSelectedTarget();
    if (i < 0) return;
    CDlgMHPShowPc* p = OpenMHPShowPcDlg(this);
    if (!p) return;
    // The graph is drawn in Refresh from the values set here, so all setters come before it. A
    // window already open for another target is turned to this one.
    p->SetBand(m_Process.GetBand());
    p->SetErrorOffset(m_Process.m_fErrorOffset);
    p->SetModelData(m_Process.GetModelData());
    p->SetInputs(m_Process.GetGroupInputs());
    p->SetTarget(m_Process.GetTargets()[static_cast<std::size_t>(i)].strTarget);
    p->Refresh();
    MhpRestartProgressTimer(p);
}

void CDlgMHP::OnModify() {
    const int nItem = m_Targets.GetNextItem(-1, LVNI_SELECTED);
    if (nItem < 0) {
        AfxMessageBox(IDS_CHOOSE_TARGET, MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (!UpdateData(TRUE)) return;
    // The test below reads the cell and so follows the rounding shown: 0.04 dB appears as "+0.0"
    // and counts as nothing to correct. For "---" atof gives 0 as well.
    const tagMHPTARGET& t = m_Process.GetTargets()[m_Targets.GetItemData(nItem)];
    // A row without an error to correct ("---" or 0) opens nothing, and says so.
    if (std::atof(m_Targets.GetItemText(nItem, kColError)) == 0.0) {
        CString strText;
        strText.Format(LoadText(IDS_NOTHING_TO_MODIFY), t.strTarget.GetString());
        AfxMessageBox(strText, MB_OK | MB_ICONINFORMATION);
        return;
    }
    CDlgMHPUpdate* p = OpenMHPUpdateDlg(this);
    if (!p) return;
    p->SetBand(m_Process.GetBand());
    p->SetSource(m_Process.GetSource());
    p->SetTarget(t.strTarget, t.dError);
    p->SetModelData(m_Process.GetModelData());
    p->SetInputs(m_Process.GetGroupInputs());
    p->SetResultData(m_Process.GetResultData());
    p->SetErrorSettings(m_Process.m_fErrorOffset, m_Process.m_fTolerance);
    p->Refresh();
}

void CDlgMHP::OnApply() {
    // Nothing collected: nothing to apply, and no question about it.
    if (m_Process.GetCollectedUpdates().GetUpdateCount() == 0) {
        AfxMessageBox(IDS_NOTHING_COLLECTED, MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (AfxMessageBox(IDS_ASK_APPLY, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return;
    CWaitCursor wait;
    if (!UpdateData(TRUE)) return;
    CHSEAModelData* pModel = m_Process.GetModelData();
    // Marks where the logs of this application begin: with 4 logs before and 6 after it, entries 4
    // and 5 go to the command log.
    const int nLogsBefore = pModel ? pModel->GetUpdateLogCount() : 0;
    const CMHPProcess::EApplied result = m_Process.ApplyUpdates();
    // Any other outcome, an undone application included, goes on to refresh the windows and the
    // list.
    if (result == CMHPProcess::kNotApplied) return;
    RefreshAll();
    // An undone application is no success to report. An applied one is told with what it
    // changed, and each update it made is a line of the command log, as a manual update's is.
    if (result == CMHPProcess::kApplied && pModel) {
        for (int i = nLogsBefore; i < pModel->GetUpdateLogCount(); ++i)
            if (const CUpdateLog* pLog = pModel->GetUpdateLog(i)) {
                CString strUpdate;
                strUpdate.Format("Update #:%d", pLog->GetUpdateNumber());
                AddCommandLog(GetAppState().GetCommandLogWnd(), datatree::kLogUpdateModel, 2, pModel->GetName().GetString(),
                              strUpdate.GetString());
            }
        // The last log is passed only when this application added one. Otherwise the text gets
        // null and shows 0 as the update number.
        AfxMessageBox(AppliedText(pModel, pModel->GetUpdateLogCount() > nLogsBefore
                                               ? pModel->GetUpdateLog(pModel->GetUpdateLogCount() - 1)
                                               : nullptr),
                      MB_OK | MB_ICONINFORMATION);
    }
    RefreshTargetList();
    m_Process.StoreTrClfs();
}

// Lists at most kAppliedLinesShown records and counts the rest: of 15 records 12 get a line and
// the closing line says 3. The order of the Format arguments is tied to the placeholders in the
// text of IDS_APPLIED.
CString CDlgMHP::AppliedText(CHSEAModelData* pModel, const CUpdateLog* pLast) const {
    const std::vector<UPDATE>& applied = m_Process.GetLastApplied();
    CString strChanges;
    for (std::size_t i = 0; i < applied.size() && i < kAppliedLinesShown; ++i) {
        const UPDATE& u = applied[i];
        CString strLine;
        strLine.Format("\n%s %s - %s: %.3e -> %.3e", GetUpdateTypeName(u.Type), u.Name1.GetString(), u.Name2.GetString(),
                       u.OldValue, u.NewValue);
        strChanges += strLine;
    }
    if (applied.size() > kAppliedLinesShown) {
        CString strMore;
        strMore.Format(IDS_APPLIED_MORE, static_cast<int>(applied.size() - kAppliedLinesShown));
        strChanges += "\n" + strMore;
    }
    CString strText;
    strText.Format(IDS_APPLIED, static_cast<int>(applied.size()), pModel->GetName().GetString(), m_strBand.GetString(),
                   pLast ? pLast->GetUpdateNumber() : 0, strChanges.GetString());
    return strText;
}

void CDlgMHP::OnErrorList() {
    const int i = GetSelectedTarget();
    if (i < 0) return;
    CDlgMHPErrList* p = OpenMHPErrListDlg(this);
    if (!p) return;
    p->SetErrorOffset(m_Process.m_fErrorOffset);
    p->SetTarget(m_Process.GetTargets()[static_cast<std::size_t>(i)].strTarget);
    p->SetBand(m_Process.GetBand());
    p->SetInputs(m_Process.GetGroupInputs());
    p->Refresh();
    MhpRestartProgressTimer(p);
}

void CDlgMHP::OnCapture() {
    if (CDlgWndCapture* p = CDlgWndCapture::ShowInstance(AfxGetMainWnd())) p->SetTargetWindow(this);
}

void CDlgMHP::OnRestrict() {
    // The box acts on the list at once, and the question after it settles only what later windows
    // start with: Yes stores 0, No stores 1. Ticking the box again stores 1 without asking.
    if (!UpdateData(TRUE)) return;
    RefreshTargetList();
    if (ExpDocServices::ProjectHasExpDataFolders() && !m_Process.m_nRestrict)
        g_nMHPDefaultRestriction = AfxMessageBox(IDS_KEEP_UNRESTRICTED, MB_YESNO | MB_ICONQUESTION) == IDYES ? 0 : 1;
    else
        g_nMHPDefaultRestriction = 1;
}

void CDlgMHP::OnSettingsChanged() {
    if (UpdateData(TRUE)) RefreshTargetList();
}

// Return in the window takes the tolerance and the offset as typed, as leaving their fields does.
void CDlgMHP::OnOK() { OnSettingsChanged(); }

// The message parameters stay unused: target, updates and mode are read from the one modification
// table, which must therefore still be open when the message is handled.
LRESULT CDlgMHP::OnTargetUpdates(WPARAM, LPARAM) {
    CDlgMHPUpdate* pTable = GetMHPUpdateDlg();
    if (!pTable) return 0;
    const CString strTarget = pTable->GetTargetName();
    // Collected before the row is looked for, so a target hidden by the restriction has its
    // updates taken although no row can show the "*".
    m_Process.AddTargetUpdates(strTarget, pTable->GetUpdateLog(), pTable->GetMode());
    for (int nItem = 0; nItem < m_Targets.GetItemCount(); ++nItem)
        if (m_Targets.GetItemText(nItem, kColTarget) == strTarget) {
            m_Targets.SetItemText(nItem, kColMod, "*");
            break;
        }
    return 0;
}
