// The options sheet: pages never opened store back what the options held, the display page's
// defaults button, and the folder page in its "Master" and "Slave" modes.
#include <filesystem>
#include <functional>
#include <vector>

#include "ShellDialogsFixture.h"
#include "app/BrowseDir.h"
#include "app/HSEAOptions.h"
#include "core/OctaveManager.h"
#include "ahp/dialogs/PPageHybridProcess.h"
#include "app/OrvaneApp.h"
#include "app/dialogs/PSheetHSEAOptions.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/UserInput.h"

using namespace shelltest;

namespace {

// The fixture gives the project's options recognisable values and lets each test script a sheet. A
// handler registered with host.OnDialog runs while DoModal is in progress, works the pages and
// closes the sheet, so it has to be registered before DoModal is called. Tests that end with OK
// then call ApplyAll and read the options, the project or theApp back.
class OptionsSheet : public ShellDialogs {
protected:
    // The base part runs first because the project, and with it the options object, comes from
    // there.
    void SetUp() override {
        ShellDialogs::SetUp();
        options = project->GetOptions();
        options->m_nDecimalPlaces = 3;
        options->m_nTableCellWidth = 12;
        options->m_nIconWidth = 1;
        // Neither value is exact in binary, and a float keeps fewer digits than a double: 3.3
        // taken through a float comes back as about 3.29999995. That makes the exact comparisons
        // in the tests sensitive to any such round trip.
        options->SetErrThreshold(3.3, 7.1);
        options->m_nShowDB = 1;
        options->m_nERMeasurement = 1;
        // The reset comes before the single code is set; the other way round it would wipe the 2
        // of band 1.
        options->ResetProcessMethods(3);
        options->SetProcessMethod(1, 2);
        options->m_nSrcAcCoupling = 0;
        // theApp is global and outlives a test, so each test sets these again. The Master test,
        // for example, leaves the project named "drum2" and another log folder.
        theApp.SetProjectName("drum");
        theApp.SetProjectDir("/work/drum");
        theApp.SetLogFilesFolder("/work/drum/logs");
    }
    // Switches the sheet to the page with this zero-based index. A property page gets its window
    // when it is first shown, so this has to come before a script touches the controls of a page
    // other than the starting one.
    void ShowPage(CWnd& sheet, int nPage) { CScriptedHost::Select(sheet, AFX_IDC_TAB_CONTROL, nPage); }
    // The cast is unchecked and the control is dereferenced at once: the page must have its
    // window, and nID must name a list control on it.
    static CListCtrl& List(CPropertyPage& page, int nID) { return *static_cast<CListCtrl*>(page.GetDlgItem(nID)); }

