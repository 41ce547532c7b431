/*
 * Runs the application object from start to exit and gives it its documents, settings and recent
 * files. Constructing a CWinApp makes it the current application; AfxWinMain then takes it through
 * SetCommandLine, InitApplication, InitInstance and Run. Opening, saving and closing go through
 * the list of document templates, which the application owns. Settings pass through m_profile, and
 * CRecentFileList reaches them by way of AfxGetApp, so its reading and writing do nothing without
 * an application object.
 */
#include "platform/ui/WinApp.h"

#include <cstring>
#include <filesystem>
#include <strings.h>

#include "platform/base/Path.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/DC.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/DocViewCore.h"
#include "platform/ui/DocViewDefs.h"
#include "platform/ui/Document.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Print.h"
#include "platform/ui/UiHost.h"
#include "platform/ui/View.h"
#include "platform/ui/Wnd.h"
#include "platform/base/StringTable.h"

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
    ON_COMMAND(ID_APP_EXIT, &CWinApp::OnAppExit)
    ON_UPDATE_COMMAND_UI(ID_FILE_MRU_FILE1, &CWinApp::OnUpdateRecentFileMenu)
    ON_COMMAND_EX_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE16, &CWinApp::OnOpenRecentFile)
END_MESSAGE_MAP()

namespace {

// The current application, the newest link of a chain that runs through m_pPreviousApp.
CWinApp* g_pApp = nullptr;
// When set, it replaces the message loop in Run entirely. Run then returns its result without
// calling ExitInstance, so that call is left to the loop.
std::function<int(CWinApp*)> g_runLoop;

BOOL AppPreTranslate(MSG* pMsg) {
    // Looked up for each message, so the hook follows a change of the current application.
    CWinApp* pApp = AfxGetApp();
    return pApp ? pApp->PreTranslateMessage(pMsg) : FALSE;
}

} // namespace

namespace kv_ui {
std::vector<CFrameWnd*> LiveFrameList();
}

CWinApp* AfxGetApp() { return g_pApp; }

LPCTSTR AfxGetAppName() { return g_pApp ? g_pApp->m_pszAppName : ""; }

void AfxSetAppRunLoop(std::function<int(CWinApp*)> loop) { g_runLoop = std::move(loop); }

int AfxWinMain(int argc, char** argv) {
    CWinApp* pApp = AfxGetApp();
    if (!pApp) return -1;
    // Comes before InitApplication, which falls back on the program's file name for the
    // application name and the help file.
    pApp->SetCommandLine(argc, argv);
    if (!pApp->InitApplication()) return -1;
    if (!pApp->InitInstance()) {
        // A refused start never reaches Run. A main window that was already made is destroyed
        // first, and ExitInstance still runs and supplies the exit code.
        if (CWnd* pMain = pApp->m_pMainWnd) pMain->DestroyWindow();
        return pApp->ExitInstance();
    }
    return pApp->Run();
}

// ---- CMainWndRef --------------------------------------------------------------------------------

CMainWndRef& CMainWndRef::operator=(CWnd* pWnd) {
    // Assignment and reading both go through the global main window functions; these operators
    // keep no pointer of their own.
    AfxSetMainWnd(pWnd);
    return *this;
}

CMainWndRef::operator CWnd*() const { return AfxGetMainWnd(); }

// ---- CCommandLineInfo ---------------------------------------------------------------------------

void CCommandLineInfo::ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast) {
    if (!pszParam) pszParam = "";
    if (bFlag) {
        // Switch names match in any letter case. One that is not listed below changes nothing.
        auto is = [&](const char* name) { return strcasecmp(pszParam, name) == 0; };
        if (is("pt")) {
            m_nShellCommand = FilePrintTo;
        } else if (is("p")) {
            m_nShellCommand = FilePrint;
        } else if (is("Unregister") || is("Unregserver")) {
            m_nShellCommand = AppUnregister;
        } else if (is("Register") || is("Regserver")) {
            m_nShellCommand = AppRegister;
        } else if (is("dde")) {
            m_nShellCommand = FileDDE;
        } else if (is("Embedding")) {
            m_bRunEmbedded = TRUE;
            m_bShowSplash = FALSE;
        } else if (is("Automation")) {
            m_bRunAutomated = TRUE;
            m_bShowSplash = FALSE;
        }
    } else {
        // Plain words are taken by position. The first is the file; the next three are printer,
        // driver and port, but only if "pt" came before them. So "/pt a.txt P D Q" fills all four,
        // while "/p a.txt b.txt" ignores b.txt.
        if (m_strFileName.IsEmpty())
            m_strFileName = pszParam;
        else if (m_nShellCommand == FilePrintTo && m_strPrinterName.IsEmpty())
            m_strPrinterName = pszParam;
        else if (m_nShellCommand == FilePrintTo && m_strDriverName.IsEmpty())
            m_strDriverName = pszParam;
        else if (m_nShellCommand == FilePrintTo && m_strPortName.IsEmpty())
            m_strPortName = pszParam;
    }
    if (bLast) {
        // Decided only at the last parameter, because a print switch may follow the file name. A
        // lone "a.txt" turns FileNew into FileOpen. With no parameters this function is not
        // called, and the command keeps its initial value.
        if (m_nShellCommand == FileNew && !m_strFileName.IsEmpty()) m_nShellCommand = FileOpen;
        m_bShowSplash = !m_bRunEmbedded && !m_bRunAutomated;
    }
}

