/*
 * Frees the strings of an EXCEPINFO, then zeroes it so that clearing again frees nothing twice.
 */
#include "platform/com/Unknown.h"

#include <cstring>

void AfxClearExcepInfo(EXCEPINFO* pInfo) {
    if (!pInfo) return;
    SysFreeString(pInfo->bstrSource);
    SysFreeString(pInfo->bstrDescription);
    SysFreeString(pInfo->bstrHelpFile);
    std::memset(static_cast<void*>(pInfo), 0, sizeof(EXCEPINFO));
}
