// CHSEAStringList: a serializable, ordered list of owned strings with a read position for
// sequential reading.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/CmdTarget.h"
#include "platform/base/String.h"
#include "platform/com/AutomationDecl.h"
#include "platform/com/Variant.h"

class CArchive;

inline constexpr IID IID_IStringArray = MakeGuid("{8E2D6E17-13F0-4524-8CDB-41836266DEB4}");
inline constexpr IID DIID_StringArray = MakeGuid("{587B2E5C-02B4-462C-AA0E-770FD20A49CB}");

class IStringArray : public IDispatch {
public:
    STDMETHOD(get_Item)(LONG index, BSTR* pText) PURE;
    STDMETHOD(put_Item)(LONG index, BSTR text) PURE;
    STDMETHOD(get_Count)(LONG* pCount) PURE;
    STDMETHOD(put_Count)(LONG count) PURE;
    STDMETHOD(Add)(BSTR text, LONG* pIndex) PURE;
    STDMETHOD(Append)(IDispatch* pList, LONG* pIndex) PURE;
    STDMETHOD(Insert)(LONG index, BSTR text) PURE;
    STDMETHOD(Delete)(VARIANT item) PURE;
    STDMETHOD(DeleteAll)() PURE;
    STDMETHOD(Find)(BSTR text, VARIANT start, LONG* pIndex) PURE;

protected:
    ~IStringArray() = default;
};

class CHSEAStringList : public CCmdTarget {
    DECLARE_SERIAL(CHSEAStringList)
public:
    CHSEAStringList();
    ~CHSEAStringList() override;

    // Copies the string at the read position and advances; FALSE (position = count) at the end.
    virtual BOOL GetNext(CString& str);
    virtual UINT SetPosition(UINT nIndex) { return m_nPosition = nIndex; }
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

    // ---- lines kept as one text ---------------------------------------------------------------
    // A line of a text: its start and length in bytes.
    struct CSpan {
        std::uint32_t nStart;
        std::uint32_t nLength;
    };
    // Appends the lines given as spans of one text (below 4 GB) without a string per line; an
    // empty list keeps the text itself. Such lines are read through GetLineView; the members that
    // hand out or change strings turn them into strings first.
    void AppendText(std::string&& text, std::vector<CSpan>&& lines);
    // The text of line nIndex (no range check); valid until the list changes.
    std::string_view GetLineView(int nIndex) const;
    // The one text behind the lines and their spans; null while the lines are strings.
    const std::string* GetText() const { return m_pText ? &m_pText->text : nullptr; }
    const std::vector<CSpan>* GetTextLines() const { return m_pText ? &m_pText->lines : nullptr; }
    // Room for data a reader derived from the text, kept and dropped with it; null while the
    // lines are strings. Readers ask for it once per line read, so it is inline.
    std::shared_ptr<void>* GetTextCache() const { return m_pText ? &m_pText->cache : nullptr; }

    // The list behind an IDispatch (or a dual pointer) of this program; null for any other.
    static CHSEAStringList* FromDispatch(IDispatch* pDispatch);

protected:
    // ---- automation (its owner enables it before handing the list out) ------------------------
    CString AutoGetItem(LONG nIndex);
    void AutoSetItem(LONG nIndex, LPCTSTR lpszText);
    LONG AutoGetCount();
    LONG AutoAdd(LPCTSTR lpszText);
    LONG AutoAppend(IDispatch* pList);
    void AutoInsert(LONG nIndex, LPCTSTR lpszText);
    void AutoDelete(const VARIANT& item);
    void AutoDeleteAll();
    LONG AutoFind(LPCTSTR lpszText, const VARIANT& start);

    DECLARE_DISPATCH_MAP()
    DECLARE_INTERFACE_MAP()
    BEGIN_DUAL_INTERFACE_PART(DualHSEAStringList, IStringArray)
        STDMETHOD(get_Item)(LONG index, BSTR* pText) override;
        STDMETHOD(put_Item)(LONG index, BSTR text) override;
        STDMETHOD(get_Count)(LONG* pCount) override;
        STDMETHOD(put_Count)(LONG count) override;
        STDMETHOD(Add)(BSTR text, LONG* pIndex) override;
        STDMETHOD(Append)(IDispatch* pList, LONG* pIndex) override;
        STDMETHOD(Insert)(LONG index, BSTR text) override;
        STDMETHOD(Delete)(VARIANT item) override;
        STDMETHOD(DeleteAll)() override;
        STDMETHOD(Find)(BSTR text, VARIANT start, LONG* pIndex) override;
    END_DUAL_INTERFACE_PART(DualHSEAStringList)
    DECLARE_SUPPORT_ERROR_INFO_PART(IID_IStringArray)

    // Turns lines kept as one text into strings.
    void Unpack() const;

    struct CText {
        std::string text;
        std::vector<CSpan> lines;
        std::shared_ptr<void> cache;
    };
    mutable std::vector<std::unique_ptr<CString>> m_strings;
    mutable std::unique_ptr<CText> m_pText;  // the lines, while they are kept as one text
    UINT m_nPosition = 0;
};
