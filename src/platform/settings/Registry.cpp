/*
 * Provides the registry functions and CRegKey on top of CSettingsStore. A handle is a heap object
 * with a store, a full path and access rights; a set guarded by g_handleMutex tells which handles
 * are open. Calls that work on a key first copy these fields through Resolve, then address the
 * store by path without the handle lock and turn its errno results into registry codes. A handle
 * is thus only a path, not a hold on the key. CRegKey owns one handle and closes it when it takes
 * another.
 */
#include "platform/settings/Registry.h"

#include <cerrno>
#include <cstring>
#include <mutex>
#include <unordered_set>

#include "platform/settings/SettingsStore.h"

// An open key: its full path in the store and the access it was opened with.
struct HKEY__ {
    CSettingsStore* store;
    std::string path;
    REGSAM access;
};

namespace {

const char kRootName[] = "HKEY_CURRENT_USER";

std::mutex g_handleMutex;
std::unordered_set<HKEY>& LiveHandles() {
    // Never destroyed, so a key closed by a static destructor at exit still finds the set.
    static auto* s = new std::unordered_set<HKEY>;
    return *s;
}

struct KeyRef {
    CSettingsStore* store = nullptr;
    std::string path;
    REGSAM access = 0;
};

// The store, path and access of a handle; false for a handle that is not open. The root is
// the store of the current user; an open key stays with the store it was opened in.
bool Resolve(HKEY hKey, KeyRef& ref) {
    if (hKey == HKEY_CURRENT_USER) {
        ref = {&CSettingsStore::User(), kRootName, KEY_ALL_ACCESS};
        return true;
    }
    // Looks the pointer up before reading through it, so a handle that is not in the set is
    // refused without touching its memory. The copy is made under the lock because RegCloseKey may
    // delete the object as soon as the lock is free.
    std::lock_guard<std::mutex> lock(g_handleMutex);
    if (!hKey || !LiveHandles().count(hKey)) return false;
    ref = {hKey->store, hKey->path, hKey->access};
    return true;
}

// The caller owns the handle and must give it back through RegCloseKey.
HKEY NewHandle_Registry(CSettingsStore* store, std::string path, REGSAM access) {
    HKEY h = new HKEY__{store, std::move(path), access};
    std::lock_guard<std::mutex> lock(g_handleMutex);
    LiveHandles().insert(h);
    return h;
}

// HKEY_CURRENT_USER and Software\App give HKEY_CURRENT_USER\Software\App; a null or empty sub
// gives the parent itself.
std::string SubPath(const std::string& parent, LPCSTR sub) {
    return (sub && *sub) ? parent + "\\" + sub : parent;
}

// Success is 0, which lets callers write if (LONG r = FromErrno(...)) return r. An error not
// listed counts as a write fault.
LONG FromErrno(int err) {
    switch (err) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case EEXIST:
    case EACCES:
    case EPERM:
    case EROFS: return ERROR_ACCESS_DENIED;
    default: return ERROR_WRITE_FAULT;
    }
}

// *pcch counts the terminator on the way in but not on the way out: "Font" needs at least 5 and
// gives back 4. With 4 it fails with ERROR_MORE_DATA and buf is left alone.
bool CopyName(const std::string& name, LPSTR buf, LPDWORD pcch, LONG& result) {
    if (!buf || !pcch) {
        result = ERROR_INVALID_PARAMETER;
        return false;
    }
    if (*pcch <= name.size()) {
        result = ERROR_MORE_DATA;
        return false;
    }
    std::memcpy(buf, name.c_str(), name.size() + 1);
    *pcch = static_cast<DWORD>(name.size());
    return true;
}

// The bytes a value reads back as: text with its terminator.
std::string ReadForm(const CSettingsStore::Value& v) {
    // RegSetValueEx stores text without its terminator, so it is added here: "abc" is kept as 3
    // bytes and read as 4.
    if (v.type == REG_SZ || v.type == REG_EXPAND_SZ) return v.data + '\0';
    return v.data;
}

// Serves size queries as well as reads. For "abc", a null lpData gives success and a size of 4; a
// buffer of 2 gives ERROR_MORE_DATA, also with 4, so the caller knows what to allocate.
LONG CopyData(const CSettingsStore::Value& v, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
    if (lpType) *lpType = v.type;
    std::string bytes = ReadForm(v);
    if (lpData && !lpcbData) return ERROR_INVALID_PARAMETER;
    if (!lpcbData) return ERROR_SUCCESS;
    DWORD available = *lpcbData;
    *lpcbData = static_cast<DWORD>(bytes.size());
    if (!lpData) return ERROR_SUCCESS;
    if (available < bytes.size()) return ERROR_MORE_DATA;
    std::memcpy(lpData, bytes.data(), bytes.size());
    return ERROR_SUCCESS;
}

