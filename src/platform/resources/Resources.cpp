#include "platform/resources/Resources.h"

bool AfxLoadResourceString(UINT, std::string&) { return false; }
