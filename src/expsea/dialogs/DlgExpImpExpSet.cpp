/*
 * Lets the user choose experiment sets to export to a file or import from one, or shows a set's
 * properties. RunTreeCommand gathers the sets, registers a heap-allocated modeless dialog under
 * its owner and opens it. Finish sends the outcome to the parent window, and OnTreeResult, which
 * has to run during that message, does the export or import while the dialog still exists. The
 * check states live in m_entries, which the two lists mirror row by row. In import mode the dialog
 * owns the sets in m_sets until TakeSets hands them on; in the other modes it only borrows them.
 */
#include "expsea/dialogs/DlgExpImpExpSet.h"

#include <unordered_map>

#include "core/GfxUtil.h"
#include "core/SystemContext.h"
#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExp.h"
#include "expsea/HSEAExpSet.h"
#include "measure/ExpProject.h"
#include "measure/ExpSetIO.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Edit.h"
#include "platform/ui/UiHost.h"
#include "platform/base/StringTable.h"

namespace DlgExpImpExpSet_cpp {

constexpr UINT kIdsCaption = 7557;
constexpr UINT kIdsPropertiesCaption = 7562;
constexpr UINT kIdsDone = 7555;
constexpr UINT kIdsFailed = 7559;
// Pairs of shown text and pattern separated by bars, with a double bar at the end.
constexpr const char* kFilter = "DAT file|*.dat|All Files|*.*||";
// The experiment sets an export offers: per-source sets and general sets.
constexpr int kPerSourceSetID = 23;
constexpr int kGeneralSetID = 92;
// Controls that the property view disables.
constexpr int kPropertyViewDisabled[] = {4854, 4773, 4775, 4774, 4776, 4852, 4851, 4855};

// Maps an owner's address to its dialog. The key is only compared, never dereferenced, and may be
// a tree window or an experiment set. The map is built on first use, so it does not depend on the
// order of static initialisation.
std::unordered_map<const void*, CDlgExpImpExpSet*>& Registry() {
    static std::unordered_map<const void*, CDlgExpImpExpSet*> map(10);
    return map;
}

// The release of an element: out of its parent (which releases it) or released itself.
void RemoveAndRelease(CMElement* p) {
    if (!p) return;
    if (CMElement* pParent = p->GetParent())
        pParent->RemoveChild(p, TRUE);
    else
        p->InternalRelease();
}

void Info(UINT nID, LPCTSTR lpszFallback) { GetSystemContext().ShowMessage(nID, LoadText(nID, lpszFallback)); }

// Refills a check list: rows looked up by their item data are updated, missing ones inserted,
// surplus ones removed.
template <class Row>
void FillChecks(CListCtrl& list, const std::vector<Row>& rows) {
    // The handlers use a row number as an index into the vector behind the list, so the order must
    // match. New rows go in at their vector position: A and B put into an empty list land at 0 and
    // 1, and the next call finds both and only updates them. The data values must differ, or two
    // entries would share one row.
    for (size_t i = 0; i < rows.size(); i++) {
        const int n = static_cast<int>(i);
        LVFINDINFO find{};
        find.flags = LVFI_PARAM;
        find.lParam = static_cast<LPARAM>(rows[i].data);
        int nItem = list.FindItem(&find);
        if (nItem < 0) {
            nItem = list.InsertItem(n, rows[i].text);
            list.SetItemData(nItem, rows[i].data);
        } else {
            list.SetItemText(nItem, 0, rows[i].text);
        }
        // Changing a check sends LVN_ITEMCHANGED at once, so callers keep m_bFilling set around
        // this function.
        list.SetCheck(nItem, rows[i].checked);
    }
    while (list.GetItemCount() > static_cast<int>(rows.size())) list.DeleteItem(list.GetItemCount() - 1);
}

// One list line. data holds the address of the set or experiment, which identifies the line even
// if two names are equal.
struct Row {
    CString text;
    DWORD_PTR data;
    BOOL checked;
};

}  // namespace DlgExpImpExpSet_cpp

