// What the fuzz targets of the system's readers share: a private folder for the files the
// readers take by path, and writing the input into one of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/base/Path.h"

namespace kvfuzz {

// A folder of this process (removed at exit), made on first use.
inline const std::string& Folder() {
    static const std::string folder = GetPrivateTempFolder().GetString();
    return folder;
}

inline std::string FilePath(const char* name) { return Folder() + "/" + name; }

// Writes the bytes to the named file of the folder and gives its path.
inline std::string WriteInput(const char* name, const uint8_t* data, size_t size) {
    const std::string path = FilePath(name);
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    return path;
}

// Copies a file (the examples the targets build on).
inline bool CopyFile(const std::string& from, const std::string& to) {
    std::FILE* in = std::fopen(from.c_str(), "rb");
    if (!in) return false;
    std::FILE* out = std::fopen(to.c_str(), "wb");
    if (!out) {
        std::fclose(in);
        return false;
    }
    char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, in)) > 0) std::fwrite(buf, 1, n, out);
    std::fclose(in);
    std::fclose(out);
    return true;
}

} // namespace kvfuzz
