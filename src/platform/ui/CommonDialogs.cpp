/*
 * Answers the common dialogs and the clipboard calls by passing requests to the UI host on the UI
 * thread. Each dialog gathers its settings from its public structure, hands them over, and writes
 * the result back only when the user accepts, so the getters read that same structure afterwards.
 * File dialogs also share one remembered folder, kept under its own lock. The clipboard functions
 * translate between Win32 handles and the host's text and pixel vectors, around one process-wide
 * state that records whether the clipboard is open and which handle was last given out. Reading,
 * writing or emptying needs OpenClipboard first; asking whether a format is available does not.
 */
#include "platform/ui/CommonDialogs.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

#include "platform/base/GlobalMemory.h"
#include "platform/base/Path.h"
#include "platform/ui/DC.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/UiHost.h"

IMPLEMENT_DYNAMIC(CCommonDialog, CDialog)
IMPLEMENT_DYNAMIC(CFileDialog, CCommonDialog)
IMPLEMENT_DYNAMIC(CColorDialog, CCommonDialog)
IMPLEMENT_DYNAMIC(CFontDialog, CCommonDialog)

namespace {

// Written only by CFileDialog::DoModal, which clears it on entry; atomic because dialogs may be
// asked for from workers.
std::atomic<DWORD> g_lastError{0};

// The folder a file dialog without a folder of its own starts in.
std::mutex g_folderLock;
CString g_dialogFolder;

// Runs a host request on the UI thread (common dialogs may be asked from workers).
template <class F>
auto OnUi(F f) {
    // The result is value-initialised and then assigned inside the call, so f must return a
    // default-constructible value, not void. The lambdas passed in capture locals by reference, so
    // this relies on the call having finished before r is returned.
    decltype(f()) r{};
    AfxCallOnUiThread([&] { r = f(); });
    return r;
}

// The strings of a "\0"-separated list ending with an empty string.
std::vector<std::string> SplitNul(const char* p, std::size_t max) {
    std::vector<std::string> out;
    if (!p) return out;
    const char* end = p + max;
    // The list ends at the first empty string or after max bytes, whichever comes first:
    // "a\0b\0\0" gives a and b. An empty string can therefore not be an item.
    while (p < end && *p) {
        // The length is bounded by what is left, so a last string without a terminator is still
        // cut off at the end of the buffer.
        std::size_t n = strnlen(p, static_cast<std::size_t>(end - p));
        out.emplace_back(p, n);
        p += n + 1;
    }
    return out;
}

} // namespace

DWORD CommDlgExtendedError() { return g_lastError.load(); }

// ---- CFileDialog --------------------------------------------------------------------------------

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
                         LPCTSTR lpszFilter, CWnd* pParentWnd, DWORD)
    : CCommonDialog(pParentWnd), m_bOpenFileDialog(bOpenFileDialog), m_szFileName(MAX_PATH, '\0'),
      m_szFileTitle(MAX_PATH, '\0') {
    // The pointers set below lead into this object's own strings and buffers. A caller may point
    // m_ofn at a larger buffer of its own before DoModal, as the methods work through m_ofn and
    // not through the members.
    m_ofn.Flags = dwFlags | OFN_EXPLORER;
    if (lpszDefExt) {
        m_strDefExt = lpszDefExt;
        m_ofn.lpstrDefExt = m_strDefExt.c_str();
    }
    // Copies at most size - 1 characters; the buffer was filled with zeros, so a name that is too
    // long is cut but stays terminated.
    if (lpszFileName) std::strncpy(m_szFileName.data(), lpszFileName, m_szFileName.size() - 1);
    m_ofn.lpstrFile = m_szFileName.data();
    m_ofn.nMaxFile = static_cast<DWORD>(m_szFileName.size());
    m_ofn.lpstrFileTitle = m_szFileTitle.data();
    m_ofn.nMaxFileTitle = static_cast<DWORD>(m_szFileTitle.size());
    if (lpszFilter) {
        // "text|pattern|...||" as the class library takes it: '|' becomes the separator.
        m_strFilter = lpszFilter;
        std::replace(m_strFilter.begin(), m_strFilter.end(), '|', '\0');
        // The two extra terminators close the list even when the caller left out the final "||".
        // The pointer is taken only after them, because push_back may move the string's storage.
        m_strFilter.push_back('\0');
        m_strFilter.push_back('\0');
        m_ofn.lpstrFilter = m_strFilter.c_str();
    }
}

