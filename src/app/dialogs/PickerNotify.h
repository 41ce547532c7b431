// What the modeless subsystem pickers share: the message that tells the owner of OK or Cancel,
// and the texts of their buttons ("Apply" and "Close": the picker stays open).
#pragma once

#include "platform/base/String.h"

class CWnd;

// Sends the owner (when it is a window) the message: wParam the code (1 OK, 2 Cancel), lParam
// the caller's code.
void NotifyPickerOwner(CWnd* pOwner, UINT nMessage, int nCode, int nCallerCode);
// OK and Cancel take the texts of strings 1000 and 1020.
void SetModelessPickerButtons(CWnd* pDlg);
