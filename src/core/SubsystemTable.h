// CHSEASubsystemTable: the ordered list of subsystem names against which band-indexed vectors
// and matrices are laid out (row i belongs to name i). CSSTbl1D adds one value per name.
#pragma once

#include <memory>
#include <vector>

#include "platform/base/CmdTarget.h"
#include "platform/base/String.h"
#include "platform/com/AutomationDecl.h"
#include "platform/com/Variant.h"

class CArchive;
class CHSEASubsystemTable;

// Told of every change of the order of a table's names, so that values laid out against the
// table can move with them. Renaming an entry in place changes no position and is not told.
class CSubsystemTableObserver {
public:
    enum {
        inserted,   // a name now at position i
        removed,    // the name that was at position i
        swapped,    // positions i and j exchanged
        resetting,  // the names are about to be replaced as a whole (still the old ones)
        reset,      // ... and have been replaced
        destroyed,  // the table is going; its names are still readable
    };
    virtual void OnSubsystemTableChange(CHSEASubsystemTable* pTable, int nChange, int i, int j) = 0;

protected:
    ~CSubsystemTableObserver() = default;
};

inline constexpr IID IID_ISubsystemTable = MakeGuid("{0B711F78-F456-4EF4-BC5A-637FC3DEC7E8}");
inline constexpr IID DIID_SubsystemTable = MakeGuid("{C3C58BF9-9E34-4699-A9EA-F564AC0BAAC2}");

class ISubsystemTable : public IDispatch {
public:
    STDMETHOD(get_Count)(LONG* pCount) PURE;
    STDMETHOD(get_Item)(LONG index, BSTR* pName) PURE;
    STDMETHOD(put_Item)(LONG index, BSTR name) PURE;
    STDMETHOD(get__NewEnum)(IUnknown** ppEnum) PURE;
    STDMETHOD(Add)(BSTR name) PURE;
    STDMETHOD(Delete)(VARIANT item) PURE;
    STDMETHOD(DeleteAll)() PURE;
    STDMETHOD(Index)(BSTR name, VARIANT start, LONG* pIndex) PURE;
    STDMETHOD(Copy)(IDispatch* pTable) PURE;
    STDMETHOD(Swap)(LONG i, LONG j) PURE;
    STDMETHOD(Sort)() PURE;

protected:
    ~ISubsystemTable() = default;
};

class CHSEASubsystemTable : public CCmdTarget {
    DECLARE_SERIAL(CHSEASubsystemTable)
    DECLARE_OLECREATE(CHSEASubsystemTable)
public:
    CHSEASubsystemTable();
    ~CHSEASubsystemTable() override;

    virtual int GetCount() const;
    virtual void Add(LPCTSTR lpszName);
    // Nothing happens for an index out of range.
    virtual void RemoveAt(int nIndex);
    virtual void Remove(LPCTSTR lpszName);
    virtual void RemoveAll();
    // First entry at or after nStart equal to the name (case-sensitive); -1 when none or when
    // nStart is not below the count.
    virtual int Index(LPCTSTR lpszName, int nStart = 0) const;
    virtual CString& GetAt(int nIndex) const;  // no range check
    virtual int Find(LPCTSTR lpszName) const;
    // The name, or a shared empty string for an index out of range.
    virtual const CString& GetName(int nIndex) const;
    virtual BSTR GetClassName();

    void Copy(const CHSEASubsystemTable& other);
    void Sort();
    void Swap(int i, int j);

    void Serialize(CArchive& ar) override;
    void OnFinalRelease() override;

    // The table behind an IDispatch (or a dual pointer) of this program; null for any other.
    static CHSEASubsystemTable* FromDispatch(IDispatch* pDispatch);
    // How many subsystem names the tables loaded from the archive so far held (on this thread).
    // Every name took bytes of the file, so a stored shape naming more subsystems than this is
    // damage.
    static ULONGLONG NamesLoadedFrom(const CArchive& ar);

    // Observers are not owned and must remove themselves before they go.
    void AddObserver(CSubsystemTableObserver* pObserver);
    void RemoveObserver(CSubsystemTableObserver* pObserver);

protected:
    // Brackets a change of the whole list: observers hear one resetting before and one reset
    // after it, and nothing in between. Brackets nest.
    void BeginReset();
    void EndReset();
    void Notify(int nChange, int i = -1, int j = -1);

    // ---- automation -----------------------------------------------------------------------------
    LONG AutoGetCount();
    CString AutoGetItem(LONG nIndex);
    void AutoSetItem(LONG nIndex, LPCTSTR lpszName);
    IUnknown* AutoGetNewEnum();
    void AutoAdd(LPCTSTR lpszName);
    void AutoDelete(const VARIANT& item);
    void AutoDeleteAll();
    LONG AutoIndex(LPCTSTR lpszName, const VARIANT& start);
    void AutoCopy(IDispatch* pTable);
    void AutoSwap(LONG i, LONG j);
    void AutoSort();

    DECLARE_DISPATCH_MAP()
    DECLARE_INTERFACE_MAP()
    BEGIN_DUAL_INTERFACE_PART(DualHSEASubsystemTable, ISubsystemTable)
        STDMETHOD(get_Count)(LONG* pCount) override;
        STDMETHOD(get_Item)(LONG index, BSTR* pName) override;
        STDMETHOD(put_Item)(LONG index, BSTR name) override;
        STDMETHOD(get__NewEnum)(IUnknown** ppEnum) override;
        STDMETHOD(Add)(BSTR name) override;
        STDMETHOD(Delete)(VARIANT item) override;
        STDMETHOD(DeleteAll)() override;
        STDMETHOD(Index)(BSTR name, VARIANT start, LONG* pIndex) override;
        STDMETHOD(Copy)(IDispatch* pTable) override;
        STDMETHOD(Swap)(LONG i, LONG j) override;
        STDMETHOD(Sort)() override;
    END_DUAL_INTERFACE_PART(DualHSEASubsystemTable)
    DECLARE_SUPPORT_ERROR_INFO_PART(IID_ISubsystemTable)

    // Lets a table that keeps data per name move it with the name.
    virtual void OnSwapEntries(int i, int j) {}
    void RemoveNameAt(int nIndex);

    std::vector<std::unique_ptr<CString>> m_names;

private:
    std::vector<CSubsystemTableObserver*> m_observers;
    int m_nResetDepth = 0;
};

// A subsystem table with one value per name (default 3.0). It reports and stores itself as a
// plain CHSEASubsystemTable: only the names are archived.
class CSSTbl1D : public CHSEASubsystemTable {
public:
    CSSTbl1D() = default;
    ~CSSTbl1D() override;

    void Add(LPCTSTR lpszName) override;
    void Remove(LPCTSTR lpszName) override;
    void RemoveAt(int nIndex) override;
    void RemoveAll() override;

    BOOL SetValueAt(int nIndex, double dValue);
    // Out of range: FALSE and the missing-value marker.
    BOOL GetValueAt(int nIndex, double& dValue) const;
    BOOL SetValue(LPCTSTR lpszName, double dValue);
    BOOL GetValue(LPCTSTR lpszName, double& dValue) const;
    void Copy(const CSSTbl1D& other);

protected:
    void OnSwapEntries(int i, int j) override;

private:
    std::vector<double> m_values;
};
