// Mass-law CLFs of the analytical model and the loss-factor changes of new trims: a plate between
// two rooms against the non-resonant CLF written out here from the textbook formulas, the
// example models, and the CLFs and DLFs that ApplyTrims hands out.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "app/HSEAProject.h"
#include "core/HSEAClfFunction.h"
#include "core/HSEADlfFunction.h"
#include "core/OctaveManager.h"
#include "core/SubsystemTable.h"
#include "platform/base/Archive.h"
#include "platform/base/File.h"
#include "platform/ui/UiDefs.h"
#include "solver/ASEAModelData.h"
#include "core/HSEAMatrixFunction.h"
#include "solver/HSEAGeneralData.h"
#include "solver/HSEAModelData.h"
#include "solver/MassLawClfFunction.h"
#include "solver/RadiationCalculator.h"
#include "solver/TrimDatabase.h"
#include "solver/TrimMap.h"
#include "support/TestContext.h"
#include "solver/TrimTestUtil.h"

namespace fs = std::filesystem;
using namespace trim_test;

namespace {

// The non-resonant CLF through a wall of mass m per area and area S into a room of volume V:
// η = c·S·τ / (4ωV), with the mass law at normal incidence τ = 1 / (1 + (ωm / 2ρ0c0)²).
double NonResonantClf(double lo, double hi, double fc, double m, double S, double V) {
    const double tau = BandMean(lo, hi, [m](double f) { return MassLawTau(f, m); });
    return kC0 * S * tau / (4 * 2 * M_PI * fc * V);
}

class MassLawTest : public ::testing::Test {
protected:
    void SetUp() override {
        context.onMessage = [this](UINT nID, const CString& strText) { messages.push_back(strText.GetString()); };
        project = new CHSEAProject("p.hsea");
    }
    void TearDown() override {
        context.onChooseModelSource = nullptr;
        project->ExternalRelease();
    }
    // The analytical model of a model file (with its quick-script file), as the project's.
    CASEAModelData* Import(const fs::path& path) {
        CPresetModelSource source;
        source.strPath = path.string().c_str();
        context.onChooseModelSource = [source](CPresetModelSource& chosen) {
            chosen = source;
            return IDOK;
        };
        auto* pModel = new CASEAModelData(project);
        if (!pModel->CreateFromModelData()) {
            pModel->ExternalRelease();
            return nullptr;
        }
        project->AddChild(pModel);
        return pModel;
    }
    CASEAModelData* PlateBetweenRooms() {
        return Import(fs::path(KV_FIXTURES_DIR) / "solver" / "plate_two_rooms.ntf");
    }
    CHSEAGeneralData* DataSet(CASEAModelData* pModel) {
        sets.push_back(new CHSEAGeneralData("New trims", nullptr, 58, pModel->GetOctaveManager()));
        return sets.back();
    }
    void ReleaseSets() {
        for (auto* p : sets) p->ExternalRelease();
        sets.clear();
    }

    kvtest::CTestContext context;
    std::vector<std::string> messages;
    CHSEAProject* project = nullptr;
    std::vector<CHSEAGeneralData*> sets;
};

}  // namespace

