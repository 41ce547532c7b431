// A collapsible lower (or right) section of a dialog, between two marker controls.
#pragma once

#include "platform/base/String.h"

class CDialog;

// Collapses the dialog to the bottom/right edge of marker 1 or expands it to marker 2, sets the
// toggle button's text (string 7545 collapsed, 7546 expanded) and enables only the children
// inside the visible part. bVertical chooses the bottom edge (else the right edge).
void ExpandDialogSection(CDialog* pDialog, int nMarker1, int nMarker2, int nToggleButton, BOOL bExpanded,
                         BOOL bVertical);
