// CObject and run-time class information: class names, schemas, dynamic creation, IsKindOf,
// and one registry that finds a class by its exact name across the program and its libraries.
#pragma once

#include "platform/base/Types.h"

class CObject;
class CArchive;

// High bit of a schema: the class reads older schemas itself (CArchive::GetObjectSchema).
#define VERSIONABLE_SCHEMA (0x80000000)

struct CRuntimeClass {
    LPCSTR m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema;                     // schema number, VERSIONABLE_SCHEMA bit included
    CObject* (*m_pfnCreateObject)();    // null for classes that cannot be created by name
    CRuntimeClass* m_pBaseClass;        // null for CObject

    CObject* CreateObject() const;
    BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;

    // Exact, case-sensitive lookup among every class registered so far.
    static CRuntimeClass* FromName(LPCSTR lpszClassName);

    // Archive class tags (implemented with CArchive).
    void Store(CArchive& ar) const;
    static CRuntimeClass* Load(CArchive& ar, UINT* pwSchemaNum);
};

// Registers a class with the name registry when its static initialiser runs.
struct AFX_CLASSINIT {
    explicit AFX_CLASSINIT(CRuntimeClass* pNewClass);
};

class CObject {
public:
    static CRuntimeClass classCObject;
    virtual CRuntimeClass* GetRuntimeClass() const;
    virtual ~CObject() = default;

    BOOL IsKindOf(const CRuntimeClass* pClass) const;
    BOOL IsSerializable() const;
    virtual void Serialize(CArchive& ar);
    virtual void AssertValid() const {}

    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;

protected:
    CObject() = default;
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_DYNAMIC(class_name)                                                                     \
public:                                                                                                 \
    static CRuntimeClass class##class_name;                                                             \
    CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name)                                                                   \
    DECLARE_DYNAMIC(class_name)                                                                         \
    static CObject* CreateObject();

#define DECLARE_SERIAL(class_name)                                                                      \
    DECLARE_DYNCREATE(class_name)                                                                       \
    friend CArchive& operator>>(CArchive& ar, class_name*& pOb);

#define KV_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, pfnNew)                          \
    CRuntimeClass class_name::class##class_name = {#class_name, sizeof(class_name), wSchema, pfnNew,     \
                                                   RUNTIME_CLASS(base_class_name)};                     \
    static AFX_CLASSINIT _init_##class_name(RUNTIME_CLASS(class_name));                                 \
    CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name)                                                  \
    KV_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                                                \
    CObject* class_name::CreateObject() { return new class_name; }                                     \
    KV_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, class_name::CreateObject)

// The file using this must include "platform/base/Archive.h".
#define IMPLEMENT_SERIAL(class_name, base_class_name, wSchema)                                          \
    CObject* class_name::CreateObject() { return new class_name; }                                     \
    KV_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, class_name::CreateObject)           \
    [[maybe_unused]] CArchive& operator>>(CArchive& ar, class_name*& pOb) {                                              \
        pOb = static_cast<class_name*>(ar.ReadObject(RUNTIME_CLASS(class_name)));                       \
        return ar;                                                                                      \
    }

// The object when it is of that class or derived from it, else null.
inline CObject* AfxDynamicDownCast(const CRuntimeClass* pClass, CObject* p) {
    return (p && p->IsKindOf(pClass)) ? p : nullptr;
}
#define DYNAMIC_DOWNCAST(class_name, object)                                                            \
    (static_cast<class_name*>(AfxDynamicDownCast(RUNTIME_CLASS(class_name), (object))))
#define STATIC_DOWNCAST(class_name, object) (static_cast<class_name*>(object))
