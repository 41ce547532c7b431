/*
 * Reads and writes a binary stream of values, strings and object graphs over a file, through its
 * own buffer or directly in the memory of a file that offers it. Three pointers mark the buffer's
 * start, current position and end; writes pass through FlushBuffer and reads through Refill when
 * it runs out. Classes and objects share one sequence of indexes, and whatever has appeared before
 * is stored as its index only. Storing finds indexes in a hash table by address, loading in an
 * array, so both sides must assign them in the same order. Malformed or short data ends in a
 * CArchiveException.
 */
#include "platform/base/Archive.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <limits>

#include "platform/base/CmdTarget.h"
#include "platform/base/File.h"

namespace {
// A 16-bit tag introduces each object. With the top bit clear it is an object's index, with it set
// a class's index; 0x7FFF announces a 32-bit tag, and 0xFFFF a class described in place.
constexpr WORD wNullTag = 0;
constexpr WORD wNewClassTag = 0xFFFF;
constexpr WORD wClassTag = 0x8000;
constexpr DWORD dwBigClassTag = 0x80000000;
constexpr WORD wBigObjectTag = 0x7FFF;
// Indexes stay far below bit 31, which marks a class in the 32-bit tag.
constexpr DWORD nMaxMapCount = 0x3FFFFFFE;
// Objects nest through their Serialize; a damaged archive must not recurse without end.
constexpr int nMaxObjectDepth = 2000;
// Bytes read per step when the size of the data that remains is not known.
constexpr std::size_t nReadChunk = 1 << 20;
// The least size of the archive's own buffer.
constexpr std::size_t nMinOwnBuffer = 64 * 1024;
} // namespace

// ---- CArchiveException --------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CArchiveException, CException)

CArchiveException::CArchiveException(int cause, LPCTSTR lpszArchiveName)
    : m_cause(cause), m_strFileName(lpszArchiveName) {}

std::string CArchiveException::ErrorText() const {
    std::string name = m_strFileName.IsEmpty() ? std::string("the archive") : m_strFileName.str();
    switch (m_cause) {
    case none:
        return "No error occurred.";
    case readOnly:
        return "Tried to write to " + name + " while it was open for reading.";
    case endOfFile:
        return "Unexpected end of file while reading " + name + ".";
    case writeOnly:
        return "Tried to read from " + name + " while it was open for writing.";
    case badIndex:
        return "Invalid file format: a bad object reference in " + name + ".";
    case badClass:
        return "Invalid file format: an unexpected object in " + name + ".";
    case badSchema:
        return "Invalid file format: an unsupported object version in " + name + ".";
    default:
        return "An unknown error occurred while accessing " + name + ".";
    }
}

void AfxThrowArchiveException(int cause, LPCTSTR lpszArchiveName) {
    throw CArchiveException(cause, lpszArchiveName);
}

// ---- CRuntimeClass tags -------------------------------------------------------------------------

void CRuntimeClass::Store(CArchive& ar) const {
    // The name goes out with its length and without a terminator: a five-letter name takes 4 + 5
    // bytes.
    const std::size_t nLen = std::strlen(m_lpszClassName);
    ar << static_cast<WORD>(m_wSchema) << static_cast<WORD>(nLen);
    ar.Write(m_lpszClassName, static_cast<UINT>(nLen));
}

CRuntimeClass* CRuntimeClass::Load(CArchive& ar, UINT* pwSchemaNum) {
    WORD wSchema, nLen;
    ar >> wSchema >> nLen;
    // Checked before the name is allocated, so a length that the file cannot hold fails first.
    ar.EnsureAvailable(nLen);
    std::string name(nLen, '\0');
    if (ar.Read(name.data(), nLen) != nLen)
        AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
    if (pwSchemaNum) *pwSchemaNum = wSchema;
    // FromName takes a C string and would stop at an embedded NUL, matching a class by only the
    // first part of the stored name. Null tells the caller that no class fits.
    if (name.find('\0') != std::string::npos) return nullptr;
    return FromName(name.c_str());
}

// ---- CArchive -----------------------------------------------------------------------------------

CArchive::CArchive(CFile* pFile, UINT nMode, int nBufSize, void* lpBuf)
    : m_pFile(pFile), m_bLoading((nMode & load) != 0), m_nMode(nMode) {
    static std::atomic<ULONGLONG> nLastArchiveId{0};
    m_nArchiveId = ++nLastArchiveId;
    // A caller's buffer counts only from 128 bytes on; below that it is ignored and an own one is
    // made.
    if (lpBuf && nBufSize >= 128) {
        m_lpBuf = static_cast<BYTE*>(lpBuf);
        m_nBufSize = static_cast<std::size_t>(nBufSize);
    } else {
        // Made when first needed (a memory file is read and written in place), and large
        // enough that a file is read and written in few calls.
        m_nBufSize = std::max<std::size_t>(static_cast<std::size_t>(std::max(nBufSize, 128)), nMinOwnBuffer);
    }
    // The buffer starts empty: the first read fills it, the first write makes room.
    m_lpBufStart = m_lpBufCur = m_lpBufMax = nullptr;
    // Index 0 is taken by null, so the first class read gets index 1 and its first object index 2.
    if (m_bLoading) {
        m_loadArray.reserve(256);
        m_loadArray.push_back({nullptr, 0, false}); // index 0: the null object
    }
    if (m_pFile) m_strFileName = m_pFile->GetFilePath();
}

