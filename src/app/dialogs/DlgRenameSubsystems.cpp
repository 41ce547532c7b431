#include "app/dialogs/DlgRenameSubsystems.h"

#include <algorithm>

#include "app/HSEAProject.h"
#include "app/OrvaneApp.h"
#include "core/GfxUtil.h"
#include "core/SubsystemTable.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/UiHost.h"

namespace {

constexpr UINT IDS_NO_BEFORE_NAME = 7576;
constexpr UINT IDS_NO_AFTER_NAME = 7577;
constexpr UINT IDS_NO_ROW_SELECTED = 7578;
constexpr UINT IDS_NO_PAIR = 7581;
constexpr UINT IDS_SAME_NAME = 8131;         // the before name
constexpr UINT IDS_NAME_EXISTS = 8132;       // the after name
constexpr UINT IDS_BEFORE_LISTED = 8133;     // the before name
constexpr UINT IDS_AFTER_LISTED = 8134;      // the after name
constexpr UINT IDS_BEFORE_TWICE = 8135;
constexpr UINT IDS_AFTER_TWICE = 8136;
constexpr UINT IDS_CHAINED_RENAME = 8137;
constexpr UINT IDS_SIDE_WITHOUT_PARTNER = 8138;  // the after name
constexpr int kColumnWidth = 180;

BOOL Refuse(UINT nID, const CString& strName) {
    CString strMessage;
    strMessage.Format(nID, strName.GetString());
    AfxMessageBox(strMessage, MB_OK);
    return FALSE;
}

BOOL Refuse(UINT nID) {
    AfxMessageBox(nID, MB_OK);
    return FALSE;
}

}  // namespace

// ---- the pair list ---------------------------------------------------------------------------------------

int CDlgRenameSubsystems::CItemList::Find(const CItem* pItem) const {
    for (int i = 0; i < GetCount(); ++i)
        if (GetAt(i) == pItem) return i;
    return -1;
}

int CDlgRenameSubsystems::CItemList::FindBefore(LPCTSTR lpszName) const {
    for (int i = 0; i < GetCount(); ++i)
        if (GetAt(i)->m_strBefore == lpszName) return i;
    return -1;
}

int CDlgRenameSubsystems::CItemList::FindAfter(LPCTSTR lpszName) const {
    for (int i = 0; i < GetCount(); ++i)
        if (GetAt(i)->m_strAfter == lpszName) return i;
    return -1;
}

void CDlgRenameSubsystems::CItemList::RemoveAt(int nIndex, int nCount) {
    if (nIndex < 0 || nIndex >= GetCount() || nCount <= 0) return;
    const int nEnd = std::min(GetCount(), nIndex + nCount);
    m_Items.erase(m_Items.begin() + nIndex, m_Items.begin() + nEnd);
}

// ---- the dialog ------------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgRenameSubsystems, CDialog)
    ON_CBN_SELENDOK(CDlgRenameSubsystems::IDC_SUBSYSTEM, &CDlgRenameSubsystems::OnSelEndOkSubsystem)
    ON_BN_CLICKED(CDlgRenameSubsystems::IDC_ADD, &CDlgRenameSubsystems::OnAdd)
    ON_BN_CLICKED(CDlgRenameSubsystems::IDC_REMOVE, &CDlgRenameSubsystems::OnRemove)
END_MESSAGE_MAP()

CDlgRenameSubsystems::CDlgRenameSubsystems(CWnd* pParent) : CDialog(IDD, pParent), m_pProject(GetCurrentProject()) {}

CDlgRenameSubsystems::~CDlgRenameSubsystems() = default;

void CDlgRenameSubsystems::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LIST, m_List);
    DDX_Control(pDX, IDC_SUBSYSTEM, m_Combo);
    DDX_Text(pDX, IDC_NEW_NAME, m_strNewName);
}

