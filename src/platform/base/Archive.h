// CArchive: the class library's binary archive, byte for byte. Little-endian primitives,
// length-prefixed strings, WORD counts with a DWORD escape, and the persistent-object format:
//   WORD 0                         null object
//   WORD 0xFFFF, WORD schema, WORD name length, name      a class seen for the first time
//   WORD 0x8000 | index            a class seen before
//   WORD index                     an object seen before
//   WORD 0x7FFF, DWORD index       either of the last two when the index is 0x7FFF or more
//                                  (0x80000000 set for a class)
// Classes and objects share one index space that starts at 1.
//
// Damaged input never crashes the reader: every malformed tag, length or count throws
// CArchiveException, and lengths read from the archive are checked against the data that
// remains before anything is allocated for them.
//
// On a memory file (CMemFile, CSharedFile) the archive reads and writes the file's own memory
// instead of copying through its buffer; on other files it buffers. Either way the file must
// not be read, written or moved directly while the archive is open, except between Flush and
// the next use of the archive.
#pragma once

#include <bit>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/base/Exception.h"
#include "platform/base/Object.h"
#include "platform/base/String.h"

class CFile;
class CDocument;

static_assert(std::endian::native == std::endian::little, "the archive format is little-endian");

class CArchiveException : public CException {
    DECLARE_DYNAMIC(CArchiveException)
public:
    enum {
        none,
        genericException,
        readOnly, // write to an archive opened for loading
        endOfFile,
        writeOnly, // read from an archive opened for storing
        badIndex,
        badClass,
        badSchema,
    };
    explicit CArchiveException(int cause = none, LPCTSTR lpszArchiveName = nullptr);
    std::string ErrorText() const override;

    int m_cause;
    CString m_strFileName;
};

[[noreturn]] void AfxThrowArchiveException(int cause, LPCTSTR lpszArchiveName = nullptr);

class CArchive {
public:
    enum Mode { store = 0, load = 1, bNoFlushOnDelete = 2, bNoByteSwap = 4 };

