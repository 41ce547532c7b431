// Texts of the string table: with a fallback, and formatted.
#pragma once

#include "platform/base/String.h"

// The string-table text of nID; pszFallback when the table has no text for it.
CString LoadText(UINT nID, const char* pszFallback);

namespace kv_text {
inline const char* FormatArg(const CString& s) { return s.GetString(); }
template <class T> T FormatArg(T v) { return v; }
CString FormatArgs(UINT nFormatID, ...);
}

// The string-table text of nFormatID formatted printf-style with the arguments that follow
// (a CString stands for its text).
template <class... A>
CString FormatText(UINT nFormatID, const A&... args) {
    return kv_text::FormatArgs(nFormatID, kv_text::FormatArg(args)...);
}
