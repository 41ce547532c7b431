// The project's version: the program version its info text records, the parts of a version
// text, and the version window's comparison of the program, the project and the databases.
#pragma once

#include "ahp/AHPVersion.h"
#include "platform/base/String.h"

class CHSEAProject;

// The program version a project was last written with: the value of "EXE_FILE_VERSION=" in its
// info text; empty when the project is null or the key is missing.
CString GetProjectExeVersion(const CHSEAProject* pProject);
// The four numbers of a version text "major.minor.release build(n)"; a number the text does not
// hold is -1.
void ParseVersion(LPCTSTR lpszText, int& nMajor, int& nMinor, int& nRelease, int& nBuild);

// What the version window shows of a project: the program's and the project's version
// (" %d.%d.%d (%d)"), the AHP settings version of the Hybrid SEA model, the AHP flow-chart
// version, the imported-file versions of the "ER Database" and "TDLF Database" data sets and the
// titles of the database files beside the program; "N/A" where there is none.
struct CProjectVersionCheck {
    CString strProgramVersion = "N/A";
    CString strProjectVersion = "N/A";
    CString strAhpSettingVersion = "N/A";
    CString strAhpFlowChartVersion = GetAHPFCVersion();
    CString strErDatabaseVersion;
    CString strTdlfDatabaseVersion;
    CString strErFileTitle;
    CString strTdlfFileTitle;
};
// Fills the check without changing the project (attribute trees are only looked up). TRUE when
// both major versions are known and differ, or else both minor versions are known and differ.
BOOL CheckProjectVersion(CHSEAProject* pProject, CProjectVersionCheck& check);
