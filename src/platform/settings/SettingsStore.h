// The per-user settings store that takes the place of the registry. Keys are paths of names
// separated by '\\', starting with the root ("HKEY_CURRENT_USER\\Software\\<maker>\\KELVOR2"),
// compared without regard to ASCII case as the registry does; each key holds typed values
// (DWORD, string, bytes). A root (the first name) always exists.
//
// The store is one text file, $XDG_CONFIG_HOME/kelvor2/settings.reg (else ~/.config/...):
//
//     [HKEY_CURRENT_USER\Software\Maker\KELVOR2\Settings]
//     "Language"=dword:00000011
//     "LatestProjectFolder"="/home/u/projects"
//     "Customize"=hex:01,00,ff
//
// Every change reads the file afresh under an exclusive lock on a lock file beside it, applies
// the change, writes a temporary file and renames it over the old one, so a crash never leaves
// a half-written store and two processes never lose each other's writes. Reads see what other
// processes wrote: the file is read again whenever it has changed on disk.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Types.h"

class CSettingsStore {
public:
    struct Value {
        DWORD type = 0;   // REG_SZ, REG_DWORD, REG_BINARY, ...
        std::string data; // raw bytes; a DWORD as 4 little-endian bytes; text without terminator
        bool operator==(const Value&) const = default;
    };
    // Result of a change: 0 on success, else an errno value (the file could not be written).
    using Status = int;

    explicit CSettingsStore(std::string filePath);
    ~CSettingsStore();

    // The store of the current user: $XDG_CONFIG_HOME/kelvor2/settings.reg, else
    // $HOME/.config/kelvor2/settings.reg. One instance per file for the whole process.
    static CSettingsStore& User();
    static std::string UserStorePath();

    const std::string& GetFilePath() const { return m_path; }

    // Empty names between separators are ignored. Key names hold no control characters and a
    // path names at least its root (ValidKeyPath).
    static bool ValidKeyPath(const std::string& keyPath);
    bool KeyExists(const std::string& keyPath);
    // Creates the key and its missing parents; *pCreated tells whether the key was new.
    Status CreateKey(const std::string& keyPath, bool* pCreated = nullptr);
    // Deletes a key: without bRecursive only a key without subkeys (EEXIST otherwise); ENOENT
    // when the key does not exist, EINVAL for a root.
    Status DeleteKey(const std::string& keyPath, bool bRecursive);

    // A missing key or value gives nothing; a stored value is told apart from a missing one.
    std::optional<Value> GetValue(const std::string& keyPath, const std::string& name);
    // Stores a value; ENOENT when the key does not exist (deleted meanwhile).
    Status SetValue(const std::string& keyPath, const std::string& name, const Value& value);
    // ENOENT when the key or the value does not exist.
    Status DeleteValue(const std::string& keyPath, const std::string& name);

    // Value names in the order they were first stored; subkey names in case-insensitive order.
    std::vector<std::string> GetValueNames(const std::string& keyPath);
    std::vector<std::string> GetSubKeyNames(const std::string& keyPath);

    struct Data; // the parsed file

private:
    // Brings the cached data up to date with the file; the caller holds m_mutex. False when the
    // file exists but cannot be read (the data read before stay).
    bool Refresh();
    // Runs change under the file lock on fresh data and writes the result.
    template <class F> Status Modify(F change);

    std::string m_path;
    std::mutex m_mutex;
    std::unique_ptr<Data> m_data;
    std::string m_signature; // identity and time of the file the cache was read from
};
