#include "model/NeutralFileTokens.h"

#include "platform/base/CrtFormat.h"

namespace neutral_file_tokens {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool IsPunctuation(char c) { return c == '{' || c == '}' || c == '(' || c == ')' || c == ','; }

}  // namespace neutral_file_tokens

CNeutralFileTokenStream::CNeutralFileTokenStream(std::istream& in) : m_in(in) {}

BOOL CNeutralFileTokenStream::NeutralFileReadLine() {
    m_nPos = 0;
    m_line.clear();
    if (m_bAtEnd || !std::getline(m_in, m_line)) {
        // getline fails only when it met the end before any character: a last line without a
        // line feed has been delivered by the call before.
        m_bAtEnd = true;
        m_line.clear();
        return FALSE;
    }
    ++m_nLines;
    // A line ends at its first NUL (what follows it on the line is not text of the file); a
    // CR before the line feed is the line end of a file written with CR LF.
    if (const std::size_t nul = m_line.find('\0'); nul != std::string::npos) m_line.resize(nul);
    if (!m_line.empty() && m_line.back() == '\r') m_line.pop_back();
    return TRUE;
}

BOOL CNeutralFileTokenStream::ReadLineAside(CString& strLine) {
    strLine.Empty();
    std::string line;
    if (m_bAtEnd || !std::getline(m_in, line)) {
        m_bAtEnd = true;
        return FALSE;
    }
    ++m_nLines;
    if (const std::size_t nul = line.find('\0'); nul != std::string::npos) line.resize(nul);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    strLine = CString(line.data(), static_cast<int>(line.size()));
    return TRUE;
}

CNeutralFileTokenStream::EOutcome CNeutralFileTokenStream::NeutralFileNextToken() {
    using neutral_file_tokens::IsBlank;
    using neutral_file_tokens::IsPunctuation;
    const std::size_t n = m_line.size();
    while (m_nPos < n && IsBlank(m_line[m_nPos])) ++m_nPos;
    if (m_nPos >= n) {
        m_token.Empty();
        return NeutralFileReadLine() ? outcomeNoToken : outcomeEndOfStream;
    }
    m_nTokenLine = m_nLines;
    if (m_line[m_nPos] == '#') {
        m_token = CString(m_line.data() + m_nPos, static_cast<int>(n - m_nPos));
        m_nPos = n;
        return outcomeToken;
    }
    enum { none, single, dbl } quote = none;
    std::string text;
    for (;;) {
        if (m_nPos >= n) {
            // The line ends the token, whatever the quotes; the next line is read at once.
            NeutralFileReadLine();
            break;
        }
        const char c = m_line[m_nPos];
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
    m_token = CString(text.data(), static_cast<int>(text.size()));
    return outcomeToken;
}

BOOL CNeutralFileTokenStream::NextToken() {
    for (;;) {
        switch (NeutralFileNextToken()) {
        case outcomeToken: return TRUE;
        case outcomeEndOfStream: return FALSE;
        case outcomeNoToken: break;
        }
    }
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

bool CNeutralFileTokenStream::IsEndOfFileMarker(const CString& strToken) { return strToken == "END_OF_FILE"; }
