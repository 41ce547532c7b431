// The application object and the shared application functions: the project's name and
// folders, the current project, the command log and output windows, the application automation
// object, the state an automation request leaves for the project document, and the free
// functions every subsystem calls (current project, subsystem names, registry options, text
// checks, object cloning, channel index arithmetic).
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "app/AppState.h"
#include "app/TvWinApp.h"
#include "platform/base/CmdTarget.h"
#include "platform/base/String.h"

// The generic helpers every layer shares.
#include "core/ChannelIndex.h"
#include "core/ObjectUtil.h"
#include "core/TextChecks.h"

using DATE = double;
class CHSEAProject;
class CCommandLogWnd;
class CEditLogWnd;
class CSEAModelData;
class CStringArray;
class CTime;
class CDocument;
class CFrameWnd;
class CVersionCheckRunner;
class CPALMUWrapper;
class CMultiQBXInterface;
class CQbxQtuChMgr;
class CWnd;
struct IUnknown;

// The application's commands.
constexpr UINT kCmdCheckLatestVersion = 647;
constexpr UINT kCmdToggleAutoCheck = 648;
constexpr UINT kCmdVersionHistory = 649;
constexpr UINT kCmdExModulesInfo = 2669;
constexpr UINT kCmdDaqConnection = 2712;

// The document templates (resource ids) and the names they are found by.
struct CDocTemplateEntry {
    UINT nIDResource;
    LPCTSTR lpszDocClass;
    LPCTSTR lpszFrameClass;
    LPCTSTR lpszViewClass;
    LPCTSTR lpszDocName;
};
// The nine templates in the order of the application's list (the project template first).
const CDocTemplateEntry* GetDocTemplateTable(int& nCount);

class COrvaneApp : public CTvMSDIWinApp, public CAppState {
    DECLARE_DYNAMIC(COrvaneApp)
public:
    // Installs the application's system context, through which the lower layers reach the
    // project, the folders and the windows.
    COrvaneApp();
    // Deletes what the application made (in the order start-up made it undone): the
    // automation object is revoked when it was registered.
    ~COrvaneApp() override;
    COrvaneApp(const COrvaneApp&) = delete;
    COrvaneApp& operator=(const COrvaneApp&) = delete;

    // ---- start and end --------------------------------------------------------------------------
    // The language, the profile, the templates, the main frame (hidden for an automation
    // start, which registers the class factories and ends here), the automation object, the
    // splash, the shell command (a project named on the command line), the maximised frame and
    // the automatic version check.
    BOOL InitInstance() override;
    int ExitInstance() override;
    // The splash window looks first; then the class library's pre-translation.
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // Every window's commands end here: while a run of the automatic hybrid process is under way
    // the commands that open another project over this one or leave the program are disabled
    // and refused (message 8580); the document and the data tree refuse their own.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    // Only paths ending exactly in ".orv" (with case) join the recent-file list.
    void AddToRecentFileList(LPCTSTR lpszPathName) override;
    // The template of that document name (FindDocTemplate); null when none was registered.
    virtual CDocTemplate* GetDocTemplate(LPCTSTR lpszDocName);
    // Registers the templates of the table whose three classes exist (found by class name) and
    // that are not registered yet; returns how many were registered.
    int RegisterDocTemplates();

    // ---- documents --------------------------------------------------------------------------
    // The first document of the "KELVOR" template when it is a project document; null otherwise.
    CDocument* GetMainDocument();
    // Sets the main document's modified flag (nothing without one).
    void SetModifiedFlag(BOOL bModified = TRUE);
    // Closes every open document of every template except pDocument.
    void CloseOtherDocuments(CDocument* pDocument);

    // ---- the latest-version check ------------------------------------------------------------
    // The check of the menu (647): the answer comes in a message box when the server answered
    // or the request failed; the window stays responsive meanwhile.
    void CheckLatestVersionMenu();
    // The check at the end of an interactive start: only a newer version is shown.
    void CheckLatestVersionAuto();
    // Opens the product page's version history.
    void ShowVersionHistory();
    // Whether a check is under way.
    BOOL IsVersionCheckRunning() const;
    // Waits for a check under way to end (its answer is then not shown).
    void WaitForVersionCheck();

