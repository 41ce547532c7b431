/*
 * Lets the user tick pairs of subsystems and turns the ticked ones into a CLF modifier list. The
 * pairs sit in three owning lists, and the list control shows the one chosen by the radio buttons;
 * each row keeps a raw pointer to its pair as item data, so a pair has to stay in its list while a
 * row shows it. Check boxes and enabled flags are kept in step both ways, with m_bTrackChecks off
 * while code changes the rows. Modeless dialogs are filed in a map by owner window, and taking the
 * entry out decides who deletes the dialog. The project must be set before the window is created,
 * because OnInitDialog fills the experiment pairs from it.
 */
#include "update/dialogs/DlgSelectSlaveExpPairs.h"

#include <map>

#include "app/HSEAProject.h"
#include "app/SubsystemChoices.h"
#include "app/dialogs/DlgSelectSubsystem.h"
#include "core/GfxUtil.h"
#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExp.h"
#include "platform/ui/Button.h"
#include "platform/base/StringTable.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/ListCtrl.h"
#include "solver/ModClf.h"

namespace {

// The open dialogs by owner window; the modal one under the null key.
std::map<const CWnd*, CDlgSelectSlaveExpPairs*>& SlavePairDialogs() {
    // Made at the first call; it holds plain pointers, so erasing an entry deletes no dialog.
    static std::map<const CWnd*, CDlgSelectSlaveExpPairs*> dialogs;
    return dialogs;
}

// The entry holding the dialog, forgotten; FALSE when none held it.
BOOL ForgetSlavePairDialog(const CDlgSelectSlaveExpPairs* pDialog) {
    // Searches by value, because the callers have the dialog and not the owner it was filed under.
    auto& dialogs = SlavePairDialogs();
    for (auto it = dialogs.begin(); it != dialogs.end(); ++it)
        if (it->second == pDialog) {
            // The erase invalidates the iterator, so the search has to end here.
            dialogs.erase(it);
            return TRUE;
        }
    return FALSE;
}

// Looks the record up by names and kind before adding it, so a pair that is both an experiment
// pair and a user pair does not get a second record.
void AddModClfOnce(CModClfList& list, const CString& strFirst, const CString& strSecond, int nKind) {
    CModClfKey key;
    key.names = {strFirst, strSecond, ""};
    key.nKey2 = nKind;
    if (list.Find(key) < 0) list.Add(std::make_unique<CModClf>(strFirst, strSecond, "", -1, nKind));
}

}  // namespace

// ---- pairs ----------------------------------------------------------------------------------------

CDlgSelectSlaveExpPairs::CPair::CPair(LPCTSTR lpszFirst, LPCTSTR lpszSecond, CHSEAProject* pProject)
    : m_pProject(pProject) {
    // m_pExp stays null, and that alone marks a user pair in the getters below.
    m_strNames[0] = lpszFirst;
    m_strNames[1] = lpszSecond;
}

CString CDlgSelectSlaveExpPairs::CPair::GetName() const {
    if (m_pExp) return m_pExp->GetName();
    CString strName;
    // Names A and B give "USER-[A]<->[B]", which keeps user pairs apart from experiment names in
    // the list.
    strName.Format("USER-[%s]<->[%s]", static_cast<LPCTSTR>(m_strNames[0]), static_cast<LPCTSTR>(m_strNames[1]));
    return strName;
}

// A user pair answers an index other than 0 or 1 with an empty string; an experiment pair passes
// the index on to its experiment.
CString CDlgSelectSlaveExpPairs::CPair::GetSubsystemName(int i) const {
    if (m_pExp) return m_pExp->GetSubsystemName(i);
    return i == 0 || i == 1 ? m_strNames[i] : CString();
}

int CDlgSelectSlaveExpPairs::CPair::GetSubsystemCount() const { return m_pExp ? m_pExp->GetSubsystemCount() : 2; }

// How many of the orders (first, second) and (second, first) BuildModClfList records: a type-1
// experiment counts for the first order only, a user pair for both.
int CDlgSelectSlaveExpPairs::CPair::GetDirectionCount() const {
    if (!m_pExp) return 2;
    return m_pExp->GetExpType() == 1 ? 1 : m_pExp->GetSubsystemCount();
}

int CDlgSelectSlaveExpPairs::CPair::GetExpType() const {
    if (!m_pExp) return 2;
    const int nType = m_pExp->GetExpType();
    return nType == 0 || nType == 1 ? nType : -1;
}

