/*
 * Turns second counts into calendar text and back. CTime converts its seconds to a tm through the
 * C library, and KvFormatTm walks the format text, handing each % code to a routine that writes
 * fixed English names and padded numbers. CTimeSpan has its own smaller formatter, since a
 * duration has no calendar fields. The current time comes from a replaceable clock shared by the
 * whole process and guarded by a mutex.
 */
#include "platform/base/Time.h"

#include "platform/base/Archive.h"

#include <chrono>
#include <cstdio>
#include <mutex>

namespace {

const char* const kDayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char* const kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};

// Names are indexed by the zero-based tm fields; an index outside the table gives "?".
const char* DayName(int wday) { return (wday >= 0 && wday < 7) ? kDayNames[wday] : "?"; }
const char* MonthName(int mon) { return (mon >= 0 && mon < 12) ? kMonthNames[mon] : "?"; }

// The width is a minimum, passed through the * in the format: 5 with width 3 gives "005", or "5"
// without leading zeros.
void AppendNumber(std::string& out, long v, int width, bool noLeadingZeros) {
    char buf[32];
    if (noLeadingZeros) std::snprintf(buf, sizeof buf, "%ld", v);
    else std::snprintf(buf, sizeof buf, "%0*ld", width, v);
    out += buf;
}

// Week of the year with weeks starting on firstDay (0 Sunday, 1 Monday), as %U and %W count.
int WeekOfYear(const struct tm& t, int firstDay) {
    // Days since the latest firstDay. If 1 January is a Wednesday and weeks start on Monday, this
    // is 2 and the week is (0 + 7 - 2) / 7 = 0; the next Monday, tm_yday 5, gives 12 / 7 = 1.
    int wday = (t.tm_wday - firstDay + 7) % 7;
    return (t.tm_yday + 7 - wday) / 7;
}

// Declared ahead because the two functions call each other: %c, %x and %X expand to formats of
// simple codes, so the recursion ends after one level.
void FormatInto(std::string& out, const char* fmt, const struct tm& t);

void FormatCode(std::string& out, char code, bool alt, const struct tm& t) {
    switch (code) {
    case 'a': out.append(DayName(t.tm_wday), 3); break;
    case 'A': out += DayName(t.tm_wday); break;
    case 'b': out.append(MonthName(t.tm_mon), 3); break;
    case 'B': out += MonthName(t.tm_mon); break;
    // The flag picks the long format here and is not passed down; the inner %#d carries its own.
    case 'c': FormatInto(out, alt ? "%A, %B %#d, %Y %H:%M:%S" : "%m/%d/%y %H:%M:%S", t); break;
    case 'x': FormatInto(out, alt ? "%A, %B %#d, %Y" : "%m/%d/%y", t); break;
    case 'X': FormatInto(out, "%H:%M:%S", t); break;
    case 'd': AppendNumber(out, t.tm_mday, 2, alt); break;
    case 'H': AppendNumber(out, t.tm_hour, 2, alt); break;
    // Hours 0 and 12 both show as 12, and 13 shows as 1.
    case 'I': AppendNumber(out, (t.tm_hour % 12) ? t.tm_hour % 12 : 12, 2, alt); break;
    case 'j': AppendNumber(out, t.tm_yday + 1, 3, alt); break;
    case 'm': AppendNumber(out, t.tm_mon + 1, 2, alt); break;
    case 'M': AppendNumber(out, t.tm_min, 2, alt); break;
    case 'p': out += t.tm_hour < 12 ? "AM" : "PM"; break;
    case 'S': AppendNumber(out, t.tm_sec, 2, alt); break;
    case 'U': AppendNumber(out, WeekOfYear(t, 0), 2, alt); break;
    case 'W': AppendNumber(out, WeekOfYear(t, 1), 2, alt); break;
    case 'w': AppendNumber(out, t.tm_wday, 1, alt); break;
    // The second modulo keeps years before 1900 positive: tm_year -1 (1899) gives 99, as 124
    // (2024) gives 24.
    case 'y': AppendNumber(out, ((t.tm_year % 100) + 100) % 100, 2, alt); break;
    case 'Y': AppendNumber(out, t.tm_year + 1900L, 4, alt); break;
    case 'z':
    case 'Z':
        if (t.tm_zone) out += t.tm_zone;
        break;
    case '%': out += '%'; break;
    default:
        out += '%';
        if (alt) out += '#';
        out += code;
        break;
    }
}

void FormatInto(std::string& out, const char* fmt, const struct tm& t) {
    for (const char* p = fmt; *p; ++p) {
        if (*p != '%') {
            out += *p;
            continue;
        }
        bool alt = false;
        if (p[1] == '#') {
            alt = true;
            ++p;
        }
        // A format ending in % or %# is copied as it stands; stopping here keeps p from stepping
        // past the terminator.
        if (!p[1]) {
            out += alt ? "%#" : "%";
            break;
        }
        FormatCode(out, *++p, alt, t);
    }
}

} // namespace

CString KvFormatTm(const char* pszFormat, const struct tm& t) {
    std::string out;
    if (pszFormat) FormatInto(out, pszFormat, t);
    return CString(std::move(out));
}

// ---- CTimeSpan ---------------------------------------------------------------------------------

