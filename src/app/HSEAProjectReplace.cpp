// Replacing the project's analytical model by a newly imported one.
#include "app/AppSystemContext.h"
#include "app/HSEAProject.h"
#include "expsea/HSEADaqData.h"
#include "app/ProjectHistory.h"
#include "core/ElementKinds.h"
#include "core/HSEAData.h"
#include "core/SubsystemTable.h"
#include "core/SystemContext.h"
#include "import/ModelData.h"
#include "platform/ui/UiHost.h"
#include "solver/ASEAModelData.h"

namespace {

constexpr LPARAM HINT_ELEMENT_CHANGED = 2002;
constexpr LPARAM HINT_ELEMENT_REMOVED = 2003;

// The old model takes over the new one's imported model, bands, subsystems and loss factors.
void TakeOverContents(CASEAModelData* pOld, CASEAModelData* pNew) {
    pOld->CopyFrom(pNew);
    if (CModelData* pImported = pNew->GetModelData(FALSE)) {
        if (CModelData* pOldImported = pOld->GetModelData(FALSE))
            pOld->RemoveChild(pOldImported, TRUE);
        pOld->MoveChild(pImported);
    }
}

}  // namespace

BOOL CHSEAProject::CompareSubsystems(CHSEAData* pA, CHSEAData* pB, CHSEASubsystemTable& onlyInA,
                                     CHSEASubsystemTable& onlyInB) {
    if (!pA || !pB || pA == pB)
        return FALSE;
    CHSEASubsystemTable* pTableA = pA->GetSubsystemTable();
    CHSEASubsystemTable* pTableB = pB->GetSubsystemTable();
    if (!pTableA || !pTableB || pTableA == pTableB)
        return FALSE;
    for (int i = 0; i < pTableA->GetCount(); ++i)
        if (pTableB->Find(pTableA->GetName(i)) < 0)
            onlyInA.Add(pTableA->GetName(i));
    for (int i = 0; i < pTableB->GetCount(); ++i)
        if (pTableA->Find(pTableB->GetName(i)) < 0)
            onlyInB.Add(pTableB->GetName(i));
    return TRUE;
}

CASEAModelData* CHSEAProject::ReplaceAnalyticalModel(BOOL bAsk, BOOL bReplace) {
    CASEAModelData* pOld = GetASEAModelData(TRUE);
    if (!pOld)
        return nullptr;
    // What a discarded new model leaves behind is taken back: the serial number it drew (when
    // no data set was made after it) and the history an import from a sibling project adds.
    const DWORD nSerialBefore = DataSetSerialCounter;
    CMElement* pHistory = GetHistory();
    const int nHistoryEntries = pHistory ? pHistory->GetChildCount() : 0;
    auto* pNew = new CASEAModelData(this);
    auto discard = [&]() -> CASEAModelData* {
        while (pHistory && pHistory->GetChildCount() > nHistoryEntries)
            pHistory->RemoveChildAt(pHistory->GetChildCount() - 1, TRUE);
        DWORD nDrawn = static_cast<DWORD>(pNew->GetSerialNumber());
        DataSetSerialCounter.compare_exchange_strong(nDrawn, nSerialBefore);
        pNew->ExternalRelease();
        return nullptr;
    };
    {
        CWaitCursor wait;
        if (!pNew->CreateFromModelData())
            return discard();
    }
    pNew->SetUpdateModelType(pOld->GetUpdateModelType());
    CHSEASubsystemTable onlyInOld, onlyInNew;
    CompareSubsystems(pOld, pNew, onlyInOld, onlyInNew);
    if (bAsk) {
        bReplace = TRUE;
        if (onlyInOld.GetCount() || onlyInNew.GetCount()) {
            int nChoice = 0;
            if (CAppSystemContext::Get().ConfirmModelReplacement(onlyInNew, onlyInOld, nChoice) != IDOK)
                return discard();
            bReplace = nChoice == 0;
        }
    }
    ISystemContext& context = GetSystemContext();
    if (bReplace) {
        RemoveChild(pOld, FALSE);
        context.UpdateViews(HINT_ELEMENT_REMOVED, pOld);
        AddChild(pNew);
        context.UpdateViews(HINT_ELEMENT_CHANGED, pNew);
        SetRemovedSubsystems(&onlyInOld);
        SetAddedSubsystems(&onlyInNew);
        RelinkExpData(pOld, pNew);
        // The Hybrid SEA models follow the new analytical model while the old one still tells
        // how their masses and volumes change.
        {
            CWaitCursor wait;
            for (int i = 0; i < GetChildCount(); ++i)
                if (GetChild(i)->GetID() == kKindResultData) context.UpdateViews(HINT_ELEMENT_REMOVED, GetChild(i));
            MergeModelsWithNewAnalyticalModel(pNew, pOld, 0);
        }
        pOld->ExternalRelease();
    } else {
        RelinkExpData(pOld, pNew);
        CWaitCursor wait;
        TakeOverContents(pOld, pNew);
        pNew->ExternalRelease();
        context.UpdateViews(HINT_ELEMENT_REMOVED, pOld);
        for (int i = 0; i < GetChildCount(); ++i)
            if (GetChild(i)->GetID() == kKindResultData) context.UpdateViews(HINT_ELEMENT_REMOVED, GetChild(i));
    }
    UpdateSubsystemTables();
    return GetASEAModelData(FALSE);
}

void CHSEAProject::RelinkExpData(CASEAModelData* pOld, CASEAModelData* pNew) {
    CHSEADaqData* pExpData = GetDAQData(FALSE);
    if (!pExpData) return;
    ISystemContext& context = GetSystemContext();
    // The runs take the new model's masses and volumes (recalculated where its modal densities
    // changed), then the measured loss factors are built again; a failure is not reported.
    pExpData->Update(pNew, 0, pOld);
    std::vector<CMElement*> derived;
    pExpData->GetDerivedElements(derived);
    for (CMElement* pElement : derived) context.UpdateViews(HINT_ELEMENT_REMOVED, pElement);
    for (CMElement* pElement : derived)
        if (CMElement* pParent = pElement->GetParent()) pParent->RemoveChild(pElement, TRUE);
    if (pExpData->RecalcExpData()) context.UpdateViews(HINT_ELEMENT_CHANGED, pExpData);
}