BOOL CDlgRenameSubsystems::OnInitDialog() {
    CDialog::OnInitDialog();
    m_List.SetExtendedStyle(m_List.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    m_List.DeleteAllItems();
    m_List.InsertColumn(0, "Before Name", LVCFMT_LEFT, kColumnWidth);
    m_List.InsertColumn(1, "After Name", LVCFMT_LEFT, kColumnWidth);
    FillCombo();
    FillList();
    return TRUE;
}

void CDlgRenameSubsystems::FillList() {
    m_List.DeleteAllItems();
    for (int i = 0; i < m_Items.GetCount(); ++i) {
        CItem* pItem = m_Items.GetAt(i);
        const int nRow = m_List.InsertItem(i, pItem->m_strBefore);
        m_List.SetItemText(nRow, 1, pItem->m_strAfter);
        m_List.SetItemData(nRow, reinterpret_cast<DWORD_PTR>(pItem));
    }
}

void CDlgRenameSubsystems::FillCombo() {
    m_Combo.ResetContent();
    if (m_pProject) {
        CHSEASubsystemTable& table = m_pProject->GetSubsystemTable();
        for (int i = 0; i < table.GetCount(); ++i) m_Combo.AddString(table.GetName(i));
    }
    // The names already listed are not offered again. The entry is found by its whole name: a
    // prefix search would take "Plate1" for "Plate" and hide the wrong subsystem.
    std::vector<int> indices;
    for (int i = 0; i < m_Items.GetCount(); ++i) {
        const int nIndex = m_Combo.FindStringExact(-1, m_Items.GetAt(i)->m_strBefore);
        if (nIndex >= 0) indices.push_back(nIndex);
    }
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    for (auto it = indices.rbegin(); it != indices.rend(); ++it) m_Combo.DeleteString(static_cast<UINT>(*it));
}

void CDlgRenameSubsystems::Refresh() {
    FillList();
    FillCombo();
    m_Combo.SetCurSel(-1);
    m_Combo.SetWindowText("");
    m_strNewName.Empty();
    UpdateData(FALSE);
}

void CDlgRenameSubsystems::OnSelEndOkSubsystem() {
    const int nSel = m_Combo.GetCurSel();
    if (nSel < 0) return;
    m_Combo.GetLBText(nSel, m_strNewName);
    UpdateData(FALSE);
}

void CDlgRenameSubsystems::OnAdd() {
    if (!UpdateData(TRUE)) return;
    CString strBefore;
    m_Combo.GetWindowText(strBefore);
    const CString strAfter = m_strNewName;
    if (!CheckPair(strBefore, strAfter) || !CheckNotListed(strBefore, strAfter)) return;
    m_Items.Add(new CItem(strBefore, strAfter));
    Refresh();
}

void CDlgRenameSubsystems::OnRemove() {
    std::vector<int> indices;
    for (POSITION pos = m_List.GetFirstSelectedItemPosition(); pos;) {
        const int nRow = m_List.GetNextSelectedItem(pos);
        const int nIndex = m_Items.Find(reinterpret_cast<CItem*>(m_List.GetItemData(nRow)));
        if (nIndex >= 0) indices.push_back(nIndex);
    }
    if (indices.empty()) {
        AfxMessageBox(IDS_NO_ROW_SELECTED, MB_OK);
        return;
    }
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    for (auto it = indices.rbegin(); it != indices.rend(); ++it) m_Items.RemoveAt(*it);
    Refresh();
}

void CDlgRenameSubsystems::OnOK() {
    if (CheckAllPairs()) EndDialog(IDOK);
}

void CDlgRenameSubsystems::GetRenamePairs(CHSEASubsystemTable& oldNames, CHSEASubsystemTable& newNames) const {
    oldNames.RemoveAll();
    newNames.RemoveAll();
    for (int i = 0; i < m_Items.GetCount(); ++i) {
        oldNames.Add(m_Items.GetAt(i)->m_strBefore);
        newNames.Add(m_Items.GetAt(i)->m_strAfter);
    }
}

// ---- checks ------------------------------------------------------------------------------------------

BOOL CDlgRenameSubsystems::CheckPair(const CString& strBefore, const CString& strAfter) {
    if (strBefore.IsEmpty()) return Refuse(IDS_NO_BEFORE_NAME);
    if (strAfter.IsEmpty()) return Refuse(IDS_NO_AFTER_NAME);
    if (strBefore == strAfter) return Refuse(IDS_SAME_NAME, strBefore);
    if (m_pProject && m_pProject->GetSubsystemTable().Find(strAfter) >= 0) return Refuse(IDS_NAME_EXISTS, strAfter);
    return TRUE;
}

BOOL CDlgRenameSubsystems::CheckNotListed(const CString& strBefore, const CString& strAfter) {
    if (m_Items.FindBefore(strBefore) >= 0) return Refuse(IDS_BEFORE_LISTED, strBefore);
    if (m_Items.FindAfter(strAfter) >= 0) return Refuse(IDS_AFTER_LISTED, strAfter);
    return TRUE;
}

BOOL CDlgRenameSubsystems::CheckAllPairs() {
    const int nCount = m_Items.GetCount();
    if (nCount == 0) return Refuse(IDS_NO_PAIR);
    for (int i = 0; i < nCount; ++i)
        if (!CheckPair(m_Items.GetAt(i)->m_strBefore, m_Items.GetAt(i)->m_strAfter)) return FALSE;
    for (int i = 0; i < nCount; ++i)
        for (int j = i + 1; j < nCount; ++j) {
            const CItem* a = m_Items.GetAt(i);
            const CItem* b = m_Items.GetAt(j);
            if (a->m_strBefore == b->m_strBefore) return Refuse(IDS_BEFORE_TWICE, a->m_strBefore);
            if (a->m_strAfter == b->m_strAfter) return Refuse(IDS_AFTER_TWICE, a->m_strAfter);
            if (a->m_strBefore == b->m_strAfter || a->m_strAfter == b->m_strBefore) return Refuse(IDS_CHAINED_RENAME);
        }
    // The left and right halves of a subsystem are renamed together.
    for (int i = 0; i < nCount; ++i) {
        const CString& strAfter = m_Items.GetAt(i)->m_strAfter;
        const int nSide = CGfxUtil::GetSide(strAfter);
        if (nSide != 0 && nSide != 1) continue;
        CString strPartner = strAfter;
        CGfxUtil::SwapSideSuffix(strPartner);
        const int nPartner = m_Items.FindAfter(strPartner);
        if (nPartner < 0 || nPartner == i) return Refuse(IDS_SIDE_WITHOUT_PARTNER, strAfter);
    }
    return TRUE;
}
