// The token stream of the legacy model's neutral-file text: a line reader and a tokenizer over
// the text in memory (one buffer, read line by line through views into it), used by one reading
// (the pre-scan, the file reader and every block reader it hands the stream to). Each reading
// makes its own stream object, so nothing of an earlier reading is served to a later one.
//
// Tokens: blanks, tabs and line ends separate them; "{", "}", "(", ")" and "," are tokens of
// their own; single or double quotes hold blanks, punctuation and the other quote character (a
// comma inside quotes is dropped; an unmatched quote runs to the end of its line; an empty pair
// of quotes is an empty token); a "#" that begins a token makes the rest of the line one comment
// token. Lines and tokens may have any length; a CR before the line feed is not part of the line,
// and a last line without a line feed is read like any other.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <deque>
#include <istream>
#include <string>
#include <string_view>

#include "platform/base/String.h"

namespace neutral_file_tokens {

// Whether the n bytes at a and b are the same: a keyword and a token most often are, and most
// keywords are 4 to 32 bytes long, compared here in a few overlapping word loads.
[[gnu::always_inline]] inline bool SameBytes(const char* a, const char* b, std::size_t n) {
    const auto word = [](const char* p) {
        std::uint64_t w;
        std::memcpy(&w, p, sizeof w);
        return w;
    };
    const auto half = [](const char* p) {
        std::uint32_t w;
        std::memcpy(&w, p, sizeof w);
        return w;
    };
    if (n >= 8 && n <= 16) return ((word(a) ^ word(b)) | (word(a + n - 8) ^ word(b + n - 8))) == 0;
    if (n > 16 && n <= 32)
        return ((word(a) ^ word(b)) | (word(a + 8) ^ word(b + 8)) | (word(a + n - 16) ^ word(b + n - 16)) |
                (word(a + n - 8) ^ word(b + n - 8))) == 0;
    if (n >= 4 && n < 8) return ((half(a) ^ half(b)) | (half(a + n - 4) ^ half(b + n - 4))) == 0;
    return std::memcmp(a, b, n) == 0;
}

}  // namespace neutral_file_tokens

// A token of the stream: a view of its text, valid while the stream lives. It converts to a
// CString where an element keeps the text.
class CNeutralToken : public std::string_view {
public:
    CNeutralToken() = default;
    explicit CNeutralToken(std::string_view text) : std::string_view(text) {}
    operator CString() const { return CString(static_cast<std::string_view>(*this)); }
    bool IsEmpty() const { return empty(); }
    // Whether the part is in the token (most often the token is the part itself): a token as
    // long as the part is compared whole, a longer one searched.
    [[gnu::always_inline]] bool Holds(std::string_view part) const {
        if (size() == part.size()) return neutral_file_tokens::SameBytes(data(), part.data(), size());
        return size() > part.size() && Contains(part);
    }
    // Whether the part, shorter than the token, is in it: each place that begins with the
    // part's first byte is compared whole.
    [[gnu::noinline]] bool Contains(std::string_view part) const {
        const std::size_t n = part.size();
        if (n == 0) return true;
        const char first = part.front();
        for (const char *p = data(), *last = data() + (size() - n); p <= last; ++p)
            if (*p == first && neutral_file_tokens::SameBytes(p, part.data(), n)) return true;
        return false;
    }
    // The position of the part in the token; -1 when it is not in it.
    int Find(std::string_view part) const {
        const std::size_t n = find(part);
        return n == npos ? -1 : static_cast<int>(n);
    }
};

