// The text that the model tables copy of their grid's selection, and the copy itself: the
// selection's column headings and rows as tab-separated lines, put on the clipboard as CF_TEXT.
#pragma once

#include "platform/ui/FlexGrid.h"

class CWnd;

// The selected cells: rows and columns from the current cell to the selection's other corner.
struct GridSelection {
    long nRow1 = 0, nRow2 = 0, nCol1 = 0, nCol2 = 0;
};
GridSelection GetGridSelection(CMSFlexGrid& grid);
// "\t" and the row-0 text of every selected column.
CString SelectedHeadingsText(CMSFlexGrid& grid, const GridSelection& sel);
// Every selected row: the texts of its first nLeading columns joined by tabs, "\t" and the text
// of every selected column, "\r\n".
CString SelectedRowsText(CMSFlexGrid& grid, const GridSelection& sel, int nLeading);
// Puts the text on the clipboard of the window; message 7028 when the clipboard cannot be opened.
void CopyTableText(CWnd* pWnd, const CString& strText);
