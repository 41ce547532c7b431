#include "import/NeutralFile.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/StringList.h"
#include "platform/base/CrtFormat.h"
#include "platform/base/LargePages.h"

namespace {

inline bool IsSeparator(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == ',' || ch == '(' || ch == ')';
}

// Character classes of the tokenizer: separators, and the characters that end a run of
// ordinary ones (separators, the quote and the line feed).
struct CCharClasses {
    bool separator[256] = {};
    bool stop[256] = {};
    CCharClasses() {
        for (unsigned char ch : {' ', '\t', '\n', ',', '(', ')'}) separator[ch] = stop[ch] = true;
        stop[static_cast<unsigned char>('"')] = true;
    }
};
const CCharClasses g_classes;

inline bool IsSeparatorFast(char ch) { return g_classes.separator[static_cast<unsigned char>(ch)]; }
inline bool IsStop(char ch) { return g_classes.stop[static_cast<unsigned char>(ch)]; }

}  // namespace

// ---- tokenizer ----------------------------------------------------------------------------------

BOOL CNeutralLineTokenizer::Next(CString& strToken) {
    std::string& token = strToken.str();
    token.clear();
    const std::size_t n = m_line.size();
    std::size_t i = m_nPos;
    while (i < n && IsSeparator(m_line[i])) i++;
    bool bQuoted = false;
    while (i < n) {
        char ch = m_line[i];
        if (ch == '\n') break;
        if (ch == '"') {
            i++;
            if (bQuoted) break;  // the closing quote ends the token
            bQuoted = true;
            continue;
        }
        if (!bQuoted && IsSeparator(ch)) break;  // stays unread
        // Copy the run of ordinary characters at once.
        std::size_t j = i + 1;
        if (bQuoted) {
            while (j < n && m_line[j] != '"' && m_line[j] != '\n') j++;
        } else {
            while (j < n && m_line[j] != '"' && !IsSeparator(m_line[j])) j++;
        }
        token.append(m_line.data() + i, j - i);
        i = j;
    }
    if (token.empty()) {
        m_nPos = 0;
        return FALSE;
    }
    m_nPos = i;
    return TRUE;
}

int CNeutralTokenList::Tokenize(std::string_view line) {
    // The tokens of CNeutralLineTokenizer::Next, as views: a token is the text between its
    // quotes, or a run of ordinary characters; one that runs on into a quoted part (abc"def")
    // is joined into the list's own storage.
    const char* p = line.data();
    const std::size_t n = line.size();
    std::size_t i = 0;
    int nJoined = 0;
    m_nCount = 0;
    m_pStarts = nullptr;
    m_more.clear();
    for (;;) {
        while (i < n && IsSeparatorFast(p[i])) i++;
        // The piece before an opening quote, then the quoted piece.
        std::size_t nStart = i;
        while (i < n && !IsStop(p[i])) i++;
        std::string_view token(p + nStart, i - nStart);
        if (i < n && p[i] == '"') {
            i++;
            const std::size_t nQuoted = i;
            while (i < n && p[i] != '"' && p[i] != '\n') i++;
            const std::string_view quoted(p + nQuoted, i - nQuoted);
            if (i < n && p[i] == '"') i++;  // the closing quote ends the token
            if (token.empty()) {
                token = quoted;
            } else if (!quoted.empty()) {
                if (static_cast<std::size_t>(nJoined) == m_joined.size()) m_joined.push_back(std::make_unique<std::string>());
                std::string& joined = *m_joined[static_cast<std::size_t>(nJoined++)];
                joined.assign(token);
                joined.append(quoted);
                token = joined;
            }
        }
        if (token.empty()) break;  // the end of the line, or an empty pair of quotes
        Push(token);
    }
    return m_nCount;
}

void CNeutralTokenList::Assign(const std::string_view* pTokens, int nCount) {
    m_nCount = 0;
    m_pStarts = nullptr;
    m_more.clear();
    for (int i = 0; i < nCount; i++) Push(pTokens[i]);
}

LPCTSTR NeutralLineNextToken(LPCTSTR lpszLine) {
    // The position between calls, kept per thread and tied to the line it was taken in.
    thread_local std::string s_line;
    thread_local std::size_t s_nPos = 0;
    thread_local CString s_token;
    if (!lpszLine) return nullptr;
    if (s_nPos == 0 || s_line != lpszLine) {
        s_line = lpszLine;
        s_nPos = 0;
    }
    CNeutralLineTokenizer tokenizer(s_line, s_nPos);
    if (!tokenizer.Next(s_token)) {
        s_nPos = 0;
        return nullptr;
    }
    s_nPos = tokenizer.GetPosition();
    return s_token.GetString();
}

// ---- numbers ------------------------------------------------------------------------------------

