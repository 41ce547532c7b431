// The project document: the project file's header, new projects made quietly with their folder
// tree, store-load-store of a full project, files that are no project or are cut short, saves
// that fail (read-only folder, a fault in the middle), older project schemas with children, and
// the project's path and folders.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "app/AppSystemContext.h"
#include "app/AppTestUtil.h"
#include "app/EditLogWnd.h"
#include "app/ExampleProject.h"
#include "app/HSEAProject.h"
#include "app/IPSSList.h"
#include "app/OrvaneDoc.h"
#include "app/VerRes.h"
#include "core/ElementKinds.h"
#include "core/HSEAMatrixFunction.h"
#include "core/HSEAVectorFunction.h"
#include "core/StringList.h"
#include "core/OctaveManager.h"
#include "expsea/ExpMdFunction.h"
#include "expsea/HSEADaqData.h"
#include "platform/base/Archive.h"
#include "platform/base/File.h"
#include "platform/base/Path.h"
#include "platform/ui/SECEditView.h"
#include "solver/1WModalEnergyGroup.h"
#include "solver/ASEAModelData.h"
#include "solver/HSEAGeneralData.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAResultData.h"
#include "support/ScriptedHost.h"
#include "views/data/HSEADocCntr.h"
#include "views/data/HSEATextPad.h"

// An element whose storing fails half-way, as a full disk would make it.
class CFailingElement : public CMElement {
    DECLARE_SERIAL(CFailingElement)
public:
    CFailingElement() : CMElement("Failing", nullptr, 99) {}
    void Serialize(CArchive& ar) override {
        CMElement::Serialize(ar);
        if (ar.IsStoring()) AfxThrowFileException(CFileException::diskFull, -1, ar.m_strFileName);
    }
};
IMPLEMENT_SERIAL(CFailingElement, CMElement, 1)

namespace {

namespace fs = std::filesystem;
using apptest::ReadBytes;
using apptest::WriteBytes;

class ProjectDoc : public apptest::ProjectDocTest {};

// The file header: magic, version characters, the two numbers.
std::string Header(const char* version, DWORD first, DWORD second) {
    std::string h("ORV\0", 4);
    h += std::string(version, 4);
    h.append(reinterpret_cast<const char*>(&first), 4);
    h.append(reinterpret_cast<const char*>(&second), 4);
    return h;
}

TEST(ProjectFileVersion, CharactersOfTheProductVersion) {
    struct Case {
        const char* product;
        const char* expected;
    } cases[] = {{"2.21.0", "2200"}, {"2.1.3", "2130"}, {"", "0000"}, {"7", "7000"}, {"1.2", "1200"}, {"3-1.4", "3000"}};
    for (const Case& c : cases) {
        char v[4];
        MakeProjectFileVersion(c.product, v);
        EXPECT_EQ(std::string(v, 4), c.expected) << c.product;
    }
}

// A quiet new project: the folder tree, the file with its header, the application's folders, and
// serial numbers that go on after the analytical model's.
TEST_F(ProjectDoc, QuietNewProjectMakesItsFoldersAndFile) {
    CScriptedHost host;
    COrvaneDoc* doc = NewProject("Deck");
    ASSERT_NE(doc, nullptr);
    const std::string folder = ProjectFolder();
    for (const char* sub : {"", "/LogFiles", "/ExpData", "/ExpData/Pictures", "/WorkFiles", "/TempFiles"})
        EXPECT_TRUE(fs::is_directory(folder + sub)) << sub;
    const std::string path = folder + "/Deck.orv";
    EXPECT_EQ(doc->GetPathName(), CString(path.c_str()));
    EXPECT_EQ(doc->GetProject()->GetName(), CString(path.c_str()));
    EXPECT_EQ(theApp.GetProjectDir(), CString(folder.c_str()));
    EXPECT_EQ(theApp.GetLogFilesFolder(), CString((folder + "/LogFiles").c_str()));
    EXPECT_EQ(theApp.GetSystemFolder(), CString((folder + "/WorkFiles").c_str()));
    EXPECT_EQ(theApp.GetLogFolder(), CString((folder + "/TempFiles").c_str()));

    const std::string bytes = ReadBytes(path);
    ASSERT_GT(bytes.size(), 16u);
    CVerRes ver;
    ver.Open(GetModuleFileName());
    char v[4];
    MakeProjectFileVersion(ver.GetProductVersionText(), v);
    EXPECT_EQ(bytes.substr(0, 4), std::string("ORV\0", 4));
    EXPECT_EQ(bytes.substr(4, 4), std::string(v, 4));
    EXPECT_EQ(bytes.substr(8, 8), std::string(8, '\0'));
    EXPECT_EQ(bytes.substr(16, 2), "\xFF\xFF");  // the project root, a new class
    // The experimental data are there for the measurement commands, on the project's subsystems.
    CHSEADaqData* expData = doc->GetProject()->GetDAQData(FALSE);
    ASSERT_NE(expData, nullptr);
    EXPECT_EQ(expData->GetConnectionTable()->GetCount(), doc->GetProject()->GetASEAModelData(FALSE)->GetSubsystemCount());

    // The analytical model took serial number 1 and the experimental data 2; the next data set
    // takes 3, not 1 again.
    CASEAModelData* model = doc->GetProject()->GetASEAModelData(FALSE);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->GetSerialNumber(), 1);
    CHSEAModelData hybrid(model, nullptr, 1, 0, FALSE, TRUE);
    EXPECT_EQ(expData->GetSerialNumber(), 2);
    EXPECT_EQ(hybrid.GetSerialNumber(), 3);

