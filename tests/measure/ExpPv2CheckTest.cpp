#include <gtest/gtest.h>

#include "expsea/SEAEnergy.h"
#include "expsea/SEAProject.h"
#include "measure/DAQExperiment.h"
#include "measure/ExpOptions.h"
#include "measure/ExpPv2Check.h"
#include "platform/base/Archive.h"
#include "platform/base/File.h"
#include "platform/settings/Registry.h"
#include "support/MeasuredProjectBuilder.h"

namespace ExpPv2CheckTest_cpp {

using kvtest::Released;

// Results of a two-slot experiment with an energy element whose pair (0, 1) is v(band).
struct CheckFixture {
    kvtest::CMeasuredTestContext context;
    kvtest::CMeasuredProjectBuilder builder;
    CSEAProject* pResults = nullptr;
    CSEAEnergy* pEnergy = nullptr;
    CheckFixture(bool bSourceAcoustic, double dSource, bool bResponseAcoustic, double dResponse)
        : builder(context, 25, {{"Src", bSourceAcoustic, 1, dSource}, {"Rsp", bResponseAcoustic, 1, dResponse}}) {
        pResults = builder.NewResults();
        pEnergy = new CSEAEnergy(pResults);
        pResults->AddChild(pEnergy);
        for (int b = pEnergy->GetFirstBand(); b <= pEnergy->GetLastBand(); ++b)
            pEnergy->SetValue(0, 1, b, b == pEnergy->GetFirstBand() ? -1.0 : 2.0);
        pEnergy->SetCalcFlag(0, 1, 1);
    }
    ~CheckFixture() {
        if (pResults) pResults->InternalRelease();
    }
};

TEST(ExpPv2Check, CurrentColumnScalesByMassesAndVolumes) {
    const double K = 1.21 * 343.0 * 343.0;
    EXPECT_DOUBLE_EQ(142355.29, K);
    const struct {
        const char* what;
        bool bSrcAcoustic;
        double f;
        bool bRspAcoustic;
        double e;
        double factor;
    } cases[] = {
        {"structural source, acoustic response", false, 3.0, true, 2.0, 3.0 * K / 2.0},
        {"acoustic source, structural response", true, 3.0, false, 2.0, (3.0 / K) / 2.0},
        {"two acoustic slots: plain ratio", true, 3.0, true, 2.0, 1.5},
        {"two structural slots: plain ratio", false, 3.0, false, 2.0, 1.5},
        {"zero response mass: left at 0", false, 3.0, false, 0.0, 0.0},
    };
    for (const auto& c : cases) {
        CheckFixture fx(c.bSrcAcoustic, c.f, c.bRspAcoustic, c.e);
        CExpPv2Check check("", 0, nullptr, kKindExpPv2Check);
        ASSERT_EQ(1, check.InitBands(fx.pResults)) << c.what;
        ASSERT_EQ(1, check.CalcCurrent(fx.pResults, 0, 1)) << c.what;
        ASSERT_GE(check.GetBandCount(), 2) << c.what;
        EXPECT_EQ(0.0, check.GetColumnValue(0, CExpPv2Check::kCurrent)) << c.what << ": a negative energy gives 0";
        EXPECT_DOUBLE_EQ(2.0 * c.factor, check.GetColumnValue(1, CExpPv2Check::kCurrent)) << c.what;
        EXPECT_DOUBLE_EQ(fx.pEnergy->GetBandCentre(fx.pEnergy->GetFirstBand() + 1), check.GetFrequency(1)) << c.what;
    }
}

TEST(ExpPv2Check, BuildNamesTheCheckAndNeedsTheDatabase) {
    CheckFixture fx(false, 1.0, true, 1.0);
    CExpPv2Check check("", 0, nullptr, kKindExpPv2Check);
    EXPECT_EQ(0, check.Build(nullptr, 0, 1));
    // Without the checker the build fails after the current column.
    CExpPv2Check::Hooks().pReadDatabase = nullptr;
    EXPECT_EQ(0, check.Build(fx.pResults, 0, 1));
    EXPECT_EQ(CString("Src"), check.GetSourceName());
    EXPECT_EQ(CString("Rsp"), check.GetResponseName());
    EXPECT_TRUE(check.GetName().Find("Rsp") >= 0 && check.GetName().Find("Src") >= 0);

    static std::vector<double> seen;
    CExpPv2Check::Hooks().pReadDatabase = [](LPCTSTR s, LPCTSTR r, const std::vector<double>& f, std::vector<double>& lo,
                                             std::vector<double>& hi) -> BOOL {
        if (CString(s) != "Src" || CString(r) != "Rsp") return FALSE;
        seen = f;
        for (double x : f) {
            lo.push_back(x / 10);
            hi.push_back(x * 10);
        }
        return TRUE;
    };
    EXPECT_EQ(1, check.Build(fx.pResults, 0, 1));
    ASSERT_EQ(static_cast<size_t>(check.GetBandCount()), seen.size());
    EXPECT_DOUBLE_EQ(seen[1] / 10, check.GetColumnValue(1, CExpPv2Check::kMinDatabase));
    EXPECT_DOUBLE_EQ(seen[1] * 10, check.GetColumnValue(1, CExpPv2Check::kMaxDatabase));
    // A checker that throws counts as a failure.
    CExpPv2Check::Hooks().pReadDatabase = [](LPCTSTR, LPCTSTR, const std::vector<double>&, std::vector<double>&,
                                             std::vector<double>&) -> BOOL { throw 1; };
    EXPECT_EQ(0, check.ReadDatabase());
    CExpPv2Check::Hooks().pReadDatabase = nullptr;
}

TEST(ExpPv2Check, StoresNamesAndColumnsAndCopies) {
    CheckFixture fx(false, 1.0, true, 1.0);
    CExpPv2Check check("", 0, nullptr, kKindExpPv2Check);
    ASSERT_EQ(1, check.InitBands(fx.pResults));
    check.CalcCurrent(fx.pResults, 0, 1);
    for (int p = 0; p < check.GetBandCount(); ++p) {
        check.SetColumnValue(p, CExpPv2Check::kMinDatabase, 0.5 + p);
        check.SetColumnValue(p, CExpPv2Check::kMaxDatabase, 7.0 + p);
    }
    CExpPv2Check::Hooks().pReadDatabase = [](LPCTSTR, LPCTSTR, const std::vector<double>&, std::vector<double>&,
                                             std::vector<double>&) -> BOOL { return FALSE; };
    check.Build(fx.pResults, 0, 1);  // names it; the database part fails
    CExpPv2Check::Hooks().pReadDatabase = nullptr;
    for (int p = 0; p < check.GetBandCount(); ++p) {
        check.SetColumnValue(p, CExpPv2Check::kMinDatabase, 0.5 + p);
        check.SetColumnValue(p, CExpPv2Check::kMaxDatabase, 7.0 + p);
    }

    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar.WriteObject(&check);
    }
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    Released loaded{static_cast<CMElement*>(ar.ReadObject(RUNTIME_CLASS(CExpPv2Check)))};
    auto* pLoaded = dynamic_cast<CExpPv2Check*>(loaded.p);
    ASSERT_TRUE(pLoaded);
    EXPECT_EQ(check.GetName(), pLoaded->GetName());
    EXPECT_EQ(CString("Src"), pLoaded->GetSourceName());
    EXPECT_EQ(CString("Rsp"), pLoaded->GetResponseName());
    ASSERT_EQ(check.GetBandCount(), pLoaded->GetBandCount());
    EXPECT_EQ(CString("Max(Database)"), pLoaded->GetColumnName(2));
    for (int p = 0; p < check.GetBandCount(); ++p)
        for (int c = 0; c < 3; ++c) EXPECT_DOUBLE_EQ(check.GetColumnValue(p, c), pLoaded->GetColumnValue(p, c));

