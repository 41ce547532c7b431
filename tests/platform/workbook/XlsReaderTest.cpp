// The reader of legacy .xls workbooks on workbooks built here record by record: every kind of
// cell value of BIFF8 and BIFF5, shared strings split between records, dates by their formats,
// charts nested in a sheet passed over; and damaged files (compound-file chains, records, indexes,
// code pages) refused with the fault they have.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/workbook/Workbook.h"

namespace {

// BIFF and compound files store numbers low byte first. Bits above the sixteenth are dropped
// without notice, so -1 becomes FF FF and 0x12345 becomes 45 23.
std::string XlsU16(unsigned v) { return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }
std::string XlsU32(std::uint32_t v) { return XlsU16(v & 0xFFFF) + XlsU16(v >> 16); }
// The double's bits are copied whole, because a cast would convert the value, and are then written
// low half first: 1.5 (0x3FF8000000000000) ends in the bytes F8 3F.
std::string XlsF64(double d) {
    std::uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    return XlsU32(static_cast<std::uint32_t>(bits)) + XlsU32(static_cast<std::uint32_t>(bits >> 32));
}
// A record is its type, the length of its body and the body. The length has 16 bits and nothing
// here splits a long body, so text that should span records must be given its own 0x003C record by
// the caller.
std::string XlsRec(unsigned type, const std::string& body) { return XlsU16(type) + XlsU16(static_cast<unsigned>(body.size())) + body; }
// Row, column (1-based) and cell format of a cell record.
std::string XlsCell(int row, int col, unsigned xf = 0) { return XlsU16(row - 1) + XlsU16(col - 1) + XlsU16(xf); }
std::string XlsNumber(int row, int col, double d, unsigned xf = 0) { return XlsRec(0x0203, XlsCell(row, col, xf) + XlsF64(d)); }
// The two low bits of an RK value say how to read it: bit 1 marks a 30-bit integer in the upper
// bits, bit 0 a division by 100. With bit 1 clear, the upper 30 bits are the top of a double.
std::string XlsRk(int row, int col, std::uint32_t rk) { return XlsRec(0x027E, XlsCell(row, col) + XlsU32(rk)); }
// The header body is 16 bytes in BIFF8 and 8 in the earlier versions; the zeros fill what follows
// version and kind.
std::string XlsBof(unsigned version, unsigned kind) { return XlsRec(0x0809, XlsU16(version) + XlsU16(kind) + std::string(version == 0x0600 ? 12 : 4, '\0')); }
std::string XlsEof() { return XlsRec(0x000A, ""); }
// A BIFF8 string of 8-bit characters with a 16-bit count.
std::string XlsText8(const std::string& s) { return XlsU16(static_cast<unsigned>(s.size())) + std::string(1, '\0') + s; }
// The formula result of a number, or of a kind (0 text, 1 boolean, 2 error, 3 empty text) and value.
std::string XlsFormula(int row, int col, const std::string& result) {
    // After the 8 bytes of result come the flags, 4 more bytes and a formula length of 0, which
    // makes a body of 22 bytes. No formula tokens are written, so a test can expect the stored
    // result only.
    return XlsRec(0x0006, XlsCell(row, col) + result + XlsU16(0) + XlsU32(0) + XlsU16(0));
}
// The two FF bytes at the end mark a result that is not a number: read as a double they would give
// a NaN. The braces list single characters, so the zero bytes count towards the 8.
std::string XlsSpecialResult(unsigned kind, unsigned value) { return std::string{static_cast<char>(kind), 0, static_cast<char>(value), 0, 0, 0, '\xFF', '\xFF'}; }

struct XlsSheetSpec {
    std::string name;
    std::uint8_t kind = 0;  // 0 worksheet, 2 chart
    std::string records;    // between its header and its end
    // The kind in the sheet's own header, 0x0010 for a worksheet and 0x0020 for a chart. It is
    // independent of the kind in BOUNDSHEET, so a chart sheet has to set both.
    unsigned bofKind = 0x0010;
};

// A workbook stream: the header, the global records, one BOUNDSHEET per sheet (naming where it
// starts), the tail of the globals (shared strings), the end, then the sheets.
std::string XlsStream(unsigned version, const std::string& globals, const std::vector<XlsSheetSpec>& sheets,
                      const std::string& tail = "") {
    const bool b8 = version == 0x0600;
    // BIFF8 puts a flag byte (0, 8-bit characters) between the length and the name, BIFF5 does
    // not. The length is one byte, so a name can have 255 characters at most.
    const auto boundSheet = [&](std::uint32_t offset, const XlsSheetSpec& s) {
        std::string name = b8 ? std::string(1, static_cast<char>(s.name.size())) + '\0' + s.name
                              : std::string(1, static_cast<char>(s.name.size())) + s.name;
        return XlsRec(0x0085, XlsU32(offset) + std::string(1, '\0') + std::string(1, static_cast<char>(s.kind)) + name);
    };
    std::string head = XlsBof(version, 0x0005) + globals;
    // The sheets' offsets must be known before the BOUNDSHEET records holding them are written. An
    // offset always takes 4 bytes, so measuring the records with offset 0 gives their final size;
    // the extra 4 bytes are the record ending the globals.
    std::size_t size = head.size() + tail.size() + 4;
    for (const auto& s : sheets) size += boundSheet(0, s).size();
    std::string body;
    std::vector<std::uint32_t> offsets;
    for (const auto& s : sheets) {
        // Offsets count from the start of the stream. With 446 bytes of globals the first sheet
        // starts at 446, and the second at 446 plus the length of the first.
        offsets.push_back(static_cast<std::uint32_t>(size + body.size()));
        body += XlsBof(version, s.bofKind) + s.records + XlsEof();
    }
    std::string out = head;
    for (std::size_t i = 0; i < sheets.size(); ++i) out += boundSheet(offsets[i], sheets[i]);
    // This order has to match the sum made for size above, or the offsets would miss the sheet
    // headers.
    return out + tail + XlsEof() + body;
}

// A version-3 compound file of one stream in the root, kept in the file's own sectors (the
// stream is padded to 4096 bytes at least); change may alter the FAT and directory first.
std::string XlsCompound(const std::u16string& name, std::string stream,
                        const std::function<void(std::vector<std::uint32_t>& fat, std::string& dir)>& change = nullptr,
                        std::uint32_t nSizeDelta = 0) {
    // The header below sets 4096 as the limit under which a stream belongs in the mini stream,
    // which is not built here; hence the padding. The padding counts as part of the stream, so a
    // reader that goes past the last sheet meets zeros.
    const std::uint32_t nSize = static_cast<std::uint32_t>(std::max<std::size_t>(stream.size(), 4096));
    stream.resize((nSize + 511) / 512 * 512, '\0');
    const std::uint32_t nSectors = static_cast<std::uint32_t>(stream.size() / 512);
    // One sector of 512 bytes holds 128 entries. Two go to the FAT and the directory, so a stream
    // may take 126 sectors, or 64512 bytes; a longer one would write past the vector.
    std::vector<std::uint32_t> fat(128, 0xFFFFFFFF);
    fat[0] = 0xFFFFFFFD;  // the FAT itself
    fat[1] = 0xFFFFFFFE;  // the directory
    // Stream sector i lies in file sector 2 + i and points to the next one. For 8 sectors, fat[2]
    // is 3, fat[8] is 9 and fat[9] ends the chain.
    for (std::uint32_t i = 0; i < nSectors; ++i) fat[2 + i] = i + 1 < nSectors ? 3 + i : 0xFFFFFFFE;
    // Builds a directory entry of 128 bytes: the UTF-16 name at 0, its length in bytes with the
    // closing zero at 64, the type at 66, both siblings and the child at 68, start sector and size
    // at 116. "Book" has the length 2 * 4 + 2 = 10.
    const auto entry = [](const std::u16string& n, std::uint8_t type, std::uint32_t child, std::uint32_t start,
                          std::uint32_t size) {
        std::string e(128, '\0');
        for (std::size_t i = 0; i < n.size(); ++i) e.replace(2 * i, 2, XlsU16(n[i]));
        e.replace(64, 2, XlsU16(static_cast<unsigned>(2 * n.size() + 2)));
        e[66] = static_cast<char>(type);
        e.replace(68, 12, XlsU32(0xFFFFFFFF) + XlsU32(0xFFFFFFFF) + XlsU32(child));
        e.replace(116, 8, XlsU32(start) + XlsU32(size));
        return e;
    };
    // The root has entry 1 as its child and no mini stream; the stream starts at sector 2. Two
    // empty entries fill the 512-byte sector. A nonzero nSizeDelta makes the directory claim more
    // bytes than the chain holds.
    std::string dir = entry(u"Root Entry", 5, 1, 0xFFFFFFFE, 0) + entry(name, 2, 0xFFFFFFFF, 2, nSize + nSizeDelta) +
                      std::string(256, '\0');
    // The change comes before anything is turned into bytes, so it can edit FAT entries as numbers
    // and directory entries by offset, 128 bytes each.
    if (change) change(fat, dir);
    // The shifts 9 and 6 stand for sectors of 512 and mini sectors of 64 bytes. The last zero
    // written here is the first slot of the FAT sector list and names sector 0.
    std::string header = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + std::string(16, '\0') + XlsU16(0x3E) + XlsU16(3) +
                         XlsU16(0xFFFE) + XlsU16(9) + XlsU16(6) + std::string(10, '\0') + XlsU32(1) + XlsU32(1) +
                         XlsU32(0) + XlsU32(4096) + XlsU32(0xFFFFFFFE) + XlsU32(0) + XlsU32(0xFFFFFFFE) + XlsU32(0) +
                         XlsU32(0);
    // The other 108 slots are unused. They bring the header from 80 to 512 bytes, which puts
    // sector 0 at 512, the directory at 1024 and the stream at 1536.
    for (int i = 1; i < 109; ++i) header += XlsU32(0xFFFFFFFF);
    std::string fatBytes;
    for (std::uint32_t v : fat) fatBytes += XlsU32(v);
    return header + fatBytes + dir + stream;
}

// Exceptions of the reader pass through to the caller; the test of damaged files depends on that.
std::shared_ptr<CWorkbook> XlsRead(const std::string& bytes) {
    auto book = std::make_shared<CWorkbook>();
    ReadWorkbookInto(*book, bytes.data(), bytes.size(), {});
    return book;
}

// Sixteen cell formats: 0 General, 1 the built-in date 14, 2 the workbook's own format 164,
// 3 the built-in number format 2.
std::string XlsFormats8() {
    std::string s = XlsRec(0x041E, XlsU16(164) + XlsText8("yyyy-mm-dd hh:mm"));
    // The second field of a cell format is its number format. The order of this list fixes the
    // indexes that the xf argument of XlsNumber refers to.
    for (unsigned f : {0u, 14u, 164u, 2u}) s += XlsRec(0x00E0, XlsU16(0) + XlsU16(f) + std::string(16, '\0'));
    for (int i = 4; i < 16; ++i) s += XlsRec(0x00E0, std::string(20, '\0'));
    return s;
}

// Stands in an empty cell for a missing one, so a failed read shows up as a wrong value instead of
// a null dereference. The result can refer into the book, which must outlive it.
const CWorkbookCell& XlsCellAt(const CWorkbook& book, int sheet, int row, int col) {
    static const CWorkbookCell empty;
    const CWorkbookCell* p = book.GetSheet(sheet)->FindCell(row, col);
    return p ? *p : empty;
}

}  // namespace

