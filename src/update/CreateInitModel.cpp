/*
 * Turns a project's measurement data and text databases into an initial model, in stages that
 * communicate through the project tree. Each stage names the elements it adds, and later stages
 * find them again by that name, so databases and target CLF elements must exist before the data
 * sets are collected. The collected list becomes a model, which can then be solved so that its
 * results yield global CLFs. RunProcess wraps the creation with one retry after an abort, while
 * CreateSimpleModel runs from the imports to the saved project. The created model, its kept 1 W
 * results and the progress window are shared through member fields.
 */
#include "update/CreateInitModel.h"
#include "update/CreateInitModelCodes.h"

#include <algorithm>

#include "ahp/ResetSubsystemPairs.h"
#include "update/AHPModelUpdater.h"
#include "update/AHPResultData.h"
#include "core/GfxUtil.h"
#include "core/HSEAClfFunction.h"
#include "core/MElement.h"
#include "core/SubsystemTable.h"
#include "core/SystemContext.h"
#include "core/TextChecks.h"
#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExp.h"
#include "platform/base/Exception.h"
#include "platform/base/Path.h"
#include "platform/resources/Resources.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/UiHost.h"
#include "solver/HSEAGeneralData.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAResultData.h"
#include "solver/SEAModelData.h"

namespace CreateInitModel_cpp {

// Hints handed to UpdateViews through Notify. The first follows the naming of a new element; the
// second goes out before an element is taken from its parent, and RefreshTargetElements also sends
// it for elements that stay in the project.
constexpr long kHintChanged = 2002;
constexpr long kHintRemoved = 2003;
using initmodel::kHintReset;
constexpr unsigned kIdsNoAnalyticalModel = 7016;
constexpr unsigned kIdsNoExpData = 7257;
using initmodel::kUpdateModelTypeStructural;
constexpr int kMaxDatabaseAsks = 20;

// These texts are both the names given to imported data sets and the keys by which they are found
// again. Changing one means data sets already stored under the old name are no longer recognised
// and get imported again.
const char kErDatabase[] = "ER Database";
const char kTdlfDatabase[] = "TDLF Database";
const char kStTargetErDatabase[] = "St Target ER Database";
const char kStructuralErGroupName[] = "Exp Structural ERs [%s] (Group %d)";
// Used only to choose the folder for this database in the constructor, because m_strStTargetErFile
// is still empty at that point.
const char kDefaultStTargetErFile[] = "TARGET_ER_ST.txt";

// Copies the names out, sorts them and refills the same table, so the caller's table object stays
// the same but indices taken before the call no longer match.
void SortTable(CHSEASubsystemTable& table) {
    std::vector<CString> names;
    for (int i = 0; i < table.GetCount(); i++) names.push_back(table.GetName(i));
    std::sort(names.begin(), names.end(), [](const CString& a, const CString& b) { return a.Compare(b) < 0; });
    table.RemoveAll();
    for (const CString& name : names) table.Add(name);
}

// A message of the tool: its text from the string table.
void ShowText(unsigned nID) {
    CString strText;
    strText.LoadString(nID);
    GetSystemContext().ShowMessage(nID, strText);
}

}  // namespace CreateInitModel_cpp

using namespace CreateInitModel_cpp;

// ---- construction ---------------------------------------------------------------------------------

CCreateInitModel::CCreateInitModel() : m_pTargets(new CHSEASubsystemTable) {
    // The default file names in the header are set before this body runs, which the folder lookups
    // below depend on. The two missing-data messages appear only when there is a project;
    // construction completes in either case, so the methods test these pointers themselves.
    ISystemContext& context = GetSystemContext();
    m_pProject = context.GetProject();
    m_pAnalytical = dynamic_cast<CSEAModelData*>(context.GetAnalyticalModel());
    m_pExpData = dynamic_cast<CHSEADaqData*>(context.GetExperimentalData());
    if (m_pProject && !m_pAnalytical) ShowText(kIdsNoAnalyticalModel);
    if (m_pProject && !m_pExpData) ShowText(kIdsNoExpData);
    context.GetTargetSubsystems(*m_pTargets);
    m_strErFolder = DatabaseFolderFor(m_strErFile);
    m_strTdlfFolder = DatabaseFolderFor(m_strTdlfFile);
    m_strStTargetErFolder = DatabaseFolderFor(kDefaultStTargetErFile);
}

// The subsystem tables are given up through InternalRelease, the other owned objects through
// delete. The work table needs a null test because it may never have been made, whereas delete
// accepts null. The project, its elements and the progress window are not owned and are left
// alone.
CCreateInitModel::~CCreateInitModel() {
    m_pTargets->InternalRelease();
    delete m_pUpdater;
    delete m_pNameMap;
    if (m_pWorkTable) m_pWorkTable->InternalRelease();
}

