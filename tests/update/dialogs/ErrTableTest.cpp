// The error table of a Hybrid SEA model: one column pair per source, the errors of the targets
// with their flags and colours, the average row, the options and source choice, copying.
#include <gtest/gtest.h>

#include <cmath>

#include "ahp/AHPProcessState.h"
#include "app/ExampleProject.h"
#include "app/ModelWindows.h"
#include "core/GfxCalc.h"
#include "core/GfxUtil.h"
#include "expsea/HSEADaqData.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/UserInput.h"
#include "support/ExampleMeasuredData.h"
#include "support/HybridFixture.h"
#include "support/ScriptedHost.h"
#include "support/TestContext.h"
#include "update/ErrTableOptions.h"
#include "update/dialogs/DlgErrTable.h"

namespace {

constexpr double F = CGfxCalc::NoValue;


class ErrTable : public apptest::Project {
protected:
    void SetUp() override {
        Project::SetUp();
        CDlgErrTableOptions::ResetOptions();
        context.onMessage = [](UINT, const CString&) {};
        project = MakeBase(Path("errors.kvp"));
        project->AddChild(new kvtest::CExampleMeasuredData(project, analytical->GetOctaveManager()));
        ASSERT_NE(project->Create1WResult(hybrid, "FLOOR", FALSE, TRUE, FALSE, FALSE), nullptr);
        ASSERT_NE(project->Create1WResult(hybrid, "WALL", FALSE, TRUE, FALSE, FALSE), nullptr);
        project->GetOptions()->SetErrThreshold(1.0, 3.0);
    }
    void TearDown() override {
        if (hybrid) hybrid->CloseErrTable();
        CDlgErrTableOptions::ResetOptions();
        Project::TearDown();
    }
    CDlgErrTable* Open(int band) {
        EXPECT_TRUE(CDlgErrTable::OpenForModel(hybrid, band, nullptr));
        return static_cast<CDlgErrTable*>(CModelWindows::Find(hybrid, EModelWindow::ErrTable));
    }
    // The body rows' flag texts of a source's column pair.
    static std::vector<CString> Flags(CDlgErrTable* dlg, long flagColumn) {
        std::vector<CString> flags;
        CMSFlexGrid& grid = dlg->GetGrid();
        for (long r = 1; r < grid.GetRows() - 1; r++) flags.push_back(grid.GetTextMatrix(r, flagColumn));
        return flags;
    }

    CScriptedHost host;
    kvtest::CTestContext context;
    CHSEAProject* project = nullptr;
};

TEST_F(ErrTable, ShowsTheErrorsOfEverySourceAtTheBand) {
    CDlgErrTable* dlg = Open(2);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->GetBand(), 2);
    CString band;
    dlg->GetDlgItemText(CDlgErrTable::IDC_BAND, band);
    EXPECT_EQ(band, "160Hz");
    ASSERT_EQ(dlg->GetSourceCount(), 2);
    CMSFlexGrid& grid = dlg->GetGrid();
    ASSERT_EQ(grid.GetCols(), 5);
    EXPECT_EQ(grid.GetTextMatrix(0, 1), dlg->GetSourceName(0));
    EXPECT_EQ(grid.GetTextMatrix(0, 2), dlg->GetSourceName(0));
    EXPECT_EQ(grid.GetTextMatrix(0, 3), dlg->GetSourceName(1));
    EXPECT_EQ(grid.GetColData(3), 1);

    // Every body row: the error of each source, coloured by the thresholds 1 and 3 dB.
    CHSEASubsystemTable& table = project->GetSubsystemTable();
    std::vector<double> sums(2, 0.0);
    std::vector<int> counts(2, 0);
    ASSERT_GE(grid.GetRows(), 3);
    for (long r = 1; r < grid.GetRows() - 1; r++) {
        const int i = table.Index(grid.GetTextMatrix(r, 0), 0);
        ASSERT_GE(i, 0);
        EXPECT_EQ(grid.GetRowData(r), i);
        for (int s = 0; s < 2; s++) {
            const double e = dlg->GetError(s, 2, i);
            if (e == F) continue;
            CString text;
            text.Format("%+4.1f", e);
            EXPECT_EQ(grid.GetTextMatrix(r, 2 * s + 1), text);
            grid.SetRow(r);
            grid.SetCol(2 * s + 1);
            const double a = std::fabs(e);
            EXPECT_EQ(grid.GetCellForeColor(), a > 3.0 ? RGB(255, 0, 0) : a > 1.0 ? RGB(255, 0, 255) : RGB(0, 0, 255));
            sums[s] += a;
            counts[s]++;
        }
    }
    EXPECT_GT(counts[0] + counts[1], 0);
    const long last = grid.GetRows() - 1;
    EXPECT_EQ(grid.GetTextMatrix(last, 0), "Average Error");
    for (int s = 0; s < 2; s++) {
        CString text;
        text.Format("%8.2f", counts[s] ? sums[s] / counts[s] : 0.0);
        EXPECT_EQ(grid.GetTextMatrix(last, 2 * s + 1), text);
    }

