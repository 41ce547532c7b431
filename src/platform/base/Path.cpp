/*
 * Splits, joins and normalises path text, matches wildcards, searches folders and creates
 * temporary files. The text helpers work on string views, treat a null pointer as empty and mostly
 * leave the disk alone; the rest wraps POSIX and std::filesystem calls and reports failure through
 * the return value. FindFiles normalises its folder, then recurses through FindFilesIn, which
 * filters the sorted entries from ListFolder. Temporary files meet in one private folder per
 * process, held in globals under g_tempMutex, created on demand by GetPrivateTempFolder and
 * deleted by an exit handler.
 */
#include "platform/base/Path.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <random>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

inline bool IsSep(char c) { return c == '/' || c == '\\'; }
inline char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Building a string_view from a null pointer is undefined, so null is mapped to an empty view
// here.
std::string_view View(const char* p) { return p ? std::string_view(p) : std::string_view(); }

std::size_t LastSep(std::string_view s) {
    // i stays one past the tested index, so the unsigned counter can stop at 0 without wrapping.
    for (std::size_t i = s.size(); i > 0; --i)
        if (IsSep(s[i - 1])) return i - 1;
    return std::string_view::npos;
}

bool CopyOut(const std::string& s, LPTSTR buf, DWORD size) {
    // size counts the terminator, so a string of 5 characters needs 6. On failure the buffer is
    // left untouched.
    if (!buf || size <= s.size()) return false;
    std::memcpy(buf, s.c_str(), s.size() + 1);
    return true;
}

} // namespace

// ---- splitting and joining ------------------------------------------------------------------

void SplitPath(const char* pszPath, CString* pDrive, CString* pDir, CString* pName, CString* pExt) {
    std::string_view s = View(pszPath);
    std::string_view drive;
    if (s.size() >= 2 && s[1] == ':' && ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z'))) {
        drive = s.substr(0, 2);
        s.remove_prefix(2);
    }
    std::size_t sep = LastSep(s);
    // The parts are views into pszPath, whose text must stay alive until the outputs are assigned.
    // "C:\data\a.tar.gz" splits into "C:", "\data\", "a.tar" and ".gz"; a name like ".profile" is
    // all extension with an empty name.
    std::string_view dir = sep == std::string_view::npos ? std::string_view() : s.substr(0, sep + 1);
    std::string_view file = sep == std::string_view::npos ? s : s.substr(sep + 1);
    std::size_t dot = file.rfind('.');
    std::string_view name = dot == std::string_view::npos ? file : file.substr(0, dot);
    std::string_view ext = dot == std::string_view::npos ? std::string_view() : file.substr(dot);
    if (pDrive) *pDrive = CString(drive);
    if (pDir) *pDir = CString(dir);
    if (pName) *pName = CString(name);
    if (pExt) *pExt = CString(ext);
}

CString MakePath(const char* pszDrive, const char* pszDir, const char* pszName, const char* pszExt) {
    std::string out(View(pszDrive));
    std::string_view dir = View(pszDir);
    out += dir;
    // Nothing is inserted after the drive itself: "C:", "data", "a", "txt" give "C:data/a.txt".
    if (!dir.empty() && !IsSep(dir.back())) out += '/';
    out += View(pszName);
    std::string_view ext = View(pszExt);
    if (!ext.empty() && ext.front() != '.') out += '.';
    out += ext;
    return CString(std::move(out));
}

CString PathJoin(const char* pszFolder, const char* pszName) {
    std::string_view folder = View(pszFolder), name = View(pszName);
    if (folder.empty()) return CString(name);
    std::string out(folder);
    bool folderSep = IsSep(out.back());
    bool nameSep = !name.empty() && IsSep(name.front());
    // "a/" with "/b" loses one of the two separators, "a" with "b" gains one, and where just one
    // side has a separator the texts are joined as they are. An empty name still leaves "a/".
    if (folderSep && nameSep) name.remove_prefix(1);
    else if (!folderSep && !nameSep) out += '/';
    out += name;
    return CString(std::move(out));
}

CString PathFromWindows(const char* pszPath) {
    CString s(pszPath);
    s.Replace('\\', '/');
    return s;
}

CString PathWithoutTrailingSeparator(const char* pszPath) {
    std::string_view s = View(pszPath);
    while (s.size() > 1 && IsSep(s.back())) s.remove_suffix(1);
    return CString(s);
}

CString GetFileName(const char* pszPath) {
    std::string_view s = View(pszPath);
    std::size_t sep = LastSep(s);
    return CString(sep == std::string_view::npos ? s : s.substr(sep + 1));
}

