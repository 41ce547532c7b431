// The estimation and limitation passes of the initial-model toolbox on small fixture models:
// the target CLF estimate against the maximum CLF, the CLF-sum limit and the IDLF limit of a
// raise.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "core/SubsystemTable.h"
#include "platform/base/Exception.h"
#include "core/HSEAClfFunction.h"
#include "core/HSEAMatrixFunction.h"
#include "expsea/HSEADaqData.h"
#include "solver/GClfData.h"
#include "solver/HSEAGeneralData.h"
#include "solver/LossFactorEdit.h"
#include "solver/ModClf.h"
#include "solver/UpdateLog.h"
#include "support/HybridFixture.h"
#include "update/CreateInitModel.h"

namespace CreateInitModelPassesTest_cpp {

class CPassFixture : public kvtest::CHybridFixture {
public:
    using CHybridFixture::CHybridFixture;
    std::vector<CString> structureInputs;
    std::vector<CString> acousticInputs;
    void GetStructureInputSubsystems(CHSEASubsystemTable& table) override {
        for (const CString& s : structureInputs) table.Add(s);
    }
    void GetAcousticInputSubsystems(CHSEASubsystemTable& table) override {
        for (const CString& s : acousticInputs) table.Add(s);
    }
    int addExteriorClfs = -1;  // the option "AddExteriorClfs"; -1: missing
    BOOL ReadRegistryOption(LPCTSTR lpszName, int& nValue) override {
        if (std::string(lpszName) != "AddExteriorClfs" || addExteriorClfs < 0) return FALSE;
        nValue = addExteriorClfs;
        return TRUE;
    }
};

// The toolbox with the created model and the 1 W results a test gives.
class CPassTool : public CCreateInitModel {
public:
    CPassTool(CHSEAModelData* pModel, std::vector<CHSEAResultData*> results) {
        SetCreatedModel(pModel);
        m_1WResults = std::move(results);
    }
};

struct Entry {
    std::string a, b;
    int type;
    double value;
};

std::vector<Entry> Entries(const CUpdateLog& log) {
    std::vector<Entry> out;
    for (int i = 0; i < log.GetUpdateCount(); i++) {
        const UPDATE* u = log.GetUpdate(i);
        out.push_back({u->Name1.str(), u->Name2.str(), u->Type, u->NewValue});
    }
    return out;
}

// The log's entries against the expected ones; values within rounding of CLFs near 1e-3.
void ExpectEntries(const CUpdateLog& log, const std::vector<Entry>& expected, const std::string& label) {
    const std::vector<Entry> got = Entries(log);
    ASSERT_EQ(got.size(), expected.size()) << label;
    for (std::size_t i = 0; i < got.size(); i++) {
        EXPECT_EQ(got[i].a, expected[i].a) << label;
        EXPECT_EQ(got[i].b, expected[i].b) << label;
        EXPECT_EQ(got[i].type, expected[i].type) << label;
        EXPECT_NEAR(got[i].value, expected[i].value, 1e-17) << label;
    }
}

// A plate input P with a measured ER to the cavity C beside the target T: the direct CLF against
// the maximum CLF (with or without one back), and the ER times the receiver TDLF when there is
// no direct CLF.
TEST(CreateInitModelPasses, BandEstimateFollowsTheMaximumClf) {
    struct Case {
        double direct, max, reverseMax;
        std::vector<Entry> expected;
    };
    const std::vector<Case> cases = {
        {2e-3, 5e-3, 1e-3, {{"P-F", "C-", UPDATE_GLOBAL_CLF, 3e-3}}},
        {6e-3, 5e-3, 1e-3, {{"P-F", "C-", UPDATE_DIRECT_CLF, 5e-3}}},
        {2e-3, 5e-3, 0.0, {{"P-F", "C-", UPDATE_GLOBAL_CLF, 3e-3}, {"C-", "P-F", UPDATE_DIRECT_CLF, 1e-20}}},
        // No maximum CLF: the pair is left out rather than written as 0.
        {2e-3, 0.0, 1e-3, {}},
        // No direct CLF: 0.1 x the cavity's TDLF of 0.019 + 1e-3 back to T.
        {0.0, 5e-3, 1e-3, {{"P-F", "C-", UPDATE_GLOBAL_CLF, 0.002}}},
    };
    for (const Case& c : cases) {
        CPassFixture f({100});
        f.Plate("P").Cavity("C", 1.0, 0.019).Plate("T").Connect("P", "C").Connect("T", "C").Couple("T", "C", 1e-3);
        if (c.direct > 0) f.Clf("P", "C", c.direct);
        f.MeasuredEnergyRatio("P", "C", 0.1);
        f.structureInputs = {"P"};
        CHSEAModelData* pModel = f.Build();
        f.ConnectionsFromCouplings(pModel, f.GetProjectSubsystems());
        if (c.max > 0) f.SetMaxClf(pModel, "P-F", "C-", c.max);
        if (c.reverseMax > 0) f.SetMaxClf(pModel, "C-", "P-F", c.reverseMax);
        CPassTool tool(pModel, {f.AddResult(pModel, "P")});
        CUpdateLog log(pModel);
        tool.EstimateBandClfs("T", &log, 0);
        ExpectEntries(log, c.expected, "direct " + std::to_string(c.direct) + " max " + std::to_string(c.max));
    }
}

// D 4e-3 and G 2e-3 above a maximum of 5e-3 share 0.99 x 5e-3; without global CLFs in the
// model (the look-up's missing mark) only the direct CLF counts.
TEST(CreateInitModelPasses, ClfSumIsScaledBelowTheMaximum) {
    for (bool bGlobal : {true, false}) {
        CPassFixture f({100});
        f.Plate("P").Cavity("C").Connect("P", "C").Clf("P", "C", 4e-3);
        CHSEAModelData* pModel = f.Build();
        f.SetMaxClf(pModel, "P-F", "C-", 5e-3);
        if (bGlobal) CGClfData::SetClfKind(f.SetGlobalClf(pModel, "P-F", "C-", 2e-3), 1);
        CPassTool tool(pModel, {});
        CUpdateLog log(pModel);
        tool.LimitPairClfSum(&log, "P", "C", 0);
        const std::vector<Entry> got = Entries(log);
        if (bGlobal) {
            ASSERT_EQ(got.size(), 2u);
            EXPECT_EQ(got[0].type, UPDATE_DIRECT_CLF);
            EXPECT_NEAR(got[0].value, 3.3e-3, 1e-17);
            EXPECT_EQ(got[1].type, UPDATE_GLOBAL_CLF);
            EXPECT_NEAR(got[1].value, 1.65e-3, 1e-17);
        } else {
            EXPECT_TRUE(got.empty());  // 4e-3 alone is below the maximum
        }
    }
}

// A raise of 1e-3 toward 4e-3 with an IDLF of 2e-3 and a TDLF of 1e-2 stops at
// 2e-3 - 1e-4 + 1e-3; a raise the IDLF covers keeps its value; no direct CLF refuses.
TEST(CreateInitModelPasses, RaiseIsLimitedByTheIntrinsicDlf) {
    CPassFixture f({100});
    f.Plate("P", 1.0, 2e-3).Cavity("C").Cavity("D").Cavity("E");
    f.Connect("P", "C").Connect("P", "D").Clf("P", "C", 1e-3).Clf("P", "D", 7e-3);
    CHSEAModelData* pModel = f.Build();
    CPassTool tool(pModel, {});
    double v = 4e-3;
    EXPECT_TRUE(tool.LimitRaiseByIdlf(0, "P", "C", v));
    EXPECT_NEAR(v, 2.9e-3, 1e-17);
    v = 2.5e-3;
    EXPECT_TRUE(tool.LimitRaiseByIdlf(0, "P", "C", v));
    EXPECT_DOUBLE_EQ(v, 2.5e-3);
    v = 4e-3;
    EXPECT_FALSE(tool.LimitRaiseByIdlf(0, "P", "E", v));
}

}  // namespace CreateInitModelPassesTest_cpp