namespace {

// White space as isspace sees it in the C locale.
inline bool IsCSpace(char ch) { return ch == ' ' || (ch >= '\t' && ch <= '\r'); }

// strtol (base 10) of the text: the value, clamped to the range of long, and the number of
// characters read (0 when there is no number).
std::size_t ParseLong(std::string_view text, long& nValue) {
    std::size_t i = 0;
    while (i < text.size() && IsCSpace(text[i])) i++;
    bool bNegative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) bNegative = text[i++] == '-';
    const std::size_t nDigits = i;
    unsigned long long u = 0;
    bool bOverflow = false;
    const unsigned long long nLimit = bNegative ? static_cast<unsigned long long>(LONG_MAX) + 1 : LONG_MAX;
    // Up to kSafe another digit still fits; beyond it the value is past every limit of long.
    constexpr unsigned long long kSafe = (ULLONG_MAX - 9) / 10;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; i++) {
        if (u > kSafe)
            bOverflow = true;
        else
            u = u * 10 + static_cast<unsigned>(text[i] - '0');
    }
    if (u > nLimit) bOverflow = true;
    if (i == nDigits) {
        nValue = 0;
        return 0;
    }
    if (bOverflow)
        nValue = bNegative ? LONG_MIN : LONG_MAX;
    else
        nValue = bNegative ? static_cast<long>(0 - u) : static_cast<long>(u);
    return i;
}

// strtod of the text in the C locale on a copy of it: the value and the number of characters
// read. Out of line, so that the common path keeps no buffer on its stack.
__attribute__((noinline)) std::size_t ParseDoubleWithCrt(std::string_view text, double& dValue) {
    const char* p = text.data();
    const std::size_t n = text.size();
    char buffer[128];
    std::string copy;
    const char* psz = buffer;
    if (n < sizeof buffer) {
        if (n) std::memcpy(buffer, p, n);
        buffer[n] = '\0';
    } else {
        copy.assign(text);
        psz = copy.c_str();
    }
    char* pEnd = nullptr;
    dValue = CrtStrtod(psz, &pEnd);
    return static_cast<std::size_t>(pEnd - psz);
}

// strtod of the text in the C locale: the value and the number of characters read (0 when there
// is no number). Plain decimal numbers are read in place; every other form (white space, "+",
// hexadecimal, infinity, NaN, out of range) goes to the C library on a copy.
std::size_t ParseDouble(std::string_view text, double& dValue) {
    const char* p = text.data();
    const std::size_t n = text.size();
    std::size_t i = p && n > 0 && p[0] == '-' ? 1 : 0;
    // The common short form, digits with at most one point and nothing after them, at most 19
    // digits: at most 2^53 as an integer over at most 10^22, both exact, so that their quotient
    // is the correctly rounded value (as from_chars gives it).
    static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    {
        std::uint64_t m = 0;
        std::size_t j = i;
        unsigned nDigit;
        for (; j < n && (nDigit = static_cast<unsigned char>(p[j]) - static_cast<unsigned>('0')) <= 9; j++) m = m * 10 + nDigit;
        const std::size_t nWhole = j - i;
        std::size_t nFraction = 0;
        if (j < n && p[j] == '.') {
            const std::size_t nFirst = ++j;
            for (; j < n && (nDigit = static_cast<unsigned char>(p[j]) - static_cast<unsigned>('0')) <= 9; j++) m = m * 10 + nDigit;
            nFraction = j - nFirst;
        }
        if (j == n && nWhole + nFraction >= 1 && nWhole + nFraction <= 19 && m <= (std::uint64_t{1} << 53)) {
            const double d = static_cast<double>(m) / kPow10[nFraction];
            dValue = i ? -d : d;
            return n;
        }
    }
    // Longer forms, and the exponent: from_chars; every other form: the C library.
    const bool bPlain = i < n && ((p[i] >= '0' && p[i] <= '9' && !(p[i] == '0' && i + 1 < n && (p[i + 1] | 0x20) == 'x')) ||
                                  (p[i] == '.' && i + 1 < n && p[i + 1] >= '0' && p[i + 1] <= '9'));
    if (bPlain) {
        double d = 0.0;
        const std::from_chars_result r = std::from_chars(p, p + n, d);
        if (r.ec == std::errc()) {
            dValue = d;
            return static_cast<std::size_t>(r.ptr - p);
        }
    }
    return ParseDoubleWithCrt(text, dValue);
}

// The common form of a whole number, one to nine digits and nothing else, which cannot leave
// int: its value, read directly; false for any other text.
inline bool ReadShortDigits(std::string_view text, int& nValue) {
    const std::size_t n = text.size();
    if (n == 0 || n > 9) return false;
    unsigned nDigits = 0;
    for (std::size_t i = 0; i < n; i++) {
        const unsigned nDigit = static_cast<unsigned char>(text[i]) - static_cast<unsigned>('0');
        if (nDigit > 9) return false;
        nDigits = nDigits * 10 + nDigit;
    }
    nValue = static_cast<int>(nDigits);
    return true;
}

}  // namespace

BOOL NeutralParseInteger(std::string_view text, int& nValue) {
    if (ReadShortDigits(text, nValue)) return TRUE;
    text = text.substr(0, std::min(text.size(), text.find('\0')));  // as the C string reads it
    long v = 0;
    if (text.empty()) return FALSE;
    const std::size_t nRead = ParseLong(text, v);
    // A range error of strtol leaves LONG_MIN or LONG_MAX, both outside int.
    if (nRead == 0 || nRead != text.size() || v < INT_MIN || v > INT_MAX) return FALSE;
    nValue = static_cast<int>(v);
    return TRUE;
}

