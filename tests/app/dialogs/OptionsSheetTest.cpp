// The options sheet: pages never opened store back what the options held, the display page's
// defaults button, and the folder page in its "Master" and "Slave" modes.
#include <filesystem>

#include "ShellDialogsFixture.h"
#include "app/HSEAOptions.h"
#include "app/dialogs/PSheetHSEAOptions.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/UserInput.h"

using namespace shelltest;

namespace {

class OptionsSheet : public ShellDialogs {
protected:
    void SetUp() override {
        ShellDialogs::SetUp();
        options = project->GetOptions();
        options->m_nDecimalPlaces = 3;
        options->m_nTableCellWidth = 12;
        options->m_nIconWidth = 1;
        options->SetErrThreshold(3.3, 7.1);
        options->m_nShowDB = 1;
        options->m_nERMeasurement = 1;
        options->ResetProcessMethods(3);
        options->SetProcessMethod(1, 2);
        options->m_nSrcAcCoupling = 0;
        theApp.SetProjectName("drum");
        theApp.SetProjectDir("/work/drum");
        theApp.SetLogFilesFolder("/work/drum/logs");
    }
    void ShowPage(CWnd& sheet, int nPage) { CScriptedHost::Select(sheet, AFX_IDC_TAB_CONTROL, nPage); }
    static CListCtrl& List(CPropertyPage& page, int nID) { return *static_cast<CListCtrl*>(page.GetDlgItem(nID)); }

