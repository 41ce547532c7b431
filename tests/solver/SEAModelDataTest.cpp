// The SEA model base: read-outs of the loss-factor matrix, spectrum builders, copies, connection
// flags and the archive form with its older schemas.
#include "core/ElementKinds.h"
#include "solver/SEAModelData.h"
#include "support/TestContext.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/GfxCalc.h"
#include "core/HSEAClfFunction.h"
#include "core/HSEADlfFunction.h"
#include "core/HSEAMatrixFunction.h"
#include "core/HSEAVectorFunction.h"
#include "core/OctaveManager.h"
#include "core/TvData.h"
#include "core/TvDataList.h"
#include "platform/base/Archive.h"
#include "platform/base/File.h"
#include "solver/1WModalEnergyGroup.h"
#include "solver/SolverMessage.h"
#include "solver/UpdateLog.h"
#include "solver/ModClf.h"

namespace {

// The no-value marker that some read-outs return in place of a number. It is compared exactly,
// without tolerance.
constexpr double F = CGfxCalc::NoValue;

// The message handler is a plain function without state of its own, so it collects into this
// file-wide list, which outlives a single test.
std::vector<CString> g_sEAModelDataMessages;
void CollectMessage_SEAModelData(UINT, const CString& strText) { g_sEAModelDataMessages.push_back(strText); }

// Band centres in Hz, indexed by band. MakeModel reads one per band, so nBands may be 4 at most.
const double g_centres[] = {100.0, 125.0, 160.0, 200.0};

// A model over the given names with M, n and wave numbers of nBands third-octave bands from
// 100 Hz (band limits ±10 % for the mode counts).
CSEAModelData* MakeModel(const std::vector<CString>& names, int nBands) {
    COctaveManager bands;
    // The limits give band 0 the range 90 to 110 Hz, a width of 20 Hz on which the expected mode
    // count rests.
    for (int k = 0; k < nBands; ++k)
        bands.AddBand(g_centres[k], 0.9 * g_centres[k], 1.1 * g_centres[k]);
    bands.SetDomainType(0);
    // The caller gets the model and must end its use with ExternalRelease.
    auto* pModel = new CSEAModelData("Model", nullptr, kKindHybridModel, &bands);
    // The order of the names fixes the indices: the first name is row and column 0 of M and entry
    // 0 of n and k. All three functions are built over this one table.
    CHSEASubsystemTable* pTable = pModel->GetSubsystemTable();
    for (const CString& s : names)
        pTable->Add(s);
    auto* M = new CHSEAMatrixFunction("Eta", pTable, pTable, nBands, pModel, kKindEtaMatrix);
    auto* n = new CHSEAVectorFunction("n", pTable, nBands, pModel, kKindModalDensity);
    auto* k = new CHSEAVectorFunction("k", pTable, nBands, pModel, kKindWaveNumber);
    // One chained assignment gives the three functions the same centre for each band. Their values
    // are left as constructed, for the tests to fill.
    for (int b = 0; b < nBands; ++b)
        *M->GetFrequencyPtr(b) = *n->GetFrequencyPtr(b) = *k->GetFrequencyPtr(b) = g_centres[b];
    pModel->AddChild(M);
    pModel->AddChild(n);
    pModel->AddChild(k);
    return pModel;
}

// The two-subsystem model of the consistency rule: n = 2 and 4, DLFs 0.01 and 0.02, η12 = 0.001.
CSEAModelData* MakeTwoSubsystemModel() {
    // P1-F gets index 0 and P2-F index 1, which the value pointers below rely on.
    CSEAModelData* pModel = MakeModel({"P1-F", "P2-F"}, 2);
    CHSEAMatrixFunction* M = pModel->GetEtaMatrix(FALSE);
    CHSEAVectorFunction* n = pModel->GetModalDensityFunction(FALSE);
    CHSEAVectorFunction* k = pModel->GetWaveNumberFunction(FALSE);
    // Each diagonal entry starts as n·DLF, 0.02 and 0.08, and the coupling is added afterwards.
    // The wave numbers differ by band and subsystem, so a mix-up of either index shows.
    for (int b = 0; b < 2; ++b) {
        *n->GetValuePtr(b, 0) = 2.0;
        *n->GetValuePtr(b, 1) = 4.0;
        *k->GetValuePtr(b, 0) = 10.0 + b;
        *k->GetValuePtr(b, 1) = 20.0 + b;
        *M->GetValuePtr(b, 0, 0) = 2.0 * 0.01;
        *M->GetValuePtr(b, 1, 1) = 4.0 * 0.02;
        // The same f = 0.002 serves both directions, which makes η21 = 0.002 / 4 = 0.0005. The
        // diagonals become 0.022 and 0.082, and each column still sums to its n·DLF. Subtracting
        // from the off-diagonal entries relies on a new matrix holding zeros.
        const double f = 2.0 * 0.001;
        *M->GetValuePtr(b, 0, 1) -= f;
        *M->GetValuePtr(b, 1, 0) -= f;
        *M->GetValuePtr(b, 0, 0) += f;
        *M->GetValuePtr(b, 1, 1) += f;
    }
    return pModel;
}

// WriteObject puts the class name and schema in front of the object's data. WithSchema and the
// older-schema test depend on that header.
std::string Store(CObject* pObject) {
    CMemFile file;
    {
        // The archive buffers its output, so it must be closed before the file's bytes are read
        // below.
        CArchive ar(&file, CArchive::store);
        ar.WriteObject(pObject);
        ar.Close();
    }
    return std::string(reinterpret_cast<const char*>(file.GetData()), static_cast<std::size_t>(file.GetLength()));
}

// Returns a new model, which the caller releases.
CSEAModelData* Load(const std::string& bytes) {
    CMemFile file;
    file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    // Writing leaves the position at the end, so without this step the archive would find nothing
    // to read.
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    CObject* pOb = ar.ReadObject(RUNTIME_CLASS(CSEAModelData));
    ar.Close();
    return static_cast<CSEAModelData*>(pOb);
}

// The archive with the model's class stored under another schema.
std::string WithSchema(std::string bytes, WORD nSchema) {
    // In front of a class name the archive writes three little-endian words: tag, schema and name
    // length. The schema therefore sits 4 and 3 bytes before the name; 65 becomes the bytes 0x41
    // 0x00. The first occurrence is the model itself, since it is the object that Store writes.
    const std::size_t pos = bytes.find("CSEAModelData");
    bytes[pos - 4] = static_cast<char>(nSchema & 0xFF);
    bytes[pos - 3] = static_cast<char>(nSchema >> 8);
    return bytes;
}

// Gives each test a context whose messages land in the file-wide list. The list is emptied first,
// so message counts do not depend on earlier tests.
class SEAModelDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_sEAModelDataMessages.clear();
        m_testContext.onMessage = &CollectMessage_SEAModelData;
    }
        kvtest::CTestContext m_testContext;
};

}  // namespace

