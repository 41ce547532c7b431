// The neutral file's tokenizer and the scanning routines over the stored lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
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

// A text kept as one, split as the import splits a file: at line feeds, a carriage return before
// one dropped, a line cut at a NUL byte.
void KeepAsOneText(CHSEAStringList& lines, const std::string& text) {
    std::vector<CHSEAStringList::CSpan> spans;
    std::size_t nStart = 0;
    auto add = [&](std::size_t nEnd) {
        std::size_t nLength = nEnd - nStart;
        if (nEnd < text.size() && nLength > 0 && text[nEnd - 1] == '\r') nLength--;
        const std::size_t nNul = text.find('\0', nStart);
        if (nNul < nStart + nLength) nLength = nNul - nStart;
        spans.push_back({static_cast<std::uint32_t>(nStart), static_cast<std::uint32_t>(nLength)});
    };
    for (std::size_t i = 0; i < text.size(); i++)
        if (text[i] == '\n') {
            add(i);
            nStart = i + 1;
        }
    if (nStart < text.size()) add(text.size());
    lines.RemoveAll();
    lines.AppendText(std::string(text), std::move(spans));
    lines.ResetPosition();
}

TEST(NeutralTokenizer, TheTokensOfAWholeTextAreThoseOfItsLines) {
    // Lines of every length, so that tokens, carriage returns and line feeds fall on each side of
    // every 64-byte boundary; a few lines with quotes or NUL bytes; the last line without its
    // line feed or ending in a lone carriage return.
    const char alphabet[] = {'a', 'B', '7', ' ', '\t', ',', '(', ')', '{', '\r', '"', '\0'};
    unsigned seed = 777;
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return seed >> 16;
    };
    for (int nText = 0; nText < 60; nText++) {
        std::string text;
        const int nLines = 1 + static_cast<int>(next() % 40);
        for (int nLine = 0; nLine < nLines; nLine++) {
            const std::size_t nLength = next() % 70;
            const bool bPlain = next() % 4 != 0;
            std::string line;
            while (line.size() < nLength) {
                char ch = alphabet[next() % sizeof alphabet];
                if (bPlain && (ch == '"' || ch == '\0')) ch = 'x';
                line += next() % 2 ? static_cast<char>('a' + next() % 26) : ch;
            }
            if (next() % 3 == 0) line = (next() % 2 ? "KEY\t\"A name\"\t{" : "FACE 12 {");
            text += line;
            if (nLine + 1 < nLines || nText % 3 != 0) text += next() % 2 ? "\r\n" : "\n";
            else if (nText % 2 == 0) text += "\r";
        }
        // The lines split here, and split and tokenized in one pass by the reader; the tokens of
        // both are read from the one text.
        CHSEAStringList reference, read;
        KeepAsOneText(reference, text);
        NeutralLinesAppendText(read, std::string(text));
        ASSERT_NE(read.GetText(), nullptr);
        ASSERT_EQ(read.GetCount(), reference.GetCount()) << "text " << nText;
        if (nText % 2) NeutralLinesDropTokens(read);  // made again at the first read
        for (CHSEAStringList* pLines : {&read, &reference}) {
        CHSEAStringList& lines = *pLines;
        CNeutralTokenList tokens;
        std::vector<int> expectedStarts;
        for (int i = 0; i < lines.GetCount(); i++) {
            ASSERT_EQ(lines.GetLineView(i), reference.GetLineView(i)) << "text " << nText << " line " << i;
            const V expected = Tokens(std::string(lines.GetLineView(i)));
            if (expected.size() == 3 && expected[2] == "{") expectedStarts.push_back(i);
            ASSERT_EQ(NeutralLinesReadTokens(lines, tokens), static_cast<int>(expected.size())) << "text " << nText << " line " << i;
            V got;
            for (int t = 0; t < tokens.GetCount(); t++) got.push_back(std::string(tokens[t]));
            ASSERT_EQ(got, expected) << "text " << nText << " line " << i;
            if (!expected.empty()) {
                EXPECT_EQ(tokens.First(), expected.front());
                EXPECT_EQ(tokens.Last(), expected.back());
            }
        }
        EXPECT_EQ(NeutralLinesReadTokens(lines, tokens), -1);
        EXPECT_TRUE(tokens.IsEmpty());
        // The block starts, from the first line on, and again from a line in the middle.
        lines.ResetPosition();
        std::vector<int> starts;
        while (NeutralLinesReadBlockStart(lines, tokens)) {
            starts.push_back(static_cast<int>(lines.GetPosition()) - 1);
            EXPECT_EQ(tokens[2], "{");
        }
        EXPECT_EQ(starts, expectedStarts) << "text " << nText;
        lines.SetPosition(static_cast<UINT>(lines.GetCount() / 2));
        auto it = std::lower_bound(expectedStarts.begin(), expectedStarts.end(), lines.GetCount() / 2);
        EXPECT_EQ(NeutralLinesReadBlockStart(lines, tokens) == TRUE, it != expectedStarts.end());
        if (it != expectedStarts.end()) EXPECT_EQ(static_cast<int>(lines.GetPosition()) - 1, *it);
        }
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
        // A block start on the cursor's line, and lines that only look like one.
        {"FACE", {"FACE 7 {x", "FACE 8 {"}, TRUE, "7", 1},
        {"FACE", {"FACE {1 {", "FACE 8 {"}, TRUE, "", 1},
        {"FACE", {"FACE }1 {", "FACE 8 {"}, TRUE, "8", 2},
        {"FACE", {"FACES 1 {", "FACE 8 {"}, TRUE, "8", 2},
        {"FACE", {"NODE FACE {", "x {"}, TRUE, "", 1},
        {"FACE", {"FACE \"a b\" {", "FACE 8 {"}, TRUE, "a b", 1},
        {"FACE", {"FACE 7 }", "FACE 8 {"}, TRUE, "8", 2},
    };
    // The same from lines kept as strings and from lines kept as one text with its tokens.
    for (bool bOneText : {false, true}) {
        for (const Case& c : cases) {
            if (bOneText) {
                std::string text;
                for (const char* line : c.lines) text += std::string(line) + "\r\n";
                lines.RemoveAll();
                NeutralLinesAppendText(lines, std::move(text));
                lines.ResetPosition();
                ASSERT_NE(lines.GetText(), nullptr);
            } else {
                Fill(lines, c.lines);
            }
            CString name("junk");
            EXPECT_EQ(NeutralLinesFindBlock(lines, c.keyword, name), c.found) << c.lines[0] << " one text " << bOneText;
            EXPECT_EQ(name, c.name) << c.lines[0] << " one text " << bOneText;
            EXPECT_EQ(lines.GetPosition(), c.cursor) << c.lines[0] << " one text " << bOneText;
        }
    }
}