    // The copy starts with the legend and the band.
    grid.SetRow(1);
    grid.SetCol(1);
    grid.SetRowSel(1);
    grid.SetColSel(1);
    const CString copied = dlg->WriteSelection();
    EXPECT_EQ(copied.Left(copied.Find("I: Inverse path")),
              "Error View:\t160Hz\r\nC: Conflict\tD: Direct connection ( >= 3.0 dB)\t");
    EXPECT_EQ(copied.Right(copied.GetLength() - copied.Find("\r\n\t")),
              "\r\n\t" + grid.GetTextMatrix(0, 1) + "\r\n" + grid.GetTextMatrix(1, 0) + "\t" + grid.GetTextMatrix(1, 1) +
                  "\r\n");

    // Another band from the combo box.
    CScriptedHost::Select(*dlg, CDlgErrTable::IDC_BAND, 3);
    EXPECT_EQ(dlg->GetBand(), 3);

    dlg->SendMessage(WM_CLOSE);
    EXPECT_EQ(CModelWindows::Find(hybrid, EModelWindow::ErrTable), nullptr);
}

TEST_F(ErrTable, TheRangesOfTheOptionsDecideConflicts) {
    CDlgErrTable* dlg = Open(2);
    ASSERT_NE(dlg, nullptr);
    // A row that both sources know, with different errors.
    CHSEASubsystemTable& table = project->GetSubsystemTable();
    const int room = table.Index("ROOM", 0);
    ASSERT_GE(room, 0);
    const double e0 = dlg->GetError(0, 2, room), e1 = dlg->GetError(1, 2, room);
    ASSERT_NE(e0, F);
    ASSERT_NE(e1, F);
    ASSERT_NE(e0, e1);
    auto setRange = [&](const char* range, const char* minimum) {
        host.OnDialog(CDlgErrTableOptions::IDD, [&](CWnd& options) {
            CString shown;
            options.GetDlgItemText(CDlgErrTableOptions::IDC_MIN_ER, shown);
            CScriptedHost::Select(options, CDlgErrTableOptions::IDC_BANDS, 2);
            CScriptedHost::SetText(options, CDlgErrTableOptions::IDC_RANGE, range);
            CScriptedHost::SetText(options, CDlgErrTableOptions::IDC_MIN_ER, minimum);
            CScriptedHost::Click(options, IDOK);
        });
        CScriptedHost::Click(*dlg, CDlgErrTable::IDC_OPTIONS);
    };
    auto roomFlags = [&](long column) {
        CMSFlexGrid& grid = dlg->GetGrid();
        for (long r = 1; r < grid.GetRows() - 1; r++)
            if (grid.GetTextMatrix(r, 0) == "ROOM") return grid.GetTextMatrix(r, column);
        return CString("(no row)");
    };
    // The default range of 6 dB; then one just below the difference marks both sources.
    EXPECT_EQ(CDlgErrTableOptions::GetRange(2), 6.0);
    const double diff = std::fabs(e0 - e1);
    CString below;
    below.Format("%.1f", std::floor(diff * 10.0 - 1.0) / 10.0);
    setRange(below, "0.001");
    EXPECT_EQ(roomFlags(2).Left(1), "C");
    EXPECT_EQ(roomFlags(4).Left(1), "C");
    CString above;
    above.Format("%.1f", std::ceil(diff * 10.0 + 1.0) / 10.0);
    setRange(above, "-0.001");  // a negative minimum is stored as its size
    EXPECT_EQ(roomFlags(2).Left(1), " ");
    EXPECT_EQ(CDlgErrTableOptions::GetMinExpEr(), 0.001);
    // A hidden source still marks a shown one.
    setRange(below, "0.001");
    host.OnDialog(CDlgErrTableSrc::IDD, [&](CWnd& sources) {
        auto* list = static_cast<CCheckListBox*>(sources.GetDlgItem(CDlgErrTableSrc::IDC_SOURCES));
        ASSERT_EQ(list->GetCount(), 2);
        EXPECT_EQ(list->GetCheck(1), 1);
        EXPECT_TRUE(AfxUserCheck(list, 1, FALSE));
        CScriptedHost::Click(sources, IDOK);
    });
    CScriptedHost::Click(*dlg, CDlgErrTable::IDC_SOURCES);
    EXPECT_FALSE(dlg->IsSourceShown(1));
    ASSERT_EQ(dlg->GetGrid().GetCols(), 3);
    EXPECT_EQ(roomFlags(2).Left(1), "C");
    // A minimum of 0 leaves the body empty and the averages at 0.
    setRange(below, "0");
    CMSFlexGrid& grid = dlg->GetGrid();
    EXPECT_EQ(grid.GetTextMatrix(grid.GetRows() - 1, 0), "Average Error");
    EXPECT_EQ(grid.GetTextMatrix(grid.GetRows() - 1, 1), "    0.00");
    for (long r = 1; r < grid.GetRows() - 1; r++) EXPECT_EQ(grid.GetTextMatrix(r, 1), "") << r;
}

