// The transmission-CLF breakdown of a cavity pair: the radiation part through the structures
// joined to both, the mass-law part, their sum against the stored transmission CLF, and the
// report's line layout.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "platform/base/File.h"
#include "solver/HSEAModelData.h"
#include "support/HybridFixture.h"
#include "update/TrClf.h"

using kvtest::CHybridFixture;

namespace {

std::string Report(CTrClf& tr, int nBand) {
    const std::string path = testing::TempDir() + "tr_clf_report.txt";
    std::remove(path.c_str());
    EXPECT_EQ(tr.WriteReportFile(path.c_str(), nBand), 1);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::remove(path.c_str());
    // A text file: lines end in CR LF.
    std::string s = text.str();
    EXPECT_NE(s.find("\r\n"), std::string::npos);
    std::erase(s, '\r');
    return s;
}

// Cavities S1 and S3 (with the side given), plate W joined to both, plate X only to S1 and a
// cavity K joined to both; six bands.
struct Rooms {
    explicit Rooms(const std::string& side = "") : f({500, 630, 800, 1000, 1250, 1600}) {
        s1 = "S1" + side, s3 = "S3" + side, w = "W" + side;
        f.Cavity(s1.c_str(), 20).Cavity(s3.c_str(), 15).Plate(w.c_str(), 0.5).Plate("X", 0.4).Cavity("K", 10);
        f.Connect(s1.c_str(), w.c_str()).Connect(w.c_str(), s3.c_str()).Connect(s1.c_str(), "X");
        f.Connect(s1.c_str(), "K").Connect("K", s3.c_str());
        f.Clf(w.c_str(), s3.c_str(), 2e-3).Clf(s1.c_str(), s3.c_str(), 1e-4).Clf(s3.c_str(), s1.c_str(), 2e-4);
        f.Clf(s1.c_str(), w.c_str(), 3e-3);
    }
    std::string s1, s3, w;
    CHybridFixture f;
};

TEST(TrClf, BalanceOfOneIntermediateStructure) {
    Rooms r;
    r.f.MeasuredEnergyRatio("S1", "W", 0.5);
    // Stored only as S3 to S1: T13 is that spectrum's receiver-to-source direction.
    r.f.AddTransmissionClf("S3-", "S1-", 7e-4, 1.5e-3);
    CHSEAModelData* model = r.f.Build();
    CTrClf tr(model);
    tr.SetSubsystem1("S1");
    tr.SetSubsystem3("S3-");
    EXPECT_EQ(tr.GetTrClfMgr().LoadTrClfs(), 1);
    ASSERT_EQ(tr.Calculate(-1), 1);
    ASSERT_EQ(tr.GetIntermediates().GetCount(), 1);  // not X (only S1), not K (a cavity)
    EXPECT_EQ(tr.GetIntermediates().GetAt(0)->GetName(0), "W");
    const std::string all = Report(tr, -1);
    EXPECT_NE(all.find("[FREQ]\t[RAD CLF23]\t[ML CLF13]\t[CALC TR CLF13]\t[TR CLF13]\t[DIFF]\n"
                       "500\t1.000000e-03\t1.000000e-04\t1.100000e-03\t1.500000e-03\t4.000000e-04\n\n\n"),
              std::string::npos)
        << all;
    EXPECT_NE(all.find("500\tSS1\tSS3\t1.500000e-03\n500\tSS3\tSS1\t7.000000e-04\n\n"), std::string::npos);
    EXPECT_NE(all.find("500\tSS2[0]\tW\t2.000000e-03\t5.000000e-01\t1.000000e-03\n"), std::string::npos);
    EXPECT_NE(all.find("[CLFs]\tS1\tS3\tW\nS1\t---\t1.000000e-04\t3.000000e-03\n"), std::string::npos);
    EXPECT_NE(all.find("1600\t1.000000e-03"), std::string::npos);

    // Band 5: only band 5 is computed and written.
    ASSERT_EQ(tr.Calculate(5), 1);
    const std::string one = Report(tr, 5);
    EXPECT_NE(one.find("1600\t1.000000e-03\t1.000000e-04"), std::string::npos);
    EXPECT_EQ(one.find("\n500\t"), std::string::npos);
    EXPECT_EQ(one.find("\n1250\t"), std::string::npos);
}

TEST(TrClf, MirroredEnergyRatio) {
    Rooms r("-L");
    r.f.MeasuredEnergyRatio("S1-R", "W-R", 0.5);
    r.f.AddTransmissionClf("S1-L-", "S3-L-", 1.5e-3);
    CHSEAModelData* model = r.f.Build();
    CTrClf tr(model);
    tr.SetSubsystem1("S1-L");
    tr.SetSubsystem3("S3-L");
    tr.GetTrClfMgr().LoadTrClfs();
    ASSERT_EQ(tr.Calculate(2), 1);
    EXPECT_NE(Report(tr, 2).find("800\t1.000000e-03\t1.000000e-04\t1.100000e-03\t1.500000e-03\t4.000000e-04\n"),
              std::string::npos);
}

TEST(TrClf, NotApplicable) {
    Rooms r;
    CHSEAModelData* model = r.f.Build();
    CTrClf tr(model);
    tr.SetSubsystem1("S1");
    tr.SetSubsystem3("S3");
    tr.GetTrClfMgr().LoadTrClfs();
    EXPECT_EQ(tr.Calculate(-1), 0);  // no spectrum joins the two
    EXPECT_EQ(tr.WriteReport(nullptr, -1), 0);
    r.f.AddTransmissionClf("S1-", "X-F", 1e-3);
    tr.SetSubsystem3("X");
    tr.GetTrClfMgr().LoadTrClfs();
    EXPECT_EQ(tr.Calculate(-1), 0);  // no structure joined to both

    // The model's report says so and writes nothing.
    const std::string path = testing::TempDir() + "tr_clf_none.txt";
    {
        CStdioFile file;
        ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
        EXPECT_EQ(WriteTransmissionClfReport(model, "S1", "X", &file), 0);
    }
    std::ifstream in(path, std::ios::ate);
    EXPECT_EQ(static_cast<long>(in.tellg()), 0L);
    std::remove(path.c_str());
}

}  // namespace
