// The settings sheet of a Hybrid SEA model: its model, recalculation, couple and modifier pages,
// and the results that the couple changes put out of date.
#include <string>
#include <vector>

#include "app/ExampleProject.h"
#include "core/StringList.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/UserInput.h"
#include "solver/CoupleRecalc.h"
#include "solver/ModClf.h"
#include "solver/dialogs/DlgEditCoupleInfo.h"
#include "solver/dialogs/DlgSelectSEAModel.h"
#include "solver/dialogs/PSheetHSEAModel.h"
#include "support/ScriptedHost.h"

namespace {

using Rows = std::vector<std::string>;

// One string for each row, its cells joined by "|", as in "FLOOR|ROOM". The number of cells comes
// from the header, so a column added to a page changes the rows expected of it. An empty list
// gives no rows.
Rows ListRows(CListCtrl& list) {
    Rows rows;
    for (int i = 0; i < list.GetItemCount(); i++) {
        std::string row = list.GetItemText(i, 0).str();
        for (int c = 1; c < list.GetHeaderCtrl()->GetItemCount(); c++) row += "|" + list.GetItemText(i, c).str();
        rows.push_back(row);
    }
    return rows;
}

// Lines such as "1 FLOOR", band and name, in the order of the list itself. Nothing is sorted here,
// so the tests fix that order as well.
Rows Records(const CCoupleRecalcList& list) {
    Rows rows;
    for (int i = 0; i < list.GetCount(); i++)
        rows.push_back(std::to_string(list.GetAt(i).nBand) + " " + list.GetAt(i).strName.str());
    return rows;
}

Rows Couples_HSEAModelSheet(CCoupleInfoList& list) {
    // Sorts the list it is given and not a copy: when called with a model's couples it reorders
    // them in the model. In return the expected rows do not depend on the order of adding.
    list.SortCouples();
    Rows rows;
    for (int i = 0; i < list.GetCount(); i++)
        rows.push_back(std::to_string(list.GetAt(i).nBand) + " " + list.GetAt(i).strMain.str() + " " +
                       list.GetAt(i).strSub.str());
    return rows;
}

// A result of one source that records the update-data flags with which it is solved again.
class CRecordingResult : public CHSEAResultData {
public:
    using CHSEAResultData::CHSEAResultData;
    using CHSEAResultData::Update;
    // Solves nothing: it notes the flags as they stand at the moment of the call and reports
    // success. The using line above keeps the other Update overloads visible, which this override
    // would hide.
    BOOL Update(CHSEAData*, int, CHSEAData*) override {
        // Cleared first, so that the flags are those of the last solve and not of several in a
        // row.
        solvedWith.clear();
        for (int b = 0; b < GetBandCount(); b++) solvedWith.push_back(GetUpdateDataFlag(b));
        return TRUE;
    }
    // The flag of each band at the last solve; empty when never solved.
    std::vector<int> solvedWith;
};

// The flags expected when one band is solved: Only(4, 1) is 0, 1, 0, 0. A negative band gives
// zeros throughout; a band must be below nBands, as the index is not checked.
std::vector<int> Only(int nBands, int nBand) {
    std::vector<int> flags(static_cast<std::size_t>(nBands), 0);
    if (nBand >= 0) flags[static_cast<std::size_t>(nBand)] = 1;
    return flags;
}

// The example project: the analytical model of the two plates and the room, a Hybrid SEA model
// with two couples and two results of it whose sources are WALL and FLOOR (with their wave
// signs, as the results of one source name them).
class ModelSheet : public apptest::Project {
protected:
    void SetUp() override {
        Project::SetUp();
        // Comes before the rest because the lines below already use the hybrid model of that
        // project.
        project = MakeBase(Path("sheet.orv"));
        CHSEASubsystemTable inputs;
        for (const char* name : {"FLOOR-F", "WALL-F", "ROOM-"}) inputs.Add(name);
        project->GetInputGroups()->SetInputSubsystems(inputs, project);
        // Couples name a subsystem without its wave sign, results with it. The recalculation has
        // to match FLOOR here with the source FLOOR-F below.
        hybrid->GetCoupleList().AddCouple(1, "FLOOR", "ROOM");
        hybrid->GetCoupleList().AddCouple(2, "FLOOR", "WALL");
        wall = new CRecordingResult(hybrid, "WALL-F", "1W Result [WALL]", project);
        floor = new CRecordingResult(hybrid, "FLOOR-F", "1W Result [FLOOR]", project);
        // The order of adding matters: the recalculation page lists the results in it, WALL at 0
        // and FLOOR at 1.
        project->AddChild(wall);
        project->AddChild(floor);
    }
    // The cast is not checked, so nID must be the id of a list control on that page.
    static CListCtrl& List(CWnd& page, int nID) { return *static_cast<CListCtrl*>(page.GetDlgItem(nID)); }
    // Opens the couple page of the sheet, runs the script on it and presses OK.
    void OnCouplePage(CPSheetHSEAModel& sheet, const std::function<void(CWnd& page)>& script) {
        // The lambda runs later, inside DoModal, when this function has long returned. Therefore
        // the script is captured as a copy, while the sheet is held by reference and must live
        // until then.
        host.OnDialog(0, [&, script](CWnd& d) {
            // Asks the sheet for the page index, because the position of a page depends on the
            // mode of the sheet.
            CScriptedHost::Select(d, AFX_IDC_TAB_CONTROL, sheet.GetPageIndex(&sheet.m_PageCouple));
            script(sheet.m_PageCouple);
            CScriptedHost::Click(d, IDOK);
        });
    }
    void AddCouple(CWnd& page, int band, const char* main, const char* sub) {
        // Must be queued before the click below: the click opens a modal dialog and returns only
        // when that is closed, so its script has to be waiting.
        host.OnDialog(CDlgEditCoupleInfo::IDD, [=](CWnd& d) {
            // Control 4821 is the band, 4083 the main and 4084 the sub subsystem. The band is
            // chosen by index, the names by their text.
            CScriptedHost::Select(d, 4821, band);
            CScriptedHost::SelectText(d, 4083, main);
            CScriptedHost::SelectText(d, 4084, sub);
            CScriptedHost::Click(d, IDOK);
        });
        CScriptedHost::Click(page, CPPageCouple::IDC_ADD);
    }

