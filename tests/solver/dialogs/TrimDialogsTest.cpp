// The model type dialog and the new-trim dialog driven by control id.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/AppSystemContext.h"
#include "app/ExampleProject.h"
#include "platform/base/Path.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/UserInput.h"
#include "solver/Trim.h"
#include "solver/TrimDatabase.h"
#include "solver/TrimMap.h"
#include "solver/dialogs/DlgModelTypeView.h"
#include "solver/dialogs/DlgModifyTrim.h"
#include "support/ScriptedHost.h"
#include "support/TestContext.h"

namespace {

// ---- the model type ------------------------------------------------------------------------------

int CheckedType(CWnd& dlg) {
    // Relies on the ids of the three type buttons following one another, so that the offset from
    // the first is the model type. Gives -1 when none is checked.
    for (int i = 0; i < 3; i++)
        if (dlg.IsDlgButtonChecked(CDlgModelTypeView::IDC_TYPE_0 + i) == BST_CHECKED) return i;
    return -1;
}

// The type goes in through the member before DoModal and comes out of it after OK: preset 1,
// clicked 2, read 2.
TEST(ModelTypeView, EditableDialogGivesTheChosenType) {
    CScriptedHost host;
    host.OnDialog(CDlgModelTypeView::IDD, [&](CWnd& dlg) {
        EXPECT_EQ(CheckedType(dlg), 1);
        EXPECT_TRUE(dlg.GetDlgItem(IDCANCEL)->IsWindowEnabled());
        CScriptedHost::Click(dlg, CDlgModelTypeView::IDC_TYPE_2);
        CScriptedHost::Click(dlg, IDOK);
    });
    CDlgModelTypeView dialog(TRUE);
    // Set before DoModal, because the buttons are checked from it when the dialog opens.
    dialog.m_nModelType = 1;
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_nModelType, 2);
}

// Changes the buttons from code, as a user could not, to show that a read-only dialog does not
// take its type from them.
TEST(ModelTypeView, ReadOnlyDialogKeepsThePresetType) {
    CScriptedHost host;
    host.OnDialog(CDlgModelTypeView::IDD, [&](CWnd& dlg) {
        for (int i = 0; i < 3; i++) EXPECT_FALSE(dlg.GetDlgItem(CDlgModelTypeView::IDC_TYPE_0 + i)->IsWindowEnabled());
        // The buttons are disabled: a person cannot change them; OK closes anyway.
        dlg.CheckDlgButton(CDlgModelTypeView::IDC_TYPE_1, BST_CHECKED);
        dlg.CheckDlgButton(CDlgModelTypeView::IDC_TYPE_0, BST_UNCHECKED);
        CScriptedHost::Click(dlg, IDOK);
    });
    CDlgModelTypeView dialog(FALSE);
    dialog.m_nModelType = 0;
    ASSERT_EQ(dialog.DoModal(), IDOK);
    // Button 1 was the checked one at OK, yet the preset 0 comes back.
    EXPECT_EQ(dialog.m_nModelType, 0);
}

// A preset of -1 checks no button. OK is then refused and leaves the dialog open, so the same
// script can choose a type and press OK again.
TEST(ModelTypeView, NoChoiceIsRefusedWithAMessage) {
    CScriptedHost host;
    host.OnDialog(CDlgModelTypeView::IDD, [&](CWnd& dlg) {
        EXPECT_EQ(CheckedType(dlg), -1);
        // Registered right before the click that brings up the message; the second OK must pass
        // without one.
        host.AnswerMessageBox("Choose a model type", IDOK);
        CScriptedHost::Click(dlg, IDOK);
        CScriptedHost::Click(dlg, CDlgModelTypeView::IDC_TYPE_0);
        CScriptedHost::Click(dlg, IDOK);
    });
    CDlgModelTypeView dialog(TRUE);
    dialog.m_nModelType = -1;
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_nModelType, 0);
}

