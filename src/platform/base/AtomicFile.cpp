#include "platform/base/AtomicFile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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

} // namespace

bool WriteFileAtomically(const char* pszPath, const void* pData, std::size_t nSize) {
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
    std::random_device rd;
    std::string tmp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ".%08x.part", static_cast<unsigned>(rd()));
        tmp = (folder == "." && slash == std::string::npos ? std::string() : folder + (folder == "/" ? "" : "/")) + "." +
              base + suffix;
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;

    int err = WriteAll(fd, static_cast<const char*>(pData), nSize);
    if (!err && bExists && ::fchmod(fd, st.st_mode & 07777) != 0)
        err = errno;
    if (!err && ::fsync(fd) != 0)
        err = errno;
    if (::close(fd) != 0 && !err)
        err = errno;
    if (!err && ::rename(tmp.c_str(), target.c_str()) != 0)
        err = errno;
    if (err) {
        ::unlink(tmp.c_str());
        errno = err;
        return false;
    }
    const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}
