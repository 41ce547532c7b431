// Helpers for tests that compare archive bytes: store into a memory file, load from bytes.
#pragma once

#include <cstring>
#include <functional>
#include <initializer_list>
#include <vector>

#include "platform/base/Archive.h"
#include "platform/base/File.h"

using Bytes = std::vector<BYTE>;

inline Bytes Store(const std::function<void(CArchive&)>& fn) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        fn(ar);
        ar.Close();
    }
    return Bytes(file.GetData(), file.GetData() + file.GetLength());
}

inline void Load(Bytes bytes, const std::function<void(CArchive&)>& fn) {
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    fn(ar);
}

inline Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}
inline Bytes Text(const char* s) {
    return Bytes(s, s + std::strlen(s));
}
inline Bytes Dword(DWORD v) {
    return {BYTE(v), BYTE(v >> 8), BYTE(v >> 16), BYTE(v >> 24)};
}

// The cause of the CArchiveException that fn throws, or -1 when it throws none.
inline int CauseOf(const std::function<void()>& fn) {
    try {
        fn();
    } catch (CArchiveException& e) {
        return e.m_cause;
    }
    return -1;
}
