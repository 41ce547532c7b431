// CEditFlexGrid: the FlexGrid grid with typing into its current cell. The edit buffer holds the
// text of the cell being edited; typed characters go to the buffer and from it to the cell; the
// arrow moves write the buffer and go on editing the neighbouring data cell. The cell being
// edited shows cyan.
#pragma once

#include "platform/ui/FlexGrid.h"

class CEditFlexGrid : public CMSFlexGrid {
public:
    // The buffer takes the current cell's text, and the selection shows cyan.
    void BeginEdit();
    // The buffer takes the current cell's text (after the grid was filled).
    void LoadBuffer();
    // Backspace (8) drops the last character, "." (46) empties the buffer, any other character
    // is appended; the buffer then goes into the current cell.
    void TypeChar(UINT nChar);
    void MoveUp();
    void MoveDown();
    void MoveLeft();
    void MoveRight();

    CString m_strEdit;

private:
    void MoveTo(long nRow, long nCol, bool bVertical);
};
