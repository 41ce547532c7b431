/*
 * Copies through a 64 KB stack buffer; once both files are open, the first error is kept in nError
 * and decides the cleanup at the end.
 */
#include "platform/base/FileCopy.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

int CopyToNewFile(const char* pszSource, const char* pszTarget) {
    const int in = ::open(pszSource, O_RDONLY | O_CLOEXEC);
    if (in < 0) return errno;
    // O_EXCL tests and creates in one step, so the unlink below never hits a file that existed
    // before.
    const int out = ::open(pszTarget, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (out < 0) {
        const int nError = errno;
        ::close(in);
        return nError;
    }
    char buf[65536];
    int nError = 0;
    for (;;) {
        const ssize_t n = ::read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) nError = errno;
        if (n <= 0) break;
        // A write may take only part of the buffer; done marks where the next one resumes.
        for (ssize_t done = 0; !nError && done < n;) {
            const ssize_t k = ::write(out, buf + done, static_cast<std::size_t>(n - done));
            if (k < 0 && errno == EINTR) continue;
            if (k <= 0) nError = k < 0 ? errno : EIO;
            else done += k;
        }
        if (nError) break;
    }
    ::close(in);
    // A delayed write error can surface only here.
    if (::close(out) != 0 && !nError) nError = errno;
    if (nError) ::unlink(pszTarget);
    return nError;
}
