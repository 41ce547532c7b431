/*
 * Reads and writes application settings as registry values below HKEY_CURRENT_USER. An access
 * builds the section's path from the two names, opens or creates that key through CRegKey and
 * handles one value, so the names must be set before the first access. Numbers and strings fall
 * back to the caller's default on any failure. Storing a value creates a missing section; deleting
 * does not.
 */
#include "platform/settings/Profile.h"

#include "platform/settings/Registry.h"

// With registry key K and profile name P this gives Software\K\P, without a registry key
// Software\P.
CString CAppProfile::GetAppKeyPath() const {
    CString path("Software\\");
    if (!m_registryKey.IsEmpty()) path += m_registryKey + "\\";
    return path + m_profileName;
}

CString CAppProfile::SectionPath(LPCSTR lpszSection) const {
    return GetAppKeyPath() + "\\" + (lpszSection ? lpszSection : "");
}

// A negative number survives as its bit pattern: -1 is written as 0xFFFFFFFF and is -1 again when
// the result is cast to int.
UINT CAppProfile::GetProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault) const {
    CRegKey key;
    DWORD value = 0;
    if (!lpszSection || !lpszEntry || key.Open(HKEY_CURRENT_USER, SectionPath(lpszSection), KEY_READ) != ERROR_SUCCESS ||
        key.QueryDWORDValue(lpszEntry, value) != ERROR_SUCCESS)
        return static_cast<UINT>(nDefault);
    return value;
}

CString CAppProfile::GetProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault) const {
    CRegKey key;
    CString value;
    if (!lpszSection || !lpszEntry || key.Open(HKEY_CURRENT_USER, SectionPath(lpszSection), KEY_READ) != ERROR_SUCCESS ||
        key.QueryStringValue(lpszEntry, value) != ERROR_SUCCESS)
        return CString(lpszDefault);
    return value;
}

// On failure data is unchanged, since QueryBinaryValue swaps its result in at the very end.
bool CAppProfile::GetProfileBinary(LPCSTR lpszSection, LPCSTR lpszEntry, std::vector<BYTE>& data) const {
    CRegKey key;
    return lpszSection && lpszEntry && key.Open(HKEY_CURRENT_USER, SectionPath(lpszSection), KEY_READ) == ERROR_SUCCESS &&
           key.QueryBinaryValue(lpszEntry, data) == ERROR_SUCCESS;
}

BOOL CAppProfile::WriteProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nValue) {
    CRegKey key;
    return lpszSection && lpszEntry && key.Create(HKEY_CURRENT_USER, SectionPath(lpszSection)) == ERROR_SUCCESS &&
           key.SetDWORDValue(lpszEntry, static_cast<DWORD>(nValue)) == ERROR_SUCCESS;
}

BOOL CAppProfile::WriteProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszValue) {
    if (!lpszSection) return FALSE;
    if (!lpszEntry) {
        CRegKey app;
        if (app.Open(HKEY_CURRENT_USER, GetAppKeyPath()) != ERROR_SUCCESS) return TRUE; // nothing to delete
        // RecurseDeleteKey refuses an empty section name, which would otherwise empty the
        // application's own key.
        LONG r = app.RecurseDeleteKey(lpszSection);
        return r == ERROR_SUCCESS || r == ERROR_FILE_NOT_FOUND;
    }
    CRegKey key;
    if (!lpszValue) {
        // Opens rather than creates, so deleting an entry does not leave a new empty section
        // behind.
        if (key.Open(HKEY_CURRENT_USER, SectionPath(lpszSection)) != ERROR_SUCCESS) return TRUE;
        LONG r = key.DeleteValue(lpszEntry);
        return r == ERROR_SUCCESS || r == ERROR_FILE_NOT_FOUND;
    }
    return key.Create(HKEY_CURRENT_USER, SectionPath(lpszSection)) == ERROR_SUCCESS &&
           key.SetStringValue(lpszEntry, lpszValue) == ERROR_SUCCESS;
}

BOOL CAppProfile::WriteProfileBinary(LPCSTR lpszSection, LPCSTR lpszEntry, const BYTE* pData, UINT nBytes) {
    CRegKey key;
    return lpszSection && lpszEntry && key.Create(HKEY_CURRENT_USER, SectionPath(lpszSection)) == ERROR_SUCCESS &&
           key.SetBinaryValue(lpszEntry, pData, nBytes) == ERROR_SUCCESS;
}
