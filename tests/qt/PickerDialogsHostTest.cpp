// The result and model pickers, the model type dialog and the new-trim dialog under the Qt host:
// chosen with the mouse on their widgets (screenshots).
#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "QtTestSupport.h"
#include "app/AppSystemContext.h"
#include "app/ExampleProject.h"
#include "platform/ui/UserInput.h"
#include "solver/Trim.h"
#include "solver/TrimDatabase.h"
#include "solver/TrimMap.h"
#include "solver/dialogs/DlgModelTypeView.h"
#include "solver/dialogs/DlgModifyTrim.h"
#include "solver/dialogs/DlgPropResult.h"
#include "solver/dialogs/DlgSelectResult.h"
#include "solver/dialogs/DlgSelectSEAModel.h"
#include "support/TestContext.h"

using namespace kvqttest;

namespace {

// Runs script once the dialog's window is shown.
void WhenShown_PickerDialogsHost(CDialog& dialog, std::function<void()> script) {
    // DoModal blocks the test, so the script has to be queued before it; the zero timer fires once
    // the dialog's own event loop runs. The script is copied into the timer's lambda, but what it
    // captured by reference stays in the test, which is still waiting inside DoModal at that
    // moment.
    QTimer::singleShot(0, [&dialog, script] {
        ASSERT_TRUE(WaitUntil([&] { return KvQtWidget(&dialog) && KvQtWidget(&dialog)->isVisible(); }));
        Settle();
        script();
    });
}

// The cast gives null both for a missing widget and for one of another class. An ASSERT can't be
// used in a function that returns a value, so the failure is recorded with the control's number
// and the null goes back to the caller, which tests it before use where the script needs the
// widget again.
template <class Widget>
Widget* WidgetOf_PickerDialogsHost(CWnd& dialog, int nID) {
    auto* w = qobject_cast<Widget*>(KvQtWidget(dialog.GetDlgItem(nID)));
    EXPECT_NE(w, nullptr) << "control " << nID;
    return w;
}

// The point is in the coordinates of the list's viewport, so clicks at it go to list->viewport()
// and not to the list itself. The row must exist.
QPoint RowCentre(QListWidget* list, int row) { return list->visualItemRect(list->item(row)).center(); }

class PickerDialogsHost : public apptest::Project {
protected:
    void SetUp() override {
        Project::SetUp();
        // Messages that reach this handler are dropped, so they neither stop nor fail a test.
        context.onMessage = [](UINT, const CString&) {};
        project = MakeBase(Path("pickers.kvp"));
    }
    // gtest builds a new fixture for each test, so the context is in place before SetUp and lasts
    // until after TearDown.
    kvtest::CTestContext context;
    CHSEAProject* project = nullptr;
};

TEST_F(PickerDialogsHost, ResultPickerTakesTheClickedResult) {
    // Two results are needed because the dialog is opened with the first as its current one and is
    // expected to offer just the other: one row, with the second result's name.
    CHSEAResultData* first = project->Solve(analytical, power, TRUE, FALSE, FALSE);
    CHSEAResultData* second = project->Solve(hybrid, power, TRUE, FALSE, FALSE);
    ASSERT_TRUE(first && second);
    CDlgSelectResult dialog;
    dialog.m_pProject = project;
    dialog.m_pResult = first;
    WhenShown_PickerDialogsHost(dialog, [&] {
        auto* list = WidgetOf_PickerDialogsHost<QListWidget>(dialog, CDlgSelectResult::IDC_RESULTS);
        auto* ok = WidgetOf_PickerDialogsHost<QPushButton>(dialog, IDOK);
        ASSERT_TRUE(list && ok);
        ASSERT_EQ(list->count(), 1);
        EXPECT_EQ(list->item(0)->text().toStdString(), std::string(second->GetName()));
        // No row is chosen yet, so there is nothing for OK to take. The click on the row has to
        // enable it, and a click on a disabled button would leave the dialog open.
        EXPECT_FALSE(ok->isEnabled());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, RowCentre(list, 0));
        ASSERT_TRUE(WaitUntil([&] { return ok->isEnabled(); }));
        EXPECT_GT(DistinctColours(Screenshot(KvQtWidget(&dialog), "select_result")), 3);
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    // The member held the first result before DoModal, so finding the second here shows that the
    // dialog wrote the choice back.
    EXPECT_EQ(dialog.m_pResult, second);
}

TEST_F(PickerDialogsHost, ModelPickerTakesTheDoubleClickedModel) {
    // A second model makes the choice a real one: the list then has two rows, and the added model
    // is expected at row 1, behind the one that was there before.
    auto* other = new CHSEAModelData(analytical, project, 1, 0, FALSE, TRUE);
    project->AddChild(other);
    CDlgSelectSEAModel dialog(project, "Copy Couples");
    WhenShown_PickerDialogsHost(dialog, [&] {
        auto* list = WidgetOf_PickerDialogsHost<QListWidget>(dialog, CDlgSelectSEAModel::IDC_MODELS);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->count(), 2);
        EXPECT_EQ(list->item(1)->text().toStdString(), std::string(other->GetName()));
        // The text given to the constructor follows the dialog's fixed title after a dash.
        EXPECT_EQ(KvQtWidget(&dialog)->window()->windowTitle().toStdString(), "Select Hybrid SEA Model - Copy Couples");
        EXPECT_GT(DistinctColours(Screenshot(KvQtWidget(&dialog), "select_sea_model")), 3);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, RowCentre(list, 1));
        // OK is not pressed in this test, so the double click alone must end the dialog with IDOK.
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, RowCentre(list, 1));
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetSelectedModel(), other);
}