    // A second quiet project of that name finds the file there and makes nothing, silently.
    COrvaneDoc* again = NewProject("Deck");
    EXPECT_EQ(again, nullptr);
    EXPECT_EQ(ReadBytes(path), bytes);
    EXPECT_TRUE(host.MessageBoxes().empty());
}

// A project with an analytical model, a Hybrid SEA model, results, a text pad and a container
// element stores, loads and stores again to the same bytes.
TEST_F(ProjectDoc, StoreLoadStoreGivesTheSameBytes) {
    CScriptedHost host;
    COrvaneDoc* doc = NewProject("Full");
    ASSERT_NE(doc, nullptr);
    CHSEAProject* p = doc->GetProject();
    CASEAModelData* analytical = p->GetASEAModelData(FALSE);
    auto* hybrid = new CHSEAModelData(analytical, p, 1, 0, FALSE, TRUE);
    p->AddChild(hybrid);
    hybrid->ResetMaxClfData(FALSE);  // as every Hybrid SEA model has them once a project was read
    auto* power = new CHSEAGeneralData("Input Power Data", p, kKindInputPowerData, analytical->GetOctaveManager());
    power->SetDataType(5);
    power->FindOrAddInputPowerFunction("FLOOR-F", 0);
    p->AddChild(power);
    ASSERT_NE(p->Solve(analytical, power, TRUE, FALSE, FALSE), nullptr);
    ASSERT_NE(p->Solve(hybrid, power, TRUE, FALSE, FALSE), nullptr);
    auto* pad = new CHSEATextPad("Text Pad~1", p);
    pad->GetTextBuffer().SetText("notes\r\n1.5\t2.5\r\nlast");
    p->AddChild(pad);
    auto* cntr = new CHSEADocCntr("Spreadsheet~1", p);
    cntr->SetPath((ProjectFolder() + "/WorkFiles/Spreadsheet~1.hdc").c_str());
    cntr->SetAppName("Spreadsheet");
    p->AddChild(cntr);

    // The experimental data read the bands' process methods when a project is read, and the
    // options make them on first use: as a project that was ever read holds them.
    EXPECT_EQ(p->GetOptions()->GetProcessMethodCount(), analytical->GetOctaveManager()->GetCount());

    const std::string path = ProjectFolder() + "/Full.orv";
    ASSERT_TRUE(doc->OnSaveDocument(path.c_str()));
    const std::string first = ReadBytes(path);
    const int nChildren = p->GetChildCount();

    // The file is read as a new run of the program reads it: the program-wide counters start anew.
    CHSEADocCntr::SetCounter(0);
    CHSEATextPad::SetCounter(0);
    COrvaneDoc* loaded = NewDoc();
    ASSERT_TRUE(loaded->OnOpenDocument(path.c_str()));
    ASSERT_NE(loaded->GetProject(), nullptr);
    EXPECT_EQ(GetCurrentProject(), loaded->GetProject());
    ASSERT_TRUE(loaded->OnSaveDocument(path.c_str()));
    EXPECT_EQ(ReadBytes(path), first);

    CHSEAProject* q = loaded->GetProject();
    ASSERT_EQ(q->GetChildCount(), nChildren);
    auto* padBack = dynamic_cast<CHSEATextPad*>(q->FindByName("Text Pad~1"));
    ASSERT_NE(padBack, nullptr);
    EXPECT_EQ(padBack->GetLineCount(), 3);
    EXPECT_EQ(padBack->GetLine(1), "1.5\t2.5");
    auto* cntrBack = dynamic_cast<CHSEADocCntr*>(q->FindByName("Spreadsheet~1"));
    ASSERT_NE(cntrBack, nullptr);
    EXPECT_EQ(cntrBack->GetAppName(), "Spreadsheet");
    EXPECT_EQ(cntrBack->GetPath(), cntr->GetPath());
    EXPECT_EQ(theApp.GetLoadedFileVersion(), CString(first.substr(4, 4).c_str()));
    EXPECT_TRUE(host.MessageBoxes().empty());
}

