// What the table windows of the model updating share: copying their text (tab-separated lines
// ended by CR LF, handed to the clipboard as plain text, CF_TEXT; message 7028 when the
// clipboard cannot be opened) and the context menu of their grids (the first submenu of menu
// 611, tracked with the right button at the cursor and owned by the first window above the
// table that is no child).
#pragma once

#include "platform/base/String.h"

class CMenu;
class CWnd;

// FALSE (after the message) when the clipboard cannot be opened.
BOOL CopyTableText(CWnd* pOwner, const CString& strText);
// The table's context menu with what the caller appended to it (pPopup, the first submenu of
// menu 611), or as loaded (null).
void TrackTableMenu(CWnd* pTable, CMenu* pPopup = nullptr);
