#include "update/dialogs/DlgCavSplErr.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/HSEAOptions.h"
#include "app/HSEAProject.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "app/dialogs/SingleInstanceWindow.h"
#include "app/dialogs/DlgSelectFreq.h"
#include "core/GfxCalc.h"
#include "core/HSEAFunction.h"
#include "core/OctaveManager.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DocViewDefs.h"
#include "platform/ui/UiHost.h"
#include "solver/HSEAResultData.h"
#include "update/dialogs/GridCopy.h"
#include "update/dialogs/TableWindow.h"

namespace DlgCavSplErr_cpp {
CSingleInstanceWindow<CDlgCavSplErr> g_instance;
constexpr short kKeyC = 67;
constexpr short kShiftCtrl = 2;
constexpr long kFrequencyColumnWidth = 700;  // twips
constexpr long kCaseColumnWidth = 1000;
constexpr COLORREF kAboveSecond = RGB(255, 0, 0), kAboveFirst = RGB(255, 0, 255), kWithin = RGB(0, 0, 255);
}  // namespace DlgCavSplErr_cpp

BEGIN_MESSAGE_MAP(CDlgCavSplErr, CDialog)
    ON_WM_SIZE()
    ON_WM_CLOSE()
    ON_BN_CLICKED(CDlgCavSplErr::IDC_RECALC, &CDlgCavSplErr::OnRecalc)
    ON_BN_CLICKED(CDlgCavSplErr::IDC_OPEN_MEASURED, &CDlgCavSplErr::OnOpenMeasured)
    ON_COMMAND(ID_EDIT_COPY, &CDlgCavSplErr::OnEditCopy)
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(CDlgCavSplErr, CDialog)
    ON_EVENT(CDlgCavSplErr, CDlgCavSplErr::IDC_GRID, DISPID_KEYDOWN, &CDlgCavSplErr::OnGridKeyDown, VTS_PI2 VTS_I2)
END_EVENTSINK_MAP()

CDlgCavSplErr* CDlgCavSplErr::OpenInstance(CWnd* pParent) {
    using DlgCavSplErr_cpp::g_instance;
    if (CDlgCavSplErr* pOpen = g_instance.Get()) return pOpen;
    return g_instance.Show(new CDlgCavSplErr(pParent), IDD, pParent);
}

CDlgCavSplErr* CDlgCavSplErr::GetInstance() { return DlgCavSplErr_cpp::g_instance.Get(); }

int CDlgCavSplErr::CloseInstance() { return DlgCavSplErr_cpp::g_instance.Close(); }

CDlgCavSplErr::CDlgCavSplErr(CWnd* pParent) : CDialog(IDD, pParent), m_pProject(theApp.GetCurrentProject()) {}

CDlgCavSplErr::~CDlgCavSplErr() {
    DlgCavSplErr_cpp::g_instance.Forget(this);
    ReleaseLists();
}

void CDlgCavSplErr::PostNcDestroy() {
    DlgCavSplErr_cpp::g_instance.Forget(this);
    delete this;
}

void CDlgCavSplErr::OnCancel() { CloseInstance(); }
void CDlgCavSplErr::OnClose() { CloseInstance(); }

void CDlgCavSplErr::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_GRID, m_Grid);
}

BOOL CDlgCavSplErr::OnInitDialog() {
    CDialog::OnInitDialog();
    CRect rect;
    GetClientRect(&rect);
    PlaceGrid(rect.Width(), rect.Height());
    return TRUE;
}

void CDlgCavSplErr::SetCavity(LPCTSTR lpszCavity) {
    m_strCavity = lpszCavity ? lpszCavity : "";
    CString strTitle;
    strTitle.Format("Cavity SPL Error: %s", m_strCavity.GetString());
    if (GetSafeHwnd()) SetWindowText(strTitle);
}

void CDlgCavSplErr::ReleaseLists() {
    m_inputPowers.ReleaseAll();
    m_results.ReleaseAll();
    m_inputPowers.RemoveAll();
    m_results.RemoveAll();
}

