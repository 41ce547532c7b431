/*
 * Divides a window into a grid of panes, child windows whose control ids encode row and column. A
 * dynamic splitter starts with one view and changes through SplitRow, SplitColumn, DeleteRow and
 * DeleteColumn; a static one has a fixed grid that CreateView fills. Each row and column has an
 * ideal, a minimum and a current size. RecalcLayout derives the current sizes from the other two
 * and the client area, then moves, shows or hides the panes, so it must run after those sizes
 * change. Commands and notifications the splitter does not handle go on to the parent frame.
 */
#include "platform/ui/SplitterWnd.h"

#include <algorithm>
#include <climits>

#include "platform/ui/Document.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/View.h"
#include "platform/ui/WndCore.h"

IMPLEMENT_DYNAMIC(CSplitterWnd, CWnd)

BEGIN_MESSAGE_MAP(CSplitterWnd, CWnd)
    ON_WM_SIZE()
END_MESSAGE_MAP()

CSplitterWnd* CView::GetParentSplitter(const CWnd* pWnd, BOOL bAnyState) {
    if (!pWnd) return nullptr;
    // Only the direct parent counts: a view inside another window within a pane gets null.
    auto* pSplitter = dynamic_cast<CSplitterWnd*>(pWnd->GetParent());
    if (!pSplitter) return nullptr;
    // Unless any state will do, only a splitter that can split.
    if (!bAnyState && !pSplitter->IsDynamic()) return nullptr;
    return pSplitter;
}

CSplitterWnd::CSplitterWnd() = default;
CSplitterWnd::~CSplitterWnd() = default;

BOOL CSplitterWnd::Create(CWnd* pParentWnd, int nMaxRows, int nMaxCols, SIZE sizeMin, CCreateContext* pContext,
                          DWORD dwStyle, UINT nID) {
    if (!pParentWnd || nMaxRows < 1 || nMaxRows > 2 || nMaxCols < 1 || nMaxCols > 2 || !pContext ||
        !pContext->m_pNewViewClass)
        return FALSE;
    m_bDynamic = TRUE;
    m_nMaxRows = nMaxRows;
    m_nMaxCols = nMaxCols;
    m_nRows = m_nCols = 1;
    m_sizeMin = sizeMin;
    m_pDynamicViewClass = pContext->m_pNewViewClass;
    // The arrays get room for the maximum grid now, so a later split needs only a higher m_nRows
    // or m_nCols. They are filled before the window is created because RecalcLayout, run on
    // WM_SIZE, indexes them by those counts.
    m_rowInfo.assign(static_cast<std::size_t>(nMaxRows), RowColInfo{static_cast<int>(sizeMin.cy), 0, 0});
    m_colInfo.assign(static_cast<std::size_t>(nMaxCols), RowColInfo{static_cast<int>(sizeMin.cx), 0, 0});
    if (!CWnd::Create(nullptr, nullptr, (dwStyle & ~static_cast<DWORD>(SPLS_DYNAMIC_SPLIT)) | WS_CHILD,
                      CRect(0, 0, 0, 0), pParentWnd, nID))
        return FALSE;
    return CreateView(0, 0, pContext->m_pNewViewClass, CSize(0, 0), pContext);
}

BOOL CSplitterWnd::CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle, UINT nID) {
    // IsChildPane decodes ids in steps of 16, so a column beyond the sixteenth could not be told
    // apart from the next row.
    if (!pParentWnd || nRows < 1 || nRows > 16 || nCols < 1 || nCols > 16) return FALSE;
    m_bDynamic = FALSE;
    m_nMaxRows = m_nRows = nRows;
    m_nMaxCols = m_nCols = nCols;
    m_rowInfo.assign(static_cast<std::size_t>(nRows), RowColInfo{});
    m_colInfo.assign(static_cast<std::size_t>(nCols), RowColInfo{});
    return CWnd::Create(nullptr, nullptr, dwStyle | WS_CHILD, CRect(0, 0, 0, 0), pParentWnd, nID);
}

