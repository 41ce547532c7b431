// A channel of user messages: the text of a string resource, formatted printf-style with its
// arguments, shown in a message box with an OK button unless a handler takes it (tests install
// one). The import and the SEA models each keep a channel of their own.
#pragma once

#include <atomic>
#include <cstdarg>

#include "platform/base/String.h"

class CMessageChannel {
public:
    // Receives the id (0 for a plain text) and the formatted text.
    using Handler = void (*)(UINT nID, const CString& strText);

    void ShowV(UINT nID, va_list ap);
    void ShowText(const CString& strText) { Deliver(0, strText); }
    Handler SetHandler(Handler pHandler) { return m_handler.exchange(pHandler); }

private:
    void Deliver(UINT nID, const CString& strText);
    std::atomic<Handler> m_handler{nullptr};
};
