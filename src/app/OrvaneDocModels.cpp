// The project document's operations on models and data sets: each runs a dialog or an operation
// of the project and then keeps the views, the modified flag and the rest of the project in step.
#include <memory>
#include <vector>

#include "ahp/ResetSubsystemPairs.h"
#include "app/HSEAProject.h"
#include "app/IPSSList.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "app/RenameSubsystemName.h"
#include "core/ElementKinds.h"
#include "core/HSEAData.h"
#include "core/SubsystemTable.h"
#include "expsea/HSEADaqData.h"
#include "platform/base/File.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/UiHost.h"
#include "solver/ASEAModelData.h"
#include "solver/HSEAGeneralData.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAResultData.h"
#include "solver/TvDataImporter.h"
#include "solver/UpdateLog.h"
#include "update/CreateInitModel.h"
#include "update/GClfGenerator.h"
#include "views/data/HSEANetwork.h"
#include "views/data/NetworkDiagram.h"

namespace {

constexpr UINT IDS_MERGE_COMMENT = 8080;        // the source model's name
constexpr UINT IDS_MODELS_DONE = 7555;
constexpr UINT IDS_NO_MERGE_ORDER_DIALOG = 8540;
constexpr UINT IDS_DATA_FILE_FILTER = 7789;
constexpr UINT IDS_DATA_FILES_IMPORTED = 7790;
constexpr UINT IDS_RENAME_NOT_SAVED = 8980;  // nothing renamed: the project could not be saved (%s)
constexpr UINT IDS_RENAME_STOPPED = 8981;    // nothing renamed: the renaming stopped
constexpr DWORD kDataFileNameRoom = 25840;
const char kExteriorModelText[] = "(+ Exterior model)";

void Release_OrvaneDocModels(CMElement* pElement) {
    if (pElement) pElement->ExternalRelease();
}

// The merge list of the project after the merge-order dialog; null when it was not confirmed.
std::unique_ptr<CMElementList> RunMergeOrder(CHSEAProject* pProject, CHSEAData* pPreselected, int nFirst,
                                             int nSecond, int nThird, BOOL bUseDefaults) {
    auto pDialog = COrvaneDoc::GetWindowHooks().pMergeOrder;
    if (!pProject || !pDialog) return nullptr;
    if (pDialog(pProject, pPreselected, nFirst, nSecond, nThird, bUseDefaults) != IDOK) return nullptr;
    return std::unique_ptr<CMElementList>(pProject->GetMergeList());
}

}  // namespace

// ---- data sets in merge order ---------------------------------------------------------------------------

CHSEAResultData* COrvaneDoc::CreateMergedResult(CHSEAData* pPreselected) {
    std::unique_ptr<CMElementList> pList = RunMergeOrder(m_pProject, pPreselected, 0, 1, 0, FALSE);
    if (!pList) return nullptr;
    CHSEAResultData* pResult = m_pProject->CreateMergedResult(pList.get());
    if (!pResult) return nullptr;
    UpdateAllViews(nullptr, kHintChanged, pResult);
    if (auto pCheck = GetWindowHooks().pEnergyCheck) pCheck(pResult);
    return pResult;
}

CHSEAModelData* COrvaneDoc::CreateHSEAModel(BOOL bUseDefaults) {
    std::unique_ptr<CMElementList> pList = RunMergeOrder(m_pProject, nullptr, 0, 0, 0, bUseDefaults);
    if (!pList) return nullptr;
    CHSEAModelData* pModel = m_pProject->CreateMergedModel(pList.get(), !theApp.IsQuiet());
    if (pModel) UpdateAllViews(nullptr, kHintChanged, pModel);
    return pModel;
}