BOOL CSplitterWnd::CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext) {
    if (!m_hWnd || row < 0 || row >= m_nMaxRows || col < 0 || col >= m_nMaxCols || !pViewClass) return FALSE;
    if (GetDlgItem(IdFromRowCol(row, col))) return FALSE;  // the pane exists
    // Each size belongs to a whole column or row, so the latest pane created there sets it for its
    // neighbours too.
    m_colInfo[static_cast<std::size_t>(col)].nIdealSize = sizeInit.cx;
    m_rowInfo[static_cast<std::size_t>(row)].nIdealSize = sizeInit.cy;
    bool bSendInitialUpdate = false;
    CCreateContext contextT;
    if (!pContext) {
        // A view beside the active one shows the same document.
        if (auto* pOld = dynamic_cast<CView*>(GetActivePane())) {
            contextT.m_pLastView = pOld;
            contextT.m_pCurrentDoc = pOld->GetDocument();
            if (contextT.m_pCurrentDoc) contextT.m_pNewDocTemplate = contextT.m_pCurrentDoc->GetDocTemplate();
        }
        pContext = &contextT;
        bSendInitialUpdate = true;
    }
    CObject* pObject = pViewClass->CreateObject();
    auto* pWnd = dynamic_cast<CWnd*>(pObject);
    if (!pWnd) {
        delete pObject;
        return FALSE;
    }
    // A view is treated as deleting itself when its window cannot be created, so it must not be
    // deleted here as well; another kind of window still belongs to this method at that point.
    bool selfDeleting = dynamic_cast<CView*>(pWnd) != nullptr;
    DWORD style = AFX_WS_DEFAULT_VIEW & ~static_cast<DWORD>(WS_BORDER);
    if (!pWnd->Create(nullptr, nullptr, style, CRect(CPoint(0, 0), sizeInit), this, IdFromRowCol(row, col), pContext)) {
        if (!selfDeleting) delete pWnd;
        return FALSE;
    }
    // When the caller supplies a context, sending the initial update is left to the caller.
    if (bSendInitialUpdate) pWnd->SendMessage(WM_INITIALUPDATE);
    return TRUE;
}

void CSplitterWnd::GetRowInfo(int row, int& cyCur, int& cyMin) const {
    cyCur = cyMin = 0;
    if (row < 0 || row >= static_cast<int>(m_rowInfo.size())) return;
    cyCur = m_rowInfo[static_cast<std::size_t>(row)].nCurSize;
    cyMin = m_rowInfo[static_cast<std::size_t>(row)].nMinSize;
}

// Negative sizes are stored as 0. The panes do not move until RecalcLayout runs.
void CSplitterWnd::SetRowInfo(int row, int cyIdeal, int cyMin) {
    if (row < 0 || row >= static_cast<int>(m_rowInfo.size())) return;
    m_rowInfo[static_cast<std::size_t>(row)].nIdealSize = std::max(cyIdeal, 0);
    m_rowInfo[static_cast<std::size_t>(row)].nMinSize = std::max(cyMin, 0);
}

void CSplitterWnd::GetColumnInfo(int col, int& cxCur, int& cxMin) const {
    cxCur = cxMin = 0;
    if (col < 0 || col >= static_cast<int>(m_colInfo.size())) return;
    cxCur = m_colInfo[static_cast<std::size_t>(col)].nCurSize;
    cxMin = m_colInfo[static_cast<std::size_t>(col)].nMinSize;
}

void CSplitterWnd::SetColumnInfo(int col, int cxIdeal, int cxMin) {
    if (col < 0 || col >= static_cast<int>(m_colInfo.size())) return;
    m_colInfo[static_cast<std::size_t>(col)].nIdealSize = std::max(cxIdeal, 0);
    m_colInfo[static_cast<std::size_t>(col)].nMinSize = std::max(cxMin, 0);
}

CWnd* CSplitterWnd::GetPane(int row, int col) const {
    if (row < 0 || row >= m_nRows || col < 0 || col >= m_nCols) return nullptr;
    return GetDlgItem(IdFromRowCol(row, col));
}

