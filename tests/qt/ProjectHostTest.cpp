// The project on the screen: the program started with an example project opens it into the data
// tree; a table element opened twice gives one window; the text pad; the new-project dialog
// creates its folders and refuses an existing project file; the imported-file list. Each step
// saves a screenshot.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>
#include <functional>

#include "ProgramStart.h"
#include "QtTestSupport.h"
#include "app/AppSystemContext.h"
#include "app/DlgNewProject.h"
#include "app/HSEAProject.h"
#include "app/MainFrm.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "app/RegOptions.h"
#include "app/dialogs/DlgImportedFileList.h"
#include "core/HSEAMatrixFunction.h"
#include "platform/base/Shell.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/SECEditView.h"
#include "platform/ui/UserInput.h"
#include "solver/ASEAModelData.h"
#include "views/HSEADataTableView.h"
#include "views/HSEADataTreeView.h"
#include "views/data/HSEATextPad.h"

using namespace kvqttest;
namespace fs = std::filesystem;

namespace {

CWnd* ShownWindow_ProjectHost(UINT nKey) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible()) continue;
        CWnd* pWnd = KvQtWindowOf(w);
        if (pWnd && AfxGetTemplateID(pWnd) == nKey) return pWnd;
    }
    return nullptr;
}

// Runs the step once the window is on the screen, polling from the event loop so that the modal
// loop that shows it is never blocked.
void WhenShown_ProjectHost(UINT nKey, std::function<void(CWnd&)> step, int nTries = 400) {
    QTimer::singleShot(20, [nKey, step, nTries] {
        if (CWnd* pWnd = ShownWindow_ProjectHost(nKey)) {
            Settle();
            step(*pWnd);
        } else if (nTries > 0) {
            WhenShown_ProjectHost(nKey, step, nTries - 1);
        } else {
            ADD_FAILURE() << "window " << nKey << " never came up";
        }
    });
}

// Answers the next message box with OK after a screenshot; its text goes to *pText.
void WhenMessageBox_ProjectHost(const char* shot, QString* pText, int nTries = 400) {
    QTimer::singleShot(20, [shot, pText, nTries] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) {
            if (nTries > 0) WhenMessageBox_ProjectHost(shot, pText, nTries - 1);
            else ADD_FAILURE() << "no message box came up";
            return;
        }
        *pText = box->text();
        Screenshot(box, shot);
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
}

template <class W>
W* Widget_ProjectHost(CWnd& parent, int nID) {
    auto* w = qobject_cast<W*>(KvQtWidget(parent.GetDlgItem(nID)));
    EXPECT_NE(nullptr, w) << "control " << nID;
    return w;
}

void Type_ProjectHost(QLineEdit* edit, const std::string& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, QString::fromStdString(text));
}

// The example project: the example model imported as automation makes a project, a text pad
// with a few lines, saved. Its path.
std::string MakeExampleProject(const std::string& dir) {
    CPresetModelSource source;
    source.strPath = (std::string(KV_SOURCE_DIR) + "/examples/two_plates_room.ntf").c_str();
    CAppSystemContext::Get().SetPresetModelSource(source);
    theApp.SetProjectName("Example");
    theApp.SetProjectDir(dir.c_str());
    std::string path;
    {
        CQuietRequest quiet;
        auto* doc = new COrvaneDoc;
        if (doc->OnNewDocument()) {
            CHSEAProject* project = doc->GetProject();
            auto* pad = new CHSEATextPad("Text Pad~1", project);
            pad->GetTextBuffer().SetText("Notes on the example\r\nFLOOR-F\t0.02\r\nWALL-F\t0.03");
            project->AddChild(pad);
            if (doc->OnSaveDocument(doc->GetPathName())) path = doc->GetPathName().str();
        }
        doc->OnCloseDocument();
    }
    CAppSystemContext::Get().ClearPresetModelSource();
    theApp.SetProjectName("");
    return path;
}

} // namespace