BOOL NeutralParseDouble(std::string_view text, double& dValue) {
    double v = 0.0;
    // The reading stops at a NUL byte, where the C string of the token ends: the number must
    // reach the token's end or such a byte.
    const std::size_t nRead = text.empty() ? 0 : ParseDouble(text, v);
    if (nRead == 0 || (nRead < text.size() && text[nRead] != '\0') || !std::isfinite(v)) return FALSE;
    dValue = v;
    return TRUE;
}

int NeutralAtoi(std::string_view text) {
    // The common form, up to nine digits with nothing after them, cannot overflow and is read
    // directly; from_chars reads the other forms that begin with a digit or a minus as atoi does
    // (up to the first other character); the rest (white space, "+", out of range) goes the long way.
    if (int nShort = 0; ReadShortDigits(text, nShort)) return nShort;
    if (!text.empty() && ((text[0] >= '0' && text[0] <= '9') || text[0] == '-')) {
        int nValue = 0;
        const std::from_chars_result r = std::from_chars(text.data(), text.data() + text.size(), nValue);
        if (r.ec == std::errc()) return nValue;
    }
    long v = 0;
    ParseLong(text, v);  // stops at a NUL byte, as the C string of the token would end there
    if (v < INT_MIN) return INT_MIN;
    if (v > INT_MAX) return INT_MAX;
    return static_cast<int>(v);
}

double NeutralAtof(std::string_view text) {
    double v = 0.0;
    // Every way of reading stops at a NUL byte, as the C string of the token would end there.
    ParseDouble(text, v);
    return v;
}

BOOL NeutralReadIntegerField(const CHSEAStringList& lines, LPCTSTR lpszField, std::string_view token, int& nValue,
                             CString& strFault) {
    // Nine characters cannot hold a number past int: the common ids and counts read as atoi does.
    if (token.size() <= 9) {
        nValue = NeutralAtoi(token);
        return TRUE;
    }
    long v = 0;
    // A range error of strtol leaves LONG_MIN or LONG_MAX, both outside int.
    if (ParseLong(token, v) == 0 || (v >= INT_MIN && v <= INT_MAX)) {
        nValue = static_cast<int>(v);
        return TRUE;
    }
    strFault.Format("line %u: %s \"%s\" is not an integer of its range", lines.GetPosition(), lpszField,
                    CString(token).GetString());
    return FALSE;
}

BOOL NeutralReadRealField(const CHSEAStringList& lines, LPCTSTR lpszField, std::string_view token, double& dValue,
                          CString& strFault) {
    double v = 0.0;
    if (ParseDouble(token, v) == 0 || std::isfinite(v)) {
        dValue = v;
        return TRUE;
    }
    strFault.Format("line %u: %s \"%s\" is not a finite number", lines.GetPosition(), lpszField,
                    CString(token).GetString());
    return FALSE;
}

BOOL NeutralValueCountFault(const CHSEAStringList& lines, std::string_view field, int nHeld, int nWanted,
                            CString& strFault) {
    strFault.Format("line %u: %s takes %d value%s; the line holds %d", lines.GetPosition(), CString(field).GetString(),
                    nWanted, nWanted == 1 ? "" : "s", nHeld);
    return FALSE;
}

BOOL NeutralReadIntegerValues(const CHSEAStringList& lines, const CNeutralTokenList& tokens, int* pValues, int nCount,
                              CString& strFault) {
    if (!NeutralCheckValueCount(lines, tokens, nCount, strFault)) return FALSE;
    int read[4] = {};
    for (int i = 0; i < nCount; i++) {
        // The field's name is made only for a value that may not fit it.
        const std::string_view token = tokens[i + 1];
        if (token.size() <= 9)
            read[i] = NeutralAtoi(token);
        else if (!NeutralReadIntegerField(lines, CString(tokens.First()), token, read[i], strFault))
            return FALSE;
    }
    std::copy(read, read + nCount, pValues);
    return TRUE;
}

BOOL NeutralReadRealValues(const CHSEAStringList& lines, const CNeutralTokenList& tokens, double* pValues, int nCount,
                           CString& strFault) {
    if (!NeutralCheckValueCount(lines, tokens, nCount, strFault)) return FALSE;
    double read[4] = {};
    for (int i = 0; i < nCount; i++) {
        // The field's name is made only for a value that does not fit it.
        if (double v = 0.0; ParseDouble(tokens[i + 1], v) == 0 || std::isfinite(v))
            read[i] = v;
        else
            return NeutralReadRealField(lines, CString(tokens.First()), tokens[i + 1], read[i], strFault);
    }
    std::copy(read, read + nCount, pValues);
    return TRUE;
}

BOOL NeutralReadTextValue(const CHSEAStringList& lines, const CNeutralTokenList& tokens, CString& strValue,
                          CString& strFault) {
    if (tokens.GetCount() > 2) return NeutralValueCountFault(lines, tokens.First(), tokens.GetCount() - 1, 1, strFault);
    strValue = tokens.GetCount() == 2 ? CString(tokens[1]) : CString();
    return TRUE;
}

