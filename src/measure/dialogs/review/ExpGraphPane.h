// The graph control of a pane of the measurement window: made on demand over the pane's client
// area and filled from a plot model (measure/ExpWindowModel.h).
#pragma once

#include "measure/ExpWindowModel.h"
#include "platform/ui/Wnd.h"

namespace ExpGraphPane {

// The control (made when hGraph is null: control class nClass, id nID, over the parent's client
// area) showing the plot; null when it cannot be made.
HWND Show(HWND hGraph, CWnd* pParent, UINT nClass, UINT nID, const ExpWindowModel::CPlot& plot);
// Destroys the control and clears the handle.
void Destroy(HWND& hGraph);
// Moves the control over (0, 0, cx, cy) without repainting.
void Fit(HWND hGraph, int cx, int cy);
// The model the control shows; null without a control.
CGraphModel* ModelOf(HWND hGraph);

}  // namespace ExpGraphPane
