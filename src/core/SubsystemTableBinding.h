// CSubsystemTableBinding: one dimension of a spectrum's values laid out against a subsystem
// table that belongs to somebody else. The table may be shared by many spectra and changed
// through any of them; the binding hears every change and has its owner move the values with
// the names, so that no spectrum keeps a count or an order its table no longer has.
//
// The owner gives two operations: Remap(newToOld), which rebuilds its values of this dimension
// so that new position k holds what old position newToOld[k] held (-1: zeros), and Swap(i, j).
#pragma once

#include <functional>
#include <unordered_map>
#include <vector>

#include "core/SubsystemTable.h"

class CSubsystemTableBinding final : public CSubsystemTableObserver {
public:
    using RemapFn = std::function<void(const std::vector<int>& newToOld)>;
    using SwapFn = std::function<void(int i, int j)>;

    CSubsystemTableBinding(RemapFn remap, SwapFn swap);
    ~CSubsystemTableBinding();
    CSubsystemTableBinding(const CSubsystemTableBinding&) = delete;
    CSubsystemTableBinding& operator=(const CSubsystemTableBinding&) = delete;

    // Points at the table (null: none) and follows its changes from now on; the values are
    // not touched.
    void Bind(CHSEASubsystemTable* pTable);
    CHSEASubsystemTable* GetTable() const { return m_pTable; }
    int GetTableCount() const { return m_pTable ? m_pTable->GetCount() : 0; }

    // The first position of the name (exact, case-sensitive); -1 when absent or unbound.
    int Index(LPCTSTR lpszName) const;
    // The name at a position: the table's, or the last names known of a table that was
    // destroyed; empty out of range.
    CString GetName(int nIndex) const;

    void OnSubsystemTableChange(CHSEASubsystemTable* pTable, int nChange, int i, int j) override;

private:
    void Snapshot();

    CHSEASubsystemTable* m_pTable = nullptr;  // not owned
    RemapFn m_remap;
    SwapFn m_swap;
    // The names before a reset, or of a table that has gone.
    std::vector<CString> m_names;
    mutable std::unordered_map<CString, int> m_index;
    mutable bool m_bIndexValid = false;
};
