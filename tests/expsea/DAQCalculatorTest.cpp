#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include <unistd.h>

#include "core/MultiMatrixFunction.h"
#include "core/OctaveManager.h"
#include "daq/Sensor.h"
#include "daq/SensorProject.h"
#include "expsea/CD2ERConverter.h"
#include "expsea/DAQCalculator.h"
#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExp.h"
#include "expsea/HSEAExpSet.h"
#include "expsea/SEAProject.h"
#include "measure/DAQExperiment.h"
#include "measure/DAQOptions.h"
#include "measure/ExpData.h"
#include "measure/ExpProject.h"
#include "platform/base/Archive.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/File.h"
#include "expsea/ExpCalcTestUtil.h"
#include "support/ScriptedHost.h"

namespace DAQCalculatorTest_cpp {

namespace fs = std::filesystem;
using kvtest::CCalcTestContext;

// The calculation of the tests: one energy element per run, counted per experiment name.
std::map<std::string, int>& Runs() {
    static std::map<std::string, int> runs;
    return runs;
}
BOOL CountingCalculation(CSEAProject* p, BOOL, LPCTSTR) {
    auto* pProject = dynamic_cast<CExpProject*>(p->GetParent());
    Runs()[pProject && pProject->GetExperiment() ? pProject->GetExperiment()->GetName().GetString() : "?"]++;
    p->AddChild(new CSEAParamElement("Energy", p, 7));
    return TRUE;
}
struct CalculationScope {
    BOOL (*pOld)(CSEAProject*, BOOL, LPCTSTR);
    CalculationScope() : pOld(CSEAProject::Hooks().pCalculate) {
        Runs().clear();
        CSEAProject::Hooks().pCalculate = CountingCalculation;
    }
    ~CalculationScope() { CSEAProject::Hooks().pCalculate = pOld; }
};

// With one experiment without a file, one with two and one corrupt, the report has the three
// sections; an experiment outside an SEA experiment is in none of them. An empty work list
// answers 0 and keeps the lists.
TEST(DAQCalculator, ReportsMissingDoubledAndUnreadableFiles) {
    CCalcTestContext context;
    CalculationScope calc;
    kvtest::CMeasuredProjectBuilder builder(context, 25, {{"A", false, 1}, {"B", false, 1}});
    kvtest::Released set{kvtest::NewSEAExperiment(context, "Set1", 25, "A", "B")};
    CDAQExperiment* pNone = kvtest::AddRun(builder, set.p, 1, "None");
    CDAQExperiment* pTwo = kvtest::AddRun(builder, set.p, 2, "Two");
    CDAQExperiment* pBad = kvtest::AddRun(builder, set.p, 3, "Bad");
    kvtest::Released loose{kvtest::LoadedRun(builder, "Loose")};
    ASSERT_TRUE(CDAQCalculator::SaveDAQFile(pTwo));
    const fs::path two(pTwo->GetDAQFilePath().GetString());
    fs::copy_file(two, fs::path(two).replace_extension("").string() + "x.daq");
    std::ofstream(context.Folder() / fs::path(pBad->GetDefaultDAQFileName().GetString()).filename(),
                  std::ios::binary)
        << "not a measurement";
    pNone->ReleaseProject();
    pTwo->ReleaseProject();
    pBad->ReleaseProject();

    CDAQCalculator calculator;
    EXPECT_EQ(0, calculator.Run());
    calculator.AddExperiment(pNone);
    calculator.AddExperiment(pTwo);
    calculator.AddExperiment(nullptr);
    calculator.AddExperiment(pBad);
    calculator.AddExperiment(static_cast<CDAQExperiment*>(loose.p));
    EXPECT_EQ(1, calculator.Run());
    EXPECT_TRUE(Runs().empty());

    CString strText;
    EXPECT_EQ(1, CDAQCalcReport(calculator).GetReportText(strText, -1));
    EXPECT_EQ(CString("\r\n### File not found ###\r\nSet1 - None\r\n"
                      "\r\n### Two or more files ###\r\nSet1 - Two\r\n"
                      "\r\n### Failed to read the file ###\r\nSet1 - Bad\r\n"),
              strText);
    strText.Empty();
    EXPECT_EQ(1, CDAQCalcReport(calculator).GetReportText(strText, CDAQCalcReport::kTwoFiles));
    EXPECT_EQ(CString("\r\n### Two or more files ###\r\nSet1 - Two\r\n"), strText);
    context.output.Empty();
    EXPECT_EQ(1, CDAQCalcReport(calculator).ShowInOutputWindow(-1));
    EXPECT_NE(-1, context.output.Find("### Failed to read the file ###"));

    // The empty work list leaves the lists of the last run as they were.
    CDAQCalculator empty;
    EXPECT_EQ(0, empty.Run());
    context.output.Empty();
    context.nOutputCalls = 0;
    EXPECT_EQ(0, CDAQCalcReport(empty).ShowInOutputWindow(-1));
    EXPECT_EQ(1, context.nOutputCalls);
    EXPECT_TRUE(context.output.IsEmpty());
}

// A calculation that fails for a reason (a drive point of reversed polarity, say) is reported
// with that reason, so that no caller takes the run's missing results for a success.
TEST(DAQCalculator, AFailedCalculationIsReportedWithItsReason) {
    CCalcTestContext context;
    struct Failing {
        BOOL (*pOld)(CSEAProject*, BOOL, LPCTSTR) = CSEAProject::Hooks().pCalculate;
        Failing() {
            CSEAProject::Hooks().pCalculate = [](CSEAProject* p, BOOL, LPCTSTR) -> BOOL {
                p->SetRunError("the polarity looks reversed");
                return FALSE;
            };
        }
        ~Failing() { CSEAProject::Hooks().pCalculate = pOld; }
    } failing;
    kvtest::CMeasuredProjectBuilder builder(context, 25, {{"A", false, 1}, {"B", false, 1}});
    builder.AddExcitation(0, 0, 1, kvtest::Flat());
    builder.AddExcitation(1, 0, 1, kvtest::Flat());
    kvtest::Released set{kvtest::NewSEAExperiment(context, "Set1", 25, "A", "B")};
    CDAQExperiment* pRun = kvtest::AddRun(builder, set.p, 1, "Run");
    ASSERT_TRUE(CDAQCalculator::SaveDAQFile(pRun));
    pRun->ReleaseProject();
    CDAQCalculator calculator;
    calculator.AddExperiment(pRun);
    EXPECT_EQ(1, calculator.Run());
    CString strText;
    EXPECT_EQ(1, CDAQCalcReport(calculator).GetReportText(strText, -1));
    EXPECT_EQ(CString("\r\n### Calculation failed ###\r\nSet1 - Run: the polarity looks reversed\r\n"), strText);
    strText.Empty();
    EXPECT_EQ(0, CDAQCalcReport(calculator).GetReportText(strText, CDAQCalcReport::kNotFound));
}

// A recalculation without a data tree removes the old result elements itself: every run leaves
// exactly one set of results, and each removal is announced first.
TEST(DAQCalculator, AHeadlessRecalculationLeavesOneResultSet) {
    CCalcTestContext context;
    CalculationScope calc;
    kvtest::CMeasuredProjectBuilder builder(context, 25, {{"A", false, 1}, {"B", false, 1}});
    builder.AddExcitation(0, 0, 1, kvtest::Flat());
    builder.AddExcitation(1, 0, 1, kvtest::Flat());
    kvtest::Released set{kvtest::NewSEAExperiment(context, "Set1", 25, "A", "B")};
    CDAQExperiment* pRun = kvtest::AddRun(builder, set.p, 1, "Run");
    ASSERT_TRUE(CDAQCalculator::SaveDAQFile(pRun));
    pRun->ReleaseProject();
    CMElement* pOld = pRun->AddEnergy(1);
    pRun->AddEnergyRatio(1);

    int nAfterFirst = -1;
    for (int nPass = 1; nPass <= 2; nPass++) {
        context.hints.clear();
        CDAQCalculator calculator;
        calculator.AddExperiment(pRun);
        EXPECT_EQ(1, calculator.Run());
        EXPECT_EQ(nPass, Runs()["Run"]);
        EXPECT_EQ(nullptr, pRun->GetProject());
        if (nPass == 1) {
            ASSERT_GE(context.hints.size(), 2u);
            EXPECT_EQ(std::make_pair(LPARAM(2003), static_cast<CObject*>(pOld)), context.hints[1]);
            nAfterFirst = pRun->GetChildCount();
        } else {
            EXPECT_EQ(nAfterFirst, pRun->GetChildCount());
        }
    }
}

// A run of a single-subsystem experiment, whose ID names the subsystem twice (longer than the
// 3n + 2 = 5 characters of one subsystem), finds the file it wrote: the recalculation reads it,
// and saving again writes the same file. A file named with the ID cut to five characters, as
// such runs' files once were, is found as well.
TEST(DAQCalculator, ASingleSubsystemRunFindsTheFileItWrote) {
    CCalcTestContext context;
    CalculationScope calc;
    kvtest::CMeasuredProjectBuilder builder(context, 24, {{"A", false, 1}});
    builder.AddExcitation(0, 0, 1, kvtest::Flat());
    kvtest::Released set{kvtest::NewSEAExperiment(context, "Set1", 24, "A", "A")};
    CDAQExperiment* pRun = kvtest::AddRun(builder, set.p, 1, "Run");
    pRun->SetExpID("CD001001");
    ASSERT_EQ(1, pRun->GetSubsystemCount());
    ASSERT_TRUE(CDAQCalculator::SaveDAQFile(pRun));
    ASSERT_TRUE(CDAQCalculator::SaveDAQFile(pRun));
    pRun->ReleaseProject();
    auto files = [&] {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(context.Folder()))
            if (entry.path().extension() == ".daq") names.push_back(entry.path().filename().string());
        return names;
    };
    ASSERT_EQ(files(), std::vector<std::string>{"CD001001_01-Run.daq"});
    for (const char* name : {"CD001001_01-Run.daq", "CD001_01-Run.daq"}) {
        if (files().front() != name) fs::rename(context.Folder() / files().front(), context.Folder() / name);
        CDAQCalculator calculator;
        calculator.AddExperiment(pRun);
        EXPECT_EQ(1, calculator.Run()) << name;
        EXPECT_TRUE(calculator.GetNotFound().empty()) << name;
        EXPECT_EQ(name == std::string("CD001_01-Run.daq") ? 2 : 1, Runs()["Run"]) << name;
    }
}

