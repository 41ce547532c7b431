// The couple dialog: two different subsystems and a band are required; Cancel empties the fields.
#include "solver/project/ResultTestUtil.h"

#include "app/IPSSList.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Wnd.h"
#include "solver/dialogs/DlgEditCoupleInfo.h"
#include "support/ScriptedHost.h"

using namespace result_test;

namespace {

// A project whose imported model has the shells A and B and the room R in four bands (500 to
// 1000 Hz), A and B being its input subsystems.
class CoupleDialog : public ResultFixture {
protected:
    void SetUp() override {
        ResultFixture::SetUp();
        AddImported({{"A", 1, 10.0}, {"B", 1, 10.0}, {"R", 8, 2.0}});
        imported->SetFrequencyDomain(0, 500, 1000, 0);
        CHSEASubsystemTable inputs;
        inputs.Add("A");
        inputs.Add("B");
        project->GetInputGroups()->SetInputSubsystems(inputs, project);
    }
};

TEST_F(CoupleDialog, SubsystemsMustDifferAndABandIsRequired) {
    CScriptedHost host;

    // Both subsystems the same: message 7732 and the dialog stays; Cancel then empties the fields.
    host.OnDialog(CDlgEditCoupleInfo::IDD, [&](CWnd& dlg) {
        auto* band = static_cast<CComboBox*>(dlg.GetDlgItem(4821));
        EXPECT_EQ(band->GetCount(), 4);
        EXPECT_EQ(band->GetCurSel(), 1);  // the band field
        CScriptedHost::SelectText(dlg, 4084, "A");
        CScriptedHost::Click(dlg, IDOK);
        ASSERT_TRUE(dlg.IsWindowVisible());
        CScriptedHost::Click(dlg, IDCANCEL);
    });
    host.AnswerMessageBox("must differ", IDOK);
    CDlgEditCoupleInfo dlg;
    dlg.m_nBand = 1;
    dlg.m_strMain = "A";
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_nBand, -1);
    EXPECT_TRUE(dlg.m_strMain.IsEmpty());

    host.OnDialog(CDlgEditCoupleInfo::IDD, [&](CWnd& dlg) {
        CScriptedHost::Click(dlg, IDOK);  // no band
        CScriptedHost::Select(dlg, 4821, 3);
        CScriptedHost::Select(dlg, 4083, 1);
        CScriptedHost::Select(dlg, 4084, 0);
        CScriptedHost::Click(dlg, IDOK);
    });
    host.AnswerMessageBox("frequency band", IDOK);
    CDlgEditCoupleInfo second;
    EXPECT_EQ(second.DoModal(), IDOK);
    EXPECT_EQ(second.m_nBand, 3);
    EXPECT_EQ(second.m_strMain, "B");
    EXPECT_EQ(second.m_strSub, "A");
}

}  // namespace
