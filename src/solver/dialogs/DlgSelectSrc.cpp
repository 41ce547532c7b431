/*
 * Edits private copies of the project's input and target tables, and writes them back only when OK
 * is pressed. An add button computes the names still on offer and opens the modeless picker with
 * its own button id as caller code; the picker's message brings that id back, and OnPickerMessage
 * uses it to choose the table. Removing and moving work the other way, reading the name from the
 * selected row and looking it up in the tables. A handler that changes a table refills its display
 * from that table and enables OK, so rows and tables stay in step. A cancelled picker moves from
 * m_pPicker to m_pClosing and is deleted by a posted message.
 */
#include "solver/dialogs/DlgSelectSrc.h"

#include "app/HSEAOptions.h"
#include "app/HSEAProject.h"
#include "app/IPSSList.h"
#include "app/dialogs/DlgSelectSubsystem.h"
#include "core/GfxUtil.h"
#include "import/ModelSubsystem.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/SpinButtonCtrl.h"
#include "platform/ui/TreeCtrl.h"
#include "platform/ui/UiHost.h"

namespace {
// The subsystem type that GetAcousticCandidates asks the model for.
constexpr int kCavityType = 6;
constexpr int kGroupCount = 3;
// The index is both the position in m_Structure and the number kept in each tree row, so the order
// of the labels is also the order in which the spin button steps through the groups.
const char* const kGroupLabels[kGroupCount] = {"[Front]", "[Rear]", "[Center]"};
// Posted to itself: deletes a picker whose close message is over.
constexpr UINT WM_DELETE_PICKER = WM_APP + 0x5208;

// The name's left/right partner; empty when the name has no side.
CString Partner(const CString& strName) {
    // The swap changes its argument in place, so it works on a copy.
    CString strPartner = strName;
    return CGfxUtil::SwapSideSuffix(strPartner) ? strPartner : CString();
}

// Searches afresh after each removal because RemoveAt shifts the later entries. This also clears
// duplicates, and a name that is absent is simply left alone.
void RemoveAll(CHSEASubsystemTable& table, const CString& strName) {
    for (int i = table.Find(strName); i >= 0; i = table.Find(strName)) table.RemoveAt(i);
}
}  // namespace

// Lets the unique_ptr behind Table give a table up through ExternalRelease instead of delete.
void CDlgSelectSrc::ReleaseTable::operator()(CHSEASubsystemTable* p) const {
    if (p) p->ExternalRelease();
}

// The picker reports with a message whose number is its own template id, CDlgSelectSubsystem::IDD,
// hence the ON_MESSAGE entry for a dialog id.
BEGIN_MESSAGE_MAP(CDlgSelectSrc, CDialog)
    ON_BN_CLICKED(CDlgSelectSrc::IDC_ADD_STRUCTURE, &CDlgSelectSrc::OnAddStructure)
    ON_BN_CLICKED(CDlgSelectSrc::IDC_REMOVE_STRUCTURE, &CDlgSelectSrc::OnRemoveStructure)
    ON_BN_CLICKED(CDlgSelectSrc::IDC_ADD_ACOUSTIC, &CDlgSelectSrc::OnAddAcoustic)
    ON_BN_CLICKED(CDlgSelectSrc::IDC_REMOVE_ACOUSTIC, &CDlgSelectSrc::OnRemoveAcoustic)
    ON_BN_CLICKED(CDlgSelectSrc::IDC_ADD_TARGET, &CDlgSelectSrc::OnAddTarget)
    ON_BN_CLICKED(CDlgSelectSrc::IDC_REMOVE_TARGET, &CDlgSelectSrc::OnRemoveTarget)
    ON_BN_CLICKED(CDlgSelectSrc::IDC_MIRROR, &CDlgSelectSrc::OnMirror)
    ON_NOTIFY(UDN_DELTAPOS, CDlgSelectSrc::IDC_GROUP_SPIN, &CDlgSelectSrc::OnDeltaposGroup)
    ON_NOTIFY(UDN_DELTAPOS, CDlgSelectSrc::IDC_TARGET_SPIN, &CDlgSelectSrc::OnDeltaposTarget)
    ON_MESSAGE(CDlgSelectSubsystem::IDD, &CDlgSelectSrc::OnPickerMessage)
    ON_MESSAGE(WM_DELETE_PICKER, &CDlgSelectSrc::OnDeletePicker)
