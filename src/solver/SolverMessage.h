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
};

// Loads the text of nID, formats it printf-style with the arguments and shows it.
void ShowSolverMessage(UINT nID, ...);
void ShowSolverMessageV(UINT nID, va_list ap);
// Shows a text as it stands.
void ShowSolverMessageText(const CString& strText);

// The messages go to the system context (ISystemContext::ShowMessage) with their id (0 for a
// plain text) and the formatted text.
