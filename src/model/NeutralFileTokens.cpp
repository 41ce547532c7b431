#include "model/NeutralFileTokens.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "platform/base/CrtFormat.h"

namespace neutral_file_tokens {

inline bool IsBlank(char c) { return ClassOf(c) == classBlank; }
inline bool IsPunctuation(char c) { return ClassOf(c) == classPunctuation; }

}  // namespace neutral_file_tokens

CNeutralFileTokenStream::CNeutralFileTokenStream(std::istream& in)
    : m_owned(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
      m_text(m_owned),
      m_textEnd(m_text.data() + m_text.size()) {}

CNeutralFileTokenStream::CNeutralFileTokenStream(std::string_view text)
    : m_text(text), m_textEnd(m_text.data() + m_text.size()) {}

bool CNeutralFileTokenStream::NulIn(std::size_t nFrom, std::size_t nTo) {
    constexpr std::size_t kBlock = 1 << 16;
    for (;;) {
        if (m_nNul != std::string_view::npos) {
            if (m_nNul >= nFrom) return m_nNul < nTo;
            m_nNul = std::string_view::npos;  // passed: search on after it
        }
        if (m_nNulSearched >= nTo) return false;
        const std::size_t nEnd = std::min(m_text.size(), std::max(nTo, m_nNulSearched + kBlock));
        const std::size_t nAt = m_text.substr(m_nNulSearched, nEnd - m_nNulSearched).find('\0');
        if (nAt == std::string_view::npos) {
            m_nNulSearched = nEnd;
        } else {
            m_nNul = m_nNulSearched + nAt;
            m_nNulSearched = m_nNul + 1;
        }
    }
}

bool CNeutralFileTokenStream::NextLine(std::string_view& line) {
    if (m_bAtEnd || m_nNext >= m_text.size()) {
        // The text ends after a line feed (or is empty): a last line without a line feed has
        // been delivered by the call before.
        m_bAtEnd = true;
        line = {};
        return false;
    }
    const std::size_t nEnd = m_text.find('\n', m_nNext);
    const std::size_t nStop = nEnd == std::string_view::npos ? m_text.size() : nEnd;
    const std::size_t nStart = m_nNext;
    line = m_text.substr(nStart, nStop - nStart);
    m_nNext = nEnd == std::string_view::npos ? m_text.size() : nEnd + 1;
    ++m_nLines;
    // A line ends at its first NUL (what follows it on the line is not text of the file), and
    // the reading fails there: the rest of the line would be lost without a word. A CR before
    // the line feed is the line end of a file written with CR LF.
    // (Most lines lie in text already searched and found without a NUL.)
    const bool bSearched = m_nNul == std::string_view::npos && m_nNulSearched >= nStop;
    if (!bSearched && NulIn(nStart, nStop)) {
        line = line.substr(0, m_nNul - nStart);
        if (!m_bFailed) {
            m_bFailed = true;
            m_nFailLine = m_nLines;
            m_strFailCause = "a NUL byte inside the line";
        }
    }
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return true;
}

BOOL CNeutralFileTokenStream::NeutralFileReadLine() {
    m_nPos = 0;
    return NextLine(m_line) ? TRUE : FALSE;
}

BOOL CNeutralFileTokenStream::ReadLineAside(CString& strLine) {
    strLine.Empty();
    std::string_view line;
    if (!NextLine(line)) return FALSE;
    strLine.str().assign(line.data(), line.size());
    return TRUE;
}

CNeutralFileTokenStream::EOutcome CNeutralFileTokenStream::NeutralFileNextToken() {
    using neutral_file_tokens::ClassOf;
    using neutral_file_tokens::IsBlank;
    using neutral_file_tokens::IsPunctuation;
    const std::size_t n = m_line.size();
    while (m_nPos < n && IsBlank(m_line[m_nPos])) ++m_nPos;
    if (m_nPos >= n) {
        m_token = CNeutralToken();
        return NeutralFileReadLine() ? outcomeNoToken : outcomeEndOfStream;
    }
    m_nTokenLine = m_nLines;
    const std::string_view line = m_line;
    if (line[m_nPos] == '#') {
        m_token = CNeutralToken(line.substr(m_nPos));
        m_nPos = n;
        return outcomeToken;
    }
    // Punctuation is a token of its own, and a plain token (no quote) is one run of the line;
    // so is a quoted text without a comma in it. Each is taken as a view at once; a token that
    // reaches the line's end reads the next line, as the character loop below does.
    if (IsPunctuation(line[m_nPos])) {
        m_token = CNeutralToken(line.substr(m_nPos++, 1));
        return outcomeToken;
    }
    {
        std::size_t nEnd = m_nPos;
        while (nEnd < n && ClassOf(line[nEnd]) == neutral_file_tokens::classText) ++nEnd;
        if (nEnd > m_nPos && (nEnd == n || ClassOf(line[nEnd]) != neutral_file_tokens::classQuote)) {
            m_token = CNeutralToken(line.substr(m_nPos, nEnd - m_nPos));
            m_nPos = nEnd;
            if (m_nPos >= n) NeutralFileReadLine();
            return outcomeToken;
        }
        if (nEnd == m_nPos) {
            // A quote begins the token: the text up to the same quote, or to the line's end.
            const std::size_t nClose = line.find(line[m_nPos], m_nPos + 1);
            const std::size_t nStop = nClose == std::string_view::npos ? n : nClose;
            const std::string_view inner = line.substr(m_nPos + 1, nStop - m_nPos - 1);
            if (inner.find(',') == std::string_view::npos) {
                m_token = CNeutralToken(inner);
                if (nClose == std::string_view::npos) {
                    m_nPos = n;
                    NeutralFileReadLine();
                } else {
                    m_nPos = nClose + 1;
                }
                return outcomeToken;
            }
        }
    }
    enum { none, single, dbl } quote = none;
    std::string text;
    for (;;) {
        if (m_nPos >= n) {
            // The line ends the token, whatever the quotes; the next line is read at once.
            NeutralFileReadLine();
            break;
        }
        const char c = line[m_nPos];
        if (c == '"' || c == '\'') {
            const auto own = c == '"' ? dbl : single;
            if (quote == none) {
                quote = own;
                ++m_nPos;
                continue;
            }
            if (quote == own) {
                ++m_nPos;
                break;
            }
            text += c;
            ++m_nPos;
            continue;
        }
        if (IsBlank(c)) {
            if (quote == none) break;
            text += c;
            ++m_nPos;
            continue;
        }
        if (IsPunctuation(c)) {
            if (quote != none) {
                // Inside quotes a comma is dropped; the other punctuation is text.
                if (c != ',') text += c;
                ++m_nPos;
                continue;
            }
            if (text.empty()) {
                text += c;
                ++m_nPos;
            }
            break;
        }
        text += c;
        ++m_nPos;
    }
    m_joined.push_back(std::move(text));
    m_token = CNeutralToken(m_joined.back());
    return outcomeToken;
}

BOOL CNeutralFileTokenStream::NextTokenOfAnyKind() {
    for (;;) {
        switch (NeutralFileNextToken()) {
        case outcomeToken: return TRUE;
        case outcomeEndOfStream: return FALSE;
        case outcomeNoToken: break;
        }
    }
}

BOOL CNeutralFileTokenStream::NextTokenPastLine() {
    m_nPos = m_line.size();
    for (;;) {
        if (!NeutralFileReadLine()) {
            m_token = CNeutralToken();
            return FALSE;
        }
        const std::size_t n = m_line.size();
        while (m_nPos < n && neutral_file_tokens::IsBlank(m_line[m_nPos])) ++m_nPos;
        // A line with a token: NextToken takes it from its first byte on.
        if (m_nPos < n) return NextToken();
    }
}

BOOL CNeutralFileTokenStream::ReadLineAfterToken() {
    NeutralFileReadLine();
    return TRUE;
}

BOOL CNeutralFileTokenStream::Fail(const CString& strCause) {
    if (!m_bFailed) {
        m_bFailed = true;
        m_nFailLine = m_bAtEnd ? m_nLines : m_nTokenLine;
        m_strFailCause = strCause;
    }
    return FALSE;
}

CString CNeutralFileTokenStream::GetFailText() const {
    if (!m_bFailed) return CString();
    return CString(CrtFormat("line %d: %s", m_nFailLine, m_strFailCause.GetString()).c_str());
}

