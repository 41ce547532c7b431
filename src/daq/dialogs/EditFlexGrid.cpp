/*
 * Typed text collects in m_strEdit and the whole buffer is written to the current cell after each
 * key, so BeginEdit or LoadBuffer must run first, or the previous cell's text would be written
 * here.
 */
#include "daq/dialogs/EditFlexGrid.h"

#include "platform/ui/UiTypes.h"

void CEditFlexGrid::BeginEdit() {
    LoadBuffer();
    SetBackColorSel(RGB(0, 255, 255));
}

void CEditFlexGrid::LoadBuffer() { m_strEdit = GetTextMatrix(GetRow(), GetCol()); }

void CEditFlexGrid::TypeChar(UINT nChar) {
    if (nChar == 8) {
        if (!m_strEdit.IsEmpty()) m_strEdit = m_strEdit.Left(m_strEdit.GetLength() - 1);
    } else if (nChar == '.') {
        m_strEdit.Empty();
    } else {
        m_strEdit += static_cast<char>(nChar);
    }
    SetTextMatrix(GetRow(), GetCol(), m_strEdit);
}

void CEditFlexGrid::MoveTo(long nRow, long nCol, bool bVertical) {
    SetTextMatrix(GetRow(), GetCol(), m_strEdit);
    // The text is already stored, so a move off the data cells still keeps it: with one fixed row,
    // moving up from row 1 asks for row 0 and stays.
    if (nRow < GetFixedRows() || nRow >= GetRows() || nCol < GetFixedCols() || nCol >= GetCols()) return;
    SetRow(nRow);
    SetCol(nCol);
    BeginEdit();
    if (bVertical && !GetRowIsVisible(nRow)) SetTopRow(nRow);
    if (!bVertical && !GetColIsVisible(nCol)) SetLeftCol(nCol);
}

void CEditFlexGrid::MoveUp() { MoveTo(GetRow() - 1, GetCol(), true); }
void CEditFlexGrid::MoveDown() { MoveTo(GetRow() + 1, GetCol(), true); }
void CEditFlexGrid::MoveLeft() { MoveTo(GetRow(), GetCol() - 1, false); }
void CEditFlexGrid::MoveRight() { MoveTo(GetRow(), GetCol() + 1, false); }
