// The project's solving, merging and recalculation: what is created, in which order, when it is
// added to the project, what the views are told and what the command log records. The numbers
// come from the models and results.
#include "app/CommandLogWnd.h"
#include "app/HSEAOptions.h"
#include "app/HSEAProject.h"
#include "app/IPSSList.h"
#include "app/MainProgress.h"
#include "app/OrvaneApp.h"
#include "solver/HSEAGeneralData.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAResultData.h"
#include "solver/UpdateLog.h"
#include "platform/ui/UiHost.h"
#include "platform/ui/Wnd.h"

namespace {

constexpr UINT kMsgDataSetGivesNoUpdate = 8544;    // the data set's name
constexpr UINT kMsgNoDataSetsToUpdateFrom = 8546;

// SendMessage returns only after the window has handled the message. Without a main window or a
// window handle nothing is sent, so the calculations also run with no progress display.
void SendProgress_HSEAProjectSolve(UINT nMessage, WPARAM wParam = 0, LPARAM lParam = 0) {
    CWnd* pMain = AfxGetMainWnd();
    if (pMain && pMain->GetSafeHwnd()) pMain->SendMessage(nMessage, wParam, lParam);
}

// The text travels as a bare pointer into strText, which is valid only because the message is
// handled before this call returns. A posted message would outlive the caller's string.
void SendProgressText(const CString& strText) {
    SendProgress_HSEAProjectSolve(kMsgProgressText, reinterpret_cast<WPARAM>(strText.GetString()));
}

// The 1 matches the single text passed; UpdateModel passes 2 with its two texts.
void LogSolveCommand(int nCommand, LPCTSTR lpszText) { AddCommandLog(theApp.GetCommandLogWnd(), nCommand, 1, lpszText); }

void Release(CMElement* pElement) {
    if (pElement) pElement->ExternalRelease();
}

} // namespace

// Solves the model for one data set and returns the new result, or null on failure. With bAdd
// FALSE the result is not put into the project, so the caller has to keep track of it.
CHSEAResultData* CHSEAProject::Solve(CSEAModelData* pModel, CHSEAData* pDataSet, BOOL bAdd, BOOL bLog,
                                     BOOL bShowProgress) {
    if (!pModel || !pDataSet) return nullptr;
    CString strName;
    strName.Format(8208, pDataSet->GetName().GetString());
    auto* pResult = new CHSEAResultData(pModel, "", strName, this);
    auto* pSet = dynamic_cast<CHSEAGeneralData*>(pDataSet);
    // The order matters: a data set of another class stops before its power is read, and Update
    // runs only once the input power is set. All three failures share one release, because the
    // result already exists by then.
    if (!pSet || !pResult->SetInputPowerFromGeneralSet(pSet) || !pResult->Update(bShowProgress)) {
        Release(pResult);
        return nullptr;
    }
    // The result joins the project only after it has been solved, so a failed one never shows up
    // among the children. The views are told after AddChild, when the result can be found there.
    if (bAdd) {
        AddChild(pResult);
        UpdateProjectViews(2002, pResult);
    }
    if (bLog) LogSolveCommand(7, pResult->GetName());
    return pResult;
}

// Builds a result driven by unit input power in one subsystem. The bOneWatt form is named "Result"
// and solved by Recalc; the other carries the subsystem in its constructor and title and is solved
// by Update.
CHSEAResultData* CHSEAProject::Create1WResult(CSEAModelData* pModel, LPCTSTR lpszSubsystem, BOOL bOneWatt, BOOL bAdd,
                                              BOOL bLog, BOOL bSolveArgument) {
    if (!pModel || !lpszSubsystem || !*lpszSubsystem) return nullptr;
    // The name as passed is kept for the title, because strName is handed to GetSubsystemType,
    // which may change it. That call's return value is not used.
    const CString strBare(lpszSubsystem);
    CString strName(lpszSubsystem);
    GetSubsystemType(strName, TRUE);
    CHSEAResultData* pResult = nullptr;
    BOOL bSolved = FALSE;
    if (bOneWatt) {
        pResult = new CHSEAResultData(pModel, "", "Result", this);
        if (pResult->SetUnitInputPower(strName)) {
            pResult->SetMainInputPowerSubsystem("");
            bSolved = pResult->Recalc(bSolveArgument);
        }
    } else {
        CString strTitle;
        strTitle.Format(8086, strBare.GetString());
        pResult = new CHSEAResultData(pModel, strName, strTitle, this);
        bSolved = pResult->SetUnitInputPower(strName) && pResult->Update(bSolveArgument);
    }
    // Both forms end here on failure, including when SetUnitInputPower refuses the name and no
    // solving was tried.
    if (!bSolved) {
        Release(pResult);
        return nullptr;
    }
    if (bAdd) {
        AddChild(pResult);
        UpdateProjectViews(2002, pResult);
    }
    if (bLog) LogSolveCommand(7, pResult->GetName());
    return pResult;
}

