// TOOLBAR resources: the button size and the command ids of the buttons (0 for a separator).
#pragma once

#include <memory>
#include <vector>

#include "platform/base/Types.h"

struct RcToolBar {
    int cxButton = 16;
    int cyButton = 15;
    std::vector<UINT> ids;
};

// The tool bar nID of the current language resources; null when there is none.
std::shared_ptr<const RcToolBar> AfxFindToolBarResource(UINT nID);
