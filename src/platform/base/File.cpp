/*
 * Gives one file interface to POSIX descriptors, memory buffers, global memory blocks and C
 * streams, with failures turned into CFileException. Both disk-backed classes open through
 * OpenDescriptor, which maps flags, takes the sharing lock and truncates; the stream class then
 * wraps the descriptor in a FILE and goes through its buffer. The memory classes share one scheme
 * of buffer, capacity, file size and position, and the global memory class replaces only the
 * allocation steps and the hand-over of the block. Close reports errors, while Abort drops them,
 * which is why the destructors of the disk-backed classes use Abort.
 */
#include "platform/base/File.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// ---- CFileException -----------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CFileException, CException)

CFileException::CFileException(int cause, LONG lOsError, LPCTSTR lpszArchiveName)
    : m_cause(cause), m_lOsError(lOsError), m_strFileName(lpszArchiveName) {}

std::string CFileException::ErrorText() const {
    std::string name = m_strFileName.IsEmpty() ? std::string("an unnamed file") : m_strFileName.str();
    switch (m_cause) {
    case none:
        return "No error occurred.";
    case fileNotFound:
        return name + " was not found.";
    case badPath:
        return "All or part of the path " + name + " is invalid.";
    case tooManyOpenFiles:
        return "Too many files are open; " + name + " cannot be opened.";
    case accessDenied:
        return "Access to " + name + " was denied.";
    case invalidFile:
        return "An invalid file handle was used with " + name + ".";
    case removeCurrentDir:
        return "The current folder cannot be removed.";
    case directoryFull:
        return "There is no room for more entries in the folder of " + name + ".";
    case badSeek:
        return "The file position of " + name + " could not be set.";
    case hardIO:
        return "A hardware error occurred while accessing " + name + ".";
    case sharingViolation:
        return name + " is in use by another program or window.";
    case lockViolation:
        return "A locked region of " + name + " was accessed.";
    case diskFull:
        return "The disk is full; " + name + " could not be written.";
    case endOfFile:
        return "Reading " + name + " went past its end.";
    default:
        return "An unknown error occurred while accessing " + name + ".";
    }
}

// Folds many errno values into the few portable causes. Codes without a case, EINVAL among them,
// become genericException, so callers that know a better cause pass it themselves.
int CFileException::OsErrorToException(LONG lOsError) {
    switch (lOsError) {
    case 0:
        return none;
    case ENOENT:
        return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case ENXIO:
        return badPath;
    case EMFILE:
    case ENFILE:
        return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EEXIST:
    case ETXTBSY:
        return accessDenied;
    case EBADF:
        return invalidFile;
    case EBUSY:
        return removeCurrentDir;
    case EMLINK:
        return directoryFull;
    case ESPIPE:
    case EOVERFLOW:
        return badSeek;
    case EIO:
        return hardIO;
    // This is what a non-blocking flock gives when another open holds a conflicting lock.
    case EWOULDBLOCK:
        return sharingViolation;
    case ENOLCK:
        return lockViolation;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return diskFull;
    default:
        return genericException;
    }
}

void CFileException::ThrowOsError(LONG lOsError, LPCTSTR lpszFileName) {
    throw CFileException(OsErrorToException(lOsError), lOsError, lpszFileName);
}

void CFileException::ThrowErrno(int nErrno, LPCTSTR lpszFileName) {
    ThrowOsError(nErrno, lpszFileName);
}

void AfxThrowFileException(int cause, LONG lOsError, LPCTSTR lpszFileName) {
    throw CFileException(cause, lOsError, lpszFileName);
}

// ---- CFile --------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CFile, CObject)

CFile::CFile() = default;

CFile::CFile(int hFile) : m_hFile(hFile) {}

// A constructor has no result to return, so the error that Open fills in is thrown by value.
CFile::CFile(LPCTSTR lpszFileName, UINT nOpenFlags) {
    CFileException e;
    if (!Open(lpszFileName, nOpenFlags, &e)) throw e;
}

// Uses Abort because Close can throw, which a destructor must not do.
CFile::~CFile() {
    if (m_hFile != hFileNull && m_bCloseOnDelete) Abort();
}

namespace {
// Makes the stored name independent of later changes of the current folder. With /home/u current,
// "../a.txt" becomes "/home/a.txt". The cleaning works on the text alone, so symbolic links are
// not resolved.
CString FullPath(LPCTSTR lpszFileName) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(lpszFileName, ec);
    if (ec) return CString(lpszFileName);
    return CString(p.lexically_normal().string());
}
} // namespace

