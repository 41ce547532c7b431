/*
 * Lets the user choose which measurements of one experiment count, with the comparison windows
 * following each change. Every list row carries a pointer to its run, so clicks and commands lead
 * from the row to the run and on to m_model, and RefreshMarks then brings the rows back in line
 * with the runs. The model's state is saved when the dialog opens; Cancel restores it, and OK
 * checks it first. The dialog runs either modally on the stack or as one modeless instance that
 * deletes itself, and only the modeless form recalculates the project's data on OK.
 */
#include "measure/dialogs/sheets/DlgExpDataManagement.h"

#include <vector>

#include "app/HSEAProject.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "core/SystemContext.h"
#include "daq/QbxQtuChMgr.h"
#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExp.h"
#include "expsea/HSEAExpSet.h"
#include "expsea/dialogs/DlgExpErComp.h"
#include "measure/DAQExperiment.h"
#include "measure/ExpDoc.h"
#include "measure/ExtDAQExp.h"
#include "measure/dialogs/sheets/DlgExpProperty.h"
#include "measure/dialogs/sheets/DlgExpProperty2.h"
#include "measure/dialogs/sheets/DlgIEProperty.h"
#include "measure/dialogs/options/PSheetDAQOptions.h"
#include "platform/ui/Button.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/UiHost.h"
#include "platform/ui/View.h"

namespace DlgExpDataManagement_cpp {

// Widths and names are read with the same index 0 to 3 when the columns are made, so both arrays
// must keep the same length and order, which must also agree with the kColumn constants used for
// the cell texts.
constexpr int kColumnWidths[] = {60, 80, 300, 40};
const char* const kColumnNames[] = {"Serial #", "Date", "Comment", "File"};

// The project document the dialog works on: the application's main document.
COrvaneDoc* ProjectDocument() { return dynamic_cast<COrvaneDoc*>(theApp.GetMainDocument()); }

// The experimental SEA data are recalculated and the project's views and modified flag follow.
void RecalcExperimentalData() {
    CWaitCursor wait;
    CHSEAProject* pProject = GetCurrentProject();
    // The document's recalculation replaces the derived elements and tells the views so.
    if (COrvaneDoc* pProjectDoc = ProjectDocument(); pProjectDoc && pProject && pProject->GetDAQData(FALSE))
        pProjectDoc->RecalcExpData(FALSE);
    // Done even when the recalculation above was skipped for want of a project or its data, since
    // the runs themselves have changed by then.
    if (CDocument* pDoc = theApp.GetMainDocument()) {
        pDoc->UpdateAllViews(nullptr, 0, nullptr);
        pDoc->SetModifiedFlag(TRUE);
    }
}

}  // namespace DlgExpDataManagement_cpp

// Set as soon as the modeless object is made, before it has a window, which is why the static
// methods test GetSafeHwnd as well. A modal dialog never enters itself here.
CDlgExpDataManagement* CDlgExpDataManagement::s_pInstance = nullptr;

BEGIN_MESSAGE_MAP(CDlgExpDataManagement, CDialog)
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_NOTIFY(LVN_ITEMCHANGED, CDlgExpDataManagement::IDC_LIST, &CDlgExpDataManagement::OnItemChanged)
    ON_NOTIFY(NM_DBLCLK, CDlgExpDataManagement::IDC_LIST, &CDlgExpDataManagement::OnDblClkList)
    ON_CBN_SELENDOK(CDlgExpDataManagement::IDC_SELF_DATA, &CDlgExpDataManagement::OnSelfData)
    ON_BN_CLICKED(CDlgExpDataManagement::IDC_EXCLUDED, &CDlgExpDataManagement::OnExcluded)
    ON_BN_CLICKED(CDlgExpDataManagement::IDC_FLAG_BIT1, &CDlgExpDataManagement::OnFlagBit1)
    ON_BN_CLICKED(CDlgExpDataManagement::IDC_ALL, &CDlgExpDataManagement::OnAll)
    ON_BN_CLICKED(CDlgExpDataManagement::IDC_CHECK_FILES, &CDlgExpDataManagement::OnCheckFiles)
    ON_BN_CLICKED(CDlgExpDataManagement::IDC_REMOVE_MISSING, &CDlgExpDataManagement::OnRemoveMissing)
    ON_BN_CLICKED(CDlgExpDataManagement::IDC_OPEN, &CDlgExpDataManagement::OnOpen)
    ON_BN_CLICKED(CDlgExpDataManagement::IDC_OPTIONS, &CDlgExpDataManagement::OnOptions)
    ON_BN_CLICKED(CDlgExpDataManagement::IDC_PROPERTIES, &CDlgExpDataManagement::OnProperties)
    ON_BN_CLICKED(CDlgExpDataManagement::IDC_ER_COMPARISON, &CDlgExpDataManagement::OnErComparison)
    ON_BN_CLICKED(CDlgExpDataManagement::IDC_ENERGY_COMPARISON, &CDlgExpDataManagement::OnEnergyComparison)
    ON_BN_CLICKED(CDlgExpDataManagement::IDC_SYMMETRIC, &CDlgExpDataManagement::OnSymmetric)
    ON_MESSAGE(CDlgExpDataManagement::WM_SELECT_ROW, &CDlgExpDataManagement::OnSelectRow)