// The project's question for a new model, as the windows install it: no way out but OK.
TEST(ModelTypeView, TheNewModelsTypeCannotBeCancelled) {
    CScriptedHost host;
    bool closed = false;
    host.OnDialog(CDlgModelTypeView::IDD, [&](CWnd& dlg) {
        EXPECT_FALSE(dlg.GetDlgItem(IDCANCEL)->IsWindowEnabled());
        // Tries both ways out besides the Cancel button: closing the window and the Escape key.
        AfxUserClose(&dlg);
        AfxUserKey(&dlg, VK_ESCAPE);
        // The handle is tested first, so the visibility is asked only of a window that still
        // exists. The outcome is kept and checked after the dialog has returned.
        closed = !dlg.GetSafeHwnd() || !dlg.IsWindowVisible();
        // Cancel is disabled here, but the type buttons are not: this is not the read-only form of
        // the dialog.
        EXPECT_TRUE(dlg.GetDlgItem(CDlgModelTypeView::IDC_TYPE_1)->IsWindowEnabled());
        CScriptedHost::Click(dlg, CDlgModelTypeView::IDC_TYPE_1);
        CScriptedHost::Click(dlg, IDOK);
    });
    // The function is fetched from the application context rather than built here, so the test
    // covers the one that is installed there.
    CAppSystemContext::ModelTypeDialog choose = CAppSystemContext::Get().GetModelTypeDialog();
    ASSERT_NE(choose, nullptr);
    // Starts at a value other than the one clicked, so the 1 read at the end must have been
    // written by the dialog.
    int type = 2;
    EXPECT_EQ(choose(nullptr, type), IDOK);
    EXPECT_FALSE(closed);
    EXPECT_EQ(type, 1);
}

// The flag file lies in the program folder and not with the files of one test, so it would outlast
// the test and change how the dialog opens in later ones. The fixture deletes it at the end.
class ModelTypeFlag : public apptest::Project {
protected:
    void TearDown() override {
        // Runs even when the test stopped at a failed ASSERT. If there is no file, remove just
        // reports an error, which is not looked at.
        std::remove(FlagPath().c_str());
        Project::TearDown();
    }
    static std::string FlagPath() {
        return std::string(GetProgramFolder().GetString()) + "/" + CDlgModelTypeView::kEditFlagFile;
    }
    CScriptedHost host;
};

// Shows the dialog for one model three times: without the file and OK, with it and OK, with it and
// Cancel. The return value tells whether a new type was stored.
TEST_F(ModelTypeFlag, TheDataTreeStoresTheTypeOnlyWithTheFlagFile) {
    MakeBase(Path("type.kvp"));
    hybrid->SetUpdateModelType(2);
    // Clears a file left by an earlier run, so that the first pass really starts without it.
    std::remove(FlagPath().c_str());
    host.OnDialog(CDlgModelTypeView::IDD, [&](CWnd& dlg) {
        EXPECT_FALSE(dlg.GetDlgItem(CDlgModelTypeView::IDC_TYPE_0)->IsWindowEnabled());
        CScriptedHost::Click(dlg, IDOK);
    });
    // FALSE although OK was pressed: without the file the dialog is read-only and nothing is
    // stored.
    EXPECT_FALSE(CDlgModelTypeView::ShowForModel(hybrid, nullptr));
    EXPECT_EQ(hybrid->GetUpdateModelType(), 2);

    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the dialog looks for it.
    std::ofstream(FlagPath()) << "\n";
    host.OnDialog(CDlgModelTypeView::IDD, [&](CWnd& dlg) {
        CScriptedHost::Click(dlg, CDlgModelTypeView::IDC_TYPE_0);
        CScriptedHost::Click(dlg, IDOK);
    });
    EXPECT_TRUE(CDlgModelTypeView::ShowForModel(hybrid, nullptr));
    EXPECT_EQ(hybrid->GetUpdateModelType(), 0);

    host.OnDialog(CDlgModelTypeView::IDD, [&](CWnd& dlg) {
        CScriptedHost::Click(dlg, CDlgModelTypeView::IDC_TYPE_1);
        CScriptedHost::Click(dlg, IDCANCEL);
    });
    // Type 1 was clicked but cancelled, so the model keeps the 0 of the pass before.
    EXPECT_FALSE(CDlgModelTypeView::ShowForModel(hybrid, nullptr));
    EXPECT_EQ(hybrid->GetUpdateModelType(), 0);
}

