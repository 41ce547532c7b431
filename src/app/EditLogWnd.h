// The output bar's log window: an edit window whose text grows at its end. The log files of
// the project echo their lines into it.
#pragma once

#include "platform/base/String.h"

class CEditLogWnd {
public:
    CEditLogWnd() = default;
    virtual ~CEditLogWnd() = default;
    CEditLogWnd(const CEditLogWnd&) = delete;
    CEditLogWnd& operator=(const CEditLogWnd&) = delete;

    // Moves the selection to the end of the text, scrolls the caret into view and replaces the
    // selection with the text.
    virtual void AppendText(LPCTSTR lpszText);
    const CString& GetText() const { return m_strText; }

private:
    CString m_strText;
};
