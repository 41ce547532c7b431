/*
 * Draws the graph of the one measurement element that the document's update hints name last.
 * OnUpdate turns a hint into the shown element and index, and Draw builds the plot from them anew
 * at each update. Records give a time or spectrum plot, depending on the frame's display mode, and
 * excitations a coherence plot. When nothing can be plotted, the graph window is destroyed.
 */
#include "measure/dialogs/review/ExpDataView.h"

#include "measure/ExpData.h"
#include "measure/ExpDoc.h"
#include "measure/ExpProject.h"
#include "measure/ExpWindowModel.h"
#include "measure/dialogs/review/ExpFrame.h"
#include "measure/dialogs/review/ExpGraphPane.h"
#include "platform/ui/DC.h"
#include "platform/ui/GraphCtrl.h"

IMPLEMENT_DYNCREATE(CExpDataView, CView)

BEGIN_MESSAGE_MAP(CExpDataView, CView)
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CExpDataView::CExpDataView() = default;
CExpDataView::~CExpDataView() = default;

CExpDoc* CExpDataView::GetDocument() const { return dynamic_cast<CExpDoc*>(m_pDocument); }

// The base version, which would send a first OnUpdate, isn't called, so no graph is drawn until an
// update arrives.
void CExpDataView::OnInitialUpdate() {
    m_pShown = nullptr;
    m_nShownIndex = -1;
}

void CExpDataView::OnUpdate(CView*, LPARAM lHint, CObject* pHint) {
    auto* pGone = lHint == CExpDoc::kHintRemoved ? dynamic_cast<CMElement*>(pHint) : nullptr;
    if (pGone) {
        // An element leaving the tree takes the plot of itself and of its records with it.
        for (CMElement* p = m_pShown; p; p = p->GetParent())
            if (p == pGone) m_pShown = nullptr;
    } else if (auto* pElement = dynamic_cast<CMElement*>(pHint)) {
        m_pShown = pElement;
        // For an element that isn't being removed, the hint is its index; a negative one keeps the
        // previous index.
        if (lHint >= 0) m_nShownIndex = static_cast<int>(lHint);
    }
    Draw();
}

void CExpDataView::Draw() {
    CExpDoc* pDoc = GetDocument();
    auto* pFrame = dynamic_cast<CExpFrame*>(GetParentFrame());
    ExpWindowModel::CPlot plot;
    bool bDrawn = false;
    if (pDoc && m_pShown) {
        CExpProject* pProject = pDoc->FindProjectOf(m_pShown);
        const CExpOptions& options = pDoc->GetExpOptions();
        if (auto* pRecord = dynamic_cast<CExpData*>(m_pShown)) {
            // Without a frame the time plot is used. A mode other than 1 or 2 draws nothing and so
            // removes the graph.
            const int nMode = pFrame ? pFrame->GetDataDisplayMode() : 1;
            if (nMode == 1)
                bDrawn = ExpWindowModel::TimePlot(pRecord, plot.graph);
            else if (nMode == 2)
                bDrawn = ExpWindowModel::SpectrumPlot(pProject, pRecord, options.BandType, plot.graph);
            if (bDrawn) ExpWindowModel::ChannelDecorations(pRecord, options, plot.graph);
        } else if (auto* pExcitation = dynamic_cast<CExcitation*>(m_pShown)) {
            bDrawn = ExpWindowModel::CoherencePlot(pProject, pExcitation, m_nShownIndex, options.BandType, plot.graph);
        }
    }
    if (!bDrawn) {
        ExpGraphPane::Destroy(m_hGraph);
        return;
    }
    m_hGraph = ExpGraphPane::Show(m_hGraph, this, PECONTROL_SGRAPH, kIdGraph, plot);
    // The record can be looked at closely: a drag zooms the horizontal axis.
    if (m_hGraph) PeSetInt(m_hGraph, PEP_nALLOWZOOMING, PEAZ_HORIZONTAL);
}

void CExpDataView::OnSize(UINT nType, int cx, int cy) {
    CView::OnSize(nType, cx, cy);
    ExpGraphPane::Fit(m_hGraph, cx, cy);
}

BOOL CExpDataView::OnEraseBkgnd(CDC* pDC) {
    CRect rc;
    pDC->GetClipBox(&rc);
    pDC->FillSolidRect(&rc, RGB(192, 192, 192));
    // TRUE tells the system that the background is done, so it doesn't erase it again.
    return TRUE;
}

void CExpDataView::OnDestroy() {
    ExpGraphPane::Destroy(m_hGraph);
    CView::OnDestroy();
}