// ---- owner register ----------------------------------------------------------------------------

CDlgExpImpExpSet* CDlgExpImpExpSet::OpenForOwner(const void* pOwner, CWnd* pParent) {
    // One dialog per owner: null means that one exists already. The new dialog has no window yet,
    // so the caller must go on to Create it or drop it with CloseForOwner.
    if (FindForOwner(pOwner)) return nullptr;
    auto* pDlg = new CDlgExpImpExpSet(pParent);
    pDlg->m_pOwner = pOwner;
    DlgExpImpExpSet_cpp::Registry()[pOwner] = pDlg;
    return pDlg;
}

CDlgExpImpExpSet* CDlgExpImpExpSet::FindForOwner(const void* pOwner) {
    auto& map = DlgExpImpExpSet_cpp::Registry();
    auto it = map.find(pOwner);
    return it == map.end() ? nullptr : it->second;
}

// Ends a dialog without going through Finish, so the parent gets no result message. Sets read for
// an import are released by the destructor.
BOOL CDlgExpImpExpSet::CloseForOwner(const void* pOwner) {
    auto& map = DlgExpImpExpSet_cpp::Registry();
    auto it = map.find(pOwner);
    if (it == map.end()) return FALSE;
    CDlgExpImpExpSet* pDlg = it->second;
    // The entry goes first because the destructor also erases from this map, after which the
    // iterator could no longer be used.
    map.erase(it);
    pDlg->m_pOwner = nullptr;
    if (pDlg->GetSafeHwnd())
        pDlg->DestroyWindow();  // PostNcDestroy deletes it
    else
        delete pDlg;
    return TRUE;
}

// A set's property view closes with the set.
namespace DlgExpImpExpSet_cpp {
// The variable exists only so that its initialiser runs at program start and installs the hook.
// Property views are registered under their set, so the set's address finds the view; for a set
// without one the call does nothing.
const bool g_bSetDestroyHook = [] {
    CHSEAExpSet::Hooks().pOnDestroy = [](CHSEAExpSet* pSet) { CDlgExpImpExpSet::CloseForOwner(pSet); };
    return true;
}();
}  // namespace DlgExpImpExpSet_cpp

// ---- the data tree's use -----------------------------------------------------------------------

BOOL CDlgExpImpExpSet::RunTreeCommand(UINT nCmd, CWnd* pTree, CHSEADaqData* pExpData, CHSEAExpSet* pSet,
                                      LPCTSTR lpszProjectPath) {
    using namespace DlgExpImpExpSet_cpp;
    // A property view belongs to its set, so views of several sets can be open together. Export
    // and import share the tree as key, so an open export dialog also keeps an import from
    // starting there.
    const void* pOwner = nCmd == kCmdProperties ? static_cast<const void*>(pSet) : pTree;
    if (!pOwner || FindForOwner(pOwner)) return FALSE;
    CMElementList sets;
    CString strText1, strText2;
    int nMode = kModeExport;
    if (nCmd == kCmdExport) {
        for (int i = 0; pExpData && i < pExpData->GetChildCount(); i++) {
            CMElement* p = pExpData->GetChild(i);
            // Both the id and the type have to fit, because the dialog later uses these elements
            // as experiment sets.
            if (p && (p->GetID() == kPerSourceSetID || p->GetID() == kGeneralSetID) && dynamic_cast<CHSEAExpSet*>(p))
                sets.Add(p);
        }
        if (sets.IsEmpty()) {
            GetSystemContext().ShowMessage(0, "Invalid selection data.");
            return FALSE;
        }
        strText2 = lpszProjectPath ? lpszProjectPath : "";
    } else if (nCmd == kCmdImport) {
        CFileDialog dlg(TRUE, "dat", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kFilter, pTree);
        if (dlg.DoModal() != IDOK) return FALSE;
        CExpSetIO io;
        io.m_strPath = dlg.GetPathName();
        if (!io.Import()) {
            // A failed read may already have produced some sets, and nothing else would release
            // them.
            io.ReleaseSets();
            return FALSE;
        }
        // The sets move from io to the local list and from there to the dialog, which becomes
        // their owner. io is emptied so that it no longer refers to them.
        for (int i = 0; i < io.m_sets.GetCount(); i++) sets.Add(io.m_sets.GetAt(i));
        io.m_sets.RemoveAll();
        strText1 = io.m_strComment;
        strText2 = io.m_strSourceProject;
        nMode = kModeImport;
    } else if (nCmd == kCmdProperties) {
        if (!pSet) return FALSE;
        // The texts cross over: string 1 is the source and goes to the second text, string 2 is
        // the comment and goes to the first. Without properties both stay empty.
        if (CExpSetProp* pProp = pSet->GetProperties()) {
            strText2 = pProp->GetString1();
            strText1 = pProp->GetString2();
        }
        nMode = kModeProperties;
    } else {
        return FALSE;
    }
    CDlgExpImpExpSet* pDlg = OpenForOwner(pOwner, pTree);
    // All members are set before Create, since OnInitDialog reads the caption, the mode, the texts
    // and the sets.
    pDlg->m_strCaption = LoadText(nMode == kModeProperties ? kIdsPropertiesCaption : kIdsCaption,
                                     nMode == kModeProperties ? "Experiment Set Properties" : "Experiment Sets");
    pDlg->m_nMode = nMode;
    pDlg->m_strText1 = strText1;
    pDlg->m_strText2 = strText2;
    for (int i = 0; i < sets.GetCount(); i++) pDlg->m_sets.Add(sets.GetAt(i));
    sets.RemoveAll();
    if (!pDlg->Create()) {
        CloseForOwner(pOwner);
        return FALSE;
    }
    return TRUE;
}

