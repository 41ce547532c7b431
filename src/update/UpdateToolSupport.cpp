/*
 * Stateless helpers that look up data around a model and its project, plus one operation that
 * solves results again. Project lookups climb the element tree or scan the project's direct
 * children, while wave signs, subsystem types and connections come from the global system context.
 * Callers get the project from GetModelProject first and pass it to FindProjectDaqData, whose data
 * then feeds GetMeasuredEnergyRatio. A failed lookup gives null or 0, so results need testing
 * before use.
 */
#include "update/UpdateToolSupport.h"

#include <new>
#include <vector>

#include "core/GfxUtil.h"
#include "core/MElement.h"
#include "core/OctaveManager.h"
#include "core/SubsystemTable.h"
#include "core/SystemContext.h"
#include "expsea/HSEADaqData.h"
#include "platform/ui/UiHost.h"
#include "solver/HSEAResultData.h"
#include "solver/SEAModelData.h"
#include "solver/UpdateLog.h"
#include "update/UpdateTrace.h"

CMElement* GetModelProject(CSEAModelData* pModel) {
    CMElement* pTop = pModel;
    while (pTop && pTop->GetParent())
        pTop = pTop->GetParent();
    // A model without a parent ends the climb on itself, and a null model ends it on null; both
    // fall back to the context's project.
    if (pTop == pModel || !pTop)
        pTop = GetSystemContext().GetProject();
    return pTop;
}

CHSEADaqData* FindProjectDaqData(CMElement* pProject) {
    for (int i = 0; pProject && i < pProject->GetChildCount(); ++i) {
        CMElement* pChild = pProject->GetChild(i);
        if (pChild->GetID() == CHSEADaqData::kID)
            if (auto* pDaq = dynamic_cast<CHSEADaqData*>(pChild))
                return pDaq;
    }
    return nullptr;
}

double GetModelBandFrequency(CSEAModelData* pModel, int nBand) {
    COctaveManager* pBands = pModel ? pModel->GetOctaveManager() : nullptr;
    return pBands && nBand >= 0 && nBand < pBands->GetCount() ? pBands->GetFrequency(nBand) : 0.0;
}

CString WithProjectWaveSign(LPCTSTR lpszName) {
    CString strName(lpszName ? lpszName : "");
    // The return value is dropped because the call matters only for what it does to strName; a
    // name that already has a wave type skips it.
    if (CGfxUtil::GetWaveType(strName, TRUE) == -1)
        GetSystemContext().GetSubsystemType(strName, TRUE);
    return strName;
}

BOOL IsProjectStructure(LPCTSTR lpszName) {
    CString strName(lpszName ? lpszName : "");
    const int nType = GetSystemContext().GetSubsystemType(strName, FALSE);
    return nType >= 0 && nType < 5;
}

int CollectSharedStructures(LPCTSTR lpszFirst, LPCTSTR lpszSecond, CHSEASubsystemTable& table) {
    table.RemoveAll();
    CHSEASubsystemTable first, second;
    GetSystemContext().GetConnectedSubsystems(WithProjectWaveSign(lpszFirst), first);
    GetSystemContext().GetConnectedSubsystems(WithProjectWaveSign(lpszSecond), second);
    for (int i = 0; i < first.GetCount(); ++i) {
        const CString strName = first.GetAt(i);
        // Walking the first list keeps its order: with A, B, C joined to the first and C, A to the
        // second, structures A and C result.
        if (IsProjectStructure(strName) && second.Index(strName) >= 0)
            table.Add(strName);
    }
    return table.GetCount();
}

double GetMeasuredEnergyRatio(CHSEADaqData* pDaq, LPCTSTR lpszSource, LPCTSTR lpszReceiver, int nBand) {
    if (!pDaq)
        return 0.0;
    CString a = CGfxUtil::WithoutWaveSuffix(CString(lpszSource ? lpszSource : ""));
    CString b = CGfxUtil::WithoutWaveSuffix(CString(lpszReceiver ? lpszReceiver : ""));
    double e = pDaq->GetEnergyRatioAt(a, b, nBand, FALSE, FALSE);
    // The negated test also catches NaN. Both names swap sides together, so the retry reads the
    // mirrored pair: -1 for the pair and 0.02 for its mirror give 0.02.
    if (!(e > 0)) {
        CGfxUtil::SwapSideSuffix(a);
        CGfxUtil::SwapSideSuffix(b);
        e = pDaq->GetEnergyRatioAt(a, b, nBand, FALSE, FALSE);
    }
    return e > 0 ? e : 0.0;
}

double FindPendingUpdate(const CUpdateLog* pLog, LPCTSTR lpszFirst, LPCTSTR lpszSecond, int nBand, int nType) {
    for (int i = 0; pLog && i < pLog->GetUpdateCount(); ++i) {
        const UPDATE* u = pLog->GetUpdate(i);
        // The names match in order, so a record for B to A is not found when asking for A to B.
        if (u->Band == nBand && u->Type == nType && u->Name1 == lpszFirst && u->Name2 == lpszSecond)
            return u->NewValue;
    }
    return 0.0;
}

CUpdateLog* NewToolUpdateLog(CSEAModelData* pModel) {
    auto* pLog = new (std::nothrow) CUpdateLog(pModel);
    if (!pLog)
        AfxMessageBox("Out of memory!", MB_OK);
    return pLog;
}

void UpdateResultsOfModel(CSEAModelData* pModel, CUpdateTraceFile& report) {
    CMElement* pProject = GetModelProject(pModel);
    std::vector<CHSEAResultData*> results;
    for (int i = 0; pModel && pProject && i < pProject->GetChildCount(); ++i) {
        CMElement* pChild = pProject->GetChild(i);
        if (pChild->GetID() != CHSEAResultData::nKind)
            continue;
        auto* pResult = dynamic_cast<CHSEAResultData*>(pChild);
        if (pResult && pResult->GetModelNumber() == pModel->GetSerialNumber())
            results.push_back(pResult);
    }
    report.WriteBlockHeader("RESULT DATA UPDATE", pModel);
    for (std::size_t i = 0; i < results.size(); ++i)
        report.Write("Result Data #%d=\t%s\n", static_cast<int>(i), results[i]->GetName().GetString());
    report.Write("\n\n");
    for (CHSEAResultData* pResult : results) {
        // The flag must be set before Update, which solves with it, and it stays set on the result
        // afterwards.
        pResult->SetMultiInputPowerCalc(TRUE);
        pResult->Update(FALSE);
    }
}
