// The subsystem pickers: the names they offer, the suffixes they give, the receivers of a source
// and how modeless pickers tell their owner.
#include <memory>
#include <tuple>
#include <vector>

#include "ShellDialogsFixture.h"
#include "app/HSEAOptions.h"
#include "app/SubsystemChoices.h"
#include "app/dialogs/DlgSelectSubsystem.h"
#include "app/dialogs/DlgSelectSubsystemForERatio.h"
#include "app/dialogs/DlgSelectUdSubsystem.h"
#include "app/dialogs/SelectSubsystemDlg.h"
#include "measure/DAQExperiment.h"
#include "measure/ExpDoc.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/ListBox.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAResultData.h"

using namespace shelltest;

namespace {

using Names = std::vector<std::string>;

// Returns the entries of a combo box in list order. A control that does not exist gives an empty
// list, not a crash, but the cast is unchecked, so nID must name a combo box.
Names Items(CWnd& dlg, int nID) {
    Names names;
    auto* combo = static_cast<CComboBox*>(dlg.GetDlgItem(nID));
    for (int i = 0; combo && i < combo->GetCount(); i++) {
        CString text;
        combo->GetLBText(i, text);
        names.push_back(text.str());
    }
    return names;
}

// Turns a table into plain strings in table order, so that a whole list can be compared in one
// expectation.
Names Names_(const CHSEASubsystemTable& table) {
    Names names;
    for (int i = 0; i < table.GetCount(); i++) names.push_back(table.GetName(i).str());
    return names;
}

// A table of the names (tables are objects of their own, never copied).
struct Table : CHSEASubsystemTable {
    // The names go in as written, wave suffix included; removing suffixes or filtering by them is
    // left to the pickers.
    explicit Table(const Names& names) {
        for (const std::string& name : names) Add(name.c_str());
    }
};

// False for a missing control as well as for a disabled one, so a true result proves both that it
// exists and that it can be used.
bool Enabled(CWnd& dlg, int nID) { return dlg.GetDlgItem(nID) && dlg.GetDlgItem(nID)->IsWindowEnabled(); }

// An owner window that records the notifications of modeless pickers.
class COwner : public CWnd {
public:
    // Message, wParam and lParam of each notification, in order of arrival.
    std::vector<std::tuple<UINT, WPARAM, LPARAM>> got;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // The range covers the pickers' notifications, such as 5204 and 5208. They are recorded
        // and end here; everything else gets the normal window handling.
        if (message >= 5200 && message <= 5210) {
            got.emplace_back(message, wParam, lParam);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Supplies a scripted host for the modal pickers and a real owner window for the modeless ones,
// which are created on it and report to it.
class Pickers : public ShellDialogs {
protected:
    void SetUp() override {
        ShellDialogs::SetUp();
        // The window is never shown; it only has to exist, so that pickers can be created on it
        // and send it messages. If that fails, the test body does not run.
        ASSERT_TRUE(owner.CreateEx(0, WC_DIALOG, "owner", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
    }
    void TearDown() override {
        // The owner's window goes before the base part is taken down.
        owner.DestroyWindow();
        ShellDialogs::TearDown();
    }
    CScriptedHost host;
    COwner owner;
};

// The names the picker offers, and the name it gives back for a wave choice.
TEST_F(Pickers, NamesOnceAndWithTheirWaveSuffix) {
    AddAnalyticalModel();
    struct Case {
        const char* what;
        Names table;          // for the name-table constructor; empty: list kind
        int listKind;
        Names offered;
        const char* pick;
        int waveChoice;       // -1: the wave-suffix flag is cleared
        const char* result;
    } cases[] = {
        {"suffixes are removed, names once in first-seen order", {"DECK-E", "BOX-", "DECK-F", "LID-S", "DECK-S", "LID"},
         kPickNoList, {"DECK", "BOX", "LID"}, "LID", 0, "LID-E"},
        {"the default wave of a plate (type 1)", {}, kPickAllSubsystems, {"DECK", "LID", "DRUM", "BOX"}, "DECK", 2, "DECK-F"},
        {"the default wave of a cavity (type 6)", {}, kPickCavities, {"BOX"}, "BOX", 2, "BOX-"},
        {"a name the model does not know keeps its text", {"PANEL"}, kPickNoList, {"PANEL"}, "PANEL", 2, "PANEL"},
        {"shear", {}, kPickStructures, {"DECK", "LID", "DRUM"}, "DRUM", 1, "DRUM-S"},
        {"no suffix without the flag", {}, kPickStructures, {"DECK", "LID", "DRUM"}, "DRUM", -1, "DRUM"},
    };
    for (const Case& c : cases) {
        // Declared before the dialog, so it is destroyed after it and stays valid for as long as
        // the dialog may use it.
        Table names(c.table);
        // An empty table selects the constructor that takes a list kind, so kPickNoList in the
        // other cases is just a filler.
        auto made = c.table.empty() ? std::make_unique<CDlgSelectSubsystem>(project, c.listKind, nullptr, "Pick")
                                    : std::make_unique<CDlgSelectSubsystem>(project, names, nullptr, "Pick");
        CDlgSelectSubsystem& dlg = *made;
        dlg.m_bWaveSuffix = c.waveChoice >= 0;
        host.OnDialog(CDlgSelectSubsystem::IDD, [&](CWnd& d) {
            // Whole lists are compared, so the order counts too: the model's own order for a list
            // kind, first appearance for a table. DECK-E, BOX-, DECK-F, LID-S, DECK-S, LID becomes
            // DECK, BOX, LID.
            EXPECT_EQ(Items(d, 4328), c.offered) << c.what;
            // A picker without a preset starts with nothing chosen, and OK stays disabled until a
            // name is.
            EXPECT_FALSE(Enabled(d, IDOK)) << c.what;
            EXPECT_EQ(Enabled(d, 4592), c.waveChoice >= 0) << c.what;
            CString title;
            d.GetWindowText(title);
            EXPECT_EQ(title, "Pick");
            CScriptedHost::SelectText(d, 4328, c.pick);
            ASSERT_TRUE(Enabled(d, IDOK)) << c.what;
            // Choice 0 clicks 4593 and gives "-E", 1 clicks 4594 and gives "-S", and 2 clicks
            // 4592, the default wave. The default depends on the subsystem type: DECK becomes
            // DECK-F, but the cavity BOX becomes "BOX-".
            if (c.waveChoice >= 0) CScriptedHost::Click(d, c.waveChoice == 0 ? 4593 : c.waveChoice == 1 ? 4594 : 4592);
            CScriptedHost::Click(d, IDOK);
        });
        ASSERT_EQ(dlg.DoModal(), IDOK) << c.what;
        EXPECT_EQ(dlg.m_strResult, c.result) << c.what;
    }
}

// A name in m_strResult before the dialog opens replaces the list that the kind would give, and it
// counts as chosen, so OK works at once. The result still gets its default wave: LID goes in,
// LID-F comes out.
TEST_F(Pickers, APresetIsTheOnlyName) {
    AddAnalyticalModel();
    CDlgSelectSubsystem dlg(project, kPickAllSubsystems, nullptr);
    dlg.m_strResult = "LID";
    host.OnDialog(CDlgSelectSubsystem::IDD, [&](CWnd& d) {
        EXPECT_EQ(Items(d, 4328), Names{"LID"});
        EXPECT_TRUE(Enabled(d, IDOK));
        CScriptedHost::Click(d, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strResult, "LID-F");
}

// Modeless pickers say "Apply" and "Close", tell the owner with their template's message and
// the caller's code, and stay open.
TEST_F(Pickers, AModelessPickerNotifiesItsOwner) {
    AddAnalyticalModel();
    CDlgSelectSubsystem dlg(project, kPickCavities, &owner);
    // Set before Create, so that the captions and the behaviour of the buttons are right from the
    // start.
    dlg.m_bModeless = TRUE;
    dlg.m_nCallerCode = 2005;
    // Create returns at once, unlike DoModal, so the test works on the dialog directly and needs
    // no script.
    ASSERT_TRUE(dlg.Create(CDlgSelectSubsystem::IDD, &owner));
    dlg.ShowWindow(SW_SHOW);
    CString text;
    dlg.GetDlgItemText(IDOK, text);
    EXPECT_EQ(text, "Apply");
    dlg.GetDlgItemText(IDCANCEL, text);
    EXPECT_EQ(text, "Close");
    CScriptedHost::Select(dlg, 4328, 0);
    CScriptedHost::Click(dlg, IDOK);
    CScriptedHost::Click(dlg, IDCANCEL);
    using N = std::tuple<UINT, WPARAM, LPARAM>;
    // Both carry the same message and caller code; wParam tells the buttons apart, 1 being IDOK
    // and 2 IDCANCEL.
    EXPECT_EQ(owner.got, (std::vector<N>{N{5208, 1, 2005}, N{5208, 2, 2005}}));
    EXPECT_EQ(dlg.m_strResult, "BOX-");
    EXPECT_TRUE(::IsWindow(dlg.GetSafeHwnd()));
    // Since "Close" only notifies, the window has to be destroyed here, before the dialog object
    // goes out of scope.
    dlg.DestroyWindow();
}

// The receivers of a source: connected ones in band 0 unless every name is allowed.
TEST_F(Pickers, ReceiversOfTheSource) {
    CASEAModelData* analytical = AddAnalyticalModel();
    // A Hybrid SEA model without the coupling of DECK and BOX, and a result of it.
    auto* hybrid = new CHSEAModelData(analytical, project, 1, 0, FALSE, TRUE);
    // The model and the result are handed over to the project and not deleted by the test.
    project->AddChild(hybrid);
    auto* result = new CHSEAResultData(hybrid, "DECK", "R", project);
    project->AddChild(result);
    project->UpdateSubsystemTables();
    // Disconnect names the wave fields, while the check below asks by plain names. The model is
    // recomputed before it is used, and the check on band 0 makes sure the connection is gone;
    // otherwise the cases built on the result would mean nothing.
    hybrid->Disconnect("DECK-F", "BOX-", -1);
    ASSERT_TRUE(hybrid->Recompute());
    ASSERT_EQ(hybrid->IsConnected("DECK", "BOX", 0), 0);
    // Receivers come out in the order of this table, which is why DRUM stands between DECK and BOX
    // in the same-name case.
    Table names(Names{"DECK", "LID", "DRUM", "BOX"});

    struct Case {
        const char* what;
        const char* source;
        CHSEAData* connections;
        int mode;
        bool sameName;
        bool allowGlobal;
        Names receivers;
    } cases[] = {
        {"mode 0: connected in the analytical model", "DRUM", nullptr, 0, false, false, {"DECK", "BOX"}},
        {"the source itself with the same-name flag", "DRUM", nullptr, 0, true, false, {"DECK", "DRUM", "BOX"}},
        {"a result's own model", "DECK", result, 0, false, false, {"LID", "DRUM"}},
        {"mode 1: every name but the source", "DRUM", nullptr, 1, true, false, {"DECK", "LID", "BOX"}},
        {"global CLFs allowed with a Hybrid SEA model", "DRUM", hybrid, 0, false, true, {"DECK", "LID", "BOX"}},
        {"global CLFs allowed but the analytical model's connections", "DRUM", analytical, 0, false, true,
         {"DECK", "BOX"}},
        {"global CLFs allowed but a result's connections", "DECK", result, 0, false, true, {"LID", "DRUM"}},
    };
    // In the analytical model DRUM connects to DECK and BOX but not to LID. Allowing global CLFs
    // lifts that filter only when the connection data is a Hybrid SEA model itself; the analytical
    // model or a result still filters. Mode 1 leaves the source out even with the same-name flag.
    for (const Case& c : cases) {
        project->GetOptions()->m_bAllowMergeGlobalClfs = c.allowGlobal;
        CHSEASubsystemTable receivers;
        GetPairReceivers(project, names, c.source, c.connections, c.mode, c.sameName, receivers);
        EXPECT_EQ(Names_(receivers), c.receivers) << c.what;
    }
    // Put back so that the dialog below filters by connection again.
    project->GetOptions()->m_bAllowMergeGlobalClfs = FALSE;

    // The dialog: choosing a source fills the receivers, choosing one enables OK; the caller's
    // element is the connection data when none is set.
    CDlgSelectSubsystemPair dlg(project, kPickAllSubsystems, nullptr);
    // m_pConnections is left unset, so the dialog falls back to this element. Through the result
    // it reaches the hybrid model, where DECK has no connection to BOX.
    dlg.m_pCallerElement = result;
    dlg.m_bSameName = FALSE;
    host.OnDialog(CDlgSelectSubsystemPair::IDD, [&](CWnd& d) {
        EXPECT_FALSE(Enabled(d, 4366));
        EXPECT_FALSE(Enabled(d, IDOK));
        CScriptedHost::SelectText(d, 4365, "DECK");
        EXPECT_EQ(Items(d, 4366), (Names{"LID", "DRUM"}));
        CScriptedHost::SelectText(d, 4366, "DRUM");
        // This wave button belongs to the source only: DECK becomes DECK-S, while the receiver
        // keeps its default, DRUM-F.
        CScriptedHost::Click(d, 4594);
        CScriptedHost::Click(d, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_pConnections, result);
    EXPECT_EQ(dlg.m_strSourceResult, "DECK-S");
    EXPECT_EQ(dlg.m_strReceiverResult, "DRUM-F");
}

// No model is added here and no connection data is passed, so there is nothing to read connections
// from: the user is told and the table stays empty.
TEST_F(Pickers, WithoutAnalyticalModelNoReceivers) {
    CHSEASubsystemTable receivers;
    host.AnswerMessageBox("no analytical SEA model", IDOK);
    GetPairReceivers(project, Table({"A", "B"}), "A", nullptr, 0, TRUE, receivers);
    EXPECT_EQ(receivers.GetCount(), 0);
}

TEST_F(Pickers, PlainPickerLimitsToFlexuralAndAcoustic) {
    // The table is a temporary that ends with this statement, so the dialog has to take over the
    // names while it is being constructed.
    CSelectSubsystemDlg dlg(Table({"DECK-E", "DECK-F", "BOX-", "LID"}), nullptr, "Names");
    host.OnDialog(CSelectSubsystemDlg::IDD, [&](CWnd& d) {
        EXPECT_EQ(Items(d, 4328), (Names{"DECK-E", "DECK-F", "BOX-", "LID"}));
        // The limit keeps names ending in "-F" or in a bare "-". That drops DECK-E, and LID too,
        // since it has no suffix at all.
        CScriptedHost::Click(d, 4059);
        EXPECT_EQ(Items(d, 4328), (Names{"DECK-F", "BOX-"}));
        CString text;
        d.GetDlgItemText(IDCANCEL, text);
        EXPECT_EQ(text, "Cancel");
        CScriptedHost::SelectText(d, 4328, "BOX-");
        CScriptedHost::Click(d, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strResult, "BOX-");
}

// One instance at a time; Cancel closes the window and the instance with it.
TEST_F(Pickers, TheInputPowerPickerIsSingle) {
    // Passed by address below, so the table has to outlive the picker.
    Table names(Names{"DECK-E", "DECK-F", "BOX-", "LID"});
    CDlgSelectUdInputPower* dlg = CDlgSelectUdInputPower::CreateInstance(project, nullptr, &names, &owner);
    ASSERT_NE(dlg, nullptr);
    // The second request is refused although the first picker has no window yet: the instance
    // itself counts, not its window.
    EXPECT_EQ(CDlgSelectUdInputPower::CreateInstance(project, nullptr, &names, &owner), nullptr);
    ASSERT_TRUE(dlg->Create(CDlgSelectUdInputPower::IDD, &owner));
    dlg->ShowWindow(SW_SHOW);
    // This picker applies the flexural and acoustic limit from the start, so DECK-E and the bare
    // LID are missing.
    EXPECT_EQ(Items(*dlg, 4328), (Names{"DECK-F", "BOX-"}));
    EXPECT_FALSE(Enabled(*dlg, IDOK));

    // The suffix decides which kinds of input can be chosen: a flexural name enables 4293 and
    // disables 4280, an acoustic one does the opposite.
    CScriptedHost::SelectText(*dlg, 4328, "DECK-F");
    EXPECT_FALSE(Enabled(*dlg, 4280));
    EXPECT_TRUE(Enabled(*dlg, 4293));
    CScriptedHost::SelectText(*dlg, 4328, "BOX-");
    EXPECT_TRUE(Enabled(*dlg, 4280));
    EXPECT_FALSE(Enabled(*dlg, 4293));
    // A name without a kind is not enough: OK brings up this message and the owner hears nothing.
    host.AnswerMessageBox("kind of input", IDOK);
    CScriptedHost::Click(*dlg, IDOK);
    EXPECT_TRUE(owner.got.empty());
    CScriptedHost::Click(*dlg, 4280);
    CScriptedHost::Click(*dlg, IDOK);
    ASSERT_EQ(owner.got.size(), 1u);
    // wParam 1 is IDOK; lParam is 0 because no caller code was set.
    EXPECT_EQ(owner.got[0], std::make_tuple(5204u, WPARAM{1}, LPARAM{0}));
    EXPECT_EQ(dlg->m_strResult, "BOX-");
    EXPECT_EQ(dlg->m_nInputKind, 2);

    // Cancel notifies the owner and then releases the instance, so dlg must not be used after this
    // click.
    CScriptedHost::Click(*dlg, IDCANCEL);
    EXPECT_EQ(std::get<1>(owner.got.back()), WPARAM{2});
    EXPECT_EQ(CDlgSelectUdInputPower::GetInstance(), nullptr);
    // Closing a picker whose window was never made releases it too.
    ASSERT_NE(CDlgSelectUdInputPower::CreateInstance(project, nullptr, &names, &owner), nullptr);
    CDlgSelectUdInputPower::CloseInstance();
    EXPECT_EQ(CDlgSelectUdInputPower::GetInstance(), nullptr);
}

// The wave filter, the data-set section and the data set of the result.
TEST_F(Pickers, TheSubsystemPickerFiltersAndTakesADataSet) {
    // Kept because the picker is expected to return this very object as the chosen data set.
    CASEAModelData* analytical = AddAnalyticalModel();
    Table names(Names{"DECK-E", "DECK-F", "BOX-", "LID-F"});
    CDlgSelectUdSubsystem* dlg = CDlgSelectUdSubsystem::CreateInstance(project, nullptr, &names, &owner);
    ASSERT_NE(dlg, nullptr);
    ASSERT_TRUE(dlg->Create(CDlgSelectUdSubsystem::IDD, &owner));
    dlg->ShowWindow(SW_SHOW);
    EXPECT_EQ(Items(*dlg, 4328), (Names{"DECK-F", "BOX-", "LID-F"}));
    CScriptedHost::Click(*dlg, 4564);  // acoustic
    EXPECT_EQ(Items(*dlg, 4328), Names{"BOX-"});
    CScriptedHost::Click(*dlg, 4563);  // flexural
    EXPECT_EQ(Items(*dlg, 4328), (Names{"DECK-F", "LID-F"}));
    // The section is closed: its list cannot be used.
    EXPECT_FALSE(Enabled(*dlg, 4207));
    host.AnswerMessageBox("Choose a subsystem", IDOK);
    // Sent as a command, so it reaches the dialog whatever the state of the OK button. The handler
    // therefore has to check for a choice itself.
    dlg->SendMessage(WM_COMMAND, IDOK, 0);  // Enter with nothing chosen
    EXPECT_TRUE(owner.got.empty());
    CScriptedHost::Click(*dlg, 4030);
    EXPECT_TRUE(Enabled(*dlg, 4207));
    CString text;
    dlg->GetDlgItemText(4030, text);
    EXPECT_EQ(text, "<< Details");
    auto* sets = static_cast<CListBox*>(dlg->GetDlgItem(4207));
    // The analytical model is the project's only data set here.
    ASSERT_EQ(sets->GetCount(), 1);
    CScriptedHost::Select(*dlg, 4207, 0);
    CScriptedHost::SelectText(*dlg, 4328, "LID-F");
    CScriptedHost::Click(*dlg, IDOK);
    EXPECT_EQ(dlg->m_strResult, "LID-F");
    // Both results are read while the instance still exists; OK leaves the picker open, and
    // CloseInstance then releases it.
    EXPECT_EQ(dlg->m_pResultData, analytical);
    CDlgSelectUdSubsystem::CloseInstance();
    EXPECT_EQ(CDlgSelectUdSubsystem::GetInstance(), nullptr);
}

TEST_F(Pickers, ThePairPickerOffersConnectedReceiversOrAllWithGlobalClfs) {
    AddAnalyticalModel();
    Table names(Names{"DECK-F", "LID-F", "DRUM-F", "BOX-"});
    CDlgSelectUdSubsystemPair* dlg = CDlgSelectUdSubsystemPair::CreateInstance(project, nullptr, &names, &owner);
    ASSERT_NE(dlg, nullptr);
    ASSERT_TRUE(dlg->Create(CDlgSelectUdSubsystemPair::IDD, &owner));
    dlg->ShowWindow(SW_SHOW);
    CScriptedHost::SelectText(*dlg, 4365, "DRUM-F");
    EXPECT_EQ(Items(*dlg, 4366), (Names{"DECK-F", "BOX-"}));
    // The option changes while the picker is open, and the wave filter click that follows rebuilds
    // both lists under the new setting.
    project->GetOptions()->m_bAllowMergeGlobalClfs = TRUE;
    CScriptedHost::Click(*dlg, 4563);  // flexural: refills sources and receivers
    EXPECT_EQ(Items(*dlg, 4365), (Names{"DECK-F", "LID-F", "DRUM-F"}));
    // Chosen again because refilling the list dropped the earlier choice. With global CLFs
    // allowed, LID-F is offered although it has no connection to DRUM.
    CScriptedHost::SelectText(*dlg, 4365, "DRUM-F");
    EXPECT_EQ(Items(*dlg, 4366), (Names{"DECK-F", "LID-F", "DRUM-F"}));  // the source too
    CScriptedHost::SelectText(*dlg, 4366, "LID-F");
    CScriptedHost::Click(*dlg, IDOK);
    EXPECT_EQ(dlg->m_strSourceResult, "DRUM-F");
    EXPECT_EQ(dlg->m_strReceiverResult, "LID-F");
    // The data-set section was never opened, so the result names no data set.
    EXPECT_EQ(dlg->m_pResultData, nullptr);
    CScriptedHost::Click(*dlg, IDCANCEL);
    EXPECT_EQ(CDlgSelectUdSubsystemPair::GetInstance(), nullptr);
}

TEST_F(Pickers, TheEnergyRatioPickerShowsTheExperimentsSubsystems) {
    CDAQExperiment experiment;
    experiment.SetSubsystemName(0, "DECK");
    // Only subsystems 0 and 1 get a name. Button 4761 belongs to subsystem 1, and 4762, which
    // would show subsystem 2, is hidden.
    experiment.SetSubsystemName(1, "BOX");
    CDlgSelectSubsystemForERatio dlg(&experiment, nullptr);
    host.OnDialog(CDlgSelectSubsystemForERatio::IDD, [&](CWnd& d) {
        CString text;
        d.GetDlgItemText(4761, text);
        EXPECT_EQ(text, "BOX");
        EXPECT_FALSE(d.GetDlgItem(4762)->IsWindowVisible());
        // Without a visible Cancel, and with OK disabled until a subsystem is clicked, the user is
        // led to make a choice.
        EXPECT_FALSE(d.GetDlgItem(IDCANCEL)->IsWindowVisible());
        EXPECT_FALSE(Enabled(d, IDOK));
        CScriptedHost::Click(d, 4761);
        CScriptedHost::Click(d, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    // The result is the subsystem's index in the experiment, so "BOX" gives 1.
    EXPECT_EQ(dlg.m_nResult, 1);
}

// An IE measurement applied to its experiment asks the picker for the energy-ratio reference.
TEST_F(Pickers, TheMeasurementWindowAsksTheEnergyRatioPicker) {
    CDAQExperiment experiment;
    experiment.SetSubsystemName(0, "DECK");
    experiment.SetSubsystemName(1, "BOX");
    experiment.SetSubsystemName(2, "LID");
    // The picker is reached through the function pointer that CExpDoc holds, not constructed here.
    // It is checked first, because calling a null pointer would end the whole test run.
    auto pChoose = CExpDoc::Hooks().pChooseERatioSubsystem;
    ASSERT_NE(pChoose, nullptr);
    host.OnDialog(CDlgSelectSubsystemForERatio::IDD, [&](CWnd& d) {
        CString text;
        d.GetDlgItemText(4762, text);
        EXPECT_EQ(text, "LID");
        CScriptedHost::Click(d, 4762);
        CScriptedHost::Click(d, IDOK);
    });
    // The script runs inside this call, which returns the index of the chosen subsystem: LID is
    // number 2.
    EXPECT_EQ(pChoose(&experiment), 2);
}

} // namespace