    // The session's state (the current project, the output bar's panes, the project's name and
    // folders) is the CAppState part.

    // Restores the output bar, shows its "Output" pane and appends the text at the end. bShow is
    // accepted for automation and has no effect.
    void Output(LPCTSTR lpszText, BOOL bShow = TRUE);

    // ---- acquisition ----------------------------------------------------------------------------
    // The acquisition interface of the boxes, made on the first call and kept until the
    // application goes.
    CMultiQBXInterface* GetDAQInterface();
    // With boxes: nMode 1 reconnects them at once; otherwise with bAsk 1 the question of the
    // initialisation (5310) decides, and without it nothing is reconnected (TRUE). A reconnection
    // that fails shows message 7704 (FALSE). Without boxes the box list is shown; afterwards the
    // result is the inventory's rebuild when boxes now exist, else FALSE.
    BOOL EnsureDAQConnection(int nMode, int bAsk);
    // EnsureDAQConnection (nForce, 0), then a copy of the combined inventory.
    BOOL GetHardwareInventory(CQbxQtuChMgr& inventory, int nForce);
    // Opens the terminal-unit status window when it is not open.
    void ShowQtuStatus();
    // The box list, the question before the boxes are initialised again and the modeless status
    // window, which the windows install. Without them the acquisition commands do nothing and
    // EnsureDAQConnection fails when it would need one.
    struct CDaqWindows {
        void (*pConnectionDialog)(CMultiQBXInterface* pInterface, CWnd* pParent) = nullptr;
        int (*pConfirmInitHardware)(CWnd* pParent) = nullptr;
        void (*pShowQtuStatus)(CMultiQBXInterface* pInterface, CWnd* pParent) = nullptr;
        BOOL (*pIsQtuStatusOpen)() = nullptr;
        void (*pCloseQtuStatus)() = nullptr;
    };
    static void SetDaqWindows(const CDaqWindows& windows);
    static const CDaqWindows& GetDaqWindows();
    // When every box's link is alive, connects and initialises the boxes again (under the wait
    // cursor); the measurement options call it after their acquisition settings changed.
    void ReinitialiseDAQ();

    // ---- the experimental data checker ---------------------------------------------------------
    // Under the wait cursor: attaches the checker the user runs, or starts one, when none is held
    // ("Failed to run KL Exp. Data Chcker." otherwise), shows or hides it, and opens the database file when one is given
    // ("Failed to open the file of KL Exp. Data Checker!\n<path>" otherwise). A failure, once
    // shown, abandons the caller's operation with a user exception. Returns the checker, which
    // the application owns.
    CPALMUWrapper* OpenExpDataChecker(LPCTSTR lpszDatabasePath, BOOL bVisible);
    // Quits the checker (its databases closed; a checker the application started is ended).
    void QuitExpDataChecker();
    // Lets the checker go without quitting it.
    void ReleaseExpDataChecker();
    // Whether the application holds a checker now (started or attached earlier), and whether it
    // is one the user ran (attached, not started).
    BOOL IsExpDataCheckerHeld() const;
    BOOL IsExpDataCheckerAttached() const { return m_bExpDataCheckerAttached; }

    // The application automation object (null before start-up made it and after it was revoked);
    // held through its reference. Start-up registers it in the running-object table with the
    // cookie given here.
    // The external modules dialog, which the windows install (command 2669).
    static void SetExModulesDialog(void (*pDialog)());
    CCmdTarget* GetAppProxy() const { return m_pAppProxy; }
    void SetAppProxy(CCmdTarget* pProxy, DWORD dwRegister = 0);
    // Revokes the object from the running-object table, releases it and forgets it.
    void RevokeAppObject();
    // Set when start-up made the automation object (a user, not COM, started the program).
    BOOL IsInteractive() const { return m_bInteractive; }
    // Whether a person may be working in the program: it was started interactively or its main
    // window is visible. Its unsaved work is then never dropped without the client saying so.
    BOOL IsWatched() const;
    void SetInteractive(BOOL bInteractive) { m_bInteractive = bInteractive; }
    // TRUE from construction until start-up has parsed the command line.
    BOOL IsStartingUp() const { return m_bStartingUp; }
    void SetStartingUp(BOOL bStartingUp) { m_bStartingUp = bStartingUp; }

