// CSolveStamp: a 64-bit fingerprint of the numbers and names a solve starts from. Equal
// stamps mean equal inputs (up to a collision of 64-bit hashes); values are taken by their bit
// patterns, so -0.0 and 0.0 differ. Doubles are taken four lanes at a time, which keeps the
// stamp of a large matrix well below the cost of copying it.
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/base/String.h"

class CSolveStamp {
public:
    void Add(std::uint64_t v) { m_h = Round(m_h ^ Round(0, v), 0) * kPrime1 + kPrime4; }
    void Add(double d) { Add(Bits(d)); }
    void Add(const CString& s) {
        const char* p = s.GetString();
        const std::size_t n = std::strlen(p);
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < n; ++i) {
            v = (v << 8) | static_cast<unsigned char>(p[i]);
            if (i % 8 == 7) {
                Add(v);
                v = 0;
            }
        }
        Add(v);
        Add(static_cast<std::uint64_t>(n));
    }
    void Add(const double* p, std::size_t n) {
        std::uint64_t a = kPrime1 + kPrime2, b = kPrime2, c = 0, d = 0 - kPrime1;
        std::size_t i = 0;
        for (; i + 4 <= n; i += 4) {
            a = Round(a, Bits(p[i]));
            b = Round(b, Bits(p[i + 1]));
            c = Round(c, Bits(p[i + 2]));
            d = Round(d, Bits(p[i + 3]));
        }
        for (; i < n; ++i)
            a = Round(a, Bits(p[i]));
        Add(a);
        Add(b);
        Add(c);
        Add(d);
        Add(static_cast<std::uint64_t>(n));
    }
    // Never 0: a stamp of 0 stands for nothing solved.
    std::uint64_t Get() const {
        std::uint64_t h = m_h;
        h ^= h >> 33;
        h *= kPrime2;
        h ^= h >> 29;
        h *= kPrime3;
        h ^= h >> 32;
        return h ? h : 1;
    }

private:
    static constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ULL;
    static constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4FULL;
    static constexpr std::uint64_t kPrime3 = 0x165667B19E3779F9ULL;
    static constexpr std::uint64_t kPrime4 = 0x85EBCA77C2B2AE63ULL;
    static std::uint64_t Bits(double d) {
        std::uint64_t v;
        std::memcpy(&v, &d, sizeof v);
        return v;
    }
    static std::uint64_t Round(std::uint64_t acc, std::uint64_t v) {
        acc += v * kPrime2;
        acc = (acc << 31) | (acc >> 33);
        return acc * kPrime1;
    }
    std::uint64_t m_h = 0x27D4EB2F165667C5ULL;
};
