// Starting another program for the user.
#pragma once

#include <vector>

#include "platform/base/String.h"

// Starts the program argv[0] (looked up in PATH) with the arguments as given, each one
// argument (no shell reads them), in the program's working folder and environment. It does
// not wait: the child is reaped in the background when it ends. False when it could not be
// started, with errno telling why.
bool SpawnDetached(const std::vector<CString>& argv);
