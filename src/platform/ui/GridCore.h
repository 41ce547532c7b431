// Internal to ui/: the window state of the grid controls, shared by the FlexGrid-style grid and
// the embedded grid window.
#pragma once

#include "platform/ui/GridModel.h"
#include "platform/ui/WndCore.h"

namespace kv_ui {

struct GridCtlState : CtlState {
    CGridModel model;
    bool redraw = true;   // changes are shown (and reported to the host) only while set

    void Notify(CWnd* pWnd) {
        if (redraw) Changed(pWnd);
    }
};

inline GridCtlState* GridState(const CWnd* pWnd) { return CtlOf<GridCtlState>(pWnd); }

// The client area's size of a window.
CSize ClientSize(const CWnd* pWnd);

} // namespace kv_ui
