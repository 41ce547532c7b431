/*
 * Expands printf-style format strings into UTF-8 text in the manner of the Windows C run time, and
 * parses doubles with the C locale's decimal point. CrtFormatAppendV does the work: it copies
 * literal text, reads each % specification into a Conversion, takes the matching argument and
 * passes the finished text to Pad for the width. Decimal floating point does not use the host's
 * printf: SeventeenDigits turns the value into a digit string, and EStyle, FStyle or GStyle round
 * and lay out those digits. Hex floats, and integers with a precision, sign or prefix flag, go to
 * vsnprintf with a format rebuilt by Flags. The other formatting entry points wrap this one.
 */
#include "platform/base/CrtFormat.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <locale.h>

#include "platform/base/String.h"

namespace {

// One parsed % specification. A width or precision of -1 means it was not given, which differs
// from 0: "%f" falls back to six decimals while "%.0f" prints none.
struct Conversion {
    bool left = false, plus = false, space = false, alt = false, zero = false;
    int width = -1, precision = -1;
    // Decides the type va_arg reads, so a wrong value here also misreads the arguments that
    // follow.
    enum Len { None, hh, h, l, ll, L, I64, I32, Iptr, z, j, t } len = None;
    char conv = 0;
};

// Floating-point output of the Windows C run time: the value is first taken to 17
// significant digits, then rounded half up to the digits asked for, and digits past the
// 17th print as zeros. Exponents have at least three digits. The text is appended to `out`.
struct Digits {
    char d[17]; // significant digits; all '0' for zero
    int exp = 0; // decimal exponent of the first digit
    // Digit i (0 the first); those before the first and past the 17th are zeros.
    char At(int i) const { return i >= 0 && i < 17 ? d[i] : '0'; }
    // Testing one digit is enough, because scientific notation gives a nonzero value a nonzero
    // first digit.
    bool IsZero() const { return d[0] == '0'; }
};

// Takes finite values only and drops the sign, which CrtFloat has already written.
Digits SeventeenDigits(double v) {
    // "d.dddddddddddddddde+XX", correctly rounded, as printf's "%.16e" in the C locale.
    char buf[32];
    // With 16 decimals the layout is fixed: first digit at 0, point at 1, decimals at 2 to 17, 'e'
    // at 18, exponent sign at 19, exponent digits from 20. So 0.5 gives "5.0000000000000000e-01"
    // and exp -1.
    const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 16);
    Digits x;
    x.d[0] = buf[0];
    std::memcpy(x.d + 1, buf + 2, 16);
    int exp = 0;
    // The exponent has two or three digits, so the loop runs to the end that to_chars reported.
    for (const char* p = buf + 20; p < r.ptr; ++p)
        exp = exp * 10 + (*p - '0');
    x.exp = buf[19] == '-' ? -exp : exp;
    return x;
}

// Keeps n >= 1 significant digits, rounding half up.
void RoundTo(Digits& x, int n) {
    // Nothing is left to drop here, and d[n] would lie past the array.
    if (n >= 17) return;
    // The first dropped digit alone decides: 2.5 cut to one digit becomes 3, where rounding half
    // to even would give 2.
    const bool up = x.d[n] >= '5';
    std::memset(x.d + n, '0', static_cast<std::size_t>(17 - n));
    if (!up) return;
    int i = n;
    // The carry turns trailing nines into zeros until it meets a digit it can raise.
    while (i > 0 && x.d[i - 1] == '9')
        x.d[--i] = '0';
    if (i > 0) {
        ++x.d[i - 1];
    } else {
        // All kept digits were nines, so the value moves up one decade: 9.96 to two digits becomes
        // digits 10 with exp 1 instead of 0.
        x.d[0] = '1';
        ++x.exp;
    }
}

void AppendExp(std::string& out, int exp, bool upper) {
    out += upper ? 'E' : 'e';
    out += exp < 0 ? '-' : '+';
    const unsigned e = static_cast<unsigned>(exp < 0 ? -exp : exp);
    char buf[8];
    int n = 0;
    // Digits come out lowest first and are reversed below. The n < 3 test supplies leading zeros,
    // so 5 becomes "005", and it also makes exponent 0 print as "000".
    for (unsigned v = e; v || n < 3; v /= 10)
        buf[n++] = static_cast<char>('0' + v % 10);
    while (n)
        out += buf[--n];
}

