/*
 * Hands a table's text to the clipboard as a movable global block holding the characters and their
 * terminator.
 */
#include "update/dialogs/TableCopy.h"

#include <cstring>

#include "platform/base/GlobalMemory.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/UiHost.h"
#include "platform/ui/Wnd.h"

namespace TableCopy_cpp {
constexpr UINT IDS_CLIPBOARD_CANNOT_OPEN = 7028;
}

BOOL CopyTableText(CWnd* pOwner, const CString& strText) {
    if (!::OpenClipboard(pOwner ? pOwner->GetSafeHwnd() : nullptr)) {
        AfxMessageBox(TableCopy_cpp::IDS_CLIPBOARD_CANNOT_OPEN, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    ::EmptyClipboard();
    // CF_TEXT ends at a null byte, so the length counts one more: "abc" takes 4 bytes.
    const std::size_t nBytes = static_cast<std::size_t>(strText.GetLength()) + 1;
    if (HGLOBAL hMem = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE | GMEM_ZEROINIT, nBytes)) {
        std::memcpy(::GlobalLock(hMem), strText.GetString(), nBytes);
        ::GlobalUnlock(hMem);
        // After success the system owns the block; only a refused one is freed here.
        if (!::SetClipboardData(CF_TEXT, hMem)) ::GlobalFree(hMem);
    }
    ::CloseClipboard();
    return TRUE;
}