// Expects the result in wParam and the dialog's mode in lParam, as Finish sends them. The dialog
// is looked up in the register, so the call must come before Finish destroys it. A property view
// needs no further work.
LRESULT CDlgExpImpExpSet::OnTreeResult(CWnd* pTree, WPARAM wParam, LPARAM lParam) {
    using namespace DlgExpImpExpSet_cpp;
    const int nMode = static_cast<int>(lParam);
    CDlgExpImpExpSet* pDlg = FindForOwner(pTree);
    if (!pDlg || nMode == kModeProperties) return 0;
    if (nMode == kModeImport) {
        if (wParam != kResultOK) {
            // Cancel (or the close box): the sets read are dropped.
            pDlg->ReleaseOwnedSets();
            return 0;
        }
        // The order matters: unchecked sets and experiments are released first, then the rest
        // passes to io. After TakeSets the dialog holds nothing, so its destructor cannot release
        // the same sets again.
        pDlg->KeepCheckedSets(TRUE);
        CExpSetIO io;
        pDlg->TakeSets(io.m_sets);
        io.m_strSourceProject = pDlg->m_strText2;
        io.m_strComment = pDlg->m_strText1;
        int nResult = 0;
        {
            CWaitCursor wait;
            nResult = io.ImportIntoProject(!pDlg->m_bMerge, pDlg->m_bUpdate);
        }
        // Runs after success and failure alike, because io now holds the sets.
        io.ReleaseSets();
        if (nResult)
            Info(kIdsDone, "Done.");
        else
            Info(kIdsFailed, "Failed.");
        return 0;
    }
    // A cancelled export has nothing to release, as the sets still belong to the tree.
    if (wParam != kResultOK) return 0;
    CMElementList copies;
    // The copies are made before a file is asked for, so an empty selection is reported first.
    // They belong to this function and are released at its end, also when the file dialog is
    // cancelled.
    pDlg->CollectCheckedSets(copies);
    if (copies.IsEmpty()) {
        GetSystemContext().ShowMessage(0, "You must select the data.");
        return 0;
    }
    CExpSetIO io;
    CFileDialog dlg(FALSE, "dat", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kFilter, pTree);
    if (dlg.DoModal() == IDOK) {
        io.m_strPath = dlg.GetPathName();
        io.m_strSourceProject = pDlg->m_strText2;
        io.m_strComment = pDlg->m_strText1;
        for (int i = 0; i < copies.GetCount(); i++) io.m_sets.Add(copies.GetAt(i));
        int nResult = 0;
        {
            CWaitCursor wait;
            nResult = io.Export();
        }
        // io only borrowed the copies. It is emptied before the loop below releases them.
        io.m_sets.RemoveAll();
        if (nResult)
            Info(kIdsDone, "Done.");
        else
            Info(kIdsFailed, "Failed.");
    }
    for (int i = 0; i < copies.GetCount(); i++)
        if (CMElement* p = copies.GetAt(i)) p->InternalRelease();
    copies.RemoveAll();
    return 0;
}

