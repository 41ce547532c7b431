// The data table window on the running program (headless): title, panes by display kind, the
// grid's copy, paste, selection and calculation, the power-law fit with undo, and the graph's
// axes, units and the link between legend and grid.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "views/ProgramFixture.h"
#include "ahp/AHPProcessState.h"
#include "app/AppSystemContext.h"
#include "app/HSEAOptions.h"
#include "app/HSEAProject.h"
#include "app/MainFrm.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "app/RegOptions.h"
#include "core/HSEAClfFunction.h"
#include "core/HSEADlfFunction.h"
#include "core/ElementKinds.h"
#include "core/HSEAMatrixFunction.h"
#include "core/OctaveManager.h"
#include "solver/ASEAModelData.h"
#include "core/HSEATempData.h"
#include "core/HSEAVectorFunction.h"
#include "core/SubsystemTable.h"
#include "platform/base/Time.h"
#include "platform/com/OleObjectFactory.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/GraphCtrl.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Print.h"
#include "platform/ui/DC.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/DocViewDefs.h"
#include <algorithm>
#include "solver/HSEAGeneralData.h"
#include "support/ScriptedHost.h"
#include "views/DataTableCommands.h"
#include "views/DataTableFindDlgs.h"
#include "views/DataTableHooks.h"
#include "views/DlgSelectCopyDatas.h"
#include "views/DlgTableCalc.h"
#include "views/HSEADataGraphView.h"
#include "views/HSEADataSelectView.h"
#include "views/HSEADataTableDoc.h"
#include "views/HSEADataTableFrame.h"
#include "views/HSEADataTableView.h"

namespace {

namespace fs = std::filesystem;

class DataTableWindow : public ProgramFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartWithExample("kvtable", "Table.orv"));
        ASSERT_NE(Doc(), nullptr);
    }
    void TearDown() override {
        EndProgram();
    }
    COrvaneDoc* Doc() const { return MainDoc(); }
    CHSEAProject* Project() const { return Doc()->GetProject(); }

    // A work data set with one graph sheet (kind 62, columns "Data 1", "Data 2", "Calculation").
    CHSEAVectorFunction* GraphSheet() {
        auto* work = new CHSEATempData("Work Data", Project(), Project()->GetOctaveManager());
        Project()->AddChild(work);
        return work->AddGraphSheet();
    }
    // An input-power data set with the floor's spectrum (1 W in every band).
    CHSEAFunction* FloorInputPower() {
        auto* power = new CHSEAGeneralData("Input Power Data", Project(), kKindInputPowerData, Project()->GetOctaveManager());
        power->SetDataType(5);
        Project()->AddChild(power);
        return power->FindOrAddInputPowerFunction("FLOOR-F", 0);
    }
    CHSEADataTableFrame* Open(CMElement* element) {
        return dynamic_cast<CHSEADataTableFrame*>(Doc()->OpenDataTable(element, 0));
    }
    static CHSEADataTableView* Grid(CHSEADataTableFrame* frame) {
        return dynamic_cast<CHSEADataTableView*>(frame->GetSplitter().GetPane(0, CHSEADataTableFrame::kColTable));
    }
    static CHSEADataGraphView* Graph(CHSEADataTableFrame* frame) {
        return dynamic_cast<CHSEADataGraphView*>(frame->GetSplitter().GetPane(0, CHSEADataTableFrame::kColGraph));
    }
    static CHSEADataTableDoc* TableDoc(CHSEADataTableFrame* frame) {
        return dynamic_cast<CHSEADataTableDoc*>(frame->GetActiveDocument());
    }
    static bool Shown(CHSEADataTableFrame* frame, int col) {
        return frame->GetSplitter().GetPaneRect(0, col).Width() > 0;
    }

};

}  // namespace

TEST(DataTableTitle, LongTitlesAreCutToEightyCharactersAndATilde) {
    const CString name(std::string(50, 'n').c_str()), parent(std::string(40, 'p').c_str());
    const CString title = CHSEADataTableDoc::MakeTitle(name, parent, true);
    EXPECT_EQ(title.GetLength(), 81);
    EXPECT_EQ(title.Right(1), "~");
    EXPECT_EQ(title.Left(53), name + " - ");
    EXPECT_EQ(CHSEADataTableDoc::MakeTitle("Energy", "", false), "Energy");
    EXPECT_EQ(CHSEADataTableDoc::MakeTitle("Energy", "Result", true), "Energy - Result");
    // Characters, not bytes: a multi-byte character is never split.
    CString wide;
    for (int i = 0; i < 85; i++) wide += "\xe3\x81\x82";
    const CString cut = CHSEADataTableDoc::MakeTitle(wide, "", false);
    EXPECT_EQ(cut, wide.Left(240) + "~");
}

