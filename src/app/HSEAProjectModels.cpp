// The project's SEA models as a whole: new bands, the model for new trims, the merge of the
// Hybrid SEA models with a new or the current analytical model, the clearing of global CLFs
// between subsystems that are no inputs, the experimental data applied to a model, and the
// check of the network sides.
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "ahp/ResetSubsystemPairs.h"
#include "app/CommandLogWnd.h"
#include "app/HSEAOptions.h"
#include "app/HSEAProject.h"
#include "app/IPSSList.h"
#include "app/OrvaneApp.h"
#include "core/ElementKinds.h"
#include "core/GfxUtil.h"
#include "core/SystemContext.h"
#include "core/HSEAClfFunction.h"
#include "core/HSEAData.h"
#include "core/HSEAFunctionElement.h"
#include "core/HSEAMatrixFunction.h"
#include "core/HSEAVectorFunction.h"
#include "core/OctaveManager.h"
#include "expsea/HSEADaqData.h"
#include "platform/ui/UiHost.h"
#include "solver/ASEAModelData.h"
#include "solver/EtaMatrixCheck.h"
#include "solver/GClfData.h"
#include "solver/HSEAGeneralData.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAModelIO.h"
#include "solver/TrimDatabase.h"

namespace {

constexpr UINT IDS_MODEL_UPDATE_REFUSED = 7384;
constexpr UINT IDS_EXP_DATA_NOT_APPLIED = 8541;  // the model's name
constexpr int kCmdLogImportData = 4;

// The record of one old band while process methods move to new bands.
struct tagMETHOD {
    double dFrequency = 0;
    int nMethod = 0;
    int nUnused = 0;
};

// Every element below the root, at any depth, in tree order.
void ForEachDescendant(CMElement* pRoot, const std::function<void(CMElement*)>& visit) {
    for (int i = 0; i < pRoot->GetChildCount(); ++i) {
        CMElement* pChild = pRoot->GetChild(i);
        visit(pChild);
        ForEachDescendant(pChild, visit);
    }
}

}  // namespace

// ---- bands --------------------------------------------------------------------------------------------

void CHSEAProject::RemapProcessMethods(COctaveManager* pBands) {
    CHSEAOptions* pOptions = GetOptions();
    COctaveManager* pOld = GetOctaveManager();
    if (!pBands || !pOptions) return;

    std::vector<tagMETHOD> records;
    const int nCount = pOptions->GetProcessMethodCount();
    for (int j = 0; j < nCount; ++j) {
        tagMETHOD record;
        record.dFrequency = pOld && j < pOld->GetCount() ? pOld->GetFrequency(j) : 0.0;
        record.nMethod = pOptions->GetProcessMethod(j);
        records.push_back(record);
    }
    // Only the old bands that the new set has keep their records.
    for (int j = static_cast<int>(records.size()) - 1; j >= 0; --j)
        if (pBands->FindFrequency(records[static_cast<std::size_t>(j)].dFrequency) < 0)
            records.erase(records.begin() + j);

    // Each new band: the method of the kept band of the same centre, else of the kept band at its
    // nominal centre, else of the nearest kept band (on a log scale), else 0. The result follows
    // the new bands' order, whatever the old order was.
    auto find = [&](double f) -> const tagMETHOD* {
        for (const tagMETHOD& r : records)
            if (r.dFrequency == f) return &r;
        return nullptr;
    };
    std::vector<int> methods;
    for (int k = 0; k < pBands->GetCount(); ++k) {
        const double f = pBands->GetFrequency(k);
        const tagMETHOD* pRecord = find(f);
        if (!pRecord) pRecord = find(NominalCentreFrequency(pBands->GetDomainType(), f));
        if (!pRecord && f > 0) {
            double dBest = std::numeric_limits<double>::infinity();
            for (const tagMETHOD& r : records) {
                if (!(r.dFrequency > 0)) continue;
                const double d = std::fabs(std::log(r.dFrequency / f));
                if (d < dBest) {
                    dBest = d;
                    pRecord = &r;
                }
            }
        }
        methods.push_back(pRecord ? pRecord->nMethod : 0);
    }
    pOptions->ResetProcessMethods(static_cast<int>(methods.size()));
    for (std::size_t j = 0; j < methods.size(); ++j) pOptions->SetProcessMethod(static_cast<int>(j), methods[j]);
}

