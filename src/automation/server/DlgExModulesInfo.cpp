#include "automation/server/DlgExModulesInfo.h"

#include <unistd.h>

#include "app/OrvaneApp.h"
#include "app/RegOptions.h"
#include "automation/MacroCaller.h"
#include "automation/server/ExternalModules.h"
#include "platform/base/Exception.h"
#include "platform/base/File.h"
#include "platform/base/Path.h"
#include "platform/com/OleException.h"
#include "platform/com/OleVariant.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/UiHost.h"

namespace {

constexpr UINT kIdsAskStore = 7636;
constexpr UINT kIdsColumnMacro = 7750;
constexpr UINT kIdsColumnFound = 7751;
constexpr UINT kIdsColumnTitle = 7752;

const bool g_bExModulesInstalled = [] {
    COrvaneApp::SetExModulesDialog(&RunExModulesDialog);
    return true;
}();

}  // namespace

void RunExModulesDialog() {
    CDlgExModulesInfo dlg(nullptr);
    dlg.DoModal();
}

BEGIN_MESSAGE_MAP(CDlgExModulesInfo, CDialog)
    ON_EN_KILLFOCUS(CDlgExModulesInfo::IDC_FILE_NAME, &CDlgExModulesInfo::OnKillFocusPath)
    ON_EN_KILLFOCUS(CDlgExModulesInfo::IDC_FOLDER, &CDlgExModulesInfo::OnKillFocusPath)
    ON_NOTIFY(LVN_ENDLABELEDIT, CDlgExModulesInfo::IDC_LIST, &CDlgExModulesInfo::OnEndLabelEdit)
END_MESSAGE_MAP()

CDlgExModulesInfo::CDlgExModulesInfo(CWnd* pParent) : CDialog(IDD, pParent), m_pCaller(std::make_unique<CMacroCaller>()) {}

CDlgExModulesInfo::~CDlgExModulesInfo() = default;

void CDlgExModulesInfo::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LIST, m_List);
    DDX_Text(pDX, IDC_FILE_TIME, m_strFileTime);
    DDX_Text(pDX, IDC_EXISTS, m_strExists);
    DDX_Text(pDX, IDC_FOLDER, m_strFolder);
    DDX_Text(pDX, IDC_FILE_NAME, m_strFileName);
    DDX_Text(pDX, IDC_VERSION, m_strVersion);
    DDX_Check(pDX, IDC_USE_RUNNING, m_bUseRunning);
}

