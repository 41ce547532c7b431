/*
 * Places the window in its parent once it exists and hangs a splitter inside it, whose panes get
 * their view class from the create context.
 */
#include "views/HSEADataTreeFrame.h"

IMPLEMENT_DYNCREATE(CHSEADataTreeFrame, CMDIChildWnd)

BEGIN_MESSAGE_MAP(CHSEADataTreeFrame, CMDIChildWnd)
    ON_WM_CREATE()
END_MESSAGE_MAP()

CHSEADataTreeFrame::CHSEADataTreeFrame() = default;
CHSEADataTreeFrame::~CHSEADataTreeFrame() = default;

int CHSEADataTreeFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CMDIChildWnd::OnCreate(lpCreateStruct) == -1) return -1;
    if (CWnd* pParent = GetParent()) {
        CRect rc;
        pParent->GetClientRect(&rc);
        // With a parent 1000 pixels wide the frame becomes 333 wide, as the division drops the
        // remainder.
        MoveWindow(0, 0, rc.Width() / 3, rc.Height());
    }
    return 0;
}

BOOL CHSEADataTreeFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
    return m_wndSplitter.Create(this, 2, 1, CSize(10, 10), pContext, WS_CHILD | WS_VISIBLE | SPLS_DYNAMIC_SPLIT,
                                AFX_IDW_PANE_FIRST);
}
