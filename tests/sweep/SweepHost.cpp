/*
 * Stands in for the user while commands are swept: it installs itself as the UI host, then answers
 * dialogs, message boxes, file and folder choices, popup menus and clipboard calls by fixed rules.
 * BeginCommand clears the per-command record, the command then runs and calls back into the host,
 * and CloseNewWindows afterwards closes what it left open. Declines is the shared decision,
 * combining the current pass with a count per question, so a command that keeps asking is
 * eventually refused.
 */
#include "sweep/SweepHost.h"

#include <filesystem>

#include "platform/ui/MessageQueue.h"
#include "platform/ui/UserInput.h"
#include "platform/ui/Wnd.h"

namespace {

// How often one dialog or question may come up within one command before it is declined, and
// how deep dialogs may nest.
constexpr int kSweepRepeats = 3;
constexpr int kSweepDepth = 6;

bool UsableButton(CWnd* pButton) { return pButton && pButton->IsWindowEnabled() && pButton->IsWindowVisible(); }

// Cancel, or the close box of a window without one.
void Decline(CWnd* pWnd) {
    CWnd* pCancel = pWnd->GetDlgItem(IDCANCEL);
    if (UsableButton(pCancel))
        AfxUserClick(pCancel);
    else
        AfxUserClose(pWnd);
    AfxPumpMessages();
}

std::string Describe(CWnd* pWnd) {
    CString title;
    pWnd->GetWindowText(title);
    return std::string(pWnd->GetRuntimeClass()->m_lpszClassName) + " \"" + title.str() + "\" (template " +
           std::to_string(AfxGetTemplateID(pWnd)) + ")";
}

} // namespace

// The host that was active is kept in m_pPrevious and put back by the destructor, so nested hosts
// must be destroyed in reverse order of construction.
CSweepHost::CSweepHost(std::string folder) : m_pPrevious(AfxSetUiHost(this)), m_folder(std::move(folder)) {
    AfxSetUiThread();
}

CSweepHost::~CSweepHost() { AfxSetUiHost(m_pPrevious); }

void CSweepHost::BeginCommand() {
    m_created.clear();
    m_seen.clear();
}

bool CSweepHost::Declines(const std::string& key) {
    // The declining pass short-circuits and counts nothing. Otherwise the first three uses of a
    // key are accepted and the fourth is declined, until BeginCommand clears the counts.
    return m_pass == EPass::Decline || ++m_seen[key] > kSweepRepeats;
}

std::string CSweepHost::NewPath(const std::string& name) {
    // The counter runs on across commands, so equal names still give distinct paths, such as
    // "1-a.txt" and then "2-a.txt".
    return m_folder + "/" + std::to_string(++m_nPaths) + "-" + (name.empty() ? std::string("file") : name);
}

void CSweepHost::WindowCreated(CWnd* pWnd) { m_created.push_back(pWnd->GetSafeHwnd()); }

std::vector<std::string> CSweepHost::CloseNewWindows() {
    std::vector<std::string> stayed;
    std::vector<HWND> created;
    // Declining a window can create others, which append to m_created; swapping the list out first
    // keeps this loop's iterators valid.
    created.swap(m_created);
    for (HWND h : created) {
        CWnd* pWnd = ::IsWindow(h) ? CWnd::FromHandle(h) : nullptr;
        if (!pWnd || (pWnd->GetStyle() & WS_CHILD) || !pWnd->IsWindowVisible()) continue;
        Decline(pWnd);
        if (!::IsWindow(h) || !pWnd->IsWindowVisible()) continue;
        stayed.push_back(Describe(pWnd));
        pWnd->DestroyWindow();
        AfxPumpMessages();
    }
    m_created.clear();
    return stayed;
}

