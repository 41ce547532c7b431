#include "solver/MassLawClfFunction.h"

#include "core/SubsystemTable.h"
#include "platform/base/Archive.h"

IMPLEMENT_SERIAL(CMassLawClfFunction, CHSEAVectorFunction, VERSIONABLE_SCHEMA | 1)

CMassLawClfFunction::CMassLawClfFunction() = default;

CMassLawClfFunction::CMassLawClfFunction(LPCTSTR lpszName, LPCTSTR lpszSource, LPCTSTR lpszReceiver,
                                         CHSEASubsystemTable* pPlates, UINT nBands, CMElement* pParent, int nID)
    : CHSEAVectorFunction(lpszName, pPlates, nBands, pParent, nID), m_strSource(lpszSource),
      m_strReceiver(lpszReceiver) {}

CMassLawClfFunction::~CMassLawClfFunction() { ReleaseTable(); }

void CMassLawClfFunction::ReleaseTable() {
    CHSEASubsystemTable* pTable = m_Table.GetTable();
    m_Table.Bind(nullptr);
    if (pTable)
        pTable->ExternalRelease();
}

void CMassLawClfFunction::Serialize(CArchive& ar) {
    CHSEAVectorFunction::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_strSource << m_strReceiver;
        ar.WriteObject(m_Table.GetTable());
        return;
    }
    ar >> m_strSource >> m_strReceiver;
    ReleaseTable();
    const DWORD nMapCount = ar.GetMapCount();
    auto* pTable = static_cast<CHSEASubsystemTable*>(ar.ReadObject(RUNTIME_CLASS(CHSEASubsystemTable)));
    // A table read before belongs to its first reader: this function takes a reference of its own.
    if (pTable && ar.GetMapCount() == nMapCount)
        pTable->ExternalAddRef();
    AttachSubsystemTable(pTable);
}