// The listing of runs without a data file agrees with the runs' own search: a run whose file
// has the ID cut short is not listed; a run without any file is, with its expected file name.
TEST(HSEADaqData, MissingDataFilesAreThoseTheRunsCannotFind) {
    CCalcTestContext context;
    kvtest::CMeasuredProjectBuilder builder(context, 24, {{"A", false, 1}});
    kvtest::Released set{kvtest::NewSEAExperiment(context, "Set1", 24, "A", "A")};
    CDAQExperiment* pShort = kvtest::AddRun(builder, set.p, 1, "Short");
    CDAQExperiment* pNone = kvtest::AddRun(builder, set.p, 2, "None");
    for (CDAQExperiment* pRun : {pShort, pNone}) {
        pRun->SetExpID("CD001001");
        pRun->ReleaseProject();
    }
    std::ofstream(context.Folder() / "CD001_01-Short.daq") << "x";
    CScriptedHost host;
    host.AnswerMessageBox(IDOK);
    EXPECT_EQ(1, context.ExpData()->ListMissingDataFiles(set.p));
    EXPECT_EQ(-1, context.output.Find("Short")) << context.output.GetString();
    EXPECT_NE(-1, context.output.Find("CD001001-None\t#2\tCD001001_02-None.daq")) << context.output.GetString();
}

