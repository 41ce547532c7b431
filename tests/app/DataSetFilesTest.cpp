// Data sets in and out of the project: text files with the "#@" header read back to the same
// values, kinds a text may not make, unique names of imported and duplicated data sets, element
// files that hold anything but a data set, CLFs of pairs that are not connected; and the carrying
// over of process methods to new bands, the global CLFs between non-inputs and the network sides.
#include <fstream>
#include <regex>

#include "app/AppTestUtil.h"
#include "app/ExampleProject.h"
#include "app/HSEAOptions.h"
#include "app/HSEAProject.h"
#include "app/IPSSList.h"
#include "core/ElementKinds.h"
#include "core/HSEAMatrixFunction.h"
#include "core/HSEAVectorFunction.h"
#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExp.h"
#include "expsea/HSEAExpSet.h"
#include "support/TestContext.h"
#include "core/HSEAClfFunction.h"
#include "core/OctaveManager.h"
#include "core/TreeNode.h"
#include "platform/base/Archive.h"
#include "platform/base/File.h"
#include "solver/GClfData.h"
#include "solver/HSEAGeneralData.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAResultData.h"
#include "support/ScriptedHost.h"

namespace {

using apptest::ReadBytes;
using apptest::WriteBytes;

std::vector<std::string> Lines(const std::string& path) { return apptest::ReadLines(path); }

// Tests here start from one of two projects. MakeBase gives one whose models the tests reach as
// analytical and hybrid. Bare gives an empty one, where a child count starts at 0 and data sets
// come from the test itself.
class DataSetFiles : public apptest::Project {
protected:
    // A bare project: no imported model, its own (empty) bands.
    CHSEAProject* Bare(const char* name) { return Keep(new CHSEAProject(Path(name).c_str())); }
    // A CLF data set with the pairs, values 1e-3 (b + 1) forward and 2.5e-4 (b + 1) back.
    CHSEAGeneralData* ClfData(CHSEAProject* project, const char* name,
                              std::vector<std::pair<const char*, const char*>> pairs) {
        // The bands come from analytical, which is dereferenced here, so a test calls MakeBase
        // before ClfData.
        auto* data = new CHSEAGeneralData("CLFs", project, kKindClfData, analytical->GetOctaveManager());
        data->SetDataType(2);
        data->SetElementName(name);
        for (auto [a, b] : pairs) {
            CHSEAClfFunction* f = data->FindOrAddClfFunction(a, b, nullptr, TRUE);
            // The ASSERT macros return without a value and cannot be used in a helper that returns
            // a pointer. A null function is recorded here, and the f && in the loop condition
            // keeps it from being dereferenced.
            EXPECT_NE(f, nullptr);
            // The values differ by band and by direction, so a swap of either shows up: band 0
            // gets 1e-3 and 2.5e-4, band 1 gets 2e-3 and 5e-4.
            for (UINT k = 0; f && k < f->GetFrequencyCount(); ++k) {
                *f->GetClfValuePtr(static_cast<int>(k), 0) = 1e-3 * (k + 1);
                *f->GetClfValuePtr(static_cast<int>(k), 1) = 2.5e-4 * (k + 1);
            }
        }
        project->AddChild(data);
        return data;
    }
    // A data set without bands or functions, for tests where its name and its place in the project
    // are what counts.
    CHSEAGeneralData* Named(CHSEAProject* project, const char* name) {
        auto* data = new CHSEAGeneralData("", project, kKindClfData, nullptr);
        data->SetDataType(2);
        data->SetElementName(name);
        project->AddChild(data);
        return data;
    }
    // One host serves the whole test, so the number of message boxes adds up over its steps. An
    // answer is queued before the call that asks for it.
    CScriptedHost host;
};

// The last argument of ExportData and ImportData picks the format: FALSE for the text files, TRUE
// for the element files (.hti) of the later tests. Both calls need the same value for a round
// trip.
TEST_F(DataSetFiles, TextExportThenImportGivesTheSameValues) {
    CHSEAProject* project = MakeBase(Path("text.orv"));
    CHSEAGeneralData* data = ClfData(project, "Plate", {{"FLOOR-F", "WALL-F"}});
    const std::string path = Path("plate.txt");
    ASSERT_TRUE(project->ExportData(path.c_str(), data, FALSE));

    const std::vector<std::string> lines = Lines(path);
    // Guards the indexing of lines[0] to lines[3] below and asks for at least one line after the
    // four header lines.
    ASSERT_GE(lines.size(), 5u);
    // The pattern must cover the whole line: date, time, at least one character of free text, then
    // the kind in brackets. The date is checked by its form and not by its value.
    EXPECT_TRUE(std::regex_match(lines[0], std::regex(R"(#@\d\d/\d\d/\d{4} \d\d:\d\d .+ \[CLFs Data\])"))) << lines[0];
    EXPECT_EQ(lines[1], "# " + path);
    EXPECT_EQ(lines[2], "#");
    EXPECT_EQ(lines[3], "#CLFs Data");

    // Counted before the import, because the copy goes into the same project as its source, and
    // data is already among the children.
    const int children = project->GetChildCount();
    auto* copy = dynamic_cast<CHSEAGeneralData*>(project->ImportData(path.c_str(), FALSE));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(project->GetChildCount(), children + 1);
    EXPECT_EQ(copy->GetParent(), project);
    EXPECT_EQ(copy->GetID(), kKindClfData);
    EXPECT_EQ(copy->GetDataType(), 2);
    ASSERT_EQ(copy->GetChildCount(), 1);
    auto* f = dynamic_cast<CHSEAClfFunction*>(copy->GetChild(0));
    auto* g = dynamic_cast<CHSEAClfFunction*>(data->GetChild(0));
    ASSERT_NE(f, nullptr);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(f->GetPairSubsystemName(0), g->GetPairSubsystemName(0));
    EXPECT_EQ(f->GetPairSubsystemName(1), g->GetPairSubsystemName(1));
    ASSERT_EQ(f->GetFrequencyCount(), g->GetFrequencyCount());
    // EXPECT_DOUBLE_EQ allows four units in the last place, so 1e-3 * 3 may come back from the
    // text as 0.003 and still pass. A value cut to a few digits would fail if it needed more.
    for (int k = 0; k < static_cast<int>(f->GetFrequencyCount()); ++k)
        for (int d = 0; d < 2; ++d) EXPECT_DOUBLE_EQ(*f->GetClfValuePtr(k, d), *g->GetClfValuePtr(k, d)) << k;
    // The file's version line is kept with the data set.
    CTreeNode* version = copy->GetTreeNode()->GetNode("IMPORTED FILE\\TEXT DATA\\IMPORTED FILE VERSION", FALSE, FALSE, nullptr);
    ASSERT_NE(version, nullptr);
    // The node holds the line without its leading "#@", so the prefix is put back before the
    // comparison with the first line of the file.
    EXPECT_EQ(std::string("#@") + version->GetValue().GetString(), lines[0]);
}

TEST_F(DataSetFiles, TextsOfKindsThatCannotBeMadeAddNothing) {
    CHSEAProject* project = Bare("kinds.orv");
    // The second text has the four header lines of an exported file, as in the test above, so its
    // kind is what stops the import. The last text ends before a line with a kind is reached.
    const std::vector<std::string> texts = {
        "#Experimental SEA Data\n[E]\n",
        "#@01/02/2024 10:00 X [Transmission Coefficient D/B]\n# p\n#\n#Transmission Coefficient D/B\n[T]\n",
        "#Absorption Coefficient D/B\n",
        "#clfs data\n",  // the kind name is compared with case
        "CLFs Data\n",   // no "#"
        "",
        "#@header only\n# p\n",
    };
    // Each text overwrites the same file and goes into the same project, whose child count has to
    // stay 0 from the first text to the last.
    for (const std::string& text : texts) {
        const std::string path = Path("kind.txt");
        WriteBytes(path, text);
        EXPECT_EQ(project->ImportData(path.c_str(), FALSE), nullptr) << text;
        EXPECT_EQ(project->GetChildCount(), 0) << text;
    }
    EXPECT_EQ(project->ImportData(Path("missing.txt").c_str(), FALSE), nullptr);
}

TEST_F(DataSetFiles, ImportedAndDuplicatedDataSetsGetUniqueNames) {
    struct Case {
        std::vector<const char*> existing;
        const char* imported;
        const char* expected;
    };
    // A free name is kept. A taken one loses its "~n" and gets the lowest free number from 1: with
    // "Plate~1" taken, "Plate~1" becomes "Plate~2" and not "Plate~1~1"; with "Plate~3" taken,
    // "Plate~3" becomes "Plate~1", because the count starts again and does not go on from 3.
    const Case cases[] = {
        {{}, "Plate", "Plate"},
        {{"Plate", "Plate~1"}, "Plate", "Plate~2"},
        {{"Plate~1"}, "Plate~1", "Plate~2"},
        {{"Plate~3"}, "Plate~3", "Plate~1"},
        {{"Plate"}, "Plate", "Plate~1"},
    };
    int n = 0;
    for (const Case& c : cases) {
        CHSEAProject* source = Bare(("source" + std::to_string(n) + ".orv").c_str());
        CHSEAGeneralData* data = Named(source, c.imported);
        // n grows here, between the two projects: the first case uses source0.orv, set0.hti and
        // target1.orv. The prefixes keep the paths of different cases apart.
        const std::string path = Path("set" + std::to_string(n++) + ".hti");
        ASSERT_TRUE(source->ExportData(path.c_str(), data, TRUE));

        // A new target for each case, filled before the import, so that the names in c.existing
        // are the ones the imported name can collide with.
        CHSEAProject* project = Bare(("target" + std::to_string(n) + ".orv").c_str());
        for (const char* name : c.existing) Named(project, name);
        CMElement* imported = project->ImportData(path.c_str(), TRUE);
        ASSERT_NE(imported, nullptr);
        EXPECT_EQ(imported->GetName(), c.expected);
        EXPECT_EQ(imported->GetParent(), project);
        EXPECT_EQ(static_cast<CHSEAData*>(imported)->GetMergeOrder(), 0);
    }

    CHSEAProject* project = Bare("duplicate.orv");
    CHSEAGeneralData* plate = Named(project, "Plate");
    // DuplicateData adds the copy to the project itself. The second call therefore finds "Plate"
    // and "Plate~1" taken and goes on to "Plate~2", and the project ends with three children.
    CMElement* first = project->DuplicateData(plate);
    CMElement* second = project->DuplicateData(plate);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetName(), "Plate~1");
    EXPECT_EQ(second->GetName(), "Plate~2");
    EXPECT_EQ(project->GetChildCount(), 3);
}

