// Reading legacy .xls workbooks (Excel 5.0 to 2003): the records of the workbook stream (BIFF5,
// BIFF7 or BIFF8) in an OLE compound file, read by code of our own. Read are the worksheets'
// names and their cells' values: numbers, texts, booleans, error values and the last results of
// formulas; a number shown as a date or time keeps its serial number and gets its date format.
// Other formats, merges, comments and charts are not read.
//
// Every offset, length, sector chain and index that the file gives is checked before it is used,
// so that a damaged or hostile file ends in a CWorkbookException that names the fault; nothing
// of the file is trusted to fit.
#include <iconv.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/workbook/Workbook.h"

namespace {

// Numbers are little-endian in the file and put together byte by byte, so neither the alignment of
// p nor the byte order of the machine matters. Callers must have made sure that the bytes exist.
std::uint16_t XlsU16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t XlsU32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
// Gathers the 8 bytes from the highest down and copies the bit pattern into a double, which avoids
// an unaligned or type-punned read.
double XlsDouble(const unsigned char* p) {
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = (bits << 8) | p[i];
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// ---- the compound file ---------------------------------------------------------------------------

constexpr std::uint32_t kXlsEndOfChain = 0xFFFFFFFE;
// Marks a missing link in the directory tree. ReadFat also takes it as the end of the FAT sector
// list.
constexpr std::uint32_t kXlsNoStream = 0xFFFFFFFF;

// The streams of an OLE compound file held in memory.
class CXlsCompoundFile {
public:
    // The file bytes are not copied, so pData must outlive this object. The order of steps is
    // fixed: chains cannot be followed before ReadFat, the root is unknown before ReadDirectory,
    // and the mini stream hangs on the root entry.
    CXlsCompoundFile(const unsigned char* pData, std::size_t nSize) : m_p(pData), m_n(nSize) {
        static const unsigned char kSignature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
        if (m_n < 512) ThrowWorkbookException("the compound file is shorter than its header");
        if (std::memcmp(m_p, kSignature, sizeof kSignature) != 0) ThrowWorkbookException("it is no compound file");
        if (XlsU16(m_p + 28) != 0xFFFE) ThrowWorkbookException("the compound file header has no byte order mark");
        const std::uint16_t nShift = XlsU16(m_p + 30);
        if (nShift != 9 && nShift != 12) ThrowWorkbookException("the compound file has sectors of 2^%u bytes", nShift);
        if (XlsU16(m_p + 32) != 6)
            ThrowWorkbookException("the compound file has mini sectors of 2^%u bytes", XlsU16(m_p + 32));
        m_nSector = std::size_t{1} << nShift;
        m_bVersion4 = nShift == 12;
        // The header takes up one whole sector and the rest is rounded up. A file of 1600 bytes
        // with 512-byte sectors has 1088 bytes after the header and so 3 sectors, the last with
        // only 64 bytes.
        m_nSectors = m_n > m_nSector ? (m_n - m_nSector + m_nSector - 1) / m_nSector : 0;
        // Streams smaller than this many bytes lie in the mini stream, the others in ordinary
        // sectors. ReadStream chooses between the two by it.
        m_nMiniCutoff = XlsU32(m_p + 56);
        ReadFat();
        ReadDirectory();
        // The mini stream is the root's stream; the mini FAT maps its 64-byte sectors.
        const Entry& root = m_entries[0];
        if (root.type != 5) ThrowWorkbookException("the compound file's first directory entry is no root");
        const std::uint32_t nMiniFat = XlsU32(m_p + 60);
        if (nMiniFat != kXlsEndOfChain && XlsU32(m_p + 64) != 0)
            m_miniFat = ToEntries(ChainBytes(nMiniFat, SIZE_MAX, "mini FAT"));
        if (root.size > 0) m_miniStream = ChainBytes(root.start, root.size, "mini stream");
    }

    // The stream of that name (compared without case) among the root's children; false when the
    // root holds none.
    bool ReadStream(std::u16string_view name, std::string& out) const {
        // Walks the whole tree of siblings with a stack and does not rely on its sort order.
        // Children of the entries found are not visited, so streams inside nested storages are
        // never matched.
        const Entry* pFound = nullptr;
        std::set<std::uint32_t> seen;
        std::vector<std::uint32_t> todo{m_entries[0].child};
        while (!todo.empty() && !pFound) {
            const std::uint32_t id = todo.back();
            todo.pop_back();
            if (id == kXlsNoStream) continue;
            // Each entry may be reached once. A second visit means a loop or a shared branch,
            // which would otherwise keep the walk going for ever.
            if (id >= m_entries.size() || !seen.insert(id).second)
                ThrowWorkbookException("the compound file's directory tree is damaged at entry %u", id);
            const Entry& e = m_entries[id];
            if (e.type == 2 && SameName(e.name, name)) pFound = &e;
            todo.push_back(e.left);
            todo.push_back(e.right);
        }
        if (!pFound) return false;
        // With a limit of 4096, a stream of 3000 bytes is gathered from 47 mini sectors of 64
        // bytes, and one of 5000 bytes from ordinary sectors.
        if (pFound->size < m_nMiniCutoff) {
            out = MiniChainBytes(pFound->start, pFound->size);
        } else {
            out = ChainBytes(pFound->start, pFound->size, "stream");
        }
        return true;
    }

private:
    // A directory entry. The types the reader looks at are 5 for the root and 2 for a stream;
    // left, right and child are indexes into m_entries, and start is the first sector of the data.
    struct Entry {
        std::u16string name;
        std::uint8_t type = 0;
        std::uint32_t left = kXlsNoStream, right = kXlsNoStream, child = kXlsNoStream;
        std::uint32_t start = kXlsEndOfChain;
        std::uint64_t size = 0;
    };

    // Folds only the letters a to z, which is enough for the plain names that are looked up here.
    static bool SameName(const std::u16string& a, std::u16string_view b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            char16_t x = a[i], y = b[i];
            if (x >= u'a' && x <= u'z') x = static_cast<char16_t>(x - 32);
            if (y >= u'a' && y <= u'z') y = static_cast<char16_t>(y - 32);
            if (x != y) return false;
        }
        return true;
    }

    // The bytes of sector s that the file holds (the last one may be cut short).
    std::string_view Sector(std::uint32_t s) const {
        // The bound also guarantees that offset lies inside the file, so m_n - offset below cannot
        // wrap round.
        if (s >= m_nSectors) ThrowWorkbookException("the compound file refers to sector %u of %zu", s, m_nSectors);
        // Sector 0 follows the header, hence s + 1: with 512-byte sectors, sector 2 starts at byte
        // 1536. In a file of 1600 bytes the view then holds only 64 bytes, and callers that need a
        // full sector must test its size.
        const std::size_t offset = (static_cast<std::size_t>(s) + 1) * m_nSector;
        return {reinterpret_cast<const char*>(m_p) + offset, std::min(m_nSector, m_n - offset)};
    }

    static std::vector<std::uint32_t> ToEntries(const std::string& bytes) {
        std::vector<std::uint32_t> out(bytes.size() / 4);
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = XlsU32(reinterpret_cast<const unsigned char*>(bytes.data()) + 4 * i);
        return out;
    }

    // Loads the FAT, in which entry s names the sector that follows sector s in its chain. First
    // the numbers of the FAT's own sectors are listed, then those sectors are joined in that
    // order.
    void ReadFat() {
        const std::uint32_t nFat = XlsU32(m_p + 44);
        // No file can hold more FAT sectors than sectors, so an absurd count is refused before it
        // sizes any memory.
        if (nFat > m_nSectors)
            ThrowWorkbookException("the compound file claims %u FAT sectors in %zu", nFat, m_nSectors);
        std::vector<std::uint32_t> fatSectors;
        // The header has room for the first 109 FAT sectors.
        for (std::uint32_t i = 0; i < nFat && i < 109; ++i)
            fatSectors.push_back(XlsU32(m_p + 76 + 4 * i));
        // Further FAT sectors are listed in the DIFAT chain, the last entry of each sector
        // pointing to the next.
        std::uint32_t nDifat = XlsU32(m_p + 68);
        std::set<std::uint32_t> seen;
        while (fatSectors.size() < nFat) {
            // The list has to go on as long as sectors are missing, so an end marker here is an
            // error, just as a sector seen before is.
            if (nDifat == kXlsEndOfChain || nDifat == kXlsNoStream || !seen.insert(nDifat).second)
                ThrowWorkbookException("the compound file's FAT sector list is cut short or loops");
            std::string_view s = Sector(nDifat);
            if (s.size() < m_nSector)
                ThrowWorkbookException("the compound file is cut short inside its FAT sector list");
            const auto* q = reinterpret_cast<const unsigned char*>(s.data());
            // The last 4 bytes of each list sector are the link to the next one. A 512-byte sector
            // thus names 127 FAT sectors.
            const std::size_t nPer = m_nSector / 4 - 1;
            for (std::size_t i = 0; i < nPer && fatSectors.size() < nFat; ++i)
                fatSectors.push_back(XlsU32(q + 4 * i));
            nDifat = XlsU32(q + 4 * nPer);
        }
        m_fat.reserve(fatSectors.size() * (m_nSector / 4));
        for (std::uint32_t s : fatSectors) {
            std::string_view bytes = Sector(s);
            if (bytes.size() < m_nSector) ThrowWorkbookException("the compound file is cut short inside its FAT");
            for (std::size_t i = 0; i < m_nSector; i += 4)
                m_fat.push_back(XlsU32(reinterpret_cast<const unsigned char*>(bytes.data()) + i));
        }
    }

    // The sectors of the chain from start, each once; the chain must hold nSize bytes (SIZE_MAX:
    // as many as it has).
    std::string ChainBytes(std::uint32_t start, std::uint64_t nSize, const char* what) const {
        std::string out;
        // A known size is compared with the file before any data is gathered, so a false size
        // cannot make the string grow beyond what the file could supply.
        if (nSize != SIZE_MAX && nSize > m_n)
            ThrowWorkbookException("the compound file's %s is larger than the file", what);
        std::vector<bool> seen(m_fat.size());
        for (std::uint32_t s = start; s != kXlsEndOfChain; s = m_fat[s]) {
            // Stops as soon as enough bytes are there; whatever the chain names after that is not
            // looked at. A stream of 5000 bytes takes ten sectors of 512 bytes, and the resize
            // below cuts the 5120 bytes down.
            if (nSize != SIZE_MAX && out.size() >= nSize) break;
            // Must come before the loop step, which uses s as an index into m_fat. Rejecting a
            // sector seen before also ends chains that run in a circle.
            if (s >= m_fat.size() || seen[s])
                ThrowWorkbookException("the compound file's %s chain is damaged at sector %u", what, s);
            seen[s] = true;
            std::string_view bytes = Sector(s);
            out.append(bytes);
        }
        if (nSize != SIZE_MAX) {
            if (out.size() < nSize) ThrowWorkbookException("the compound file's %s is cut short", what);
            out.resize(static_cast<std::size_t>(nSize));
        }
        return out;
    }

    std::string MiniChainBytes(std::uint32_t start, std::uint64_t nSize) const {
        std::string out;
        std::vector<bool> seen(m_miniFat.size());
        // Ends on the size alone. An end marker that comes too early is larger than any index of
        // m_miniFat, so the test below reports it as damage.
        for (std::uint32_t s = start; out.size() < nSize; s = m_miniFat[s]) {
            if (s >= m_miniFat.size() || seen[s])
                ThrowWorkbookException("the compound file's mini stream chain is damaged at sector %u", s);
            seen[s] = true;
            const std::size_t offset = static_cast<std::size_t>(s) * 64;
            if (offset >= m_miniStream.size())
                ThrowWorkbookException("the compound file refers to mini sector %u beyond its mini stream", s);
            // Near the end of the mini stream append takes fewer than 64 bytes, and the loop then
            // needs a further sector if the size is not yet reached.
            out.append(m_miniStream, offset, 64);
        }
        out.resize(static_cast<std::size_t>(nSize));
        return out;
    }

    void ReadDirectory() {
        const std::string bytes = ChainBytes(XlsU32(m_p + 48), SIZE_MAX, "directory");
        const auto* q = reinterpret_cast<const unsigned char*>(bytes.data());
        // Every 128-byte slot becomes an entry, unused ones too, because the tree links refer to
        // entries by their position in the directory.
        for (std::size_t i = 0; i + 128 <= bytes.size(); i += 128) {
            Entry e;
            // The length counts bytes and includes the closing zero character, which the loop
            // leaves out: "Book" has length 10 and yields 4 characters. A length that makes no
            // sense leaves the name empty.
            const std::uint16_t nNameBytes = XlsU16(q + i + 64);
            if (nNameBytes >= 2 && nNameBytes <= 64 && nNameBytes % 2 == 0)
                for (std::size_t k = 0; k + 2 < nNameBytes; k += 2)
                    e.name += static_cast<char16_t>(XlsU16(q + i + k));
            e.type = q[i + 66];
            e.left = XlsU32(q + i + 68);
            e.right = XlsU32(q + i + 72);
            e.child = XlsU32(q + i + 76);
            e.start = XlsU32(q + i + 116);
            // Version 3 files keep only the low 32 bits of a size.
            e.size = m_bVersion4 ? (XlsU32(q + i + 120) | (static_cast<std::uint64_t>(XlsU32(q + i + 124)) << 32))
                                 : XlsU32(q + i + 120);
            m_entries.push_back(std::move(e));
        }
        // Entry 0 is read without a further test by the constructor and by ReadStream, so at least
        // one entry must exist.
        if (m_entries.empty()) ThrowWorkbookException("the compound file has no directory");
    }

    const unsigned char* m_p;
    std::size_t m_n;
    std::size_t m_nSector = 512;
    std::size_t m_nSectors = 0;
    bool m_bVersion4 = false;
    std::uint32_t m_nMiniCutoff = 4096;
    // Next sector by sector number, for chains of ordinary sectors.
    std::vector<std::uint32_t> m_fat;
    // The same for the 64-byte sectors inside m_miniStream. It stays empty if the file has no mini
    // FAT.
    std::vector<std::uint32_t> m_miniFat;
    std::string m_miniStream;
    std::vector<Entry> m_entries;
};

// ---- records -------------------------------------------------------------------------------------

enum : std::uint16_t {
    kXlsFormula = 0x0006,
    kXlsEof = 0x000A,
    kXlsDateMode = 0x0022,
    kXlsFilePass = 0x002F,
    kXlsContinue = 0x003C,
    kXlsCodePage = 0x0042,
    kXlsBoundSheet = 0x0085,
    kXlsMulRk = 0x00BD,
    kXlsRString = 0x00D6,
    kXlsXf = 0x00E0,
    kXlsSst = 0x00FC,
    kXlsLabelSst = 0x00FD,
    kXlsNumber = 0x0203,
    kXlsLabel = 0x0204,
    kXlsBoolErr = 0x0205,
    kXlsString = 0x0207,
    kXlsRk = 0x027E,
    kXlsFormat = 0x041E,
    kXlsBof = 0x0809,
};
// Kinds of a substream, taken from the second 16-bit number of its BOF record.
constexpr std::uint16_t kXlsGlobalsKind = 0x0005, kXlsWorksheetKind = 0x0010;

// Position and size of a record, without its data. The 4-byte header with type and length lies
// just before offset, which is why error messages give offset - 4 as the place of the record.
struct CXlsRecord {
    std::uint16_t type = 0;
    std::size_t offset = 0; // of the body in the stream
    std::uint16_t length = 0;
};

// The body of a record and of the CONTINUE records after it, read as one run of bytes; inside the
// characters of a string each CONTINUE starts with a new option byte.
class CXlsRecordBody {
public:
    // Keeps a reference to the stream, which must outlive the body, and expects at least one part.
    // NextWithContinues provides the record itself as the first.
    CXlsRecordBody(const std::string& stream, std::vector<CXlsRecord> parts) : m_s(stream), m_parts(std::move(parts)) {}

