// What hosts ask of controls that their parents colour (WM_CTLCOLORxxx) or draw (owner-drawn
// buttons, statics and list boxes, WM_DRAWITEM and WM_MEASUREITEM): the messages go to the
// control's parent as when Windows paints the control, and the answers come back as colours or
// as the recording of what was drawn.
#pragma once

#include "platform/ui/DC.h"

class CWnd;

namespace kv_ui {

// The colours the parent (or the control itself, reflected) gives a control: the text and
// background colours set into the context and the brush returned, each only when it was given.
struct CtlColorLook {
    bool bText = false;
    bool bBk = false;
    bool bBrush = false;
    COLORREF text = 0;
    COLORREF bk = 0;
    COLORREF brush = 0;
    bool bTransparent = false;  // the background mode was set to TRANSPARENT
};
// Sends the colour message that fits the control (statics, check boxes, radio buttons and group
// boxes WM_CTLCOLORSTATIC, read-only edits WM_CTLCOLORSTATIC, edits WM_CTLCOLOREDIT, list boxes
// WM_CTLCOLORLISTBOX, push buttons WM_CTLCOLORBTN); false when nothing was given.
bool ControlColors(CWnd* pCtl, CtlColorLook& look);

// Owner-drawn controls: buttons with BS_OWNERDRAW, statics with SS_OWNERDRAW, list boxes with
// LBS_OWNERDRAWFIXED or LBS_OWNERDRAWVARIABLE.
bool IsOwnerDrawn(CWnd* pCtl);
// What the parent draws for one item (list boxes) or the control (nItem 0), in a context whose
// origin is the item rectangle's corner: rcItem is given in the control's client coordinates
// and the recording is in the item's own pixels, (0, 0) at the item's top left.
CDrawing DrawOwnerItem(CWnd* pCtl, UINT nItem, UINT nAction, UINT nState, const CRect& rcItem);
// The height of a list box item (WM_MEASUREITEM); nDefault when the parent gives none.
UINT MeasureOwnerItem(CWnd* pCtl, UINT nItem, UINT nDefault);

} // namespace kv_ui
