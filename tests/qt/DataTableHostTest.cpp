// The data table window and the cavity power-contribution view on the screen: the energies of a
// solved example result as a grid beside their graph on logarithmic axes, and the room's power
// contributions as a stacked graph. Each saves a screenshot.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QFontMetrics>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "ExampleProgramHost.h"
#include "ProgramStart.h"
#include "GridTexts.h"
#include "QtTestSupport.h"
#include "app/AppSystemContext.h"
#include "app/HSEAOptions.h"
#include "app/HSEAProject.h"
#include "app/MainFrm.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "app/RegOptions.h"
#include "core/ElementKinds.h"
#include "core/HSEAVectorFunction.h"
#include "platform/base/Shell.h"
#include "core/HSEAMatrixFunction.h"
#include "platform/ui/DC.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/GridModel.h"
#include "platform/ui/GraphCtrl.h"
#include "platform/ui/MessageQueue.h"
#include "solver/ASEAModelData.h"
#include "solver/HSEADominantPathData.h"
#include "solver/HSEAGeneralData.h"
#include "solver/HSEAResultData.h"
#include "views/DlgCavPcView.h"
#include "views/HSEADataGraphView.h"
#include "views/HSEADataTableFrame.h"
#include "views/HSEADataTableView.h"
#include "qt/QtMirror.h"

using namespace kvqttest;

// The program on a new project made from the example, a table window opened by each test.
class QtDataTableHost : public ExampleProgramHost {
protected:
    QtDataTableHost() : ExampleProgramHost("Table.orv") {}
};

