/*
 * Shows the decay curve of one excitation for a chosen band and response point, with the loss
 * factor and peak found from it, and lets the user try other smoothing windows. SetElement loads
 * an excitation and must come first; until then the lists are empty. Changes of band, point, side
 * or window set an index or value and go through Recompute, which ends in Draw, while the
 * smoothing check only redraws. A tried window stays in this dialog until Apply stores it in the
 * experiment.
 */
#include "expsea/dialogs/DlgDecayRatioMethod.h"

#include <algorithm>
#include <cmath>

#include "expsea/DlfMovingAveDB.h"
#include "measure/DAQExperiment.h"
#include "measure/DAQOptions.h"
#include "measure/ExpDoc.h"
#include "measure/ExpProject.h"
#include "platform/ui/Button.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/UiHost.h"

BEGIN_MESSAGE_MAP(CDlgDecayRatioMethod, CDialog)
    ON_CBN_SELCHANGE(CDlgDecayRatioMethod::IDC_BAND, &CDlgDecayRatioMethod::OnBandChanged)
    ON_CBN_SELCHANGE(CDlgDecayRatioMethod::IDC_CHANNEL, &CDlgDecayRatioMethod::OnChannelChanged)
    ON_BN_CLICKED(CDlgDecayRatioMethod::IDC_OWN, &CDlgDecayRatioMethod::OnOwn)
    ON_BN_CLICKED(CDlgDecayRatioMethod::IDC_OTHER, &CDlgDecayRatioMethod::OnOther)
    ON_BN_CLICKED(CDlgDecayRatioMethod::IDC_SMOOTHED, &CDlgDecayRatioMethod::OnSmoothed)
    ON_BN_CLICKED(CDlgDecayRatioMethod::IDC_APPLY, &CDlgDecayRatioMethod::OnApply)
    ON_WM_HSCROLL()
END_MESSAGE_MAP()

CDlgDecayRatioMethod::CDlgDecayRatioMethod(CExpDoc* pDoc, CWnd* pParent)
    : CDialog(IDD, pParent), m_pDoc(pDoc), m_pNotify(pParent), m_hNotify(pParent ? pParent->GetSafeHwnd() : nullptr) {}

// The tree window keeps a pointer to this window: a window destroyed with its owner, or by any
// other path than OK, tells it so before the object is freed.
void CDlgDecayRatioMethod::PostNcDestroy() {
    // The plain handle is tested because the notified window may already be gone when its child is
    // destroyed. SendMessage returns only after the receiver has handled the message, so the
    // object still exists while it does.
    if (m_hNotify && ::IsWindow(m_hNotify)) ::SendMessage(m_hNotify, WM_DECAY_RATE, kDecayRateGone, 0);
    delete this;
}

// On success the window frees itself in PostNcDestroy, so the caller must not delete it.
// SetElement has to follow to load an excitation.
CDlgDecayRatioMethod* CDlgDecayRatioMethod::Make(CExpDoc* pDoc, CWnd* pParent) {
    auto* pDlg = new CDlgDecayRatioMethod(pDoc, pParent);
    if (!pDlg->Create(IDD, pParent)) {
        delete pDlg;
        return nullptr;
    }
    return pDlg;
}

void CDlgDecayRatioMethod::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_BAND, m_Bands);
    DDX_Control(pDX, IDC_CHANNEL, m_Channels);
    DDX_Control(pDX, IDC_SLIDER, m_Slider);
    DDX_Control(pDX, IDC_GRAPH, m_Graph);
}

BOOL CDlgDecayRatioMethod::OnInitDialog() {
    CDialog::OnInitDialog();
    // The window runs from 0 to 800 with ticks at each 200. The selection only marks the stretch
    // from 200 to 600; positions outside it can still be chosen.
    m_Slider.SetRange(0, 800, TRUE);
    m_Slider.SetTicFreq(200);
    m_Slider.SetPageSize(100);
    m_Slider.SetSelection(200, 600);
    CheckDlgButton(IDC_SMOOTHED, 1);
    if (CWnd* p = GetDlgItem(IDC_APPLY)) p->EnableWindow(FALSE);
    return TRUE;
}