TEST(XlsReader, Biff8CellsOfEveryKindRead) {
    // Shared strings: "Name", then "Mikrofon " in 8-bit characters continued in 16-bit ones ("äö").
    std::string sst = XlsRec(0x00FC, XlsU32(2) + XlsU32(2) + XlsText8("Name") + XlsU16(11) + std::string(1, '\0') + "Mikrofon ");
    // The count of 11 covers both records: 9 characters before the break and 2 after it. A
    // continued string starts with a new flag byte, here 1 for 16-bit characters, so the width
    // changes in the middle of the text.
    sst += XlsRec(0x003C, std::string(1, '\x01') + XlsU16(0xE4) + XlsU16(0xF6));
    std::string cells = XlsRec(0x00FD, XlsCell(1, 1) + XlsU32(0)) + XlsRec(0x00FD, XlsCell(1, 2) + XlsU32(1));
    // The three RK values take different paths: the integer 12, 1234 / 100 = 12.34, and 0x3FF80000
    // as the upper half of the double 1.5.
    cells += XlsNumber(2, 1, 0.25) + XlsRk(2, 2, (12u << 2) | 2) + XlsRk(2, 3, (1234u << 2) | 3) + XlsRk(2, 4, 0x3FF80000);
    // A MULRK record for row 3: the first column, then a pair of format and RK value per column,
    // then the last column. Columns 0 to 2 (zero-based) get 1, 2 and 3.
    cells += XlsRec(0x00BD, XlsU16(2) + XlsU16(0) + XlsU16(0) + XlsU32((1u << 2) | 2) + XlsU16(0) + XlsU32((2u << 2) | 2) +
                                XlsU16(0) + XlsU32((3u << 2) | 2) + XlsU16(2));
    cells += XlsNumber(4, 1, 45292, 1) + XlsNumber(4, 2, 45292.5, 2) + XlsNumber(4, 3, 3, 3);
    // The result of kind 0 holds no text itself. The text comes in the 0x0207 record, which has to
    // follow its formula directly.
    cells += XlsFormula(5, 1, XlsF64(7)) + XlsFormula(5, 2, XlsSpecialResult(0, 0)) + XlsRec(0x0207, XlsText8("made"));
    cells += XlsFormula(5, 3, XlsSpecialResult(1, 1)) + XlsFormula(5, 4, XlsSpecialResult(2, 0x07)) +
             XlsFormula(5, 5, XlsSpecialResult(3, 0));
    // The second byte tells the two uses of this record apart: 0 for a boolean, 1 for an error
    // code.
    cells += XlsRec(0x0205, XlsCell(6, 1) + std::string{0, 0}) + XlsRec(0x0205, XlsCell(6, 2) + std::string{0x2A, 1});
    cells += XlsNumber(7, 1, std::nan("")) + XlsNumber(7, 2, HUGE_VAL);
    cells += XlsRec(0x0204, XlsCell(8, 1) + XlsText8("inline"));
    // A chart on the sheet: its records are no cells of the sheet.
    cells += XlsBof(0x0600, 0x0020) + XlsNumber(1, 3, 99) + XlsEof() + XlsNumber(9, 1, 9);
    // The chart sheet stands between two worksheets, so a reader that counted it would find "Zwei"
    // at the wrong index. The shared strings go into the tail, after the BOUNDSHEET records.
    const std::string stream =
        XlsStream(0x0600, XlsRec(0x0022, XlsU16(1)) + XlsFormats8(),
                  {{"Werte", 0, cells}, {"Diagramm", 2, "", 0x0020}, {"Zwei", 0, XlsNumber(1, 1, 2)}}, sst);
    auto book = XlsRead(XlsCompound(u"Workbook", stream));

    ASSERT_EQ(book->GetSheetCount(), 2);  // the chart sheet is no worksheet
    EXPECT_EQ(book->GetSheet(1)->GetName(), "Werte");
    EXPECT_EQ(book->GetSheet(2)->GetName(), "Zwei");
    EXPECT_TRUE(book->UsesDate1904());
    struct Case {
        int row, col;
        ECellKind kind;
        double number;
        const char* text;
    };
    // A cell of one kind must leave the fields of the others at their defaults: texts and errors
    // have the number 0, numbers and booleans an empty text.
    const Case cases[] = {
        {1, 1, ECellKind::Text, 0, "Name"},
        {1, 2, ECellKind::Text, 0, "Mikrofon \xC3\xA4\xC3\xB6"},
        {2, 1, ECellKind::Number, 0.25, ""},
        {2, 2, ECellKind::Number, 12, ""},
        {2, 3, ECellKind::Number, 12.34, ""},
        {2, 4, ECellKind::Number, 1.5, ""},
        {3, 1, ECellKind::Number, 1, ""},
        {3, 3, ECellKind::Number, 3, ""},
        {4, 3, ECellKind::Number, 3, ""},
        {5, 1, ECellKind::Number, 7, ""},
        {5, 2, ECellKind::Text, 0, "made"},
        {5, 3, ECellKind::Boolean, 1, ""},
        {5, 4, ECellKind::Error, 0, "#DIV/0!"},
        {5, 5, ECellKind::Text, 0, ""},
        {6, 1, ECellKind::Boolean, 0, ""},
        {6, 2, ECellKind::Error, 0, "#N/A"},
        // Numbers that are none, or beyond the doubles, are the error value a spreadsheet shows.
        {7, 1, ECellKind::Error, 0, "#NUM!"},
        {7, 2, ECellKind::Error, 0, "#NUM!"},
        {8, 1, ECellKind::Text, 0, "inline"},
        {9, 1, ECellKind::Number, 9, ""},
    };
    for (const Case& c : cases) {
        const CWorkbookCell& cell = XlsCellAt(*book, 1, c.row, c.col);
        EXPECT_EQ(cell.kind, c.kind) << c.row << "," << c.col;
        // This comparison allows a few units in the last place, so 12.34 need not have the same
        // bits as the quotient 1234 / 100.
        EXPECT_DOUBLE_EQ(cell.number, c.number) << c.row << "," << c.col;
        EXPECT_EQ(cell.text, c.text) << c.row << "," << c.col;
    }
    // FindCell is asked directly, since XlsCellAt would hide the difference between a missing cell
    // and an empty one.
    EXPECT_EQ(book->GetSheet(1)->FindCell(1, 3), nullptr);  // the chart's number went nowhere
    // Dates keep their serial numbers and take their formats; other formats are not read.
    EXPECT_EQ(book->GetStyle(XlsCellAt(*book, 1, 4, 1).style).numberFormat, "m/d/yyyy");
    EXPECT_EQ(book->GetStyle(XlsCellAt(*book, 1, 4, 2).style).numberFormat, "yyyy-mm-dd hh:mm");
    EXPECT_EQ(book->GetStyle(XlsCellAt(*book, 1, 4, 3).style).numberFormat, "General");
    EXPECT_EQ(XlsCellAt(*book, 2, 1, 1).number, 2);

    // Written as .xlsx and read again, the values stay.
    const std::string written = book->SaveXlsx();
    auto again = CWorkbook::LoadXlsx(written.data(), written.size());
    EXPECT_EQ(XlsCellAt(*again, 1, 1, 2).text, "Mikrofon \xC3\xA4\xC3\xB6");
    EXPECT_EQ(XlsCellAt(*again, 1, 7, 1).kind, ECellKind::Error);
}

