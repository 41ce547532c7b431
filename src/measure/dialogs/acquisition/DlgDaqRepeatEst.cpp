/*
 * Draws the levels and the verdict straight from m_estimate, without keeping a copy of them. The
 * routes that change the records, Recompute and the reset button, end in DrawGraph and
 * ShowVerdict, and Recompute skips both when nothing changed or the window does not exist yet.
 * Zoom values live in one file-level structure, written by OnGraphZoom and read back on drawing or
 * showing. The free functions at the end create, refresh and detach a window for the system
 * context, once InstallRepeatEstimateWindow has registered them. Windows are allocated with new
 * and delete themselves in PostNcDestroy.
 */
#include "measure/dialogs/acquisition/DlgDaqRepeatEst.h"

#include <algorithm>
#include <vector>

#include "app/AppSystemContext.h"
#include "app/ExcitationWindowMaker.h"
#include "measure/ExpProject.h"
#include "platform/ui/Button.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/UiHost.h"
#include "platform/ui/WinApp.h"

BEGIN_MESSAGE_MAP(CDlgDaqRepeatEst, CDialog)
    ON_BN_CLICKED(CDlgDaqRepeatEst::IDC_RESET, &CDlgDaqRepeatEst::OnReset)
    ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(CDlgDaqRepeatEst, CDialog)
    ON_EVENT(CDlgDaqRepeatEst, CDlgDaqRepeatEst::IDC_GRAPH, DISPID_PEGRAPH_ZOOM, &CDlgDaqRepeatEst::OnGraphZoom, VTS_NONE)
END_EVENTSINK_MAP()

namespace DlgDaqRepeatEst_cpp {
// The zoom every repeat window shares: the graph's zoom mode and its two values.
struct CSharedZoom {
    // Mode 1 uses dFirst alone, mode 2 dSecond alone and mode 3 both. With the initial 0,
    // ApplySharedZoom sets the mode and leaves the limits untouched.
    int nMode = 0;
    double dFirst = 0.0;
    double dSecond = 0.0;
};
CSharedZoom g_zoom;
}  // namespace DlgDaqRepeatEst_cpp

CDlgDaqRepeatEst::CDlgDaqRepeatEst(CExpProject* pProject, CWnd* pParent)
    : CDialog(IDD, pParent), m_estimate(pProject), m_strStatus("Not Converged") {}

void CDlgDaqRepeatEst::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_GRAPH, m_Graph);
    DDX_Text(pDX, IDC_STATUS, m_strStatus);
}

BOOL CDlgDaqRepeatEst::OnInitDialog() {
    CDialog::OnInitDialog();
    m_Graph.SetAllowZooming(TRUE);
    DrawGraph();
    ShowVerdict();
    return TRUE;
}

// The title needs a window handle, so this has to follow Create for the name to appear. Passing
// null detaches the window and leaves the old title standing.
void CDlgDaqRepeatEst::SetExcitation(CExcitation* pExcitation) {
    m_estimate.SetExcitation(pExcitation);
    if (pExcitation && GetSafeHwnd()) SetWindowText(pExcitation->GetName());
}

void CDlgDaqRepeatEst::Recompute() {
    CWaitCursor wait;
    if (!m_estimate.Recompute()) return;
    // Without a window the estimate is still brought up to date; OnInitDialog draws it once the
    // controls exist.
    if (!GetSafeHwnd()) return;
    DrawGraph();
    ShowVerdict();
}

void CDlgDaqRepeatEst::ShowVerdict() {
    const BOOL bConverged = m_estimate.IsConverged();
    // The member is set along with the control because DoDataExchange ties the two: a later
    // UpdateData(FALSE) would otherwise bring the old text back.
    m_strStatus = bConverged ? "Converged" : "Not Converged";
    SetDlgItemText(IDC_STATUS, m_strStatus);
    if (CWnd* pIcon = GetDlgItem(IDC_ICON))
        pIcon->SendMessage(STM_SETICON,
                           reinterpret_cast<WPARAM>(AfxGetApp()->LoadIcon(bConverged ? kIconConverged : kIconNotConverged)),
                           0);
}

