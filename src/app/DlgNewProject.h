// CDlgNewProject (dialog 5112): the name and folder of a new project. It proposes a folder next to
// the last project's and creates the project folder with its fixed sub-folders: the log files
// (string 7275), the experimental data (string 7274) with its pictures folder (string 7499),
// the work files (string 7276) and the temporary files (string 7277). The project document uses
// the folder operations without showing the dialog when it opens or saves a project, or makes
// one for an automation request.
//
// Folder mode 0 proposes "<parent>/<string 7689>", mode 1 "<parent>/<string 7690> <n>" with the
// next free number (Save As into a new folder).
#pragma once

#include <vector>

#include "app/SXButton.h"
#include "platform/ui/Dialog.h"

class CDlgNewProject : public CDialog {
public:
    enum { IDD = 5112 };
    enum { IDC_FOLDER = 4557, IDC_BROWSE = 4558, IDC_NAME = 4559, IDC_TITLE = 4346, IDC_HINT = 4757,
           IDC_OPTION_FIRST = 4870, IDC_OPTION_SECOND = 4871 };

    CDlgNewProject(int nFolderMode, CWnd* pParent = nullptr);

    // The folder becomes the proposal of its mode (MakeProjectFolder of the path).
    void SetFolder(LPCTSTR lpszPath);

    // Makes the project file path (folder, name, ".orv") and creates the folders, stopping at the
    // first failure. FALSE when the project file exists already or a folder cannot be created (that
    // one reported); on success the folder becomes the last project folder.
    BOOL CreateProjectFolders();
    // Each sets its folder member from the project folder and creates the folder (an existing one
    // is accepted); FALSE when it cannot be created (reported).
    BOOL CreateLogFolder(LPCTSTR lpszProjectFolder);
    BOOL CreateExpDataFolder(LPCTSTR lpszProjectFolder);
    BOOL CreateWorkFolder(LPCTSTR lpszProjectFolder);
    BOOL CreateTempFolder(LPCTSTR lpszProjectFolder);
    // Removes, the last made first, the folders that CreateProjectFolders made and that are still
    // empty: a new project that came to nothing leaves nothing behind. Folders that were there
    // before stay.
    void RemoveCreatedFolders();

    CSXButton m_btnBrowse;
    CString m_strName;
    CString m_strFolder;
    // -1 until the dialog was initialised, then 0 and 2; the first is handed to the new project.
    int m_nProjectOption = -1;
    int m_nSecondOption = -1;
    CString m_strHint;
    CString m_strTitle;
    CString m_strLogFolder;
    CString m_strExpDataFolder;
    CString m_strWorkFolder;
    CString m_strTempFolder;
    CString m_strProjectFilePath;
    int m_nFolderMode;

protected:
    // Creates the folder as CreateFolder does and notes it when it was not there before.
    BOOL MakeFolder(LPCTSTR lpszPath);
    std::vector<CString> m_createdFolders;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // Creates the folders; the dialog stays open with message 7273 when that fails.
    void OnOK() override;
    void EnableOK();

    afx_msg void OnChangeText();
    afx_msg void OnBrowse();
    afx_msg void OnOption();

    DECLARE_MESSAGE_MAP()
};

// The folder of the last project ("LatestProjectFolder" of the options); empty when there is none.
CString GetLatestProjectFolder();
void SaveLatestProjectFolder(LPCTSTR lpszFolder);
// The folder of the path without its last part and before the first project folder name (string
// 7689, else 7690) it holds, found without regard to case; trailing separators removed. An
// empty path stays empty.
void GetParentFolder(CString& strPath);
// Trailing separators removed; mode 0 appends the folder name of string 7689, mode 1 the name of
// string 7690 with the next free number; other modes leave the folder so.
void MakeProjectFolder(CString& strFolder, int nMode);
// The largest number n of the folder's entries named "<string 7690>n" (without regard to case);
// 0 when there is none.
int GetNextFolderNumber(LPCTSTR lpszFolder);
// Creates one folder. An empty path fails without a message; an existing folder is accepted
// unless bMustBeNew; any other failure (also an existing file of that name) shows message 7272
// with the path.
BOOL CreateFolder(LPCTSTR lpszPath, BOOL bMustBeNew);
