// The experimental CLF check and the global CLF table of a Hybrid SEA model under the Qt host
// (screenshots).
#include <gtest/gtest.h>

#include "GridTexts.h"
#include "QtTestSupport.h"
#include "app/ModelWindows.h"
#include "solver/GClfData.h"
#include "solver/HSEADominantPathData.h"
#include "support/HybridFixture.h"
#include "update/ExpClfCheck.h"
#include "measure/DAQExperiment.h"
#include "core/MultiMatrixFunction.h"
#include "update/dialogs/DlgCoherenceTable.h"
#include "update/dialogs/DlgExpClfCheck.h"
#include "update/dialogs/DlgGClfTable.h"

using namespace kvqttest;

namespace ComparisonTablesHostTest_cpp {

using kvtest::CHybridFixture;

// Runs the comparison windows on a small hybrid model and checks what their grids and screenshots
// show. Before each test the fixture builds five plates, three bands, results for the sources S1
// and S2 and one measured ratio. The tests supply the remaining input themselves: a path source
// set in the check, an overridden CollectPairs, or a run given its own coherence values. That
// input has to be in place before Refresh, CreateTable or OpenTable, because the grids are read
// straight afterwards. CutGridTexts returning an empty list means that no cell text is cut off.
class ComparisonTablesHost : public ::testing::Test {
protected:
    ComparisonTablesHost() : f({400.0, 500.0, 630.0}) {
        f.Plate("T").Plate("A").Plate("B").Plate("S1").Plate("S2");
        f.Connect("S1", "A").Connect("A", "T").Connect("S2", "B").Connect("B", "T").Connect("A", "B");
        model = f.Build();
        f.AddResult(model, "S1");
        f.AddResult(model, "S2");
        f.MeasuredEr("S1", "A", 0.5);
    }
    // The check window is looked up by its model and not held by the test, so it is closed here,
    // even when an ASSERT has ended the test early. The body of a destructor runs before the
    // members go, so f still exists while the window closes.
    ~ComparisonTablesHost() override { CDlgExpClfCheck::CloseForModel(model); }

