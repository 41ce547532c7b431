// Chart parts of Office Open XML workbooks. A chart read from a file keeps its part: when it is
// written again only its title and series are replaced, and only when they were changed, so
// that the kind of chart, its axes and its formatting stay as their author made them. Charts of
// the engine's own start from a plain scatter chart with lines and markers.
#include <cstring>
#include <pugixml.hpp>
#include <sstream>

#include "platform/workbook/XlsxParts.h"

namespace XlsxCharts_cpp {

constexpr const char* kDrawingNs = "http://schemas.openxmlformats.org/drawingml/2006/main";

const char* LocalName(const char* name) {
    const char* colon = std::strrchr(name, ':');
    return colon ? colon + 1 : name;
}

bool IsNamed(const pugi::xml_node& n, const char* name) {
    return n.type() == pugi::node_element && std::strcmp(LocalName(n.name()), name) == 0;
}

pugi::xml_node ChildNamed(const pugi::xml_node& parent, const char* name) {
    for (pugi::xml_node n = parent.first_child(); n; n = n.next_sibling())
        if (IsNamed(n, name)) return n;
    return {};
}

bool EndsWith(const char* s, const char* tail) {
    std::size_t n = std::strlen(s), m = std::strlen(tail);
    return n >= m && std::strcmp(s + n - m, tail) == 0;
}

// The groups of series in the plot area: lineChart, scatterChart, barChart, ...
std::vector<pugi::xml_node> ChartGroups(const pugi::xml_node& plotArea) {
    std::vector<pugi::xml_node> groups;
    for (pugi::xml_node n = plotArea.first_child(); n; n = n.next_sibling())
        if (n.type() == pugi::node_element && EndsWith(LocalName(n.name()), "Chart")) groups.push_back(n);
    return groups;
}

// The formula of a reference element such as <c:tx><c:strRef><c:f>...</c:f></c:strRef></c:tx>.
std::string Formula(const pugi::xml_node& holder) {
    for (const char* kind : {"strRef", "numRef", "multiLvlStrRef"})
        if (pugi::xml_node ref = ChildNamed(holder, kind)) return ChildNamed(ref, "f").text().get();
    return {};
}

std::string TitleText(const pugi::xml_node& title) {
    pugi::xml_node tx = ChildNamed(title, "tx");
    if (pugi::xml_node rich = ChildNamed(tx, "rich")) {
        std::string text;
        bool bFirst = true;
        for (pugi::xml_node p = rich.first_child(); p; p = p.next_sibling()) {
            if (!IsNamed(p, "p")) continue;
            if (!bFirst) text += '\n';
            bFirst = false;
            for (pugi::xml_node r = p.first_child(); r; r = r.next_sibling())
                if (IsNamed(r, "r") || IsNamed(r, "fld")) text += ChildNamed(r, "t").text().get();
        }
        return text;
    }
    // A title taken from a cell: its last value.
    if (pugi::xml_node ref = ChildNamed(tx, "strRef"))
        return ChildNamed(ChildNamed(ChildNamed(ref, "strCache"), "pt"), "v").text().get();
    return {};
}

void ReadChartDocument(const pugi::xml_document& doc, CWorkbookChart& chart) {
    pugi::xml_node root = doc.document_element();
    pugi::xml_node c = ChildNamed(root, "chart");
    chart.title.clear();
    chart.series.clear();
    if (pugi::xml_node title = ChildNamed(c, "title")) chart.title = TitleText(title);
    for (const pugi::xml_node& group : ChartGroups(ChildNamed(c, "plotArea"))) {
        for (pugi::xml_node ser = group.first_child(); ser; ser = ser.next_sibling()) {
            if (!IsNamed(ser, "ser")) continue;
            CWorkbookChartSeries s;
            s.name = Formula(ChildNamed(ser, "tx"));
            pugi::xml_node cat = ChildNamed(ser, "cat");
            s.categories = Formula(cat ? cat : ChildNamed(ser, "xVal"));
            pugi::xml_node val = ChildNamed(ser, "val");
            s.values = Formula(val ? val : ChildNamed(ser, "yVal"));
            chart.series.push_back(std::move(s));
        }
    }
}

pugi::xml_document ParseChart(const std::string& text) {
    pugi::xml_document doc;
    pugi::xml_parse_result r = doc.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
    if (!r) ThrowWorkbookException("a chart part is not well-formed XML (%s at byte %lld)", r.description(),
                                   static_cast<long long>(r.offset));
    pugi::xml_node root = doc.document_element();
    if (!root || !IsNamed(root, "chartSpace")) ThrowWorkbookException("a chart part holds no chart");
    return doc;
}

// The prefix ("a:" or empty) with which the document names the elements of a namespace; the
// namespace is declared on the root with the fallback prefix when the document has none for it.
std::string PrefixOf(pugi::xml_node root, const char* ns, const char* fallback) {
    for (pugi::xml_attribute a = root.first_attribute(); a; a = a.next_attribute()) {
        if (std::strcmp(a.value(), ns) != 0) continue;
        if (std::strcmp(a.name(), "xmlns") == 0) return {};
        if (std::strncmp(a.name(), "xmlns:", 6) == 0) return std::string(a.name() + 6) + ":";
    }
    root.append_attribute(("xmlns:" + std::string(fallback)).c_str()) = ns;
    return std::string(fallback) + ":";
}

class CChartEditor {
public:
    explicit CChartEditor(pugi::xml_document& doc) : m_root(doc.document_element()) {
        // New elements take the prefix of the chart's own root element.
        const char* colon = std::strchr(m_root.name(), ':');
        m_c = colon ? std::string(m_root.name(), static_cast<std::size_t>(colon - m_root.name()) + 1) : std::string();
        m_chart = ChildNamed(m_root, "chart");
        if (!m_chart) m_chart = m_root.append_child((m_c + "chart").c_str());
    }