// The options compared and imposed are those the kind and the slot types use.
TEST(DAQCalculator, ComparesAndImposesTheOptionsOfTheKind) {
    CCalcTestContext context;
    const struct {
        const char* what;
        int nCode;
        bool bAcoustic1;
        void (*change)(CDAQOptions&);
        bool bDiffer;
    } cases[] = {
        {"IPMI 0 always", 72, false, [](CDAQOptions& o) { o.IPMI[0] ^= 1; }, true},
        {"IPMI 1 of an ER run", 72, false, [](CDAQOptions& o) { o.IPMI[1] ^= 1; }, false},
        {"IPMI 1 of a CD run", 25, false, [](CDAQOptions& o) { o.IPMI[1] ^= 1; }, true},
        {"energy switch of two plates", 72, false, [](CDAQOptions& o) { o.CalcEnergyAuto ^= 1; }, true},
        {"energy switch with a cavity", 72, true, [](CDAQOptions& o) { o.CalcEnergyAuto ^= 1; }, false},
        {"DLF method of an ER run", 72, false, [](CDAQOptions& o) { o.DlfCalcMethod ^= 1; }, false},
        {"DLF method of a CD run", 25, false, [](CDAQOptions& o) { o.DlfCalcMethod ^= 1; }, true},
        {"impedance of a CD run", 25, true, [](CDAQOptions& o) { o.CalcImpedance ^= 1; }, true},
        {"moving average 1 of a CD run", 25, false, [](CDAQOptions& o) { o.MovingAveFreq[1] += 10; }, true},
        {"moving average 2 is never used", 25, false, [](CDAQOptions& o) { o.MovingAveFreq[2] += 10; }, false},
        {"high pass always", 72, false, [](CDAQOptions& o) { o.HighPassFreq += 0.5; }, true},
        {"band averaging always", 72, false, [](CDAQOptions& o) { o.BandAveMethod ^= 1; }, true},
        {"LP mean 1 of an ER run", 72, false, [](CDAQOptions& o) { o.LPAveMethod[1] = 2; }, false},
        {"LP mean 1 of a CD run", 25, false, [](CDAQOptions& o) { o.LPAveMethod[1] = 2; }, true},
        {"windowing is not imposed", 25, false, [](CDAQOptions& o) { o.DataWindow = 2; }, false},
    };
    for (const auto& c : cases) {
        kvtest::CMeasuredProjectBuilder builder(context, c.nCode, {{"P1", false, 1}, {"S2", c.bAcoustic1, 1}});
        CDAQExperiment& exp = *builder.Experiment();
        std::unique_ptr<CDAQOptions, void (*)(CDAQOptions*)> imposed(exp.GetOptions()->Clone(),
                                                                     [](CDAQOptions* p) { p->InternalRelease(); });
        EXPECT_FALSE(CDAQCalculator::OptionsDiffer(exp, *imposed)) << c.what;
        c.change(*imposed);
        EXPECT_EQ(c.bDiffer, bool(CDAQCalculator::OptionsDiffer(exp, *imposed))) << c.what;
        CDAQCalculator::CopyOptions(exp, *imposed);
        EXPECT_FALSE(CDAQCalculator::OptionsDiffer(exp, *imposed)) << c.what;
    }
}

