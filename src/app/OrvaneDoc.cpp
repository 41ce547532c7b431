#include "app/OrvaneDoc.h"

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <cstring>
#include <filesystem>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ahp/AHPProcessState.h"
#include "ahp/AHPRunGuard.h"
#include "app/AppSystemContext.h"
#include "app/CommandLogWnd.h"
#include "app/ProjectLock.h"
#include "app/DlgNewProject.h"
#include "app/DlgProjVerCheck.h"
#include "app/HSEAProject.h"
#include "app/MainFrm.h"
#include "app/OrvaneApp.h"
#include "app/ProjectVersion.h"
#include "app/VerRes.h"
#include "core/AutomationArgs.h"
#include "core/ElementKinds.h"
#include "core/HSEAData.h"
#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExp.h"
#include "platform/base/Archive.h"
#include "platform/base/Path.h"
#include "platform/base/PathCheck.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/UiHost.h"
#include "platform/ui/View.h"
#include "solver/ASEAModelData.h"
#include "solver/HSEAModelData.h"

IMPLEMENT_DYNCREATE(COrvaneDoc, CDocument)

namespace {

constexpr char kFileMagic[4] = {'O', 'R', 'V', '\0'};
constexpr UINT kMsgNotProjectFile = 8042;
constexpr UINT kMsgFaultyLossFactors = 7583;
constexpr UINT kMsgRecalcUpdatedModels = 7347;
constexpr UINT kMsgExteriorFlagsSet = 8019;  // the changed model names, one a line
// The first build that stored the exterior-model flag of a Hybrid SEA model.
constexpr int kBuildExteriorFlag = 14140;
// The last build that chose the runs' data folders the older way.
constexpr int kBuildDataFolders = 13990;
// The first schema of the experimental data whose runs keep their data-availability flags.
constexpr UINT kExpDataFlagsSchema = 33;
// The last build that kept the experimental modal densities in the older form.
constexpr int kBuildOldExpData = 15900;
constexpr UINT kMsgOldExpDataNotConverted = 9940;  // the build's text, the model names one a line
constexpr UINT kTextBuildNumber = 9941;            // "build %d"
constexpr UINT kTextUnnumberedBuild = 9942;
constexpr UINT kMsgAlignInputPairs = 7605;
constexpr UINT kFolderExpData = 7274;
constexpr UINT kMsgMeasuredDataNotCopied = 8543;  // source folder, target folder, the reason

CMainFrame* DocMainFrame() { return dynamic_cast<CMainFrame*>(static_cast<CWnd*>(AfxGetMainWnd())); }

std::vector<CString> ExpDataFolders(CHSEAProject* pProject) {
    std::vector<CString> folders;
    for (int i = 0; i < pProject->GetExpDataFolderCount(); ++i) folders.push_back(pProject->GetExpDataFolder(i));
    return folders;
}

// Copies the files below the source folder into the target folder with their subfolders; files
// the target holds already are kept. A missing source, or one that is the target, copies nothing.
BOOL CopyFolderContents(const CString& strSource, const CString& strTarget, CString& strError) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path source(strSource.GetString()), target(strTarget.GetString());
    if (strSource.IsEmpty() || !fs::is_directory(source, ec)) return TRUE;
    if (fs::exists(target, ec) && fs::equivalent(source, target, ec)) return TRUE;
    fs::create_directories(target, ec);
    const fs::path targetFull = fs::weakly_canonical(target, ec);
    // The walk's own errors and those of each copy are kept apart: a step of the walk clears its
    // error code when it succeeds.
    std::error_code walk, copy;
    for (fs::recursive_directory_iterator it(source, walk), end; !walk && !copy && it != end; it.increment(walk)) {
        // A target inside the source is not copied into itself.
        if (fs::weakly_canonical(it->path(), copy) == targetFull) {
            it.disable_recursion_pending();
            continue;
        }
        const fs::path to = target / fs::relative(it->path(), source, copy);
        if (copy) break;
        if (it->is_directory(copy)) {
            if (!fs::is_directory(to, copy)) fs::create_directory(to, copy);
        } else if (it->is_regular_file(copy) && !fs::exists(to, copy)) {
            if (!copy) fs::copy_file(it->path(), to, copy);
        }
    }
    if (!walk && !copy) return TRUE;
    strError = (copy ? copy : walk).message().c_str();
    return FALSE;
}

} // namespace

