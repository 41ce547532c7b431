// General data sets: adding and finding spectra, connection flags, elimination, the text form of
// every data type, the archive with its older schemas and the automation members.
#include "ModelTestUtil.h"

#include <cstdio>

#include "core/DataSetTestUtil.h"
#include "core/ElementKinds.h"
#include "core/EnergyRatioFunction.h"
#include "core/GfxCalc.h"
#include "core/HSEAClfFunction.h"
#include "core/HSEADlfFunction.h"
#include "core/HSEAMatrixFunction.h"
#include "core/OctaveManager.h"
#include "platform/base/File.h"
#include "platform/base/Path.h"
#include "platform/com/OleObjectFactory.h"
#include "platform/ui/UiDefs.h"
#include "platform/ui/Wnd.h"
#include "solver/HSEAGeneralData.h"
#include "support/ScriptedHost.h"

using namespace model_test;

namespace {

// Direct CLF a->b = 1e-3 * (band + 1) when a < b, else 2e-3 * (band + 1); total DLF 0.01 and
// intrinsic DLF 0.005 in every band.
class SourceData : public CHSEAData {
public:
    explicit SourceData(COctaveManager* pBands) : CHSEAData("Source", kKindAnalyticalModel, nullptr, pBands) {}
    // The two directions differ by a factor of two, so a test can tell which one was copied: band
    // index 1 holds 2e-3 for Plate1-F to Plate2-F and 4e-3 for the way back.
    int GetDirectClfs(LPCTSTR a, LPCTSTR b, double* p, int n) override {
        for (int i = 0; i < n; i++) p[i] = (CString(a).Compare(b) < 0 ? 1e-3 : 2e-3) * (i + 1);
        return 1;
    }
    int GetTotalDlfs(LPCTSTR, double* p, int n) override {
        for (int i = 0; i < n; i++) p[i] = 0.01;
        return 1;
    }
    int GetIntrinsicDlfs(LPCTSTR, double* p, int n) override {
        for (int i = 0; i < n; i++) p[i] = 0.005;
        return 1;
    }
};

// Fixture with three bands, five subsystems listed in the project without wave signs, and an empty
// set. The set has no parent, so the fixture owns its reference and must release it.
class GeneralData : public ProjectFixture {
protected:
    void SetUp() override {
        ProjectFixture::SetUp();
        SetThirdOctaveBands(bands, {500, 630, 800});
        for (const char* n : {"Plate1", "Plate2", "Plate3", "Cav1", "Cav2"}) project->GetSubsystemTable().Add(n);
        // Only Plate1 and Plate2 are joined in the model, and both orders are listed because a
        // pair may be asked either way. This decides between connection flags 1 and 16 in
        // ConnectionFlagsFromTheData.
        project->SetModelConnectionLookup([](const CString& a, const CString& b) {
            return (a == "Plate1" && b == "Plate2") || (a == "Plate2" && b == "Plate1");
        });
        set = new CHSEAGeneralData("Set", nullptr, kKindClfData, &bands);
    }
    void TearDown() override {
        // The set goes first, while the project of the base fixture still exists.
        set->InternalRelease();
        ProjectFixture::TearDown();
    }
    // Writes the set's text and reads it into a new set; null when the read fails.
    CHSEAGeneralData* RoundTrip(CHSEAGeneralData* from) {
        CString path = CreateTempFile("gd");
        {
            // The inner scope closes the writer before the same path is opened for reading;
            // otherwise buffered text could still be missing from the file.
            CStdioFile file(path, CFile::modeCreate | CFile::modeWrite);
            EXPECT_TRUE(from->WriteTextHeader(file));
        }
        // The new set gets only the ID from the old one. With an empty name and no bands, whatever
        // a caller later finds there must have come from the text.
        auto* to = new CHSEAGeneralData("", nullptr, from->GetID(), nullptr);
        CStdioFile file(path, CFile::modeRead);
        BOOL ok = to->ReadTextHeader(file);
        // Closed before the removal, since Windows does not delete a file that is open in this
        // way.
        file.Close();
        std::remove(path);
        if (ok) return to;
        // On failure the half-read set is released here; on success the caller takes over the
        // reference and has to release it.
        to->InternalRelease();
        return nullptr;
    }
    COctaveManager bands;
    CHSEAGeneralData* set = nullptr;
};

TEST_F(GeneralData, NamesAndTheProjectsName) {
    EXPECT_EQ(set->GetName(), "Set");
    EXPECT_TRUE(set->CanEditName());
    EXPECT_EQ(set->GetMergeOrder(), 0);
    EXPECT_EQ(set->GetTreeNode()->GetKey(), "ROOT");
    // The project is passed as parent but the set is not added to its children, so the test
    // releases it itself. Unlike the parentless set above, this one shows its serial number in the
    // name.
    auto* under = new CHSEAGeneralData("Input Power Data", project, kKindInputPowerData, &bands);
    CString expected;
    expected.Format("Input Power Data #%d", under->GetSerialNumber());
    EXPECT_EQ(under->GetName(), expected);
    under->InternalRelease();
}

TEST_F(GeneralData, ClfSpectraAreFoundInEitherOrderAndReplacedOnlyAfterOk) {
    // A spectrum from a subsystem to itself is refused with null, even when the question is
    // switched off.
    EXPECT_EQ(set->FindOrAddClfFunction("Plate1-F", "Plate1-F", nullptr, TRUE), nullptr);
    CHSEAClfFunction* f = set->FindOrAddClfFunction("Plate1-F", "Plate2-F", nullptr, TRUE);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->GetName(), "CLF Plate1-F->Plate2-F");
    EXPECT_EQ(f->GetID(), kKindClf);
    // The data type follows the spectrum added last: 2 after a CLF, and in the next test 3, 4, 5
    // and 6 in turn.
    EXPECT_EQ(set->GetDataType(), 2);
    // Adding a spectrum also enters its two subsystems into the set's own table.
    EXPECT_EQ(set->GetSubsystemTable()->GetCount(), 2);
    EXPECT_EQ(*f->GetFrequencyPtr(2), 800.0);

