// The data-set record family of the updating tools: a record of N subsystem names
// (CSubsystemSet), with an int key 1 (CDataSet1), an int key 2 (CDataSet2) and an array of
// doubles (CDataSet3), and an owning list of such records (CDataSetList).
//
// A key (CDataSetKey) names what a record must hold: a null name, a negative int and an empty
// value array match anything; every other entry must be equal (names byte for byte). Each
// level's IsEqual, IsMatch and Copy take its own fields and those of the levels below. Records
// of different classes are never equal; Copy takes what both records have.
//
// Archive: each level writes a byte 0 and then its own fields after those of the levels
// below: the N names; int32 key 1; int32 key 2; int32 count and the doubles. The bytes read
// for the zero bytes are ignored.
#pragma once

#include <array>
#include <memory>
#include <typeinfo>
#include <vector>

#include "platform/base/Archive.h"
#include "platform/base/Object.h"
#include "platform/base/String.h"

template <int N> struct CDataSetKey {
    std::array<LPCTSTR, N> names{};  // null: any name
    int nKey1 = -1;                  // negative: any
    int nKey2 = -1;                  // negative: any
    std::vector<double> values;      // empty: any
};

template <int N> class CSubsystemSet : public CObject {
public:
    CSubsystemSet() = default;
    explicit CSubsystemSet(const CDataSetKey<N>& key) {
        for (int i = 0; i < N; ++i)
            m_strNames[i] = key.names[static_cast<std::size_t>(i)] ? key.names[static_cast<std::size_t>(i)] : "";
    }

    CString m_strNames[N];

    virtual BOOL IsEqual(const CSubsystemSet& other) const {
        if (typeid(*this) != typeid(other))
            return FALSE;
        for (int i = 0; i < N; ++i)
            if (m_strNames[i] != other.m_strNames[i])
                return FALSE;
        return TRUE;
    }
    virtual BOOL IsMatch(const CDataSetKey<N>& key) const {
        for (int i = 0; i < N; ++i) {
            LPCTSTR p = key.names[static_cast<std::size_t>(i)];
            if (p && m_strNames[i] != p)
                return FALSE;
        }
        return TRUE;
    }
    virtual void Copy(const CSubsystemSet& other) {
        for (int i = 0; i < N; ++i)
            m_strNames[i] = other.m_strNames[i];
    }
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring()) {
            ar << static_cast<BYTE>(0);
            for (const CString& s : m_strNames)
                ar << s;
        } else {
            BYTE nVersion = 0;
            ar >> nVersion;
            for (CString& s : m_strNames)
                ar >> s;
        }
    }
};

template <int N> class CDataSet1 : public CSubsystemSet<N> {
public:
    CDataSet1() = default;
    explicit CDataSet1(const CDataSetKey<N>& key) : CSubsystemSet<N>(key), m_nKey1(key.nKey1) {}

    int m_nKey1 = -1;

    BOOL IsEqual(const CSubsystemSet<N>& other) const override {
        auto* p = dynamic_cast<const CDataSet1*>(&other);
        return p && CSubsystemSet<N>::IsEqual(other) && m_nKey1 == p->m_nKey1;
    }
    BOOL IsMatch(const CDataSetKey<N>& key) const override {
        return CSubsystemSet<N>::IsMatch(key) && (key.nKey1 < 0 || key.nKey1 == m_nKey1);
    }
    void Copy(const CSubsystemSet<N>& other) override {
        CSubsystemSet<N>::Copy(other);
        if (auto* p = dynamic_cast<const CDataSet1*>(&other))
            m_nKey1 = p->m_nKey1;
    }
    void Serialize(CArchive& ar) override {
        CSubsystemSet<N>::Serialize(ar);
        SerializeKey(ar, m_nKey1);
    }

protected:
    static void SerializeKey(CArchive& ar, int& nKey) {
        if (ar.IsStoring()) {
            ar << static_cast<BYTE>(0) << static_cast<LONG>(nKey);
        } else {
            BYTE nVersion = 0;
            LONG n = 0;
            ar >> nVersion >> n;
            nKey = static_cast<int>(n);
        }
    }
};

template <int N> class CDataSet2 : public CDataSet1<N> {
public:
    CDataSet2() = default;
    explicit CDataSet2(const CDataSetKey<N>& key) : CDataSet1<N>(key), m_nKey2(key.nKey2) {}

    int m_nKey2 = -1;

    BOOL IsEqual(const CSubsystemSet<N>& other) const override {
        auto* p = dynamic_cast<const CDataSet2*>(&other);
        return p && CDataSet1<N>::IsEqual(other) && m_nKey2 == p->m_nKey2;
    }
    BOOL IsMatch(const CDataSetKey<N>& key) const override {
        return CDataSet1<N>::IsMatch(key) && (key.nKey2 < 0 || key.nKey2 == m_nKey2);
    }
    void Copy(const CSubsystemSet<N>& other) override {
        CDataSet1<N>::Copy(other);
        if (auto* p = dynamic_cast<const CDataSet2*>(&other))
            m_nKey2 = p->m_nKey2;
    }
    void Serialize(CArchive& ar) override {
        CDataSet1<N>::Serialize(ar);
        CDataSet1<N>::SerializeKey(ar, m_nKey2);
    }
};

