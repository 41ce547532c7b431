/*
 * Runs the data check on a chosen project and shows the result in two grids, one with a row per
 * data set and one with a row per excitation. SelectProject builds the check object, FillGrids
 * draws it, and a click on a row leads back from row number to element, which is then shown in the
 * views. The grids hold no element pointers, so their rows must always match the lists of the
 * current check. When an element is removed the check is dropped at once and rebuilt through a
 * posted message. A second dialog edits the thresholds, after which the check runs again.
 */
#include "measure/dialogs/review/DlgDaqDataCheck.h"

#include "app/dialogs/SingleInstanceWindow.h"
#include "core/SystemContext.h"
#include "measure/ExpProject.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Document.h"
#include "platform/ui/UiHost.h"
#include "platform/ui/View.h"

namespace DlgDaqDataCheck_cpp {

CSingleInstanceWindow<CDlgDaqDataCheck> g_instance;

constexpr COLORREF kNotPerformed = RGB(128, 128, 128);
constexpr COLORREF kFinding = RGB(255, 255, 0);
constexpr COLORREF kMarked = RGB(255, 0, 0);

// One cell of the grid: its text, its background and centred.
void SetCell(CMSFlexGrid& grid, long nRow, long nCol, LPCTSTR lpszText, COLORREF color) {
    // The grid applies colour and alignment to its current cell, so row and column are selected
    // first. A null text leaves the cell's text unchanged.
    grid.SetRow(nRow);
    grid.SetCol(nCol);
    if (lpszText) grid.SetTextMatrix(nRow, nCol, lpszText);
    grid.SetCellBackColor(color);
    grid.SetCellAlignment(flexAlignCenterCenter);
}

// The data set of a channel record (its parent) and that data set's excitation.
CMElement* DataSetOf(CMElement* pRecord) { return pRecord ? pRecord->GetParent() : nullptr; }

}  // namespace DlgDaqDataCheck_cpp

BEGIN_MESSAGE_MAP(CDlgDaqDataCheck, CDialog)
    ON_CBN_SELENDOK(CDlgDaqDataCheck::IDC_PROJECT, &CDlgDaqDataCheck::OnSelectProject)
    ON_BN_CLICKED(CDlgDaqDataCheck::IDC_THRESHOLDS, &CDlgDaqDataCheck::OnThresholds)
    ON_MESSAGE(CDlgDaqDataCheck::kMsgRecheck, &CDlgDaqDataCheck::OnRecheck)
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(CDlgDaqDataCheck, CDialog)
    ON_EVENT(CDlgDaqDataCheck, CDlgDaqDataCheck::IDC_REPEATS, DISPID_CLICK, &CDlgDaqDataCheck::OnRepeatClick, VTS_NONE)
    ON_EVENT(CDlgDaqDataCheck, CDlgDaqDataCheck::IDC_SOURCES, DISPID_CLICK, &CDlgDaqDataCheck::OnSourceClick, VTS_NONE)
END_EVENTSINK_MAP()

CDlgDaqDataCheck::CDlgDaqDataCheck(CMTDAQProject* pProjects, CWnd* pParent)
    : CDialog(IDD, pParent), m_pProjects(pProjects), m_pParentWnd(pParent) {}

CDlgDaqDataCheck::~CDlgDaqDataCheck() = default;

CDlgDaqDataCheck* CDlgDaqDataCheck::Open(CMTDAQProject* pProjects, CWnd* pParent) {
    using namespace DlgDaqDataCheck_cpp;
    // Null means that a window is already open; that window stays as it is, whatever project list
    // was passed.
    if (g_instance.Get()) return nullptr;
    return g_instance.Show(new CDlgDaqDataCheck(pProjects, pParent), IDD, pParent);
}

CDlgDaqDataCheck* CDlgDaqDataCheck::GetInstance() { return DlgDaqDataCheck_cpp::g_instance.Get(); }

void CDlgDaqDataCheck::Close() { DlgDaqDataCheck_cpp::g_instance.Close(); }

void CDlgDaqDataCheck::CloseFor(const CMTDAQProject* pProjects) {
    CDlgDaqDataCheck* pOpen = DlgDaqDataCheck_cpp::g_instance.Get();
    // A window that works on another project list stays open.
    if (pOpen && pOpen->m_pProjects == pProjects) Close();
}

void CDlgDaqDataCheck::PostNcDestroy() {
    // The instance holder must let go of the pointer before the object deletes itself. The window
    // therefore has to be created with new, as Open does.
    DlgDaqDataCheck_cpp::g_instance.Forget(this);
    delete this;
}

