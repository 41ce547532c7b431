// The top-level windows of another process on the X display: the one the user sees as its main
// window, and the close request its windows get when the user closes them. A window belongs to
// the process that its _NET_WM_PID names. Without a display there are no windows.
#pragma once

#include <sys/types.h>

// The first window, from the top of the stacking order down, that is a top-level window of the
// process, is mapped and has no owner (no WM_TRANSIENT_FOR); 0 when there is none.
unsigned long FindProcessMainWindow(pid_t pid);
// Sends WM_DELETE_WINDOW, as a window manager does, to every such window of the process that
// takes the request (WM_PROTOCOLS); the number of windows asked.
int RequestProcessWindowsClose(pid_t pid);
