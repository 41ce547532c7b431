/*
 * Opens a file or address for the user, and works out which command the desktop would use for a
 * file. AfxShellOpen hands the target to an installed handler or else starts xdg-open; the handler
 * is the only shared state and g_shellMutex guards it. DesktopOpenCommand starts nothing: it goes
 * from file name to MIME type, from type to desktop entry ids, from id to entry file, and from its
 * Exec line to an argument list. Every lookup reads the files anew and takes folders in order of
 * importance, so an earlier folder overrides a later one.
 */
#include "platform/base/Shell.h"

#include <spawn.h>
#include <sys/wait.h>

#include <sys/stat.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <utility>
#include <string>
#include <thread>

extern char** environ;

namespace {
// Held only while g_handler is read or replaced, never while a handler runs.
std::mutex g_shellMutex;
ShellOpenHandler g_handler;
} // namespace

ShellOpenHandler AfxSetShellOpenHandler(ShellOpenHandler handler) {
    std::lock_guard<std::mutex> lock(g_shellMutex);
    // The old handler is moved out and returned, so a caller can put it back when done.
    return std::exchange(g_handler, std::move(handler));
}

BOOL AfxShellOpen(LPCTSTR lpszTarget) {
    const CString target = lpszTarget ? lpszTarget : "";
    if (target.IsEmpty()) return FALSE;
    ShellOpenHandler handler;
    {
        std::lock_guard<std::mutex> lock(g_shellMutex);
        // The copy lets the handler run after the lock is released. A handler that itself calls
        // AfxSetShellOpenHandler would otherwise block on a mutex its own thread holds, and a
        // replacement made meanwhile cannot destroy the one running.
        handler = g_handler;
    }
    if (handler) return handler(target);
    // xdg-open itself returns once the handler runs; it is reaped on a thread of its own
    // so that no zombie stays behind and the caller never waits.
    char program[] = "xdg-open";
    // posix_spawnp takes pointers to writable chars, so the target is copied into a string that
    // lives past the call.
    std::string arg = target.GetString();
    char* argv[] = {program, arg.data(), nullptr};
    pid_t pid = 0;
    // The result is an error number, not -1, so anything but zero is a failure.
    if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0) return FALSE;
    // pid is captured by value because the detached thread outlives this call's frame.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return TRUE;
}

// ---- the desktop's program for a file ---------------------------------------------------------

namespace {

std::string EnvOr(const char* pszName, const std::string& strDefault) {
    const char* psz = std::getenv(pszName);
    // A variable set to nothing counts as unset, so an empty XDG variable still gets its default.
    return psz && *psz ? std::string(psz) : strDefault;
}

// Empty pieces are left out, so the closing separator in "a.desktop;b.desktop;" adds no third
// entry.
std::vector<std::string> SplitList(const std::string& text, char cSeparator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, cSeparator))
        if (!part.empty()) parts.push_back(part);
    return parts;
}

std::string Home() { return EnvOr("HOME", "/"); }

// The data folders, most important first: $XDG_DATA_HOME, then $XDG_DATA_DIRS.
std::vector<std::string> DataFolders() {
    std::vector<std::string> folders{EnvOr("XDG_DATA_HOME", Home() + "/.local/share")};
    for (const std::string& f : SplitList(EnvOr("XDG_DATA_DIRS", "/usr/local/share:/usr/share"), ':')) folders.push_back(f);
    return folders;
}

std::vector<std::string> ConfigFolders() {
    std::vector<std::string> folders{EnvOr("XDG_CONFIG_HOME", Home() + "/.config")};
    for (const std::string& f : SplitList(EnvOr("XDG_CONFIG_DIRS", "/etc/xdg"), ':')) folders.push_back(f);
    return folders;
}

bool IsFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string Lower(std::string text) {
    // tolower is defined only for unsigned char values and EOF; a plain char from a UTF-8 name may
    // be negative.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The MIME type of the file name by the "*.ext" globs of the shared MIME database (globs2:
// "weight:type:glob", globs: "type:glob"); the heaviest, then the longest, match wins.
std::string MimeTypeOf(const std::string& strPath) {
    const std::size_t nSlash = strPath.rfind('/');
    // Name and globs are both lowered, so "PHOTO.JPG" matches "*.jpg".
    const std::string name = Lower(nSlash == std::string::npos ? strPath : strPath.substr(nSlash + 1));
    std::string best;
    int nBestWeight = -1;
    std::size_t nBestLength = 0;
    for (const std::string& folder : DataFolders()) {
        for (const char* pszFile : {"/mime/globs2", "/mime/globs"}) {
            std::ifstream in(folder + pszFile);
            const bool bWeighted = std::string(pszFile) == "/mime/globs2";
            for (std::string line; std::getline(in, line);) {
                if (line.empty() || line[0] == '#') continue;
                std::vector<std::string> fields;
                std::size_t nStart = 0;
                for (std::size_t i = 0; i <= line.size(); ++i)
                    if (i == line.size() || line[i] == ':') {
                        fields.push_back(line.substr(nStart, i - nStart));
                        nStart = i + 1;
                    }
                // In "50:text/plain:*.txt" the type is field 1 and the glob field 2; without the
                // weight both move one place left. A line with too few fields is passed over.
                const std::size_t nType = bWeighted ? 1 : 0;
                if (fields.size() < nType + 2) continue;
                const std::string glob = Lower(fields[nType + 1]);
                // Only a star followed by literal text can be tested as a suffix. Globs such as
                // "makefile" or "*.[ch]" are passed over, and so is a lone "*", which would match
                // everything.
                if (glob.size() < 2 || glob[0] != '*' || glob.find_first_of("*?[", 1) != std::string::npos) continue;
                const std::string suffix = glob.substr(1);
                if (name.size() < suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
                    continue;
                // Lines of the unweighted file get 50, so they compete on equal terms with entries
                // of that weight in globs2.
                const int nWeight = bWeighted ? std::atoi(fields[0].c_str()) : 50;
                // For "x.tar.gz", "*.gz" and "*.tar.gz" at weight 50 both match; the suffix of 7
                // bytes beats the one of 3. On a full tie the first one read stays, and globs2 is
                // read before globs.
                if (nWeight > nBestWeight || (nWeight == nBestWeight && suffix.size() > nBestLength)) {
                    best = fields[nType];
                    nBestWeight = nWeight;
                    nBestLength = suffix.size();
                }
            }
        }
        if (!best.empty()) break;  // the folders before hold the more important globs
    }
    return best;
}

// The desktop entries listed for the type in the group of the file ("type=a.desktop;b.desktop;").
std::vector<std::string> ListedEntries(const std::string& strFile, const std::string& strGroup, const std::string& type) {
    std::ifstream in(strFile);
    bool bInGroup = false;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] == '[') {
            bInGroup = line == "[" + strGroup + "]";
            continue;
        }
        // The "=" belongs to the comparison, so a search for "text/x" does not stop at a line for
        // "text/xml".
        if (!bInGroup || line.compare(0, type.size() + 1, type + "=") != 0) continue;
        // The first line for the type in this file decides; later ones are not merged in.
        return SplitList(line.substr(type.size() + 1), ';');
    }
    return {};
}