TEST(XlsReader, Biff5TextsComeFromTheirCodePage) {
    std::string globals = XlsRec(0x0042, XlsU16(1252));
    // BIFF5 cell formats have 16 bytes, not the 20 of BIFF8. The cells below use format 0, so
    // formats must exist.
    for (int i = 0; i < 16; ++i) globals += XlsRec(0x00E0, std::string(16, '\0'));
    std::string cells = XlsRec(0x0204, XlsCell(1, 1) + XlsU16(10) + "Mikrofon \xE4") + XlsNumber(1, 2, 0.5);
    // BIFF5 strings carry a count and no flag byte. Byte 0x80 is the euro sign in code page 1252,
    // which becomes three bytes in UTF-8; a reader taking bytes for Latin-1 would fail here.
    cells += XlsFormula(2, 1, XlsSpecialResult(0, 0)) + XlsRec(0x0207, XlsU16(4) + "\x80uro");
    auto book = XlsRead(XlsCompound(u"Book", XlsStream(0x0500, globals, {{"Tabelle \xFC", 0, cells}})));
    ASSERT_EQ(book->GetSheetCount(), 1);
    EXPECT_EQ(book->GetSheet(1)->GetName(), "Tabelle \xC3\xBC");
    EXPECT_EQ(XlsCellAt(*book, 1, 1, 1).text, "Mikrofon \xC3\xA4");
    EXPECT_EQ(XlsCellAt(*book, 1, 1, 2).number, 0.5);
    EXPECT_EQ(XlsCellAt(*book, 1, 2, 1).text, "\xE2\x82\xACuro");
}

