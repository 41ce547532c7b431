#include "platform/base/Spawn.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>

extern char** environ;

bool SpawnDetached(const std::vector<CString>& argv) {
    if (argv.empty() || argv[0].IsEmpty()) {
        errno = EINVAL;
        return false;
    }
    std::vector<char*> args;
    for (const CString& a : argv) args.push_back(const_cast<char*>(a.GetString()));
    args.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
    if (rc != 0) {
        errno = rc;
        return false;
    }
    // Reaps the child so that it leaves no zombie; the program never waits for it.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}