// Returns a descriptor that the caller must close, or -1 with both nError and nCause set. The
// cause is passed apart from the errno because it is not always the mapped one: an empty name
// gives ENOENT but badPath, where the mapping would say fileNotFound.
int CFile::OpenDescriptor(LPCTSTR lpszFileName, UINT nOpenFlags, int& nError, int& nCause) {
    nError = 0;
    nCause = CFileException::none;
    if (!lpszFileName || !*lpszFileName) {
        nError = ENOENT;
        nCause = CFileException::badPath;
        return -1;
    }
    // Keeps the descriptor from leaking into programs started with exec.
    int oflag = O_CLOEXEC;
    switch (nOpenFlags & 3) {
    case modeRead:
        oflag |= O_RDONLY;
        break;
    case modeWrite:
        oflag |= O_WRONLY;
        break;
    case modeReadWrite:
        oflag |= O_RDWR;
        break;
    default:
        nError = EINVAL;
        nCause = CFileException::genericException;
        return -1;
    }
    if (nOpenFlags & modeCreate) oflag |= O_CREAT;
    int fd;
    // A signal can interrupt open before it has done anything, so it is simply tried again. The
    // mode 0666 is reduced by the process umask when the file is created.
    do
        fd = ::open(lpszFileName, oflag, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        nError = errno;
        nCause = CFileException::OsErrorToException(nError);
        return -1;
    }
    // Linux lets a folder be opened for reading, so it has to be refused here, after the open.
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        nError = EISDIR;
        nCause = CFileException::accessDenied;
        return -1;
    }
    // Sharing modes become flock locks: exclusive and deny-read take an exclusive lock, deny-write
    // a shared one, so several deny-write opens can coexist. Other modes take no lock and are not
    // stopped by one. The locks are advisory and belong to the open file, so a second open in the
    // same process conflicts too, and closing the descriptor releases the lock.
    const UINT share = nOpenFlags & 0x70;
    int lockOp = 0;
    if (share == shareExclusive || share == shareDenyRead)
        lockOp = LOCK_EX;
    else if (share == shareDenyWrite)
        lockOp = LOCK_SH;
    // LOCK_NB makes a conflict fail at once instead of waiting for the other holder.
    if (lockOp && ::flock(fd, lockOp | LOCK_NB) != 0) {
        nError = errno;
        ::close(fd);
        nCause = (nError == EWOULDBLOCK) ? CFileException::sharingViolation
                                         : CFileException::OsErrorToException(nError);
        return -1;
    }
    // Truncated only once the lock is held, so a refused open changes nothing.
    if ((nOpenFlags & modeCreate) && !(nOpenFlags & modeNoTruncate) && S_ISREG(st.st_mode) &&
        ::ftruncate(fd, 0) != 0) {
        nError = errno;
        ::close(fd);
        nCause = CFileException::OsErrorToException(nError);
        return -1;
    }
    return fd;
}

// A file that is already open is dropped first, and its close errors are lost. On failure the
// object stays closed and pError, if given, receives the details.
BOOL CFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
    if (m_hFile != hFileNull) Abort();
    int nError, nCause;
    int fd = OpenDescriptor(lpszFileName, nOpenFlags, nError, nCause);
    if (fd < 0) {
        if (pError) {
            pError->m_cause = nCause;
            pError->m_lOsError = nError;
            pError->m_strFileName = lpszFileName;
        }
        return FALSE;
    }
    m_hFile = fd;
    m_bCloseOnDelete = TRUE;
    m_strFileName = FullPath(lpszFileName);
    return TRUE;
}

// Without a slash ReverseFind gives -1 and the whole path is the name.
CString CFile::GetFileName() const {
    CString path = GetFilePath();
    int n = path.ReverseFind('/');
    return n < 0 ? path : path.Mid(n + 1);
}

// Only the last extension goes: "a.tar.gz" gives "a.tar". A dot at index 0 does not count, so
// ".profile" stays whole.
CString CFile::GetFileTitle() const {
    CString name = GetFileName();
    int n = name.ReverseFind('.');
    return n <= 0 ? name : name.Left(n);
}

// An nFrom other than current or end counts from the start. Positions past the end are accepted
// for regular files, and the file grows only when something is written there.
ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom) {
    int whence = nFrom == current ? SEEK_CUR : nFrom == end ? SEEK_END : SEEK_SET;
    off_t pos = ::lseek(m_hFile, static_cast<off_t>(lOff), whence);
    if (pos < 0) {
        int e = errno;
        // EINVAL, as for a position before the start, would map to genericException, so the cause
        // is given here.
        if (e == EINVAL) AfxThrowFileException(CFileException::badSeek, e, m_strFileName);
        CFileException::ThrowOsError(e, m_strFileName);
    }
    return static_cast<ULONGLONG>(pos);
}

ULONGLONG CFile::GetLength() const {
    struct stat st;
    if (::fstat(m_hFile, &st) != 0) CFileException::ThrowOsError(errno, m_strFileName);
    if (S_ISREG(st.st_mode) || S_ISBLK(st.st_mode)) return static_cast<ULONGLONG>(st.st_size);
    // Pipes and devices have no length.
    AfxThrowFileException(CFileException::badSeek, ESPIPE, m_strFileName);
}

