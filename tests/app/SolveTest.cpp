// Solving, merging and recalculating from the project.
#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "app/CommandLogWnd.h"
#include "app/ExampleProject.h"
#include "core/DataSetTestUtil.h"
#include "core/ElementKinds.h"
#include "core/HSEAClfFunction.h"
#include "core/HSEAMatrixFunction.h"
#include "core/StringList.h"
#include "core/HSEAVectorFunction.h"
#include "platform/ui/Wnd.h"
#include "solver/SolverMessage.h"
#include "solver/UpdateLog.h"
#include "support/ScriptedHost.h"
#include "support/TestContext.h"

namespace {

using apptest::Project;

// The views' "added or changed" notifications of a test (the solver's own ones left out).
std::vector<std::pair<LPARAM, CObject*>> g_hints;
// Installed by SetUp as the project's views notifier. The pointers are kept only for comparison
// and counting, so a test can tell whether one object was announced once, twice or not at all.
void RecordHint(LPARAM lHint, CObject* pHint) {
    if (lHint == 2002) g_hints.emplace_back(lHint, pHint);
}

// The solver's messages of a test.
std::vector<UINT> g_solverMessages;
// Keeps the message number and drops the text. SetUp empties the list before each test, so a count
// of one number covers that test alone.
void RecordSolverMessage(UINT nID, const CString&) { g_solverMessages.push_back(nID); }

// A main window that records the progress messages it is sent.
class CProgressWnd : public CWnd {
public:
    // Numbers in order of arrival, the range message included, so a test can compare the whole
    // sequence in one go.
    std::vector<UINT> messages;
    std::vector<CString> texts;
    // The wParam of the last range message, unsplit. A run over two results is expected to give 2
    // << 16 = 131072, which puts the count in the high word.
    WPARAM range = 0;

protected:
    // Does not go through Record alone like the others, because the wParam has to be kept as well.
    afx_msg LRESULT OnRange(WPARAM w, LPARAM) {
        range = w;
        messages.push_back(1205);
        return 0;
    }
    afx_msg LRESULT OnBegin(WPARAM, LPARAM) { return Record(1206); }
    afx_msg LRESULT OnEnd(WPARAM, LPARAM) { return Record(1207); }
    // The wParam carries a pointer to the text. It is turned into a CString while the message is
    // being handled, so the sender's buffer need not outlive the call.
    afx_msg LRESULT OnText(WPARAM w, LPARAM) {
        texts.emplace_back(reinterpret_cast<LPCTSTR>(w));
        return Record(1208);
    }
    afx_msg LRESULT OnStep(WPARAM, LPARAM) { return Record(1209); }
    LRESULT Record(UINT n) {
        messages.push_back(n);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

// Each number routed here must be the one its handler pushes, or the expected sequences no longer
// describe what was sent.
BEGIN_MESSAGE_MAP(CProgressWnd, CWnd)
    ON_MESSAGE(1205, &CProgressWnd::OnRange)
    ON_MESSAGE(1206, &CProgressWnd::OnBegin)
    ON_MESSAGE(1207, &CProgressWnd::OnEnd)
    ON_MESSAGE(1208, &CProgressWnd::OnText)
    ON_MESSAGE(1209, &CProgressWnd::OnStep)
END_MESSAGE_MAP()

class Solving : public Project {
protected:
    // The lists are emptied before their recorders are used by the test, and the old notifier is
    // saved so that TearDown can put it back. The log pane is created before the application gets
    // its address.
    void SetUp() override {
        Project::SetUp();
        g_hints.clear();
        previousNotifier = SetProjectViewsNotifier(&RecordHint);
        g_solverMessages.clear();
        m_testContext.onMessage = &RecordSolverMessage;
        log.CreatePane(nullptr);
        theApp.SetCommandLogWnd(&log);
        theApp.SetLogFilesFolder(Path("").c_str());
    }
    // The application and the notifier outlive the fixture, so both are unhooked before the log
    // member goes away.
    void TearDown() override {
        theApp.SetCommandLogWnd(nullptr);
        SetProjectViewsNotifier(previousNotifier);
        Project::TearDown();
    }
    // Flattens the modal energies band by band: subsystem i of band b lands at b * subsystem count
    // + i. Element 0 is therefore the first subsystem in the first band, and two results can be
    // compared with one vector comparison.
    static std::vector<double> Energies(CHSEAResultData* result) {
        std::vector<double> values;
        CHSEAVectorFunction* e = result->GetModalEnergy(FALSE);
        for (int b = 0; b < result->GetBandCount(); b++)
            for (int i = 0; i < e->GetSubsystemCount(); i++) values.push_back(*e->GetValuePtr(b, i));
        return values;
    }

    // Handed to the application by address, so it must stay alive until TearDown clears that
    // pointer.
    CCommandLogWnd log;
    ProjectViewsNotifier previousNotifier = nullptr;
    kvtest::CTestContext m_testContext;
};

TEST_F(Solving, SolvingAnInputPowerSetAddsItsResult) {
    CHSEAProject* project = MakeBase(Path("Example.orv"));
    const int children = project->GetChildCount();
    // The first two flags are what differ from the second call below, which passes FALSE for both
    // and gets a result that is neither added nor logged.
    CHSEAResultData* result = project->Solve(analytical, power, TRUE, TRUE, FALSE);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(project->GetChildCount(), children + 1);
    EXPECT_EQ(result->GetParent(), project);
    // Find returning 0 means the name starts with this text; what follows it is left open.
    EXPECT_EQ(result->GetName().Find("Result [Input Power Data"), 0) << result->GetName();

    // The energies are the result's own solve of the same input powers.
    auto* direct = new CHSEAResultData(analytical, "", "Direct", project);
    // This second result names the project as its parent but is never added to it, so the child
    // count stays as it was and the test releases it itself.
    ASSERT_TRUE(direct->SetInputPowerFromGeneralSet(power));
    ASSERT_TRUE(direct->Update(FALSE));
    const std::vector<double> energies = Energies(result);
    // Compared without a tolerance: both ways of solving must arrive at identical doubles.
    EXPECT_EQ(energies, Energies(direct));
    EXPECT_GT(energies[0], 0.0);
    direct->ExternalRelease();

    // Exactly one match is asked for, so a missing announcement and a doubled one both fail.
    EXPECT_EQ(std::count(g_hints.begin(), g_hints.end(), std::make_pair(LPARAM(2002), static_cast<CObject*>(result))), 1);
    ASSERT_EQ(log.GetRowCount(), 1);
    EXPECT_STREQ(log.GetRowText(0, 0), "Solve");
    EXPECT_EQ(log.GetRowText(0, 2), result->GetName());

    // Without adding: the caller owns the result; nothing is announced or logged.
    g_hints.clear();
    CHSEAResultData* loose = project->Solve(analytical, power, FALSE, FALSE, FALSE);
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(project->GetChildCount(), children + 1);
    // Matches on the object alone, whatever the hint number.
    EXPECT_EQ(std::count_if(g_hints.begin(), g_hints.end(), [&](auto& h) { return h.second == loose; }), 0);
    EXPECT_EQ(log.GetRowCount(), 1);
    // The single reference is the caller's, given up by the release that follows.
    EXPECT_EQ(loose->GetRefCount(), 1u);
    loose->ExternalRelease();

    // A data set without input powers fails and leaves nothing behind.
    EXPECT_EQ(project->Solve(analytical, hybrid, TRUE, TRUE, FALSE), nullptr);
    EXPECT_EQ(project->GetChildCount(), children + 1);
}

TEST_F(Solving, OneWattResults) {
    CHSEAProject* project = MakeBase(Path("Example.orv"));
    // The caller passes "WALL", while the result reports "WALL-F" as its source subsystem. This
    // result is the one that accounts for the single log row checked at the end.
    CHSEAResultData* named = project->Create1WResult(hybrid, "WALL", FALSE, TRUE, TRUE, FALSE);
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->GetSourceSubsystem(), "WALL-F");
    EXPECT_EQ(named->GetName().Find("1W Result [WALL]"), 0) << named->GetName();
    CHSEAResultData* plain = project->Create1WResult(hybrid, "ROOM", TRUE, FALSE, FALSE, FALSE);
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->GetSourceSubsystem().IsEmpty());
    // The 1 W input is present at "ROOM-" in the first band even though this result carries no
    // source name.
    EXPECT_EQ(*plain->GetInputPower(FALSE)->GetValuePtr(0, plain->GetInputPower(FALSE)->GetSubsystemIndex("ROOM-")), 1.0);
    plain->ExternalRelease();
    // An empty subsystem name and a null model both give a null result, and neither adds a row to
    // the log.
    EXPECT_EQ(project->Create1WResult(hybrid, "", TRUE, TRUE, TRUE, FALSE), nullptr);
    EXPECT_EQ(project->Create1WResult(nullptr, "WALL", TRUE, TRUE, TRUE, FALSE), nullptr);
    EXPECT_EQ(log.GetRowCount(), 1);
}

TEST_F(Solving, MergeListComesBackInMergeOrder) {
    CHSEAProject* project = MakeBase(Path("Example.orv"));
    auto* first = new CHSEAGeneralData("First", project, kKindClfData, analytical->GetOctaveManager());
    auto* second = new CHSEAGeneralData("Second", project, kKindTotalDlfData, analytical->GetOctaveManager());
    auto* unordered =
        new CHSEAGeneralData("Unordered", project, kKindTotalDlfData, analytical->GetOctaveManager());
    auto* beyond = new CHSEAGeneralData("Beyond", project, kKindTotalDlfData, analytical->GetOctaveManager());
    // Added in an order that differs from the merge orders set below, with first coming last, so a
    // list that merely followed the children would fail.
    for (CMElement* e : {static_cast<CMElement*>(second), static_cast<CMElement*>(unordered),
                         static_cast<CMElement*>(beyond), static_cast<CMElement*>(first)})
        project->AddChild(e);
    // Has the highest order of the three, yet is expected at index 0; the general data sets follow
    // it by their own orders, 1 and then 2. The number alone does not decide the position.
    hybrid->SetMergeOrder(3);
    first->SetMergeOrder(1);
    second->SetMergeOrder(2);
    unordered->SetMergeOrder(0);
    // One past the number of children, counted after all four were added. Together with 0 and -1
    // it covers the values just outside 1 to the child count, and all of these elements are left
    // out of the list.
    beyond->SetMergeOrder(project->GetChildCount() + 1);
    analytical->SetMergeOrder(-1);
    power->SetMergeOrder(-1);

    CMElementList* list = project->GetMergeList();
    ASSERT_EQ(list->GetCount(), 3);
    EXPECT_EQ(list->GetAt(0), hybrid);
    EXPECT_EQ(list->GetAt(1), first);
    EXPECT_EQ(list->GetAt(2), second);
    list->ExternalRelease();

    // Children that are not data sets have no merge order, so the cast skips them. With every
    // order at -1 the list comes back empty but not null, and still has to be released.
    for (int i = 0; i < project->GetChildCount(); i++)
        if (auto* data = dynamic_cast<CHSEAData*>(project->GetChild(i))) data->SetMergeOrder(-1);
    list = project->GetMergeList();
    EXPECT_EQ(list->GetCount(), 0);
    list->ExternalRelease();
}

TEST_F(Solving, MergedResultAndModel) {
    CHSEAProject* project = MakeBase(Path("Example.orv"));
    CMElementList list;
    list.Add(analytical);
    list.Add(power);
    const int children = project->GetChildCount();
    CHSEAResultData* result = project->CreateMergedResult(&list);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(project->GetChildCount(), children + 1);
    EXPECT_STREQ(log.GetRowText(0, 0), "Solve");

    CMElementList modelOnly;
    modelOnly.Add(analytical);
    // Logged as "Add item" in row 1, after the "Solve" row of the merged result, so the log is
    // expected to hold the two calls in order.
    CHSEAModelData* merged = project->CreateMergedModel(&modelOnly, FALSE);
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->GetParent(), project);
    EXPECT_EQ(merged->GetMergeDataList()->GetCount(), 1);
    EXPECT_STREQ(log.GetRowText(1, 0), "Add item");
    EXPECT_EQ(project->CreateMergedModel(nullptr, FALSE), nullptr);
    CMElementList empty;
    EXPECT_EQ(project->CreateMergedResult(&empty), nullptr);
}