BOOL CSplitterWnd::IsChildPane(CWnd* pWnd, int* pRow, int* pCol) {
    if (!pWnd || pWnd->GetParent() != this) return FALSE;
    // The offset is row * 16 + col: an id 18 above AFX_IDW_PANE_FIRST is row 1, column 2.
    int id = pWnd->GetDlgCtrlID() - AFX_IDW_PANE_FIRST;
    int row = id / 16, col = id % 16;
    if (id < 0 || row >= m_nRows || col >= m_nCols) return FALSE;
    if (pRow) *pRow = row;
    if (pCol) *pCol = col;
    return TRUE;
}

namespace {
// Sizes along one direction, as the class library lays them out.
void LayoutRowCol(std::vector<int>& cur, std::vector<int> ideal, const std::vector<int>& mins, int nSize, int gap,
                  int border2) {
    int n = static_cast<int>(cur.size());
    if (n == 0) return;
    if (nSize < 0) nSize = 0;
    // An ideal size below its minimum becomes 0, which hides the row or column instead of showing
    // it too small. The last entry's ideal size is not read, since it takes what is left.
    for (int i = 0; i < n - 1; ++i) {
        if (ideal[static_cast<std::size_t>(i)] < mins[static_cast<std::size_t>(i)]) ideal[static_cast<std::size_t>(i)] = 0;
        cur[static_cast<std::size_t>(i)] = ideal[static_cast<std::size_t>(i)];
    }
    // INT_MAX makes the last entry ask for everything; the nSize < c branch below cuts it to what
    // remains. With nSize 200, gap 7 and a first size of 80, the last gets 200 - 80 - 7 = 113.
    cur[static_cast<std::size_t>(n - 1)] = INT_MAX;
    for (int i = 0; i < n; ++i) {
        auto& c = cur[static_cast<std::size_t>(i)];
        if (nSize == 0) {
            c = 0;
            continue;
        } else if (nSize < mins[static_cast<std::size_t>(i)] && i != 0) {
            // Too little is left for this entry's minimum, so it is hidden and the one before
            // takes the rest. With nSize 100, gap 7, border2 2, a first size of 80 and a second
            // minimum of 20, only 13 remain, and the first grows to 80 + 13 + 2 = 95.
            c = 0;
            cur[static_cast<std::size_t>(i - 1)] += nSize + border2;
            nSize = 0;
        } else {
            if (c == 0) {
                // hidden
            } else if (nSize < c) {
                c = nSize;
                nSize = 0;
            } else {
                nSize -= c;
            }
        }
        if (i != n - 1) {
            if (nSize > gap) {
                nSize -= gap;
            } else {
                // There is no room beyond the gap, so this entry takes the rest, less the part of
                // the gap that is not border. With 4 left, gap 7 and border2 2, a size of 80
                // becomes 80 + 4 - 5 = 79, and later entries get 0.
                c += nSize;
                if (c > gap - border2) c -= gap - border2;
                nSize = 0;
            }
        }
    }
}
} // namespace

void CSplitterWnd::RecalcLayout() {
    if (!m_hWnd) return;
    CRect rc;
    GetClientRect(&rc);
    auto layout = [&](std::vector<RowColInfo>& info, int count, int size, int gap, int border) {
        std::vector<int> cur(static_cast<std::size_t>(count)), ideal(static_cast<std::size_t>(count)),
            mins(static_cast<std::size_t>(count));
        // Only the first count entries take part; a dynamic splitter's arrays can be longer than
        // its current grid.
        for (int i = 0; i < count; ++i) {
            ideal[static_cast<std::size_t>(i)] = info[static_cast<std::size_t>(i)].nIdealSize;
            mins[static_cast<std::size_t>(i)] = info[static_cast<std::size_t>(i)].nMinSize;
        }
        LayoutRowCol(cur, ideal, mins, size, gap, border);
        for (int i = 0; i < count; ++i) info[static_cast<std::size_t>(i)].nCurSize = cur[static_cast<std::size_t>(i)];
    };
    layout(m_colInfo, m_nCols, rc.Width(), m_cxSplitterGap, m_cxBorder);
    layout(m_rowInfo, m_nRows, rc.Height(), m_cySplitterGap, m_cyBorder);
    for (int row = 0; row < m_nRows; ++row)
        for (int col = 0; col < m_nCols; ++col) {
            CWnd* pPane = GetPane(row, col);
            if (!pPane) continue;
            CRect r = GetPaneRect(row, col);
            // A cell of size 0 hides its pane but keeps the window, so the pane comes back once
            // there is room.
            if (r.IsRectEmpty()) {
                if (pPane->GetStyle() & WS_VISIBLE) pPane->ShowWindow(SW_HIDE);
                continue;
            }
            CRect now;
            // GetWindowRect gives screen coordinates, which must be converted before the
            // comparison with r. Panes already in place are not moved, which spares them needless
            // work.
            pPane->GetWindowRect(&now);
            ScreenToClient(&now);
            if (now != r) pPane->MoveWindow(&r);
            if (!(pPane->GetStyle() & WS_VISIBLE)) pPane->ShowWindow(SW_SHOWNA);
        }
    kv_ui::Changed(this);
}

