// Facts about the program file: its path, folder, name, file times and version numbers. The
// version numbers are those the program was built with (major, minor, build, revision).
#pragma once

#include "platform/base/String.h"
#include "platform/base/Time.h"

class CModuleFileInfo {
public:
    // The module handle is accepted and ignored: there is one program image.
    explicit CModuleFileInfo(void* hModule = nullptr) : m_hModule(hModule) {}

    CString GetPath() const;
    CString GetFolder() const;    // without trailing separator; "" without a path
    CString GetFileName() const;  // name and extension; "" without a path
    // File times; 0 when the path is empty or its status cannot be read.
    CTime GetCreationTime() const;
    CTime GetAccessTime() const;
    CTime GetModifiedTime() const;
    // "%d.%d.%d build(%d)" of the file (product) version.
    CString GetVersion() const;
    CString GetProductVersion() const;
    // "%d%d%dB%d" of the file version.
    CString GetBuildText() const;

    // The program's version numbers: major, minor, build, revision.
    static void GetFileVersionNumbers(int nVersion[4]);
    // The description of the program file.
    static CString GetFileDescription();

private:
    void* m_hModule;
};