TEST_F(Solving, MergingADataSetIntoTheExampleModel) {
    CHSEAProject* project = MakeBase(Path("Example.orv"));
    CHSEAResultData* result = project->Create1WResult(hybrid, "WALL", FALSE, TRUE, FALSE, FALSE);
    ASSERT_NE(result, nullptr);
    // The mask has one entry per band, with 1 where the result still has to be solved. A freshly
    // solved result has none.
    std::vector<int> mask;
    result->GetBandsToSolve(mask);
    EXPECT_EQ(std::count(mask.begin(), mask.end(), 1), 0);

    // Measured CLFs of the floor and the wall at 400 Hz (band 6).
    auto* set = new CHSEAGeneralData("Measured CLFs", project, 58, analytical->GetOctaveManager());
    project->AddChild(set);
    // Value index 0 is the direction from the first named subsystem to the second and index 1 the
    // way back, as the two GetDirectClf checks after the merge show.
    CHSEAClfFunction* clf = set->FindOrAddClfFunction("FLOOR-F", "WALL-F", nullptr, TRUE);
    *clf->GetClfValuePtr(6, 0) = 0.01;
    *clf->GetClfValuePtr(6, 1) = 0.02;
    CMElementList list;
    list.Add(hybrid);
    list.Add(set);
    CHSEAMatrixFunction* M = hybrid->GetEtaMatrix(FALSE);
    // Reads the matrix through M at each call, so calling it before and after the merge gives two
    // snapshots in the same band, row, column order.
    auto values = [&] {
        std::vector<double> v;
        for (int b = 0; b < hybrid->GetBandCount(); b++)
            for (UINT r = 0; r < M->GetRowCount(); r++)
                for (UINT c = 0; c < M->GetColCount(); c++) v.push_back(*M->GetValuePtr(b, r, c));
        return v;
    };
    const std::vector<double> before = values();
    // Taken before the merge, so it is also the index of the log that the merge appends.
    const int logs = hybrid->GetUpdateLogCount();
    ASSERT_TRUE(hybrid->MergeData(&list));
    EXPECT_DOUBLE_EQ(hybrid->GetDirectClf("FLOOR-F", "WALL-F", 6), 0.01);
    EXPECT_DOUBLE_EQ(hybrid->GetDirectClf("WALL-F", "FLOOR-F", 6), 0.02);
    // Exactly the two entries of the pair at band 6 changed, and one update log holds them.
    const std::vector<double> after = values();
    int changed = 0;
    // Each differing entry adds 1. The comparison is exact, so an entry that was only recomputed
    // with a tiny rounding difference would count too.
    for (std::size_t i = 0; i < before.size(); i++) changed += before[i] != after[i];
    EXPECT_EQ(changed, 2);
    ASSERT_EQ(hybrid->GetUpdateLogCount(), logs + 1);
    EXPECT_EQ(hybrid->GetUpdateLog(logs)->GetUpdateCount(), 2);
    EXPECT_EQ(hybrid->GetMergeDataList()->GetCount(), 2);
    // The result is out of date at that band only, and the project's recalculation solves it.
    result->GetBandsToSolve(mask);
    EXPECT_EQ(std::count(mask.begin(), mask.end(), 1), 1);
    EXPECT_EQ(mask[6], 1);
    // The merge has to leave this flag at 1, because RecalcResults skips the results of a model
    // whose flag is 0.
    EXPECT_EQ(hybrid->GetUpdateFlag(), 1);
    EXPECT_TRUE(project->RecalcResults(hybrid));
    result->GetBandsToSolve(mask);
    EXPECT_EQ(std::count(mask.begin(), mask.end(), 1), 0);

    // The same merge with one spectrum that is no number leaves the model's bytes as they were.
    CHSEAClfFunction* bad = set->FindOrAddClfFunction("WALL-F", "ROOM-", nullptr, TRUE);
    *bad->GetClfValuePtr(2, 0) = std::numeric_limits<double>::quiet_NaN();
    *clf->GetClfValuePtr(6, 0) = 0.03;
    // Stored after the valid 400 Hz value was changed to 0.03. If the merge applied good spectra
    // before meeting the bad one, that value would show up in the bytes.
    const dstest::Bytes bytes = dstest::StoreObject(hybrid);
    EXPECT_FALSE(hybrid->MergeData(&list));
    EXPECT_TRUE(dstest::StoreObject(hybrid) == bytes);
    EXPECT_EQ(std::count(g_solverMessages.begin(), g_solverMessages.end(), 8471u), 1);
}