    std::uint8_t U8() { return Take(1)[0]; }
    std::uint16_t U16() { return XlsU16(Take(2)); }
    std::uint32_t U32() { return XlsU32(Take(4)); }
    // Passes over bytes across any number of parts and throws if they run out. Unlike Chars it
    // expects no option byte at the start of a part, since only character data is interrupted by
    // one.
    void Skip(std::uint64_t n) {
        while (n > 0) {
            NextPartWhenDone();
            const std::size_t k = static_cast<std::size_t>(std::min<std::uint64_t>(n, Left()));
            m_pos += k;
            n -= k;
        }
    }
    // A BIFF8 string of nChars characters, one or two bytes each by the option byte read before.
    std::u16string Chars(std::size_t nChars, bool bWide) {
        std::u16string out;
        out.reserve(std::min<std::size_t>(nChars, m_s.size()));
        while (out.size() < nChars) {
            if (Left() == 0) {
                // The characters go on in the next CONTINUE, whose first byte sets the width anew.
                // Of a string of 10 wide characters with 12 bytes left, 6 are taken here; the
                // other 4 may follow as single bytes.
                NextPart();
                bWide = (U8() & 1) != 0;
            }
            const std::size_t nWidth = bWide ? 2 : 1;
            // Only whole characters are taken. With wide characters and a single byte left k is 0,
            // and without the exception below the loop would never end.
            const std::size_t k = std::min(nChars - out.size(), Left() / nWidth);
            if (k == 0)
                ThrowWorkbookException(
                    "a character of the string at byte %zu of the workbook stream is split between records", Here());
            const auto* p = reinterpret_cast<const unsigned char*>(m_s.data()) + Here();
            for (std::size_t i = 0; i < k; ++i)
                out += bWide ? static_cast<char16_t>(XlsU16(p + 2 * i)) : static_cast<char16_t>(p[i]);
            m_pos += k * nWidth;
        }
        return out;
    }
    // The next nBytes bytes as they stand.
    std::string Bytes(std::size_t nBytes) {
        std::string out;
        while (out.size() < nBytes) {
            NextPartWhenDone();
            const std::size_t k = std::min(nBytes - out.size(), Left());
            out.append(m_s, Here(), k);
            m_pos += k;
        }
        return out;
    }
    // BIFF8: a string with a 16-bit (or 8-bit) count, its option byte, rich-text runs and
    // phonetic data, which are passed over.
    std::u16string UnicodeString(bool bShortCount) {
        // The order of the reads is the order in the file: character count, option byte, number of
        // runs, size of the phonetic data, then the characters. The two sizes are present only if
        // their option bits are set.
        const std::size_t nChars = bShortCount ? U8() : U16();
        const std::uint8_t options = U8();
        std::uint16_t nRuns = 0;
        std::uint32_t nPhonetic = 0;
        if (options & 0x08) nRuns = U16();
        if (options & 0x04) nPhonetic = U32();
        std::u16string text = Chars(nChars, (options & 1) != 0);
        // Formatting runs take 4 bytes each. They must be skipped although nothing uses them,
        // because in the shared string table the next string starts right after them.
        Skip(4ull * nRuns + nPhonetic);
        return text;
    }
    std::size_t Here() const { return m_parts[m_part].offset + m_pos; }

private:
    std::size_t Left() const { return m_parts[m_part].length - m_pos; }
    void NextPart() {
        if (m_part + 1 >= m_parts.size())
            ThrowWorkbookException("the record at byte %zu of the workbook stream ends before its data",
                                   m_parts[0].offset);
        ++m_part;
        m_pos = 0;
    }
    void NextPartWhenDone() {
        // A loop and not a single step, since a CONTINUE record may be empty.
        while (Left() == 0)
            NextPart();
    }
    // Returns n bytes in one piece. If they lie within one part, the pointer leads into the
    // stream; otherwise they are joined in m_split, which the next call may overwrite. n must not
    // exceed the 8 bytes of m_split.
    const unsigned char* Take(std::size_t n) {
        NextPartWhenDone();
        if (Left() >= n) {
            const auto* p = reinterpret_cast<const unsigned char*>(m_s.data()) + Here();
            m_pos += n;
            return p;
        }
        // A number split between two records.
        const std::string bytes = Bytes(n);
        std::memcpy(m_split, bytes.data(), n);
        return m_split;
    }