void CHSEAProject::SetBands(COctaveManager* pBands) {
    if (!pBands) return;
    // The options still describe the old bands.
    RemapProcessMethods(pBands);
    ForEachDescendant(this, [&](CMElement* pElement) {
        if (auto* pFunction = dynamic_cast<CHSEAFunctionElement*>(pElement)) pFunction->SyncFrequencies(pBands);
    });
    for (int i = 0; i < GetChildCount(); ++i)
        if (auto* pData = dynamic_cast<CHSEAData*>(GetChild(i))) pData->CopyBands(pBands);
    // Without an imported model the project's own band set is its bands.
    if (COctaveManager* pOwn = GetOctaveManager(); pOwn == m_pOctaveManager && pOwn && pOwn != pBands) pOwn->Copy(*pBands);
}

// ---- the model for new trims ---------------------------------------------------------------------------

CHSEAModelData* CHSEAProject::CreateNewTrimModel(CSEAModelData* pModel, CTrimDatabase* pNewTrims, BOOL bFine) {
    if (!pModel || !pNewTrims) return nullptr;
    COctaveManager* pBands = GetOctaveManager();
    auto* pRadiation = new CHSEAGeneralData("Radiation CLFs for New Trims", this, kKindClfData, pBands);
    auto* pMassLaw = new CHSEAGeneralData("Mass Law CLFs for New Trims", this, kKindClfData, pBands);
    auto* pIntrinsic = new CHSEAGeneralData("Intrinsic Dlfs for New Trim", this, kKindIntrinsicDlfData, pBands);
    pRadiation->SetDataType(2);
    pMassLaw->SetDataType(2);
    pIntrinsic->SetDataType(4);
    CHSEAGeneralData* sets[] = {pRadiation, pMassLaw, pIntrinsic};
    auto releaseSets = [&] {
        for (CHSEAGeneralData* p : sets) p->ExternalRelease();
    };

    if (!pModel->ApplyTrims(pNewTrims, pRadiation, pMassLaw, pIntrinsic, bFine)) {
        releaseSets();
        return nullptr;
    }
    CMElementList list;
    list.Add(pModel);
    for (CHSEAGeneralData* p : sets)
        if (p->GetChildCount() > 0) list.Add(p);
    CHSEAModelData* pNew = CreateMergedModel(&list, FALSE);
    if (!pNew) {
        releaseSets();
        pNewTrims->ExternalRelease();
        return nullptr;
    }
    pNewTrims->SetParent(pNew);
    pNew->AddChild(pNewTrims);
    for (CHSEAGeneralData* p : sets) AddChild(p);
    return pNew;
}

// ---- merging with an analytical model --------------------------------------------------------------------

BOOL CHSEAProject::MergeModelsWithNewAnalyticalModel(CASEAModelData* pNew, CASEAModelData* pOld, int nFlag) {
    if (!pNew) return FALSE;
    CHSEADaqData* pDaq = GetDAQData(FALSE);
    CHSEAVectorFunction* pMeasuredDensity = pDaq ? pDaq->GetModalDensityFunction(FALSE) : nullptr;
    CHSEASubsystemTable* pAdded = GetAddedSubsystems();
    for (int i = 0; i < GetChildCount(); ++i) {
        auto* pModel = dynamic_cast<CHSEAModelData*>(GetChild(i));
        if (!pModel) continue;
        if (pOld) {
            CHSEAModelScale scale;
            scale.ScaleByModels(pModel, pOld, pNew, pMeasuredDensity);
        }
        if (!pModel->MergeModel(pNew, nFlag)) {
            AfxMessageBox(IDS_MODEL_UPDATE_REFUSED, MB_OK | MB_ICONEXCLAMATION);
            continue;
        }
        // The couplings the added subsystems bring are checked against their total losses.
        if (pAdded && pAdded->GetCount() > 0) CEtaMatrixCheck(pModel).CorrectEtaMatrix(pAdded);
        pModel->SetConnectionInfo(&m_SubsystemTable);
        // An open update-log window shows the merged values.
        pModel->RefreshUpdateLogDlg();
    }
    AddCommandLog(theApp.GetCommandLogWnd(), kCmdLogImportData, 1, pNew->GetName().GetString());
    return TRUE;
}

