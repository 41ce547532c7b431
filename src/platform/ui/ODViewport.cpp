/*
 * Turns a host window's mouse, key and command input into edits of a diagram model, and draws or
 * prints that model. Messages enter at the viewport's OnWndMsg, are shifted by the scroll origin
 * into model coordinates and go on to the controller, which is made on first use. The controller
 * keeps no model or selection of its own: it asks the viewport for the model each time, and the
 * selection lives in the model. A gesture runs from button down through mouse moves to button up,
 * with m_drag carrying its state between the calls. For printing, LayoutPages has to run first,
 * because the page count, the blank test and the printer scale use what it stores.
 */
#include "platform/ui/ODViewport.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/CmdUI.h"
#include "platform/ui/DC.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Menu.h"
#include "platform/ui/UiHost.h"
#include "platform/ui/Wnd.h"

namespace {

// A new command id needs a case in both switches of CODController::OnCmdMsg: the first lets the id
// through, the second runs it.
constexpr UINT kCmdEditClear = 57632;
constexpr UINT kCmdEditCopy = 57634;
constexpr UINT kCmdEditCut = 57635;
constexpr UINT kCmdEditPaste = 57637;
constexpr UINT kCmdEditSelectAll = 57642;
constexpr UINT kCmdEditUndo = 57643;
constexpr UINT kCmdEditRedo = 57644;
// In model units, and inclusive: a point exactly 4 away still hits the link.
constexpr int kLinkHitDistance = 4;
constexpr int kScreenDpi = 96;

// Projects p onto the line through a and b, and clamps t to 0..1 so that points beyond an end
// measure to that end. For a (0,0), b (10,0) and p (13,4), t is 1.3, clamped to 1, and the
// distance is 5. When a equals b, t stays 0, which avoids a division by zero and gives the
// distance to a.
double DistanceToSegment(CPoint p, CPoint a, CPoint b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    const double x = a.x + t * dx - p.x, y = a.y + t * dy - p.y;
    return std::sqrt(x * x + y * y);
}

// The halves are read as signed 16-bit values, because mouse coordinates can be negative, left of
// or above the client area: a low word of 0xFFFB means -5, not 65531.
CPoint PointOf(LPARAM lParam) {
    return CPoint(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(static_cast<DWORD_PTR>(lParam))));
}

} // namespace

// ---- controller ---------------------------------------------------------------------------------

CODController::CODController(CODViewport* pViewport) : m_pViewport(pViewport) {}

CODController::~CODController() = default;

CODModel* CODController::GetModel() const { return m_pViewport ? m_pViewport->GetModel() : nullptr; }

CODSelection& CODController::GetSelection() const {
    // One static set serves all controllers without a model. It is emptied on each such call, so
    // whatever a caller added to it earlier does not show up again.
    static CODSelection empty;
    CODModel* pModel = GetModel();
    if (!pModel) {
        empty.RemoveAll();
        return empty;
    }
    return pModel->GetSelection();
}

// The hook receives the old and the new selection joined without duplicates, old members first:
// going from A, B to B, C passes A, B, C. So B is reported although it stays selected, and
// selecting the same set again still runs the hook.
void CODController::Select(const CODComponentSet& comps) {
    CODSelection& sel = GetSelection();
    CODComponentSet changed;
    // The old members have to be copied before RemoveAll, or the hook would not learn what was
    // deselected.
    for (int i = 0; i < sel.GetCount(); i++) changed.push_back(sel.GetAt(i));
    sel.RemoveAll();
    for (CODComponent* pComp : comps) {
        sel.Add(pComp);
        if (std::find(changed.begin(), changed.end(), pComp) == changed.end()) changed.push_back(pComp);
    }
    if (!changed.empty()) OnSelectionChange(changed);
    if (m_pViewport) m_pViewport->Invalidate();
}

void CODController::ToggleSelect(CODComponent* pComp) {
    // A Ctrl or Shift click on empty space arrives here as null and leaves the selection as it is.
    if (!pComp) return;
    CODSelection& sel = GetSelection();
    if (sel.Contains(pComp))
        sel.Remove(pComp);
    else
        sel.Add(pComp);
    CODComponentSet changed{pComp};
    OnSelectionChange(changed);
    if (m_pViewport) m_pViewport->Invalidate();
}