void CDlgDaqDataCheck::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_REPEATS, m_RepeatGrid);
    DDX_Control(pDX, IDC_SOURCES, m_SourceGrid);
}

BOOL CDlgDaqDataCheck::OnInitDialog() {
    CDialog::OnInitDialog();
    auto* pCombo = static_cast<CComboBox*>(GetDlgItem(IDC_PROJECT));
    if (pCombo && m_pProjects) {
        for (int i = 0; i < m_pProjects->GetCount(); i++) {
            CExpProject* pProject = m_pProjects->GetAt(i);
            const int n = pCombo->AddString(pProject->GetName());
            // A sorted combo box may insert the name at another place than i, so the pointer is
            // attached at the index AddString returned.
            pCombo->SetItemDataPtr(n, pProject);
        }
    }
    SelectProject(0);
    return TRUE;
}

// OK and closing the window end it.
void CDlgDaqDataCheck::OnOK() { DestroyWindow(); }
void CDlgDaqDataCheck::OnCancel() { DestroyWindow(); }

void CDlgDaqDataCheck::SelectProject(int nIndex) {
    auto* pCombo = static_cast<CComboBox*>(GetDlgItem(IDC_PROJECT));
    // GetCurSel gives -1 when nothing is selected, and an empty project list gives a count of 0;
    // both end here with the current check kept.
    if (!pCombo || nIndex < 0 || nIndex >= pCombo->GetCount()) return;
    CWaitCursor wait;
    // Releases the old check before the new one is built, so the two never exist side by side.
    m_pCheck.reset();
    m_pCheck = std::make_unique<CDaqDataCheck>(static_cast<CMElement*>(pCombo->GetItemDataPtr(nIndex)));
    pCombo->SetCurSel(nIndex);
    FillGrids();
}

void CDlgDaqDataCheck::Refresh() {
    if (!m_pCheck) return;
    // Repeats the check with the same object, so the project stays the same while changed
    // thresholds can take effect.
    m_pCheck->Run();
    FillGrids();
}

void CDlgDaqDataCheck::ElementRemoved() {
    if (!m_pCheck) return;
    // The check's lists hold pointers to elements, and one of them may be the removed element.
    // Dropping the whole check keeps later clicks from following it, since the click handlers stop
    // without a check.
    m_pCheck.reset();
    for (CMSFlexGrid* pGrid : {&m_RepeatGrid, &m_SourceGrid})
        if (pGrid->GetSafeHwnd()) pGrid->SetRows(1);
    // The new check waits for the message loop, when the removal call has returned. The flag
    // prevents a second message if a project was selected, and another element removed, before the
    // first message arrived. A failed post leaves the flag clear.
    if (!m_bRecheckPosted && GetSafeHwnd()) m_bRecheckPosted = PostMessage(kMsgRecheck);
}

LRESULT CDlgDaqDataCheck::OnRecheck(WPARAM, LPARAM) {
    // Cleared before the check runs, so that a removal during or after it can post again.
    m_bRecheckPosted = FALSE;
    if (auto* pCombo = static_cast<CComboBox*>(GetDlgItem(IDC_PROJECT))) SelectProject(pCombo->GetCurSel());
    return 0;
}

