// CModelInformationDlg (template 5039): where the model of an import comes from. Either a model
// file on disk (a neutral file or the XML model file) or a project of the sibling
// data-management application, which the dialog opens through automation ("QVR.Application")
// and asks to export its model into a folder of its own in the private temporary folder. Either
// way the dialog ends with the path of one model file. The exported files last as long as the
// dialog, or as the owner it hands them to, and are removed with them.
#pragma once

#include <memory>

#include "app/SXButton.h"
#include "automation/Dispatch.h"
#include "platform/ui/Dialog.h"

class CProjectHistory;

class CModelInformationDlg : public CDialog {
public:
    enum { IDD = 5039 };
    enum { sourceSiblingProject = 0, sourceModelFile = 1 };

    explicit CModelInformationDlg(CWnd* pParent = nullptr);
    // Removes the exported files it still owns and lets the sibling application go.
    ~CModelInformationDlg() override;

    // The model file to read once the dialog has succeeded.
    CString GetModelPath() const { return m_strModelPath; }
    // Model-file mode: the model path becomes the source path (1). Project mode: opens the
    // sibling project, keeps its history, exports its model and closes the project again; 1 when
    // the export gave a model file, else 0 after a message.
    int AcquireModelFile();
    // Hands the history of the opened sibling project (null when none) to the caller.
    CProjectHistory* DetachProjectHistory();
    // Hands the exported model files over: they are removed when the last holder lets go. Null
    // unless a project's model was exported.
    std::shared_ptr<void> DetachExportedFiles();

    // Preset by an import that acquires without showing the dialog.
    CString m_strSourcePath;   // the model file, or the sibling project's file
    int m_nCheckSymmetry = 0;  // check left/right asymmetry after the import
    int m_nResultFiles = 0;    // read the result files of the SEA program, not the quick-script file
    int m_nSourceMode = sourceSiblingProject;
    // Set by the sibling project: 0 neutral file, 1 XML model file; -1 before.
    int m_nModelFileType = -1;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    afx_msg void OnBrowse();
    afx_msg void OnSourcePathChanged();
    void UpdateOKButton();
    int OpenSiblingProject();
    int ExportModelFromProject();
    // Removes the exported files unless they were handed over.
    void DeleteTempFiles();
    DECLARE_MESSAGE_MAP()

    CSXButton m_btnBrowse;
    CString m_strModelPath;
    CProjectHistory* m_pProjectHistory = nullptr;  // one reference until handed over
    CDispatch m_SiblingApp;
    CDispatch m_SiblingProject;
    std::shared_ptr<void> m_pExportedFiles;
};
