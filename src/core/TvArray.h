// The program's array template over the class library's typed array (elements held by value).
#pragma once

#include "platform/base/Collections.h"

template <class TYPE, class ARG_TYPE = const TYPE&> class CTvArray : public CArray<TYPE, ARG_TYPE> {};

// The program's array of element pointers; who deletes the elements is the holder's business.
template <class TYPE> class CTvPtrArray : public CArray<TYPE*, TYPE*> {};