// ---- the dialog --------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgExpImpExpSet, CDialog)
    ON_WM_CLOSE()
    ON_NOTIFY(LVN_ITEMCHANGED, CDlgExpImpExpSet::IDC_SETS, &CDlgExpImpExpSet::OnSetChanged)
    ON_NOTIFY(LVN_ITEMCHANGED, CDlgExpImpExpSet::IDC_EXPERIMENTS, &CDlgExpImpExpSet::OnExperimentChanged)
    ON_BN_CLICKED(CDlgExpImpExpSet::IDC_ALL_SETS, &CDlgExpImpExpSet::OnAllSets)
    ON_BN_CLICKED(CDlgExpImpExpSet::IDC_ALL_EXPERIMENTS, &CDlgExpImpExpSet::OnAllExperiments)
END_MESSAGE_MAP()

CDlgExpImpExpSet::CDlgExpImpExpSet(CWnd* pParent) : CDialog(IDD, pParent), m_pParentWnd(pParent) {}

CDlgExpImpExpSet::~CDlgExpImpExpSet() {
    // Searches by dialog and not by owner, because CloseForOwner may have cleared m_pOwner and
    // removed the entry already.
    std::erase_if(DlgExpImpExpSet_cpp::Registry(), [&](const auto& entry) { return entry.second == this; });
    ReleaseOwnedSets();
}

// Releases the sets only in import mode; otherwise just the pointers are dropped. m_entries points
// to the same objects and is cleared with them. A second call finds empty lists and does nothing.
void CDlgExpImpExpSet::ReleaseOwnedSets() {
    if (m_nMode == kModeImport) {
        for (int i = 0; i < m_sets.GetCount(); i++)
            DlgExpImpExpSet_cpp::RemoveAndRelease(m_sets.GetAt(i));
    }
    m_sets.RemoveAll();
    m_entries.clear();
}

// Passes the pointers on without releasing them; from here the receiver is responsible.
void CDlgExpImpExpSet::TakeSets(CMElementList& result) {
    for (int i = 0; i < m_sets.GetCount(); i++) result.Add(m_sets.GetAt(i));
    m_sets.RemoveAll();
    m_entries.clear();
}

BOOL CDlgExpImpExpSet::Create() {
    if (!CDialog::Create(IDD, m_pParentWnd)) return FALSE;
    ShowWindow(SW_SHOW);
    return TRUE;
}

void CDlgExpImpExpSet::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SETS, m_SetList);
    DDX_Control(pDX, IDC_EXPERIMENTS, m_ExpList);
    DDX_Text(pDX, IDC_COMMENT, m_strText1);
    DDX_Text(pDX, IDC_SOURCE, m_strText2);
    DDX_Check(pDX, IDC_UPDATE, m_bUpdate);
    DDX_Check(pDX, IDC_MERGE, m_bMerge);
}