BOOL CDlgExModulesInfo::OnInitDialog() {
    CDialog::OnInitDialog();
    m_List.InsertColumn(0, LoadText(kIdsColumnMacro), LVCFMT_LEFT, 200);
    m_List.InsertColumn(1, LoadText(kIdsColumnFound), LVCFMT_LEFT, 50);
    m_List.InsertColumn(2, LoadText(kIdsColumnTitle), LVCFMT_LEFT, 500);
    m_List.SetExtendedStyle(m_List.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    LoadSettings();
    // A module program is started for each run and gets its model or project by name: there is
    // no running program to attach to. The box shows the stored setting and cannot be changed;
    // the note beside it says why.
    if (CWnd* pBox = GetDlgItem(IDC_USE_RUNNING)) pBox->EnableWindow(FALSE);
    return Refresh();
}

void CDlgExModulesInfo::LoadSettings() {
    m_strFileName = ReadMacroBookFile();
    m_strFolder = ReadMacroBookFolder();
    m_bUseRunning = ReadUseRunningExcel() ? 1 : 0;
    UpdateData(FALSE);
    m_List.DeleteAllItems();
    for (int id = 0; id < GetExternalModuleCount(); ++id) {
        const int n = m_List.InsertItem(id, GetExternalModuleMacro(id));
        m_List.SetItemText(n, 1, "");
        m_List.SetItemText(n, 2, GetExternalModuleTitle(id));
    }
}

BOOL CDlgExModulesInfo::Refresh() {
    UpdateData(TRUE);
    const CString strPath = PathJoin(m_strFolder, m_strFileName);
    CFileStatus status;
    const BOOL bExists = CFile::GetStatus(strPath, status) && !(status.m_attribute & CFile::directory);
    m_strExists = bExists ? "o" : "x";
    CStringArray names;
    if (bExists) {
        m_strFileTime = status.m_mtime.Format("%Y/%m/%d (%H:%M:%S)");
        m_pCaller->SetUseRunningExcel(m_bUseRunning);
        if (m_pCaller->RunMacro(strPath, ReadMacroVersionName())) {
            VARIANT& result = m_pCaller->GetResult();
            if (result.vt == VT_BSTR) {
                m_strVersion = CString(result.bstrVal);
            } else {
                COleVariant text;
                const HRESULT hr = VariantChangeType(&text, &result, 0, VT_BSTR);
                if (FAILED(hr)) AfxThrowOleException(hr);
                m_strVersion = CString(text.bstrVal);
            }
        } else {
            m_strVersion.Empty();
        }
        // A missing macro program was told of once, by the run above.
        if (access(CMacroCaller::GetMacroProgramPath(strPath), X_OK) == 0) m_pCaller->ListMacros(strPath, 0, 0, names);
    } else {
        m_strFileTime.Empty();
        m_strVersion.Empty();
    }
    for (int i = 0; i < m_List.GetItemCount(); ++i) {
        const CString strMacro = m_List.GetItemText(i, 0);
        BOOL bFound = FALSE;
        for (INT_PTR k = 0; k < names.GetSize() && !bFound; ++k) bFound = names[k].CompareNoCase(strMacro) == 0;
        m_List.SetItemText(i, 1, bFound ? "o" : "x");
    }
    UpdateData(FALSE);
    return TRUE;
}

void CDlgExModulesInfo::OnKillFocusPath() { Refresh(); }

void CDlgExModulesInfo::OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult) {
    auto* pInfo = reinterpret_cast<NMLVDISPINFO*>(pNMHDR);
    if (pInfo->item.pszText) {
        m_List.SetItemText(pInfo->item.iItem, pInfo->item.iSubItem, pInfo->item.pszText);
        Refresh();
    }
    *pResult = 0;
}

BOOL CDlgExModulesInfo::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)) {
        if (pMsg->wParam == VK_RETURN) {
            CWnd* pFocus = CWnd::GetFocus();
            const int nID = pFocus ? pFocus->GetDlgCtrlID() : 0;
            if (nID == IDC_FILE_NAME || nID == IDC_FOLDER) Refresh();
        }
        return TRUE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}

void CDlgExModulesInfo::OnOK() {
    UpdateData(TRUE);
    int nAnswer = 0;   // asked once, at the first change
    auto Store = [&nAnswer]() -> int {
        if (!nAnswer) nAnswer = AfxMessageBox(kIdsAskStore, MB_YESNOCANCEL | MB_ICONQUESTION);
        return nAnswer;
    };
    if (m_strFileName.CompareNoCase(ReadMacroBookFile()) != 0) {
        if (Store() == IDCANCEL) return;
        if (nAnswer == IDYES) SetExModuleFileName(m_strFileName);
    }
    if (m_strFolder.CompareNoCase(ReadMacroBookFolder()) != 0) {
        if (Store() == IDCANCEL) return;
        if (nAnswer == IDYES) SetExModuleFolder(m_strFolder);
    }
    for (int i = 0; i < m_List.GetItemCount() && i < GetExternalModuleCount(); ++i) {
        const CString strMacro = m_List.GetItemText(i, 0);
        if (strMacro.CompareNoCase(GetExternalModuleMacro(i)) == 0) continue;
        if (Store() == IDCANCEL) return;
        if (nAnswer == IDYES) SetExternalModuleMacro(i, strMacro);
    }
    if ((m_bUseRunning != 0) != (ReadUseRunningExcel() != 0)) {
        if (Store() == IDCANCEL) return;
        if (nAnswer == IDYES) SetExModuleUseRunningExcel(m_bUseRunning);
    }
    CDialog::OnOK();
}
