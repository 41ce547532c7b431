// Renaming subsystems across a project: names inside texts, every element of a project with an
// analytical model, a Hybrid SEA model, a result, a network and two measured runs stored in
// ".daq" files, the files themselves, and the runs whose files cannot follow.
#include <sys/stat.h>

#include <complex>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/AppSystemContext.h"
#include "app/AppTestUtil.h"
#include "app/HSEAProject.h"
#include "app/IPSSList.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "app/RenameSubsystemName.h"
#include "core/EnergyRatioFunction.h"
#include "core/HSEAClfFunction.h"
#include "core/HSEAData.h"
#include "core/HSEADlfFunction.h"
#include "core/HSEATableData.h"
#include "core/HSEAVectorFunction.h"
#include "core/MElement.h"
#include "core/OctaveManager.h"
#include "core/SubsystemTable.h"
#include "core/SystemContext.h"
#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExp.h"
#include "expsea/HSEAExpSet.h"
#include "measure/DAQExperiment.h"
#include "measure/ExpDoc.h"
#include "measure/ExpProject.h"
#include "daq/DAQLegacyElements.h"
#include "model/HSEAConnection.h"
#include "model/HSEAMultiportAreaJunction.h"
#include "model/HSEAMultiportJunctions.h"
#include "solver/TrimMap.h"
#include "update/HSEAClfRevisionData.h"
#include "import/ModelSubsystem.h"
#include "import/ModelXSection.h"
#include "platform/ui/ODModel.h"
#include "solver/ASEAModelData.h"
#include "solver/HSEAGeneralData.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAResultData.h"
#include "support/MeasuredProjectBuilder.h"
#include "support/ScriptedHost.h"
#include "views/data/HSEANetwork.h"
#include "views/data/NetworkDiagram.h"

// A CLF revision data set: its power-distribution names follow a rename, and the labels of its
// rows and columns stay as they are even where a subsystem bears one of their texts.
TEST(RenameSubsystemName, ClfRevisionDataRenamesItsPowerNamesOnly) {
    // The project is made with new and let go through ExternalRelease on the last line. The
    // elements made below reach the job because they are added as children, and CollectByClass
    // gathers them from the project.
    auto* project = new CHSEAProject("revision.orv");
    auto* revision = new CHSEAClfRevisionData("CLF Revision", project);
    project->AddChild(revision);
    // The table holds the name with a suffix while the job is given plain "Plate1", so the name
    // part must change and the suffix stay: "Plate1-F" becomes "Roof-F". The project's own table
    // is left empty here, so no longer known name protects the text.
    revision->GetSubsystemTable()->Add("Plate1-F");
    revision->GetPowerDistributionNames()->Add("Plate1");
    revision->GetPowerDistributionNames()->Add("ROOM");
    // The vector is built over the revision's own target names, whose entry 0 reads "Target". That
    // text is a label and no subsystem, which the last two checks rely on.
    auto* targets = new CHSEAVectorFunction("Targets", revision->GetTargetNames(), 1, revision,
                                            CHSEAClfRevisionData::kTargetVectorID);
    revision->AddChild(targets);
    CMElementList list;
    project->CollectByClass(RUNTIME_CLASS(CMElement), list, -1);
    CRenameSubsystemName job;
    job.SetElements(list);
    job.AddName("Plate1", "Roof");
    // This pair is the trap: it renames a subsystem whose name equals the row label "Target". A
    // job that replaced the text wherever it stood would turn the label into "Aim".
    job.AddName("Target", "Aim");
    EXPECT_TRUE(job.CheckDaqFiles());
    EXPECT_TRUE(job.Run());
    EXPECT_EQ(CString("Roof"), revision->GetPowerDistributionNames()->GetName(0));
    EXPECT_EQ(CString("ROOM"), revision->GetPowerDistributionNames()->GetName(1));
    EXPECT_EQ(CString("Roof-F"), revision->GetSubsystemTable()->GetName(0));
    EXPECT_EQ(CString("Target"), revision->GetTargetNames()->GetName(0));
    EXPECT_EQ(CString("Target"), targets->GetSubsystemName(0));
    project->ExternalRelease();
}

