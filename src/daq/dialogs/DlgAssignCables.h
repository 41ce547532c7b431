// The cable assignment dialog (template 924): one row per slot with a drop-down of the cables;
// the map stays a permutation, since choosing for a slot the cable of another slot exchanges
// the two. The Enter key neither closes the dialog nor reaches the grid.
#pragma once

#include "app/controls/EmbeddedGridWnd.h"
#include "core/TvArray.h"
#include "platform/ui/Dialog.h"

class CDlgAssignCables : public CDialog {
public:
    enum { IDD = 924, IDC_GRID = 1000 };
    explicit CDlgAssignCables(CWnd* pParent = nullptr);

    // Entry i: the cable (from 0) of slot i + 1.
    void SetCableMap(const CTvArray<int>& map) { m_map.Copy(map); }
    void GetCableMap(CTvArray<int>& map) const { map.Copy(m_map); }
    CEmbeddedGridWnd& GetGrid() { return m_Grid; }

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    BOOL OnInitDialog() override;
    // The end of a cell's edit (lParam: row | column << 16): the chosen cable swaps places.
    afx_msg LRESULT OnEndEditing(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void FillGrid();

    CEmbeddedGridWnd m_Grid;
    CTvArray<int> m_map;
    CGXFont m_font;
    CGXFont m_boldFont;
};
