// SEA experiments with their measurement runs: identifiers and labels, the run in use, new runs,
// importing .daq files into a set, and the experiment switch and coherence of the data set.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "core/AttrTestUtil.h"
#include "core/HSEAVectorFunction.h"
#include "daq/Sensor.h"
#include "expsea/ExpCalcTestUtil.h"
#include "expsea/ExpSEATestUtil.h"
#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExp.h"
#include "expsea/HSEAExpSet.h"
#include "import/ModelSubsystem.h"
#include "solver/HSEAGeneralData.h"
#include "platform/ui/Wnd.h"
#include "measure/DAQExperiment.h"
#include "measure/DAQOptions.h"
#include "measure/ExpDoc.h"
#include "measure/ExpProject.h"
#include "platform/base/Archive.h"
#include "support/ScriptedHost.h"

namespace HSEAExpRunsTest_cpp {

namespace fs = std::filesystem;

// A project with plates A (mass 1) and B (mass 2) in the model and the network; records the
// command log.
class CRunContext : public kvtest::CCalcTestContext {
public:
    // One entry for each logged command: its code, then its texts in the order they were passed.
    std::vector<std::pair<int, std::vector<CString>>> commands;
    CRunContext() {
        for (const char* name : {"A", "B"}) {
            subsystems.Add(name);
            auto p = std::make_unique<CModelShell>(name, nullptr, 1);
            // The import test depends on these masses: its measured sides both have 1.0, so A
            // agrees with the model and B does not.
            p->m_dMass = name[0] == 'A' ? 1.0 : 2.0;
            m_model.push_back(std::move(p));
        }
    }
    ~CRunContext() override {
        // The elements are reference counted, so each pointer is taken out of its unique_ptr
        // first; otherwise the unique_ptr would delete an element that InternalRelease has already
        // given up.
        for (auto& p : m_model) p.release()->InternalRelease();
    }
    CMElement* FindModelSubsystem(CString& strName, BOOL, BOOL) override {
        for (auto& p : m_model)
            if (p->GetName() == strName) return p.get();
        // A name outside the model gives null, which is how the test of new runs reaches the case
        // of a missing subsystem.
        return nullptr;
    }
    void AddCommandLogV(int nCommand, int nCount, va_list ap) override {
        std::vector<CString> texts;
        // The count has to match the arguments really passed, each of them a string pointer. The
        // texts are copied, so the log stays valid after the call returns.
        for (int i = 0; i < nCount; i++) texts.emplace_back(va_arg(ap, LPCTSTR));
        commands.emplace_back(nCommand, texts);
    }

private:
    std::vector<std::unique_ptr<CModelShell>> m_model;
};

// A run numbered n below the experiment, with the statuses of sides 0 and 1 and, when asked,
// an energy function (results).
CDAQExperiment* MakeRun(CHSEAExp* pExp, int n, int s0, int s1, bool bResults) {
    auto* pRun = new CDAQExperiment(n, pExp, 84);
    // The type code of a run repeats the ID of its experiment, for example 25 for a CD experiment
    // and 72 for an ER one.
    pRun->SetExpTypeCode(pExp->GetID());
    pRun->SetSubsystemName(0, pExp->GetSubsystemName(0));
    pRun->SetSubsystemName(1, pExp->GetSubsystemName(1));
    pRun->SetDAQStatus(0, s0);
    pRun->SetDAQStatus(1, s1);
    if (bResults) {
        // The result tables are built before the energy function is added, the same order the
        // tests use when they give a run results later on.
        pRun->BuildResultTables();
        pRun->AddEnergy(2);
    }
    pExp->AddChild(pRun);
    // The number is reported to the experiment in a step of its own, after the run has become its
    // child.
    pExp->NoteDAQNumber(n);
    return pRun;
}

// Writes the builder's measured run as a .daq file.
std::string WriteDaq(kvtest::CMeasuredProjectBuilder& builder, const std::filesystem::path& path) {
    CExpProject::InstallFactory();
    // Measurement files are written with the measurement document on the archive.
    CExpDoc doc;
    const std::vector<BYTE> image = CMTDAQProject::WriteImage(builder.Project(), &doc);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(image.data()),
                                                static_cast<std::streamsize>(image.size()));
    // The bytes are also returned, so that a caller can write a shortened copy of the same file.
    return std::string(image.begin(), image.end());
}

}  // namespace HSEAExpRunsTest_cpp