namespace RenameSubsystemNameTest_cpp {

namespace fs = std::filesystem;

// One row of the rename table. The pairs go to the job in the order written, projectNames are the
// names the project knows before the job sees it, and what labels the row in a failure message.
struct TextCase {
    const char* what;
    std::vector<std::pair<const char*, const char*>> pairs;
    std::vector<const char*> projectNames;
    const char* text;
    const char* expected;
};

// A job over a project that knows the names.
CString Renamed(const TextCase& c) {
    // The known names go into the project's table before SetElements is called, since the job has
    // to know the longer names to tell "Plate1" from the start of "Plate10".
    auto* project = new CHSEAProject("names.orv");
    for (const char* name : c.projectNames) project->GetSubsystemTable().Add(name);
    CMElementList list;
    list.Add(project);
    CRenameSubsystemName job;
    job.SetElements(list);
    for (const auto& pair : c.pairs) job.AddName(pair.first, pair.second);
    CString text = c.text;
    job.RenameText(text);
    CString again = text;
    // Renaming must settle after one pass. With Plate -> Plate2 the first pass gives "Plate2"; a
    // second pass that still saw "Plate" inside it would give "Plate22".
    job.RenameText(again);
    EXPECT_EQ(text, again) << c.what << ": renaming twice changes more";
    project->ExternalRelease();
    return text;
}

// A file of the example model with the texts replaced, in the folder.
void CopyExample(const std::string& from, const std::string& to,
                 const std::vector<std::pair<std::string, std::string>>& replacements) {
    // Binary mode on both streams keeps the line ends and all other bytes of the example as they
    // are, so the copy differs from it only by the replacements.
    std::ifstream in(std::string(KV_SOURCE_DIR) + "/examples/" + from, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The pairs are applied one after another over the whole text. Each search goes on behind the
    // text just put in, at p + now.size(), so a new text that contains the old one is not matched
    // again and the loop ends.
    for (const auto& [old, now] : replacements)
        for (std::size_t p = text.find(old); p != std::string::npos; p = text.find(old, p + now.size()))
            text.replace(p, old.size(), now);
    std::ofstream(to, std::ios::binary) << text;
}

// The model of the example (neutral file and result file) with the plates named Plate1 and
// Plate10; the path of the neutral file.
std::string WriteModel(const std::string& folder) {
    // The quotes are part of the searched text, so these pairs touch a name only where it stands
    // alone between quotes. The junction names hold the plate names inside a longer word and need
    // pairs of their own.
    CopyExample("two_plates_room.ntf", folder + "/plates.ntf",
                {{"\"FLOOR\"", "\"Plate1\""},
                 {"\"WALL\"", "\"Plate10\""},
                 {"J_FLOOR_ROOM", "J_Plate1_ROOM"},
                 {"J_WALL_ROOM", "J_Plate10_ROOM"}});
    // In the result file the names are found by the tab before them. It is written beside the
    // neutral file under the same stem, "plates", and only the neutral file's path is returned.
    CopyExample("two_plates_room.dat", folder + "/plates.dat", {{"\tFLOOR", "\tPlate1"}, {"\tWALL", "\tPlate10"}});
    return folder + "/plates.ntf";
}

// Every place of the project that still names Plate1 or Plate10 (both hold "Plate1").
std::vector<std::string> OldNamesLeft(CHSEAProject* project) {
    // Each leftover is recorded as text with its place and the element's name, so a failure tells
    // where to look. An empty result means that every name went.
    std::vector<std::string> left;
    auto check = [&left](const CString& text, const char* where, const CMElement* element) {
        if (text.Find("Plate1") >= 0)
            left.push_back(std::string(where) + " \"" + text.GetString() + "\" of " + element->GetName().GetString());
    };
    auto checkTable = [&check](const CHSEASubsystemTable* table, const char* where, const CMElement* element) {
        // The null test sits in the loop condition, so an element without a table simply adds
        // nothing.
        for (int i = 0; table && i < table->GetCount(); i++) check(table->GetName(i), where, element);
    };
    CMElementList list;
    // CMElement is the class asked for, so elements of the classes derived from it are gathered
    // too. The casts below then sort out which further name fields an element has.
    project->CollectByClass(RUNTIME_CLASS(CMElement), list, -1);
    for (int i = 0; i < list.GetCount(); i++) {
        CMElement* e = list.GetAt(i);
        check(e->GetName(), "name", e);
        // The casts are separate ifs and not an else chain, because an element may pass more than
        // one of them and then has to be searched in each role.
        if (auto* data = dynamic_cast<CHSEAData*>(e)) {
            checkTable(data->GetSubsystemTable(), "table", e);
            checkTable(data->GetConnectionTable(), "connection table", e);
        }
        if (auto* table = dynamic_cast<CHSEATableData*>(e)) {
            // A table that reports no pages is still read once, as page 0.
            const int pages = std::max(1, table->GetPageCount());
            for (int p = 0; p < pages; p++) {
                // The headers are row 0 and the row titles column 0. The corner cell belongs to
                // both, so a leftover there is listed twice, which does no harm to callers that
                // want an empty list.
                for (int c = 0; c < table->GetTableColCount(p); c++) check(table->GetCellText(0, c, p, 0), "header", e);
                for (int r = 0; r < table->GetTableRowCount(p); r++) check(table->GetCellText(r, 0, p, 0), "row", e);
            }
        }
        if (auto* run = dynamic_cast<CDAQExperiment*>(e)) {
            // All slots are read, the unused ones too; an empty slot name cannot contain "Plate1"
            // and so is not reported.
            for (int s = 0; s < CDAQExperiment::kSlotCount; s++) check(run->GetSubsystemName(s), "slot", e);
            check(run->GetExpName(), "experiment name", e);
            check(run->GetDAQFileName(), "file name", e);
        }
        if (auto* exp = dynamic_cast<CHSEAExp*>(e)) {
            for (int s = 0; s < CHSEAExp::kMaxSubsystems; s++) check(exp->GetSubsystemName(s), "slot", e);
            check(exp->GetExpName(), "experiment name", e);
        }
        if (auto* set = dynamic_cast<CHSEAExpSet*>(e)) check(set->GetSubsystemName(), "set source", e);
    }
    checkTable(&project->GetSubsystemTable(), "project table", project);
    // The targets are copied into a local table by the input groups, so they can be searched like
    // the other tables.
    CHSEASubsystemTable targets;
    project->GetInputGroups()->GetTargetSubsystems(targets);
    checkTable(&targets, "targets", project);
    // Networks are walked through the project's own list. In each one the name, the diagram's
    // table, the component names and the label texts are separate copies of a name, and one of
    // them could stay behind while the others follow.
    for (int n = 0; n < project->GetNetworkCount(); n++) {
        CHSEANetwork* network = project->GetNetwork(n);
        check(network->GetName(), "network", project);
        checkTable(network->GetDiagram()->GetSubsystemTable(), "network table", project);
        for (int c = 0; c < network->GetDiagram()->GetComponentCount(); c++) {
            CODComponent* comp = network->GetDiagram()->GetComponent(c);
            check(comp->GetName(), "component", project);
            for (int l = 0; l < comp->GetLabelCount(); l++) check(comp->GetLabel(l)->GetText(), "label", project);
        }
    }
    return left;
}

// Index gives the position of a name, 0 for the first, so a name is present from 0 upwards and a
// negative result means missing.
bool HasName(const CHSEASubsystemTable& table, const char* name) { return table.Index(name) >= 0; }

// Reads the bytes unchanged for comparing a file before and after. A file that cannot be opened
// gives an empty string, so a vanished file shows up as a difference from its earlier content.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace RenameSubsystemNameTest_cpp

TEST(RenameSubsystemName, NamesAreReplacedWhereTheyStandAsWholeNames) {
    using RenameSubsystemNameTest_cpp::Renamed;
    // The rows turn on where a name ends. With Plate1 -> Roof, "Plate10" must not become "Roof0",
    // and "Plate1-E" stays if the project knows it as a name of its own. The pairs Plate1 and
    // Plate10 stand in both orders, as the result may not depend on which was added first. In the
    // file-name row "Plate 1" is found as "Plate1", and the new name loses its space too.
    const RenameSubsystemNameTest_cpp::TextCase cases[] = {
        {"the name itself", {{"Plate1", "Roof"}}, {"Plate1", "Plate10", "Plate1-E"}, "Plate1", "Roof"},
        {"a longer name stays", {{"Plate1", "Roof"}}, {"Plate1", "Plate10", "Plate1-E"}, "Plate10", "Plate10"},
        {"a longer name with a suffix stays", {{"Plate1", "Roof"}}, {"Plate1", "Plate1-E"}, "Plate1-E", "Plate1-E"},
        {"beside a longer name", {{"Plate1", "Roof"}}, {"Plate1", "Plate10"}, "CLF Plate1 - Plate10", "CLF Roof - Plate10"},
        {"both renamed", {{"Plate1", "Roof"}, {"Plate10", "Floor"}}, {"Plate1", "Plate10"}, "J_Plate10_Plate1",
         "J_Floor_Roof"},
        {"both renamed, other order", {{"Plate10", "Floor"}, {"Plate1", "Roof"}}, {"Plate1", "Plate10"},
         "Plate1 - Plate10", "Roof - Floor"},
        {"new name holds the old one", {{"Plate", "Plate2"}}, {"Plate"}, "Plate", "Plate2"},
        {"already renamed", {{"Plate", "Plate2"}}, {"Plate"}, "Plate2", "Plate2"},
        {"a new name elsewhere in the text", {{"A", "B"}}, {"A"}, "B-A", "B-B"},
        {"another subsystem holds the new name", {{"Plate1", "Roof"}}, {"Plate1", "Roof2"}, "Plate1 - Roof2",
         "Roof - Roof2"},
        {"file-name form", {{"Plate 1", "Roof 1"}}, {"Plate 1"}, "CD01_01-Plate1.daq", "CD01_01-Roof1.daq"},
        {"two occurrences", {{"Plate1", "Roof"}}, {"Plate1"}, "Plate1/Plate1", "Roof/Roof"},
        {"no name", {{"Plate1", "Roof"}}, {"Plate1"}, "Cavity", "Cavity"},
    };
    for (const auto& c : cases) EXPECT_EQ(CString(c.expected), Renamed(c)) << c.what;
}

// The legacy junctions and connections, the spectra that name subsystems in fields of their own,
// the channel subsystems of the oldest measurement files and the trim maps.
TEST(RenameSubsystemName, EveryKindOfNameFieldFollows) {
    auto* project = new CHSEAProject("kinds.orv");
    // The order of adding matters to the end of the test: Plate1 gets index 0 and Plate10 index 1,
    // and the new names are expected at the same places.
    for (const char* name : {"Plate1", "Plate10", "ROOM"}) project->GetSubsystemTable().Add(name);
    // The connection carries three texts to follow: its own name, the subsystem and the junction.
    // The junction text names both plates at once, so both pairs have to work within one string.
    auto* connection = new CHSEAConnection(CHSEAConnection::typeShellLine, "C_Plate1", project);
    connection->SetSubsystemName("Plate1");
    connection->SetJunctionName("J_Plate1_Plate10");
    auto* area = new CHSEAMultiportAreaJunction("J_Plate10_ROOM", project);
    area->SetShellName("Plate10");
    area->SetCavityName("ROOM");
    // The area junction keeps Plate10 twice, as its shell and in the list of connected subsystems.
    // Both are checked, because changing one does not change the other.
    area->AddConnectedSubsystem("Plate10");
    area->AddConnectedSubsystem("ROOM");
    auto* line = new CHSEAMultiportLineJunction("J_Plate1_Plate10", project);
    line->SetRefSubsystemName("Plate1");
    line->AddConnectedSubsystem("Plate1");
    line->AddConnectedSubsystem("Plate10");
    // The pair names carry the suffix "-F" while the element's name holds the plain ones, so one
    // element shows both forms: "Plate1-F" becomes "Roof-F", and the title becomes "CLF Roof -
    // Floor".
    auto* clf = new CHSEAClfFunction("CLF Plate1 - Plate10", "Plate1-F", "Plate10-F", 3, project, 1);
    auto* ratio = new CEnergyRatioFunction("ER", "Plate10", "Plate1", 3, project, 1);
    auto* dlf = new CHSEADlfFunction("DLF", "Plate10-F", 3, project, 1);
    auto* channel = new CDAQSubsystem("Ch1", project, 1);
    channel->m_strSubsystem = "Plate10";
    auto* trims = new CTrimMap("Plate1 trims", project, "Plate1", "ROOM", 0);
    // An imported shell and the cross section it names, named after the plate.
    auto* shell = new CModelShell("Plate1", project, 1);
    // The shell refers to its cross section by name. The reference and the section's own name must
    // change to the same text, "Roof section", or the shell would name a section that is not
    // there.
    shell->m_strXSection = "Plate1 section";
    auto* section = new CModelUniformPlateXSection("Plate1 section", project);
    for (CMElement* e :
         std::initializer_list<CMElement*>{connection, area, line, clf, ratio, dlf, channel, trims, shell, section})
        project->AddChild(e);
    // The list is gathered after the elements were added as children; one added later would not be
    // in it and would keep its old names.
    CMElementList list;
    project->CollectByClass(RUNTIME_CLASS(CMElement), list, -1);

    CRenameSubsystemName job;
    job.SetElements(list);
    job.AddName("Plate1", "Roof");
    job.AddName("Plate10", "Floor");
    // The file check comes before Run, in the order used throughout these tests. The project has
    // no measured runs, so no file can be missing and no problem may be counted afterwards.
    EXPECT_TRUE(job.CheckDaqFiles());
    EXPECT_TRUE(job.Run());
    EXPECT_EQ(0, job.GetProblemCount());

    EXPECT_EQ(CString("C_Roof"), connection->GetName());
    EXPECT_EQ(CString("Roof"), connection->GetSubsystemName());
    EXPECT_EQ(CString("J_Roof_Floor"), connection->GetJunctionName());
    EXPECT_EQ(CString("J_Floor_ROOM"), area->GetName());
    EXPECT_EQ(CString("Floor"), area->GetShellName());
    EXPECT_EQ(CString("ROOM"), area->GetCavityName());
    EXPECT_EQ(CString("Floor"), area->GetConnectedSubsystem(0));
    EXPECT_EQ(CString("Roof"), line->GetRefSubsystemName());
    EXPECT_EQ(CString("Roof"), line->GetConnectedSubsystem(0));
    EXPECT_EQ(CString("Floor"), line->GetConnectedSubsystem(1));
    EXPECT_EQ(CString("CLF Roof - Floor"), clf->GetName());
    EXPECT_EQ(CString("Roof-F"), clf->GetPairSubsystemName(0));
    EXPECT_EQ(CString("Floor-F"), clf->GetPairSubsystemName(1));
    EXPECT_EQ(CString("Floor"), ratio->GetSubsystemName(0));
    EXPECT_EQ(CString("Roof"), ratio->GetSubsystemName(1));
    EXPECT_EQ(CString("Floor-F"), dlf->GetSubsystemName());
    EXPECT_EQ(CString("Floor"), channel->m_strSubsystem);
    EXPECT_EQ(CString("Roof"), trims->GetShellName());
    EXPECT_EQ(CString("Roof trims"), trims->GetName());
    EXPECT_EQ(CString("Roof"), shell->GetName());
    EXPECT_EQ(CString("Roof section"), shell->GetXSectionName());
    EXPECT_EQ(CString("Roof section"), section->GetName());
    // The entries are renamed in place: Roof stands at index 0 where Plate1 was, and Floor at
    // index 1 where Plate10 was. Data kept by index therefore still belongs to the same subsystem.
    EXPECT_EQ(0, project->GetSubsystemTable().Index("Roof"));
    EXPECT_EQ(1, project->GetSubsystemTable().Index("Floor"));
    project->ExternalRelease();
}

namespace RenameSubsystemNameTest_cpp {

// The project of the two plates (Plate1, Plate10) and the room: analytical model, Hybrid SEA
// model, a result, a network, targets, and two measured runs with their ".daq" files.
class RenameProject : public apptest::ProjectDocTest {
protected:
    // The base fixture comes first, and the data folder is then placed under m_home. The context
    // and the application get the same log folder, and the two callbacks collect output and
    // messages in the fixture for the tests to search.
    void SetUp() override {
        apptest::ProjectDocTest::SetUp();
        m_context = std::make_unique<kvtest::CMeasuredTestContext>();
        m_dataFolder = fs::path(m_home) / "data";
        fs::create_directories(m_dataFolder);
        m_context->expDataFolder = CString(m_dataFolder.string().c_str());
        m_context->logFolder = CString(m_home.c_str());
        theApp.SetLogFilesFolder(m_home.c_str());
        m_context->onOutput = [this](const CString& text) { m_output += text; };
        m_context->onMessage = [this](UINT, const CString& text) { m_messages.push_back(text); };
    }
    void TearDown() override {
        // The context goes before the base fixture is torn down, the reverse of the set-up order.
        // Its callbacks capture this fixture, so it must not outlive it.
        m_context.reset();
        apptest::ProjectDocTest::TearDown();
    }

    // Builds the project in the order its parts depend on each other: new document from the model
    // files, Hybrid SEA model, input power, result, network and target, and last the measured data
    // with its runs. It gives null if the document cannot be made, so each test checks the result
    // before using it.
    COrvaneDoc* MakeProject() {
        // Project name, folder and model source are set before OnNewDocument, which takes no
        // arguments and has to find them already in place.
        theApp.SetProjectName("Plates");
        theApp.SetProjectDir(m_home.c_str());
        CPresetModelSource source;
        source.strPath = WriteModel(m_home).c_str();
        CAppSystemContext::Get().SetPresetModelSource(source);
        COrvaneDoc* doc = nullptr;
        {
            // The quiet request lasts for this block only. If the document fails, the messages
            // collected so far are turned into failures, so the cause is still seen.
            CQuietRequest quiet;
            doc = NewDoc();
            if (!doc->OnNewDocument()) {
                for (const CString& m : m_messages) ADD_FAILURE() << m.GetString();
                return nullptr;
            }
        }
        CHSEAProject* p = doc->GetProject();
        CASEAModelData* analytical = p->GetASEAModelData(FALSE);
        EXPECT_NE(analytical, nullptr);
        // The hybrid model is built on the analytical one, so that one must exist first.
        auto* hybrid = new CHSEAModelData(analytical, p, 1, 0, FALSE, TRUE);
        p->AddChild(hybrid);
        auto* power = new CHSEAGeneralData("Input Power Data", p, kKindInputPowerData, analytical->GetOctaveManager());
        power->SetDataType(5);
        // The input power is stored under the name with its suffix, one more form that has to
        // follow the plain pair Plate1 -> Roof.
        power->FindOrAddInputPowerFunction("Plate1-F", 0);
        p->AddChild(power);
        EXPECT_NE(p->Solve(hybrid, power, TRUE, TRUE, FALSE), nullptr);
        // The network bears the name of a plate, so its own name must change as well as the names
        // within its diagram.
        EXPECT_NE(p->AddNetwork("Plate1"), nullptr);
        p->GetInputGroups()->AddTargetSubsystem("Plate10");

        CHSEADaqData* daq = p->GetDAQData(FALSE);
        // The measured data is made only if the project has none yet, and it takes the octave
        // bands of the analytical model.
        if (!daq) {
            daq = new CHSEADaqData(p, analytical->GetOctaveManager());
            p->AddChild(daq);
        }
        CHSEASubsystemTable& names = p->GetSubsystemTable();
        for (int i = 0; i < names.GetCount(); i++)
            daq->GetSubsystemTable()->Add(GetSystemContext().GetNameWithWaveSign(names.GetName(i)));
        daq->SetConnectionInfo(&names);
        // The second run has the plates the other way round. Each new name is thereby expected
        // once in slot 0 and once in slot 1, and a mix-up of the slots would show.
        m_runs[0] = AddRun(daq, "CD", 25, "Plate1", "Plate10", "CD000001");
        m_runs[1] = AddRun(daq, "ER", 72, "Plate10", "Plate1", "ER000002");
        // The set spectra are refreshed once, after both runs are in their sets.
        daq->RefreshSetSpectra();
        return doc;
    }

    // A run of a new experiment of the set of the first name, and its measurement file.
    CDAQExperiment* AddRun(CHSEADaqData* daq, const char* name, int kind, const char* a, const char* b, const char* id) {
        // The experiment set belongs to the first name, so the run CD lies in the set of Plate1
        // and ER in that of Plate10.
        CHSEAExp* exp = daq->CreateExpSet(a)->NewExperimentFromNames(name, kind, a, b, id);
        EXPECT_NE(exp, nullptr);
        const CString expName = CString("[") + a + "] <-> [" + b + "]";
        auto* run = new CDAQExperiment(1, exp, 84);
        // Kind, names, ID and experiment name are set before the result tables are built and
        // before the default file name is asked for, as that name is made from them: ID CD000001,
        // serial number 1 and the two plates give "CD000001_01-Plate1-Plate10.daq".
        run->SetExpTypeCode(kind);
        run->SetSubsystemName(0, a);
        run->SetSubsystemName(1, b);
        run->SetExpID(id);
        run->SetExpName(expName);
        run->BuildResultTables();
        run->AddEnergy(daq->GetBandCount());
        run->SetEnabled(TRUE);
        exp->AddChild(run);
        exp->EnableSerialNumber(1);

        // The file gets a measured project of its own, separate from the run in the document. ID,
        // experiment name, serial number and the two subsystems are given the same values on both
        // sides, so that file and run belong together.
        kvtest::CMeasuredProjectBuilder builder(*m_context, kind, {{a, false, 1, 1.0}, {b, false, 1, 1.0}});
        builder.AddExcitation(0, 0, 1, [](int, int, int, int, int) { return std::complex<double>(1.0, 0.0); });
        builder.Experiment()->SetExpID(id);
        builder.Experiment()->SetExpName(expName);
        builder.Experiment()->SetSerialNumber(1);
        CExpProject::InstallFactory();
        CExpDoc expDoc;
        const std::vector<BYTE> image = CMTDAQProject::WriteImage(builder.Project(), &expDoc);
        const fs::path path = m_dataFolder / run->GetDefaultDAQFileName().GetString();
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete on disk before the run is returned.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
        return run;
    }

    // The two tables are matched by position: entry 0 turns Plate1 into Roof, entry 1 Plate10 into
    // Floor. In the tests below the result is 1 when everything followed, 0 when the project was
    // renamed but a file was reported, and -1 when nothing was renamed.
    static int Rename(COrvaneDoc* doc) {
        CHSEASubsystemTable before, after;
        before.Add("Plate1");
        after.Add("Roof");
        before.Add("Plate10");
        after.Add("Floor");
        return doc->RenameSubsystems(before, after);
    }

    std::vector<std::string> DataFiles() const {
        std::vector<std::string> files;
        for (const auto& entry : fs::directory_iterator(m_dataFolder)) files.push_back(entry.path().filename().string());
        // A directory is listed in no particular order. Sorting makes two listings comparable and
        // lets a test pair them with stored contents by index.
        std::sort(files.begin(), files.end());
        return files;
    }

    // The file read back: its run and the names of its measured project.
    void ExpectFileRenamed(const fs::path& path, const char* first, const char* second) {
        CDAQExperiment* run = CHSEAExp::ReadDAQFileFor(path.string().c_str(), nullptr);
        ASSERT_NE(run, nullptr) << path;
        EXPECT_EQ(CString(first), run->GetSubsystemName(0));
        EXPECT_EQ(CString(second), run->GetSubsystemName(1));
        EXPECT_EQ(CString("[") + first + "] <-> [" + second + "]", run->GetExpName());
        // The run read from the file brings its own project along, and the names in there are
        // checked too. Looking for "Plate1" covers Plate10 as well.
        auto* measured = dynamic_cast<CExpProject*>(run->GetProject());
        ASSERT_NE(measured, nullptr);
        CMElementList list;
        measured->CollectByClass(RUNTIME_CLASS(CMElement), list, -1);
        for (int i = 0; i < list.GetCount(); i++)
            EXPECT_EQ(-1, list.GetAt(i)->GetName().Find("Plate1")) << list.GetAt(i)->GetName().GetString();
        // The project is reached through the run, so it is released first, while the run still
        // exists.
        run->ReleaseProject();
        run->InternalRelease();
    }

    std::unique_ptr<kvtest::CMeasuredTestContext> m_context;
    CString m_output;
    std::vector<CString> m_messages;
    fs::path m_dataFolder;
    // Entry 0 is the run CD (Plate1, Plate10) and entry 1 the run ER (Plate10, Plate1). The runs
    // belong to their experiments in the project; the fixture only points to them.
    CDAQExperiment* m_runs[2] = {};
};

}  // namespace RenameSubsystemNameTest_cpp

using RenameSubsystemNameTest_cpp::RenameProject;

TEST_F(RenameProject, EveryElementAndBothMeasurementFilesFollowAndSurviveReopening) {
    CScriptedHost host;
    COrvaneDoc* doc = MakeProject();
    ASSERT_NE(doc, nullptr);
    CHSEAProject* p = doc->GetProject();
    ASSERT_TRUE(RenameSubsystemNameTest_cpp::HasName(p->GetSubsystemTable(), "Plate1"));
    ASSERT_TRUE(RenameSubsystemNameTest_cpp::HasName(p->GetSubsystemTable(), "Plate10"));
    // The search must find old names now. If it found none before the renaming, an empty result
    // afterwards would prove nothing.
    ASSERT_FALSE(RenameSubsystemNameTest_cpp::OldNamesLeft(p).empty());
    const std::vector<std::string> before = DataFiles();
    ASSERT_EQ(2u, before.size());
    // The flag is cleared so that changes left from building the project are not taken for an
    // effect of the renaming.
    doc->SetModifiedFlag(FALSE);

    EXPECT_EQ(1, Rename(doc));
    // The project was saved with the renamed files.
    EXPECT_FALSE(doc->IsModified());
    for (const std::string& place : RenameSubsystemNameTest_cpp::OldNamesLeft(p)) ADD_FAILURE() << place;
    EXPECT_TRUE(RenameSubsystemNameTest_cpp::HasName(p->GetSubsystemTable(), "Roof"));
    EXPECT_TRUE(RenameSubsystemNameTest_cpp::HasName(p->GetSubsystemTable(), "Floor"));
    EXPECT_NE(nullptr, p->FindByName("J_Floor_ROOM", -1, TRUE));
    EXPECT_NE(nullptr, p->FindByName("J_Roof_ROOM", -1, TRUE));

    // The files carry the new names, inside and outside, and the runs find them.
    const std::vector<std::string> after = DataFiles();
    // There are still two files: they were renamed and not copied beside the old ones.
    ASSERT_EQ(2u, after.size());
    for (const std::string& name : after) EXPECT_EQ(std::string::npos, name.find("Plate1")) << name;
    // The default name is worked out from the run's present names, so the same call that gave the
    // Plate1 path earlier now gives the Roof path.
    const std::filesystem::path cd = m_dataFolder / m_runs[0]->GetDefaultDAQFileName().GetString();
    const std::filesystem::path er = m_dataFolder / m_runs[1]->GetDefaultDAQFileName().GetString();
    EXPECT_EQ(CString(cd.string().c_str()), m_runs[0]->FindDAQFile(FALSE));
    EXPECT_EQ(CString(er.string().c_str()), m_runs[1]->FindDAQFile(FALSE));
    ExpectFileRenamed(cd, "Roof", "Floor");
    ExpectFileRenamed(er, "Floor", "Roof");

    // Opened again as it was saved: the same.
    const std::string path = doc->GetPathName().GetString();
    ASSERT_FALSE(path.empty());
    COrvaneDoc* loaded = NewDoc();
    // A second document reads the project from disk, so names that were changed in memory but not
    // saved would come to light here.
    ASSERT_TRUE(loaded->OnOpenDocument(path.c_str()));
    CHSEAProject* back = loaded->GetProject();
    for (const std::string& place : RenameSubsystemNameTest_cpp::OldNamesLeft(back)) ADD_FAILURE() << "reopened: " << place;
    EXPECT_TRUE(RenameSubsystemNameTest_cpp::HasName(back->GetSubsystemTable(), "Roof"));
    EXPECT_TRUE(RenameSubsystemNameTest_cpp::HasName(back->GetSubsystemTable(), "Floor"));
    CMElementList runs;
    back->CollectByClass(RUNTIME_CLASS(CDAQExperiment), runs, -1);
    ASSERT_EQ(2, runs.GetCount());
    for (int i = 0; i < runs.GetCount(); i++)
        EXPECT_FALSE(static_cast<CDAQExperiment*>(runs.GetAt(i))->FindDAQFile(FALSE).IsEmpty());
}

TEST_F(RenameProject, AReadOnlyFileIsReportedAndKeepsItsRunsNames) {
    CScriptedHost host;
    COrvaneDoc* doc = MakeProject();
    ASSERT_NE(doc, nullptr);
    // The path and the bytes are taken before the renaming, as the checks afterwards need the old
    // state to compare with.
    const std::filesystem::path er = m_dataFolder / m_runs[1]->GetDefaultDAQFileName().GetString();
    const std::string bytes = RenameSubsystemNameTest_cpp::ReadFile(er);
    ASSERT_EQ(0, chmod(er.string().c_str(), 0444));

    // One file that cannot be written does not stop the rest: the result is 0, and the project is
    // saved and no longer modified.
    EXPECT_EQ(0, Rename(doc));
    EXPECT_FALSE(doc->IsModified());
    // The report names the file by its path.
    EXPECT_NE(-1, m_output.Find("##### FAILED TO SAVE DAQ FILE #####"));
    EXPECT_NE(-1, m_output.Find(er.string().c_str()));
    // The file and its run are as they were; the other run and its file followed.
    EXPECT_EQ(bytes, RenameSubsystemNameTest_cpp::ReadFile(er));
    // The run stays with its file. Had it taken the new names, its default file name would no
    // longer match the file on disk, and FindDAQFile would look for one that does not exist.
    EXPECT_EQ(CString("Plate10"), m_runs[1]->GetSubsystemName(0));
    EXPECT_EQ(CString("Plate1"), m_runs[1]->GetSubsystemName(1));
    EXPECT_EQ(CString(er.string().c_str()), m_runs[1]->FindDAQFile(FALSE));
    EXPECT_EQ(CString("Roof"), m_runs[0]->GetSubsystemName(0));
    const std::filesystem::path cd = m_dataFolder / m_runs[0]->GetDefaultDAQFileName().GetString();
    EXPECT_EQ(CString(cd.string().c_str()), m_runs[0]->FindDAQFile(FALSE));
    ExpectFileRenamed(cd, "Roof", "Floor");
    EXPECT_TRUE(RenameSubsystemNameTest_cpp::HasName(doc->GetProject()->GetSubsystemTable(), "Roof"));
    // The write permission taken away above is given back at the end.
    chmod(er.string().c_str(), 0644);
}

TEST_F(RenameProject, AFileThatCannotTakeItsNewNamePutsItsRunBack) {
    CScriptedHost host;
    COrvaneDoc* doc = MakeProject();
    ASSERT_NE(doc, nullptr);
    const std::filesystem::path cd = m_dataFolder / m_runs[0]->GetDefaultDAQFileName().GetString();
    const std::string bytes = RenameSubsystemNameTest_cpp::ReadFile(cd);
    // Another file already bears the new name.
    const std::filesystem::path taken = m_dataFolder / "CD000001_01-Roof-Floor.daq";
    std::ofstream(taken) << "another file";

    EXPECT_EQ(0, Rename(doc));
    EXPECT_NE(-1, m_output.Find("##### FAILED TO RENAME DAQ FILE #####"));
    EXPECT_NE(-1, m_output.Find(cd.string().c_str()));
    // The old file is compared by content and not only by name, since the new names are stored
    // inside it too and have to be gone again. The file in the way must not be overwritten either.
    EXPECT_EQ(bytes, RenameSubsystemNameTest_cpp::ReadFile(cd));
    EXPECT_EQ("another file", RenameSubsystemNameTest_cpp::ReadFile(taken));
    EXPECT_EQ(CString("Plate1"), m_runs[0]->GetSubsystemName(0));
    EXPECT_EQ(CString("[Plate1] <-> [Plate10]"), m_runs[0]->GetExpName());
    EXPECT_EQ(CString(cd.string().c_str()), m_runs[0]->FindDAQFile(FALSE));
    // The ER run is independent of the failure and keeps its new names.
    EXPECT_EQ(CString("Floor"), m_runs[1]->GetSubsystemName(0));
}

// A run that names its file itself (a stored file name, here with a suffix of the user's) finds
// its file after the renaming: the file takes the run's renamed name, not the default pattern's.
TEST_F(RenameProject, AFileNamedByItsRunKeepsTheRunsName) {
    CScriptedHost host;
    COrvaneDoc* doc = MakeProject();
    ASSERT_NE(doc, nullptr);
    const std::filesystem::path cd = m_dataFolder / m_runs[0]->GetDefaultDAQFileName().GetString();
    const std::filesystem::path own = m_dataFolder / "CD000001_01-Plate1-Plate10_take2.daq";
    // The file is moved first and the run told afterwards; from then on the default name no longer
    // leads to the file, and only the stored one does.
    std::filesystem::rename(cd, own);
    m_runs[0]->SetDAQFileName("CD000001_01-Plate1-Plate10_take2.daq");
    ASSERT_EQ(CString(own.string().c_str()), m_runs[0]->FindDAQFile(FALSE));

    EXPECT_EQ(1, Rename(doc));
    // The plate names inside the stored name are replaced and the rest stays, so "_take2"
    // survives. The default pattern would have given "CD000001_01-Roof-Floor.daq".
    const std::filesystem::path renamed = m_dataFolder / "CD000001_01-Roof-Floor_take2.daq";
    EXPECT_TRUE(std::filesystem::exists(renamed));
    EXPECT_FALSE(std::filesystem::exists(own));
    EXPECT_EQ(CString("CD000001_01-Roof-Floor_take2.daq"), m_runs[0]->GetDAQFileName());
    EXPECT_EQ(CString(renamed.string().c_str()), m_runs[0]->FindDAQFile(FALSE));
    ExpectFileRenamed(renamed, "Roof", "Floor");
}

TEST_F(RenameProject, AMissingFileIsReportedFirstAndCancelChangesNothing) {
    CScriptedHost host;
    COrvaneDoc* doc = MakeProject();
    ASSERT_NE(doc, nullptr);
    const std::filesystem::path er = m_dataFolder / m_runs[1]->GetDefaultDAQFileName().GetString();
    std::filesystem::remove(er);
    const std::string path = ProjectFolder() + "/Plates.orv";
    // The project is saved after the file was removed, and these bytes are the measure for the
    // comparison at the end.
    ASSERT_TRUE(doc->OnSaveDocument(path.c_str()));
    const std::string saved = apptest::ReadBytes(path);

    // The answer is set up before the call because the question appears while Rename is running.
    // It is recognised by the report's file name in its text.
    host.AnswerMessageBox("RenameErrorReport.txt", IDCANCEL);
    EXPECT_EQ(-1, Rename(doc));
    EXPECT_FALSE(doc->IsModified());
    const std::string report = RenameSubsystemNameTest_cpp::ReadFile(std::filesystem::path(theApp.GetLogFilesFolder().GetString()) / "RenameErrorReport.txt");
    // Position 0 means that the report begins with this heading.
    EXPECT_EQ(0u, report.find("##### DAQ FILE NOT FOUND #####"));
    ASSERT_TRUE(doc->OnSaveDocument(path.c_str()));
    // Saving again and comparing the bytes covers the whole project: a single name changed in
    // memory despite the cancel would make the two files differ.
    EXPECT_EQ(saved, apptest::ReadBytes(path));
}

// A project that cannot be saved (a folder bears its file's name) is not renamed: the question's
// promise that project and files change together holds both ways, so every name goes back, the
// files stay as they were and nothing is written beside them; the message says why.
TEST_F(RenameProject, AProjectThatCannotBeSavedIsNotRenamed) {
    CScriptedHost host;
    COrvaneDoc* doc = MakeProject();
    ASSERT_NE(doc, nullptr);
    const std::vector<std::string> files = DataFiles();
    std::vector<std::string> bytes;
    // The contents are stored in the order of the file names, so that bytes[i] belongs to files[i]
    // in the loop at the end.
    for (const std::string& name : files) bytes.push_back(RenameSubsystemNameTest_cpp::ReadFile(m_dataFolder / name));
    namespace fs = std::filesystem;
    const fs::path project = doc->GetPathName().GetString();
    // The project file makes way for a folder of the same path. A file cannot be written where a
    // folder stands, so the save within Rename must fail.
    fs::remove(project);
    fs::create_directories(project);
    // With the flag cleared beforehand, the later check shows that taking the names back also
    // leaves the document unmodified.
    doc->SetModifiedFlag(FALSE);

    host.AnswerMessageBox("could not be saved with the new names", IDOK);
    EXPECT_EQ(-1, Rename(doc));
    EXPECT_NE(-1, host.MessageBoxes().back().text.Find(project.string().c_str())) << host.MessageBoxes().back().text.GetString();
    EXPECT_FALSE(doc->IsModified());
    // Here leftovers are wanted: the old names must be back in the project's table, in the slots
    // of the runs and in their experiment names.
    EXPECT_FALSE(RenameSubsystemNameTest_cpp::OldNamesLeft(doc->GetProject()).empty());
    EXPECT_TRUE(RenameSubsystemNameTest_cpp::HasName(doc->GetProject()->GetSubsystemTable(), "Plate1"));
    EXPECT_FALSE(RenameSubsystemNameTest_cpp::HasName(doc->GetProject()->GetSubsystemTable(), "Roof"));
    EXPECT_EQ(CString("Plate1"), m_runs[0]->GetSubsystemName(0));
    EXPECT_EQ(CString("[Plate10] <-> [Plate1]"), m_runs[1]->GetExpName());
    // The list must be equal before the loop runs, as it pairs names and contents by index. It
    // also shows that no extra file was left in the data folder.
    ASSERT_EQ(files, DataFiles());
    for (std::size_t i = 0; i < files.size(); i++)
        EXPECT_EQ(bytes[i], RenameSubsystemNameTest_cpp::ReadFile(m_dataFolder / files[i])) << files[i];
    for (int i = 0; i < 2; i++) EXPECT_FALSE(m_runs[i]->FindDAQFile(FALSE).IsEmpty()) << i;
}
