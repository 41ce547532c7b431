// What the measurement window's squared-response check asks of the application: the minimum and
// maximum ratios of the experimental-data checker for a pair of the project's subsystems.
#include "app/ExpDataCheckerSession.h"
#include "app/HSEAProject.h"
#include "app/OrvaneApp.h"
#include "automation/TvCOMWrapper.h"
#include "core/SubsystemTable.h"
#include "expsea/HSEADaqData.h"
#include "measure/ExpPv2Check.h"

namespace ExpWindowHooks_cpp {

// The checker is opened on the experimental data's database file and read for every frequency.
// It is quit afterwards only when this call started it: a checker the program holds for
// another purpose stays as it was.
BOOL ReadPv2Database(LPCTSTR lpszSource, LPCTSTR lpszResponse, const std::vector<double>& frequencies,
                     std::vector<double>& minimums, std::vector<double>& maximums) {
    CHSEAProject* pProject = theApp.GetCurrentProject();
    CHSEADaqData* pData = pProject ? pProject->GetDAQData(TRUE) : nullptr;
    if (!pData) return FALSE;
    CHSEASubsystemTable* pNames = pData->GetConnectionTable();
    const int a = pNames ? pNames->Find(lpszSource) : -1;
    const int b = pNames ? pNames->Find(lpszResponse) : -1;
    if (a < 0 || b < 0 || pData->GetDatabasePath().IsEmpty()) return FALSE;
    CExpDataCheckerSession checker(pData->GetDatabasePath());
    for (double f : frequencies) {
        minimums.push_back(checker->GetMinPv2RatioValue(a, b, f));
        maximums.push_back(checker->GetMaxPv2RatioValue(a, b, f));
    }
    return TRUE;
}

const bool g_bInstalled = [] {
    CExpPv2Check::Hooks().pReadDatabase = ReadPv2Database;
    return true;
}();

}  // namespace ExpWindowHooks_cpp
