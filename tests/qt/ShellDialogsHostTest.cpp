// The shell's dialogs on the screen: the options sheet, a subsystem picker and the couple page of
// the Hybrid SEA model settings sheet, each with a screenshot, driven as a person does.
#include <gtest/gtest.h>

#include <memory>

#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTreeView>

#include "QtTestSupport.h"
#include "app/ExampleProject.h"
#include "app/HSEAOptions.h"
#include "app/dialogs/DlgSelectSubsystem.h"
#include "app/dialogs/PSheetHSEAOptions.h"
#include "app/SubsystemChoices.h"
#include "platform/resources/Resources.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/UserInput.h"
#include "solver/ModClf.h"
#include "solver/dialogs/PSheetHSEAModel.h"

using namespace kvqttest;

namespace {

// The example project (two plates and a room) in the program's English resources.
class ShellDialogsOnScreen : public apptest::Project {
protected:
    void SetUp() override {
        Project::SetUp();
        // The tests compare visible texts such as "Merge" and "Options", so the English resources
        // are loaded before a window is built.
        ASSERT_TRUE(AfxLoadLanguageResources("Orvane_eng.rc"));
        project = MakeBase(Path("screen.orv"));
        CHSEASubsystemTable inputs;
        for (const char* name : {"FLOOR-F", "WALL-F", "ROOM-"}) inputs.Add(name);
        project->GetInputGroups()->SetInputSubsystems(inputs, project);
    }
    // Runs the script once the window is on the screen.
    static void WhenShown(CWnd* pWnd, std::function<void(QWidget* top)> script) {
        // The window is created only inside DoModal, so the handle is tested before the widget.
        // The pointer and the script are copied, as this function returns before the timer fires.
        QTimer::singleShot(0, [pWnd, script] {
            ASSERT_TRUE(WaitUntil([&] { return pWnd->m_hWnd && KvQtWidget(pWnd) && KvQtWidget(pWnd)->isVisible(); }));
            Settle();
            script(KvQtWidget(pWnd)->window());
        });
    }
    // Answers the next modal window of that template with the script (from the event loop).
    static void WhenModal(UINT nTemplate, std::function<void(CWnd& wnd)> script) {
        // For dialogs that the program creates itself, where the test has no pointer to wait on:
        // the active modal window is looked up anew on each try and recognised by its template id.
        QTimer::singleShot(0, [nTemplate, script] {
            CWnd* w = nullptr;
            ASSERT_TRUE(WaitUntil([&] {
                QWidget* modal = QApplication::activeModalWidget();
                w = modal ? KvQtWindowOf(modal) : nullptr;
                return w && AfxGetTemplateID(w) == nTemplate;
            }));
            Settle();
            script(*w);
        });
    }
    static void AnswerBox(QMessageBox::StandardButton button) {
        // Message boxes are Qt's own and have no template id, so they are recognised by class. The
        // button is chosen by its role, not by its text.
        QTimer::singleShot(0, [button] {
            ASSERT_TRUE(WaitUntil([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr; }));
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QTest::mouseClick(box->button(button), Qt::LeftButton);
        });
    }
    static void ClickOk(CWnd& wnd) {
        auto* ok = qobject_cast<QPushButton*>(KvQtWidget(wnd.GetDlgItem(IDOK)));
        ASSERT_NE(ok, nullptr);
        // A click on a disabled button does nothing, so this line names the cause if the dialog
        // then stays open.
        EXPECT_TRUE(ok->isEnabled());
        QTest::mouseClick(ok, Qt::LeftButton);
    }