// Loading raises the program-wide counters of text pads and containers to the stored values.
TEST_F(ProjectDoc, LoadingRaisesTheTextPadAndContainerCounters) {
    const std::string path = Path("Counters.orv");
    {
        CHSEAProject project(path.c_str());
        project.AddChild(new CHSEATextPad("Text Pad~4", &project));
        project.AddChild(new CHSEADocCntr("Spreadsheet~5", &project));
        CHSEATextPad::SetCounter(4);
        CHSEADocCntr::SetCounter(5);
        CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&file, CArchive::store);
        ar.Write("ORV\0" "2000" "\0\0\0\0\0\0\0\0", 16);
        ar.WriteObject(&project);
        ar.Close();
        project.RemoveAllChildren();
    }
    CHSEATextPad::SetCounter(2);
    CHSEADocCntr::SetCounter(0);
    COrvaneDoc* doc = NewDoc();
    ASSERT_TRUE(doc->OnOpenDocument(path.c_str()));
    EXPECT_EQ(CHSEATextPad::GetCounter(), 4u);
    EXPECT_EQ(CHSEATextPad::NextCounter(), 5u);
    EXPECT_EQ(CHSEADocCntr::GetCounter(), 5u);  // the construction made 1, the load 5
    CHSEADocCntr next("Spreadsheet~6", nullptr);
    EXPECT_EQ(CHSEADocCntr::GetCounter(), 6u);
}

// A file that is no project, and one cut short, leave no project behind.
TEST_F(ProjectDoc, FilesThatAreNoProjectFail) {
    CScriptedHost host;
    COrvaneDoc* source = NewProject("Source");
    ASSERT_NE(source, nullptr);
    const std::string good = ReadBytes(source->GetPathName().str());

    const std::string notProject = Path("letter.orv");
    WriteBytes(notProject, "Dear reader,\nthis is no project.\n");
    host.AnswerMessageBox("letter.orv", IDOK);
    COrvaneDoc* doc = NewDoc();
    EXPECT_FALSE(doc->OnOpenDocument(notProject.c_str()));
    EXPECT_EQ(doc->GetProject(), nullptr);
    EXPECT_EQ(GetCurrentProject(), source->GetProject());  // nothing was made of the file

    const std::string cut = Path("cut.orv");
    WriteBytes(cut, good.substr(0, good.size() / 2));
    host.AnswerMessageBox("cut.orv", IDOK);
    COrvaneDoc* cutDoc = NewDoc();
    EXPECT_FALSE(cutDoc->OnOpenDocument(cut.c_str()));
    EXPECT_EQ(cutDoc->GetProject(), nullptr);
    // The half-read project made itself current and took that back when it went.
    EXPECT_EQ(GetCurrentProject(), nullptr);
    EXPECT_EQ(host.MessageBoxes().size(), 2u);
}

