// The project options: defaults from the registry, the stored forms of every schema, the
// logged setters and the per-band process methods.
#include <cmath>

#include "app/AppTestUtil.h"
#include "app/CommandLogWnd.h"
#include "app/HSEAOptions.h"
#include "app/HSEAProject.h"
#include "app/RegOptions.h"
#include "core/AutomationClient.h"
#include "core/OctaveManager.h"
#include "platform/base/Archive.h"
#include "platform/base/File.h"

namespace {

using apptest::ArchiveBytes;

// Drives CHSEAOptions through four outside routes: registry values its constructor picks up,
// archive records, the command log, and the dispatch interface. Part of the state lies outside the
// object: a load also puts the project name and folders into theApp, so the archive tests clear or
// reset those between steps to prove where a value came from. Hand-built records cover the older
// schemas, while a store and load round trip covers the form the class writes itself.
class Options : public apptest::AppTest {};

// The options read from a class-tagged record of the given schema and body.
CHSEAOptions* LoadOptions(WORD schema, const ArchiveBytes& body) {
    // Class header and body are joined into one string because the archive reads them as one
    // continuous stream. CMemFile works directly on that buffer, so the string has to outlive both
    // file and archive.
    ArchiveBytes bytes;
    bytes.NewClass("CHSEAOptions", schema);
    std::string all = bytes.Bytes() + body.Bytes();
    CMemFile file(reinterpret_cast<BYTE*>(all.data()), static_cast<UINT>(all.size()));
    CArchive ar(&file, CArchive::load);
    // The caller owns the returned object and ends it with ExternalRelease. An exception from a
    // damaged body passes through to the caller.
    return static_cast<CHSEAOptions*>(ar.ReadObject(RUNTIME_CLASS(CHSEAOptions)));
}

// The strings that end each record. They land in theApp rather than in the options: the first
// returns as the project name, the fifth as the system folder.
ArchiveBytes SixStrings() {
    ArchiveBytes b;
    for (const char* s : {"P1", "/p", "/p/Log", "/p/Exp", "/p/Work", "/p/Tmp"}) b.Str(s);
    return b;
}

TEST_F(Options, FreshOptionsOnAnEmptyStoreHaveTheDefaultTable) {
    CHSEAOptions o;
    double lower = 0, upper = 0;
    o.GetErrThreshold(lower, upper);
    EXPECT_EQ(o.m_nSolver, 0);
    EXPECT_EQ(o.GetSolverTolerance(), 1e-10);
    EXPECT_EQ(o.m_nClfConstraint, 1);
    EXPECT_EQ(o.m_nDlfConstraint, 0);
    EXPECT_FALSE(o.m_bKeepClfReciprocity);
    EXPECT_FALSE(o.m_bAllowMergeGlobalClfs);
    EXPECT_TRUE(o.m_bSymmetricCopy);
    EXPECT_EQ(o.m_nDecimalPlaces, 2);
    EXPECT_EQ(o.m_nTableCellWidth, 10);
    EXPECT_EQ(o.m_nIconWidth, 0);
    EXPECT_EQ(lower, 3.0);
    EXPECT_EQ(upper, 5.0);
    EXPECT_EQ(o.m_nShowDB, 0);
    EXPECT_EQ(o.m_nDaqMaxCh, 64);
    EXPECT_EQ(o.GetSrcAcCoupling(), 1);
    EXPECT_EQ(o.m_nIgnoreZeroClfs, 1);
    EXPECT_EQ(o.m_nERMeasurement, 0);
}

TEST_F(Options, RegistryDefaults) {
    WriteRegOptionIntByName("ORV_ClfConstraint", 0);  // written only, never read back
    WriteRegOptionIntByName("ORV_SymmetricCopy", 0);
    WriteRegOptionIntByName("ORV_KeepClfReciprocity", 1);
    WriteRegOptionIntByName("ORV_DecimalPlaces", 4);
    WriteRegOptionIntByName("DAQ_MaxCh", 32);
    WriteRegOptionStringByName("ORV_ErrThreshold", "2.5 4");
    // Constructed only after the writes, since the constructor is what reads the registry.
    CHSEAOptions o;
    double lower = 0, upper = 0;
    o.GetErrThreshold(lower, upper);
    EXPECT_EQ(o.m_nClfConstraint, 1);
    EXPECT_FALSE(o.m_bSymmetricCopy);
    EXPECT_TRUE(o.m_bKeepClfReciprocity);
    EXPECT_EQ(o.m_nDecimalPlaces, 4);
    EXPECT_EQ(o.m_nDaqMaxCh, 32);
    EXPECT_EQ(lower, 2.5);
    EXPECT_EQ(upper, 4.0);

    // Written back in the same form; a threshold the text lacks keeps its default.
    ASSERT_TRUE(o.SaveDisplayDefaults());
    CString text;
    ASSERT_TRUE(ReadRegistryString("ORV_ErrThreshold", text));
    EXPECT_EQ(text, "2.5 4");
    // Only the lower limit is given, so the upper one falls back to 5, not to the 4 saved just
    // before.
    WriteRegOptionStringByName("ORV_ErrThreshold", "7");
    CHSEAOptions partial;
    partial.GetErrThreshold(lower, upper);
    EXPECT_EQ(lower, 7.0);
    EXPECT_EQ(upper, 5.0);

    o.m_nClfConstraint = 0;
    ASSERT_TRUE(o.SaveMergeOptions());
    // Starts at -1 so that a read which stores nothing cannot pass for the expected 0. The
    // registry is read directly because a new object would show 1 whatever was saved.
    int n = -1;
    EXPECT_TRUE(ReadRegOptionIntByName("ORV_ClfConstraint", n));
    EXPECT_EQ(n, 0);
    o.m_nDaqMaxCh = 16;
    ASSERT_TRUE(o.SaveDaqDefaults());
    EXPECT_EQ(CHSEAOptions().m_nDaqMaxCh, 16);
}

TEST_F(Options, StoredSchemasLoad) {
    struct Case {
        WORD schema;
        ArchiveBytes body;
        std::vector<int> methods;
        int daqMaxCh;
        bool strings;
    };
    // The constraints go in as 0 and 1 and merge as 1, the opposite of what the loop below
    // expects, so a load that kept them would be noticed. The builder is taken by value, so each
    // case gets its own copy.
    auto three = [](ArchiveBytes b) {  // Solver 1, constraints, reciprocity 1, merge 1, symmetric 0
        return b.Int(1).Int(0).Int(1).Int(1).Int(1).Int(0);
    };
    std::vector<Case> cases;
    cases.push_back({4, three(ArchiveBytes()), {}, 64, true});
    {
        ArchiveBytes b = three(ArchiveBytes());
        // The loader must consume the 99 as well; otherwise the strings after it would be read
        // from the wrong position and the project name check would fail.
        b.Int(1).Int(99);  // ERMeasurement and the skipped value
        cases.push_back({5, b, {}, 64, true});
    }
    {
        ArchiveBytes b = three(ArchiveBytes());
        // The count 4 precedes the entries. Schema 6 numbers the methods differently, so stored 0,
        // 1, 2, 3 load as 0, 2, 3, 0; schema 7 below stores the same numbers and they load
        // unchanged. The leading 5 must come back as no more than 1.
        b.Int(5).Dword(4).Int(0).Int(1).Int(2).Int(3);
        cases.push_back({6, b, {0, 2, 3, 0}, 64, true});
        ArchiveBytes b7 = three(ArchiveBytes());
        b7.Int(0).Dword(4).Int(0).Int(1).Int(2).Int(3);
        cases.push_back({7, b7, {0, 1, 2, 3}, 64, true});
    }
    {
        ArchiveBytes b = three(ArchiveBytes());
        // From schema 8 on the channel limit, here 48, stands before the method count. Schema 9
        // has one more integer between the methods and the strings.
        b.Int(1).Int(48).Dword(2).Int(3).Int(1);
        cases.push_back({8, b, {3, 1}, 48, true});
        ArchiveBytes b9 = three(ArchiveBytes());
        b9.Int(1).Int(48).Dword(2).Int(3).Int(1).Int(0);
        cases.push_back({9, b9, {3, 1}, 48, true});
    }
    for (Case& c : cases) {
        ArchiveBytes body = c.body;
        if (c.strings) body.Append(SixStrings());
        CHSEAOptions* o = LoadOptions(c.schema, body);
        ASSERT_NE(o, nullptr) << c.schema;
        EXPECT_EQ(o->m_nSolver, 1) << c.schema;
        EXPECT_TRUE(o->m_bKeepClfReciprocity) << c.schema;
        EXPECT_FALSE(o->m_bSymmetricCopy) << c.schema;
        // These never survive a load.
        EXPECT_FALSE(o->m_bAllowMergeGlobalClfs) << c.schema;
        EXPECT_EQ(o->m_nClfConstraint, 1) << c.schema;
        EXPECT_EQ(o->m_nDlfConstraint, 0) << c.schema;
        EXPECT_EQ(o->GetSrcAcCoupling(), 1) << c.schema;
        EXPECT_LE(o->m_nERMeasurement, 1) << c.schema;
        EXPECT_EQ(o->m_nDaqMaxCh, c.daqMaxCh) << c.schema;
        std::vector<int> methods;
        // Methods are read back only for schemas whose record holds them; for 4 and 5 both lists
        // stay empty.
        const int n = c.methods.empty() ? 0 : o->GetProcessMethodCount();
        for (int i = 0; i < n; i++) methods.push_back(o->GetProcessMethod(i));
        EXPECT_EQ(methods, c.methods) << c.schema;
        EXPECT_EQ(theApp.GetProjectName(), "P1") << c.schema;
        EXPECT_EQ(theApp.GetSystemFolder(), "/p/Work") << c.schema;
        // Cleared so that the next case finds "P1" only if its own load sets it.
        theApp.SetProjectName("");
        o->ExternalRelease();
    }
}

TEST_F(Options, StoreAndLoadKeepTheStoredValues) {
    CHSEAOptions o;
    o.m_nSolver = 1;
    o.SetSolverTolerance(1e-50);
    o.m_bKeepClfReciprocity = TRUE;
    o.m_bSymmetricCopy = FALSE;
    o.m_nERMeasurement = 5;  // loads as 1
    o.m_nDaqMaxCh = 128;
    o.m_bAllowMergeGlobalClfs = TRUE;
    o.m_nDlfConstraint = 1;
    o.m_nClfConstraint = 0;
    o.SetSrcAcCoupling(0);
    o.ResetProcessMethods(3);
    o.SetProcessMethod(1, 3);
    theApp.SetProjectName("Deck");
    theApp.SetTemporalFilesFolder("/d/Tmp");
    CMemFile file;
    {
        // The inner scope closes the archive, which flushes its buffer into the file before
        // anything is read back.
        CArchive ar(&file, CArchive::store);
        ar.WriteObject(&o);
    }
    // Emptied so that the values checked at the end can only come from the record.
    theApp.SetProjectName("");
    theApp.SetTemporalFilesFolder("");
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    auto* loaded = static_cast<CHSEAOptions*>(ar.ReadObject(RUNTIME_CLASS(CHSEAOptions)));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->m_nSolver, 1);
    EXPECT_EQ(loaded->GetSolverTolerance(), 1e-50);
    EXPECT_TRUE(loaded->m_bKeepClfReciprocity);
    EXPECT_FALSE(loaded->m_bSymmetricCopy);
    EXPECT_EQ(loaded->m_nERMeasurement, 1);
    EXPECT_EQ(loaded->m_nDaqMaxCh, 128);
    EXPECT_FALSE(loaded->m_bAllowMergeGlobalClfs);
    EXPECT_EQ(loaded->m_nDlfConstraint, 0);
    EXPECT_EQ(loaded->m_nClfConstraint, 1);
    EXPECT_EQ(loaded->GetSrcAcCoupling(), 1);
    ASSERT_EQ(loaded->GetProcessMethodCount(), 3);
    EXPECT_EQ(loaded->GetProcessMethod(1), 3);
    EXPECT_EQ(theApp.GetProjectName(), "Deck");
    // The folder set through SetTemporalFilesFolder is read back through GetLogFolder.
    EXPECT_EQ(theApp.GetLogFolder(), "/d/Tmp");
    loaded->ExternalRelease();
}