TEST_F(SEAModelDataTest, TwoSubsystemReadouts) {
    CSEAModelData* pModel = MakeTwoSubsystemModel();
    CHSEAMatrixFunction* M = pModel->GetEtaMatrix(FALSE);
    EXPECT_DOUBLE_EQ(0.022, *M->GetValuePtr(0, 0, 0));
    EXPECT_DOUBLE_EQ(0.082, *M->GetValuePtr(0, 1, 1));
    EXPECT_DOUBLE_EQ(-0.002, *M->GetValuePtr(0, 0, 1));
    // The expected values are the negated off-diagonal entry over the source's modal density:
    // 0.002 / 2 = 0.001 here, and 0.002 / 4 = 0.0005 the other way.
    EXPECT_DOUBLE_EQ(0.001, pModel->GetDirectClf("P1-F", "P2-F", 0));
    EXPECT_DOUBLE_EQ(0.0005, pModel->GetDirectClf("P2-F", "P1-F", 1));
    // The total DLF is the diagonal entry over the modal density: 0.022 / 2 = 0.011.
    EXPECT_DOUBLE_EQ(0.011, pModel->GetTotalDlf("P1-F", 0));
    // The intrinsic DLF leaves the coupling out: (0.022 - 0.002) / 2 = 0.01, and for P2-F (0.082 -
    // 0.002) / 4 = 0.02.
    EXPECT_DOUBLE_EQ(0.01, pModel->GetIntrinsicDlf("P1-F", 0));
    EXPECT_DOUBLE_EQ(0.02, pModel->GetIntrinsicDlf("P2-F", 1));
    double values[3] = {7, 7, 7};
    ASSERT_TRUE(pModel->GetWaveNumbers("P2-F", values, 2));
    EXPECT_EQ(20.0, values[0]);
    EXPECT_EQ(21.0, values[1]);
    EXPECT_EQ(4.0, pModel->GetModalDensity("P2-F", 0));
    // The band is 20 Hz wide, 2π turns that into angular frequency, and the modal density is 2,
    // giving about 251.3 modes.
    EXPECT_NEAR(20.0 * 6.28318530717959 * 2.0, pModel->GetModeCount("P1-F", 0), 1e-12);
    EXPECT_TRUE(g_sEAModelDataMessages.empty());

    // Band out of range: no message.
    EXPECT_EQ(0.0, pModel->GetTotalDlf("P1-F", 2));
    // The read-outs differ for a missing band: the total DLF gives 0.0, the direct CLF the
    // no-value marker.
    EXPECT_EQ(F, pModel->GetDirectClf("P1-F", "P2-F", 2));
    values[0] = values[1] = values[2] = 7;
    // Three bands are asked of a model with two. The call fails as a whole and leaves the caller's
    // array as it was, which the 7 shows.
    EXPECT_EQ(0, pModel->GetDirectClfs("P1-F", "P2-F", values, 3));
    EXPECT_EQ(7.0, values[0]);
    EXPECT_TRUE(g_sEAModelDataMessages.empty());
    // Unknown names: message 8029 with the source first; the modal density says nothing.
    EXPECT_EQ(F, pModel->GetDirectClf("X-F", "Y-F", 0));
    EXPECT_EQ(F, pModel->GetTotalDlf("X-F", 0));
    EXPECT_EQ(F, pModel->GetModalDensity("X-F", 0));
    // Three lookups failed but only two messages came, because the modal density is silent.
    ASSERT_EQ(2u, g_sEAModelDataMessages.size());
    EXPECT_NE(-1, g_sEAModelDataMessages[0].Find("X-F"));
    pModel->ExternalRelease();
}

