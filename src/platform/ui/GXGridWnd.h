// CGXGridWnd: the embedded grid window of the grid kit, with the members the program uses. Row 0
// holds the column headers and column 0 the row headers; data rows and columns count from 1.
// Cells have styles (value, interior colour, text colour, font, alignment, the kind of control
// shown in the cell with its choice list, read-only) set over ranges; cells can be covered by a
// neighbour. Sizes are in pixels. The grid is made with Create, or subclassed onto a template's
// control and then initialised (Initialize); its state is a grid model (GridModel.h) kept with the
// window.
//
// Editing: the host reports a user's edit with AfxUserGridSetText; the grid asks OnStartEditing,
// reports OnModifyCell, stores the value and then reports OnEndEditing, so an override of
// OnEndEditing reads the new value.
#pragma once

#include <memory>

#include "platform/base/Collections.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/GridModel.h"
#include "platform/ui/Wnd.h"

using ROWCOL = DWORD;

#define GX_NOREDRAW 0x0000
#define GX_INVALIDATE 0x0001
#define GX_UPDATENOW 0x0002
#define GX_SMART 0x0004
#define GX_SCROLLINVIEW 0x0008

#define GX_SELNONE 0x00
#define GX_SELROW 0x01
#define GX_SELCOL 0x02
#define GX_SELTABLE 0x04
#define GX_SELCELL 0x08
#define GX_SELMULTIPLE 0x10
#define GX_SELSHIFT 0x20
#define GX_SELKEYBOARD 0x40
#define GX_SELFULL 0xFF

// The kinds of control a cell shows (the kit's control ids).
#define GX_IDS_CTRL_EDIT 52500
#define GX_IDS_CTRL_STATIC 52503
#define GX_IDS_CTRL_CHECKBOX 52510
#define GX_IDS_CTRL_CHECKBOX3D 52511
#define GX_IDS_CTRL_CBS_DROPDOWN 52516
#define GX_IDS_CTRL_CBS_DROPDOWNLIST 52517

enum GXModifyType { gxOverride, gxApplyNew, gxCopy, gxExclude };

class CGXRange {
public:
    ROWCOL top = 0, left = 0, bottom = 0, right = 0;
    enum Type { Cells, Rows, Cols, Table } rtype = Cells;

    CGXRange() = default;
    CGXRange(ROWCOL nRow, ROWCOL nCol) : top(nRow), left(nCol), bottom(nRow), right(nCol) {}
    CGXRange(ROWCOL nTop, ROWCOL nLeft, ROWCOL nBottom, ROWCOL nRight)
        : top(nTop), left(nLeft), bottom(nBottom), right(nRight) {}
    CGXRange& SetCells(ROWCOL nTop, ROWCOL nLeft, ROWCOL nBottom, ROWCOL nRight);
    CGXRange& SetCells(ROWCOL nRow, ROWCOL nCol) { return SetCells(nRow, nCol, nRow, nCol); }
    // Whole rows (every column, headers included) or whole columns, or the whole table.
    CGXRange& SetRows(ROWCOL nFrom, ROWCOL nTo);
    CGXRange& SetRows(ROWCOL nRow) { return SetRows(nRow, nRow); }
    CGXRange& SetCols(ROWCOL nFrom, ROWCOL nTo);
    CGXRange& SetCols(ROWCOL nCol) { return SetCols(nCol, nCol); }
    CGXRange& SetTable();
    BOOL IsCellInRange(ROWCOL nRow, ROWCOL nCol) const;
};

class CGXFont {
public:
    CGXFont();
    CGXFont& SetFaceName(LPCTSTR lpszFaceName);
    CGXFont& SetSize(double points);
    CGXFont& SetBold(BOOL bBold);
    CGXFont& SetItalic(BOOL bItalic);
    CGXFont& SetUnderline(BOOL bUnderline);
    CGXFont& SetWeight(LONG weight);
    CGXFont& SetCharSet(BYTE charset);
    CGXFont& SetLogFont(const LOGFONT& lf);
    CString GetFaceName() const { return m_lf.lfFaceName; }
    double GetSize() const;
    BOOL GetBold() const { return m_lf.lfWeight >= FW_BOLD; }
    const LOGFONT& GetLogFont() const { return m_lf; }
    // Which attributes were set (the others come from the cell's current font).
    UINT m_include = 0;
    enum { incFace = 1, incSize = 2, incWeight = 4, incItalic = 8, incUnderline = 16, incCharSet = 32 };

private:
    LOGFONT m_lf{};
};

