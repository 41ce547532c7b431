// The initial-model toolbox on a model of the hybrid fixture: the measured partners of a target,
// the mirror copies of the target CLFs by process method, a target that fails, the calculated
// energy ratios of the 1 W results, and the reset of the acoustic input pairs.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ahp/ResetSubsystemPairs.h"
#include "core/HSEAClfFunction.h"
#include "core/HSEAVectorFunction.h"
#include "core/SubsystemTable.h"
#include "support/ExpSEABuilders.h"
#include "solver/HSEAGeneralData.h"
#include "support/HybridFixture.h"
#include "update/CreateInitModel.h"

namespace CreateInitModelTest_cpp {

// The fixture's project with the targets and the multi-experiment CLFs a test gives.
class CInitFixture : public kvtest::CHybridFixture {
public:
    using CHybridFixture::CHybridFixture;
    std::vector<CString> targets;
    std::function<CMElement*(LPCTSTR lpszTarget, CHSEASubsystemTable* pPartners)> onCalcMultiExpClfs;

    void GetTargetSubsystems(CHSEASubsystemTable& table) override {
        table.RemoveAll();
        for (const CString& t : targets) table.Add(t);
    }
    CMElement* CalcMultiExpClfs(LPCTSTR lpszTarget, CHSEASubsystemTable* pPartners, BOOL) override {
        return onCalcMultiExpClfs ? onCalcMultiExpClfs(lpszTarget, pPartners) : nullptr;
    }
    // The cavities stand for the type-6 subsystems of filter 8.
    void GetConnectedSubsystemsOfType(LPCTSTR lpszName, CHSEASubsystemTable& table, int nFilter) override {
        CHSEASubsystemTable all;
        GetConnectedSubsystems(lpszName, all);
        table.RemoveAll();
        for (int i = 0; i < all.GetCount(); i++)
            if (nFilter != 8 || Find(CGfxUtil::WithoutWaveSuffix(all.GetName(i)).GetString()).acoustic)
                table.Add(all.GetName(i));
    }
    // A multi-experiment CLF data set under the project holding one spectrum per pair.
    CHSEAGeneralData* ClfSet(const std::vector<std::pair<const char*, const char*>>& pairs, double value) {
        auto* pData = new CHSEAGeneralData("CLFs", project, 95, &GetBands());
        project->AddChild(pData);
        for (const auto& [a, b] : pairs) {
            CHSEAClfFunction* f = pData->FindOrAddClfFunction(a, b, nullptr, TRUE);
            for (int k = 0; k < GetBandCount(); k++) {
                *f->GetClfValuePtr(k, 0) = value;
                *f->GetClfValuePtr(k, 1) = value / 2;
            }
        }
        return pData;
    }
};

std::vector<CString> Names(const CHSEASubsystemTable& table) {
    std::vector<CString> names;
    for (int i = 0; i < table.GetCount(); i++) names.push_back(table.GetName(i));
    return names;
}

// A target plate P-L with three cavities: C1-L measured in full, C2-L missing one band while its
// mirror pair (P-R, C2-R) is complete, C3-L missing one band on both sides; C4-L unmeasured.
TEST(CreateInitModel, PartnersNeedACompleteMeasuredEnergyRatioOnOneSide) {
    CInitFixture f({100, 125});
    f.Plate("P-L").Plate("P-R");
    for (const char* c : {"C3-L", "C1-L", "C2-L", "C2-R", "C3-R", "C4-L"}) f.Cavity(c);
    for (const char* c : {"C3-L", "C1-L", "C2-L", "C4-L"}) f.Connect("P-L", c);
    f.Connect("P-L", "P-R");
    f.MeasuredEnergyRatio("P-L", "C1-L", 0.1);  // makes the experimental data
    CHSEAExpSet* pSet = f.GetMeasuredData()->AddExpSet();
    kvtest::AddRun(kvtest::AddExp(pSet, 25, "P-L", "C1-L"), {0.1, 0.2}, {0.1, 0.2});
    kvtest::AddRun(kvtest::AddExp(pSet, 25, "P-L", "C2-L"), {0.1, 0.0}, {0.1, 0.0});
    kvtest::AddRun(kvtest::AddExp(pSet, 25, "P-R", "C2-R"), {0.1, 0.3}, {0.1, 0.3});
    kvtest::AddRun(kvtest::AddExp(pSet, 25, "P-L", "C3-L"), {0.0, 0.3}, {0.0, 0.3});
    kvtest::AddRun(kvtest::AddExp(pSet, 25, "P-R", "C3-R"), {0.2, 0.0}, {0.2, 0.0});
    f.Build();

    CCreateInitModel tool;
    CHSEASubsystemTable partners;
    tool.GetMeasuredPartners("P-L", partners);
    EXPECT_EQ(Names(partners), (std::vector<CString>{"C1-L-", "C2-L-"}));
}

// Process method 0 copies a spectrum between two left subsystems onto the mirror pair (into the
// list's spectrum of that pair when there is one, else into a new spectrum of the same data set);
// method 1 copies a spectrum between two right subsystems and not a left one.
TEST(CreateInitModel, TargetClfsAreMirroredByTheSideTheProcessMethodMeasures) {
    struct Case {
        const char* what;
        int method;
        const char* first;
        const char* second;
        bool copied;
    };
    const Case cases[] = {
        {"left pair, method 0", 0, "A-L-F", "B-L-", true},
        {"left pair, method 2", 2, "A-L-F", "B-L-", true},
        {"left pair, method 1", 1, "A-L-F", "B-L-", false},
        {"right pair, method 1", 1, "A-R-F", "B-R-", true},
        {"right pair, method 0", 0, "A-R-F", "B-R-", false},
        {"left pair, method 3", 3, "A-L-F", "B-L-", false},
    };
    for (const Case& c : cases) {
        CInitFixture f({100, 125});
        f.processMethods = {c.method, c.method};
        CHSEAGeneralData* pData = f.ClfSet({{c.first, c.second}}, 1e-3);
        std::vector<CHSEAClfFunction*> list{static_cast<CHSEAClfFunction*>(pData->GetChild(0))};
        CCreateInitModel tool;
        tool.CopySymmetricClfs(list);
        CString m1 = c.first, m2 = c.second;
        CGfxUtil::MirrorNamePair(m1, m2, TRUE);
        CHSEAClfFunction* pMirror = nullptr;
        for (int i = 0; i < pData->GetChildCount(); i++) {
            auto* p = dynamic_cast<CHSEAClfFunction*>(pData->GetChild(i));
            if (p && p->GetSubsystemIndex(m1) != -1 && p->GetSubsystemIndex(m2) != -1) pMirror = p;
        }
        EXPECT_EQ(pMirror != nullptr, c.copied) << c.what;
        if (!pMirror) continue;
        for (int k = 0; k < 2; k++) {
            EXPECT_DOUBLE_EQ(*pMirror->GetClfValuePtr(k, pMirror->GetSubsystemIndex(m1)), 1e-3) << c.what;
            EXPECT_DOUBLE_EQ(*pMirror->GetClfValuePtr(k, pMirror->GetSubsystemIndex(m2)), 5e-4) << c.what;
        }
    }
    // A mirror spectrum already in the list takes the values; nothing new is made.
    CInitFixture f({100, 125});
    CHSEAGeneralData* pData = f.ClfSet({{"A-L-F", "B-L-"}, {"B-R-", "A-R-F"}}, 1e-3);
    auto* pLeft = static_cast<CHSEAClfFunction*>(pData->GetChild(0));
    auto* pRight = static_cast<CHSEAClfFunction*>(pData->GetChild(1));
    *pLeft->GetClfValuePtr(1, 0) = 7e-3;
    std::vector<CHSEAClfFunction*> list{pLeft, pRight};
    CCreateInitModel tool;
    tool.CopySymmetricClfs(list);
    EXPECT_EQ(pData->GetChildCount(), 2);
    EXPECT_DOUBLE_EQ(*pRight->GetClfValuePtr(1, pRight->GetSubsystemIndex("A-R-F")), 7e-3);
    EXPECT_DOUBLE_EQ(*pRight->GetClfValuePtr(1, pRight->GetSubsystemIndex("B-R-")), 5e-4);
}

// The first target whose calculation fails ends the build with 8174 naming it; the targets
// after it are not calculated. No target at all is message 7679.
TEST(CreateInitModel, AFailingTargetStopsTheTargetClfs) {
    CInitFixture f({100, 125});
    f.Plate("P").Plate("Q").Cavity("C");
    f.Build();
    // The tool's own messages (the project here has no analytical model, which it reports).
    auto toolMessages = [&] {
        std::vector<std::pair<UINT, std::string>> shown;
        for (const auto& m : f.messages)
            if (m.first == CCreateInitModel::kIdsNoTarget || m.first == CCreateInitModel::kIdsTargetClfFailed)
                shown.push_back(m);
        f.messages.clear();
        return shown;
    };
    {
        CCreateInitModel tool;
        EXPECT_EQ(tool.BuildTargetClfElements(), 0);
        const auto shown = toolMessages();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].first, CCreateInitModel::kIdsNoTarget);
    }
    f.targets = {"P", "Q", "C"};
    std::vector<CString> asked;
    f.onCalcMultiExpClfs = [&](LPCTSTR lpszTarget, CHSEASubsystemTable*) -> CMElement* {
        asked.emplace_back(lpszTarget);
        return asked.size() == 1 ? f.ClfSet({{"P-F", "C-"}}, 1e-3) : nullptr;
    };
    CCreateInitModel tool;
    EXPECT_EQ(tool.BuildTargetClfElements(), 0);
    EXPECT_EQ(asked, (std::vector<CString>{"P", "Q"}));
    const auto shown = toolMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first, CCreateInitModel::kIdsTargetClfFailed);
    EXPECT_NE(shown[0].second.find("Q"), std::string::npos);
    // The element made for the first target stays, under its target name.
    CString strName;
    strName.Format(CCreateInitModel::kIdsTargetClfName, "P");
    EXPECT_NE(f.project->FindByName(strName, 1), nullptr);
}

