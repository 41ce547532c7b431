#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <unistd.h>

#include "expsea/SEAProject.h"
#include "measure/DAQExperiment.h"
#include "measure/DAQOptions.h"
#include "measure/ExpDoc.h"
#include "measure/ExpDocServices.h"
#include "core/MultiMatrixFunction.h"
#include "platform/base/Archive.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/File.h"
#include "support/MeasuredProjectBuilder.h"
#include "support/ScriptedHost.h"

namespace ExpDocTest_cpp {

namespace fs = std::filesystem;

struct TempFolder {
    fs::path path;
    TempFolder() {
        path = fs::temp_directory_path() / ("kv_expdoc_" + std::to_string(::getpid()) + "_" + std::to_string(std::rand()));
        fs::create_directories(path);
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The test context of these tests: it also records the hints the project's views receive.
class CDocTestContext : public kvtest::CMeasuredTestContext {
public:
    std::vector<std::pair<LPARAM, CObject*>> hints;
    std::vector<CString> messages;
    CDocTestContext() {
        onMessage = [this](UINT, const CString& s) { messages.push_back(s); };
    }
    void UpdateViews(LPARAM lHint, CObject* pHint) override { hints.emplace_back(lHint, pHint); }
};

using kvtest::Flat;
using kvtest::LoadedExperiment;
using kvtest::Released;

CExpProject* ProjectOf(CDAQExperiment* p) { return static_cast<CExpProject*>(p->GetProject()); }

TEST(ExpDoc, SanitizeFileNameKeepsLettersDigitsDashAndUnderscore) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"..A b/c-d_e.txt", "Abc-d_etxt"},
        {"", ""},
        {"../..\\ :*", ""},
        {"AZaz09-_", "AZaz09-_"},
        {"R\xC3\xA9sultat", "Rsultat"},
    };
    for (const auto& c : cases) EXPECT_EQ(CString(c.expected), SanitizeFileName(c.text)) << c.text;
}

// In shared mode the global index runs over the shared subsystem's excitations first in every
// project: where the shared subsystem is slot 1, index 0 is the first excitation of slot 1.
TEST(ExpDoc, SharedModeAddressesTheSharedSubsystemFirst) {
    CDocTestContext context;
    kvtest::CMeasuredProjectBuilder first(context, 25, {{"Shared", false, 3}, {"A", false, 2}});
    kvtest::CMeasuredProjectBuilder second(context, 25, {{"B", false, 2}, {"Shared", false, 3}});
    Released exp1{LoadedExperiment(first)}, exp2{LoadedExperiment(second)};
    auto* p1 = static_cast<CDAQExperiment*>(exp1.p);
    auto* p2 = static_cast<CDAQExperiment*>(exp2.p);
    CExpDoc doc;
    doc.SetProjects({p1, p2});
    ASSERT_EQ(2, doc.GetProjectCount());

    EXPECT_FALSE(doc.IsSharedMode());
    EXPECT_EQ(0, doc.GetExcitationIndex(ProjectOf(p2), 0));
    EXPECT_EQ(5, doc.GetExcitationTotal());

    doc.SetSharedSubsystem("Shared");
    ASSERT_TRUE(doc.IsSharedMode());
    const struct {
        int n, first, second;
    } cases[] = {{0, 0, 2}, {2, 2, 4}, {3, 3, 0}, {4, 4, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.first, doc.GetExcitationIndex(ProjectOf(p1), c.n)) << c.n;
        EXPECT_EQ(c.second, doc.GetExcitationIndex(ProjectOf(p2), c.n)) << c.n;
    }
    EXPECT_EQ(3, doc.GetExcitationTotal());
    doc.SetSharedSubsystem("shared");  // names compare case-sensitively
    EXPECT_EQ(-1, doc.GetExcitationTotal());

    // An index at or beyond the count, or below 0 without a current element, gives the first.
    EXPECT_EQ(ProjectOf(p1), doc.GetProject(2));
    EXPECT_EQ(ProjectOf(p2), doc.GetProject(1));
    EXPECT_EQ(ProjectOf(p1), doc.GetProject(-1));
    p1->ReleaseProject();
    p2->ReleaseProject();
}