CString NeutralBlockTitle(const CHSEAStringList& lines, UINT nStartLine) {
    CNeutralTokenList tokens;
    const int n = nStartLine > 0 && nStartLine <= static_cast<UINT>(lines.GetCount())
                      ? tokens.Tokenize(lines.GetLineView(static_cast<int>(nStartLine) - 1))
                      : 0;
    if (n == 0 || tokens.First() == "{") return "the block begun here";
    CString strTitle(tokens.First());
    if (n >= 3) strTitle += " \"" + CString(tokens[1]) + "\"";
    return strTitle;
}

BOOL NeutralBlockNotClosed(const CHSEAStringList& lines, UINT nStartLine, CString& strFault) {
    strFault.Format("line %u: %s has no closing \"}\"", nStartLine, NeutralBlockTitle(lines, nStartLine).GetString());
    return FALSE;
}

// ---- scanning the stored lines ------------------------------------------------------------------

namespace {

// The tokens of lines kept as one text, made in one pass over the text. Lines without a quote
// or a NUL byte (nearly all of them) split at separators only: their tokens are the runs of other
// characters, found sixteen bytes at a time and kept as bounds into the text. The few other lines
// are tokenized one by one as CNeutralTokenList::Tokenize does; their tokens are copied into a
// text of their own. The lines of exactly three tokens whose third is "{" are the block starts.
// The table that NeutralLinesReadTokens reads (pLineFirst, pStarts, pEnds) points into the
// arrays below once the pass is done.
struct CNeutralIndex : CNeutralLineTable {
    std::vector<std::uint32_t> lineFirst;  // per line its first token (and kSlow), then the token count
    CLargeArray<std::uint32_t> starts, ends;
    // The lines tokenized one by one: their numbers in order, the first token of each (then the
    // count), and the tokens' bounds in slowText.
    std::vector<std::uint32_t> slowLines, slowFirst, slowStarts, slowEnds;
    std::string slowText;
    std::vector<int> blockStarts;
    std::size_t nHint = 0;  // where the last search for a block start ended: scans go forward

    // Binds line nLine's tokens to the list; their count.
    int Bind(std::size_t nLine, CNeutralTokenList& tokens) const {
        const std::uint32_t nFirst = lineFirst[nLine];
        if (!(nFirst & kSlow)) {
            const int nCount = static_cast<int>((lineFirst[nLine + 1] & ~kSlow) - nFirst);
            tokens.Bind(pText, starts.get() + nFirst, ends.get() + nFirst, nCount);
            return nCount;
        }
        const std::size_t k = static_cast<std::size_t>(
            std::lower_bound(slowLines.begin(), slowLines.end(), static_cast<std::uint32_t>(nLine)) - slowLines.begin());
        const std::uint32_t nSlow = slowFirst[k];
        const int nCount = static_cast<int>(slowFirst[k + 1] - nSlow);
        tokens.Bind(slowText.data(), slowStarts.data() + nSlow, slowEnds.data() + nSlow, nCount);
        return nCount;
    }
};

// The one pass counts and finds bits for every line: where the processor has instructions for
// them (bit count, trailing zeros), a second copy of it uses them, chosen when the program loads;
// its helpers are inlined into each copy. The choice runs while the program is relocated, before a
// sanitizer's runtime is ready, so sanitizer builds keep the one plain copy.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__linux__) && \
    !defined(__SANITIZE_THREAD__) && !defined(__SANITIZE_ADDRESS__)
#define KV_NEUTRAL_PASS_CLONES __attribute__((target_clones("arch=x86-64-v3", "default")))
#define KV_NEUTRAL_PASS_INLINE inline __attribute__((always_inline))
#else
#define KV_NEUTRAL_PASS_CLONES
#define KV_NEUTRAL_PASS_INLINE inline
#endif

// The bits of the 64 bytes at p (fewer at the end of the text: the missing ones count as
// separators): separators (a carriage return before a line feed counts as one, since the line
// ends before it), line feeds, and quotes or NUL bytes.
struct CBlockMasks {
    std::uint64_t separators = 0, lineFeeds = 0, specials = 0;
};

KV_NEUTRAL_PASS_INLINE CBlockMasks ClassifyBlock(const char* p, std::size_t n, bool bNextIsLineFeed) {
    CBlockMasks m;
    std::uint64_t carriageReturns = 0;
    std::size_t i = 0;
#if defined(__SSE2__)
    if (n == 64) {
        const __m128i space = _mm_set1_epi8(' '), tab = _mm_set1_epi8('\t'), lf = _mm_set1_epi8('\n'),
                      comma = _mm_set1_epi8(','), open = _mm_set1_epi8('('), close = _mm_set1_epi8(')'),
                      cr = _mm_set1_epi8('\r'), quote = _mm_set1_epi8('"'), zero = _mm_setzero_si128();
        for (; i < 64; i += 16) {
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            const __m128i isLf = _mm_cmpeq_epi8(b, lf);
            const __m128i sep = _mm_or_si128(
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(b, space), _mm_cmpeq_epi8(b, tab)), isLf),
                _mm_or_si128(_mm_cmpeq_epi8(b, comma), _mm_or_si128(_mm_cmpeq_epi8(b, open), _mm_cmpeq_epi8(b, close))));
            const __m128i special = _mm_or_si128(_mm_cmpeq_epi8(b, quote), _mm_cmpeq_epi8(b, zero));
            m.separators |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(sep))) << i;
            m.lineFeeds |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(isLf))) << i;
            m.specials |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(special))) << i;
            carriageReturns |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(b, cr)))) << i;
        }
    }
