/*
 * Keeps per-user numbers and texts in the registry below HKEY_CURRENT_USER. Each free function
 * builds a key object on the stack, opens it and reads or writes a value, and the object's
 * destructor closes the handle. Two settings use a fixed path, while the others use a path worked
 * out from the application's registry key. The functions that take a string id load that string
 * and pass its text on as the value name. Reads and writes fail until Open has succeeded, so it
 * has to be called first.
 */
#include "app/RegOptions.h"

#include <cstring>

#include "platform/base/Path.h"
#include "platform/settings/Registry.h"
#include "platform/ui/UiHost.h"
#include "platform/ui/WinApp.h"

namespace {

constexpr DWORD kTextBufferSize = 256;
const char* const kMakerKeyPath = "Software\\Tarvelle and Associates";

} // namespace

CTvRegOptions::CTvRegOptions(LPCTSTR lpszKeyPath) : m_strKeyPath(lpszKeyPath) {}

CTvRegOptions::~CTvRegOptions() { Close(); }

// The handle is nulled after closing, so the destructor does not close it a second time after an
// earlier Close or a failed Open.
void CTvRegOptions::Close() {
    if (m_hKey) RegCloseKey(m_hKey);
    m_hKey = nullptr;
    m_bOpen = FALSE;
}

// The key is created when it does not exist, so even a read leaves an empty key behind. A failure
// shows a message box, also when the caller only wanted to read a value.
BOOL CTvRegOptions::Open() {
    Close();
    HKEY hKey = nullptr;
    DWORD dwDisposition = 0;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, m_strKeyPath, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                       nullptr, &hKey, &dwDisposition) != ERROR_SUCCESS) {
        AfxMessageBox(GetOpenErrorID(), MB_OK | MB_ICONERROR);
        return FALSE;
    }
    m_hKey = hKey;
    m_bOpen = TRUE;
    return TRUE;
}

BOOL CTvRegOptions::WriteInt(LPCTSTR lpszName, DWORD dwValue) {
    if (!m_bOpen) return FALSE;
    return RegSetValueEx(m_hKey, lpszName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dwValue), sizeof dwValue) ==
           ERROR_SUCCESS;
}

BOOL CTvRegOptions::WriteString(LPCTSTR lpszName, LPCTSTR lpszValue) {
    if (!m_bOpen) return FALSE;
    // A null pointer is stored as an empty text. The terminator is counted in the size, so "abc"
    // is written as 4 bytes.
    const char* psz = lpszValue ? lpszValue : "";
    return RegSetValueEx(m_hKey, lpszName, 0, REG_SZ, reinterpret_cast<const BYTE*>(psz),
                         static_cast<DWORD>(std::strlen(psz) + 1)) == ERROR_SUCCESS;
}

BOOL CTvRegOptions::ReadIntValue(LPCTSTR lpszName, DWORD& dwValue) {
    if (!m_bOpen) return FALSE;
    // The value is read into a local, so dwValue keeps the caller's content when the value is
    // missing or has another type or size.
    DWORD dwType = 0, dwData = 0, cbData = sizeof dwData;
    if (RegQueryValueEx(m_hKey, lpszName, nullptr, &dwType, reinterpret_cast<BYTE*>(&dwData), &cbData) !=
            ERROR_SUCCESS ||
        dwType != REG_DWORD || cbData != sizeof dwData)
        return FALSE;
    dwValue = dwData;
    return TRUE;
}

int CTvRegOptions::ReadInt(LPCTSTR lpszName) {
    DWORD dwValue = 0;
    if (!ReadIntValue(lpszName, dwValue)) return -1;
    return static_cast<int>(dwValue);
}

BOOL CTvRegOptions::ReadString(LPCTSTR lpszName, CString& strValue) {
    if (!m_bOpen) return FALSE;
    BYTE buffer[kTextBufferSize] = {};
    DWORD dwType = 0, cbData = kTextBufferSize;
    // A text too long for the buffer makes the query fail instead of being cut, so the caller
    // never gets half a path.
    if (RegQueryValueEx(m_hKey, lpszName, nullptr, &dwType, buffer, &cbData) != ERROR_SUCCESS || dwType != REG_SZ)
        return FALSE;
    // The text ends at its terminator or, without one, at the bytes returned.
    std::size_t n = 0;
    while (n < cbData && n < kTextBufferSize && buffer[n]) ++n;
    strValue = CString(reinterpret_cast<const char*>(buffer), static_cast<int>(n));
    return TRUE;
}

CHSEARegOptions::CHSEARegOptions() : CTvRegOptions(GetOptionsKeyPath()) {}

// Static, because the constructor needs the path before its base class exists.
CString CHSEARegOptions::GetOptionsKeyPath() {
    const CWinApp* pApp = AfxGetApp();
    CString strKey = pApp && pApp->m_pszRegistryKey ? pApp->m_pszRegistryKey : "";
    if (strKey.IsEmpty()) strKey = kMakerRegistryKey;
    CString strFormat = LoadText(1065);
    if (strFormat.IsEmpty()) strFormat = "Software\\%s\\KELVOR2\\Settings";
    CString strPath;
    strPath.Format(strFormat, strKey.GetString());
    return strPath;
}

// ---- the maker's key --------------------------------------------------------------------------