// A user pair counts as connected without asking the project, so it gets kind 0 in
// BuildModClfList. An experiment pair without a project counts as not connected.
BOOL CDlgSelectSlaveExpPairs::CPair::IsConnected() const {
    if (!m_pExp) return TRUE;
    return m_pProject && m_pProject->IsConnected(GetSubsystemName(0), GetSubsystemName(1));
}

// Takes ownership and returns the index of the new pair. The pairs are separate heap objects, so
// pointers held by list rows stay valid when the vector grows.
int CDlgSelectSlaveExpPairs::CPairList::Add(std::unique_ptr<CPair> pPair) {
    m_Pairs.push_back(std::move(pPair));
    return GetCount() - 1;
}

// Compares addresses only and never looks into pPair, so ShowPairs can pass item data that belongs
// to another list.
int CDlgSelectSlaveExpPairs::CPairList::IndexOf(const CPair* pPair) const {
    for (int i = 0; i < GetCount(); i++)
        if (GetAt(i) == pPair) return i;
    return -1;
}

CDlgSelectSlaveExpPairs::CPair* CDlgSelectSlaveExpPairs::CPairList::FindByExp(const CHSEAExp* pExp, int nStart) const {
    // A negative start is taken as 0; a start past the end finds nothing.
    for (int i = nStart < 0 ? 0 : nStart; i < GetCount(); i++)
        if (GetAt(i)->GetExp() == pExp) return GetAt(i);
    return nullptr;
}

CDlgSelectSlaveExpPairs::CPair* CDlgSelectSlaveExpPairs::CPairList::FindByNames(LPCTSTR lpszFirst,
                                                                                 LPCTSTR lpszSecond) const {
    const CString a(lpszFirst), b(lpszSecond);
    for (int i = 0; i < GetCount(); i++) {
        CPair* p = GetAt(i);
        // Experiment pairs leave m_strNames empty, so they are passed over here instead of being
        // compared.
        if (p->GetExp()) continue;
        if ((p->m_strNames[0] == a && p->m_strNames[1] == b) || (p->m_strNames[0] == b && p->m_strNames[1] == a))
            return p;
    }
    return nullptr;
}

void CDlgSelectSlaveExpPairs::CPairList::CollectByState(BOOL bEnabled, std::vector<CPair*>& found) const {
    // Both flags are reduced to true or false first, since a BOOL is an int and two different
    // non-zero values would not compare equal.
    for (int i = 0; i < GetCount(); i++)
        if ((GetAt(i)->m_bEnabled != FALSE) == (bEnabled != FALSE)) found.push_back(GetAt(i));
}

// ---- the dialogs by owner -------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgSelectSlaveExpPairs, CDialog)
    ON_BN_CLICKED(CDlgSelectSlaveExpPairs::IDC_KIND0, &CDlgSelectSlaveExpPairs::OnRadio)
    ON_BN_CLICKED(CDlgSelectSlaveExpPairs::IDC_KIND1, &CDlgSelectSlaveExpPairs::OnRadio)
    ON_BN_CLICKED(CDlgSelectSlaveExpPairs::IDC_USER, &CDlgSelectSlaveExpPairs::OnRadio)
    ON_BN_CLICKED(CDlgSelectSlaveExpPairs::IDC_ENABLE, &CDlgSelectSlaveExpPairs::OnEnable)
    ON_BN_CLICKED(CDlgSelectSlaveExpPairs::IDC_DISABLE, &CDlgSelectSlaveExpPairs::OnDisable)
    ON_BN_CLICKED(CDlgSelectSlaveExpPairs::IDC_ALL, &CDlgSelectSlaveExpPairs::OnAll)
    ON_BN_CLICKED(CDlgSelectSlaveExpPairs::IDC_ADD_SUBSYSTEM, &CDlgSelectSlaveExpPairs::OnAddSubsystemPairs)
    ON_BN_CLICKED(CDlgSelectSlaveExpPairs::IDC_ADD_USER_PAIR, &CDlgSelectSlaveExpPairs::OnAddUserPair)
    ON_NOTIFY(LVN_ITEMCHANGED, CDlgSelectSlaveExpPairs::IDC_PAIR_LIST, &CDlgSelectSlaveExpPairs::OnItemChanged)
    ON_WM_CLOSE()
END_MESSAGE_MAP()

