/*
 * Draws one graph at a time for the element last set: the redraw message drops the old graph pane,
 * builds a plot for the kind in wParam and shows a new pane only if the plot could be made.
 * Resizing fits that pane into the client area. The close box, Escape and Enter all end in one
 * message to the tree view.
 */
#include "measure/dialogs/review/GraphView.h"

#include "core/SystemContext.h"
#include "expsea/SEAParamElement.h"
#include "measure/ExpPv2Check.h"
#include "measure/ExpWindowModel.h"
#include "measure/dialogs/review/ExpGraphPane.h"
#include "platform/ui/GraphCtrl.h"
#include "platform/ui/UiHost.h"

IMPLEMENT_DYNAMIC(CGraphView, CDialog)

BEGIN_MESSAGE_MAP(CGraphView, CDialog)
    ON_MESSAGE(CGraphView::kMsgRedraw, &CGraphView::OnRedraw)
    ON_WM_CLOSE()
    ON_WM_SIZE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CGraphView::CGraphView(CWnd* pTreeView) : CDialog(IDD, nullptr), m_pTreeView(pTreeView) {}

CGraphView::~CGraphView() = default;

BOOL CGraphView::CreatePanel() { return Create(IDD, nullptr); }

LRESULT CGraphView::OnRedraw(WPARAM wParam, LPARAM) {
    ExpGraphPane::Destroy(m_hGraph);
    CWaitCursor wait;
    m_nKind = static_cast<int>(wParam);
    ExpWindowModel::CPlot plot;
    bool bDrawn = false;
    if (m_nKind == kKindExpPv2Check) {
        bDrawn = ExpWindowModel::CheckPlot(dynamic_cast<CExpPv2Check*>(m_pElement), plot);
    } else if (auto* pParam = dynamic_cast<CSEAParamElement*>(m_pElement)) {
        bDrawn = ExpWindowModel::ParameterPlot(pParam, plot);
        GetSystemContext().Output(ExpWindowModel::ParameterText(pParam));
    }
    if (bDrawn) m_hGraph = ExpGraphPane::Show(nullptr, this, PECONTROL_SGRAPH, kIdGraph, plot);
    return 0;
}

void CGraphView::OnClose() {
    // The base handler is not called, so the window and its graph stay alive and a later redraw
    // message still finds them.
    if (m_pTreeView) m_pTreeView->SendMessage(kMsgHide, 0, 0);
}

void CGraphView::OnCancel() { OnClose(); }

void CGraphView::OnOK() { OnClose(); }

void CGraphView::OnSize(UINT nType, int cx, int cy) {
    CDialog::OnSize(nType, cx, cy);
    ExpGraphPane::Fit(m_hGraph, cx, cy);
}

void CGraphView::OnDestroy() {
    ExpGraphPane::Destroy(m_hGraph);
    CDialog::OnDestroy();
}
