// The texts users read in file dialogs and windows: every file filter of the English and
// Japanese resource scripts, and of the program's own, names its patterns once in the Qt file
// dialog, and no resource string holds a misspelling found before.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "qt/QtHost.h"

namespace {

// The quoted strings of every resource script, with the file they come from.
std::vector<std::pair<std::string, std::string>> ResourceStrings() {
    std::vector<std::pair<std::string, std::string>> all;
    const std::regex quoted("\"((?:[^\"]|\"\")*)\"");
    for (const auto& entry : std::filesystem::directory_iterator(std::string(KV_SOURCE_DIR) + "/resources")) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".rc") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string s = text.str();
        for (auto it = std::sregex_iterator(s.begin(), s.end(), quoted); it != std::sregex_iterator(); ++it)
            all.emplace_back(name, (*it)[1].str());
    }
    return all;
}

// The (description, patterns) pairs of a filter "A (*.a)|*.a|B|*.b||".
std::vector<std::pair<std::string, std::string>> FilterPairs(const std::string& filter) {
    std::vector<std::string> parts;
    std::string part;
    for (char ch : filter) {
        if (ch == '|') {
            parts.push_back(part);
            part.clear();
        } else {
            part += ch;
        }
    }
    std::vector<std::pair<std::string, std::string>> pairs;
    for (size_t i = 0; i + 1 < parts.size() && !parts[i].empty(); i += 2) pairs.emplace_back(parts[i], parts[i + 1]);
    return pairs;
}

size_t Count(const std::string& s, const std::string& what) {
    size_t n = 0;
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
    return n;
}

} // namespace

TEST(QtFileFilters, ANameListsItsPatternsOnce) {
    const struct {
        const char* desc;
        const char* patterns;
        const char* shown;
    } cases[] = {
        {"Excel File (*.xls)", "*.xls", "Excel File (*.xls)"},
        {"Excel Files(*.xls;*.xlsx)", "*.xls;*.xlsx", "Excel Files (*.xls *.xlsx)"},
        {"All Files (*.*)", "*.*", "All Files (*.*)"},
        {"Projects", "*.qvr", "Projects (*.qvr)"},
    };
    for (const auto& c : cases) EXPECT_EQ(KvQtNameFilter(c.desc, c.patterns), c.shown) << c.desc;

    int filters = 0;
    for (const auto& [file, text] : ResourceStrings()) {
        for (const auto& [desc, patterns] : FilterPairs(text)) {
            if (patterns.find('*') == std::string::npos) continue;
            ++filters;
            const std::string shown = KvQtNameFilter(desc, patterns);
            EXPECT_EQ(Count(shown, "("), 1u) << file << ": " << shown;
        }
    }
    EXPECT_GT(filters, 8);
}

TEST(QtResourceTexts, NoStringHoldsAKnownMisspelling) {
    const char* misspelt[] = {"Inpurt", "Excel File (*.xls) (*.xls)"};
    for (const auto& [file, text] : ResourceStrings())
        for (const char* m : misspelt) EXPECT_EQ(text.find(m), std::string::npos) << file << ": " << text;
}

// A string id or a dialog template id given twice in the scripts of one language would show
// one of the two in both places.
TEST(QtResourceTexts, EachIdHasOneStringAndOneTemplatePerLanguage) {
    const std::regex entry(R"(^\s+(\d+)\s+")"), dialog(R"(^(\d+)\s+DIALOGEX?\b)");
    for (const char* language : {"_eng.rc", "_jpn.rc"}) {
        std::map<int, std::string> strings, dialogs;
        for (const auto& file : std::filesystem::directory_iterator(std::string(KV_SOURCE_DIR) + "/resources")) {
            const std::string name = file.path().filename().string();
            if (name.size() < 7 || name.compare(name.size() - 7, 7, language) != 0) continue;
            std::ifstream in(file.path());
            bool inTable = false;
            for (std::string line; std::getline(in, line);) {
                if (line.rfind("STRINGTABLE", 0) == 0) inTable = true;
                if (line.rfind("END", 0) == 0) inTable = false;
                std::smatch m;
                if (inTable && std::regex_search(line, m, entry)) {
                    const auto [it, added] = strings.emplace(std::stoi(m[1].str()), name);
                    EXPECT_TRUE(added) << "string " << m[1] << " in " << it->second << " and " << name;
                } else if (!inTable && std::regex_search(line, m, dialog)) {
                    const auto [it, added] = dialogs.emplace(std::stoi(m[1].str()), name);
                    EXPECT_TRUE(added) << "dialog " << m[1] << " in " << it->second << " and " << name;
                }
            }
        }
        EXPECT_GT(strings.size(), 100u) << language;
        EXPECT_GT(dialogs.size(), 50u) << language;
    }
}
