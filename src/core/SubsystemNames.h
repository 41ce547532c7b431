// What the current project says of a subsystem name, for the members that are given one.
#pragma once

#include "platform/base/String.h"

// The project's type code of the subsystem (the name as it stands); -1 without one.
int SubsystemTypeOf(const CString& strName);

// An automation argument that must name a subsystem of the current project; dispatch error 2
// for the argument at nPosition otherwise.
void CheckSubsystemName(LPCTSTR lpszName, int nPosition);
// The same check, giving the name with its wave sign.
CString CheckedSubsystemName(LPCTSTR lpszName, int nPosition);
// The position that lookup gives for a subsystem of the current project named by an automation
// argument, with or without its wave sign: the name as given, else the name with the wave sign
// the project gives it; -1 when neither is there. Dispatch error 2 for the argument at
// nPosition when the name is no project subsystem.
template <class Lookup> int ProjectSubsystemIndex(LPCTSTR lpszName, int nPosition, Lookup lookup) {
    const CString strSigned = CheckedSubsystemName(lpszName, nPosition);
    const int nIndex = lookup(lpszName);
    return nIndex >= 0 ? nIndex : lookup(strSigned.GetString());
}
