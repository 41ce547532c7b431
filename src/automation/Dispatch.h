// The late-bound dispatch helper: calls members of an automation object by name, with the
// arguments of a CDispParams in source order (argument 0 is the first of the call). A member the
// object does not have, or a call that fails, raises COleException or COleDispatchException.
#pragma once

#include <vector>

#include "platform/com/OleDispatchDriver.h"

class CDispParams {
public:
    CDispParams() = default;
    ~CDispParams();
    CDispParams(const CDispParams&) = delete;
    CDispParams& operator=(const CDispParams&) = delete;

    // n empty arguments (the old ones are cleared).
    void SetSize(int n);
    int GetSize() const { return static_cast<int>(m_args.size()); }
    // Argument i as VT_I4, or as an automation string of the text; nothing for an i out of range.
    void SetLong(int i, long nValue);
    void SetString(int i, LPCTSTR lpszText);
    VARIANT* GetArgs() { return m_args.empty() ? nullptr : m_args.data(); }

private:
    std::vector<VARIANT> m_args;
};

class CDispatch : public COleDispatchDriver {
public:
    CDispatch() = default;
    // Shares the other driver's object (a reference of its own).
    CDispatch(const CDispatch& other) = default;
    CDispatch& operator=(const CDispatch& other) = default;
    // Takes over the caller's reference.
    using COleDispatchDriver::operator=;

    // The property as a long.
    long GetPropertyLong(LPCTSTR lpszName, CDispParams* pParams = nullptr);
    // The property as an object: a reference the caller releases, null when the property gives
    // none.
    IDispatch* GetPropertyDispatch(LPCTSTR lpszName, CDispParams* pParams = nullptr);
    // The method's result as a long.
    long CallMethodLong(LPCTSTR lpszName, CDispParams* pParams = nullptr);
    void CallMethod(LPCTSTR lpszName, CDispParams* pParams = nullptr);

private:
    // The member's result (VT_EMPTY for vtRet VT_EMPTY); the caller clears it.
    VARIANT Invoke(LPCTSTR lpszName, WORD wFlags, VARTYPE vtRet, CDispParams* pParams);
};
