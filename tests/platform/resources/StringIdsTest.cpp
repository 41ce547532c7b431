// Every string id the program's sources load has a text in both language scripts: the loads are
// found in the sources (LoadString, LoadText, Format and AfxMessageBox with an id as their first
// argument, AfxFormatString1/2 with one as their second, GetStringResource), the id given as a
// number or as a named constant (enum entry, constexpr or #define of the sources); and every
// constant named as a string id (kIds..., IDS_...), which may reach its load through a helper.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/resources/ResourceScript.h"

namespace StringIdsTest_cpp {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The text with comments blanked (line breaks kept, so that offsets give the same lines);
// string and character literals are kept.
std::string WithoutComments(const std::string& text) {
    std::string out = text;
    enum { kCode, kLine, kBlock, kString, kChar } state = kCode;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const char c = out[i], next = i + 1 < out.size() ? out[i + 1] : '\0';
        switch (state) {
        case kCode:
            if (c == '/' && next == '/') state = kLine, out[i] = ' ';
            else if (c == '/' && next == '*') state = kBlock, out[i] = ' ';
            else if (c == '"') state = kString;
            else if (c == '\'') state = kChar;
            break;
        case kLine:
            if (c == '\n') state = kCode;
            else out[i] = ' ';
            break;
        case kBlock:
            if (c == '*' && next == '/') out[i] = out[i + 1] = ' ', ++i, state = kCode;
            else if (c != '\n') out[i] = ' ';
            break;
        case kString:
        case kChar:
            if (c == '\\') ++i;
            else if ((state == kString && c == '"') || (state == kChar && c == '\'') || c == '\n') state = kCode;
            break;
        }
    }
    return out;
}

bool ParseNumber(const std::string& s, long long& value) {
    static const std::regex number(R"re(^(0[xX][0-9A-Fa-f]+|\d+)[uUlL]*$)re");
    if (!std::regex_match(s, number)) return false;
    // A 64-bit constant (a hash seed, a mask) is no string id: too large for one is no id.
    const unsigned long long u = std::stoull(s, nullptr, 0);
    if (u > 0xFFFFFFFFull) return false;
    value = static_cast<long long>(u);
    return true;
}

// A name that reads as a constant: kName, or upper case with underscores (IDS_..., AFX_IDS_...).
bool LooksConstant(const std::string& name) {
    static const std::regex constant(R"re(^(k[A-Z]\w*|[A-Z][A-Z0-9_]+)$)re");
    return std::regex_match(name, constant);
}

// Calls f(line, number) for each line of the text, numbered from 1.
void ForEachLine(const std::string& text, const std::function<void(const std::string&, int)>& f) {
    std::size_t nStart = 0;
    for (int nLine = 1; nStart <= text.size(); ++nLine) {
        const std::size_t nEnd = std::min(text.find('\n', nStart), text.size());
        f(text.substr(nStart, nEnd - nStart), nLine);
        nStart = nEnd + 1;
    }
}

struct CSourceFile {
    fs::path path;
    std::string text;                       // comments blanked
    std::map<std::string, long long> names; // the constants it defines
};

struct CLoad {
    std::string where;  // file:line
    std::string argument;
};

