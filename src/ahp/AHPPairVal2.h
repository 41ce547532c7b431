// CAHPPairVal2: one value of the automatic hybrid process keyed by an ordered pair of subsystem
// names and two int keys (the stages put the band index in key 1 and the update type in key
// 2; -1 when unset). CAHPPairVal2List owns its entries, one per exact (name 1, name 2, key 1,
// key 2), in insertion order; names are compared exactly.
#pragma once

#include <memory>
#include <vector>

#include "platform/base/Object.h"
#include "platform/base/String.h"

class CAHPPairVal2 : public CObject {
public:
    const CString& GetName1() const { return m_strName1; }
    const CString& GetName2() const { return m_strName2; }
    int GetKey1() const { return m_nKey1; }
    int GetKey2() const { return m_nKey2; }
    double GetValue() const { return m_dValue; }
    void SetName1(LPCTSTR lpszName) { m_strName1 = lpszName ? lpszName : ""; }
    void SetName2(LPCTSTR lpszName) { m_strName2 = lpszName ? lpszName : ""; }
    void SetKey1(int nKey) { m_nKey1 = nKey; }
    void SetKey2(int nKey) { m_nKey2 = nKey; }
    void SetValue(double dValue) { m_dValue = dValue; }

private:
    CString m_strName1;
    CString m_strName2;
    int m_nKey1 = -1;
    int m_nKey2 = -1;
    double m_dValue = 0.0;
};

class CAHPPairVal2List : public CObject {
public:
    CAHPPairVal2List() = default;
    CAHPPairVal2List(const CAHPPairVal2List&) = delete;
    CAHPPairVal2List& operator=(const CAHPPairVal2List&) = delete;

    int GetSize() const { return static_cast<int>(m_Entries.size()); }
    // Null out of range.
    CAHPPairVal2* GetAt(int nIndex) const;
    // The entry with exactly these names and keys; -1 / null when none.
    int IndexOf(LPCTSTR lpszName1, LPCTSTR lpszName2, int nKey1, int nKey2) const;
    CAHPPairVal2* Find(LPCTSTR lpszName1, LPCTSTR lpszName2, int nKey1, int nKey2) const;
    // 0 when there is no such entry.
    double GetValue(LPCTSTR lpszName1, LPCTSTR lpszName2, int nKey1, int nKey2) const;
    // Finds the entry or appends a new one, then stores the value.
    void SetValue(LPCTSTR lpszName1, LPCTSTR lpszName2, int nKey1, int nKey2, double dValue);
    // Deletes n entries from the index on (clipped to the list).
    void RemoveAt(int nIndex, int nCount = 1);
    void RemoveAll() { m_Entries.clear(); }

private:
    std::vector<std::unique_ptr<CAHPPairVal2>> m_Entries;
};
