// The CLF dip table of a Hybrid SEA model: the pairs whose CLF dips below the threshold times
// both neighbouring bands, the threshold read on Enter, copying and closing.
#include <gtest/gtest.h>

#include "app/ExampleProject.h"
#include "app/ModelWindows.h"
#include "core/HSEAMatrixFunction.h"
#include "core/HSEAVectorFunction.h"
#include "platform/ui/DocViewDefs.h"
#include "platform/ui/UserInput.h"
#include "support/HybridFixture.h"
#include "support/ScriptedHost.h"
#include "update/dialogs/DlgClfDipTable.h"

namespace {

class ClfDipTable : public apptest::Project {
protected:
    void SetUp() override {
        Project::SetUp();
        MakeBase(Path("dips.kvp"));
        M = hybrid->GetEtaMatrix(FALSE);
        ASSERT_NE(M, nullptr);
        bands = static_cast<int>(M->GetFrequencyCount());
        ASSERT_GE(bands, 4);
    }
    void TearDown() override {
        if (hybrid) hybrid->CloseClfDipTable();
        Project::TearDown();
    }
    // Sets the CLF source -> receiver at the band to the value (through the loss matrix).
    void SetClf(const char* source, const char* receiver, int band, double clf) {
        const int c = M->GetColIndex(source), r = M->GetRowIndex(receiver);
        ASSERT_GE(c, 0);
        ASSERT_GE(r, 0);
        *M->GetValuePtr(band, r, c) = -clf * hybrid->GetModalDensity(source, band);
    }
    // The same CLF in every band.
    void Flatten(const char* source, const char* receiver, double clf) {
        for (int b = 0; b < bands; b++) SetClf(source, receiver, b, clf);
    }
    void FlattenAll() {
        const char* names[] = {"FLOOR-F", "WALL-F", "ROOM-"};
        for (const char* s : names)
            for (const char* r : names)
                if (std::string(s) != r) Flatten(s, r, 1e-3);
    }
    CDlgClfDipTable* Open() {
        EXPECT_TRUE(hybrid->ShowClfDipTable(nullptr));
        return static_cast<CDlgClfDipTable*>(CModelWindows::Find(hybrid, EModelWindow::ClfDipTable));
    }

    CScriptedHost host;
    CHSEAMatrixFunction* M = nullptr;
    int bands = 0;
};

TEST_F(ClfDipTable, ListsEachDippingDirectedPairOnce) {
    FlattenAll();
    // FLOOR -> WALL dips at band 2 (half a percent of both neighbours) and at the first band;
    // WALL -> FLOOR at band 1 lies below 1 % of one neighbour only: no dip. A CLF of 0 is none.
    SetClf("FLOOR-F", "WALL-F", 2, 0.5e-5);
    SetClf("FLOOR-F", "WALL-F", 0, 0.9e-5);
    SetClf("WALL-F", "FLOOR-F", 2, 4e-3);
    SetClf("WALL-F", "FLOOR-F", 1, 2e-5);
    SetClf("ROOM-", "FLOOR-F", 3, 0.0);
    // The room's CLF into the wall dips at the last band.
    SetClf("ROOM-", "WALL-F", bands - 1, 1e-6);
    CDlgClfDipTable* dlg = Open();
    ASSERT_NE(dlg, nullptr);
    CMSFlexGrid& grid = dlg->GetGrid();
    ASSERT_EQ(grid.GetCols(), bands + 2);
    ASSERT_EQ(grid.GetRows(), 3);
    EXPECT_EQ(grid.GetTextMatrix(0, 2), "100Hz");
    EXPECT_EQ(grid.GetTextMatrix(1, 0), "FLOOR");
    EXPECT_EQ(grid.GetTextMatrix(1, 1), "WALL");
    EXPECT_EQ(grid.GetTextMatrix(1, 2), "9.00E-06");
    EXPECT_EQ(grid.GetTextMatrix(1, 3), "");
    EXPECT_EQ(grid.GetTextMatrix(1, 4), "5.00E-06");
    const int floor = M->GetColIndex("FLOOR-F"), wall = M->GetRowIndex("WALL-F");
    EXPECT_EQ(grid.GetRowData(1), (floor << 16) | wall);
    EXPECT_EQ(grid.GetTextMatrix(2, 0), "ROOM");
    EXPECT_EQ(grid.GetTextMatrix(2, 1), "WALL");
    EXPECT_EQ(grid.GetTextMatrix(2, bands + 1), "1.00E-06");

    // Copying a selection of data columns still writes the two names.
    grid.SetRow(1);
    grid.SetCol(4);
    grid.SetRowSel(2);
    grid.SetColSel(3);
    EXPECT_EQ(dlg->WriteSelection(), "CLF Dip Table:\t" + hybrid->GetName() +
                                         "\r\n\t\t125Hz\t160Hz\r\nFLOOR\tWALL\t\t5.00E-06\r\nROOM\tWALL\t\t\r\n");
    dlg->SendMessage(WM_COMMAND, ID_EDIT_COPY);
    EXPECT_EQ(host.Clipboard(), dlg->WriteSelection());
}

TEST_F(ClfDipTable, TheThresholdIsReadWhenEnterIsPressed) {
    FlattenAll();
    SetClf("WALL-F", "ROOM-", 2, 0.5e-4);  // 5 % of its neighbours
    CDlgClfDipTable* dlg = Open();
    CMSFlexGrid& grid = dlg->GetGrid();
    // No dip: the header and one row that says so.
    const CString strNoDip = LoadText(CDlgClfDipTable::IDS_NO_DIPS);
    ASSERT_FALSE(strNoDip.IsEmpty());
    ASSERT_EQ(grid.GetRows(), 2);
    EXPECT_EQ(grid.GetTextMatrix(1, 0), strNoDip);
    CString threshold;
    dlg->GetDlgItemText(CDlgClfDipTable::IDC_THRESHOLD, threshold);
    EXPECT_EQ(threshold, "1e-2");
    CScriptedHost::SetText(*dlg, CDlgClfDipTable::IDC_THRESHOLD, "0.1");
    EXPECT_EQ(grid.GetRows(), 2);
    ASSERT_TRUE(AfxUserKey(dlg->GetDlgItem(CDlgClfDipTable::IDC_THRESHOLD), VK_RETURN));
    ASSERT_EQ(grid.GetRows(), 2);
    EXPECT_EQ(grid.GetTextMatrix(1, 0), "WALL");
    EXPECT_EQ(grid.GetTextMatrix(1, 1), "ROOM");
    EXPECT_EQ(grid.GetTextMatrix(1, 4), "5.00E-05");
    // A threshold of 0, or one that is no number, empties the table.
    for (const char* text : {"0", "none"}) {
        CScriptedHost::SetText(*dlg, CDlgClfDipTable::IDC_THRESHOLD, text);
        AfxUserKey(dlg->GetDlgItem(CDlgClfDipTable::IDC_THRESHOLD), VK_RETURN);
        EXPECT_EQ(grid.GetRows(), 2) << text;
        EXPECT_EQ(grid.GetTextMatrix(1, 0), strNoDip) << text;
    }
    // The window stays open after Enter; the close box has the model close it.
    EXPECT_EQ(CModelWindows::Find(hybrid, EModelWindow::ClfDipTable), dlg);
    dlg->SendMessage(WM_CLOSE);
    EXPECT_EQ(CModelWindows::Find(hybrid, EModelWindow::ClfDipTable), nullptr);
}

// A modal density of 0 gives no CLF at all, never an infinite one.
TEST_F(ClfDipTable, ZeroModalDensityGivesNoValue) {
    FlattenAll();
    CHSEAVectorFunction* n = hybrid->GetModalDensityFunction(FALSE);
    ASSERT_NE(n, nullptr);
    *n->GetValuePtr(2, n->GetSubsystemIndex("FLOOR-F")) = 0.0;
    CDlgClfDipTable* dlg = Open();
    const int floor = M->GetColIndex("FLOOR-F"), wall = M->GetRowIndex("WALL-F");
    EXPECT_EQ(dlg->GetClfAt(floor, wall, 2), 0.0);
    double value = 0.0;
    EXPECT_FALSE(dlg->GetDipValue(floor, wall, 2, bands, 1e-2, value));
    EXPECT_FALSE(dlg->GetDipValue(floor, wall, 0, 1, 1e-2, value));  // a single band has no dip
    EXPECT_EQ(dlg->GetGrid().GetRows(), 2);
}

}  // namespace

