/*
 * Shows one row per project for repeat-estimate windows that belong to the excitations, not to
 * this list. Refresh picks a window for each project and stores it through SetWindow, and FillList
 * then redraws the rows from the stored entries. The entries are plain pointers that can outlive
 * their windows, so they are checked with IsLive, mostly by way of GetWindow, before they are
 * used. A single global pointer holds the open list; a hook on the document's closing and the
 * window's own destruction both lead to its release.
 */
#include "measure/dialogs/acquisition/DaqRepeatEstList.h"

#include "measure/ExpDoc.h"
#include "measure/ExpProject.h"
#include "measure/dialogs/acquisition/DlgDaqRepeatEst.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/UiHost.h"
#include "platform/ui/WinApp.h"

namespace DaqRepeatEstList_cpp {

CDaqRepeatEstList* g_pList = nullptr;
void (*g_pPreviousClose)(CExpDoc*) = nullptr;

// The list closes with its document (after the windows the document closed before).
void CloseWithDocument(CExpDoc* pDoc) {
    if (g_pPreviousClose) g_pPreviousClose(pDoc);
    // Only the list of the closing document goes; a list opened for another document stays.
    if (g_pList && g_pList->GetDocument() == pDoc) CDaqRepeatEstList::Close();
}

}  // namespace DaqRepeatEstList_cpp

BEGIN_MESSAGE_MAP(CDaqRepeatEstList, CDialog)
    ON_WM_DESTROY()
    ON_WM_CLOSE()
    ON_NOTIFY(NM_DBLCLK, CDaqRepeatEstList::IDC_LIST, &CDaqRepeatEstList::OnDblClk)
    ON_COMMAND(CDaqRepeatEstList::IDC_SHOW, &CDaqRepeatEstList::OnShowSelected)
    ON_COMMAND(CDaqRepeatEstList::IDC_RECOMPUTE, &CDaqRepeatEstList::OnRecomputeAll)
    ON_MESSAGE(CDlgDaqRepeatEst::WM_REPEAT_ESTIMATE, &CDaqRepeatEstList::OnHideEstimate)
END_MESSAGE_MAP()

CDaqRepeatEstList* CDaqRepeatEstList::Open(CExpDoc* pDoc, CWnd* pParent) {
    using namespace DaqRepeatEstList_cpp;
    if (g_pList) return nullptr;
    // The hook is chained only when it is not already in place. Saving CloseWithDocument as its
    // own predecessor would make it call itself without end.
    if (CExpDoc::Hooks().pCloseWindows != &CloseWithDocument) {
        g_pPreviousClose = CExpDoc::Hooks().pCloseWindows;
        CExpDoc::Hooks().pCloseWindows = &CloseWithDocument;
    }
    auto* pList = new CDaqRepeatEstList(pDoc, pParent);
    // Set before Create, so that Get already finds the list while OnInitDialog runs.
    g_pList = pList;
    if (!pList->CDialog::Create(IDD, pParent)) {
        g_pList = nullptr;
        delete pList;
        return nullptr;
    }
    return pList;
}

CDaqRepeatEstList* CDaqRepeatEstList::Get() { return DaqRepeatEstList_cpp::g_pList; }

void CDaqRepeatEstList::Close() {
    if (CDaqRepeatEstList* p = DaqRepeatEstList_cpp::g_pList) p->DestroyWindow();
}

CDaqRepeatEstList::CDaqRepeatEstList(CExpDoc* pDoc, CWnd* pParent) : CDialog(IDD, pParent), m_pDoc(pDoc), m_pParentWnd(pParent) {}

CDaqRepeatEstList::~CDaqRepeatEstList() {
    if (DaqRepeatEstList_cpp::g_pList == this) DaqRepeatEstList_cpp::g_pList = nullptr;
}

void CDaqRepeatEstList::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LIST, m_List);
}