    CHSEAOptions* options = nullptr;
    CScriptedHost host;
};

// OK without opening the display and hybrid-process pages leaves their options as they were,
// but for the coupling switch, which the hybrid-process page always sets.
TEST_F(OptionsSheet, PagesNeverOpenedStoreBackWhatTheyWereGiven) {
    CPSheetHSEAOptions sheet("Options", options);
    host.OnDialog(0, [&](CWnd& d) {
        EXPECT_EQ(sheet.GetPageCount(), 5);
        EXPECT_EQ(sheet.GetActivePage(), &sheet.m_PageMerge);
        CScriptedHost::Click(d, IDOK);
    });
    ASSERT_EQ(sheet.DoModal(), IDOK);
    sheet.ApplyAll();
    EXPECT_EQ(sheet.m_PageDataView.GetSafeHwnd(), nullptr);
    EXPECT_EQ(options->m_nDecimalPlaces, 3);
    EXPECT_EQ(options->m_nTableCellWidth, 12);
    EXPECT_EQ(options->m_nIconWidth, 1);
    double lower = 0, upper = 0;
    options->GetErrThreshold(lower, upper);
    EXPECT_EQ(lower, 3.3);  // exactly: the page's float does not round an untouched value
    EXPECT_EQ(upper, 7.1);
    EXPECT_EQ(options->m_nShowDB, 1);
    EXPECT_EQ(options->m_nERMeasurement, 1);
    EXPECT_EQ(options->GetProcessMethod(1), 2);
    EXPECT_EQ(options->GetSrcAcCoupling(), 1);
    EXPECT_EQ(theApp.GetLogFilesFolder(), "/work/drum/logs");
}

TEST_F(OptionsSheet, TheDisplayPageSavesItsDefaultsAlsoWhenCancelled) {
    CPSheetHSEAOptions sheet("Options", options, 1);
    host.OnDialog(0, [&](CWnd& d) {
        CPPageDataView& page = sheet.m_PageDataView;
        ASSERT_NE(page.GetSafeHwnd(), nullptr);
        CString text;
        page.GetDlgItemText(CPPageDataView::IDC_DECIMAL_PLACES, text);
        EXPECT_EQ(text, "3");
        EXPECT_EQ(page.IsDlgButtonChecked(CPPageDataView::IDC_ICON_SMALL), BST_CHECKED);
        // A cell width out of range keeps the user on the page.
        CScriptedHost::SetText(page, CPPageDataView::IDC_CELL_WIDTH, "60");
        host.AnswerMessageBox("between 1 and 50", IDOK);
        CScriptedHost::Click(page, CPPageDataView::IDC_SAVE_DEFAULTS);
        CScriptedHost::SetText(page, CPPageDataView::IDC_CELL_WIDTH, "20");
        CScriptedHost::SetText(page, CPPageDataView::IDC_UPPER, "6");
        CScriptedHost::Click(page, CPPageDataView::IDC_SAVE_DEFAULTS);
        EXPECT_FALSE(page.GetDlgItem(CPPageDataView::IDC_SAVE_DEFAULTS)->IsWindowEnabled());
        // A threshold alone does not enable the button again; the cell width does.
        CScriptedHost::SetText(page, CPPageDataView::IDC_LOWER, "2");
        EXPECT_FALSE(page.GetDlgItem(CPPageDataView::IDC_SAVE_DEFAULTS)->IsWindowEnabled());
        CScriptedHost::SetText(page, CPPageDataView::IDC_CELL_WIDTH, "21");
        EXPECT_TRUE(page.GetDlgItem(CPPageDataView::IDC_SAVE_DEFAULTS)->IsWindowEnabled());
        CScriptedHost::Click(d, IDCANCEL);
    });
    ASSERT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(options->m_nTableCellWidth, 20);
    double lower = 0, upper = 0;
    options->GetErrThreshold(lower, upper);
    EXPECT_EQ(upper, 6.0);
    EXPECT_EQ(lower, 3.3);
    // The registry has them for the next project.
    CHSEAOptions fresh;
    EXPECT_EQ(fresh.m_nTableCellWidth, 20);
    EXPECT_EQ(fresh.m_nDecimalPlaces, 3);
    fresh.GetErrThreshold(lower, upper);
    EXPECT_DOUBLE_EQ(lower, 3.3);
    EXPECT_EQ(upper, 6.0);
}

// Without measurement folders of its own the project is "Master": its folders change by double
// click, without trailing separators.
TEST_F(OptionsSheet, MasterModeChangesTheFolders) {
    const std::string logs = Path("logs");
    std::filesystem::create_directories(logs);
    CPSheetHSEAOptions sheet("Options", options, 2);
    host.OnDialog(0, [&](CWnd& d) {
        CPPageProject& page = sheet.m_PageProject;
        CString text;
        page.GetDlgItemText(CPPageProject::IDC_MODE, text);
        EXPECT_EQ(text, "Master");
        EXPECT_EQ(List(page, CPPageProject::IDC_EXP_FOLDERS).GetItemCount(), 0);
        EXPECT_FALSE(page.GetDlgItem(CPPageProject::IDC_BROWSE)->IsWindowEnabled());
        CListCtrl& types = List(page, CPPageProject::IDC_FOLDER_TYPES);
        ASSERT_EQ(types.GetItemCount(), 5);
        EXPECT_EQ(types.GetItemText(1, 0), "Log files");
        host.AnswerFolder((logs + "//").c_str());
        AfxUserDoubleClick(&types, 1);
        EXPECT_EQ(types.GetItemText(1, 1), logs.c_str());
        host.CancelFolder();
        AfxUserDoubleClick(&types, 3);
        EXPECT_EQ(types.GetItemText(3, 1), "");
        CScriptedHost::SetText(page, CPPageProject::IDC_PROJECT_NAME, "drum2");
        CScriptedHost::Click(d, IDOK);
    });
    ASSERT_EQ(sheet.DoModal(), IDOK);
    ASSERT_EQ(host.Folders().size(), 2u);
    EXPECT_EQ(host.Folders()[0].strInitialFolder, "/work/drum");
    sheet.ApplyAll();
    EXPECT_EQ(theApp.GetLogFilesFolder(), logs.c_str());
    EXPECT_EQ(theApp.GetProjectName(), "drum2");
    EXPECT_EQ(theApp.GetProjectDir(), "/work/drum");
}

// With measurement folders of its own the project is "Slave": the folder types stay, the
// project's folders change with the browse button, as the browser gives them.
TEST_F(OptionsSheet, SlaveModeChangesTheProjectsFolders) {
    const std::string three = Path("three");
    std::filesystem::create_directories(three);
    project->AddExpDataFolder("/meas/one");
    project->AddExpDataFolder("/meas/two");
    CPSheetHSEAOptions sheet("Options", options, 2);
    host.OnDialog(0, [&](CWnd& d) {
        CPPageProject& page = sheet.m_PageProject;
        CString text;
        page.GetDlgItemText(CPPageProject::IDC_MODE, text);
        EXPECT_EQ(text, "Slave");
        AfxUserDoubleClick(&List(page, CPPageProject::IDC_FOLDER_TYPES), 1);  // asks nothing
        CListCtrl& folders = List(page, CPPageProject::IDC_EXP_FOLDERS);
        ASSERT_EQ(folders.GetItemCount(), 2);
        EXPECT_EQ(folders.GetItemText(1, 0), "1");
        EXPECT_EQ(folders.GetItemText(1, 1), "/meas/two");
        AfxUserSelect(&folders, 1);
        host.AnswerFolder(three.c_str());
        CScriptedHost::Click(page, CPPageProject::IDC_BROWSE);
        EXPECT_EQ(folders.GetItemText(1, 1), three.c_str());
        CScriptedHost::Click(d, IDOK);
    });
    ASSERT_EQ(sheet.DoModal(), IDOK);
    ASSERT_EQ(host.Folders().size(), 1u);
    EXPECT_EQ(host.Folders()[0].strInitialFolder, "/meas/two");
    sheet.ApplyAll();
    EXPECT_EQ(project->GetExpDataFolder(0), "/meas/one");
    EXPECT_EQ(project->GetExpDataFolder(1), three.c_str());
}

// The merge page stores through the options' setters; the measurement page tells of a changed
// channel count.
TEST_F(OptionsSheet, MergeAndMeasurementPages) {
    CPSheetHSEAOptions sheet("Options", options);
    host.OnDialog(0, [&](CWnd& d) {
        CScriptedHost::Click(sheet.m_PageMerge, CPPageMerge::IDC_KEEP_RECIPROCITY);
        CScriptedHost::Click(sheet.m_PageMerge, CPPageMerge::IDC_CLF_FIRST);
        ShowPage(d, 4);
        CScriptedHost::SetText(sheet.m_PageDaqEnv, CPPageDaqEnv::IDC_MAX_CHANNELS, "128");
        CScriptedHost::Click(d, IDOK);
    });
    ASSERT_EQ(sheet.DoModal(), IDOK);
    sheet.ApplyAll();
    EXPECT_TRUE(options->m_bKeepClfReciprocity);
    EXPECT_EQ(options->m_nClfConstraint, 0);
    EXPECT_EQ(options->m_nDaqMaxCh, 128);
    EXPECT_TRUE(sheet.m_PageDaqEnv.IsChanged());
}

// The channel count takes 512 and refuses 513, which keeps the user on the page.
TEST_F(OptionsSheet, TheChannelCountLimits) {
    CPSheetHSEAOptions sheet("Options", options);
    host.OnDialog(0, [&](CWnd& d) {
        ShowPage(d, 4);
        CScriptedHost::SetText(sheet.m_PageDaqEnv, CPPageDaqEnv::IDC_MAX_CHANNELS, "513");
        host.AnswerMessageBox(IDOK);
        CScriptedHost::Click(d, IDOK);
        EXPECT_EQ(host.MessageBoxes().size(), 1u);
        EXPECT_EQ(sheet.GetActivePage(), &sheet.m_PageDaqEnv);
        CScriptedHost::SetText(sheet.m_PageDaqEnv, CPPageDaqEnv::IDC_MAX_CHANNELS, "512");
        CScriptedHost::Click(d, IDOK);
    });
    ASSERT_EQ(sheet.DoModal(), IDOK);
    sheet.ApplyAll();
    EXPECT_EQ(options->m_nDaqMaxCh, 512);
}

} // namespace