TEST(HSEAExp, IdentifierAndLabelFollowTheTableAndTheMeasuredSides) {
    expseatest::CContext context;
    // The names S0 to S12 sit at the index they carry, so S3 is entry 3 and S12 is entry 12 in the
    // identifiers and labels below.
    for (int i = 0; i < 13; i++) context.names.Add(CString("S") + std::to_string(i).c_str());
    CHSEAExpSet set("S3", nullptr, kKindExpSet);
    CHSEAExp* pCD = set.NewExperimentFromNames("[S3] <-> [S12]", 25, "S3", "S12", "");
    // The experiment was made with an empty identifier. Refreshing builds it from the kind's
    // letters and both table indices in three digits, CD + 003 + 012, and puts it in front of the
    // name.
    pCD->RefreshName();
    EXPECT_EQ(CString("CD003012"), pCD->GetExpID());
    EXPECT_EQ(CString("CD003012-[S3] <-> [S12]"), pCD->GetName());
    EXPECT_EQ(CString("3--12"), pCD->GetLabel());
    // The run has no results, so the label must follow the side statuses alone.
    CDAQExperiment* pRun = HSEAExpRunsTest_cpp::MakeRun(pCD, 1, 1, 0, false);
    // The first mark belongs to side 0 and the second to side 1; a star stands for a status of 1
    // and a dash for 0.
    EXPECT_EQ(CString("3*-12"), pCD->GetLabel());
    pRun->SetDAQStatus(0, 0);
    pRun->SetDAQStatus(1, 1);
    EXPECT_EQ(CString("3-*12"), pCD->GetLabel());
    pRun->SetDAQStatus(0, 1);
    EXPECT_EQ(CString("3**12"), pCD->GetLabel());

    CHSEAExp* pER = set.NewExperimentFromNames("", 72, "S3", "S12", "");
    // A null identifier asks for a generated one, here ER + 003 + 012.
    pER->SetExpID(nullptr);
    EXPECT_EQ(CString("ER003012"), pER->GetExpID());
    // An ER label shows the index of the second subsystem alone, with no marks.
    EXPECT_EQ(CString("12"), pER->GetLabel());
    EXPECT_EQ(1, pER->GetSourceCount());
    CHSEAExp* pIE = set.NewExperimentFromNames("", 29, "S3", "S12", "IE003012");
    EXPECT_EQ(CString(), pIE->GetLabel());
    // A name the table lacks ends the identifier.
    CHSEAExp* pOther = set.NewExperimentFromNames("", 25, "S3", "NONE", "");
    pOther->SetExpID(nullptr);
    // S3 contributes 003, and NONE has no index, so nothing follows it.
    EXPECT_EQ(CString("CD003"), pOther->GetExpID());
}

TEST(HSEAExp, TheRunInUseMovesOnRemovalAndNumbersAreRecounted) {
    expseatest::CContext context;
    CHSEAExpSet set("A", nullptr, kKindExpSet);
    CHSEAExp* pExp = set.NewExperimentFromNames("", 25, "A", "B", "CD000001");
    CDAQExperiment* p1 = HSEAExpRunsTest_cpp::MakeRun(pExp, 1, 1, 1, true);
    CDAQExperiment* p2 = HSEAExpRunsTest_cpp::MakeRun(pExp, 2, 1, 1, true);
    CDAQExperiment* p3 = HSEAExpRunsTest_cpp::MakeRun(pExp, 3, 1, 1, true);
    // The argument is a run number, not a child index: run 2 comes into use and run 1 goes out of
    // it.
    pExp->SelectDAQExperiment(2);
    EXPECT_FALSE(p1->IsEnabled());
    EXPECT_TRUE(p2->IsEnabled());
    EXPECT_EQ(2, pExp->GetSelectedDAQNumber());
    // Removing the run in use marks the last remaining run used; the numbers are recounted.
    ASSERT_TRUE(pExp->RemoveChildAt(2, TRUE));  // run 3, not in use
    // The last number is the highest one still present, so it falls from 3 to 2 once run 3 is
    // gone.
    EXPECT_EQ(2, pExp->GetLastDAQNumber());
    (void)p3;
    ASSERT_TRUE(pExp->RemoveChild(p2, TRUE));
    // Run 2 was the one in use, and run 1 is the last run left to take over. The pointers to the
    // removed runs are not used again.
    EXPECT_TRUE(p1->IsEnabled());
    EXPECT_EQ(1, pExp->GetLastDAQNumber());
    // An index beyond the children is refused with FALSE and changes nothing.
    EXPECT_FALSE(pExp->RemoveChildAt(5, TRUE));
    // A disabled experiment lists its runs only when asked to.
    std::vector<CDAQExperiment*> runs;
    pExp->SetEnabled(FALSE);
    EXPECT_FALSE(pExp->GetDAQExperiments(runs, FALSE));
    EXPECT_TRUE(pExp->GetDAQExperiments(runs, TRUE));
    // Had the refused call above added to the list, p1 would not stand alone here.
    EXPECT_EQ(std::vector<CDAQExperiment*>{p1}, runs);
    // Setting a flag to the value it has changes nothing else.
    pExp->SetFlagBit1(TRUE);
    pExp->SetEnabled(FALSE);
    EXPECT_TRUE(pExp->GetFlagBit1());
    pExp->RemoveAllChildren();
    EXPECT_EQ(0, pExp->GetLastDAQNumber());
}