std::string DesktopEntryPath(const std::string& id) {
    for (const std::string& folder : DataFolders()) {
        // The first folder that holds the id wins, so a user's own entry hides a system one of the
        // same name.
        const std::string path = folder + "/applications/" + id;
        if (IsFile(path)) return path;
    }
    return {};
}

// The "Exec" value of the desktop entry's main group.
std::string ExecLine(const std::string& strEntry) {
    std::ifstream in(strEntry);
    bool bMain = false;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] == '[') {
            // Other groups, such as those for extra actions, may carry an Exec of their own, which
            // must not be taken for the main command.
            bMain = line == "[Desktop Entry]";
            continue;
        }
        if (bMain && line.compare(0, 5, "Exec=") == 0) return line.substr(5);
    }
    return {};
}

// The arguments of an Exec value: split at blanks outside double quotes, the quoted escapes
// undone, the file in place of %f, %F, %u and %U (appended when none is there), "%%" a percent
// sign, the other field codes dropped.
std::vector<std::string> ExecArguments(const std::string& exec, const std::string& strPath) {
    // The value is split before the path goes in, so a path with blanks stays one argument. With
    // the path "/a b.txt", the value `app --title "My App" %f` gives app, --title, My App and /a
    // b.txt.
    std::vector<std::string> args;
    std::string arg;
    // bArg records that an argument has begun even if it has no text yet, so "" in quotes still
    // yields an empty argument.
    bool bArg = false, bQuoted = false, bFile = false;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (bQuoted) {
            if (c == '"') {
                bQuoted = false;
            } else if (c == '\\' && i + 1 < exec.size()) {
                arg += exec[++i];
            } else {
                arg += c;
            }
            continue;
        }
        if (c == ' ' || c == '\t') {
            if (bArg) args.push_back(arg);
            arg.clear();
            bArg = false;
            continue;
        }
        bArg = true;
        if (c == '"') {
            bQuoted = true;
        } else if (c == '%' && i + 1 < exec.size()) {
            const char code = exec[++i];
            if (code == '%') {
                arg += '%';
            } else if (code == 'f' || code == 'F' || code == 'u' || code == 'U') {
                // The path joins the text already collected: "--file=%f" becomes one argument, not
                // two.
                arg += strPath;
                bFile = true;
            } else if (arg.empty() && (i + 1 == exec.size() || exec[i + 1] == ' ' || exec[i + 1] == '\t')) {
                bArg = false;  // a field code standing alone goes with its place
            }
        } else {
            arg += c;
        }
    }
    if (bArg) args.push_back(arg);
    // An empty value stays an empty list; appending the path to it would make the file itself the
    // program to run.
    if (!args.empty() && !bFile) args.push_back(strPath);
    return args;
}

}  // namespace

// Walks the lists until one id leads to a usable command. An id without an entry file, or an entry
// without an Exec value, is passed over for the next, so a leftover of a removed program does not
// end the search.
std::vector<std::string> DesktopOpenCommand(const std::string& strPath) {
    const std::string type = MimeTypeOf(strPath);
    if (type.empty()) return {};
    // The mimeapps.list files in the order of their importance, then the MIME caches.
    std::vector<std::pair<std::string, std::string>> lists;
    for (const std::string& folder : ConfigFolders()) lists.emplace_back(folder + "/mimeapps.list", "Default Applications");
    for (const std::string& folder : DataFolders())
        lists.emplace_back(folder + "/applications/mimeapps.list", "Default Applications");
    for (const std::string& folder : DataFolders())
        lists.emplace_back(folder + "/applications/mimeinfo.cache", "MIME Cache");
    for (const auto& [file, group] : lists) {
        for (const std::string& id : ListedEntries(file, group, type)) {
            const std::string entry = DesktopEntryPath(id);
            if (entry.empty()) continue;
            std::vector<std::string> args = ExecArguments(ExecLine(entry), strPath);
            if (!args.empty()) return args;
        }
    }
    return {};
}