    SourceData source(&bands);
    CScriptedHost host;
    // Asked once; Cancel leaves the spectrum as it is.
    host.OnDialog(12103, [&](CWnd& dlg) { CScriptedHost::Click(dlg, IDCANCEL); });
    // The spectrum is stored as Plate1-F to Plate2-F, yet the swapped names find the same object.
    // FALSE as last argument brings up the question because the pair already exists.
    EXPECT_EQ(set->FindOrAddClfFunction("Plate2-F", "Plate1-F", &source, FALSE), f);
    EXPECT_EQ(*f->GetClfValuePtr(1, 0), 0.0);
    // OK with a source overwrites both directions; the pair given as (B, A) fills direction 0
    // with the source's A -> B.
    host.OnDialog(12103, [&](CWnd& dlg) {
        CString text;
        dlg.GetDlgItemText(4731, text);
        // The question names the spectrum as it is stored, not in the order of the call.
        EXPECT_NE(text.Find("CLF Plate1-F->Plate2-F"), -1);
        CScriptedHost::Click(dlg, IDOK);
    });
    EXPECT_EQ(set->FindOrAddClfFunction("Plate2-F", "Plate1-F", &source, FALSE), f);
    // Arguments are band and direction. Direction 0 gets the source's 1e-3 * 2 for Plate1-F to
    // Plate2-F, direction 1 its 2e-3 * 2 for the way back.
    EXPECT_EQ(*f->GetClfValuePtr(1, 0), 2e-3);
    EXPECT_EQ(*f->GetClfValuePtr(1, 1), 4e-3);
    // Without a source the values stay, after the question.
    host.OnDialog(12103, [&](CWnd& dlg) { CScriptedHost::Click(dlg, IDOK); });
    set->FindOrAddClfFunction("Plate1-F", "Plate2-F", nullptr, FALSE);
    // Still the value of the second call: 2e-3 * 3 for band index 2 in direction 1.
    EXPECT_EQ(*f->GetClfValuePtr(2, 1), 6e-3);
    // One question for each of the three calls with FALSE; the first two calls of the test passed
    // TRUE and showed none.
    EXPECT_EQ(host.DialogsShown().size(), 3u);

    EXPECT_EQ(set->GetDirectClf("Plate2-F", "Plate1-F", 0), 2e-3);
    // A pair without a spectrum gives NoValue, which keeps it apart from a spectrum whose value is
    // 0.
    EXPECT_EQ(set->GetDirectClf("Plate1-F", "Cav1-", 0), CGfxCalc::NoValue);
    double values[5];
    // Five values are asked for but the set has three bands. The call still succeeds, fills
    // indices 0 to 2 and marks the rest with NoValue.
    EXPECT_EQ(set->GetDirectClfs("Plate1-F", "Plate2-F", values, 5), 1);
    EXPECT_EQ(values[2], 3e-3);
    EXPECT_EQ(values[4], CGfxCalc::NoValue);
}

