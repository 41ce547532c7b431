/*
 * Serves the table windows with two helpers: one copies text through a global memory block, the
 * other shows the grid's context menu at the cursor. The menu's commands go to the table, or to
 * its owner above when the table is a child window.
 */
#include "update/dialogs/TableWindow.h"

#include <cstring>

#include "platform/base/GlobalMemory.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Menu.h"
#include "platform/ui/UiHost.h"
#include "platform/ui/Wnd.h"

namespace TableWindow_cpp {
constexpr UINT IDS_CLIPBOARD_CANNOT_OPEN = 7028;
constexpr UINT IDR_TABLE_MENU = 611;
}

BOOL CopyTableText(CWnd* pOwner, const CString& strText) {
    if (!::OpenClipboard(pOwner ? pOwner->GetSafeHwnd() : nullptr)) {
        AfxMessageBox(TableWindow_cpp::IDS_CLIPBOARD_CANNOT_OPEN, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    ::EmptyClipboard();
    const std::size_t nBytes = static_cast<std::size_t>(strText.GetLength()) + 1;
    if (HGLOBAL hMem = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE | GMEM_ZEROINIT, nBytes)) {
        std::memcpy(::GlobalLock(hMem), strText.GetString(), nBytes);
        ::GlobalUnlock(hMem);
        // The block belongs to the system once it is accepted, so it is freed only on refusal.
        if (!::SetClipboardData(CF_TEXT, hMem)) ::GlobalFree(hMem);
    }
    ::CloseClipboard();
    return TRUE;
}

void TrackTableMenu(CWnd* pTable, CMenu* pPopup) {
    if (!pTable) return;
    // Declared outside the branch because a loaded popup belongs to it and must last until
    // tracking ends.
    CMenu menu;
    if (!pPopup) {
        if (!menu.LoadMenu(TableWindow_cpp::IDR_TABLE_MENU)) return;
        pPopup = menu.GetSubMenu(0);
        if (!pPopup) return;
    }
    CPoint point;
    ::GetCursorPos(&point);
    CWnd* pTarget = pTable;
    if (pTable->GetStyle() & WS_CHILD) pTarget = pTable->GetParentOwner();
    pPopup->TrackPopupMenu(TPM_RIGHTBUTTON, point.x, point.y, pTarget);
}
