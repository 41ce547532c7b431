// The application object and the shared application functions that the element core and the
// data sets reach: the current project, the command log window, the application automation
// object, the data-set serial counter, class lookup by name and object cloning.
#pragma once

#include "platform/base/CmdTarget.h"
#include "platform/base/String.h"

class CHSEAProject;
class CCommandLogWnd;
class CEditLogWnd;

class COrvaneApp {
public:
    COrvaneApp() = default;
    COrvaneApp(const COrvaneApp&) = delete;
    COrvaneApp& operator=(const COrvaneApp&) = delete;

    // The project root; the project stores itself here when it is constructed. Not owned.
    CHSEAProject* GetCurrentProject() const { return m_pCurrentProject; }
    void SetCurrentProject(CHSEAProject* pProject) { m_pCurrentProject = pProject; }

    // Set by the output bar when it is created. Not owned.
    CCommandLogWnd* GetCommandLogWnd() const { return m_pCommandLogWnd; }
    void SetCommandLogWnd(CCommandLogWnd* pWnd) { m_pCommandLogWnd = pWnd; }

    // The output bar's "Output" pane; set by the main frame. Not owned.
    CEditLogWnd* GetOutputWnd() const { return m_pOutputWnd; }
    void SetOutputWnd(CEditLogWnd* pWnd) { m_pOutputWnd = pWnd; }

    // The application automation object (null before start-up made it); held through its
    // reference.
    CCmdTarget* GetAppProxy() const { return m_pAppProxy; }
    void SetAppProxy(CCmdTarget* pProxy) { m_pAppProxy = pProxy; }

    // The maker's key below HKEY_CURRENT_USER\Software (empty until start-up sets it).
    CString GetRegistryKey() const { return m_strRegistryKey; }
    void SetRegistryKey(LPCTSTR lpszKey) { m_strRegistryKey = lpszKey; }

    // The project's log-files folder: the solver log is written there.
    CString GetLogFilesFolder() const { return m_strLogFilesFolder; }
    void SetLogFilesFolder(LPCTSTR lpszFolder) { m_strLogFilesFolder = lpszFolder; }

    // The project's name (the project file's title).
    CString GetProjectName() const { return m_strProjectName; }
    void SetProjectName(LPCTSTR lpszName) { m_strProjectName = lpszName; }
    // The update log of the project: the log-files folder, "/", the project name and
    // "_upd.log". The folder is not checked.
    CString GetUpdateLogPath() const;

    // The temporal files folder: where the command log's temporary copy is written.
    CString GetLogFolder() const { return m_strTemporalFilesFolder; }
    void SetTemporalFilesFolder(LPCTSTR lpszFolder) { m_strTemporalFilesFolder = lpszFolder; }

private:
    CHSEAProject* m_pCurrentProject = nullptr;
    CCommandLogWnd* m_pCommandLogWnd = nullptr;
    CEditLogWnd* m_pOutputWnd = nullptr;
    CCmdTarget* m_pAppProxy = nullptr;
    CString m_strTemporalFilesFolder;
    CString m_strRegistryKey;
    CString m_strLogFilesFolder;
    CString m_strProjectName;
};

// The single application object.
extern COrvaneApp theApp;

// The application's current project (may be null).
CHSEAProject* GetCurrentProject();

// The last data-set serial number issued. A new or duplicated data set increments it and takes
// the new value; a new project sets it to 0 and a loaded project restores it.
extern DWORD DataSetSerialCounter;

// Tells the views of the project document of a change (UpdateAllViews with the hint and the
// object). Until the project document installs its notifier nothing is told.
using ProjectViewsNotifier = void (*)(LPARAM lHint, CObject* pHint);
void UpdateProjectViews(LPARAM lHint, CObject* pHint);
// Installs the notifier (null: none); returns the previous one.
ProjectViewsNotifier SetProjectViewsNotifier(ProjectViewsNotifier pNotifier);

// The runtime class whose name equals the text exactly (case counts); null when none.
CRuntimeClass* FindRuntimeClass(LPCSTR lpszClassName);

// A new object of the same class with the same stored content, written to and read back from a
// temporary file; null on any failure. The copy holds the one reference of its creation.
CObject* CloneObjectThroughArchive(CObject* pObject);
inline CObject* CloneObject(CObject* pObject) { return CloneObjectThroughArchive(pObject); }