// The mass-law CLF of a plate between two rooms, both ways, against the textbook CLF; the
// summed spectrum is the one plate's.
TEST_F(MassLawTest, PlateBetweenTwoRooms) {
    CASEAModelData* pModel = PlateBetweenRooms();
    ASSERT_NE(nullptr, pModel);
    COctaveManager* pBands = pModel->GetOctaveManager();
    ASSERT_EQ(11, pBands->GetCount());
    EXPECT_EQ(nullptr, pModel->GetTrimDatabase());

    struct Direction {
        const char *source, *receiver;
        double V;
    };
    for (const Direction& d : {Direction{"LOWER", "UPPER", 1.0}, Direction{"UPPER", "LOWER", 2.0}}) {
        SCOPED_TRACE(d.receiver);
        CMassLawClfFunction* pFunction = pModel->CreateMassLawClfFunction(d.source, d.receiver);
        ASSERT_NE(nullptr, pFunction);
        EXPECT_EQ(47, pFunction->GetID());
        EXPECT_EQ(CString("Mass Law CLF ") + d.source + "->" + d.receiver, pFunction->GetName());
        EXPECT_EQ(CString(d.source), pFunction->GetSourceName());
        EXPECT_EQ(CString(d.receiver), pFunction->GetReceiverName());
        EXPECT_EQ(pModel, pFunction->GetParent());
        EXPECT_EQ(-1, pModel->GetChildList().FindIndex(pFunction));
        ASSERT_EQ(1u, pFunction->GetSubsystemCount());
        EXPECT_EQ(CString("PLATE"), pFunction->GetSubsystemName(0));
        std::vector<double> summed(11);
        ASSERT_EQ(1, SumMassLawClfSpectrum(pModel, CString(d.source) + "-", CString(d.receiver) + "-", summed.data(), 11));
        for (int i = 0; i < 11; ++i) {
            EXPECT_EQ(pBands->GetFrequency(i), *pFunction->GetFrequencyPtr(static_cast<UINT>(i)));
            const double expected = NonResonantClf(pBands->GetLowerFrequency(i), pBands->GetUpperFrequency(i),
                                                   pBands->GetFrequency(i), 7.8, 1.0, d.V);
            EXPECT_NEAR(expected, *pFunction->GetValuePtr(i, 0), 1e-6 * expected) << pBands->GetFrequency(i);
            EXPECT_EQ(*pFunction->GetValuePtr(i, 0), summed[static_cast<std::size_t>(i)]);
        }
        pFunction->ExternalRelease();
    }
    // The fill made the model's trim database.
    ASSERT_NE(nullptr, pModel->GetTrimDatabase());
    EXPECT_EQ(1, pModel->GetTrimDatabase()->GetChildCount());
    // A band count other than the model's sums nothing.
    std::vector<double> values(5, 1.0);
    EXPECT_EQ(0, SumMassLawClfSpectrum(pModel, "LOWER", "UPPER", values.data(), 5));
    EXPECT_EQ(std::vector<double>(5, 0.0), values);
    EXPECT_TRUE(messages.empty());
}

TEST_F(MassLawTest, FunctionKeepsItsPlatesInTheArchive) {
    CASEAModelData* pModel = PlateBetweenRooms();
    ASSERT_NE(nullptr, pModel);
    CMassLawClfFunction* pFunction = pModel->CreateMassLawClfFunction("LOWER", "UPPER");
    ASSERT_NE(nullptr, pFunction);
    pModel->AddChild(pFunction);
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar.WriteObject(pModel);
    }
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    auto* pCopy = static_cast<CASEAModelData*>(ar.ReadObject(RUNTIME_CLASS(CASEAModelData)));
    ASSERT_NE(nullptr, pCopy);
    auto* pLoaded = dynamic_cast<CMassLawClfFunction*>(pCopy->FindByID(CMassLawClfFunction::kID, 1));
    ASSERT_NE(nullptr, pLoaded);
    EXPECT_NE(pCopy->GetSubsystemTable(), pLoaded->GetSubsystemTable());  // its own table
    ASSERT_EQ(1u, pLoaded->GetSubsystemCount());
    EXPECT_EQ(CString("PLATE"), pLoaded->GetSubsystemName(0));
    EXPECT_EQ(CString("LOWER"), pLoaded->GetSourceName());
    EXPECT_EQ(CString("UPPER"), pLoaded->GetReceiverName());
    for (int i = 0; i < 11; ++i) EXPECT_EQ(*pFunction->GetValuePtr(i, 0), *pLoaded->GetValuePtr(i, 0));
    // The trim database came along.
    ASSERT_NE(nullptr, pCopy->GetTrimDatabase());
    EXPECT_EQ(CString("PLATE"), pCopy->GetTrimDatabase()->GetTrimMapSet(0)->GetName());
    pCopy->ExternalRelease();
}

