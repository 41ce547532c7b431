/*
 * Normalises a grid selection to ascending bounds, which both text builders then walk inclusively.
 */
#include "update/dialogs/GridCopy.h"

#include <algorithm>

GridSelection GetGridSelection(CMSFlexGrid& grid) {
    GridSelection sel;
    // Row and RowSel may come in either order: a drag from row 5 up to row 2 gives 2 to 5.
    sel.nRow1 = std::min(grid.GetRow(), grid.GetRowSel());
    sel.nRow2 = std::max(grid.GetRow(), grid.GetRowSel());
    sel.nCol1 = std::min(grid.GetCol(), grid.GetColSel());
    sel.nCol2 = std::max(grid.GetCol(), grid.GetColSel());
    return sel;
}

CString SelectedHeadingsText(CMSFlexGrid& grid, const GridSelection& sel) {
    CString strText;
    for (long c = sel.nCol1; c <= sel.nCol2; c++) strText += "\t" + grid.GetTextMatrix(0, c);
    return strText;
}

CString SelectedRowsText(CMSFlexGrid& grid, const GridSelection& sel, int nLeading) {
    CString strText;
    for (long r = sel.nRow1; r <= sel.nRow2; r++) {
        for (int c = 0; c < nLeading; c++) strText += (c > 0 ? "\t" : "") + grid.GetTextMatrix(r, c);
        // Each text brings its own tab, so no separator is needed after the leading columns.
        for (long c = sel.nCol1; c <= sel.nCol2; c++) strText += "\t" + grid.GetTextMatrix(r, c);
        strText += "\r\n";
    }
    return strText;
}
