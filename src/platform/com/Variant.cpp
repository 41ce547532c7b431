/*
 * Clears, copies and converts VARIANTs. A type change first resolves references into an owned
 * plain copy, then Convert builds the result in an empty VARIANT, and the destination is replaced
 * only once that has succeeded. Numeric conversions pass through Num_Variant, which keeps
 * integers, currency and decimals exact until the target type is known. Text is parsed into a
 * 128-bit mantissa and a decimal scale, and dates are computed as day counts from a fixed epoch.
 * Failures are reported as HRESULTs.
 */
#include "platform/com/Variant.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/base/String.h"
#include "platform/com/SafeArray.h"
#include "platform/com/Unknown.h"

namespace {

using i128 = __int128;

// The types that hold a single value. Arrays, references and VT_VARIANT are left out, and callers
// exclude VT_EMPTY and VT_NULL where a stored element is needed.
bool IsPlainType(VARTYPE vt) {
    switch (vt) {
        case VT_EMPTY: case VT_NULL: case VT_I2: case VT_I4: case VT_R4: case VT_R8: case VT_CY: case VT_DATE:
        case VT_BSTR: case VT_DISPATCH: case VT_ERROR: case VT_BOOL: case VT_UNKNOWN: case VT_DECIMAL:
        case VT_I1: case VT_UI1: case VT_UI2: case VT_UI4: case VT_I8: case VT_UI8: case VT_INT: case VT_UINT:
            return true;
        default:
            return false;
    }
}

// A type code a VARIANT may carry.
bool IsValidVt(VARTYPE vt) {
    // Any flag bit other than array and by-reference makes the type invalid.
    if (vt & ~(VT_TYPEMASK | VT_ARRAY | VT_BYREF)) return false;
    VARTYPE base = vt & VT_TYPEMASK;
    // Tested before VT_BYREF, so a reference to an array follows the array rule. VT_VARIANT is
    // legal as an element type or behind a reference, but not as the type of a plain VARIANT.
    if (vt & VT_ARRAY) return AfxIsValidVariantElementType(base) || base == VT_VARIANT;
    if (vt & VT_BYREF) return (IsPlainType(base) && base != VT_EMPTY && base != VT_NULL) || base == VT_VARIANT;
    return IsPlainType(base);
}

// ---- numbers -------------------------------------------------------------------------------

enum class Kind_Variant { Empty, Int, Real, Cy, Dec, Str, Other };

// A number on its way between two types; kind says which field counts. Empty stands for 0, Str has
// no value until NumFromString parses it, and Other cannot be used as a number.
struct Num_Variant {
    Kind_Variant kind = Kind_Variant::Other;
    i128 i = 0;        // Int
    double r = 0;      // Real
    LONGLONG cy = 0;   // Cy
    DECIMAL dec{};     // Dec
};

i128 DecMantissa(const DECIMAL& d) { return (static_cast<i128>(d.Hi32) << 64) | d.Lo64; }

// 10^38 is the largest power that fits a signed 128-bit integer. Zero or a negative n gives 1.
i128 Pow10(int n) {
    i128 p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

// q rounded half to even from n / d (d > 0).
i128 DivRoundEven(i128 n, i128 d) {
    // Division truncates toward zero, so the remainder is compared by magnitude and the correction
    // goes away from zero. 25 / 10 stays 2 because 2 is even, 35 / 10 becomes 4 and -35 / 10
    // becomes -4. The sign comes from n, since q may be 0, as in -6 / 10, which gives -1.
    i128 q = n / d, r = n % d;
    if (r < 0) r = -r;
    i128 twice = r * 2;
    if (twice > d || (twice == d && (q % 2 != 0))) q += (n < 0) ? -1 : 1;
    return q;
}

double DecToDouble(const DECIMAL& d) {
    // The scale is taken off one factor of ten at a time: 12345 with scale 2 becomes 123.45.
    long double v = static_cast<long double>(DecMantissa(d));
    for (int k = 0; k < d.scale; ++k) v /= 10;
    return static_cast<double>(d.sign & DECIMAL_NEG ? -v : v);
}

bool MakeDec(i128 mantissa, int scale, DECIMAL& out) {
    bool neg = mantissa < 0;
    if (neg) mantissa = -mantissa;
    const i128 max96 = (static_cast<i128>(1) << 96) - 1;
    // Gives up fraction digits, rounding each time, until the magnitude fits 96 bits. Once the
    // scale is 0 nothing more can go, and a mantissa still too large is an overflow.
    while (mantissa > max96 && scale > 0) {
        mantissa = DivRoundEven(mantissa, 10);
        --scale;
    }
    // A scale above 28 is refused here, not reduced, so callers bring it down first.
    if (mantissa > max96 || scale < 0 || scale > 28) return false;
    out = DECIMAL{};
    out.scale = static_cast<BYTE>(scale);
    out.sign = neg ? DECIMAL_NEG : 0;
    out.Hi32 = static_cast<ULONG>(mantissa >> 64);
    out.Lo64 = static_cast<ULONGLONG>(mantissa);
    return true;
}

std::string Trim(const std::string& s) {
    std::size_t a = s.find_first_not_of(" \t\r\n"), b = s.find_last_not_of(" \t\r\n");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// A decimal number "[+-]digits[.digits][e[+-]digits]" (C locale) as mantissa and scale; the
// exponent folds into the scale. False when the text is not such a number or is too long.
bool ParseDecimalText(const std::string& text, i128& mantissa, int& scale) {
    std::size_t i = 0, n = text.size();
    bool neg = false;
    // The sign is kept apart and applied at the end; m only ever collects the magnitude.
    if (i < n && (text[i] == '+' || text[i] == '-')) neg = text[i++] == '-';
    i128 m = 0;
    int digits = 0, sc = 0;
    bool any = false;
    // Up to 36 significant digits are kept; later integer digits scale the value, later
    // fraction digits are dropped.
    for (; i < n && std::isdigit(static_cast<unsigned char>(text[i])); ++i, any = true) {
        if (digits < 36) {
            m = m * 10 + (text[i] - '0');
            // Leading zeros leave m at 0 and so use up none of the 36 digits.
            if (m) ++digits;
        } else {
            // An integer digit that is no longer stored still multiplies the value by ten; the
            // lower scale records that.
            --sc;
        }
    }
    if (i < n && text[i] == '.') {
        for (++i; i < n && std::isdigit(static_cast<unsigned char>(text[i])); ++i, any = true) {
            if (digits < 36) {
                m = m * 10 + (text[i] - '0');
                ++sc;
                if (m) ++digits;
            }
        }
    }
    // At least one digit is required: ".5" and "5." pass, while "." and "-" do not.
    if (!any) return false;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool eneg = false;
        if (i < n && (text[i] == '+' || text[i] == '-')) eneg = text[i++] == '-';
        int e = 0;
        bool edig = false;
        // Capped at 1000, so a long row of exponent digits cannot overflow the int.
        for (; i < n && std::isdigit(static_cast<unsigned char>(text[i])); ++i, edig = true) e = std::min(e * 10 + (text[i] - '0'), 1000);
        if (!edig) return false;
        // A positive exponent lowers the scale: "12.5e1" has mantissa 125 and scale 1, which
        // becomes scale 0, the integer 125.
        sc += eneg ? e : -e;
    }
    if (i != n) return false;
    while (sc < 0) {
        // Stops before the multiplication could leave 128 bits. "1e36" still passes, "1e37" is
        // refused.
        if (m > (static_cast<i128>(1) << 120) / 10) return false;
        m *= 10;
        ++sc;
    }
    // Far below one unit of the finest scale any caller keeps.
    while (sc > 38) {
        m /= 10;
        --sc;
    }
    mantissa = neg ? -m : m;
    scale = sc;
    return true;
}

bool ParseDouble_Variant(const std::string& text, double& out) {
    std::string t = Trim(text);
    if (t.empty()) return false;
    i128 m;
    int sc;
    // Used as a syntax check, because strtod alone would also accept forms such as "inf", "nan"
    // and hexadecimal. The value itself comes from strtod, which rounds from the full text.
    if (!ParseDecimalText(t, m, sc)) return false;
    char* end = nullptr;
    out = std::strtod(t.c_str(), &end);
    return end && *end == '\0';
}

Num_Variant NumOf(const VARIANT& v) {
    Num_Variant n;
    switch (v.vt) {
        case VT_EMPTY: n.kind = Kind_Variant::Empty; break;
        case VT_I1: n.kind = Kind_Variant::Int; n.i = v.cVal; break;
        case VT_UI1: n.kind = Kind_Variant::Int; n.i = v.bVal; break;
        case VT_I2: n.kind = Kind_Variant::Int; n.i = v.iVal; break;
        case VT_UI2: n.kind = Kind_Variant::Int; n.i = v.uiVal; break;
        case VT_I4: n.kind = Kind_Variant::Int; n.i = v.lVal; break;
        case VT_UI4: n.kind = Kind_Variant::Int; n.i = v.ulVal; break;
        case VT_INT: n.kind = Kind_Variant::Int; n.i = v.intVal; break;
        case VT_UINT: n.kind = Kind_Variant::Int; n.i = v.uintVal; break;
        case VT_I8: n.kind = Kind_Variant::Int; n.i = v.llVal; break;
        case VT_UI8: n.kind = Kind_Variant::Int; n.i = v.ullVal; break;
        // True counts as -1, the numeric value of VARIANT_TRUE, so converting True to an integer
        // gives -1.
        case VT_BOOL: n.kind = Kind_Variant::Int; n.i = v.boolVal ? -1 : 0; break;
        case VT_R4: n.kind = Kind_Variant::Real; n.r = v.fltVal; break;
        case VT_R8: n.kind = Kind_Variant::Real; n.r = v.dblVal; break;
        case VT_DATE: n.kind = Kind_Variant::Real; n.r = v.date; break;
        case VT_CY: n.kind = Kind_Variant::Cy; n.cy = v.cyVal.int64; break;
        case VT_DECIMAL: n.kind = Kind_Variant::Dec; n.dec = v.decVal; break;
        // Just marked as text here. Parsing can fail and depends on the target type, so Convert
        // does it.
        case VT_BSTR: n.kind = Kind_Variant::Str; break;
        // VT_NULL, VT_ERROR, objects and arrays keep the kind Other.
        default: break;
    }
    return n;
}

// The numeric value of a string: an exact integer when it is one, else a real.
HRESULT NumFromString(BSTR b, Num_Variant& n) {
    std::string t = Trim(BstrToString(b).str());
    i128 m;
    int sc;
    if (t.empty() || !ParseDecimalText(t, m, sc)) return DISP_E_TYPEMISMATCH;
    // Decided by the scale, not by the value: "12.50e2" ends at scale 0 and is the integer 1250,
    // while "2.0" has scale 1 and becomes a real. The integer path keeps values beyond 2^53 exact,
    // which a double could not.
    if (sc == 0) {
        n.kind = Kind_Variant::Int;
        n.i = m;
        return S_OK;
    }
    if (!ParseDouble_Variant(t, n.r)) return DISP_E_TYPEMISMATCH;
    n.kind = Kind_Variant::Real;
    return S_OK;
}

HRESULT ToInteger(const Num_Variant& n, i128 lo, i128 hi, i128& out) {
    i128 v = 0;
    switch (n.kind) {
        case Kind_Variant::Empty: v = 0; break;
        case Kind_Variant::Int: v = n.i; break;
        case Kind_Variant::Real: {
            // NaN and the infinities have no integer value, and casting them would be undefined.
            if (!std::isfinite(n.r)) return DISP_E_OVERFLOW;
            // In the default rounding mode ties go to the even neighbour, as in DivRoundEven: 2.5
            // becomes 2 and 3.5 becomes 4.
            double r = std::nearbyint(n.r);
            if (r < -1.8e19 || r > 1.8e19) return DISP_E_OVERFLOW;
            v = static_cast<i128>(r);
            break;
        }
        // Currency is stored as ten-thousandths: 25000 is 2.5 and becomes 2.
        case Kind_Variant::Cy: v = DivRoundEven(n.cy, 10000); break;
        case Kind_Variant::Dec: {
            // The magnitude is rounded and the sign added afterwards; half to even gives the same
            // result on both sides of zero.
            i128 m = DivRoundEven(DecMantissa(n.dec), Pow10(n.dec.scale));
            v = (n.dec.sign & DECIMAL_NEG) ? -m : m;
            break;
        }
        default: return DISP_E_TYPEMISMATCH;
    }
    // Applied after rounding, so for a limit of 255 the value 255.4 fits, while 255.5 rounds to
    // 256 and overflows.
    if (v < lo || v > hi) return DISP_E_OVERFLOW;
    out = v;
    return S_OK;
}

HRESULT ToReal(const Num_Variant& n, double& out) {
    switch (n.kind) {
        case Kind_Variant::Empty: out = 0; return S_OK;
        case Kind_Variant::Int: out = static_cast<double>(n.i); return S_OK;
        case Kind_Variant::Real: out = n.r; return S_OK;
        case Kind_Variant::Cy: out = static_cast<double>(n.cy) / 10000.0; return S_OK;
        case Kind_Variant::Dec: out = DecToDouble(n.dec); return S_OK;
        default: return DISP_E_TYPEMISMATCH;
    }
}

HRESULT ToDecimal(const Num_Variant& n, DECIMAL& out) {
    switch (n.kind) {
        case Kind_Variant::Empty: return MakeDec(0, 0, out) ? S_OK : DISP_E_OVERFLOW;
        case Kind_Variant::Int: return MakeDec(n.i, 0, out) ? S_OK : DISP_E_OVERFLOW;
        case Kind_Variant::Cy: return MakeDec(n.cy, 4, out) ? S_OK : DISP_E_OVERFLOW;
        case Kind_Variant::Dec: out = n.dec; return S_OK;
        case Kind_Variant::Real: {
            if (!std::isfinite(n.r)) return DISP_E_OVERFLOW;
            char buf[64];
            // Goes through text with 15 significant digits, so that 0.1 becomes exactly 0.1 and
            // not the long tail of its binary form.
            std::snprintf(buf, sizeof buf, "%.15g", n.r);
            i128 m;
            int sc;
            if (!ParseDecimalText(buf, m, sc)) return DISP_E_OVERFLOW;
            // MakeDec refuses scales above 28, so very small values are rounded here: 1e-30
            // arrives as mantissa 1 with scale 30 and ends as 0.
            while (sc > 28) { m = DivRoundEven(m, 10); --sc; }
            return MakeDec(m, sc, out) ? S_OK : DISP_E_OVERFLOW;
        }
        default: return DISP_E_TYPEMISMATCH;
    }
}

// ---- text ----------------------------------------------------------------------------------

std::string I128ToString(i128 v) {
    if (v == 0) return "0";
    bool neg = v < 0;
    std::string s;
    while (v) {
        int d = static_cast<int>(v % 10);
        // Negative values yield negative remainders, and the digit is flipped here. Negating v up
        // front would overflow for the smallest 128-bit value.
        s.insert(s.begin(), static_cast<char>('0' + (d < 0 ? -d : d)));
        v /= 10;
    }
    return neg ? "-" + s : s;
}

// mantissa / 10^scale without trailing zeros after the point.
std::string ScaledToString(i128 mantissa, int scale) {
    bool neg = mantissa < 0;
    std::string digits = I128ToString(neg ? -mantissa : mantissa);
    if (scale > 0) {
        // Zeros are put in front so that a digit remains before the point: mantissa 5 with scale 4
        // becomes "00005" and then "0.0005".
        if (static_cast<int>(digits.size()) <= scale) digits.insert(0, static_cast<std::size_t>(scale + 1) - digits.size(), '0');
        // Trailing zeros are removed just after a point has been inserted, so those of a whole
        // number stay. 12500 with scale 4 gives "1.25", and 20000 gives "2." and then "2".
        digits.insert(digits.size() - static_cast<std::size_t>(scale), ".");
        while (digits.back() == '0') digits.pop_back();
        if (digits.back() == '.') digits.pop_back();
    }
    return (neg && digits != "0") ? "-" + digits : digits;
}

std::string RealToString(double v, int precision) {
    char buf[64];
    // %G drops trailing zeros and turns to exponent form for large or small values: 1e20 with 15
    // digits prints as "1E+20".
    std::snprintf(buf, sizeof buf, "%.*G", precision, v);
    return buf;
}

// Days since 0000-03-01 for a proleptic Gregorian date, and back.
LONGLONG DaysFromCivil_Variant(LONGLONG y, unsigned m, unsigned d) {
    // Years are counted from March, so January and February belong to the year before and the leap
    // day comes last.
    y -= m <= 2;
    // Rounds down for negative years too, which keeps yoe within 0 to 399.
    LONGLONG era = (y >= 0 ? y : y - 399) / 400;
    unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Days before the month in a March-based year: March is month 0 and gives 0, April is month 1
    // and gives (153 + 2) / 5 = 31. The -3 wraps as unsigned and comes out right after the
    // addition.
    unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 146097 is the number of days in 400 Gregorian years.
    return era * 146097 + static_cast<LONGLONG>(doe);
}

void CivilFromDays_Variant(LONGLONG z, LONGLONG& y, unsigned& m, unsigned& d) {
    LONGLONG era = (z >= 0 ? z : z - 146096) / 146097;
    unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days that have gone by before dividing by 365, so the last day of a leap
    // year is not counted into the next one.
    unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<LONGLONG>(yoe) + era * 400;
    unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // The inverse of the month formula above: day 31 gives (155 + 2) / 153 = 1, April, and d
    // becomes 31 - 31 + 1 = 1.
    unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    // January and February return to the calendar year they were moved out of.
    y += m <= 2;
}

// Day 0 of a DATE, which makes 1900-01-01 day 2.
const LONGLONG kDateEpoch = DaysFromCivil_Variant(1899, 12, 30);
constexpr double kDateMin = -657434.0;          // 0100-01-01
constexpr double kDateMax = 2958465.99999999;   // 9999-12-31 23:59:59

// US-style text of a date: "M/D/YYYY h:mm:ss AM", without the date part for a pure time and
// without the time part at midnight.
HRESULT DateToString(DATE dt, std::string& out) {
    // Written as a negated range test so that NaN, which fails every comparison, is refused as
    // well.
    if (!(dt >= kDateMin && dt <= kDateMax + 1e-9)) return DISP_E_OVERFLOW;
    // The whole part counts days with a sign, while the fraction is a time of day that runs
    // forward regardless of it. -1.25 is day -1 at 6:00, since 0.25 * 86400 is 21600 seconds.
    double whole = std::trunc(dt);
    auto days = static_cast<LONGLONG>(whole);
    auto secs = static_cast<LONGLONG>(std::llround(std::fabs(dt - whole) * 86400.0));
    // Rounding to whole seconds can reach a full day: 1.999999 gives 86400 seconds, which becomes
    // day 2 at midnight.
    if (secs >= 86400) {
        secs -= 86400;
        days += dt < 0 ? -1 : 1;
    }
    char buf[64];
    std::string time;
    int h = static_cast<int>(secs / 3600), mi = static_cast<int>(secs / 60 % 60), s = static_cast<int>(secs % 60);
    // Hours 0 and 12 both print as 12, so five past midnight is "12:05:00 AM".
    std::snprintf(buf, sizeof buf, "%d:%02d:%02d %s", h % 12 == 0 ? 12 : h % 12, mi, s, h < 12 ? "AM" : "PM");
    time = buf;
    // Day 0 is taken as a time without a date, so 0.5 gives "12:00:00 PM" and 0 gives "12:00:00
    // AM".
    if (days == 0) {
        out = time;
        return S_OK;
    }
    LONGLONG y;
    unsigned m, d;
    CivilFromDays_Variant(kDateEpoch + days, y, m, d);
    std::snprintf(buf, sizeof buf, "%u/%u/%lld", m, d, static_cast<long long>(y));
    out = buf;
    if (secs) out += " " + time;
    return S_OK;
}

// Reads "M/D/YYYY" or "YYYY-MM-DD", optionally followed by a time, or a time alone
// ("h:mm[:ss] [AM|PM]").
HRESULT DateFromString(const std::string& text, DATE& out) {
    std::string t = Trim(text);
    if (t.empty()) return DISP_E_TYPEMISMATCH;
    int a = 0, b = 0, c = 0, used = 0;
    LONGLONG days = 0;
    bool haveDate = false;
    std::size_t pos = 0;
    // %n stores how many characters were read and does not count toward the 3; it marks where the
    // time part begins.
    if (std::sscanf(t.c_str(), "%d/%d/%d%n", &a, &b, &c, &used) == 3) {
        if (a < 1 || a > 12 || b < 1 || b > 31 || c < 100 || c > 9999) return DISP_E_TYPEMISMATCH;
        days = DaysFromCivil_Variant(c, static_cast<unsigned>(a), static_cast<unsigned>(b)) - kDateEpoch;
        LONGLONG y; unsigned m, d;
        CivilFromDays_Variant(kDateEpoch + days, y, m, d);
        // The range check lets a day through that its month does not have. Converting back exposes
        // it: 2/30/2023 comes back as March 2, and 2 is not 30.
        if (static_cast<int>(d) != b) return DISP_E_TYPEMISMATCH;
        haveDate = true;
        pos = static_cast<std::size_t>(used);
    } else if (std::sscanf(t.c_str(), "%d-%d-%d%n", &c, &a, &b, &used) == 3) {
        // This form fills year, month and day into c, a and b, so the same checks apply.
        if (a < 1 || a > 12 || b < 1 || b > 31 || c < 100 || c > 9999) return DISP_E_TYPEMISMATCH;
        days = DaysFromCivil_Variant(c, static_cast<unsigned>(a), static_cast<unsigned>(b)) - kDateEpoch;
        LONGLONG y; unsigned m, d;
        CivilFromDays_Variant(kDateEpoch + days, y, m, d);
        if (static_cast<int>(d) != b) return DISP_E_TYPEMISMATCH;
        haveDate = true;
        pos = static_cast<std::size_t>(used);
    }
    // Without a date pos is still 0, and the whole text is read as a time.
    std::string rest = Trim(t.substr(pos));
    // The T separator is accepted after a date only, not in front of a bare time.
    if (!rest.empty() && (rest[0] == 'T' || rest[0] == 't') && haveDate) rest = rest.substr(1);
    double frac = 0;
    if (!rest.empty()) {
        int h = 0, mi = 0, s = 0, n1 = 0;
        if (std::sscanf(rest.c_str(), "%d:%d%n", &h, &mi, &n1) != 2) return DISP_E_TYPEMISMATCH;
        std::string tail = rest.substr(static_cast<std::size_t>(n1));
        int n2 = 0;
        if (!tail.empty() && tail[0] == ':') {
            if (std::sscanf(tail.c_str(), ":%d%n", &s, &n2) != 1) return DISP_E_TYPEMISMATCH;
            tail = tail.substr(static_cast<std::size_t>(n2));
        }
        tail = Trim(tail);
        if (tail == "AM" || tail == "am" || tail == "PM" || tail == "pm") {
            // With AM or PM the hour must be 1 to 12. The modulo below turns 12 into 0, so 12 AM
            // is hour 0 and 12 PM is hour 12.
            if (h < 1 || h > 12) return DISP_E_TYPEMISMATCH;
            h %= 12;
            if (tail[0] == 'P' || tail[0] == 'p') h += 12;
        } else if (!tail.empty()) {
            return DISP_E_TYPEMISMATCH;
        }
        if (h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59) return DISP_E_TYPEMISMATCH;
        // The time as a fraction of a day: 6:00 PM is 64800 / 86400 = 0.75.
        frac = (h * 3600 + mi * 60 + s) / 86400.0;
    } else if (!haveDate) {
        return DISP_E_TYPEMISMATCH;
    }
    // Before day 0 the fraction is subtracted, matching how DateToString reads it: 12/29/1899 6:00
    // is -1.25.
    out = static_cast<double>(days) + (days < 0 ? -frac : frac);
    return S_OK;
}

HRESULT ToText(const VARIANT& v, USHORT wFlags, std::string& out) {
    switch (v.vt) {
        case VT_EMPTY: out.clear(); return S_OK;
        case VT_BOOL:
            out = (wFlags & VARIANT_ALPHABOOL) ? (v.boolVal ? "True" : "False") : (v.boolVal ? "-1" : "0");
            return S_OK;
        // About as many digits as the type holds reliably, so a float of 0.1 prints as "0.1"
        // without its binary noise.
        case VT_R4: out = RealToString(v.fltVal, 7); return S_OK;
        case VT_R8: out = RealToString(v.dblVal, 15); return S_OK;
        case VT_DATE: return DateToString(v.date, out);
        case VT_CY: out = ScaledToString(v.cyVal.int64, 4); return S_OK;
        case VT_DECIMAL: {
            i128 m = DecMantissa(v.decVal);
            out = ScaledToString((v.decVal.sign & DECIMAL_NEG) ? -m : m, v.decVal.scale);
            return S_OK;
        }
        default: {
            Num_Variant n = NumOf(v);
            // The integer types are what remains here; everything else has no text form.
            if (n.kind != Kind_Variant::Int) return DISP_E_TYPEMISMATCH;
            out = I128ToString(n.i);
            return S_OK;
        }
    }
}

// Declared early because ConvertFromObject and Convert call each other.
HRESULT Convert(const VARIANT& src, VARIANT& dst, USHORT wFlags, VARTYPE vt);

// An object in place of a value: its value property (DISPID_VALUE) is read and converted.
HRESULT ConvertFromObject(const VARIANT& src, VARIANT& dst, USHORT wFlags, VARTYPE vt) {
    // The flag is set by the caller or by the nested call below; a null object has no value to ask
    // for.
    if ((wFlags & VARIANT_NOVALUEPROP) || !src.pdispVal) return DISP_E_TYPEMISMATCH;
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    VARIANT value;
    VariantInit(&value);
    HRESULT hr = src.pdispVal->Invoke(DISPID_VALUE, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none,
                                      &value, nullptr, nullptr);
    // The object's own error is not passed on; the caller just learns that the conversion was not
    // possible.
    if (FAILED(hr)) return DISP_E_TYPEMISMATCH;
    VARIANT plain;
    VariantInit(&plain);
    // The property may answer with a reference, so the value behind it is copied before the answer
    // is released.
    hr = VariantCopyInd(&plain, &value);
    VariantClear(&value);
    // The added flag limits the lookup to one level: an object whose value is another object fails
    // instead of being followed on and on.
    if (SUCCEEDED(hr)) hr = Convert(plain, dst, static_cast<USHORT>(wFlags | VARIANT_NOVALUEPROP), vt);
    VariantClear(&plain);
    return hr;
}

// Deduces the field type and casts after ToInteger has checked the range, so no bits are lost. The
// field is left alone on failure.
template <class T>
HRESULT SetInt(const Num_Variant& n, i128 lo, i128 hi, T& field) {
    i128 v;
    HRESULT hr = ToInteger(n, lo, hi, v);
    if (SUCCEEDED(hr)) field = static_cast<T>(v);
    return hr;
}

// src holds no by-reference form. dst is an empty VARIANT that receives the result.
HRESULT Convert(const VARIANT& src, VARIANT& dst, USHORT wFlags, VARTYPE vt) {
    // Also covers arrays of the same element type, the one array case that succeeds; elements are
    // not converted one by one.
    if (src.vt == vt) return VariantCopy(&dst, &src);
    if (vt & VT_ARRAY || src.vt & VT_ARRAY) return DISP_E_TYPEMISMATCH;
    if (src.vt == VT_NULL || src.vt == VT_ERROR) return DISP_E_TYPEMISMATCH;
    if (vt == VT_DISPATCH || vt == VT_UNKNOWN) {
        if (src.vt != VT_DISPATCH && src.vt != VT_UNKNOWN) return DISP_E_TYPEMISMATCH;
        IUnknown* p = src.vt == VT_DISPATCH ? static_cast<IUnknown*>(src.pdispVal) : src.punkVal;
        // A null pointer converts to a null pointer of the other type. dst came in zeroed, so
        // setting vt is enough.
        if (!p) {
            dst.vt = vt;
            return S_OK;
        }
        void* q = nullptr;
        // QueryInterface returns a reference of its own, which dst takes over, so no AddRef
        // follows.
        if (FAILED(p->QueryInterface(vt == VT_DISPATCH ? IID_IDispatch : IID_IUnknown, &q))) return DISP_E_TYPEMISMATCH;
        dst.vt = vt;
        if (vt == VT_DISPATCH)
            dst.pdispVal = static_cast<IDispatch*>(q);
        else
            dst.punkVal = static_cast<IUnknown*>(q);
        return S_OK;
    }
    // Comes after the interface targets, so an object is asked for its value only when a plain
    // value is wanted.
    if (src.vt == VT_DISPATCH) return ConvertFromObject(src, dst, wFlags, vt);
    if (src.vt == VT_UNKNOWN) return DISP_E_TYPEMISMATCH;

    if (vt == VT_BSTR) {
        std::string text;
        HRESULT hr = ToText(src, wFlags, text);
        if (FAILED(hr)) return hr;
        BSTR b = AfxAllocBstr(text.c_str());
        dst.vt = VT_BSTR;
        dst.bstrVal = b;
        return S_OK;
    }

    Num_Variant n = NumOf(src);
    if (n.kind == Kind_Variant::Str) {
        std::string text = BstrToString(src.bstrVal).str();
        // Text for a date must match one of the formats DateFromString knows; a bare number such
        // as "5" is a type mismatch.
        if (vt == VT_DATE) {
            DATE d;
            HRESULT hr = DateFromString(text, d);
            if (FAILED(hr)) return hr;
            dst.vt = VT_DATE;
            dst.date = d;
            return S_OK;
        }
        if (vt == VT_BOOL) {
            std::string t = Trim(text);
            CString c(t);
            // The two words are matched without regard to case. Other text falls through to the
            // numeric path, where "0" becomes False and "2" becomes True.
            if (c.CompareNoCase("True") == 0 || c.CompareNoCase("False") == 0) {
                dst.vt = VT_BOOL;
                dst.boolVal = c.CompareNoCase("True") == 0 ? VARIANT_TRUE : VARIANT_FALSE;
                return S_OK;
            }
        }
        // Parsed straight into decimal form without passing through a double, which would round
        // away digits after about the fifteenth.
        if (vt == VT_DECIMAL || vt == VT_CY) {
            i128 m;
            int sc;
            std::string t = Trim(text);
            if (t.empty() || !ParseDecimalText(t, m, sc)) return DISP_E_TYPEMISMATCH;
            if (vt == VT_DECIMAL) {
                while (sc > 28) { m = DivRoundEven(m, 10); --sc; }
                if (!MakeDec(m, sc, dst.decVal)) return DISP_E_OVERFLOW;
                // Set after the decimal is written, because in the standard VARIANT layout a
                // DECIMAL covers the bytes of vt.
                dst.vt = VT_DECIMAL;
                return S_OK;
            }
            // Moves the value to four decimal places: "2.5" becomes 25 * 1000 = 25000, and
            // "1.23456" becomes 123456 / 10, rounded to 12346, which is 1.2346.
            i128 cy = sc <= 4 ? m * Pow10(4 - sc) : DivRoundEven(m, Pow10(sc - 4));
            if (cy < INT64_MIN || cy > INT64_MAX) return DISP_E_OVERFLOW;
            dst.vt = VT_CY;
            dst.cyVal.int64 = static_cast<LONGLONG>(cy);
            return S_OK;
        }
        HRESULT hr = NumFromString(src.bstrVal, n);
        if (FAILED(hr)) return hr;
    } else if (n.kind == Kind_Variant::Other) {
        return DISP_E_BADVARTYPE;
    }

    HRESULT hr = S_OK;
    // The result is built apart from dst, so a failed conversion leaves dst empty.
    VARIANT out;
    VariantInit(&out);
    switch (vt) {
        case VT_I1: hr = SetInt(n, INT8_MIN, INT8_MAX, out.cVal); break;
        case VT_UI1: hr = SetInt(n, 0, UINT8_MAX, out.bVal); break;
        case VT_I2: hr = SetInt(n, INT16_MIN, INT16_MAX, out.iVal); break;
        case VT_UI2: hr = SetInt(n, 0, UINT16_MAX, out.uiVal); break;
        case VT_I4: hr = SetInt(n, INT32_MIN, INT32_MAX, out.lVal); break;
        case VT_UI4: hr = SetInt(n, 0, UINT32_MAX, out.ulVal); break;
        case VT_INT: hr = SetInt(n, INT32_MIN, INT32_MAX, out.intVal); break;
        case VT_UINT: hr = SetInt(n, 0, UINT32_MAX, out.uintVal); break;
        case VT_I8: hr = SetInt(n, INT64_MIN, INT64_MAX, out.llVal); break;
        case VT_UI8: hr = SetInt(n, 0, UINT64_MAX, out.ullVal); break;
        case VT_BOOL: {
            double r;
            hr = ToReal(n, r);
            // For integers and decimals the zero test uses the exact value instead of the double.
            // Nothing is rounded first, so 0.5 is True.
            if (n.kind == Kind_Variant::Int) r = n.i != 0 ? 1 : 0;
            if (n.kind == Kind_Variant::Dec) r = DecMantissa(n.dec) != 0 ? 1 : 0;
            out.boolVal = r != 0 ? VARIANT_TRUE : VARIANT_FALSE;
            break;
        }
        case VT_R4: {
            double r;
            hr = ToReal(n, r);
            // A finite value beyond the float range is an overflow, while infinities and NaN are
            // carried over.
            if (SUCCEEDED(hr) && std::isfinite(r) && std::fabs(r) > FLT_MAX) hr = DISP_E_OVERFLOW;
            out.fltVal = static_cast<float>(r);
            break;
        }
        case VT_R8: hr = ToReal(n, out.dblVal); break;
        case VT_DATE: {
            double r;
            hr = ToReal(n, r);
            // The same limits as in DateToString, so a number accepted here can also be printed as
            // a date.
            if (SUCCEEDED(hr) && !(r >= kDateMin && r <= kDateMax + 1e-9)) hr = DISP_E_OVERFLOW;
            out.date = r;
            break;
        }
        case VT_CY: {
            // Stays 0 for VT_EMPTY, which has no branch below.
            i128 cy = 0;
            if (n.kind == Kind_Variant::Real) {
                // Scaled before rounding, so four decimals are kept: 2.5 becomes 25000.
                double r = std::nearbyint(n.r * 10000.0);
                // The limit is 2^63, tested before the cast, because a double outside the target
                // range must not be converted.
                if (!std::isfinite(r) || std::fabs(r) >= 9.2233720368547758e18) hr = DISP_E_OVERFLOW;
                else cy = static_cast<i128>(r);
            } else if (n.kind == Kind_Variant::Dec) {
                int sc = n.dec.scale;
                i128 m = DecMantissa(n.dec);
                // The same shift to four decimals as for text, done on the magnitude, with the
                // sign added after.
                cy = sc <= 4 ? m * Pow10(4 - sc) : DivRoundEven(m, Pow10(sc - 4));
                if (n.dec.sign & DECIMAL_NEG) cy = -cy;
            } else if (n.kind == Kind_Variant::Int) {
                cy = n.i * 10000;
            }
            if (SUCCEEDED(hr) && (cy < INT64_MIN || cy > INT64_MAX)) hr = DISP_E_OVERFLOW;
            out.cyVal.int64 = static_cast<LONGLONG>(cy);
            break;
        }
        case VT_DECIMAL: hr = ToDecimal(n, out.decVal); break;
        // These pass only when the source already has the type, which the first line of Convert
        // handles.
        case VT_EMPTY: case VT_NULL: case VT_ERROR: hr = DISP_E_TYPEMISMATCH; break;
        default: hr = DISP_E_BADVARTYPE; break;
    }
    if (FAILED(hr)) return hr;
    out.vt = vt;
    // A plain struct copy is enough, since none of the types built here owns memory.
    dst = out;
    return S_OK;
}

}  // namespace

// VT_VARIANT is not included, although arrays may hold it; IsValidVt adds it separately.
bool AfxIsValidVariantElementType(VARTYPE vt) {
    return IsPlainType(vt) && vt != VT_EMPTY && vt != VT_NULL;
}

// Overwrites without freeing, so it is meant for fresh memory. A VARIANT that may own something
// needs VariantClear.
void VariantInit(VARIANT* pvarg) {
    if (pvarg) std::memset(static_cast<void*>(pvarg), 0, sizeof(VARIANT));
}

HRESULT VariantClear(VARIANT* pvarg) {
    if (!pvarg) return E_INVALIDARG;
    VARTYPE vt = pvarg->vt;
    // An unknown type is refused and left untouched, since there is no telling what its fields
    // own.
    if (!IsValidVt(vt)) return DISP_E_BADVARTYPE;
    // A by-reference VARIANT does not own its target, so only the pointer is dropped.
    if (!(vt & VT_BYREF)) {
        if (vt & VT_ARRAY) {
            HRESULT hr = SafeArrayDestroy(pvarg->parray);
            // A locked array cannot be destroyed; the VARIANT then keeps it and stays valid.
            if (FAILED(hr)) return hr;
        } else if (vt == VT_BSTR) {
            SysFreeString(pvarg->bstrVal);
        } else if (vt == VT_DISPATCH) {
            if (pvarg->pdispVal) pvarg->pdispVal->Release();
        } else if (vt == VT_UNKNOWN) {
            if (pvarg->punkVal) pvarg->punkVal->Release();
        }
    }
    // Zeroing the whole VARIANT makes it VT_EMPTY, so clearing it again releases nothing twice.
    VariantInit(pvarg);
    return S_OK;
}

HRESULT VariantCopy(VARIANT* pvargDest, const VARIANT* pvargSrc) {
    if (!pvargDest || !pvargSrc) return E_INVALIDARG;
    // Clearing the destination further down would otherwise destroy the source.
    if (pvargDest == pvargSrc) return S_OK;
    VARTYPE vt = pvargSrc->vt;
    if (!IsValidVt(vt)) return DISP_E_BADVARTYPE;
    // Starts as a bitwise copy, and then whatever is owned is duplicated or gets a reference.
    // By-reference VARIANTs keep pointing at the same target.
    VARIANT copy = *pvargSrc;
    if (!(vt & VT_BYREF)) {
        if (vt & VT_ARRAY) {
            HRESULT hr = SafeArrayCopy(pvargSrc->parray, &copy.parray);
            if (FAILED(hr)) return hr;
        } else if (vt == VT_BSTR) {
            if (pvargSrc->bstrVal) {
                copy.bstrVal = SysAllocStringLen(pvargSrc->bstrVal, SysStringLen(pvargSrc->bstrVal));
                if (!copy.bstrVal) return E_OUTOFMEMORY;
            }
        } else if (vt == VT_DISPATCH) {
            if (copy.pdispVal) copy.pdispVal->AddRef();
        } else if (vt == VT_UNKNOWN) {
            if (copy.punkVal) copy.punkVal->AddRef();
        }
    }
    // The old content goes only after the copy is complete. A failed copy thus leaves the
    // destination intact, and the source may even lie inside an array that the destination owns.
    HRESULT hr = VariantClear(pvargDest);
    if (FAILED(hr)) {
        // The destination could not be cleared, for example because its array is locked, so the
        // new copy is released again.
        VariantClear(&copy);
        return hr;
    }
    *pvargDest = copy;
    return S_OK;
}

HRESULT VariantCopyInd(VARIANT* pvargDest, const VARIANT* pvargSrc) {
    if (!pvargDest || !pvargSrc) return E_INVALIDARG;
    const VARIANT* s = pvargSrc;
    for (int depth = 0; s->vt == (VT_BYREF | VT_VARIANT); ++depth) {
        // The depth limit ends chains of VARIANT references that lead back to themselves.
        if (!s->pvarVal || depth > 64) return E_INVALIDARG;
        s = s->pvarVal;
    }
    if (!(s->vt & VT_BYREF)) return VariantCopy(pvargDest, s);
    if (!IsValidVt(s->vt)) return DISP_E_BADVARTYPE;
    if (!s->byref) return E_INVALIDARG;
    VARIANT value;
    VariantInit(&value);
    VARTYPE vt = s->vt & ~VT_BYREF;
    if (vt & VT_ARRAY) {
        value.vt = vt;
        value.parray = *s->pparray;
    } else {
        // Types of equal width share a case, because signed and unsigned union members occupy the
        // same bytes.
        switch (vt) {
            case VT_I1: case VT_UI1: value.bVal = *s->pbVal; break;
            case VT_I2: case VT_UI2: case VT_BOOL: value.iVal = *s->piVal; break;
            case VT_I4: case VT_UI4: case VT_INT: case VT_UINT: case VT_ERROR: value.lVal = *s->plVal; break;
            case VT_R4: value.fltVal = *s->pfltVal; break;
            case VT_I8: case VT_UI8: case VT_CY: value.llVal = *s->pllVal; break;
            case VT_R8: value.dblVal = *s->pdblVal; break;
            case VT_DATE: value.date = *s->pdate; break;
            case VT_BSTR: value.bstrVal = *s->pbstrVal; break;
            case VT_DISPATCH: value.pdispVal = *s->ppdispVal; break;
            case VT_UNKNOWN: value.punkVal = *s->ppunkVal; break;
            case VT_DECIMAL: value.decVal = *s->pdecVal; break;
            default: return DISP_E_BADVARTYPE;
        }
        // Set last for the same reason as in Convert: copying a DECIMAL would overwrite it.
        value.vt = vt;
    }
    // value borrows what the reference points to; VariantCopy makes the owned copy.
    return VariantCopy(pvargDest, &value);
}

HRESULT VariantChangeType(VARIANT* pvargDest, const VARIANT* pvarSrc, USHORT wFlags, VARTYPE vt) {
    return VariantChangeTypeEx(pvargDest, pvarSrc, LOCALE_USER_DEFAULT, wFlags, vt);
}

// The locale parameter is unnamed and has no effect; numbers and dates use the fixed forms above.
HRESULT VariantChangeTypeEx(VARIANT* pvargDest, const VARIANT* pvarSrc, LCID, USHORT wFlags, VARTYPE vt) {
    if (!pvargDest || !pvarSrc) return E_INVALIDARG;
    // The target must be a type that can stand alone, so references and a bare VT_VARIANT are
    // refused, while arrays of VARIANT are allowed.
    if ((vt & VT_BYREF) || !IsValidVt(vt) || ((vt & VT_TYPEMASK) == VT_VARIANT && !(vt & VT_ARRAY))) return DISP_E_BADVARTYPE;
    VARIANT plain;
    VariantInit(&plain);
    // Working from an owned copy allows pvargDest and pvarSrc to be the same VARIANT.
    HRESULT hr = VariantCopyInd(&plain, pvarSrc);
    if (FAILED(hr)) return hr;
    VARIANT result;
    VariantInit(&result);
    try {
        hr = Convert(plain, result, wFlags, vt);
    } catch (...) {
        // String building can throw, and no exception may leave a function that reports by
        // HRESULT.
        hr = E_OUTOFMEMORY;
    }
    VariantClear(&plain);
    if (FAILED(hr)) {
        VariantClear(&result);
        return hr;
    }
    // Reached only with a finished result, so a failed conversion leaves the destination as it
    // was.
    hr = VariantClear(pvargDest);
    if (FAILED(hr)) {
        VariantClear(&result);
        return hr;
    }
    *pvargDest = result;
    return S_OK;
}