// Runs set in use before they are calculated stay in use: they are only left out of the list
// until they hold results. With none in use holding results, the last run that holds them serves.
TEST(HSEAExp, RunsInUseWithoutResultsKeepTheirMark) {
    expseatest::CContext context;
    CHSEAExpSet set("A", nullptr, kKindExpSet);
    CHSEAExp* pExp = set.NewExperimentFromNames("", 72, "A", "B", "ER000001");
    CDAQExperiment* p1 = HSEAExpRunsTest_cpp::MakeRun(pExp, 1, 1, 1, true);
    CDAQExperiment* p2 = HSEAExpRunsTest_cpp::MakeRun(pExp, 2, 1, 1, false);
    CDAQExperiment* p3 = HSEAExpRunsTest_cpp::MakeRun(pExp, 3, 1, 1, false);
    // Both runs are marked while empty, the state of runs that are chosen first and calculated
    // afterwards.
    p2->SetEnabled(TRUE);
    p3->SetEnabled(TRUE);
    std::vector<CDAQExperiment*> runs;
    EXPECT_TRUE(pExp->GetDAQExperiments(runs, FALSE));
    EXPECT_EQ(std::vector<CDAQExperiment*>{p1}, runs) << "the one run that holds results serves";
    // Asking for the list must not clear the marks of the runs it leaves out.
    EXPECT_TRUE(p2->IsEnabled());
    EXPECT_TRUE(p3->IsEnabled());
    p3->BuildResultTables();
    p3->AddEnergy(2);
    // The list is emptied so that the comparison sees the second call's runs alone.
    runs.clear();
    EXPECT_TRUE(pExp->GetDAQExperiments(runs, FALSE));
    // Run 3 now has results and joins the list with its earlier mark, while run 2 is still left
    // out.
    EXPECT_EQ((std::vector<CDAQExperiment*>{p1, p3}), runs);
    EXPECT_TRUE(p2->IsEnabled());
}

TEST(HSEAExp, AveragedEnergyOfTheRunsInUse) {
    expseatest::CContext context;
    COctaveManager bands;
    expseatest::SetBands(bands, {500, 630});
    // The set has no parent to supply bands, so this context hands them out as the project's.
    struct Bands : expseatest::CContext {
        COctaveManager* p = nullptr;
        COctaveManager* GetProjectBands() override { return p; }
    } withBands;
    withBands.p = &bands;
    CHSEAExpSet set("A", nullptr, kKindExpSet);
    CHSEAExp* pExp = expseatest::AddExp(&set, 72, "A", "B");
    // With no runs there is nothing to average, and the answer is null rather than an empty
    // function.
    EXPECT_EQ(nullptr, pExp->GetAveragedEnergy());
    expseatest::AddRun(pExp, {0.5, 0.5}, {}, {1, 2}, {3, 4});
    CHSEAVectorFunction* pOne = pExp->GetAveragedEnergy();
    ASSERT_NE(nullptr, pOne);
    // A single run keeps the plain name; the suffix appears once a second run is averaged in.
    EXPECT_EQ(CString("Energy"), pOne->GetName());
    expseatest::AddRun(pExp, {0.5, 0.5}, {}, {3, 4}, {5, 6});
    CHSEAVectorFunction* pTwo = pExp->GetAveragedEnergy();
    ASSERT_NE(nullptr, pTwo);
    // The average is kept below the experiment, where the keyed lookup finds the same object.
    EXPECT_EQ(pTwo, FindKeyedVectorFunction(pExp));
    EXPECT_EQ(CString("Energy (Average)"), pTwo->GetName());
    EXPECT_EQ(5, pTwo->GetID());
    ASSERT_EQ(2u, pTwo->GetSubsystemCount());
    EXPECT_DOUBLE_EQ(630.0, *pTwo->GetFrequencyPtr(1));
    // An arithmetic mean over the runs for each band and side: side 0 at 500 Hz gives (1 + 3) / 2
    // = 2.
    EXPECT_DOUBLE_EQ(2.0, *pTwo->GetValuePtr(0, 0));
    // Side 1 at 630 Hz gives (4 + 6) / 2 = 5.
    EXPECT_DOUBLE_EQ(5.0, *pTwo->GetValuePtr(1, 1));
}