// The larger header number becomes the serial counter before the project is read.
TEST_F(ProjectDoc, HeaderNumbersSetTheSerialCounter) {
    apptest::ArchiveBytes b;
    b.NewClass("CHSEAProject", 3).Str("Old.orv").Dword(0).Dword(0);
    b.NewClass("CHSEAOptions", 3).Int(0).Int(1).Int(0).Int(0).Int(0).Int(1);
    const std::string path = Path("Old.orv");
    WriteBytes(path, Header("1000", 5, 9) + b.Bytes());
    DataSetSerialCounter = 0;
    COrvaneDoc* doc = NewDoc();
    ASSERT_TRUE(doc->OnOpenDocument(path.c_str()));
    EXPECT_EQ(DataSetSerialCounter.load(), 9u);
    EXPECT_EQ(theApp.GetLoadedFileVersion(), "1000");
}

// A save that fails half-way and one into a folder that cannot be written leave the previous file
// as it was, say so, and keep the project's path.
TEST_F(ProjectDoc, FailedSavesKeepThePreviousFile) {
    CScriptedHost host;
    COrvaneDoc* doc = NewProject("Safe");
    ASSERT_NE(doc, nullptr);
    const std::string path = doc->GetPathName().str();
    const std::string before = ReadBytes(path);

    auto* failing = new CFailingElement;
    doc->GetProject()->AddChild(failing);
    host.AnswerMessageBox("Safe.orv", IDOK);
    EXPECT_FALSE(doc->OnSaveDocument(path.c_str()));
    EXPECT_EQ(ReadBytes(path), before);
    doc->GetProject()->RemoveChild(failing, TRUE);

    // Another path in the same folder that cannot be written: the project's path comes back.
    const std::string folder = ProjectFolder();
    chmod(m_home.c_str(), 0755);
    chmod(folder.c_str(), 0555);
    const std::string other = folder + "/Other.orv";
    auto trySave = [&](const std::string& target) { return doc->OnSaveDocument(target.c_str()) ? 1 : 0; };
    int saved = -1;
    if (geteuid() == 0) {
        // The super-user writes anywhere: the save runs as an ordinary user in a child process.
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            CScriptedHost childHost;
            childHost.AnswerMessageBox("Safe.orv", IDOK);
            childHost.AnswerMessageBox("Other.orv", IDOK);
            const bool dropped = setgid(65534) == 0 && setuid(65534) == 0;
            const int s1 = dropped ? trySave(path) : 2;
            const int s2 = dropped ? trySave(other) : 2;
            const bool pathBack = doc->GetProject()->GetName() == CString(path.c_str());
            _exit(s1 * 16 + s2 * 4 + (pathBack ? 1 : 0));
        }
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        saved = WEXITSTATUS(status);
        EXPECT_EQ(saved, 1) << "both saves fail and the path comes back";
    } else {
        host.AnswerMessageBox("Safe.orv", IDOK);
        host.AnswerMessageBox("Other.orv", IDOK);
        EXPECT_EQ(trySave(path), 0);
        EXPECT_EQ(trySave(other), 0);
        EXPECT_EQ(doc->GetProject()->GetName(), CString(path.c_str()));
    }
    chmod(folder.c_str(), 0755);
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_FALSE(fs::exists(other));
    for (const auto& entry : fs::directory_iterator(folder))  // no temporary file left behind
        EXPECT_EQ(entry.path().string().find(".part"), std::string::npos) << entry.path();
}