// Takes every component the model lists, links as well as symbols.
void CODController::SelectAll() {
    CODModel* pModel = GetModel();
    if (!pModel) return;
    CODComponentSet all;
    for (int i = 0; i < pModel->GetComponentCount(); i++) all.push_back(pModel->GetComponent(i));
    Select(all);
}

void CODController::ClearSelection() { Select({}); }

BOOL CODController::DeleteSelection() {
    CODSelection& sel = GetSelection();
    // Works on a copy, so the set passed on does not depend on what the deletion does to the
    // selection.
    CODComponentSet set;
    for (int i = 0; i < sel.GetCount(); i++) set.push_back(sel.GetAt(i));
    if (set.empty()) return FALSE;
    const BOOL bDone = DeleteComponents(set) != nullptr;
    if (m_pViewport) m_pViewport->Invalidate();
    if (bDone) OnModelChanged();
    return bDone;
}

CODCommand* CODController::DeleteComponents(CODComponentSet& set) {
    CODModel* pModel = GetModel();
    if (!pModel || set.empty()) return nullptr;
    auto pCmd = std::make_unique<CODDeleteCommand>(pModel);
    for (CODComponent* pComp : set) pCmd->AddComponent(pComp);
    // The pointer has to be taken before the move, which leaves pCmd empty and hands the command
    // to the log.
    CODCommand* pDone = pCmd.get();
    pModel->GetTransactionLog().Do(std::move(pCmd));
    return pDone;
}

BOOL CODController::Undo() {
    CODModel* pModel = GetModel();
    // Without a model, or when the log reports that nothing was undone, there is no redraw and no
    // OnModelChanged.
    const BOOL bDone = pModel && pModel->GetTransactionLog().Undo();
    if (bDone && m_pViewport) m_pViewport->Invalidate();
    if (bDone) OnModelChanged();
    return bDone;
}

BOOL CODController::Redo() {
    CODModel* pModel = GetModel();
    const BOOL bDone = pModel && pModel->GetTransactionLog().Redo();
    if (bDone && m_pViewport) m_pViewport->Invalidate();
    if (bDone) OnModelChanged();
    return bDone;
}

BOOL CODController::FinishLink(UINT, CPoint) { return TRUE; }

// Decides what the gesture will be. Link mode comes first, then Ctrl or Shift toggling, then a
// plain click; only a link press on a symbol or a plain press on a component starts a drag.
BOOL CODController::OnLButtonDown(UINT nFlags, CPoint pt) {
    CODModel* pModel = GetModel();
    if (!pModel) return FALSE;
    CODComponent* pHit = m_pViewport->HitTest(pt);
    m_ptDown = m_ptLast = pt;
    m_drag = EDrag::none;
    if (m_bLinkMode) {
        if (pHit && IsSymbolComponent(pHit)) {
            m_drag = EDrag::link;
            m_pLinkSource = pHit;
        }
        // A press that misses a symbol is still handled in link mode, so it neither changes the
        // selection nor starts a move.
        return TRUE;
    }
    if (nFlags & (MK_CONTROL | MK_SHIFT)) {
        ToggleSelect(pHit);
        return TRUE;
    }
    if (!pHit) {
        if (GetSelection().GetCount() > 0) ClearSelection();
        return TRUE;
    }
    // A press on a component that is already selected keeps the whole selection, so several
    // symbols can be dragged together.
    if (!GetSelection().Contains(pHit)) Select({pHit});
    m_drag = EDrag::move;
    // Taken before the first move, as RecordDrag needs the starting places to make the drag one
    // step of the log.
    m_dragFrom = pModel->GetSymbolPlaces();
    return TRUE;
}

BOOL CODController::OnMouseMove(UINT, CPoint pt) {
    // During a link drag the move counts as handled but changes nothing; with no drag it returns
    // FALSE.
    if (m_drag != EDrag::move) return m_drag != EDrag::none;
    const int dx = pt.x - m_ptLast.x, dy = pt.y - m_ptLast.y;
    if (dx == 0 && dy == 0) return TRUE;
    m_ptLast = pt;
    CODModel* pModel = GetModel();
    CODSelection& sel = GetSelection();
    for (int i = 0; i < sel.GetCount(); i++) {
        CODComponent* pComp = sel.GetAt(i);
        // Selected links and labels are skipped. Each coordinate stops at 0: a symbol at x 5
        // dragged by -12 lands at 0.
        if (IsSymbolComponent(pComp)) {
            const CPoint p = pComp->GetPosition();
            pComp->MoveTo(std::max(0, static_cast<int>(p.x) + dx), std::max(0, static_cast<int>(p.y) + dy));
        }
    }
    // Runs after the whole selection has moved, and over all components, so that each OnUpdate
    // sees the final positions of this step.
    for (int i = 0; pModel && i < pModel->GetComponentCount(); i++) pModel->GetComponent(i)->OnUpdate();
    m_pViewport->Invalidate();
    return TRUE;
}