BOOL CDlgExpImpExpSet::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(m_strCaption);
    auto* pComment = static_cast<CEdit*>(GetDlgItem(IDC_COMMENT));
    if (m_nMode == kModeProperties) {
        // The property view: cut below the divider, read-only, nothing to choose.
        if (CWnd* pDivider = GetDlgItem(IDC_DIVIDER)) {
            CRect rcDivider, rcWindow;
            pDivider->GetWindowRect(&rcDivider);
            ScreenToClient(&rcDivider);
            GetWindowRect(&rcWindow);
            // The divider's bottom is in client coordinates, which leave out the caption and the
            // frame, so both are added to get the window height. A bottom of 200 with a caption of
            // 23 and a frame of 3 gives 200 + 23 + 6 = 229.
            const int nHeight = rcDivider.bottom + GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYDLGFRAME);
            SetWindowPos(nullptr, 0, 0, rcWindow.Width(), nHeight, SWP_NOMOVE | SWP_NOZORDER);
        }
        if (pComment) pComment->SetReadOnly(TRUE);
        for (int nID : DlgExpImpExpSet_cpp::kPropertyViewDisabled)
            if (CWnd* p = GetDlgItem(nID)) p->EnableWindow(FALSE);
        return TRUE;
    }
    // The comment can be edited only for an export. In an import it comes from the file, and the
    // update and merge boxes apply to that mode alone.
    if (pComment) pComment->SetReadOnly(m_nMode == kModeImport);
    for (int nID : {IDC_UPDATE, IDC_MERGE})
        if (CWnd* p = GetDlgItem(nID)) p->EnableWindow(m_nMode == kModeImport);
    // The check box style must be on before the lists are filled, since FillChecks sets a check on
    // each row.
    m_SetList.SetExtendedStyle(m_SetList.GetExtendedStyle() | LVS_EX_CHECKBOXES);
    m_ExpList.SetExtendedStyle(m_ExpList.GetExtendedStyle() | LVS_EX_CHECKBOXES);
    m_SetList.InsertColumn(0, "", LVCFMT_LEFT, 150);
    m_ExpList.InsertColumn(0, "", LVCFMT_LEFT, 300);
    BuildEntries();
    if (m_entries.empty()) return TRUE;
    m_nCurrentSet = 0;
    FillSetList();
    FillExperimentList();
    // BM_SETCHECK changes only the box and sends no click, so OnAllSets and OnAllExperiments do
    // not run here.
    for (int nID : {IDC_ALL_SETS, IDC_ALL_EXPERIMENTS})
        if (CWnd* p = GetDlgItem(nID)) p->SendMessage(BM_SETCHECK, BST_CHECKED);
    return TRUE;
}

// Builds the model behind both lists, with every experiment checked. Elements that are not
// experiment sets are skipped, so an index into m_entries is a row of the set list but not
// necessarily an index into m_sets.
void CDlgExpImpExpSet::BuildEntries() {
    m_entries.clear();
    for (int i = 0; i < m_sets.GetCount(); i++) {
        auto* pSet = dynamic_cast<CHSEAExpSet*>(m_sets.GetAt(i));
        if (!pSet) continue;
        CItemList entry;
        entry.pSet = pSet;
        for (int n = 0; n < pSet->GetChildCount(); n++)
            if (auto* pExp = dynamic_cast<CHSEAExp*>(pSet->GetChild(n))) entry.items.push_back({pExp, 1});
        m_entries.push_back(std::move(entry));
    }
}

void CDlgExpImpExpSet::FillSetList() {
    if (!m_SetList.GetSafeHwnd()) return;
    std::vector<DlgExpImpExpSet_cpp::Row> rows;
    for (const CItemList& e : m_entries)
        rows.push_back({e.pSet->GetName(), reinterpret_cast<DWORD_PTR>(e.pSet), e.bChecked});
    // Stops OnSetChanged from treating the changes made by the refill as user input.
    m_bFilling = TRUE;
    DlgExpImpExpSet_cpp::FillChecks(m_SetList, rows);
    m_bFilling = FALSE;
    m_bSetsFilled = TRUE;
}

