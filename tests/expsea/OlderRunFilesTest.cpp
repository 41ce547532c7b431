// Measurement files of older experiment versions through every reader of the project's runs: the
// main open path (the run read from its file, its settings carried over), the batch
// recalculation and the symmetric copy give the same SEA parameters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/SubsystemTable.h"
#include "daq/QbxQtuChMgr.h"
#include "expsea/DAQCalculator.h"
#include "expsea/ExpCalcTestUtil.h"
#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExp.h"
#include "expsea/HSEAExpSet.h"
#include "expsea/SEAParamElement.h"
#include "expsea/SEAProject.h"
#include "import/ModelSubsystem.h"
#include "measure/DAQExperiment.h"
#include "measure/DAQOptions.h"
#include "measure/ExpDoc.h"
#include "measure/ExpProject.h"
#include "platform/base/Archive.h"
#include "platform/base/File.h"

namespace OlderRunFilesTest_cpp {

// Plates of the model with their masses, as the runs measured them, and structural.
class CPlatesContext : public kvtest::CModelPlatesContext {
public:
    explicit CPlatesContext(std::vector<std::pair<const char*, double>> plates) : CModelPlatesContext(plates) {
        for (const auto& plate : plates) types[plate.first] = 1;
    }
};

// The SEA parameters of every calculation, in order: each parameter element's values of every
// pair and band.
std::vector<std::vector<double>>& Calculated() {
    static std::vector<std::vector<double>> calculated;
    return calculated;
}
BOOL (*g_pCalculation)(CSEAProject*, BOOL, LPCTSTR) = nullptr;
BOOL RecordingCalculation(CSEAProject* p, BOOL bLog, LPCTSTR lpszLog) {
    const BOOL bDone = g_pCalculation(p, bLog, lpszLog);
    std::vector<double> values;
    for (int c = 0; c < p->GetChildCount(); c++) {
        auto* pParam = dynamic_cast<CSEAParamElement*>(p->GetChild(c));
        if (!pParam) continue;
        for (int i = 0; i < 4; i++)
            for (int j = 0; j < 4; j++)
                for (int b = pParam->GetFirstBand(); b <= pParam->GetLastBand(); b++)
                    values.push_back(pParam->GetValue(i, j, b));
    }
    if (bDone) Calculated().push_back(values);
    return bDone;
}
struct RecordingScope {
    RecordingScope() {
        Calculated().clear();
        g_pCalculation = CSEAProject::Hooks().pCalculate;
        CSEAProject::Hooks().pCalculate = RecordingCalculation;
    }
    ~RecordingScope() { CSEAProject::Hooks().pCalculate = g_pCalculation; }
};

// The run and its measured project as a .daq file of experiment version v (15 to 21), field by
// field in the layouts of that version, as a measurement document wrote them.
void WriteRunOfVersion(CDAQExperiment& run, CExpProject& project, int v, const CString& strPath) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar.WriteClass(RUNTIME_CLASS(CDAQExperiment));
        ar.MapObject(&run);
        ar << run.GetName() << run.GetID() << static_cast<DWORD>(0);
        const int n = run.GetSubsystemCount();
        ar << n;
        for (int i = 0; i < n; i++) {
            ar << run.GetSubsystemName(i) << run.GetMassVolume(i) << run.GetSensorGroupNumber(i);
            ar.WriteObject(run.GetSensorGroup(i));
            if (v >= 18) ar << run.GetDAQStatus(i);
        }
        ar << run.GetExpName() << run.GetExpDate() << run.GetExpID() << run.GetInfoText();
        ar << run.GetSerialNumber() << run.GetExpTypeCode() << run.GetDAQFileName() << run.GetRefSubsystemIndex();
        ar << run.IsEnabled();
        if (v >= 17) ar.WriteObject(run.GetQtuChMgr());
        if (v >= 20) ar << run.GetImpactPoint();
        if (v >= 21) ar << run.GetDataFolderIndex();

        ar << project.GetName() << project.GetID() << static_cast<DWORD>(project.GetChildCount());
        ar << project.m_strSourceSensor << project.m_nSourceChannel << project.m_fSourceSetting
           << project.m_nRepeatCount << project.m_nInterfaceSetting << project.m_fSamplingRate
           << project.m_fSamplingTime;
        if (v >= 19) ar << project.m_bLegacyProcessing;
        if (v >= 16) ar << static_cast<int>(project.m_inputRanges.size());
        for (size_t k = 0; k < (v >= 16 ? project.m_inputRanges.size() : 16u); k++)
            ar << (k < project.m_inputRanges.size() ? project.m_inputRanges[k] : 0.1f);
        for (int c = 0; c < project.GetChildCount(); c++) ar.WriteObject(project.GetChild(c));
        ar.Close();
    }
    std::vector<BYTE> bytes(file.GetData(), file.GetData() + file.GetLength());
    const WORD wSchema = static_cast<WORD>(v);
    std::memcpy(bytes.data() + 2, &wSchema, sizeof wSchema);  // after the new-class tag
    std::ofstream(strPath.GetString(), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                               static_cast<std::streamsize>(bytes.size()));
}