namespace neutral_file_tokens {

// What each character is to the tokenizer, looked up once per character.
enum ECharClass : unsigned char { classText, classBlank, classPunctuation, classQuote };

constexpr std::array<unsigned char, 256> MakeCharClasses() {
    std::array<unsigned char, 256> classes{};
    for (unsigned char c : {' ', '\t', '\n'}) classes[c] = classBlank;
    for (unsigned char c : {'{', '}', '(', ')', ','}) classes[c] = classPunctuation;
    for (unsigned char c : {'"', '\''}) classes[c] = classQuote;
    return classes;
}
inline constexpr std::array<unsigned char, 256> kCharClasses = MakeCharClasses();

inline unsigned char ClassOf(char c) { return kCharClasses[static_cast<unsigned char>(c)]; }

// The bytes of the word that may end a plain token, each marked by its high bit: every byte
// below '-' (blanks, quotes, parentheses, ',' and the control characters) and every byte above
// 'z' ('{', '}' and the bytes from 0x80). Most bytes of a token (letters, digits, '.', '-', '_')
// are none of these; a marked byte is looked up in the class table. The first marked byte in
// memory order is exact; a carry may mark or unmark the bytes after it.
inline std::uint64_t MaybeDelimiters(std::uint64_t w) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL, kHigh = kOnes * 0x80;
    if constexpr (std::endian::native == std::endian::little) {
        // A carry runs towards the later bytes only out of a byte that is itself marked.
        return (~(w + kOnes * (0x80 - '-')) | (w + kOnes * (0x7F - 'z')) | w) & kHigh;
    } else {
        const std::uint64_t low = w & (kOnes * 0x7F);
        return (~(low + kOnes * (0x80 - '-')) | (low + kOnes * (0x7F - 'z')) | w) & kHigh;
    }
}

// The index (0 to 7) of the first byte in memory order that the mark holds (not zero).
inline std::size_t FirstMarked(std::uint64_t mark) {
    if constexpr (std::endian::native == std::endian::little) return static_cast<std::size_t>(std::countr_zero(mark)) / 8;
    else return static_cast<std::size_t>(std::countl_zero(mark)) / 8;
}

}  // namespace neutral_file_tokens

class CNeutralFileTokenStream {
public:
    // What NeutralFileNextToken delivered.
    enum EOutcome {
        outcomeToken,     // a token (GetToken), possibly empty
        outcomeNoToken,   // the line was used up and the next one read: ask again
        outcomeEndOfStream,
    };

    // Over the rest of the input stream (read whole into a buffer of the stream object's own).
    explicit CNeutralFileTokenStream(std::istream& in);
    // Over text that the caller keeps unchanged while the stream is used.
    explicit CNeutralFileTokenStream(std::string_view text);
    CNeutralFileTokenStream(const CNeutralFileTokenStream&) = delete;
    CNeutralFileTokenStream& operator=(const CNeutralFileTokenStream&) = delete;

    // Reads the next line (without its line end) and starts at its beginning; FALSE when the
    // stream had no further line (the line is then empty).
    BOOL NeutralFileReadLine();
    // Reads the next line of the input past the token stream (the line the tokens come from is
    // kept): the header lines of the line-oriented listings. FALSE at the end of the input.
    BOOL ReadLineAside(CString& strLine);
    // The next token of the stream.
    EOutcome NeutralFileNextToken();
    // The next token, asking again on "no token": FALSE at the end of the stream. A plain token
    // or a punctuation mark within the current line (most tokens of a file) is taken here, the
    // rest by NeutralFileNextToken.
    BOOL NextToken() {
        using namespace neutral_file_tokens;
        const char* const line = m_line.data();
        const std::size_t n = m_line.size();
        std::size_t i = m_nPos;
        while (i < n && ClassOf(line[i]) == classBlank) ++i;
        // The line is used up: the next lines (kept out of line, so that this path calls nothing).
        if (i == n) return NextTokenPastLine();
        const unsigned char k = ClassOf(line[i]);
        if (k == classPunctuation) {
            m_nTokenLine = m_nLines;
            m_token = CNeutralToken(std::string_view(line + i, 1));
            m_nPos = i + 1;
            return TRUE;
        }
        if (k != classText || line[i] == '#') {
            m_nPos = i;
            return NextTokenOfAnyKind();
        }
        // Most tokens end within the words that begin at their first byte: the first marked
        // byte, when it is not text, ends the token; else the bytes are looked at one by one
        // from the first byte not known to be text on.
        std::size_t e = i + 1;
        // The line ends at a marked byte (a line feed, CR or NUL) or at the end of the text,
        // so that a word of text bytes only lies within the line.
        if (m_textEnd - (line + i) >= 8) {
            std::uint64_t mark;
            e = i;
            for (;;) {
                std::uint64_t w;
                std::memcpy(&w, line + e, sizeof w);
                mark = MaybeDelimiters(w);
                if (mark != 0 || m_textEnd - (line + e) < 16) break;
                e += 8;
            }
            e += mark == 0 ? 8 : FirstMarked(mark);
            if (e > n) e = n;
        }
        // Most often the byte found ends the token (a blank, a punctuation mark, the line end).
        if (e < n) {
            unsigned char c = ClassOf(line[e]);
            while (c == classText && ++e < n) c = ClassOf(line[e]);
            if (e < n && c == classQuote) {
                m_nPos = i;
                return NextTokenOfAnyKind();
            }
        }
        m_nTokenLine = m_nLines;
        m_token = CNeutralToken(std::string_view(line + i, e - i));
        m_nPos = e;
        // A token that ends its line reads the next line at once.
        if (e == n) return ReadLineAfterToken();
        return TRUE;
    }
    // The token last delivered (its text, or a view of it valid while the stream lives) and the
    // 1-based number of the line it began on.
    CString GetToken() const { return CString(m_token); }
    const CNeutralToken& Token() const { return m_token; }
    int GetTokenLine() const { return m_nTokenLine; }
    // The number of lines read so far.
    int GetLineCount() const { return m_nLines; }

