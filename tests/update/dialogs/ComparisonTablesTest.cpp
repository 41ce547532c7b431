// The windows that set a model against measurement: the experimental CLF check (one per model,
// its reports, its copy and its ends), the global CLF table (its rows per measured pair and
// direction, marks, copy) and the coherence tables (colours, one per kind, the measurement
// window of a row).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include "app/ModelWindows.h"
#include "core/HSEAClfFunction.h"
#include "core/MultiMatrixFunction.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/MsgMap.h"
#include "solver/GClfData.h"
#include "solver/HSEADominantPathData.h"
#include "support/HybridFixture.h"
#include "support/ScriptedHost.h"
#include "update/ExpClfCheck.h"
#include "update/dialogs/DlgCoherenceTable.h"
#include "update/dialogs/DlgExpClfCheck.h"
#include "update/dialogs/DlgGClfTable.h"

namespace ComparisonTablesTest_cpp {

using kvtest::CHybridFixture;

// The fixture with the application's window registry behind the model's windows.
class CTablesFixture : public kvtest::CHybridFixture {
public:
    using CHybridFixture::CHybridFixture;
    BOOL ShowModelWindow(CObject* pModel, EModelWindow nKind, CWnd* pParent, CMElement* pData) override {
        return CModelWindows::Show(pModel, nKind, pParent, pData);
    }
    BOOL CloseModelWindow(CObject* pModel, EModelWindow nKind) override { return CModelWindows::Close(pModel, nKind); }
    void CloseWindowsOf(CObject* pModel) override { CModelWindows::CloseAll(pModel); }
};

// ---- the experimental CLF check -------------------------------------------------------------------

class ExpClfCheckWindow : public ::testing::Test {
protected:
    ExpClfCheckWindow() : f({500.0, 630.0}) {
        f.Plate("T").Plate("A").Plate("S1");
        f.Connect("S1", "A").Connect("A", "T");
        model = f.Build();
        f.AddResult(model, "S1");
    }
    ~ExpClfCheckWindow() override {
        if (model) CDlgExpClfCheck::CloseForModel(model);
    }
    // Opens the model's check on the target with a path S1 -> A -> T in every band.
    CDlgExpClfCheck* Open() {
        EXPECT_TRUE(CDlgExpClfCheck::OpenForModel(model, nullptr));
        CDlgExpClfCheck* dlg = CDlgExpClfCheck::FindForModel(model);
        if (!dlg) return nullptr;
        dlg->GetCheck().SetPathSource([this](CHSEAResultData*, const CString&) {
            auto* p = new CHSEADominantPathData("T-F", f.GetBandCount(), 1, nullptr);
            for (int b = 0; b < f.GetBandCount(); b++) {
                p->AddNode(b, 0, "A-F", 1.0);
                p->AddNode(b, 0, "S1-F", 0.0);
                p->AddMarker(b, 0, DP_MARKER_INPUT, 0.0);
            }
            return p;
        });
        dlg->SetTargetSubsystem("T");
        return dlg;
    }

