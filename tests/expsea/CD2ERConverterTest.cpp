#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "daq/Sensor.h"
#include "expsea/CD2ERConverter.h"
#include "expsea/DAQCalculator.h"
#include "expsea/ExpCalcTestUtil.h"
#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExp.h"
#include "expsea/HSEAExpSet.h"
#include "import/ModelSubsystem.h"
#include "measure/DAQExperiment.h"
#include "measure/ExpData.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/Path.h"

namespace CD2ERConverterTest_cpp {

namespace fs = std::filesystem;

// The ER run of the pair below the source's set, or null.
CDAQExperiment* ERRun(CHSEADaqData* pData, const char* pszSource, const char* pszResponse) {
    CHSEAExpSet* pSet = pData->FindExpSet(pszSource);
    CHSEAExp* pExp = pSet ? pSet->FindPairExperiment(pszSource, pszResponse, 1, TRUE) : nullptr;
    return pExp && pExp->GetChildCount() == 1 ? dynamic_cast<CDAQExperiment*>(pExp->GetChild(0)) : nullptr;
}

struct Measured {
    kvtest::CMeasuredProjectBuilder builder;
    kvtest::Released run;
    explicit Measured(kvtest::CPairContext& context)
        : builder(context, 25, {{"A", false, 1}, {"B", false, 1}}), run{nullptr} {
        builder.AddExcitation(0, 0, 1, kvtest::Flat());
        builder.AddExcitation(1, 0, 1, kvtest::Flat());
        run.p = kvtest::LoadedRun(builder, "Run");
        Run()->SetExpID("CD001002-3");
    }
    CDAQExperiment* Run() const { return static_cast<CDAQExperiment*>(run.p); }
    int Convert(int nPairMode, BOOL bChanged) {
        CCD2ERConverter converter(Run());
        converter.m_nPairMode = nPairMode;
        return converter.Convert(bChanged);
    }
};

// A measured pair gives an ER run for each direction, each with its own .daq file; mode 0 with
// unchanged options and mode 1 leave them; mode 2 replaces them under the same number.
TEST(CD2ERConverter, APairBecomesTwoERRunsWithFilesOfTheirOwn) {
    kvtest::CPairContext context;
    Measured measured(context);
    CHSEADaqData* pData = context.ExpData();
    ASSERT_EQ(1, measured.Convert(0, FALSE));
    CDAQExperiment* pAB = ERRun(pData, "A", "B");
    CDAQExperiment* pBA = ERRun(pData, "B", "A");
    ASSERT_NE(nullptr, pAB);
    ASSERT_NE(nullptr, pBA);
    EXPECT_EQ(CString("ER001002-3"), pAB->GetExpID());
    EXPECT_EQ(CString("ER002001-3"), pBA->GetExpID());
    EXPECT_EQ(CString("[B] -> [A]"), pBA->GetExpName());
    EXPECT_EQ(CString("B"), pBA->GetSubsystemName(0));
    EXPECT_EQ(72, pAB->GetExpTypeCode());
    EXPECT_EQ(1, pAB->GetSerialNumber());
    EXPECT_EQ(CString("#01"), pAB->GetName());
    EXPECT_EQ(nullptr, pAB->GetProject());
    const fs::path fileAB(pAB->GetDAQFilePath().GetString()), fileBA(pBA->GetDAQFilePath().GetString());
    EXPECT_TRUE(fs::exists(fileAB));
    EXPECT_TRUE(fs::exists(fileBA));
    EXPECT_NE(fileAB, fileBA);
    // The copy holds only the source's excitation.
    ASSERT_TRUE(pBA->ImportProjectFromFile(fileBA.string().c_str()));
    ASSERT_EQ(1, pBA->GetProject()->GetChildCount());
    EXPECT_EQ(CString("B - LP#1"), pBA->GetProject()->GetChild(0)->GetName());
    pBA->ReleaseProject();

    EXPECT_EQ(0, measured.Convert(1, TRUE));
    EXPECT_EQ(0, measured.Convert(0, FALSE));
    EXPECT_EQ(pAB, ERRun(pData, "A", "B"));

    context.hints.clear();
    EXPECT_EQ(1, measured.Convert(2, FALSE));
    CDAQExperiment* pNewAB = ERRun(pData, "A", "B");
    ASSERT_NE(nullptr, pNewAB);
    EXPECT_EQ(1, pNewAB->GetSerialNumber());
    ASSERT_FALSE(context.hints.empty());
    EXPECT_EQ(std::make_pair(LPARAM(2003), static_cast<CObject*>(pAB)), context.hints[0]);
}

// Only a source with a network of the project gets ER data: with B a project subsystem without
// network the pair gives the run from A alone. Each ER run's groups are whole copies of the
// measured ones, bundle lists included.
TEST(CD2ERConverter, OnlyNetworkSourcesGetERRunsWithWholeCopiesOfTheGroups) {
    kvtest::CPairContext context;
    Measured measured(context);
    measured.Run()->GetSensorGroup(0)->AddBundle(4);
    measured.Run()->GetSensorGroup(1)->AddBundle(7);
    context.networks.RemoveAll();
    context.networks.Add("A");
    ASSERT_EQ(1, measured.Convert(0, FALSE));
    CHSEADaqData* pData = context.ExpData();
    CDAQExperiment* pAB = ERRun(pData, "A", "B");
    ASSERT_NE(nullptr, pAB);
    EXPECT_EQ(nullptr, pData->FindExpSet("B")) << "no ER data from B";
    EXPECT_EQ(nullptr, ERRun(pData, "B", "A"));

    context.networks.Add("B");
    ASSERT_EQ(1, measured.Convert(2, FALSE));
    pAB = ERRun(pData, "A", "B");
    CDAQExperiment* pBA = ERRun(pData, "B", "A");
    ASSERT_NE(nullptr, pAB);
    ASSERT_NE(nullptr, pBA);
    auto bundles = [](const CSensorGroup* pGroup) {
        std::vector<int> list;
        for (int i = 0; pGroup && i < pGroup->GetBundleCount(); i++) list.push_back(pGroup->GetBundleAt(i));
        return list;
    };
    const std::vector<int> ofA = bundles(measured.Run()->GetSensorGroup(0)), ofB = bundles(measured.Run()->GetSensorGroup(1));
    ASSERT_NE(ofA, ofB);
    EXPECT_EQ(ofA, bundles(pAB->GetSensorGroup(0)));
    EXPECT_EQ(ofB, bundles(pAB->GetSensorGroup(1)));
    EXPECT_EQ(ofB, bundles(pBA->GetSensorGroup(0)));
    EXPECT_EQ(ofA, bundles(pBA->GetSensorGroup(1)));
}

// A file already at the new run's path that another run of the project names is another
// measurement: it is kept, named in the output pane (8088), and the new run goes again. A file
// that no run names (its run was removed, or measured and dropped when the project was closed
// without saving) is replaced by the new run's, and the output pane says so (8954).
TEST(CD2ERConverter, AnExistingFileIsKeptWhenARunNamesItAndReplacedOtherwise) {
    for (const bool bNamed : {true, false}) {
        SCOPED_TRACE(bNamed ? "named by another run" : "named by no run");
        kvtest::CPairContext context;
        Measured measured(context);
        ASSERT_EQ(1, measured.Convert(0, FALSE));
        CDAQExperiment* pAB = ERRun(context.ExpData(), "A", "B");
        CDAQExperiment* pBA = ERRun(context.ExpData(), "B", "A");
        ASSERT_NE(nullptr, pAB);
        ASSERT_NE(nullptr, pBA);
        // Removing the run recounts the experiment's numbers, so the next run takes number 1
        // again: the removed run's file is there already.
        const fs::path file(pAB->GetDAQFilePath().GetString());
        const std::string name = file.filename().string();
        ASSERT_NE(std::string::npos, name.find("_01-"));
        std::ofstream(file, std::ios::binary | std::ios::trunc) << "a measurement of its own";
        const std::string before = kvtest::ReadFileBytes(file);
        if (bNamed) pBA->SetDAQFileName(name.c_str());
        CMElement* pExp = pAB->GetParent();
        pExp->RemoveChild(pAB, TRUE);
        context.output.Empty();
        measured.Convert(0, FALSE);
        EXPECT_NE(-1, context.output.Find(name.c_str())) << context.output.GetString();
        if (bNamed) {
            EXPECT_EQ(0, pExp->GetChildCount());
            EXPECT_NE(-1, context.output.Find("exists already")) << context.output.GetString();
            EXPECT_TRUE(before == kvtest::ReadFileBytes(file));
        } else {
            ASSERT_EQ(1, pExp->GetChildCount());
            auto* pNew = dynamic_cast<CDAQExperiment*>(pExp->GetChild(0));
            ASSERT_NE(nullptr, pNew);
            EXPECT_EQ(fs::path(pNew->GetDAQFilePath().GetString()), file);
            EXPECT_NE(-1, context.output.Find("was replaced")) << context.output.GetString();
            EXPECT_FALSE(before == kvtest::ReadFileBytes(file));
        }
    }
}

// A copy that cannot be made leaves no run, no temporary file and a line in the output pane.
TEST(CD2ERConverter, AFailedCopyLeavesNothingBehind) {
    kvtest::CPairContext context;
    Measured measured(context);
    AfxSetAtomicWriteFaultHook([](AtomicWriteStep s) {
        return s == AtomicWriteStep::write ? AtomicWriteFault::fail : AtomicWriteFault::none;
    });
    const int nResult = measured.Convert(0, FALSE);
    AfxSetAtomicWriteFaultHook(nullptr);
    EXPECT_EQ(0, nResult);
    CHSEAExpSet* pSet = context.ExpData()->FindExpSet("A");
    ASSERT_NE(nullptr, pSet);
    CHSEAExp* pExp = pSet->FindPairExperiment("A", "B", 1, TRUE);
    ASSERT_NE(nullptr, pExp);
    EXPECT_EQ(0, pExp->GetChildCount());
    EXPECT_NE(-1, context.output.Find("could not be copied")) << context.output.GetString();
    int nTemp = 0;
    for (const auto& e : fs::directory_iterator(GetPrivateTempFolder().GetString()))
        nTemp += e.path().filename().string().rfind("orv", 0) == 0;
    EXPECT_EQ(0, nTemp);
}

// A measurement of one or three subsystems converts nothing.
TEST(CD2ERConverter, OnlyPairsConvert) {
    kvtest::CPairContext context;
    kvtest::CMeasuredProjectBuilder builder(context, 25, {{"A", false, 1}});
    builder.AddExcitation(0, 0, 1, kvtest::Flat());
    kvtest::Released run{kvtest::LoadedRun(builder, "Single")};
    CCD2ERConverter converter(static_cast<CDAQExperiment*>(run.p));
    EXPECT_EQ(0, converter.Convert(FALSE));
    EXPECT_EQ(nullptr, context.ExpData()->FindExpSet("A"));
}

}  // namespace CD2ERConverterTest_cpp