// Sensor refresh mode 1: only the experiment whose sensor sensitivity changed in the database is
// rescaled, written again and recalculated; mode 2 recalculates every experiment.
TEST(DAQCalculator, SensorRefreshRecalculatesWhatChanged) {
    CCalcTestContext context;
    CalculationScope calc;
    kvtest::CMeasuredProjectBuilder first(context, 25, {{"A", false, 1}, {"B", false, 1}});
    kvtest::CMeasuredProjectBuilder second(context, 25, {{"A", false, 1}, {"B", false, 1}});
    for (auto* b : {&first, &second}) {
        b->AddExcitation(0, 0, 1, kvtest::Flat());
        b->AddExcitation(1, 0, 1, kvtest::Flat());
    }
    kvtest::NameSensors(first, "S", 100.0f);
    kvtest::NameSensors(second, "T", 100.0f);
    CSensorProject* pSensors = context.ExpData()->GetSensorProject();
    for (const char* id : {"S1", "S2", "S3", "T1", "T2", "T3"})
        pSensors->AddSensor(kvtest::SensorRecord(id, 100.0f));
    kvtest::Released set{kvtest::NewSEAExperiment(context, "Set1", 25, "A", "B")};
    CDAQExperiment* pChanged = kvtest::AddRun(first, set.p, 1, "Changed");
    CDAQExperiment* pSame = kvtest::AddRun(second, set.p, 2, "Same");
    for (CDAQExperiment* p : {pChanged, pSame}) {
        ASSERT_TRUE(CDAQCalculator::SaveDAQFile(p));
        p->ReleaseProject();
    }
    const fs::path changedFile(pChanged->GetDAQFilePath().GetString());
    const fs::path sameFile(pSame->GetDAQFilePath().GetString());
    const std::string changedBefore = kvtest::ReadFileBytes(changedFile);
    const std::string sameBefore = kvtest::ReadFileBytes(sameFile);
    pSensors->FindSensor("S2")->m_info.m_fSensitivity = 50.0f;

    CDAQCalculator calculator;
    calculator.m_nSensorRefreshMode = 1;
    calculator.AddExperiment(pChanged);
    calculator.AddExperiment(pSame);
    EXPECT_EQ(1, calculator.Run());
    EXPECT_EQ(1, Runs()["Changed"]);
    EXPECT_EQ(0, Runs()["Same"]);
    EXPECT_TRUE(changedBefore != kvtest::ReadFileBytes(changedFile));
    EXPECT_TRUE(sameBefore == kvtest::ReadFileBytes(sameFile));
    for (const CString& m : context.messages) ADD_FAILURE() << m.GetString();
    // The record was rescaled by old over new sensitivity and carries the new one.
    ASSERT_TRUE(pChanged->ImportProjectFromFile(changedFile.string().c_str()));
    const CExpData* pRecord = kvtest::FindRecord(pChanged, "S2");
    ASSERT_NE(nullptr, pRecord);
    EXPECT_EQ(50.0f, pRecord->GetSensorInfo().m_fSensitivity);
    pChanged->ReleaseProject();
    pSame->ReleaseProject();

    CDAQCalculator all;
    all.m_nSensorRefreshMode = 2;
    all.AddExperiment(pChanged);
    all.AddExperiment(pSame);
    EXPECT_EQ(1, all.Run());
    EXPECT_EQ(2, Runs()["Changed"]);
    EXPECT_EQ(1, Runs()["Same"]);

    // A rewrite that fails keeps the old file and gets its own report entry.
    pSensors->FindSensor("T3")->m_info.m_fSensitivity = 25.0f;
    const std::string sameNow = kvtest::ReadFileBytes(sameFile);
    AfxSetAtomicWriteFaultHook([](AtomicWriteStep s) {
        return s == AtomicWriteStep::write ? AtomicWriteFault::fail : AtomicWriteFault::none;
    });
    CDAQCalculator failing;
    failing.m_nSensorRefreshMode = 1;
    failing.AddExperiment(pSame);
    EXPECT_EQ(1, failing.Run());
    AfxSetAtomicWriteFaultHook(nullptr);
    EXPECT_TRUE(sameNow == kvtest::ReadFileBytes(sameFile));
    CString strText;
    EXPECT_EQ(1, CDAQCalcReport(failing).GetReportText(strText, -1));
    EXPECT_EQ(CString("\r\n### Failed to write the file ###\r\nSet1 - Same\r\n"), strText);
    EXPECT_EQ(1, Runs()["Same"]);
    pSame->ReleaseProject();
}