CArchive::~CArchive() {
    if (!m_pFile) return;
    // In this mode buffered data is discarded and the file position stays where it is.
    if (m_nMode & bNoFlushOnDelete) {
        Abort();
        return;
    }
    // A destructor must not throw, so a failing last write is swallowed here. A caller who has to
    // know about it must call Close itself.
    try {
        Close();
    } catch (...) {
        Abort();
    }
}

void CArchive::Throw(int cause) const {
    AfxThrowArchiveException(cause, m_strFileName);
}
void CArchive::ThrowNotStoring() const {
    Throw(CArchiveException::readOnly);
}
void CArchive::ThrowNotLoading() const {
    Throw(CArchiveException::writeOnly);
}

void CArchive::CommitBuffer() {
    const std::size_t nUsed = static_cast<std::size_t>(m_lpBufCur - m_lpBufStart);
    // The bytes already lie in the file's memory; the file only has to be told how many. The
    // buffer is then left without room, so the next write asks for memory again.
    if (m_bDirect) {
        m_pFile->CommitDirectWrite(nUsed);
        m_lpBufStart = m_lpBufMax = m_lpBufCur; // nothing more is written there
        return;
    }
    if (nUsed) {
        if (!m_pFile) Throw(CArchiveException::genericException);
        m_pFile->Write(m_lpBufStart, static_cast<UINT>(nUsed));
    }
    m_lpBufCur = m_lpBufStart;
}

void CArchive::FlushBuffer(std::size_t nRoom) {
    CommitBuffer();
    // Once the file has written what came before, the rest goes straight into a memory file.
    SIZE_T nGot = 0;
    // Asks for at least a full buffer, so that small writes do not each come back here.
    BYTE* p = m_pFile ? m_pFile->DirectWrite(std::max(nRoom, m_nBufSize), &nGot) : nullptr;
    if (p) {
        m_bDirect = true;
        m_lpBufStart = m_lpBufCur = p;
        m_lpBufMax = p + nGot;
    } else {
        m_bDirect = false;
        m_lpBufStart = m_lpBufCur = Buffer();
        m_lpBufMax = m_lpBufStart + m_nBufSize;
    }
}

// Allocates the own buffer on first use and leaves it uninitialised, as bytes are read only after
// they have been filled.
BYTE* CArchive::Buffer() {
    if (!m_lpBuf) {
        m_ownBuf = std::make_unique_for_overwrite<BYTE[]>(m_nBufSize);
        m_lpBuf = m_ownBuf.get();
    }
    return m_lpBuf;
}

// Stops at zero instead of wrapping: the file may have grown since its length was taken, or the
// length may not be known.
void CArchive::FileBytesRead(std::size_t n) {
    m_nFileLeft -= std::min<ULONGLONG>(n, m_nFileLeft);
}

// Collects short reads until n bytes are there or the file gives none, so a smaller result means
// the end. Steps are limited because the file counts in UINT.
std::size_t CArchive::ReadFromFile(BYTE* p, std::size_t n) {
    if (!m_pFile) return 0;
    std::size_t nDone = 0;
    while (nDone < n) {
        UINT nStep = static_cast<UINT>(std::min<std::size_t>(n - nDone, 0x40000000));
        UINT nGot = m_pFile->Read(p + nDone, nStep);
        if (nGot == 0) break;
        nDone += nGot;
    }
    FileBytesRead(nDone);
    return nDone;
}

