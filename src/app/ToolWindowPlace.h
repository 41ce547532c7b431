// Where the table and check windows of the program open: beside the project's data tree in the
// main window, clear of the program's other shown windows.
#pragma once

class CWnd;

// Moves the top-level window (at its present size) to the place beside the main window's data
// tree that covers least of the tree and of the program's other shown top-level windows (a run
// dialog, another table): right of the tree, at the middle, top or bottom of the main window's
// working area, or at its right edge. A window too wide for the room right of the tree stands at
// the screen's right edge. Nothing moves without a shown main window.
void PlaceToolWindow(CWnd* pWnd);
