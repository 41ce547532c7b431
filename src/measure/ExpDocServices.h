// What the measurement document asks of the project's experimental SEA data and of the
// application: the SEA experiment that owns a run, the copies of a pair measurement, the
// derivation of ER experiments from a measured pair, the DLF moving-average database and the
// application's folders.
#pragma once

#include <vector>

#include "platform/base/String.h"

class CDAQExperiment;
class CMElement;

namespace ExpDocServices {

struct CHooks {
    // Whether the current project keeps its own list of experimental data folders.
    BOOL (*pHasExpDataFolders)() = nullptr;
    // The application's system folder.
    CString (*pGetSystemFolder)() = nullptr;
};
CHooks& Hooks();

BOOL ProjectHasExpDataFolders();
CString SystemFolder();
// Whether the run may be measured and edited in a project that keeps its own data folders
// (CDAQExperiment::IsNewerThanOwner): its number is above its SEA experiment's folder split
// number; outside an SEA experiment, it has a data folder of its own. FALSE for null.
BOOL IsNewerThanSet(const CDAQExperiment* pRun);
// Whether the experimental data hold CD runs measured together with this ER run.
BOOL HasCDPartners(CMElement* pExpData, CDAQExperiment* pRun);
// The SEA experiments of the ER runs derived from this CD run.
std::vector<CMElement*> PartnerSEAExperiments(CMElement* pExpData, CDAQExperiment* pRun);
// Takes the run's number into use in its SEA experiment (nothing outside one).
void EnableSerialNumber(CDAQExperiment* pRun);
// Counts the run's number in its SEA experiment and leaves every use mark as it is.
void NoteSerialNumber(CDAQExperiment* pRun);
// A run whose measured values a new run takes the place of.
struct CReplacedRun {
    CDAQExperiment* pRun = nullptr;
    BOOL bLeaves = FALSE;  // it leaves the project (measured before the folder split)
};
// What taking the run into use replaces, in child order: the other runs in use that hold results
// of a CD experiment (which uses one run at a time) and, for a run newer than the folder split
// (bNewer), every other run up to the split, which then leaves the project.
std::vector<CReplacedRun> RunsReplacedBy(CDAQExperiment* pRun, BOOL bNewer);
// Takes the ER runs derived from the run (its copies in the ER experiments of its pair) out of
// use.
void LeaveDerivedRunsUnused(CMElement* pExpData, CDAQExperiment* pRun);
// Derives the ER experiments of a measured pair (pair mode 0).
void ConvertPairs(CDAQExperiment* pRun, BOOL bOptionsChanged);
// The DLF moving-average database: read from the file (null when it cannot be read), a new
// one over the project's bands and a copy of its subsystem table that holds the current
// project's table from the start, written to the file (FALSE on failure).
CMElement* LoadDlfDB(LPCTSTR lpszPath);
CMElement* NewDlfDB();
// Adds the current project's table to a database read from the file when it has none.
void TakeCurrentProject(CMElement* pDB);
BOOL SaveDlfDB(CMElement* pDB, LPCTSTR lpszPath);

}  // namespace ExpDocServices
