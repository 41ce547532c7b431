#include "views/data/HSEANetwork.h"

#include "core/GfxUtil.h"
#include "core/HSEAData.h"
#include "platform/base/Archive.h"

#include "platform/base/CmdTarget.h"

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

CHSEANetwork::~CHSEANetwork() { FreeObject(m_pDiagram); }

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

// ---- the diagram -------------------------------------------------------------------------------

namespace {
CString Bare(LPCTSTR lpszName) {
    CString strName(lpszName);
    CGfxUtil::RemoveWaveSuffix(strName);
    return strName;
}
}  // namespace

CNetworkLinkStyle& CNetworkDiagram::Link(LPCTSTR lpszFirst, LPCTSTR lpszSecond) {
    const CString a = Bare(lpszFirst), b = Bare(lpszSecond);
    for (CNetworkLinkStyle& link : m_Links)
        if ((link.first == a && link.second == b) || (link.first == b && link.second == a)) {
            link = CNetworkLinkStyle{};
            link.first = a;
            link.second = b;
            return link;
        }
    m_Links.push_back(CNetworkLinkStyle{});
    m_Links.back().first = a;
    m_Links.back().second = b;
    return m_Links.back();
}

const CNetworkLinkStyle* CNetworkDiagram::FindLink(LPCTSTR lpszFirst, LPCTSTR lpszSecond) const {
    const CString a = Bare(lpszFirst), b = Bare(lpszSecond);
    for (const CNetworkLinkStyle& link : m_Links)
        if ((link.first == a && link.second == b) || (link.first == b && link.second == a)) return &link;
    return nullptr;
}

BOOL CNetworkDiagram::SetLinkStyle(LPCTSTR lpszFirst, LPCTSTR lpszSecond, int nPenCode, int nArrowKind,
                                   LPCTSTR lpszLabel, int nLabelFlags) {
    CNetworkLinkStyle& link = Link(lpszFirst, lpszSecond);
    link.nPenCode = nPenCode;
    link.nArrow = nArrowKind;
    if (lpszLabel && *lpszLabel) link.label = lpszLabel;
    link.nLabelFlags = nLabelFlags;
    return TRUE;
}

BOOL CNetworkDiagram::SetLinkPen(LPCTSTR lpszFirst, LPCTSTR lpszSecond, int nWidth, int nPenStyle, COLORREF clr,
                                 int nArrow, LPCTSTR lpszLabel, int nLabelFlags) {
    CNetworkLinkStyle& link = Link(lpszFirst, lpszSecond);
    link.nWidth = nWidth;
    link.nPenStyle = nPenStyle;
    link.clrPen = clr;
    link.nArrow = nArrow;
    if (lpszLabel && *lpszLabel) link.label = lpszLabel;
    link.nLabelFlags = nLabelFlags;
    return TRUE;
}

void CHSEANetwork::SetCurrentData(CHSEAData* pData, int nBand, BOOL) {
    m_pData = pData;
    m_nBand = nBand;
    if (pData) m_strDataName = pData->GetName();
}

void CHSEANetwork::ShowPairFlags(CHSEAData*, int) { m_Links.ResetLinks(); }

void CHSEANetwork::ShowPairFlagsWithArrows(CHSEAData*, int) { m_Links.ResetLinks(); }