TEST_F(Options, DamagedProcessMethodCountIsRefused) {
    ArchiveBytes b;
    // Schema 10 carries the tolerance as a double right after the solver. The record claims
    // 0x7FFFFFFF methods but holds one, and the load must end in an archive exception.
    b.Int(0).Double(1e-10).Int(1).Int(0).Int(0).Int(0).Int(1).Int(0).Int(64).Dword(0x7FFFFFFF).Int(1);
    EXPECT_THROW(LoadOptions(10, b), CArchiveException);
}

TEST_F(Options, LoggedSettersWriteOneLinePerChange) {
    CCommandLogWnd log;
    log.CreatePane(nullptr);
    theApp.SetCommandLogWnd(&log);
    CHSEAOptions o;
    o.SetKeepClfReciprocity(0);  // unchanged: no line
    o.SetKeepClfReciprocity(1);
    o.SetClfConstraint(0);
    o.SetSrcAcCoupling(0);
    // Detached before the checks because the log is a local object and theApp would otherwise keep
    // a pointer to it after the test.
    theApp.SetCommandLogWnd(nullptr);
    ASSERT_EQ(log.GetRowCount(), 3);
    struct Row {
        const char* option;
        const char* oldLabel;
        const char* newLabel;
    } rows[] = {{"ORV_KeepClfReciprocity", "FALSE", "TRUE"},
                {"ORV_ClfConstraint", "F-F Wave", "3 Waves"},
                {"Src Ac Coupling", "TRUE", "FALSE"}};
    for (int i = 0; i < 3; i++) {
        EXPECT_STREQ(log.GetRowText(i, 0), "Change option");
        EXPECT_STREQ(log.GetRowText(i, 2), rows[i].option);
        EXPECT_STREQ(log.GetRowText(i, 3), rows[i].oldLabel);
        EXPECT_STREQ(log.GetRowText(i, 4), rows[i].newLabel);
    }
}