CString GetFileTitle(const char* pszPath) {
    CString name;
    SplitPath(GetFileName(pszPath), nullptr, nullptr, &name, nullptr);
    return name;
}

CString GetFolderOf(const char* pszPath) {
    std::string_view s = View(pszPath);
    std::size_t sep = LastSep(s);
    if (sep == std::string_view::npos) return CString();
    // For "/a" the separator is the root itself; cutting it off would give "", which means there
    // is no folder part.
    if (sep == 0) return CString("/");
    return CString(s.substr(0, sep));
}

CString AfxFullPath(const char* pszPath) {
    if (!pszPath || !*pszPath) return CString();
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::absolute(std::filesystem::path(pszPath), ec);
    // Normalising is textual: the path need not exist, and "link/../b" becomes "b" without looking
    // at where link leads.
    return ec ? CString(pszPath) : CString(p.lexically_normal().string().c_str());
}

bool HasFileExtension(const char* pszPath, const char* pszExt) {
    CString ext;
    SplitPath(GetFileName(pszPath), nullptr, nullptr, nullptr, &ext);
    std::string_view want = View(pszExt);
    if (!want.empty() && want.front() == '.') want.remove_prefix(1);
    // A name without an extension matches only an empty request. Otherwise Mid(1) drops the dot,
    // and since the extension starts at the last dot, "a.tar.gz" matches "gz" but not "tar.gz".
    if (ext.IsEmpty()) return want.empty();
    return ext.Mid(1).CompareNoCase(CString(want)) == 0;
}

// ---- wildcards ------------------------------------------------------------------------------

