// A file's bytes mapped read-only into memory: a reader of a large file takes them without a
// copy and without filling fresh memory first.
//
// Another program may cut the file short while it is mapped; reading a page past the file's new
// end would end this program with SIGBUS. The program's own SIGBUS handler (installed with the
// first mapping, handing on every other SIGBUS to the handler before it) puts zero-filled pages
// in place of the lost ones instead and marks the mapping: its reader reads zero bytes there and
// asks WasCutShort before it keeps what it read.
#pragma once

#include <cstddef>
#include <string_view>

class CMappedFile {
public:
    CMappedFile() = default;
    ~CMappedFile() { Unmap(); }
    CMappedFile(const CMappedFile&) = delete;
    CMappedFile& operator=(const CMappedFile&) = delete;

    // Maps the regular file open on fd, as long as it is now. FALSE, and nothing mapped, when it
    // is no regular file, is empty, or cannot be mapped: the caller reads it instead. The
    // descriptor may be closed afterwards.
    bool Map(int fd);
    void Unmap();
    bool IsMapped() const { return m_pData != nullptr; }
    std::string_view Bytes() const { return {m_pData, m_nSize}; }
    // Whether a page of the mapping was read after the file had been cut short.
    bool WasCutShort() const;

private:
    const char* m_pData = nullptr;
    std::size_t m_nSize = 0;
    int m_nGuard = -1;  // the handler's record of this mapping
};