void MakeProjectFileVersion(LPCTSTR lpszProductVersion, char szVersion[4]) {
    std::memcpy(szVersion, "0000", 4);
    // As "%c.%c.%c" scans it: a character, a '.', a character, a '.', a character; the scan
    // stops at the first place the text differs from the pattern.
    const char* p = lpszProductVersion ? lpszProductVersion : "";
    for (int i = 0; i < 3; ++i) {
        if (!*p) return;
        szVersion[i] = *p++;
        if (i < 2 && *p++ != '.') return;
    }
}

COrvaneDoc::COrvaneDoc() { EnableAutomation(); }

namespace orvanedoc {

std::vector<void (*)()>& SingleInstanceCloses() {
    static std::vector<void (*)()> closes;
    return closes;
}

}  // namespace orvanedoc

void COrvaneDoc::RegisterSingleInstanceClose(void (*pClose)()) {
    auto& closes = orvanedoc::SingleInstanceCloses();
    if (pClose && std::find(closes.begin(), closes.end(), pClose) == closes.end()) closes.push_back(pClose);
}

namespace {
constexpr UINT kIdsProjectNotSaved = 9051;      // "The project %s could not be saved."
constexpr UINT kIdsProjectHeldAskReadOnly = 9060;  // path, pid, host: open read-only?
constexpr UINT kIdsProjectHeldRefused = 9061;      // path, pid, host: a request's refusal
constexpr UINT kIdsProjectHeldNoSave = 9062;       // path, pid, host: no save
constexpr UINT kIdsProjectMarkNotAFile = 9171;     // path, the mark's path: no open, no save
constexpr UINT kIdsNotAProjectFile = 9172;         // the file a save would replace
constexpr UINT kIdsProjectsOwnFile = 9173;         // the file, the project's folder it lies in
constexpr UINT kIdsSaveTargetUnreadable = 9174;    // the file, the cause
constexpr UINT kIdsSaveTargetFolder = 9175;        // the folder a save would replace

// The folders of the open project's own files: its log, measurement, work and temporary files
// folders, and the measurement folders of the folders its runs read from.
std::vector<CString> SaveTargetProjectFolders() {
    std::vector<CString> folders = {theApp.GetLogFilesFolder(), theApp.GetExpDataFolder(-1), theApp.GetSystemFolder(),
                                    theApp.GetLogFolder()};
    if (CHSEAProject* pProject = theApp.GetCurrentProject())
        for (int i = 0; i < pProject->GetExpDataFolderCount(); ++i) folders.push_back(theApp.GetExpDataFolder(i));
    return folders;
}

// Whether the project may be written at the path. A file there is replaced only when it is a
// project file of this program, judged by its first bytes (an empty file holds nothing to
// lose), and not one of the open project's own files; a path the system cannot take is refused
// for its length. strRefusal says which file and why.
bool MayWriteProjectAt(LPCTSTR lpszPathName, CString& strRefusal) {
    if (IsPathTooLong(lpszPathName)) {
        strRefusal.Format(kIdsPathTooLong, PathForMessage(lpszPathName).GetString());
        return false;
    }
    const int fd = ::open(lpszPathName, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == EACCES) {
            strRefusal.Format(kIdsSaveTargetUnreadable, lpszPathName, std::strerror(errno));
            return false;
        }
        if (errno == EISDIR) {
            strRefusal.Format(kIdsSaveTargetFolder, lpszPathName);
            return false;
        }
        // Nothing there (or a path the save itself reports).
        return true;
    }
    struct stat st {};
    char magic[sizeof kFileMagic] = {};
    const bool bStat = ::fstat(fd, &st) == 0;
    const bool bFolder = bStat && S_ISDIR(st.st_mode);
    const bool bEmpty = bStat && S_ISREG(st.st_mode) && st.st_size == 0;
    const bool bProject = bStat && S_ISREG(st.st_mode) && ::pread(fd, magic, sizeof magic, 0) == sizeof magic &&
                          std::memcmp(magic, kFileMagic, sizeof magic) == 0;
    ::close(fd);
    if (bFolder) {
        strRefusal.Format(kIdsSaveTargetFolder, lpszPathName);
        return false;
    }
    const CString strTarget = RealPathOf(lpszPathName);
    for (const CString& strFolder : SaveTargetProjectFolders()) {
        const CString strReal = strFolder.IsEmpty() ? CString() : RealPathOf(strFolder);
        if (strReal.IsEmpty() || strReal == "/") continue;
        if (strTarget.GetLength() > strReal.GetLength() && strTarget.Left(strReal.GetLength()) == strReal &&
            strTarget[strReal.GetLength()] == '/') {
            strRefusal.Format(kIdsProjectsOwnFile, lpszPathName, strFolder.GetString());
            return false;
        }
    }
    if (bEmpty || bProject) return true;
    strRefusal.Format(kIdsNotAProjectFile, lpszPathName);
    return false;
}
}  // namespace

