/*
 * Computes a 3D centre for each network symbol whose subsystem the imported model knows, and hands
 * the centres to ArrangeSymbols, which places the symbols for the chosen projection. OnOK reads
 * the projection from the dialog and then calls Arrange, which can also run without the dialog
 * once m_nProjection is set. The centres stay in m_Positions until the next run.
 */
#include "views/DlgNetworkAutoArrange.h"

#include <algorithm>
#include <cfloat>

#include "app/HSEAProject.h"
#include "app/OrvaneApp.h"
#include "import/ModelData.h"
#include "import/ModelFace.h"
#include "import/ModelNode.h"
#include "import/ModelSubsystem.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/UiHost.h"
#include "views/data/HSEANetwork.h"
#include "views/data/NetworkDiagram.h"

CDlgNetworkAutoArrange::CDlgNetworkAutoArrange(CHSEANetwork* pNetwork, CWnd* pParent)
    : CDialog(IDD, pParent), m_pNetwork(pNetwork), m_pModel(nullptr) {
    if (CHSEAProject* pProject = GetCurrentProject()) m_pModel = pProject->GetModelData(TRUE);
}

void CDlgNetworkAutoArrange::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_PROJECTION, m_nProjection);
}

void CDlgNetworkAutoArrange::OnOK() {
    CWaitCursor wait;
    if (!UpdateData(TRUE)) return;
    // The result is not looked at: the dialog closes with IDOK even when there was nothing to
    // arrange.
    Arrange();
    EndDialog(IDOK);
}

BOOL CDlgNetworkAutoArrange::Arrange() {
    // The axes are set and the old positions cleared before the check, so both match the current
    // projection even when the call returns FALSE.
    GetProjectionAxes(m_nProjection, m_nHorzAxis, m_nVertAxis);
    m_Positions.clear();
    if (!m_pNetwork || !m_pModel) return FALSE;
    CNetworkDiagram* pDiagram = m_pNetwork->GetDiagram();
    CModelSubsystemSet* pSubsystems = m_pModel->GetSubsystemSet(FALSE);
    CModelNodeSet* pNodes = m_pModel->GetNodeSet(FALSE);
    for (int i = 0; i < pDiagram->GetComponentCount(); i++) {
        CODComponent* pSymbol = pDiagram->GetComponent(i);
        if (!IsSymbolComponent(pSymbol)) continue;
        CString strName = GetComponentName(pSymbol);
        CModelSubsystem* pSubsystem = m_pModel->FindSubsystem(strName, TRUE, FALSE);
        if (!pSubsystem) continue;
        // The box starts inverted, so the first node sets both ends on each axis. Nodes shared by
        // several faces do no harm, as a repeated point leaves the box unchanged.
        double dMin[3] = {FLT_MAX, FLT_MAX, FLT_MAX}, dMax[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
        bool bAny = false;
        for (int nFace : pSubsystem->GetFaceIDs()) {
            CModelFace* pFace = pSubsystems ? pSubsystems->FindFace(nFace) : nullptr;
            if (!pFace) continue;
            for (int nNode : pFace->GetNodeIDs()) {
                CModelNode* pNode = pNodes ? pNodes->FindNode(nNode) : nullptr;
                if (!pNode) continue;
                const CModelPoint& p = pNode->GetPosition();
                const double c[3] = {p.x, p.y, p.z};
                for (int a = 0; a < 3; a++) {
                    dMin[a] = std::min(dMin[a], c[a]);
                    dMax[a] = std::max(dMax[a], c[a]);
                }
                bAny = true;
            }
        }
        // A subsystem without faces or nodes is centred at the origin.
        SSPOS pos{pSymbol, 0.0, 0.0, 0.0};
        if (bAny) {
            // The middle of the box, not the mean of the nodes: x values 0, 1 and 10 give 5, so a
            // finely meshed corner does not pull the symbol towards it.
            pos.x = (dMin[0] + dMax[0]) * 0.5;
            pos.y = (dMin[1] + dMax[1]) * 0.5;
            pos.z = (dMin[2] + dMax[2]) * 0.5;
        }
        m_Positions.push_back(pos);
    }
    ArrangeSymbols(pDiagram, m_Positions, m_nProjection);
    return TRUE;
}