void CDlgDaqRepeatEst::DrawGraph() {
    if (!m_Graph.GetSafeHwnd()) return;
    const int n0 = m_estimate.GetLocalPointCount(0), n1 = m_estimate.GetLocalPointCount(1);
    const int nLines = n0 + n1;
    // Slot 0 sets the length of the axis for both slots, with at least one point so that an empty
    // estimate can be drawn. With 3 records in slot 0 and 2 in slot 1, the lines of slot 1 get 1.0
    // at point 3.
    const int nPoints = std::max(m_estimate.GetRecordCount(0), 1);
    m_Graph.SetSubsets(nLines);
    m_Graph.SetPoints(nPoints);
    int nLine = 0;
    for (int s = 0; s < CDaqRepeatEstimate::kSlots; s++)
        for (int j = 0; j < m_estimate.GetLocalPointCount(s); j++, nLine++) {
            CString strLabel;
            strLabel.Format("%d-LP#%1d", s + 1, j + 1);
            m_Graph.SetSubsetLabels(nLine, strLabel);
            for (int l = 0; l < nPoints; l++) {
                const float v = l < m_estimate.GetRecordCount(s) ? m_estimate.GetRecord(s, l).levels[static_cast<size_t>(j)]
                                                                 : 1.0f;
                m_Graph.SetYData(nLine, l, v);
            }
        }
    for (int l = 0; l < nPoints; l++) {
        CString strPoint;
        strPoint.Format("%d", l + 1);
        m_Graph.SetPointLabels(l, strPoint);
    }
    CString strTitle;
    CExpProject* pProject = m_estimate.GetProject();
    strTitle.Format("1:%s, 2:%s", pProject ? pProject->GetSubsystemName(0).GetString() : "",
                    pProject ? pProject->GetSubsystemName(1).GetString() : "");
    m_Graph.SetMainTitle(strTitle);
    m_Graph.SetMainTitleFont("Arial");
    ApplySharedZoom();
    m_Graph.Invalidate();
}

void CDlgDaqRepeatEst::StoreSharedZoom() {
    DlgDaqRepeatEst_cpp::CSharedZoom& zoom = DlgDaqRepeatEst_cpp::g_zoom;
    zoom.nMode = static_cast<int>(m_Graph.GetZoomMode());
    zoom.dFirst = m_Graph.GetZoomMinY();
    zoom.dSecond = m_Graph.GetZoomMaxY();
}

void CDlgDaqRepeatEst::ApplySharedZoom() {
    if (!m_Graph.GetSafeHwnd()) return;
    const DlgDaqRepeatEst_cpp::CSharedZoom& zoom = DlgDaqRepeatEst_cpp::g_zoom;
    m_Graph.SetZoomMode(zoom.nMode);
    if (zoom.nMode == 1 || zoom.nMode == 3) m_Graph.SetZoomMinY(zoom.dFirst);
    if (zoom.nMode == 2 || zoom.nMode == 3) m_Graph.SetZoomMaxY(zoom.dSecond);
}

void CDlgDaqRepeatEst::OnGraphZoom() { StoreSharedZoom(); }

void CDlgDaqRepeatEst::OnShowWindow(BOOL bShow, UINT nStatus) {
    CDialog::OnShowWindow(bShow, nStatus);
    if (bShow) ApplySharedZoom();
}

void CDlgDaqRepeatEst::OnReset() {
    m_estimate.ClearRecords();
    // Recompute may return before drawing, so the two calls below redraw in any case and the
    // cleared records leave the screen.
    Recompute();
    DrawGraph();
    ShowVerdict();
}

// With a parent, hiding is left to its handler, which SendMessage waits for. The base OnOK is not
// called, as it ends a modal dialog and this window is modeless.
void CDlgDaqRepeatEst::OnOK() {
    if (CWnd* pParent = GetParent())
        pParent->SendMessage(WM_REPEAT_ESTIMATE, kHide, reinterpret_cast<LPARAM>(m_estimate.GetExcitation()));
    else
        ShowWindow(SW_HIDE);
}

void CDlgDaqRepeatEst::OnCancel() { ShowWindow(SW_HIDE); }

void CDlgDaqRepeatEst::PostNcDestroy() {
    // A window the system closes lets its excitation know before it is deleted.
    if (CExcitation* pExc = m_estimate.GetExcitation())
        if (pExc->GetRepeatEstimate() == this) pExc->SetRepeatEstimate(nullptr);
    delete this;
}

// ---- the excitation's repeat-estimate window in the application's system context -------------

namespace DlgDaqRepeatEst_cpp {

CWnd* Make(CMElement* pElement, CWnd* pParent) {
    auto* pExc = dynamic_cast<CExcitation*>(pElement);
    CExpProject* pProject = pExc ? pExc->GetProject() : nullptr;
    if (!pProject) return nullptr;
    auto* pDlg = new CDlgDaqRepeatEst(pProject, pParent);
    if (!pDlg->Create(CDlgDaqRepeatEst::IDD, pParent)) {
        delete pDlg;
        return nullptr;
    }
    // Done after Create, because SetExcitation writes the title only to an existing window.
    pDlg->SetExcitation(pExc);
    return pDlg;
}
void Refresh(CDlgDaqRepeatEst& dlg) {
    dlg.Recompute();
}
// With no excitation held, PostNcDestroy later skips its call back into that object.
void Detach(CDlgDaqRepeatEst& dlg) {
    dlg.SetExcitation(nullptr);
}

}  // namespace DlgDaqRepeatEst_cpp

void InstallRepeatEstimateWindow() {
    using namespace DlgDaqRepeatEst_cpp;
    CExcitationWindowMaker<CDlgDaqRepeatEst, EExcitationWindow::RepeatEstimate, &Make, &Refresh, &Detach>::Install();
}
