/*
 * Splits each 3D model window into a subsystem tree and a model view, and turns presses, keys and
 * check box clicks in the tree into highlighting and show flags on the document. Both tree panes
 * share the helpers here but differ in applying a changed box: one passes the state down to the
 * item's children, the other switches a single flag per item. Each pane compares its boxes with
 * the states last applied, sets the flags, records the new states and updates the other views.
 * Boxes set in code must be recorded too, or the next comparison takes them for the user's clicks.
 */
#include "views/3DModelFrame.h"

#include "app/MainFrm.h"
#include "app/OrvaneDoc.h"
#include "core/MElement.h"
#include "core/SubsystemTable.h"
#include "import/ModelSubsystem.h"
#include "platform/ui/Menu.h"
#include "platform/ui/TreeCtrl.h"
#include "platform/ui/UiHost.h"
#include "views/3DModelDoc.h"
#include "views/3DModelView.h"
#include "views/3DModelView2.h"

namespace {

constexpr UINT kImages = 3000;
// Pixels of this colour in the image strip are drawn transparent.
constexpr COLORREF kImageMask = RGB(0, 128, 128);
constexpr UINT kTreeMenu = 22569;
constexpr UINT kCmdCheckSelected = 30073, kCmdUncheckSelected = 30075;
// Posted by a pane to itself, so it is handled after the click that caused it has been processed.
constexpr UINT kMsgApplyChecks = WM_APP + 0x334;
constexpr int kModelToolBar = 4;
// Kinds below this are subsystem types (0-7); the root (8) and the groups (9) start here.
constexpr int kFirstGroupKind = 8;

} // namespace

// ---- frames ------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(C3DModelFrameBase, CMDIChildWnd)

BEGIN_MESSAGE_MAP(C3DModelFrameBase, CMDIChildWnd)
    ON_WM_CREATE()
END_MESSAGE_MAP()

C3DModelFrameBase::C3DModelFrameBase(CRuntimeClass* pTreeClass, CRuntimeClass* pViewClass)
    : m_pTreeClass(pTreeClass), m_pViewClass(pViewClass) {}

// Both panes are created with the same pContext, which ties them to the frame's document. The
// widths use integer division: a client width of 803 gives 200 for the tree and 600 for the model.
// FALSE from any step makes the creation of the frame fail.
BOOL C3DModelFrameBase::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
    CRect rc;
    GetClientRect(&rc);
    const int w = rc.Width(), h = rc.Height();
    if (!m_wndSplitter.CreateStatic(this, 1, 2, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST)) return FALSE;
    if (!m_wndSplitter.CreateView(0, 0, m_pTreeClass, CSize(w / 4, h), pContext)) return FALSE;
    if (!m_wndSplitter.CreateView(0, 1, m_pViewClass, CSize((w / 4) * 3, h), pContext)) return FALSE;
    return TRUE;
}

int C3DModelFrameBase::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CMDIChildWnd::OnCreate(lpCreateStruct) == -1) return -1;
    // The top right quarter of the MDI client area.
    if (CWnd* pClient = GetParent()) {
        // The parent of an MDI child is the MDI client window. A client area of 1200 x 800 puts
        // the frame at x = 600, y = 0 with a size of 600 x 400.
        CRect rc;
        pClient->GetClientRect(&rc);
        MoveWindow(rc.right - rc.Width() / 2, 0, rc.Width() / 2, rc.Height() / 2, TRUE);
    }
    return 0;
}

// The base composes its own title first; setting the text afterwards leaves just the document's
// title. Without an active document the base's title stays.
void C3DModelFrameBase::OnUpdateFrameTitle(BOOL bAddToTitle) {
    CMDIChildWnd::OnUpdateFrameTitle(bAddToTitle);
    if (CDocument* pDoc = GetActiveDocument()) SetWindowText(pDoc->GetTitle());
}

IMPLEMENT_DYNCREATE(C3DModelFrame, C3DModelFrameBase)

BEGIN_MESSAGE_MAP(C3DModelFrame, C3DModelFrameBase)
    ON_WM_CLOSE()
END_MESSAGE_MAP()

C3DModelFrame::C3DModelFrame() : C3DModelFrameBase(RUNTIME_CLASS(C3DModelTreeView), RUNTIME_CLASS(C3DModelView)) {}