TEST(DataTableFrequencies, TrailingZerosAndThePointGo) {
    EXPECT_EQ(CHSEADataSelectView::FormatFrequency(1000.0), "1000");
    EXPECT_EQ(CHSEADataSelectView::FormatFrequency(12.5), "12.5");
    EXPECT_EQ(CHSEADataSelectView::FormatFrequency(31.25), "31.25");
    // A zero inside the decimals is a digit of the value, not the end of it.
    EXPECT_EQ(CHSEADataSelectView::FormatFrequency(10.05), "10.05");
    EXPECT_EQ(CHSEADataSelectView::FormatFrequency(1.025), "1.025");
    EXPECT_EQ(CHSEADataSelectView::FormatFrequency(100.5), "100.5");
    EXPECT_EQ(CHSEADataSelectView::FormatFrequency(0.0), "0");
}

TEST(DataTableCalculation, OperationsAndCombinations) {
    struct Case {
        int opA, opB, comb;
        double a, b;
        bool ok;
        double result;
    } cases[] = {
        {0, 0, CDlgTableCalc::kMean, 3, 5, true, 4},
        {CDlgTableCalc::kOpReciprocal, 0, CDlgTableCalc::kProduct, 4, 2, true, 0.5},
        {0, 0, CDlgTableCalc::kSum, 0, 2, false, 0},                          // a zero operand: skipped
        {CDlgTableCalc::kOpSqrt, 0, CDlgTableCalc::kSum, -4, 1, false, 0},   // no real root: skipped
        {0, CDlgTableCalc::kOpFactor, CDlgTableCalc::kQuotient, 1, 2, false, 0},  // B times 0 divides by zero
        {CDlgTableCalc::kOpSquare, CDlgTableCalc::kOpSqrt, CDlgTableCalc::kDifference, 3, 4, true, 7},
    };
    for (const Case& c : cases) {
        double r = -1;
        const bool ok = CDlgTableCalc::Calculate(c.opA, 1.0, c.opB, 0.0, c.comb, c.a, c.b, r);
        EXPECT_EQ(ok, c.ok) << c.opA << " " << c.opB << " " << c.comb;
        if (ok) EXPECT_DOUBLE_EQ(r, c.result);
    }
}

TEST_F(DataTableWindow, PanesFollowTheDisplayKind) {
    CScriptedHost host;
    CHSEAVectorFunction* sheet = GraphSheet();
    struct Case {
        int kind;
        bool list, graph;
    } cases[] = {{0, false, false}, {1, true, false}, {2, false, true}, {3, false, true}, {4, false, true}, {5, false, true}};
    for (const Case& c : cases) {
        sheet->SetTableDataType(c.kind);
        CHSEADataTableFrame* frame = Open(sheet);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(Shown(frame, CHSEADataTableFrame::kColSelect), c.list) << c.kind;
        EXPECT_TRUE(Shown(frame, CHSEADataTableFrame::kColTable)) << c.kind;
        EXPECT_EQ(Shown(frame, CHSEADataTableFrame::kColGraph), c.graph) << c.kind;
        // The graph is drawn for kinds 3 to 5 only.
        int curves = 0;
        EXPECT_EQ(PeGetInt(Graph(frame)->GetGraph(), 2115, curves) != FALSE, c.kind >= 3) << c.kind;
        frame->SendMessage(WM_CLOSE);
        AfxPumpMessages();
    }
}

