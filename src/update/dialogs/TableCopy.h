// Copying the text of a table window: tab-separated lines ended by CR LF, handed to the
// clipboard as plain text (CF_TEXT). A clipboard that cannot be opened gives message 7028.
#pragma once

#include "platform/base/String.h"

class CWnd;

// FALSE (after the message) when the clipboard cannot be opened.
BOOL CopyTableText(CWnd* pOwner, const CString& strText);