TEST(HSEAExp, ARecordWithMoreThanFourNamesIsRefused) {
    expseatest::CContext context;
    CHSEAExp exp("X", nullptr, 29);
    for (int n : {4, 5, -1}) {
        SCOPED_TRACE(n);
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            ar.WriteObject(&exp);
            ar.Close();
        }
        // The bytes are copied after the archive is closed, when everything has reached the memory
        // file.
        dstest::Bytes bytes(file.GetData(), file.GetData() + file.GetLength());
        // No names and no children: the name count ends the record. Four names announced
        // run past the end; five or a negative count are refused before reading.
        const int nStored = n;
        // The experiment is written whole and then just its final count is overwritten, so the
        // rest of the record stays valid and the count alone causes the exception.
        std::memcpy(&bytes[bytes.size() - 4], &nStored, 4);
        EXPECT_THROW(dstest::LoadObject(bytes, RUNTIME_CLASS(CHSEAExp)), CArchiveException);
    }
}

TEST(HSEAExp, ANewRunWithoutAStoredFileIsNumberedAndLogged) {
    HSEAExpRunsTest_cpp::CRunContext context;
    CHSEAExpSet set("A", nullptr, kKindExpSet);
    // An empty second name asks for an experiment on one subsystem, which gets the kind 24.
    CHSEAExp* pExp = set.AddExperiment("A", "", 0, FALSE);
    ASSERT_NE(nullptr, pExp);
    EXPECT_EQ(24, pExp->GetID());
    // Entries logged while the experiment was created are dropped, so the count below covers the
    // new run alone.
    context.commands.clear();
    CDAQExperiment* pRun = pExp->CreateDAQExperiment(nullptr);
    ASSERT_NE(nullptr, pRun);
    EXPECT_EQ(1, pRun->GetSerialNumber());
    EXPECT_EQ(1, pExp->GetLastDAQNumber());
    // One subsystem fills both slots of the experiment and of the run.
    EXPECT_EQ(CString("A"), pExp->GetSubsystemName(1));
    EXPECT_EQ(CString("A"), pRun->GetSubsystemName(1));
    // The mass comes from the model element A of the context.
    EXPECT_DOUBLE_EQ(1.0, pRun->GetMassVolume(0));
    EXPECT_EQ(24, pRun->GetExpTypeCode());
    EXPECT_EQ(pExp->GetExpID(), pRun->GetExpID());
    ASSERT_EQ(1u, context.commands.size());
    EXPECT_EQ(0, context.commands[0].first);
    EXPECT_EQ(pExp->GetName(), context.commands[0].second.at(1));
    // The last run is unfinished: resuming it is asked. Yes with no stored file is reported
    // (8078) and makes nothing; No starts run 2.
    CScriptedHost host;
    // The answer has to be registered before the call that raises the question.
    host.AnswerMessageBox("is not finished", IDYES);
    context.messages.clear();
    EXPECT_EQ(nullptr, pExp->CreateDAQExperiment(nullptr));
    // A failed resume must leave the unfinished run where it is and add no second one.
    EXPECT_EQ(1, pExp->GetChildCount());
    EXPECT_EQ(1u, context.messages.size());
    host.AnswerMessageBox("is not finished", IDNO);
    // New runs take the project's current data folder.
    CHSEADaqData::ProjectHooks().pGetCurrentDataFolder = [] { return 2; };
    CDAQExperiment* pNext = pExp->CreateDAQExperiment(nullptr);
    // The hooks are shared by the whole program, so this one is cleared before the checks; a
    // failed assertion then cannot leave it set for later tests.
    CHSEADaqData::ProjectHooks().pGetCurrentDataFolder = nullptr;
    ASSERT_NE(nullptr, pNext);
    EXPECT_EQ(2, pNext->GetSerialNumber());
    EXPECT_EQ(2, pNext->GetDataFolderIndex());
    // A run shown in a measurement window locks its experiment.
    EXPECT_FALSE(pExp->IsLocked());
    CWnd window;
    // The lock is on the experiment although the window is attached to a run below it.
    pRun->SetExpWindow(&window);
    EXPECT_TRUE(pExp->IsLocked());
    // Detaching lifts the lock, and it also keeps the run from holding a pointer to a local window
    // that is destroyed before the set.
    pRun->SetExpWindow(nullptr);
    EXPECT_FALSE(pExp->IsLocked());
    // A subsystem the model lacks gives nothing.
    CHSEAExp* pMissing = set.NewExperimentFromNames("", 25, "A", "NONE", "");
    EXPECT_EQ(nullptr, pMissing->CreateDAQExperiment(nullptr));
    EXPECT_EQ(0, pMissing->GetChildCount());
}