// The range check comes before the cast, since a larger value would turn into a negative off_t.
// The file position is left where it was, even if it is now past the end.
void CFile::SetLength(ULONGLONG dwNewLen) {
    if (dwNewLen > static_cast<ULONGLONG>(std::numeric_limits<off_t>::max()))
        AfxThrowFileException(CFileException::badSeek, EINVAL, m_strFileName);
    if (::ftruncate(m_hFile, static_cast<off_t>(dwNewLen)) != 0)
        CFileException::ThrowOsError(errno, m_strFileName);
}

ULONGLONG CFile::GetPosition() const {
    off_t pos = ::lseek(m_hFile, 0, SEEK_CUR);
    if (pos < 0) CFileException::ThrowOsError(errno, m_strFileName);
    return static_cast<ULONGLONG>(pos);
}

// Loops because read may deliver less than asked, for example from a pipe. A result below nCount
// therefore means that the end was reached, not that more data may follow.
UINT CFile::Read(void* lpBuf, UINT nCount) {
    BYTE* p = static_cast<BYTE*>(lpBuf);
    UINT nDone = 0;
    while (nDone < nCount) {
        ssize_t n = ::read(m_hFile, p + nDone, nCount - nDone);
        if (n < 0) {
            if (errno == EINTR) continue;
            CFileException::ThrowOsError(errno, m_strFileName);
        }
        if (n == 0) break;
        nDone += static_cast<UINT>(n);
    }
    return nDone;
}

// Continues after partial writes, so a normal return means that all nCount bytes were accepted.
// After an exception, some leading part may already be in the file.
void CFile::Write(const void* lpBuf, UINT nCount) {
    const BYTE* p = static_cast<const BYTE*>(lpBuf);
    UINT nDone = 0;
    while (nDone < nCount) {
        ssize_t n = ::write(m_hFile, p + nDone, nCount - nDone);
        if (n < 0) {
            if (errno == EINTR) continue;
            CFileException::ThrowOsError(errno, m_strFileName);
        }
        // A write that makes no progress would loop forever, so it is reported as a full disk.
        if (n == 0) AfxThrowFileException(CFileException::diskFull, ENOSPC, m_strFileName);
        nDone += static_cast<UINT>(n);
    }
}

void CFile::Flush() {
    if (m_hFile == hFileNull) return;
    // EINVAL comes from descriptors that cannot be synchronised, such as pipes, and is not treated
    // as a failure; neither is EROFS.
    if (::fsync(m_hFile) != 0 && errno != EINVAL && errno != EROFS)
        CFileException::ThrowOsError(errno, m_strFileName);
}

// Clears the members before closing, so that after an exception the object is already closed and
// the destructor does not close the same number again. The name is copied first because the
// exception needs it. A descriptor that is not owned is only forgotten.
void CFile::Close() {
    int fd = m_hFile;
    CString name = m_strFileName;
    bool bClose = m_bCloseOnDelete;
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
    m_strFileName.Empty();
    // Linux has released the descriptor even when close reports EINTR; a retry could close one
    // that another thread has just opened.
    if (fd != hFileNull && bClose && ::close(fd) != 0 && errno != EINTR)
        CFileException::ThrowOsError(errno, name);
}

void CFile::Abort() {
    if (m_hFile != hFileNull && m_bCloseOnDelete) ::close(m_hFile);
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
    m_strFileName.Empty();
}