COrvaneDoc::~COrvaneDoc() {
    // The windows that may hold pointers into the project go first.
    CDlgProjVerCheck::DestroyInstance();
    if (auto pClose = GetWindowHooks().pCloseAddInManager) pClose();
    for (void (*pClose)() : orvanedoc::SingleInstanceCloses()) pClose();
    if (CWnd* pMain = AfxGetMainWnd(); pMain && pMain->GetSafeHwnd())
        pMain->PostMessage(kMsgLanguageChangedToFrame, 0, 0);
    ReleaseProject();
}

CString COrvaneDoc::ClassName() const { return GetRuntimeClass()->m_lpszClassName; }

void COrvaneDoc::ReleaseProject() {
    if (CHSEAProject* pProject = m_pProject) {
        m_pProject = nullptr;
        pProject->ExternalRelease();
    }
}

// ---- the file -----------------------------------------------------------------------------------------

void COrvaneDoc::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        CVerRes ver;
        ver.Open(GetModuleFileName());
        char szVersion[4];
        MakeProjectFileVersion(ver.GetProductVersionText(), szVersion);
        ar.Write(kFileMagic, 4);
        ar.Write(szVersion, 4);
        ar << static_cast<DWORD>(0) << static_cast<DWORD>(0);
        ar.WriteObject(m_pProject);
        return;
    }

    const CString strPath = ar.m_strFileName;
    BYTE header[8] = {};
    // A file that is no project file is told by its first bytes, before anything is made of it.
    if (ar.Read(header, 8) != 8 || std::memcmp(header, kFileMagic, 4) != 0) {
        CString strMessage;
        strMessage.Format(kMsgNotProjectFile, strPath.GetString());
        AfxMessageBox(strMessage, MB_OK | MB_ICONEXCLAMATION);
        AfxThrowUserException();
    }
    char szVersion[5] = {};
    std::memcpy(szVersion, header + 4, 4);
    theApp.SetLoadedFileVersion(szVersion);
    DWORD nFirst = 0, nSecond = 0;
    ar >> nFirst >> nSecond;
    DataSetSerialCounter = std::max(nFirst, nSecond);

    ReleaseProject();
    m_pProject = static_cast<CHSEAProject*>(ar.ReadObject(RUNTIME_CLASS(CHSEAProject)));
    if (!m_pProject) AfxThrowArchiveException(CArchiveException::badClass, strPath);

    const int nBuild = GetProjectBuild(m_pProject);
    SetProjectPath(strPath);
    AfterLoad(nBuild);
}

int COrvaneDoc::GetProjectBuild(const CHSEAProject* pProject) {
    int nMajor = -1, nMinor = -1, nRelease = -1, nBuild = -1;
    ParseVersion(GetProjectExeVersion(pProject), nMajor, nMinor, nRelease, nBuild);
    return nBuild;
}

