/*
 * Keeps menus and accelerator tables in process-wide tables keyed by made-up handles, so a CMenu
 * is only a holder of a handle and the items live in the table. Each menu operation takes the
 * table's lock, finds the menu or item by position or command, and then reads or changes it. A
 * popup item stores its submenu's handle, which makes destroying and searching recursive.
 * Resources are turned into the same structures through AppendMenu or CreateAcceleratorTable.
 * Results leave as WM_COMMAND: posted after a popup choice, sent at once for an accelerator.
 */
#include "platform/ui/Menu.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/resources/RcMenu.h"
#include "platform/ui/UiHost.h"
#include "platform/ui/Wnd.h"

IMPLEMENT_DYNCREATE(CMenu, CObject)

namespace {

// The bits that an item stores. Lookup bits such as MF_BYPOSITION are masked out, so callers can
// pass one flags word for both the search and the new state.
constexpr UINT kItemFlags = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_SEPARATOR | MF_POPUP | MF_MENUBARBREAK |
                            MF_MENUBREAK | MF_HELP | MF_BITMAP | MF_OWNERDRAW | MF_DEFAULT;

struct MenuItem {
    UINT flags = 0;
    UINT id = 0;
    CString text;
    // Set only for popup items. The item owns this menu: Destroy and DeleteMenu follow it.
    HMENU hSub = nullptr;
};

struct MenuData {
    bool popup = false;
    std::vector<MenuItem> items;
    // The CMenu that FromHandle gives out for this handle, made on first request and owned here,
    // so its pointer is valid only while the menu exists.
    std::unique_ptr<CMenu> handleObject;
};

struct MenuTable {
    // Recursive because locked methods call others that lock again, for example DeleteMenu calling
    // Destroy, or FromHandle making a CMenu.
    std::recursive_mutex m;
    std::unordered_map<HMENU, std::unique_ptr<MenuData>> map;
    // Raised by 4 for each menu and never lowered, so a handle is not reused: the first is
    // 0x30004, the next 0x30008. A stale handle is simply not found.
    ULONG_PTR next = 0x30000;
};

MenuTable& MenuTableOf() {
    static MenuTable* t = new MenuTable;  // outlives static destructors of other units
    return *t;
}

// Takes no lock itself. The caller holds the table's lock while it looks up and uses the pointer,
// since the data goes away with the menu.
MenuData* MenuDataOf(HMENU h) {
    auto& t = MenuTableOf();
    auto it = t.map.find(h);
    return it == t.map.end() ? nullptr : it->second.get();
}

HMENU NewMenu(bool popup) {
    auto& t = MenuTableOf();
    std::lock_guard<std::recursive_mutex> g(t.m);
    t.next += 4;
    HMENU h = reinterpret_cast<HMENU>(t.next);
    auto d = std::make_unique<MenuData>();
    d->popup = popup;
    t.map[h] = std::move(d);
    return h;
}

// Takes the entry out of the table under the lock, then destroys the submenus recursively. An
// unknown handle is ignored, so a popup that was already destroyed on its own does no harm here.
void Destroy(HMENU h) {
    auto& t = MenuTableOf();
    std::unique_ptr<MenuData> dead;
    {
        std::lock_guard<std::recursive_mutex> g(t.m);
        auto it = t.map.find(h);
        if (it == t.map.end()) return;
        // From here the handle is no longer found by other calls, while the data stays alive until
        // this function returns.
        dead = std::move(it->second);
        t.map.erase(it);
    }
    for (auto& item : dead->items)
        if (item.hSub) Destroy(item.hSub);
    // The handle object is deleted together with the data, and its destructor calls DestroyMenu.
    // Clearing the handle first makes that call return at once.
    if (dead->handleObject) dead->handleObject->m_hMenu = nullptr;
}

// The menu and index of an item, by position or (searching popups too) by command.
bool Locate(HMENU h, UINT nPos, UINT nFlags, MenuData*& pMenu, std::size_t& index) {
    MenuData* d = MenuDataOf(h);
    if (!d) return false;
    // A position refers to this menu alone; popups are searched only by command.
    if (nFlags & MF_BYPOSITION) {
        if (nPos >= d->items.size()) return false;
        pMenu = d;
        index = nPos;
        return true;
    }
    for (std::size_t i = 0; i < d->items.size(); ++i) {
        const MenuItem& it = d->items[i];
        // Popups and separators carry id 0, so they are skipped; otherwise a search for command 0
        // would stop at a separator.
        if (!(it.flags & (MF_POPUP | MF_SEPARATOR)) && it.id == nPos) {
            pMenu = d;
            index = i;
            return true;
        }
    }
    // The menu's own items are all tried before any popup, so with duplicate ids the one at the
    // upper level wins over one nested inside.
    for (auto& it : d->items)
        if (it.hSub && Locate(it.hSub, nPos, nFlags, pMenu, index)) return true;
    return false;
}

// Reads nIDNewItem as a menu handle with MF_POPUP and as a command otherwise; a separator keeps id
// 0 whatever was passed. The text is stored only for text items, because for MF_BITMAP and
// MF_OWNERDRAW the last argument is not a string.
MenuItem MakeItem(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem) {
    MenuItem item;
    item.flags = nFlags & kItemFlags;
    if (nFlags & MF_POPUP) {
        item.hSub = reinterpret_cast<HMENU>(nIDNewItem);
        if (MenuData* sub = MenuDataOf(item.hSub)) sub->popup = true;
    } else if (!(nFlags & MF_SEPARATOR)) {
        item.id = static_cast<UINT>(nIDNewItem);
    }
    if (!(nFlags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW)) && lpszNewItem) item.text = lpszNewItem;
    return item;
}

} // namespace

