/*
 * Shows SEA measurement comparisons as curves in a graph and as columns in a table, both filled
 * from the one curve set in m_curves. BuildCurves, supplied by each concrete window, loads
 * m_curves, Fill copies it to the controls, and Highlight marks one curve in both. The windows are
 * modeless heap objects: Open keeps the single instance of a class in its s_pInstance, and
 * PostNcDestroy clears that pointer and deletes the object. Curves may only be shown once
 * CDialog::OnInitDialog has attached the controls, so building and filling follow it.
 */
#include "expsea/dialogs/DlgExpErComp.h"

#include "core/OctaveManager.h"
#include "expsea/HSEAExp.h"
#include "expsea/dialogs/ReviewWindowSupport.h"
#include "measure/DAQExperiment.h"
#include "platform/ui/Button.h"
#include "platform/ui/DataExchange.h"

namespace DlgExpErComp_cpp {

// Makes and shows one of the windows; null when it cannot be made.
template <class T>
T* CreateWindowOf(T* pDlg, UINT nIDD, CWnd* pOwner) {
    if (!pDlg->Create(nIDD, pOwner)) {
        // The null goes through Open into s_pInstance, so a failed attempt does not block the next
        // Open.
        delete pDlg;
        return nullptr;
    }
    pDlg->ShowWindow(SW_SHOW);
    return pDlg;
}

COctaveManager g_noBands;

// Returns a reference in every case: without project bands it refers to the default-constructed
// g_noBands, so the BuildCurves methods need no null test.
const COctaveManager& Bands() {
    COctaveManager* p = ReviewWindows::ProjectBands();
    return p ? *p : g_noBands;
}

}  // namespace DlgExpErComp_cpp

// ---- the shared shape -------------------------------------------------------------------------

BEGIN_EVENTSINK_MAP(CDlgExpCompBase, CDialog)
    ON_EVENT(CDlgExpCompBase, CDlgExpCompBase::IDC_GRAPH, DISPID_PEGRAPH_POINTCLICK, &CDlgExpCompBase::OnGraphClick,
             VTS_PI2 VTS_PI4)
    ON_EVENT(CDlgExpCompBase, CDlgExpCompBase::IDC_TABLE, DISPID_KEYDOWN, &CDlgExpCompBase::OnTableKeyDown,
             VTS_PI2 VTS_I2)
END_EVENTSINK_MAP()

CDlgExpCompBase::CDlgExpCompBase(UINT nIDTemplate, CHSEAExp* pExp, CWnd* pOwner)
    : CDialog(nIDTemplate, pOwner), m_pExp(pExp), m_pOwner(pOwner) {}

void CDlgExpCompBase::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_GRAPH, m_Graph);
    DDX_Control(pDX, IDC_TABLE, m_Table);
}

// The base call comes first because it runs the data exchange that attaches the graph and the
// table. BuildCurves is virtual and runs the version of the concrete window.
BOOL CDlgExpCompBase::OnInitDialog() {
    CDialog::OnInitDialog();
    BuildCurves();
    Fill();
    return TRUE;
}

void CDlgExpCompBase::Rebuild() {
    BuildCurves();
    Fill();
}