END_MESSAGE_MAP()

CDlgSelectSrc::CDlgSelectSrc(CHSEAProject* pProject, CWnd* pParent) : CDialog(IDD, pParent), m_pProject(pProject) {
    // Without a project or its lists the vectors stay empty, and the rest of the dialog has to
    // cope with groups that do not exist.
    const CHSEAProject::CIPSSList* pLists = pProject ? pProject->GetInputGroups() : nullptr;
    auto copy = [](const CHSEASubsystemTable& source) {
        Table table(new CHSEASubsystemTable);
        table->Copy(source);
        return table;
    };
    if (pLists) {
        for (int i = 0; i < pLists->GetStructureGroupCount(); i++) m_Structure.push_back(copy(pLists->GetStructureGroup(i)));
        for (int i = 0; i < pLists->GetAcousticGroupCount(); i++) m_Acoustic.push_back(copy(pLists->GetAcousticGroup(i)));
        pLists->GetTargetSubsystems(m_Targets);
    }
    // Only the starting state comes from the option; without options the default of 1 stands. The
    // check box later changes m_bMirror alone.
    if (pProject && pProject->GetOptions()) m_bMirror = pProject->GetOptions()->m_bSymmetricCopy ? 1 : 0;
}

// Two pickers can still be alive here: one left open when the dialog ended, and one that was
// cancelled but whose WM_DELETE_PICKER has not been handled. Each window is destroyed before its
// object is deleted.
CDlgSelectSrc::~CDlgSelectSrc() {
    ClosePicker();
    if (m_pClosing) {
        if (m_pClosing->m_hWnd) m_pClosing->DestroyWindow();
        delete m_pClosing;
    }
}

// Returns null for an index outside the copied groups, which callers treat as an empty group. The
// tree shows three headings even if fewer tables were copied.
const CHSEASubsystemTable* CDlgSelectSrc::GetStructureGroup(int n) const {
    return n >= 0 && n < static_cast<int>(m_Structure.size()) ? m_Structure[static_cast<std::size_t>(n)].get() : nullptr;
}

// Only the first acoustic group is shown and edited. Further groups are carried along as copies
// and handed back unchanged by OnOK.
const CHSEASubsystemTable* CDlgSelectSrc::GetAcousticGroup() const {
    return m_Acoustic.empty() ? nullptr : m_Acoustic.front().get();
}

BOOL CDlgSelectSrc::OnInitDialog() {
    CDialog::OnInitDialog();
    CheckDlgButton(IDC_MIRROR, m_bMirror ? BST_CHECKED : BST_UNCHECKED);
    // OK stays disabled until EnableOK reports the first change.
    if (CWnd* pOK = GetDlgItem(IDOK)) pOK->EnableWindow(FALSE);
    if (auto* pList = static_cast<CListCtrl*>(GetDlgItem(IDC_TARGETS))) {
        pList->SetExtendedStyle(pList->GetExtendedStyle() | LVS_EX_FULLROWSELECT);
        pList->InsertColumn(0, "", LVCFMT_RIGHT, 10);
        // Column 1 holds the names and is read back by OnRemoveTarget and MoveTarget, so its index
        // must match theirs.
        pList->InsertColumn(1, "", LVCFMT_LEFT, 145);
    }
    FillGroupTree();
    FillAcousticList();
    FillTargetList();
    return TRUE;
}

// ---- displays ---------------------------------------------------------------------------------------

void CDlgSelectSrc::FillGroupTree() {
    auto* pTree = static_cast<CTreeCtrl*>(GetDlgItem(IDC_GROUPS));
    if (!pTree) return;
    // Rebuilding the tree also drops the selection, so after a removal or a move the user has to
    // select a row again.
    pTree->DeleteAllItems();
    for (int n = 0; n < kGroupCount; n++) AddGroupItems(n, kGroupLabels[n]);
}

void CDlgSelectSrc::AddGroupItems(int n, LPCTSTR lpszLabel) {
    auto* pTree = static_cast<CTreeCtrl*>(GetDlgItem(IDC_GROUPS));
    HTREEITEM hRoot = pTree->InsertItem(lpszLabel);
    if (const CHSEASubsystemTable* pGroup = GetStructureGroup(n))
        for (int i = 0; i < pGroup->GetCount(); i++) {
            HTREEITEM hItem = pTree->InsertItem(pGroup->GetName(i), hRoot);
            // MoveGroupItem reads this number to learn which group the row came from. Headings get
            // none, and the handlers turn them away before reading it.
            pTree->SetItemData(hItem, static_cast<DWORD_PTR>(n));
        }
    // Expanding has to follow the inserts, since a tree item without children cannot be expanded.
    pTree->Expand(hRoot, TVE_EXPAND);
}

