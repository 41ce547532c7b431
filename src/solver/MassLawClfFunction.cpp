/*
 * Keeps a vector function together with its own plate table, holding one reference to the table
 * until ReleaseTable drops it. Storing writes the table last, so loading sets the values aside
 * until the table is there.
 */
#include "solver/MassLawClfFunction.h"

#include "core/SubsystemTable.h"
#include "platform/base/Archive.h"

IMPLEMENT_SERIAL(CMassLawClfFunction, CHSEAVectorFunction, VERSIONABLE_SCHEMA | 1)

CMassLawClfFunction::CMassLawClfFunction() = default;

// No reference is added here: ReleaseTable later drops the one pPlates comes with, so a caller
// that goes on using the table needs its own.
CMassLawClfFunction::CMassLawClfFunction(LPCTSTR lpszName, LPCTSTR lpszSource, LPCTSTR lpszReceiver,
                                         CHSEASubsystemTable* pPlates, UINT nBands, CMElement* pParent, int nID)
    : CHSEAVectorFunction(lpszName, pPlates, nBands, pParent, nID), m_strSource(lpszSource),
      m_strReceiver(lpszReceiver) {}

CMassLawClfFunction::~CMassLawClfFunction() { ReleaseTable(); }

void CMassLawClfFunction::ReleaseTable() {
    // The table is unbound before the release, which may destroy it.
    CHSEASubsystemTable* pTable = m_Table.GetTable();
    m_Table.Bind(nullptr);
    if (pTable)
        pTable->ExternalRelease();
}

void CMassLawClfFunction::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        CHSEAVectorFunction::Serialize(ar);
        ar << m_strSource << m_strReceiver;
        ar.WriteObject(m_Table.GetTable());
        return;
    }
    // The values are laid out once the table stored after them is read.
    CHSEAFunctionElement::Serialize(ar);
    CStoredVector stored;
    ReadStoredVector(ar, stored);
    ar >> m_strSource >> m_strReceiver;
    ReleaseTable();
    // Reading a new object enlarges the archive's map; an unchanged count therefore means a back
    // reference or null.
    const DWORD nMapCount = ar.GetMapCount();
    auto* pTable = static_cast<CHSEASubsystemTable*>(ar.ReadObject(RUNTIME_CLASS(CHSEASubsystemTable)));
    // A table read before belongs to its first reader: this function takes a reference of its own.
    if (pTable && ar.GetMapCount() == nMapCount)
        pTable->ExternalAddRef();
    try {
        TakeStoredVector(ar, stored);
    } catch (...) {
        // The table is not attached yet, so the destructor would not release it.
        if (pTable) pTable->ExternalRelease();
        throw;
    }
    AttachSubsystemTable(pTable);
}
