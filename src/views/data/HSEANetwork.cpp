#include "views/data/HSEANetwork.h"

#include "core/HSEAData.h"
#include "platform/base/Archive.h"

#include "platform/base/CmdTarget.h"
#include "platform/ui/FrameWnd.h"

IMPLEMENT_SERIAL(CHSEANetwork, CObject, VERSIONABLE_SCHEMA | 2)

namespace {

void FreeObject(CObject* pOb) {
    if (!pOb) return;
    if (pOb->IsKindOf(RUNTIME_CLASS(CCmdTarget)))
        static_cast<CCmdTarget*>(pOb)->ExternalRelease();
    else
        delete pOb;
}

} // namespace

CHSEANetwork::CHSEANetwork() = default;

CHSEANetwork::CHSEANetwork(LPCTSTR lpszName, int nType) : m_strName(lpszName), m_nType(nType) {}

CHSEANetwork::~CHSEANetwork() {
    CloseWindow();
    FreeObject(m_pDiagram);
}

BOOL CHSEANetwork::CloseWindow() {
    CFrameWnd* pFrame = m_pFrame;
    m_pFrame = nullptr;
    if (!pFrame || !pFrame->GetSafeHwnd()) return FALSE;
    pFrame->DestroyWindow();
    return TRUE;
}

void CHSEANetwork::AttachProject(CMElement* pProject) {
    m_pProject = pProject;
    m_pData = nullptr;
    if (!pProject || m_strDataName.IsEmpty()) return;
    CMElement* pFound = nullptr;
    if (pProject->GetName().CompareNoCase(m_strDataName) == 0)
        pFound = pProject;
    else
        for (int i = 0; i < pProject->GetChildCount() && !pFound; i++)
            if (pProject->GetChild(i)->GetName().CompareNoCase(m_strDataName) == 0) pFound = pProject->GetChild(i);
    m_pData = dynamic_cast<CHSEAData*>(pFound);
}

void CHSEANetwork::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << m_strName << m_strDataName << static_cast<DWORD>(m_nBand);
        ar.WriteObject(m_pDiagram);
        return;
    }
    const UINT nSchema = ar.GetObjectSchema();
    ar >> m_strName;
    if (nSchema >= 2) {
        DWORD nBand = 0;
        ar >> m_strDataName >> nBand;
        m_nBand = static_cast<int>(nBand);
    }
    FreeObject(m_pDiagram);
    m_pDiagram = nullptr;
    const DWORD nBefore = ar.GetMapCount();
    CObject* pDiagram = ar.ReadObject(nullptr);
    // The diagram must be an object of its own, not one read before.
    if (pDiagram && ar.GetMapCount() == nBefore) AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    m_pDiagram = pDiagram;
}
