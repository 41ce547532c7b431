#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/resources/RcDialog.h"
#include "platform/ui/DC.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Edit.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/TreeCtrl.h"
#include "platform/ui/WndCore.h"

IMPLEMENT_DYNAMIC(CScrollView, CView)
IMPLEMENT_DYNAMIC(CFormView, CScrollView)
IMPLEMENT_DYNAMIC(CCtrlView, CView)
IMPLEMENT_DYNCREATE(CTreeView, CCtrlView)
IMPLEMENT_DYNCREATE(CListView, CCtrlView)
IMPLEMENT_DYNCREATE(CEditView, CCtrlView)

BEGIN_MESSAGE_MAP(CScrollView, CView)
    ON_WM_SIZE()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CCtrlView, CView)
    ON_WM_CREATE()
    ON_WM_PAINT()
END_MESSAGE_MAP()

const SIZE CScrollView::sizeDefault = {0, 0};

// ---- CScrollView --------------------------------------------------------------------------------

CScrollView::CScrollView() = default;
CScrollView::~CScrollView() = default;

namespace {
// Logical size to pixels for a mapping mode (MM_TEXT and the fixed modes).
CSize ToDevice_ScrollView(int nMapMode, SIZE s) {
    CDC dc;
    dc.SetMapMode(nMapMode);
    CSize d = s;
    dc.LPtoDP(&d);
    return d;
}
} // namespace

void CScrollView::SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage, const SIZE& sizeLine) {
    if (nMapMode <= 0 || nMapMode == MM_ISOTROPIC || nMapMode == MM_ANISOTROPIC) nMapMode = MM_TEXT;
    m_nMapMode = nMapMode;
    m_totalLog = sizeTotal;
    m_totalDev = ToDevice_ScrollView(nMapMode, sizeTotal);
    m_pageDev = ToDevice_ScrollView(nMapMode, sizePage);
    m_lineDev = ToDevice_ScrollView(nMapMode, sizeLine);
    if (m_pageDev.cx == 0) m_pageDev.cx = m_totalDev.cx / 10;
    if (m_pageDev.cy == 0) m_pageDev.cy = m_totalDev.cy / 10;
    if (m_lineDev.cx == 0) m_lineDev.cx = m_pageDev.cx / 10;
    if (m_lineDev.cy == 0) m_lineDev.cy = m_pageDev.cy / 10;
    if (m_hWnd) {
        UpdateBars();
        Invalidate(TRUE);
    }
}

void CScrollView::SetScaleToFitSize(SIZE sizeTotal) {
    m_nMapMode = MM_ANISOTROPIC;
    m_totalLog = sizeTotal;
    m_totalDev = sizeTotal;
    m_pageDev = m_lineDev = CSize();
    if (m_hWnd) {
        ShowScrollBars(FALSE);
        Invalidate(TRUE);
    }
}

void CScrollView::ShowScrollBars(BOOL bShow) {
    DWORD bars = WS_HSCROLL | WS_VSCROLL;
    if (bShow)
        ModifyStyle(0, bars);
    else
        ModifyStyle(bars, 0);
}

CPoint CScrollView::GetDeviceScrollPosition() const { return CPoint(GetScrollPos(SB_HORZ), GetScrollPos(SB_VERT)); }

CPoint CScrollView::GetScrollPosition() const {
    if (m_nMapMode == MM_ANISOTROPIC) return CPoint(0, 0);
    CPoint pt = GetDeviceScrollPosition();
    CDC dc;
    dc.SetMapMode(m_nMapMode);
    dc.DPtoLP(&pt);
    return pt;
}

void CScrollView::GetDeviceScrollSizes(int& nMapMode, SIZE& sizeTotal, SIZE& sizePage, SIZE& sizeLine) const {
    nMapMode = m_nMapMode;
    sizeTotal = m_totalDev;
    sizePage = m_pageDev;
    sizeLine = m_lineDev;
}

void CScrollView::ScrollToPosition(POINT pt) {
    if (m_nMapMode == MM_ANISOTROPIC) return;
    CPoint d = pt;
    CDC dc;
    dc.SetMapMode(m_nMapMode);
    dc.LPtoDP(&d);
    // Fixed modes have y growing upwards: the device position is the magnitude.
    d.x = std::abs(d.x);
    d.y = std::abs(d.y);
    CPoint cur = GetDeviceScrollPosition();
    OnScrollBy(CSize(d.x - cur.x, d.y - cur.y), TRUE);
}

