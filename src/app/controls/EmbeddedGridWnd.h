// CEmbeddedGridWnd: a grid window that passes its mouse messages and three cell notifications on
// to its parent: WM_MOUSEMOVE, WM_LBUTTONDOWN and WM_LBUTTONUP are posted with the grid's own
// client coordinates; 2025 (may editing start in a cell), 2024 (a cell is being modified) and
// 2026 (an edit ended, the new value stored) are sent with lParam = column << 16 | row.
#pragma once

#include "platform/ui/GXGridWnd.h"

#define WM_EMBEDDEDGRID_MODIFYCELL 2024
#define WM_EMBEDDEDGRID_STARTEDITING 2025
#define WM_EMBEDDEDGRID_ENDEDITING 2026

class CEmbeddedGridWnd : public CGXGridWnd {
    DECLARE_DYNCREATE(CEmbeddedGridWnd)
public:
    CEmbeddedGridWnd() = default;

    void OnGridInitialUpdate() override;
    BOOL OnStartEditing(ROWCOL nRow, ROWCOL nCol) override;
    void OnModifyCell(ROWCOL nRow, ROWCOL nCol) override;
    BOOL OnEndEditing(ROWCOL nRow, ROWCOL nCol) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void SendCell(UINT message, ROWCOL nRow, ROWCOL nCol);
};
