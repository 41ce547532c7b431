/*
 * Runs the macros of a workbook by starting a companion program that lies beside it, and turns
 * that program's output and exit status into a VARIANT result. Argument slots are filled
 * beforehand and stay filled between runs until they are reset or cleared. A run checks the book,
 * turns the slots into command line texts, starts the program in the book's folder and waits for
 * it under a time limit shared by the whole process. Listing and searching macros start the same
 * program with --list. A small constant table of external modules, searched by id or by name,
 * closes the code.
 */
#include "automation/MacroCaller.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>

#include "automation/Dispatch.h"
#include "platform/base/Exception.h"
#include "platform/com/OleVariant.h"
#include "platform/com/HResult.h"
#include "platform/com/OleException.h"
#include "platform/ui/UiHost.h"
#include "platform/base/StringTable.h"

extern char** environ;

namespace {

// Message texts of the macro runs.
constexpr UINT kIdsMacroBookMissing = 8301;   // "The macro book %s or its program %s does not exist."
constexpr UINT kIdsMacroFailed = 8302;        // "The macro %s failed (exit status %d)."
constexpr UINT kIdsMacroNotStarted = 8303;    // "The macro program %s cannot be started."
constexpr UINT kIdsMacroTimedOut = 8304;      // "The macro %s did not end within %d seconds and was stopped."

// Marks a slot as an argument left out, the Automation convention for optional parameters. It
// overwrites the type without freeing anything, so a slot that may hold a string or an object must
// be cleared first.
void SetOmitted(VARIANT& v) {
    v.vt = VT_ERROR;
    v.scode = DISP_E_PARAMNOTFOUND;
}

void ClearOrThrow(VARIANT& v) {
    const HRESULT hr = VariantClear(&v);
    if (FAILED(hr)) AfxThrowOleException(hr);
}

bool IsOmitted(const VARIANT& v) { return v.vt == VT_ERROR && v.scode == DISP_E_PARAMNOTFOUND; }

// The range rule of the slot members.
bool SlotRange(int& nStart, int& nEnd) {
    // A start or end out of bounds selects all slots instead of failing, so (-1, 3) means the
    // whole array. Bounds that are valid but crossed, such as (3, 2), select nothing and give
    // false. nEnd is exclusive.
    if (nStart < 0 || nStart >= kMacroArgumentCount || nEnd <= 0 || nEnd > kMacroArgumentCount) {
        nStart = 0;
        nEnd = kMacroArgumentCount;
    }
    return nStart < nEnd;
}

void ShowText(UINT, const CString& strText) { AfxMessageBox(strText, MB_OK | MB_ICONEXCLAMATION); }

CString FolderOf(LPCTSTR lpszPath) {
    const std::string path = lpszPath ? lpszPath : "";
    const size_t slash = path.find_last_of('/');
    // A file directly under the root keeps its slash: "/book.xlsm" gives "/", not an empty text. A
    // path without a slash gives an empty folder, for which RunProgram leaves the working
    // directory as it is.
    return slash == std::string::npos ? CString() : CString(path.substr(0, slash == 0 ? 1 : slash).c_str());
}

CString FileNameOf(LPCTSTR lpszPath) {
    const std::string path = lpszPath ? lpszPath : "";
    const size_t slash = path.find_last_of('/');
    return CString(slash == std::string::npos ? path.c_str() : path.substr(slash + 1).c_str());
}

// The lookups below return the first match, so ids and names must stay unique; a later duplicate
// would never be found.
const tagEXTMODULE kExtModules[] = {
    {kExtModuleUpdateModel, "MACRO_UPDATE_MODEL", "KELVOR_UpdateModel", 7637},
    {kExtModuleImportLpTable, "MACRO_IMPORT_LP_TABLE", "KELVOR_ImportLpTable", 7638},
    {kExtModuleImportData, "MACRO_IMPORT_DATA", "KELVOR_ImportData", 7661},
};

}  // namespace

CMacroCaller::CMacroCaller() {
    for (VARIANT& v : m_args) {
        VariantInit(&v);
        SetOmitted(v);
    }
    VariantInit(&m_result);
}

// Failures of VariantClear are ignored here, unlike in the other members, because an exception
// leaving a destructor would end the program.
CMacroCaller::~CMacroCaller() {
    VariantClear(&m_result);
    for (VARIANT& v : m_args) VariantClear(&v);
}

