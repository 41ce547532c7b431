// Opening a file or an address with the desktop's handler (xdg-open), in place of the shell's
// "open" verb. The program is started with an argument list, never through a shell, so a name
// or address is only ever an argument. Tests install a handler and nothing is started.
#pragma once

#include <functional>

#include "platform/base/String.h"

// Starts the desktop's handler for the file or address and does not wait for it. FALSE when
// the target is empty or the handler cannot be started.
BOOL AfxShellOpen(LPCTSTR lpszTarget);

// Replaces what AfxShellOpen does (null: start the desktop's handler again); returns the
// previous replacement.
using ShellOpenHandler = std::function<BOOL(const CString& strTarget)>;
ShellOpenHandler AfxSetShellOpenHandler(ShellOpenHandler handler);
