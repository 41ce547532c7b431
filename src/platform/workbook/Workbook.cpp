/*
 * Keeps a workbook in memory: an ordered list of shared sheets plus a table of distinct styles
 * that cells refer to by index. Loading checks the file and picks a reader from its first bytes;
 * the reader fills an empty workbook, which is handed out only if nothing threw. Calls that change
 * the sheet list test their arguments first and throw before touching anything, then clear the
 * saved flag, which a successful load or save sets. Sheet numbers are 1-based at the interface and
 * 0-based in the list, and the active sheet is kept as such a number, so inserting or deleting
 * must adjust it.
 */
#include "platform/workbook/Workbook.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/base/AtomicFile.h"
#include "platform/base/Path.h"
#include "platform/workbook/XlsxParts.h"

IMPLEMENT_DYNAMIC(CWorkbookException, CException)

void ThrowWorkbookException(const char* pszFormat, ...) {
    CString strText;
    va_list ap;
    va_start(ap, pszFormat);
    strText.FormatV(pszFormat, ap);
    // The throw below leaves the function, so the argument list has to be ended first.
    va_end(ap);
    throw CWorkbookException(strText);
}

namespace {

// Builds the lookup key for InternStyle from the bytes of each field in turn. The struct cannot be
// copied as a whole, because its strings hold pointers and its padding is undefined. A field added
// to CWorkbookStyle must be added here too, or styles that differ only in it would share one
// index.
std::string StyleKey(const CWorkbookStyle& s) {
    std::string key;
    auto add = [&](const auto& v) {
        key.append(reinterpret_cast<const char*>(&v), sizeof v);
    };
    auto addText = [&](const std::string& t) {
        // The length in front keeps neighbouring texts apart: without it "ab" then "c" would give
        // the same bytes as "a" then "bc".
        std::uint32_t n = static_cast<std::uint32_t>(t.size());
        add(n);
        key += t;
    };
    addText(s.fontName);
    add(s.fontSize);
    add(s.bold), add(s.italic), add(s.underline), add(s.strike);
    add(s.fontColor);
    addText(s.fillPattern);
    add(s.fillColor), add(s.fillBackColor);
    for (const CWorkbookBorder* b : {&s.left, &s.right, &s.top, &s.bottom, &s.diagonal}) add(b->line), add(b->color);
    add(s.diagonalUp), add(s.diagonalDown);
    addText(s.numberFormat);
    addText(s.horizontal);
    addText(s.vertical);
    add(s.wrapText);
    return key;
}

// Counts the characters (not bytes) of UTF-8 text.
int CountCharacters(const char* psz) {
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped: "é" is C3 A9, where C3
    // counts and A9 does not, giving 1.
    int n = 0;
    for (; *psz; ++psz)
        if ((static_cast<unsigned char>(*psz) & 0xC0) != 0x80) ++n;
    return n;
}

}  // namespace

// The default style must take index 0, which new cells carry and GetStyle falls back to.
CWorkbook::CWorkbook() { InternStyle(CWorkbookStyle()); }

CWorkbook::~CWorkbook() {
    // Callers may hold a sheet longer than its workbook lives; clearing the plain back pointer
    // keeps it from dangling.
    for (auto& sheet : m_sheets) sheet->m_pBook = nullptr;
}

std::shared_ptr<CWorkbook> CWorkbook::CreateNew(int nSheets) {
    auto book = std::make_shared<CWorkbook>();
    for (int i = 1; i <= std::max(1, nSheets); ++i) {
        CString name;
        name.Format("Sheet%d", i);
        // Sheets go straight into the list rather than through AddSheet, so a new workbook still
        // counts as saved.
        book->m_sheets.push_back(std::make_shared<CWorksheet>(book.get(), name));
    }
    return book;
}

