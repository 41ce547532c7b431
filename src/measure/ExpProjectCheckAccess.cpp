/*
 * Answers the data checks' questions about a measured project by forwarding them to the project,
 * excitation, data set or record concerned. Callers hold plain CMElement pointers, so the methods
 * that take one first narrow it with dynamic_cast; a null pointer or an element of another class
 * then gives null, zero or FALSE, or does nothing. Calls run from the top down, from project to
 * excitation to data set to record, and a null from one step can be passed to the next. Install
 * has to run before the checks can reach this object as their default. Trigger levels come from a
 * hook and not from the project.
 */
#include "measure/ExpProjectCheckAccess.h"

#include "daq/BaseDAQInterface.h"
#include "measure/ExpData.h"
#include "measure/ExpDataSet.h"
#include "measure/ExpProject.h"

namespace ExpProjectCheckAccess_cpp {

CExpProject* Project(CMElement* p) { return dynamic_cast<CExpProject*>(p); }
CExcitation* Excitation(CMElement* p) { return dynamic_cast<CExcitation*>(p); }
CExpDataSet* DataSet(CMElement* p) { return dynamic_cast<CExpDataSet*>(p); }
CExpData* Record(CMElement* p) { return dynamic_cast<CExpData*>(p); }

}  // namespace ExpProjectCheckAccess_cpp

// The static is built on first use, so a hook can be set at any point of start-up. Callers get a
// reference to the one shared object and assign to it directly.
CExpProjectCheckAccess::CHooks& CExpProjectCheckAccess::Hooks() {
    static CHooks hooks;
    return hooks;
}

void CExpProjectCheckAccess::Install() {
    // Default() keeps the address of this object, so it has to outlive the call; a second Install
    // stores the same address again.
    static CExpProjectCheckAccess access;
    IDaqCheckAccess::Default() = &access;
}

CDAQExperiment* CExpProjectCheckAccess::GetExperiment(CMElement* pProject) {
    CExpProject* p = ExpProjectCheckAccess_cpp::Project(pProject);
    return p ? p->GetExperiment() : nullptr;
}

void CExpProjectCheckAccess::ComputeSpectra(CMElement* pProject) {
    // Records whose spectrum is current keep it, with the means of that processing.
    if (CExpProject* p = ExpProjectCheckAccess_cpp::Project(pProject)) p->DoFFT(nullptr, FALSE, TRUE);
}

CMElement* CExpProjectCheckAccess::GetExcitation(CMElement* pProject, int nIndex) {
    CExpProject* p = ExpProjectCheckAccess_cpp::Project(pProject);
    return p ? p->GetExcitation(nIndex) : nullptr;
}

CMElement* CExpProjectCheckAccess::FindExcitation(CMElement* pProject, int nSlot, int nPoint) {
    CExpProject* p = ExpProjectCheckAccess_cpp::Project(pProject);
    return p ? p->FindExcitation(nSlot, nPoint) : nullptr;
}

CMElement* CExpProjectCheckAccess::GetDataSet(CMElement* pExcitation, int nIndex) {
    CExcitation* p = ExpProjectCheckAccess_cpp::Excitation(pExcitation);
    return p ? p->GetDataSet(nIndex) : nullptr;
}

CMElement* CExpProjectCheckAccess::GetData(CMElement* pDataSet, int nIndex) {
    CExpDataSet* p = ExpProjectCheckAccess_cpp::DataSet(pDataSet);
    return p ? p->GetRecordAt(nIndex) : nullptr;
}

CMElement* CExpProjectCheckAccess::GetSourceData(CMElement* pDataSet) {
    CExpDataSet* p = ExpProjectCheckAccess_cpp::DataSet(pDataSet);
    return p ? p->GetSourceRecord() : nullptr;
}

CMElement* CExpProjectCheckAccess::FindResponseData(CMElement* pDataSet, int nSlot, int nPoint) {
    CExpDataSet* p = ExpProjectCheckAccess_cpp::DataSet(pDataSet);
    return p ? p->FindResponseData(nSlot, nPoint) : nullptr;
}

double CExpProjectCheckAccess::GetPeak(CMElement* pRecord) {
    CExpData* p = ExpProjectCheckAccess_cpp::Record(pRecord);
    return p ? p->GetPeakAbs() : 0.0;
}

double CExpProjectCheckAccess::GetScaledMax(CMElement* pRecord, BOOL bWithRange) {
    CExpData* p = ExpProjectCheckAccess_cpp::Record(pRecord);
    return p ? p->GetMaxLevel(bWithRange) : 0.0;
}

double CExpProjectCheckAccess::GetScaledMin(CMElement* pRecord, BOOL bWithRange) {
    CExpData* p = ExpProjectCheckAccess_cpp::Record(pRecord);
    return p ? p->GetMinLevel(bWithRange) : 0.0;
}

BOOL CExpProjectCheckAccess::IsDoubleHit(CMElement* pRecord) {
    CExpData* p = ExpProjectCheckAccess_cpp::Record(pRecord);
    return p && p->IsDoubleHit();
}

BOOL CExpProjectCheckAccess::IsOverSensorLimit(CMElement* pRecord, float fFraction) {
    CExpData* p = ExpProjectCheckAccess_cpp::Record(pRecord);
    return p && p->IsOverLimit(fFraction);
}

double CExpProjectCheckAccess::GetSensorRange(CMElement* pRecord) {
    CExpData* p = ExpProjectCheckAccess_cpp::Record(pRecord);
    return p ? p->GetSensorInfo().m_fRange : 0.0;
}

// Both outputs are written in every case, with 0.0 for an element that is not a record.
void CExpProjectCheckAccess::GetMeans(CMElement* pRecord, double& h0, double& h1) {
    CExpData* p = ExpProjectCheckAccess_cpp::Record(pRecord);
    h0 = p ? p->GetRawMean() : 0.0;
    h1 = p ? p->GetFilteredMean() : 0.0;
}

BOOL CExpProjectCheckAccess::GetTriggerLevels(float& fUpper, float& fLower) {
    // Two things may be absent here, the hook itself and the interface it returns; both end as a
    // null pInterface.
    CBaseDAQInterface* pInterface = Hooks().pGetDAQInterface ? Hooks().pGetDAQInterface() : nullptr;
    // Returns before the outputs are written, so on FALSE the caller's levels keep their former
    // values and must not be read as results.
    if (!pInterface) return FALSE;
    fUpper = pInterface->GetUpperTriggerLevel();
    fLower = pInterface->GetLowerTriggerLevel();
    return TRUE;
}
