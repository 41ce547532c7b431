// CHSEATextPadFrame: the MDI child frame of a text pad window.
#pragma once

#include "platform/ui/MDIFrameWnd.h"

class CHSEATextPadFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(CHSEATextPadFrame)
public:
    CHSEATextPadFrame();
    ~CHSEATextPadFrame() override;
};
