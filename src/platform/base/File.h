// Files of the class library: CFile over a POSIX file descriptor, the growing memory file
// CMemFile, the global-memory file CSharedFile, and CStdioFile for text lines.
//
// Sharing modes are advisory locks (flock) taken when the file is opened:
// shareExclusive and shareDenyRead take an exclusive lock, shareDenyWrite a shared one,
// shareDenyNone and shareCompat none. An open that conflicts with a lock held by another
// open file fails with CFileException::sharingViolation. Programs that do not lock are not held off.
#pragma once

#include <cstdio>

#include "platform/base/Exception.h"
#include "platform/base/GlobalMemory.h"
#include "platform/base/String.h"
#include "platform/base/Time.h"

class CFileException : public CException {
    DECLARE_DYNAMIC(CFileException)
public:
    enum {
        none,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile,
    };
    explicit CFileException(int cause = none, LONG lOsError = -1, LPCTSTR lpszArchiveName = nullptr);
    std::string ErrorText() const override;

    // OS errors are errno values on this platform.
    static int OsErrorToException(LONG lOsError);
    static int ErrnoToException(int nErrno) { return OsErrorToException(nErrno); }
    [[noreturn]] static void ThrowOsError(LONG lOsError, LPCTSTR lpszFileName = nullptr);
    [[noreturn]] static void ThrowErrno(int nErrno, LPCTSTR lpszFileName = nullptr);

    int m_cause;
    LONG m_lOsError;
    CString m_strFileName;
};

[[noreturn]] void AfxThrowFileException(int cause, LONG lOsError = -1, LPCTSTR lpszFileName = nullptr);

// What CFile::GetStatus reports. m_ctime is the creation time where the file system records
// one, else the time of the last status change.
struct CFileStatus {
    CTime m_ctime;
    CTime m_mtime;
    CTime m_atime;
    ULONGLONG m_size = 0;
    BYTE m_attribute = 0; // CFile::Attribute flags
    CString m_szFullName;
};

class CFile : public CObject {
    DECLARE_DYNAMIC(CFile)
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000, // CStdioFile: "\n" is CR LF in the file
        typeBinary = 0x8000,
        osNoBuffer = 0x10000,
        osWriteThrough = 0x20000,
        osRandomAccess = 0x40000,
        osSequentialScan = 0x80000,
    };
    enum Attribute : BYTE {
        normal = 0x00,
        readOnly = 0x01, // no write permission for the owner
        hidden = 0x02,   // the name starts with '.'
        system = 0x04,
        volume = 0x08,
        directory = 0x10,
        archive = 0x20,
    };
    enum SeekPosition { begin = 0x0, current = 0x1, end = 0x2 };
    static constexpr int hFileNull = -1;

    CFile();
    // Wraps an open descriptor; it is not closed with the object.
    explicit CFile(int hFile);
    // Opens or throws CFileException.
    CFile(LPCTSTR lpszFileName, UINT nOpenFlags);
    ~CFile() override;

    // FALSE on failure, with the reason in *pError when given.
    virtual BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr);

    // The full path, the name with its extension, and the name without it.
    virtual CString GetFilePath() const { return m_strFileName; }
    virtual CString GetFileName() const;
    virtual CString GetFileTitle() const;
    virtual void SetFilePath(LPCTSTR lpszNewName) { m_strFileName = lpszNewName; }

    virtual ULONGLONG Seek(LONGLONG lOff, UINT nFrom);
    void SeekToBegin() { Seek(0, begin); }
    ULONGLONG SeekToEnd() { return Seek(0, end); }
    virtual ULONGLONG GetLength() const;
    virtual void SetLength(ULONGLONG dwNewLen);
    virtual ULONGLONG GetPosition() const;

    // Returns the bytes read: fewer than nCount only at the end of the file.
    virtual UINT Read(void* lpBuf, UINT nCount);
    virtual void Write(const void* lpBuf, UINT nCount);
    virtual void Flush();
    virtual void Close();
    // Closes without throwing.
    virtual void Abort();

    // Direct access to the bytes of a file kept in memory, which CArchive uses in place of its
    // own buffer; files that do not keep their bytes in memory answer null and are read and
    // written through Read and Write.
    // DirectRead: the bytes from the position to the end (*pnCount of them, valid until the file
    // changes); the position moves to the end, so the caller seeks back over what it leaves.
    virtual const BYTE* DirectRead(SIZE_T* pnCount) { return nullptr; }
    // DirectWrite: room for at least nMin bytes at the position, which must be the end of the
    // file (*pnRoom bytes, valid until the file changes); null where the file cannot give it.
    // The bytes written there join the file only with CommitDirectWrite(nUsed), which moves
    // the position and the end past them.
    virtual BYTE* DirectWrite(SIZE_T nMin, SIZE_T* pnRoom) { return nullptr; }
    virtual void CommitDirectWrite(SIZE_T nUsed) {}

    BOOL GetStatus(CFileStatus& rStatus) const;
    // FALSE when there is no such file or folder.
    static BOOL GetStatus(LPCTSTR lpszFileName, CFileStatus& rStatus);

    // A file that exists is not replaced: Rename fails with accessDenied.
    static void Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName);
    static void Remove(LPCTSTR lpszFileName);

    int m_hFile = hFileNull;