// The tool bar is hidden first because the base's close handling can destroy this frame. If the
// main window is not a CMainFrame, the cast gives null and only the close is done.
void C3DModelFrame::OnClose() {
    if (auto* pMain = dynamic_cast<CMainFrame*>(static_cast<CWnd*>(AfxGetMainWnd()))) pMain->ShowToolBar(kModelToolBar, FALSE);
    CFrameWnd::OnClose();
}

IMPLEMENT_DYNCREATE(C3DModelFrame2, C3DModelFrameBase)

C3DModelFrame2::C3DModelFrame2() : C3DModelFrameBase(RUNTIME_CLASS(C3DModelTreeView2), RUNTIME_CLASS(C3DModelView2)) {}

// ---- what both tree panes do ------------------------------------------------------------------

void C3DModelTreeChecks::Record(CMElementTreeView& view) {
    CMTreeItemTable& table = view.GetItemTable();
    CTreeCtrl& tree = view.GetTreeCtrl();
    // Starting from empty drops the entries of items that have left the tree.
    m_checks.clear();
    for (int i = 0; i < table.GetCount(); ++i) {
        const HTREEITEM h = table.GetAt(i)->GetItem();
        m_checks[h] = tree.GetCheck(h) ? TRUE : FALSE;
    }
}

void C3DModelTreeChecks::RecordNew(CMElementTreeView& view) {
    CMTreeItemTable& table = view.GetItemTable();
    CTreeCtrl& tree = view.GetTreeCtrl();
    for (int i = 0; i < table.GetCount(); ++i) {
        const HTREEITEM h = table.GetAt(i)->GetItem();
        // try_emplace leaves an existing entry alone. A box toggled but not yet applied therefore
        // still differs from its record and is found by the next Changed.
        m_checks.try_emplace(h, tree.GetCheck(h) ? TRUE : FALSE);
    }
}

std::vector<HTREEITEM> C3DModelTreeChecks::Changed(CMElementTreeView& view) const {
    CMTreeItemTable& table = view.GetItemTable();
    CTreeCtrl& tree = view.GetTreeCtrl();
    std::vector<HTREEITEM> changed;
    for (int i = 0; i < table.GetCount(); ++i) {
        const HTREEITEM h = table.GetAt(i)->GetItem();
        const auto it = m_checks.find(h);
        // An item without a record is not reported, since there is no earlier state to compare it
        // with. Both sides are reduced to true or false before the comparison.
        if (it != m_checks.end() && (it->second != 0) != (tree.GetCheck(h) != 0)) changed.push_back(h);
    }
    return changed;
}