CMenu::~CMenu() { DestroyMenu(); }

// Returns the same object for a handle on each call. It belongs to the table, so callers must not
// delete it, and it is separate from a CMenu that got the handle through Attach or CreateMenu.
CMenu* CMenu::FromHandle(HMENU hMenu) {
    auto& t = MenuTableOf();
    std::lock_guard<std::recursive_mutex> g(t.m);
    MenuData* d = MenuDataOf(hMenu);
    if (!d) return nullptr;
    if (!d->handleObject) {
        d->handleObject = std::make_unique<CMenu>();
        d->handleObject->m_hMenu = hMenu;
    }
    return d->handleObject.get();
}

CMenu* AfxMenuFromHandle(HMENU hMenu) { return CMenu::FromHandle(hMenu); }

// Refuses when this object already holds a menu, so the old one is not lost, and when the handle
// is not in the table.
BOOL CMenu::Attach(HMENU hMenu) {
    if (m_hMenu || !IsMenu(hMenu)) return FALSE;
    m_hMenu = hMenu;
    return TRUE;
}

HMENU CMenu::Detach() {
    HMENU h = m_hMenu;
    m_hMenu = nullptr;
    return h;
}

BOOL CMenu::CreateMenu() {
    if (m_hMenu) return FALSE;
    m_hMenu = NewMenu(false);
    return TRUE;
}

BOOL CMenu::CreatePopupMenu() {
    if (m_hMenu) return FALSE;
    m_hMenu = NewMenu(true);
    return TRUE;
}

namespace {
// Builds the menu depth first: a popup is complete before the item that holds it is appended, as
// InsertMenu accepts only popup handles that already exist.
HMENU Build(const std::vector<RcMenuItem>& items, bool popup) {
    HMENU h = NewMenu(popup);
    CMenu m;
    m.Attach(h);
    for (const RcMenuItem& it : items) {
        if (it.flags & MF_POPUP)
            m.AppendMenu(it.flags, reinterpret_cast<UINT_PTR>(Build(it.items, true)), it.text);
        else
            m.AppendMenu(it.flags, it.nID, it.text);
    }
    // Without this the destructor of the local CMenu would destroy the menu just built.
    m.Detach();
    return h;
}
} // namespace

BOOL CMenu::LoadMenu(UINT nIDResource) {
    if (m_hMenu) return FALSE;
    auto res = AfxFindMenuResource(nIDResource);
    if (!res) return FALSE;
    m_hMenu = Build(res->items, false);
    return TRUE;
}