// ---- older schemas with children ----------------------------------------------------------------

// The file of a project of schema 3 or 4 whose one child is a result of that time: the result
// carries the model it was solved with (loss factors and modal densities of the example).
std::string LegacyProjectBytes(WORD nSchema, CASEAModelData* pModel) {
    CMemFile mem;
    CArchive ar(&mem, CArchive::store);
    // A class tag and its object written by hand take two indexes, as the reader counts them.
    CHSEASubsystemTable pads[4];
    auto classTag = [&](const char* name, WORD schema, int pad) {
        const WORD len = static_cast<WORD>(std::strlen(name));
        ar << static_cast<WORD>(0xFFFF) << schema << len;
        ar.Write(name, len);
        ar.MapObject(&pads[pad]);
        ar.MapObject(&pads[pad + 1]);
    };
    ar.Write("ORV\0" "1300" "\0\0\0\0\0\0\0\0", 16);
    classTag("CHSEAProject", nSchema, 0);
    ar << CString("Legacy.orv") << 0 << static_cast<DWORD>(1);
    if (nSchema >= 4) ar << static_cast<DWORD>(0);  // no networks

    // The result in the layout of result schema 4 (data-set layout below 10).
    COctaveManager* bands = pModel->GetOctaveManager();
    classTag("CHSEAResultData", 4, 2);
    ar << CString("Result #1") << kKindResultData << static_cast<DWORD>(2);
    ar.WriteObject(pModel->GetSubsystemTable());
    ar << static_cast<DWORD>(0) << bands->GetFrequency(0) << bands->GetFrequency(bands->GetCount() - 1);
    for (int i = 0; i < 9; ++i) ar << static_cast<DWORD>(0);
    ar << static_cast<DWORD>(1) << CString("Analytical SEA Model");             // the merged data sets
    ar << static_cast<DWORD>(0) << static_cast<DWORD>(1) << static_cast<DWORD>(1) << static_cast<DWORD>(0);
    ar << static_cast<DWORD>(0) << static_cast<DWORD>(apptest::kFixedTime);      // merge flag, time
    ar << static_cast<DWORD>(1);                                                 // symmetric copy
    ar.WriteObject(pModel->GetEtaMatrix(FALSE));
    ar.WriteObject(pModel->GetModalDensityFunction(FALSE));

    CHSEAOptions options;
    ar.WriteObject(&options);
    ar.Close();
    const auto n = static_cast<std::size_t>(mem.GetLength());
    return std::string(reinterpret_cast<const char*>(mem.GetData()), n);
}

TEST_F(ProjectDoc, Schemas3And4TurnTheirResultsIntoModels) {
    CScriptedHost host;
    COrvaneDoc* source = NewProject("Source");
    ASSERT_NE(source, nullptr);
    CASEAModelData* model = source->GetProject()->GetASEAModelData(FALSE);
    for (WORD nSchema : {WORD(3), WORD(4)}) {
        SCOPED_TRACE(nSchema);
        const std::string path = Path("Legacy" + std::to_string(nSchema) + ".orv");
        WriteBytes(path, LegacyProjectBytes(nSchema, model));
        COrvaneDoc* doc = NewDoc();
        ASSERT_TRUE(doc->OnOpenDocument(path.c_str()));
        CHSEAProject* p = doc->GetProject();
        ASSERT_EQ(p->GetChildCount(), 2);
        auto* result = dynamic_cast<CHSEAResultData*>(p->GetChild(0));
        auto* converted = dynamic_cast<CHSEAModelData*>(p->GetChild(1));
        ASSERT_NE(result, nullptr);
        ASSERT_NE(converted, nullptr);
        EXPECT_EQ(result->GetModelNumber(), converted->GetSerialNumber());
        EXPECT_EQ(result->FindByID(kKindEtaMatrix, 1), nullptr);  // the model took the matrices
        CHSEAMatrixFunction* eta = converted->GetEtaMatrix(FALSE);
        ASSERT_NE(eta, nullptr);
        CHSEAMatrixFunction* original = model->GetEtaMatrix(FALSE);
        ASSERT_EQ(eta->GetFrequencyCount(), original->GetFrequencyCount());
        EXPECT_EQ(*eta->GetValuePtr(1, 0, 0), *original->GetValuePtr(1, 0, 0));
        EXPECT_EQ(converted->GetMergeDataList()->GetCount(), 1);
        EXPECT_EQ(p->GetNetworkCount(), 0);
        CHSEASubsystemTable inputs;
        p->GetInputSubsystemList(inputs, FALSE);
        EXPECT_EQ(inputs.GetCount(), 0);
    }
}