// Mantissa d.ddd with `prec` digits after the point.
void EStyle(std::string& out, Digits x, int prec, bool alt, bool upper) {
    // One digit stands before the point, hence prec + 1. x is a copy, so the caller's digits stay
    // unrounded.
    RoundTo(x, prec + 1);
    const std::size_t n = 1 + ((prec > 0 || alt) ? 1 : 0) + static_cast<std::size_t>(prec);
    const std::size_t at = out.size();
    out.resize(at + n);
    char* p = out.data() + at;
    *p++ = x.d[0];
    if (prec > 0 || alt) *p++ = '.';
    // Only 16 stored digits follow the first; places beyond them are filled with zeros.
    const int nReal = std::min(prec, 16);
    std::memcpy(p, x.d + 1, static_cast<std::size_t>(nReal));
    if (prec > nReal) std::memset(p + nReal, '0', static_cast<std::size_t>(prec - nReal));
    AppendExp(out, x.IsZero() ? 0 : x.exp, upper);
}

// Lays the digits out by power of ten. Rounding happens at a decimal place, so the number of
// significant digits to keep depends on the exponent.
void FStyle(std::string& out, Digits x, int prec, bool alt) {
    const bool zero = x.IsZero();
    if (zero) x.exp = 0;
    // 1234.5 with prec 2 has exp 3 and keeps 6 digits; 0.006 with prec 2 has exp -3 and keeps 0.
    const int keep = x.exp + 1 + prec; // significant digits that reach the last place
    // The digit of 10^e is digit (first - e) of y.
    Digits y = x;
    int first;
    // With keep == 0 the first digit sits just below the last place and decides: 0.006 at two
    // decimals becomes 0.01. With keep < 0 the value is under a tenth of that place and gives 0.
    if (keep <= 0) {
        // Everything lies below the last place: it rounds to 0 or to one unit of the last place.
        const bool up = keep == 0 && !zero && x.d[0] >= '5';
        std::memset(y.d, '0', sizeof y.d);
        if (up) y.d[0] = '1';
        first = -prec;
    } else {
        RoundTo(y, keep);
        // Must be read after RoundTo, since a carry can raise it: 9.99 with one decimal becomes
        // 10.0 and needs a second integer digit.
        first = y.exp;
    }
    // At least the units digit is printed. For values below 1, first - e is negative there and At
    // supplies the leading zero.
    const int top = std::max(first, 0);
    const std::size_t n =
        static_cast<std::size_t>(top + 1) + ((prec > 0 || alt) ? 1 : 0) + static_cast<std::size_t>(prec);
    const std::size_t at = out.size();
    out.resize(at + n);
    char* p = out.data() + at;
    for (int e = top; e >= 0; --e)
        *p++ = y.At(first - e);
    if (prec > 0 || alt) *p++ = '.';
    for (int e = -1; e >= -prec; --e)
        *p++ = y.At(first - e);
}

// Picks the exponent or the fixed form by the exponent the value has after rounding to prec
// digits, then strips trailing zeros.
void GStyle(std::string& out, const Digits& x, int prec, bool alt, bool upper) {
    if (prec == 0) prec = 1;
    Digits y = x;
    // y serves only to find that exponent. 999999.5 with prec 6 has exp 5 but rounds to exp 6, so
    // it prints as "1e+006".
    RoundTo(y, prec);
    const int exp = x.IsZero() ? 0 : y.exp;
    const std::size_t start = out.size();
    // In the fixed form exp is below prec, so the prec - 1 - exp decimals passed on are never
    // negative. Both styles get the unrounded x, so digits are rounded once and not twice.
    const bool bExp = exp < -4 || exp >= prec;
    if (bExp)
        EStyle(out, x, prec - 1, alt, upper);
    else
        FStyle(out, x, prec - 1 - exp, alt);
    if (alt) return;
    // Trailing zeros of the mantissa go, and the point with them.
    const std::size_t e = bExp ? out.find_last_of(upper ? 'E' : 'e') : out.size();
    // Without a point the zeros are part of the integer: "%.3g" of 100 must stay "100". The search
    // begins at start because out may already hold earlier text with points in it.
    if (out.find('.', start) >= e) return;
    std::size_t end = e;
    while (end > start && out[end - 1] == '0')
        --end;
    if (end > start && out[end - 1] == '.') --end;
    // Removes only the zeros and the point before the exponent, so 1.50000e+010 becomes 1.5e+010.
    out.erase(end, e - end);
}