TEST_F(DataTableWindow, CopyAndPasteThroughTheClipboard) {
    CScriptedHost host;
    CHSEAVectorFunction* sheet = GraphSheet();
    *sheet->GetValuePtr(1, 0) = 2.5;
    CHSEADataTableFrame* frame = Open(sheet);
    ASSERT_NE(frame, nullptr);
    CHSEADataTableView* view = Grid(frame);
    ASSERT_NE(view, nullptr);
    CMSFlexGrid& grid = view->GetGrid();
    EXPECT_EQ(grid.GetRows(), sheet->GetTableRowCount(0));
    EXPECT_EQ(grid.GetCols(), 4);
    EXPECT_EQ(grid.GetColWidth(2), 1000);

    // One cell with headings: the heading row and column and the value.
    view->SelectCell(1, 0);
    view->CopySelection(TRUE);
    const CString expected = sheet->GetCellText(0, 0, 0, 0) + "\t" + sheet->GetCellText(0, 1, 0, 0) + "\r\n" +
                             sheet->GetCellText(2, 0, 0, 0) + "\t" + sheet->GetCellText(2, 1, 0, 0) + "\r\n";
    EXPECT_EQ(host.Clipboard(), expected);
    view->CopySelection(FALSE);
    EXPECT_EQ(host.Clipboard(), sheet->GetCellText(2, 1, 0, 0) + "\r\n");

    // A paste at a heading cell is refused and changes nothing.
    host.SetClipboard("7\t8\r\n");
    grid.SetRow(0);
    grid.SetCol(1);
    host.AnswerMessageBox(IDOK);
    Doc()->SetModifiedFlag(FALSE);
    frame->SendMessage(WM_COMMAND, datatable::kCmdPaste);
    EXPECT_FALSE(Doc()->IsModified());
    ASSERT_FALSE(host.MessageBoxes().empty());
    CString refusal;
    refusal.LoadString(datatable::kMsgPasteAtHeading);
    EXPECT_EQ(host.MessageBoxes().back().text, refusal);
    EXPECT_EQ(*sheet->GetValuePtr(0, 0), 0.0);
    // At a data cell the values go in, and undo takes them back; each changes the project.
    view->SelectCell(0, 0);
    frame->SendMessage(WM_COMMAND, datatable::kCmdPaste);
    EXPECT_TRUE(Doc()->IsModified());
    EXPECT_EQ(*sheet->GetValuePtr(0, 0), 7.0);
    EXPECT_EQ(*sheet->GetValuePtr(0, 1), 8.0);
    EXPECT_EQ(grid.GetTextMatrix(1, 2), sheet->GetCellText(1, 2, 0, 2));
    Doc()->SetModifiedFlag(FALSE);
    frame->SendMessage(WM_COMMAND, datatable::kCmdUndo);
    EXPECT_TRUE(Doc()->IsModified());
    frame->SendMessage(WM_COMMAND, datatable::kCmdUndo);
    EXPECT_EQ(*sheet->GetValuePtr(0, 0), 0.0);
    EXPECT_EQ(*sheet->GetValuePtr(0, 1), 0.0);
    EXPECT_EQ(sheet->GetUndoCount(), 0);  // undo is disabled now

    // No clipboard: the user is told.
    host.FailClipboard(true);
    host.AnswerMessageBox(IDOK);
    EXPECT_FALSE(view->CopySelection(TRUE));
    host.FailClipboard(false);
}

// What a paste into a spectrum cannot take is told; a value that is no number is never stored
// (not the 1 of "1,5", not minus infinity for "-1e400"), and a paste that took nothing changes
// nothing.
TEST_F(DataTableWindow, PasteTellsWhatIsNoNumber) {
    CHSEAFunction* spectrum = FloorInputPower();
    ASSERT_NE(spectrum, nullptr);
    CHSEADataTableFrame* frame = Open(spectrum);
    ASSERT_NE(frame, nullptr);
    const struct {
        const char* clipboard;
        double first, second;  // the first two bands after the paste
        int taken, refused;
        const char* firstRefused;
    } cases[] = {
        {"abc\r\n", 1.0, 1.0, 0, 1, "abc"},
        {"-1e400\r\n", 1.0, 1.0, 0, 1, "-1e400"},
        {"1,5\r\n", 1.0, 1.0, 0, 1, "1,5"},
        {"0.5\r\nabc\r\n", 0.5, 1.0, 1, 1, "abc"},
        {"0.25\r\n", 0.25, 1.0, 1, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clipboard);
        CScriptedHost host;
        for (int b = 0; b < 2; ++b) *spectrum->GetValuePtr(b) = 1.0;
        host.SetClipboard(c.clipboard);
        Grid(frame)->SelectCell(0, 0);
        CString told;
        if (c.refused > 0 && c.taken == 0)
            told.Format(datatable::kMsgPastedNothing, c.firstRefused);
        else if (c.refused > 0)
            told.Format(datatable::kMsgPastedSome, c.taken, c.refused, c.firstRefused);
        if (!told.IsEmpty()) host.AnswerMessageBox(told, IDOK);
        Doc()->SetModifiedFlag(FALSE);
        frame->SendMessage(WM_COMMAND, datatable::kCmdPaste);
        EXPECT_EQ(*spectrum->GetValuePtr(0), c.first);
        EXPECT_EQ(*spectrum->GetValuePtr(1), c.second);
        EXPECT_EQ(Doc()->IsModified() != FALSE, c.taken > 0);
        EXPECT_EQ(host.MessageBoxes().size(), told.IsEmpty() ? 0u : 1u);
    }
}