    CExpPv2Check copy("", 0, nullptr, kKindExpPv2Check);
    copy.Copy(pLoaded);
    EXPECT_EQ(check.GetName(), copy.GetName());
    ASSERT_EQ(check.GetBandCount(), copy.GetBandCount());
    EXPECT_DOUBLE_EQ(check.GetColumnValue(1, 2), copy.GetColumnValue(1, 2));
    EXPECT_DOUBLE_EQ(check.GetFrequency(1), copy.GetFrequency(1));
}

// The option key emptied, then holding only the given values.
struct OptionKey {
    CString strPath = GetSystemContext().GetOptionsKeyPath();
    OptionKey() { RegDeleteTree(HKEY_CURRENT_USER, strPath); }
    ~OptionKey() { RegDeleteTree(HKEY_CURRENT_USER, strPath); }
    void SetDword(const char* pszName, DWORD dwValue) {
        HKEY hKey = nullptr;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKey(HKEY_CURRENT_USER, strPath, &hKey));
        RegSetValueEx(hKey, pszName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dwValue), sizeof dwValue);
        RegCloseKey(hKey);
    }
};

TEST(ExpOptions, RegistryValuesMissingOrMinusOneKeepZero) {
    kvtest::CTestContext context;
    OptionKey key;
    key.SetDword("DAQ_GraphBandType", 1);
    key.SetDword("DAQ_GraphColor", 0xFFFFFFFF);
    key.SetDword("DAQ_NoiseGenerator", 2);
    CExpOptions options;
    EXPECT_EQ(1, options.BandType);
    EXPECT_EQ(0, options.Color);
    EXPECT_EQ(0, options.InputRange);
    EXPECT_EQ(2, options.NoiseGenerator);
    EXPECT_EQ(0, options.ManualX);
    EXPECT_EQ(0.0, options.AxisXMax);

    options.BandType = 0;
    options.Color = 5;
    options.NoiseGenerator = 1;
    EXPECT_TRUE(options.WriteGraphOptions());
    EXPECT_TRUE(options.WriteNoiseGenerator());
    CExpOptions reread;
    EXPECT_EQ(0, reread.BandType);
    EXPECT_EQ(5, reread.Color);
    EXPECT_EQ(1, reread.NoiseGenerator);
}

}  // namespace ExpPv2CheckTest_cpp
