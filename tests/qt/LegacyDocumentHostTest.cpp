// An older project holding a Model Information document, opened in the program: the data tree
// shows the document under the analytical model with its sets and the flat plate "Floor", and a
// double click on the plate opens its table, whose "Mass [kg]" row reads the area 2.5 times the
// cross section's 4 kg/m². The window with the tree and the table at that row is saved as a
// screenshot.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <filesystem>
#include <string>
#include <vector>

#include "ProgramStart.h"
#include "QtTestSupport.h"
#include "app/HSEAProject.h"
#include "app/MainFrm.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "app/RegOptions.h"
#include "model/HSEANeutralFile.h"
#include "model/HSEAShell.h"
#include "model/HSEASubsystem.h"
#include "platform/base/Shell.h"
#include "platform/ui/FlexGrid.h"
#include "solver/ASEAModelData.h"
#include "views/HSEADataTableFrame.h"
#include "views/HSEADataTableView.h"
#include "views/HSEADataTreeView.h"

using namespace kvqttest;
namespace fs = std::filesystem;

namespace {

QTreeWidgetItem* FindItem_LegacyDocumentHost(QTreeWidget* tree, const QString& name) {
    const QList<QTreeWidgetItem*> found = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// The grid of a data table window (its only pane, or the table beside the graph).
CHSEADataTableView* TableViewOf_LegacyDocumentHost(CFrameWnd* frame) {
    if (auto* view = dynamic_cast<CHSEADataTableView*>(frame->GetActiveView())) return view;
    auto* table = dynamic_cast<CHSEADataTableFrame*>(frame);
    return table ? dynamic_cast<CHSEADataTableView*>(table->GetSplitter().GetPane(0, CHSEADataTableFrame::kColTable))
                 : nullptr;
}

}  // namespace

TEST(QtLegacyDocumentHost, TheDataTreeShowsTheDocumentAndTheFlatPlateTableItsMass) {
    SetAutoCheckSetting(0);
    std::string dir = (fs::temp_directory_path() / "kvqtlegacy-XXXXXX").string();
    ASSERT_NE(nullptr, ::mkdtemp(dir.data()));
    const std::string path = dir + "/Legacy.orv";
    fs::copy_file(std::string(KV_FIXTURES_DIR) + "/model/legacy_shells.orv", path);
    auto previousShell = AfxSetShellOpenHandler([](const CString&) { return TRUE; });

    // Message boxes are answered with their first button and remembered.
    std::vector<std::string> boxTexts;
    QTimer boxes;
    boxes.setInterval(20);
    QObject::connect(&boxes, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxTexts.push_back(box->text().toStdString());
            box->accept();
        }
    });
    boxes.start();

    // kelvor2 <project>
    CMainFrame* frame = StartProgram(path);
    ASSERT_NE(frame, nullptr);
    QWidget* top = KvQtWidget(frame)->window();
    auto* doc = dynamic_cast<COrvaneDoc*>(theApp.GetMainDocument());
    ASSERT_NE(doc, nullptr);
    CHSEAProject* project = doc->GetProject();
    ASSERT_NE(project, nullptr);
    CASEAModelData* analytical = project->GetASEAModelData(FALSE);
    ASSERT_NE(analytical, nullptr);
    auto* document = dynamic_cast<CHSEANeutralFile*>(analytical->FindByID(21, 1));
    ASSERT_NE(document, nullptr);
    CHSEASubsystemSet* subsystems = document->GetSubsystemSet(FALSE);
    ASSERT_NE(subsystems, nullptr);
    auto* plate = dynamic_cast<CHSEAFlatPlate*>(subsystems->FindByName("Floor", 1, TRUE));
    ASSERT_NE(plate, nullptr);

    // The tree holds the document, its sets and the plate, each under its parent.
    auto* view = dynamic_cast<CHSEADataTreeView*>(doc->FindDataTreeView());
    ASSERT_NE(view, nullptr);
    auto* tree = qobject_cast<QTreeWidget*>(KvQtWidget(view));
    ASSERT_NE(tree, nullptr);
    Settle();
    for (CMElement* element : std::vector<CMElement*>{document, subsystems, plate}) {
        QTreeWidgetItem* item = FindItem_LegacyDocumentHost(tree, QString::fromUtf8(element->GetName().GetString()));
        ASSERT_NE(item, nullptr) << element->GetName().str();
        ASSERT_NE(item->parent(), nullptr) << element->GetName().str();
        EXPECT_EQ(item->parent()->text(0).toStdString(), element->GetParent()->GetName().str());
        EXPECT_NE(view->FindItem(element), nullptr) << element->GetName().str();
    }
    for (const char* set : {"Materials", "Cross Sections"})
        EXPECT_NE(FindItem_LegacyDocumentHost(tree, set), nullptr) << set;

    // A double click on the plate opens its table; opened again, the same window.
    auto* area = top->findChild<QMdiArea*>();
    ASSERT_NE(area, nullptr);
    const qsizetype before = area->subWindowList().size();
    tree->scrollToItem(FindItem_LegacyDocumentHost(tree, "Floor"));
    Settle();
    // The widget's items are made anew when the tree changes (here by the expanded parents).
    QTreeWidgetItem* item = FindItem_LegacyDocumentHost(tree, "Floor");
    ASSERT_NE(item, nullptr);
    const QPoint pos = tree->visualItemRect(item).center();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, pos);
    // The widget form of the double click ends with the button down; the release ends it as a
    // person's double click ends, so no later test meets a held button.
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, pos);
    QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, pos);
    Settle();
    EXPECT_EQ(view->GetCurrentElement(), plate);
    EXPECT_EQ(QApplication::mouseButtons(), Qt::NoButton);
    ASSERT_EQ(area->subWindowList().size(), before + 1);
    CFrameWnd* tableFrame = doc->OpenDataTable(plate, 0);
    ASSERT_NE(tableFrame, nullptr);
    Settle();
    EXPECT_EQ(area->subWindowList().size(), before + 1);

    // The properties page: the "Mass [kg]" row reads 10, and the grid stands at it.
    CHSEADataTableView* cells = TableViewOf_LegacyDocumentHost(tableFrame);
    ASSERT_NE(cells, nullptr);
    CMSFlexGrid& grid = cells->GetGrid();
    long massRow = -1;
    for (long r = 0; r < grid.GetRows(); ++r)
        if (grid.GetTextMatrix(r, 0) == "Mass [kg]") massRow = r;
    ASSERT_EQ(massRow, 3);
    EXPECT_EQ(grid.GetTextMatrix(massRow, 1), "10");
    EXPECT_EQ(grid.GetTextMatrix(massRow - 1, 1), "2.5");
    EXPECT_EQ(grid.GetTextMatrix(massRow - 2, 1), "Plate");
    // The table beside the tree, its current cell the mass.
    CRect client;
    tableFrame->GetParent()->GetClientRect(&client);
    tableFrame->MoveWindow(client.Width() / 3, 0, client.Width() / 3, client.Height() / 2);
    grid.SetRow(massRow);
    grid.SetCol(1);
    Settle();
    EXPECT_EQ(grid.GetRow(), massRow);
    EXPECT_EQ(grid.GetTopRow(), 1);
    QImage shot = Screenshot(top, "kelvor2_legacy_document_flat_plate_mass");
    EXPECT_GT(DistinctColours(shot), 3);
    // Opening told that the imported model is a legacy document, and nothing else.
    EXPECT_FALSE(boxTexts.empty());
    for (const std::string& text : boxTexts) EXPECT_NE(text.find("legacy neutral file"), std::string::npos) << text;

    doc->SetModifiedFlag(FALSE);
    frame->PostMessage(WM_CLOSE);
    EXPECT_EQ(theApp.Run(), 0);
    EXPECT_EQ(theApp.GetMainDocument(), nullptr);
    boxes.stop();
    AfxSetShellOpenHandler(previousShell);
    std::error_code ec;
    fs::remove_all(dir, ec);
}