    // lpBuf: a caller's buffer of nBufSize bytes for the archive, or null for a buffer of the
    // archive's own (at least 64 KB).
    CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096, void* lpBuf = nullptr);
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    BOOL IsLoading() const { return m_bLoading; }
    BOOL IsStoring() const { return !m_bLoading; }
    BOOL IsByteSwapping() const { return FALSE; }
    // Loading: TRUE when no data is left to read. Storing: TRUE when nothing waits to be written.
    BOOL IsBufferEmpty();
    CFile* GetFile() const { return m_pFile; }

    // The stored schema of the object being read, once; (UINT)-1 afterwards and outside the
    // object reader. SetObjectSchema puts it back for a derived class's Serialize.
    UINT GetObjectSchema();
    void SetObjectSchema(UINT nSchema) { m_nObjectSchema = nSchema; }

    // Raw bytes. Read returns how many were read (fewer only at the end of the data). Bytes
    // that are buffered already are copied here; the rest of the work is out of line.
    UINT Read(void* lpBuf, UINT nMax) {
        if (m_bLoading && nMax != 0 && nMax <= static_cast<std::size_t>(m_lpBufMax - m_lpBufCur)) {
            std::memcpy(lpBuf, m_lpBufCur, nMax);
            m_lpBufCur += nMax;
            return nMax;
        }
        return ReadMore(lpBuf, nMax);
    }
    void Write(const void* lpBuf, UINT nMax) {
        if (!m_bLoading && nMax != 0 && nMax <= static_cast<std::size_t>(m_lpBufMax - m_lpBufCur)) {
            std::memcpy(m_lpBufCur, lpBuf, nMax);
            m_lpBufCur += nMax;
            return;
        }
        WriteMore(lpBuf, nMax);
    }
    // Storing: writes the buffer to the file. Loading: gives unread buffered bytes back to the file.
    void Flush();
    void Close();
    // Detaches from the file without writing or throwing.
    void Abort();

    // Text lines. WriteString writes the text as it is (no line end is added).
    void WriteString(LPCTSTR lpsz);
    // Reads up to nMax - 1 characters of a line; a line end is kept as "\n". Null at the end.
    LPTSTR ReadString(LPTSTR lpsz, UINT nMax);
    // Reads one line without its end (LF, CR LF or CR); FALSE at the end of the data.
    BOOL ReadString(CString& rString);

    // Objects.
    CObject* ReadObject(const CRuntimeClass* pClassRefRequested);
    // An object that the reader owns from now on: null or one made by this read. A reference
    // back to an object read before (which has its owner) throws CArchiveException(badIndex).
    CObject* ReadNewObject(const CRuntimeClass* pClassRefRequested);
    // A link to an object read before: null or a back reference. A new object (which nothing
    // would own) throws CArchiveException(badIndex) before it is made.
    CObject* ReadObjectReference(const CRuntimeClass* pClassRefRequested);
    void WriteObject(const CObject* pOb);
    // Reads a class tag. Without pSchema the schema becomes the one GetObjectSchema answers.
    CRuntimeClass* ReadClass(const CRuntimeClass* pClassRefRequested = nullptr, UINT* pSchema = nullptr,
                             DWORD* pObTag = nullptr);
    void WriteClass(const CRuntimeClass* pClassRef);
    void SerializeClass(const CRuntimeClass* pClassRef);
    // Gives an object an index without writing it (objects the reader and writer both know).
    void MapObject(const CObject* pOb);
    // The number of classes and objects met so far, plus one. ReadObject raises it exactly when
    // it creates an object, so a reader can tell a new object from a back reference.
    DWORD GetMapCount() const { return m_nMapCount; }
    // A number that no other archive of the process has: loaders that keep what an archive
    // has read so far (outside the archive) key it by this.
    ULONGLONG GetArchiveId() const { return m_nArchiveId; }

    // Element counts of the class library's collections: WORD, or 0xFFFF + DWORD.
    DWORD_PTR ReadCount() {
        WORD wCount;
        *this >> wCount;
        return wCount != 0xFFFF ? wCount : ReadLongCount();
    }
    void WriteCount(DWORD_PTR dwCount) {
        if (dwCount < 0xFFFF)
            *this << static_cast<WORD>(dwCount);
        else
            WriteLongCount(dwCount);
    }

    // Throws CArchiveException(endOfFile) when the archive is known to hold fewer than nBytes
    // unread bytes; TRUE when they are known to be there, FALSE when the file's size is unknown
    // (then read in bounded steps). Loaders call it with (count x smallest element size) before
    // they allocate for a count read from the archive. The file's length and position are asked
    // once and then followed as the archive reads; they are asked again before a check fails.
    BOOL EnsureAvailable(ULONGLONG nBytes) {
        if (m_bLoading && nBytes <= static_cast<ULONGLONG>(m_lpBufMax - m_lpBufCur)) return TRUE;
        return EnsureAvailableInFile(nBytes);
    }

    // Primitives. LONG is 32 bits; note that a plain `long` is 64 bits on this platform and
    // is stored as LONGLONG.
    CArchive& operator<<(BYTE v) { return Put(v); }
    CArchive& operator<<(WORD v) { return Put(v); }
    CArchive& operator<<(DWORD v) { return Put(v); }
    CArchive& operator<<(int v) { return Put(v); }
    CArchive& operator<<(short v) { return Put(v); }
    CArchive& operator<<(char v) { return Put(v); }
    CArchive& operator<<(signed char v) { return Put(v); }
    CArchive& operator<<(bool v) { return Put(static_cast<BYTE>(v ? 1 : 0)); }
    CArchive& operator<<(float v) { return Put(v); }
    CArchive& operator<<(double v) { return Put(v); }
    CArchive& operator<<(LONGLONG v) { return Put(v); }
    CArchive& operator<<(ULONGLONG v) { return Put(v); }
    // A string shorter than 255 bytes: its length byte and its bytes.
    CArchive& operator<<(const CString& s) {
        const std::string& str = s.str();
        const std::size_t n = str.size();
        if (!m_bLoading && n < 0xFF && n < static_cast<std::size_t>(m_lpBufMax - m_lpBufCur)) {
            *m_lpBufCur++ = static_cast<BYTE>(n);
            std::memcpy(m_lpBufCur, str.data(), n);
            m_lpBufCur += n;
            return *this;
        }
        return PutString(s);
    }
    CArchive& operator<<(const char* psz);

    CArchive& operator>>(BYTE& v) { return Get(v); }
    CArchive& operator>>(WORD& v) { return Get(v); }
    CArchive& operator>>(DWORD& v) { return Get(v); }
    CArchive& operator>>(int& v) { return Get(v); }
    CArchive& operator>>(short& v) { return Get(v); }
    CArchive& operator>>(char& v) { return Get(v); }
    CArchive& operator>>(signed char& v) { return Get(v); }
    CArchive& operator>>(bool& v) {
        BYTE b;
        Get(b);
        v = b != 0;
        return *this;
    }
    CArchive& operator>>(float& v) { return Get(v); }
    CArchive& operator>>(double& v) { return Get(v); }
    CArchive& operator>>(LONGLONG& v) { return Get(v); }
    CArchive& operator>>(ULONGLONG& v) { return Get(v); }
    CArchive& operator>>(CString& s) {
        if (m_bLoading && m_lpBufCur != m_lpBufMax) {
            const std::size_t n = *m_lpBufCur;
            if (n < 0xFF && n < static_cast<std::size_t>(m_lpBufMax - m_lpBufCur)) {
                s.str().assign(reinterpret_cast<const char*>(m_lpBufCur) + 1, n);
                m_lpBufCur += n + 1;
                return *this;
            }
        }
        return GetString(s);
    }

    // Pointers other than objects cannot be archived.
    template <class T>
    requires(!std::is_base_of_v<CObject, T> && !std::is_same_v<std::remove_cv_t<T>, char>) CArchive&
    operator<<(const T*) = delete;

    CDocument* m_pDocument = nullptr; // context set by the caller (the document being saved)
    CString m_strFileName;            // the file's path, for error messages
    // A store made only to compare the data with another store of them: nothing is kept, so a
    // class's Serialize reports no progress and hands nothing over (see COleClientItem).
    BOOL m_bCompareOnly = FALSE;

