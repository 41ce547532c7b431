// What the experiment choosers and checks of the data tree decide without windows: the
// post-experiment check of connected ERs, the exterior model's check list of TDLFs and ERs with
// their mirror-symmetric fall-backs, the experiments the recalculation chooser lists and the
// acoustic targets of the SPL comparison.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "core/ElementKinds.h"
#include "core/HSEAMatrixFunction.h"
#include "expsea/ExpChoosers.h"
#include "expsea/ExpSEATestUtil.h"
#include "expsea/PostExpProcess.h"
#include "measure/ExpDataCheckList.h"

namespace {

// An analytical model that answers only its connections (by bare name).
class CConnectionsModel_ExpChoosers : public CHSEAData {
public:
    std::map<CString, std::vector<CString>> links;
    void GetConnectedSubsystems(LPCTSTR lpszName, CHSEASubsystemTable* pOutput, int, BYTE) override {
        pOutput->RemoveAll();
        auto it = links.find(CGfxUtil::WithoutWaveSuffix(lpszName));
        if (it != links.end())
            for (const CString& s : it->second) pOutput->Add(s);
    }
};

struct CContext_ExpChoosers : expseatest::CContext {
    CHSEAData* model = nullptr;
    CHSEAData* GetAnalyticalModel() override { return model; }
    std::vector<const char*> networks;
    int erMeasurement = 1;
    void GetNetworkNames(CHSEASubsystemTable& table) override {
        table.RemoveAll();
        for (const char* n : networks) table.Add(n);
    }
    int GetERMeasurement() override { return erMeasurement; }
    // Appends the wave sign as the project does: "-" for acoustic names, "-F" for the others.
    int GetSubsystemType(CString& strName, BOOL bAppend) override {
        const int nType = CContext::GetSubsystemType(strName, FALSE);
        if (nType < 0) return -1;
        if (bAppend) strName = CGfxUtil::WithoutWaveSuffix(strName) + (nType > 4 ? "-" : "-F");
        return nType;
    }
};

struct CFixture_ExpChoosers {
    CContext_ExpChoosers context;
    COctaveManager bands;
    expseatest::Ref<CMElement> project{new CMElement("Project", nullptr, 0)};
    expseatest::Ref<CConnectionsModel_ExpChoosers> model{new CConnectionsModel_ExpChoosers};
    CHSEADaqData* daq = nullptr;
    CHSEAExpSet* set = nullptr;

    explicit CFixture_ExpChoosers(std::vector<const char*> names, std::vector<const char*> acoustic = {}) {
        expseatest::SetBands(bands, {500.0, 1000.0});
        for (const char* n : names) context.names.Add(n);
        for (const char* a : acoustic) context.acoustic.push_back(a);
        daq = new CHSEADaqData(project.get(), &bands);
        project->AddChild(daq);
        context.project = project.get();
        context.expData = daq;
        context.model = model.get();
        set = daq->AddExpSet();
    }
    // A CD experiment of the pair with one measured run (ERs of both directions).
    CHSEAExp* Measure(const char* a, const char* b, std::vector<double> er0, std::vector<double> er1) {
        CHSEAExp* e = expseatest::AddExp(set, 25, a, b);
        expseatest::AddRun(e, er0, er1);
        return e;
    }
    // The measured TDLFs: a diagonal matrix over the names with their wave signs, on the data
    // set's table (the matrix does not own its tables).
    void SetTdlfs(std::vector<std::pair<const char*, std::vector<double>>> values) {
        CHSEASubsystemTable* pTable = daq->GetSubsystemTable();
        for (auto& v : values) pTable->Add(v.first);
        auto* M = new CHSEAMatrixFunction("CLF/DLF", pTable, pTable, 2, daq, kKindClfDlfMatrix);
        for (int i = 0; i < static_cast<int>(values.size()); i++)
            for (int b = 0; b < 2; b++) *M->GetValuePtr(b, i, i) = values[static_cast<std::size_t>(i)].second[static_cast<std::size_t>(b)];
        daq->AddChild(M);
    }
};

std::unique_ptr<CHSEASubsystemTable> NamesTable_ExpChoosers(std::vector<const char*> names) {
    auto t = std::make_unique<CHSEASubsystemTable>();
    for (const char* n : names) t->Add(n);
    return t;
}

}  // namespace