// ---- CRecentFileList ----------------------------------------------------------------------------

CRecentFileList::CRecentFileList(UINT nStart, LPCTSTR lpszSection, LPCTSTR lpszEntryFormat, int nSize, int nMaxDispLen)
    : m_strSectionName(lpszSection ? lpszSection : ""),
      m_strEntryFormat(lpszEntryFormat ? lpszEntryFormat : ""),
      m_nStart(nStart),
      m_nMaxDisplayLength(nMaxDispLen),
      m_arrNames(static_cast<std::size_t>(std::clamp(nSize, 0, 16))) {}

// The number of slots never changes: removing index 1 from {a, b, c} moves c up and leaves {a, c,
// empty}.
void CRecentFileList::Remove(int nIndex) {
    if (nIndex < 0 || nIndex >= GetSize()) return;
    m_arrNames.erase(m_arrNames.begin() + nIndex);
    m_arrNames.emplace_back();
}

void CRecentFileList::Add(LPCTSTR lpszPathName) {
    if (!lpszPathName || !*lpszPathName || m_arrNames.empty()) return;
    // Copied first, because the argument may point into a slot that the shift below overwrites.
    CString path = lpszPathName;
    // Without a match the last slot counts as found, so the oldest name drops out. Adding d to {a,
    // b, c} gives {d, a, b}; adding c gives {c, a, b} with no duplicate.
    int found = GetSize() - 1;
    for (int i = 0; i < GetSize(); ++i)
        if (m_arrNames[static_cast<std::size_t>(i)] == path) {
            found = i;
            break;
        }
    for (int i = found; i > 0; --i) m_arrNames[static_cast<std::size_t>(i)] = m_arrNames[static_cast<std::size_t>(i - 1)];
    m_arrNames[0] = path;
}

BOOL CRecentFileList::GetDisplayName(CString& strName, int nIndex, LPCTSTR lpszCurDir, int nCurDir, BOOL) const {
    // UpdateMenu relies on FALSE for an empty slot to find the end of the list.
    if (nIndex < 0 || nIndex >= GetSize() || m_arrNames[static_cast<std::size_t>(nIndex)].IsEmpty()) return FALSE;
    strName = m_arrNames[static_cast<std::size_t>(nIndex)];
    // Files of the current folder are shown by name.
    if (lpszCurDir && nCurDir > 0 && strName.GetLength() > nCurDir &&
        std::strncmp(strName.GetString(), lpszCurDir, static_cast<std::size_t>(nCurDir)) == 0 && strName[nCurDir] == '/')
        strName = strName.Mid(nCurDir + 1);
    // With a limit of 10, a longer name becomes "..." and its last 7 characters. Limits of 3 or
    // less would leave no room for the name and are ignored.
    if (m_nMaxDisplayLength > 3 && strName.GetLength() > m_nMaxDisplayLength)
        strName = "..." + strName.Right(m_nMaxDisplayLength - 3);
    return TRUE;
}

