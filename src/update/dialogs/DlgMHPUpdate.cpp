#include "update/dialogs/DlgMHPUpdate.h"

#include <cstdlib>

#include "core/GfxCalc.h"
#include "core/GfxUtil.h"
#include "core/OctaveManager.h"
#include "core/SystemContext.h"
#include "platform/ui/DataExchange.h"
#include "solver/HSEAModelData.h"
#include "update/dialogs/DlgMHP.h"
#include "update/dialogs/DlgMHPInspect.h"
#include "update/dialogs/MHPCapture.h"
#include "update/dialogs/MHPWindows.h"

namespace {

using CMHPUpdateWindow = CMHPSingleWindow<CDlgMHPUpdate>;

CString MhpUpdateExponent(double d) {
    CString s;
    CGfxUtil::FormatExponent(s, d, 2);
    return s;
}

CString MhpUpdatePercent(double dShare) {
    CString s;
    s.Format("%d", static_cast<int>(dShare * 100 + 0.5));
    return s;
}

}  // namespace

CDlgMHPUpdate* OpenMHPUpdateDlg(CWnd* pOwner) { return CMHPUpdateWindow::Open(pOwner); }
CDlgMHPUpdate* GetMHPUpdateDlg() { return CMHPUpdateWindow::Get(); }
BOOL CloseMHPUpdateDlg() { return CMHPUpdateWindow::Close(); }

BEGIN_MESSAGE_MAP(CDlgMHPUpdate, CDialog)
    ON_WM_CLOSE()
    ON_BN_CLICKED(CDlgMHPUpdate::IDC_CALCULATE, &CDlgMHPUpdate::OnCalculate)
    ON_BN_CLICKED(CDlgMHPUpdate::IDC_CHECK_ALL, &CDlgMHPUpdate::OnCheckAll)
    ON_BN_CLICKED(CDlgMHPUpdate::IDC_CHECK_STRUCTURES, &CDlgMHPUpdate::OnCheckStructures)
    ON_BN_CLICKED(CDlgMHPUpdate::IDC_CHECK_CAVITIES, &CDlgMHPUpdate::OnCheckCavities)
    ON_BN_CLICKED(CDlgMHPUpdate::IDC_RESET, &CDlgMHPUpdate::OnReset)
    ON_BN_CLICKED(CDlgMHPUpdate::IDC_GRAPH, &CDlgMHPUpdate::OnGraph)
    ON_BN_CLICKED(CDlgMHPUpdate::IDC_TARGET_ERROR, &CDlgMHPUpdate::OnTargetError)
    ON_BN_CLICKED(CDlgMHPUpdate::IDC_ESTIMATE_ERROR, &CDlgMHPUpdate::OnEstimateError)
    ON_MESSAGE(CDlgMHPUpdate::WM_SELECT_ROW, &CDlgMHPUpdate::OnSelectRow)
END_MESSAGE_MAP()

CDlgMHPUpdate::CDlgMHPUpdate(CWnd* pOwner) : CDialog(IDD, pOwner), m_pOwner(pOwner) {}

CDlgMHPUpdate::~CDlgMHPUpdate() {
    CMHPUpdateWindow::Forget(this);
    m_UpdateLog.RemoveAllUpdates();
}

void CDlgMHPUpdate::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ROWS, m_Rows);
    DDX_Text(pDX, IDC_RATIO, m_fRatio);
    DDV_MinMaxFloat(pDX, m_fRatio, 0.0f, 1.0f);
    DDX_Radio(pDX, IDC_MODE, m_nMode);
    DDX_Radio(pDX, IDC_CHOICE, m_nChoice);
    DDX_Radio(pDX, IDC_TARGET_ERROR, m_nErrorSource);
    DDX_Text(pDX, IDC_ERROR, m_strError);
    DDX_Check(pDX, IDC_ZERO_GCLF_FLOOR, m_bZeroGclfFloor);
}