void CrtFloat(std::string& out, double v, const Conversion& sp) {
    // signbit also sees the sign of -0.0, which a comparison with zero would miss.
    if (std::signbit(v))
        out += '-';
    else if (sp.plus)
        out += '+';
    else if (sp.space)
        out += ' ';
    if (!std::isfinite(v)) {
        char buf[16];
        // The sign is already written, so fabs keeps snprintf from adding a second one. The case
        // of the conversion letter selects "INF" or "inf".
        std::snprintf(buf, sizeof buf, (sp.conv >= 'A' && sp.conv <= 'Z') ? "%F" : "%f", std::fabs(v));
        out += buf;
        return;
    }
    const int prec = sp.precision < 0 ? 6 : sp.precision;
    const Digits x = SeventeenDigits(v);
    const bool upper = sp.conv == 'E' || sp.conv == 'G';
    switch (sp.conv) {
    case 'e':
    case 'E':
        return EStyle(out, x, prec, sp.alt, upper);
    case 'f':
    case 'F':
        return FStyle(out, x, prec, sp.alt);
    default:
        return GStyle(out, x, prec, sp.alt, upper);
    }
}

// Applies the width, counted in bytes. Left alignment wins over the zero flag, and zeros are used
// only when numeric is set; callers clear it for text, pointers, infinities, NaNs and integers
// with a precision.
void Pad(std::string& out, std::string_view body, const Conversion& sp, bool numeric) {
    int w = sp.width;
    if (w < 0 || static_cast<int>(body.size()) >= w) {
        out += body;
        return;
    }
    std::size_t fill = static_cast<std::size_t>(w) - body.size();
    if (sp.left) {
        out += body;
        out.append(fill, ' ');
    } else if (sp.zero && numeric) {
        // Zeros go after the sign and any 0x prefix.
        std::size_t pos = 0;
        // Zeros in front of the sign would give "000-42"; split here, "%06d" of -42 gives
        // "-00042", and "%#06x" of 26 gives "0x001a".
        if (!body.empty() && (body[0] == '+' || body[0] == '-' || body[0] == ' ')) pos = 1;
        if (body.size() >= pos + 2 && body[pos] == '0' && (body[pos + 1] == 'x' || body[pos + 1] == 'X'))
            pos += 2;
        out += body.substr(0, pos);
        out.append(fill, '0');
        out += body.substr(pos);
    } else {
        out.append(fill, ' ');
        out += body;
    }
}

// Rebuilds the start of a printf format; the caller adds the length and the conversion letter.
// Callers leave the width out because Pad applies it afterwards.
std::string Flags(const Conversion& sp, bool withWidth) {
    std::string f = "%";
    if (sp.left) f += '-';
    if (sp.plus) f += '+';
    if (sp.space) f += ' ';
    if (sp.alt) f += '#';
    if (withWidth) {
        if (sp.zero) f += '0';
        if (sp.width >= 0) f += std::to_string(sp.width);
    }
    if (sp.precision >= 0) f += '.' + std::to_string(sp.precision);
    return f;
}

// Formats twice: the first pass only measures, the second writes. The first uses up ap, so the
// copy must be made before it.
std::string Snprintf(const char* f, ...) {
    va_list ap, ap2;
    va_start(ap, f);
    va_copy(ap2, ap);
    int n = std::vsnprintf(nullptr, 0, f, ap);
    va_end(ap);
    std::string r;
    if (n > 0) {
        // The extra byte is for the terminator that vsnprintf writes; the next resize cuts it off
        // again.
        r.resize(static_cast<std::size_t>(n) + 1);
        std::vsnprintf(r.data(), r.size(), f, ap2);
        r.resize(static_cast<std::size_t>(n));
    }
    va_end(ap2);
    return r;
}

locale_t CLocale() {
    // Created on first use and kept for the life of the process, so callers must not free it.
    static locale_t loc = newlocale(LC_ALL_MASK, "C", nullptr);
    return loc;
}

// Formats in the C locale whatever the process locale is.
struct CLocaleScope {
    // uselocale changes the calling thread only and returns the locale that was in force; the
    // destructor puts it back on every way out of the scope.
    locale_t old;
    CLocaleScope() : old(uselocale(CLocale())) {}
    ~CLocaleScope() { uselocale(old); }
};

} // namespace

std::string CrtFormatV(const char* fmt, va_list args) {
    std::string out;
    CrtFormatAppendV(out, fmt, args);
    return out;
}