TEST_F(Options, ProcessMethodsFollowTheProjectBands) {
    auto* project = new CHSEAProject("p.orv");
    COctaveManager* bands = project->GetOctaveManager();
    for (double f : {100.0, 125.0, 160.0, 200.0}) bands->AddBand(f, f * 0.89, f * 1.12);
    CHSEAOptions* o = project->GetOptions();

    // Automation does not make the array: every index fails while it is empty.
    CallResult r = Invoke(o->GetIDispatch(FALSE), "ProcessMethod", DISPATCH_PROPERTYGET, {L(0)});
    EXPECT_EQ(r.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(r.wCode, 3);

    EXPECT_EQ(o->GetProcessMethod(0), 0);  // makes one zero entry per band
    EXPECT_EQ(o->GetProcessMethodCount(), 4);
    o->SetProcessMethod(2, 3);
    o->SetProcessMethod(9, 1);  // outside the bands: not stored
    EXPECT_EQ(o->GetProcessMethod(9), 0);
    // Band 0 still has method 0, band 2 was given 3 above, and 4 and -1 lie outside the four
    // bands.
    EXPECT_TRUE(HasValidProcessMethod(0));
    EXPECT_FALSE(HasValidProcessMethod(2));  // "Asymmetric"
    EXPECT_FALSE(HasValidProcessMethod(4));
    EXPECT_FALSE(HasValidProcessMethod(-1));

    r = Invoke(o->GetIDispatch(FALSE), "ProcessMethod", DISPATCH_PROPERTYGET, {L(2)});
    EXPECT_EQ(r.hr, S_OK);
    EXPECT_EQ(r.result.iVal, 3);
    // The band index comes first and the new value last.
    r = Invoke(o->GetIDispatch(FALSE), "ProcessMethod", DISPATCH_PROPERTYPUT, {L(1), COleVariant(short(2))});
    EXPECT_EQ(r.hr, S_OK);
    EXPECT_EQ(o->GetProcessMethod(1), 2);
    // Index 4 is the first past the four bands. Automation reports an error here, where
    // SetProcessMethod drops the value silently.
    r = Invoke(o->GetIDispatch(FALSE), "ProcessMethod", DISPATCH_PROPERTYPUT, {L(4), COleVariant(short(2))});
    EXPECT_EQ(r.wCode, 3);
    // The options came from the project, so only the project is released.
    project->ExternalRelease();
}

TEST_F(Options, ChannelArithmetic) {
    struct Case {
        // Eight channels make a unit and a started unit counts in full: 64 gives 8, 65 gives 9.
        int channels, units;
    } cases[] = {{64, 8}, {65, 9}, {0, 0}};
    for (const Case& c : cases) {
        WriteRegOptionIntByName("DAQ_MaxCh", c.channels);
        EXPECT_EQ(GetDaqUnitCount(), c.units) << c.channels;  // no project: the registry default
    }
    int unit = 0, pair = 0, odd = 0;
    // A unit spans 8 channels and a pair 2, so 13 = 1 * 8 + 2 * 2 + 1. MakeChannelIndex must undo
    // the split exactly.
    SplitChannelIndex(13, unit, pair, odd);
    EXPECT_EQ(unit, 1);
    EXPECT_EQ(pair, 2);
    EXPECT_EQ(odd, 1);
    EXPECT_EQ(MakeChannelIndex(1, 2, 1), 13);
}

} // namespace
