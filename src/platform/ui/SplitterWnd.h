// CSplitterWnd: panes in rows and columns with splitter bars between them. A static splitter has
// a fixed grid whose panes the program makes (CreateView); a dynamic splitter starts with one
// pane and the user splits it (SplitRow/SplitColumn make a new view of the first pane's class on
// the same document). Pane ids are AFX_IDW_PANE_FIRST + 16 * row + column.
//
// Sizes follow the class library: every row and column but the last takes its ideal size, the
// last takes the rest; one whose ideal size is below its minimum is hidden (size 0), and one for
// which less than its minimum is left gives its room to the one before it.
#pragma once

#include <vector>

#include "platform/ui/DocViewDefs.h"
#include "platform/ui/Wnd.h"

struct CCreateContext;

#define SPLS_DYNAMIC_SPLIT 0x0001

class CSplitterWnd : public CWnd {
    DECLARE_DYNAMIC(CSplitterWnd)
public:
    CSplitterWnd();
    ~CSplitterWnd() override;

    // Dynamic: at most nMaxRows x nMaxCols (each 1 or 2), starting with one pane of the
    // context's view class.
    BOOL Create(CWnd* pParentWnd, int nMaxRows, int nMaxCols, SIZE sizeMin, CCreateContext* pContext,
                DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL | SPLS_DYNAMIC_SPLIT,
                UINT nID = AFX_IDW_PANE_FIRST);
    // Static: nRows x nCols panes (at most 16 each) that the program makes with CreateView.
    BOOL CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle = WS_CHILD | WS_VISIBLE,
                      UINT nID = AFX_IDW_PANE_FIRST);
    virtual BOOL CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext);

    int GetRowCount() const { return m_nRows; }
    int GetColumnCount() const { return m_nCols; }
    int GetMaxRowCount() const { return m_nMaxRows; }
    int GetMaxColumnCount() const { return m_nMaxCols; }
    void GetRowInfo(int row, int& cyCur, int& cyMin) const;
    void SetRowInfo(int row, int cyIdeal, int cyMin);
    void GetColumnInfo(int col, int& cxCur, int& cxMin) const;
    void SetColumnInfo(int col, int cxIdeal, int cxMin);
    CWnd* GetPane(int row, int col) const;
    BOOL IsChildPane(CWnd* pWnd, int* pRow, int* pCol);
    int IdFromRowCol(int row, int col) const { return AFX_IDW_PANE_FIRST + row * 16 + col; }
    // The rectangle of a pane in the splitter's client area (empty for a hidden pane).
    CRect GetPaneRect(int row, int col) const;

    virtual void RecalcLayout();
    virtual CWnd* GetActivePane(int* pRow = nullptr, int* pCol = nullptr);
    virtual void SetActivePane(int row, int col, CWnd* pWnd = nullptr);

    // Dynamic splitting (the user's drag of a split box): the new row or column's view is of
    // the class of pane (0, 0), on its document.
    virtual BOOL SplitRow(int cyBefore);
    virtual BOOL SplitColumn(int cxBefore);
    virtual void DeleteRow(int rowDelete);
    virtual void DeleteColumn(int colDelete);
    BOOL IsDynamic() const { return m_bDynamic; }

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    int m_cxSplitterGap = 7;
    int m_cySplitterGap = 7;
    int m_cxBorder = 2;
    int m_cyBorder = 2;

protected:
    struct RowColInfo {
        int nMinSize = 0;
        int nIdealSize = 0;
        int nCurSize = 0;
    };

    afx_msg void OnSize(UINT nType, int cx, int cy);

    BOOL m_bDynamic = FALSE;
    int m_nMaxRows = 1;
    int m_nMaxCols = 1;
    int m_nRows = 1;
    int m_nCols = 1;
    CSize m_sizeMin;
    CRuntimeClass* m_pDynamicViewClass = nullptr;
    std::vector<RowColInfo> m_rowInfo;
    std::vector<RowColInfo> m_colInfo;

    DECLARE_MESSAGE_MAP()
};