// Building the target CLFs again replaces the element of each target: the earlier one leaves
// the project, so the name finds the new data and the saved project holds one element.
TEST(CreateInitModel, TargetClfsBuiltAgainReplaceTheEarlierElement) {
    CInitFixture f({100, 125});
    f.Plate("P").Cavity("C");
    f.Build();
    f.targets = {"P"};
    double value = 1e-3;
    f.onCalcMultiExpClfs = [&](LPCTSTR, CHSEASubsystemTable*) -> CMElement* { return f.ClfSet({{"P-F", "C-"}}, value); };
    CString strName;
    strName.Format(CCreateInitModel::kIdsTargetClfName, "P");
    auto count = [&] {
        int n = 0;
        for (int i = 0; i < f.project->GetChildCount(); i++)
            if (f.project->GetChild(i)->GetName().CompareNoCase(strName) == 0) n++;
        return n;
    };
    {
        CCreateInitModel tool;
        ASSERT_EQ(tool.BuildTargetClfElements(), 1);
    }
    EXPECT_EQ(count(), 1);
    value = 4e-3;
    CCreateInitModel tool;
    ASSERT_EQ(tool.BuildTargetClfElements(), 1);
    EXPECT_EQ(count(), 1);
    CHSEAGeneralData* pData = tool.FindGeneralData(strName);
    ASSERT_NE(pData, nullptr);
    auto* pClf = dynamic_cast<CHSEAClfFunction*>(pData->GetChild(0));
    ASSERT_NE(pClf, nullptr);
    EXPECT_DOUBLE_EQ(*pClf->GetClfValuePtr(0, 0), 4e-3);
}