namespace {
// Serves both GetStatus forms: an open file passes its descriptor with an empty path and
// AT_EMPTY_PATH, a name passes AT_FDCWD. With flags 0 symbolic links are followed, so the target
// is described.
BOOL FillStatus(int dirfd, const char* path, int flags, const CString& fullName, CFileStatus& rStatus) {
    struct statx sx;
    if (::statx(dirfd, path, flags, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) return FALSE;
    rStatus.m_mtime = CTime(sx.stx_mtime.tv_sec);
    rStatus.m_atime = CTime(sx.stx_atime.tv_sec);
    // Not every file system records a creation time; the mask tells whether it was filled in, and
    // the time of the last status change stands in otherwise.
    rStatus.m_ctime = CTime((sx.stx_mask & STATX_BTIME) ? sx.stx_btime.tv_sec : sx.stx_ctime.tv_sec);
    rStatus.m_size = sx.stx_size;
    BYTE attr = 0;
    if (S_ISDIR(sx.stx_mode)) attr |= CFile::directory;
    // Looks at the owner's write bit alone, so it does not tell whether this process may write the
    // file.
    if (!(sx.stx_mode & S_IWUSR)) attr |= CFile::readOnly;
    CString name = fullName.Mid(fullName.ReverseFind('/') + 1);
    // Names with a leading dot count as hidden, except "." (length 1) and "..".
    if (name.GetLength() > 1 && name[0] == '.' && name != "..") attr |= CFile::hidden;
    rStatus.m_attribute = attr;
    rStatus.m_szFullName = fullName;
    return TRUE;
}
} // namespace

BOOL CFile::GetStatus(CFileStatus& rStatus) const {
    if (m_hFile == hFileNull) return FALSE;
    return FillStatus(m_hFile, "", AT_EMPTY_PATH, m_strFileName, rStatus);
}

BOOL CFile::GetStatus(LPCTSTR lpszFileName, CFileStatus& rStatus) {
    if (!lpszFileName || !*lpszFileName) return FALSE;
    return FillStatus(AT_FDCWD, lpszFileName, 0, FullPath(lpszFileName), rStatus);
}

// Refuses to replace an existing target, where plain rename would overwrite it silently. The
// exception names the old file, even if the new name caused the failure.
void CFile::Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName) {
    if (::renameat2(AT_FDCWD, lpszOldName, AT_FDCWD, lpszNewName, RENAME_NOREPLACE) == 0) return;
    int e = errno;
    if (e == EINVAL || e == ENOSYS) {
        // File systems without the no-replace form.
        struct stat st;
        // With lstat, a symbolic link whose target is gone still counts as an existing name.
        if (::lstat(lpszNewName, &st) == 0) CFileException::ThrowOsError(EEXIST, lpszOldName);
        if (::rename(lpszOldName, lpszNewName) == 0) return;
        e = errno;
    }
    CFileException::ThrowOsError(e, lpszOldName);
}

// Does not remove folders: Linux answers EISDIR, which becomes accessDenied.
void CFile::Remove(LPCTSTR lpszFileName) {
    if (::unlink(lpszFileName) != 0) CFileException::ThrowOsError(errno, lpszFileName);
}

// ---- CMemFile -----------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CMemFile, CFile)

CMemFile::CMemFile(UINT nGrowBytes) : m_nGrowBytes(nGrowBytes) {}

CMemFile::CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes) : m_nGrowBytes(nGrowBytes) {
    Attach(lpBuffer, nBufferSize, nGrowBytes);
}

// Close frees only memory the object owns; an attached buffer remains the caller's.
CMemFile::~CMemFile() {
    if (m_lpBuffer) Close();
}

// The grow size decides what the buffer means. With 0 it is a fixed file whose content is already
// there: 100 bytes give a length of 100. Otherwise it is empty room: the length is 0, the first
// 100 bytes go into the caller's buffer, and further data moves to memory of our own.
void CMemFile::Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes) {
    if (m_lpBuffer && m_bAutoDelete) Free(m_lpBuffer);
    m_lpBuffer = lpBuffer;
    m_nGrowBytes = nGrowBytes;
    m_nPosition = 0;
    m_nBufferSize = lpBuffer ? nBufferSize : 0;
    m_nFileSize = nGrowBytes == 0 ? m_nBufferSize : 0;
    m_bAutoDelete = FALSE;
}

// The caller takes over the buffer, and the file is empty afterwards. Ownership is switched on
// again for whatever GrowFile allocates next.
BYTE* CMemFile::Detach() {
    BYTE* p = m_lpBuffer;
    m_lpBuffer = nullptr;
    m_nFileSize = m_nBufferSize = m_nPosition = 0;
    m_bAutoDelete = TRUE;
    return p;
}

BYTE* CMemFile::Alloc(SIZE_T nBytes) {
    // Asks for at least one byte, because malloc(0) may return null, which would look like a
    // failure.
    return static_cast<BYTE*>(std::malloc(nBytes ? nBytes : 1));
}
BYTE* CMemFile::Realloc(BYTE* lpMem, SIZE_T nBytes) {
    return static_cast<BYTE*>(std::realloc(lpMem, nBytes ? nBytes : 1));
}
void CMemFile::Free(BYTE* lpMem) {
    std::free(lpMem);
}