// Returns a new list with the model first and the data sets in ascending merge order. With no
// order of 0 or more the list is empty, never null. Data with order 0 or below, and data sets
// whose order exceeds the number of children, are left out.
CMElementList* CHSEAProject::GetMergeList() {
    auto* pList = new CMElementList;
    int nHighest = -1;
    for (int i = 0; i < GetChildCount(); i++)
        if (auto* pData = dynamic_cast<CHSEAData*>(GetChild(i))) nHighest = std::max(nHighest, pData->GetMergeOrder());
    if (nHighest < 0) return pList;
    // One slot per order, plus slot 0 for the model. A model with order 1 and data sets with
    // orders 3 and 2 give four slots: the model in 0, the sets in 3 and 2, and slot 1 empty. Empty
    // slots are dropped, so the list is model, 2, 3.
    std::vector<CMElement*> slots(static_cast<std::size_t>(nHighest) + 1, nullptr);
    for (int i = 0; i < GetChildCount(); i++) {
        auto* pData = dynamic_cast<CHSEAData*>(GetChild(i));
        if (!pData) continue;
        const int nOrder = pData->GetMergeOrder();
        if (nOrder <= 0) continue;
        // The model goes to slot 0 whatever its positive order is, because the functions that take
        // this list read the model from entry 0. Two children for the same slot leave only the
        // later one.
        if (dynamic_cast<CSEAModelData*>(pData))
            slots[0] = pData;
        else if (nOrder <= GetChildCount())
            slots[static_cast<std::size_t>(nOrder)] = pData;
    }
    for (CMElement* pElement : slots)
        if (pElement) pList->Add(pElement);
    return pList;
}

// Needs a list as GetMergeList makes it: entry 0 must be a model, otherwise nothing is created.
CHSEAResultData* CHSEAProject::CreateMergedResult(CMElementList* pList) {
    if (!pList || pList->IsEmpty()) return nullptr;
    auto* pModel = dynamic_cast<CSEAModelData*>(pList->GetAt(0));
    if (!pModel) return nullptr;
    auto* pResult = new CHSEAResultData(pModel, "", "Result", this);
    if (!pResult->SetInputPowerFromGeneralData(pList) || !pResult->Update(TRUE)) {
        Release(pResult);
        return nullptr;
    }
    AddChild(pResult);
    LogSolveCommand(7, pResult->GetName());
    return pResult;
}

CHSEAModelData* CHSEAProject::CreateMergedModel(CMElementList* pList, BOOL bAsk) {
    if (!pList || pList->IsEmpty()) return nullptr;
    auto* pSource = dynamic_cast<CSEAModelData*>(pList->GetAt(0));
    if (!pSource) return nullptr;
    CHSEAOptions* pOptions = GetOptions();
    auto* pModel = new CHSEAModelData(pSource, this, pOptions->m_nClfConstraint, pOptions->m_nDlfConstraint,
                                      pOptions->m_bKeepClfReciprocity, pOptions->m_bSymmetricCopy);
    BOOL bMerged = pModel->MergeData(pList);
    if (bMerged) {
        // The connection info is set after the merge and before the matrix check. A failed check
        // discards the model just like a failed merge.
        pModel->SetConnectionInfo(&m_SubsystemTable);
        bMerged = pModel->CheckEtaMatrix(bAsk, 1, TRUE);
    }
    if (!bMerged) {
        Release(pModel);
        return nullptr;
    }
    AddChild(pModel);
    LogSolveCommand(0, pModel->GetName());
    return pModel;
}

