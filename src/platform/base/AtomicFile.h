// Replacing a file's content so that it is never left half written.
#pragma once

#include <cstddef>

// Writes the bytes to a new file beside pszPath and renames it over pszPath once it is
// complete and flushed, so the old file stays whole until then and a failed write leaves it
// as it was. A link is followed: the file it points to is replaced. An existing file keeps its
// permission bits; a new one gets nNewFileMode less the umask. False on failure, with errno
// telling why; the temporary file is then removed.
//
// The temporary file is ".<name>.<8 hex digits>.part" in the target's folder, made with O_EXCL
// and locked while it is written. Temporary files of that form for the same target that no
// live writer holds (left by a writer that died) are removed by the next write.
bool WriteFileAtomically(const char* pszPath, const void* pData, std::size_t nSize, unsigned nNewFileMode = 0666);

// ---- fault injection (tests) ----------------------------------------------------------------
// The steps of a write, in order; a large file is written in several write steps.
enum class AtomicWriteStep { create, write, sync, rename, syncFolder };
// What a fault hook makes of a step: carry it out, fail it (as a full disk would: EIO), or
// stop there as if the process had died (the temporary file stays as it is).
enum class AtomicWriteFault { none, fail, crash };
using AtomicWriteFaultHook = AtomicWriteFault (*)(AtomicWriteStep step);
// Installs a hook asked before every step (null: none); returns the one installed before.
AtomicWriteFaultHook AfxSetAtomicWriteFaultHook(AtomicWriteFaultHook pHook);
// The size of one write step.
constexpr std::size_t nAtomicWriteChunk = 64 * 1024;