    void SetTitle(const std::string& text) {
        pugi::xml_node title = ChildNamed(m_chart, "title");
        pugi::xml_node deleted = ChildNamed(m_chart, "autoTitleDeleted");
        if (!deleted) {
            deleted = title ? m_chart.insert_child_after((m_c + "autoTitleDeleted").c_str(), title)
                            : m_chart.prepend_child((m_c + "autoTitleDeleted").c_str());
        }
        SetVal(deleted, text.empty() ? "1" : "0");
        if (text.empty()) {
            if (title) m_chart.remove_child(title);
            return;
        }
        const std::string a = PrefixOf(m_root, kDrawingNs, "a");
        if (!title) {
            title = m_chart.prepend_child((m_c + "title").c_str());
            SetVal(title.append_child((m_c + "overlay").c_str()), "0");
        }
        pugi::xml_node tx = ChildNamed(title, "tx");
        pugi::xml_node rich = ChildNamed(tx, "rich");
        if (!rich) {
            if (tx) title.remove_child(tx);
            tx = title.prepend_child((m_c + "tx").c_str());
            rich = tx.append_child((m_c + "rich").c_str());
            rich.append_child((a + "bodyPr").c_str());
        }
        // The first run keeps its formatting and takes the whole text; other runs and
        // paragraphs go.
        pugi::xml_node p = ChildNamed(rich, "p");
        if (!p) p = rich.append_child((a + "p").c_str());
        for (pugi::xml_node n = p.next_sibling(); n;) {
            pugi::xml_node next = n.next_sibling();
            if (IsNamed(n, "p")) rich.remove_child(n);
            n = next;
        }
        pugi::xml_node run = ChildNamed(p, "r");
        for (pugi::xml_node n = p.first_child(); n;) {
            pugi::xml_node next = n.next_sibling();
            if (n != run && !IsNamed(n, "pPr") && !IsNamed(n, "endParaRPr")) p.remove_child(n);
            n = next;
        }
        if (!run) {
            pugi::xml_node end = ChildNamed(p, "endParaRPr");
            run = end ? p.insert_child_before((a + "r").c_str(), end) : p.append_child((a + "r").c_str());
        }
        pugi::xml_node t = ChildNamed(run, "t");
        if (!t) t = run.append_child((a + "t").c_str());
        // What XML cannot carry (control characters, broken UTF-8) is shown as U+FFFD.
        std::string shown;
        for (std::size_t i = 0; i < text.size();) {
            const std::size_t n = XmlCharLength(text, i);
            const unsigned char ch = static_cast<unsigned char>(text[i]);
            if (n == 0 || (ch < 0x20 && ch != '\t' && ch != '\n')) {
                shown += "\xEF\xBF\xBD";
                ++i;
            } else {
                shown.append(text, i, n);
                i += n;
            }
        }
        t.text().set(shown.c_str());
    }

