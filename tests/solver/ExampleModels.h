// The example models of examples/, which the solver tests read.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace kvtest {

// The path of a file of examples/.
inline std::string ExamplePath(const std::string& name) {
    return (std::filesystem::path(KV_SOURCE_DIR) / "examples" / name).string();
}

// Every model file (.ntf) of examples/, sorted; empty when the folder is missing. Each needs its
// quick-script file (.dat) beside it, and an import without one fails.
inline std::vector<std::string> ExampleModels() {
    namespace fs = std::filesystem;
    std::vector<std::string> paths;
    const fs::path dir = fs::path(KV_SOURCE_DIR) / "examples";
    if (fs::exists(dir))
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.path().extension() == ".ntf")
                paths.push_back(entry.path().string());
    std::sort(paths.begin(), paths.end());
    return paths;
}

}  // namespace kvtest