CString CCreateInitModel::GetProgramDatabaseFolder() { return GetProgramFolder() + "/Database/"; }

// An empty resource folder stays empty: appending the suffix to it would give "/Database/", a path
// at the file system root.
CString CCreateInitModel::GetInstalledDatabaseFolder() {
    const CString strResources = AfxGetResourceFolder();
    return strResources.IsEmpty() ? CString() : strResources + "/Database/";
}

// The file itself decides, not the folder, so two databases can come from different places. When
// neither folder holds it the program's folder is returned, and the later import then asks the
// user about a path there.
CString CCreateInitModel::DatabaseFolderFor(LPCTSTR lpszFile) {
    const CString strProgram = GetProgramDatabaseFolder();
    if (FileExists(strProgram + lpszFile)) return strProgram;
    const CString strInstalled = GetInstalledDatabaseFolder();
    if (!strInstalled.IsEmpty() && FileExists(strInstalled + lpszFile)) return strInstalled;
    return strProgram;
}

int CCreateInitModel::GetUpdateModelType() const { return m_pAnalytical ? m_pAnalytical->GetUpdateModelType() : 0; }

// ---- reporting ------------------------------------------------------------------------------------

void CCreateInitModel::ShowStatus(unsigned nID) {
    // The progress window is optional, so a run without one skips even loading the text.
    if (!m_pProgress) return;
    CString strText;
    strText.LoadString(nID);
    m_pProgress->ShowStatus(strText);
}

void CCreateInitModel::StepProgress() {
    if (m_pProgress) m_pProgress->StepProgress();
}

void CCreateInitModel::Notify(CMElement* pElement, long lHint) { GetSystemContext().UpdateViews(lHint, pElement); }

// ---- databases ------------------------------------------------------------------------------------

int CCreateInitModel::ImportDatabases() {
    CWaitCursor wait;
    // The imports stop at the first 0, and data sets already brought in stay in the project, where
    // a later call reuses them. A database the user chose to leave out counts as 1 and does not
    // stop the others.
    if (!ImportDatabase(m_strErFolder + m_strErFile, kErDatabase)) return 0;
    if (!ImportDatabase(m_strTdlfFolder + m_strTdlfFile, kTdlfDatabase)) return 0;
    if (m_nStructural) {
        if (!ImportDatabase(m_strStTargetErFolder + m_strStTargetErFile, kStTargetErDatabase)) return 0;
        // The lookup can give null even after a successful import step, since answering No in
        // AskDatabaseFile leaves the database out and still returns 1.
        if (CHSEAGeneralData* pData = FindGeneralData(kStTargetErDatabase)) pData->SetID(kIdStTargetErs);
    }
    // Runs after the imports, so the rebuild happens once with all the databases that were
    // accepted, and not at all when the user cancelled.
    if (m_pExpData) m_pExpData->UpdateExpSEAData(TRUE, TRUE, TRUE);
    return 1;
}

int CCreateInitModel::ImportDatabase(LPCTSTR lpszPath, LPCTSTR lpszElementName) {
    // The order matters: the project is searched first, so an existing data set wins over the
    // file, and the user is asked only when both the search and the read fail.
    if (FindGeneralData(lpszElementName) || ReadDatabase(lpszPath, lpszElementName)) return 1;
    return AskDatabaseFile(lpszPath, lpszElementName);
}

BOOL CCreateInitModel::ReadDatabase(LPCTSTR lpszPath, LPCTSTR lpszElementName) {
    // A file that is no regular file (a folder, a missing name) is not handed to the reader.
    CMElement* pElement = FileExists(lpszPath) ? GetSystemContext().ImportProjectTextData(lpszPath) : nullptr;
    if (!pElement) return FALSE;
    // The name is set before the views are notified, and it is what lets FindGeneralData recognise
    // the data set on the next import.
    pElement->SetElementName(lpszElementName);
    Notify(pElement, kHintChanged);
    return TRUE;
}