    // A reading records why it failed: the line of the token at fault (or of the end of the
    // stream) and the cause. The first failure recorded stands; returns FALSE for the caller.
    // The stream records one itself at a line that holds a NUL byte (the line ends there).
    BOOL Fail(const CString& strCause);
    BOOL HasFailed() const { return m_bFailed; }
    int GetFailLine() const { return m_nFailLine; }
    const CString& GetFailCause() const { return m_strFailCause; }
    // "line N: cause"; empty when the reading has not failed.
    CString GetFailText() const;

    // True for the file's end marker: the whole token "END_OF_FILE".
    static bool IsEndOfFileMarker(std::string_view token) {
        constexpr std::string_view marker = "END_OF_FILE";
        return token.size() == marker.size() && neutral_file_tokens::SameBytes(token.data(), marker.data(), marker.size());
    }
    static bool IsEndOfFileMarker(const CString& strToken) { return IsEndOfFileMarker(std::string_view(strToken.str())); }

private:
    // The next line of the text, without its line end (FALSE past the last line).
    bool NextLine(std::string_view& line);
    BOOL NextTokenOfAnyKind();
    // NextToken at the end of the current line: reads lines up to one with a token.
    BOOL NextTokenPastLine();
    // Reads the next line after a token that ended the current one; TRUE for the token.
    BOOL ReadLineAfterToken();

    std::string m_owned;      // the text read from an input stream
    std::string_view m_text;  // the text the lines come from
    const char* m_textEnd = nullptr;  // its end: the bytes of a line may be read up to it
    std::size_t m_nNext = 0;  // where the next line begins
    // The first NUL at or after the lines read, found by searching the text ahead in blocks
    // (each byte once), so that a reading that stops early does not search the whole text.
    std::size_t m_nNul = std::string_view::npos;  // npos: none before m_nNulSearched
    std::size_t m_nNulSearched = 0;
    // Whether the text's bytes [nFrom, nTo) hold a NUL (then at m_nNul); nFrom never decreases.
    bool NulIn(std::size_t nFrom, std::size_t nTo);
    std::string_view m_line;
    std::size_t m_nPos = 0;
    CNeutralToken m_token;
    // The texts of the tokens that are not one run of their line (quotes joined to text, a comma
    // dropped inside quotes): kept whole so that every view handed out stays valid.
    std::deque<std::string> m_joined;
    int m_nLines = 0;
    int m_nTokenLine = 0;
    bool m_bAtEnd = false;
    bool m_bFailed = false;
    int m_nFailLine = 0;
    CString m_strFailCause;
};
