// Writing Office Open XML workbooks: the parts are built as text, then packed with libzip in
// memory; CWorkbook::SaveAs writes the bytes to the file in one step.
#include <zip.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <unordered_map>

#include "platform/workbook/Workbook.h"
#include "platform/workbook/XlsxParts.h"

namespace {

// Turns a CWorkbook into the bytes of an .xlsx archive and holds the escaping and number format
// helpers that reading needs too. WriteXlsx runs WriteSheet sheet by sheet; as cells are written,
// the shared CStylesWriter and CSharedStrings hand out numbers for styles and texts and gather the
// records behind them. Their own parts can therefore be produced only after the last sheet. Cross
// references between parts are plain numbers embedded in the text (relationship ids, record
// positions, part numbers), so a number and the place it points to have to be produced together.
// PackXlsxParts finally zips the named parts in the order given.
constexpr const char* kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
constexpr const char* kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr const char* kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr const char* kPkgRelNs = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr const char* kCtPrefix = "application/vnd.openxmlformats-officedocument.spreadsheetml.";

// Text escaped for XML content or attribute values. What XML cannot carry at all (control
// characters, broken UTF-8) becomes U+FFFD, so that every part stays well-formed.
std::string Esc(std::string_view s, bool bAttribute = false) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        char c = s[i];
        switch (c) {
            case '&': out += "&amp;"; ++i; continue;
            case '<': out += "&lt;"; ++i; continue;
            case '>': out += "&gt;"; ++i; continue;
            // A quote needs escaping only inside an attribute value, where it would end the value.
            case '"': out += bAttribute ? "&quot;" : "\""; ++i; continue;
            // An XML parser turns a raw line break or tab in an attribute into a space, so there
            // both are written as character references; in element content they survive as they
            // are.
            case '\n': out += bAttribute ? "&#10;" : "\n"; ++i; continue;
            // A raw carriage return is read back as a line feed even in element content, hence the
            // reference in both cases.
            case '\r': out += "&#13;"; ++i; continue;
            case '\t': out += bAttribute ? "&#9;" : "\t"; ++i; continue;
            default: break;
        }
        std::size_t n = XmlCharLength(s, i);
        // XmlCharLength gives 1 for control characters as well, so they are caught by the second
        // test. Tab, line feed and carriage return were already handled in the switch.
        if (n == 0 || static_cast<unsigned char>(c) < 0x20) {
            out += "\xEF\xBF\xBD";
            // Only one byte is skipped, so a broken sequence can give several replacements: E2 82
            // at the end of the text becomes two U+FFFD.
            ++i;
            continue;
        }
        out.append(s.data() + i, n);
        i += n;
    }
    return out;
}

// Cell and comment texts: characters XML cannot carry become escapes, then XML escaping.
std::string EscText(std::string_view s) { return Esc(EncodeXlsxEscapes(s)); }

// Formats with the shortest digits that read back to the same double, independent of the locale,
// so the decimal separator is a point whatever the user's settings. Infinity and NaN have no XML
// number form and become 0; WriteSheet filters them out of cell values beforehand to show an error
// instead.
std::string Num(double v) {
    if (!std::isfinite(v)) v = 0;
    // The shortest form of a double takes at most 24 characters, such as -2.2250738585072014e-308,
    // so the conversion cannot run out of room and ec needs no test.
    char buf[32];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, p);
}

// Builds the whole rgb attribute with a fixed opaque alpha of FF; 0xFF8000 gives rgb="FFFF8000".
// The mask keeps the value to six digits. kNoColor would come out as some ordinary colour, so
// callers test for it first.
std::string ColorAttr(WorkbookColor c) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "rgb=\"FF%06X\"", static_cast<unsigned>(c) & 0xFFFFFF);
    return buf;
}

// Deduplicates the records of one table of the styles part.
class CRecordTable {
public:
    // The number returned is the record's position in Join's output, which is how the styles part
    // refers to fonts, fills, borders and formats. Records are compared as text, so equal records
    // must be spelled identically to be merged.
    int Add(const std::string& xml) {
        // The current size is offered as the number and is kept only if the text is new; a known
        // text keeps its first number. Adding A, B, A returns 0, 1, 0.
        auto [it, bNew] = m_index.try_emplace(xml, static_cast<int>(m_records.size()));
        if (bNew) m_records.push_back(xml);
        return it->second;
    }
    std::string Join(const char* element) const {
        std::string s = "<" + std::string(element) + " count=\"" + std::to_string(m_records.size()) + "\">";
        for (const std::string& r : m_records) s += r;
        return s + "</" + element + ">";
    }
    std::size_t Size() const { return m_records.size(); }

private:
    std::vector<std::string> m_records;
    std::unordered_map<std::string, int> m_index;
};

// Collects the tables of the styles part while sheets are written. XfOf translates a style number
// of the workbook into a cell format number and adds what is missing; Part then prints the tables.
// A style first passed to XfOf after Part has run would be absent from the printed text.
class CStylesWriter {
public:
    explicit CStylesWriter(const CWorkbook& book) : m_book(book) {
        // Spreadsheet programs reserve fills 0 and 1 for these two patterns whatever the file
        // says, so they have to be added first, in this order; fills of the workbook start at 2.
        m_fills.Add("<fill><patternFill patternType=\"none\"/></fill>");
        m_fills.Add("<fill><patternFill patternType=\"gray125\"/></fill>");
        // Style 0 has to take format 0 before any other style is seen: cells without an s
        // attribute use format 0, and the base format in Part refers to font 0 and border 0.
        XfOf(0);
    }

