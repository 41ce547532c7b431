// Error logs of a result: the statistics of the errors, the report block of the project's
// "_err.log", which bands an update leaves to be solved, and the logs following band changes.
#include <gtest/gtest.h>

#include <cstdio>

#include "ModelTestUtil.h"
#include "ResultTestUtil.h"
#include "expsea/HSEADaqData.h"
#include "core/GfxCalc.h"
#include "core/OctaveManager.h"
#include "platform/base/Archive.h"
#include "platform/base/File.h"
#include "solver/UpdateLog.h"
#include "solver/ErrorLog.h"

using namespace result_test;
using namespace model_test;

namespace {

constexpr double F = CGfxCalc::NoValue;

TEST(ErrorLogTest, Statistics) {
    struct Case {
        std::vector<double> errors;
        int nPos, nNeg;
        double pos, neg, min, max, averaged;
    };
    const Case cases[] = {
        {{2, -1, 0, -3, F}, 1, 2, 2.0, -2.0, -3.0, 2.0, 2.0},
        // The extremes start at 0: positive errors only leave the minimum at 0, negative errors
        // only the maximum.
        {{4, 1, 0}, 2, 0, 2.5, 0.0, 0.0, 4.0, 2.5},
        {{-4, -1}, 0, 2, 0.0, -2.5, -4.0, 0.0, 2.5},
        {{0, 0, F}, 0, 0, 0.0, 0.0, 0.0, 0.0, 0.0},
        {{std::nan(""), 5}, 1, 0, 5.0, 0.0, 0.0, 5.0, 5.0},
    };
    for (const Case& c : cases) {
        CErrorLog log(7, c.errors.data(), static_cast<int>(c.errors.size()));
        EXPECT_EQ(log.GetUpdateNumber(), 7);
        EXPECT_EQ(log.GetPositiveCount(), c.nPos);
        EXPECT_EQ(log.GetNegativeCount(), c.nNeg);
        EXPECT_DOUBLE_EQ(log.GetPositiveAverage(), c.pos);
        EXPECT_DOUBLE_EQ(log.GetNegativeAverage(), c.neg);
        EXPECT_DOUBLE_EQ(log.GetMinError(), c.min);
        EXPECT_DOUBLE_EQ(log.GetMaxError(), c.max);
        EXPECT_DOUBLE_EQ(log.GetAveragedError(), c.averaged);
    }
    // Stored and read back: the same seven values.
    const double errors[] = {1.5, -2.5, 3.0};
    CErrorLog log(3, errors, 3);
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        log.Serialize(ar);
    }
    EXPECT_EQ(file.GetLength(), 44u);  // int32, two doubles, two int32, two doubles
    file.SetLength(0);
    file.SeekToBegin();
    {
        CArchive ar(&file, CArchive::store);
        ar.WriteObject(&log);
    }
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    auto* pRead = static_cast<CErrorLog*>(ar.ReadObject(RUNTIME_CLASS(CErrorLog)));
    ASSERT_NE(pRead, nullptr);
    EXPECT_EQ(pRead->GetUpdateNumber(), 3);
    EXPECT_EQ(pRead->GetPositiveCount(), 2);
    EXPECT_EQ(pRead->GetNegativeAverage(), -2.5);
    EXPECT_EQ(pRead->GetMinError(), -2.5);
    EXPECT_EQ(pRead->GetMaxError(), 3.0);
    delete pRead;
}

// Measured energy ratios of two pairs.
class MeasuredData : public CHSEADaqData {
public:
    using CHSEADaqData::CHSEADaqData;
    int GetEnergyRatio(LPCTSTR lpszSource, LPCTSTR lpszReceiver, double* pValues, int nCount, BOOL, int) override {
        const CString strSource(lpszSource), strReceiver(lpszReceiver);
        double r = 0.0;
        if (strSource == "P1-F" && strReceiver == "P2-F") r = 0.05;
        if (strSource == "P1-F" && strReceiver == "Room-") r = 0.04;
        if (r == 0.0) return 0;
        for (int b = 0; b < nCount; ++b) pValues[b] = r;
        return 1;
    }
};

class ResultErrorLogTest : public ResultFixture {
protected:
    void SetUp() override {
        ResultFixture::SetUp();
        theApp.SetProjectName("Proj");
        AddImported({{"P1", 1, 10}, {"P2", 1, 10}, {"P3", 1, 10}, {"Room", 6, 50}});
        model = AddModel({"P1-F", "P2-F", "P3-F", "Room-"}, {100, 125});
        for (int b = 0; b < 2; ++b)
            for (int i = 0; i < 4; ++i) SetModalDensity(model, b, i, 1.0);
        auto* pDaq = new MeasuredData(project, model->GetOctaveManager());
        project->AddChild(pDaq);
        result = new CHSEAResultData(model, "P1", "R", project);
        result->SetName("Unit 1");
        project->AddChild(result);
        const double energies[] = {1.0, 0.1, 0.5, 0.02};
        for (int b = 0; b < 2; ++b)
            for (int i = 0; i < 4; ++i) *result->GetModalEnergy(FALSE)->GetValuePtr(b, i) = energies[i];
        auto* pLog = new CUpdateLog(model);
        pLog->AddUpdate("P1-F", "P2-F", UPDATE_DIRECT_CLF, 1, 0.01);
        model->AddUpdateLog(pLog);
    }
    void TearDown() override {
        theApp.SetProjectName("");
        ResultFixture::TearDown();
    }
    std::string ErrorLog() { return ReadFile(logFolder + "/Proj_err.log"); }

    CSEAModelData* model = nullptr;
    CHSEAResultData* result = nullptr;
};