namespace {

// Null when the view has no document or one of another class, so callers test the result.
C3DModelDocBase* DocOf(const CView& view) { return dynamic_cast<C3DModelDocBase*>(view.GetDocument()); }

void AddTreeStyle(CREATESTRUCT& cs) {
    cs.style |= TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | TVS_CHECKBOXES;
}

void LoadTreeImages(CTreeCtrl& tree, CImageList& images) {
    // The control does not take ownership of the list, so the caller passes one that lives as long
    // as the tree. If the images cannot be loaded, the tree is left without them.
    if (images.Create(kImages, 16, 1, kImageMask)) tree.SetImageList(&images, TVSIL_NORMAL);
}

// The names of the selected subsystem nodes, in visible order, to the document's SelectSubsystems;
// nothing when no subsystem node is selected.
void SelectSubsystemsInModel(CMElementTreeView& view) {
    C3DModelDocBase* pDoc = DocOf(view);
    if (!pDoc) return;
    CMElementList selected;
    view.GetSelectedElements(selected);
    CHSEASubsystemTable names;
    for (int i = 0; i < selected.GetCount(); ++i)
        if (auto* p = dynamic_cast<C3DModelSubsystem*>(selected.GetAt(i))) names.Add(p->GetName());
    // With only the root or group items selected the table is empty and the present highlighting
    // stays. Passing the address picks the virtual overload that each document implements.
    if (names.GetCount() > 0) pDoc->SelectSubsystems(&names);
}

// Every item, from the first root item on in visible order, checked and expanded.
void CheckAndExpandAll(CTreeCtrl& tree) {
    // Expanding inside the loop is what makes it reach the whole tree: the next visible item after
    // a collapsed root would not be one of its children. Once the root is open the walk goes to
    // the first group, opens that, and goes on to its subsystems.
    for (HTREEITEM h = tree.GetRootItem(); h; h = tree.GetNextVisibleItem(h)) {
        tree.SetCheck(h, TRUE);
        tree.Expand(h, TVE_EXPAND);
    }
}

// After the base's press handling: an element is current, so it is highlighted; or none is (a
// click on a check box clears the selection without selecting), so the check boxes are applied
// and the clicked element (or the top one) becomes current and selected.
template <class ApplyChecks>
void AfterPress(CMElementTreeView& view, C3DModelTreeChecks& checks, ApplyChecks apply) {
    if (view.GetCurrentElement()) {
        SelectSubsystemsInModel(view);
        return;
    }
    // A box that has not toggled yet shows no difference here and is picked up later by the posted
    // kMsgApplyChecks. Whichever of the two runs first after the toggle applies and records it, so
    // the other finds nothing left to do.
    apply();
    checks.Record(view);
    CMElement* pElement = view.GetClickedElement();
    if (!pElement) pElement = view.GetTopElement();
    view.SelectElement(pElement);
}

// A check box that the user changed: its state is applied, and its element becomes current and
// selected, as after a click on a check box.
template <class ApplyChecks>
void AfterCheckClick(CMElementTreeView& view, C3DModelTreeChecks& checks, ApplyChecks apply) {
    // The list is taken before apply, which renews the record; asked afterwards, Changed would
    // come back empty. The early return also guarantees that front() below has an item.
    const std::vector<HTREEITEM> changed = checks.Changed(view);
    if (changed.empty()) return;
    apply();
    checks.Record(view);
    if (CMElement* pElement = view.GetItemElement(changed.front())) view.SelectElement(pElement);
}

// A person's choice of an item that came without a press in the window (a host's own tree)
// selects as a press does: with Ctrl the item joins the selection, else it is the only one; a
// subsystem node chosen is highlighted. Choices the program made, and those of a press (which
// highlights when it is done), change nothing here.
void FollowChoice(CMElementTreeView& view, const NMTREEVIEW* nm, BOOL bInButtonDown) {
    if (!nm || bInButtonDown || (nm->action != TVC_BYMOUSE && nm->action != TVC_BYKEYBOARD)) return;
    CTreeCtrl& tree = view.GetTreeCtrl();
    if (nm->action == TVC_BYMOUSE && GetKeyState(VK_CONTROL) < 0) {
        // The control moves its own selection from the old item to the new one, so the old item's
        // selected state has to be set again for Ctrl to extend the selection.
        if (nm->itemOld.hItem) tree.SetItemState(nm->itemOld.hItem, TVIS_SELECTED, TVIS_SELECTED);
    } else {
        view.ClearSelection();
    }
    // Set after ClearSelection, which would otherwise take the new item's state away as well.
    if (nm->itemNew.hItem) tree.SetItemState(nm->itemNew.hItem, TVIS_SELECTED, TVIS_SELECTED);
    view.SetCurrentElement(view.GetItemElement(nm->itemNew.hItem));
    // A group item becomes current too, but leaves the highlighting in the model as it was.
    if (dynamic_cast<C3DModelSubsystem*>(view.GetCurrentElement())) SelectSubsystemsInModel(view);
}

// Runs after the base has handled the key, on the release of any key. With the current element on
// "Plates" (kind 9) nothing is sent; on a plate of type 0-4 the selected names are highlighted.
void AfterKeyUp(CMElementTreeView& view) {
    CMElement* pCurrent = view.GetCurrentElement();
    if (pCurrent && pCurrent->GetID() < kFirstGroupKind) SelectSubsystemsInModel(view);
}

} // namespace

// ---- the OpenGL model window's tree ------------------------------------------------------------

IMPLEMENT_DYNCREATE(C3DModelTreeView, CMElementTreeView)

BEGIN_MESSAGE_MAP(C3DModelTreeView, CMElementTreeView)
    ON_WM_CREATE()
    ON_WM_LBUTTONDOWN()
    ON_WM_KEYUP()
    ON_NOTIFY_REFLECT(NM_CLICK, &C3DModelTreeView::OnClick)
    ON_NOTIFY_REFLECT_EX(TVN_SELCHANGED, &C3DModelTreeView::OnTreeSelChanged)
    ON_NOTIFY_REFLECT(NM_DBLCLK, &C3DModelTreeView::OnDblClk)
    ON_MESSAGE(kMsgApplyChecks, &C3DModelTreeView::OnApplyChecks)
