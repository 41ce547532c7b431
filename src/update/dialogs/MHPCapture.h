// The window-capture tool of the manual hybrid process dialogs: a dialog that opens points the
// open capture tool at itself.
#pragma once

class CWnd;

// When the capture tool is open and its delayed-capture box is checked, it is pointed at the
// window and its follow timer starts anew (one second).
void MhpRestartCaptureTimer(CWnd* pWnd);
inline void MhpRestartProgressTimer(CWnd* pWnd) { MhpRestartCaptureTimer(pWnd); }
