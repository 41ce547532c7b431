// Fields of the tab-separated text lines that spectra, quick-script files and result files use.
#pragma once

#include <vector>

#include "platform/base/String.h"

// Replaces fields by the parts of strLine between tabs, empty ones included: a line without a
// tab is one field, an empty line one empty field.
void SplitTabs(const CString& strLine, std::vector<CString>& fields);
