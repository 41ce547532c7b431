// The data tree's data creation and property commands: new user data, updated CLFs and total
// DLFs of two results, input powers from a model, spectra added to user data through the
// modeless pickers, and the property dialogs of data sets, results and models.
#include "app/CommandLogWnd.h"
#include "app/HSEAProject.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "app/SubsystemChoices.h"
#include "app/dialogs/DlgSelectSubsystem.h"
#include "app/dialogs/DlgSelectUdSubsystem.h"
#include "core/ElementKinds.h"
#include "core/EnergyRatioFunction.h"
#include "core/HSEAClfFunction.h"
#include "core/HSEADlfFunction.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/UiHost.h"
#include "solver/ASEAModelData.h"
#include "solver/HSEAGeneralData.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAResultData.h"
#include "solver/dialogs/PSheetHSEAModel.h"
#include "views/DataTreeCommands.h"
#include "views/DataTreeHooks.h"
#include "views/HSEADataTreeView.h"

using namespace datatree;

namespace {

constexpr int kTypeClfDlfMatrix = 1;
constexpr const char* kUpdatedClfDataName = "Updated CLFs/Total DLFs Data";
enum { kUdPair = 0, kUdSubsystem = 1, kUdInputPower = 2 };

void LogAdded(const CMElement* pElement, const CMElement* pParent) {
    AddCommandLog(theApp.GetCommandLogWnd(), kLogAddItem, 2, pElement->GetName().GetString(),
                  pParent ? pParent->GetName().GetString() : "");
}

}  // namespace

// ---- property dialogs -------------------------------------------------------------------------------

void CHSEADataTreeView::ShowDataProperties(CMElement* pElement) {
    if (!dynamic_cast<CHSEAData*>(pElement) || !DataTreeHooks().ShowDataProperties) return;
    CHSEAProject* pProject = GetProject();
    // The work data's dialog adds subsystems of the analytical model: a missing one is reported
    // (message 7016), and the dialog still shows the data set without the add button.
    if (pProject && pElement->GetID() == kKindTempData) pProject->GetASEAModelData(TRUE);
    // An edited subsystem list is a change of the project, saved with it or asked about on close.
    if (DataTreeHooks().ShowDataProperties(pProject, pElement, this))
        if (COrvaneDoc* pDoc = GetDocument()) pDoc->SetModifiedFlag(TRUE);
}

void CHSEADataTreeView::ShowResultProperties(CMElement* pElement) {
    if (dynamic_cast<CHSEAResultData*>(pElement) && DataTreeHooks().ShowResultProperties)
        DataTreeHooks().ShowResultProperties(pElement, this);
}

void CHSEADataTreeView::ShowModelProperties(CMElement* pElement) {
    if (auto* pModel = dynamic_cast<CHSEAModelData*>(pElement)) CPSheetHSEAModel::EditModel(pModel, this);
}

// ---- new user data ------------------------------------------------------------------------------

void CHSEADataTreeView::OnNewUserData() {
    CHSEAProject* pProject = GetProject();
    CDataTreeHooks& hooks = DataTreeHooks();
    if (!pProject || !hooks.CreateNewData || !hooks.CreateGeneralData) return;
    CString strName;
    int nChoice = 0;
    if (!hooks.CreateNewData(strName, nChoice, this)) return;
    CHSEAGeneralData* pData = hooks.CreateGeneralData(GetDocument(), strName, nChoice + 2);
    if (!pData) return;
    pProject->AddChild(pData);
    Announce(kHintElementChanged, pData);
    LogAdded(pData, pProject);
}

void CHSEADataTreeView::OnUpdateNewUserData(CCmdUI* pCmdUI) {
    CHSEAProject* pProject = GetProject();
    pCmdUI->Enable(pProject && pProject->GetASEAModelData(FALSE) && DataTreeHooks().CreateNewData &&
                   DataTreeHooks().CreateGeneralData);
}

