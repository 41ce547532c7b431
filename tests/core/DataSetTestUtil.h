// Helpers of the data-set tests: archive bytes built by hand, stores and loads through memory.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "platform/base/Archive.h"
#include "platform/base/File.h"

namespace dstest {

using Bytes = std::vector<BYTE>;

// Little-endian archive bytes, appended field by field.
struct ArchiveBytes {
    Bytes b;
    ArchiveBytes& Byte(BYTE v) { return Raw(&v, 1); }
    ArchiveBytes& Word(WORD v) { return Raw(&v, 2); }
    ArchiveBytes& Dword(DWORD v) { return Raw(&v, 4); }
    ArchiveBytes& Double(double v) { return Raw(&v, 8); }
    ArchiveBytes& Text(const std::string& s) { // short strings only: one length byte
        b.push_back(static_cast<BYTE>(s.size()));
        return Raw(s.data(), s.size());
    }
    // A class tag of a class met for the first time.
    ArchiveBytes& NewClass(const std::string& name, WORD schema) {
        Word(0xFFFF).Word(schema).Word(static_cast<WORD>(name.size()));
        return Raw(name.data(), name.size());
    }
    ArchiveBytes& Null() { return Word(0); }
    ArchiveBytes& Raw(const void* p, std::size_t n) {
        const BYTE* q = static_cast<const BYTE*>(p);
        b.insert(b.end(), q, q + n);
        return *this;
    }
    // The element part: name, kind, child count.
    ArchiveBytes& Element(const std::string& name, int kind, DWORD children) {
        Text(name);
        Dword(static_cast<DWORD>(kind));
        return Dword(children);
    }
    ArchiveBytes& SubsystemTable(const std::vector<std::string>& names) {
        NewClass("CHSEASubsystemTable", 1).Dword(static_cast<DWORD>(names.size()));
        for (const auto& n : names)
            Text(n);
        return *this;
    }
    ArchiveBytes& Doubles(const std::vector<double>& v) {
        Word(static_cast<WORD>(v.size()));
        for (double d : v)
            Double(d);
        return *this;
    }
};

inline Bytes StoreObject(const CObject* p) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar.WriteObject(p);
        ar.Close();
    }
    const BYTE* data = file.GetData();
    return Bytes(data, data + file.GetLength());
}

// The bytes an object's own Serialize writes (no class tag), and a load of such bytes.
template <class T> Bytes StoreSerialized(T& object) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        object.Serialize(ar);
        ar.Close();
    }
    const BYTE* data = file.GetData();
    return Bytes(data, data + file.GetLength());
}

template <class T> void LoadSerialized(T& object, Bytes bytes) {
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    object.Serialize(ar);
}

inline CObject* LoadObject(Bytes bytes, const CRuntimeClass* pClass) {
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    return ar.ReadObject(pClass);
}

} // namespace dstest