CDlgSelectSlaveExpPairs::CModal::CModal(CWnd* pParent) : CModalInMap(SlavePairDialogs(), new CDlgSelectSlaveExpPairs(TRUE, pParent)) {}

// No window is made here. The modifier list exists from the start, so GetModClfList gives an empty
// list until BuildModClfList has run.
CDlgSelectSlaveExpPairs::CDlgSelectSlaveExpPairs(BOOL bModal, CWnd* pParent)
    : CDialog(IDD, pParent), m_bModal(bModal), m_pModClfList(std::make_unique<CModClfList>()) {}

CDlgSelectSlaveExpPairs::~CDlgSelectSlaveExpPairs() {
    // The map forgot the dialog already, so the end of its window deletes nothing.
    if (!m_bModal && GetSafeHwnd()) DestroyWindow();
}

// The entry is made at once, before the dialog has a window, so a second call for the same owner
// is refused from then on. The returned pointer is not the caller's to delete: it goes through
// CloseForOwner, RemoveDialog or the end of its window.
CDlgSelectSlaveExpPairs* CDlgSelectSlaveExpPairs::CreateForOwner(const CWnd* pOwner, CWnd* pParent) {
    auto& dialogs = SlavePairDialogs();
    if (dialogs.count(pOwner)) return nullptr;
    auto* pDialog = new CDlgSelectSlaveExpPairs(FALSE, pParent);
    dialogs[pOwner] = pDialog;
    return pDialog;
}

CDlgSelectSlaveExpPairs* CDlgSelectSlaveExpPairs::FindForOwner(const CWnd* pOwner) {
    auto& dialogs = SlavePairDialogs();
    // Looked up with find, because operator[] would enter a null dialog for an unknown owner and
    // CreateForOwner would then refuse that owner.
    auto it = dialogs.find(pOwner);
    return it == dialogs.end() ? nullptr : it->second;
}

void CDlgSelectSlaveExpPairs::CloseForOwner(const CWnd* pOwner) {
    if (CDlgSelectSlaveExpPairs* pDialog = FindForOwner(pOwner)) RemoveDialog(pDialog);
}

// The entry goes first, then the dialog: its window's end then finds no entry and deletes
// nothing, so the dialog is deleted once whichever end comes first. While one of the dialog's
// own handlers runs (the owner answering OK), the deletion waits until that handler returns.
void CDlgSelectSlaveExpPairs::RemoveDialog(CDlgSelectSlaveExpPairs* pDialog) {
    // The pointer is only compared until an entry is found, so a repeated call for a dialog
    // already removed returns without reading its members. A modal dialog loses its entry but is
    // not deleted here.
    if (!pDialog || !ForgetSlavePairDialog(pDialog) || pDialog->m_bModal) return;
    if (pDialog->m_nHandlerDepth > 0) {
        pDialog->m_bDeleteLater = TRUE;
        return;
    }
    delete pDialog;
}

// The last call a window makes to its object, and so the place where a modeless dialog deletes
// itself. If no entry is left, RemoveDialog or the destructor is already at work and the deletion
// is not repeated.
void CDlgSelectSlaveExpPairs::PostNcDestroy() {
    if (m_bModal) return;
    // OnOK still reads members after its message returns, so the object has to outlive its window;
    // the flag leaves the deletion to OnOK.
    if (m_nHandlerDepth > 0) {
        if (ForgetSlavePairDialog(this)) m_bDeleteLater = TRUE;
        return;
    }
    if (ForgetSlavePairDialog(this)) delete this;
}

// ---- the dialog -----------------------------------------------------------------------------------

void CDlgSelectSlaveExpPairs::SetProject(CHSEAProject* pProject) {
    m_pProject = pProject;
    // 0 when the project has experimental-data folders, 1 when it has none, -1 without a project.
    // FillExpPairs loads only in mode 0, and ShowPairs picks the note of an empty list by it.
    m_nPairMode = pProject ? (pProject->HasExpDataFolders() ? 0 : 1) : -1;
}

CDlgSelectSlaveExpPairs::CPairList* CDlgSelectSlaveExpPairs::GetPairList(int nType) {
    switch (nType) {
    case 0: return &m_Kind0Pairs;
    case 1: return &m_Kind1Pairs;
    case 2: return &m_UserPairs;
    default: return nullptr;
    }
}

