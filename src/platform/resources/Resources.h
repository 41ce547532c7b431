// The language resources: the resource script of the selected language, loaded at start-up.
#pragma once

#include <string>

#include "platform/base/Types.h"

// The string of id nID from the loaded string table; false when there is none.
bool AfxLoadResourceString(UINT nID, std::string& out);
