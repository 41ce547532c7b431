#include "app/OrvaneApp.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

#include "ahp/AHPProcessState.h"
#include "ahp/AHPRunGuard.h"
#include "app/AboutBox.h"
#include "app/AppAutomation.h"
#include "app/AutomationChangeWatch.h"
#include "app/AutomationRunGate.h"
#include "app/AppSystemContext.h"
#include "app/EditLogWnd.h"
#include "app/HSEAOptions.h"
#include "app/HSEAProject.h"
#include "app/MainFrm.h"
#include "app/OrvaneDoc.h"
#include "app/ModuleFileInfo.h"
#include "app/RegOptions.h"
#include "app/SplashWnd.h"
#include "app/VersionCheck.h"
#include "automation/TvCOMWrapper.h"
#include "core/GfxUtil.h"
#include "daq/MultiQBXInterface.h"
#include "measure/ExpProjectCheckAccess.h"
#include "platform/base/Archive.h"
#include "platform/base/Collections.h"
#include "platform/base/File.h"
#include "platform/base/Path.h"
#include "platform/base/Time.h"
#include "platform/com/AutomationEndpoint.h"
#include "platform/com/OleObjectFactory.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/UiHost.h"
#include "platform/ui/View.h"
#include "solver/ASEAModelData.h"

COrvaneApp theApp;

namespace OrvaneApp_cpp {
// The measured-data checks take their overload limits from the application's acquisition
// interface.
const bool g_bDaqInterfaceHookInstalled = [] {
    CExpProjectCheckAccess::Hooks().pGetDAQInterface = []() -> CBaseDAQInterface* { return theApp.GetDAQInterface(); };
    return true;
}();
}  // namespace OrvaneApp_cpp

namespace {

const CDocTemplateEntry g_docTemplates[] = {
    {101, "COrvaneDoc", "CHSEADataTreeFrame", "CHSEADataTreeView", "KELVOR"},
    {102, "CHSEADataTableDoc", "CHSEADataTableFrame", "CHSEADataTableView", "DataTable"},
    {103, "CExpDoc", "CExpFrame", "CExpTreeView", "DAQSystem"},
    {104, "C3DModelDoc", "C3DModelFrame", "C3DModelView", "ModelView"},
    {110, "C3DModelDoc2", "C3DModelFrame2", "C3DModelView2", "ModelView2"},
    {105, "CNetworkDoc", "CNetworkFrame", "CNetworkView", "NetworkView"},
    {106, "CHSEACntrDoc", "CHSEACntrFrame", "CHSEACntrView", "DocCntr"},
    {108, "CHSEATextPadDoc", "CHSEATextPadFrame", "CHSEATextPadView", "TextPad"},
    {109, "CSensorDoc", "CSensorFrame", "CSensorListView", "SensorView"},
};

LPCTSTR const kAppProxyClass = "CAppProxy";
LPCTSTR const kProjectDocClass = "COrvaneDoc";
LPCTSTR const kProjectDocName = "KELVOR";

CMainFrame* MainFrame() { return dynamic_cast<CMainFrame*>(static_cast<CWnd*>(AfxGetMainWnd())); }

// The endpoint of a start for automation: the connection the starting process handed over.
std::unique_ptr<CAutomationServer> g_pAutomationServer;

// Serves the connection named by KV_AUTOMATION_FD (a descriptor of this process): each client's
// root is a new application object made by its class factory. When the last client has gone
// and nobody made the program visible meanwhile, the program ends. FALSE when no connection was
// handed over.
BOOL ServeAutomationConnection() {
    const char* fdText = std::getenv(kAutomationFdVariable);
    if (!fdText || !*fdText) return FALSE;
    char* end = nullptr;
    const long fd = std::strtol(fdText, &end, 10);
    unsetenv(kAutomationFdVariable);  // the program's own children get no copy
    if (*end || fd < 3 || fd > 1 << 20) return FALSE;
    g_pAutomationServer = std::make_unique<CAutomationServer>([]() -> IDispatch* {
        CLSID clsid{};
        IDispatch* pDispatch = nullptr;
        if (FAILED(CLSIDFromProgID(CString(kAppProgID).ToUtf16().c_str(), &clsid)) ||
            FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IDispatch, reinterpret_cast<void**>(&pDispatch))))
            return nullptr;
        return pDispatch;
    });
    g_pAutomationServer->SetOnAllClosed([] {
        CWnd* pMain = AfxGetMainWnd();
        if (pMain && pMain->GetSafeHwnd() && !pMain->IsWindowVisible()) pMain->PostMessage(kMsgCloseRequest, 0, 0);
    });
    return g_pAutomationServer->Serve(static_cast<int>(fd));
}

