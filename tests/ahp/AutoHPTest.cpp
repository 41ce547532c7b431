// The AHP object: what a new object sets up and what it leaves behind, on the shared project of
// the automatic-process tests.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "ahp/AHPLogs.h"
#include "ahp/AHPProcessState.h"
#include "ahp/AutoHP.h"
#include "core/DbgFile.h"
#include "support/HybridFixture.h"

using kvtest::CAHPFixture;

namespace {

std::string AutoHPTestRead(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(AHPFixture, SolvesItsSourcesAndNamesItsTransmissionData) {
    CAHPFixture f;
    for (CHSEAResultData* r : {f.resultPL, f.resultPR, f.resultC1}) {
        CHSEAVectorFunction* e = r->GetModalEnergy(FALSE);
        ASSERT_NE(e, nullptr);
        // The model solves the flexural and acoustic fields; the in-plane ones keep no energy.
        for (const char* name : {"P-L-F", "P-R-F", "W1-C-F", "C1-", "C2-", "C3-"})
            for (int b = 0; b < f.GetBandCount(); ++b)
                EXPECT_GT(*e->GetValuePtr(b, e->GetSubsystemIndex(name)), 0.0) << r->GetSourceSubsystem() << " " << name;
    }
    EXPECT_EQ(f.trClfData->GetID(), kKindMultiExpClfData);
    EXPECT_EQ(f.trClfData->GetName(), CString("Target C3"));
    // C1 and C3 are connected only through the global CLF; C1 and C5 would not be.
    EXPECT_NE(f.hybrid->IsConnected("C1-", "C3-", 0), 0);
    EXPECT_EQ(f.hybrid->IsConnected("P-L-F", "C3-", 0), 0);
    EXPECT_FALSE(f.IsConnected("C1", "C3"));
    // The measured data answer their loss factors and energy ratios.
    CHSEADaqData* pMeasured = f.GetMeasuredData();
    EXPECT_EQ(pMeasured->GetDirectClf("P-L-F", "C1-", CAHPFixture::kBand1000), 2.1e-3);
    EXPECT_EQ(pMeasured->GetTotalDlf("C1-", CAHPFixture::kBand1250), 0.009);
    double er[3] = {};
    EXPECT_EQ(pMeasured->GetEnergyRatio("C1-", "C3-", er, 3, FALSE, 0), 1);
    EXPECT_EQ(er[1], 27.0);
}

TEST(AutoHP, NewObjectOpensItsProcessLogAndLeavesTheProcessStateAlone) {
    CAHPFixture f;
    g_bAHPAbort = 1;
    g_bAHPLoopAbort = 1;
    g_nTraceSeqNo = 77;
    {
        CAutoHP ahp;
        EXPECT_EQ(ahp.m_pProject, f.project);
        EXPECT_EQ(ahp.PROCESS_OPTION, -1);
        EXPECT_EQ(ahp.AC_FREQ, -1);
        EXPECT_EQ(ahp.AS2_CLF_CORRECTION, 1);
        EXPECT_DOUBLE_EQ(ahp.TARGET_ERROR, 0.5);
        EXPECT_TRUE(ahp.GetProcessLog()->IsOpen());
        // The shared logs and the flags belong to a run; an idle object opens and clears none.
        EXPECT_FALSE(IsNamedLogOpen("IO_TIME_LOG"));
        EXPECT_FALSE(IsUpdateResultsTimeLogOpen());
        EXPECT_EQ(g_nTraceSeqNo.load(), 77);
        CDbgFile::TraceCode(ahp.GetProcessLog(), 1, "first run");
        ASSERT_EQ(f.LogFiles("Output_").size(), 1u);
        EXPECT_EQ(f.LogFiles("Output_")[0].filename().string(), "Output_" + ahp.GetStamp().str() + ".txt");
    }
    EXPECT_EQ(g_bAHPAbort.load(), 1);
    EXPECT_EQ(g_bAHPLoopAbort.load(), 1);
    EXPECT_EQ(g_nTraceSeqNo.load(), 78);  // the one line traced
    EXPECT_NE(AutoHPTestRead(f.LogFiles("Output_")[0]).find("first run\r\n"), std::string::npos);
    ClearAHPAbort();
}