void CHSEADataTreeView::OnUpdatedClfData() {
    CHSEAProject* pProject = GetProject();
    auto* pFirst = dynamic_cast<CHSEAResultData*>(m_pCurrentElement);
    CDataTreeHooks& hooks = DataTreeHooks();
    if (!pProject || !pFirst || !hooks.SelectResult || !hooks.CreateGeneralData || !hooks.MakeUpdatedClfData) return;
    CMElement* pSecond = hooks.SelectResult(pProject, pFirst, this);
    if (!pSecond) return;
    CHSEAGeneralData* pData = nullptr;
    {
        CWaitCursor wait;
        pData = hooks.CreateGeneralData(GetDocument(), kUpdatedClfDataName, kTypeClfDlfMatrix);
        if (pData && !hooks.MakeUpdatedClfData(pFirst, pSecond, pData)) {
            pData->ExternalRelease();
            pData = nullptr;
        }
    }
    if (!pData) return;
    pProject->AddChild(pData);
    Announce(kHintElementChanged, pData);
}

void CHSEADataTreeView::OnUpdateUpdatedClfData(CCmdUI* pCmdUI) {
    const CDataTreeHooks& hooks = DataTreeHooks();
    pCmdUI->Enable(dynamic_cast<CHSEAResultData*>(m_pCurrentElement) && hooks.SelectResult && hooks.CreateGeneralData &&
                   hooks.MakeUpdatedClfData);
}

void CHSEADataTreeView::OnInputPowerFromModel() {
    CHSEAProject* pProject = GetProject();
    auto* pData = dynamic_cast<CHSEAGeneralData*>(m_pCurrentElement);
    if (!pProject || !pData || !DataTreeHooks().SelectSEAModel) return;
    const CString strTitle = LoadText(kStrInputPowerTitle);
    auto* pModel = dynamic_cast<CSEAModelData*>(DataTreeHooks().SelectSEAModel(pProject, strTitle, this));
    if (!pModel) return;
    if (!pProject->CalcInputPower(pData, pModel)) return;
    Announce(kHintElementChanged, pData);
    if (COrvaneDoc* pDoc = GetDocument()) pDoc->SetModifiedFlag(TRUE);
}

void CHSEADataTreeView::OnUpdateInputPowerFromModel(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_pCurrentElement && m_pCurrentElement->GetID() == kKindInputPowerData &&
                   DataTreeHooks().SelectSEAModel);
}

// ---- filling user data ----------------------------------------------------------------------------

void CHSEADataTreeView::OnFillUserData() {
    CHSEAProject* pProject = GetProject();
    auto* pData = dynamic_cast<CHSEAGeneralData*>(m_pCurrentElement);
    if (!pProject || !pData) return;
    CASEAModelData* pAnalytical = pProject->GetASEAModelData(TRUE);
    if (!pAnalytical) return;
    CHSEASubsystemTable* pNames = pAnalytical->GetSubsystemTable();
    switch (pData->GetID()) {
    case kKindClfDlfData:
        pData->CreateClfDlfMatrix(nullptr);
        break;
    case kKindClfData:
        if (auto* pDlg = CDlgSelectUdSubsystemPair::CreateInstance(pProject, pData, pNames, this)) {
            HoldUdElement(kUdPair, pData);
            pDlg->Create(CDlgSelectUdSubsystemPair::IDD, this);
            pDlg->ShowWindow(SW_SHOW);
        }
        break;
    case kKindTotalDlfData:
    case kKindIntrinsicDlfData:
        if (auto* pDlg = CDlgSelectUdSubsystem::CreateInstance(pProject, pData, pNames, this)) {
            HoldUdElement(kUdSubsystem, pData);
            pDlg->Create(CDlgSelectUdSubsystem::IDD, this);
            pDlg->ShowWindow(SW_SHOW);
        }
        break;
    case kKindInputPowerData:
        if (auto* pDlg = CDlgSelectUdInputPower::CreateInstance(pProject, pData, pNames, this)) {
            HoldUdElement(kUdInputPower, pData);
            pDlg->Create(CDlgSelectUdInputPower::IDD, this);
            pDlg->ShowWindow(SW_SHOW);
        }
        break;
    case kKindEnergyRatioData:
        if (!m_pPairDialog) {
            auto* pDlg = new CDlgSelectSubsystemPair(pProject, kPickAllSubsystems, this);
            pDlg->m_pConnections = pData;
            ShowPairPicker(pDlg, kPickEnergyRatio, pData);
        }
        break;
    default:
        break;
    }
}