CRect CSplitterWnd::GetPaneRect(int row, int col) const {
    if (row < 0 || row >= m_nRows || col < 0 || col >= m_nCols) return CRect();
    int x = 0, y = 0;
    for (int c = 0; c < col; ++c) {
        int w = m_colInfo[static_cast<std::size_t>(c)].nCurSize;
        x += w + (w > 0 ? m_cxSplitterGap : 0);
    }
    for (int r = 0; r < row; ++r) {
        int h = m_rowInfo[static_cast<std::size_t>(r)].nCurSize;
        y += h + (h > 0 ? m_cySplitterGap : 0);
    }
    int w = m_colInfo[static_cast<std::size_t>(col)].nCurSize, h = m_rowInfo[static_cast<std::size_t>(row)].nCurSize;
    if (w <= 0 || h <= 0) return CRect();
    return CRect(x, y, x + w, y + h);
}

void CSplitterWnd::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    RecalcLayout();
}

CWnd* CSplitterWnd::GetActivePane(int* pRow, int* pCol) {
    // The frame's active view wins over the focus. If that view is not a direct pane of this
    // splitter the answer is null, and the focus is not tried.
    CFrameWnd* pFrame = GetParentFrame();
    CWnd* pView = pFrame ? static_cast<CWnd*>(pFrame->GetActiveView()) : nullptr;
    if (!pView) pView = GetFocus();
    if (pView && !IsChildPane(pView, pRow, pCol)) pView = nullptr;
    return pView;
}

void CSplitterWnd::SetActivePane(int row, int col, CWnd* pWnd) {
    CWnd* pPane = pWnd ? pWnd : GetPane(row, col);
    if (!pPane) return;
    CFrameWnd* pFrame = GetParentFrame();
    // SetFocus serves panes that are not views, and views without a frame.
    if (auto* pView = dynamic_cast<CView*>(pPane); pView && pFrame)
        pFrame->SetActiveView(pView);
    else
        pPane->SetFocus();
}

BOOL CSplitterWnd::SplitRow(int cyBefore) {
    if (!m_bDynamic || m_nRows >= m_nMaxRows || !m_pDynamicViewClass) return FALSE;
    CRect rc;
    GetClientRect(&rc);
    // Both parts must reach the minimum height: with a client height of 200, a gap of 7 and a
    // minimum of 20, cyBefore may run from 20 to 173.
    if (cyBefore < m_sizeMin.cy || rc.Height() - cyBefore - m_cySplitterGap < m_sizeMin.cy) return FALSE;
    m_rowInfo[0].nIdealSize = cyBefore;
    int newRow = m_nRows;
    m_nRows = newRow + 1;
    for (int col = 0; col < m_nCols; ++col) {
        if (!CreateView(newRow, col, m_pDynamicViewClass, CSize(0, 0), nullptr)) {
            // Undo the half-made split.
            for (int c = 0; c < col; ++c)
                if (CWnd* p = GetDlgItem(IdFromRowCol(newRow, c))) p->DestroyWindow();
            m_nRows = newRow;
            RecalcLayout();
            return FALSE;
        }
    }
    RecalcLayout();
    return TRUE;
}

