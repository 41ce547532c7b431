// The post-experiment check dialog over CPostExpProcess.
#include "expsea/dialogs/DlgPostExpProcess.h"

#include "platform/ui/DataExchange.h"

#include <algorithm>

#include "app/HSEAProject.h"
#include "core/GfxUtil.h"
#include "expsea/HSEADaqData.h"
#include "expsea/PostExpProcess.h"
#include "platform/ui/UiHost.h"

namespace DlgPostExpProcess_cpp {
CDlgPostExpProcess* g_pPostExp = nullptr;
constexpr short kKeyC = 67;
constexpr short kShiftCtrl = 2;
constexpr long kWidths[] = {400, 2000, 2500, 1000};
const char* const kHeaders[] = {"#", "Source subsystem", "Direct connected subsystem", "ER"};
constexpr COLORREF kBlack = 0;
}  // namespace DlgPostExpProcess_cpp

BEGIN_MESSAGE_MAP(CDlgPostExpProcess, CDialog)
    ON_CBN_SELCHANGE(CDlgPostExpProcess::IDC_SOURCES, &CDlgPostExpProcess::OnSelectSource)
    ON_MESSAGE(CDlgPostExpProcess::kMsgRecheck, &CDlgPostExpProcess::OnRecheck)
    ON_WM_CLOSE()
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(CDlgPostExpProcess, CDialog)
    ON_EVENT(CDlgPostExpProcess, CDlgPostExpProcess::IDC_TABLE, DISPID_KEYDOWN, &CDlgPostExpProcess::OnTableKeyDown,
             VTS_PI2 VTS_I2)
END_EVENTSINK_MAP()

CDlgPostExpProcess* CDlgPostExpProcess::Open(CHSEAProject* pProject, CWnd* pParent) {
    using namespace DlgPostExpProcess_cpp;
    if (g_pPostExp || !pProject) return nullptr;
    auto* pDlg = new CDlgPostExpProcess(pProject, pParent);
    g_pPostExp = pDlg;
    if (!pDlg->Create(IDD, pParent)) {
        g_pPostExp = nullptr;
        delete pDlg;
        return nullptr;
    }
    pDlg->ShowWindow(SW_SHOW);
    return pDlg;
}

CDlgPostExpProcess* CDlgPostExpProcess::GetInstance() { return DlgPostExpProcess_cpp::g_pPostExp; }

BOOL CDlgPostExpProcess::CloseInstance() {
    CDlgPostExpProcess* pDlg = DlgPostExpProcess_cpp::g_pPostExp;
    if (!pDlg) return FALSE;
    DlgPostExpProcess_cpp::g_pPostExp = nullptr;
    if (pDlg->GetSafeHwnd())
        pDlg->DestroyWindow();  // PostNcDestroy deletes it
    else
        delete pDlg;
    return TRUE;
}

CDlgPostExpProcess::CDlgPostExpProcess(CHSEAProject* pProject, CWnd* pParent)
    : CDialog(IDD, pParent), m_pProject(pProject), m_pSources(std::make_unique<CHSEASubsystemTable>()) {}

CDlgPostExpProcess::~CDlgPostExpProcess() {
    if (DlgPostExpProcess_cpp::g_pPostExp == this) DlgPostExpProcess_cpp::g_pPostExp = nullptr;
}

void CDlgPostExpProcess::PostNcDestroy() {
    if (DlgPostExpProcess_cpp::g_pPostExp == this) DlgPostExpProcess_cpp::g_pPostExp = nullptr;
    delete this;
}

void CDlgPostExpProcess::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SOURCES, m_SourceList);
    DDX_Control(pDX, IDC_TABLE, m_Table);
}

BOOL CDlgPostExpProcess::OnInitDialog() {
    CDialog::OnInitDialog();
    m_pProject->GetNetworkNames(*m_pSources, FALSE);
    for (int i = 0; i < m_pSources->GetCount(); i++) m_SourceList.AddString(m_pSources->GetName(i));
    m_SourceList.AddString("{All}");
    m_SourceList.SetCurSel(0);
    RunCheck(0);
    return TRUE;
}