void CDlgDaqDataCheck::FillGrids() {
    using namespace DlgDaqDataCheck_cpp;
    if (!m_pCheck || !m_RepeatGrid.GetSafeHwnd() || !m_SourceGrid.GetSafeHwnd()) return;
    CDaqDataCheck& check = *m_pCheck;

    CMSFlexGrid& repeats = m_RepeatGrid;
    // Removes the marks and colours of the previous check, since the loops below write a cell only
    // where they have something to show.
    repeats.Clear();
    const long nRepeats = check.dataSets.GetCount();
    repeats.SetRows(nRepeats + 1);
    repeats.SetCols(7);
    repeats.SetFixedRows(1);
    repeats.SetFixedCols(2);
    repeats.SetColWidth(0, 2700);
    repeats.SetColWidth(1, 1050);
    for (long c = 2; c < 7; c++) repeats.SetColWidth(c, 400);
    const char* headers[7] = {"Src LP#", "Repeat#", "1", "2", "3", "4", "5"};
    for (long c = 0; c < 7; c++) repeats.SetTextMatrix(0, c, headers[c]);
    for (long r = 1; r <= nRepeats; r++) {
        // Row 0 is the header, so row r shows data set r - 1; ClickRepeat uses the same shift in
        // reverse.
        CMElement* pDataSet = check.dataSets.GetAt(static_cast<int>(r - 1));
        CMElement* pExcitation = pDataSet->GetParent();
        repeats.SetTextMatrix(r, 0, pExcitation ? pExcitation->GetName() : CString());
        repeats.SetTextMatrix(r, 1, pDataSet->GetName());
    }
    for (long c = 2; c < 7; c++) repeats.SetColAlignment(c, flexAlignCenterCenter);
    // Check kinds 0 to 4 are the categories 1 to 5, in columns 2 to 6.
    for (int k = 0; k <= 4; k++) {
        const long nCol = k + 2;
        // GetError counts categories from 1. For k = 2 this is category 3, shown in column 4 under
        // the header "3".
        CDaqDataError* pError = check.GetError(k + 1);
        // No error object means that the check was not performed, and the whole column turns grey.
        // An object with an empty list means performed without findings, and the cells stay blank.
        if (!pError) {
            for (long r = 1; r <= nRepeats; r++) SetCell(repeats, r, nCol, nullptr, kNotPerformed);
            continue;
        }
        for (int i = 0; i < pError->records.GetCount(); i++) {
            // The records are channels while the rows are data sets, so the parent is looked up.
            // Index 3 marks row 4, and several faulty channels of one data set mark the same cell.
            const int nPos = check.dataSets.FindIndex(DataSetOf(pError->records.GetAt(i)));
            if (nPos >= 0) SetCell(repeats, nPos + 1, nCol, "X", kFinding);
        }
    }

    CMSFlexGrid& sources = m_SourceGrid;
    sources.Clear();
    const long nSources = check.excitations.GetCount();
    sources.SetRows(nSources + 1);
    sources.SetCols(2);
    sources.SetFixedRows(1);
    sources.SetFixedCols(1);
    sources.SetColWidth(0, 2700);
    sources.SetColWidth(1, 400);
    sources.SetTextMatrix(0, 0, "Src LP#");
    sources.SetTextMatrix(0, 1, "6");
    sources.SetColAlignment(1, flexAlignCenterCenter);
    for (long r = 1; r <= nSources; r++) {
        sources.SetTextMatrix(r, 0, check.excitations.GetAt(static_cast<int>(r - 1))->GetName());
        // A marks list shorter than the excitations counts as unmarked for the rest.
        const bool bMarked = static_cast<std::size_t>(r - 1) < check.marks.size() && check.marks[r - 1] == 1;
        SetCell(sources, r, 1, "X", bMarked ? kMarked : kFinding);
    }
}

void CDlgDaqDataCheck::OnSelectProject() {
    if (auto* pCombo = static_cast<CComboBox*>(GetDlgItem(IDC_PROJECT))) SelectProject(pCombo->GetCurSel());
}

void CDlgDaqDataCheck::OnThresholds() {
    CDlgExpDataCheckOption dlg(this);
    if (dlg.DoModal() == IDOK) Refresh();
}

void CDlgDaqDataCheck::OnRepeatClick() { ClickRepeat(m_RepeatGrid.GetRow()); }
void CDlgDaqDataCheck::OnSourceClick() { ClickSource(m_SourceGrid.GetRow()); }

void CDlgDaqDataCheck::ShowInViews(CMElement* pElement) {
    auto* pView = dynamic_cast<CView*>(m_pParentWnd);
    // The views are reached when the parent window is itself a view; with another parent, or none,
    // a click just moves nothing in the views.
    if (!pView || !pElement) return;
    if (CDocument* pDoc = pView->GetDocument()) pDoc->UpdateAllViews(nullptr, 0, pElement);
}