BOOL CODController::OnLButtonUp(UINT nFlags, CPoint pt) {
    const EDrag drag = m_drag;
    // Cleared before anything else, so the hooks called below run with the gesture already ended.
    m_drag = EDrag::none;
    if (drag == EDrag::move) {
        RecordDrag();
        return TRUE;
    }
    if (drag != EDrag::link) return drag != EDrag::none;
    CODComponent* pSource = m_pLinkSource;
    m_pLinkSource = nullptr;
    CODModel* pModel = GetModel();
    CODComponent* pTarget = m_pViewport->HitTest(pt);
    // A link needs two different symbols; a release on empty space, a label, a link or the source
    // itself adds nothing.
    if (pModel && pSource && pTarget && pTarget != pSource && IsSymbolComponent(pTarget)) {
        auto* pLink = new CODLinkComponent;
        pLink->Connect(pSource, pTarget);
        if (!pModel->AddComponent(pLink)) {
            // The model refused the link, so it is still owned here and has to be freed.
            delete pLink;
        } else {
            auto pCmd = std::make_unique<CODInsertCommand>(pModel);
            pCmd->AddComponent(pLink);
            // The link is already in the model, so the command is marked as executed before the
            // log gets it; the step is there to be undone.
            pCmd->SetExecuted(1);
            pModel->GetTransactionLog().Do(std::move(pCmd));
            KeepNewLink(pLink);
        }
    }
    // Runs whether or not a link was made, and its result decides whether the release counts as
    // handled.
    const BOOL bResult = FinishLink(nFlags, pt);
    m_pViewport->Invalidate();
    return bResult;
}

void CODController::RecordDrag() {
    CODModel* pModel = GetModel();
    CODModel::CPlaces from;
    // The swap empties m_dragFrom, so the starting places of one drag cannot be recorded a second
    // time.
    from.swap(m_dragFrom);
    if (pModel && pModel->RecordMoves(from)) OnModelChanged();
}

BOOL CODController::OnRButtonUp(UINT, CPoint pt, CPoint ptScreen, CWnd* pOwner) {
    CODComponent* pHit = m_pViewport->HitTest(pt);
    // The selection is settled before the menu opens, so a command chosen from it acts on what was
    // clicked.
    if (pHit && !GetSelection().Contains(pHit)) Select({pHit});
    else if (!pHit && GetSelection().GetCount() > 0) ClearSelection();
    if (CMenu* pMenu = GetContextMenu())
        pMenu->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, ptScreen.x, ptScreen.y, pOwner);
    return TRUE;
}

BOOL CODController::OnKeyDown(UINT nChar) {
    if (nChar == VK_DELETE) return OnEditClear();
    if (nChar == VK_ESCAPE) {
        // A drag ended by Escape keeps where the symbols went, and its step is recorded.
        if (m_drag == EDrag::move) RecordDrag();
        // With the drag cleared, the button release that follows finds nothing to do and does not
        // record the move again.
        m_drag = EDrag::none;
        m_pLinkSource = nullptr;
        m_bLinkMode = FALSE;
        return TRUE;
    }
    return FALSE;
}

BOOL CODController::OnEditClear() {
    // The result is ignored: the command counts as handled even when nothing was selected.
    DeleteSelection();
    return TRUE;
}

BOOL CODController::OnEditCut() {
    DeleteSelection();
    return TRUE;
}

BOOL CODController::OnEditSelectAll() {
    SelectAll();
    return TRUE;
}

BOOL CODController::OnEditUndo() {
    Undo();
    return TRUE;
}

BOOL CODController::OnEditRedo() {
    Redo();
    return TRUE;
}