void CHSEADataTreeView::OnUpdateFillUserData(CCmdUI* pCmdUI) {
    pCmdUI->Enable(dynamic_cast<CHSEAGeneralData*>(m_pCurrentElement) != nullptr);
}

CHSEAGeneralData* CHSEADataTreeView::UdDataSet(CMElement* pHeld) {
    auto* pData = dynamic_cast<CHSEAGeneralData*>(LiveElement(pHeld));
    if (!pData) AfxMessageBox(kMsgDataSetGone, MB_OK | MB_ICONEXCLAMATION);
    return pData;
}

void CHSEADataTreeView::ShowPickedFunction(CMElement* pFunction, const CMElement* pData) {
    if (!pFunction) {
        AfxMessageBox(kMsgDataSetGone, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    Announce(kHintElementChanged, pFunction);
    LogAdded(pFunction, pData);
}

LRESULT CHSEADataTreeView::OnUdPairPicker(WPARAM wParam, LPARAM) {
    if (wParam != 1) {
        if (wParam == 2) ReleaseUdElement(kUdPair);
        return 0;
    }
    CDlgSelectUdSubsystemPair* pDlg = CDlgSelectUdSubsystemPair::GetInstance();
    CHSEAGeneralData* pData = pDlg ? UdDataSet(m_pUdElements[kUdPair]) : nullptr;
    if (!pData) return 0;
    CMElement* pFunction =
        pData->FindOrAddClfFunction(pDlg->m_strSourceResult, pDlg->m_strReceiverResult, pDlg->m_pResultData, FALSE);
    ShowPickedFunction(pFunction, pData);
    return 0;
}

LRESULT CHSEADataTreeView::OnUdSubsystemPicker(WPARAM wParam, LPARAM) {
    if (wParam != 1) {
        if (wParam == 2) ReleaseUdElement(kUdSubsystem);
        return 0;
    }
    CDlgSelectUdSubsystem* pDlg = CDlgSelectUdSubsystem::GetInstance();
    CHSEAGeneralData* pData = pDlg ? UdDataSet(m_pUdElements[kUdSubsystem]) : nullptr;
    if (!pData) return 0;
    CMElement* pFunction = nullptr;
    if (pData->GetID() == kKindTotalDlfData)
        pFunction = pData->FindOrAddTotalDlfFunction(pDlg->m_strResult, pDlg->m_pResultData, FALSE);
    else if (pData->GetID() == kKindIntrinsicDlfData)
        pFunction = pData->FindOrAddIntrinsicDlfFunction(pDlg->m_strResult, pDlg->m_pResultData, FALSE);
    ShowPickedFunction(pFunction, pData);
    return 0;
}

LRESULT CHSEADataTreeView::OnUdInputPowerPicker(WPARAM wParam, LPARAM) {
    if (wParam != 1) {
        if (wParam == 2) ReleaseUdElement(kUdInputPower);
        return 0;
    }
    CDlgSelectUdInputPower* pDlg = CDlgSelectUdInputPower::GetInstance();
    CHSEAGeneralData* pData = pDlg ? UdDataSet(m_pUdElements[kUdInputPower]) : nullptr;
    if (!pData) return 0;
    CMElement* pFunction = pData->FindOrAddInputPowerFunction(pDlg->m_strResult, pDlg->m_nInputKind);
    ShowPickedFunction(pFunction, pData);
    return 0;
}

void CHSEADataTreeView::AddEnergyRatioPair() {
    CDlgSelectSubsystemPair* pDlg = m_pPairDialog;
    if (!pDlg) return;
    // The picker's data set counts only while it is still in the project.
    auto* pData = dynamic_cast<CHSEAGeneralData*>(GetPairPickerElement());
    CMElement* pFunction =
        pData ? pData->FindOrAddEnergyRatioFunction(pDlg->m_strSourceResult, pDlg->m_strReceiverResult) : nullptr;
    ShowPickedFunction(pFunction, pData);
}