void CDlgPostExpProcess::RunCheck(int a) {
    using namespace DlgPostExpProcess_cpp;
    CHSEASubsystemTable chosen;
    if (a >= 0 && a < m_pSources->GetCount())
        chosen.Add(m_pSources->GetName(a));
    else if (m_pSources->GetCount() > 0)
        chosen.Copy(*m_pSources);
    else
        chosen.Add("");  // no networks: one empty name, which has no connections
    CPostExpProcess check(m_pProject ? m_pProject->GetDAQData(FALSE) : nullptr);
    check.BuildReportList(&chosen);
    const int nEntries = check.m_ReportList.GetCount();

    m_Table.SetRedraw(FALSE);
    m_Table.Clear();
    m_Table.SetRows(nEntries + 1);
    m_Table.SetCols(4);
    m_Table.SetFixedRows(1);
    m_Table.SetFixedCols(1);
    for (int c = 0; c < 4; c++) {
        m_Table.SetColWidth(c, kWidths[c]);
        m_Table.SetTextMatrix(0, c, kHeaders[c]);
    }
    for (int k = 1; k <= nEntries; k++) {
        const CPostExpProcess::tagReportData& e = check.m_ReportList.GetAt(k - 1);
        CString strIndex;
        strIndex.Format("%d", m_pSources->Find(CGfxUtil::WithoutWaveSuffix(e.strSource)));
        const CString texts[] = {strIndex, e.strSource, e.strConnected, e.nHasER ? "o" : "x"};
        for (int c = 0; c < 4; c++) {
            m_Table.SetTextMatrix(k, c, texts[c]);
            m_Table.SetRow(k);
            m_Table.SetCol(c);
            m_Table.SetCellForeColor(c == 3 && !e.nHasER ? kMissingColor : kBlack);
        }
    }
    if (nEntries > 0) {
        m_Table.SetRow(1);
        m_Table.SetCol(1);
    }
    m_Table.SetRedraw(TRUE);
}

void CDlgPostExpProcess::OnSelectSource() { RunCheck(m_SourceList.GetCurSel()); }

LRESULT CDlgPostExpProcess::OnRecheck(WPARAM, LPARAM) {
    RunCheck(m_SourceList.GetCurSel());
    return 0;
}

CString CDlgPostExpProcess::MakeCopyText() {
    CString strText, strLine, strSource, strHeader;
    const int nSel = m_SourceList.GetCurSel();
    if (nSel >= 0) m_SourceList.GetLBText(nSel, strSource);
    strLine.Format("Source subsystem:\t%s\r\n", strSource.GetString());
    strText += strLine;
    strHeader.LoadString(IDS_COPY_HEADER);
    strText += strHeader;
    const long r0 = std::min(m_Table.GetRow(), m_Table.GetRowSel()), r1 = std::max(m_Table.GetRow(), m_Table.GetRowSel());
    const long c0 = std::min(m_Table.GetCol(), m_Table.GetColSel()), c1 = std::max(m_Table.GetCol(), m_Table.GetColSel());
    strText += m_Table.GetTextMatrix(0, 0);
    for (long c = c0; c <= c1; c++) strText += "\t" + m_Table.GetTextMatrix(0, c);
    strText += "\r\n";
    for (long r = std::max(r0, 1L); r <= r1; r++) {
        strText += m_Table.GetTextMatrix(r, 0);
        for (long c = c0; c <= c1; c++) strText += "\t" + m_Table.GetTextMatrix(r, c);
        strText += "\r\n";
    }
    return strText;
}

void CDlgPostExpProcess::CopyToClipboard() {
    if (!AfxSetClipboardText(MakeCopyText())) AfxMessageBox(IDS_CLIPBOARD, MB_OK | MB_ICONEXCLAMATION);
}

void CDlgPostExpProcess::OnTableKeyDown(short* pKeyCode, short nShift) {
    using namespace DlgPostExpProcess_cpp;
    if (pKeyCode && *pKeyCode == kKeyC && nShift == kShiftCtrl) CopyToClipboard();
}

void CDlgPostExpProcess::OnCancel() { DestroyWindow(); }
void CDlgPostExpProcess::OnClose() { DestroyWindow(); }
