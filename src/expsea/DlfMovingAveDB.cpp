/*
 * Keeps one child table per project, holding a value for each band and subsystem, and finds it by
 * the current project's name. FindProjectTable only searches, while GetProjectTable adds the table
 * when the search fails, so callers that must not change the database use the former.
 */
#include "expsea/DlfMovingAveDB.h"

#include "core/HSEAVectorFunction.h"
#include "core/OctaveManager.h"
#include "core/SystemContext.h"
#include "platform/base/Archive.h"
#include "platform/base/Path.h"

IMPLEMENT_SERIAL(CDlfMovingAveDB, CHSEAData, VERSIONABLE_SCHEMA | 20)

namespace DlfMovingAveDB_cpp {
constexpr char kDefaultName[] = "DLF Moving Ave. Database";
}  // namespace DlfMovingAveDB_cpp

CDlfMovingAveDB::CDlfMovingAveDB() : CHSEAData() {}

CDlfMovingAveDB::CDlfMovingAveDB(CMElement* pParent, COctaveManager* pBands)
    : CHSEAData(DlfMovingAveDB_cpp::kDefaultName, kID, pParent, pBands) {}

// The name is the title of the project path, or of the project element's name while the path is
// empty. A project saved under another title therefore no longer matches its earlier table.
CString CDlfMovingAveDB::GetCurrentProjectName() {
    ISystemContext& context = GetSystemContext();
    CString strPath = context.GetProjectPathName();
    if (strPath.IsEmpty())
        if (CMElement* pProject = context.GetProject()) strPath = pProject->GetName();
    return GetFileTitle(strPath);
}

CHSEAVectorFunction* CDlfMovingAveDB::FindProjectTable() {
    const CString strName = GetCurrentProjectName();
    for (int i = 0; i < GetChildCount(); i++) {
        CMElement* pChild = GetChild(i);
        if (pChild->GetName().CompareNoCase(strName) == 0) return dynamic_cast<CHSEAVectorFunction*>(pChild);
    }
    return nullptr;
}

CHSEAVectorFunction* CDlfMovingAveDB::GetProjectTable() {
    if (CHSEAVectorFunction* pTable = FindProjectTable()) return pTable;
    const int nBands = GetBandCount();
    auto* pTable =
        new CHSEAVectorFunction(GetCurrentProjectName(), GetSubsystemTable(), static_cast<UINT>(nBands), this, kTableID);
    // The rows take the octave manager's frequencies in band order, so band index b addresses the
    // same band in the table and the database.
    for (int b = 0; b < nBands; b++) *pTable->GetFrequencyPtr(static_cast<UINT>(b)) = GetOctaveManager()->GetFrequency(b);
    AddChild(pTable);
    return pTable;
}

void CDlfMovingAveDB::Serialize(CArchive& ar) {
    CHSEAData::Serialize(ar);
    // Widening before the multiplication avoids int overflow; 10 children ask for 20 bytes before
    // any is read.
    if (ar.IsLoading()) ar.EnsureAvailable(static_cast<ULONGLONG>(m_nChildCount) * 2);
    SerializeChildren(ar);
    if (ar.IsStoring()) return;
    // Loaded tables are linked to this database's subsystem table only once the children exist;
    // children of other types are passed over.
    for (int i = 0; i < GetChildCount(); i++)
        if (auto* pTable = dynamic_cast<CHSEAVectorFunction*>(GetChild(i))) pTable->AttachSubsystemTable(GetSubsystemTable());
}