// Every plate of an example model that faces a cavity passes sound into it; plates that meet
// no cavity have no mass-law function.
TEST_F(MassLawTest, ExampleModelsRadiateWherePlatesFaceCavities) {
    const fs::path path = fs::path(KV_SOURCE_DIR) / "examples" / "two_plates_room.ntf";
    ASSERT_TRUE(fs::exists(path)) << path;
    CASEAModelData* pModel = Import(path);
    ASSERT_NE(nullptr, pModel);
    const int nBands = pModel->GetBandCount();
    for (const char* plate : {"FLOOR", "WALL"}) {
        SCOPED_TRACE(plate);
        CMassLawClfFunction* pFunction = pModel->CreateMassLawClfFunction(plate, "ROOM");
        ASSERT_NE(nullptr, pFunction);
        ASSERT_EQ(1u, pFunction->GetSubsystemCount());
        for (int i = 0; i < nBands; ++i) {
            EXPECT_GT(*pFunction->GetValuePtr(i, 0), 0.0);
            EXPECT_TRUE(std::isfinite(*pFunction->GetValuePtr(i, 0)));
        }
        pFunction->ExternalRelease();
    }
    // The floor's carpet faces the room and lowers what passes through the floor.
    CMassLawClfFunction* pFloor = pModel->CreateMassLawClfFunction("FLOOR", "ROOM");
    CMassLawClfFunction* pWall = pModel->CreateMassLawClfFunction("WALL", "ROOM");
    EXPECT_LT(*pFloor->GetValuePtr(nBands - 1, 0), *pWall->GetValuePtr(nBands - 1, 0));
    pFloor->ExternalRelease();
    pWall->ExternalRelease();
    EXPECT_EQ(nullptr, pModel->CreateMassLawClfFunction("FLOOR", "WALL"));
    EXPECT_TRUE(messages.empty());
}

TEST_F(MassLawTest, WithoutAnalyticalModelItIsReported) {
    CSEAModelData model("Model", nullptr, 48, nullptr);
    EXPECT_EQ(nullptr, model.CreateMassLawClfFunction("A", "B"));
    ASSERT_EQ(1u, messages.size());
    EXPECT_EQ(nullptr, model.UpdateTrimDatabase(nullptr));
    EXPECT_EQ(0, model.ApplyTrims(nullptr, nullptr, nullptr, nullptr, FALSE));  // no trim database
}

TEST_F(MassLawTest, UnchangedTrimsAddNothing) {
    CASEAModelData* pModel = PlateBetweenRooms();
    ASSERT_NE(nullptr, pModel);
    EXPECT_EQ(nullptr, pModel->CreateTrimDatabase(nullptr));
    CTrimDatabase* pModelTrims = pModel->UpdateTrimDatabase(pModel->GetModelData(FALSE));
    ASSERT_NE(nullptr, pModelTrims);
    // Taken as it stands, or rebuilt in place (edits lost).
    pModelTrims->GetTrimMap(0, 0)->AddTrim(new CTrim);
    EXPECT_EQ(pModelTrims, pModel->CreateTrimDatabase(pModel->GetModelData(FALSE)));
    EXPECT_EQ(1, pModelTrims->GetTrimMap(0, 0)->GetTrimCount());
    EXPECT_EQ(pModelTrims, pModel->UpdateTrimDatabase(pModel->GetModelData(FALSE)));
    EXPECT_EQ(0, pModelTrims->GetTrimMap(0, 0)->GetTrimCount());
    auto* pNew = static_cast<CTrimDatabase*>(pModelTrims->Duplicate(nullptr));
    CHSEAGeneralData *R = DataSet(pModel), *L = DataSet(pModel), *D = DataSet(pModel);
    EXPECT_EQ(1, pModel->ApplyTrims(pNew, R, L, D, FALSE));
    EXPECT_EQ(0, R->GetChildCount());
    EXPECT_EQ(0, L->GetChildCount());
    EXPECT_EQ(0, D->GetChildCount());
    pNew->ExternalRelease();
    ReleaseSets();
}

