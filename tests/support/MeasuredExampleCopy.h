// A copy of the measured example (examples/two_plates_room_acquired.orv with its measured data
// files in ExpData/) in a folder of a test, for tests that open it as a user opens a project.
#pragma once

#include <filesystem>

namespace kvtest {

// Copies the example and its ".daq" files into folder (made when missing); the copy's path.
inline std::filesystem::path CopyMeasuredExample(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    const fs::path examples = fs::path(KV_SOURCE_DIR) / "examples";
    fs::create_directories(folder / "ExpData");
    const fs::path project = folder / "two_plates_room_acquired.orv";
    fs::copy_file(examples / project.filename(), project, fs::copy_options::overwrite_existing);
    for (const auto& entry : fs::directory_iterator(examples / "ExpData"))
        if (entry.path().extension() == ".daq")
            fs::copy_file(entry.path(), folder / "ExpData" / entry.path().filename(), fs::copy_options::overwrite_existing);
    return project;
}

}  // namespace kvtest