    const std::string& m_s;
    std::vector<CXlsRecord> m_parts;
    std::size_t m_part = 0;
    std::size_t m_pos = 0;
    unsigned char m_split[8] = {};
};

// The records of the workbook stream, one after the other from an offset.
class CXlsRecordReader {
public:
    CXlsRecordReader(const std::string& stream, std::size_t offset) : m_s(stream), m_pos(offset) {}
    bool AtEnd() const { return m_pos >= m_s.size(); }
    // Reads the header at the present position without moving on, so a loop can look at the type
    // first and then choose between Next and NextWithContinues. A record is handed out only if its
    // whole body lies in the stream.
    CXlsRecord Peek() const {
        if (m_pos + 4 > m_s.size())
            ThrowWorkbookException("the workbook stream ends inside the record header at its byte %zu", m_pos);
        const auto* p = reinterpret_cast<const unsigned char*>(m_s.data()) + m_pos;
        CXlsRecord r{XlsU16(p), m_pos + 4, XlsU16(p + 2)};
        if (r.offset + r.length > m_s.size())
            ThrowWorkbookException(
                "the record 0x%04X at byte %zu of the workbook stream runs past the stream's end (%u bytes)", r.type,
                m_pos, r.length);
        return r;
    }
    CXlsRecord Next() {
        CXlsRecord r = Peek();
        m_pos = r.offset + r.length;
        return r;
    }
    // The record with the CONTINUE records that follow it.
    CXlsRecordBody NextWithContinues() {
        std::vector<CXlsRecord> parts{Next()};
        while (!AtEnd() && Peek().type == kXlsContinue)
            parts.push_back(Next());
        return CXlsRecordBody(m_s, std::move(parts));
    }
    // Says nothing about the length: callers compare r.length with what they read, mostly through
    // Need or Exactly.
    const unsigned char* Body(const CXlsRecord& r) const {
        return reinterpret_cast<const unsigned char*>(m_s.data()) + r.offset;
    }

private:
    const std::string& m_s;
    std::size_t m_pos;
};

// ---- texts in a code page ------------------------------------------------------------------------

// Converts the 8-bit texts of BIFF5 and BIFF7 from the workbook's code page to UTF-8.
class CXlsCodePage {
public:
    CXlsCodePage() = default;
    ~CXlsCodePage() { Close(); }
    // The object owns an iconv descriptor, and a copy would close it a second time.
    CXlsCodePage(const CXlsCodePage&) = delete;
    CXlsCodePage& operator=(const CXlsCodePage&) = delete;