void COrvaneDoc::AfterLoad(int nBuild) {
    const BOOL bInteractive = theApp.IsInteractive();

    // The experimental data rebuild their per-source set spectra and the energy-ratio matrix,
    // which live only in memory.
    // Data sets stored before schema 33 kept no data-availability flags in their runs; projects
    // of builds up to 13990 chose the data folders of the runs differently.
    // Build 0 is written by builds that carry no build number (this program's own development
    // builds), which need none of the fix-ups; a project that names no build (-1) is older than
    // any that did and gets them all.
    const BOOL bOldBuild = nBuild != 0;
    if (CHSEADaqData* pExpData = m_pProject->GetDAQData(FALSE)) {
        pExpData->RefreshSetSpectra();
        if (pExpData->GetLoadedSchema() < kExpDataFlagsSchema) pExpData->RefreshDAQExperimentFlags();
        if (bOldBuild && nBuild <= kBuildDataFolders) pExpData->SetDAQDataFolders(m_pProject->HasExpDataFolders());
    }

    // Projects of builds before 14140 named a model with an exterior model without setting
    // its flag.
    if (bOldBuild && nBuild < kBuildExteriorFlag && bInteractive) {
        CString strNames;
        for (int i = 0; i < m_pProject->GetChildCount(); ++i) {
            auto* pModel = dynamic_cast<CHSEAModelData*>(m_pProject->GetChild(i));
            if (!pModel || pModel->m_bExteriorModel || pModel->GetName().Find("+ Exterior") < 0) continue;
            pModel->m_bExteriorModel = TRUE;
            strNames += pModel->GetName() + "\n";
        }
        if (!strNames.IsEmpty()) {
            CString strMessage;
            strMessage.Format(kMsgExteriorFlagsSet, strNames.GetString());
            AfxMessageBox(strMessage, MB_OK);
        }
    }

    // The negative CLFs of the Hybrid SEA models.
    CString strReport;
    m_pProject->CheckModelsForErrors(strReport);
    if (!strReport.IsEmpty()) {
        if (bInteractive) AfxMessageBox(kMsgFaultyLossFactors, MB_OK | MB_ICONEXCLAMATION);
        ShowOutputText(strReport);
    }

    // Every Hybrid SEA model has its maximum CLFs.
    for (int i = 0; i < m_pProject->GetChildCount(); ++i)
        if (auto* pModel = dynamic_cast<CHSEAModelData*>(m_pProject->GetChild(i)); pModel && !pModel->GetMaxClfData())
            pModel->ResetMaxClfData(FALSE);

    m_pProject->AlignCouplingsWithAnalyticalModel();

    CMElementList updated;
    if (m_pProject->GetUpdatedModels(updated) > 0 && bInteractive &&
        AfxMessageBox(kMsgRecalcUpdatedModels, MB_OKCANCEL | MB_ICONINFORMATION) == IDOK)
        m_pProject->RecalcResults(nullptr);

    if (bOldBuild && nBuild <= kBuildOldExpData && m_pProject->UsesFlexuralWaveNames()) ConvertOldExpData(nBuild);
}

void COrvaneDoc::ConvertOldExpData(int nBuild) {
    CHSEADaqData* pExpData = m_pProject ? m_pProject->GetDAQData(FALSE) : nullptr;
    if (!pExpData || !pExpData->FindByID(kKindModalDensity, 1)) return;
    CString strNames;
    for (int i = 0; i < m_pProject->GetChildCount(); ++i)
        if (auto* pModel = dynamic_cast<CHSEAModelData*>(m_pProject->GetChild(i))) strNames += pModel->GetName() + "\n";
    if (strNames.IsEmpty()) return;
    CString strBuild, strMessage;
    if (nBuild >= 0)
        strBuild.Format(kTextBuildNumber, nBuild);
    else
        strBuild.LoadString(kTextUnnumberedBuild);
    strMessage.Format(kMsgOldExpDataNotConverted, strBuild.GetString(), strNames.GetString());
    ShowOutputText(strMessage);
}

BOOL COrvaneDoc::OnNewDocument() {
    if (!dynamic_cast<COrvaneApp*>(AfxGetApp())) return FALSE;
    if (!CDocument::OnNewDocument()) return FALSE;
    // The data sets of the new project are numbered from 1.
    DataSetSerialCounter = 0;
    if (!CreateNewProject()) {
        ReleaseProject();
        return FALSE;
    }
    if (CCommandLogWnd* pLog = theApp.GetCommandLogWnd()) {
        pLog->SetNewTempLogName();
        AddCommandLog(pLog, 11, 1, m_pProject->GetName().GetString());
    }
    return TRUE;
}

BOOL COrvaneDoc::OnOpenDocument(LPCTSTR lpszPathName) {
    // A file named while the program starts is opened once the start has parsed its command
    // line; until then the document stays empty.
    if (theApp.IsStartingUp()) return CDocument::OnNewDocument();
    // The project is named by its file's full path, also when it was named relative to the folder
    // the program started in: the saves of the document (by its full path) keep that name.
    const CString strPath = AfxFullPath(lpszPathName);
    lpszPathName = strPath;
    if (!TakeProjectLock(lpszPathName)) return FALSE;
    // The library's open shows why a file cannot be read, and the program may be closed while
    // that box is up: the document is held until the open has returned, and one closed
    // meanwhile is let go untouched.
    ExternalAddRef();
    const BOOL bOpened = CDocument::OnOpenDocument(lpszPathName);
    if (m_bClosed) {
        ExternalRelease();
        return FALSE;
    }
    ExternalRelease();
    if (!bOpened || !m_pProject) {
        ReleaseProject();
        m_pLock.reset();
        m_bReadOnly = FALSE;
        return FALSE;
    }
    if (CMainFrame* pFrame = DocMainFrame()) pFrame->FillNetworkCombo();
    // File dialogs start in the project's folder.
    AfxSetFileDialogFolder(GetFolderOf(lpszPathName));
    if (CCommandLogWnd* pLog = theApp.GetCommandLogWnd()) {
        pLog->LoadCommandLog();
        pLog->SetNewTempLogName();
    }
    if (theApp.IsInteractive())
        if (CDlgProjVerCheck* pCheck = CDlgProjVerCheck::GetInstance(nullptr); pCheck && pCheck->CheckProject(m_pProject))
            pCheck->ShowWindow(SW_SHOW);
    return TRUE;
}