// An element file may only bring a data set: a project root in it is refused before it is made
// (it would make itself the current project), and so is a damaged file; nothing is added.
TEST_F(DataSetFiles, ElementFilesOfOtherClassesOrDamagedAreRefused) {
    CHSEAProject* project = Bare("hostile.orv");
    Named(project, "Plate");
    const std::string projectFile = Path("project.hti");
    {
        auto* other = new CHSEAProject("other");
        CFile file(projectFile.c_str(), CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&file, CArchive::store);
        ar.WriteObject(other);
        // Close writes out what the archive still buffers. The file itself is closed at the end of
        // this block, before the import below opens it.
        ar.Close();
        other->ExternalRelease();
        // Creating the other project made that one current. Without setting this one back, the
        // check of GetCurrentProject in the loop would fail whatever the import did.
        theApp.SetCurrentProject(project);
    }
    const std::string good = Path("good.hti");
    ASSERT_TRUE(project->ExportData(good.c_str(), project->GetChild(0), TRUE));
    const std::string bytes = ReadBytes(good);
    const std::string cut = Path("cut.hti");
    // Half of a good file: it begins as a valid element file and then breaks off, so reading
    // starts normally and fails on the way.
    WriteBytes(cut, bytes.substr(0, bytes.size() / 2));

    for (const std::string& path : {projectFile, cut}) {
        host.AnswerMessageBox("cannot be read", IDOK);
        EXPECT_EQ(project->ImportData(path.c_str(), TRUE), nullptr) << path;
        EXPECT_EQ(GetCurrentProject(), project);
        EXPECT_EQ(project->GetChildCount(), 1);
    }
    // One message for each of the two files, in the order of the loop, so the first is about
    // project.hti.
    ASSERT_EQ(host.MessageBoxes().size(), 2u);
    EXPECT_NE(host.MessageBoxes()[0].text.Find("project.hti"), -1);
    // A file that cannot be opened gives nothing, without a message.
    EXPECT_EQ(project->ImportData(Path("none.hti").c_str(), TRUE), nullptr);
    EXPECT_EQ(host.MessageBoxes().size(), 2u);
}