void CDlgSelectSrc::FillAcousticList() {
    auto* pList = static_cast<CListBox*>(GetDlgItem(IDC_ACOUSTIC));
    if (!pList) return;
    pList->ResetContent();
    if (const CHSEASubsystemTable* pGroup = GetAcousticGroup())
        for (int i = 0; i < pGroup->GetCount(); i++) pList->AddString(pGroup->GetName(i));
}

void CDlgSelectSrc::FillTargetList() {
    auto* pList = static_cast<CListCtrl*>(GetDlgItem(IDC_TARGETS));
    if (!pList) return;
    pList->DeleteAllItems();
    for (int i = 0; i < m_Targets.GetCount(); i++) {
        // The first target is marked "*" and the others are numbered from 2, so three targets show
        // as "*", "2", "3".
        CString strNumber("*");
        if (i > 0) strNumber.Format("%d", i + 1);
        pList->InsertItem(i, strNumber);
        pList->SetItemText(i, 1, m_Targets.GetName(i));
    }
}

void CDlgSelectSrc::EnableOK() {
    if (CWnd* pOK = GetDlgItem(IDOK)) pOK->EnableWindow(TRUE);
}

// ---- adding ------------------------------------------------------------------------------------------

void CDlgSelectSrc::ClosePicker() {
    // Destroys the picker at once, so it must not run while the picker is inside its own handler;
    // the cancel branch of OnPickerMessage goes through m_pClosing for that reason.
    if (!m_pPicker) return;
    if (m_pPicker->m_hWnd) m_pPicker->DestroyWindow();
    delete m_pPicker;
    m_pPicker = nullptr;
}

void CDlgSelectSrc::OpenPicker(UINT nCommand, const CHSEASubsystemTable& candidates) {
    ClosePicker();
    // The picker stays open while names are taken; each OK tells this dialog the name.
    m_pPicker = new CDlgSelectSubsystem(m_pProject, candidates, this);
    // These fields are set before Create because the picker's OnInitDialog already runs inside
    // that call.
    m_pPicker->m_bModeless = TRUE;
    m_pPicker->m_bWaveSuffix = FALSE;
    // This code comes back as lParam in OnPickerMessage and decides which table receives the name.
    m_pPicker->m_nCallerCode = static_cast<int>(nCommand);
    // On failure the pointer returns to null, so no later call takes the object for an open
    // picker.
    if (!m_pPicker->Create(CDlgSelectSubsystem::IDD, this)) {
        delete m_pPicker;
        m_pPicker = nullptr;
        return;
    }
    m_pPicker->ShowWindow(SW_SHOW);
}

// Used under the mirror option, where AddWithPartner adds the right side itself and the picker
// needs to offer only the left. Walking backwards keeps the remaining indexes valid: from "A-L",
// "A-R", "B" the entry at 1 goes, and 0 is still "A-L".
void CDlgSelectSrc::RemoveRightSideNames(CHSEASubsystemTable& table) {
    for (int i = table.GetCount() - 1; i >= 0; i--)
        if (CGfxUtil::GetSide(table.GetName(i)) == 1) table.RemoveAt(i);
}

// Offers the shell subsystems minus those already in a structural group. All groups are checked,
// not just the one the name would go to, so the picker does not offer a name that another group
// holds.
void CDlgSelectSrc::GetStructureCandidates(CHSEASubsystemTable& table) {
    table.RemoveAll();
    CModelSubsystemSet* pSet = m_pProject ? m_pProject->GetModelSubsystemSet() : nullptr;
    if (pSet) pSet->GetShellSubsystemNames(&table);
    for (const Table& group : m_Structure)
        for (int i = 0; i < group->GetCount(); i++) RemoveAll(table, group->GetName(i));
}