// Each curve becomes one graph subset with a point per band, while the table has bands as rows and
// curves as columns plus a header row and a frequency column. Three curves over 18 bands give 19
// rows and 4 columns. A control without a window is skipped.
void CDlgExpCompBase::Fill() {
    const int n = m_curves.GetCurveCount(), B = m_curves.GetBandCount();
    const std::vector<double>& f = m_curves.GetFrequencies();
    if (m_Graph.GetSafeHwnd()) {
        m_Graph.SetPEactions(20);
        m_Graph.SetSubsets(n);
        m_Graph.SetPoints(B);
        for (int i = 0; i < n; i++) {
            m_Graph.SetSubsetLabels(i, m_curves.GetLabel(i));
            m_Graph.SetSubsetLineTypes(i, 0);
            for (int k = 0; k < B; k++) {
                m_Graph.SetXData(i, k, static_cast<float>(f[static_cast<size_t>(k)]));
                m_Graph.SetYData(i, k, static_cast<float>(m_curves.GetShownValue(i, k)));
            }
        }
        m_Graph.SetMainTitle(GetTitle());
        m_Graph.SetXAxisLabel("Freq.[Hz]");
        m_Graph.SetYAxisLabel("");
        ReviewWindows::SetGraphFonts(m_Graph);
        m_Graph.SetXAxisScaleControl(1);
        // The energy windows ask for a logarithmic y axis. The ER window does not, since its dB
        // values are logarithms already.
        m_Graph.SetYAxisScaleControl(IsLogarithmic() ? 1 : 0);
        m_Graph.SetPEactions(0);
        // After a refill the old index could stand for another curve or none, so it is forgotten.
        m_nHighlighted = -1;
    }
    if (m_Table.GetSafeHwnd()) {
        m_Table.SetRedraw(FALSE);
        m_Table.Clear();
        m_Table.SetRows(B + 1);
        m_Table.SetCols(n + 1);
        // The grid needs at least one row that is not fixed. With no bands there is just the
        // header row, so it must not be fixed.
        m_Table.SetFixedRows(B > 0 ? 1 : 0);
        m_Table.SetFixedCols(1);
        m_Table.SetColWidth(0, ReviewWindows::kFirstColumnWidth);
        m_Table.SetTextMatrix(0, 0, "Freq.[Hz]");
        for (int i = 0; i < n; i++) {
            m_Table.SetColWidth(i + 1, ReviewWindows::kColumnWidth);
            m_Table.SetTextMatrix(0, i + 1, m_curves.GetLabel(i));
        }
        for (int k = 0; k < B; k++) {
            CString s;
            // %g drops trailing zeros, so 31.5 stays 31.5 and 1000 is shown without decimals.
            s.Format("%g", f[static_cast<size_t>(k)]);
            m_Table.SetTextMatrix(k + 1, 0, s);
            for (int i = 0; i < n; i++)
                m_Table.SetTextMatrix(k + 1, i + 1, ReviewWindows::FormatCell(m_curves.GetShownValue(i, k)));
        }
        m_Table.SetRedraw(TRUE);
    }
}

// An index outside the curves counts as no highlight. With three curves, 2 is accepted and selects
// table column 3, because column 0 holds the frequencies, while 3 becomes -1.
void CDlgExpCompBase::Highlight(int i) {
    m_nHighlighted = i >= 0 && i < m_curves.GetCurveCount() ? i : -1;
    ReviewWindows::HighlightSubset(m_Graph, m_nHighlighted);
    if (!m_Table.GetSafeHwnd()) return;
    if (m_nHighlighted >= 0) {
        ReviewWindows::SelectColumn(m_Table, m_nHighlighted + 1);
    } else {
        // Moves the end of the selection back to the current cell, so a column selected earlier
        // shrinks to a single cell.
        m_Table.SetRowSel(m_Table.GetRow());
        m_Table.SetColSel(m_Table.GetCol());
    }
}

// The highlight is set here first, then OnCurveClicked lets the concrete window react. Its base
// version does nothing, and only the ER window overrides it.
void CDlgExpCompBase::OnGraphClick(short* pSubset, LONG*) {
    if (!pSubset) return;
    Highlight(*pSubset);
    OnCurveClicked(*pSubset);
}

void CDlgExpCompBase::OnTableKeyDown(short* pKeyCode, short nShift) {
    if (pKeyCode && *pKeyCode == ReviewWindows::kKeyC && nShift == ReviewWindows::kShiftCtrl)
        ReviewWindows::CopyGrid(m_Table, true);
}

// These windows are modeless, so Cancel must destroy them. The CDialog version calls EndDialog,
// which would merely hide the window and leave s_pInstance set.
void CDlgExpCompBase::OnCancel() { DestroyWindow(); }

