/*
 * Keeps the process-wide current resource script and serves strings and formatted messages from
 * it. A load builds a new script and swaps the shared pointer under g_mutex only after success, so
 * callers holding the old one can go on reading it. Strings come through Current, which loads a
 * default script when none is installed.
 */
#include "platform/resources/Resources.h"

#include <cstdlib>
#include <mutex>

#include "platform/base/Path.h"
#include "platform/resources/ResourceScript.h"

namespace {

std::mutex g_mutex;
std::shared_ptr<const CResourceScript> g_script;
std::once_flag g_defaultOnce;

std::shared_ptr<const CResourceScript> Installed() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_script;
}

// The current script; the English one is loaded on first use when none was installed.
std::shared_ptr<const CResourceScript> Current() {
    if (auto script = Installed()) return script;
    // The lambda looks again because another thread may have installed a script since the first
    // test. A failed load is not tried again, so Current then gives null until a script is
    // installed.
    std::call_once(g_defaultOnce, [] {
        if (!Installed()) AfxLoadLanguageResources("Orvane_eng.rc");
    });
    return Installed();
}

} // namespace

CString AfxGetResourceFolder() {
    const char* env = std::getenv("KV_RESOURCE_DIR");
    if (env && *env) return PathWithoutTrailingSeparator(env);
    const CString program = GetProgramFolder();
    const CString installed = PathJoin(program, "../share/kelvor2/resources");
    if (FolderExists(installed)) return installed;
    return PathJoin(program, "resources");
}

bool AfxLoadLanguageResources(LPCSTR lpszScriptName, CString* pError) {
    if (!lpszScriptName || !*lpszScriptName || CString(lpszScriptName).FindOneOf("/\\") >= 0) {
        if (pError) *pError = "not a resource script name";
        return false;
    }
    auto script = std::make_shared<CResourceScript>();
    if (!script->Load(PathJoin(AfxGetResourceFolder(), lpszScriptName), pError)) return false;
    AfxSetResourceScript(std::move(script));
    return true;
}

std::shared_ptr<const CResourceScript> AfxGetResourceScript() { return Current(); }

void AfxSetResourceScript(std::shared_ptr<const CResourceScript> script) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_script = std::move(script);
}

bool AfxLoadResourceString(UINT nID, std::string& out) {
    // The local pointer keeps the script alive while s points into it.
    std::shared_ptr<const CResourceScript> script = Current();
    const std::string* s = script ? script->FindString(nID) : nullptr;
    if (!s) return false;
    out = *s;
    return true;
}

void AfxFormatStrings(CString& rString, LPCTSTR lpszFormat, LPCTSTR const* rglpsz, int nString) {
    // Built apart from rString, because the format or a text may point into it.
    std::string out;
    for (const char* p = lpszFormat ? lpszFormat : ""; *p; ++p) {
        if (*p == '%' && p[1] >= '1' && p[1] <= '9') {
            // Takes one digit: with the text A for %1, "%10" gives "A0". A % before anything but 1
            // to 9 is copied as it is, so %% stays two characters.
            int i = p[1] - '1';
            ++p;
            if (i < nString && rglpsz && rglpsz[i]) out += rglpsz[i];
            else out += '?';
            continue;
        }
        out += *p;
    }
    rString = std::move(out);
}

void AfxFormatString1(CString& rString, UINT nIDS, LPCTSTR lpsz1) {
    CString format;
    format.LoadString(nIDS);
    LPCTSTR args[] = {lpsz1};
    AfxFormatStrings(rString, format, args, 1);
}

void AfxFormatString2(CString& rString, UINT nIDS, LPCTSTR lpsz1, LPCTSTR lpsz2) {
    CString format;
    format.LoadString(nIDS);
    LPCTSTR args[] = {lpsz1, lpsz2};
    AfxFormatStrings(rString, format, args, 2);
}