void CDlgSelectSrc::GetAcousticCandidates(CHSEASubsystemTable& table) {
    table.RemoveAll();
    CModelSubsystemSet* pSet = m_pProject ? m_pProject->GetModelSubsystemSet() : nullptr;
    if (pSet) pSet->GetSubsystemNamesOfType(&table, kCavityType, FALSE);
    if (const CHSEASubsystemTable* pGroup = GetAcousticGroup())
        for (int i = 0; i < pGroup->GetCount(); i++) RemoveAll(table, pGroup->GetName(i));
    // Current targets are withheld too, so a target is not offered as an acoustic input.
    for (int i = 0; i < m_Targets.GetCount(); i++) RemoveAll(table, m_Targets.GetName(i));
}

void CDlgSelectSrc::GetTargetCandidates(CHSEASubsystemTable& table) {
    table.RemoveAll();
    if (!m_pProject) return;
    CHSEASubsystemTable& names = m_pProject->GetSubsystemTable();
    // Draws on the project's whole subsystem table rather than the model set, and keeps only
    // centre names that are not yet targets.
    for (int i = 0; i < names.GetCount(); i++)
        if (CGfxUtil::IsCentreName(names.GetName(i)) && m_Targets.Find(names.GetName(i)) < 0) table.Add(names.GetName(i));
}

void CDlgSelectSrc::OnAddStructure() {
    ClosePicker();
    CHSEASubsystemTable candidates;
    GetStructureCandidates(candidates);
    if (m_bMirror) RemoveRightSideNames(candidates);
    OpenPicker(IDC_ADD_STRUCTURE, candidates);
}

void CDlgSelectSrc::OnAddAcoustic() {
    ClosePicker();
    CHSEASubsystemTable candidates;
    GetAcousticCandidates(candidates);
    if (m_bMirror) RemoveRightSideNames(candidates);
    OpenPicker(IDC_ADD_ACOUSTIC, candidates);
}

void CDlgSelectSrc::OnAddTarget() {
    ClosePicker();
    CHSEASubsystemTable candidates;
    GetTargetCandidates(candidates);
    if (m_bMirror) RemoveRightSideNames(candidates);
    OpenPicker(IDC_ADD_TARGET, candidates);
}

// wParam tells OK from cancel, and lParam carries the caller code given in OpenPicker. A message
// that arrives when no picker is current is ignored.
LRESULT CDlgSelectSrc::OnPickerMessage(WPARAM wParam, LPARAM lParam) {
    if (!m_pPicker) return 0;
    if (wParam == CDlgSelectSubsystem::kNotifyOK) {
        const CString strName = m_pPicker->m_strResult;
        switch (lParam) {
        case IDC_ADD_STRUCTURE: AddStructureInput(strName); break;
        case IDC_ADD_ACOUSTIC: AddAcousticInput(strName); break;
        case IDC_ADD_TARGET: AddTarget(strName); break;
        default: break;
        }
    } else if (wParam == CDlgSelectSubsystem::kNotifyCancel) {
        // The picker is inside its own handler: it goes now from the screen and from memory
        // once that handler is over.
        m_pPicker->ShowWindow(SW_HIDE);
        // An earlier picker may still be waiting for its posted message. It is deleted now, since
        // overwriting m_pClosing would lose the only pointer to it.
        if (m_pClosing) OnDeletePicker(0, 0);
        m_pClosing = m_pPicker;
        // Clearing the pointer lets an add button open a new picker before the posted message
        // arrives, without ClosePicker touching the one that is closing.
        m_pPicker = nullptr;
        PostMessage(WM_DELETE_PICKER);
    }
    return 0;
}

// Two messages may be queued for one remaining picker, when a second cancel has already deleted
// the first picker directly. The null test makes the extra message do nothing.
LRESULT CDlgSelectSrc::OnDeletePicker(WPARAM, LPARAM) {
    if (m_pClosing) {
        if (m_pClosing->m_hWnd) m_pClosing->DestroyWindow();
        delete m_pClosing;
        m_pClosing = nullptr;
    }
    return 0;
}

// A FALSE result means nothing changed, and callers then skip both the refill and enabling OK.
BOOL CDlgSelectSrc::AddWithPartner(CHSEASubsystemTable& table, const CString& strName) {
    if (table.Find(strName) >= 0) return FALSE;
    table.Add(strName);
    const CString strPartner = Partner(strName);
    if (m_bMirror && !strPartner.IsEmpty()) table.Add(strPartner);
    return TRUE;
}