namespace CreateInitModelPassesTest_cpp {

// The exterior CLF 3e-3 from A to B with S1 3e-3 and no global CLF in the model: the damping D
// that A has left decides the direct and the global part; a band without a measured ER gets
// nothing.
TEST(CreateInitModelExterior, ConnectedPairSplitsTheEstimateByTheDampingLeft) {
    struct Case {
        double damping, er;
        std::vector<Entry> expected;
    };
    const std::vector<Case> cases = {
        {5e-3, 0.1, {{"A-", "B-", UPDATE_DIRECT_CLF, 3e-3}, {"A-", "B-", UPDATE_GLOBAL_CLF, 0.0}}},
        {2e-3, 0.1, {{"A-", "B-", UPDATE_DIRECT_CLF, 1.98e-3}, {"A-", "B-", UPDATE_GLOBAL_CLF, 1.02e-3}}},
        {-1e-3, 0.1, {{"A-", "B-", UPDATE_GLOBAL_CLF, 3e-3}}},
        {5e-3, 0.0, {}},
    };
    for (const Case& c : cases) {
        CPassFixture f({100});
        f.Cavity("A").Cavity("B").Connect("A", "B");
        f.MeasuredEnergyRatio("A", "B", c.er);
        CHSEAModelData* pModel = f.Build();
        CPassTool tool(pModel, {});
        CHSEAGeneralData* pSet = f.AddTransmissionSet("Exterior");
        CHSEAClfFunction* pClf = pSet->FindOrAddClfFunction("A-", "B-", nullptr, TRUE);
        *pClf->GetClfValuePtr(0, 0) = 3e-3;
        CHSEASubsystemTable inputs;
        inputs.Add("A-");
        inputs.Add("B-");
        const double T = c.damping, S1 = 3e-3, S2 = 0.0;
        CUpdateLog log(pModel);
        tool.AddExteriorClfPair(inputs, &log, pClf, 0, &T, &S1, &S2, 1);
        ExpectEntries(log, c.expected, "D " + std::to_string(c.damping) + " ER " + std::to_string(c.er));
    }
}

// Connected acoustic inputs get one Direct modifier record, unconnected ones a Global record
// per direction.
TEST(CreateInitModelExterior, AcousticInputPairsBecomeModifierRecords) {
    CPassFixture f({100});
    f.Cavity("A").Cavity("B").Cavity("C").Connect("A", "B");
    CHSEAModelData* pModel = f.Build();
    CPassTool tool(pModel, {});
    f.acousticInputs = {"A", "B", "C"};
    tool.SetAcousticModifiers();
    CModClfList* pList = pModel->GetModClfList();
    ASSERT_EQ(pList->GetCount(), 5);
    const std::vector<std::tuple<std::string, std::string, int>> expected = {
        {"A", "B", 0}, {"A", "C", 1}, {"C", "A", 1}, {"B", "C", 1}, {"C", "B", 1}};
    for (int i = 0; i < pList->GetCount(); i++) {
        const CModClf* r = pList->GetAt(i);
        EXPECT_EQ(r->m_strNames[0].str(), std::get<0>(expected[i]));
        EXPECT_EQ(r->m_strNames[1].str(), std::get<1>(expected[i]));
        EXPECT_EQ(r->m_nKey2, std::get<2>(expected[i]));
    }
}

// The exterior model gives its Direct modifier record (the connected acoustic inputs A-L, B-L)
// the DC markers of the measurement: out of A-L in the one band where ER x TDLF(B-L) exceeds
// TDLF(A-L), as one update log named after them, and to the mirrored pair only when the model
// copies symmetrically.
TEST(CreateInitModelExterior, DirectRecordsGetTheirMarkersMirroredOnlyWithSymmetricCopy) {
    for (BOOL bSymmetric : {TRUE, FALSE}) {
        CPassFixture f({500, 630, 800});
        f.Cavity("A-L").Cavity("B-L").Cavity("A-R").Cavity("B-R").Connect("A-L", "B-L").Connect("A-R", "B-R");
        f.MeasuredEr("A-L", "B-L", {0.3, 0.6, 0.4}).MeasuredTdlf("A-L", 0.01).MeasuredTdlf("B-L", 0.02);
        f.acousticInputs = {"A-L", "B-L"};
        CHSEAModelData* pModel = f.Build();
        pModel->AddChild(new CGClfData(pModel, pModel->GetOctaveManager()));
        pModel->m_bSymmetricCopy = bSymmetric;
        CCreateInitModel tool;
        CHSEAModelData* pExterior = tool.CreateExteriorModel(pModel);
        ASSERT_NE(pExterior, nullptr) << bSymmetric;
        const CUpdateLog* pMarkers = nullptr;
        for (int i = 0; i < pExterior->GetUpdateLogCount(); i++)
            if (pExterior->GetUpdateLog(i)->GetComments() == "Global CLF markers of the Direct modifier records")
                pMarkers = pExterior->GetUpdateLog(i);
        ASSERT_NE(pMarkers, nullptr) << bSymmetric;
        const double marked[3] = {0.0, 1e-20, 0.0};
        for (int k = 0; k < 3; k++) {
            EXPECT_EQ(pExterior->GetGlobalClf("A-L-", "B-L-", k, -1, nullptr), marked[k]) << k;
            EXPECT_EQ(pExterior->GetGlobalClf("B-L-", "A-L-", k, -1, nullptr), 0.0) << k;
        }
        const double mirrored = pExterior->GetGlobalClf("A-R-", "B-R-", 1, -1, nullptr);
        if (bSymmetric)
            EXPECT_EQ(mirrored, 1e-20);
        else
            EXPECT_LE(mirrored, 0.0) << "no marker on the mirrored pair";
    }
}

}  // namespace CreateInitModelPassesTest_cpp

