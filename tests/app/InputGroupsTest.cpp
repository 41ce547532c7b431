// The project's input subsystem groups and target subsystems.
#include "app/AppTestUtil.h"
#include "app/HSEAProject.h"
#include "app/IPSSList.h"
#include "platform/base/Archive.h"
#include "platform/base/File.h"

namespace {

using apptest::ArchiveBytes;

// Runs the project's group list through distributing input subsystems, keeping targets and storing
// to an archive. Each test gets a fresh project whose lookup derives a subsystem's type from its
// name alone, so no model has to be loaded. The tests fill the list, then read it back both
// directly and through the project's own queries.
class InputGroups : public apptest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        project = new CHSEAProject("p.orv");
        // The prefix test is case-sensitive: "Cavity Rr-" gets type 5 and lands in an acoustic
        // group, while "Roof-F" gets type 1 and lands in a structural one.
        project->SetModelSubsystemLookup([](const CString& name, int& type) {
            type = name.Left(3) == "Cav" ? 5 : 1;
            return TRUE;
        });
    }
    void TearDown() override {
        project->ExternalRelease();
        AppTest::TearDown();
    }
    // Keeps the table's order, so comparisons with the result check the order as well as the
    // names.
    static std::vector<CString> Names(const CHSEASubsystemTable& table) {
        std::vector<CString> names;
        for (int i = 0; i < table.GetCount(); i++) names.push_back(table.GetName(i));
        return names;
    }
    CHSEAProject* project = nullptr;
};

TEST_F(InputGroups, DistributionByTypeAndRear) {
    CHSEAProject::CIPSSList& groups = *project->GetInputGroups();
    CHSEASubsystemTable table;
    groups.GetInputSubsystems(table);
    EXPECT_EQ(table.GetCount(), 0);

    CHSEASubsystemTable names;
    // Groups hold names without the wave sign: "DoorRr-L-F" becomes "DoorRr-L". Only the spelling
    // "Rr" selects structural group 1; "PanelRR" and "floorrr" stay in group 0, where capitals
    // sort before small letters.
    for (const char* s : {"Roof-F", "DoorRr-L-F", "PanelRR", "Cavity Rr-", "floorrr", "Apron"}) names.Add(s);
    groups.SetInputSubsystems(names, project);
    ASSERT_EQ(groups.GetStructureGroupCount(), 3);
    EXPECT_EQ(Names(groups.GetStructureGroup(0)), (std::vector<CString>{"Apron", "PanelRR", "Roof", "floorrr"}));
    EXPECT_EQ(Names(groups.GetStructureGroup(1)), (std::vector<CString>{"DoorRr-L"}));
    EXPECT_EQ(groups.GetStructureGroup(2).GetCount(), 0);  // the centre group is never filled
    EXPECT_EQ(Names(groups.GetAcousticGroup(0)), (std::vector<CString>{"Cavity Rr"}));

    project->GetInputSubsystemList(table, FALSE);
    EXPECT_EQ(table.GetCount(), 6);
    // TRUE gives the names with their wave signs, structural ones first. The table is reused, so
    // index 0 also shows that the earlier "Apron" was replaced.
    project->GetInputSubsystemList(table, TRUE);
    EXPECT_EQ(table.GetName(0), "Apron-F");
    EXPECT_EQ(table.GetName(5), "Cavity Rr-");
    EXPECT_TRUE(project->IsInputSubsystem("DoorRr-L-F"));
    EXPECT_FALSE(project->IsInputSubsystem("Door"));
}

TEST_F(InputGroups, Targets) {
    CHSEAProject::CIPSSList& groups = *project->GetInputGroups();
    groups.AddTargetSubsystem("Seat-F");
    groups.AddTargetSubsystem("Seat");  // present already
    groups.AddTargetSubsystem("Cab-");
    groups.RemoveTargetSubsystem("Nothing");
    CHSEASubsystemTable targets;
    groups.GetTargetSubsystems(targets);
    EXPECT_EQ(Names(targets), (std::vector<CString>{"Seat", "Cab"}));
    EXPECT_EQ(groups.GetMainTargetSubsystem(), "Seat");
    EXPECT_TRUE(project->IsTargetSubsystem("Cab-"));
    groups.RemoveTargetSubsystem("Seat-F");
    EXPECT_EQ(groups.GetMainTargetSubsystem(), "Cab");
    groups.ClearTargetSubsystems();
    EXPECT_FALSE(project->IsTargetSubsystem("Cab"));
}

TEST_F(InputGroups, StoredGroupsReadBackAsStored) {
    // Two structural groups, no acoustic group, one target.
    ArchiveBytes body;
    // In order: two structural groups, the first holding "A" and the second empty, then zero
    // acoustic groups, then one target, "T".
    body.Dword(2).Dword(1).Str("A").Dword(0).Dword(0).Dword(1).Str("T");
    std::string bytes = body.Bytes();
    CHSEAProject::CIPSSList groups;
    {
        CMemFile file(reinterpret_cast<BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
        CArchive ar(&file, CArchive::load);
        groups.Serialize(ar);
    }
    EXPECT_EQ(groups.GetStructureGroupCount(), 2);
    EXPECT_EQ(groups.GetAcousticGroupCount(), 0);
    EXPECT_EQ(groups.GetMainTargetSubsystem(), "T");
    // Distributing into a list with fewer groups makes the missing ones.
    CHSEASubsystemTable names;
    names.Add("Cav1");
    groups.SetInputSubsystems(names, project);
    ASSERT_EQ(groups.GetAcousticGroupCount(), 1);
    EXPECT_EQ(groups.GetAcousticGroup(0).GetName(0), "Cav1");

    // Stored again, the same bytes come back.
    CMemFile out;
    {
        // The inner scope ends the archive first, which flushes its buffer; the file's length is
        // complete only after that.
        CArchive ar(&out, CArchive::store);
        groups.Serialize(ar);
    }
    // The 9 bytes are a 4-byte name count, a length byte and the four characters of "Cav1". The
    // sum holds only if "A" is still stored in its group.
    EXPECT_EQ(out.GetLength(), bytes.size() + 9);  // one more group body with one name

    // A group count the data cannot hold is refused before anything is made.
    ArchiveBytes damaged;
    damaged.Dword(0x40000000).Dword(0);
    std::string d = damaged.Bytes();
    CMemFile file(reinterpret_cast<BYTE*>(d.data()), static_cast<UINT>(d.size()));
    CArchive ar(&file, CArchive::load);
    EXPECT_THROW(groups.Serialize(ar), CArchiveException);
}

} // namespace
