#include "expsea/DAQCalcLinks.h"

#include "core/MElement.h"
#include "core/SystemContext.h"
#include "expsea/HSEADaqData.h"
#include "measure/DAQExperiment.h"

namespace DAQCalcLinks {

BOOL IsSEAExperiment(const CMElement* p) {
    if (!p || dynamic_cast<const CDAQExperiment*>(p)) return FALSE;
    const int n = p->GetID();
    return (n >= 24 && n <= 27) || n == 100 || (n >= 72 && n <= 75) || n == 29 || n == 30;
}

BOOL GetRuns(CMElement* pSEAExp, std::vector<CDAQExperiment*>& runs) {
    std::vector<CDAQExperiment*> all;
    const size_t nBefore = runs.size();
    for (int i = 0; pSEAExp && i < pSEAExp->GetChildCount(); i++)
        if (auto* pRun = dynamic_cast<CDAQExperiment*>(pSEAExp->GetChild(i))) {
            all.push_back(pRun);
            if (pRun->IsEnabled()) runs.push_back(pRun);
        }
    if (runs.size() > nBefore) return TRUE;
    runs.insert(runs.end(), all.begin(), all.end());
    return FALSE;
}

std::vector<CMElement*> GetSEAExperiments(CHSEADaqData*, int) { return {}; }

CDAQExperiment* FindCDPartner(CHSEADaqData*, CDAQExperiment*) { return nullptr; }

BOOL SubsystemsInModel(const CDAQExperiment* pRun) {
    return !GetSystemContext().GetProject() || pRun->CheckSubsystemsInModel();
}

BOOL ReadRunFile(CDAQExperiment* pRun, const CString& strPath) {
    if (!pRun->ImportProjectFromFile(strPath)) return FALSE;
    if (!SubsystemsInModel(pRun)) {
        pRun->ReleaseProject();
        return FALSE;
    }
    return pRun->GetProject() != nullptr;
}

CMElement* FindSourceSet(CHSEADaqData*, LPCTSTR, BOOL) { return nullptr; }
CMElement* FindPairExperiment(CMElement*, LPCTSTR, LPCTSTR, BOOL) { return nullptr; }
CMElement* FindGeneralSet(CHSEADaqData*, BOOL) { return nullptr; }
CMElement* FindSingleExperiment(CMElement*, int, LPCTSTR, BOOL) { return nullptr; }

CDAQExperiment* FindRunOfDate(CMElement* pSEAExp, const CDAQExperiment& measured) {
    for (int i = 0; pSEAExp && i < pSEAExp->GetChildCount(); i++)
        if (auto* pRun = dynamic_cast<CDAQExperiment*>(pSEAExp->GetChild(i)))
            if (pRun != &measured && pRun->GetExpDate() == measured.GetExpDate()) return pRun;
    return nullptr;
}

int GetNumberCounter(const CMElement*) { return 0; }
void EnableSerialNumber(CMElement*, int) {}
CString GetExpID(const CMElement*) { return CString(); }
CString GetExpName(const CMElement*) { return CString(); }
CString GetSubsystemName(const CMElement*, int) { return CString(); }

}  // namespace DAQCalcLinks
