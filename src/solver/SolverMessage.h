// The messages of the SEA models and the solver: a text of the language resources, formatted
// with its arguments and shown in a message box with an OK button.
#pragma once

#include <cstdarg>

#include "platform/base/String.h"

// Message ids of the SEA models and the solver.
enum : UINT {
    IDS_NO_ANALYTICAL_MODEL = 7016,
    IDS_SEA_NAME_NOT_IN_MATRIX = 8029,    // %s: subsystem name
    IDS_SEA_NO_LOSS_MATRIX = 8068,        // %s: data-set name
    IDS_SEA_NO_MODAL_DENSITY = 8069,      // %s: data-set name
    IDS_SEA_NO_WAVE_NUMBER = 8070,        // %s: data-set name
    IDS_SEA_UPDATE_LOG_NOT_WRITTEN = 8149,  // %s: file path, %s: reason
    IDS_DATA_SET_NO_SPECTRA = 1031,       // %s: data-set name
    IDS_NO_COUPLING = 8073,               // %s: source, %s: receiver, %g: frequency
    IDS_NEGATIVE_DIRECT_CLF = 8141,       // %s: source, %s: receiver, %g: frequency, %g: value
    IDS_NEGATIVE_GLOBAL_CLF = 8142,       // %s: source, %s: receiver, %g: frequency, %g: value
    IDS_MODAL_DENSITY_ZERO = 8470,        // %s: subsystem, %g: frequency, %g: value
    IDS_VALUE_NOT_FINITE = 8471,          // %s: source, %s: receiver, %g: frequency
    IDS_DATA_SETS_APPLIED = 8530,         // %s: the data-set names (update-log comment)
    IDS_SELF_ADJUSTING_APPLIED = 8531,    // update-log comment
    IDS_SELF_ADJUSTING_LEFT_OUT = 8532,   // %d: count of ratios left at 0
    IDS_INPUT_CLFS_TO_COUPLES = 8533,     // update-log comment
    IDS_TINY_GLOBAL_CLFS_REMOVED = 8534,  // update-log comment
    IDS_EXP_TDLFS_APPLIED = 8535,         // update-log comment
    IDS_EXP_MODAL_DENSITIES_APPLIED = 8536,  // update-log comment
    IDS_SCALED_BY_MASS_VOLUME = 8537,     // update-log comment
    IDS_MASS_VOLUME_FIELD_TOO_LONG = 8538,  // %s: file, %d: line
    IDS_MASS_VOLUME_FILE_EMPTY = 8539,    // %s: file
};

// Loads the text of nID, formats it printf-style with the arguments and shows it.
void ShowSolverMessage(UINT nID, ...);
void ShowSolverMessageV(UINT nID, va_list ap);
// Shows a text as it stands.
void ShowSolverMessageText(const CString& strText);
// The same as ShowSolverMessage for an error: its box carries the error icon.
void ShowSolverError(UINT nID, ...);

// The messages go to the system context (ISystemContext::ShowMessage, ShowErrorMessage for the
// errors) with their id (0 for a plain text) and the formatted text.