// Makes unread bytes available and returns their number, which is below nNeeded only when the data
// ends. Without direct memory nNeeded must not exceed the buffer size. Pointers into the buffer
// taken before the call no longer hold afterwards.
std::size_t CArchive::Refill(std::size_t nNeeded) {
    std::size_t nHave = static_cast<std::size_t>(m_lpBufMax - m_lpBufCur);
    if (!m_pFile) return nHave;
    // Direct reading is tried once, and only with nothing buffered, because then the file position
    // is exactly the next byte wanted.
    if (!m_bDirectTried && nHave == 0) {
        m_bDirectTried = true;
        SIZE_T n = 0;
        if (const BYTE* p = m_pFile->DirectRead(&n)) {
            m_bDirect = true;
            // All that is left of the file is now in the buffer, so nothing remains to be counted
            // outside it.
            m_fileExtent = FileExtent::known;
            m_nFileLeft = 0;
            m_lpBufStart = m_lpBufCur = const_cast<BYTE*>(p);
            m_lpBufMax = m_lpBufStart + n;
            return n;
        }
    }
    if (m_bDirect) {
        // The file's bytes from the first unread one on, again: the file may have grown.
        if (nHave) m_pFile->Seek(-static_cast<LONGLONG>(nHave), CFile::current);
        SIZE_T n = 0;
        const BYTE* p = m_pFile->DirectRead(&n);
        m_nFileLeft = 0;
        m_lpBufStart = m_lpBufCur = const_cast<BYTE*>(p);
        m_lpBufMax = m_lpBufStart + n;
        return n;
    }
    BYTE* pBuf = Buffer();
    // Unread bytes move to the front to make room behind them; the areas may overlap. With 3 bytes
    // left of a 65536-byte buffer, the read below can then ask for 65533.
    if (nHave && m_lpBufCur != pBuf) std::memmove(pBuf, m_lpBufCur, nHave);
    m_lpBufStart = m_lpBufCur = pBuf;
    m_lpBufMax = pBuf + nHave;
    while (nHave < nNeeded) {
        // Asks for all the free room and not just for what is needed, which saves later calls.
        UINT nGot = m_pFile->Read(m_lpBufMax, static_cast<UINT>(m_nBufSize - nHave));
        if (nGot == 0) break;
        FileBytesRead(nGot);
        nHave += nGot;
        m_lpBufMax += nGot;
    }
    return nHave;
}

void CArchive::FillBuffer(std::size_t nNeeded) {
    if (Refill(nNeeded) < nNeeded) Throw(CArchiveException::endOfFile);
}

// When loading this may refill the buffer, so TRUE means the end of the data and FALSE that at
// least one byte can be read at the current position.
BOOL CArchive::IsBufferEmpty() {
    if (!m_bLoading) return m_lpBufCur == m_lpBufStart;
    if (m_lpBufCur != m_lpBufMax) return FALSE;
    return Refill(1) == 0;
}

// The number can be fetched once per object; a second call gives the unset value -1.
UINT CArchive::GetObjectSchema() {
    UINT n = m_nObjectSchema;
    m_nObjectSchema = static_cast<UINT>(-1);
    return n;
}

// Returns the bytes delivered, fewer than nMax only at the end of the data. Asked for 100 with 30
// buffered, 70 are missing; if the file gives 50 of them, the result is 100 - (70 - 50) = 80.
UINT CArchive::ReadMore(void* lpBuf, UINT nMax) {
    if (!m_bLoading) ThrowNotLoading();
    BYTE* p = static_cast<BYTE*>(lpBuf);
    std::size_t n = nMax;
    std::size_t nAvail = static_cast<std::size_t>(m_lpBufMax - m_lpBufCur);
    std::size_t nCopy = std::min(n, nAvail);
    if (nCopy) {
        std::memcpy(p, m_lpBufCur, nCopy);
        m_lpBufCur += nCopy;
        p += nCopy;
        n -= nCopy;
    }
    if (n == 0) return nMax;
    if (n >= m_nBufSize && !m_bDirect) {
        // Large reads go straight from the file into the caller's memory.
        std::size_t nGot = ReadFromFile(p, n);
        return static_cast<UINT>(nMax - (n - nGot));
    }
    std::size_t nTake = std::min(n, Refill(n));
    std::memcpy(p, m_lpBufCur, nTake);
    m_lpBufCur += nTake;
    return static_cast<UINT>(nMax - (n - nTake));
}

void CArchive::ReadExact(void* p, std::size_t n) {
    while (n) {
        UINT nStep = static_cast<UINT>(std::min<std::size_t>(n, 0x40000000));
        if (Read(p, nStep) != nStep) Throw(CArchiveException::endOfFile);
        p = static_cast<BYTE*>(p) + nStep;
        n -= nStep;
    }
}

// Fills the remaining room first and then flushes, so the bytes reach the file in the order
// written. With room for 10, a block of 100 leaves 90 to place after the flush.
void CArchive::WriteMore(const void* lpBuf, UINT nMax) {
    if (m_bLoading) ThrowNotStoring();
    const BYTE* p = static_cast<const BYTE*>(lpBuf);
    std::size_t n = nMax;
    std::size_t nRoom = static_cast<std::size_t>(m_lpBufMax - m_lpBufCur);
    if (n == 0) return;
    if (n <= nRoom) {
        std::memcpy(m_lpBufCur, p, n);
        m_lpBufCur += n;
        return;
    }
    if (nRoom) std::memcpy(m_lpBufCur, p, nRoom);
    m_lpBufCur += nRoom;
    p += nRoom;
    n -= nRoom;
    if (!m_pFile) Throw(CArchiveException::genericException);
    if (n >= m_nBufSize && !m_bDirect) {
        // Large blocks go straight to the file, unless it offers its memory for them.
        CommitBuffer();
        m_pFile->Write(p, static_cast<UINT>(n));
        return;
    }
    FlushBuffer(n);
    if (static_cast<std::size_t>(m_lpBufMax - m_lpBufCur) < n) {
        m_pFile->Write(p, static_cast<UINT>(n));
        return;
    }
    std::memcpy(m_lpBufCur, p, n);
    m_lpBufCur += n;
}

