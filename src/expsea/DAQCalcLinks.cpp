/*
 * Answers questions about experiment sets, SEA experiments and their runs, and creates missing
 * ones on request. Callers handle plain elements; each function casts to the class it needs and
 * returns null, 0, FALSE or an empty string when the element is null or of another class. This
 * lets the result of one lookup go straight into the next, for instance a source set into the pair
 * lookup. The lookups with bCreate search first, so an existing element is reused, and they
 * announce only what they have just made.
 */
#include "expsea/DAQCalcLinks.h"

#include "core/MElement.h"
#include "core/SystemContext.h"
#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExp.h"
#include "expsea/HSEAExpSet.h"
#include "measure/DAQExperiment.h"
#include "measure/ExpDoc.h"

namespace DAQCalcLinks_cpp {

// The same numbering as nKind in GetSEAExperiments: 1 for ER pairs, 0 for CD.
constexpr int kPairKind = 1;
constexpr int kSingleKind = 0;

// Null is accepted so that callers can pass on the result of a failed creation untested.
void AnnounceAdded(CMElement* p) {
    if (p) GetSystemContext().UpdateViews(CExpDoc::kHintAdded, p);
}

}  // namespace DAQCalcLinks_cpp

namespace DAQCalcLinks {

BOOL IsSEAExperiment(const CMElement* p) { return dynamic_cast<const CHSEAExp*>(p) != nullptr; }

BOOL GetRuns(CMElement* pSEAExp, std::vector<CDAQExperiment*>& runs) {
    auto* pExp = dynamic_cast<CHSEAExp*>(pSEAExp);
    return pExp && pExp->GetDAQExperiments(runs, FALSE);
}

std::vector<CMElement*> GetSEAExperiments(CHSEADaqData* pData, int nKind) {
    std::vector<CMElement*> result;
    if (!pData) return result;
    std::vector<CHSEAExp*> list;
    pData->GetExperiments(list, nKind, TRUE);
    // A vector of derived pointers does not convert to a vector of base pointers, so the elements
    // are converted one by one.
    result.assign(list.begin(), list.end());
    return result;
}

CDAQExperiment* FindCDPartner(CHSEADaqData* pData, CDAQExperiment* pRun) {
    std::vector<CDAQExperiment*> list;
    if (!pData || !pRun || !pData->FindCDPairExperiments(pRun, 0, list)) return nullptr;
    // The search result may include the run itself, which must not become its own partner.
    for (CDAQExperiment* p : list)
        if (p != pRun) return p;
    return nullptr;
}

BOOL SubsystemsInModel(const CDAQExperiment* pRun) {
    return !GetSystemContext().GetProject() || pRun->CheckSubsystemsInModel();
}

BOOL ReadRunFile(CDAQExperiment* pRun, const CString& strPath) {
    // The import has to come first, since the subsystem names to be checked come with the file. On
    // a mismatch the loaded project is released again, so the run does not keep data of a foreign
    // model.
    if (!pRun->ImportProjectFromFile(strPath)) return FALSE;
    if (!SubsystemsInModel(pRun)) {
        pRun->ReleaseProject();
        return FALSE;
    }
    return pRun->GetProject() != nullptr;
}

CMElement* FindSourceSet(CHSEADaqData* pData, LPCTSTR lpszSource, BOOL bCreate) {
    // An empty name is refused, so no set is ever created for it here.
    if (!pData || !lpszSource || !*lpszSource) return nullptr;
    if (CHSEAExpSet* pSet = pData->FindExpSet(lpszSource)) return pSet;
    if (!bCreate) return nullptr;
    CHSEAExpSet* pSet = pData->CreateExpSet(lpszSource);
    DAQCalcLinks_cpp::AnnounceAdded(pSet);
    return pSet;
}

CMElement* FindPairExperiment(CMElement* pSetElement, LPCTSTR lpszSource, LPCTSTR lpszResponse, BOOL bCreate) {
    auto* pSet = dynamic_cast<CHSEAExpSet*>(pSetElement);
    if (!pSet) return nullptr;
    if (CHSEAExp* p = pSet->FindPairExperiment(lpszSource, lpszResponse, DAQCalcLinks_cpp::kPairKind, TRUE)) return p;
    if (!bCreate) return nullptr;
    CHSEAExp* p = pSet->AddPairExperiment(lpszSource, lpszResponse, DAQCalcLinks_cpp::kPairKind, FALSE);
    DAQCalcLinks_cpp::AnnounceAdded(p);
    return p;
}

CMElement* FindGeneralSet(CHSEADaqData* pData, BOOL bCreate) {
    if (!pData) return nullptr;
    for (int i = 0; i < pData->GetChildCount(); i++)
        if (pData->GetChild(i)->GetID() == CHSEADaqData::kGeneralSetID) return pData->GetChild(i);
    if (!bCreate) return nullptr;
    CHSEAExpSet* pSet = pData->AddExpSet();
    DAQCalcLinks_cpp::AnnounceAdded(pSet);
    return pSet;
}

CMElement* FindSingleExperiment(CMElement* pSetElement, int nElementKind, LPCTSTR lpszName, BOOL bCreate) {
    auto* pSet = dynamic_cast<CHSEAExpSet*>(pSetElement);
    if (!pSet || !lpszName) return nullptr;
    for (int i = 0; i < pSet->GetChildCount(); i++) {
        auto* pExp = dynamic_cast<CHSEAExp*>(pSet->GetChild(i));
        // Kind and name must both match; the name is compared as given, wave suffix included.
        if (pExp && pExp->GetID() == nElementKind && pExp->GetSubsystemName(0) == lpszName) return pExp;
    }
    if (!bCreate) return nullptr;
    // The one subsystem is passed as both source and response.
    CHSEAExp* p = pSet->AddPairExperiment(lpszName, lpszName, DAQCalcLinks_cpp::kSingleKind, FALSE);
    DAQCalcLinks_cpp::AnnounceAdded(p);
    return p;
}

CDAQExperiment* FindRunOfDate(CMElement* pSEAExp, const CDAQExperiment& measured) {
    for (int i = 0; pSEAExp && i < pSEAExp->GetChildCount(); i++)
        if (auto* pRun = dynamic_cast<CDAQExperiment*>(pSEAExp->GetChild(i)))
            if (pRun != &measured && pRun->GetExpDate() == measured.GetExpDate()) return pRun;
    return nullptr;
}

int GetNumberCounter(const CMElement* pSEAExp) {
    auto* p = dynamic_cast<const CHSEAExp*>(pSEAExp);
    return p ? p->GetLastDAQNumber() : 0;
}

void EnableSerialNumber(CMElement* pSEAExp, int nNumber) {
    if (auto* p = dynamic_cast<CHSEAExp*>(pSEAExp)) p->EnableSerialNumber(nNumber);
}

CString GetExpID(const CMElement* pSEAExp) {
    auto* p = dynamic_cast<const CHSEAExp*>(pSEAExp);
    return p ? p->GetExpID() : CString();
}

CString GetExpName(const CMElement* pSEAExp) {
    auto* p = dynamic_cast<const CHSEAExp*>(pSEAExp);
    return p ? p->GetExpName() : CString();
}

CString GetSubsystemName(const CMElement* pSEAExp, int i) {
    auto* p = dynamic_cast<const CHSEAExp*>(pSEAExp);
    return p ? p->GetSubsystemName(i) : CString();
}

}  // namespace DAQCalcLinks
