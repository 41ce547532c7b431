/*
 * Formats measurement values and puts them into the graph and grid controls of the review windows.
 * DrawLPPlot fills both controls from one CLPPlot, while the smaller helpers copy, highlight or
 * select what is already displayed. The number of decimals comes from the current project at each
 * call, so cells written earlier keep their old format until they are filled again. Several
 * helpers return early or skip a control whose window does not exist yet.
 */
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

// Fixed rows and columns are included, so the headers are copied too. A row of cells a and b gives
// "a, tab, b" or, with bTrailingTab, "a, tab, b, tab", each followed by CR LF.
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

// Writes the line type of every subset, not just of s, which also clears an earlier highlight. An
// s at or beyond the subset count highlights nothing.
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
    // Row 1 is the first data row, so a table of fewer than two rows has nothing to select.
    if (!grid.GetSafeHwnd() || nCol < 0 || nCol >= grid.GetCols() || grid.GetRows() < 2) return;
    // A fixed column cannot be the leftmost scrolled one; for it the view goes back to the first
    // scrollable column.
    grid.SetLeftCol(nCol >= grid.GetFixedCols() ? nCol : grid.GetFixedCols());
    // Row and Col set the anchor and collapse the selection to that cell, so RowSel and ColSel
    // must be set after them to stretch it down the column.
    grid.SetRow(1);
    grid.SetCol(nCol);
    grid.SetRowSel(grid.GetRows() - 1);
    grid.SetColSel(nCol);
}

}  // namespace ReviewWindows

namespace ReviewWindows {

// The sizes of values and centres alone decide the number of subsets and bands. The other vectors
// may be shorter: missing labels are left empty and missing values become 0. Graph and table are
// filled independently, so either may be without a window.
void DrawLPPlot(CGraphCtrl& graph, CMSFlexGrid& table, const CLPPlot& plot) {
    const int n = static_cast<int>(plot.values.size()), B = static_cast<int>(plot.centres.size());
    if (graph.GetSafeHwnd()) {
        graph.SetPEactions(20);
        graph.SetSubsets(n);
        graph.SetPoints(B);
        for (int i = 0; i < n; i++) {
            graph.SetSubsetLabels(i, i < static_cast<int>(plot.subsetLabels.size()) ? plot.subsetLabels[i] : CString());
            graph.SetPropertyIndexed(kPropSubsetPointType, i,
                                     COleVariant(static_cast<LONG>(i < plot.nSourceSubsets ? kSourceSubset : 0), VT_I4));
            graph.SetPropertyIndexed(kPropSubsetLineType, i, COleVariant(static_cast<LONG>(0), VT_I4));
            for (int k = 0; k < B; k++) {
                graph.SetXData(i, k, static_cast<float>(plot.centres[static_cast<size_t>(k)]));
                const auto& row = plot.values[static_cast<size_t>(i)];
                graph.SetYData(i, k, static_cast<float>(k < static_cast<int>(row.size()) ? row[static_cast<size_t>(k)] : 0.0));
            }
        }
        CString strTitle;
        strTitle.Format("Src:%s, Res:%s", plot.strSource.GetString(), plot.strResponse.GetString());
        graph.SetMainTitle(strTitle);
        graph.SetSubTitle("");
        graph.SetXAxisLabel("Freq.[Hz]");
        graph.SetYAxisLabel(plot.strYLabel.IsEmpty() ? AxisLabelOfType(plot.nSourceType) : plot.strYLabel);
        // Responses of the other type (pressures against velocities) on an axis of their own.
        const int nResponses = n - plot.nSourceSubsets;
        // The second axis is used only when no label was given, the types differ and there are
        // responses. With 5 subsets of which 2 are sources, nResponses is 3 and the last three
        // subsets go to the right axis, which relies on the source points coming first; 0 keeps
        // all on the left axis.
        const bool bRightAxis = plot.strYLabel.IsEmpty() && plot.nResponseType != plot.nSourceType && nResponses > 0;
        graph.SetRYAxisComparisonSubsets(bRightAxis ? nResponses : 0);
        graph.SetRYAxisLabel(bRightAxis ? AxisLabelOfType(plot.nResponseType) : CString());
        SetGraphFonts(graph);
        graph.SetXAxisScaleControl(1);
        graph.SetPEactions(0);
    }
    if (table.GetSafeHwnd()) {
        // Redrawing stays off while the cells are written and must be turned on again at the end,
        // or the table would not repaint.
        table.SetRedraw(FALSE);
        table.Clear();
        table.SetRows(B + 1);
        table.SetCols(n + 1);
        // The grid needs at least one row that is not fixed; without bands the heading row is the
        // only one, so it cannot be fixed.
        table.SetFixedRows(B > 0 ? 1 : 0);
        table.SetFixedCols(1);
        table.SetColWidth(0, kFirstColumnWidth);
        table.SetTextMatrix(0, 0, "Freq.[Hz]");
        for (int i = 0; i < n; i++) {
            table.SetColWidth(i + 1, kColumnWidth);
            if (i < static_cast<int>(plot.columnHeaders.size())) table.SetTextMatrix(0, i + 1, plot.columnHeaders[i]);
        }
        // The table is the transpose of values: values[i][k] goes to row k + 1, column i + 1, past
        // the heading row and the frequency column.
        for (int k = 0; k < B; k++) {
            table.SetTextMatrix(k + 1, 0, k < static_cast<int>(plot.bandLabels.size()) ? plot.bandLabels[k] : CString());
            for (int i = 0; i < n; i++) {
                const auto& row = plot.values[static_cast<size_t>(i)];
                table.SetTextMatrix(k + 1, i + 1, FormatCell(k < static_cast<int>(row.size()) ? row[static_cast<size_t>(k)] : 0.0));
            }
        }
        // The headers ("Freq.[Hz]", "<subsystem> LP#<n>") shown whole.
        for (long c = 0; c <= n; c++) FitFlexGridColumn(table, c, c == 0 ? kFirstColumnWidth : kColumnWidth);
        table.SetRedraw(TRUE);
    }
}

}  // namespace ReviewWindows
