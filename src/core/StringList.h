// CHSEAStringList: a serializable, ordered list of owned strings with a read position for
// sequential reading.
#pragma once

#include <memory>
#include <vector>

#include "platform/base/CmdTarget.h"
#include "platform/base/String.h"

class CArchive;

class CHSEAStringList : public CCmdTarget {
    DECLARE_SERIAL(CHSEAStringList)
public:
    CHSEAStringList();
    ~CHSEAStringList() override;

    // Copies the string at the read position and advances; FALSE (position = count) at the end.
    virtual BOOL GetNext(CString& str);
    virtual UINT SetPosition(UINT nIndex);
    // From the read position: the first string containing the text (case-sensitive); the
    // position stays on it. -1 when none.
    virtual int FindNextContaining(LPCTSTR lpszText);
    virtual void ResetPosition();
    virtual void Remove(LPCTSTR lpszText);
    virtual int Index(LPCTSTR lpszText, int nStart = 0) const;
    virtual CString& GetAt(int nIndex) const;  // no range check
    virtual void RemoveAll();                  // the read position stays
    virtual CString& ElementAt(int nIndex) const;
    virtual int Find(LPCTSTR lpszText) const;
    virtual int GetCount() const;
    virtual int Add(LPCTSTR lpszText);
    virtual int Append(const CHSEAStringList& other);
    virtual void InsertAt(int nIndex, LPCTSTR lpszText);  // 0..count

    UINT GetPosition() const { return m_nPosition; }
    void Copy(const CHSEAStringList& other);
    void Serialize(CArchive& ar) override;

protected:
    std::vector<std::unique_ptr<CString>> m_strings;
    UINT m_nPosition = 0;
};