TEST_F(GeneralData, DlfInputPowerAndEnergyRatioSpectra) {
    SourceData source(&bands);
    CHSEADlfFunction* t = set->FindOrAddTotalDlfFunction("Plate1-F", &source, TRUE);
    EXPECT_EQ(t->GetName(), "Total DLF Plate1-F");
    EXPECT_EQ(*t->GetValuePtr(1), 0.01);
    EXPECT_EQ(set->GetDataType(), 3);
    // Added again without a source after the question: back to 0.
    CScriptedHost host;
    host.OnDialog(12103, [&](CWnd& dlg) { CScriptedHost::Click(dlg, IDOK); });
    // Unlike a CLF spectrum, which keeps its values when confirmed without a source, a DLF
    // spectrum is cleared.
    EXPECT_EQ(set->FindOrAddTotalDlfFunction("Plate1-F", nullptr, FALSE), t);
    EXPECT_EQ(*t->GetValuePtr(1), 0.0);

    // The same subsystem can hold a total and an intrinsic DLF side by side; they are separate
    // children with different IDs.
    CHSEADlfFunction* i = set->FindOrAddIntrinsicDlfFunction("Plate1-F", &source, TRUE);
    EXPECT_EQ(i->GetID(), kKindIntrinsicDlf);
    EXPECT_EQ(set->GetDataType(), 4);
    EXPECT_EQ(set->GetIntrinsicDlfFunction("Plate1-F"), i);

    // Kind 4 must be refused without side effects, so the child count and the data type are
    // compared with their state before the call.
    const int before = set->GetChildCount();
    EXPECT_EQ(set->FindOrAddInputPowerFunction("Plate2-F", 4), nullptr);
    EXPECT_EQ(set->GetChildCount(), before);
    EXPECT_EQ(set->GetDataType(), 4);
    struct Kind {
        int kind, id;
        const char* name;
    };
    // ID and name are both checked for each kind, since one does not follow from the other: kind 5
    // has the sound pressure level ID but is named a reference power.
    for (const Kind& k : {Kind{0, kKindInputPower, "Input Power Plate2-F"},
                          Kind{1, kKindEnergy, "Energy Plate2-F"},
                          Kind{2, kKindPressure, "Sound Pressure Plate2-F"},
                          Kind{3, kKindVelocity, "Velocity Plate2-F"},
                          Kind{5, kKindSoundPressureLevel, "Reference Power Plate2-F"}}) {
        CHSEAInputPowerFunction* p = set->FindOrAddInputPowerFunction("Plate2-F", k.kind);
        ASSERT_NE(p, nullptr) << k.kind;
        EXPECT_EQ(p->GetID(), k.id);
        EXPECT_EQ(p->GetName(), k.name);
        // These spectra start at 1.0, where a CLF spectrum made without a source starts at 0.
        EXPECT_EQ(*p->GetValuePtr(2), 1.0);
        EXPECT_EQ(set->FindOrAddInputPowerFunction("Plate2-F", k.kind), p);
    }
    // All five kinds share data type 5; only the ID of the child tells them apart.
    EXPECT_EQ(set->GetDataType(), 5);

    EXPECT_EQ(set->FindOrAddEnergyRatioFunction("Cav1", "Cav1"), nullptr);
    CEnergyRatioFunction* er = set->FindOrAddEnergyRatioFunction("Cav1", "Plate3");
    // The name puts the second argument over the first, so the pair Cav1, Plate3 reads
    // Plate3/Cav1.
    EXPECT_EQ(er->GetName(), "ER Plate3/Cav1");
    EXPECT_EQ(set->GetEnergyRatioFunction("Cav1", "Plate3"), er);
    EXPECT_EQ(set->GetDataType(), 6);
}