// Gives the log to the model, either applied or only added. On TRUE the model has the log; on
// FALSE the caller still has to release it, as UpdateModelFromMergeList does.
BOOL CHSEAProject::UpdateModel(CSEAModelData* pModel, CUpdateLog* pLog, BOOL bApply, BOOL bRecalc) {
    if (!pModel || !pLog) return FALSE;
    CWaitCursor wait;
    if (bApply) {
        if (!pModel->ApplyUpdateLog(pLog)) {
            AfxMessageBox(7384, MB_OK | MB_ICONEXCLAMATION);
            return FALSE;
        }
    } else {
        pModel->AddUpdateLog(pLog);
    }
    // The connections are recomputed before the eta check and the results, so that both work on
    // the model as it stands after the update.
    pModel->RecomputeConnections();
    // The check's answer does not change the outcome: the model has the log.
    if (auto* pHybrid = dynamic_cast<CHSEAModelData*>(pModel)) pHybrid->CheckEtaMatrix(TRUE, 0, FALSE);
    CString strUpdate;
    strUpdate.Format("Update #:%d", pLog->GetUpdateNumber());
    AddCommandLog(theApp.GetCommandLogWnd(), 8, 2, pModel->GetName().GetString(), strUpdate.GetString());
    // The return value is dropped: a result that fails to solve does not undo the update or turn
    // the answer into FALSE.
    if (bRecalc) RecalcResultsOfModel(pModel, TRUE);
    pModel->RefreshUpdateLogDlg();
    return TRUE;
}

