// The data tree's choice of what updates may change on a Hybrid SEA model: the CLF modification
// settings (command 2655) on a copy of the model's list, and the experiment pairs (command 2644)
// whose modifier list the model takes before it is rebuilt.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "views/ProgramFixture.h"
#include "app/OrvaneDoc.h"
#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExp.h"
#include "expsea/HSEAExpSet.h"
#include "platform/ui/UserInput.h"
#include "update/dialogs/DlgSelectSlaveExpPairs.h"
#include "update/dialogs/DlgMultiExpPair.h"
#include "daq/QtuChDB.h"
#include "app/HSEAProject.h"
#include "core/SubsystemTable.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/ListCtrl.h"
#include "solver/ASEAModelData.h"
#include "solver/HSEAModelData.h"
#include "solver/ModClf.h"
#include "support/ExpSEABuilders.h"
#include "support/ScriptedHost.h"
#include "update/dialogs/DlgModClfSetting.h"
#include "views/DataTreeCommands.h"
#include "views/HSEADataTreeView.h"

namespace ModClfCommandsTest_cpp {

using namespace datatree;
using Dlg = CDlgModClfSetting;

class ModClfCommands : public ProgramFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartWithExample("kvmodclf", "ModClf.orv"));
        m_view = dynamic_cast<CHSEADataTreeView*>(MainDoc()->FindDataTreeView());
        ASSERT_NE(m_view, nullptr);
        CHSEAProject* p = MainDoc()->GetProject();
        m_model = new CHSEAModelData(p->GetASEAModelData(FALSE), p, 1, 0, FALSE, TRUE);
        p->AddChild(m_model);
        m_view->Announce(kHintElementChanged, m_model);
        // A connected pair of the example and an unconnected one through a name the imported
        // model does not have.
        CHSEASubsystemTable& t = p->GetSubsystemTable();
        t.Add("LOOSE");
        ASSERT_TRUE(p->GetASEAModelData(FALSE)->SetConnectionInfo(&t));
        for (int i = 0; i < t.GetCount(); i++)
            for (int j = 0; j < t.GetCount(); j++) {
                if (i == j) continue;
                auto& pair = p->IsConnected(t.GetName(i), t.GetName(j)) ? m_connected : m_unconnected;
                if (pair.first.IsEmpty()) pair = {t.GetName(i), t.GetName(j)};
            }
        ASSERT_FALSE(m_connected.first.IsEmpty());
        ASSERT_FALSE(m_unconnected.first.IsEmpty());
    }
    void TearDown() override {
        if (!m_ended) EndProgram();
    }
    bool m_ended = false;

    BOOL Enabled(UINT nID) {
        CTestCmdUI ui;
        ui.m_nID = nID;
        ui.DoUpdate(m_view, FALSE);
        return ui.m_bEnabled;
    }
    void Command(UINT nID) { m_view->SendMessage(WM_COMMAND, nID, 0); }
    static void Choose(CWnd& dlg, const CString& source, const CString& target) {
        if (!source.IsEmpty()) CScriptedHost::SelectText(dlg, Dlg::IDC_SOURCE, source);
        if (!target.IsEmpty()) CScriptedHost::SelectText(dlg, Dlg::IDC_TARGET, target);
    }
    static std::vector<std::string> Rows(CWnd& dlg) {
        auto* list = static_cast<CListCtrl*>(dlg.GetDlgItem(Dlg::IDC_PAIR_LIST));
        std::vector<std::string> rows;
        for (int r = 0; r < list->GetItemCount(); r++)
            rows.push_back(std::string(list->GetItemText(r, 0)) + ">" + std::string(list->GetItemText(r, 1)) + ":" +
                           std::string(list->GetItemText(r, 2)));
        return rows;
    }
    static std::string Row(const std::pair<CString, CString>& pair, const char* kind) {
        return std::string(pair.first) + ">" + std::string(pair.second) + ":" + kind;
    }
    std::vector<std::string> ModelRecords() const {
        std::vector<std::string> records;
        CModClfList* list = m_model->GetModClfList();
        for (int i = 0; i < list->GetCount(); i++)
            records.push_back(std::string(list->GetAt(i)->m_strNames[0]) + ">" +
                              std::string(list->GetAt(i)->m_strNames[1]) + ":" +
                              (list->GetAt(i)->m_nKey2 == 0 ? "Direct" : "Global"));
        return records;
    }
    int Shown(const CScriptedHost& host, UINT nID) const {
        int n = 0;
        for (const auto& box : host.MessageBoxes()) n += box.text == LoadText(nID);
        return n;
    }

    CHSEADataTreeView* m_view = nullptr;
    CHSEAModelData* m_model = nullptr;
    std::pair<CString, CString> m_connected, m_unconnected;
};

