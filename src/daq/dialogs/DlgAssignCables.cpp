/*
 * Shows one grid row per slot with a drop-down of cables and keeps the assignment in m_map, where
 * entry i is the cable of slot i + 1, counted from 0. Initialising the dialog fills the grid from
 * the map; each finished edit then changes the map by swapping two slots, so no cable is lost or
 * used twice if the map started that way.
 */
#include "daq/dialogs/DlgAssignCables.h"

#include <cstdlib>

#include "platform/ui/DC.h"

namespace DlgAssignCables_cpp {
constexpr COLORREF kHeaderColour = RGB(204, 255, 204);

// OnEndEditing splits this text at the blank and reads the number after it, so the two must change
// together.
CString CableText(int nCable) {
    CString s;
    s.Format("Cable %d", nCable + 1);
    return s;
}
} // namespace DlgAssignCables_cpp

BEGIN_MESSAGE_MAP(CDlgAssignCables, CDialog)
    ON_MESSAGE(WM_EMBEDDEDGRID_ENDEDITING, &CDlgAssignCables::OnEndEditing)
END_MESSAGE_MAP()

CDlgAssignCables::CDlgAssignCables(CWnd* pParent) : CDialog(IDD, pParent) {
    m_font.SetFaceName("MS UI Gothic").SetSize(9).SetCharSet(128);
    m_boldFont.SetFaceName("MS UI Gothic").SetSize(9).SetCharSet(128).SetWeight(700);
}

BOOL CDlgAssignCables::PreTranslateMessage(MSG* pMsg) {
    // Swallows Enter before the dialog handles it; otherwise the key could trigger the default
    // button and close the dialog during an edit.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

BOOL CDlgAssignCables::OnInitDialog() {
    CDialog::OnInitDialog();
    m_Grid.SubclassDlgItem(IDC_GRID, this);
    m_Grid.Initialize();
    FillGrid();
    return TRUE;
}

void CDlgAssignCables::FillGrid() {
    using namespace DlgAssignCables_cpp;
    const auto n = static_cast<ROWCOL>(m_map.GetSize());
    m_Grid.SetRowCount(n);
    m_Grid.SetColCount(1);
    m_Grid.SetColWidth(0, 0, 80);
    m_Grid.SetColWidth(1, 1, 100);
    if (n > 0) m_Grid.SetRowHeight(1, n, 20);
    CGXStyle header;
    header.SetInterior(kHeaderColour).SetFont(m_boldFont);
    m_Grid.SetStyleRange(CGXRange(0, 0), CGXStyle(header).SetValue("Slot"));
    m_Grid.SetStyleRange(CGXRange(0, 1), CGXStyle(header).SetValue("Cable ID"));
    // The choices are the cables in the map itself. Swaps only reorder them, so the list stays
    // valid without being rebuilt.
    CString strChoices;
    for (INT_PTR i = 0; i < m_map.GetSize(); ++i) strChoices += CableText(m_map[i]) + "\n";
    for (ROWCOL r = 1; r <= n; ++r) {
        CString strSlot;
        strSlot.Format("Slot %d", static_cast<int>(r));
        m_Grid.SetStyleRange(CGXRange(r, 0), CGXStyle(header)
                                                  .SetValue(strSlot)
                                                  .SetHorizontalAlignment(DT_CENTER)
                                                  .SetVerticalAlignment(DT_VCENTER));
        m_Grid.SetStyleRange(CGXRange(r, 1), CGXStyle()
                                                  .SetControl(GX_IDS_CTRL_CBS_DROPDOWNLIST)
                                                  .SetFont(m_font)
                                                  .SetHorizontalAlignment(DT_LEFT)
                                                  .SetVerticalAlignment(DT_VCENTER)
                                                  .SetChoiceList(strChoices)
                                                  .SetValue(CableText(m_map[static_cast<INT_PTR>(r) - 1])));
    }
}

// With the map 0, 1, 2, choosing "Cable 3" in row 1 gives v = 3 and a = 0. Slot 3 holds that
// cable, so the map becomes 2, 1, 0 and row 3 is rewritten as "Cable 1".
LRESULT CDlgAssignCables::OnEndEditing(WPARAM, LPARAM lParam) {
    const auto nRow = static_cast<ROWCOL>(LOWORD(lParam));
    if (nRow < 1 || nRow > static_cast<ROWCOL>(m_map.GetSize())) return 0;
    const CString strValue = m_Grid.GetValueRowCol(nRow, 1);
    int nStart = 0;
    strValue.Tokenize(" ", nStart);
    const int v = std::atoi(strValue.Tokenize(" ", nStart));
    // Text without a number makes atoi return 0, which ends here with the map unchanged.
    if (v - 1 < 0) return 0;
    const int a = m_map[static_cast<INT_PTR>(nRow) - 1];
    if (v == a + 1) return 0;
    for (INT_PTR k = 0; k < m_map.GetSize(); ++k) {
        if (m_map[k] + 1 != v) continue;
        m_map[static_cast<INT_PTR>(nRow) - 1] = v - 1;
        m_map[k] = a;
        m_Grid.SetValueRange(CGXRange(static_cast<ROWCOL>(k + 1), 1), DlgAssignCables_cpp::CableText(a));
        break;
    }
    return 0;
}