#endif
    for (; i < n; i++) {
        const char ch = p[i];
        const std::uint64_t bit = std::uint64_t{1} << i;
        if (IsSeparatorFast(ch)) m.separators |= bit;
        if (ch == '\n') m.lineFeeds |= bit;
        if (ch == '"' || ch == '\0') m.specials |= bit;
        if (ch == '\r') carriageReturns |= bit;
    }
    if (n < 64) m.separators |= ~std::uint64_t{0} << n;
    const std::uint64_t nextLineFeeds = (m.lineFeeds >> 1) | (bNextIsLineFeed ? std::uint64_t{1} << 63 : 0);
    m.separators |= carriageReturns & nextLineFeeds;
    return m;
}

KV_NEUTRAL_PASS_INLINE int LowestBit(std::uint64_t v) { return __builtin_ctzll(v); }
// The number of set bits: one instruction in the pass made for processors that have it.
KV_NEUTRAL_PASS_INLINE std::size_t BitCount(std::uint64_t v) { return static_cast<std::size_t>(__builtin_popcountll(v)); }

// Writes the position (base + bit) of every set bit, in order; the count.
KV_NEUTRAL_PASS_INLINE std::size_t ExtractBits(std::uint64_t bits, std::uint32_t base, std::uint32_t* out) {
    std::uint32_t* p = out;
    for (; bits; bits &= bits - 1) *p++ = base + static_cast<std::uint32_t>(LowestBit(bits));
    return static_cast<std::size_t>(p - out);
}

// True when the token from nStart to nEnd of the text is "{".
inline bool IsOpeningBrace(const char* p, std::uint32_t nStart, std::uint32_t nEnd) {
    return nEnd - nStart == 1 && p[nStart] == '{';
}

