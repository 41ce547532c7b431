/*
 * Handles the life of a pane's graph control: Show creates it on first use and fills it, Fit
 * follows the pane's size, and Destroy removes it. The calling view keeps the handle and must
 * store what Show returns.
 */
#include "measure/dialogs/review/ExpGraphPane.h"

#include "platform/ui/GraphCtrl.h"

namespace ExpGraphPane {

HWND Show(HWND hGraph, CWnd* pParent, UINT nClass, UINT nID, const ExpWindowModel::CPlot& plot) {
    if (!hGraph) {
        if (!pParent) return nullptr;
        CRect rc;
        pParent->GetClientRect(&rc);
        hGraph = PeCreate(nClass, WS_CHILD | WS_VISIBLE, &rc, pParent->GetSafeHwnd(), nID);
        if (!hGraph) return nullptr;
    }
    CWnd* pWnd = CWnd::FromHandle(hGraph);
    if (CGraphModel* pModel = kv_ui::GraphModelOf(pWnd)) ExpWindowModel::ToGraph(plot, *pModel);
    pWnd->ShowWindow(SW_SHOW);
    pWnd->Invalidate();
    // Paints at once instead of waiting for the next WM_PAINT.
    pWnd->UpdateWindow();
    return hGraph;
}

void Destroy(HWND& hGraph) {
    if (hGraph) PeDestroy(hGraph);
    hGraph = nullptr;
}

void Fit(HWND hGraph, int cx, int cy) {
    if (hGraph) CWnd::FromHandle(hGraph)->MoveWindow(0, 0, cx, cy, FALSE);
}

CGraphModel* ModelOf(HWND hGraph) { return hGraph ? kv_ui::GraphModelOf(CWnd::FromHandle(hGraph)) : nullptr; }

}  // namespace ExpGraphPane