BOOL CHSEAProject::MergeModelWithAnalyticalModel(CHSEAModelData* pModel, LPCTSTR lpszMassVolumeFile) {
    if (!pModel) return FALSE;
    CASEAModelData* pAnalytical = GetASEAModelData(TRUE);
    if (!pAnalytical) return FALSE;
    if (lpszMassVolumeFile && *lpszMassVolumeFile) {
        CHSEAModelScale scale;
        scale.ScaleByFile(pModel, lpszMassVolumeFile, pAnalytical);
    }
    if (!pModel->MergeModel(pAnalytical, 0)) {
        AfxMessageBox(IDS_MODEL_UPDATE_REFUSED, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    CHSEASubsystemTable onlyInModel, onlyInAnalytical;
    CompareSubsystems(pModel, pAnalytical, onlyInModel, onlyInAnalytical);
    if (onlyInAnalytical.GetCount() > 0) CEtaMatrixCheck(pModel).CorrectEtaMatrix(&onlyInAnalytical);
    pModel->SetConnectionInfo(&m_SubsystemTable);
    pModel->RefreshUpdateLogDlg();
    return TRUE;
}

// ---- global CLFs between subsystems that are no inputs ----------------------------------------------------

void CHSEAProject::ClearNonInputGlobalClfs() {
    CHSEASubsystemTable inputs;
    GetInputSubsystemList(inputs, FALSE);
    for (int i = 0; i < GetChildCount(); ++i) {
        auto* pModel = dynamic_cast<CHSEAModelData*>(GetChild(i));
        CGClfData* pData = pModel ? pModel->GetGClfData() : nullptr;
        if (!pData) continue;
        ForEachDescendant(pData, [&](CMElement* pElement) {
            auto* pClf = dynamic_cast<CHSEAClfFunction*>(pElement);
            if (!pClf || pClf->GetID() != kKindIndirectClf) return;
            CString strFirst = pClf->GetPairSubsystemName(0);
            CString strSecond = pClf->GetPairSubsystemName(1);
            CGfxUtil::RemoveWaveSuffix(strFirst);
            CGfxUtil::RemoveWaveSuffix(strSecond);
            if (inputs.Find(strFirst) >= 0 || inputs.Find(strSecond) >= 0) return;
            const int nBands = static_cast<int>(pClf->GetFrequencyCount());
            for (int b = 0; b < nBands; ++b)
                for (int d = 0; d < 2; ++d) {
                    double* pValue = pClf->GetClfValuePtr(b, d);
                    if (*pValue != 0.0) {
                        *pValue = 0.0;
                        pModel->SetUpdateFlag(1);
                    }
                }
        });
    }
}

// ---- the experimental data applied to a model ---------------------------------------------------------

BOOL CHSEAProject::ApplyExperimentalData(CHSEAModelData* pModel, int nBand) {
    if (!pModel) return FALSE;
    CHSEADaqData* pDaq = GetDAQData(TRUE);
    if (!pDaq) return FALSE;
    CHSEAMatrixFunction* pMatrix = pDaq->GetClfDlfMatrix(TRUE);
    CHSEAVectorFunction* pDensity = pDaq->GetModalDensityFunction(TRUE);
    if (!pMatrix || !pDensity) return FALSE;
    // Without the correction tool the model's CLFs would stay uncorrected: nothing is applied.
    if (!GetSystemContext().HasClfCorrection()) {
        CString strText;
        strText.Format(IDS_EXP_DATA_NOT_APPLIED, pModel->GetName().GetString());
        AfxMessageBox(strText, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    pModel->ResetMaxClfData(TRUE);
    // Each step is an update of the model; the first that fails ends the application.
    if (!pModel->CorrectClfs(nBand) || !pModel->ApplyExpTdlfs(pMatrix, nBand) ||
        !pModel->ApplyExpModalDensities(pDensity, nBand)) {
        AfxMessageBox(IDS_MODEL_UPDATE_REFUSED, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    return TRUE;
}

BOOL CHSEAProject::CalcTransmissionClfs(CHSEAModelData* pModel, LPCTSTR lpszFirst, LPCTSTR lpszSecond,
                                        CStdioFile* pFile) {
    if (!pModel || !pFile) return FALSE;
    return pModel->CalcTransmissionClfs(lpszFirst, lpszSecond, pFile) ? TRUE : FALSE;
}

// ---- networks -----------------------------------------------------------------------------------------

int CHSEAProject::CheckNetworkSides() const {
    CHSEASubsystemTable names;
    GetNetworkNames(names, FALSE);
    int nLeft = 0, nRight = 0;
    for (int i = 0; i < names.GetCount(); ++i) {
        const int nSide = CGfxUtil::GetSide(names.GetName(i));
        if (nSide == 0) ++nLeft;
        else if (nSide == 1) ++nRight;
    }
    return nLeft == nRight ? 2 : 0;
}

// ---- the acoustic input pairs of the interior models ------------------------------------------------

int CHSEAProject::ResetPairsOfInteriorModels() {
    CHSEASubsystemTable acoustic;
    m_pInputGroups->GetAcousticInputSubsystems(acoustic);
    int nModels = 0;
    for (int i = 0; i < GetChildCount(); i++) {
        auto* pModel = dynamic_cast<CHSEAModelData*>(GetChild(i));
        if (!pModel || pModel->m_bExteriorModel) continue;
        ResetSubsystemPairsInModel(acoustic, pModel);
        nModels++;
    }
    return nModels;
}