END_MESSAGE_MAP()

CDlgExpDataManagement::CDlgExpDataManagement(CHSEAExp* pExp, CWnd* pParent, int bModal)
    : CDialog(IDD, pParent), m_model(pExp), m_bModal(bModal ? TRUE : FALSE) {}

CDlgExpDataManagement::~CDlgExpDataManagement() = default;

// ---- opening ----------------------------------------------------------------------------------------

CDlgExpDataManagement* CDlgExpDataManagement::CreateInstance(CHSEAExp* pExp, CWnd* pParent) {
    // Makes the object only; the window is left to the caller. Null means that an instance exists
    // already or that there is no experiment.
    if (s_pInstance || !pExp) return nullptr;
    s_pInstance = new CDlgExpDataManagement(pExp, pParent, 0);
    return s_pInstance;
}

// Returns the dialog only when this call has opened it. If one is open already, it is shown with
// the experiment it was opened for, whatever pExp is, and the result is null.
CDlgExpDataManagement* CDlgExpDataManagement::OpenModeless(CHSEAExp* pExp, CWnd* pParent) {
    // The one open comes to the front (restored when it was minimised), so that the command
    // shows the user where it is.
    if (s_pInstance && s_pInstance->GetSafeHwnd() && pExp) {
        s_pInstance->ShowWindow(SW_SHOW);
        return nullptr;
    }
    CDlgExpDataManagement* pDlg = CreateInstance(pExp, pParent);
    if (!pDlg) return nullptr;
    if (!pDlg->Create(IDD, pParent)) {
        s_pInstance = nullptr;
        delete pDlg;
        return nullptr;
    }
    pDlg->ShowWindow(SW_SHOW);
    return pDlg;
}

// With a window, DestroyWindow leads to PostNcDestroy, which clears the pointer and deletes the
// object, so nothing may use it afterwards. Without a window that message never comes, and the
// object is deleted here. Neither way passes through OnOK or OnCancel: the changes are neither
// recalculated nor restored.
void CDlgExpDataManagement::CloseInstance() {
    if (!s_pInstance) return;
    if (s_pInstance->GetSafeHwnd()) {
        s_pInstance->DestroyWindow();
    } else {
        delete s_pInstance;
        s_pInstance = nullptr;
    }
}

// Concerns the modeless dialog alone. Refilling deletes the rows together with their marks and
// File texts, so both are written again, the File column only if it had been filled before.
void CDlgExpDataManagement::RefreshInstance() {
    if (!s_pInstance || !s_pInstance->GetSafeHwnd()) return;
    s_pInstance->FillList();
    s_pInstance->RefreshMarks();
    if (s_pInstance->m_bFileColumnShown) s_pInstance->CheckFiles();
}

INT_PTR CDlgExpDataManagement::RunModal(CHSEAExp* pExp, CWnd* pParent, CDAQExperiment* pFromRun) {
    if (!pExp) return IDCANCEL;
    CDlgExpDataManagement dlg(pExp, pParent, 1);
    // Must be set before DoModal, since OnInitDialog builds the caption from it.
    dlg.m_pFromRun = pFromRun;
    return dlg.DoModal();
}

void CDlgExpDataManagement::PostNcDestroy() {
    // Only the modeless instance was made with new. The test keeps a modal dialog, which lives on
    // the stack of RunModal, from being deleted.
    if (s_pInstance == this) {
        s_pInstance = nullptr;
        delete this;
    }
}

