// The new-experiment property sheet: the items of experiments sharing a source, the registry of
// modeless sheets, message 5321 on OK, Cancel and the close box, the removal of the new
// experiments after a cancel, and the checks on OK.
#include <gtest/gtest.h>

#include "app/AppTestUtil.h"
#include "app/HSEAProject.h"
#include "daq/QbxQtuChMgr.h"
#include "daq/Sensor.h"
#include "daq/SensorProject.h"
#include "expsea/HSEADaqData.h"
#include "measure/DAQExperiment.h"
#include "measure/dialogs/sheets/DlgExpProperty2.h"
#include "platform/ui/ListCtrl.h"
#include "support/ScriptedHost.h"

namespace {

// The owner of modeless sheets: records message 5321 and, on a cancel, removes the sheet's new
// experiments through the sheet's operation.
class COwner_DlgExpProperty2 : public CWnd {
public:
    // Each pair is one result message: wParam holds the result code and lParam the key under which
    // the sheet was opened.
    std::vector<std::pair<WPARAM, LPARAM>> got;
    // The elements reported by the removal's callback, in call order; the tests read just how many
    // there are.
    std::vector<CMElement*> announced;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == CDlgExpProperty2::kMsgResult) {
            got.emplace_back(wParam, lParam);
            // The message carries the key and not the sheet, so the sheet is looked up in the
            // registry. It must still be registered while the owner handles the message, because
            // both the removal and Apply reach the setup and the data through it.
            CDlgExpProperty2* pSheet = CDlgExpProperty2::FindFor(reinterpret_cast<const void*>(lParam));
            if (pSheet && wParam == CDlgExpProperty2::kResultCancel)
                CDlgExpProperty2::RemoveNewExperiments(pSheet->GetSetup(), [&](CMElement* p) { announced.push_back(p); });
            // On OK the owner calls Apply, and the OK test reads the assigned sensors and the info
            // texts from the experiments after this call.
            if (pSheet && wParam == CDlgExpProperty2::kResultOK) pSheet->GetDlgData().Apply();
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

tagSENSORGROUPMEMBER Member_DlgExpProperty2(const char* id, int nChannel) {
    tagSENSORGROUPMEMBER m;
    m.strSensorID = id;
    m.nChannel = nChannel;
    m.nPosition = nChannel;
    return m;
}

// Each test gets a project holding data, a set below it and three experiments in the set, plus an
// owner window for the result messages. The sheet itself is opened by the test through OpenSheet.
class NewExpSheet : public apptest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        project = new CHSEAProject("new.orv");
        data = new CHSEADaqData(project, nullptr);
        project->AddChild(data);
        theApp.SetCurrentProject(project);
        // Four sensors, one for each distinct subsystem name used below, so that the OK test can
        // give each item a sensor of its own.
        for (const char* id : {"A1", "A2", "A3", "A4"}) {
            tagSENSORRECORD r;
            r.strID = id;
            r.info.m_nQuantity = kSensorQtyAcceleration;
            data->GetSensorProject()->AddSensor(r);
        }
        // The set has two parts: it is the parent of the experiments, whose child count shows what
        // a cancel removed, and its address is the key for OpenFor, FindFor and CloseFor.
        set = new CMElement("set", data, 1);
        data->AddChild(set);
        // Slot 0 is A in all three experiments and slot 1 differs, which gives the pairs A-B, A-C
        // and A-D: six slots but four distinct names.
        for (const char* other : {"B", "C", "D"}) {
            auto* p = new CDAQExperiment("run", set, 25);
            set->AddChild(p);
            p->SetSubsystemName(0, "A");
            p->SetSubsystemName(1, other);
            CQbxQtuChMgr& inventory = *p->GetQtuChMgr();
            inventory.GetBoards().Add(CQbxBoardInfo());
            inventory.GetUnits().Add(CQbxQtuInfo());
            inventory.GetChannels().Add(CQbxQtuChInfo());
            experiments.push_back(p);
        }
        ASSERT_TRUE(owner.CreateEx(0, WC_DIALOG, "owner", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
    }
    void TearDown() override {
        // The sheet goes first, while its parent window and the experiments in its setup still
        // exist. In tests where it has already closed, CloseFor finds nothing and returns false.
        CDlgExpProperty2::CloseFor(set);
        owner.DestroyWindow();
        theApp.SetCurrentProject(nullptr);
        project->ExternalRelease();
        AppTest::TearDown();
    }
    // A modeless sheet over the three experiments sharing A, shown (existing experiments, so
    // no box is asked for); all three were made for it unless made says which.
    CDlgExpProperty2* OpenSheet(const std::vector<CDAQExperiment*>* made = nullptr) {
        // OpenFor yields null when the key already has a sheet. A new sheet is registered here,
        // but its window is made by Create below, after the setup has been filled.
        CDlgExpProperty2* pSheet = CDlgExpProperty2::OpenFor(set, &owner);
        if (!pSheet) return nullptr;
        CDlgExpProperty2::CSetup& setup = pSheet->GetSetup();
        setup.m_nExisting = 1;
        setup.m_nKind = 1;
        setup.m_strCommonSubsystem = "A";
        setup.m_pProject = project;
        setup.m_Experiments = experiments;
        // A cancel removes the experiments of this list. Those that stand in m_Experiments alone
        // are shown by the sheet but survive the cancel.
        setup.m_NewExperiments = made ? *made : experiments;
        if (!pSheet->Create()) return nullptr;
        pSheet->ShowWindow(SW_SHOW);
        return pSheet;
    }

    CScriptedHost host;
    CHSEAProject* project = nullptr;
    CHSEADaqData* data = nullptr;
    CMElement* set = nullptr;
    std::vector<CDAQExperiment*> experiments;
    COwner_DlgExpProperty2 owner;
};

TEST_F(NewExpSheet, ListsTheSharedSourceOnceAndIsRegisteredOnce) {
    CDlgExpProperty2* pSheet = OpenSheet();
    ASSERT_NE(nullptr, pSheet);
    EXPECT_EQ(nullptr, CDlgExpProperty2::OpenFor(set, &owner)) << "one sheet per key";
    CListCtrl& list = pSheet->GetList();
    ASSERT_EQ(4, list.GetItemCount());
    const char* names[] = {"A", "B", "C", "D"};
    for (int i = 0; i < 4; i++) EXPECT_EQ(CString(names[i]), list.GetItemText(i, 0));
    // The first close finds the sheet and removes it from the registry, so the second has nothing
    // left to close.
    EXPECT_TRUE(CDlgExpProperty2::CloseFor(set));
    EXPECT_EQ(nullptr, CDlgExpProperty2::FindFor(set));
    EXPECT_FALSE(CDlgExpProperty2::CloseFor(set));
}

TEST_F(NewExpSheet, TheCloseBoxCancelsAndTheNewExperimentsGo) {
    CDlgExpProperty2* pSheet = OpenSheet();
    ASSERT_NE(nullptr, pSheet);
    // SendMessage returns after the handling is done, so the owner has already received the result
    // and removed the experiments when the checks below run.
    pSheet->SendMessage(WM_CLOSE);
    ASSERT_EQ(1u, owner.got.size());
    EXPECT_EQ(CDlgExpProperty2::kResultCancel, owner.got[0].first);
    EXPECT_EQ(reinterpret_cast<LPARAM>(set), owner.got[0].second);
    EXPECT_EQ(0, set->GetChildCount()) << "no new experiment stays in the project";
    EXPECT_EQ(3u, owner.announced.size());
    EXPECT_EQ(nullptr, CDlgExpProperty2::FindFor(set));
}

// A run the sheet continued (not made for it) stays in the project after Cancel.
TEST_F(NewExpSheet, CancelKeepsARunThatWasContinued) {
    // experiments[0] is left out, so it counts as continued: of three children two are removed and
    // announced, and one stays.
    const std::vector<CDAQExperiment*> made = {experiments[1], experiments[2]};
    CDlgExpProperty2* pSheet = OpenSheet(&made);
    ASSERT_NE(nullptr, pSheet);
    CScriptedHost::Click(*pSheet, IDCANCEL);
    ASSERT_EQ(1u, owner.got.size());
    ASSERT_EQ(1, set->GetChildCount());
    EXPECT_EQ(experiments[0], set->GetChild(0));
    EXPECT_EQ(2u, owner.announced.size());
}

TEST_F(NewExpSheet, OKChecksTheAssignmentThenTellsTheOwner) {
    CDlgExpProperty2* pSheet = OpenSheet();
    ASSERT_NE(nullptr, pSheet);
    // A has no sensors yet: the check refuses with the subsystem's name and says where its
    // sensors come from; the sheet stays.
    host.AnswerMessageBox("A", IDOK);
    CScriptedHost::Click(*pSheet, IDOK);
    EXPECT_TRUE(owner.got.empty());
    ASSERT_EQ(1u, host.MessageBoxes().size());
    const CString strRefusal = host.MessageBoxes()[0].text;
    // Find gives the position of the text: 0 means that the refusal begins with this sentence,
    // while the steps below may stand anywhere in it.
    EXPECT_EQ(0, strRefusal.Find("Subsystem A has no sensors.")) << strRefusal.GetString();
    for (const char* step : {"Select from Plan List...", "Put into effect", "Sensor table..."})
        EXPECT_GE(strRefusal.Find(step), 0) << step;

    CDlgExpProperty2::CDlgData& data = pSheet->GetDlgData();
    const char* sensors[] = {"A1", "A2", "A3", "A4"};
    // The items follow the order of the list, A to D, and item i gets sensor i on channel i.
    // Sensors and channels are thus distinct across the items, and no subsystem is left without
    // sensors.
    for (std::size_t i = 0; i < data.m_Items.size(); i++) {
        auto* pGroup = new CSensorGroup;
        pGroup->AddMember(Member_DlgExpProperty2(sensors[i], static_cast<int>(i)));
        data.m_Items[i]->TakeGroup(pGroup);
    }
    CScriptedHost::SetText(*pSheet, 4567, "op");
    // Existing experiments: no check of pictures.
    CScriptedHost::Click(*pSheet, IDOK);
    // Two clicks on OK but one message: the refused click sent nothing to the owner.
    ASSERT_EQ(1u, owner.got.size());
    EXPECT_EQ(CDlgExpProperty2::kResultOK, owner.got[0].first);
    EXPECT_EQ(nullptr, CDlgExpProperty2::FindFor(set));
    // The group of the one item A must reach slot 0 of all three experiments. The number -1 marks
    // a custom group, and the text typed into control 4567 comes back as the third info field.
    for (CDAQExperiment* p : experiments) {
        EXPECT_EQ(CString("A1"), p->GetSensorGroup(0)->GetMemberSensorID(0));
        EXPECT_EQ(-1, p->GetSensorGroupNumber(0));
        CString c, e, o, l;
        p->GetInfoFields(c, e, o, l);
        EXPECT_EQ(CString("op"), o);
    }
    // The third experiment pairs A with D, the fourth item, so its slot 1 holds A4.
    EXPECT_EQ(CString("A4"), experiments[2]->GetSensorGroup(1)->GetMemberSensorID(0));
}

} // namespace