void CArchive::Flush() {
    if (!m_pFile) return;
    if (m_bLoading) {
        // Unread bytes go back to the file.
        if (m_lpBufMax != m_lpBufCur) {
            m_pFile->Seek(-static_cast<LONGLONG>(m_lpBufMax - m_lpBufCur), CFile::current);
            m_nFileLeft += static_cast<ULONGLONG>(m_lpBufMax - m_lpBufCur);
        }
        m_lpBufCur = m_lpBufMax = m_lpBufStart;
    } else {
        CommitBuffer();
    }
}

void CArchive::Close() {
    if (!m_pFile) return;
    // If the flush throws, the file pointer is still set, and the destructor can go on to abort.
    // The file itself is not closed here.
    Flush();
    m_pFile = nullptr;
}

void CArchive::Abort() {
    m_pFile = nullptr;
    // Drops unread input or pending output by moving the pointer only; without a file nothing is
    // written or refilled any more.
    m_lpBufCur = m_bLoading ? m_lpBufMax : m_lpBufStart;
}

// TRUE means the bytes are there, FALSE that the length cannot be found out; too few bytes throw.
// With 10 buffered and 100 asked for, the file must still hold 90.
BOOL CArchive::EnsureAvailableInFile(ULONGLONG nBytes) {
    if (!m_bLoading) ThrowNotLoading();
    ULONGLONG nBuffered = static_cast<ULONGLONG>(m_lpBufMax - m_lpBufCur);
    if (nBytes <= nBuffered) return TRUE;
    if (!m_pFile) Throw(CArchiveException::endOfFile);
    if (m_fileExtent == FileExtent::unknowable) return FALSE;
    if (m_fileExtent == FileExtent::known && nBytes - nBuffered <= m_nFileLeft) return TRUE;
    // Not known yet, or known too small: ask the file, which may have grown.
    ULONGLONG nLength, nPos;
    try {
        nLength = m_pFile->GetLength();
        nPos = m_pFile->GetPosition();
    } catch (CException&) {
        m_fileExtent = FileExtent::unknowable;
        return FALSE; // a stream of unknown length: readers fall back to bounded steps
    }
    m_fileExtent = FileExtent::known;
    m_nFileLeft = nLength > nPos ? nLength - nPos : 0;
    if (nBytes - nBuffered > m_nFileLeft) Throw(CArchiveException::endOfFile);
    return TRUE;
}

// ---- strings --------------------------------------------------------------------------------------

CArchive& CArchive::PutString(const CString& s) {
    const ULONGLONG n = static_cast<ULONGLONG>(s.GetLength());
    // The shortest prefix that fits is used: 254 takes one byte, 300 takes 0xFF and a word. A word
    // of 0xFFFE marks wide strings when read, so a length of 65534 already goes into the 32-bit
    // form.
    if (n < 0xFF) {
        *this << static_cast<BYTE>(n);
    } else if (n < 0xFFFE) {
        *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(n);
    } else if (n < 0xFFFFFFFF) {
        *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFF) << static_cast<DWORD>(n);
    } else {
        *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFF) << static_cast<DWORD>(0xFFFFFFFF) << n;
    }
    const char* p = s.GetString();
    for (ULONGLONG nLeft = n; nLeft;) {
        UINT nStep = static_cast<UINT>(std::min<ULONGLONG>(nLeft, 0x40000000));
        Write(p, nStep);
        p += nStep;
        nLeft -= nStep;
    }
    return *this;
}

CArchive& CArchive::operator<<(const char* psz) {
    return *this << CString(psz);
}

// Each all-ones field means that the next wider one follows. The bytes 0xFF, the word 0xFFFE and
// the byte 5 announce five UTF-16 units.
ULONGLONG CArchive::ReadStringLength(bool& bWide) {
    bWide = false;
    BYTE bLen;
    *this >> bLen;
    if (bLen < 0xFF) return bLen;
    WORD wLen;
    *this >> wLen;
    if (wLen == 0xFFFE) {
        // A string written by a wide-character build: the length follows again, in UTF-16 units.
        bWide = true;
        *this >> bLen;
        if (bLen < 0xFF) return bLen;
        *this >> wLen;
    }
    if (wLen < 0xFFFF) return wLen;
    DWORD dwLen;
    *this >> dwLen;
    if (dwLen < 0xFFFFFFFF) return dwLen;
    ULONGLONG qwLen;
    *this >> qwLen;
    return qwLen;
}

