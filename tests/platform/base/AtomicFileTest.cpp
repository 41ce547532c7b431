// Saves through the atomic writer: a save stopped at any step leaves the previous file whole, and
// the next save leaves no temporary file behind; names and paths from files stay in their folder.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/AtomicFile.h"
#include "platform/base/Path.h"
#include "platform/base/PathCheck.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The hook's plan: the step (counted from 0) at which it interrupts, and how.
int g_nStep = 0;
int g_nInterruptAt = -1;
AtomicWriteFault g_fault = AtomicWriteFault::none;

AtomicWriteFault Interrupt(AtomicWriteStep) {
    return g_nStep++ == g_nInterruptAt ? g_fault : AtomicWriteFault::none;
}

struct HookScope {
    HookScope() { AfxSetAtomicWriteFaultHook(Interrupt); }
    ~HookScope() { AfxSetAtomicWriteFaultHook(nullptr); }
};

// A save interrupted at each of its steps, as a failure and as a crash: the previous content stays
// whole until the rename, a failure says so, and the next save leaves only the file.
TEST(AtomicFile, SaveInterruptedAtEveryStep) {
    const std::string folder = PathJoin(GetPrivateTempFolder(), "atomic").GetString();
    fs::create_directories(folder);
    const std::string path = folder + "/project.orv";
    const std::string before(100000, 'a');
    const std::string after = std::string(3 * nAtomicWriteChunk + 17, 'b');
    HookScope hook;
    for (AtomicWriteFault fault : {AtomicWriteFault::fail, AtomicWriteFault::crash}) {
        for (int at = 0;; ++at) {
            ASSERT_TRUE(WriteFileAtomically(path.c_str(), before.data(), before.size()));
            g_nStep = 0;
            g_nInterruptAt = at;
            g_fault = fault;
            const bool bSaved = WriteFileAtomically(path.c_str(), after.data(), after.size());
            const int nSteps = g_nStep;
            g_nInterruptAt = -1;
            if (at >= nSteps) {  // every step ran
                EXPECT_TRUE(bSaved);
                EXPECT_EQ(ReadAll(path), after);
                break;
            }
            // Until the rename the old file is whole; a step after it (the folder's sync) finds the
            // new one in place.
            const std::string now = ReadAll(path);
            EXPECT_TRUE(now == before || now == after) << at;
            if (fault == AtomicWriteFault::fail && now == before) {
                EXPECT_FALSE(bSaved) << at;
                EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"project.orv"}) << at;
            }
            // The next save clears what a crash left.
            ASSERT_TRUE(WriteFileAtomically(path.c_str(), after.data(), after.size()));
            EXPECT_EQ(ReadAll(path), after);
            EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"project.orv"}) << at;
        }
    }
}

// Temporary files of other files, and one a live writer holds, are left alone.
TEST(AtomicFile, OnlyStaleTemporariesOfTheTargetGo) {
    const std::string folder = PathJoin(GetPrivateTempFolder(), "atomic-stale").GetString();
    fs::create_directories(folder);
    std::ofstream(folder + "/.other.orv.0000abcd.part") << "x";
    std::ofstream(folder + "/.a.orv.0000abcd.part") << "x";
    std::ofstream(folder + "/.a.orv.notmine.part") << "x";
    ASSERT_TRUE(WriteFileAtomically((folder + "/a.orv").c_str(), "new", 3));
    EXPECT_EQ(FolderEntries(folder),
              (std::vector<std::string>{".a.orv.notmine.part", ".other.orv.0000abcd.part", "a.orv"}));
    // New files get the mode asked for, less the umask; replaced ones keep theirs.
    const std::string priv = folder + "/private.reg";
    ASSERT_TRUE(WriteFileAtomically(priv.c_str(), "k", 1, 0600));
    struct stat st {};
    ASSERT_EQ(0, ::stat(priv.c_str(), &st));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(0, ::chmod(priv.c_str(), 0640));
    ASSERT_TRUE(WriteFileAtomically(priv.c_str(), "kk", 2, 0600));
    ASSERT_EQ(0, ::stat(priv.c_str(), &st));
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(PathCheck, NamesAndPathsFromFiles) {
    for (const char* name : {"Deck", "a.b", "...", "x y"}) EXPECT_TRUE(IsPlainFileName(name)) << name;
    for (const char* name : {"", ".", "..", "../evil", "a/b", "a\\b", "/abs"}) EXPECT_FALSE(IsPlainFileName(name)) << name;
    for (const char* path : {"..", "a/../b", "a\\..\\b", "../x", "/p/.."}) EXPECT_TRUE(HasParentStep(path)) << path;
    for (const char* path : {"", "a..b", "/p/..x", "a/b"}) EXPECT_FALSE(HasParentStep(path)) << path;

    const std::string folder = PathJoin(GetPrivateTempFolder(), "inside").GetString();
    fs::create_directories(folder + "/sub");
    const struct {
        const char* relative;
        const char* resolved;  // null: refused
    } cases[] = {
        {"a.rc", "/a.rc"},       {"sub/b.rc", "/sub/b.rc"}, {"sub/../c.rc", "/c.rc"}, {"./sub//d.rc", "/sub/d.rc"},
        {"sub\\e.rc", "/sub/e.rc"}, {"../x.rc", nullptr},   {"sub/../../x", nullptr}, {"/etc/passwd", nullptr},
        {"C:\\x.rc", nullptr},   {"", nullptr},             {"..", nullptr},          {"sub/..", nullptr},
    };
    for (const auto& c : cases) {
        CString resolved;
        EXPECT_EQ(c.resolved != nullptr, ResolveInsideFolder(folder.c_str(), c.relative, resolved)) << c.relative;
        if (c.resolved) EXPECT_EQ(std::string(resolved.GetString()), folder + c.resolved) << c.relative;
    }
    // A link inside that leads out is refused; one that stays inside is followed.
    fs::remove(folder + "/out");
    fs::remove(folder + "/in");
    fs::create_directory_symlink("/tmp", folder + "/out");
    fs::create_directory_symlink(folder + "/sub", folder + "/in");
    CString resolved;
    EXPECT_FALSE(ResolveInsideFolder(folder.c_str(), "out/x", resolved));
    EXPECT_TRUE(ResolveInsideFolder(folder.c_str(), "in/x", resolved));
}

} // namespace
