/*
 * Converts between a DATE double and calendar fields, parses and formats dates, and orders them.
 * Both directions go through day counts relative to 1970-01-01, shifted by kDay0FromEpoch, so no
 * system time zone call takes part in the arithmetic. SetDateTime is where checked fields become
 * m_dt and m_status, and successful parsing ends there too. Reading goes the other way: the
 * getters, GetAsTime and both Format overloads check the status, then let TmFromDate decode m_dt
 * afresh, so no decoded fields are cached.
 */
#include "platform/base/OleDateTime.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <strings.h>

#include "platform/base/Time.h"

namespace {

constexpr double kMinDate = -657434.0;   // 0100-01-01
constexpr double kMaxDate = 2958465.99999; // 9999-12-31 23:59:59
constexpr long long kDay0FromEpoch = -25569; // 1899-12-30 counted from 1970-01-01

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
    y -= m <= 2;
    // Rounds the era down for negative years too, which keeps yoe within 0..399.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

void CivilFromDays(long long z, int& y, int& m, int& d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // The corrections take out the leap days counted so far, so that the last day of a 4, 100 or
    // 400 year cycle does not spill into the next year.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February belong to the March-based year before, so they get one year added back.
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return (m == 2 && IsLeap(y)) ? 29 : days[m - 1];
}

bool ValidFields(int y, int mo, int d, int h, int mi, int s) {
    return y >= 100 && y <= 9999 && mo >= 1 && mo <= 12 && d >= 1 && d <= DaysInMonth(y, mo) && h >= 0 &&
           h <= 23 && mi >= 0 && mi <= 59 && s >= 0 && s <= 59;
}

// Broken-down fields of a DATE, rounded to the second; false outside the valid range.
bool TmFromDate(DATE dt, struct tm& t) {
    // Written as a negated range test so that NaN, for which both comparisons are false, is
    // rejected as well.
    if (!(dt >= kMinDate && dt <= kMaxDate)) return false;
    double whole = std::trunc(dt);
    long long days = static_cast<long long>(whole);
    // The fraction counts forward from midnight even for negative dates: -1.25 gives day -1 and
    // 0.25 * 86400 = 21600 seconds, 06:00 on 1899-12-29.
    long long secs = std::llround(std::fabs(dt - whole) * 86400.0);
    // Rounding can reach a full day: a fraction of 0.999999 is 86399.91 seconds, which rounds to
    // 86400 and must become 00:00:00 of the next day.
    if (secs >= 86400) {
        secs -= 86400;
        ++days; // the next calendar day, for negative dates as for positive ones
    }
    int y, m, d;
    long long unixDays = days + kDay0FromEpoch;
    CivilFromDays(unixDays, y, m, d);
    if (y > 9999) return false;
    t = {};
    t.tm_year = y - 1900;
    t.tm_mon = m - 1;
    t.tm_mday = d;
    t.tm_hour = static_cast<int>(secs / 3600);
    t.tm_min = static_cast<int>(secs / 60 % 60);
    t.tm_sec = static_cast<int>(secs % 60);
    // The remainder may be negative (-6..6). Adding 11 makes it positive and places day 0 at 11 %
    // 7 = 4, Thursday; day -1 gives 10 % 7 = 3, Wednesday.
    t.tm_wday = static_cast<int>(((unixDays % 7) + 11) % 7); // 1970-01-01 was a Thursday
    t.tm_yday = static_cast<int>(unixDays - DaysFromCivil(y, 1, 1));
    t.tm_isdst = -1;
    return true;
}

DATE DateFromFields(int y, int mo, int d, int h, int mi, int s) {
    double days = static_cast<double>(DaysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d)) -
                                      kDay0FromEpoch);
    double time = (h * 3600.0 + mi * 60.0 + s) / 86400.0;
    // Before day 0 the time is subtracted, the reverse of what TmFromDate undoes with fabs:
    // 1899-12-29 06:00 is -1 - 0.25 = -1.25.
    return days >= 0 ? days + time : days - time;
}

// ---- parsing -------------------------------------------------------------------------------------

