// HRESULT status codes: bit 31 severity, bits 16-26 facility, bits 0-15 code.
#pragma once

#include "platform/base/Types.h"

constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }
constexpr int HRESULT_CODE(HRESULT hr) { return hr & 0xFFFF; }
constexpr int HRESULT_FACILITY(HRESULT hr) { return (hr >> 16) & 0x1FFF; }
constexpr int HRESULT_SEVERITY(HRESULT hr) { return (hr >> 31) & 1; }
constexpr int SCODE_CODE(SCODE sc) { return sc & 0xFFFF; }
constexpr HRESULT MAKE_HRESULT(unsigned sev, unsigned fac, unsigned code) {
    return static_cast<HRESULT>((sev << 31) | (fac << 16) | code);
}
constexpr SCODE MAKE_SCODE(unsigned sev, unsigned fac, unsigned code) { return MAKE_HRESULT(sev, fac, code); }

constexpr unsigned SEVERITY_SUCCESS = 0;
constexpr unsigned SEVERITY_ERROR = 1;
constexpr unsigned FACILITY_NULL = 0;
constexpr unsigned FACILITY_RPC = 1;
constexpr unsigned FACILITY_DISPATCH = 2;
constexpr unsigned FACILITY_STORAGE = 3;
constexpr unsigned FACILITY_ITF = 4;
constexpr unsigned FACILITY_WIN32 = 7;

constexpr HRESULT kvHr(std::uint32_t v) { return static_cast<HRESULT>(v); }

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT NOERROR = 0;

constexpr HRESULT E_NOTIMPL = kvHr(0x80004001);
constexpr HRESULT E_NOINTERFACE = kvHr(0x80004002);
constexpr HRESULT E_POINTER = kvHr(0x80004003);
constexpr HRESULT E_ABORT = kvHr(0x80004004);
constexpr HRESULT E_FAIL = kvHr(0x80004005);
constexpr HRESULT E_UNEXPECTED = kvHr(0x8000FFFF);
constexpr HRESULT E_ACCESSDENIED = kvHr(0x80070005);
constexpr HRESULT E_HANDLE = kvHr(0x80070006);
constexpr HRESULT E_OUTOFMEMORY = kvHr(0x8007000E);
constexpr HRESULT E_INVALIDARG = kvHr(0x80070057);

constexpr HRESULT DISP_E_UNKNOWNINTERFACE = kvHr(0x80020001);
constexpr HRESULT DISP_E_MEMBERNOTFOUND = kvHr(0x80020003);
constexpr HRESULT DISP_E_PARAMNOTFOUND = kvHr(0x80020004);
constexpr HRESULT DISP_E_TYPEMISMATCH = kvHr(0x80020005);
constexpr HRESULT DISP_E_UNKNOWNNAME = kvHr(0x80020006);
constexpr HRESULT DISP_E_NONAMEDARGS = kvHr(0x80020007);
constexpr HRESULT DISP_E_BADVARTYPE = kvHr(0x80020008);
constexpr HRESULT DISP_E_EXCEPTION = kvHr(0x80020009);
constexpr HRESULT DISP_E_OVERFLOW = kvHr(0x8002000A);
constexpr HRESULT DISP_E_BADINDEX = kvHr(0x8002000B);
constexpr HRESULT DISP_E_UNKNOWNLCID = kvHr(0x8002000C);
constexpr HRESULT DISP_E_ARRAYISLOCKED = kvHr(0x8002000D);
constexpr HRESULT DISP_E_BADPARAMCOUNT = kvHr(0x8002000E);
constexpr HRESULT DISP_E_PARAMNOTOPTIONAL = kvHr(0x8002000F);
constexpr HRESULT DISP_E_BADCALLEE = kvHr(0x80020010);
constexpr HRESULT DISP_E_NOTACOLLECTION = kvHr(0x80020011);
constexpr HRESULT DISP_E_DIVBYZERO = kvHr(0x80020012);

constexpr HRESULT TYPE_E_ELEMENTNOTFOUND = kvHr(0x8002802B);

constexpr HRESULT CLASS_E_NOAGGREGATION = kvHr(0x80040110);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = kvHr(0x80040111);
constexpr HRESULT REGDB_E_CLASSNOTREG = kvHr(0x80040154);
constexpr HRESULT OLE_E_BLANK = kvHr(0x80040007);
constexpr HRESULT MK_E_UNAVAILABLE = kvHr(0x800401E3);
constexpr HRESULT CO_E_NOTINITIALIZED = kvHr(0x800401F0);
constexpr HRESULT CO_E_CLASSSTRING = kvHr(0x800401F3);
constexpr HRESULT CO_E_OBJNOTREG = kvHr(0x800401FB);
constexpr HRESULT CO_E_SERVER_STOPPING = kvHr(0x80004018);
constexpr HRESULT CO_E_SERVER_EXEC_FAILURE = kvHr(0x80080005);
// Calls to another process: the object's server went away, or the server could not be reached.
constexpr HRESULT RPC_E_DISCONNECTED = kvHr(0x80010108);
constexpr HRESULT RPC_E_TIMEOUT = kvHr(0x8001011F);
// The server was busy and did not run the call (the caller may send it again) ...
constexpr HRESULT RPC_E_SERVERCALL_RETRYLATER = kvHr(0x8001010A);
// ... and the caller gave up on it.
constexpr HRESULT RPC_E_CALL_REJECTED = kvHr(0x80010001);
constexpr HRESULT RPC_E_SERVER_UNAVAILABLE = kvHr(0x800706BA);
constexpr HRESULT RPC_E_ACCESS_DENIED = kvHr(0x8001011B);

