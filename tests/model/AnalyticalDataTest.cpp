// The analytical data set of older projects: its archive, its model lookup, its connection flags
// and its conversion into the analytical SEA model when such a project loads.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/HSEAProject.h"
#include "app/OrvaneApp.h"
#include "core/ElementKinds.h"
#include "core/HSEAMatrixFunction.h"
#include "core/HSEAVectorFunction.h"
#include "core/OctaveManager.h"
#include "core/SubsystemTable.h"
#include "import/ModelData.h"
#include "model/HSEAJunction.h"
#include "model/HSEANeutralFile.h"
#include "model/HSEANode.h"
#include "model/ModelTestUtil.h"
#include "solver/ASEAModelData.h"
#include "solver/HSEAAnalyticalData.h"
#include "solver/HSEAAnalyticalDataFiles.h"

namespace {

using model_test::CMessageLog;
using model_test::FixtureBytes;

// The message ids that the tests expect to find in the log of CMessageLog.
constexpr UINT IDS_LEGACY_NEUTRAL_FILE = 7368;
constexpr UINT IDS_NO_IMPORTED_MODEL = 7520;
// The offset at which the archive starts in a fixture file. Bytes made by StoreObject have no such
// header, so loads from memory pass 0 instead.
constexpr std::size_t kProjectHeaderSize = 16;

// A project file of the fixtures, loaded as the document loads it (after the file header).
class LegacyProject : public ::testing::Test {
protected:
    // Overwrites m_pProject without releasing what it held, so a test calls it once. A test that
    // loads a second time releases the first project itself and assigns the member directly.
    CHSEAProject* Load(const char* pszFixture) {
        m_pProject = static_cast<CHSEAProject*>(model_test::LoadObject(
            FixtureBytes(pszFixture), RUNTIME_CLASS(CHSEAProject), kProjectHeaderSize, model_test::FixturePath(pszFixture)));
        return m_pProject;
    }
    // Runs also after a failed ASSERT, so the project is released on every way out of a test. The
    // null test covers a load that gave nothing. Afterwards the application must no longer point
    // to the released project.
    void TearDown() override {
        if (m_pProject) m_pProject->InternalRelease();
        EXPECT_EQ(theApp.GetCurrentProject(), nullptr);
    }
    // Holds one reference, given back with InternalRelease. Tests that reload must store the new
    // project here, or TearDown would release the old one a second time.
    CHSEAProject* m_pProject = nullptr;
};

// What the fixtures' data set holds, as the converted model must hold it.
void ExpectConvertedSpectra(CASEAModelData* pModel) {
    // The ASSERTs below leave this function but not the test that called it, so a caller goes on
    // after a failure here.
    CHSEASubsystemTable* pTable = pModel->GetSubsystemTable();
    ASSERT_EQ(pTable->GetCount(), 2);
    EXPECT_EQ(pTable->GetName(0), "P1-F");
    EXPECT_EQ(pTable->GetName(1), "C1-");
    CHSEAMatrixFunction* M = pModel->GetEtaMatrix(FALSE);
    ASSERT_NE(M, nullptr);
    ASSERT_EQ(M->GetFrequencyCount(), 3u);
    ASSERT_EQ(M->GetRowCount(), 2u);
    // Compares pointers: the matrix must use the model's own subsystem table, not an equal copy,
    // or a later change to the table would miss the matrix.
    EXPECT_EQ(M->GetRowTable(), pTable);
    // The indices are band, row, column. (1, 1, 0) is the second band from "C1-" to "P1-F", and
    // (2, 0, 1) the third band in the other direction, so exchanged rows and columns would be
    // noticed.
    EXPECT_DOUBLE_EQ(*M->GetValuePtr(1, 1, 0), 0.0201);
    EXPECT_DOUBLE_EQ(*M->GetValuePtr(2, 0, 1), 0.0112);
    CHSEAVectorFunction* n = pModel->GetModalDensityFunction(FALSE);
    ASSERT_NE(n, nullptr);
    // A vector function takes band and subsystem: this is the third band of "C1-".
    EXPECT_EQ(*n->GetValuePtr(2, 1), 4.0);
    CHSEAVectorFunction* k = pModel->GetWaveNumberFunction(FALSE);
    ASSERT_NE(k, nullptr);
    // The converted function must carry the kind of the live model, not kKindStoredWaveNumber,
    // under which a data set can store it.
    EXPECT_EQ(k->GetID(), kKindWaveNumber);
    EXPECT_EQ(*k->GetValuePtr(2, 1), 22.0);
}

// Follows one project through the conversion and then through two round trips, first the converted
// model alone and then the whole project. The spectra are checked after each load, because equal
// bytes alone would not show that the values are right.
TEST_F(LegacyProject, AnOldAnalyticalDataSetBecomesTheAnalyticalModel) {
    CMessageLog log;
    CHSEAProject* pProject = Load("legacy_analytical.orv");
    ASSERT_NE(pProject, nullptr);
    EXPECT_TRUE(log.ids.empty());
    // The model takes the place of the data set: one child remains, and a search for the old class
    // finds nothing.
    ASSERT_EQ(pProject->GetChildCount(), 1);
    EXPECT_EQ(pProject->FindByClass(RUNTIME_CLASS(CHSEAAnalyticalData), 1), nullptr);
    CASEAModelData* pModel = pProject->GetASEAModelData(FALSE);
    ASSERT_NE(pModel, nullptr);
    EXPECT_EQ(pModel->GetParent(), pProject);
    ExpectConvertedSpectra(pModel);

    // The result files, equal to those stored.
    CHSEAAnalyticalDataFiles expected;
    // Built by hand and compared as a whole with IsEqual, so the settings not touched here must
    // have their defaults in the converted model too.
    expected.SetFlagD(TRUE);
    expected.SetFlagA(TRUE);
    expected.SetEtaFile("C:\\AutoSEA\\eta.txt");
    // Kinds 1 and 6 are the enabled ones; kind 1 gets "wave1.txt" and "density1.txt", kind 6 the
    // same names with a 6.
    for (int kind : {1, 6}) {
        expected.SetEnabled(kind, TRUE);
        expected.SetWaveNumberFile(kind, CString("wave") + CString(std::to_string(kind)) + ".txt");
        expected.SetModalDensityFile(kind, CString("density") + CString(std::to_string(kind)) + ".txt");
    }
    ASSERT_NE(pModel->GetAnalyticalDataFiles(), nullptr);
    EXPECT_TRUE(pModel->GetAnalyticalDataFiles()->IsEqual(expected));

    // The imported model moved under it and gave its bands.
    CModelData* pImported = pModel->GetModelData(FALSE);
    ASSERT_NE(pImported, nullptr);
    EXPECT_EQ(pImported->GetParent(), pModel);
    // The project must still find the imported model although it is now a grandchild, and must
    // give the same object, not a second one.
    EXPECT_EQ(pProject->GetModelData(FALSE), pImported);
    COctaveManager* pBands = pModel->GetOctaveManager();
    ASSERT_NE(pBands, nullptr);
    EXPECT_EQ(pBands->GetDomainType(), 0);
    // Three bands, as many as the frequencies of the converted matrix.
    ASSERT_EQ(pBands->GetCount(), 3);
    EXPECT_EQ(pBands->GetFrequency(0), 500.0);
    EXPECT_EQ(pBands->GetFrequency(2), 800.0);

    // Stored, loaded and stored again: the same bytes.
    const std::vector<BYTE> stored = model_test::StoreObject(pModel);
    // Loaded on its own, without a project around it. The test holds the reference and releases it
    // below.
    auto* pBack = static_cast<CASEAModelData*>(model_test::LoadObject(stored, RUNTIME_CLASS(CASEAModelData)));
    ASSERT_NE(pBack, nullptr);
    ExpectConvertedSpectra(pBack);
    // The comparison of bytes also covers fields that ExpectConvertedSpectra does not look at.
    EXPECT_EQ(model_test::StoreObject(pBack), stored);
    pBack->InternalRelease();

    // The whole project, saved (through memory, so without a new history generation), loaded
    // from the same path and saved again: the same bytes.
    const std::vector<BYTE> project = model_test::StoreObject(pProject);
    // The bytes were taken before this release. After it pProject, pModel, pImported and pBands no
    // longer point to live objects, so the rest of the test goes through m_pProject.
    m_pProject->InternalRelease();
    // The offset is 0 because the bytes in memory start with the archive itself.
    m_pProject = static_cast<CHSEAProject*>(model_test::LoadObject(
        project, RUNTIME_CLASS(CHSEAProject), 0, model_test::FixturePath("legacy_analytical.orv")));
    ASSERT_NE(m_pProject, nullptr);
    ASSERT_NE(m_pProject->GetASEAModelData(FALSE), nullptr);
    ExpectConvertedSpectra(m_pProject->GetASEAModelData(FALSE));
    EXPECT_NE(m_pProject->GetModelData(FALSE), nullptr);
    EXPECT_EQ(model_test::StoreObject(m_pProject), project);
    // The log has been open since before the first load, so this covers the conversion, the stores
    // and the second load.
    EXPECT_TRUE(log.ids.empty());
}

// If the loader skipped too much or too little of the older layout, all values after that place
// would be shifted. The spectra check therefore also proves that the reading position is right.
TEST_F(LegacyProject, ASchema1DataSetSkipsItsNineWords) {
    CMessageLog log;
    CHSEAProject* pProject = Load("legacy_schema1.orv");
    ASSERT_NE(pProject, nullptr);
    CASEAModelData* pModel = pProject->GetASEAModelData(FALSE);
    ASSERT_NE(pModel, nullptr);
    ExpectConvertedSpectra(pModel);
    EXPECT_NE(pModel->GetModelData(FALSE), nullptr);
    EXPECT_TRUE(log.ids.empty());
}

// The conversion must succeed although the element found in the imported model's place is a legacy
// document: the user gets a message, the spectra arrive, and the project reports no imported
// model.
TEST_F(LegacyProject, ALegacyDocumentIsNoImportedModel) {
    CMessageLog log;
    CHSEAProject* pProject = Load("legacy_document.orv");
    ASSERT_NE(pProject, nullptr);
    // An ASSERT, because front() on an empty list is undefined.
    ASSERT_FALSE(log.ids.empty());
    EXPECT_EQ(log.ids.front(), IDS_LEGACY_NEUTRAL_FILE);
    ASSERT_EQ(pProject->GetChildCount(), 1);
    CASEAModelData* pModel = pProject->GetASEAModelData(FALSE);
    ASSERT_NE(pModel, nullptr);
    ExpectConvertedSpectra(pModel);
    EXPECT_EQ(pProject->GetModelData(FALSE), nullptr);

    // The document goes with the conversion: it stands as the model's kind-21 child, and the
    // project stored and loaded again still holds it.
    auto* pDocument = dynamic_cast<CHSEANeutralFile*>(pModel->FindByID(CHSEANeutralFile::nKind, 1));
    ASSERT_NE(pDocument, nullptr);
    EXPECT_EQ(pDocument->GetParent(), pModel);
    // A copy of the name, because the document is destroyed with the project two lines below.
    const CString strName = pDocument->GetName();
    const std::vector<BYTE> project = model_test::StoreObject(pProject);
    m_pProject->InternalRelease();
    m_pProject = static_cast<CHSEAProject*>(model_test::LoadObject(
        project, RUNTIME_CLASS(CHSEAProject), 0, model_test::FixturePath("legacy_document.orv")));
    ASSERT_NE(m_pProject, nullptr);
    ASSERT_NE(m_pProject->GetASEAModelData(FALSE), nullptr);
    // A dynamic_cast of null gives null, so a missing child and a child of another class both end
    // at the ASSERT.
    auto* pBack = dynamic_cast<CHSEANeutralFile*>(
        m_pProject->GetASEAModelData(FALSE)->FindByID(CHSEANeutralFile::nKind, 1));
    ASSERT_NE(pBack, nullptr);
    EXPECT_EQ(pBack->GetName(), strName);
    EXPECT_EQ(model_test::StoreObject(m_pProject), project);
}

// An older project whose document holds every family of the legacy model loads with it, and
// stored and loaded again gives the same bytes.
TEST_F(LegacyProject, AProjectHoldingEveryLegacyFamilyLoads) {
    CMessageLog log;
    CHSEAProject* pProject = Load("legacy_every_class.orv");
    ASSERT_NE(pProject, nullptr);
    // Only the note that the document cannot serve as an imported model.
    ASSERT_FALSE(log.ids.empty());
    // Says that every logged message is this note, however often it came. The cast matches the
    // signed type that std::count returns.
    EXPECT_EQ(std::count(log.ids.begin(), log.ids.end(), IDS_LEGACY_NEUTRAL_FILE), static_cast<long>(log.ids.size()));
    CASEAModelData* pModel = pProject->GetASEAModelData(FALSE);
    ASSERT_NE(pModel, nullptr);
    auto* pDocument = dynamic_cast<CHSEANeutralFile*>(pModel->FindByID(CHSEANeutralFile::nKind, 1));
    ASSERT_NE(pDocument, nullptr);
    std::vector<std::string> names;
    // Collected in child order, so the comparison below fixes the sequence and the number of the
    // sets as well as their names.
    for (int i = 0; i < pDocument->GetChildCount(); ++i) names.emplace_back(pDocument->GetChild(i)->GetName().GetString());
    EXPECT_EQ(names, (std::vector<std::string>{"Nodes", "SpectralFunctions", "ComplexSpectralFunctions", "Materials",
                                               "Cross Sections", "Isolator", "Faces", "Subsystems", "Source Loads",
                                               "Junctions", "Connections"}));
    // Runs parallel to the names above: counts[3] = 6 belongs to "Materials" and counts[4] = 13 to
    // "Cross Sections". The leading 0 is a placeholder that the loop skips.
    const int counts[] = {0, 2, 1, 6, 13, 8, 1, 3, 7, 8, 5};
    for (int i = 0; i < pDocument->GetChildCount(); ++i) {
        if (i == 0) continue;  // the node set keeps its nodes as records
        EXPECT_EQ(pDocument->GetChild(i)->GetChildCount(), counts[i]) << names[static_cast<std::size_t>(i)];
        for (int j = 0; j < pDocument->GetChild(i)->GetChildCount(); ++j)
            EXPECT_EQ(pDocument->GetChild(i)->GetChild(j)->GetParent(), pDocument->GetChild(i));
    }
    // The node set has no child elements to count, so its nodes are asked for directly.
    EXPECT_EQ(pDocument->GetNodeSet(FALSE)->GetNodeCount(), 3);
    EXPECT_EQ(pDocument->FindJunction("L1", FALSE)->GetConnectedSubsystemCount(), 2);

    // Everything needed from the first project is taken by now; pProject, pModel and pDocument are
    // not used after the release that follows.
    const std::vector<BYTE> project = model_test::StoreObject(pProject);
    m_pProject->InternalRelease();
    m_pProject = static_cast<CHSEAProject*>(model_test::LoadObject(
        project, RUNTIME_CLASS(CHSEAProject), 0, model_test::FixturePath("legacy_every_class.orv")));
    ASSERT_NE(m_pProject, nullptr);
    EXPECT_EQ(model_test::StoreObject(m_pProject), project);
}

// Checks the data set itself, without a project that would convert it: first the state of a new
// one, then what an archive brings back.
TEST(AnalyticalData, AStoredDataSetLoadsBack) {
    CHSEAAnalyticalData data(nullptr);
    EXPECT_EQ(data.GetName(), "Analytical SEA Data");
    EXPECT_EQ(data.GetID(), kKindAnalyticalModel);
    EXPECT_EQ(data.GetSubsystemTable()->GetCount(), 0);
    EXPECT_EQ(data.GetAnalyticalDataFiles(), nullptr);
    data.GetSubsystemTable()->Add("P1-F");
    auto pFiles = std::make_unique<CHSEAAnalyticalDataFiles>();
    pFiles->SetEtaFile("eta.txt");
    // The data set takes ownership and pFiles is empty afterwards. Before this call it had no file
    // settings at all, which is why null was expected above.
    data.SetAnalyticalDataFiles(std::move(pFiles));
    // Added under the stored kind, but expected below as kKindWaveNumber: loading turns the one
    // into the other.
    data.AddChild(new CHSEAVectorFunction("k", data.GetSubsystemTable(), 0, &data, kKindStoredWaveNumber));
    const std::vector<BYTE> stored = model_test::StoreObject(&data);
    auto* pBack = static_cast<CHSEAAnalyticalData*>(model_test::LoadObject(stored, RUNTIME_CLASS(CHSEAAnalyticalData)));
    ASSERT_NE(pBack, nullptr);
    EXPECT_EQ(pBack->GetSubsystemTable()->GetName(0), "P1-F");
    ASSERT_NE(pBack->GetAnalyticalDataFiles(), nullptr);
    EXPECT_EQ(pBack->GetAnalyticalDataFiles()->GetEtaFile(), "eta.txt");
    ASSERT_EQ(pBack->GetChildCount(), 1);
    EXPECT_EQ(pBack->GetChild(0)->GetID(), kKindWaveNumber);
    EXPECT_EQ(pBack->GetChild(0)->GetParent(), pBack);
    pBack->InternalRelease();
}

// An empty place is reported only on request, with IDS_NO_IMPORTED_MODEL. A legacy document in it
// is reported whether or not the caller asks, with its own message.
TEST(AnalyticalData, ALegacyDocumentInTheModelPlaceIsAlwaysReported) {
    CMessageLog log;
    CHSEAAnalyticalData data(nullptr);
    EXPECT_EQ(data.GetModelData(FALSE), nullptr);
    EXPECT_TRUE(log.ids.empty());
    EXPECT_EQ(data.GetModelData(TRUE), nullptr);
    EXPECT_EQ(log.ids, std::vector<UINT>{IDS_NO_IMPORTED_MODEL});
    // The log collects until it is cleared; without this the next comparison would see the earlier
    // id too.
    log.ids.clear();
    data.AddChild(new CHSEANeutralFile(&data));
    for (BOOL bReport : {FALSE, TRUE}) {
        EXPECT_EQ(data.GetModelData(bReport), nullptr);
        EXPECT_EQ(log.ids, std::vector<UINT>{IDS_LEGACY_NEUTRAL_FILE});
        log.ids.clear();
    }
    // The analytical SEA model recognises the document the same way, and the first element of
    // kind 21 decides.
    CASEAModelData model(nullptr);
    // The order of the two AddChild calls matters: the document comes first, so the lookup gives
    // null although a real imported model stands behind it.
    model.AddChild(new CHSEANeutralFile(&model));
    model.AddChild(new CModelData(&model));
    EXPECT_EQ(model.GetModelData(FALSE), nullptr);
    EXPECT_EQ(log.ids, std::vector<UINT>{IDS_LEGACY_NEUTRAL_FILE});
}

// The matrix names its rows "P1-F" or "C1-", the connection table plainly "P1" or "C1". A flag is
// set per pair and band where the matrix, looked up under the suffixed names, holds a value other
// than zero.
TEST(AnalyticalData, RecomputeFlagsPairsFromTheMatrixUnderTheirSuffixedNames) {
    CHSEAAnalyticalData data(nullptr);
    COctaveManager bands;
    // Each band gets its frequency and two limits a factor 1.12 away, for 500 about 446.4 and 560.
    for (double f : {500.0, 630.0, 800.0}) bands.AddBand(f, f / 1.12, f * 1.12);
    bands.SetDomainType(0);
    data.CopyBands(&bands);
    CHSEASubsystemTable* pOwn = data.GetSubsystemTable();
    // The order differs from that of the connection table: P1 is 1 here and 0 there. Code that
    // used the one index in the other table would set the wrong flags.
    for (const char* s : {"X1-S", "P1-F", "C1-"}) pOwn->Add(s);
    auto* M = new CHSEAMatrixFunction("Eta", pOwn, pOwn, 3, &data, kKindEtaMatrix);
    data.AddChild(M);
    for (int b = 0; b < 3; ++b) {
        *M->GetValuePtr(b, 1, 2) = b == 1 ? 0.0 : 0.5;  // P1-F to C1-
        *M->GetValuePtr(b, 0, 0) = 1.0;                 // X1-S: found under neither form
    }
    CHSEASubsystemTable connections;
    for (const char* s : {"P1", "C1", "X1"}) connections.Add(s);
    EXPECT_TRUE(data.SetConnectionInfo(&connections));
    for (int b = 0; b < 3; ++b) {
        // GetConnectionFlag takes the pair first and the band last, and counts in the connection
        // table: (0, 1, b) is P1 to C1, stored as (b, 1, 2) in the matrix. The value is 0 in band
        // 1 and 0.5 in the others, so the flags are 1, 0, 1.
        EXPECT_EQ(data.GetConnectionFlag(0, 1, b), b == 1 ? 0 : 1) << b;
        // The reverse pair was never given a value, which shows that the flags have a direction.
        EXPECT_EQ(data.GetConnectionFlag(1, 0, b), 0) << b;
        // X1 has the value 1.0 in the matrix, yet gets no flag because "X1-S" does not match its
        // name.
        EXPECT_EQ(data.GetConnectionFlag(2, 2, b), 0) << b;
    }
    EXPECT_EQ(data.Recompute(), 1);
}

}  // namespace