// ---- energy ratios ------------------------------------------------------------------------------

CDlgExpErComp* CDlgExpErComp::s_pInstance = nullptr;

BEGIN_MESSAGE_MAP(CDlgExpErComp, CDlgExpCompBase)
    ON_BN_CLICKED(CDlgExpErComp::IDC_ALL, &CDlgExpErComp::OnAll)
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(CDlgExpErComp, CDlgExpCompBase)
    ON_EVENT(CDlgExpErComp, CDlgExpErComp::IDC_DIFFERENCE, DISPID_KEYDOWN, &CDlgExpErComp::OnDifferenceKeyDown,
             VTS_PI2 VTS_I2)
END_EVENTSINK_MAP()

CDlgExpErComp* CDlgExpErComp::Open(CHSEAExp* pExp, CWnd* pOwner) {
    // An existing window is neither returned nor brought forward here; a caller that wants it uses
    // GetInstance.
    if (s_pInstance || !pExp) return nullptr;
    // s_pInstance is set only after Create has returned, so GetInstance still gives null while
    // OnInitDialog runs.
    s_pInstance = DlgExpErComp_cpp::CreateWindowOf(new CDlgExpErComp(pExp, pOwner), IDD, pOwner);
    return s_pInstance;
}

// DestroyWindow ends in PostNcDestroy, which deletes the object, so no pointer to the window may
// be used after this call.
void CDlgExpErComp::CloseInstance() {
    if (s_pInstance) s_pInstance->DestroyWindow();
}

void CDlgExpErComp::DoDataExchange(CDataExchange* pDX) {
    CDlgExpCompBase::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_DIFFERENCE, m_Difference);
}

BOOL CDlgExpErComp::OnInitDialog() {
    CDlgExpCompBase::OnInitDialog();
    // Needs the curves that the base call has just built.
    FillDifference();
    return TRUE;
}

void CDlgExpErComp::BuildCurves() { m_curves.BuildEnergyRatios(m_pExp, DlgExpErComp_cpp::Bands()); }

// The ER values are fixed when the window opens: only the marks change what is shown.
void CDlgExpErComp::Rebuild() {
    Fill();
    FillDifference();
}

// Works in two passes: the first clears the difference column and its colours, the second fills it
// when PairDifference finds a pair. Without a pair the column keeps an empty header and white,
// empty cells.
void CDlgExpErComp::FillDifference() {
    if (!m_Difference.GetSafeHwnd()) return;
    const int B = m_curves.GetBandCount();
    m_Difference.SetRedraw(FALSE);
    m_Difference.Clear();
    m_Difference.SetRows(B + 1);
    m_Difference.SetCols(2);
    m_Difference.SetFixedRows(B > 0 ? 1 : 0);
    m_Difference.SetFixedCols(1);
    m_Difference.SetColWidth(0, ReviewWindows::kFirstColumnWidth);
    m_Difference.SetColWidth(1, ReviewWindows::kColumnWidth);
    m_Difference.SetTextMatrix(0, 0, "Freq.[Hz]");
    for (int k = 0; k < B; k++) {
        CString s;
        s.Format("%g", m_curves.GetFrequencies()[static_cast<size_t>(k)]);
        m_Difference.SetTextMatrix(k + 1, 0, s);
        // The cell colour calls act on the current cell, so row and column are set before them,
        // here and in the second pass.
        m_Difference.SetRow(k + 1);
        m_Difference.SetCol(1);
        m_Difference.SetCellBackColor(ReviewWindows::kColourWhite);
        m_Difference.SetCellForeColor(0);
    }
    int nA = -1, nB = -1;
    std::vector<double> diff;
    if (m_curves.PairDifference(nA, nB, diff)) {
        CString strHeader;
        strHeader.Format("Diff.[dB] - %s/%s", m_curves.GetLabel(nA).GetString(), m_curves.GetLabel(nB).GetString());
        m_Difference.SetTextMatrix(0, 1, strHeader);
        for (int k = 0; k < B; k++) {
            CString s;
            // The space flag and the width keep the signs aligned: 3.14 and -3.14 both take five
            // characters, the first with two leading spaces and the second with one.
            s.Format("% 5.1f", diff[static_cast<size_t>(k)]);
            m_Difference.SetTextMatrix(k + 1, 1, s);
            m_Difference.SetRow(k + 1);
            m_Difference.SetCol(1);
            // Red also needs white text to stay readable. Yellow keeps the black text and the
            // default case keeps the white background, both from the first pass.
            switch (CExpCompCurves::DifferenceColour(diff[static_cast<size_t>(k)])) {
                case CExpCompCurves::kColourRed:
                    m_Difference.SetCellBackColor(ReviewWindows::kColourRed);
                    m_Difference.SetCellForeColor(ReviewWindows::kColourWhite);
                    break;
                case CExpCompCurves::kColourYellow:
                    m_Difference.SetCellBackColor(ReviewWindows::kColourYellow);
                    break;
                default: break;
            }
        }
    }
    m_Difference.SetRedraw(TRUE);
}

