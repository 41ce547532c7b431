// The application profile of the class library: values of the application kept per section
// under HKEY_CURRENT_USER\Software\<registry key>\<application name>\<section> (without a
// registry key: Software\<application name>\<section>). The application object owns one and
// sets the two names at start-up (SetRegistryKey, profile name = application name).
#pragma once

#include <vector>

#include "platform/base/String.h"

class CAppProfile {
public:
    void SetRegistryKey(LPCSTR lpszRegistryKey) { m_registryKey = lpszRegistryKey; }
    void SetProfileName(LPCSTR lpszProfileName) { m_profileName = lpszProfileName; }
    const CString& GetRegistryKey() const { return m_registryKey; }
    const CString& GetProfileName() const { return m_profileName; }
    // "Software\<registry key>\<application name>", the application's key below HKEY_CURRENT_USER.
    CString GetAppKeyPath() const;

    // A missing value, or one stored with another type, gives the default.
    UINT GetProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault) const;
    CString GetProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault = nullptr) const;
    bool GetProfileBinary(LPCSTR lpszSection, LPCSTR lpszEntry, std::vector<BYTE>& data) const;

    BOOL WriteProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nValue);
    // A null entry deletes the whole section; a null value deletes the entry.
    BOOL WriteProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszValue);
    BOOL WriteProfileBinary(LPCSTR lpszSection, LPCSTR lpszEntry, const BYTE* pData, UINT nBytes);

private:
    CString SectionPath(LPCSTR lpszSection) const;

    CString m_registryKey;
    CString m_profileName;
};
