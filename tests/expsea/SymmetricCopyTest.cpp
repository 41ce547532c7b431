#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/SubsystemTable.h"
#include "expsea/DAQCalculator.h"
#include "expsea/ExpCalcTestUtil.h"
#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExp.h"
#include "expsea/HSEAExpSet.h"
#include "import/ModelSubsystem.h"
#include "measure/DAQExperiment.h"
#include "measure/ExpData.h"
#include "measure/ExpDataSet.h"
#include "measure/ExpProject.h"
#include "platform/base/AtomicFile.h"

namespace SymmetricCopyTest_cpp {

namespace fs = std::filesystem;

// Plates A-L, A-R, B-L, B-R and the cavity C on the plane of symmetry, all in the model.
class CMirrorContext : public kvtest::CModelPlatesContext {
public:
    CMirrorContext() : CModelPlatesContext({{"A-L", 0.0}, {"A-R", 0.0}, {"B-L", 0.0}, {"B-R", 0.0}, {"C", 0.0}}) {
        for (const char* name : {"A-L", "A-R", "B-L", "B-R", "C"}) types[name] = 1;
    }
};

// Response point l of slot 1 measures the constant l + 1; slot 0 measures 100.
kvtest::TransferFunction PointNumbered() {
    return [](int, int, int k, int l, int n) {
        return std::complex<double>(n == 0 ? (k == 1 ? l + 1.0 : 100.0) : 0.0, 0.0);
    };
}

// An ER experiment from the source to the response with one run named "#01" whose .daq file
// is written to the data folder.
struct Measured {
    kvtest::CMeasuredProjectBuilder builder;
    CDAQExperiment* pRun = nullptr;
    Measured(CMirrorContext& context, const char* pszSource, const char* pszResponse, int nResponsePoints)
        : builder(context, 72, {{pszSource, false, 1}, {pszResponse, false, nResponsePoints}}) {
        builder.AddExcitation(0, 0, 1, PointNumbered());
        CHSEAExpSet* pSet = context.ExpData()->CreateExpSet(pszSource);
        CHSEAExp* pExp = pSet->AddPairExperiment(pszSource, pszResponse, 1, FALSE);
        pRun = kvtest::AddRun(builder, pExp, 1, "#01");
        pRun->SetExpID(pExp->GetExpID());
        pRun->SetSubsystemName(0, pszSource);
        pRun->SetSubsystemName(1, pszResponse);
        pRun->SetInfoText("measured");
        EXPECT_TRUE(CDAQCalculator::SaveDAQFile(pRun));
        pRun->ReleaseProject();
    }
};

// The value measured at local point l of the subsystem in the run's file.
float PointValue(CDAQExperiment* pRun, const char* pszSubsystem, int l) {
    CMElementList list;
    pRun->GetProject()->CollectByName(ResponseRecordName(pszSubsystem, l), list, -1, TRUE);
    if (list.GetCount() != 1) return -1.0f;
    return static_cast<CExpData*>(list.GetAt(0))->GetSamples()[0];
}

CDAQExperiment* OnlyRun(CHSEAExp* pExp) {
    return pExp && pExp->GetChildCount() == 1 ? dynamic_cast<CDAQExperiment*>(pExp->GetChild(0)) : nullptr;
}

// A-L -> B-L becomes A-R -> B-R in the set of A-R, made for it; the run's copy is renamed after
// the new pair, marked as a copy and has a file of its own; a second run makes nothing.
TEST(SymmetricCopy, APairOfOneSideBecomesThePairOfTheOtherSide) {
    CMirrorContext context;
    Measured measured(context, "A-L", "B-L", 2);
    CHSEADaqData* pData = context.ExpData();
    ASSERT_EQ(nullptr, pData->FindExpSet("A-R"));
    EXPECT_EQ(0, pData->CopySymmetricExpData(CHSEASubsystemTable()));
    CHSEAExpSet* pSet = pData->FindExpSet("A-R");
    ASSERT_NE(nullptr, pSet);
    CHSEAExp* pExp = pSet->FindPairExperiment("A-R", "B-R", 1, TRUE);
    ASSERT_NE(nullptr, pExp);
    CDAQExperiment* pCopy = OnlyRun(pExp);
    ASSERT_NE(nullptr, pCopy);
    EXPECT_EQ(CString("A-R"), pCopy->GetSubsystemName(0));
    EXPECT_EQ(CString("B-R"), pCopy->GetSubsystemName(1));
    EXPECT_EQ(pExp->GetExpID(), pCopy->GetExpID());
    EXPECT_EQ(CString("measured\n<<COPY>>"), pCopy->GetInfoText());
    const CString strPath = pCopy->GetDAQFilePath();
    EXPECT_NE(measured.pRun->GetDAQFilePath(), strPath);
    ASSERT_TRUE(fs::exists(strPath.GetString()));
    ASSERT_TRUE(pCopy->ImportProjectFromFile(strPath));
    auto* pProject = static_cast<CExpProject*>(pCopy->GetProject());
    EXPECT_NE(nullptr, pProject->FindByName("A-R - LP#1", 1));
    // B-R is in no mirror table: its points stay where they were.
    EXPECT_EQ(1.0f, PointValue(pCopy, "B-R", 0));
    EXPECT_EQ(2.0f, PointValue(pCopy, "B-R", 1));
    pCopy->ReleaseProject();

    // The experiment of A-R -> B-R is not mirrored back; nothing is made a second time.
    const int nSets = pData->GetChildCount();
    EXPECT_EQ(0, pData->CopySymmetricExpData(CHSEASubsystemTable()));
    EXPECT_EQ(nSets, pData->GetChildCount());
    EXPECT_EQ(1, pSet->GetChildCount());
    EXPECT_EQ(1, pExp->GetChildCount());
    EXPECT_EQ(1, pData->FindExpSet("A-L")->GetChildCount());
}

// The local points of a subsystem of the mirror table: 0-3 and 1-2 exchanged, 4 and 5 kept;
// with the user target switch on, its pairs, those out of range ignored.
TEST(SymmetricCopy, LocalPointsOfTheMirrorTableAreExchanged) {
    struct Case {
        int nSwitch;
        std::vector<int> row0, row1;
        std::vector<float> expected;
    } cases[] = {
        {0, {}, {}, {4, 3, 2, 1, 5, 6}},
        {1, {0, 2, 5}, {5, 9, -1}, {6, 2, 3, 4, 5, 1}},
    };
    for (const Case& c : cases) {
        CMirrorContext context;
        Measured measured(context, "A-L", "C", 6);
        CHSEADaqData* pData = context.ExpData();
        std::vector<int> row2(c.row0.size(), 0);
        pData->SetUserTargetLp(c.row0.data(), c.row1.data(), row2.data(), static_cast<int>(c.row0.size()));
        pData->SetUserTargetSwitch(c.nSwitch);
        CHSEASubsystemTable table;
        table.Add("C");
        EXPECT_EQ(0, pData->CopySymmetricExpData(table));
        CHSEAExpSet* pSet = pData->FindExpSet("A-R");
        ASSERT_NE(nullptr, pSet);
        CDAQExperiment* pCopy = OnlyRun(pSet->FindPairExperiment("A-R", "C", 1, TRUE));
        ASSERT_NE(nullptr, pCopy);
        ASSERT_TRUE(pCopy->ImportProjectFromFile(pCopy->GetDAQFilePath()));
        for (int l = 0; l < 6; l++) EXPECT_EQ(c.expected[l], PointValue(pCopy, "C", l)) << c.nSwitch << " " << l;
        pCopy->ReleaseProject();
    }
}

// Which experiments are mirrored: a cross pair only as an ER experiment, nothing without a
// side.
TEST(SymmetricCopy, CrossAndSidelessPairs) {
    CMirrorContext context;
    CHSEADaqData* pData = context.ExpData();
    CHSEAExpSet* pGeneral = pData->AddExpSet();
    ASSERT_NE(nullptr, pGeneral->AddPairExperiment("A-L", "A-R", 0, FALSE));
    ASSERT_NE(nullptr, pGeneral->AddPairExperiment("C", "", 0, FALSE));
    ASSERT_NE(nullptr, pGeneral->AddPairExperiment("B-L", "", 0, FALSE));
    CHSEAExpSet* pSet = pData->CreateExpSet("A-L");
    ASSERT_NE(nullptr, pSet->AddPairExperiment("A-L", "A-R", 1, FALSE));
    pData->CopySymmetricExpData(CHSEASubsystemTable());
    EXPECT_EQ(4, pGeneral->GetChildCount());
    EXPECT_NE(nullptr, pGeneral->FindPairExperiment("B-R", "B-R", 0, TRUE));
    EXPECT_EQ(nullptr, pGeneral->FindPairExperiment("A-R", "A-L", 0, TRUE));
    CHSEAExpSet* pMirror = pData->FindExpSet("A-R");
    ASSERT_NE(nullptr, pMirror);
    EXPECT_NE(nullptr, pMirror->FindPairExperiment("A-R", "A-L", 1, TRUE));
}

// A single-subsystem experiment of A-L becomes one of A-R, whose two names are both A-R: the
// points of A-R, in the mirror table, are exchanged once (0-3, 1-2); exchanging them for each of
// the two names would put them back where they were.
TEST(SymmetricCopy, ASingleSubsystemExperimentIsMirroredOnce) {
    CMirrorContext context;
    CHSEADaqData* pData = context.ExpData();
    kvtest::CMeasuredProjectBuilder builder(context, 24, {{"A-L", false, 4}});
    builder.AddExcitation(0, 0, 1, [](int, int, int, int l, int n) { return std::complex<double>(n == 0 ? l + 1.0 : 0.0, 0.0); });
    CHSEAExpSet* pGeneral = pData->AddExpSet();
    CHSEAExp* pExp = pGeneral->AddPairExperiment("A-L", "", 0, FALSE);
    ASSERT_NE(nullptr, pExp);
    CDAQExperiment* pRun = kvtest::AddRun(builder, pExp, 1, "#01");
    // The run of one subsystem is found by the ID part that names its one subsystem.
    pRun->SetExpID(pExp->GetExpID().Left(5));
    pRun->SetSubsystemName(0, "A-L");
    ASSERT_TRUE(CDAQCalculator::SaveDAQFile(pRun));
    pRun->ReleaseProject();
    CHSEASubsystemTable table;
    table.Add("A-R");
    EXPECT_EQ(0, pData->CopySymmetricExpData(table));
    CDAQExperiment* pCopy = OnlyRun(pGeneral->FindPairExperiment("A-R", "A-R", 0, TRUE));
    ASSERT_NE(nullptr, pCopy);
    ASSERT_TRUE(pCopy->ImportProjectFromFile(pCopy->GetDAQFilePath()));
    // The records, by name (the excitation of the struck point carries a point's name too).
    std::map<std::string, float> values;
    CMElementList records;
    pCopy->GetProject()->CollectByClass(RUNTIME_CLASS(CExpData), records, -1);
    for (int i = 0; i < records.GetCount(); i++)
        values[records.GetAt(i)->GetName().str()] = static_cast<CExpData*>(records.GetAt(i))->GetSamples()[0];
    const float expected[] = {4, 3, 2, 1};
    for (int l = 0; l < 4; l++) EXPECT_EQ(expected[l], values[ResponseRecordName("A-R", l).str()]) << l;
    pCopy->ReleaseProject();
}

// A file already at the copy's path is another measurement: it is kept, named in the output
// pane, and the copy is not made; a failed write is named too.
TEST(SymmetricCopy, ExistingFilesAreKeptAndFailedWritesNamed) {
    CMirrorContext context;
    Measured measured(context, "A-L", "B-L", 2);
    CHSEADaqData* pData = context.ExpData();
    AfxSetAtomicWriteFaultHook([](AtomicWriteStep s) {
        return s == AtomicWriteStep::write ? AtomicWriteFault::fail : AtomicWriteFault::none;
    });
    EXPECT_EQ(1, pData->CopySymmetricExpData(CHSEASubsystemTable()));
    AfxSetAtomicWriteFaultHook(nullptr);
    CHSEAExp* pExp = pData->FindExpSet("A-R")->FindPairExperiment("A-R", "B-R", 1, TRUE);
    CDAQExperiment* pCopy = OnlyRun(pExp);
    ASSERT_NE(nullptr, pCopy);
    const fs::path file(pCopy->GetDAQFilePath().GetString());
    EXPECT_FALSE(fs::exists(file));
    EXPECT_NE(-1, context.output.Find(file.filename().string().c_str())) << context.output.GetString();

    // The experiment is made again with a file of another measurement at the copy's path.
    pData->FindExpSet("A-R")->RemoveChild(pExp, TRUE);
    fs::copy_file(measured.pRun->GetDAQFilePath().GetString(), file);
    const std::string before = kvtest::ReadFileBytes(file);
    context.output.Empty();
    EXPECT_EQ(1, pData->CopySymmetricExpData(CHSEASubsystemTable()));
    pExp = pData->FindExpSet("A-R")->FindPairExperiment("A-R", "B-R", 1, TRUE);
    ASSERT_NE(nullptr, pExp);
    EXPECT_EQ(0, pExp->GetChildCount());
    EXPECT_NE(-1, context.output.Find("exists already")) << context.output.GetString();
    EXPECT_TRUE(before == kvtest::ReadFileBytes(file));
}

}  // namespace SymmetricCopyTest_cpp