    CHSEAProject* project = nullptr;
    CRecordingResult* wall = nullptr;
    CRecordingResult* floor = nullptr;
    CScriptedHost host;
};

// Removing one couple and adding another keeps the count, yet both reach the recalculation
// list, and the results of their bands are solved again.
TEST_F(ModelSheet, RemovedAndAddedCouplesBothAreRecalculated) {
    CPSheetHSEAModel sheet(7382u);
    sheet.SetModel(hybrid);
    OnCouplePage(sheet, [&](CWnd& page) {
        CListCtrl& list = List(page, CPPageCouple::IDC_COUPLES);
        for (const auto& [nCol, heading] : {std::pair{0, "Main Input Power"}, std::pair{1, "Sub Input Power"}}) {
            char text[64] = {};
            LVCOLUMN column = {};
            column.mask = LVCF_TEXT;
            column.pszText = text;
            column.cchTextMax = sizeof(text);
            // A failed ASSERT leaves only this script; OnCouplePage then still presses OK, so the
            // sheet does not stay open.
            ASSERT_TRUE(list.GetColumn(nCol, &column));
            EXPECT_STREQ(text, heading);
        }
        EXPECT_EQ(ListRows(list), Rows{});  // band 0 first
        auto* bands = static_cast<CComboBox*>(page.GetDlgItem(CPPageCouple::IDC_BAND));
        EXPECT_EQ(bands->GetCount(), hybrid->GetBandCount());
        CScriptedHost::Select(page, CPPageCouple::IDC_BAND, 1);
        EXPECT_EQ(ListRows(list), Rows{"FLOOR|ROOM"});
        AfxUserSelect(&list, 0);
        // The answer is queued before the click, because the message box appears while the click
        // is being handled.
        host.AnswerMessageBox("Delete the selected couple", IDYES);
        CScriptedHost::Click(page, CPPageCouple::IDC_DELETE);
        EXPECT_EQ(ListRows(list), Rows{});
        // The new couple goes to band 3 although the page shows band 1, so it can be seen only
        // after band 3 is selected below.
        AddCouple(page, 3, "WALL", "FLOOR");
        // A couple the band has already is refused.
        host.AnswerMessageBox("has this couple already", IDOK);
        // Band 2 has had FLOOR and WALL as a couple since SetUp, so this one is turned down and
        // the list of couples stays as it was.
        AddCouple(page, 2, "FLOOR", "WALL");
        CScriptedHost::Select(page, CPPageCouple::IDC_BAND, 3);
        EXPECT_EQ(ListRows(list), Rows{"WALL|FLOOR"});
    });
    ASSERT_EQ(sheet.DoModal(), IDOK);
    // Two couples before and two after: 1 FLOOR ROOM went, 3 WALL FLOOR came and 2 FLOOR WALL was
    // not touched. Comparing counts alone would find no change.
    EXPECT_EQ(Couples_HSEAModelSheet(hybrid->GetCoupleList()), (Rows{"2 FLOOR WALL", "3 WALL FLOOR"}));
    // A record holds the band and the main subsystem of a changed couple, be it removed or added.
    // Band 2 did not change and is missing.
    EXPECT_EQ(Records(sheet.GetRecalcList()), (Rows{"1 FLOOR", "3 WALL"}));

    // The results of those sources are solved again in those bands only.
    CMElementList results;
    project->GetResultsOfModel(hybrid, results);
    // Starts at -1 so that the 0 expected below proves that the function wrote the number of
    // failures.
    int failed = -1;
    EXPECT_EQ(RecalcResultsForCouples(results, sheet.GetRecalcList(), &failed), 2);
    EXPECT_EQ(failed, 0);
    // WALL is the main subsystem of the couple added in band 3, FLOOR that of the one removed from
    // band 1, so each result has a single flag set.
    EXPECT_EQ(wall->solvedWith, Only(wall->GetBandCount(), 3));
    EXPECT_EQ(floor->solvedWith, Only(floor->GetBandCount(), 1));
}

TEST_F(ModelSheet, WithoutChangesNothingIsRecalculated) {
    CPSheetHSEAModel sheet(7382u);
    sheet.SetModel(hybrid);
    OnCouplePage(sheet, [&](CWnd& page) {
        CListCtrl& list = List(page, CPPageCouple::IDC_COUPLES);
        // Band 2 has one couple, so row 0 is FLOOR and WALL. The answer No must leave it there,
        // and OK then finds nothing to hand on.
        CScriptedHost::Select(page, CPPageCouple::IDC_BAND, 2);
        AfxUserSelect(&list, 0);
        host.AnswerMessageBox("Delete the selected couple", IDNO);
        CScriptedHost::Click(page, CPPageCouple::IDC_DELETE);
        EXPECT_EQ(ListRows(list), Rows{"FLOOR|WALL"});
    });
    ASSERT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(sheet.GetRecalcList().GetCount(), 0);
    CMElementList results;
    project->GetResultsOfModel(hybrid, results);
    EXPECT_EQ(RecalcResultsForCouples(results, sheet.GetRecalcList()), 0);
}

// Apply writes the couples at once; OK afterwards adds nothing more. Copying takes another
// model's couples.
TEST_F(ModelSheet, ApplyThenOkAndCopyFromAnotherModel) {
    auto* other = new CHSEAModelData(analytical, project, 1, 0, FALSE, TRUE);
    project->AddChild(other);
    other->GetCoupleList().AddCouple(4, "ROOM", "WALL");
    CPSheetHSEAModel sheet(7382u);
    sheet.SetModel(hybrid);
    host.OnDialog(0, [&](CWnd& d) {
        // In the full sheet the pages are model 0, recalculation 1 and couples 2.
        CScriptedHost::Select(d, AFX_IDC_TAB_CONTROL, 2);
        CWnd& page = sheet.m_PageCouple;
        host.AnswerMessageBox("couples of all bands", IDYES);
        CScriptedHost::Click(page, CPPageCouple::IDC_DELETE_ALL);
        EXPECT_TRUE(d.GetDlgItem(ID_APPLY_NOW)->IsWindowEnabled());
        CScriptedHost::Click(d, ID_APPLY_NOW);
        // Checked while the sheet is still open: the model itself is already empty, not just the
        // page.
        EXPECT_EQ(hybrid->GetCoupleList().GetCount(), 0);
        // Queued from within the running script, as the picker opens on top of the sheet when the
        // copy button is clicked.
        host.OnDialog(CDlgSelectSEAModel::IDD, [&](CWnd& picker) {
            CString caption;
            picker.GetWindowText(caption);
            EXPECT_EQ(caption, "Select Hybrid SEA Model - Copy Couples");
            CScriptedHost::SelectText(picker, CDlgSelectSEAModel::IDC_MODELS, other->GetName());
            CScriptedHost::Click(picker, IDOK);
        });
        CScriptedHost::Click(page, CPPageCouple::IDC_COPY_FROM_MODEL);
        CScriptedHost::Click(d, IDOK);
    });
    ASSERT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(Couples_HSEAModelSheet(hybrid->GetCoupleList()), Rows{"4 ROOM WALL"});
    // What Apply found stays in the list when OK adds its part: bands 1 and 2 come from the
    // deletion, band 4 from the copied couple. Each appears once, although the changes were
    // written in two steps.
    EXPECT_EQ(Records(sheet.GetRecalcList()), (Rows{"1 FLOOR", "2 FLOOR", "4 ROOM"}));
}

TEST_F(ModelSheet, TheModelPageShowsAndWritesTheModelsSettings) {
    // These values are set before SetModel, so that the page has something other than the defaults
    // to show.
    hybrid->m_bKeepReciprocity = TRUE;
    hybrid->m_bSymmetricCopy = TRUE;
    hybrid->GetMergeDataList()->Add("Input Power Data");
    CPSheetHSEAModel sheet(7382u);
    sheet.SetModel(hybrid);
    host.OnDialog(0, [&](CWnd&) {
        CPPageHSEAModel& page = sheet.m_PageModel;
        CString text;
        page.GetDlgItemText(CPPageHSEAModel::IDC_CREATED, text);
        EXPECT_EQ(text, hybrid->GetCreationTime().Format("%m/%d/%Y %H:%M:%S"));
        page.GetDlgItemText(CPPageHSEAModel::IDC_AHP_VERSION, text);
        EXPECT_EQ(text, "N/A");
        page.GetDlgItemText(CPPageHSEAModel::IDC_RECIPROCITY, text);
        EXPECT_EQ(text, "Yes");
        auto* merged = static_cast<CListBox*>(page.GetDlgItem(CPPageHSEAModel::IDC_MERGED));
        ASSERT_EQ(merged->GetCount(), 1);
        // Entry 0 stands for No: after OK the symmetric copy is off, while the reciprocity, which
        // nobody touched, stays on.
        CScriptedHost::Select(page, CPPageHSEAModel::IDC_SYMMETRIC, 0);
        // This button changes the environment of the model from 0 to 1 once OK is pressed; the
        // second half of the test clicks it again and cancels.
        CScriptedHost::Click(page, 4306);
        // The page has no OK of its own; its parent is the sheet that holds the button.
        CScriptedHost::Click(*page.GetParent(), IDOK);
    });
    ASSERT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(hybrid->m_nEnvironment, 1);
    EXPECT_FALSE(hybrid->m_bSymmetricCopy);
    EXPECT_TRUE(hybrid->m_bKeepReciprocity);

    // A model made in 1970 (local time) shows no time; Cancel writes nothing.
    AfxSetTimeClock([] { return LONGLONG{10 * 86400}; });
    // The model takes its creation time from the clock while it is constructed. Ten days after the
    // epoch is 11 January 1970, far enough from New Year that no time zone moves it into 1969.
    auto* old = new CHSEAModelData(analytical, project, 1, 0, FALSE, TRUE);
    project->AddChild(old);
    // The fixed clock comes back at once, so the early time belongs to this one model only.
    AfxSetTimeClock([] { return apptest::kFixedTime; });
    CPSheetHSEAModel second(7382u);
    second.SetModel(old);
    host.OnDialog(0, [&](CWnd& d) {
        CString text;
        second.m_PageModel.GetDlgItemText(CPPageHSEAModel::IDC_CREATED, text);
        EXPECT_EQ(text, "(none)");
        CScriptedHost::Click(second.m_PageModel, 4306);
        CScriptedHost::Click(d, IDCANCEL);
    });
    EXPECT_EQ(second.DoModal(), IDCANCEL);
    EXPECT_EQ(old->m_nEnvironment, 0);
}

TEST_F(ModelSheet, AutomaticRecalculationFlags) {
    // The two flags start out different, so the checks below also tell which result is in which
    // row.
    wall->SetAutoRecalc(TRUE);
    floor->SetAutoRecalc(FALSE);
    CPSheetHSEAModel sheet(7382u);
    sheet.SetModel(hybrid);
    host.OnDialog(0, [&](CWnd& d) {
        CScriptedHost::Select(d, AFX_IDC_TAB_CONTROL, 1);
        CWnd& page = sheet.m_PageAutoRecalc;
        auto* list = static_cast<CCheckListBox*>(page.GetDlgItem(CPPageAutoRecalc::IDC_RESULTS));
        ASSERT_EQ(list->GetCount(), 2);
        CString name;
        list->GetText(0, name);
        EXPECT_EQ(name, wall->GetName());
        EXPECT_EQ(list->GetCheck(0), 1);
        EXPECT_EQ(list->GetCheck(1), 0);
        CScriptedHost::Click(page, CPPageAutoRecalc::IDC_ALL);
        EXPECT_TRUE(d.GetDlgItem(ID_APPLY_NOW)->IsWindowEnabled());
        // Everything was checked just before, so after this WALL is off and FLOOR on, the reverse
        // of the start. Both flags must have been written for the test to pass.
        AfxUserCheck(list, 0, FALSE);
        CScriptedHost::Click(d, IDOK);
    });
    ASSERT_EQ(sheet.DoModal(), IDOK);
    EXPECT_FALSE(wall->GetAutoRecalc());
    EXPECT_TRUE(floor->GetAutoRecalc());
}

// The modifiers, in list order and sorted by a clicked column; mode 1 shows only the couples and
// the modifiers, without Cancel.
TEST_F(ModelSheet, ModifiersAndModeOne) {
    CModClfList* modifiers = hybrid->GetModClfList();
    ASSERT_NE(modifiers, nullptr);
    // The last argument decides the letter in the third column: 1 is shown as G and 0 as D.
    modifiers->Add(std::make_unique<CModClf>("WALL", "ROOM", "", -1, 1));
    modifiers->Add(std::make_unique<CModClf>("FLOOR", "WALL", "", -1, 0));
    CPSheetHSEAModel sheet(7382u);
    sheet.SetModel(hybrid);
    sheet.SetMode(1);
    // With the model and recalculation pages gone, the modifier page has index 1, which the script
    // uses below.
    EXPECT_EQ(sheet.GetPageCount(), 2);
    host.OnDialog(0, [&](CWnd& d) {
        EXPECT_FALSE(d.GetDlgItem(IDCANCEL)->IsWindowEnabled());
        CScriptedHost::Select(d, AFX_IDC_TAB_CONTROL, 1);
        CListCtrl& list = List(sheet.m_PageModifier, CPPageModifier::IDC_MODIFIERS);
        EXPECT_EQ(ListRows(list), (Rows{"WALL|ROOM|G", "FLOOR|WALL|D"}));
        kv_ui::ListColumnClick(&list, 0);
        EXPECT_EQ(ListRows(list), (Rows{"FLOOR|WALL|D", "WALL|ROOM|G"}));
        // D comes before G, so this column gives the order that is there already. The click on
        // column 1 then turns it round, as ROOM comes before WALL.
        kv_ui::ListColumnClick(&list, 2);
        EXPECT_EQ(ListRows(list), (Rows{"FLOOR|WALL|D", "WALL|ROOM|G"}));
        kv_ui::ListColumnClick(&list, 1);
        EXPECT_EQ(ListRows(list), (Rows{"WALL|ROOM|G", "FLOOR|WALL|D"}));
        CScriptedHost::Click(d, IDOK);
    });
    ASSERT_EQ(sheet.DoModal(), IDOK);
}

// The data tree's way: the sheet, and after OK the results of the changed couples solved again.
TEST_F(ModelSheet, EditModelRecalculatesTheChangedBands) {
    host.OnDialog(0, [&](CWnd& d) {
        CString title;
        d.GetWindowText(title);
        EXPECT_EQ(title, "Hybrid SEA Model Settings");
        CScriptedHost::Select(d, AFX_IDC_TAB_CONTROL, 2);
        // EditModel makes the sheet itself, so the test has no page object to use. It finds the
        // page by its window id, which counts down from 0xFFFF by the page index, here 2.
        AddCouple(*d.GetDlgItem(0xFFFF - 2), 5, "WALL", "ROOM");
        CScriptedHost::Click(d, IDOK);
    });
    EXPECT_EQ(CPSheetHSEAModel::EditModel(hybrid, nullptr), IDOK);
    EXPECT_EQ(wall->solvedWith, Only(wall->GetBandCount(), 5));
    // The new couple has WALL as its main subsystem, so the result of FLOOR was not solved at all,
    // not even with all flags at 0.
    EXPECT_TRUE(floor->solvedWith.empty());
}

} // namespace
