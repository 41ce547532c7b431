// The routines of the manual hybrid process dialogs: a target's errors over the results sorted
// with their results, the inflow shares into a target, and the transmission-CLF entry that
// edits both directions of one spectrum.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/GfxCalc.h"
#include "core/HSEAClfFunction.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAResultData.h"
#include "support/HybridFixture.h"
#include "update/MHPRoutines.h"

using kvtest::CHybridFixture;

namespace {

constexpr double kMhpNoValue = CGfxCalc::NoValue;
constexpr double kMhpFltMax = 3.4028234663852886e38;

double MhpDb(double x) { return 10.0 * std::log10(x); }

// Plates A, B, C and a target T joined to each; energies per subsystem in the order A, B, C, T.
struct MhpModel {
    MhpModel() : f({500, 630}) {
        f.Plate("A").Plate("B").Plate("C").Plate("T");
        f.Connect("A", "T").Connect("B", "T").Connect("C", "T");
        f.Couple("A", "T", 2e-3).Couple("B", "T", 1e-3).Couple("C", "T", 3e-3);
        model = f.Build();
    }
    CHybridFixture f;
    CHSEAModelData* model = nullptr;
};

TEST(MhpCalcTargetErrors, SortsLargestFirstWithTheResultsAndMissingLast) {
    MhpModel m;
    // The target's measured ratio from each source; C has none, so its result has no error.
    m.f.MeasuredEr("A", "T", 0.1).MeasuredEr("B", "T", 0.5);
    CHSEAResultData* fromA = m.f.Result(m.model, "A", {1.0, 0.0, 0.0, 0.2});   // +3.01 dB
    CHSEAResultData* fromC = m.f.Result(m.model, "C", {0.0, 0.0, 1.0, 0.2});   // missing
    CHSEAResultData* fromB = m.f.Result(m.model, "B", {0.0, 1.0, 0.0, 0.05});  // -10 dB
    std::vector<CHSEAResultData*> results{fromB, fromC, fromA};
    std::vector<double> errors;
    double lo = 0, hi = 0;
    MhpCalcTargetErrors("T-F", 0, 1.0, results, errors, lo, hi);
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(results, (std::vector<CHSEAResultData*>{fromA, fromB, fromC}));
    EXPECT_NEAR(errors[0], MhpDb(0.2) - MhpDb(0.1) - 1.0, 1e-12);
    EXPECT_NEAR(errors[1], MhpDb(0.05) - MhpDb(0.5) - 1.0, 1e-12);
    EXPECT_EQ(errors[2], kMhpNoValue);
    EXPECT_EQ(lo, errors[1]);
    EXPECT_EQ(hi, errors[0]);

    // One result whose error is missing: the bounds stay at their starting values.
    std::vector<CHSEAResultData*> one{fromC};
    MhpCalcTargetErrors("T-F", 0, 0.0, one, errors, lo, hi);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], kMhpNoValue);
    EXPECT_EQ(lo, kMhpFltMax);
    EXPECT_EQ(hi, -kMhpFltMax);

    // No results: nothing is touched.
    std::vector<CHSEAResultData*> none;
    errors = {7.0};
    lo = hi = 5.0;
    MhpCalcTargetErrors("T-F", 0, 0.0, none, errors, lo, hi);
    EXPECT_EQ(errors, std::vector<double>{7.0});
    EXPECT_EQ(lo, 5.0);
}

std::vector<tagMHPCLF> MhpEntries(std::initializer_list<const char*> names) {
    std::vector<tagMHPCLF> out;
    for (const char* n : names) out.push_back(tagMHPCLF{n});
    return out;
}

