// Archive and reference helpers shared by the attribute-value and tree-node tests.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Archive.h"
#include "platform/base/CmdTarget.h"
#include "platform/base/File.h"

namespace attrtest {

using Bytes = std::vector<BYTE>;

// What fn writes into an archive of its own.
inline Bytes StoreWith(const std::function<void(CArchive&)>& fn) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        fn(ar);
        ar.Close();
    }
    return Bytes(file.GetData(), file.GetData() + static_cast<std::size_t>(file.GetLength()));
}

inline Bytes StoreObject(const CObject* pObject) {
    return StoreWith([&](CArchive& ar) { ar.WriteObject(pObject); });
}

inline void LoadWith(Bytes bytes, const std::function<void(CArchive&)>& fn) {
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    fn(ar);
}

inline CObject* LoadObject(Bytes bytes, const CRuntimeClass* pClass = nullptr) {
    CObject* p = nullptr;
    LoadWith(std::move(bytes), [&](CArchive& ar) { p = ar.ReadObject(pClass); });
    return p;
}

// The tag of a class written for the first time: 0xFFFF, schema, name length, name.
inline Bytes NewClassTag(const std::string& name, WORD schema) {
    Bytes b = {0xFF, 0xFF, static_cast<BYTE>(schema), static_cast<BYTE>(schema >> 8), static_cast<BYTE>(name.size()), 0};
    for (char ch : name) b.push_back(static_cast<BYTE>(ch));
    return b;
}

inline Bytes Le32(std::uint32_t v) {
    return {static_cast<BYTE>(v), static_cast<BYTE>(v >> 8), static_cast<BYTE>(v >> 16), static_cast<BYTE>(v >> 24)};
}

inline Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Holds the one reference of a command target and gives it back.
struct Releaser {
    void operator()(CCmdTarget* p) const {
        if (p) p->InternalRelease();
    }
};
template <class T>
using Ref = std::unique_ptr<T, Releaser>;

}  // namespace attrtest
