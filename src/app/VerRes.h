// The version data of a module: file and product version numbers, the translation (language and
// code page) and the text values (product name, description, legal notice, comments). The
// program carries its own version data, built from the project's version; CVerRes reads it
// for the program file and formats what the about box, the splash window, the main frame's
// title and the version check show.
#pragma once

#include <map>
#include <memory>

#include "platform/base/String.h"

struct CVersionData {
    WORD fileVersion[4] = {};     // major, minor, build, revision
    WORD productVersion[4] = {};
    WORD wLanguage = 0x0409;      // the first translation
    WORD wCodePage = 0x04B0;
    // Text values by block and name: "\StringFileInfo\040904B0\ProductName" -> "KELVOR2".
    std::map<CString, CString> values;
};

// The program's own version data (version numbers from the build, texts of the product).
const CVersionData& GetProgramVersionData();

class CVerRes {
public:
    CVerRes();
    virtual ~CVerRes();
    CVerRes(const CVerRes&) = delete;
    CVerRes& operator=(const CVerRes&) = delete;

    // Reads the version data of the file: the program's own when the path names the running
    // program's file. FALSE (and nothing held) for a file without version data.
    BOOL Open(LPCTSTR lpszFilePath);
    // Holds the given version data (a module whose data is known by other means).
    BOOL Open(const CVersionData& data);
    BOOL IsOpen() const { return m_pBuffer != nullptr; }

    // Empty when nothing is held.
    CString GetVersion() const;             // "%d.%d.%d build(%d)" of the file version
    CString GetBuildString() const;         // "%d%d%dB%d" of the file version
    CString GetProductVersionText() const;  // "%d.%d.%1d" of the product version's first three
    CString GetProductVersion() const;      // "%d.%d.%d build(%d)" of the product version
    // The text values of the first translation; empty when missing.
    CString GetProductName() const;
    CString GetLegalNotice() const;
    CString GetComments() const;
    CString GetFileDescription() const;

private:
    CString QueryString(LPCTSTR lpszName) const;

    std::unique_ptr<CVersionData> m_pBuffer;
};

// The build number of a build string: the decimal number after the first "B" (the whole text
// when there is none), read from its leading digits; 0 when there are none. Bounded: digits
// beyond what an int holds are ignored.
int ParseBuildNumber(LPCTSTR lpszBuildString);