    // Only notes the number; the converter is opened by the first text that needs it. An unknown
    // code page therefore does no harm in a BIFF8 workbook, whose texts do not pass through here.
    void Set(std::uint16_t nCodePage) {
        Close();
        m_nCodePage = nCodePage;
    }
    std::string ToUtf8(const std::string& bytes) {
        if (m_nCodePage == 65001) return bytes;
        if (m_cd == reinterpret_cast<iconv_t>(-1)) Open();
        // Allows 4 bytes of UTF-8 for each input byte, the longest form of a single character.
        // iconv lowers nOut by what it writes, so the difference at the end is the length of the
        // result.
        std::string out(bytes.size() * 4 + 4, '\0');
        char* pIn = const_cast<char*>(bytes.data());
        std::size_t nIn = bytes.size();
        char* pOut = out.data();
        std::size_t nOut = out.size();
        // Returns the converter to its initial state, so that nothing of the text before, or of a
        // failed conversion, affects this one.
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(m_cd, &pIn, &nIn, &pOut, &nOut) == static_cast<std::size_t>(-1))
            ThrowWorkbookException("a text of the workbook is not written in its code page %u", m_nCodePage);
        out.resize(out.size() - nOut);
        return out;
    }

private:
    void Open() {
        std::string name;
        // Numbers whose iconv name cannot be formed by putting "CP" before them; the others, such
        // as 1252 or 932, go through the default case.
        switch (m_nCodePage) {
            case 367: name = "ASCII"; break;
            case 10000:
            case 32768: name = "MACINTOSH"; break;
            case 32769: name = "CP1252"; break;
            case 1200: name = "UTF-16LE"; break;
            default: name = "CP" + std::to_string(m_nCodePage); break;
        }
        m_cd = iconv_open("UTF-8", name.c_str());
        if (m_cd == reinterpret_cast<iconv_t>(-1))
            ThrowWorkbookException("the workbook's code page %u is not known", m_nCodePage);
    }
    void Close() {
        if (m_cd != reinterpret_cast<iconv_t>(-1)) iconv_close(m_cd);
        m_cd = reinterpret_cast<iconv_t>(-1);
    }
    // Holds until a CODEPAGE record sets another one.
    std::uint16_t m_nCodePage = 1252;
    iconv_t m_cd = reinterpret_cast<iconv_t>(-1);
};

