#include "views/3DModelFrame.h"

#include "app/MainFrm.h"
#include "app/OrvaneDoc.h"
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
constexpr COLORREF kImageMask = RGB(0, 128, 128);
constexpr UINT kTreeMenu = 22569;
constexpr UINT kCmdCheckSelected = 30073, kCmdUncheckSelected = 30075;
constexpr UINT kMsgApplyChecks = WM_APP + 0x334;
constexpr int kModelToolBar = 4;
constexpr int kFirstGroupKind = 8;

} // namespace

// ---- frames ------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(C3DModelFrameBase, CMDIChildWnd)

BEGIN_MESSAGE_MAP(C3DModelFrameBase, CMDIChildWnd)
    ON_WM_CREATE()
END_MESSAGE_MAP()

C3DModelFrameBase::C3DModelFrameBase(CRuntimeClass* pTreeClass, CRuntimeClass* pViewClass)
    : m_pTreeClass(pTreeClass), m_pViewClass(pViewClass) {}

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
        CRect rc;
        pClient->GetClientRect(&rc);
        MoveWindow(rc.right - rc.Width() / 2, 0, rc.Width() / 2, rc.Height() / 2, TRUE);
    }
    return 0;
}

void C3DModelFrameBase::OnUpdateFrameTitle(BOOL bAddToTitle) {
    CMDIChildWnd::OnUpdateFrameTitle(bAddToTitle);
    if (CDocument* pDoc = GetActiveDocument()) SetWindowText(pDoc->GetTitle());
}

IMPLEMENT_DYNCREATE(C3DModelFrame, C3DModelFrameBase)

BEGIN_MESSAGE_MAP(C3DModelFrame, C3DModelFrameBase)
    ON_WM_CLOSE()
END_MESSAGE_MAP()

C3DModelFrame::C3DModelFrame() : C3DModelFrameBase(RUNTIME_CLASS(C3DModelTreeView), RUNTIME_CLASS(C3DModelView)) {}

void C3DModelFrame::OnClose() {
    if (auto* pMain = dynamic_cast<CMainFrame*>(static_cast<CWnd*>(AfxGetMainWnd()))) pMain->ShowToolBar(kModelToolBar, FALSE);
    CFrameWnd::OnClose();
}

IMPLEMENT_DYNCREATE(C3DModelFrame2, C3DModelFrameBase)

C3DModelFrame2::C3DModelFrame2() : C3DModelFrameBase(RUNTIME_CLASS(C3DModelTreeView2), RUNTIME_CLASS(C3DModelView2)) {}

// ---- tree panes --------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(C3DModelTreeBase, CExTreeView)

BEGIN_MESSAGE_MAP(C3DModelTreeBase, CExTreeView)
    ON_WM_CREATE()
    ON_WM_LBUTTONDOWN()
    ON_WM_KEYUP()
    ON_NOTIFY_REFLECT(NM_CLICK, &C3DModelTreeBase::OnClick)
    ON_NOTIFY_REFLECT(TVN_SELCHANGED, &C3DModelTreeBase::OnSelChanged)
    ON_MESSAGE(kMsgApplyChecks, &C3DModelTreeBase::OnApplyChecks)
END_MESSAGE_MAP()

C3DModelTreeBase::C3DModelTreeBase() = default;

C3DModelDocBase* C3DModelTreeBase::GetDocument() const { return dynamic_cast<C3DModelDocBase*>(m_pDocument); }

BOOL C3DModelTreeBase::PreCreateWindow(CREATESTRUCT& cs) {
    cs.style |= TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | TVS_CHECKBOXES;
    return CExTreeView::PreCreateWindow(cs);
}

int C3DModelTreeBase::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CExTreeView::OnCreate(lpCreateStruct) == -1) return -1;
    if (m_ImageList.Create(kImages, 16, 1, kImageMask)) GetTreeCtrl().SetImageList(&m_ImageList, TVSIL_NORMAL);
    return 0;
}

HTREEITEM C3DModelTreeBase::ItemOf(const CMElement* pElement) const {
    auto it = m_items.find(pElement);
    return it == m_items.end() ? nullptr : it->second;
}

