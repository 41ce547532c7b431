// CListCtrlStyled: a report-style list control whose cells are drawn each with its own text
// colour, background colour and font. Styles are given to a cell, a row or a column, each with a
// second set used while the item is selected; a cell's style wins over its row's and the row's
// over its column's, unless the cell (or the row) switches the row or the column off with the
// style bits 0x80 and 0x40.
//
// The control keeps its own record behind every item (the item's lParam in the underlying list),
// so the item data of its callers lives in that record: the item functions below translate, and
// sorting and finding by item data go through them.
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/ListCtrl.h"

class CFont;

// Style bits of a record.
enum : DWORD {
    LIS_BOLD = 0x01,
    LIS_ITALIC = 0x02,
    LIS_UNDERLINE = 0x04,
    LIS_STRIKEOUT = 0x08,
    LIS_TXTCOLOR = 0x10,
    LIS_BGCOLOR = 0x20,
    LIS_NO_COL_STYLE = 0x40,
    LIS_NO_ROW_STYLE = 0x80,
};

// One style record: behind every item, one per sub-item cell, and on demand per row, per column
// and per selected variant.
struct iLS_item {
    iLS_item() = default;
    ~iLS_item();
    iLS_item(const iLS_item&) = delete;
    iLS_item& operator=(const iLS_item&) = delete;

    LPARAM lParam = 0;          // the caller's item data
    bool bItemDataSet = false;
    DWORD dwStyle = 0;
    bool bHasFont = false;
    COLORREF txtColor = 0;
    COLORREF bgColor = 0;
    std::vector<std::unique_ptr<iLS_item>> subItems;  // cells of columns 1 .. n - 1 (item records only)
    std::unique_ptr<iLS_item> rowStyle;               // item records only
    std::unique_ptr<iLS_item> selStyle;
    CFont* pFont = nullptr;     // the caller's, or made from the style bits (bOwnsFont)
    bool bOwnsFont = false;
    std::unique_ptr<CFont> pMergedFont;

    void SetStyle(DWORD dwNew);
    void SetFont(CFont* pNew);
    void FreeFonts();
};

class CListCtrlStyled : public CListCtrl {
    DECLARE_DYNAMIC(CListCtrlStyled)
public:
    CListCtrlStyled();
    ~CListCtrlStyled() override;