void CRecentFileList::UpdateMenu(CCmdUI* pCmdUI) {
    // An empty list shows the menu's own placeholder text again, greyed. That text is known only
    // if an earlier call replaced it with file names.
    if (m_arrNames.empty() || m_arrNames[0].IsEmpty()) {
        if (!m_strOriginal.IsEmpty()) pCmdUI->SetText(m_strOriginal);
        pCmdUI->Enable(FALSE);
        return;
    }
    CMenu* pMenu = pCmdUI->m_pMenu;
    if (!pMenu) return;
    // Saved once, before the deletion below removes the item that holds it.
    if (m_strOriginal.IsEmpty()) pMenu->GetMenuString(pCmdUI->m_nID, m_strOriginal, MF_BYCOMMAND);
    // Items of the last update go first, for every possible slot, or the menu would gain
    // duplicates each time it opens.
    for (int i = 0; i < GetSize(); ++i) pMenu->DeleteMenu(pCmdUI->m_nID + static_cast<UINT>(i), MF_BYCOMMAND);
    std::string cwd;
    std::error_code ec;
    cwd = std::filesystem::current_path(ec).string();
    for (int i = 0; i < GetSize(); ++i) {
        CString name;
        if (!GetDisplayName(name, i, cwd.c_str(), static_cast<int>(cwd.size()))) break;
        // '&' in a name is shown, not taken as a mnemonic.
        name.Replace("&", "&&");
        CString text;
        // The digit is the mnemonic and wraps at ten: with m_nStart 0 the first entry gets "&1",
        // the tenth "&0" and the eleventh "&1" again.
        text.Format("&%d %s", static_cast<int>((static_cast<UINT>(i) + 1 + m_nStart) % 10), name.GetString());
        pMenu->InsertMenu(pCmdUI->m_nIndex++, MF_STRING | MF_BYPOSITION, pCmdUI->m_nID++, text);
    }
    // The loop leaves the index one past the last new item. Three items inserted at 5 end with 8,
    // and this steps back to 7, so a caller walking the menu goes on after them.
    pCmdUI->m_nIndex--;
    // The item count has changed, so the caller's upper bound has to be refreshed with it.
    pCmdUI->m_nIndexMax = static_cast<UINT>(pMenu->GetMenuItemCount());
    pCmdUI->m_bEnableChanged = TRUE;
}

void CRecentFileList::ReadList() {
    CWinApp* pApp = AfxGetApp();
    if (!pApp) return;
    for (int i = 0; i < GetSize(); ++i) {
        CString entry;
        // Entry numbers start at 1: slot 0 with the format "File%d" is stored as "File1".
        entry.Format(m_strEntryFormat.GetString(), i + 1);
        m_arrNames[static_cast<std::size_t>(i)] = pApp->GetProfileString(m_strSectionName, entry);
    }
    // Gaps close up.
    std::vector<CString> names;
    // UpdateMenu and WriteList stop at the first empty slot, so names behind a gap would be lost.
    // {a, empty, c} becomes {a, c, empty}, and the resize restores the slot count.
    for (const CString& n : m_arrNames)
        if (!n.IsEmpty()) names.push_back(n);
    names.resize(m_arrNames.size());
    m_arrNames = names;
}

void CRecentFileList::WriteList() {
    CWinApp* pApp = AfxGetApp();
    if (!pApp) return;
    // A null entry name addresses the whole section, which is cleared so that entries from a
    // longer list do not survive behind the ones written below.
    pApp->WriteProfileString(m_strSectionName, nullptr, nullptr);
    for (int i = 0; i < GetSize(); ++i) {
        const CString& n = m_arrNames[static_cast<std::size_t>(i)];
        if (n.IsEmpty()) break;
        CString entry;
        entry.Format(m_strEntryFormat.GetString(), i + 1);
        pApp->WriteProfileString(m_strSectionName, entry, n);
    }
}

// ---- CWinApp ------------------------------------------------------------------------------------

CWinApp::CWinApp(LPCTSTR lpszAppName) {
    if (lpszAppName) m_strAppName = lpszAppName;
    // Stays null when no name was given, which tells InitApplication to choose one. Otherwise it
    // points into m_strAppName, so that string must not change without this pointer being set
    // again.
    m_pszAppName = lpszAppName ? m_strAppName.GetString() : nullptr;
    m_nCmdShow = SW_SHOWNORMAL;
    m_hInstance = AfxGetInstanceHandle();
    // A later application object stands in for the one before it until it goes.
    m_pPreviousApp = g_pApp;
    g_pApp = this;
    AfxSetPreTranslateHook(&AppPreTranslate);
}

