#include "app/controls/FlexGridEx.h"

#include <algorithm>
#include <cstring>

#include "platform/ui/DC.h"
#include "platform/ui/UiHost.h"

namespace {

constexpr UINT IDS_CMBEX_FACE = 7782;  // face name of the drop-down's font

}  // namespace

// ---- CCmbEx ------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CCmbEx, CComboBox)

BEGIN_MESSAGE_MAP(CCmbEx, CComboBox)
    ON_WM_CREATE()
    ON_WM_KEYUP()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

int CCmbEx::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CComboBox::OnCreate(lpCreateStruct) == -1) return -1;
    LOGFONT lf{};
    lf.lfHeight = 13;
    lf.lfCharSet = DEFAULT_CHARSET;
    CString strFace;
    if (strFace.LoadString(IDS_CMBEX_FACE)) {
        std::strncpy(lf.lfFaceName, strFace, LF_FACESIZE - 1);
    }
    m_font.DeleteObject();
    m_font.CreateFontIndirect(&lf);
    CComboBox::SetFont(&m_font);
    return 0;
}

void CCmbEx::SetFont(int nPoints, LPCTSTR lpszFaceName) {
    m_font.DeleteObject();
    m_font.CreatePointFont(nPoints * 10, lpszFaceName ? lpszFaceName : "");
    CComboBox::SetFont(&m_font, TRUE);
}

void CCmbEx::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) {
    HWND h = m_hWnd;
    if (CWnd* pParent = GetParent()) pParent->SendMessage(WM_CMBEX_NOTIFY, nChar, 0);
    if (IsWindow(h)) CComboBox::OnKeyUp(nChar, nRepCnt, nFlags);
}

void CCmbEx::OnSetFocus(CWnd* pOldWnd) {
    CComboBox::OnSetFocus(pOldWnd);
    m_bHasFocus = TRUE;
}

void CCmbEx::OnKillFocus(CWnd* pNewWnd) {
    CComboBox::OnKillFocus(pNewWnd);
    m_bHasFocus = FALSE;
    HWND h = m_hWnd;
    if (CWnd* pParent = GetParent()) pParent->SendMessage(WM_CMBEX_NOTIFY, 0, 0);
    if (IsWindow(h)) ShowWindow(SW_HIDE);
}

// ---- CFlexGridEx -------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CFlexGridEx, CMSFlexGrid)

BEGIN_MESSAGE_MAP(CFlexGridEx, CMSFlexGrid)
    ON_MESSAGE(WM_CMBEX_NOTIFY, &CFlexGridEx::OnCmbNotify)
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(CFlexGridEx, CMSFlexGrid)
    ON_EVENT_REFLECT(CFlexGridEx, DISPID_DBLCLICK, &CFlexGridEx::OnDblClick, VTS_NONE)
    ON_EVENT_REFLECT(CFlexGridEx, DISPID_FLEXGRID_SCROLL, &CFlexGridEx::OnScroll, VTS_NONE)
END_EVENTSINK_MAP()

BOOL CFlexGridEx::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                         CWnd* pParentWnd, UINT nID, CCreateContext* pContext) {
    if (!CMSFlexGrid::Create(lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd, nID, pContext)) return FALSE;
    Attach();
    return TRUE;
}

void CFlexGridEx::PreSubclassWindow() {
    CMSFlexGrid::PreSubclassWindow();
    Attach();
}

// The grid as subclassed: the current cell at (0, 0), the place of that cell and the screen's
// resolution (to place the drop-down), and the drop-down itself in the grid's font.
void CFlexGridEx::Attach() {
    if (m_cmb.m_hWnd || !m_hWnd) return;
    SetRow(0);
    SetCol(0);
    m_nOriginLeft = GetCellLeft();
    m_nOriginTop = GetCellTop();
    {
        CClientDC dc(this);
        m_nPpiY = dc.GetDeviceCaps(LOGPIXELSY);
        m_nPpiX = dc.GetDeviceCaps(LOGPIXELSX);
    }
    if (m_nPpiX <= 0) m_nPpiX = 96;
    if (m_nPpiY <= 0) m_nPpiY = 96;
    m_cmb.Create(WS_CHILD | WS_BORDER | WS_VSCROLL | CBS_AUTOHSCROLL | CBS_DROPDOWNLIST, CRect(0, 0, 0, 100), this,
                 static_cast<UINT>(GetDlgCtrlID()));
    m_cmb.SetFont(static_cast<int>(GetFontSize()), GetFontName());
}

void CFlexGridEx::OnDblClick() {
    if (GetMouseRow() < GetFixedRows() || GetMouseCol() < GetFixedCols()) return;
    const long nRow = GetRow(), nCol = GetCol();
    if (m_pfnEdit && !m_pfnEdit(MakeGridCell(nRow, nCol), m_dwEditUser)) return;
    BeginEdit(nRow, nCol);
}

void CFlexGridEx::BeginEdit(long nRow, long nCol) {
    if (!(m_dwOptions & optEdit) || !m_cmb.m_hWnd) return;
    if (GetRow() != nRow) SetRow(nRow);
    if (GetCol() != nCol) SetCol(nCol);
    m_nEditRow = GetRow();
    m_nEditCol = GetCol();
    HWND h = m_hWnd;
    m_cmb.EnableWindow(TRUE);
    if (CWnd* pParent = GetParent())
        pParent->SendMessage(WM_FLEXGRID_BEGINEDIT, MakeGridCell(m_nEditRow, m_nEditCol), reinterpret_cast<LPARAM>(&m_cmb));
    if (!IsWindow(h) || !m_cmb.m_hWnd) return;
    const CString strText = GetText();
    int nFound = m_cmb.FindString(-1, strText);
    if (nFound != CB_ERR) m_cmb.SetCurSel(nFound);
    const long x = (GetCellLeft() - m_nOriginLeft) * m_nPpiX / 1440;
    const long y = (GetCellTop() - m_nOriginTop) * m_nPpiY / 1440;
    const long cx = GetCellWidth() * m_nPpiX / 1440;
    const long cy = GetCellHeight() * m_nPpiY / 1440;
    m_cmb.MoveWindow(static_cast<int>(x), static_cast<int>(y), static_cast<int>(cx), static_cast<int>(cy), FALSE);
    m_cmb.ShowWindow(SW_SHOW);
    m_bEditing = TRUE;
    m_cmb.SetFocus();
}

