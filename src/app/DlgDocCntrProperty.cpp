/*
 * Shows an embedded document's application and container file path, and lets the user type or
 * browse for another path. The result stays in the public members for the caller to read; nothing
 * is applied to the document here.
 */
#include "app/DlgDocCntrProperty.h"

#include "platform/ui/CommonDialogs.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Gdi.h"

namespace {
constexpr UINT kIconBrowse = 6085;
constexpr UINT kContainerFileFilter = 7309;
} // namespace

BEGIN_MESSAGE_MAP(CDlgDocCntrProperty, CDialog)
    ON_BN_CLICKED(IDC_BROWSE, &CDlgDocCntrProperty::OnBrowse)
END_MESSAGE_MAP()

CDlgDocCntrProperty::CDlgDocCntrProperty(LPCTSTR lpszAppName, LPCTSTR lpszPath, CWnd* pParent)
    : CDialog(IDD, pParent), m_strAppName(lpszAppName ? lpszAppName : ""), m_strPath(lpszPath ? lpszPath : "") {}

void CDlgDocCntrProperty::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_BROWSE, m_btnBrowse);
    DDX_Text(pDX, IDC_APP_NAME, m_strAppName);
    DDX_Text(pDX, IDC_PATH, m_strPath);
}

BOOL CDlgDocCntrProperty::OnInitDialog() {
    // The base call runs DoDataExchange, which attaches m_btnBrowse; the icon can be set only
    // after that.
    CDialog::OnInitDialog();
    if (HICON hIcon = ::LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(kIconBrowse))) m_btnBrowse.SetIcon(hIcon);
    return TRUE;
}

void CDlgDocCntrProperty::OnBrowse() {
    // Fetches the typed texts first, since UpdateData(FALSE) below rewrites both fields from the
    // members.
    UpdateData(TRUE);
    CString strFilter;
    strFilter.LoadString(kContainerFileFilter);
    CFileDialog dlg(TRUE, nullptr, m_strPath, OFN_EXPLORER, strFilter, this);
    if (dlg.DoModal() != IDOK) return;
    m_strPath = dlg.GetPathName();
    UpdateData(FALSE);
}