    CScriptedHost host;
    CTablesFixture f;
    CHSEAModelData* model = nullptr;
};

TEST_F(ExpClfCheckWindow, RefreshShowsTheFirstReportAndCopiesIt) {
    CDlgExpClfCheck* dlg = Open();
    ASSERT_NE(dlg, nullptr);
    // Before the first refresh the grid has two empty columns.
    EXPECT_EQ(dlg->GetGrid().GetCols(), 2);
    auto* bands = static_cast<CComboBox*>(dlg->GetDlgItem(CDlgExpClfCheck::IDC_BAND));
    ASSERT_EQ(bands->GetCount(), 3);
    CString last;
    bands->GetLBText(2, last);
    EXPECT_EQ(last, "{All}");

    CDlgExpClfCheck::RefreshForModel(model);
    EXPECT_EQ(dlg->GetReportType(), 0);
    CMSFlexGrid& grid = dlg->GetGrid();
    ASSERT_EQ(grid.GetCols(), 7);
    ASSERT_EQ(grid.GetRows(), 3);
    const char* row1[] = {"1", "500", "S1", "1", "3->2", "S1", "A"};
    for (long c = 0; c < 7; c++) EXPECT_EQ(grid.GetTextMatrix(1, c), row1[c]) << c;
    EXPECT_EQ(grid.GetTextMatrix(2, 4), "2->1");

    grid.SetRow(1);
    grid.SetCol(1);
    grid.SetRowSel(2);
    grid.SetColSel(6);
    EXPECT_EQ(dlg->WriteSelection(),
              "Report #1\r\n"
              "Freq:\t500\tSource subsystem:\tS1\tTarget subsystem:\tT\r\n"
              "#\tFreq\tSrc\tRank\tPath\tSS1\tSS2\r\n"
              "1\t500\tS1\t1\t3->2\tS1\tA\r\n"
              "2\t500\tS1\t1\t2->1\tA\tT\r\n");

    // Report #2 finds no branch on these paths (every link is a direct connection): the grid
    // shows its header and no empty line.
    CScriptedHost::Click(*dlg, CDlgExpClfCheck::IDC_REPORT2);
    EXPECT_EQ(dlg->GetReportType(), 1);
    EXPECT_EQ(grid.GetCols(), 7);
    EXPECT_EQ(grid.GetRows(), 1);
    EXPECT_EQ(grid.GetTextMatrix(0, 4), "Path");

    // Report #3 from its radio button: the target's neighbourhood.
    CScriptedHost::Click(*dlg, CDlgExpClfCheck::IDC_REPORT3);
    EXPECT_EQ(dlg->GetReportType(), 2);
    EXPECT_EQ(dlg->GetGrid().GetCols(), 3);
    EXPECT_EQ(dlg->GetGrid().GetTextMatrix(1, 1), "A");
    EXPECT_TRUE(dlg->WriteSelection().Left(11) == "Report #3\r\n");
}

TEST_F(ExpClfCheckWindow, OneDialogAModelWhicheverWayItEnds) {
    ASSERT_NE(Open(), nullptr);
    CDlgExpClfCheck* first = CDlgExpClfCheck::FindForModel(model);
    EXPECT_EQ(CDlgExpClfCheck::CreateForModel(model, nullptr), nullptr);
    // Opening again replaces it.
    ASSERT_NE(Open(), nullptr);
    EXPECT_NE(CDlgExpClfCheck::FindForModel(model), nullptr);
    (void)first;

    // The user closes it, then the model closes it once more: one deletion.
    CDlgExpClfCheck* dlg = CDlgExpClfCheck::FindForModel(model);
    dlg->SendMessage(WM_CLOSE);
    EXPECT_EQ(CDlgExpClfCheck::FindForModel(model), nullptr);
    CDlgExpClfCheck::CloseForModel(model);
    CDlgExpClfCheck::CloseForModel(model);

    // Cancel (Escape) ends it as well.
    ASSERT_NE(Open(), nullptr);
    CScriptedHost::PressKey(*CDlgExpClfCheck::FindForModel(model), VK_ESCAPE);
    EXPECT_EQ(CDlgExpClfCheck::FindForModel(model), nullptr);

    // The model goes while its check is open.
    ASSERT_NE(Open(), nullptr);
    CHSEAModelData* gone = model;
    model = nullptr;
    f.project->RemoveChild(gone, TRUE);
    EXPECT_EQ(CDlgExpClfCheck::FindForModel(gone), nullptr);
}

// A window that answers message 9230 as the data tree does.
class CCheckOpener : public CWnd {
public:
    afx_msg LRESULT OnExpClfCheck(WPARAM w, LPARAM l) {
        auto* pModel = reinterpret_cast<CHSEAModelData*>(l);
        if (!pModel) return -1;
        if (w == 0) CDlgExpClfCheck::OpenForModel(pModel, this);
        if (w == 1) CDlgExpClfCheck::RefreshForModel(pModel);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CCheckOpener, CWnd)
    ON_MESSAGE(9230, &CCheckOpener::OnExpClfCheck)
END_MESSAGE_MAP()

TEST_F(ExpClfCheckWindow, TheProtocolFromAWorkerThreadOpensOneDialog) {
    CCheckOpener opener;
    ASSERT_TRUE(opener.CreateEx(0, nullptr, "opener", WS_OVERLAPPED, CRect(0, 0, 10, 10), nullptr, 0));
    const HWND h = opener.m_hWnd;
    std::atomic<bool> finished{false};
    CDlgExpClfCheck* found = nullptr;
    std::thread worker([&] {
        // As the automatic process ends a run: open, set the target, refresh; twice.
        for (int k = 0; k < 2; k++) {
            ::SendMessage(h, 9230, 0, reinterpret_cast<LPARAM>(model));
            found = CDlgExpClfCheck::FindForModel(model);
            if (found) found->SetTargetSubsystem("T");
            ::SendMessage(h, 9230, 1, reinterpret_cast<LPARAM>(model));
        }
        finished = true;
    });
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!finished && std::chrono::steady_clock::now() < limit) {
        AfxPumpMessages();
        std::this_thread::yield();
    }
    worker.join();
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(CDlgExpClfCheck::FindForModel(model), found);
    EXPECT_EQ(found->GetReportType(), 0);
    EXPECT_EQ(opener.SendMessage(9230, 0, 0), -1);
    CDlgExpClfCheck::CloseForModel(model);
    opener.DestroyWindow();
}

// ---- the global CLF table -------------------------------------------------------------------------

// The table over pairs the test gives.
class CPairTable : public CDlgGClfTable {
public:
    CPairTable(CHSEAModelData* pModel, CPairList dc, CPairList idc)
        : CDlgGClfTable(pModel, nullptr), m_Dc(std::move(dc)), m_Idc(std::move(idc)) {}

protected:
    BOOL CollectPairs(CPairList& dc, CPairList& idc) override {
        dc = m_Dc;
        idc = m_Idc;
        return TRUE;
    }
    CPairList m_Dc, m_Idc;
};

CHSEADaqData::CVelocityRatio Pair(const char* a, const char* b, std::vector<double> er, std::vector<double> vr) {
    CHSEADaqData::CVelocityRatio p;
    p.strSource = a;
    p.strReceiver = b;
    p.ER = std::move(er);
    p.VR = std::move(vr);
    return p;
}

class GClfTableWindow : public ::testing::Test {
protected:
    GClfTableWindow() : f({500.0, 630.0}) {
        f.Plate("A").Plate("B").Plate("C").Plate("D").Plate("E").Plate("F");
        f.Connect("A", "B");
        model = f.Build();
        f.MeasuredEr("A", "B", 0.5);
    }
    // The table's rows as "kind first second" from row 2 on.
    static std::vector<std::string> Rows(CMSFlexGrid& grid) {
        std::vector<std::string> rows;
        for (long r = 2; r < grid.GetRows(); r++)
            rows.push_back((grid.GetTextMatrix(r, 0) + " " + grid.GetTextMatrix(r, 1) + " " + grid.GetTextMatrix(r, 2)).str());
        return rows;
    }