// An unconnected pair can only get a global record; a connected pair gets both; OK writes the
// dialog's list into the model. A second run shows the model's records and its Cancel leaves the
// model's list as it was after additions and removals.
TEST_F(ModClfCommands, SettingsEditACopyWrittenBackOnOk) {
    CScriptedHost host;
    m_view->SelectElement(MainDoc()->GetProject());
    EXPECT_FALSE(Enabled(kCmdModClfSetting));
    m_view->SelectElement(m_model);
    ASSERT_TRUE(Enabled(kCmdModClfSetting));

    host.OnDialog(Dlg::IDD, [&](CWnd& dlg) {
        Choose(dlg, m_unconnected.first, m_unconnected.second);
        EXPECT_FALSE(dlg.GetDlgItem(Dlg::IDC_DIRECT)->IsWindowEnabled());
        EXPECT_TRUE(dlg.GetDlgItem(Dlg::IDC_GLOBAL)->IsWindowEnabled());
        CScriptedHost::Click(dlg, Dlg::IDC_ADD);
        Choose(dlg, m_connected.first, m_connected.second);
        EXPECT_TRUE(dlg.GetDlgItem(Dlg::IDC_DIRECT)->IsWindowEnabled());
        CScriptedHost::Click(dlg, Dlg::IDC_ADD);
        EXPECT_EQ(Rows(dlg), (std::vector<std::string>{Row(m_unconnected, "Global"), Row(m_connected, "Direct"),
                                                        Row(m_connected, "Global")}));
        CScriptedHost::Click(dlg, IDOK);
    });
    Command(kCmdModClfSetting);
    const std::vector<std::string> written{Row(m_unconnected, "Global"), Row(m_connected, "Direct"),
                                           Row(m_connected, "Global")};
    EXPECT_EQ(ModelRecords(), written);

    host.OnDialog(Dlg::IDD, [&](CWnd& dlg) {
        EXPECT_EQ(Rows(dlg), written);
        CScriptedHost::Select(dlg, Dlg::IDC_PAIR_LIST, 0);
        CScriptedHost::Click(dlg, Dlg::IDC_REMOVE);
        Choose(dlg, m_connected.second, m_connected.first);
        CScriptedHost::Click(dlg, Dlg::IDC_ADD);
        EXPECT_EQ(Rows(dlg).size(), 4u);
        CScriptedHost::Click(dlg, IDCANCEL);
    });
    host.AnswerMessageBox(LoadText(7592), IDOK);
    Command(kCmdModClfSetting);
    EXPECT_EQ(ModelRecords(), written);
}

// What Add refuses: a missing or repeated name, and records already listed. An existing direct
// record ends the addition before its global one; an existing global record still lets the new
// direct one in.
TEST_F(ModClfCommands, AddRefusesMissingNamesAndListedRecords) {
    CScriptedHost host;
    CModClfList* list = m_model->GetModClfList();
    list->Add(std::make_unique<CModClf>(m_connected.first, m_connected.second, "", -1, 0));
    list->Add(std::make_unique<CModClf>(m_connected.second, m_connected.first, "", -1, 1));
    m_view->SelectElement(m_model);
    for (int i = 0; i < 5; i++) host.AnswerMessageBox(IDOK);
    host.OnDialog(Dlg::IDD, [&](CWnd& dlg) {
        CScriptedHost::Click(dlg, Dlg::IDC_ADD);  // nothing chosen
        Choose(dlg, m_connected.first, "");
        CScriptedHost::Click(dlg, Dlg::IDC_ADD);  // no target
        Choose(dlg, "", m_connected.first);
        CScriptedHost::Click(dlg, Dlg::IDC_ADD);  // equal names
        EXPECT_FALSE(dlg.GetDlgItem(Dlg::IDC_GLOBAL)->IsWindowEnabled());
        Choose(dlg, "", m_connected.second);
        CScriptedHost::Click(dlg, Dlg::IDC_ADD);  // the direct record is listed: nothing added
        EXPECT_EQ(Rows(dlg).size(), 2u);
        Choose(dlg, m_connected.second, m_connected.first);
        CScriptedHost::Click(dlg, Dlg::IDC_ADD);  // the global record is listed: the direct one added
        EXPECT_EQ(Rows(dlg), (std::vector<std::string>{Row(m_connected, "Direct"),
                                                        Row({m_connected.second, m_connected.first}, "Global"),
                                                        Row({m_connected.second, m_connected.first}, "Direct")}));
        CScriptedHost::Click(dlg, IDOK);
    });
    Command(kCmdModClfSetting);
    EXPECT_EQ(Shown(host, 7587), 1);
    EXPECT_EQ(Shown(host, 7588), 1);
    EXPECT_EQ(Shown(host, 7589), 1);
    EXPECT_EQ(Shown(host, 7590), 2);
    EXPECT_EQ(list->GetCount(), 3);
}