private:
    template <class T> CArchive& Put(T v) {
        if (m_bLoading) ThrowNotStoring();
        if (static_cast<std::size_t>(m_lpBufMax - m_lpBufCur) < sizeof(T)) FlushBuffer(sizeof(T));
        std::memcpy(m_lpBufCur, &v, sizeof(T));
        m_lpBufCur += sizeof(T);
        return *this;
    }
    template <class T> CArchive& Get(T& v) {
        if (!m_bLoading) ThrowNotLoading();
        if (static_cast<std::size_t>(m_lpBufMax - m_lpBufCur) < sizeof(T)) FillBuffer(sizeof(T));
        std::memcpy(&v, m_lpBufCur, sizeof(T));
        m_lpBufCur += sizeof(T);
        return *this;
    }

    // The out-of-line parts of the members above: files, long strings and counts, and errors.
    UINT ReadMore(void* lpBuf, UINT nMax);
    void WriteMore(const void* lpBuf, UINT nMax);
    DWORD_PTR ReadLongCount();
    void WriteLongCount(DWORD_PTR dwCount);
    BOOL EnsureAvailableInFile(ULONGLONG nBytes);
    CArchive& PutString(const CString& s);
    CArchive& GetString(CString& s);

    [[noreturn]] void ThrowNotStoring() const;
    [[noreturn]] void ThrowNotLoading() const;
    [[noreturn]] void Throw(int cause) const;
    // Storing: hands the buffered bytes to the file and makes room for at least nRoom more
    // (more than the buffer's size only in the file's memory).
    void FlushBuffer(std::size_t nRoom = 1);
    void CommitBuffer();                  // storing: hands the buffered bytes to the file
    void FillBuffer(std::size_t nNeeded); // loading: at least nNeeded bytes buffered, or endOfFile
    // Loading: moves the unread bytes to the front and buffers more until at least nNeeded are
    // there or the file ends; returns the number buffered.
    std::size_t Refill(std::size_t nNeeded);
    std::size_t ReadFromFile(BYTE* p, std::size_t n);
    void FileBytesRead(std::size_t n);
    BYTE* Buffer(); // the archive's buffer, made on first use
    void ReadExact(void* p, std::size_t n);
    void ReadBytesInto(std::string& s, ULONGLONG nBytes);
    ULONGLONG ReadStringLength(bool& bWide);
    void CheckCount() const;
    void ReleaseLoaded(CObject* pOb) noexcept;
    // Loading: the class or object of an index read before, checked against the requested class.
    CRuntimeClass* LoadedClass(DWORD nIndex, const CRuntimeClass* pClassRefRequested, UINT& nSchema) const;
    CObject* LoadedObject(DWORD obTag, const CRuntimeClass* pClassRefRequested) const;
    DWORD FindStored(const void* p) const; // storing: the index of a class or object, 0 if none
    // As FindStored; when p is not there, *pSlot is where AddStored would put it now.
    DWORD FindStored(const void* p, std::size_t* pSlot) const;
    void AddStored(const void* p, DWORD nIndex);
    void Place(const void* p, DWORD nIndex);

    struct LoadEntry {
        void* p;      // CRuntimeClass* or CObject*
        UINT nSchema; // stored schema, for classes
        bool bClass;
    };

    CFile* m_pFile;
    bool m_bLoading;
    UINT m_nMode;
    UINT m_nObjectSchema = static_cast<UINT>(-1);
    int m_nObjectDepth = 0;
    std::unique_ptr<BYTE[]> m_ownBuf;
    BYTE* m_lpBuf = nullptr; // the archive's buffer (the caller's or m_ownBuf)
    BYTE* m_lpBufStart;      // the buffer in use: m_lpBuf, or the memory file's bytes
    BYTE* m_lpBufCur;
    BYTE* m_lpBufMax;
    std::size_t m_nBufSize;
    bool m_bDirect = false;      // the buffer in use is the memory file's own memory
    bool m_bDirectTried = false; // loading: the file was asked for its memory
    // Loading: what is known of the bytes left in the file after those the archive has taken.
    enum class FileExtent : BYTE { notAsked, known, unknowable };
    FileExtent m_fileExtent = FileExtent::notAsked;
    ULONGLONG m_nFileLeft = 0;

    DWORD m_nMapCount = 1;
    ULONGLONG m_nArchiveId;
    std::vector<LoadEntry> m_loadArray; // index -> class or object
    // Storing: class or object -> index, open addressing over a power-of-two table (null keys
    // are free slots). The keys lie apart from the indexes, so that searches read less memory.
    std::vector<const void*> m_storeKeys;
    std::vector<DWORD> m_storeIndexes;
    std::size_t m_nStored = 0;
    unsigned m_nStoreBits = 0; // log2 of the table's size
    // Storing: the class written last and its index, so that objects of one class in a row
    // find their class tag without a search.
    const CRuntimeClass* m_pLastClass = nullptr;
    DWORD m_nLastClassIndex = 0;
};

inline CArchive& operator<<(CArchive& ar, const CObject* pOb) {
    ar.WriteObject(pOb);
    return ar;
}
inline CArchive& operator>>(CArchive& ar, CObject*& pOb) {
    pOb = ar.ReadObject(nullptr);
    return ar;
}
inline CArchive& operator>>(CArchive& ar, const CObject*& pOb) {
    pOb = ar.ReadObject(nullptr);
    return ar;
}
