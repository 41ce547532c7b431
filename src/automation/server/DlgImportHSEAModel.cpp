#include "automation/server/DlgImportHSEAModel.h"

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "app/ProjectHistory.h"
#include "platform/base/Exception.h"
#include "platform/com/RemoteDispatch.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/UiHost.h"

namespace {

// How long the second instance gets to end by itself once its last reference is gone, and
// again after it was asked to end.
constexpr int kServerGraceMs = 3000;

CString& ServerProgram() {
    static CString s_strProgram;
    return s_strProgram;
}

// The count of a collection of the second instance; 0 without one.
long CountOf(CDispatch& collection) {
    return collection.GetDispatch() ? collection.GetPropertyLong("Count") : 0;
}

// Item nIndex (from 0) of a collection of the second instance, as a new reference.
IDispatch* ItemOf(CDispatch& collection, long nIndex) {
    CDispParams params(1);
    params.SetLong(0, nIndex);
    return collection.GetPropertyDispatch("Item", &params);
}

// ExportData of the project: the element written as text to the path. TRUE when the second
// instance reports the file written.
BOOL Export(CDispatch& project, const CString& strPath, IDispatch* pElement) {
    CDispParams params(3);
    params.SetString(0, strPath);
    params.SetDispatch(1, pElement);
    params.SetBool(2, FALSE);
    VARIANT result = project.CallMethodVariant("ExportData", &params);
    const BOOL bWritten = result.vt == VT_BOOL && result.boolVal != VARIANT_FALSE;
    VariantClear(&result);
    return bWritten;
}

}  // namespace

void CDlgImportHSEAModel::SetServerProgram(LPCTSTR lpszProgram) {
    ServerProgram() = lpszProgram ? lpszProgram : "";
}

CString CDlgImportHSEAModel::GetServerProgram() {
    return ServerProgram();
}

CDlgImportHSEAModel::CDlgImportHSEAModel(CWnd* pParent) : CDialog(IDD, pParent) {}

CDlgImportHSEAModel::~CDlgImportHSEAModel() {
    EndServer();
    RemoveTempFolder();
    if (m_pHistory) m_pHistory->ExternalRelease();
}

CProjectHistory* CDlgImportHSEAModel::DetachHistory() {
    CProjectHistory* p = m_pHistory;
    m_pHistory = nullptr;
    return p;
}

void CDlgImportHSEAModel::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_PATH, m_strPath);
    DDX_LBString(pDX, IDC_MODELS, m_strModel);
}

BOOL CDlgImportHSEAModel::OnInitDialog() {
    CDialog::OnInitDialog();
    CWaitCursor wait;
    UpdateData(FALSE);
    if (m_strPath.IsEmpty()) return TRUE;
    try {
        ConnectAndFill();
    } catch (CException& e) {
        ReportException(e);
    }
    return TRUE;
}

void CDlgImportHSEAModel::ConnectAndFill() {
    IDispatch* pApp = nullptr;
    pid_t pid = 0;
    const CString strProgram = ServerProgram();
    const HRESULT hr = AfxStartAutomationServer(
        strProgram.IsEmpty() ? nullptr : static_cast<LPCTSTR>(strProgram), &pApp, &pid, TRUE);
    // A process that started but did not answer is ended like one that did.
    m_pid = pid;
    if (FAILED(hr) || !pApp) return;
    m_app = pApp;

    CDispParams open(1);
    open.SetString(0, m_strPath);
    m_projectFile = m_app.CallMethodDispatch("OpenProjectFile", &open);
    if (!m_projectFile.GetDispatch()) return;
    m_project = m_projectFile.GetPropertyDispatch("Project");
    if (!m_project.GetDispatch()) return;

    if (IDispatch* pHistory = m_project.GetPropertyDispatch("ProjectHistory")) {
        m_pHistory = new CProjectHistory(pHistory);
        pHistory->Release();
    }

    auto* pList = static_cast<CListBox*>(GetDlgItem(IDC_MODELS));
    pList->ResetContent();
    m_models = m_project.GetPropertyDispatch("HSEAModelData");
    const long nCount = CountOf(m_models);
    for (long i = 0; i < nCount; ++i) {
        CDispatch model(ItemOf(m_models, i), TRUE);
        const int n = pList->AddString(model.GetPropertyString("Name"));
        if (n >= 0) pList->SetItemData(n, static_cast<DWORD_PTR>(i));
    }
}

