#include "update/dialogs/GridCopy.h"

#include <algorithm>
#include <cstring>

#include "platform/base/GlobalMemory.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/UiHost.h"
#include "platform/ui/Wnd.h"

namespace GridCopy_cpp {
constexpr UINT kIdsClipboardFailed = 7028;
}  // namespace GridCopy_cpp

GridSelection GetGridSelection(CMSFlexGrid& grid) {
    GridSelection sel;
    sel.nRow1 = std::min(grid.GetRow(), grid.GetRowSel());
    sel.nRow2 = std::max(grid.GetRow(), grid.GetRowSel());
    sel.nCol1 = std::min(grid.GetCol(), grid.GetColSel());
    sel.nCol2 = std::max(grid.GetCol(), grid.GetColSel());
    return sel;
}

CString SelectedHeadingsText(CMSFlexGrid& grid, const GridSelection& sel) {
    CString strText;
    for (long c = sel.nCol1; c <= sel.nCol2; c++) strText += "\t" + grid.GetTextMatrix(0, c);
    return strText;
}

CString SelectedRowsText(CMSFlexGrid& grid, const GridSelection& sel, int nLeading) {
    CString strText;
    for (long r = sel.nRow1; r <= sel.nRow2; r++) {
        for (int c = 0; c < nLeading; c++) strText += (c > 0 ? "\t" : "") + grid.GetTextMatrix(r, c);
        for (long c = sel.nCol1; c <= sel.nCol2; c++) strText += "\t" + grid.GetTextMatrix(r, c);
        strText += "\r\n";
    }
    return strText;
}

void CopyTableText(CWnd* pWnd, const CString& strText) {
    if (!::OpenClipboard(pWnd ? pWnd->GetSafeHwnd() : nullptr)) {
        AfxMessageBox(GridCopy_cpp::kIdsClipboardFailed, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    ::EmptyClipboard();
    const std::size_t nBytes = static_cast<std::size_t>(strText.GetLength()) + 1;
    if (HGLOBAL hMem = ::GlobalAlloc(GMEM_MOVEABLE, nBytes)) {
        std::memcpy(::GlobalLock(hMem), strText.GetString(), nBytes);
        ::GlobalUnlock(hMem);
        if (!::SetClipboardData(CF_TEXT, hMem)) ::GlobalFree(hMem);
    }
    ::CloseClipboard();
}
