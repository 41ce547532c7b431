// A channel of user messages: the text of a string resource, formatted printf-style with its
// arguments, handed to the system context, which shows it (a message box with an OK button
// unless the application or a test decides otherwise). The import and the SEA models each
// keep a channel of their own.
#pragma once

#include <cstdarg>

#include "platform/base/String.h"

class CMessageChannel {
public:
    void ShowV(UINT nID, va_list ap);
    void ShowText(const CString& strText) { Deliver(0, strText); }
    // The text of nID as it stands, shown as an error (ISystemContext::ShowErrorMessage).
    void ShowError(UINT nID);
    // The text of nID formatted with the arguments, shown as an error.
    void ShowErrorV(UINT nID, va_list ap);

private:
    void Deliver(UINT nID, const CString& strText);
};