BOOL CMenu::LoadMenu(LPCTSTR lpszResourceName) {
    // Only numeric ids packed into the pointer are accepted; a real string name gives FALSE.
    if (!lpszResourceName || !IS_INTRESOURCE(lpszResourceName)) return FALSE;
    return LoadMenu(static_cast<UINT>(reinterpret_cast<ULONG_PTR>(lpszResourceName)));
}

BOOL CMenu::DestroyMenu() {
    if (!m_hMenu) return FALSE;
    // The member is cleared before the menu is destroyed, so a second call, such as the one from
    // the destructor, finds nothing to do.
    HMENU h = Detach();
    // The handle's own object must not destroy it again.
    {
        auto& t = MenuTableOf();
        std::lock_guard<std::recursive_mutex> g(t.m);
        MenuData* d = MenuDataOf(h);
        // When this object is the one the table owns, the table must let go of it without deleting
        // it, since it is still running this method.
        if (d && d->handleObject.get() == this) d->handleObject.release();
    }
    Destroy(h);
    return TRUE;
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem) {
    // The largest position is cut down to the item count by InsertMenu: with 3 items,
    // min(0xFFFFFFFF, 3) is 3, which is the end.
    return InsertMenu(0xFFFFFFFFu, nFlags | MF_BYPOSITION, nIDNewItem, lpszNewItem);
}

BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem) {
    auto& t = MenuTableOf();
    std::lock_guard<std::recursive_mutex> g(t.m);
    MenuData* d = MenuDataOf(m_hMenu);
    if (!d) return FALSE;
    // Checked before the item is made, so a failed call changes nothing. The caller then still
    // owns the popup it tried to add.
    if ((nFlags & MF_POPUP) && !MenuDataOf(reinterpret_cast<HMENU>(nIDNewItem))) return FALSE;
    MenuItem item = MakeItem(nFlags, nIDNewItem, lpszNewItem);
    if (nFlags & MF_BYPOSITION) {
        std::size_t pos = std::min<std::size_t>(nPosition, d->items.size());
        d->items.insert(d->items.begin() + static_cast<std::ptrdiff_t>(pos), item);
        return TRUE;
    }
    MenuData* pm = nullptr;
    std::size_t idx = 0;
    // By command, the new item goes in front of the one found and into the menu that holds that
    // one, which may be a popup below this menu.
    if (!Locate(m_hMenu, nPosition, MF_BYCOMMAND, pm, idx)) return FALSE;
    pm->items.insert(pm->items.begin() + static_cast<std::ptrdiff_t>(idx), item);
    return TRUE;
}

BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem) {
    auto& t = MenuTableOf();
    std::lock_guard<std::recursive_mutex> g(t.m);
    MenuData* pm = nullptr;
    std::size_t idx = 0;
    if (!Locate(m_hMenu, nPosition, nFlags, pm, idx)) return FALSE;
    MenuItem& old = pm->items[idx];
    // The old popup is destroyed unless the same handle is being set again, as when only its text
    // or flags change; destroying it then would leave the item with a dead submenu.
    if (old.hSub && !((nFlags & MF_POPUP) && reinterpret_cast<HMENU>(nIDNewItem) == old.hSub)) Destroy(old.hSub);
    old = MakeItem(nFlags, nIDNewItem, lpszNewItem);
    return TRUE;
}

BOOL CMenu::RemoveMenu(UINT nPosition, UINT nFlags) {
    auto& t = MenuTableOf();
    std::lock_guard<std::recursive_mutex> g(t.m);
    MenuData* pm = nullptr;
    std::size_t idx = 0;
    if (!Locate(m_hMenu, nPosition, nFlags, pm, idx)) return FALSE;
    pm->items.erase(pm->items.begin() + static_cast<std::ptrdiff_t>(idx));
    return TRUE;
}

BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags) {
    auto& t = MenuTableOf();
    std::lock_guard<std::recursive_mutex> g(t.m);
    MenuData* pm = nullptr;
    std::size_t idx = 0;
    if (!Locate(m_hMenu, nPosition, nFlags, pm, idx)) return FALSE;
    // The handle is saved first, because erasing the item invalidates it. The popup is destroyed
    // only once no item refers to it.
    HMENU sub = pm->items[idx].hSub;
    pm->items.erase(pm->items.begin() + static_cast<std::ptrdiff_t>(idx));
    if (sub) Destroy(sub);
    return TRUE;
}

