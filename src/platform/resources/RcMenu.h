// MENU and ACCELERATORS resources.
#pragma once

#include <memory>
#include <vector>

#include "platform/base/String.h"

struct RcMenuItem {
    CString text;
    UINT nID = 0;
    UINT flags = 0;                  // MF_POPUP, MF_SEPARATOR, MF_CHECKED, MF_GRAYED, ...
    std::vector<RcMenuItem> items;   // of a popup
};

struct RcMenu {
    std::vector<RcMenuItem> items;
};

struct RcAccelerator {
    BYTE fVirt = 0;  // FVIRTKEY, FSHIFT, FCONTROL, FALT, FNOINVERT
    WORD key = 0;
    WORD cmd = 0;
};

struct RcAcceleratorTable {
    std::vector<RcAccelerator> entries;
};

// The resources of the current language resources; null when there is none.
std::shared_ptr<const RcMenu> AfxFindMenuResource(UINT nID);
std::shared_ptr<const RcAcceleratorTable> AfxFindAcceleratorResource(UINT nID);