// The CD experiment of A and B in a general set and the ER experiment from A in A's set, one
// run each, measured at the same date (the ER run as the pair's conversion derives it).
struct CMeasuredPair {
    explicit CMeasuredPair(kvtest::CPairContext& context) {
        CHSEADaqData* pData = context.ExpData();
        pCDExp = pData->AddExpSet()->NewExperimentFromNames("CD", 25, "A", "B", "CD001002");
        pERExp = pData->CreateExpSet("A")->NewExperimentFromNames("ER", 72, "A", "B", "ER001002");
        cd = std::make_unique<kvtest::CMeasuredProjectBuilder>(context, 25, std::vector<kvtest::MeasuredSlot>{{"A", false, 1}, {"B", false, 1}});
        cd->AddExcitation(0, 0, 1, kvtest::Flat());
        cd->AddExcitation(1, 0, 1, kvtest::Flat());
        er = std::make_unique<kvtest::CMeasuredProjectBuilder>(context, 72, std::vector<kvtest::MeasuredSlot>{{"A", false, 1}, {"B", false, 1}});
        er->AddExcitation(0, 0, 1, kvtest::Flat());
        pCD = kvtest::AddRun(*cd, pCDExp, 1, "CD");
        pER = kvtest::AddRun(*er, pERExp, 1, "ER");
        pER->SetExpDate(pCD->GetExpDate());
    }
    CHSEAExp* pCDExp = nullptr;
    CHSEAExp* pERExp = nullptr;
    std::unique_ptr<kvtest::CMeasuredProjectBuilder> cd, er;
    CDAQExperiment* pCD = nullptr;
    CDAQExperiment* pER = nullptr;
};