void CODController::OnUpdateCommand(CCmdUI* pCmdUI) {
    CODModel* pModel = GetModel();
    switch (pCmdUI->m_nID) {
    case kCmdEditClear:
    case kCmdEditCut: pCmdUI->Enable(GetSelection().GetCount() > 0); break;
    case kCmdEditUndo: pCmdUI->Enable(pModel && pModel->GetTransactionLog().CanUndo()); break;
    case kCmdEditRedo: pCmdUI->Enable(pModel && pModel->GetTransactionLog().CanRedo()); break;
    case ID_OD_DRAW_LINK:
        pCmdUI->Enable(pModel != nullptr);
        pCmdUI->SetCheck(m_bLinkMode ? 1 : 0);
        break;
    // Copy, paste, select all and redraw need only a model to be enabled.
    default: pCmdUI->Enable(pModel != nullptr); break;
    }
}

BOOL CODController::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO*) {
    // Ids not listed here return FALSE for update requests as well as for commands, so the caller
    // can offer them elsewhere.
    switch (nID) {
    case kCmdEditClear:
    case kCmdEditCopy:
    case kCmdEditCut:
    case kCmdEditPaste:
    case kCmdEditSelectAll:
    case kCmdEditUndo:
    case kCmdEditRedo:
    case ID_OD_DRAW_LINK:
    case ID_OD_REDRAW: break;
    default: return FALSE;
    }
    if (nCode == static_cast<int>(CN_UPDATE_COMMAND_UI)) {
        if (pExtra) OnUpdateCommand(static_cast<CCmdUI*>(pExtra));
        return TRUE;
    }
    if (nCode != CN_COMMAND) return FALSE;
    switch (nID) {
    case kCmdEditClear: return OnEditClear();
    case kCmdEditCopy: return OnEditCopy();
    case kCmdEditCut: return OnEditCut();
    case kCmdEditPaste: return OnEditPaste();
    case kCmdEditSelectAll: return OnEditSelectAll();
    case kCmdEditUndo: return OnEditUndo();
    case kCmdEditRedo: return OnEditRedo();
    // OnLButtonUp does not switch the mode off, so several links can be drawn in a row until this
    // command or Escape ends it.
    case ID_OD_DRAW_LINK: m_bLinkMode = !m_bLinkMode; return TRUE;
    case ID_OD_REDRAW:
        if (m_pViewport) m_pViewport->Invalidate();
        return TRUE;
    default: return FALSE;
    }
}

// ---- viewport -----------------------------------------------------------------------------------

CODViewport::CODViewport() = default;

CODViewport::~CODViewport() = default;

BOOL CODViewport::Create(CWnd* pHost) {
    m_pHost = pHost;
    return pHost != nullptr;
}

CODController* CODViewport::GetController() {
    if (!m_pController) {
        CODController* pController = CreateController();
        // An override of CreateController may already have stored its controller through
        // SetController; resetting again with the same pointer would delete the object in use.
        if (!m_pController) m_pController.reset(pController);
    }
    return m_pController.get();
}

CODController* CODViewport::CreateController() { return new CODController(this); }

void CODViewport::OnInitialUpdate() {
    GetController();
    Invalidate();
}

void CODViewport::Invalidate() const {
    // Does nothing until the host has a real window, so edits made earlier are harmless. FALSE
    // asks for a repaint without erasing the background first.
    if (m_pHost && m_pHost->GetSafeHwnd()) m_pHost->Invalidate(FALSE);
}

CPoint CODViewport::GetControlPoint(const CODComponent* pComp, int nIndex) {
    if (!pComp) return CPoint(0, 0);
    const CRect rc = pComp->GetBounds();
    const CPoint c = rc.CenterPoint();
    switch (nIndex) {
    case 0: return rc.TopLeft();
    case 1: return CPoint(c.x, rc.top);
    case 2: return CPoint(rc.right, rc.top);
    case 3: return CPoint(rc.right, c.y);
    case 4: return rc.BottomRight();
    case 5: return CPoint(c.x, rc.bottom);
    case 6: return CPoint(rc.left, rc.bottom);
    case 7: return CPoint(rc.left, c.y);
    // Index 8 and any other value outside 0 to 7 give the centre.
    default: return c;
    }
}