template <int N> class CDataSet3 : public CDataSet2<N> {
public:
    CDataSet3() = default;
    explicit CDataSet3(const CDataSetKey<N>& key) : CDataSet2<N>(key), m_Values(key.values) {}

    std::vector<double> m_Values;

    int GetCount() const { return static_cast<int>(m_Values.size()); }
    std::unique_ptr<CDataSet3> Clone() const {
        auto p = std::make_unique<CDataSet3>();
        p->Copy(*this);
        return p;
    }

    BOOL IsEqual(const CSubsystemSet<N>& other) const override {
        auto* p = dynamic_cast<const CDataSet3*>(&other);
        return p && CDataSet2<N>::IsEqual(other) && m_Values == p->m_Values;
    }
    BOOL IsMatch(const CDataSetKey<N>& key) const override {
        return CDataSet2<N>::IsMatch(key) && (key.values.empty() || key.values == m_Values);
    }
    void Copy(const CSubsystemSet<N>& other) override {
        CDataSet2<N>::Copy(other);
        if (auto* p = dynamic_cast<const CDataSet3*>(&other))
            m_Values = p->m_Values;
    }
    void Serialize(CArchive& ar) override {
        CDataSet2<N>::Serialize(ar);
        if (ar.IsStoring()) {
            ar << static_cast<BYTE>(0) << static_cast<LONG>(GetCount());
            for (double d : m_Values)
                ar << d;
            return;
        }
        BYTE nVersion = 0;
        LONG nCount = 0;
        ar >> nVersion >> nCount;
        if (nCount < 0)
            AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
        // Read value by value: a damaged count runs out of data, not of memory.
        m_Values.clear();
        for (LONG i = 0; i < nCount; ++i) {
            double d = 0.0;
            ar >> d;
            m_Values.push_back(d);
        }
    }
};

// An owning list of records of type T (a member of the family of N names). RemoveAt and
// RemoveAll delete the records, and so does the destructor.
template <class T, int N> class CDataSetList : public CObject {
public:
    int GetCount() const { return static_cast<int>(m_Records.size()); }
    // Null out of range.
    T* GetAt(int nIndex) const {
        if (nIndex < 0 || nIndex >= GetCount())
            return nullptr;
        return m_Records[static_cast<std::size_t>(nIndex)].get();
    }
    int Add(std::unique_ptr<T> pRecord) {
        m_Records.push_back(std::move(pRecord));
        return GetCount() - 1;
    }
    // The index of the record at or after nStart; -1 when it is not in the list.
    int IndexOf(const T* pRecord, int nStart = 0) const {
        for (int i = nStart < 0 ? 0 : nStart; i < GetCount(); ++i)
            if (m_Records[static_cast<std::size_t>(i)].get() == pRecord)
                return i;
        return -1;
    }
    // Removes (and deletes) nCount records from nIndex on, as many as there are.
    void RemoveAt(int nIndex, int nCount = 1) {
        if (nIndex < 0 || nIndex >= GetCount() || nCount <= 0)
            return;
        const int nEnd = nIndex + nCount > GetCount() ? GetCount() : nIndex + nCount;
        m_Records.erase(m_Records.begin() + nIndex, m_Records.begin() + nEnd);
    }
    void RemoveAll() { m_Records.clear(); }

    // The first record at or after nStart that matches the key; -1 when none.
    int Find(const CDataSetKey<N>& key, int nStart = 0) const {
        for (int i = nStart < 0 ? 0 : nStart; i < GetCount(); ++i)
            if (m_Records[static_cast<std::size_t>(i)]->IsMatch(key))
                return i;
        return -1;
    }
    // Appends every matching record (the list keeps them) to found; gives found's count.
    int FindAll(const CDataSetKey<N>& key, std::vector<T*>& found) const {
        for (const auto& p : m_Records)
            if (p->IsMatch(key))
                found.push_back(p.get());
        return static_cast<int>(found.size());
    }
    // Replaces the records by clones of the other list's, in order; gives the count.
    int CopyFrom(const CDataSetList& other) {
        if (&other == this)
            return GetCount();
        m_Records.clear();
        for (const auto& p : other.m_Records)
            m_Records.push_back(p->Clone());
        return GetCount();
    }
    int Copy(const CDataSetList& other) { return CopyFrom(other); }

    // BYTE 0 (ignored when loaded), int32 count, the records; loading replaces the records.
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring()) {
            ar << static_cast<BYTE>(0) << static_cast<LONG>(GetCount());
            for (const auto& p : m_Records)
                p->Serialize(ar);
            return;
        }
        BYTE nVersion = 0;
        LONG nCount = 0;
        ar >> nVersion >> nCount;
        if (nCount < 0)
            AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
        m_Records.clear();
        // Record by record: a damaged count runs out of data, not of memory.
        for (LONG i = 0; i < nCount; ++i) {
            auto p = std::make_unique<T>();
            p->Serialize(ar);
            m_Records.push_back(std::move(p));
        }
    }

private:
    std::vector<std::unique_ptr<T>> m_Records;
};

template <int N> using CDataSet3List = CDataSetList<CDataSet3<N>, N>;
