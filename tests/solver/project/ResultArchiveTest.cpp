// Archive forms of results and their analyses: a solved result with error logs, power
// contribution, dominant paths and input contribution stored and read back; paths and power
// contributions of the older schemas; damaged counts.
#include <gtest/gtest.h>

#include <cstring>

#include "ResultTestUtil.h"
#include "core/OctaveManager.h"
#include "platform/base/Archive.h"
#include "platform/base/File.h"
#include "solver/HSEADominantPathData.h"
#include "solver/HSEAPowerContribution.h"
#include "solver/InputContribution.h"
#include "solver/ErrorLog.h"

using namespace result_test;

namespace {

std::string Store(CObject* pObject) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar.WriteObject(pObject);
    }
    // The length is read after the inner scope has closed: a CArchive buffers what it is given,
    // and its destructor flushes the rest into the file. Read earlier, the bytes could be cut
    // short.
    const auto n = static_cast<std::size_t>(file.GetLength());
    std::string bytes(n, '\0');
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(n));
    return bytes;
}

// The caller owns the returned object and frees it as its class demands: the tests delete paths
// and call ExternalRelease on results and contributions. ReadObject checks the stored class
// against pClass, which is what makes the static_casts at the call sites valid.
CObject* Load(const std::string& bytes, const CRuntimeClass* pClass) {
    CMemFile file;
    file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    // Writing leaves the position at the end of the file, so without this the archive would find
    // nothing to read.
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    return ar.ReadObject(pClass);
}

// Bytes written by hand with an archive: a class tag of the schema, then the body.
template <class Body> std::string Handmade(const char* pszClass, WORD nSchema, Body body) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        // The tag of a class's first appearance in an archive: 0xFFFF, the schema, the length of
        // the name, then the name without a terminator. "CHSEAPath" of schema 1 gives the words
        // 0xFFFF, 1 and 9 and nine characters. The body must then write its fields with the exact
        // types and order that the class reads for that schema.
        ar << static_cast<WORD>(0xFFFF) << nSchema << static_cast<WORD>(std::strlen(pszClass));
        ar.Write(pszClass, static_cast<UINT>(std::strlen(pszClass)));
        body(ar);
    }
    const auto n = static_cast<std::size_t>(file.GetLength());
    std::string bytes(n, '\0');
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(n));
    return bytes;
}

class ResultArchiveTest : public ResultFixture {};

