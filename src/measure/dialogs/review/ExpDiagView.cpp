/*
 * Draws a summary plot for the element last sent through the document's view updates and turns
 * clicks in that plot into new updates for the other panes. OnUpdate settles the shown element and
 * calls Draw, which has ExpWindowModel fill a plot and ExpGraphPane put it on the control.
 * OnCommand goes the other way: it reads the hot spot that was hit and passes the matching element
 * to the document. The graph control exists only while there is something to plot.
 */
#include "measure/dialogs/review/ExpDiagView.h"

#include "measure/ExpData.h"
#include "measure/ExpDataSet.h"
#include "measure/ExpDoc.h"
#include "measure/ExpProject.h"
#include "measure/ExpWindowModel.h"
#include "measure/dialogs/review/ExpFrame.h"
#include "measure/dialogs/review/ExpGraphPane.h"
#include "platform/ui/DC.h"
#include "platform/ui/GraphCtrl.h"

IMPLEMENT_DYNCREATE(CExpDiagView, CView)

BEGIN_MESSAGE_MAP(CExpDiagView, CView)
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CExpDiagView::CExpDiagView() = default;
CExpDiagView::~CExpDiagView() = default;

CExpDoc* CExpDiagView::GetDocument() const { return dynamic_cast<CExpDoc*>(m_pDocument); }

void CExpDiagView::OnInitialUpdate() { m_pShown = nullptr; }

void CExpDiagView::OnUpdate(CView*, LPARAM lHint, CObject* pHint) {
    auto* pGone = lHint == CExpDoc::kHintRemoved ? dynamic_cast<CMElement*>(pHint) : nullptr;
    if (pGone) {
        // The walk goes up from the shown element, so removing an excitation also clears a shown
        // data set below it.
        for (CMElement* p = m_pShown; p; p = p->GetParent())
            if (p == pGone) m_pShown = nullptr;
    } else if (auto* pElement = dynamic_cast<CMElement*>(pHint)) {
        if (dynamic_cast<CExpData*>(pElement) && pElement->GetParent())
            m_pShown = pElement->GetParent();
        else
            m_pShown = pElement;
    }
    Draw();
}

void CExpDiagView::Draw() {
    CExpDoc* pDoc = GetDocument();
    auto* pFrame = dynamic_cast<CExpFrame*>(GetParentFrame());
    ExpWindowModel::CPlot plot;
    bool bDrawn = false;
    if (auto* pSet = dynamic_cast<CExpDataSet*>(m_pShown)) {
        bDrawn = ExpWindowModel::DataSetDiagnosis(pSet, pFrame ? pFrame->GetDiagnosisMode() : 1, plot);
    } else if (auto* pExcitation = dynamic_cast<CExcitation*>(m_pShown)) {
        bDrawn = pDoc && ExpWindowModel::CoherenceDiagnosis(pDoc->FindProjectOf(pExcitation), pExcitation, plot);
    }
    // A null element, one of another class, or a model function that reports false takes the old
    // graph away instead of leaving it stale.
    if (!bDrawn) {
        ExpGraphPane::Destroy(m_hGraph);
        return;
    }
    m_hGraph = ExpGraphPane::Show(m_hGraph, this, PECONTROL_GRAPH, kIdGraph, plot);
}

BOOL CExpDiagView::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) != PEWN_CLICKED || !m_hGraph) return CView::OnCommand(wParam, lParam);
    INT hotSpot[7] = {};
    CDocument* pDoc = GetDocument();
    if (!pDoc || !PeGet(m_hGraph, 2610, hotSpot)) return TRUE;
    const int nKind = hotSpot[4];
    if (nKind == PEHS_POINT && dynamic_cast<CExcitation*>(m_pShown)) {
        // This view is the sender and is skipped, so its own plot stays. The index that was hit
        // travels as the hint.
        pDoc->UpdateAllViews(this, hotSpot[5], m_pShown);
    } else if (nKind == PEHS_DATAPOINT) {
        if (auto* pSet = dynamic_cast<CExpDataSet*>(m_pShown))
            if (CExpData* pRecord = ExpWindowModel::AddressBar(pSet, hotSpot[6])) pDoc->UpdateAllViews(this, 0, pRecord);
    }
    return TRUE;
}

void CExpDiagView::OnSize(UINT nType, int cx, int cy) {
    CView::OnSize(nType, cx, cy);
    ExpGraphPane::Fit(m_hGraph, cx, cy);
}

BOOL CExpDiagView::OnEraseBkgnd(CDC* pDC) {
    CRect rc;
    pDC->GetClipBox(&rc);
    pDC->FillSolidRect(&rc, RGB(192, 192, 192));
    return TRUE;
}

void CExpDiagView::OnDestroy() {
    ExpGraphPane::Destroy(m_hGraph);
    CView::OnDestroy();
}