// New trims on the plate's positive side (the upper room's): the mass-law CLF from the lower
// into the upper room at index 0 of (LOWER-, UPPER-), scaled by the new trimmed to bare
// transmission; the plate's radiation into the upper room scaled likewise (diffuse); the upper
// room's added damping. The negative side, unchanged, adds nothing.
TEST_F(MassLawTest, ChangedPositiveSide) {
    CASEAModelData* pModel = PlateBetweenRooms();
    ASSERT_NE(nullptr, pModel);
    CTrimDatabase* pModelTrims = pModel->UpdateTrimDatabase(pModel->GetModelData(FALSE));
    auto* pNew = static_cast<CTrimDatabase*>(pModelTrims->Duplicate(nullptr));
    auto* pTrim = new CTrim;
    pTrim->SetCoverage(0.4);
    pTrim->AddLayer(new tagTRIMLAYER{tagTRIMLAYER::typeFiber, 0.05, 40, 0, 0, 15000});
    pTrim->AddLayer(new tagTRIMLAYER{tagTRIMLAYER::typePlate, 0.001, 2700, 7e10, 2.6e10, 0});
    pNew->GetTrimMap("PLATE", 0)->AddTrim(pTrim);

    CHSEAGeneralData *R = DataSet(pModel), *L = DataSet(pModel), *D = DataSet(pModel);
    ASSERT_EQ(1, pModel->ApplyTrims(pNew, R, L, D, FALSE));
    EXPECT_TRUE(messages.empty());

    const int nBands = pModel->GetBandCount();
    CRadiationCalculator calculator(pNew->FindTrimMapSet("PLATE"), pModel->GetOctaveManager(), "UPPER");
    const double* trimmed = calculator.GetNormalTaus();
    const double* bare = calculator.GetBareNormalTaus();
    const double* trimmedDiffuse = calculator.GetDiffuseTaus();
    const double* bareDiffuse = calculator.GetBareDiffuseTaus();
    std::vector<double> added(static_cast<std::size_t>(nBands));
    ASSERT_TRUE(calculator.GetAddedCavityDlfs(added.data(), nBands));

    ASSERT_EQ(1, L->GetChildCount());
    CString a("LOWER-"), b("UPPER-");
    CHSEAClfFunction* pMassLaw = L->FindClfFunction(a, b, TRUE);
    ASSERT_NE(nullptr, pMassLaw);
    CMassLawClfFunction* pF = pModel->CreateMassLawClfFunction("LOWER", "UPPER");
    for (int i = 0; i < nBands; ++i) {
        const double expected = *pF->GetValuePtr(i, 0) * trimmed[i] / bare[i];
        EXPECT_NEAR(expected, *pMassLaw->GetClfValuePtr(i, 0), 1e-12 * expected);
        EXPECT_LT(*pMassLaw->GetClfValuePtr(i, 0), *pF->GetValuePtr(i, 0));
        EXPECT_EQ(0.0, *pMassLaw->GetClfValuePtr(i, 1));
    }
    pF->ExternalRelease();

    ASSERT_EQ(1, R->GetChildCount());
    CString s("PLATE-F"), c("UPPER-");
    CHSEAClfFunction* pRadiation = R->FindClfFunction(s, c, TRUE);
    ASSERT_NE(nullptr, pRadiation);
    std::vector<double> toRoom(static_cast<std::size_t>(nBands)), toPlate(static_cast<std::size_t>(nBands));
    pModel->GetDirectClfs("PLATE-F", "UPPER-", toRoom.data(), nBands);
    pModel->GetDirectClfs("UPPER-", "PLATE-F", toPlate.data(), nBands);
    for (int i = 0; i < nBands; ++i) {
        const double expected = toRoom[i] * trimmedDiffuse[i] / bareDiffuse[i];
        EXPECT_NEAR(expected, *pRadiation->GetClfValuePtr(i, 0), 1e-12 * expected);
        EXPECT_NEAR(toPlate[i], *pRadiation->GetClfValuePtr(i, 1), 1e-15);
    }

    ASSERT_EQ(1, D->GetChildCount());
    CHSEADlfFunction* pDlf = D->FindIntrinsicDlfFunction("UPPER-");
    ASSERT_NE(nullptr, pDlf);
    for (int i = 0; i < nBands; ++i) {
        EXPECT_GT(added[i], 0.0);
        EXPECT_NEAR(pModel->GetIntrinsicDlf("UPPER-", i) + added[i], *pDlf->GetValuePtr(i), 1e-12);
    }
    pNew->ExternalRelease();
    ReleaseSets();
}