class CSourceScan {
public:
    explicit CSourceScan(const fs::path& root) {
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
            CSourceFile file{entry.path(), WithoutComments(ReadFile(entry.path())), {}};
            static const std::regex assigned(R"re(\b([A-Za-z_]\w*)\s*=\s*(0[xX][0-9A-Fa-f]+|\d+)[uUlL]*\s*[,;}])re");
            static const std::regex defined(R"re(#\s*define\s+([A-Za-z_]\w*)\s+\(?(0[xX][0-9A-Fa-f]+|\d+)[uUlL]*\)?\s*$)re");
            ForEachLine(file.text, [&](const std::string& line, int) {
                const bool bDefine = line.find("define") != std::string::npos;
                if (!bDefine && line.find('=') == std::string::npos) return;
                const std::regex& re = bDefine ? defined : assigned;
                for (std::sregex_iterator it(line.begin(), line.end(), re), end; it != end; ++it) {
                    const std::string name = (*it)[1];
                    if (!LooksConstant(name)) continue;
                    long long value = 0;
                    if (!ParseNumber((*it)[2], value)) continue;
                    file.names[name] = value;
                    m_global[name].insert(value);
                }
            });
            m_files.push_back(std::move(file));
        }
    }

    // The loads with the id argument as written.
    std::vector<CLoad> FindLoads() const {
        std::vector<CLoad> loads = FindLoadCalls();
        // Ids handed to a helper that loads them (a status line, a message of the context) are
        // named as string ids are: kIds... and IDS_...
        static const std::regex stringId(R"re(^(kIds[A-Z]\w*|IDS_\w+)$)re");
        for (const CSourceFile& file : m_files)
            for (const auto& [name, value] : file.names)
                if (std::regex_match(name, stringId)) loads.push_back({file.path.string() + ":0", name});
        return loads;
    }

    std::vector<CLoad> FindLoadCalls() const {
        // Each loader with the word a line must hold for the pattern to be tried.
        static const std::vector<std::pair<const char*, std::regex>> patterns = {
            {"LoadString", std::regex(R"re(\bLoadString\s*\(\s*([^,()"]+?)\s*\))re")},
            {"LoadText", std::regex(R"re(\bLoadText\s*\(\s*([^,()"]+?)\s*,)re")},
            {"AfxMessageBox", std::regex(R"re(\bAfxMessageBox\s*\(\s*([^,()"]+?)\s*[,)])re")},
            {"GetStringResource", std::regex(R"re(\bGetStringResource\s*\(\s*([^,()"]+?)\s*[,)])re")},
            {"Format", std::regex(R"re((?:\.|->)Format\s*\(\s*([^,()"]+?)\s*[,)])re")},
            {"AfxFormatString", std::regex(R"re(\bAfxFormatString[12]\s*\(\s*[^,()]+,\s*([^,()"]+?)\s*,)re")},
        };
        std::vector<CLoad> loads;
        for (const CSourceFile& file : m_files) {
            ForEachLine(file.text, [&](const std::string& line, int nLine) {
                for (const auto& [pszWord, re] : patterns) {
                    if (line.find(pszWord) == std::string::npos) continue;
                    for (std::sregex_iterator it(line.begin(), line.end(), re), end; it != end; ++it)
                        loads.push_back({file.path.string() + ":" + std::to_string(nLine), (*it)[1]});
                }
            });
        }
        return loads;
    }

    // The id an argument names: a number, or a constant of the file, of its header or source
    // beside it, or one the sources define with a single value. FALSE for anything else (a
    // variable, an expression, a name given different values in different places).
    bool Resolve(const CLoad& load, long long& value) const {
        std::string arg = load.argument;
        if (ParseNumber(arg, value)) return true;
        if (const auto colon = arg.rfind("::"); colon != std::string::npos) arg = arg.substr(colon + 2);
        if (!LooksConstant(arg)) return false;
        const std::string path = load.where.substr(0, load.where.rfind(':'));
        const fs::path stem = fs::path(path).replace_extension();
        for (const CSourceFile& file : m_files) {
            if (fs::path(file.path).replace_extension() != stem) continue;
            if (auto it = file.names.find(arg); it != file.names.end()) {
                value = it->second;
                return true;
            }
        }
        auto it = m_global.find(arg);
        if (it == m_global.end() || it->second.size() != 1) return false;
        value = *it->second.begin();
        return true;
    }

private:
    std::vector<CSourceFile> m_files;
    std::map<std::string, std::set<long long>> m_global;
};

TEST(StringIds, EveryLoadedIdHasATextInBothLanguages) {
    const fs::path root(KV_SOURCE_DIR);
    CResourceScript eng, jpn;
    CString error;
    ASSERT_TRUE(eng.Load((root / "resources/Orvane_eng.rc").c_str(), &error)) << error.GetString();
    ASSERT_TRUE(jpn.Load((root / "resources/Orvane_jpn.rc").c_str(), &error)) << error.GetString();

    CSourceScan scan(root / "src");
    const std::vector<CLoad> loads = scan.FindLoads();
    int nResolved = 0;
    std::map<long long, std::vector<std::string>> missing;
    for (const CLoad& load : loads) {
        long long id = 0;
        if (!scan.Resolve(load, id)) continue;
        nResolved++;
        const bool bEng = eng.FindString(static_cast<UINT>(id)) != nullptr;
        const bool bJpn = jpn.FindString(static_cast<UINT>(id)) != nullptr;
        if (!bEng || !bJpn)
            missing[id].push_back(load.where + std::string(bEng ? " (Japanese)" : bJpn ? " (English)" : " (both)"));
    }
    // The scan itself must have found the loads, or the test would pass on nothing.
    EXPECT_GT(nResolved, 500);
    for (const auto& [id, places] : missing) {
        std::string text;
        for (const std::string& p : places) text += "\n  " + p;
        ADD_FAILURE() << "string " << id << " has no text, loaded at:" << text;
    }
}

// The scan reads the forms the sources use, and leaves variables alone.
TEST(StringIds, TheScanResolvesNumbersAndConstants) {
    const fs::path dir = fs::temp_directory_path() / "kv_string_ids_scan";
    fs::remove_all(dir);
    fs::create_directories(dir / "a");
    std::ofstream(dir / "a/One.h") << "enum { IDD = 5, kMsgNone = 7001 };\n#define IDS_TWO 7002\n";
    std::ofstream(dir / "a/One.cpp") << "// LoadString(9999)\n"
                                        "void f() { CString s; s.LoadString(7003); s.Format(kMsgNone, 1);\n"
                                        "AfxMessageBox(IDS_TWO, MB_OK); s.LoadString(nID); s.Format(\"%d\", 1);\n"
                                        "s = LoadText(CDlg::kIdsCaption, \"\"); }\n";
    std::ofstream(dir / "a/Two.h") << "class CDlg { enum { kIdsCaption = 7004 }; };\n";
    CSourceScan scan(dir);
    std::set<long long> ids;
    int nUnresolved = 0;
    for (const CLoad& load : scan.FindLoads()) {
        long long id = 0;
        if (scan.Resolve(load, id)) ids.insert(id);
        else nUnresolved++;
    }
    EXPECT_EQ(ids, (std::set<long long>{7001, 7002, 7003, 7004}));
    EXPECT_EQ(nUnresolved, 1);  // the variable
    fs::remove_all(dir);
}

}  // namespace StringIdsTest_cpp