TEST_F(SEAModelDataTest, SpectrumBuilders) {
    CSEAModelData* pModel = MakeTwoSubsystemModel();
    // The count is taken first to show that the refused request, a subsystem coupled to itself,
    // adds no child.
    const int nChildren = pModel->GetChildCount();
    EXPECT_EQ(nullptr, pModel->CreateDirectClfFunction("P1-F", "P1-F"));
    EXPECT_EQ(nChildren, pModel->GetChildCount());
    CHSEAClfFunction* pClf = pModel->CreateDirectClfFunction("P1-F", "P2-F");
    ASSERT_NE(nullptr, pClf);
    EXPECT_EQ(kKindClf, pClf->GetID());
    // The second index is the direction: 0 runs from the first name to the second, 1 runs back.
    EXPECT_DOUBLE_EQ(0.001, *pClf->GetClfValuePtr(0, 0));
    EXPECT_DOUBLE_EQ(0.0005, *pClf->GetClfValuePtr(1, 1));
    EXPECT_EQ(125.0, *pClf->GetFrequencyPtr(1));
    // Asked the other way round, the same child is filled by its own names.
    EXPECT_EQ(pClf, pModel->CreateDirectClfFunction("P2-F", "P1-F"));
    // Slot 0 still holds P1-F to P2-F. The swapped request neither makes a second child nor swaps
    // the directions.
    EXPECT_DOUBLE_EQ(0.001, *pClf->GetClfValuePtr(0, 0));
    CHSEADlfFunction* pTotal = pModel->CreateTotalDlfFunction("P1-F");
    ASSERT_NE(nullptr, pTotal);
    EXPECT_EQ(kKindTotalDlf, pTotal->GetID());
    EXPECT_DOUBLE_EQ(0.011, *pTotal->GetValuePtr(0));
    CHSEADlfFunction* pIntrinsic = pModel->CreateIntrinsicDlfFunction("P2-F");
    ASSERT_NE(nullptr, pIntrinsic);
    EXPECT_DOUBLE_EQ(0.02, *pIntrinsic->GetValuePtr(1));
    // Asked again, each spectrum is the child made before, filled from the matrix as it is now.
    const int nWithSpectra = pModel->GetChildCount();
    *pModel->GetEtaMatrix(FALSE)->GetValuePtr(0, 0, 0) *= 2.0;
    *pModel->GetEtaMatrix(FALSE)->GetValuePtr(1, 1, 1) += 0.04;
    // The same pointers come back, so a spectrum obtained earlier shows the new values too.
    EXPECT_EQ(pTotal, pModel->CreateTotalDlfFunction("P1-F"));
    EXPECT_EQ(pIntrinsic, pModel->CreateIntrinsicDlfFunction("P2-F"));
    EXPECT_EQ(nWithSpectra, pModel->GetChildCount());
    // The diagonal entry of band 0 was doubled to 0.044, and 0.044 / 2 = 0.022.
    EXPECT_DOUBLE_EQ(0.022, *pTotal->GetValuePtr(0));
    // In band 1 the diagonal entry is now 0.082 + 0.04 = 0.122. Without the coupling of 0.002 that
    // is 0.12, and 0.12 / 4 = 0.03.
    EXPECT_DOUBLE_EQ(0.03, *pIntrinsic->GetValuePtr(1));
    pModel->ExternalRelease();
}