void CSweepHost::RunModalLoop(CWnd* pWnd) {
    ++m_nDialogs;
    const HWND h = pWnd->GetSafeHwnd();
    const std::string key = "dialog " + std::to_string(AfxGetTemplateID(pWnd));
    // Checked afresh after every step, since a click may end the loop or destroy the window; the
    // handle is tested before pWnd is used.
    auto modal = [&] { return ::IsWindow(h) && pWnd->ContinueModal(); };
    ++m_depth;
    AfxPumpMessages();
    // At a seventh nested level the depth test fails first, so the dialog is declined without
    // being counted.
    if (modal() && m_depth <= kSweepDepth && !Declines(key)) {
        CWnd* pOk = pWnd->GetDlgItem(IDOK);
        if (UsableButton(pOk)) AfxUserClick(pOk);
        AfxPumpMessages();
    }
    if (modal()) {
        // The dialog refused its OK (a value it does not take), or it is the declining pass.
        Decline(pWnd);
    }
    // Last resort for a dialog that survived the decline, so that the modal loop ends.
    if (modal()) pWnd->EndModalLoop(IDCANCEL);
    --m_depth;
}

int CSweepHost::MessageBox(CWnd*, const CString& strText, const CString&, UINT nType) {
    const bool bDecline = Declines("box " + strText.str());
    switch (nType & MB_TYPEMASK) {
    case MB_OK:
        return IDOK;
    case MB_YESNO:
        return bDecline ? IDNO : IDYES;
    case MB_YESNOCANCEL:
        return bDecline ? IDCANCEL : IDYES;
    case MB_ABORTRETRYIGNORE:
        return bDecline ? IDABORT : IDIGNORE;
    // Retry is never chosen, even in the accepting pass, so a failing operation is not repeated
    // from here.
    case MB_RETRYCANCEL:
        return IDCANCEL;
    default:
        return bDecline ? IDCANCEL : IDOK;
    }
}

INT_PTR CSweepHost::FileDialog(CFileDialogRequest& req) {
    namespace fs = std::filesystem;
    if (Declines("file " + req.strTitle.str())) return IDCANCEL;
    std::string name = fs::path(req.strFileName.str()).filename().string();
    if (req.bOpenFileDialog) {
        // Opens what the dialog proposes when it names a file that is there.
        fs::path proposed(req.strFileName.str());
        if (proposed.is_relative() && !req.strInitialDir.IsEmpty()) proposed = fs::path(req.strInitialDir.str()) / proposed;
        std::error_code ec;
        // The error_code overload reports a bad path as false instead of throwing.
        if (name.empty() || !fs::is_regular_file(proposed, ec)) return IDCANCEL;
        req.paths = {CString(proposed.string().c_str())};
        return IDOK;
    }
    // With default extension "txt", "report" becomes "report.txt", while "report.csv" stays as it
    // is.
    if (!name.empty() && fs::path(name).extension().empty() && !req.strDefExt.IsEmpty()) name += "." + req.strDefExt.str();
    if (name.empty() && !req.strDefExt.IsEmpty()) name = "file." + req.strDefExt.str();
    req.paths = {CString(NewPath(name).c_str())};
    return IDOK;
}

BOOL CSweepHost::BrowseForFolder(CFolderRequest& req) {
    if (Declines("folder " + req.strTitle.str())) return FALSE;
    const std::string folder = NewPath("folder");
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    req.strFolder = folder.c_str();
    return TRUE;
}

// The colour reference is left untouched, so accepting keeps the caller's initial value.
BOOL CSweepHost::ChooseColor(CWnd*, COLORREF&, DWORD) { return Declines("color") ? FALSE : TRUE; }

BOOL CSweepHost::ChooseFont(CWnd*, LOGFONT&, COLORREF&, DWORD) { return Declines("font") ? FALSE : TRUE; }

UINT CSweepHost::TrackPopupMenu(CMenu*, UINT, int, int, CWnd*) { return 0; }

BOOL CSweepHost::SetClipboardText(const CString& strText) {
    m_clip = strText;
    return TRUE;
}

BOOL CSweepHost::GetClipboardText(CString& strText) {
    strText = m_clip;
    return TRUE;
}

BOOL CSweepHost::SetClipboardImage(const std::vector<DWORD>& pixels, int cx, int cy) {
    m_clipImage = pixels;
    m_clipCx = cx;
    m_clipCy = cy;
    return TRUE;
}

BOOL CSweepHost::GetClipboardImage(std::vector<DWORD>& pixels, int& cx, int& cy) {
    // Without a stored image the output arguments stay unchanged.
    if (m_clipImage.empty()) return FALSE;
    pixels = m_clipImage;
    cx = m_clipCx;
    cy = m_clipCy;
    return TRUE;
}
