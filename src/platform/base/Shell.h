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

#include <string>
#include <vector>

// The command line of the desktop's default program for the file's type, as the program itself
// would be started (not through xdg-open, so that its process is the caller's child): the type
// from the extension (the shared MIME database's globs), the program from the "Default
// Applications" of the mimeapps.list files and the MIME caches of the XDG folders, its
// command from the "Exec" line of its desktop entry with the file in place of the field code
// (or after the command when the line names none). Empty when no program is known.
std::vector<std::string> DesktopOpenCommand(const std::string& strPath);