// ---- the project's path -------------------------------------------------------------------------

TEST_F(ProjectDoc, ProjectPathSetsTheFoldersAndKeepsAName) {
    CScriptedHost host;
    COrvaneDoc* doc = NewProject("First");
    ASSERT_NE(doc, nullptr);
    const std::string other = Path("elsewhere");
    fs::create_directories(other);
    theApp.SetProjectName("First");
    doc->SetProjectPath((other + "/Second.orv").c_str());
    EXPECT_EQ(theApp.GetProjectName(), "First");
    EXPECT_EQ(doc->GetProject()->GetName(), CString((other + "/Second.orv").c_str()));
    EXPECT_EQ(theApp.GetProjectDir(), CString(other.c_str()));
    EXPECT_EQ(theApp.GetLogFilesFolder(), CString((other + "/LogFiles").c_str()));
    for (const char* sub : {"/LogFiles", "/ExpData/Pictures", "/WorkFiles", "/TempFiles"})
        EXPECT_TRUE(fs::is_directory(other + sub)) << sub;
    theApp.SetProjectName("");
    doc->SetProjectPath((other + "/Second.orv").c_str());
    EXPECT_EQ(theApp.GetProjectName(), "Second");
    // A project opened by a path relative to the current folder is named by its full path, as its
    // document names the file, and a save of the document (as a run's) keeps that name.
    const std::string third = other + "/Third.orv";
    ASSERT_TRUE(doc->OnSaveDocument(third.c_str()));
    const fs::path before = fs::current_path();
    fs::current_path(Path(""));
    COrvaneDoc* opened = NewDoc();
    ASSERT_TRUE(opened->OnOpenDocument("elsewhere/./Third.orv"));
    EXPECT_EQ(opened->GetProject()->GetName(), CString(third.c_str()));
    opened->SetPathName("elsewhere/Third.orv", FALSE);
    EXPECT_EQ(opened->GetPathName(), CString(third.c_str()));
    ASSERT_TRUE(opened->DoFileSave());
    EXPECT_EQ(opened->GetProject()->GetName(), CString(third.c_str()));
    fs::current_path(before);
}

} // namespace

