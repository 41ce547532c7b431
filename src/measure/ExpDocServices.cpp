#include "measure/ExpDocServices.h"

#include "expsea/CD2ERConverter.h"
#include "measure/DAQExperiment.h"

namespace ExpDocServices {

CHooks& Hooks() {
    static CHooks hooks;
    return hooks;
}

BOOL ProjectHasExpDataFolders() { return Hooks().pHasExpDataFolders ? Hooks().pHasExpDataFolders() : FALSE; }

CString SystemFolder() { return Hooks().pGetSystemFolder ? Hooks().pGetSystemFolder() : CString(); }

BOOL IsNewerThanSet(const CDAQExperiment* pRun) { return pRun && pRun->IsNewerThanOwner(); }

BOOL HasCDPartners(CMElement*, CDAQExperiment*) { return FALSE; }

std::vector<CMElement*> PartnerSEAExperiments(CMElement*, CDAQExperiment*) { return {}; }

int EnableSerialNumber(CDAQExperiment*) { return 0; }

void ConvertPairs(CDAQExperiment* pRun, BOOL bOptionsChanged) {
    if (!pRun) return;
    CCD2ERConverter converter(pRun);
    converter.Convert(bOptionsChanged);
}

CMElement* LoadDlfDB(LPCTSTR) { return nullptr; }

CMElement* NewDlfDB() { return nullptr; }

BOOL SaveDlfDB(CMElement*, LPCTSTR) { return FALSE; }

}  // namespace ExpDocServices
