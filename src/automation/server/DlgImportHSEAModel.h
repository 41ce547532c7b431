// Takes a Hybrid SEA model and the project history out of another project file without closing
// the open project: a hidden second instance of the program, started for automation, opens the
// other project; the dialog lists that project's Hybrid SEA models and on OK has the second
// instance write the chosen model (with the analytical model and the first experimental SEA data
// set beside it) as text files into a folder private to the dialog. The caller reads the model
// file while the dialog object lives; destroying the dialog ends the second instance and removes
// the folder with everything in it.
//
// Everything the second instance is asked goes by member name through CDispatch. The second
// instance is ended through the process id its start gave: the project file is closed, every
// reference is released (a server started for automation ends when its last client has gone),
// and a process that has not ended after a short wait is terminated, then reaped.
#pragma once

#include <sys/types.h>

#include "automation/Dispatch.h"
#include "platform/ui/Dialog.h"

class CProjectHistory;

class CDlgImportHSEAModel : public CDialog {
public:
    enum { IDD = 5329 };
    enum { IDC_MODELS = 4437, IDC_PATH = 4566 };

    explicit CDlgImportHSEAModel(CWnd* pParent = nullptr);
    ~CDlgImportHSEAModel() override;
    CDlgImportHSEAModel(const CDlgImportHSEAModel&) = delete;
    CDlgImportHSEAModel& operator=(const CDlgImportHSEAModel&) = delete;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;

    // The exported Hybrid SEA model text file; valid after OK (empty when no model was chosen).
    CString GetModelFile() const { return m_strModelFile; }
    CString GetAnalyticalModelFile() const { return m_strAnalyticalFile; }
    CString GetExpDataFile() const { return m_strExpDataFile; }
    // The other project's history, copied; null when it gave none. The caller takes over the
    // reference.
    CProjectHistory* DetachHistory();
    // The private folder of the exported files (empty before OK made it).
    CString GetTempFolder() const { return m_strTempFolder; }
    // The process of the second instance while it runs (0 before it was started and after it
    // was ended).
    pid_t GetServerProcess() const { return m_pid; }

    // The program started as the second instance; empty (the default) starts this program's
    // own executable.
    static void SetServerProgram(LPCTSTR lpszProgram);
    static CString GetServerProgram();

    CString m_strPath;  // the other project file (edit 4566); the caller sets it
    CString m_strModel;  // the text of the chosen entry (list 4437)

protected:
    // Starts the second instance, opens the other project there, copies its history and lists
    // its models; a missing object ends the set-up quietly.
    void ConnectAndFill();
    // The other project's analytical model written beside the others, which OK requires. FALSE
    // when it is missing or could not be written.
    BOOL ExportAnalyticalModel();
    void ExportChosenModel();
    void ExportExpData();
    // The private folder for the exported files, made on first use; empty when it cannot be made.
    CString TempFile(LPCTSTR lpszName);
    // Closes the other project, releases every reference and ends the second instance.
    void EndServer();
    void RemoveTempFolder();
    // A failure the second instance raised, shown to the user.
    static void ReportException(CException& e);

    CDispatch m_app;
    CDispatch m_projectFile;
    CDispatch m_project;
    CDispatch m_models;
    pid_t m_pid = 0;
    CString m_strAnalyticalFile;
    CString m_strModelFile;
    CString m_strExpDataFile;
    CString m_strTempFolder;
    CProjectHistory* m_pHistory = nullptr;  // one reference
};
