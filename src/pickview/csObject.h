// Objects of the scene-graph kit: run-time types and reference counting. Every node, attribute
// and camera is counted: a new object has no reference, whoever keeps it takes one (ref) and
// gives it back (unref), and the last unref deletes it. Nothing is deleted directly.
#pragma once

#include <string>

#include "pickview/Export.h"

// A run-time type: a name and the type it derives from. Callers may make types of their own for
// classes they derive from the kit's.
class OPVEX_API csType {
public:
    csType(csType* pParent, const char* pszName);
    const char* getName() const { return m_name.c_str(); }
    csType* getParent() const { return m_pParent; }
    // True for this type and every type derived from it.
    bool isDerivedFrom(const csType* pType) const;

    csType(const csType&) = delete;
    csType& operator=(const csType&) = delete;

private:
    csType* m_pParent;
    std::string m_name;
};

// Declares and defines the type of a kit class (getClassType, and getType answering it).
#define CS_DECLARE_TYPE()                                                                               \
public:                                                                                                 \
    static csType* getClassType();                                                                      \
    csType* getType() const override;

#define CS_IMPLEMENT_TYPE(cls, base)                                                                    \
    csType* cls::getClassType() {                                                                       \
        static csType type(base::getClassType(), #cls);                                                 \
        return &type;                                                                                   \
    }                                                                                                   \
    csType* cls::getType() const { return getClassType(); }

class OPVEX_API csObject {
public:
    static csType* getClassType();
    virtual csType* getType() const;
    bool isOfType(const csType* pType) const { return pType && getType()->isDerivedFrom(pType); }
    bool isExactType(const csType* pType) const { return getType() == pType; }

    void ref() { ++m_nRefCount; }
    // Gives a reference back; the last one deletes the object.
    void unref();
    // Gives a reference back without ever deleting.
    void unrefNoDelete() { --m_nRefCount; }
    int getRefCount() const { return m_nRefCount; }

    csObject(const csObject&) = delete;
    csObject& operator=(const csObject&) = delete;

protected:
    csObject() = default;
    virtual ~csObject() = default;

private:
    int m_nRefCount = 0;
};
