// The marks of the loading-point check: for one excitation, whether the loudest response other
// than the driving point stands out ("x", 1) or looks plausible ("o", 0), in the excitation's own
// slot (the source group) and in the other slot. A row holds one linear band value per band.
#pragma once

#include <vector>

using LPCheckRows = std::vector<std::vector<double>>;

// The source group: one mark per column up to nColumns (-1 for columns beyond the rows), the
// driving point being row nDriving.
std::vector<int> MarkLPCheckSourceGroup(const LPCheckRows& rows, int nDriving, int nColumns);
// The other group: one mark per row, against the source group's rows and driving point.
std::vector<int> MarkLPCheckOtherGroup(const LPCheckRows& rows, const LPCheckRows& sourceRows, int nDriving);