END_MESSAGE_MAP()

C3DModelTreeView::C3DModelTreeView() = default;

C3DModelDocBase* C3DModelTreeView::GetDocument() const { return DocOf(*this); }

BOOL C3DModelTreeView::PreCreateWindow(CREATESTRUCT& cs) {
    AddTreeStyle(cs);
    return CMElementTreeView::PreCreateWindow(cs);
}

int C3DModelTreeView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CMElementTreeView::OnCreate(lpCreateStruct) == -1) return -1;
    // Needs the tree window to exist, so it follows the base's creation.
    LoadTreeImages(GetTreeCtrl(), m_ImageList);
    return 0;
}

void C3DModelTreeView::SelectInModel() { SelectSubsystemsInModel(*this); }

void C3DModelTreeView::OnUpdate(CView*, LPARAM, CObject*) {
    if (C3DModelDocBase* pDoc = GetDocument()) InsertElement(pDoc->GetRoot(), FALSE);
    // Only new items are recorded: an update can arrive between a click and its posted message,
    // and a full Record would then hide that click.
    m_checks.RecordNew(*this);
}

void C3DModelTreeView::OnInitialUpdate() {
    CMElementTreeView::OnInitialUpdate();
    CheckAndExpandAll(GetTreeCtrl());
    // A full Record replaces the states noted before the boxes were checked. From here the boxes
    // agree with the nodes' initial m_bShown of 1.
    m_checks.Record(*this);
}

void C3DModelTreeView::OnLButtonDown(UINT nFlags, CPoint point) {
    // The base's handling can send TVN_SELCHANGED while it runs. The flag makes FollowChoice
    // ignore it, because AfterPress does the highlighting once the press is complete.
    m_bInButtonDown = TRUE;
    CMElementTreeView::OnLButtonDown(nFlags, point);
    m_bInButtonDown = FALSE;
    AfterPress(*this, m_checks, [this] { SyncChecks(); });
}

void C3DModelTreeView::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) {
    CMElementTreeView::OnKeyUp(nChar, nRepCnt, nFlags);
    AfterKeyUp(*this);
}

void C3DModelTreeView::OnClick(NMHDR*, LRESULT* pResult) {
    // The check box changes after this notification: look at it once it has.
    PostMessage(kMsgApplyChecks, 0, 0);
    *pResult = 0;
}

LRESULT C3DModelTreeView::OnApplyChecks(WPARAM, LPARAM) {
    // Does nothing if the press handling has already applied the change.
    AfterCheckClick(*this, m_checks, [this] { SyncChecks(); });
    return 0;
}

BOOL C3DModelTreeView::OnTreeSelChanged(NMHDR* pNMHDR, LRESULT* pResult) {
    CMElementTreeView::OnSelChanged(pNMHDR, pResult);
    FollowChoice(*this, reinterpret_cast<NMTREEVIEW*>(pNMHDR), m_bInButtonDown);
    // FALSE from a reflected handler lets the notification go on to the parent window as well.
    return FALSE;
}

// Works on everything below hItem but not on hItem itself, which the caller handles. Group items
// only get their box set, as they have no shown flag; the recursion ends at items without
// children.
void C3DModelTreeView::SetChildChecks(HTREEITEM hItem, BOOL bCheck) {
    CTreeCtrl& tree = GetTreeCtrl();
    for (HTREEITEM h = tree.GetChildItem(hItem); h; h = tree.GetNextSiblingItem(h)) {
        tree.SetCheck(h, bCheck);
        if (auto* p = dynamic_cast<C3DModelSubsystem*>(GetItemElement(h))) p->m_bShown = bCheck ? 1 : 0;
        SetChildChecks(h, bCheck);
    }
}