void CArchive::ReadBytesInto(std::string& s, ULONGLONG nBytes) {
    s.clear();
    const ULONGLONG nBuffered = static_cast<ULONGLONG>(m_lpBufMax - m_lpBufCur);
    if (nBytes <= nBuffered) {
        s.assign(reinterpret_cast<const char*>(m_lpBufCur), static_cast<std::size_t>(nBytes));
        m_lpBufCur += nBytes;
        return;
    }
    const bool bKnown = EnsureAvailable(nBytes);
    // Reported as an archive error before the string itself would fail on a length it cannot have.
    if (nBytes > s.max_size()) Throw(CArchiveException::endOfFile);
    if (bKnown) {
        s.resize(static_cast<std::size_t>(nBytes));
        ReadExact(s.data(), s.size());
        return;
    }
    // Grow with the data actually read, so that a length the file cannot hold costs nothing
    // even where the file's size is unknown.
    std::size_t nDone = 0;
    // Each step at most doubles what has been read: 1 MiB, another 1, then 2, then 4. A false
    // length of 4 GiB in front of ten bytes therefore allocates 1 MiB before the read fails.
    while (nDone < nBytes) {
        std::size_t nStep =
            static_cast<std::size_t>(std::min<ULONGLONG>(nBytes - nDone, std::max(nDone, nReadChunk)));
        s.resize(nDone + nStep);
        ReadExact(s.data() + nDone, nStep);
        nDone += nStep;
    }
}

CArchive& CArchive::GetString(CString& s) {
    if (!m_bLoading) ThrowNotLoading();
    bool bWide;
    ULONGLONG n = ReadStringLength(bWide);
    if (!bWide) {
        // Reads straight into the string's own storage, so a failure part way leaves the string
        // changed.
        ReadBytesInto(s.str(), n);
        return *this;
    }
    // Keeps the byte count n * 2 from wrapping to a small number.
    if (n > std::numeric_limits<ULONGLONG>::max() / 2) Throw(CArchiveException::endOfFile);
    std::string raw;
    ReadBytesInto(raw, n * 2);
    std::u16string wide(static_cast<std::size_t>(n), u'\0');
    std::memcpy(wide.data(), raw.data(), raw.size());
    s = CString(Utf16ToUtf8(wide));
    return *this;
}

void CArchive::WriteString(LPCTSTR lpsz) {
    // Neither a length nor a line end is written; text meant for ReadString needs its own line
    // end.
    if (lpsz) Write(lpsz, static_cast<UINT>(std::strlen(lpsz)));
}

// Takes one line, ended by CR, LF, CR LF or the end of the data, and leaves the line end out. An
// empty line gives TRUE with an empty string; FALSE means that no byte was left.
BOOL CArchive::ReadString(CString& rString) {
    if (!m_bLoading) ThrowNotLoading();
    std::string& s = rString.str();
    s.clear();
    bool bAny = false;
    for (;;) {
        if (m_lpBufCur == m_lpBufMax && IsBufferEmpty()) break;
        bAny = true;
        const BYTE* pStart = m_lpBufCur;
        const BYTE* pEnd = m_lpBufMax;
        const BYTE* p = pStart;
        while (p != pEnd && *p != '\n' && *p != '\r')
            ++p;
        s.append(reinterpret_cast<const char*>(pStart), static_cast<std::size_t>(p - pStart));
        // The scanned bytes must count as consumed before the next refill, otherwise they would be
        // kept and appended twice.
        m_lpBufCur = const_cast<BYTE*>(p);
        // The buffer ended inside the line; the loop refills it and appends the next part.
        if (p == pEnd) continue;
        BYTE ch = *m_lpBufCur++;
        // The LF of a pair may lie in the next buffer load, so the check refills before looking.
        // Left unread, it would show up as an empty extra line.
        if (ch == '\r' && !(m_lpBufCur == m_lpBufMax && IsBufferEmpty()) && *m_lpBufCur == '\n') ++m_lpBufCur;
        break;
    }
    // The text ends at a NUL, as it did for the C-string reader (zero-filled clipboard memory).
    std::size_t nNul = s.find('\0');
    if (nNul != std::string::npos) s.resize(nNul);
    return bAny;
}

// Stores at most nMax - 1 characters and keeps a line end, whichever kind it was, as one LF. With
// nMax 5, the line abcdef comes back as abcd and then as ef with the LF. Null means the data had
// ended or there was no room for a character.
LPTSTR CArchive::ReadString(LPTSTR lpsz, UINT nMax) {
    if (!m_bLoading) ThrowNotLoading();
    if (!lpsz || nMax == 0) return nullptr;
    UINT nRead = 0;
    const UINT nStop = nMax - 1;
    bool bAny = false;
    while (nRead < nStop) {
        if (m_lpBufCur == m_lpBufMax && IsBufferEmpty()) break;
        bAny = true;
        char ch = static_cast<char>(*m_lpBufCur++);
        if (ch == '\n' || ch == '\r') {
            if (ch == '\r' && !(m_lpBufCur == m_lpBufMax && IsBufferEmpty()) && *m_lpBufCur == '\n')
                ++m_lpBufCur;
            lpsz[nRead++] = '\n';
            break;
        }
        lpsz[nRead++] = ch;
    }
    lpsz[nRead] = '\0';
    return bAny ? lpsz : nullptr;
}

// ---- counts -------------------------------------------------------------------------------------