BOOL CSplitterWnd::SplitColumn(int cxBefore) {
    if (!m_bDynamic || m_nCols >= m_nMaxCols || !m_pDynamicViewClass) return FALSE;
    CRect rc;
    GetClientRect(&rc);
    if (cxBefore < m_sizeMin.cx || rc.Width() - cxBefore - m_cxSplitterGap < m_sizeMin.cx) return FALSE;
    m_colInfo[0].nIdealSize = cxBefore;
    int newCol = m_nCols;
    m_nCols = newCol + 1;
    for (int row = 0; row < m_nRows; ++row) {
        if (!CreateView(row, newCol, m_pDynamicViewClass, CSize(0, 0), nullptr)) {
            // Destroys the panes made before the failure, so that none is left in a column outside
            // the grid.
            for (int r = 0; r < row; ++r)
                if (CWnd* p = GetDlgItem(IdFromRowCol(r, newCol))) p->DestroyWindow();
            m_nCols = newCol;
            RecalcLayout();
            return FALSE;
        }
    }
    RecalcLayout();
    return TRUE;
}

void CSplitterWnd::DeleteRow(int rowDelete) {
    if (!m_bDynamic || m_nRows < 2 || rowDelete < 0 || rowDelete >= m_nRows) return;
    CFrameWnd* pFrame = GetParentFrame();
    for (int col = 0; col < m_nCols; ++col) {
        CWnd* pPane = GetPane(rowDelete, col);
        if (!pPane) continue;
        // The frame must let go of the view before it is destroyed, or it would keep a pointer to
        // a dead one.
        if (pFrame && pFrame->GetActiveView() == pPane) pFrame->SetActiveView(nullptr, FALSE);
        pPane->DestroyWindow();
    }
    // The remaining row becomes row 0.
    if (rowDelete == 0)
        for (int col = 0; col < m_nCols; ++col)
            if (CWnd* p = GetDlgItem(IdFromRowCol(1, col))) p->SetDlgCtrlID(IdFromRowCol(0, col));
    // A dynamic splitter has at most two rows, so one remains, and as the last entry in the layout
    // it gets the full height.
    m_nRows = 1;
    // An active view that survived stays active; only a frame left without one gets the first
    // pane.
    if (pFrame && !pFrame->GetActiveView())
        if (auto* pView = dynamic_cast<CView*>(GetPane(0, 0))) pFrame->SetActiveView(pView);
    RecalcLayout();
}

void CSplitterWnd::DeleteColumn(int colDelete) {
    if (!m_bDynamic || m_nCols < 2 || colDelete < 0 || colDelete >= m_nCols) return;
    CFrameWnd* pFrame = GetParentFrame();
    for (int row = 0; row < m_nRows; ++row) {
        CWnd* pPane = GetPane(row, colDelete);
        if (!pPane) continue;
        if (pFrame && pFrame->GetActiveView() == pPane) pFrame->SetActiveView(nullptr, FALSE);
        pPane->DestroyWindow();
    }
    // Column 1 takes over the ids of column 0 so that GetPane finds it there. This has to follow
    // the destruction above, or two windows would share one id.
    if (colDelete == 0)
        for (int row = 0; row < m_nRows; ++row)
            if (CWnd* p = GetDlgItem(IdFromRowCol(row, 1))) p->SetDlgCtrlID(IdFromRowCol(row, 0));
    m_nCols = 1;
    if (pFrame && !pFrame->GetActiveView())
        if (auto* pView = dynamic_cast<CView*>(GetPane(0, 0))) pFrame->SetActiveView(pView);
    RecalcLayout();
}

BOOL CSplitterWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (CWnd::OnCommand(wParam, lParam)) return TRUE;
    // Commands of the panes go on to the frame.
    CFrameWnd* pFrame = GetParentFrame();
    // The frame's answer decides whether the command counts as handled.
    return pFrame && pFrame->SendMessage(WM_COMMAND, wParam, lParam) != 0;
}

BOOL CSplitterWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (CWnd::OnNotify(wParam, lParam, pResult)) return TRUE;
    CFrameWnd* pFrame = GetParentFrame();
    // With a frame, the notification counts as handled whatever the frame answers; that answer is
    // handed back through *pResult.
    if (!pFrame) return FALSE;
    *pResult = pFrame->SendMessage(WM_NOTIFY, wParam, lParam);
    return TRUE;
}
