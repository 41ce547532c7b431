// A dialog whose lower (or right) part is a section the user opens and closes with a toggle
// button: collapsed, the dialog ends at the bottom and right edge of one marker control,
// expanded at those of another.
#pragma once

#include "platform/base/String.h"

class CWnd;

// Sizes the dialog so that its client area ends at the bottom and right edge of the marker
// control nExpandedMarker (expanded) or nCollapsedMarker (collapsed), gives the toggle button the
// text of string 7546 (expanded) or 7545 (collapsed), and enables exactly the children that lie
// inside the client area. With bRedraw the dialog is repainted.
void ExpandDialogSection(CWnd* pDlg, int nCollapsedMarker, int nExpandedMarker, int nToggleButton, BOOL bExpanded,
                         BOOL bRedraw);
