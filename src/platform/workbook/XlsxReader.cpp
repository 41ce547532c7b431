// Reading Office Open XML workbooks: the zip package through libzip, its parts through
// pugixml. Every size, count, index and path taken from the file is checked before it is
// used; a damaged package ends the reading with a CWorkbookException naming the fault.
#include <zip.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <pugixml.hpp>

#include "platform/base/CrtFormat.h"
#include "platform/workbook/Workbook.h"
#include "platform/workbook/XlsxParts.h"

namespace {

// ---- the package --------------------------------------------------------------------------------

class CZipPackage {
public:
    // libzip reads straight from pData: the 0 passed to zip_source_buffer_create means the buffer
    // is neither copied nor freed, so the caller has to keep it alive as long as this object. The
    // archive is opened read-only and with the library's extra consistency checks.
    CZipPackage(const void* pData, std::size_t nSize, const CWorkbookLimits& limits) : m_limits(limits) {
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t* src = zip_source_buffer_create(pData, nSize, 0, &error);
        if (src) {
            m_zip = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &error);
            // zip_open_from_source takes over the source only when it succeeds. After a failure it
            // still belongs to this code and has to be freed here; freeing it after a success
            // would release it twice.
            if (!m_zip) zip_source_free(src);
        }
        if (!m_zip) {
            // The message is stored in the error object, so it is copied before zip_error_fini
            // releases it. The throw leaves nothing open: m_zip is null here, and the destructor
            // does not run for an object whose constructor throws.
            CString why = zip_error_strerror(&error);
            zip_error_fini(&error);
            ThrowWorkbookException("the zip archive is damaged (%s)", why.GetString());
        }
        zip_error_fini(&error);
    }
    ~CZipPackage() {
        // The archive is discarded rather than closed, since nothing is ever written back to it.
        if (m_zip) zip_discard(m_zip);
    }
    CZipPackage(const CZipPackage&) = delete;
    CZipPackage& operator=(const CZipPackage&) = delete;

    // The expanded part, or nothing when the archive has no such entry.
    std::optional<std::string> Read(const std::string& name) {
        // Entries are found without regard to case, so a relationship that names "xl/Styles.xml"
        // still finds "xl/styles.xml". A missing part is no error here: some callers do without
        // it, others throw.
        zip_int64_t index = zip_name_locate(m_zip, name.c_str(), ZIP_FL_NOCASE);
        if (index < 0) return std::nullopt;
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(m_zip, static_cast<zip_uint64_t>(index), 0, &st) != 0)
            ThrowWorkbookException("the part %s cannot be read", name.c_str());
        // An early refusal that saves the expansion of a part that admits to being too large. The
        // size may be absent from the entry, hence the test of st.valid; the loop below does the
        // binding count.
        if ((st.valid & ZIP_STAT_SIZE) && st.size > m_limits.maxPartSize)
            ThrowWorkbookException("the part %s is larger than the size limit of %llu bytes", name.c_str(),
                                   static_cast<unsigned long long>(m_limits.maxPartSize));
        zip_file_t* file = zip_fopen_index(m_zip, static_cast<zip_uint64_t>(index), 0);
        if (!file) ThrowWorkbookException("the part %s cannot be opened (%s)", name.c_str(), zip_strerror(m_zip));
        std::string data;
        // The declared size may lie: the part is read in steps and cut at the limits.
        char buf[65536];
        for (;;) {
            zip_int64_t n = zip_fread(file, buf, sizeof buf);
            if (n < 0) {
                // The text belongs to the open file, so it is copied before zip_fclose. The file
                // has to be closed by hand on every way out of the loop because no destructor does
                // it.
                CString why = zip_file_strerror(file);
                zip_fclose(file);
                ThrowWorkbookException("the part %s is damaged (%s)", name.c_str(), why.GetString());
            }
            if (n == 0) break;
            m_nTotal += static_cast<std::uint64_t>(n);
            // The test comes before the append, so data never grows past maxPartSize. m_nTotal
            // belongs to the package and is not reset between calls: many parts of moderate size
            // together can reach maxTotalSize, and a part read twice counts twice.
            if (data.size() + static_cast<std::size_t>(n) > m_limits.maxPartSize || m_nTotal > m_limits.maxTotalSize) {
                zip_fclose(file);
                ThrowWorkbookException("the part %s expands beyond the size limits", name.c_str());
            }
            data.append(buf, static_cast<std::size_t>(n));
        }
        zip_fclose(file);
        return data;
    }

private:
    zip_t* m_zip = nullptr;
    CWorkbookLimits m_limits;
    std::uint64_t m_nTotal = 0;
};

// ---- XML helpers --------------------------------------------------------------------------------

// Element and attribute names are matched without their namespace prefix.
const char* Local(const char* name) {
    // "x:row" gives "row", and "row" stays as it is, so files that prefix the main namespace read
    // the same as those that make it the default.
    const char* colon = std::strrchr(name, ':');
    return colon ? colon + 1 : name;
}

bool Is(const pugi::xml_node& n, const char* name) { return n.type() == pugi::node_element && std::strcmp(Local(n.name()), name) == 0; }

// Gives a null node when there is no such child. pugixml lets null nodes be searched and read as
// empty, so calls can be nested, as in Child(Child(root, "colors"), "indexedColors"), with one
// test at the end.
pugi::xml_node Child(const pugi::xml_node& parent, const char* name) {
    for (pugi::xml_node n = parent.first_child(); n; n = n.next_sibling())
        if (Is(n, name)) return n;
    return {};
}

// Calls f for the direct children of that name, in document order. A return inside f skips just
// that one element and the loop goes on; to stop the reading, f has to throw. f must not remove
// the node, since its next sibling is taken afterwards.
template <class F>
void ForChildren(const pugi::xml_node& parent, const char* name, F f) {
    for (pugi::xml_node n = parent.first_child(); n; n = n.next_sibling())
        if (Is(n, name)) f(n);
}

