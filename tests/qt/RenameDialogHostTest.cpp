// The rename subsystems dialog on the screen, driven as a person does: a "-L" name without its
// "-R" partner is refused on OK, and a removed pair's subsystem is offered again.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "QtTestSupport.h"
#include "app/AppTestUtil.h"
#include "app/HSEAProject.h"
#include "app/dialogs/DlgRenameSubsystems.h"
#include "core/SubsystemTable.h"
#include "platform/resources/Resources.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/UserInput.h"

using namespace kvqttest;

namespace {

using D = CDlgRenameSubsystems;

// Fixture for driving the modal dialog from inside its own event loop. DoModal and a message box
// both hold up their caller, so WhenShown and AnswerBox queue their work on a timer first, and the
// nested loop then runs it.
class RenameDialogOnScreen : public apptest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ASSERT_TRUE(AfxLoadLanguageResources("Orvane_eng.rc"));
        project = new CHSEAProject(Path("rename.orv").c_str());
        // The order matters to the tests: Offered is compared as a vector, so position counts as
        // well as content.
        for (const char* name : {"Plate1", "Plate2", "Roof"}) project->GetSubsystemTable().Add(name);
    }
    void TearDown() override {
        project->ExternalRelease();
        AppTest::TearDown();
    }
    // Call this before DoModal. The zero timer fires only once an event loop runs, and the script
    // then gets the top-level window. pWnd is kept as a bare pointer, so the window must outlive
    // the modal loop.
    static void WhenShown(CWnd* pWnd, std::function<void(QWidget* top)> script) {
        QTimer::singleShot(0, [pWnd, script] {
            // m_hWnd is tested first, so the widget is looked up only after the window has been
            // created.
            ASSERT_TRUE(WaitUntil([&] { return pWnd->m_hWnd && KvQtWidget(pWnd) && KvQtWidget(pWnd)->isVisible(); }));
            Settle();
            script(KvQtWidget(pWnd)->window());
        });
    }
    // Clicks OK on the next message box and keeps its text.
    static void AnswerBox(std::string* text) {
        // Must be queued before the click that raises the box, because that click does not return
        // until the box is closed. The string behind text has to live until then.
        QTimer::singleShot(0, [text] {
            ASSERT_TRUE(WaitUntil([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr; }));
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            *text = box->text().toStdString();
            Settle();
            Screenshot(box, "rename_subsystems_refused");
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        });
    }
    static std::vector<std::string> Offered(CWnd& dlg) {
        std::vector<std::string> names;
        auto* combo = static_cast<CComboBox*>(dlg.GetDlgItem(D::IDC_SUBSYSTEM));
        for (int i = 0; i < combo->GetCount(); i++) {
            CString text;
            combo->GetLBText(i, text);
            names.push_back(text.str());
        }
        return names;
    }
    // A failed ASSERT here leaves only this helper; the calling script carries on.
    static void Add(CWnd& d, const char* before, const char* after) {
        ASSERT_TRUE(AfxUserSelectText(d.GetDlgItem(D::IDC_SUBSYSTEM), before));
        ASSERT_TRUE(AfxUserSetText(d.GetDlgItem(D::IDC_NEW_NAME), after));
        ASSERT_TRUE(AfxUserClick(d.GetDlgItem(D::IDC_ADD)));
        Settle();
    }
    static void ClickOk(CWnd& wnd) {
        auto* ok = qobject_cast<QPushButton*>(KvQtWidget(wnd.GetDlgItem(IDOK)));
        ASSERT_NE(ok, nullptr);
        QTest::mouseClick(ok, Qt::LeftButton);
    }

    CHSEAProject* project = nullptr;
};

TEST_F(RenameDialogOnScreen, LeftWithoutRightIsRefusedAndRemovedNamesComeBack) {
    D dlg;
    bool ran = false;
    std::string refused;
    WhenShown(&dlg, [&](QWidget* top) {
        ran = true;
        EXPECT_EQ(top->windowTitle().toStdString(), "Rename Subsystems");
        Add(dlg, "Plate1", "Deck-L");
        auto* list = static_cast<CListCtrl*>(dlg.GetDlgItem(D::IDC_LIST));
        ASSERT_EQ(list->GetItemCount(), 1);
        EXPECT_EQ(list->GetItemText(0, 1), "Deck-L");
        // Plate1 is used up by the pair just added, so two of the three names remain.
        EXPECT_EQ(Offered(dlg), (std::vector<std::string>{"Plate2", "Roof"}));
        QImage img = Screenshot(top, "rename_subsystems");
        EXPECT_GT(DistinctColours(img), 6);

        // OK with "Deck-L" alone: message 8138, the dialog stays.
        AnswerBox(&refused);
        ClickOk(dlg);
        Settle();
        EXPECT_TRUE(KvQtWidget(&dlg)->isVisible());

        // The pair removed: Plate1 is offered again.
        ASSERT_TRUE(AfxUserSelect(list, 0));
        ASSERT_TRUE(AfxUserClick(dlg.GetDlgItem(D::IDC_REMOVE)));
        Settle();
        EXPECT_EQ(list->GetItemCount(), 0);
        // Plate1 returns to first place, not to the end of the list.
        EXPECT_EQ(Offered(dlg), (std::vector<std::string>{"Plate1", "Plate2", "Roof"}));

        Add(dlg, "Plate1", "Deck-L");
        Add(dlg, "Plate2", "Deck-R");
        Screenshot(top, "rename_subsystems_pairs");
        // Deck-L now has its partner Deck-R, so this OK ends DoModal; no answer to a message box
        // is queued this time.
        ClickOk(dlg);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    // Shows that the checks inside the queued script were really reached.
    EXPECT_TRUE(ran);
    CString expected;
    // The expected text is built from the string resource loaded in SetUp, with the unpaired name
    // filled in.
    expected.Format(8138, "Deck-L");
    EXPECT_EQ(refused, expected.str());
    CHSEASubsystemTable before, after;
    dlg.GetRenamePairs(before, after);
    ASSERT_EQ(after.GetCount(), 2);
    // The two tables run parallel by index: 0 is Plate1 to Deck-L, 1 is Plate2 to Deck-R.
    EXPECT_EQ(before.GetName(0), "Plate1");
    EXPECT_EQ(after.GetName(1), "Deck-R");
}

}  // namespace