// Common path of the four open and create functions. The result is nulled early, so the caller
// holds no stale handle after a failure, and the path is checked before the store is asked.
// Requested rights of 0 become KEY_READ.
LONG OpenOrCreate(HKEY hKey, LPCSTR lpSubKey, REGSAM sam, PHKEY phkResult, bool create, LPDWORD lpdwDisposition) {
    if (!phkResult) return ERROR_INVALID_PARAMETER;
    *phkResult = nullptr;
    KeyRef parent;
    if (!Resolve(hKey, parent)) return ERROR_INVALID_HANDLE;
    std::string path = SubPath(parent.path, lpSubKey);
    if (!CSettingsStore::ValidKeyPath(path)) return ERROR_INVALID_PARAMETER;
    CSettingsStore& store = *parent.store;
    if (create) {
        bool created = false;
        if (LONG r = FromErrno(store.CreateKey(path, &created))) return r;
        if (lpdwDisposition) *lpdwDisposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    } else if (!store.KeyExists(path)) {
        return ERROR_FILE_NOT_FOUND;
    }
    *phkResult = NewHandle_Registry(parent.store, std::move(path), sam ? sam : KEY_READ);
    return ERROR_SUCCESS;
}

} // namespace

LONG RegCreateKeyEx(HKEY hKey, LPCSTR lpSubKey, DWORD, LPSTR, DWORD, REGSAM samDesired, void*, PHKEY phkResult,
                    LPDWORD lpdwDisposition) {
    return OpenOrCreate(hKey, lpSubKey, samDesired, phkResult, true, lpdwDisposition);
}

LONG RegCreateKey(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult) {
    return OpenOrCreate(hKey, lpSubKey, KEY_ALL_ACCESS, phkResult, true, nullptr);
}

LONG RegOpenKeyEx(HKEY hKey, LPCSTR lpSubKey, DWORD, REGSAM samDesired, PHKEY phkResult) {
    return OpenOrCreate(hKey, lpSubKey, samDesired, phkResult, false, nullptr);
}

LONG RegOpenKey(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult) {
    return OpenOrCreate(hKey, lpSubKey, KEY_ALL_ACCESS, phkResult, false, nullptr);
}

LONG RegCloseKey(HKEY hKey) {
    // The root is not a heap object, so it must not reach delete.
    if (hKey == HKEY_CURRENT_USER) return ERROR_SUCCESS;
    {
        std::lock_guard<std::mutex> lock(g_handleMutex);
        // erase decides under the lock which of two closing calls deletes the object; the other
        // gets ERROR_INVALID_HANDLE. After this Resolve no longer finds it, so the delete needs no
        // lock.
        if (!hKey || !LiveHandles().erase(hKey)) return ERROR_INVALID_HANDLE;
    }
    delete hKey;
    return ERROR_SUCCESS;
}

