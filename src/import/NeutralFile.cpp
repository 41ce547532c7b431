#include "import/NeutralFile.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "core/StringList.h"

namespace {

inline bool IsSeparator(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == ',' || ch == '(' || ch == ')';
}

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
    CNeutralLineTokenizer tokenizer(line);
    m_nCount = 0;
    for (;;) {
        if (static_cast<std::size_t>(m_nCount) == m_tokens.size()) m_tokens.emplace_back();
        if (!tokenizer.Next(m_tokens[static_cast<std::size_t>(m_nCount)])) break;
        m_nCount++;
    }
    return m_nCount;
}

const CString& CNeutralTokenList::Empty() {
    static const CString s_empty;
    return s_empty;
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

BOOL NeutralParseInteger(const CString& strText, int& nValue) {
    const char* p = strText.GetString();
    if (!*p) return FALSE;
    char* pEnd = nullptr;
    errno = 0;
    long v = std::strtol(p, &pEnd, 10);
    if (pEnd == p || *pEnd || errno == ERANGE || v < INT_MIN || v > INT_MAX) return FALSE;
    nValue = static_cast<int>(v);
    return TRUE;
}

BOOL NeutralParseDouble(const CString& strText, double& dValue) {
    const char* p = strText.GetString();
    if (!*p) return FALSE;
    char* pEnd = nullptr;
    double v = std::strtod(p, &pEnd);
    if (pEnd == p || *pEnd || !std::isfinite(v)) return FALSE;
    dValue = v;
    return TRUE;
}

int NeutralAtoi(const CString& strText) {
    long v = std::strtol(strText.GetString(), nullptr, 10);
    if (v < INT_MIN) return INT_MIN;
    if (v > INT_MAX) return INT_MAX;
    return static_cast<int>(v);
}

double NeutralAtof(const CString& strText) { return std::strtod(strText.GetString(), nullptr); }

// ---- scanning the stored lines ------------------------------------------------------------------

int NeutralLinesReadTokens(CHSEAStringList& lines, CNeutralTokenList& tokens) {
    UINT nPos = lines.GetPosition();
    if (nPos >= static_cast<UINT>(lines.GetCount())) {
        tokens.RemoveAll();
        return -1;
    }
    const CString& line = lines.GetAt(static_cast<int>(nPos));
    lines.SetPosition(nPos + 1);
    return tokens.Tokenize(line.str());
}

BOOL NeutralLinesSkipLinesWithout(CHSEAStringList& lines, LPCTSTR lpszText) {
    const UINT nCount = static_cast<UINT>(lines.GetCount());
    UINT nPos = lines.GetPosition();
    const std::string_view text(lpszText ? lpszText : "");
    for (; nPos < nCount; nPos++) {
        const std::string& line = lines.GetAt(static_cast<int>(nPos)).str();
        if (text.size() == 1 ? line.find(text[0]) != std::string::npos : line.find(text) != std::string::npos) break;
    }
    lines.SetPosition(nPos);
    return nPos < nCount;
}

BOOL NeutralLinesReadBlockStart(CHSEAStringList& lines, CNeutralTokenList& tokens) {
    while (NeutralLinesSkipLinesWithout(lines, "{"))
        if (NeutralLinesReadTokens(lines, tokens) == 3 && tokens[2] == "{") return TRUE;
    tokens.RemoveAll();
    return FALSE;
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
                strValue = tokens[i + 1];
                return TRUE;
            }
            return FALSE;
        }
    }
    return FALSE;
}

BOOL NeutralLinesFindInteger(CHSEAStringList& lines, LPCTSTR lpszKeyword, int& nValue) {
    CString strValue;
    if (!NeutralLinesFindKeywordValue(lines, lpszKeyword, strValue)) return FALSE;
    return NeutralParseInteger(strValue, nValue);
}

BOOL NeutralLinesFindDouble(CHSEAStringList& lines, LPCTSTR lpszKeyword, double& dValue) {
    CString strValue;
    if (!NeutralLinesFindKeywordValue(lines, lpszKeyword, strValue)) return FALSE;
    return NeutralParseDouble(strValue, dValue);
}

BOOL NeutralLinesFindBlock(CHSEAStringList& lines, LPCTSTR lpszKeyword, CString& strName) {
    strName.Empty();
    int nState = 0;
    CNeutralTokenList tokens;
    int n;
    for (;;) {
        // Before the keyword, lines without it are of no interest.
        if (nState == 0 && !NeutralLinesSkipLinesWithout(lines, lpszKeyword)) break;
        if ((n = NeutralLinesReadTokens(lines, tokens)) < 0) break;
        for (int i = 0; i < n; i++) {
            const CString& token = tokens[i];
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
                    strName = token;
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