CWinApp::~CWinApp() {
    // The list owns its templates. The position moves on before the delete, so the loop does not
    // step from a deleted entry.
    for (POSITION pos = m_templateList.GetHeadPosition(); pos;) delete static_cast<CDocTemplate*>(m_templateList.GetNext(pos));
    m_templateList.RemoveAll();
    delete m_pRecentFileList;
    m_pRecentFileList = nullptr;
    if (g_pApp == this) {
        g_pApp = m_pPreviousApp;
        // The hook goes only with the last application; an earlier one that becomes current again
        // still needs it.
        if (!g_pApp) AfxSetPreTranslateHook(nullptr);
    }
}

void CWinApp::SetCommandLine(int argc, char** argv) {
    m_argv.clear();
    // A null argument is stored as an empty string, so positions keep matching argv.
    for (int i = 0; i < argc; ++i) m_argv.emplace_back(argv[i] ? argv[i] : "");
    if (!m_argv.empty()) {
        m_strExeName = GetFileTitle(m_argv[0]);
        m_pszExeName = m_strExeName.GetString();
    }
}

BOOL CWinApp::InitApplication() {
    // A name given to the constructor wins, then the string resource, then the program's file
    // name. If all are missing, the pointer refers to an empty string and is no longer null.
    if (!m_pszAppName) {
        CString title;
        if (title.LoadString(AFX_IDS_APP_TITLE))
            m_strAppName = title;
        else if (!m_strExeName.IsEmpty())
            m_strAppName = m_strExeName;
        m_pszAppName = m_strAppName.GetString();
    }
    if (!m_pszHelpFilePath) {
        // A program called "demo" gets "demo.HLP" in the program folder, unless a help path was
        // set beforehand.
        m_strHelpFilePath = PathJoin(GetProgramFolder(), (m_strExeName.IsEmpty() ? CString("help") : m_strExeName) + ".HLP");
        m_pszHelpFilePath = m_strHelpFilePath.GetString();
    }
    // Done last, since the profile may have to take the application name settled above.
    m_profile.SetProfileName(m_pszProfileName ? m_pszProfileName : m_pszAppName);
    return TRUE;
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::ExitInstance() {
    // The recent files and the preview setting are written back here, so an override that leaves
    // out the base call loses them.
    SaveStdProfileSettings();
    return 0;
}

int CWinApp::Run() {
    if (g_runLoop) return g_runLoop(this);
    // Counts idle calls since the last message. The default OnIdle returns TRUE for 0 and FALSE
    // for 1, so it runs twice and the loop then waits in AfxPumpMessage. Each handled message
    // starts the count again.
    LONG lIdleCount = 0;
    for (;;) {
        MSG msg;
        // Idle work while the queue is empty, then wait for the next message.
        while (!PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE) && OnIdle(lIdleCount++)) {
        }
        if (!AfxPumpMessage()) break;
        lIdleCount = 0;
    }
    return ExitInstance();
}

BOOL CWinApp::OnIdle(LONG lCount) {
    // Command states are refreshed only on the first idle call after a message; later calls skip
    // this work.
    if (lCount <= 0) {
        CWnd* pMainWnd = m_pMainWnd;
        if (pMainWnd && pMainWnd->GetSafeHwnd() && pMainWnd->IsWindowVisible()) {
            pMainWnd->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
            // The handler of the message just sent may have destroyed the main window, so its
            // handle is checked again.
            if (pMainWnd->GetSafeHwnd()) pMainWnd->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
        }
        // Frames that are not below the main window (floating or separate top-level frames).
        for (CFrameWnd* pFrame : kv_ui::LiveFrameList()) {
            // The loop walks a copy of the frame list, and update handlers can delete frames
            // meanwhile. IsLiveFrame therefore has to come before the pointer is followed.
            if (!kv_ui::IsLiveFrame(pFrame) || !pFrame->GetSafeHwnd() || pFrame == pMainWnd) continue;
            // Child frames are reached as descendants of their top-level window.
            if (pFrame->GetStyle() & WS_CHILD) continue;
            if (!pFrame->IsWindowVisible()) continue;
            // Kept apart from the object, because pFrame may be gone after the next call and must
            // not be touched to find that out.
            HWND h = pFrame->GetSafeHwnd();
            pFrame->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
            if (IsWindow(h)) pFrame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
        }
    }
    return lCount < 1;
}