TEST(HSEAExpSet, ImportingDaqFilesPlacesNumbersAndChecksEachRun) {
    HSEAExpRunsTest_cpp::CRunContext context;
    // Both measured sides carry the mass 1.0, while the model gives B 2.0.
    kvtest::CMeasuredProjectBuilder builder(context, 25, {{"A", false, 1, 1.0}, {"B", false, 1, 1.0}});
    builder.AddExcitation(0, 0, 1, kvtest::Flat());
    builder.Experiment()->SetExpID("CD000001");
    builder.Experiment()->SetExpName("[A] <-> [B]");
    const std::filesystem::path path = context.Folder() / "run.daq";
    // The image is kept to make the truncated file further down.
    const std::string image = HSEAExpRunsTest_cpp::WriteDaq(builder, path);
    CHSEAExpSet* pSet = context.ExpData()->AddExpSet();

    CDAQExperiment* pRun = pSet->ImportDAQFiles({CString(path.string().c_str())}, FALSE);
    ASSERT_NE(nullptr, pRun);
    EXPECT_NE(nullptr, pRun->GetProject());  // a single file keeps its measured project
    // The set was empty, so the import had to create the experiment that now holds the run.
    auto* pExp = dynamic_cast<CHSEAExp*>(pRun->GetParent());
    ASSERT_NE(nullptr, pExp);
    EXPECT_EQ(1, pRun->GetSerialNumber());
    EXPECT_EQ(84, pRun->GetID());
    EXPECT_EQ(0, pRun->GetInfoText().Find("***Run A***"));
    // The run records the file name without its folder.
    EXPECT_EQ(CString("run.daq"), pRun->GetDAQFileName());
    // The mass of slot 1 differs from the model's: one line, ending with a tab and the name.
    EXPECT_EQ(1, context.nOutputCalls);
    EXPECT_EQ(0, context.output.Find("The mass or volume is different.\t"));
    // The tab, the B and the line end are four characters, so finding them at length - 4 means
    // that they close the output.
    EXPECT_EQ(context.output.GetLength() - 4, context.output.Find("\tB\r\n"));

    // The same file again is refused and the experiment keeps one run.
    context.messages.clear();
    EXPECT_EQ(nullptr, pSet->ImportDAQFiles({CString(path.string().c_str())}, FALSE));
    EXPECT_EQ(1, pExp->GetChildCount());
    ASSERT_EQ(1u, context.messages.size());
    EXPECT_EQ(CString("The experiment set already holds this measurement run."), context.messages[0]);

    // A truncated file is reported and adds nothing.
    const std::filesystem::path cut = context.Folder() / "cut.daq";
    // Half of the image is enough to start reading a project but not to finish it.
    std::ofstream(cut, std::ios::binary).write(image.data(), static_cast<std::streamsize>(image.size() / 2));
    context.messages.clear();
    EXPECT_EQ(nullptr, pSet->ImportDAQFiles({CString(cut.string().c_str())}, FALSE));
    EXPECT_EQ(1, pExp->GetChildCount());
    // The failed import must not leave an empty experiment behind in the set either.
    EXPECT_EQ(1, pSet->GetChildCount());
    ASSERT_FALSE(context.messages.empty());
    EXPECT_NE(-1, context.messages.back().Find("cut.daq"));

    // A numbered run is refused when asked.
    context.messages.clear();
    // The run gets a number before it is written, so this file differs from the first one in more
    // than its name.
    builder.Experiment()->SetSerialNumber(7);
    const std::filesystem::path numbered = context.Folder() / "numbered.daq";
    HSEAExpRunsTest_cpp::WriteDaq(builder, numbered);
    // TRUE is what turns numbered runs away; the earlier imports passed FALSE.
    EXPECT_EQ(nullptr, pSet->ImportDAQFiles({CString(numbered.string().c_str())}, TRUE));
    EXPECT_EQ(1, pExp->GetChildCount());
    ASSERT_EQ(1u, context.messages.size());
    EXPECT_NE(-1, context.messages[0].Find("numbered.daq"));
}