TEST_F(Solving, RecalculationReportsEachResultAndItsFailures) {
    CHSEAProject* project = MakeBase(Path("Example.orv"));
    CScriptedHost host;
    CProgressWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, "main", WS_OVERLAPPED, CRect(0, 0, 100, 100), nullptr, 0));
    // Progress is sent to the application's main window, so the frame has to be in place before
    // the first recalculation.
    AfxSetMainWnd(&frame);
    CHSEAResultData* a = project->Create1WResult(hybrid, "WALL", FALSE, TRUE, FALSE, FALSE);
    CHSEAResultData* b = project->Create1WResult(hybrid, "FLOOR", FALSE, TRUE, FALSE, FALSE);
    ASSERT_TRUE(a && b);

    // The model is not marked updated: every result is skipped by name.
    hybrid->SetUpdateFlag(0);
    // Skipping everything still counts as success; only a failed solve or having no results gives
    // FALSE in this test.
    EXPECT_TRUE(project->RecalcResults(hybrid));
    EXPECT_EQ(frame.range, static_cast<WPARAM>(2) << 16);
    // Range and begin come first, then a text and a step for each result, then end. A skipped
    // result still takes its step.
    EXPECT_EQ(frame.messages, (std::vector<UINT>{1205, 1206, 1208, 1209, 1208, 1209, 1207}));
    EXPECT_EQ(frame.texts, (std::vector<CString>{"Skip [" + a->GetName() + "]...", "Skip [" + b->GetName() + "]..."}));

    // Marked: both are solved again.
    frame.texts.clear();
    hybrid->SetUpdateFlag(1);
    // A null model is accepted here and both results are recalculated.
    EXPECT_TRUE(project->RecalcResults(nullptr));
    EXPECT_EQ(frame.texts, (std::vector<CString>{"Recalc [" + a->GetName() + "]...", "Recalc [" + b->GetName() + "]..."}));

    // Results that do not recalculate automatically are skipped without a name.
    frame.texts.clear();
    a->SetAutoRecalc(TRUE);
    b->SetAutoRecalc(FALSE);
    // With TRUE the automatic setting of each result is respected: a is solved, while b keeps its
    // place in the progress but is not named.
    EXPECT_TRUE(project->RecalcResultsOfModel(hybrid, TRUE));
    EXPECT_EQ(frame.texts, (std::vector<CString>{"Recalc [" + a->GetName() + "]...", "Skip..."}));

    // A solve that fails is reported as a failure.
    {
        CHSEAMatrixFunction* M = hybrid->GetEtaMatrix(FALSE);
        // A matrix of zeros has no inverse, so no band can be solved.
        for (int band = 0; band < hybrid->GetBandCount(); band++)
            for (int i = 0; i < static_cast<int>(M->GetRowCount()); i++)
                for (int j = 0; j < static_cast<int>(M->GetColCount()); j++) *M->GetValuePtr(band, i, j) = 0.0;
        // Without this mark the results would be skipped as in the first step, and the call would
        // return TRUE without trying to solve.
        hybrid->SetUpdateFlag(1);
        a->SetAllUpdateDataFlags(1);
        EXPECT_FALSE(project->RecalcResultsOfModel(hybrid, TRUE));
        EXPECT_FALSE(project->RecalcResults(hybrid));
        EXPECT_FALSE(g_solverMessages.empty());
    }
    // The frame is a local object, so the application must let go of it before it is destroyed.
    AfxSetMainWnd(nullptr);
    frame.DestroyWindow();

    // Nothing to recalculate.
    EXPECT_FALSE(project->RecalcResults(analytical));
}

