// Fields of tab-separated lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/TextFields.h"

namespace {

TEST(TextFields, SplitTabsKeepsEveryField) {
    const struct {
        const char* what;
        const char* line;
        std::vector<std::string> expected;
    } cases[] = {
        {"empty line", "", {""}},
        {"no tab", "<CLF>", {"<CLF>"}},
        {"three fields", "a\tb c\t1.5", {"a", "b c", "1.5"}},
        {"empty fields between and at the ends", "\ta\t\tb\t", {"", "a", "", "b", ""}},
        {"only tabs", "\t\t", {"", "", ""}},
    };
    // The list starts with a stale entry and is reused by each case, so a SplitTabs that appended
    // instead of replacing would fail at the first case, which expects one empty field.
    std::vector<CString> fields = {"left over"};
    for (const auto& c : cases) {
        SplitTabs(c.line, fields);
        std::vector<std::string> got;
        // Copied into std::string so that a mismatch prints as readable text.
        for (const CString& f : fields) got.push_back(f.GetString());
        EXPECT_EQ(got, c.expected) << c.what;
    }
}

}  // namespace
