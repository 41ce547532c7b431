// The mark of an open project beside its file: taken at open and dropped at close, held against
// another program (here a process that holds the mark as that program would), taken over once
// its process is gone; a project held elsewhere opens read-only or not at all, and read-only
// refuses its saves.
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <thread>

#include "app/AppTestUtil.h"
#include "app/OrvaneDoc.h"
#include "app/ProjectLock.h"
#include "support/ScriptedHost.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string LockText(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Another program's hold of the mark: a process that writes its pid and host into the mark and
// keeps the file locked until it is killed.
class COtherHolder {
public:
    explicit COtherHolder(const std::string& mark) : m_strMark(mark) {
        const std::string script = "printf 'pid=%s\\nhost=otherhost\\n' $$ > '" + mark + "'; exec flock -x -o '" + mark +
                                   "' sleep 120";
        const char* argv[] = {"/bin/sh", "-c", script.c_str(), nullptr};
        // A group of its own, so that the end takes the locker's command with it.
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attr, 0);
        if (posix_spawn(&m_pid, "/bin/sh", nullptr, &attr, const_cast<char**>(argv), environ) != 0) m_pid = -1;
        posix_spawnattr_destroy(&attr);
        // Held once a lock of our own is refused.
        for (int i = 0; i < 2000 && m_pid > 0; ++i) {
            const int fd = ::open(mark.c_str(), O_RDONLY);
            const bool bHeld = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0;
            if (fd >= 0) ::close(fd);
            if (bHeld) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        m_pid = -1;
    }
    ~COtherHolder() { Stop(); }
    bool Holds() const { return m_pid > 0; }
    pid_t Pid() const { return m_pid; }
    // The program dies: its lock goes, its file stays. The locker's command, killed with it, may
    // still hold the lock's file for a moment after the locker is reaped (it is not waited for):
    // the lock is gone once a lock of our own is taken.
    void Stop() {
        if (m_pid <= 0) return;
        ::kill(-m_pid, SIGKILL);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
        for (int i = 0; i < 2000; ++i) {
            const int fd = ::open(m_strMark.c_str(), O_RDONLY);
            const bool bFree = fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) == 0;
            if (fd >= 0) ::close(fd);
            if (bFree) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

private:
    std::string m_strMark;
    pid_t m_pid = -1;
};

class ProjectLock : public apptest::ProjectDocTest {};

}  // namespace

TEST_F(ProjectLock, AMarkIsHeldAgainstAnotherProcessAndTakenOverWhenItIsGone) {
    const std::string project = Path("Locked.orv");
    const std::string mark = project + ".lock";
    bool bHeld = true;
    CProjectLock::CHolder holder;
    {
        auto pLock = CProjectLock::Take(project.c_str(), bHeld, holder);
        ASSERT_NE(pLock, nullptr);
        EXPECT_FALSE(bHeld);
        EXPECT_EQ(LockText(mark).rfind("pid=" + std::to_string(::getpid()) + "\nhost=", 0), 0u) << LockText(mark);
    }
    EXPECT_FALSE(fs::exists(mark));  // dropped with its holder

    COtherHolder other(mark);
    ASSERT_TRUE(other.Holds());
    EXPECT_EQ(CProjectLock::Take(project.c_str(), bHeld, holder), nullptr);
    EXPECT_TRUE(bHeld);
    EXPECT_EQ(holder.strPid.str(), std::to_string(other.Pid()));
    EXPECT_EQ(holder.strHost.str(), "otherhost");

    // The other program is gone without removing its mark: the mark is taken over.
    other.Stop();
    ASSERT_TRUE(fs::exists(mark));
    auto pLock = CProjectLock::Take(project.c_str(), bHeld, holder);
    ASSERT_NE(pLock, nullptr);
    EXPECT_FALSE(bHeld);
    EXPECT_NE(LockText(mark).find("pid=" + std::to_string(::getpid()) + "\n"), std::string::npos);
}

// The project a program opens is marked until it closes. Held by another program, the windows
// ask: No leaves it closed, Yes opens it read-only, whose saves are refused naming the holder; a
// request of another program is refused unless it asks for read-only.
TEST_F(ProjectLock, AProjectHeldElsewhereOpensReadOnlyOrNotAtAll) {
    CScriptedHost host;
    COrvaneDoc* doc = NewProject("Shared");
    ASSERT_NE(doc, nullptr);
    const std::string path = ProjectFolder() + "/Shared.orv";
    ASSERT_EQ(doc->GetPathName().str(), path);
    EXPECT_TRUE(fs::exists(path + ".lock"));
    doc->OnCloseDocument();
    m_docs.clear();
    EXPECT_FALSE(fs::exists(path + ".lock"));
    const std::string bytes = apptest::ReadBytes(path);

    COtherHolder other(path + ".lock");
    ASSERT_TRUE(other.Holds());
    CString strAsk, strRefused, strNoSave;
    strAsk.Format(9060, path.c_str(), std::to_string(other.Pid()).c_str(), "otherhost");
    strRefused.Format(9061, path.c_str(), std::to_string(other.Pid()).c_str(), "otherhost");
    strNoSave.Format(9062, path.c_str(), std::to_string(other.Pid()).c_str(), "otherhost");

    host.AnswerMessageBox(strAsk, IDNO);
    EXPECT_FALSE(NewDoc()->OnOpenDocument(path.c_str()));
    {
        CQuietRequest quiet;
        host.AnswerMessageBox(strRefused, IDOK);
        EXPECT_FALSE(NewDoc()->OnOpenDocument(path.c_str()));
    }
    {
        CQuietRequest quiet;
        COrvaneDoc::CReadOnlyOpenScope readOnly(true);
        COrvaneDoc* quietDoc = NewDoc();
        ASSERT_TRUE(quietDoc->OnOpenDocument(path.c_str()));
        EXPECT_TRUE(quietDoc->IsReadOnly());
        quietDoc->OnCloseDocument();
        m_docs.pop_back();
    }
    host.AnswerMessageBox(strAsk, IDYES);
    COrvaneDoc* readOnly = NewDoc();
    ASSERT_TRUE(readOnly->OnOpenDocument(path.c_str()));
    readOnly->SetPathName(path.c_str(), FALSE);  // as the open command names it
    EXPECT_TRUE(readOnly->IsReadOnly());
    EXPECT_EQ(readOnly->ReadOnlyText(), strNoSave);
    host.AnswerMessageBox(strNoSave, IDOK);
    EXPECT_FALSE(readOnly->OnSaveDocument(path.c_str()));
    CString strFailure;
    EXPECT_FALSE(readOnly->SaveWithoutBox(strFailure));
    EXPECT_EQ(strFailure, strNoSave);
    EXPECT_EQ(apptest::ReadBytes(path), bytes);
    // Saved under a path of its own it is this program's project again.
    const std::string copy = ProjectFolder() + "/Copy.orv";
    ASSERT_TRUE(readOnly->OnSaveDocument(copy.c_str()));
    EXPECT_FALSE(readOnly->IsReadOnly());
    EXPECT_TRUE(fs::exists(copy + ".lock"));
    other.Stop();
}