// Raises the capacity only; size and position are the caller's to update. With steps of 1024 and a
// buffer of 1024, a need of 1500 gives max(1500, 2048), so 2 steps or 2048 bytes; a need of 5000
// gives 5 steps or 5120 bytes. A grow size of 0 marks a fixed buffer, which cannot be extended.
void CMemFile::GrowFile(SIZE_T dwNewLen) {
    if (dwNewLen <= m_nBufferSize) return;
    if (m_nGrowBytes == 0) AfxThrowMemoryException();
    // Whole steps of the grow size, and at least twice the size before, so that the bytes of a
    // file written from start to end are moved less than once on average.
    SIZE_T nTarget = std::max(dwNewLen, 2 * m_nBufferSize);
    // Rounds up with the remainder, as adding the grow size before dividing could overflow.
    SIZE_T nSteps = nTarget / m_nGrowBytes + (nTarget % m_nGrowBytes ? 1 : 0);
    // Checks by division that the multiplication below cannot wrap to a small size.
    if (nSteps > std::numeric_limits<SIZE_T>::max() / m_nGrowBytes) AfxThrowMemoryException();
    SIZE_T nNewSize = nSteps * m_nGrowBytes;
    BYTE* p;
    if (!m_lpBuffer) {
        p = Alloc(nNewSize);
    } else if (!m_bAutoDelete) {
        // The caller's buffer stays the caller's: continue in our own memory.
        p = Alloc(nNewSize);
        if (p) std::memcpy(p, m_lpBuffer, m_nBufferSize);
    } else {
        p = Realloc(m_lpBuffer, nNewSize);
    }
    // The members change only after this point, so a failed allocation leaves the old buffer and
    // its data in use; realloc does not free the old block when it fails.
    if (!p) AfxThrowMemoryException();
    m_lpBuffer = p;
    m_bAutoDelete = TRUE;
    m_nBufferSize = nNewSize;
}

// A position past the end is allowed and changes nothing until a write. In a file of 100 bytes,
// -30 from the end gives 70, while -101 throws and leaves the position alone.
ULONGLONG CMemFile::Seek(LONGLONG lOff, UINT nFrom) {
    LONGLONG base = nFrom == current ? static_cast<LONGLONG>(m_nPosition)
                    : nFrom == end   ? static_cast<LONGLONG>(m_nFileSize)
                                     : 0;
    // The upper limit is tested by subtraction, since base + lOff itself could overflow.
    if ((lOff < 0 && base + lOff < 0) || (lOff > 0 && base > std::numeric_limits<LONGLONG>::max() - lOff))
        AfxThrowFileException(CFileException::badSeek);
    m_nPosition = static_cast<SIZE_T>(base + lOff);
    return m_nPosition;
}

void CMemFile::SetLength(ULONGLONG dwNewLen) {
    if (dwNewLen > std::numeric_limits<SIZE_T>::max() / 2) AfxThrowMemoryException();
    SIZE_T n = static_cast<SIZE_T>(dwNewLen);
    if (n > m_nBufferSize) GrowFile(n);
    // New bytes must be cleared: they may be raw malloc memory or data left from before the file
    // was shortened, as shrinking keeps the buffer and its contents.
    if (n > m_nFileSize) std::memset(m_lpBuffer + m_nFileSize, 0, n - m_nFileSize);
    if (n < m_nPosition) m_nPosition = n;
    m_nFileSize = n;
}

UINT CMemFile::Read(void* lpBuf, UINT nCount) {
    // The position may lie past the end after Seek; without this test the subtraction below would
    // wrap to a huge count.
    if (m_nPosition >= m_nFileSize || nCount == 0) return 0;
    SIZE_T n = std::min<SIZE_T>(nCount, m_nFileSize - m_nPosition);
    std::memcpy(lpBuf, m_lpBuffer + m_nPosition, n);
    m_nPosition += n;
    return static_cast<UINT>(n);
}

// Makes room, clears any gap, then copies. With 10 bytes and the position at 15, writing 5 gives
// zeros at 10 to 14 and a size of 20. Writing inside the file does not change its size, and an
// empty write does nothing, even past the end.
void CMemFile::Write(const void* lpBuf, UINT nCount) {
    if (nCount == 0) return;
    if (m_nPosition > std::numeric_limits<SIZE_T>::max() / 2) AfxThrowMemoryException();
    SIZE_T nEnd = m_nPosition + nCount;
    if (nEnd > m_nBufferSize) GrowFile(nEnd);
    // A gap left by seeking past the end reads as zeros.
    if (m_nPosition > m_nFileSize) std::memset(m_lpBuffer + m_nFileSize, 0, m_nPosition - m_nFileSize);
    std::memcpy(m_lpBuffer + m_nPosition, lpBuf, nCount);
    m_nPosition = nEnd;
    if (m_nPosition > m_nFileSize) m_nFileSize = m_nPosition;
}

// Hands out the rest of the file without copying and counts it as read: at position 40 of 100 the
// count is 60 and the position becomes 100. The pointer holds only until the buffer is grown,
// freed or detached.
const BYTE* CMemFile::DirectRead(SIZE_T* pnCount) {
    const SIZE_T nStart = std::min(m_nPosition, m_nFileSize);
    *pnCount = m_nFileSize - nStart;
    m_nPosition = std::max(m_nPosition, m_nFileSize);
    // Gives an empty file a non-null pointer to go with its count of 0.
    static const BYTE kNoBytes = 0;
    return m_lpBuffer ? m_lpBuffer + nStart : &kNoBytes;
}