CMElement* C3DModelTreeBase::ElementOf(HTREEITEM hItem) const {
    auto it = m_elements.find(hItem);
    return it == m_elements.end() ? nullptr : it->second;
}

BOOL C3DModelTreeBase::InsertElement(CMElement* pElement, BOOL bModified) {
    if (!pElement) return FALSE;
    CTreeCtrl& tree = GetTreeCtrl();
    if (HTREEITEM h = ItemOf(pElement)) {
        tree.SetItemText(h, pElement->GetName());
        tree.SetItemImage(h, pElement->GetID(), pElement->GetID());
    } else {
        HTREEITEM hParent = TVI_ROOT;
        if (pElement->GetParent()) {
            hParent = ItemOf(pElement->GetParent());
            if (!hParent) return FALSE;  // its parent is not shown
        }
        h = tree.InsertItem(pElement->GetName(), pElement->GetID(), pElement->GetID(), hParent, TVI_LAST);
        if (!h) return FALSE;
        m_elements[h] = pElement;
        m_items[pElement] = h;
        m_checks[h] = tree.GetCheck(h);
    }
    for (int i = 0; i < pElement->GetChildCount(); ++i) InsertElement(pElement->GetChild(i), TRUE);
    (void)bModified;  // the documents of these windows are never modified
    return TRUE;
}

BOOL C3DModelTreeBase::SelectElement(CMElement* pElement) {
    HTREEITEM h = ItemOf(pElement);
    if (!h) return FALSE;
    m_pCurrent = pElement;
    return GetTreeCtrl().SelectItem(h);
}

void C3DModelTreeBase::GetSelectedElements(CMElementList& list) const {
    for (HTREEITEM h = GetFirstSelectedItem(); h; h = GetNextSelectedItem(h))
        if (CMElement* p = ElementOf(h)) list.Add(p);
}

CMElement* C3DModelTreeBase::GetSelectedElement() const {
    for (HTREEITEM h = GetFirstSelectedItem(); h; h = GetNextSelectedItem(h))
        if (CMElement* p = ElementOf(h)) return p;
    return nullptr;
}

void C3DModelTreeBase::SelectInModel() {
    C3DModelDocBase* pDoc = GetDocument();
    if (!pDoc) return;
    CHSEASubsystemTable names;
    for (HTREEITEM h = GetFirstSelectedItem(); h; h = GetNextSelectedItem(h))
        if (auto* p = dynamic_cast<C3DModelSubsystem*>(ElementOf(h))) names.Add(p->GetName());
    if (names.GetCount() > 0) pDoc->SelectSubsystems(&names);
}

void C3DModelTreeBase::OnUpdate(CView*, LPARAM, CObject*) {
    if (C3DModelDocBase* pDoc = GetDocument()) InsertElement(pDoc->GetRoot(), FALSE);
}

void C3DModelTreeBase::OnInitialUpdate() {
    CExTreeView::OnInitialUpdate();
    CTreeCtrl& tree = GetTreeCtrl();
    for (HTREEITEM h = tree.GetRootItem(); h; h = tree.GetNextVisibleItem(h)) {
        tree.SetCheck(h, TRUE);
        tree.Expand(h, TVE_EXPAND);
    }
    RecordChecks();
}

void C3DModelTreeBase::RecordChecks() {
    CTreeCtrl& tree = GetTreeCtrl();
    for (auto& [h, checked] : m_checks) checked = tree.GetCheck(h);
}

BOOL C3DModelTreeBase::CheckChanged(HTREEITEM hItem) const {
    auto it = m_checks.find(hItem);
    return it != m_checks.end() && (it->second != 0) != (GetTreeCtrl().GetCheck(hItem) != 0);
}

void C3DModelTreeBase::OnLButtonDown(UINT nFlags, CPoint point) {
    m_bInButtonDown = TRUE;
    CExTreeView::OnLButtonDown(nFlags, point);
    m_bInButtonDown = FALSE;
    m_pCurrent = GetSelectedElement();
    if (m_pCurrent) {
        SelectInModel();
        return;
    }
    ApplyChangedChecks();
    RecordChecks();
    CMElement* p = GetClickedElement();
    if (!p && GetDocument()) p = GetDocument()->GetRoot();
    SelectElement(p);
}

