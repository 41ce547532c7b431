/*
 * Serves typed settings from a parsed copy of a text file and writes changes back to it. A read
 * takes the mutex, lets Refresh parse the file again if its signature has changed, then looks in
 * Data. A change goes through Modify, which also takes a file lock, rereads the store, edits a
 * copy, writes that out and only then makes it current. Unquote and ParseData read what Quote and
 * FormatData write. Keys are found by a case-folded path, while the spelling first used is kept
 * for the file and for listing.
 */
#include "platform/settings/SettingsStore.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/AtomicFile.h"
#include "platform/settings/Registry.h"

namespace {

// Folds ASCII letters only and ignores the locale, so bytes of multi-byte characters pass through
// unchanged.
char Fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string FoldCase(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = Fold(c);
    return r;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    // The sizes must be compared first: std::equal gets no end for b and would read past a shorter
    // one.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Fold(x) == Fold(y); });
}

// The names of a key path, empty ones dropped.
std::vector<std::string> SplitKey(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('\\', start);
        if (end == std::string::npos) end = path.size();
        // Leading, trailing and doubled separators add nothing: "\A\\B\" gives A and B, the same
        // key as "A\B".
        if (end > start) parts.emplace_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// Joins the first count names, so that Create can build the path of each ancestor in turn; count
// must not exceed parts.size().
std::string JoinKey(const std::vector<std::string>& parts, std::size_t count) {
    std::string r;
    for (std::size_t i = 0; i < count; ++i) {
        if (i) r += '\\';
        r += parts[i];
    }
    return r;
}

// ---- text form of names and values ----------------------------------------------------------

std::string Quote(std::string_view s) {
    // Escaping line breaks is what keeps a value on one line, which Parse relies on because it
    // splits the text at '\n' before looking at quotes.
    std::string r = "\"";
    for (char c : s) {
        unsigned char u = static_cast<unsigned char>(c);
        switch (c) {
        case '\\': r += "\\\\"; break;
        case '"': r += "\\\""; break;
        case '\n': r += "\\n"; break;
        case '\r': r += "\\r"; break;
        case '\t': r += "\\t"; break;
        default:
            // Other control bytes get exactly two hex digits, so a following character that
            // happens to be a hex digit is not taken as part of the escape. Bytes from 0x80 up are
            // written as they are.
            if (u < 0x20 || u == 0x7F) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\x%02x", u);
                r += buf;
            } else {
                r += c;
            }
        }
    }
    return r + "\"";
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = Fold(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Reads a quoted text at p; false when it is not one.
bool Unquote(std::string_view line, std::size_t& p, std::string& out) {
    // On success p ends just past the closing quote, so the caller can check what follows. On
    // failure p and out may already have changed.
    if (p >= line.size() || line[p] != '"') return false;
    out.clear();
    for (++p; p < line.size(); ++p) {
        char c = line[p];
        if (c == '"') {
            ++p;
            return true;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++p >= line.size()) return false;
        switch (line[p]) {
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'x': {
            // Both digits are checked against the end of the line before use; a cut-off escape
            // makes the whole text invalid.
            int hi = p + 1 < line.size() ? HexDigit(line[p + 1]) : -1;
            int lo = p + 2 < line.size() ? HexDigit(line[p + 2]) : -1;
            if (hi < 0 || lo < 0) return false;
            out += static_cast<char>(hi * 16 + lo);
            p += 2;
            break;
        }
        // A backslash or quote after a backslash stands for itself, and so does any letter without
        // a meaning of its own.
        default: out += line[p]; break;
        }
    }
    return false;
}

std::string FormatData(const CSettingsStore::Value& v) {
    char buf[32];
    if (v.type == REG_SZ) return Quote(v.data);
    // A DWORD whose data are not 4 bytes long falls through to the hex form below, which keeps its
    // type and its bytes as they are.
    if (v.type == REG_DWORD && v.data.size() == 4) {
        DWORD d = 0;
        // The bytes are stored lowest first, so the loop starts at the last one: 11 00 00 00
        // becomes 0x00000011 and is written as dword:00000011.
        for (int i = 3; i >= 0; --i) d = (d << 8) | static_cast<unsigned char>(v.data[static_cast<std::size_t>(i)]);
        std::snprintf(buf, sizeof buf, "dword:%08x", d);
        return buf;
    }
    std::string r;
    if (v.type == REG_BINARY) r = "hex:";
    else {
        // Other types carry their number in hex, so type 2 with the bytes 41 42 is written as
        // hex(2):41,42.
        std::snprintf(buf, sizeof buf, "hex(%x):", v.type);
        r = buf;
    }
    for (std::size_t i = 0; i < v.data.size(); ++i) {
        std::snprintf(buf, sizeof buf, i ? ",%02x" : "%02x", static_cast<unsigned char>(v.data[i]));
        r += buf;
    }
    return r;
}

bool ParseData(std::string_view s, CSettingsStore::Value& v) {
    v = {};
    if (!s.empty() && s.front() == '"') {
        std::size_t p = 0;
        v.type = REG_SZ;
        // Nothing may follow the closing quote, or the value is rejected.
        return Unquote(s, p, v.data) && p == s.size();
    }
    if (s.rfind("dword:", 0) == 0) {
        s.remove_prefix(6);
        if (s.size() != 8) return false;
        DWORD d = 0;
        for (char c : s) {
            int h = HexDigit(c);
            if (h < 0) return false;
            d = (d << 4) | static_cast<DWORD>(h);
        }
        v.type = REG_DWORD;
        // Splits the number into bytes lowest first, the order FormatData puts together again,
        // whatever the byte order of the machine.
        for (int i = 0; i < 4; ++i) v.data += static_cast<char>((d >> (8 * i)) & 0xFF);
        return true;
    }
    if (s.rfind("hex:", 0) == 0) {
        v.type = REG_BINARY;
        s.remove_prefix(4);
    } else if (s.rfind("hex(", 0) == 0) {
        std::size_t close = s.find("):");
        // The digits start at index 4, so close == 4 means there are none and close > 12 means
        // more than eight, which would overflow a DWORD.
        if (close == std::string_view::npos || close == 4 || close > 12) return false;
        DWORD type = 0;
        for (char c : s.substr(4, close - 4)) {
            int h = HexDigit(c);
            if (h < 0) return false;
            type = (type << 4) | static_cast<DWORD>(h);
        }
        v.type = type;
        s.remove_prefix(close + 2);
    } else {
        return false;
    }
    // Each step takes two digits and the comma after them: in "01,00,ff" the pairs start at 0, 3
    // and 6. Empty text gives empty data, and a single digit at the end is an error.
    for (std::size_t i = 0; i < s.size(); i += 3) {
        if (i + 2 > s.size()) return false;
        int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
        if (hi < 0 || lo < 0 || (i + 2 < s.size() && s[i + 2] != ',')) return false;
        v.data += static_cast<char>(hi * 16 + lo);
    }
    return true;
}

} // namespace

// ---- the parsed store ---------------------------------------------------------------------------

struct CSettingsStore::Data {
    struct NamedValue {
        std::string name;
        Value value;
    };
    struct Key {
        std::string path; // as first created
        // Kept in the order first stored, which GetValueNames and Write pass on.
        std::vector<NamedValue> values;
        NamedValue* Find(std::string_view name) {
            for (NamedValue& v : values)
                if (EqualNoCase(v.name, name)) return &v;
            return nullptr;
        }
    };
    std::map<std::string, Key> keys; // by case-folded path

    // The one form used as map key: empty names dropped, case folded. Lookups by path must go
    // through it, or two spellings of a key would count as two keys.
    static std::string Id(const std::string& path) {
        std::vector<std::string> parts = SplitKey(path);
        return FoldCase(JoinKey(parts, parts.size()));
    }

    Key* Find(const std::string& path) {
        auto it = keys.find(Id(path));
        return it == keys.end() ? nullptr : &it->second;
    }
    // A path of one name is a root and exists even without an entry in keys, so Find can still
    // return null for it.
    bool Exists(const std::string& path) { return SplitKey(path).size() == 1 || Find(path); }
    // Needs a path with at least one name, which callers ensure through ValidKeyPath; otherwise
    // there would be no key to return.
    Key& Create(const std::string& path, bool* pCreated) {
        std::vector<std::string> parts = SplitKey(path);
        Key* key = nullptr;
        bool created = false;
        for (std::size_t n = 1; n <= parts.size(); ++n) {
            std::string display = JoinKey(parts, n);
            // Leaves an existing entry alone, so a key keeps its first spelling and its values.
            auto [it, inserted] = keys.try_emplace(FoldCase(display));
            if (inserted) it->second.path = display;
            // Overwritten on each round, so the result speaks for the full path and not for a
            // parent made on the way.
            created = inserted;
            key = &it->second;
        }
        if (pCreated) *pCreated = created;
        return *key;
    }
    // Keys directly below path (or every descendant with bAll).
    std::vector<std::string> Below(const std::string& path, bool bAll) {
        // The separator at the end keeps siblings out: below "a\b" comes "a\b\c" but not "a\bc".
        // Ids sharing this prefix lie next to each other in the sorted map, so the walk can stop
        // at the first that lacks it.
        std::string prefix = Id(path) + '\\';
        std::vector<std::string> ids;
        for (auto it = keys.lower_bound(prefix); it != keys.end() && it->first.rfind(prefix, 0) == 0; ++it)
            if (bAll || it->first.find('\\', prefix.size()) == std::string::npos) ids.push_back(it->first);
        return ids;
    }

    void Parse(const std::string& text) {
        keys.clear();
        Key* current = nullptr;
        std::size_t pos = 0;
        while (pos < text.size()) {
            std::size_t end = text.find('\n', pos);
            if (end == std::string::npos) end = text.size();
            std::string_view line(text.data() + pos, end - pos);
            pos = end + 1;
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            if (line.empty() || line.front() == ';' || line.front() == '#') continue;
            if (line.front() == '[') {
                // Searching from the end lets a key name contain ']'.
                std::size_t close = line.rfind(']');
                std::string path(line.substr(1, close == std::string_view::npos ? 0 : close - 1));
                // A bad header clears current, so the values under it are skipped and not added to
                // the key before. The pointer stays good while more keys are created, since a
                // std::map does not move its entries.
                current = (close != std::string_view::npos && ValidKeyPath(path)) ? &Create(path, nullptr) : nullptr;
                continue;
            }
            // A damaged line is skipped; the rest of the store stays usable.
            if (!current) continue;
            std::string name;
            std::size_t p = 0;
            // '@' stands for the value with the empty name, as in Write.
            if (line.front() == '@') p = 1;
            else if (!Unquote(line, p, name)) continue;
            Value value;
            if (p >= line.size() || line[p] != '=' || !ParseData(line.substr(p + 1), value)) continue;
            // When a name occurs twice, the later value wins but keeps the earlier place and
            // spelling.
            if (NamedValue* existing = current->Find(name)) existing->value = value;
            else current->values.push_back({name, value});
        }
    }

    // Writes only what Parse or a change put into keys, so comments and damaged lines in the file
    // do not outlast the next change.
    std::string Write() const {
        std::string out = "; KELVOR2 settings\n";
        for (const auto& [id, key] : keys) {
            // A root without values needs no entry, since Exists accepts it anyway. Other empty
            // keys are written as a bare header, or they would be lost.
            if (key.path.find('\\') == std::string::npos && key.values.empty()) continue; // roots
            out += "\n[" + key.path + "]\n";
            for (const NamedValue& v : key.values)
                out += (v.name.empty() ? std::string("@") : Quote(v.name)) + "=" + FormatData(v.value) + "\n";
        }
        return out;
    }
};

// ---- the store ----------------------------------------------------------------------------------

namespace {

// Device, inode, size and both times together show a replaced file as well as one edited in place.
// The word "missing" differs from the empty signature that forces a read.
std::string FileSignature(const std::string& path) {
    struct stat st{};
    if (stat(path.c_str(), &st) != 0) return "missing";
    char buf[160];
    std::snprintf(buf, sizeof buf, "%llu:%llu:%lld:%lld.%09ld:%lld.%09ld", static_cast<unsigned long long>(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino), static_cast<long long>(st.st_size),
                  static_cast<long long>(st.st_mtim.tv_sec), st.st_mtim.tv_nsec,
                  static_cast<long long>(st.st_ctim.tv_sec), st.st_ctim.tv_nsec);
    return buf;
}

bool ReadWholeFile(const std::string& path, std::string& out) {
    out.clear();
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // A file that does not exist reads as an empty store; any other failure to open it is an
    // error.
    if (fd < 0) return errno == ENOENT;
    char buf[8192];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
    close(fd);
    return n == 0;
}

// Writes text to path through a temporary file in the same folder and an atomic rename; a new
// store is private to the user.
int ReplaceFile(const std::string& path, const std::string& text) {
    return WriteFileAtomically(path.c_str(), text.data(), text.size(), 0600) ? 0 : errno;
}

// Holds an exclusive lock on <store>.lock for the duration of a change.
class FileLock {
public:
    // The lock is on a file of its own because the store file is replaced by a rename: a lock on
    // it would stay with the old file while others locked the new one.
    explicit FileLock(const std::string& storePath) {
        std::string folder = std::filesystem::path(storePath).parent_path().string();
        if (!folder.empty()) {
            std::error_code ec;
            // create_directories returns true only if it made the folder, so the mode of an
            // existing one is left alone. A failure here shows up when the lock file is opened.
            if (std::filesystem::create_directories(folder, ec)) ::chmod(folder.c_str(), 0700);
        }
        m_fd = open((storePath + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd < 0) {
            m_error = errno;
            return;
        }
        while (flock(m_fd, LOCK_EX) != 0) {
            // A signal can interrupt the wait, which is then simply taken up again.
            if (errno != EINTR) {
                m_error = errno;
                break;
            }
        }
    }
    ~FileLock() {
        if (m_fd >= 0) close(m_fd); // releases the lock
    }
    int Error() const { return m_error; }

private:
    int m_fd = -1;
    int m_error = 0;
};

} // namespace

// Does not read the file: m_signature starts empty, so the first Refresh does.
CSettingsStore::CSettingsStore(std::string filePath) : m_path(std::move(filePath)), m_data(std::make_unique<Data>()) {}
// Defined here because unique_ptr needs the complete Data type to delete it.
CSettingsStore::~CSettingsStore() = default;

std::string CSettingsStore::UserStorePath() {
    std::string base;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored, as its meaning would change with the working
    // directory.
    if (xdg && xdg[0] == '/') base = xdg;
    else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) {
            struct passwd* pw = getpwuid(getuid());
            home = pw ? pw->pw_dir : nullptr;
        }
        base = std::string(home && *home ? home : ".") + "/.config";
    }
    return base + "/kelvor2/settings.reg";
}

CSettingsStore& CSettingsStore::User() {
    static std::mutex s_mutex;
    // Never destroyed, so that settings can still be used while other statics are torn down.
    static auto* s_stores = new std::map<std::string, std::unique_ptr<CSettingsStore>>;
    // Worked out on every call, so a changed environment leads to another store, while references
    // handed out earlier stay valid because entries are never removed.
    std::string path = UserStorePath();
    std::lock_guard<std::mutex> lock(s_mutex);
    auto& store = (*s_stores)[path];
    if (!store) store = std::make_unique<CSettingsStore>(path);
    return *store;
}

bool CSettingsStore::ValidKeyPath(const std::string& keyPath) {
    if (SplitKey(keyPath).empty()) return false;
    // Key paths are written to the file without escapes, so a line break in one would split its
    // header.
    return std::none_of(keyPath.begin(), keyPath.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

bool CSettingsStore::Refresh() {
    // Taken before the read: if the file is replaced in between, the stored signature is the older
    // one and the next call reads again.
    std::string sig = FileSignature(m_path);
    if (sig == m_signature) return true;
    std::string text;
    if (!ReadWholeFile(m_path, text)) return false; // unreadable now: keep what was read before
    m_data->Parse(text);
    m_signature = sig;
    return true;
}

// The mutex holds off other threads and the file lock other processes. The change must not call a
// public method that takes m_mutex, as that would deadlock; a nonzero result from it drops the
// edit and nothing is written.
template <class F> CSettingsStore::Status CSettingsStore::Modify(F change) {
    std::lock_guard<std::mutex> guard(m_mutex);
    FileLock lock(m_path);
    if (lock.Error()) return lock.Error();
    m_signature.clear(); // read afresh under the lock
    // Stopping here keeps a store that could not be read from being overwritten with old data.
    if (!Refresh()) return EIO;
    // Working on a copy leaves the cached data as read if the change or the write fails.
    Data copy = *m_data;
    Status status = change(copy);
    if (status != 0) return status;
    if (Status err = ReplaceFile(m_path, copy.Write())) return err;
    *m_data = std::move(copy);
    // Taken while the file lock is still held, so that it describes the text just written and the
    // next read need not parse it again.
    m_signature = FileSignature(m_path);
    return 0;
}

bool CSettingsStore::KeyExists(const std::string& keyPath) {
    if (!ValidKeyPath(keyPath)) return false;
    std::lock_guard<std::mutex> guard(m_mutex);
    Refresh();
    return m_data->Exists(keyPath);
}

CSettingsStore::Status CSettingsStore::CreateKey(const std::string& keyPath, bool* pCreated) {
    if (pCreated) *pCreated = false;
    if (!ValidKeyPath(keyPath)) return EINVAL;
    {
        // A key that already exists costs no file lock and no write. The block ends before Modify
        // because it locks the same mutex, which is not recursive.
        std::lock_guard<std::mutex> guard(m_mutex);
        Refresh();
        if (m_data->Exists(keyPath)) return 0;
    }
    return Modify([&](Data& d) {
        // Looks again on fresh data: if another process made the key since the check above,
        // *pCreated stays false.
        d.Create(keyPath, pCreated);
        return 0;
    });
}

CSettingsStore::Status CSettingsStore::DeleteKey(const std::string& keyPath, bool bRecursive) {
    if (!ValidKeyPath(keyPath)) return EINVAL;
    if (SplitKey(keyPath).size() == 1) return EINVAL;
    return Modify([&](Data& d) {
        if (!d.Find(keyPath)) return ENOENT;
        // The ids are copied out first, so that erasing does not disturb the walk over the map.
        std::vector<std::string> below = d.Below(keyPath, true);
        if (!below.empty() && !bRecursive) return EEXIST;
        for (const std::string& id : below) d.keys.erase(id);
        d.keys.erase(Data::Id(keyPath));
        return 0;
    });
}

std::optional<CSettingsStore::Value> CSettingsStore::GetValue(const std::string& keyPath, const std::string& name) {
    if (!ValidKeyPath(keyPath)) return std::nullopt;
    std::lock_guard<std::mutex> guard(m_mutex);
    Refresh();
    Data::Key* key = m_data->Find(keyPath);
    Data::NamedValue* v = key ? key->Find(name) : nullptr;
    if (!v) return std::nullopt;
    // Returned as a copy, since v points into data that the next Refresh may replace once the
    // mutex is free.
    return v->value;
}

CSettingsStore::Status CSettingsStore::SetValue(const std::string& keyPath, const std::string& name, const Value& value) {
    if (!ValidKeyPath(keyPath)) return EINVAL;
    return Modify([&](Data& d) {
        // Only a root may be added by Create below; for a longer path this check keeps a key
        // deleted meanwhile from coming back.
        if (SplitKey(keyPath).size() > 1 && !d.Find(keyPath)) return ENOENT;
        Data::Key& key = d.Create(keyPath, nullptr);
        // Replaces the type along with the data, but keeps the spelling and place of the name.
        if (Data::NamedValue* existing = key.Find(name)) existing->value = value;
        else key.values.push_back({name, value});
        return 0;
    });
}

CSettingsStore::Status CSettingsStore::DeleteValue(const std::string& keyPath, const std::string& name) {
    if (!ValidKeyPath(keyPath)) return EINVAL;
    return Modify([&](Data& d) {
        Data::Key* key = d.Find(keyPath);
        if (!key) return ENOENT;
        auto it = std::find_if(key->values.begin(), key->values.end(),
                               [&](const Data::NamedValue& v) { return EqualNoCase(v.name, name); });
        if (it == key->values.end()) return ENOENT;
        key->values.erase(it);
        return 0;
    });
}

std::vector<std::string> CSettingsStore::GetValueNames(const std::string& keyPath) {
    std::vector<std::string> names;
    if (!ValidKeyPath(keyPath)) return names;
    std::lock_guard<std::mutex> guard(m_mutex);
    Refresh();
    if (Data::Key* key = m_data->Find(keyPath))
        for (const Data::NamedValue& v : key->values) names.push_back(v.name);
    return names;
}

std::vector<std::string> CSettingsStore::GetSubKeyNames(const std::string& keyPath) {
    std::vector<std::string> names;
    if (!ValidKeyPath(keyPath)) return names;
    std::lock_guard<std::mutex> guard(m_mutex);
    Refresh();
    for (const std::string& id : m_data->Below(keyPath, false)) {
        // The ids are folded, so the name to show comes from the stored path. They were just taken
        // from keys, so the lookup adds no entry.
        const std::string& path = m_data->keys[id].path;
        names.push_back(path.substr(path.rfind('\\') + 1));
    }
    return names;
}