TEST_F(GeneralData, ConnectionFlagsFromTheData) {
    CHSEAClfFunction* f = set->FindOrAddClfFunction("Plate1-F", "Plate2-F", nullptr, TRUE);
    CHSEAClfFunction* g = set->FindOrAddClfFunction("Plate3-F", "Cav1-", nullptr, TRUE);
    *f->GetClfValuePtr(0, 0) = 1e-3;
    *f->GetClfValuePtr(1, 1) = 1e-20;  // too small to count
    *g->GetClfValuePtr(2, 1) = 1e-3;
    // The flags are worked out from the values at the time of this call, so the spectra must be
    // filled first. The table passed holds base names, while the spectra carry wave signs.
    ASSERT_TRUE(set->SetConnectionInfo(&project->GetSubsystemTable()));
    // Flags are kept per band and direction. A value that counts gives 1 here, because the model
    // joins Plate1 and Plate2.
    EXPECT_EQ(set->IsConnected("Plate1-F", "Plate2-F", 0), 1);
    EXPECT_EQ(set->IsConnected("Plate2-F", "Plate1-F", 1), 0);
    // Direction 1 of the Plate3-F spectrum is Cav1- to Plate3-F. Its value counts, but the model
    // does not join the pair, so the flag is 16 and not 1; the opposite direction was left at 0.
    EXPECT_EQ(set->IsConnected("Cav1-", "Plate3-F", 2), 16);
    EXPECT_EQ(set->IsConnected("Plate3-F", "Cav1-", 2), 0);

    // A matrix value of 1e-20 does count.
    CHSEAGeneralData matrixSet("M", nullptr, kKindClfDlfData, &bands);
    // The names go in before the matrix is made, and their order gives the indices used below:
    // Plate1-F is 0 and Plate2-F is 1.
    for (const char* n : {"Plate1-F", "Plate2-F"}) matrixSet.GetSubsystemTable()->Add(n);
    CHSEAMatrixFunction* m = matrixSet.CreateClfDlfMatrix(nullptr);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(matrixSet.CreateClfDlfMatrix(nullptr), nullptr);  // only into an empty set
    *m->GetValuePtr(1, 0, 1) = 1e-20;
    *m->GetValuePtr(1, 1, 1) = 0.01;
    ASSERT_TRUE(matrixSet.SetConnectionInfo(&project->GetSubsystemTable()));
    // The value at band 1, row 0, column 1 belongs to Plate1-F to Plate2-F, so rows are the
    // sending side. The reverse entry stays 0 and has no flag.
    EXPECT_EQ(matrixSet.IsConnected("Plate1-F", "Plate2-F", 1), 1);
    EXPECT_EQ(matrixSet.IsConnected("Plate2-F", "Plate1-F", 1), 0);
    // A diagonal entry is flagged too; the model lookup does not join a subsystem to itself, hence
    // 16.
    EXPECT_EQ(matrixSet.IsConnected("Plate2-F", "Plate2-F", 1), 16);
}

TEST_F(GeneralData, EliminationKeepsListedBaseNamesAndTheMatrix) {
    // Both ends are Plate1 but with different wave signs, so this counts as a pair and is not
    // refused.
    set->FindOrAddClfFunction("Plate1-F", "Plate1-E", nullptr, TRUE);
    set->FindOrAddClfFunction("Plate1-F", "Plate2-F", nullptr, TRUE);
    set->FindOrAddTotalDlfFunction("Plate2-F", nullptr, TRUE);
    CHSEASubsystemTable kept, removed;
    // A base name without wave sign keeps every wave type of that subsystem, here Plate1-F and
    // Plate1-E.
    kept.Add("Plate1");
    EXPECT_EQ(set->EliminateSubsystems(&kept, &removed), 1);
    EXPECT_EQ(removed.GetName(0), "Plate2-F");
    // A spectrum survives only if both of its ends are kept. The CLF to Plate2-F and the DLF of
    // Plate2-F go, and Plate1-F to Plate1-E remains.
    EXPECT_EQ(set->GetChildCount(), 1);
    EXPECT_EQ(set->GetSubsystemTable()->GetCount(), 2);

    CHSEAGeneralData matrixSet("M", nullptr, kKindClfDlfData, &bands);
    for (const char* n : {"Plate1-F", "Plate2-F"}) matrixSet.GetSubsystemTable()->Add(n);
    matrixSet.CreateClfDlfMatrix(nullptr);
    EXPECT_EQ(matrixSet.EliminateSubsystems(&kept, &removed), 1);
    // The matrix is a single child covering all subsystems, so it stays although Plate2-F is not
    // on the list.
    EXPECT_EQ(matrixSet.GetChildCount(), 1);
}