BOOL COrvaneDoc::OnSaveDocument(LPCTSTR lpszPathName) {
    if (!m_pProject || !lpszPathName || !*lpszPathName) return FALSE;
    // Another program holds the file: this one saves nothing over it.
    const bool bOwnFile = m_pLock && m_pLock->GetProjectPath() == CProjectLock::ResolvedPath(lpszPathName);
    if (m_bReadOnly && !bOwnFile && m_strHeldPath == lpszPathName) {
        ReportSaveRefusal(ReadOnlyText());
        return FALSE;
    }
    // What is at the path is replaced only when it is a project, and none of this project's files.
    if (CString strRefusal; !MayWriteProjectAt(lpszPathName, strRefusal)) {
        ReportSaveRefusal(strRefusal);
        return FALSE;
    }
    // A file of another path gets its own mark first; one held elsewhere is not written.
    std::unique_ptr<CProjectLock> pNewLock;
    if (!bOwnFile) {
        bool bHeld = false;
        CProjectLock::CHolder holder;
        pNewLock = CProjectLock::Take(lpszPathName, bHeld, holder);
        if (bHeld || !holder.strNotAFile.IsEmpty()) {
            CString strText;
            if (bHeld)
                strText.Format(kIdsProjectHeldNoSave, lpszPathName, holder.strPid.GetString(), holder.strHost.GetString());
            else
                strText.Format(kIdsProjectMarkNotAFile, lpszPathName, holder.strNotAFile.GetString());
            ReportSaveRefusal(strText);
            return FALSE;
        }
    }
    const CString strOldPath = m_pProject->GetName();
    SetProjectPath(lpszPathName);
    if (!CDocument::OnSaveDocument(lpszPathName)) {
        // The old file stays as it was, and so do the project's name and folders.
        if (!strOldPath.IsEmpty() && strOldPath != lpszPathName) SetProjectPath(strOldPath);
        return FALSE;
    }
    if (!bOwnFile) {
        // The project is now the file just written, marked as this program's.
        m_pLock = std::move(pNewLock);
        m_bReadOnly = FALSE;
    }
    // Saved under a new path: the project is named by it, and its item shows the new name.
    if (strOldPath != lpszPathName) UpdateAllViews(nullptr, kHintRenamed, m_pProject);
    AfxSetFileDialogFolder(GetFolderOf(lpszPathName));
    if (CCommandLogWnd* pLog = theApp.GetCommandLogWnd()) {
        if (pLog->SaveCommandLog()) {
            pLog->DeleteTempLog();
            pLog->SetNewTempLogName();
        }
    }
    return TRUE;
}

bool COrvaneDoc::s_bOpenReadOnly = false;

BOOL COrvaneDoc::TakeProjectLock(LPCTSTR lpszPathName) {
    m_pLock.reset();
    m_bReadOnly = FALSE;
    m_strHolderPid.Empty();
    m_strHolderHost.Empty();
    m_strHeldPath.Empty();
    if (!lpszPathName || !*lpszPathName) return TRUE;
    bool bHeld = false;
    CProjectLock::CHolder holder;
    m_pLock = CProjectLock::Take(lpszPathName, bHeld, holder);
    CString strText;
    if (!holder.strNotAFile.IsEmpty()) {
        // Opened without its mark, the project could be saved over by a second program.
        strText.Format(kIdsProjectMarkNotAFile, lpszPathName, holder.strNotAFile.GetString());
        AfxMessageBox(strText, MB_OK | MB_ICONERROR);
        return FALSE;
    }
    if (!bHeld) return TRUE;
    if (theApp.IsQuiet() && !s_bOpenReadOnly) {
        // A request of another program: refused unless it asked for read-only.
        strText.Format(kIdsProjectHeldRefused, lpszPathName, holder.strPid.GetString(), holder.strHost.GetString());
        AfxMessageBox(strText, MB_OK | MB_ICONERROR);
        return FALSE;
    }
    if (!theApp.IsQuiet()) {
        strText.Format(kIdsProjectHeldAskReadOnly, lpszPathName, holder.strPid.GetString(), holder.strHost.GetString());
        if (AfxMessageBox(strText, MB_YESNO | MB_ICONQUESTION) != IDYES) return FALSE;
    }
    m_bReadOnly = TRUE;
    m_strHolderPid = holder.strPid;
    m_strHolderHost = holder.strHost;
    m_strHeldPath = lpszPathName;
    return TRUE;
}

