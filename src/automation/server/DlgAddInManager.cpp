#include "automation/server/DlgAddInManager.h"

#include "app/AppAutomation.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "app/RegOptions.h"
#include "platform/base/Path.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/UiHost.h"

namespace {

constexpr UINT kIdsAddInFolder = 7298;     // the add-in folder below the program's folder
constexpr UINT kIdsAddInStartFailed = 8185;

CDlgAddInManager* g_pManager = nullptr;

const bool g_bAddInManagerInstalled = [] {
    COrvaneDoc::GetWindowHooks().pAddInManager = [] { ShowAddInManager(AfxGetMainWnd()); };
    COrvaneDoc::GetWindowHooks().pCloseAddInManager = [] { CloseAddInManager(); };
    return true;
}();

}  // namespace

BEGIN_MESSAGE_MAP(CDlgAddInManager, CDialog)
    ON_LBN_SELCHANGE(CDlgAddInManager::IDC_GROUPS, &CDlgAddInManager::OnSelchangeGroups)
    ON_LBN_SELCHANGE(CDlgAddInManager::IDC_ITEMS, &CDlgAddInManager::OnSelchangeItems)
    ON_WM_CLOSE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CDlgAddInManager::CDlgAddInManager(CWnd* pParent) : CDialog(IDD, pParent) {}

CDlgAddInManager::~CDlgAddInManager() = default;

CString CDlgAddInManager::GetAddInFolder() {
    CString strFolder;
    if (ReadRegOptionStringByName("AddInFolderPath", strFolder) && !strFolder.IsEmpty()) return strFolder;
    CString strName;
    strName.LoadString(kIdsAddInFolder);
    return PathJoin(GetModuleDirectory(), strName);
}

void CDlgAddInManager::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_GROUPS, m_Groups);
    DDX_Control(pDX, IDC_ITEMS, m_Items);
    DDX_Text(pDX, IDC_NOTE, m_strNote);
}

BOOL CDlgAddInManager::OnInitDialog() {
    CDialog::OnInitDialog();
    m_strFolder = GetAddInFolder();
    m_groups.clear();
    LoadAddInFolder(m_strFolder, m_groups);
    FillGroups();
    return TRUE;
}

void CDlgAddInManager::FillGroups() {
    m_Groups.ResetContent();
    m_Items.ResetContent();
    m_strNote.Empty();
    for (size_t i = 0; i < m_groups.size(); ++i) {
        const int n = m_Groups.AddString(m_groups[i]->GetTitle());
        m_Groups.SetItemData(n, static_cast<DWORD_PTR>(i));
    }
    UpdateData(FALSE);
}

void CDlgAddInManager::OnSelchangeGroups() {
    m_Items.ResetContent();
    m_strNote.Empty();
    const int nSel = m_Groups.GetCurSel();
    if (nSel >= 0) {
        CTvAddIn& group = *m_groups[m_Groups.GetItemData(nSel)];
        for (int i = 0; i < group.GetItemCount(); ++i) {
            const int n = m_Items.AddString(group.GetItem(i)->GetName());
            m_Items.SetItemData(n, static_cast<DWORD_PTR>(i));
        }
    }
    UpdateData(FALSE);
}

void CDlgAddInManager::OnSelchangeItems() {
    const int nGroup = m_Groups.GetCurSel();
    const int nItem = m_Items.GetCurSel();
    if (nGroup < 0 || nItem < 0) return;
    m_strNote = m_groups[m_Groups.GetItemData(nGroup)]->GetItem(static_cast<int>(m_Items.GetItemData(nItem)))->GetNote();
    UpdateData(FALSE);
}

void CDlgAddInManager::OnOK() {
    const int nGroup = m_Groups.GetCurSel();
    const int nItem = m_Items.GetCurSel();
    if (nGroup < 0 || nItem < 0) return;
    CTvAddInItem* pItem = m_groups[m_Groups.GetItemData(nGroup)]->GetItem(static_cast<int>(m_Items.GetItemData(nItem)));
    // Add-ins attach to the running application object: this instance becomes it unless another
    // one registered first.
    if (auto* pProxy = dynamic_cast<CAppAutomationObject*>(theApp.GetAppProxy()); pProxy && !pProxy->IsRegisteredActive())
        pProxy->RegisterActive();
    if (!pItem->Start(TRUE, m_strFolder)) {
        CString strFormat;
        if (!strFormat.LoadString(kIdsAddInStartFailed)) strFormat = "The add-in %s could not be started.";
        CString strText;
        strText.Format(strFormat, static_cast<LPCTSTR>(pItem->GetTarget()));
        AfxMessageBox(strText, MB_OK);
    }
}

BOOL CDlgAddInManager::PreTranslateMessage(MSG* pMsg) {
    // Escape does nothing here.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

void CDlgAddInManager::OnCancel() { DestroyWindow(); }

void CDlgAddInManager::OnClose() { DestroyWindow(); }

void CDlgAddInManager::OnDestroy() {
    // Releasing the groups ends the add-ins started from here.
    m_groups.clear();
    CDialog::OnDestroy();
}

void CDlgAddInManager::PostNcDestroy() {
    if (g_pManager == this) g_pManager = nullptr;
    delete this;
}

CDlgAddInManager* ShowAddInManager(CWnd* pParent) {
    if (!g_pManager) {
        auto* pDlg = new CDlgAddInManager(pParent);
        if (!pDlg->Create(CDlgAddInManager::IDD, pParent)) {
            delete pDlg;
            return nullptr;
        }
        g_pManager = pDlg;
    }
    g_pManager->ShowWindow(SW_SHOW);
    return g_pManager;
}

BOOL CloseAddInManager() {
    if (!g_pManager) return FALSE;
    CDlgAddInManager* pDlg = g_pManager;
    g_pManager = nullptr;
    if (pDlg->GetSafeHwnd()) pDlg->DestroyWindow();   // deletes it after the window went
    else delete pDlg;
    return TRUE;
}

CDlgAddInManager* GetAddInManager() { return g_pManager; }