    // The series go into the first group of the plot area, those of other groups are removed.
    void SetSeries(const std::vector<CWorkbookChartSeries>& series) {
        // A chart without a plot has nowhere to show series: it is written as it was read.
        std::vector<pugi::xml_node> groups = ChartGroups(ChildNamed(m_chart, "plotArea"));
        if (groups.empty()) return;
        for (std::size_t g = 1; g < groups.size(); ++g) RemoveChildren(groups[g], "ser");
        pugi::xml_node group = groups[0];
        const bool bXY = IsNamed(group, "scatterChart") || IsNamed(group, "bubbleChart");
        std::vector<pugi::xml_node> sers;
        for (pugi::xml_node n = group.first_child(); n; n = n.next_sibling())
            if (IsNamed(n, "ser")) sers.push_back(n);
        for (std::size_t i = series.size(); i < sers.size(); ++i) group.remove_child(sers[i]);
        sers.resize(std::min(sers.size(), series.size()));
        for (std::size_t i = 0; i < series.size(); ++i) {
            pugi::xml_node ser;
            if (i < sers.size()) {
                ser = sers[i];
            } else if (!sers.empty()) {
                // A new series is made like the last, but takes the chart's colour of its own
                // place rather than the last one's colours.
                ser = group.insert_copy_after(sers.back(), sers.back());
                RemoveChildren(ser, "spPr");
                RemoveChildren(ser, "dPt");
                RemoveChildren(ChildNamed(ser, "marker"), "spPr");
                sers.push_back(ser);
            } else {
                ser = InsertFirstSeries(group);
                sers.push_back(ser);
            }
            WriteSeries(ser, series[i], static_cast<int>(i), bXY);
        }
    }

    // Parts that the package does not carry along (an embedded workbook, drawn shapes) are
    // no longer referred to.
    void DropRelationships() {
        std::vector<pugi::xml_node> drop;
        for (pugi::xml_node n = m_root.first_child(); n; n = n.next_sibling()) {
            for (pugi::xml_attribute at = n.first_attribute(); at; at = at.next_attribute())
                if (std::strchr(at.name(), ':') && std::strcmp(LocalName(at.name()), "id") == 0) drop.push_back(n);
        }
        for (pugi::xml_node& n : drop) m_root.remove_child(n);
    }

private:
    static void SetVal(pugi::xml_node n, const char* value) {
        pugi::xml_attribute a = n.attribute("val");
        if (!a) a = n.append_attribute("val");
        a = value;
    }

    static void RemoveChildren(pugi::xml_node parent, const char* name) {
        for (pugi::xml_node n = parent.first_child(); n;) {
            pugi::xml_node next = n.next_sibling();
            if (IsNamed(n, name)) parent.remove_child(n);
            n = next;
        }
    }

    // The first series of a group stands after the group's leading settings.
    pugi::xml_node InsertFirstSeries(pugi::xml_node group) {
        for (pugi::xml_node n = group.first_child(); n; n = n.next_sibling()) {
            if (n.type() != pugi::node_element) continue;
            const char* name = LocalName(n.name());
            if (std::strcmp(name, "barDir") && std::strcmp(name, "grouping") && std::strcmp(name, "varyColors") &&
                std::strcmp(name, "scatterStyle") && std::strcmp(name, "radarStyle") && std::strcmp(name, "wireframe"))
                return group.insert_child_before((m_c + "ser").c_str(), n);
        }
        return group.append_child((m_c + "ser").c_str());
    }

    pugi::xml_node Reference(pugi::xml_node holder, const char* kind, const std::string& formula) {
        holder.append_child((m_c + kind).c_str()).append_child((m_c + "f").c_str()).text().set(formula.c_str());
        return holder;
    }

