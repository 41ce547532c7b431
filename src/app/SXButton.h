// CSXButton: a push button that shows an icon of the language resources at a given size instead
// of its text (the dialogs' browse buttons).
#pragma once

#include "platform/ui/Button.h"

class CSXButton : public CButton {
public:
    CSXButton() = default;
    ~CSXButton() override;

    using CButton::SetIcon;
    // Shows icon resource nIconID at cx by cy pixels in place of the text. FALSE, with the text
    // left as it is, when the resources have no such icon or the button has no window yet.
    BOOL SetIcon(UINT nIconID, int cx, int cy);

private:
    HICON m_hIcon = nullptr;  // owned
};
