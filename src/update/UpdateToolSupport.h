// What the updating tools that change a model against the measurement share: the model's
// project and experimental data, band centres, names with the project's wave signs, the
// structures joined to two subsystems, the measured energy ratio of a pair (tried on the
// mirrored pair too) and a new update log.
#pragma once

#include "platform/base/String.h"

class CHSEADaqData;
class CHSEASubsystemTable;
class CMElement;
class CSEAModelData;
class CUpdateLog;
class CUpdateTraceFile;

// The top of the model's tree; the context's project when the model has no parent.
CMElement* GetModelProject(CSEAModelData* pModel);
// The project's experimental SEA data; null when none.
CHSEADaqData* FindProjectDaqData(CMElement* pProject);
// The centre frequency of the model's band; 0 for a band it lacks.
double GetModelBandFrequency(CSEAModelData* pModel, int nBand);
// A name without wave-type suffix with the project's wave sign; other names as they are.
CString WithProjectWaveSign(LPCTSTR lpszName);
// Whether the project's imported model makes the subsystem a structure (types 0 to 4).
BOOL IsProjectStructure(LPCTSTR lpszName);
// The structures the imported model joins to both subsystems, in the first one's order.
int CollectSharedStructures(LPCTSTR lpszFirst, LPCTSTR lpszSecond, CHSEASubsystemTable& table);
// The measured energy ratio of the pair (names without wave suffix), else of the side-swapped
// pair; 0 when neither is positive (a missing ratio counts 0).
double GetMeasuredEnergyRatio(CHSEADaqData* pDaq, LPCTSTR lpszSource, LPCTSTR lpszReceiver, int nBand);
// The new value of the log's first record of the kind for the pair (names as the log
// holds them) at the band; 0 when none.
double FindPendingUpdate(const CUpdateLog* pLog, LPCTSTR lpszFirst, LPCTSTR lpszSecond, int nBand, int nType);
// Solves the project's results of the model again with the input powers of the multiple-input-
// power creator, after listing them in the report's "RESULT DATA UPDATE" section.
void UpdateResultsOfModel(CSEAModelData* pModel, CUpdateTraceFile& report);
// A new update log of the model; null, with "Out of memory!" shown, when it cannot be made.
CUpdateLog* NewToolUpdateLog(CSEAModelData* pModel);