// SIGTERM, SIGINT (an interrupt at the terminal) and SIGHUP (the terminal closed) end the program
// the way the end of the last client's connection does: a run under way is stopped as AbortAHP
// stops it and waited for, then the program closes without asking (the project file keeps its
// last save). A signal that was ignored when the program started (nohup) stays ignored. The
// handler only writes to a pipe; a thread of its own reads it and posts the request to the main
// window.
int g_terminationPipe[2] = {-1, -1};

void OnTerminationSignal(int) {
    const char c = 1;
    const int nSaved = errno;
    [[maybe_unused]] const ssize_t n = ::write(g_terminationPipe[1], &c, 1);
    errno = nSaved;
}

void InstallTerminationHandler() {
    if (g_terminationPipe[0] >= 0 || ::pipe2(g_terminationPipe, O_CLOEXEC) != 0) return;
    std::thread([] {
        char c = 0;
        while (::read(g_terminationPipe[0], &c, 1) < 0 && errno == EINTR) {
        }
        // The run stops at once; the close waits for its worker and then ends the program.
        if (g_bAHPRunning.load()) RequestAHPAbort(kAHPAbortUser);
        CWnd* pMain = AfxGetMainWnd();
        if (pMain && pMain->GetSafeHwnd())
            pMain->PostMessage(kMsgCloseRequest, 0, 0);
        else
            std::_Exit(0);
    }).detach();
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int nSignal : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction before {};
        if (nSignal != SIGTERM && ::sigaction(nSignal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
        ::sigaction(nSignal, &action, nullptr);
    }
}

} // namespace

const CDocTemplateEntry* GetDocTemplateTable(int& nCount) {
    nCount = static_cast<int>(sizeof(g_docTemplates) / sizeof(g_docTemplates[0]));
    return g_docTemplates;
}

IMPLEMENT_DYNAMIC(COrvaneApp, CTvMSDIWinApp)

BEGIN_MESSAGE_MAP(COrvaneApp, CTvMSDIWinApp)
    ON_COMMAND(ID_APP_ABOUT, &COrvaneApp::OnAppAbout)
    ON_COMMAND(kCmdCheckLatestVersion, &COrvaneApp::OnCheckLatestVersion)
    ON_UPDATE_COMMAND_UI(kCmdCheckLatestVersion, &COrvaneApp::OnUpdateCheckLatestVersion)
    ON_COMMAND(kCmdToggleAutoCheck, &COrvaneApp::OnToggleAutoCheck)
    ON_UPDATE_COMMAND_UI(kCmdToggleAutoCheck, &COrvaneApp::OnUpdateToggleAutoCheck)
    ON_COMMAND(kCmdVersionHistory, &COrvaneApp::OnVersionHistory)
    ON_COMMAND(kCmdExModulesInfo, &COrvaneApp::OnExModulesInfo)
    ON_UPDATE_COMMAND_UI(kCmdVersionHistory, &COrvaneApp::OnUpdateVersionHistory)
    ON_COMMAND(kCmdDaqConnection, &COrvaneApp::OnDaqConnection)
END_MESSAGE_MAP()

namespace {

// The project's file commands, the recent files, leaving the program, the imports into the
// project and the options sheet: a command that no window before took.
constexpr UINT kOrvaneAppRunGuarded[] = {
    ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_CLOSE, ID_FILE_SAVE, ID_FILE_SAVE_AS, ID_APP_EXIT,
    2020, 2054, 2061, 2628, 2633, 2694, 2715, 2084,
};

bool IsOrvaneAppRunGuarded(UINT nID, int nCode) {
    // The update of the recent files builds their menu items: it goes on, their commands do not.
    if (nID >= ID_FILE_MRU_FILE1 && nID <= ID_FILE_MRU_FILE16) return nCode != static_cast<int>(CN_UPDATE_COMMAND_UI);
    return std::find(std::begin(kOrvaneAppRunGuarded), std::end(kOrvaneAppRunGuarded), nID) != std::end(kOrvaneAppRunGuarded);
}

}  // namespace

