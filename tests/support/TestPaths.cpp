#include "support/TestPaths.h"

#include <cstdlib>
#include <string>

namespace kvtest {

const char* SourceDir() {
    // Read once, on first use: also from the initializers of other files' globals.
    static const std::string dir = [] {
        const char* view = std::getenv("KV_TEST_SOURCE_DIR");
        if (std::getenv("KV_WRITE_EXAMPLE") || !view || !*view) return std::string(kvtest_clone_dir);
        return std::string(view);
    }();
    return dir.c_str();
}

}  // namespace kvtest
