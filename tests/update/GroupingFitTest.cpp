// The power-law fits of the grouping dialogs: the value a CLF-ratio band gives, the fit through
// the bands that have a logarithm, and the exchange sort by deviation.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

#include "update/GroupingFit.h"

namespace {

TEST(GroupingFit, ClfRatioValueOfABand) {
    struct Case {
        const char* what;
        double p, q;
        int mode;
        double value;
    };
    const Case cases[] = {
        {"both directions 0: no value", 0.0, 0.0, 1, 0.0},
        {"both directions 0, area junction", 0.0, 0.0, 2, 0.0},
        {"line junction: the geometric mean", 0.25, 4.0, 1, 1.0},
        {"line junction with one direction 0", 0.25, 0.0, 1, 0.0},
        {"area junction: the forward ratio", 0.25, 4.0, 2, 0.25},
    };
    for (const Case& c : cases) EXPECT_EQ(CGroupingFit::ClfRatioValue(c.p, c.q, c.mode), c.value) << c.what;
}

// v = 3 f^-2 at every band with a positive value; the bands at 0, below 0 or without a number
// are left out and the line stays exact.
TEST(GroupingFit, FitPassesOverBandsWithoutALogarithm) {
    const std::vector<double> f = {100, 125, 160, 200, 250, 315};
    std::vector<double> v;
    for (double x : f) v.push_back(3.0 / (x * x));
    v[1] = 0.0;
    v[3] = -1.0;
    v[4] = std::sqrt(-1.0);
    double a = 0.0, b = 0.0;
    CGroupingFit::FitPowerLaw(f.data(), v.data(), static_cast<int>(f.size()), a, b);
    EXPECT_NEAR(b, -2.0, 1e-12);
    EXPECT_NEAR(a, std::log(3.0), 1e-11);
    // No usable band: the flat line through 1.
    const std::vector<double> zeros(f.size(), 0.0);
    CGroupingFit::FitPowerLaw(f.data(), zeros.data(), static_cast<int>(f.size()), a, b);
    EXPECT_EQ(a, 0.0);
    EXPECT_EQ(b, 0.0);
}

// A band whose CLF ratio is 0 both ways has no measured ratio: the fit passes over it and the
// line through the other bands stays exact.
TEST(GroupingFit, ABandWithoutRatioInEitherDirectionLeavesTheFitAlone) {
    const std::vector<double> f = {100, 125, 160, 200};
    for (int nMode : {1, 2}) {
        std::vector<double> v;
        for (double x : f) v.push_back(CGroupingFit::ClfRatioValue(2.0 / x, 2.0 / x, nMode));
        v[2] = CGroupingFit::ClfRatioValue(0.0, 0.0, nMode);
        double a = 0.0, b = 0.0;
        CGroupingFit::FitPowerLaw(f.data(), v.data(), static_cast<int>(f.size()), a, b);
        EXPECT_NEAR(b, -1.0, 1e-12) << nMode;
        EXPECT_NEAR(a, std::log(2.0), 1e-11) << nMode;
    }
}

// Deviations in decades squared over the bands, and the items in ascending order of them.
TEST(GroupingFit, DeviationsFromTheBaseAndTheirOrder) {
    const std::vector<double> centres = {100, 1000};
    const std::vector<double> a = {std::log(10.0), 0.0, 0.0}, b = {0.0, 0.0, 1.0};
    const std::vector<double> d = CGroupingFit::Deviations(centres, a, b, 1);
    ASSERT_EQ(d.size(), 3u);
    EXPECT_NEAR(d[0], 2.0, 1e-12);        // one decade above at both bands
    EXPECT_EQ(d[1], 0.0);                 // the base
    EXPECT_NEAR(d[2], 4.0 + 9.0, 1e-12);  // f itself: 2 and 3 decades above 1
    EXPECT_EQ(CGroupingFit::SortOrder(d), (std::vector<int>{1, 0, 2}));
}

}  // namespace
