/*
 * A type test follows the parent links up to the root type, which has a null parent, and unref
 * deletes the object when its count falls to zero.
 */
#include "pickview/csObject.h"

csType::csType(csType* pParent, const char* pszName) : m_pParent(pParent), m_name(pszName ? pszName : "") {}

bool csType::isDerivedFrom(const csType* pType) const {
    for (const csType* t = this; t; t = t->m_pParent)
        if (t == pType) return true;
    return false;
}

csType* csObject::getClassType() {
    static csType type(nullptr, "csObject");
    return &type;
}

csType* csObject::getType() const { return getClassType(); }

void csObject::unref() {
    if (--m_nRefCount <= 0) delete this;
}
