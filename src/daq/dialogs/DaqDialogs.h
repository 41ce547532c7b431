// Installs the box list, the question before the boxes are initialised again and the modeless
// terminal-unit status window as the application's acquisition windows.
#pragma once

void InstallDaqDialogs();
