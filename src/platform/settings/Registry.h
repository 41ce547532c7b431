// The registry functions the program calls, over the per-user settings store
// (SettingsStore.h). HKEY_CURRENT_USER is the only root. Handles are checked: a closed or
// unknown handle gives ERROR_INVALID_HANDLE, never a crash.
#pragma once

#include <vector>

#include "platform/base/String.h"
#include "platform/base/WinError.h"

struct HKEY__;
using HKEY = HKEY__*;
using PHKEY = HKEY*;
using REGSAM = DWORD;
using LSTATUS = LONG;
using LPBYTE = BYTE*;
using LPDWORD = DWORD*;

#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000001u)))

#define REG_NONE 0
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4

#define REG_OPTION_NON_VOLATILE 0x00000000L
#define REG_CREATED_NEW_KEY 0x00000001L
#define REG_OPENED_EXISTING_KEY 0x00000002L

#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define KEY_CREATE_SUB_KEY 0x0004
#define KEY_ENUMERATE_SUB_KEYS 0x0008
#define KEY_NOTIFY 0x0010
#define KEY_READ 0x20019
#define KEY_WRITE 0x20006
#define KEY_ALL_ACCESS 0xF003F

// Creates the key (and missing parents) or opens it; *lpdwDisposition tells which.
LONG RegCreateKeyEx(HKEY hKey, LPCSTR lpSubKey, DWORD Reserved, LPSTR lpClass, DWORD dwOptions, REGSAM samDesired,
                    void* lpSecurityAttributes, PHKEY phkResult, LPDWORD lpdwDisposition);
LONG RegCreateKey(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult);
// ERROR_FILE_NOT_FOUND when the key does not exist.
LONG RegOpenKeyEx(HKEY hKey, LPCSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, PHKEY phkResult);
LONG RegOpenKey(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult);
LONG RegCloseKey(HKEY hKey);
// ERROR_FILE_NOT_FOUND for a value never written. Text comes back with its terminator counted
// in *lpcbData; a buffer too small gives ERROR_MORE_DATA and the size needed.
LONG RegQueryValueEx(HKEY hKey, LPCSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData,
                     LPDWORD lpcbData);
// REG_SZ/REG_EXPAND_SZ data end at the first zero byte; REG_DWORD data are 4 bytes.
LONG RegSetValueEx(HKEY hKey, LPCSTR lpValueName, DWORD Reserved, DWORD dwType, const BYTE* lpData, DWORD cbData);
LONG RegDeleteValue(HKEY hKey, LPCSTR lpValueName);
// Deletes a key without subkeys (ERROR_ACCESS_DENIED when it has some).
LONG RegDeleteKey(HKEY hKey, LPCSTR lpSubKey);
// Deletes a key with everything below it; an empty or null name empties hKey itself.
LONG RegDeleteTree(HKEY hKey, LPCSTR lpSubKey);
// Enumeration by index; ERROR_NO_MORE_ITEMS past the end. Name sizes count characters
// without the terminator on return.
LONG RegEnumKeyEx(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcchName, LPDWORD lpReserved, LPSTR lpClass,
                  LPDWORD lpcchClass, void* lpftLastWriteTime);
LONG RegEnumValue(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, LPDWORD lpcchValueName, LPDWORD lpReserved,
                  LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData);

// A key that closes itself.
class CRegKey {
public:
    CRegKey() = default;
    ~CRegKey() { Close(); }
    CRegKey(const CRegKey&) = delete;
    CRegKey& operator=(const CRegKey&) = delete;

    LONG Create(HKEY hKeyParent, LPCSTR lpszKeyName, REGSAM samDesired = KEY_READ | KEY_WRITE,
                LPDWORD lpdwDisposition = nullptr);
    LONG Open(HKEY hKeyParent, LPCSTR lpszKeyName, REGSAM samDesired = KEY_READ | KEY_WRITE);
    LONG Close();
    operator HKEY() const { return m_hKey; }
    bool IsOpen() const { return m_hKey != nullptr; }

    // ERROR_FILE_NOT_FOUND when missing; ERROR_INVALID_DATA when stored with another type.
    LONG QueryDWORDValue(LPCSTR pszValueName, DWORD& dwValue);
    LONG QueryStringValue(LPCSTR pszValueName, CString& value);
    LONG QueryBinaryValue(LPCSTR pszValueName, std::vector<BYTE>& value);
    LONG SetDWORDValue(LPCSTR pszValueName, DWORD dwValue);
    LONG SetStringValue(LPCSTR pszValueName, LPCSTR pszValue);
    LONG SetBinaryValue(LPCSTR pszValueName, const void* pValue, ULONG nBytes);
    LONG DeleteValue(LPCSTR pszValueName);
    LONG DeleteSubKey(LPCSTR lpszSubKey);
    LONG RecurseDeleteKey(LPCSTR lpszKey);
    std::vector<CString> GetSubKeyNames() const;
    std::vector<CString> GetValueNames() const;

    HKEY m_hKey = nullptr;
};
