// The project history: generations, the old stored form, copies from another program and the
// version texts.
#include "app/AppTestUtil.h"
#include "app/ProjectHistory.h"
#include "app/ProjectVersion.h"
#include "platform/base/Archive.h"
#include "platform/base/File.h"

namespace {

using apptest::ArchiveBytes;

// Checks that a generation tree survives three ways in: a hand-built stream of the old stored
// form, a store and load round trip, and a copy made through IDispatch. The root is the newest
// generation and its children are older ones, so the tests walk down GetChild(0) to go back in
// time. Links run both ways, and the tests check the parent pointers too, since a child still
// pointing into its source would be left dangling. A heap-made tree is given back by one
// ExternalRelease on its root.
class History : public apptest::AppTest {};

TEST_F(History, ParseVersion) {
    struct Case {
        const char* text;
        int major, minor, release, build;
    } cases[] = {{"1.2.3 build(45)", 1, 2, 3, 45},  {"1.2.3", 1, 2, 3, -1},        {"", -1, -1, -1, -1},
                 {"2.1", 2, 1, -1, -1},             {"2.0.1 build(7) x", 2, 0, 1, 7}, {"3.4.5 other(9)", 3, 4, 5, -1},
                 {"9999999999.1.2", 2147483647, 1, 2, -1}};
    for (const Case& c : cases) {
        // Preset to 0, so an expected -1 proves that ParseVersion wrote it: "2.1" gives 2, 1, -1,
        // -1. A number too large for an int stops at 2147483647, and "other(9)" does not count as
        // a build.
        int a = 0, b = 0, r = 0, n = 0;
        ParseVersion(c.text, a, b, r, n);
        EXPECT_EQ(a, c.major) << c.text;
        EXPECT_EQ(b, c.minor) << c.text;
        EXPECT_EQ(r, c.release) << c.text;
        EXPECT_EQ(n, c.build) << c.text;
    }
}

TEST_F(History, OldFormWithThreeRecords) {
    ArchiveBytes bytes;
    // Schema 1 stores a count and then flat records of program name, version, path and two
    // numbers. The second number comes back as the modified date, 200 for the first record.
    bytes.NewClass("CProjectHistory", 1).Dword(3);
    bytes.Str("QVRPP 2").Str("1.0").Str("C:\\p\\a.qvr").Dword(100).Dword(200);
    bytes.Str("KELVOR2").Str("2.0.0 build(0)").Str("C:\\p\\b.orv").Dword(300).Dword(400);
    bytes.Str("Other").Str("").Str("").Dword(0).Dword(0);
    std::string s = bytes.Bytes();
    CMemFile file(reinterpret_cast<BYTE*>(s.data()), static_cast<UINT>(s.size()));
    CArchive ar(&file, CArchive::load);
    auto* history = static_cast<CProjectHistory*>(ar.ReadObject(RUNTIME_CLASS(CProjectHistory)));
    ASSERT_NE(history, nullptr);
    // The flat records have no generation above them, so the loaded root is a nameless holder with
    // the records as its children in file order.
    EXPECT_TRUE(history->GetAppName().IsEmpty());
    ASSERT_EQ(history->GetChildCount(), 3);
    auto* first = static_cast<CProjectHistory*>(history->GetChild(0));
    EXPECT_EQ(first->GetID(), CProjectHistory::kindQVRPP);
    EXPECT_EQ(first->GetFileName(), "a.qvr");
    EXPECT_EQ(first->GetModifiedDate().GetTime(), 200);
    EXPECT_EQ(history->GetChild(1)->GetID(), CProjectHistory::kindThisProgram);
    EXPECT_EQ(history->GetChild(2)->GetID(), CProjectHistory::kindUnknown);
    EXPECT_EQ(history->GetChild(0)->GetParent(), history);
    history->ExternalRelease();

    ArchiveBytes damaged;
    // The count promises 0x10000000 records and none follow, so the load has to end in
    // CArchiveException.
    damaged.NewClass("CProjectHistory", 0).Dword(0x10000000);
    std::string d = damaged.Bytes();
    CMemFile dfile(reinterpret_cast<BYTE*>(d.data()), static_cast<UINT>(d.size()));
    CArchive dar(&dfile, CArchive::load);
    EXPECT_THROW(dar.ReadObject(RUNTIME_CLASS(CProjectHistory)), CArchiveException);
}

// A chain of three generations, newest first.
CProjectHistory* MakeChain() {
    // The chain is linked from the oldest up, and the tests set both directions themselves:
    // AddChild for the way down, SetParent for the way back.
    auto* oldest = new CProjectHistory("QVR", CProjectHistory::kindQVR, nullptr);
    oldest->SetPathName("/p/a.qvr");
    oldest->SetQVRModelName("Body");
    oldest->SetCreationDate(CTime(1000));
    auto* middle = new CProjectHistory("KELVOR2", CProjectHistory::kindThisProgram, nullptr);
    middle->SetPathName("/p/b.orv");
    middle->SetAppVersion("2.0.0 build(0)");
    middle->AddChild(oldest);
    oldest->SetParent(middle);
    auto* newest = new CProjectHistory("KELVOR2", CProjectHistory::kindThisProgram, nullptr);
    newest->SetPathName("/p/c.orv");
    newest->SetModifiedDate(CTime(5000));
    newest->AddChild(middle);
    middle->SetParent(newest);
    return newest;
}

TEST_F(History, StoredChainReadsBack) {
    CProjectHistory* chain = MakeChain();
    CMemFile file;
    {
        // This archive must end before the file is rewound: CArchive buffers what it writes, and
        // its destructor flushes the rest into the file.
        CArchive ar(&file, CArchive::store);
        ar.WriteObject(chain);
    }
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    auto* copy = static_cast<CProjectHistory*>(ar.ReadObject(RUNTIME_CLASS(CProjectHistory)));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetFileName(), "c.orv");
    EXPECT_EQ(copy->GetModifiedDate().GetTime(), 5000);
    ASSERT_EQ(copy->GetChildCount(), 1);
    auto* middle = static_cast<CProjectHistory*>(copy->GetChild(0));
    EXPECT_EQ(middle->GetAppVersion(), "2.0.0 build(0)");
    ASSERT_EQ(middle->GetChildCount(), 1);
    auto* oldest = static_cast<CProjectHistory*>(middle->GetChild(0));
    EXPECT_EQ(oldest->GetQVRModelName(), "Body");
    EXPECT_EQ(oldest->GetID(), CProjectHistory::kindQVR);
    copy->ExternalRelease();
    chain->ExternalRelease();
}

