/*
 * Narrows the tree elements it is given to their experimental SEA classes and passes the
 * document's questions on to them. A run's parent element stands for its SEA experiment, and
 * questions about pairs go through the pair search of the experimental data. Null, or an element
 * of another class, gives an empty answer or does nothing, so callers need no test of their own.
 * The last functions read, make and write the DLF moving-average database.
 */
#include "measure/ExpDocServices.h"

#include <algorithm>

#include "core/SubsystemTable.h"
#include "core/SystemContext.h"
#include "expsea/CD2ERConverter.h"
#include "expsea/DlfMovingAveDB.h"
#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExp.h"
#include "expsea/TreeItemFile.h"
#include "measure/DAQExperiment.h"
#include "platform/base/Archive.h"
#include "platform/base/Exception.h"
#include "platform/base/File.h"

namespace ExpDocServices {

CHooks& Hooks() {
    static CHooks hooks;
    return hooks;
}

BOOL ProjectHasExpDataFolders() { return Hooks().pHasExpDataFolders ? Hooks().pHasExpDataFolders() : FALSE; }

CString SystemFolder() { return Hooks().pGetSystemFolder ? Hooks().pGetSystemFolder() : CString(); }

BOOL IsNewerThanSet(const CDAQExperiment* pRun) { return pRun && pRun->IsNewerThanOwner(); }

BOOL HasCDPartners(CMElement* pExpData, CDAQExperiment* pRun) {
    auto* pData = dynamic_cast<CHSEADaqData*>(pExpData);
    std::vector<CDAQExperiment*> list;
    return pData && pRun && pData->FindCDPairExperiments(pRun, 0, list);
}

std::vector<CMElement*> PartnerSEAExperiments(CMElement* pExpData, CDAQExperiment* pRun) {
    std::vector<CMElement*> result;
    auto* pData = dynamic_cast<CHSEADaqData*>(pExpData);
    std::vector<CDAQExperiment*> list;
    if (!pData || !pRun || !pData->FindCDPairExperiments(pRun, 1, list)) return result;
    // Several runs can share one parent, so a parent already listed is passed over; the result
    // keeps the order in which the parents were first met.
    for (CDAQExperiment* p : list)
        if (CMElement* pParent = p->GetParent())
            if (std::find(result.begin(), result.end(), pParent) == result.end()) result.push_back(pParent);
    return result;
}

void EnableSerialNumber(CDAQExperiment* pRun) {
    if (auto* pExp = pRun ? dynamic_cast<CHSEAExp*>(pRun->GetParent()) : nullptr)
        pExp->EnableSerialNumber(pRun->GetSerialNumber());
}

void NoteSerialNumber(CDAQExperiment* pRun) {
    if (auto* pExp = pRun ? dynamic_cast<CHSEAExp*>(pRun->GetParent()) : nullptr)
        pExp->NoteDAQNumber(pRun->GetSerialNumber());
}

std::vector<CReplacedRun> RunsReplacedBy(CDAQExperiment* pRun, BOOL bNewer) {
    std::vector<CReplacedRun> replaced;
    auto* pExp = pRun ? dynamic_cast<CHSEAExp*>(pRun->GetParent()) : nullptr;
    if (!pExp) return replaced;
    const BOOL bOneInUse = pExp->GetExpType() == 0;
    for (int i = 0; i < pExp->GetChildCount(); i++) {
        auto* pOther = dynamic_cast<CDAQExperiment*>(pExp->GetChild(i));
        if (!pOther || pOther == pRun) continue;
        // With a split number of 5 and bNewer set, runs 1 to 5 are listed even when unused or
        // empty. Run 6 is listed only in an experiment of type 0, and there only while it is in
        // use and holds data.
        const BOOL bLeaves = bNewer && pOther->GetSerialNumber() <= pExp->GetFolderSplitNumber();
        if (bLeaves || (bOneInUse && pOther->IsEnabled() && CHSEAExp::HoldsData(pOther))) replaced.push_back({pOther, bLeaves});
    }
    return replaced;
}

void LeaveDerivedRunsUnused(CMElement* pExpData, CDAQExperiment* pRun) {
    auto* pData = dynamic_cast<CHSEADaqData*>(pExpData);
    std::vector<CDAQExperiment*> list;
    if (!pData || !pRun || !pData->FindCDPairExperiments(pRun, 1, list)) return;
    for (CDAQExperiment* pCopy : list) pCopy->SetEnabled(FALSE);
}

void ConvertPairs(CDAQExperiment* pRun, BOOL bOptionsChanged) {
    if (!pRun) return;
    CCD2ERConverter converter(pRun);
    converter.Convert(bOptionsChanged);
}

// Read quietly: the document tells the user itself, once.
CMElement* LoadDlfDB(LPCTSTR lpszPath) {
    CFile file;
    // Opening fails without an exception, so a missing file and a null path both end here with
    // null.
    if (!lpszPath || !file.Open(lpszPath, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary)) return nullptr;
    CObject* pObject = nullptr;
    try {
        CArchive ar(&file, CArchive::load, 4096);
        ar.m_strFileName = lpszPath;
        pObject = ar.ReadObject(RUNTIME_CLASS(CDlfMovingAveDB));
    } catch (CException&) {
        return nullptr;
    }
    // An object that is not a CDlfMovingAveDB also ends as null, so the caller sees one kind of
    // failure.
    return dynamic_cast<CDlfMovingAveDB*>(pObject);
}

CMElement* NewDlfDB() {
    ISystemContext& context = GetSystemContext();
    auto* pDB = new CDlfMovingAveDB(context.GetProject(), context.GetProjectBands());
    if (CHSEASubsystemTable* pProjectTable = context.GetProjectSubsystems())
        if (CHSEASubsystemTable* pTable = pDB->GetSubsystemTable()) pTable->Copy(*pProjectTable);
    // Called for its effect, the result being dropped: the new database takes in the current
    // project's table now and not at its first use.
    pDB->GetProjectTable();
    return pDB;
}

void TakeCurrentProject(CMElement* pDB) {
    if (auto* p = dynamic_cast<CDlfMovingAveDB*>(pDB)) p->GetProjectTable();
}

BOOL SaveDlfDB(CMElement* pDB, LPCTSTR lpszPath) { return SaveTreeItemFile(lpszPath, pDB); }

}  // namespace ExpDocServices