    // ---- items and columns (hiding the list's own, which see the records) ----------------------
    int InsertItem(const LVITEM* pItem);
    int InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, UINT nState, UINT nStateMask, int nImage, LPARAM lParam);
    int InsertItem(int nItem, LPCTSTR lpszItem);
    int InsertItem(int nItem, LPCTSTR lpszItem, int nImage);
    BOOL SetItem(const LVITEM* pItem);
    BOOL SetItem(int nItem, int nSubItem, UINT nMask, LPCTSTR lpszItem, int nImage, UINT nState, UINT nStateMask,
                 LPARAM lParam);
    BOOL SetItem(int nItem, int nSubItem, UINT nMask, LPCTSTR lpszItem, int nImage, UINT nState, UINT nStateMask,
                 LPARAM lParam, int nIndent);
    BOOL GetItem(LVITEM* pItem) const;
    DWORD_PTR GetItemData(int nItem) const;
    BOOL SetItemData(int nItem, DWORD_PTR dwData);
    BOOL DeleteItem(int nItem);
    BOOL DeleteAllItems();
    int InsertColumn(int nCol, const LVCOLUMN* pColumn);
    int InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat = LVCFMT_LEFT, int nWidth = -1, int nSubItem = -1);
    BOOL DeleteColumn(int nCol);
    BOOL SetColumnOrderArray(int iCount, LPINT piArray);
    // The comparison receives the item data of the two items (0 where none is set).
    BOOL SortItems(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData);
    int FindItem(LVFINDINFO* pFindInfo, int nStart = -1) const;

    void SetSelectedTextColor(COLORREF clr) { m_selTxtColor = clr; }
    void SetSelectedBgColor(COLORREF clr) { m_selBgColor = clr; }
    COLORREF GetSelectedTextColor() const { return m_selTxtColor; }
    COLORREF GetSelectedBgColor() const { return m_selBgColor; }

    // ---- styles: a cell (sub-item 0 is the item's own record), a row, a column; each also for
    // the selected state. A colour applies only with bit 0x10 (text) or 0x20 (background) set in
    // the same record's style.
    void SetItemStyle(int nItem, int nSubItem, DWORD dwStyle, BOOL bRedraw = FALSE);
    void SetItemTextColor(int nItem, int nSubItem, COLORREF clr, BOOL bRedraw = FALSE);
    void SetItemBgColor(int nItem, int nSubItem, COLORREF clr, BOOL bRedraw = FALSE);
    void SetItemFont(int nItem, int nSubItem, CFont* pFont, BOOL bRedraw = FALSE);
    void SetItemSelStyle(int nItem, int nSubItem, DWORD dwStyle, BOOL bRedraw = FALSE);
    void SetItemSelTextColor(int nItem, int nSubItem, COLORREF clr, BOOL bRedraw = FALSE);
    void SetItemSelBgColor(int nItem, int nSubItem, COLORREF clr, BOOL bRedraw = FALSE);
    void SetItemSelFont(int nItem, int nSubItem, CFont* pFont, BOOL bRedraw = FALSE);
    void SetRowStyle(int nItem, DWORD dwStyle, BOOL bRedraw = FALSE);
    void SetRowTextColor(int nItem, COLORREF clr, BOOL bRedraw = FALSE);
    void SetRowBgColor(int nItem, COLORREF clr, BOOL bRedraw = FALSE);
    void SetRowFont(int nItem, CFont* pFont, BOOL bRedraw = FALSE);
    void SetRowSelStyle(int nItem, DWORD dwStyle, BOOL bRedraw = FALSE);
    void SetRowSelTextColor(int nItem, COLORREF clr, BOOL bRedraw = FALSE);
    void SetRowSelBgColor(int nItem, COLORREF clr, BOOL bRedraw = FALSE);
    void SetRowSelFont(int nItem, CFont* pFont, BOOL bRedraw = FALSE);
    void SetColStyle(int nCol, DWORD dwStyle, BOOL bRedraw = FALSE);
    void SetColTextColor(int nCol, COLORREF clr, BOOL bRedraw = FALSE);
    void SetColBgColor(int nCol, COLORREF clr, BOOL bRedraw = FALSE);
    void SetColFont(int nCol, CFont* pFont, BOOL bRedraw = FALSE);
    void SetColSelStyle(int nCol, DWORD dwStyle, BOOL bRedraw = FALSE);
    void SetColSelTextColor(int nCol, COLORREF clr, BOOL bRedraw = FALSE);
    void SetColSelBgColor(int nCol, COLORREF clr, BOOL bRedraw = FALSE);
    void SetColSelFont(int nCol, CFont* pFont, BOOL bRedraw = FALSE);

    // The record behind an item, a cell (sub-item 0: the item's) or a column; null when none.
    iLS_item* GetItemRecord(int nItem) const;
    iLS_item* GetCellRecord(int nItem, int nSubItem) const;
    iLS_item* GetColRecord(int nCol) const;

protected:
    afx_msg void OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    enum class Target { Cell, Row, Col };
    iLS_item* StyleRecord(Target t, int nItem, int nSubItem, bool bSelected);
    void Redraw(Target t, int nItem, BOOL bRedraw);
    // The colours of a cell written into text and bk; the font to draw it with, or null.
    CFont* Appearance(int nItem, int nSubItem, bool bSelected, COLORREF& text, COLORREF& bk);
    CFont* FontOf(iLS_item* pRec);
    int ColumnCount() const;

    CFont* m_pOldItemFont = nullptr;  // the font an item's font replaced during its drawing
    CFont* m_pOldCellFont = nullptr;  // the same for one sub-item
    CFont* m_pBaseFont = nullptr;
    LOGFONT m_lfBase{};
    bool m_bBaseFont = false;
    bool m_bItemSelected = false;
    COLORREF m_selBgColor;
    COLORREF m_selTxtColor;
    std::vector<std::unique_ptr<iLS_item>> m_colStyles;
};