// The owner's row number is used directly as the curve index, so the curves must stand in the
// order of the owner's rows. The energy windows search by label instead.
void CDlgExpErComp::ShowSelection(CDAQExperiment*, int nRow) { Highlight(nRow); }

void CDlgExpErComp::OnCurveClicked(int i) {
    // SendMessage returns only when the owner has handled the click. An owner whose window no
    // longer exists is passed over.
    if (m_pOwner && m_pOwner->GetSafeHwnd()) m_pOwner->SendMessage(WM_ER_COMPARISON, static_cast<WPARAM>(i), 0);
}

// Sets the enabled mark of every measurement in the experiment from the check box; other children
// are left alone. The marks change before the owner is told, so its handler already reads the new
// ones, and the refill here follows.
void CDlgExpErComp::OnAll() {
    const BOOL bAll = IsDlgButtonChecked(IDC_ALL) != 0;
    for (int i = 0; m_pExp && i < m_pExp->GetChildCount(); i++)
        if (auto* pRun = dynamic_cast<CDAQExperiment*>(m_pExp->GetChild(i))) pRun->SetEnabled(bAll);
    if (m_pOwner && m_pOwner->GetSafeHwnd()) m_pOwner->SendMessage(WM_ER_COMPARISON, 0, 0);
    Fill();
    FillDifference();
}

void CDlgExpErComp::OnDifferenceKeyDown(short* pKeyCode, short nShift) {
    if (pKeyCode && *pKeyCode == ReviewWindows::kKeyC && nShift == ReviewWindows::kShiftCtrl)
        ReviewWindows::CopyGrid(m_Difference, true);
}

void CDlgExpErComp::PostNcDestroy() {
    // Cleared before the delete, so that Open can make a new window and GetInstance never returns
    // a deleted one.
    if (s_pInstance == this) s_pInstance = nullptr;
    delete this;
}

// ---- IE energies --------------------------------------------------------------------------------

CDlgExpIEEnergyComp* CDlgExpIEEnergyComp::s_pInstance = nullptr;

BEGIN_MESSAGE_MAP(CDlgExpIEEnergyComp, CDlgExpCompBase)
    ON_CBN_SELCHANGE(CDlgExpIEEnergyComp::IDC_SUBSYSTEM, &CDlgExpIEEnergyComp::OnSubsystemChanged)
END_MESSAGE_MAP()

CDlgExpIEEnergyComp* CDlgExpIEEnergyComp::Open(CHSEAExp* pExp, CWnd* pOwner) {
    if (s_pInstance || !pExp) return nullptr;
    s_pInstance = DlgExpErComp_cpp::CreateWindowOf(new CDlgExpIEEnergyComp(pExp, pOwner), IDD, pOwner);
    return s_pInstance;
}

