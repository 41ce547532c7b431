// CModClf and CModClfList: the CLF modifier list of an SEA model, the subsystem pairs whose
// direct (kind 0) or global (kind 1) CLF the updating tools may change. A record holds three
// names (source, receiver, an unused third), key 1 (-1 in every modifier record) and key 2 (the
// CLF kind). In a key, an empty name and a negative int match anything.
#pragma once

#include <memory>
#include <vector>

#include "platform/base/Object.h"
#include "platform/base/String.h"

class CArchive;

class CModClf {
public:
    CModClf() = default;
    CModClf(LPCTSTR lpszName0, LPCTSTR lpszName1, LPCTSTR lpszName2, int nKey1, int nKey2);

    CString m_strNames[3];
    int m_nKey1 = -1;
    int m_nKey2 = -1;

    // All names and both keys equal (names byte for byte).
    BOOL IsEqual(const CModClf& other) const;
    // Every name of the key that is not empty, and every key that is not negative, equal.
    BOOL IsMatch(const CModClf& key) const;
    std::unique_ptr<CModClf> Clone() const { return std::make_unique<CModClf>(*this); }

    // BYTE 0 (ignored when loaded), the three names, int32 key 1, int32 key 2.
    void Serialize(CArchive& ar);
};

class CModClfList {
public:
    int GetCount() const { return static_cast<int>(m_Records.size()); }
    // Null out of range.
    CModClf* GetAt(int nIndex) const;
    int Add(std::unique_ptr<CModClf> pRecord);
    void RemoveAll() { m_Records.clear(); }
    // The first record at or after nStart that matches the key; -1 when none.
    int Find(const CModClf& key, int nStart = 0) const;
    int FindAll(const CModClf& key, std::vector<CModClf*>& found) const;
    // Replaces the records by clones of the other list's; gives the count.
    int CopyFrom(const CModClfList& other);

    // BYTE 0 (ignored when loaded), int32 count, the records; loading replaces the records.
    void Serialize(CArchive& ar);

private:
    std::vector<std::unique_ptr<CModClf>> m_Records;
};
