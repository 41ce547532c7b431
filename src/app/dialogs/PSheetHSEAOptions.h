// The options sheet: the project options (CHSEAOptions) and the application's project name and
// folders, on five pages in this order: merge, display, folders, hybrid process, measurement.
// The sheet hands every page its values when it is built; a page the user never opens keeps
// them, so that ApplyAll (after OK) stores back for it what the options already held. Cancel
// stores nothing.
#pragma once

#include "ahp/dialogs/PPageHybridProcess.h"
#include "app/dialogs/PPageDataView.h"
#include "app/dialogs/PPageProject.h"
#include "expsea/dialogs/PPageMerge.h"
#include "measure/dialogs/options/PPageDaqEnv.h"
#include "platform/ui/PropertySheet.h"

class CHSEAOptions;

class CPSheetHSEAOptions : public CPropertySheet {
    DECLARE_DYNAMIC(CPSheetHSEAOptions)
public:
    // The button of the pages that saves their values as the user's defaults.
    enum { IDC_SAVE_DEFAULTS = 4405 };

    // The options are not owned. The project document opens the sheet with string 1064 on the
    // merge page (0).
    CPSheetHSEAOptions(LPCTSTR lpszCaption, CHSEAOptions* pOptions, UINT iSelectPage = 0, CWnd* pParentWnd = nullptr);

    CHSEAOptions* GetOptions() const { return m_pOptions; }

    // Adds the pages and gives them their values: the merge, display and measurement values of
    // the options, the application's project name and folders; with a current project the folder
    // mode ("Slave" when the project keeps its own measurement folders, else "Master") and the
    // project's measurement folders.
    void InitPages();
    // Every page stores its values: merge, display, folders (into the application and the
    // project), hybrid process, measurement.
    void ApplyAll();

    // After a page tried to save its defaults: its button is disabled, or message 1066 tells that
    // the registry could not be written.
    static void ShowDefaultsSaved(CPropertyPage* pPage, BOOL bSaved);
    // A change on the page enables its button again.
    static void EnableSaveDefaults(CPropertyPage* pPage);

    CPPageMerge m_PageMerge;
    CPPageDataView m_PageDataView;
    CPPageProject m_PageProject;
    CPPageHybridProcess m_PageHybridProcess;
    CPPageDaqEnv m_PageDaqEnv;

private:
    CHSEAOptions* m_pOptions;
};