TEST(ExpDoc, FindsTheProjectOfEveryElementOfItsTree) {
    CDocTestContext context;
    kvtest::CMeasuredProjectBuilder a(context, 25, {{"A", false, 1}, {"B", false, 1}});
    kvtest::CMeasuredProjectBuilder b(context, 25, {{"C", false, 1}, {"D", false, 1}});
    b.AddExcitation(0, 0, 1, Flat());
    Released exp1{LoadedExperiment(a)}, exp2{LoadedExperiment(b)};
    auto* p1 = static_cast<CDAQExperiment*>(exp1.p);
    auto* p2 = static_cast<CDAQExperiment*>(exp2.p);
    CExpDoc doc;
    doc.SetProjects({p1, p2});
    CExpProject* pProject = ProjectOf(p2);
    auto* pExc = pProject->GetExcitation(0);
    ASSERT_NE(nullptr, pExc);
    CMElement* pSet = pExc->GetChild(0);
    CMElement* pRecord = pSet->GetChild(0);
    for (CMElement* p : {static_cast<CMElement*>(pProject), static_cast<CMElement*>(pExc), pSet, pRecord})
        EXPECT_EQ(pProject, doc.FindProjectOf(p)) << p->GetName().GetString();
    EXPECT_EQ(ProjectOf(p1), doc.FindProjectOf(nullptr));
    EXPECT_EQ(ProjectOf(p1), doc.FindProjectOf(p2));
    p1->ReleaseProject();
    p2->ReleaseProject();
}

// A failed write keeps the old .daq file byte for byte, keeps the document modified and names
// the file; DoFileSave then answers FALSE.
TEST(ExpDoc, AFailedSaveKeepsTheOldFileAndTheModifiedFlag) {
    CDocTestContext context;
    TempFolder tmp;
    context.expDataFolder = CString(tmp.path.string().c_str());
    CScriptedHost host;
    kvtest::CMeasuredProjectBuilder builder(context, 25, {{"A", false, 1}, {"B", false, 1}});
    Released exp{LoadedExperiment(builder)};
    auto* pExp = static_cast<CDAQExperiment*>(exp.p);
    CExpDoc doc;
    doc.SetProjects({pExp});
    ASSERT_TRUE(doc.OnSaveDocument(nullptr));
    const fs::path daq(pExp->GetDAQFilePath().GetString());
    const std::string before = ReadAll(daq);
    ASSERT_FALSE(before.empty());

    ProjectOf(pExp)->m_nRepeatCount = 9;
    doc.SetModifiedFlag(TRUE);
    AfxSetAtomicWriteFaultHook([](AtomicWriteStep s) {
        return s == AtomicWriteStep::write ? AtomicWriteFault::fail : AtomicWriteFault::none;
    });
    EXPECT_FALSE(doc.OnSaveDocument(nullptr));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(before, ReadAll(daq));
    ASSERT_EQ(1u, context.messages.size());
    EXPECT_NE(-1, context.messages[0].Find(daq.string().c_str())) << context.messages[0].GetString();

    // DoFileSave: No to computing the results answers FALSE; Yes runs the save, which fails.
    host.AnswerMessageBox(IDNO);
    EXPECT_FALSE(doc.DoFileSave());
    host.AnswerMessageBox(IDYES);
    EXPECT_FALSE(doc.DoFileSave());
    EXPECT_TRUE(doc.IsModified());
    AfxSetAtomicWriteFaultHook(nullptr);
    EXPECT_EQ(before, ReadAll(daq));
    pExp->ReleaseProject();
}