// Print preview of the table window shows what the window shows: the grid's cells as text, and
// the graph, drawn over the printable page.
TEST_F(DataTableWindow, PrintPreviewShowsTheGridAndTheGraph) {
    CScriptedHost host;
    CHSEAFunction* spectrum = FloorInputPower();
    ASSERT_NE(spectrum, nullptr);
    CHSEADataTableFrame* frame = Open(spectrum);
    ASSERT_NE(frame, nullptr);

    // The grid, the window's active pane: every cell's text on the page.
    ASSERT_EQ(frame->GetActiveView(), Grid(frame));
    frame->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW, 0);
    const CPrintJob& job = AfxGetLastPrintJob();
    ASSERT_TRUE(job.bPreview);
    ASSERT_FALSE(job.pages.empty());
    std::vector<std::string> texts;
    for (const auto& page : job.pages)
        for (const CDrawOp& op : page->ops)
            if (op.kind == CDrawOp::Text || op.kind == CDrawOp::TextBox) texts.push_back(op.text.str());
    for (int r = 0; r < spectrum->GetTableRowCount(0); ++r)
        for (int c = 0; c < spectrum->GetTableColCount(0); ++c) {
            const std::string cell = Grid(frame)->GetGrid().GetTextMatrix(r, c).str();
            if (cell.empty()) continue;
            EXPECT_NE(std::find(texts.begin(), texts.end(), cell), texts.end()) << r << "," << c << " " << cell;
        }

    // The graph, once the user made it the active pane: its picture over the printable area.
    frame->SetActiveView(Graph(frame));
    frame->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW, 0);
    const CPrintJob& graphJob = AfxGetLastPrintJob();
    ASSERT_EQ(graphJob.pages.size(), 1u);
    const CDrawing& page = *graphJob.pages[0];
    const CSize printable = graphJob.setup.PrintablePixels().Size();
    bool bPicture = false;
    for (const CDrawOp& op : page.ops) {
        if (op.kind != CDrawOp::Drawing || !op.drawing || op.drawing->ops.empty()) continue;
        bPicture = true;
        EXPECT_TRUE(op.rect == CRect(CPoint(0, 0), printable));
        // Drawn at the screen's resolution and stretched: its texts keep their size on paper.
        EXPECT_EQ(op.drawing->size.cx, printable.cx * KV_SCREEN_DPI / graphJob.setup.nDpi);
    }
    EXPECT_TRUE(bPicture);
}

namespace {
// A window that asked for a table and records the paste notifications.
class CPasteReceiver : public CWnd {
public:
    std::vector<WPARAM> pastes;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == datatable::kMsgPasted) {
            pastes.push_back(wParam);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};
}  // namespace

