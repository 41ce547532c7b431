// The names of the Windows headers that resource scripts use without defining them (window,
// dialog and control styles, dialog ids, virtual keys), and the readers of style expressions
// and ids that know them.
#pragma once

#include <string>

#include "platform/base/Types.h"

class CRcTokenizer;

// The value of a Windows name (WS_CHILD, IDOK, VK_F1 ...); false when it is not one.
bool RcWindowsSymbol(const std::string& name, long long& value);

// A value: a number, a Windows name, a name the script defines, or a parenthesised expression.
long long RcReadValue(CRcTokenizer& tok);
// A style expression: values joined by '|', each optionally preceded by NOT (which clears its
// bits). Applies to style and returns the result.
DWORD RcReadStyle(CRcTokenizer& tok, DWORD style);