void CScrollView::UpdateBars() {
    if (m_bInsideUpdate || !m_hWnd || m_nMapMode == MM_ANISOTROPIC) return;
    m_bInsideUpdate = TRUE;
    CRect rc;
    GetClientRect(&rc);
    // The client area as it is without the bars.
    CSize client = rc.Size();
    if (GetStyle() & WS_VSCROLL) client.cx += GetSystemMetrics(SM_CXVSCROLL);
    if (GetStyle() & WS_HSCROLL) client.cy += GetSystemMetrics(SM_CYHSCROLL);
    bool needH = m_totalDev.cx > client.cx, needV = m_totalDev.cy > client.cy;
    if (needH) client.cy -= GetSystemMetrics(SM_CYHSCROLL);
    if (needV) client.cx -= GetSystemMetrics(SM_CXVSCROLL);
    needH = m_totalDev.cx > client.cx;
    needV = m_totalDev.cy > client.cy;
    DWORD add = (needH ? WS_HSCROLL : 0) | (needV ? WS_VSCROLL : 0);
    DWORD remove = (needH ? 0 : WS_HSCROLL) | (needV ? 0 : WS_VSCROLL);
    CPoint pos = GetDeviceScrollPosition();
    ModifyStyle(remove, add);
    SCROLLINFO si{};
    si.cbSize = sizeof(si);
    si.fMask = SIF_ALL;
    si.nMin = 0;
    si.nMax = needH ? m_totalDev.cx - 1 : 0;
    si.nPage = needH ? static_cast<UINT>(client.cx) : 0;
    si.nPos = needH ? std::min<int>(pos.x, m_totalDev.cx - client.cx) : 0;
    SetScrollInfo(SB_HORZ, &si, TRUE);
    si.nMax = needV ? m_totalDev.cy - 1 : 0;
    si.nPage = needV ? static_cast<UINT>(client.cy) : 0;
    si.nPos = needV ? std::min<int>(pos.y, m_totalDev.cy - client.cy) : 0;
    SetScrollInfo(SB_VERT, &si, TRUE);
    m_bInsideUpdate = FALSE;
}

void CScrollView::OnSize(UINT nType, int cx, int cy) {
    CView::OnSize(nType, cx, cy);
    if (m_nMapMode == MM_ANISOTROPIC)
        Invalidate(TRUE);
    else if (m_nMapMode != 0)
        UpdateBars();
}

void CScrollView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) {
    if (m_nMapMode == MM_ANISOTROPIC) {
        pDC->SetMapMode(MM_ANISOTROPIC);
        pDC->SetWindowExt(m_totalLog);
        CRect rc;
        GetClientRect(&rc);
        if (!pDC->IsPrinting()) pDC->SetViewportExt(rc.Width(), rc.Height());
    } else if (m_nMapMode != 0) {
        pDC->SetMapMode(m_nMapMode);
    }
    if (!pDC->IsPrinting() && m_nMapMode != MM_ANISOTROPIC) {
        CPoint pt = GetDeviceScrollPosition();
        pDC->SetViewportOrg(-pt.x, -pt.y);
    }
    CView::OnPrepareDC(pDC, pInfo);
}

BOOL CScrollView::OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll) {
    int x = GetScrollPos(SB_HORZ), y = GetScrollPos(SB_VERT);
    int xOrig = x, yOrig = y;
    auto step = [](BYTE code, int v, UINT pos, int line, int page) {
        switch (code) {
        case SB_TOP: return 0;
        case SB_BOTTOM: return INT_MAX / 2;
        case SB_LINEUP: return v - line;
        case SB_LINEDOWN: return v + line;
        case SB_PAGEUP: return v - page;
        case SB_PAGEDOWN: return v + page;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: return static_cast<int>(pos);
        default: return v;
        }
    };
    x = step(LOBYTE(nScrollCode), x, nPos, m_lineDev.cx, m_pageDev.cx);
    y = step(HIBYTE(nScrollCode), y, nPos, m_lineDev.cy, m_pageDev.cy);
    return OnScrollBy(CSize(x - xOrig, y - yOrig), bDoScroll);
}

