/*
 * Owns the five option pages, fills them when the sheet is constructed and writes them back in
 * ApplyAll. The caller runs the sheet modally and calls ApplyAll only after IDOK, so the pages
 * have to store from their members and not from controls. Two static helpers switch the save
 * button of a page, so that it is disabled after a successful save and enabled again by the next
 * change.
 */
#include "app/dialogs/PSheetHSEAOptions.h"

#include "app/HSEAOptions.h"
#include "app/HSEAProject.h"
#include "app/OrvaneApp.h"
#include "platform/ui/UiHost.h"

namespace {

constexpr UINT IDS_DEFAULTS_NOT_SAVED = 1066;

}  // namespace

IMPLEMENT_DYNAMIC(CPSheetHSEAOptions, CPropertySheet)

CPSheetHSEAOptions::CPSheetHSEAOptions(LPCTSTR lpszCaption, CHSEAOptions* pOptions, UINT iSelectPage,
                                       CWnd* pParentWnd)
    : CPropertySheet(lpszCaption, pParentWnd, iSelectPage), m_pOptions(pOptions) {
    InitPages();
}

void CPSheetHSEAOptions::InitPages() {
    // The order of these calls is the order of the tabs and gives iSelectPage its meaning: 0 opens
    // the merge page, 1 the display page and 4 the last one.
    AddPage(&m_PageMerge);
    AddPage(&m_PageDataView);
    AddPage(&m_PageProject);
    AddPage(&m_PageHybridProcess);
    AddPage(&m_PageDaqEnv);

    m_PageMerge.m_pSheet = this;
    m_PageMerge.LoadOptions();

    m_PageDataView.m_pSheet = this;
    // A page the user never opens gets no OnInitDialog, yet ApplyAll stores it too. Without these
    // values it would write a cell width of 0 and thresholds of 0 into the options.
    if (m_pOptions) {
        m_PageDataView.m_nDecimalPlaces = m_pOptions->m_nDecimalPlaces;
        m_PageDataView.m_nCellWidth = static_cast<UINT>(m_pOptions->m_nTableCellWidth);
        m_PageDataView.m_nIconSize = m_pOptions->m_nIconWidth;
        double dLower = 0, dUpper = 0;
        m_pOptions->GetErrThreshold(dLower, dUpper);
        m_PageDataView.m_fLowerThreshold = static_cast<float>(dLower);
        m_PageDataView.m_fUpperThreshold = static_cast<float>(dUpper);
        m_PageDataView.m_bDecibels = m_pOptions->m_nShowDB;
    }

    m_PageProject.m_pSheet = this;
    m_PageProject.m_strProjectName = theApp.GetProjectName();
    m_PageProject.m_strFolders[CPPageProject::kProjectFiles] = theApp.GetProjectDir();
    m_PageProject.m_strFolders[CPPageProject::kLogFiles] = theApp.GetLogFilesFolder();
    m_PageProject.m_strFolders[CPPageProject::kExpDataFiles] = theApp.GetExpDataFolder(-1);
    m_PageProject.m_strFolders[CPPageProject::kWorkFiles] = theApp.GetSystemFolder();
    m_PageProject.m_strFolders[CPPageProject::kTemporalFiles] = theApp.GetLogFolder();

    m_PageHybridProcess.SetSheet(this);

    m_PageDaqEnv.m_pSheet = this;
    if (m_pOptions) m_PageDaqEnv.m_nMaxChannels = static_cast<UINT>(m_pOptions->m_nDaqMaxCh);

    // Without a current project the folder mode and the list of measurement folders stay empty.
    // With one, the folders are added from index 0 up, so a position in the page's list is also
    // the project's index.
    if (CHSEAProject* pProject = GetCurrentProject()) {
        m_PageProject.m_strFolderMode = pProject->HasExpDataFolders() ? "Slave" : "Master";
        m_PageProject.m_ExpDataFolders.clear();
        for (int i = 0; i < pProject->GetExpDataFolderCount(); i++)
            m_PageProject.m_ExpDataFolders.push_back(pProject->GetExpDataFolder(i));
    }
}

// No validation happens here; the values were checked when the pages took them from their
// controls.
void CPSheetHSEAOptions::ApplyAll() {
    m_PageMerge.StoreOptions();
    m_PageDataView.StoreToOptions();
    m_PageProject.StoreToApplication();
    m_PageHybridProcess.StoreToOptions();
    m_PageDaqEnv.Apply();
}

void CPSheetHSEAOptions::ShowDefaultsSaved(CPropertyPage* pPage, BOOL bSaved) {
    // After a failure the button stays as it is, so the user can try again.
    if (!bSaved) {
        AfxMessageBox(IDS_DEFAULTS_NOT_SAVED, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // A null page, or one without this button, is passed over.
    if (CWnd* pButton = pPage ? pPage->GetDlgItem(IDC_SAVE_DEFAULTS) : nullptr) pButton->EnableWindow(FALSE);
}

void CPSheetHSEAOptions::EnableSaveDefaults(CPropertyPage* pPage) {
    if (CWnd* pButton = pPage ? pPage->GetDlgItem(IDC_SAVE_DEFAULTS) : nullptr) pButton->EnableWindow(TRUE);
}
