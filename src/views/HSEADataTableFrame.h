// CHSEADataTableFrame: the MDI child frame of a data table window.
#pragma once

#include "platform/ui/MDIFrameWnd.h"

class CHSEADataTableFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(CHSEADataTableFrame)
public:
    CHSEADataTableFrame();
    ~CHSEADataTableFrame() override;
};