// Splits the text (below 4 GB) into lines as text-mode reading does (a line ends at a line feed,
// a carriage return just before it is dropped, the last line needs no line feed, and a line ends
// at a NUL byte as its C string would) and tokenizes it, in one pass.
KV_NEUTRAL_PASS_CLONES
std::shared_ptr<CNeutralIndex> BuildIndex(const std::string& text, std::vector<CHSEAStringList::CSpan>& spans) {
    auto pIndex = std::make_shared<CNeutralIndex>();
    CNeutralIndex& index = *pIndex;
    index.pText = text.data();
    const char* p = text.data();
    const std::size_t n = text.size();
    // Each token but the last is followed by a separator: at most n / 2 + 1 tokens. The arrays
    // are made without being filled, so that only the pages written are ever given memory, and
    // in large pages (as the reservations below), whose first writing costs far less.
    const std::size_t nRoom = n / 2 + 2;
    index.starts = CLargeArray<std::uint32_t>(nRoom);
    index.ends = CLargeArray<std::uint32_t>(nRoom);
    spans.clear();
    // Lines of the files met are rarely shorter than four bytes on average; pages reserved but
    // never written are given no memory, while growing the arrays would copy them.
    spans.reserve(n / 4 + 1);
    index.lineFirst.reserve(n / 4 + 2);
    AdviseLargePages(spans.data(), spans.capacity() * sizeof(CHSEAStringList::CSpan));
    AdviseLargePages(index.lineFirst.data(), index.lineFirst.capacity() * sizeof(std::uint32_t));
    index.lineFirst.push_back(0);
    std::vector<std::uint32_t> specials;
    std::vector<int> fastBlockStarts;
    std::size_t nStarts = 0, nEnds = 0;
    std::uint32_t nLineStart = 0;
    std::uint64_t carry = 0;  // 1 when the byte before the block belongs to a token
    for (std::size_t i = 0; i < n; i += 64) {
        const std::size_t nBlock = std::min<std::size_t>(64, n - i);
        const CBlockMasks m = ClassifyBlock(p + i, nBlock, i + 64 < n && p[i + 64] == '\n');
        const std::uint64_t inToken = ~m.separators;
        const std::uint64_t before = (inToken << 1) | carry;
        const std::uint64_t tokenStarts = inToken & ~before;
        const std::uint64_t tokenEnds = ~inToken & before;
        carry = inToken >> 63;
        const std::uint32_t base = static_cast<std::uint32_t>(i);
        const std::size_t nBlockStarts = nStarts;
        nStarts += ExtractBits(tokenStarts, base, index.starts.get() + nStarts);
        nEnds += ExtractBits(tokenEnds, base, index.ends.get() + nEnds);
        // Each line feed closes a line: the tokens started before it are the lines' so far. A
        // line of three tokens whose third is "{" is a block start (unless it is one of the few).
        for (std::uint64_t lf = m.lineFeeds; lf; lf &= lf - 1) {
            const int nBit = LowestBit(lf);
            const std::uint32_t nAt = base + static_cast<std::uint32_t>(nBit);
            std::uint32_t nLength = nAt - nLineStart;
            if (nLength > 0 && p[nAt - 1] == '\r') nLength--;
            spans.push_back({nLineStart, nLength});
            nLineStart = nAt + 1;
            const std::uint32_t nFirst = index.lineFirst.back();
            const std::uint32_t nNext =
                static_cast<std::uint32_t>(nBlockStarts + BitCount(tokenStarts & ((std::uint64_t{1} << nBit) - 1)));
            index.lineFirst.push_back(nNext);
            if (nNext - nFirst == 3 && IsOpeningBrace(p, index.starts[nFirst + 2], index.ends[nFirst + 2]))
                fastBlockStarts.push_back(static_cast<int>(spans.size() - 1));
        }
        if (m.specials) {
            const std::size_t nOld = specials.size();
            specials.resize(nOld + BitCount(m.specials));
            ExtractBits(m.specials, base, specials.data() + nOld);
        }
    }
    if (carry) index.ends[nEnds++] = static_cast<std::uint32_t>(n);
    if (nLineStart < n) {  // a last line without a line feed
        spans.push_back({nLineStart, static_cast<std::uint32_t>(n - nLineStart)});
        const std::uint32_t nFirst = index.lineFirst.back();
        index.lineFirst.push_back(static_cast<std::uint32_t>(nStarts));
        if (nStarts - nFirst == 3 && IsOpeningBrace(p, index.starts[nFirst + 2], index.ends[nFirst + 2]))
            fastBlockStarts.push_back(static_cast<int>(spans.size() - 1));
    }
    index.nLines = spans.size();
    index.pLineFirst = index.lineFirst.data();
    index.pStarts = index.starts.get();
    index.pEnds = index.ends.get();

    // The lines with a quote or a NUL byte, cut at their first NUL and tokenized one by one.
    CNeutralTokenList tokens;
    std::size_t k = 0;
    index.slowFirst.push_back(0);
    for (std::uint32_t nAt : specials) {
        // The line whose bytes (up to its line feed) hold the position: the same line or a later
        // one, searched for (long runs of lines without quotes lie between the few).
        if (k + 1 < spans.size() && spans[k + 1].nStart <= nAt) {
            k = static_cast<std::size_t>(std::upper_bound(spans.begin() + static_cast<long>(k) + 1, spans.end(), nAt,
                                                          [](std::uint32_t nPos, const CHSEAStringList::CSpan& span) {
                                                              return nPos < span.nStart;
                                                          }) -
                                         spans.begin()) - 1;
        }
        if (k >= spans.size()) break;
        if (!index.slowLines.empty() && index.slowLines.back() == k) continue;
        CHSEAStringList::CSpan& span = spans[k];
        if (const void* pNul = std::memchr(p + span.nStart, '\0', span.nLength))
            span.nLength = static_cast<std::uint32_t>(static_cast<const char*>(pNul) - (p + span.nStart));
        index.slowLines.push_back(static_cast<std::uint32_t>(k));
        index.lineFirst[k] |= CNeutralIndex::kSlow;
        const int nCount = tokens.Tokenize(std::string_view(p + span.nStart, span.nLength));
        for (int t = 0; t < nCount; t++) {
            const std::string_view token = tokens[t];
            index.slowStarts.push_back(static_cast<std::uint32_t>(index.slowText.size()));
            index.slowText += token;
            index.slowEnds.push_back(static_cast<std::uint32_t>(index.slowText.size()));
        }
        index.slowFirst.push_back(static_cast<std::uint32_t>(index.slowStarts.size()));
    }

    // The block starts: those found in the pass, but for the few lines, whose tokens are others.
    index.blockStarts.reserve(fastBlockStarts.size());
    std::size_t a = 0;
    for (std::size_t nSlow = 0; nSlow < index.slowLines.size(); nSlow++) {
        const int nLine = static_cast<int>(index.slowLines[nSlow]);
        while (a < fastBlockStarts.size() && fastBlockStarts[a] < nLine) index.blockStarts.push_back(fastBlockStarts[a++]);
        if (a < fastBlockStarts.size() && fastBlockStarts[a] == nLine) a++;
        const std::uint32_t nSlowFirst = index.slowFirst[nSlow];
        if (index.slowFirst[nSlow + 1] - nSlowFirst == 3 &&
            IsOpeningBrace(index.slowText.data(), index.slowStarts[nSlowFirst + 2], index.slowEnds[nSlowFirst + 2]))
            index.blockStarts.push_back(nLine);
    }
    index.blockStarts.insert(index.blockStarts.end(), fastBlockStarts.begin() + static_cast<long>(a), fastBlockStarts.end());
    return pIndex;
}

// Makes the index of lines kept as one text by another reader (split alike, as a rule); null
// when their lines are not those of the text.
CNeutralIndex* MakeIndex(const CHSEAStringList& lines, std::shared_ptr<void>& cache) {
    std::vector<CHSEAStringList::CSpan> spans;
    std::shared_ptr<CNeutralIndex> pIndex = BuildIndex(*lines.GetText(), spans);
    const std::vector<CHSEAStringList::CSpan>& kept = *lines.GetTextLines();
    const bool bSame = spans.size() == kept.size() &&
                       std::equal(spans.begin(), spans.end(), kept.begin(), [](const auto& a, const auto& b) {
                           return a.nStart == b.nStart && a.nLength == b.nLength;
                       });
    if (!bSame) return nullptr;
    CNeutralIndex* p = pIndex.get();
    cache = std::shared_ptr<void>(std::move(pIndex), static_cast<CNeutralLineTable*>(p));
    return p;
}

