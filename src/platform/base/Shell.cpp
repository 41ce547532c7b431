#include "platform/base/Shell.h"

#include <spawn.h>
#include <sys/wait.h>

#include <mutex>
#include <utility>
#include <string>
#include <thread>

extern char** environ;

namespace {
std::mutex g_shellMutex;
ShellOpenHandler g_handler;
} // namespace

ShellOpenHandler AfxSetShellOpenHandler(ShellOpenHandler handler) {
    std::lock_guard<std::mutex> lock(g_shellMutex);
    return std::exchange(g_handler, std::move(handler));
}

BOOL AfxShellOpen(LPCTSTR lpszTarget) {
    const CString target = lpszTarget ? lpszTarget : "";
    if (target.IsEmpty()) return FALSE;
    ShellOpenHandler handler;
    {
        std::lock_guard<std::mutex> lock(g_shellMutex);
        handler = g_handler;
    }
    if (handler) return handler(target);
    // xdg-open itself returns once the handler runs; it is reaped on a thread of its own
    // so that no zombie stays behind and the caller never waits.
    char program[] = "xdg-open";
    std::string arg = target.GetString();
    char* argv[] = {program, arg.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0) return FALSE;
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return TRUE;
}
