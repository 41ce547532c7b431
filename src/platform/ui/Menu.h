// CMenu: menus and popup menus held by handle. A menu owns its popups: destroying it destroys
// them. Menus come from MENU resources (LoadMenu) or are built with AppendMenu/InsertMenu;
// TrackPopupMenu shows a popup through the host.
#pragma once

#include "platform/base/Object.h"
#include "platform/base/String.h"
#include "platform/ui/UiDefs.h"
#include "platform/ui/UiTypes.h"

class CWnd;

class CMenu : public CObject {
    DECLARE_DYNCREATE(CMenu)
public:
    HMENU m_hMenu = nullptr;

    CMenu() = default;
    // Destroys the menu it holds (Detach first to keep it).
    ~CMenu() override;

    static CMenu* FromHandle(HMENU hMenu);
    HMENU GetSafeHmenu() const { return m_hMenu; }
    operator HMENU() const { return m_hMenu; }
    BOOL Attach(HMENU hMenu);
    HMENU Detach();

    BOOL CreateMenu();
    BOOL CreatePopupMenu();
    // From the MENU resource nIDResource of the language resources.
    BOOL LoadMenu(UINT nIDResource);
    BOOL LoadMenu(LPCTSTR lpszResourceName);
    BOOL DestroyMenu();

    // nIDNewItem is the command id, or the HMENU of a popup with MF_POPUP (the menu then owns it).
    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
    BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
    BOOL ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
    // RemoveMenu keeps a popup alive (the caller owns it again); DeleteMenu destroys it.
    BOOL RemoveMenu(UINT nPosition, UINT nFlags);
    BOOL DeleteMenu(UINT nPosition, UINT nFlags);

    // Previous state (MF_ENABLED/MF_GRAYED/MF_DISABLED, MF_CHECKED/MF_UNCHECKED), -1 if no item.
    UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable);
    UINT CheckMenuItem(UINT nIDCheckItem, UINT nCheck);
    BOOL CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags);
    BOOL SetDefaultItem(UINT uItem, BOOL fByPos = FALSE);
    UINT GetDefaultItem(UINT gmdiFlags, BOOL fByPos = FALSE);

    int GetMenuItemCount() const;
    // The command id at nPos; -1 (as UINT) for a popup, 0 for a separator.
    UINT GetMenuItemID(int nPos) const;
    // The item's MF_ flags; for a popup, the count of its items in the high byte. -1 if no item.
    UINT GetMenuState(UINT nID, UINT nFlags) const;
    int GetMenuString(UINT nIDItem, LPTSTR lpString, int nMaxCount, UINT nFlags) const;
    int GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const;
    CMenu* GetSubMenu(int nPos) const;

    // Shows the popup at screen x, y through the host. The owner first gets WM_INITMENUPOPUP.
    // With TPM_RETURNCMD, returns the chosen command; otherwise posts it to pWnd as WM_COMMAND
    // and returns TRUE when one was chosen.
    BOOL TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect = nullptr);
};

// Whether the item at nPos is a separator. A popup's state carries its item count in the high
// byte, where MF_SEPARATOR lies too, so a popup of 8 to 15 items is told apart by MF_POPUP.
inline bool IsMenuSeparator(const CMenu& menu, int nPos) {
    const UINT nState = menu.GetMenuState(static_cast<UINT>(nPos), MF_BYPOSITION);
    return nState != static_cast<UINT>(-1) && !(nState & MF_POPUP) && (nState & MF_SEPARATOR);
}

BOOL IsMenu(HMENU hMenu);
BOOL DestroyMenu(HMENU hMenu);

// Accelerator tables (from the ACCELERATORS resource nIDResource of the language resources).
HACCEL LoadAccelerators(UINT nIDResource);
HACCEL CreateAcceleratorTable(const ACCEL* paccel, int cAccel);
BOOL DestroyAcceleratorTable(HACCEL hAccel);
int CopyAcceleratorTable(HACCEL hAccelSrc, ACCEL* lpAccelDst, int cAccelEntries);
// When the key message matches an entry, sends WM_COMMAND (high word 1) to hWnd and returns TRUE.
int TranslateAccelerator(HWND hWnd, HACCEL hAccTable, LPMSG lpMsg);