// The first attribute whose name matches without its prefix. Asking for "id" would therefore
// accept both "id" and "r:id"; RelId exists for the places where the two must be told apart.
pugi::xml_attribute Attr(const pugi::xml_node& n, const char* name) {
    for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute())
        if (std::strcmp(Local(a.name()), name) == 0) return a;
    return {};
}

// The relationship id of an element (r:id): the prefixed "id" attribute.
const char* RelId(const pugi::xml_node& n) {
    for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute())
        if (std::strchr(a.name(), ':') && std::strcmp(Local(a.name()), "id") == 0) return a.value();
    return "";
}

// The document keeps its own copy of the text, so the caller may free the string after the call.
// Nodes taken from the document are valid only as long as the document itself, which is why
// callers hold it in a local variable.
pugi::xml_document Parse(const std::string& text, const std::string& part) {
    pugi::xml_document doc;
    // The second flag keeps white space that is an element's sole content. Without it a text of
    // one blank, <t> </t>, would be read as empty.
    pugi::xml_parse_result r = doc.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
    if (!r) ThrowWorkbookException("the part %s is not well-formed XML (%s at byte %lld)", part.c_str(), r.description(),
                                   static_cast<long long>(r.offset));
    if (!doc.document_element()) ThrowWorkbookException("the part %s is empty", part.c_str());
    return doc;
}

// The whole text has to be a decimal number: "12" is accepted, while "", "12 ", "+12", "1.5" and a
// number too large for long long are refused.
bool ParseInt(std::string_view s, long long& v) {
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && p == s.data() + s.size();
}

// The value of a number cell's text, also one beyond the range of doubles: infinite above it
// (1e400), 0 or a denormal below it (1e-400); inf and nan as they read. False for no number.
bool ParseCellNumber(std::string_view s, double& v) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r')) s.remove_suffix(1);
    // std::from_chars accepts a minus sign but no plus sign, so a leading plus is removed first:
    // "+5" reads as 5.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // This test comes before the one for the range because from_chars also moves p past a number
    // it cannot represent. "1e400" passes and is converted below, while "1e400x" is refused.
    if (p != s.data() + s.size()) return false;
    // from_chars leaves v untouched when the number is out of range, so a second conversion has to
    // supply the value.
    if (ec == std::errc::result_out_of_range) v = CrtStrtod(std::string(s).c_str(), nullptr);
    return ec == std::errc() || ec == std::errc::result_out_of_range;
}

// An unsigned attribute within [0, max]; fallback when absent.
long long IntAttr(const pugi::xml_node& n, const char* name, long long fallback, long long max, const std::string& part) {
    pugi::xml_attribute a = Attr(n, name);
    if (!a) return fallback;
    // An attribute that is present but empty, negative or above max ends the reading; the fallback
    // serves for absence alone and is returned as given, without a range check.
    long long v;
    if (!ParseInt(a.value(), v) || v < 0 || v > max)
        ThrowWorkbookException("the part %s has a bad %s value \"%.40s\"", part.c_str(), name, a.value());
    return v;
}

bool BoolAttr(const pugi::xml_node& n, const char* name, bool fallback) {
    pugi::xml_attribute a = Attr(n, name);
    if (!a) return fallback;
    std::string_view v = a.value();
    // A present attribute with any other text, such as "0", "false" or "TRUE", is false. The
    // fallback is not used for it.
    return v == "1" || v == "true" || v == "on";
}

// A flag element such as <b/> or <b val="0"/>.
bool FlagElement(const pugi::xml_node& parent, const char* name) {
    pugi::xml_node n = Child(parent, name);
    // The element's presence already switches the flag on, hence the fallback true: <b/> gives
    // true, <b val="0"/> false, and no element at all false.
    return n && BoolAttr(n, "val", true);
}

// Text of a string item: its <t>, or the <t> of each run; phonetic runs are skipped.
std::string ItemText(const pugi::xml_node& si) {
    std::string s;
    for (pugi::xml_node n = si.first_child(); n; n = n.next_sibling()) {
        // Direct children alone are looked at, so the <t> inside a phonetic run (<rPh>) is not
        // picked up. Runs are joined without a separator: <r><t>ab</t></r><r><t>c</t></r> gives
        // "abc". A null node gives an empty text.
        if (Is(n, "t")) {
            s += n.text().get();
        } else if (Is(n, "r")) {
            ForChildren(n, "t", [&](const pugi::xml_node& t) { s += t.text().get(); });
        }
    }
    return DecodeXlsxEscapes(s);
}

// ---- paths inside the package -------------------------------------------------------------------

// The part that a relationship target names, relative to the folder of its source part.
std::string ResolvePart(const std::string& folder, const std::string& target) {
    // A target with a leading slash counts from the root of the package; others are appended to
    // folder, which has to be empty or end in a slash. From "xl/worksheets/", the target
    // "../comments1.xml" becomes "xl/comments1.xml".
    std::string path = !target.empty() && target[0] == '/' ? target.substr(1) : folder + target;
    std::vector<std::string> parts;
    std::size_t start = 0;
    // The condition includes the end of the path, so the last segment is handled too; after it,
    // start is one past the size and the loop ends. Empty segments and "." are dropped.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string seg = path.substr(start, end - start);
        if (seg == "..") {
            // A ".." with nothing left to remove would climb above the root. "xl/../a.xml" is fine
            // and gives "a.xml", but "../a.xml" from the root folder is refused.
            if (parts.empty()) ThrowWorkbookException("the part name \"%.80s\" leaves the package", target.c_str());
            parts.pop_back();
        } else if (!seg.empty() && seg != ".") {
            parts.push_back(seg);
        }
        start = end + 1;
    }
    std::string out;
    for (const std::string& p : parts) out += (out.empty() ? "" : "/") + p;
    if (out.empty()) ThrowWorkbookException("a relationship names no part");
    return out;
}

