// Replacing a file's content so that it is never left half written.
#pragma once

#include <cstddef>

// Writes the bytes to a new file beside pszPath and renames it over pszPath once it is
// complete and flushed, so the old file stays whole until then and a failed write leaves it
// as it was. A link is followed: the file it points to is replaced. An existing file keeps its
// permission bits; a new one gets the usual ones (0666 less the umask). False on failure, with
// errno telling why; the temporary file is then removed.
bool WriteFileAtomically(const char* pszPath, const void* pData, std::size_t nSize);