void CDlgExpImpExpSet::FillExperimentList() {
    if (!m_ExpList.GetSafeHwnd()) return;
    std::vector<DlgExpImpExpSet_cpp::Row> rows;
    // Without a valid current set no rows are collected, and the refill then empties the list.
    if (m_nCurrentSet >= 0 && m_nCurrentSet < static_cast<int>(m_entries.size()))
        for (const CItem& item : m_entries[static_cast<size_t>(m_nCurrentSet)].items)
            rows.push_back({item.pExp->GetName(), reinterpret_cast<DWORD_PTR>(item.pExp), item.bChecked});
    m_bFilling = TRUE;
    // Rows of another set's experiments go first, so a new current set never reuses them.
    if (m_ExpList.GetItemCount() > 0 && !rows.empty() && m_ExpList.GetItemData(0) != rows[0].data)
        m_ExpList.DeleteAllItems();
    DlgExpImpExpSet_cpp::FillChecks(m_ExpList, rows);
    m_bFilling = FALSE;
    m_bExpsFilled = TRUE;
}

void CDlgExpImpExpSet::OnSetChanged(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    if (m_bFilling) return;
    auto* pInfo = reinterpret_cast<NMLISTVIEW*>(pNMHDR);
    if (pInfo->iItem < 0 || pInfo->iItem >= static_cast<int>(m_entries.size())) return;
    // The check state is kept in the state image bits: image 1 (0x1000) is unchecked and image 2
    // (0x2000) is checked. A step from 0x1000 to 0x2000 stores 1. Equal old and new bits mean that
    // something else changed, such as the selection, and zero means that the row has no image.
    const UINT nNew = pInfo->uNewState & LVIS_STATEIMAGEMASK;
    if (m_bSetsFilled && nNew != (pInfo->uOldState & LVIS_STATEIMAGEMASK) && nNew != 0) {
        m_entries[static_cast<size_t>(pInfo->iItem)].bChecked = nNew == INDEXTOSTATEIMAGEMASK(2) ? 1 : 0;
        FillSetList();
    }
    // Reached for a selection as well as for a check, so ticking a set also brings up its
    // experiments.
    m_nCurrentSet = pInfo->iItem;
    FillExperimentList();
}

void CDlgExpImpExpSet::OnExperimentChanged(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    if (m_bFilling || !m_bExpsFilled) return;
    auto* pInfo = reinterpret_cast<NMLISTVIEW*>(pNMHDR);
    if (m_nCurrentSet < 0 || m_nCurrentSet >= static_cast<int>(m_entries.size())) return;
    auto& items = m_entries[static_cast<size_t>(m_nCurrentSet)].items;
    if (pInfo->iItem < 0 || pInfo->iItem >= static_cast<int>(items.size())) return;
    const UINT nNew = pInfo->uNewState & LVIS_STATEIMAGEMASK;
    // Only a real change of the check goes on; selecting an experiment has no effect on the model.
    if (nNew == (pInfo->uOldState & LVIS_STATEIMAGEMASK) || nNew == 0) return;
    items[static_cast<size_t>(pInfo->iItem)].bChecked = nNew == INDEXTOSTATEIMAGEMASK(2) ? 1 : 0;
    FillExperimentList();
}

// Changes the marks of the sets alone; the marks of their experiments stay as they are.
void CDlgExpImpExpSet::OnAllSets() {
    const int bCheck = IsDlgButtonChecked(IDC_ALL_SETS) == BST_CHECKED ? 1 : 0;
    for (CItemList& e : m_entries) e.bChecked = bCheck;
    FillSetList();
}

void CDlgExpImpExpSet::OnAllExperiments() {
    const int bCheck = IsDlgButtonChecked(IDC_ALL_EXPERIMENTS) == BST_CHECKED ? 1 : 0;
    // The box acts on the experiments of the current set, not on those of the other sets.
    if (m_nCurrentSet < 0 || m_nCurrentSet >= static_cast<int>(m_entries.size())) return;
    for (CItem& item : m_entries[static_cast<size_t>(m_nCurrentSet)].items) item.bChecked = bCheck;
    FillExperimentList();
}