// The SEA parameters of the run's file read as the project document opens a run: the run read
// from the file carries its settings and measured project over into the run of the project,
// which measures in the bands of the measurement.
std::vector<double> ThroughTheOpenPath(CDAQExperiment* pRun, COctaveManager* pBands) {
    CMElement* pParent = pRun->GetParent();
    CDAQExperiment* pRead = CHSEAExp::ReadDAQFileFor(pRun->FindDAQFile(FALSE), pParent);
    if (!pRead) return {};
    CDAQExperiment* pTarget = pRun;
    CHSEAExp::CarryOverDAQSettings(pTarget, pRead, FALSE);
    pRun->SetOctaveManager(pBands);
    auto* pProject = dynamic_cast<CExpProject*>(pRun->GetProject());
    const size_t nBefore = Calculated().size();
    const bool bDone = pProject && pProject->CreateSEAResults();
    pRun->ReleaseProject();
    return bDone && Calculated().size() == nBefore + 1 ? Calculated().back() : std::vector<double>{};
}

// A CD run over two plates (each source excites its own plate most), with the options of a
// power-injection calculation. The runs are read back as impact measurements, whose processing
// flattens the first 5 % of every response: the force and the responses are delayed alike by a
// tenth of the record, which keeps their cross spectra, so that each drive point keeps the
// positive real impedance of its real transfer function.
void Measure(kvtest::CMeasuredProjectBuilder& builder) {
    builder.AddExcitation(0, 0, 1, [](int, int, int k, int, int n) {
        return std::complex<double>((k == 0 ? 1.0 : 0.3) / (1.0 + 0.01 * n), 0.0);
    });
    builder.AddExcitation(1, 0, 1, [](int, int, int k, int, int n) {
        return std::complex<double>((k == 1 ? 1.0 : 0.2) / (1.0 + 0.02 * n), 0.0);
    });
    CMElementList records;
    builder.Project()->CollectByClass(RUNTIME_CLASS(CExpData), records);
    for (int r = 0; r < records.GetCount(); r++) {
        auto* pRecord = static_cast<CExpData*>(records.GetAt(r));
        std::vector<float> samples(pRecord->GetSamples(), pRecord->GetSamples() + pRecord->GetRawDataSize());
        std::rotate(samples.rbegin(), samples.rbegin() + static_cast<std::ptrdiff_t>(samples.size() / 10), samples.rend());
        pRecord->SetRow(samples.data(), 0);
        pRecord->InvalidateSpectrum();
    }
    builder.Options()->DlfCalcMethod = 1;
    builder.Options()->MakeCalcLog = 0;
    for (int& v : builder.Options()->IPMI) v = 1;
}

}  // namespace OlderRunFilesTest_cpp

// Versions 15 to 21 differ in the input ranges (no count before 16), the processing flag (read
// from 19 on, the first-generation processing before) and the experiment's fields: the batch
// recalculation reads each by the file's own version, as the open path does.
TEST(OlderRunFiles, TheBatchRecalculationReadsTheFilesOwnLayout) {
    using namespace OlderRunFilesTest_cpp;
    for (int v : {15, 16, 17, 18, 19, 20, 21}) {
        SCOPED_TRACE(v);
        CPlatesContext context({{"A", 10.0}, {"B", 20.0}});
        RecordingScope recording;
        kvtest::CMeasuredProjectBuilder builder(context, 25, {{"A", false, 1, 10.0}, {"B", false, 1, 20.0}});
        Measure(builder);
        kvtest::Released set{kvtest::NewSEAExperiment(context, "Set1", 25, "A", "B")};
        CDAQExperiment* pRun = kvtest::AddRun(builder, set.p, 1, "Run");
        WriteRunOfVersion(*pRun, *static_cast<CExpProject*>(pRun->GetProject()), v, pRun->GetDAQFilePath());
        pRun->ReleaseProject();

        const std::vector<double> opened = ThroughTheOpenPath(pRun, builder.Experiment()->GetOctaveManager());
        ASSERT_FALSE(opened.empty()) << (context.messages.empty() ? "" : context.messages.back().GetString());
        ASSERT_TRUE(std::any_of(opened.begin(), opened.end(), [](double d) { return d > 0.0; }));
        CDAQCalculator calculator;
        calculator.AddExperiment(pRun);
        EXPECT_EQ(1, calculator.Run());
        CString strReport;
        CDAQCalcReport(calculator).GetReportText(strReport, -1);
        EXPECT_TRUE(strReport.IsEmpty()) << strReport.GetString();
        // The run's own calculation comes first (the conversion of its pair may calculate more).
        ASSERT_GE(Calculated().size(), 2u);
        EXPECT_EQ(opened, Calculated()[1]);
    }
}

