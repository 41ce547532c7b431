// The pending CLFs of a subsystem chain (cavity, plates, second subsystem) and the
// transmission-CLF check on the fixture projects: values written into the pending list, the
// model left alone, and the lines of the process log.
#include <gtest/gtest.h>

#include "solver/HSEAModelData.h"
#include "support/AutoHPStepFixture.h"

using kvtest::CAHPFixture;
using kvtest::CAHPStepObject;
using kvtest::CAHPStepObjectT;

namespace {

using Lines = std::vector<std::string>;

std::string ChainJoin(const Lines& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
}

// One band (1000 Hz): the cavity C1 drives C2 directly and through the plates P-L and P-R on
// either side of the symmetry plane, whose CLFs into C2 differ. The transmission-CLF data of
// C2 hold (C1, C2).
class CChainFixture : public CAHPFixture {
public:
    CChainFixture() : CAHPFixture({1000}, EmptyProject{}) {
        Plate("P-L", 0.05, 0.01).Plate("P-R", 0.05, 0.01).Cavity("C1", 0.5, 0.005).Cavity("C2", 0.4, 0.005);
        for (const auto& [a, b] : std::vector<std::pair<const char*, const char*>>{
                 {"P-L", "C1"}, {"P-R", "C1"}, {"P-L", "C2"}, {"P-R", "C2"}, {"C1", "C2"}})
            Connect(a, b);
        Couple("P-L", "C1", 2e-3).Couple("P-R", "C1", 2e-3).Couple("P-L", "C2", 1e-3).Couple("P-R", "C2", 2e-3);
        Couple("C1", "C2", 1e-4);
        hybrid = Build();
        ConnectionsFromCouplings(hybrid, GetProjectSubsystems());
        networks = {"C1"};
        inputs = {"P-L", "P-R", "C1"};
        targets = {"C3"};
        resultPL = SolvedResult(hybrid, "P-L-F");
        resultPR = SolvedResult(hybrid, "P-R-F");
        resultC1 = SolvedResult(hybrid, "C1-");
        MeasuredEnergyRatio("C1", "P-L", 0.2).MeasuredEnergyRatio("C1", "P-R", 0.2).MeasuredEnergyRatio("C1", "C2", 0.5);
        trClfData = AddTransmissionClfData("C2");
        trClfC1C3 = AddTransmissionClf("C1-", "C2-", 5e-4, 4e-4, trClfData);
    }
};

}  // namespace

TEST(AutoHPChainSteps, Clf12CapsTheDirectClfAtTheSafeMaximum) {
    struct Case {
        const char* what;
        double pending;  // 0: none
        double max;
        int expected;
        double written;  // 0: nothing
        const char* box;
    };
    for (const Case& c : {Case{"pending above the maximum", 5e-3, 3e-3, 1, 3e-3, "(2)"},
                          Case{"model above the maximum", 0.0, 1e-3, 1, 1e-3, "(2)"},
                          Case{"model below the maximum", 0.0, 3e-3, 1, 2e-3, "(3)"},
                          Case{"no maximum", 5e-3, 0.0, 0, 5e-3, nullptr}}) {
        CAHPStepObject s;
        if (c.max > 0) kvtest::CHybridFixture::SetMaxClf(s.f.hybrid, "P-L", "C1", c.max);
        CAHPPairVal2List pending;
        if (c.pending > 0) pending.SetValue("P-L", "C1", CAHPFixture::kBand1000, 0, c.pending);
        EXPECT_EQ(s.ahp.UPDATE_CLF12(s.f.resultPL, "P-L", "C1", pending), c.expected) << c.what;
        EXPECT_EQ(pending.GetSize(), c.written > 0 ? 1 : 0) << c.what;
        EXPECT_DOUBLE_EQ(pending.GetValue("P-L", "C1", CAHPFixture::kBand1000, 0), c.written) << c.what;
        const Lines lines = s.Lines();
        if (c.box) {
            CString strLine;
            strLine.Format("%s\tCLF_new_d_SS1_SS2=%e", c.box, c.written);
            EXPECT_EQ(lines[lines.size() - 2], strLine.str()) << c.what;
        } else {
            EXPECT_EQ(lines[lines.size() - 2], "(1a)\tgoto NO") << c.what;
        }
    }
}

TEST(AutoHPChainSteps, WithoutPlatesTheDirectClfTakesTheWholeTransmission) {
    CAHPStepObject s;
    s.ahp.InitTrClfLists();
    // No plate touches both C1 and C3.
    CAHPPairVal2List pending, alpha;
    double dNew = 0.0;
    EXPECT_EQ(s.ahp.UPDATE_CLF13(s.f.resultC1, "C1", "W2-C", "C3", pending, &dNew, &alpha), 1);
    EXPECT_EQ(dNew, 2e-5);  // the listed transmission CLF at 1000 Hz
    EXPECT_EQ(alpha.GetSize(), 0);
    EXPECT_EQ(pending.GetSize(), 0);
}

