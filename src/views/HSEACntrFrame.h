// CHSEACntrFrame: the MDI child frame of a container window.
#pragma once

#include "platform/ui/MDIFrameWnd.h"

class CHSEACntrFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(CHSEACntrFrame)
public:
    CHSEACntrFrame();
    ~CHSEACntrFrame() override;
};
