/*
 * Judges path text as it stands and, where links matter, against the file system. The checks for
 * plain names, parent steps and length read the text alone. ResolveInsideFolder first reduces a
 * relative path to its parts, then compares real locations through RealLocation and IsInside,
 * since text cannot show where a link leads. CheckWritableFolder is the one function here that
 * touches the disk's contents, with a short-lived probe file. No state is kept between calls, so
 * an answer describes the disk only at the moment of the call.
 */
#include "platform/base/PathCheck.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsSeparatorChar(char c) { return c == '/' || c == '\\'; }

// The real location of a path that exists, else of its nearest existing ancestor with the rest
// appended; empty when nothing of it can be resolved.
std::string RealLocation(const std::string& path) {
    // With only /srv existing, "/srv/new/a.txt" fails twice: head becomes "/srv/new" with tail
    // "a.txt", then "/srv" with tail "new/a.txt", which resolves. Each failed round shortens head,
    // so the loop ends.
    std::string head = path, tail;
    for (;;) {
        // realpath allocates its result when given a null buffer, so it has to be freed here once
        // copied.
        if (char* p = ::realpath(head.empty() ? "." : head.c_str(), nullptr)) {
            std::string real(p);
            std::free(p);
            return tail.empty() ? real : real + (real == "/" ? "" : "/") + tail;
        }
        if (head.empty() || head == "/") return {};
        // The last name goes to the rest; a relative path ends at the working folder, an
        // absolute one at the root.
        const std::size_t slash = head.rfind('/');
        const std::size_t from = slash == std::string::npos ? 0 : slash + 1;
        tail = head.substr(from) + (tail.empty() ? "" : "/" + tail);
        // A slash at index 0 is the root itself and must stay; cutting it would turn an absolute
        // path into a relative one.
        head.resize(slash == std::string::npos ? 0 : slash == 0 ? 1 : slash);
    }
}

bool IsInside(const std::string& path, const std::string& folder) {
    if (folder == "/") return !path.empty() && path[0] == '/';
    // The byte after the prefix must be a slash: "/data/maps2" begins with "/data/maps" but is a
    // sibling, not a part of it.
    return path == folder || (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                              path[folder.size()] == '/');
}

} // namespace

bool IsPlainFileName(const char* pszName) {
    if (!pszName || !*pszName) return false;
    const std::string_view name(pszName);
    if (name == "." || name == "..") return false;
    for (char c : name)
        if (IsSeparatorChar(c)) return false;
    return true;
}

bool HasParentStep(const char* pszPath) {
    if (!pszPath) return false;
    const std::string_view path(pszPath);
    std::size_t i = 0;
    // The bound is inclusive so that the part after the last separator is looked at too; for
    // "a/.." the second round starts at 2 and finds "..". Whole parts are compared, so "a..b" does
    // not count.
    while (i <= path.size()) {
        std::size_t j = i;
        while (j < path.size() && !IsSeparatorChar(path[j])) ++j;
        if (path.substr(i, j - i) == "..") return true;
        i = j + 1;
    }
    return false;
}

bool ResolveInsideFolder(const char* pszFolder, const char* pszRelative, CString& strResolved) {
    if (!pszFolder || !pszRelative || !*pszRelative) return false;
    const std::string_view rel(pszRelative);
    if (IsSeparatorChar(rel.front())) return false;
    if (rel.size() >= 2 && rel[1] == ':') return false;
    // The parts of the relative path, with "." dropped and ".." taking one part back.
    std::vector<std::string> parts;
    std::size_t i = 0;
    while (i <= rel.size()) {
        std::size_t j = i;
        while (j < rel.size() && !IsSeparatorChar(rel[j])) ++j;
        const std::string part(rel.substr(i, j - i));
        if (part == "..") {
            // The count of parts is the depth below the folder: "a/../b" leaves "b", while
            // "a/../../b" finds no part left to take back and is refused.
            if (parts.empty()) return false;
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        i = j + 1;
    }
    // A path such as "." or "a/.." names the folder itself, not something in it.
    if (parts.empty()) return false;
    std::string folder(pszFolder);
    while (folder.size() > 1 && IsSeparatorChar(folder.back())) folder.pop_back();
    if (folder.empty()) folder = ".";
    std::string joined = folder;
    for (const std::string& part : parts) joined += (joined == "/" ? "" : "/") + part;
    // A link inside the folder may point out of it: compare where both really are.
    const std::string realFolder = RealLocation(folder);
    const std::string realJoined = RealLocation(joined);
    if (!realFolder.empty() && !realJoined.empty() && !IsInside(realJoined, realFolder)) return false;
    strResolved = joined.c_str();
    return true;
}

EFolderWrite CheckWritableFolder(const char* pszFolder) {
    if (!pszFolder || !*pszFolder) return kFolderMissing;
    struct stat st {};
    // ENOTDIR means that a step before the last name is not a folder. stat follows links, so a
    // link to a folder is judged as that folder.
    if (::stat(pszFolder, &st) != 0) return errno == ENOTDIR ? kNotAFolder : kFolderMissing;
    if (!S_ISDIR(st.st_mode)) return kNotAFolder;
    std::string probe(pszFolder);
    while (probe.size() > 1 && IsSeparatorChar(probe.back())) probe.pop_back();
    probe += "/.kv_write_check_" + std::to_string(::getpid());
    // O_EXCL makes the call create a new file or fail, so a file already there is never opened or
    // changed. The process id in the name keeps programs running at once from meeting on one
    // probe.
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return errno == EEXIST ? kFolderWritable : kFolderReadOnly;
    ::close(fd);
    ::unlink(probe.c_str());
    return kFolderWritable;
}

CString RealPathOf(const char* pszPath) {
    if (!pszPath || !*pszPath) return CString();
    return CString(RealLocation(pszPath).c_str());
}

bool IsPathTooLong(const char* pszPath) {
    if (!pszPath) return false;
    const std::string_view path(pszPath);
    // PATH_MAX counts the terminating null, so a text of exactly that many bytes is already too
    // long; NAME_MAX does not, hence the plain "greater than" below.
    if (path.size() >= PATH_MAX) return true;
    std::size_t nName = 0;
    for (char c : path) {
        nName = c == '/' ? 0 : nName + 1;
        if (nName > NAME_MAX) return true;
    }
    return false;
}

CString PathForMessage(const char* pszPath) {
    constexpr std::size_t kShown = 120;
    const std::string_view path(pszPath ? pszPath : "");
    // The margin of 20 keeps a cut from lengthening the text: 140 bytes are shown whole, while 141
    // become 120 plus the 15 of "... (141 bytes)", 135 in all.
    if (path.size() <= kShown + 20) return CString(std::string(path).c_str());
    const std::string text = std::string(path.substr(0, kShown)) + "... (" + std::to_string(path.size()) + " bytes)";
    return CString(text.c_str());
}