TEST_F(PickerDialogsHost, ResultPropertiesShowTheResult) {
    CHSEAResultData* result = project->Solve(hybrid, power, TRUE, FALSE, FALSE);
    ASSERT_NE(result, nullptr);
    CDlgPropResult dialog(result);
    WhenShown_PickerDialogsHost(dialog, [&] {
        auto* list = WidgetOf_PickerDialogsHost<QListWidget>(dialog, CDlgPropResult::IDC_SUBSYSTEMS);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->count(), 1);
        // The result was solved with one power input, and the list shows it as a single row.
        EXPECT_EQ(list->item(0)->text().toStdString(), "FLOOR-F");
        EXPECT_GT(DistinctColours(Screenshot(KvQtWidget(&dialog), "result_properties")), 3);
        QTest::mouseClick(WidgetOf_PickerDialogsHost<QPushButton>(dialog, IDOK), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
}

// The project's question for a new model's type: Cancel is disabled and the close box does
// nothing; a type clicked and OK answer it.
TEST_F(PickerDialogsHost, NewModelTypeIsChosenWithTheMouse) {
    // The context hands out a function that runs the dialog itself. The test therefore has no
    // dialog object and must find the window among the application's top-level widgets.
    CAppSystemContext::ModelTypeDialog choose = CAppSystemContext::Get().GetModelTypeDialog();
    ASSERT_NE(choose, nullptr);
    bool checked = false;
    QTimer::singleShot(0, [&] {
        CWnd* dlg = nullptr;
        // Top-level widgets without a CWnd behind them are skipped, and so are hidden ones. The
        // template ID then tells this dialog from the other windows that are open.
        ASSERT_TRUE(WaitUntil([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (CWnd* wnd = KvQtWindowOf(w); wnd && w->isVisible() && AfxGetTemplateID(wnd) == CDlgModelTypeView::IDD)
                    dlg = wnd;
            return dlg != nullptr;
        }));
        Settle();
        EXPECT_FALSE(WidgetOf_PickerDialogsHost<QPushButton>(*dlg, IDCANCEL)->isEnabled());
        // A close request that is honoured would hide the window, so it is still visible after
        // Settle only if the request was refused.
        KvQtWidget(dlg)->window()->close();
        Settle();
        EXPECT_TRUE(KvQtWidget(dlg)->isVisible());
        auto* type0 = WidgetOf_PickerDialogsHost<QRadioButton>(*dlg, CDlgModelTypeView::IDC_TYPE_0);
        // A radio button reacts to clicks on its indicator and label, not on the empty space to
        // their right. The point 6 pixels from the left edge at half height hits the indicator
        // however wide the control is.
        QTest::mouseClick(type0, Qt::LeftButton, {}, QPoint(6, type0->height() / 2));
        ASSERT_TRUE(WaitUntil([&] { return dlg->IsDlgButtonChecked(CDlgModelTypeView::IDC_TYPE_0) == BST_CHECKED; }));
        EXPECT_GT(DistinctColours(Screenshot(KvQtWidget(dlg), "model_type")), 3);
        // A failed ASSERT in the lambda leaves just the lambda, not the test. The flag is set
        // after the last of them, so the test can tell that the script got this far.
        checked = true;
        QTest::mouseClick(WidgetOf_PickerDialogsHost<QPushButton>(*dlg, IDOK), Qt::LeftButton);
    });
    // The start value differs from the expected answer, so a 0 afterwards must have been written
    // by the call.
    int type = 2;
    EXPECT_EQ(choose(nullptr, type), IDOK);
    EXPECT_TRUE(checked);
    EXPECT_EQ(type, 0);
}

TEST_F(PickerDialogsHost, NewTrimDialogShowsTrimsAndLayers) {
    // Declared before the dialog that points to it, so it is destroyed after the dialog.
    CTrimDatabase database(nullptr);
    auto* panel = new CTrimMapSet("PANEL", "ROOM", "", &database);
    database.AddChild(panel);
    panel->GetTrimMap(0)->SetShellArea(2.0);
    CDlgModifyTrim dialog(&database, nullptr);
    WhenShown_PickerDialogsHost(dialog, [&] {
        // The shell and the percentage are entered first because the Add button works on what the
        // controls hold when it is pressed.
        AfxUserSelectText(dialog.GetDlgItem(CDlgModifyTrim::IDC_SHELL), "PANEL");
        AfxUserSetText(dialog.GetDlgItem(CDlgModifyTrim::IDC_AREA_PERCENT), "60");
        QTest::mouseClick(WidgetOf_PickerDialogsHost<QPushButton>(dialog, CDlgModifyTrim::IDC_ADD_TRIM), Qt::LeftButton);
        // The dialog is still open here, so the new trim goes into the panel's map at once and
        // does not wait for OK.
        ASSERT_EQ(panel->GetTrimMap(0)->GetTrimCount(), 1);
        CTrim* trim = panel->GetTrimMap(0)->GetTrim(0);
        // The new trim is selected before any layer is added, so that both layers go to it.
        AfxUserSelect(dialog.GetDlgItem(CDlgModifyTrim::IDC_TRIMS), 0);
        // Each press of the layer button uses the type chosen at that moment: fiber and Add give
        // layer 0, gap and Add give layer 1. The clicks near the left edge again aim at the radio
        // buttons' indicators.
        QTest::mouseClick(WidgetOf_PickerDialogsHost<QRadioButton>(dialog, CDlgModifyTrim::IDC_FIBER), Qt::LeftButton, {}, QPoint(6, 5));
        QTest::mouseClick(WidgetOf_PickerDialogsHost<QPushButton>(dialog, CDlgModifyTrim::IDC_ADD_LAYER), Qt::LeftButton);
        QTest::mouseClick(WidgetOf_PickerDialogsHost<QRadioButton>(dialog, CDlgModifyTrim::IDC_GAP), Qt::LeftButton, {}, QPoint(6, 5));
        QTest::mouseClick(WidgetOf_PickerDialogsHost<QPushButton>(dialog, CDlgModifyTrim::IDC_ADD_LAYER), Qt::LeftButton);
        ASSERT_TRUE(WaitUntil([&] { return trim->GetLayerCount() == 2; }));
        EXPECT_EQ(trim->GetLayer(0)->nType, tagTRIMLAYER::typeFiber);
        EXPECT_EQ(trim->GetLayer(1)->nType, tagTRIMLAYER::typeGap);
        // The move buttons show their arrows.
        EXPECT_FALSE(WidgetOf_PickerDialogsHost<QPushButton>(dialog, CDlgModifyTrim::IDC_LAYER_UP)->icon().isNull());
        EXPECT_FALSE(WidgetOf_PickerDialogsHost<QPushButton>(dialog, CDlgModifyTrim::IDC_LAYER_DOWN)->icon().isNull());
        EXPECT_GT(DistinctColours(Screenshot(KvQtWidget(&dialog), "new_trims")), 3);
        QTest::mouseClick(WidgetOf_PickerDialogsHost<QPushButton>(dialog, IDOK), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
}

}  // namespace