TEST_F(History, CopiedFromAnotherProgramsHistoryObject) {
    CProjectHistory* chain = MakeChain();
    // FALSE asks for the interface without an added reference, so the chain still needs just its
    // one release below. The copy lives on the stack and gets none.
    CProjectHistory copy(chain->GetIDispatch(FALSE));
    EXPECT_EQ(copy.GetAppName(), "KELVOR2");
    EXPECT_EQ(copy.GetID(), CProjectHistory::kindThisProgram);
    EXPECT_EQ(copy.GetPathName(), "/p/c.orv");
    EXPECT_EQ(copy.GetModifiedDate().GetTime(), 5000);
    ASSERT_EQ(copy.GetChildCount(), 1);
    ASSERT_EQ(copy.GetChild(0)->GetChildCount(), 1);
    auto* oldest = static_cast<CProjectHistory*>(copy.GetChild(0)->GetChild(0));
    EXPECT_EQ(oldest->GetQVRModelName(), "Body");
    EXPECT_EQ(oldest->GetCreationDate().GetTime(), 1000);
    // The copied generations must point at each other, not at the chain that is released next.
    EXPECT_EQ(oldest->GetParent(), copy.GetChild(0));
    chain->ExternalRelease();

    // The cast picks the IDispatch constructor, as a bare nullptr could match another pointer
    // type. A null source gives an empty history.
    CProjectHistory empty(static_cast<IDispatch*>(nullptr));
    EXPECT_EQ(empty.GetChildCount(), 0);
    EXPECT_TRUE(empty.GetAppName().IsEmpty());
}

} // namespace