void CDlgCavSplErr::SetData(const CMElementList& inputPowers, const CMElementList& results) {
    // The new elements are held before the old ones go: a list handed in twice stays alive.
    CMElementList newInputPowers, newResults;
    for (int i = 0; i < inputPowers.GetCount(); i++) {
        SafeExternalAddRef(inputPowers.GetAt(i));
        newInputPowers.Add(inputPowers.GetAt(i));
    }
    for (int i = 0; i < results.GetCount(); i++) {
        SafeExternalAddRef(results.GetAt(i));
        newResults.Add(results.GetAt(i));
    }
    ReleaseLists();
    for (int i = 0; i < newInputPowers.GetCount(); i++) m_inputPowers.Add(newInputPowers.GetAt(i));
    for (int i = 0; i < newResults.GetCount(); i++) m_results.Add(newResults.GetAt(i));
    m_nColumns = m_results.GetCount();
    if (m_nColumns == 0 || m_inputPowers.GetCount() != m_nColumns) return;
    auto* pFirst = dynamic_cast<CHSEAResultData*>(m_results.GetAt(0));
    m_nBands = pFirst && pFirst->GetOctaveManager() ? pFirst->GetOctaveManager()->GetCount() : 0;
    InitGrid();
    FillGrid();
}

namespace DlgCavSplErr_cpp {
// Whether the element still hangs in its tree below a parent (the held reference keeps it alive
// after its parent let it go; a parent that went clears its children's links).
bool InTree(const CMElement* pElement) {
    if (!pElement || !pElement->GetParent()) return false;
    for (const CMElement* p = pElement; p->GetParent(); p = p->GetParent())
        if (p->GetParent()->GetChildList().FindIndex(p) < 0) return false;
    return true;
}
}  // namespace DlgCavSplErr_cpp

CHSEAResultData* CDlgCavSplErr::LiveResult(int c) const {
    if (c < 0 || c >= m_results.GetCount() || c >= m_inputPowers.GetCount()) return nullptr;
    auto* pResult = dynamic_cast<CHSEAResultData*>(m_results.GetAt(c));
    if (!DlgCavSplErr_cpp::InTree(pResult) || !DlgCavSplErr_cpp::InTree(m_inputPowers.GetAt(c))) return nullptr;
    return pResult;
}

void CDlgCavSplErr::InitGrid() {
    using namespace DlgCavSplErr_cpp;
    if (!m_Grid.GetSafeHwnd()) return;
    m_Grid.Clear();
    m_Grid.SetCols(m_nColumns + 1);
    m_Grid.SetRows(m_nBands + 1);
    m_Grid.SetFixedRows(1);
    m_Grid.SetFixedCols(1);
    m_Grid.SetColWidth(0, kFrequencyColumnWidth);
    m_Grid.SetTextMatrix(0, 0, "Freq.[Hz]");
    auto* pFirst = dynamic_cast<CHSEAResultData*>(m_results.GetAt(0));
    for (int b = 0; b < m_nBands; b++) {
        CString strText;
        strText.Format("%g", pFirst->GetOctaveManager()->GetFrequency(b));
        m_Grid.SetTextMatrix(b + 1, 0, strText);
    }
    for (int c = 0; c < m_nColumns; c++) {
        m_Grid.SetColWidth(c + 1, kCaseColumnWidth);
        CMElement* pSet = m_inputPowers.GetAt(c);
        m_Grid.SetTextMatrix(0, c + 1, pSet ? pSet->GetName() : CString());
    }
}

void CDlgCavSplErr::FillGrid() {
    if (!m_Grid.GetSafeHwnd() || m_nColumns == 0 || m_inputPowers.GetCount() != m_nColumns) return;
    const CString strCavity = m_strCavity + "-";
    for (int c = 0; c < m_nColumns && c + 1 < m_Grid.GetCols(); c++) {
        // Each fill starts from an empty column, so that no difference of an earlier fill stays.
        // A column whose result or input power left the project stays empty; so does one
        // without a measured SPL (looking at the table adds none).
        for (long r = 1; r < m_Grid.GetRows(); r++) {
            m_Grid.SetTextMatrix(r, c + 1, "");
            m_Grid.SetRow(r);
            m_Grid.SetCol(c + 1);
            m_Grid.SetCellForeColor(0);
        }
        CHSEAResultData* pResult = LiveResult(c);
        CHSEAFunction* pCalculated = pResult ? pResult->CalcSoundPressureLevel(strCavity, FALSE) : nullptr;
        CHSEAFunction* pMeasured = pCalculated ? pResult->FindUserSplFunction(strCavity) : nullptr;
        if (!pCalculated || !pMeasured) {
            if (pCalculated) pCalculated->ExternalRelease();
            continue;
        }
        m_Grid.SetColData(c + 1, static_cast<long>(c));
        const int nBands = std::min({m_nBands, static_cast<int>(pCalculated->GetFrequencyCount()),
                                     static_cast<int>(pMeasured->GetFrequencyCount())});
        for (int b = 0; b < nBands; b++) SetCell(c, b, *pCalculated->GetValuePtr(b), *pMeasured->GetValuePtr(b));
        pCalculated->ExternalRelease();
    }
}