// ---- the workbook --------------------------------------------------------------------------------

// The number format of a built-in format index that shows a date or time; empty for the others.
const char* XlsBuiltInDateFormat(std::uint16_t n) {
    switch (n) {
        case 14: return "m/d/yyyy";
        case 15: return "d-mmm-yy";
        case 16: return "d-mmm";
        case 17: return "mmm-yy";
        case 18: return "h:mm AM/PM";
        case 19: return "h:mm:ss AM/PM";
        case 20: return "h:mm";
        case 21: return "h:mm:ss";
        case 22: return "m/d/yyyy h:mm";
        case 45: return "mm:ss";
        case 46: return "[h]:mm:ss";
        case 47: return "mm:ss.0";
        default:
            // The East Asian date formats of the built-in table.
            return (n >= 27 && n <= 36) || (n >= 50 && n <= 58) ? "yyyy/m/d" : "";
    }
}

// Null for unknown codes. Code 0 is a real error value, so callers must test the pointer and not
// the code.
const char* XlsErrorText(std::uint8_t code) {
    switch (code) {
        case 0x00: return "#NULL!";
        case 0x07: return "#DIV/0!";
        case 0x0F: return "#VALUE!";
        case 0x17: return "#REF!";
        case 0x1D: return "#NAME?";
        case 0x24: return "#NUM!";
        case 0x2A: return "#N/A";
        default: return nullptr;
    }
}

// A worksheet as the globals announce it: its name in UTF-8 and the byte of the workbook stream at
// which its own BOF record starts.
struct CXlsSheetEntry {
    std::string name;
    std::uint32_t offset;
};

class CXlsWorkbookReader {
public:
    CXlsWorkbookReader(CWorkbook& book, const std::string& stream, const CWorkbookLimits& limits)
        : m_book(book), m_s(stream), m_limits(limits) {}

    // The globals come first because cells refer to the formats and shared strings collected
    // there. The cell limit is in force only while the sheets are read and is lifted afterwards
    // for later edits.
    void Read() {
        ReadGlobals();
        m_book.SetCellLimit(m_limits.maxCells);
        std::set<std::uint32_t> starts;
        for (const CXlsSheetEntry& entry : m_sheets) {
            // Each sheet needs records of its own. Without this test many entries could name the
            // same place and have its cells read again for each of them.
            if (!starts.insert(entry.offset).second)
                ThrowWorkbookException("two sheets start at byte %u of the workbook stream", entry.offset);
            auto sheet = m_book.AppendSheetAsRead(entry.name);
            ReadSheet(*sheet, entry);
        }
        m_book.SetCellLimit(UINT64_MAX);
        m_book.SetActiveSheet(1);
    }

private:
    std::string Text(const std::u16string& s) const { return Utf16ToUtf8(s); }

    // Goes through the records up to the first EOF. Cases that take a record together with its
    // CONTINUE records have already moved on and use continue; the others break and let the Next
    // at the foot of the loop step over the record.
    void ReadGlobals() {
        CXlsRecordReader records(m_s, 0);
        const CXlsRecord bof = records.Next();
        if (bof.type != kXlsBof || bof.length < 8)
            ThrowWorkbookException("the workbook stream does not start with a BIFF5 to BIFF8 header");
        const std::uint16_t nVersion = XlsU16(records.Body(bof));
        if (nVersion != 0x0600 && nVersion != 0x0500)
            ThrowWorkbookException("the legacy workbook's version 0x%04X is not Excel 5.0 to 2003", nVersion);
        if (XlsU16(records.Body(bof) + 2) != kXlsGlobalsKind)
            ThrowWorkbookException("the workbook stream holds no workbook");
        m_bBiff8 = nVersion == 0x0600;
        for (;;) {
            if (records.AtEnd()) ThrowWorkbookException("the workbook's global records have no end");
            const CXlsRecord r = records.Peek();
            const unsigned char* p = records.Body(r);
            switch (r.type) {
                case kXlsEof: return;
                // Reading stops here, as the records that follow are encrypted and would be taken
                // for nonsense.
                case kXlsFilePass: ThrowWorkbookException("the legacy workbook is protected by a password");
                case kXlsCodePage:
                    Need(r, 2, "CODEPAGE");
                    m_codePage.Set(XlsU16(p));
                    break;
                case kXlsDateMode:
                    Need(r, 2, "DATEMODE");
                    m_book.SetDate1904(XlsU16(p) == 1);
                    break;
                case kXlsXf:
                    Need(r, 4, "XF");
                    // Cells name their format by the position of its XF record, so each XF must
                    // add exactly one entry, in file order.
                    m_xfFormats.push_back(XlsU16(p + 2));
                    break;
                case kXlsFormat: {
                    CXlsRecordBody body = records.NextWithContinues();
                    const std::uint16_t nFormat = body.U16();
                    // BIFF8 stores a Unicode string with a 16-bit count, the older versions an
                    // 8-bit count and bytes in the code page. If a format number comes twice, the
                    // later record replaces the earlier.
                    m_formats[nFormat] =
                        m_bBiff8 ? Text(body.UnicodeString(false)) : m_codePage.ToUtf8(body.Bytes(body.U8()));
                    continue;
                }
                case kXlsBoundSheet: {
                    CXlsRecordBody body = records.NextWithContinues();
                    const std::uint32_t nOffset = body.U32();
                    body.U8(); // visibility
                    const std::uint8_t nKind = body.U8();
                    std::string name =
                        m_bBiff8 ? Text(body.UnicodeString(true)) : m_codePage.ToUtf8(body.Bytes(body.U8()));
                    // Chart, macro and module sheets are no worksheets.
                    if (nKind == 0) {
                        // Only worksheets count towards the limit; sheets of other kinds are read
                        // past and not stored.
                        if (static_cast<int>(m_sheets.size()) >= m_limits.maxSheets)
                            ThrowWorkbookException("the workbook has too many sheets");
                        m_sheets.push_back({std::move(name), nOffset});
                    }
                    continue;
                }
                case kXlsSst:
                    if (m_bBiff8) {
                        ReadSharedStrings(records.NextWithContinues());
                        continue;
                    }
                    break;
                default: break;
            }
            records.Next();
        }
    }

