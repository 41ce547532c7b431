// The text neutral file of the outside SEA program: its tokenizer and the scanning routines over
// the stored lines that every element reader uses.
//
// A line splits into tokens at blanks, tabs, line feeds, commas, "(" and ")". A double quote
// starts a quoted token: the quote is dropped, separators inside the quotes belong to the token,
// and the closing quote ends the token and is skipped. A token also ends at the end of the line,
// inside quotes too. An empty token (the end of the line, or an empty pair of quotes) ends the
// line's tokens. Tokens have no length limit.
//
// The stored lines are a CHSEAStringList; its read position is the cursor: the index of the line
// that the next read returns. The lines are read as views (CHSEAStringList::GetLineView). When
// they are kept as one text, the whole text is tokenized once, in one pass, into a table of token
// bounds kept with the text (with the lines of its block starts); the scans search the text
// directly and hand out each line's tokens from that table.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/StringList.h"
#include "platform/base/String.h"

// Tokenizes one line from its start; the line must outlive the tokenizer.
class CNeutralLineTokenizer {
public:
    explicit CNeutralLineTokenizer(std::string_view line, std::size_t nPos = 0) : m_line(line), m_nPos(nPos) {}

    // The next token into strToken; FALSE (and the position back at the line's start) when the
    // line has no further token.
    BOOL Next(CString& strToken);
    void Reset() { m_nPos = 0; }
    std::size_t GetPosition() const { return m_nPos; }

private:
    std::string_view m_line;
    std::size_t m_nPos = 0;
};

// The tokens of one line, as views into the line (or into the list, for a token that a quote
// splits in two pieces): valid until the line or the list changes. The storage is kept between
// lines, so that reading many lines allocates nothing.
class CNeutralTokenList {
public:
    int GetCount() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }
    // No range check.
    std::string_view GetAt(int nIndex) const {
        if (m_pStarts) {
            const std::uint32_t nStart = m_pStarts[nIndex];
            return std::string_view(m_pBase + nStart, m_pEnds[nIndex] - nStart);
        }
        if (nIndex < kInline) return std::string_view(m_first[nIndex].p, m_first[nIndex].n);
        return m_more[static_cast<std::size_t>(nIndex - kInline)];
    }
    std::string_view operator[](int nIndex) const { return GetAt(nIndex); }
    // The first and last token; the empty text when there is none.
    std::string_view First() const { return m_nCount > 0 ? GetAt(0) : std::string_view(); }
    std::string_view Last() const { return m_nCount > 0 ? GetAt(m_nCount - 1) : std::string_view(); }
    // True when the line has exactly n tokens and the first one is the keyword.
    BOOL Is(LPCTSTR lpszKeyword, int nCount) const { return m_nCount == nCount && First() == lpszKeyword; }

    void RemoveAll() {
        m_nCount = 0;
        m_pStarts = nullptr;
    }
    // Splits the line into this list; returns the count.
    int Tokenize(std::string_view line);
    // Takes the tokens as they are (views that must stay valid while the list holds them).
    void Assign(const std::string_view* pTokens, int nCount);
    // Takes the tokens of a table without copying them: token i is the text from pBase +
    // pStarts[i] to pBase + pEnds[i]. The table must stay valid while the list holds them.
    void Bind(const char* pBase, const std::uint32_t* pStarts, const std::uint32_t* pEnds, int nCount) {
        m_pBase = pBase;
        m_pStarts = pStarts;
        m_pEnds = pEnds;
        m_nCount = nCount;
    }

private:
    void Push(std::string_view token) {
        if (m_nCount < kInline)
            m_first[m_nCount] = {token.data(), token.size()};
        else
            m_more.push_back(token);
        m_nCount++;
    }

    // The first tokens live in the list itself: a list made for a few lines allocates nothing.
    // They are left unset until written, since a list is made for each element read.
    static constexpr int kInline = 8;
    struct CView {
        const char* p;
        std::size_t n;
    };
    CView m_first[kInline];
    std::vector<std::string_view> m_more;
    std::vector<std::unique_ptr<std::string>> m_joined;  // tokens of two pieces
    int m_nCount = 0;
    // The table of bound tokens; null while the tokens are the list's own.
    const char* m_pBase = nullptr;
    const std::uint32_t* m_pStarts = nullptr;
    const std::uint32_t* m_pEnds = nullptr;
};