namespace {

// The build of the program that saved a project is read from the project's information text:
// a project of a build before 14140 whose Hybrid SEA model carries an exterior model by its name
// gets the model's flag set, and the user is told; so does one that names no build at all; one of
// a newer build is left alone.
TEST_F(ProjectDoc, OlderBuildsGetTheExteriorModelFlag) {
    CScriptedHost host;
    COrvaneDoc* doc = NewProject("Exterior");
    ASSERT_NE(doc, nullptr);
    CHSEAProject* p = doc->GetProject();
    auto* hybrid = new CHSEAModelData(p->GetASEAModelData(FALSE), p, 1, 0, FALSE, TRUE);
    p->AddChild(hybrid);
    hybrid->SetElementName("Hybrid SEA Model (+ Exterior model)");
    hybrid->ResetMaxClfData(FALSE);
    const std::string path = ProjectFolder() + "/Exterior.orv";
    ASSERT_TRUE(doc->OnSaveDocument(path.c_str()));
    const std::string saved = ReadBytes(path);
    // The saving build's number written over with ones of the same length (an old build), and
    // the version entry's key spoilt (no build named: older than any that named one).
    const std::size_t at = saved.find("build(");
    const std::size_t key = saved.find("EXE_FILE_VERSION=");
    ASSERT_NE(at, std::string::npos);
    ASSERT_NE(key, std::string::npos);
    std::string oneBuild = saved;
    for (std::size_t i = at + 6; i < oneBuild.size() && oneBuild[i] != ')'; ++i) oneBuild[i] = '1';
    std::string noBuild = saved;
    noBuild[key + 3] = 'X';

    // The fix-up belongs to interactive runs.
    const BOOL bWasInteractive = theApp.IsInteractive();
    theApp.SetInteractive(TRUE);
    for (const auto& [old, bNamed] : {std::pair{oneBuild, true}, std::pair{noBuild, false}}) {
        const std::string oldPath = ProjectFolder() + "/Old.orv";
        WriteBytes(oldPath, old);
        host.AnswerMessageBox("Hybrid SEA Model (+ Exterior model)", IDOK);
        const std::size_t nBoxes = host.MessageBoxes().size();
        COrvaneDoc* loaded = NewDoc();
        ASSERT_TRUE(loaded->OnOpenDocument(oldPath.c_str()));
        const int nOld = COrvaneDoc::GetProjectBuild(loaded->GetProject());
        if (bNamed) {
            EXPECT_GT(nOld, 0);
            EXPECT_LT(nOld, 14140);
        } else {
            EXPECT_EQ(nOld, -1);
        }
        auto* model = dynamic_cast<CHSEAModelData*>(loaded->GetProject()->FindByName("Hybrid SEA Model (+ Exterior model)", 1));
        ASSERT_NE(model, nullptr);
        EXPECT_TRUE(model->m_bExteriorModel) << nOld;
        EXPECT_EQ(host.MessageBoxes().size(), nBoxes + 1) << nOld;
        loaded->OnCloseDocument();
        m_docs.pop_back();
    }

    // The build that saved it sets nothing.
    COrvaneDoc* current = NewDoc();
    ASSERT_TRUE(current->OnOpenDocument(path.c_str()));
    const int nCurrent = COrvaneDoc::GetProjectBuild(current->GetProject());
    EXPECT_TRUE(nCurrent == 0 || nCurrent >= 14140) << nCurrent;
    auto* model = dynamic_cast<CHSEAModelData*>(current->GetProject()->FindByName("Hybrid SEA Model (+ Exterior model)", 1));
    ASSERT_NE(model, nullptr);
    EXPECT_FALSE(model->m_bExteriorModel);
    EXPECT_EQ(host.MessageBoxes().size(), 2u);
    theApp.SetInteractive(bWasInteractive);
}

}  // namespace