// From every line of a text, the next line holding a keyword is the one a line-by-line search
// finds: hits in the next lines and many kilobytes on, across the first few kilobytes searched
// apart from the rest, after many words that share the keyword's first character, and a
// keyword cut by a line end, which no line holds.
TEST(NeutralLines, SkipLinesWithoutFindsTheLineOfTheNextHit) {
    std::string text;
    std::vector<std::string> lineTexts;
    auto addLine = [&](const std::string& line) {
        text += line + "\r\n";
        lineTexts.push_back(line);
    };
    unsigned seed = 99;
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return seed >> 16;
    };
    for (int nGroup = 0; nGroup < 12; nGroup++) {
        // Gaps of a few lines up to about 8 kB, so that hits fall on both sides of 4,096 bytes.
        const int nFiller = nGroup % 3 == 0 ? 1 + static_cast<int>(next() % 4) : static_cast<int>(next() % 700);
        for (int i = 0; i < nFiller; i++) addLine(i % 5 == 0 ? "\tNODE_ID\t" + std::to_string(i) : "\tA_B_C_D\t_x_");
        if (nGroup % 4 == 3) addLine("SHELL_AREA_CONNEC");  // the keyword cut by the line end
        if (nGroup % 4 == 3) addLine("TION\tFACE");
        addLine(nGroup % 2 ? "SHELL_LINE_CONNECTION\t\"L\"\t{" : "\tCONNECTED_TO\t\"FACE_CONNECTION\"");
    }
    CHSEAStringList oneText, strings;
    NeutralLinesAppendText(oneText, std::string(text));
    ASSERT_NE(oneText.GetText(), nullptr);
    for (const std::string& line : lineTexts) strings.Add(line.c_str());
    ASSERT_EQ(oneText.GetCount(), strings.GetCount());
    for (const char* keyword : {"_CONNECTION", "FACE", "{", "TION\tFACE"}) {
        for (UINT nFrom = 0; nFrom <= static_cast<UINT>(lineTexts.size()); nFrom++) {
            UINT nExpected = nFrom;
            while (nExpected < lineTexts.size() && lineTexts[nExpected].find(keyword) == std::string::npos) nExpected++;
            for (CHSEAStringList* pLines : {&oneText, &strings}) {
                pLines->SetPosition(nFrom);
                ASSERT_EQ(NeutralLinesSkipLinesWithout(*pLines, keyword) == TRUE, nExpected < lineTexts.size())
                    << keyword << " from " << nFrom;
                ASSERT_EQ(pLines->GetPosition(), std::min<UINT>(nExpected, static_cast<UINT>(lineTexts.size())))
                    << keyword << " from " << nFrom << (pLines == &oneText ? " one text" : " strings");
            }
        }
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
    // The whole token must be the integer; a refused one leaves the value as it was.
    EXPECT_TRUE(NeutralParseInteger("12", n));
    for (const char* text : {"1.5", "8k", "Hz", "12 ", ""}) {
        EXPECT_FALSE(NeutralParseInteger(text, n)) << text;
        EXPECT_EQ(n, 12) << text;
    }
    EXPECT_DOUBLE_EQ(NeutralAtof("1.5e-5"), 1.5e-5);
    // Every form reads as the C library reads it, to the last bit.
    for (const char* text : {"0.1", "-0", "-0.0", "1.", ".5", "-.5", "0.30000000000000004", "9007199254740992",
                             "9007199254740993", "123456789012345678901", "1234567.125", "0.0000000000000000000001",
                             "0.00000000000000000000001", "-17.25", "1.7976931348623157", "00000000000000000000012.5",
                             "1.5e3", "1.5e", "12abc", "0x10", ".", "-", "-.", "1.2.3", "1..2", "-5.", "900719925474099.2",
                             "900719925474099.3", "123456789.0123456789", "1234567890123456789", ".0000000000000000001", "Hz"}) {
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
    // A NUL byte ends the number, as it ends the C string.
    using namespace std::string_view_literals;
    for (std::string_view text : {"12\0" "5"sv, "1.5\0" "7"sv, "0x1\0" "f"sv, "1e\0" "5"sv, " 7\0" "1"sv, "+3\0" "1"sv}) {
        const std::string cut(text.substr(0, text.find('\0')));
        EXPECT_EQ(NeutralAtof(text), std::strtod(cut.c_str(), nullptr)) << cut;
        EXPECT_EQ(NeutralAtoi(text), std::atoi(cut.c_str())) << cut;
    }
}

}  // namespace