    CScriptedHost host;
    CTablesFixture f;
    CHSEAModelData* model = nullptr;
};

TEST_F(GClfTableWindow, RowsPerMeasuredPairAndDirection) {
    CHSEAClfFunction* dc = CHybridFixture::SetGlobalClf(model, "A-F", "B-F", 1e-3, {2e-3, 0.0});
    CGClfData::SetClfKind(dc, 1);
    CHybridFixture::SetGlobalClf(model, "C-F", "D-F", 1e-20);  // the marker value itself
    CPairTable table(model,
                     {Pair("A", "B", {2.0, 2.0}, {0.5, 0.7}), Pair("B", "A", {0.5, 0.5}, {0.9, 0.9})},
                     {Pair("C", "D", {0.1, 0.1}, {0.2, 0.2}), Pair("E", "F", {0.3, 0.3}, {0.8, 0.8})});
    ASSERT_TRUE(table.CreateTable());
    CMSFlexGrid& grid = table.GetGrid();
    ASSERT_EQ(grid.GetCols(), 3 + 7 * 2);
    EXPECT_EQ(grid.GetTextMatrix(0, 3), "500");
    EXPECT_EQ(grid.GetTextMatrix(0, 9), "500");
    EXPECT_EQ(grid.GetTextMatrix(1, 0), "[Connection]");
    EXPECT_EQ(grid.GetTextMatrix(1, 16), "ER(c)/ER(m)");
    // Both directions of the DC function with their own name order; the matched IDC pair
    // once, the unmatched one after it.
    EXPECT_EQ(Rows(grid), (std::vector<std::string>{"DC A-F B-F", "DC B-F A-F", "IDC C-F D-F", "IDC E-F F-F"}));
    // A to B at 500 Hz: a global CLF above the marker, Er in the default colour, Vr below 0.6
    // in red.
    EXPECT_EQ(grid.GetTextMatrix(2, 3), "   2.00");
    grid.SetRow(2);
    grid.SetCol(3);
    EXPECT_EQ(grid.GetCellForeColor(), 0u);
    grid.SetCol(4);
    EXPECT_EQ(grid.GetCellForeColor(), RGB(255, 0, 0));
    EXPECT_EQ(grid.GetTextMatrix(2, 5), "H");
    EXPECT_EQ(grid.GetTextMatrix(2, 6), "1.00e-003");
    // B to A at 630 Hz: no global CLF, so no ratios and no mark.
    EXPECT_EQ(grid.GetTextMatrix(3, 6), "2.00e-003");
    EXPECT_EQ(grid.GetTextMatrix(3, 10), "");
    EXPECT_EQ(grid.GetTextMatrix(3, 12), " ");
    EXPECT_EQ(grid.GetTextMatrix(3, 13), "");
    // A global CLF of exactly 1e-20 is shown without 'H'.
    EXPECT_EQ(grid.GetTextMatrix(4, 6), "1.00e-020");
    EXPECT_EQ(grid.GetTextMatrix(4, 5).Left(1), " ");
    // The unmatched indirect pair has no global CLF and no error.
    EXPECT_EQ(grid.GetTextMatrix(5, 6), "");
    EXPECT_EQ(grid.GetTextMatrix(5, 8), "");
    EXPECT_EQ(grid.GetTextMatrix(5, 5).Left(1), " ");
    EXPECT_EQ(grid.GetTextMatrix(5, 3), "   0.30");  // its Vr lies above 0.6

    grid.SetRow(2);
    grid.SetCol(3);
    grid.SetRowSel(2);
    grid.SetColSel(4);
    EXPECT_EQ(table.WriteSelection(), "Global CLFs View:\t" + model->GetName() +
                                          "\r\n"
                                          "\t\t\t500\t500\r\n"
                                          "[Connection]\t[Subsystem1]\t[Subsystem2]\tEr\tVr\r\n"
                                          "DC\tA-F\tB-F\t   2.00\t   0.50\r\n");
    table.DestroyWindow();
}

TEST_F(GClfTableWindow, NoPairsLeaveOneRowThatSaysSoAndAModelWithoutGlobalClfsTheHeaderAndThatRow) {
    const CString strNote = LoadText(CDlgGClfTable::IDS_NO_PAIRS);
    ASSERT_FALSE(strNote.IsEmpty());
    CHybridFixture::SetGlobalClf(model, "C-F", "D-F", 1e-3);
    // A pair measured as 0 everywhere gives no row either.
    CPairTable table(model, {}, {Pair("C", "D", {0.0, 0.0}, {0.0, 0.0})});
    ASSERT_TRUE(table.CreateTable());
    CMSFlexGrid& grid = table.GetGrid();
    ASSERT_EQ(grid.GetRows(), 3);
    // The note is one cell over the whole row.
    EXPECT_EQ(grid.GetTextMatrix(2, 0), strNote);
    EXPECT_EQ(grid.GetModel()->GetMergedRange(2, 0).right, grid.GetCols() - 1);
    for (long c = 1; c < grid.GetCols(); c++) EXPECT_EQ(grid.GetTextMatrix(2, c), "") << c;
    table.DestroyWindow();

    CHSEAModelData* bare = f.Build();
    CPairTable header(bare, {Pair("A", "B", {1.0, 1.0}, {1.0, 1.0})}, {});
    ASSERT_TRUE(header.CreateTable());
    EXPECT_EQ(header.GetGrid().GetTextMatrix(1, 1), "[Subsystem1]");
    EXPECT_EQ(header.GetGrid().GetTextMatrix(2, 0), strNote);
    header.DestroyWindow();
}

// ---- the coherence tables ------------------------------------------------------------------------

TEST(CoherenceColours, GradeTheCoherence) {
    const struct {
        double x;
        COLORREF colour;
    } cases[] = {{1.0, RGB(255, 255, 255)}, {0.9, RGB(255, 255, 255)}, {0.8999, RGB(255, 255, 153)},
                 {0.7, RGB(255, 255, 153)}, {0.5, RGB(255, 204, 0)},     {0.499, RGB(255, 0, 0)},
                 {std::nan(""), RGB(255, 0, 0)}};
    for (const auto& c : cases) EXPECT_EQ(CDlgCoherenceTable::GetCellColor(c.x), c.colour) << c.x;
}

// A window that takes message 9227.
class COpenSink : public CWnd {
public:
    LPARAM opened = 0;
    afx_msg LRESULT OnOpen(WPARAM, LPARAM l) {
        opened = l;
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(COpenSink, CWnd)
    ON_MESSAGE(9227, &COpenSink::OnOpen)
END_MESSAGE_MAP()

class CoherenceTableWindow : public ::testing::Test {
protected:
    CoherenceTableWindow() : f({500.0, 630.0, 800.0}) { f.Plate("A").Plate("B"); }
    ~CoherenceTableWindow() override { CDlgCoherenceTable::CloseTables(); }
    // A run of the kind with coherence curves 0 and 1 (the others 0).
    CDAQExperiment* Run(int nKind, std::vector<double> curve0, std::vector<double> curve1, int nBands = 3) {
        CDAQExperiment* pRun = f.MeasuredRun(nKind, "A", "B");
        pRun->SetExpID("E1");
        CMultiVectorFunction* c = pRun->AddCoherence(nBands);
        for (int b = 0; b < nBands; b++) {
            *c->GetFrequencyPtr(static_cast<UINT>(b)) = f.GetCentre(b);
            *c->GetValuePtr(b, 0) = curve0[static_cast<std::size_t>(b)];
            if (c->GetSubsystemCount() > 1) *c->GetValuePtr(b, 1) = curve1[static_cast<std::size_t>(b)];
        }
        return pRun;
    }

    CScriptedHost host;
    CTablesFixture f;
};

TEST_F(CoherenceTableWindow, OneTableAKindWithARowPerCurve) {
    COpenSink owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_OVERLAPPED, CRect(0, 0, 10, 10), nullptr, 0));
    CDAQExperiment* run = Run(25, {0.9, 0.7, 0.5}, {0.499, 0.0, 0.0});
    ASSERT_TRUE(CDlgCoherenceTable::OpenTable(0, {run}, &owner));
    CDlgCoherenceTable* table = CDlgCoherenceTable::GetTable(0);
    ASSERT_NE(table, nullptr);
    CMSFlexGrid& grid = table->GetGrid();
    ASSERT_EQ(grid.GetCols(), 6);
    ASSERT_EQ(grid.GetRows(), 3);
    EXPECT_EQ(grid.GetTextMatrix(0, 3), "500Hz");
    EXPECT_EQ(grid.GetTextMatrix(1, 0), "E1 - " + run->GetName());
    EXPECT_EQ(grid.GetTextMatrix(1, 1), "A");
    EXPECT_EQ(grid.GetTextMatrix(1, 2), "A");
    EXPECT_EQ(grid.GetTextMatrix(2, 2), "B");  // curve 1: source slot 0, response slot 1
    EXPECT_EQ(grid.GetTextMatrix(1, 4), "0.700");
    grid.SetRow(1);
    grid.SetCol(4);
    EXPECT_EQ(grid.GetCellBackColor(), RGB(255, 255, 153));
    EXPECT_EQ(table->WriteTable().Left(34), "Coherence Table:\tCLF / Total DLF\r\n");