TEST_F(GeneralData, TextFormOfEveryDataType) {
    SourceData source(&bands);
    struct Case {
        int type;
        std::function<void(CHSEAGeneralData&)> fill;
    };
    // Each entry pairs a data type with a filler that must produce it; the constructor below gets
    // the same ID every time, so the type comes from the filler alone.
    const Case cases[] = {
        {1, [&](CHSEAGeneralData& s) {
             for (const char* n : {"Plate1-F", "Cav1-"}) s.GetSubsystemTable()->Add(n);
             s.CreateClfDlfMatrix(&source);
         }},
        {2, [&](CHSEAGeneralData& s) { s.FindOrAddClfFunction("Plate1-F", "Cav1-", &source, TRUE); }},
        {3, [&](CHSEAGeneralData& s) { s.FindOrAddTotalDlfFunction("Plate1-F", &source, TRUE); }},
        {4, [&](CHSEAGeneralData& s) { s.FindOrAddIntrinsicDlfFunction("Cav1-", &source, TRUE); }},
        {5, [&](CHSEAGeneralData& s) { *s.FindOrAddInputPowerFunction("Plate1-F", 1)->GetValuePtr(1) = 0.25; }},
        {6, [&](CHSEAGeneralData& s) { *s.FindOrAddEnergyRatioFunction("Plate1", "Cav1")->GetValuePtr(2) = 3.5; }},
    };
    for (const Case& c : cases) {
        auto* from = new CHSEAGeneralData("Data", nullptr, kKindClfData, &bands);
        c.fill(*from);
        ASSERT_EQ(from->GetDataType(), c.type);
        CHSEAGeneralData* to = RoundTrip(from);
        ASSERT_NE(to, nullptr) << c.type;
        EXPECT_EQ(to->GetName(), "Data");
        // The reading set started without bands, so equal centres show that the text carries them.
        EXPECT_EQ(to->GetOctaveManager()->GetCentres(), bands.GetCentres()) << c.type;
        ASSERT_EQ(to->GetChildCount(), from->GetChildCount()) << c.type;
        for (int i = 0; i < from->GetChildCount(); i++) {
            auto* a = static_cast<CHSEAFunctionElement*>(from->GetChild(i));
            auto* b = static_cast<CHSEAFunctionElement*>(to->GetChild(i));
            EXPECT_EQ(b->GetName(), a->GetName()) << c.type;
            EXPECT_EQ(b->GetID(), a->GetID()) << c.type;
            // The reader has to choose the class from the text: a matrix for type 1 and the
            // fitting spectrum class for the others.
            EXPECT_EQ(b->GetRuntimeClass(), a->GetRuntimeClass()) << c.type;
            EXPECT_EQ(*b->GetFrequencyPtr(2), 800.0);
            // Values are compared as cell text and not as doubles, so a difference too small to be
            // shown does not count.
            for (int r = 0; r < a->GetTableRowCount(0); r++)
                for (int col = 0; col < a->GetTableColCount(0); col++)
                    EXPECT_EQ(b->GetCellText(r, col, 0, 6), a->GetCellText(r, col, 0, 6)) << c.type;
        }
        to->InternalRelease();
        from->InternalRelease();
    }
}

TEST_F(GeneralData, TextSectionsAreCheckedExactly) {
    // Only the outer centres, 500 and 800, are written; the reader fills in 630, which is why the
    // DLF line below has three values. An empty line ends the subsystem names.
    const std::string head = "[Data]\nTHIRD_OCTAVE_FREQUENCY_DOMAIN\n500\n800\nPlate1-F\n\n\n";
    struct Case {
        std::string text;
        BOOL ok;
        int children;
    };
    // A section title in the wrong case fails the read, while a correct title with no blocks after
    // it is a valid empty set.
    const Case cases[] = {
        {head + "[clfs]\n", FALSE, 0},
        {head + "[CLFs]\n", TRUE, 0},
        {head + "[Total DLFs]\n[Total DLF Plate1-F]\t42\nPlate1-F\t0.1\t0.2\t0.3\n\n", TRUE, 1},
    };
    for (const Case& c : cases) {
        CString path = CreateTempFile("gd");
        // Binary mode writes the line ends exactly as they stand in the string.
        FILE* f = std::fopen(path, "wb");
        std::fwrite(c.text.data(), 1, c.text.size(), f);
        std::fclose(f);
        CHSEAGeneralData read("", nullptr, kKindClfData, nullptr);
        CStdioFile file(path, CFile::modeRead);
        EXPECT_EQ(read.ReadTextHeader(file), c.ok) << c.text;
        EXPECT_EQ(read.GetChildCount(), c.children) << c.text;
        file.Close();
        std::remove(path);
    }
}

