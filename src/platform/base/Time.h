// CTime and CTimeSpan: calendar time as seconds since 1970-01-01 00:00 UTC (64 bits), shown in
// local time. Format takes the strftime codes of the Windows C run time, written in the C
// locale whatever the process locale is, so file names and logs do not change with it.
#pragma once

#include <ctime>
#include <functional>

#include "platform/base/String.h"

class CTimeSpan {
public:
    CTimeSpan() = default;
    CTimeSpan(LONGLONG seconds) : m_timeSpan(seconds) {}
    CTimeSpan(LONG lDays, int nHours, int nMins, int nSecs);

    LONGLONG GetDays() const { return m_timeSpan / 86400; }
    LONGLONG GetTotalHours() const { return m_timeSpan / 3600; }
    LONG GetHours() const { return static_cast<LONG>(GetTotalHours() - GetDays() * 24); }
    LONGLONG GetTotalMinutes() const { return m_timeSpan / 60; }
    LONG GetMinutes() const { return static_cast<LONG>(GetTotalMinutes() - GetTotalHours() * 60); }
    LONGLONG GetTotalSeconds() const { return m_timeSpan; }
    LONG GetSeconds() const { return static_cast<LONG>(m_timeSpan - GetTotalMinutes() * 60); }
    LONGLONG GetTimeSpan() const { return m_timeSpan; }

    // %D days, %H hours, %M minutes, %S seconds (two digits), %% percent.
    CString Format(const char* pszFormat) const;

    CTimeSpan operator+(CTimeSpan s) const { return m_timeSpan + s.m_timeSpan; }
    CTimeSpan operator-(CTimeSpan s) const { return m_timeSpan - s.m_timeSpan; }
    CTimeSpan& operator+=(CTimeSpan s) { m_timeSpan += s.m_timeSpan; return *this; }
    CTimeSpan& operator-=(CTimeSpan s) { m_timeSpan -= s.m_timeSpan; return *this; }
    auto operator<=>(const CTimeSpan&) const = default;

private:
    LONGLONG m_timeSpan = 0;
};

class CTime {
public:
    CTime() = default;
    CTime(LONGLONG t) : m_time(t) {}
    // Local calendar time; nDST -1 lets the system decide daylight saving. Out-of-range fields
    // are normalised as mktime does (month 13 is January of the next year).
    CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST = -1);

    // The system clock, or the clock installed by AfxSetTimeClock.
    static CTime GetCurrentTime();

    LONGLONG GetTime() const { return m_time; }
    // Broken-down time; false when the value cannot be converted.
    bool GetLocalTm(struct tm* ptm) const;
    bool GetGmtTm(struct tm* ptm) const;

    int GetYear() const;
    int GetMonth() const;     // 1-12
    int GetDay() const;       // 1-31
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const; // 1 = Sunday

    CString Format(const char* pszFormat) const;
    CString FormatGmt(const char* pszFormat) const;
    // Format with the format text of a string resource.
    CString Format(UINT nFormatID) const;

    CTimeSpan operator-(CTime t) const { return m_time - t.m_time; }
    CTime operator+(CTimeSpan s) const { return m_time + s.GetTimeSpan(); }
    CTime operator-(CTimeSpan s) const { return m_time - s.GetTimeSpan(); }
    CTime& operator+=(CTimeSpan s) { m_time += s.GetTimeSpan(); return *this; }
    CTime& operator-=(CTimeSpan s) { m_time -= s.GetTimeSpan(); return *this; }
    auto operator<=>(const CTime&) const = default;

private:
    LONGLONG m_time = 0;
};

// Replaces the clock of CTime::GetCurrentTime (seconds since 1970); an empty function puts the
// system clock back. Tests install a fixed clock so that stored times repeat.
void AfxSetTimeClock(std::function<LONGLONG()> clock);

class CArchive;
// Archived as a DWORD of seconds since 1970 UTC, as the project files hold it.
CArchive& operator<<(CArchive& ar, CTime t);
CArchive& operator>>(CArchive& ar, CTime& t);

// strftime with the codes and C-locale output of the Windows C run time: %a %A %b %B %c %d %H
// %I %j %m %M %p %S %U %w %W %x %X %y %Y %z %Z %%, and the '#' flag (no leading zeros; long
// date form for %#c and %#x). Unknown codes are copied as they stand.
CString KvFormatTm(const char* pszFormat, const struct tm& t);