BOOL CDlgMHPUpdate::OnInitDialog() {
    CDialog::OnInitDialog();
    m_Rows.SetExtendedStyle(m_Rows.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES | LVS_EX_GRIDLINES);
    struct Column {
        const char* text;
        int width;
        int format;
    };
    static const Column kHeadings[kColumns] = {
        {"Rank#", 50, LVCFMT_RIGHT}, {"From", 150, LVCFMT_LEFT},    {"Direct %", 60, LVCFMT_RIGHT},
        {"Global %", 60, LVCFMT_RIGHT}, {"DCLF", 65, LVCFMT_RIGHT}, {"GCLF", 65, LVCFMT_RIGHT},
        {"MAX", 65, LVCFMT_RIGHT},    {"DCLF Mod", 70, LVCFMT_RIGHT}, {"GCLF Mod", 70, LVCFMT_RIGHT},
    };
    for (int c = 0; c < kColumns; ++c) m_Rows.InsertColumn(c, kHeadings[c].text, kHeadings[c].format, kHeadings[c].width);
    return TRUE;
}

// ---- closing --------------------------------------------------------------------------------------

void CDlgMHPUpdate::OnCancel() { CloseMHPUpdateDlg(); }

void CDlgMHPUpdate::OnClose() { CloseMHPUpdateDlg(); }

void CDlgMHPUpdate::PostNcDestroy() {
    CMHPUpdateWindow::Forget(this);
    delete this;
}

void CDlgMHPUpdate::OnOK() {
    if (!UpdateData(TRUE)) return;
    if (m_Table.BuildUpdateLog(m_UpdateLog) && m_pOwner && m_pOwner->GetSafeHwnd())
        m_pOwner->SendMessage(WM_MHP_UPDATES, 0, 0);
    CloseMHPUpdateDlg();
}

// ---- set-up ---------------------------------------------------------------------------------------

void CDlgMHPUpdate::SetTarget(LPCTSTR lpszTarget, double dError) {
    m_Table.SetTarget(lpszTarget);
    m_dTargetError = dError;
    m_strError.Format("%+6.1f", dError);
}

void CDlgMHPUpdate::SetErrorSettings(double dOffset, double dTolerance) { m_Table.SetErrorSettings(dOffset, dTolerance); }

void CDlgMHPUpdate::Refresh() {
    UpdateData(FALSE);
    CDlgMHP* pProcess = GetMHPDlg();
    m_Table.SetProcess(pProcess ? &pProcess->GetProcess() : nullptr);
    m_Table.BuildRows();
    m_Rows.DeleteAllItems();
    std::vector<tagMHPCLF>& rows = m_Table.GetRows();
    for (std::size_t r = 0; r < rows.size(); ++r) {
        CString strRank;
        strRank.Format("%2d", static_cast<int>(r) + 1);
        const int nItem = m_Rows.InsertItem(static_cast<int>(r), strRank);
        m_Rows.SetCheck(nItem, r == 0);
        ShowRow(nItem);
    }
    if (CWnd* p = GetDlgItem(IDC_CHOICE_TRANSMISSION)) p->EnableWindow(m_Table.GetTargetType() == CMHPClfTable::kCavityType);
    DrawClfGraph();
}

void CDlgMHPUpdate::ShowRow(int nRow) {
    std::vector<tagMHPCLF>& rows = m_Table.GetRows();
    if (nRow < 0 || nRow >= static_cast<int>(rows.size())) return;
    const tagMHPCLF& row = rows[static_cast<std::size_t>(nRow)];
    CString texts[kColumns];
    texts[kColFrom] = row.strName;
    texts[kColDirect] = MhpUpdatePercent(row.dDirectShare);
    texts[kColGlobal] = row.dGClf > 0 ? MhpUpdatePercent(row.dGlobalShare) : CString("N/A");
    texts[kColDclf] = MhpUpdateExponent(row.dNewDClf);
    texts[kColGclf] = MhpUpdateExponent(row.dNewGClf);
    texts[kColMax] = MhpUpdateExponent(row.dMax);
    texts[kColDclfMod].Format("%.3g", row.dDClfFactor);
    texts[kColGclfMod].Format("%.3g", row.dGClfFactor);
    const BOOL bInput = GetSystemContext().IsInputSubsystem(row.strName);
    for (int c = kColFrom; c < kColumns; ++c) {
        m_Rows.SetItemText(nRow, c, texts[c]);
        m_Rows.SetItemStyle(nRow, c, c == kColFrom && bInput ? LIS_TXTCOLOR | LIS_BOLD : LIS_TXTCOLOR);
        m_Rows.SetItemTextColor(nRow, c, row.nModifiable ? 0 : kFixedRow);
    }
}

