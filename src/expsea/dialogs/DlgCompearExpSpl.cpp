// The chooser of the SPL comparison: an acoustic target and the source subsystems.
#include "expsea/dialogs/DlgCompearExpSpl.h"

#include "platform/base/StringTable.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/UiHost.h"

#include "app/HSEAProject.h"
#include "core/MultiMatrixFunction.h"
#include "core/SystemContext.h"
#include "expsea/ExpChoosers.h"
#include "expsea/HSEADaqData.h"

BEGIN_MESSAGE_MAP(CDlgCompearExpSpl, CDialog)
    ON_CBN_SELCHANGE(CDlgCompearExpSpl::IDC_TARGET, &CDlgCompearExpSpl::OnSelectTarget)
END_MESSAGE_MAP()

CDlgCompearExpSpl::CDlgCompearExpSpl(CHSEAProject* pProject, CWnd* pParent)
    : CDialog(IDD, pParent), m_pProject(pProject), m_pSources(std::make_unique<CHSEASubsystemTable>()) {
    // m_pData may stay null; CompareFor tests it before showing the dialog, and OnInitDialog then
    // lists no targets.
    if (m_pProject) m_pData = m_pProject->GetDAQData(TRUE);
}

CDlgCompearExpSpl::~CDlgCompearExpSpl() = default;

// Runs the dialog, the calculation and the announcement in one call. The dialog is a local object,
// so its source table, passed by pointer, lasts only until this function returns.
CMultiVectorFunction* CDlgCompearExpSpl::CompareFor(CHSEAProject* pProject, CWnd* pParent) {
    if (!pProject) return nullptr;
    CDlgCompearExpSpl dlg(pProject, pParent);
    CHSEADaqData* pData = dlg.GetData();
    if (!pData || dlg.DoModal() != IDOK) return nullptr;
    CHSEADaqData::SplComparisonFault fault;
    CMultiVectorFunction* pResult = pData->CalcRealAndExpSpl(dlg.GetTarget(), &dlg.GetSources(), &fault);
    if (pResult) {
        // Views are updated only when there is a result; the failures below leave them as they
        // are.
        GetSystemContext().UpdateViews(2002, pResult);
        return pResult;
    }
    // Nothing was made: the engineer is told why.
    using Fault = CHSEADaqData::SplComparisonFault;
    CString strText;
    switch (fault.nKind) {
    case Fault::kNoSource:
        strText = LoadText(IDS_NO_SOURCE, "Tick at least one source subsystem.");
        break;
    case Fault::kNotACavity:
        strText.Format(LoadText(IDS_NOT_A_CAVITY, "%s is not a cavity of the imported model."), fault.strSubsystem.GetString());
        break;
    case Fault::kNoIeEnergy:
        strText.Format(LoadText(IDS_NO_IE_ENERGY, "No IE experiment has measured the energy of %s."), fault.strSubsystem.GetString());
        break;
    case Fault::kNoEnergyRatio:
        // This text takes two names, and their order matters: the source first, then the cavity.
        strText.Format(LoadText(IDS_NO_ENERGY_RATIO, "No energy ratio from %s to %s has been measured."),
                       fault.strSubsystem.GetString(), fault.strCavity.GetString());
        break;
    case Fault::kNone:
        // When no reason is given, the command ends silently instead of showing an empty message.
        return nullptr;
    }
    AfxMessageBox(strText, MB_OK | MB_ICONINFORMATION);
    return nullptr;
}

void CDlgCompearExpSpl::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TARGET, m_Target);
    DDX_Control(pDX, IDC_SOURCES, m_Sources);
}

BOOL CDlgCompearExpSpl::OnInitDialog() {
    CDialog::OnInitDialog();
    if (m_pData && m_pData->GetSubsystemTable())
        for (const CString& s : expchoosers::ListAcousticTargets(*m_pData->GetSubsystemTable())) m_Target.AddString(s);
    // No target is chosen yet and m_strTarget is empty, so OK waits for OnSelectTarget.
    GetDlgItem(IDOK)->EnableWindow(FALSE);
    return TRUE;
}

// Each choice of a target rebuilds the source list with all ticks cleared, so sources have to be
// ticked after the target.
void CDlgCompearExpSpl::OnSelectTarget() {
    const int i = m_Target.GetCurSel();
    m_strTarget.Empty();
    // The name was emptied just before, so without a selection no former target remains.
    if (i >= 0) m_Target.GetLBText(i, m_strTarget);
    m_Sources.ResetContent();
    if (m_pProject) {
        CHSEASubsystemTable networks;
        m_pProject->GetNetworkNames(networks, FALSE);
        // The row comes from AddString, so the cleared tick belongs to the network just added.
        for (int n = 0; n < networks.GetCount(); n++) m_Sources.SetCheck(m_Sources.AddString(networks.GetName(n)), 0);
    }
    GetDlgItem(IDOK)->EnableWindow(TRUE);
}

void CDlgCompearExpSpl::OnOK() {
    // A former OK may have filled the table already; clearing it makes the result match the
    // present ticks only.
    m_pSources->RemoveAll();
    for (int i = 0; i < m_Sources.GetCount(); i++) {
        if (!m_Sources.GetCheck(i)) continue;
        CString strName;
        m_Sources.GetText(i, strName);
        m_pSources->Add(strName);
    }
    // Nothing ticked makes no comparison: the dialog says so and stays for the ticks.
    if (m_pSources->GetCount() == 0) {
        AfxMessageBox(LoadText(IDS_NO_SOURCE, "Tick at least one source subsystem."), MB_OK | MB_ICONINFORMATION);
        return;
    }
    EndDialog(IDOK);
}