int CCreateInitModel::AskDatabaseFile(LPCTSTR lpszPath, LPCTSTR lpszElementName) {
    // Every unreadable choice asks again; a bound keeps a file that fails for good from asking
    // for ever.
    CString strPath = lpszPath;
    // With the bound at 20, twenty unreadable choices in a row end the loop and give 0, the same
    // result as a cancel.
    for (int nAsk = 0; nAsk < kMaxDatabaseAsks; nAsk++) {
        CString strText;
        strText.Format(kIdsDatabaseMissing, strPath.GetString());
        const int nAnswer = AfxMessageBox(strText, MB_YESNOCANCEL | MB_ICONQUESTION);
        // No is a success without data: the caller goes on and must cope with the data set being
        // absent. Cancel, or closing the file dialog, gives 0 and ends the whole import.
        if (nAnswer == IDNO) return 1;
        if (nAnswer != IDYES) return 0;
        CString strFilter;
        strFilter.LoadString(kIdsDatabaseFilter);
        CFileDialog dialog(TRUE, "txt", GetFileName(strPath), OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, strFilter);
        if (dialog.DoModal() != IDOK) return 0;
        // Keeping the new choice in strPath means the next question names the file that just
        // failed, and the next dialog starts with its name.
        strPath = dialog.GetPathName();
        if (FindGeneralData(lpszElementName) || ReadDatabase(strPath, lpszElementName)) return 1;
    }
    return 0;
}

CHSEAGeneralData* CCreateInitModel::FindGeneralData(LPCTSTR lpszName) {
    // The type is tested after the name search, so if the first match is another kind of element
    // the result is null, even when general data of the same name lies further on.
    return m_pProject ? dynamic_cast<CHSEAGeneralData*>(m_pProject->FindByName(lpszName)) : nullptr;
}

void CCreateInitModel::DisableIEExperiments() {
    CWaitCursor wait;
    if (m_pExpData) m_pExpData->EnableIEExperiments(0);
    // The recalculation is requested even without experimental data in this tool; the switch above
    // must come first so that it takes effect in the recalculation.
    GetSystemContext().RecalcExpData();
}

// ---- structural ER groups -------------------------------------------------------------------------

int CCreateInitModel::ImportStructuralERs() {
    CWaitCursor wait;
    // Old group data goes first, so nothing from an earlier target is left over. With no targets
    // the call only clears and still returns 1.
    RemoveStructuralERData();
    if (m_pTargets->GetCount() > 0) CalcStructuralERGroups(m_pTargets->GetName(0));
    return 1;
}

void CCreateInitModel::RemoveStructuralERData() {
    if (!m_pProject) return;
    // Matches are gathered into a list before anything is removed, so the tree is not changed
    // while it is being searched. The project itself is skipped should it be among the matches.
    CMElementList list;
    m_pProject->CollectByID(kIdStructuralErs, list, 1);
    for (int i = 0; i < list.GetCount(); i++) {
        CMElement* pElement = list.GetAt(i);
        if (pElement == m_pProject) continue;
        // Views are told while the element is still in the tree; after RemoveChild the pointer
        // must not be used.
        Notify(pElement, kHintRemoved);
        if (CMElement* pParent = pElement->GetParent()) pParent->RemoveChild(pElement, TRUE);
    }
}

int CCreateInitModel::CalcStructuralERGroups(LPCTSTR lpszTarget) {
    ISystemContext& context = GetSystemContext();
    // Only structure inputs without a connection to the target are used. The full unconnected set
    // is gathered once and passed with each group, while each group contributes its own
    // unconnected members, sorted.
    CHSEASubsystemTable inputs, unconnected;
    context.GetStructureInputSubsystems(inputs);
    for (int i = 0; i < inputs.GetCount(); i++)
        if (!context.IsConnected(inputs.GetName(i), lpszTarget)) unconnected.Add(inputs.GetName(i));
    const int nGroups = context.GetStructureInputGroupCount();
    for (int g = 0; g < nGroups; g++) {
        CHSEASubsystemTable group, groupInputs;
        context.GetStructureInputGroup(g, group);
        for (int i = 0; i < group.GetCount(); i++)
            if (!context.IsConnected(group.GetName(i), lpszTarget)) groupInputs.Add(group.GetName(i));
        SortTable(groupInputs);
        // A group for which no data comes back is skipped without a message, and the method still
        // returns 1. Names count from one: with target A, index 0 gives "Exp Structural ERs [A]
        // (Group 1)".
        if (CMElement* pData = context.CalcMultiExpERs(&groupInputs, &unconnected)) {
            CString strName;
            strName.Format(kStructuralErGroupName, lpszTarget, g + 1);
            pData->SetElementName(strName);
            Notify(pData, kHintChanged);
        }
    }
    return 1;
}

// ---- target CLF elements --------------------------------------------------------------------------

