// CWinApp: the program object. It starts (InitInstance), runs the message loop with idle-time
// update handlers, and ends (ExitInstance); it keeps the document templates, the recent-file
// list and the profile (the settings store under the registry key), and handles the program's
// standard commands (new, open, recent files, print setup, exit). AfxGetApp gives the application
// object made last; when it goes, the one made before it is the application again.
#pragma once

#include <functional>
#include <vector>

#include "platform/base/CmdTarget.h"
#include "platform/base/Collections.h"
#include "platform/base/String.h"
#include "platform/settings/Profile.h"
#include "platform/ui/MsgMap.h"
#include "platform/ui/UiTypes.h"

class CCmdUI;
class CDocTemplate;
class CDocument;
class CPrintDialog;
class CWnd;

using LPBYTE = BYTE*;

// The parsed command line.
class CCommandLineInfo : public CObject {
public:
    CCommandLineInfo() = default;
    // One argument; bFlag when it was given as "-name" (or "/name" for the known switches).
    virtual void ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast);

    BOOL m_bShowSplash = TRUE;
    BOOL m_bRunEmbedded = FALSE;
    BOOL m_bRunAutomated = FALSE;
    enum { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppRegister, AppUnregister, FileNothing = -1 } m_nShellCommand = FileNew;
    CString m_strFileName;
    CString m_strPrinterName;
    CString m_strDriverName;
    CString m_strPortName;
};

// The most recently used files, newest first, kept in the profile (section "Recent File List",
// entries "File1" ...) and shown in the File menu in place of ID_FILE_MRU_FILE1.
class CRecentFileList {
public:
    CRecentFileList(UINT nStart, LPCTSTR lpszSection, LPCTSTR lpszEntryFormat, int nSize, int nMaxDispLen = 0);
    virtual ~CRecentFileList() = default;

    int GetSize() const { return static_cast<int>(m_arrNames.size()); }
    CString& operator[](int nIndex) { return m_arrNames[static_cast<std::size_t>(nIndex)]; }
    virtual void Remove(int nIndex);
    // Puts the path first (an entry for the same path moves up); the oldest falls off.
    virtual void Add(LPCTSTR lpszPathName);
    BOOL GetDisplayName(CString& strName, int nIndex, LPCTSTR lpszCurDir, int nCurDir, BOOL bAtLeastName = TRUE) const;
    // Replaces the menu items from pCmdUI's item on with "&1 name" ... (the first item,
    // disabled, when the list is empty).
    virtual void UpdateMenu(CCmdUI* pCmdUI);
    virtual void ReadList();
    virtual void WriteList();

    CString m_strSectionName;
    CString m_strEntryFormat;
    UINT m_nStart;
    int m_nMaxDisplayLength;
    CString m_strOriginal;

protected:
    std::vector<CString> m_arrNames;
};

// CWinApp::m_pMainWnd: the main window of the window system (AfxGetMainWnd), readable and
// assignable as the class library's pointer member.
class CMainWndRef {
public:
    CMainWndRef& operator=(CWnd* pWnd);
    operator CWnd*() const;
    CWnd* operator->() const { return static_cast<CWnd*>(*this); }
    template <class T>
    explicit operator T*() const {
        return static_cast<T*>(static_cast<CWnd*>(*this));
    }
};

class CWinApp : public CCmdTarget {
    DECLARE_DYNAMIC(CWinApp)
public:
    explicit CWinApp(LPCTSTR lpszAppName = nullptr);
    ~CWinApp() override;

    // ---- the program's life ------------------------------------------------------------------
    virtual BOOL InitApplication();
    virtual BOOL InitInstance();
    // The exit code; saves the recent-file list and settings.
    virtual int ExitInstance();
    // The message loop until WM_QUIT, then ExitInstance. The host's loop when one was set.
    virtual int Run();
    // Idle work: at count 0 the update handlers of the main window's bars (and of frames), at
    // 1 nothing more. TRUE while more idle work is wanted.
    virtual BOOL OnIdle(LONG lCount);
    // The messages of the loop, before they are dispatched.
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual void HideApplication();

