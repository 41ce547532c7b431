// The maximum-CLF estimate of SEA models from the experimental data, and the build of the
// maximum-CLF element from it.
#include "ModelTestUtil.h"

#include <map>

#include "core/HSEAClfFunction.h"
#include "expsea/HSEADaqData.h"
#include "solver/MaxClfData.h"

using namespace model_test;

namespace {

// Experimental data with energy ratios and total DLFs given by the test.
class CTestDaqData : public CHSEADaqData {
public:
    using CHSEADaqData::CHSEADaqData;
    std::map<std::pair<std::string, std::string>, std::vector<double>> ratios;
    std::map<std::string, std::vector<double>> dlfs;

    int GetEnergyRatio(LPCTSTR a, LPCTSTR b, double* out, int n, BOOL bIgnoreFlags, int) override {
        EXPECT_TRUE(bIgnoreFlags);
        auto it = ratios.find({a, b});
        if (it == ratios.end()) return 0;
        for (int i = 0; i < n; i++) out[i] = it->second[static_cast<std::size_t>(i)];
        return 1;
    }
    int GetTotalDlfs(LPCTSTR name, double* out, int n) override {
        auto it = dlfs.find(name);
        if (it == dlfs.end()) return 0;
        for (int i = 0; i < n; i++) out[i] = it->second[static_cast<std::size_t>(i)];
        return 1;
    }
};

class MaxClfEstimate : public ProjectFixture {
protected:
    void SetUp() override {
        ProjectFixture::SetUp();
        // Side-L and Side-R: a structure with a left and a right half.
        project->SetModelSubsystemLookup([](const CString& strName, int& nType) {
            static const std::map<std::string, int> types = {{"Plate1", 1}, {"Plate2", 1}, {"Cav1", 8},
                                                             {"Side-L", 1}, {"Side-R", 1}};
            auto it = types.find(strName.str());
            if (it == types.end()) return FALSE;
            nType = it->second;
            return TRUE;
        });
        model = MakeModel(project, "M", {"Plate1-F", "Plate2-F", "Cav1-"}, {800, 1000, 1250});
        COctaveManager* bands = model->GetOctaveManager();
        daq = new CTestDaqData(project, bands);
        project->AddChild(daq);
    }
    std::vector<double> Estimate(const char* a, const char* b, BOOL bMeasured, int* pResult = nullptr) {
        std::vector<double> out(3, 9.0);
        int n = model->EstimateMaxClfs(a, b, out.data(), 3, bMeasured);
        if (pResult) *pResult = n;
        return out;
    }
    CSEAModelData* model = nullptr;
    CTestDaqData* daq = nullptr;
};

using V = std::vector<double>;

TEST_F(MaxClfEstimate, ReceiverRuleAndStructureToAcousticCap) {
    daq->dlfs["Plate2-F"] = {0.01, 0.02, 0.03};
    daq->dlfs["Plate1-F"] = {0.01, 0.2, 0.2};
    daq->dlfs["Cav1-"] = {0.1, 0.1, 0.1};
    daq->ratios[{"Plate1-F", "Plate2-F"}] = {0.5, 0.25, 1.0};
    daq->ratios[{"Plate1-F", "Cav1-"}] = {0.5, 0.5, 0.5};
    int n = 0;
    EXPECT_EQ(Estimate("Plate1", "Plate2", TRUE, &n), (V{0.005, 0.005, 0.03}));
    EXPECT_EQ(n, 1);
    // A structure into an acoustic space: capped by the structure's own total DLF.
    EXPECT_EQ(Estimate("Plate1", "Cav1", TRUE), (V{0.01, 0.05, 0.05}));
    // An acoustic source uses the receiver rule; without a measured ratio and without sides
    // the limits are 0, and the estimate succeeds.
    EXPECT_EQ(Estimate("Cav1", "Plate2", TRUE, &n), (V{0, 0, 0}));
    EXPECT_EQ(n, 1);
    EXPECT_DOUBLE_EQ(model->EstimateMaxClf("Plate1", "Plate2", 2, TRUE), 0.03);
    EXPECT_EQ(model->EstimateMaxClf("Plate1", "Plate2", 3, TRUE), 0.0);

    // A receiver DLF that is not positive everywhere: no estimate, zeros.
    daq->dlfs["Plate2-F"] = {0.01, 0.0, 0.03};
    EXPECT_EQ(Estimate("Plate1", "Plate2", TRUE, &n), (V{0, 0, 0}));
    EXPECT_EQ(n, 0);
    EXPECT_EQ(model->EstimateMaxClf("Plate1", "Plate2", 0, TRUE), 0.0);
}

TEST_F(MaxClfEstimate, MirrorHalvesAndTheModelsOwnDlfs) {
    // Only the right half was measured: the left half takes its ratios and DLFs.
    daq->dlfs["Side-R-F"] = {0.02, 0.02, 0.02};
    daq->dlfs["Plate2-F"] = {0.1, 0.1, 0.1};
    daq->ratios[{"Side-R-F", "Plate2-F"}] = {0.5, 0.5, 0.5};
    EXPECT_EQ(Estimate("Side-L", "Plate2", TRUE), (V{0.05, 0.05, 0.05}));
    EXPECT_EQ(Estimate("Plate2", "Side-L", TRUE), (V{0, 0, 0}));  // no ratio either way round: fails

    // Without the measured flag the receiver's total DLF is the model's.
    Damp(model, "Plate2-F", 0.04);
    daq->ratios[{"Plate1-F", "Plate2-F"}] = {1.0, 0.5, 0.25};
    std::vector<double> out = Estimate("Plate1", "Plate2", FALSE);
    EXPECT_NEAR(out[0], 0.04, 1e-15);
    EXPECT_NEAR(out[2], 0.01, 1e-15);

    // No experimental data: no estimate.
    project->RemoveChild(daq, TRUE);
    int n = 1;
    EXPECT_EQ(Estimate("Plate1", "Plate2", FALSE, &n), (V{0, 0, 0}));
    EXPECT_EQ(n, 0);
}

TEST_F(MaxClfEstimate, BuildKeepsAndDropsSpectraAsTheEstimatesGo) {
    auto* data = new CMaxClfData(model->GetOctaveManager(), model);
    model->AddChild(data);
    // Spectra from an earlier build for two pairs.
    const double old[] = {1, 1, 1};
    data->SetMaxClfs("Plate1", "Plate2", old, 3);
    data->SetMaxClfs("Plate2", "Plate1", old, 3);
    data->SetMaxClfs("Plate1", "Cav1", old, 3);
    data->SetMaxClfs("Cav1", "Plate1", old, 3);

    // Plate2 and Cav1 have no measured DLF: every estimate into them fails.
    daq->dlfs["Plate1-F"] = {0.1, 0.1, 0.1};
    daq->ratios[{"Plate2-F", "Plate1-F"}] = {0.0, 1.0, 1.0};  // 0 in the first band: the spectrum goes
    daq->ratios[{"Cav1-", "Plate1-F"}] = {0.5, 0.5, 0.5};     // positive: the spectrum stays
    EXPECT_EQ(data->Build(TRUE), 1);

    EXPECT_EQ(data->FindMaxClfFunction("Plate1", "Plate2"), nullptr);
    ASSERT_NE(data->FindMaxClfFunction("Plate1", "Cav1"), nullptr);
    EXPECT_EQ(data->GetMaxClf("Plate1", "Cav1", 1), 0.0);
    EXPECT_DOUBLE_EQ(data->GetMaxClf("Cav1", "Plate1", 1), 0.05);
    EXPECT_EQ(data->FindMaxClfFunction("Plate2", "Cav1"), nullptr);  // never made
    EXPECT_EQ(data->GetChildCount(), 1);

    // Both directions estimated: kept even at 0 in the first band.
    daq->dlfs["Plate2-F"] = {0.1, 0.1, 0.1};
    daq->ratios[{"Plate1-F", "Plate2-F"}] = {0.0, 0.0, 0.0};
    EXPECT_EQ(data->Build(TRUE), 1);
    ASSERT_NE(data->FindMaxClfFunction("Plate1", "Plate2"), nullptr);
    EXPECT_DOUBLE_EQ(data->GetMaxClf("Plate2", "Plate1", 1), 0.1);

    // The model's automation: the estimate of a band by frequency, or of all bands.
    IDispatch* p = model->GetIDispatch(FALSE);
    CallResult r = Call(p, "GetMaxClf", {S("Plate2"), S("Plate1-F"), D(1000.0), B(true)});
    ASSERT_EQ(r.hr, S_OK);
    EXPECT_EQ(r.result.vt, VT_R8);
    EXPECT_DOUBLE_EQ(r.result.dblVal, 0.1);
    r = Call(p, "GetMaxClf", {S("Plate2"), S("Plate1"), Missing(), B(true)});
    EXPECT_EQ(DoubleArray(r.result), (V{0.0, 0.1, 0.1}));
    r = Call(p, "GetMaxClf", {S("Plate2"), S("Plate1"), L(0)});  // the model's own DLFs: none
    EXPECT_EQ(r.result.dblVal, 0.0);
    ExpectErrors(p, {
        {"no band at 1001 Hz", "GetMaxClf", DISPATCH_METHOD, {S("Plate2"), S("Plate1"), D(1001.0)}, 3, 3},
        {"band index 1000", "GetMaxClf", DISPATCH_METHOD, {S("Plate2"), S("Plate1"), L(1000)}, 3, 3},
        {"negative band", "GetMaxClf", DISPATCH_METHOD, {S("Plate2"), S("Plate1"), L(-1)}, 3, 3},
        {"band as text", "GetMaxClf", DISPATCH_METHOD, {S("Plate2"), S("Plate1"), S("x")}, 5, 3},
        {"flag as text", "GetMaxClf", DISPATCH_METHOD, {S("Plate2"), S("Plate1"), L(0), S("x")}, 5, 4},
        {"unknown target", "GetMaxClf", DISPATCH_METHOD, {S("Plate2"), S("Plate9")}, 2, 2},
    });
}

} // namespace
