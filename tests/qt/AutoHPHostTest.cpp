// The automatic hybrid process on the screen, on the measured example: the run dialog during a
// run of P3 (its status line with the P3 progress) and the general page of its setup sheet.
#include <gtest/gtest.h>

#include <QTimer>
#include <filesystem>
#include <string>

#include "solver/ASEAModelData.h"
#include "FloorNetwork.h"
#include "ProgramStart.h"
#include "QtTestSupport.h"
#include "ahp/AutoHP.h"
#include "ahp/dialogs/DlgAutoHP.h"
#include "ahp/dialogs/PSheetAHPSetup.h"
#include "app/HSEAProject.h"
#include "app/IPSSList.h"
#include "app/MainFrm.h"
#include "app/ModelWindows.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "app/RegOptions.h"
#include "solver/HSEAModelData.h"

using namespace kvqttest;

namespace AutoHPHostTest_cpp {

// The run dialog that takes its screenshot in the handler of the first P3 status line, while the
// worker waits for the handler.
class CShotDlgAutoHP : public CDlgAutoHP {
public:
    using CDlgAutoHP::CDlgAutoHP;
    bool bShot = false;

protected:
    afx_msg LRESULT OnStatusShot(WPARAM wParam, LPARAM lParam) {
        const LRESULT r = OnAHPMessage(wParam, lParam);
        if (!bShot && m_strStatus.Find("P3") >= 0) {
            bShot = true;
            EXPECT_GT(DistinctColours(Screenshot(KvQtWidget(this), "kelvor2_ahp_run_dialog_running")), 3);
        }
        return r;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CShotDlgAutoHP, CDlgAutoHP)
    ON_MESSAGE(CAutoHP::WM_AHP_STATUS, &CShotDlgAutoHP::OnStatusShot)
END_MESSAGE_MAP()

TEST(QtAutoHPHost, TheRunDialogDuringARunAndTheSetupSheet) {
    SetAutoCheckSetting(0);
    std::string dir = (std::filesystem::temp_directory_path() / "kvqtahp-XXXXXX").string();
    ASSERT_NE(nullptr, ::mkdtemp(dir.data()));
    const std::filesystem::path example = std::filesystem::path(KV_SOURCE_DIR) / "examples" / "two_plates_room_measured.orv";
    std::filesystem::copy_file(example, dir + "/measured.orv");
    CMainFrame* frame = StartProgram(dir + "/measured.orv");
    ASSERT_NE(frame, nullptr);
    auto* doc = dynamic_cast<COrvaneDoc*>(theApp.GetMainDocument());
    ASSERT_NE(doc, nullptr);
    CHSEAModelData* model = nullptr;
    ASSERT_NE(NewFloorResult(doc->GetProject(), model), nullptr);
    model->SetUpdateModelType(2);  // SACS: every band runs P3
    CHSEASubsystemTable targets;
    targets.Add("ROOM");
    doc->GetProject()->GetInputGroups()->SetTargetSubsystems(targets);

    auto* dlg = new CShotDlgAutoHP(frame);
    CModelWindows::Register(model, EModelWindow::AutoHPRun, dlg);
    dlg->m_pModel = model;
    ASSERT_TRUE(dlg->Create(CDlgAutoHP::IDD, frame));
    dlg->ShowWindow(SW_SHOW);
    const std::string workbook = std::string(KV_SOURCE_DIR) + "/tests/fixtures/ahp/ahp_two_plates_room.xls";
    ASSERT_EQ(dlg->ImportSetting(workbook.c_str()), 1);

    // The general page of the setup sheet, then OK.
    bool bShown = false;
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(WaitUntil([&] {
            CWnd* p = CWnd::GetActiveWindow();
            return p && dynamic_cast<CPSheetAHPSetup*>(p) && KvQtWidget(p) && KvQtWidget(p)->isVisible();
        }));
        auto* sheet = dynamic_cast<CPSheetAHPSetup*>(CWnd::GetActiveWindow());
        bShown = true;
        Settle();
        EXPECT_GT(DistinctColours(Screenshot(KvQtWidget(sheet)->window(), "kelvor2_ahp_setup_general")), 3);
        sheet->PressButton(PSBTN_OK);
    });
    dlg->SendMessage(WM_COMMAND, CDlgAutoHP::IDC_SETUP, 0);
    EXPECT_TRUE(bShown);
    EXPECT_EQ(dlg->FREQ.size(), 2u);
    ASSERT_EQ(dlg->TARGET_SUBSYSTEM.GetCount(), 1);

    // A run: the status line shows the P3 progress while the worker waits for the screen.
    ASSERT_EQ(dlg->Start(), 1);
    EXPECT_TRUE(WaitUntil([&] { return !dlg->IsRunActive(); }, 60000));
    EXPECT_TRUE(dlg->bShot);
    CModelWindows::CloseAll(model);
    doc->SetModifiedFlag(FALSE);
}

}  // namespace AutoHPHostTest_cpp
