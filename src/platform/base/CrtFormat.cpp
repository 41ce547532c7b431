#include "platform/base/CrtFormat.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>

#include "platform/base/String.h"

namespace {

struct Conversion {
    bool left = false, plus = false, space = false, alt = false, zero = false;
    int width = -1, precision = -1;
    enum Len { None, hh, h, l, ll, L, I64, I32, Iptr, z, j, t } len = None;
    char conv = 0;
};

// Floating-point output of the Windows C run time: the value is first taken to 17
// significant digits, then rounded half up to the digits asked for, and digits past the
// 17th print as zeros. Exponents have at least three digits.
struct Digits {
    std::string d; // significant digits, no leading zeros unless the value is zero
    int exp = 0;   // decimal exponent of the first digit
};

Digits SeventeenDigits(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.16e", v < 0 ? -v : v);
    Digits r;
    const char* p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') r.d += *p;
    if (*p == 'e') r.exp = std::atoi(p + 1);
    return r;
}

// Keeps n >= 1 significant digits, rounding half up.
void RoundTo(Digits& x, int n) {
    std::size_t k = static_cast<std::size_t>(n);
    if (k >= x.d.size()) {
        x.d.append(k - x.d.size(), '0');
        return;
    }
    bool up = x.d[k] >= '5';
    x.d.resize(k);
    if (!up) return;
    std::size_t i = k;
    while (i > 0 && x.d[i - 1] == '9') x.d[--i] = '0';
    if (i > 0) {
        ++x.d[i - 1];
    } else {
        x.d.assign(k, '0');
        x.d[0] = '1';
        ++x.exp;
    }
}

std::string ExpText(int exp, bool upper) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%c%c%03d", upper ? 'E' : 'e', exp < 0 ? '-' : '+', exp < 0 ? -exp : exp);
    return buf;
}

// Mantissa d.ddd with `prec` digits after the point.
std::string EStyle(Digits x, int prec, bool alt, bool upper) {
    RoundTo(x, prec + 1);
    std::string s(1, x.d[0]);
    if (prec > 0 || alt) s += '.';
    s.append(x.d, 1, std::string::npos);
    return s + ExpText(x.d[0] == '0' ? 0 : x.exp, upper);
}

std::string FStyle(Digits x, int prec, bool alt) {
    bool zero = x.d.find_first_not_of('0') == std::string::npos;
    if (zero) x.exp = 0;
    int keep = x.exp + 1 + prec; // significant digits that reach the last place
    std::string digits;
    int firstExp = x.exp;
    if (keep <= 0) {
        // Everything lies below the last place: it rounds to 0 or to one unit of the last place.
        bool up = keep == 0 && !zero && x.d[0] >= '5';
        digits = up ? "1" : "";
        firstExp = -prec;
    } else {
        Digits y = x;
        RoundTo(y, keep);
        digits = y.d;
        firstExp = y.exp;
        if (y.exp != x.exp) digits.push_back('0'); // carried into a new leading digit
        digits.resize(static_cast<std::size_t>(y.exp + 1 + prec));
    }
    // digits now hold the value's digits from 10^firstExp down to 10^-prec.
    std::string intPart, fracPart;
    int lastExp = -prec;
    for (int e = std::max(firstExp, 0); e >= lastExp; --e) {
        int idx = firstExp - e;
        char c = (idx >= 0 && idx < static_cast<int>(digits.size())) ? digits[static_cast<std::size_t>(idx)] : '0';
        if (e >= 0) intPart += c;
        else fracPart += c;
    }
    if (intPart.empty()) intPart = "0";
    std::string s = intPart;
    if (prec > 0 || alt) s += '.';
    return s + fracPart;
}

std::string GStyle(const Digits& x, int prec, bool alt, bool upper) {
    if (prec == 0) prec = 1;
    bool zero = x.d.find_first_not_of('0') == std::string::npos;
    Digits y = x;
    RoundTo(y, prec);
    int exp = zero ? 0 : y.exp;
    std::string s;
    if (exp < -4 || exp >= prec) s = EStyle(x, prec - 1, alt, upper);
    else s = FStyle(x, prec - 1 - exp, alt);
    if (!alt) {
        std::size_t e = s.find_first_of("eE");
        std::string mant = s.substr(0, e), tail = e == std::string::npos ? "" : s.substr(e);
        if (mant.find('.') != std::string::npos) {
            while (!mant.empty() && mant.back() == '0') mant.pop_back();
            if (!mant.empty() && mant.back() == '.') mant.pop_back();
        }
        s = mant + tail;
    }
    return s;
}

std::string CrtFloat(double v, const Conversion& sp) {
    std::string sign = std::signbit(v) ? "-" : (sp.plus ? "+" : (sp.space ? " " : ""));
    if (!std::isfinite(v)) {
        char buf[16];
        std::snprintf(buf, sizeof buf, (sp.conv >= 'A' && sp.conv <= 'Z') ? "%F" : "%f", std::fabs(v));
        return sign + buf;
    }
    int prec = sp.precision < 0 ? 6 : sp.precision;
    Digits x = SeventeenDigits(v);
    bool upper = sp.conv == 'E' || sp.conv == 'G';
    switch (sp.conv) {
    case 'e': case 'E': return sign + EStyle(x, prec, sp.alt, upper);
    case 'f': case 'F': return sign + FStyle(x, prec, sp.alt);
    default: return sign + GStyle(x, prec, sp.alt, upper);
    }
}