    // Belongs to the project and is fetched anew for each test; the fixture does not delete it.
    CHSEAOptions* options = nullptr;
    // Holds the scripts and answers queued by a test and records the message boxes and folder
    // questions that came up, for checking afterwards.
    CScriptedHost host;
};

// OK without opening the display and hybrid-process pages leaves their options as they were,
// the coupling switch too.
TEST_F(OptionsSheet, PagesNeverOpenedStoreBackWhatTheyWereGiven) {
    // No page index is given, so the sheet starts on the merge page and the script leaves the
    // others unopened.
    CPSheetHSEAOptions sheet("Options", options);
    // The sheet's script is registered under 0, whereas the picker tests register theirs under the
    // dialog's own IDD.
    host.OnDialog(0, [&](CWnd& d) {
        EXPECT_EQ(sheet.GetPageCount(), 5);
        EXPECT_EQ(sheet.GetActivePage(), &sheet.m_PageMerge);
        CScriptedHost::Click(d, IDOK);
    });
    ASSERT_EQ(sheet.DoModal(), IDOK);
    // The sheet's window is gone by now, so ApplyAll has to work from the values held in the page
    // objects, not from controls. For an unopened page those are still the values it was given at
    // the start.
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
    EXPECT_EQ(options->GetSrcAcCoupling(), 0);
    EXPECT_EQ(theApp.GetLogFilesFolder(), "/work/drum/logs");
}

// The defaults button writes to the options and the registry at once, while other edits wait for
// ApplyAll, which this test does not call. So the 20 and 6 saved by the button survive Cancel, and
// the 2 and 21 typed afterwards are dropped.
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
        // The answer is queued before the click, because the box opens while the click is still
        // being handled. The text is the part of the message the box is expected to contain.
        host.AnswerMessageBox("between 1 and 50", IDOK);
        CScriptedHost::Click(page, CPPageDataView::IDC_SAVE_DEFAULTS);
        CScriptedHost::SetText(page, CPPageDataView::IDC_CELL_WIDTH, "20");
        CScriptedHost::SetText(page, CPPageDataView::IDC_UPPER, "6");
        CScriptedHost::Click(page, CPPageDataView::IDC_SAVE_DEFAULTS);
        // A successful save disables the button; the refused one before it changed nothing in the
        // options.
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
    // Still the value from SetUp: the lower field was untouched when the button saved, and the 2
    // came later.
    EXPECT_EQ(lower, 3.3);
    // The registry has them for the next project.
    CHSEAOptions fresh;
    EXPECT_EQ(fresh.m_nTableCellWidth, 20);
    EXPECT_EQ(fresh.m_nDecimalPlaces, 3);
    fresh.GetErrThreshold(lower, upper);
    // The value has been stored and read back, so this comparison allows a few units in the last
    // place. The 6 below is a whole number and is compared exactly.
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
        // One row per folder type, with the type's name in column 0 and its folder in column 1.
        CListCtrl& types = List(page, CPPageProject::IDC_FOLDER_TYPES);
        ASSERT_EQ(types.GetItemCount(), 5);
        EXPECT_EQ(types.GetItemText(1, 0), "Log files");
        // Two separators are appended so that the check below shows both are removed, not just the
        // last one.
        host.AnswerFolder((logs + "//").c_str());
        AfxUserDoubleClick(&types, 1);
        EXPECT_EQ(types.GetItemText(1, 1), logs.c_str());
        // A cancelled browser must leave the row as it was, here empty.
        host.CancelFolder();
        AfxUserDoubleClick(&types, 3);
        EXPECT_EQ(types.GetItemText(3, 1), "");
        CScriptedHost::SetText(page, CPPageProject::IDC_PROJECT_NAME, "drum2");
        CScriptedHost::Click(d, IDOK);
    });
    ASSERT_EQ(sheet.DoModal(), IDOK);
    // The cancelled question is recorded as well, hence two.
    ASSERT_EQ(host.Folders().size(), 2u);
    // In this mode the browser starts at the project directory, although SetUp put the log folder
    // at /work/drum/logs.
    EXPECT_EQ(host.Folders()[0].strInitialFolder, "/work/drum");
    EXPECT_TRUE(host.Folders()[0].nFlags & BIF_STATUSTEXT);
    sheet.ApplyAll();
    EXPECT_EQ(theApp.GetLogFilesFolder(), logs.c_str());
    EXPECT_EQ(theApp.GetProjectName(), "drum2");
    // Renaming the project to "drum2" must not move its directory.
    EXPECT_EQ(theApp.GetProjectDir(), "/work/drum");
}