    // The maker's key below HKEY_CURRENT_USER\Software (empty until start-up sets it).
    CString GetRegistryKey() const { return m_strRegistryKey; }

    // The frames of the windows of which one is open at a time: the OpenGL and the picking 3D
    // model windows and the sensor window. Set by the project document that opens them, cleared
    // by their documents when they close. Not owned.
    CFrameWnd* GetModelViewFrame() const { return m_pModelViewFrame; }
    void SetModelViewFrame(CFrameWnd* pFrame) { m_pModelViewFrame = pFrame; }
    CFrameWnd* GetModelView2Frame() const { return m_pModelView2Frame; }
    void SetModelView2Frame(CFrameWnd* pFrame) { m_pModelView2Frame = pFrame; }
    CFrameWnd* GetSensorViewFrame() const { return m_pSensorViewFrame; }
    void SetSensorViewFrame(CFrameWnd* pFrame) { m_pSensorViewFrame = pFrame; }

    // The version text of the project file last loaded (four characters).
    CString GetLoadedFileVersion() const { return m_strLoadedFileVersion; }
    void SetLoadedFileVersion(LPCTSTR lpszVersion) { m_strLoadedFileVersion = CString(lpszVersion).Left(4); }

    // Folder nIndex of the current project's measurement folders joined with string 7274; the
    // application's own experimental data folder for -1, an index out of range or no project.
    CString GetExpDataFolder(int nIndex = -1) const;

    // ---- what an automation request leaves for the project document ---------------------------
    // While set, the project document skips its dialogs, questions and completion messages. It
    // lasts for one automation request (CQuietRequest, or a request of another program while
    // nobody sees this one: AfxIsQuiet), not for the rest of the session.
    BOOL IsQuiet() const;
    BOOL IsSourceForeign() const { return m_bSourceForeign; }
    CString GetSourceFilePath() const { return m_strSourceFilePath; }
    int GetAutomationOption() const { return m_nAutomationOption; }
    int GetAutomationModelMode() const { return m_nAutomationModelMode; }
    void SetAutomationModelMode(int nMode) { m_nAutomationModelMode = nMode; }
    // Stores the source file of a request: its path and whether its extension is other than
    // ".qvr" (compared with case).
    void SetSourceFile(LPCTSTR lpszPath, int nOption, int nMode);

    // A new project from a model or data file (automation). Within one quiet request: the
    // project folder and name from the project path, the source file, option and mode stored,
    // then the installed document opener makes the new project. Returns the new document.
    CObject* NewProjectFromFile(LPCTSTR lpszProjectPath, LPCTSTR lpszSourcePath, int nOption, int nMode);
    // Makes a new project document (closing the current one) in place of OpenDocumentFile (tests
    // install one). Null: no document can be made.
    using NewDocumentOpener = CObject* (*)();
    NewDocumentOpener SetNewDocumentOpener(NewDocumentOpener pOpener);

protected:
    afx_msg void OnAppAbout();
    afx_msg void OnCheckLatestVersion();
    afx_msg void OnUpdateCheckLatestVersion(CCmdUI* pCmdUI);
    afx_msg void OnToggleAutoCheck();
    afx_msg void OnUpdateToggleAutoCheck(CCmdUI* pCmdUI);
    afx_msg void OnVersionHistory();
    afx_msg void OnExModulesInfo();
    afx_msg void OnUpdateVersionHistory(CCmdUI* pCmdUI);
    // The box list (2712); the combined inventory is rebuilt afterwards.
    afx_msg void OnDaqConnection();

    DECLARE_MESSAGE_MAP()

private:
    friend class CQuietRequest;
    friend class CModelSourceScope;
    void RegisterAppObject();

    CString m_strLoadedFileVersion;
    CCmdTarget* m_pAppProxy = nullptr;
    DWORD m_dwAppProxyRegister = 0;
    BOOL m_bInteractive = FALSE;
    CFrameWnd* m_pModelViewFrame = nullptr;
    CFrameWnd* m_pModelView2Frame = nullptr;
    CFrameWnd* m_pSensorViewFrame = nullptr;
    std::unique_ptr<CMultiQBXInterface> m_pDAQInterface;
    int m_nQuietDepth = 0;
    BOOL m_bSourceForeign = FALSE;
    CString m_strSourceFilePath;
    int m_nAutomationOption = 0;
    int m_nAutomationModelMode = 0;
    BOOL m_bStartingUp = TRUE;
    NewDocumentOpener m_pNewDocumentOpener = nullptr;
    std::unique_ptr<CVersionCheckRunner> m_pVersionCheck;
    std::unique_ptr<CPALMUWrapper> m_pExpDataChecker;
    BOOL m_bExpDataCheckerAttached = FALSE;
};

