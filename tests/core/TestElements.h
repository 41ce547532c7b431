// Elements for tests: CLiveElement counts its living instances, so tests can see destructions
// and leaks.
#pragma once

#include "core/MElement.h"

class CLiveElement : public CMElement {
public:
    static inline int s_alive = 0;
    CLiveElement(LPCTSTR name, CMElement* parent, int id) : CMElement(name, parent, id) { ++s_alive; }
    ~CLiveElement() override { --s_alive; }
};

inline CMElement* Attach(CMElement* parent, LPCTSTR name, int id) {
    auto* p = new CLiveElement(name, parent, id);
    parent->AddChild(p);
    return p;
}