namespace CreateInitModelPassesTest_cpp {

// The plate P (total loss factor 0.01) with a CLF to X and a measured (flagged) CLF of 0.008 to
// Y: other CLFs of 0.004 leave m = 0.75 and scale the flagged CLF by 0.7425 in one update log;
// other CLFs of 0.012 change nothing and give the report line.
TEST(CreateInitModelModifiers, FlaggedClfsAreScaledIntoTheTotalLossFactor) {
    struct Case {
        double other;
        double expectedY;
        std::string report;
    };
    const std::vector<Case> cases = {{0.004, 0.008 * 0.7425, ""}, {0.012, 0.008, "TDLF=0.01, CLF=0.012, ModCLF=0.008"}};
    for (const Case& c : cases) {
        CPassFixture f({100});
        f.Plate("P", 1.0, 0.01 - c.other - 0.008).Plate("X").Plate("Y");
        f.Clf("P", "X", c.other).Clf("P", "Y", 0.008);
        CHSEAModelData* pModel = f.Build();
        CPassTool tool(pModel, {});
        CHSEAGeneralData* pSet = f.AddTransmissionSet("Measured");
        *pSet->FindOrAddClfFunction("P-F", "Y-F", nullptr, TRUE)->GetClfValuePtr(0, 0) = 0.008;
        const int nLogs = pModel->GetUpdateLogCount();
        CString strReport;
        {
            CLossFactorEdit edit(pModel);
            strReport = tool.LimitModifierClfs(0, 0, pSet, edit);
            edit.Commit("Modifier CLFs limited");
        }
        EXPECT_EQ(strReport.str(), c.report);
        EXPECT_NEAR(pModel->GetDirectClf("P-F", "Y-F", 0), c.expectedY, 1e-17);
        EXPECT_NEAR(pModel->GetDirectClf("P-F", "X-F", 0), c.other, 1e-17);
        EXPECT_EQ(pModel->GetUpdateLogCount(), nLogs + (c.report.empty() ? 1 : 0));
    }
}

// Only Direct records are used, and not one from a cavity to a centre cavity.
TEST(CreateInitModelModifiers, ModifierPairsAreDirectAndNotIntoACentreCavity) {
    CPassFixture f({100});
    f.Cavity("A").Cavity("B-C").Plate("P");
    CHSEAModelData* pModel = f.Build();
    CPassTool tool(pModel, {});
    struct Case {
        const char *a, *b;
        int kind;
        int accepted;
    };
    for (const Case& c : std::vector<Case>{{"A", "P", 1, 0}, {"A", "B-C", 0, 0}, {"B-C", "A", 0, 1}, {"P", "A", 0, 1}}) {
        CModClf record(c.a, c.b, "", -1, c.kind);
        CString s, t;
        EXPECT_EQ(tool.GetModifierPair(&record, s, t), c.accepted) << c.a << " " << c.b;
        if (c.accepted) EXPECT_EQ(s.str(), std::string(c.a) + (std::string(c.a) == "P" ? "-F" : "-"));
    }
}

// A Global record alone leaves the model as it was.
TEST(CreateInitModelModifiers, GlobalRecordAloneWritesNothing) {
    CPassFixture f({100});
    f.Cavity("A").Cavity("B").Clf("A", "B", 1e-3);
    CHSEAModelData* pModel = f.Build();
    pModel->GetModClfList()->Add(std::make_unique<CModClf>("A", "B", "", -1, 1));
    const std::vector<BYTE> before = f.Bytes(pModel);
    CPassTool tool(pModel, {});
    tool.ApplyModifierClfs(pModel);
    EXPECT_EQ(f.Bytes(pModel), before);
}

}  // namespace CreateInitModelPassesTest_cpp