TEST_F(ErrTable, NoSourceShowsNothing) {
    CHSEAModelData* other = new CHSEAModelData(analytical, project, 1, 0, FALSE, TRUE);
    project->AddChild(other);
    ASSERT_TRUE(CDlgErrTable::OpenForModel(other, 0, nullptr));
    auto* dlg = static_cast<CDlgErrTable*>(CModelWindows::Find(other, EModelWindow::ErrTable));
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->GetSourceCount(), 0);
    // An out-of-range band is ignored.
    dlg->SetBand(99);
    EXPECT_EQ(dlg->GetBand(), 0);
    other->CloseErrTable();
}


// A model of 60 bands on the hybrid fixture: more bands than a fixed table of 50 would hold.
class ErrTableManyBands : public ::testing::Test {
protected:
    static std::vector<double> Centres() {
        std::vector<double> centres;
        for (int k = 0; k < 60; k++) centres.push_back(50.0 + 10.0 * k);
        return centres;
    }
    ErrTableManyBands() : f(Centres()) {
        CDlgErrTableOptions::ResetOptions();
        f.Plate("A").Plate("B").Plate("C");
        f.Connect("A", "B").Connect("B", "C");
        f.Couple("A", "B", 1e-2).Couple("B", "C", 1e-2);
        model = f.Build();
        kvtest::CHybridFixture::ConnectionsFromCouplings(model, f.GetProjectSubsystems());
        f.Result(model, "A", {1.0, 0.1, 0.01});
        f.Result(model, "B", {0.1, 1.0, 0.1});
        f.MeasuredEr("A", "B", 0.05).MeasuredEr("A", "C", 0.02).MeasuredEr("B", "C", 0.5);
    }
    ~ErrTableManyBands() override {
        CModelWindows::Close(model, EModelWindow::ErrTable);
        CDlgErrTableOptions::ResetOptions();
    }
    CDlgErrTable* Open(int band) {
        EXPECT_TRUE(CDlgErrTable::OpenForModel(model, band, nullptr));
        return static_cast<CDlgErrTable*>(CModelWindows::Find(model, EModelWindow::ErrTable));
    }

    CScriptedHost host;
    kvtest::CHybridFixture f;
    CHSEAModelData* model = nullptr;
};