void CDlgSelectSrc::RemoveWithPartner(CHSEASubsystemTable& table, const CString& strName) {
    RemoveAll(table, strName);
    const CString strPartner = Partner(strName);
    if (m_bMirror && !strPartner.IsEmpty()) RemoveAll(table, strPartner);
}

// The name alone picks the group: "Rr" anywhere in it, with that exact case, means rear, and
// everything else goes to front. "Door Rr-L" lands in the rear group, "Door-L" in the front one.
// The centre group is reached only by moving a name there. If the chosen group was not copied, the
// name is dropped.
void CDlgSelectSrc::AddStructureInput(const CString& strName) {
    const int nGroup = strName.Find("Rr") >= 0 ? CHSEAProject::CIPSSList::groupRear : CHSEAProject::CIPSSList::groupFront;
    if (nGroup >= static_cast<int>(m_Structure.size())) return;
    if (!AddWithPartner(*m_Structure[static_cast<std::size_t>(nGroup)], strName)) return;
    FillGroupTree();
    EnableOK();
}

void CDlgSelectSrc::AddAcousticInput(const CString& strName) {
    if (m_Acoustic.empty() || !AddWithPartner(*m_Acoustic.front(), strName)) return;
    FillAcousticList();
    EnableOK();
}

void CDlgSelectSrc::AddTarget(const CString& strName) {
    if (!AddWithPartner(m_Targets, strName)) return;
    FillTargetList();
    EnableOK();
}

// ---- removing ----------------------------------------------------------------------------------------

void CDlgSelectSrc::OnRemoveStructure() {
    auto* pTree = static_cast<CTreeCtrl*>(GetDlgItem(IDC_GROUPS));
    HTREEITEM hItem = pTree ? pTree->GetSelectedItem() : nullptr;
    // Only a subsystem row may go on. A heading with rows is caught by its children, and an empty
    // heading by its missing parent.
    if (!hItem || pTree->ItemHasChildren(hItem) || !pTree->GetParentItem(hItem)) return;
    const CString strName = pTree->GetItemText(hItem);
    // Every group is searched, so a partner sitting in a different group from the selected row is
    // removed as well.
    for (Table& group : m_Structure) RemoveWithPartner(*group, strName);
    FillGroupTree();
    EnableOK();
}

void CDlgSelectSrc::OnRemoveAcoustic() {
    auto* pList = static_cast<CListBox*>(GetDlgItem(IDC_ACOUSTIC));
    if (!pList || m_Acoustic.empty()) return;
    const int nCount = pList->GetSelCount();
    // Covers an empty selection as well as the negative error value of GetSelCount.
    if (nCount <= 0) return;
    std::vector<int> selected(static_cast<std::size_t>(nCount));
    pList->GetSelItems(nCount, selected.data());
    // Names are gathered before anything is removed, and removal goes by name because a list row
    // need not equal a table index. If both sides of a pair are selected, the second removal finds
    // nothing left to do.
    std::vector<CString> names;
    for (int i : selected) {
        CString strName;
        pList->GetText(i, strName);
        names.push_back(strName);
    }
    for (const CString& strName : names) RemoveWithPartner(*m_Acoustic.front(), strName);
    FillAcousticList();
    EnableOK();
}

// Gives the first selected row, or -1 when nothing is selected or the control is missing.
int CDlgSelectSrc::GetSelectedTargetRow() const {
    auto* pList = static_cast<CListCtrl*>(GetDlgItem(IDC_TARGETS));
    if (!pList) return -1;
    POSITION pos = pList->GetFirstSelectedItemPosition();
    return pos ? pList->GetNextSelectedItem(pos) : -1;
}

void CDlgSelectSrc::OnRemoveTarget() {
    const int nRow = GetSelectedTargetRow();
    if (nRow < 0) return;
    const CString strName = static_cast<CListCtrl*>(GetDlgItem(IDC_TARGETS))->GetItemText(nRow, 1);
    RemoveWithPartner(m_Targets, strName);
    FillTargetList();
    EnableOK();
}

// ---- moving ------------------------------------------------------------------------------------------

void CDlgSelectSrc::OnDeltaposGroup(NMHDR* pNMHDR, LRESULT* pResult) {
    MoveGroupItem(reinterpret_cast<NMUPDOWN*>(pNMHDR)->iDelta);
    *pResult = 0;
}