// Frees the slots and marks them as left out again, so that RunMacro can drop them from the end of
// the command line.
void CMacroCaller::ResetArguments(int nStart, int nEnd) {
    if (!SlotRange(nStart, nEnd)) return;
    for (int i = nStart; i < nEnd; ++i) {
        ClearOrThrow(m_args[i]);
        SetOmitted(m_args[i]);
    }
}

// Leaves the slots VT_EMPTY, which does not count as left out: RunMacro still passes each of them
// as an empty text. Use ResetArguments to shorten the argument list.
void CMacroCaller::ClearArguments(int nStart, int nEnd) {
    if (!SlotRange(nStart, nEnd)) return;
    for (int i = nStart; i < nEnd; ++i) ClearOrThrow(m_args[i]);
}

void CMacroCaller::ClearResult() { ClearOrThrow(m_result); }

CString CMacroCaller::GetMacroProgramPath(LPCTSTR lpszBookPath) {
    std::string path = lpszBookPath ? lpszBookPath : "";
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    // Only a dot in the file name counts as the start of an extension. "/a/book.xlsm" becomes
    // "/a/book.macro", "/a.b/book" becomes "/a.b/book.macro", and "/a/.book" keeps its leading dot
    // and becomes "/a/.book.macro".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash + 1)) path.erase(dot);
    path += ".macro";
    return CString(path.c_str());
}

// A null or empty path gives FALSE silently; a missing book, or a program that is missing or not
// executable, is also reported to the user.
BOOL CMacroCaller::CheckBook(LPCTSTR lpszBookPath) const {
    if (!lpszBookPath || !*lpszBookPath) return FALSE;
    const CString strProgram = GetMacroProgramPath(lpszBookPath);
    if (access(lpszBookPath, F_OK) == 0 && access(strProgram, X_OK) == 0) return TRUE;
    CString strText;
    strText.Format(LoadText(kIdsMacroBookMissing, "The macro book %s or its program %s does not exist."),
                   lpszBookPath, static_cast<LPCTSTR>(strProgram));
    ShowText(kIdsMacroBookMissing, strText);
    return FALSE;
}

namespace macro_caller {

// Atomic because one limit serves all callers, and a thread may change it while another is running
// a program.
std::atomic<int> g_timeLimitSeconds{600};

// Ends a child that overran its time: asked first, then killed; reaped either way.
void StopChild(pid_t pid) {
    kill(pid, SIGTERM);
    // Up to 200 checks 10 ms apart give the child about two seconds to end by itself. A child that
    // has ended, or that can no longer be waited for, returns at once, so SIGKILL is not sent to a
    // process id already released.
    for (int i = 0; i < 200; ++i) {
        int status = 0;
        const pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid || (r < 0 && errno != EINTR)) return;
        usleep(10000);
    }
    kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace macro_caller

// Zero or a negative number restores the default of 600 seconds; there is no way to switch the
// limit off.
void CMacroCaller::SetTimeLimit(int nSeconds) { macro_caller::g_timeLimitSeconds = nSeconds > 0 ? nSeconds : 600; }
int CMacroCaller::GetTimeLimit() { return macro_caller::g_timeLimitSeconds.load(); }

// TRUE means that the program was started, not that it succeeded: the caller must look at the
// time-out flag and at nStatus. FALSE means that the pipe or the start failed. argv needs at least
// one entry, the program's path.
BOOL CMacroCaller::RunProgram(const std::vector<CString>& argv, LPCTSTR lpszFolder, int& nStatus, CString& strOutput,
                              BOOL* pbTimedOut) {
    if (pbTimedOut) *pbTimedOut = FALSE;
    int fds[2];
    // O_CLOEXEC keeps both pipe ends out of the started program, except for the copy that dup2
    // places on its standard output.
    if (pipe2(fds, O_CLOEXEC) != 0) return FALSE;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (lpszFolder && *lpszFolder) posix_spawn_file_actions_addchdir_np(&actions, lpszFolder);
    std::vector<char*> args;
    // These pointers refer to the texts inside argv, which must stay unchanged until the spawn has
    // returned. The null added afterwards ends the list.
    for (const CString& s : argv) args.push_back(const_cast<char*>(static_cast<LPCTSTR>(s)));
    args.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end must be closed before reading, otherwise the pipe would never report
    // its end and each run would last until the time limit.
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        // posix_spawn returns its error instead of setting errno, so it is stored here, after the
        // close that could overwrite it.
        errno = rc;
        return FALSE;
    }
    // The program's output until it closes it, within the time limit.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(GetTimeLimit());
    std::string out;
    char buf[4096];
    bool bTimedOut = false;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) {
            bTimedOut = true;
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        // Waiting at most a second at a time keeps the value within an int however long the limit
        // is; the loop then works out the remaining time anew.
        const int r = poll(&p, 1, static_cast<int>(std::min<long long>(left, 1000)));
        if (r < 0 && errno != EINTR) break;
        if (r <= 0) continue;
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n > 0) out.append(buf, static_cast<size_t>(n));
        else if (n < 0 && errno == EINTR) continue;
        else break;
    }
    close(fds[0]);
    int status = 0;
    if (!bTimedOut) {
        // Output closed: the program ends now, or overruns while it waits.
        for (;;) {
            // WNOHANG keeps the deadline in force for a program that closes its output but goes on
            // running; a blocking wait could last forever.
            const pid_t r = waitpid(pid, &status, WNOHANG);
            if (r == pid || (r < 0 && errno != EINTR)) break;
            if (std::chrono::steady_clock::now() >= deadline) {
                bTimedOut = true;
                break;
            }
            usleep(5000);
        }
    }
    if (bTimedOut) {
        macro_caller::StopChild(pid);
        if (pbTimedOut) *pbTimedOut = TRUE;
        nStatus = -1;
        strOutput.Empty();
        return TRUE;
    }
    // A program ended by a signal has no exit status and gives -1, which RunMacro treats as a
    // failure.
    nStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // The exec failure of a spawned child reads as status 127.
    strOutput = out.c_str();
    return TRUE;
}

