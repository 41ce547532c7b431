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
