// The dialogs and windows the lower layers ask for through the application's system context,
// installed once at the program's start (and by tests that start the program as main does).
#pragma once

void InstallProgramServices();
