#include "app/HSEAProject.h"

#include "app/HSEAOptions.h"
#include "app/OrvaneApp.h"
#include "core/GfxUtil.h"
#include "core/OctaveManager.h"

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