TEST(HSEADaqData, CoherenceOfAPairStoredReversedReadsColumnThree) {
    expseatest::CContext context;
    context.names.Add("A");
    context.names.Add("B");
    COctaveManager bands;
    expseatest::SetBands(bands, {500, 630});
    expseatest::Ref<CHSEADaqData> d(new CHSEADaqData(nullptr, &bands));
    CHSEAExp* pExp = expseatest::AddExp(d->AddExpSet(), 25, "A", "B");
    CDAQExperiment* pRun = expseatest::AddRun(pExp, {0.5, 0.5}, {0.5, 0.5}, {1, 1}, {1, 1});
    CMultiVectorFunction* pCoherence = pRun->AddCoherence(2);
    // The loop below writes column 3, so the test stops here if the function has fewer than four
    // columns.
    ASSERT_GE(pCoherence->GetSubsystemCount(), 4u);
    for (int b = 0; b < 2; b++) {
        *pCoherence->GetValuePtr(b, 1) = 0.1 * (b + 1);
        *pCoherence->GetValuePtr(b, 3) = 0.7 * (b + 1);
    }
    double buffer[2] = {9, 9};
    ASSERT_EQ(1, d->GetPairCoherence("A", "B", buffer, FALSE));
    // The order in which the pair is stored reads column 1, whose second band is 0.1 * 2 = 0.2.
    EXPECT_DOUBLE_EQ(0.2, buffer[1]);
    // The names are given in reverse and with a suffix; B-F still finds B, and the values now come
    // from column 3.
    ASSERT_EQ(1, d->GetPairCoherence("B-F", "A", buffer, FALSE));
    EXPECT_DOUBLE_EQ(0.7, buffer[0]);
    // No experiment joins A and C, so the result is 0.
    EXPECT_EQ(0, d->GetPairCoherence("A", "C", buffer, FALSE));
}

TEST(HSEADaqData, TheERSwitchLeavesExperimentsTouchingACavityTarget) {
    // The context decides who takes part: P0 is no input, and P2 alone is connected to the cavity
    // CAV, which has type 6.
    struct Context : expseatest::CContext {
        std::vector<CString> inputs{"P1", "P2", "P3"};
        BOOL IsInputSubsystem(LPCTSTR s) override { return std::find(inputs.begin(), inputs.end(), CString(s)) != inputs.end(); }
        BOOL IsConnected(LPCTSTR a, LPCTSTR b) override { return CString(a) == "P2" && CString(b) == "CAV"; }
        int GetSubsystemType(CString& s, BOOL) override { return s == "CAV" ? 6 : 2; }
    } context;
    for (const char* s : {"P0", "P1", "P2", "P3", "CAV"}) context.names.Add(s);
    COctaveManager bands;
    expseatest::SetBands(bands, {500});
    expseatest::Ref<CMElement> project(new CMElement("Project", nullptr, 1));
    context.project = project.get();
    auto* d = new CHSEADaqData(project.get(), &bands);
    // The project takes over the data set, so no Ref holds it here.
    project->AddChild(d);
    CHSEADaqData::ProjectHooks().pGetTargetSubsystems = [](CHSEASubsystemTable& t) { t.Add("CAV"); };
    CHSEAExpSet* pSet = d->CreateExpSet("P1");
    // Each of the four experiments differs from this one in a single condition: its second
    // subsystem touches the cavity, its source is no input, or its kind is 73 instead of 72.
    CHSEAExp* pFree = expseatest::AddExp(pSet, 72, "P1", "P3");
    CHSEAExp* pCavity = expseatest::AddExp(pSet, 72, "P1", "P2");
    CHSEAExp* pNoInput = expseatest::AddExp(pSet, 72, "P0", "P3");
    CHSEAExp* pOtherKind = expseatest::AddExp(pSet, 73, "P1", "P3");
    pFree->SetFlagBit1(TRUE);
    // Switching off reaches only the ER experiment from P1 to P3, since the others each fail one
    // condition.
    d->EnableIEExperiments(0);
    EXPECT_FALSE(pFree->IsEnabled());
    // The switch changes the enabled state and leaves the other flag as it was.
    EXPECT_TRUE(pFree->GetFlagBit1());
    EXPECT_TRUE(pCavity->IsEnabled());
    EXPECT_TRUE(pNoInput->IsEnabled());
    EXPECT_TRUE(pOtherKind->IsEnabled());
    // The automation member reaches the same switch.
    EXPECT_EQ(S_OK, attrtest::CallMethod(d->GetIDispatch(FALSE), "EnableSrcErExpPair", {attrtest::VBool(true)}).hr);
    EXPECT_TRUE(pFree->IsEnabled());
    CHSEADaqData::ProjectHooks().pGetTargetSubsystems = nullptr;
}

