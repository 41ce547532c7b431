// The external modules of the program: their configured macros in the options, their titles, and
// the runner that calls them through the macro caller (automation/MacroCaller.h) for the project.
#pragma once

#include "platform/base/String.h"

// The configured macro of the module: the option value named by the module's value name; the
// module's default macro when it is missing or empty.
CString GetExternalModuleMacro(int nID);
void SetExternalModuleMacro(int nID, LPCTSTR lpszMacro);
CString GetExternalModuleTitle(int nID);

// The macro book's settings (the options of the external module).
CString ReadMacroBookFile();
CString ReadMacroBookFolder();
CString ReadMacroBookPath();
BOOL ReadUseRunningExcel();
CString ReadMacroVersionName();

// Installs the runner of the external modules' macros into the project.
void InstallExternalModules();