    // The cell format number of a style of the workbook.
    int XfOf(std::uint32_t nStyle) {
        // Each style is built once and then answered from the map. Two style numbers with the same
        // look still share one record, because m_xfs merges equal texts.
        auto it = m_xfOfStyle.find(nStyle);
        if (it != m_xfOfStyle.end()) return it->second;
        const CWorkbookStyle& s = m_book.GetStyle(nStyle);
        std::string font = "<font>";
        if (s.bold) font += "<b/>";
        if (s.italic) font += "<i/>";
        if (s.strike) font += "<strike/>";
        if (s.underline) font += "<u/>";
        font += "<sz val=\"" + Num(s.fontSize) + "\"/>";
        if (s.fontColor != kNoColor) font += "<color " + ColorAttr(s.fontColor) + "/>";
        font += "<name val=\"" + Esc(s.fontName, true) + "\"/></font>";
        int fontId = m_fonts.Add(font);

        // Without a pattern the style uses fill 0, and any fill colours it carries are not
        // written.
        int fillId = 0;
        if (!s.fillPattern.empty()) {
            std::string fill = "<fill><patternFill patternType=\"" + Esc(s.fillPattern, true) + "\">";
            if (s.fillColor != kNoColor) fill += "<fgColor " + ColorAttr(s.fillColor) + "/>";
            fill += s.fillBackColor != kNoColor ? "<bgColor " + ColorAttr(s.fillBackColor) + "/>" : "<bgColor indexed=\"64\"/>";
            fillId = m_fills.Add(fill + "</patternFill></fill>");
        }

        std::string border = "<border";
        if (s.diagonalUp) border += " diagonalUp=\"1\"";
        if (s.diagonalDown) border += " diagonalDown=\"1\"";
        border += ">";
        // Appends one side to the border record. A line kind not listed in kXlsxBorderNames gives
        // an empty element, so all five sides are present whatever the style says.
        auto edge = [&](const char* name, const CWorkbookBorder& b) {
            const char* style = nullptr;
            for (const auto& [line, n] : kXlsxBorderNames)
                if (line == b.line) style = n;
            if (!style) {
                border += "<" + std::string(name) + "/>";
                return;
            }
            border += "<" + std::string(name) + " style=\"" + style + "\">";
            border += b.color != kNoColor ? "<color " + ColorAttr(b.color) + "/>" : "<color auto=\"1\"/>";
            border += "</" + std::string(name) + ">";
        };
        // The schema fixes this order of the sides.
        edge("left", s.left);
        edge("right", s.right);
        edge("top", s.top);
        edge("bottom", s.bottom);
        edge("diagonal", s.diagonal);
        // The border record is complete only here, after the sides were appended through the
        // lambda's reference.
        int borderId = m_borders.Add(border + "</border>");

        int fmtId = XlsxBuiltinFormatId(s.numberFormat);
        if (fmtId < 0) {
            // Formats of the file's own are numbered from 164 in order of first use. The size is
            // read before the insertion, so the first gets 164 and the second 165; a code seen
            // before keeps its number.
            auto [f, bNew] = m_formats.try_emplace(s.numberFormat, 164 + static_cast<int>(m_formats.size()));
            fmtId = f->second;
        }

        std::string xf = "<xf numFmtId=\"" + std::to_string(fmtId) + "\" fontId=\"" + std::to_string(fontId) + "\" fillId=\"" +
                         std::to_string(fillId) + "\" borderId=\"" + std::to_string(borderId) + "\" xfId=\"0\"";
        // The apply flags make a cell's own settings win over the base format. Style 0 goes
        // without them, so another style with the same look still gets its own record.
        if (nStyle != 0) xf += " applyNumberFormat=\"1\" applyFont=\"1\" applyFill=\"1\" applyBorder=\"1\"";
        // Alignment is a child element, so its presence decides whether the xf element is closed
        // at once or gets a body.
        bool bAlign = !s.horizontal.empty() || !s.vertical.empty() || s.wrapText;
        if (bAlign) {
            xf += " applyAlignment=\"1\"><alignment";
            if (!s.horizontal.empty()) xf += " horizontal=\"" + Esc(s.horizontal, true) + "\"";
            if (!s.vertical.empty()) xf += " vertical=\"" + Esc(s.vertical, true) + "\"";
            if (s.wrapText) xf += " wrapText=\"1\"";
            xf += "/></xf>";
        } else {
            xf += "/>";
        }
        int id = m_xfs.Add(xf);
        m_xfOfStyle.emplace(nStyle, id);
        return id;
    }

