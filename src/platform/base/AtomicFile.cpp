#include "platform/base/AtomicFile.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::atomic<AtomicWriteFaultHook> g_pFaultHook{nullptr};

AtomicWriteFault Fault(AtomicWriteStep step) {
    AtomicWriteFaultHook pHook = g_pFaultHook.load();
    return pHook ? pHook(step) : AtomicWriteFault::none;
}

// Thrown inside the writer when a hook stops a write as a crash would.
struct Crashed {};

// Runs a step unless the hook fails it (EIO) or stops the write there.
template <class F> int Step(AtomicWriteStep step, F&& f) {
    switch (Fault(step)) {
    case AtomicWriteFault::fail: return EIO;
    case AtomicWriteFault::crash: throw Crashed{};
    case AtomicWriteFault::none: break;
    }
    return f();
}

// Folder part of a path ("." when there is none).
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

int WriteAll(int fd, const char* p, std::size_t n) {
    while (n > 0) {
        const ssize_t k = ::write(fd, p, n);
        if (k < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        p += k;
        n -= static_cast<std::size_t>(k);
    }
    return 0;
}

// A temporary name of this writer for the file named base: "." base "." 8 hex digits ".part".
bool IsOwnTemporaryName(const char* pszEntry, const std::string& base) {
    const std::size_t n = std::strlen(pszEntry);
    const std::size_t nExpected = 1 + base.size() + 1 + 8 + 5;
    if (n != nExpected || pszEntry[0] != '.' || std::strncmp(pszEntry + 1, base.c_str(), base.size()) != 0)
        return false;
    const char* p = pszEntry + 1 + base.size();
    if (*p != '.') return false;
    for (int i = 1; i <= 8; i++)
        if (!std::isxdigit(static_cast<unsigned char>(p[i]))) return false;
    return std::strcmp(p + 9, ".part") == 0;
}

// Removes temporary files for base in the folder that no live writer holds: a writer keeps its
// file locked until it is renamed or removed, and the lock goes with the writer's process.
void RemoveStaleTemporaries(const std::string& folder, const std::string& prefix, const std::string& base) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    while (const dirent* e = ::readdir(dir)) {
        if (!IsOwnTemporaryName(e->d_name, base)) continue;
        const std::string path = prefix + e->d_name;
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) continue;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            // Still the file that was locked (not one made since under the same name).
            struct stat now {};
            if (::lstat(path.c_str(), &now) == 0 && now.st_ino == st.st_ino && now.st_dev == st.st_dev)
                ::unlink(path.c_str());
        }
        ::close(fd);
    }
    ::closedir(dir);
}

} // namespace

AtomicWriteFaultHook AfxSetAtomicWriteFaultHook(AtomicWriteFaultHook pHook) { return g_pFaultHook.exchange(pHook); }

bool WriteFileAtomically(const char* pszPath, const void* pData, std::size_t nSize, unsigned nNewFileMode) {
    if (!pszPath || !*pszPath) {
        errno = EINVAL;
        return false;
    }
    std::string target = pszPath;
    struct stat st {};
    bool bExists = false;
    if (::lstat(pszPath, &st) == 0) {
        if (S_ISLNK(st.st_mode)) {
            char resolved[PATH_MAX];
            if (::realpath(pszPath, resolved))
                target = resolved;
            bExists = ::stat(target.c_str(), &st) == 0;
        } else {
            bExists = true;
        }
        if (bExists && S_ISDIR(st.st_mode)) {
            errno = EISDIR;
            return false;
        }
    }

    // A new name in the same folder, so that the rename stays on one file system.
    const std::string folder = FolderOf(target);
    const std::size_t slash = target.rfind('/');
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    const std::string prefix = slash == std::string::npos ? std::string() : folder + (folder == "/" ? "" : "/");
    RemoveStaleTemporaries(folder, prefix, base);

    std::random_device rd;
    std::string tmp;
    int fd = -1;
    int err = 0;
    try {
        err = Step(AtomicWriteStep::create, [&] {
            for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
                char suffix[32];
                std::snprintf(suffix, sizeof suffix, ".%08x.part", static_cast<unsigned>(rd()));
                tmp = prefix + "." + base + suffix;
                fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, nNewFileMode & 07777);
                if (fd < 0 && errno != EEXIST) return errno;
            }
            if (fd < 0) return EEXIST;
            // Held until the file is renamed or removed: a file without its lock is stale.
            ::flock(fd, LOCK_EX);
            return 0;
        });
        const char* p = static_cast<const char*>(pData);
        for (std::size_t nDone = 0; !err && nDone < nSize;) {
            const std::size_t n = std::min(nAtomicWriteChunk, nSize - nDone);
            err = Step(AtomicWriteStep::write, [&] { return WriteAll(fd, p + nDone, n); });
            nDone += n;
        }
        if (!err && bExists && ::fchmod(fd, st.st_mode & 07777) != 0)
            err = errno;
        if (!err)
            err = Step(AtomicWriteStep::sync, [&] { return ::fsync(fd) != 0 ? errno : 0; });
        if (!err)
            err = Step(AtomicWriteStep::rename, [&] { return ::rename(tmp.c_str(), target.c_str()) != 0 ? errno : 0; });
        if (!err) {
            // The rename itself is made durable; a failure here leaves the new file in place.
            Step(AtomicWriteStep::syncFolder, [&] {
                const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                if (dfd >= 0) {
                    ::fsync(dfd);
                    ::close(dfd);
                }
                return 0;
            });
        }
    } catch (const Crashed&) {
        // As after a crash: the descriptor (and its lock) goes, the file stays.
        if (fd >= 0) ::close(fd);
        errno = EIO;
        return false;
    }
    if (err) {
        if (fd >= 0) {
            ::unlink(tmp.c_str());
            ::close(fd);
        }
        errno = err;
        return false;
    }
    // The data were flushed by fsync and the file is in place: closing cannot lose them.
    ::close(fd);
    return true;
}