// The window that opened a table hears of each paste into it, with the table document.
TEST_F(DataTableWindow, PasteIsAnnouncedToTheWindowThatOpenedTheTable) {
    CScriptedHost host;
    CPasteReceiver receiver;
    ASSERT_TRUE(receiver.CreateEx(0, WC_DIALOG, "receiver", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
    CHSEAVectorFunction* sheet = GraphSheet();
    auto* frame = dynamic_cast<CHSEADataTableFrame*>(Doc()->OpenDataTable(sheet, 0, &receiver));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(TableDoc(frame)->GetNotifyWnd(), &receiver);
    host.SetClipboard("7\r\n");
    Grid(frame)->SelectCell(0, 0);
    frame->SendMessage(WM_COMMAND, datatable::kCmdPaste);
    EXPECT_EQ(*sheet->GetValuePtr(0, 0), 7.0);
    ASSERT_EQ(receiver.pastes.size(), 1u);
    EXPECT_EQ(receiver.pastes[0], reinterpret_cast<WPARAM>(TableDoc(frame)));
    frame->SendMessage(WM_CLOSE);
    AfxPumpMessages();
    receiver.DestroyWindow();
}

TEST_F(DataTableWindow, CalculationFillsTheThirdColumn) {
    CScriptedHost host;
    CHSEAVectorFunction* sheet = GraphSheet();
    *sheet->GetValuePtr(0, 0) = 3;
    *sheet->GetValuePtr(0, 1) = 5;
    *sheet->GetValuePtr(1, 0) = -3;  // no square root: the band is left as it is
    *sheet->GetValuePtr(1, 1) = 5;
    *sheet->GetValuePtr(1, 2) = 42;
    CHSEADataTableFrame* frame = Open(sheet);
    ASSERT_NE(frame, nullptr);
    host.OnDialog(CDlgTableCalc::IDD, [&](CWnd& dlg) {
        EXPECT_FALSE(dlg.GetDlgItem(IDOK)->IsWindowEnabled());
        host.Click(dlg, CDlgTableCalc::kOpAButtons[CDlgTableCalc::kOpSqrt]);
        host.Click(dlg, CDlgTableCalc::kCombinationButtons[CDlgTableCalc::kMean]);
        host.Click(dlg, IDOK);
    });
    Doc()->SetModifiedFlag(FALSE);
    frame->SendMessage(WM_COMMAND, datatable::kCmdCalculation);
    EXPECT_TRUE(Doc()->IsModified());
    EXPECT_DOUBLE_EQ(*sheet->GetValuePtr(0, 2), (std::sqrt(3.0) + 5) / 2);
    EXPECT_EQ(*sheet->GetValuePtr(1, 2), 42);
    EXPECT_TRUE(std::isfinite(*sheet->GetValuePtr(1, 2)));
}

TEST_F(DataTableWindow, PowerLawFitReproducesAPowerLawAndUndoRestores) {
    CScriptedHost host;
    auto* data = new CHSEAGeneralData("CLFs", Project(), kKindClfData, Project()->GetOctaveManager());
    data->SetDataType(2);
    Project()->AddChild(data);
    const UINT nBands = 6;
    auto* clf = new CHSEAClfFunction("CLF", "A-F", "B-F", nBands, data, kKindClf);
    data->AddChild(clf);
    std::vector<double> before;
    for (UINT i = 0; i < nBands; i++) {
        const double f = 100.0 * (i + 1);
        *clf->GetFrequencyPtr(i) = f;
        *clf->GetClfValuePtr(static_cast<int>(i), 0) = 3e-2 * std::pow(f, -0.7);
        *clf->GetClfValuePtr(static_cast<int>(i), 1) = 2e-3 * std::pow(f, -0.5);
        before.push_back(*clf->GetClfValuePtr(static_cast<int>(i), 1));
    }
    CHSEADataTableFrame* frame = Open(clf);
    ASSERT_NE(frame, nullptr);
    Doc()->SetModifiedFlag(FALSE);
    frame->SendMessage(WM_COMMAND, datatable::kCmdPowerLawFit);
    EXPECT_TRUE(Doc()->IsModified());
    for (UINT i = 0; i < nBands; i++) {
        const double f = 100.0 * (i + 1);
        EXPECT_NEAR(*clf->GetClfValuePtr(static_cast<int>(i), 0) / (3e-2 * std::pow(f, -0.7)), 1.0, 1e-6);
        EXPECT_NEAR(*clf->GetClfValuePtr(static_cast<int>(i), 1) / (2e-3 * std::pow(f, -0.5)), 1.0, 1e-6);
    }
    while (clf->GetUndoCount() > 0) frame->SendMessage(WM_COMMAND, datatable::kCmdUndo);
    for (UINT i = 0; i < nBands; i++) EXPECT_EQ(*clf->GetClfValuePtr(static_cast<int>(i), 1), before[i]);

    // Values that are not positive cannot be fitted: the user is told and nothing becomes NaN.
    for (UINT i = 0; i < nBands; i++) *clf->GetClfValuePtr(static_cast<int>(i), 0) = *clf->GetClfValuePtr(static_cast<int>(i), 1) = (i == 0) ? 1e-3 : -1.0;
    host.AnswerMessageBox(IDOK);
    Doc()->SetModifiedFlag(FALSE);
    frame->SendMessage(WM_COMMAND, datatable::kCmdPowerLawFit);
    EXPECT_FALSE(Doc()->IsModified());
    ASSERT_FALSE(host.MessageBoxes().empty());
    for (UINT i = 0; i < nBands; i++) EXPECT_FALSE(std::isnan(*clf->GetClfValuePtr(static_cast<int>(i), 0)));
    EXPECT_EQ(clf->GetUndoCount(), 0);
}

TEST_F(DataTableWindow, GraphOfAPressureInPascalOrDecibels) {
    CScriptedHost host;
    CHSEASubsystemTable names;
    names.Add("ROOM-");
    names.Add("CAB-");
    const int nBands = Project()->GetOctaveManager()->GetCount();
    auto* pressure = new CHSEAVectorFunction("Sound Pressure", &names, static_cast<UINT>(nBands), Project(), kKindPressure);
    for (int i = 0; i < nBands; i++) {
        *pressure->GetFrequencyPtr(static_cast<UINT>(i)) = Project()->GetOctaveManager()->GetFrequency(i);
        *pressure->GetValuePtr(i, 0) = 0.02 * (i + 1);
        *pressure->GetValuePtr(i, 1) = 0.5 * (i + 1);
    }
    Project()->AddChild(pressure);
    Project()->GetOptions()->m_nShowDB = 0;
    CHSEADataTableFrame* frame = Open(pressure);
    ASSERT_NE(frame, nullptr);
    CHSEADataGraphView* graph = Graph(frame);
    ASSERT_NE(graph, nullptr);
    HWND h = graph->GetGraph();
    ASSERT_NE(h, nullptr);
    CString unit;
    int scale = 0;
    ASSERT_TRUE(PeGetText(h, 3005, unit));
    EXPECT_EQ(unit, "Pa");
    ASSERT_TRUE(PeGetInt(h, 3045, scale));
    EXPECT_EQ(scale, 2);
    double yMin = 0, yMax = 0;
    ASSERT_TRUE(PeGetDouble(h, 3055, yMin));
    ASSERT_TRUE(PeGetDouble(h, 3060, yMax));
    EXPECT_DOUBLE_EQ(yMin, 0.01);
    EXPECT_GE(yMax, 0.5 * nBands);
    int curves = 0;
    ASSERT_TRUE(PeGetInt(h, 2115, curves));
    EXPECT_EQ(curves, 2);

    Project()->GetOptions()->m_nShowDB = 1;
    TableDoc(frame)->UpdateAllViews(nullptr, 0);
    ASSERT_TRUE(PeGetText(h, 3005, unit));
    EXPECT_EQ(unit, "dB (ref=2E-5Pa)");
    ASSERT_TRUE(PeGetInt(h, 3045, scale));
    EXPECT_EQ(scale, 1);
    Project()->GetOptions()->m_nShowDB = 0;

    // A click on the legend entry of curve 1 selects grid column 1 (grid column 2).
    CGraphModel* model = kv_ui::GraphModelOf(CWnd::FromHandle(h));
    ASSERT_NE(model, nullptr);
    CRect rc;
    CWnd::FromHandle(h)->GetClientRect(&rc);
    CPoint hit(-1, -1);
    for (int y = rc.top; y < rc.bottom && hit.x < 0; y += 2)
        for (int x = rc.left; x < rc.right; x += 2) {
            const CGraphHotSpot hs = model->HitTest(rc, CPoint(x, y));
            if (hs.nType == PEHS_SUBSET && hs.w1 == 1) {
                hit = CPoint(x, y);
                break;
            }
        }
    ASSERT_GE(hit.x, 0) << "no legend entry of curve 1";
    CWnd::FromHandle(h)->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(hit.x, hit.y));
    CMSFlexGrid& grid = Grid(frame)->GetGrid();
    EXPECT_EQ(grid.GetCol(), 2);
    EXPECT_EQ(grid.GetRow(), 1);
    EXPECT_EQ(grid.GetRowSel(), grid.GetRows() - 1);
    // ... and the curve is highlighted in red, the others grey.
    int color = 0, line = 0;
    ASSERT_TRUE(PeGetInt(h, 2190, color, 1));
    EXPECT_EQ(color, 255);
    ASSERT_TRUE(PeGetInt(h, 2190, color, 0));
    EXPECT_EQ(color, 8421504);
    ASSERT_TRUE(PeGetInt(h, 3271, line, 1));
    EXPECT_EQ(line, 11);
    // A click elsewhere in the grid shows every curve normally again.
    Grid(frame)->SelectCell(2, 0);
    Grid(frame)->OnGridClick();
    ASSERT_TRUE(PeGetInt(h, 3271, line, 1));
    EXPECT_EQ(line, 0);
}

TEST_F(DataTableWindow, CopySelectionDialogReordersAndKeepsTheFirst) {
    CScriptedHost host;
    CHSEAVectorFunction* a = GraphSheet();
    CMElement* work = a->GetParent();
    CHSEAVectorFunction* b = static_cast<CHSEATempData*>(work)->AddGraphSheet();
    CHSEAVectorFunction* c = static_cast<CHSEATempData*>(work)->AddGraphSheet();
    std::vector<CMElement*> list{a, b, c};
    host.OnDialog(CDlgSelectCopyDatas::IDD, [&](CWnd& dlg) {
        host.Select(dlg, CDlgSelectCopyDatas::IDC_LIST, 0);
        host.Click(dlg, CDlgSelectCopyDatas::IDC_REMOVE);  // the first stays
        host.Click(dlg, CDlgSelectCopyDatas::IDC_UP);      // already first: nothing
        host.Click(dlg, CDlgSelectCopyDatas::IDC_DOWN);    // a after b
        host.Select(dlg, CDlgSelectCopyDatas::IDC_LIST, 2);
        host.Click(dlg, CDlgSelectCopyDatas::IDC_REMOVE);  // c goes
        host.Click(dlg, IDOK);
    });
    CDlgSelectCopyDatas dlg(list);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(list, (std::vector<CMElement*>{b, a}));
}

TEST_F(DataTableWindow, PageListShowsThePageInGridAndFindSelectsAColumn) {
    CScriptedHost host;
    auto* matrix = dynamic_cast<CHSEAMatrixFunction*>(Project()->GetASEAModelData(FALSE)->GetEtaMatrix(FALSE));
    ASSERT_NE(matrix, nullptr);
    matrix->SetTableDataType(CHSEATableData::typePaged);
    CHSEADataTableFrame* frame = Open(matrix);
    ASSERT_NE(frame, nullptr);
    auto* list = dynamic_cast<CHSEADataSelectView*>(frame->GetSplitter().GetPane(0, CHSEADataTableFrame::kColSelect));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetList()->GetCount(), matrix->GetPageCount());
    ASSERT_GT(matrix->GetPageCount(), 2);
    host.Select(*list, datatable::kIdcPageList, 2);
    EXPECT_EQ(TableDoc(frame)->GetPage(), 2);
    CMSFlexGrid& grid = Grid(frame)->GetGrid();
    EXPECT_EQ(grid.GetTextMatrix(0, 0), matrix->GetPageText(2));
    EXPECT_EQ(grid.GetTextMatrix(1, 1), matrix->GetCellText(1, 1, 2, 2));

    // Find in a matrix: OK needs both names; then the pair's cell is selected.
    host.OnDialog(CSearchDataInMatrixDlg::IDD, [&](CWnd& dlg) {
        host.AnswerMessageBox(IDOK);
        host.Click(dlg, IDOK);  // nothing chosen: told, still open
        host.Select(dlg, CSearchDataInMatrixDlg::IDC_ROW, 1);
        host.Select(dlg, CSearchDataInMatrixDlg::IDC_COL, 2);
        host.Click(dlg, IDOK);
    });
    frame->SendMessage(WM_COMMAND, datatable::kCmdFind);
    CString choose;
    choose.LoadString(datatable::kMsgChooseSubsystem);
    ASSERT_FALSE(host.MessageBoxes().empty());
    EXPECT_EQ(host.MessageBoxes().back().text, choose);
    EXPECT_EQ(grid.GetRow(), 2);
    EXPECT_EQ(grid.GetCol(), 3);
    EXPECT_EQ(grid.GetRowSel(), 2);

    // A double click fits the column to its widest text as the grid draws it (in the grid's
    // font, inside margins of 2 pixels a side and room for the grid line and focus frame).
    const int nWidth = grid.GetColWidth(2);
    ASSERT_TRUE(AfxUserGridDoubleClick(&grid, 2, 3));
    int widest = 0;
    {
        CClientDC dc(&grid);
        CFont font;
        font.CreateFontIndirect(&grid.GetModel()->GetFont(-1));
        CFont* pOld = dc.SelectObject(&font);
        for (long r = 0; r < grid.GetRows(); r++) widest = std::max(widest, static_cast<int>(dc.GetTextExtent(grid.GetTextMatrix(r, 3)).cx));
        dc.SelectObject(pOld);
    }
    EXPECT_EQ(grid.GetColWidth(3), CGridModel::PixelsToTwips(widest + 8));
    EXPECT_EQ(grid.GetColWidth(2), nWidth);  // the others keep their widths
}