void CDlgExpIEEnergyComp::CloseInstance() {
    if (s_pInstance) s_pInstance->DestroyWindow();
}

void CDlgExpIEEnergyComp::DoDataExchange(CDataExchange* pDX) {
    CDlgExpCompBase::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SUBSYSTEM, m_Subsystems);
}

BOOL CDlgExpIEEnergyComp::OnInitDialog() {
    // Calls CDialog directly and not the base window class, which would build the curves at once.
    // BuildCurves reads the selection of the subsystem list, so the list has to be filled first.
    CDialog::OnInitDialog();
    m_Subsystems.ResetContent();
    // BuildCurves takes the list index as the subsystem index, so the entries must stay in the
    // experiment's order.
    for (int i = 0; m_pExp && i < m_pExp->GetSubsystemCount(); i++) m_Subsystems.AddString(m_pExp->GetSubsystemName(i));
    m_Subsystems.SetCurSel(0);
    BuildCurves();
    Fill();
    return TRUE;
}

void CDlgExpIEEnergyComp::BuildCurves() {
    CString strName;
    // Before the list has a window the first subsystem is taken. With nothing selected GetCurSel
    // gives -1 and the name stays empty.
    const int nSel = m_Subsystems.GetSafeHwnd() ? m_Subsystems.GetCurSel() : 0;
    if (m_pExp && nSel >= 0) strName = m_pExp->GetSubsystemName(nSel);
    m_curves.BuildIEEnergies(m_pExp, DlgExpErComp_cpp::Bands(), strName);
}

void CDlgExpIEEnergyComp::SelectSubsystem(int i) {
    m_Subsystems.SetCurSel(i);
    // SetCurSel sends no CBN_SELCHANGE, so the handler is called directly.
    OnSubsystemChanged();
}

void CDlgExpIEEnergyComp::OnSubsystemChanged() { Rebuild(); }

// The owner's measurement is found by its ExpID and serial number, the label of these curves.
void CDlgExpIEEnergyComp::ShowSelection(CDAQExperiment* pRun, int) {
    int i = -1;
    if (pRun) {
        CString strLabel;
        // Must match the curve labels character for character: ExpID A1 with serial number 3 gives
        // "A1 - 03". Without a measurement i stays -1, which removes the highlight.
        strLabel.Format("%s - %02d", pRun->GetExpID().GetString(), pRun->GetSerialNumber());
        i = m_curves.FindLabel(strLabel);
    }
    Highlight(i);
}

void CDlgExpIEEnergyComp::PostNcDestroy() {
    if (s_pInstance == this) s_pInstance = nullptr;
    delete this;
}

// ---- source energies ----------------------------------------------------------------------------

CDlgExpSrcEnergyComp* CDlgExpSrcEnergyComp::s_pInstance = nullptr;

CDlgExpSrcEnergyComp* CDlgExpSrcEnergyComp::Open(CHSEAExp* pExp, CWnd* pOwner) {
    if (s_pInstance || !pExp) return nullptr;
    s_pInstance = DlgExpErComp_cpp::CreateWindowOf(new CDlgExpSrcEnergyComp(pExp, pOwner), IDD, pOwner);
    return s_pInstance;
}

void CDlgExpSrcEnergyComp::CloseInstance() {
    if (s_pInstance) s_pInstance->DestroyWindow();
}

void CDlgExpSrcEnergyComp::BuildCurves() { m_curves.BuildSourceEnergies(m_pExp, DlgExpErComp_cpp::Bands()); }

void CDlgExpSrcEnergyComp::ShowSelection(CDAQExperiment* pRun, int) {
    // The label comes from the curve class itself, so the format is not repeated here. A null
    // measurement removes the highlight.
    Highlight(pRun ? m_curves.FindLabel(CExpCompCurves::EnergyLabel(pRun)) : -1);
}

void CDlgExpSrcEnergyComp::PostNcDestroy() {
    if (s_pInstance == this) s_pInstance = nullptr;
    delete this;
}