INT_PTR CFileDialog::DoModal() {
    g_lastError = 0;
    CFileDialogRequest req;
    req.bOpenFileDialog = m_bOpenFileDialog;
    req.pOwner = CWnd::GetSafeOwner(m_pParentWnd);
    req.strTitle = m_ofn.lpstrTitle ? m_ofn.lpstrTitle : "";
    req.strInitialDir = m_ofn.lpstrInitialDir ? m_ofn.lpstrInitialDir : "";
    req.strDefExt = m_ofn.lpstrDefExt ? m_ofn.lpstrDefExt : "";
    // ".txt" becomes "txt", since the dot is added again when the extension is appended to a
    // chosen name.
    if (!req.strDefExt.IsEmpty() && req.strDefExt[0] == '.') req.strDefExt = req.strDefExt.Mid(1);
    if (m_ofn.lpstrFile && m_ofn.nMaxFile) req.strFileName = CString(m_ofn.lpstrFile, static_cast<int>(strnlen(m_ofn.lpstrFile, m_ofn.nMaxFile)));
    if (m_ofn.lpstrFilter) {
        // The filter pointer comes without a length, so the scan is given a fixed upper bound.
        auto parts = SplitNul(m_ofn.lpstrFilter, 1 << 20);
        // Strings are taken in pairs: "Text|*.txt|All|*.*||" gives (Text, *.txt) and (All, *.*). A
        // last text without a pattern is dropped.
        for (std::size_t i = 0; i + 1 < parts.size(); i += 2) req.filters.emplace_back(CString(parts[i]), CString(parts[i + 1]));
    }
    req.dwFlags = m_ofn.Flags;
    // Without a folder of its own, neither given nor in the file name, the dialog starts where the
    // last one ended or in the folder the program set (the project's).
    if (req.strInitialDir.IsEmpty() && GetFolderOf(req.strFileName).IsEmpty()) {
        const CString folder = AfxGetFileDialogFolder();
        if (!folder.IsEmpty() && FolderExists(folder)) req.strInitialDir = folder;
    }
    // Repeats until the user cancels or every chosen name passes the checks; a refused name shows
    // the dialog again.
    for (;;) {
        req.paths.clear();
        // The index is 1-based, so 0 is raised to 1. It is set from m_ofn on each round, so a
        // filter picked in a refused round is not carried over.
        req.nFilterIndex = static_cast<int>(std::max<DWORD>(m_ofn.nFilterIndex, 1));
        // An accepted dialog without any path counts as a cancel, which also guarantees that
        // paths[0] exists below.
        if (OnUi([&] { return AfxGetUiHost()->FileDialog(req); }) != IDOK || req.paths.empty()) return IDCANCEL;
        std::vector<CString> paths = req.paths;
        if (!(m_ofn.Flags & OFN_ALLOWMULTISELECT)) paths.resize(1);
        for (CString& p : paths) {
            CString ext;
            SplitPath(p, nullptr, nullptr, nullptr, &ext);
            // Done before the checks, so that they test the name that will really be returned:
            // "report" with the default extension "txt" is checked as "report.txt".
            if (ext.IsEmpty() && !req.strDefExt.IsEmpty()) p += "." + req.strDefExt;
        }
        // The checks the Windows dialog makes before it accepts a name.
        bool again = false;
        // The branches exclude each other, so each path brings up at most one message, and the
        // first refusal ends the loop.
        for (const CString& p : paths) {
            CString msg;
            CString folder = GetFolderOf(p);
            // Requiring the file implies requiring its folder, so either flag leads here. A name
            // without a folder skips this test.
            if ((m_ofn.Flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) && !folder.IsEmpty() && !FolderExists(folder)) {
                msg.Format("%s\nPath does not exist.\nCheck the path and try again.", p.GetString());
                AfxMessageBox(msg, MB_OK | MB_ICONWARNING);
                again = true;
            } else if (m_bOpenFileDialog && (m_ofn.Flags & OFN_FILEMUSTEXIST) && !FileExists(p)) {
                msg.Format("%s\nFile not found.\nCheck the file name and try again.", p.GetString());
                AfxMessageBox(msg, MB_OK | MB_ICONWARNING);
                again = true;
            } else if (m_bOpenFileDialog && (m_ofn.Flags & OFN_CREATEPROMPT) && !FileExists(p)) {
                msg.Format("%s\nThis file does not exist.\nDo you want to create it?", p.GetString());
                again = AfxMessageBox(msg, MB_YESNO | MB_ICONWARNING) != IDYES;
            } else if (!m_bOpenFileDialog && (m_ofn.Flags & OFN_OVERWRITEPROMPT) && PathFileExists(p)) {
                msg.Format("%s already exists.\nDo you want to replace it?", p.GetString());
                again = AfxMessageBox(msg, MB_YESNO | MB_ICONWARNING) != IDYES;
            }
            if (again) break;
        }
        if (again) {
            // The dialog reopens with the first chosen name, even if a later one was refused.
            req.strFileName = ::GetFileName(paths.front());
            continue;
        }
        // The result: one path, or the folder followed by the names (all in one folder).
        std::string out;
        // Both forms end with an empty string. One file gives "/a/b.txt\0\0"; two files in one
        // folder give "/a\0b.txt\0c.txt\0\0".
        if (paths.size() == 1) {
            out = paths[0].str();
            out.push_back('\0');
        } else {
            CString folder = GetFolderOf(paths[0]);
            out = folder.str();
            out.push_back('\0');
            for (const CString& p : paths) {
                // A path from another folder is kept whole; GetNextPathName recognises it by its
                // leading '/'.
                out += (GetFolderOf(p) == folder ? ::GetFileName(p) : p).str();
                out.push_back('\0');
            }
        }
        out.push_back('\0');
        // The size includes both terminators, so the 8 characters of "/a/b.txt" need a buffer of
        // 10. On failure the caller's buffer keeps its old contents.
        if (!m_ofn.lpstrFile || out.size() > m_ofn.nMaxFile) {
            g_lastError = FNERR_BUFFERTOOSMALL;
            return IDCANCEL;
        }
        std::memcpy(m_ofn.lpstrFile, out.data(), out.size());
        m_ofn.nFilterIndex = static_cast<DWORD>(req.nFilterIndex);
        AfxSetFileDialogFolder(GetFolderOf(paths[0]));
        CString first = paths.size() == 1 ? paths[0] : GetFolderOf(paths[0]) + "/";
        // Offset of the first file name in the buffer: 8 - 5 = 3 for "/a/b.txt". With several
        // files the added '/' stands where the buffer has the terminator after the folder, so
        // "/a/" gives 3 as well.
        m_ofn.nFileOffset = static_cast<WORD>(paths.size() == 1 ? first.GetLength() - ::GetFileName(first).GetLength()
                                                                : first.GetLength());
        int dot = first.ReverseFind('.');
        // Only a dot after the start of the name counts, so a dot in a folder name gives 0. For
        // "/a/b.txt" the dot is at 4 and the extension starts at 5.
        m_ofn.nFileExtension = static_cast<WORD>(dot > m_ofn.nFileOffset ? dot + 1 : 0);
        if (m_ofn.lpstrFileTitle && m_ofn.nMaxFileTitle) {
            CString title = ::GetFileName(paths[0]);
            // Cuts the title to leave room for the terminator; the enclosing test for a nonzero
            // size keeps the subtraction from wrapping.
            std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(title.GetLength()), m_ofn.nMaxFileTitle - 1);
            std::memcpy(m_ofn.lpstrFileTitle, title.GetString(), n);
            m_ofn.lpstrFileTitle[n] = '\0';
        }
        return IDOK;
    }
}