TEST_F(DataTableWindow, FindInAVectorSelectsTheColumnAndHighlightsTheCurve) {
    CScriptedHost host;
    CHSEAVectorFunction* sheet = GraphSheet();
    for (int b = 0; b < 3; b++)
        for (int i = 0; i < 3; i++) *sheet->GetValuePtr(b, i) = 1.0 + b + i;
    CHSEADataTableFrame* frame = Open(sheet);
    ASSERT_NE(frame, nullptr);
    host.OnDialog(CSearchDataInVectorDlg::IDD, [&](CWnd& dlg) {
        host.SelectText(dlg, CSearchDataInVectorDlg::IDC_SUBSYSTEM, "Data 2");
        host.Click(dlg, IDOK);
    });
    frame->SendMessage(WM_COMMAND, datatable::kCmdFind);
    CMSFlexGrid& grid = Grid(frame)->GetGrid();
    EXPECT_EQ(grid.GetCol(), 2);
    EXPECT_EQ(grid.GetRow(), 1);
    EXPECT_EQ(grid.GetRowSel(), grid.GetRows() - 1);
    int line = 0;
    ASSERT_TRUE(PeGetInt(Graph(frame)->GetGraph(), 3271, line, 1));
    EXPECT_EQ(line, 11);

    // A click on a cell shows its subsystems in the model windows, through their hook.
    int clicks = 0;
    DataTableHooks().HighlightInModels = [&](CHSEATableData* table, int row, int col, int page) {
        EXPECT_EQ(table, sheet);
        EXPECT_EQ(row, 2);
        EXPECT_EQ(col, 3);
        EXPECT_EQ(page, 0);
        clicks++;
    };
    ASSERT_TRUE(AfxUserGridClick(&grid, 2, 3));
    DataTableHooks().HighlightInModels = nullptr;
    EXPECT_EQ(clicks, 1);
    ASSERT_TRUE(PeGetInt(Graph(frame)->GetGraph(), 3271, line, 1));
    EXPECT_EQ(line, 0);  // one cell: every curve normal again
}

