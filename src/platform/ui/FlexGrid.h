// CMSFlexGrid: the FlexGrid-style grid control (window class "MSFlexGridWndClass", which dialog
// templates name for it), with the members of the class library's generated wrapper. Its state is
// a grid model (GridModel.h) kept with the window, so a wrapper subclassed onto a template's grid
// (DDX_Control, SubclassDlgItem) finds the grid as the template made it.
//
// Positions and sizes are in twips (1440 per inch, 15 per pixel). Row 0 .. FixedRows - 1 and
// column 0 .. FixedCols - 1 are the fixed headers; the current cell is (Row, Col) and the
// selection runs to (RowSel, ColSel), not put in order.
//
// The properties behind the wrapper's dispatch ids: 0 Text, 4 Rows, 5 Cols, 8 TopRow, 9 LeftCol,
// 10 Row, 11 Col, 12 RowSel, 13 ColSel, 25 Redraw, 39 CellBackColor, 57 ColWidth(col),
// 65 TextMatrix(row, col).
//
// Events (to the parent's event sink map, EventSink.h): Click (DISPID_CLICK), DblClick
// (DISPID_DBLCLICK), KeyDown (short* KeyCode, short Shift), KeyPress (short* KeyAscii), KeyUp,
// MouseDown / MouseMove / MouseUp (short Button, short Shift, long x, long y in pixels), and the
// grid's own SelChange, RowColChange, EnterCell, LeaveCell and Scroll below. A KeyDown handler
// that sets KeyCode to 0 keeps the grid from handling the key.
#pragma once

#include "platform/com/Variant.h"
#include "platform/ui/EventSink.h"
#include "platform/ui/GridModel.h"
#include "platform/ui/Wnd.h"

struct CCreateContext;

#define WC_MSFLEXGRID "MSFlexGridWndClass"

#define DISPID_FLEXGRID_SELCHANGE 69
#define DISPID_FLEXGRID_ROWCOLCHANGE 70
#define DISPID_FLEXGRID_ENTERCELL 71
#define DISPID_FLEXGRID_LEAVECELL 72
#define DISPID_FLEXGRID_SCROLL 73

// Alignment codes (CellAlignment, ColAlignment).
#define flexAlignLeftTop 0
#define flexAlignLeftCenter 1
#define flexAlignLeftBottom 2
#define flexAlignCenterTop 3
#define flexAlignCenterCenter 4
#define flexAlignCenterBottom 5
#define flexAlignRightTop 6
#define flexAlignRightCenter 7
#define flexAlignRightBottom 8
#define flexAlignGeneral 9
// MergeCells.
#define flexMergeNever 0
#define flexMergeFree 1
#define flexMergeRestrictRows 2
#define flexMergeRestrictColumns 3
#define flexMergeRestrictAll 4
// FillStyle: cell properties go to the current cell, or to every selected cell.
#define flexFillSingle 0
#define flexFillRepeat 1

class CMSFlexGrid : public CWnd {
    DECLARE_DYNCREATE(CMSFlexGrid)
public:
    CMSFlexGrid();
    ~CMSFlexGrid() override;