// Answering No to computing the results keeps the modified flag, so the save prompt still
// asks; Cancel there keeps the window open.
TEST(ExpDoc, NoToTheResultsQuestionStillAsksToSave) {
    CDocTestContext context;
    TempFolder tmp;
    context.expDataFolder = CString(tmp.path.string().c_str());
    CScriptedHost host;
    kvtest::CMeasuredProjectBuilder builder(context, 25, {{"A", false, 1}, {"B", false, 1}});
    Released exp{LoadedExperiment(builder)};
    auto* pExp = static_cast<CDAQExperiment*>(exp.p);
    CExpDoc doc;
    doc.SetProjects({pExp});
    doc.SetModifiedFlag(TRUE);
    host.AnswerMessageBox(IDNO);
    host.AnswerMessageBox(IDCANCEL);
    EXPECT_FALSE(doc.CanCloseFrame(nullptr));
    ASSERT_EQ(2u, host.MessageBoxes().size());
    EXPECT_NE(-1, host.MessageBoxes()[1].text.Find(ProjectOf(pExp)->GetName()));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(1, doc.GetProjectCount());

    // A window that may not measure drops its changes without the save prompt; with one project
    // nothing asks which to release, and the project goes back to its experiment.
    doc.SetModifiedFlag(FALSE);
    host.AnswerMessageBox(IDNO);  // open the data management
    EXPECT_TRUE(doc.CanCloseFrame(nullptr));
    EXPECT_EQ(0, doc.GetProjectCount());
    EXPECT_EQ(nullptr, pExp->GetProject());
    EXPECT_EQ(3u, host.MessageBoxes().size());
}

// The SEA parameters: the old results of the project and its experiment are removed (announced,
// then released) and one new result is made; without a calculation nothing is left behind.
TEST(ExpDoc, CalcSEAParametersReplacesTheResults) {
    CDocTestContext context;
    TempFolder tmp;
    context.expDataFolder = CString(tmp.path.string().c_str());
    kvtest::CMeasuredProjectBuilder builder(context, 25, {{"A", false, 1}, {"B", false, 1}});
    builder.AddExcitation(0, 0, 2, Flat());
    builder.AddExcitation(1, 0, 2, Flat());
    Released exp{LoadedExperiment(builder)};
    auto* pExp = static_cast<CDAQExperiment*>(exp.p);
    ASSERT_TRUE(ProjectOf(pExp)->IsComplete());
    pExp->AddEnergy(2);
    pExp->AddEnergyRatio(2);
    ASSERT_EQ(2, pExp->GetChildCount());
    CExpDoc doc;
    doc.SetProjects({pExp});

    auto pOld = CSEAProject::Hooks().pCalculate;
    static int s_nRuns = 0;
    s_nRuns = 0;
    CSEAProject::Hooks().pCalculate = [](CSEAProject* p, BOOL, LPCTSTR) -> BOOL {
        ++s_nRuns;
        p->AddChild(new CSEAParamElement("Energy", p, 7));
        return TRUE;
    };
    for (int nRun = 1; nRun <= 2; nRun++) {
        context.hints.clear();
        doc.CalcSEAParameters();
        EXPECT_EQ(nRun, s_nRuns);
        EXPECT_EQ(0, pExp->GetChildCount());
        int nResults = 0;
        for (int i = 0; i < ProjectOf(pExp)->GetChildCount(); i++)
            nResults += ProjectOf(pExp)->GetChild(i)->GetID() == CSEAProject::kKind;
        EXPECT_EQ(1, nResults);
        EXPECT_TRUE(doc.HasMadeResults());
    }
    CSEAProject::Hooks().pCalculate = pOld;
    pExp->ReleaseProject();
}

// The experiment's result spectra are removed by the document itself: with no data tree
// attached nothing stale is left, and each removal is announced with hint 2003 first.
TEST(ExpDoc, ClearSEAResultsRemovesAndAnnounces) {
    CDocTestContext context;
    kvtest::CMeasuredProjectBuilder builder(context, 25, {{"A", false, 1}, {"B", false, 1}});
    Released exp{LoadedExperiment(builder)};
    auto* pExp = static_cast<CDAQExperiment*>(exp.p);
    CMElement* pEnergy = pExp->AddEnergy(2);
    CMElement* pRatio = pExp->AddEnergyRatio(2);
    CExpDoc doc;
    doc.SetProjects({pExp});
    doc.ClearSEAResults(ProjectOf(pExp));
    EXPECT_EQ(0, pExp->GetChildCount());
    ASSERT_EQ(2u, context.hints.size());
    EXPECT_EQ(std::make_pair(LPARAM(2003), static_cast<CObject*>(pRatio)), context.hints[0]);
    EXPECT_EQ(std::make_pair(LPARAM(2003), static_cast<CObject*>(pEnergy)), context.hints[1]);
    pExp->ReleaseProject();
}