namespace CreateInitModelPassesTest_cpp {

// In a band where the pair is a main/sub input-power couple of the model its CLF is 0, whatever
// the measurement gives; the other band keeps the measurement's answer.
TEST(CreateInitModelModifiers, MainSubCoupleBandGetsNoClf) {
    CPassFixture f({100, 125});
    f.Cavity("A").Cavity("B").Connect("A", "B");
    f.MeasuredEnergyRatio("A", "B", 0.1);
    CHSEAModelData* pModel = f.Build();
    pModel->GetCoupleList().AddCouple(1, "A-", "B-");
    CPassTool tool(pModel, {});
    double out[2] = {0.0, 1.0};
    tool.GetMeasuredClf("A-", "B-", out, 2);
    EXPECT_NE(out[0], 0.0);
    EXPECT_EQ(out[1], 0.0);
}

}  // namespace CreateInitModelPassesTest_cpp

namespace CreateInitModelPassesTest_cpp {

// The estimated exterior CLFs stay in the project as "Exterior Model CLFs [..]" only when the
// option "AddExteriorClfs" is set.
TEST(CreateInitModelExterior, EstimatedClfsStayOnlyWithTheOption) {
    for (int nOption : {-1, 0, 1}) {
        CPassFixture f({100});
        f.Cavity("A").Cavity("B").Connect("A", "B").Couple("A", "B", 1e-3);
        f.MeasuredEnergyRatio("A", "B", 0.1);
        f.acousticInputs = {"A", "B"};
        f.addExteriorClfs = nOption;
        CHSEAModelData* pModel = f.Build();
        pModel->SetElementName("M");
        CPassTool tool(pModel, {});
        CUpdateLog log(pModel);
        EXPECT_EQ(tool.AddExteriorClfs(&log), 1);
        int nSets = 0;
        for (int i = 0; i < f.project->GetChildCount(); i++)
            nSets += f.project->GetChild(i)->GetName() == "Exterior Model CLFs [M]";
        EXPECT_EQ(nSets, nOption == 1 ? 1 : 0) << "option " << nOption;
    }
}

// The multi-experiment CLFs between two measured cavities are stored under their signed names,
// so the exterior pass finds them and logs the pair.
TEST(CreateInitModelExterior, TheMultiExperimentClfsGiveTheExteriorClfs) {
    CPassFixture f({100});
    f.Cavity("A").Cavity("B").Connect("A", "B").Couple("A", "B", 1e-3);
    f.MeasuredEnergyRatio("A", "B", 0.1).MeasuredEnergyRatio("B", "A", 0.2);
    f.acousticInputs = {"A", "B"};
    CHSEAModelData* pModel = f.Build();
    f.analyticalModel = pModel;
    // The measured total DLFs of both cavities.
    CHSEADaqData* pData = f.GetMeasuredData();
    CHSEASubsystemTable* pTable = pData->GetSubsystemTable();
    pTable->Add("A-");
    pTable->Add("B-");
    auto* M = new CHSEAMatrixFunction("Measured", pTable, pTable, 1, pData, kKindClfDlfMatrix);
    *M->GetFrequencyPtr(0) = 100.0;
    *M->GetValuePtr(0, 0, 0) = 0.02;
    *M->GetValuePtr(0, 1, 1) = 0.03;
    pData->AddChild(M);
    pModel->SetElementName("M");
    CPassTool tool(pModel, {});
    CUpdateLog log(pModel);
    EXPECT_EQ(tool.AddExteriorClfs(&log), 1);
    // The direct CLF of each pair is its ER times the receiver's measured total DLF; nothing is
    // left for a global CLF.
    ExpectEntries(log,
                  {{"A-", "B-", UPDATE_DIRECT_CLF, 0.1 * 0.03},
                   {"A-", "B-", UPDATE_GLOBAL_CLF, 0.0},
                   {"B-", "A-", UPDATE_DIRECT_CLF, 0.2 * 0.02},
                   {"B-", "A-", UPDATE_GLOBAL_CLF, 0.0}},
                  "exterior");
}

}  // namespace CreateInitModelPassesTest_cpp