// A model that lacks wave numbers leaves the target's own wave numbers in place.
TEST_F(SEAModelDataTest, CopyFromKeepsWhatTheOtherLacks) {
    CSEAModelData* pSource = MakeTwoSubsystemModel();
    pSource->RemoveChild(pSource->GetWaveNumberFunction(FALSE), TRUE);
    CSEAModelData* pTarget = MakeModel({"A-F"}, 2);
    CHSEAVectorFunction* pOwnWaveNumbers = pTarget->GetWaveNumberFunction(FALSE);
    ASSERT_EQ(1, pTarget->CopyFrom(pSource));
    // The target began with the single name A-F, so its table now follows the source.
    EXPECT_EQ(2, pTarget->GetSubsystemTable()->GetCount());
    EXPECT_EQ(pOwnWaveNumbers, pTarget->GetWaveNumberFunction(FALSE));
    EXPECT_DOUBLE_EQ(0.001, pTarget->GetDirectClf("P1-F", "P2-F", 0));
    // The matrix is a separate object, so each model can be released on its own.
    EXPECT_NE(pSource->GetEtaMatrix(FALSE), pTarget->GetEtaMatrix(FALSE));
    pSource->ExternalRelease();
    pTarget->ExternalRelease();
}

TEST_F(SEAModelDataTest, CopyValuesByName) {
    CSEAModelData* pSource = MakeTwoSubsystemModel();
    // The names stand in another order with a stranger between them, so a copy by index would put
    // values in the wrong places.
    CSEAModelData* pTarget = MakeModel({"P2-F", "Q-F", "P1-F"}, 2);
    ASSERT_EQ(1, pTarget->CopyValuesFrom(pSource));
    EXPECT_DOUBLE_EQ(0.001, pTarget->GetDirectClf("P1-F", "P2-F", 1));
    EXPECT_EQ(21.0, pTarget->GetWaveNumber("P2-F", 1));
    // Q-F is unknown to the source and keeps its 0.0. An unknown name would give the no-value
    // marker, so the target has also kept its own table.
    EXPECT_EQ(0.0, pTarget->GetModalDensity("Q-F", 0));
    pSource->ExternalRelease();
    pTarget->ExternalRelease();
}