namespace HSEAExpRunsTest_cpp {

// A run of experiment schema 10 written the way that schema did, with its own options.
dstest::Bytes RunOfSchema10(int nDataWindow) {
    // Writes by hand the record an archive would produce: the class header, the base part, then
    // the fields in the order that schema used.
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    const char szClass[] = "CDAQExperiment";
    // The tag 0xFFFF announces a class not yet seen in the archive; the schema number and the
    // length of the class name follow. The name is stored without its terminating zero.
    ar << WORD(0xFFFF) << WORD(10) << WORD(sizeof szClass - 1);
    ar.Write(szClass, sizeof szClass - 1);
    CHSEASubsystemTable dummyClass, dummyObject;
    // The archive numbers classes and objects as it goes. A header written by hand skips that, so
    // two distinct dummies take the numbers of the class and the run; without them later
    // references would point to the wrong entries.
    ar.MapObject(&dummyClass);
    ar.MapObject(&dummyObject);
    CDAQExperiment run("Old", nullptr, 84);
    // The qualified call writes the base part alone. A virtual call would write the whole run in
    // the current schema.
    run.CMElement::Serialize(ar);
    ar << 2;
    // Two separate groups are needed, because writing one object twice would store a back
    // reference the second time.
    CSensorGroup groups[2];
    for (int i = 0; i < 2; i++) {
        ar << CString(i == 0 ? "A" : "B") << 1.0 << 0;
        ar.WriteObject(&groups[i]);
    }
    ar << CString("[A] <-> [B]") << CTime(1000) << CString("CD000001") << CString("info");
    CDAQOptions options;
    options.DataWindow = nDataWindow;
    ar.WriteObject(&options);
    ar << 3 << 25 << CString("old.daq");
    ar.Close();
    return dstest::Bytes(file.GetData(), file.GetData() + file.GetLength());
}

}  // namespace HSEAExpRunsTest_cpp

TEST(HSEAExp, OnlyRunsOfOldSchemasBringTheirOptionsOver) {
    HSEAExpRunsTest_cpp::CRunContext context;
    for (bool bOld : {true, false}) {
        SCOPED_TRACE(bOld);
        CDAQExperiment current("New", nullptr, 84);
        current.SetSubsystemName(0, "A");
        current.SetSubsystemName(1, "B");
        current.CreateDefaultOptions();
        // The source holds 3 in both passes, so its schema is the one thing that decides whether
        // the value is carried over.
        current.GetOptions()->DataWindow = 3;
        current.SetInfoText("info");
        current.SetExpDate(CTime(1000));
        auto* pSource = static_cast<CDAQExperiment*>(dstest::LoadObject(
            bOld ? HSEAExpRunsTest_cpp::RunOfSchema10(3) : dstest::StoreObject(&current), RUNTIME_CLASS(CDAQExperiment)));
        ASSERT_NE(nullptr, pSource);
        EXPECT_EQ(bOld, pSource->GetLoadedSchema() <= 10);
        CDAQExperiment* pTarget = new CDAQExperiment(1, nullptr, 84);
        pTarget->SetSubsystemName(0, "A");
        pTarget->SetSubsystemName(1, "B");
        pTarget->CreateDefaultOptions();
        CDAQOptions* pOwn = pTarget->GetOptions();
        pOwn->DataWindow = 1;
        // The call below sets pTarget to null, so the target's address is remembered here.
        CDAQExperiment* pKept = pTarget;
        CHSEAExp::CarryOverDAQSettings(pTarget, pSource, TRUE);
        EXPECT_EQ(nullptr, pTarget);
        // After the call the source pointer refers to the target object, which is the one that
        // goes on living.
        ASSERT_EQ(pKept, pSource);
        // An old source overwrites the target's 1 with its own 3; a current one leaves the 1 in
        // place.
        EXPECT_EQ(bOld ? 3 : 1, pKept->GetOptions()->DataWindow);
        // The info text and the date come from the source in both passes, whatever its schema.
        EXPECT_EQ(CString("info"), pKept->GetInfoText());
        EXPECT_EQ(CTime(1000), pKept->GetExpDate());
        // The run has no parent that would release it, so this is done by hand, once, through the
        // one pointer that is kept.
        pKept->InternalRelease();
    }
}