// An ER run whose options the imposed ones change has its CD partner recalculated in a second
// pass with pair mode 2, which derives the ER runs again; equal options record no pair.
TEST(DAQCalculator, ChangedOptionsOfAnERRunRecalculateItsCDPartner) {
    kvtest::CPairContext context;
    CalculationScope calc;
    CMeasuredPair pair(context);
    CHSEAExp* pERExp = pair.pERExp;
    CDAQExperiment* pCD = pair.pCD;
    CDAQExperiment* pER = pair.pER;
    for (CDAQExperiment* p : {pCD, pER}) {
        ASSERT_TRUE(CDAQCalculator::SaveDAQFile(p));
        p->ReleaseProject();
    }
    std::unique_ptr<CDAQOptions, void (*)(CDAQOptions*)> imposed(pER->GetOptions()->Clone(),
                                                                 [](CDAQOptions* p) { p->InternalRelease(); });
    {
        CDAQCalculator same;
        same.SetDAQOptions(imposed.get());
        same.AddExperiment(pER);
        EXPECT_EQ(1, same.Run());
        EXPECT_EQ(1, Runs()["ER"]);
        EXPECT_EQ(0, Runs()["CD"]);
    }
    imposed->HighPassFreq = 7.5;
    CDAQCalculator changed;
    changed.SetDAQOptions(imposed.get());
    changed.AddExperiment(pER);
    EXPECT_EQ(1, changed.Run());
    EXPECT_EQ(1, Runs()["CD"]);
    EXPECT_EQ(7.5, pCD->GetOptions()->HighPassFreq);
    // The ER run of the pair was derived again under its number.
    ASSERT_EQ(1, pERExp->GetChildCount());
    auto* pNew = dynamic_cast<CDAQExperiment*>(pERExp->GetChild(0));
    ASSERT_NE(nullptr, pNew);
    EXPECT_EQ(CString("ER001002"), pNew->GetExpID());
    EXPECT_EQ(1, pNew->GetSerialNumber());

    // The CD run first: its conversion replaces the ER run that follows in the work list, which
    // is then passed over (the conversion computed the runs of both directions).
    imposed->HighPassFreq = 9.5;
    const int nBefore = Runs()["#01"];
    CDAQCalculator both;
    both.SetDAQOptions(imposed.get());
    both.AddExperiment(pCD);
    both.AddExperiment(pNew);
    EXPECT_EQ(1, both.Run());
    EXPECT_EQ(2, Runs()["CD"]);
    EXPECT_EQ(nBefore + 2, Runs()["#01"]);  // the two new ER runs, not the replaced one
    ASSERT_EQ(1, pERExp->GetChildCount());
    EXPECT_NE(pNew, pERExp->GetChild(0));
}