TEST(QtProjectHost, TheProgramOpensAnExampleProject) {
    SetAutoCheckSetting(0);
    std::string dir = (fs::temp_directory_path() / "kvqtproject-XXXXXX").string();
    ASSERT_NE(nullptr, ::mkdtemp(dir.data()));
    auto previousShell = AfxSetShellOpenHandler([](const CString&) { return TRUE; });
    const std::string path = MakeExampleProject(dir);
    ASSERT_FALSE(path.empty());

    // kelvor2 <project>
    CMainFrame* frame = StartProgram(path);
    ASSERT_NE(frame, nullptr);
    QWidget* top = KvQtWidget(frame)->window();

    auto* doc = dynamic_cast<COrvaneDoc*>(theApp.GetMainDocument());
    ASSERT_NE(doc, nullptr);
    CHSEAProject* project = doc->GetProject();
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(GetProjectPathName(), CString(path.c_str()));
    auto* tree = dynamic_cast<CHSEADataTreeView*>(doc->FindDataTreeView());
    ASSERT_NE(tree, nullptr);
    EXPECT_NE(tree->FindItem(project->GetASEAModelData(FALSE)), nullptr);
    Settle();
    QImage shot = Screenshot(top, "kelvor2_project_open");
    EXPECT_GT(DistinctColours(shot), 3);

    // The loss factor matrix opened twice: one window.
    auto* area = top->findChild<QMdiArea*>();
    ASSERT_NE(area, nullptr);
    const qsizetype before = area->subWindowList().size();
    CMElement* table = project->GetASEAModelData(FALSE)->GetEtaMatrix(FALSE);
    CFrameWnd* tableFrame = doc->OpenDataTable(table, 0);
    ASSERT_NE(tableFrame, nullptr);
    Settle();
    EXPECT_EQ(doc->OpenDataTable(table, 0), tableFrame);
    Settle();
    EXPECT_EQ(area->subWindowList().size(), before + 1);
    // The table's grid is the active pane and reaches the screen (three subsystems and the
    // heading row of the first band).
    auto* cells = dynamic_cast<CHSEADataTableView*>(tableFrame->GetActiveView());
    ASSERT_NE(cells, nullptr);
    EXPECT_EQ(cells->GetGrid().GetRows(), 4);
    EXPECT_NE(KvQtWidget(&cells->GetGrid()), nullptr);
    Screenshot(top, "kelvor2_data_table_opened_twice");

    // The text pad.
    auto* pad = dynamic_cast<CHSEATextPad*>(project->FindByName("Text Pad~1"));
    ASSERT_NE(pad, nullptr);
    CFrameWnd* padFrame = doc->OpenTextPad(pad);
    ASSERT_NE(padFrame, nullptr);
    Settle();
    EXPECT_EQ(area->subWindowList().size(), before + 2);
    Screenshot(top, "kelvor2_text_pad");

    // The new-project dialog creates the project's folders.
    const std::string newFolder = dir + "/New/KELVOR Project";
    fs::create_directories(dir + "/New");
    WhenShown_ProjectHost(CDlgNewProject::IDD, [&](CWnd& dlg) {
        Type_ProjectHost(Widget_ProjectHost<QLineEdit>(dlg, CDlgNewProject::IDC_NAME), "Hull");
        Type_ProjectHost(Widget_ProjectHost<QLineEdit>(dlg, CDlgNewProject::IDC_FOLDER), newFolder);
        Settle();
        Screenshot(KvQtWidget(&dlg)->window(), "kelvor2_new_project_dialog");
        QTest::mouseClick(Widget_ProjectHost<QPushButton>(dlg, IDOK), Qt::LeftButton);
    });
    {
        CDlgNewProject dlg(0, frame);
        EXPECT_EQ(dlg.DoModal(), IDOK);
    }
    for (const char* sub : {"/LogFiles", "/ExpData/Pictures", "/WorkFiles", "/TempFiles"})
        EXPECT_TRUE(fs::is_directory(newFolder + sub)) << sub;

    // ... and refuses a project file that exists.
    std::ofstream(newFolder + "/Hull.orv") << "ORV";
    QString refusal;
    WhenShown_ProjectHost(CDlgNewProject::IDD, [&](CWnd& dlg) {
        Type_ProjectHost(Widget_ProjectHost<QLineEdit>(dlg, CDlgNewProject::IDC_NAME), "Hull");
        Type_ProjectHost(Widget_ProjectHost<QLineEdit>(dlg, CDlgNewProject::IDC_FOLDER), newFolder);
        WhenMessageBox_ProjectHost("kelvor2_new_project_refused", &refusal);
        QTest::mouseClick(Widget_ProjectHost<QPushButton>(dlg, IDOK), Qt::LeftButton);
        Settle();
        EXPECT_TRUE(KvQtWidget(&dlg)->window()->isVisible());
        QTest::mouseClick(Widget_ProjectHost<QPushButton>(dlg, IDCANCEL), Qt::LeftButton);
    });
    {
        CDlgNewProject dlg(0, frame);
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    }
    EXPECT_TRUE(refusal.contains("Hull.orv")) << refusal.toStdString();

    // The imported-file list of the project.
    int items = 0;
    WhenShown_ProjectHost(CDlgImportedFileList::IDD, [&](CWnd& dlg) {
        auto* treeWidget = Widget_ProjectHost<QTreeWidget>(dlg, CDlgImportedFileList::IDC_TREE);
        if (treeWidget) {
            treeWidget->expandAll();
            items = treeWidget->topLevelItemCount() ? treeWidget->topLevelItem(0)->childCount() : -1;
        }
        Settle();
        QImage img = Screenshot(KvQtWidget(&dlg)->window(), "kelvor2_imported_files");
        EXPECT_GT(DistinctColours(img), 3);
        QTest::mouseClick(Widget_ProjectHost<QPushButton>(dlg, IDOK), Qt::LeftButton);
    });
    {
        CDlgImportedFileList dlg(project, frame);
        dlg.DoModal();
    }
    EXPECT_GE(items, 1);  // the analytical model's imported model file

    // Closing the main frame closes the project and ends the event loop.
    frame->PostMessage(WM_CLOSE);
    EXPECT_EQ(theApp.Run(), 0);
    EXPECT_EQ(theApp.GetMainDocument(), nullptr);
    AfxSetShellOpenHandler(previousShell);
    std::error_code ec;
    fs::remove_all(dir, ec);
}
