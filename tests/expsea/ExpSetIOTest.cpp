#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "expsea/ExpCalcTestUtil.h"
#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExp.h"
#include "expsea/HSEAExpSet.h"
#include "import/ModelSubsystem.h"
#include "measure/DAQExperiment.h"
#include "measure/ExpSetIO.h"

namespace ExpSetIOTest_cpp {

namespace fs = std::filesystem;

using CModelContext = kvtest::CModelSetContext;

// The per-source set of A with experiments A -> B (one run) and A -> C, and that of C with C -> A.
void FillSets(CHSEADaqData* pData) {
    CHSEAExpSet* pA = pData->CreateExpSet("A");
    CHSEAExp* pAB = pA->AddPairExperiment("A", "B", 1, FALSE);
    auto* pRun = new CDAQExperiment("#01", pAB, 84);
    pAB->AddChild(pRun);
    pA->AddPairExperiment("A", "C", 1, FALSE);
    pData->CreateExpSet("C")->AddPairExperiment("C", "A", 1, FALSE);
}

std::string ExportFile(const char* pszName, const fs::path& folder) {
    return (folder / pszName).string();
}

// Two sets exported and imported into a second project appear there with the file's texts;
// a set of a subsystem the second model lacks, and an experiment on one, are dropped and named.
TEST(ExpSetIO, ExportedSetsAppearInAnotherProject) {
    const fs::path folder = fs::temp_directory_path() / ("kv_expset_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string path = ExportFile("sets.dat", folder);
    {
        CModelContext context({"A", "B", "C"});
        FillSets(context.ExpData());
        CExpSetIO io;
        io.m_strPath = path.c_str();
        io.m_strSourceProject = context.projectFile.c_str();
        io.m_strComment = "two sets";
        io.m_sets.Add(context.ExpData()->FindExpSet("A"));
        io.m_sets.Add(context.ExpData()->FindExpSet("C"));
        ASSERT_EQ(1, io.Export()) << (context.messages.empty() ? "" : context.messages[0].GetString());
        io.m_sets.RemoveAll();
    }
    CModelContext context({"A", "B"});
    CExpSetIO io;
    io.m_strPath = path.c_str();
    ASSERT_EQ(1, io.Import());
    EXPECT_EQ(2, io.m_sets.GetCount());
    EXPECT_EQ(CString("two sets"), io.m_strComment);
    ASSERT_EQ(1, io.ImportIntoProject(FALSE, FALSE));
    EXPECT_EQ(0, io.m_sets.GetCount());
    CHSEAExpSet* pA = context.ExpData()->FindExpSet("A");
    ASSERT_NE(nullptr, pA);
    EXPECT_EQ(nullptr, context.ExpData()->FindExpSet("C"));
    ASSERT_EQ(1, pA->GetChildCount());
    CHSEAExp* pAB = pA->FindPairExperiment("A", "B", 1, TRUE);
    ASSERT_NE(nullptr, pAB);
    ASSERT_EQ(1, pAB->GetChildCount());
    EXPECT_EQ(pAB->GetExpID(), static_cast<CDAQExperiment*>(pAB->GetChild(0))->GetExpID());
    EXPECT_EQ(CString("two sets"), pA->GetProperties()->GetString2());
    EXPECT_EQ(0, context.output.Find("### CANNOT IMPORT DATA ###\r\n")) << context.output.GetString();
    EXPECT_NE(-1, context.output.Find(CHSEAExpSet::SourceSetName("C") + "\r\n"));
    EXPECT_NE(-1, context.output.Find("[A] -> [C]\r\n")) << context.output.GetString();
    EXPECT_FALSE(context.messages.empty());
    fs::remove_all(folder);
}

// Merging a set of an existing name: without replace only experiments of new names are copied
// in; with replace the old set is removed and announced (hint 2003) and the new one added.
TEST(ExpSetIO, MergeWithAndWithoutReplace) {
    CModelContext context({"A", "B", "C"});
    CHSEADaqData* pData = context.ExpData();
    CHSEAExpSet* pOld = pData->CreateExpSet("A");
    CHSEAExp* pKept = pOld->AddPairExperiment("A", "B", 1, FALSE);
    auto imported = [&] {
        auto* pSet = new CHSEAExpSet("A", nullptr, 23);
        pSet->AddPairExperiment("A", "B", 1, FALSE);
        pSet->AddPairExperiment("A", "C", 1, FALSE);
        return pSet;
    };
    CExpSetIO io;
    io.m_sets.Add(imported());
    ASSERT_EQ(1, io.ImportIntoProject(FALSE, FALSE));
    EXPECT_EQ(pOld, pData->FindExpSet("A"));
    ASSERT_EQ(2, pOld->GetChildCount());
    EXPECT_EQ(pKept, pOld->FindPairExperiment("A", "B", 1, TRUE));
    EXPECT_NE(nullptr, pOld->FindPairExperiment("A", "C", 1, TRUE));

    context.hints.clear();
    io.m_sets.Add(imported());
    ASSERT_EQ(1, io.ImportIntoProject(TRUE, FALSE));
    CHSEAExpSet* pNew = pData->FindExpSet("A");
    EXPECT_NE(nullptr, pNew);
    ASSERT_GE(context.hints.size(), 2u);
    EXPECT_EQ(LPARAM(2003), context.hints[0].first);
    EXPECT_EQ(LPARAM(2002), context.hints[1].first);
    EXPECT_EQ(static_cast<CObject*>(pNew), context.hints[1].second);
    int nSets = 0;
    for (int i = 0; i < pData->GetChildCount(); i++) nSets += dynamic_cast<CHSEAExpSet*>(pData->GetChild(i)) != nullptr;
    EXPECT_EQ(1, nSets);
}

// The failures of export and import, each with its message.
TEST(ExpSetIO, FailuresAreReported) {
    CModelContext context({"A", "B"});
    FillSets(context.ExpData());
    const std::string path = (context.Folder() / "out.dat").string();
    {
        // A project never saved has no project file.
        CExpSetIO io;
        io.m_strPath = path.c_str();
        io.m_sets.Add(context.ExpData()->FindExpSet("A"));
        EXPECT_EQ(0, io.Export());
        ASSERT_EQ(1u, context.messages.size());
        EXPECT_EQ(CString("Failed to export.\n\nInvalid parameters."), context.messages[0]);
        EXPECT_FALSE(fs::exists(path));
        io.m_sets.RemoveAll();
    }
    // A file with no sets reads as an empty list, which is not imported.
    auto write = [&](const std::vector<unsigned char>& bytes) {
        std::ofstream f(path, std::ios::binary);
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    write({0, 1, 'p', 0, 0, 0, 0, 0});
    CExpSetIO empty;
    empty.m_strPath = path.c_str();
    EXPECT_EQ(1, empty.Import());
    EXPECT_EQ(CString("p"), empty.m_strSourceProject);
    EXPECT_EQ(0, empty.ImportIntoProject(FALSE, FALSE));

    // A count the file cannot hold, and a truncated object: the file and the cause are named.
    for (const std::vector<unsigned char>& bytes :
         {std::vector<unsigned char>{0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0},
          std::vector<unsigned char>{0, 0, 0, 1, 0, 0, 0, 0xFF, 0xFF, 1, 0, 40, 0, 'C'}}) {
        write(bytes);
        context.messages.clear();
        CExpSetIO io;
        io.m_strPath = path.c_str();
        EXPECT_EQ(0, io.Import());
        EXPECT_EQ(0, io.m_sets.GetCount());
        ASSERT_EQ(1u, context.messages.size());
        EXPECT_EQ(0, context.messages[0].Find("Failed to import.")) << context.messages[0].GetString();
        EXPECT_NE(-1, context.messages[0].Find("out.dat")) << context.messages[0].GetString();
    }
    context.messages.clear();
    CExpSetIO missing;
    missing.m_strPath = (context.Folder() / "none.dat").string().c_str();
    EXPECT_EQ(0, missing.Import());
    ASSERT_EQ(1u, context.messages.size());
    EXPECT_EQ(CString("Failed to import.\n\nDesc: Invalid parameters."), context.messages[0]);
}

}  // namespace ExpSetIOTest_cpp