void Pad(std::string& out, std::string body, const Conversion& sp, bool numeric) {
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
        if (!body.empty() && (body[0] == '+' || body[0] == '-' || body[0] == ' ')) pos = 1;
        if (body.size() >= pos + 2 && body[pos] == '0' && (body[pos + 1] == 'x' || body[pos + 1] == 'X'))
            pos += 2;
        body.insert(pos, fill, '0');
        out += body;
    } else {
        out.append(fill, ' ');
        out += body;
    }
}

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

std::string Snprintf(const char* f, ...) {
    va_list ap, ap2;
    va_start(ap, f);
    va_copy(ap2, ap);
    int n = std::vsnprintf(nullptr, 0, f, ap);
    va_end(ap);
    std::string r;
    if (n > 0) {
        r.resize(static_cast<std::size_t>(n) + 1);
        std::vsnprintf(r.data(), r.size(), f, ap2);
        r.resize(static_cast<std::size_t>(n));
    }
    va_end(ap2);
    return r;
}

locale_t CLocale() {
    static locale_t loc = newlocale(LC_ALL_MASK, "C", nullptr);
    return loc;
}

// Formats in the C locale whatever the process locale is.
struct CLocaleScope {
    locale_t old;
    CLocaleScope() : old(uselocale(CLocale())) {}
    ~CLocaleScope() { uselocale(old); }
};

} // namespace

std::string CrtFormatV(const char* fmt, va_list argsIn) {
    std::string out;
    if (!fmt) return out;
    CLocaleScope cloc;
    va_list args;
    va_copy(args, argsIn);
    const char* p = fmt;
    while (*p) {
        if (*p != '%') {
            const char* q = std::strchr(p, '%');
            if (!q) q = p + std::strlen(p);
            out.append(p, q);
            p = q;
            continue;
        }
        const char* start = p++;
        if (*p == '%') {
            out += '%';
            ++p;
            continue;
        }
        Conversion sp;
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
            if (sp.width < 0) { sp.left = true; sp.width = -sp.width; }
            ++p;
        } else {
            while (*p >= '0' && *p <= '9') sp.width = (sp.width < 0 ? 0 : sp.width * 10) + (*p++ - '0');
        }
        if (*p == '.') {
            ++p;
            sp.precision = 0;
            if (*p == '*') {
                sp.precision = va_arg(args, int);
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
        if (!sp.conv) {
            out.append(start);
            break;
        }
        ++p;
        switch (sp.conv) {
        case 'd': case 'i': {
            long long v;
            switch (sp.len) {
            case Conversion::hh: v = static_cast<signed char>(va_arg(args, int)); break;
            case Conversion::h: v = static_cast<short>(va_arg(args, int)); break;
            case Conversion::l: v = va_arg(args, long); break;
            case Conversion::ll: case Conversion::I64: case Conversion::j: v = va_arg(args, long long); break;
            case Conversion::Iptr: case Conversion::z: case Conversion::t: v = va_arg(args, std::ptrdiff_t); break;
            default: v = va_arg(args, int); break;
            }
            Pad(out, Snprintf((Flags(sp, false) + "lld").c_str(), v), sp, sp.precision < 0);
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
            Pad(out, Snprintf((Flags(sp, false) + "ll" + sp.conv).c_str(), v), sp, sp.precision < 0);
            break;
        }
        case 'e': case 'E': case 'f': case 'F': case 'g': case 'G': case 'a': case 'A': {
            double v = sp.len == Conversion::L ? static_cast<double>(va_arg(args, long double)) : va_arg(args, double);
            std::string body = (sp.conv == 'a' || sp.conv == 'A') ? Snprintf((Flags(sp, false) + sp.conv).c_str(), v)
                                                                  : CrtFloat(v, sp);
            Pad(out, std::move(body), sp, std::isfinite(v));
            break;
        }
        case 'c': case 'C': {
            std::string body;
            if (sp.conv == 'C' || sp.len == Conversion::l) {
                char16_t c = static_cast<char16_t>(va_arg(args, int));
                body = Utf16ToUtf8(std::u16string_view(&c, 1));
            } else {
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
    return out;
}

std::string CrtFormat(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string r = CrtFormatV(fmt, ap);
    va_end(ap);
    return r;
}

int CrtSprintf(char* buffer, std::size_t size, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string r = CrtFormatV(fmt, ap);
    va_end(ap);
    if (buffer && size) {
        std::size_t n = std::min(r.size(), size - 1);
        std::memcpy(buffer, r.data(), n);
        buffer[n] = '\0';
    }
    return static_cast<int>(r.size());
}

double CrtStrtod(const char* s, char** end) {
    if (!s) {
        if (end) *end = nullptr;
        return 0.0;
    }
    return strtod_l(s, end, CLocale());
}

double CrtAtof(const char* s) { return CrtStrtod(s, nullptr); }