// With measurement folders of its own the project is "Slave": the folder types stay, the
// project's folders change with the browse button, as the browser gives them.
TEST_F(OptionsSheet, SlaveModeChangesTheProjectsFolders) {
    const std::string three = Path("three");
    std::filesystem::create_directories(three);
    // Both folders are added before the sheet is built, since having them is what puts the page
    // into "Slave" mode.
    project->AddExpDataFolder("/meas/one");
    project->AddExpDataFolder("/meas/two");
    CPSheetHSEAOptions sheet("Options", options, 2);
    host.OnDialog(0, [&](CWnd& d) {
        CPPageProject& page = sheet.m_PageProject;
        CString text;
        page.GetDlgItemText(CPPageProject::IDC_MODE, text);
        EXPECT_EQ(text, "Slave");
        // No folder answer is queued for this double click; the count of one folder question after
        // DoModal confirms that none was asked.
        AfxUserDoubleClick(&List(page, CPPageProject::IDC_FOLDER_TYPES), 1);  // asks nothing
        CListCtrl& folders = List(page, CPPageProject::IDC_EXP_FOLDERS);
        ASSERT_EQ(folders.GetItemCount(), 2);
        // Column 0 shows the folder's zero-based number, so the second row reads "1".
        EXPECT_EQ(folders.GetItemText(1, 0), "1");
        EXPECT_EQ(folders.GetItemText(1, 1), "/meas/two");
        // The browse button shows the browse icon.
        auto* browse = static_cast<CButton*>(page.GetDlgItem(CPPageProject::IDC_BROWSE));
        kv_ui::ImageInfo icon;
        ASSERT_TRUE(kv_ui::GetImageInfo(browse->GetIcon(), icon));
        EXPECT_EQ(icon.nResourceID, IDI_BROWSE_FOLDER);
        EXPECT_EQ(icon.cx, 16);
        // The browse button works on the selected row, so the selection has to come first.
        AfxUserSelect(&folders, 1);
        host.AnswerFolder((three + "/").c_str());
        CScriptedHost::Click(page, CPPageProject::IDC_BROWSE);
        // The trailing separator stays here, whereas "Master" mode strips it.
        EXPECT_EQ(folders.GetItemText(1, 1), (three + "/").c_str());
        CScriptedHost::Click(d, IDOK);
    });
    ASSERT_EQ(sheet.DoModal(), IDOK);
    ASSERT_EQ(host.Folders().size(), 1u);
    // The browser starts at the row's own folder, not at the project directory as in "Master"
    // mode.
    EXPECT_EQ(host.Folders()[0].strInitialFolder, "/meas/two");
    EXPECT_TRUE(host.Folders()[0].nFlags & BIF_STATUSTEXT);
    sheet.ApplyAll();
    EXPECT_EQ(project->GetExpDataFolder(0), "/meas/one");
    EXPECT_EQ(project->GetExpDataFolder(1), (three + "/").c_str());
}

