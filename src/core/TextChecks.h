// Checks and splits of texts that every layer uses: whole numbers, numbers in the C run time's
// syntax, tokens, file-dialog filters, tagged values; and the all-positive test of values.
#pragma once

#include <vector>

#include "platform/base/String.h"

class CStringArray;

// Non-empty and decimal digits only.
BOOL IsIntegerText(LPCTSTR lpszText);
// The number syntax of the C run time's conversions (12, -1.5e-3, 0x1F, 2.0f, 7L).
BOOL IsNumberText(LPCTSTR lpszText);
// Splits at any of the delimiters, skipping empty pieces; appends to the array and returns its
// new size.
int Tokenize(LPCTSTR lpszText, LPCTSTR lpszDelimiters, CStringArray& pieces);
// A file-dialog filter: pairs of description and pattern closed by "||".
BOOL IsDialogFilterText(LPCTSTR lpszText);
// The text after "key" + separator up to the next line feed; "" when the separator does not
// follow the first occurrence of the key.
CString GetTaggedValue(LPCTSTR lpszText, LPCTSTR lpszKey, LPCTSTR lpszSeparator);
// Every one of the first nCount values above 0 (NaN fails); TRUE for no values.
BOOL IsAllPositive(const double* pValues, int nCount);
BOOL IsAllPositiveArray(const std::vector<double>& values, int nCount);
