// Per-user settings: the maker's key ("Software\Tarvelle and Associates": language and the
// automatic version check) and the options key of the application (string 1065 formatted with
// the maker's key: default project options, measurement settings, remembered folders, the
// external Excel module). Each use opens the key, reads or writes and closes it again.
//
// A DWORD value of 0xFFFFFFFF reads as missing, so -1 cannot be stored. Texts are read into a
// buffer of 256 bytes: a text of 256 characters or more reads as missing. A value stored with
// another type than asked for reads as missing.
#pragma once

#include "platform/base/String.h"

struct HKEY__;

// The maker's name, the company key of the registry.
inline constexpr const char* kMakerRegistryKey = "Tarvelle and Associates";

// A key given by path below HKEY_CURRENT_USER.
class CTvRegOptions {
public:
    explicit CTvRegOptions(LPCTSTR lpszKeyPath);
    virtual ~CTvRegOptions();
    CTvRegOptions(const CTvRegOptions&) = delete;
    CTvRegOptions& operator=(const CTvRegOptions&) = delete;

    // Creates or opens the key (closing one opened before); message 12302 when it cannot.
    BOOL Open();
    void Close();
    BOOL IsOpen() const { return m_bOpen; }
    const CString& GetKeyPath() const { return m_strKeyPath; }

    BOOL WriteInt(LPCTSTR lpszName, DWORD dwValue);
    BOOL WriteString(LPCTSTR lpszName, LPCTSTR lpszValue);
    // The value, -1 when it is missing.
    int ReadInt(LPCTSTR lpszName);
    // TRUE with the value when it exists.
    BOOL ReadIntValue(LPCTSTR lpszName, DWORD& dwValue);
    // TRUE when the text exists and fits 256 bytes with its terminator.
    BOOL ReadString(LPCTSTR lpszName, CString& strValue);

protected:
    // The message shown when the key cannot be opened.
    virtual UINT GetOpenErrorID() const { return 12302; }

    BOOL m_bOpen = FALSE;
    CString m_strKeyPath;
    HKEY__* m_hKey = nullptr;
};

// The options key of the application.
class CHSEARegOptions : public CTvRegOptions {
public:
    CHSEARegOptions();
    // String 1065 formatted with the application's registry key (the maker's name when start-up
    // has not set one).
    static CString GetOptionsKeyPath();

protected:
    UINT GetOpenErrorID() const override { return 7547; }
};

// ---- the maker's key --------------------------------------------------------------------------
int GetLanguageSetting();                 // "Language", 9 when missing
void SetLanguageSetting(int nLanguage);
int GetAutoCheckSetting();                // "AutoCheckLastVer", 1 when missing
void SetAutoCheckSetting(int nValue);

// ---- the options key by value name ------------------------------------------------------------
// FALSE when the key does not open or the value is missing; the DWORD readers give -1 when the
// key opens and the value is missing. ReadRegistryString empties the text when it is missing;
// ReadRegOptionStringByName leaves it alone.
BOOL ReadRegistryOption(LPCTSTR lpszName, int& nValue);
BOOL ReadRegistryString(LPCTSTR lpszName, CString& strValue);
BOOL ReadRegOptionIntByName(LPCTSTR lpszName, int& nValue);
BOOL ReadRegOptionStringByName(LPCTSTR lpszName, CString& strValue);
BOOL WriteRegOptionIntByName(LPCTSTR lpszName, int nValue);
BOOL WriteRegOptionStringByName(LPCTSTR lpszName, LPCTSTR lpszValue);

// ---- the options key by string id (the string's text is the value name) -------------------------
BOOL ReadRegOptionInt(UINT nNameID, int& nValue);
BOOL ReadRegOptionString(UINT nNameID, CString& strValue);
BOOL WriteRegOptionInt(UINT nNameID, int nValue);
BOOL WriteRegOptionString(UINT nNameID, LPCTSTR lpszValue);

// "RESET_TOOLBAR": 0 when missing; a nonzero value is returned once and 0 written back.
int GetResetToolbarFlag();

// ---- the external Excel module --------------------------------------------------------------
CString GetExModuleFileName();           // string 7784 when missing or empty
void SetExModuleFileName(LPCTSTR lpszName);
CString GetExModuleFolder();             // the program folder when missing, empty or not there
void SetExModuleFolder(LPCTSTR lpszFolder);
CString GetExModulePath();               // folder and file name joined
BOOL GetExModuleUseRunningExcel();       // FALSE when missing
void SetExModuleUseRunningExcel(BOOL bUse);
CString GetExModuleVersionMacro();       // "GetVersion" when missing or empty
