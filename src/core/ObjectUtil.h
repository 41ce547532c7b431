// Helpers on objects of the class library: finding a runtime class by name, cloning an object
// through its archive form, a counted AddRef.
#pragma once

#include "platform/base/Object.h"

struct IUnknown;

// The runtime class whose name equals the text exactly (case counts); null when none.
CRuntimeClass* FindRuntimeClass(LPCSTR lpszClassName);
// A new object of the same class with the same stored content, written to and read back from a
// temporary file; null on any failure. The copy holds the one reference of its creation.
CObject* CloneObjectThroughArchive(CObject* pObject);
inline CObject* CloneObject(CObject* pObject) { return CloneObjectThroughArchive(pObject); }
// The interface's AddRef result; -1 for a null pointer.
long SafeAddRef(IUnknown* pUnknown);
