/*
 * Lists a project's history in a report list, where indentation stands for the tree. OnInitDialog
 * prepares the images and columns and then lets AddEntry walk down from the root, one row per
 * entry. The list is fitted to the client area after filling and again on each resize.
 */
#include "app/DlgProjectHistory.h"

#include "app/ProjectHistory.h"
#include "platform/base/Time.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Gdi.h"

namespace {

constexpr UINT kHistoryImages = 3017;
constexpr COLORREF kHistoryImagesMask = RGB(0, 128, 128);
LPCTSTR const kTimeFormat = "%Y/%m/%d [%H:%M:%S]";

struct HistoryColumn {
    UINT nTitleID;
    int nWidth;
};
// The order here is the column index, which AddEntry relies on when it fills columns 1 to 4.
constexpr HistoryColumn kColumns[] = {{7383, 300}, {7338, 120}, {7386, 120}, {7387, 120}, {7389, 300}};

} // namespace

BEGIN_MESSAGE_MAP(CDlgProjectHistory, CDialog)
    ON_WM_SIZE()
END_MESSAGE_MAP()

CDlgProjectHistory::CDlgProjectHistory(CProjectHistory* pHistory, CWnd* pParent)
    : CDialog(IDD, pParent), m_pHistory(pHistory) {}

void CDlgProjectHistory::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_HISTORY, m_list);
}

CString CDlgProjectHistory::ItemLabel(CProjectHistory* pEntry) {
    CString strLabel = pEntry->GetFileName();
    if (pEntry->GetID() == CProjectHistory::kindQVR)
        strLabel.Format("%s [%s]", pEntry->GetFileName().GetString(), pEntry->GetQVRModelName().GetString());
    return strLabel;
}

BOOL CDlgProjectHistory::OnInitDialog() {
    CDialog::OnInitDialog();
    if (m_images.Create(16, 16, ILC_COLOR24 | ILC_MASK, 4, 1)) {
        CBitmap bmp;
        if (bmp.LoadBitmap(kHistoryImages)) m_images.Add(&bmp, kHistoryImagesMask);
        m_list.SetImageList(&m_images, LVSIL_SMALL);
    }
    for (int i = 0; i < static_cast<int>(std::size(kColumns)); ++i) {
        CString strTitle;
        strTitle.LoadString(kColumns[i].nTitleID);
        m_list.InsertColumn(i, strTitle, LVCFMT_LEFT, kColumns[i].nWidth);
    }
    if (m_pHistory) AddEntry(m_pHistory, 0);
    FitList();
    return TRUE;
}

// Adds the entry at the end and then its children one level deeper, so each parent stands directly
// above its descendants. A root with one child that has a child itself gives rows 0, 1 and 2 with
// indents 0, 1 and 2.
void CDlgProjectHistory::AddEntry(CProjectHistory* pEntry, int nLevel) {
    LVITEM item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_INDENT | LVIF_PARAM;
    item.iItem = m_list.GetItemCount();
    CString strLabel = ItemLabel(pEntry);
    item.pszText = const_cast<LPTSTR>(strLabel.GetString());
    // The kind is used directly as the image index, so the order of the pictures in the bitmap
    // must follow the kind values.
    item.iImage = pEntry->GetID();
    item.iIndent = nLevel;
    // The row holds a bare pointer to the entry, not a copy.
    item.lParam = reinterpret_cast<LPARAM>(pEntry);
    const int nItem = m_list.InsertItem(&item);
    // When the row cannot be inserted, its descendants are left out too.
    if (nItem < 0) return;
    m_list.SetItemText(nItem, 1, pEntry->GetAppVersion());
    m_list.SetItemText(nItem, 2, pEntry->GetCreationDate().Format(kTimeFormat));
    m_list.SetItemText(nItem, 3, pEntry->GetModifiedDate().Format(kTimeFormat));
    m_list.SetItemText(nItem, 4, pEntry->GetPathName());
    for (int i = 0; i < pEntry->GetChildCount(); ++i)
        if (auto* pChild = dynamic_cast<CProjectHistory*>(pEntry->GetChild(i))) AddEntry(pChild, nLevel + 1);
}

void CDlgProjectHistory::FitList() {
    // A size message can arrive during creation, before the list control is attached.
    if (!m_list.GetSafeHwnd()) return;
    CRect rc;
    GetClientRect(&rc);
    m_list.MoveWindow(&rc);
}

void CDlgProjectHistory::OnSize(UINT nType, int cx, int cy) {
    CDialog::OnSize(nType, cx, cy);
    FitList();
}
