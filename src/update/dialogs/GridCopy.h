// The text that a model table copies of its grid's selection: the selection's column headings and
// rows as tab-separated lines (CopyTableText of TableWindow.h puts it on the clipboard).
#pragma once

#include "platform/ui/FlexGrid.h"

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