CTimeSpan::CTimeSpan(LONG lDays, int nHours, int nMins, int nSecs)
    : m_timeSpan(((static_cast<LONGLONG>(lDays) * 24 + nHours) * 60 + nMins) * 60 + nSecs) {}

// The getters return remainders, except for days, which hold the whole count. 90061 seconds with
// "%D %H:%M:%S" gives "1 01:01:01". Unknown codes keep their percent sign, and a null format gives
// an empty string.
CString CTimeSpan::Format(const char* pszFormat) const {
    std::string out;
    for (const char* p = pszFormat ? pszFormat : ""; *p; ++p) {
        if (*p != '%' || !p[1]) {
            out += *p;
            continue;
        }
        char buf[32];
        switch (*++p) {
        case 'D': std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(GetDays())); break;
        case 'H': std::snprintf(buf, sizeof buf, "%02ld", static_cast<long>(GetHours())); break;
        case 'M': std::snprintf(buf, sizeof buf, "%02ld", static_cast<long>(GetMinutes())); break;
        case 'S': std::snprintf(buf, sizeof buf, "%02ld", static_cast<long>(GetSeconds())); break;
        case '%': std::snprintf(buf, sizeof buf, "%%"); break;
        default: std::snprintf(buf, sizeof buf, "%%%c", *p); break;
        }
        out += buf;
    }
    return CString(std::move(out));
}

// ---- CTime -------------------------------------------------------------------------------------

CTime::CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST) {
    struct tm t{};
    // tm counts years from 1900 and months from 0, so March 2024 is stored as 124 and 2.
    t.tm_year = nYear - 1900;
    t.tm_mon = nMonth - 1;
    t.tm_mday = nDay;
    t.tm_hour = nHour;
    t.tm_min = nMin;
    t.tm_sec = nSec;
    t.tm_isdst = nDST < 0 ? -1 : (nDST > 0 ? 1 : 0);
    std::time_t r = std::mktime(&t);
    m_time = static_cast<LONGLONG>(r);
}

namespace {
// Guards g_clock, which may be replaced on one thread while another asks for the time.
std::mutex g_clockMutex;
std::function<LONGLONG()> g_clock;
} // namespace

void AfxSetTimeClock(std::function<LONGLONG()> clock) {
    std::lock_guard<std::mutex> lock(g_clockMutex);
    g_clock = std::move(clock);
}

CTime CTime::GetCurrentTime() {
    {
        std::lock_guard<std::mutex> lock(g_clockMutex);
        // The installed clock runs with the mutex held, so it must not call GetCurrentTime or
        // AfxSetTimeClock itself: the mutex is not recursive.
        if (g_clock) return CTime(g_clock());
    }
    return CTime(static_cast<LONGLONG>(std::chrono::duration_cast<std::chrono::seconds>(
                                           std::chrono::system_clock::now().time_since_epoch())
                                           .count()));
}

// Uses the reentrant localtime_r, which fills the caller's struct instead of a shared static one.
// A null ptm gives false.
bool CTime::GetLocalTm(struct tm* ptm) const {
    std::time_t t = static_cast<std::time_t>(m_time);
    return ptm && localtime_r(&t, ptm) != nullptr;
}

bool CTime::GetGmtTm(struct tm* ptm) const {
    std::time_t t = static_cast<std::time_t>(m_time);
    return ptm && gmtime_r(&t, ptm) != nullptr;
}

namespace {
// The conversion result is not passed on; the getters below each convert afresh through this
// helper.
struct tm LocalOf(const CTime& time) {
    struct tm t{};
    time.GetLocalTm(&t);
    return t;
}
} // namespace

int CTime::GetYear() const { return LocalOf(*this).tm_year + 1900; }
int CTime::GetMonth() const { return LocalOf(*this).tm_mon + 1; }
int CTime::GetDay() const { return LocalOf(*this).tm_mday; }
int CTime::GetHour() const { return LocalOf(*this).tm_hour; }
int CTime::GetMinute() const { return LocalOf(*this).tm_min; }
int CTime::GetSecond() const { return LocalOf(*this).tm_sec; }
int CTime::GetDayOfWeek() const { return LocalOf(*this).tm_wday + 1; }

CString CTime::Format(const char* pszFormat) const {
    struct tm t{};
    if (!GetLocalTm(&t)) return CString();
    return KvFormatTm(pszFormat, t);
}

CString CTime::FormatGmt(const char* pszFormat) const {
    struct tm t{};
    if (!GetGmtTm(&t)) return CString();
    return KvFormatTm(pszFormat, t);
}

CString CTime::Format(UINT nFormatID) const {
    CString fmt;
    fmt.LoadString(nFormatID);
    return Format(fmt.GetString());
}

// Only 32 bits are stored, so times from 0 to 4294967295 seconds (early 2106) survive a round
// trip. Widening this field would change the archive layout.
CArchive& operator<<(CArchive& ar, CTime t) { return ar << static_cast<DWORD>(t.GetTime()); }

CArchive& operator>>(CArchive& ar, CTime& t) {
    DWORD v = 0;
    ar >> v;
    // Widened from unsigned, so values above 2147483647 stay positive and load as dates after
    // January 2038.
    t = CTime(static_cast<LONGLONG>(v));
    return ar;
}