void C3DModelTreeBase::OnKeyUp(UINT, UINT, UINT) {
    Default();
    m_pCurrent = GetSelectedElement();
    if (!m_pCurrent && GetDocument()) m_pCurrent = GetDocument()->GetRoot();
    if (m_pCurrent && m_pCurrent->GetID() < kFirstGroupKind) SelectInModel();
}

void C3DModelTreeBase::OnClick(NMHDR*, LRESULT* pResult) {
    // The check box changes after this notification: look at it once it has.
    PostMessage(kMsgApplyChecks, 0, 0);
    *pResult = 0;
}

LRESULT C3DModelTreeBase::OnApplyChecks(WPARAM, LPARAM) {
    HTREEITEM hChanged = nullptr;
    for (const auto& [h, checked] : m_checks)
        if (CheckChanged(h)) hChanged = h;
    if (!hChanged) return 0;
    ApplyChangedChecks();
    RecordChecks();
    // As after a click on a check box: the item's element becomes current and selected.
    if (CMElement* p = ElementOf(hChanged)) SelectElement(p);
    return 0;
}

void C3DModelTreeBase::OnSelChanged(NMHDR* pNMHDR, LRESULT* pResult) {
    // A person's choice of an item (not one the program made) highlights it in the model.
    // (A press in the tree highlights when it is done.)
    auto* nm = reinterpret_cast<NMTREEVIEW*>(pNMHDR);
    if (!m_bInButtonDown && (nm->action == TVC_BYMOUSE || nm->action == TVC_BYKEYBOARD)) {
        // A choice that came without a press in the window (a host's own tree) selects as a
        // press does: with Ctrl the item joins the selection, else it is the only one.
        CTreeCtrl& tree = GetTreeCtrl();
        if (nm->action == TVC_BYMOUSE && GetKeyState(VK_CONTROL) < 0) {
            if (nm->itemOld.hItem) tree.SetItemState(nm->itemOld.hItem, TVIS_SELECTED, TVIS_SELECTED);
        } else {
            ClearSelection();
        }
        if (nm->itemNew.hItem) tree.SetItemState(nm->itemNew.hItem, TVIS_SELECTED, TVIS_SELECTED);
        m_pCurrent = ElementOf(nm->itemNew.hItem);
        if (dynamic_cast<C3DModelSubsystem*>(m_pCurrent)) SelectInModel();
    }
    *pResult = 0;
}

// ---- the OpenGL model window's tree ------------------------------------------------------------

IMPLEMENT_DYNCREATE(C3DModelTreeView, C3DModelTreeBase)

BEGIN_MESSAGE_MAP(C3DModelTreeView, C3DModelTreeBase)
    ON_NOTIFY_REFLECT(NM_DBLCLK, &C3DModelTreeView::OnDblClk)
END_MESSAGE_MAP()

C3DModelTreeView::C3DModelTreeView() = default;

void C3DModelTreeView::SetChildChecks(HTREEITEM hItem, BOOL bCheck) {
    CTreeCtrl& tree = GetTreeCtrl();
    for (HTREEITEM h = tree.GetChildItem(hItem); h; h = tree.GetNextSiblingItem(h)) {
        tree.SetCheck(h, bCheck);
        if (auto* p = dynamic_cast<C3DModelSubsystem*>(ElementOf(h))) p->m_bShown = bCheck ? 1 : 0;
        SetChildChecks(h, bCheck);
    }
}