// Rebuilds the list from nothing out of the enabled pairs of all three lists, shown or not. A
// ticked user pair A, B gives the records (A, B) and (B, A), both of kind 0; with bMirror the
// mirrored names of each are added as well.
int CDlgSelectSlaveExpPairs::BuildModClfList(BOOL bMirror) {
    m_pModClfList->RemoveAll();
    for (const CPairList* pList : {&m_Kind1Pairs, &m_Kind0Pairs, &m_UserPairs})
        for (int i = 0; i < pList->GetCount(); i++) {
            const CPair* pPair = pList->GetAt(i);
            // A record names two subsystems, so experiments with any other number are left out.
            if (!pPair->m_bEnabled || pPair->GetSubsystemCount() != 2) continue;
            const int nKind = pPair->IsConnected() ? 0 : 1;
            for (int j = 0; j < pPair->GetDirectionCount() && j < 2; j++) {
                // j = 0 gives (first, second) and j = 1 gives (second, first); j has to stay below
                // 2 for 1 - j to be a valid index.
                CString strFirst = pPair->GetSubsystemName(j), strSecond = pPair->GetSubsystemName(1 - j);
                AddModClfOnce(*m_pModClfList, strFirst, strSecond, nKind);
                if (!bMirror) continue;
                // Changes both strings in place, so the unmirrored record must have been added
                // before. If the names come back unchanged, AddModClfOnce drops the repeat.
                CGfxUtil::MirrorNamePairNoCross(strFirst, strSecond);
                AddModClfOnce(*m_pModClfList, strFirst, strSecond, nKind);
            }
        }
    return m_pModClfList->GetCount();
}

// Having nothing to load is no failure: without folders, project or data the list stays empty and
// the dialog still opens. Pairs already listed are not looked for, so a second call for one kind
// would list its experiments twice.
BOOL CDlgSelectSlaveExpPairs::FillExpPairs(int nKind) {
    if (m_nPairMode != 0 || !m_pProject) return TRUE;
    CHSEADaqData* pData = m_pProject->GetDAQData(FALSE);
    if (!pData) return TRUE;
    // The experiments measured since the project was derived: those whose measurements are not
    // used yet.
    std::vector<CHSEAExp*> experiments;
    pData->GetExperimentsWithNewData(nKind, experiments);
    // nKind has to be 0 or 1, because the list is used without a null check.
    CPairList* pList = GetPairList(nKind);
    for (CHSEAExp* pExp : experiments) pList->Add(std::make_unique<CPair>(pExp, m_pProject));
    return TRUE;
}

// Unlike FillExpPairs, this draws on GetExperiments and works in any pair mode, skipping
// experiments already listed. Any nType but 1 is taken as 0. The rows do not change until the
// caller runs ShowPairs.
void CDlgSelectSlaveExpPairs::AddPairsOfSubsystem(LPCTSTR lpszName, int nType) {
    CHSEADaqData* pData = m_pProject ? m_pProject->GetDAQData(FALSE) : nullptr;
    if (!pData) return;
    const int nKind = nType == 1 ? 1 : 0;
    std::vector<CHSEAExp*> experiments;
    pData->GetExperiments(experiments, nKind, TRUE);
    CPairList* pList = GetPairList(nKind);
    const CString strName(lpszName);
    for (CHSEAExp* pExp : experiments)
        if (!pList->FindByExp(pExp) && (pExp->GetSubsystemName(0) == strName || pExp->GetSubsystemName(1) == strName))
            pList->Add(std::make_unique<CPair>(pExp, m_pProject));
}

BOOL CDlgSelectSlaveExpPairs::AddUserPair(LPCTSTR lpszFirst, LPCTSTR lpszSecond) {
    // Once A, B is listed, B, A is refused too; one user pair already stands for both directions.
    if (m_UserPairs.FindByNames(lpszFirst, lpszSecond)) return FALSE;
    m_UserPairs.Add(std::make_unique<CPair>(lpszFirst, lpszSecond, m_pProject));
    return TRUE;
}

BOOL CDlgSelectSlaveExpPairs::OnInitDialog() {
    CDialog::OnInitDialog();
    if (!FillExpPairs(1) || !FillExpPairs(0)) return FALSE;
    // Has to come before ShowPairs, which needs the column, the check boxes and the m_nRadio value
    // set here.
    SetupList();
    ShowPairs();
    return TRUE;
}