// Under the plan view the experiments report the marks the plan list set, and the measured
// pairs are rebuilt from them whether or not runs hold results.
TEST(HSEADaqData, ThePlanViewShowsThePlannedPairs) {
    expseatest::CContext context;
    context.names.Add("A");
    context.names.Add("B");
    COctaveManager bands;
    expseatest::SetBands(bands, {500, 630});
    expseatest::Ref<CHSEADaqData> d(new CHSEADaqData(nullptr, &bands));
    CHSEAExpSet* pSet = d->AddExpSet();
    CHSEAExp* pExp = pSet->NewExperimentFromNames("[A] <-> [B]", 25, "A", "B", "CD000001");
    // The plan marks are set while the plan view is off, so at first neither the pairs nor the
    // label may show them.
    pExp->SetSideFlag(0, 1);
    pExp->SetSideFlag(1, 1);
    d->UpdateMeasuredPairs();
    EXPECT_EQ(0, d->IsConnected("A", "B", 0));
    EXPECT_EQ(CString("0--1"), pExp->GetLabel());
    d->SetPlanViewFlag(1);
    // The pairs are rebuilt after each change of the view or the marks, before the connections are
    // checked.
    d->UpdateMeasuredPairs();
    EXPECT_EQ(CString("0**1"), pExp->GetLabel());
    for (int b = 0; b < 2; b++) {
        // A planned pair counts as connected in both directions and at every band, with no run
        // present.
        EXPECT_NE(0, d->IsConnected("A", "B", b));
        EXPECT_NE(0, d->IsConnected("B", "A", b));
    }
    pExp->SetSideFlag(0, 0);
    pExp->SetSideFlag(1, 0);
    d->UpdateMeasuredPairs();
    EXPECT_EQ(0, d->IsConnected("A", "B", 0));
    EXPECT_EQ(0, pExp->GetSideFlag(0));
}

// The structural ER groups of the current project: the count of the data sets found for the
// first target and the groups, then their text forms.
TEST(HSEADaqData, StructuralErGroupsWriteTheSetsFound) {
    expseatest::CContext context;
    context.names.Add("A");
    COctaveManager bands;
    expseatest::SetBands(bands, {500, 630});
    expseatest::Ref<CMElement> project(new CMElement("P", nullptr, 0));
    context.project = project.get();
    // Group 1 lies within the group count of 2 that the hook reports and group 3 beyond it, while
    // group 2 has no data set.
    for (int g : {1, 3}) {
        auto* pSet = new CHSEAGeneralData("", nullptr, 2, &bands);
        CString strName;
        strName.Format("Exp Structural ERs [T] (Group %d)", g);
        pSet->SetName(strName);
        pSet->SetParent(project.get());
        project->AddChild(pSet);
    }
    // All hooks are copied and put back after writing, so that other tests do not see these
    // replacements.
    const CHSEADaqData::CProjectHooks saved = CHSEADaqData::ProjectHooks();
    CHSEADaqData::ProjectHooks().pGetTargetSubsystems = [](CHSEASubsystemTable& t) { t.Add("T"); };
    CHSEADaqData::ProjectHooks().pGetStructureGroupCount = [] { return 2; };
    // The data set is not attached to the project; it reaches the two sets through the project of
    // the context.
    expseatest::Ref<CHSEADaqData> d(new CHSEADaqData(nullptr, &bands));
    char szPath[] = "/tmp/kv_sergroups_XXXXXX";
    const int fd = mkstemp(szPath);
    ASSERT_GE(fd, 0);
    // Just the unique name is needed, since CStdioFile opens the path again itself.
    close(fd);
    {
        // The inner scope closes the file, so its text is complete on disk before it is opened for
        // reading.
        CStdioFile file(szPath, CFile::modeCreate | CFile::modeWrite | CFile::typeText);
        EXPECT_TRUE(d->WriteStructuralERGroups(file));
    }
    CHSEADaqData::ProjectHooks() = saved;
    CStdioFile file(szPath, CFile::modeRead | CFile::typeText);
    CString strLine, strAll;
    ASSERT_TRUE(file.ReadString(strLine));
    // Of the groups 1 and 2 only the first has a data set, hence a count of 1.
    EXPECT_EQ(CString("1"), strLine);
    while (file.ReadString(strLine)) strAll += strLine + "\n";
    // The file is removed before the last checks, so it goes away even when they fail.
    std::remove(szPath);
    EXPECT_GE(strAll.Find("(Group 1)"), 0);
    EXPECT_LT(strAll.Find("(Group 3)"), 0);
}
