// THSEARarePart: values of an element that most elements of a large model leave at their
// defaults, kept in a block of their own that is made when one of them is first given. Until then
// the element reads the defaults of a shared empty block, so the many elements that never have
// such values carry one pointer instead of the values.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <memory>

#include "platform/base/String.h"

template <class T>
class THSEARarePart {
public:
    // The values; the defaults while the block is not made.
    const T& Get() const {
        static const T none{};
        return m_p ? *m_p : none;
    }
    // The values to change, the block made first.
    T& Own() {
        if (!m_p) m_p = std::make_unique<T>();
        return *m_p;
    }
    bool IsMade() const { return m_p != nullptr; }

private:
    std::unique_ptr<T> m_p;
};

// Whether a stored real is +0.0 bit for bit: a -0.0 differs, so that it is stored back as it was.
inline bool IsPositiveZero(double d) { return std::bit_cast<std::uint64_t>(d) == 0; }

// A line impedance of a line connection or junction (LINE_IMPEDANCE): its name, angle and offset.
struct SHSEALineImpedance {
    CString strName;
    double dAngle = 0.0;
    std::array<double, 3> offset{};
};