// A text file whose reading fails at the first line that starts with the given text, as a
// disk or network fault would make it.
class CFailingTextFile : public CStdioFile {
public:
    CFailingTextFile(LPCTSTR lpszPath, const char* pszFailAt) : CStdioFile(lpszPath, CFile::modeRead), m_failAt(pszFailAt) {}
    BOOL ReadString(CString& rString) override {
        // The line is read before it is tested, so all lines ahead of the match arrive as usual
        // and the fault comes in the middle of the read.
        const BOOL bRead = CStdioFile::ReadString(rString);
        // The search from position 0 is a prefix test. An empty prefix would match every line, so
        // it is excluded and stands for a file that does not fail.
        if (bRead && !m_failAt.empty() && rString.str().rfind(m_failAt, 0) == 0)
            AfxThrowFileException(CFileException::genericException, EIO, GetFilePath());
        return bRead;
    }

private:
    std::string m_failAt;
};

// The blocks of a set end at the first one that is no block; a block whose file cannot be
// read, in its header line or in its values, fails the whole read.
TEST_F(GeneralData, AReadErrorInsideTheBlocksFailsTheRead) {
    const std::string text =
        "[Data]\nTHIRD_OCTAVE_FREQUENCY_DOMAIN\n500\n800\nPlate1-F\nPlate2-F\n\n\n[Total DLFs]\n"
        "[Total DLF Plate1-F]\t42\nPlate1-F\t0.1\t0.2\t0.3\n"
        "[Total DLF Plate2-F]\t42\nPlate2-F\t0.4\t0.5\t0.6\n\n";
    CString path = CreateTempFile("gd");
    FILE* f = std::fopen(path, "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    // The second case matters most: a fault in a block's header could pass for the normal end of
    // the blocks, and the set would be accepted with one spectrum missing.
    struct Case {
        const char* failAt;
        BOOL ok;
    } cases[] = {{"", TRUE}, {"[Total DLF Plate2-F]", FALSE}, {"Plate2-F\t0.4", FALSE}};
    for (const Case& c : cases) {
        CHSEAGeneralData read("", nullptr, kKindClfData, nullptr);
        CFailingTextFile file(path, c.failAt);
        EXPECT_EQ(read.ReadTextHeader(file), c.ok) << c.failAt;
        if (c.ok) EXPECT_EQ(read.GetChildCount(), 2);
    }
    // The block itself says that the file failed, without an exception.
    CFailingTextFile file(path, "[Data]");
    CHSEADlfFunction block("", "", 3, nullptr, 42);
    // The return value 0 alone does not say why nothing was read; ReadTextFailedOnFile separates a
    // file fault from text that is no block.
    EXPECT_EQ(block.ReadText(file), 0);
    EXPECT_TRUE(block.ReadTextFailedOnFile());
    EXPECT_FALSE(block.GetReadTextError().IsEmpty());
    std::remove(path);
}

TEST_F(GeneralData, ArchiveAndOlderSchemas) {
    set->FindOrAddClfFunction("Plate1-F", "Cav1-", nullptr, TRUE);
    // An extra node, so that the count after loading shows that the tree is archived along with
    // the spectra.
    set->GetTreeNode()->AddChild("KEY", "value", nullptr);
    auto* loaded = static_cast<CHSEAGeneralData*>(dstest::LoadObject(dstest::StoreObject(set),
                                                                     RUNTIME_CLASS(CHSEAGeneralData)));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetDataType(), 2);
    EXPECT_EQ(loaded->GetChildCount(), 1);
    // The child's parent must be the loaded set, not the one that was stored.
    EXPECT_EQ(loaded->GetChild(0)->GetParent(), loaded);
    EXPECT_EQ(loaded->GetTreeNode()->GetChildCount(), 1);
    loaded->InternalRelease();

    struct Legacy {
        WORD schema;
        const char* name;
        int id;
        DWORD type;
        int expectedID, expectedType;
        const char* expectedName;
    };
    // The older schemas had one type for both DLFs, so old type 3 becomes 3 or 4 depending on the
    // ID, and old 4 becomes 5. In the schema 1 cases the ID is replaced to suit the type.
    // Misspelled names are corrected, and the one for multiple CLFs also changes the ID.
    const Legacy cases[] = {
        {2, "Old", kKindIntrinsicDlfData, 3, kKindIntrinsicDlfData, 4, "Old"},
        {2, "Old", kKindTotalDlfData, 3, kKindTotalDlfData, 3, "Old"},
        {2, "Old", kKindInputPowerData, 4, kKindInputPowerData, 5, "Old"},
        {1, "Old", kKindClfData, 1, kKindClfDlfData, 1, "Old"},
        {1, "Old", kKindClfData, 4, kKindInputPowerData, 5, "Old"},
        {2, "Multiple Experimantal CLFs 3", kKindClfData, 2, kKindMultiExpClfData, 2, "Multiple Experimental CLFs 3"},
        {2, "Multiple Experimantal Target Energys", kKindEnergyRatioData, 6, kKindEnergyRatioData, 6,
         "Multiple Experimental Target Energies"},
    };
    for (const Legacy& c : cases) {
        dstest::ArchiveBytes a;
        // The bytes are put together by hand in the order in which the loader reads them, so these
        // calls must not be rearranged.
        a.NewClass("CHSEAGeneralData", c.schema).Element(c.name, c.id, 0).SubsystemTable({"Plate1-F"});
        a.Dword(0).Double(500).Double(800).Dword(c.type);
        auto* old = static_cast<CHSEAGeneralData*>(dstest::LoadObject(a.b, RUNTIME_CLASS(CHSEAGeneralData)));
        ASSERT_NE(old, nullptr) << c.name;
        EXPECT_EQ(old->GetID(), c.expectedID) << c.name << c.type;
        EXPECT_EQ(old->GetDataType(), c.expectedType) << c.name << c.type;
        EXPECT_EQ(old->GetName(), c.expectedName);
        // The archive holds just 500 and 800; the third-octave band between them is restored on
        // loading.
        EXPECT_EQ(old->GetBandCount(), 3);
        old->InternalRelease();
    }
}