// Pairs are connected from |M/n| = 1e-19 on.
TEST_F(SEAModelDataTest, ConnectionThreshold) {
    // With n = 2 the two entries set below give ratios of 9.99e-20, just under the limit, and
    // 1e-19, exactly on it.
    CSEAModelData* pModel = MakeModel({"A-F", "B-F", "C-F"}, 1);
    CHSEAMatrixFunction* M = pModel->GetEtaMatrix(FALSE);
    CHSEAVectorFunction* n = pModel->GetModalDensityFunction(FALSE);
    for (int i = 0; i < 3; ++i) {
        *n->GetValuePtr(0, i) = 2.0;
        *M->GetValuePtr(0, i, i) = 1.0;
    }
    *M->GetValuePtr(0, 1, 0) = -2 * 9.99e-20;
    *M->GetValuePtr(0, 2, 0) = -2 * 1e-19;
    // This table has a fourth name that the model lacks. The flags are asked by position in this
    // table, and D-F must come out as not connected.
    CHSEASubsystemTable* pTable = new CHSEASubsystemTable;
    for (LPCTSTR s : {"A-F", "B-F", "C-F", "D-F"})
        pTable->Add(s);
    ASSERT_TRUE(pModel->SetConnectionInfo(pTable));
    EXPECT_EQ(0, pModel->GetConnectionFlag(1, 0, 0));
    EXPECT_EQ(1, pModel->GetConnectionFlag(2, 0, 0));
    EXPECT_EQ(1, pModel->GetConnectionFlag(1, 1, 0));
    EXPECT_EQ(0, pModel->GetConnectionFlag(3, 0, 0));
    pModel->ExternalRelease();
    // The test made this table itself and releases it separately, after the model.
    pTable->ExternalRelease();
}

// Store, load and store give the same bytes; the children get the model's table again.
TEST_F(SEAModelDataTest, ArchiveRoundTrip) {
    CSEAModelData* pModel = MakeTwoSubsystemModel();
    // The type, the modifier and the tree node are set so that these parts carry content of their
    // own through the archive.
    pModel->SetUpdateModelType(1);
    pModel->GetModClfList()->Add(std::make_unique<CModClf>("P1-F", "P2-F", "", -1, 0));
    pModel->GetTreeNode()->GetNode("IMPORTED FILE\\X", TRUE, TRUE, nullptr)->SetValue("v1");
    pModel->GetModalEnergyGroup();  // as every model read from a file has it
    const std::string bytes = Store(pModel);
    CSEAModelData* pCopy = Load(bytes);
    ASSERT_NE(nullptr, pCopy);
    // Equal bytes cannot reveal something that both stores leave out or a wrong link between
    // objects, hence the single checks that follow.
    EXPECT_EQ(bytes, Store(pCopy));
    EXPECT_EQ(1, pCopy->GetUpdateModelType());
    EXPECT_EQ(1, pCopy->GetModClfList()->GetCount());
    EXPECT_EQ(CString("v1"), pCopy->GetTreeNode()->GetNode("IMPORTED FILE\\X", TRUE, FALSE, nullptr)->GetValue());
    // The pointers are compared, not the contents: matrix and vectors must use the model's own
    // table, not an equal copy.
    EXPECT_EQ(pCopy->GetSubsystemTable(), pCopy->GetEtaMatrix(FALSE)->GetRowTable());
    EXPECT_EQ(pCopy->GetSubsystemTable(), pCopy->GetModalDensityFunction(FALSE)->GetSubsystemTable());
    EXPECT_DOUBLE_EQ(0.001, pCopy->GetDirectClf("P1-F", "P2-F", 0));
    ASSERT_NE(nullptr, pCopy->FindModalEnergyGroup());
    EXPECT_EQ(0, pCopy->FindModalEnergyGroup()->GetChildCount());
    pModel->ExternalRelease();
    pCopy->ExternalRelease();
}