CString CMacroCaller::ArgumentText(const VARIANT& v) {
    if (IsOmitted(v) || v.vt == VT_EMPTY || v.vt == VT_NULL) return CString();
    if (v.vt == VT_DISPATCH) {
        if (!v.pdispVal) return CString();
        try {
            CDispatch object(v.pdispVal, FALSE);
            return object.GetPropertyString("Name");
        } catch (const CException&) {
            // An object without a readable name goes as an empty text.
            return CString();
        }
    }
    // Handled before the general conversion, which without a special flag turns a true value into
    // "-1".
    if (v.vt == VT_BOOL) return v.boolVal != VARIANT_FALSE ? "True" : "False";
    VARIANT text;
    VariantInit(&text);
    CString strText;
    if (SUCCEEDED(VariantChangeType(&text, &v, 0, VT_BSTR)) && text.bstrVal) strText = CString(text.bstrVal);
    VariantClear(&text);
    return strText;
}

// Exit status 0 means success, with the output as the result or TRUE when there is none. Status 1
// is an answer too: FALSE, with the output ignored. Any other status is reported as a failure. On
// each failure reported here the result of the previous run stays in m_result.
BOOL CMacroCaller::RunMacro(LPCTSTR lpszBookPath, LPCTSTR lpszMacro) {
    if (!CheckBook(lpszBookPath)) return FALSE;
    const CString strProgram = GetMacroProgramPath(lpszBookPath);
    std::vector<CString> argv{strProgram, CString(lpszMacro ? lpszMacro : "")};
    int nLast = kMacroArgumentCount;
    while (nLast > 0 && IsOmitted(m_args[nLast - 1])) --nLast;
    // Slots left out between filled ones go as empty texts, so later arguments keep their
    // positions. With only the first and third slots filled, the program gets the macro name, the
    // first text, an empty text and the third.
    for (int i = 0; i < nLast; ++i) argv.push_back(ArgumentText(m_args[i]));
    const CString strFolder = FolderOf(lpszBookPath);
    int nStatus = 0;
    CString strOutput;
    BOOL bTimedOut = FALSE;
    if (!RunProgram(argv, strFolder, nStatus, strOutput, &bTimedOut)) {
        CString strText;
        strText.Format(LoadText(kIdsMacroNotStarted, "The macro program %s cannot be started."), static_cast<LPCTSTR>(strProgram));
        ShowText(kIdsMacroNotStarted, strText);
        return FALSE;
    }
    if (bTimedOut) {
        CString strText;
        strText.Format(LoadText(kIdsMacroTimedOut, "The macro %s did not end within %d seconds and was stopped."),
                       lpszMacro ? lpszMacro : "", GetTimeLimit());
        ShowText(kIdsMacroTimedOut, strText);
        return FALSE;
    }
    if (nStatus != 0 && nStatus != 1) {
        CString strText;
        strText.Format(LoadText(kIdsMacroFailed, "The macro %s failed (exit status %d)."), lpszMacro ? lpszMacro : "", nStatus);
        ShowText(kIdsMacroFailed, strText);
        return FALSE;
    }
    strOutput.TrimRight("\r\n");
    VARIANT answer;
    VariantInit(&answer);
    if (nStatus == 0 && !strOutput.IsEmpty()) {
        COleVariant text(strOutput);
        VariantCopy(&answer, &text);
    } else {
        answer.vt = VT_BOOL;
        answer.boolVal = nStatus == 0 ? VARIANT_TRUE : VARIANT_FALSE;
    }
    ClearOrThrow(m_result);
    const HRESULT hr = VariantCopy(&m_result, &answer);
    VariantClear(&answer);
    if (FAILED(hr)) AfxThrowOleException(hr);
    return TRUE;
}