BOOL COrvaneApp::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (GuardAHPRunCommand(IsOrvaneAppRunGuarded(nID, nCode), nCode, pExtra, pHandlerInfo)) return TRUE;
    return CTvMSDIWinApp::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

COrvaneApp::COrvaneApp() : CTvMSDIWinApp(TRUE), m_pExpDataChecker(std::make_unique<CPALMUWrapper>()) {
    SetSystemContext(&CAppSystemContext::Get());
    InstallAutomationRunGate();
    InstallAutomationChangeWatch();
}

COrvaneApp::~COrvaneApp() {
    WaitForVersionCheck();
    try {
        // A checker the user runs stays running with its files.
        if (m_bExpDataCheckerAttached)
            ReleaseExpDataChecker();
        else
            QuitExpDataChecker();
    } catch (...) {
        // The checker's refusal to quit cannot be reported any more; it is released regardless.
    }
    m_pExpDataChecker.reset();
    // The status window shows the interface's inventory: it goes first.
    if (GetDaqWindows().pCloseQtuStatus)
        GetDaqWindows().pCloseQtuStatus();
    m_pDAQInterface.reset();
    if (m_bInteractive) RevokeAppObject();
}

CMultiQBXInterface* COrvaneApp::GetDAQInterface() {
    if (!m_pDAQInterface)
        m_pDAQInterface = std::make_unique<CMultiQBXInterface>();
    return m_pDAQInterface.get();
}

namespace {
COrvaneApp::CDaqWindows g_daqWindows;
constexpr UINT IDS_ERR_DAQ_RECONNECT = 7704;
}  // namespace

void COrvaneApp::SetDaqWindows(const CDaqWindows& windows) { g_daqWindows = windows; }
const COrvaneApp::CDaqWindows& COrvaneApp::GetDaqWindows() { return g_daqWindows; }