void CDlgCavSplErr::SetCell(int c, int b, double dCalculated, double dMeasured) {
    using namespace DlgCavSplErr_cpp;
    if (dCalculated == HUGE_VAL || dCalculated == CGfxCalc::NoValue || dMeasured == 0.0) return;
    double dFirst = 3.0, dSecond = 5.0;
    if (m_pProject && m_pProject->GetOptions()) m_pProject->GetOptions()->GetErrThreshold(dFirst, dSecond);
    const double d = dCalculated - dMeasured;
    CString strText;
    strText.Format("%.1f", d);
    m_Grid.SetTextMatrix(b + 1, c + 1, strText);
    m_Grid.SetRow(b + 1);
    m_Grid.SetCol(c + 1);
    m_Grid.SetCellForeColor(std::fabs(d) > dSecond ? kAboveSecond : std::fabs(d) > dFirst ? kAboveFirst : kWithin);
}

void CDlgCavSplErr::Recalculate() {
    if (AfxMessageBox(kIdsAskRecalc, MB_YESNO | MB_ICONQUESTION) == IDYES && m_nColumns > 0) {
        auto* pFirst = dynamic_cast<CHSEAResultData*>(m_results.GetAt(0));
        CDlgSelectFreq bands(this);
        bands.SetOctaveManager(pFirst ? pFirst->GetOctaveManager() : nullptr);
        if (pFirst && bands.DoModal() == IDOK) {
            CWaitCursor wait;
            BOOL bAll = TRUE;
            for (int c = 0; c < m_nColumns && c < m_inputPowers.GetCount(); c++) {
                CHSEAResultData* pResult = LiveResult(c);
                if (!pResult) continue;
                CMElementList one;
                one.Add(m_inputPowers.GetAt(c));
                pResult->SetInputPowerFromGeneralData(&one);
                for (int b = 0; b < static_cast<int>(CDlgSelectFreq::BandFlags.size()); b++)
                    pResult->SetUpdateDataFlag(b, CDlgSelectFreq::BandFlags[static_cast<std::size_t>(b)]);
                if (!pResult->Recalc(FALSE)) {
                    AfxMessageBox(kIdsSolveFailed, MB_OK | MB_ICONEXCLAMATION);
                    bAll = FALSE;
                    break;
                }
            }
            if (bAll) AfxMessageBox(kIdsDone, MB_OK | MB_ICONINFORMATION);
        }
    }
    FillGrid();
}

void CDlgCavSplErr::OpenMeasured() {
    const long nColumn = std::max(m_Grid.GetCol(), m_Grid.GetColSel());
    if (nColumn < 1 || nColumn > m_nColumns) return;
    CHSEAResultData* pResult = LiveResult(static_cast<int>(nColumn - 1));
    auto* pDoc = dynamic_cast<COrvaneDoc*>(theApp.GetMainDocument());
    if (!pResult || !pDoc) return;
    if (CHSEAFunction* pMeasured = pResult->GetUserSplFunction(m_strCavity + "-")) pDoc->OpenDataTable(pMeasured, 0);
    FillGrid();
}

CString CDlgCavSplErr::WriteSelection() {
    const GridSelection sel = GetGridSelection(m_Grid);
    CString strText;
    strText.Format("Calc-Exp SPL Error: %s\r\nFreq.[Hz]", m_strCavity.GetString());
    return strText + SelectedHeadingsText(m_Grid, sel) + "\r\n" + SelectedRowsText(m_Grid, sel, 1);
}

void CDlgCavSplErr::CopyToClipboard() { CopyTableText(this, WriteSelection()); }

void CDlgCavSplErr::PlaceGrid(int cx, int cy) {
    if (!m_Grid.GetSafeHwnd()) return;
    CRect rect;
    m_Grid.GetWindowRect(&rect);
    ScreenToClient(&rect);
    m_Grid.SetWindowPos(nullptr, 0, rect.top, cx, std::max(0, cy - static_cast<int>(rect.top)), SWP_NOZORDER);
}

void CDlgCavSplErr::OnSize(UINT nType, int cx, int cy) {
    CDialog::OnSize(nType, cx, cy);
    PlaceGrid(cx, cy);
}

void CDlgCavSplErr::OnRecalc() { Recalculate(); }
void CDlgCavSplErr::OnOpenMeasured() { OpenMeasured(); }
void CDlgCavSplErr::OnEditCopy() { CopyToClipboard(); }

void CDlgCavSplErr::OnGridKeyDown(short* pKeyCode, short nShift) {
    if (pKeyCode && *pKeyCode == DlgCavSplErr_cpp::kKeyC && nShift == DlgCavSplErr_cpp::kShiftCtrl) CopyToClipboard();
}