    // Opening the open kind does nothing; the other kind is independent.
    ASSERT_TRUE(CDlgCoherenceTable::OpenTable(0, {run}, &owner));
    EXPECT_EQ(CDlgCoherenceTable::GetTable(0), table);
    CDAQExperiment* target = Run(72, {0.95, 0.95, 0.95}, {0.0, 0.0, 0.0});
    ASSERT_TRUE(CDlgCoherenceTable::OpenTable(1, {target}, &owner));
    EXPECT_NE(CDlgCoherenceTable::GetTable(1), nullptr);
    EXPECT_EQ(CDlgCoherenceTable::GetTable(0), table);

    // A double click opens the row's run through the owner.
    ASSERT_TRUE(AfxUserGridDoubleClick(&grid, 2, 4));
    EXPECT_EQ(owner.opened, reinterpret_cast<LPARAM>(run));

    // Closing the window frees its kind; closing again does nothing.
    table->SendMessage(WM_CLOSE);
    EXPECT_EQ(CDlgCoherenceTable::GetTable(0), nullptr);
    CDlgCoherenceTable::CloseTable(0);
    EXPECT_NE(CDlgCoherenceTable::GetTable(1), nullptr);
    CDlgCoherenceTable::CloseTables();
    owner.DestroyWindow();
}

TEST_F(CoherenceTableWindow, RunsWithoutCoherenceOpenNothing) {
    CDAQExperiment* bare = f.MeasuredRun(25, "A", "B");
    host.AnswerMessageBox("coherence", IDOK);
    EXPECT_FALSE(CDlgCoherenceTable::OpenTable(0, {bare}, nullptr));
    EXPECT_EQ(CDlgCoherenceTable::GetTable(0), nullptr);
    ASSERT_EQ(host.MessageBoxes().size(), 1u);

    // A run over fewer bands than the first is read over its own.
    CDAQExperiment* full = Run(25, {0.9, 0.9, 0.9}, {0.0, 0.0, 0.0});
    CDAQExperiment* shorter = Run(25, {0.8, 0.8}, {0.0, 0.0}, 2);
    ASSERT_TRUE(CDlgCoherenceTable::OpenTable(0, {full, shorter}, nullptr));
    CMSFlexGrid& grid = CDlgCoherenceTable::GetTable(0)->GetGrid();
    ASSERT_EQ(grid.GetRows(), 3);
    EXPECT_EQ(grid.GetTextMatrix(2, 4), "0.800");
    EXPECT_EQ(grid.GetTextMatrix(2, 5), "");
}

}  // namespace ComparisonTablesTest_cpp