BOOL COrvaneApp::EnsureDAQConnection(int nMode, int bAsk) {
    CMultiQBXInterface* pInterface = GetDAQInterface();
    if (pInterface->GetBoxCount() > 0) {
        if (nMode != 1) {
            if (bAsk != 1)
                return TRUE;
            // Without the question there is nothing to confirm the reconnection with.
            if (!g_daqWindows.pConfirmInitHardware || g_daqWindows.pConfirmInitHardware(AfxGetMainWnd()) != IDOK)
                return TRUE;
        }
        CWaitCursor wait;
        if (pInterface->Connect())
            return TRUE;
        AfxMessageBox(IDS_ERR_DAQ_RECONNECT, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    if (!g_daqWindows.pConnectionDialog)
        return FALSE;
    g_daqWindows.pConnectionDialog(pInterface, AfxGetMainWnd());
    if (pInterface->GetBoxCount() == 0)
        return FALSE;
    return pInterface->RebuildInventory();
}

BOOL COrvaneApp::GetHardwareInventory(CQbxQtuChMgr& inventory, int nForce) {
    if (!EnsureDAQConnection(nForce, 0))
        return FALSE;
    CWaitCursor wait;
    inventory.CopyFrom(GetDAQInterface()->GetInventory());
    return TRUE;
}

void COrvaneApp::ShowQtuStatus() {
    if (!g_daqWindows.pShowQtuStatus)
        return;
    if (g_daqWindows.pIsQtuStatusOpen && g_daqWindows.pIsQtuStatusOpen())
        return;
    g_daqWindows.pShowQtuStatus(GetDAQInterface(), AfxGetMainWnd());
}

void COrvaneApp::OnDaqConnection() {
    if (!g_daqWindows.pConnectionDialog)
        return;
    CMultiQBXInterface* pInterface = GetDAQInterface();
    g_daqWindows.pConnectionDialog(pInterface, AfxGetMainWnd());
    pInterface->RebuildInventory();
}

void COrvaneApp::ReinitialiseDAQ() {
    CWaitCursor wait;
    CMultiQBXInterface* pInterface = GetDAQInterface();
    if (pInterface->IsLinkAlive())
        pInterface->Connect();
}

// ---- the experimental data checker ---------------------------------------------------------------

CPALMUWrapper* COrvaneApp::OpenExpDataChecker(LPCTSTR lpszDatabasePath, BOOL bVisible) {
    CWaitCursor wait;
    CPALMUWrapper* pChecker = m_pExpDataChecker.get();
    if (!pChecker->HasApplication()) {
        // A checker the user runs is used as it is; only without one is a checker started.
        m_bExpDataCheckerAttached = pChecker->AttachApplication();
        if (!m_bExpDataCheckerAttached && !pChecker->CreateApplication()) {
            AfxMessageBox("Failed to run KL Exp. Data Chcker.", MB_OK);
            AfxThrowUserException();
        }
    }
    pChecker->SetVisible(bVisible);
    if (lpszDatabasePath && *lpszDatabasePath && !pChecker->OpenFile(lpszDatabasePath)) {
        CString strText;
        strText.Format("Failed to open the file of KL Exp. Data Checker!\n%s", lpszDatabasePath);
        AfxMessageBox(strText, MB_OK);
        AfxThrowUserException();
    }
    return pChecker;
}

BOOL COrvaneApp::IsExpDataCheckerHeld() const { return m_pExpDataChecker && m_pExpDataChecker->HasApplication(); }

void COrvaneApp::QuitExpDataChecker() {
    m_bExpDataCheckerAttached = FALSE;
    if (m_pExpDataChecker) m_pExpDataChecker->Quit();
}

void COrvaneApp::ReleaseExpDataChecker() {
    m_bExpDataCheckerAttached = FALSE;
    if (m_pExpDataChecker) m_pExpDataChecker->ReleaseAll();
}

// ---- start and end ------------------------------------------------------------------------------

BOOL COrvaneApp::InitInstance() {
    if (!CTvWinApp::InitInstance()) return FALSE;
    // What a request of another program could not show goes to the Output pane.
    AfxSetQuietOutput([](const CString& strText) { theApp.Output(strText + "\n"); });
    // In-process automation needs no start of its own; the profile lives under the maker's key.
    SetRegistryKey(kMakerRegistryKey);
    LoadStdProfileSettings(4);
    RegisterDocTemplates();

    auto* pMainFrame = new CMainFrame;
    if (!pMainFrame->LoadFrame(kMainFrameResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) {
        m_bStartFailed = TRUE;
        return FALSE;
    }
    m_pMainWnd = pMainFrame;
    InstallTerminationHandler();
    // Files dropped on the main frame open as documents.
    pMainFrame->DragAcceptFiles();

    CCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    // Started for automation, nobody can answer a message box while the frame is hidden, inside
    // a request or not; a start of a person's program answers none by itself.
    const bool bForAutomation = cmdInfo.m_bRunEmbedded || cmdInfo.m_bRunAutomated;
    AfxSetUnattendedTest(bForAutomation ? +[] {
        CWnd* pMain = AfxGetMainWnd();
        return !pMain || !pMain->GetSafeHwnd() || !pMain->IsWindowVisible();
    } : nullptr);
    if (bForAutomation) {
        // Started for automation: the class factories serve, the frame stays hidden, and the
        // process that started the program is served on the connection it handed over.
        COleObjectFactory::RegisterAll();
        ServeAutomationConnection();
        m_bStartingUp = FALSE;
        return TRUE;
    }
    if (!m_pAppProxy) RegisterAppObject();
    CSplashWnd::EnableSplashScreen(cmdInfo.m_bShowSplash);
    CSplashWnd::ShowSplashScreen(pMainFrame);
    COleObjectFactory::UpdateRegistryAll();

    m_bStartingUp = FALSE;
    // A plain start opens no project.
    if (cmdInfo.m_nShellCommand == CCommandLineInfo::FileNew) cmdInfo.m_nShellCommand = CCommandLineInfo::FileNothing;
    if (!ProcessShellCommand(cmdInfo)) {
        m_bStartFailed = TRUE;
        return FALSE;
    }
    // The help file is the compiled one beside the program.
    CString help = m_strHelpFilePath.IsEmpty() && m_pszHelpFilePath ? CString(m_pszHelpFilePath) : m_strHelpFilePath;
    if (help.Right(4).CompareNoCase(".HLP") == 0) help = help.Left(help.GetLength() - 4) + ".chm";
    m_strHelpFilePath = help;
    m_pszHelpFilePath = m_strHelpFilePath.GetString();

    // The frame opens where the user left it, else maximised.
    m_nCmdShow = pMainFrame->RestoreFramePlacement() ? SW_SHOWNORMAL : SW_SHOWMAXIMIZED;
    pMainFrame->ShowWindow(m_nCmdShow);
    // A project named on the command line opened its data tree in the frame before it was
    // maximised: the tree takes its place again in the working area the user sees, a third of
    // its width and its full height.
    if (auto* pDoc = dynamic_cast<COrvaneDoc*>(GetMainDocument())) {
        CView* pTree = pDoc->FindDataTreeView();
        CFrameWnd* pTreeFrame = pTree ? pTree->GetParentFrame() : nullptr;
        CWnd* pArea = pTreeFrame && pTreeFrame != pMainFrame ? pTreeFrame->GetParent() : nullptr;
        if (pArea && !pTreeFrame->IsZoomed()) {
            CRect rc;
            pArea->GetClientRect(&rc);
            pTreeFrame->MoveWindow(0, 0, rc.Width() / 3, rc.Height());
        }
    }
    pMainFrame->UpdateWindow();
    CheckLatestVersionAuto();
    return TRUE;
}

int COrvaneApp::ExitInstance() {
    WaitForVersionCheck();
    AfxSetUnattendedTest(nullptr);
    g_pAutomationServer.reset();
    return CTvMSDIWinApp::ExitInstance();
}

void COrvaneApp::RegisterAppObject() {
    // The automation object is made by the automation server's windows layer when that layer is
    // linked in; without it the start is still an interactive one. The object makes itself the application's automation
    // object; it is registered unless another instance registered first.
    if (CRuntimeClass* pClass = FindRuntimeClass(kAppProxyClass)) {
        CObject* pObject = pClass->CreateObject();
        if (auto* pProxy = dynamic_cast<CAppAutomationObject*>(pObject)) {
            SetAppProxy(pProxy);
            pProxy->RegisterActive();
        } else {
            delete pObject;
        }
    }
    m_bInteractive = TRUE;
}

BOOL COrvaneApp::PreTranslateMessage(MSG* pMsg) {
    if (CSplashWnd::PreTranslateAppMessage(pMsg)) return TRUE;
    return CTvMSDIWinApp::PreTranslateMessage(pMsg);
}

void COrvaneApp::AddToRecentFileList(LPCTSTR lpszPathName) {
    const CString path = lpszPathName ? lpszPathName : "";
    if (path.GetLength() >= 4 && path.Right(4) == ".orv") CTvMSDIWinApp::AddToRecentFileList(path);
}

CDocTemplate* COrvaneApp::GetDocTemplate(LPCTSTR lpszDocName) { return FindDocTemplate(lpszDocName); }

int COrvaneApp::RegisterDocTemplates() {
    int nRegistered = 0;
    for (const CDocTemplateEntry& entry : g_docTemplates) {
        if (FindDocTemplate(entry.lpszDocName)) continue;  // a start made twice (tests) keeps one of each
        CRuntimeClass* pDoc = FindRuntimeClass(entry.lpszDocClass);
        CRuntimeClass* pFrame = FindRuntimeClass(entry.lpszFrameClass);
        CRuntimeClass* pView = FindRuntimeClass(entry.lpszViewClass);
        if (!pDoc || !pFrame || !pView) continue;
        AddDocTemplate(new CTvMultiDocTemplate(entry.nIDResource, pDoc, pFrame, pView, kProjectMenuResource));
        ++nRegistered;
    }
    return nRegistered;
}

// ---- documents ----------------------------------------------------------------------------------

CDocument* COrvaneApp::GetMainDocument() {
    CDocTemplate* pTemplate = GetDocTemplate(kProjectDocName);
    if (!pTemplate) return nullptr;
    POSITION pos = pTemplate->GetFirstDocPosition();
    CDocument* pDoc = pos ? pTemplate->GetNextDoc(pos) : nullptr;
    CRuntimeClass* pProjectClass = FindRuntimeClass(kProjectDocClass);
    return pDoc && pProjectClass && pDoc->IsKindOf(pProjectClass) ? pDoc : nullptr;
}

void COrvaneApp::SetModifiedFlag(BOOL bModified) {
    if (CDocument* pDoc = GetMainDocument()) pDoc->SetModifiedFlag(bModified);
}

void COrvaneApp::CloseOtherDocuments(CDocument* pDocument) {
    std::vector<CDocument*> others;
    for (POSITION pos = GetFirstDocTemplatePosition(); pos;) {
        CDocTemplate* pTemplate = GetNextDocTemplate(pos);
        for (POSITION d = pTemplate->GetFirstDocPosition(); d;) {
            CDocument* pDoc = pTemplate->GetNextDoc(d);
            if (pDoc != pDocument) others.push_back(pDoc);
        }
    }
    // Closing a document takes it off its template's list: the list is walked first.
    for (CDocument* pDoc : others) pDoc->OnCloseDocument();
}

// ---- the latest-version check -------------------------------------------------------------------

void COrvaneApp::CheckLatestVersionMenu() {
    const CVersionCheckSettings settings = CVersionCheckSettings::FromRegistry();
    CWnd* pMain = AfxGetMainWnd();
    if (pMain && pMain->GetSafeHwnd()) {
        if (!m_pVersionCheck) m_pVersionCheck = std::make_unique<CVersionCheckRunner>();
        m_pVersionCheck->Start(settings, TRUE, pMain->GetSafeHwnd());
        return;
    }
    ShowVersionCheckResult(CheckLatestVersion(settings, "MENU"), TRUE, settings);
}

void COrvaneApp::CheckLatestVersionAuto() {
    if (!m_bInteractive || GetAutoCheckSetting() == 0) return;
    CWnd* pMain = AfxGetMainWnd();
    if (!pMain || !pMain->GetSafeHwnd()) return;
    if (!m_pVersionCheck) m_pVersionCheck = std::make_unique<CVersionCheckRunner>();
    m_pVersionCheck->Start(CVersionCheckSettings::FromRegistry(), FALSE, pMain->GetSafeHwnd());
}

void COrvaneApp::ShowVersionHistory() { ::ShowVersionHistory(CVersionCheckSettings::FromRegistry()); }

BOOL COrvaneApp::IsVersionCheckRunning() const { return m_pVersionCheck && m_pVersionCheck->IsRunning(); }

void COrvaneApp::WaitForVersionCheck() {
    if (m_pVersionCheck) m_pVersionCheck->Join();
}

// ---- commands -----------------------------------------------------------------------------------

void COrvaneApp::OnAppAbout() {
    CAboutBox dlg(AfxGetMainWnd());
    dlg.DoModal();
}

void COrvaneApp::OnCheckLatestVersion() { CheckLatestVersionMenu(); }
void COrvaneApp::OnUpdateCheckLatestVersion(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }
void COrvaneApp::OnToggleAutoCheck() { SetAutoCheckSetting(GetAutoCheckSetting() ? 0 : 1); }
void COrvaneApp::OnUpdateToggleAutoCheck(CCmdUI* pCmdUI) { pCmdUI->SetCheck(GetAutoCheckSetting() != 0); }
void COrvaneApp::OnVersionHistory() { ShowVersionHistory(); }
void COrvaneApp::OnUpdateVersionHistory(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }

namespace {
void (*g_pExModulesDialog)() = nullptr;
}  // namespace

void COrvaneApp::SetExModulesDialog(void (*pDialog)()) { g_pExModulesDialog = pDialog; }

void COrvaneApp::OnExModulesInfo() {
    if (g_pExModulesDialog) g_pExModulesDialog();
}

// ---- COrvaneApp ------------------------------------------------------------------------------

void COrvaneApp::SetAppProxy(CCmdTarget* pProxy, DWORD dwRegister) {
    m_pAppProxy = pProxy;
    m_dwAppProxyRegister = dwRegister;
}

void COrvaneApp::RevokeAppObject() {
    if (!m_pAppProxy) return;
    CCmdTarget* pProxy = m_pAppProxy;
    if (auto* pObject = dynamic_cast<CAppAutomationObject*>(pProxy)) pObject->RevokeActive();
    m_dwAppProxyRegister = 0;
    m_pAppProxy = nullptr;
    pProxy->ExternalRelease();
}

void COrvaneApp::Output(LPCTSTR lpszText, BOOL) {
    if (CMainFrame* pFrame = MainFrame()) pFrame->ShowOutputPane(COutputWnd::PANE_OUTPUT);
    if (m_pOutputWnd) m_pOutputWnd->AppendText(lpszText ? lpszText : "");
}

CString COrvaneApp::GetExpDataFolder(int nIndex) const {
    if (m_pCurrentProject && nIndex >= 0 && nIndex < m_pCurrentProject->GetExpDataFolderCount()) {
        CString strSub;
        strSub.LoadString(7274);
        return PathJoin(PathWithoutTrailingSeparator(m_pCurrentProject->GetExpDataFolder(nIndex)), strSub);
    }
    return m_strExpDataFolder;
}

void COrvaneApp::SetSourceFile(LPCTSTR lpszPath, int nOption, int nMode) {
    m_strSourceFilePath = lpszPath ? lpszPath : "";
    CString strExt;
    SplitPath(m_strSourceFilePath, nullptr, nullptr, nullptr, &strExt);
    m_bSourceForeign = strExt != ".qvr";
    m_nAutomationOption = nOption;
    m_nAutomationModelMode = nMode;
}

COrvaneApp::NewDocumentOpener COrvaneApp::SetNewDocumentOpener(NewDocumentOpener pOpener) {
    NewDocumentOpener pPrevious = m_pNewDocumentOpener;
    m_pNewDocumentOpener = pOpener;
    return pPrevious;
}

CObject* COrvaneApp::NewProjectFromFile(LPCTSTR lpszProjectPath, LPCTSTR lpszSourcePath, int nOption, int nMode) {
    CQuietRequest quiet;
    CString strDrive, strDir, strName;
    SplitPath(lpszProjectPath, &strDrive, &strDir, &strName, nullptr);
    m_strProjectDir = strDrive + strDir;
    m_strProjectName = strName;
    SetSourceFile(lpszSourcePath, nOption, nMode);
    // The new project's model comes from the given file, without the model-information dialog;
    // a source the caller preset already stands.
    CAppSystemContext& context = CAppSystemContext::Get();
    const BOOL bPreset = !context.IsModelSourcePreset() && !m_strSourceFilePath.IsEmpty();
    if (bPreset) {
        CPresetModelSource source;
        source.strPath = m_strSourceFilePath;
        source.nKind = m_bSourceForeign ? CPresetModelSource::sourceModelFile : CPresetModelSource::sourceSiblingProject;
        context.SetPresetModelSource(source);
    }
    CObject* pNew = m_pNewDocumentOpener ? m_pNewDocumentOpener() : OpenDocumentFile(nullptr);
    if (bPreset) context.ClearPresetModelSource();
    return pNew;
}

// ---- free functions ---------------------------------------------------------------------------


namespace {
ProjectViewsNotifier g_pViewsNotifier = nullptr;
}

void UpdateProjectViews(LPARAM lHint, CObject* pHint) {
    if (g_pViewsNotifier) {
        g_pViewsNotifier(lHint, pHint);
        return;
    }
    if (CDocument* pDoc = theApp.GetMainDocument()) pDoc->UpdateAllViews(nullptr, lHint, pHint);
}

CString GetProjectPathName() {
    CDocument* pDoc = theApp.GetMainDocument();
    return pDoc ? pDoc->GetPathName() : CString();
}

ProjectViewsNotifier SetProjectViewsNotifier(ProjectViewsNotifier pNotifier) {
    ProjectViewsNotifier pPrevious = g_pViewsNotifier;
    g_pViewsNotifier = pNotifier;
    return pPrevious;
}

BOOL IsProjectSubsystem(LPCTSTR lpszName) {
    CHSEAProject* pProject = GetCurrentProject();
    return pProject && pProject->IsSubsystem(lpszName);
}

CString GetNameWithWaveSign(LPCTSTR lpszName) {
    CString strName(lpszName);
    if (CGfxUtil::GetWaveType(strName, TRUE) != -1) return strName;
    if (CHSEAProject* pProject = GetCurrentProject()) pProject->GetSubsystemType(strName, TRUE);
    return strName;
}

BOOL IsStructureSubsystem(LPCTSTR lpszName) {
    CHSEAProject* pProject = GetCurrentProject();
    return pProject && pProject->IsStructure(lpszName);
}

BOOL IsAcousticSubsystem(LPCTSTR lpszName) {
    CHSEAProject* pProject = GetCurrentProject();
    return pProject && pProject->IsAcoustic(lpszName);
}

int GetModelPairValue(LPCTSTR lpszFirst, LPCTSTR lpszSecond, CSEAModelData* pModel) {
    if (!pModel) {
        CHSEAProject* pProject = GetCurrentProject();
        pModel = pProject ? pProject->GetASEAModelData(FALSE) : nullptr;
    }
    if (!pModel) return 0;
    CString strFirst(lpszFirst), strSecond(lpszSecond);
    return pModel->IsConnected(strFirst, strSecond, 0);
}

CString GetModuleDirectory() { return GetProgramFolder(); }

BOOL IsOtherInstanceRunning() {
    // This instance registered first: no other one did.
    if (auto* pOwn = dynamic_cast<CAppAutomationObject*>(theApp.GetAppProxy()); pOwn && pOwn->IsRegisteredActive())
        return FALSE;
    CLSID clsid{};
    if (FAILED(CLSIDFromProgID(CString(kAppProgID).ToUtf16().c_str(), &clsid))) return FALSE;
    // Another process's registration answers on its endpoint.
    const CString path = AfxGetActiveObjectPath(clsid);
    if (!path.IsEmpty() && AfxIsEndpointLive(path)) return TRUE;
    IUnknown* pActive = nullptr;
    if (FAILED(GetActiveObject(clsid, nullptr, &pActive)) || !pActive) return FALSE;
    IDispatch* pActiveDispatch = nullptr;
    pActive->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&pActiveDispatch));
    CCmdTarget* pOwn = theApp.GetAppProxy();
    IDispatch* pOwnDispatch = pOwn ? pOwn->GetIDispatch(FALSE) : nullptr;
    const BOOL bOther = !pOwnDispatch || pOwnDispatch != pActiveDispatch;
    if (pActiveDispatch) pActiveDispatch->Release();
    pActive->Release();
    return bOther;
}

BOOL HasValidProcessMethod(int nBand) {
    CHSEAProject* pProject = GetCurrentProject();
    CHSEAOptions* pOptions = pProject ? pProject->GetOptions() : nullptr;
    if (!pOptions || nBand < 0 || nBand >= pOptions->GetProcessMethodCount()) return FALSE;
    const int nMethod = pOptions->GetProcessMethod(nBand);
    return nMethod >= 0 && nMethod <= 2;
}

int GetDaqMaxChannels() {
    CHSEAProject* pProject = GetCurrentProject();
    if (pProject && pProject->GetOptions()) return pProject->GetOptions()->m_nDaqMaxCh;
    int nValue = -1;
    return ReadRegOptionIntByName("DAQ_MaxCh", nValue) ? nValue : 64;
}

int GetDaqUnitCount() {
    const int nChannels = GetDaqMaxChannels();
    return nChannels <= 0 ? 0 : (nChannels + 7) / 8;
}

CString GetAppVersionText() {
    CModuleFileInfo info;
    CString strText;
    strText.Format("%s %s", CModuleFileInfo::GetFileDescription().GetString(), info.GetBuildText().GetString());
    return strText;
}

BOOL COrvaneApp::IsWatched() const {
    if (m_bInteractive) return TRUE;
    CWnd* pMain = m_pMainWnd;
    return pMain && pMain->GetSafeHwnd() && pMain->IsWindowVisible();
}

BOOL COrvaneApp::IsQuiet() const { return m_nQuietDepth > 0 || AfxIsQuiet(); }