// Moves the selected row one group along in the direction of the spin step. With a positive step a
// row in [Rear] (1) goes to [Center] (2), while one already in [Center] keeps nTo equal to nFrom
// and nothing happens.
void CDlgSelectSrc::MoveGroupItem(int nDelta) {
    auto* pTree = static_cast<CTreeCtrl*>(GetDlgItem(IDC_GROUPS));
    HTREEITEM hItem = pTree ? pTree->GetSelectedItem() : nullptr;
    if (!hItem || pTree->ItemHasChildren(hItem) || !pTree->GetParentItem(hItem)) return;
    const int nFrom = static_cast<int>(pTree->GetItemData(hItem));
    int nTo = nFrom;
    if (nDelta > 0 && nFrom < kGroupCount - 1) nTo = nFrom + 1;
    if (nDelta < 0 && nFrom > 0) nTo = nFrom - 1;
    // The second test is needed because the tree has three headings even when fewer group tables
    // exist.
    if (nTo == nFrom || nTo >= static_cast<int>(m_Structure.size())) return;
    MoveName(pTree->GetItemText(hItem), nFrom, nTo);
    FillGroupTree();
    EnableOK();
}

void CDlgSelectSrc::MoveName(const CString& strName, int nFrom, int nTo) {
    CHSEASubsystemTable& from = *m_Structure[static_cast<std::size_t>(nFrom)];
    CHSEASubsystemTable& to = *m_Structure[static_cast<std::size_t>(nTo)];
    RemoveAll(from, strName);
    to.Add(strName);
    const CString strPartner = Partner(strName);
    // The partner follows only if it is in the same source group; one that was placed elsewhere
    // stays there.
    if (m_bMirror && !strPartner.IsEmpty() && from.Find(strPartner) >= 0) {
        RemoveAll(from, strPartner);
        to.Add(strPartner);
    }
}

void CDlgSelectSrc::OnDeltaposTarget(NMHDR* pNMHDR, LRESULT* pResult) {
    MoveTarget(reinterpret_cast<NMUPDOWN*>(pNMHDR)->iDelta);
    *pResult = 0;
}

void CDlgSelectSrc::MoveTarget(int nDelta) {
    const int nRow = GetSelectedTargetRow();
    if (nRow < 0) return;
    // The row is translated to a table index by name, and a name no longer in the table ends the
    // move.
    const int k = m_Targets.Find(static_cast<CListCtrl*>(GetDlgItem(IDC_TARGETS))->GetItemText(nRow, 1));
    if (k < 0) return;
    // A positive step moves the target down the list. Steps past either end are ignored.
    if (nDelta > 0 && k < m_Targets.GetCount() - 1) SwapTargets(k, k + 1);
    if (nDelta < 0 && k > 0) SwapTargets(k, k - 1);
}

// Refilling the list loses the selection, so the moved name is selected again at its new row j and
// repeated spin clicks keep moving the same target. Rows are filled in table order, which is why k
// and j serve as row numbers too.
void CDlgSelectSrc::SwapTargets(int k, int j) {
    m_Targets.Swap(k, j);
    FillTargetList();
    auto* pList = static_cast<CListCtrl*>(GetDlgItem(IDC_TARGETS));
    pList->SetItemState(k, 0, LVIS_SELECTED);
    pList->SetItemState(j, LVIS_SELECTED, LVIS_SELECTED);
    EnableOK();
}

// Affects later actions only: existing entries stay as they are, and an open picker keeps the
// candidates it was given.
void CDlgSelectSrc::OnMirror() { m_bMirror = IsDlgButtonChecked(IDC_MIRROR) == BST_CHECKED; }

void CDlgSelectSrc::OnOK() {
    CWaitCursor wait;
    if (m_pProject && m_pProject->GetInputGroups()) {
        CHSEAProject::CIPSSList* pLists = m_pProject->GetInputGroups();
        // These pointers are borrowed; the tables stay owned by the dialog's members.
        std::vector<const CHSEASubsystemTable*> structure, acoustic;
        for (const Table& t : m_Structure) structure.push_back(t.get());
        for (const Table& t : m_Acoustic) acoustic.push_back(t.get());
        pLists->SetStructureGroups(structure);
        pLists->SetAcousticGroups(acoustic);
        pLists->SetTargetSubsystems(m_Targets);
    }
    // Ends the dialog directly, without the UpdateData call that CDialog::OnOK would make; the
    // mirror state is already tracked by OnMirror.
    EndDialog(IDOK);
}
