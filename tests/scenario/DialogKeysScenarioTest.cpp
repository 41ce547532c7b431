// Keys in the windows of Qt's own that the program's windows open, on the measured example with a
// model made and solved with 1 W: Escape in the run dialog's Import file dialog closes that file
// dialog only (as its Cancel button does), and the program goes on; Escape and Return in an open
// drop-down list (the update log's band list, the CLF modification settings' subsystem list)
// close the list only, Return choosing the row.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QFileDialog>
#include <QTreeWidget>

#include <filesystem>
#include <string>

#include "ScenarioSupport.h"
#include "SolvedModel.h"
#include "qt/ProgramStart.h"
#include "ahp/dialogs/DlgAutoHP.h"
#include "app/HSEAProject.h"
#include "app/MainFrm.h"
#include "app/ModelWindows.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "app/RegOptions.h"
#include "app/dialogs/DocumentDialogs.h"
#include "import/dialogs/ImportDialogs.h"
#include "platform/ui/ComboBox.h"
#include "solver/HSEAModelData.h"
#include "solver/dialogs/DlgSolveWith1W.h"
#include "solver/dialogs/SolverDialogs.h"
#include "update/dialogs/DlgCreateInitModel.h"
#include "update/dialogs/DlgModClfSetting.h"
#include "update/dialogs/DlgUpdateLog.h"
#include "views/DataTreeCommands.h"
#include "views/DataTreeOwners.h"
#include "views/HSEADataTreeView.h"

namespace DialogKeysScenarioTest_cpp {

using namespace kvscenario;
namespace fs = std::filesystem;

// Ends the next file dialog as the user does: Escape in its focused field, or its Cancel button.
// *pDone tells whether one came.
void EndFileDialog(bool bEscape, bool* pDone, int nTries = 500) {
    QTimer::singleShot(20, [=] {
        auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dlg || !dlg->isVisible()) {
            if (nTries > 0) EndFileDialog(bEscape, pDone, nTries - 1);
            else ADD_FAILURE() << "no file dialog came up";
            return;
        }
        Settle();
        *pDone = true;
        if (bEscape) {
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus && dlg->isAncestorOf(focus) ? focus : dlg, Qt::Key_Escape);
        } else {
            auto* buttons = dlg->findChild<QDialogButtonBox*>();
            QPushButton* cancel = buttons ? buttons->button(QDialogButtonBox::Cancel) : nullptr;
            ASSERT_NE(cancel, nullptr);
            QTest::mouseClick(cancel, Qt::LeftButton);
        }
        Settle();
        EXPECT_FALSE(dlg->isVisible()) << "the file dialog is still up";
        if (dlg->isVisible()) dlg->reject();
    });
}

// Opens the combo box's list, presses the key in it; the list closes and the window stays.
void KeyInOpenList(QComboBox* combo, CWnd& window, Qt::Key key, const char* what) {
    ASSERT_NE(combo, nullptr) << what;
    combo->showPopup();
    ASSERT_TRUE(WaitUntil([&] { return combo->view()->isVisible(); })) << what;
    Settle();
    QAbstractItemView* list = combo->view();
    if (key == Qt::Key_Return) QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, key);
    EXPECT_TRUE(WaitUntil([&] { return !combo->view()->isVisible(); })) << what << ": the list stayed open";
    Settle();
    EXPECT_TRUE(window.GetSafeHwnd() && window.IsWindowVisible()) << what << ": the window closed";
}

}  // namespace DialogKeysScenarioTest_cpp

