// CDataTableHooks: what the data table window calls of windows that are made elsewhere. The 3D
// model windows fill HighlightInModels when they open, so that a click on a grid cell shows the
// cell's subsystems (or a power contribution's marks) in them; without it nothing is shown.
#pragma once

#include <functional>

class CHSEATableData;

struct CDataTableHooks {
    // The cell (grid row and column, page) of the element was clicked.
    std::function<void(CHSEATableData* pTable, int nRow, int nColumn, int nPage)> HighlightInModels;
};

CDataTableHooks& DataTableHooks();