// An imported experiment set beside one of the same subsystem: No keeps the existing set and its
// experiments and adds the imported one under a name of its own; only Yes replaces the set.
TEST_F(DataSetFiles, AnImportedExperimentSetKeepsTheExistingOneUnlessTheUserAgrees) {
    CHSEAProject* project = MakeBase(Path("expsets.orv"));
    auto* daq = new CHSEADaqData(project, analytical->GetOctaveManager());
    project->AddChild(daq);
    CHSEAExpSet* existing = daq->CreateExpSet("FLOOR");
    ASSERT_NE(existing, nullptr);
    // The experiment is made before the export, so the file holds a set with one experiment. The
    // same pointer later shows that the existing set still has its own.
    CHSEAExp* measured = existing->NewExperimentFromNames("ER", 72, "FLOOR", "WALL", "ER000001");
    ASSERT_NE(measured, nullptr);
    const std::string path = Path("floor.hti");
    ASSERT_TRUE(project->ExportData(path.c_str(), existing, TRUE));
    // Collects the sets in child order, leaving out other children of daq. It is a function
    // because each import changes the list and the checks need the current one.
    auto sets = [&] {
        std::vector<CHSEAExpSet*> found;
        for (int i = 0; i < daq->GetChildCount(); ++i)
            if (auto* set = dynamic_cast<CHSEAExpSet*>(daq->GetChild(i))) found.push_back(set);
        return found;
    };

    host.AnswerMessageBox(existing->GetName(), IDNO);
    CMElement* kept = project->ImportData(path.c_str(), TRUE);
    ASSERT_NE(kept, nullptr);
    ASSERT_EQ(host.MessageBoxes().size(), 1u);
    ASSERT_EQ(sets().size(), 2u);
    EXPECT_EQ(sets()[0], existing);
    EXPECT_EQ(existing->GetChild(0), measured);
    EXPECT_EQ(daq->FindExpSet("FLOOR"), existing);
    // The imported set has to take another name: FindExpSet("FLOOR") must go on finding the
    // existing set while both are under daq.
    EXPECT_NE(kept->GetName(), existing->GetName());
    EXPECT_EQ(kept->GetChildCount(), 1);

    host.AnswerMessageBox(existing->GetName(), IDYES);
    CMElement* replacing = project->ImportData(path.c_str(), TRUE);
    ASSERT_NE(replacing, nullptr);
    EXPECT_EQ(host.MessageBoxes().size(), 2u);
    // With Yes the old set leaves the list and the new one goes to its end: [existing, kept]
    // becomes [kept, replacing]. The pointer existing must not be used from here on, as its set
    // has been replaced.
    const std::vector<CHSEAExpSet*> after = sets();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0], kept);
    EXPECT_EQ(after[1], replacing);
    // The replacing set gets the regular name for FLOOR, which the old set has given up, and so
    // the lookup finds it and not kept, which stays under its own name.
    EXPECT_EQ(replacing->GetName(), CHSEAExpSet::SourceSetName("FLOOR"));
    EXPECT_EQ(daq->FindExpSet("FLOOR"), replacing);
}