    // Cells refer to these strings by position, so all are kept in order. The count is not used to
    // reserve memory: if it is too high, the body runs out of data and throws.
    void ReadSharedStrings(CXlsRecordBody body) {
        body.U32(); // the number of uses
        const std::uint32_t nUnique = body.U32();
        for (std::uint32_t i = 0; i < nUnique; ++i)
            m_strings.push_back(Text(body.UnicodeString(false)));
    }

    // Tests a minimum length, for records that may carry more than is read here; Exactly is for
    // those with one fixed size.
    static void Need(const CXlsRecord& r, std::size_t n, const char* name) {
        if (r.length < n)
            ThrowWorkbookException("the %s record at byte %zu of the workbook stream has %u bytes, fewer than %zu",
                                   name, r.offset - 4, r.length, n);
    }
    static void Exactly(const CXlsRecord& r, std::size_t n, const char* name) {
        if (r.length != n)
            ThrowWorkbookException("the %s record at byte %zu of the workbook stream has %u bytes, not %zu", name,
                                   r.offset - 4, r.length, n);
    }

    // Reads one sheet from its BOF to the matching EOF. The opening BOF sets the depth to 1, a
    // chart raises it to 2 and its EOF lowers it again, so only the EOF that brings it to 0 ends
    // the sheet.
    void ReadSheet(CWorksheet& sheet, const CXlsSheetEntry& entry) {
        if (entry.offset >= m_s.size())
            ThrowWorkbookException("the sheet \"%.40s\" starts beyond the workbook stream", entry.name.c_str());
        CXlsRecordReader records(m_s, entry.offset);
        const CXlsRecord bof = records.Next();
        if (bof.type != kXlsBof || bof.length < 4 || XlsU16(records.Body(bof) + 2) != kXlsWorksheetKind)
            ThrowWorkbookException("the sheet \"%.40s\" does not start where the workbook says", entry.name.c_str());
        // Charts on a worksheet nest their own records between a header and an end of their own.
        int nDepth = 1;
        bool bPendingString = false; // a formula's text result, which the next STRING record holds
        int nPendingRow = 0, nPendingCol = 0;
        while (nDepth > 0) {
            if (records.AtEnd()) ThrowWorkbookException("the sheet \"%.40s\" has no end", entry.name.c_str());
            const CXlsRecord r = records.Peek();
            if (r.type == kXlsBof) {
                ++nDepth;
            } else if (r.type == kXlsEof) {
                --nDepth;
            } else if (nDepth > 1) {
                // a record of a chart
            } else if (r.type == kXlsString && bPendingString) {
                // Fills the cell of the formula noted below. Other records may stand between the
                // two, because only a further cell record cancels the wait. A STRING that nothing
                // waits for is passed over.
                CXlsRecordBody body = records.NextWithContinues();
                sheet.SetText(nPendingRow, nPendingCol,
                              m_bBiff8 ? Text(body.UnicodeString(false)) : m_codePage.ToUtf8(body.Bytes(body.U16())));
                bPendingString = false;
                continue;
            } else if (r.type == kXlsLabel || r.type == kXlsRString) {
                bPendingString = false;
                CXlsRecordBody body = records.NextWithContinues();
                // The body is read in sequence, so row, column and format must be fetched in just
                // this order. The file counts rows and columns from 0, the worksheet from 1.
                const int nRow = body.U16() + 1, nCol = body.U16() + 1;
                CheckCell(nCol, body.U16(), r);
                sheet.SetText(nRow, nCol,
                              m_bBiff8 ? Text(body.UnicodeString(false)) : m_codePage.ToUtf8(body.Bytes(body.U16())));
                continue;
            } else if (r.type == kXlsFormula) {
                const unsigned char* p = records.Body(r);
                bPendingString = ReadFormula(sheet, records, r);
                // These reads rely on ReadFormula having checked the length of the record. The
                // position is noted for every formula but used only if a text is pending.
                nPendingRow = XlsU16(p) + 1;
                nPendingCol = XlsU16(p + 2) + 1;
            } else {
                if (IsCell(r.type)) bPendingString = false;
                ReadValueCell(sheet, records, r);
            }
            records.Next();
        }
    }

