// CAppState: what the application keeps of the open session for the project, its options and
// the output bar: the project's name and five folders (copies in and out, unchecked), the current
// project and the output bar's two panes. The application object is the one instance; the files
// below it reach the state through GetAppState() and the free functions here.
#pragma once

#include "platform/base/String.h"

class CHSEAProject;
class CCommandLogWnd;
class CEditLogWnd;

class CAppState {
public:
    // The newest state made is the one GetAppState() answers.
    CAppState();
    ~CAppState();
    CAppState(const CAppState&) = delete;
    CAppState& operator=(const CAppState&) = delete;

    // The project root; the project stores itself here when it is constructed and clears it
    // when it is destroyed. Not owned.
    CHSEAProject* GetCurrentProject() const { return m_pCurrentProject; }
    void SetCurrentProject(CHSEAProject* pProject) { m_pCurrentProject = pProject; }

    // Set by the output bar when it is created. Not owned.
    CCommandLogWnd* GetCommandLogWnd() const { return m_pCommandLogWnd; }
    void SetCommandLogWnd(CCommandLogWnd* pWnd) { m_pCommandLogWnd = pWnd; }
    // The output bar's "Output" pane; set by the main frame. Not owned.
    CEditLogWnd* GetOutputWnd() const { return m_pOutputWnd; }
    void SetOutputWnd(CEditLogWnd* pWnd) { m_pOutputWnd = pWnd; }

    // ---- the project's name and folders (copies in and out, unchecked) ------------------------
    CString GetProjectName() const { return m_strProjectName; }
    void SetProjectName(LPCTSTR lpszName) { m_strProjectName = lpszName; }
    CString GetProjectDir() const { return m_strProjectDir; }
    void SetProjectDir(LPCTSTR lpszFolder) { m_strProjectDir = lpszFolder; }
    // The project's log-files folder: the log files and the solver log are written there.
    CString GetLogFilesFolder() const { return m_strLogFilesFolder; }
    void SetLogFilesFolder(LPCTSTR lpszFolder) { m_strLogFilesFolder = lpszFolder; }
    // The application's own experimental data folder (GetAppExpDataFolder).
    void SetExpDataFolder(LPCTSTR lpszFolder) { m_strExpDataFolder = lpszFolder; }
    // The work files folder.
    CString GetSystemFolder() const { return m_strWorkFilesFolder; }
    void SetWorkFilesFolder(LPCTSTR lpszFolder) { m_strWorkFilesFolder = lpszFolder; }
    // The temporal files folder: where the updating tools and the command log's temporary copy
    // write their files.
    CString GetLogFolder() const { return m_strTemporalFilesFolder; }
    void SetTemporalFilesFolder(LPCTSTR lpszFolder) { m_strTemporalFilesFolder = lpszFolder; }

    // The log-files folder, the project name and "_cmd.log", "_upd.log" or "_err.log".
    CString GetCommandLogPath() const;
    CString GetUpdateLogPath() const;
    CString GetErrorLogPath() const;

protected:
    CString m_strProjectName;
    CString m_strProjectDir;
    CString m_strLogFilesFolder;
    CString m_strExpDataFolder;
    CString m_strWorkFilesFolder;
    CString m_strTemporalFilesFolder;
    CHSEAProject* m_pCurrentProject = nullptr;
    CCommandLogWnd* m_pCommandLogWnd = nullptr;
    CEditLogWnd* m_pOutputWnd = nullptr;

    friend CString GetAppExpDataFolder();
};

// The application's state (the application object).
CAppState& GetAppState();

// The application's current project (may be null).
CHSEAProject* GetCurrentProject();

// ---- folders ------------------------------------------------------------------------------------
CString GetAppExpDataFolder();  // COrvaneApp::GetExpDataFolder(-1)
CString GetAppLogFolder();      // the log-files folder
CString GetAppWorkFolder();     // the work files folder
CString GetTempFolder();        // the temporal files folder