// The slash stays on the result: "xl/workbook.xml" gives "xl/". A name without a folder, and the
// empty name that stands for the package itself, give an empty string.
std::string FolderOf_XlsxReader(const std::string& part) {
    std::size_t slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

struct CRelationship {
    std::string type;    // the last segment of the type URI ("worksheet", "sharedStrings", ...)
    std::string target;  // the resolved part, or the outside address for external targets
    // When this is set, target was not passed through ResolvePart and must not be looked up in the
    // archive.
    bool bExternal = false;
};

std::map<std::string, CRelationship> ReadRelationships(CZipPackage& zip, const std::string& part) {
    std::map<std::string, CRelationship> rels;
    // The relationships of "xl/workbook.xml" are kept in "xl/_rels/workbook.xml.rels". An empty
    // part name gives "_rels/.rels", the relationships of the whole package.
    std::string relsPart = FolderOf_XlsxReader(part) + "_rels/" + part.substr(FolderOf_XlsxReader(part).size()) + ".rels";
    auto text = zip.Read(relsPart);
    // A part without relationships usually has no such file, so its absence yields an empty map
    // rather than an error.
    if (!text) return rels;
    pugi::xml_document doc = Parse(*text, relsPart);
    ForChildren(doc.document_element(), "Relationship", [&](const pugi::xml_node& n) {
        CRelationship rel;
        std::string type = Attr(n, "Type").value();
        // Just the last segment is compared later, so the differing URI bases of the transitional
        // and strict formats make no difference. Without a slash rfind gives npos, npos + 1 wraps
        // to 0, and the whole text is kept.
        rel.type = type.substr(type.rfind('/') + 1);
        rel.bExternal = std::strcmp(Attr(n, "TargetMode").value(), "External") == 0;
        std::string target = Attr(n, "Target").value();
        // Internal targets are resolved here for all entries, so one that leaves the package ends
        // the reading even if nothing refers to it.
        rel.target = rel.bExternal ? target : ResolvePart(FolderOf_XlsxReader(part), target);
        // When an Id occurs twice, the later entry replaces the earlier one.
        rels[Attr(n, "Id").value()] = rel;
    });
    return rels;
}

// The pointer leads into the map, which has to outlive it. With several relationships of one type
// the first in the order of the Id texts wins, not the first in the file: "rId10" comes before
// "rId2".
const CRelationship* FindByType(const std::map<std::string, CRelationship>& rels, const char* type) {
    for (const auto& [id, rel] : rels)
        if (rel.type == type && !rel.bExternal) return &rel;
    return nullptr;
}

// ---- colours and styles -------------------------------------------------------------------------

struct CColorContext {
    std::vector<WorkbookColor> indexed;  // the file's own 64 indexed colours, or empty
    std::vector<WorkbookColor> theme;    // lt1, dk1, lt2, dk2, accent1-6, hlink, folHlink
};

WorkbookColor ParseHexColor(std::string_view s) {
    // Eight digits are alpha, red, green and blue; the alpha is dropped. "FF336699" gives
    // 0x336699, the same as "336699". Any other length or a character that is no hex digit gives
    // kNoColor.
    if (s.size() == 8) s.remove_prefix(2);
    unsigned v = 0;
    if (s.size() != 6) return kNoColor;
    auto [p, ec] = std::from_chars(s.data(), s.data() + 6, v, 16);
    return ec == std::errc() && p == s.data() + 6 ? static_cast<WorkbookColor>(v) : kNoColor;
}

WorkbookColor ApplyTint(WorkbookColor c, double tint) {
    // Leaving early keeps an untinted colour exact, without a round trip through floating point,
    // and keeps kNoColor from being taken for a colour.
    if (tint == 0 || c == kNoColor) return c;
    double r = ((c >> 16) & 0xFF) / 255.0, g = ((c >> 8) & 0xFF) / 255.0, b = (c & 0xFF) / 255.0;
    double mx = std::max({r, g, b}), mn = std::min({r, g, b});
    double l = (mx + mn) / 2, h = 0, s = 0;
    if (mx != mn) {
        // The colour is taken apart into hue, saturation and lightness. Neither divisor below can
        // be 0, because the largest and smallest component differ.
        double d = mx - mn;
        s = l > 0.5 ? d / (2 - mx - mn) : d / (mx + mn);
        h = mx == r ? (g - b) / d + (g < b ? 6 : 0) : mx == g ? (b - r) / d + 2 : (r - g) / d + 4;
        h /= 6;
    }
    // A negative tint darkens towards black, a positive one lightens towards white. White with
    // -0.25 has l = 1 * 0.75, which gives 0xBFBFBF; black with 0.4 has l = 0 * 0.6 + 0.4, which
    // gives 0x666666.
    l = tint < 0 ? l * (1 + tint) : l * (1 - tint) + tint;
    // One component from the hue t, which is first brought back into 0 to 1, as the calls shift it
    // by a third either way. It rises from p to q in the first sixth, stays at q until one half,
    // falls back until two thirds and then stays at p.
    auto hue = [](double p, double q, double t) {
        if (t < 0) t += 1;
        if (t > 1) t -= 1;
        if (t < 1.0 / 6) return p + (q - p) * 6 * t;
        if (t < 0.5) return q;
        if (t < 2.0 / 3) return p + (q - p) * (2.0 / 3 - t) * 6;
        return p;
    };
    if (s == 0) {
        r = g = b = l;
    } else {
        // Pure red with tint 0.5: l goes from 0.5 to 0.75, s is 1 and h is 0, so q = 1 and p =
        // 0.5. Red becomes 1, green and blue 0.5, and the result is 0xFF8080.
        double q = l < 0.5 ? l * (1 + s) : l + s - l * s, p = 2 * l - q;
        r = hue(p, q, h + 1.0 / 3);
        g = hue(p, q, h);
        b = hue(p, q, h - 1.0 / 3);
    }
    auto to = [](double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    return (to(r) << 16) | (to(g) << 8) | to(b);
}

WorkbookColor ReadColor(const pugi::xml_node& n, const CColorContext& ctx) {
    // A missing colour element and an automatic colour both mean that no colour is set. Callers
    // can thus pass the result of Child without testing it.
    if (!n || BoolAttr(n, "auto", false)) return kNoColor;
    WorkbookColor c = kNoColor;
    if (pugi::xml_attribute a = Attr(n, "rgb")) {
        c = ParseHexColor(a.value());
    } else if (pugi::xml_attribute a = Attr(n, "indexed")) {
        int i = a.as_int(-1);
        // The file's own table goes first. Numbers it does not cover, for instance all of them
        // when the file has no table, are left to the built-in colours.
        c = i >= 0 && i < static_cast<int>(ctx.indexed.size()) ? ctx.indexed[i] : WorkbookIndexedColor(i);
    } else if (pugi::xml_attribute a = Attr(n, "theme")) {
        int i = a.as_int(-1);
        if (i >= 0 && i < static_cast<int>(ctx.theme.size())) c = ctx.theme[i];
    }
    double tint = Attr(n, "tint").as_double(0);
    // A tint that is not finite counts as none, and the clamp to -1 to 1 keeps the lightness in
    // ApplyTint between 0 and 1.
    return ApplyTint(c, std::isfinite(tint) ? std::clamp(tint, -1.0, 1.0) : 0.0);
}

std::vector<WorkbookColor> ReadTheme(CZipPackage& zip, const std::string& part) {
    std::vector<WorkbookColor> theme;
    auto text = zip.Read(part);
    if (!text) return theme;
    pugi::xml_document doc = Parse(*text, part);
    pugi::xml_node scheme = Child(Child(doc.document_element(), "themeElements"), "clrScheme");
    std::map<std::string, WorkbookColor> byName;
    for (pugi::xml_node n = scheme.first_child(); n; n = n.next_sibling()) {
        if (n.type() != pugi::node_element) continue;
        WorkbookColor c = kNoColor;
        if (pugi::xml_node v = Child(n, "srgbClr")) c = ParseHexColor(Attr(v, "val").value());
        else if (pugi::xml_node v = Child(n, "sysClr")) c = ParseHexColor(Attr(v, "lastClr").value());
        byName[Local(n.name())] = c;
    }
    // Theme colour numbers of cells count light 1 before dark 1, and light 2 before dark 2.
    for (const char* name : {"lt1", "dk1", "lt2", "dk2", "accent1", "accent2", "accent3", "accent4", "accent5",
                             "accent6", "hlink", "folHlink"}) {
        auto it = byName.find(name);
        // A name the theme lacks still takes its place, with kNoColor. Skipping it would shift the
        // numbers of all colours after it.
        theme.push_back(it == byName.end() ? kNoColor : it->second);
    }
    return theme;
}

EBorderLine BorderLineOf(std::string_view s) {
    // "none", an absent style and an unknown name match nothing in the table and mean no line.
    for (const auto& [line, name] : kXlsxBorderNames)
        if (s == name) return line;
    return EBorderLine::None;
}

// The style table of the file: the index of each cell format in the workbook's table.
std::vector<std::uint32_t> ReadStyles(CWorkbook& book, CZipPackage& zip, const std::string& part, CColorContext& ctx,
                                      const CWorkbookLimits& limits) {
    std::vector<std::uint32_t> xfs;
    auto text = zip.Read(part);
    // Without the part the table is empty, and StyleOf then gives every cell style 0.
    if (!text) return xfs;
    pugi::xml_document doc = Parse(*text, part);
    pugi::xml_node root = doc.document_element();

    // The indexed colours have to be read first, since the fonts, fills and borders below look
    // colours up in ctx. The theme in ctx must already be filled by the caller for the same
    // reason.
    if (pugi::xml_node colors = Child(Child(root, "colors"), "indexedColors")) {
        ForChildren(colors, "rgbColor", [&](const pugi::xml_node& n) {
            if (ctx.indexed.size() < 64) ctx.indexed.push_back(ParseHexColor(Attr(n, "rgb").value()));
        });
        // The first eight of the 64 colours repeat the next eight, so the palette is the remaining
        // 56. A table that is not full leaves the workbook's palette alone, though ReadColor still
        // uses the entries it has.
        if (ctx.indexed.size() == 64) book.SetPalette(std::vector<WorkbookColor>(ctx.indexed.begin() + 8, ctx.indexed.end()));
    }

    std::map<long long, std::string> formats;
    ForChildren(Child(root, "numFmts"), "numFmt", [&](const pugi::xml_node& n) {
        formats[Attr(n, "numFmtId").as_llong(-1)] = Attr(n, "formatCode").value();
    });

    std::vector<CWorkbookStyle> fonts;  // only the font part is used
    ForChildren(Child(root, "fonts"), "font", [&](const pugi::xml_node& n) {
        if (fonts.size() >= static_cast<std::size_t>(limits.maxStyles)) ThrowWorkbookException("the part %s has too many fonts", part.c_str());
        CWorkbookStyle s;
        if (pugi::xml_node v = Child(n, "name")) s.fontName = Attr(v, "val").value();
        if (pugi::xml_node v = Child(n, "sz")) {
            double sz = Attr(v, "val").as_double(11);
            // A size outside 1 to 409 is ignored, and the font keeps the default size of a new
            // CWorkbookStyle.
            if (sz >= 1 && sz <= 409) s.fontSize = sz;
        }
        s.bold = FlagElement(n, "b");
        s.italic = FlagElement(n, "i");
        s.strike = FlagElement(n, "strike");
        // A bare <u/> has no val and means a single underline, so anything but an explicit "none"
        // counts. The kind of underline is not kept.
        if (pugi::xml_node u = Child(n, "u")) s.underline = std::strcmp(Attr(u, "val").value(), "none") != 0;
        s.fontColor = ReadColor(Child(n, "color"), ctx);
        fonts.push_back(s);
    });

    std::vector<CWorkbookStyle> fills;
    ForChildren(Child(root, "fills"), "fill", [&](const pugi::xml_node& n) {
        if (fills.size() >= static_cast<std::size_t>(limits.maxStyles)) ThrowWorkbookException("the part %s has too many fills", part.c_str());
        CWorkbookStyle s;
        if (pugi::xml_node p = Child(n, "patternFill")) {
            std::string type = Attr(p, "patternType").value();
            // A pattern fill that names colours but no pattern is solid.
            if (type.empty() && Child(p, "fgColor")) type = "solid";
            if (type != "none") s.fillPattern = type;
            s.fillColor = ReadColor(Child(p, "fgColor"), ctx);
            s.fillBackColor = ReadColor(Child(p, "bgColor"), ctx);
            // Without a pattern the colours are dropped as well, so a cell that is not filled
            // carries no fill colour.
            if (s.fillPattern.empty()) s.fillColor = s.fillBackColor = kNoColor;
        }
        fills.push_back(s);
    });

    std::vector<CWorkbookStyle> borders;
    ForChildren(Child(root, "borders"), "border", [&](const pugi::xml_node& n) {
        if (borders.size() >= static_cast<std::size_t>(limits.maxStyles)) ThrowWorkbookException("the part %s has too many borders", part.c_str());
        CWorkbookStyle s;
        auto edge = [&](const char* name, const char* alt, CWorkbookBorder& b) {
            pugi::xml_node e = Child(n, name);
            // Some files name the side borders by reading direction, start and end; these are
            // tried when left or right is absent.
            if (!e && alt) e = Child(n, alt);
            if (!e) return;
            b.line = BorderLineOf(Attr(e, "style").value());
            if (b.line != EBorderLine::None) b.color = ReadColor(Child(e, "color"), ctx);
        };
        edge("left", "start", s.left);
        edge("right", "end", s.right);
        edge("top", nullptr, s.top);
        edge("bottom", nullptr, s.bottom);
        edge("diagonal", nullptr, s.diagonal);
        s.diagonalUp = BoolAttr(n, "diagonalUp", false);
        s.diagonalDown = BoolAttr(n, "diagonalDown", false);
        borders.push_back(s);
    });

    ForChildren(Child(root, "cellXfs"), "xf", [&](const pugi::xml_node& n) {
        if (xfs.size() >= static_cast<std::size_t>(limits.maxStyles)) ThrowWorkbookException("the part %s has too many cell formats", part.c_str());
        CWorkbookStyle s;
        // An absent index counts as 0, the first entry. One outside the table gives null, and that
        // share of the format keeps its defaults instead of ending the reading.
        auto pick = [&](const char* attr, const std::vector<CWorkbookStyle>& table) -> const CWorkbookStyle* {
            long long i = Attr(n, attr).as_llong(0);
            return i >= 0 && i < static_cast<long long>(table.size()) ? &table[static_cast<std::size_t>(i)] : nullptr;
        };
        if (const CWorkbookStyle* f = pick("fontId", fonts)) {
            s.fontName = f->fontName;
            s.fontSize = f->fontSize;
            s.bold = f->bold, s.italic = f->italic, s.underline = f->underline, s.strike = f->strike;
            s.fontColor = f->fontColor;
        }
        if (const CWorkbookStyle* f = pick("fillId", fills)) {
            s.fillPattern = f->fillPattern;
            s.fillColor = f->fillColor;
            s.fillBackColor = f->fillBackColor;
        }
        if (const CWorkbookStyle* b = pick("borderId", borders)) {
            s.left = b->left, s.right = b->right, s.top = b->top, s.bottom = b->bottom, s.diagonal = b->diagonal;
            s.diagonalUp = b->diagonalUp, s.diagonalDown = b->diagonalDown;
        }
        long long fmt = Attr(n, "numFmtId").as_llong(0);
        // A format defined in the file wins over the built-in one with the same id. An id found in
        // neither place leaves the number format at its default.
        if (auto it = formats.find(fmt); it != formats.end()) s.numberFormat = it->second;
        else if (const char* builtin = XlsxBuiltinFormat(static_cast<int>(fmt))) s.numberFormat = builtin;
        if (pugi::xml_node a = Child(n, "alignment")) {
            s.horizontal = Attr(a, "horizontal").value();
            s.vertical = Attr(a, "vertical").value();
            s.wrapText = BoolAttr(a, "wrapText", false);
            // "general" and "bottom" are what a cell has without any alignment, so they are stored
            // as empty, the same as when they are absent.
            if (s.horizontal == "general") s.horizontal.clear();
            if (s.vertical == "bottom") s.vertical.clear();
        }
        // One entry is added per <xf>, none skipped, because cells refer to their format by its
        // position in this list. The value stored is the style's index in the workbook's table.
        xfs.push_back(book.InternStyle(s));
    });
    return xfs;
}

// ---- sheets -------------------------------------------------------------------------------------

struct CSheetContext {
    // The members are references to objects owned by ReadXlsxInto, so the context must not outlive
    // that call.
    CWorkbook& book;
    CZipPackage& zip;
    const std::vector<std::string>& strings;
    const std::vector<std::uint32_t>& xfs;
    const CWorkbookLimits& limits;
};

std::uint32_t StyleOf(const pugi::xml_node& n, const CSheetContext& ctx) {
    pugi::xml_attribute a = Attr(n, "s");
    if (!a) return 0;
    long long i = a.as_llong(-1);
    // The attribute holds a position in the file's format list, which xfs turns into an index of
    // the workbook's table. An absent or unknown position gives 0.
    return i >= 0 && i < static_cast<long long>(ctx.xfs.size()) ? ctx.xfs[static_cast<std::size_t>(i)] : 0;
}

void ReadCell(CWorksheet& sheet, const pugi::xml_node& c, int nRow, int nCol, const CSheetContext& ctx, const std::string& part) {
    std::string_view type = Attr(c, "t").value();
    pugi::xml_node v = Child(c, "v");
    pugi::xml_node f = Child(c, "f");
    pugi::xml_node is = Child(c, "is");
    std::uint32_t style = StyleOf(c, ctx);
    bool bValue = v || (type == "inlineStr" && is);
    // A cell with no value, no formula text and style 0 is left out before TouchCell is called, so
    // empty elements do not put entries into the sheet.
    if (!bValue && !(f && *f.text().get()) && style == 0) return;

    CWorkbookCell& cell = sheet.TouchCell(nRow, nCol);
    cell.style = style;
    // The formula is stored before the return below, so a formula without a stored result is kept
    // as well.
    if (f) cell.formula = DecodeXlsxEscapes(f.text().get());
    if (!bValue) return;
    const char* text = v.text().get();
    if (type == "s") {
        long long i;
        if (!ParseInt(text, i) || i < 0 || i >= static_cast<long long>(ctx.strings.size()))
            ThrowWorkbookException("the cell %s of %s refers to shared string \"%.20s\", which does not exist",
                                   CellReference(nRow, nCol).c_str(), part.c_str(), text);
        cell.kind = ECellKind::Text;
        // The shared strings were decoded by ItemText when they were loaded and must not be
        // decoded again: "_x005F_x0041_" stands for the text "_x0041_", and a second pass would
        // turn that into "A".
        cell.text = ctx.strings[static_cast<std::size_t>(i)];
    } else if (type == "inlineStr") {
        cell.kind = ECellKind::Text;
        cell.text = is ? ItemText(is) : DecodeXlsxEscapes(text);
    } else if (type == "str") {
        cell.kind = ECellKind::Text;
        cell.text = DecodeXlsxEscapes(text);
    } else if (type == "b") {
        cell.kind = ECellKind::Boolean;
        cell.number = std::strcmp(text, "0") != 0 && std::strcmp(text, "false") != 0 ? 1 : 0;
    } else if (type == "e") {
        cell.kind = ECellKind::Error;
        cell.text = DecodeXlsxEscapes(text);
    } else if (type == "d") {
        cell.kind = ECellKind::Text;  // an ISO date stored as text by a few writers
        cell.text = text;
    } else {
        // Numbers carry the type "n" or none at all; a type not listed above is also treated as a
        // number.
        double d;
        if (!ParseCellNumber(text, d)) {
            ThrowWorkbookException("the cell %s of %s holds \"%.20s\", which is no number", CellReference(nRow, nCol).c_str(),
                                   part.c_str(), text);
        } else if (std::isfinite(d)) {
            cell.kind = ECellKind::Number;
            cell.number = d;
        } else {
            // A number beyond the range of doubles, or an undefined one, is the error value that
            // a spreadsheet shows for it; the reader of the cell decides what it means.
            cell.kind = ECellKind::Error;
            cell.text = "#NUM!";
        }
    }
}

void ReadComments(CWorksheet& sheet, CSheetContext& ctx, const std::string& part) {
    auto text = ctx.zip.Read(part);
    // The relationship promised this part, so its absence is an error, unlike that of the styles
    // or the theme.
    if (!text) ThrowWorkbookException("the part %s is missing", part.c_str());
    pugi::xml_document doc = Parse(*text, part);
    std::vector<std::string> authors;
    ForChildren(Child(doc.document_element(), "authors"), "author",
                [&](const pugi::xml_node& n) { authors.push_back(n.text().get()); });
    ForChildren(Child(doc.document_element(), "commentList"), "comment", [&](const pugi::xml_node& n) {
        CCellRect ref;
        if (!ParseRectReference(Attr(n, "ref").value(), ref))
            ThrowWorkbookException("the part %s has a comment at \"%.20s\", which is no cell", part.c_str(), Attr(n, "ref").value());
        // A cell holds one comment: the first in the file is kept and later ones for the same cell
        // are dropped. Of a block reference, the top left cell counts.
        if (sheet.FindComment(ref.top, ref.left)) return;
        long long a = Attr(n, "authorId").as_llong(-1);
        // Authors are referred to by position, which is why even empty names are put on the list
        // above. An absent or unknown position gives a comment without an author.
        std::string author = a >= 0 && a < static_cast<long long>(authors.size()) ? authors[static_cast<std::size_t>(a)] : "";
        CWorkbookComment comment{ref.top, ref.left, author, ItemText(Child(n, "text"))};
        sheet.EditComments().push_back(comment);
    });
}

// One corner of a frame's two-cell anchor: the 0-based column and row of the file, and the
// offsets into those cells.
void ReadCorner(const pugi::xml_node& n, int& nRow, int& nCol, std::int64_t& rowOff, std::int64_t& colOff, const std::string& part) {
    long long col, row;
    // The file counts from 0, so the highest valid value is one below the maximum; 1 is added
    // afterwards because the model counts from 1. A corner element that is missing altogether
    // reads as empty text and fails here too.
    if (!ParseInt(Child(n, "col").text().get(), col) || !ParseInt(Child(n, "row").text().get(), row) || col < 0 ||
        row < 0 || col >= kMaxWorkbookColumns || row >= kMaxWorkbookRows)
        ThrowWorkbookException("the part %s anchors a drawing outside the worksheet", part.c_str());
    nCol = static_cast<int>(col) + 1;
    nRow = static_cast<int>(row) + 1;
    // A missing or negative offset becomes 0, so the corner never lies before its cell.
    colOff = std::max(0LL, Child(n, "colOff").text().as_llong(0));
    rowOff = std::max(0LL, Child(n, "rowOff").text().as_llong(0));
}

// The charts of a sheet's drawing; pictures and shapes are not kept.
void ReadDrawing(CWorksheet& sheet, CSheetContext& ctx, const std::string& part) {
    auto text = ctx.zip.Read(part);
    if (!text) ThrowWorkbookException("the part %s is missing", part.c_str());
    pugi::xml_document doc = Parse(*text, part);
    auto rels = ReadRelationships(ctx.zip, part);
    ForChildren(doc.document_element(), "twoCellAnchor", [&](const pugi::xml_node& anchor) {
        pugi::xml_node frame = Child(anchor, "graphicFrame");
        pugi::xml_node chartRef = Child(Child(Child(frame, "graphic"), "graphicData"), "chart");
        // An anchor that holds a picture or a shape has no chart reference and is passed over.
        if (!chartRef) return;
        auto rel = rels.find(RelId(chartRef));
        if (rel == rels.end() || rel->second.bExternal) ThrowWorkbookException("a chart of %s has no part", part.c_str());
        auto chartText = ctx.zip.Read(rel->second.target);
        if (!chartText) ThrowWorkbookException("the part %s is missing", rel->second.target.c_str());
        CWorkbookChart chart;
        try {
            ReadXlsxChartPart(*chartText, chart);
        } catch (const CWorkbookException& e) {
            ThrowWorkbookException("the part %s: %s", rel->second.target.c_str(), e.m_strText.GetString());
        }
        chart.name = Attr(Child(Child(frame, "nvGraphicFramePr"), "cNvPr"), "name").value();
        ReadCorner(Child(anchor, "from"), chart.anchor.top, chart.anchor.left, chart.topOffset, chart.leftOffset, part);
        ReadCorner(Child(anchor, "to"), chart.anchor.bottom, chart.anchor.right, chart.bottomOffset, chart.rightOffset, part);
        // The corners were checked one by one, not against each other. An end that lies before the
        // start is moved to the start's row or column, so the anchor is never inverted.
        if (chart.anchor.bottom < chart.anchor.top) chart.anchor.bottom = chart.anchor.top;
        if (chart.anchor.right < chart.anchor.left) chart.anchor.right = chart.anchor.left;
        sheet.EditCharts().push_back(std::move(chart));
    });
}

void ReadSheet(CWorksheet& sheet, CSheetContext& ctx, const std::string& part) {
    auto text = ctx.zip.Read(part);
    if (!text) ThrowWorkbookException("the part %s is missing", part.c_str());
    pugi::xml_document doc = Parse(*text, part);
    // The parsed document has its own copy, so the raw text, which may be large, is released
    // before the cells are built.
    text.reset();
    pugi::xml_node root = doc.document_element();

    if (pugi::xml_node fmt = Child(root, "sheetFormatPr"))
        sheet.SetDefaults(Attr(fmt, "defaultColWidth").as_double(0), Attr(fmt, "defaultRowHeight").as_double(0));

    ForChildren(Child(root, "cols"), "col", [&](const pugi::xml_node& n) {
        int first = static_cast<int>(IntAttr(n, "min", 1, kMaxWorkbookColumns, part));
        int last = static_cast<int>(IntAttr(n, "max", first, kMaxWorkbookColumns, part));
        // IntAttr lets 0 through, but columns count from 1. The limits on both ends also bound the
        // loop below.
        if (first < 1 || last < first) ThrowWorkbookException("the part %s has a bad column range", part.c_str());
        double width = Attr(n, "width").as_double(0);
        for (int c = first; c <= last; ++c) {
            CWorkbookColumn& col = sheet.TouchColumn(c);
            // std::clamp cannot put a NaN right, so values that are not finite are sorted out
            // first and become 0.
            col.width = std::isfinite(width) ? std::clamp(width, 0.0, 255.0) : 0;
            col.customWidth = BoolAttr(n, "customWidth", false);
            col.hidden = BoolAttr(n, "hidden", false);
            col.style = StyleOf(n, ctx);
        }
    });

    // Kept outside the lambda because a row without a number follows the one before it: after
    // r="5" comes row 6.
    int nRow = 0;
    ForChildren(Child(root, "sheetData"), "row", [&](const pugi::xml_node& r) {
        nRow = static_cast<int>(IntAttr(r, "r", nRow + 1, kMaxWorkbookRows, part));
        if (nRow < 1) ThrowWorkbookException("the part %s has a row 0", part.c_str());
        // A row gets an entry of its own when it has a height, is hidden or has a format. Other
        // rows exist merely through their cells.
        if (Attr(r, "ht") || BoolAttr(r, "hidden", false) || BoolAttr(r, "customFormat", false)) {
            CWorkbookRow& row = sheet.TouchRow(nRow);
            double ht = Attr(r, "ht").as_double(0);
            row.height = std::isfinite(ht) ? std::clamp(ht, 0.0, 409.0) : 0;
            row.customHeight = BoolAttr(r, "customHeight", false);
            row.hidden = BoolAttr(r, "hidden", false);
            // The style of a row counts only together with customFormat; without that flag the
            // row's s attribute is not used.
            if (BoolAttr(r, "customFormat", false)) {
                row.hasStyle = true;
                row.style = StyleOf(r, ctx);
            }
        }
        int nCol = 0;
        ForChildren(r, "c", [&](const pugi::xml_node& c) {
            int row = nRow;
            if (pugi::xml_attribute ref = Attr(c, "r")) {
                // The reference also sets nCol, from which a following cell without a reference
                // counts on: after B3 comes C3. The row it names has to be the row that encloses
                // it.
                if (!ParseCellReference(ref.value(), row, nCol) || row != nRow)
                    ThrowWorkbookException("the part %s has a cell \"%.20s\" out of place", part.c_str(), ref.value());
            } else if (++nCol > kMaxWorkbookColumns) {
                ThrowWorkbookException("the part %s has a row wider than the worksheet", part.c_str());
            }
            ReadCell(sheet, c, nRow, nCol, ctx, part);
        });
    });

    ForChildren(Child(root, "mergeCells"), "mergeCell", [&](const pugi::xml_node& n) {
        CCellRect rect;
        if (!ParseRectReference(Attr(n, "ref").value(), rect))
            ThrowWorkbookException("the part %s has a merged block \"%.20s\" that is no block", part.c_str(), Attr(n, "ref").value());
        // A merge of one cell joins nothing and is not kept.
        if (rect.IsSingleCell()) return;
        for (const CCellRect& m : sheet.GetMerges())
            if (m.Intersects(rect)) return;  // overlapping merges cannot exist; the later one is dropped
        sheet.EditMerges().push_back(rect);
    });

    auto rels = ReadRelationships(ctx.zip, part);
    ForChildren(Child(root, "hyperlinks"), "hyperlink", [&](const pugi::xml_node& n) {
        CWorkbookHyperlink link;
        if (!ParseRectReference(Attr(n, "ref").value(), link.ref))
            ThrowWorkbookException("the part %s has a link at \"%.20s\", which is no block", part.c_str(), Attr(n, "ref").value());
        // The address comes from an external relationship. A link to a place inside the workbook
        // has none and is described by its location alone.
        if (auto it = rels.find(RelId(n)); it != rels.end() && it->second.bExternal) link.address = it->second.target;
        link.location = Attr(n, "location").value();
        link.tooltip = Attr(n, "tooltip").value();
        link.display = Attr(n, "display").value();
        sheet.EditHyperlinks().push_back(link);
    });
    // The sheet's own XML has no element that points to its comments, so they are found by the
    // type of the relationship; the drawing below is found by its id.
    if (const CRelationship* comments = FindByType(rels, "comments")) ReadComments(sheet, ctx, comments->target);
    if (pugi::xml_node drawing = Child(root, "drawing")) {
        auto it = rels.find(RelId(drawing));
        if (it != rels.end() && !it->second.bExternal && it->second.type == "drawing") ReadDrawing(sheet, ctx, it->second.target);
    }
}

}  // namespace

// Fills book step by step: strings, theme and styles first, since cells refer to them by position,
// then the sheets. When an exception ends the reading, book keeps what was stored until then.
// pData has to stay valid for the whole call.
void ReadXlsxInto(CWorkbook& book, const void* pData, std::size_t nSize, const CWorkbookLimits& limits) {
    if (nSize > limits.maxFileSize) ThrowWorkbookException("the file is larger than %llu bytes", static_cast<unsigned long long>(limits.maxFileSize));
    CZipPackage zip(pData, nSize, limits);

    // The usual place of the main part, used when the package's relationships do not name another.
    std::string workbookPart = "xl/workbook.xml";
    auto packageRels = ReadRelationships(zip, "");
    if (const CRelationship* doc = FindByType(packageRels, "officeDocument")) workbookPart = doc->target;
    auto text = zip.Read(workbookPart);
    if (!text) ThrowWorkbookException("the part %s is missing", workbookPart.c_str());
    pugi::xml_document doc = Parse(*text, workbookPart);
    pugi::xml_node root = doc.document_element();
    if (!Is(root, "workbook")) ThrowWorkbookException("the part %s holds no workbook", workbookPart.c_str());
    book.SetDate1904(BoolAttr(Child(root, "workbookPr"), "date1904", false));

    auto rels = ReadRelationships(zip, workbookPart);
    std::vector<std::string> strings;
    if (const CRelationship* sst = FindByType(rels, "sharedStrings")) {
        // A missing string part is tolerated here, but a cell that then refers to a shared string
        // ends the reading in ReadCell.
        if (auto sstText = zip.Read(sst->target)) {
            pugi::xml_document sstDoc = Parse(*sstText, sst->target);
            sstText.reset();
            // Every item is added, even an empty one, because cells refer to strings by position.
            ForChildren(sstDoc.document_element(), "si", [&](const pugi::xml_node& si) { strings.push_back(ItemText(si)); });
        }
    }
    CColorContext colors;
    if (const CRelationship* theme = FindByType(rels, "theme")) colors.theme = ReadTheme(zip, theme->target);
    std::vector<std::uint32_t> xfs;
    // The theme has to be in colors before this call, since fonts, fills and borders turn theme
    // numbers into colours while they are read.
    if (const CRelationship* styles = FindByType(rels, "styles")) xfs = ReadStyles(book, zip, styles->target, colors, limits);

    // Worksheets in workbook order; chart sheets and other kinds are not worksheets.
    std::vector<std::pair<std::string, std::string>> sheets;  // name, part
    ForChildren(Child(root, "sheets"), "sheet", [&](const pugi::xml_node& n) {
        auto it = rels.find(RelId(n));
        if (it == rels.end()) ThrowWorkbookException("the sheet \"%.40s\" has no part", Attr(n, "name").value());
        if (it->second.type != "worksheet" || it->second.bExternal) return;
        if (static_cast<int>(sheets.size()) >= limits.maxSheets) ThrowWorkbookException("the workbook has too many sheets");
        sheets.emplace_back(Attr(n, "name").value(), it->second.target);
    });
    if (sheets.empty()) ThrowWorkbookException("the workbook has no worksheet");

    // The cell limit holds while the sheets are filled and is lifted after the last one, so it
    // bounds the file and not later work on the workbook.
    book.SetCellLimit(limits.maxCells);
    for (const auto& [name, part] : sheets) book.AppendSheetAsRead(name);
    CSheetContext ctx{book, zip, strings, xfs, limits};
    // The book counts its sheets from 1, the list from 0. All sheets were appended above in the
    // order of the list, so the positions agree.
    for (std::size_t i = 0; i < sheets.size(); ++i) ReadSheet(*book.GetSheet(static_cast<int>(i) + 1), ctx, sheets[i].second);
    book.SetCellLimit(UINT64_MAX);

    long long active = 0;
    if (pugi::xml_node view = Child(Child(root, "bookViews"), "workbookView")) active = Attr(view, "activeTab").as_llong(0);
    // The file counts from 0: with three worksheets, activeTab 2 selects sheet 3. A negative
    // number or one past the end selects the first sheet, which exists because an empty list was
    // refused above.
    book.SetActiveSheet(active >= 0 && active < static_cast<long long>(sheets.size()) ? static_cast<int>(active) + 1 : 1);
}