struct Scanner {
    const char* p;
    void SkipSpaces() {
        while (*p == ' ' || *p == '\t') ++p;
    }
    // Unsigned number of 1..maxDigits digits.
    bool Number(int& v, int maxDigits, int* nDigits = nullptr) {
        int n = 0;
        v = 0;
        while (std::isdigit(static_cast<unsigned char>(*p)) && n < maxDigits) {
            v = v * 10 + (*p++ - '0');
            ++n;
        }
        if (nDigits) *nDigits = n;
        // A digit left over means the number was too long, so "123" read with maxDigits 2 fails
        // instead of giving 12. The limits used here, 2 and 4, also keep v from overflowing.
        return n > 0 && !std::isdigit(static_cast<unsigned char>(*p));
    }
    bool Eat(char c) {
        if (*p != c) return false;
        ++p;
        return true;
    }
};

// Checks the form only, apart from the 12-hour range; 24-hour values such as 25:00 pass here and
// are refused by ValidFields in ParseDateTime.
bool ParseTime(Scanner& sc, int& h, int& mi, int& s) {
    s = 0;
    if (!sc.Number(h, 2) || !sc.Eat(':') || !sc.Number(mi, 2)) return false;
    if (sc.Eat(':') && !sc.Number(s, 2)) return false;
    sc.SkipSpaces();
    auto ampm = [&](const char* word) { return strncasecmp(sc.p, word, 2) == 0; };
    if (ampm("AM") || ampm("PM")) {
        bool pm = ampm("PM");
        sc.p += 2;
        if (h < 1 || h > 12) return false;
        // The remainder turns 12 into 0 first, so 12 AM is 0, 12 PM is 12 and 1 PM is 13.
        h = (h % 12) + (pm ? 12 : 0);
    }
    return true;
}

bool ParseDate(Scanner& sc, int& y, int& mo, int& d) {
    int a, b, c, na, nc;
    if (!sc.Number(a, 4, &na)) return false;
    char sep = *sc.p;
    if (sep != '/' && sep != '-') return false;
    ++sc.p;
    // The second separator must equal the first, so "2024-01/05" is refused.
    if (!sc.Number(b, 2) || !sc.Eat(sep) || !sc.Number(c, 4, &nc)) return false;
    if (na == 4) { // year first
        y = a;
        mo = b;
        d = c;
        return nc <= 2;
    }
    // Month-first dates take '/' alone; '-' is accepted only with a four-digit year in front.
    if (sep != '/' || na > 2) return false;
    mo = a; // month/day/year
    d = b;
    y = c;
    // Two-digit years pivot at 30: 29 becomes 2029 and 30 becomes 1930. Years of one or three
    // digits are refused.
    if (nc == 2) y += y < 30 ? 2000 : 1900;
    else if (nc != 4) return false;
    return true;
}

} // namespace

COleDateTime::COleDateTime(DATE dt) : m_dt(dt) {
    struct tm t;
    // An out-of-range value stays in m_dt and just the status marks it, unlike SetDateTime, which
    // resets m_dt to 0.
    if (!TmFromDate(dt, t)) m_status = invalid;
}

COleDateTime::COleDateTime(const CTime& time) {
    struct tm t{};
    if (!time.GetLocalTm(&t) ||
        SetDateTime(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec) != 0)
        m_status = invalid;
}

COleDateTime::COleDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec) {
    SetDateTime(nYear, nMonth, nDay, nHour, nMin, nSec);
}

COleDateTime COleDateTime::GetCurrentTime() { return COleDateTime(CTime::GetCurrentTime()); }

int COleDateTime::SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec) {
    if (!ValidFields(nYear, nMonth, nDay, nHour, nMin, nSec)) {
        m_dt = 0;
        m_status = invalid;
        return 1;
    }
    m_dt = DateFromFields(nYear, nMonth, nDay, nHour, nMin, nSec);
    m_status = valid;
    return 0;
}

namespace {
int Field(const COleDateTime& d, int (*get)(const struct tm&)) {
    struct tm t;
    // The range is checked again because SetStatus and the public m_dt can make the status
    // disagree with the value.
    if (d.GetStatus() != COleDateTime::valid || !TmFromDate(d.m_dt, t)) return -1;
    return get(t);
}
} // namespace

