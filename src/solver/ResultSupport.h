// Helpers shared by the files of the result data set.
#pragma once

#include "platform/base/String.h"

class IHSEAExperimentalData;
class CModelSubsystem;
class CObject;
class CSEAModelData;

// A message of the language resources, formatted and shown on the user-interface thread only
// (a solve on the worker thread of the automatic hybrid process shows nothing).
void ReportResultMessage(UINT nID, ...);
// The current project's SEA model of that serial number; null when none.
CSEAModelData* FindProjectSEAModel(int nSerialNumber);
// Tells the project's views of a change, from the user-interface thread only.
void NotifyProjectViews(LPARAM lHint, CObject* pObject);
// The imported model's subsystem of the name (wave suffix removed); null when there is no
// imported model or no such subsystem (reported when asked).
CModelSubsystem* FindImportedSubsystem(LPCTSTR lpszName, BOOL bReport);