TEST(DialogKeysScenario, EscapeInTheRunDialogsImportFileDialogClosesOnlyIt) {
    using namespace DialogKeysScenarioTest_cpp;
    CMessageBoxes boxes;
    CString strAsk;
    strAsk.LoadString(CDlgAutoHP::IDS_ASK_IMPORT);
    boxes.Answer(strAsk.str(), QMessageBox::Yes);
    SolvedModel p;
    ASSERT_NO_FATAL_FAILURE(StartOnSolvedModel(p, "kvdialogkeys-XXXXXX"));
    p.Select();
    p.treeView->SendMessage(WM_COMMAND, datatree::kCmdAutoHybridProcess, 0);
    Settle();
    CDlgAutoHP* pDlg = CDlgAutoHP::FindForModel(p.pModel);
    ASSERT_NE(pDlg, nullptr);
    const HWND hDlg = pDlg->m_hWnd;
    for (bool bEscape : {true, false}) {
        const char* what = bEscape ? "Escape" : "Cancel";
        bool bEnded = false;
        EndFileDialog(bEscape, &bEnded);
        Click(*pDlg, CDlgAutoHP::IDC_IMPORT);
        Settle();
        EXPECT_TRUE(bEnded) << what;
        ASSERT_TRUE(IsWindow(hDlg)) << what << " in the file dialog closed the run dialog";
        EXPECT_EQ(CDlgAutoHP::FindForModel(p.pModel), pDlg) << what;
        EXPECT_TRUE(pDlg->IsWindowVisible()) << what;
    }
    // Nothing was imported, and the program answers: the dialog's Cancel closes it.
    EXPECT_EQ(boxes.Texts().size(), 2u);
    EXPECT_TRUE(boxes.Unexpected().empty()) << boxes.Unexpected().front();
    pDlg->SendMessage(WM_COMMAND, IDCANCEL, 0);
    Settle();
    EXPECT_EQ(CDlgAutoHP::FindForModel(p.pModel), nullptr);
    p.Close();
}

TEST(DialogKeysScenario, EscapeAndReturnInAnOpenListCloseOnlyTheList) {
    using namespace DialogKeysScenarioTest_cpp;
    CMessageBoxes boxes;
    SolvedModel p;
    ASSERT_NO_FATAL_FAILURE(StartOnSolvedModel(p, "kvlistkeys-XXXXXX"));

    // The update log's band list.
    p.Select();
    p.treeView->SendMessage(WM_COMMAND, datatree::kCmdUpdateLog, 0);
    Settle();
    auto* pLog = dynamic_cast<CDlgUpdateLog*>(CModelWindows::Find(p.pModel, EModelWindow::UpdateLog));
    ASSERT_NE(pLog, nullptr);
    auto* pBand = dynamic_cast<CComboBox*>(pLog->GetDlgItem(CDlgUpdateLog::IDC_BAND));
    ASSERT_NE(pBand, nullptr);
    auto* band = Widget<QComboBox>(*pLog, CDlgUpdateLog::IDC_BAND);
    ASSERT_GT(band->count(), 1);
    const int nBand = pBand->GetCurSel();
    KeyInOpenList(band, *pLog, Qt::Key_Escape, "update log, Escape");
    EXPECT_EQ(pBand->GetCurSel(), nBand);
    KeyInOpenList(band, *pLog, Qt::Key_Return, "update log, Return");
    EXPECT_NE(pBand->GetCurSel(), nBand) << "Return chose no band";
    EXPECT_EQ(pBand->GetCurSel(), band->currentIndex());
    pLog->SendMessage(WM_CLOSE);
    Settle();

    // The CLF modification settings (modal): the source list; the dialog's edits are kept until
    // its own Cancel.
    bool bChecked = false;
    p.Select();
    WhenShown(CDlgModClfSetting::IDD, [&](CWnd& dlg) {
        auto* source = Widget<QComboBox>(dlg, CDlgModClfSetting::IDC_SOURCE);
        ASSERT_NE(source, nullptr);
        ASSERT_GT(source->count(), 1);
        auto* pSource = dynamic_cast<CComboBox*>(dlg.GetDlgItem(CDlgModClfSetting::IDC_SOURCE));
        ASSERT_NE(pSource, nullptr);
        const int nSource = pSource->GetCurSel();
        KeyInOpenList(source, dlg, Qt::Key_Escape, "CLF modification settings, Escape");
        EXPECT_EQ(pSource->GetCurSel(), nSource);
        KeyInOpenList(source, dlg, Qt::Key_Return, "CLF modification settings, Return");
        EXPECT_NE(pSource->GetCurSel(), nSource) << "Return chose no subsystem";
        EXPECT_EQ(pSource->GetCurSel(), source->currentIndex());
        bChecked = true;
        if (dlg.GetSafeHwnd()) dlg.SendMessage(WM_COMMAND, IDCANCEL, 0);
    }, &bChecked);
    p.treeView->SendMessage(WM_COMMAND, datatree::kCmdModClfSetting, 0);
    Settle();
    EXPECT_TRUE(bChecked);
    EXPECT_TRUE(boxes.Unexpected().empty()) << boxes.Unexpected().front();
    p.Close();
}
