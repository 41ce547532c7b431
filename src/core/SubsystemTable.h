// CHSEASubsystemTable: the ordered list of subsystem names against which band-indexed vectors
// and matrices are laid out (row i belongs to name i). CSSTbl1D adds one value per name.
#pragma once

#include <memory>
#include <vector>

#include "platform/base/CmdTarget.h"
#include "platform/base/String.h"

class CArchive;

class CHSEASubsystemTable : public CCmdTarget {
    DECLARE_SERIAL(CHSEASubsystemTable)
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
    virtual CString GetClassNameText() const;

    void Copy(const CHSEASubsystemTable& other);
    void Sort();
    void Swap(int i, int j);

    void Serialize(CArchive& ar) override;
    void OnFinalRelease() override;

protected:
    // Lets a table that keeps data per name move it with the name.
    virtual void OnSwapEntries(int i, int j) {}
    void RemoveNameAt(int nIndex);

    std::vector<std::unique_ptr<CString>> m_names;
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
