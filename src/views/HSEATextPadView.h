// CHSEATextPadView: the text pad window's view, the text editor working directly on the text
// pad element's buffer. Getting the focus retitles the window with the element's name, so the
// title follows a rename; every edit marks the project modified.
#pragma once

#include "platform/ui/SECEditView.h"

class CHSEATextPadDoc;

class CHSEATextPadView : public SECEditView {
    DECLARE_DYNCREATE(CHSEATextPadView)
public:
    CHSEATextPadView();
    ~CHSEATextPadView() override;

    CHSEATextPadDoc* GetDocument() const;
    // The element's buffer; null when the document has no element.
    CTextBuffer* GetTextBuffer() override;

protected:
    void OnTextEdited() override;
    afx_msg void OnSetFocus(CWnd* pOldWnd);

    DECLARE_MESSAGE_MAP()
};