void C3DModelTreeView::SyncChecks() {
    CTreeCtrl& tree = GetTreeCtrl();
    BOOL bChanged = FALSE;
    // Only the items whose box changed pass their state on, to their own children.
    std::vector<HTREEITEM> changed;
    for (const auto& [h, checked] : m_checks)
        if (CheckChanged(h)) changed.push_back(h);
    for (HTREEITEM h : changed) {
        const BOOL bCheck = tree.GetCheck(h) ? TRUE : FALSE;
        SetChildChecks(h, bCheck);
        bChanged = TRUE;
        if (auto* p = dynamic_cast<C3DModelSubsystem*>(ElementOf(h))) p->m_bShown = bCheck ? 1 : 0;
    }
    RecordChecks();
    if (bChanged)
        if (CDocument* pDoc = GetDocument()) pDoc->UpdateAllViews(this, -1, nullptr);
}

BOOL C3DModelTreeView::ApplyChangedChecks() {
    SyncChecks();
    return TRUE;
}

void C3DModelTreeView::OnDblClk(NMHDR*, LRESULT* pResult) {
    *pResult = 0;
    auto* p = dynamic_cast<C3DModelSubsystem*>(m_pCurrent);
    C3DModelDocBase* pDoc = GetDocument();
    if (p && pDoc && pDoc->GetProjectDoc() && p->GetModelSubsystem()) pDoc->GetProjectDoc()->OpenDataTable(p->GetModelSubsystem(), 0);
}

// ---- the picking model window's tree -----------------------------------------------------------

IMPLEMENT_DYNCREATE(C3DModelTreeView2, C3DModelTreeBase)

BEGIN_MESSAGE_MAP(C3DModelTreeView2, C3DModelTreeBase)
    ON_WM_RBUTTONDOWN()
    ON_COMMAND(kCmdCheckSelected, &C3DModelTreeView2::OnCheckSelected)
    ON_COMMAND(kCmdUncheckSelected, &C3DModelTreeView2::OnUncheckSelected)
END_MESSAGE_MAP()

C3DModelTreeView2::C3DModelTreeView2() = default;

BOOL C3DModelTreeView2::ApplyItemCheck(HTREEITEM hItem) {
    auto* pDoc = dynamic_cast<C3DModelDoc2*>(GetDocument());
    if (!pDoc || !hItem) return FALSE;
    CTreeCtrl& tree = GetTreeCtrl();
    const int state = tree.GetCheck(hItem) ? 1 : 0;
    const CString text = tree.GetItemText(hItem);
    int* pFlag = nullptr;
    if (text == "Model Subsystems") pFlag = &pDoc->m_bShowModel;
    else if (text == "Plates")
        pFlag = &pDoc->m_bShowPlates;
    else if (text == "Acoustic Cavities")
        pFlag = &pDoc->m_bShowCavities;
    else if (auto* p = dynamic_cast<C3DModelSubsystem*>(ElementOf(hItem)))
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
    for (const auto& [h, checked] : m_checks)
        if (CheckChanged(h) && ApplyItemCheck(h)) bChanged = TRUE;
    RecordChecks();
    if (bChanged)
        if (CDocument* pDoc = GetDocument()) pDoc->UpdateAllViews(this, -1, nullptr);
    return bChanged;
}

void C3DModelTreeView2::CheckSelected(BOOL bCheck) {
    CTreeCtrl& tree = GetTreeCtrl();
    BOOL bChanged = FALSE;
    for (HTREEITEM h = GetFirstSelectedItem(); h; h = GetNextSelectedItem(h)) {
        tree.SetCheck(h, bCheck);
        if (ApplyItemCheck(h)) bChanged = TRUE;
    }
    RecordChecks();
    if (bChanged)
        if (CDocument* pDoc = GetDocument()) pDoc->UpdateAllViews(this, -1, nullptr);
}

void C3DModelTreeView2::OnCheckSelected() { CheckSelected(TRUE); }
void C3DModelTreeView2::OnUncheckSelected() { CheckSelected(FALSE); }

void C3DModelTreeView2::OnRButtonDown(UINT, CPoint) {
    if (!m_pCurrent) return;
    CMenu menu;
    if (!menu.LoadMenu(kTreeMenu)) return;
    CMenu* pPopup = menu.GetSubMenu(0);
    if (!pPopup) return;
    CPoint pt;
    ::GetCursorPos(&pt);
    pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, pt.x, pt.y, GetTopLevelParent());
    menu.DestroyMenu();
}