DWORD_PTR CArchive::ReadLongCount() {
    DWORD dwCount;
    *this >> dwCount;
    // All ones announce a 64-bit count. The word 0xFFFF that WriteLongCount puts in front is not
    // read here; the caller has to have taken it already.
    if (dwCount != 0xFFFFFFFF) return dwCount;
    ULONGLONG qwCount;
    *this >> qwCount;
    return static_cast<DWORD_PTR>(qwCount);
}

void CArchive::WriteLongCount(DWORD_PTR dwCount) {
    *this << static_cast<WORD>(0xFFFF);
    if (dwCount < 0xFFFFFFFF) {
        *this << static_cast<DWORD>(dwCount);
        return;
    }
    *this << static_cast<DWORD>(0xFFFFFFFF) << static_cast<ULONGLONG>(dwCount);
}

// ---- objects ------------------------------------------------------------------------------------

void CArchive::CheckCount() const {
    if (m_nMapCount >= nMaxMapCount) Throw(CArchiveException::badIndex);
}

namespace {
// The slot where the search for address p starts, in a table of 2^nBits slots: the address in
// 16-byte units (heap blocks are aligned so) times the golden ratio, its top bits. Objects made
// one after another lie at small, regular distances; the product spreads them evenly, so that
// the chains of the half-full table stay short.
inline std::size_t StoreSlot(const void* p, unsigned nBits) {
    const std::uint64_t a = reinterpret_cast<std::uintptr_t>(p) >> 4;
    return static_cast<std::size_t>((a * 0x9E3779B97F4A7C15ull) >> (64 - nBits));
}
// The slot count must be a power of two, because searches wrap with a mask and StoreSlot takes
// that many top bits. Doubling keeps it so.
constexpr std::size_t nFirstStoreSlots = 1024;
} // namespace

DWORD CArchive::FindStored(const void* p) const {
    std::size_t nSlot;
    return FindStored(p, &nSlot);
}

// Returns 0 for an address not stored, which no entry uses since index 0 stands for null. The slot
// then given is the free one that ended the search. p must not be null, as null marks a free slot,
// and the search ends because at least half the slots are free.
DWORD CArchive::FindStored(const void* p, std::size_t* pSlot) const {
    *pSlot = 0;
    if (m_storeKeys.empty()) return 0;
    const std::size_t nMask = m_storeKeys.size() - 1;
    for (std::size_t i = StoreSlot(p, m_nStoreBits);; i = (i + 1) & nMask) {
        if (m_storeKeys[i] == p) return m_storeIndexes[i];
        if (!m_storeKeys[i]) {
            *pSlot = i;
            return 0;
        }
    }
}

void CArchive::AddStored(const void* p, DWORD nIndex) {
    // At most half full, so that searches stay short.
    if (2 * (m_nStored + 1) > m_storeKeys.size()) {
        const std::size_t nSlots = std::max(nFirstStoreSlots, 2 * m_storeKeys.size());
        // These start as the new, empty arrays and hold the old contents after the swap. Both
        // allocations come first, so if one fails the table is unchanged. With 1024 slots, entry
        // 513 triggers the growth to 2048.
        std::vector<const void*> oldKeys(nSlots, nullptr);
        std::vector<DWORD> oldIndexes(nSlots);
        oldKeys.swap(m_storeKeys);
        oldIndexes.swap(m_storeIndexes);
        m_nStoreBits = static_cast<unsigned>(std::countr_zero(nSlots));
        for (std::size_t i = 0; i < oldKeys.size(); ++i)
            if (oldKeys[i]) Place(oldKeys[i], oldIndexes[i]);
    }
    Place(p, nIndex);
    ++m_nStored;
}

// Puts an entry into the first free slot of its chain without counting it or looking for a
// duplicate. The caller makes sure that p is new and a slot is free.
void CArchive::Place(const void* p, DWORD nIndex) {
    const std::size_t nMask = m_storeKeys.size() - 1;
    std::size_t i = StoreSlot(p, m_nStoreBits);
    while (m_storeKeys[i])
        i = (i + 1) & nMask;
    m_storeKeys[i] = p;
    m_storeIndexes[i] = nIndex;
}

void CArchive::WriteClass(const CRuntimeClass* pClassRef) {
    if (m_bLoading) ThrowNotStoring();
    // A schema of 0xFFFF marks a class that is not made for archiving.
    if (!pClassRef || pClassRef->m_wSchema == 0xFFFF) Throw(CArchiveException::badClass);
    // Objects of one class often follow each other; remembering the last class spares them the
    // search.
    const DWORD nIndex = pClassRef == m_pLastClass ? m_nLastClassIndex : FindStored(pClassRef);
    if (nIndex) {
        m_pLastClass = pClassRef;
        m_nLastClassIndex = nIndex;
        // Index 0x7FFF is already excluded from the short form: combined with the class bit it
        // would read as the new-class tag.
        if (nIndex < wBigObjectTag) {
            *this << static_cast<WORD>(wClassTag | nIndex);
        } else {
            *this << wBigObjectTag << static_cast<DWORD>(dwBigClassTag | nIndex);
        }
        return;
    }
    CheckCount();
    const DWORD nNew = m_nMapCount++;
    AddStored(pClassRef, nNew);
    m_pLastClass = pClassRef;
    m_nLastClassIndex = nNew;
    *this << wNewClassTag;
    pClassRef->Store(*this);
}

