#include "model/BlockGrammar.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/base/CrtFormat.h"
#include "platform/xml/XmlDocument.h"

namespace block_grammar {

// The token's text from its first non-blank character, and whether a sign leads it ('+' is
// dropped, '-' kept for the number readers).
inline std::string_view NumberText(std::string_view s, bool& bNegative) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    bNegative = !s.empty() && s.front() == '-';
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    return s;
}

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Whether the character may go on with the number before it.
inline bool ContinuesNumber(char c) { return IsDigit(c) || c == '.' || c == 'e' || c == 'E'; }

}  // namespace block_grammar

bool NeutralFileReadUnsigned(std::string_view token, UINT& nValue) {
    bool bNegative = false;
    const std::string_view s = block_grammar::NumberText(token, bNegative);
    if (bNegative || s.empty() || !block_grammar::IsDigit(s.front())) return false;
    UINT n = 0;
    const auto res = std::from_chars(s.data(), s.data() + s.size(), n);
    if (res.ec != std::errc()) return false;
    nValue = n;
    return true;
}

bool NeutralFileReadSigned(std::string_view token, int& nValue) {
    bool bNegative = false;
    const std::string_view s = block_grammar::NumberText(token, bNegative);
    const std::size_t nDigit = bNegative ? 1 : 0;
    if (s.size() <= nDigit || !block_grammar::IsDigit(s[nDigit])) return false;
    int n = 0;
    const auto res = std::from_chars(s.data(), s.data() + s.size(), n);
    if (res.ec != std::errc()) return false;
    nValue = n;
    return true;
}

bool NeutralFileReadReal(std::string_view token, double& dValue) {
    bool bNegative = false;
    const std::string_view s = block_grammar::NumberText(token, bNegative);
    const std::size_t nStart = bNegative ? 1 : 0;
    // A number begins with a digit or a point and a digit: no "inf", "nan" or hexadecimal.
    if (s.size() <= nStart) return false;
    const char c = s[nStart];
    if (!block_grammar::IsDigit(c) && !(c == '.' && s.size() > nStart + 1 && block_grammar::IsDigit(s[nStart + 1])))
        return false;
    // A whole number of up to 15 digits that nothing of a number follows (no point, exponent or
    // further digit) is exact as a double: it is converted here, most numbers of a file being such.
    {
        std::size_t i = nStart;
        std::uint64_t n = 0;
        while (i < s.size() && i < nStart + 15 && block_grammar::IsDigit(s[i])) n = n * 10 + static_cast<unsigned>(s[i++] - '0');
        if (i > nStart && (i == s.size() || !block_grammar::ContinuesNumber(s[i]))) {
            const double d = static_cast<double>(n);
            dValue = bNegative ? -d : d;
            return true;
        }
    }
    double d = 0.0;
    const auto res = std::from_chars(s.data(), s.data() + s.size(), d, std::chars_format::general);
    if (res.ec == std::errc::result_out_of_range) {
        // Past the range of a double: a value too small for it is a zero of its sign, one too
        // large is refused.
        d = CrtStrtod(std::string(s.data(), res.ptr).c_str(), nullptr);
        if (!std::isfinite(d)) return false;
        dValue = d;
        return true;
    }
    if (res.ec != std::errc() || !std::isfinite(d)) return false;
    dValue = d;
    return true;
}

bool NeutralFileBeginsNumber(std::string_view token) {
    bool bNegative = false;
    const std::string_view s = block_grammar::NumberText(token, bNegative);
    const std::size_t n = bNegative ? 1 : 0;
    return s.size() > n && (block_grammar::IsDigit(s[n]) ||
                            (s[n] == '.' && s.size() > n + 1 && block_grammar::IsDigit(s[n + 1])));
}

bool NeutralFileFormatReal(double dValue, CString& strText) {
    if (!std::isfinite(dValue)) return false;
    const std::string g = CrtFormat("%g", dValue);
    double dBack = 0.0;
    const auto res = std::from_chars(g.data(), g.data() + g.size(), dBack, std::chars_format::general);
    if (res.ec == std::errc() && dBack == dValue) {
        strText = CString(g);
        return true;
    }
    strText = XmlFormatNumber(dValue);
    return true;
}

bool NeutralFileQuoteText(const CString& strText, CString& strQuoted, CString& strCause) {
    if (strText.Find(',') >= 0) {
        strCause = "the text \"" + strText + "\" holds a comma";
        return false;
    }
    if (strText.Find('\n') >= 0 || strText.Find('\r') >= 0 || strText.Find('\0') >= 0) {
        strCause = "the text \"" + strText + "\" holds a line end";
        return false;
    }
    const bool bDouble = strText.Find('"') >= 0;
    if (bDouble && strText.Find('\'') >= 0) {
        strCause = "the text " + strText + " holds both quotes";
        return false;
    }
    const char q = bDouble ? '\'' : '"';
    strQuoted = q + strText + q;
    return true;
}

bool NeutralFileReadIntegers(CNeutralBlockWalk& walk, std::vector<int>& values, const char* pszBefore,
                             const char* pszWhat, const char* pszAfter) {
    // One list per thread, reused: the readers of one file read one list at a time.
    thread_local std::vector<int> gathered;
    gathered.clear();
    int n = 0;
    bool bRead = true;
    for (;;) {
        if (!walk.Next(pszBefore, pszWhat, pszAfter)) {
            bRead = false;
            break;
        }
        if (walk.Begins('}')) break;
        if (!NeutralFileReadSigned(walk.strToken, n) && NeutralFileBeginsNumber(walk.strToken)) {
            walk.OutOfRange(pszWhat);
            bRead = false;
            break;
        }
        gathered.push_back(n);
    }
    values.insert(values.end(), gathered.begin(), gathered.end());
    return bRead;
}

bool NeutralFileReadBasis(CNeutralBlockWalk& walk, std::array<std::array<double, 3>, 3>& basis) {
    if (!walk.Keyword("BASIS")) return false;
    for (std::size_t i = 0; i < 3; ++i) {
        if ((i > 0 && !walk.Punctuation(',')) || !walk.Punctuation('(')) return false;
        for (std::size_t j = 0; j < 3; ++j) {
            if (j > 0 && !walk.Punctuation(',')) return false;
            if (!walk.Real("BASIS", basis[i][j])) return false;
        }
        if (!walk.Punctuation(')')) return false;
    }
    return true;
}

bool NeutralFileAppendBasis(std::string& out, const std::array<std::array<double, 3>, 3>& basis,
                            CString& strCause, const std::string& indent) {
    std::string line = indent + "BASIS\t";
    for (std::size_t i = 0; i < 3; ++i) {
        line += i > 0 ? ",(" : "(";
        for (std::size_t j = 0; j < 3; ++j) {
            CString strValue;
            if (!NeutralFileFormatReal(basis[i][j], strValue)) {
                strCause = "BASIS: a value that is not finite";
                return false;
            }
            line += (j > 0 ? "," : "") + std::string(strValue.GetString());
        }
        line += ")";
    }
    out += line + "\n";
    return true;
}
