/*
 * Chooses a screen position for a tool window by trying nine places and taking the cheapest.
 * PlaceToolWindow works out the working area and the right edge of the data tree, builds the
 * places from them, and charges each for the area it would cover of the tree and of other shown
 * windows. The window is then moved without changing its size, its stacking order or the active
 * window.
 */
#include "app/ToolWindowPlace.h"

#include <algorithm>
#include <vector>

#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/View.h"
#include "platform/ui/WndCore.h"

namespace {

long long OverlapArea(const CRect& a, const CRect& b) {
    CRect both;
    if (!both.IntersectRect(&a, &b)) return 0;
    // Widened before multiplying, so the product is formed in 64 bits.
    return static_cast<long long>(both.Width()) * both.Height();
}

// The data tree's frame on the screen; empty when no project shows one.
CRect DataTreeRect() {
    auto* pDoc = dynamic_cast<COrvaneDoc*>(theApp.GetMainDocument());
    CView* pTree = pDoc ? pDoc->FindDataTreeView() : nullptr;
    CFrameWnd* pFrame = pTree ? pTree->GetParentFrame() : nullptr;
    CRect rc;
    // A hidden or minimized frame leaves the rectangle empty, which callers read as no tree to
    // avoid.
    if (pFrame && pFrame->IsWindowVisible() && !pFrame->IsIconic()) pFrame->GetWindowRect(&rc);
    return rc;
}

} // namespace

void PlaceToolWindow(CWnd* pWnd) {
    CWnd* pMain = AfxGetMainWnd();
    if (!pWnd || !pWnd->GetSafeHwnd() || !pMain || pMain == pWnd || !pMain->IsWindowVisible() || pMain->IsIconic()) return;
    CRect rcMain, rcWnd;
    pMain->GetWindowRect(&rcMain);
    pWnd->GetWindowRect(&rcWnd);
    // The working area: the main window's client area for its child windows, else the window.
    CRect area = rcMain;
    if (auto* pFrame = dynamic_cast<CMDIFrameWnd*>(pMain); pFrame && pFrame->m_hWndMDIClient && IsWindow(pFrame->m_hWndMDIClient))
        CWnd::FromHandle(pFrame->m_hWndMDIClient)->GetWindowRect(&area);
    const int cxScreen = GetSystemMetrics(SM_CXFULLSCREEN) > 0 ? GetSystemMetrics(SM_CXFULLSCREEN) : GetSystemMetrics(SM_CXSCREEN);
    const int cyScreen = GetSystemMetrics(SM_CYFULLSCREEN) > 0 ? GetSystemMetrics(SM_CYFULLSCREEN) : GetSystemMetrics(SM_CYSCREEN);
    const int w = rcWnd.Width(), h = rcWnd.Height();
    const CRect rcTree = DataTreeRect();
    const int nBeside = std::max(static_cast<int>(area.left), rcTree.IsRectEmpty() ? 0 : static_cast<int>(rcTree.right));
    // The lower bound is applied last, so a window wider than the screen starts at 0 rather than
    // off the left side.
    auto clampX = [&](int x) { return std::max(0, std::min(x, cxScreen - w)); };
    auto clampY = [&](int y) { return std::max(0, std::min(y, cyScreen - h)); };
    std::vector<CPoint> places;
    // With nBeside 300, area.right 1200 and w 500, the columns are 300, 500 and 700. With w 1000
    // the last two come to 250 and 200 and are raised to 300. The screen clamp comes after that
    // and may push a wide window back over the tree.
    for (int x : {nBeside, nBeside + (static_cast<int>(area.right) - nBeside - w) / 2, static_cast<int>(area.right) - w})
        for (int y : {static_cast<int>(area.top) + (area.Height() - h) / 2, static_cast<int>(area.top), static_cast<int>(area.bottom) - h})
            places.emplace_back(clampX(std::max(x, nBeside)), clampY(y));
    // What the window should not cover: the tree most of all, then the other shown windows.
    std::vector<CRect> others;
    // The main window lies beneath the places and would only add to their cost, so it is left out,
    // recognised by its rectangle.
    for (const RECT& r : kv_ui::ShownTopLevelRects(pWnd->m_hWnd))
        if (CRect(r) != rcMain) others.emplace_back(r);
    CPoint best = places.front();
    long long nLeast = -1;
    for (const CPoint& pt : places) {
        const CRect rc(pt, CSize(w, h));
        // Covering 100 pixels of the tree costs as much as covering 400 of another window.
        long long nCost = rcTree.IsRectEmpty() ? 0 : 4 * OverlapArea(rc, rcTree);
        for (const CRect& o : others) nCost += OverlapArea(rc, o);
        // The strict comparison keeps the earliest place on a tie, so with nothing in the way the
        // window stands beside the tree at middle height. A negative nLeast means no place has
        // been rated yet.
        if (nLeast < 0 || nCost < nLeast) {
            nLeast = nCost;
            best = pt;
        }
    }
    if (best != rcWnd.TopLeft()) pWnd->SetWindowPos(nullptr, best.x, best.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