TEST(MhpCalcInflows, SharesOfTheNetInflowSortedLargestFirst) {
    MhpModel m;
    // A global CLF from C into T adds a path of its own.
    CHybridFixture::SetGlobalClf(m.model, "C-F", "T-F", 5e-4);
    CHSEAResultData* result = m.f.Result(m.model, "A", {1.0, 0.5, 0.3, 0.1});
    std::vector<tagMHPCLF> entries = MhpEntries({"A", "B", "C"});
    MhpCalcInflows("T-F", result, 1, entries);
    // Energies are n·e with n = 1; the CLFs back follow by reciprocity (equal modal densities).
    const double w = 6.28318530717959 * 630;
    const double dA = w * (2e-3 * 1.0 - 2e-3 * 0.1), dB = w * (1e-3 * 0.5 - 1e-3 * 0.1);
    const double dC = w * (3e-3 * 0.3 - 3e-3 * 0.1), gC = w * 5e-4 * 0.3;
    const double total = dA + dB + dC + gC;
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].strName, "A");  // 1.8e-3·w, then C 7.5e-4·w, B 4e-4·w
    EXPECT_EQ(entries[1].strName, "C");
    EXPECT_EQ(entries[2].strName, "B");
    EXPECT_NEAR(entries[0].dDirectShare, dA / total, 1e-15);
    EXPECT_EQ(entries[0].dGlobalShare, 0.0);
    EXPECT_NEAR(entries[1].dDirectShare, dC / total, 1e-15);
    EXPECT_NEAR(entries[1].dGlobalShare, gC / total, 1e-15);
    EXPECT_NEAR(entries[2].dDirectShare, dB / total, 1e-15);
    double sum = 0;
    for (const tagMHPCLF& e : entries) sum += e.dDirectShare + e.dGlobalShare;
    EXPECT_NEAR(sum, 1.0, 1e-15);
    EXPECT_EQ(entries[1].dDClf, 3e-3);
    EXPECT_EQ(entries[1].dNewDClf, 3e-3);
    EXPECT_EQ(entries[1].dGClf, 5e-4);
    EXPECT_EQ(entries[1].dNewGClf, 5e-4);
    EXPECT_EQ(entries[2].dGClf, 0.0);  // no global CLF: the missing value counts 0
}

TEST(MhpCalcInflows, NoPowerIntoTheTargetLeavesSharesZeroAndTheOrder) {
    MhpModel m;
    // The target holds more energy than every neighbour: nothing flows in.
    CHSEAResultData* result = m.f.Result(m.model, "T", {0.1, 0.2, 0.3, 1.0});
    std::vector<tagMHPCLF> entries = MhpEntries({"B", "A", "C"});
    MhpCalcInflows("T", result, 0, entries);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].strName, "B");
    EXPECT_EQ(entries[1].strName, "A");
    EXPECT_EQ(entries[2].strName, "C");
    for (const tagMHPCLF& e : entries) {
        EXPECT_EQ(e.dDirectShare, 0.0);
        EXPECT_EQ(e.dGlobalShare, 0.0);
    }
    EXPECT_EQ(entries[1].dDClf, 2e-3);  // the CLFs are filled all the same
}

TEST(CMHPTrClf, EditsBothDirectionsAtItsBand) {
    CHybridFixture f({500, 630});
    f.Cavity("S1").Cavity("S3");
    CHSEAClfFunction* spectrum = f.AddTransmissionClf("S1-", "S3-", {1e-3, 2e-3}, {3e-3, 4e-3});
    CMHPTrClf tr;
    EXPECT_EQ(tr.GetName(0), "");
    EXPECT_EQ(tr.MhpGetSubsystemIndex("S1"), -1);
    EXPECT_EQ(tr.StoreValues(), 0);
    tr.SetBand(1);
    tr.SetClfFunction(spectrum);
    EXPECT_EQ(tr.GetValue(0), 2e-3);
    EXPECT_EQ(tr.GetValue(1), 4e-3);
    EXPECT_EQ(tr.GetValue(2), 0.0);
    EXPECT_EQ(tr.GetName(1), "S3");
    EXPECT_EQ(tr.GetName(2), "");

    struct Case {
        const char* name;
        int index;
    };
    for (const Case& c : {Case{"S1", 0}, Case{"S3", 1}, Case{"S3-", 1}, Case{"S3-F", -1}, Case{"W", -1}, Case{"S", -1}})
        EXPECT_EQ(tr.MhpGetSubsystemIndex(c.name), c.index) << c.name;

    // Stored right after loading: nothing to write.
    tr.LoadValues();
    EXPECT_EQ(tr.StoreValues(), 0);
    EXPECT_EQ(*spectrum->GetClfValuePtr(1, 0), 2e-3);
    // An edited direction is written, the other and the other band stay.
    tr.SetValue(1, 5e-3);
    tr.SetValue(7, 9.0);
    EXPECT_EQ(tr.GetClf(1), 4e-3);
    EXPECT_EQ(tr.Store(), 1);
    EXPECT_EQ(tr.GetClf(1), 5e-3);
    EXPECT_EQ(*spectrum->GetClfValuePtr(1, 0), 2e-3);
    EXPECT_EQ(*spectrum->GetClfValuePtr(0, 1), 3e-3);
    EXPECT_EQ(tr.Store(), 0);
    // A band the spectrum lacks reads 0 and writes nothing.
    tr.SetBand(5);
    EXPECT_EQ(tr.GetClf(0), 0.0);
    EXPECT_EQ(tr.StoreValues(), 0);
}

}  // namespace