int GetLanguageSetting() {
    CTvRegOptions reg(kMakerKeyPath);
    DWORD dwValue = 0;
    // The comparison with 0xFFFFFFFF keeps a stored -1 from being returned as a language; it gives
    // the default, as does a key that cannot be opened.
    if (reg.Open() && reg.ReadIntValue("Language", dwValue) && dwValue != 0xFFFFFFFF) return static_cast<int>(dwValue);
    return 9;
}

void SetLanguageSetting(int nLanguage) {
    CTvRegOptions reg(kMakerKeyPath);
    if (reg.Open()) reg.WriteInt("Language", static_cast<DWORD>(nLanguage));
}

int GetAutoCheckSetting() {
    CTvRegOptions reg(kMakerKeyPath);
    DWORD dwValue = 0;
    if (reg.Open() && reg.ReadIntValue("AutoCheckLastVer", dwValue) && dwValue != 0xFFFFFFFF)
        return static_cast<int>(dwValue);
    return 1;
}

void SetAutoCheckSetting(int nValue) {
    CTvRegOptions reg(kMakerKeyPath);
    if (reg.Open()) reg.WriteInt("AutoCheckLastVer", static_cast<DWORD>(nValue));
}

// ---- the options key ----------------------------------------------------------------------------

BOOL ReadRegOptionIntByName(LPCTSTR lpszName, int& nValue) {
    CHSEARegOptions reg;
    if (!reg.Open()) return FALSE;
    // When the value is missing, nValue is overwritten with -1, so a default set by the caller is
    // lost. It survives only when the key does not open.
    nValue = reg.ReadInt(lpszName);
    return nValue != -1;
}

BOOL ReadRegistryOption(LPCTSTR lpszName, int& nValue) { return ReadRegOptionIntByName(lpszName, nValue); }

BOOL ReadRegOptionStringByName(LPCTSTR lpszName, CString& strValue) {
    CHSEARegOptions reg;
    if (!reg.Open()) return FALSE;
    CString strRead;
    if (!reg.ReadString(lpszName, strRead)) return FALSE;
    strValue = strRead;
    return TRUE;
}

BOOL ReadRegistryString(LPCTSTR lpszName, CString& strValue) {
    CHSEARegOptions reg;
    // Returns before the text is emptied: a key that does not open leaves the caller's text as it
    // was.
    if (!reg.Open()) return FALSE;
    if (reg.ReadString(lpszName, strValue)) return TRUE;
    strValue.Empty();
    return FALSE;
}

BOOL WriteRegOptionIntByName(LPCTSTR lpszName, int nValue) {
    CHSEARegOptions reg;
    return reg.Open() && reg.WriteInt(lpszName, static_cast<DWORD>(nValue));
}

BOOL WriteRegOptionStringByName(LPCTSTR lpszName, LPCTSTR lpszValue) {
    CHSEARegOptions reg;
    return reg.Open() && reg.WriteString(lpszName, lpszValue);
}

BOOL ReadRegOptionInt(UINT nNameID, int& nValue) { return ReadRegOptionIntByName(LoadText(nNameID), nValue); }
BOOL ReadRegOptionString(UINT nNameID, CString& strValue) {
    return ReadRegOptionStringByName(LoadText(nNameID), strValue);
}
BOOL WriteRegOptionInt(UINT nNameID, int nValue) { return WriteRegOptionIntByName(LoadText(nNameID), nValue); }
BOOL WriteRegOptionString(UINT nNameID, LPCTSTR lpszValue) {
    return WriteRegOptionStringByName(LoadText(nNameID), lpszValue);
}

int GetResetToolbarFlag() {
    int nValue = 0;
    // Needed because a missing value leaves -1 in nValue, which would otherwise be returned as a
    // set flag.
    if (!ReadRegOptionIntByName("RESET_TOOLBAR", nValue)) return 0;
    if (nValue != 0) WriteRegOptionIntByName("RESET_TOOLBAR", 0);
    return nValue;
}

// ---- the external Excel module --------------------------------------------------------------

CString GetExModuleFileName() {
    CString strName;
    // An empty text counts as missing, so storing "" brings the default name back.
    if (!ReadRegOptionString(7621, strName) || strName.IsEmpty()) strName = LoadText(7784);
    return strName;
}

void SetExModuleFileName(LPCTSTR lpszName) { WriteRegOptionString(7621, lpszName); }

CString GetExModuleFolder() {
    CString strFolder;
    // The folder is looked up on disk at each call. One that has disappeared is replaced by the
    // program folder in the result, while the stored value stays.
    if (!ReadRegOptionString(7635, strFolder) || strFolder.IsEmpty() || !PathFileExists(strFolder))
        strFolder = GetProgramFolder();
    return strFolder;
}

void SetExModuleFolder(LPCTSTR lpszFolder) { WriteRegOptionString(7635, lpszFolder); }

CString GetExModulePath() { return PathJoin(GetExModuleFolder(), GetExModuleFileName()); }

BOOL GetExModuleUseRunningExcel() {
    int nValue = 0;
    return ReadRegOptionInt(7623, nValue) && nValue != 0;
}

void SetExModuleUseRunningExcel(BOOL bUse) { WriteRegOptionInt(7623, bUse ? 1 : 0); }

CString GetExModuleVersionMacro() {
    CString strMacro;
    if (!ReadRegOptionString(7639, strMacro) || strMacro.IsEmpty()) strMacro = "GetVersion";
    return strMacro;
}
