#include "expsea/dialogs/ReviewWindowSupport.h"

#include "app/HSEAOptions.h"
#include "app/HSEAProject.h"
#include "app/OrvaneApp.h"
#include "core/GfxUtil.h"
#include "core/SystemContext.h"
#include "platform/com/OleVariant.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/GraphCtrl.h"
#include "platform/ui/UiHost.h"

namespace ReviewWindows {

int DecimalPlaces() {
    CHSEAProject* pProject = GetCurrentProject();
    CHSEAOptions* pOptions = pProject ? pProject->GetOptions() : nullptr;
    return pOptions ? pOptions->m_nDecimalPlaces : 2;
}

COctaveManager* ProjectBands() { return GetSystemContext().GetProjectBands(); }

CString FormatCell(double dValue) {
    CString s;
    CGfxUtil::FormatExponent(s, dValue, DecimalPlaces());
    return s;
}

CString GridText(CMSFlexGrid& grid, bool bTrailingTab) {
    CString text;
    const long nRows = grid.GetRows(), nCols = grid.GetCols();
    for (long r = 0; r < nRows; r++) {
        for (long c = 0; c < nCols; c++) {
            if (c > 0 && !bTrailingTab) text += '\t';
            text += grid.GetTextMatrix(r, c);
            if (bTrailingTab) text += '\t';
        }
        text += "\r\n";
    }
    return text;
}

void CopyGrid(CMSFlexGrid& grid, bool bTrailingTab) {
    if (!AfxSetClipboardText(GridText(grid, bTrailingTab))) AfxMessageBox(IDS_CLIPBOARD_FAILED, MB_OK | MB_ICONEXCLAMATION);
}

void HighlightSubset(CGraphCtrl& graph, int s) {
    if (!graph.GetSafeHwnd()) return;
    const long n = graph.GetSubsets();
    for (long i = 0; i < n; i++)
        graph.SetPropertyIndexed(kPropSubsetLineType, i, COleVariant(static_cast<LONG>(i == s ? kHighlighted : 0), VT_I4));
    graph.Invalidate();
}

void SetGraphFonts(CGraphCtrl& graph) {
    graph.SetProperty(kPropTitleFont, COleVariant("Times New Roman"));
    graph.SetProperty(kPropLabelFont, COleVariant("Arial"));
}

CString AxisLabelOfType(int nType) { return CString(nType == 5 ? "Velocity, m/s" : "Pressure, Pa"); }

void SelectColumn(CMSFlexGrid& grid, int nCol) {
    if (!grid.GetSafeHwnd() || nCol < 0 || nCol >= grid.GetCols() || grid.GetRows() < 2) return;
    grid.SetLeftCol(nCol >= grid.GetFixedCols() ? nCol : grid.GetFixedCols());
    grid.SetRow(1);
    grid.SetCol(nCol);
    grid.SetRowSel(grid.GetRows() - 1);
    grid.SetColSel(nCol);
}

}  // namespace ReviewWindows
