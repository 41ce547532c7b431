#include "app/ModuleFileInfo.h"

#include "app/VerRes.h"
#include "platform/base/File.h"
#include "platform/base/Path.h"

namespace {

// One of the file's times (0 access, 1 modification, 2 creation).
CTime FileTime(const CString& strPath, int nWhich) {
    CFileStatus status;
    if (strPath.IsEmpty() || !CFile::GetStatus(strPath, status)) return CTime(0);
    return nWhich == 0 ? status.m_atime : nWhich == 1 ? status.m_mtime : status.m_ctime;
}

} // namespace

void CModuleFileInfo::GetFileVersionNumbers(int nVersion[4]) {
    for (int i = 0; i < 4; ++i) nVersion[i] = GetProgramVersionData().fileVersion[i];
}

CString CModuleFileInfo::GetFileDescription() {
    CVerRes ver;
    ver.Open(GetProgramVersionData());
    return ver.GetFileDescription();
}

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
    CVerRes ver;
    return ver.Open(GetPath()) ? ver.GetVersion() : CString();
}

CString CModuleFileInfo::GetProductVersion() const {
    CVerRes ver;
    return ver.Open(GetPath()) ? ver.GetProductVersion() : CString();
}

CString CModuleFileInfo::GetBuildText() const {
    CVerRes ver;
    ver.Open(GetProgramVersionData());
    return ver.GetBuildString();
}
