#pragma once
// The view hints that the windows send through the project document, as every window reads them.
#include "platform/base/Types.h"

inline constexpr LPARAM kHintElementAdded = 2002;    // an element was added or changed
inline constexpr LPARAM kHintElementRemoved = 2003;  // an element was removed or recomputed
inline constexpr LPARAM kHintDataSetsChanged = 2230; // the data sets were reset