// nEnable has two uses: its MF_BYPOSITION bit steers the search and its state bits become the new
// state. MF_ENABLED is 0, so passing it clears both grayed and disabled.
UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable) {
    auto& t = MenuTableOf();
    std::lock_guard<std::recursive_mutex> g(t.m);
    MenuData* pm = nullptr;
    std::size_t idx = 0;
    if (!Locate(m_hMenu, nIDEnableItem, nEnable, pm, idx)) return static_cast<UINT>(-1);
    MenuItem& it = pm->items[idx];
    UINT old = it.flags & (MF_GRAYED | MF_DISABLED);
    it.flags = (it.flags & ~static_cast<UINT>(MF_GRAYED | MF_DISABLED)) | (nEnable & (MF_GRAYED | MF_DISABLED));
    return old;
}

UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck) {
    auto& t = MenuTableOf();
    std::lock_guard<std::recursive_mutex> g(t.m);
    MenuData* pm = nullptr;
    std::size_t idx = 0;
    if (!Locate(m_hMenu, nIDCheckItem, nCheck, pm, idx)) return static_cast<UINT>(-1);
    MenuItem& it = pm->items[idx];
    UINT old = it.flags & MF_CHECKED;
    it.flags = (it.flags & ~static_cast<UINT>(MF_CHECKED)) | (nCheck & MF_CHECKED);
    return old;
}

// Goes through the whole range and checks only nIDItem: with 10, 12 and 11, items 10 and 12 are
// unchecked and 11 is checked. Missing ids within the range are passed over; the result tells only
// whether nIDItem was found.
BOOL CMenu::CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags) {
    BOOL found = FALSE;
    for (UINT id = nIDFirst; id <= nIDLast; ++id) {
        UINT r = CheckMenuItem(id, (nFlags & MF_BYPOSITION) | (id == nIDItem ? MF_CHECKED : MF_UNCHECKED));
        if (id == nIDItem && r != static_cast<UINT>(-1)) found = TRUE;
    }
    return found;
}

BOOL CMenu::SetDefaultItem(UINT uItem, BOOL fByPos) {
    auto& t = MenuTableOf();
    std::lock_guard<std::recursive_mutex> g(t.m);
    MenuData* d = MenuDataOf(m_hMenu);
    if (!d) return FALSE;
    // The old default is cleared before the new one is looked up, so a menu has at most one
    // default, and a failed lookup leaves it with none.
    for (auto& it : d->items) it.flags &= ~static_cast<UINT>(MF_DEFAULT);
    if (uItem == static_cast<UINT>(-1)) return TRUE;
    MenuData* pm = nullptr;
    std::size_t idx = 0;
    // A by-command search can end in a popup; such a match is refused because the default must be
    // an item of this very menu.
    if (!Locate(m_hMenu, uItem, fByPos ? MF_BYPOSITION : MF_BYCOMMAND, pm, idx) || pm != d) return FALSE;
    d->items[idx].flags |= MF_DEFAULT;
    return TRUE;
}

UINT CMenu::GetDefaultItem(UINT, BOOL fByPos) {
    auto& t = MenuTableOf();
    std::lock_guard<std::recursive_mutex> g(t.m);
    MenuData* d = MenuDataOf(m_hMenu);
    if (!d) return static_cast<UINT>(-1);
    for (std::size_t i = 0; i < d->items.size(); ++i)
        if (d->items[i].flags & MF_DEFAULT) return fByPos ? static_cast<UINT>(i) : d->items[i].id;
    return static_cast<UINT>(-1);
}

int CMenu::GetMenuItemCount() const {
    auto& t = MenuTableOf();
    std::lock_guard<std::recursive_mutex> g(t.m);
    MenuData* d = MenuDataOf(m_hMenu);
    return d ? static_cast<int>(d->items.size()) : -1;
}