    // Prints the tables in the order the schema demands: number formats, fonts, fills, borders,
    // base formats, cell formats, named styles, colours. An element moved out of this order makes
    // the part invalid.
    std::string Part() const {
        std::string s = std::string(kDecl) + "<styleSheet xmlns=\"" + kMainNs + "\">";
        if (!m_formats.empty()) {
            // The map has no useful order, so entries are placed by number. Numbers run from 164
            // without gaps, so every slot is filled, and equal workbooks give equal text.
            std::vector<const std::pair<const std::string, int>*> ordered(m_formats.size());
            for (const auto& f : m_formats) ordered[static_cast<std::size_t>(f.second - 164)] = &f;
            s += "<numFmts count=\"" + std::to_string(m_formats.size()) + "\">";
            for (const auto* f : ordered)
                s += "<numFmt numFmtId=\"" + std::to_string(f->second) + "\" formatCode=\"" + Esc(f->first, true) + "\"/>";
            s += "</numFmts>";
        }
        s += m_fonts.Join("fonts") + m_fills.Join("fills") + m_borders.Join("borders");
        s += "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>";
        s += m_xfs.Join("cellXfs");
        s += "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>";
        const std::vector<WorkbookColor>& palette = m_book.GetPalette();
        // A palette of 56 colours is written as 64 entries: the first eight come from
        // WorkbookIndexedColor, and entry 8 is palette[0], entry 63 palette[55]. An unset colour
        // is written as black, since leaving it out would shift the ones behind it. With any other
        // size the element is omitted.
        if (palette.size() == 56) {
            s += "<colors><indexedColors>";
            for (int i = 0; i < 64; ++i) {
                WorkbookColor c = i < 8 ? WorkbookIndexedColor(i) : palette[static_cast<std::size_t>(i - 8)];
                s += "<rgbColor " + ColorAttr(c == kNoColor ? 0 : c) + "/>";
            }
            s += "</indexedColors></colors>";
        }
        return s + "</styleSheet>";
    }

private:
    // Held by reference, so the workbook has to outlive the writer.
    const CWorkbook& m_book;
    CRecordTable m_fonts, m_fills, m_borders, m_xfs;
    // Number format code to its number, 164 and up; built-in codes are not entered here.
    std::unordered_map<std::string, int> m_formats;
    std::unordered_map<std::uint32_t, int> m_xfOfStyle;
};

// Gathers the texts of plain text cells, storing each distinct text once; a cell refers to its
// text by position. Part has to follow the last Add, or cells would point past the end of the
// list.
class CSharedStrings {
public:
    int Add(const std::string& s) {
        ++m_nUses;
        auto [it, bNew] = m_index.try_emplace(s, static_cast<int>(m_strings.size()));
        // Points at the key inside the map rather than storing the text twice. Keys of an
        // unordered_map stay where they are when it grows, so the pointers hold as long as nothing
        // is erased. A copy of this object would still point into the original's map.
        if (bNew) m_strings.push_back(&it->first);
        return it->second;
    }
    std::string Part() const {
        // The two counts differ when texts repeat: adding a, b, a gives count 3 and uniqueCount 2.
        std::string s = std::string(kDecl) + "<sst xmlns=\"" + kMainNs + "\" count=\"" + std::to_string(m_nUses) +
                        "\" uniqueCount=\"" + std::to_string(m_strings.size()) + "\">";
        // Without xml:space="preserve" leading and trailing blanks of a text could be dropped on
        // reading.
        for (const std::string* p : m_strings) s += "<si><t xml:space=\"preserve\">" + EscText(*p) + "</t></si>";
        return s + "</sst>";
    }

private:
    std::unordered_map<std::string, int> m_index;
    std::vector<const std::string*> m_strings;
    std::size_t m_nUses = 0;
};

// The texts one sheet contributes to the package. An empty rels, comments or drawing means that
// the sheet has no such part, and WriteXlsx then leaves it out; vml goes along with comments,
// drawingRels and charts with drawing.
struct CSheetParts {
    std::string sheet, rels, comments, vml;
    std::string drawing, drawingRels;
    std::vector<std::pair<int, std::string>> charts;  // number of the chart part, its text
};

// One entry of a relationships part. The number must be the one used in the r:id of the referring
// element. Internal targets are relative to the folder of the referring part; an external one is
// marked so that it is taken as an address and not looked up in the package.
std::string Relationship(int nId, const std::string& type, const std::string& target, bool bExternal = false) {
    return "<Relationship Id=\"rId" + std::to_string(nId) + "\" Type=\"" + kRelNs + "/" + type + "\" Target=\"" +
           Esc(target, true) + "\"" + (bExternal ? " TargetMode=\"External\"" : "") + "/>";
}

// The legacy drawing that shows the comments' note boxes.
std::string CommentDrawing(const CWorksheet& sheet, int nSheet) {
    std::string s =
        "<xml xmlns:v=\"urn:schemas-microsoft-com:vml\" xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
        "xmlns:x=\"urn:schemas-microsoft-com:office:excel\">"
        "<o:shapelayout v:ext=\"edit\"><o:idmap v:ext=\"edit\" data=\"" + std::to_string(nSheet) + "\"/></o:shapelayout>"
        "<v:shapetype id=\"_x0000_t202\" coordsize=\"21600,21600\" o:spt=\"202\" path=\"m,l,21600r21600,l21600,xe\">"
        "<v:stroke joinstyle=\"miter\"/><v:path gradientshapeok=\"t\" o:connecttype=\"rect\"/></v:shapetype>";
    int n = 0;
    for (const CWorkbookComment& c : sheet.GetComments()) {
        // Shape ids are taken from a block of 1024 per sheet, the block named in the idmap above:
        // the first comments of sheet 1 get 1025 and 1026, the first of sheet 2 gets 2049. The
        // increment also makes the z-index below start at 1.
        int id = nSheet * 1024 + 1 + n++;
        // Rows and columns of the workbook count from 1, those of the drawing from 0. The anchor
        // lists column, offset, row, offset for the top left corner and then for the bottom right.
        // A comment in B3 (row 3, column 2) gives "2, 15, 1, 2, 4, 15, 5, 16", a box starting one
        // column to the right and one row above, with Row 2 and Column 1. In row 1 the top is held
        // at 0.
        s += "<v:shape id=\"_x0000_s" + std::to_string(id) +
             "\" type=\"#_x0000_t202\" style=\"position:absolute;margin-left:59.25pt;margin-top:1.5pt;width:108pt;"
             "height:59.25pt;z-index:" + std::to_string(n) + ";visibility:hidden\" fillcolor=\"#ffffe1\" o:insetmode=\"auto\">"
             "<v:fill color2=\"#ffffe1\"/><v:shadow on=\"t\" color=\"black\" obscured=\"t\"/><v:path o:connecttype=\"none\"/>"
             "<v:textbox style=\"mso-direction-alt:auto\"><div style=\"text-align:left\"></div></v:textbox>"
             "<x:ClientData ObjectType=\"Note\"><x:MoveWithCells/><x:SizeWithCells/><x:Anchor>" +
             std::to_string(c.col) + ", 15, " + std::to_string(c.row > 1 ? c.row - 2 : 0) + ", 2, " + std::to_string(c.col + 2) +
             ", 15, " + std::to_string(c.row + 2) + ", 16</x:Anchor><x:AutoFill>False</x:AutoFill><x:Row>" +
             std::to_string(c.row - 1) + "</x:Row><x:Column>" + std::to_string(c.col - 1) + "</x:Column></x:ClientData></v:shape>";
    }
    return s + "</xml>";
}

