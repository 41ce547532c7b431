// Releases a reference-counted element when the scope ends: the tests' owner of the elements they
// make or read back.
#pragma once

#include "core/MElement.h"

namespace kvtest {

struct Released {
    CMElement* p;
    ~Released() {
        if (p) p->InternalRelease();
    }
};

}  // namespace kvtest