TEST_F(ErrTableManyBands, TheLastBandsOpenRecalculateAndCopy) {
    CDlgErrTable* dlg = Open(57);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->GetBand(), 57);
    // A range set for a band beyond 50 is kept and decides the conflicts there.
    host.OnDialog(CDlgErrTableOptions::IDD, [&](CWnd& options) {
        auto* list = static_cast<CListCtrl*>(options.GetDlgItem(CDlgErrTableOptions::IDC_BANDS));
        EXPECT_EQ(list->GetItemCount(), 60);
        CScriptedHost::Select(options, CDlgErrTableOptions::IDC_BANDS, 57);
        CScriptedHost::SetText(options, CDlgErrTableOptions::IDC_RANGE, "2.5");
        CScriptedHost::Click(options, IDOK);
    });
    CScriptedHost::Click(*dlg, CDlgErrTable::IDC_OPTIONS);
    EXPECT_EQ(CDlgErrTableOptions::GetRange(57), 2.5);
    EXPECT_EQ(CDlgErrTableOptions::GetRange(58), 6.0);
    CScriptedHost::Click(*dlg, CDlgErrTable::IDC_RECALC);

    CMSFlexGrid& grid = dlg->GetGrid();
    auto selectAll = [&] {
        grid.SetRow(1);
        grid.SetCol(1);
        grid.SetRowSel(grid.GetRows() - 1);
        grid.SetColSel(grid.GetCols() - 1);
    };
    // The errors in dB: A to B 10 lg(0.1 / 0.05) = +3.0 (directly connected: D), A to C
    // 10 lg(0.01 / 0.02) = -3.0, B to C 10 lg(0.1 / 0.5) = -7.0; at C the sources differ by 4 dB.
    selectAll();
    EXPECT_EQ(dlg->WriteSelection(),
              "Error View:\t620Hz\r\n"
              "C: Conflict\tD: Direct connection ( >= 3.0 dB)\tI: Inverse path\r\n"
              "*: Inverse Power >= Inpurt Power * 0.25\r\n"
              "\tA\tA\tB\tB\r\n"
              "A\t+0.0\t    \t\t    \r\n"
              "B\t+3.0\tCD  \t+0.0\tC   \r\n"
              "C\t-3.0\tC   \t-7.0\tCD  \r\n"
              "Average Error\t    2.01\t\t    3.49\t\r\n");
    // The next band has the default range of 6 dB: no conflicts.
    dlg->SetBand(58);
    selectAll();
    EXPECT_EQ(dlg->WriteSelection(),
              "Error View:\t630Hz\r\n"
              "C: Conflict\tD: Direct connection ( >= 3.0 dB)\tI: Inverse path\r\n"
              "*: Inverse Power >= Inpurt Power * 0.25\r\n"
              "\tA\tA\tB\tB\r\n"
              "A\t+0.0\t    \t\t    \r\n"
              "B\t+3.0\t D  \t+0.0\t    \r\n"
              "C\t-3.0\t    \t-7.0\t D  \r\n"
              "Average Error\t    2.01\t\t    3.49\t\r\n");
    // A selection dragged from its bottom right corner up to the top left copies the same cells.
    const CString forwards = dlg->WriteSelection();
    grid.SetRow(grid.GetRows() - 1);
    grid.SetCol(grid.GetCols() - 1);
    grid.SetRowSel(1);
    grid.SetColSel(1);
    EXPECT_EQ(dlg->WriteSelection(), forwards);
}

TEST_F(ErrTableManyBands, CancelKeepsTheMinimumAlsoAfterTheEditLostFocus) {
    CDlgErrTable* dlg = Open(0);
    ASSERT_NE(dlg, nullptr);
    host.OnDialog(CDlgErrTableOptions::IDD, [&](CWnd& options) {
        CScriptedHost::SetText(options, CDlgErrTableOptions::IDC_MIN_ER, "0.5");
        CWnd* edit = options.GetDlgItem(CDlgErrTableOptions::IDC_MIN_ER);
        options.SendMessage(WM_COMMAND, MAKEWPARAM(CDlgErrTableOptions::IDC_MIN_ER, EN_KILLFOCUS),
                            reinterpret_cast<LPARAM>(edit->GetSafeHwnd()));
        CScriptedHost::Click(options, IDCANCEL);
    });
    CScriptedHost::Click(*dlg, CDlgErrTable::IDC_OPTIONS);
    EXPECT_EQ(CDlgErrTableOptions::GetMinExpEr(), 0.001);
}

}  // namespace

// While a run of the automatic hybrid process is under way on the model the table keeps what it
// showed: a band or a recalculation asked meanwhile is read at the worker's announcement, and
// once more after the run's end.
TEST_F(ErrTableManyBands, ARunsResultsAreReadAtTheWorkersAnnouncementsAndAfterTheRun) {
    CDlgErrTable* dlg = Open(57);
    ASSERT_NE(dlg, nullptr);
    CMSFlexGrid& grid = dlg->GetGrid();
    // The flags of B to C: a conflict at band 57 by the range set there, none at band 58.
    auto flagsBC = [&] { return grid.GetTextMatrix(3, 4); };
    CErrTableOptions::InitWhenUnset();
    CErrTableOptions::SetRange(57, 2.5);
    CScriptedHost::Click(*dlg, CDlgErrTable::IDC_RECALC);
    ASSERT_EQ(flagsBC(), "CD  ");
    struct RunScope {
        explicit RunScope(CHSEAModelData* pModel) { SetAHPRunModel(pModel); }
        ~RunScope() { SetAHPRunModel(nullptr); }
    };
    {
        RunScope running(model);
        dlg->SetBand(58);
        CScriptedHost::Click(*dlg, CDlgErrTable::IDC_RECALC);
        EXPECT_EQ(flagsBC(), "CD  ");
        { CAHPAnnouncementScope announcing; }
        EXPECT_EQ(flagsBC(), " D  ");
        dlg->SetBand(57);
        EXPECT_EQ(flagsBC(), " D  ");
    }
    RereadAHPRunViews();  // the run's end
    EXPECT_EQ(flagsBC(), "CD  ");
}
