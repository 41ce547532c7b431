/*
 * Asks Linux for memory and disk figures in bytes, zeroing both outputs first so that they read 0
 * when a function returns FALSE.
 */
#include "platform/base/SystemInfo.h"

#include <sys/statvfs.h>
#include <sys/sysinfo.h>

#include <cstdio>
#include <cstring>

BOOL AfxGetMemoryStatus(unsigned long long& ullTotal, unsigned long long& ullAvailable) {
    ullTotal = ullAvailable = 0;
    // MemAvailable counts what programs can have without swapping (caches included).
    if (std::FILE* f = std::fopen("/proc/meminfo", "r")) {
        char line[256];
        unsigned long long kb = 0;
        while (std::fgets(line, sizeof line, f)) {
            if (std::sscanf(line, "MemTotal: %llu kB", &kb) == 1) ullTotal = kb * 1024;
            else if (std::sscanf(line, "MemAvailable: %llu kB", &kb) == 1) ullAvailable = kb * 1024;
        }
        std::fclose(f);
        if (ullTotal > 0) return TRUE;
    }
    // Reached when /proc/meminfo cannot be opened or gives no total. freeram leaves out
    // reclaimable caches, so the available figure is usually lower than MemAvailable.
    struct sysinfo si {};
    if (sysinfo(&si) != 0 || si.totalram == 0) return FALSE;
    ullTotal = static_cast<unsigned long long>(si.totalram) * si.mem_unit;
    ullAvailable = static_cast<unsigned long long>(si.freeram) * si.mem_unit;
    return TRUE;
}

BOOL AfxGetDiskFreeSpace(LPCTSTR lpszFolder, unsigned long long& ullTotal, unsigned long long& ullFree) {
    ullTotal = ullFree = 0;
    struct statvfs st {};
    if (!lpszFolder || !*lpszFolder || statvfs(lpszFolder, &st) != 0) return FALSE;
    ullTotal = static_cast<unsigned long long>(st.f_blocks) * st.f_frsize;
    // Counts are in f_frsize units and widened before multiplying: 1000 blocks of 4096 give
    // 4096000 bytes. f_bavail leaves out blocks reserved for root.
    ullFree = static_cast<unsigned long long>(st.f_bavail) * st.f_frsize;
    return TRUE;
}