TEST_F(QtDataTableHost, EnergyTableWithGraphAndCavityContributions) {
    QWidget* top = KvQtWidget(frame)->window();

    // The example project with power into the wall and the floor, solved.
    CASEAModelData* analytical = project->GetASEAModelData(FALSE);
    ASSERT_NE(analytical, nullptr);
    auto* power = AddInputPower({"WALL-F", "FLOOR-F"});
    CHSEAResultData* result = project->Solve(analytical, power, TRUE, TRUE, FALSE);
    ASSERT_NE(result, nullptr);

    // The energy table: grid and graph side by side, the graph on logarithmic axes.
    CHSEAVectorFunction* energies = result->GetModalEnergy(FALSE);
    ASSERT_NE(energies, nullptr);
    auto* table = dynamic_cast<CHSEADataTableFrame*>(doc->OpenDataTable(energies, 0));
    ASSERT_NE(table, nullptr);
    table->MDIMaximize();
    Settle();
    auto* graph = dynamic_cast<CHSEADataGraphView*>(table->GetSplitter().GetPane(0, CHSEADataTableFrame::kColGraph));
    ASSERT_NE(graph, nullptr);
    int xScale = 0, yScale = 0;
    ASSERT_TRUE(PeGetInt(graph->GetGraph(), 3610, xScale));
    ASSERT_TRUE(PeGetInt(graph->GetGraph(), 3045, yScale));
    EXPECT_EQ(xScale, 2);
    EXPECT_EQ(yScale, 2);
    CGraphModel* model = kv_ui::GraphModelOf(CWnd::FromHandle(graph->GetGraph()));
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(model->m_x.bLog);
    EXPECT_TRUE(model->m_y.bLog);
    EXPECT_EQ(model->GetSubsets(), static_cast<int>(energies->GetSubsystemCount()));
    auto* grid = dynamic_cast<CHSEADataTableView*>(table->GetSplitter().GetPane(0, CHSEADataTableFrame::kColTable));
    ASSERT_NE(grid, nullptr);
    grid->SelectCell(-1, 0);  // the first subsystem's column: its curve in red
    Settle();
    EXPECT_TRUE(CWnd::FromHandle(graph->GetGraph())->IsWindowVisible());
    QImage shot = Screenshot(top, "kelvor2_data_table_energy");
    EXPECT_GT(DistinctColours(shot), 6);

    // The last subsystem's column, scrolled to the grid's first place: its cells show selected
    // there, and the current cell (the first row) does not.
    CMSFlexGrid& cells = grid->GetGrid();
    const long last = cells.GetCols() - 2;
    ASSERT_GE(last, 1);
    grid->SelectCell(-1, static_cast<int>(last));
    Settle();
    EXPECT_EQ(cells.GetLeftCol(), last + 1);
    EXPECT_EQ(cells.GetCol(), last + 1);
    QWidget* gridWidget = KvQtClientWidget(&cells);
    ASSERT_NE(gridWidget, nullptr);
    QImage scrolled = Screenshot(top, "kelvor2_data_table_scrolled_column");
    const int left = static_cast<int>(cells.GetCellLeft() / 15), width = static_cast<int>(cells.GetCellWidth() / 15);
    const int rowTop = static_cast<int>(cells.GetCellTop() / 15), height = static_cast<int>(cells.GetCellHeight() / 15);
    const COLORREF sel = GetSysColor(COLOR_HIGHLIGHT);
    const QColor highlight(GetRValue(sel), GetGValue(sel), GetBValue(sel));
    for (int row = 1; row <= 3; ++row) {
        const QPoint centre(left + width / 2, rowTop + row * height + height / 2);
        EXPECT_TRUE(Near(PixelAt(scrolled, top, gridWidget, centre), highlight))
            << "row " << row << " at " << centre.x() << "," << centre.y() << ": "
            << Hex(PixelAt(scrolled, top, gridWidget, centre));
    }
    // The fixed column before it is not selected.
    EXPECT_FALSE(Near(PixelAt(scrolled, top, gridWidget, QPoint(left - width / 2, rowTop + height + height / 2)), highlight));

    // The shortcuts the menu shows: Ctrl+C copies the current cell with its headings, Ctrl+V
    // pastes a copied value into another cell.
    {
        QApplication::clipboard()->clear();
        grid->SelectCell(1, 0);
        Settle();
        QWidget* cellsWidget = KvQtClientWidget(&grid->GetGrid());
        ASSERT_NE(cellsWidget, nullptr);
        QTest::keyClick(cellsWidget, Qt::Key_C, Qt::ControlModifier);
        Settle();
        const std::string copied = QApplication::clipboard()->text().toStdString();
        EXPECT_NE(copied.find(energies->GetCellText(2, 1, 0, 0).GetString()), std::string::npos) << copied;
        const double before = *energies->GetValuePtr(3, 0);
        QApplication::clipboard()->setText("0.125\r\n");
        grid->SelectCell(3, 0);
        Settle();
        QTest::keyClick(cellsWidget, Qt::Key_V, Qt::ControlModifier);
        Settle();
        EXPECT_EQ(*energies->GetValuePtr(3, 0), 0.125);
        *energies->GetValuePtr(3, 0) = before;
    }
    // The room's power contributions; the colours come in the same order every time.
    CDlgCavPcView* cavity = CDlgCavPcView::OpenCavPcView(result, "ROOM-", 0, nullptr);
    ASSERT_NE(cavity, nullptr);
    ASSERT_TRUE(cavity->IsPrepared());
    const std::vector<COLORREF> colours = cavity->GetColors();
    EXPECT_EQ(colours.size(), static_cast<std::size_t>(cavity->GetContributorCount()));
    cavity->SetWindowPos(nullptr, 60, 60, 760, 520, SWP_NOZORDER);
    Settle();
    QWidget* cavityWindow = KvQtWidget(cavity)->window();
    QImage cavityShot = Screenshot(cavityWindow, "kelvor2_cavity_power_contribution");
    EXPECT_GT(DistinctColours(cavityShot), 4);
    // Each contributor's share is a band of its colour, not only its line in the legend.
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const QColor want(GetRValue(colours[i]), GetGValue(colours[i]), GetBValue(colours[i]));
        int count = 0;
        for (int y = 0; y < cavityShot.height(); ++y)
            for (int x = 0; x < cavityShot.width(); ++x) count += cavityShot.pixelColor(x, y) == want ? 1 : 0;
        EXPECT_GT(count, 400) << "contributor " << i << " " << cavity->GetContributor(static_cast<int>(i)).str();
    }
    EXPECT_EQ(CDlgCavPcView::CloseInstance(), 1);
    cavity = CDlgCavPcView::OpenCavPcView(result, "ROOM-", 0, nullptr);
    ASSERT_NE(cavity, nullptr);
    EXPECT_EQ(cavity->GetColors(), colours);
    CDlgCavPcView::CloseInstance();

    CloseProgram();
    EXPECT_EQ(theApp.GetMainDocument(), nullptr);
}