// ---- new trims ----------------------------------------------------------------------------------

tagTRIMLAYER* Layer(int type, double thickness) {
    // Made on the heap and handed to a trim or a trim map by the caller. The thickness is in
    // metres, so 0.001 is shown as 1 mm in the dialog.
    auto* layer = new tagTRIMLAYER;
    layer->nType = type;
    layer->dThickness = thickness;
    layer->dDensity = 7800;
    return layer;
}

// The coverage is a fraction of the shell area: 0.5 stands for 50 %.
CTrim* TrimOf(double coverage) {
    auto* trim = new CTrim;
    trim->SetCoverage(coverage);
    return trim;
}

// The list control writes the heading into the buffer given in pszText, which LVCF_TEXT asks for.
// The buffer starts zeroed, so a column that cannot be read gives an empty string, and the
// returned CString is built before the buffer goes out of scope.
CString Heading(CListCtrl* list, int col) {
    char text[64] = {};
    LVCOLUMN column = {};
    column.mask = LVCF_TEXT;
    column.pszText = text;
    column.cchTextMax = sizeof(text);
    list->GetColumn(col, &column);
    return text;
}

// Reads the three columns number, area in m² and area in percent as text, so a comparison covers
// their formatting too.
std::vector<std::vector<CString>> Rows_TrimDialogs(CListCtrl* list) {
    std::vector<std::vector<CString>> rows;
    for (int i = 0; i < list->GetItemCount(); i++)
        rows.push_back({list->GetItemText(i, 0), list->GetItemText(i, 1), list->GetItemText(i, 2)});
    return rows;
}

// Builds a small trim database by hand, without a project. Its three shells differ in which side
// has a trim and which cavities they face, and Run shows the dialog on it.
class NewTrims : public ::testing::Test {
protected:
    void SetUp() override {
        // PANEL: bare on both sides, the base a plate with one bonded layer. DOOR: bare.
        // TRIMMED: a trim on its negative side.
        auto* panel = new CTrimMapSet("PANEL", "ROOM", "BOOT", &database);
        database.AddChild(panel);
        // An area of 2 m² makes the two columns of the trim list differ: 60 % is 1.2 m².
        panel->GetTrimMap(0)->SetShellArea(2.0);
        panel->GetTrimMap(0)->AddBaseLayer(Layer(tagTRIMLAYER::typePlate, 0.001));
        panel->GetTrimMap(0)->AddBaseLayer(Layer(tagTRIMLAYER::typePlate, 0.002));
        auto* trimmed = new CTrimMapSet("TRIMMED", "ROOM", "", &database);
        database.AddChild(trimmed);
        // The trim is on side 1 only. One trimmed side is enough to keep the shell out of the
        // dialog's list.
        trimmed->GetTrimMap(1)->AddTrim(TrimOf(0.5));
        auto* door = new CTrimMapSet("DOOR", "", "ROOM", &database);
        database.AddChild(door);
        door->GetTrimMap(1)->SetShellArea(0.5);
    }
    // Side 0 is the positive side and side 1 the negative one. Gives the map in the database, so a
    // test can see what the dialog wrote while it is still open.
    CTrimMap* Panel(int side) { return database.GetTrimMap("PANEL", side); }
    static CListCtrl* Trims(CWnd& dlg) { return static_cast<CListCtrl*>(dlg.GetDlgItem(CDlgModifyTrim::IDC_TRIMS)); }
    static CMSFlexGrid* Layers(CDlgModifyTrim& dlg) { return static_cast<CMSFlexGrid*>(dlg.GetDlgItem(CDlgModifyTrim::IDC_LAYERS)); }
    static CString Text(CWnd& dlg, int nID) {
        CString text;
        dlg.GetDlgItemText(nID, text);
        return text;
    }
    // Chooses PANEL's positive side, adds a trim of the percentage and selects its row.
    static void AddTrim(CWnd& dlg, const char* percent) {
        // The field is filled before the button is clicked, since the click reads it. The trim
        // goes to the shell and side chosen in the dialog at that moment.
        CScriptedHost::SetText(dlg, CDlgModifyTrim::IDC_AREA_PERCENT, percent);
        CScriptedHost::Click(dlg, CDlgModifyTrim::IDC_ADD_TRIM);
    }
    static void SelectTrim(CWnd& dlg, int row) { CScriptedHost::Select(dlg, CDlgModifyTrim::IDC_TRIMS, row); }
    // Shows the dialog on the fixture's database and runs the script in it. The dialog ends with
    // this method, so its return value and flag are copied into members for the test to check
    // afterwards.
    void Run(std::function<void(CDlgModifyTrim&)> script, CModelData* model = nullptr) {
        CDlgModifyTrim dialog(&database, model);
        host.OnDialog(CDlgModifyTrim::IDD, [&](CWnd& dlg) { script(static_cast<CDlgModifyTrim&>(dlg)); });
        result = dialog.DoModal();
        flag = dialog.m_bFlag;
    }