// An ER run whose own file is gone is reported under "File not found", alone in the work list
// and among all experiments: it is not derived again from its CD partner, and the partner keeps
// its options and its runs; the ER run keeps what it held.
TEST(DAQCalculator, AnERRunWithoutItsFileIsReportedMissingAndItsPartnerLeftAlone) {
    kvtest::CPairContext context;
    CalculationScope calc;
    CMeasuredPair pair(context);
    CHSEAExp* pERExp = pair.pERExp;
    CDAQExperiment* pCD = pair.pCD;
    CDAQExperiment* pER = pair.pER;
    ASSERT_TRUE(CDAQCalculator::SaveDAQFile(pCD));
    pCD->ReleaseProject();
    pER->ReleaseProject();  // its file was never written, or is gone
    pER->GetOptions()->HighPassFreq = 7.5;
    const double dPartnerHighPass = pCD->GetOptions()->HighPassFreq;
    ASSERT_NE(dPartnerHighPass, 7.5);

    CDAQCalculator one;
    one.AddExperiment(pER);
    EXPECT_EQ(1, one.Run());
    CString strText;
    EXPECT_EQ(1, CDAQCalcReport(one).GetReportText(strText, -1));
    EXPECT_EQ(CString("\r\n### File not found ###\r\n") + pERExp->GetName() + " - " + pER->GetName() + "\r\n", strText);
    EXPECT_EQ(0, Runs()["CD"]);
    EXPECT_EQ(dPartnerHighPass, pCD->GetOptions()->HighPassFreq);
    ASSERT_EQ(1, pERExp->GetChildCount());
    EXPECT_EQ(pER, pERExp->GetChild(0));

    CDAQCalculator all;
    EXPECT_EQ(1, all.RecalcAllExperiments(FALSE));
    ASSERT_EQ(1u, all.GetNotFound().size());
    EXPECT_EQ(pER, all.GetNotFound()[0]);
    EXPECT_EQ(1, Runs()["CD"]) << "once, as a run of the list";
    EXPECT_EQ(dPartnerHighPass, pCD->GetOptions()->HighPassFreq);
}

TEST(DAQCalculator, PairPropagationFollowsTheSlotOfTheSource) {
    CCalcTestContext context;
    kvtest::CMeasuredProjectBuilder er(context, 72, {{"B", false, 1}, {"A", false, 1}});
    kvtest::CMeasuredProjectBuilder cd(context, 25, {{"A", false, 1}, {"B", false, 1}});
    CDAQOptions& from = *er.Options();
    from.IPMI[0] = 1;
    from.CalcEnergyAuto = 1;
    from.HighPassFreq = 12.5;
    from.BandAveMethod = 0;
    from.LPAveMethod[0] = 2;
    CDAQCalculator::PropagateOptionsToPair(er.Experiment(), cd.Experiment());
    const CDAQOptions& to = *cd.Options();
    EXPECT_EQ(0, to.IPMI[0]);
    EXPECT_EQ(1, to.IPMI[1]);
    EXPECT_EQ(1, to.CalcEnergyAuto);
    EXPECT_EQ(12.5, to.HighPassFreq);
    EXPECT_EQ(0, to.BandAveMethod);
    EXPECT_EQ(2, to.LPAveMethod[1]);
    EXPECT_EQ(0, to.LPAveMethod[0]);
}

TEST(CD2ERConverter, ERExpIDsTakeTheSourceCodeFirst) {
    const struct {
        const char* id;
        int nSource;
        const char* expected;
    } cases[] = {
        {"CD001002-3", 0, "ER001002-3"},
        {"CD001002-3", 1, "ER002001-3"},
        {"CD001002", 0, "ER001002"},
        {"CD001002", 1, "ER002001"},
        {"CD0010", 1, "ER0001"},
        {"", 0, "ER"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CString(c.expected), CCD2ERConverter::MakeERExpID(c.id, c.nSource)) << c.id << " " << c.nSource;
}

}  // namespace DAQCalculatorTest_cpp