// The symmetric copy of a run stored by an older version measures what the run measured: the
// copy's file gives the SEA parameters of the copied run's.
TEST(OlderRunFiles, TheSymmetricCopyReadsTheFilesOwnLayout) {
    using namespace OlderRunFilesTest_cpp;
    for (int v : {15, 18, 21}) {
        SCOPED_TRACE(v);
        CPlatesContext context({{"A-L", 10.0}, {"A-R", 10.0}, {"B-L", 20.0}, {"B-R", 20.0}});
        RecordingScope recording;
        kvtest::CMeasuredProjectBuilder builder(context, 25, {{"A-L", false, 1, 10.0}, {"B-L", false, 1, 20.0}});
        Measure(builder);
        CHSEADaqData* pData = context.ExpData();
        CHSEAExpSet* pSet = pData->CreateExpSet("A-L");
        CHSEAExp* pExp = pSet->AddPairExperiment("A-L", "B-L", 1, FALSE);
        CDAQExperiment* pRun = kvtest::AddRun(builder, pExp, 1, "#01");
        pRun->SetExpID(pExp->GetExpID());
        WriteRunOfVersion(*pRun, *static_cast<CExpProject*>(pRun->GetProject()), v, pRun->GetDAQFilePath());
        pRun->ReleaseProject();
        const std::vector<double> original = ThroughTheOpenPath(pRun, builder.Experiment()->GetOctaveManager());
        ASSERT_FALSE(original.empty());
        ASSERT_TRUE(std::any_of(original.begin(), original.end(), [](double d) { return d > 0.0; }));

        EXPECT_EQ(0, pData->CopySymmetricExpData(CHSEASubsystemTable()));
        CHSEAExpSet* pMirrorSet = pData->FindExpSet("A-R");
        CHSEAExp* pMirror = pMirrorSet ? pMirrorSet->FindPairExperiment("A-R", "B-R", 1, TRUE) : nullptr;
        ASSERT_TRUE(pMirror && pMirror->GetChildCount() == 1);
        auto* pCopy = dynamic_cast<CDAQExperiment*>(pMirror->GetChild(0));
        ASSERT_TRUE(pCopy);
        EXPECT_EQ(original, ThroughTheOpenPath(pCopy, builder.Experiment()->GetOctaveManager()));
    }
}

// A run's file that cannot be read is refused with its name and the first cause: only a file
// that does not begin with a class tag is read again as the oldest form (the experiment without
// its class header), which still reads.
TEST(OlderRunFiles, AnUnreadableFileIsNamedWithItsCause) {
    using namespace OlderRunFilesTest_cpp;
    CPlatesContext context({{"A", 10.0}, {"B", 20.0}});
    kvtest::CMeasuredProjectBuilder builder(context, 25, {{"A", false, 1, 10.0}, {"B", false, 1, 20.0}});
    Measure(builder);
    kvtest::Released set{kvtest::NewSEAExperiment(context, "Set1", 25, "A", "B")};
    CDAQExperiment* pRun = kvtest::AddRun(builder, set.p, 1, "Run");
    const std::string path = pRun->GetDAQFilePath().GetString();
    ASSERT_TRUE(CDAQCalculator::SaveDAQFile(pRun));
    const std::string intact = kvtest::ReadFileBytes(path);
    ASSERT_EQ(std::string("\xFF\xFF\x16\x00\x0E\x00" "CDAQExperiment", 20), intact.substr(0, 20));
    std::string headerless;
    {
        CExpDoc doc;
        CMemFile file;
        CArchive ar(&file, CArchive::store);
        ar.m_pDocument = &doc;
        pRun->Serialize(ar);
        pRun->GetProject()->Serialize(ar);
        ar.Close();
        headerless.assign(reinterpret_cast<const char*>(file.GetData()), file.GetLength());
    }
    pRun->ReleaseProject();
    std::string wrongClass = intact, newer = intact;
    wrongClass.replace(6, 14, "CSensorProject");
    newer[2] = 23;
    struct Case {
        const char* what;
        std::string bytes;
        std::string error;  // empty: the file reads
    } cases[] = {
        {"the oldest form", headerless, ""},
        {"another class", wrongClass, "Invalid file format: an unexpected object in " + path + "."},
        {"a newer version", newer,
         "The file " + path + " was written by a newer version of the program: its experiment has version 23, "
                              "this program reads up to version 22."},
        {"cut in the experiment", intact.substr(0, 40), "Unexpected end of file while reading " + path + "."},
        {"cut in the samples", intact.substr(0, intact.size() - 8),
         "The measurement file " + path + " is damaged: a record claims more samples than the file holds."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(path, std::ios::binary | std::ios::trunc).write(c.bytes.data(), static_cast<std::streamsize>(c.bytes.size()));
        CString strError;
        kvtest::Released read{CHSEAExp::ReadDAQFileFor(path.c_str(), set.p, &strError)};
        EXPECT_EQ(c.error.empty(), read.p != nullptr);
        EXPECT_EQ(CString(c.error.c_str()), strError);
        // Without a place for the error, it is shown.
        context.messages.clear();
        kvtest::Released shown{CHSEAExp::ReadDAQFileFor(path.c_str(), set.p)};
        EXPECT_EQ(c.error.empty() ? 0u : 1u, context.messages.size());
    }
}
