// The command ids, messages and resources of the data table window (page list, grid and graph)
// and of the cavity power-contribution view.
#pragma once

#include "platform/base/Types.h"

namespace datatable {

// ---- commands --------------------------------------------------------------------------------------
inline constexpr UINT kCmdCopy = 57634;        // copy the selection with headings
inline constexpr UINT kCmdPaste = 57637;
inline constexpr UINT kCmdUndo = 57643;
inline constexpr UINT kCmdCopyValues = 2039;   // copy the selection without headings
inline constexpr UINT kCmdFind = 2052;         // find a subsystem (vector) or a pair (matrix)
inline constexpr UINT kCmdCalculation = 2074;  // the calculation of a three-column work table
inline constexpr UINT kCmdOptions = 2084;      // the project options sheet
inline constexpr UINT kCmdPowerLawFit = 2133;  // power-law fit of a CLF or DLF spectrum

// ---- messages ----------------------------------------------------------------------------------------
inline constexpr UINT kMsgPasted = 9222;       // to the window that opened the table; wParam the document

// ---- strings -----------------------------------------------------------------------------------------
inline constexpr UINT kMsgChooseSubsystem = 1055;
inline constexpr UINT kMsgNoClipboardText = 7024;
inline constexpr UINT kMsgClipboard = 7028;
inline constexpr UINT kMsgPasteAtHeading = 7362;
inline constexpr UINT kMsgCannotFit = 7375;
// A paste that left fields out: nothing pasted (%s the first field), or %d values pasted and %d
// fields left out, the first %s.
inline constexpr UINT kMsgPastedNothing = 9661;
inline constexpr UINT kMsgPastedSome = 9662;
inline constexpr UINT kStrPowerContributionName = 8002;
inline constexpr UINT kStrInputLevelsName = 8152;
inline constexpr UINT kStrInputContributionName = 8193;
// The note under a measured CLF/DLF matrix: a zero was not measured.
inline constexpr UINT kStrNotMeasuredNote = 7769;

// ---- templates and controls ------------------------------------------------------------------------
inline constexpr UINT kIddSelectView = 5026;
inline constexpr UINT kIdcPageList = 4096;
inline constexpr UINT kIddTableView = 5027;
inline constexpr UINT kIdcGrid = 4097;
inline constexpr UINT kIdcTableNote = 4098;    // a note under the grid, shown for some tables
inline constexpr UINT kIdcGraph = 1005;        // the graph control of the graph pane

// Hint of the graph pane: highlight no curve, every curve in its normal colour.
inline constexpr LPARAM kHintNoCurve = -1;

// Names of the elements whose pages are always listed.
inline constexpr const char* kErrorReport = "Error Report";
inline constexpr const char* kModalEnergyComparison = "Normalized Modal Energy Comparison";

}  // namespace datatable
