// The names the subsystem pickers offer and the wave suffixes they give: the subsystems of the
// imported model by list kind, the base names of a table, the receivers of a source and the
// wave-class filter. The pickers (app/dialogs) only show what these give.
#pragma once

#include "platform/base/String.h"

class CHSEAData;
class CHSEAProject;
class CHSEASubsystemTable;

// List kinds of the pickers: which subsystems of the imported model they offer.
inline constexpr int kPickNoList = -1;       // none: the caller fills the table
inline constexpr int kPickStructures = 5;    // model subsystem types 1 to 4
inline constexpr int kPickCavities = 8;      // model subsystem type 6
inline constexpr int kPickAllSubsystems = 9; // every subsystem of the imported model

// Wave choices of the pickers' radio groups.
inline constexpr int kWaveExtension = 0;     // "-E"
inline constexpr int kWaveShear = 1;         // "-S"
inline constexpr int kWaveDefault = 2;       // the wave sign the project gives the subsystem

// Wave-class filters of the single-instance pickers.
inline constexpr int kFilterFlexuralAndAcoustic = 0;
inline constexpr int kFilterFlexural = 1;
inline constexpr int kFilterAcoustic = 2;

// Empties the table and fills it with the subsystems of the list kind, in the imported model's
// order; nothing for kPickNoList, without a project or when the project has no imported
// subsystem set (which the project reports).
void GetPickerSubsystems(CHSEAProject* pProject, int nListKind, CHSEASubsystemTable& table);

// Adds each name of the source without its wave suffix, unless the table holds it already: names
// that differ only by suffix come once, in the order first seen.
void AddBaseNames(const CHSEASubsystemTable& source, CHSEASubsystemTable& table);

// Appends the suffix of the wave choice: "-E", "-S", or the project's wave sign of the
// subsystem ("-F" below model type 5, "-" from 5 on; the name stays as it is when the imported
// model does not know it). Any other choice, or no project, leaves the name alone.
void AppendWaveChoice(CHSEAProject* pProject, CString& strName, int nChoice);

// The receivers the pair picker offers for a source, in the order of the name table.
// With receiver mode 1, or mode 0 while the project allows merging global CLFs and the
// connection data is neither the analytical model nor a result (or there is none): every name
// but the source. Otherwise the names connected with the source in band 0 of the connection
// data when it is a result, else of the project's analytical model (message 7016 and no
// receivers without one); the source itself only with bSameName.
void GetPairReceivers(CHSEAProject* pProject, const CHSEASubsystemTable& names, const CString& strSource,
                      CHSEAData* pConnections, int nReceiverMode, BOOL bSameName, CHSEASubsystemTable& receivers);

// Whether a name passes the wave-class filter: flexural ("-F") or acoustic (trailing "-").
BOOL PassesWaveFilter(const CString& strName, int nFilter);

// The receivers of the single-instance pair picker: while the project allows merging global
// CLFs every name of the table that passes the filter, the source included; otherwise every
// other candidate connected with the source in band 0 of the project's analytical model
// (none without one).
void GetFilteredReceivers(CHSEAProject* pProject, const CHSEASubsystemTable& table,
                          const CHSEASubsystemTable& candidates, const CString& strSource, int nFilter,
                          CHSEASubsystemTable& receivers);