int CCreateInitModel::BuildTargetClfElements() {
    ISystemContext& context = GetSystemContext();
    if (m_pTargets->GetCount() == 0) {
        ShowText(kIdsNoTarget);
        return 0;
    }
    // Collects the CLF functions of all targets, so that mirroring, which runs last, can write
    // into the element of another target and not just the one a function came from.
    std::vector<CHSEAClfFunction*> list;
    for (int t = 0; t < m_pTargets->GetCount(); t++) {
        const CString strTarget = m_pTargets->GetName(t);
        CString strName;
        strName.Format(kIdsTargetClfName, strTarget.GetString());
        if (m_pProject) {
            CMElementList old;
            m_pProject->CollectByName(strName, old, 1);
            // The earlier element of the target leaves the views and then the project, so the
            // name finds the new one.
            for (int i = 0; i < old.GetCount(); i++) {
                CMElement* pOld = old.GetAt(i);
                // Both name and ID must match, so an element of another kind that happens to carry
                // the same name is kept.
                if (pOld == m_pProject || pOld->GetID() != kIdTargetClfs) continue;
                Notify(pOld, kHintRemoved);
                if (CMElement* pParent = pOld->GetParent()) pParent->RemoveChild(pOld, TRUE);
            }
        }
        CHSEASubsystemTable partners;
        GetMeasuredPartners(strTarget, partners);
        CMElement* pData = context.CalcMultiExpClfs(strTarget, &partners);
        // A failure ends the build at once: elements made for earlier targets stay in the project,
        // later targets keep their old ones, and no mirror copies are made.
        if (!pData) {
            CString strText;
            strText.Format(kIdsTargetClfFailed, strTarget.GetString());
            context.ShowMessage(kIdsTargetClfFailed, strText);
            return 0;
        }
        pData->SetElementName(strName);
        Notify(pData, kHintChanged);
        for (int i = 0; i < pData->GetChildCount(); i++)
            if (auto* pClf = dynamic_cast<CHSEAClfFunction*>(pData->GetChild(i))) list.push_back(pClf);
    }
    CopySymmetricClfs(list);
    return 1;
}

void CCreateInitModel::GetMeasuredPartners(LPCTSTR lpszTarget, CHSEASubsystemTable& partners) {
    GetSystemContext().GetConnectedSubsystemsOfType(lpszTarget, partners, 8);
    // Walks backwards so that a removal shifts only entries already checked. With three partners,
    // removing index 1 moves the former index 2 down to 1, and the loop goes on to 0 without
    // skipping any.
    for (int i = partners.GetCount() - 1; i >= 0; i--)
        if (!HasMeasuredEnergyRatio(lpszTarget, partners.GetName(i))) partners.RemoveAt(i);
    SortTable(partners);
}

BOOL CCreateInitModel::HasMeasuredEnergyRatio(LPCTSTR lpszFirst, LPCTSTR lpszSecond) {
    if (!m_pExpData) return FALSE;
    const int n = m_pExpData->GetBandCount();
    if (n <= 0) return FALSE;
    std::vector<double> er(static_cast<std::size_t>(n), 0.0);
    // A ratio counts as measured only when all n bands are positive; a single zero or negative
    // band rejects the spectrum. The direct pair is tried first, then the pair with both side
    // suffixes swapped, and one complete spectrum is enough.
    auto complete = [&](const CString& a, const CString& b) {
        return m_pExpData->GetExpEnergyRatio(a, b, er.data(), n, 2, FALSE) && IsAllPositiveArray(er, n);
    };
    CString strFirst = lpszFirst, strSecond = lpszSecond;
    if (complete(strFirst, strSecond)) return TRUE;
    CGfxUtil::SwapSideSuffix(strFirst);
    CGfxUtil::SwapSideSuffix(strSecond);
    return complete(strFirst, strSecond);
}

void CCreateInitModel::CopySymmetricClfs(std::vector<CHSEAClfFunction*>& list) {
    const int nMethod = GetSystemContext().GetProcessMethod(0);
    // The list grows while mirror spectra are made; those are copies already.
    const std::size_t nOriginal = list.size();
    // The bound is fixed before the loop, and the pointer is taken by index because
    // CopyClfToMirror may append to the vector and move its storage.
    for (std::size_t i = 0; i < nOriginal; i++) {
        CHSEAClfFunction* pClf = list[i];
        CString strFirst = pClf->GetPairSubsystemName(0), strSecond = pClf->GetPairSubsystemName(1);
        const int c = CGfxUtil::GetSide(strFirst), d = CGfxUtil::GetSide(strSecond);
        CString m1 = strFirst, m2 = strSecond;
        // Pairs for which no mirror names can be formed have nothing to copy to. The sides are
        // read from the original names, since m1 and m2 are rewritten here.
        if (!CGfxUtil::MirrorNamePair(m1, m2, TRUE)) continue;
        // The process method picks the source side: methods 0 and 2 copy from pairs with a side 0
        // member, method 1 from pairs with a side 1 member. One matching member is enough, so
        // sides 1 and 0 are copied under method 1 as well as 0, while sides 1 and 1 under method 0
        // are not. Any other method copies nothing.
        const BOOL bCopy = ((nMethod == 0 || nMethod == 2) && (c == 0 || d == 0)) || (nMethod == 1 && (c == 1 || d == 1));
        if (bCopy) CopyClfToMirror(list, pClf, m1, m2);
    }
}

