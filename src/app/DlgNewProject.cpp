/*
 * Proposes a folder for a new project, takes the project's name, and creates the folder with its
 * subfolders. GetParentFolder cuts a path back to the place where projects lie, and
 * MakeProjectFolder appends the fixed or the next numbered name; the dialog uses the two at its
 * start and when browsing. OK closes the dialog only when the folders are there. The project file
 * is not written, only its path is formed, and RemoveCreatedFolders can take back the folders
 * made.
 */
#include "app/DlgNewProject.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "app/BrowseDir.h"
#include "app/RegOptions.h"
#include "platform/base/Path.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/UiHost.h"

namespace {

constexpr UINT kFolderLogs = 7275;
constexpr UINT kFolderExpData = 7274;
constexpr UINT kFolderWork = 7276;
constexpr UINT kFolderTemp = 7277;
constexpr UINT kFolderPictures = 7499;
constexpr UINT kFolderProject = 7689;
constexpr UINT kFolderNumbered = 7690;
constexpr UINT kHintText = 7757;
constexpr UINT kMsgCannotCreateFolder = 7272;
constexpr UINT kMsgCannotCreateProject = 7273;
LPCTSTR const kLatestProjectFolder = "LatestProjectFolder";

// Works byte by byte, so the length stays the same and a position found in the lowered text also
// fits the original. The unsigned char keeps bytes above 127 from reaching tolower as negative
// values.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Position of the name in the text without regard to ASCII case; npos when absent or empty.
std::size_t FindNoCase(const CString& strText, const CString& strName) {
    // An empty name would be found at position 0, and GetParentFolder would then cut off the whole
    // directory.
    if (strName.IsEmpty()) return std::string::npos;
    return Lower(strText.str()).find(Lower(strName.str()));
}

} // namespace

// ---- helpers ------------------------------------------------------------------------------------------

CString GetLatestProjectFolder() {
    CString strFolder;
    if (!ReadRegOptionStringByName(kLatestProjectFolder, strFolder)) return CString();
    return strFolder;
}

void SaveLatestProjectFolder(LPCTSTR lpszFolder) { WriteRegOptionStringByName(kLatestProjectFolder, lpszFolder ? lpszFolder : ""); }

void GetParentFolder(CString& strPath) {
    if (strPath.IsEmpty()) return;
    CString strDrive, strDir;
    // The name and extension are not asked for, so only the drive and directory parts go on.
    SplitPath(strPath, &strDrive, &strDir, nullptr, nullptr);
    // The folder names are found without regard to case; the path keeps its own case, since
    // the file system tells case apart.
    for (UINT nID : {kFolderProject, kFolderNumbered}) {
        const std::size_t at = FindNoCase(strDir, LoadText(nID));
        if (at != std::string::npos) {
            strDir = strDir.Left(static_cast<int>(at));
            break;
        }
    }
    strPath = strDrive + PathWithoutTrailingSeparator(strDir);
}

// Gives the largest number in use, 0 if there is none; MakeProjectFolder adds the 1. Folders
// numbered 1 and 3 give 3, so the next is 4 and the gap stays. The name is matched without regard
// to case, and a folder that cannot be read ends the loop without an exception.
int GetNextFolderNumber(LPCTSTR lpszFolder) {
    const CString strName = LoadText(kFolderNumbered);
    if (!lpszFolder || !*lpszFolder || strName.IsEmpty()) return 0;
    const std::string prefix = Lower(strName.str());
    int nLargest = 0;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(lpszFolder, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
        if (!it->is_directory(ec)) continue;
        const std::string name = it->path().filename().string();
        if (Lower(name).compare(0, prefix.size(), prefix) != 0) continue;
        nLargest = std::max(nLargest, std::atoi(name.c_str() + prefix.size()));
    }
    return nLargest;
}

// Mode 0 appends the fixed name, mode 1 the numbered name with the next number; with another mode
// the folder only loses its trailing separator.
void MakeProjectFolder(CString& strFolder, int nMode) {
    strFolder = PathWithoutTrailingSeparator(strFolder);
    if (nMode == 0) {
        strFolder = PathJoin(strFolder, LoadText(kFolderProject));
    } else if (nMode == 1) {
        CString strName;
        strName.Format("%s %d", LoadText(kFolderNumbered).GetString(), GetNextFolderNumber(strFolder) + 1);
        strFolder = PathJoin(strFolder, strName);
    }
}