TEST_F(GeneralData, Automation) {
    IDispatch* p = nullptr;
    ASSERT_EQ(CoCreateInstance(CHSEAGeneralData::guid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                               reinterpret_cast<void**>(&p)),
              S_OK);
    // This reaches the C++ object behind the interface without a release of its own at the end; it
    // is usable only as long as p is held.
    CHSEAGeneralData* made = static_cast<CHSEAGeneralData*>(CHSEAData::FromDispatch(p));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetName(), "");
    EXPECT_EQ(made->GetID(), -1);
    EXPECT_EQ(made->GetOctaveManager(), nullptr);
    // A set created through COM has no bands, so they are supplied before spectra are added.
    made->CopyBands(&bands);

    // Both optional arguments missing: no question, wave signs added.
    CallResult r = Call(p, "AddClfData", {S("Plate1"), S("Cav1"), Missing(), Missing()});
    ASSERT_NE(r.Dispatch(), nullptr);
    EXPECT_EQ(CMElement::FromDispatch(r.Dispatch())->GetName(), "CLF Plate1-F->Cav1-");
    // With the third argument missing, the swapped pair is found as well; with true, only the
    // order in which the spectrum was stored counts.
    EXPECT_NE(Call(p, "GetClf", {S("Cav1"), S("Plate1"), Missing()}).Dispatch(), nullptr);
    EXPECT_EQ(Call(p, "GetClf", {S("Cav1"), S("Plate1"), B(true)}).Dispatch(), nullptr);
    // Kind 4 gives a null object without an error, whereas kind 6 in the table below is an error.
    EXPECT_EQ(Call(p, "AddInputPowerData", {S("Plate1"), L(4)}).Dispatch(), nullptr);
    // Energy ratios work on base names, so the wave signs passed in are dropped from the name.
    EXPECT_EQ(CMElement::FromDispatch(Call(p, "AddEnergyRatioData", {S("Plate1-F"), S("Cav1-")}).Dispatch())->GetName(),
              "ER Cav1/Plate1");
    // Get members are looked up on the set, not the data-set members of the same names.
    EXPECT_EQ(Call(p, "GetTotalDlf", {S("Plate1")}).result.vt, VT_DISPATCH);
    // The energy ratio was the last spectrum added; the refused kind 4 and the plain lookups left
    // the type alone.
    EXPECT_EQ(Get(p, "DataType").Long(), 6);

    CHSEASubsystemTable* all = new CHSEASubsystemTable;
    for (const char* n : {"Plate1", "Cav1"}) all->Add(n);
    r = Call(p, "EliminateData", {Obj(all->GetIDispatch(FALSE))});
    ASSERT_NE(r.Dispatch(), nullptr);
    // The returned table lists what was removed. Both base names are kept, so it is empty, and the
    // CLF and the energy ratio remain.
    EXPECT_EQ(CHSEASubsystemTable::FromDispatch(r.Dispatch())->GetCount(), 0);
    EXPECT_EQ(made->GetChildCount(), 2);
    all->InternalRelease();

    // The last two numbers of a row are the expected error and the position of the argument at
    // fault, counted from 1, with 0 for none. A wrong type gives 5 and a null object 4.
    ExpectErrors(p, {
        {"data type 0", "DataType", DISPATCH_PROPERTYPUT, {L(0)}, 3, 1},
        {"kind 6", "AddInputPowerData", DISPATCH_METHOD, {S("Plate1"), L(6)}, 2, 2},
        {"kind text", "AddInputPowerData", DISPATCH_METHOD, {S("Plate1"), S("x")}, 5, 2},
        {"source not an object", "AddClfData", DISPATCH_METHOD, {S("Plate1"), S("Cav1"), L(1), Missing()}, 5, 3},
        {"source null", "AddTotalDlfData", DISPATCH_METHOD, {S("Plate1"), Obj(nullptr), Missing()}, 4, 2},
        {"no-prompt text", "AddTotalDlfData", DISPATCH_METHOD, {S("Plate1"), Missing(), S("x")}, 5, 3},
        {"import", "Import", DISPATCH_METHOD, {S("a.txt")}, 6, 0},
        {"export", "Export", DISPATCH_METHOD, {S("a.txt")}, 6, 0},
        {"model null", "CalcInputPower", DISPATCH_METHOD, {Obj(nullptr)}, 4, 1},
        {"model of another class", "CalcInputPower", DISPATCH_METHOD, {Obj(p)}, 5, 1},
        {"table null", "EliminateData", DISPATCH_METHOD, {Obj(nullptr)}, 4, 1},
    });
    // None of the refused calls, the assignment of 0 included, may have changed the type.
    EXPECT_EQ(made->GetDataType(), 6);

    // Dual: a pair without spectrum gives S_OK and null.
    IGeneralData* dual = nullptr;
    ASSERT_EQ(p->QueryInterface(IID_IGeneralData, reinterpret_cast<void**>(&dual)), S_OK);
    BSTR a = AfxAllocBstr("Plate2"), b = AfxAllocBstr("Cav2");
    // Starts as a non-null dummy, so the null found afterwards must have been written by the call.
    IClfFunc* clf = reinterpret_cast<IClfFunc*>(1);
    EXPECT_EQ(dual->GetClf(a, b, Missing(), &clf), S_OK);
    EXPECT_EQ(clf, nullptr);
    VARIANT_BOOL ok = VARIANT_TRUE;
    EXPECT_EQ(dual->Import(a, &ok), static_cast<HRESULT>(0x80040206));
    // The DLF, input-power and energy-ratio spectra come as the plain spectrum's interface, the
    // one they answer: a client reads their values through it.
    IFunc* fn = nullptr;
    // Each call below runs as an argument, so fn is already set when the body starts. The body
    // releases it and resets it to null; otherwise a later call that wrote nothing would pass with
    // the old pointer.
    auto spectrum = [&](const char* what, HRESULT hr) {
        EXPECT_EQ(hr, S_OK) << what;
        ASSERT_NE(fn, nullptr) << what;
        IFunc* again = nullptr;
        EXPECT_EQ(fn->QueryInterface(IID_IFunc, reinterpret_cast<void**>(&again)), S_OK) << what;
        EXPECT_EQ(again, fn) << what;
        // The query added a reference of its own, which is given back apart from the one held by
        // fn.
        if (again) again->Release();
        double v = -1;
        EXPECT_EQ(fn->get_Value(0, &v), S_OK) << what;
        fn->Release();
        fn = nullptr;
    };
    // Each Add comes before its Get, since the lookup needs an existing spectrum to return.
    spectrum("AddTotalDlfData", dual->AddTotalDlfData(a, Missing(), Missing(), &fn));
    spectrum("GetTotalDlf", dual->GetTotalDlf(a, &fn));
    spectrum("AddIntrinsicDlfData", dual->AddIntrinsicDlfData(a, Missing(), Missing(), &fn));
    spectrum("GetIntrinsicDlf", dual->GetIntrinsicDlf(a, &fn));
    spectrum("AddInputPowerData", dual->AddInputPowerData(a, L(0), &fn));
    spectrum("AddEnergyRatioData", dual->AddEnergyRatioData(a, b, &fn));
    spectrum("GetEnergyRatio", dual->GetEnergyRatio(a, b, &fn));
    SysFreeString(a);
    SysFreeString(b);
    // The query for the dual interface added a reference, so it and p are released separately;
    // made must not be used after that.
    dual->Release();
    p->Release();
}

}  // namespace
