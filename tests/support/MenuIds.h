// The command ids of a menu and its popups, in their order (separators left out).
#pragma once

#include <vector>

#include "platform/ui/Menu.h"

inline void CollectMenuIds(CMenu* pMenu, std::vector<UINT>& ids) {
    for (int i = 0; pMenu && i < pMenu->GetMenuItemCount(); i++) {
        if (CMenu* pSub = pMenu->GetSubMenu(i)) {
            CollectMenuIds(pSub, ids);
            continue;
        }
        const UINT nID = pMenu->GetMenuItemID(i);
        if (nID != 0 && nID != static_cast<UINT>(-1)) ids.push_back(nID);
    }
}
