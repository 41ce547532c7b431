// Fuzz target for the settings store: arbitrary bytes are read as the store's file; every key
// and value it yields is read, one value is written and the file read back. Anything but
// answers (a crash, a sanitizer report, an exception, a leak, a written file that reads back
// otherwise) is a finding.
//
// Build and run (scripts/fuzz does both):
//   cmake --preset asan && cmake --build --preset asan --target fuzz_settings_store
//   build/asan/bin/fuzz_settings_store -max_total_time=60 build/asan/fuzz/corpus/settings_store <seeds>
// KV_FUZZ_WRITE_SEED=<file> writes a store with keys and values of each kind (a seed).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "platform/settings/Registry.h"
#include "platform/settings/SettingsStore.h"

namespace {

const char* const kRoot = "HKEY_CURRENT_USER\\Software\\Fuzz";

// Reads every key below the path, and every value of each; gives how many values there were.
int Walk(CSettingsStore& store, const std::string& key, int depth) {
    if (depth > 64) return 0;
    int n = 0;
    for (const std::string& name : store.GetValueNames(key)) {
        (void)store.GetValue(key, name);
        ++n;
    }
    for (const std::string& sub : store.GetSubKeyNames(key)) n += Walk(store, key + "\\" + sub, depth + 1);
    return n;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* pszSeed = std::getenv("KV_FUZZ_WRITE_SEED")) {
        CSettingsStore store(pszSeed);
        const std::string key = std::string(kRoot) + "\\Settings";
        store.CreateKey(key);
        store.SetValue(key, "Text", {REG_SZ, "a \"quoted\" text\\with a backslash\nand a line"});
        store.SetValue(key, "Number", {REG_DWORD, std::string("\x2a\0\0\0", 4)});
        store.CreateKey(key + "\\Sub");
        store.SetValue(key + "\\Sub", "Bytes", {REG_BINARY, std::string("\0\x01\x02\xff", 4)});
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = kvfuzz::WriteInput("settings.reg", data, size);
    CSettingsStore store(path);
    const int n = Walk(store, "HKEY_CURRENT_USER", 0) + Walk(store, "HKEY_LOCAL_MACHINE", 0);
    (void)n;
    const CSettingsStore::Value number{REG_DWORD, std::string("\x07\0\0\0", 4)};
    const std::string key = std::string(kRoot) + "\\Written";
    if (store.CreateKey(key) == 0 && store.SetValue(key, "N", number) == 0) {
        CSettingsStore again(path);
        const auto value = again.GetValue(key, "N");
        if (!value || !(*value == number)) std::abort();
    }
    return 0;
}
