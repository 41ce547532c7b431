// The value lists of the automatic hybrid process: CAHPPairVal holds the values of one
// subsystem pair over a set of band positions in both directions (row 0 from name 0 to name 1,
// row 1 back), CAHPTrClfVal adds the path mark of a transmission CLF, and CAHPPairValList owns
// its entries and finds a pair in either order. Names are compared exactly.
#pragma once

#include <memory>
#include <vector>

#include "platform/base/Object.h"
#include "platform/base/String.h"

class CAHPPairVal : public CObject {
public:
    CAHPPairVal() = default;
    ~CAHPPairVal() override = default;
    CAHPPairVal(const CAHPPairVal&) = delete;
    CAHPPairVal& operator=(const CAHPPairVal&) = delete;

    // Drops the arrays and makes n band positions with zero indices and values; gives n (a
    // negative n counts as 0).
    int Allocate(int nCount);
    // Allocate(n), then the n band indices.
    void SetBands(const int* pBands, int nCount);
    void SetBands(const std::vector<int>& bands) { SetBands(bands.data(), static_cast<int>(bands.size())); }
    // i is 0 or 1; other indices are ignored (an empty name comes back).
    void SetName(int i, LPCTSTR lpszName);
    CString GetName(int i) const;
    int GetBandCount() const { return static_cast<int>(m_Bands.size()); }
    // Positions outside 0..n-1 and rows other than 0 and 1 are ignored; they read 0.
    void SetBandIndex(int nPosition, int nBand);
    int GetBandIndex(int nPosition) const;
    void SetValue(int nPosition, int nRow, double dValue);
    double GetValue(int nPosition, int nRow) const;
    // 0 when name 0 equals the name, else 1 when name 1 does, else -1.
    int IndexOfName(LPCTSTR lpszName) const;
    // The first position holding the band index, -1 when none.
    int FindBand(int nBand) const;

private:
    bool IsCell(int nPosition, int nRow) const {
        return nPosition >= 0 && nPosition < GetBandCount() && (nRow == 0 || nRow == 1);
    }

    CString m_strNames[2];
    std::vector<int> m_Bands;
    std::vector<double> m_Values[2];
};

class CAHPTrClfVal : public CAHPPairVal {
public:
    // Stores the name; the path flag is 1 when a name is given, 0 for none (null or empty).
    void SetPathSubsystem(LPCTSTR lpszName);
    int HasPathSubsystem() const { return m_bPath; }
    CString GetPathSubsystem() const { return m_strPath; }

private:
    int m_bPath = 0;
    CString m_strPath;
};

class CAHPPairValList : public CObject {
public:
    CAHPPairValList() = default;
    CAHPPairValList(const CAHPPairValList&) = delete;
    CAHPPairValList& operator=(const CAHPPairValList&) = delete;

    int GetSize() const { return static_cast<int>(m_Entries.size()); }
    // Null out of range.
    CAHPPairVal* GetAt(int nIndex) const;
    // Takes the entry over; gives its index.
    int Add(std::unique_ptr<CAHPPairVal> pEntry);
    // The first entry whose names are (a, b) or (b, a); -1 / null when none.
    int IndexOfPair(LPCTSTR a, LPCTSTR b) const;
    CAHPPairVal* FindPair(LPCTSTR a, LPCTSTR b) const;
    // The value of the pair at the band in the direction from a; 0 when the pair is missing or
    // the band is not among its positions.
    double GetPairValue(LPCTSTR a, LPCTSTR b, int nBand) const;
    // Copies the values of the direction from a at positions 0.. into the array: n values, but
    // no more than the entry holds. 0 when the pair is missing, else 1.
    int GetPairValues(LPCTSTR a, LPCTSTR b, double* pValues, int nCount) const;
    // Deletes n entries from the index on (clipped to the list).
    void RemoveAt(int nIndex, int nCount = 1);
    void RemoveAll() { m_Entries.clear(); }

private:
    std::vector<std::unique_ptr<CAHPPairVal>> m_Entries;
};