    // Makes the grid as a child window (lpszClassName is ignored).
    virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                        CWnd* pParentWnd, UINT nID, CCreateContext* pContext = nullptr);

    // ---- shape ---------------------------------------------------------------------------------
    long GetRows();
    void SetRows(long nNewValue);
    long GetCols();
    void SetCols(long nNewValue);
    long GetFixedRows();
    void SetFixedRows(long nNewValue);
    long GetFixedCols();
    void SetFixedCols(long nNewValue);
    // A row of tab-separated cell texts, inserted before nIndex (omitted: added at the end).
    void AddItem(LPCTSTR Item, const VARIANT& index);
    void AddItem(LPCTSTR Item, long nIndex = -1);
    void RemoveItem(long nIndex);
    // Every cell's text and style; the shape stays.
    void Clear();

    // ---- current cell and selection ------------------------------------------------------------
    long GetRow();
    void SetRow(long nNewValue);
    long GetCol();
    void SetCol(long nNewValue);
    long GetRowSel();
    void SetRowSel(long nNewValue);
    long GetColSel();
    void SetColSel(long nNewValue);
    long GetTopRow();
    void SetTopRow(long nNewValue);
    long GetLeftCol();
    void SetLeftCol(long nNewValue);
    long GetMouseRow();
    long GetMouseCol();
    BOOL GetRowIsVisible(long index);
    BOOL GetColIsVisible(long index);
    long GetRowPos(long index);
    long GetColPos(long index);
    // The current cell's place (twips, client area).
    long GetCellLeft();
    long GetCellTop();
    long GetCellWidth();
    long GetCellHeight();

    // ---- text ----------------------------------------------------------------------------------
    CString GetText();
    void SetText(LPCTSTR lpszNewValue);
    CString GetTextMatrix(long Row, long Col);
    // The selected block as text: the heading row's cells over the selected columns, then each
    // selected row with its heading cell first; cells separated by tabs, rows ended by CR LF.
    CString GetSelectionText();
    void SetTextMatrix(long Row, long Col, LPCTSTR lpszNewValue);
    CString GetTextArray(long index);
    void SetTextArray(long index, LPCTSTR lpszNewValue);
    CString GetClip();
    // Tab- and CR-separated texts into the selection.
    void SetClip(LPCTSTR lpszNewValue);

    // ---- cell look (current cell, or the selection with flexFillRepeat) ----------------------
    unsigned long GetCellBackColor();
    void SetCellBackColor(unsigned long newValue);
    unsigned long GetCellForeColor();
    void SetCellForeColor(unsigned long newValue);
    short GetCellAlignment();
    void SetCellAlignment(short nNewValue);
    CString GetCellFontName();
    void SetCellFontName(LPCTSTR lpszNewValue);
    float GetCellFontSize();
    void SetCellFontSize(float newValue);
    BOOL GetCellFontBold();
    void SetCellFontBold(BOOL bNewValue);
    BOOL GetCellFontItalic();
    void SetCellFontItalic(BOOL bNewValue);
    long GetFillStyle();
    void SetFillStyle(long nNewValue);

    // ---- columns and rows ----------------------------------------------------------------------
    long GetColWidth(long index);
    void SetColWidth(long index, long nNewValue);  // twips; -1 the default
    long GetRowHeight(long index);
    void SetRowHeight(long index, long nNewValue);
    short GetColAlignment(long index);
    void SetColAlignment(long index, short nNewValue);
    long GetRowData(long index);
    void SetRowData(long index, long nNewValue);
    long GetColData(long index);
    void SetColData(long index, long nNewValue);

    // ---- merging -------------------------------------------------------------------------------
    long GetMergeCells();
    void SetMergeCells(long nNewValue);
    BOOL GetMergeRow(long index);
    void SetMergeRow(long index, BOOL bNewValue);
    BOOL GetMergeCol(long index);
    void SetMergeCol(long index, BOOL bNewValue);

    // ---- the grid's look and behaviour ---------------------------------------------------------
    BOOL GetRedraw();
    void SetRedraw(BOOL bNewValue);
    unsigned long GetBackColor();
    void SetBackColor(unsigned long newValue);
    unsigned long GetForeColor();
    void SetForeColor(unsigned long newValue);
    unsigned long GetBackColorFixed();
    void SetBackColorFixed(unsigned long newValue);
    unsigned long GetForeColorFixed();
    void SetForeColorFixed(unsigned long newValue);
    unsigned long GetBackColorSel();
    void SetBackColorSel(unsigned long newValue);
    unsigned long GetForeColorSel();
    void SetForeColorSel(unsigned long newValue);
    unsigned long GetBackColorBkg();
    void SetBackColorBkg(unsigned long newValue);
    unsigned long GetGridColor();
    void SetGridColor(unsigned long newValue);
    CString GetFontName();
    void SetFontName(LPCTSTR lpszNewValue);
    float GetFontSize();
    void SetFontSize(float newValue);
    BOOL GetWordWrap();
    void SetWordWrap(BOOL bNewValue);
    long GetGridLines();
    void SetGridLines(long nNewValue);
    long GetFocusRect();
    void SetFocusRect(long nNewValue);
    long GetHighLight();
    void SetHighLight(long nNewValue);
    long GetScrollBars();
    void SetScrollBars(long nNewValue);
    long GetAllowUserResizing();
    void SetAllowUserResizing(long nNewValue);
    BOOL GetAllowBigSelection();
    void SetAllowBigSelection(BOOL bNewValue);
    long GetSelectionMode();
    void SetSelectionMode(long nNewValue);

    // For hosts and tests: the model (null when the window is not a grid).
    CGridModel* GetModel() const;
};

// Widens the columns nFirst to nLast to their longest texts as the grid draws them (each cell
// in its font, the margins included), never below nMinTwips; a wider column keeps its width, or
// with bNarrow is made as narrow as its texts (not below nMinTwips). A text merged or covered
// over several columns is shown over them together and widens none of them.
void FitFlexGridColumns(CMSFlexGrid& grid, long nFirst, long nLast, long nMinTwips, BOOL bNarrow = FALSE);
void FitFlexGridColumn(CMSFlexGrid& grid, long c, long nMinTwips);

// Shows a note across row nRow (its cells are covered by one holding the note, from the left
// edge on): how a table without data rows says why it is empty. An empty note takes the note off
// the row.
void AfxSetFlexGridNote(CMSFlexGrid& grid, long nRow, LPCTSTR lpszNote);

// Takes the empty background beside and below the grid's cells off the window that holds it (a
// dialog, or the frame of the grid's view): the window shrinks by that much and the grid with it,
// so that the grid's pane is no larger than its cells. The window stays as wide as its other
// controls need, and keeps its height when a control lies beside or below the grid; it never
// grows. Windows call it once their grid is first filled.
void AfxShrinkWindowToGrid(CWnd* pWindow, CMSFlexGrid& grid);

// The host: the user clicks or double-clicks cell (row, col) of a grid (FlexGrid or embedded
// grid), with the key flags (MK_SHIFT, MK_CONTROL) held; FALSE when the cell is not shown.
BOOL AfxUserGridClick(CWnd* pGrid, long nRow, long nCol, UINT nFlags = 0);
BOOL AfxUserGridDoubleClick(CWnd* pGrid, long nRow, long nCol);