    // Set in SetUp from the base class's example project.
    CHSEAProject* project = nullptr;
};

// The options sheet on its merge page; OK without opening the display page leaves the display
// options as they were.
TEST_F(ShellDialogsOnScreen, OptionsSheet) {
    CHSEAOptions* options = project->GetOptions();
    // Values picked here are compared again after the sheet closes, so any page that writes back
    // without having been opened would show up.
    options->m_nDecimalPlaces = 4;
    options->m_nTableCellWidth = 15;
    options->SetErrThreshold(2.7, 4.3);
    options->m_nShowDB = 1;
    CString caption;
    caption.LoadString(1064);
    CPSheetHSEAOptions sheet(caption, options);
    bool ran = false;
    WhenShown(&sheet, [&](QWidget* top) {
        ran = true;
        auto* tabs = top->findChild<QTabBar*>();
        ASSERT_NE(tabs, nullptr);
        ASSERT_EQ(tabs->count(), 5);
        EXPECT_EQ(tabs->tabText(0).toStdString(), "Merge");
        EXPECT_EQ(tabs->tabText(1).toStdString(), "Display");
        EXPECT_EQ(top->windowTitle().toStdString(), "Options");
        QImage img = Screenshot(top, "options_sheet");
        EXPECT_GT(DistinctColours(img), 6);
        // The folder page too, for the record.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
        Settle();
        Screenshot(top, "options_sheet_folders");
        // The display page still has no window, so there are no controls to read its options from
        // when the sheet is applied.
        EXPECT_EQ(sheet.m_PageDataView.GetSafeHwnd(), nullptr);
        ClickOk(sheet);
    });
    ASSERT_EQ(sheet.DoModal(), IDOK);
    EXPECT_TRUE(ran);
    // Applies every page, the unopened one included; that one must keep 4 decimals, width 15 and
    // both thresholds.
    sheet.ApplyAll();
    EXPECT_EQ(options->m_nDecimalPlaces, 4);
    EXPECT_EQ(options->m_nTableCellWidth, 15);
    double lower = 0, upper = 0;
    options->GetErrThreshold(lower, upper);
    // Compared exactly: the thresholds must not have been rounded on a way through text.
    EXPECT_EQ(lower, 2.7);
    EXPECT_EQ(upper, 4.3);
    EXPECT_EQ(options->m_nShowDB, 1);
}

// OK stays disabled until a subsystem is chosen. Choosing "WALL" must give the full name "WALL-F"
// as the result, not the bare text that was selected.
TEST_F(ShellDialogsOnScreen, SubsystemPicker) {
    CDlgSelectSubsystem dlg(project, kPickAllSubsystems, nullptr, "Select the Source");
    WhenShown(&dlg, [&](QWidget* top) {
        EXPECT_EQ(top->windowTitle().toStdString(), "Select the Source");
        auto* ok = qobject_cast<QPushButton*>(KvQtWidget(dlg.GetDlgItem(IDOK)));
        ASSERT_NE(ok, nullptr);
        EXPECT_FALSE(ok->isEnabled());
        AfxUserSelectText(dlg.GetDlgItem(CDlgSelectSubsystem::IDC_SUBSYSTEM), "WALL");
        Settle();
        QImage img = Screenshot(top, "subsystem_picker");
        EXPECT_GT(DistinctColours(img), 6);
        ClickOk(dlg);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strResult, "WALL-F");
}

// The couple page: one couple removed and another added; both reach the recalculation list.
TEST_F(ShellDialogsOnScreen, SettingsSheetCouplePage) {
    // Both couples lie in band 1, so band 1 lists two rows and band 2 none when the sheet opens.
    hybrid->GetCoupleList().AddCouple(1, "FLOOR", "ROOM");
    hybrid->GetCoupleList().AddCouple(1, "WALL", "ROOM");
    // One modifier, so that the last page has a row to show beneath its headers.
    hybrid->GetModClfList()->Add(std::make_unique<CModClf>("FLOOR-F", "WALL-F", "", -1, 0));
    CPSheetHSEAModel sheet(7382u);
    sheet.SetModel(hybrid);
    bool ran = false;
    WhenShown(&sheet, [&](QWidget* top) {
        ran = true;
        auto* tabs = top->findChild<QTabBar*>();
        ASSERT_NE(tabs, nullptr);
        ASSERT_EQ(tabs->count(), 4);
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
        Settle();
        CPPageCouple& page = sheet.m_PageCouple;
        // The page has a window only after its tab was clicked, and its controls can be reached
        // only from here on.
        ASSERT_NE(page.GetSafeHwnd(), nullptr);
        AfxUserSelect(page.GetDlgItem(CPPageCouple::IDC_BAND), 1);
        auto* list = static_cast<CListCtrl*>(page.GetDlgItem(CPPageCouple::IDC_COUPLES));
        ASSERT_EQ(list->GetItemCount(), 2);
        Settle();
        QImage img = Screenshot(top, "hsea_settings_couples");
        EXPECT_GT(DistinctColours(img), 6);

        // Delete FLOOR -> ROOM, after the question.
        AfxUserSelect(list, 0);
        // Queued before the delete click, because the question blocks inside that click until it
        // is answered.
        AnswerBox(QMessageBox::Yes);
        AfxUserClick(page.GetDlgItem(CPPageCouple::IDC_DELETE));
        ASSERT_EQ(list->GetItemCount(), 1);
        // Add WALL -> FLOOR in band 2.
        WhenModal(5303, [](CWnd& d) {
            AfxUserSelect(d.GetDlgItem(4821), 2);
            AfxUserSelectText(d.GetDlgItem(4083), "WALL");
            AfxUserSelectText(d.GetDlgItem(4084), "FLOOR");
            Settle();
            Screenshot(KvQtWidget(&d)->window(), "couple_dialog");
            ClickOk(d);
        });
        AfxUserClick(page.GetDlgItem(CPPageCouple::IDC_ADD));
        // The list shows one band at a time. The new couple is in band 2, so the band is switched
        // before counting: one row there, while WALL to ROOM remains in band 1.
        AfxUserSelect(page.GetDlgItem(CPPageCouple::IDC_BAND), 2);
        Settle();
        EXPECT_EQ(list->GetItemCount(), 1);
        Screenshot(top, "hsea_settings_couples_after");
        // The CLF modifiers: the kind column shows its header "Direct/Global" whole.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(3).center());
        Settle();
        Screenshot(top, "hsea_settings_clf_modifiers");
        ClickOk(sheet);
    });
    ASSERT_EQ(sheet.DoModal(), IDOK);
    EXPECT_TRUE(ran);
    const CCoupleRecalcList& recalc = sheet.GetRecalcList();
    // One entry for the deleted couple (band 1, FLOOR) and one for the added (band 2, WALL). WALL
    // to ROOM was not touched and must not be listed.
    ASSERT_EQ(recalc.GetCount(), 2);
    EXPECT_NE(recalc.Find(1, "FLOOR"), nullptr);
    EXPECT_NE(recalc.Find(2, "WALL"), nullptr);
    // Two at the start, less one deleted, plus one added.
    EXPECT_EQ(hybrid->GetCoupleList().GetCount(), 2);
}

} // namespace
