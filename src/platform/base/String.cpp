/*
 * Carries out the string class on one std::string of bytes, m_str, together with the conversions
 * between UTF-8 and UTF-16. Lengths and positions count bytes, not characters, and case changes
 * touch ASCII letters only. Out-of-range positions and counts are mostly clamped rather than
 * reported. The Format overloads and FormatArgs all go through FormatV, and texts named by an id
 * come in through LoadString. Code that writes through GetBuffer has to call ReleaseBuffer
 * afterwards, so that the length fits the text again.
 */
#include "platform/base/String.h"

#include <algorithm>
#include <cstring>

#include "platform/base/CrtFormat.h"
#include "platform/base/StringTable.h"
#include "platform/resources/Resources.h"

namespace {
inline char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
inline char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
inline bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
} // namespace

// The null test comes first because the conversion takes a view, which would read through the
// pointer to find its length.
CString::CString(const char16_t* pwsz) : m_str(pwsz ? Utf16ToUtf8(pwsz) : std::string()) {}

// Grows the string but never shrinks it. A 5-byte string asked for 260 reports length 260, padded
// with nulls, until ReleaseBuffer. The pointer holds only until an operation reallocates the
// string.
char* CString::GetBuffer(int nMinBufLength) {
    if (nMinBufLength > GetLength()) m_str.resize(static_cast<std::size_t>(nMinBufLength));
    return m_str.data();
}

char* CString::GetBufferSetLength(int nNewLength) {
    m_str.resize(static_cast<std::size_t>(std::max(nNewLength, 0)));
    return m_str.data();
}

void CString::ReleaseBuffer(int nNewLength) {
    // A negative length means the text ends at its first null; the scan is bounded because c_str()
    // is terminated.
    if (nNewLength < 0) nNewLength = static_cast<int>(std::strlen(m_str.c_str()));
    // The minimum keeps a length greater than the buffer from extending the string.
    m_str.resize(static_cast<std::size_t>(std::min(nNewLength, GetLength())));
}

