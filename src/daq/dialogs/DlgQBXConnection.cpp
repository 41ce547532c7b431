#include "daq/dialogs/DlgQBXConnection.h"

#include "daq/MultiQBXInterface.h"
#include "daq/dialogs/DlgQtuStatus.h"
#include "platform/ui/UiHost.h"
#include "platform/ui/Wnd.h"

namespace {

constexpr UINT IDS_ERR_BOX_CONNECT = 7521;
constexpr UINT IDS_ASK_CONNECT_BOX = 7534;

// Shows the wait box for the length of one connecting call.
class CConnectWait_DlgQBXConnection {
public:
    CConnectWait_DlgQBXConnection() { m_dialog.Show(); }
    ~CConnectWait_DlgQBXConnection() {
        if (m_dialog.GetSafeHwnd())
            m_dialog.DestroyWindow();
    }
    CConnectWait_DlgQBXConnection(const CConnectWait_DlgQBXConnection&) = delete;
    CConnectWait_DlgQBXConnection& operator=(const CConnectWait_DlgQBXConnection&) = delete;

private:
    CDlgConnectWaiting m_dialog;
};

}  // namespace

// ---- the wait box --------------------------------------------------------------------------------

BOOL CDlgConnectWaiting::Show() {
    if (!Create(IDD, nullptr))
        return FALSE;
    ShowWindow(SW_SHOW);
    UpdateWindow();
    return TRUE;
}

BOOL CDlgConnectWaiting::OnInitDialog() {
    CDialog::OnInitDialog();
    CenterWindow(AfxGetMainWnd());
    return TRUE;
}

// ---- the box list --------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgQBXConnection, CDialog)
    ON_BN_CLICKED(CDlgQBXConnection::IDC_ADD, &CDlgQBXConnection::OnAdd)
    ON_BN_CLICKED(CDlgQBXConnection::IDC_REMOVE, &CDlgQBXConnection::OnRemove)
    ON_BN_CLICKED(CDlgQBXConnection::IDC_STATUS, &CDlgQBXConnection::OnStatus)
    ON_BN_CLICKED(CDlgQBXConnection::IDC_RECONNECT, &CDlgQBXConnection::OnReconnect)
    ON_BN_CLICKED(CDlgQBXConnection::IDC_MOVE_UP, &CDlgQBXConnection::OnMoveUp)
    ON_BN_CLICKED(CDlgQBXConnection::IDC_MOVE_DOWN, &CDlgQBXConnection::OnMoveDown)
END_MESSAGE_MAP()

CDlgQBXConnection::CDlgQBXConnection(CMultiQBXInterface* pInterface, CWnd* pParent)
    : CDialog(IDD, pParent), m_pInterface(pInterface) {}

CLSID CDlgQBXConnection::GetNewBoxClass() {
    IQbxServer* pServer = nullptr;
    if (SUCCEEDED(QbxCreateServer(CLSID_QbxServer, IID_IQbxServer, reinterpret_cast<void**>(&pServer))) && pServer) {
        pServer->Release();
        return CLSID_QbxServer;
    }
    return CLSID_QbxSimulatedServer;
}

BOOL CDlgQBXConnection::OnInitDialog() {
    CDialog::OnInitDialog();
    m_List.SubclassDlgItem(IDC_BOXES, this);
    m_List.SetExtendedStyle(m_List.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    m_List.InsertColumn(0, "No.", LVCFMT_LEFT, 40);
    m_List.InsertColumn(1, "IP Address", LVCFMT_LEFT, 150);
    m_MoveUp.SubclassDlgItem(IDC_MOVE_UP, this);
    m_MoveDown.SubclassDlgItem(IDC_MOVE_DOWN, this);
    m_MoveUp.SetIcon(IDI_MOVE_UP, 16, 16);
    m_MoveDown.SetIcon(IDI_MOVE_DOWN, 16, 16);
    FillList();
    return TRUE;
}

CString CDlgQBXConnection::BoxListText(const CQBXDAQInterface& box) {
    if (!box.IsSimulated())
        return box.GetAddressText();
    CString s;
    s.Format("%s (simulated box %s)", box.GetAddressText().GetString(), box.GetBoxName().GetString());
    return s;
}

void CDlgQBXConnection::FillList() {
    m_List.DeleteAllItems();
    if (!m_pInterface)
        return;
    for (int i = 0; i < m_pInterface->GetBoxCount(); ++i) {
        CString strNumber;
        strNumber.Format("%d", i + 1);
        const int nItem = m_List.InsertItem(i, strNumber);
        CQBXDAQInterface* pBox = m_pInterface->GetBox(i);
        m_List.SetItemText(nItem, 1, pBox ? BoxListText(*pBox) : CString());
        m_List.SetItemData(nItem, static_cast<DWORD_PTR>(i));
    }
}

int CDlgQBXConnection::FirstSelected() const {
    POSITION pos = m_List.GetFirstSelectedItemPosition();
    if (!pos)
        return -1;
    const int nItem = m_List.GetNextSelectedItem(pos);
    return static_cast<int>(m_List.GetItemData(nItem));
}

void CDlgQBXConnection::OnAdd() {
    if (!m_pInterface || AfxMessageBox(IDS_ASK_CONNECT_BOX, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    CWaitCursor wait;
    BOOL bAdded = FALSE;
    {
        CConnectWait_DlgQBXConnection waitBox;
        bAdded = m_pInterface->AddBox(GetNewBoxClass());
    }
    if (bAdded)
        FillList();
    else
        AfxMessageBox(IDS_ERR_BOX_CONNECT, MB_OK | MB_ICONEXCLAMATION);
}

void CDlgQBXConnection::OnRemove() {
    const int nBox = FirstSelected();
    if (!m_pInterface || nBox < 0)
        return;
    if (!m_pInterface->RemoveBox(nBox)) {
        AfxMessageBox("Failed to disconnect to QBX.", MB_OK);
        return;
    }
    FillList();
}

void CDlgQBXConnection::OnStatus() {
    CDlgQtuStatus::CModal status(m_pInterface, this);
    status.DoModal();
}

void CDlgQBXConnection::OnReconnect() {
    if (!m_pInterface || AfxMessageBox(IDS_ASK_CONNECT_BOX, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    CWaitCursor wait;
    BOOL bConnected = FALSE;
    {
        CConnectWait_DlgQBXConnection waitBox;
        bConnected = m_pInterface->Connect();
    }
    if (!bConnected)
        AfxMessageBox(IDS_ERR_BOX_CONNECT, MB_OK | MB_ICONEXCLAMATION);
}

void CDlgQBXConnection::OnMoveUp() {
    const int nBox = FirstSelected();
    if (!m_pInterface || nBox <= 0)
        return;
    m_pInterface->SwapBoxes(nBox, nBox - 1);
    FillList();
}

void CDlgQBXConnection::OnMoveDown() {
    const int nBox = FirstSelected();
    if (!m_pInterface || nBox < 0 || nBox + 1 >= m_pInterface->GetBoxCount())
        return;
    m_pInterface->SwapBoxes(nBox, nBox + 1);
    FillList();
}
