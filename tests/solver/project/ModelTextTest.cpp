// The sections written after an exported Hybrid SEA model (read back by the model text importer
// and the mass/volume reader) and the scaling of a model by masses and volumes.
#include "ResultTestUtil.h"

#include <cstdio>
#include <fstream>

#include "app/IPSSList.h"
#include "core/DataSetTestUtil.h"
#include "core/HSEAClfFunction.h"
#include "expsea/HSEADaqData.h"
#include "import/ModelData.h"
#include "import/ModelSubsystem.h"
#include "platform/base/File.h"
#include "platform/base/Path.h"
#include "solver/HSEAGeneralData.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAModelIO.h"
#include "solver/TvDataImporter.h"
#include "solver/UpdateLog.h"

using namespace result_test;

namespace {

// 30,000 short fields: a line of 90,000 characters.
std::string LongTail() {
    std::string tail;
    // The tab that opens each piece ends the field before it, so "2" + LongTail() still begins
    // with a complete field 2.
    for (int i = 0; i < 30000; i++) tail += "\t1 ";
    return tail;
}

// Lets the expected strings use a bare \n, whichever line ends the written file has.
std::string WithoutCarriageReturns(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

// The example's two steel plates and room (masses 15.6 kg, volume 1 m³) in three bands, with a
// Hybrid SEA model over their waves: FLOOR and WALL coupled to each other and to the room, the
// in-plane wave FLOOR-E coupled to FLOOR-F.
class ModelText : public ResultFixture {
protected:
    // The imported parts carry plain names and the model's subsystems carry wave suffixes, so
    // FLOOR stands behind both FLOOR-F and FLOOR-E. The scaling tests depend on this pairing.
    void SetUp() override {
        ResultFixture::SetUp();
        AddImported({{"FLOOR", 1, 15.6}, {"WALL", 1, 15.6}, {"ROOM", 8, 1.0}});
        imported->SetFrequencyDomain(0, 500, 800, 0);
        CSEAModelData* source = AddModel({"FLOOR-F", "WALL-F", "ROOM-", "FLOOR-E"}, {500, 630, 800});
        for (int b = 0; b < 3; b++) {
            for (int i = 0; i < 4; i++) {
                // The densities 1, 2, 3 and 4 differ by subsystem, so a mix-up of row and column
                // shows in the values.
                SetModalDensity(source, b, i, 1.0 + i);
                AddDlf(source, b, i, 0.01);
            }
            // The indices follow the name list given to AddModel: 0 is FLOOR-F, 1 WALL-F, 2 ROOM-
            // and 3 FLOOR-E.
            Couple(source, b, 0, 1, 1e-3);
            Couple(source, b, 0, 2, 2e-3);
            Couple(source, b, 1, 2, 3e-3);
            Couple(source, b, 0, 3, 4e-3);
        }
        model = new CHSEAModelData(source, project, 1, 0, FALSE, TRUE);
        // From here the tests only borrow the pointer: none of them releases the model, unlike the
        // objects that have no parent.
        project->AddChild(model);
    }
    // GoogleTest calls this after a failed ASSERT too, so the temporary files are removed however
    // a test ends.
    void TearDown() override {
        for (const CString& path : paths) std::remove(path.GetString());
        ResultFixture::TearDown();
    }
    CString NewPath() {
        // The path is recorded before anyone uses it; a file made past this method would be left
        // behind.
        paths.push_back(CreateTempFile("txt"));
        return paths.back();
    }
    CString WriteText(const std::string& text) {
        CString path = NewPath();
        // Binary mode keeps the line ends exactly as the test gives them. The temporary stream
        // closes at the end of the statement, so the text is complete on disk before a reader
        // opens it.
        std::ofstream(path.GetString(), std::ios::binary) << text;
        return path;
    }
    CASEAModelData* Analytical() { return project->GetASEAModelData(FALSE); }
    // Gives the raw matrix entry, which is a loss factor weighted by modal density and negative
    // off the diagonal, so it must not be compared with what GetDirectClf returns. Names are
    // looked up separately for row and column.
    double Entry(int b, const char* row, const char* col) {
        CHSEAMatrixFunction* M = model->GetEtaMatrix(FALSE);
        return *M->GetValuePtr(b, M->GetRowIndex(row), M->GetColIndex(col));
    }
    // Flattens the matrix by band, then row, then column: entry (b, r, c) lands at 16b + 4r + c,
    // so band 1, row 0, column 1 is at 17. Code that walks the result must nest its loops in the
    // same order.
    std::vector<double> Entries() {
        std::vector<double> v;
        CHSEAMatrixFunction* M = model->GetEtaMatrix(FALSE);
        for (int b = 0; b < 3; b++)
            for (UINT r = 0; r < 4; r++)
                for (UINT c = 0; c < 4; c++) v.push_back(*M->GetValuePtr(b, r, c));
        return v;
    }
    // Messages pile up during a test, so a loop over cases has to clear them before it counts.
    int Count(UINT nID) {
        return static_cast<int>(std::count_if(Messages().begin(), Messages().end(),
                                              [&](const auto& m) { return m.first == nID; }));
    }
    CHSEAModelData* model = nullptr;
    std::vector<CString> paths;
};

TEST_F(ModelText, SectionsAfterTheModelReadBack) {
    CHSEASubsystemTable inputs;
    // Entered as ROOM, FLOOR, yet expected in the text as FLOOR, ROOM: the written section does
    // not follow the order of entry.
    inputs.Add("ROOM");
    inputs.Add("FLOOR");
    project->GetInputGroups()->SetInputSubsystems(inputs, project);
    // The first two sets have the same kind and differ in name. Only the one whose name starts
    // with "Multiple Experimental CLFs" may reach the text, so the kind alone does not select a
    // set.
    const char* sets[][2] = {{"Multiple Experimental CLFs A", "95"}, {"Other CLFs", "95"},
                             {"Multiple Experimental Target Energies B", "93"}};
    for (auto& s : sets) {
        auto* set = new CHSEAGeneralData(s[0], project, std::atoi(s[1]), model->GetOctaveManager());
        // The set takes its values from the model, which is why the block read back further down
        // can be compared with the model's own CLF.
        set->FindOrAddClfFunction("WALL-F", "FLOOR-F", model, TRUE);
        project->AddChild(set);
    }
    auto* result = new CHSEAResultData(model, "", "One watt", project);
    ASSERT_TRUE(result->SetUnitInputPower("WALL-F"));
    project->AddChild(result);

    const CString path = NewPath();
    {
        // The inner scope destroys the file object, which closes the file, before ReadFile and the
        // importer open the same path.
        CStdioFile file(path, CFile::modeCreate | CFile::modeWrite);
        file.WriteString("#Hybrid SEA Model\n");
        ASSERT_TRUE(model->WriteTextHeader(file));
        CHSEAModelIO io;
        ASSERT_TRUE(io.WriteModelSections(&file, project, model));
        // A null file is refused with FALSE. The two calls together may log message 7257 once, as
        // the count below checks.
        EXPECT_FALSE(io.WriteModelSections(nullptr, project, model));
    }
    EXPECT_EQ(Count(7257), 1);  // no experimental data: no target section
    const std::string text = WithoutCarriageReturns(ReadFile(path.GetString()));
    EXPECT_NE(text.find("\n#Source Subsystems\n[Src]\tFLOOR\n[Src]\tROOM\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("#Target ERs"), std::string::npos);
    EXPECT_NE(text.find("\n#Multiple Experimental CLFs\n[Multiple Experimental CLFs A"), std::string::npos) << text;
    EXPECT_EQ(text.find("[Other CLFs"), std::string::npos);
    EXPECT_NE(text.find("\n#Multiple Experimental Target Energies\n[Multiple Experimental Target Energies B"),
              std::string::npos);
    EXPECT_NE(text.find("\n#1W Input Power Data\n[1W [WALL-F]]\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n#Mass/Volume\n#Shell\t"), std::string::npos) << text;

    // The model text importer reads the model and the multi-experiment blocks back.
    CTvDataImporter importer;
    CTvDataImportOptions options;
    options.m_strPath = path;
    importer.SetOptions(&options);
    ASSERT_EQ(importer.Import(), 1);
    auto* read = dynamic_cast<CHSEAModelData*>(importer.GetResult());
    ASSERT_NE(read, nullptr);
    // EXPECT_DOUBLE_EQ allows a difference of four units in the last place, so the text has to
    // carry nearly the full precision of a double.
    EXPECT_DOUBLE_EQ(read->GetDirectClf("WALL-F", "ROOM-", 2), model->GetDirectClf("WALL-F", "ROOM-", 2));
    CMElementList clfs, ers;
    // One block comes back although two sets of this kind were built, because "Other CLFs" was not
    // written.
    EXPECT_EQ(importer.ReadClfDataBlocks(clfs), 1);
    EXPECT_EQ(importer.ReadErDataBlocks(ers), 1);
    ASSERT_EQ(clfs.GetCount(), 1);
    ASSERT_EQ(ers.GetCount(), 1);
    EXPECT_DOUBLE_EQ(static_cast<CHSEAData*>(clfs.GetAt(0))->GetDirectClf("WALL-F", "FLOOR-F", 1),
                     model->GetDirectClf("WALL-F", "FLOOR-F", 1));
    // The objects read back were never added to a parent, so the test has to release them itself.
    clfs.GetAt(0)->InternalRelease();
    ers.GetAt(0)->InternalRelease();
    read->InternalRelease();

    // And the mass/volume reader the shell and cavity lines.
    CHSEAModelIO io;
    // Reads the whole file again from its start; the reader has to pass over the model and the
    // other sections to find its lines.
    CStdioFile file(path, CFile::modeRead);
    ASSERT_TRUE(io.ReadMassVolume(file));
    ASSERT_EQ(io.GetMassVolumeCount(), 3);
    EXPECT_EQ(io.FindMassVolume("FLOOR"), 15.6);
    EXPECT_EQ(io.FindMassVolume("ROOM"), 1.0);
    // An unknown name gives 0.0, the same as a shell line without a mass, so the result alone does
    // not tell the two apart.
    EXPECT_EQ(io.FindMassVolume("NONE"), 0.0);
    CString name;
    // Starts at 1 so that the reset to 0 by the call is visible. Index 3 is one past the last
    // entry, 2.
    double value = 1;
    io.GetMassVolume(3, name, value);
    EXPECT_TRUE(name.IsEmpty());
    EXPECT_EQ(value, 0.0);
}

TEST_F(ModelText, TargetSectionOfTheExperimentalData) {
    auto* daq = new CHSEADaqData(project, model->GetOctaveManager());
    project->AddChild(daq);
    // With this set below the experimental data, the target section that the previous test finds
    // absent is written and message 7257 is not logged.
    auto* set = new CHSEAVectorFunction("Set 1", daq->GetSubsystemTable(), 3, daq, CHSEADaqData::kExpSetID);
    daq->AddChild(set);
    const CString path = NewPath();
    {
        CStdioFile file(path, CFile::modeCreate | CFile::modeWrite);
        CHSEAModelIO io;
        ASSERT_TRUE(io.WriteModelSections(&file, project, model));
    }
    EXPECT_EQ(Count(7257), 0);
    const std::string text = WithoutCarriageReturns(ReadFile(path.GetString()));
    EXPECT_NE(text.find("\n#Target ERs\n[Set 1]\t23\n"), std::string::npos) << text;
}

TEST_F(ModelText, MassVolumeLines) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::pair<std::string, double>> entries;
        // How often message 8538 is expected for the text.
        int tooLong;
    };
    // Counting the tag, the value is the seventh field of a shell line and the fifth of a cavity
    // line: 7.5 and 2.5 in the first case. The limit applies to a field, not to the line: 300
    // characters in one name drop that line while the next is still read, and a huge line of short
    // fields passes without a message.
    const Case cases[] = {
        {"shell and cavity fields", "x\n<Shell>\tP\tSteel\t1\t0.002\t4\t7.5\tNone\n<Cavity>\tR\tAir\t6\t2.5\t\n",
         {{"P", 7.5}, {"R", 2.5}}, 0},
        {"a short shell line reads 0", "<Shell>\tP\tSteel\t1\n", {{"P", 0.0}}, 0},
        {"an overlong field leaves its line out",
         "<Shell>\t" + std::string(300, 'N') + "\tS\t1\t0\t4\t7\n<Cavity>\tR\tAir\t6\t2\t\n", {{"R", 2.0}}, 1},
        {"a line longer than any buffer", "<Cavity>\tR\tAir\t6\t2" + LongTail() + "\n", {{"R", 2.0}}, 0},
    };
    for (const Case& c : cases) {
        Messages().clear();
        CHSEAModelIO io;
        CStdioFile file(WriteText(c.text), CFile::modeRead);
        // Leaving out an overlong line does not make the call fail; just the message reports it.
        EXPECT_TRUE(io.ReadMassVolume(file)) << c.what;
        ASSERT_EQ(io.GetMassVolumeCount(), static_cast<int>(c.entries.size())) << c.what;
        for (std::size_t i = 0; i < c.entries.size(); i++) {
            CString name;
            double value = 0;
            io.GetMassVolume(static_cast<int>(i), name, value);
            EXPECT_EQ(name.str(), c.entries[i].first) << c.what;
            EXPECT_EQ(value, c.entries[i].second) << c.what;
        }
        EXPECT_EQ(Count(8538), c.tooLong) << c.what;
    }
}

TEST_F(ModelText, ScalingByAFileOfMassesAndVolumes) {
    // The floor is twice as heavy in the new analytical model: its ratio old/new is 0.5.
    static_cast<CModelShell*>(set->GetChild(0))->m_dMass = 31.2;
    // Taken after the new mass is set and before the scaling, as the base for the factors below.
    const std::vector<double> before = Entries();
    CHSEAModelScale scale;
    ASSERT_TRUE(scale.ScaleByFile(model, (std::string(KV_SOURCE_DIR) + "/examples/two_plates_room.dat").c_str(), Analytical()));
    // The ratio is 15.6 / 31.2 = 0.5. It can be asked for by a subsystem name with its wave suffix
    // or, as for WALL, by the plain name.
    EXPECT_EQ(scale.GetScaleRatio("FLOOR-F"), 0.5);
    EXPECT_EQ(scale.GetScaleRatio("WALL"), 1.0);
    const std::vector<double> after = Entries();
    const char* names[] = {"FLOOR-F", "WALL-F", "ROOM-", "FLOOR-E"};
    std::size_t i = 0;
    for (int b = 0; b < 3; b++)
        for (const char* row : names)
            for (const char* col : names) {
                double factor = 1.0;
                // The diagonal and the in-plane wave FLOOR-E keep their values, even where FLOOR-E
                // is coupled to FLOOR-F. Otherwise the FLOOR-F column is multiplied by the ratio
                // 0.5 and the FLOOR-F row by its inverse, 2. WALL-F and ROOM- both have ratio 1,
                // so the entries between them stay.
                if (std::string(row) != col && std::string(row) != "FLOOR-E" && std::string(col) != "FLOOR-E") {
                    if (std::string(col) == "FLOOR-F") factor = 0.5;
                    if (std::string(row) == "FLOOR-F") factor = 2.0;
                }
                EXPECT_DOUBLE_EQ(after[i], before[i] * factor) << row << " " << col << " band " << b;
                i++;
            }
    // One change of the model: the four scaled CLFs in every band.
    ASSERT_EQ(model->GetUpdateLogCount(), 1);
    // FLOOR-F with WALL-F and with ROOM-, in both directions, makes 4 CLFs; times 3 bands that is
    // 12. Pairs whose factor is 1 are not logged.
    EXPECT_EQ(model->GetUpdateLog(0)->GetUpdateCount(), 12);

    // A file that cannot be read, or that holds no shell or cavity line, scales nothing.
    const dstest::Bytes bytes = dstest::StoreObject(model);
    struct Bad {
        const char* what;
        CString path;
        UINT message;
    };
    const Bad bad[] = {{"no such file", "/no/such/mass_volume.dat", 8042},
                       {"no shell or cavity line", WriteText("#Mass/Volume\nnothing\n"), 8539}};
    for (const Bad& b : bad) {
        Messages().clear();
        // A new scaler for each case, so that no ratios from the successful run can take part.
        CHSEAModelScale failing;
        EXPECT_FALSE(failing.ScaleByFile(model, b.path, Analytical())) << b.what;
        EXPECT_EQ(Count(b.message), 1) << b.what;
        // The reference was stored after the successful scaling, so a failed call may alter
        // nothing that the model stores, not just leave its CLFs alone.
        EXPECT_TRUE(dstest::StoreObject(model) == bytes) << b.what;
    }
}

TEST_F(ModelText, ScalingFromAnOldAnalyticalModelWithMeasuredModalDensities) {
    // The old analytical model: a lighter wall (7.8 kg, ratio 0.5) and the same room.
    auto* old = new CASEAModelData(nullptr);
    auto* oldImported = new CModelData(old);
    old->AddChild(oldImported);
    auto* oldSet = new CModelSubsystemSet(oldImported);
    oldImported->AddChild(oldSet);
    // Only the two shells are added, so the old model has no entry for the room.
    for (auto [name, mass] : {std::pair<const char*, double>{"FLOOR", 15.6}, {"WALL", 7.8}}) {
        auto* shell = new CModelShell(name, oldSet, 13);
        shell->SetSubsystemType(1);
        shell->m_dMass = mass;
        oldSet->AddChild(shell);
    }
    CHSEASubsystemTable table;
    table.Add("ROOM-");
    CHSEAVectorFunction measured("n", &table, 3, nullptr, 4);
    *measured.GetValuePtr(0, 0) = 6.0;
    // Both reference values must be read before ScaleByModels changes the model.
    const double clf = model->GetDirectClf("ROOM-", "WALL-F", 0);
    const double wallToFloor = Entry(1, "FLOOR-F", "WALL-F");

    CHSEAModelScale scale;
    // The wall's ratio is 7.8 / 15.6 = 0.5 and the floor's is 1. The measured density replaces the
    // room's 3.0 in band 0 by 6.0, and the room's CLF to the wall has to survive that doubling.
    ASSERT_TRUE(scale.ScaleByModels(model, old, Analytical(), &measured));
    EXPECT_EQ(model->GetModalDensity("ROOM-", 0), 6.0);
    EXPECT_DOUBLE_EQ(model->GetDirectClf("ROOM-", "WALL-F", 0), clf);  // the room has no old volume
    // The wall is the column here, so its ratio applies directly, as for the FLOOR-F column in the
    // test above.
    EXPECT_DOUBLE_EQ(Entry(1, "FLOOR-F", "WALL-F"), 0.5 * wallToFloor);
    // The new density and the scaled CLFs count as a single change of the model.
    EXPECT_EQ(model->GetUpdateLogCount(), 1);
    // The old model was created without a parent, so nothing else releases it.
    old->InternalRelease();
}

}  // namespace
