// What the batch recalculation and the conversion of measured pairs ask of the experiment sets
// and SEA experiments of the project's experimental SEA data. SEA experiments and sets are
// passed as elements; a null element means none.
#pragma once

#include <vector>

#include "platform/base/String.h"

class CDAQExperiment;
class CHSEADaqData;
class CMElement;

namespace DAQCalcLinks {

// Whether the element is an SEA experiment.
BOOL IsSEAExperiment(const CMElement* p);
// The SEA experiment's runs in use that hold data; TRUE when there are any. Without such runs
// the list holds every run.
BOOL GetRuns(CMElement* pSEAExp, std::vector<CDAQExperiment*>& runs);
// The SEA experiments of the kind (0 CD, 1 ER) from the sets of their kind, every one of them.
std::vector<CMElement*> GetSEAExperiments(CHSEADaqData* pData, int nKind);
// The first CD run measured together with the ER run (same pair, same time), or null.
CDAQExperiment* FindCDPartner(CHSEADaqData* pData, CDAQExperiment* pRun);
// Whether every subsystem of the run is in the model (TRUE without a project).
BOOL SubsystemsInModel(const CDAQExperiment* pRun);
// Reads the run's measured project from its .daq file: the file's experiment must name
// subsystems of the model; FALSE when nothing was loaded.
BOOL ReadRunFile(CDAQExperiment* pRun, const CString& strPath);

// ---- the conversion of measured pairs -------------------------------------------------------
// The per-source set of the subsystem, or null; made (and announced) when bCreate.
CMElement* FindSourceSet(CHSEADaqData* pData, LPCTSTR lpszSource, BOOL bCreate);
// The SEA experiment of the pair in the set (in this order), or null; made and announced when
// bCreate (null when a subsystem is not in the model).
CMElement* FindPairExperiment(CMElement* pSet, LPCTSTR lpszSource, LPCTSTR lpszResponse, BOOL bCreate);
// The first general set (kind 92), or null; made and announced when bCreate.
CMElement* FindGeneralSet(CHSEADaqData* pData, BOOL bCreate);
// The first SEA experiment of the element kind in the general set whose subsystem 0 is the name,
// or null; made on the name alone and announced when bCreate.
CMElement* FindSingleExperiment(CMElement* pSet, int nElementKind, LPCTSTR lpszName, BOOL bCreate);
// The first run of the SEA experiment measured at the time, or null.
CDAQExperiment* FindRunOfDate(CMElement* pSEAExp, const CDAQExperiment& measured);
// The SEA experiment's number counter; EnableSerialNumber takes the number into use.
int GetNumberCounter(const CMElement* pSEAExp);
void EnableSerialNumber(CMElement* pSEAExp, int nNumber);
// The SEA experiment's ID, experiment name, subsystem name i.
CString GetExpID(const CMElement* pSEAExp);
CString GetExpName(const CMElement* pSEAExp);
CString GetSubsystemName(const CMElement* pSEAExp, int i);

}  // namespace DAQCalcLinks