// A DLF database file that exists but cannot be read is left as it is: not written back, and
// the user is told once.
TEST(ExpDoc, AnUnreadableDlfDatabaseIsLeftAlone) {
    CDocTestContext context;
    TempFolder tmp;
    static std::string s_folder;
    s_folder = tmp.path.string();
    ExpDocServices::Hooks().pGetSystemFolder = [] { return CString(s_folder.c_str()); };
    const fs::path file = tmp.path / "DlfMovingAveDB.hti";
    std::ofstream(file, std::ios::binary) << "not an archive";
    {
        CExpDoc doc;
        doc.LoadDlfMovingAveDB();
        EXPECT_FALSE(doc.SaveDlfMovingAveDB());
        CExpDoc again;
        again.LoadDlfMovingAveDB();
    }
    EXPECT_EQ("not an archive", ReadAll(file));
    ASSERT_EQ(1u, context.messages.size());
    EXPECT_NE(-1, context.messages[0].Find(file.string().c_str()));
    ExpDocServices::Hooks().pGetSystemFolder = nullptr;
}

}  // namespace ExpDocTest_cpp

namespace ExpDocTest_cpp {

// The driving point is left out of a source's band average unless its IPMI is set; a source
// without data shows "---".
TEST(ExpDoc, TransferFunctionReport) {
    CDocTestContext context;
    kvtest::CMeasuredProjectBuilder builder(context, 25, {{"A", false, 2}, {"B", false, 1}});
    builder.SetRange(125.0, 125.0);
    auto H = [](int, int e, int k, int l, int) {
        return std::complex<double>(k == 0 && l == e ? 4.0 : 2.0, 0.0);
    };
    builder.AddExcitation(0, 0, 1, H);
    builder.AddExcitation(0, 1, 1, H);
    Released exp{LoadedExperiment(builder)};
    auto* pExp = static_cast<CDAQExperiment*>(exp.p);
    CExpDoc doc;
    doc.SetProjects({pExp});
    // The numbers of the first row starting with "125" after the marker.
    auto Row = [](const CString& strReport, const char* pszMarker) {
        std::vector<double> values;
        int n = strReport.Find(pszMarker);
        if (n < 0) return values;
        n = strReport.Find("\r\n125\t", n);
        const CString strLine = strReport.Mid(n + 2, strReport.Find("\r\n", n + 2) - n - 2);
        std::istringstream in(strLine.GetString());
        std::string cell;
        std::getline(in, cell, '\t');
        while (std::getline(in, cell, '\t')) values.push_back(cell.find("---") != std::string::npos ? -1.0 : std::stod(cell));
        return values;
    };
    const CString strReport = doc.MakeTransferFunctionReport(ProjectOf(pExp));
    EXPECT_NE(-1, strReport.Find("\r\nTransfer Function : Src(A), Res(A)\r\nFreq(Hz)\tLP#1(Src)->LP#1(Res)\tLP#1(Src)->LP#2(Res)"
                                 "\tLP#2(Src)->LP#1(Res)\tLP#2(Src)->LP#2(Res)\r\n"))
        << strReport.GetString();
    EXPECT_NE(-1, strReport.Find("IPMI[0] = 0, IPMI[1] = 0\r\nFreq\tA\tB\r\n")) << strReport.GetString();
    const std::vector<double> pairs = Row(strReport, "Src(A)");
    ASSERT_EQ(4u, pairs.size()) << strReport.GetString();
    EXPECT_NEAR(2.0, pairs[0] / pairs[1], 1e-4);
    std::vector<double> average = Row(strReport, "Transfer Function Average");
    ASSERT_EQ(2u, average.size());
    EXPECT_NEAR(pairs[1], average[0], 1e-5 * pairs[1]);
    EXPECT_EQ(-1.0, average[1]);

    pExp->GetOptions()->IPMI[0] = 1;
    average = Row(doc.MakeTransferFunctionReport(ProjectOf(pExp)), "Transfer Function Average");
    ASSERT_EQ(2u, average.size());
    EXPECT_NEAR((pairs[0] + pairs[1] + pairs[2] + pairs[3]) / 4, average[0], 1e-5 * pairs[0]);
    pExp->ReleaseProject();
}

}  // namespace ExpDocTest_cpp