TEST_F(DataSetFiles, ImportedClfsOfPairsNotConnectedAreRemovedAndListed) {
    CHSEAProject* base = MakeBase(Path("clfs.orv"));
    CHSEAGeneralData* data = ClfData(base, "Pairs", {{"FLOOR-F", "WALL-F"}, {"FLOOR-F", "ROOM-"}});
    ASSERT_EQ(data->GetChildCount(), 2);
    const std::string path = Path("pairs.txt");
    ASSERT_TRUE(base->ExportData(path.c_str(), data, FALSE));

    CHSEAProject* project = Bare("target.orv");
    // The lookup is asked for subsystem names without the side: the pair FLOOR-F and WALL-F
    // arrives as FLOOR and WALL. It answers for both orders, so the result does not depend on
    // which name comes first.
    project->SetModelConnectionLookup([](const CString& a, const CString& b) {
        return (a == "FLOOR" && b == "WALL") || (a == "WALL" && b == "FLOOR");
    });
    // The answer is tied to the removed pair as the message lists it, with a tab between the two
    // names.
    host.AnswerMessageBox("FLOOR-F\tROOM-", IDOK);
    auto* copy = dynamic_cast<CHSEAGeneralData*>(project->ImportData(path.c_str(), FALSE));
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->GetChildCount(), 1);
    EXPECT_EQ(static_cast<CHSEAClfFunction*>(copy->GetChild(0))->GetPairSubsystemName(1), "WALL-F");
    ASSERT_EQ(host.MessageBoxes().size(), 1u);
    // The pair that was kept must not be listed. Searching for "WALL" is enough, as the removed
    // pair, FLOOR-F and ROOM-, does not contain it.
    EXPECT_EQ(host.MessageBoxes()[0].text.Find("WALL"), -1);
}

// ---- model upkeep -------------------------------------------------------------------------------------