TEST_F(MassLawTest, ChangedNegativeSideAndMissingPlates) {
    CASEAModelData* pModel = PlateBetweenRooms();
    ASSERT_NE(nullptr, pModel);
    CTrimDatabase* pModelTrims = pModel->UpdateTrimDatabase(pModel->GetModelData(FALSE));
    auto* pNew = static_cast<CTrimDatabase*>(pModelTrims->Duplicate(nullptr));
    auto* pTrim = new CTrim;
    pTrim->SetCoverage(1.0);
    pTrim->AddLayer(new tagTRIMLAYER{tagTRIMLAYER::typeFoam, 0.02, 30, 2e5, 8e4, 20000});
    pNew->GetTrimMap("PLATE", 1)->AddTrim(pTrim);
    {
        // Both sides changed: one spectrum (LOWER-, UPPER-) with the reverse at index 1.
        auto* pBoth = static_cast<CTrimDatabase*>(pNew->Duplicate(nullptr));
        auto* pOther = new CTrim;
        pOther->SetCoverage(0.5);
        pOther->AddLayer(new tagTRIMLAYER{tagTRIMLAYER::typeFiber, 0.05, 40, 0, 0, 15000});
        pBoth->GetTrimMap("PLATE", 0)->AddTrim(pOther);
        CHSEAGeneralData *R = DataSet(pModel), *L = DataSet(pModel), *D = DataSet(pModel);
        ASSERT_EQ(1, pModel->ApplyTrims(pBoth, R, L, D, FALSE));
        ASSERT_EQ(1, L->GetChildCount());
        CString a("LOWER-"), b("UPPER-");
        CHSEAClfFunction* pSpectrum = L->FindClfFunction(a, b, TRUE);
        ASSERT_NE(nullptr, pSpectrum);
        EXPECT_GT(*pSpectrum->GetClfValuePtr(0, 0), 0.0);
        EXPECT_GT(*pSpectrum->GetClfValuePtr(0, 1), 0.0);
        EXPECT_EQ(2, R->GetChildCount());
        EXPECT_EQ(2, D->GetChildCount());
        pBoth->ExternalRelease();
        ReleaseSets();
    }
    // Only the negative side changed: the upper into the lower room, at index 0 of
    // (UPPER-, LOWER-).
    CHSEAGeneralData *R = DataSet(pModel), *L = DataSet(pModel), *D = DataSet(pModel);
    ASSERT_EQ(1, pModel->ApplyTrims(pNew, R, L, D, FALSE));
    CString a("UPPER-"), b("LOWER-");
    CHSEAClfFunction* pSpectrum = L->FindClfFunction(a, b, TRUE);
    ASSERT_NE(nullptr, pSpectrum);
    EXPECT_GT(*pSpectrum->GetClfValuePtr(0, 0), 0.0);
    EXPECT_EQ(0.0, *pSpectrum->GetClfValuePtr(0, 1));
    ASSERT_NE(nullptr, D->FindIntrinsicDlfFunction("LOWER-"));
    EXPECT_EQ(nullptr, D->FindIntrinsicDlfFunction("UPPER-"));
    // A spectrum the mass-law set holds already is left alone.
    const double before = *pSpectrum->GetClfValuePtr(0, 0);
    ASSERT_EQ(1, pModel->ApplyTrims(pNew, R, L, D, FALSE));
    EXPECT_EQ(before, *pSpectrum->GetClfValuePtr(0, 0));
    ReleaseSets();

    // A plate between the two rooms that the new trims do not know fails the whole run.
    pModelTrims->AddChild(new CTrimMapSet("SCREEN", "UPPER", "LOWER", pModelTrims));
    pNew->RemoveAllChildren();
    auto* pScreen = new CTrimMapSet("SCREEN", "UPPER", "LOWER", pNew);
    pScreen->GetTrimMap(0)->AddTrim(new CTrim);
    pNew->AddChild(pScreen);
    R = DataSet(pModel), L = DataSet(pModel), D = DataSet(pModel);
    EXPECT_EQ(0, pModel->ApplyTrims(pNew, R, L, D, FALSE));
    pNew->ExternalRelease();
    ReleaseSets();
}

