#include "app/OrvaneApp.h"

#include <cstdio>

#include "platform/base/Archive.h"
#include "platform/base/File.h"
#include "platform/base/Path.h"

COrvaneApp theApp;
DWORD DataSetSerialCounter = 0;

CHSEAProject* GetCurrentProject() { return theApp.GetCurrentProject(); }

namespace {
ProjectViewsNotifier g_pViewsNotifier = nullptr;
}

void UpdateProjectViews(LPARAM lHint, CObject* pHint) {
    if (g_pViewsNotifier) g_pViewsNotifier(lHint, pHint);
}

ProjectViewsNotifier SetProjectViewsNotifier(ProjectViewsNotifier pNotifier) {
    ProjectViewsNotifier pPrevious = g_pViewsNotifier;
    g_pViewsNotifier = pNotifier;
    return pPrevious;
}

CString COrvaneApp::GetUpdateLogPath() const { return m_strLogFilesFolder + "/" + m_strProjectName + "_upd.log"; }

CRuntimeClass* FindRuntimeClass(LPCSTR lpszClassName) { return CRuntimeClass::FromName(lpszClassName); }

CObject* CloneObjectThroughArchive(CObject* pObject) {
    if (!pObject) return nullptr;
    CString strPath = CreateTempFile("kelvor2");
    if (strPath.IsEmpty()) return nullptr;
    CObject* pCopy = nullptr;
    try {
        {
            CFile file(strPath, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive);
            CArchive ar(&file, CArchive::store, 4096);
            ar.WriteObject(pObject);
            ar.Close();
            file.Close();
        }
        CFile file(strPath, CFile::modeRead);
        CArchive ar(&file, CArchive::load, 4096);
        pCopy = ar.ReadObject(nullptr);
        ar.Close();
    } catch (CException&) {
        pCopy = nullptr;
    }
    std::remove(strPath);
    return pCopy;
}