protected:
    // Opens the descriptor with the access, share and create flags; errno on failure.
    int OpenDescriptor(LPCTSTR lpszFileName, UINT nOpenFlags, int& nError, int& nCause);

    BOOL m_bCloseOnDelete = FALSE;
    CString m_strFileName;
};

// A file in memory that grows in steps of nGrowBytes (more for large files, so that writing
// a large file costs linear time). Memory beyond the file's length is not cleared; a gap left
// by writing or setting the length past the end reads as zeros.
class CMemFile : public CFile {
    DECLARE_DYNAMIC(CMemFile)
public:
    explicit CMemFile(UINT nGrowBytes = 1024);
    // Works on the caller's buffer. With nGrowBytes 0 the file holds the buffer's bytes and
    // cannot grow; otherwise it starts empty and moves to its own memory when it must grow.
    CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
    ~CMemFile() override;

    void Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
    // Hands the memory to the caller (to be released with free()) and empties the file.
    BYTE* Detach();

    ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
    ULONGLONG GetLength() const override { return m_nFileSize; }
    void SetLength(ULONGLONG dwNewLen) override;
    ULONGLONG GetPosition() const override { return m_nPosition; }
    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;
    void Flush() override {}
    void Close() override;
    void Abort() override { Close(); }
    const BYTE* DirectRead(SIZE_T* pnCount) override;
    // Null for a file that cannot grow.
    BYTE* DirectWrite(SIZE_T nMin, SIZE_T* pnRoom) override;
    void CommitDirectWrite(SIZE_T nUsed) override;

    // The bytes of the file (valid until it grows or closes).
    const BYTE* GetData() const { return m_lpBuffer; }
    SIZE_T GetBufferSize() const { return m_nBufferSize; }

protected:
    virtual BYTE* Alloc(SIZE_T nBytes);
    virtual BYTE* Realloc(BYTE* lpMem, SIZE_T nBytes);
    virtual void Free(BYTE* lpMem);
    void GrowFile(SIZE_T dwNewLen);

    UINT m_nGrowBytes;
    SIZE_T m_nPosition = 0;
    SIZE_T m_nBufferSize = 0;
    SIZE_T m_nFileSize = 0;
    BYTE* m_lpBuffer = nullptr;
    BOOL m_bAutoDelete = TRUE;
};

// A memory file in a global memory block: deep copies and the clipboard. Detach hands the
// block over; SetHandle takes one over (the file then owns it until it is detached again).
class CSharedFile : public CMemFile {
    DECLARE_DYNAMIC(CSharedFile)
public:
    explicit CSharedFile(UINT nAllocFlags = GMEM_DDESHARE | GMEM_MOVEABLE, UINT nGrowBytes = 4096);
    ~CSharedFile() override;

    HGLOBAL Detach();
    void SetHandle(HGLOBAL hGlobalMemory, BOOL bAllowGrow = TRUE);

protected:
    BYTE* Alloc(SIZE_T nBytes) override;
    BYTE* Realloc(BYTE* lpMem, SIZE_T nBytes) override;
    void Free(BYTE* lpMem) override;

    UINT m_nAllocFlags;
    HGLOBAL m_hGlobalMemory = nullptr;
};

// Text lines through a C stream. In text mode (the default, or typeText) each "\n" is
// written as CR LF and CR LF reads as "\n". ReadString(CString&) accepts CR LF and LF in
// either mode.
class CStdioFile : public CFile {
    DECLARE_DYNAMIC(CStdioFile)
public:
    CStdioFile();
    // Wraps an open stream; it is not closed with the object.
    explicit CStdioFile(FILE* pOpenStream);
    CStdioFile(LPCTSTR lpszFileName, UINT nOpenFlags);
    ~CStdioFile() override;

    BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr) override;

    virtual void WriteString(LPCTSTR lpsz);
    // Reads up to nMax - 1 characters, keeping the "\n"; null at the end of the file.
    virtual LPTSTR ReadString(LPTSTR lpsz, UINT nMax);
    // Reads a line without its end; FALSE at the end of the file.
    virtual BOOL ReadString(CString& rString);

    ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
    ULONGLONG GetLength() const override;
    void SetLength(ULONGLONG dwNewLen) override;
    ULONGLONG GetPosition() const override;
    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;
    void Flush() override;
    void Close() override;
    void Abort() override;

    FILE* m_pStream = nullptr;

private:
    void CheckStream() const;
    [[noreturn]] void ThrowStreamError() const;
    bool m_bText = true;
};
