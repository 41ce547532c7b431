#include "update/dialogs/DlgModClfSetting.h"

#include <map>

#include "app/HSEAProject.h"
#include "core/SubsystemTable.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/UiHost.h"
#include "solver/ModClf.h"

namespace {

constexpr UINT IDS_MODCLF_NO_SOURCE = 7587;
constexpr UINT IDS_MODCLF_NO_TARGET = 7588;
constexpr UINT IDS_MODCLF_SAME_NAMES = 7589;
constexpr UINT IDS_MODCLF_EXISTS = 7590;
constexpr UINT IDS_MODCLF_NONE_SELECTED = 7591;
constexpr UINT IDS_MODCLF_CONFIRM_REMOVE = 7592;

// The open dialogs by key: the modal one under key 0, modeless ones under the key they were
// opened for.
std::map<const void*, CDlgModClfSetting*>& ModClfSettingDialogs() {
    static std::map<const void*, CDlgModClfSetting*> dialogs;
    return dialogs;
}

CString ModClfKindText(int nKind) {
    if (nKind == 0) return "Direct";
    if (nKind == 1) return "Global";
    return "Unknown";
}

CString ComboText(CWnd* pDialog, int nID) {
    CString strText;
    if (CWnd* pCombo = pDialog->GetDlgItem(nID)) pCombo->GetWindowText(strText);
    return strText;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgModClfSetting, CDialog)
    ON_CBN_SELENDOK(CDlgModClfSetting::IDC_SOURCE, &CDlgModClfSetting::OnSelectionConfirmed)
    ON_CBN_SELENDOK(CDlgModClfSetting::IDC_TARGET, &CDlgModClfSetting::OnSelectionConfirmed)
    ON_BN_CLICKED(CDlgModClfSetting::IDC_ADD, &CDlgModClfSetting::OnAdd)
    ON_BN_CLICKED(CDlgModClfSetting::IDC_REMOVE, &CDlgModClfSetting::OnRemove)
    ON_WM_CLOSE()
END_MESSAGE_MAP()

CDlgModClfSetting::CModal::CModal(CWnd* pParent) : CModalInMap(ModClfSettingDialogs(), new CDlgModClfSetting(TRUE, pParent)) {}

CDlgModClfSetting::CDlgModClfSetting(BOOL bModal, CWnd* pParent)
    : CDialog(IDD, pParent), m_bModal(bModal), m_pList(std::make_unique<CModClfList>()) {}

CDlgModClfSetting::~CDlgModClfSetting() {
    if (!m_bModal && GetSafeHwnd()) DestroyWindow();
    m_pList->RemoveAll();
}

CDlgModClfSetting* CDlgModClfSetting::OpenModClfSettingDlg(const void* pKey, CWnd* pParent) {
    auto& dialogs = ModClfSettingDialogs();
    if (dialogs.count(pKey)) return nullptr;
    auto* pDialog = new CDlgModClfSetting(FALSE, pParent);
    dialogs[pKey] = pDialog;
    if (!pDialog->Create(IDD, pParent)) {
        dialogs.erase(pKey);
        delete pDialog;
        return nullptr;
    }
    return pDialog;
}

CDlgModClfSetting* CDlgModClfSetting::FindModClfSettingDlg(const void* pKey) {
    auto& dialogs = ModClfSettingDialogs();
    auto it = dialogs.find(pKey);
    return it == dialogs.end() ? nullptr : it->second;
}

// The map forgets the dialog before deleting it, so that the end of its window finds it gone
// and leaves the deletion here: the dialog is deleted once.
int CDlgModClfSetting::CloseModClfSettingDlg(const void* pKey) {
    auto& dialogs = ModClfSettingDialogs();
    auto it = dialogs.find(pKey);
    if (it == dialogs.end()) return 0;
    CDlgModClfSetting* pDialog = it->second;
    dialogs.erase(it);
    if (!pDialog->m_bModal) delete pDialog;
    return 1;
}

void CDlgModClfSetting::PostNcDestroy() {
    if (m_bModal) return;
    auto& dialogs = ModClfSettingDialogs();
    for (auto it = dialogs.begin(); it != dialogs.end(); ++it)
        if (it->second == this) {
            dialogs.erase(it);
            delete this;
            return;
        }
}

BOOL CDlgModClfSetting::OnInitDialog() {
    CDialog::OnInitDialog();
    auto* pSource = static_cast<CComboBox*>(GetDlgItem(IDC_SOURCE));
    auto* pTarget = static_cast<CComboBox*>(GetDlgItem(IDC_TARGET));
    if (m_pProject) {
        CHSEASubsystemTable& table = m_pProject->GetSubsystemTable();
        for (int i = 0; i < table.GetCount(); i++)
            for (CComboBox* pCombo : {pSource, pTarget})
                if (pCombo) pCombo->SetItemData(pCombo->AddString(table.GetName(i)), static_cast<DWORD_PTR>(i));
    }
    for (int nID : {IDC_DIRECT, IDC_GLOBAL})
        if (auto* pBox = static_cast<CButton*>(GetDlgItem(nID))) {
            pBox->SetCheck(0);
            pBox->EnableWindow(FALSE);
        }
    if (auto* pList = static_cast<CListCtrl*>(GetDlgItem(IDC_PAIR_LIST))) {
        pList->SetExtendedStyle(pList->GetExtendedStyle() | LVS_EX_FULLROWSELECT);
        pList->InsertColumn(0, "Source Subsystem", LVCFMT_LEFT, 150);
        pList->InsertColumn(1, "Target Subsystem", LVCFMT_LEFT, 150);
        pList->InsertColumn(2, "Type", LVCFMT_LEFT, 60);
    }
    FillList();
    return TRUE;
}

void CDlgModClfSetting::FillList() {
    auto* pList = static_cast<CListCtrl*>(GetDlgItem(IDC_PAIR_LIST));
    if (!pList) return;
    for (int i = 0; i < m_pList->GetCount(); i++) {
        CModClf* pRecord = m_pList->GetAt(i);
        int nRow = -1;
        for (int r = 0; r < pList->GetItemCount() && nRow < 0; r++)
            if (pList->GetItemData(r) == reinterpret_cast<DWORD_PTR>(pRecord)) nRow = r;
        if (nRow < 0) {
            nRow = pList->InsertItem(pList->GetItemCount(), pRecord->m_strNames[0]);
            pList->SetItemData(nRow, reinterpret_cast<DWORD_PTR>(pRecord));
        } else {
            pList->SetItemText(nRow, 0, pRecord->m_strNames[0]);
        }
        pList->SetItemText(nRow, 1, pRecord->m_strNames[1]);
        pList->SetItemText(nRow, 2, ModClfKindText(pRecord->m_nKey2));
    }
    for (int r = pList->GetItemCount() - 1; r >= 0; r--)
        if (m_pList->IndexOf(reinterpret_cast<CModClf*>(pList->GetItemData(r))) < 0) pList->DeleteItem(r);
}

void CDlgModClfSetting::UpdateTypeChecks() {
    auto* pDirect = static_cast<CButton*>(GetDlgItem(IDC_DIRECT));
    auto* pGlobal = static_cast<CButton*>(GetDlgItem(IDC_GLOBAL));
    if (!pDirect || !pGlobal) return;
    const CString strSource = ComboText(this, IDC_SOURCE);
    const CString strTarget = ComboText(this, IDC_TARGET);
    const BOOL bPair = !strSource.IsEmpty() && !strTarget.IsEmpty() && strSource != strTarget;
    const BOOL bDirect = bPair && m_pProject && m_pProject->IsConnected(strSource, strTarget);
    pDirect->SetCheck(bDirect ? 1 : 0);
    pDirect->EnableWindow(bDirect);
    pGlobal->SetCheck(bPair ? 1 : 0);
    pGlobal->EnableWindow(bPair);
}

void CDlgModClfSetting::OnSelectionConfirmed() { UpdateTypeChecks(); }

void CDlgModClfSetting::OnAdd() {
    const CString strSource = ComboText(this, IDC_SOURCE);
    const CString strTarget = ComboText(this, IDC_TARGET);
    if (strSource.IsEmpty()) {
        AfxMessageBox(IDS_MODCLF_NO_SOURCE);
        return;
    }
    if (strTarget.IsEmpty()) {
        AfxMessageBox(IDS_MODCLF_NO_TARGET);
        return;
    }
    if (strSource == strTarget) {
        AfxMessageBox(IDS_MODCLF_SAME_NAMES);
        return;
    }
    auto* pDirect = static_cast<CButton*>(GetDlgItem(IDC_DIRECT));
    auto* pGlobal = static_cast<CButton*>(GetDlgItem(IDC_GLOBAL));
    BOOL bAdded = FALSE;
    for (int nKind : {0, 1}) {
        CButton* pBox = nKind == 0 ? pDirect : pGlobal;
        if (!pBox || pBox->GetCheck() != BST_CHECKED) continue;
        CModClfKey key;
        key.names = {strSource, strTarget, ""};
        key.nKey2 = nKind;
        if (m_pList->Find(key) >= 0) {
            AfxMessageBox(IDS_MODCLF_EXISTS);
            // An existing direct record ends the command: its global record is not added either.
            if (nKind == 0) break;
            continue;
        }
        m_pList->Add(std::make_unique<CModClf>(strSource, strTarget, "", -1, nKind));
        bAdded = TRUE;
    }
    if (bAdded) FillList();
}

void CDlgModClfSetting::OnRemove() {
    auto* pList = static_cast<CListCtrl*>(GetDlgItem(IDC_PAIR_LIST));
    if (!pList) return;
    std::vector<CModClf*> chosen;
    POSITION pos = pList->GetFirstSelectedItemPosition();
    while (pos) chosen.push_back(reinterpret_cast<CModClf*>(pList->GetItemData(pList->GetNextSelectedItem(pos))));
    if (chosen.empty()) {
        AfxMessageBox(IDS_MODCLF_NONE_SELECTED);
        return;
    }
    if (AfxMessageBox(IDS_MODCLF_CONFIRM_REMOVE, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return;
    for (CModClf* pRecord : chosen) m_pList->RemoveAt(m_pList->IndexOf(pRecord));
    FillList();
}

BOOL CDlgModClfSetting::PreTranslateMessage(MSG* pMsg) {
    // Enter goes to the focused control and never ends the dialog.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) return FALSE;
    return CDialog::PreTranslateMessage(pMsg);
}

void CDlgModClfSetting::OnOK() {
    if (m_bModal) {
        CDialog::OnOK();
        return;
    }
    ShowWindow(SW_HIDE);
    if (CWnd* pOwner = GetOwner()) pOwner->SendMessage(kMsgModClfSettingDone, reinterpret_cast<WPARAM>(this), 0);
}

void CDlgModClfSetting::OnCancel() {
    if (m_bModal) CDialog::OnCancel();
}

void CDlgModClfSetting::OnClose() {
    if (m_bModal)
        CDialog::OnClose();
    else
        DestroyWindow();
}
