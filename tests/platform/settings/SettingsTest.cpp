/*
 * Exercises a registry emulation that keeps its keys and values in a text file: the Win32-style
 * functions, the CRegKey wrapper, the CSettingsStore behind them and the CAppProfile layer on top.
 * The fixture points XDG_CONFIG_HOME at a new temporary directory before each test, so all of them
 * meet in kelvor2/settings.reg below it. Tests change the store through one layer and read it back
 * through another, through a second process or from the raw text, which shows that data reached
 * the disk and not just memory. Child processes report through their exit codes, because an
 * expectation that fails in a child is not recorded in the parent.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/base/AtomicFile.h"
#include "platform/settings/Profile.h"
#include "platform/settings/Registry.h"
#include "platform/settings/SettingsStore.h"

namespace {

// Relative to HKEY_CURRENT_USER. CSettingsStore takes the root as part of the path text, so tests
// that use it directly put "HKEY_CURRENT_USER\\" in front.
const char kSettingsKey[] = "Software\\Tarvelle and Associates\\KELVOR2\\Settings";

// Every test gets an empty configuration folder of its own.
class Settings : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("XDG_CONFIG_HOME");
        // Kept apart from the text, so that a variable that was set but empty is restored as
        // empty, while one that was not set is removed again.
        m_hadOld = old != nullptr;
        if (old) m_old = old;
        std::string templ = std::filesystem::temp_directory_path().string() + "/kvsettings-XXXXXX";
        // mkdtemp replaces the six X in place, so it needs the string's own writable buffer;
        // afterwards templ holds the real directory name.
        ASSERT_NE(nullptr, mkdtemp(templ.data()));
        m_home = templ;
        setenv("XDG_CONFIG_HOME", m_home.c_str(), 1);
    }
    void TearDown() override {
        if (m_hadOld) setenv("XDG_CONFIG_HOME", m_old.c_str(), 1);
        else unsetenv("XDG_CONFIG_HOME");
        // With an error code, remove_all reports a failed clean-up here instead of throwing a
        // filesystem error out of TearDown.
        std::error_code ec;
        std::filesystem::remove_all(m_home, ec);
    }
    std::string StoreFile() const { return m_home + "/kelvor2/settings.reg"; }
    // A file that cannot be opened gives an empty string, so a search in the result fails as an
    // ordinary expectation.
    std::string StoreText() const {
        std::ifstream in(StoreFile());
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Runs body in a child process and waits for it; the child's exit code is body's result.
    static int InChild(const std::function<int()>& body) {
        pid_t pid = fork();
        // _exit skips the exit handlers and the stdio buffers copied from the parent, which would
        // otherwise run or be printed twice. The status carries 8 bits, so body should return
        // small codes such as 0 and 1.
        if (pid == 0) _exit(body());
        int status = 0;
        waitpid(pid, &status, 0);
        // -1 lies outside the 0 to 255 of a normal exit, so a child killed by a signal cannot pass
        // for one that returned a result.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string m_home;

private:
    bool m_hadOld = false;
    std::string m_old;
};

// Returns 0 both for a stored 0 and for a failed query; pass result where the difference matters.
DWORD QueryDword(HKEY key, const char* name, LONG* result = nullptr) {
    DWORD value = 0, type = 0, size = sizeof value;
    LONG r = RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size);
    if (result) *result = r;
    return value;
}

// Works on a bare handle and returns the raw status, so tests can also try it with read-only and
// closed handles.
LONG SetDword(HKEY key, const char* name, DWORD value) {
    return RegSetValueEx(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

TEST_F(Settings, WrittenByOneProcessReadByTheNext) {
    HKEY key = nullptr;
    DWORD disposition = 0;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyEx(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                            KEY_ALL_ACCESS, nullptr, &key, &disposition));
    EXPECT_EQ(REG_CREATED_NEW_KEY, disposition);
    LONG r;
    QueryDword(key, "Language", &r);
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, r); // never written: missing, not 0

    EXPECT_EQ(0, InChild([] {
        CRegKey k;
        // The chain stops at the first call that fails and turns it into exit code 1; 0 means that
        // both values were written.
        return k.Create(HKEY_CURRENT_USER, kSettingsKey) == ERROR_SUCCESS && k.SetDWORDValue("Language", 17) == 0 &&
                       k.SetStringValue("LatestProjectFolder", "/home/u/Projects") == 0
                   ? 0
                   : 1;
    }));

    // The open handle sees the other process's values.
    EXPECT_EQ(17u, QueryDword(key, "Language", &r));
    EXPECT_EQ(ERROR_SUCCESS, r);
    EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(key));

    CRegKey again;
    ASSERT_EQ(ERROR_SUCCESS, again.Open(HKEY_CURRENT_USER, kSettingsKey, KEY_READ));
    CString folder;
    EXPECT_EQ(ERROR_SUCCESS, again.QueryStringValue("LatestProjectFolder", folder));
    EXPECT_EQ(CString("/home/u/Projects"), folder);
    // Starts at 5 so that the check after the query can tell an untouched output from one that was
    // set to 0.
    DWORD dw = 5;
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, again.QueryDWORDValue("AutoCheckLastVer", dw));
    EXPECT_EQ(5u, dw);

    // A fresh store object reads the same from disk, and the file is readable text.
    CSettingsStore fresh(StoreFile());
    // Asks for "language" although "Language" was stored: value names match without regard to
    // case, while the text below shows that the file keeps the spelling of the writer.
    auto v = fresh.GetValue(std::string("HKEY_CURRENT_USER\\") + kSettingsKey, "language");
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(DWORD(REG_DWORD), v->type);
    // 17 is 0x11, written as eight hex digits and ended by a bare line feed.
    EXPECT_NE(std::string::npos, StoreText().find("\"Language\"=dword:00000011\n"));
}

// Four processes add 20 values and 20 subkeys each to the same key at the same time. A writer that
// saved a stale copy of the file would drop entries of the others, and the totals of 80 would come
// out short.
TEST_F(Settings, ConcurrentWritersLoseNothing) {
    const int kProcesses = 4, kValues = 20;
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        pid_t pid = fork();
        if (pid == 0) {
            int failures = 0;
            for (int i = 0; i < kValues; ++i) {
                CRegKey shared, own;
                std::string name = "P" + std::to_string(p) + "_" + std::to_string(i);
                // Each comparison adds 0 or 1, so the child carries on after a failure and reports
                // once at the end.
                failures += shared.Create(HKEY_CURRENT_USER, kSettingsKey) != ERROR_SUCCESS;
                failures += shared.SetDWORDValue(name.c_str(), static_cast<DWORD>(i)) != ERROR_SUCCESS;
                std::string ownKey = std::string(kSettingsKey) + "\\" + name;
                failures += own.Create(HKEY_CURRENT_USER, ownKey.c_str()) != ERROR_SUCCESS;
            }
            // Leaving here also keeps the child from going on with the outer loop and forking
            // children of its own.
            _exit(failures ? 1 : 0);
        }
        children.push_back(pid);
    }
    // All writers must have ended before the store is counted, or entries still to come would look
    // lost.
    for (pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    CRegKey key;
    ASSERT_EQ(ERROR_SUCCESS, key.Open(HKEY_CURRENT_USER, kSettingsKey));
    // Values and subkeys carry the same names, P0_0 to P3_19, and are counted separately: 4 * 20 =
    // 80 of each.
    EXPECT_EQ(size_t(kProcesses * kValues), key.GetValueNames().size());
    EXPECT_EQ(size_t(kProcesses * kValues), key.GetSubKeyNames().size());
    for (int p = 0; p < kProcesses; ++p)
        for (int i = 0; i < kValues; ++i) {
            DWORD v = 0;
            std::string name = "P" + std::to_string(p) + "_" + std::to_string(i);
            EXPECT_EQ(ERROR_SUCCESS, key.QueryDWORDValue(name.c_str(), v)) << name;
            EXPECT_EQ(DWORD(i), v);
        }
    // Every change went through a temporary file that was renamed into place.
    for (const auto& e : std::filesystem::directory_iterator(m_home + "/kelvor2"))
        EXPECT_EQ(std::string::npos, e.path().filename().string().find(".tmp")) << e.path();
}

TEST_F(Settings, QueryFollowsTheWin32Contract) {
    CRegKey key;
    ASSERT_EQ(ERROR_SUCCESS, key.Create(HKEY_CURRENT_USER, kSettingsKey));
    ASSERT_EQ(ERROR_SUCCESS, key.SetStringValue("Name", "abc"));

    DWORD type = 0, size = 0;
    // Without a data buffer the call just reports the type and the size needed.
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueEx(key, "Name", nullptr, &type, nullptr, &size));
    EXPECT_EQ(DWORD(REG_SZ), type);
    EXPECT_EQ(4u, size); // terminator counted
    char small[3];
    // The size is both input and output, so it is set again before each call: 3 goes in as the
    // capacity, 4 comes back as the need.
    size = sizeof small;
    EXPECT_EQ(ERROR_MORE_DATA, RegQueryValueEx(key, "Name", nullptr, &type, reinterpret_cast<LPBYTE>(small), &size));
    EXPECT_EQ(4u, size);
    char buf[256];
    size = sizeof buf;
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueEx(key, "NAME", nullptr, nullptr, reinterpret_cast<LPBYTE>(buf), &size));
    EXPECT_STREQ("abc", buf);
    EXPECT_EQ(ERROR_INVALID_PARAMETER, RegQueryValueEx(key, "Name", nullptr, nullptr, reinterpret_cast<LPBYTE>(buf), nullptr));

    // A value of another type is not taken as a DWORD, and a DWORD must be 4 bytes.
    DWORD dw = 0;
    // "abc" with its terminator is 4 bytes, exactly the size of a DWORD, so the stored type alone
    // can cause this refusal.
    EXPECT_EQ(ERROR_INVALID_DATA, key.QueryDWORDValue("Name", dw));
    EXPECT_EQ(ERROR_INVALID_PARAMETER, RegSetValueEx(key, "Bad", 0, REG_DWORD, reinterpret_cast<const BYTE*>("ab"), 2));
    // 0xFFFFFFFF is an ordinary value here.
    EXPECT_EQ(ERROR_SUCCESS, key.SetDWORDValue("All", 0xFFFFFFFFu));
    EXPECT_EQ(ERROR_SUCCESS, key.QueryDWORDValue("all", dw));
    EXPECT_EQ(0xFFFFFFFFu, dw);

    // Keys are found without regard to case; opening a missing key fails.
    HKEY h = nullptr;
    // This parent key was never created by name; creating the longer path made it on the way.
    EXPECT_EQ(ERROR_SUCCESS, RegOpenKeyEx(HKEY_CURRENT_USER, "software\\TARVELLE AND ASSOCIATES\\kelvor2", 0, KEY_READ, &h));
    EXPECT_EQ(ERROR_ACCESS_DENIED, SetDword(h, "X", 1)); // opened for reading only
    EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(h));
    EXPECT_EQ(ERROR_INVALID_HANDLE, RegCloseKey(h));
    EXPECT_EQ(ERROR_INVALID_HANDLE, SetDword(h, "X", 1)); // closed handle: an error, not a crash
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Nobody", 0, KEY_READ, &h));
    // h still held the closed handle, so this shows that a failed open resets the output to null.
    EXPECT_EQ(nullptr, h);
    EXPECT_EQ(ERROR_INVALID_PARAMETER, RegCreateKeyEx(HKEY_CURRENT_USER, "Bad\nName", 0, nullptr, 0, KEY_ALL_ACCESS,
                                                      nullptr, &h, nullptr));
    DWORD disposition = 0;
    ASSERT_EQ(ERROR_SUCCESS, key.Close());
    // The same call reported REG_CREATED_NEW_KEY for a missing key in the first test; closing a
    // handle leaves the key in place.
    EXPECT_EQ(ERROR_SUCCESS, key.Create(HKEY_CURRENT_USER, kSettingsKey, KEY_ALL_ACCESS, &disposition));
    EXPECT_EQ(REG_OPENED_EXISTING_KEY, disposition);
}

TEST_F(Settings, DeleteAndEnumerate) {
    CRegKey key;
    ASSERT_EQ(ERROR_SUCCESS, key.Create(HKEY_CURRENT_USER, kSettingsKey));
    // Neither sorted nor reversed, so the enumeration below can tell stored order from name order.
    for (const char* name : {"Zeta", "Alpha", "Mid"}) ASSERT_EQ(ERROR_SUCCESS, key.SetDWORDValue(name, 1));
    CRegKey sub;
    // "A\\Deep" creates two levels, which gives A a subkey for the deletion checks further down.
    for (const char* name : {"b", "A\\Deep", "c"}) ASSERT_EQ(ERROR_SUCCESS, sub.Create(key, name));

    // Values in the order stored, subkeys in name order.
    char name[64];
    // Goes in as the capacity of name and comes back as the length without the terminator, 4 for
    // "Zeta"; hence the reset before each further call.
    DWORD cch = sizeof name, type = 0;
    EXPECT_EQ(ERROR_SUCCESS, RegEnumValue(key, 0, name, &cch, nullptr, &type, nullptr, nullptr));
    EXPECT_STREQ("Zeta", name);
    EXPECT_EQ(4u, cch);
    EXPECT_EQ(DWORD(REG_DWORD), type);
    cch = sizeof name;
    EXPECT_EQ(ERROR_NO_MORE_ITEMS, RegEnumValue(key, 3, name, &cch, nullptr, nullptr, nullptr, nullptr));
    std::vector<CString> keys;
    for (DWORD i = 0;; ++i) {
        cch = sizeof name;
        if (RegEnumKeyEx(key, i, name, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        keys.emplace_back(name);
    }
    EXPECT_EQ((std::vector<CString>{"A", "b", "c"}), keys);

    EXPECT_EQ(ERROR_SUCCESS, key.DeleteValue("mid"));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, key.DeleteValue("Mid"));
    EXPECT_EQ((std::vector<CString>{"Zeta", "Alpha"}), key.GetValueNames());
    // DeleteSubKey takes just keys without subkeys: A still holds Deep and is refused, b goes, and
    // RecurseDeleteKey then removes A together with Deep.
    EXPECT_EQ(ERROR_ACCESS_DENIED, key.DeleteSubKey("A")); // has a subkey
    EXPECT_EQ(ERROR_SUCCESS, key.DeleteSubKey("b"));
    EXPECT_EQ(ERROR_SUCCESS, key.RecurseDeleteKey("a"));
    EXPECT_EQ((std::vector<CString>{"c"}), key.GetSubKeyNames());

    // Writing into a key that another handle deleted fails instead of bringing it back.
    ASSERT_EQ(ERROR_SUCCESS, sub.Open(key, "c"));
    // sub stays open across the deletion, so the write that follows goes through a handle whose
    // key is gone.
    EXPECT_EQ(ERROR_SUCCESS, RegDeleteTree(key, "c"));
    EXPECT_EQ(ERROR_KEY_DELETED, sub.SetDWORDValue("X", 1));
    EXPECT_EQ(ERROR_SUCCESS, RegDeleteTree(key, nullptr)); // empties the key itself
    EXPECT_TRUE(key.GetValueNames().empty());
}

TEST_F(Settings, TextFormRoundTripsAndSurvivesDamage) {
    const std::string keyPath = std::string("HKEY_CURRENT_USER\\") + kSettingsKey;
    // A quote, a backslash, a line break, a tab, a control character and a multi-byte UTF-8
    // character: text that would break a quoted one-line entry if it were stored unescaped.
    const std::string odd = "quote\" back\\slash\nnew line\ttab \x01 \xE6\x97\xA5";
    {
        // The inner scope ends this store before the file is damaged; the second store further
        // down has to load everything from the text.
        CSettingsStore store(StoreFile());
        ASSERT_EQ(0, store.CreateKey(keyPath));
        ASSERT_EQ(0, store.SetValue(keyPath, "odd \"name\"", {REG_SZ, odd}));
        ASSERT_EQ(0, store.SetValue(keyPath, "", {REG_SZ, "default"}));
        // The length is given because the data starts with a zero byte, at which a plain C string
        // would end.
        ASSERT_EQ(0, store.SetValue(keyPath, "Bar", {REG_BINARY, std::string("\x00\xff\x10", 3)}));
        ASSERT_EQ(0, store.SetValue(keyPath, "Multi", {7, std::string("a\0b\0\0", 5)}));
    }
    // Damage: an unknown line and a broken value among good ones.
    std::string text = StoreText();
    // The temporary stream is closed at the end of this statement, so the lines are on disk before
    // the next store opens the file. They end in CR LF, unlike the store's own lines, and "After"
    // must still be read.
    std::ofstream(StoreFile(), std::ios::app) << "garbage\r\n\"Broken\"=dword:xyz\r\n\"After\"=dword:00000002\r\n";

    CSettingsStore store(StoreFile());
    EXPECT_EQ(odd, store.GetValue(keyPath, "ODD \"NAME\"")->data);
    EXPECT_EQ("default", store.GetValue(keyPath, "")->data);
    EXPECT_EQ(std::string("\x00\xff\x10", 3), store.GetValue(keyPath, "Bar")->data);
    EXPECT_EQ((CSettingsStore::Value{7, std::string("a\0b\0\0", 5)}), *store.GetValue(keyPath, "Multi"));
    EXPECT_FALSE(store.GetValue(keyPath, "Broken").has_value());
    // The store holds a DWORD as its raw bytes, low byte first: 2 becomes 02 00 00 00.
    EXPECT_EQ(std::string("\x02\0\0\0", 4), store.GetValue(keyPath, "After")->data);
    EXPECT_NE(std::string::npos, text.find("\"Bar\"=hex:00,ff,10\n"));
}

TEST_F(Settings, FailedWriteKeepsTheStore) {
    CRegKey key;
    ASSERT_EQ(ERROR_SUCCESS, key.Create(HKEY_CURRENT_USER, kSettingsKey));
    ASSERT_EQ(ERROR_SUCCESS, key.SetDWORDValue("Kept", 1));
    // Writes that fail (as on a full disk), even for root.
    AfxSetAtomicWriteFaultHook([](AtomicWriteStep step) {
        // Fails just the write step; the other steps go on as usual.
        return step == AtomicWriteStep::write ? AtomicWriteFault::fail : AtomicWriteFault::none;
    });
    EXPECT_NE(ERROR_SUCCESS, key.SetDWORDValue("Kept", 2));
    EXPECT_NE(ERROR_SUCCESS, key.SetDWORDValue("New", 3));
    // The hook outlives the calls it was meant for, so it is removed before anything else needs to
    // write.
    AfxSetAtomicWriteFaultHook(nullptr);
    DWORD v = 0;
    EXPECT_EQ(ERROR_SUCCESS, key.QueryDWORDValue("Kept", v));
    EXPECT_EQ(1u, v);
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, key.QueryDWORDValue("New", v));
    // A fresh store reads the disk: one name is left, so "New" did not reach the file, just as the
    // open handle does not see it.
    EXPECT_EQ(1u, CSettingsStore(StoreFile()).GetValueNames(std::string("HKEY_CURRENT_USER\\") + kSettingsKey).size());
}

TEST_F(Settings, ApplicationProfile) {
    CAppProfile profile;
    profile.SetRegistryKey("Tarvelle and Associates");
    profile.SetProfileName("KELVOR2");
    EXPECT_EQ(CString("Software\\Tarvelle and Associates\\KELVOR2"), profile.GetAppKeyPath());

    EXPECT_EQ(CString("0.0.0.0"), profile.GetProfileString("QBX", "IP", "0.0.0.0"));
    EXPECT_EQ(7u, profile.GetProfileInt("Settings", "Count", 7));
    EXPECT_TRUE(profile.WriteProfileString("QBX", "IP", "192.168.0.10"));
    EXPECT_TRUE(profile.WriteProfileInt("Settings", "Count", -3));
    const BYTE bar[] = {1, 2, 3};
    EXPECT_TRUE(profile.WriteProfileBinary("Customize", "State", bar, sizeof bar));

    EXPECT_EQ(CString("192.168.0.10"), profile.GetProfileString("QBX", "IP", "0.0.0.0"));
    // The profile returns unsigned numbers, so -3 comes back as 4294967293 and not as the default
    // 7.
    EXPECT_EQ(static_cast<UINT>(-3), profile.GetProfileInt("Settings", "Count", 7));
    EXPECT_EQ(11u, profile.GetProfileInt("QBX", "IP", 11)); // stored as text: the default
    std::vector<BYTE> state;
    EXPECT_TRUE(profile.GetProfileBinary("Customize", "State", state));
    EXPECT_EQ((std::vector<BYTE>{1, 2, 3}), state);

    // The values are where the class library put them.
    CRegKey key;
    // A profile section is a subkey below the application key, and its entries are values in it.
    ASSERT_EQ(ERROR_SUCCESS, key.Open(HKEY_CURRENT_USER, "Software\\Tarvelle and Associates\\KELVOR2\\QBX", KEY_READ));
    key.Close();

    EXPECT_TRUE(profile.WriteProfileString("QBX", "IP", nullptr)); // deletes the entry
    EXPECT_EQ(CString("none"), profile.GetProfileString("QBX", "IP", "none"));
    EXPECT_TRUE(profile.WriteProfileString("Settings", nullptr, nullptr)); // deletes the section
    EXPECT_NE(ERROR_SUCCESS, key.Open(HKEY_CURRENT_USER, "Software\\Tarvelle and Associates\\KELVOR2\\Settings"));
    // Deleting a section that no longer exists counts as success, so callers need not check for it
    // first.
    EXPECT_TRUE(profile.WriteProfileString("Settings", nullptr, nullptr)); // nothing left to delete
}

} // namespace