int COleDateTime::GetYear() const { return Field(*this, [](const struct tm& t) { return t.tm_year + 1900; }); }
int COleDateTime::GetMonth() const { return Field(*this, [](const struct tm& t) { return t.tm_mon + 1; }); }
int COleDateTime::GetDay() const { return Field(*this, [](const struct tm& t) { return t.tm_mday; }); }
int COleDateTime::GetHour() const { return Field(*this, [](const struct tm& t) { return t.tm_hour; }); }
int COleDateTime::GetMinute() const { return Field(*this, [](const struct tm& t) { return t.tm_min; }); }
int COleDateTime::GetSecond() const { return Field(*this, [](const struct tm& t) { return t.tm_sec; }); }
int COleDateTime::GetDayOfWeek() const { return Field(*this, [](const struct tm& t) { return t.tm_wday + 1; }); }
int COleDateTime::GetDayOfYear() const { return Field(*this, [](const struct tm& t) { return t.tm_yday + 1; }); }

bool COleDateTime::GetAsTime(CTime& time) const {
    struct tm t;
    if (m_status != valid || !TmFromDate(m_dt, t)) return false;
    time = CTime(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    return true;
}

CString COleDateTime::Format(const char* pszFormat) const {
    struct tm t;
    if (m_status == null) return CString();
    if (m_status != valid || !TmFromDate(m_dt, t)) return CString("Invalid DateTime");
    return KvFormatTm(pszFormat, t);
}

CString COleDateTime::Format(DWORD dwFlags) const {
    struct tm t;
    if (m_status == null) return CString();
    if (m_status != valid || !TmFromDate(m_dt, t)) return CString("Invalid DateTime");
    // Day 0, 1899-12-30, stands for "no date". Midnight on day 0 has neither part, and showDate
    // then still prints the date so that the text is not empty.
    bool hasDate = !(t.tm_year == -1 && t.tm_mon == 11 && t.tm_mday == 30);
    bool hasTime = t.tm_hour || t.tm_min || t.tm_sec;
    // Each flag suppresses the other part, so passing both flags gives an empty string.
    bool showDate = !(dwFlags & VAR_TIMEVALUEONLY) && (hasDate || !hasTime || (dwFlags & VAR_DATEVALUEONLY));
    bool showTime = !(dwFlags & VAR_DATEVALUEONLY) && (hasTime || (dwFlags & VAR_TIMEVALUEONLY));
    CString out;
    if (showDate) out = KvFormatTm("%#m/%#d/%Y", t);
    if (showDate && showTime) out += ' ';
    if (showTime) out += KvFormatTm("%#I:%M:%S %p", t);
    return out;
}

bool COleDateTime::ParseDateTime(const char* pszDate, DWORD dwFlags) {
    Scanner sc{pszDate ? pszDate : ""};
    sc.SkipSpaces();
    int y = 1899, mo = 12, d = 30, h = 0, mi = 0, s = 0;
    bool ok = true;
    // Looks ahead on a copy to tell a time from a date: "14:05" has digits followed by ':',
    // "14/05/2024" does not. Number's result is not needed, as n and probe.p tell enough.
    Scanner probe = sc;
    int first, n;
    probe.Number(first, 4, &n);
    bool timeFirst = n > 0 && *probe.p == ':';
    if (timeFirst) {
        ok = ParseTime(sc, h, mi, s);
    } else {
        ok = ParseDate(sc, y, mo, d);
        if (ok && (*sc.p == 'T' || *sc.p == ' ' || *sc.p == '\t')) {
            bool iso = *sc.p == 'T';
            if (iso) ++sc.p;
            sc.SkipSpaces();
            // A 'T' promises a time, so "2024-01-05T" fails, while blanks after a bare date are
            // accepted.
            if (*sc.p || iso) ok = ParseTime(sc, h, mi, s);
        }
    }
    sc.SkipSpaces();
    // Leftover text fails the parse. The fields are checked before the flags drop any of them, so
    // "2024-01-05 25:00" fails even with VAR_DATEVALUEONLY.
    if (!ok || *sc.p || !ValidFields(y, mo, d, h, mi, s)) {
        m_dt = 0;
        m_status = invalid;
        return false;
    }
    if (dwFlags & VAR_DATEVALUEONLY) h = mi = s = 0;
    if (dwFlags & VAR_TIMEVALUEONLY) y = 1899, mo = 12, d = 30;
    return SetDateTime(y, mo, d, h, mi, s) == 0;
}

// Raw values misorder times within a negative day: 18:00 on 1899-12-29 is -1.75, below 06:00 at
// -1.25. Adding the fraction forward gives -0.25 and -0.75, which sort correctly. The status plays
// no part in it.
double COleDateTime::Ordinal() const {
    double whole = std::trunc(m_dt);
    return whole + std::fabs(m_dt - whole);
}