LONG RegQueryValueEx(HKEY hKey, LPCSTR lpValueName, LPDWORD, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
    KeyRef key;
    if (!Resolve(hKey, key)) return ERROR_INVALID_HANDLE;
    if (!(key.access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
    std::optional<CSettingsStore::Value> v = key.store->GetValue(key.path, lpValueName ? lpValueName : "");
    if (!v) return ERROR_FILE_NOT_FOUND;
    return CopyData(*v, lpType, lpData, lpcbData);
}

LONG RegSetValueEx(HKEY hKey, LPCSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData, DWORD cbData) {
    KeyRef key;
    if (!Resolve(hKey, key)) return ERROR_INVALID_HANDLE;
    if (!(key.access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
    if (!lpData && cbData) return ERROR_INVALID_PARAMETER;
    CSettingsStore::Value v;
    v.type = dwType;
    v.data.assign(reinterpret_cast<const char*>(lpData ? lpData : reinterpret_cast<const BYTE*>("")), cbData);
    // Cuts text at its first NUL, so "abc" is stored as 3 bytes whether or not cbData counted the
    // terminator.
    if (dwType == REG_SZ || dwType == REG_EXPAND_SZ) v.data.resize(std::strlen(v.data.c_str()));
    if (dwType == REG_DWORD && cbData != 4) return ERROR_INVALID_PARAMETER;
    int err = key.store->SetValue(key.path, lpValueName ? lpValueName : "", v);
    // The handle itself was valid, so ENOENT is reported as a key that has gone since it was
    // opened.
    return err == ENOENT ? ERROR_KEY_DELETED : FromErrno(err);
}

LONG RegDeleteValue(HKEY hKey, LPCSTR lpValueName) {
    KeyRef key;
    if (!Resolve(hKey, key)) return ERROR_INVALID_HANDLE;
    if (!(key.access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
    return FromErrno(key.store->DeleteValue(key.path, lpValueName ? lpValueName : ""));
}

LONG RegDeleteKey(HKEY hKey, LPCSTR lpSubKey) {
    KeyRef key;
    if (!Resolve(hKey, key)) return ERROR_INVALID_HANDLE;
    // Without a name SubPath would give the handle's own key, and that key would be the one
    // deleted.
    if (!lpSubKey || !*lpSubKey) return ERROR_INVALID_PARAMETER;
    return FromErrno(key.store->DeleteKey(SubPath(key.path, lpSubKey), false));
}

// With a name, deletes that key and what is below it; without one, empties the handle's key but
// keeps the key. The loops stop at the first error, and what was deleted by then stays deleted.
LONG RegDeleteTree(HKEY hKey, LPCSTR lpSubKey) {
    KeyRef key;
    if (!Resolve(hKey, key)) return ERROR_INVALID_HANDLE;
    CSettingsStore& store = *key.store;
    if (lpSubKey && *lpSubKey) return FromErrno(store.DeleteKey(SubPath(key.path, lpSubKey), true));
    // Empty the key itself: its subkeys and its values.
    for (const std::string& sub : store.GetSubKeyNames(key.path))
        if (LONG r = FromErrno(store.DeleteKey(SubPath(key.path, sub.c_str()), true))) return r;
    for (const std::string& name : store.GetValueNames(key.path))
        if (LONG r = FromErrno(store.DeleteValue(key.path, name))) return r;
    return ERROR_SUCCESS;
}

LONG RegEnumKeyEx(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcchName, LPDWORD, LPSTR lpClass,
                  LPDWORD lpcchClass, void*) {
    KeyRef key;
    if (!Resolve(hKey, key)) return ERROR_INVALID_HANDLE;
    // The list is read again on each call, so the index is a place in the present list. Deleting
    // while counting up skips keys: when A of A, B, C is deleted at index 0, index 1 is C.
    std::vector<std::string> names = key.store->GetSubKeyNames(key.path);
    if (dwIndex >= names.size()) return ERROR_NO_MORE_ITEMS;
    LONG result = ERROR_SUCCESS;
    if (!CopyName(names[dwIndex], lpName, lpcchName, result)) return result;
    if (lpClass && lpcchClass && *lpcchClass) *lpClass = '\0';
    if (lpcchClass) *lpcchClass = 0;
    return ERROR_SUCCESS;
}

LONG RegEnumValue(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, LPDWORD lpcchValueName, LPDWORD, LPDWORD lpType,
                  LPBYTE lpData, LPDWORD lpcbData) {
    KeyRef key;
    if (!Resolve(hKey, key)) return ERROR_INVALID_HANDLE;
    if (!(key.access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
    CSettingsStore& store = *key.store;
    std::vector<std::string> names = store.GetValueNames(key.path);
    if (dwIndex >= names.size()) return ERROR_NO_MORE_ITEMS;
    LONG result = ERROR_SUCCESS;
    // The name is written before the data is looked at, so ERROR_MORE_DATA can come with the name
    // already filled in.
    if (!CopyName(names[dwIndex], lpValueName, lpcchValueName, result)) return result;
    std::optional<CSettingsStore::Value> v = store.GetValue(key.path, names[dwIndex]);
    if (!v) return ERROR_KEY_DELETED; // removed by another process meanwhile
    return CopyData(*v, lpType, lpData, lpcbData);
}

// ---- CRegKey ------------------------------------------------------------------------------------

LONG CRegKey::Create(HKEY hKeyParent, LPCSTR lpszKeyName, REGSAM samDesired, LPDWORD lpdwDisposition) {
    // Opened into a local and taken over only on success: after a failure this object still has
    // its old key, and hKeyParent may be its own handle, which must stay open until the new one
    // exists.
    HKEY h = nullptr;
    LONG r = RegCreateKeyEx(hKeyParent, lpszKeyName, 0, nullptr, REG_OPTION_NON_VOLATILE, samDesired, nullptr, &h,
                            lpdwDisposition);
    if (r == ERROR_SUCCESS) {
        Close();
        m_hKey = h;
    }
    return r;
}

LONG CRegKey::Open(HKEY hKeyParent, LPCSTR lpszKeyName, REGSAM samDesired) {
    HKEY h = nullptr;
    LONG r = RegOpenKeyEx(hKeyParent, lpszKeyName, 0, samDesired, &h);
    if (r == ERROR_SUCCESS) {
        Close();
        m_hKey = h;
    }
    return r;
}

LONG CRegKey::Close() {
    if (!m_hKey) return ERROR_SUCCESS;
    LONG r = RegCloseKey(m_hKey);
    m_hKey = nullptr;
    return r;
}

LONG CRegKey::QueryDWORDValue(LPCSTR pszValueName, DWORD& dwValue) {
    DWORD type = 0, value = 0, size = sizeof value;
    LONG r = RegQueryValueEx(m_hKey, pszValueName, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size);
    // A value longer than 4 bytes cannot be a DWORD; a shorter one is caught by the size test
    // below. dwValue is left alone in both cases.
    if (r == ERROR_MORE_DATA) return ERROR_INVALID_DATA;
    if (r != ERROR_SUCCESS) return r;
    if (type != REG_DWORD || size != sizeof value) return ERROR_INVALID_DATA;
    dwValue = value;
    return ERROR_SUCCESS;
}

// Asks for the size first, then reads into a buffer of that size, terminator included. If the text
// grows between the two calls, the second gives ERROR_MORE_DATA and value is unchanged.
LONG CRegKey::QueryStringValue(LPCSTR pszValueName, CString& value) {
    DWORD type = 0, size = 0;
    LONG r = RegQueryValueEx(m_hKey, pszValueName, nullptr, &type, nullptr, &size);
    if (r != ERROR_SUCCESS) return r;
    if (type != REG_SZ && type != REG_EXPAND_SZ) return ERROR_INVALID_DATA;
    std::string buf(size, '\0');
    r = RegQueryValueEx(m_hKey, pszValueName, nullptr, &type, reinterpret_cast<LPBYTE>(buf.data()), &size);
    if (r != ERROR_SUCCESS) return r;
    value = CString(buf.c_str());
    return ERROR_SUCCESS;
}

LONG CRegKey::QueryBinaryValue(LPCSTR pszValueName, std::vector<BYTE>& value) {
    DWORD type = 0, size = 0;
    LONG r = RegQueryValueEx(m_hKey, pszValueName, nullptr, &type, nullptr, &size);
    if (r != ERROR_SUCCESS) return r;
    if (type != REG_BINARY) return ERROR_INVALID_DATA;
    // For an empty value data() may be null; CopyData takes that for a size query and still gives
    // success, so value becomes empty.
    std::vector<BYTE> buf(size);
    r = RegQueryValueEx(m_hKey, pszValueName, nullptr, &type, buf.data(), &size);
    if (r != ERROR_SUCCESS) return r;
    buf.resize(size);
    value.swap(buf);
    return ERROR_SUCCESS;
}

LONG CRegKey::SetDWORDValue(LPCSTR pszValueName, DWORD dwValue) {
    // Lowest byte first: 0x12345678 is stored as 78 56 34 12.
    BYTE bytes[4] = {LOBYTE(dwValue), HIBYTE(dwValue), LOBYTE(dwValue >> 16), HIBYTE(dwValue >> 16)};
    return RegSetValueEx(m_hKey, pszValueName, 0, REG_DWORD, bytes, 4);
}

LONG CRegKey::SetStringValue(LPCSTR pszValueName, LPCSTR pszValue) {
    if (!pszValue) return ERROR_INVALID_PARAMETER;
    return RegSetValueEx(m_hKey, pszValueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(pszValue),
                         static_cast<DWORD>(std::strlen(pszValue) + 1));
}

LONG CRegKey::SetBinaryValue(LPCSTR pszValueName, const void* pValue, ULONG nBytes) {
    return RegSetValueEx(m_hKey, pszValueName, 0, REG_BINARY, static_cast<const BYTE*>(pValue), nBytes);
}

LONG CRegKey::DeleteValue(LPCSTR pszValueName) { return RegDeleteValue(m_hKey, pszValueName); }
LONG CRegKey::DeleteSubKey(LPCSTR lpszSubKey) { return RegDeleteKey(m_hKey, lpszSubKey); }

LONG CRegKey::RecurseDeleteKey(LPCSTR lpszKey) {
    // RegDeleteTree takes a missing name as an order to empty the open key, so that case is
    // stopped here.
    if (!lpszKey || !*lpszKey) return ERROR_INVALID_PARAMETER;
    return RegDeleteTree(m_hKey, lpszKey);
}

// A key that is not open gives an empty list, the same as a key without subkeys.
std::vector<CString> CRegKey::GetSubKeyNames() const {
    std::vector<CString> out;
    KeyRef key;
    if (Resolve(m_hKey, key))
        for (std::string& n : key.store->GetSubKeyNames(key.path)) out.emplace_back(std::move(n));
    return out;
}

std::vector<CString> CRegKey::GetValueNames() const {
    std::vector<CString> out;
    KeyRef key;
    if (Resolve(m_hKey, key))
        for (std::string& n : key.store->GetValueNames(key.path)) out.emplace_back(std::move(n));
    return out;
}