// The index of lines kept as one text, made at its first use; null while the lines are strings.
// Asked for once per line read, so the common case is inline.
inline CNeutralIndex* GetIndex(const CHSEAStringList& lines) {
    std::shared_ptr<void>* pCache = lines.GetTextCache();
    if (!pCache) return nullptr;
    // The cache points at the index's table (see NeutralLinesReadTokens).
    if (*pCache) return static_cast<CNeutralIndex*>(static_cast<CNeutralLineTable*>(pCache->get()));
    return MakeIndex(lines, *pCache);
}

}  // namespace

void NeutralLinesAppendText(CHSEAStringList& lines, std::string&& text) {
    std::vector<CHSEAStringList::CSpan> spans;
    std::shared_ptr<CNeutralIndex> pIndex = BuildIndex(text, spans);
    if (spans.empty()) return;
    lines.AppendText(std::move(text), std::move(spans));
    // The list keeps the text itself when it was empty; then the tokens stay with it.
    if (std::shared_ptr<void>* pCache = lines.GetTextCache(); pCache && !*pCache) {
        pIndex->pText = lines.GetText()->data();  // a short text moves with its string
        CNeutralLineTable* pTable = pIndex.get();
        *pCache = std::shared_ptr<void>(std::move(pIndex), pTable);
    }
}

void NeutralLinesDropTokens(CHSEAStringList& lines) {
    if (std::shared_ptr<void>* pCache = lines.GetTextCache()) pCache->reset();
}

int NeutralLinesReadTokensSlow(CHSEAStringList& lines, CNeutralTokenList& tokens) {
    UINT nPos = lines.GetPosition();
    if (const CNeutralIndex* pIndex = GetIndex(lines)) {
        if (nPos >= pIndex->nLines) {
            tokens.RemoveAll();
            return -1;
        }
        // The list's own position (no list type moves it otherwise), without a virtual call per line.
        lines.CHSEAStringList::SetPosition(nPos + 1);
        return pIndex->Bind(nPos, tokens);
    }
    if (nPos >= static_cast<UINT>(lines.GetCount())) {
        tokens.RemoveAll();
        return -1;
    }
    const std::string_view line = lines.GetLineView(static_cast<int>(nPos));
    lines.SetPosition(nPos + 1);
    return tokens.Tokenize(line);
}

namespace {

// The first place of the text in the bytes; null when it is not there. Keywords share their
// first characters with many other words ("_" in "_CONNECTION", capitals), so the search looks
// for the first and the last character at their distance, sixteen places at a time, and compares
// the rest only where both are found.
const void* FindText(const char* p, std::size_t n, std::string_view text) {
    const std::size_t m = text.size();
    if (m == 1) return std::memchr(p, text[0], n);
    if (m > n) return nullptr;
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i first = _mm_set1_epi8(text[0]), last = _mm_set1_epi8(text[m - 1]);
    for (; i + m - 1 + 16 <= n; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + m - 1));
        unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
        for (; mask; mask &= mask - 1) {
            const std::size_t nAt = i + static_cast<std::size_t>(__builtin_ctz(mask));
            if (std::memcmp(p + nAt + 1, text.data() + 1, m - 2) == 0) return p + nAt;
        }
    }
#endif
    const std::size_t nAt = std::string_view(p + i, n - i).find(text);
    return nAt != std::string_view::npos ? p + i + nAt : nullptr;
}

// The line from nPos on whose bytes (up to its line feed) hold the offset: the lines are walked
// while the offset is near, and searched by halving beyond.
std::size_t LineOfOffset(const std::vector<CHSEAStringList::CSpan>& spans, std::size_t nCount, std::size_t nPos,
                         std::size_t nOffset) {
    for (int i = 0; i < 8; i++) {
        if (nPos + 1 >= nCount || spans[nPos + 1].nStart > nOffset) return nPos;
        nPos++;
    }
    // The first line after nPos that starts beyond the offset, then the one before it.
    auto it = std::upper_bound(spans.begin() + static_cast<long>(nPos) + 1, spans.begin() + static_cast<long>(nCount), nOffset,
                               [](std::size_t nAt, const CHSEAStringList::CSpan& span) { return nAt < span.nStart; });
    return static_cast<std::size_t>(it - spans.begin()) - 1;
}

}  // namespace

