#include "solver/TrimDatabase.h"

#include "import/ModelData.h"
#include "import/ModelJunction.h"
#include "import/ModelSubsystem.h"
#include "platform/base/Archive.h"
#include "solver/TrimMap.h"

IMPLEMENT_SERIAL(CTrimDatabase, CMElement, VERSIONABLE_SCHEMA | 1)

const char* const CTrimDatabase::kName = "Trim Database";

CTrimDatabase::CTrimDatabase() = default;

CTrimDatabase::CTrimDatabase(CMElement* pOwner) : CMElement(kName, pOwner, kID) {}

BOOL CTrimDatabase::Build(CModelData* pModel) {
    RemoveAllChildren();
    if (!pModel)
        return FALSE;
    CModelJunctionSet* pJunctions = pModel->GetJunctionSet(TRUE);
    if (!pJunctions)
        return FALSE;
    for (int i = 0; i < pJunctions->GetChildCount(); ++i) {
        auto* pJunction = dynamic_cast<CModelAreaJunction*>(pJunctions->GetChild(i));
        if (!pJunction)
            continue;
        const CHSEASubsystemTable& names = pJunction->GetConnectedSubsystems();
        CString strShell, strCavities[2];
        int nCavities = 0;
        for (int k = 0; k < names.GetCount(); ++k) {
            CString strName = names.GetName(k);
            CModelSubsystem* pSubsystem = pModel->FindSubsystem(strName, FALSE, FALSE);
            if (dynamic_cast<CModelShell*>(pSubsystem))
                strShell = pSubsystem->GetName();
            else if (dynamic_cast<CModelCavity*>(pSubsystem) && nCavities < 2)
                strCavities[nCavities++] = pSubsystem->GetName();
        }
        if (strShell.IsEmpty() || nCavities == 0)
            continue;
        CString strPositive, strNegative;
        switch (pModel->IsCavityOnNegativeSide(strShell, strCavities[0])) {
        case 0:
            strPositive = strCavities[0];
            strNegative = strCavities[1];
            break;
        case 1:
            strNegative = strCavities[0];
            strPositive = strCavities[1];
            break;
        default:
            break;
        }
        auto* pSet = new CTrimMapSet(strShell, strPositive, strNegative, this);
        pSet->GetTrimMap(0)->InitFromModel(pModel);
        pSet->GetTrimMap(1)->InitFromModel(pModel);
        AddChild(pSet);
    }
    return TRUE;
}

CTrimMapSet* CTrimDatabase::FindTrimMapSet(LPCTSTR lpszShell) const {
    for (int i = 0; i < GetChildCount(); ++i) {
        CMElement* pChild = GetChild(i);
        if (MatchName(pChild->GetName(), lpszShell, TRUE))
            if (auto* pSet = dynamic_cast<CTrimMapSet*>(pChild))
                return pSet;
    }
    return nullptr;
}

CTrimMapSet* CTrimDatabase::GetTrimMapSet(int nIndex) const {
    return nIndex >= 0 && nIndex < GetChildCount() ? dynamic_cast<CTrimMapSet*>(GetChild(nIndex)) : nullptr;
}

CTrimMap* CTrimDatabase::GetTrimMap(LPCTSTR lpszShell, int nSide) const {
    CTrimMapSet* pSet = FindTrimMapSet(lpszShell);
    return pSet ? pSet->GetTrimMap(nSide) : nullptr;
}

CTrimMap* CTrimDatabase::GetTrimMap(int nIndex, int nSide) const {
    CTrimMapSet* pSet = GetTrimMapSet(nIndex);
    return pSet ? pSet->GetTrimMap(nSide) : nullptr;
}

void CTrimDatabase::Serialize(CArchive& ar) {
    CMElement::Serialize(ar);
    SerializeChildren(ar);
}
