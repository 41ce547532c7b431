// The "Output" pane of the output bar: a read-only, multi-line edit whose text grows at its
// end. The program, the project's log files and automation clients append text to it.
#pragma once

#include "platform/base/String.h"
#include "platform/ui/Edit.h"

constexpr UINT kOutputWndId = 2664;

class CEditLogWnd : public CEdit {
public:
    CEditLogWnd() = default;
    ~CEditLogWnd() override = default;

    // Makes the edit (id 2664) on pParent: read-only, multi-line, scrolling, no length limit
    // (a window of its own without a parent).
    BOOL CreatePane(CWnd* pParent, UINT nID = kOutputWndId);

    // Moves the selection to the end of the text, scrolls the caret into view and replaces the
    // selection with the text (no line end is added). Nothing without a window.
    virtual void AppendText(LPCTSTR lpszText);
    // Called by writers after appending; nothing to do.
    void EndAppend() {}
    // The whole text.
    CString GetText() const;
};