void CDlgExpDataManagement::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LIST, m_List);
    DDX_Control(pDX, IDC_SELF_DATA, m_SelfData);
}

BOOL CDlgExpDataManagement::OnInitDialog() {
    using namespace DlgExpDataManagement_cpp;
    CDialog::OnInitDialog();
    CHSEAExp* pExp = GetExperiment();
    const int nKind = m_model.GetKind();
    // The self data choice is open to kind 0 only; for the other kinds the combo merely shows the
    // state of the selected run.
    m_SelfData.EnableWindow(nKind == 0);
    m_SelfData.ResetContent();
    const CString items[] = {LoadText(IDS_SELF_NONE), pExp ? pExp->GetSubsystemName(0) : CString(),
                             pExp ? pExp->GetSubsystemName(1) : CString(), LoadText(IDS_SELF_BOTH)};
    // The items carry -1 (none), 0 and 1 (the first or second subsystem) and 2 (both). The data is
    // set at the index AddString returns, so it stays with its text even if the combo orders its
    // items differently.
    for (int i = 0; i < 4; i++) m_SelfData.SetItemData(m_SelfData.AddString(items[i]), static_cast<DWORD_PTR>(i - 1));
    m_SelfData.SetCurSel(0);
    // Saved before any control can change a run, because this is the state that OnCancel goes back
    // to.
    m_model.SaveState();
    for (int c = 0; c < 4; c++) m_List.InsertColumn(c, kColumnNames[c], LVCFMT_LEFT, kColumnWidths[c]);
    m_List.SetExtendedStyle(m_List.GetExtendedStyle() | LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    SetDlgItemText(IDC_NAME, pExp ? CString(pExp->GetName()) : CString());
    if (CMElement* pFromExp = m_pFromRun ? m_pFromRun->GetParent() : nullptr) {
        CString strCaption, strTitle;
        GetWindowText(strCaption);
        strTitle.Format(LoadText(IDS_FROM_RUN), strCaption.GetString(), pFromExp->GetName().GetString(),
                        m_pFromRun->GetName().GetString());
        SetWindowText(strTitle);
    }
    FillList();
    RefreshMarks();
    CheckDlgButton(IDC_EXCLUDED, pExp && !pExp->IsEnabled() ? 1 : 0);
    CheckDlgButton(IDC_FLAG_BIT1, pExp && pExp->GetFlagBit1() ? 1 : 0);
    ShowKindControls();
    CheckDlgButton(IDC_ALL, 1);
    // A modal run shows its comparisons at once: both windows for kind 1, one for the other kinds.
    // They are opened after the list and its marks are filled.
    if (m_bModal) {
        if (nKind == 1) OpenErComparison();
        OpenEnergyComparison();
    }
    // Set last: from here on a changed check box counts as the user's and is passed on to the
    // model.
    m_bListReady = TRUE;
    UpdateButtons();
    return TRUE;
}

// Kind 1 gets the comparison, symmetric and energy buttons, kind 2 the energy button only, and
// kind 0 none of them. The box for all runs stays visible but is enabled for kinds 1 and 2 only. A
// modal run also hides Open, which OnOpen would refuse anyway.
void CDlgExpDataManagement::ShowKindControls() {
    const int nKind = m_model.GetKind();
    auto show = [this](int nID, bool b) {
        if (CWnd* p = GetDlgItem(nID)) p->ShowWindow(b ? SW_SHOW : SW_HIDE);
    };
    show(IDC_ER_COMPARISON, nKind == 1);
    show(IDC_SYMMETRIC, nKind == 1);
    show(IDC_ENERGY_COMPARISON, nKind == 1 || nKind == 2);
    if (CWnd* p = GetDlgItem(IDC_ALL)) p->EnableWindow(nKind == 1 || nKind == 2);
    if (m_bModal) show(IDC_OPEN, false);
}

// ---- the list ----------------------------------------------------------------------------------------

CDAQExperiment* CDlgExpDataManagement::GetRun(int i) const {
    // A row out of range gives null, so the -1 of GetSelectedRow can be passed in directly and
    // callers need to test only the result. The list does not own the runs: after runs are removed
    // it must be refilled before its rows are used.
    if (!m_List.GetSafeHwnd() || i < 0 || i >= m_List.GetItemCount()) return nullptr;
    return reinterpret_cast<CDAQExperiment*>(m_List.GetItemData(i));
}

int CDlgExpDataManagement::GetSelectedRow() const {
    return m_List.GetSafeHwnd() ? m_List.GetNextItem(-1, LVNI_SELECTED) : -1;
}

void CDlgExpDataManagement::SelectRow(int i) {
    if (!m_List.GetSafeHwnd() || i < 0 || i >= m_List.GetItemCount()) return;
    // The list reports this change through OnItemChanged, so selecting a row in code updates the
    // comparison windows and the combo just as a click does.
    m_List.SetItemState(i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_List.EnsureVisible(i, FALSE);
}

// The new rows have neither their check state nor the marked serial text yet, so callers follow
// this with RefreshMarks. The flag holds off OnItemChanged, which would otherwise react to each
// row inserted.
void CDlgExpDataManagement::FillList() {
    if (!GetSafeHwnd() || !GetExperiment()) return;
    m_bRefreshing = TRUE;
    m_List.DeleteAllItems();
    int nRow = 0;
    for (CDAQExperiment* pRun : m_model.GetRuns()) {
        const int i = m_List.InsertItem(nRow++, CExpDataManagement::SerialText(pRun));
        m_List.SetItemData(i, reinterpret_cast<DWORD_PTR>(pRun));
        m_List.SetItemText(i, kColumnDate, CExpDataManagement::DateText(pRun));
        m_List.SetItemText(i, kColumnComment, pRun->GetInfoText());
    }
    m_bRefreshing = FALSE;
}

void CDlgExpDataManagement::RefreshMarks() {
    if (!GetSafeHwnd()) return;
    // SetCheck makes the list send LVN_ITEMCHANGED. Without this flag OnItemChanged would take it
    // for a click and call RefreshMarks again from within this loop.
    m_bRefreshing = TRUE;
    for (int i = 0; i < m_List.GetItemCount(); i++) {
        CDAQExperiment* pRun = GetRun(i);
        if (!pRun) continue;
        m_List.SetCheck(i, pRun->IsEnabled());
        m_List.SetItemText(i, kColumnSerial, m_model.MarkText(pRun));
    }
    m_bRefreshing = FALSE;
}

void CDlgExpDataManagement::OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    auto* p = reinterpret_cast<NMLISTVIEW*>(pNMHDR);
    if (!(p->uChanged & LVIF_STATE) || m_bRefreshing) return;
    // The check box is the state image: 0x1000 for an empty box, 0x2000 for a checked one. A click
    // changes one into the other, so the XOR gives 0x3000 and the test holds. A new row goes from
    // 0 to 0x1000; its old state has no image, so it is not taken for a click.
    if (m_bListReady && ((p->uNewState ^ p->uOldState) & LVIS_STATEIMAGEMASK) && (p->uOldState & LVIS_STATEIMAGEMASK)) {
        if (CDAQExperiment* pRun = GetRun(p->iItem)) {
            m_model.SetChecked(pRun, m_List.GetCheck(p->iItem));
            RebuildComparisons();
            // Every row is marked again from the runs, so the box shows what the model made of the
            // click and other rows that depend on it follow.
            RefreshMarks();
        }
    }
    // Only the row that becomes selected counts. The row losing the selection is reported
    // separately and ignored, so moving from row 2 to row 5 calls RowSelected once, with 5.
    if ((p->uNewState & LVIS_SELECTED) && !(p->uOldState & LVIS_SELECTED)) RowSelected(p->iItem);
}

// Passes the run to whichever comparison windows are open; GetInstance gives null for the others.
// The combo follows too, unless OnSelfData is at work.
void CDlgExpDataManagement::RowSelected(int nRow) {
    CDAQExperiment* pRun = GetRun(nRow);
    if (CDlgExpErComp* pEr = CDlgExpErComp::GetInstance()) pEr->ShowSelection(pRun, nRow);
    if (CDlgExpSrcEnergyComp* pSrc = CDlgExpSrcEnergyComp::GetInstance()) pSrc->ShowSelection(pRun, nRow);
    if (CDlgExpIEEnergyComp* pIE = CDlgExpIEEnergyComp::GetInstance()) pIE->ShowSelection(pRun, nRow);
    if (m_bComboSync && m_SelfData.GetSafeHwnd()) m_SelfData.SetCurSel(m_model.GetSelfDataItem(pRun));
    UpdateButtons();
}

void CDlgExpDataManagement::UpdateButtons() {
    CDAQExperiment* pRun = GetRun(GetSelectedRow());
    // An external run (CExtDAQExp) cannot be opened and offers no file check here, only its
    // properties. With no row selected all three buttons are disabled.
    const bool bOwnData = pRun && !dynamic_cast<CExtDAQExp*>(pRun);
    if (CWnd* p = GetDlgItem(IDC_OPEN)) p->EnableWindow(bOwnData);
    if (CWnd* p = GetDlgItem(IDC_CHECK_FILES)) p->EnableWindow(bOwnData);
    if (CWnd* p = GetDlgItem(IDC_PROPERTIES)) p->EnableWindow(pRun != nullptr);
}

void CDlgExpDataManagement::RebuildComparisons() {
    const int nKind = m_model.GetKind();
    if (nKind == 1) {
        if (CDlgExpErComp* pEr = CDlgExpErComp::GetInstance()) pEr->Rebuild();
        if (CDlgExpSrcEnergyComp* pSrc = CDlgExpSrcEnergyComp::GetInstance()) pSrc->Rebuild();
    } else if (nKind == 2) {
        if (CDlgExpIEEnergyComp* pIE = CDlgExpIEEnergyComp::GetInstance()) pIE->Rebuild();
    }
}

// Lets another window choose a row by message, with the row number in wParam. A number outside the
// list only refreshes the marks and moves the focus, since SelectRow ignores it.
LRESULT CDlgExpDataManagement::OnSelectRow(WPARAM wParam, LPARAM) {
    RefreshMarks();
    m_List.SetFocus();
    SelectRow(static_cast<int>(wParam));
    return 0;
}

void CDlgExpDataManagement::OnDblClkList(NMHDR*, LRESULT* pResult) {
    *pResult = 0;
    // Works on the selected row and not on the click position, so a double click that leaves no
    // row selected does nothing.
    OnOpen();
}

// ---- the boxes and the combo ---------------------------------------------------------------------

void CDlgExpDataManagement::OnSelfData() {
    CDAQExperiment* pRun = GetRun(GetSelectedRow());
    const int nSel = m_SelfData.GetCurSel();
    // For a run that is switched off the choice is not taken, and the combo keeps showing it until
    // a row is selected again.
    if (!pRun || !pRun->IsEnabled()) return;
    m_model.SetSelfDataItem(pRun, nSel);
    // While this is off, RowSelected leaves the combo as the user has just set it, should a
    // selection be reported during the refresh.
    m_bComboSync = FALSE;
    RefreshMarks();
    m_bComboSync = TRUE;
}

void CDlgExpDataManagement::OnExcluded() {
    // The box has the opposite sense of the flag: checked means excluded, hence SetEnabled(FALSE).
    // The experiment is changed at once and not on OK.
    if (CHSEAExp* pExp = GetExperiment()) pExp->SetEnabled(IsDlgButtonChecked(IDC_EXCLUDED) ? FALSE : TRUE);
}

void CDlgExpDataManagement::OnFlagBit1() {
    if (CHSEAExp* pExp = GetExperiment()) pExp->SetFlagBit1(IsDlgButtonChecked(IDC_FLAG_BIT1) ? TRUE : FALSE);
}

void CDlgExpDataManagement::OnAll() {
    // The runs are set through the model and not by checking the rows, which would go through
    // OnItemChanged each time. For ten runs the comparisons are thus rebuilt once instead of ten
    // times.
    const BOOL bCheck = IsDlgButtonChecked(IDC_ALL) ? TRUE : FALSE;
    for (int i = 0; i < m_List.GetItemCount(); i++)
        if (CDAQExperiment* pRun = GetRun(i)) m_model.SetChecked(pRun, bCheck);
    RebuildComparisons();
    RefreshMarks();
}

// ---- files --------------------------------------------------------------------------------------------

void CDlgExpDataManagement::CheckFiles() {
    CWaitCursor wait;
    CHSEAProject* pProject = GetCurrentProject();
    const BOOL bOwnFolders = pProject && pProject->HasExpDataFolders();
    for (int i = 0; i < m_List.GetItemCount(); i++)
        if (CDAQExperiment* pRun = GetRun(i))
            m_List.SetItemText(i, kColumnFile,
                               CExpDataManagement::FileMarkText(CExpDataManagement::GetFileMark(pRun, bOwnFolders)));
    // Remembered so that later refills of the list fill the File column again; until the first
    // check it stays empty.
    m_bFileColumnShown = TRUE;
}

void CDlgExpDataManagement::OnCheckFiles() { CheckFiles(); }

// Returns the number of runs removed, 0 also when the user declines.
int CDlgExpDataManagement::RemoveMissing() {
    if (AfxMessageBox(CExpDataManagement::IDS_REMOVE_MISSING, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return 0;
    CWaitCursor wait;
    std::vector<CString> unreadable;
    const int nRemoved = m_model.RemoveMissing(unreadable);
    // Reported whether or not a run was removed, so the user learns of files that exist but could
    // not be read.
    if (!unreadable.empty()) {
        CString text = "\r\n### The data file cannot be read ###\r\n";
        for (const CString& s : unreadable) text += s + "\r\n";
        GetSystemContext().Output(text);
    }
    if (nRemoved > 0) {
        // Must come first: the old rows still point to runs that the model has just removed, and
        // RefreshMarks and CheckFiles read the runs through those pointers.
        FillList();
        RefreshMarks();
        if (m_bFileColumnShown) CheckFiles();
        RebuildComparisons();
    }
    return nRemoved;
}

void CDlgExpDataManagement::OnRemoveMissing() { RemoveMissing(); }

// ---- the selected measurement -----------------------------------------------------------------------

void CDlgExpDataManagement::OnOpen() {
    CDAQExperiment* pRun = GetRun(GetSelectedRow());
    if (!pRun || m_bModal || dynamic_cast<CExtDAQExp*>(pRun)) return;
    if (COrvaneDoc* pDoc = DlgExpDataManagement_cpp::ProjectDocument()) pDoc->OpenDAQExperiment(pRun);
}

void CDlgExpDataManagement::OnOptions() {
    CDAQExperiment* pRun = GetRun(GetSelectedRow());
    // A run without options has nothing to show in the sheet, so the command does nothing.
    if (!pRun || !pRun->GetOptions()) return;
    CPSheetDAQOptions sheet(LoadText(IDS_OPTIONS_CAPTION), pRun, 1);
    sheet.DoModal();
}

// Four dialogs are tried in a fixed order: the one for kind 2, the one for a run whose inventory
// has boards, units and channels, the one for an external run, and the general one. The order
// matters: an external run with a complete inventory gets the second dialog, and one lacking any
// of the three lists gets the third.
void CDlgExpDataManagement::ShowProperties() {
    CDAQExperiment* pRun = GetRun(GetSelectedRow());
    if (!pRun) return;
    CHSEAProject* pProject = GetCurrentProject();
    if (m_model.GetKind() == 2) {
        CDlgIEProperty::CModal modal(this);
        modal.GetDialog().SetContext(2, pProject, pRun, 0, nullptr);
        modal.GetDialog().DoModal();
        return;
    }
    const CQbxQtuChMgr* pInventory = pRun->GetQtuChMgr();
    if (pInventory && pInventory->GetBoards().GetSize() > 0 && pInventory->GetUnits().GetSize() > 0 &&
        pInventory->GetChannels().GetSize() > 0) {
        CDlgExpProperty2::CModal modal(this);
        CNewExpSetup& setup = modal.GetDialog().GetSetup();
        setup.m_nExisting = 1;
        setup.m_nKind = m_model.GetKind();
        setup.m_pProject = pProject;
        setup.m_Experiments = {pRun};
        modal.GetDialog().DoModal();
        return;
    }
    if (auto* pExt = dynamic_cast<CExtDAQExp*>(pRun)) {
        CDlgExpProperty3 dlg(this);
        dlg.SetContext(pExt, pProject);
        if (dlg.DoModal() == IDOK) {
            // The refill brings new rows with new check boxes; with the list marked as not ready,
            // none of these changes can reach the model as a click.
            m_bListReady = FALSE;
            FillList();
            RefreshMarks();
            m_bListReady = TRUE;
        }
        return;
    }
    CDlgExpProperty::CModal modal(this);
    modal.GetDialog().SetContext(pRun, pProject, 2, 0);
    modal.GetDialog().DoModal();
}

void CDlgExpDataManagement::OnProperties() { ShowProperties(); }

// ---- comparisons and the symmetric listing ---------------------------------------------------------

void CDlgExpDataManagement::OpenErComparison() { CDlgExpErComp::Open(GetExperiment(), this); }

// Any kind but 1 gets the second window. The button is shown for kinds 1 and 2 only, but
// OnInitDialog calls this for every kind in a modal run.
void CDlgExpDataManagement::OpenEnergyComparison() {
    if (m_model.GetKind() == 1)
        CDlgExpSrcEnergyComp::Open(GetExperiment(), this);
    else
        CDlgExpIEEnergyComp::Open(GetExperiment(), this);
}

void CDlgExpDataManagement::OnErComparison() { OpenErComparison(); }
void CDlgExpDataManagement::OnEnergyComparison() { OpenEnergyComparison(); }

void CDlgExpDataManagement::ListSymmetric() {
    // The button is hidden for other kinds; the test covers direct calls as well.
    if (m_model.GetKind() != 1) return;
    CHSEAProject* pProject = GetCurrentProject();
    CHSEADaqData* pData = pProject ? pProject->GetDAQData(TRUE) : nullptr;
    // The output pane is shown even when nothing is listed.
    GetSystemContext().Output(m_model.ListSymmetric(pData));
}

void CDlgExpDataManagement::OnSymmetric() { ListSymmetric(); }

// ---- closing ---------------------------------------------------------------------------------------------

void CDlgExpDataManagement::OnOK() {
    if (!UpdateData(TRUE)) return;
    // The model answers with the id of the message to show, or 0 when the state can be accepted.
    // After a message the dialog stays open with the user's changes.
    if (const UINT nID = m_model.CheckOK()) {
        AfxMessageBox(nID, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // A modal run ends here without ApplyChanges, so no recalculation is started; its caller gets
    // IDOK.
    if (m_bModal) {
        EndDialog(IDOK);
        return;
    }
    ApplyChanges();
    // Must stay the last step: for the modeless dialog it ends in "delete this", so the changes
    // are applied before it and no member may be used after it.
    DestroyWindow();
}

// Does nothing when the model is as it was saved, which spares the recalculation and leaves the
// project's modified flag alone. Otherwise the window is hidden first, so it is off the screen
// while the recalculation runs.
BOOL CDlgExpDataManagement::ApplyChanges() {
    if (!m_model.HasChanged()) return FALSE;
    ShowWindow(SW_HIDE);
    DlgExpDataManagement_cpp::RecalcExperimentalData();
    return TRUE;
}

void CDlgExpDataManagement::OnCancel() {
    // Restored while the object still exists; in the modeless case DestroyWindow deletes it.
    m_model.RestoreState();
    if (m_bModal)
        EndDialog(IDCANCEL);
    else
        DestroyWindow();
}

// The close box therefore discards the changes just as Cancel does.
void CDlgExpDataManagement::OnClose() { OnCancel(); }

// The comparison windows show the runs of this experiment and were opened with this dialog as
// parent, so they are closed before it goes. This runs for OK, Cancel and CloseInstance alike.
void CDlgExpDataManagement::OnDestroy() {
    CDlgExpErComp::CloseInstance();
    CDlgExpSrcEnergyComp::CloseInstance();
    CDlgExpIEEnergyComp::CloseInstance();
    CDialog::OnDestroy();
}

// ---- the measurement document's openings ------------------------------------------------------------

namespace DlgExpDataManagement_cpp {

// An element that is not a CHSEAExp is ignored. The dialog's parent is the first view of the
// project document, or none when there is no document or view.
void RunFromMeasurement(CMElement* pElement, int, CDAQExperiment* pFromRun) {
    auto* pExp = dynamic_cast<CHSEAExp*>(pElement);
    if (!pExp) return;
    COrvaneDoc* pDoc = ProjectDocument();
    CWnd* pParent = nullptr;
    if (pDoc) {
        POSITION pos = pDoc->GetFirstViewPosition();
        if (CView* pView = pos ? pDoc->GetNextView(pos) : nullptr) pParent = pView;
    }
    CDlgExpDataManagement::RunModal(pExp, pParent, pFromRun);
}

// The initialiser of this constant fills in the hooks while the program starts, so CExpDoc can
// run, close and refresh the dialog through plain function pointers. Close and refresh reach only
// the modeless instance.
const bool g_bDataManagementInstalled = [] {
    CExpDoc::Hooks().pRunDataManagement = &RunFromMeasurement;
    CExpDoc::Hooks().pCloseDataManagement = &CDlgExpDataManagement::CloseInstance;
    CExpDoc::Hooks().pRefreshDataManagement = &CDlgExpDataManagement::RefreshInstance;
    return true;
}();

}  // namespace DlgExpDataManagement_cpp