void C3DModelTreeView::SyncChecks() {
    CTreeCtrl& tree = GetTreeCtrl();
    // Only the items whose box changed pass their state on, to their own children.
    const std::vector<HTREEITEM> changed = m_checks.Changed(*this);
    // Parents come first in the list. If "Plates" and one of its plates both changed, the plate's
    // box has already been overwritten when its turn comes, so it ends with the state of "Plates".
    for (HTREEITEM h : changed) {
        const BOOL bCheck = tree.GetCheck(h) ? TRUE : FALSE;
        SetChildChecks(h, bCheck);
        if (auto* p = dynamic_cast<C3DModelSubsystem*>(GetItemElement(h))) p->m_bShown = bCheck ? 1 : 0;
    }
    // Recorded after the loop because SetChildChecks changed boxes as well. Unchecking "Plates"
    // over three plates changes four boxes, and all four must count as applied.
    m_checks.Record(*this);
    // One update for the whole set of changes. This pane is passed as the sender, so its own
    // OnUpdate is not called.
    if (!changed.empty())
        if (CDocument* pDoc = GetDocument()) pDoc->UpdateAllViews(this, -1, nullptr);
}

void C3DModelTreeView::OnDblClk(NMHDR*, LRESULT* pResult) {
    *pResult = 0;
    // Null for the root and the groups, so a double click on them opens no table.
    auto* p = dynamic_cast<C3DModelSubsystem*>(GetCurrentElement());
    C3DModelDocBase* pDoc = GetDocument();
    if (p && pDoc && pDoc->GetProjectDoc() && p->GetModelSubsystem()) pDoc->GetProjectDoc()->OpenDataTable(p->GetModelSubsystem(), 0);
}

// ---- the picking model window's tree -----------------------------------------------------------

IMPLEMENT_DYNCREATE(C3DModelTreeView2, CMElementTreeView)

BEGIN_MESSAGE_MAP(C3DModelTreeView2, CMElementTreeView)
    ON_WM_CREATE()
    ON_WM_LBUTTONDOWN()
    ON_WM_RBUTTONDOWN()
    ON_WM_KEYUP()
    ON_NOTIFY_REFLECT(NM_CLICK, &C3DModelTreeView2::OnClick)
    ON_NOTIFY_REFLECT_EX(TVN_SELCHANGED, &C3DModelTreeView2::OnTreeSelChanged)
    ON_MESSAGE(kMsgApplyChecks, &C3DModelTreeView2::OnApplyChecks)
    ON_COMMAND(kCmdCheckSelected, &C3DModelTreeView2::OnCheckSelected)
    ON_COMMAND(kCmdUncheckSelected, &C3DModelTreeView2::OnUncheckSelected)
END_MESSAGE_MAP()

C3DModelTreeView2::C3DModelTreeView2() = default;

C3DModelDocBase* C3DModelTreeView2::GetDocument() const { return DocOf(*this); }

BOOL C3DModelTreeView2::PreCreateWindow(CREATESTRUCT& cs) {
    AddTreeStyle(cs);
    return CMElementTreeView::PreCreateWindow(cs);
}

int C3DModelTreeView2::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CMElementTreeView::OnCreate(lpCreateStruct) == -1) return -1;
    LoadTreeImages(GetTreeCtrl(), m_ImageList);
    return 0;
}

void C3DModelTreeView2::SelectInModel() { SelectSubsystemsInModel(*this); }

void C3DModelTreeView2::OnUpdate(CView*, LPARAM, CObject*) {
    if (C3DModelDocBase* pDoc = GetDocument()) InsertElement(pDoc->GetRoot(), FALSE);
    // As in the other tree, existing records are kept so that a click still waiting for its
    // message is not lost.
    m_checks.RecordNew(*this);
}

void C3DModelTreeView2::OnInitialUpdate() {
    CMElementTreeView::OnInitialUpdate();
    CheckAndExpandAll(GetTreeCtrl());
    // The boxes were just checked in code; recording them keeps them from being reported as
    // changed.
    m_checks.Record(*this);
}

void C3DModelTreeView2::OnLButtonDown(UINT nFlags, CPoint point) {
    m_bInButtonDown = TRUE;
    CMElementTreeView::OnLButtonDown(nFlags, point);
    m_bInButtonDown = FALSE;
    // Unlike the other tree, a changed box here does not alter the boxes of its children.
    AfterPress(*this, m_checks, [this] { ApplyChangedChecks(); });
}

void C3DModelTreeView2::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) {
    CMElementTreeView::OnKeyUp(nChar, nRepCnt, nFlags);
    AfterKeyUp(*this);
}

void C3DModelTreeView2::OnClick(NMHDR*, LRESULT* pResult) {
    PostMessage(kMsgApplyChecks, 0, 0);
    *pResult = 0;
}

