// What the windows that review measurements share: the project's number of decimal places and
// band set, the table cells in exponent form, the whole table as tab-separated text on the
// clipboard, and the graph's subset grouping, highlight and fonts.
#pragma once

#include "platform/base/String.h"

class CGraphCtrl;
class CMSFlexGrid;
class COctaveManager;

namespace ReviewWindows {

// Message when the clipboard cannot be opened.
constexpr UINT IDS_CLIPBOARD_FAILED = 7028;
// The graph's wrapper properties: subset line type (highlight 11, else 0), subset point type
// (17 for source subsets, 0 for response ones), and the two fonts.
constexpr long kPropSubsetLineType = 134;
constexpr long kPropSubsetPointType = 470;
constexpr long kPropTitleFont = 431;
constexpr long kPropLabelFont = 439;
constexpr long kHighlighted = 11;
constexpr long kSourceSubset = 17;
// FlexGrid colours and column widths (twips).
constexpr unsigned long kColourRed = 255;
constexpr unsigned long kColourYellow = 65535;
constexpr unsigned long kColourWhite = 0xFFFFFF;
constexpr long kFirstColumnWidth = 600;
constexpr long kColumnWidth = 1000;
// Ctrl+C in a table.
constexpr short kKeyC = 67;
constexpr short kShiftCtrl = 2;

// The current project's "ORV_DecimalPlaces" (2 without a project).
int DecimalPlaces();
// The current project's band set; null without one.
COctaveManager* ProjectBands();
// The value in exponent form with the project's decimal places.
CString FormatCell(double dValue);
// The table as text: cells separated by tabs (followed by one each with bTrailingTab), rows
// ended by CR LF.
CString GridText(CMSFlexGrid& grid, bool bTrailingTab);
// Puts the table's text on the clipboard; message 7028 when that fails.
void CopyGrid(CMSFlexGrid& grid, bool bTrailingTab);
// Subset s drawn highlighted, the others plain (s < 0: none), then the graph redrawn.
void HighlightSubset(CGraphCtrl& graph, int s);
// The fonts "Times New Roman" and "Arial".
void SetGraphFonts(CGraphCtrl& graph);
// "Velocity, m/s" for a structural subsystem (type 5), else "Pressure, Pa".
CString AxisLabelOfType(int nType);
// Selects column nCol of the table from the first data row to the last and scrolls it to the
// left.
void SelectColumn(CMSFlexGrid& grid, int nCol);

}  // namespace ReviewWindows

#include <vector>

namespace ReviewWindows {

// The spectra of the local points of a source side and a response side, as the loading-point
// windows draw them: one subset and one table column per point (source points first), one
// point and one table row per band.
struct CLPPlot {
    CString strSource, strResponse;  // the subsystems, for the title "Src:%s, Res:%s"
    int nSourceType = 5, nResponseType = 5;
    CString strYLabel;  // empty: by the source type, and responses of the other type on a second axis
    std::vector<double> centres;
    std::vector<CString> bandLabels;
    std::vector<CString> subsetLabels;
    std::vector<CString> columnHeaders;
    std::vector<std::vector<double>> values;  // [subset][band]
    int nSourceSubsets = 0;
};
void DrawLPPlot(CGraphCtrl& graph, CMSFlexGrid& table, const CLPPlot& plot);

}  // namespace ReviewWindows