    // The program's arguments (argv[0] is the program).
    void SetCommandLine(int argc, char** argv);
    const std::vector<CString>& GetArguments() const { return m_argv; }
    void ParseCommandLine(CCommandLineInfo& rCmdInfo);
    BOOL ProcessShellCommand(CCommandLineInfo& rCmdInfo);

    // ---- settings ----------------------------------------------------------------------------
    // The profile lives under HKEY_CURRENT_USER\Software\<key>\<application name>.
    void SetRegistryKey(LPCTSTR lpszRegistryKey);
    void SetRegistryKey(UINT nIDRegistryKey);
    UINT GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault);
    BOOL WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue);
    CString GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault = nullptr);
    BOOL WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue);
    // *ppData is made with new[] (the caller deletes it); FALSE when there is no such value.
    BOOL GetProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE* ppData, UINT* pBytes);
    BOOL WriteProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE pData, UINT nBytes);
    CAppProfile& GetAppProfile() { return m_profile; }
    // The recent-file list of nMaxMRU entries (0: none) read from the profile.
    void LoadStdProfileSettings(UINT nMaxMRU = 4);
    void SaveStdProfileSettings();

    // ---- documents ---------------------------------------------------------------------------
    // The application owns the templates it is given.
    void AddDocTemplate(CDocTemplate* pTemplate);
    POSITION GetFirstDocTemplatePosition() const;
    CDocTemplate* GetNextDocTemplate(POSITION& pos) const;
    int GetOpenDocumentCount();
    // Opens a file with the template that knows its type best; a document already open for
    // the path is activated instead.
    virtual CDocument* OpenDocumentFile(LPCTSTR lpszFileName);
    virtual void AddToRecentFileList(LPCTSTR lpszPathName);
    virtual BOOL SaveAllModified();
    virtual void CloseAllDocuments(BOOL bEndSession);
    // A file name through the host's file dialog, with the filters of pTemplate (or of all
    // templates) and All Files.
    virtual BOOL DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                                  CDocTemplate* pTemplate);
    virtual INT_PTR DoPrintDialog(CPrintDialog* pPD);

    // ---- resources ---------------------------------------------------------------------------
    HICON LoadIcon(UINT nIDResource) const;
    HICON LoadStandardIcon(LPCTSTR lpszIconName) const;
    HCURSOR LoadCursor(UINT nIDResource) const;
    HCURSOR LoadStandardCursor(LPCTSTR lpszCursorName) const;

    // ---- the class library's members ---------------------------------------------------------
    LPCTSTR m_pszAppName = nullptr;
    LPCTSTR m_pszExeName = nullptr;
    LPCTSTR m_pszRegistryKey = nullptr;
    LPCTSTR m_pszProfileName = nullptr;
    LPCTSTR m_pszHelpFilePath = nullptr;
    CMainWndRef m_pMainWnd;
    int m_nCmdShow;
    HINSTANCE m_hInstance;
    CRecentFileList* m_pRecentFileList = nullptr;
    UINT m_nNumPreviewPages = 0;

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    afx_msg void OnFileNew();
    afx_msg void OnFileOpen();
    afx_msg void OnFilePrintSetup();
    afx_msg void OnAppExit();
    afx_msg BOOL OnOpenRecentFile(UINT nID);
    afx_msg void OnUpdateRecentFileMenu(CCmdUI* pCmdUI);

protected:
    CPtrList m_templateList;
    CAppProfile m_profile;
    std::vector<CString> m_argv;
    CString m_strAppName;
    CString m_strExeName;
    CString m_strRegistryKey;
    CString m_strProfileName;
    CString m_strHelpFilePath;

private:
    CWinApp* m_pPreviousApp = nullptr;

    DECLARE_MESSAGE_MAP()
};

// The application object (null when none exists).
CWinApp* AfxGetApp();
LPCTSTR AfxGetAppName();
// The program's start: InitInstance, then Run (or ExitInstance when InitInstance failed).
int AfxWinMain(int argc, char** argv);
// The host's message loop for CWinApp::Run (the Qt event loop); it returns the exit code of
// ExitInstance. Without one, Run pumps the window system's queue.
void AfxSetAppRunLoop(std::function<int(CWinApp*)> loop);
