#include "views/HSEADataTreeView.h"

#include <utility>
#include <vector>

#include "app/HSEAProject.h"
#include "app/OrvaneDoc.h"
#include "core/HSEATableData.h"
#include "views/data/HSEADocCntr.h"
#include "views/data/HSEATextPad.h"

IMPLEMENT_DYNCREATE(CHSEADataTreeView, CTreeView)

BEGIN_MESSAGE_MAP(CHSEADataTreeView, CTreeView)
    ON_NOTIFY_REFLECT(NM_DBLCLK, &CHSEADataTreeView::OnDblClk)
END_MESSAGE_MAP()

CHSEADataTreeView::CHSEADataTreeView() = default;
CHSEADataTreeView::~CHSEADataTreeView() = default;

COrvaneDoc* CHSEADataTreeView::GetDocument() const { return dynamic_cast<COrvaneDoc*>(m_pDocument); }

BOOL CHSEADataTreeView::PreCreateWindow(CREATESTRUCT& cs) {
    cs.style |= TVS_HASLINES | TVS_LINESATROOT | TVS_HASBUTTONS | TVS_SHOWSELALWAYS;
    return CTreeView::PreCreateWindow(cs);
}

void CHSEADataTreeView::OnInitialUpdate() {
    CTreeView::OnInitialUpdate();
    Rebuild();
}

void CHSEADataTreeView::OnUpdate(CView*, LPARAM, CObject*) { Rebuild(); }

void CHSEADataTreeView::Rebuild() {
    CTreeCtrl& tree = GetTreeCtrl();
    if (!tree.GetSafeHwnd()) return;
    tree.DeleteAllItems();
    COrvaneDoc* pDoc = GetDocument();
    CHSEAProject* pProject = pDoc ? pDoc->GetProject() : nullptr;
    if (!pProject) return;
    // Parents before children, without recursion.
    std::vector<std::pair<CMElement*, HTREEITEM>> pending{{pProject, TVI_ROOT}};
    HTREEITEM hRoot = nullptr;
    for (std::size_t i = 0; i < pending.size(); ++i) {
        auto [pElement, hParent] = pending[i];
        HTREEITEM hItem = tree.InsertItem(pElement->GetName(), hParent, TVI_LAST);
        if (!hItem) continue;
        if (!hRoot) hRoot = hItem;
        tree.SetItemData(hItem, reinterpret_cast<DWORD_PTR>(pElement));
        for (int c = 0; c < pElement->GetChildCount(); ++c) pending.emplace_back(pElement->GetChild(c), hItem);
    }
    if (hRoot) tree.Expand(hRoot, TVE_EXPAND);
}

CMElement* CHSEADataTreeView::GetSelectedElement() const {
    HTREEITEM hItem = GetTreeCtrl().GetSelectedItem();
    return hItem ? reinterpret_cast<CMElement*>(GetTreeCtrl().GetItemData(hItem)) : nullptr;
}

HTREEITEM CHSEADataTreeView::FindItem(const CMElement* pElement) const {
    CTreeCtrl& tree = GetTreeCtrl();
    std::vector<HTREEITEM> stack;
    for (HTREEITEM h = tree.GetRootItem(); h; h = tree.GetNextSiblingItem(h)) stack.push_back(h);
    while (!stack.empty()) {
        HTREEITEM h = stack.back();
        stack.pop_back();
        if (reinterpret_cast<const CMElement*>(tree.GetItemData(h)) == pElement) return h;
        for (HTREEITEM c = tree.GetChildItem(h); c; c = tree.GetNextSiblingItem(c)) stack.push_back(c);
    }
    return nullptr;
}

BOOL CHSEADataTreeView::OpenElement(CMElement* pElement) {
    COrvaneDoc* pDoc = GetDocument();
    if (!pDoc || !pElement) return FALSE;
    if (auto* pTextPad = dynamic_cast<CHSEATextPad*>(pElement)) return pDoc->OpenTextPad(pTextPad) != nullptr;
    if (auto* pContainer = dynamic_cast<CHSEADocCntr*>(pElement)) return pDoc->OpenDocCntr(pContainer) != nullptr;
    if (dynamic_cast<CHSEATableData*>(pElement)) return pDoc->OpenDataTable(pElement, 0) != nullptr;
    return FALSE;
}

void CHSEADataTreeView::OnDblClk(NMHDR*, LRESULT* pResult) {
    OpenElement(GetSelectedElement());
    if (pResult) *pResult = 0;
}
