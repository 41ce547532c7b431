// The token stream of the legacy model's neutral-file text: tokens, quotes, comments, line ends
// and lines of any length.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "model/NeutralFileTokens.h"

namespace {

// Every token of the text, in order ("no token" outcomes are asked past).
std::vector<std::string> Tokens(const std::string& text) {
    std::istringstream in(text);
    CNeutralFileTokenStream stream(in);
    std::vector<std::string> tokens;
    while (stream.NextToken()) tokens.push_back(stream.GetToken().str());
    return tokens;
}

using List = std::vector<std::string>;

TEST(TokenStream, CutsTheTextIntoTokens) {
    struct Case {
        const char* what;
        std::string text;
        List tokens;
    };
    const Case cases[] = {
        {"single-quoted name", "NODE_NAME 'Plate 1'\n", {"NODE_NAME", "Plate 1"}},
        {"double-quoted name", "NODE_NAME \"Plate 1\"\n", {"NODE_NAME", "Plate 1"}},
        {"punctuation", "POSITION (1.5,2,3)\n", {"POSITION", "(", "1.5", ",", "2", ",", "3", ")"}},
        {"brace after a word", "abc{\n", {"abc", "{"}},
        {"comma dropped inside quotes", "'a,b (c)'\n", {"ab (c)"}},
        {"quote opened inside a token", "ab'c d'\n", {"abc d"}},
        {"other quote inside quotes", "'say \"hi\"' \"it's\"\n", {"say \"hi\"", "it's"}},
        {"empty quotes", "NAME ''\n", {"NAME", ""}},
        {"comment with trailing blanks", "   # Isolators   \nNEXT\n", {"# Isolators   ", "NEXT"}},
        {"hash inside a token", "x#y\n", {"x#y"}},
        {"empty and blank lines", "\n   \n\t\nA\n\n", {"A"}},
        {"unmatched quote runs to the line end", "'open { x\nB\n", {"open { x", "B"}},
        {"last line without line feed", "A B\nC D", {"A", "B", "C", "D"}},
        {"a single last line without line feed", "END_OF_FILE", {"END_OF_FILE"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Tokens(c.text), c.tokens) << c.what;
}

// A plain token ends at the first blank, punctuation mark, NUL or line end, wherever it falls in
// the token and whatever the token begins with; every other byte (a CR within a line, '+', '#',
// '|', control and high bytes) belongs to it.
TEST(TokenStream, PlainTokensEndAtTheirFirstDelimiterWhereverItFalls) {
    for (const std::string first : {"w", "+", "\xFE", "\xAC"})
        for (std::size_t n = 1; n <= 33; ++n) {
            const std::string word = first + std::string(n - 1, 'w');
            for (int b = 0; b < 256; ++b) {
                const char c = static_cast<char>(b);
                if (c == '\n' || c == '"' || c == '\'') continue;  // a line end and quotes: cases above
                List expected;
                if (c == ' ' || c == '\t' || c == '\0') expected = {word};
                else if (std::string_view("{}(),").find(c) != std::string_view::npos) expected = {word, std::string(1, c)};
                else expected = {word + c + "tail"};
                if (c == ' ' || c == '\t' || expected.size() == 2) expected.push_back("tail");
                expected.push_back("Z");
                EXPECT_EQ(Tokens(word + c + "tail\nZ"), expected) << "length " << n << ", byte " << b;
            }
            // The line or the text ends within the word that holds the token.
            EXPECT_EQ(Tokens(word), (List{word})) << n;
            EXPECT_EQ(Tokens(word + "\nZ"), (List{word, "Z"})) << n;
            EXPECT_EQ(Tokens(word + "\r\nZ"), (List{word, "Z"})) << n;
        }
}

// A keyword is found in its token by case-sensitive substring search, wherever it stands and
// whatever its length; a token shorter than the keyword never holds it.
TEST(TokenStream, TokensHoldKeywordsAnywhereInThem) {
    for (const std::string& keyword :
         std::vector<std::string>{"A", "FLX", "NODE", "PLATE_FLEX", "PLATE_FLEX_XSEA_NAME", std::string(40, 'K')})
        for (std::size_t nBefore = 0; nBefore <= 9; ++nBefore)
            for (std::size_t nAfter = 0; nAfter <= 9; nAfter += 3) {
                const std::string token = std::string(nBefore, 'x') + keyword + std::string(nAfter, 'y');
                EXPECT_TRUE(CNeutralToken(token).Holds(keyword)) << token;
                std::string changed = token;
                changed[nBefore + keyword.size() - 1] = 'z';  // the keyword's last byte differs
                EXPECT_FALSE(CNeutralToken(changed).Holds(keyword)) << changed;
                changed = token;
                changed[nBefore] = static_cast<char>(changed[nBefore] + 32);  // its first byte in lower case
                EXPECT_FALSE(CNeutralToken(changed).Holds(keyword)) << changed;
            }
    EXPECT_FALSE(CNeutralToken(std::string_view("NOD")).Holds("NODE"));
    EXPECT_TRUE(CNeutralToken(std::string_view("NODE_ID")).Holds(""));
}

TEST(TokenStream, CrLfLineEndsChangeNothing) {
    const std::string text = "NODES {\n NODE { NODE_ID 1 NODE_NAME 'Corner' POSITION (0,1.5,-2) }\n# c\n}\n";
    std::string crlf;
    for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(Tokens(crlf), Tokens(text));
    EXPECT_EQ(Tokens("# comment\r\nA"), (List{"# comment", "A"}));
}

TEST(TokenStream, ReadsLinesAndTokensOfAnyLength) {
    const std::string word(100000, 'w');
    EXPECT_EQ(Tokens("A " + word + " B\nC\n"), (List{"A", word, "B", "C"}));
    const std::string comment = "#" + std::string(99999, 'c');
    EXPECT_EQ(Tokens(comment + "\nD"), (List{comment, "D"}));
}

TEST(TokenStream, ReportsNoTokenAtEachNewLineAndTheEnd) {
    std::istringstream in("\nA\n");
    CNeutralFileTokenStream stream(in);
    EXPECT_EQ(stream.NeutralFileNextToken(), CNeutralFileTokenStream::outcomeNoToken);  // first line read
    EXPECT_EQ(stream.NeutralFileNextToken(), CNeutralFileTokenStream::outcomeNoToken);  // "A" line read
    EXPECT_EQ(stream.NeutralFileNextToken(), CNeutralFileTokenStream::outcomeToken);
    EXPECT_EQ(stream.GetToken(), "A");
    EXPECT_EQ(stream.GetTokenLine(), 2);
    EXPECT_EQ(stream.NeutralFileNextToken(), CNeutralFileTokenStream::outcomeEndOfStream);
    EXPECT_EQ(stream.NeutralFileNextToken(), CNeutralFileTokenStream::outcomeEndOfStream);
}

// A token is handed out as a view; one kept while the stream reads on keeps its text, whether
// it is a run of its line, a quoted text, or a text joined from quotes and words.
TEST(TokenStream, TokensKeptWhileTheStreamReadsOnKeepTheirText) {
    const std::string text = "ab'c d' 'a,b' x{ \"q\" 'open\n# note\nB 'x,y'z tail";
    std::istringstream in(text);
    CNeutralFileTokenStream stream(in);
    std::vector<CNeutralToken> kept;
    while (stream.NextToken()) kept.push_back(stream.Token());
    const List expected = {"abc d", "ab", "x", "{", "q", "open", "# note", "B", "xy", "z", "tail"};
    ASSERT_EQ(kept.size(), expected.size());
    for (std::size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(std::string(kept[i]), expected[i]) << i;
    EXPECT_EQ(Tokens(text), expected);
}

// Each reading has a stream of its own: what one left in its line never reaches another.
TEST(TokenStream, EachReadingStartsAfresh) {
    std::istringstream first("A B C\n");
    CNeutralFileTokenStream one(first);
    ASSERT_TRUE(one.NextToken());
    EXPECT_EQ(one.GetToken(), "A");
    std::istringstream second("X\n");
    CNeutralFileTokenStream two(second);
    ASSERT_TRUE(two.NextToken());
    EXPECT_EQ(two.GetToken(), "X");
    EXPECT_FALSE(two.NextToken());
}

}  // namespace