// The next token of the line, or null at its end. The position is kept per thread between
// calls on the same line and returns to the line's start after its last token; the token stays
// valid until the next call.
LPCTSTR NeutralLineNextToken(LPCTSTR lpszLine);

// From the cursor, the first line with a token equal to the keyword: the value is the token after
// the keyword, and the cursor stands after that line. FALSE with an empty value when no line from
// the cursor on has the keyword, or when the keyword is its line's last token.
BOOL NeutralLinesFindKeywordValue(CHSEAStringList& lines, LPCTSTR lpszKeyword, CString& strValue);
// From the cursor, the keyword followed by an optional name and "{", possibly over several
// lines; a "}" after the keyword abandons the match. TRUE with the cursor after the line of the
// "{" (the name empty when "{" follows the keyword directly); FALSE at the end of the lines.
BOOL NeutralLinesFindBlock(CHSEAStringList& lines, LPCTSTR lpszKeyword, CString& strName);
// Appends a text below 4 GB to the lines, split as text-mode reading splits a file: a line ends
// at a line feed, a carriage return just before it is dropped, the last line needs no line feed,
// and a line ends at a NUL byte as its C string would. The text is tokenized in the same pass;
// an empty list keeps the text and its tokens as they are.
void NeutralLinesAppendText(CHSEAStringList& lines, std::string&& text);
// Lets the tokens made for lines kept as one text go (they are made again at their next use):
// a reader that has read the lines calls it, so that the table does not live as long as the text.
void NeutralLinesDropTokens(CHSEAStringList& lines);
// The token table of lines kept as one text, as the text cache of the list holds it: per line
// its first token (with kSlow for the few lines whose tokens are kept apart), then one more entry;
// token i is the text from pText + pStarts[i] to pText + pEnds[i]. Element readers read a line
// for each call of NeutralLinesReadTokens, so its common case (a line of the table) is inline.
struct CNeutralLineTable {
    static constexpr std::uint32_t kSlow = 0x80000000u;
    const char* pText = nullptr;
    std::size_t nLines = 0;
    const std::uint32_t* pLineFirst = nullptr;
    const std::uint32_t* pStarts = nullptr;
    const std::uint32_t* pEnds = nullptr;
};
// Every other case: lines kept as strings, the end of the lines, the few lines, a table not made yet.
int NeutralLinesReadTokensSlow(CHSEAStringList& lines, CNeutralTokenList& tokens);

// The tokens of the next line into the list: their number (0 for an empty line), or -1 (and an
// empty list) when there is no next line.
inline int NeutralLinesReadTokens(CHSEAStringList& lines, CNeutralTokenList& tokens) {
    if (const std::shared_ptr<void>* pCache = lines.GetTextCache(); pCache && *pCache) {
        const CNeutralLineTable& table = *static_cast<const CNeutralLineTable*>(pCache->get());
        const UINT nPos = lines.GetPosition();
        if (nPos < table.nLines) {
            const std::uint32_t nFirst = table.pLineFirst[nPos];
            if (!(nFirst & CNeutralLineTable::kSlow)) {
                // The list's own position (no list type moves it otherwise), without a virtual call.
                lines.CHSEAStringList::SetPosition(nPos + 1);
                const int nCount = static_cast<int>((table.pLineFirst[nPos + 1] & ~CNeutralLineTable::kSlow) - nFirst);
                tokens.Bind(table.pText, table.pStarts + nFirst, table.pEnds + nFirst, nCount);
                return nCount;
            }
        }
    }
    return NeutralLinesReadTokensSlow(lines, tokens);
}

// When the cursor's line is a block start of the keyword with a name (the keyword, a name that
// begins with neither "{" nor "}", and a token that begins with "{", the whole line), as
// NeutralLinesFindBlock would find it there: TRUE with the name (a view into the lines) and the
// cursor after the line. Blocks of one kind follow each other, as a rule, so their readers look
// here first.
inline BOOL NeutralLinesReadBlockStartHere(CHSEAStringList& lines, std::string_view keyword, std::string_view& name) {
    const std::shared_ptr<void>* pCache = lines.GetTextCache();
    if (!pCache || !*pCache) return FALSE;
    const CNeutralLineTable& table = *static_cast<const CNeutralLineTable*>(pCache->get());
    const UINT nPos = lines.GetPosition();
    if (nPos >= table.nLines) return FALSE;
    const std::uint32_t nFirst = table.pLineFirst[nPos];
    if ((nFirst & CNeutralLineTable::kSlow) || (table.pLineFirst[nPos + 1] & ~CNeutralLineTable::kSlow) - nFirst != 3)
        return FALSE;
    const std::uint32_t* pStarts = table.pStarts + nFirst;
    const std::uint32_t* pEnds = table.pEnds + nFirst;
    const char* p = table.pText;
    if (std::string_view(p + pStarts[0], pEnds[0] - pStarts[0]) != keyword || p[pStarts[1]] == '{' ||
        p[pStarts[1]] == '}' || p[pStarts[2]] != '{')
        return FALSE;
    name = std::string_view(p + pStarts[1], pEnds[1] - pStarts[1]);
    lines.CHSEAStringList::SetPosition(nPos + 1);
    return TRUE;
}

