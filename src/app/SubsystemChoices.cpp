/*
 * Fills name tables for the subsystem pickers from the imported model, a table of names or the
 * connection data. The functions keep no state between calls: project, names and source come in as
 * arguments, and the result goes into a table or string of the caller. The two receiver functions
 * share one switch, the project's option to merge global CLFs, which makes them offer names
 * without looking at connections.
 */
#include "app/SubsystemChoices.h"

#include "app/HSEAOptions.h"
#include "app/HSEAProject.h"
#include "core/ElementKinds.h"
#include "core/GfxUtil.h"
#include "core/HSEAData.h"
#include "core/SubsystemTable.h"
#include "import/ModelSubsystem.h"
#include "solver/ASEAModelData.h"

namespace {

// No project, or a project without options, counts as not allowed, so callers need no null test of
// their own.
BOOL AllowsMergingGlobalClfs(CHSEAProject* pProject) {
    CHSEAOptions* pOptions = pProject ? pProject->GetOptions() : nullptr;
    return pOptions && pOptions->m_bAllowMergeGlobalClfs;
}

}  // namespace

void GetPickerSubsystems(CHSEAProject* pProject, int nListKind, CHSEASubsystemTable& table) {
    // Emptied before the tests, so that an early return leaves no names from a former list. A
    // caller that uses kPickNoList must therefore add its names after this call.
    table.RemoveAll();
    if (!pProject || nListKind == kPickNoList) return;
    CModelSubsystemSet* pSet = pProject->GetModelSubsystemSet();
    if (!pSet) return;
    switch (nListKind) {
    case kPickStructures: pSet->GetShellSubsystemNames(&table); break;
    case kPickCavities: pSet->GetSubsystemNamesOfType(&table, 6, FALSE); break;
    case kPickAllSubsystems: pSet->GetSubsystemNames(&table); break;
    default: break;
    }
}

void AddBaseNames(const CHSEASubsystemTable& source, CHSEASubsystemTable& table) {
    for (int i = 0; i < source.GetCount(); i++) {
        CString strName = source.GetName(i);
        CGfxUtil::RemoveWaveSuffix(strName);
        // The test comes after the suffix is removed, so "P1-E" and "P1-S" add "P1" once. Names
        // the table held before the call count too.
        if (table.Index(strName) < 0) table.Add(strName);
    }
}

void AppendWaveChoice(CHSEAProject* pProject, CString& strName, int nChoice) {
    if (!pProject) return;
    switch (nChoice) {
    case kWaveExtension: strName += "-E"; break;
    case kWaveShear: strName += "-S"; break;
    case kWaveDefault: pProject->GetSubsystemType(strName, TRUE); break;
    default: break;
    }
}

void GetPairReceivers(CHSEAProject* pProject, const CHSEASubsystemTable& names, const CString& strSource,
                      CHSEAData* pConnections, int nReceiverMode, BOOL bSameName, CHSEASubsystemTable& receivers) {
    // The receivers must be a different table from the names, which would otherwise be emptied
    // before they are read.
    receivers.RemoveAll();
    if (strSource.IsEmpty()) return;
    const int nKind = pConnections ? pConnections->GetID() : -1;
    // Decided before any connection data is fetched, so this path works without an analytical
    // model. bSameName has no effect here: the source is left out in any case.
    const bool bAll = nReceiverMode == 1 ||
                      (nReceiverMode == 0 && nKind != kKindAnalyticalModel && nKind != kKindResultData &&
                       AllowsMergingGlobalClfs(pProject));
    if (bAll) {
        for (int i = 0; i < names.GetCount(); i++)
            if (names.GetName(i) != strSource) receivers.Add(names.GetName(i));
        return;
    }
    // Only a result answers for its own connections; data of another kind is passed over in favour
    // of the project's analytical model.
    CHSEAData* pSource = nKind == kKindResultData ? pConnections : nullptr;
    if (!pSource && pProject) pSource = pProject->GetASEAModelData(TRUE);
    if (!pSource) return;
    for (int i = 0; i < names.GetCount(); i++) {
        const CString& strName = names.GetName(i);
        // bSameName only lets the source reach the test below; it is added only if the data has it
        // connected with itself.
        if (strName == strSource && !bSameName) continue;
        if (pSource->IsConnected(strSource, strName, 0) != 0) receivers.Add(strName);
    }
}

BOOL PassesWaveFilter(const CString& strName, int nFilter) {
    const int nClass = CGfxUtil::GetWaveType(strName, TRUE);
    switch (nFilter) {
    case kFilterFlexuralAndAcoustic: return nClass == 2 || nClass == 3;
    case kFilterFlexural: return nClass == 2;
    case kFilterAcoustic: return nClass == 3;
    default: return FALSE;
    }
}

// The two paths read different inputs: with merging allowed, the table and the filter count;
// otherwise the candidates and their connections do, and nFilter plays no part. An empty source
// gives no receivers in either case.
void GetFilteredReceivers(CHSEAProject* pProject, const CHSEASubsystemTable& table,
                          const CHSEASubsystemTable& candidates, const CString& strSource, int nFilter,
                          CHSEASubsystemTable& receivers) {
    receivers.RemoveAll();
    if (strSource.IsEmpty()) return;
    if (AllowsMergingGlobalClfs(pProject)) {
        for (int i = 0; i < table.GetCount(); i++)
            if (PassesWaveFilter(table.GetName(i), nFilter)) receivers.Add(table.GetName(i));
        return;
    }
    if (!pProject) return;
    for (int i = 0; i < candidates.GetCount(); i++) {
        const CString& strName = candidates.GetName(i);
        if (strName != strSource && pProject->IsConnected(strSource, strName)) receivers.Add(strName);
    }
}
