// What a person does to windows, as the UI host reports it: each function changes the control
// as the user's action would and sends the notifications Windows sends for it (focus changes
// included). The Qt host calls these from its widgets; the scripted test host calls them from
// scripts. Each returns FALSE when the control cannot take the action (hidden, disabled,
// read-only, no such item).
#pragma once

#include "platform/ui/UiTypes.h"

class CWnd;

// A click: push buttons, check boxes (toggled), radio buttons (group updated), notifying statics.
BOOL AfxUserClick(CWnd* pCtl);
// Typing a whole new text into an edit or the edit of a drop-down combo box.
BOOL AfxUserSetText(CWnd* pCtl, LPCTSTR lpszText);
// Choosing item nIndex: combo and list boxes, list controls, tab controls; the position of a
// slider or scroll bar.
BOOL AfxUserSelect(CWnd* pCtl, int nIndex);
// Choosing the item whose text is lpszText (case ignored).
BOOL AfxUserSelectText(CWnd* pCtl, LPCTSTR lpszText);
// Ticking an item's check box: check list boxes, list controls with check boxes.
BOOL AfxUserCheck(CWnd* pCtl, int nIndex, BOOL bChecked);
BOOL AfxUserDoubleClick(CWnd* pCtl, int nIndex);
// A key pressed and released while pTarget (or the focus window inside it) has the focus: the
// key messages go through the pre-translation (dialog keys: Enter, Escape, Tab) first.
BOOL AfxUserKey(CWnd* pTarget, UINT nVirtKey);
// The close box of a top-level window.
BOOL AfxUserClose(CWnd* pWnd);

// The dialog template id of a dialog window, the caption string id of a property sheet, 0 for
// other windows.
UINT AfxGetTemplateID(CWnd* pWnd);