BOOL NeutralLinesSkipLinesWithout(CHSEAStringList& lines, LPCTSTR lpszText) {
    const UINT nCount = static_cast<UINT>(lines.GetCount());
    UINT nPos = lines.GetPosition();
    const std::string_view text(lpszText ? lpszText : "");
    if (const std::string* pText = lines.GetText(); pText && !text.empty()) {
        // Search the one text from the cursor's line on, and find the line of each hit.
        const std::vector<CHSEAStringList::CSpan>& spans = *lines.GetTextLines();
        if (nPos >= nCount) return FALSE;
        std::size_t nFrom = spans[nPos].nStart;
        const char* pData = pText->data();
        const std::size_t nSize = pText->size();
        for (;;) {
            const void* pHit = nullptr;
            if (nFrom < nSize) pHit = FindText(pData + nFrom, nSize - nFrom, text);
            if (!pHit) {
                lines.SetPosition(nCount);
                return FALSE;
            }
            const std::size_t nHit = static_cast<std::size_t>(static_cast<const char*>(pHit) - pData);
            nPos = static_cast<UINT>(LineOfOffset(spans, nCount, nPos, nHit));
            if (nHit + text.size() <= spans[nPos].nStart + spans[nPos].nLength) {
                lines.SetPosition(nPos);
                return TRUE;
            }
            nFrom = nHit + 1;  // across the end of a line, or past its NUL
        }
    }
    for (; nPos < nCount; nPos++) {
        const std::string_view line = lines.GetLineView(static_cast<int>(nPos));
        if (text.size() == 1 ? line.find(text[0]) != std::string_view::npos : line.find(text) != std::string_view::npos) break;
    }
    lines.SetPosition(nPos);
    return nPos < nCount;
}

namespace {

// Lines kept as strings: the lines with a "{" are tokenized.
__attribute__((noinline)) BOOL ReadBlockStartOfStrings(CHSEAStringList& lines, CNeutralTokenList& tokens) {
    while (NeutralLinesSkipLinesWithout(lines, "{"))
        if (NeutralLinesReadTokens(lines, tokens) == 3 && tokens[2] == "{") return TRUE;
    tokens.RemoveAll();
    return FALSE;
}

}  // namespace

BOOL NeutralLinesReadBlockStart(CHSEAStringList& lines, CNeutralTokenList& tokens) {
    CNeutralIndex* pIndex = GetIndex(lines);
    if (!pIndex) return ReadBlockStartOfStrings(lines, tokens);
    // The index is of these lines: it has as many lines as the list.
    const int nCount = static_cast<int>(pIndex->nLines);
    const int nPos = static_cast<int>(lines.GetPosition());
    // The first block start at or after the cursor: next to the last one found, as a rule.
    const int* pStarts = pIndex->blockStarts.data();
    const std::size_t nStarts = pIndex->blockStarts.size();
    std::size_t h = std::min(pIndex->nHint, nStarts);
    if (!((h == 0 || pStarts[h - 1] < nPos) && (h == nStarts || pStarts[h] >= nPos)))
        h = static_cast<std::size_t>(std::lower_bound(pStarts, pStarts + nStarts, nPos) - pStarts);
    pIndex->nHint = h + 1;
    if (h == nStarts || nPos >= nCount) {
        lines.SetPosition(static_cast<UINT>(std::max(nPos, nCount)));
        tokens.RemoveAll();
        return FALSE;
    }
    const int nLine = pStarts[h];
    pIndex->Bind(static_cast<std::size_t>(nLine), tokens);
    lines.CHSEAStringList::SetPosition(static_cast<UINT>(nLine + 1));
    return TRUE;
}

BOOL NeutralLinesFindKeywordValue(CHSEAStringList& lines, LPCTSTR lpszKeyword, CString& strValue) {
    strValue.Empty();
    CNeutralTokenList tokens;
    int n;
    while (NeutralLinesSkipLinesWithout(lines, lpszKeyword) && (n = NeutralLinesReadTokens(lines, tokens)) >= 0) {
        for (int i = 0; i < n; i++) {
            if (tokens[i] != lpszKeyword) continue;
            // The value is the token after the keyword: a unit word after the number is never
            // taken for it.
            if (i + 1 < n) {
                strValue = CString(tokens[i + 1]);
                return TRUE;
            }
            return FALSE;
        }
    }
    return FALSE;
}

BOOL NeutralLinesFindBlock(CHSEAStringList& lines, LPCTSTR lpszKeyword, CString& strName) {
    // When the cursor's line is the keyword, a name and "{", that line is the match.
    GetIndex(lines);  // made at the first use
    if (std::string_view name; NeutralLinesReadBlockStartHere(lines, lpszKeyword ? lpszKeyword : "", name)) {
        strName = CString(name);
        return TRUE;
    }
    strName.Empty();
    CNeutralTokenList tokens;
    int nState = 0;
    int n;
    for (;;) {
        // Before the keyword, lines without it are of no interest.
        if (nState == 0 && !NeutralLinesSkipLinesWithout(lines, lpszKeyword)) break;
        if ((n = NeutralLinesReadTokens(lines, tokens)) < 0) break;
        for (int i = 0; i < n; i++) {
            const std::string_view token = tokens[i];
            switch (nState) {
            case 0:
                if (token == lpszKeyword) nState = 1;
                break;
            case 1:
            case 2:
                if (token[0] == '{') {
                    nState = 3;
                } else if (token[0] == '}') {
                    nState = 0;
                } else if (nState == 1) {
                    strName = CString(token);
                    nState = 2;
                }
                break;
            default:
                break;
            }
        }
        if (nState == 3) return TRUE;
    }
    return FALSE;
}