void CDlgImportHSEAModel::OnOK() {
    if (!UpdateData(TRUE)) return;
    CWaitCursor wait;
    try {
        if (!ExportAnalyticalModel()) {
            AfxMessageBox("KELVOR COM Error!", MB_OK);
            return;
        }
        ExportChosenModel();
        ExportExpData();
    } catch (CException& e) {
        ReportException(e);
        return;
    }
    // The files are written: the second instance is no longer needed.
    EndServer();
    CDialog::OnOK();
}

void CDlgImportHSEAModel::OnCancel() {
    EndServer();
    CDialog::OnCancel();
}

BOOL CDlgImportHSEAModel::ExportAnalyticalModel() {
    CDispatch models(m_project.GetPropertyDispatch("ASEAModelData"), TRUE);
    if (CountOf(models) < 1) return FALSE;
    CDispatch model(ItemOf(models, 0), TRUE);
    if (!model.GetDispatch()) return FALSE;
    if (m_project.GetPropertyLong("ModelFileType") < 0) return FALSE;
    const CString strPath = TempFile("analytical.dat");
    if (strPath.IsEmpty()) return FALSE;
    if (!Export(m_project, strPath, model.GetDispatch())) return FALSE;
    m_strAnalyticalFile = strPath;
    return TRUE;
}

void CDlgImportHSEAModel::ExportChosenModel() {
    auto* pList = static_cast<CListBox*>(GetDlgItem(IDC_MODELS));
    const int nSel = pList->GetCurSel();
    if (nSel < 0) return;
    const auto nIndex = static_cast<long>(pList->GetItemData(nSel));
    if (nIndex < 0 || nIndex >= pList->GetCount()) return;
    CDispatch model(ItemOf(m_models, nIndex), TRUE);
    if (!model.GetDispatch()) return;
    m_strModelFile = TempFile("model.txt");
    if (!m_strModelFile.IsEmpty()) Export(m_project, m_strModelFile, model.GetDispatch());
}

void CDlgImportHSEAModel::ExportExpData() {
    CDispatch sets(m_project.GetPropertyDispatch("ExpSEAData"), TRUE);
    if (CountOf(sets) < 1) return;
    CDispatch data(ItemOf(sets, 0), TRUE);
    if (!data.GetDispatch()) return;
    m_strExpDataFile = TempFile("expdata.txt");
    if (!m_strExpDataFile.IsEmpty()) Export(m_project, m_strExpDataFile, data.GetDispatch());
}

CString CDlgImportHSEAModel::TempFile(LPCTSTR lpszName) {
    if (m_strTempFolder.IsEmpty()) {
        const char* pszBase = getenv("TMPDIR");
        std::string templ = (pszBase && *pszBase) ? pszBase : "/tmp";
        templ += "/kelvor2-import-XXXXXX";
        if (!mkdtemp(templ.data())) return CString();
        m_strTempFolder = templ.c_str();
    }
    return m_strTempFolder + "/" + lpszName;
}

void CDlgImportHSEAModel::EndServer() {
    if (m_projectFile.GetDispatch()) {
        try {
            m_projectFile.CallMethod("Close");
        } catch (CException&) {
            // The instance is ended below whatever the project did.
        }
    }
    m_models.ReleaseDispatch();
    m_project.ReleaseDispatch();
    m_projectFile.ReleaseDispatch();
    m_app.ReleaseDispatch();
    if (m_pid > 0) AfxEndAutomationServer(m_pid, kServerGraceMs);
    m_pid = 0;
}

void CDlgImportHSEAModel::RemoveTempFolder() {
    if (m_strTempFolder.IsEmpty()) return;
    std::error_code ec;
    std::filesystem::remove_all(m_strTempFolder.GetString(), ec);
    m_strTempFolder.Empty();
}

void CDlgImportHSEAModel::ReportException(CException& e) {
    AfxMessageBox(e.ErrorText().c_str(), MB_ICONSTOP);
}