void CArchive::SerializeClass(const CRuntimeClass* pClassRef) {
    if (IsStoring())
        WriteClass(pClassRef);
    else
        ReadClass(pClassRef);
}

void CArchive::WriteObject(const CObject* pOb) {
    if (m_bLoading) ThrowNotStoring();
    if (!pOb) {
        *this << wNullTag;
        return;
    }
    // An object met again is written as its index alone, so the reader restores one shared object
    // and not two copies.
    std::size_t nSlot;
    if (DWORD nIndex = FindStored(pOb, &nSlot)) {
        if (nIndex < wBigObjectTag) {
            *this << static_cast<WORD>(nIndex);
        } else {
            *this << wBigObjectTag << nIndex;
        }
        return;
    }
    // Noted before the class is written, since that can add an entry and make the table grow.
    const std::size_t nSlots = m_storeKeys.size();
    WriteClass(pOb->GetRuntimeClass());
    CheckCount();
    // The free slot the search ended on is still the first one of its chain when the table
    // neither grew nor took the class there, and the table needs no growing for this entry.
    if (nSlots && m_storeKeys.size() == nSlots && !m_storeKeys[nSlot] && 2 * (m_nStored + 1) <= nSlots) {
        m_storeKeys[nSlot] = pOb;
        m_storeIndexes[nSlot] = m_nMapCount++;
        ++m_nStored;
    } else {
        AddStored(pOb, m_nMapCount++);
    }
    // The object has its index before its contents are written, so a reference back to it from
    // inside comes out as that index and a cycle ends.
    const_cast<CObject*>(pOb)->Serialize(*this);
}

// Gives an object an index without writing or creating it. Storing skips null and objects already
// known, while loading adds whatever it is given, so a loading caller must call this exactly where
// storing used up an index; otherwise all later references shift.
void CArchive::MapObject(const CObject* pOb) {
    if (m_bLoading) {
        CheckCount();
        m_loadArray.push_back({const_cast<CObject*>(pOb), 0, false});
        ++m_nMapCount;
    } else if (pOb && !FindStored(pOb)) {
        CheckCount();
        AddStored(pOb, m_nMapCount++);
    }
}

// Returns the class when a class tag is next. For an object's index it returns null and passes the
// index through pObTag; without pObTag that is an error.
CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* pClassRefRequested, UINT* pSchema, DWORD* pObTag) {
    if (!m_bLoading) ThrowNotLoading();
    WORD wTag;
    *this >> wTag;
    DWORD obTag;
    // Short tags are widened to the long layout by moving the class bit up: 0x8001 becomes
    // 0x80000001, class index 1.
    if (wTag == wBigObjectTag)
        *this >> obTag;
    else
        obTag = (static_cast<DWORD>(wTag & wClassTag) << 16) | (wTag & ~wClassTag);

    if (!(obTag & dwBigClassTag)) {
        if (!pObTag) Throw(CArchiveException::badIndex);
        *pObTag = obTag;
        return nullptr;
    }

    CRuntimeClass* pClassRef;
    UINT nSchema;
    // Tested on the word as read, because widened it looks like class index 0x7FFF, which a writer
    // puts in the long form.
    if (wTag == wNewClassTag) {
        pClassRef = CRuntimeClass::Load(*this, &nSchema);
        // Only classes made for archiving may be created from a file.
        if (!pClassRef || pClassRef->m_wSchema == 0xFFFF || !pClassRef->m_pfnCreateObject)
            Throw(CArchiveException::badClass);
        // A class must match the stored schema number exactly unless it is versionable; such a
        // class takes any number and has to look at it itself.
        if ((pClassRef->m_wSchema & ~VERSIONABLE_SCHEMA) != nSchema &&
            !(pClassRef->m_wSchema & VERSIONABLE_SCHEMA))
            Throw(CArchiveException::badSchema);
        CheckCount();
        m_loadArray.push_back({pClassRef, nSchema, true});
        ++m_nMapCount;
        if (pClassRefRequested && !pClassRef->IsDerivedFrom(pClassRefRequested))
            Throw(CArchiveException::badClass);
    } else {
        pClassRef = LoadedClass(obTag & ~dwBigClassTag, pClassRefRequested, nSchema);
    }
    // Without pSchema the number waits for GetObjectSchema.
    if (pSchema)
        *pSchema = nSchema;
    else
        m_nObjectSchema = nSchema;
    if (pObTag) *pObTag = obTag;
    return pClassRef;
}

