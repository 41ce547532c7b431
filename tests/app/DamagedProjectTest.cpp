// Damaged and hostile project files: the hand-made reproducers in tests/fixtures/archive load
// with a message and leave no project (nor a nested one) behind; names from a project file
// never lead the logs out of their folder.
#include <filesystem>

#include "app/AppTestUtil.h"
#include "app/HSEAOptions.h"
#include "app/HSEAProject.h"
#include "app/OrvaneDoc.h"
#include "platform/base/Archive.h"
#include "platform/base/File.h"
#include "support/ScriptedHost.h"

namespace {

namespace fs = std::filesystem;

class DamagedProject : public apptest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        m_bWasStarting = theApp.IsStartingUp();
        theApp.SetStartingUp(FALSE);
    }
    void TearDown() override {
        for (COrvaneDoc* doc : m_docs) doc->OnCloseDocument();
        theApp.SetStartingUp(m_bWasStarting);
        AppTest::TearDown();
    }
    COrvaneDoc* NewDoc() {
        m_docs.push_back(new COrvaneDoc);
        return m_docs.back();
    }
    std::vector<COrvaneDoc*> m_docs;
    BOOL m_bWasStarting = FALSE;
};

// Each reproducer fails with one message naming the file: no crash, no project left current, no
// allocation of what the file claims (a 2 GB matrix, a 2 GB vector).
TEST_F(DamagedProject, ReproducersFailWithAMessage) {
    for (const char* name : {"history_as_child.orv", "nested_project.orv", "matrix_too_large.orv", "vector_too_large.orv"}) {
        const std::string path = Path(name);
        fs::copy_file((std::string(KV_FIXTURES_DIR) + "/archive/") + name, path, fs::copy_options::overwrite_existing);
        CScriptedHost host;
        host.AnswerMessageBox(name, IDOK);
        COrvaneDoc* doc = NewDoc();
        EXPECT_FALSE(doc->OnOpenDocument(path.c_str())) << name;
        EXPECT_EQ(doc->GetProject(), nullptr) << name;
        EXPECT_EQ(GetCurrentProject(), nullptr) << name;
        EXPECT_EQ(host.MessageBoxes().size(), 1u) << name;
    }
}

// The project's name makes the names of its logs: whatever it holds, they stay in the log folder;
// a name from a file that is no plain file name is dropped, and so are folders that climb.
TEST_F(DamagedProject, NamesFromTheFileStayInTheirFolders) {
    const CString logs = Path("LogFiles").c_str();
    theApp.SetLogFilesFolder(logs);
    for (const char* name : {"../outside/evil", "..\\outside\\evil", "/abs/evil", "evil"}) {
        theApp.SetProjectName(name);
        EXPECT_EQ(theApp.GetUpdateLogPath(), logs + "/evil_upd.log") << name;
        EXPECT_EQ(theApp.GetErrorLogPath(), logs + "/evil_err.log") << name;
        EXPECT_EQ(theApp.GetCommandLogPath(), logs + "/evil_cmd.log") << name;
    }

    // Options stored with a hostile name and folders read back without them.
    theApp.SetProjectName("../outside/evil");
    theApp.SetLogFilesFolder("/work/p/../../etc");
    CMemFile file;
    {
        CHSEAOptions options;
        CArchive ar(&file, CArchive::store);
        ar.WriteObject(&options);
        ar.Close();
    }
    theApp.SetProjectName("Kept");
    theApp.SetLogFilesFolder(logs);
    file.SeekToBegin();
    {
        CArchive ar(&file, CArchive::load);
        CObject* pOptions = ar.ReadObject(RUNTIME_CLASS(CHSEAOptions));
        ASSERT_NE(pOptions, nullptr);
        static_cast<CHSEAOptions*>(pOptions)->ExternalRelease();
    }
    EXPECT_EQ(theApp.GetProjectName(), "");
    EXPECT_EQ(theApp.GetLogFilesFolder(), "");
}

} // namespace