UINT CMenu::GetMenuItemID(int nPos) const {
    auto& t = MenuTableOf();
    std::lock_guard<std::recursive_mutex> g(t.m);
    MenuData* d = MenuDataOf(m_hMenu);
    if (!d || nPos < 0 || static_cast<std::size_t>(nPos) >= d->items.size()) return static_cast<UINT>(-1);
    const MenuItem& it = d->items[static_cast<std::size_t>(nPos)];
    if (it.flags & MF_POPUP) return static_cast<UINT>(-1);
    return it.id;
}

UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const {
    auto& t = MenuTableOf();
    std::lock_guard<std::recursive_mutex> g(t.m);
    MenuData* pm = nullptr;
    std::size_t idx = 0;
    if (!Locate(m_hMenu, nID, nFlags, pm, idx)) return static_cast<UINT>(-1);
    const MenuItem& it = pm->items[idx];
    if (it.hSub) {
        MenuData* sub = MenuDataOf(it.hSub);
        UINT n = sub ? static_cast<UINT>(sub->items.size()) : 0;
        // A popup with 3 items and no other flags gives 0x310: the count 3 shifted up by 8, plus
        // MF_POPUP (0x10). The mask keeps higher item flags from mixing with the count.
        return (n << 8) | (it.flags & 0xFF);
    }
    return it.flags;
}