void CDlgDaqDataCheck::ClickRepeat(long nRow) {
    using namespace DlgDaqDataCheck_cpp;
    // Row 0 is the header and gives no element; row 1 stands for index 0.
    if (!m_pCheck || nRow < 1 || nRow > m_pCheck->dataSets.GetCount()) return;
    CMElement* pDataSet = m_pCheck->dataSets.GetAt(static_cast<int>(nRow - 1));
    // The data set is shown even when it has no findings; the output below appears for uneven hits
    // and DC shifts.
    ShowInViews(pDataSet);
    CMElement* pExcitation = pDataSet->GetParent();
    const CString strExcitation = pExcitation ? pExcitation->GetName() : CString();
    ISystemContext& context = GetSystemContext();
    CString strLine;
    if (CUnevenHitError* pUneven = m_pCheck->GetUnevenHits()) {
        // The records, averages and peaks are parallel lists, so one index serves all three. The
        // first entry of this data set is printed and ends the search.
        for (int i = 0; i < pUneven->records.GetCount(); i++) {
            if (DataSetOf(pUneven->records.GetAt(i)) != pDataSet) continue;
            context.Output("\r\n[Uneven Hit Error Info.]\r\n");
            strLine.Format("Src LP#:%s, Repeat#:%s\r\n", strExcitation.GetString(), pDataSet->GetName().GetString());
            context.Output(strLine);
            strLine.Format("Ave.(N)=%.1f, Peak(N)=%.1f\r\n", static_cast<double>(pUneven->averages.at(i)),
                           static_cast<double>(pUneven->peaks.at(i)));
            context.Output(strLine);
            break;
        }
    }
    if (CDCShiftError* pShifts = m_pCheck->GetDCShifts()) {
        // Every entry of this repeat, wherever it stands in the list.
        bool bHeader = false;
        for (int i = 0; i < pShifts->records.GetCount(); i++) {
            CMElement* pRecord = pShifts->records.GetAt(i);
            if (DataSetOf(pRecord) != pDataSet) continue;
            // The heading is written with the first matching entry, so a data set without DC
            // shifts prints nothing.
            if (!bHeader) {
                context.Output("\r\n[DC-Shift Error Info.]\r\n");
                strLine.Format("Src LP#:%s, Repeat#:%s\r\n", strExcitation.GetString(),
                               pDataSet->GetName().GetString());
                context.Output(strLine);
                bHeader = true;
            }
            strLine.Format("Res LP#:%s\t h0/peak(%%)=%6.2f, h1/h0(%%)=%6.2f\r\n", pRecord->GetName().GetString(),
                           static_cast<double>(pShifts->shifts.at(i)), static_cast<double>(pShifts->residues.at(i)));
            context.Output(strLine);
        }
    }
}

void CDlgDaqDataCheck::ClickSource(long nRow) {
    using namespace DlgDaqDataCheck_cpp;
    // The same row shift as in ClickRepeat, but over the excitations.
    if (!m_pCheck || nRow < 1 || nRow > m_pCheck->excitations.GetCount()) return;
    CMElement* pExcitation = m_pCheck->excitations.GetAt(static_cast<int>(nRow - 1));
    CDaqDataError* pDriving = m_pCheck->GetError(6);
    if (!pDriving) return;
    for (int i = 0; i < pDriving->records.GetCount(); i++) {
        CMElement* pDataSet = DataSetOf(pDriving->records.GetAt(i));
        // The excitation itself is not shown, but its first data set with a category 6 finding;
        // further ones are passed over.
        if (pDataSet && pDataSet->GetParent() == pExcitation) {
            ShowInViews(pDataSet);
            return;
        }
    }
}

// ---- thresholds ---------------------------------------------------------------------------------

CDlgExpDataCheckOption::CDlgExpDataCheckOption(CWnd* pParent) : CDialog(IDD, pParent) {}

void CDlgExpDataCheckOption::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    // The fields are percentages, so the limits of 0 to 100 match stored fractions of 0 to 1. Each
    // range check follows its own field's exchange, because a failed check puts the focus back on
    // the control exchanged last.
    DDX_Text(pDX, IDC_INPUT_RANGE, m_fInputRange);
    DDV_MinMaxFloat(pDX, m_fInputRange, 0.0f, 100.0f);
    DDX_Text(pDX, IDC_UNEVEN_HIT, m_fUnevenHit);
    DDV_MinMaxFloat(pDX, m_fUnevenHit, 0.0f, 100.0f);
    DDX_Text(pDX, IDC_OVERLOAD, m_fOverload);
    DDV_MinMaxFloat(pDX, m_fOverload, 0.0f, 100.0f);
}

BOOL CDlgExpDataCheckOption::OnInitDialog() {
    DataCheckThresholds thresholds;
    thresholds.Load();
    // Stored fractions become percentages for display: 0.25 appears as 25, and OnOK turns it back
    // into 0.25.
    m_fInputRange = thresholds.fInputRange * 100.0f;
    m_fUnevenHit = thresholds.fUnevenHit * 100.0f;
    m_fOverload = thresholds.fOverload * 100.0f;
    // The base class copies the fields into the edit boxes, so it is called after they are set.
    return CDialog::OnInitDialog();
}

void CDlgExpDataCheckOption::OnOK() {
    // An unreadable or out-of-range entry keeps the dialog open and saves nothing.
    if (!UpdateData(TRUE)) return;
    DataCheckThresholds thresholds;
    thresholds.fInputRange = m_fInputRange * 0.01f;
    thresholds.fUnevenHit = m_fUnevenHit * 0.01f;
    thresholds.fOverload = m_fOverload * 0.01f;
    // IDOK is returned after a successful save only, and OnThresholds repeats the check on IDOK
    // alone.
    if (!thresholds.Save()) return;
    EndDialog(IDOK);
}