TEST(AutoHPChainSteps, WithoutACavityOnlyTheReverseClfIsWritten) {
    // F-C is joined to plates only: no cavity drives it, only the reverse CLF of a pending
    // CLF into P-L is set, by reciprocity.
    for (double dPending : {0.0, 2e-3}) {
        CAHPStepObject s;
        CAHPPairVal2List pending;
        if (dPending > 0) pending.SetValue("F-C", "P-L", CAHPFixture::kBand1000, 0, dPending);
        EXPECT_EQ(s.ahp.UPDATE_CLF23(s.f.resultPL, "F-C", "P-L", pending), 1);
        EXPECT_EQ(pending.GetSize(), dPending > 0 ? 2 : 0) << dPending;
        EXPECT_DOUBLE_EQ(pending.GetValue("P-L", "F-C", CAHPFixture::kBand1000, 0), 0.08 / 0.05 * dPending) << dPending;
        const Lines lines = s.Lines();
        EXPECT_NE(std::find(lines.begin(), lines.end(), "(E1)\tgoto NO"), lines.end());
    }
}

TEST(AutoHPChainSteps, ASymmetricModelGivesTheMirrorPlateTheSameValues) {
    for (BOOL bSymmetric : {TRUE, FALSE}) {
        CAHPStepObjectT<CChainFixture> s(0);
        s.f.hybrid->m_bSymmetricCopy = bSymmetric;
        s.ahp.InitTrClfLists();
        const std::vector<double> before = s.Matrix();
        CAHPPairVal2List pending;
        EXPECT_EQ(s.ahp.UPDATE_CLF23(s.f.resultC1, "P-L", "C2", pending), 1);
        EXPECT_EQ(s.Matrix(), before);  // the model is only read
        // The plate's share of the first estimate TR13 / (1 + SUM), SUM = Σ ER × CLF(SS2, C2) / CLF(C1, C2).
        const double dNew13 = 5e-4 / (1.0 + 0.2 * (1e-3 + 2e-3) / 1e-4);
        const double d23 = 1e-3 / 1e-4 * dNew13;
        EXPECT_DOUBLE_EQ(pending.GetValue("P-L", "C2", 0, 0), d23);
        EXPECT_DOUBLE_EQ(pending.GetValue("C2", "P-L", 0, 0), 0.05 / 0.4 * d23);
        EXPECT_DOUBLE_EQ(pending.GetValue("C2", "C1", 0, 0), 0.5 / 0.4 * dNew13);
        if (bSymmetric) {
            EXPECT_EQ(pending.GetValue("P-R", "C2", 0, 0), pending.GetValue("P-L", "C2", 0, 0));
            EXPECT_EQ(pending.GetValue("C2", "P-R", 0, 0), pending.GetValue("C2", "P-L", 0, 0));
            // The direct CLF makes up the rest of the listed transmission.
            EXPECT_NEAR(pending.GetValue("C1", "C2", 0, 0) + 0.2 * 2 * d23, 5e-4, 1e-18);
            EXPECT_EQ(pending.GetSize(), 6);
        } else {
            EXPECT_EQ(pending.Find("P-R", "C2", 0, 0), nullptr);
            EXPECT_EQ(pending.Find("C2", "P-R", 0, 0), nullptr);
            // P-R keeps its CLF, whose flanking alone exceeds the listed transmission: the
            // direct CLF would have to be negative and is left out.
            EXPECT_EQ(pending.Find("C1", "C2", 0, 0), nullptr);
            EXPECT_EQ(pending.GetSize(), 3);
        }
    }
}

namespace {

// Three bands; the cavities C1, C2, C3 in a row with the plate W1 between C1 and C2 and W2
// between C2 and C3; the transmission CLF C1 to C3 in the transmission-CLF data of C3.
class CCavityRowFixture : public CAHPFixture {
public:
    CCavityRowFixture() : CAHPFixture({800, 1000, 1250}, EmptyProject{}) {
        Cavity("C1", 0.5, 0.005).Cavity("C2", 0.4, 0.005).Cavity("C3", 0.3, 0.005);
        Plate("W1", 0.05, 0.01).Plate("W2", 0.03, 0.01);
        for (const auto& [a, b] : std::vector<std::pair<const char*, const char*>>{
                 {"C1", "W1"}, {"W1", "C2"}, {"C2", "W2"}, {"W2", "C3"}, {"C1", "C2"}, {"C2", "C3"}})
            Connect(a, b);
        Couple("C1", "W1", 1e-3).Couple("W1", "C2", 1e-3).Couple("C2", "W2", 1e-3).Couple("W2", "C3", 1e-3);
        Couple("C1", "C2", 1e-4).Couple("C2", "C3", 2e-4).Couple("C1", "C3", 1e-5);
        hybrid = Build();
        ConnectionsFromCouplings(hybrid, GetProjectSubsystems());
        networks = {"C1"};
        inputs = {"C1"};
        targets = {"C3"};
        resultC1 = resultPL = resultPR = SolvedResult(hybrid, "C1-");
        MeasuredEnergyRatio("C1", "C2", 0.25).MeasuredEnergyRatio("C1", "W2", 0.04);
        trClfData = AddTransmissionClfData("C3");
        trClfC1C3 = AddTransmissionClf("C1-", "C3-", 8e-5, 0.0, trClfData);
    }
    BOOL GetMassLawPlates(LPCTSTR a, LPCTSTR b, CHSEASubsystemTable& table) override {
        const CString x(a), y(b);
        auto is = [&](const char* p, const char* q) { return (x == p && y == q) || (x == q && y == p); };
        if (is("C1", "C2")) table.Add("W1");
        if (is("C2", "C3") || is("C1", "C3")) table.Add("W2");
        return TRUE;
    }
};

}  // namespace