BOOL COrvaneDoc::MergeByMergeOrder(CSEAModelData* pModel) {
    if (!m_pProject) return FALSE;
    if (!HasMergeOrderDialog()) {
        AfxMessageBox(IDS_NO_MERGE_ORDER_DIALOG, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    std::unique_ptr<CMElementList> pList = RunMergeOrder(m_pProject, pModel, 1, 0, 0, FALSE);
    if (!pList) return TRUE;  // cancelled: nothing to report
    const BOOL bUpdated = m_pProject->UpdateModelFromMergeList(pList.get());
    if (bUpdated) SetModifiedFlag();
    return bUpdated;
}

CHSEAGeneralData* COrvaneDoc::CreateGeneralData(LPCTSTR lpszName, int nKind) {
    static constexpr int kKinds[] = {kKindClfDlfData, kKindClfData, kKindTotalDlfData,
                                     kKindIntrinsicDlfData, kKindInputPowerData, kKindEnergyRatioData};
    if (!m_pProject || nKind < 1 || nKind > 6) return nullptr;
    CString strName(lpszName ? lpszName : "");
    if (strName.IsEmpty()) strName = nKind == 6 ? "Non-Measurable Energy Ratio Data" : "User defined data";
    auto* pData = new CHSEAGeneralData(strName, m_pProject, kKinds[nKind - 1], m_pProject->GetOctaveManager());
    pData->SetDataType(nKind);
    return pData;
}

// ---- Hybrid SEA models ----------------------------------------------------------------------------------

BOOL COrvaneDoc::MergeSEAModels(LPCTSTR lpszTarget, LPCTSTR lpszSource, const std::vector<int>& changeTypes) {
    if (!m_pProject) return FALSE;
    auto* pTarget = dynamic_cast<CHSEAModelData*>(m_pProject->FindByName(lpszTarget, 1, TRUE));
    auto* pSource = dynamic_cast<CHSEAModelData*>(m_pProject->FindByName(lpszSource, 1, TRUE));
    if (!pTarget || !pSource || pTarget == pSource) return FALSE;
    // The listed entries are what the model's merge takes from the source.
    if (!pTarget->CopyBandsFromModel(pSource, changeTypes)) return FALSE;
    CString strComment;
    strComment.Format(IDS_MERGE_COMMENT, pSource->GetName().GetString());
    auto* pLog = new CUpdateLog(pTarget);
    pLog->SetComments(strComment);
    for (int nType : changeTypes) pLog->AddUpdate("", "", nType, -1, 0.0);
    if (!m_pProject->UpdateModel(pTarget, pLog, FALSE, TRUE)) pLog->ExternalRelease();
    UpdateAllViews(nullptr, kHintChanged, pTarget);
    return TRUE;
}

CHSEAModelData* COrvaneDoc::MakeExteriorModel(CHSEAModelData* pModel) {
    if (!m_pProject || !pModel) return nullptr;
    CWaitCursor wait;
    CHSEADaqData* pExpData = m_pProject->GetDAQData(TRUE);
    if (!pExpData) return nullptr;
    pExpData->RefreshSetSpectra();
    CCreateInitModel tool;
    CHSEAModelData* pExterior = tool.CreateExteriorModel(pModel);
    if (!pExterior) return nullptr;
    // The copy has its own 1 W results; those of the model it was made from go.
    CMElementList results;
    m_pProject->GetResultsOfModel(pModel, results);
    for (int i = 0; i < results.GetCount(); i++) m_pProject->RemoveChild(results.GetAt(i), TRUE);
    UpdateAllViews(nullptr, kHintReset, nullptr);
    SetModifiedFlag();
    return pExterior;
}

BOOL COrvaneDoc::ChangeToStandardModel(CHSEAModelData* pModel) {
    if (!pModel || !m_pProject) return FALSE;
    pModel->m_bExteriorModel = FALSE;
    CString strName = pModel->GetName();
    strName.Replace(kExteriorModelText, "");
    strName.TrimRight(" ");
    pModel->SetElementName(strName);
    UpdateAllViews(nullptr, kHintChanged, pModel);
    CHSEASubsystemTable acoustic;
    m_pProject->GetInputGroups()->GetAcousticInputSubsystems(acoustic);
    ResetSubsystemPairsInModel(acoustic, pModel);
    pModel->SetUpdateFlag(1);
    m_pProject->RecalcResults(pModel);
    SetModifiedFlag();
    return TRUE;
}

CASEAModelData* COrvaneDoc::ReplaceAnalyticalModel(BOOL bAsk, BOOL bReplace) {
    if (!m_pProject) return nullptr;
    // Steps 1 to 7: the new model, the question, the replacement or take-over, the Hybrid SEA
    // models merged with the new model and the results announced.
    CASEAModelData* pModel = m_pProject->ReplaceAnalyticalModel(bAsk, bReplace);
    if (!pModel) return nullptr;
    CheckModelType();
    m_pProject->UpdateSubsystemTables();
    UpdateNetworkLinks();
    m_pProject->SortByID();
    UpdateAllViews(nullptr, kHintReset, nullptr);
    SetModifiedFlag();
    if (!theApp.IsQuiet()) AfxMessageBox(IDS_MODELS_DONE, MB_OK | MB_ICONINFORMATION);
    return m_pProject->GetASEAModelData(FALSE);
}

BOOL COrvaneDoc::ImportModelDataFile(LPCTSTR lpszPath) {
    if (!m_pProject) return FALSE;
    CASEAModelData* pAnalytical = m_pProject->GetASEAModelData(TRUE);
    if (!pAnalytical) return FALSE;
    CTvDataImportOptions options;
    options.m_strPath = lpszPath;
    CTvDataImporter importer;
    importer.SetOptions(&options);
    if (!importer.Import()) return FALSE;
    auto* pModel = dynamic_cast<CHSEAModelData*>(importer.GetResult());
    if (!pModel) {
        Release_OrvaneDocModels(importer.GetResult());
        return FALSE;
    }
    pModel->SetParent(m_pProject);
    m_pProject->AddChild(pModel);
    pModel->SetConnectionInfo(&m_pProject->GetSubsystemTable());
    UpdateAllViews(nullptr, kHintChanged, pModel);
    pModel->SetUpdateModelType(pAnalytical->GetUpdateModelType());
    return TRUE;
}

BOOL COrvaneDoc::ImportExpDataIntoModel(LPCTSTR lpszPath, CHSEAModelData* pModel) {
    if (!m_pProject || !pModel) return FALSE;
    if (!m_pProject->GetASEAModelData(TRUE)) return FALSE;
    CTvDataImportOptions options;
    options.m_strPath = lpszPath;
    CTvDataImporter importer;
    importer.SetOptions(&options);
    if (!importer.Import()) return FALSE;
    // The imported model only carries the data; it goes in every case.
    std::unique_ptr<CMElement, void (*)(CMElement*)> pImported(importer.GetResult(), Release_OrvaneDocModels);
    auto* pSource = dynamic_cast<CHSEAModelData*>(pImported.get());
    if (!pSource || !pModel->IsSameStructure(pSource)) return FALSE;
    if (!m_pProject->MergeModelWithAnalyticalModel(pModel, lpszPath)) return FALSE;

    CMElementList blocks;
    importer.ReadClfDataBlocks(blocks);
    importer.ReadErDataBlocks(blocks);
    for (int i = 0; i < blocks.GetCount(); ++i) {
        CMElement* pBlock = blocks.GetAt(i);
        for (int j = m_pProject->GetChildCount() - 1; j >= 0; --j) {
            CMElement* pChild = m_pProject->GetChild(j);
            if (pChild->GetName() == pBlock->GetName() &&
                (pChild->GetID() == kKindMultiExpEnergyRatioData || pChild->GetID() == kKindMultiExpClfData))
                m_pProject->RemoveChildAt(j, TRUE);
        }
        pBlock->SetParent(m_pProject);
        m_pProject->AddChild(pBlock);
    }
    CMElementList results;
    m_pProject->GetResultsOfModel(pModel, results);
    for (int i = 0; i < results.GetCount(); ++i) UpdateAllViews(nullptr, kHintRemoved, results.GetAt(i));
    UpdateAllViews(nullptr, kHintReset, nullptr);
    SetModifiedFlag();
    return TRUE;
}

BOOL COrvaneDoc::CreateSecondaryTrClfs(CHSEAModelData* pModel, BOOL bRefreshFirst) {
    if (!m_pProject || !pModel) return FALSE;
    if (bRefreshFirst) UpdateExpSubsystemIndex();
    if (!RecalcExpData(TRUE)) return FALSE;
    CCreateInitModel tool;
    if (pModel->GetUpdateModelType() == 2 && !tool.ImportStructuralERs()) return FALSE;
    if (!m_pProject->ApplyExperimentalData(pModel, -1)) return FALSE;
    if (!GetWindowHooks().pSecondaryTrClfs || GetWindowHooks().pSecondaryTrClfs(this, pModel) != IDOK) return FALSE;
    tool.ApplyModifierClfs(pModel);
    // The project's results are out of date with the changed model; the views take them out.
    CMElementList stale;
    for (int i = 0; i < m_pProject->GetChildCount(); ++i)
        if (dynamic_cast<CHSEAResultData*>(m_pProject->GetChild(i))) stale.Add(m_pProject->GetChild(i));
    for (int i = 0; i < stale.GetCount(); ++i) UpdateAllViews(nullptr, kHintRemoved, stale.GetAt(i));
    tool.Calc1WResults(pModel, FALSE, TRUE);
    CMElementList results;
    m_pProject->GetResultsOfModel(pModel, results);
    {
        CGClfGenerator generator(pModel);
        generator.ApplyDirectModifierMarkers();
    }
    pModel->GenerateGlobalClfs(&results, TRUE, TRUE);
    SetModifiedFlag();
    UpdateAllViews(nullptr, kHintReset, nullptr);
    return TRUE;
}

BOOL COrvaneDoc::WriteTrClfReport(LPCTSTR lpszPath, CHSEAModelData* pModel, LPCTSTR lpszFirst,
                                  LPCTSTR lpszSecond) {
    if (!m_pProject || !pModel || !lpszPath || !*lpszPath) return FALSE;
    CStdioFile file;
    if (!file.Open(lpszPath, CFile::modeCreate | CFile::modeWrite | CFile::typeText)) return FALSE;
    return m_pProject->CalcTransmissionClfs(pModel, lpszFirst, lpszSecond, &file);
}

// ---- data files -----------------------------------------------------------------------------------------

BOOL COrvaneDoc::ImportLpTableByMacro() {
    if (!m_pProject) return FALSE;
    const BOOL bDone = m_pProject->RunImportLpTableMacro();
    if (bDone) SetModifiedFlag();
    return bDone;
}

BOOL COrvaneDoc::ImportDataFiles() {
    if (!m_pProject) return FALSE;
    CString strFilter;
    strFilter.LoadString(IDS_DATA_FILE_FILTER);
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_ALLOWMULTISELECT | OFN_EXPLORER | OFN_FILEMUSTEXIST, strFilter);
    std::vector<char> names(kDataFileNameRoom + 1, '\0');
    dialog.m_ofn.lpstrFile = names.data();
    dialog.m_ofn.nMaxFile = kDataFileNameRoom;
    dialog.m_ofn.lpstrTitle = "Import Excel or Text file data...";
    if (dialog.DoModal() != IDOK) return FALSE;
    std::vector<CString> files;
    for (POSITION pos = dialog.GetStartPosition(); pos;) files.push_back(dialog.GetNextPathName(pos));

    BOOL bResult = TRUE;
    if (dialog.m_ofn.nFilterIndex == 2) {
        bResult = m_pProject->RunImportDataMacro(files);
    } else {
        for (const CString& strFile : files) {
            CMElement* pElement = m_pProject->ImportData(strFile, FALSE);
            if (pElement)
                UpdateAllViews(nullptr, kHintChanged, pElement);
            else
                bResult = FALSE;
        }
        if (files.empty()) bResult = FALSE;
    }
    AfxMessageBox(IDS_DATA_FILES_IMPORTED, MB_OK | MB_ICONINFORMATION);
    return bResult;
}

// ---- subsystems and bands -------------------------------------------------------------------------------

int COrvaneDoc::RenameSubsystems(const CHSEASubsystemTable& oldNames, const CHSEASubsystemTable& newNames) {
    if (!m_pProject || oldNames.GetCount() == 0 || oldNames.GetCount() != newNames.GetCount()) return -1;
    CRenameSubsystemName job;
    CMElementList elements;
    m_pProject->CollectByClass(RUNTIME_CLASS(CMElement), elements, -1);
    job.SetElements(elements);
    for (int i = 0; i < oldNames.GetCount(); i++) job.AddName(oldNames.GetName(i), newNames.GetName(i));
    // After a pre-check with problems the user decides with the report in hand.
    if (!job.CheckDaqFiles() && !job.ConfirmErrorReport()) return -1;
    const BOOL bWasModified = IsModified();
    job.Run();
    if (job.WasStopped()) {
        job.ShowErrorReport();
        AfxMessageBox(IDS_RENAME_STOPPED, MB_OK | MB_ICONERROR);
        return -1;
    }
    // The renamed measurement files take their names only with a project saved under the new
    // names, so that the project on disk always names the files there.
    SetModifiedFlag(TRUE);
    CString strFailure;
    if (!SaveWithoutBox(strFailure)) {
        job.Revert();
        SetModifiedFlag(bWasModified);
        UpdateAllViews(nullptr, kHintReset, nullptr);
        CString strText;
        strText.Format(IDS_RENAME_NOT_SAVED, strFailure.GetString());
        AfxMessageBox(strText, MB_OK | MB_ICONERROR);
        return -1;
    }
    job.Complete();
    if (job.HasChangedSinceSaved()) SetModifiedFlag(TRUE);
    const BOOL bRenamed = job.GetProblemCount() == 0;
    if (!bRenamed) job.ShowErrorReport();
    UpdateAllViews(nullptr, kHintReset, nullptr);
    return bRenamed ? 1 : 0;
}

void COrvaneDoc::SetBands(COctaveManager* pBands) {
    if (!m_pProject || !pBands) return;
    // Dominant paths and power contributions were computed on the old bands: they leave the
    // project (not only the views), so that no save keeps them.
    std::vector<CMElement*> stale;
    std::vector<CMElement*> stack{m_pProject};
    while (!stack.empty()) {
        CMElement* pElement = stack.back();
        stack.pop_back();
        for (int i = 0; i < pElement->GetChildCount(); ++i) {
            CMElement* pChild = pElement->GetChild(i);
            if (pChild->GetID() == kKindDominantPaths || pChild->GetID() == kKindContribution)
                stale.push_back(pChild);
            else
                stack.push_back(pChild);
        }
    }
    for (CMElement* pElement : stale) UpdateAllViews(nullptr, kHintRemoved, pElement);
    for (CMElement* pElement : stale)
        if (CMElement* pParent = pElement->GetParent()) pParent->RemoveChild(pElement, TRUE);
    m_pProject->SetBands(pBands);
    // The measured values are formed on the new bands.
    if (m_pProject->GetDAQData(FALSE)) RecalcExpData(FALSE);
}

void COrvaneDoc::AnnounceRemoved(CMElementList& list) {
    for (int i = 0; i < list.GetCount(); ++i)
        if (CMElement* pElement = list.GetAt(i)) UpdateAllViews(nullptr, kHintRemoved, pElement);
}

void COrvaneDoc::OpenErrorTable(CHSEAModelData* pModel, CWnd* pParent, CMElement* pValue) {
    if (pModel) pModel->ShowErrTable(pValue, pParent);
}

void COrvaneDoc::OpenLoopTable(CHSEAModelData* pModel, CWnd* pParent) {
    if (pModel) pModel->ShowLoopTable(pParent);
}

void COrvaneDoc::OpenClfDipTable(CHSEAModelData* pModel, CWnd* pParent) {
    if (pModel) pModel->ShowClfDipTable(pParent);
}

// ---- networks -------------------------------------------------------------------------------------------

void COrvaneDoc::UpdateNetworkLinks(CHSEANetwork* pNetwork) {
    if (!m_pProject || !pNetwork || !pNetwork->GetDiagram()) return;
    CNetworkDiagram* pDiagram = pNetwork->GetDiagram();
    CHSEASubsystemTable* pTable = pDiagram->GetSubsystemTable();
    if (!pTable) return;
    for (int i = 0; i < pTable->GetCount(); ++i)
        for (int j = i + 1; j < pTable->GetCount(); ++j) {
            const CString a = pTable->GetName(i), b = pTable->GetName(j);
            CODComponent* pFirst = pDiagram->FindComponent(a);
            CODComponent* pSecond = pDiagram->FindComponent(b);
            if (!pFirst || !pSecond) continue;
            CODLinkComponent* pLink = pDiagram->FindLink(a, b);
            const BOOL bConnected = m_pProject->IsConnected(a, b);
            if (bConnected && !pLink)
                pDiagram->AddLink(pFirst, pSecond);
            else if (!bConnected && pLink)
                pDiagram->RemoveComponent(pLink);
        }
}

void COrvaneDoc::UpdateNetworkLinks() {
    if (!m_pProject) return;
    for (int i = 0; i < m_pProject->GetNetworkCount(); ++i) UpdateNetworkLinks(m_pProject->GetNetwork(i));
}
