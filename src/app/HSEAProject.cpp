#include "app/HSEAProject.h"

#include "app/HSEAOptions.h"
#include "app/OrvaneApp.h"
#include "core/GfxUtil.h"
#include "core/OctaveManager.h"
#include "expsea/HSEADaqData.h"
#include "platform/ui/UiHost.h"
#include "solver/ASEAModelData.h"
#include "solver/SEAModelData.h"
#include "solver/SolverMessage.h"

IMPLEMENT_DYNCREATE(CHSEAProject, CMElement)

CHSEAProject::CHSEAProject() {
    Construct();
}

CHSEAProject::CHSEAProject(LPCTSTR lpszName, int) : CMElement(lpszName, nullptr, 0) {
    Construct();
}

void CHSEAProject::Construct() {
    theApp.SetCurrentProject(this);
    m_pOptions = std::make_unique<CHSEAOptions>();
    m_pOctaveManager = new COctaveManager;
}

CHSEAProject::~CHSEAProject() {
    if (theApp.GetCurrentProject() == this) theApp.SetCurrentProject(nullptr);
    if (m_pOctaveManager) m_pOctaveManager->ExternalRelease();
}

BOOL CHSEAProject::FindModelSubsystem(LPCTSTR lpszName, int* pnType) const {
    int nType = -1;
    if (!m_ModelSubsystemLookup || !m_ModelSubsystemLookup(CString(lpszName), nType)) return FALSE;
    if (pnType) *pnType = nType;
    return TRUE;
}

BOOL CHSEAProject::IsConnected(LPCTSTR lpszFirst, LPCTSTR lpszSecond) const {
    if (!m_ModelConnectionLookup) return FALSE;
    CString strFirst(lpszFirst), strSecond(lpszSecond);
    CGfxUtil::RemoveWaveSuffix(strFirst);
    CGfxUtil::RemoveWaveSuffix(strSecond);
    return m_ModelConnectionLookup(strFirst, strSecond);
}

BOOL CHSEAProject::IsInputSubsystem(LPCTSTR lpszName) const {
    CString strName(lpszName);
    CGfxUtil::RemoveWaveSuffix(strName);
    for (int i = 0; i < m_InputSubsystems.GetCount(); i++) {
        CString strInput = m_InputSubsystems.GetName(i);
        CGfxUtil::RemoveWaveSuffix(strInput);
        if (strInput == strName) return TRUE;
    }
    return FALSE;
}

int CHSEAProject::GetSubsystemType(CString& strName, BOOL bAppend) const {
    CString strBare = strName;
    CGfxUtil::RemoveWaveSuffix(strBare);
    int nType = -1;
    if (!FindModelSubsystem(strBare, &nType)) return -1;
    if (bAppend) strName = strBare + (nType < 5 ? "-F" : "-");
    return nType;
}

CASEAModelData* CHSEAProject::GetASEAModelData(BOOL bReport) {
    for (int i = 0; i < GetChildCount(); i++)
        if (GetChild(i)->GetID() == CASEAModelData::nKind)
            if (auto* pModel = dynamic_cast<CASEAModelData*>(GetChild(i))) return pModel;
    if (bReport) ShowSolverMessage(IDS_NO_ANALYTICAL_MODEL);
    return nullptr;
}

CModelData* CHSEAProject::GetModelData(BOOL bReport) {
    CASEAModelData* pModel = GetASEAModelData(bReport);
    return pModel ? pModel->GetModelData(bReport) : nullptr;
}

BOOL CHSEAProject::UsesFlexuralWaveNames() {
    for (int i = 0; i < GetChildCount(); i++) {
        auto* pModel = dynamic_cast<CSEAModelData*>(GetChild(i));
        if (!pModel) continue;
        CHSEASubsystemTable* pTable = pModel->GetSubsystemTable();
        return pTable->GetCount() > 0 && CGfxUtil::GetWaveType(pTable->GetName(0), FALSE) == 2;
    }
    return FALSE;
}

CHSEADaqData* CHSEAProject::GetDAQData(BOOL bReport) const {
    for (int i = 0; i < GetChildCount(); i++) {
        CMElement* pChild = GetChild(i);
        if (pChild->GetID() == CHSEADaqData::kID && pChild->IsKindOf(RUNTIME_CLASS(CHSEADaqData)))
            return static_cast<CHSEADaqData*>(pChild);
    }
    if (bReport) AfxMessageBox(7257, MB_OK | MB_ICONEXCLAMATION);
    return nullptr;
}

BOOL IsProjectSubsystem(LPCTSTR lpszName) {
    CHSEAProject* pProject = GetCurrentProject();
    if (!pProject) return FALSE;
    CString strName(lpszName);
    CGfxUtil::RemoveWaveSuffix(strName);
    return pProject->FindModelSubsystem(strName);
}

CString GetNameWithWaveSign(LPCTSTR lpszName) {
    CString strName(lpszName);
    CString strBare = strName;
    if (!CGfxUtil::RemoveWaveSuffix(strBare).IsEmpty()) return strName;
    CHSEAProject* pProject = GetCurrentProject();
    int nType = -1;
    if (!pProject || !pProject->FindModelSubsystem(strName, &nType)) return strName;
    return strName + (nType < 5 ? "-F" : "-");
}