void CDlgSelectSlaveExpPairs::SetupList() {
    // Item changes during the setup must not be taken for the user's ticks. Tracking goes on for
    // the first time at the end.
    m_bTrackChecks = FALSE;
    if (auto* pList = static_cast<CListCtrl*>(GetDlgItem(IDC_PAIR_LIST))) {
        pList->SetExtendedStyle(pList->GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES);
        pList->InsertColumn(0, "Exp Name", LVCFMT_LEFT, 400);
    }
    m_nRadio = 0;
    UpdateData(FALSE);
    m_bTrackChecks = TRUE;
}

void CDlgSelectSlaveExpPairs::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    // The index counts the buttons of the group from IDC_KIND0 on and is passed to GetPairList, so
    // their order in the template must be kind 0, kind 1, user pairs.
    DDX_Radio(pDX, IDC_KIND0, m_nRadio);
}

// Brings the rows in line with the chosen pair list without emptying the control: missing pairs
// are appended, existing rows refreshed, and rows of other lists deleted. Rows that stay keep
// their selection.
void CDlgSelectSlaveExpPairs::ShowPairs() {
    auto* pList = static_cast<CListCtrl*>(GetDlgItem(IDC_PAIR_LIST));
    if (!pList) return;
    // The former state is put back at the end instead of TRUE, so a caller that has tracking off
    // keeps it off.
    const BOOL bTracking = m_bTrackChecks;
    m_bTrackChecks = FALSE;
    CPairList* pPairs = GetPairList(m_nRadio);
    if (pPairs) {
        for (int i = 0; i < pPairs->GetCount(); i++) {
            CPair* pPair = pPairs->GetAt(i);
            int nItem = -1;
            for (int r = 0; r < pList->GetItemCount() && nItem < 0; r++)
                if (pList->GetItemData(r) == reinterpret_cast<DWORD_PTR>(pPair)) nItem = r;
            if (nItem < 0) {
                nItem = pList->InsertItem(pList->GetItemCount(), pPair->GetName());
                pList->SetItemData(nItem, reinterpret_cast<DWORD_PTR>(pPair));
            } else {
                pList->SetItemText(nItem, 0, pPair->GetName());
            }
            pList->SetCheck(nItem, pPair->m_bEnabled);
        }
    }
    // Runs from the last row up, because deleting a row moves the later ones down.
    for (int r = pList->GetItemCount() - 1; r >= 0; r--)
        if (!pPairs || pPairs->IndexOf(reinterpret_cast<CPair*>(pList->GetItemData(r))) < 0) pList->DeleteItem(r);
    m_bTrackChecks = bTracking;
    // An empty list says why it is empty.
    CString strNote;
    if (pList->GetItemCount() == 0)
        strNote = LoadText(m_nRadio == 2 ? IDS_NO_USER_PAIRS : m_nPairMode != 0 ? IDS_NO_EXP_FOLDERS : IDS_NO_EXPERIMENTS);
    SetDlgItemText(IDC_NOTE, strNote);
    // The note is shown whole: the window grows below it when it takes more lines.
    AfxFitStaticText(GetDlgItem(IDC_NOTE));
}

// Works on the highlighted rows, not the ticked ones. With tracking off OnItemChanged ignores the
// new check marks, so each pair's flag is written here directly.
void CDlgSelectSlaveExpPairs::SetSelectedEnabled(BOOL bEnabled) {
    auto* pList = static_cast<CListCtrl*>(GetDlgItem(IDC_PAIR_LIST));
    if (!pList) return;
    const BOOL bTracking = m_bTrackChecks;
    m_bTrackChecks = FALSE;
    POSITION pos = pList->GetFirstSelectedItemPosition();
    while (pos) {
        const int nItem = pList->GetNextSelectedItem(pos);
        if (auto* pPair = reinterpret_cast<CPair*>(pList->GetItemData(nItem))) pPair->m_bEnabled = bEnabled;
        pList->SetCheck(nItem, bEnabled);
    }
    m_bTrackChecks = bTracking;
}

void CDlgSelectSlaveExpPairs::OnRadio() {
    // Reads the clicked button into m_nRadio, by which ShowPairs chooses the list.
    UpdateData(TRUE);
    ShowPairs();
}

void CDlgSelectSlaveExpPairs::OnEnable() { SetSelectedEnabled(TRUE); }
void CDlgSelectSlaveExpPairs::OnDisable() { SetSelectedEnabled(FALSE); }

