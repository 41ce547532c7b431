// A dialog whose lower part is a section the user opens and closes: collapsed, the dialog ends at
// the top edge of one marker control, expanded at the top edge of another.
#pragma once

#include "platform/base/String.h"

class CWnd;

// Resizes the dialog vertically, keeping its position and width: its bottom edge becomes the top
// edge of the expand marker (bExpand) or of the collapse marker. The toggle button, when one is
// given (not 0), reads string 7546 when expanded and 7545 when collapsed. Every child whose top
// edge lies at or above the new bottom edge is enabled, every other one disabled; when no window
// has the focus afterwards, the dialog's first tab stop gets it. Nothing happens without the
// dialog's window or the marker.
void ExpandDialogSection(CWnd* pDlg, int nCollapseMarker, int nExpandMarker, int nToggleButton, BOOL bExpand);