void COrvaneDoc::SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU) {
    CDocument::SetPathName(lpszPathName, bAddToMRU);
    if (!m_bReadOnly) return;
    CString strTitle;
    strTitle.Format(IDS_READ_ONLY_TITLE, GetTitle().GetString());
    SetTitle(strTitle);
}

CString COrvaneDoc::ReadOnlyText() const {
    CString strText;
    if (m_bReadOnly)
        strText.Format(kIdsProjectHeldNoSave, m_strHeldPath.GetString(), m_strHolderPid.GetString(),
                       m_strHolderHost.GetString());
    return strText;
}

void COrvaneDoc::ReportSaveRefusal(const CString& strText) {
    if (m_pSaveFailure) {
        if (m_pSaveFailure->IsEmpty()) *m_pSaveFailure = strText;
        return;
    }
    AfxMessageBox(strText, MB_OK | MB_ICONERROR);
}

BOOL COrvaneDoc::SaveWithoutBox(CString& strFailure) {
    strFailure.Empty();
    m_pSaveFailure = &strFailure;
    BOOL bSaved = FALSE;
    try {
        bSaved = DoSave(GetPathName(), TRUE);
    } catch (...) {
        m_pSaveFailure = nullptr;
        throw;
    }
    m_pSaveFailure = nullptr;
    if (!bSaved && strFailure.IsEmpty()) strFailure.Format(kIdsProjectNotSaved, GetPathName().GetString());
    return bSaved;
}

void COrvaneDoc::ReportSaveLoadException(LPCTSTR lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault) {
    if (!bSaving || !m_pSaveFailure) {
        CDocument::ReportSaveLoadException(lpszPathName, e, bSaving, nIDPDefault);
        return;
    }
    // The caller reports it: the file and the cause, no box.
    if (m_pSaveFailure->IsEmpty()) {
        if (e && !e->IsKindOf(RUNTIME_CLASS(CUserException)))
            *m_pSaveFailure = e->what();
        else
            m_pSaveFailure->Format(kIdsProjectNotSaved, lpszPathName ? lpszPathName : "");
    }
}

// The program holds one project: a run under way is a run of it, also before its model is known
// to the guard and after the guard let it go, until its worker has ended.
BOOL COrvaneDoc::IsAHPRunOfProject() const { return m_pProject && IsAHPRunUnderWay(); }

BOOL COrvaneDoc::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    constexpr UINT kFileCommands[] = {ID_FILE_CLOSE, ID_FILE_SAVE, ID_FILE_SAVE_AS};
    // During a run every command of the document's own map waits for its end, with the file
    // commands; a query for a handler goes its ordinary way.
    if (IsAHPRunOfProject() && !pHandlerInfo) {
        AFX_CMDHANDLERINFO info{};
        const bool bFile = std::find(std::begin(kFileCommands), std::end(kFileCommands), nID) != std::end(kFileCommands);
        if (GuardAHPRunCommand(bFile || CCmdTarget::OnCmdMsg(nID, CN_COMMAND, nullptr, &info), nCode, pExtra, nullptr))
            return TRUE;
    }
    return CDocument::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL COrvaneDoc::SaveModified() {
    if (m_pProject && IsChangeRefusedByAHPRun(true)) return FALSE;
    return CDocument::SaveModified();
}

void COrvaneDoc::OnCloseDocument() {
    theApp.CloseOtherDocuments(this);
    if (CCommandLogWnd* pLog = theApp.GetCommandLogWnd()) {
        pLog->DeleteTempLog();
        if (pLog->GetSafeHwnd()) pLog->DeleteAllItems();
    }
    const BOOL bAutoDelete = m_bAutoDelete;
    m_bAutoDelete = FALSE;
    CDocument::OnCloseDocument();
    m_bAutoDelete = bAutoDelete;
    // The project is no longer open here: its mark goes.
    m_pLock.reset();
    m_bReadOnly = FALSE;
    // Closed is closed: the application no longer counts it as its open project, also while an
    // automation client still holds it.
    if (CDocTemplate* pTemplate = GetDocTemplate()) pTemplate->RemoveDocument(this);
    // The document goes with its own reference, unless an automation client still holds it.
    if (!m_bClosed) {
        m_bClosed = TRUE;
        ExternalRelease();
    }
}

