/*
 * Stores experimental SEA data through CArchive and checks what comes back, for the current
 * schema, for older schemas whose bytes are put together by hand, and for damaged or shortened
 * input. A typical test builds an object, turns it into a byte vector, loads that vector into a
 * second object and compares fields or stores it again to compare bytes. The older layouts come
 * from two small writer structs that lay down the class tag themselves, after which the test adds
 * the fields that schema had. The IE set counter, the project path in the context and the
 * atomic-write hook are shared state, so the order in which a test sets them decides what it
 * proves. Tree item files, the moving average database and the text output are checked in the same
 * way.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "core/TreeNode.h"
#include "core/TvData.h"
#include "core/TvDataList.h"
#include "daq/QBXSensorMap.h"
#include "daq/QtuChDB.h"
#include "daq/SensorAssignment.h"
#include "daq/SensorProject.h"
#include "expsea/DlfMovingAveDB.h"
#include "expsea/TreeItemFile.h"
#include "expsea/ExpSEATestUtil.h"
#include "platform/base/Path.h"
#include "platform/base/AtomicFile.h"
#include <string>
#include "core/HSEAMatrixFunction.h"
#include "daq/DAQLegacyElements.h"
#include <cstring>
#include <unistd.h>

namespace {

// Reads in binary mode so that two results can be compared byte for byte. A file that cannot be
// opened gives the same empty string as an empty file.
std::string ReadFile_DaqArchive(const char* pszPath) {
    std::string bytes;
    if (FILE* f = std::fopen(pszPath, "rb")) {
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
        std::fclose(f);
    }
    return bytes;
}

dstest::Bytes Store_DaqArchive(const CObject* p) { return dstest::StoreObject(p); }

// The cast is unchecked and rests on the runtime class passed to LoadObject. The tests put the
// result into a Ref at once, so ownership lies with the caller.
CHSEADaqData* Load_DaqArchive(const dstest::Bytes& bytes) {
    return static_cast<CHSEADaqData*>(dstest::LoadObject(bytes, RUNTIME_CLASS(CHSEADaqData)));
}

// A data set with sets, experiments, user targets, a database path and mapping.
CHSEADaqData* Filled_DaqArchive(COctaveManager& bands) {
    // The order of the three children matters to the round-trip test: the general set is child 0,
    // the set of A is child 1 and the IE set is child 2, which is where the test looks for it.
    auto* d = new CHSEADaqData(nullptr, &bands);
    d->GetSubsystemTable()->Add("A-F");
    d->GetSubsystemTable()->Add("B-F");
    CHSEAExpSet* pGeneral = d->AddExpSet();
    expseatest::AddRun(expseatest::AddExp(pGeneral, 25, "A", "B"), {0.5, 0.25}, {0.1, 0.2}, {1, 2}, {3, 4});
    CHSEAExpSet* pSource = d->CreateExpSet("A");
    expseatest::AddRun(expseatest::AddExp(pSource, 72, "A", "B"), {0.3, 0.6}, {});
    pSource->GetProperties()->SetString1("from file");
    // Constructing the set takes its number from the global counter. With the counter at 4
    // beforehand the set becomes number 5 and the counter stands at 5.
    auto* pIE = new CIEExpSet(d);
    d->AddChild(pIE);
    // Nine different values, so that swapped rows or columns would show after loading. The last
    // argument of SetUserTargetLp is the length of one row, not the total.
    const int r0[] = {1, 2, 3}, r1[] = {4, 5, 6}, r2[] = {7, 8, 9};
    d->SetUserTargetLp(r0, r1, r2, 3);
    d->SetUserTargetSwitch(1);
    d->SetDatabasePath("/data/exp.db");
    // One ordinary index and one negative one, which shows that the sign survives the archive.
    d->GetDatabaseMapping().Add(5);
    d->GetDatabaseMapping().Add(-1);
    d->SetCheckFlag(3);
    d->GetTreeNode()->AddChild(new CTreeNode("K", "V"));
    return d;
}

// An archive of a data set in an older schema: the class tag by hand, the base part and the
// objects as they are written now.
struct LegacyWriter_DaqArchive {
    // The archive writes into the file, so the file is declared first: it is then built before the
    // archive and destroyed after it.
    CMemFile file;
    CArchive ar{&file, CArchive::store};
    CHSEASubsystemTable dummyClass, dummyObject;
    LegacyWriter_DaqArchive(UINT schema, CHSEADaqData* pSource) {
        // 0xFFFF announces a class not met before in this archive. The schema follows, then the
        // length of the class name, 12 for CHSEADaqData, and the name without a terminating zero.
        ar << WORD(0xFFFF) << WORD(schema) << WORD(12);
        ar.Write("CHSEADaqData", 12);
        // While loading, the archive gives one number to the class and one to the object, and
        // later references count on from there. Mapping two dummies uses up the same two numbers
        // on the writing side. They must be two separate objects, because the map is keyed by
        // address and a shared one would take a single number.
        ar.MapObject(&dummyClass);
        ar.MapObject(&dummyObject);
        // The qualified call writes the base part alone. A virtual call would add the fields of
        // the current schema, which an older archive must not hold.
        pSource->CHSEAData::Serialize(ar);
    }
    dstest::Bytes Bytes() {
        // Closing flushes the archive's buffer into the memory file, so it has to come before the
        // data is read. Nothing can be written through the archive afterwards, so this is the last
        // call on a writer.
        ar.Close();
        return dstest::Bytes(file.GetData(), file.GetData() + file.GetLength());
    }
};

// A schema-s archive of a data set with one CD experiment in a general set and one directly
// below the data set, written the way that schema did.
dstest::Bytes OldSchema_DaqArchive(UINT schema, CHSEADaqData* pSource, int nCounter) {
    // Every object written lives to the end: the archive knows objects by their address.
    CSensorProject sensors;
    CQtuChDB channels;
    CTreeNode root("ROOT", "");
    CTvDataList list;
    CQBXQtuList first(7), second(8);
    CQBXSensorMapList plans;
    CSensorAssignment assignment;
    LegacyWriter_DaqArchive w(schema, pSource);
    // From here on the sequence is the format: the reader tells by the schema alone which items
    // are present, so moving one line shifts everything behind it.
    w.ar.WriteObject(&sensors);
    if (schema >= 23) w.ar.WriteObject(&channels);
    // The children follow as tagged objects with no count of their own in front of them.
    for (int i = 0; i < pSource->GetChildCount(); i++) w.ar.WriteObject(pSource->GetChild(i));
    if (schema >= 21) w.ar << nCounter;
    if (schema >= 32) {
        w.ar.WriteObject(&root);
    } else if (schema == 31) {
        // Only schema 31 has this list. It is written through Serialize, as bare content without a
        // class tag, whereas the tree root of schema 32 and later goes out as an object.
        list.Add(new CTvStringData(39, "V1.0"));
        list.Serialize(w.ar);
    }
    // The serial marks the first slot group, so that the loading test can tell its content was
    // read and not just its number.
    first.SetSerial(0, 0, "Q1");
    if (schema == 34) w.ar.WriteObject(&first);
    if (schema >= 35) {
        // Schema 34 holds exactly one slot group and therefore no count. From 35 a count comes
        // first, here 2 for the groups numbered 7 and 8.
        w.ar << 2;
        w.ar.WriteObject(&first);
        w.ar.WriteObject(&second);
    }
    if (schema >= 34) {
        w.ar.WriteObject(&plans);
        w.ar.WriteObject(&assignment);
    }
    return w.Bytes();
}

}  // namespace

TEST(DaqArchive, CurrentSchemaReadsBackEqualAndWritesTheSameBytes) {
    expseatest::CContext context;
    COctaveManager bands;
    expseatest::SetBands(bands, {500, 630});
    // The counter is a global reached by reference. It is set before the data set is filled
    // because the IE set takes its number during construction.
    IEExpSetCounter() = 4;
    expseatest::Ref<CHSEADaqData> d(Filled_DaqArchive(bands));
    const dstest::Bytes bytes = Store_DaqArchive(d.get());
    // Reset so that the 5 expected below can only have come out of the archive and not be left
    // over from the filling.
    IEExpSetCounter() = 0;
    expseatest::Ref<CHSEADaqData> back(Load_DaqArchive(bytes));
    ASSERT_TRUE(back.get());
    EXPECT_EQ(5, IEExpSetCounter());  // the IE set took number 5
    EXPECT_EQ(37u, back->GetLoadedSchema());
    EXPECT_EQ(CString("Experimental SEA Data"), back->GetName());
    EXPECT_EQ(3, back->GetChildCount());
    for (int k = 0; k < 3; k++) {
        ASSERT_EQ(3, back->GetUserTargetRow(k).GetSize());
        for (int i = 0; i < 3; i++) EXPECT_EQ(d->GetUserTargetRow(k)[i], back->GetUserTargetRow(k)[i]);
    }
    EXPECT_EQ(1, back->GetUserTargetSwitch());
    EXPECT_EQ(CString("/data/exp.db"), back->GetDatabasePath());
    ASSERT_EQ(2, back->GetDatabaseMapping().GetSize());
    EXPECT_EQ(-1, back->GetDatabaseMapping()[1]);
    EXPECT_EQ(3, back->GetCheckFlag());
    ASSERT_NE(nullptr, back->GetTreeNode()->FindChild("K", FALSE));
    // The set was created for "A" and is looked up as "A-F", so the lookup has to accept a name
    // with its wave suffix.
    CHSEAExpSet* pSource = back->FindExpSet("A-F");
    ASSERT_NE(nullptr, pSource);
    EXPECT_EQ(CString("from file"), pSource->GetProperties()->GetString1());
    ASSERT_NE(nullptr, pSource->FindExperimentTo("B"));
    auto* pIE = dynamic_cast<CIEExpSet*>(back->GetChild(2));
    ASSERT_NE(nullptr, pIE);
    EXPECT_EQ(5, pIE->GetNumber());
    // Storing the loaded copy again also covers fields without a check of their own: a value lost
    // or altered on loading would change the bytes.
    EXPECT_EQ(bytes, Store_DaqArchive(back.get()));
}

TEST(DaqArchive, OlderSchemasLoadWithTheirConversions) {
    expseatest::CContext context;
    COctaveManager bands;
    expseatest::SetBands(bands, {500});
    // The schemas sit on both sides of the format changes: 20 has no counter, 21 has one but still
    // gets the regrouping, 30 has neither list nor tree root, 31 has the attribute list, 34 a
    // single slot group and 35 a counted number of them.
    for (UINT schema : {20u, 21u, 30u, 31u, 34u, 35u}) {
        SCOPED_TRACE(schema);
        expseatest::Ref<CHSEADaqData> src(new CHSEADaqData(nullptr, &bands));
        auto* pOldSet = new CHSEAExpSet("", src.get(), CHSEADaqData::kGeneralSetID);
        pOldSet->SetName("Old");
        src->AddChild(pOldSet);
        // One CD experiment, ID 25, and one ER experiment, ID 72, in the same set, so that the
        // regrouping below schema 22 has one to move and one to leave.
        expseatest::AddExp(pOldSet, 25, "A", "B");
        expseatest::AddExp(pOldSet, 72, "A", "B");  // an ER experiment stays where it is
        const dstest::Bytes bytes = OldSchema_DaqArchive(schema, src.get(), 9);
        // The archive carries 9 and the global starts at 2. Schema 20 stores no counter and must
        // leave the 2 alone, while the later ones must overwrite it with 9.
        IEExpSetCounter() = 2;
        context.messages.clear();
        expseatest::Ref<CHSEADaqData> d;
        // The exception is caught only to put its text into the failure. FAIL leaves the whole
        // test, so the schemas after a broken one are not tried.
        try {
            d.p = Load_DaqArchive(bytes);
        } catch (CException& e) {
            FAIL() << e.what();
        }
        ASSERT_TRUE(d.get());
        EXPECT_EQ(schema >= 21 ? 9 : 2, IEExpSetCounter());
        // Below 22: one new general set holds every CD experiment.
        auto* pOld = dynamic_cast<CHSEAExpSet*>(d->GetChild(0));
        ASSERT_NE(nullptr, pOld);
        if (schema < 22) {
            ASSERT_EQ(2, d->GetChildCount());
            auto* pNew = dynamic_cast<CHSEAExpSet*>(d->GetChild(1));
            ASSERT_NE(nullptr, pNew);
            EXPECT_EQ(CHSEADaqData::kGeneralSetID, pNew->GetID());
            ASSERT_EQ(1, pNew->GetChildCount());
            EXPECT_EQ(25, pNew->GetChild(0)->GetID());
            // Moving an experiment has to change its parent pointer too, not just the child lists
            // of the two sets.
            EXPECT_EQ(pNew, pNew->GetChild(0)->GetParent());
            ASSERT_EQ(1, pOld->GetChildCount());
            EXPECT_EQ(72, pOld->GetChild(0)->GetID());
        } else {
            EXPECT_EQ(1, d->GetChildCount());
            EXPECT_EQ(2, pOld->GetChildCount());
        }
        // 31: the attribute list becomes nodes; before it the tree stays empty.
        CTreeNode* pRoot = d->GetTreeNode();
        EXPECT_EQ(CString("ROOT"), pRoot->GetKey());
        // Schemas 34 and 35 read a stored root that was written without children, so they end at 0
        // just as the schemas without a root do.
        EXPECT_EQ(schema == 31 ? 1 : 0, pRoot->GetChildCount());
        // 34 replaces the first slot group; from 35 the stored groups replace them all.
        CQBXQtuListArray* pLists = d->GetQtuLists();
        if (schema == 34) {
            ASSERT_EQ(1, pLists->GetSize());
            EXPECT_EQ(7, pLists->GetAt(0)->GetNumber());
        } else if (schema >= 35) {
            ASSERT_EQ(2, pLists->GetSize());
            EXPECT_EQ(CString("Q1"), pLists->GetAt(0)->GetSerial(0, 0));
            EXPECT_EQ(8, pLists->GetAt(1)->GetNumber());
        } else {
            ASSERT_EQ(1, pLists->GetSize());
            // With no slot group in the archive the data set keeps the one it starts with, whose
            // number is 0.
            EXPECT_EQ(0, pLists->GetAt(0)->GetNumber());
        }
        EXPECT_EQ(schema, d->GetLoadedSchema());
    }
}

TEST(DaqArchive, DamagedCountsAreRefusedBeforeAllocating) {
    expseatest::CContext context;
    COctaveManager bands;
    expseatest::SetBands(bands, {500});
    expseatest::Ref<CHSEADaqData> d(new CHSEADaqData(nullptr, &bands));
    // The data set is left empty on purpose: mapping entries, target rows or a path would lengthen
    // the tail and move the two offsets used below.
    dstest::Bytes bytes = Store_DaqArchive(d.get());
    // The stored tail: check flag, path (empty: one length byte), mapping count, switch,
    // user-target count. Each count in turn becomes huge.
    const std::size_t nTail = bytes.size();
    // The last three fields take four bytes each. Counted from the end, the user-target count
    // starts at 4, the switch at 8 and the mapping count at 12.
    for (std::size_t offset : {nTail - 12, nTail - 4}) {
        SCOPED_TRACE(offset);
        dstest::Bytes damaged = bytes;
        // 0x20000000 is 536870912, which at four bytes an entry would ask for 2 GB. The reader has
        // to refuse such a count by comparing it with the data that is left.
        const DWORD huge = 0x20000000;
        std::memcpy(&damaged[offset], &huge, 4);
        EXPECT_THROW(Load_DaqArchive(damaged), CArchiveException);
    }
}

TEST(DaqArchive, TreeItemFilesSaveAndLoadOneElement) {
    expseatest::CContext context;
    COctaveManager bands;
    expseatest::SetBands(bands, {500, 630});
    expseatest::Ref<CHSEADaqData> d(Filled_DaqArchive(bands));
    CHSEAExpSet* pSet = d->FindExpSet("A");
    // mkdtemp replaces the six X in place, so the name must be a writable array and not a pointer
    // to a literal.
    char szFolder[] = "/tmp/kv_hti_XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(szFolder));
    const CString strPath = CString(szFolder) + "/set.hti";
    ASSERT_TRUE(SaveTreeItemFile(strPath, pSet));
    // The loader hands back the base type, whatever element the file holds, so the test checks the
    // class before comparing the content.
    expseatest::Ref<CMElement> loaded(LoadTreeItemFile(strPath));
    ASSERT_TRUE(loaded.get());
    ASSERT_TRUE(dynamic_cast<CHSEAExpSet*>(loaded.get()));
    EXPECT_EQ(Store_DaqArchive(pSet), Store_DaqArchive(loaded.get()));

    // A missing file is null without a word; a damaged one is named in a message.
    EXPECT_EQ(nullptr, LoadTreeItemFile(CString(szFolder) + "/missing.hti"));
    EXPECT_TRUE(context.messages.empty());
    const CString strBad = CString(szFolder) + "/bad.hti";
    FILE* f = std::fopen(strBad, "wb");
    std::fputs("not an archive", f);
    std::fclose(f);
    EXPECT_EQ(nullptr, LoadTreeItemFile(strBad));
    // Exactly one message proves two things: the damaged file was reported, and it was reported
    // once.
    ASSERT_EQ(1u, context.messages.size());
    EXPECT_GE(context.messages[0].Find("bad.hti"), 0);

    // A failed save (the disk fills up while writing) leaves the file that was there.
    const std::string before = ReadFile_DaqArchive(strPath);
    // The fault hook is global and setting it returns the previous one. It fails the write step
    // alone, so the steps before it run normally.
    AtomicWriteFaultHook pOld = AfxSetAtomicWriteFaultHook(
        [](AtomicWriteStep step) { return step == AtomicWriteStep::write ? AtomicWriteFault::fail : AtomicWriteFault::none; });
    // A different and larger element than the one in the file is saved here. If part of it reached
    // the target, the comparison with the earlier bytes would notice.
    EXPECT_FALSE(SaveTreeItemFile(strPath, d.get()));
    // The hook is put back before anything else is saved. Otherwise the next check would fail for
    // the injected reason and not for the missing folder.
    AfxSetAtomicWriteFaultHook(pOld);
    EXPECT_EQ(before, ReadFile_DaqArchive(strPath));
    EXPECT_FALSE(SaveTreeItemFile(CString(szFolder) + "/no/such/folder/x.hti", pSet));
    // rmdir removes only an empty folder, so both files have to go first.
    std::remove(strPath);
    std::remove(strBad);
    rmdir(szFolder);
}

TEST(DlfMovingAveDB, AnotherProjectsTablesStayAndTheCurrentOneIsAdded) {
    expseatest::CContext context;
    COctaveManager bands;
    std::vector<double> centres;
    // Centres of 100, 200 and so on up to 2100, which makes index 20 the last band with the value
    // 2100.
    for (int i = 0; i < 21; i++) centres.push_back(100.0 * (i + 1));
    expseatest::SetBands(bands, centres);
    // The table is named after the project file without folder and extension, so this path leads
    // to a table called "Other".
    context.projectPathName = CString("/p/Other.orv");
    expseatest::Ref<CDlfMovingAveDB> db(new CDlfMovingAveDB(nullptr, &bands));
    db->GetSubsystemTable()->Add("A-F");
    CHSEAVectorFunction* pOther = db->GetProjectTable();
    *pOther->GetValuePtr(3, 0) = 7.0;
    const dstest::Bytes bytes = dstest::StoreObject(db.get());

    // Changed after storing and before loading, so the loaded database holds a table that does not
    // belong to the current project.
    context.projectPathName = CString("/p/Current.orv");
    expseatest::Ref<CDlfMovingAveDB> back(static_cast<CDlfMovingAveDB*>(dstest::LoadObject(bytes, RUNTIME_CLASS(CDlfMovingAveDB))));
    ASSERT_TRUE(back.get());
    // Finding does not create: after loading there is no table for "Current". The GetProjectTable
    // call that follows adds one, which brings the child count from 1 to 2.
    EXPECT_EQ(nullptr, back->FindProjectTable());
    CHSEAVectorFunction* pCurrent = back->GetProjectTable();
    ASSERT_EQ(2, back->GetChildCount());
    EXPECT_EQ(CString("Current"), pCurrent->GetName());
    ASSERT_EQ(21u, pCurrent->GetFrequencyCount());
    EXPECT_DOUBLE_EQ(2100.0, *pCurrent->GetFrequencyPtr(20));
    auto* pKept = dynamic_cast<CHSEAVectorFunction*>(back->GetChild(0));
    ASSERT_TRUE(pKept);
    EXPECT_EQ(CString("Other"), pKept->GetName());
    // The 7.0 written before storing identifies the kept table by its content as well as by its
    // name.
    EXPECT_DOUBLE_EQ(7.0, *pKept->GetValuePtr(3, 0));
    // A second request returns the table already added and does not make another.
    EXPECT_EQ(pCurrent, back->GetProjectTable());
}

namespace {

// The class tag of a class met for the first time, written by hand with its schema; the reader
// numbers the class and the object.
struct TagWriter_DaqArchive {
    CMemFile file;
    CArchive ar{&file, CArchive::store};
    CHSEASubsystemTable dummyClass, dummyObject;
    TagWriter_DaqArchive(const char* pszClass, UINT schema) {
        // The length is taken from the name, so the same writer serves the data set and the
        // experiment set.
        ar << WORD(0xFFFF) << WORD(schema) << WORD(std::strlen(pszClass));
        ar.Write(pszClass, static_cast<UINT>(std::strlen(pszClass)));
        ar.MapObject(&dummyClass);
        ar.MapObject(&dummyObject);
    }
    dstest::Bytes Bytes() {
        // As with the other writer, closing flushes the buffer and ends the use of the archive.
        ar.Close();
        return dstest::Bytes(file.GetData(), file.GetData() + file.GetLength());
    }
};

}  // namespace

TEST(DaqArchive, FirstSchemasReadTheirChildLists) {
    expseatest::CContext context;
    CHSEASubsystemTable table;
    table.Add("A-F");
    CSensorProject sensors;
    CHSEAMatrixFunction matrix("Measured", &table, &table, 1, nullptr, kKindClfDlfMatrix);
    *matrix.GetFrequencyPtr(0) = 500.0;
    for (UINT schema : {1u, 2u, 3u, 4u, 7u}) {
        SCOPED_TRACE(schema);
        TagWriter_DaqArchive w("CHSEADaqData", schema);
        // Gives 2 children for schemas 1 and 2, 1 for schemas 3 and 4, and 0 for schema 7, since
        // schemas 5 to 9 store none here.
        const DWORD nChildren = schema >= 5 && schema < 10 ? 0 : (schema <= 2 ? 2 : 1);
        w.ar << CString("Experimental SEA Data") << 6 << nChildren;
        // The table goes out before the matrix that uses it. After loading, the matrix must point
        // to the data set's own table and not to a copy.
        w.ar.WriteObject(&table);
        w.ar << DWORD(0) << 500.0 << 500.0;  // merge order, first and last band of the older base
        if (schema == 1 || schema == 2) {
            if (schema == 2) w.ar << 1 << 2 << 3;
            // In the first two schemas a name and a number stand before each child. The subsystem
            // set then follows as plain fields without a class tag, and the matrix as a tagged
            // object.
            w.ar << CString("Subsystems") << 11 << CString("Subsystems") << 11 << DWORD(0);
            w.ar << CString("Measured") << 31;
            w.ar.WriteObject(&matrix);
        } else if (schema == 3 || schema == 4) {
            // Three leading integers in schema 3, but two and the sensor project in schema 4. The
            // matrix comes last in both.
            if (schema == 3) w.ar << 1 << 2 << 3;
            if (schema == 4) {
                w.ar << 1 << 2;
                w.ar.WriteObject(&sensors);
            }
            w.ar.WriteObject(&matrix);
        }
        expseatest::Ref<CHSEADaqData> d;
        try {
            d.p = Load_DaqArchive(w.Bytes());
        } catch (CException& e) {
            FAIL() << e.what();
        }
        ASSERT_TRUE(d.get());
        // Every schema below 22 also gains the new general set at the end.
        const int nExpected = static_cast<int>(nChildren) + 1;
        // That makes 3 children for schemas 1 and 2, 2 for schemas 3 and 4, and 1 for schema 7.
        ASSERT_EQ(nExpected, d->GetChildCount());
        if (schema <= 2) {
            EXPECT_TRUE(dynamic_cast<CDAQSubsystemSet*>(d->GetChild(0)));
        }
        if (nChildren > 0) {
            // The matrix is the last stored child: index 1 behind the subsystem set in schemas 1
            // and 2, index 0 in schemas 3 and 4.
            auto* pMatrix = dynamic_cast<CHSEAMatrixFunction*>(d->GetChild(static_cast<int>(nChildren) - 1));
            ASSERT_TRUE(pMatrix);
            EXPECT_EQ(d->GetSubsystemTable(), pMatrix->GetRowTable());
        }
        EXPECT_TRUE(dynamic_cast<CHSEAExpSet*>(d->GetChild(nExpected - 1)));
    }
}

TEST(DaqArchive, ExperimentSetsOfOlderSchemas) {
    expseatest::CContext context;
    CHSEAExpSet source("A", nullptr, kKindExpSet);
    CHSEAExp* pIE = source.NewExperimentFromNames("", 29, "A", "B", "IE000001");
    pIE->SetName("old");
    source.GetProperties()->SetString1("text");
    for (UINT schema : {1u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE(schema);
        TagWriter_DaqArchive w("CHSEAExpSet", schema);
        if (schema <= 3) {
            // Up to schema 3 the base part is just the name, the ID and the number of children.
            // From 4 it is the base class's own part, called by its qualified name so that the
            // set's newer fields stay out.
            w.ar << CString("Multi Input Power") << kKindExpSet << DWORD(1);
        } else {
            source.CHSEAVectorFunction::Serialize(w.ar);
        }
        w.ar << CString("A");
        if (schema >= 6) w.ar.WriteObject(source.GetProperties());
        w.ar.WriteObject(pIE);
        const dstest::Bytes bytes = w.Bytes();
        // Schema 1 is not converted but refused, so there is no object to examine and the loop
        // goes on.
        if (schema == 1) {
            EXPECT_THROW(dstest::LoadObject(bytes, RUNTIME_CLASS(CHSEAExpSet)), CArchiveException);
            continue;
        }
        expseatest::Ref<CHSEAExpSet> set(
            static_cast<CHSEAExpSet*>(dstest::LoadObject(bytes, RUNTIME_CLASS(CHSEAExpSet))));
        ASSERT_TRUE(set.get());
        EXPECT_EQ(CString("A"), set->GetSubsystemName());
        EXPECT_EQ(CString(schema >= 6 ? "text" : ""), set->GetProperties()->GetString1());
        ASSERT_EQ(1, set->GetChildCount());
        // Up to schema 4 the stored name "old" is replaced by one built from the kind and both
        // subsystems. From 5 it is kept.
        EXPECT_EQ(CString(schema <= 4 ? "IE-[A][B]" : "old"), set->GetChild(0)->GetName());
        if (schema <= 3) {
            // The name written for these schemas, "Multi Input Power", must have given way to the
            // resource string.
            CString strRenamed;
            strRenamed.LoadString(7414);
            EXPECT_EQ(strRenamed, set->GetName());
        }
    }
}

TEST(DaqArchive, TextOutputWritesTheMeasuredBlocksTheErMatrixAndTheCoherence) {
    expseatest::CContext context;
    context.names.Add("A");
    COctaveManager bands;
    expseatest::SetBands(bands, {500, 630});
    expseatest::Ref<CHSEADaqData> d(new CHSEADaqData(nullptr, &bands));
    d->GetSubsystemTable()->Add("A-F");
    CString strName;
    strName.LoadString(7323);
    auto* pMeasured = new CHSEAMatrixFunction(strName, d->GetSubsystemTable(), d->GetSubsystemTable(), 2, d.get(),
                                              kKindClfDlfMatrix);
    d->AddChild(pMeasured);
    // The results are calculated before writing, because the blocks looked for below include
    // calculated ones.
    d->UpdateExpSEAData(TRUE, TRUE, TRUE);
    char szPath[] = "/tmp/kv_text_XXXXXX";
    const int fd = mkstemp(szPath);
    ASSERT_GE(fd, 0);
    // mkstemp creates the file and leaves it open. Only the name is wanted, since CStdioFile opens
    // it again by path.
    close(fd);
    {
        // The inner block closes the writing file, which brings its buffered text to disk before
        // the reading one is opened.
        CStdioFile file(szPath, CFile::modeCreate | CFile::modeWrite | CFile::typeText);
        EXPECT_EQ(1, d->WriteTextHeader(file));
    }
    CStdioFile file(szPath, CFile::modeRead | CFile::typeText);
    CString strLine, strAll;
    while (file.ReadString(strLine)) strAll += strLine + "\n";
    std::remove(szPath);
    CString strEr;
    strEr.LoadString(7494);
    const int nMeasured = strAll.Find("[" + strName + "]");
    const int nEr = strAll.Find("[" + strEr + "]");
    const int nFlags = strAll.Find("[ER flags]");
    // Find gives -1 for text that is absent, so the chain of comparisons proves both presence and
    // order. More than 0 also means that something is written ahead of the first block.
    EXPECT_GT(nMeasured, 0);
    EXPECT_GT(nEr, nMeasured);
    EXPECT_GT(nFlags, nEr);
    EXPECT_GT(strAll.Find("[Coherence]\t85"), nFlags);  // the coherence table comes last
}

TEST(DaqArchive, EveryCutOfAFileIsRefusedCleanly) {
    expseatest::CContext context;
    COctaveManager bands;
    expseatest::SetBands(bands, {500, 630});
    expseatest::Ref<CHSEADaqData> d(Filled_DaqArchive(bands));
    const dstest::Bytes bytes = Store_DaqArchive(d.get());
    // The full length is left out because that archive is valid. The filled data set makes the
    // cuts fall inside objects, strings and arrays, and a cut that loaded normally or threw
    // another type would fail with its length shown.
    for (std::size_t n = 0; n < bytes.size(); n++) {
        const dstest::Bytes cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_THROW(Load_DaqArchive(cut), CArchiveException) << n;
    }
}