void CCreateInitModel::CopyClfToMirror(std::vector<CHSEAClfFunction*>& list, CHSEAClfFunction* pClf,
                                       LPCTSTR lpszFirst, LPCTSTR lpszSecond) {
    // The target may hold the two subsystems in either order, so its indices are looked up by
    // name, while the source is read as 0 and 1 to match the order of the mirrored names. Only the
    // shared leading bands are written: with 20 and 17 frequencies, 17 are copied.
    auto copyInto = [&](CHSEAClfFunction* pTarget) {
        const int i1 = pTarget->GetSubsystemIndex(lpszFirst), i2 = pTarget->GetSubsystemIndex(lpszSecond);
        if (i1 < 0 || i2 < 0) return;
        const int n = static_cast<int>(std::min(pClf->GetFrequencyCount(), pTarget->GetFrequencyCount()));
        for (int j = 0; j < n; j++) {
            *pTarget->GetClfValuePtr(j, i1) = *pClf->GetClfValuePtr(j, 0);
            *pTarget->GetClfValuePtr(j, i2) = *pClf->GetClfValuePtr(j, 1);
        }
    };
    // The first function in the list holding both mirror subsystems is overwritten, and nothing
    // new is made. Only without such a match is one found or added under the source's parent.
    for (CHSEAClfFunction* pOther : list) {
        if (pOther->GetSubsystemIndex(lpszFirst) != -1 && pOther->GetSubsystemIndex(lpszSecond) != -1) {
            copyInto(pOther);
            return;
        }
    }
    auto* pParent = dynamic_cast<CHSEAGeneralData*>(pClf->GetParent());
    CHSEAClfFunction* pMirror = pParent ? pParent->FindOrAddClfFunction(lpszFirst, lpszSecond, nullptr, TRUE) : nullptr;
    if (!pMirror) return;
    Notify(pMirror, kHintChanged);
    copyInto(pMirror);
    // Appended after the search loop has ended, so its iterators are not disturbed. A later source
    // with the same mirror pair then finds this function in the list.
    list.push_back(pMirror);
}

void CCreateInitModel::RefreshTargetElements() {
    if (!m_pProject) return;
    for (int t = 0; t < m_pTargets->GetCount(); t++) {
        CString strName;
        strName.Format(kIdsTargetClfName, m_pTargets->GetName(t).GetString());
        // Only the views are told; the elements stay in the project.
        if (CMElement* pElement = m_pProject->FindByName(strName)) Notify(pElement, kHintRemoved);
    }
    CMElementList labelled;
    FindTargetLabelElements(labelled);
    for (int i = 0; i < labelled.GetCount(); i++) Notify(labelled.GetAt(i), kHintRemoved);
}

void CCreateInitModel::FindTargetLabelElements(CMElementList& list) {
    list.RemoveAll();
    if (!m_pProject) return;
    for (int t = 0; t < m_pTargets->GetCount(); t++) {
        CString strName;
        strName.Format(kIdsTargetLabelName, m_pTargets->GetName(t).GetString());
        if (CMElement* pElement = m_pProject->FindByName(strName, 1)) list.Add(pElement);
    }
}

// ---- creation -------------------------------------------------------------------------------------

void CCreateInitModel::CollectModelDataSets(CMElementList& list) {
    list.RemoveAll();
    if (m_pAnalytical) list.Add(m_pAnalytical);
    if (m_pProject) {
        for (int t = 0; t < m_pTargets->GetCount(); t++) {
            CString strName;
            strName.Format(kIdsTargetClfName, m_pTargets->GetName(t).GetString());
            // A target whose element has not been built is left out without a message, so
            // BuildTargetClfElements has to run before this for its data to reach the model.
            if (CMElement* pElement = m_pProject->FindByName(strName)) list.Add(pElement);
        }
        if (CMElement* pTdlf = m_pProject->FindByName(kTdlfDatabase, 1)) list.Add(pTdlf);
    }
    if (m_pExpData) list.Add(m_pExpData);
}