TEST_F(ResultErrorLogTest, ReportBlockOfTwoTargets) {
    std::remove((logFolder + "/Proj_err.log").c_str());
    std::ofstream(logFolder + "/Proj_err.log", std::ios::binary) << "kept\r\n";
    const int mask[] = {0, 1};
    result->MakeErrorLogs(model, mask);
    const std::string expected = ReadFile(std::string(KV_FIXTURES_DIR) + "/solver/error_log_block.txt");
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(ErrorLog(), "kept\r\n" + expected);
    // Band 0 was not in the mask: no log, no block.
    EXPECT_EQ(result->GetErrorLogCount(0), 0);
    ASSERT_EQ(result->GetErrorLogCount(1), 1);
    CErrorLog* pLog = result->GetLastErrorLog(1);
    EXPECT_EQ(pLog->GetUpdateNumber(), 1);
    // P3 has no measured ratio: not counted.
    EXPECT_EQ(pLog->GetPositiveCount() + pLog->GetNegativeCount(), 2);
    EXPECT_EQ(result->FindErrorLog(1, model->FindUpdateLog(1)), pLog);
    EXPECT_EQ(result->FindErrorLog(1, nullptr), nullptr);
}

TEST_F(ResultErrorLogTest, ModalEnergyErrorsByAutomation) {
    IDispatch* p = result->GetIDispatch(FALSE);
    CHSEASubsystemTable* pTargets = new CHSEASubsystemTable;
    pTargets->Add("P2");
    pTargets->Add("Room");
    CallResult r = Call(p, "GetModalEnergyError", {S("P1"), Obj(pTargets->GetIDispatch(FALSE)), L(1)});
    pTargets->ExternalRelease();
    ASSERT_EQ(r.hr, S_OK);
    const std::vector<double> errors = DoubleArray(r.result);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NEAR(errors[0], 10 * std::log10(2.0), 1e-12);
    EXPECT_NEAR(errors[1], -10 * std::log10(2.0), 1e-12);
    // One target, the source taken from the result.
    r = Call(p, "GetModalEnergyError", {Missing(), S("P2"), D(125.0)});
    ASSERT_EQ(r.hr, S_OK);
    EXPECT_NEAR(r.result.dblVal, 10 * std::log10(2.0), 1e-12);
    ExpectErrors(p, {{"unknown target", "GetModalEnergyError", DISPATCH_METHOD, {S("P1"), S("Nope"), L(1)}, 2, 2},
                     {"empty table", "GetModalEnergyError", DISPATCH_METHOD,
                      {S("P1"), Obj(nullptr), L(1)}, 4, 2},
                     {"no band", "GetModalEnergyError", DISPATCH_METHOD, {S("P1"), S("P2")}, 11, 0}});
}

// Only bands changed by a later update or by any other change of the model's loss factors,
// flagged bands and bands without logs are solved again.
TEST_F(ResultErrorLogTest, BandsToSolveFollowTheUpdates) {
    for (int b = 0; b < 2; ++b)
        for (int i = 0; i < 4; ++i) AddDlf(model, b, i, 0.01 * (i + 1));
    std::vector<int> mask;
    result->GetBandsToSolve(mask);
    EXPECT_EQ(mask, (std::vector<int>{1, 1}));
    const int all[] = {1, 1};
    result->MakeErrorLogs(model, all);
    // Logs alone do not make a band solved.
    result->GetBandsToSolve(mask);
    EXPECT_EQ(mask, (std::vector<int>{1, 1}));
    ASSERT_TRUE(result->Update(FALSE));
    result->GetBandsToSolve(mask);
    EXPECT_EQ(mask, (std::vector<int>{0, 0}));
    // A loss factor written without an update log makes its band out of date too.
    CHSEAMatrixFunction* M = model->GetEtaMatrix(FALSE);
    const double dOld = *M->GetValuePtr(1, 3, 3);
    *M->GetValuePtr(1, 3, 3) = 2 * dOld;
    result->GetBandsToSolve(mask);
    EXPECT_EQ(mask, (std::vector<int>{0, 1}));
    *M->GetValuePtr(1, 3, 3) = dOld;
    // A log whose records carry no band changes nothing; one of band 0 makes band 0 out of date.
    auto* pNoBand = new CUpdateLog(model);
    pNoBand->AddUpdate("P1-F", "P2-F", UPDATE_DIRECT_CLF, -1, 0.01);
    model->AddUpdateLog(pNoBand);
    result->GetBandsToSolve(mask);
    EXPECT_EQ(mask, (std::vector<int>{0, 0}));
    auto* pBand0 = new CUpdateLog(model);
    pBand0->AddUpdate("P1-F", "P2-F", UPDATE_DIRECT_CLF, 0, 0.01);
    model->AddUpdateLog(pBand0);
    result->GetBandsToSolve(mask);
    EXPECT_EQ(mask, (std::vector<int>{1, 0}));
}

// After a band change that drops 100 Hz and adds 160 Hz the logs stay with their frequencies.
TEST_F(ResultErrorLogTest, LogsFollowBandChanges) {
    const int all[] = {1, 1};
    result->MakeErrorLogs(model, all);
    CErrorLog* p125 = result->GetLastErrorLog(1);
    COctaveManager bands;
    bands.AddBand(125, 112, 140);
    bands.AddBand(160, 140, 180);
    bands.SetDomainType(0);
    result->CopyBands(&bands);
    ASSERT_EQ(result->GetBandCount(), 2);
    EXPECT_EQ(result->GetLastErrorLog(0), p125);
    EXPECT_EQ(result->GetErrorLogCount(1), 0);
    std::vector<int> mask;
    result->GetBandsToSolve(mask);
    EXPECT_EQ(mask[1], 1);
    // The same bands again: nothing changes.
    result->CopyBands(&bands);
    EXPECT_EQ(result->GetLastErrorLog(0), p125);
}

} // namespace