// Moves the cursor to the next line that contains the text: the lines passed over cannot hold a
// token equal to it (nor one that contains it). FALSE at the end of the lines. Scans that look
// for one keyword use it to pass over the bulk of a large file without tokenizing it.
BOOL NeutralLinesSkipLinesWithout(CHSEAStringList& lines, LPCTSTR lpszText);
// From the cursor, the next block start: a line of exactly three tokens whose third is "{". TRUE
// with its tokens and the cursor after it; FALSE at the end of the lines.
BOOL NeutralLinesReadBlockStart(CHSEAStringList& lines, CNeutralTokenList& tokens);

// Strict number texts: the whole token must be the number. The C library's conversions, in the
// C locale (leading white space, sign, decimal, hexadecimal, infinity and NaN forms), read
// without copying the text in the common decimal case.
BOOL NeutralParseInteger(std::string_view text, int& nValue);
BOOL NeutralParseDouble(std::string_view text, double& dValue);
// atoi and atof of a token: text that is no number gives 0.
int NeutralAtoi(std::string_view text);
double NeutralAtof(std::string_view text);
// The token as the value of a field of the line just read, as NeutralAtoi (NeutralAtof) reads it:
// FALSE, the value left as it was and the line and the field in strFault, when the token is a
// number that does not fit the field (past the range of int; no finite double). A real too small
// for a double reads as a zero of its sign.
BOOL NeutralReadIntegerField(const CHSEAStringList& lines, LPCTSTR lpszField, std::string_view token, int& nValue,
                             CString& strFault);
BOOL NeutralReadRealField(const CHSEAStringList& lines, LPCTSTR lpszField, std::string_view token, double& dValue,
                          CString& strFault);

// Fields of a known keyword (the line's first token) take a fixed number of values: a line with
// another number is refused, never passed over, so that a damaged line cannot leave its field as
// it was. Each gives FALSE with the line and the field in strFault.
BOOL NeutralValueCountFault(const CHSEAStringList& lines, std::string_view field, int nHeld, int nWanted,
                            CString& strFault);
// The line just read holds nCount values after its keyword.
inline BOOL NeutralCheckValueCount(const CHSEAStringList& lines, const CNeutralTokenList& tokens, int nCount,
                                   CString& strFault) {
    return tokens.GetCount() == nCount + 1 ||
           NeutralValueCountFault(lines, tokens.First(), tokens.GetCount() - 1, nCount, strFault);
}
// The nCount values (at most four) after the keyword, each read as NeutralReadIntegerField
// (NeutralReadRealField) reads it; the values are left as they were when the line is refused.
BOOL NeutralReadIntegerValues(const CHSEAStringList& lines, const CNeutralTokenList& tokens, int* pValues, int nCount,
                              CString& strFault);
BOOL NeutralReadRealValues(const CHSEAStringList& lines, const CNeutralTokenList& tokens, double* pValues, int nCount,
                           CString& strFault);
// The text after the keyword; the keyword alone gives the empty text (as an empty pair of quotes
// after it does). More than one value is refused.
BOOL NeutralReadTextValue(const CHSEAStringList& lines, const CNeutralTokenList& tokens, CString& strValue,
                          CString& strFault);
// The keyword and the name of the block begun on line nStartLine (counted from 1), as the
// faults name it: FLUID "Air".
CString NeutralBlockTitle(const CHSEAStringList& lines, UINT nStartLine);
// For a block reader that met the end of the lines: the block begun on line nStartLine (counted
// from 1: the cursor the reader was handed) has no closing "}". Names its keyword and name.
BOOL NeutralBlockNotClosed(const CHSEAStringList& lines, UINT nStartLine, CString& strFault);