void CODViewport::ScrollToComponent(const CODComponent* pComp) {
    if (!pComp || !m_pHost || !m_pHost->GetSafeHwnd()) return;
    CRect rcClient;
    m_pHost->GetClientRect(&rcClient);
    const CRect rc = pComp->GetBounds();
    CPoint origin = m_ptOrigin;
    // Each axis scrolls only when the component sticks out, and then leaves 20 units before it:
    // with origin 0 and a client width of 800, a component from 900 to 1000 gives origin 880. One
    // starting at 10 gives 0, never a negative origin.
    if (rc.left < origin.x || rc.right > origin.x + rcClient.Width()) origin.x = std::max(0L, static_cast<long>(rc.left) - 20);
    if (rc.top < origin.y || rc.bottom > origin.y + rcClient.Height()) origin.y = std::max(0L, static_cast<long>(rc.top) - 20);
    if (origin == m_ptOrigin) return;
    // The host keeps its scroll bars and tells the viewport its new origin.
    m_pHost->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, origin.x), 0);
    m_pHost->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, origin.y), 0);
    // Set after both messages, so this origin stands even if the host's handlers stored another
    // one meanwhile.
    m_ptOrigin = origin;
    Invalidate();
}

CODComponent* CODViewport::HitTest(CPoint pt) const {
    if (!m_pModel) return nullptr;
    const int n = m_pModel->GetComponentCount();
    // Each pass goes from the last component to the first, so the later one wins where two
    // overlap. The passes are separate so that any symbol beats any label, and any label beats any
    // link, whatever their order in the model.
    for (int i = n - 1; i >= 0; i--) {
        CODComponent* pComp = m_pModel->GetComponent(i);
        if (IsSymbolComponent(pComp) && pComp->GetBounds().PtInRect(pt)) return pComp;
    }
    for (int i = n - 1; i >= 0; i--) {
        CODComponent* pComp = m_pModel->GetComponent(i);
        for (int j = 0; j < pComp->GetLabelCount(); j++) {
            CODLabelComponent* pLabel = pComp->GetLabel(j);
            if (!pLabel->GetText().IsEmpty() && pLabel->GetBounds().PtInRect(pt)) return pLabel;
        }
    }
    for (int i = n - 1; i >= 0; i--) {
        auto* pLink = dynamic_cast<CODLinkComponent*>(m_pModel->GetComponent(i));
        // A link missing either end has no line to measure against.
        if (!pLink || !pLink->GetSourceComponent() || !pLink->GetTargetComponent()) continue;
        if (DistanceToSegment(pt, pLink->GetSourceComponent()->GetPortPoint(), pLink->GetTargetComponent()->GetPortPoint()) <=
            kLinkHitDistance)
            return pLink;
    }
    return nullptr;
}

void CODViewport::Draw(CDC* pDC, BOOL bErase) const {
    if (!pDC) return;
    if (bErase && m_pModel) {
        const CSize size = m_pModel->GetSize();
        CRect rc(0, 0, size.cx, size.cy);
        if (m_pHost && m_pHost->GetSafeHwnd()) {
            CRect rcClient;
            m_pHost->GetClientRect(&rcClient);
            // The rectangle is in model coordinates, so the origin is added to the client edge. A
            // model 500 wide in an 800 wide window scrolled by 100 is filled up to 900, leaving no
            // unpainted strip.
            rc.right = std::max(rc.right, rcClient.right + m_ptOrigin.x);
            rc.bottom = std::max(rc.bottom, rcClient.bottom + m_ptOrigin.y);
        }
        pDC->FillSolidRect(&rc, RGB(255, 255, 255));
    }
    if (m_pModel) m_pModel->Draw(pDC);
}

// ---- printing -----------------------------------------------------------------------------------

void CODViewport::LayoutPages(CDC* pDC) {
    if (!pDC) return;
    // The lower bound of 1 keeps the division below valid if the device reports 0.
    m_nPrinterDpi = std::max(1, pDC->GetDeviceCaps(LOGPIXELSX));
    const int cx = pDC->GetDeviceCaps(HORZRES), cy = pDC->GetDeviceCaps(VERTRES);
    // Converts printer pixels to model units: 4800 pixels at 600 dpi give 4800 * 96 / 600 = 768.
    // Multiplying first, in 64 bits, keeps the precision without overflow.
    m_sizePage = CSize(static_cast<int>(static_cast<long long>(cx) * kScreenDpi / m_nPrinterDpi),
                       static_cast<int>(static_cast<long long>(cy) * kScreenDpi / m_nPrinterDpi));
}