bool WildcardMatch(const char* pszName, const char* pszPattern, bool bNoCase) {
    std::string_view name = View(pszName), pat = View(pszPattern);
    // Without this shortcut "*.*" would demand a dot and miss names such as "Makefile".
    if (pat == "*.*" || pat == "*") return true;
    auto eq = [bNoCase](char a, char b) { return bNoCase ? Lower(a) == Lower(b) : a == b; };
    // Greedy match with one backtrack point: linear in practice, no recursion.
    std::size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        // A '*' in the pattern is kept out of the literal comparison, so a name that contains '*'
        // itself cannot use it up. '?' takes one byte, not one multi-byte character.
        if (p < pat.size() && (pat[p] == '?' || (pat[p] != '*' && eq(pat[p], name[n])))) {
            ++n;
            ++p;
        } else if (p < pat.size() && pat[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            // Lets the last '*' swallow one more character and retries after it. For "abab"
            // against "*ab", the first "ab" matches too early; the star then grows to cover "ab"
            // and the second "ab" ends the name.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pat.size() && pat[p] == '*') ++p;
    // The name is used up, so whatever remains of the pattern after trailing stars must be
    // nothing.
    return p == pat.size();
}

namespace {

struct DirEntry {
    std::string name;
    bool folder;
};

// A folder that cannot be opened gives the same empty list as an empty one. The list is complete
// and the handle closed before the caller descends, so deep trees do not pile up open directories.
std::vector<DirEntry> ListFolder(const std::string& folder) {
    std::vector<DirEntry> entries;
    DIR* d = opendir(folder.c_str());
    if (!d) return entries;
    while (struct dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        struct stat st{};
        std::string full = folder + "/" + name;
        // lstat looks at the entry itself; with stat a link to a folder would appear as a folder
        // and could lead the search into a loop. Entries that vanish meanwhile are skipped.
        if (lstat(full.c_str(), &st) != 0) continue;
        bool folderEntry = S_ISDIR(st.st_mode);
        if (S_ISLNK(st.st_mode)) {
            struct stat target{};
            // A link counts as a file when it points at one; links to folders are not searched.
            if (stat(full.c_str(), &target) != 0 || S_ISDIR(target.st_mode)) continue;
        }
        entries.push_back({std::move(name), folderEntry});
    }
    closedir(d);
    std::sort(entries.begin(), entries.end(), [](const DirEntry& a, const DirEntry& b) {
        int c = CString(a.name.c_str()).CompareNoCase(b.name.c_str());
        // Names that differ only in case fall back to byte order, so the result does not depend on
        // the order readdir delivers them.
        return c != 0 ? c < 0 : a.name < b.name;
    });
    return entries;
}

bool FindFilesIn(const std::string& folder, const char* pattern, std::vector<CString>& found, int depth) {
    bool any = false;
    std::vector<DirEntry> entries = ListFolder(folder);
    for (const DirEntry& e : entries) {
        if (!e.folder && WildcardMatch(e.name.c_str(), pattern, true)) {
            found.emplace_back(folder + "/" + e.name);
            any = true;
        }
    }
    // Files of this folder come before those of its subfolders. Depth 1 reaches the direct
    // subfolders; a negative depth moves away from 0, so it does not end the descent.
    if (depth != 0)
        for (const DirEntry& e : entries)
            if (e.folder && FindFilesIn(folder + "/" + e.name, pattern, found, depth - 1)) any = true;
    return any;
}

} // namespace

bool FindFiles(const char* pszFolder, const char* pszPattern, std::vector<CString>& found, int nDepth) {
    if (!pszFolder || !*pszFolder || !pszPattern || !*pszPattern) return false;
    std::string folder = PathWithoutTrailingSeparator(PathFromWindows(pszFolder)).str();
    return FindFilesIn(folder, pszPattern, found, nDepth);
}

// ---- queries and folders --------------------------------------------------------------------

bool FileExists(const char* pszPath) {
    struct stat st{};
    // stat follows links, so a dangling link does not exist here, and devices or pipes count as
    // files.
    return pszPath && *pszPath && stat(pszPath, &st) == 0 && !S_ISDIR(st.st_mode);
}

bool FolderExists(const char* pszPath) {
    struct stat st{};
    return pszPath && *pszPath && stat(pszPath, &st) == 0 && S_ISDIR(st.st_mode);
}

bool PathFileExists(const char* pszPath) {
    struct stat st{};
    return pszPath && *pszPath && stat(pszPath, &st) == 0;
}

BOOL CreateDirectory(const char* pszPath, void*) {
    // Makes the last component only, so a missing parent is a failure; the process umask narrows
    // the 0777 mode.
    return pszPath && *pszPath && mkdir(pszPath, 0777) == 0;
}

bool CreateFolderTree(const char* pszPath) {
    if (!pszPath || !*pszPath) return false;
    std::error_code ec;
    std::filesystem::create_directories(pszPath, ec);
    // The answer comes from looking at the folder, because create_directories returns false when
    // it was there already.
    return FolderExists(pszPath);
}

// ---- temporary files ------------------------------------------------------------------------

CString GetTempPath() {
    const char* env = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset, which also guarantees that back() below has a character to
    // read.
    std::string folder = (env && *env) ? env : "/tmp";
    if (folder.back() != '/') folder += '/';
    return CString(std::move(folder));
}

DWORD GetTempPath(DWORD nBufferLength, LPTSTR lpBuffer) {
    std::string s = GetTempPath().str();
    // For "/tmp/" a buffer of 6 receives the text and the result is 5; a buffer of 5 receives
    // nothing and the result is 6.
    if (!CopyOut(s, lpBuffer, nBufferLength)) return static_cast<DWORD>(s.size() + 1);
    return static_cast<DWORD>(s.size());
}

namespace {

// Guards the two globals below. The owner's process id is kept because a forked child inherits the
// path but not the right to use or delete the folder.
std::mutex g_tempMutex;
std::string g_privateTemp;
pid_t g_privateTempOwner = 0;

void RemovePrivateTemp() {
    std::lock_guard<std::mutex> lock(g_tempMutex);
    // A forked child that exits must not take its parent's folder with it.
    if (g_privateTemp.empty() || g_privateTempOwner != getpid()) return;
    // The error_code overload keeps a failed deletion from throwing inside an exit handler.
    std::error_code ec;
    std::filesystem::remove_all(g_privateTemp, ec);
    g_privateTemp.clear();
}

// Tries names <prefix><4 hex digits>.tmp in folder from a random start; creates the file
// exclusively so that no existing file is ever reused.
UINT CreateUniqueIn(const std::string& folder, const char* prefix, std::string& path) {
    // The atomic counter is shared by all threads, so simultaneous callers try different numbers
    // instead of racing for the same name.
    static std::atomic<unsigned> s_next{static_cast<unsigned>(std::random_device{}())};
    for (int attempt = 0; attempt < 0x10000; ++attempt) {
        UINT number = (s_next++ & 0xFFFF);
        // 0 is the failure result, so it cannot serve as a file number.
        if (number == 0) continue;
        char name[16];
        std::snprintf(name, sizeof name, "%04X.tmp", number);
        std::string candidate = PathJoin(folder.c_str(), (std::string(prefix) + name).c_str()).str();
        int fd = open(candidate.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
        if (fd >= 0) {
            close(fd);
            path = std::move(candidate);
            return number;
        }
        // A taken name is worth another try; other errors, such as a missing folder, end the
        // search at once.
        if (errno != EEXIST) return 0;
    }
    return 0;
}

// A separator in the prefix would let the name point outside the chosen folder, as "../x" does.
bool PrefixIsSafe(const char* prefix) { return prefix && !std::strchr(prefix, '/') && !std::strchr(prefix, '\\'); }

bool SameFolder(const std::string& a, const std::string& b) {
    // Compares text only: "/tmp" equals "/tmp/", but a link to the same folder does not.
    return PathWithoutTrailingSeparator(a.c_str()) == PathWithoutTrailingSeparator(b.c_str());
}

} // namespace

CString GetPrivateTempFolder() {
    // The mutex is not recursive, so nothing called below may take it again; GetTempPath and
    // FolderExists do not.
    std::lock_guard<std::mutex> lock(g_tempMutex);
    // Reuses the folder only if this process made it and it is still there. A forked child, or a
    // process whose folder was deleted, gets a new one.
    if (!g_privateTemp.empty() && g_privateTempOwner == getpid() && FolderExists(g_privateTemp.c_str()))
        return CString(g_privateTemp);
    std::string templ = GetTempPath().str() + "kelvor2-XXXXXX";
    // mkdtemp replaces the X characters in place and creates the folder, so templ holds the real
    // name afterwards. On failure the globals stay as they were and a later call tries again.
    if (!mkdtemp(templ.data())) return CString();
    static bool s_registered = false;
    // One registration is enough: a forked child inherits both the flag and the handler, which
    // then removes the child's own folder. Handlers run at normal exit, not when a signal kills
    // the process.
    if (!s_registered) {
        std::atexit(RemovePrivateTemp);
        s_registered = true;
    }
    g_privateTemp = templ + "/";
    g_privateTempOwner = getpid();
    return CString(g_privateTemp);
}

CString CreateTempFile(const char* pszPrefix) {
    if (!PrefixIsSafe(pszPrefix)) return CString();
    std::string folder = GetPrivateTempFolder().str(), path;
    if (folder.empty() || !CreateUniqueIn(folder, pszPrefix, path)) return CString();
    return CString(std::move(path));
}

UINT GetTempFileName(LPCTSTR lpPathName, LPCTSTR lpPrefixString, UINT uUnique, LPTSTR lpTempFileName) {
    if (!lpPathName || !lpTempFileName || !PrefixIsSafe(lpPrefixString ? lpPrefixString : "")) return 0;
    const char* prefix = lpPrefixString ? lpPrefixString : "";
    std::string folder = PathFromWindows(lpPathName).str();
    // An empty path or the system temporary folder is redirected, so callers must use the returned
    // path and not assume the folder they passed.
    if (folder.empty() || SameFolder(folder, GetTempPath().str())) folder = GetPrivateTempFolder().str();
    if (folder.empty()) return 0;
    std::string path;
    // Just the low 16 bits enter the name: 0x12345 gives "2345.tmp" after the prefix. No file is
    // created or checked for in this branch.
    UINT number = uUnique & 0xFFFF;
    if (uUnique != 0) {
        char name[16];
        std::snprintf(name, sizeof name, "%04X.tmp", number);
        path = PathJoin(folder.c_str(), (std::string(prefix) + name).c_str()).str();
    } else {
        number = CreateUniqueIn(folder, prefix, path);
        if (!number) return 0;
    }
    if (!CopyOut(path, lpTempFileName, MAX_PATH)) {
        // The path did not fit, so the caller will never learn the name; the file just created is
        // deleted. With a given number there is no file of ours to remove.
        if (uUnique == 0) unlink(path.c_str());
        return 0;
    }
    return number;
}

// ---- the program ----------------------------------------------------------------------------

CString GetModuleFileName() {
    std::error_code ec;
    // On Linux this link leads to the running executable, whatever the current folder or argv[0]
    // says.
    std::filesystem::path p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? CString() : CString(p.string());
}

DWORD GetModuleFileName(void*, LPTSTR lpFilename, DWORD nSize) {
    std::string s = GetModuleFileName().str();
    if (!lpFilename || nSize == 0) return 0;
    // Cuts a long path to fit and still terminates it: "/opt/app" with nSize 5 gives "/opt" and 4.
    // The test above keeps nSize - 1 from wrapping at 0.
    std::size_t n = std::min<std::size_t>(s.size(), nSize - 1);
    std::memcpy(lpFilename, s.data(), n);
    lpFilename[n] = '\0';
    return static_cast<DWORD>(n);
}

CString GetProgramFolder() { return GetFolderOf(GetModuleFileName()); }
