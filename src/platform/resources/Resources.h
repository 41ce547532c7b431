// The language resources: the resource script of the selected language (Orvane_eng.rc or
// Orvane_jpn.rc), loaded at start-up from the resource folder. Strings are looked up by id in
// the script loaded last; before any load, the English script is loaded on first use.
#pragma once

#include <memory>
#include <string>

#include "platform/base/String.h"

class CResourceScript;

// The folder of the resource scripts: $KV_RESOURCE_DIR, else <program folder>/../share/kelvor2/
// resources when it exists, else <program folder>/resources. No trailing separator.
CString AfxGetResourceFolder();
// Loads a script of the resource folder by file name and makes it the current one. On failure
// the current script stays and pError gets the reason.
bool AfxLoadLanguageResources(LPCSTR lpszScriptName, CString* pError = nullptr);
// The current script (null when none could be loaded); safe to hold while another is loaded.
std::shared_ptr<const CResourceScript> AfxGetResourceScript();
void AfxSetResourceScript(std::shared_ptr<const CResourceScript> script);

// The string of id nID from the current script; false when there is none.
bool AfxLoadResourceString(UINT nID, std::string& out);

// The string nIDS with "%1" (and "%2") replaced by the texts (empty when there is no string).
void AfxFormatString1(CString& rString, UINT nIDS, LPCTSTR lpsz1);
void AfxFormatString2(CString& rString, UINT nIDS, LPCTSTR lpsz1, LPCTSTR lpsz2);
// Replaces %1 ... %9 in lpszFormat by rglpsz[0] ... rglpsz[8]; a number without a text gives '?'.
void AfxFormatStrings(CString& rString, LPCTSTR lpszFormat, LPCTSTR const* rglpsz, int nString);
