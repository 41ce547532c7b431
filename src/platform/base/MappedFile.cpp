#include "platform/base/MappedFile.h"

#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <mutex>

namespace {

// The live mappings, as the signal handler sees them: a fixed table of lock-free records, as a
// handler may take no lock. A record is taken by one mapping at a time.
struct SGuard {
    std::atomic<bool> bTaken{false};
    std::atomic<std::uintptr_t> begin{0};  // 0: not live
    std::atomic<std::uintptr_t> end{0};
    std::atomic<bool> bCut{false};
};
constexpr int kGuards = 64;
SGuard g_guards[kGuards];
static_assert(std::atomic<std::uintptr_t>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

struct sigaction g_previous {};
std::uintptr_t g_nPageSize = 4096;

void HandOn(int nSignal, siginfo_t* pInfo, void* pContext) {
    if ((g_previous.sa_flags & SA_SIGINFO) && g_previous.sa_sigaction) {
        g_previous.sa_sigaction(nSignal, pInfo, pContext);
        return;
    }
    if (g_previous.sa_handler != SIG_DFL && g_previous.sa_handler != SIG_IGN) {
        g_previous.sa_handler(nSignal);
        return;
    }
    // The default action: ends the program as if no handler had been installed.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(nSignal, &dfl, nullptr);
    raise(nSignal);
}

void OnBusError(int nSignal, siginfo_t* pInfo, void* pContext) {
    // Only a fault of the memory system names an address.
    if (pInfo && pInfo->si_code > 0) {
        const auto address = reinterpret_cast<std::uintptr_t>(pInfo->si_addr);
        for (SGuard& guard : g_guards) {
            const std::uintptr_t begin = guard.begin.load(std::memory_order_acquire);
            if (begin == 0 || address < begin) continue;
            const std::uintptr_t end = guard.end.load(std::memory_order_acquire);
            if (address >= end) continue;
            // Zero pages from the lost one to the mapping's end: the reading goes on over them.
            const std::uintptr_t from = address & ~(g_nPageSize - 1);
            void* p = mmap(reinterpret_cast<void*>(from), end - from, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED,
                           -1, 0);
            if (p == MAP_FAILED) break;
            guard.bCut.store(true, std::memory_order_release);
            return;
        }
    }
    HandOn(nSignal, pInfo, pContext);
}

void InstallHandler() {
    static std::once_flag once;
    std::call_once(once, [] {
        const long nPage = sysconf(_SC_PAGESIZE);
        if (nPage > 0) g_nPageSize = static_cast<std::uintptr_t>(nPage);
        struct sigaction action {};
        action.sa_sigaction = OnBusError;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        // The handler before is kept first, so that a SIGBUS that comes at once finds it.
        sigaction(SIGBUS, nullptr, &g_previous);
        sigaction(SIGBUS, &action, nullptr);
    });
}

}  // namespace

bool CMappedFile::Map(int fd) {
    Unmap();
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) return false;
    const auto nSize = static_cast<std::size_t>(st.st_size);
    InstallHandler();
    int nGuard = 0;
    while (nGuard < kGuards && g_guards[nGuard].bTaken.exchange(true, std::memory_order_acquire)) ++nGuard;
    if (nGuard == kGuards) return false;
    void* p = mmap(nullptr, nSize, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (p == MAP_FAILED) {
        g_guards[nGuard].bTaken.store(false, std::memory_order_release);
        return false;
    }
    SGuard& guard = g_guards[nGuard];
    const auto begin = reinterpret_cast<std::uintptr_t>(p);
    guard.bCut.store(false, std::memory_order_relaxed);
    guard.end.store((begin + nSize + g_nPageSize - 1) & ~(g_nPageSize - 1), std::memory_order_release);
    guard.begin.store(begin, std::memory_order_release);
    m_pData = static_cast<const char*>(p);
    m_nSize = nSize;
    m_nGuard = nGuard;
    return true;
}

void CMappedFile::Unmap() {
    if (!m_pData) return;
    SGuard& guard = g_guards[m_nGuard];
    guard.begin.store(0, std::memory_order_release);
    munmap(const_cast<char*>(m_pData), m_nSize);
    guard.bTaken.store(false, std::memory_order_release);
    m_pData = nullptr;
    m_nSize = 0;
    m_nGuard = -1;
}

bool CMappedFile::WasCutShort() const {
    return m_pData && g_guards[m_nGuard].bCut.load(std::memory_order_acquire);
}