// Null clears the folder, after which a dialog without a folder of its own gets no initial folder
// from here.
void AfxSetFileDialogFolder(LPCTSTR lpszFolder) {
    std::lock_guard<std::mutex> g(g_folderLock);
    g_dialogFolder = lpszFolder ? lpszFolder : "";
}

CString AfxGetFileDialogFolder() {
    std::lock_guard<std::mutex> g(g_folderLock);
    return g_dialogFolder;
}

// Reads up to the first terminator: the whole path for one file, but only the folder when several
// were chosen.
CString CFileDialog::GetPathName() const {
    if (!m_ofn.lpstrFile) return CString();
    return CString(m_ofn.lpstrFile, static_cast<int>(strnlen(m_ofn.lpstrFile, m_ofn.nMaxFile)));
}

CString CFileDialog::GetFileName() const { return ::GetFileName(GetPathName()); }

CString CFileDialog::GetFileExt() const {
    CString ext;
    SplitPath(GetPathName(), nullptr, nullptr, nullptr, &ext);
    // The split-off extension starts with its dot, which is removed here: ".txt" becomes "txt".
    return ext.IsEmpty() ? ext : ext.Mid(1);
}

CString CFileDialog::GetFileTitle() const { return ::GetFileTitle(GetPathName()); }

// Takes the folder of the first chosen file rather than of GetPathName, which already is the
// folder after a multiple selection.
CString CFileDialog::GetFolderPath() const {
    POSITION pos = GetStartPosition();
    return pos ? GetFolderOf(GetNextPathName(pos)) : CString();
}

