#include "app/ProjectLock.h"

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/PathCheck.h"

namespace {

CString ThisHost() {
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0) return CString("?");
    return CString(host);
}

// The value of "key=value" in the mark's text, up to the line's end.
CString MarkValue(const std::string& text, const char* key) {
    const std::string k = std::string(key) + "=";
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        const std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (line.rfind(k, 0) == 0) {
            std::string v = line.substr(k.size());
            while (!v.empty() && (v.back() == '\r' || v.back() == ' ')) v.pop_back();
            return CString(v.c_str());
        }
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return CString();
}

// Whether the status is of a plain file with no other name: the only kind of file a mark is
// written into, since writing the mark replaces what the file holds.
bool IsOwnPlainFile(const struct stat& st) { return S_ISREG(st.st_mode) && st.st_nlink == 1; }

std::string ReadMark(int fd) {
    std::string text;
    char buf[512];
    ::lseek(fd, 0, SEEK_SET);
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0 && text.size() < 4096;) text.append(buf, static_cast<std::size_t>(n));
    return text;
}

}  // namespace

struct CProjectLock::CMark {
    int fd;
    CString strPath;
    ~CMark() {
        // Removed while still held, so that nobody takes the file that goes.
        ::unlink(strPath.GetString());
        ::close(fd);
    }
};

namespace {
// The marks this process holds, by path.
std::mutex g_marksLock;
std::map<std::string, std::weak_ptr<CProjectLock::CMark>> g_marks;
}  // namespace

CString CProjectLock::ResolvedPath(const CString& strProjectPath) {
    const CString strResolved = RealPathOf(strProjectPath.GetString());
    return strResolved.IsEmpty() ? strProjectPath : strResolved;
}

CString CProjectLock::MarkPath(const CString& strProjectPath) { return ResolvedPath(strProjectPath) + ".lock"; }

CProjectLock::CProjectLock(std::shared_ptr<CMark> pMark)
    : m_pMark(std::move(pMark)), m_strProject(m_pMark->strPath.Left(m_pMark->strPath.GetLength() - 5)) {}

CProjectLock::~CProjectLock() {
    std::lock_guard<std::mutex> guard(g_marksLock);
    m_pMark.reset();
}

std::unique_ptr<CProjectLock> CProjectLock::Take(const CString& strProjectPath, bool& bHeld, CHolder& holder) {
    bHeld = false;
    holder = CHolder{};
    const CString strMark = MarkPath(strProjectPath);
    std::lock_guard<std::mutex> guard(g_marksLock);
    if (std::shared_ptr<CMark> pOwn = g_marks[strMark.str()].lock())
        return std::unique_ptr<CProjectLock>(new CProjectLock(pOwn));
    // A holder that lets go between our open and our lock removes the file we opened: try again.
    for (int nTry = 0; nTry < 5; ++nTry) {
        // A folder, a link or another file that stands at the mark's path is neither written
        // into nor passed by: the project stays closed, and the path is named.
        struct stat found {};
        if (::lstat(strMark.GetString(), &found) == 0 && !IsOwnPlainFile(found)) {
            holder.strNotAFile = strMark;
            return nullptr;
        }
        const int fd = ::open(strMark.GetString(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
        if (fd < 0) {
            // Planted between the look and the open.
            if (errno == ELOOP || errno == EISDIR || errno == ENXIO) holder.strNotAFile = strMark;
            return nullptr;
        }
        if (::fstat(fd, &found) != 0 || !IsOwnPlainFile(found)) {
            ::close(fd);
            holder.strNotAFile = strMark;
            return nullptr;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const std::string text = ReadMark(fd);
            ::close(fd);
            bHeld = true;
            holder.strPid = MarkValue(text, "pid");
            holder.strHost = MarkValue(text, "host");
            return nullptr;
        }
        struct stat opened {}, now {};
        if (::fstat(fd, &opened) != 0 || ::lstat(strMark.GetString(), &now) != 0 || opened.st_ino != now.st_ino ||
            opened.st_dev != now.st_dev) {
            ::close(fd);
            continue;
        }
        // Ours now, also when it was left by a process that is gone: it names this process.
        std::string text = "pid=" + std::to_string(::getpid()) + "\nhost=" + ThisHost().str() + "\nprogram=kelvor2\n";
        if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size())) {
            ::unlink(strMark.GetString());
            ::close(fd);
            return nullptr;
        }
        auto pMark = std::make_shared<CMark>();
        pMark->fd = fd;
        pMark->strPath = strMark;
        g_marks[strMark.str()] = pMark;
        return std::unique_ptr<CProjectLock>(new CProjectLock(pMark));
    }
    return nullptr;
}