// A shell with a cavity on one side only: the empty side is skipped without failure.
TEST_F(MassLawTest, SideWithoutCavityIsSkipped) {
    const fs::path path = fs::path(KV_SOURCE_DIR) / "examples" / "two_plates_room.ntf";
    ASSERT_TRUE(fs::exists(path)) << path;
    CASEAModelData* pModel = Import(path);
    ASSERT_NE(nullptr, pModel);
    CTrimDatabase* pModelTrims = pModel->UpdateTrimDatabase(pModel->GetModelData(FALSE));
    auto* pNew = static_cast<CTrimDatabase*>(pModelTrims->Duplicate(nullptr));
    for (int i = 0; i < pNew->GetChildCount(); ++i)
        for (int side = 0; side < 2; ++side) {
            auto* pTrim = new CTrim;
            pTrim->SetCoverage(0.5);
            pTrim->AddLayer(new tagTRIMLAYER{tagTRIMLAYER::typeFiber, 0.05, 40, 0, 0, 15000});
            pNew->GetTrimMap(i, side)->AddTrim(pTrim);
        }
    CHSEAGeneralData *R = DataSet(pModel), *L = DataSet(pModel), *D = DataSet(pModel);
    EXPECT_EQ(1, pModel->ApplyTrims(pNew, R, L, D, TRUE));
    EXPECT_EQ(0, L->GetChildCount());
    EXPECT_EQ(2, R->GetChildCount());  // each plate into the room
    EXPECT_EQ(1, D->GetChildCount());  // the room
    pNew->ExternalRelease();
    ReleaseSets();
}

// On a Hybrid SEA model the mass-law command shares the model's own direct CLF between the
// plates by their radiation: with one plate between the rooms the plate carries all of it.
TEST_F(MassLawTest, HybridModelSharesItsDirectClfBetweenThePlates) {
    CASEAModelData* pAnalytical = PlateBetweenRooms();
    ASSERT_NE(nullptr, pAnalytical);
    auto* pHybrid = new CHSEAModelData(pAnalytical, project, 1, 0, FALSE, TRUE);
    project->AddChild(pHybrid);
    const int nBands = pHybrid->GetBandCount();
    ASSERT_EQ(11, nBands);
    // Twice the analytical coupling, so the share differs from the mass-law value.
    CHSEAMatrixFunction* M = pHybrid->GetEtaMatrix(FALSE);
    for (int b = 0; b < nBands; ++b)
        for (int r = 0; r < static_cast<int>(M->GetRowCount()); ++r)
            for (int c = 0; c < static_cast<int>(M->GetColCount()); ++c)
                if (r != c) *M->GetValuePtr(b, r, c) *= 2.0;
    std::vector<double> direct(11);
    ASSERT_EQ(1, pHybrid->GetDirectClfs("LOWER-", "UPPER-", direct.data(), nBands));
    CMassLawClfFunction* pFunction = pHybrid->CreateMassLawClfFunction("LOWER", "UPPER");
    ASSERT_NE(nullptr, pFunction);
    ASSERT_EQ(1u, pFunction->GetSubsystemCount());
    for (int i = 0; i < nBands; ++i) {
        if (direct[static_cast<std::size_t>(i)] == 0.0) continue;
        EXPECT_NEAR(direct[static_cast<std::size_t>(i)], *pFunction->GetValuePtr(i, 0), 1e-12 * direct[static_cast<std::size_t>(i)]) << i;
    }
    pFunction->ExternalRelease();
    EXPECT_NE(nullptr, pHybrid->GetTrimDatabase());
    EXPECT_TRUE(messages.empty());
}