BOOL CWinApp::PreTranslateMessage(MSG* pMsg) {
    CWnd* pMainWnd = m_pMainWnd;
    // The windows between the target and the main window get their chance first; a message they
    // consume goes no further.
    if (CWnd::WalkPreTranslateTree(pMainWnd ? pMainWnd->GetSafeHwnd() : nullptr, pMsg)) return TRUE;
    // A modeless window's keys get the main window's accelerators last.
    if (pMainWnd && pMainWnd->GetSafeHwnd()) {
        CWnd* pWnd = CWnd::FromHandle(pMsg->hwnd);
        // Windows below the main window were covered by the walk above, so calling it for them
        // would offer it the same message twice.
        if (pWnd && pWnd->GetTopLevelParent() != pMainWnd) return pMainWnd->PreTranslateMessage(pMsg);
    }
    return FALSE;
}

void CWinApp::HideApplication() {
    if (CWnd* pMainWnd = m_pMainWnd; pMainWnd && pMainWnd->GetSafeHwnd()) pMainWnd->ShowWindow(SW_HIDE);
}

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo) {
    static const char* const switches[] = {"pt", "p", "dde", "Automation", "Embedding", "Unregister", "Unregserver",
                                           "Register", "Regserver"};
    int n = static_cast<int>(m_argv.size());
    // Starts at 1, since the first argument is the program itself.
    for (int i = 1; i < n; ++i) {
        const char* param = m_argv[static_cast<std::size_t>(i)].GetString();
        BOOL bFlag = FALSE;
        BOOL bLast = i == n - 1;
        // A dash marks a switch whatever follows. A slash does so only for names in the table:
        // "/p" is passed on as the switch "p", while "/home/a.txt" stays a path with its slash.
        if (param[0] == '-') {
            bFlag = TRUE;
            ++param;
        } else if (param[0] == '/') {
            // "/name" is a switch only for the known names: other words are paths here.
            for (const char* s : switches)
                if (strcasecmp(param + 1, s) == 0) bFlag = TRUE;
            if (bFlag) ++param;
        }
        rCmdInfo.ParseParam(param, bFlag, bLast);
    }
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo) {
    // The result tells the caller whether to carry on running. Printing and registration return
    // FALSE even when they went well.
    switch (rCmdInfo.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
        // A handler mapped to the command takes precedence; the direct call serves applications
        // that map none.
        if (!OnCmdMsg(ID_FILE_NEW, 0, nullptr, nullptr)) OnFileNew();
        // Success is judged by whether a main window exists afterwards.
        return static_cast<CWnd*>(m_pMainWnd) != nullptr;
    case CCommandLineInfo::FileOpen: return OpenDocumentFile(rCmdInfo.m_strFileName) != nullptr;
    case CCommandLineInfo::FilePrint:
    case CCommandLineInfo::FilePrintTo: {
        CDocument* pDoc = OpenDocumentFile(rCmdInfo.m_strFileName);
        if (pDoc) {
            POSITION pos = pDoc->GetFirstViewPosition();
            // The first view does the printing. SendMessage returns only when the handler is done,
            // so the document can be closed right after it.
            if (CView* pView = pos ? pDoc->GetNextView(pos) : nullptr)
                pView->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT, 0);
            pDoc->OnCloseDocument();
        }
        return FALSE;  // the program ends after printing
    }
    case CCommandLineInfo::AppRegister:
    case CCommandLineInfo::AppUnregister: return FALSE;
    default: return TRUE;
    }
}

// ---- settings -----------------------------------------------------------------------------------

void CWinApp::SetRegistryKey(LPCTSTR lpszRegistryKey) {
    // The strings are copied and the public pointers aimed at the copies, so the caller's buffer
    // need not outlive the call.
    m_strRegistryKey = lpszRegistryKey ? lpszRegistryKey : "";
    m_pszRegistryKey = m_strRegistryKey.GetString();
    // Takes the application name as it is at this moment, so call this once the name is settled,
    // for instance in InitInstance.
    m_strProfileName = m_pszAppName ? m_pszAppName : "";
    m_pszProfileName = m_strProfileName.GetString();
    m_profile.SetRegistryKey(m_strRegistryKey);
    m_profile.SetProfileName(m_strProfileName);
}

void CWinApp::SetRegistryKey(UINT nIDRegistryKey) {
    CString key;
    key.LoadString(nIDRegistryKey);
    SetRegistryKey(key);
}

namespace {
void SyncProfile(CWinApp& app, CAppProfile& profile) {
    // Lets settings be used before InitApplication has named the profile. A name already set is
    // kept, so changing m_pszProfileName later has no effect through here.
    if (profile.GetProfileName().IsEmpty()) {
        LPCTSTR name = app.m_pszProfileName ? app.m_pszProfileName : app.m_pszAppName;
        if (name) profile.SetProfileName(name);
    }
}
} // namespace