    // Tells which records end the wait for a formula's text. Blank cells are included for that
    // reason, although nothing is stored for them.
    static bool IsCell(std::uint16_t type) {
        switch (type) {
            case kXlsFormula:
            case kXlsMulRk:
            case kXlsRString:
            case kXlsLabelSst:
            case kXlsNumber:
            case kXlsLabel:
            case kXlsBoolErr:
            case kXlsRk:
            case 0x0201 /* BLANK */:
            case 0x00BE /* MULBLANK */: return true;
            default: return false;
        }
    }
    // Rows need no test: a 16-bit row plus 1 is at most 65536, well within the sheet, while a
    // column read the same way can exceed 16384. The test of xf is what lets DateStyle index
    // m_xfFormats directly.
    void CheckCell(int nCol, std::uint16_t xf, const CXlsRecord& r) const {
        if (nCol > kMaxWorkbookColumns)
            ThrowWorkbookException(
                "the cell record at byte %zu of the workbook stream lies in column %d, outside a worksheet",
                r.offset - 4, nCol);
        if (xf >= m_xfFormats.size())
            ThrowWorkbookException("the cell record at byte %zu of the workbook stream refers to cell format %u of %zu",
                                   r.offset - 4, xf, m_xfFormats.size());
    }

    // A number cell: an overflowing or undefined value is kept as the error value #NUM!, and a
    // date format of the cell comes with the number.
    void PutNumber(CWorksheet& sheet, int nRow, int nCol, std::uint16_t xf, double value) {
        if (!std::isfinite(value)) {
            PutError(sheet, nRow, nCol, "#NUM!");
            return;
        }
        sheet.SetNumber(nRow, nCol, value);
        // DateStyle gives 0 if the format shows no date, and the cell then keeps the style it has.
        // The number must be set first, so that the cell exists.
        if (std::uint32_t style = DateStyle(xf)) sheet.TouchCell(nRow, nCol).style = style;
    }
    static void PutError(CWorksheet& sheet, int nRow, int nCol, const char* pszText) {
        // SetText marks the cell as text, so the kind has to be changed after it. PutBoolean does
        // the same with SetNumber, storing 1 or 0.
        sheet.SetText(nRow, nCol, pszText);
        sheet.TouchCell(nRow, nCol).kind = ECellKind::Error;
    }
    static void PutBoolean(CWorksheet& sheet, int nRow, int nCol, bool b) {
        sheet.SetNumber(nRow, nCol, b ? 1 : 0);
        sheet.TouchCell(nRow, nCol).kind = ECellKind::Boolean;
    }

    // Gives the book's style number for the date format of a cell format, or 0 if it is none. A
    // FORMAT record takes precedence over the built-in table: format 14 without such a record
    // gives "m/d/yyyy".
    std::uint32_t DateStyle(std::uint16_t xf) {
        auto cached = m_dateStyles.find(xf);
        if (cached != m_dateStyles.end()) return cached->second;
        const std::uint16_t nFormat = m_xfFormats[xf];
        auto custom = m_formats.find(nFormat);
        const std::string format = custom != m_formats.end() ? custom->second : XlsBuiltInDateFormat(nFormat);
        std::uint32_t style = 0;
        if (!format.empty() && IsDateFormat(format)) {
            CWorkbookStyle s;
            s.numberFormat = format;
            // Tested before the style is added, so the limit holds. Results are cached by xf, so
            // thousands of date cells of one format come here once.
            if (m_book.GetStyleCount() >= static_cast<std::size_t>(m_limits.maxStyles))
                ThrowWorkbookException("the workbook has too many styles");
            style = m_book.InternStyle(s);
        }
        // The result 0 is cached too, which spares ordinary numbers a second examination of their
        // format.
        m_dateStyles.emplace(xf, style);
        return style;
    }

    // Unpacks a 32-bit number: bit 1 marks an integer in the upper 30 bits, otherwise they are the
    // top bits of a double; bit 0 asks for division by 100. 49383 is 12345 * 4 + 3 and gives
    // 123.45, and 0x3FF00000 gives 1.0.
    static double RkValue(std::uint32_t rk) {
        double d;
        if (rk & 2) {
            // The cast to a signed type comes before the shift so that negative numbers keep their
            // sign: 0xFFFFFFFE gives -1.
            d = static_cast<double>(static_cast<std::int32_t>(rk) >> 2);
        } else {
            const std::uint64_t bits = static_cast<std::uint64_t>(rk & 0xFFFFFFFCu) << 32;
            std::memcpy(&d, &bits, sizeof d);
        }
        return (rk & 1) ? d / 100 : d;
    }

    // Cell records start alike, with row, column and format at bytes 0, 2 and 4 and the value from
    // byte 6; only MULRK differs. The length is tested before any of it is read. Types not listed
    // are passed over.
    void ReadValueCell(CWorksheet& sheet, const CXlsRecordReader& records, const CXlsRecord& r) {
        const unsigned char* p = records.Body(r);
        switch (r.type) {
            case kXlsNumber: {
                Exactly(r, 14, "NUMBER");
                const int nRow = XlsU16(p) + 1, nCol = XlsU16(p + 2) + 1;
                CheckCell(nCol, XlsU16(p + 4), r);
                PutNumber(sheet, nRow, nCol, XlsU16(p + 4), XlsDouble(p + 6));
                break;
            }
            case kXlsRk: {
                Exactly(r, 10, "RK");
                const int nRow = XlsU16(p) + 1, nCol = XlsU16(p + 2) + 1;
                CheckCell(nCol, XlsU16(p + 4), r);
                PutNumber(sheet, nRow, nCol, XlsU16(p + 4), RkValue(XlsU32(p + 6)));
                break;
            }
            case kXlsMulRk: {
                Need(r, 12, "MULRK");
                // Six bytes are fixed: row and first column in front, last column at the end. Each
                // cell between takes six more, a format and a packed number. A length of 24 gives
                // 3 cells, so first column 3 requires last column 5.
                const std::size_t n = (r.length - 6u) / 6u;
                const int nRow = XlsU16(p) + 1, nFirst = XlsU16(p + 2) + 1;
                if ((r.length - 6u) % 6u != 0 || XlsU16(p + r.length - 2) + 1 != nFirst + static_cast<int>(n) - 1)
                    ThrowWorkbookException(
                        "the MULRK record at byte %zu of the workbook stream does not hold the columns it names",
                        r.offset - 4);
                for (std::size_t i = 0; i < n; ++i) {
                    const unsigned char* q = p + 4 + 6 * i;
                    const int nCol = nFirst + static_cast<int>(i);
                    CheckCell(nCol, XlsU16(q), r);
                    PutNumber(sheet, nRow, nCol, XlsU16(q), RkValue(XlsU32(q + 2)));
                }
                break;
            }
            case kXlsLabelSst: {
                Exactly(r, 10, "LABELSST");
                const int nRow = XlsU16(p) + 1, nCol = XlsU16(p + 2) + 1;
                CheckCell(nCol, XlsU16(p + 4), r);
                const std::uint32_t i = XlsU32(p + 6);
                if (i >= m_strings.size())
                    ThrowWorkbookException(
                        "the cell record at byte %zu of the workbook stream refers to shared string %u of %zu",
                        r.offset - 4, i, m_strings.size());
                sheet.SetText(nRow, nCol, m_strings[i]);
                break;
            }
            case kXlsBoolErr: {
                Exactly(r, 8, "BOOLERR");
                const int nRow = XlsU16(p) + 1, nCol = XlsU16(p + 2) + 1;
                CheckCell(nCol, XlsU16(p + 4), r);
                // Byte 7 tells an error from a boolean and byte 6 holds the value.
                PutBoolOrError(sheet, nRow, nCol, p[7] != 0, p[6], r);
                break;
            }
            default: break;
        }
    }