namespace CD2ERConverterTest_cpp {

// An ER run measured on its own becomes a one-subsystem CD run of its source in the general set,
// without the response's records; a file already at the new run's path is kept and reported.
TEST(CD2ERConverter, AnERRunOnItsOwnBecomesASingleCDRun) {
    kvtest::CPairContext context;
    kvtest::CMeasuredProjectBuilder builder(context, 72, {{"A", false, 1}, {"B", false, 1}});
    builder.AddExcitation(0, 0, 1, kvtest::Flat());
    kvtest::Released run{kvtest::LoadedRun(builder, "Alone")};
    auto* pRun = static_cast<CDAQExperiment*>(run.p);
    {
        CCD2ERConverter converter(pRun);
        ASSERT_EQ(1, converter.Convert(FALSE));
    }
    CHSEADaqData* pData = context.ExpData();
    CMElement* pSet = pData->FindByID(CHSEADaqData::kGeneralSetID, 1);
    ASSERT_NE(nullptr, pSet);
    ASSERT_EQ(1, pSet->GetChildCount());
    auto* pExp = dynamic_cast<CHSEAExp*>(pSet->GetChild(0));
    ASSERT_NE(nullptr, pExp);
    EXPECT_EQ(24, pExp->GetID());
    ASSERT_EQ(1, pExp->GetChildCount());
    auto* pSingle = dynamic_cast<CDAQExperiment*>(pExp->GetChild(0));
    ASSERT_NE(nullptr, pSingle);
    EXPECT_EQ(1, pSingle->GetSubsystemCount());
    EXPECT_EQ(pExp->GetExpID(), pSingle->GetExpID());
    const fs::path first(pSingle->GetDAQFilePath().GetString());
    ASSERT_TRUE(pSingle->ImportProjectFromFile(first.string().c_str()));
    CMElementList records;
    pSingle->GetProject()->CollectByClass(RUNTIME_CLASS(CExpData), records, -1);
    ASSERT_GT(records.GetCount(), 0);
    for (int i = 0; i < records.GetCount(); i++) EXPECT_EQ(-1, records.GetAt(i)->GetName().Find("B"));
    pSingle->ReleaseProject();

    // Removing the run recounts the experiment's numbers: the next run takes number 1 again,
    // whose file is there already; no run of the project names it, so the new run's replaces it.
    const std::string name = first.filename().string();
    ASSERT_NE(std::string::npos, name.find("_01"));
    std::ofstream(first, std::ios::binary | std::ios::trunc) << "left by a removed run";
    pExp->RemoveChild(pSingle, TRUE);
    context.output.Empty();
    CCD2ERConverter again(pRun);
    EXPECT_EQ(1, again.Convert(FALSE));
    EXPECT_EQ(1, pExp->GetChildCount());
    EXPECT_NE(-1, context.output.Find((name + ", which no run of the project named, was replaced").c_str()))
        << context.output.GetString();
    EXPECT_NE(kvtest::ReadFileBytes(first), "left by a removed run");
}

}  // namespace CD2ERConverterTest_cpp