namespace {

// A project of a build up to 15900 whose models use flexural wave names and whose experimental
// data hold modal densities: its Hybrid SEA models are named in the Output pane as not converted.
// Without the modal densities, or from a newer build, nothing is said.
TEST_F(ProjectDoc, OldBuildsWithExpModalDensitiesNameTheirHybridModels) {
    CScriptedHost host;
    COrvaneDoc* doc = NewProject("OldMd");
    ASSERT_NE(doc, nullptr);
    CHSEAProject* p = doc->GetProject();
    ASSERT_TRUE(p->UsesFlexuralWaveNames());
    auto* hybrid = new CHSEAModelData(p->GetASEAModelData(FALSE), p, 1, 0, FALSE, TRUE);
    p->AddChild(hybrid);
    hybrid->SetElementName("Hybrid From Old Data");
    hybrid->ResetMaxClfData(FALSE);
    const std::string plain = ProjectFolder() + "/OldMd.orv";
    ASSERT_TRUE(doc->OnSaveDocument(plain.c_str()));
    CHSEADaqData* exp = p->GetDAQData(FALSE);
    ASSERT_NE(exp, nullptr);
    auto* md = new CExpMdFunction("Modal density", exp->GetSubsystemTable(), static_cast<UINT>(p->GetOctaveManager()->GetCount()), exp);
    exp->AddChild(md);
    const std::string withMd = ProjectFolder() + "/OldMdWith.orv";
    ASSERT_TRUE(doc->OnSaveDocument(withMd.c_str()));

    // The saving build's number written over with ones (an old build).
    auto oldBuild = [](std::string bytes) {
        const std::size_t at = bytes.find("build(");
        for (std::size_t i = at + 6; at != std::string::npos && i < bytes.size() && bytes[i] != ')'; ++i) bytes[i] = '1';
        return bytes;
    };
    // The version entry's key spoilt: no build named, older than any that named one.
    std::string noBuild = ReadBytes(withMd);
    const std::size_t key = noBuild.find("EXE_FILE_VERSION=");
    ASSERT_NE(key, std::string::npos);
    noBuild[key + 3] = 'X';
    struct Case {
        std::string bytes;
        bool bNamed;
        const char* build;
    } cases[] = {{oldBuild(ReadBytes(withMd)), true, "build 1"},
                 {noBuild, true, "named no build number"},
                 {oldBuild(ReadBytes(plain)), false, ""},
                 {ReadBytes(withMd), false, ""}};
    for (const Case& c : cases) {
        CEditLogWnd output;
        output.CreatePane(nullptr);
        theApp.SetOutputWnd(&output);
        const std::string path = ProjectFolder() + "/Old.orv";
        WriteBytes(path, c.bytes);
        COrvaneDoc* loaded = NewDoc();
        EXPECT_TRUE(loaded->OnOpenDocument(path.c_str()));
        const int nBuild = COrvaneDoc::GetProjectBuild(loaded->GetProject());
        EXPECT_EQ(output.GetText().Find("Hybrid From Old Data") >= 0, c.bNamed) << nBuild;
        if (c.bNamed) EXPECT_GE(output.GetText().Find(c.build), 0) << output.GetText();
        loaded->OnCloseDocument();
        m_docs.pop_back();
        theApp.SetOutputWnd(nullptr);
    }
}

// Every SEA model read from a project file has its group of cached 1 W solutions: one stored
// without it gets an empty one, which the next save keeps.
TEST_F(ProjectDoc, ModelsReadWithoutTheir1WGroupGetAnEmptyOne) {
    CScriptedHost host;
    COrvaneDoc* doc = NewProject("NoGroup");
    ASSERT_NE(doc, nullptr);
    CHSEAProject* p = doc->GetProject();
    auto* hybrid = new CHSEAModelData(p->GetASEAModelData(FALSE), p, 1, 0, FALSE, TRUE);
    p->AddChild(hybrid);
    hybrid->SetElementName("Hybrid Without Group");
    hybrid->ResetMaxClfData(FALSE);
    ASSERT_EQ(hybrid->FindModalEnergyGroup(), nullptr);
    const std::string path = ProjectFolder() + "/NoGroup.orv";
    ASSERT_TRUE(doc->OnSaveDocument(path.c_str()));

    COrvaneDoc* loaded = NewDoc();
    ASSERT_TRUE(loaded->OnOpenDocument(path.c_str()));
    auto* back = dynamic_cast<CHSEAModelData*>(loaded->GetProject()->FindByName("Hybrid Without Group"));
    ASSERT_NE(back, nullptr);
    C1WModalEnergyGroup* group = back->FindModalEnergyGroup();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetChildCount(), 0);
    EXPECT_EQ(group->GetParent(), back);
    EXPECT_NE(loaded->GetProject()->GetASEAModelData(FALSE)->FindModalEnergyGroup(), nullptr);
    ASSERT_TRUE(loaded->OnSaveDocument(path.c_str()));
    const std::string saved = ReadBytes(path);
    COrvaneDoc* again = NewDoc();
    ASSERT_TRUE(again->OnOpenDocument(path.c_str()));
    ASSERT_TRUE(again->OnSaveDocument(path.c_str()));
    EXPECT_EQ(ReadBytes(path), saved);
}

}  // namespace
