// Path helpers. Paths use '/' inside the program; paths that come from files written on
// Windows may hold '\\', so the splitting helpers accept both separators and
// PathFromWindows turns a stored path into ours. Name tests are ASCII case-insensitive where
// Windows made them so (wildcards, extensions).
#pragma once

#include <vector>

#include "platform/base/String.h"

// ---- splitting and joining ------------------------------------------------------------------

// Splits like _splitpath: drive ("C:" when the path starts with a drive letter), folder (up to
// and including the last separator), name, and extension (from the last '.' of the name, dot
// included). Any output may be null.
void SplitPath(const char* pszPath, CString* pDrive, CString* pDir, CString* pName, CString* pExt);
// Joins like _makepath: a '/' is added after a folder that lacks a separator, and a '.' before
// an extension that lacks one.
CString MakePath(const char* pszDrive, const char* pszDir, const char* pszName, const char* pszExt);
// folder + '/' + name, without doubling a separator at the joint; an empty folder gives name.
CString PathJoin(const char* pszFolder, const char* pszName);
// The path with every '\\' turned into '/'.
CString PathFromWindows(const char* pszPath);
// The path without trailing separators ('/' or '\\'); the root "/" stays.
CString PathWithoutTrailingSeparator(const char* pszPath);
// The name after the last separator ("a/b.txt" -> "b.txt").
CString GetFileName(const char* pszPath);
// The name without folder and extension ("a/b.txt" -> "b").
CString GetFileTitle(const char* pszPath);
// The folder part without its trailing separator ("a/b.txt" -> "a"; "b.txt" -> "").
CString GetFolderOf(const char* pszPath);
// The path made absolute against the current folder and without "." and ".." parts, as the class
// library's full path; empty stays empty, and a path that cannot be made so stays as given.
CString AfxFullPath(const char* pszPath);
// True when the path's extension equals pszExt ("xls" or ".xls"), ignoring ASCII case.
bool HasFileExtension(const char* pszPath, const char* pszExt);

// ---- wildcards ------------------------------------------------------------------------------

// Matches a name against a pattern of '*' (any run) and '?' (one character); "*.*" matches
// every name, as on Windows. bNoCase folds ASCII case.
bool WildcardMatch(const char* pszName, const char* pszPattern, bool bNoCase = true);
// Appends the full path of every file (not folder) of pszFolder whose name matches pszPattern
// (case-insensitive), then, while nDepth is not 0, searches every subfolder with nDepth - 1
// (negative: the whole tree). Entries are taken in name order; links to folders are not
// followed. True when any file was added.
bool FindFiles(const char* pszFolder, const char* pszPattern, std::vector<CString>& found, int nDepth);

// ---- queries and folders --------------------------------------------------------------------

// True for an existing entry that is not a folder.
bool FileExists(const char* pszPath);
bool FolderExists(const char* pszPath);
// True for any existing entry.
bool PathFileExists(const char* pszPath);
// Creates one folder; FALSE when it exists already or cannot be made (as on Windows).
BOOL CreateDirectory(const char* pszPath, void* lpSecurityAttributes = nullptr);
// Creates the folder and every missing parent; true when the folder exists afterwards.
bool CreateFolderTree(const char* pszPath);

// ---- temporary files ------------------------------------------------------------------------

// The system's temporary folder: $TMPDIR, else /tmp, with a trailing '/'.
CString GetTempPath();
// Win32 form: copies the folder into lpBuffer and gives its length, or the size needed
// (terminator included) when the buffer is too small.
DWORD GetTempPath(DWORD nBufferLength, LPTSTR lpBuffer);
// A folder private to this process (mode 0700) in the temporary folder, created on first use
// and removed with its contents when the process exits. Ends with '/'; empty on failure.
CString GetPrivateTempFolder();
// Creates a new empty file named <prefix><hex>.tmp in the private folder and gives its path;
// empty on failure.
CString CreateTempFile(const char* pszPrefix);
// Win32 form. With uUnique 0 it creates a new empty file and gives its number; names asked for
// in the system temporary folder are made in the private folder instead, so that no other user
// can guess or take them. With uUnique not 0 only the name is formed. The output buffer holds
// MAX_PATH characters; 0 on failure.
UINT GetTempFileName(LPCTSTR lpPathName, LPCTSTR lpPrefixString, UINT uUnique, LPTSTR lpTempFileName);

// ---- the program ----------------------------------------------------------------------------

// Full path of the running program.
CString GetModuleFileName();
// Win32 form (hModule is ignored: there is one program image); gives the length copied.
DWORD GetModuleFileName(void* hModule, LPTSTR lpFilename, DWORD nSize);
// The folder of the running program, without trailing separator.
CString GetProgramFolder();
