// Facts about the machine the program runs on: physical memory and the free space of a disk.
#pragma once

#include "platform/base/String.h"

// Total and available physical memory in bytes; FALSE when the system does not say.
BOOL AfxGetMemoryStatus(unsigned long long& ullTotal, unsigned long long& ullAvailable);
// Total and free bytes of the file system that holds the folder (free for an unprivileged
// user); FALSE when it cannot be asked.
BOOL AfxGetDiskFreeSpace(LPCTSTR lpszFolder, unsigned long long& ullTotal, unsigned long long& ullFree);