// While a run of the automatic hybrid process is under way the grid and the graph of the run's
// data keep what they showed on their own refills: they read the data at the worker's
// announcement and once more after the run's end.
TEST_F(DataTableWindow, TheRunsDataIsReadAtTheWorkersAnnouncementsAndAfterTheRun) {
    CScriptedHost host;
    auto* run = new CHSEATempData("Run Data", Project(), Project()->GetOctaveManager());
    Project()->AddChild(run);
    CHSEASubsystemTable names;
    names.Add("ROOM-");
    const int nBands = Project()->GetOctaveManager()->GetCount();
    auto* pressure = new CHSEAVectorFunction("Sound Pressure", &names, static_cast<UINT>(nBands), run, kKindPressure);
    auto setValues = [&](double f) {
        for (int i = 0; i < nBands; i++) {
            *pressure->GetFrequencyPtr(static_cast<UINT>(i)) = Project()->GetOctaveManager()->GetFrequency(i);
            *pressure->GetValuePtr(i, 0) = f * (i + 1);
        }
    };
    setValues(0.02);
    run->AddChild(pressure);
    Project()->GetOptions()->m_nShowDB = 0;
    CHSEADataTableFrame* frame = Open(pressure);
    ASSERT_NE(frame, nullptr);
    CMSFlexGrid& grid = Grid(frame)->GetGrid();
    HWND h = Graph(frame)->GetGraph();
    ASSERT_NE(h, nullptr);
    // What the window shows: the first value's text and the value axis' top decade.
    auto shown = [&] {
        double yMax = 0;
        EXPECT_TRUE(PeGetDouble(h, 3060, yMax));
        return std::make_pair(grid.GetTextMatrix(1, 1), yMax);
    };
    const auto before = shown();
    struct RunScope {
        explicit RunScope(CMElement* pModel) { SetAHPRunModel(pModel); }
        ~RunScope() { SetAHPRunModel(nullptr); }
    };
    {
        RunScope running(run);
        setValues(20.0);  // the worker writes
        TableDoc(frame)->UpdateAllViews(nullptr, 0);
        Graph(frame)->HighlightCurve(0);
        EXPECT_EQ(shown(), before);
        { CAHPAnnouncementScope announcing; }
        const auto announced = shown();
        EXPECT_NE(announced.first, before.first);
        EXPECT_GT(announced.second, before.second);
        setValues(0.02);
        TableDoc(frame)->UpdateAllViews(nullptr, 0);
        EXPECT_EQ(shown(), announced);
    }
    RereadAHPRunViews();  // the run's end
    EXPECT_EQ(shown(), before);
}