// The calculated ER of a pair comes from the first result of the source whose ER spectrum is
// positive in every band; a zero band leaves the pair without one, and the mirror pair answers.
TEST(CreateInitModel, CalculatedEnergyRatiosNeedEveryBandAndFallBackToTheMirrorPair) {
    CInitFixture f({100, 125});
    f.Plate("S-L").Plate("T-L").Plate("S-R").Plate("T-R");
    CHSEAModelData* pModel = f.Build();
    CHSEAResultData* pLeft = f.Result(pModel, "S-L-F", {1.0, 0.5, 1.0, 1.0});
    // The left result's target has no energy in band 1.
    *pLeft->GetModalEnergy(FALSE)->GetValuePtr(1, 1) = 0.0;
    f.Result(pModel, "S-R-F", {1.0, 1.0, 2.0, 0.5});
    std::vector<CHSEAResultData*> results{pLeft};
    double out[2] = {9, 9};
    EXPECT_EQ(FindCalcEnergyRatio("S-L-F", "T-L-F", results, out, 2), 0);
    EXPECT_EQ(out[0], 0.0);
    EXPECT_EQ(out[1], 0.0);
    ASSERT_EQ(GetCalcEnergyRatio("S-L-F", "T-L-F", pModel, out, 2), 1);
    EXPECT_DOUBLE_EQ(out[0], 0.25);
    EXPECT_DOUBLE_EQ(out[1], 0.25);
    EXPECT_EQ(GetCalcEnergyRatio("S-L-F", "T-L-F", nullptr, out, 2), 0);
}