BOOL CScrollView::OnScrollBy(CSize sizeScroll, BOOL bDoScroll) {
    int xOrig = GetScrollPos(SB_HORZ), yOrig = GetScrollPos(SB_VERT);
    if (!(GetStyle() & WS_HSCROLL)) sizeScroll.cx = 0;
    if (!(GetStyle() & WS_VSCROLL)) sizeScroll.cy = 0;
    SCROLLINFO si{};
    si.cbSize = sizeof(si);
    GetScrollInfo(SB_HORZ, &si, SIF_ALL);
    int xMax = std::max(0, si.nMax - std::max(static_cast<int>(si.nPage) - 1, 0));
    GetScrollInfo(SB_VERT, &si, SIF_ALL);
    int yMax = std::max(0, si.nMax - std::max(static_cast<int>(si.nPage) - 1, 0));
    int x = std::clamp(xOrig + static_cast<int>(sizeScroll.cx), 0, xMax);
    int y = std::clamp(yOrig + static_cast<int>(sizeScroll.cy), 0, yMax);
    if (x == xOrig && y == yOrig) return FALSE;
    if (bDoScroll) {
        if (x != xOrig) SetScrollPos(SB_HORZ, x);
        if (y != yOrig) SetScrollPos(SB_VERT, y);
        Invalidate(TRUE);
    }
    return TRUE;
}

void CScrollView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
    if (pScrollBar) return;
    OnScroll(MAKEWORD(static_cast<BYTE>(nSBCode), 0xFF), nPos);
}

void CScrollView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
    if (pScrollBar) return;
    OnScroll(MAKEWORD(0xFF, static_cast<BYTE>(nSBCode)), nPos);
}

BOOL CScrollView::OnMouseWheel(UINT, short zDelta, CPoint) {
    // Three lines per notch, as the system's default.
    int lines = -zDelta * 3 / 120;
    return OnScrollBy(CSize(0, lines * std::max<int>(m_lineDev.cy, 1)), TRUE);
}

void CScrollView::FillOutsideRect(CDC* pDC, CBrush* pBrush) {
    CRect rc;
    GetClientRect(&rc);
    CPoint pos = GetDeviceScrollPosition();
    int right = m_totalDev.cx - pos.x, bottom = m_totalDev.cy - pos.y;
    // The parts of the client area beyond the drawing, in device coordinates.
    pDC->SaveDC();
    pDC->SetMapMode(MM_TEXT);
    pDC->SetViewportOrg(0, 0);
    pDC->SetWindowOrg(0, 0);
    if (right < rc.right) {
        CRect r(right, rc.top, rc.right, rc.bottom);
        pDC->FillRect(&r, pBrush);
    }
    if (bottom < rc.bottom) {
        CRect r(rc.left, bottom, std::min<int>(right, rc.right), rc.bottom);
        pDC->FillRect(&r, pBrush);
    }
    pDC->RestoreDC(-1);
}

void CScrollView::ResizeParentToFit(BOOL bShrinkOnly) {
    CFrameWnd* pFrame = GetParentFrame();
    if (!pFrame) return;
    CRect rcView, rcFrame;
    GetClientRect(&rcView);
    pFrame->GetWindowRect(&rcFrame);
    CSize extra(m_totalDev.cx - rcView.Width(), m_totalDev.cy - rcView.Height());
    if (bShrinkOnly) {
        extra.cx = std::min<LONG>(extra.cx, 0);
        extra.cy = std::min<LONG>(extra.cy, 0);
    }
    CRect r = rcFrame;
    if (CWnd* pParent = pFrame->GetParent()) pParent->ScreenToClient(&r);
    pFrame->MoveWindow(r.left, r.top, r.Width() + extra.cx, r.Height() + extra.cy);
}

namespace {
// a * b / c rounded half away from zero.
int RoundMulDiv(long long a, long long b, long long c) {
    if (c == 0) return -1;
    long long p = a * b;
    long long q = (std::llabs(p) + std::llabs(c) / 2) / std::llabs(c);
    return static_cast<int>(((p < 0) != (c < 0)) ? -q : q);
}
} // namespace

// ---- CFormView ----------------------------------------------------------------------------------

CFormView::CFormView(UINT nIDTemplate) : m_nIDTemplate(nIDTemplate) {}

CFormView::CFormView(LPCTSTR lpszTemplateName)
    : m_nIDTemplate(IS_INTRESOURCE(lpszTemplateName) ? static_cast<UINT>(reinterpret_cast<ULONG_PTR>(lpszTemplateName)) : 0) {}

CFormView::~CFormView() = default;

