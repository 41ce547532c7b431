/*
 * Looks subsystem names up in the system context on each call; the checks refuse a null name
 * before asking it, and report a bad one by argument position.
 */
#include "core/SubsystemNames.h"

#include "core/AutomationArgs.h"
#include "core/SystemContext.h"

int SubsystemTypeOf(const CString& strName) {
    CString s(strName);
    return GetSystemContext().GetSubsystemType(s, FALSE);
}

void CheckSubsystemName(LPCTSTR lpszName, int nPosition) {
    if (!lpszName || !GetSystemContext().IsProjectSubsystem(lpszName)) ThrowArgumentError(kDispErrBadValue, nPosition);
}

CString CheckedSubsystemName(LPCTSTR lpszName, int nPosition) {
    CheckSubsystemName(lpszName, nPosition);
    return GetSystemContext().GetNameWithWaveSign(lpszName);
}