void CDlgMHPUpdate::ShowAllRows() {
    for (int r = 0; r < m_Rows.GetItemCount(); ++r) ShowRow(r);
}

std::vector<BOOL> CDlgMHPUpdate::CheckedRows() const {
    std::vector<BOOL> checked;
    for (int r = 0; r < m_Rows.GetItemCount(); ++r) checked.push_back(m_Rows.GetCheck(r));
    return checked;
}

void CDlgMHPUpdate::DrawClfGraph() {
    CDlgMHPClfGraph* pGraph = GetMHPClfGraphDlg();
    if (!pGraph) return;
    CHSEAModelData* pModel = m_Table.GetModelData();
    COctaveManager* pBands = pModel ? pModel->GetOctaveManager() : nullptr;
    CString strBand;
    strBand.Format("%g", pBands ? pBands->GetFrequency(m_Table.GetBand()) : 0.0);
    pGraph->ShowGraph(m_Table.GetTarget(), strBand, m_Table.GetRows());
}

// ---- commands -------------------------------------------------------------------------------------

void CDlgMHPUpdate::OnCalculate() {
    if (!UpdateData(TRUE)) return;
    if (m_Table.Calculate(m_nMode, m_nChoice, std::atof(m_strError), m_fRatio, m_bZeroGclfFloor, CheckedRows())) {
        ShowAllRows();
        DrawClfGraph();
    }
    MhpRestartProgressTimer(this);
}

void CDlgMHPUpdate::OnCheckAll() {
    const BOOL bCheck = IsDlgButtonChecked(IDC_CHECK_ALL);
    for (int r = 0; r < m_Rows.GetItemCount(); ++r) m_Rows.SetCheck(r, bCheck);
}

void CDlgMHPUpdate::OnCheckStructures() {
    const std::vector<tagMHPCLF>& rows = m_Table.GetRows();
    for (int r = 0; r < m_Rows.GetItemCount() && r < static_cast<int>(rows.size()); ++r)
        m_Rows.SetCheck(r, rows[static_cast<std::size_t>(r)].nType < CMHPClfTable::kCavityType);
}

void CDlgMHPUpdate::OnCheckCavities() {
    const std::vector<tagMHPCLF>& rows = m_Table.GetRows();
    for (int r = 0; r < m_Rows.GetItemCount() && r < static_cast<int>(rows.size()); ++r)
        m_Rows.SetCheck(r, rows[static_cast<std::size_t>(r)].nType == CMHPClfTable::kCavityType);
}

void CDlgMHPUpdate::OnReset() {
    m_Table.Reset();
    ShowAllRows();
    DrawClfGraph();
}

void CDlgMHPUpdate::OnGraph() {
    if (OpenMHPClfGraphDlg(this)) DrawClfGraph();
}

void CDlgMHPUpdate::OnTargetError() {
    UpdateData(TRUE);
    m_strError.Format("%+6.1f", m_dTargetError);
    UpdateData(FALSE);
}

void CDlgMHPUpdate::OnEstimateError() {
    UpdateData(TRUE);
    const double d = m_Table.EstimateError();
    // Without any error in the inputs there is nothing to estimate: the text stays.
    if (d == CGfxCalc::NoValue) return;
    m_strError.Format("%+6.1f", d);
    UpdateData(FALSE);
}

LRESULT CDlgMHPUpdate::OnSelectRow(WPARAM wParam, LPARAM) {
    const int nRow = static_cast<int>(wParam);
    if (nRow < 0 || nRow >= m_Rows.GetItemCount()) return 0;
    for (int r = 0; r < m_Rows.GetItemCount(); ++r) m_Rows.SetItemState(r, r == nRow ? LVIS_SELECTED : 0, LVIS_SELECTED);
    m_Rows.EnsureVisible(nRow, FALSE);
    return 0;
}