// With a buffer, returns the characters copied without the terminator: a text of 8 characters and
// nMaxCount 5 copies 4, ends the string at index 4 and returns 4. Without a buffer, returns the
// full length, so callers can size one.
int CMenu::GetMenuString(UINT nIDItem, LPTSTR lpString, int nMaxCount, UINT nFlags) const {
    CString s;
    int n = GetMenuString(nIDItem, s, nFlags);
    if (lpString && nMaxCount > 0) {
        int k = std::min(n, nMaxCount - 1);
        std::memcpy(lpString, s.GetString(), static_cast<std::size_t>(k));
        lpString[k] = '\0';
        return k;
    }
    return n;
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const {
    auto& t = MenuTableOf();
    std::lock_guard<std::recursive_mutex> g(t.m);
    rString.Empty();
    MenuData* pm = nullptr;
    std::size_t idx = 0;
    if (!Locate(m_hMenu, nIDItem, nFlags, pm, idx)) return 0;
    rString = pm->items[idx].text;
    return rString.GetLength();
}

CMenu* CMenu::GetSubMenu(int nPos) const {
    HMENU sub = nullptr;
    {
        auto& t = MenuTableOf();
        std::lock_guard<std::recursive_mutex> g(t.m);
        MenuData* d = MenuDataOf(m_hMenu);
        if (!d || nPos < 0 || static_cast<std::size_t>(nPos) >= d->items.size()) return nullptr;
        sub = d->items[static_cast<std::size_t>(nPos)].hSub;
    }
    return sub ? FromHandle(sub) : nullptr;
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT) {
    if (!IsMenu(m_hMenu)) return FALSE;
    HWND hOwner = pWnd ? pWnd->GetSafeHwnd() : nullptr;
    // Sent rather than posted, so that the owner has finished updating the items before the popup
    // is shown.
    if (hOwner && !(nFlags & TPM_NONOTIFY))
        ::SendMessage(hOwner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(m_hMenu), MAKELPARAM(0, FALSE));
    UINT nCmd = AfxGetUiHost()->TrackPopupMenu(this, nFlags, x, y, pWnd);
    if (nFlags & TPM_RETURNCMD) return static_cast<BOOL>(nCmd);
    // Posted, so the command runs from the message loop after this call has returned. With
    // TPM_RETURNCMD nothing is posted and the caller acts on the value itself.
    if (nCmd && hOwner) ::PostMessage(hOwner, WM_COMMAND, nCmd, 0);
    return nCmd != 0;
}

BOOL IsMenu(HMENU hMenu) {
    auto& t = MenuTableOf();
    std::lock_guard<std::recursive_mutex> g(t.m);
    return MenuDataOf(hMenu) != nullptr;
}

BOOL DestroyMenu(HMENU hMenu) {
    if (!IsMenu(hMenu)) return FALSE;
    Destroy(hMenu);
    return TRUE;
}

// ---- accelerators -------------------------------------------------------------------------------

namespace {
struct AccelTable {
    // Not recursive, unlike the menu table's lock, so no function here may call another
    // accelerator function while holding it.
    std::mutex m;
    std::unordered_map<HACCEL, std::vector<ACCEL>> map;
    ULONG_PTR next = 0x40000;
};
AccelTable& Accels() {
    static AccelTable* t = new AccelTable;
    return *t;
}
} // namespace

HACCEL CreateAcceleratorTable(const ACCEL* paccel, int cAccel) {
    if (!paccel || cAccel <= 0) return nullptr;
    auto& t = Accels();
    std::lock_guard<std::mutex> g(t.m);
    t.next += 4;
    HACCEL h = reinterpret_cast<HACCEL>(t.next);
    t.map[h] = std::vector<ACCEL>(paccel, paccel + cAccel);
    return h;
}

HACCEL LoadAccelerators(UINT nIDResource) {
    auto res = AfxFindAcceleratorResource(nIDResource);
    if (!res || res->entries.empty()) return nullptr;
    std::vector<ACCEL> v;
    for (const RcAccelerator& a : res->entries) v.push_back(ACCEL{a.fVirt, a.key, a.cmd});
    return CreateAcceleratorTable(v.data(), static_cast<int>(v.size()));
}

BOOL DestroyAcceleratorTable(HACCEL hAccel) {
    auto& t = Accels();
    std::lock_guard<std::mutex> g(t.m);
    return t.map.erase(hAccel) != 0;
}

// Called without a destination, it returns the table's entry count, which tells the caller how
// large a buffer to bring; otherwise it copies at most cAccelEntries.
int CopyAcceleratorTable(HACCEL hAccelSrc, ACCEL* lpAccelDst, int cAccelEntries) {
    auto& t = Accels();
    std::lock_guard<std::mutex> g(t.m);
    auto it = t.map.find(hAccelSrc);
    if (it == t.map.end()) return 0;
    int n = static_cast<int>(it->second.size());
    if (!lpAccelDst) return n;
    int k = std::min(n, cAccelEntries);
    std::copy_n(it->second.begin(), k, lpAccelDst);
    return k;
}

int TranslateAccelerator(HWND hWnd, HACCEL hAccTable, LPMSG lpMsg) {
    if (!lpMsg || !IsWindow(hWnd)) return 0;
    bool keyDown = lpMsg->message == WM_KEYDOWN || lpMsg->message == WM_SYSKEYDOWN;
    bool chr = lpMsg->message == WM_CHAR || lpMsg->message == WM_SYSCHAR;
    if (!keyDown && !chr) return 0;
    BYTE mods = 0;
    if (GetKeyState(VK_SHIFT) < 0) mods |= FSHIFT;
    if (GetKeyState(VK_CONTROL) < 0) mods |= FCONTROL;
    // WM_SYSKEYDOWN counts as Alt being held, whatever the key state says.
    if (GetKeyState(VK_MENU) < 0 || lpMsg->message == WM_SYSKEYDOWN) mods |= FALT;
    WORD cmd = 0;
    {
        auto& t = Accels();
        std::lock_guard<std::mutex> g(t.m);
        auto it = t.map.find(hAccTable);
        if (it == t.map.end()) return 0;
        for (const ACCEL& a : it->second) {
            if (a.fVirt & FVIRTKEY) {
                // The modifiers must match exactly: an entry for Ctrl+S does not fire on
                // Ctrl+Shift+S.
                if (keyDown && a.key == lpMsg->wParam && (a.fVirt & (FSHIFT | FCONTROL | FALT)) == mods) {
                    cmd = a.cmd;
                    break;
                }
            } else if (chr && a.key == lpMsg->wParam && ((a.fVirt & FALT) != 0) == ((mods & FALT) != 0)) {
                cmd = a.cmd;
                break;
            }
        }
    }
    // The table's lock is released by now, so the command handler may itself create, copy or
    // destroy accelerator tables. Command 0 stands for no match, so an entry with that command is
    // never sent.
    if (!cmd) return 0;
    ::SendMessage(hWnd, WM_COMMAND, MAKEWPARAM(cmd, 1), 0);
    return 1;
}
