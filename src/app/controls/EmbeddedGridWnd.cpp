#include "app/controls/EmbeddedGridWnd.h"

IMPLEMENT_DYNCREATE(CEmbeddedGridWnd, CGXGridWnd)

// The grid as the embedding dialogs want it: no undo, whole rows selected by the keyboard and
// the mouse, column widths tracked, cells activated on a click, no numbered headers and no 3D
// header buttons.
void CEmbeddedGridWnd::OnGridInitialUpdate() {
    CGXGridWnd::OnGridInitialUpdate();
    CGXGridParam* p = GetParam();
    p->EnableUndo(0);
    p->EnableTrackColWidth(2);
    p->EnableTrackRowHeight(1);
    p->EnableSelection(GX_SELROW);
    p->SetHideCurrentCell(2);
    p->SetActivateCellFlags(103);
    p->SetNumberedRowHeaders(0);
    p->SetNumberedColHeaders(0);
    p->GetProperties()->SetDisplay3dButtons(0);
}

void CEmbeddedGridWnd::SendCell(UINT message, ROWCOL nRow, ROWCOL nCol) {
    if (CWnd* pParent = GetParent())
        pParent->SendMessage(message, 0, static_cast<LPARAM>((static_cast<DWORD>(nCol & 0xFFFF) << 16) | (nRow & 0xFFFF)));
}

BOOL CEmbeddedGridWnd::OnStartEditing(ROWCOL nRow, ROWCOL nCol) {
    HWND h = m_hWnd;
    SendCell(WM_EMBEDDEDGRID_STARTEDITING, nRow, nCol);
    if (!IsWindow(h)) return FALSE;
    return CGXGridWnd::OnStartEditing(nRow, nCol);
}

void CEmbeddedGridWnd::OnModifyCell(ROWCOL nRow, ROWCOL nCol) {
    HWND h = m_hWnd;
    SendCell(WM_EMBEDDEDGRID_MODIFYCELL, nRow, nCol);
    if (IsWindow(h)) CGXGridWnd::OnModifyCell(nRow, nCol);
}

BOOL CEmbeddedGridWnd::OnEndEditing(ROWCOL nRow, ROWCOL nCol) {
    HWND h = m_hWnd;
    SendCell(WM_EMBEDDEDGRID_ENDEDITING, nRow, nCol);
    if (!IsWindow(h)) return FALSE;
    return CGXGridWnd::OnEndEditing(nRow, nCol);
}

LRESULT CEmbeddedGridWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN || message == WM_LBUTTONUP)
        if (CWnd* pParent = GetParent()) pParent->PostMessage(message, wParam, lParam);
    return CGXGridWnd::WindowProc(message, wParam, lParam);
}