CHSEAModelData* CCreateInitModel::CreateModelFromDataSets(CMElementList& list, BOOL bFlag) {
    auto* pModel = dynamic_cast<CHSEAModelData*>(GetSystemContext().CreateModelFromDataSets(&list, bFlag));
    // Covers both no result and a result of another type. Callers receive null with the message
    // already shown and need not report again.
    if (!pModel) {
        ShowText(kIdsModelNotCreated);
        return nullptr;
    }
    Notify(pModel, kHintChanged);
    pModel->ResetMaxClfData(FALSE);
    return pModel;
}

void CCreateInitModel::GetResultsOfModel(CSEAModelData* pModel, std::vector<CHSEAResultData*>& results) {
    results.clear();
    if (!pModel || !m_pProject) return;
    // Results are tied to a model by number, not by tree position, and only direct children of the
    // project are looked at. Everything matching is returned, including results from earlier
    // solves of the same model.
    for (int i = 0; i < m_pProject->GetChildCount(); i++) {
        auto* pResult = dynamic_cast<CHSEAResultData*>(m_pProject->GetChild(i));
        if (pResult && pResult->GetModelNumber() == pModel->GetSerialNumber()) results.push_back(pResult);
    }
}

void CCreateInitModel::RemoveResults(const std::vector<CHSEAResultData*>& results) {
    // The vector is left as it is and afterwards still lists elements that are out of the project,
    // so callers must not use its pointers again.
    for (CHSEAResultData* pResult : results) {
        Notify(pResult, kHintRemoved);
        if (CMElement* pParent = pResult->GetParent()) pParent->RemoveChild(pResult, TRUE);
    }
}

void CCreateInitModel::Solve1W(CHSEAModelData* pModel, BOOL bAnnounce, BOOL bQuiet, int nRecalcMode) {
    CHSEASubsystemTable names;
    GetSystemContext().GetNetworkNames(names);
    GetSystemContext().Calc1WResults(pModel, names, bAnnounce, bQuiet, nRecalcMode);
}

int CCreateInitModel::GenerateGlobalClfs(CHSEAModelData* pModel, const std::vector<CHSEAResultData*>& results,
                                         BOOL bAcousticPairs, BOOL bModifierPairsOnly) {
    if (!pModel) return 0;
    CMElementList list;
    for (CHSEAResultData* pResult : results) list.Add(pResult);
    return pModel->GenerateGlobalClfs(&list, bAcousticPairs, bModifierPairsOnly);
}

void CCreateInitModel::GenerateGlobalClfsFrom1W(CHSEAModelData* pModel, BOOL bQuiet) {
    if (!pModel) return;
    // The results solved here are only a means to the global CLFs. Because the collection takes
    // all results of the model, the removal also takes any kept from before; results meant to stay
    // must be solved afterwards.
    Solve1W(pModel, FALSE, bQuiet, 1);
    std::vector<CHSEAResultData*> results;
    GetResultsOfModel(pModel, results);
    GenerateGlobalClfs(pModel, results, FALSE, FALSE);
    RemoveResults(results);
}

void CCreateInitModel::GenerateGlobalClfsCoupled(CHSEAModelData* pModel) {
    if (!pModel) return;
    CWaitCursor wait;
    GenerateGlobalClfsFrom1W(pModel, FALSE);
    // Solves again with the global CLFs that the first pass has just generated, so the second
    // generation builds on them. The earlier results were removed by that pass and do not mix with
    // these.
    Solve1W(pModel, FALSE, FALSE, 1);
    std::vector<CHSEAResultData*> results;
    GetResultsOfModel(pModel, results);
    const BOOL bCoupled = GetSystemContext().GetSrcAcCoupling();
    // The reset comes before the generation so that it works on the reset pairs. Acoustic pairs
    // are asked for only when the project does not couple acoustic sources.
    if (bCoupled) ResetSubsystemPairsInModel(pModel);
    GenerateGlobalClfs(pModel, results, bCoupled ? FALSE : TRUE, FALSE);
    RemoveResults(results);
}

void CCreateInitModel::Calc1WResults(CHSEAModelData* pModel, BOOL bQuiet, BOOL bPrepare) {
    if (!pModel) return;
    CWaitCursor wait;
    // Must precede the solve, which works on the model as it stands at that moment. The structural
    // type keeps its couples unchanged even when preparation is requested.
    if (bPrepare && pModel->GetUpdateModelType() != kUpdateModelTypeStructural) pModel->MoveInputGlobalClfsToCouples();
    Solve1W(pModel, TRUE, bQuiet, 0);
    GetResultsOfModel(pModel, m_1WResults);
}

