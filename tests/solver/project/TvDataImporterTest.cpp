// The model text importer: Hybrid SEA model text files with and without a version line, the
// kinds it refuses, the multi-experiment blocks, the compatibility check and data-set loading.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "core/DataSetTestUtil.h"
#include "core/ElementKinds.h"
#include "core/HSEAClfFunction.h"
#include "core/HSEAMatrixFunction.h"
#include "core/TreeNode.h"
#include "import/ImportMessage.h"
#include "solver/TvDataImporter.h"
#include "platform/base/Archive.h"
#include "platform/base/File.h"
#include "platform/base/Path.h"
#include "solver/GClfData.h"
#include "solver/HSEAGeneralData.h"
#include "solver/HSEAModelData.h"
#include "solver/project/ModelTestUtil.h"
#include "support/TestContext.h"

namespace {

// Message ids and texts are kept in parallel, in the order of reporting. SetUp empties the ids but
// not g_texts, so a test that reads the texts clears them itself.
std::vector<UINT> g_tvDataImporterMessages;
std::vector<CString> g_texts;
void CollectMessage_TvDataImporter(UINT nID, const CString& strText) {
    g_tvDataImporterMessages.push_back(nID);
    g_texts.push_back(strText);
}

// The fixture builds a fresh three-band Hybrid SEA model for each test, catches messages through
// the test context, and offers helpers that write import files and run an importer on them.
class Importer : public model_test::ProjectFixture {
protected:
    void SetUp() override {
        ProjectFixture::SetUp();
        g_tvDataImporterMessages.clear();
        m_testContext.onMessage = &CollectMessage_TvDataImporter;
        // The source model is scaffolding: the hybrid model is built from it, then the source is
        // released and the tests work with model alone.
        CSEAModelData* source = model_test::MakeModel(nullptr, "A", {"Plate1-F", "Plate2-F", "Cav1-"}, {500, 630, 800});
        model_test::Couple(source, "Plate1-F", "Plate2-F", 2e-3);
        model_test::Couple(source, "Plate2-F", "Cav1-", 1e-3);
        for (const char* s : {"Plate1-F", "Plate2-F", "Cav1-"}) model_test::Damp(source, s, 0.01);
        model = new CHSEAModelData(source, nullptr, 1, 0, FALSE, TRUE);
        source->InternalRelease();
        model->SetElementName("Car");
        // This pair is not coupled in the source model, so the value can come back only through
        // the global CLFs. It is set in band 1 (630 Hz), where the import test reads 4e-4 again.
        CHSEAClfFunction* g = model->GetGClfData()->AddClf("Plate1-F", "Cav1-", 16, nullptr);
        *g->GetClfValuePtr(1, 0) = 4e-4;
    }
    void TearDown() override {
        for (CString& path : m_paths) std::remove(path);
        model->InternalRelease();
        ProjectFixture::TearDown();
    }
    // Every path is recorded so that TearDown can delete the file. The return is by value because
    // a later push_back may move the vector's elements.
    CString NewPath() {
        m_paths.push_back(CreateTempFile("imp"));
        return m_paths.back();
    }
    // Binary mode keeps the line ends exactly as given. The temporary stream closes at the end of
    // its statement, so the file is complete when the path is returned; an empty text leaves a
    // file of zero bytes.
    CString WriteText(const std::string& text) {
        CString path = NewPath();
        std::ofstream(path.GetString(), std::ios::binary) << text;
        return path;
    }
    // The model exported as the project writes it, with two multi-experiment CLF blocks and one
    // energy-ratio block after it.
    CString Export(bool bVersion) {
        CString path = NewPath();
        CStdioFile file(path, CFile::modeCreate | CFile::modeWrite);
        // With the version line the kind line is the fourth line of the file; without it, the kind
        // line comes first. Both layouts have to lead to the same model.
        if (bVersion) file.WriteString("#@05/01/2024 10:00 1.0.0 build(1) [Hybrid SEA Model]\n# /p/car\n#\n");
        file.WriteString("#Hybrid SEA Model\n");
        // EXPECT rather than ASSERT, since the fatal assertions of googletest need a function that
        // returns void.
        EXPECT_TRUE(model->WriteTextHeader(file));
        // This section belongs neither to the model nor to a block, so the block readers have to
        // get past it.
        file.WriteString("\n#Source Subsystems\n[Src]\tPlate1-F\n");
        // Each row holds the heading line and the name of the data set. The energy block sits
        // between the two CLF blocks, so each reader must step over blocks of the other sort
        // without stopping there.
        const char* blocks[][2] = {{"Multiple Experimental CLFs", "Multiple Experimental CLFs 1"},
                                   {"Multiple Experimental Target Energies", "Targets"},
                                   {"Multiple Experimental CLFs", "Multiple Experimental CLFs 2"}};
        for (auto& b : blocks) {
            // All three sets are written with the CLF kind, including the energy one. The kind
            // expected after reading therefore follows from the heading line, not from the object
            // that was written.
            CHSEAGeneralData set(b[1], nullptr, kKindMultiExpClfData, model->GetOctaveManager());
            // The first function takes its values from model, the second has no source. They are
            // added with Plate2-F ahead of Cav1-, the reverse of the sorted order expected after
            // reading.
            set.FindOrAddClfFunction("Plate2-F", "Plate1-F", model, TRUE);
            set.FindOrAddClfFunction("Cav1-", "Plate1-F", nullptr, TRUE);
            CString line;
            line.Format("\n#%s\n", b[0]);
            file.WriteString(line);
            EXPECT_TRUE(set.WriteTextHeader(file));
        }
        return path;
    }
    // The path goes into the options before they are handed over, and the options are set before
    // Import runs. The result is 1 for a model that was read and 0 for a refusal.
    int Import(CTvDataImporter& importer, CTvDataImportOptions& options, const CString& path) {
        options.m_strPath = path;
        importer.SetOptions(&options);
        return importer.Import();
    }
    // The fixture holds one reference to this model from SetUp to TearDown.
    CHSEAModelData* model = nullptr;
    std::vector<CString> m_paths;
    kvtest::CTestContext m_testContext;
};

TEST_F(Importer, HybridModelTextsWithAndWithoutVersion) {
    for (bool bVersion : {true, false}) {
        g_tvDataImporterMessages.clear();
        CTvDataImporter importer;
        CTvDataImportOptions options;
        ASSERT_EQ(Import(importer, options, Export(bVersion)), 1) << bVersion;
        EXPECT_TRUE(g_tvDataImporterMessages.empty());
        auto* read = dynamic_cast<CHSEAModelData*>(importer.GetResult());
        ASSERT_NE(read, nullptr);
        CString expected;
        // The imported name is the element name from the file plus the new object's serial number:
        // "Car" with serial number 7 would become "Car #7".
        expected.Format("Car #%d", read->GetSerialNumber());
        EXPECT_EQ(read->GetName(), expected);
        CTreeNode* version = read->GetTreeNode()->GetNode("IMPORTED FILE\\HSEA MODEL\\IMPORTED FILE VERSION",
                                                          FALSE, FALSE, nullptr);
        ASSERT_NE(version, nullptr);
        // The node holds the version line without its leading "#@", or the word UNKNOWN if the
        // file has no such line.
        EXPECT_EQ(version->GetValue(), bVersion ? "05/01/2024 10:00 1.0.0 build(1) [Hybrid SEA Model]" : "UNKNOWN");

        // The same loss matrix and global CLFs as the exported model.
        CHSEAMatrixFunction* A = model->GetEtaMatrix(FALSE);
        CHSEAMatrixFunction* B = read->GetEtaMatrix(FALSE);
        ASSERT_NE(B, nullptr);
        ASSERT_EQ(B->GetRowCount(), A->GetRowCount());
        // Three bands, as many as the fixture has centres. The comparison allows a few units in
        // the last place, so the text must carry the values at nearly full precision.
        for (int k = 0; k < 3; k++)
            for (UINT r = 0; r < A->GetRowCount(); r++)
                for (UINT c = 0; c < A->GetColCount(); c++)
                    EXPECT_DOUBLE_EQ(*B->GetValuePtr(k, r, c), *A->GetValuePtr(k, r, c));
        EXPECT_EQ(read->GetGlobalClf("Plate1-F", "Cav1-", 1, -1, nullptr), 4e-4);

        // The blocks in file order.
        CMElementList clfs, ers;
        // The return value signals success and is not a count: two CLF blocks are read here and
        // the result is still 1.
        EXPECT_EQ(importer.ReadClfDataBlocks(clfs), 1);
        EXPECT_EQ(importer.ReadErDataBlocks(ers), 1);
        ASSERT_EQ(clfs.GetCount(), 2);
        ASSERT_EQ(ers.GetCount(), 1);
        EXPECT_EQ(clfs.GetAt(0)->GetName(), "Multiple Experimental CLFs 1");
        EXPECT_EQ(clfs.GetAt(1)->GetName(), "Multiple Experimental CLFs 2");
        EXPECT_EQ(clfs.GetAt(0)->GetID(), kKindMultiExpClfData);
        EXPECT_EQ(ers.GetAt(0)->GetID(), kKindMultiExpEnergyRatioData);
        auto* set = static_cast<CHSEAGeneralData*>(clfs.GetAt(1));
        EXPECT_EQ(set->GetDataType(), 2);
        ASSERT_EQ(set->GetChildCount(), 2);
        EXPECT_EQ(set->GetChild(0)->GetName(), "CLF Cav1-->Plate1-F");  // sorted by name
        EXPECT_DOUBLE_EQ(set->GetDirectClf("Plate1-F", "Plate2-F", 2), 2e-3);
        // The blocks handed out in the lists and the imported model each carry a reference that
        // the caller has to release.
        for (int i = 0; i < clfs.GetCount(); i++) clfs.GetAt(i)->InternalRelease();
        ers.GetAt(0)->InternalRelease();
        read->InternalRelease();
    }
}

TEST_F(Importer, FilesItRefuses) {
    struct Case {
        const char* what;
        std::string text;  // empty: the file does not exist
        // Mode 1 is turned down without a message. The same text in mode 0 is a model text that
        // ends early and does report, so the silence comes from the mode.
        int mode;
        std::vector<UINT> messages;
    };
    // A header shared by the first two cases, whose kind lines differ from the accepted "#Hybrid
    // SEA Model". The second differs by one letter's case, so the kind is matched
    // case-sensitively.
    const std::string body = "[M]\nTHIRD_OCTAVE_FREQUENCY_DOMAIN\n500\n800\nPlate1-F\n\n";
    const Case cases[] = {
        // Where the reading stopped is known: the message names the line (8942).
        {"CLFs Data", "#CLFs Data\n" + body + "\n[CLFs]\n\n", 0, {8942}},
        {"kind in another case", "#hybrid SEA Model\n" + body, 0, {8942}},
        {"unknown kind", "#Dinner\n", 0, {8942}},
        {"no kind line", "[M]\n", 0, {8942}},
        {"version line and fewer than three lines", "#@1.0\n#\n", 0, {8942}},
        {"model text that ends early", "#Hybrid SEA Model\n[M]\n", 0, {8942}},
        {"empty file", "", 0, {8042}},
        {"another mode", "#Hybrid SEA Model\n", 1, {}},
    };
    for (const Case& c : cases) {
        g_tvDataImporterMessages.clear();
        CTvDataImporter importer;
        CTvDataImportOptions options;
        options.m_nMode = c.mode;
        EXPECT_EQ(Import(importer, options, WriteText(c.text)), 0) << c.what;
        EXPECT_EQ(importer.GetResult(), nullptr) << c.what;
        EXPECT_EQ(g_tvDataImporterMessages, c.messages) << c.what;
        CMElementList list;
        // After a failed import the block reader may still be called; it returns 0.
        EXPECT_EQ(importer.ReadClfDataBlocks(list), 0);
    }
    // The line of a damaged header.
    g_tvDataImporterMessages.clear();
    g_texts.clear();
    {
        CTvDataImporter importer;
        CTvDataImportOptions options;
        EXPECT_EQ(Import(importer, options, WriteText("#@1.0\n#\n#\n#Dinner\nmore\n")), 0);
        ASSERT_EQ(g_texts.size(), 1u);
        EXPECT_NE(g_texts[0].Find("from line 4 on"), -1) << g_texts[0].GetString();
    }
    g_tvDataImporterMessages.clear();
    CTvDataImporter importer;
    CTvDataImportOptions options;
    // A path that cannot be opened has its own id, 8099, apart from the 8042 of an empty file.
    EXPECT_EQ(Import(importer, options, "/no/such/file.txt"), 0);
    EXPECT_EQ(g_tvDataImporterMessages, std::vector<UINT>{8099});
    // An importer that was never given options answers 0 here.
    EXPECT_EQ(CTvDataImporter().CheckFile(), 0);
}

TEST_F(Importer, CompatibilityChecksBandsAndEveryName) {
    CTvDataImporter importer;
    auto make = [](std::initializer_list<const char*> names, std::initializer_list<double> centres) {
        return model_test::MakeModel(nullptr, "M", names, centres);
    };
    CSEAModelData* same = make({"Plate1-F", "Plate2-F", "Cav1-"}, {500, 630, 800});
    CSEAModelData* more = make({"Plate1-F", "Plate2-F", "Cav1-", "Cav2-"}, {500, 630, 800});
    // The missing name is tried at the end of the source's list and, in the next model, at its
    // start, so a loop that leaves out either end would be noticed.
    CSEAModelData* lastMissing = make({"Plate1-F", "Plate2-F", "Cav2-"}, {500, 630, 800});
    CSEAModelData* firstMissing = make({"Cav2-", "Plate2-F", "Cav1-"}, {500, 630, 800});
    // The number of bands is the same and just the last centre differs, so comparing counts would
    // not be enough.
    CSEAModelData* otherBands = make({"Plate1-F", "Plate2-F", "Cav1-"}, {500, 630, 1000});
    struct Case {
        const char* what;
        CSEAModelData* project;
        // TRUE also asks for equal numbers of subsystems: a project of four against the source's
        // three gives 0 with TRUE and 1 with FALSE.
        BOOL equal;
        int result;
        std::vector<UINT> messages;
    };
    const Case cases[] = {
        {"same", same, TRUE, 1, {}},
        {"project has more, equal counts", more, TRUE, 0, {7551}},
        {"project has more", more, FALSE, 1, {}},
        {"last name missing", lastMissing, FALSE, 0, {7551}},
        {"first name missing", firstMissing, FALSE, 0, {7551}},
        {"bands differ", otherBands, FALSE, 0, {7550}},
    };
    for (const Case& c : cases) {
        g_tvDataImporterMessages.clear();
        EXPECT_EQ(importer.CheckCompatibility(c.project, c.equal, model), c.result) << c.what;
        EXPECT_EQ(g_tvDataImporterMessages, c.messages) << c.what;
    }
    // A source of one subsystem: its name is checked besides the bands (a check over the pairs
    // of names alone would look at none of it).
    CSEAModelData* single = make({"Cav9-"}, {500, 630, 800});
    CSEAModelData* singleKnown = make({"Cav1-"}, {500, 630, 800});
    g_tvDataImporterMessages.clear();
    EXPECT_EQ(importer.CheckCompatibility(same, FALSE, single), 0);
    EXPECT_EQ(g_tvDataImporterMessages, std::vector<UINT>{7551});
    // The counterpart of the check above: a single source name that the project knows passes, so
    // the refusal was due to the name and not to the size of the source.
    EXPECT_EQ(importer.CheckCompatibility(same, FALSE, singleKnown), 1);
    single->InternalRelease();
    singleKnown->InternalRelease();
    // This set shares the model's octave bands but is refused all the same, and without a message.
    // A result of 0 therefore does not imply that something was reported.
    CHSEAGeneralData noMatrix("G", nullptr, kKindClfData, model->GetOctaveManager());
    g_tvDataImporterMessages.clear();
    EXPECT_EQ(importer.CheckCompatibility(&noMatrix, FALSE, model), 0);
    EXPECT_TRUE(g_tvDataImporterMessages.empty());
    for (CSEAModelData* m : {same, more, lastMissing, firstMissing, otherBands}) m->InternalRelease();
}

TEST_F(Importer, LoadDataSet) {
    dstest::Bytes bytes = dstest::StoreObject(model);
    {
        CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
        CArchive ar(&file, CArchive::load);
        // Set after the bytes were stored, so the 5 is not in them; the loaded object must show
        // its own merge order of 0.
        model->SetMergeOrder(5);
        CHSEAData* loaded = CTvDataImporter::LoadDataSet(ar);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->GetMergeOrder(), 0);
        loaded->InternalRelease();
    }
    {
        // Half of the bytes make the archive run out in the middle of the object. The buffer is
        // cut before the new CMemFile is attached to it, as resizing afterwards could leave the
        // file with a stale size or pointer.
        bytes.resize(bytes.size() / 2);
        CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
        CArchive ar(&file, CArchive::load);
        EXPECT_EQ(CTvDataImporter::LoadDataSet(ar), nullptr);
        // The ids were last cleared in SetUp, so exactly one entry also shows that the successful
        // load above reported nothing.
        EXPECT_EQ(g_tvDataImporterMessages, std::vector<UINT>{8042});
    }
    // An archive opened for storing cannot be loaded from, and the result is null.
    CMemFile out;
    CArchive ar(&out, CArchive::store);
    EXPECT_EQ(CTvDataImporter::LoadDataSet(ar), nullptr);
}

}  // namespace
