// The project root: the example project stored, loaded and stored again; the history on saving;
// hand-made files of older schemas; the finders on a real imported model.
#include <algorithm>
#include <map>

#include "app/AppTestUtil.h"
#include "app/ExampleProject.h"
#include "app/CommandLogWnd.h"
#include "app/HSEAOptions.h"
#include "app/HSEAProject.h"
#include "app/IPSSList.h"
#include "app/ModuleFileInfo.h"
#include "app/OrvaneDoc.h"
#include "core/ElementKinds.h"
#include "core/HSEAMatrixFunction.h"
#include "core/TreeNode.h"
#include "app/ProjectHistory.h"
#include "app/ProjectVersion.h"
#include "core/HSEAVectorFunction.h"
#include "core/OctaveManager.h"
#include "core/HSEADlfFunction.h"
#include "platform/base/Archive.h"
#include "platform/base/File.h"
#include "solver/ASEAModelData.h"
#include "solver/HSEAGeneralData.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAResultData.h"
#include "views/data/HSEANetwork.h"

namespace {

using apptest::ArchiveBytes;
using apptest::LoadProject;
using apptest::Project;
using apptest::StoreProject;

// Runs whole projects through storing, loading, conversion and lookup, and compares what comes out
// with known values. Example projects from the fixture cover the round trip, the history and the
// finders, while OldProjectBytes writes streams field by field for older schemas and
// OldProjects::Load reads them into a project prepared beforehand. Much of the state is global:
// the current project, the data set serial counter, the clock and the hook table. Tests therefore
// reset such values before a load to prove that the load sets them, or put the earlier value back
// afterwards.
TEST_F(Project, StoreLoadStoreGivesTheSameBytes) {
    const std::string path = Path("Example.orv");
    CCommandLogWnd log;
    log.CreatePane(nullptr);
    theApp.SetCommandLogWnd(&log);
    CHSEAProject* project = MakeExample(path);
    theApp.SetCommandLogWnd(nullptr);
    ASSERT_EQ(project->GetChildCount(), 5);
    StoreProject(project, path);
    const std::string first = apptest::ReadBytes(path);
    // The counter is noted here and zeroed below, and the project name is emptied, so the later
    // checks can pass only if loading restores both.
    const DWORD serial = DataSetSerialCounter;

    DataSetSerialCounter = 0;
    theApp.SetProjectName("");
    CHSEAProject* loaded = Keep(LoadProject(path));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(GetCurrentProject(), loaded);
    EXPECT_EQ(DataSetSerialCounter.load(), serial);
    EXPECT_EQ(theApp.GetProjectName(), "Example");  // handed back by the options
    // Stored under the same path on purpose: a new path would add a generation to the history and
    // the bytes would differ.
    StoreProject(loaded, path);
    EXPECT_EQ(apptest::ReadBytes(path), first);

    // What came back.
    ASSERT_EQ(loaded->GetChildCount(), 5);
    EXPECT_NE(loaded->GetASEAModelData(FALSE), nullptr);
    CMElementList results;
    loaded->GetResultsOfModel(loaded->GetASEAModelData(FALSE), results);
    EXPECT_EQ(results.GetCount(), 1);
    EXPECT_EQ(loaded->GetOptions()->m_nSolver, 1);
    EXPECT_EQ(loaded->GetOptions()->GetProcessMethod(2), 3);
    EXPECT_TRUE(loaded->IsInputSubsystem("ROOM"));
    EXPECT_TRUE(loaded->IsTargetSubsystem("WALL-F"));
    EXPECT_EQ(loaded->GetExpDataFolder(0), "/data/exp");
    ASSERT_NE(loaded->GetAddedSubsystems(), nullptr);
    EXPECT_EQ(loaded->GetAddedSubsystems()->GetName(0), "ROOM");
    EXPECT_EQ(loaded->GetRemovedSubsystems(), nullptr);
    ASSERT_EQ(loaded->GetNetworkCount(), 1);
    EXPECT_EQ(loaded->GetNetwork(0)->GetProject(), loaded);
    EXPECT_EQ(loaded->GetHistory()->GetPathName(), CString(path.c_str()));
    int v[4];
    CModuleFileInfo::GetFileVersionNumbers(v);
    int major = 0, minor = 0, release = 0, build = 0;
    // The version is kept in the project as text, so it is parsed back into numbers before it is
    // compared with those of the running module. The build is the fourth module number, v[3].
    ParseVersion(GetProjectExeVersion(loaded), major, minor, release, build);
    EXPECT_EQ(major, v[0]);
    EXPECT_EQ(minor, v[1]);
    EXPECT_EQ(build, v[3]);
    // The subsystems come from the imported model itself.
    EXPECT_TRUE(IsProjectSubsystem("FLOOR-F"));
    EXPECT_TRUE(IsAcousticSubsystem("ROOM"));
    EXPECT_TRUE(IsStructureSubsystem("WALL-F"));
    EXPECT_FALSE(IsProjectSubsystem("CEILING"));
    EXPECT_EQ(GetNameWithWaveSign("ROOM"), "ROOM-");
    EXPECT_EQ(loaded->GetSubsystemTable().GetCount(), 3);
    EXPECT_TRUE(loaded->IsConnected("FLOOR-F", "WALL-F"));
}

// A result that an open network window shows is not free; a diagram without a window, or
// showing another data set, does not hold it.
TEST_F(Project, AResultIsHeldOnlyByAnOpenNetworkWindowShowingIt) {
    CHSEAProject* project = MakeExample(Path("Held.orv"));
    // The current project is global, so the earlier one is noted here and put back at the end.
    CHSEAProject* pPrevious = theApp.GetCurrentProject();
    theApp.SetCurrentProject(project);
    CMElementList results;
    project->GetResultsOfModel(hybrid, results);
    ASSERT_GT(results.GetCount(), 0);
    auto* result = dynamic_cast<CHSEAResultData*>(results.GetAt(0));
    ASSERT_NE(result, nullptr);
    CHSEANetwork* network = project->FindNetwork("FLOOR");
    ASSERT_NE(network, nullptr);
    // The diagram now shows the result, yet has no frame, so the result still counts as free. The
    // steps below change one condition at a time: first the frame is set, then the data shown is
    // switched while the frame stays.
    network->SetCurrentData(result, 0, FALSE);
    EXPECT_EQ(result->IsFreeOfNetworkViews(), 1);  // no window
    CWnd window;
    network->SetFrame(&window);
    EXPECT_EQ(result->IsFreeOfNetworkViews(), 0);
    network->SetCurrentData(hybrid, 0, FALSE);
    EXPECT_EQ(result->IsFreeOfNetworkViews(), 1);
    // The window is a local of this test, so the diagram must let go of it before it goes out of
    // scope.
    network->SetFrame(nullptr);
    theApp.SetCurrentProject(pPrevious);
}

// The new-experiment sheet of a project is closed when the project goes.
TEST_F(Project, TheNewExperimentSheetClosesWithItsProject) {
    // Static, because the hook below is a lambda without captures and can reach only such storage.
    // It is cleared first since its content would outlast one run of the test.
    static std::vector<const void*> closed;
    closed.clear();
    COrvaneDoc::CExpDataHooks& hooks = COrvaneDoc::GetExpDataHooks();
    // The hooks are reached by reference and shared by the whole program, so a copy by value is
    // kept to restore them after the release.
    const COrvaneDoc::CExpDataHooks saved = hooks;
    hooks.pCloseNewExpSheet = [](const void* pKey) { closed.push_back(pKey); };
    auto* project = new CHSEAProject(Path("Sheet.orv").c_str());
    project->ExternalRelease();
    hooks = saved;
    // The hook must have run exactly once, with the project's address as its key. The project has
    // been released by now, so the pointer is compared and not followed.
    EXPECT_EQ(closed, std::vector<const void*>{project});
}

// Follows one project through three stores, under A, then B, then B again. The clock moves 60
// seconds before the second and again before the third, so the dates show which generation each
// store touched.
TEST_F(Project, SavingUnderTheSameOrANewName) {
    const std::string pathA = Path("A.orv"), pathB = Path("B.orv");
    CHSEAProject* project = Keep(new CHSEAProject(pathA.c_str()));
    EXPECT_EQ(project->GetHistory()->GetID(), CProjectHistory::kindThisProgram);
    EXPECT_EQ(project->GetHistory()->GetCreationDate().GetTime(), apptest::kFixedTime);

    StoreProject(project, pathA);  // never saved before: the current generation is updated
    EXPECT_EQ(project->GetHistory()->GetChildCount(), 0);
    EXPECT_EQ(project->GetHistory()->GetPathName(), CString(pathA.c_str()));

    AfxSetTimeClock([] { return apptest::kFixedTime + 60; });
    StoreProject(project, pathB);  // a new name: a second generation on top
    // Named after B before the third store, which stands for a save under the project's own name.
    project->SetName(pathB.c_str());
    CProjectHistory* newest = project->GetHistory();
    EXPECT_EQ(newest->GetPathName(), CString(pathB.c_str()));
    EXPECT_EQ(newest->GetCreationDate().GetTime(), apptest::kFixedTime + 60);
    ASSERT_EQ(newest->GetChildCount(), 1);
    auto* older = static_cast<CProjectHistory*>(newest->GetChild(0));
    EXPECT_EQ(older->GetPathName(), CString(pathA.c_str()));
    EXPECT_EQ(older->GetParent(), newest);

    AfxSetTimeClock([] { return apptest::kFixedTime + 120; });
    StoreProject(project, pathB);  // the same name again: only the newest changes
    // The same object is still on top with one child. Its modified date moved to +120 seconds,
    // while the older generation keeps the date of the first store.
    EXPECT_EQ(project->GetHistory(), newest);
    EXPECT_EQ(newest->GetChildCount(), 1);
    EXPECT_EQ(newest->GetModifiedDate().GetTime(), apptest::kFixedTime + 120);
    EXPECT_EQ(older->GetModifiedDate().GetTime(), apptest::kFixedTime);

    // Both generations must also come back from the file, not just exist in memory.
    CHSEAProject* loaded = Keep(LoadProject(pathB));
    ASSERT_EQ(loaded->GetHistory()->GetChildCount(), 1);
    EXPECT_EQ(static_cast<CProjectHistory*>(loaded->GetHistory()->GetChild(0))->GetPathName(), CString(pathA.c_str()));
}

// ---- hand-made files of the older schemas ----------------------------------------------------

struct OldProject {
    // Decides which of the fields below OldProjectBytes writes; a field outside its range of
    // schemas is ignored.
    WORD schema;
    // Written from schema 4 on.
    std::vector<const char*> networks;
    // Schemas 8 to 10: the stored input table (empty: none).
    std::vector<const char*> inputTable;
    const char* target = "";       // schema 10
    const char* folderText = "";   // schemas 6 to 14
    std::vector<const char*> folders;  // schema 15
    const char* info = "EXE_FILE_NAME=kelvor2;EXE_FILE_VERSION=2.0.1 build(7);";  // schemas 9 on
};

// The file of a project with no children, written as the program of that schema wrote it.
std::string OldProjectBytes(const OldProject& p) {
    ArchiveBytes b;
    const WORD s = p.schema;
    // The second zero is the child count, the field that DamagedCountsAreRefused fills with a huge
    // number.
    b.NewClass("CHSEAProject", s).Str("Old.orv").Dword(0).Dword(0);
    if (s >= 9) b.Str(p.info);
    // A minimal history, written from schema 13 on. It has no path, yet the project is expected to
    // name its file after loading.
    if (s >= 13) b.NewClass("CProjectHistory", 2).Byte(0).Dword(0).Str("KELVOR2").Dword(3).Dword(0);
    if (s >= 4) {
        b.Dword(static_cast<DWORD>(p.networks.size()));
        // Zero means that no network has been written yet. It cannot clash with a real index,
        // because an archive keeps index 0 for the null object.
        WORD networkClass = 0;
        for (const char* name : p.networks) {
            if (!networkClass) {
                // An archive names a class once and afterwards refers to it by index. The index
                // must be taken before NewClass writes, since writing the class and its object
                // moves the numbering on.
                networkClass = b.NextIndex();
                b.NewClass("CHSEANetwork", 2);
            } else {
                b.OldClass(networkClass);
            }
            b.Str(name).Str("").Dword(0).Null();
        }
    }
    if (s == 2) b.Dword(2).Str("row 1").Str("row 2");  // the command log's rows
    b.NewClass("CHSEAOptions", 3).Int(0).Int(1).Int(0).Int(0).Int(0).Int(1);
    // The data set serial counter, which the schema test expects to be 40 after loading.
    if (s >= 5) b.Dword(40);
    // The folders changed form twice: none before schema 6, then one text after a number, and from
    // schema 15 a 16-bit count followed by the folders themselves.
    if (s >= 15) {
        b.Word(static_cast<WORD>(p.folders.size()));
        for (const char* f : p.folders) b.Str(f);
    } else if (s >= 6) {
        b.Dword(0).Str(p.folderText);
    }
    WORD tableClass = 0;
    // Writes a subsystem table with the same scheme of class indexes as the networks. The index is
    // captured by reference, so when the added subsystems have already named the class, an input
    // table after them refers back to it.
    auto table = [&](const std::vector<const char*>& names) {
        if (!tableClass) {
            tableClass = b.NextIndex();
            b.NewClass("CHSEASubsystemTable", 1);
        } else {
            b.OldClass(tableClass);
        }
        b.Dword(static_cast<DWORD>(names.size()));
        for (const char* n : names) b.Str(n);
    };
    if (s >= 7) {
        table({"NEW"});  // added subsystems
        b.Null();        // removed subsystems
    }
    // From schema 11 the groups are stored as such: a group count, then for each group its own
    // count and names. The input table and target of the test case are not used here, so these
    // files load with Roof, PanelRr, Cab and Seat.
    if (s >= 11) {
        b.Dword(2).Dword(1).Str("Roof").Dword(1).Str("PanelRr");  // two structural groups
        b.Dword(1).Dword(1).Str("Cab");                           // one acoustic group
        b.Dword(1).Str("Seat");                                   // the targets
    } else if (s >= 8) {
        if (p.inputTable.empty())
            b.Null();
        else
            table(p.inputTable);
        // Only schema 10 has a single target name, after the input table or the null in its place.
        if (s == 10) b.Str(p.target);
    }
    return b.Bytes();
}

// Adds a loader to the project fixture, plus helpers that turn tables and groups into vectors, so
// that whole results can be compared in one expectation.
class OldProjects : public Project {
protected:
    // The project read from the file into a project whose imported model knows "Cab" as an
    // acoustic subsystem and every other name as a structure.
    CHSEAProject* Load(const std::string& bytes) {
        const std::string path = Path("Old.orv");
        apptest::WriteBytes(path, bytes);
        // Made by hand instead of by ReadObject because the lookup has to be in place before
        // Serialize: converting an old input table needs the type of each name to tell structures
        // from cavities.
        auto* project = Keep(new CHSEAProject);
        project->SetModelSubsystemLookup([](const CString& name, int& type) {
            type = name == "Cab" ? 5 : 1;
            return TRUE;
        });
        CFile file(path.c_str(), CFile::modeRead);
        CArchive ar(&file, CArchive::load);
        // These three calls do the work of ReadObject for an object that already exists. ReadClass
        // consumes the class tag and takes the schema from it. MapObject gives the project its
        // index; without it the later references to classes by index would be off by one.
        ar.ReadClass(RUNTIME_CLASS(CHSEAProject));
        ar.MapObject(project);
        project->Serialize(ar);
        return project;
    }
    static std::vector<CString> Names(const CHSEASubsystemTable& table) {
        std::vector<CString> names;
        for (int i = 0; i < table.GetCount(); i++) names.push_back(table.GetName(i));
        return names;
    }
    using Groups = std::vector<std::vector<CString>>;
    // Keeps empty groups as empty vectors, so the number of groups is compared as well as their
    // content.
    static Groups StructureGroups(CHSEAProject* p) {
        Groups groups;
        for (int i = 0; i < p->GetInputGroups()->GetStructureGroupCount(); i++)
            groups.push_back(Names(p->GetInputGroups()->GetStructureGroup(i)));
        return groups;
    }
};

// Loads one file per schema and compares the converted result. Up to schema 10 the result has
// three structure groups, some of them empty; from 11 on it has the two that were stored. Schema 7
// has no input table and its networks Roof and DoorRr become the inputs. In schema 8 the table's
// Roof-F loses its sign, and Cab- moves to the acoustic inputs as Cab. A folder text is cut at its
// last separator, so /exp/run.daq gives /exp.
TEST_F(OldProjects, SchemasLoadWithTheirConversions) {
    struct Case {
        OldProject file;
        Groups structure;
        std::vector<CString> acoustic;
        std::vector<CString> targets;
        std::vector<CString> folders;
        int networks;
    } cases[] = {
        {{3}, {{}, {}, {}}, {}, {}, {}, 0},
        {{7, {"Roof", "DoorRr"}, {}, "", "/exp/run.daq"}, {{"Roof"}, {"DoorRr"}, {}}, {}, {}, {"/exp"}, 2},
        {{8, {"Roof"}, {"Roof-F", "PanelRr", "Cab-"}}, {{"Roof"}, {"PanelRr"}, {}}, {"Cab"}, {}, {}, 1},
        {{10, {}, {}, "Seat", "C:\\data\\exp\\run.daq"}, {{}, {}, {}}, {}, {"Seat"}, {"C:\\data\\exp"}, 0},
        {{11, {}, {}, "", "C:\\data\\exp\\"}, {{"Roof"}, {"PanelRr"}}, {"Cab"}, {"Seat"}, {"C:\\data\\exp"}, 0},
        {{15, {}, {}, "", "", {"/exp/a", "/exp/b"}}, {{"Roof"}, {"PanelRr"}}, {"Cab"}, {"Seat"}, {"/exp/a", "/exp/b"}, 0},
    };
    for (const Case& c : cases) {
        // Adds the schema to any failure message, since the cases share the same expectations.
        SCOPED_TRACE(c.file.schema);
        CHSEAProject* p = Load(OldProjectBytes(c.file));
        EXPECT_EQ(StructureGroups(p), c.structure);
        // One table serves both calls, so each has to replace its content: for schema 11 it must
        // hold Cab and then Seat, not both.
        CHSEASubsystemTable table;
        p->GetInputGroups()->GetAcousticInputSubsystems(table);
        EXPECT_EQ(Names(table), c.acoustic);
        p->GetInputGroups()->GetTargetSubsystems(table);
        EXPECT_EQ(Names(table), c.targets);
        std::vector<CString> folders;
        for (int i = 0; i < p->GetExpDataFolderCount(); i++) folders.push_back(p->GetExpDataFolder(i));
        EXPECT_EQ(folders, c.folders);
        EXPECT_EQ(p->GetNetworkCount(), c.networks);
        EXPECT_EQ(p->GetOptions()->m_nClfConstraint, 1);
        // Older files have no history of their own: this program's generation with the file.
        EXPECT_EQ(p->GetHistory()->GetID(), CProjectHistory::kindThisProgram);
        EXPECT_EQ(p->GetHistory()->GetPathName(), CString(Path("Old.orv").c_str()));
        ASSERT_NE(p->GetAddedSubsystems(), nullptr);
        // The table exists for older schemas too, but is empty; from schema 7 on it holds the one
        // name NEW that the file carries.
        EXPECT_EQ(p->GetAddedSubsystems()->GetCount(), c.file.schema >= 7 ? 1 : 0);
        if (c.file.schema >= 9) EXPECT_EQ(GetProjectExeVersion(p), "2.0.1 build(7)");
        if (c.file.schema >= 5) EXPECT_EQ(DataSetSerialCounter.load(), 40u);
    }
}

// A count read from a damaged file must not be believed. Both streams are well formed up to a huge
// count and end soon after, and loading has to fail with CArchiveException.
TEST_F(OldProjects, DamagedCountsAreRefused) {
    ArchiveBytes b;
    b.NewClass("CHSEAProject", 15).Str("Bad.orv").Dword(0).Dword(0).Str("");
    b.NewClass("CProjectHistory", 2).Byte(0).Dword(0).Str("KELVOR2").Dword(3).Dword(0);
    b.Dword(0x7FFFFFFF);  // networks
    EXPECT_THROW(Load(b.Bytes()), CArchiveException);

    ArchiveBytes children;
    // Here the child count is the huge one, and the network count at the end is zero, so the
    // failure cannot come from the networks.
    children.NewClass("CHSEAProject", 15).Str("Bad.orv").Dword(0).Dword(0x40000000).Str("");
    children.NewClass("CProjectHistory", 2).Byte(0).Dword(0).Str("KELVOR2").Dword(3).Dword(0).Dword(0);
    EXPECT_THROW(Load(children.Bytes()), CArchiveException);
}

// The project's version text is built from the four parsed numbers, so missing parts show as -1:
// "2.7" gives " 2.7.-1 (-1)". A project without any version shows -1 throughout, but is not
// reported as different.
TEST_F(OldProjects, VersionCheck) {
    struct Case {
        const char* info;
        BOOL differs;
        const char* project;
    } cases[] = {{"EXE_FILE_VERSION=1.5.0 build(1);", TRUE, " 1.5.0 (1)"},
                 {"A=1;EXE_FILE_VERSION=2.0.9 build(3);", FALSE, " 2.0.9 (3)"},
                 {"EXE_FILE_VERSION=2.7;", TRUE, " 2.7.-1 (-1)"},
                 {"EXE_FILE_NAME=x;", FALSE, " -1.-1.-1 (-1)"}};
    for (const Case& c : cases) {
        // Just the schema is given; the other fields keep their defaults, and the info text is
        // then replaced by that of the case.
        OldProject file{15};
        file.info = c.info;
        CHSEAProject* p = Load(OldProjectBytes(file));
        CProjectVersionCheck check;
        EXPECT_EQ(CheckProjectVersion(p, check), c.differs) << c.info;
        EXPECT_EQ(check.strProjectVersion, c.project) << c.info;
        // Only the major number is fixed here, so the expectation survives a new minor version or
        // build of the program.
        EXPECT_EQ(check.strProgramVersion.Left(3), " 2.");
        EXPECT_EQ(check.strAhpSettingVersion, "N/A");
        EXPECT_EQ(check.strErDatabaseVersion, "N/A");
    }
    // With no project there is nothing to compare, and the answer is FALSE.
    CProjectVersionCheck none;
    EXPECT_FALSE(CheckProjectVersion(nullptr, none));
}

TEST_F(Project, VersionCheckChangesNothing) {
    CHSEAProject* project = MakeBase(Path("Example.orv"));
    auto* er = new CHSEAGeneralData("ER Database", project, kKindEnergyRatioData, analytical->GetOctaveManager());
    er->SetName("ER Database");
    project->AddChild(er);
    // GetNode makes the missing nodes of the path here, which is why the check below matters: a
    // lookup done in this way would leave new nodes behind.
    er->GetTreeNode()->GetNode("IMPORTED FILE\\TEXT DATA\\IMPORTED FILE VERSION", TRUE, TRUE, nullptr)->SetValue("3.1");
    // The hybrid model has no AHP version, so the check has to search for it in vain. The count of
    // nodes is taken before and compared after.
    const int hybridNodes = hybrid->GetTreeNode()->GetChildCount();
    CProjectVersionCheck check;
    CheckProjectVersion(project, check);
    EXPECT_EQ(check.strErDatabaseVersion, "3.1");
    EXPECT_EQ(check.strTdlfDatabaseVersion, "N/A");
    EXPECT_EQ(check.strAhpSettingVersion, "N/A");
    EXPECT_EQ(hybrid->GetTreeNode()->GetChildCount(), hybridNodes);  // nothing made by looking
}

// The versions are found whatever the case of the keys that hold them, the last key as the path.
TEST_F(Project, VersionCheckIgnoresTheCaseOfEveryKey) {
    CHSEAProject* project = MakeBase(Path("Example.orv"));
    // The same kind as the ER data of the test above and the same path but for case, so the name
    // is what makes this the TDLF database.
    auto* tdlf = new CHSEAGeneralData("TDLF Database", project, kKindEnergyRatioData, analytical->GetOctaveManager());
    tdlf->SetName("TDLF Database");
    project->AddChild(tdlf);
    tdlf->GetTreeNode()->GetNode("Imported File\\Text Data\\Imported File Version", TRUE, TRUE, nullptr)->SetValue("2.4");
    // All in lower case, while the path above has mixed case and the test before uses capitals.
    hybrid->GetTreeNode()->GetNode("imported file\\ahp setting\\ahp version", TRUE, TRUE, nullptr)->SetValue("7");
    CProjectVersionCheck check;
    CheckProjectVersion(project, check);
    EXPECT_EQ(check.strTdlfDatabaseVersion, "2.4");
    EXPECT_EQ(check.strAhpSettingVersion, "7");
}

// Gives the two models different couplings in band 0 and the same kind in band 5, then aligns
// them. The first band must change, the other must stay, and the pair of input structures must be
// cut.
TEST_F(Project, CouplingsAlignedWithTheAnalyticalModel) {
    CHSEAProject* project = MakeBase(Path("Example.orv"));
    CHSEASubsystemTable inputs;
    inputs.Add("FLOOR");
    inputs.Add("WALL");
    project->GetInputGroups()->SetInputSubsystems(inputs, project);
    // The hybrid model couples the floor and the room in the first band; the analytical does not.
    CHSEAMatrixFunction* H = hybrid->GetEtaMatrix(FALSE);
    CHSEAMatrixFunction* A = analytical->GetEtaMatrix(FALSE);
    CHSEAVectorFunction* nH = hybrid->GetModalDensityFunction(FALSE);
    // The indexes are looked up in the hybrid matrix and used for the analytical one as well, so
    // the check below makes sure that the floor has the same column in both.
    const int floor = H->GetColIndex("FLOOR-F"), room = H->GetRowIndex("ROOM-"), wall = H->GetColIndex("WALL-F");
    ASSERT_EQ(A->GetColIndex("FLOOR-F"), floor);
    *A->GetValuePtr(0, room, floor) = 0.0;
    *H->GetValuePtr(0, room, floor) = -0.5 * *nH->GetValuePtr(0, floor);
    // Band 5 is the control: a coupling is a negative value here, and this one has to come through
    // the alignment unchanged.
    const double coupled = *H->GetValuePtr(5, room, floor);
    ASSERT_LT(coupled, 0.0);
    // Cleared so that the 1 found afterwards can only come from the alignment.
    hybrid->SetUpdateFlag(0);

    project->AlignCouplingsWithAnalyticalModel();
    // The coupling is not set to zero but to a tiny negative value scaled by the floor's modal
    // density: -0.5 times the density becomes -1e-20 times it.
    EXPECT_DOUBLE_EQ(*H->GetValuePtr(0, room, floor), -1e-20 * *nH->GetValuePtr(0, floor));
    EXPECT_EQ(*H->GetValuePtr(5, room, floor), coupled);  // coupled in both: unchanged
    EXPECT_EQ(hybrid->GetUpdateFlag(), 1);
    // The two input structures are cut in the analytical model, in every band.
    for (int band = 0; band < analytical->GetBandCount(); band++) EXPECT_EQ(*A->GetValuePtr(band, wall, floor), 0.0);
    // The inputs were given without a sign, and IsConnected accepts such names too. The wall and
    // the room stay connected, because the room is not yet an input.
    EXPECT_FALSE(project->IsConnected("FLOOR", "WALL"));
    EXPECT_TRUE(project->IsConnected("WALL", "ROOM"));

    // An input structure free of centre subsystems is cut from an input cavity too.
    inputs.Add("ROOM");
    project->GetInputGroups()->SetInputSubsystems(inputs, project);
    // Called on its own this time. WALL and ROOM were still connected a few lines above, so this
    // call is what parts them.
    project->DisconnectInputPairs();
    EXPECT_FALSE(project->IsConnected("WALL", "ROOM"));
}

// ---- finders -----------------------------------------------------------------------------------------

TEST_F(Project, FindersOnTheImportedModel) {
    // Checks lookups on the example project, whose FLOOR is joined to both WALL and ROOM. The last
    // lines remove its network, so they must stay behind the checks that use it.
    CHSEAProject* project = MakeExample(Path("Example.orv"));
    struct Case {
        const char* name;
        char kind;  // 's' structure, 'a' acoustic, '-' none
        const char* withSign;
    } cases[] = {{"FLOOR", 's', "FLOOR-F"}, {"ROOM-", 'a', "ROOM-"}, {"WALL-F", 's', "WALL-F"}, {"NOTHING", '-', "NOTHING"}};
    for (const Case& c : cases) {
        // A copy, because GetSubsystemType with TRUE writes the completed name back: FLOOR becomes
        // FLOOR-F, while the unknown NOTHING is left as it was.
        CString name = c.name;
        const int type = project->GetSubsystemType(name, TRUE);
        // A negative type means unknown, 0 to 4 a structure, and 5 upwards an acoustic subsystem.
        EXPECT_EQ(type < 0 ? '-' : type < 5 ? 's' : 'a', c.kind) << c.name;
        EXPECT_EQ(name, c.withSign) << c.name;
        EXPECT_EQ(project->IsStructure(c.name), c.kind == 's') << c.name;
        EXPECT_EQ(project->IsAcoustic(c.name), c.kind == 'a') << c.name;
    }
    CString wall = "WALL", room = "ROOM";
    const int wallType = project->GetSubsystemType(wall, FALSE), roomType = project->GetSubsystemType(room, FALSE);
    // A filter is either an exact type or a wider choice. 5 keeps WALL, whose type is below 5, and
    // 8 keeps ROOM, whose type is 6, so neither works by equality; 255 keeps nothing.
    struct Filter {
        int filter;
        std::vector<CString> kept;
    } filters[] = {{255, {}}, {wallType, {"WALL"}}, {roomType, {"ROOM"}}, {5, {"WALL"}}, {8, {"ROOM"}}};
    // Were the room of another type, such as 8, the last filter would match it by plain equality
    // and prove nothing.
    ASSERT_EQ(roomType, 6);  // the example's room is of the further acoustic type
    CHSEASubsystemTable table;
    for (const Filter& f : filters) {
        project->GetConnectedSubsystemsOfType("FLOOR-F", table, f.filter);
        std::vector<CString> kept;
        for (int i = 0; i < table.GetCount(); i++) kept.push_back(table.GetName(i));
        // Both lists are sorted, so the order in which neighbours are found does not matter. The
        // table is reused from filter to filter and has to be refilled each time.
        std::sort(kept.begin(), kept.end());
        std::vector<CString> expected = f.kept;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(kept, expected) << f.filter;
    }
    int domain = 0;
    double first = 0, last = 0;
    project->GetBandInfo(domain, first, last);
    EXPECT_EQ(domain, 0);
    EXPECT_EQ(first, 100.0);
    EXPECT_EQ(last, 1000.0);
    // Bands from 100 to 1000 in third-octave steps, both ends included, make 11.
    EXPECT_EQ(project->GetOctaveManager()->GetCount(), 11);
    // The serial number leads back to the very same model object, not to an equal one.
    EXPECT_EQ(project->FindSEAModel(project->GetASEAModelData(FALSE)->GetSerialNumber(), FALSE),
              project->GetASEAModelData(FALSE));
    // An unknown name gets no network, and a name that already has one gets the existing object
    // instead of a second.
    EXPECT_EQ(project->AddNetwork("NOTHING"), nullptr);
    EXPECT_EQ(project->AddNetwork("FLOOR"), project->FindNetwork("FLOOR"));  // the one there
    EXPECT_TRUE(project->IsNetworkSubsystem("FLOOR-F"));
    EXPECT_TRUE(project->RemoveNetwork("FLOOR"));
    // The first removal took the network away, so the second finds none and reports FALSE.
    EXPECT_FALSE(project->RemoveNetwork("FLOOR"));
}

} // namespace