TEST(PostExpProcess, ReportListOfConnectedSubsystemsAppendsWithTheBandZeroERFlag) {
    CFixture_ExpChoosers f({"A", "B", "C", "D"});
    f.model->links["A"] = {"B-F", "C-F", "B-F", "A-F"};  // doubled and the source itself: once, never itself
    f.model->links["C"] = {"A-F"};
    f.Measure("A", "B", {0.1, 0.1}, {0.2, 0.2});
    f.Measure("C", "A", {0.0, 0.3}, {0.3, 0.3});  // C to A: nothing at band 0
    f.daq->UpdateExpSEAData(FALSE, FALSE, FALSE);

    CPostExpProcess check(f.daq);
    check.BuildReportList(NamesTable_ExpChoosers({"A", "D", "C"}).get());  // D has no connection: no row
    struct Row {
        const char *source, *connected;
        int flag;
    } rows[] = {{"A", "B", 1}, {"A", "C", 1}, {"C", "A", 0}};
    ASSERT_EQ(3, check.m_ReportList.GetCount());
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(CString(rows[i].source), check.m_ReportList.GetAt(i).strSource) << i;
        EXPECT_EQ(CString(rows[i].connected), check.m_ReportList.GetAt(i).strConnected) << i;
        EXPECT_EQ(rows[i].flag, check.m_ReportList.GetAt(i).nHasER) << i;
    }
    // A second call appends; Find answers the first entry of the exact pair.
    check.BuildReportList(NamesTable_ExpChoosers({"C"}).get());
    ASSERT_EQ(4, check.m_ReportList.GetCount());
    EXPECT_EQ(&check.m_ReportList.GetAt(2), check.m_ReportList.Find("C", "A"));
    EXPECT_EQ(nullptr, check.m_ReportList.Find("c", "A"));
    // No data: entries whose flag is never set, and no crash.
    CPostExpProcess none(nullptr);
    none.BuildReportList(NamesTable_ExpChoosers({"A"}).get());
    ASSERT_EQ(2, none.m_ReportList.GetCount());
    EXPECT_EQ(0, none.m_ReportList.GetAt(0).nHasER);
}

TEST(PostExpProcess, OneSideMeasurementTakesNamesToTheDominantSide) {
    CFixture_ExpChoosers f({"P-L", "P-R", "Q-L", "Q-R", "S"});
    f.model->links["P-R"] = {"Q-L-F", "Q-R-F", "S-F"};
    f.context.networks = {"P-R", "Q-R", "S-L"};  // two right names, one left: right dominates
    struct Case {
        int measurement;
        std::vector<const char*> expected;
    } cases[] = {{0, {"Q-R", "S"}}, {1, {"Q-L", "Q-R", "S"}}};
    for (const Case& c : cases) {
        f.context.erMeasurement = c.measurement;
        CPostExpProcess check(f.daq);
        check.BuildReportList(NamesTable_ExpChoosers({"P-R"}).get());
        ASSERT_EQ(static_cast<int>(c.expected.size()), check.m_ReportList.GetCount()) << c.measurement;
        for (int i = 0; i < check.m_ReportList.GetCount(); i++)
            EXPECT_EQ(CString(c.expected[i]), check.m_ReportList.GetAt(i).strConnected) << c.measurement;
    }
}

TEST(ExpDataCheckList, MeasuredMirroredAndMissingCells) {
    CFixture_ExpChoosers f({"P-L", "P-R", "Q-L", "Q-R", "S"}, {"P-L", "P-R", "Q-L", "Q-R"});
    // TDLFs: P-R measured, so P-L comes from it; Q-L has a zero band; S (structural) measured.
    f.SetTdlfs({{"P-R-", {0.01, 0.02}}, {"Q-L-", {0.01, 0.0}}, {"S-F", {0.03, 0.03}}});
    f.Measure("P-R", "Q-R", {0.5, 0.4}, {0.1, 0.0});  // P-R to Q-R measured; back has a zero band

    CExpDataCheckList list(f.daq);
    struct Case {
        const char* what;
        const char *s, *r;
        CExpDataCheckList::EState expected;
    } cases[] = {
        {"measured TDLF", "P-R", "P-R", CExpDataCheckList::kMeasured},
        {"TDLF of the -R twin", "P-L", "P-L", CExpDataCheckList::kMirrored},
        {"TDLF with a zero band", "Q-L", "Q-L", CExpDataCheckList::kMissing},
        {"twin with a zero band", "Q-R", "Q-R", CExpDataCheckList::kMissing},
        {"structural TDLF", "S", "S", CExpDataCheckList::kMeasured},
        {"measured ER", "P-R", "Q-R", CExpDataCheckList::kMeasured},
        {"mirrored ER", "P-L", "Q-L", CExpDataCheckList::kMirrored},
        {"ER with a zero band", "Q-R", "P-R", CExpDataCheckList::kMissing},
        {"ER never measured", "P-R", "S", CExpDataCheckList::kMissing},
    };
    for (const Case& c : cases) {
        if (CString(c.s) == c.r)
            EXPECT_EQ(c.expected, list.FindTDLF(c.s)) << c.what;
        else
            EXPECT_EQ(c.expected, list.FindER(c.s, c.r)) << c.what;
    }

    EXPECT_FALSE(list.Check({"P-L", "P-R", "Q-R"}));
    EXPECT_EQ(CExpDataCheckList::kMirrored, list.GetCell(0, 0));
    EXPECT_EQ(CExpDataCheckList::kMeasured, list.GetCell(1, 2));
    EXPECT_EQ(CExpDataCheckList::kMissing, list.GetCell(2, 1));
    EXPECT_EQ(CExpDataCheckList::kMissing, list.GetCell(3, 0)) << "outside the matrix";
    EXPECT_TRUE(list.Check({"P-R"})) << "one name: a single diagonal cell";
    EXPECT_EQ(1, list.GetSize());

    CExpDataCheckList none(nullptr);
    EXPECT_FALSE(none.Check({"P-R"}));
    EXPECT_EQ(CExpDataCheckList::kMissing, none.FindER("P-R", "Q-R"));
}

