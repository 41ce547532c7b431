// Grid editing: CFlexGridEx is the FlexGrid grid with in-cell editing through a drop-down list,
// spreadsheet-like Ctrl+arrow jumps and clearing of the selected cells with Delete; CCmbEx is the
// drop-down list it places over the cell being edited. Every change goes to the grid's parent:
//   0x8101 (wParam the cell, lParam the CCmbEx): editing starts, the parent fills the list;
//   0x8102 (wParam the cell, lParam the new text, or 0 when the cell was cleared).
// A cell travels as one value: column in the high 16 bits, row in the low 16 bits.
#pragma once

#include "platform/ui/ComboBox.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Gdi.h"

#define WM_FLEXGRID_BEGINEDIT 0x8101
#define WM_FLEXGRID_CELLSET 0x8102
#define WM_CMBEX_NOTIFY 0x8110

inline DWORD MakeGridCell(long nRow, long nCol) {
    return (static_cast<DWORD>(nCol & 0xFFFF) << 16) | static_cast<DWORD>(nRow & 0xFFFF);
}

class CCmbEx : public CComboBox {
    DECLARE_DYNAMIC(CCmbEx)
public:
    CCmbEx() = default;
    // Replaces the font by one of nPoints points of the face name (redrawn).
    void SetFont(int nPoints, LPCTSTR lpszFaceName);
    using CComboBox::SetFont;
    BOOL HasFocus() const { return m_bHasFocus; }

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    DECLARE_MESSAGE_MAP()

private:
    CFont m_font;
    BOOL m_bHasFocus = FALSE;
};

class CFlexGridEx : public CMSFlexGrid {
    DECLARE_DYNCREATE(CFlexGridEx)
public:
    enum : DWORD { optEdit = 0x1, optAppendRow = 0x2 };
    // Asked with a cell and the user value: non-zero allows.
    using Permission = int (*)(DWORD dwCell, DWORD dwUser);

    CFlexGridEx() = default;

    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                UINT nID, CCreateContext* pContext = nullptr) override;

    void SetOptions(DWORD dwOptions) { m_dwOptions = dwOptions; }
    DWORD GetOptions() const { return m_dwOptions; }
    void SetEditPermission(Permission pfn, DWORD dwUser) { m_pfnEdit = pfn; m_dwEditUser = dwUser; }
    void SetClearPermission(Permission pfn, DWORD dwUser) { m_pfnClear = pfn; m_dwClearUser = dwUser; }

    // Opens the drop-down over a cell (with option 0x1).
    void BeginEdit(long nRow, long nCol);
    BOOL IsEditing() const { return m_bEditing; }
    long GetEditRow() const { return m_nEditRow; }
    long GetEditCol() const { return m_nEditCol; }
    CCmbEx& GetDropDown() { return m_cmb; }

    // Inserts nCount empty rows before nIndex: 0, or Rows - 1 (index inside the fixed rows) or
    // Rows (index past the end) when nothing was done.
    long InsertRows(long nIndex, long nCount);
    // Removes rows nFirst .. nLast: 0, or Rows - 1 when nothing was done.
    long RemoveRows(long nFirst, long nLast);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void PreSubclassWindow() override;
    afx_msg LRESULT OnCmbNotify(WPARAM wParam, LPARAM lParam);
    void OnDblClick();
    void OnScroll();
    DECLARE_MESSAGE_MAP()
    DECLARE_EVENTSINK_MAP()

private:
    void Attach();
    bool HandleKey(UINT nChar);
    void Jump(int dRow, int dCol);
    void ClearSelection();
    void CommitEdit();

    CCmbEx m_cmb;
    DWORD m_dwOptions = 0;
    long m_nOriginLeft = 0, m_nOriginTop = 0;  // twips of cell (0, 0)
    int m_nPpiX = 96, m_nPpiY = 96;
    BOOL m_bEditing = FALSE;
    long m_nEditRow = 0, m_nEditCol = 0;
    Permission m_pfnEdit = nullptr;
    DWORD m_dwEditUser = 0;
    Permission m_pfnClear = nullptr;
    DWORD m_dwClearUser = 0;
};
