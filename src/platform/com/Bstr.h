// BSTR: the automation string. UTF-16 text preceded by its length in bytes (a 32-bit count just
// before the first character) and followed by a terminating NUL; a null BSTR is the empty text.
#pragma once

#include "platform/base/Types.h"

class CString;

using BSTR = OLECHAR*;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;

// Null in, null out.
BSTR SysAllocString(const OLECHAR* psz);
// cch characters of pch (pch null: cch NULs); the result is always terminated.
BSTR SysAllocStringLen(const OLECHAR* pch, UINT cch);
// A BSTR whose buffer holds len bytes copied from psz (null: zero bytes).
BSTR SysAllocStringByteLen(LPCSTR psz, UINT len);
INT SysReAllocString(BSTR* pbstr, const OLECHAR* psz);
INT SysReAllocStringLen(BSTR* pbstr, const OLECHAR* pch, UINT cch);
void SysFreeString(BSTR bstr);
UINT SysStringLen(BSTR bstr);
UINT SysStringByteLen(BSTR bstr);

// UTF-8 <-> BSTR. The BSTR is new and owned by the caller; BstrToString reads the whole
// length-counted text (embedded NULs included) and takes a null BSTR as empty.
BSTR AfxAllocBstr(LPCSTR lpszUtf8);
BSTR AfxAllocBstr(const CString& str);
CString BstrToString(BSTR bstr);
