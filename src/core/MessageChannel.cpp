/*
 * Loads a string resource by ID, formats it where arguments are given, and passes ID and text to
 * the system context as a message or an error.
 */
#include "core/MessageChannel.h"

#include "core/SystemContext.h"
#include "platform/base/CrtFormat.h"

void CMessageChannel::ShowV(UINT nID, va_list ap) {
    CString strFormat;
    strFormat.LoadString(nID);  // a missing resource leaves the text empty
    Deliver(nID, CString(CrtFormatV(strFormat.GetString(), ap)));
}

// The text is not formatted, so a percent sign in it stays.
void CMessageChannel::ShowError(UINT nID) {
    CString strText;
    strText.LoadString(nID);
    GetSystemContext().ShowErrorMessage(nID, strText);
}

void CMessageChannel::ShowErrorV(UINT nID, va_list ap) {
    CString strFormat;
    strFormat.LoadString(nID);
    GetSystemContext().ShowErrorMessage(nID, CString(CrtFormatV(strFormat.GetString(), ap)));
}

void CMessageChannel::Deliver(UINT nID, const CString& strText) {
    GetSystemContext().ShowMessage(nID, strText);
}