TEST(XlsReader, DamagedWorkbooksAreRefusedWithTheirFault) {
    const std::string formats = XlsFormats8();
    const auto book8 = [&](const std::string& cells, const std::string& globals = "", const std::string& tail = "") {
        return XlsCompound(u"Workbook", XlsStream(0x0600, formats + globals, {{"S", 0, cells}}, tail));
    };
    // The stream of 488 bytes is padded to 4096, so the file has 1536 + 4096 = 5632 bytes and the
    // stream fills sectors 2 to 9. Cut at 4536 bytes, 8 sectors (0 to 7) are left, the last one
    // partial, and the chain fails at sector 8. Cut at 2536, the file is smaller than the stream's
    // stated size.
    const std::string good = book8(XlsNumber(1, 1, 1));
    // The undamaged file must read, or the refusals below would prove nothing about the damage.
    ASSERT_NO_THROW(XlsRead(good));
    std::string noEnd = XlsStream(0x0600, formats, {{"S", 0, XlsNumber(1, 1, 1)}});
    // That leaves 484 bytes, a multiple of 4, so the zeros after them divide evenly into empty
    // records of 4 bytes and the reader gets to the end of the stream.
    noEnd.resize(noEnd.size() - 4);  // the sheet's end
    // Header and formats take 20 + 409 = 429 bytes. The filler record then carries 3 zeros and
    // ends at 436, a multiple of 4.
    std::string globalsOnly = XlsBof(0x0600, 5) + formats;
    // A record of no meaning so that the zeros padding the stream read as empty records.
    globalsOnly += XlsRec(0x00EF, std::string((4 - globalsOnly.size() % 4) % 4, '\0'));
    // The sheet said to start at the end of the globals, 4 bytes before its header.
    std::string movedSheet = XlsStream(0x0600, formats, {{"S", 0, XlsNumber(1, 1, 1)}});
    // The search string needs its explicit length because of the zero byte in it. Skipping 4 bytes
    // of type and length leads to the offset field.
    const std::size_t nBoundSheet = movedSheet.find(std::string("\x85\x00", 2)) + 4;
    // Two bytes are enough, as the offset is 446. The casts keep a byte of 0x80 or more from
    // turning negative. The changed offset, 442, points to the record that ends the globals.
    const std::uint32_t nSheetAt = static_cast<unsigned char>(movedSheet[nBoundSheet]) |
                                   static_cast<unsigned char>(movedSheet[nBoundSheet + 1]) << 8;
    movedSheet.replace(nBoundSheet, 4, XlsU32(nSheetAt - 4));
    std::string biff5 = XlsRec(0x00E0, std::string(16, '\0'));

    struct Case {
        const char* what;
        std::string bytes;
        // Part of the expected message, matched anywhere in the text, so that each case must fail
        // for its own reason and not merely fail.
        const char* fault;
    };
    // Most cases change one thing in a workbook that would read otherwise. In the looping stream,
    // sector 3 points back to 2. In the looping directory, entry 1 becomes its own left sibling.
    // The oversized stream claims 4096 + 600 bytes on a chain of 4096. The split character has its
    // low byte in one record and its high byte after the flag byte of the next.
    const Case cases[] = {
        {"a password", book8(XlsNumber(1, 1, 1), XlsRec(0x002F, std::string(6, '\0'))), "protected by a password"},
        {"Excel 4.0", XlsCompound(u"Workbook", XlsRec(0x0409, XlsU16(0) + XlsU16(5) + XlsU16(0))),
         "does not start with a BIFF5 to BIFF8 header"},
        {"a version of its own", XlsCompound(u"Workbook", XlsRec(0x0809, XlsU16(0x0700) + XlsU16(5) + std::string(12, '\0'))),
         "version 0x0700 is not Excel 5.0 to 2003"},
        {"a record longer than the stream", book8(XlsRec(0x0203, XlsCell(1, 1)).substr(0, 2) + XlsU16(6000)),
         "runs past the stream's end"},
        {"a shared string that is not there", book8(XlsRec(0x00FD, XlsCell(1, 1) + XlsU32(5))), "shared string 5 of 0"},
        {"a cell format that is not there", book8(XlsNumber(1, 1, 1, 99)), "cell format 99 of 16"},
        {"an RK record of 12 bytes", book8(XlsRec(0x027E, XlsCell(1, 1) + XlsU32(2) + XlsU16(0))), "has 12 bytes, not 10"},
        {"a MULRK record whose columns do not fit",
         book8(XlsRec(0x00BD, XlsU16(0) + XlsU16(0) + XlsU16(0) + XlsU32(2) + XlsU16(7))), "does not hold the columns"},
        {"a cell beyond the columns", book8(XlsNumber(1, 20000, 1)), "outside a worksheet"},
        {"an unknown error value", book8(XlsRec(0x0205, XlsCell(1, 1) + std::string{'\x63', 1})), "unknown error 0x63"},
        {"a formula result of no kind", book8(XlsFormula(1, 1, XlsSpecialResult(9, 0))), "unknown kind 9"},
        {"fewer shared strings than it says", book8(XlsNumber(1, 1, 1), "", XlsRec(0x00FC, XlsU32(3) + XlsU32(3) + XlsText8("a"))),
         "ends before its data"},
        {"a string split inside a character",
         book8(XlsNumber(1, 1, 1), "",
               XlsRec(0x00FC, XlsU32(1) + XlsU32(1) + XlsU16(2) + std::string(1, '\x01') + "\x41") +
                   XlsRec(0x003C, std::string(1, '\x01') + std::string("\x00\x42\x00", 3))),
         "is split between records"},
        {"a sheet without its end", XlsCompound(u"Workbook", noEnd), "has no end"},
        {"globals without their end", XlsCompound(u"Workbook", globalsOnly), "global records have no end"},
        {"a sheet that does not start where it is said to", XlsCompound(u"Workbook", movedSheet),
         "does not start where the workbook says"},
        {"no workbook stream", XlsCompound(u"Other", XlsStream(0x0600, formats, {})), "holds no workbook stream"},
        {"a stream chain that loops",
         XlsCompound(u"Workbook", XlsStream(0x0600, formats, {}), [](std::vector<std::uint32_t>& fat, std::string&) { fat[3] = 2; }),
         "stream chain is damaged at sector 2"},
        {"a stream larger than its chain", XlsCompound(u"Workbook", XlsStream(0x0600, formats, {}), nullptr, 600), "is cut short"},
        {"a directory tree that loops",
         XlsCompound(u"Other", XlsStream(0x0600, formats, {}),
                     [](std::vector<std::uint32_t>&, std::string& dir) { dir.replace(128 + 68, 4, XlsU32(1)); }),
         "directory tree is damaged at entry 1"},
        {"a text not in its code page",
         XlsCompound(u"Book", XlsStream(0x0500, XlsRec(0x0042, XlsU16(1252)) + biff5,
                                        {{"S", 0, XlsRec(0x0204, XlsCell(1, 1) + XlsU16(1) + "\x81")}})),
         "not written in its code page 1252"},
        {"a code page of no one", XlsCompound(u"Book", XlsStream(0x0500, XlsRec(0x0042, XlsU16(12345)) + biff5, {{"S", 0, ""}})),
         "code page 12345 is not known"},
        {"a file cut inside its header", good.substr(0, 300), "shorter than its header"},
        {"a file cut inside its stream", good.substr(0, 1536 + 3000), "refers to sector 8 of 8"},
        {"a file cut shorter than its stream", good.substr(0, 1536 + 1000), "larger than the file"},
    };
    for (const Case& c : cases) {
        // The exception is caught inside the loop, so one wrong case is reported by name and the
        // rest still run.
        try {
            XlsRead(c.bytes);
            ADD_FAILURE() << c.what << ": read without error";
        } catch (const CWorkbookException& e) {
            EXPECT_NE(e.m_strText.str().find(c.fault), std::string::npos) << c.what << ": " << e.m_strText.GetString();
        }
    }
}