// Gives the window kept in the experiment's options for the current source. Without a project,
// experiment or options, or with a source index outside 0 to 3, it gives 0.
int CDlgDecayRatioMethod::StoredWindow() const {
    const CDAQExperiment* pExp = m_pProject ? m_pProject->GetExperiment() : nullptr;
    const CDAQOptions* pOptions = pExp ? pExp->GetOptions() : nullptr;
    return pOptions && m_nSource >= 0 && m_nSource < 4 ? pOptions->MovingAveFreq[m_nSource] : 0;
}

void CDlgDecayRatioMethod::FillBands() {
    m_Bands.ResetContent();
    for (int i = 0; i < m_bands.GetCount(); i++) {
        CString s;
        s.Format("%g", m_bands.GetFrequency(i));
        m_Bands.AddString(s);
    }
    // The chosen band is kept when the new set still has it. Index 12 in a set of 10 bands falls
    // back to 0.
    if (m_nBand >= m_bands.GetCount()) m_nBand = 0;
    m_Bands.SetCurSel(m_nBand);
}

// Always returns to the first point, because the old index may not exist in another subsystem.
// Without points the box shows no selection.
void CDlgDecayRatioMethod::FillChannels() {
    m_Channels.ResetContent();
    const int n = m_pProject ? m_pProject->GetMemberCount(m_nResponseSlot) : 0;
    const CString strName = m_pProject ? m_pProject->GetSubsystemName(m_nResponseSlot) : CString();
    for (int l = 0; l < n; l++) {
        CString s;
        s.Format("%s - LP#%1d", strName.GetString(), l + 1);
        m_Channels.AddString(s);
    }
    m_nChannel = 0;
    m_Channels.SetCurSel(n > 0 ? 0 : -1);
}

void CDlgDecayRatioMethod::SetElement(CExcitation* pExcitation) {
    if (!pExcitation) return;
    // The document's project comes first; the excitation's own is used when the document finds
    // none.
    CExpProject* pProject = m_pDoc ? m_pDoc->FindProjectOf(pExcitation) : nullptr;
    if (!pProject) pProject = pExcitation->GetProject();
    if (!pProject || !pProject->GetExperiment()) return;
    // Bands are refilled only for another project, so the chosen band survives a move between
    // excitations of the same one.
    if (pProject != m_pProject) {
        m_pProject = pProject;
        if (COctaveManager* pBands = pProject->GetExperiment()->GetOctaveManager()) m_bands = *pBands;
        FillBands();
    }
    m_pExcitation = pExcitation;
    m_nSource = pExcitation->GetSourceIndex();
    m_nResponseSlot = m_nSource;
    CheckDlgButton(IDC_OWN, 1);
    CheckDlgButton(IDC_OTHER, 0);
    // StoredWindow reads m_pProject and m_nSource, so both must be set before this line.
    m_nWindow = StoredWindow();
    m_Slider.SetPos(m_nWindow);
    // A negative result is taken as 0 samples. The curve has to be allocated before Recompute
    // fills it.
    const int N = std::max(pProject->DoFFT(pExcitation, TRUE, TRUE), 0);
    m_curve.Allocate(N, pProject->m_fSamplingRate);
    FillChannels();
    Recompute();
    SetDlgItemInt(IDC_WINDOW_TEXT, static_cast<UINT>(m_nWindow), TRUE);
}

void CDlgDecayRatioMethod::SetBand(int b) {
    m_nBand = b;
    // Setting the selection from code sends no change notification, so this does not call itself
    // again through OnBandChanged.
    m_Bands.SetCurSel(b);
    Recompute();
}