    void WriteSeries(pugi::xml_node ser, const CWorkbookChartSeries& s, int nIndex, bool bXY) {
        for (const char* name : {"tx", "cat", "val", "xVal", "yVal"}) RemoveChildren(ser, name);
        pugi::xml_node idx = ChildNamed(ser, "idx");
        if (!idx) idx = ser.prepend_child((m_c + "idx").c_str());
        pugi::xml_node order = ChildNamed(ser, "order");
        if (!order) order = ser.insert_child_after((m_c + "order").c_str(), idx);
        const std::string index = std::to_string(nIndex);
        SetVal(idx, index.c_str());
        SetVal(order, index.c_str());
        if (!s.name.empty()) Reference(ser.insert_child_after((m_c + "tx").c_str(), order), "strRef", s.name);
        // Categories and values stand before the series' closing settings.
        pugi::xml_node before;
        for (pugi::xml_node n = ser.first_child(); n && !before; n = n.next_sibling())
            for (const char* name : {"smooth", "shape", "extLst", "bubbleSize", "bubble3D"})
                if (IsNamed(n, name)) before = n;
        auto add = [&](const char* name) {
            return before ? ser.insert_child_before((m_c + name).c_str(), before) : ser.append_child((m_c + name).c_str());
        };
        if (!s.categories.empty()) Reference(add(bXY ? "xVal" : "cat"), "numRef", s.categories);
        if (!s.values.empty()) Reference(add(bXY ? "yVal" : "val"), "numRef", s.values);
    }

    pugi::xml_node m_root, m_chart;
    std::string m_c;
};

// The engine's own chart: lines with markers over two value axes, a legend on the right.
const char* const kNewChart =
    "<c:chartSpace xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" "
    "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<c:roundedCorners val=\"0\"/><c:chart><c:autoTitleDeleted val=\"1\"/><c:plotArea><c:layout/>"
    "<c:scatterChart><c:scatterStyle val=\"lineMarker\"/><c:varyColors val=\"0\"/>"
    "<c:axId val=\"500000001\"/><c:axId val=\"500000002\"/></c:scatterChart>"
    "<c:valAx><c:axId val=\"500000001\"/><c:scaling><c:orientation val=\"minMax\"/></c:scaling><c:delete val=\"0\"/>"
    "<c:axPos val=\"b\"/><c:numFmt formatCode=\"General\" sourceLinked=\"1\"/><c:tickLblPos val=\"nextTo\"/>"
    "<c:crossAx val=\"500000002\"/><c:crosses val=\"autoZero\"/><c:crossBetween val=\"midCat\"/></c:valAx>"
    "<c:valAx><c:axId val=\"500000002\"/><c:scaling><c:orientation val=\"minMax\"/></c:scaling><c:delete val=\"0\"/>"
    "<c:axPos val=\"l\"/><c:majorGridlines/><c:numFmt formatCode=\"General\" sourceLinked=\"1\"/>"
    "<c:tickLblPos val=\"nextTo\"/><c:crossAx val=\"500000001\"/><c:crosses val=\"autoZero\"/>"
    "<c:crossBetween val=\"midCat\"/></c:valAx></c:plotArea>"
    "<c:legend><c:legendPos val=\"r\"/><c:overlay val=\"0\"/></c:legend><c:plotVisOnly val=\"1\"/></c:chart>"
    "</c:chartSpace>";

}  // namespace XlsxCharts_cpp

void ReadXlsxChartPart(const std::string& text, CWorkbookChart& chart) {
    pugi::xml_document doc = XlsxCharts_cpp::ParseChart(text);
    XlsxCharts_cpp::ReadChartDocument(doc, chart);
    chart.part = text;
}

std::string WriteXlsxChartPart(const CWorkbookChart& chart) {
    const bool bNew = chart.part.empty();
    pugi::xml_document doc = XlsxCharts_cpp::ParseChart(bNew ? std::string(XlsxCharts_cpp::kNewChart) : chart.part);
    CWorkbookChart asRead;
    XlsxCharts_cpp::ReadChartDocument(doc, asRead);
    XlsxCharts_cpp::CChartEditor editor(doc);
    if (bNew || asRead.title != chart.title) editor.SetTitle(chart.title);
    if (bNew || asRead.series != chart.series) editor.SetSeries(chart.series);
    editor.DropRelationships();
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
    doc.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return out.str();
}