void CDlgSelectSlaveExpPairs::OnAll() {
    auto* pBox = static_cast<CButton*>(GetDlgItem(IDC_ALL));
    auto* pList = static_cast<CListCtrl*>(GetDlgItem(IDC_PAIR_LIST));
    if (!pBox || !pList) return;
    // Only the pairs of the shown list follow the box; those of the other two lists keep their
    // flags.
    const BOOL bChecked = pBox->GetCheck() == BST_CHECKED;
    const BOOL bTracking = m_bTrackChecks;
    m_bTrackChecks = FALSE;
    for (int r = 0; r < pList->GetItemCount(); r++) {
        if (auto* pPair = reinterpret_cast<CPair*>(pList->GetItemData(r))) pPair->m_bEnabled = bChecked;
        pList->SetCheck(r, bChecked);
    }
    m_bTrackChecks = bTracking;
}

void CDlgSelectSlaveExpPairs::OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    if (!m_bTrackChecks) return;
    auto* pInfo = reinterpret_cast<NMLISTVIEW*>(pNMHDR);
    // Selection and focus changes arrive here too; only a change in the state image bits is a
    // change of the check box.
    if (!(pInfo->uChanged & LVIF_STATE) || ((pInfo->uNewState ^ pInfo->uOldState) & LVIS_STATEIMAGEMASK) == 0) return;
    auto* pList = static_cast<CListCtrl*>(GetDlgItem(IDC_PAIR_LIST));
    if (!pList || pInfo->iItem < 0 || pInfo->iItem >= pList->GetItemCount()) return;
    // The check box is a state image kept from bit 12 up: image 1 (0x1000) is unticked, image 2
    // (0x2000) ticked.
    if (auto* pPair = reinterpret_cast<CPair*>(pList->GetItemData(pInfo->iItem)))
        pPair->m_bEnabled = (pInfo->uNewState & LVIS_STATEIMAGEMASK) == 0x2000;
    ShowPairs();
}

void CDlgSelectSlaveExpPairs::OnAddSubsystemPairs() {
    CDlgSelectSubsystem picker(m_pProject, kPickAllSubsystems, this);
    if (picker.DoModal() != IDOK || picker.m_strResult.IsEmpty()) return;
    // The chosen subsystem is looked up in both kinds, so pairs may be added to a list that is not
    // on view.
    AddPairsOfSubsystem(picker.m_strResult, 1);
    AddPairsOfSubsystem(picker.m_strResult, 0);
    ShowPairs();
}

void CDlgSelectSlaveExpPairs::OnAddUserPair() {
    CDlgSelectSubsystemPair picker(m_pProject, kPickAllSubsystems, this);
    if (picker.DoModal() != IDOK) return;
    if (!picker.m_strSourceResult.IsEmpty() && !picker.m_strReceiverResult.IsEmpty())
        AddUserPair(picker.m_strSourceResult, picker.m_strReceiverResult);
    ShowPairs();
}

// Returning FALSE sends the key on as an ordinary message and bypasses the base class, whose
// dialog handling would make Enter press the default button.
BOOL CDlgSelectSlaveExpPairs::PreTranslateMessage(MSG* pMsg) {
    // Enter goes to the focused control and never ends the dialog.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) return FALSE;
    return CDialog::PreTranslateMessage(pMsg);
}

void CDlgSelectSlaveExpPairs::OnOK() {
    if (m_bModal) {
        CDialog::OnOK();
        return;
    }
    ShowWindow(SW_HIDE);
    // The owner answers the message before SendMessage returns and may remove this dialog
    // meanwhile. The raised depth makes RemoveDialog and PostNcDestroy postpone the deletion.
    m_nHandlerDepth++;
    if (CWnd* pOwner = GetOwner()) pOwner->SendMessage(kMsgSlavePairsDone, reinterpret_cast<WPARAM>(this), 0);
    m_nHandlerDepth--;
    // Must stay the last statement, as no member may be touched after it. If the owner did not
    // remove the dialog, it lives on hidden.
    if (m_nHandlerDepth == 0 && m_bDeleteLater) delete this;
}

// The base handler ends a modal loop, which a modeless dialog does not have. Its window is
// destroyed instead, and PostNcDestroy then deletes the object, so nothing may follow that call.
void CDlgSelectSlaveExpPairs::OnCancel() {
    if (m_bModal)
        CDialog::OnCancel();
    else
        DestroyWindow();
}

// Closing the window takes the same two ways as OnCancel.
void CDlgSelectSlaveExpPairs::OnClose() {
    if (m_bModal)
        CDialog::OnClose();
    else
        DestroyWindow();
}
