// The neutral file's tokenizer and the scanning routines over the stored lines.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/StringList.h"
#include "import/NeutralFile.h"

namespace {

std::vector<std::string> Tokens(const std::string& line) {
    CNeutralTokenList list;
    list.Tokenize(line);
    std::vector<std::string> out;
    for (int i = 0; i < list.GetCount(); i++) out.push_back(std::string(list[i]));
    return out;
}

void Fill(CHSEAStringList& lines, const std::vector<const char*>& texts) {
    lines.RemoveAll();
    for (const char* t : texts) lines.Add(t);
    lines.ResetPosition();
}

using V = std::vector<std::string>;

TEST(NeutralTokenizer, SplitsAtSeparatorsAndKeepsQuotedTextWhole) {
    struct Case {
        const char* line;
        V tokens;
    } cases[] = {
        {"DIMENSIONS ( 1,2,3 )", {"DIMENSIONS", "1", "2", "3"}},
        {"SPECTRUM\t\"Pressure load\"\t{", {"SPECTRUM", "Pressure load", "{"}},
        {"FLAT_PLATE \"a, (b) c\" {", {"FLAT_PLATE", "a, (b) c", "{"}},
        {"POSITION\t( 0.5, -1e-3, 2 )", {"POSITION", "0.5", "-1e-3", "2"}},
        {"", {}},
        {"   \t,,()  ", {}},
        // An empty pair of quotes ends the line's tokens.
        {"A \"\" B", {"A"}},
        // A quote in the middle of a token opens quoted text that belongs to the same token.
        {"ab\"c d\"e f", {"ab" "c d", "e", "f"}},
        // An unclosed quote runs to the end of the line; a line feed ends a token in quotes too.
        {"NAME \"open ended", {"NAME", "open ended"}},
        {"X \"a\nb\" c", {"X", "a", "b c"}},
        {"# START_FREQ comment", {"#", "START_FREQ", "comment"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Tokens(c.line), c.tokens) << c.line;
}

TEST(NeutralTokenizer, TakesTokensOfAnyLength) {
    std::string longName(5000, 'x');
    V tokens = Tokens("FLUID \"" + longName + "\" {");
    ASSERT_EQ(tokens.size(), 3u);
    EXPECT_EQ(tokens[1], longName);
    EXPECT_EQ(Tokens(longName + " 1"), (V{longName, "1"}));
}

// The token list gives what the tokenizer gives, token by token, for lines of every length up to
// past 64 bytes made of separators, quotes, NULs and ordinary characters.
TEST(NeutralTokenizer, ListAgreesWithTheTokenizerOnEveryLine) {
    const char alphabet[] = {'a', 'B', '7', '.', '-', ' ', '\t', '\n', ',', '(', ')', '"', '\0', '{', '\r'};
    unsigned seed = 12345;
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return seed >> 16;
    };
    CNeutralTokenList list;
    for (int nLine = 0; nLine < 4000; nLine++) {
        const std::size_t nLength = next() % 80;
        const bool bNoQuotes = nLine % 2 == 0;  // the common case, and quotes now and then
        std::string line;
        while (line.size() < nLength) {
            const char ch = alphabet[next() % sizeof alphabet];
            if (!(bNoQuotes && ch == '"')) line += next() % 3 ? static_cast<char>('a' + next() % 26) : ch;
        }
        V expected;
        CNeutralLineTokenizer tokenizer(line);
        CString token;
        while (tokenizer.Next(token)) expected.push_back(token.str());
        list.Tokenize(line);
        V tokens;
        for (int i = 0; i < list.GetCount(); i++) tokens.push_back(std::string(list[i]));
        ASSERT_EQ(tokens, expected) << "line " << nLine;
    }
}

TEST(NeutralTokenizer, NextTokenDrainsALineAndStartsAgain) {
    const char* line = "NODE_ID\t7";
    EXPECT_STREQ(NeutralLineNextToken(line), "NODE_ID");
    EXPECT_STREQ(NeutralLineNextToken(line), "7");
    EXPECT_EQ(NeutralLineNextToken(line), nullptr);
    EXPECT_STREQ(NeutralLineNextToken(line), "NODE_ID");  // from the start again
    EXPECT_STREQ(NeutralLineNextToken("OTHER 1"), "OTHER");  // a new line starts at its start
    EXPECT_STREQ(NeutralLineNextToken("OTHER 1"), "1");
    EXPECT_EQ(NeutralLineNextToken("OTHER 1"), nullptr);
}

TEST(NeutralLines, ReadTokensCountsAndEndsWithMinusOne) {
    CHSEAStringList lines;
    Fill(lines, {"A B", "", "C"});
    CNeutralTokenList tokens;
    EXPECT_EQ(NeutralLinesReadTokens(lines, tokens), 2);
    EXPECT_EQ(NeutralLinesReadTokens(lines, tokens), 0);
    EXPECT_EQ(NeutralLinesReadTokens(lines, tokens), 1);
    EXPECT_EQ(tokens[0], "C");
    EXPECT_EQ(NeutralLinesReadTokens(lines, tokens), -1);
    EXPECT_EQ(tokens.GetCount(), 0);
}

TEST(NeutralLines, KeywordValueIsTheTokenAfterTheKeyword) {
    CHSEAStringList lines;
    struct Case {
        std::vector<const char*> lines;
        BOOL found;
        const char* value;
        UINT cursorAfter;
    } cases[] = {
        {{"x", "START_FREQ 100 Hz", "y"}, TRUE, "100", 2},  // a unit word is never the value
        {{"START_FREQ"}, FALSE, "", 1},                     // no value after the keyword
        {{"a", "b"}, FALSE, "", 2},
        {{"# about START_FREQ here", "START_FREQ 5"}, TRUE, "here", 1},
    };
    for (const Case& c : cases) {
        Fill(lines, c.lines);
        CString value("junk");
        EXPECT_EQ(NeutralLinesFindKeywordValue(lines, "START_FREQ", value), c.found) << c.lines[0];
        EXPECT_EQ(value, c.value) << c.lines[0];
        EXPECT_EQ(lines.GetPosition(), c.cursorAfter) << c.lines[0];
    }
}

TEST(NeutralLines, NumbersMustBeWholeNumbers) {
    CHSEAStringList lines;
    struct Case {
        const char* line;
        BOOL found;
        double value;
    } cases[] = {
        {"END_FREQ\t8000", TRUE, 8000},
        {"END_FREQ 8000 Hz", TRUE, 8000},
        {"END_FREQ Hz 8000", FALSE, -1},
        {"END_FREQ 8k", FALSE, -1},
        {"END_FREQ 1.5e3", TRUE, 1500},
    };
    for (const Case& c : cases) {
        Fill(lines, {c.line});
        double d = -1;
        EXPECT_EQ(NeutralLinesFindDouble(lines, "END_FREQ", d), c.found) << c.line;
        EXPECT_EQ(d, c.value) << c.line;
    }
    Fill(lines, {"NEUTRAL_FILE_REVISION 12", "NEUTRAL_FILE_REVISION 1.5"});
    int n = -1;
    EXPECT_TRUE(NeutralLinesFindInteger(lines, "NEUTRAL_FILE_REVISION", n));
    EXPECT_EQ(n, 12);
    EXPECT_FALSE(NeutralLinesFindInteger(lines, "NEUTRAL_FILE_REVISION", n));
    EXPECT_EQ(n, 12);
}

TEST(NeutralLines, FindBlockFollowsKeywordNameAndBraceOverLines) {
    CHSEAStringList lines;
    struct Case {
        const char* keyword;
        std::vector<const char*> lines;
        BOOL found;
        const char* name;
        UINT cursor;
    } cases[] = {
        {"OPTIONS", {"OPTIONS {", "x"}, TRUE, "", 1},
        {"FACE", {"a", "FACE", "12", "{", "b"}, TRUE, "12", 4},
        {"NODES", {"NODES \"all\" {"}, TRUE, "all", 1},
        {"OPTIONS", {"OPTIONS }", "other {"}, FALSE, "", 2},  // a "}" abandons the match
        {"OPTIONS", {"OPTIONS x y", "{"}, TRUE, "x", 2},
        {"OPTIONS", {"nothing"}, FALSE, "", 1},
    };
    for (const Case& c : cases) {
        Fill(lines, c.lines);
        CString name("junk");
        EXPECT_EQ(NeutralLinesFindBlock(lines, c.keyword, name), c.found) << c.lines[0];
        EXPECT_EQ(name, c.name) << c.lines[0];
        EXPECT_EQ(lines.GetPosition(), c.cursor) << c.lines[0];
    }
}

TEST(NeutralNumbers, AtoiAndAtofGiveZeroForText) {
    EXPECT_EQ(NeutralAtoi("12"), 12);
    EXPECT_EQ(NeutralAtoi("abc"), 0);
    EXPECT_EQ(NeutralAtoi("7x"), 7);
    EXPECT_EQ(NeutralAtoi("99999999999999"), 2147483647);
    // Beyond the range of long, and beyond 64 bits, the value stays clamped.
    EXPECT_EQ(NeutralAtoi("18446744073709551616"), 2147483647);
    EXPECT_EQ(NeutralAtoi("-99999999999999999999999"), -2147483647 - 1);
    EXPECT_EQ(NeutralAtoi("-2147483648"), -2147483647 - 1);
    int n = 0;
    EXPECT_FALSE(NeutralParseInteger("9223372036854775808", n));
    EXPECT_TRUE(NeutralParseInteger("-2147483648", n));
    EXPECT_EQ(n, -2147483647 - 1);
    EXPECT_DOUBLE_EQ(NeutralAtof("1.5e-5"), 1.5e-5);
    // Every form reads as the C library reads it, to the last bit.
    for (const char* text : {"0.1", "-0", "-0.0", "1.", ".5", "-.5", "0.30000000000000004", "9007199254740992",
                             "9007199254740993", "123456789012345678901", "1234567.125", "0.0000000000000000000001",
                             "0.00000000000000000000001", "-17.25", "1.7976931348623157", "00000000000000000000012.5",
                             "1.5e3", "1.5e", "12abc", "0x10"}) {
        char* pEnd = nullptr;
        const double expected = std::strtod(text, &pEnd);
        const double atof = NeutralAtof(text);
        EXPECT_EQ(std::memcmp(&atof, &expected, sizeof atof), 0) << text;
        // A whole number only, and then the same bits.
        double d = 0;
        EXPECT_EQ(NeutralParseDouble(text, d), *pEnd == '\0') << text;
        if (*pEnd == '\0') {
            EXPECT_EQ(std::memcmp(&d, &expected, sizeof d), 0) << text;
        }
    }
    EXPECT_EQ(NeutralAtof("kg"), 0.0);
}

}  // namespace