UINT CWinApp::GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault) {
    SyncProfile(*this, m_profile);
    return m_profile.GetProfileInt(lpszSection, lpszEntry, nDefault);
}

BOOL CWinApp::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue) {
    SyncProfile(*this, m_profile);
    return m_profile.WriteProfileInt(lpszSection, lpszEntry, nValue);
}

CString CWinApp::GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault) {
    SyncProfile(*this, m_profile);
    return m_profile.GetProfileString(lpszSection, lpszEntry, lpszDefault);
}

BOOL CWinApp::WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue) {
    SyncProfile(*this, m_profile);
    return m_profile.WriteProfileString(lpszSection, lpszEntry, lpszValue);
}

BOOL CWinApp::GetProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE* ppData, UINT* pBytes) {
    // The outputs are cleared before anything can fail, so a FALSE result leaves null and 0. On
    // success the caller owns the array and frees it with delete[]. Empty data still yields a
    // non-null one-byte array, with a length of 0.
    if (ppData) *ppData = nullptr;
    if (pBytes) *pBytes = 0;
    SyncProfile(*this, m_profile);
    std::vector<BYTE> data;
    if (!ppData || !pBytes || !m_profile.GetProfileBinary(lpszSection, lpszEntry, data)) return FALSE;
    *ppData = new BYTE[data.empty() ? 1 : data.size()];
    if (!data.empty()) std::memcpy(*ppData, data.data(), data.size());
    *pBytes = static_cast<UINT>(data.size());
    return TRUE;
}

BOOL CWinApp::WriteProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE pData, UINT nBytes) {
    SyncProfile(*this, m_profile);
    return m_profile.WriteProfileBinary(lpszSection, lpszEntry, pData, nBytes);
}

void CWinApp::LoadStdProfileSettings(UINT nMaxMRU) {
    // Zero means no recent file list is made here; without one, OnUpdateRecentFileMenu disables
    // the menu item.
    if (nMaxMRU != 0) {
        delete m_pRecentFileList;
        // Capped at 16, the number of command ids mapped to OnOpenRecentFile.
        m_pRecentFileList = new CRecentFileList(0, "Recent File List", "File%d", static_cast<int>(std::min(nMaxMRU, 16u)));
        m_pRecentFileList->ReadList();
    }
    m_nNumPreviewPages = GetProfileInt("Settings", "PreviewPages", 0);
}

void CWinApp::SaveStdProfileSettings() {
    if (m_pRecentFileList) m_pRecentFileList->WriteList();
    if (m_nNumPreviewPages != 0) WriteProfileInt("Settings", "PreviewPages", static_cast<int>(m_nNumPreviewPages));
}

// ---- documents ----------------------------------------------------------------------------------

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate) {
    if (!pTemplate) return;
    // From here on the application owns the template and deletes it in its destructor, so it must
    // come from new and be added once. The order of adding matters: earlier templates win ties
    // when files are opened and are tried first for new documents.
    pTemplate->LoadTemplate();
    m_templateList.AddTail(pTemplate);
}

POSITION CWinApp::GetFirstDocTemplatePosition() const { return m_templateList.GetHeadPosition(); }

CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& pos) const {
    return static_cast<CDocTemplate*>(const_cast<CPtrList&>(m_templateList).GetNext(pos));
}

int CWinApp::GetOpenDocumentCount() {
    int n = 0;
    for (POSITION pos = GetFirstDocTemplatePosition(); pos;) {
        CDocTemplate* t = GetNextDocTemplate(pos);
        for (POSITION d = t->GetFirstDocPosition(); d;) {
            t->GetNextDoc(d);
            ++n;
        }
    }
    return n;
}