std::vector<int> Methods(CHSEAOptions* options) {
    std::vector<int> m;
    for (int i = 0; i < options->GetProcessMethodCount(); ++i) m.push_back(options->GetProcessMethod(i));
    return m;
}

// Sets bands from their centres, with edges at fixed factors: 125 reaches from 111.25 to 140. The
// factors are the same for both domains used below, so a centre found in both has the same edges.
void SetCentres(COctaveManager& bands, int domain, const std::vector<double>& centres) {
    std::vector<double> lower, upper;
    for (double c : centres) {
        lower.push_back(c * 0.89);
        upper.push_back(c * 1.12);
    }
    bands.SetBands(domain, centres, lower, upper);
}

TEST_F(DataSetFiles, ProcessMethodsFollowNewBands) {
    CHSEAProject* project = Bare("bands.orv");
    SetCentres(*project->GetOctaveManager(), 0, {100, 125, 160, 200, 250, 315, 400, 500});
    CHSEAOptions* options = project->GetOptions();
    // By centre: 100 has method 1, 125 has 2, 160 has 3, 200 has 0, 250 has 1, 315 has 2, 400 and
    // 500 have 3. The octaves 125, 250 and 500 thus give 2, 1 and 3, and 1000 repeats the 3 of
    // 500.
    const std::vector<int> old = {1, 2, 3, 0, 1, 2, 3, 3};
    options->ResetProcessMethods(8);
    for (int i = 0; i < 8; ++i) options->SetProcessMethod(i, old[static_cast<std::size_t>(i)]);

    // The same bands change nothing.
    COctaveManager same(*project->GetOctaveManager());
    project->RemapProcessMethods(&same);
    EXPECT_EQ(Methods(options), old);

    // Octaves: 125, 250 and 500 keep their methods; 1000 has no old band of its centre or its
    // nominal centre and takes that of the nearest kept band, 500.
    COctaveManager octaves;
    SetCentres(octaves, 1, {125, 250, 500, 1000});
    // SetBands carries the methods over as part of the change, without a separate call of
    // RemapProcessMethods, and leaves the project with the four new bands.
    project->SetBands(&octaves);
    EXPECT_EQ(Methods(options), (std::vector<int>{2, 1, 3, 3}));
    EXPECT_EQ(project->GetOctaveManager()->GetCount(), 4);
}

TEST_F(DataSetFiles, GlobalClfsBetweenNonInputsAreCleared) {
    CHSEAProject* project = MakeBase(Path("gclf.orv"));
    // The model may already have its global CLFs. A second set is not added, since GetGClfData
    // returns one and the test has to fill that one.
    CGClfData* gclfs = hybrid->GetGClfData();
    if (!gclfs) {
        gclfs = new CGClfData(hybrid, analytical->GetOctaveManager());
        hybrid->AddChild(gclfs);
    }
    auto* nonInput = new CHSEAClfFunction("", "FLOOR-F", "WALL-F", static_cast<UINT>(analytical->GetBandCount()), gclfs, kKindIndirectClf);
    auto* withInput = new CHSEAClfFunction("", "ROOM-", "WALL-F", static_cast<UINT>(analytical->GetBandCount()), gclfs, kKindIndirectClf);
    gclfs->AddChild(nonInput);
    gclfs->AddChild(withInput);
    *nonInput->GetClfValuePtr(1, 1) = 1e-4;
    *withInput->GetClfValuePtr(1, 0) = 1e-4;
    // ROOM- is the one input. FLOOR-F and WALL-F are both non-inputs, so their value is to be
    // cleared; one input in a pair, as in ROOM- and WALL-F, is enough to keep its value.
    CHSEASubsystemTable inputs;
    inputs.Add("ROOM-");
    project->GetInputGroups()->SetInputSubsystems(inputs, project);
    // Zeroed after the setup, so that the 1 found below comes from the clearing and not from the
    // steps above.
    hybrid->SetUpdateFlag(0);

    project->ClearNonInputGlobalClfs();
    EXPECT_EQ(*nonInput->GetClfValuePtr(1, 1), 0.0);
    EXPECT_EQ(*withInput->GetClfValuePtr(1, 0), 1e-4);
    EXPECT_EQ(hybrid->GetUpdateFlag(), 1);

    // Nothing left to clear leaves the flag alone.
    hybrid->SetUpdateFlag(0);
    project->ClearNonInputGlobalClfs();
    EXPECT_EQ(hybrid->GetUpdateFlag(), 0);
}

