#include "app/ModuleFileInfo.h"

#include "platform/base/File.h"
#include "platform/base/Path.h"

#ifndef KV_VERSION_MAJOR
#define KV_VERSION_MAJOR 2
#endif
#ifndef KV_VERSION_MINOR
#define KV_VERSION_MINOR 0
#endif
#ifndef KV_VERSION_BUILD
#define KV_VERSION_BUILD 0
#endif
#ifndef KV_VERSION_REVISION
#define KV_VERSION_REVISION 0
#endif

namespace {

CString FormatVersion(const int v[4]) {
    CString s;
    s.Format("%d.%d.%d build(%d)", v[0], v[1], v[2], v[3]);
    return s;
}

// One of the file's times (0 access, 1 modification, 2 creation).
CTime FileTime(const CString& strPath, int nWhich) {
    CFileStatus status;
    if (strPath.IsEmpty() || !CFile::GetStatus(strPath, status)) return CTime(0);
    return nWhich == 0 ? status.m_atime : nWhich == 1 ? status.m_mtime : status.m_ctime;
}

} // namespace

void CModuleFileInfo::GetFileVersionNumbers(int nVersion[4]) {
    nVersion[0] = KV_VERSION_MAJOR;
    nVersion[1] = KV_VERSION_MINOR;
    nVersion[2] = KV_VERSION_BUILD;
    nVersion[3] = KV_VERSION_REVISION;
}

CString CModuleFileInfo::GetFileDescription() { return "KELVOR2"; }

CString CModuleFileInfo::GetPath() const { return GetModuleFileName(); }

CString CModuleFileInfo::GetFolder() const {
    const CString strPath = GetPath();
    return strPath.IsEmpty() ? CString() : GetFolderOf(strPath);
}

CString CModuleFileInfo::GetFileName() const {
    const CString strPath = GetPath();
    return strPath.IsEmpty() ? CString() : ::GetFileName(strPath);
}

CTime CModuleFileInfo::GetCreationTime() const { return FileTime(GetPath(), 2); }
CTime CModuleFileInfo::GetAccessTime() const { return FileTime(GetPath(), 0); }
CTime CModuleFileInfo::GetModifiedTime() const { return FileTime(GetPath(), 1); }

CString CModuleFileInfo::GetVersion() const {
    if (GetPath().IsEmpty()) return CString();
    int v[4];
    GetFileVersionNumbers(v);
    return FormatVersion(v);
}

CString CModuleFileInfo::GetProductVersion() const { return GetVersion(); }

CString CModuleFileInfo::GetBuildText() const {
    int v[4];
    GetFileVersionNumbers(v);
    CString s;
    s.Format("%d%d%dB%d", v[0], v[1], v[2], v[3]);
    return s;
}