// A position is an index into the list in lpstrFile, cast to a pointer. It starts at 1, because
// entry 0 is the folder and a null position means the end.
POSITION CFileDialog::GetStartPosition() const {
    return m_ofn.lpstrFile && *m_ofn.lpstrFile ? reinterpret_cast<POSITION>(static_cast<INT_PTR>(1)) : nullptr;
}

// With "/a\0b.txt\0c.txt\0\0", position 1 returns /a/b.txt and moves to 2; position 2 returns
// /a/c.txt and sets pos to null. A single entry is the full path and ends the walk at once.
CString CFileDialog::GetNextPathName(POSITION& pos) const {
    auto parts = SplitNul(m_ofn.lpstrFile, m_ofn.nMaxFile);
    auto k = static_cast<std::size_t>(reinterpret_cast<INT_PTR>(pos));
    if (parts.empty() || k == 0) {
        pos = nullptr;
        return CString();
    }
    if (parts.size() == 1) {
        pos = nullptr;
        return CString(parts[0]);
    }
    if (k >= parts.size()) {
        pos = nullptr;
        return CString();
    }
    CString name(parts[k]);
    CString path = name.Find('/') == 0 ? name : PathJoin(CString(parts[0]), name);
    pos = k + 1 < parts.size() ? reinterpret_cast<POSITION>(static_cast<INT_PTR>(k + 1)) : nullptr;
    return path;
}

// ---- colours, fonts, folders --------------------------------------------------------------------

CColorDialog::CColorDialog(COLORREF clrInit, DWORD dwFlags, CWnd* pParentWnd) : CCommonDialog(pParentWnd) {
    m_cc.rgbResult = clrInit;
    m_cc.Flags = dwFlags | (clrInit ? CC_RGBINIT : 0);
    m_cc.lpCustColors = GetSavedCustomColors();
}

// One array for the whole process, so custom colours are shared by all colour dialogs; callers
// must not free it.
COLORREF* CColorDialog::GetSavedCustomColors() {
    static COLORREF custom[16] = {};
    return custom;
}

INT_PTR CColorDialog::DoModal() {
    // The host works on a copy, so a cancel leaves the earlier colour in place.
    COLORREF clr = m_cc.rgbResult;
    CWnd* owner = CWnd::GetSafeOwner(m_pParentWnd);
    if (!OnUi([&] { return AfxGetUiHost()->ChooseColor(owner, clr, m_cc.Flags); })) return IDCANCEL;
    m_cc.rgbResult = clr;
    return IDOK;
}

CFontDialog::CFontDialog(LPLOGFONT lplfInitial, DWORD dwFlags, CDC*, CWnd* pParentWnd) : CCommonDialog(pParentWnd) {
    if (lplfInitial) {
        m_lf = *lplfInitial;
        dwFlags |= CF_INITTOLOGFONTSTRUCT;
    }
    // The structure points at this object's own m_lf; DoModal also copies the result out if the
    // caller has since pointed it elsewhere.
    m_cf.lpLogFont = &m_lf;
    m_cf.Flags = dwFlags;
}