// The drawing that places the sheet's charts, each in a frame of two cell anchors; the chart
// parts are numbered on from nChart through the workbook.
void WriteCharts(const CWorksheet& sheet, CSheetParts& parts, int& nChart) {
    std::string& d = parts.drawing;
    d = std::string(kDecl) +
        "<xdr:wsDr xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\" "
        "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\">";
    std::string rels;
    // Relationship ids start again with each drawing, as each has its own relationships part,
    // whereas nChart names files shared by the whole package.
    int nId = 0;
    // Writes one corner of the frame; the anchor's cells count from 1, the drawing's from 0, and
    // the offsets into the cell pass unchanged.
    auto corner = [](const char* name, int col, std::int64_t colOff, int row, std::int64_t rowOff) {
        return "<xdr:" + std::string(name) + "><xdr:col>" + std::to_string(col - 1) + "</xdr:col><xdr:colOff>" +
               std::to_string(colOff) + "</xdr:colOff><xdr:row>" + std::to_string(row - 1) + "</xdr:row><xdr:rowOff>" +
               std::to_string(rowOff) + "</xdr:rowOff></xdr:" + name + ">";
    };
    for (const CWorkbookChart& c : sheet.GetCharts()) {
        ++nId;
        // Raised before use, so the first chart of the workbook is chart1.xml; the relationship
        // below relies on the new value.
        parts.charts.emplace_back(++nChart, WriteXlsxChartPart(c));
        rels += Relationship(nId, "chart", "../charts/chart" + std::to_string(nChart) + ".xml");
        // The two corners determine the frame's place and size, so the transform inside holds
        // zeros. Shape ids begin at 2 for the first chart.
        d += "<xdr:twoCellAnchor>" + corner("from", c.anchor.left, c.leftOffset, c.anchor.top, c.topOffset) +
             corner("to", c.anchor.right, c.rightOffset, c.anchor.bottom, c.bottomOffset) +
             "<xdr:graphicFrame macro=\"\"><xdr:nvGraphicFramePr><xdr:cNvPr id=\"" + std::to_string(nId + 1) +
             "\" name=\"" + Esc(c.name, true) + "\"/><xdr:cNvGraphicFramePr/></xdr:nvGraphicFramePr>"
             "<xdr:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"0\" cy=\"0\"/></xdr:xfrm><a:graphic>"
             "<a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/chart\">"
             "<c:chart xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" xmlns:r=\"" + kRelNs +
             "\" r:id=\"rId" + std::to_string(nId) + "\"/></a:graphicData></a:graphic></xdr:graphicFrame>"
             "<xdr:clientData/></xdr:twoCellAnchor>";
    }
    d += "</xdr:wsDr>";
    parts.drawingRels = std::string(kDecl) + "<Relationships xmlns=\"" + kPkgRelNs + "\">" + rels + "</Relationships>";
}

