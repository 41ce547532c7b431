// Views that scroll a larger area (CScrollView), views laid out from a dialog template
// (CFormView), and views that are a control themselves (CTreeView, CListView, CEditView).
#pragma once

#include <memory>

#include "platform/ui/Edit.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/TreeCtrl.h"
#include "platform/ui/View.h"

class CBrush;
class CFont;

// A view over a drawing of sizeTotal logical units: the window's scroll bars move the viewport;
// OnPrepareDC sets the mapping mode and moves the origin by the scroll position.
class CScrollView : public CView {
    DECLARE_DYNAMIC(CScrollView)
public:
    static const SIZE sizeDefault;

    CScrollView();
    ~CScrollView() override;

    // sizePage and sizeLine default to a tenth of the total and of the page.
    void SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage = sizeDefault, const SIZE& sizeLine = sizeDefault);
    // The whole drawing is scaled into the client area (no scroll bars).
    void SetScaleToFitSize(SIZE sizeTotal);
    CPoint GetScrollPosition() const;        // logical
    CPoint GetDeviceScrollPosition() const;  // pixels
    void GetDeviceScrollSizes(int& nMapMode, SIZE& sizeTotal, SIZE& sizePage, SIZE& sizeLine) const;
    CSize GetTotalSize() const { return m_totalLog; }
    void ScrollToPosition(POINT pt);         // logical
    void FillOutsideRect(CDC* pDC, CBrush* pBrush);
    // Sizes the frame so the view shows the whole drawing.
    void ResizeParentToFit(BOOL bShrinkOnly = TRUE);

    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
    BOOL OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll = TRUE) override;
    BOOL OnScrollBy(CSize sizeScroll, BOOL bDoScroll = TRUE) override;

protected:
    void UpdateBars();
    void ShowScrollBars(BOOL bShow);

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);

    int m_nMapMode = 0;
    CSize m_totalLog;
    CSize m_totalDev;
    CSize m_pageDev;
    CSize m_lineDev;
    BOOL m_bCenter = FALSE;
    BOOL m_bInsideUpdate = FALSE;

    DECLARE_MESSAGE_MAP()
};

// A view whose controls come from a dialog template; data exchange works as in a dialog
// (UpdateData), and the controls' notifications reach the view's message map.
class CFormView : public CScrollView {
    DECLARE_DYNAMIC(CFormView)
public:
    explicit CFormView(UINT nIDTemplate);
    explicit CFormView(LPCTSTR lpszTemplateName);
    ~CFormView() override;

    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                UINT nID, void* pContext = nullptr) override;
    UINT GetTemplateID() const { return m_nIDTemplate; }

    void OnInitialUpdate() override;
    void OnDraw(CDC* pDC) override {}
    // Dialog units of the template's font to pixels.
    void MapDialogRect(LPRECT lpRect) const;

protected:
    UINT m_nIDTemplate = 0;
    CSize m_baseUnits{6, 13};
    std::unique_ptr<CFont> m_pFont;
};

// A view that is a control of a window class: the view's window is the control, and the
// control's members act on it through a control object bound to the same window.
class CCtrlView : public CView {
    DECLARE_DYNAMIC(CCtrlView)
public:
    CCtrlView(LPCTSTR lpszClass, DWORD dwStyle);
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void OnDraw(CDC* pDC) override {}
    void PostNcDestroy() override;

protected:
    virtual CWnd* ControlObject() const = 0;
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnPaint();

    CString m_strClass;
    DWORD m_dwDefaultStyle;

    DECLARE_MESSAGE_MAP()
};

// A view that is a tree control (GetTreeCtrl); its notifications come back to it reflected.
class CTreeView : public CCtrlView {
    DECLARE_DYNCREATE(CTreeView)
public:
    CTreeView();
    CTreeCtrl& GetTreeCtrl() const { return m_ctl; }

protected:
    CWnd* ControlObject() const override { return &m_ctl; }
    mutable CTreeCtrl m_ctl;
};

// A view that is a list control (GetListCtrl).
class CListView : public CCtrlView {
    DECLARE_DYNCREATE(CListView)
public:
    CListView();
    CListCtrl& GetListCtrl() const { return m_ctl; }

protected:
    CWnd* ControlObject() const override { return &m_ctl; }
    mutable CListCtrl m_ctl;
};

// A view that is a multi-line edit control (GetEditCtrl).
class CEditView : public CCtrlView {
    DECLARE_DYNCREATE(CEditView)
public:
    CEditView();
    CEdit& GetEditCtrl() const { return m_ctl; }

protected:
    CWnd* ControlObject() const override { return &m_ctl; }
    mutable CEdit m_ctl;
};