INT_PTR CFontDialog::DoModal() {
    // Font and colour are edited as copies and stored together only after the user accepts.
    LOGFONT lf = m_lf;
    COLORREF clr = m_cf.rgbColors;
    CWnd* owner = CWnd::GetSafeOwner(m_pParentWnd);
    if (!OnUi([&] { return AfxGetUiHost()->ChooseFont(owner, lf, clr, m_cf.Flags); })) return IDCANCEL;
    m_lf = lf;
    m_cf.rgbColors = clr;
    // Points in tenths, from the height in pixels of the 96 pixels-per-inch screen.
    long h = std::labs(static_cast<long>(lf.lfHeight));
    // The sign of the height is dropped and adding half the divisor rounds to the nearest tenth.
    // At 96 pixels per inch, a height of -16 gives (11520 + 48) / 96 = 120, or 12 points; 13 gives
    // 98, or 9.8 points.
    m_cf.iPointSize = static_cast<INT>((h * 720 + KV_SCREEN_DPI / 2) / KV_SCREEN_DPI);
    if (m_cf.lpLogFont && m_cf.lpLogFont != &m_lf) *m_cf.lpLogFont = m_lf;
    return IDOK;
}

void CFontDialog::GetCurrentFont(LPLOGFONT lplf) {
    if (lplf) *lplf = m_lf;
}

CString CFontDialog::GetFaceName() const { return CString(m_lf.lfFaceName); }

// strFolder is written only on success, so the caller keeps its initial folder after a cancel, an
// empty answer or a folder that does not exist.
BOOL AfxBrowseForFolder(CWnd* pOwner, LPCTSTR lpszTitle, CString& strFolder, LPCTSTR lpszRoot, UINT nFlags) {
    CFolderRequest req;
    req.pOwner = CWnd::GetSafeOwner(pOwner);
    req.strTitle = lpszTitle ? lpszTitle : "";
    req.strInitialFolder = strFolder;
    req.strRoot = lpszRoot ? lpszRoot : "";
    req.nFlags = nFlags;
    if (!OnUi([&] { return AfxGetUiHost()->BrowseForFolder(req); }) || req.strFolder.IsEmpty()) return FALSE;
    if ((nFlags & BIF_RETURNONLYFSDIRS) && !FolderExists(req.strFolder)) return FALSE;
    strFolder = PathWithoutTrailingSeparator(req.strFolder);
    return TRUE;
}

// ---- clipboard ----------------------------------------------------------------------------------

