// The structure stage run whole, with every chart and correction it reaches, over every band of
// the run project (tests/support/HybridFixture.h CAHPRunFixture): it ends in each band, and the
// model it leaves is the one its update logs give when they are applied again to a fresh copy.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "ahp/AHPProcessState.h"
#include "ahp/AutoHP.h"
#include "solver/UpdateLog.h"
#include "support/AHPRunSettings.h"
#include "support/AcousticChainFixture.h"
#include "support/AutoHPStepFixture.h"
#include "support/HybridFixture.h"

using kvtest::CAHPRunFixture;

namespace {

// The loss-factor matrix of the model, every band.
std::vector<double> WholeStageMatrix(CHSEAModelData* pModel) {
    std::vector<double> values;
    CHSEAMatrixFunction* M = pModel->GetEtaMatrix(FALSE);
    for (UINT k = 0; M && k < M->GetFrequencyCount(); ++k)
        for (UINT r = 0; r < M->GetRowCount(); ++r)
            for (UINT c = 0; c < M->GetColCount(); ++c)
                values.push_back(*M->GetValuePtr(static_cast<int>(k), static_cast<int>(r), static_cast<int>(c)));
    return values;
}

// The records of every update log the model keeps, applied in turn to the other model as the
// model first took them: the updater's records with their mirror pairs, the eta-matrix check's
// edits as written (they name every entry they changed).
void WholeStageReplay(CHSEAModelData* pFrom, CHSEAModelData* pTo) {
    for (int i = 0; i < pFrom->GetUpdateLogCount(); ++i) {
        const CUpdateLog* pLog = pFrom->GetUpdateLog(i);
        const int nNoMirror = pLog->GetComments() == "Eta matrix correction" ? 1 : 0;
        for (int k = 0; k < pLog->GetUpdateCount(); ++k) {
            UPDATE u = *pLog->GetUpdate(k);
            EXPECT_TRUE(pTo->ApplyUpdate(&u, nNoMirror)) << "log " << i << " record " << k;
        }
    }
}

}  // namespace

TEST(AutoHPWholeStage, StructureStageEndsInEveryBandWithEveryChangeInTheUpdateLogs) {
    for (const int nModelType : {0, 2}) {
        ClearAHPAbort();
        CAHPRunFixture f;
        CHSEAModelData* pModel = nModelType == 2 ? f.sacs : f.full;
        kvtest::CStepAHP ahp;
        ahp.m_pModel = pModel;
        kvtest::SetRunTargetsAndGroups(ahp);
        ahp.ST_REPEAT_COUNT = 2;
        // Safe maxima ten times the couplings give the up-corrections room to raise them.
        for (const auto& [a, b, v] : std::vector<std::tuple<const char*, const char*, double>>{
                 {"P-L-F", "C1-", 2e-2}, {"P-R-F", "C1-", 2e-2}, {"P-L-F", "W-F", 5e-3}, {"W-F", "C1-", 1e-2},
                 {"W-F", "C2-", 1e-2}, {"C1-", "C2-", 1e-3}})
            CAHPRunFixture::SetMaxClf(pModel, a, b, v);
        ASSERT_TRUE(ahp.InitProcess()) << nModelType;
        const std::vector<double> before = WholeStageMatrix(pModel);
        for (int nBand = 0; nBand < CAHPRunFixture::kBandCount; ++nBand) {
            ahp.SetBand(nBand);
            ahp.StructureProcess();
            EXPECT_EQ(g_bAHPAbort.load(), 0) << nModelType << " band " << nBand;
        }
        const std::vector<double> after = WholeStageMatrix(pModel);
        ASSERT_EQ(after.size(), before.size());
        // The stage changes the model (the fixture's plates miss their measured ratios) ...
        EXPECT_NE(after, before) << nModelType;
        for (double v : after) EXPECT_TRUE(std::isfinite(v)) << nModelType;

        // ... and only through its update logs: the same records on a fresh copy give the same model.
        CHSEAModelData* pFresh = f.Build();
        pFresh->SetUpdateModelType(nModelType);
        CAHPRunFixture::ConnectionsFromCouplings(pFresh, f.GetProjectSubsystems());
        ASSERT_EQ(WholeStageMatrix(pFresh), before) << nModelType;
        WholeStageReplay(pModel, pFresh);
        const std::vector<double> replayed = WholeStageMatrix(pFresh);
        ASSERT_EQ(replayed.size(), after.size());
        for (std::size_t i = 0; i < after.size(); ++i)
            EXPECT_NEAR(replayed[i], after[i], 1e-12 * std::fabs(after[i])) << nModelType << " entry " << i;
    }
    ClearAHPAbort();
}

// ---- the acoustic stage ---------------------------------------------------------------------------

// The acoustic stage run whole over every band of the acoustic chain (tests/support/
// AcousticChainFixture.h), which has targets in the first layer of its source and in later ones,
// so that both acoustic correction charts run: it ends in each band, and the model it leaves is
// the one its update logs give on a fresh copy, the global CLFs included.
TEST(AutoHPWholeStage, AcousticStageEndsInEveryBandWithEveryChangeInTheUpdateLogs) {
    ClearAHPAbort();
    kvtest::CAcousticChainFixture f;
    kvtest::CStepAHP ahp;
    ahp.m_pModel = f.model;
    ahp.m_strTarget = "C3";
    ahp.TARGET_SUBSYSTEM.Add("C3-");
    auto ac = std::make_unique<CHSEASubsystemTable>();
    ac->Add("C1-");
    ahp.AC_SRC_GROUP.push_back(std::move(ac));
    ahp.m_mapTargetValue["C1-"] = 3.0;
    ahp.AC_REPEAT_COUNT = 2;
    ASSERT_TRUE(ahp.InitProcess());
    const std::vector<std::string> names = {"C1-", "W1-F", "C2-", "W2-F", "C3-"};
    auto globals = [&names](CHSEAModelData* pModel) {
        std::vector<double> values;
        for (int b = 0; b < 3; ++b)
            for (const std::string& a : names)
                for (const std::string& c : names)
                    values.push_back(pModel->GetGlobalClf(a.c_str(), c.c_str(), b, -1, nullptr));
        return values;
    };
    const std::vector<double> before = WholeStageMatrix(f.model);
    for (int nBand = 0; nBand < 3; ++nBand) {
        ahp.SetBand(nBand);
        ahp.AcousticProcess();
        EXPECT_EQ(g_bAHPAbort.load(), 0) << "band " << nBand;
    }
    const std::vector<double> after = WholeStageMatrix(f.model);
    ASSERT_EQ(after.size(), before.size());
    for (double v : after) EXPECT_TRUE(std::isfinite(v));

    kvtest::CAcousticChainFixture g;
    ASSERT_EQ(WholeStageMatrix(g.model), before);
    WholeStageReplay(f.model, g.model);
    const std::vector<double> replayed = WholeStageMatrix(g.model);
    ASSERT_EQ(replayed.size(), after.size());
    for (std::size_t i = 0; i < after.size(); ++i) EXPECT_NEAR(replayed[i], after[i], 1e-12 * std::fabs(after[i])) << i;
    const std::vector<double> gAfter = globals(f.model), gReplayed = globals(g.model);
    for (std::size_t i = 0; i < gAfter.size(); ++i)
        EXPECT_NEAR(gReplayed[i], gAfter[i], 1e-12 * std::fabs(gAfter[i])) << i;
    ClearAHPAbort();
}
