// printf-style formatting with the output of the Windows C run time: exponents of at least
// three digits ("1.000000e+000"), the I64/I32/I length modifiers, and "%S"/"%C" taking
// UTF-16 text. Other length modifiers have their C meaning, so the compiler checks the
// arguments (print a LONG or DWORD with %d/%u). Parsing helpers
// work in the C locale whatever the process locale is.
#pragma once

#include <cstdarg>
#include <string>

#include "platform/base/Types.h"

std::string CrtFormatV(const char* fmt, va_list args);
// Appends the text to out (which must not be an argument).
void CrtFormatAppendV(std::string& out, const char* fmt, va_list args);
std::string CrtFormat(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
int CrtSprintf(char* buffer, std::size_t size, const char* fmt, ...) __attribute__((format(printf, 3, 4)));

// atof/strtod in the C locale.
double CrtAtof(const char* s);
double CrtStrtod(const char* s, char** end);