void COrvaneDoc::OnFinalRelease() {
    const BOOL bAutoDelete = m_bAutoDelete;
    m_bAutoDelete = FALSE;
    while (POSITION pos = GetFirstViewPosition()) {
        CView* pView = GetNextView(pos);
        if (CFrameWnd* pFrame = pView->GetParentFrame()) {
            PreCloseFrame(pFrame);
            pFrame->DestroyWindow();
        }
        if (m_viewList.Find(pView)) RemoveView(pView);
    }
    m_bAutoDelete = bAutoDelete;
    DeleteContents();
    CCmdTarget::OnFinalRelease();
}

// ---- new projects and paths ---------------------------------------------------------------------------

BOOL COrvaneDoc::CreateNewProject() {
    CDlgNewProject dlg(0, nullptr);
    if (theApp.IsQuiet()) {
        dlg.m_strName = theApp.GetProjectName();
        dlg.SetFolder(theApp.GetProjectDir());
        if (!dlg.CreateProjectFolders()) return FALSE;
    } else if (dlg.DoModal() != IDOK) {
        return FALSE;
    }
    // A project that comes to nothing takes the folders made for it away again.
    bool bMade = false;
    struct CFoldersUnlessMade {
        CDlgNewProject& dlg;
        const bool& bMade;
        ~CFoldersUnlessMade() {
            if (!bMade) dlg.RemoveCreatedFolders();
        }
    } folders{dlg, bMade};

    ReleaseProject();
    m_pProject = new CHSEAProject(dlg.m_strProjectFilePath, dlg.m_nProjectOption);
    theApp.SetProjectName(dlg.m_strName);
    theApp.SetProjectDir(dlg.m_strFolder);
    theApp.SetLogFilesFolder(dlg.m_strLogFolder);
    theApp.SetExpDataFolder(dlg.m_strExpDataFolder);
    theApp.SetWorkFilesFolder(dlg.m_strWorkFolder);
    theApp.SetTemporalFilesFolder(dlg.m_strTempFolder);

    auto* pModel = new CASEAModelData(m_pProject);
    if (!pModel->CreateFromModelData()) {
        pModel->ExternalRelease();
        return FALSE;
    }
    m_pProject->AddChild(pModel);
    m_pProject->UpdateSubsystemTables();

    BOOL bTypeSet = FALSE;
    if (theApp.IsQuiet()) {
        pModel->SetUpdateModelType(theApp.GetAutomationModelMode());
        bTypeSet = TRUE;
    } else if (CAppSystemContext::ModelTypeDialog pDialog = CAppSystemContext::Get().GetModelTypeDialog()) {
        int nType = pModel->GetUpdateModelType();
        if (pDialog(pModel, nType) == IDOK) {
            pModel->SetUpdateModelType(nType);
            bTypeSet = TRUE;
        }
    }
    if (bTypeSet) CheckModelType();

    // The measurement commands work on the experimental data from the start.
    GetOrCreateDAQData();

    if (!OnSaveDocument(dlg.m_strProjectFilePath)) return FALSE;
    SetPathName(dlg.m_strProjectFilePath);
    bMade = true;
    return TRUE;
}

void COrvaneDoc::SetProjectPath(LPCTSTR lpszPathName) {
    CString strDrive, strDir, strTitle;
    SplitPath(lpszPathName, &strDrive, &strDir, &strTitle, nullptr);
    if (m_pProject) m_pProject->SetName(lpszPathName);
    const CString strFolder = PathWithoutTrailingSeparator(strDrive + strDir);
    theApp.SetProjectDir(strFolder);
    if (theApp.GetProjectName().IsEmpty()) theApp.SetProjectName(strTitle);
    CDlgNewProject dlg(m_pProject && m_pProject->HasExpDataFolders() ? 1 : 0, nullptr);
    dlg.CreateLogFolder(strFolder);
    theApp.SetLogFilesFolder(dlg.m_strLogFolder);
    dlg.CreateExpDataFolder(strFolder);
    theApp.SetExpDataFolder(dlg.m_strExpDataFolder);
    dlg.CreateWorkFolder(strFolder);
    theApp.SetWorkFilesFolder(dlg.m_strWorkFolder);
    dlg.CreateTempFolder(strFolder);
    theApp.SetTemporalFilesFolder(dlg.m_strTempFolder);
}

namespace {
BOOL CopyMeasuredData(CHSEAProject* pProject, LPCTSTR lpszTarget);
} // namespace