LRESULT CFlexGridEx::OnCmbNotify(WPARAM wParam, LPARAM) {
    if (!m_bEditing) return 0;
    HWND h = m_hWnd;
    if (wParam != VK_ESCAPE) CommitEdit();
    if (!IsWindow(h)) return 0;
    m_bEditing = FALSE;
    if (m_cmb.m_hWnd) {
        m_cmb.SetWindowText("");
        m_cmb.ShowWindow(SW_HIDE);
    }
    return 0;
}

void CFlexGridEx::CommitEdit() {
    SetRow(m_nEditRow);
    SetCol(m_nEditCol);
    CString strText;
    if (m_dwOptions & optEdit) {
        m_cmb.GetWindowText(strText);
        SetTextMatrix(m_nEditRow, m_nEditCol, strText);
    }
    if (!strText.IsEmpty() && (m_dwOptions & optAppendRow) && GetRows() == m_nEditRow + 1) SetRows(GetRows() + 1);
    if (CWnd* pParent = GetParent())
        pParent->SendMessage(WM_FLEXGRID_CELLSET, MakeGridCell(m_nEditRow, m_nEditCol),
                             reinterpret_cast<LPARAM>(strText.GetString()));
}

void CFlexGridEx::OnScroll() {
    if (m_cmb.m_hWnd && m_cmb.IsWindowVisible()) {
        m_cmb.ShowWindow(SW_HIDE);
        Invalidate();
    }
}

LRESULT CFlexGridEx::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_GETDLGCODE) return DLGC_WANTALLKEYS;
    if (message == WM_KEYDOWN && HandleKey(static_cast<UINT>(wParam))) return 0;
    return CMSFlexGrid::WindowProc(message, wParam, lParam);
}

bool CFlexGridEx::HandleKey(UINT nChar) {
    const bool bCtrl = GetKeyState(VK_CONTROL) < 0;
    switch (nChar) {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
        if (!bCtrl) return false;
        Jump(nChar == VK_UP ? -1 : nChar == VK_DOWN ? 1 : 0, nChar == VK_LEFT ? -1 : nChar == VK_RIGHT ? 1 : 0);
        return true;
    case VK_DELETE:
        if (m_pfnClear && !m_pfnClear(MakeGridCell(GetRow(), GetCol()), m_dwClearUser)) return true;
        ClearSelection();
        return true;
    default: return false;
    }
}

// Ctrl+arrow: from a filled cell whose neighbour is filled, to the last filled cell of that run;
// otherwise to the next filled cell; at most to the first or last row or column.
void CFlexGridEx::Jump(int dRow, int dCol) {
    const bool bRows = dRow != 0;
    const int d = bRows ? dRow : dCol;
    const long lo = bRows ? GetFixedRows() : GetFixedCols();
    const long hi = (bRows ? GetRows() : GetCols()) - 1;
    const long nRow = GetRow(), nCol = GetCol();
    const long from = bRows ? nRow : nCol;
    long r = from + d;
    if (r < lo || r > hi) return;
    auto filled = [&](long at) {
        return !(bRows ? GetTextMatrix(at, nCol) : GetTextMatrix(nRow, at)).IsEmpty();
    };
    if (filled(from) && filled(r)) {
        while (lo < r && r < hi && filled(r + d)) r += d;
    } else {
        while (lo < r && r < hi && !filled(r)) r += d;
    }
    if (bRows)
        SetRow(r);
    else
        SetCol(r);
}

// Delete: every selected cell is emptied and reported, row by row.
void CFlexGridEx::ClearSelection() {
    const long r0 = std::min(GetRow(), GetRowSel()), r1 = std::max(GetRow(), GetRowSel());
    const long c0 = std::min(GetCol(), GetColSel()), c1 = std::max(GetCol(), GetColSel());
    HWND h = m_hWnd;
    SetRedraw(FALSE);
    for (long r = r0; r <= r1 && IsWindow(h); ++r)
        for (long c = c0; c <= c1 && IsWindow(h); ++c) {
            SetTextMatrix(r, c, "");
            if (CWnd* pParent = GetParent()) pParent->SendMessage(WM_FLEXGRID_CELLSET, MakeGridCell(r, c), 0);
        }
    if (IsWindow(h)) SetRedraw(TRUE);
}

long CFlexGridEx::InsertRows(long nIndex, long nCount) {
    const long nRows = GetRows();
    if (nIndex < GetFixedRows()) return nRows - 1;
    if (nIndex > nRows) return nRows;
    for (long i = 0; i < nCount; ++i) AddItem("", nIndex);
    return 0;
}

long CFlexGridEx::RemoveRows(long nFirst, long nLast) {
    const long nRows = GetRows(), nFixed = GetFixedRows();
    auto inside = [&](long r) { return r >= nFixed && r <= nRows - 1; };
    if (!inside(nFirst) || !inside(nLast)) return nRows - 1;
    for (long r = std::max(nFirst, nLast); r >= std::min(nFirst, nLast); --r) RemoveItem(r);
    return 0;
}
