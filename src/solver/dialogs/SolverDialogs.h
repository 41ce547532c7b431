// The windows that the solver and the model-updating engines ask for through the application's
// system context: the band progress window of a solve, the eta-matrix correction list and the
// model type of a new analytical model; and the data tree's result and model pickers and result
// properties (DataTreeHooks).
// InstallSolverDialogs puts them into CAppSystemContext; it runs when the windows library is
// loaded, and the program's start-up may call it again (it only installs the same functions).
#pragma once

void InstallSolverDialogs();