CHSEAModelData* CCreateInitModel::CreateAndSolveModel(CMElementList& list, BOOL bFlag, BOOL bQuiet) {
    CHSEAModelData* pModel = CreateModelFromDataSets(list, bFlag);
    if (!pModel) return nullptr;
    // This order is required: the first call removes all results of the model, the second solves
    // with the finished global CLFs and keeps its results in m_1WResults.
    GenerateGlobalClfsFrom1W(pModel, bQuiet);
    Calc1WResults(pModel, bQuiet, TRUE);
    GetSystemContext().SetProjectModified();
    return pModel;
}

CHSEAModelData* CCreateInitModel::CreateTargetClfModel(CHSEAModelData* pModel) {
    m_pArgumentModel = pModel;
    // The target elements are rebuilt before the collection, which finds them by name. The model
    // returned has global CLFs but no kept 1 W results, and m_pCreatedModel is not changed.
    if (!BuildTargetClfElements()) return nullptr;
    CMElementList list;
    CollectModelDataSets(list);
    CHSEAModelData* pNew = CreateModelFromDataSets(list, FALSE);
    if (!pNew) return nullptr;
    GenerateGlobalClfsFrom1W(pNew, FALSE);
    GetSystemContext().SetProjectModified();
    return pNew;
}

CHSEAModelData* CCreateInitModel::RunCreateModel() {
    if (m_pProgress) m_pProgress->SetProgressRange(0, GetUpdateModelType() == kUpdateModelTypeStructural ? 10 : 9);
    ShowStatus(kIdsCreatingModel);
    StepProgress();
    CMElementList list;
    CollectModelDataSets(list);
    // The field is assigned only when the creation returns. If an abort exception leaves this
    // call, the field keeps its earlier value, which is null when called through RunProcess.
    m_pCreatedModel = CreateModelFromDataSets(list, FALSE);
    return m_pCreatedModel;
}

int CCreateInitModel::TryRunCreateModel() {
    // The Hybrid SEA models before the run: one that an aborted run leaves behind is the
    // half-made model, which the retry removes.
    std::vector<CMElement*> before;
    for (int i = 0; m_pProject && i < m_pProject->GetChildCount(); i++) before.push_back(m_pProject->GetChild(i));
    try {
        RunCreateModel();
    } catch (CUserException&) {
        for (int i = 0; m_pProject && !m_pCreatedModel && i < m_pProject->GetChildCount(); i++) {
            auto* pModel = dynamic_cast<CHSEAModelData*>(m_pProject->GetChild(i));
            if (pModel && std::find(before.begin(), before.end(), pModel) == before.end()) m_pCreatedModel = pModel;
        }
        return 0;
    }
    // Means not aborted, which is weaker than a model having been made: the creation may have
    // returned null after showing its message.
    return 1;
}

int CCreateInitModel::RunProcess() {
    if (m_pProgress) m_pProgress->EnableCancel(FALSE);
    // Cleared first so that a model from an earlier run is neither mistaken for this run's result
    // nor removed before the retry.
    m_pCreatedModel = nullptr;
    int nDone = TryRunCreateModel();
    // Only an abort leads to the offer; a creation that returned no model does not. The half-made
    // model has to go before the second attempt, which would otherwise leave two models in the
    // project.
    if (!nDone && OfferSmallValueRetry()) {
        DeleteCreatedModel();
        nDone = TryRunCreateModel();
        // A second abort leaves Cancel disabled: the window closes without it.
        if (!nDone) return 0;
    }
    if (m_pProgress) m_pProgress->EnableCancel(TRUE);
    // A creation that was aborted and not retried, or that made no model, is no success.
    return nDone && m_pCreatedModel ? 1 : 0;
}

int CCreateInitModel::OfferSmallValueRetry() {
    ISystemContext& context = GetSystemContext();
    // A value already at the limit leaves nothing to lower: 1e-30 leads to the question, 1e-50
    // does not. Written as a negation, the test also refuses a value that is not a number.
    if (!(context.GetSmallValue() > kLowestSmallValue)) return 0;
    if (AfxMessageBox(kIdsSmallValueRetry, MB_YESNO | MB_ICONWARNING) != IDYES) return 0;
    // The lowered value stays set in the system context after the retry; nothing here restores it.
    context.SetSmallValue(kLowestSmallValue);
    return 1;
}