    CHybridFixture f;
    CHSEAModelData* model = nullptr;
};

TEST_F(ComparisonTablesHost, ExperimentalClfCheckShowsTheLinksWithoutMeasuredClfs) {
    ASSERT_TRUE(CDlgExpClfCheck::OpenForModel(model, nullptr));
    CDlgExpClfCheck* dlg = CDlgExpClfCheck::FindForModel(model);
    ASSERT_NE(dlg, nullptr);
    // Gives fixed paths in place of calculated ones. For S1, path 0 takes A-F with 0.7 and then
    // S1-F, and path 1 takes B-F with 0.3, then A-F and S1-F. For S2 the roles of A-F and B-F are
    // exchanged. Both routes follow the connections made in the fixture, the second one through
    // the link between A and B.
    dlg->GetCheck().SetPathSource([this](CHSEAResultData* pResult, const CString&) {
        const CString strSource = pResult->GetSourceSubsystem() + "-F";
        auto* p = new CHSEADominantPathData("T-F", f.GetBandCount(), 2, nullptr);
        for (int b = 0; b < f.GetBandCount(); b++) {
            p->AddNode(b, 0, strSource == "S1-F" ? "A-F" : "B-F", 0.7);
            p->AddNode(b, 0, strSource, 0.0);
            p->AddMarker(b, 0, DP_MARKER_INPUT, 0.0);
            p->AddNode(b, 1, strSource == "S1-F" ? "B-F" : "A-F", 0.3);
            p->AddNode(b, 1, strSource == "S1-F" ? "A-F" : "B-F", 0.0);
            p->AddNode(b, 1, strSource, 0.0);
        }
        return p;
    });
    dlg->SetTargetSubsystem("T");
    // The three bands have the indices 0 to 2 and the two sources 0 and 1, so 3 and 2 lie one past
    // the end and stand for all of them.
    dlg->Refresh(0, f.GetBandCount(), 2);  // every band and source
    ASSERT_GT(dlg->GetGrid().GetRows(), 4);
    EXPECT_GT(DistinctColours(Screenshot(KvQtWidget(dlg), "exp_clf_check")), 3);
    // Report #2, which finds no branch on these paths: its header alone.
    dlg->Refresh(1, f.GetBandCount(), 2);
    EXPECT_EQ(dlg->GetGrid().GetRows(), 1);
    Screenshot(KvQtWidget(dlg), "exp_clf_check_report2");
}

// The table over pairs the test gives.
class CShownTable : public CDlgGClfTable {
public:
    using CDlgGClfTable::CDlgGClfTable;

protected:
    BOOL CollectPairs(CPairList& dc, CPairList& idc) override {
        auto pair = [](const char* a, const char* b, double er, double vr) {
            CHSEADaqData::CVelocityRatio p;
            p.strSource = a;
            p.strReceiver = b;
            // The ratios hold three values, one for each band of the fixture, so this count has to
            // change together with the band list there.
            p.ER.assign(3, er);
            p.VR.assign(3, vr);
            return p;
        };
        dc = {pair("A", "T", 2.0, 0.9), pair("T", "A", 0.5, 0.4)};
        idc = {pair("S1", "T", 0.2, 0.7), pair("S2", "A", 0.1, 0.3)};
        return TRUE;
    }
};

TEST_F(ComparisonTablesHost, GlobalClfTableShowsEveryPairAndDirection) {
    // The third band gets 1e-20 beside 1e-3 and 2e-3, so the model holds a nearly vanishing factor
    // next to ordinary ones when the table is filled.
    CGClfData::SetClfKind(CHybridFixture::SetGlobalClf(model, "A-F", "T-F", {1e-3, 2e-3, 1e-20}, 5e-4), 1);
    CHybridFixture::SetGlobalClf(model, "S1-F", "T-F", 3e-4);
    CShownTable table(model, nullptr);
    ASSERT_TRUE(table.CreateTable());
    table.ShowWindow(SW_SHOW);
    // Two header rows, two pairs from dc and two from idc make six.
    ASSERT_EQ(table.GetGrid().GetRows(), 6);
    // The headers "[Connection]", "[Subsystem1]", "ER(c)/ER(m)" and the rows are shown whole.
    EXPECT_EQ(CutGridTexts(&table.GetGrid()), std::vector<std::string>{});
    EXPECT_GT(DistinctColours(Screenshot(KvQtWidget(&table), "global_clf_table")), 3);
    table.DestroyWindow();
}

// Without pairs to show, the row below the headers says so, readable in the window.
class CTableWithoutPairs : public CDlgGClfTable {
public:
    using CDlgGClfTable::CDlgGClfTable;

protected:
    // Clearing both lists leaves nothing to show, whatever the caller had put in them before.
    BOOL CollectPairs(CPairList& dc, CPairList& idc) override {
        dc.clear();
        idc.clear();
        return FALSE;
    }
};

TEST_F(ComparisonTablesHost, GlobalClfTableWithoutPairsSaysSo) {
    // The model does carry a global CLF, so the missing rows come from CollectPairs and not from a
    // model without factors.
    CHybridFixture::SetGlobalClf(model, "S1-F", "T-F", 3e-4);
    CTableWithoutPairs table(model, nullptr);
    ASSERT_TRUE(table.CreateTable());
    table.ShowWindow(SW_SHOW);
    Settle();
    CMSFlexGrid& grid = table.GetGrid();
    ASSERT_EQ(grid.GetRows(), 3);
    CString strNote;
    strNote.LoadString(CDlgGClfTable::IDS_NO_PAIRS);
    // An empty note would also equal an empty cell, so the comparison below proves something only
    // once the text is known to have loaded.
    ASSERT_FALSE(strNote.IsEmpty());
    EXPECT_EQ(grid.GetTextMatrix(2, 0), strNote);
    // The right edge of a merged range is inclusive, so the note spans the whole row when it ends
    // at the last column index.
    const CGridRange block = grid.GetModel()->GetMergedRange(2, 0);
    EXPECT_EQ(block.right, grid.GetCols() - 1);
    CRect client;
    grid.GetClientRect(&client);
    QWidget* cells = KvQtClientWidget(&grid);
    ASSERT_NE(cells, nullptr);
    // Measured in the font of the cell widget, with 4 pixels to spare: a note 300 pixels wide
    // would need a client area of at least 304.
    EXPECT_LE(cells->fontMetrics().horizontalAdvance(kvqt::ToQ(strNote)) + 4, client.Width());
    EXPECT_EQ(CutGridTexts(&grid), std::vector<std::string>{});
    Screenshot(KvQtWidget(&table), "global_clf_table_without_pairs");
    table.DestroyWindow();
}

// The coherence table names each run "<experiment> - <run>" and its subsystems in full.
TEST_F(ComparisonTablesHost, CoherenceTableShowsItsRunsWhole) {
    CDAQExperiment* run = f.MeasuredRun(25, "S1", "A");
    run->SetExpID("CD000001");
    CMultiVectorFunction* c = run->AddCoherence(f.GetBandCount());
    for (int b = 0; b < f.GetBandCount(); b++) {
        *c->GetFrequencyPtr(static_cast<UINT>(b)) = f.GetCentre(b);
        // Values are addressed by band and then subsystem, so each band gets its centre frequency
        // once and 0.9 for every subsystem of the run.
        for (UINT l = 0; l < c->GetSubsystemCount(); l++) *c->GetValuePtr(b, static_cast<int>(l)) = 0.9;
    }
    ASSERT_TRUE(CDlgCoherenceTable::OpenTable(0, {run}, nullptr));
    // The same first argument as in OpenTable finds the window again, since the test did not
    // create the object itself.
    CDlgCoherenceTable* table = CDlgCoherenceTable::GetTable(0);
    ASSERT_NE(table, nullptr);
    Settle();
    ASSERT_GT(table->GetGrid().GetRows(), 1);
    EXPECT_EQ(table->GetGrid().GetTextMatrix(1, 0), "CD000001 - " + run->GetName());
    EXPECT_EQ(CutGridTexts(&table->GetGrid()), std::vector<std::string>{});
    Screenshot(KvQtWidget(table), "coherence_table");
    CDlgCoherenceTable::CloseTables();
}

}  // namespace ComparisonTablesHostTest_cpp
