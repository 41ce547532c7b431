// The model-import dialogs where the analytical model and the project ask for them: the
// model-information dialog (the model source), the result-file wizard and the replace-model
// confirmation, installed into the application's system context.
#pragma once

#include "core/SystemContext.h"

struct CPresetModelSource;

// Installs the three dialogs into CAppSystemContext. The program's start-up calls it once;
// calling it again changes nothing. A preset model source keeps taking precedence.
void InstallImportDialogs();

// What the installed functions do (see CAppSystemContext's dialog types).
// With bAsk the model-information dialog runs modally; without, the source (a sibling project)
// is acquired as the dialog's OK would. IDOK with the source naming the model file to read and
// holding the acquired project's history and exported files.
int RunModelInformationDialog(CPresetModelSource& source, BOOL bAsk);
// The result-file wizard bound to the set, proposing names beside the model file.
int RunResultFileWizard(CHSEAAnalyticalDataFiles& files, LPCTSTR lpszBasePath, BOOL bViewOnly,
                        const ResultFileCheck& check);
// The replace-model confirmation; IDOK with nChoice 0 (replace) or 1 (keep), or IDCANCEL.
int ConfirmModelReplacement(const CHSEASubsystemTable& added, const CHSEASubsystemTable& removed, int& nChoice);