TEST_F(ResultArchiveTest, SolvedResultWithItsAnalyses) {
    AddImported({{"P1", 1, 10}, {"P2", 1, 10}, {"Room", 6, 30}});
    CSEAModelData* pModel = AddModel({"P1-F", "P2-F", "Room-"}, {100, 125});
    FillRandom(pModel, 5u);
    auto* pResult = new CHSEAResultData(pModel, "P1", "Unit", project);
    project->AddChild(pResult);
    ASSERT_TRUE(pResult->SetUnitInputPower("P1-F"));
    // Solving comes before the three analyses, which work on the solved energies. It also leaves
    // the one error log per band that is checked on the copy.
    ASSERT_TRUE(pResult->Update(FALSE));
    // With TRUE the analyses stay with the result as its children, so they are stored with it and
    // FindByClass finds them on both sides.
    ASSERT_NE(pResult->CalcPowerContribution("Room-", TRUE), nullptr);
    ASSERT_NE(pResult->CalcDominantPath("Room-", TRUE, -1), nullptr);
    ASSERT_NE(pResult->CalcInputContribution("Room-", TRUE), nullptr);

    auto* pCopy = static_cast<CHSEAResultData*>(Load(Store(pResult), RUNTIME_CLASS(CHSEAResultData)));
    ASSERT_NE(pCopy, nullptr);
    EXPECT_EQ(pCopy->GetName(), pResult->GetName());
    EXPECT_EQ(pCopy->GetModelNumber(), pModel->GetSerialNumber());
    EXPECT_EQ(pCopy->GetSourceSubsystem(), CString("P1-F"));
    EXPECT_EQ(pCopy->GetChildCount(), pResult->GetChildCount());
    for (int b = 0; b < 2; ++b) {
        ASSERT_EQ(pCopy->GetErrorLogCount(b), 1);
        // The model has no update logs, so the solve is logged under update number 0.
        EXPECT_EQ(pCopy->GetLastErrorLog(b)->GetUpdateNumber(), 0);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(*pCopy->GetModalEnergy(FALSE)->GetValuePtr(b, i), *pResult->GetModalEnergy(FALSE)->GetValuePtr(b, i));
    }
    // The analyses read their subsystems from the loaded result's table again.
    auto* pContribution = static_cast<CHSEAPowerContribution*>(pCopy->FindByClass(RUNTIME_CLASS(CHSEAPowerContribution), 1));
    ASSERT_NE(pContribution, nullptr);
    // Compares pointers, not contents: the contribution must share the table of the loaded result
    // rather than hold one of its own.
    EXPECT_EQ(pContribution->GetSubsystemTable(), pCopy->GetSubsystemTable());
    EXPECT_EQ(pContribution->GetColumnName(1), CString("P2-F"));
    auto* pOriginal = static_cast<CHSEAPowerContribution*>(pResult->FindByClass(RUNTIME_CLASS(CHSEAPowerContribution), 1));
    EXPECT_EQ(*pContribution->GetInflowTotalPtr(1), *pOriginal->GetInflowTotalPtr(1));
    auto* pPaths = static_cast<CHSEADominantPathData*>(pCopy->FindByClass(RUNTIME_CLASS(CHSEADominantPathData), 1));
    auto* pPathsBefore = static_cast<CHSEADominantPathData*>(pResult->FindByClass(RUNTIME_CLASS(CHSEADominantPathData), 1));
    ASSERT_NE(pPaths, nullptr);
    for (int r = 0; r < pPaths->GetRankCount(); ++r)
        for (int i = 0; i < pPaths->GetPathLength(0, r); ++i)
            EXPECT_EQ(pPaths->GetNodeMarker(0, r, i), pPathsBefore->GetNodeMarker(0, r, i));
    EXPECT_EQ(pPaths->FindMarkedPath(0), pPathsBefore->FindMarkedPath(0));
    auto* pInput = static_cast<CInputContribution*>(pCopy->FindByClass(RUNTIME_CLASS(CInputContribution), 1));
    ASSERT_NE(pInput, nullptr);
    // P1-F is the only subsystem with input power, so source column 0 accounts for all of the
    // energy in Room-, 100 percent.
    EXPECT_EQ(*pInput->GetValuePtr(1, 0, CInputContribution::kindRate), 100.0);
    // The copy was not added to the project, so the test has to release it; pResult was added as a
    // child.
    pCopy->ExternalRelease();
}

// Paths stored before marker codes: the markers are the texts of the loaded language.
TEST(DominantPathArchiveTest, PathsOfSchemaOne) {
    const CString strLoop = GetDominantPathMarkerText(DP_MARKER_LOOP);
    const std::string bytes = Handmade("CHSEAPath", 1, [&](CArchive& ar) {
        // Two nodes, each a text and a value. On loading, a text equal to a marker's text becomes
        // that marker's code, and any other text, like X-F, stays a subsystem name.
        ar << static_cast<DWORD>(2) << CString("X-F") << 1.5 << strLoop << 1.5;
    });
    auto* pPath = static_cast<CHSEAPath*>(Load(bytes, RUNTIME_CLASS(CHSEAPath)));
    ASSERT_NE(pPath, nullptr);
    ASSERT_EQ(pPath->GetLength(), 2);
    EXPECT_EQ(pPath->GetMarker(0), DP_NODE_SUBSYSTEM);
    EXPECT_EQ(pPath->GetMarker(1), DP_MARKER_LOOP);
    // Stored again, the codes travel with it.
    auto* pAgain = static_cast<CHSEAPath*>(Load(Store(pPath), RUNTIME_CLASS(CHSEAPath)));
    EXPECT_EQ(pAgain->GetMarker(1), DP_MARKER_LOOP);
    delete pAgain;
    delete pPath;
}

