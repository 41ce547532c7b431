// COleArray: a growable array on a command target, like the class library's array template,
// with automation enabled. While one exists it keeps the application running as an automation
// server. It neither adds nor releases references to what it holds.
#pragma once

#include <algorithm>
#include <vector>

#include "platform/base/CmdTarget.h"

template <class TYPE, class ARG_TYPE>
class COleArray : public CCmdTarget {
public:
    COleArray() {
        EnableAutomation();
        AfxOleLockApp();
    }
    ~COleArray() override { AfxOleUnlockApp(); }

    int GetSize() const { return static_cast<int>(m_data.size()); }
    int GetCount() const { return GetSize(); }
    int GetUpperBound() const { return GetSize() - 1; }
    BOOL IsEmpty() const { return m_data.empty(); }
    // Grows with value-initialised (null) entries or shrinks; 0 frees the storage. nGrowBy:
    // the growth step (0 automatic), kept when negative.
    void SetSize(int nNewSize, int nGrowBy = -1) {
        if (nGrowBy >= 0) m_nGrowBy = nGrowBy;
        if (nNewSize <= 0) {
            std::vector<TYPE>().swap(m_data);
            return;
        }
        Reserve(nNewSize);
        m_data.resize(static_cast<std::size_t>(nNewSize), TYPE());
    }
    void FreeExtra() { m_data.shrink_to_fit(); }

    // No range checks; callers check the index.
    TYPE GetAt(int nIndex) const { return m_data[static_cast<std::size_t>(nIndex)]; }
    void SetAt(int nIndex, ARG_TYPE newElement) { m_data[static_cast<std::size_t>(nIndex)] = newElement; }
    TYPE& ElementAt(int nIndex) { return m_data[static_cast<std::size_t>(nIndex)]; }
    TYPE operator[](int nIndex) const { return GetAt(nIndex); }
    TYPE& operator[](int nIndex) { return ElementAt(nIndex); }
    const TYPE* GetData() const { return m_data.data(); }
    TYPE* GetData() { return m_data.data(); }

    // Returns the new index.
    int Add(ARG_TYPE newElement) {
        Reserve(GetSize() + 1);
        m_data.push_back(newElement);
        return GetSize() - 1;
    }
    // Before nIndex, shifting the rest up; at or beyond the end the array grows to reach it.
    void InsertAt(int nIndex, ARG_TYPE newElement, int nCount = 1) {
        if (nIndex < 0 || nCount <= 0) return;
        if (nIndex >= GetSize()) SetSize(nIndex);
        Reserve(GetSize() + nCount);
        m_data.insert(m_data.begin() + nIndex, static_cast<std::size_t>(nCount), newElement);
    }
    void RemoveAt(int nIndex, int nCount = 1) {
        m_data.erase(m_data.begin() + nIndex, m_data.begin() + nIndex + nCount);
    }
    void RemoveAll() { SetSize(0); }

protected:
    // The capacity grows by the growth step, or by an eighth of the count kept between 4 and
    // 1024, and at least to the new size.
    void Reserve(int nNewSize) {
        if (static_cast<std::size_t>(nNewSize) <= m_data.capacity()) return;
        int nGrowBy = m_nGrowBy ? m_nGrowBy : std::clamp(GetSize() / 8, 4, 1024);
        m_data.reserve(static_cast<std::size_t>(std::max(nNewSize, static_cast<int>(m_data.capacity()) + nGrowBy)));
    }

    std::vector<TYPE> m_data;
    int m_nGrowBy = 0;
};
