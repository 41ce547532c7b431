/*
 * Checks the path helpers in two groups. The first tests work on text alone: splitting, joining
 * and wildcard matching, with both slash styles accepted. The others touch the disk and build
 * their folders under the process's private temporary folder, which is removed when the process
 * exits, so they do no cleanup of their own. The test of that removal forks a child and has it
 * report its folder through a pipe.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/base/Path.h"

namespace {

// Cuts the root and one separator from each path, so "/t/find/sub/d.daq" under "/t/find" becomes
// "sub/d.daq". The root must come without a trailing separator, and a doubled one in a result
// would show up as a leading slash.
std::vector<CString> Relative(const std::vector<CString>& paths, const CString& root) {
    std::vector<CString> out;
    for (const CString& p : paths) out.push_back(p.Mid(root.GetLength() + 1));
    return out;
}

// The unnamed stream closes at the end of the statement, so the file exists on disk when Touch
// returns.
void Touch(const CString& path) { std::ofstream(path.GetString()) << "x"; }

TEST(Path, SplitLikeSplitpath) {
    const struct {
        // The last dot starts the extension, so "run.1.daq" splits into "run.1" and ".daq", and
        // ".hidden" is all extension. The folder keeps its final separator and the extension its
        // dot.
        const char *path, *drive, *dir, *name, *ext;
    } cases[] = {
        {"C:\\data\\run.1.daq", "C:", "\\data\\", "run.1", ".daq"},
        {"/home/u/models/plate", "", "/home/u/models/", "plate", ""},
        {"folder/sub/", "", "folder/sub/", "", ""},
        {"mixed\\dir/name.XML", "", "mixed\\dir/", "name", ".XML"},
        {"name.ext", "", "", "name", ".ext"},
        {".hidden", "", "", "", ".hidden"},
        {"", "", "", "", ""},
    };
    for (const auto& c : cases) {
        CString drive, dir, name, ext;
        SplitPath(c.path, &drive, &dir, &name, &ext);
        EXPECT_EQ(CString(c.drive), drive) << c.path;
        EXPECT_EQ(CString(c.dir), dir) << c.path;
        EXPECT_EQ(CString(c.name), name) << c.path;
        EXPECT_EQ(CString(c.ext), ext) << c.path;
        // Since the parts keep their separators, putting them together must give back the exact
        // input, mixed slashes included.
        EXPECT_EQ(CString(c.path), MakePath(drive, dir, name, ext)) << c.path;
    }
    SplitPath("a/b.c", nullptr, nullptr, nullptr, nullptr); // every output optional
}

TEST(Path, JoinAndParts) {
    // MakePath supplies the separator after the folder and the dot before the extension when they
    // are missing.
    EXPECT_EQ(CString("/data/run.daq"), MakePath("", "/data", "run", "daq"));
    EXPECT_EQ(CString("a/b"), PathJoin("a", "b"));
    // Exactly one separator remains at the joint. An existing backslash is kept, and an empty
    // folder adds none.
    EXPECT_EQ(CString("a/b"), PathJoin("a/", "/b"));
    EXPECT_EQ(CString("a\\b"), PathJoin("a\\", "b"));
    EXPECT_EQ(CString("b"), PathJoin("", "b"));
    EXPECT_EQ(CString("C:/Data/Exp 1/x.daq"), PathFromWindows("C:\\Data\\Exp 1\\x.daq"));
    EXPECT_EQ(CString("/data"), PathWithoutTrailingSeparator("/data/\\/"));
    // The root is its own separator; stripping it would leave an empty path.
    EXPECT_EQ(CString("/"), PathWithoutTrailingSeparator("/"));
    EXPECT_EQ(CString("x.daq"), GetFileName("D:\\m\\x.daq"));
    EXPECT_EQ(CString("x"), GetFileTitle("/m/x.daq"));
    EXPECT_EQ(CString("/m"), GetFolderOf("/m/x.daq"));
    EXPECT_EQ(CString("/"), GetFolderOf("/x.daq"));
    EXPECT_EQ(CString(""), GetFolderOf("x.daq"));

    // Case and the leading dot of the wanted extension do not matter. In "a.b/c" the dot belongs
    // to the folder, so the file has no extension, which is what an empty wanted extension
    // matches.
    const struct {
        const char *path, *ext;
        bool has;
    } exts[] = {
        {"a/B.XLS", ".xls", true}, {"a/b.xls", "XLS", true},  {"a/b.xlsx", ".xls", false},
        {"a.b/c", ".b", false},    {"noext", "", true},       {"x.orv", ".ORV", true},
    };
    for (const auto& c : exts) EXPECT_EQ(c.has, HasFileExtension(c.path, c.ext)) << c.path << " " << c.ext;
}

TEST(Path, WildcardsMatchLikeWindows) {
    // "*.*" matches a name without a dot. "?" takes exactly one character, so in ".xml" it uses up
    // the dot and "?*.xml" fails. "*a*b" on "aaab" needs the star to be able to take in more
    // characters after a first attempt fails.
    const struct {
        const char *name, *pattern;
        bool match;
    } cases[] = {
        {"12-34_03-RunA1.DAQ", "12-34_03-RunA*.daq", true},
        {"12-34_03-RunB1.daq", "12-34_03-RunA*.daq", false},
        {"abc", "a?c", true},
        {"ac", "a?c", false},
        {"noextension", "*.*", true},
        {"x.xml", "?*.xml", true},
        {".xml", "?*.xml", false},
        {"aaab", "*a*b", true},
        {"aaa", "*a*b", false},
        {"", "*", true},
        {"a", "", false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.match, WildcardMatch(c.name, c.pattern)) << c.name << " ~ " << c.pattern;
    // The last argument switches to a comparison that respects case.
    EXPECT_FALSE(WildcardMatch("RUN.DAQ", "run.daq", false));
}

TEST(Path, FindFilesByDepth) {
    const CString root = PathJoin(GetPrivateTempFolder(), "find");
    ASSERT_TRUE(CreateFolderTree(root + "/sub/deeper"));
    ASSERT_TRUE(CreateFolderTree(root + "/folder.daq")); // a folder never matches
    for (const char* f : {"a.daq", "B.DAQ", "c.txt", "sub/d.daq", "sub/deeper/e.daq"}) Touch(PathJoin(root, f));

    // Depth 0 searches the root alone, 1 adds its direct subfolders, and -1 sets no limit. The
    // order is part of the expectation: "a.daq" precedes "B.DAQ", although a plain byte comparison
    // would put the capital first.
    const struct {
        int depth;
        std::vector<CString> expected;
    } cases[] = {
        {0, {"a.daq", "B.DAQ"}},
        {1, {"a.daq", "B.DAQ", "sub/d.daq"}},
        {-1, {"a.daq", "B.DAQ", "sub/d.daq", "sub/deeper/e.daq"}},
    };
    for (const auto& c : cases) {
        std::vector<CString> found;
        // The root is passed with a trailing slash here, which must not be doubled in the results.
        EXPECT_TRUE(FindFiles(root + "/", "*.daq", found, c.depth)) << c.depth;
        EXPECT_EQ(c.expected, Relative(found, root)) << c.depth;
    }
    std::vector<CString> found;
    EXPECT_TRUE(FindFiles(root + "\\", "C.TXT", found, 0)); // Windows-style trailing separator
    EXPECT_EQ(1u, found.size());
    EXPECT_FALSE(FindFiles(root, "*.xls", found, -1));
    EXPECT_FALSE(FindFiles(root + "/missing", "*", found, -1));
    EXPECT_FALSE(FindFiles("", "*", found, -1));
    EXPECT_FALSE(FindFiles(root, "", found, -1));
    EXPECT_EQ(1u, found.size()); // failed searches add nothing
}

TEST(Path, ExistenceAndFolders) {
    const CString root = PathJoin(GetPrivateTempFolder(), "exist");
    EXPECT_TRUE(CreateDirectory(root));
    EXPECT_FALSE(CreateDirectory(root)); // exists already
    EXPECT_TRUE(FolderExists(root));
    EXPECT_FALSE(FileExists(root));
    EXPECT_TRUE(PathFileExists(root));
    const CString file = PathJoin(root, "f.txt");
    EXPECT_FALSE(PathFileExists(file));
    Touch(file);
    EXPECT_TRUE(FileExists(file));
    EXPECT_FALSE(FolderExists(file));
    EXPECT_FALSE(FileExists(""));
    // CreateDirectory makes a single level and needs the parent to exist; CreateFolderTree makes
    // the missing parents too.
    EXPECT_FALSE(CreateDirectory(PathJoin(root, "no/such/parent")));
    EXPECT_TRUE(CreateFolderTree(PathJoin(root, "no/such/parent")));
}

TEST(Path, TemporaryFolderAndNames) {
    const char* old = std::getenv("TMPDIR");
    // Copied because the setenv below may invalidate the pointer that getenv returned.
    const std::string saved = old ? old : "";
    setenv("TMPDIR", "/var/tmp", 1);
    EXPECT_EQ(CString("/var/tmp/"), GetTempPath());
    char small[4];
    // "/var/tmp/" has 9 characters, and the terminator makes 10, too many for the 4-byte buffer.
    EXPECT_EQ(10u, GetTempPath(sizeof small, small)); // size needed, terminator included
    unsetenv("TMPDIR");
    EXPECT_EQ(CString("/tmp/"), GetTempPath());
    if (old) setenv("TMPDIR", saved.c_str(), 1);

    const CString priv = GetPrivateTempFolder();
    ASSERT_FALSE(priv.IsEmpty());
    EXPECT_EQ('/', priv[priv.GetLength() - 1]);
    struct stat st{};
    ASSERT_EQ(0, stat(priv, &st));
    // Owner access only, so other users can neither list the folder nor place files in it.
    EXPECT_EQ(0700u, st.st_mode & 0777);

    const CString a = CreateTempFile("src"), b = CreateTempFile("src");
    // The same prefix twice must give two names.
    EXPECT_NE(a, b);
    EXPECT_TRUE(FileExists(a));
    EXPECT_EQ(0, GetFileName(a).Find("src"));
    EXPECT_EQ(priv, GetFolderOf(a) + "/");
    // A prefix containing a path would place the file outside the private folder, so it is refused
    // with an empty result.
    EXPECT_TRUE(CreateTempFile("../escape").IsEmpty());

    // Names asked for in the shared temporary folder are made in the private one.
    char name[MAX_PATH];
    // Number 0 asks for a unique name and also creates the file.
    UINT n = GetTempFileName(GetTempPath(), "orv", 0, name);
    EXPECT_NE(0u, n);
    EXPECT_TRUE(FileExists(name));
    EXPECT_EQ(priv, GetFolderOf(name) + "/");
    // With a number only the name is formed.
    EXPECT_EQ(0x1Au, GetTempFileName(priv, "end", 0x1A, name));
    // The number is written as four upper-case hex digits: 0x1A becomes "001A".
    EXPECT_EQ(CString("end001A.tmp"), GetFileName(name));
    EXPECT_FALSE(FileExists(name));
}

TEST(Path, PrivateTemporaryFolderGoesAtExit) {
    // Makes sure the parent has its folder before the fork, so the child inherits knowledge of a
    // folder that isn't its own.
    const CString parentFolder = GetPrivateTempFolder();
    int fds[2];
    ASSERT_EQ(0, pipe(fds));
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The child gets its own folder; exiting removes it but leaves the parent's alone.
        CString file = CreateTempFile("child");
        CString folder = GetFolderOf(file);
        (void)!write(fds[1], folder.GetString(), folder.GetLength());
        // std::exit runs the exit handlers that remove the folder; _exit would skip them.
        std::exit(file.IsEmpty() ? 1 : 0);
    }
    // With the parent's write end closed, read returns 0 instead of blocking if the child dies
    // without writing.
    close(fds[1]);
    char buf[512] = {};
    ssize_t got = read(fds[0], buf, sizeof buf - 1);
    close(fds[0]);
    int status = 0;
    // The folder goes during the child's exit, so its absence can be checked only after this wait.
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status));
    ASSERT_GT(got, 0);
    // GetFolderOf gave the child's path without a trailing separator, so the parent's is stripped
    // to make the comparison meaningful.
    EXPECT_NE(PathWithoutTrailingSeparator(parentFolder), CString(buf));
    EXPECT_FALSE(PathFileExists(buf));
    EXPECT_TRUE(FolderExists(parentFolder));
}

TEST(Path, ProgramFile) {
    const CString exe = GetModuleFileName();
    // Tied to the name of the test executable; renaming that target breaks this check.
    EXPECT_EQ(CString("test_platform_base"), GetFileName(exe));
    EXPECT_TRUE(FolderExists(GetProgramFolder()));
    char buf[8];
    // A path too long for the buffer is cut to 7 characters plus the terminator.
    EXPECT_EQ(7u, GetModuleFileName(nullptr, buf, sizeof buf));
}

} // namespace