BOOL CreateFolder(LPCTSTR lpszPath, BOOL bMustBeNew) {
    if (!lpszPath || !*lpszPath) return FALSE;
    if (::mkdir(lpszPath, 0777) == 0) return TRUE;
    // mkdir also reports EEXIST when a file has that name, so the path must be a folder to be
    // accepted.
    if (errno == EEXIST && FolderExists(lpszPath) && !bMustBeNew) return TRUE;
    CString strMessage;
    strMessage.Format(kMsgCannotCreateFolder, lpszPath);
    AfxMessageBox(strMessage, MB_OK);
    return FALSE;
}

// ---- CDlgNewProject -----------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgNewProject, CDialog)
    ON_EN_CHANGE(IDC_NAME, &CDlgNewProject::OnChangeText)
    ON_EN_CHANGE(IDC_FOLDER, &CDlgNewProject::OnChangeText)
    ON_BN_CLICKED(IDC_BROWSE, &CDlgNewProject::OnBrowse)
    ON_COMMAND(IDC_OPTION_FIRST, &CDlgNewProject::OnOption)
    ON_COMMAND(IDC_OPTION_SECOND, &CDlgNewProject::OnOption)
END_MESSAGE_MAP()

CDlgNewProject::CDlgNewProject(int nFolderMode, CWnd* pParent) : CDialog(IDD, pParent), m_nFolderMode(nFolderMode) {
    m_strHint = LoadText(kHintText);
    if (nFolderMode == 0) m_strTitle = LoadText(kFolderProject);
    else if (nFolderMode == 1) m_strTitle = LoadText(kFolderNumbered);
}

void CDlgNewProject::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_BROWSE, m_btnBrowse);
    DDX_Text(pDX, IDC_NAME, m_strName);
    DDX_Text(pDX, IDC_FOLDER, m_strFolder);
    DDX_Text(pDX, IDC_HINT, m_strHint);
    DDX_Text(pDX, IDC_TITLE, m_strTitle);
}

BOOL CDlgNewProject::OnInitDialog() {
    CDialog::OnInitDialog();
    m_btnBrowse.SetIcon(IDI_BROWSE_FOLDER, 16, 16);
    m_nProjectOption = 0;
    m_nSecondOption = 2;
    m_strHint = LoadText(kHintText);
    if (m_strFolder.IsEmpty()) m_strFolder = GetLatestProjectFolder();
    // The remembered folder is that of the last project, so it is cut back before a name is
    // appended. In mode 1, a folder numbered 3 leads to its parent and, if 3 is the largest there,
    // to a proposal numbered 4.
    GetParentFolder(m_strFolder);
    MakeProjectFolder(m_strFolder, m_nFolderMode);
    UpdateData(FALSE);
    EnableOK();
    return TRUE;
}

// Judges the members, not the fields, so a caller first brings the two into step with UpdateData.
void CDlgNewProject::EnableOK() {
    // A name of spaces only names no file.
    CString strName = m_strName;
    strName.Trim();
    if (CWnd* pOK = GetDlgItem(IDOK)) pOK->EnableWindow(!strName.IsEmpty() && !m_strFolder.IsEmpty());
}

void CDlgNewProject::OnChangeText() {
    UpdateData(TRUE);
    EnableOK();
}

void CDlgNewProject::OnBrowse() {
    UpdateData(TRUE);
    CString strInitial = m_strFolder;
    GetParentFolder(strInitial);
    CString strFolder;
    if (!CBrowseDir::BrowseForFolder(strFolder, "Select Folder:", this, nullptr, strInitial) || strFolder.IsEmpty())
        return;
    MakeProjectFolder(strFolder, m_nFolderMode);
    m_strFolder = strFolder;
    UpdateData(FALSE);
    EnableOK();
}