namespace {
// The mutex guards all the fields. At most one of the two handles is set, as FreeGot clears both
// before a new one is stored.
struct ClipState {
    std::mutex m;
    bool open = false;
    HGLOBAL got = nullptr;     // the block GetClipboardData handed out
    HBITMAP gotBitmap = nullptr;  // the bitmap it handed out
};
ClipState& Clip() {
    // Created on first use and never deleted, so it stays usable while other static objects are
    // being destroyed.
    static ClipState* s = new ClipState;
    return *s;
}
// Call with the state's mutex held. Handles given out earlier by GetClipboardData are invalid
// afterwards.
void FreeGot(ClipState& c) {
    if (c.got) GlobalFree(c.got);
    c.got = nullptr;
    if (c.gotBitmap) DeleteObject(c.gotBitmap);
    c.gotBitmap = nullptr;
}

// The pixels of a DIB block (BITMAPINFO, colour table, rows), every size checked against the block.
bool DibBlockPixels(HGLOBAL h, std::vector<DWORD>& pixels, int& cx, int& cy) {
    const SIZE_T size = GlobalSize(h);
    const auto* p = static_cast<const BYTE*>(GlobalLock(h));
    if (!p) return false;
    bool ok = false;
    if (size >= sizeof(BITMAPINFOHEADER)) {
        BITMAPINFOHEADER bih;
        std::memcpy(&bih, p, sizeof bih);
        // A negative height marks rows stored top first. It is widened before the sign changes,
        // because the smallest LONG has no positive counterpart.
        const long long w = bih.biWidth, hh = bih.biHeight < 0 ? -static_cast<long long>(bih.biHeight) : bih.biHeight;
        const int bits = bih.biBitCount;
        const bool depth = bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32;
        // With biClrUsed 0, depths up to 8 bits have a full table (256 entries for 8 bits) and
        // deeper ones have none.
        const unsigned long long colors = bih.biClrUsed ? bih.biClrUsed : (bits <= 8 ? (1ull << bits) : 0);
        // These limits also keep the size arithmetic below within 64 bits: a row is at most 131072
        // bytes and there are at most 32768 rows.
        if (bih.biSize >= sizeof(BITMAPINFOHEADER) && bih.biSize <= size && w > 0 && hh > 0 && w <= 32768 &&
            hh <= 32768 && depth && bih.biCompression == BI_RGB && colors <= 256) {
            // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, which round up to 16
            // bytes. Two such rows after a 40-byte header need a block of 72 bytes.
            const unsigned long long stride = ((static_cast<unsigned long long>(w) * bits + 31) / 32) * 4;
            const unsigned long long need = bih.biSize + 4 * colors + stride * static_cast<unsigned long long>(hh);
            if (need <= size) {
                // Going through a temporary bitmap leaves the depth, the colour table and the row
                // order to CreateDIBitmap; the pixels sit right after the header and table.
                HBITMAP hbm = CreateDIBitmap(nullptr, &bih, CBM_INIT, p + bih.biSize + 4 * colors,
                                             reinterpret_cast<const BITMAPINFO*>(p), DIB_RGB_COLORS);
                if (hbm) {
                    if (auto px = kv_ui::BitmapPixels(hbm, cx, cy)) {
                        pixels = *px;
                        ok = true;
                    }
                    DeleteObject(hbm);
                }
            }
        }
    }
    GlobalUnlock(h);
    return ok;
}

// A 32-bit bottom-up DIB block of pixels (top row first).
HGLOBAL PixelsToDibBlock(const std::vector<DWORD>& pixels, int cx, int cy) {
    // Rows of 4-byte pixels need no padding, so 2 by 3 pixels take 40 + 24 = 64 bytes.
    const SIZE_T bytes = sizeof(BITMAPINFOHEADER) + static_cast<SIZE_T>(cx) * static_cast<SIZE_T>(cy) * 4;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    if (!h) return nullptr;
    auto* p = static_cast<BYTE*>(GlobalLock(h));
    BITMAPINFOHEADER bih{};
    bih.biSize = sizeof bih;
    bih.biWidth = cx;
    bih.biHeight = cy;
    bih.biPlanes = 1;
    bih.biBitCount = 32;
    bih.biCompression = BI_RGB;
    bih.biSizeImage = static_cast<DWORD>(cx * cy * 4);
    std::memcpy(p, &bih, sizeof bih);
    auto* rows = p + sizeof bih;
    // A positive height means the bottom row comes first, so row y goes to place cy - 1 - y: with
    // 3 rows, row 0 is written last.
    for (int y = 0; y < cy; ++y)
        std::memcpy(rows + static_cast<std::size_t>(cy - 1 - y) * cx * 4, pixels.data() + static_cast<std::size_t>(y) * cx,
                    static_cast<std::size_t>(cx) * 4);
    GlobalUnlock(h);
    return h;
}

HBITMAP PixelsToBitmap(const std::vector<DWORD>& pixels, int cx, int cy) {
    // Uses the DIB block as a stepping stone, so the row order is handled in one place. The bitmap
    // has its own copy of the pixels and the block can be freed.
    HGLOBAL block = PixelsToDibBlock(pixels, cx, cy);
    if (!block) return nullptr;
    const auto* p = static_cast<const BYTE*>(GlobalLock(block));
    HBITMAP hbm = CreateDIBitmap(nullptr, reinterpret_cast<const BITMAPINFOHEADER*>(p), CBM_INIT, p + sizeof(BITMAPINFOHEADER),
                                 reinterpret_cast<const BITMAPINFO*>(p), DIB_RGB_COLORS);
    GlobalUnlock(block);
    GlobalFree(block);
    return hbm;
}

// Accepts the host's answer only when the number of pixels matches the size, as the conversions
// above index the vector by cx and cy.
bool ImageOnClipboard(std::vector<DWORD>& pixels, int& cx, int& cy) {
    cx = cy = 0;
    return OnUi([&] { return AfxGetUiHost()->GetClipboardImage(pixels, cx, cy); }) && cx > 0 && cy > 0 &&
           pixels.size() == static_cast<std::size_t>(cx) * static_cast<std::size_t>(cy);
}
} // namespace

// The window is ignored. A second open fails until CloseClipboard, even from the same caller.
BOOL OpenClipboard(HWND) {
    ClipState& c = Clip();
    std::lock_guard<std::mutex> g(c.m);
    if (c.open || !OnUi([] { return AfxGetUiHost()->OpenClipboard(); })) return FALSE;
    c.open = true;
    return TRUE;
}

BOOL CloseClipboard() {
    ClipState& c = Clip();
    std::lock_guard<std::mutex> g(c.m);
    if (!c.open) return FALSE;
    c.open = false;
    FreeGot(c);
    return TRUE;
}