// ---- the experiment pairs ---------------------------------------------------------------------

using Pairs = CDlgSelectSlaveExpPairs;

// Experimental data with a kind-0 experiment on the connected pair and a kind-1 experiment on the
// unconnected one; the project keeps its experimental data folders. MeasureSinceDerived gives
// both a run measured since the project was derived, so the slave-pair dialog lists them, and
// puts beside them a kind-0 experiment whose run is used already and a kind-1 experiment without
// runs, which it leaves out.
class SlaveExpPairs : public ModClfCommands {
protected:
    void SetUp() override {
        ModClfCommands::SetUp();
        if (HasFatalFailure()) return;
        CHSEAProject* p = MainDoc()->GetProject();
        p->AddExpDataFolder(m_home.c_str());
        CHSEADaqData* data = MainDoc()->GetOrCreateDAQData();
        ASSERT_NE(data, nullptr);
        auto* general = new CHSEAExpSet("General", data, CHSEADaqData::kGeneralSetID);
        data->AddChild(general);
        auto* sets = new CHSEAExpSet("Sets", data, CHSEADaqData::kExpSetID);
        data->AddChild(sets);
        m_kind0 = general->NewExperimentFromNames("CD", 25, m_connected.first, m_connected.second, "CD");
        m_kind1 = sets->NewExperimentFromNames("ER", 72, m_unconnected.first, m_unconnected.second, "ER");
        ASSERT_NE(m_kind0, nullptr);
        ASSERT_NE(m_kind1, nullptr);
    }
    void MeasureSinceDerived() {
        auto* general = dynamic_cast<CHSEAExpSet*>(m_kind0->GetParent());
        auto* sets = dynamic_cast<CHSEAExpSet*>(m_kind1->GetParent());
        ASSERT_NE(general, nullptr);
        ASSERT_NE(sets, nullptr);
        const std::vector<double> ones(static_cast<std::size_t>(MainDoc()->GetOrCreateDAQData()->GetBandCount()), 1.0);
        kvtest::AddRun(m_kind0, ones, ones);
        kvtest::AddRun(m_kind1, ones, ones);
        CHSEAExp* pUsed = general->NewExperimentFromNames("CD", 25, m_unconnected.first, m_unconnected.second, "CD2");
        ASSERT_NE(pUsed, nullptr);
        kvtest::AddRun(pUsed, ones, ones);
        pUsed->UpdateFolderSplitNumber();  // its measurements are in use
        ASSERT_NE(sets->NewExperimentFromNames("ER", 72, m_connected.first, m_connected.second, "ER2"), nullptr);
    }
    static std::vector<std::string> Records(const CModClfList& list) {
        std::vector<std::string> records;
        for (int i = 0; i < list.GetCount(); i++)
            records.push_back(std::string(list.GetAt(i)->m_strNames[0]) + ">" + std::string(list.GetAt(i)->m_strNames[1]) +
                              ":" + (list.GetAt(i)->m_nKey2 == 0 ? "Direct" : "Global"));
        return records;
    }
    static std::string Rec(const CString& a, const CString& b, const char* kind) {
        return std::string(a) + ">" + std::string(b) + ":" + kind;
    }

    CHSEAExp* m_kind0 = nullptr;
    CHSEAExp* m_kind1 = nullptr;
};

