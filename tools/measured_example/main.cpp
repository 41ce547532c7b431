// kv_write_measured_example: writes the measured example (examples/two_plates_room_acquired.orv
// and its ".daq" files in examples/ExpData/) anew.
//
// Usage: kv_write_measured_example [SOURCE_DIR]
// SOURCE_DIR is the repository (the one the program was built from when left out). The example
// is made in a private temporary folder (the program's settings too, so the user's stay as they
// are) and then copied into SOURCE_DIR/examples, replacing the ".daq" files there.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "measured_example/MeasuredExample.h"

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    if (argc > 2) {
        std::fprintf(stderr, "usage: %s [SOURCE_DIR]\n", argv[0]);
        return 2;
    }
    const std::string source = argc == 2 ? argv[1] : KV_SOURCE_DIR;
    const fs::path examples = fs::path(source) / "examples";
    if (!fs::is_regular_file(examples / "two_plates_room.ntf")) {
        std::fprintf(stderr, "%s: no examples/two_plates_room.ntf in %s\n", argv[0], source.c_str());
        return 2;
    }
    std::string templ = (fs::temp_directory_path() / "kv-example-XXXXXX").string();
    if (!mkdtemp(templ.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path work(templ);
    setenv("XDG_CONFIG_HOME", (work / "config").c_str(), 1);
    std::vector<std::string> files;
    std::string error;
    const bool bWritten = kvexample::WriteMeasuredExample(source, (work / "example").string(), &files, error);
    std::error_code ec;
    if (bWritten) {
        const fs::path data = examples / kvexample::kMeasuredDataFolder;
        fs::create_directories(data, ec);
        for (const auto& entry : fs::directory_iterator(data, ec))
            if (entry.path().extension() == ".daq") fs::remove(entry.path(), ec);
        for (const std::string& file : files) {
            fs::copy_file(work / "example" / file, examples / file, fs::copy_options::overwrite_existing, ec);
            if (ec) {
                error = "cannot copy " + file + ": " + ec.message();
                break;
            }
            std::printf("%s\n", (examples / file).c_str());
        }
    }
    fs::remove_all(work, ec);
    if (!bWritten || !error.empty()) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
        return 1;
    }
    return 0;
}