// Lets a caller fill the buffer directly: get the room, write into it, then call CommitDirectWrite
// with the bytes used. It works only at the exact end of a growable file; otherwise it returns
// null and leaves *pnRoom untouched. The room may be larger than nMin.
BYTE* CMemFile::DirectWrite(SIZE_T nMin, SIZE_T* pnRoom) {
    if (m_nGrowBytes == 0 || m_nPosition != m_nFileSize) return nullptr;
    if (nMin > std::numeric_limits<SIZE_T>::max() / 2 - m_nPosition) AfxThrowMemoryException();
    if (m_nPosition + nMin > m_nBufferSize) GrowFile(m_nPosition + nMin);
    *pnRoom = m_nBufferSize - m_nPosition;
    return m_lpBuffer + m_nPosition;
}

// Until this call the bytes are not part of the file. The count is capped at the room: with a
// buffer of 1024 and the position at 1000, a claim of 50 counts as 24.
void CMemFile::CommitDirectWrite(SIZE_T nUsed) {
    m_nPosition += std::min(nUsed, m_nBufferSize - m_nPosition);
    m_nFileSize = std::max(m_nFileSize, m_nPosition);
}

void CMemFile::Close() {
    if (m_lpBuffer && m_bAutoDelete) Free(m_lpBuffer);
    m_lpBuffer = nullptr;
    // With the grow size gone, a closed file cannot allocate again until Attach sets a new one.
    m_nGrowBytes = 0;
    m_nPosition = m_nBufferSize = m_nFileSize = 0;
    m_bAutoDelete = TRUE;
}

// ---- CSharedFile --------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CSharedFile, CMemFile)

CSharedFile::CSharedFile(UINT nAllocFlags, UINT nGrowBytes)
    : CMemFile(nGrowBytes), m_nAllocFlags(nAllocFlags) {}

// Closes here, while virtual calls still reach this class's Free; in the base destructor they
// would no longer do so.
CSharedFile::~CSharedFile() {
    if (m_lpBuffer) Close();
}

// The block stays locked as long as the file uses it, which keeps the pointer in m_lpBuffer valid.
BYTE* CSharedFile::Alloc(SIZE_T nBytes) {
    HGLOBAL h = ::GlobalAlloc(m_nAllocFlags | GMEM_ZEROINIT, nBytes);
    if (!h) return nullptr;
    m_hGlobalMemory = h;
    return static_cast<BYTE*>(::GlobalLock(h));
}

// The lock is given up so that the block may move, then taken again for its new address. After a
// failure the old block is locked again, as it is still the file's buffer.
BYTE* CSharedFile::Realloc(BYTE* lpMem, SIZE_T nBytes) {
    if (!m_hGlobalMemory) return nullptr;
    ::GlobalUnlock(m_hGlobalMemory);
    if (!::GlobalReAlloc(m_hGlobalMemory, nBytes, m_nAllocFlags | GMEM_ZEROINIT)) {
        ::GlobalLock(m_hGlobalMemory);
        return nullptr;
    }
    return static_cast<BYTE*>(::GlobalLock(m_hGlobalMemory));
}

// The block is released through its handle, so the pointer is not needed.
void CSharedFile::Free(BYTE* lpMem) {
    if (!m_hGlobalMemory) return;
    ::GlobalUnlock(m_hGlobalMemory);
    ::GlobalFree(m_hGlobalMemory);
    m_hGlobalMemory = nullptr;
}

// The caller receives the unlocked block and must free it. It may be larger than the data because
// it grows in steps, and the size is reset here, so the length has to be read beforehand.
HGLOBAL CSharedFile::Detach() {
    HGLOBAL h = m_hGlobalMemory;
    if (h) ::GlobalUnlock(h);
    m_hGlobalMemory = nullptr;
    m_lpBuffer = nullptr;
    m_nFileSize = m_nBufferSize = m_nPosition = 0;
    m_bAutoDelete = TRUE;
    return h;
}

// Takes ownership of the block and treats its entire GlobalSize as file content, with the position
// at the start.
void CSharedFile::SetHandle(HGLOBAL hGlobalMemory, BOOL bAllowGrow) {
    if (m_lpBuffer) Close();
    if (!hGlobalMemory) AfxThrowInvalidArgException();
    m_hGlobalMemory = hGlobalMemory;
    m_lpBuffer = static_cast<BYTE*>(::GlobalLock(hGlobalMemory));
    m_nBufferSize = m_nFileSize = ::GlobalSize(hGlobalMemory);
    m_nPosition = 0;
    m_nGrowBytes = bAllowGrow ? 4096 : 0;
    // Needed for Close to free the handle and for GrowFile to resize this block rather than copy
    // it into a new one.
    m_bAutoDelete = TRUE;
}