// Every ordered pair of acoustic inputs is disconnected in all bands and recorded once per band;
// one input changes nothing.
// CLFs from a vector of ratios: the ratio of c times the named subsystem's measured total DLF
// lands in c's column of the pair's spectrum (the CLF out of c); a negative product gives 0.
TEST(CreateInitModel, ClfsFromAVectorFillTheColumnOfEachSubsystem) {
    CInitFixture f({100, 125});
    f.Plate("A").Plate("B").Plate("C");
    f.Connect("A", "B").Connect("A", "C");
    f.MeasuredTdlf("A", {0.02, 0.04});
    f.Build();
    CCreateInitModel tool;
    auto* data = new CHSEAGeneralData("CLFs", f.project, 95, &f.GetBands());
    f.project->AddChild(data);
    CHSEASubsystemTable table;
    table.Add("B-F");
    table.Add("C-F");
    CHSEAVectorFunction v("Ratios", &table, 2, nullptr, 0);
    for (int k = 0; k < 2; k++) {
        *v.GetValuePtr(k, 0) = 0.1;
        *v.GetValuePtr(k, 1) = -0.2;
    }
    tool.SetClfsFromVector("A", data, &v);
    ASSERT_EQ(data->GetChildCount(), 2);
    const double T[] = {0.02, 0.04};
    for (int i = 0; i < 2; i++) {
        auto* clf = dynamic_cast<CHSEAClfFunction*>(data->GetChild(i));
        ASSERT_NE(clf, nullptr);
        const CString other = i == 0 ? "B-F" : "C-F";
        const int c = clf->GetSubsystemIndex(other);
        ASSERT_GE(c, 0) << other.GetString();
        for (int k = 0; k < 2; k++) {
            EXPECT_DOUBLE_EQ(*clf->GetClfValuePtr(k, c), i == 0 ? 0.1 * T[k] : 0.0) << i << " " << k;
            EXPECT_EQ(*clf->GetClfValuePtr(k, 1 - c), 0.0) << i << " " << k;
        }
    }
}

TEST(ResetSubsystemPairs, ResetsEveryOrderedPairOfAcousticInputsOncePerBand) {
    CInitFixture f({100, 125, 160});
    f.Cavity("C1").Cavity("C2").Cavity("C3").Plate("W");
    for (const char* a : {"C1", "C2", "C3"}) {
        f.Connect(a, "W").Couple(a, "W", 1e-3);
        for (const char* b : {"C1", "C2", "C3"})
            if (std::string(a) < b) f.Connect(a, b).Couple(a, b, 2e-3);
    }
    CHSEAModelData* pModel = f.Build();
    f.acousticInputs = std::vector<CString>{"C1"};
    const auto before = kvtest::CHybridFixture::Bytes(pModel);
    EXPECT_EQ(ResetSubsystemPairsInModel(pModel), 0);
    EXPECT_EQ(kvtest::CHybridFixture::Bytes(pModel), before);
    EXPECT_TRUE(pModel->GetChangedPairs().empty());

    f.acousticInputs = std::vector<CString>{"C1", "C2", "C3"};
    EXPECT_EQ(ResetSubsystemPairsInModel(pModel), 6);
    EXPECT_EQ(ResetSubsystemPairsInModel(pModel), 6);
    ASSERT_EQ(pModel->GetChangedPairs().size(), 18u);
    for (const char* a : {"C1", "C2", "C3"}) {
        EXPECT_GT(pModel->GetDirectClf(CString(a) + "-", "W-F", 0), 0.0) << a;
        for (const char* b : {"C1", "C2", "C3"}) {
            if (std::string(a) == b) continue;
            for (int k = 0; k < 3; k++) EXPECT_EQ(pModel->GetDirectClf(CString(a) + "-", CString(b) + "-", k), 0.0) << a << b;
            int nRecords = 0;
            for (const auto& pair : pModel->GetChangedPairs()) nRecords += pair.strFirst == a && pair.strSecond == b;
            EXPECT_EQ(nRecords, 3) << a << b;
        }
    }
}

}  // namespace CreateInitModelTest_cpp