std::shared_ptr<CWorkbook> CWorkbook::Load(const char* pszPath, const CWorkbookLimits& limits) {
    std::error_code ec;
    if (!pszPath || !*pszPath || !std::filesystem::is_regular_file(pszPath, ec))
        ThrowWorkbookException("The workbook \"%s\" does not exist.", pszPath ? pszPath : "");
    auto size = std::filesystem::file_size(pszPath, ec);
    if (ec) ThrowWorkbookException("The workbook \"%s\" cannot be read: %s.", pszPath, ec.message().c_str());
    // Tested before the buffer is allocated, so an oversized file costs no memory.
    if (size > limits.maxFileSize)
        ThrowWorkbookException("The workbook \"%s\" is too large (%llu bytes).", pszPath, static_cast<unsigned long long>(size));
    std::ifstream in(pszPath, std::ios::binary);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (!in || !in.read(bytes.data(), static_cast<std::streamsize>(size)))
        ThrowWorkbookException("The workbook \"%s\" cannot be read: %s.", pszPath, std::strerror(errno));

    auto book = std::make_shared<CWorkbook>();
    try {
        ReadWorkbookInto(*book, bytes.data(), bytes.size(), limits);
    } catch (const CWorkbookException& e) {
        // The readers' messages are fragments without the file's name or a final full stop; this
        // sentence supplies both. Other exception types pass through unchanged.
        ThrowWorkbookException("The workbook \"%s\" cannot be read: %s.", pszPath, e.m_strText.GetString());
    }
    book->m_strPath = std::filesystem::absolute(pszPath, ec).lexically_normal().string().c_str();
    if (ec) book->m_strPath = pszPath;
    book->m_bSaved = true;
    return book;
}

