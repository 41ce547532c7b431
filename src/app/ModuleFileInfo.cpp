#include "app/ModuleFileInfo.h"

#include "core/Version.h"
#include "platform/base/File.h"
#include "platform/base/Path.h"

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
    nVersion[0] = kVersionMajor;
    nVersion[1] = kVersionMinor;
    nVersion[2] = kVersionBuild;
    nVersion[3] = kVersionRevision;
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
