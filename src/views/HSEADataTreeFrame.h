// CHSEADataTreeFrame: the MDI child frame of the project's data tree window.
#pragma once

#include "platform/ui/MDIFrameWnd.h"

class CHSEADataTreeFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(CHSEADataTreeFrame)
public:
    CHSEADataTreeFrame();
    ~CHSEADataTreeFrame() override;
};
