// Version of the program, kept in the system library so that it is never empty; the text is the
// one project() sets in CMakeLists.txt.
#include "core/Version.h"

extern "C" const char* KvSystemVersion() { return kVersionText; }