BOOL CHSEAProject::UpdateModelFromMergeList(CMElementList* pList) {
    // Two entries are the minimum: the model itself and one data set to update it from.
    if (!pList || pList->GetCount() < 2) {
        AfxMessageBox(kMsgNoDataSetsToUpdateFrom, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    auto* pModel = dynamic_cast<CSEAModelData*>(pList->GetAt(0));
    if (!pModel) return FALSE;
    auto* pLog = new CUpdateLog(pModel);
    // Only an index above 0 names a data set, since entry 0 is the model. Otherwise the message is
    // shown with an empty name.
    int nStoppedAt = -1;
    if (!pLog->AddFromDataSets(pList, &nStoppedAt)) {
        // The data set that gives no update is named; the model stays as it was.
        CMElement* pStopped = nStoppedAt > 0 ? pList->GetAt(nStoppedAt) : nullptr;
        CString strMessage;
        strMessage.Format(kMsgDataSetGivesNoUpdate, pStopped ? pStopped->GetName().GetString() : "");
        AfxMessageBox(strMessage, MB_OK | MB_ICONEXCLAMATION);
        pLog->ExternalRelease();
        return FALSE;
    }
    if (!UpdateModel(pModel, pLog, TRUE, TRUE)) {
        pLog->ExternalRelease();
        return FALSE;
    }
    return TRUE;
}

// Recalculates the model's results that have automatic recalculation on. No results counts as
// success, and one failure does not stop the rest; it only makes the answer FALSE.
BOOL CHSEAProject::RecalcResultsOfModel(CSEAModelData* pModel, BOOL bMultiInputPower) {
    CMElementList results;
    GetResultsOfModel(pModel, results);
    if (results.IsEmpty()) return TRUE;
    // The count sits above the low 16 bits, which stay zero: 5 results give 0x50000.
    SendProgress_HSEAProjectSolve(kMsgProgressRange, static_cast<WPARAM>(results.GetCount()) << 16);
    SendProgress_HSEAProjectSolve(kMsgProgressBegin);
    BOOL bAllSolved = TRUE;
    for (int i = 0; i < results.GetCount(); i++) {
        auto* pResult = static_cast<CHSEAResultData*>(results.GetAt(i));
        if (pResult->GetAutoRecalc()) {
            CString strText;
            strText.Format("Recalc [%s]...", pResult->GetName().GetString());
            SendProgressText(strText);
            pResult->SetMultiInputPowerCalc(bMultiInputPower);
            if (!pResult->Update(FALSE)) bAllSolved = FALSE;
        } else {
            SendProgressText("Skip...");
        }
        // Skipped results also take a step, so the steps add up to the range sent at the start.
        SendProgress_HSEAProjectSolve(kMsgProgressStep);
    }
    SendProgress_HSEAProjectSolve(kMsgProgressEnd);
    return bAllSolved;
}

// A null model means every result in the project. Unlike RecalcResultsOfModel, this returns FALSE
// when there are no results, and it chooses by the model's update flag, not by the automatic
// setting.
BOOL CHSEAProject::RecalcResults(CSEAModelData* pModel) {
    CMElementList results;
    if (pModel) {
        GetResultsOfModel(pModel, results);
    } else {
        for (int i = 0; i < GetChildCount(); i++)
            if (auto* pResult = dynamic_cast<CHSEAResultData*>(GetChild(i))) results.Add(pResult);
    }
    if (results.IsEmpty()) return FALSE;
    SendProgress_HSEAProjectSolve(kMsgProgressRange, static_cast<WPARAM>(results.GetCount()) << 16);
    SendProgress_HSEAProjectSolve(kMsgProgressBegin);
    BOOL bAllSolved = TRUE;
    for (int i = 0; i < results.GetCount(); i++) {
        auto* pResult = static_cast<CHSEAResultData*>(results.GetAt(i));
        // Looked up per result, because with a null pModel the results may belong to different
        // models. A result whose model is not found is skipped and does not affect the answer.
        CSEAModelData* pResultModel = FindSEAModel(pResult->GetModelNumber(), FALSE);
        CString strText;
        if (pResultModel && pResultModel->GetUpdateFlag()) {
            strText.Format("Recalc [%s]...", pResult->GetName().GetString());
            SendProgressText(strText);
            pResult->SetAllUpdateDataFlags(1);
            if (!pResult->Update(FALSE)) bAllSolved = FALSE;
        } else {
            strText.Format("Skip [%s]...", pResult->GetName().GetString());
            SendProgressText(strText);
        }
        SendProgress_HSEAProjectSolve(kMsgProgressStep);
    }
    SendProgress_HSEAProjectSolve(kMsgProgressEnd);
    return bAllSolved;
}

// Reports either outcome in a message box, so callers need not add their own; only success is
// logged.
BOOL CHSEAProject::CalcInputPower(CHSEAGeneralData* pData, CSEAModelData* pModel) {
    if (!pData || !pModel) return FALSE;
    if (!pData->CalcInputPower(pModel)) {
        AfxMessageBox(7528, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    LogSolveCommand(9, pData->GetName());
    AfxMessageBox(7519, MB_OK | MB_ICONINFORMATION);
    return TRUE;
}

BOOL CHSEAProject::CalcInputPowerForRealInputs(CHSEAGeneralData* pData, CSEAModelData* pModel) {
    if (!pData || !pModel) return FALSE;
    // The calculation runs on a new model built from pModel. The four settings are fixed here,
    // where CreateMergedModel takes the same arguments from the project options.
    auto* pReal = new CHSEAModelData(pModel, this, 1, 0, FALSE, TRUE);
    CString strName;
    strName.Format("%s (for Real Inputs)", pModel->GetName().GetString());
    pReal->SetName(strName);
    pReal->SetUpdateModelType(pModel->GetUpdateModelType());
    pReal->SetConnectionInfo(&m_SubsystemTable);
    if (!PrepareRealInputModel(pReal)) {
        Release(pReal);
        AfxMessageBox(7528, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    // The model is added before the calculation, so it stays in the project whatever
    // CalcInputPower returns.
    AddChild(pReal);
    return CalcInputPower(pData, pReal);
}

BOOL CHSEAProject::PrepareRealInputModel(CHSEAModelData* pModel) {
    if (!pModel) return FALSE;
    CHSEASubsystemTable targets, inputs;
    m_pInputGroups->GetTargetSubsystems(targets);
    GetInputSubsystemList(inputs, FALSE);
    // Without a target or an input there is nothing to prepare, and the model counts as ready.
    if (targets.GetCount() == 0 || inputs.GetCount() == 0) return TRUE;
    // Only the first target is used, the one GetMainTargetSubsystem also returns.
    return pModel->PrepareRealInputs(targets.GetAt(0), &inputs) != 0;
}