void CArchive::ReleaseLoaded(CObject* pOb) noexcept {
    // Command targets are reference counted and give up their reference; other objects are deleted
    // directly.
    if (pOb->IsKindOf(RUNTIME_CLASS(CCmdTarget)))
        static_cast<CCmdTarget*>(pOb)->InternalRelease();
    else
        delete pOb;
}

CRuntimeClass* CArchive::LoadedClass(DWORD nIndex, const CRuntimeClass* pClassRefRequested, UINT& nSchema) const {
    // The index comes from the file, so it may point anywhere. The class flag must be checked
    // before the cast, because the entry holds an untyped pointer to either a class or an object.
    if (nIndex == 0 || nIndex >= m_loadArray.size() || !m_loadArray[nIndex].bClass) Throw(CArchiveException::badIndex);
    auto* pClassRef = static_cast<CRuntimeClass*>(m_loadArray[nIndex].p);
    if (pClassRefRequested && !pClassRef->IsDerivedFrom(pClassRefRequested)) Throw(CArchiveException::badClass);
    nSchema = m_loadArray[nIndex].nSchema;
    return pClassRef;
}

CObject* CArchive::LoadedObject(DWORD obTag, const CRuntimeClass* pClassRefRequested) const {
    // Tag 0 finds the null entry and gives null, which passes for any requested class. The object
    // found may still be in the middle of its own Serialize.
    if (obTag >= m_loadArray.size() || m_loadArray[obTag].bClass) Throw(CArchiveException::badIndex);
    CObject* pOb = static_cast<CObject*>(m_loadArray[obTag].p);
    if (pOb && pClassRefRequested && !pOb->IsKindOf(pClassRefRequested)) Throw(CArchiveException::badClass);
    return pOb;
}

CObject* CArchive::ReadObject(const CRuntimeClass* pClassRefRequested) {
    UINT nSchema;
    CRuntimeClass* pClassRef;
    WORD wTag;
    // The word is only looked at here. Unless it is one of the short tags it stays unread, and
    // ReadClass takes it again from the start.
    if (m_bLoading && m_lpBufMax - m_lpBufCur >= 2 && (std::memcpy(&wTag, m_lpBufCur, 2), wTag != wBigObjectTag) &&
        wTag != wNewClassTag) {
        // The short tags of an object or a class read before, without the general tag reader.
        m_lpBufCur += 2;
        if (!(wTag & wClassTag)) return LoadedObject(wTag, pClassRefRequested);
        pClassRef = LoadedClass(wTag & ~wClassTag, pClassRefRequested, nSchema);
    } else {
        DWORD obTag;
        pClassRef = ReadClass(pClassRefRequested, &nSchema, &obTag);
        if (!pClassRef) return LoadedObject(obTag, pClassRefRequested);
    }

    // Checked before the object is created, so there is nothing to release.
    if (m_nObjectDepth >= nMaxObjectDepth) Throw(CArchiveException::genericException);
    CObject* pOb = pClassRef->CreateObject();
    if (!pOb) Throw(CArchiveException::badClass);
    // The index the new object is about to get, and the length to which the array is cut back if
    // reading it fails.
    const std::size_t nIndex = m_loadArray.size();
    try {
        CheckCount();
        // Mapped before its data is read, so that the data can refer back to it.
        m_loadArray.push_back({pOb, 0, false});
        ++m_nMapCount;
    } catch (...) {
        ReleaseLoaded(pOb);
        throw;
    }
    // Nested objects set and use up this value while they are read. Restoring it lets the outer
    // object still fetch its own schema after reading a member.
    const UINT nSchemaSave = m_nObjectSchema;
    m_nObjectSchema = nSchema;
    ++m_nObjectDepth;
    try {
        pOb->Serialize(*this);
    } catch (...) {
        --m_nObjectDepth;
        m_nObjectSchema = nSchemaSave;
        // Forget everything mapped from this object on: those entries are gone with it.
        m_loadArray.resize(nIndex);
        m_nMapCount = static_cast<DWORD>(nIndex);
        ReleaseLoaded(pOb);
        throw;
    }
    --m_nObjectDepth;
    m_nObjectSchema = nSchemaSave;
    return pOb;
}

// Accepts null or an object that first appears here, for callers that must not share what they
// read. Reading a new object raises the count, say from 5 to 6 or more; a reference to an earlier
// one leaves it at 5 and is refused.
CObject* CArchive::ReadNewObject(const CRuntimeClass* pClassRefRequested) {
    const DWORD nBefore = m_nMapCount;
    CObject* pOb = ReadObject(pClassRefRequested);
    if (pOb && m_nMapCount == nBefore) Throw(CArchiveException::badIndex);
    return pOb;
}

// The counterpart for places where no object may be created: only null or an object read before is
// accepted, and a class tag throws.
CObject* CArchive::ReadObjectReference(const CRuntimeClass* pClassRefRequested) {
    UINT nSchema;
    DWORD obTag;
    if (ReadClass(pClassRefRequested, &nSchema, &obTag)) Throw(CArchiveException::badIndex);
    return LoadedObject(obTag, pClassRefRequested);
}