TEST(RecalcChooser, ExperimentsOfTheKindAndTypePair) {
    CFixture_ExpChoosers f({"A", "B", "Cav"}, {"Cav"});
    CHSEAExp* ab = f.Measure("A", "B", {0.1, 0.1}, {0.1, 0.1});
    CDAQExperiment* older = static_cast<CDAQExperiment*>(ab->GetChild(0));
    CDAQExperiment* newer = expseatest::AddRun(ab, {0.1, 0.1}, {0.1, 0.1});  // the older one goes out of use
    CHSEAExp* ac = f.Measure("Cav", "B", {0.1, 0.1}, {0.1, 0.1});  // acoustic first: either order

    using expchoosers::CollectRecalcExperiments;
    auto ss = CollectRecalcExperiments(f.daq, 0, 0, FALSE);
    ASSERT_EQ(1u, ss.size());
    EXPECT_EQ(newer, ss[0]);
    auto sa = CollectRecalcExperiments(f.daq, 0, 1, FALSE);
    ASSERT_EQ(1u, sa.size());
    EXPECT_EQ(ac->GetChild(0), sa[0]);
    // Every child of the type pair with all measurements, the one out of use included.
    EXPECT_EQ((std::vector<CDAQExperiment*>{older, newer}), CollectRecalcExperiments(f.daq, 0, 0, TRUE));
    EXPECT_TRUE(CollectRecalcExperiments(f.daq, 0, 2, TRUE).empty());
    EXPECT_TRUE(CollectRecalcExperiments(f.daq, 1, 0, TRUE).empty()) << "no ER experiments";
    EXPECT_TRUE(CollectRecalcExperiments(f.daq, 0, 3, TRUE).empty());
    EXPECT_TRUE(CollectRecalcExperiments(nullptr, 0, 0, TRUE).empty());
}

TEST(RecalcChooser, AnExperimentWhoseFirstUsableRunHasAnotherTypePairGivesNothing) {
    CFixture_ExpChoosers f({"A", "B", "Cav"}, {"Cav"});
    CHSEAExp* e = expseatest::AddExp(f.set, 25, "A", "Cav");
    CDAQExperiment* r1 = expseatest::AddRun(e, {0.1, 0.1}, {0.1, 0.1});
    CDAQExperiment* r2 = expseatest::AddRun(e, {0.1, 0.1}, {0.1, 0.1});
    r2->SetSubsystemName(1, "B");
    r1->SetEnabled(TRUE);
    r2->SetEnabled(TRUE);
    std::vector<CDAQExperiment*> usable;
    e->GetDAQExperiments(usable, FALSE);
    ASSERT_FALSE(usable.empty());
    const int nFirstPair = expchoosers::HasTypePair(usable.front(), 1) ? 1 : 0;
    const int nOtherPair = 1 - nFirstPair;
    EXPECT_TRUE(expchoosers::CollectRecalcExperiments(f.daq, 0, nOtherPair, FALSE).empty())
        << "a later matching run does not count";
    EXPECT_EQ(usable.size(), expchoosers::CollectRecalcExperiments(f.daq, 0, nFirstPair, FALSE).size());
}

TEST(SplComparison, TargetsAreTheAcousticNamesWithoutTheirSign) {
    EXPECT_EQ((std::vector<CString>{"Cav1", "Cav2-L"}),
              expchoosers::ListAcousticTargets(*NamesTable_ExpChoosers({"A-F", "Cav1-", "B", "Cav2-L-", "C-S"})));
    EXPECT_TRUE(expchoosers::ListAcousticTargets(*NamesTable_ExpChoosers({"A-F", "B-F"})).empty());
}
