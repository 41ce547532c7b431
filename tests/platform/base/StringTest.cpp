/*
 * Checks CString formatting, editing and UTF-16 conversion. The formatting table pins down the
 * Windows run-time's number output, which differs from that of other C libraries, so its expected
 * strings must not be adjusted to the local printf.
 */
#include <gtest/gtest.h>

#include "platform/base/String.h"

namespace {

struct FormatCase {
    const char* expected;
    CString actual;
};

TEST(CStringFormat, MatchesWindowsRunTime) {
    auto f = [](const char* fmt, auto... args) {
        CString s;
        s.Format(fmt, args...);
        return s;
    };
    // Exponents have at least three digits. Digits after the 17th significant one are zeros, as in
    // 0.3 with "%.20f". An exact tie rounds away from zero: 0.5 gives "1" with "%.0f", where
    // rounding to even would give "0".
    const FormatCase cases[] = {
        {"1.000000e+000", f("%e", 1.0)},
        {"1e-005", f("%g", 1e-5)},
        {"1.235E+004", f("%.3E", 12345.0)},
        {"1.5e+100", f("%g", 1.5e100)},
        {"-3.402823e+038", f("%e", -3.4028234663852886e+38)},
        {" 1.0e+000", f("%9.1e", 1.0)},
        {"01.0e+000", f("%09.1e", 1.0)},
        {"1.0e+000 |", f("%-9.1e|", 1.0)},
        {"12.50", f("%.2f", 12.5)},
        {"0x0000ff", f("0x%06x", 255)},
        {"   42|-7  |", f("%5d|%-4d|", 42, -7)},
        {"0.29999999999999999000", f("%.20f", 0.3)},
        {"2.5", f("%.1f", 2.45)},
        {"0.1", f("%.1f", 0.05)},
        {"0", f("%.0f", 0.4)},
        {"1", f("%.0f", 0.5)},
        {"100000", f("%g", 99999.96)},
        {"1e+006", f("%g", 999999.5)},
        {"0.0001", f("%g", 0.0001)},
        {"+1.50", f("%+.2f", 1.5)},
        {"1.00000", f("%#g", 1.0)},
        {"100%", f("%d%%", 100)},
        {"abc", f("%.3s", "abcdef")},
        {"(null)", f("%s", static_cast<const char*>(nullptr))},
        {"123456789012", f("%lld", 123456789012LL)},
        {"4.940656e-324", f("%e", 5e-324)},
        {"3.3333333333333331000000000e-001", f("%.25e", 1.0 / 3)},
        {"10000000000000000000000.00", f("%.2f", 1e22)},
        {"1.79769e+308|1.2345E-005", f("%g|%G", 1.7976931348623157e308, 0.000012345)},
    };
    for (const auto& c : cases) EXPECT_EQ(CString(c.expected), c.actual);

    // A string may be formatted from its own text.
    CString self("abc");
    // The arguments point into self's own buffer, so the result has to be built elsewhere before
    // that buffer is replaced.
    self.Format("%s-%s-%.2f", self.GetString(), self.GetString(), 0.5);
    EXPECT_EQ(self, "abc-abc-0.50");
}

TEST(CString, EditingOperations) {
    CString s("  Plate-1  ");
    s.Trim();
    EXPECT_EQ(s, "Plate-1");
    EXPECT_EQ(s.Left(5), "Plate");
    EXPECT_EQ(s.Mid(6), "1");
    // A count beyond the length returns the whole string.
    EXPECT_EQ(s.Right(20), "Plate-1");
    EXPECT_EQ(s.Find('-'), 5);
    EXPECT_EQ(s.Find("te"), 3);
    EXPECT_EQ(s.ReverseFind('e'), 4);
    EXPECT_EQ(s.CompareNoCase("PLATE-1"), 0);
    EXPECT_LT(CString("a").Compare("b"), 0);
    CString r("a,b,,c");
    // Returns the number of replacements. Inserted text is not searched again.
    EXPECT_EQ(r.Replace(",", ";;"), 3);
    EXPECT_EQ(r, "a;;b;;;;c");
    // Tokenize keeps its place in pos between calls. The two spaces before "z" count as one gap,
    // and pos becomes -1 once a call finds no token.
    int pos = 0;
    CString t("x y  z");
    EXPECT_EQ(t.Tokenize(" ", pos), "x");
    EXPECT_EQ(t.Tokenize(" ", pos), "y");
    EXPECT_EQ(t.Tokenize(" ", pos), "z");
    t.Tokenize(" ", pos);
    EXPECT_EQ(pos, -1);
}

TEST(CString, Utf16RoundTrip) {
    const char* text = "\xE6\x97\xA5\xE6\x9C\xAC abc \xF0\x9F\x98\x80";
    CString s(text);
    std::u16string w = s.ToUtf16();
    // Two characters outside ASCII take one unit each, " abc " takes five, and the last one needs
    // a surrogate pair: 2 + 5 + 2 = 9.
    EXPECT_EQ(w.size(), 9u);
    EXPECT_EQ(CString(w.c_str()), text);
}

} // namespace