// Stores an empty text with the host and leaves the clipboard open for the data that follows.
BOOL EmptyClipboard() {
    ClipState& c = Clip();
    std::lock_guard<std::mutex> g(c.m);
    if (!c.open) return FALSE;
    FreeGot(c);
    return OnUi([] { return AfxGetUiHost()->SetClipboardText(CString()); });
}

// On success the handle has already been freed and the return value only signals success, so the
// caller must not use it again. On null the caller still owns it.
HANDLE SetClipboardData(UINT uFormat, HANDLE hMem) {
    ClipState& c = Clip();
    std::lock_guard<std::mutex> g(c.m);
    if (!c.open || !hMem) return nullptr;
    if (uFormat == CF_BITMAP || uFormat == CF_DIB) {
        std::vector<DWORD> pixels;
        int cx = 0, cy = 0;
        if (uFormat == CF_BITMAP) {
            auto px = kv_ui::BitmapPixels(static_cast<HBITMAP>(hMem), cx, cy);
            if (!px) return nullptr;
            pixels = *px;
        } else if (!DibBlockPixels(static_cast<HGLOBAL>(hMem), pixels, cx, cy)) {
            return nullptr;
        }
        if (!OnUi([&] { return AfxGetUiHost()->SetClipboardImage(pixels, cx, cy); })) return nullptr;
        // The clipboard owns what it was given.
        if (uFormat == CF_BITMAP)
            DeleteObject(static_cast<HBITMAP>(hMem));
        else
            GlobalFree(static_cast<HGLOBAL>(hMem));
        return hMem;
    }
    auto h = static_cast<HGLOBAL>(hMem);
    if (uFormat != CF_TEXT) return nullptr;
    SIZE_T size = GlobalSize(h);
    auto* p = static_cast<const char*>(GlobalLock(h));
    if (!p) return nullptr;
    // The text ends at the first terminator or at the end of the block, so an unterminated block
    // is not read past its size.
    CString text(p, static_cast<int>(strnlen(p, size)));
    GlobalUnlock(h);
    if (!OnUi([&] { return AfxGetUiHost()->SetClipboardText(text); })) return nullptr;
    GlobalFree(h);  // the clipboard owns the block now
    return hMem;
}

// The new data is fetched before the previous handle is freed, so a failed fetch leaves that
// handle valid. A successful call ends the life of the one handed out before it.
HANDLE GetClipboardData(UINT uFormat) {
    ClipState& c = Clip();
    std::lock_guard<std::mutex> g(c.m);
    if (!c.open) return nullptr;
    if (uFormat == CF_BITMAP || uFormat == CF_DIB) {
        std::vector<DWORD> pixels;
        int cx = 0, cy = 0;
        if (!ImageOnClipboard(pixels, cx, cy)) return nullptr;
        FreeGot(c);
        if (uFormat == CF_BITMAP) {
            c.gotBitmap = PixelsToBitmap(pixels, cx, cy);
            return c.gotBitmap;
        }
        c.got = PixelsToDibBlock(pixels, cx, cy);
        return c.got;
    }
    if (uFormat != CF_TEXT) return nullptr;
    CString text;
    if (!OnUi([&] { return AfxGetUiHost()->GetClipboardText(text); })) return nullptr;
    FreeGot(c);
    // One byte more than the text, for the terminator that is copied along with it.
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<SIZE_T>(text.GetLength()) + 1);
    if (!h) return nullptr;
    std::memcpy(GlobalLock(h), text.GetString(), static_cast<std::size_t>(text.GetLength()) + 1);
    GlobalUnlock(h);
    c.got = h;
    return h;
}

// Works without opening the clipboard. It fetches the whole contents to decide, and empty text,
// which is what EmptyClipboard stores, counts as not available.
BOOL IsClipboardFormatAvailable(UINT format) {
    if (format == CF_BITMAP || format == CF_DIB) {
        std::vector<DWORD> pixels;
        int cx = 0, cy = 0;
        return ImageOnClipboard(pixels, cx, cy) ? TRUE : FALSE;
    }
    if (format != CF_TEXT) return FALSE;
    CString text;
    return OnUi([&] { return AfxGetUiHost()->GetClipboardText(text); }) && !text.IsEmpty();
}