namespace {

// The dip test against the threshold, on values that the matrix holds exactly (a modal density of
// 1): half a percent of both neighbours is a dip at 1e-2, exactly 1 % of one neighbour is not, and
// a value of 0 never is.
TEST_F(ClfDipTable, DipsLieStrictlyBelowTheThresholdTimesEachNeighbour) {
    FlattenAll();
    CHSEAVectorFunction* n = hybrid->GetModalDensityFunction(FALSE);
    const int floorIndex = n->GetSubsystemIndex("FLOOR-F");
    for (int b = 0; b < bands; b++) *n->GetValuePtr(b, floorIndex) = 1.0;
    const double t = 1e-2, neighbour = 1e-3;
    struct Case {
        const char* what;
        double before, value, after;
        bool dip;
    };
    const Case cases[] = {
        {"half a percent of both", neighbour, 0.5e-2 * neighbour, neighbour, true},
        {"exactly the threshold times the band before", neighbour, t * neighbour, 2 * neighbour, false},
        {"exactly the threshold times the band after", 2 * neighbour, t * neighbour, neighbour, false},
        {"zero", neighbour, 0.0, neighbour, false},
    };
    CDlgClfDipTable* dlg = Open();
    ASSERT_NE(dlg, nullptr);
    const int floor = M->GetColIndex("FLOOR-F"), wall = M->GetRowIndex("WALL-F");
    for (const Case& c : cases) {
        SetClf("FLOOR-F", "WALL-F", 1, c.before);
        SetClf("FLOOR-F", "WALL-F", 2, c.value);
        SetClf("FLOOR-F", "WALL-F", 3, c.after);
        ASSERT_EQ(dlg->GetClfAt(floor, wall, 2), c.value) << c.what;
        double value = -1.0;
        EXPECT_EQ(dlg->GetDipValue(floor, wall, 2, bands, t, value), c.dip) << c.what;
        if (c.dip) EXPECT_EQ(value, c.value) << c.what;
    }
}

// A model of a single band has no neighbouring band to compare with: the table lists nothing and
// reads no second band.
TEST(ClfDipTableOfOneBand, ListsNothing) {
    kvtest::CHybridFixture f({500.0});
    f.Plate("A").Plate("B").Couple("A", "B", 1e-9);
    CHSEAModelData* model = f.Build();
    CDlgClfDipTable dlg(model, nullptr);
    ASSERT_TRUE(dlg.Create(CDlgClfDipTable::IDD, nullptr));
    EXPECT_EQ(dlg.GetGrid().GetCols(), 3);
    EXPECT_EQ(dlg.GetGrid().GetRows(), 2);
    EXPECT_EQ(dlg.GetGrid().GetTextMatrix(1, 0), LoadText(CDlgClfDipTable::IDS_NO_DIPS));
    dlg.DestroyWindow();
}

}  // namespace
