// Conversion of automation arguments (VARIANTs) to plain values and to dynamic arrays, and the
// raisers of the dispatch errors that automation members report to their clients.
//
// Converters return S_OK or E_FAIL and never raise; a scalar target is written only on
// success. They do not coerce between kinds (no numbers from text, no integers for reals) and
// do not test ranges: an integer keeps the low bits that fit the target. bByRef == 1 accepts
// the by-reference forms, VT_BYREF | VT_VARIANT followed to any depth.
//
// Dispatch error codes (message resource, format argument) used with ThrowDispatchError:
//   1 (7612) needed object unavailable     2 (7607, position) unacceptable value
//   3 (7608, position) index out of range  4 (7609, position) null object
//   5 (7610, position) not convertible     6 (7611) not supported
//   7 (7613, path) file missing            9 (7615) project already open
//  10 (7620) operation failed             11 (7663, position) required optional argument omitted
//  12 (7665) bad combination of optional arguments
#pragma once

#include <vector>

#include "platform/base/Collections.h"
#include "platform/base/String.h"
#include "platform/com/Unknown.h"
#include "platform/com/Variant.h"

HRESULT VariantToChar(const VARIANT* pVar, char* pValue, BOOL bByRef);
HRESULT VariantToUChar(const VARIANT* pVar, unsigned char* pValue, BOOL bByRef);
HRESULT VariantToShort(const VARIANT* pVar, short* pValue, BOOL bByRef);
HRESULT VariantToUShort(const VARIANT* pVar, unsigned short* pValue, BOOL bByRef);
HRESULT VariantToLong(const VARIANT* pVar, long* pValue, BOOL bByRef);
HRESULT VariantToLong(const VARIANT* pVar, LONG* pValue, BOOL bByRef);  // the 32-bit LONG
HRESULT VariantToInt(const VARIANT* pVar, int* pValue, BOOL bByRef);
HRESULT VariantToULong(const VARIANT* pVar, unsigned long* pValue, BOOL bByRef);
HRESULT VariantToULong(const VARIANT* pVar, ULONG* pValue, BOOL bByRef);  // the 32-bit ULONG
HRESULT VariantToUInt(const VARIANT* pVar, unsigned int* pValue, BOOL bByRef);
HRESULT VariantToFloat(const VARIANT* pVar, float* pValue, BOOL bByRef);
HRESULT VariantToDouble(const VARIANT* pVar, double* pValue, BOOL bByRef);
HRESULT VariantToBool(const VARIANT* pVar, bool* pValue, BOOL bByRef);
HRESULT VariantToString(const VARIANT* pVar, CString* pValue, BOOL bByRef);
// The pointer itself; no reference is added.
HRESULT VariantToUnknown(const VARIANT* pVar, IUnknown** ppValue, BOOL bByRef);
HRESULT VariantToDispatch(const VARIANT* pVar, IDispatch** ppValue, BOOL bByRef);

// Array converters: the elements of a one-dimensional SAFEARRAY (VT_ARRAY with an element
// kind, or VT_VARIANT elements converted one by one) appended to the target, which is resized
// once. On a failure part-way the converted prefix stays and the remaining new places keep
// their zero values. Interface targets keep the reference that reading the element gives.
HRESULT VariantToCharArray(const VARIANT* pVar, CArray<char, char>* pArray, BOOL bByRef);
HRESULT VariantToUCharArray(const VARIANT* pVar, CArray<unsigned char, unsigned char>* pArray, BOOL bByRef);
HRESULT VariantToShortArray(const VARIANT* pVar, CArray<short, short>* pArray, BOOL bByRef);
HRESULT VariantToUShortArray(const VARIANT* pVar, CArray<unsigned short, unsigned short>* pArray, BOOL bByRef);
HRESULT VariantToLongArray(const VARIANT* pVar, CArray<long, long>* pArray, BOOL bByRef);
HRESULT VariantToIntArray(const VARIANT* pVar, CArray<int, int>* pArray, BOOL bByRef);
HRESULT VariantToULongArray(const VARIANT* pVar, CArray<unsigned long, unsigned long>* pArray, BOOL bByRef);
HRESULT VariantToUIntArray(const VARIANT* pVar, CArray<unsigned int, unsigned int>* pArray, BOOL bByRef);
HRESULT VariantToFloatArray(const VARIANT* pVar, CArray<float, float>* pArray, BOOL bByRef);
HRESULT VariantToDoubleArray(const VARIANT* pVar, CArray<double, double>* pArray, BOOL bByRef);
HRESULT VariantToBoolArray(const VARIANT* pVar, CArray<bool, bool>* pArray, BOOL bByRef);
HRESULT VariantToStringArray(const VARIANT* pVar, CArray<CString, CString>* pArray, BOOL bByRef);
HRESULT VariantToUnknownArray(const VARIANT* pVar, CArray<IUnknown*, IUnknown*>* pArray, BOOL bByRef);
HRESULT VariantToDispatchArray(const VARIANT* pVar, CArray<IDispatch*, IDispatch*>* pArray, BOOL bByRef);

// Whether the argument is a real number (VT_R4 or VT_R8), also behind VT_BYREF | VT_VARIANT
// references: a frequency rather than a band index, where a member takes either.
bool IsRealVariant(const VARIANT& v);
// A one-dimensional SAFEARRAY of VT_R8 holding the values (empty for none), in a VARIANT that
// the caller owns.
VARIANT MakeDoubleArray(const std::vector<double>& values);

// Replaces the int array's contents by 1 / 0 for each true / false element; returns the count.
INT_PTR BoolArrayToIntArray(const CArray<bool, bool>& boolArray, CArray<int, int>& intArray);

// Raise a COleDispatchException with the code, the message formatted printf-style (from string
// resource nIDMessage, empty when there is none, or from lpszFormat) and the help id. Format
// arguments are plain values (pass texts as LPCTSTR).
[[noreturn]] void ThrowDispatchError(WORD wCode, UINT nIDMessage, UINT nHelpID, ...);
[[noreturn]] void ThrowDispatchErrorText(WORD wCode, LPCTSTR lpszFormat, UINT nHelpID, ...);
// The same for a message whose text names an argument by number ("%d"), raised where no
// argument is to be named: the number is left out of the text, with one space beside it.
[[noreturn]] void ThrowDispatchErrorWithoutPosition(WORD wCode, UINT nIDMessage, UINT nHelpID);
