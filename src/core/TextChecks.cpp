/*
 * Tests and cuts up plain texts, and tests arrays of numbers for positive values. The text
 * functions take a null pointer as an empty or failing text. The filter test counts the pieces
 * that Tokenize makes; the others work alone.
 */
#include "core/TextChecks.h"

#include <cctype>
#include <cstring>
#include <string>

#include "platform/base/Collections.h"

BOOL IsIntegerText(LPCTSTR lpszText) {
    if (!lpszText || !*lpszText) return FALSE;
    for (const char* p = lpszText; *p; ++p)
        if (*p < '0' || *p > '9') return FALSE;
    return TRUE;
}

BOOL IsNumberText(LPCTSTR lpszText) {
    if (!lpszText || !*lpszText) return FALSE;
    const char* p = lpszText;
    if (*p == '-') ++p;
    if (p[0] == '0' && p[1] == 'x') {
        p += 2;
        if (!*p) return FALSE;
        for (; *p; ++p)
            if (!std::isxdigit(static_cast<unsigned char>(*p))) return FALSE;
        return TRUE;
    }
    // Here "-1.5e-3" has lost its minus. The flags record what has been read: bSign is true just
    // after the exponent letter, the one place where a further sign may stand.
    const std::size_t n = std::strlen(p);
    bool bDigit = false, bSign = false, bPoint = false, bExponent = false;
    auto scan = [&](char c) {
        if (c >= '0' && c <= '9') {
            bDigit = true;
            bSign = false;
        } else if (c == '.') {
            if (bPoint || bExponent) return false;
            bPoint = true;
        } else if (c == 'e' || c == 'E') {
            if (bExponent || !bDigit) return false;
            bExponent = true;
            bSign = true;
        } else if (c == '+' || c == '-') {
            if (!bSign) return false;
            // The digits before the exponent no longer count, so "1e-" followed by a suffix fails.
            bSign = bDigit = false;
        } else {
            return false;
        }
        return true;
    };
    std::size_t i = 0;
    for (; i + 1 < n; ++i)
        if (!scan(p[i])) return FALSE;
    if (i < n && bSign && !bDigit) {
        if (!scan(p[i])) return FALSE;
        ++i;
    }
    // The last character is judged apart, since it alone may be a suffix: "2.0f" passes, "1ef"
    // fails for want of exponent digits, and "1e5L" fails because L excludes an exponent.
    if (i < n) {
        const char c = p[i];
        if (c >= '0' && c <= '9') return TRUE;
        if (c == 'e' || c == 'E') return FALSE;
        if (c == 'd' || c == 'D' || c == 'f' || c == 'F') return !bSign && bDigit;
        if (c == 'l' || c == 'L') return bDigit && !bExponent;
        return FALSE;
    }
    // A lone "-" arrives here with n 0 and fails.
    return bDigit && !bSign;
}

int Tokenize(LPCTSTR lpszText, LPCTSTR lpszDelimiters, CStringArray& pieces) {
    const std::string text = lpszText ? lpszText : "";
    const std::string delimiters = lpszDelimiters ? lpszDelimiters : "";
    std::size_t start = 0;
    // With "a||b" and "|" the pieces are "a" and "b"; start then becomes 5, past the size 4, and
    // the loop ends.
    while (start <= text.size()) {
        std::size_t end = text.find_first_of(delimiters, start);
        if (end == std::string::npos) end = text.size();
        if (end > start) pieces.Add(CString(text.substr(start, end - start).c_str()));
        start = end + 1;
    }
    return static_cast<int>(pieces.GetSize());
}

BOOL IsDialogFilterText(LPCTSTR lpszText) {
    if (!lpszText) return FALSE;
    CStringArray pieces;
    const int n = Tokenize(lpszText, "|", pieces);
    const std::size_t len = std::strlen(lpszText);
    return n >= 2 && n % 2 == 0 && len >= 2 && std::strcmp(lpszText + len - 2, "||") == 0;
}

CString GetTaggedValue(LPCTSTR lpszText, LPCTSTR lpszKey, LPCTSTR lpszSeparator) {
    const std::string text = lpszText ? lpszText : "";
    const std::string key = lpszKey ? lpszKey : "";
    const std::string separator = lpszSeparator ? lpszSeparator : "";
    const std::size_t pos = text.find(key);
    if (pos == std::string::npos || text.compare(pos + key.size(), separator.size(), separator) != 0) return CString();
    const std::size_t start = pos + key.size() + separator.size();
    const std::size_t end = text.find('\n', start);
    return CString(text.substr(start, end == std::string::npos ? std::string::npos : end - start).c_str());
}

BOOL IsAllPositive(const double* pValues, int nCount) {
    for (int i = 0; i < nCount; i++)
        if (!(pValues[i] > 0.0)) return FALSE;
    return TRUE;
}

BOOL IsAllPositiveArray(const std::vector<double>& values, int nCount) {
    // Refused before the call, which would read past the end of the vector.
    if (nCount > static_cast<int>(values.size())) return FALSE;
    return IsAllPositive(values.data(), nCount);
}