// No CHSEADaqData is added to this project, unlike in the next test, so there is nothing to apply,
// with a model or without one.
TEST_F(DataSetFiles, ExperimentalDataIsNeededToApplyIt) {
    CHSEAProject* project = MakeBase(Path("exp.orv"));
    host.AnswerMessageBox(IDOK);
    EXPECT_FALSE(project->ApplyExperimentalData(hybrid, -1));
    EXPECT_FALSE(project->ApplyExperimentalData(nullptr, -1));
}

// Each step of applying the experimental data is an update of the model; the first that fails
// is reported and the application says so.
TEST_F(DataSetFiles, AFailingStepOfApplyingExperimentalDataIsReported) {
    CHSEAProject* project = MakeBase(Path("expsteps.orv"));
    auto* daq = new CHSEADaqData(project, analytical->GetOctaveManager());
    project->AddChild(daq);
    CHSEASubsystemTable* table = analytical->GetSubsystemTable();
    const UINT bands = static_cast<UINT>(analytical->GetBandCount());
    daq->AddChild(new CHSEAMatrixFunction("", table, table, bands, daq, kKindClfDlfMatrix));
    daq->AddChild(new CHSEAVectorFunction("", table, bands, daq, kKindModalDensity));

    // The application's correction tool: no CLF modifier pair, nothing to correct, the data
    // are applied without a message.
    EXPECT_TRUE(project->ApplyExperimentalData(hybrid, 2));
    EXPECT_EQ(host.MessageBoxes().size(), 0u);

    kvtest::CTestContext context;
    int correction = 1;
    // The lambda holds correction by reference, so setting it to 0 further down makes the same
    // hook fail without installing it again. The hook replaces the application's correction tool
    // used in the first call.
    context.onCorrectModelClfs = [&](CHSEAData*, int, LPCTSTR) { return correction; };
    EXPECT_TRUE(project->ApplyExperimentalData(hybrid, 2));
    EXPECT_EQ(host.MessageBoxes().size(), 0u);

    correction = 0;
    host.AnswerMessageBox("cannot be applied", IDOK);
    EXPECT_FALSE(project->ApplyExperimentalData(hybrid, 2));
}

TEST_F(DataSetFiles, NetworkSides) {
    CHSEAProject* project = Bare("sides.orv");
    project->SetModelSubsystemLookup([](const CString& name, int& type) {
        type = 0;
        return name == "Plate-L" || name == "Plate-R" || name == "Roof" || name == "Roof-L";
    });
    // 2 is the result without networks, and again with both sides of Plate next to Roof. It turns
    // to 0 once Plate-L has lost Plate-R, which the lookup still knows, and Roof-L stands beside
    // Roof.
    EXPECT_EQ(project->CheckNetworkSides(), 2);
    for (const char* name : {"Plate-L", "Plate-R", "Roof"}) ASSERT_NE(project->AddNetwork(name), nullptr) << name;
    EXPECT_EQ(project->CheckNetworkSides(), 2);
    project->RemoveNetwork("Plate-R");
    project->AddNetwork("Roof-L");
    EXPECT_EQ(project->CheckNetworkSides(), 0);
}

}  // namespace

namespace {

// A model's element file read back into its own project: the copy has a serial number of its
// own, so that each result finds its own model, and a result of a file keeps its model's.
TEST_F(DataSetFiles, AModelReadBackFromItsElementFileHasItsOwnSerialNumber) {
    CHSEAProject* project = MakeBase(Path("serial.orv"));
    const std::string path = Path("hybrid.hti");
    ASSERT_TRUE(project->ExportData(path.c_str(), hybrid, TRUE));
    // The import goes into the project that still holds hybrid, which is where two models with one
    // serial number would clash.
    auto* copy = dynamic_cast<CHSEAModelData*>(project->ImportData(path.c_str(), TRUE));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->GetSerialNumber(), hybrid->GetSerialNumber());
    CHSEAResultData* original = project->Solve(hybrid, power, TRUE, FALSE, FALSE);
    CHSEAResultData* second = project->Solve(copy, power, TRUE, FALSE, FALSE);
    ASSERT_TRUE(original && second);
    // A result refers to its model by number. If the copy had kept the number of hybrid, both
    // lookups would give the same model and one of these two checks would fail.
    EXPECT_EQ(project->FindSEAModel(original->GetModelNumber(), FALSE), hybrid);
    EXPECT_EQ(project->FindSEAModel(second->GetModelNumber(), FALSE), copy);
}

}  // namespace