BOOL CDaqRepeatEstList::OnInitDialog() {
    CDialog::OnInitDialog();
    // The order of the two icons matters: FillList uses image 0 for a converged estimate and image
    // 1 for the rest.
    m_Images.Create(16, 16, ILC_COLOR24 | ILC_MASK, 2, 0);
    m_Images.Add(AfxGetApp()->LoadIcon(CDlgDaqRepeatEst::kIconConverged));
    m_Images.Add(AfxGetApp()->LoadIcon(CDlgDaqRepeatEst::kIconNotConverged));
    m_List.SetImageList(&m_Images, LVSIL_SMALL);
    m_List.SetExtendedStyle(m_List.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    m_List.InsertColumn(0, "Response", LVCFMT_LEFT, 150);
    for (CDlgDaqRepeatEst* p : m_entries)
        if (IsLive(p)) p->ShowWindow(SW_HIDE);
    // One empty entry per project; Refresh or SetWindow puts the windows in later.
    m_entries.assign(static_cast<size_t>(m_pDoc ? m_pDoc->GetProjectCount() : 0), nullptr);
    return TRUE;
}

// Looks for the pointer among the repeat windows that the document's excitations hold now. The
// pointer is only compared, never dereferenced, so a window that has already been deleted can be
// asked about. Without a document nothing is live.
BOOL CDaqRepeatEstList::IsLive(const CDlgDaqRepeatEst* pWindow) const {
    if (!pWindow || !m_pDoc) return FALSE;
    for (int i = 0; i < m_pDoc->GetProjectCount(); i++) {
        CExpProject* pProject = m_pDoc->GetProject(i);
        for (int j = 0; pProject && j < pProject->GetChildCount(); j++)
            if (auto* pExc = dynamic_cast<CExcitation*>(pProject->GetChild(j)))
                if (pExc->GetRepeatEstimate() == pWindow) return TRUE;
    }
    return FALSE;
}

void CDaqRepeatEstList::Refresh(int k) {
    if (!m_pDoc) return;
    const int n = m_pDoc->GetProjectCount();
    if (static_cast<int>(m_entries.size()) != n) m_entries.resize(static_cast<size_t>(n), nullptr);
    for (int i = 0; i < n; i++) {
        CExpProject* pProject = m_pDoc->GetProject(i);
        // The acquisition index k is translated for each project, since the matching excitation
        // may sit at a different place in each one.
        CExcitation* pExc = pProject ? pProject->GetExcitation(m_pDoc->GetExcitationIndex(pProject, k)) : nullptr;
        CWnd* pWnd = pExc ? pExc->GetRepeatEstimate() : nullptr;
        if (pExc && !pWnd) pWnd = pExc->ShowRepeatEstimate(m_pParentWnd, FALSE);
        // A project without an excitation for k gets a null entry, which also hides the window it
        // had before.
        SetWindow(i, dynamic_cast<CDlgDaqRepeatEst*>(pWnd));
    }
    FillList();
    if (CDlgDaqRepeatEst* p0 = GetWindow(0))
        if (CExcitation* pExc = p0->GetEstimate().GetExcitation()) SetDlgItemText(IDC_STATUS, pExc->GetName());
}

void CDaqRepeatEstList::SetWindow(int i, CDlgDaqRepeatEst* pWindow) {
    if (i < 0) return;
    // An index past the end grows the list: index 4 on two entries gives five, with null in
    // between.
    if (i >= static_cast<int>(m_entries.size())) m_entries.resize(static_cast<size_t>(i) + 1, nullptr);
    CDlgDaqRepeatEst* pOld = m_entries[static_cast<size_t>(i)];
    // The old window is touched only while it is live. Its position and visibility must be read
    // before it is hidden below, otherwise the new window would always take over the hidden state.
    if (pOld && pOld != pWindow && IsLive(pOld)) {
        if (pWindow && pWindow->GetSafeHwnd()) {
            CRect rc, rcNew;
            pOld->GetWindowRect(&rc);
            pWindow->GetWindowRect(&rcNew);
            // SWP_NOSIZE makes the width and height passed here irrelevant; the new window keeps
            // its own size.
            pWindow->SetWindowPos(nullptr, rc.left, rc.top, rcNew.Width(), rcNew.Height(), SWP_NOZORDER | SWP_NOSIZE);
            pWindow->ShowWindow(pOld->IsWindowVisible() ? SW_SHOW : SW_HIDE);
        }
        pOld->ShowWindow(SW_HIDE);
    }
    m_entries[static_cast<size_t>(i)] = pWindow;
}

CDlgDaqRepeatEst* CDaqRepeatEstList::GetWindow(int i) {
    if (i < 0 || i >= static_cast<int>(m_entries.size())) return nullptr;
    CDlgDaqRepeatEst* p = m_entries[static_cast<size_t>(i)];
    return IsLive(p) ? p : nullptr;
}

void CDaqRepeatEstList::Recompute(int i) {
    if (i < 0 || i >= GetCount()) return;
    if (CDlgDaqRepeatEst* p = GetWindow(i)) p->Recompute();
    FillList();
}

void CDaqRepeatEstList::RecomputeAll() {
    {
        // The inner block ends the wait cursor before the rows are refilled.
        CWaitCursor wait;
        for (int i = 0; i < GetCount(); i++)
            if (CDlgDaqRepeatEst* p = GetWindow(i)) p->Recompute();
    }
    FillList();
}

void CDaqRepeatEstList::FillList() {
    if (!m_List.GetSafeHwnd()) return;
    m_List.DeleteAllItems();
    for (int i = 0; i < GetCount(); i++) {
        CDlgDaqRepeatEst* p = GetWindow(i);
        // An entry whose window is gone still gets a row, with an empty name and the not-converged
        // icon, so the number of rows equals GetCount.
        const int nItem = m_List.InsertItem(i, p ? p->GetResponseName() : CString(), p && p->IsConverged() ? 0 : 1);
        // The row carries its entry index, which ShowSelected reads back instead of relying on the
        // row position.
        m_List.SetItemData(nItem, static_cast<DWORD_PTR>(i));
    }
}

void CDaqRepeatEstList::ShowSelected() {
    POSITION pos = m_List.GetFirstSelectedItemPosition();
    const int nItem = pos ? m_List.GetNextSelectedItem(pos) : -1;
    if (nItem < 0) return;
    if (CDlgDaqRepeatEst* p = GetWindow(static_cast<int>(m_List.GetItemData(nItem)))) p->ShowWindow(SW_SHOW);
}

void CDaqRepeatEstList::OnDblClk(NMHDR*, LRESULT* pResult) {
    *pResult = 0;
    ShowSelected();
}

void CDaqRepeatEstList::OnShowSelected() { ShowSelected(); }

void CDaqRepeatEstList::OnRecomputeAll() { RecomputeAll(); }

LRESULT CDaqRepeatEstList::OnHideEstimate(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) != CDlgDaqRepeatEst::kHide) return 0;
    auto* pExc = reinterpret_cast<CExcitation*>(lParam);
    // The excitation from the message is only compared until a live window confirms it; a pointer
    // that matches none is never dereferenced.
    for (int i = 0; i < GetCount(); i++)
        if (CDlgDaqRepeatEst* p = GetWindow(i))
            if (p->GetEstimate().GetExcitation() == pExc) pExc->HideRepeatEstimate();
    return 0;
}