namespace ExpDocTest_cpp {

std::vector<int>& Chosen() {
    static std::vector<int> chosen;
    return chosen;
}

// Closing with several projects releases the chosen ones and keeps the window open for the
// rest; Cancel in the selection stops the close.
TEST(ExpDoc, ClosingReleasesTheChosenProjects) {
    CDocTestContext context;
    CScriptedHost host;
    kvtest::CMeasuredProjectBuilder a(context, 25, {{"A", false, 1}, {"B", false, 1}});
    kvtest::CMeasuredProjectBuilder b(context, 25, {{"C", false, 1}, {"D", false, 1}});
    Released exp1{LoadedExperiment(a)}, exp2{LoadedExperiment(b)};
    auto* p1 = static_cast<CDAQExperiment*>(exp1.p);
    auto* p2 = static_cast<CDAQExperiment*>(exp2.p);
    CExpDoc doc;
    doc.SetProjects({p1, p2});
    auto pOld = CExpDoc::Hooks().pSelectItems;
    CExpDoc::Hooks().pSelectItems = [](UINT, const std::vector<CString>& names, std::vector<int>& chosen) -> INT_PTR {
        if (Chosen().empty()) return IDCANCEL;
        chosen = Chosen();
        return names.size() == 2 ? IDOK : IDCANCEL;
    };
    Chosen().clear();
    EXPECT_FALSE(doc.CanCloseFrame(nullptr));
    EXPECT_EQ(2, doc.GetProjectCount());

    Chosen() = {1};
    host.AnswerMessageBox(IDNO);  // no data management
    EXPECT_FALSE(doc.CanCloseFrame(nullptr));
    ASSERT_EQ(1, doc.GetProjectCount());
    EXPECT_EQ(ProjectOf(p1), doc.GetProject(0));
    EXPECT_EQ(nullptr, p2->GetProject());

    host.AnswerMessageBox(IDNO);
    EXPECT_TRUE(doc.CanCloseFrame(nullptr));
    EXPECT_EQ(0, doc.GetProjectCount());
    EXPECT_EQ(nullptr, p1->GetProject());
    CExpDoc::Hooks().pSelectItems = pOld;
}

}  // namespace ExpDocTest_cpp

namespace ExpDocTest_cpp {

// Yes to computing the results at closing computes them and keeps the window open; closing again
// then proceeds without the question.
TEST(ExpDoc, YesToTheResultsQuestionComputesAndKeepsTheWindow) {
    CDocTestContext context;
    TempFolder tmp;
    context.expDataFolder = CString(tmp.path.string().c_str());
    CScriptedHost host;
    kvtest::CMeasuredProjectBuilder builder(context, 25, {{"A", false, 1}, {"B", false, 1}});
    builder.AddExcitation(0, 0, 1, Flat());
    builder.AddExcitation(1, 0, 1, Flat());
    Released exp{LoadedExperiment(builder)};
    auto* pExp = static_cast<CDAQExperiment*>(exp.p);
    auto pOld = CSEAProject::Hooks().pCalculate;
    CSEAProject::Hooks().pCalculate = [](CSEAProject* p, BOOL, LPCTSTR) -> BOOL {
        p->AddChild(new CSEAParamElement("Energy", p, 7));
        return TRUE;
    };
    CExpDoc doc;
    doc.SetProjects({pExp});
    doc.SetModifiedFlag(TRUE);
    host.AnswerMessageBox(IDYES);
    EXPECT_FALSE(doc.CanCloseFrame(nullptr));
    EXPECT_TRUE(doc.HasMadeResults());
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(1, doc.GetProjectCount());
    host.AnswerMessageBox(IDNO);  // the data management
    EXPECT_TRUE(doc.CanCloseFrame(nullptr));
    EXPECT_EQ(2u, host.MessageBoxes().size());
    EXPECT_EQ(nullptr, pExp->GetProject());
    CSEAProject::Hooks().pCalculate = pOld;
}

}  // namespace ExpDocTest_cpp