TEST_F(Solving, UpdatingAModelLogsAndRecalculates) {
    CHSEAProject* project = MakeBase(Path("Example.orv"));
    CHSEAResultData* result = project->Create1WResult(hybrid, "WALL", FALSE, TRUE, FALSE, FALSE);
    ASSERT_NE(result, nullptr);
    // Needed for the energies to change below: the update recalculates only results that are set
    // to do so.
    result->SetAutoRecalc(TRUE);
    const std::vector<double> before = Energies(result);

    auto* log1 = new CUpdateLog(hybrid);
    log1->AddUpdate("FLOOR-F", "WALL-F", 0, 0, 0.01);  // a direct CLF in the first band
    ASSERT_TRUE(project->UpdateModel(hybrid, log1, TRUE, TRUE));
    // The vectors differ as soon as one energy does; the amount of the change is not checked.
    EXPECT_NE(Energies(result), before);
    ASSERT_GE(log.GetRowCount(), 1);
    // Counted from the end, so rows logged earlier do not matter.
    const int row = log.GetRowCount() - 1;
    EXPECT_STREQ(log.GetRowText(row, 0), "Update model");
    EXPECT_EQ(log.GetRowText(row, 2), hybrid->GetName());
    EXPECT_EQ(log.GetRowText(row, 3), "Update #:" + CString(std::to_string(log1->GetUpdateNumber()).c_str()));

    // The analytical model takes no update log: message 7384 and FALSE.
    CScriptedHost host;
    // The answer is queued before the call that opens the box.
    host.AnswerMessageBox(IDOK);
    auto* log2 = new CUpdateLog(analytical);
    log2->AddUpdate("FLOOR-F", "WALL-F", 0, -1, 0.01);
    EXPECT_FALSE(project->UpdateModel(analytical, log2, TRUE, FALSE));
    EXPECT_EQ(host.MessageBoxes().size(), 1u);
    // A refused log stays with the caller and is released here, whereas log1, which was accepted,
    // is not released by the test.
    log2->ExternalRelease();
    EXPECT_FALSE(project->UpdateModel(nullptr, nullptr, TRUE, FALSE));
}

} // namespace