// Schema 60 keeps the empty tree root, 65 shows the old attribute list under it, 30 has no CLF
// modifier list and keeps update model type 2.
TEST_F(SEAModelDataTest, OlderSchemas) {
    // The older archives are made from a current one by cutting its tail and changing the schema
    // number.
    CSEAModelData* pModel = MakeTwoSubsystemModel();
    pModel->SetUpdateModelType(1);
    const std::string bytes = Store(pModel);
    pModel->ExternalRelease();
    // Stepping back 6 bytes from the class name reaches the start of the tree's header, so the cut
    // leaves no part of it behind.
    const std::size_t tree = bytes.find("CTreeNode") - 6;  // tag, schema, name length
    const std::string upToTree = bytes.substr(0, tree);

    // Nothing follows the model's own fields here, so a load that still looked for a tree would
    // run past the end.
    CSEAModelData* p60 = Load(WithSchema(upToTree, 60));
    ASSERT_NE(nullptr, p60);
    EXPECT_EQ(0, p60->GetTreeNode()->GetChildCount());
    EXPECT_EQ(CString("ROOT"), p60->GetTreeNode()->GetKey());
    // The type is stored ahead of the tree and so survives the cut.
    EXPECT_EQ(1, p60->GetUpdateModelType());
    p60->ExternalRelease();

    CTvDataList list;
    CTvData* pVersion = CTvData::CreateOfKind(5, 39);
    pVersion->SetValue(7L);
    list.Add(pVersion);
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        // Serialize is called directly, so no class header precedes the list. At schema 65 these
        // bare bytes stand where the tree is now.
        list.Serialize(ar);
        ar.Close();
    }
    const std::string listBytes(reinterpret_cast<const char*>(file.GetData()), static_cast<std::size_t>(file.GetLength()));
    CSEAModelData* p65 = Load(WithSchema(upToTree + listBytes, 65));
    ASSERT_NE(nullptr, p65);
    CTreeNode* pNode = p65->GetTreeNode()->GetNode("IMPORTED FILE\\UNKNOWN\\IMPORTED FILE VERSION", TRUE, FALSE, nullptr);
    ASSERT_NE(nullptr, pNode);
    // The number 7 appears in the tree as text, in hexadecimal padded to eight digits.
    EXPECT_EQ(CString("0x00000007"), pNode->GetValue());
    p65->ExternalRelease();

    // Before schema 31: the update-log count ends the model's part (empty list, type word).
    CSEAModelData* p30 = Load(WithSchema(bytes.substr(0, tree - 4 - 5), 30));
    // Nine more bytes are cut: 4 of the update model type and 5 of the empty modifier list, its
    // version byte and a count of 0.
    ASSERT_NE(nullptr, p30);
    EXPECT_EQ(0, p30->GetModClfList()->GetCount());
    // The 1 set above was cut away with those bytes, so the 2 comes from the model and not from
    // the archive.
    EXPECT_EQ(2, p30->GetUpdateModelType());
    EXPECT_DOUBLE_EQ(0.001, p30->GetDirectClf("P1-F", "P2-F", 0));
    p30->ExternalRelease();
}

TEST_F(SEAModelDataTest, TextFormRoundTrip) {
    CSEAModelData* pModel = MakeTwoSubsystemModel();
    const std::string path = testing::TempDir() + "kv_model_text.txt";
    {
        CStdioFile file;
        ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeText));
        // The inner block closes the file before it is opened again for reading.
        EXPECT_TRUE(pModel->WriteTextHeader(file));
    }
    pModel->ExternalRelease();
    // The reading model starts without names or bands, so what is checked below must come from the
    // text.
    auto* pRead = new CSEAModelData;
    {
        CStdioFile file;
        ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead | CFile::typeText));
        ASSERT_TRUE(pRead->ReadTextHeader(file));
    }
    EXPECT_EQ(CString("Model"), pRead->GetName());
    EXPECT_EQ(2, pRead->GetBandCount());
    // This value needs both the matrix and the modal density. The comparison allows only a few
    // units in the last place, so the text must carry nearly full double precision.
    EXPECT_DOUBLE_EQ(0.0005, pRead->GetDirectClf("P2-F", "P1-F", 1));
    EXPECT_EQ(21.0, pRead->GetWaveNumber("P2-F", 1));
    EXPECT_EQ(125.0, *pRead->GetEtaMatrix(FALSE)->GetFrequencyPtr(1));
    pRead->ExternalRelease();
    // The file is removed after its reader has gone out of scope, since some platforms refuse to
    // delete an open file.
    std::remove(path.c_str());
}