void ReadWorkbookInto(CWorkbook& book, const void* pData, std::size_t nSize, const CWorkbookLimits& limits) {
    static const char kZip[] = {'P', 'K', 3, 4};
    static const unsigned char kCompound[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    // The length tests come first so that the comparison never reads past short data; an empty
    // file ends in the last branch. Only the container is recognised here: a zip archive that is
    // no workbook still goes to the .xlsx reader.
    if (nSize >= 4 && std::memcmp(pData, kZip, 4) == 0)
        ReadXlsxInto(book, pData, nSize, limits);
    else if (nSize >= 8 && std::memcmp(pData, kCompound, 8) == 0)
        ReadXlsInto(book, pData, nSize, limits);
    else
        ThrowWorkbookException("it is neither an Office Open XML nor a legacy workbook");
}

std::shared_ptr<CWorkbook> CWorkbook::LoadXlsx(const void* pData, std::size_t nSize, const CWorkbookLimits& limits) {
    auto book = std::make_shared<CWorkbook>();
    ReadXlsxInto(*book, pData, nSize, limits);
    book->m_bSaved = true;
    return book;
}

std::string CWorkbook::SaveXlsx() const { return WriteXlsx(*this); }

void CWorkbook::SaveAs(const char* pszPath) {
    if (!pszPath || !*pszPath) ThrowWorkbookException("No file name was given for the workbook.");
    // The whole file is built in memory first, so an exception while writing the parts leaves the
    // target untouched. Path and saved flag change only after the file is written.
    std::string bytes = WriteXlsx(*this);
    if (!WriteFileAtomically(pszPath, bytes.data(), bytes.size()))
        ThrowWorkbookException("The workbook cannot be saved as \"%s\": %s.", pszPath, std::strerror(errno));
    std::error_code ec;
    std::string full = std::filesystem::absolute(pszPath, ec).lexically_normal().string();
    m_strPath = ec ? CString(pszPath) : CString(full);
    m_bSaved = true;
}

void CWorkbook::Save() {
    if (m_strPath.IsEmpty()) ThrowWorkbookException("The workbook \"%s\" has no file yet.", GetName().GetString());
    // SaveAs assigns m_strPath while it still holds the pointer passed to it, so it gets a copy.
    CString path = m_strPath;
    SaveAs(path);
}

CString CWorkbook::GetName() const {
    if (!m_strPath.IsEmpty()) return GetFileName(m_strPath);
    return m_strUntitled.IsEmpty() ? CString("Book1") : m_strUntitled;
}

// ---- sheets -------------------------------------------------------------------------------------

std::shared_ptr<CWorksheet> CWorkbook::GetSheet(int n) const {
    return n >= 1 && n <= GetSheetCount() ? m_sheets[n - 1] : nullptr;
}

// Case matters here but not in the tests for taken names: with a sheet "Data", looking up "data"
// gives -1, yet adding "data" is refused.
int CWorkbook::FindSheet(const char* pszName) const {
    for (int i = 0; i < GetSheetCount(); ++i)
        if (m_sheets[i]->m_strName.Compare(pszName ? pszName : "") == 0) return i + 1;
    return -1;
}

int CWorkbook::IndexOf(const CWorksheet* pSheet) const {
    for (int i = 0; i < GetSheetCount(); ++i)
        if (m_sheets[i].get() == pSheet) return i + 1;
    return -1;
}

CString CWorkbook::CheckSheetName(const char* pszName) {
    if (!pszName || !*pszName) return "A sheet name cannot be empty.";
    // The limit counts characters, so 31 times "é" passes although it takes 62 bytes.
    if (CountCharacters(pszName) > kMaxSheetNameLength) return "A sheet name holds at most 31 characters.";
    if (std::strpbrk(pszName, ":\\/?*[]")) return "A sheet name cannot hold any of : \\ / ? * [ ].";
    std::size_t n = std::strlen(pszName);
    if (pszName[0] == '\'' || pszName[n - 1] == '\'') return "A sheet name cannot start or end with an apostrophe.";
    // The cast matters where char is signed: bytes of non-ASCII letters would be negative and be
    // refused as control characters.
    for (const char* p = pszName; *p; ++p)
        if (static_cast<unsigned char>(*p) < 0x20) return "A sheet name cannot hold control characters.";
    return CString();
}

CString CWorkbook::FreeSheetName(const CString& strBase) const {
    auto taken = [&](const CString& s) {
        for (const auto& sheet : m_sheets)
            if (sheet->m_strName.CompareNoCase(s) == 0) return true;
        return false;
    };
    // Takes the lowest free number, so gaps are filled: with Sheet1 and Sheet3 present the result
    // is Sheet2.
    for (int i = 1;; ++i) {
        CString name;
        name.Format("%s%d", strBase.GetString(), i);
        if (!taken(name)) return name;
    }
}

std::shared_ptr<CWorksheet> CWorkbook::AddSheet(int nAfter, const char* pszName) {
    if (nAfter < 0 || nAfter > GetSheetCount()) ThrowWorkbookException("There is no sheet %d to add a sheet after.", nAfter);
    CString name = pszName ? CString(pszName) : FreeSheetName("Sheet");
    if (pszName) {
        CString why = CheckSheetName(pszName);
        if (!why.IsEmpty()) ThrowWorkbookException("\"%s\" cannot name a sheet. %s", pszName, why.GetString());
        for (const auto& s : m_sheets)
            if (s->m_strName.CompareNoCase(pszName) == 0) ThrowWorkbookException("A sheet named \"%s\" exists already.", pszName);
    }
    auto sheet = std::make_shared<CWorksheet>(this, name);
    m_sheets.insert(m_sheets.begin() + nAfter, sheet);
    // Sheets behind the insertion point move up one place. With sheet 2 active and nAfter 1, the
    // new sheet becomes 2 and the active number 3; with nAfter 2 it stays 2.
    if (m_nActive > nAfter) ++m_nActive;
    m_bSaved = false;
    return sheet;
}

std::shared_ptr<CWorksheet> CWorkbook::CopySheet(int nSource, int nAfter) {
    auto source = GetSheet(nSource);
    if (!source) ThrowWorkbookException("There is no sheet %d to copy.", nSource);
    if (nAfter < 0 || nAfter > GetSheetCount()) ThrowWorkbookException("There is no sheet %d to copy a sheet after.", nAfter);
    // "<name> (2)", "<name> (3)", ... cut so that the whole fits.
    CString name;
    // The suffix is rebuilt each round because its length grows: a 31-character name is cut to 27
    // for " (2)" and to 26 for " (10)".
    for (int i = 2;; ++i) {
        CString suffix;
        suffix.Format(" (%d)", i);
        CString base = source->m_strName;
        while (CountCharacters(base) + suffix.GetLength() > kMaxSheetNameLength) {
            // Steps back from the last byte to the lead byte of its character, so the cut never
            // leaves half a UTF-8 sequence.
            int k = base.GetLength() - 1;
            while (k > 0 && (static_cast<unsigned char>(base[k]) & 0xC0) == 0x80) --k;
            base = base.Left(k);
        }
        name = base + suffix;
        bool bTaken = false;
        for (const auto& s : m_sheets) bTaken |= s->m_strName.CompareNoCase(name) == 0;
        if (!bTaken) break;
    }
    auto copy = std::make_shared<CWorksheet>(this, name);
    // Style indexes can be copied as they are because both sheets use this workbook's style table.
    // A data member added to CWorksheet needs a line here as well.
    copy->m_rows = source->m_rows;
    copy->m_columns = source->m_columns;
    copy->m_merges = source->m_merges;
    copy->m_comments = source->m_comments;
    copy->m_links = source->m_links;
    copy->m_charts = source->m_charts;
    copy->m_nCells = source->m_nCells;
    copy->m_defaultColumnWidth = source->m_defaultColumnWidth;
    copy->m_defaultRowHeight = source->m_defaultRowHeight;
    m_sheets.insert(m_sheets.begin() + nAfter, copy);
    if (m_nActive > nAfter) ++m_nActive;
    m_bSaved = false;
    return copy;
}

std::shared_ptr<CWorksheet> CWorkbook::AppendSheetAsRead(const std::string& name) {
    // The search for a null byte is needed because the count and the comparison below use c_str()
    // and would stop there, missing the rest of the name.
    bool bValid = !name.empty() && CountCharacters(name.c_str()) <= 255 && name.find('\0') == std::string::npos;
    for (std::size_t i = 0; bValid && i < name.size();) {
        std::size_t n = XmlCharLength(name, i);
        // A length of 0 marks a character that is refused. The second test also refuses tabs and
        // line breaks, which XML itself allows.
        bValid = n > 0 && static_cast<unsigned char>(name[i]) >= 0x20;
        i += n ? n : 1;
    }
    for (const auto& s : m_sheets) bValid = bValid && s->m_strName.CompareNoCase(name.c_str()) != 0;
    if (!bValid) ThrowWorkbookException("the sheet name \"%.40s\" is not valid", name.c_str());
    auto sheet = std::make_shared<CWorksheet>(this, CString(name));
    m_sheets.push_back(sheet);
    return sheet;
}

void CWorkbook::DeleteSheet(int n) {
    if (n < 1 || n > GetSheetCount()) ThrowWorkbookException("There is no sheet %d to delete.", n);
    if (GetSheetCount() == 1) ThrowWorkbookException("A workbook must keep at least one sheet.");
    // A caller may still hold the sheet; without a workbook it counts as deleted.
    m_sheets[n - 1]->m_pBook = nullptr;
    m_sheets.erase(m_sheets.begin() + (n - 1));
    // The count is already the reduced one. Of three sheets, deleting active sheet 3 makes 2
    // active; deleting active sheet 2 keeps the number, so the former third sheet becomes active.
    if (m_nActive > n || m_nActive > GetSheetCount()) --m_nActive;
    m_bSaved = false;
}

void CWorkbook::RenameSheet(int n, const char* pszName) {
    if (n < 1 || n > GetSheetCount()) ThrowWorkbookException("There is no sheet %d to rename.", n);
    CString why = CheckSheetName(pszName);
    if (!why.IsEmpty()) ThrowWorkbookException("\"%s\" cannot name a sheet. %s", pszName ? pszName : "", why.GetString());
    // The sheet itself is left out of the comparison, so a rename may change only the case, as
    // from "data" to "Data". The name is not null here, since CheckSheetName refuses that.
    for (int i = 0; i < GetSheetCount(); ++i)
        if (i != n - 1 && m_sheets[i]->m_strName.CompareNoCase(pszName) == 0)
            ThrowWorkbookException("A sheet named \"%s\" exists already.", pszName);
    m_sheets[n - 1]->m_strName = pszName;
    m_bSaved = false;
}

void CWorkbook::SetActiveSheet(int n) {
    if (n < 1 || n > GetSheetCount()) ThrowWorkbookException("There is no sheet %d to activate.", n);
    m_nActive = n;
}

// ---- styles -------------------------------------------------------------------------------------

std::uint32_t CWorkbook::InternStyle(const CWorkbookStyle& style) {
    // The current table size is the index the new style will get, so the append must follow at
    // once. Appending may move the table, which invalidates references obtained from GetStyle
    // earlier; indexes stay good.
    auto [it, bNew] = m_styleIndex.try_emplace(StyleKey(style), static_cast<std::uint32_t>(m_styles.size()));
    if (bNew) m_styles.push_back(style);
    return it->second;
}

const CWorkbookStyle& CWorkbook::GetStyle(std::uint32_t nIndex) const {
    return nIndex < m_styles.size() ? m_styles[nIndex] : m_styles[0];
}

WorkbookColor CWorkbook::GetPaletteColor(int nColorIndex) const {
    // A palette of any size other than 56 is ignored in favour of the default colours.
    if (m_palette.size() == 56 && nColorIndex >= 1 && nColorIndex <= 56) return m_palette[nColorIndex - 1];
    return WorkbookPaletteColor(nColorIndex);
}

void CWorkbook::CountCell() {
    // Counts before comparing: with a limit of 100 the hundredth cell passes and the next one
    // throws.
    if (++m_nCells > m_nCellLimit) ThrowWorkbookException("the workbook holds more than %llu cells", static_cast<unsigned long long>(m_nCellLimit));
}

// ---- number formats -----------------------------------------------------------------------------

std::string FormatGeneralNumber(double value) {
    char buf[64];
    // Drops one significant digit at a time until the text, with sign, point and exponent, fits in
    // 11 characters. 1/3 has 13 characters at precision 11 and fits at 9 as 0.333333333;
    // 123456789012 fits at 6 as 1.23457E+11.
    for (int precision = 11; precision >= 1; --precision) {
        std::snprintf(buf, sizeof buf, "%.*G", precision, value);
        if (std::strlen(buf) <= 11) break;
    }
    return buf;
}

bool IsDateFormat(std::string_view format) {
    bool bQuoted = false;
    for (std::size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        if (bQuoted) {
            bQuoted = c != '"';
            continue;
        }
        switch (c) {
            case '"': bQuoted = true; break;
            // Each of these takes the next character as a literal, a width or a fill, so it is
            // skipped: the d in 0\d makes no date.
            case '\\': case '_': case '*': ++i; break;
            case '[': {
                // [Red], [$-409] and the like are no date parts; [h], [mm], [ss] are.
                std::size_t end = format.find(']', i);
                if (end == std::string_view::npos) return false;
                std::string_view inner = format.substr(i + 1, end - i - 1);
                // Brackets holding only h, m or s show elapsed time, so [h]:mm is a date format at
                // once. In [Red]0.00 the R fails this test and the scan resumes after the bracket,
                // so the d in Red is not taken for a day.
                if (!inner.empty() && inner.find_first_not_of("hHmMsS") == std::string_view::npos) return true;
                i = end;
                break;
            }
            case 'd': case 'D': case 'm': case 'M': case 'y': case 'Y': case 'h': case 'H': case 's': case 'S':
                return true;
            default: break;
        }
    }
    return false;
}