// A kind-1 experiment gives one direction, a kind-0 experiment and a user pair both; connected
// pairs are direct, unconnected ones global (user pairs count as connected); a user pair given
// again with its names swapped adds nothing; the mirror images are added once, also when the
// mirrored pair is listed itself; cleared pairs give nothing.
TEST_F(SlaveExpPairs, ModifierListFromTheTickedPairs) {
    ASSERT_NO_FATAL_FAILURE(MeasureSinceDerived());
    Pairs::CModal modal(m_view);
    Pairs* dlg = modal.GetDialog();
    EXPECT_EQ(Pairs::FindForOwner(nullptr), dlg);
    dlg->SetProject(MainDoc()->GetProject());
    ASSERT_TRUE(dlg->FillExpPairs(1));
    ASSERT_TRUE(dlg->FillExpPairs(0));
    ASSERT_EQ(dlg->GetPairList(0)->GetCount(), 1);
    ASSERT_EQ(dlg->GetPairList(1)->GetCount(), 1);
    EXPECT_EQ(dlg->GetPairList(3), nullptr);
    EXPECT_TRUE(dlg->AddUserPair("DOOR-L", "HALL"));
    EXPECT_TRUE(dlg->AddUserPair("DOOR-R", "HALL"));
    EXPECT_FALSE(dlg->AddUserPair("HALL", "DOOR-L"));
    EXPECT_EQ(dlg->GetPairList(2)->GetAt(0)->GetName(), "USER-[DOOR-L]<->[HALL]");

    dlg->BuildModClfList(FALSE);
    const std::vector<std::string> plain{
        Rec(m_unconnected.first, m_unconnected.second, "Global"), Rec(m_connected.first, m_connected.second, "Direct"),
        Rec(m_connected.second, m_connected.first, "Direct"),     Rec("DOOR-L", "HALL", "Direct"),
        Rec("HALL", "DOOR-L", "Direct"),                          Rec("DOOR-R", "HALL", "Direct"),
        Rec("HALL", "DOOR-R", "Direct")};
    EXPECT_EQ(Records(*dlg->GetModClfList()), plain);

    dlg->BuildModClfList(TRUE);
    EXPECT_EQ(Records(*dlg->GetModClfList()),
              (std::vector<std::string>{plain[0], plain[1], plain[2], Rec("DOOR-L", "HALL", "Direct"),
                                        Rec("DOOR-R", "HALL", "Direct"), Rec("HALL", "DOOR-L", "Direct"),
                                        Rec("HALL", "DOOR-R", "Direct")}));

    dlg->GetPairList(0)->GetAt(0)->m_bEnabled = FALSE;
    dlg->GetPairList(2)->GetAt(1)->m_bEnabled = FALSE;
    EXPECT_EQ(dlg->BuildModClfList(FALSE), 3);
}

// Command 2644 asks first and shows the kind-0 pairs; the user's ticks survive the dialog's own
// refills of the list; OK gives the model the dialog's modifier list, removes the dialog inside
// its own OK and reports the rebuild's failure; the list stays as copied.
TEST_F(SlaveExpPairs, OkGivesTheModelTheTickedPairs) {
    ASSERT_NO_FATAL_FAILURE(MeasureSinceDerived());
    CScriptedHost host;
    m_view->SelectElement(m_model);
    ASSERT_TRUE(Enabled(kCmdSlaveExpPairs));
    host.AnswerMessageBox(LoadText(kMsgAskSlaveExpPairs), IDCANCEL);
    Command(kCmdSlaveExpPairs);
    EXPECT_EQ(Pairs::FindForOwner(m_view), nullptr);

    host.AnswerMessageBox(LoadText(kMsgAskSlaveExpPairs), IDOK);
    Command(kCmdSlaveExpPairs);
    Pairs* dlg = Pairs::FindForOwner(m_view);
    ASSERT_NE(dlg, nullptr);
    ASSERT_TRUE(dlg->GetSafeHwnd());
    Command(kCmdSlaveExpPairs);  // restores the open one
    EXPECT_EQ(Pairs::FindForOwner(m_view), dlg);
    auto* list = static_cast<CListCtrl*>(dlg->GetDlgItem(Pairs::IDC_PAIR_LIST));
    ASSERT_EQ(list->GetItemCount(), 1);
    EXPECT_EQ(list->GetItemText(0, 0), m_kind0->GetName());
    EXPECT_TRUE(list->GetCheck(0));

    // The user clears the kind-0 pair; the refills by the radio buttons keep it cleared.
    ASSERT_TRUE(AfxUserCheck(list, 0, FALSE));
    EXPECT_FALSE(dlg->GetPairList(0)->GetAt(0)->m_bEnabled);
    CScriptedHost::Click(*dlg, Pairs::IDC_KIND1);
    ASSERT_EQ(list->GetItemCount(), 1);
    EXPECT_EQ(list->GetItemText(0, 0), m_kind1->GetName());
    CScriptedHost::Click(*dlg, Pairs::IDC_KIND0);
    EXPECT_FALSE(list->GetCheck(0));
    EXPECT_FALSE(dlg->GetPairList(0)->GetAt(0)->m_bEnabled);
    EXPECT_TRUE(dlg->GetPairList(1)->GetAt(0)->m_bEnabled);
    // A list with pairs has no note; the empty user list says how to fill it.
    CString note;
    dlg->GetDlgItemText(Pairs::IDC_NOTE, note);
    EXPECT_TRUE(note.IsEmpty());
    CScriptedHost::Click(*dlg, Pairs::IDC_USER);
    EXPECT_EQ(list->GetItemCount(), 0);
    dlg->GetDlgItemText(Pairs::IDC_NOTE, note);
    EXPECT_EQ(note, LoadText(Pairs::IDS_NO_USER_PAIRS));
    CScriptedHost::Click(*dlg, Pairs::IDC_KIND0);

    // The model is rebuilt by the document's secondary transmission-CLF step: its dialog is
    // confirmed without triples, and the step reports that it is done.
    host.OnDialog(5335, [&](CWnd& triples) { CScriptedHost::Click(triples, IDOK); });
    host.AnswerMessageBox(LoadText(7555), IDOK);
    CScriptedHost::Click(*dlg, IDOK);
    EXPECT_EQ(Pairs::FindForOwner(m_view), nullptr);
    EXPECT_EQ(ModelRecords(), (std::vector<std::string>{Rec(m_unconnected.first, m_unconnected.second, "Global")}));
    ASSERT_FALSE(host.MessageBoxes().empty());
    EXPECT_EQ(host.MessageBoxes().back().text, LoadText(7555));
}

