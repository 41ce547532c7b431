// The version texts of the automatic hybrid process: the flow-chart version that every record
// of a run names, and the message of the run dialog's version command.
#pragma once

#include "platform/base/String.h"

// "AHP2(100)_P3(042)".
CString GetAHPFCVersion();
// "Zaro Vaduvo Vuvedovar\n\nFC Version: <flow-chart version>\n".
CString GetAHPVersionMessage();