// Adds a reduced copy of each checked set to the result, so the sets in the tree stay untouched.
// The caller must release the copies. A checked set with no checked experiment still gives a copy,
// with its children removed.
void CDlgExpImpExpSet::CollectCheckedSets(CMElementList& result) {
    for (const CItemList& e : m_entries) {
        if (!e.bChecked) continue;
        auto* pCopy = dynamic_cast<CHSEAExpSet*>(CGfxUtil::CloneObjectViaFile(e.pSet));
        if (!pCopy) continue;
        // Goes backwards, because removing a child moves the later ones down. Children that are
        // not experiments are removed too.
        for (int n = pCopy->GetChildCount() - 1; n >= 0; n--) {
            CMElement* pChild = pCopy->GetChild(n);
            bool bKeep = false;
            // The copy's children are different objects, so they are matched by name and not by
            // address. If two experiments of a set share a name, one checked mark keeps both.
            if (dynamic_cast<CHSEAExp*>(pChild))
                for (const CItem& item : e.items)
                    if (item.bChecked && item.pExp->GetName() == pChild->GetName()) bKeep = true;
            if (!bKeep) pCopy->RemoveChild(pChild, TRUE);
        }
        result.Add(pCopy);
    }
}

// Reduces the dialog's own sets to what is checked, working on the originals and not on copies.
// With bDelete the dropped elements are released; without it they only leave the dialog's lists.
// Both loops run backwards, so erasing does not shift entries still to be visited.
void CDlgExpImpExpSet::KeepCheckedSets(BOOL bDelete) {
    for (int i = static_cast<int>(m_entries.size()) - 1; i >= 0; i--) {
        CItemList& e = m_entries[static_cast<size_t>(i)];
        if (!e.bChecked) {
            // The pointer is copied because erasing the entry invalidates e.
            CHSEAExpSet* pSet = e.pSet;
            m_entries.erase(m_entries.begin() + i);
            // The set leaves m_sets before it is released, so the list never holds a released
            // element.
            for (int n = m_sets.GetCount() - 1; n >= 0; n--)
                if (m_sets.GetAt(n) == pSet) m_sets.RemoveAt(n, FALSE);
            if (bDelete) DlgExpImpExpSet_cpp::RemoveAndRelease(pSet);
            continue;
        }
        for (int n = static_cast<int>(e.items.size()) - 1; n >= 0; n--) {
            if (e.items[static_cast<size_t>(n)].bChecked) continue;
            CHSEAExp* pExp = e.items[static_cast<size_t>(n)].pExp;
            e.items.erase(e.items.begin() + n);
            if (bDelete) DlgExpImpExpSet_cpp::RemoveAndRelease(pExp);
        }
    }
    // m_sets is rebuilt from the remaining entries, so TakeSets hands over exactly the checked
    // sets.
    m_sets.RemoveAll();
    for (const CItemList& e : m_entries) m_sets.Add(e.pSet);
}

void CDlgExpImpExpSet::OnOK() {
    // Copies the texts and boxes into the members, which OnTreeResult reads while the result
    // message is handled.
    UpdateData(TRUE);
    Finish(kResultOK);
}

void CDlgExpImpExpSet::OnCancel() {
    UpdateData(TRUE);
    Finish(kResultCancel);
}

// The close box acts as Cancel, so the parent always hears how the dialog ended (an import's
// read sets are then dropped).
void CDlgExpImpExpSet::OnClose() { OnCancel(); }

// The dialog is hidden first, so it is out of the way of any file dialog or message box shown for
// the result. SendMessage returns when the parent is done, so members and register entry stay
// valid until then. DestroyWindow must come last because it deletes this object.
void CDlgExpImpExpSet::Finish(WPARAM wResult) {
    ShowWindow(SW_HIDE);
    if (m_pParentWnd && m_pParentWnd->GetSafeHwnd())
        m_pParentWnd->SendMessage(kMsgResult, wResult, static_cast<LPARAM>(m_nMode));
    DestroyWindow();
}

void CDlgExpImpExpSet::PostNcDestroy() {
    // Out of the register (when CloseForOwner did not take it out already), then gone.
    delete this;
}
