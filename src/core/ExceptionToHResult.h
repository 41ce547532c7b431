// The error handling every dual-interface method shares: the method body runs under DualCall,
// and an exception it raises becomes the method's HRESULT plus error information on the
// calling thread (ExceptionToHResult).
#pragma once

#include <exception>
#include <new>
#include <type_traits>

#include "platform/com/ErrorInfo.h"
#include "platform/com/OleException.h"

// Sets the thread's error information for e and returns the HRESULT for it:
// - a dispatch exception: 0x80040200 + its code; the error names iid, and carries the
//   description, help context, help file (the application's when empty and the context is
//   not 0) and source (the application's name when empty);
// - a memory exception: E_OUTOFMEMORY with the standard out-of-memory text;
// - anything else (also a null e): E_UNEXPECTED with the standard internal-failure text.
// The last two name no interface (GUID_NULL); their source is the application's name.
HRESULT ExceptionToHResult(REFIID iid, const CException* e);

// Runs a dual method's body. No exception: S_OK (or the HRESULT the body returns).
// COleException: its status code. Any other exception: ExceptionToHResult (iid, exception).
template <class F>
HRESULT DualCall(REFIID iid, F&& body) {
    try {
        if constexpr (std::is_void_v<std::invoke_result_t<F&>>) {
            body();
            return S_OK;
        } else {
            return static_cast<HRESULT>(body());
        }
    } catch (COleException& e) {
        return e.m_sc;
    } catch (CException& e) {
        return ExceptionToHResult(iid, &e);
    } catch (std::bad_alloc&) {
        CMemoryException e;
        return ExceptionToHResult(iid, &e);
    } catch (...) {
        return ExceptionToHResult(iid, nullptr);
    }
}
