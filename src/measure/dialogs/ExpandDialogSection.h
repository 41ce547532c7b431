// A dialog whose lower part is a section the user opens and closes: collapsed, the dialog ends at
// the top edge of one marker control, expanded at the top edge of another.
#pragma once

#include "platform/base/String.h"

class CWnd;

// Resizes the dialog vertically, keeping its position and width: its bottom edge becomes the top
// edge of the expand marker (bExpand) or of the collapse marker. The toggle button, when one is
// given (not 0), reads string 7546 when expanded and 7545 when collapsed. Every child that the
// new bottom edge reveals is enabled and every child below it disabled; a child that was in view
// before and stays in view keeps its state, so that what the dialog disabled (an OK with nothing
// to confirm) stays disabled. When no window has the focus afterwards, the dialog's first tab
// stop gets it. Nothing happens without the dialog's window or the marker.
void ExpandDialogSection(CWnd* pDlg, int nCollapseMarker, int nExpandMarker, int nToggleButton, BOOL bExpand);
