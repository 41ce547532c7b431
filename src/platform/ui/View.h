// CView: a child window of a frame that shows a document. The frame makes its views from the
// creation context its template hands it; a view joins its document when it is created and
// leaves it when it is destroyed (the view object deletes itself then). Painting goes through
// OnDraw with a recording device context (DC.h); printing and print preview run OnPrint page by
// page into a recording printer context that the host renders (Print.h).
//
// Commands reach the view first, then its document (and the document's template), then the
// frame, then the application.
#pragma once

#include "platform/ui/Wnd.h"

class CDC;
class CDocument;
class CDocTemplate;
class CFrameWnd;
class CPrintInfo;
class CSplitterWnd;
class CView;

// What a frame needs to make its views (passed as the creation parameter).
struct CCreateContext {
    CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
    CDocTemplate* m_pNewDocTemplate = nullptr;
    CView* m_pLastView = nullptr;
    CFrameWnd* m_pCurrentFrame = nullptr;
};

class CView : public CWnd {
    DECLARE_DYNAMIC(CView)
public:
    CView();
    // Leaves the document when the view still belongs to one.
    ~CView() override;

    CDocument* GetDocument() const { return m_pDocument; }
    virtual BOOL IsSelected(const CObject* pDocItem) const { return FALSE; }

    // ---- overridables ------------------------------------------------------------------------
    // First update after the frame was made (WM_INITIALUPDATE): OnUpdate(nullptr, 0, nullptr).
    virtual void OnInitialUpdate();
    // The document changed: the default repaints the view.
    virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);
    virtual void OnDraw(CDC* pDC) = 0;
    virtual void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr);
    virtual void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView);
    virtual void OnActivateFrame(UINT nState, CFrameWnd* pFrameWnd) {}
    virtual BOOL OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll = TRUE) { return FALSE; }
    virtual BOOL OnScrollBy(CSize sizeScroll, BOOL bDoScroll = TRUE) { return FALSE; }

    // ---- printing ----------------------------------------------------------------------------
    // The default asks DoPreparePrinting.
    virtual BOOL OnPreparePrinting(CPrintInfo* pInfo);
    // Shows the print dialog (not for direct printing or the preview); FALSE when the user
    // cancelled or there is no printer.
    BOOL DoPreparePrinting(CPrintInfo* pInfo);
    virtual void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) {}
    // The default draws the page with OnDraw.
    virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) {}
    virtual void OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, CView* pView);

    // The splitter window the view is a pane of; null when none.
    static CSplitterWnd* GetParentSplitter(const CWnd* pWnd, BOOL bAnyState);

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    // Views are made with new and delete themselves when their window goes.
    void PostNcDestroy() override;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnPaint();
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    afx_msg LRESULT OnInitialUpdateMessage(WPARAM, LPARAM);
    afx_msg void OnFilePrint();
    afx_msg void OnFilePrintPreview();

    CDocument* m_pDocument = nullptr;

    friend class CDocument;

    DECLARE_MESSAGE_MAP()
};

// The context object of a device-context handle (DC.cpp).
CDC* AfxDCFromHandle(HDC hDC);

// Message-map entries of the frame and view classes whose handlers the window base lacks.
namespace kv_msgmap {
// int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message)
template <class T, auto pmf>
LRESULT MouseActivate(CCmdTarget* p, AFX_MSGCALL& c) {
    CheckSig<T, int(CWnd*, UINT, UINT), pmf>();
    return (Self<T>(p)->*pmf)(AfxWndFromHandle(reinterpret_cast<HWND>(c.wParam)), LOWORD(c.lParam),
                              HIWORD(static_cast<DWORD_PTR>(c.lParam)));
}
// void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd)
template <class T, auto pmf>
LRESULT MDIActivate(CCmdTarget* p, AFX_MSGCALL& c) {
    CheckSig<T, void(BOOL, CWnd*, CWnd*), pmf>();
    CWnd* pDeactivate = AfxWndFromHandle(reinterpret_cast<HWND>(c.wParam));
    CWnd* pActivate = AfxWndFromHandle(reinterpret_cast<HWND>(c.lParam));
    auto* self = Self<T>(p);
    (self->*pmf)(pActivate == static_cast<CWnd*>(self), pActivate, pDeactivate);
    return 0;
}
// BOOL OnEraseBkgnd(CDC* pDC)
template <class T, auto pmf>
LRESULT EraseBkgnd(CCmdTarget* p, AFX_MSGCALL& c) {
    CheckSig<T, BOOL(CDC*), pmf>();
    return (Self<T>(p)->*pmf)(AfxDCFromHandle(reinterpret_cast<HDC>(c.wParam)));
}
} // namespace kv_msgmap

#define ON_WM_MOUSEACTIVATE() KV_ON_WM(WM_MOUSEACTIVATE, MouseActivate, OnMouseActivate)
#define ON_WM_MDIACTIVATE() KV_ON_WM(WM_MDIACTIVATE, MDIActivate, OnMDIActivate)
// The handler receives the paint context (a CDC*) the sender passes in wParam; a sender that
// passes none gives nullptr.
#define ON_WM_ERASEBKGND() KV_ON_WM(WM_ERASEBKGND, EraseBkgnd, OnEraseBkgnd)

#define MA_ACTIVATE 1
#define MA_ACTIVATEANDEAT 2
#define MA_NOACTIVATE 3
#define MA_NOACTIVATEANDEAT 4