void CCreateInitModel::DeleteCreatedModel() {
    CHSEAModelData* pModel = m_pCreatedModel;
    // The field never outlives the model it names.
    m_pCreatedModel = nullptr;
    if (!pModel) return;
    std::vector<CHSEAResultData*> results;
    // Results are found through the model's serial number, so they are removed while the model
    // still exists. The kept list is emptied as well, because it may name the same results.
    GetResultsOfModel(pModel, results);
    RemoveResults(results);
    m_1WResults.clear();
    Notify(pModel, kHintRemoved);
    if (CMElement* pParent = pModel->GetParent()) pParent->RemoveChild(pModel, TRUE);
}

CHSEAModelData* CCreateInitModel::CreateSimpleModel() {
    const int t = GetUpdateModelType();
    // The range equals the number of steps below: one at the start and one before the model, plus
    // one for the structural groups in the structural type.
    if (m_pProgress) m_pProgress->SetProgressRange(0, t == kUpdateModelTypeStructural ? 3 : 2);
    ShowStatus(kIdsCreatingSimpleModel);
    StepProgress();
    if (t == kUpdateModelTypeStructural) DisableIEExperiments();
    // Whether the structural target database is imported depends on m_nStructural, not on the
    // update model type tested around this call, so the two settings have to be made consistently
    // by the caller.
    if (!ImportDatabases()) return nullptr;
    if (t == kUpdateModelTypeStructural) {
        ShowStatus(kIdsImportingStructuralErs);
        StepProgress();
        if (!ImportStructuralERs()) return nullptr;
    }
    ShowStatus(kIdsCreatingModel);
    StepProgress();
    CMElementList list;
    CollectModelDataSets(list);
    m_pCreatedModel = CreateModelFromDataSets(list, FALSE);
    if (!m_pCreatedModel) return nullptr;
    m_pCreatedModel->ResetMaxClfData(FALSE);
    ISystemContext& context = GetSystemContext();
    context.UpdateViews(kHintReset, nullptr);
    context.SetProjectModified();
    context.SaveProjectDocument(m_bQuiet);
    return m_pCreatedModel;
}

// ---- calculated energy ratios -----------------------------------------------------------------------

int FindCalcEnergyRatio(LPCTSTR lpszSource, LPCTSTR lpszReceiver, const std::vector<CHSEAResultData*>& results,
                        double* pOut, int n) {
    if (!pOut || n <= 0) return 0;
    const CString strSource = lpszSource ? lpszSource : "";
    // Spectra are read into a scratch buffer, so a partly filled or non-positive one never reaches
    // the output. The output gets either a complete spectrum or zeros.
    std::vector<double> er(static_cast<std::size_t>(n), 0.0);
    for (CHSEAResultData* pResult : results) {
        // Skips results of other sources, since each result belongs to one source subsystem. If
        // several match, the first with a complete spectrum wins and the search stops.
        if (!pResult || pResult->GetSourceSubsystem() != strSource) continue;
        if (pResult->GetEnergyRatios(lpszSource, lpszReceiver, er.data(), n, FALSE) && IsAllPositiveArray(er, n)) {
            std::copy(er.begin(), er.end(), pOut);
            return 1;
        }
    }
    std::fill(pOut, pOut + n, 0.0);
    return 0;
}

int GetCalcEnergyRatio(LPCTSTR lpszSource, LPCTSTR lpszReceiver, CHSEAModelData* pModel, double* pOut, int n) {
    CMElement* pProject = GetSystemContext().GetProject();
    // Without a model or project the output is left untouched, unlike a failed search, which fills
    // it with zeros.
    if (!pModel || !pProject) return 0;
    std::vector<CHSEAResultData*> results;
    for (int i = 0; i < pProject->GetChildCount(); i++) {
        auto* pResult = dynamic_cast<CHSEAResultData*>(pProject->GetChild(i));
        if (pResult && pResult->GetModelNumber() == pModel->GetSerialNumber()) results.push_back(pResult);
    }
    if (FindCalcEnergyRatio(lpszSource, lpszReceiver, results, pOut, n)) return 1;
    CString strSource = lpszSource, strReceiver = lpszReceiver;
    // The mirror pair is tried only after the direct pair has failed in all results. If no mirror
    // names can be formed, the zeros written by the first search remain in the output.
    if (!CGfxUtil::MirrorNamePairNoCross(strSource, strReceiver)) return 0;
    return FindCalcEnergyRatio(strSource, strReceiver, results, pOut, n);
}

int CCreateInitModel::GetResultEnergyRatio(LPCTSTR lpszSource, LPCTSTR lpszReceiver, CHSEAModelData* pModel,
                                           double* pOut, int n) {
    return GetCalcEnergyRatio(lpszSource, lpszReceiver, pModel, pOut, n);
}
