// The chooser of the sectional SPL: a structural source and a cavity.
#include "expsea/dialogs/DlgExpSectionalSPL.h"

#include "platform/ui/DataExchange.h"

#include "app/HSEAProject.h"
#include "core/MultiMatrixFunction.h"
#include "core/SubsystemTable.h"
#include "core/SystemContext.h"
#include "expsea/HSEADaqData.h"
#include "import/ModelSubsystem.h"

namespace DlgExpSectionalSPL_cpp {
CDlgExpSectionalSPL* g_pSectionalSpl = nullptr;
constexpr int kCavityType = 6;
}  // namespace DlgExpSectionalSPL_cpp

BEGIN_MESSAGE_MAP(CDlgExpSectionalSPL, CDialog)
    ON_LBN_SELCHANGE(CDlgExpSectionalSPL::IDC_SOURCE, &CDlgExpSectionalSPL::OnSelect)
    ON_LBN_SELCHANGE(CDlgExpSectionalSPL::IDC_CAVITY, &CDlgExpSectionalSPL::OnSelect)
    ON_WM_CLOSE()
END_MESSAGE_MAP()

CDlgExpSectionalSPL* CDlgExpSectionalSPL::Open(CWnd* pOwner, CHSEAProject* pProject, CMElement* pData) {
    using namespace DlgExpSectionalSPL_cpp;
    if (g_pSectionalSpl || !pProject) return nullptr;
    auto* pDlg = new CDlgExpSectionalSPL(pOwner, pProject, pData);
    g_pSectionalSpl = pDlg;
    if (!pDlg->Create(IDD, pOwner)) {
        g_pSectionalSpl = nullptr;
        delete pDlg;
        return nullptr;
    }
    pDlg->ShowWindow(SW_SHOW);
    return pDlg;
}

CDlgExpSectionalSPL* CDlgExpSectionalSPL::GetInstance() { return DlgExpSectionalSPL_cpp::g_pSectionalSpl; }

BOOL CDlgExpSectionalSPL::CloseInstance() {
    CDlgExpSectionalSPL* pDlg = DlgExpSectionalSPL_cpp::g_pSectionalSpl;
    if (!pDlg) return FALSE;
    DlgExpSectionalSPL_cpp::g_pSectionalSpl = nullptr;
    if (pDlg->GetSafeHwnd())
        pDlg->DestroyWindow();  // PostNcDestroy deletes it
    else
        delete pDlg;
    return TRUE;
}

CDlgExpSectionalSPL::CDlgExpSectionalSPL(CWnd* pOwner, CHSEAProject* pProject, CMElement* pData)
    : CDialog(IDD, pOwner), m_pOwner(pOwner), m_pProject(pProject), m_pData(pData) {}

CDlgExpSectionalSPL::~CDlgExpSectionalSPL() {
    if (DlgExpSectionalSPL_cpp::g_pSectionalSpl == this) DlgExpSectionalSPL_cpp::g_pSectionalSpl = nullptr;
}

void CDlgExpSectionalSPL::PostNcDestroy() {
    if (DlgExpSectionalSPL_cpp::g_pSectionalSpl == this) DlgExpSectionalSPL_cpp::g_pSectionalSpl = nullptr;
    delete this;
}

void CDlgExpSectionalSPL::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SOURCE, m_Source);
    DDX_Control(pDX, IDC_CAVITY, m_Cavity);
}

BOOL CDlgExpSectionalSPL::OnInitDialog() {
    CDialog::OnInitDialog();
    CHSEASubsystemTable networks;
    m_pProject->GetNetworkNames(networks, FALSE);
    for (int i = 0; i < networks.GetCount(); i++) {
        CString strName = networks.GetName(i);
        if (m_pProject->GetSubsystemType(strName, FALSE) < 5) m_Source.AddString(networks.GetName(i));
    }
    if (CModelSubsystemSet* pSet = m_pProject->GetModelSubsystemSet()) {
        CHSEASubsystemTable cavities;
        pSet->GetSubsystemNamesOfType(&cavities, DlgExpSectionalSPL_cpp::kCavityType, FALSE);
        for (int i = 0; i < cavities.GetCount(); i++) m_Cavity.AddString(cavities.GetName(i));
    }
    GetDlgItem(IDOK)->EnableWindow(FALSE);
    return TRUE;
}

void CDlgExpSectionalSPL::ReadControls() {
    m_strSource.Empty();
    m_strCavity.Empty();
    if (m_Source.GetCurSel() >= 0) m_Source.GetText(m_Source.GetCurSel(), m_strSource);
    if (m_Cavity.GetCurSel() >= 0) m_Cavity.GetText(m_Cavity.GetCurSel(), m_strCavity);
}

void CDlgExpSectionalSPL::OnSelect() {
    GetDlgItem(IDOK)->EnableWindow(m_Source.GetCurSel() >= 0 && m_Cavity.GetCurSel() >= 0);
}

void CDlgExpSectionalSPL::OnOK() {
    ReadControls();
    if (m_pOwner && m_pOwner->GetSafeHwnd()) m_pOwner->SendMessage(kMsgSectionalSpl, kCalculate, 0);
}

void CDlgExpSectionalSPL::OnCancel() {
    ReadControls();
    ShowWindow(SW_HIDE);
    if (m_pOwner && m_pOwner->GetSafeHwnd()) m_pOwner->SendMessage(kMsgSectionalSpl, kClosing, 0);
    DestroyWindow();
}

void CDlgExpSectionalSPL::OnClose() { DestroyWindow(); }

CMultiVectorFunction* CDlgExpSectionalSPL::CalculateChosen() {
    // The remembered element counts only while it is still the project's experimental data.
    CHSEADaqData* pData = m_pProject ? m_pProject->GetDAQData(FALSE) : nullptr;
    if (!pData || static_cast<CMElement*>(pData) != m_pData || m_strSource.IsEmpty() || m_strCavity.IsEmpty()) return nullptr;
    CMultiVectorFunction* pResult = pData->CalcSectionalSpls(m_strSource, m_strCavity);
    if (pResult) GetSystemContext().UpdateViews(2002, pResult);
    return pResult;
}