// Schema 1 held the power table as floats and no leak table.
TEST(PowerContributionArchiveTest, SchemaOneFloats) {
    const std::string bytes = Handmade("CHSEAPowerContribution", 1, [](CArchive& ar) {
        ar << CString("Power Contribution [A-F]") << static_cast<DWORD>(56) << static_cast<DWORD>(0);
        ar << static_cast<DWORD>(1) << 100.0;
        ar << static_cast<DWORD>(2);
        // One row for the single band, with one value more than there are subsystems. All three
        // are exact in binary, so the floats compare equal to the doubles below.
        ar << 1.5f << -0.5f << 0.25f;
    });
    auto* pc = static_cast<CHSEAPowerContribution*>(Load(bytes, RUNTIME_CLASS(CHSEAPowerContribution)));
    ASSERT_NE(pc, nullptr);
    EXPECT_EQ(pc->GetSubsystemCount(), 2);
    EXPECT_EQ(*pc->GetValuePtr(0, 0, CHSEAPowerContribution::kindPower), 1.5);
    EXPECT_EQ(*pc->GetValuePtr(0, 1, CHSEAPowerContribution::kindLeak), 0.0);
    // The bytes hold no totals, so loading has to work them out: the positive values give 1.5 +
    // 0.25 = 1.75, and the negative one in column 1 is the first outflow.
    EXPECT_EQ(*pc->GetInflowTotalPtr(0), 1.75);
    EXPECT_EQ(pc->GetOutflowIndex(0, 0), 1);
    pc->ExternalRelease();
}

TEST(PowerContributionArchiveTest, DamagedCountsAreRefused) {
    const std::string bytes = Handmade("CHSEAPowerContribution", 2, [](CArchive& ar) {
        ar << CString("x") << static_cast<DWORD>(56) << static_cast<DWORD>(0);
        ar << static_cast<DWORD>(3) << 100.0 << 125.0 << 160.0;
        // All before this count is well formed. Three bands of 0x7FFFFFFF subsystems would
        // overflow a 32-bit size, so the count must be refused before tables are sized by it.
        ar << static_cast<DWORD>(0x7FFFFFFF);
    });
    EXPECT_THROW(Load(bytes, RUNTIME_CLASS(CHSEAPowerContribution)), CArchiveException);
}

// Band changes: the analyses keep their rows with their frequencies.
TEST(ContributionBandsTest, RowsFollowTheBands) {
    CHSEASubsystemTable* pTable = new CHSEASubsystemTable;
    pTable->Add("A-F");
    pTable->Add("B-F");
    CHSEAPowerContribution pc("A-F", pTable, 2, nullptr);
    CInputContribution ic("In", pTable, 2, nullptr);
    CHSEADominantPathData dp("A-F", 2, 1, nullptr);
    // Band 0 (100 Hz) gets 1, 3 and 5 and band 1 (125 Hz) gets 2, 4 and 6, so each value checked
    // below tells which band its row came from.
    for (int b = 0; b < 2; ++b) {
        *pc.GetFrequencyPtr(b) = *ic.GetFrequencyPtr(b) = *dp.GetFrequencyPtr(b) = 100.0 + 25 * b;
        *pc.GetValuePtr(b, 1, 0) = 1.0 + b;
        *ic.GetValuePtr(b, 1, 0) = 3.0 + b;
        dp.AddNode(b, 0, "B-F", 5.0 + b);
    }
    // Totals must exist before the bands change, as the checks below expect them to move with
    // their rows.
    pc.CalcTotalsAndRates();
    ic.CalculateContributionRate();
    pTable->ExternalRelease();
    // 100 Hz leaves, 160 Hz comes (a copy of the last band's rows for the contributions).
    COctaveManager bands;
    bands.AddBand(125, 112, 140);
    bands.AddBand(160, 140, 180);
    bands.SetDomainType(0);
    pc.SyncFrequencies(&bands);
    ic.SyncFrequencies(&bands);
    dp.SyncFrequencies(&bands);
    ASSERT_EQ(pc.GetFrequencyCount(), 2u);
    // The 125 Hz row has moved from index 1 to index 0 and brought its 2.0 along; the new 160 Hz
    // row repeats it.
    EXPECT_EQ(*pc.GetValuePtr(0, 1, 0), 2.0);
    EXPECT_EQ(*pc.GetValuePtr(1, 1, 0), 2.0);
    EXPECT_EQ(*pc.GetInflowTotalPtr(1), 2.0);
    EXPECT_EQ(*ic.GetValuePtr(0, 1, 0), 4.0);
    EXPECT_EQ(*ic.GetValuePtr(1, 2, 0), 4.0);  // the overall column
    EXPECT_EQ(dp.GetPathLength(0, 0), 1);
    EXPECT_EQ(*dp.GetNodeValuePtr(0, 0, 0), 6.0);
    EXPECT_EQ(dp.GetPathLength(1, 0), 0);  // a new band has no paths until the analysis runs again
}

} // namespace