// Writes one worksheet and the parts that hang on it. The children of the worksheet element have a
// fixed order in the schema, which is the order of the code: columns, rows, merges, links,
// margins, drawing, legacy drawing. A new element has to go in at its place in that order. Styles,
// strings and nChart carry on from sheet to sheet.
CSheetParts WriteSheet(const CWorkbook& book, const CWorksheet& sheet, int nSheet, CStylesWriter& styles, CSharedStrings& strings,
                       int& nChart) {
    CSheetParts parts;
    std::string& s = parts.sheet;
    s = std::string(kDecl) + "<worksheet xmlns=\"" + kMainNs + "\" xmlns:r=\"" + kRelNs + "\">";
    s += "<dimension ref=\"" + RectReference(sheet.GetUsedRect()) + "\"/>";
    s += "<sheetViews><sheetView";
    // Both numbers count from 1, while activeTab in the workbook part counts from 0.
    if (book.GetActiveSheet() == nSheet) s += " tabSelected=\"1\"";
    s += " workbookViewId=\"0\"/></sheetViews>";
    s += "<sheetFormatPr defaultColWidth=\"" + Num(sheet.GetDefaultColumnWidth()) + "\" defaultRowHeight=\"" +
         Num(sheet.GetDefaultRowHeight()) + "\"/>";

    // Columns, runs of equal neighbours joined.
    std::string cols;
    const auto& columns = sheet.GetColumns();
    // Joins neighbours with equal settings into one element. This relies on the columns coming in
    // ascending order. Equal columns 2, 3, 4 and 6 give min 2 max 4, then min 6 max 6, because the
    // gap at 5 ends the run.
    for (auto it = columns.begin(); it != columns.end();) {
        auto last = it;
        auto next = std::next(it);
        while (next != columns.end() && next->first == last->first + 1 && next->second.width == it->second.width &&
               next->second.customWidth == it->second.customWidth && next->second.hidden == it->second.hidden &&
               next->second.style == it->second.style) {
            last = next++;
        }
        const CWorkbookColumn& c = it->second;
        // A column without a width of its own gets the sheet's default, without being marked as
        // customWidth.
        double width = c.width > 0 ? c.width : sheet.GetDefaultColumnWidth();
        cols += "<col min=\"" + std::to_string(it->first) + "\" max=\"" + std::to_string(last->first) + "\" width=\"" +
                Num(width) + "\"";
        // Style 0 is format 0, which is what a missing attribute means; the cells below use the
        // same rule.
        if (c.style) cols += " style=\"" + std::to_string(styles.XfOf(c.style)) + "\"";
        if (c.hidden) cols += " hidden=\"1\"";
        if (c.customWidth) cols += " customWidth=\"1\"";
        cols += "/>";
        it = next;
    }
    // The schema does not allow an empty cols element, so it is written only when there is
    // content; merges and links are guarded in the same way.
    if (!cols.empty()) s += "<cols>" + cols + "</cols>";

    s += "<sheetData>";
    for (const auto& [r, row] : sheet.GetRows()) {
        // A row that has neither cells nor settings of its own adds nothing and is skipped; an
        // empty row that is hidden, sized or styled must stay.
        bool bAttrs = row.height > 0 || row.hidden || row.hasStyle;
        if (row.cells.empty() && !bAttrs) continue;
        s += "<row r=\"" + std::to_string(r) + "\"";
        // The style of a row takes effect only together with customFormat.
        if (row.hasStyle) s += " s=\"" + std::to_string(styles.XfOf(row.style)) + "\" customFormat=\"1\"";
        if (row.height > 0) s += " ht=\"" + Num(row.height) + "\"" + (row.customHeight ? " customHeight=\"1\"" : "");
        if (row.hidden) s += " hidden=\"1\"";
        s += ">";
        for (const auto& [c, cell] : row.cells) {
            s += "<c r=\"" + CellReference(r, c) + "\"";
            if (cell.style) s += " s=\"" + std::to_string(styles.XfOf(cell.style)) + "\"";
            std::string f = cell.formula.empty() ? "" : "<f>" + EscText(cell.formula) + "</f>";
            switch (cell.kind) {
                // A formula without a result is written without a value; an empty cell without a
                // formula is still written, since it may carry a style.
                case ECellKind::Empty: s += f.empty() ? "/>" : ">" + f + "</c>"; break;
                case ECellKind::Number:
                    // A value that is no finite number is shown as the error it stands for.
                    if (std::isfinite(cell.number)) s += ">" + f + "<v>" + Num(cell.number) + "</v></c>";
                    else s += " t=\"e\">" + f + "<v>#NUM!</v></c>";
                    break;
                // The truth value is kept in cell.number; any value other than zero is true.
                case ECellKind::Boolean: s += " t=\"b\">" + f + "<v>" + (cell.number != 0 ? "1" : "0") + "</v></c>"; break;
                case ECellKind::Error: s += " t=\"e\">" + f + "<v>" + EscText(cell.text) + "</v></c>"; break;
                // A plain text goes to the shared strings and the cell holds its position. The
                // text result of a formula is stored in the cell itself, as type str, and is not
                // counted there.
                case ECellKind::Text:
                    if (f.empty())
                        s += " t=\"s\"><v>" + std::to_string(strings.Add(cell.text)) + "</v></c>";
                    else
                        s += " t=\"str\">" + f + "<v>" + EscText(cell.text) + "</v></c>";
                    break;
            }
        }
        s += "</row>";
    }
    s += "</sheetData>";

    if (!sheet.GetMerges().empty()) {
        s += "<mergeCells count=\"" + std::to_string(sheet.GetMerges().size()) + "\">";
        for (const CCellRect& m : sheet.GetMerges()) s += "<mergeCell ref=\"" + RectReference(m) + "\"/>";
        s += "</mergeCells>";
    }

    std::string rels;
    // Numbers the sheet's relationships in the order they are made. Each increment is followed by
    // the element that uses the number, so a new relationship must not come between the two.
    int nRel = 0;
    if (!sheet.GetHyperlinks().empty()) {
        s += "<hyperlinks>";
        for (const CWorkbookHyperlink& l : sheet.GetHyperlinks()) {
            s += "<hyperlink ref=\"" + RectReference(l.ref) + "\"";
            // An address outside the workbook needs a relationship, a place inside it is a plain
            // attribute; a link with both gets both.
            if (!l.address.empty()) {
                rels += Relationship(++nRel, "hyperlink", l.address, true);
                s += " r:id=\"rId" + std::to_string(nRel) + "\"";
            }
            if (!l.location.empty()) s += " location=\"" + Esc(l.location, true) + "\"";
            if (!l.tooltip.empty()) s += " tooltip=\"" + Esc(l.tooltip, true) + "\"";
            if (!l.display.empty()) s += " display=\"" + Esc(l.display, true) + "\"";
            s += "/>";
        }
        s += "</hyperlinks>";
    }
    s += "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/>";
    if (sheet.GetChartCount() > 0) {
        // Fills parts.drawing, parts.drawingRels and parts.charts; the sheet itself refers only to
        // the drawing.
        WriteCharts(sheet, parts, nChart);
        rels += Relationship(++nRel, "drawing", "../drawings/drawing" + std::to_string(nSheet) + ".xml");
        s += "<drawing r:id=\"rId" + std::to_string(nRel) + "\"/>";
    }

    if (!sheet.GetComments().empty()) {
        std::vector<std::string> authors;
        std::string list;
        // Comments name their author by position in the author list, which must stand first in the
        // part. So the comment elements are collected in a separate string while the list grows.
        // Authors A, B, A give the ids 0, 1, 0.
        for (const CWorkbookComment& c : sheet.GetComments()) {
            std::size_t a = 0;
            while (a < authors.size() && authors[a] != c.author) ++a;
            if (a == authors.size()) authors.push_back(c.author);
            list += "<comment ref=\"" + CellReference(c.row, c.col) + "\" authorId=\"" + std::to_string(a) +
                    "\"><text><t xml:space=\"preserve\">" + EscText(c.text) + "</t></text></comment>";
        }
        parts.comments = std::string(kDecl) + "<comments xmlns=\"" + kMainNs + "\"><authors>";
        for (const std::string& a : authors) parts.comments += "<author>" + EscText(a) + "</author>";
        parts.comments += "</authors><commentList>" + list + "</commentList></comments>";
        parts.vml = CommentDrawing(sheet, nSheet);
        rels += Relationship(++nRel, "comments", "../comments" + std::to_string(nSheet) + ".xml");
        rels += Relationship(++nRel, "vmlDrawing", "../drawings/vmlDrawing" + std::to_string(nSheet) + ".vml");
        // nRel is now the number of the vmlDrawing relationship, the last one added, and that is
        // the one this element must name. The comments part is found by its relationship type and
        // has no element in the sheet.
        s += "<legacyDrawing r:id=\"rId" + std::to_string(nRel) + "\"/>";
    }
    s += "</worksheet>";
    if (!rels.empty()) parts.rels = std::string(kDecl) + "<Relationships xmlns=\"" + kPkgRelNs + "\">" + rels + "</Relationships>";
    return parts;
}

}  // namespace

