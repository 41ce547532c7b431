/*
 * Checks calendar times, OLE dates, millisecond clocks, the Windows random sequence and the
 * archive form of CTime. The two date fixtures are one class that sets the process-wide TZ
 * variable to UTC before each test and puts it back afterwards; tests that need another zone
 * switch within their body. CTime counts seconds and shows them in local time, while COleDateTime
 * holds local days as a double, so conversions between them depend on the zone in force.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>

#include "platform/base/Clock.h"
#include "platform/base/CrtRand.h"
#include "platform/base/OleDateTime.h"
#include "platform/base/Time.h"

namespace {

// Runs a test in a fixed time zone and restores the process's zone afterwards.
class TimeZone : public ::testing::Test {
protected:
    // Changing TZ is not enough by itself; tzset makes the C library read it again. The setting
    // holds for the whole process.
    void Use(const char* tz) {
        setenv("TZ", tz, 1);
        tzset();
    }
    void SetUp() override {
        const char* old = std::getenv("TZ");
        // Remembered apart from the text, so that an unset TZ is restored as unset and not as an
        // empty value.
        m_hadTz = old != nullptr;
        if (old) m_oldTz = old;
        Use("UTC0");
    }
    void TearDown() override {
        if (m_hadTz) setenv("TZ", m_oldTz.c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

private:
    bool m_hadTz = false;
    std::string m_oldTz;
};

using CTimeTest = TimeZone;
using COleDateTimeTest = TimeZone;

TEST_F(CTimeTest, FormatCodesAsTheWindowsRunTime) {
    const CTime t(2021, 3, 4, 13, 5, 9); // a Thursday
    // 4 March is day 31 + 28 + 4 = 63. The "#" flag drops leading zeros and turns %x into the long
    // date. An unknown code such as %Q and a lone % at the end are copied as they stand.
    const struct {
        const char* format;
        const char* expected;
    } cases[] = {
        {"%m/%d/%y (%H:%M:%S)", "03/04/21 (13:05:09)"},
        {"%m.%d.%y_%H.%M.%S", "03.04.21_13.05.09"},
        {"%y%m%d%H%M%S", "210304130509"},
        {"%Y/%m/%d [%H:%M:%S]", "2021/03/04 [13:05:09]"},
        {"%d%b%y", "04Mar21"},
        {"%a %A %b %B", "Thu Thursday Mar March"},
        {"%I %p %j %w %U %W", "01 PM 063 4 09 09"},
        {"%c|%x|%X", "03/04/21 13:05:09|03/04/21|13:05:09"},
        {"%#m/%#d/%Y %#H", "3/4/2021 13"},
        {"%#x", "Thursday, March 4, 2021"},
        {"100%% %Q %", "100% %Q %"},
    };
    for (const auto& c : cases) EXPECT_EQ(CString(c.expected), t.Format(c.format)) << c.format;
}

TEST_F(CTimeTest, FieldsAreLocalTime) {
    EXPECT_EQ(CString("1970-01-01 00:00:00"), CTime(0).Format("%Y-%m-%d %H:%M:%S"));
    // POSIX zone strings count westward, so "JST-9" lies nine hours ahead of UTC and second 0
    // reads as 09:00.
    Use("JST-9");
    const CTime epoch(0);
    EXPECT_EQ(9, epoch.GetHour());
    // Days of the week count from 1 for Sunday.
    EXPECT_EQ(5, epoch.GetDayOfWeek()); // Thursday
    EXPECT_EQ(0, CTime(1970, 1, 1, 9, 0, 0).GetTime());
    EXPECT_EQ(CString("00:00"), epoch.FormatGmt("%H:%M"));

    // Daylight saving decided by the system: noon in July is 16:00 UTC on the US east coast.
    Use("EST5EDT,M3.2.0,M11.1.0");
    EXPECT_EQ(1625155200, CTime(2021, 7, 1, 12, 0, 0).GetTime());
    // In January the same local noon is 17:00 UTC, an hour later than in July.
    EXPECT_EQ(1609520400, CTime(2021, 1, 1, 12, 0, 0).GetTime());
}

TEST_F(CTimeTest, ArithmeticAndNormalisation) {
    const CTime a(2020, 13, 1, 0, 0, 0); // month 13: January of the next year
    EXPECT_EQ(2021, a.GetYear());
    EXPECT_EQ(1, a.GetMonth());
    const CTimeSpan span(1, 2, 3, 4);
    // 86400 + 2 * 3600 + 3 * 60 + 4 = 93784.
    EXPECT_EQ(93784, span.GetTotalSeconds());
    EXPECT_EQ(1, span.GetDays());
    EXPECT_EQ(2, span.GetHours());
    EXPECT_EQ(3, span.GetMinutes());
    EXPECT_EQ(4, span.GetSeconds());
    EXPECT_EQ(CString("1 02:03:04"), span.Format("%D %H:%M:%S"));
    const CTime b = a + span;
    EXPECT_EQ(span, b - a);
    EXPECT_LT(a, b);
    EXPECT_EQ(CString("2021-01-02 02:03:04"), b.Format("%Y-%m-%d %H:%M:%S"));
    // Past 2038: the value is 64 bits wide.
    EXPECT_EQ(2100, CTime(2100, 6, 1, 0, 0, 0).GetYear());
}

TEST_F(COleDateTimeTest, DatesAndFieldsConvertBothWays) {
    // The whole part counts days from 1899-12-30 and the fraction is the time of day, added
    // without regard to sign. So -1.25 is 6:00 on the 29th, one day back plus a quarter day, and
    // not 18:00 on the 28th. The last two rows are the ends of the valid range.
    const struct {
        int y, mo, d, h, mi, s;
        double date;
    } cases[] = {
        {1899, 12, 30, 0, 0, 0, 0.0},      {1900, 1, 1, 0, 0, 0, 2.0},
        {1899, 12, 29, 6, 0, 0, -1.25},    {1899, 12, 28, 18, 0, 0, -2.75},
        {2000, 1, 1, 12, 0, 0, 36526.5},   {1899, 12, 30, 18, 0, 0, 0.75},
        {100, 1, 1, 0, 0, 0, -657434.0},   {9999, 12, 31, 0, 0, 0, 2958465.0},
    };
    for (const auto& c : cases) {
        COleDateTime dt(c.y, c.mo, c.d, c.h, c.mi, c.s);
        ASSERT_EQ(COleDateTime::valid, dt.GetStatus()) << c.date;
        EXPECT_DOUBLE_EQ(c.date, dt.m_dt);
        // The reverse direction starts from the number alone, so an error shared by both
        // conversions cannot cancel out.
        COleDateTime back(c.date);
        EXPECT_EQ(c.y, back.GetYear());
        EXPECT_EQ(c.mo, back.GetMonth());
        EXPECT_EQ(c.d, back.GetDay());
        EXPECT_EQ(c.h, back.GetHour());
        EXPECT_EQ(c.mi, back.GetMinute());
        EXPECT_EQ(c.s, back.GetSecond());
    }
    EXPECT_EQ(7, COleDateTime(2000, 1, 1, 0, 0, 0).GetDayOfWeek()); // Saturday
    // 31 days of January plus 29 in a leap year.
    EXPECT_EQ(60, COleDateTime(2000, 2, 29, 0, 0, 0).GetDayOfYear());
    // Fractions are rounded to the nearest second, carrying into the next day.
    EXPECT_EQ(12, COleDateTime(36526.5 - 1e-9).GetHour());
    // The value is less than a tenth of a millisecond before midnight, so rounding must carry
    // through day, month and year.
    EXPECT_EQ(2000, COleDateTime(36526.0 - 1e-9).GetYear()); // 1999-12-31 23:59:59.9999
}

TEST_F(COleDateTimeTest, InvalidDates) {
    COleDateTime dt;
    // A nonzero result reports failure; 2001 has no 29 February.
    EXPECT_EQ(1, dt.SetDateTime(2001, 2, 29, 0, 0, 0));
    EXPECT_EQ(COleDateTime::invalid, dt.GetStatus());
    // Fields of an invalid date read as -1, so callers can't mistake them for a real value.
    EXPECT_EQ(-1, dt.GetYear());
    EXPECT_EQ(CString("Invalid DateTime"), dt.Format("%Y"));
    // Unlike CTime, which turns month 13 into the next January, COleDateTime rejects a month out
    // of range.
    for (int bad : {0, 13})
        EXPECT_EQ(COleDateTime::invalid, COleDateTime(2000, bad, 1, 0, 0, 0).GetStatus());
    EXPECT_EQ(COleDateTime::invalid, COleDateTime(2000, 1, 1, 24, 0, 0).GetStatus());
    EXPECT_EQ(COleDateTime::invalid, COleDateTime(99, 1, 1, 0, 0, 0).GetStatus());
    EXPECT_EQ(COleDateTime::invalid, COleDateTime(3.0e6).GetStatus());
    // NaN compares false with both ends of the range, so a test for "too small or too large" alone
    // would let it through.
    EXPECT_EQ(COleDateTime::invalid, COleDateTime(std::nan("")).GetStatus());
    CTime t;
    EXPECT_FALSE(COleDateTime(3.0e6).GetAsTime(t));
}

TEST_F(COleDateTimeTest, LocalTimeOfCTime) {
    Use("JST-9");
    COleDateTime dt{CTime(0)};
    // 1970-01-01 is day 25569, and nine hours are 9 / 24 = 0.375 of a day.
    EXPECT_DOUBLE_EQ(25569.375, dt.m_dt); // 1970-01-01 09:00 local
    CTime back;
    ASSERT_TRUE(dt.GetAsTime(back));
    EXPECT_EQ(0, back.GetTime());
    // A stored time survives the round trip to the second.
    const CTime stamp(1617184800 + 37);
    // Most seconds have no exact binary fraction of a day, so converting back has to round;
    // cutting off could lose a second.
    ASSERT_TRUE(COleDateTime(stamp).GetAsTime(back));
    EXPECT_EQ(stamp, back);
}

TEST_F(COleDateTimeTest, DefaultFormat) {
    // The default format leaves out a time of midnight. Asking for the time alone still prints it,
    // as 12:00:00 AM.
    EXPECT_EQ(CString("3/4/2021"), COleDateTime(2021, 3, 4, 0, 0, 0).Format());
    EXPECT_EQ(CString("3/4/2021 1:05:09 PM"), COleDateTime(2021, 3, 4, 13, 5, 9).Format());
    EXPECT_EQ(CString("12:00:00 AM"), COleDateTime(2021, 3, 4, 0, 0, 0).Format(VAR_TIMEVALUEONLY));
    EXPECT_EQ(CString("3/4/2021"), COleDateTime(2021, 3, 4, 13, 5, 9).Format(VAR_DATEVALUEONLY));
    COleDateTime timeOnly;
    timeOnly.SetTime(9, 30, 0);
    // SetTime leaves the date at day zero, and the default format then omits the date.
    EXPECT_EQ(CString("9:30:00 AM"), timeOnly.Format());
    EXPECT_EQ(CString("2021/03/04 13:05"), COleDateTime(2021, 3, 4, 13, 5, 9).Format("%Y/%m/%d %H:%M"));
}

TEST_F(COleDateTimeTest, ParseDateTime) {
    // A four-digit year comes first; otherwise the order is month, day, year. Two-digit years fall
    // in either century: 21 is 2021 and 99 is 1999. A time alone lands on day zero, 1899-12-30.
    // Refused are impossible dates, leftover text, PM after a 24-hour time, a "T" with no time and
    // a five-digit year.
    const struct {
        const char* text;
        bool ok;
        int y, mo, d, h, mi, s;
    } cases[] = {
        {"2021/03/04", true, 2021, 3, 4, 0, 0, 0},
        {"2021-03-04 13:05:09", true, 2021, 3, 4, 13, 5, 9},
        {"2021-03-04T13:05", true, 2021, 3, 4, 13, 5, 0},
        {" 03/04/2021 1:05:09 PM ", true, 2021, 3, 4, 13, 5, 9},
        {"3/4/21", true, 2021, 3, 4, 0, 0, 0},
        {"12/31/99 12:00 am", true, 1999, 12, 31, 0, 0, 0},
        {"13:05", true, 1899, 12, 30, 13, 5, 0},
        {"", false},
        {"abc", false},
        {"2021/02/30", false},
        {"2021/03/04 25:00", false},
        {"2021/03/04 13:05 x", false},
        {"13:05 PM", false},
        {"2021-03-04T", false},
        {"20210/03/04", false},
    };
    for (const auto& c : cases) {
        COleDateTime dt;
        EXPECT_EQ(c.ok, dt.ParseDateTime(c.text)) << c.text;
        if (!c.ok) {
            EXPECT_EQ(COleDateTime::invalid, dt.GetStatus()) << c.text;
            // Rows that must fail give no fields, so there is no date to compare.
            continue;
        }
        EXPECT_EQ(COleDateTime(c.y, c.mo, c.d, c.h, c.mi, c.s), dt) << c.text;
    }
    COleDateTime dateOnly;
    // The flag drops the time that was parsed, leaving midnight.
    ASSERT_TRUE(dateOnly.ParseDateTime("2021-03-04 13:05:09", VAR_DATEVALUEONLY));
    EXPECT_EQ(COleDateTime(2021, 3, 4, 0, 0, 0), dateOnly);
}

TEST(Clock, MillisecondClocksAdvance) {
    const DWORD start = timeGetTime();
    const DWORD ticks = GetTickCount();
    // The checks ask for 19 and not 20, since a clock in whole milliseconds can show one less than
    // the time slept.
    Sleep(20);
    // Unsigned differences stay right across the 32-bit wrap.
    EXPECT_GE(static_cast<DWORD>(timeGetTime() - start), 19u);
    EXPECT_GE(static_cast<DWORD>(GetTickCount() - ticks), 19u);
}

TEST(CrtRand, ReproducesTheWindowsSequencePerThread) {
    CrtSrand(1);
    const int seed1[] = {41, 18467, 6334, 26500, 19169};
    for (int v : seed1) EXPECT_EQ(v, CrtRand());
    CrtSrand(0);
    const int seed0[] = {38, 7719, 21238};
    for (int v : seed0) EXPECT_EQ(v, CrtRand());
    // Every thread starts from seed 1, whatever other threads did.
    int first = -1;
    // By now this thread has drawn from seed 0, so 41 in the new one proves that the state is not
    // shared. The join makes first ready to read.
    std::thread([&] { first = CrtRand(); }).join();
    EXPECT_EQ(41, first);
    EXPECT_EQ(0x7FFF, CRT_RAND_MAX);
}

} // namespace

#include "ArchiveBytes.h"

TEST(CTimeArchive, StoredAsDwordSeconds) {
    // The four bytes of the value all differ, so a wrong byte order or width would show.
    Bytes b = Store([](CArchive& ar) { ar << CTime(0x01020304); });
    EXPECT_EQ(b, Dword(0x01020304));
    CTime t;
    Load(b, [&](CArchive& ar) { ar >> t; });
    EXPECT_EQ(t.GetTime(), 0x01020304);
}