// ---- CStdioFile ---------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CStdioFile, CFile)

CStdioFile::CStdioFile() = default;

// Shares the stream's descriptor so that the inherited length functions act on the same file.
CStdioFile::CStdioFile(FILE* pOpenStream) : m_pStream(pOpenStream) {
    if (pOpenStream) m_hFile = ::fileno(pOpenStream);
}

CStdioFile::CStdioFile(LPCTSTR lpszFileName, UINT nOpenFlags) {
    CFileException e;
    if (!Open(lpszFileName, nOpenFlags, &e)) throw e;
}

CStdioFile::~CStdioFile() {
    if (m_pStream && m_bCloseOnDelete) Abort();
}

// Works out an fdopen mode and opens a descriptor to match. modeCreate with modeWrite gives "w",
// modeCreate with modeReadWrite gives "w+", modeWrite alone "a" and modeReadWrite alone "r+".
// fdopen itself never truncates; OpenDescriptor has done that under the lock.
BOOL CStdioFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
    if (m_pStream || m_hFile != hFileNull) Abort();
    // The C run time's mode: create truncates ("w") or appends ("a"); plain write appends.
    char mode[4];
    int n = 0;
    if (nOpenFlags & modeCreate)
        mode[n++] = (nOpenFlags & modeNoTruncate) ? 'a' : 'w';
    else if (nOpenFlags & modeWrite)
        mode[n++] = 'a';
    else
        mode[n++] = 'r';
    if ((mode[0] == 'r' && (nOpenFlags & modeReadWrite)) || (mode[0] != 'r' && !(nOpenFlags & modeWrite)))
        mode[n++] = '+';
    mode[n] = '\0';
    m_bText = !(nOpenFlags & typeBinary);

    // The stream reads and writes when its mode has '+'.
    UINT flags = nOpenFlags;
    // fdopen refuses a mode that the descriptor's access does not allow, so the access bits are
    // widened to match.
    if (mode[1] == '+') flags = (flags & ~3u) | modeReadWrite;

    int nError, nCause;
    int fd = OpenDescriptor(lpszFileName, flags, nError, nCause);
    if (fd >= 0) {
        // On success the stream owns the descriptor, and fclose closes both. On failure it is
        // still ours to close.
        m_pStream = ::fdopen(fd, mode);
        if (!m_pStream) {
            nError = errno;
            nCause = CFileException::OsErrorToException(nError);
            ::close(fd);
            fd = -1;
        }
    }
    if (fd < 0) {
        if (pError) {
            pError->m_cause = nCause;
            pError->m_lOsError = nError;
            pError->m_strFileName = lpszFileName;
        }
        return FALSE;
    }
    m_hFile = fd;
    m_bCloseOnDelete = TRUE;
    m_strFileName = FullPath(lpszFileName);
    return TRUE;
}

void CStdioFile::CheckStream() const {
    if (!m_pStream) AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
}

// Saves errno before clearerr and falls back to EIO, as a stream can be in error without a code.
// Clearing the flag lets later calls start afresh.
void CStdioFile::ThrowStreamError() const {
    int e = errno ? errno : EIO;
    ::clearerr(m_pStream);
    CFileException::ThrowOsError(e, m_strFileName);
}

// In text mode "\r\n" becomes "\n" and a lone "\r" is kept. The count is of bytes after
// conversion, so it may be smaller than the distance the stream moved.
UINT CStdioFile::Read(void* lpBuf, UINT nCount) {
    CheckStream();
    if (nCount == 0) return 0;
    char* p = static_cast<char*>(lpBuf);
    if (!m_bText) {
        std::size_t n = ::fread(p, 1, nCount, m_pStream);
        if (n < nCount && ::ferror(m_pStream)) ThrowStreamError();
        return static_cast<UINT>(n);
    }
    UINT nDone = 0;
    while (nDone < nCount) {
        // Skips the stream's lock for speed, so no other thread may use this stream meanwhile.
        int c = ::getc_unlocked(m_pStream);
        if (c == EOF) break;
        if (c == '\r') {
            int c2 = ::getc_unlocked(m_pStream);
            if (c2 == '\n')
                c = '\n';
            else if (c2 != EOF)
                ::ungetc(c2, m_pStream);
        }
        p[nDone++] = static_cast<char>(c);
    }
    if (::ferror(m_pStream)) ThrowStreamError();
    return nDone;
}