int CODViewport::GetPageCount() const { return m_pModel ? m_pModel->GetPageCount(m_sizePage) : 0; }

int CODViewport::IsPageBlank(int nPage) const {
    // An invalid page number counts as blank, and so does every page before LayoutPages has set a
    // page size.
    if (!m_pModel || m_sizePage.cx <= 0 || m_sizePage.cy <= 0 || nPage < 1 || nPage > GetPageCount()) return 1;
    const CSize size = m_pModel->GetSize();
    // Rounds up, so a partly used column counts: a model 1000 wide on pages 768 wide needs 2.
    // Pages are numbered from 1, row by row, so page 3 is then the first page of the second row.
    const int nCols = std::max(1, static_cast<int>((size.cx + m_sizePage.cx - 1) / m_sizePage.cx));
    const int x = ((nPage - 1) % nCols) * m_sizePage.cx, y = ((nPage - 1) / nCols) * m_sizePage.cy;
    const CRect rcPage(x, y, x + m_sizePage.cx, y + m_sizePage.cy);
    for (int i = 0; i < m_pModel->GetComponentCount(); i++) {
        CRect rc = m_pModel->GetComponent(i)->GetBounds();
        for (int j = 0; j < m_pModel->GetComponent(i)->GetLabelCount(); j++) {
            const CRect rcLabel = m_pModel->GetComponent(i)->GetLabel(j)->GetBounds();
            // A label can lie outside its component, so its bounds are joined in; empty label
            // rectangles are left out.
            if (!rcLabel.IsRectEmpty()) rc.UnionRect(&rc, &rcLabel);
        }
        CRect rcHit;
        if (rcHit.IntersectRect(&rc, &rcPage)) return 0;
    }
    return 1;
}

void CODViewport::PreparePrinterDC(CDC* pDC) const {
    if (!pDC) return;
    // The mode has to be set first, since fixed modes such as MM_TEXT ignore the extents. With a
    // 600 dpi printer, 96 model units then cover 600 device pixels, which is one inch.
    pDC->SetMapMode(MM_ANISOTROPIC);
    pDC->SetWindowExt(kScreenDpi, kScreenDpi);
    pDC->SetViewportExt(m_nPrinterDpi, m_nPrinterDpi);
}

BOOL CODViewport::PrintPage(CDC* pDC, int nPage) const {
    return m_pModel && pDC ? m_pModel->PrintPage(pDC, nPage, m_sizePage) : FALSE;
}

// ---- routing ------------------------------------------------------------------------------------

BOOL CODViewport::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    CODController* pController = GetController();
    if (!pController || !m_pModel) return FALSE;
    BOOL bHandled = FALSE;
    switch (message) {
    case WM_LBUTTONDOWN:
        // Takes the focus so that later key presses, such as Delete and Escape, reach this host.
        if (m_pHost) m_pHost->SetFocus();
        bHandled = pController->OnLButtonDown(static_cast<UINT>(wParam), WindowToModel(PointOf(lParam)));
        break;
    case WM_MOUSEMOVE: bHandled = pController->OnMouseMove(static_cast<UINT>(wParam), WindowToModel(PointOf(lParam))); break;
    case WM_LBUTTONUP: bHandled = pController->OnLButtonUp(static_cast<UINT>(wParam), WindowToModel(PointOf(lParam))); break;
    case WM_RBUTTONUP: {
        // Mapped once, from the view's own coordinates, to where the pointer is on the screen.
        const CPoint ptScreen = AfxGetUiHost()->ScreenPointOf(m_pHost, PointOf(lParam));
        // Climbs from the host to the first window that is not a child, so the menu's commands go
        // to that window and not to the view itself.
        CWnd* pOwner = m_pHost;
        while (pOwner && (pOwner->GetStyle() & WS_CHILD) && pOwner->GetParent()) pOwner = pOwner->GetParent();
        bHandled = pController->OnRButtonUp(static_cast<UINT>(wParam), WindowToModel(PointOf(lParam)), ptScreen, pOwner);
        break;
    }
    case WM_KEYDOWN: bHandled = pController->OnKeyDown(static_cast<UINT>(wParam)); break;
    default: break;
    }
    // The result is written only for handled messages; otherwise the caller's value stays
    // untouched.
    if (bHandled && pResult) *pResult = 0;
    return bHandled;
}

BOOL CODViewport::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    CODController* pController = GetController();
    return pController && pController->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}
