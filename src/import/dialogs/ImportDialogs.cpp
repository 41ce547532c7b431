/*
 * Connects the application's system context to the import dialogs through three plain functions.
 * Each builds its dialog on the stack, passes the caller's data in, runs it and copies the outcome
 * back. Whatever must outlive the dialog is detached from it before the function returns.
 */
#include "import/dialogs/ImportDialogs.h"

#include "app/AppSystemContext.h"
#include "app/ProjectHistory.h"
#include "import/dialogs/DlgReplaceAsea.h"
#include "import/dialogs/ImportAutoSEA2DataPropertySheet.h"
#include "import/dialogs/ModelInformationDlg.h"
#include "solver/ASEAModelData.h"

namespace {

// The source as the dialog left it after a successful acquisition.
void TakeAcquiredSource(CModelInformationDlg& dlg, CPresetModelSource& source) {
    // Ownership of the exported files and the history moves to the source here. Left in the
    // dialog, they would be deleted or released by its destructor before the model is read.
    source.strPath = dlg.GetModelPath();
    // A sibling project has become an exported file by now, so the source is a model file from
    // here on.
    source.nKind = CPresetModelSource::sourceModelFile;
    source.bReport = dlg.m_nCheckSymmetry != 0;
    source.pAcquiredFiles = dlg.DetachExportedFiles();
    if (CProjectHistory* pHistory = dlg.DetachProjectHistory())
        source.pHistory = std::shared_ptr<CMElement>(pHistory, [](CMElement* p) { p->ExternalRelease(); });
}

}  // namespace

int RunModelInformationDialog(CPresetModelSource& source, BOOL bAsk) {
    CModelInformationDlg dlg;
    // Without asking, no window is created: the members are set directly and AcquireModelFile
    // works from them alone.
    if (!bAsk) {
        dlg.m_strSourcePath = source.strPath;
        dlg.m_nSourceMode = source.nKind == CPresetModelSource::sourceSiblingProject
                                ? CModelInformationDlg::sourceSiblingProject
                                : CModelInformationDlg::sourceModelFile;
        dlg.m_nCheckSymmetry = source.bReport ? 1 : 0;
        if (dlg.AcquireModelFile() != 1)
            return IDCANCEL;
        TakeAcquiredSource(dlg, source);
        return IDOK;
    }
    if (dlg.DoModal() != IDOK)
        return IDCANCEL;
    TakeAcquiredSource(dlg, source);
    source.bResultFiles = dlg.m_nResultFiles != 0;
    source.pDataFiles.reset();
    return IDOK;
}

int RunResultFileWizard(CHSEAAnalyticalDataFiles& files, LPCTSTR lpszBasePath, BOOL bViewOnly,
                        const ResultFileCheck& check) {
    CImportAutoSEA2DataPropertySheet sheet;
    sheet.SetAnalyticalDataFiles(&files);
    sheet.SetModelFilePath(lpszBasePath);
    sheet.SetViewOnly(bViewOnly);
    sheet.SetResultFileCheck(check);
    return static_cast<int>(sheet.DoModal());
}

int ConfirmModelReplacement(const CHSEASubsystemTable& added, const CHSEASubsystemTable& removed, int& nChoice) {
    CDlgReplaceAsea dlg;
    dlg.SetSubsystemTables(&added, &removed);
    const int nResult = static_cast<int>(dlg.DoModal());
    // Written on cancel too, when it may still be -1, so look at the result before using the
    // choice.
    nChoice = dlg.m_nChoice;
    return nResult;
}

void InstallImportDialogs() {
    CAppSystemContext& context = CAppSystemContext::Get();
    context.SetModelInformationDialog(&RunModelInformationDialog);
    context.SetResultFileWizard(&RunResultFileWizard);
    context.SetReplaceModelConfirmation(&ConfirmModelReplacement);
}