// Appends to names without emptying it first. For the line "Module1.Run" of book.xlsm, the entry
// is "Run", "Module1.Run" with nWithModule 1, or "'book.xlsm'!Module1.Run" with both flags 1. A
// failed or overlong listing gives FALSE without a message.
BOOL CMacroCaller::ListMacros(LPCTSTR lpszBookPath, int nWithBook, int nWithModule, CStringArray& names) {
    if (!CheckBook(lpszBookPath)) return FALSE;
    int nStatus = 0;
    CString strOutput;
    const std::vector<CString> argv{GetMacroProgramPath(lpszBookPath), CString("--list")};
    BOOL bTimedOut = FALSE;
    if (!RunProgram(argv, FolderOf(lpszBookPath), nStatus, strOutput, &bTimedOut) || bTimedOut || nStatus != 0)
        return FALSE;
    const CString strBook = FileNameOf(lpszBookPath);
    const std::string out = static_cast<LPCTSTR>(strOutput);
    size_t pos = 0;
    while (pos < out.size()) {
        size_t end = out.find('\n', pos);
        // The last line counts even when no line break follows it.
        if (end == std::string::npos) end = out.size();
        std::string line = out.substr(pos, end - pos);
        pos = end + 1;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (line.empty()) continue;
        const size_t dot = line.find('.');
        const std::string module = dot == std::string::npos ? std::string() : line.substr(0, dot);
        const std::string proc = dot == std::string::npos ? line : line.substr(dot + 1);
        CString entry;
        if (nWithModule == 1 && !module.empty()) entry.Format("%s.%s", module.c_str(), proc.c_str());
        else entry = proc.c_str();
        if (nWithBook == 1) {
            CString withBook;
            withBook.Format("'%s'!%s", static_cast<LPCTSTR>(strBook), static_cast<LPCTSTR>(entry));
            entry = withBook;
        }
        names.Add(entry);
    }
    return TRUE;
}

// The return value tells whether the list could be read; whether the macro exists is in bFound
// alone. Names are compared without regard to case.
BOOL CMacroCaller::HasMacro(LPCTSTR lpszBookPath, LPCTSTR lpszName, BOOL& bFound) {
    bFound = FALSE;
    const CString strName(lpszName ? lpszName : "");
    CStringArray names;
    // The list is built in the form of the name sought: "Run" is compared with bare names,
    // "Module1.Run" with names that carry their module.
    if (!ListMacros(lpszBookPath, strName.Find('!') >= 0 ? 1 : 0, strName.Find('.') >= 0 ? 1 : 0, names)) return FALSE;
    for (INT_PTR i = 0; i < names.GetSize(); ++i)
        if (names[i].CompareNoCase(strName) == 0) bFound = TRUE;
    return TRUE;
}

// ---- the external modules ------------------------------------------------------------------------

int GetExternalModuleCount() { return static_cast<int>(std::size(kExtModules)); }

// The pointer leads into the constant table, so it stays valid and must not be freed. An unknown
// id gives null.
const tagEXTMODULE* FindExternalModule(int nID) {
    for (const tagEXTMODULE& m : kExtModules)
        if (m.nID == nID) return &m;
    return nullptr;
}

// The match is exact, including case.
const tagEXTMODULE* FindExternalModuleByRegName(LPCTSTR lpszRegName) {
    if (!lpszRegName) return nullptr;
    for (const tagEXTMODULE& m : kExtModules)
        if (std::strcmp(m.lpszRegName, lpszRegName) == 0) return &m;
    return nullptr;
}

CString GetExternalModuleDefaultMacro(int nID) {
    const tagEXTMODULE* p = FindExternalModule(nID);
    return p ? CString(p->lpszDefaultMacro) : CString();
}