// Creates the archive in a growing memory buffer and reads the finished bytes back from it. The
// entries are written in the order of the vector. Failures end in a workbook exception carrying
// libzip's message.
std::string PackXlsxParts(const std::vector<std::pair<std::string, std::string>>& parts) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* src = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!src) ThrowWorkbookException("The workbook cannot be packed: %s.", zip_error_strerror(&error));
    // Closing the archive gives up its hold on the source. This extra reference keeps the buffer
    // alive so that it can be read afterwards, and is released at the end.
    zip_source_keep(src);
    zip_t* za = zip_open_from_source(src, ZIP_TRUNCATE, &error);
    auto fail = [&](const char* why) {
        // The message is copied first, because it belongs to the archive or the error object,
        // which are released next. The code after a call to fail relies on the call not returning.
        CString text = why;
        if (za) zip_discard(za);
        zip_source_free(src);
        zip_error_fini(&error);
        ThrowWorkbookException("The workbook cannot be packed: %s.", text.GetString());
    };
    if (!za) fail(zip_error_strerror(&error));
    for (const auto& [name, data] : parts) {
        // libzip does not copy the data here (the last argument also leaves its ownership with the
        // caller) and reads it only in zip_close, so the vector must stay unchanged until then.
        zip_source_t* part = zip_source_buffer(za, data.data(), data.size(), 0);
        zip_int64_t index = part ? zip_file_add(za, name.c_str(), part, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            // Once added, the source belongs to the archive; after a failed add it still has to be
            // freed here.
            if (part) zip_source_free(part);
            fail(zip_strerror(za));
        }
        zip_set_file_compression(za, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 6);
        // A fixed time stamp: the same workbook packs to the same bytes.
        zip_file_set_dostime(za, static_cast<zip_uint64_t>(index), 0, (0 << 9) | (1 << 5) | 1, 0);
    }
    // The entries are compressed and written at this point, so errors in their data may show up
    // only now. After a failure the archive still exists and fail discards it.
    if (zip_close(za) != 0) fail(zip_strerror(za));
    // A successful close has freed the archive; with the pointer cleared, a later fail will not
    // discard it a second time.
    za = nullptr;
    std::string bytes;
    if (zip_source_open(src) != 0) fail("the archive cannot be read back");
    // The length is found by seeking to the end; the position must go back to the start before
    // reading.
    zip_source_seek(src, 0, SEEK_END);
    zip_int64_t size = zip_source_tell(src);
    zip_source_seek(src, 0, SEEK_SET);
    if (size > 0) {
        bytes.resize(static_cast<std::size_t>(size));
        // A short read counts as a failure, and the source is closed before fail releases it.
        if (zip_source_read(src, bytes.data(), static_cast<zip_uint64_t>(size)) != size) {
            zip_source_close(src);
            fail("the archive cannot be read back");
        }
    }
    zip_source_close(src);
    zip_source_free(src);
    zip_error_fini(&error);
    return bytes;
}