CDocument* CWinApp::OpenDocumentFile(LPCTSTR lpszFileName) {
    if (!lpszFileName || !*lpszFileName) return nullptr;
    std::error_code ec;
    // Documents are matched by full path: in /home, "x/../a.txt" becomes "/home/a.txt". If the
    // path cannot be made absolute, the name is used as given.
    std::filesystem::path p = std::filesystem::absolute(std::filesystem::path(lpszFileName), ec);
    CString path = ec ? CString(lpszFileName) : CString(p.lexically_normal().string().c_str());
    CDocTemplate* pBest = nullptr;
    CDocTemplate::Confidence best = CDocTemplate::noAttempt;
    CDocument* pOpen = nullptr;
    for (POSITION pos = GetFirstDocTemplatePosition(); pos;) {
        CDocTemplate* t = GetNextDocTemplate(pos);
        CDocument* pMatch = nullptr;
        CDocTemplate::Confidence c = t->MatchDocType(path, pMatch);
        // The strict comparison keeps the earlier template on a tie and means a noAttempt answer
        // is never chosen.
        if (c > best) {
            best = c;
            pBest = t;
        }
        if (c == CDocTemplate::yesAlreadyOpen) {
            pOpen = pMatch;
            break;
        }
    }
    // A document that is already open is not loaded again; the frame of its first view comes
    // forward instead.
    if (pOpen) {
        POSITION pos = pOpen->GetFirstViewPosition();
        if (CView* pView = pos ? pOpen->GetNextView(pos) : nullptr) {
            if (CFrameWnd* pFrame = pView->GetParentFrame()) {
                pFrame->ActivateFrame();
                CWnd* pMain = m_pMainWnd;
                // A frame inside another window is not visible by itself, so the main frame is
                // brought forward too.
                if (pFrame->GetParent() && pMain && pFrame != pMain)
                    if (auto* pAppFrame = dynamic_cast<CFrameWnd*>(pMain)) pAppFrame->ActivateFrame();
            }
        }
        return pOpen;
    }
    if (!pBest) {
        AfxMessageBox(kv_ui::FormatStringOr(AFX_IDP_FAILED_TO_OPEN_DOC, "Failed to open document %1.", GetFileName(path)));
        return nullptr;
    }
    return pBest->OpenDocumentFile(path);
}

void CWinApp::AddToRecentFileList(LPCTSTR lpszPathName) {
    if (m_pRecentFileList) m_pRecentFileList->Add(lpszPathName);
}

BOOL CWinApp::SaveAllModified() {
    // Stops at the first template that returns FALSE. Documents of the templates before it may
    // have been saved by then.
    for (POSITION pos = GetFirstDocTemplatePosition(); pos;)
        if (!GetNextDocTemplate(pos)->SaveAllModified()) return FALSE;
    return TRUE;
}

void CWinApp::CloseAllDocuments(BOOL bEndSession) {
    for (POSITION pos = GetFirstDocTemplatePosition(); pos;) GetNextDocTemplate(pos)->CloseAllDocuments(bEndSession);
}

BOOL CWinApp::DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                               CDocTemplate* pTemplate) {
    CFileDialogRequest req;
    req.bOpenFileDialog = bOpenFileDialog;
    req.pOwner = CWnd::GetSafeOwner();
    const char* fallback = nIDSTitle == AFX_IDS_OPENFILE ? "Open" : "Save As";
    req.strTitle = LoadText(nIDSTitle, fallback);
    req.dwFlags = lFlags | OFN_HIDEREADONLY | (bOpenFileDialog ? 0 : OFN_OVERWRITEPROMPT);
    // The name passed in is the dialog's starting value. It is replaced only on success and keeps
    // its value when FALSE is returned.
    req.strFileName = fileName;
    // One filter per template with a name and extensions (".a;.b"), then All Files.
    CString defExt;
    int defIndex = 0;
    auto addTemplate = [&](CDocTemplate* t, bool bDefault) {
        CString name, exts;
        if (!t->GetDocString(exts, CDocTemplate::filterExt) || !t->GetDocString(name, CDocTemplate::filterName)) return;
        CString patterns;
        int start = 0;
        // Each extension becomes a pattern: ".a;.b" turns into "*.a;*.b", and one that already
        // starts with a star is kept.
        for (CString ext = exts.Tokenize(";", start); !ext.IsEmpty(); ext = exts.Tokenize(";", start)) {
            ext.Trim();
            if (ext.IsEmpty()) continue;
            if (bDefault && defExt.IsEmpty()) {
                defExt = ext[0] == '.' ? ext.Mid(1) : ext;
                // Filter numbers count from 1, and this template's filter is not in the list yet,
                // hence the size plus one.
                defIndex = static_cast<int>(req.filters.size()) + 1;
            }
            if (!patterns.IsEmpty()) patterns += ";";
            patterns += ext[0] == '*' ? ext : "*" + ext;
        }
        if (!patterns.IsEmpty()) req.filters.emplace_back(name, patterns);
    };
    if (pTemplate) {
        addTemplate(pTemplate, true);
    } else {
        bool first = true;
        for (POSITION pos = GetFirstDocTemplatePosition(); pos;) {
            // Only the first template can supply the default extension. If it has no filter, none
            // is set and the dialog starts on filter 1.
            addTemplate(GetNextDocTemplate(pos), first);
            first = false;
        }
    }
    req.filters.emplace_back(LoadText(AFX_IDS_ALLFILTER, "All Files (*.*)"), "*.*");
    req.strDefExt = defExt;
    req.nFilterIndex = defIndex > 0 ? defIndex : 1;
    if (AfxGetUiHost()->FileDialog(req) != IDOK || req.paths.empty()) return FALSE;
    fileName = req.paths.front();
    // A name typed without an extension takes the default one.
    if (!bOpenFileDialog && !defExt.IsEmpty() && GetFileName(fileName).Find('.') < 0) fileName += "." + defExt;
    return TRUE;
}