void CDlgDecayRatioMethod::SetChannel(int c) {
    m_nChannel = c;
    m_Channels.SetCurSel(c);
    Recompute();
}

void CDlgDecayRatioMethod::SetResponseSide(int nSide) {
    // The other side is slot 1 for source 0 and slot 0 for any other source.
    m_nResponseSlot = nSide == 0 ? m_nSource : (m_nSource == 0 ? 1 : 0);
    CheckDlgButton(IDC_OWN, nSide == 0);
    CheckDlgButton(IDC_OTHER, nSide != 0);
    // The points belong to the new subsystem, so the list and the channel index are renewed before
    // the curve is computed.
    FillChannels();
    Recompute();
}

void CDlgDecayRatioMethod::SetWindow(int w, BOOL bFinal) {
    SetDlgItemInt(IDC_WINDOW_TEXT, static_cast<UINT>(w), TRUE);
    // While the slider is dragged only the number follows; the costly computation waits for the
    // final position.
    if (!bFinal) return;
    m_nWindow = w;
    if (w == StoredWindow()) return;
    Recompute();
    if (CWnd* p = GetDlgItem(IDC_APPLY)) p->EnableWindow(TRUE);
}

void CDlgDecayRatioMethod::Recompute() {
    CWaitCursor wait;
    const double fLow = m_bands.GetLowerFrequency(m_nBand), fHigh = m_bands.GetUpperFrequency(m_nBand);
    // A response that cannot be computed leaves the former raw curve.
    if (m_pExcitation) m_curve.ComputeRaw(m_pExcitation, m_nResponseSlot, m_nChannel, fLow, fHigh);
    // The window enters only here, not in the raw curve, and the evaluation also runs when the
    // former raw curve was kept.
    m_curve.Evaluate(m_nWindow, m_bands.GetFrequency(m_nBand));
    Draw();
}

void CDlgDecayRatioMethod::Draw() {
    CString s;
    s.Format("%11.5e", m_curve.GetLossFactor());
    SetDlgItemText(IDC_ETA, s);
    s.Format("%11.5e", m_curve.GetPeakValue());
    SetDlgItemText(IDC_PEAK, s);
    s.Format("%8.5f", m_curve.GetPeakTime());
    SetDlgItemText(IDC_PEAK_TIME, s);
    // The three text fields are already filled at this point, so they are right even without a
    // graph.
    if (!m_Graph.GetSafeHwnd()) return;
    const bool bSmoothed = IsDlgButtonChecked(IDC_SMOOTHED) != 0;
    const std::vector<float>& curve = bSmoothed ? m_curve.GetSmoothed() : m_curve.GetRaw();
    const int n = m_pProject ? m_curve.GetShownCount(m_pProject->m_fSamplingTime) : 0;
    m_Graph.SetPEactions(20);
    m_Graph.SetSubsets(1);
    m_Graph.SetPoints(n);
    for (int i = 0; i < n; i++) {
        m_Graph.SetXData(0, i, static_cast<float>(i * m_curve.GetTimeStep()));
        m_Graph.SetYData(0, i, curve[static_cast<size_t>(i)]);
    }
    m_Graph.SetMainTitle(CString("Src: ") + (m_pExcitation ? CString(m_pExcitation->GetName()) : CString()));
    m_Graph.SetMainTitleFont("Arial");
    m_Graph.SetXAxisLabel("Time, ms");
    m_Graph.SetYAxisLabel("Square Value");
    m_Graph.SetYAxisScaleControl(1);
    double lo = 0.0, hi = 0.0;
    // The limits are handed to the graph only when GetLogRange provides them; otherwise lo and hi
    // are still 0.
    if (m_curve.GetLogRange(lo, hi)) {
        m_Graph.SetManualScaleControlY(3);
        m_Graph.SetManualMinY(lo);
        m_Graph.SetManualMaxY(hi);
    } else {
        m_Graph.SetManualScaleControlY(0);
    }
    // The peak and the straight decay that the loss factor describes (a smoothed curve without
    // any value above 0 has no peak: nothing is marked).
    const double fc = m_bands.GetFrequency(m_nBand);
    if (m_curve.HasPeak() && m_curve.GetLossFactor() > 0.0) {
        m_Graph.SetGraphAnnotationX(0, m_curve.GetPeakTime());
        m_Graph.SetGraphAnnotationY(0, m_curve.GetPeakValue());
        m_Graph.SetGraphAnnotationType(0, PEPT_DOT);
        // Annotations 1 and 2 are the two ends of one line and must stay neighbours: it runs from
        // the peak down to the smallest smoothed value, at the time that GetDecayLineEnd gives for
        // the band centre.
        m_Graph.SetGraphAnnotationX(1, m_curve.GetPeakTime());
        m_Graph.SetGraphAnnotationY(1, m_curve.GetPeakValue());
        m_Graph.SetGraphAnnotationType(1, PEGAT_LINESTART);
        m_Graph.SetGraphAnnotationX(2, m_curve.GetDecayLineEnd(fc));
        m_Graph.SetGraphAnnotationY(2, m_curve.GetSmoothedMin());
        m_Graph.SetGraphAnnotationType(2, PEGAT_LINEEND);
        m_Graph.SetShowAnnotations(TRUE);
    } else {
        // Annotations of an earlier curve may still be set in the graph, so they are hidden
        // instead of left showing.
        m_Graph.SetShowAnnotations(FALSE);
    }
    m_Graph.SetPEactions(0);
}