// Writes the sheets first and gathers the content types and workbook relationships along the way,
// then assembles the package. A part must be listed in up to three places that have to agree: its
// path in the archive, its content type and the relationship leading to it.
std::string WriteXlsx(const CWorkbook& book) {
    CStylesWriter styles(book);
    CSharedStrings strings;
    std::vector<std::pair<std::string, std::string>> parts;
    // Relationship and vml parts get their type from the file extension; the other parts need an
    // Override, since the default for xml is only the general type.
    std::string types = std::string(kDecl) +
                        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                        "<Default Extension=\"vml\" ContentType=\"application/vnd.openxmlformats-officedocument.vmlDrawing\"/>"
                        "<Override PartName=\"/xl/workbook.xml\" ContentType=\"" + kCtPrefix + "sheet.main+xml\"/>"
                        "<Override PartName=\"/xl/styles.xml\" ContentType=\"" + kCtPrefix + "styles+xml\"/>"
                        "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"" + kCtPrefix + "sharedStrings+xml\"/>";
    std::string sheetsXml, bookRels;
    std::vector<std::pair<std::string, std::string>> sheetParts;
    int nChart = 0;
    // The sheet's number from 1 serves as file number, sheetId and relationship id alike, so sheet
    // 2 is sheet2.xml under rId2.
    for (int i = 1; i <= book.GetSheetCount(); ++i) {
        auto sheet = book.GetSheet(i);
        std::string n = std::to_string(i);
        CSheetParts p = WriteSheet(book, *sheet, i, styles, strings, nChart);
        types += "<Override PartName=\"/xl/worksheets/sheet" + n + ".xml\" ContentType=\"" + kCtPrefix + "worksheet+xml\"/>";
        sheetParts.emplace_back("xl/worksheets/sheet" + n + ".xml", std::move(p.sheet));
        if (!p.rels.empty()) sheetParts.emplace_back("xl/worksheets/_rels/sheet" + n + ".xml.rels", std::move(p.rels));
        if (!p.comments.empty()) {
            types += "<Override PartName=\"/xl/comments" + n + ".xml\" ContentType=\"" + kCtPrefix + "comments+xml\"/>";
            sheetParts.emplace_back("xl/comments" + n + ".xml", std::move(p.comments));
            sheetParts.emplace_back("xl/drawings/vmlDrawing" + n + ".vml", std::move(p.vml));
        }
        if (!p.drawing.empty()) {
            types += "<Override PartName=\"/xl/drawings/drawing" + n +
                     ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.drawing+xml\"/>";
            sheetParts.emplace_back("xl/drawings/drawing" + n + ".xml", std::move(p.drawing));
            sheetParts.emplace_back("xl/drawings/_rels/drawing" + n + ".xml.rels", std::move(p.drawingRels));
            for (auto& [k, chart] : p.charts) {
                std::string part = "xl/charts/chart" + std::to_string(k) + ".xml";
                types += "<Override PartName=\"/" + part +
                         "\" ContentType=\"application/vnd.openxmlformats-officedocument.drawingml.chart+xml\"/>";
                // The path is moved away here, so the content type above has to use it first.
                sheetParts.emplace_back(std::move(part), std::move(chart));
            }
        }
        sheetsXml += "<sheet name=\"" + Esc(sheet->GetName().str(), true) + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
        bookRels += Relationship(i, "worksheet", "worksheets/sheet" + n + ".xml");
    }
    // The ids after the sheets' own are free: with three sheets, styles get rId4 and shared
    // strings rId5.
    int nNext = book.GetSheetCount();
    bookRels += Relationship(++nNext, "styles", "styles.xml");
    bookRels += Relationship(++nNext, "sharedStrings", "sharedStrings.xml");
    types += "</Types>";

    std::string workbook = std::string(kDecl) + "<workbook xmlns=\"" + kMainNs + "\" xmlns:r=\"" + kRelNs + "\">";
    // Dates are stored as day numbers. Without this flag a reader would count them from the 1900
    // epoch and show them 1462 days too early.
    if (book.UsesDate1904()) workbook += "<workbookPr date1904=\"1\"/>";
    workbook += "<bookViews><workbookView activeTab=\"" + std::to_string(book.GetActiveSheet() - 1) + "\"/></bookViews>";
    workbook += "<sheets>" + sheetsXml + "</sheets></workbook>";

    parts.emplace_back("[Content_Types].xml", std::move(types));
    parts.emplace_back("_rels/.rels", std::string(kDecl) + "<Relationships xmlns=\"" + kPkgRelNs + "\">" +
                                          "<Relationship Id=\"rId1\" Type=\"" + kRelNs + "/officeDocument\" Target=\"xl/workbook.xml\"/>" +
                                          "</Relationships>");
    parts.emplace_back("xl/workbook.xml", std::move(workbook));
    parts.emplace_back("xl/_rels/workbook.xml.rels",
                       std::string(kDecl) + "<Relationships xmlns=\"" + kPkgRelNs + "\">" + bookRels + "</Relationships>");
    for (auto& p : sheetParts) parts.push_back(std::move(p));
    // Both tables are complete only now that the sheets have been written.
    parts.emplace_back("xl/styles.xml", styles.Part());
    parts.emplace_back("xl/sharedStrings.xml", strings.Part());
    return PackXlsxParts(parts);
}

// ---- shared with the reader ---------------------------------------------------------------------

std::size_t XmlCharLength(std::string_view s, std::size_t i) {
    // Reading past the end gives 0, which is no continuation byte, so a sequence cut off by the
    // end of the text fails the tests below without a separate length check.
    auto at = [&](std::size_t k) { return k < s.size() ? static_cast<unsigned char>(s[k]) : 0u; };
    unsigned c = at(i);
    // Control characters count as length 1 too; whoever writes XML has to filter them. The index
    // must lie inside the text, as a position past the end would also give 1.
    if (c < 0x80) return 1;
    auto cont = [&](std::size_t k) { return (at(k) & 0xC0) == 0x80; };
    // Lead bytes C0 and C1 are left out, as they could only spell ASCII characters in two bytes.
    if (c >= 0xC2 && c <= 0xDF) return cont(i + 1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        unsigned c1 = at(i + 1);
        if (!cont(i + 1) || !cont(i + 2)) return 0;
        // After E0 a second byte below A0 would be an overlong form; after ED one from A0 up would
        // be a surrogate, such as ED A0 80 for U+D800.
        if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 >= 0xA0)) return 0;
        // EF BF BE and EF BF BF are U+FFFE and U+FFFF, correct UTF-8 but not allowed in XML.
        if (c == 0xEF && c1 == 0xBF && (at(i + 2) == 0xBE || at(i + 2) == 0xBF)) return 0;
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        unsigned c1 = at(i + 1);
        if (!cont(i + 1) || !cont(i + 2) || !cont(i + 3)) return 0;
        // The first test rejects overlong forms of characters below U+10000, the second values
        // above U+10FFFF.
        if ((c == 0xF0 && c1 < 0x90) || (c == 0xF4 && c1 >= 0x90)) return 0;
        return 4;
    }
    // Stray continuation bytes and lead bytes that UTF-8 does not use end up here; 0 tells the
    // caller to replace one byte and go on.
    return 0;
}