    kvtest::CTestContext context;
    CScriptedHost host;
    CTrimDatabase database{nullptr};
    INT_PTR result = 0;
    BOOL flag = FALSE;
};

// TRIMMED has a trim and is missing from the list; PANEL and DOOR appear in the order in which
// they were added.
TEST_F(NewTrims, ShellsWithATrimAreNotOffered) {
    Run([&](CDlgModifyTrim& dlg) {
        auto* combo = static_cast<CComboBox*>(dlg.GetDlgItem(CDlgModifyTrim::IDC_SHELL));
        ASSERT_EQ(combo->GetCount(), 2);
        CString name;
        combo->GetLBText(0, name);
        EXPECT_EQ(name, "PANEL");
        combo->GetLBText(1, name);
        EXPECT_EQ(name, "DOOR");
        // No shell is chosen yet, so the trim list is empty.
        EXPECT_EQ(Trims(dlg)->GetItemCount(), 0);
        CScriptedHost::SelectText(dlg, CDlgModifyTrim::IDC_SHELL, "PANEL");
        EXPECT_EQ(Text(dlg, CDlgModifyTrim::IDC_POSITIVE_CAVITY), "ROOM");
        EXPECT_EQ(Text(dlg, CDlgModifyTrim::IDC_NEGATIVE_CAVITY), "BOOT");
        EXPECT_EQ(Text(dlg, CDlgModifyTrim::IDC_SHELL_AREA), "2");
        // PANEL's base has two layers. The first is the plate itself, so one bonded layer is
        // counted.
        EXPECT_EQ(Text(dlg, CDlgModifyTrim::IDC_LAYER_COUNT), "1");
        CScriptedHost::SetCheck(dlg, CDlgModifyTrim::IDC_FLAG, BST_CHECKED);
        CScriptedHost::Click(dlg, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(flag);
}

// Works through the limit of 100 % per side when adding and when changing a trim, then deletes one
// and turns to the other side.
TEST_F(NewTrims, TrimsCoverAtMostTheWholeShell) {
    Run([&](CDlgModifyTrim& dlg) {
        CScriptedHost::SelectText(dlg, CDlgModifyTrim::IDC_SHELL, "PANEL");
        // 60 % is accepted. A further 50 % would make 110 % and is refused, while 40 % reaches
        // exactly 100 %, which is still allowed.
        AddTrim(dlg, "60");
        host.AnswerMessageBox("The total trim area is over the shell area.", IDOK);
        AddTrim(dlg, "50");
        // Read from the database while the dialog is open: a trim is written there at once and not
        // on OK.
        EXPECT_EQ(Panel(0)->GetTrimCount(), 1);
        AddTrim(dlg, "40");
        ASSERT_EQ(Panel(0)->GetTrimCount(), 2);
        EXPECT_EQ(Panel(0)->GetTotalCoverage(), 1.0);
        // The list shows the trims' areas in m² and percent; the area field is cleared.
        EXPECT_EQ(Heading(Trims(dlg), 1), "Area(m^2)");
        EXPECT_EQ(Heading(Trims(dlg), 2), "Area(%)");
        // Areas are the share of the 2 m² shell, 0.6 x 2 = 1.2 and 0.4 x 2 = 0.8. The percentages
        // have one decimal and are padded to six characters.
        EXPECT_EQ(Rows_TrimDialogs(Trims(dlg)), (std::vector<std::vector<CString>>{{"1", "1.2", "  60.0"}, {"2", "0.8", "  40.0"}}));
        EXPECT_EQ(Text(dlg, CDlgModifyTrim::IDC_AREA_PERCENT), "0");
        // Raising the second trim to 50 % would exceed the shell: its 40 % stays.
        SelectTrim(dlg, 1);
        // Selecting a row loads its percentage into the field, which had been cleared after the
        // last trim was added.
        EXPECT_EQ(Text(dlg, CDlgModifyTrim::IDC_AREA_PERCENT), "40");
        CScriptedHost::SetText(dlg, CDlgModifyTrim::IDC_AREA_PERCENT, "50");
        host.AnswerMessageBox("over the shell area", IDOK);
        CScriptedHost::Click(dlg, CDlgModifyTrim::IDC_SET_AREA);
        EXPECT_EQ(Panel(0)->GetTrim(1)->GetCoverage(), 0.4);
        // The old share of the trim does not count against the new one: 60 + 30 = 90 % fits,
        // whereas 60 + 40 + 30 = 130 % would have been refused.
        CScriptedHost::SetText(dlg, CDlgModifyTrim::IDC_AREA_PERCENT, "30");
        CScriptedHost::Click(dlg, CDlgModifyTrim::IDC_SET_AREA);
        EXPECT_DOUBLE_EQ(Panel(0)->GetTrim(1)->GetCoverage(), 0.3);
        EXPECT_EQ(Trims(dlg)->GetItemText(1, 2), "  30.0");
        // A percentage above 100 is refused when the fields are read.
        host.AnswerMessageBox("", IDOK);
        CScriptedHost::SetText(dlg, CDlgModifyTrim::IDC_AREA_PERCENT, "120");
        CScriptedHost::Click(dlg, CDlgModifyTrim::IDC_ADD_TRIM);
        // Still two trims: the 120 was not added.
        EXPECT_EQ(Panel(0)->GetTrimCount(), 2);
        // Deleting the first trim.
        SelectTrim(dlg, 0);
        CScriptedHost::Click(dlg, CDlgModifyTrim::IDC_DELETE_TRIM);
        ASSERT_EQ(Panel(0)->GetTrimCount(), 1);
        // The second trim moved up to index 0, with the 30 % it was given last.
        EXPECT_DOUBLE_EQ(Panel(0)->GetTrim(0)->GetCoverage(), 0.3);
        EXPECT_EQ(Trims(dlg)->GetItemCount(), 1);
        // The other side is another map.
        CScriptedHost::Click(dlg, CDlgModifyTrim::IDC_NEGATIVE);
        EXPECT_EQ(Trims(dlg)->GetItemCount(), 0);
        // A full 100 % fits although the positive side still has a trim of 30 %: the coverage is
        // summed for each side on its own.
        AddTrim(dlg, "100");
        EXPECT_EQ(Panel(1)->GetTrimCount(), 1);
        CScriptedHost::Click(dlg, IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
}

// Fills the fields once and adds one layer of each of the four types from them, to show which
// fields a type takes. One layer is then edited and deleted through the grid.
TEST_F(NewTrims, LayersTakeTheFieldsTheirTypeUses) {
    Run([&](CDlgModifyTrim& dlg) {
        CScriptedHost::SelectText(dlg, CDlgModifyTrim::IDC_SHELL, "PANEL");
        AddTrim(dlg, "50");
        // Without a selected trim a layer goes nowhere.
        CScriptedHost::Click(dlg, CDlgModifyTrim::IDC_ADD_LAYER);
        SelectTrim(dlg, 0);
        host.AnswerMessageBox("Chose a layer type first.", IDOK);
        CScriptedHost::Click(dlg, CDlgModifyTrim::IDC_ADD_LAYER);
        // The trim object itself, so the checks below see the layers as the dialog stores them.
        CTrim* trim = Panel(0)->GetTrim(0);
        EXPECT_EQ(trim->GetLayerCount(), 0);

        // Typed in millimetres and stored in metres: 20 becomes 0.02. The values stay in the
        // fields for all four layers that follow.
        CScriptedHost::SetText(dlg, CDlgModifyTrim::IDC_THICKNESS, "20");
        CScriptedHost::SetText(dlg, CDlgModifyTrim::IDC_DENSITY, "30");
        CScriptedHost::SetText(dlg, CDlgModifyTrim::IDC_TENSILE_MODULUS, "2e5");
        CScriptedHost::SetText(dlg, CDlgModifyTrim::IDC_SHEAR_MODULUS, "1e5");
        CScriptedHost::SetText(dlg, CDlgModifyTrim::IDC_FLOW_RESISTIVITY, "15000");
        CScriptedHost::Click(dlg, CDlgModifyTrim::IDC_FIBER);
        // A field that the chosen type does not use is disabled but keeps its text, so the foam
        // layer added next can still take the moduli.
        EXPECT_FALSE(dlg.GetDlgItem(CDlgModifyTrim::IDC_TENSILE_MODULUS)->IsWindowEnabled());
        EXPECT_TRUE(dlg.GetDlgItem(CDlgModifyTrim::IDC_FLOW_RESISTIVITY)->IsWindowEnabled());
        // What was typed stays when a type is chosen.
        EXPECT_EQ(Text(dlg, CDlgModifyTrim::IDC_THICKNESS), "20");
        CScriptedHost::Click(dlg, CDlgModifyTrim::IDC_ADD_LAYER);
        CScriptedHost::Click(dlg, CDlgModifyTrim::IDC_FOAM);
        EXPECT_TRUE(dlg.GetDlgItem(CDlgModifyTrim::IDC_SHEAR_MODULUS)->IsWindowEnabled());
        CScriptedHost::Click(dlg, CDlgModifyTrim::IDC_ADD_LAYER);
        CScriptedHost::Click(dlg, CDlgModifyTrim::IDC_PLATE);
        EXPECT_FALSE(dlg.GetDlgItem(CDlgModifyTrim::IDC_FLOW_RESISTIVITY)->IsWindowEnabled());
        CScriptedHost::Click(dlg, CDlgModifyTrim::IDC_ADD_LAYER);
        CScriptedHost::Click(dlg, CDlgModifyTrim::IDC_GAP);
        CScriptedHost::Click(dlg, CDlgModifyTrim::IDC_ADD_LAYER);
        ASSERT_EQ(trim->GetLayerCount(), 4);

        struct Want {
            int type;
            double density, tensile, shear, flow;
        };
        // A value the type does not use is stored as 0 even though its field held a number. The
        // gap takes a density of its own, 1.21, instead of the 30 that was typed.
        const Want want[] = {{tagTRIMLAYER::typeFiber, 30, 0, 0, 15000},
                             {tagTRIMLAYER::typeFoam, 30, 2e5, 1e5, 15000},
                             {tagTRIMLAYER::typePlate, 30, 2e5, 1e5, 0},
                             {tagTRIMLAYER::typeGap, 1.21, 0, 0, 0}};
        for (int i = 0; i < 4; i++) {
            const tagTRIMLAYER* layer = trim->GetLayer(i);
            // The index is added to a failure message so that it names the layer.
            EXPECT_EQ(layer->nType, want[i].type) << i;
            EXPECT_DOUBLE_EQ(layer->dThickness, 0.02) << i;
            EXPECT_EQ(layer->dDensity, want[i].density) << i;
            EXPECT_EQ(layer->dTensileModulus, want[i].tensile) << i;
            EXPECT_EQ(layer->dShearModulus, want[i].shear) << i;
            EXPECT_EQ(layer->dFlowResistivity, want[i].flow) << i;
        }
        CMSFlexGrid* grid = Layers(dlg);
        // Four layers and the heading row. Grid row n therefore shows layer n - 1.
        ASSERT_EQ(grid->GetRows(), 5);
        EXPECT_EQ(grid->GetTextMatrix(0, 2), "Thickness[mm]");
        EXPECT_EQ(grid->GetTextMatrix(1, 1), "Fiber");
        EXPECT_EQ(grid->GetTextMatrix(4, 1), "Gap");
        EXPECT_EQ(grid->GetTextMatrix(4, 2), "20");

        // Clicking a layer shows its values and its type.
        ASSERT_TRUE(AfxUserGridClick(grid, 3, 1));
        EXPECT_EQ(dlg.IsDlgButtonChecked(CDlgModifyTrim::IDC_PLATE), BST_CHECKED);
        EXPECT_EQ(dlg.IsDlgButtonChecked(CDlgModifyTrim::IDC_GAP), BST_UNCHECKED);
        EXPECT_EQ(Text(dlg, CDlgModifyTrim::IDC_TENSILE_MODULUS), "200000");
        // The 15000 typed earlier has been replaced by the stored value of the plate.
        EXPECT_EQ(Text(dlg, CDlgModifyTrim::IDC_FLOW_RESISTIVITY), "0");
        // Writing the fields into it changes its values, not its type.
        CScriptedHost::SetText(dlg, CDlgModifyTrim::IDC_THICKNESS, "1.5");
        CScriptedHost::SetText(dlg, CDlgModifyTrim::IDC_DENSITY, "2700");
        CScriptedHost::Click(dlg, CDlgModifyTrim::IDC_WRITE_LAYER);
        EXPECT_EQ(trim->GetLayer(2)->nType, tagTRIMLAYER::typePlate);
        // 1.5 mm in the field is 0.0015 m in the layer.
        EXPECT_DOUBLE_EQ(trim->GetLayer(2)->dThickness, 0.0015);
        EXPECT_EQ(trim->GetLayer(2)->dDensity, 2700);
        EXPECT_EQ(grid->GetTextMatrix(3, 2), "1.5");
        // Deleting it.
        CScriptedHost::Click(dlg, CDlgModifyTrim::IDC_DELETE_LAYER);
        ASSERT_EQ(trim->GetLayerCount(), 3);
        // The gap moves from index 3 to 2 and closes the hole left by the plate.
        EXPECT_EQ(trim->GetLayer(2)->nType, tagTRIMLAYER::typeGap);
        EXPECT_EQ(grid->GetRows(), 4);
        CScriptedHost::Click(dlg, IDOK);
    });
    EXPECT_EQ(result, IDOK);
}

// Gives three layers the thicknesses 1, 2 and 3 mm, so that the list of thicknesses tells their
// order after a move.
TEST_F(NewTrims, LayersMoveUpAndDownWithinTheTrim) {
    CTrim* trim = nullptr;
    // Holds the trim by reference, since the pointer is set only inside the script; it must not be
    // called before that.
    auto thicknesses = [&] {
        std::vector<double> t;
        for (int i = 0; i < trim->GetLayerCount(); i++) t.push_back(trim->GetLayer(i)->dThickness * 1000);
        return t;
    };
    Run([&](CDlgModifyTrim& dlg) {
        CScriptedHost::SelectText(dlg, CDlgModifyTrim::IDC_SHELL, "DOOR");
        // Uses the second shell and its negative side, so the layer buttons are tried on a map
        // other than the default one.
        CScriptedHost::Click(dlg, CDlgModifyTrim::IDC_NEGATIVE);
        AddTrim(dlg, "50");
        trim = database.GetTrimMap("DOOR", 1)->GetTrim(0);
        ASSERT_NE(trim, nullptr);
        // Added straight to the trim, past the dialog. The row is selected after this, which fills
        // the grid with these layers.
        for (int i = 1; i <= 3; i++) trim->AddLayer(Layer(tagTRIMLAYER::typeFiber, i * 0.001));
        SelectTrim(dlg, 0);
        CMSFlexGrid* grid = Layers(dlg);
        ASSERT_EQ(grid->GetRows(), 4);
        // The first layer up and the last one down change nothing.
        ASSERT_TRUE(AfxUserGridClick(grid, 1, 1));
        CScriptedHost::Click(dlg, CDlgModifyTrim::IDC_LAYER_UP);
        ASSERT_TRUE(AfxUserGridClick(grid, 3, 1));
        CScriptedHost::Click(dlg, CDlgModifyTrim::IDC_LAYER_DOWN);
        // Row 1 has nothing above it and row 3 nothing below it, so both clicks leave the order
        // alone.
        EXPECT_EQ(thicknesses(), (std::vector<double>{1, 2, 3}));
        // The last layer up twice: it becomes the first and stays the current row.
        CScriptedHost::Click(dlg, CDlgModifyTrim::IDC_LAYER_UP);
        // The current row follows the layer from 3 to 2 and then to 1, so a second click moves the
        // same layer on: 1,2,3 becomes 1,3,2 and then 3,1,2.
        EXPECT_EQ(grid->GetRow(), 2);
        CScriptedHost::Click(dlg, CDlgModifyTrim::IDC_LAYER_UP);
        EXPECT_EQ(grid->GetRow(), 1);
        EXPECT_EQ(thicknesses(), (std::vector<double>{3, 1, 2}));
        EXPECT_EQ(grid->GetTextMatrix(1, 2), "3");
        CScriptedHost::Click(dlg, CDlgModifyTrim::IDC_LAYER_DOWN);
        EXPECT_EQ(grid->GetRow(), 2);
        // One step down swaps the 3 mm layer with the 1 mm layer below it.
        EXPECT_EQ(thicknesses(), (std::vector<double>{1, 3, 2}));
        CScriptedHost::Click(dlg, IDOK);
    });
}

// The rebuild command lays the imported model's trim on the chosen side again.
class TrimsOfExample : public apptest::Project {
protected:
    CScriptedHost host;
};

// Builds a trim database from the example model, removes the trim of FLOOR and lets the dialog put
// it back from the model.
TEST_F(TrimsOfExample, RebuildTakesTheTrimOfTheImportedModel) {
    CHSEAProject* project = MakeBase(Path("rebuild.kvp"));
    CModelData* model = project->GetModelData(TRUE);
    ASSERT_NE(model, nullptr);
    // A database of the test's own, so the removal and the rebuild are done on this object.
    CTrimDatabase built(nullptr);
    ASSERT_TRUE(built.Build(model));
    CTrimMapSet* floor = built.FindTrimMapSet("FLOOR");
    ASSERT_NE(floor, nullptr);
    // The side with the trim is searched for rather than assumed; -1 means that neither has one.
    int side = -1;
    for (int s = 0; s < 2; s++)
        if (floor->GetTrimMap(s)->GetTrimCount() > 0) side = s;
    ASSERT_GE(side, 0);
    CTrimMap* map = floor->GetTrimMap(side);
    // Noted before the removal, since the trim it is read from is gone afterwards.
    const int layers = map->GetTrim(0)->GetLayerCount();
    ASSERT_GT(layers, 0);
    // Also needed to reach the shell at all, because the dialog does not offer shells that have a
    // trim.
    map->RemoveTrim(map->GetTrim(0));

    // The rebuild command needs the model as its source; the other trim tests pass none.
    CDlgModifyTrim dialog(&built, model);
    host.OnDialog(CDlgModifyTrim::IDD, [&](CWnd& dlg) {
        CScriptedHost::SelectText(dlg, CDlgModifyTrim::IDC_SHELL, "FLOOR");
        // Chooses the side found above, so the rebuilt trim lands in the map that was emptied.
        CScriptedHost::Click(dlg, side == 0 ? CDlgModifyTrim::IDC_POSITIVE : CDlgModifyTrim::IDC_NEGATIVE);
        EXPECT_EQ(static_cast<CListCtrl*>(dlg.GetDlgItem(CDlgModifyTrim::IDC_TRIMS))->GetItemCount(), 0);
        CScriptedHost::Click(dlg, CDlgModifyTrim::IDC_REBUILD);
        auto* list = static_cast<CListCtrl*>(dlg.GetDlgItem(CDlgModifyTrim::IDC_TRIMS));
        ASSERT_EQ(list->GetItemCount(), 1);
        // The rebuilt trim covers the whole shell.
        EXPECT_EQ(list->GetItemText(0, 2), " 100.0");
        CScriptedHost::Click(dlg, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // The map pointer from before the dialog is still used: the rebuild filled the same map. The
    // equal number of layers shows that the trim came back with its layers and not as an empty
    // one.
    EXPECT_EQ(map->GetTrimCount(), 1);
    EXPECT_EQ(map->GetTrim(0)->GetLayerCount(), layers);
}

}  // namespace
