// The initial SEA model's dialog on the screen while the simple creation runs on the measured
// example (automation's modeless progress window): its status line and progress bar are shown
// when the databases are read (screenshot).
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>

#include <filesystem>
#include <string>

#include "ProgramStart.h"
#include "QtTestSupport.h"
#include "app/HSEAProject.h"
#include "app/OrvaneDoc.h"
#include "app/RegOptions.h"
#include "platform/ui/ProgressCtrl.h"
#include "qt/QtHost.h"
#include "solver/HSEAModelData.h"
#include "support/TestContext.h"
#include "update/dialogs/DlgCreateInitModel.h"

namespace InitialModelHostTest_cpp {

// The application's answers; the first database read takes the dialog's picture first.
class CShootingContext : public kvtest::CTestContext {
public:
    CWnd* pDialog = nullptr;
    QImage shot;
    CString status;
    int nPosition = -1;
    QString barLabel;  // the text shown at the progress bar's left, on its line
    CMElement* ImportProjectTextData(LPCTSTR lpszPath) override {
        if (shot.isNull() && pDialog) {
            QWidget* bar = KvQtWidget(pDialog->GetDlgItem(CDlgCreateInitModel::IDC_PROGRESS));
            for (QLabel* label : bar ? bar->parentWidget()->findChildren<QLabel*>() : QList<QLabel*>())
                if (label->isVisible() && !label->text().isEmpty() && label->geometry().right() < bar->geometry().left() &&
                    label->geometry().center().y() >= bar->geometry().top() && label->geometry().center().y() <= bar->geometry().bottom())
                    barLabel = label->text();
            pDialog->GetDlgItem(CDlgCreateInitModel::IDC_STATUS)->GetWindowText(status);
            nPosition = static_cast<CProgressCtrl*>(pDialog->GetDlgItem(CDlgCreateInitModel::IDC_PROGRESS))->GetPos();
            shot = kvqttest::Screenshot(KvQtWidget(pDialog)->window(), "kelvor2_initial_model_running");
        }
        return CTestContext::ImportProjectTextData(lpszPath);
    }
};

// The modeless dialog of the run, found among the windows while it runs.
class CWatchedDialog : public CDlgCreateInitModel {
public:
    explicit CWatchedDialog(CShootingContext& context) : m_context(context) {}
    BOOL OnInitDialog() override {
        const BOOL b = CDlgCreateInitModel::OnInitDialog();
        m_context.pDialog = this;
        return b;
    }

private:
    CShootingContext& m_context;
};

TEST(QtInitialModelHost, TheDialogShowsTheRunOfTheSimpleCreation) {
    SetAutoCheckSetting(0);
    std::string dir = (std::filesystem::temp_directory_path() / "kvqtinit-XXXXXX").string();
    ASSERT_NE(nullptr, ::mkdtemp(dir.data()));
    const std::filesystem::path example =
        std::filesystem::path(KV_SOURCE_DIR) / "examples" / "two_plates_room_acquired.orv";
    std::filesystem::copy_file(example, dir + "/measured.orv");
    CMainFrame* frame = StartProgram(dir + "/measured.orv");
    ASSERT_NE(frame, nullptr);
    auto* doc = dynamic_cast<COrvaneDoc*>(theApp.GetMainDocument());
    ASSERT_NE(doc, nullptr);
    kvqttest::Settle();

    CShootingContext context;
    CHSEAModelData* pModel = nullptr;
    {
        CWatchedDialog dialog(context);
        pModel = dialog.RunModeless(TRUE, frame);
    }
    EXPECT_NE(pModel, nullptr);
    ASSERT_FALSE(context.shot.isNull());
    EXPECT_GT(kvqttest::DistinctColours(context.shot), 3);
    CString expected;
    expected.LoadString(CCreateInitModel::kIdsCreatingSimpleModel);
    EXPECT_EQ(context.status, expected);
    EXPECT_EQ(context.nPosition, 1);
    // The progress bar is no unlabelled box.
    EXPECT_FALSE(context.barLabel.isEmpty());

    doc->SetModifiedFlag(FALSE);
    frame->PostMessage(WM_CLOSE);
    EXPECT_EQ(theApp.Run(), 0);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

}  // namespace InitialModelHostTest_cpp