INT_PTR CWinApp::DoPrintDialog(CPrintDialog* pPD) { return pPD ? pPD->DoModal() : IDCANCEL; }

// ---- resources ----------------------------------------------------------------------------------

HICON CWinApp::LoadIcon(UINT nIDResource) const { return ::LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(nIDResource)); }
// A null instance selects the system's predefined icons instead of the program's resources.
HICON CWinApp::LoadStandardIcon(LPCTSTR lpszIconName) const { return ::LoadIcon(nullptr, lpszIconName); }
HCURSOR CWinApp::LoadCursor(UINT nIDResource) const { return ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(nIDResource)); }
HCURSOR CWinApp::LoadStandardCursor(LPCTSTR lpszCursorName) const { return ::LoadCursor(nullptr, lpszCursorName); }

// ---- commands -----------------------------------------------------------------------------------

BOOL CWinApp::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    return CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CWinApp::OnFileNew() {
    // The first template that makes new documents (one with a File New name), else the first.
    CDocTemplate* pTemplate = nullptr;
    for (POSITION pos = GetFirstDocTemplatePosition(); pos && !pTemplate;) {
        CDocTemplate* t = GetNextDocTemplate(pos);
        CString name;
        if (t->GetDocString(name, CDocTemplate::fileNewName)) pTemplate = t;
    }
    if (!pTemplate && !m_templateList.IsEmpty()) pTemplate = static_cast<CDocTemplate*>(m_templateList.GetHead());
    if (!pTemplate) {
        AfxMessageBox(LoadText(AFX_IDP_FAILED_TO_CREATE_DOC, "Failed to create empty document."));
        return;
    }
    // The null path asks for a new, empty document instead of a file.
    pTemplate->OpenDocumentFile(nullptr);
}

void CWinApp::OnFileOpen() {
    CString name;
    if (!DoPromptFileName(name, AFX_IDS_OPENFILE, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, TRUE, nullptr)) return;
    OpenDocumentFile(name);
}

void CWinApp::OnFilePrintSetup() {
    CPrintDialog pd(TRUE);
    DoPrintDialog(&pd);
}

void CWinApp::OnAppExit() {
    // Exit takes the same way as closing the main window, so its close handler decides what
    // happens. Without a main window the command does nothing.
    if (CWnd* pMain = m_pMainWnd) pMain->SendMessage(WM_CLOSE);
}

BOOL CWinApp::OnOpenRecentFile(UINT nID) {
    if (!m_pRecentFileList) return FALSE;
    int nIndex = static_cast<int>(nID - ID_FILE_MRU_FILE1);
    // FALSE reports the command as not handled, for an id outside the list or an empty slot.
    if (nIndex < 0 || nIndex >= m_pRecentFileList->GetSize() || (*m_pRecentFileList)[nIndex].IsEmpty()) return FALSE;
    // A copy is needed because opening a file can reorder the list. For the same reason the entry
    // is searched for by path below and not removed by nIndex.
    CString path = (*m_pRecentFileList)[nIndex];
    // A file that cannot be opened leaves the list.
    if (!OpenDocumentFile(path) && m_pRecentFileList) {
        for (int i = 0; i < m_pRecentFileList->GetSize(); ++i)
            if ((*m_pRecentFileList)[i] == path) {
                m_pRecentFileList->Remove(i);
                break;
            }
    }
    return TRUE;
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* pCmdUI) {
    // Mapped to the first recent file id alone; UpdateMenu creates the items for the following ids
    // itself.
    if (!m_pRecentFileList)
        pCmdUI->Enable(FALSE);
    else
        m_pRecentFileList->UpdateMenu(pCmdUI);
}