void CDlgNewProject::OnOption() {
    // Takes over the typed name and folder, which the UpdateData(FALSE) below would otherwise
    // overwrite with older values.
    UpdateData(TRUE);
    m_strHint = LoadText(kHintText);
    UpdateData(FALSE);
}

void CDlgNewProject::OnOK() {
    if (!UpdateData(TRUE)) return;
    // Spaces around the name would begin or end the file's name.
    m_strName.Trim();
    if (m_strName.IsEmpty()) return;
    // On failure the dialog stays open for another name or folder. CreateFolder may already have
    // shown its own message; the one below names the project file.
    if (CreateProjectFolders()) {
        EndDialog(IDOK);
        return;
    }
    CString strMessage;
    strMessage.Format(kMsgCannotCreateProject, m_strProjectFilePath.GetString());
    AfxMessageBox(strMessage, MB_OK | MB_ICONERROR);
}

void CDlgNewProject::SetFolder(LPCTSTR lpszPath) {
    m_strFolder = lpszPath ? lpszPath : "";
    MakeProjectFolder(m_strFolder, m_nFolderMode);
}

BOOL CDlgNewProject::CreateProjectFolders() {
    // A folder typed without its root lies in the program's working folder; the project keeps the
    // whole path, so that it (and the recent-file entry) opens from anywhere.
    m_strFolder = PathWithoutTrailingSeparator(AfxFullPath(m_strFolder));
    m_strProjectFilePath = PathJoin(m_strFolder, m_strName + ".orv");
    // Tested before a folder is made, so a name already in use changes nothing on the disk.
    if (FileExists(m_strProjectFilePath)) return FALSE;
    m_createdFolders.clear();
    // mkdir makes one level only: the project folder must come before its subfolders, and the
    // folder it lies in must already exist.
    if (!MakeFolder(m_strFolder)) return FALSE;
    if (!CreateLogFolder(m_strFolder) || !CreateExpDataFolder(m_strFolder) || !CreateWorkFolder(m_strFolder) ||
        !CreateTempFolder(m_strFolder))
        return FALSE;
    SaveLatestProjectFolder(m_strFolder);
    return TRUE;
}

BOOL CDlgNewProject::CreateLogFolder(LPCTSTR lpszProjectFolder) {
    m_strLogFolder = PathJoin(lpszProjectFolder, LoadText(kFolderLogs));
    return MakeFolder(m_strLogFolder);
}

BOOL CDlgNewProject::CreateExpDataFolder(LPCTSTR lpszProjectFolder) {
    m_strExpDataFolder = PathJoin(lpszProjectFolder, LoadText(kFolderExpData));
    if (!MakeFolder(m_strExpDataFolder)) return FALSE;
    return MakeFolder(PathJoin(m_strExpDataFolder, LoadText(kFolderPictures)));
}

BOOL CDlgNewProject::CreateWorkFolder(LPCTSTR lpszProjectFolder) {
    m_strWorkFolder = PathJoin(lpszProjectFolder, LoadText(kFolderWork));
    return MakeFolder(m_strWorkFolder);
}

BOOL CDlgNewProject::CreateTempFolder(LPCTSTR lpszProjectFolder) {
    m_strTempFolder = PathJoin(lpszProjectFolder, LoadText(kFolderTemp));
    return MakeFolder(m_strTempFolder);
}

BOOL CDlgNewProject::MakeFolder(LPCTSTR lpszPath) {
    // Asked before CreateFolder, which also succeeds for a folder already there. Only new folders
    // are listed, so RemoveCreatedFolders leaves earlier ones alone.
    const BOOL bThere = FolderExists(lpszPath);
    if (!CreateFolder(lpszPath, FALSE)) return FALSE;
    if (!bThere) m_createdFolders.push_back(lpszPath);
    return TRUE;
}

// Goes backwards through the list, so a subfolder goes before the folder that holds it; the other
// way round, rmdir would find the parent not empty and leave it.
void CDlgNewProject::RemoveCreatedFolders() {
    // rmdir leaves a folder that holds anything.
    for (auto it = m_createdFolders.rbegin(); it != m_createdFolders.rend(); ++it) ::rmdir(it->GetString());
    m_createdFolders.clear();
}