// Escape does not close the list.
BOOL CDaqRepeatEstList::PreTranslateMessage(MSG* pMsg) {
    // The key is taken before the dialog handling can turn it into a cancel command, which would
    // destroy the window through OnCancel.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

// A modeless dialog has to be destroyed; the EndDialog of the base class would only hide it.
void CDaqRepeatEstList::OnCancel() { DestroyWindow(); }

void CDaqRepeatEstList::OnClose() { DestroyWindow(); }

void CDaqRepeatEstList::OnDestroy() {
    // The estimate windows are hidden and not destroyed, since their excitations still hold them.
    for (int i = 0; i < GetCount(); i++)
        if (CDlgDaqRepeatEst* p = GetWindow(i))
            if (p->GetSafeHwnd()) p->ShowWindow(SW_HIDE);
    m_entries.clear();
    // Clearing the pointer here lets Open create a new list from now on. The comparison with this
    // keeps a late destructor from wiping the pointer to a newer list.
    if (DaqRepeatEstList_cpp::g_pList == this) DaqRepeatEstList_cpp::g_pList = nullptr;
    CDialog::OnDestroy();
}

// The list owns itself and must live on the heap. Pointers got from Open or Get are invalid once
// the window has been destroyed.
void CDaqRepeatEstList::PostNcDestroy() { delete this; }