// The merge page stores through the options' setters; the measurement page tells of a changed
// channel count.
TEST_F(OptionsSheet, MergeAndMeasurementPages) {
    CPSheetHSEAOptions sheet("Options", options);
    host.OnDialog(0, [&](CWnd& d) {
        // The merge page is the starting page, so its controls exist without ShowPage. The click
        // toggles the box, so the TRUE expected below relies on the option starting out off.
        CScriptedHost::Click(sheet.m_PageMerge, CPPageMerge::IDC_KEEP_RECIPROCITY);
        CScriptedHost::Click(sheet.m_PageMerge, CPPageMerge::IDC_CLF_FIRST);
        // Index 4 is the last of the five pages, the measurement page.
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
        // Queued without a text, so the test fixes only that a box appears, not its wording.
        host.AnswerMessageBox(IDOK);
        // The refused OK leaves the sheet open and the same script goes on; only the second OK,
        // with 512, ends DoModal.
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

// The hybrid-process page on four bands: the double click in either energy-ratio mode, the
// buttons of each mode, the question of the one-side mode and the flags of an OK without changes.
class HybridProcessPage : public OptionsSheet {
protected:
    // The base SetUp made three process methods; the reset to four gives each of the four bands
    // its own. Each band gets its centre and two limits, so 100 runs from 89 to 112.
    void SetUp() override {
        OptionsSheet::SetUp();
        for (double f : {100.0, 125.0, 160.0, 200.0}) project->GetOctaveManager()->AddBand(f, f * 0.89, f * 1.12);
        options->ResetProcessMethods(4);
        theApp.SetCurrentProject(project);
    }
    // theApp keeps only a pointer to the project, so it is cleared before the base part takes the
    // project down.
    void TearDown() override {
        theApp.SetCurrentProject(nullptr);
        OptionsSheet::TearDown();
    }
    // The vector must hold four codes, as the index is not checked. Codes 0 and 1 are the two
    // one-side variants, 2 is the mean of both sides and 3 is asymmetric.
    void SetCodes(std::vector<int> codes) {
        for (int i = 0; i < 4; i++) options->SetProcessMethod(i, codes[static_cast<std::size_t>(i)]);
    }
    // Runs the sheet on the hybrid-process page; the script acts on the page, then OK.
    void Run(const std::function<void(CPPageHybridProcess& page)>& script) {
        // Each run builds a new sheet, so its pages start from the options as the previous run
        // left them.
        CPSheetHSEAOptions sheet("Options", options);
        host.OnDialog(0, [&](CWnd& d) {
            ShowPage(d, sheet.GetPageIndex(&sheet.m_PageHybridProcess));
            script(sheet.m_PageHybridProcess);
            CScriptedHost::Click(d, IDOK);
        });
        ASSERT_EQ(sheet.DoModal(), IDOK);
        sheet.ApplyAll();
        // Copied out because the sheet, and the page with it, ends with this function.
        changed = sheet.m_PageHybridProcess.m_arrMethodChanged;
    }
    static void DoubleClick(CPPageHybridProcess& page, int nRow) {
        EXPECT_TRUE(AfxUserDoubleClick(page.GetDlgItem(CPPageHybridProcess::IDC_BANDS), nRow));
    }
    // Returns a copy, so a result does not change with the next click.
    static std::vector<int> Codes(const CPPageHybridProcess& page) { return page.m_arrProcessMethod; }
    static bool On(CPPageHybridProcess& page, int nID) { return page.IsDlgButtonChecked(nID) == BST_CHECKED; }
    static bool Enabled(CPPageHybridProcess& page, int nID) { return page.GetDlgItem(nID)->IsWindowEnabled() != 0; }
    // One entry per band from the last Run: 1 where the code ended up different, 0 where it did
    // not.
    std::vector<int> changed;
};

// With both sides measured a double click steps a code 0, 1, 2, 3 and back to 0. When a band
// arrives at a one-side code, the bands already holding 0 or 1 take the same one, while 2 and 3
// are left alone.
TEST_F(HybridProcessPage, DoubleClickStepsTheCodeAndOneSideCodesShareTheirSide) {
    options->m_nERMeasurement = 1;
    SetCodes({1, 3, 0, 2});
    host.AnswerMessageBox(IDNO);  // the symmetric copy stays on
    Run([](CPPageHybridProcess& page) {
        DoubleClick(page, 0);  // 1 -> 2; the other one-side band keeps its side
        EXPECT_EQ(Codes(page), (std::vector<int>{2, 3, 0, 2}));
        EXPECT_TRUE(On(page, CPPageHybridProcess::IDC_BOTH_MEAN));
        EXPECT_EQ(page.m_BandList.GetItemText(0, 1), "Symmetric - Both Sides Mean");
        DoubleClick(page, 1);  // 3 -> 0, and every one-side band with it
        EXPECT_EQ(Codes(page), (std::vector<int>{2, 0, 0, 2}));
        // Set directly to put band 0 back on side 1. In the step before, the other one-side band
        // already held 0, so nothing visibly followed; now band 0 has to turn from 1 to 0.
        page.m_arrProcessMethod = {1, 3, 0, 2};
        DoubleClick(page, 1);
        EXPECT_EQ(Codes(page), (std::vector<int>{0, 0, 0, 2}));
        DoubleClick(page, 3);  // 2 -> 3: asymmetric leaves the variants disabled
        EXPECT_TRUE(On(page, CPPageHybridProcess::IDC_ASYMMETRIC));
        EXPECT_FALSE(On(page, CPPageHybridProcess::IDC_SYMMETRIC));
        EXPECT_FALSE(Enabled(page, CPPageHybridProcess::IDC_LEFT));
        EXPECT_TRUE(Enabled(page, CPPageHybridProcess::IDC_SYMMETRIC));
    });
    // The codes went from 1, 3, 0, 2 to 0, 0, 0, 3, so only band 2 counts as unchanged.
    EXPECT_EQ(changed, (std::vector<int>{1, 1, 0, 1}));
    EXPECT_TRUE(options->m_bSymmetricCopy);
}

TEST_F(HybridProcessPage, OneSideModeAsksWhenBandsDifferAndCancelKeepsThem) {
    options->m_nERMeasurement = 1;
    // Band 1 uses the mean of both sides, which the one-side mode does not offer, so switching
    // modes has to ask.
    SetCodes({0, 2, 0, 0});
    host.AnswerMessageBox(IDCANCEL);
    Run([](CPPageHybridProcess& page) {
        CScriptedHost::Click(page, CPPageHybridProcess::IDC_ER_ONE_SIDE);
        EXPECT_EQ(page.m_nERMeasurement, 1);
        // The click had already moved the radio button, so cancelling must set it back as well as
        // keep the mode and the codes.
        EXPECT_TRUE(On(page, CPPageHybridProcess::IDC_ER_BOTH_SIDES));
        EXPECT_EQ(Codes(page), (std::vector<int>{0, 2, 0, 0}));
    });
    EXPECT_EQ(changed, (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(options->m_nERMeasurement, 1);

    // The cancelled run stored the same codes and mode again, so the second run starts from the
    // same position and asks once more.
    host.AnswerMessageBox(IDOK);
    Run([](CPPageHybridProcess& page) {
        CScriptedHost::Click(page, CPPageHybridProcess::IDC_ER_ONE_SIDE);
        EXPECT_EQ(Codes(page), (std::vector<int>{0, 0, 0, 0}));
        EXPECT_FALSE(Enabled(page, CPPageHybridProcess::IDC_BOTH_MEAN));
        EXPECT_FALSE(Enabled(page, CPPageHybridProcess::IDC_ASYMMETRIC));
        // In this mode a double click only swaps 0 and 1, and all bands follow.
        DoubleClick(page, 2);  // every band turns to the other side
        EXPECT_EQ(Codes(page), (std::vector<int>{1, 1, 1, 1}));
    });
    // 0 stands for the one-side mode and 1 for both sides.
    EXPECT_EQ(options->m_nERMeasurement, 0);
    EXPECT_EQ(host.MessageBoxes().size(), 2u);
}

TEST_F(HybridProcessPage, AsymmetricBandsAskOnceForTheSymmetricCopy) {
    options->m_nERMeasurement = 1;
    // The question comes up only while the copy is on. Yes turns it off, so the second band finds
    // nothing to ask, and the single queued answer is enough.
    options->m_bSymmetricCopy = TRUE;
    SetCodes({0, 0, 0, 0});
    host.AnswerMessageBox(IDYES);
    Run([](CPPageHybridProcess& page) {
        for (int i : {1, 2}) {
            // The variant buttons act on the selected band, so the row is selected before the
            // click.
            AfxUserSelect(page.GetDlgItem(CPPageHybridProcess::IDC_BANDS), i);
            CScriptedHost::Click(page, CPPageHybridProcess::IDC_ASYMMETRIC);
        }
        EXPECT_EQ(Codes(page), (std::vector<int>{0, 3, 3, 0}));
    });
    EXPECT_EQ(host.MessageBoxes().size(), 1u);
    EXPECT_FALSE(options->m_bSymmetricCopy);
    EXPECT_EQ(changed, (std::vector<int>{0, 1, 1, 0}));
}
