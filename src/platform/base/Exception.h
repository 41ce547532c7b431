// Exception classes of the class library. They are thrown by value and caught by reference
// (catch (CException& e)); GetErrorMessage gives the text shown to the user.
#pragma once

#include <exception>
#include <string>

#include "platform/base/Object.h"

class CException : public CObject, public std::exception {
    DECLARE_DYNAMIC(CException)
public:
    CException() = default;
    CException(const CException&) : CObject(), std::exception() {}
    CException& operator=(const CException&) { return *this; }
    // Writes at most nMaxError bytes (terminator included) of the message into lpszError.
    virtual BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const;
    virtual std::string ErrorText() const { return "Unknown error"; }
    const char* what() const noexcept override;
    // Kept for code written in the class library's style; exceptions here are values.
    void Delete() {}

private:
    mutable std::string m_what;
};

class CMemoryException : public CException {
    DECLARE_DYNAMIC(CMemoryException)
public:
    std::string ErrorText() const override { return "Out of memory."; }
};

class CNotSupportedException : public CException {
    DECLARE_DYNAMIC(CNotSupportedException)
public:
    std::string ErrorText() const override { return "Unsupported operation."; }
};

class CUserException : public CException {
    DECLARE_DYNAMIC(CUserException)
public:
    std::string ErrorText() const override { return "Operation cancelled."; }
};

class CInvalidArgException : public CException {
    DECLARE_DYNAMIC(CInvalidArgException)
public:
    std::string ErrorText() const override { return "Invalid argument."; }
};

[[noreturn]] void AfxThrowMemoryException();
[[noreturn]] void AfxThrowInvalidArgException();
[[noreturn]] void AfxThrowNotSupportedException();
[[noreturn]] void AfxThrowUserException();
