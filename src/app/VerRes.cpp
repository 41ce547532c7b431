/*
 * Holds the program's version numbers and texts in memory and formats them for display and
 * comparison. The data is built once from the version constants; CVerRes copies it when the opened
 * path is the running program's file, and its getters return empty text while nothing is held. The
 * text values are found by a key made from language and code page, so the keys written at the
 * start and those built in QueryString must agree. ParseBuildNumber reads back the number that
 * GetBuildString puts after the "B".
 */
#include "app/VerRes.h"

#include <climits>
#include <cstring>
#include <filesystem>

#include "core/Version.h"
#include "platform/base/Path.h"

namespace {

CVersionData MakeProgramVersionData() {
    CVersionData data;
    const WORD v[4] = {kVersionMajor, kVersionMinor, kVersionBuild, kVersionRevision};
    for (int i = 0; i < 4; ++i) data.fileVersion[i] = data.productVersion[i] = v[i];
    CString version;
    version.Format("%d.%d.%d.%d", v[0], v[1], v[2], v[3]);
    // Has to match the default language 0x0409 and code page 0x04B0 of CVersionData, from which
    // QueryString builds its keys.
    const CString block = "\\StringFileInfo\\040904B0\\";
    data.values[block + "ProductName"] = "KELVOR2";
    data.values[block + "FileDescription"] = "KELVOR2";
    data.values[block + "LegalCopyright"] = "Copyright (C) Tarvelle and Associates";
    data.values[block + "Comments"] = "Hybrid SEA: statistical energy analysis of structures, updated by measurement";
    data.values[block + "FileVersion"] = version;
    data.values[block + "ProductVersion"] = version;
    return data;
}

bool SameFile(const CString& a, const CString& b) {
    std::error_code ec;
    // Compares the files and not the spelling of the paths, so a relative path to the same file
    // matches. With the error code a missing file gives false instead of an exception.
    return !a.IsEmpty() && !b.IsEmpty() && std::filesystem::equivalent(a.GetString(), b.GetString(), ec) && !ec;
}

} // namespace

const CVersionData& GetProgramVersionData() {
    // Built on the first call and kept until the program ends, so the reference stays valid.
    static const CVersionData data = MakeProgramVersionData();
    return data;
}

CVerRes::CVerRes() = default;
CVerRes::~CVerRes() = default;

BOOL CVerRes::Open(LPCTSTR lpszFilePath) {
    // Dropped before the test, so a failed call leaves nothing of an earlier file behind.
    m_pBuffer.reset();
    if (!lpszFilePath || !SameFile(lpszFilePath, GetModuleFileName())) return FALSE;
    return Open(GetProgramVersionData());
}

BOOL CVerRes::Open(const CVersionData& data) {
    m_pBuffer = std::make_unique<CVersionData>(data);
    return TRUE;
}

CString CVerRes::GetVersion() const {
    CString s;
    if (const CVersionData* d = m_pBuffer.get())
        s.Format("%d.%d.%d build(%d)", d->fileVersion[0], d->fileVersion[1], d->fileVersion[2], d->fileVersion[3]);
    return s;
}

CString CVerRes::GetBuildString() const {
    CString s;
    if (const CVersionData* d = m_pBuffer.get())
        s.Format("%d%d%dB%d", d->fileVersion[0], d->fileVersion[1], d->fileVersion[2], d->fileVersion[3]);
    return s;
}

// The width of 1 adds no padding: 2, 1, 0 gives "2.1.0", and a third number of 12 is written in
// full.
CString CVerRes::GetProductVersionText() const {
    CString s;
    if (const CVersionData* d = m_pBuffer.get())
        s.Format("%d.%d.%1d", d->productVersion[0], d->productVersion[1], d->productVersion[2]);
    return s;
}

CString CVerRes::GetProductVersion() const {
    CString s;
    if (const CVersionData* d = m_pBuffer.get())
        s.Format("%d.%d.%d build(%d)", d->productVersion[0], d->productVersion[1], d->productVersion[2],
                 d->productVersion[3]);
    return s;
}

CString CVerRes::QueryString(LPCTSTR lpszName) const {
    const CVersionData* d = m_pBuffer.get();
    if (!d) return CString();
    CString key;
    // Four upper-case hex digits each: 0x0409 and 0x04B0 give "040904B0".
    key.Format("\\StringFileInfo\\%04X%04X\\%s", d->wLanguage, d->wCodePage, lpszName);
    auto it = d->values.find(key);
    if (it == d->values.end()) return CString();
    // The value up to its first zero.
    return CString(it->second.GetString());
}

CString CVerRes::GetProductName() const { return QueryString("ProductName"); }
CString CVerRes::GetLegalNotice() const { return QueryString("LegalCopyright"); }
CString CVerRes::GetComments() const { return QueryString("Comments"); }
CString CVerRes::GetFileDescription() const { return QueryString("FileDescription"); }

int ParseBuildNumber(LPCTSTR lpszBuildString) {
    const char* p = lpszBuildString ? lpszBuildString : "";
    // Only a capital "B" counts: "210B35" gives 35, and "210" without one gives 210.
    if (const char* b = std::strchr(p, 'B')) p = b + 1;
    long long n = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        n = n * 10 + (*p - '0');
        // Stops at the first digit that passes the int range and returns INT_MAX, so n cannot
        // overflow: "B3000000000" gives 2147483647.
        if (n > INT_MAX) return INT_MAX;
    }
    return static_cast<int>(n);
}