namespace {
constexpr std::pair<int, const char*> kBuiltinFormats[] = {
    {0, "General"},      {1, "0"},          {2, "0.00"},         {3, "#,##0"},          {4, "#,##0.00"},
    {9, "0%"},           {10, "0.00%"},     {11, "0.00E+00"},    {12, "# ?/?"},         {13, "# ?\?/?\?"},
    {14, "m/d/yyyy"},    {15, "d-mmm-yy"},  {16, "d-mmm"},       {17, "mmm-yy"},        {18, "h:mm AM/PM"},
    {19, "h:mm:ss AM/PM"}, {20, "h:mm"},    {21, "h:mm:ss"},     {22, "m/d/yyyy h:mm"}, {37, "#,##0 ;(#,##0)"},
    {38, "#,##0 ;[Red](#,##0)"}, {39, "#,##0.00;(#,##0.00)"}, {40, "#,##0.00;[Red](#,##0.00)"},
    {45, "mm:ss"},       {46, "[h]:mm:ss"}, {47, "mmss.0"},      {48, "##0.0E+0"},      {49, "@"},
};
}  // namespace

// Gives null for a number that is not in the table, including the gaps between the listed ones.
// The text returned is static and needs no freeing.
const char* XlsxBuiltinFormat(int nId) {
    for (const auto& [id, code] : kBuiltinFormats)
        if (id == nId) return code;
    return nullptr;
}

// The code must match character by character: "0.00" gives 2, while "0.000" gives -1 and XfOf then
// defines it as a format of the file's own.
int XlsxBuiltinFormatId(std::string_view code) {
    for (const auto& [id, c] : kBuiltinFormats)
        if (code == c) return id;
    return -1;
}

// Reverses EncodeXlsxEscapes: _xHHHH_ becomes the character with that hexadecimal number, and
// anything not exactly of that form is copied unchanged.
std::string DecodeXlsxEscapes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned v = 0;
        // An escape is seven characters long, so the last one, at i + 6, must still lie inside the
        // text.
        if (text[i] == '_' && i + 6 < text.size() && text[i + 1] == 'x' && text[i + 6] == '_') {
            auto [p, ec] = std::from_chars(text.data() + i + 2, text.data() + i + 6, v, 16);
            // All four characters must be hexadecimal digits; in _x00g1_ the conversion stops
            // early and the text stays as it is.
            if (ec == std::errc() && p == text.data() + i + 6) {
                // UTF-8 of the code unit (surrogates are not produced by the writer; kept as U+FFFD).
                if (v >= 0xD800 && v <= 0xDFFF) v = 0xFFFD;
                // Four digits reach at most FFFF, so three bytes of UTF-8 are enough. _x00E9_
                // gives C3 A9: E9 shifted right by 6 is 3, and its low six bits are 29.
                if (v < 0x80) {
                    out += static_cast<char>(v);
                } else if (v < 0x800) {
                    out += static_cast<char>(0xC0 | (v >> 6));
                    out += static_cast<char>(0x80 | (v & 0x3F));
                } else {
                    out += static_cast<char>(0xE0 | (v >> 12));
                    out += static_cast<char>(0x80 | ((v >> 6) & 0x3F));
                    out += static_cast<char>(0x80 | (v & 0x3F));
                }
                // Together with the loop's own step this passes all seven characters. The decoded
                // character is not looked at again, so _x005F_x000B_ gives the literal text
                // _x000B_ and not a control character.
                i += 6;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// Prepares cell and comment texts for Esc. It has to run before Esc, which would otherwise replace
// the control characters with U+FFFD and lose them.
std::string EncodeXlsxEscapes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    char buf[16];
    for (std::size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // Tab, line feed and carriage return are allowed in XML and pass; other control characters
        // are written by number, so 0B becomes _x000B_.
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') {
            std::snprintf(buf, sizeof buf, "_x%04X_", c);
            out += buf;
            ++i;
            continue;
        }
        // Text that already looks like an escape would be decoded on reading, so its first
        // underscore is itself escaped: _x000B_ becomes _x005F_x000B_. Only the underscore is
        // consumed; the rest is scanned normally, and its closing underscore may begin another
        // such pattern.
        if (c == '_' && i + 6 < text.size() && text[i + 1] == 'x' && text[i + 6] == '_' &&
            std::string_view(text.data() + i + 2, 4).find_first_not_of("0123456789abcdefABCDEF") == std::string_view::npos) {
            out += "_x005F_";
            ++i;
            continue;
        }
        // Valid UTF-8 passes; a broken sequence becomes U+FFFD so that the part stays well-formed.
        std::size_t n = XmlCharLength(text, i);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        out.append(text.data() + i, n);
        i += n;
    }
    return out;
}
