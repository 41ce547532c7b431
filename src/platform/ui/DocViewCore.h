// Internal to ui/: helpers shared by the document, view, frame and application classes.
#pragma once

#include "platform/base/String.h"

class CFrameWnd;

namespace kv_ui {

// The string nID with %1 replaced by the text (the fallback format when the resources lack it).
CString FormatStringOr(UINT nID, const char* pszFallback, const char* psz1);

// Whether a frame object is alive (frames delete themselves when their window goes).
bool IsLiveFrame(const CFrameWnd* pFrame);

} // namespace kv_ui