// The dialog leaves its entry and is deleted once whether Cancel, the close box or the end of
// the data tree comes first (the last with the dialog still open).
TEST_F(SlaveExpPairs, EveryEndDeletesTheDialogOnce) {
    CScriptedHost host;
    m_view->SelectElement(m_model);
    for (int i = 0; i < 3; i++) host.AnswerMessageBox(LoadText(kMsgAskSlaveExpPairs), IDOK);
    Command(kCmdSlaveExpPairs);
    ASSERT_NE(Pairs::FindForOwner(m_view), nullptr);
    CScriptedHost::Click(*Pairs::FindForOwner(m_view), IDCANCEL);
    EXPECT_EQ(Pairs::FindForOwner(m_view), nullptr);
    Command(kCmdSlaveExpPairs);
    ASSERT_NE(Pairs::FindForOwner(m_view), nullptr);
    ASSERT_TRUE(AfxUserClose(Pairs::FindForOwner(m_view)));
    EXPECT_EQ(Pairs::FindForOwner(m_view), nullptr);
    Command(kCmdSlaveExpPairs);
    ASSERT_NE(Pairs::FindForOwner(m_view), nullptr);
    const CWnd* view = m_view;
    EndProgram();
    EXPECT_EQ(Pairs::FindForOwner(view), nullptr);
    m_ended = true;
}

// ---- the experiment pair choice --------------------------------------------------------------

// The rows of the choice opened for the target in the mode, with OK pressed after ticking all.
struct ChoiceResult {
    std::vector<std::string> rows, checked;
    std::vector<CHSEAExp*> chosen;
};

class ExpPairChoice : public SlaveExpPairs {
protected:
    void AddChannels(const std::vector<CString>& names) {
        CQtuChDB::CItemList* list = MainDoc()->GetOrCreateDAQData()->GetQtuChDB()->GetItemList();
        for (const CString& name : names) {
            auto* item = new CQtuChDB::CItem;
            item->SetSubsystem(name);
            list->Add(item);
        }
    }
    ChoiceResult Choose(const CString& target, int nMode, bool bTickAll, bool bShowAll = false) {
        CScriptedHost host;
        ChoiceResult result;
        host.OnDialog(CDlgMultiExpPair::IDD, [&](CWnd& dlg) {
            if (bShowAll) CScriptedHost::SetCheck(dlg, CDlgMultiExpPair::IDC_SHOW_ALL, BST_CHECKED);
            auto* list = static_cast<CListCtrl*>(dlg.GetDlgItem(CDlgMultiExpPair::IDC_PAIR_LIST));
            for (int r = 0; r < list->GetItemCount(); r++) {
                result.rows.push_back(std::string(list->GetItemText(r, 0)));
                if (list->GetCheck(r)) result.checked.push_back(std::string(list->GetItemText(r, 0)));
            }
            if (bTickAll)
                for (int r = 0; r < list->GetItemCount(); r++) AfxUserCheck(list, r, TRUE);
            CScriptedHost::Click(dlg, IDOK);
        });
        CDlgMultiExpPair dialog(m_view);
        dialog.SetModelData(MainDoc());
        dialog.SetTargetName(target);
        dialog.SetListMode(nMode);
        dialog.SetDaqData(MainDoc()->GetOrCreateDAQData());
        EXPECT_EQ(dialog.DoModal(), IDOK);
        dialog.GetSelectedPairs(result.chosen);
        return result;
    }
};

