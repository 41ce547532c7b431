#include "platform/ui/CommonDialogs.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

#include "platform/base/GlobalMemory.h"
#include "platform/base/Path.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/UiHost.h"

IMPLEMENT_DYNAMIC(CCommonDialog, CDialog)
IMPLEMENT_DYNAMIC(CFileDialog, CCommonDialog)
IMPLEMENT_DYNAMIC(CColorDialog, CCommonDialog)
IMPLEMENT_DYNAMIC(CFontDialog, CCommonDialog)

namespace {

std::atomic<DWORD> g_lastError{0};

// Runs a host request on the UI thread (common dialogs may be asked from workers).
template <class F>
auto OnUi(F f) {
    decltype(f()) r{};
    AfxCallOnUiThread([&] { r = f(); });
    return r;
}

// The strings of a "\0"-separated list ending with an empty string.
std::vector<std::string> SplitNul(const char* p, std::size_t max) {
    std::vector<std::string> out;
    if (!p) return out;
    const char* end = p + max;
    while (p < end && *p) {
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
    m_ofn.Flags = dwFlags | OFN_EXPLORER;
    if (lpszDefExt) {
        m_strDefExt = lpszDefExt;
        m_ofn.lpstrDefExt = m_strDefExt.c_str();
    }
    if (lpszFileName) std::strncpy(m_szFileName.data(), lpszFileName, m_szFileName.size() - 1);
    m_ofn.lpstrFile = m_szFileName.data();
    m_ofn.nMaxFile = static_cast<DWORD>(m_szFileName.size());
    m_ofn.lpstrFileTitle = m_szFileTitle.data();
    m_ofn.nMaxFileTitle = static_cast<DWORD>(m_szFileTitle.size());
    if (lpszFilter) {
        // "text|pattern|...||" as the class library takes it: '|' becomes the separator.
        m_strFilter = lpszFilter;
        std::replace(m_strFilter.begin(), m_strFilter.end(), '|', '\0');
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
    if (!req.strDefExt.IsEmpty() && req.strDefExt[0] == '.') req.strDefExt = req.strDefExt.Mid(1);
    if (m_ofn.lpstrFile && m_ofn.nMaxFile) req.strFileName = CString(m_ofn.lpstrFile, static_cast<int>(strnlen(m_ofn.lpstrFile, m_ofn.nMaxFile)));
    if (m_ofn.lpstrFilter) {
        auto parts = SplitNul(m_ofn.lpstrFilter, 1 << 20);
        for (std::size_t i = 0; i + 1 < parts.size(); i += 2) req.filters.emplace_back(CString(parts[i]), CString(parts[i + 1]));
    }
    req.dwFlags = m_ofn.Flags;
    for (;;) {
        req.paths.clear();
        req.nFilterIndex = static_cast<int>(std::max<DWORD>(m_ofn.nFilterIndex, 1));
        if (OnUi([&] { return AfxGetUiHost()->FileDialog(req); }) != IDOK || req.paths.empty()) return IDCANCEL;
        std::vector<CString> paths = req.paths;
        if (!(m_ofn.Flags & OFN_ALLOWMULTISELECT)) paths.resize(1);
        for (CString& p : paths) {
            CString ext;
            SplitPath(p, nullptr, nullptr, nullptr, &ext);
            if (ext.IsEmpty() && !req.strDefExt.IsEmpty()) p += "." + req.strDefExt;
        }
        // The checks the Windows dialog makes before it accepts a name.
        bool again = false;
        for (const CString& p : paths) {
            CString msg;
            CString folder = GetFolderOf(p);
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
            req.strFileName = ::GetFileName(paths.front());
            continue;
        }
        // The result: one path, or the folder followed by the names (all in one folder).
        std::string out;
        if (paths.size() == 1) {
            out = paths[0].str();
            out.push_back('\0');
        } else {
            CString folder = GetFolderOf(paths[0]);
            out = folder.str();
            out.push_back('\0');
            for (const CString& p : paths) {
                out += (GetFolderOf(p) == folder ? ::GetFileName(p) : p).str();
                out.push_back('\0');
            }
        }
        out.push_back('\0');
        if (!m_ofn.lpstrFile || out.size() > m_ofn.nMaxFile) {
            g_lastError = FNERR_BUFFERTOOSMALL;
            return IDCANCEL;
        }
        std::memcpy(m_ofn.lpstrFile, out.data(), out.size());
        m_ofn.nFilterIndex = static_cast<DWORD>(req.nFilterIndex);
        CString first = paths.size() == 1 ? paths[0] : GetFolderOf(paths[0]) + "/";
        m_ofn.nFileOffset = static_cast<WORD>(paths.size() == 1 ? first.GetLength() - ::GetFileName(first).GetLength()
                                                                : first.GetLength());
        int dot = first.ReverseFind('.');
        m_ofn.nFileExtension = static_cast<WORD>(dot > m_ofn.nFileOffset ? dot + 1 : 0);
        if (m_ofn.lpstrFileTitle && m_ofn.nMaxFileTitle) {
            CString title = ::GetFileName(paths[0]);
            std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(title.GetLength()), m_ofn.nMaxFileTitle - 1);
            std::memcpy(m_ofn.lpstrFileTitle, title.GetString(), n);
            m_ofn.lpstrFileTitle[n] = '\0';
        }
        return IDOK;
    }
}

CString CFileDialog::GetPathName() const {
    if (!m_ofn.lpstrFile) return CString();
    return CString(m_ofn.lpstrFile, static_cast<int>(strnlen(m_ofn.lpstrFile, m_ofn.nMaxFile)));
}

CString CFileDialog::GetFileName() const { return ::GetFileName(GetPathName()); }

CString CFileDialog::GetFileExt() const {
    CString ext;
    SplitPath(GetPathName(), nullptr, nullptr, nullptr, &ext);
    return ext.IsEmpty() ? ext : ext.Mid(1);
}

CString CFileDialog::GetFileTitle() const { return ::GetFileTitle(GetPathName()); }

CString CFileDialog::GetFolderPath() const {
    POSITION pos = GetStartPosition();
    return pos ? GetFolderOf(GetNextPathName(pos)) : CString();
}

POSITION CFileDialog::GetStartPosition() const {
    return m_ofn.lpstrFile && *m_ofn.lpstrFile ? reinterpret_cast<POSITION>(static_cast<INT_PTR>(1)) : nullptr;
}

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

COLORREF* CColorDialog::GetSavedCustomColors() {
    static COLORREF custom[16] = {};
    return custom;
}

INT_PTR CColorDialog::DoModal() {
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
    m_cf.lpLogFont = &m_lf;
    m_cf.Flags = dwFlags;
}

INT_PTR CFontDialog::DoModal() {
    LOGFONT lf = m_lf;
    COLORREF clr = m_cf.rgbColors;
    CWnd* owner = CWnd::GetSafeOwner(m_pParentWnd);
    if (!OnUi([&] { return AfxGetUiHost()->ChooseFont(owner, lf, clr, m_cf.Flags); })) return IDCANCEL;
    m_lf = lf;
    m_cf.rgbColors = clr;
    // Points in tenths, from the height in pixels of the 96 pixels-per-inch screen.
    long h = std::labs(static_cast<long>(lf.lfHeight));
    m_cf.iPointSize = static_cast<INT>((h * 720 + KV_SCREEN_DPI / 2) / KV_SCREEN_DPI);
    if (m_cf.lpLogFont && m_cf.lpLogFont != &m_lf) *m_cf.lpLogFont = m_lf;
    return IDOK;
}

void CFontDialog::GetCurrentFont(LPLOGFONT lplf) {
    if (lplf) *lplf = m_lf;
}

CString CFontDialog::GetFaceName() const { return CString(m_lf.lfFaceName); }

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
struct ClipState {
    std::mutex m;
    bool open = false;
    HGLOBAL got = nullptr;  // the block GetClipboardData handed out
};
ClipState& Clip() {
    static ClipState* s = new ClipState;
    return *s;
}
void FreeGot(ClipState& c) {
    if (c.got) GlobalFree(c.got);
    c.got = nullptr;
}
} // namespace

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

BOOL EmptyClipboard() {
    ClipState& c = Clip();
    std::lock_guard<std::mutex> g(c.m);
    if (!c.open) return FALSE;
    FreeGot(c);
    return OnUi([] { return AfxGetUiHost()->SetClipboardText(CString()); });
}

HANDLE SetClipboardData(UINT uFormat, HANDLE hMem) {
    ClipState& c = Clip();
    std::lock_guard<std::mutex> g(c.m);
    auto h = static_cast<HGLOBAL>(hMem);
    if (!c.open || uFormat != CF_TEXT || !h) return nullptr;
    SIZE_T size = GlobalSize(h);
    auto* p = static_cast<const char*>(GlobalLock(h));
    if (!p) return nullptr;
    CString text(p, static_cast<int>(strnlen(p, size)));
    GlobalUnlock(h);
    if (!OnUi([&] { return AfxGetUiHost()->SetClipboardText(text); })) return nullptr;
    GlobalFree(h);  // the clipboard owns the block now
    return hMem;
}

HANDLE GetClipboardData(UINT uFormat) {
    ClipState& c = Clip();
    std::lock_guard<std::mutex> g(c.m);
    if (!c.open || uFormat != CF_TEXT) return nullptr;
    CString text;
    if (!OnUi([&] { return AfxGetUiHost()->GetClipboardText(text); })) return nullptr;
    FreeGot(c);
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<SIZE_T>(text.GetLength()) + 1);
    if (!h) return nullptr;
    std::memcpy(GlobalLock(h), text.GetString(), static_cast<std::size_t>(text.GetLength()) + 1);
    GlobalUnlock(h);
    c.got = h;
    return h;
}

BOOL IsClipboardFormatAvailable(UINT format) {
    if (format != CF_TEXT) return FALSE;
    CString text;
    return OnUi([&] { return AfxGetUiHost()->GetClipboardText(text); }) && !text.IsEmpty();
}