void CFormView::MapDialogRect(LPRECT lpRect) const {
    lpRect->left = RoundMulDiv(lpRect->left, m_baseUnits.cx, 4);
    lpRect->right = RoundMulDiv(lpRect->right, m_baseUnits.cx, 4);
    lpRect->top = RoundMulDiv(lpRect->top, m_baseUnits.cy, 8);
    lpRect->bottom = RoundMulDiv(lpRect->bottom, m_baseUnits.cy, 8);
}

BOOL CFormView::Create(LPCTSTR, LPCTSTR, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID, void* pContext) {
    auto tmpl = AfxFindDialogTemplate(m_nIDTemplate);
    if (!tmpl) return FALSE;
    int pointSize = tmpl->bHasFont ? tmpl->pointSize : 8;
    m_baseUnits = AfxDialogBaseUnits(pointSize);
    if (tmpl->bHasFont) {
        LOGFONT lf{};
        lf.lfHeight = -RoundMulDiv(pointSize, KV_SCREEN_DPI, 72);
        lf.lfWeight = tmpl->weight ? tmpl->weight : FW_NORMAL;
        lf.lfItalic = tmpl->italic;
        lf.lfCharSet = tmpl->charset;
        std::strncpy(lf.lfFaceName, tmpl->typeface.GetString(), LF_FACESIZE - 1);
        m_pFont = std::make_unique<CFont>();
        m_pFont->CreateFontIndirect(&lf);
    }
    // The view is a child window; the template's caption and frame styles do not apply.
    if (!CScrollView::Create(nullptr, nullptr, dwStyle | WS_CHILD, rect, pParentWnd, nID, pContext)) return FALSE;
    HWND hView = m_hWnd;
    HFONT hFont = m_pFont ? static_cast<HFONT>(m_pFont->GetSafeHandle()) : nullptr;
    if (hFont) SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(hFont), FALSE);
    for (const RcDialogItem& item : tmpl->items) {
        CRect r(item.x, item.y, item.x + item.cx, item.y + item.cy);
        MapDialogRect(&r);
        CREATESTRUCT cs{};
        cs.hwndParent = hView;
        cs.hMenu = reinterpret_cast<HMENU>(static_cast<UINT_PTR>(item.nID));
        cs.x = r.left;
        cs.y = r.top;
        cs.cx = r.Width();
        cs.cy = r.Height();
        cs.style = static_cast<LONG>(item.style | WS_CHILD);
        cs.lpszName = item.text;
        cs.lpszClass = item.className;
        cs.dwExStyle = item.exStyle;
        HWND hCtl = kv_ui::CreateWindowCore(nullptr, cs);
        if (!IsWindow(hView)) return FALSE;
        if (hCtl && hFont) ::SendMessage(hCtl, WM_SETFONT, reinterpret_cast<WPARAM>(hFont), FALSE);
    }
    // The template's size is the area the view scrolls over.
    CRect size(0, 0, tmpl->cx, tmpl->cy);
    MapDialogRect(&size);
    SetScrollSizes(MM_TEXT, size.Size());
    return TRUE;
}

void CFormView::OnInitialUpdate() {
    UpdateData(FALSE);
    CScrollView::OnInitialUpdate();
}

// ---- control views ------------------------------------------------------------------------------

CCtrlView::CCtrlView(LPCTSTR lpszClass, DWORD dwStyle) : m_strClass(lpszClass), m_dwDefaultStyle(dwStyle) {}

BOOL CCtrlView::PreCreateWindow(CREATESTRUCT& cs) {
    cs.lpszClass = m_strClass;
    cs.style |= m_dwDefaultStyle;
    return CView::PreCreateWindow(cs);
}

int CCtrlView::OnCreate(LPCREATESTRUCT lpcs) {
    if (CView::OnCreate(lpcs) == -1) return -1;
    kv_ui::AttachAlias(ControlObject(), m_hWnd);
    return 0;
}

void CCtrlView::PostNcDestroy() {
    kv_ui::DetachAlias(ControlObject());
    CView::PostNcDestroy();
}

void CCtrlView::OnPaint() { Default(); }

CTreeView::CTreeView() : CCtrlView(WC_TREEVIEW, AFX_WS_DEFAULT_VIEW) {}

CListView::CListView() : CCtrlView(WC_LISTVIEW, AFX_WS_DEFAULT_VIEW) {}

CEditView::CEditView()
    : CCtrlView(WC_EDIT, AFX_WS_DEFAULT_VIEW | WS_HSCROLL | WS_VSCROLL | ES_AUTOHSCROLL | ES_AUTOVSCROLL | ES_MULTILINE | ES_NOHIDESEL) {}