// The data table window shows its headers and texts whole at every precision and cell width of
// the options: the corner's "Modal Energy", the dominant paths' "(Input power)" and "Net Power
// (W)", and numbers of six decimals; a double click on columns fits them to their texts and
// cuts none of them.
TEST_F(QtDataTableHost, TablesShowTheirHeadersAndTextsWhole) {
    CASEAModelData* analytical = project->GetASEAModelData(FALSE);
    ASSERT_NE(analytical, nullptr);
    auto* power = AddInputPower({"FLOOR-F"});
    CHSEAResultData* result = project->Solve(analytical, power, TRUE, TRUE, FALSE);
    ASSERT_NE(result, nullptr);
    CHSEADominantPathData* floorPaths = result->CalcDominantPath("FLOOR-F", TRUE, -1);
    ASSERT_NE(floorPaths, nullptr);
    ASSERT_EQ(floorPaths->GetCellText(2, 1, 0, 0), CString("(Input power)"));

    struct Case {
        int nDecimals, nWidth;
    };
    for (const Case& c : {Case{2, 10}, Case{6, 12}, Case{6, 6}}) {
        SCOPED_TRACE("decimals " + std::to_string(c.nDecimals) + ", cell width " + std::to_string(c.nWidth));
        project->GetOptions()->m_nDecimalPlaces = c.nDecimals;
        project->GetOptions()->m_nTableCellWidth = c.nWidth;
        for (CMElement* element : {static_cast<CMElement*>(result->GetModalEnergy(FALSE)), static_cast<CMElement*>(floorPaths)}) {
            auto* table = dynamic_cast<CHSEADataTableFrame*>(doc->OpenDataTable(element, 0));
            ASSERT_NE(table, nullptr);
            Settle();
            auto* view = dynamic_cast<CHSEADataTableView*>(table->GetSplitter().GetPane(0, CHSEADataTableFrame::kColTable));
            ASSERT_NE(view, nullptr);
            CMSFlexGrid& grid = view->GetGrid();
            ASSERT_GT(grid.GetCols(), 2);
            EXPECT_EQ(CutGridTexts(&grid), std::vector<std::string>{}) << element->GetName().str();
            // A double click on a column fits it to its texts.
            ASSERT_TRUE(AfxUserGridDoubleClick(&grid, 1, 1));
            ASSERT_TRUE(AfxUserGridDoubleClick(&grid, 1, 2));
            EXPECT_EQ(CutGridTexts(&grid), std::vector<std::string>{}) << element->GetName().str() << " after a double click";
            table->SendMessage(WM_CLOSE);
            Settle();
        }
    }

    CloseProgram();
}

