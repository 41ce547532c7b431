// What the experiment choosers and checks of the data tree decide without windows: the
// post-experiment check of connected ERs, the exterior model's check list of TDLFs and ERs with
// their mirror-symmetric fall-backs, the experiments the recalculation chooser lists and the
// acoustic targets of the SPL comparison.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include <cmath>
#include <cstdlib>

#include "automation/ExcelWrapper.h"
#include "core/ElementKinds.h"
#include "core/EnergyRatioFunction.h"
#include "core/HSEAVectorFunction.h"
#include "core/HSEAMatrixFunction.h"
#include "expsea/ExpChoosers.h"
#include "expsea/ExpSEATestUtil.h"
#include "expsea/PostExpProcess.h"
#include "measure/DAQExperiment.h"
#include "measure/ExpDataCheckList.h"
#include "platform/base/Path.h"
#include "solver/HSEAGeneralData.h"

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
    // The input groups and the progress window of the post-experiment check; the window's
    // cancel answers TRUE from that message on.
    std::vector<const char*> inputs, targets;
    std::vector<CString> progress;
    int cancelAt = -1;
    void GetStructureInputSubsystems(CHSEASubsystemTable& table) override {
        table.RemoveAll();
        for (const char* n : inputs) table.Add(n);
    }
    void GetTargetSubsystems(CHSEASubsystemTable& table) override {
        table.RemoveAll();
        for (const char* n : targets) table.Add(n);
    }
    void SetProgressWindowPhase(LPCTSTR lpszText) override { progress.push_back(CString("phase ") + lpszText); }
    void SetProgressWindowMessage(LPCTSTR lpszText, BOOL) override { progress.push_back(lpszText); }
    BOOL IsProgressWindowCancelled() override {
        return cancelAt >= 0 && static_cast<int>(progress.size()) > cancelAt ? TRUE : FALSE;
    }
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

    explicit CFixture_ExpChoosers(std::vector<const char*> names, std::vector<const char*> acoustic = {},
                                  std::vector<double> centres = {500.0, 1000.0}) {
        expseatest::SetBands(bands, centres);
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

// The ER column 0 of the run (the response's direction) and a database spectrum, band by band.
std::vector<double> Column_ExpChoosers(CDAQExperiment* pRun) {
    std::vector<double> v;
    CHSEAVectorFunction* pEr = pRun->GetEnergyRatio();
    for (UINT b = 0; b < pEr->GetFrequencyCount(); b++) v.push_back(*pEr->GetValuePtr(static_cast<int>(b), 0));
    return v;
}
std::vector<double> Values_ExpChoosers(CEnergyRatioFunction* pEr) {
    std::vector<double> v;
    for (UINT b = 0; b < pEr->GetFrequencyCount(); b++) v.push_back(*pEr->GetValuePtr(static_cast<int>(b)));
    return v;
}

TEST(PostExpProcess, FallingTrendsAreFlattenedAboveTheirMinimumWithTheDatabaseSpectra) {
    CFixture_ExpChoosers f({"A", "B", "C", "D", "E", "T"}, {"T"}, {125.0, 250.0, 500.0, 1000.0, 2000.0});
    f.context.inputs = {"A"};
    f.context.targets = {"T"};
    f.model->links["T"] = {"A-F"};
    const std::vector<double> rising = {0.001, 0.002, 0.004, 0.008, 0.016};
    struct Case {
        const char* response;
        std::vector<double> measured, expected;
    } cases[] = {
        {"B", {0.05, 0.02, 0.0005, 0.01, 0.01}, {0.05, 0.02, 0.0005, 0.0005, 0.0005}},  // minimum kept
        {"C", {0.2, 0.1, 0.05, 0.08, 0.09}, {0.2, 0.1, 0.05, 0.001, 0.001}},           // capped at 0.001
        {"D", {0.0, 0.05, 0.02, 0.01, 0.005}, {0.0, 0.05, 0.02, 0.01, 0.005}},         // minimum at band 0
        {"E", {0.01, 0.008, 0.006, 0.0004, 1.0}, {0.01, 0.008, 0.006, 0.0004, 0.0004}}, // rising only with the last band
        {"T", rising, rising},  // rising over both ranges; no 4000 Hz band for the radiation phase
    };
    std::vector<CDAQExperiment*> runs;
    for (const Case& c : cases) runs.push_back(expseatest::AddRun(expseatest::AddExp(f.set, 25, "A", c.response), c.measured, {}));
    auto* pDatabase = new CHSEAGeneralData("ER Database", f.project.get(), 0, &f.bands);
    pDatabase->SetElementName("ER Database");  // the name the databases are imported under
    f.project->AddChild(pDatabase);
    CEnergyRatioFunction* pDbB = pDatabase->FindOrAddEnergyRatioFunction("A", "B");
    CEnergyRatioFunction* pDbD = pDatabase->FindOrAddEnergyRatioFunction("A", "D");
    CEnergyRatioFunction* pDbT = pDatabase->FindOrAddEnergyRatioFunction("A", "T");
    for (CEnergyRatioFunction* pEr : {pDbB, pDbD, pDbT})
        for (int b = 0; b < 5; b++) *pEr->GetValuePtr(b) = 0.3;

    CPostExpProcess check(f.daq);
    EXPECT_EQ(1, check.CheckAndUpdateERs(0, nullptr));
    for (std::size_t i = 0; i < runs.size(); i++) EXPECT_EQ(cases[i].expected, Column_ExpChoosers(runs[i])) << cases[i].response;
    EXPECT_EQ((std::vector<double>{0.3, 0.3, 0.3, 0.001, 0.001}), Values_ExpChoosers(pDbB));
    EXPECT_EQ(std::vector<double>(5, 0.3), Values_ExpChoosers(pDbD));  // not added at a band-0 minimum
    EXPECT_EQ(std::vector<double>(5, 0.3), Values_ExpChoosers(pDbT));
    // The phases in order, every response of each: the target counts in the radiation phase.
    const std::vector<CString> expected = {"phase S->A(Radiation)", "T", "phase S->S", "B", "C", "D", "E", "T",
                                           "phase S->A(Target)", "T"};
    EXPECT_EQ(expected, f.context.progress);
}

TEST(PostExpProcess, RadiationSmoothsFrom4000HzAndACancelKeepsTheChangesMadeSoFar) {
    CFixture_ExpChoosers f({"A", "B", "T"}, {"T"}, {1000.0, 2000.0, 4000.0, 8000.0, 16000.0});
    f.context.inputs = {"A"};
    f.context.targets = {"T"};
    f.model->links["T"] = {"A-F", "T-"};  // both sources find the one experiment: smoothed once
    CDAQExperiment* pRun = expseatest::AddRun(expseatest::AddExp(f.set, 26, "A", "T"), {1e-2, 1e-3, 1e-4, 1e-5, 1e-6}, {});
    const std::vector<double> falling = {0.05, 0.02, 0.0005, 0.01, 0.01};
    CDAQExperiment* pRunB = expseatest::AddRun(expseatest::AddExp(f.set, 25, "A", "B"), falling, {});
    f.context.cancelAt = 2;  // cancelled at the first response of the second phase

    CPostExpProcess check(f.daq);
    EXPECT_EQ(0, check.CheckAndUpdateERs(0, nullptr));
    // Bands from 4000 Hz: windows of five, four and three bands of -20 .. -60 dB.
    const std::vector<double> expected = {1e-2, 1e-3, 1e-4, std::pow(10.0, -4.5), 1e-5};
    const std::vector<double> smoothed = Column_ExpChoosers(pRun);
    ASSERT_EQ(expected.size(), smoothed.size());
    for (std::size_t b = 0; b < expected.size(); b++) EXPECT_NEAR(expected[b], smoothed[b], expected[b] * 1e-13) << b;
    EXPECT_EQ(falling, Column_ExpChoosers(pRunB));  // the cancelled phase changed nothing
}

TEST(PostExpProcess, ReportReplacesThePhaseSheetsAndWritesTheBlocks) {
    CFixture_ExpChoosers f({"A", "B"}, {}, {125.0, 250.0, 500.0, 1000.0, 2000.0});
    f.context.inputs = {"A"};
    CDAQExperiment* pRun = expseatest::AddRun(expseatest::AddExp(f.set, 25, "A", "B"), {0.05, 0.02, 0.0005, 1e-19, 5e-20}, {});
    expseatest::AddRun(expseatest::AddExp(f.set, 25, "A", "C"), {0.05, 0.02, 0.0005, 0.01, 0.01}, {});
    f.context.names.Add("C");
    // In the process's private folder: suites of other clones run beside this one.
    const CString strPath = GetPrivateTempFolder() + "i101_er_report.xlsx";
    {
        CExcelWrapper excel;  // a workbook that holds an old phase sheet
        ASSERT_TRUE(excel.CreateApplication(FALSE) && excel.OpenWorkbook(nullptr));
        excel.AddSheet("2)S->S", 1);
        excel.SetCellText(1, 1, "old");
        ASSERT_TRUE(excel.SaveWorkbook(strPath, 51));
    }
    CPostExpProcess check(f.daq);
    ASSERT_EQ(1, check.CheckAndUpdateERs(1, strPath)) << (f.context.messages.empty() ? "" : f.context.messages[0].GetString());

    CExcelWrapper excel;
    ASSERT_TRUE(excel.CreateApplication(FALSE) && excel.OpenWorkbook(strPath));
    for (const char* sheet : {"3)S->A(Rad)", "2)S->S", "1)S->A(Target)"}) EXPECT_GT(excel.FindSheet(sheet), 0) << sheet;
    ASSERT_TRUE(excel.ActivateSheet("2)S->S"));
    EXPECT_EQ(CString(), excel.GetCellText(1, 1));           // a fresh sheet
    EXPECT_EQ(CString("ER check"), excel.GetCellText(2, 1));  // the template block at its first row
    EXPECT_EQ(CString("1/2. ER(old)[B]"), excel.GetCellText(2, 44));
    EXPECT_EQ(CString("A-") + pRun->GetName(), excel.GetCellText(3, 45));
    EXPECT_EQ(0.05, std::atof(excel.GetCellText(4, 45).GetString()));
    EXPECT_EQ(1e-19, std::atof(excel.GetCellText(7, 45).GetString()));  // 1e-19 is written
    EXPECT_EQ(CString(), excel.GetCellText(8, 45));                      // 5e-20 is not
    EXPECT_EQ(CString("1/2. ER(new)[B]"), excel.GetCellText(2, 47));      // one spectrum: column 1 + 46
    EXPECT_EQ(CString("1/2. P-Ave[B]"), excel.GetCellText(2, 40));
    EXPECT_EQ(CString("P-Ave(new)"), excel.GetCellText(3, 42));
    EXPECT_EQ(2000.0, std::atof(excel.GetCellText(8, 40).GetString()));
    // The template is 23 rows high, more than the 5 bands + 3: the second block's paste and data
    // both start 23 rows down.
    EXPECT_EQ(CString("ER check"), excel.GetCellText(25, 1));
    EXPECT_EQ(CString("2/2. ER(old)[C]"), excel.GetCellText(25, 44));
    EXPECT_EQ(CString(), excel.GetCellText(10, 44));
    // Each block's three charts, renamed by block and pointed at their data with the block's titles.
    std::shared_ptr<CWorksheet> sheet;
    ASSERT_TRUE(excel.GetSheet(excel.FindSheet("2)S->S"), sheet));
    ASSERT_EQ(6, sheet->GetChartCount());
    auto ref = [](int r1, int c1, int r2, int c2) { return ChartReference("2)S->S", {r1, c1, r2, c2}); };
    struct Chart {
        const char *name, *title;
        CWorkbookChartSeries first;
        std::size_t series;
        int top;  // the top of the frame: in the block's rows
    } charts[] = {
        {"OLDER_1", "1/2. ER(old)[B]", {ref(3, 45, 3, 45), ref(4, 44, 8, 44), ref(4, 45, 8, 45)}, 1, 3},
        {"NEWER_1", "1/2. ER(new)[B]", {ref(3, 48, 3, 48), ref(4, 47, 8, 47), ref(4, 48, 8, 48)}, 1, 3},
        {"PAVE_1", "1/2. P-Ave[B]", {ref(3, 41, 3, 41), ref(4, 40, 8, 40), ref(4, 41, 8, 41)}, 2, 3},
        {"OLDER_2", "2/2. ER(old)[C]", {ref(26, 45, 26, 45), ref(27, 44, 31, 44), ref(27, 45, 31, 45)}, 1, 26},
        {"PAVE_2", "2/2. P-Ave[C]", {ref(26, 41, 26, 41), ref(27, 40, 31, 40), ref(27, 41, 31, 41)}, 2, 26},
    };
    for (const Chart& c : charts) {
        const int n = sheet->FindChart(c.name);
        ASSERT_GT(n, 0) << c.name;
        const CWorkbookChart& chart = sheet->GetCharts()[static_cast<std::size_t>(n - 1)];
        EXPECT_EQ(c.title, chart.title) << c.name;
        ASSERT_EQ(c.series, chart.series.size()) << c.name;
        EXPECT_EQ(c.first, chart.series[0]) << c.name;
        EXPECT_EQ(c.top, chart.anchor.top) << c.name;
    }
    for (const char* plain : {"OLDER", "NEWER", "PAVE"}) EXPECT_EQ(-1, sheet->FindChart(plain)) << plain;
    ASSERT_TRUE(excel.ActivateSheet("3)S->A(Rad)"));
    EXPECT_EQ(CString(), excel.GetCellText(2, 1));  // no target: no block
}

TEST(PostExpProcess, FlatteningLeavesASpectrumWithoutTheMinimumBandAsItIs) {
    CEnergyRatioFunction shortEr("ER", "A", "B", 2, nullptr, 0);
    *shortEr.GetValuePtr(0) = 0.5;
    *shortEr.GetValuePtr(1) = 0.4;
    CPostExpProcess::CErSpectrum s;
    s.pDatabase = &shortEr;
    for (int f : {2, 3, -1}) CPostExpProcess::FlattenAbove(s, f);
    EXPECT_EQ((std::vector<double>{0.5, 0.4}), Values_ExpChoosers(&shortEr));
    CPostExpProcess::FlattenAbove(s, 0);
    EXPECT_EQ((std::vector<double>{0.5, 0.001}), Values_ExpChoosers(&shortEr));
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