// A set of cell attributes; only the attributes set are applied (gxOverride).
class CGXStyle {
public:
    CGXStyle() = default;
    CGXStyle& SetValue(LPCTSTR lpszValue);
    CGXStyle& SetValue(double value);
    CGXStyle& SetValue(long value);
    CGXStyle& SetValue(int value) { return SetValue(static_cast<long>(value)); }
    CGXStyle& SetInterior(COLORREF color);
    CGXStyle& SetTextColor(COLORREF color);
    CGXStyle& SetFont(const CGXFont& font);
    CGXStyle& SetHorizontalAlignment(DWORD dtAlign);  // DT_LEFT, DT_CENTER, DT_RIGHT
    CGXStyle& SetVerticalAlignment(DWORD dtAlign);    // DT_TOP, DT_VCENTER, DT_BOTTOM
    CGXStyle& SetControl(WORD nControl);
    CGXStyle& SetChoiceList(LPCTSTR lpszChoiceList);
    CGXStyle& SetReadOnly(BOOL b);
    CGXStyle& SetEnabled(BOOL b);
    CGXStyle& SetWrapText(BOOL b);

    const CString& GetValue() const { return m_value; }
    COLORREF GetInterior() const { return m_interior; }
    COLORREF GetTextColor() const { return m_textColor; }
    const CGXFont& GetFont() const { return m_font; }
    DWORD GetHorizontalAlignment() const { return m_hAlign; }
    DWORD GetVerticalAlignment() const { return m_vAlign; }
    WORD GetControl() const { return m_control; }
    const CString& GetChoiceList() const { return m_choices; }
    BOOL GetReadOnly() const { return m_readOnly; }
    BOOL GetEnabled() const { return m_enabled; }
    BOOL GetWrapText() const { return m_wrap; }

    enum {
        incValue = 1,
        incInterior = 2,
        incTextColor = 4,
        incFont = 8,
        incHAlign = 16,
        incVAlign = 32,
        incControl = 64,
        incChoiceList = 128,
        incReadOnly = 256,
        incEnabled = 512,
        incWrap = 1024,
    };
    UINT m_include = 0;
    BOOL GetIncludeValue() const { return (m_include & incValue) != 0; }

private:
    CString m_value;
    COLORREF m_interior = CLR_DEFAULT;
    COLORREF m_textColor = CLR_DEFAULT;
    CGXFont m_font;
    DWORD m_hAlign = 0;  // DT_LEFT
    DWORD m_vAlign = 0;  // DT_TOP
    WORD m_control = GX_IDS_CTRL_EDIT;
    CString m_choices;
    BOOL m_readOnly = FALSE;
    BOOL m_enabled = TRUE;
    BOOL m_wrap = FALSE;
};

// Settings of the grid's look and behaviour, kept as given.
class CGXProperties {
public:
    void SetDisplayHorzLines(BOOL b) { m_bHorzLines = b; }
    void SetDisplayVertLines(BOOL b) { m_bVertLines = b; }
    void SetMarkRowHeader(BOOL b) { m_bMarkRowHeader = b; }
    void SetMarkColHeader(BOOL b) { m_bMarkColHeader = b; }
    void SetDisplay3dButtons(BOOL b) { m_b3dButtons = b; }
    BOOL GetDisplayHorzLines() const { return m_bHorzLines; }
    BOOL GetDisplayVertLines() const { return m_bVertLines; }
    BOOL m_bHorzLines = TRUE, m_bVertLines = TRUE, m_bMarkRowHeader = TRUE, m_bMarkColHeader = TRUE, m_b3dButtons = TRUE;
};

class CGXGridParam {
public:
    void EnableUndo(BOOL b) { m_bUndo = b; }
    void EnableMoveRows(BOOL b) { m_bMoveRows = b; }
    void EnableMoveCols(BOOL b) { m_bMoveCols = b; }
    void EnableSelection(WORD w) { m_wSelection = w; }
    void EnableTrackRowHeight(WORD w) { m_wTrackRowHeight = w; }
    void EnableTrackColWidth(WORD w) { m_wTrackColWidth = w; }
    void SetActivateCellFlags(WORD w) { m_wActivateCell = w; }
    void SetHideCurrentCell(WORD w) { m_wHideCurrentCell = w; }
    void SetSpecialMode(WORD w) { m_wSpecialMode = w; }
    void SetNumberedRowHeaders(BOOL b) { m_bNumberedRowHeaders = b; }
    void SetNumberedColHeaders(BOOL b) { m_bNumberedColHeaders = b; }
    CGXProperties* GetProperties() { return &m_properties; }
    BOOL m_bUndo = TRUE, m_bMoveRows = TRUE, m_bMoveCols = TRUE, m_bNumberedRowHeaders = TRUE, m_bNumberedColHeaders = TRUE;
    WORD m_wSelection = GX_SELFULL, m_wTrackRowHeight = 1, m_wTrackColWidth = 1, m_wActivateCell = 0, m_wHideCurrentCell = 0,
         m_wSpecialMode = 0;
    CGXProperties m_properties;
};

class CRowColArray : public CArray<ROWCOL, ROWCOL> {};

#define WC_GXGRID "GXWND"

class CGXGridWnd : public CWnd {
    DECLARE_DYNCREATE(CGXGridWnd)
public:
    CGXGridWnd();
    ~CGXGridWnd() override;

    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // Makes the window a grid (after Create or subclassing a template's control), then
    // OnGridInitialUpdate.
    virtual void Initialize();
    virtual void OnGridInitialUpdate() {}
    CGXGridParam* GetParam() { return &m_param; }