LRESULT C3DModelTreeView2::OnApplyChecks(WPARAM, LPARAM) {
    AfterCheckClick(*this, m_checks, [this] { ApplyChangedChecks(); });
    return 0;
}

BOOL C3DModelTreeView2::OnTreeSelChanged(NMHDR* pNMHDR, LRESULT* pResult) {
    CMElementTreeView::OnSelChanged(pNMHDR, pResult);
    FollowChoice(*this, reinterpret_cast<NMTREEVIEW*>(pNMHDR), m_bInButtonDown);
    return FALSE;
}

// Unchecking "Plates" turns m_bShowPlates from 1 to 0 and leaves each plate's own m_bShown alone,
// so checking it again brings back the same choice of plates. The result tells the caller whether
// the views need an update.
BOOL C3DModelTreeView2::ApplyItemCheck(HTREEITEM hItem) {
    auto* pDoc = dynamic_cast<C3DModelDoc2*>(GetDocument());
    if (!pDoc || !hItem) return FALSE;
    CTreeCtrl& tree = GetTreeCtrl();
    // Reduced to 0 or 1 so that it compares directly with the flags below.
    const int state = tree.GetCheck(hItem) ? 1 : 0;
    const CString text = tree.GetItemText(hItem);
    int* pFlag = nullptr;
    // The root and the groups have no flag of their own and are recognised by their text, which
    // must stay equal to the names the document gives these nodes.
    if (text == "Model Subsystems") pFlag = &pDoc->m_bShowModel;
    else if (text == "Plates")
        pFlag = &pDoc->m_bShowPlates;
    else if (text == "Acoustic Cavities")
        pFlag = &pDoc->m_bShowCavities;
    else if (auto* p = dynamic_cast<C3DModelSubsystem*>(GetItemElement(hItem)))
        pFlag = &p->m_bShown;
    if (!pFlag || *pFlag == state) return FALSE;
    *pFlag = state;
    return TRUE;
}

void C3DModelTreeView2::ApplyClickedCheck() {
    if (ApplyItemCheck(GetLastClickedItem()))
        if (CDocument* pDoc = GetDocument()) pDoc->UpdateAllViews(this, -1, nullptr);
}

BOOL C3DModelTreeView2::ApplyChangedChecks() {
    BOOL bChanged = FALSE;
    for (HTREEITEM h : m_checks.Changed(*this))
        if (ApplyItemCheck(h)) bChanged = TRUE;
    // Done even when no flag changed, so the same difference is not reported again.
    m_checks.Record(*this);
    if (bChanged)
        if (CDocument* pDoc = GetDocument()) pDoc->UpdateAllViews(this, -1, nullptr);
    return bChanged;
}

// Each box is set before ApplyItemCheck, which reads the state back from the tree. Items already
// in the wanted state change no flag, and the views are updated once at the end if at least one
// did.
void C3DModelTreeView2::CheckSelected(BOOL bCheck) {
    CTreeCtrl& tree = GetTreeCtrl();
    BOOL bChanged = FALSE;
    for (HTREEITEM h = GetFirstSelectedItem(); h; h = GetNextSelectedItem(h)) {
        tree.SetCheck(h, bCheck);
        if (ApplyItemCheck(h)) bChanged = TRUE;
    }
    // Without this the next click would find these boxes changed and select the first of them.
    m_checks.Record(*this);
    if (bChanged)
        if (CDocument* pDoc = GetDocument()) pDoc->UpdateAllViews(this, -1, nullptr);
}

void C3DModelTreeView2::OnCheckSelected() { CheckSelected(TRUE); }
void C3DModelTreeView2::OnUncheckSelected() { CheckSelected(FALSE); }

void C3DModelTreeView2::OnRButtonDown(UINT, CPoint) {
    // The selection stays as it is: the menu acts on it.
    if (!GetCurrentElement()) return;
    CMenu menu;
    if (!menu.LoadMenu(kTreeMenu)) return;
    CMenu* pPopup = menu.GetSubMenu(0);
    if (!pPopup) return;
    CPoint pt;
    ::GetCursorPos(&pt);
    // The owner is the top-level frame, so the chosen command comes back to this pane through the
    // command routing. The call returns when the popup closes; the popup belongs to the menu,
    // which is therefore destroyed only afterwards.
    pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, pt.x, pt.y, GetTopLevelParent());
    menu.DestroyMenu();
}
