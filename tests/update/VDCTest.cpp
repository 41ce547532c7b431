// The first velocity-data consistency check: its parameter file and its two side decisions.
#include <gtest/gtest.h>

#include <cfloat>

#include "update/VDCTestUtil.h"
#include "update/VDC.h"

namespace VDCTest_cpp {

// One source, one excitation: the source subsystem's points and the response subsystem's.
VDSpectra OneExcitation(const std::vector<std::vector<double>>& source,
                        const std::vector<std::vector<double>>& response) {
    VDSpectra s(1);
    s[0].resize(1);
    s[0][0] = {source, response};
    return s;
}

} // namespace VDCTest_cpp

TEST(VDC, ParameterFile) {
    vdctest::CContext context;
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "KelvorVdcParams";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    context.tempFolder = CString(folder.string().c_str());
    const auto path = folder / "vdc_params.txt";

    { // absent: the ten defaults and an empty version
        CVDC::s_strVersion = "old";
        CVDC vdc;
        vdc.ReadParameters();
        EXPECT_EQ("", CVDC::s_strVersion);
        EXPECT_EQ(3.0, vdc.m_dS4);
        EXPECT_EQ(0.3, vdc.m_dS5);
        EXPECT_EQ(-5.0, vdc.m_dS6);
        EXPECT_EQ(4.0, vdc.m_dS7v);
        EXPECT_EQ(1, vdc.m_nS7n);
        EXPECT_EQ(3.0, vdc.m_dR4);
        EXPECT_EQ(0.7, vdc.m_dR5);
        EXPECT_EQ(0.6, vdc.m_dR6);
        EXPECT_EQ(3.0, vdc.m_dR7v);
        EXPECT_EQ(1, vdc.m_nR7n);
    }
    { // keys exactly as written, blanks allowed, counts truncated, bad lines ignored
        vdctest::WriteText(
            path, "#@ VDC 2.0\n# comment\nS4 = 1.5\ns4=1\ns5=9\nS7n=2.9\n=R4 1\nR5=\nR6 = -2\nR7n=-1.7\nX=1\n");
        CVDC vdc;
        vdc.ReadParameters();
        EXPECT_EQ(" VDC 2.0", CVDC::s_strVersion);
        EXPECT_EQ(1.5, vdc.m_dS4);
        EXPECT_EQ(0.3, vdc.m_dS5);
        EXPECT_EQ(2, vdc.m_nS7n);
        EXPECT_EQ(3.0, vdc.m_dR4);
        EXPECT_EQ(0.7, vdc.m_dR5);
        EXPECT_EQ(-2.0, vdc.m_dR6);
        EXPECT_EQ(-1, vdc.m_nR7n);
    }
    { // without "#@" the version is string 7602
        vdctest::WriteText(path, "R7v=5\n");
        CVDC vdc;
        vdc.ReadParameters();
        EXPECT_EQ("UNKNOWN", CVDC::s_strVersion);
        EXPECT_EQ(5.0, vdc.m_dR7v);
    }
}

TEST(VDC, SidesDecideTheLoudPoints) {
    using namespace VDCTest_cpp;
    vdctest::CContext context;
    context.tempFolder =
        CString((std::filesystem::path(::testing::TempDir()) / "KelvorVdcNoParams").string().c_str());
    struct Case {
        const char* what;
        std::vector<std::vector<double>> source, response;
        std::vector<BYTE> sourceFlags, responseFlags;
    };
    const Case cases[] = {
        // Two source points: no neighbour (a = FLT_MAX), step 6 counts every non-zero band.
        {"two source points, quiet candidate",
         {{1.0, 1.0}, {0.1, 0.1}},
         {{0.1, 0.1}, {0.1, 0.1}},
         {1, 0},
         {1, 1}},
        // The candidate above the driving point: step 4.
        {"candidate louder than the drive",
         {{1.0, 1.0}, {2.0, 2.0}, {0.01, 0.01}},
         {{0.1}, {0.1}},
         {1, 0, 1},
         {1, 1}},
        // A close neighbour keeps the candidate.
        {"close neighbour",
         {{1.0, 1.0}, {0.1, 0.1}, {0.11, 0.11}},
         {{0.1, 0.1}, {0.105, 0.1}},
         {1, 1, 1},
         {1, 1}},
        // A response point above the driving point: response step 4.
        {"loud response point",
         {{1.0, 1.0}, {0.1, 0.1}, {0.11, 0.11}},
         {{3.0, 3.0}, {0.1, 0.1}},
         {1, 1, 1},
         {0, 1}},
        // Only the driving point and no response point: no candidate, nothing read outside.
        {"nothing to judge", {{1.0, 1.0}}, {}, {1}, {}},
        // No bands: every mean level is NaN, so there is no candidate.
        {"no bands", {{}, {}}, {{}}, {1, 1}, {1}},
    };
    for (const Case& c : cases) {
        CVDC vdc;
        vdc.SetData(OneExcitation(c.source, c.response));
        ASSERT_EQ(1, vdc.Check()) << c.what;
        VDFlags flags;
        vdc.GetResult(flags);
        EXPECT_EQ(c.sourceFlags, flags[0][0][0]) << c.what;
        EXPECT_EQ(c.responseFlags, flags[0][0][1]) << c.what;
    }
    CVDC empty;
    EXPECT_EQ(0, empty.Check());
}
