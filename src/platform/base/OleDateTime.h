// COleDateTime: the automation date (DATE), a double counting days since 1899-12-30 00:00 in
// local time. The whole part is the day (negative before 1899-12-30), the fraction's absolute
// value the time of day, so -1.25 is 1899-12-29 06:00. Valid years are 100 to 9999.
#pragma once

#include "platform/base/String.h"

using DATE = double;

class CTime;

#ifndef VAR_TIMEVALUEONLY
#define VAR_TIMEVALUEONLY 0x00000001
#endif
#ifndef VAR_DATEVALUEONLY
#define VAR_DATEVALUEONLY 0x00000002
#endif

class COleDateTime {
public:
    enum DateTimeStatus { error = -1, valid = 0, invalid = 1, null = 2 };

    COleDateTime() = default;
    COleDateTime(DATE dt);
    // The local calendar time of t.
    COleDateTime(const CTime& t);
    COleDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec);

    static COleDateTime GetCurrentTime();

    DateTimeStatus GetStatus() const { return m_status; }
    void SetStatus(DateTimeStatus status) { m_status = status; }
    operator DATE() const { return m_dt; }
    DATE m_dt = 0;

    // Each returns 0 on success and 1 on failure; failure leaves the date invalid.
    int SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec);
    int SetDate(int nYear, int nMonth, int nDay) { return SetDateTime(nYear, nMonth, nDay, 0, 0, 0); }
    int SetTime(int nHour, int nMin, int nSec) { return SetDateTime(1899, 12, 30, nHour, nMin, nSec); }

    // Calendar fields; -1 when the date is not valid (the class library answers AFX_OLE_DATETIME_ERROR).
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const; // 1 = Sunday
    int GetDayOfYear() const; // 1 = January 1st

    // The same local calendar time as seconds since 1970 (daylight saving decided by the system);
    // false when the date is not valid.
    bool GetAsTime(CTime& t) const;

    // strftime-style codes as CTime::Format.
    CString Format(const char* pszFormat) const;
    // The default text: "M/D/YYYY h:mm:ss AM"; the date alone when the time is midnight, the time
    // alone on day 0. VAR_DATEVALUEONLY / VAR_TIMEVALUEONLY keep one part.
    CString Format(DWORD dwFlags = 0) const;

    // Reads "YYYY/MM/DD", "YYYY-MM-DD" (also with 'T' before the time), "MM/DD/YYYY" or "MM/DD/YY",
    // each optionally followed by "H:MM[:SS]" and "AM"/"PM", or a time alone (day 0). On failure
    // the date is invalid and the result false.
    bool ParseDateTime(const char* pszDate, DWORD dwFlags = 0);

    bool operator==(const COleDateTime& o) const { return m_status == o.m_status && m_dt == o.m_dt; }
    bool operator!=(const COleDateTime& o) const { return !(*this == o); }
    bool operator<(const COleDateTime& o) const { return Ordinal() < o.Ordinal(); }
    bool operator>(const COleDateTime& o) const { return o < *this; }
    bool operator<=(const COleDateTime& o) const { return !(o < *this); }
    bool operator>=(const COleDateTime& o) const { return !(*this < o); }

private:
    // A DATE on one straight time line (negative dates count their fraction backwards).
    double Ordinal() const;

    DateTimeStatus m_status = valid;
};