    // Shared by BOOLERR records and formula results, so both accept the same values: 0 or 1 for a
    // boolean, and a code known to XlsErrorText for an error.
    void PutBoolOrError(CWorksheet& sheet, int nRow, int nCol, bool bError, std::uint8_t value, const CXlsRecord& r) {
        if (!bError) {
            if (value > 1)
                ThrowWorkbookException("the cell record at byte %zu of the workbook stream holds the boolean %u",
                                       r.offset - 4, value);
            PutBoolean(sheet, nRow, nCol, value != 0);
            return;
        }
        const char* pszError = XlsErrorText(value);
        if (!pszError)
            ThrowWorkbookException("the cell record at byte %zu of the workbook stream holds the unknown error 0x%02X",
                                   r.offset - 4, value);
        PutError(sheet, nRow, nCol, pszError);
    }

    // The last result of a formula; true when it is a text that the next STRING record holds.
    bool ReadFormula(CWorksheet& sheet, const CXlsRecordReader& records, const CXlsRecord& r) {
        Need(r, 20, "FORMULA");
        const unsigned char* p = records.Body(r);
        const int nRow = XlsU16(p) + 1, nCol = XlsU16(p + 2) + 1;
        const std::uint16_t xf = XlsU16(p + 4);
        CheckCell(nCol, xf, r);
        const unsigned char* result = p + 6;
        // The result takes 8 bytes. If the top two are both 0xFF, the pattern would be no finite
        // number, and it is used as a tag instead: byte 0 gives the kind of result and byte 2 a
        // boolean or error code. Otherwise the bytes are an ordinary double.
        if (result[6] != 0xFF || result[7] != 0xFF) {
            PutNumber(sheet, nRow, nCol, xf, XlsDouble(result));
            return false;
        }
        switch (result[0]) {
            case 0: // a text, in the STRING record that follows
                // The cell is written at once as text, so it exists even if no STRING record
                // follows; if one does, ReadSheet overwrites it.
                sheet.SetText(nRow, nCol, "");
                return true;
            case 1: PutBoolOrError(sheet, nRow, nCol, false, result[2], r); return false;
            case 2: PutBoolOrError(sheet, nRow, nCol, true, result[2], r); return false;
            case 3: sheet.SetText(nRow, nCol, ""); return false;
            default:
                ThrowWorkbookException(
                    "the FORMULA record at byte %zu of the workbook stream has a result of the unknown kind %u",
                    r.offset - 4, result[0]);
        }
    }

    CWorkbook& m_book;
    const std::string& m_s;
    // Decides how each text is laid out: Unicode strings with an option byte, or counted bytes in
    // the code page.
    bool m_bBiff8 = true;
    const CWorkbookLimits& m_limits;
    CXlsCodePage m_codePage;
    // Number format index of each XF record, by the position that cells refer to.
    std::vector<std::uint16_t> m_xfFormats;
    std::map<std::uint16_t, std::string> m_formats;
    std::map<std::uint16_t, std::uint32_t> m_dateStyles;
    // The shared strings in UTF-8, by the index that LABELSST records hold.
    std::vector<std::string> m_strings;
    std::vector<CXlsSheetEntry> m_sheets;
};

} // namespace

// Checks the file size, takes the workbook stream out of the compound file and reads it into book.
// The reader only refers to the local stream, which therefore has to live until Read returns. If
// an exception comes midway, book may already hold sheets read before it.
void ReadXlsInto(CWorkbook& book, const void* pData, std::size_t nSize, const CWorkbookLimits& limits) {
    if (nSize > limits.maxFileSize)
        ThrowWorkbookException("the file is larger than %llu bytes",
                               static_cast<unsigned long long>(limits.maxFileSize));
    CXlsCompoundFile file(static_cast<const unsigned char*>(pData), nSize);
    std::string stream;
    // Excel 97 to 2003 write the stream "Workbook", Excel 5.0 and 95 the stream "Book".
    if (!file.ReadStream(u"Workbook", stream) && !file.ReadStream(u"Book", stream))
        ThrowWorkbookException("the compound file holds no workbook stream (it may be another Office document)");
    if (stream.size() > limits.maxPartSize) ThrowWorkbookException("the workbook stream is larger than the size limit");
    CXlsWorkbookReader(book, stream, limits).Read();
    // Possible even in an intact file, for example if it has only chart sheets, since those are
    // not taken over.
    if (book.GetSheetCount() == 0) ThrowWorkbookException("the legacy workbook has no worksheet");
}