    // ---- shape and sizes (pixels) --------------------------------------------------------------
    BOOL SetRowCount(ROWCOL nRows, UINT flags = GX_UPDATENOW);
    BOOL SetColCount(ROWCOL nCols, UINT flags = GX_UPDATENOW);
    ROWCOL GetRowCount();
    ROWCOL GetColCount();
    BOOL SetColWidth(ROWCOL nFrom, ROWCOL nTo, int nWidth, int* anWidthArray = nullptr, UINT flags = GX_UPDATENOW);
    int GetColWidth(ROWCOL nCol);
    BOOL SetRowHeight(ROWCOL nFrom, ROWCOL nTo, int nHeight, int* anHeightArray = nullptr, UINT flags = GX_UPDATENOW);
    int GetRowHeight(ROWCOL nRow);

    // ---- cells ---------------------------------------------------------------------------------
    BOOL SetStyleRange(const CGXRange& range, const CGXStyle& style, GXModifyType mt = gxOverride, int nType = 0,
                       UINT flags = GX_UPDATENOW);
    BOOL SetValueRange(const CGXRange& range, LPCTSTR lpszValue, GXModifyType mt = gxOverride, int nType = 0,
                       UINT flags = GX_UPDATENOW);
    BOOL SetValueRange(const CGXRange& range, double value, GXModifyType mt = gxOverride, int nType = 0,
                       UINT flags = GX_UPDATENOW);
    CString GetValueRowCol(ROWCOL nRow, ROWCOL nCol);
    // The cell's whole style (its value included).
    void ComposeStyleRowCol(ROWCOL nRow, ROWCOL nCol, CGXStyle* pStyle);
    BOOL SetCoveredCellsRowCol(ROWCOL nRow, ROWCOL nCol, ROWCOL nToRow, ROWCOL nToCol, UINT flags = GX_UPDATENOW);

    // ---- current cell and selection ------------------------------------------------------------
    BOOL SetCurrentCell(ROWCOL nRow, ROWCOL nCol, UINT flags = GX_SCROLLINVIEW | GX_UPDATENOW);
    BOOL GetCurrentCell(ROWCOL* pnRow, ROWCOL* pnCol);
    BOOL GetCurrentCell(ROWCOL& nRow, ROWCOL& nCol) { return GetCurrentCell(&nRow, &nCol); }
    BOOL SelectRange(const CGXRange& range, BOOL bSelect = TRUE, BOOL bUpdate = TRUE);
    // Rows (columns) of the selection, or of the current cell when nothing is selected.
    ROWCOL GetSelectedRows(CRowColArray& awRows, BOOL bRangeRowsOnly = FALSE, BOOL bCanUseCurrentCell = TRUE);
    ROWCOL GetSelectedCols(CRowColArray& awCols, BOOL bRangeColsOnly = FALSE, BOOL bCanUseCurrentCell = TRUE);

    // ---- drawing -------------------------------------------------------------------------------
    // While locked, changes are not shown; returns the previous state.
    BOOL LockUpdate(BOOL bLock = TRUE);
    BOOL IsLockUpdate();
    void Redraw(UINT flags = GX_INVALIDATE, BOOL bCreateHint = TRUE);

    // ---- notifications -------------------------------------------------------------------------
    // Editing of a cell may start; FALSE refuses (read-only and disabled cells are refused).
    virtual BOOL OnStartEditing(ROWCOL nRow, ROWCOL nCol);
    // The cell's content is being changed.
    virtual void OnModifyCell(ROWCOL nRow, ROWCOL nCol) {}
    // The edit ended; the new value is stored.
    virtual BOOL OnEndEditing(ROWCOL nRow, ROWCOL nCol) { return TRUE; }
    virtual BOOL OnLButtonClickedRowCol(ROWCOL nRow, ROWCOL nCol, UINT nFlags, CPoint pt) { return TRUE; }
    virtual BOOL OnLButtonDblClkRowCol(ROWCOL nRow, ROWCOL nCol, UINT nFlags, CPoint pt) { return TRUE; }
    virtual BOOL OnRButtonClickedRowCol(ROWCOL nRow, ROWCOL nCol, UINT nFlags, CPoint pt) { return TRUE; }

    // The user's edit of a cell (the host's editor, or a check box clicked): the notifications
    // above and the new value. FALSE when the cell cannot take it (refused, read-only, not one
    // of a drop-down list's choices).
    BOOL UserEditCell(ROWCOL nRow, ROWCOL nCol, LPCTSTR lpszValue);

    CGridModel* GetModel() const;

protected:
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    void Update(UINT flags);

    CGXGridParam m_param;
    BOOL m_bLockUpdate = FALSE;
    BOOL m_bSelecting = FALSE;

    DECLARE_MESSAGE_MAP()
};

// The host: a user's edit of a grid cell (embedded grid); FALSE for grids without cell editing.
BOOL AfxUserGridSetText(CWnd* pGrid, long nRow, long nCol, LPCTSTR lpszText);