// In text mode each "\n" goes out as "\r\n": "a\nb" is written as "a", "\r\n", "b". Runs between
// newlines are written whole, and an existing "\r" is not examined, so "\r\n" becomes "\r\r\n".
void CStdioFile::Write(const void* lpBuf, UINT nCount) {
    CheckStream();
    const char* p = static_cast<const char*>(lpBuf);
    const char* pEnd = p + nCount;
    if (!m_bText) {
        if (::fwrite(p, 1, nCount, m_pStream) != nCount) ThrowStreamError();
        return;
    }
    while (p < pEnd) {
        const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(pEnd - p)));
        const char* segEnd = nl ? nl : pEnd;
        std::size_t nSeg = static_cast<std::size_t>(segEnd - p);
        if (nSeg && ::fwrite(p, 1, nSeg, m_pStream) != nSeg) ThrowStreamError();
        if (!nl) break;
        if (::fwrite("\r\n", 1, 2, m_pStream) != 2) ThrowStreamError();
        p = nl + 1;
    }
}

void CStdioFile::WriteString(LPCTSTR lpsz) {
    if (lpsz) Write(lpsz, static_cast<UINT>(std::strlen(lpsz)));
}

// Keeps the newline, as fgets does, so a piece without one is a cut or last line. With nMax 4,
// "abcdef\n" arrives as "abc", "def" and "\n".
LPTSTR CStdioFile::ReadString(LPTSTR lpsz, UINT nMax) {
    CheckStream();
    if (!lpsz || nMax == 0) return nullptr;
    UINT nRead = 0;
    bool bAny = false;
    while (nRead + 1 < nMax) {
        int c = ::getc_unlocked(m_pStream);
        if (c == EOF) break;
        bAny = true;
        if (c == '\r' && m_bText) {
            int c2 = ::getc_unlocked(m_pStream);
            if (c2 == '\n')
                c = '\n';
            else if (c2 != EOF)
                ::ungetc(c2, m_pStream);
        }
        lpsz[nRead++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    if (::ferror(m_pStream)) ThrowStreamError();
    lpsz[nRead] = '\0';
    return bAny ? lpsz : nullptr;
}

// Reads a line of any length and drops its newline. An empty line returns TRUE with an empty
// string; only an immediate end of file returns FALSE.
BOOL CStdioFile::ReadString(CString& rString) {
    CheckStream();
    std::string& s = rString.str();
    s.clear();
    bool bAny = false;
    for (;;) {
        int c = ::getc_unlocked(m_pStream);
        if (c == EOF) break;
        bAny = true;
        if (c == '\n') break;
        s.push_back(static_cast<char>(c));
    }
    if (::ferror(m_pStream)) ThrowStreamError();
    // The "\r" of a "\r\n" pair is removed in binary mode too.
    if (!s.empty() && s.back() == '\r') s.pop_back();
    return bAny;
}

ULONGLONG CStdioFile::Seek(LONGLONG lOff, UINT nFrom) {
    CheckStream();
    int whence = nFrom == current ? SEEK_CUR : nFrom == end ? SEEK_END : SEEK_SET;
    if (::fseeko(m_pStream, static_cast<off_t>(lOff), whence) != 0) {
        int e = errno;
        AfxThrowFileException(e == EINVAL ? CFileException::badSeek : CFileException::OsErrorToException(e),
                              e, m_strFileName);
    }
    return GetPosition();
}

ULONGLONG CStdioFile::GetPosition() const {
    CheckStream();
    // Counts data still in the stream's buffer, which the descriptor's own position would not
    // reflect.
    off_t pos = ::ftello(m_pStream);
    if (pos < 0) CFileException::ThrowOsError(errno, m_strFileName);
    return static_cast<ULONGLONG>(pos);
}

ULONGLONG CStdioFile::GetLength() const {
    CheckStream();
    ::fflush(m_pStream);
    return CFile::GetLength();
}

void CStdioFile::SetLength(ULONGLONG dwNewLen) {
    CheckStream();
    // Buffered bytes written after the cut could lengthen the file again, so they must go first.
    if (::fflush(m_pStream) != 0) ThrowStreamError();
    CFile::SetLength(dwNewLen);
}

// Hands the data to the system only; unlike the base version it does not wait for the disk.
void CStdioFile::Flush() {
    if (m_pStream && ::fflush(m_pStream) != 0) ThrowStreamError();
}

// fclose writes the remaining buffer, so a full disk may first show here. The members are cleared
// beforehand, since the stream is gone even if fclose fails.
void CStdioFile::Close() {
    FILE* f = m_pStream;
    bool bClose = m_bCloseOnDelete;
    CString name = m_strFileName;
    m_pStream = nullptr;
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
    m_strFileName.Empty();
    if (f && bClose && ::fclose(f) != 0) CFileException::ThrowOsError(errno ? errno : EIO, name);
}

// Buffered data is still written by fclose, but errors are ignored. Clearing m_hFile keeps the
// base destructor from closing the descriptor a second time.
void CStdioFile::Abort() {
    if (m_pStream && m_bCloseOnDelete) ::fclose(m_pStream);
    m_pStream = nullptr;
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
    m_strFileName.Empty();
}