// At 6 decimals in cells of 12 (the options' display page), every number a table's grid draws is
// the text of its cell's value and fits its cell: the columns widen for the longer numbers, a
// minus sign or a leading digit never goes. The input powers of a 1 W result (1.000000E+00) and
// the analytical model's loss-factor matrix (negative couplings) are checked as painted.
TEST_F(QtDataTableHost, NumbersShowWholeAtSixDecimalsInCellsOfTwelve) {
    CHSEAOptions* options = project->GetOptions();
    ASSERT_NE(options, nullptr);
    options->m_nDecimalPlaces = 6;
    options->m_nTableCellWidth = 12;
    CASEAModelData* analytical = project->GetASEAModelData(FALSE);
    ASSERT_NE(analytical, nullptr);
    auto* power = AddInputPower({"WALL-F"});
    CHSEAResultData* result = project->Solve(analytical, power, TRUE, TRUE, FALSE);
    ASSERT_NE(result, nullptr);

    struct Table {
        const char* what;
        CHSEATableData* table;
        bool negative;  // holds numbers below 0
    };
    const Table tables[] = {{"input powers", result->GetInputPower(FALSE), false},
                            {"loss-factor matrix", analytical->GetEtaMatrix(FALSE), true}};
    for (const Table& t : tables) {
        ASSERT_NE(t.table, nullptr) << t.what;
        auto* table = dynamic_cast<CHSEADataTableFrame*>(doc->OpenDataTable(t.table, 0));
        ASSERT_NE(table, nullptr) << t.what;
        table->MDIMaximize();
        Settle();
        auto* view = dynamic_cast<CHSEADataTableView*>(table->GetSplitter().GetPane(0, CHSEADataTableFrame::kColTable));
        ASSERT_NE(view, nullptr) << t.what;
        CMSFlexGrid& cells = view->GetGrid();
        CGridModel* model = cells.GetModel();
        ASSERT_NE(model, nullptr) << t.what;
        CRect client;
        cells.GetClientRect(&client);
        const CDrawing painting = AfxPaintWindow(&cells);
        int nNumbers = 0, nNegative = 0;
        for (const CDrawOp& op : painting.ops) {
            if (op.kind != CDrawOp::TextBox) continue;
            long r = 0, c = 0;
            // A cell that the pane's edge cuts shows the rest of it once scrolled.
            if (!model->CellFromPoint(op.rect.CenterPoint(), client.Size(), r, c) || r < 1 || c < 1) continue;
            const CString value = t.table->GetCellText(static_cast<int>(r), static_cast<int>(c), 0, 6);
            EXPECT_EQ(op.text, value) << t.what << " cell " << r << "," << c;
            const int nDrawn = QFontMetrics(kvqt::ToQFont(op.font)).horizontalAdvance(kvqt::ToQ(op.text));
            EXPECT_LE(nDrawn, op.rect.Width()) << t.what << " cell " << r << "," << c << " " << op.text.str();
            ++nNumbers;
            nNegative += op.text.Left(1) == "-" ? 1 : 0;
        }
        EXPECT_GE(nNumbers, 9) << t.what;
        if (t.negative) {
            EXPECT_GT(nNegative, 0) << t.what;
        }
        Screenshot(KvQtWidget(frame)->window(), t.negative ? "kelvor2_data_table_six_decimals_matrix" : "kelvor2_data_table_six_decimals_powers");
        table->SendMessage(WM_CLOSE);
        Settle();
    }

    CloseProgram();
}

// The maximise button of a table's window fills the main window's working area with it, its
// right edge and close button on the screen; its restore button puts it back where it stood.
TEST_F(QtDataTableHost, TheMaximiseButtonFillsTheWorkingAreaAndRestoreGoesBack) {
    CASEAModelData* analytical = doc->GetProject()->GetASEAModelData(FALSE);
    ASSERT_NE(analytical, nullptr);
    auto* table = dynamic_cast<CHSEADataTableFrame*>(doc->OpenDataTable(analytical->GetEtaMatrix(FALSE), 0));
    ASSERT_NE(table, nullptr);
    Settle();
    auto* sub = qobject_cast<QMdiSubWindow*>(KvQtWidget(table));
    ASSERT_NE(sub, nullptr);
    QMdiArea* area = sub->mdiArea();
    ASSERT_NE(area, nullptr);
    const QRect normal = sub->geometry();
    CRect rcNormal;
    table->GetWindowRect(&rcNormal);
    // The title bar's maximise button shows the window maximised.
    sub->showMaximized();
    Settle();
    ASSERT_TRUE(sub->isMaximized());
    EXPECT_TRUE(table->IsZoomed());
    EXPECT_EQ(sub->geometry(), area->viewport()->rect());
    Screenshot(KvQtWidget(frame)->window(), "kelvor2_data_table_maximised");
    // Restored (the restore button shows the window normal), it stands where it stood.
    sub->showNormal();
    Settle();
    EXPECT_FALSE(sub->isMaximized());
    EXPECT_FALSE(table->IsZoomed());
    EXPECT_EQ(sub->geometry(), normal);
    CRect rcBack;
    table->GetWindowRect(&rcBack);
    EXPECT_EQ(rcBack, rcNormal);

    CloseProgram();
}