TEST(AutoHPChainSteps, ATransmissionThroughACavityIsRecomputedAtTheBand) {
    CAHPStepObjectT<CCavityRowFixture> s;
    CAHPTrClfVal plain;
    EXPECT_EQ(s.ahp.RecalcTrClfValue(&plain), 0);
    EXPECT_EQ(s.ahp.RecalcTrClfValue(nullptr), 0);
    EXPECT_TRUE(s.Lines().empty());
    // The entry (C1, C2) passes through C3: its value is the secondary CLF C1 to C2 that the
    // measured transmission C1 to C3 gives.
    CAHPTrClfVal entry;
    entry.SetName(0, "C1");
    entry.SetName(1, "C2");
    entry.SetPathSubsystem("C3");
    entry.SetBands(std::vector<int>{0, 1, 2});
    for (int i = 0; i < 3; ++i) entry.SetValue(i, 0, 7.0);
    EXPECT_EQ(s.ahp.RecalcTrClfValue(&entry), 1);
    CString a("C1-"), b("C2-");
    CHSEAData* pData = s.f.FindTrClfDataOf("C2");
    ASSERT_NE(pData, nullptr);
    CHSEAClfFunction* pSecondary = pData->FindClfFunction(a, b, TRUE);
    ASSERT_NE(pSecondary, nullptr);
    const double dValue = *pSecondary->GetClfValuePtr(CAHPFixture::kBand1000, 0);
    EXPECT_GT(dValue, 0.0);
    EXPECT_EQ(entry.GetValue(1, 0), dValue);
    EXPECT_EQ(entry.GetValue(0, 0), 7.0);  // other bands untouched
    EXPECT_EQ(entry.GetValue(2, 0), 7.0);
    CString strValue;
    strValue.Format("(E1b)\tVAL=%e", dValue);
    EXPECT_EQ(s.Lines(), (Lines{"(E1b)\t[C1]-[C2]", strValue.str()}));
}

TEST(AutoHPChainSteps, DirectCouplingThatEmptiesTheCavityMovesToGlobalCoupling) {
    // The listed transmission C1 to C2 (2e-2) needs a direct CLF beyond the internal DLF of C1;
    // C1 couples globally to C2 only, and no other partner of C1 without a global CLF has a
    // maximum (no SSi).
    CAHPStepObjectT<CChainFixture> s(0);
    s.f.AddTransmissionClf("C1-", "C2-", 2e-2, 1e-2, s.f.trClfData);
    kvtest::CHybridFixture::SetGlobalClf(s.f.hybrid, "C1-", "C2-", 1e-5);
    s.ahp.InitTrClfLists();
    CAHPPairVal2List pending;
    EXPECT_EQ(s.ahp.UPDATE_CLF23(s.f.resultC1, "P-L", "C2", pending), 1);
    const Lines lines = s.Lines();
    // First pass: D13 = TR13 - SUM with the plates scaled from TR13 / 7.
    const double d4 = 2e-2 - 0.2 * 2 * (10.0 * 2e-2 / 7.0);
    const auto e9 = std::find(lines.begin(), lines.end(), "(E9)\tgoto YES");
    ASSERT_NE(e9, lines.end()) << ChainJoin(lines);
    CString strNew;
    strNew.Format("(E10)\tCLF_new_d_SS1_SS4=%e", 0.5 * d4);
    EXPECT_EQ(*(e9 + 2), strNew.str());
    EXPECT_EQ(Lines(e9 + 5, e9 + 8), (Lines{"(E11)\tSSi=", "(E11)\tCLF_d_SS1_SSi=0.000000e+000", "(E11)\tgoto YES"}));
    // The moved half stays as global coupling; the passes end once C1 keeps its internal DLF.
    EXPECT_NEAR(pending.GetValue("C1", "C2", 0, 1), 0.5 * d4 + 1e-5, 1e-18);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "(E3a)\tgoto YES"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "(E3a)\tgoto NO"), 1);
    // Reciprocity: the reverse comes from the estimate TR13 / (1 + SUM), the direct CLF from
    // TR13 less the flanking sum; both are one value, up to the rounding of the sums.
    const double d13 = pending.GetValue("C1", "C2", 0, 0);
    EXPECT_NEAR(pending.GetValue("C2", "C1", 0, 0), 0.5 / 0.4 * d13, 1e-13 * d13);
}