int CString::Compare(const char* psz) const {
    int r = std::strcmp(m_str.c_str(), psz ? psz : "");
    // strcmp promises only the sign, so the result is brought to -1, 0 or 1. The comparison ends
    // at the first null byte, even if the string holds more.
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int CString::CompareNoCase(const char* psz) const {
    const unsigned char* a = reinterpret_cast<const unsigned char*>(m_str.c_str());
    const unsigned char* b = reinterpret_cast<const unsigned char*>(psz ? psz : "");
    for (;; ++a, ++b) {
        // Letters are compared in lower case, which also settles their order against the signs
        // between "Z" and "a": "_" (95) sorts before "A" (taken as 97) here, but after it (65) in
        // Compare. Bytes above 127 compare as unsigned.
        int ca = static_cast<unsigned char>(AsciiLower(static_cast<char>(*a)));
        int cb = static_cast<unsigned char>(AsciiLower(static_cast<char>(*b)));
        if (ca != cb) return ca < cb ? -1 : 1;
        if (!ca) return 0;
    }
}

// A negative start counts as 0, so it must not enlarge the count taken from the length.
CString CString::Mid(int nFirst) const { return Mid(nFirst, GetLength() - std::max(nFirst, 0)); }

CString CString::Mid(int nFirst, int nCount) const {
    if (nFirst < 0) nFirst = 0;
    if (nCount < 0) nCount = 0;
    // substr throws when the start lies past the end, so this case is answered first. A negative
    // start is moved to 0 without shortening the count: Mid(-2, 3) of "abcdef" is "abc".
    if (nFirst >= GetLength()) return CString();
    return CString(m_str.substr(static_cast<std::size_t>(nFirst), static_cast<std::size_t>(nCount)));
}

CString CString::Left(int nCount) const { return Mid(0, nCount); }

CString CString::Right(int nCount) const {
    if (nCount < 0) nCount = 0;
    // Returning the whole string here also keeps the unsigned subtraction below from wrapping.
    if (nCount >= GetLength()) return *this;
    return CString(m_str.substr(m_str.size() - static_cast<std::size_t>(nCount)));
}

CString CString::SpanIncluding(const char* set) const {
    // When every byte is in the set the search gives npos, and substr then returns the whole
    // string. An empty set stops at 0 and gives an empty result; in SpanExcluding it gives the
    // whole string.
    std::size_t n = m_str.find_first_not_of(set ? set : "");
    return CString(m_str.substr(0, n));
}

CString CString::SpanExcluding(const char* set) const {
    std::size_t n = m_str.find_first_of(set ? set : "");
    return CString(m_str.substr(0, n));
}

CString& CString::MakeUpper() {
    // Bytes of multi-byte UTF-8 characters lie above 127 and pass unchanged.
    for (char& c : m_str) c = AsciiUpper(c);
    return *this;
}

CString& CString::MakeLower() {
    for (char& c : m_str) c = AsciiLower(c);
    return *this;
}

CString& CString::MakeReverse() {
    std::reverse(m_str.begin(), m_str.end());
    return *this;
}

CString& CString::TrimLeft() {
    std::size_t i = 0;
    while (i < m_str.size() && IsSpace(m_str[i])) ++i;
    m_str.erase(0, i);
    return *this;
}

CString& CString::TrimRight() {
    std::size_t n = m_str.size();
    while (n > 0 && IsSpace(m_str[n - 1])) --n;
    m_str.resize(n);
    return *this;
}

CString& CString::TrimLeft(const char* targets) {
    // If only target bytes are present the search gives npos; the minimum turns that into the full
    // length, so everything is erased. An empty set removes nothing.
    m_str.erase(0, std::min(m_str.find_first_not_of(targets ? targets : ""), m_str.size()));
    return *this;
}

CString& CString::TrimRight(const char* targets) {
    std::size_t n = m_str.find_last_not_of(targets ? targets : "");
    m_str.resize(n == std::string::npos ? 0 : n + 1);
    return *this;
}

CString& CString::TrimLeft(char ch) {
    const char t[2] = {ch, 0};
    return ch ? TrimLeft(t) : *this;
}

CString& CString::TrimRight(char ch) {
    const char t[2] = {ch, 0};
    return ch ? TrimRight(t) : *this;
}

// Trimming the right end first leaves fewer bytes to move when the left end is erased.
CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(char ch) { return TrimRight(ch).TrimLeft(ch); }
CString& CString::Trim(const char* targets) { return TrimRight(targets).TrimLeft(targets); }

int CString::Replace(char chOld, char chNew) {
    int n = 0;
    for (char& c : m_str)
        if (c == chOld) { c = chNew; ++n; }
    return n;
}

int CString::Replace(const char* pszOld, const char* pszNew) {
    if (!pszOld || !*pszOld) return 0;
    // Both texts are copied first, so the arguments may point into this very string.
    std::string from(pszOld), to(pszNew ? pszNew : "");
    int n = 0;
    std::string out;
    std::size_t pos = 0, hit;
    // The search runs over the old text while the result grows apart, so inserted text is never
    // searched again: "a" to "aa" on "aba" gives "aabaa" and returns 2.
    while ((hit = m_str.find(from, pos)) != std::string::npos) {
        out.append(m_str, pos, hit - pos);
        out += to;
        pos = hit + from.size();
        ++n;
    }
    // Without a hit the string is left untouched.
    if (n) {
        out.append(m_str, pos, std::string::npos);
        m_str.swap(out);
    }
    return n;
}

int CString::Remove(char ch) {
    auto it = std::remove(m_str.begin(), m_str.end(), ch);
    // remove only moves the kept bytes forward, so the count has to be taken before the tail is
    // erased.
    int n = static_cast<int>(m_str.end() - it);
    m_str.erase(it, m_str.end());
    return n;
}

int CString::Insert(int nIndex, char ch) {
    // An index past the end appends, and a negative one inserts at the front.
    nIndex = std::clamp(nIndex, 0, GetLength());
    m_str.insert(m_str.begin() + nIndex, ch);
    return GetLength();
}

int CString::Insert(int nIndex, const char* psz) {
    nIndex = std::clamp(nIndex, 0, GetLength());
    if (psz) m_str.insert(static_cast<std::size_t>(nIndex), psz);
    return GetLength();
}

int CString::Delete(int nIndex, int nCount) {
    if (nIndex < 0) nIndex = 0;
    // erase stops at the end by itself, so a count that is too large just removes the rest.
    if (nCount > 0 && nIndex < GetLength()) m_str.erase(static_cast<std::size_t>(nIndex), static_cast<std::size_t>(nCount));
    return GetLength();
}

int CString::Find(char ch, int nStart) const {
    if (nStart < 0 || nStart >= GetLength()) return -1;
    std::size_t r = m_str.find(ch, static_cast<std::size_t>(nStart));
    return r == std::string::npos ? -1 : static_cast<int>(r);
}

int CString::Find(const char* pszSub, int nStart) const {
    // Unlike the search for one char, a start equal to the length is allowed: an empty text is
    // found there, so Find("", 3) on "abc" gives 3.
    if (!pszSub || nStart < 0 || nStart > GetLength()) return -1;
    std::size_t r = m_str.find(pszSub, static_cast<std::size_t>(nStart));
    return r == std::string::npos ? -1 : static_cast<int>(r);
}

int CString::ReverseFind(char ch) const {
    std::size_t r = m_str.rfind(ch);
    return r == std::string::npos ? -1 : static_cast<int>(r);
}

int CString::FindOneOf(const char* set) const {
    std::size_t r = m_str.find_first_of(set ? set : "");
    return r == std::string::npos ? -1 : static_cast<int>(r);
}

// Callers start at 0 and go on until iStart is -1, since that, not the text, marks the end. On
// "a,,b" with "," the first call gives "a" and sets iStart to 2; the second skips the other comma,
// gives "b" and sets 5; the third finds 5 beyond the length 4 and sets -1. Runs of delimiters
// yield no empty tokens.
CString CString::Tokenize(const char* tokens, int& iStart) const {
    if (iStart < 0 || iStart > GetLength()) {
        iStart = -1;
        return CString();
    }
    std::string delims(tokens ? tokens : "");
    std::size_t from = m_str.find_first_not_of(delims, static_cast<std::size_t>(iStart));
    if (from == std::string::npos) {
        iStart = -1;
        return CString();
    }
    std::size_t to = m_str.find_first_of(delims, from);
    if (to == std::string::npos) to = m_str.size();
    // After the last token this is the length plus one, a position the check at the top refuses,
    // so the next call ends the walk.
    iStart = static_cast<int>(std::min(to + 1, m_str.size() + 1));
    return CString(m_str.substr(from, to - from));
}

void CString::FormatV(const char* fmt, va_list args) {
    // Formatted apart (an argument may be this string's text), in memory kept for the thread,
    // then copied into the memory this string already has.
    thread_local std::string text;
    text.clear();
    CrtFormatAppendV(text, fmt, args);
    m_str.assign(text);
    if (text.capacity() > 64 * 1024) std::string().swap(text); // a long text's memory is not kept
}

void CString::Format(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    FormatV(fmt, ap);
    va_end(ap);
}

void CString::AppendFormat(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    // The new text is complete before m_str changes, so an argument may point into this string.
    m_str += CrtFormatV(fmt, ap);
    va_end(ap);
}

void CString::Format(UINT nFormatID, ...) {
    CString fmt;
    // A failed load leaves fmt empty, and formatting then goes on with an empty format.
    fmt.LoadString(nFormatID);
    va_list ap;
    va_start(ap, nFormatID);
    FormatV(fmt.GetString(), ap);
    va_end(ap);
}

BOOL CString::LoadString(UINT nID) {
    std::string s;
    if (!AfxLoadResourceString(nID, s)) {
        // The old text is dropped on failure, so a caller that ignores the result sees an empty
        // string and not a stale one.
        m_str.clear();
        return FALSE;
    }
    m_str = std::move(s);
    return TRUE;
}

CString LoadText(UINT nID) {
    CString s;
    s.LoadString(nID);
    return s;
}

CString LoadText(UINT nID, const char* pszFallback) {
    CString s;
    // A text that exists but is empty also gives way to the fallback.
    if (!s.LoadString(nID) || s.IsEmpty()) s = pszFallback;
    return s;
}

CString kv_text::FormatArgs(UINT nFormatID, ...) {
    const CString fmt = LoadText(nFormatID);
    CString s;
    va_list ap;
    va_start(ap, nFormatID);
    s.FormatV(fmt.GetString(), ap);
    va_end(ap);
    return s;
}

std::u16string CString::ToUtf16() const { return Utf8ToUtf16(m_str); }

std::u16string Utf8ToUtf16(std::string_view s) {
    std::u16string out;
    // Enough for any input: each unit written uses up at least one byte, and a four-byte sequence
    // gives only two units.
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp;
        int extra;
        if (c < 0x80) { cp = c; extra = 0; }
        else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; extra = 1; }
        else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; extra = 2; }
        else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; extra = 3; }
        else { out += u'\uFFFD'; ++i; continue; }
        // The sequence would run past the end. As with the other errors, one U+FFFD is written and
        // a single byte skipped, so reading picks up again at the next valid lead byte: E2 82 41
        // gives two U+FFFD and then "A".
        if (i + static_cast<std::size_t>(extra) >= s.size()) {
            out += u'\uFFFD';
            ++i;
            continue;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((cc & 0xC0) != 0x80) { ok = false; break; }
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Surrogate values are refused because in UTF-16 they would read as halves of a pair; lead
        // bytes F5 to F7 end up above 0x10FFFF.
        if (!ok || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out += u'\uFFFD';
            ++i;
            continue;
        }
        i += static_cast<std::size_t>(extra) + 1;
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600 here: the upper ten bits, 0x3D, give D83D and the lower ten,
            // 0x200, give DE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        char32_t cp = s[i];
        // Only a high half directly followed by a low half forms a pair; the extra step of i then
        // passes over the low half. D83D DE00 becomes U+1F600 and is written as F0 9F 98 80.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            // A half without its partner has no UTF-8 form, so it is written as U+FFFD, the bytes
            // EF BF BD.
            cp = 0xFFFD;
        }
        if (cp < 0x80) out += static_cast<char>(cp);
        else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            // Three bytes hold 4, 6 and 6 bits: U+20AC becomes E2 82 AC.
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}