int CDlgDecayRatioMethod::Apply() {
    CDAQExperiment* pExp = m_pProject ? m_pProject->GetExperiment() : nullptr;
    if (!pExp) return 0;
    // The database is optional: without a document, or with one of another type, StoreWindow gets
    // null.
    auto* pDB = m_pDoc ? dynamic_cast<CDlfMovingAveDB*>(m_pDoc->GetDlfDB()) : nullptr;
    const int n = CDecayCurve::StoreWindow(pExp, m_nSource, m_nWindow, pDB, m_nBand);
    // The button stays off until SetWindow gets a final value that differs from the stored one.
    if (CWnd* p = GetDlgItem(IDC_APPLY)) p->EnableWindow(FALSE);
    return n;
}

void CDlgDecayRatioMethod::OnBandChanged() { SetBand(m_Bands.GetCurSel()); }
void CDlgDecayRatioMethod::OnChannelChanged() { SetChannel(m_Channels.GetCurSel()); }
void CDlgDecayRatioMethod::OnOwn() { SetResponseSide(0); }
void CDlgDecayRatioMethod::OnOther() { SetResponseSide(1); }
void CDlgDecayRatioMethod::OnSmoothed() { Draw(); }
void CDlgDecayRatioMethod::OnApply() { Apply(); }

void CDlgDecayRatioMethod::OnHScroll(UINT nSBCode, UINT, CScrollBar*) {
    // A released thumb and the end of a tracking action count as final; other codes, such as those
    // sent during a drag, only update the number. The position is read from the slider because the
    // event carries it only for some codes.
    SetWindow(m_Slider.GetPos(), nSBCode == TB_THUMBPOSITION || nSBCode == TB_ENDTRACK);
}

void CDlgDecayRatioMethod::OnOK() {
    // With a notified window the closing is left to it; otherwise the window destroys itself,
    // which leads to PostNcDestroy.
    if (m_pNotify && m_pNotify->GetSafeHwnd())
        m_pNotify->SendMessage(WM_DECAY_RATE, kDecayRateOK, 0);
    else
        DestroyWindow();
}

// Cancel is no undo: a window already stored by Apply stays in the options, and the dialog closes
// as on OK.
void CDlgDecayRatioMethod::OnCancel() { OnOK(); }