BOOL COrvaneDoc::SaveProjectAs() {
    if (!m_pProject) return FALSE;
    CDlgNewProject dlg(1, FindDataTreeView());
    dlg.m_strName = GetFileTitle(GetPathName());
    dlg.m_strFolder = theApp.GetProjectDir();
    if (dlg.DoModal() != IDOK) return FALSE;

    // The runs measured so far keep their numbers below each experiment's folder split and find
    // their files through the project's list of older folders, to which the old folder is added.
    const std::vector<CString> oldFolders = ExpDataFolders(m_pProject);
    CString strDrive, strDir;
    SplitPath(GetPathName(), &strDrive, &strDir, nullptr, nullptr);
    m_pProject->AddExpDataFolder(PathWithoutTrailingSeparator(strDrive + strDir));
    struct CExpState {
        CHSEAExp* pExp;
        short nFolderSplit;
        short nUseSelfData;
    };
    std::vector<CExpState> saved;
    if (CHSEADaqData* pExpData = m_pProject->GetDAQData(FALSE)) {
        CMElementList exps;
        pExpData->CollectByClass(RUNTIME_CLASS(CHSEAExp), exps, -1);
        for (int i = 0; i < exps.GetCount(); ++i) {
            auto* pExp = static_cast<CHSEAExp*>(exps.GetAt(i));
            saved.push_back({pExp, pExp->GetFolderSplitNumber(), pExp->GetUseSelfData()});
            pExp->UpdateFolderSplitNumber();
            pExp->SetUseSelfData(2);
        }
    }

    // The measured files go with the project: every folder its runs read from is copied into the
    // new project's data folder, and the list names that folder in their place, so the project
    // never depends on a folder it left.
    BOOL bSaved = CopyMeasuredData(m_pProject, dlg.m_strExpDataFolder);
    if (bSaved) {
        for (int i = 0; i < m_pProject->GetExpDataFolderCount(); ++i) m_pProject->SetExpDataFolder(i, dlg.m_strFolder);
        bSaved = DoSave(dlg.m_strProjectFilePath, FALSE);
    }
    if (bSaved) {
        SetPathName(dlg.m_strProjectFilePath);
        return TRUE;
    }
    for (const CExpState& state : saved) {
        state.pExp->SetFolderSplitNumber(state.nFolderSplit);
        state.pExp->SetUseSelfData(state.nUseSelfData);
    }
    m_pProject->RemoveLastExpDataFolder();
    for (std::size_t i = 0; i < oldFolders.size(); ++i) m_pProject->SetExpDataFolder(static_cast<int>(i), oldFolders[i]);
    return FALSE;
}

namespace {

// Copies every folder the project's runs read from into the target folder; a copy that fails is
// reported and ends the copying.
BOOL CopyMeasuredData(CHSEAProject* pProject, LPCTSTR lpszTarget) {
    CString strSub;
    strSub.LoadString(kFolderExpData);
    // Every index past the list names the project's own data folder.
    std::vector<CString> sources;
    for (int i = 0; i < pProject->GetExpDataFolderCount(); ++i)
        if (const CString strFolder = PathWithoutTrailingSeparator(pProject->GetExpDataFolder(i)); !strFolder.IsEmpty())
            sources.push_back(PathJoin(strFolder, strSub));
    sources.push_back(theApp.GetExpDataFolder(-1));
    for (const CString& strSource : sources) {
        CString strError;
        if (!CopyFolderContents(strSource, lpszTarget, strError)) {
            CString strMessage;
            strMessage.Format(kMsgMeasuredDataNotCopied, strSource.GetString(), lpszTarget, strError.GetString());
            AfxMessageBox(strMessage, MB_OK | MB_ICONEXCLAMATION);
            return FALSE;
        }
    }
    return TRUE;
}

} // namespace

void COrvaneDoc::CheckModelType() {
    if (!m_pProject) return;
    CHSEASubsystemTable inputs;
    m_pProject->GetInputSubsystemList(inputs, FALSE);
    CASEAModelData* pModel = m_pProject->GetASEAModelData(FALSE);
    if (inputs.GetCount() <= 1 || !pModel || pModel->GetUpdateModelType() != 2) return;
    if (!theApp.IsQuiet() && AfxMessageBox(kMsgAlignInputPairs, MB_OKCANCEL | MB_ICONINFORMATION) != IDOK) return;
    CWaitCursor wait;
    m_pProject->AlignCouplingsWithAnalyticalModel();
    m_pProject->ResetPairsOfInteriorModels();
}

void COrvaneDoc::ShowOutputText(LPCTSTR lpszText, BOOL) { theApp.Output(lpszText); }