// Mode 1: one row per partner of the channel database with a kind-1 experiment from the target,
// in reverse order of the database, a name listed twice giving one row.
TEST_F(ExpPairChoice, MeasuredPartnersInReverseOrderOnce) {
    CHSEAProject* p = MainDoc()->GetProject();
    const CString target = m_unconnected.first;
    std::vector<CString> partners;
    for (int i = 0; i < p->GetSubsystemTable().GetCount(); i++)
        if (p->GetSubsystemTable().GetName(i) != target) partners.push_back(p->GetSubsystemTable().GetName(i));
    ASSERT_GE(partners.size(), 2u);
    auto* sets = dynamic_cast<CHSEAExpSet*>(m_kind1->GetParent());
    ASSERT_NE(sets, nullptr);
    for (const CString& name : partners)
        if (name != m_unconnected.second) sets->NewExperimentFromNames("ER", 72, target, name, "ER");
    std::vector<CString> channels{target};
    channels.insert(channels.end(), partners.begin(), partners.end());
    channels.push_back(partners.front());
    AddChannels(channels);

    ChoiceResult result = Choose(target, 1, false);
    std::vector<std::string> expected;
    for (auto it = partners.rbegin(); it != partners.rend(); ++it) expected.push_back(std::string(*it));
    EXPECT_EQ(result.rows, expected);
    EXPECT_EQ(result.checked, expected);
    EXPECT_EQ(result.chosen.size(), partners.size());
}

// Mode 1 ticks the partners whose experiment from the target still waits for its measurement: a
// measured one (its run has energies) is left off the list until the show-all box is ticked, and
// then shows unticked, so that it can still be chosen for another run.
TEST_F(ExpPairChoice, AMeasuredPartnerShowsUntickedWithShowAll) {
    const CString target = m_unconnected.first, partner = m_unconnected.second;
    AddChannels({target, partner});
    ASSERT_EQ(Choose(target, 1, false).checked, std::vector<std::string>{std::string(partner)});
    const std::vector<double> ones(static_cast<std::size_t>(MainDoc()->GetOrCreateDAQData()->GetBandCount()), 1.0);
    kvtest::AddRun(m_kind1, ones, ones);
    EXPECT_TRUE(Choose(target, 1, false).rows.empty());
    const ChoiceResult all = Choose(target, 1, false, true);
    EXPECT_EQ(all.rows, std::vector<std::string>{std::string(partner)});
    EXPECT_TRUE(all.checked.empty());
}

// Mode 0: an ID-26 experiment measured from side 0 only is never pre-checked, and without the
// show-all box it is not listed: OK with every row ticked gives exactly the rows shown.
TEST_F(ExpPairChoice, SideZeroId26IsNeverPreChecked) {
    AddChannels({m_connected.first, m_connected.second});
    ChoiceResult plain = Choose(m_connected.first, 0, true);
    EXPECT_EQ(plain.rows, (std::vector<std::string>{std::string(m_connected.second)}));
    EXPECT_EQ(plain.chosen, (std::vector<CHSEAExp*>{m_kind0}));

    auto* general = dynamic_cast<CHSEAExpSet*>(m_kind0->GetParent());
    ASSERT_TRUE(general->RemoveChild(m_kind0, TRUE));
    m_kind0 = nullptr;
    CHSEAExp* side0 = general->NewExperimentFromNames("CD", 26, m_connected.first, m_connected.second, "CD");
    // With the plan view on, the side flags are the experiment's own marks.
    MainDoc()->GetOrCreateDAQData()->SetPlanViewFlag(1);
    side0->SetSideFlag(0, 1);
    ASSERT_TRUE(side0->GetSideFlag(0));
    ChoiceResult excluded = Choose(m_connected.second, 0, true);
    EXPECT_TRUE(excluded.rows.empty());
    EXPECT_TRUE(excluded.chosen.empty());
}

}  // namespace ModClfCommandsTest_cpp
