// Checks of names and paths that come from files, before they become file names: a name read
// from a file must not lead the program to create or read files outside the folder meant for
// them.
#pragma once

#include "platform/base/String.h"

// TRUE for a name that is one file name: not empty, no separator ('/' or '\\'), not "." or "..".
bool IsPlainFileName(const char* pszName);

// TRUE when a part of the path (between separators) is "..".
bool HasParentStep(const char* pszPath);

// Joins a relative path read from a file to its folder and checks that the result stays inside
// the folder: an absolute path, a drive ("C:"), a ".." that climbs above the folder, or a
// symbolic link that leads out of it is refused (FALSE). Both separators are accepted; the
// joined path uses '/'. strResolved is set only on success.
bool ResolveInsideFolder(const char* pszFolder, const char* pszRelative, CString& strResolved);

// What a folder a program is to write into is: kFolderWritable when a file can be made in it
// (tried, not judged from the permission bits, which a privileged user passes), kFolderMissing
// when nothing is at the path, kNotAFolder when something other than a folder (or a link to
// one) is, kFolderReadOnly when it is a folder that takes no new file.
enum EFolderWrite { kFolderWritable, kFolderMissing, kNotAFolder, kFolderReadOnly };
EFolderWrite CheckWritableFolder(const char* pszFolder);

// The real location of a path: the symbolic links of the part that exists resolved, the rest
// appended as given; empty when nothing of it resolves (a relative path is taken from the
// working folder).
CString RealPathOf(const char* pszPath);

// TRUE when the system cannot take the path by its length: PATH_MAX bytes or more in all, or
// a name in it (between separators) of more than NAME_MAX bytes. Such a path names no file,
// whether or not one is meant.
bool IsPathTooLong(const char* pszPath);
// A path as a message shows it: whole when it is short, else its first bytes, "..." and its
// length in bytes.
CString PathForMessage(const char* pszPath);