// Appends to out and leaves existing text alone; a null fmt adds nothing.
void CrtFormatAppendV(std::string& out, const char* fmt, va_list argsIn) {
    if (!fmt) return;
    CLocaleScope cloc;
    va_list args;
    // Arguments are read from a copy, so the caller still owns its own list and must end it.
    va_copy(args, argsIn);
    const char* p = fmt;
    std::string number; // a number's text before padding
    while (*p) {
        if (*p != '%') {
            const char* q = std::strchr(p, '%');
            if (!q) q = p + std::strlen(p);
            out.append(p, q);
            p = q;
            continue;
        }
        // Kept so that an incomplete or unknown specification can be copied out as written.
        const char* start = p++;
        if (*p == '%') {
            out += '%';
            ++p;
            continue;
        }
        Conversion sp;
        // Flags may come in any order and repeat. A leading 0 is taken here as a flag, so the
        // width begins with the next digit.
        for (;; ++p) {
            if (*p == '-') sp.left = true;
            else if (*p == '+') sp.plus = true;
            else if (*p == ' ') sp.space = true;
            else if (*p == '#') sp.alt = true;
            else if (*p == '0') sp.zero = true;
            else break;
        }
        if (*p == '*') {
            sp.width = va_arg(args, int);
            // A negative width from an argument means left alignment: -5 acts like "%-5".
            if (sp.width < 0) { sp.left = true; sp.width = -sp.width; }
            ++p;
        } else {
            while (*p >= '0' && *p <= '9') sp.width = (sp.width < 0 ? 0 : sp.width * 10) + (*p++ - '0');
        }
        if (*p == '.') {
            ++p;
            // A point with no digits after it means precision 0, not the default.
            sp.precision = 0;
            if (*p == '*') {
                sp.precision = va_arg(args, int);
                // A negative precision from an argument counts as not given.
                if (sp.precision < 0) sp.precision = -1;
                ++p;
            } else {
                while (*p >= '0' && *p <= '9') sp.precision = sp.precision * 10 + (*p++ - '0');
            }
        }
        if (p[0] == 'h' && p[1] == 'h') { sp.len = Conversion::hh; p += 2; }
        else if (*p == 'h') { sp.len = Conversion::h; ++p; }
        else if (p[0] == 'l' && p[1] == 'l') { sp.len = Conversion::ll; p += 2; }
        else if (*p == 'l' || *p == 'w') { sp.len = Conversion::l; ++p; }
        else if (*p == 'L') { sp.len = Conversion::L; ++p; }
        else if (p[0] == 'I' && p[1] == '6' && p[2] == '4') { sp.len = Conversion::I64; p += 3; }
        else if (p[0] == 'I' && p[1] == '3' && p[2] == '2') { sp.len = Conversion::I32; p += 3; }
        else if (*p == 'I') { sp.len = Conversion::Iptr; ++p; }
        else if (*p == 'z') { sp.len = Conversion::z; ++p; }
        else if (*p == 'j') { sp.len = Conversion::j; ++p; }
        else if (*p == 't') { sp.len = Conversion::t; ++p; }
        sp.conv = *p;
        // The format ended inside a specification; its text is copied, no value is read for it and
        // the loop stops.
        if (!sp.conv) {
            out.append(start);
            break;
        }
        ++p;
        switch (sp.conv) {
        case 'd': case 'i': {
            long long v;
            switch (sp.len) {
            // Small types arrive promoted to int, and the cast brings back their range: "%hhd" of
            // 300 prints 44.
            case Conversion::hh: v = static_cast<signed char>(va_arg(args, int)); break;
            case Conversion::h: v = static_cast<short>(va_arg(args, int)); break;
            case Conversion::l: v = va_arg(args, long); break;
            case Conversion::ll: case Conversion::I64: case Conversion::j: v = va_arg(args, long long); break;
            case Conversion::Iptr: case Conversion::z: case Conversion::t: v = va_arg(args, std::ptrdiff_t); break;
            default: v = va_arg(args, int); break;
            }
            if (sp.precision < 0 && !sp.plus && !sp.space) {
                // The plain form, as snprintf writes it, without going through it.
                char buf[24];
                const auto r = std::to_chars(buf, buf + sizeof buf, v);
                Pad(out, std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)), sp, true);
            } else {
                // A precision turns the zero flag off for integers, so "%08.3d" of 5 gives five
                // spaces and "005".
                Pad(out, Snprintf((Flags(sp, false) + "lld").c_str(), v), sp, sp.precision < 0);
            }
            break;
        }
        case 'u': case 'o': case 'x': case 'X': {
            unsigned long long v;
            switch (sp.len) {
            case Conversion::hh: v = static_cast<unsigned char>(va_arg(args, unsigned)); break;
            case Conversion::h: v = static_cast<unsigned short>(va_arg(args, unsigned)); break;
            case Conversion::l: v = va_arg(args, unsigned long); break;
            case Conversion::ll: case Conversion::I64: case Conversion::j: v = va_arg(args, unsigned long long); break;
            case Conversion::Iptr: case Conversion::z: case Conversion::t: v = va_arg(args, std::size_t); break;
            default: v = va_arg(args, unsigned); break;
            }
            if (sp.precision < 0 && !sp.alt) {
                // Octal is the longest case: 64 bits need 22 digits, so the buffer always
                // suffices.
                char buf[24];
                const int base = sp.conv == 'u' ? 10 : sp.conv == 'o' ? 8 : 16;
                const auto r = std::to_chars(buf, buf + sizeof buf, v, base);
                if (sp.conv == 'X')
                    for (char* q = buf; q < r.ptr; ++q)
                        if (*q >= 'a' && *q <= 'f') *q = static_cast<char>(*q - 'a' + 'A');
                Pad(out, std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)), sp, true);
            } else {
                Pad(out, Snprintf((Flags(sp, false) + "ll" + sp.conv).c_str(), v), sp, sp.precision < 0);
            }
            break;
        }
        case 'e': case 'E': case 'f': case 'F': case 'g': case 'G': case 'a': case 'A': {
            // A long double must be fetched as one even though it is then narrowed, because it may
            // be passed differently from a double.
            double v = sp.len == Conversion::L ? static_cast<double>(va_arg(args, long double)) : va_arg(args, double);
            if (sp.conv == 'a' || sp.conv == 'A') {
                Pad(out, Snprintf((Flags(sp, false) + sp.conv).c_str(), v), sp, std::isfinite(v));
            } else if (sp.width < 0) {
                CrtFloat(out, v, sp);
            } else {
                // Pad needs the length before it can place the fill, so the number is built apart
                // from out.
                number.clear();
                CrtFloat(number, v, sp);
                Pad(out, number, sp, std::isfinite(v));
            }
            break;
        }
        case 'c': case 'C': {
            std::string body;
            if (sp.conv == 'C' || sp.len == Conversion::l) {
                char16_t c = static_cast<char16_t>(va_arg(args, int));
                body = Utf16ToUtf8(std::u16string_view(&c, 1));
            } else {
                // Assigned by count, so a zero character still yields one byte of output.
                body.assign(1, static_cast<char>(va_arg(args, int)));
            }
            Pad(out, std::move(body), sp, false);
            break;
        }
        case 's': case 'S': {
            std::string body;
            if (sp.conv == 'S' || sp.len == Conversion::l) {
                const char16_t* w = va_arg(args, const char16_t*);
                body = w ? Utf16ToUtf8(w) : "(null)";
            } else {
                const char* s = va_arg(args, const char*);
                body = s ? s : "(null)";
            }
            // The precision limits bytes of the converted UTF-8 text, and it shortens "(null)" as
            // well.
            if (sp.precision >= 0 && static_cast<int>(body.size()) > sp.precision)
                body.resize(static_cast<std::size_t>(sp.precision));
            Pad(out, std::move(body), sp, false);
            break;
        }
        case 'p': {
            // The Windows run time prints pointers as upper-case hex of pointer width.
            void* v = va_arg(args, void*);
            Pad(out, Snprintf("%016llX", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(v))),
                sp, false);
            break;
        }
        case 'n': {
            int* n = va_arg(args, int*);
            if (n) *n = static_cast<int>(out.size());
            break;
        }
        default:
            // Unknown conversion: written as it stands.
            out.append(start, p);
            break;
        }
    }
    va_end(args);
}

std::string CrtFormat(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string r = CrtFormatV(fmt, ap);
    va_end(ap);
    return r;
}

// Returns the full length even when the text is cut, so a result of size or more means truncation:
// "hello" into 4 bytes stores "hel" and returns 5. A null buffer or zero size only measures.
int CrtSprintf(char* buffer, std::size_t size, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    // The text is complete before the buffer is written, so arguments may point into that buffer.
    std::string r = CrtFormatV(fmt, ap);
    va_end(ap);
    if (buffer && size) {
        std::size_t n = std::min(r.size(), size - 1);
        std::memcpy(buffer, r.data(), n);
        buffer[n] = '\0';
    }
    return static_cast<int>(r.size());
}

// A null s gives 0.0 and a null end. The locale is passed explicitly, so the thread's own locale
// is not switched.
double CrtStrtod(const char* s, char** end) {
    if (!s) {
        if (end) *end = nullptr;
        return 0.0;
    }
    return strtod_l(s, end, CLocale());
}

double CrtAtof(const char* s) { return CrtStrtod(s, nullptr); }