// The single application object.
extern COrvaneApp theApp;

// Makes the application quiet for the lifetime of one automation request; nests.
class CQuietRequest {
public:
    CQuietRequest() { ++theApp.m_nQuietDepth; }
    ~CQuietRequest() { --theApp.m_nQuietDepth; }
    CQuietRequest(const CQuietRequest&) = delete;
    CQuietRequest& operator=(const CQuietRequest&) = delete;
};


// Keeps the model source that automation requests leave for the project document (file, its
// foreign flag, option and mode) and puts it back when the scope ends, unless Keep was called:
// a request that does not take place leaves the next one the source there was.
class CModelSourceScope {
public:
    CModelSourceScope()
        : m_strPath(theApp.m_strSourceFilePath), m_bForeign(theApp.m_bSourceForeign),
          m_nOption(theApp.m_nAutomationOption), m_nMode(theApp.m_nAutomationModelMode) {}
    ~CModelSourceScope() {
        if (m_bKeep) return;
        theApp.m_strSourceFilePath = m_strPath;
        theApp.m_bSourceForeign = m_bForeign;
        theApp.m_nAutomationOption = m_nOption;
        theApp.m_nAutomationModelMode = m_nMode;
    }
    CModelSourceScope(const CModelSourceScope&) = delete;
    CModelSourceScope& operator=(const CModelSourceScope&) = delete;
    void Keep() { m_bKeep = true; }

private:
    CString m_strPath;
    BOOL m_bForeign;
    int m_nOption;
    int m_nMode;
    bool m_bKeep = false;
};

// The path of the project document; empty without one.
CString GetProjectPathName();

// Tells the views of the project document of a change (UpdateAllViews with the hint and the
// object); nothing without a project document. A notifier installed in its place (tests) is
// told instead.
using ProjectViewsNotifier = void (*)(LPARAM lHint, CObject* pHint);
void UpdateProjectViews(LPARAM lHint, CObject* pHint);
// Installs the notifier (null: the project document's views again); returns the previous one.
ProjectViewsNotifier SetProjectViewsNotifier(ProjectViewsNotifier pNotifier);

// ---- subsystems of the current project -----------------------------------------------------------
// Whether the name, with any wave suffix removed, is a subsystem of the current project's
// imported model.
BOOL IsProjectSubsystem(LPCTSTR lpszName);
// The name with the wave sign the project gives the subsystem ("-F" for subsystem types below
// 5, "-" for the others); the name itself when it has a wave suffix already or names no
// subsystem of the current project.
CString GetNameWithWaveSign(LPCTSTR lpszName);
BOOL IsStructureSubsystem(LPCTSTR lpszName);
BOOL IsAcousticSubsystem(LPCTSTR lpszName);
// The model's connection code of the pair at band 0; with a null model the current project's
// analytical SEA model's (0 without one).
int GetModelPairValue(LPCTSTR lpszFirst, LPCTSTR lpszSecond, CSEAModelData* pModel = nullptr);

// ---- folders ------------------------------------------------------------------------------------
CString GetModuleDirectory();   // the program's folder, without trailing separator

// ---- other instances ------------------------------------------------------------------------
// Whether another instance of the program has registered its application object as active.
BOOL IsOtherInstanceRunning();

// ---- the current project's options ----------------------------------------------------------
// The band has a process method of 0, 1 or 2 (FALSE for a band without one).
BOOL HasValidProcessMethod(int nBand);
// The channel limit of the current project's options; the registry default ("DAQ_MaxCh", 64)
// without a project.
int GetDaqMaxChannels();
// GetDaqMaxChannels divided by 8, rounded up.
int GetDaqUnitCount();

// "%s %s" of the program's description and its build text "%d%d%dB%d".
CString GetAppVersionText();
