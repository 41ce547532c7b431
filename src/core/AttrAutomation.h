// Small helpers shared by the automation members of the attribute values, attribute lists and
// tree nodes.
#pragma once

#include "platform/base/CmdTarget.h"
#include "platform/com/Unknown.h"
#include "platform/com/Variant.h"

// Whether an optional argument was left out (VT_ERROR holding DISP_E_PARAMNOTFOUND).
inline bool IsArgMissing(const VARIANT& v) { return v.vt == VT_ERROR && v.scode == DISP_E_PARAMNOTFOUND; }

// Our object behind an IDispatch: the object's own IDispatch, or any of its interfaces (a dual
// interface) that answers it. Null for null and for other pointers.
CCmdTarget* TargetFromDispatch(IDispatch* pDispatch);

// The object of the given class behind an IDispatch: the object's own IDispatch, or any of its
// interfaces (a dual interface) that answers it. Null for other pointers and other classes.
CCmdTarget* AttrObjectFromDispatch(IDispatch* pDispatch, const CRuntimeClass* pClass);

// The object's IDispatch with a reference added for the caller; null for null.
IDispatch* AttrDispatchOf(CCmdTarget* pTarget);

// Turns an object result (an IDispatch holding a reference, or null) into the dual interface
// iid of the same object; the IDispatch's reference is given back.
HRESULT AttrDualResult(IDispatch* pDispatch, REFIID iid, void** ppOut);
