// The add-experiment dialog: source and response lists by the set's experiment kind.
#include "expsea/dialogs/DlgAddExp.h"

#include "platform/ui/DataExchange.h"

#include <algorithm>
#include <vector>

#include "app/HSEAProject.h"
#include "core/GfxUtil.h"
#include "core/SubsystemTable.h"
#include "core/SystemContext.h"
#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExp.h"
#include "expsea/HSEAExpSet.h"

namespace DlgAddExp_cpp {
// The one open dialog, or null. Open sets it, and CloseInstance, PostNcDestroy and the destructor
// clear it.
CDlgAddExp* g_pAddExp = nullptr;
constexpr LPARAM kHintChanged = 2002;
constexpr int kNumberedSet = CHSEADaqData::kGeneralSetID;
constexpr int kSourceSet = CHSEADaqData::kExpSetID;
}  // namespace DlgAddExp_cpp

BEGIN_MESSAGE_MAP(CDlgAddExp, CDialog)
    ON_BN_CLICKED(CDlgAddExp::IDC_KIND_CD, &CDlgAddExp::OnKind)
    ON_BN_CLICKED(CDlgAddExp::IDC_KIND_ER, &CDlgAddExp::OnKind)
    ON_BN_CLICKED(CDlgAddExp::IDC_KIND_IE, &CDlgAddExp::OnKind)
    ON_CBN_SELCHANGE(CDlgAddExp::IDC_SOURCE, &CDlgAddExp::OnSelectSource)
    ON_CBN_SELCHANGE(CDlgAddExp::IDC_RESPONSE, &CDlgAddExp::OnSelectResponse)
    ON_BN_CLICKED(CDlgAddExp::IDC_CLOSE, &CDlgAddExp::OnCloseButton)
END_MESSAGE_MAP()

CDlgAddExp* CDlgAddExp::Open(CWnd* pOwner, CHSEAProject* pProject, CHSEAExpSet* pSet) {
    using namespace DlgAddExp_cpp;
    if (g_pAddExp || !pProject || !pSet) return nullptr;
    auto* pDlg = new CDlgAddExp(pOwner, pProject, pSet);
    // Set before Create so that GetInstance already finds the dialog while OnInitDialog runs.
    g_pAddExp = pDlg;
    if (!pDlg->Create(IDD, pOwner)) {
        g_pAddExp = nullptr;
        delete pDlg;
        return nullptr;
    }
    pDlg->ShowWindow(SW_RESTORE);
    return pDlg;
}

CDlgAddExp* CDlgAddExp::GetInstance() { return DlgAddExp_cpp::g_pAddExp; }

BOOL CDlgAddExp::CloseInstance() {
    CDlgAddExp* pDlg = DlgAddExp_cpp::g_pAddExp;
    if (!pDlg) return FALSE;
    // Cleared before the window goes, so GetInstance does not hand out a dialog that is being
    // destroyed.
    DlgAddExp_cpp::g_pAddExp = nullptr;
    if (pDlg->GetSafeHwnd())
        pDlg->DestroyWindow();  // PostNcDestroy deletes it
    else
        delete pDlg;
    return TRUE;
}

CDlgAddExp::CDlgAddExp(CWnd* pOwner, CHSEAProject* pProject, CHSEAExpSet* pSet)
    : CDialog(IDD, pOwner), m_pOwner(pOwner), m_pProject(pProject), m_pSet(pSet), m_nKind(KindOfSet(pSet)) {}

CDlgAddExp::~CDlgAddExp() {
    // The comparison keeps a dying dialog from clearing the pointer to another one.
    if (DlgAddExp_cpp::g_pAddExp == this) DlgAddExp_cpp::g_pAddExp = nullptr;
}

void CDlgAddExp::PostNcDestroy() {
    if (DlgAddExp_cpp::g_pAddExp == this) DlgAddExp_cpp::g_pAddExp = nullptr;
    // The modeless dialog owns itself, so a pointer to it is dead once DestroyWindow returns.
    delete this;
}

int CDlgAddExp::KindOfSet(const CHSEAExpSet* pSet) {
    if (!pSet) return 2;
    if (pSet->GetID() == DlgAddExp_cpp::kNumberedSet) return 0;
    if (pSet->GetID() == DlgAddExp_cpp::kSourceSet) return 1;
    return 2;
}

void CDlgAddExp::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SOURCE, m_Source);
    DDX_Control(pDX, IDC_RESPONSE, m_Response);
}

BOOL CDlgAddExp::OnInitDialog() {
    CDialog::OnInitDialog();
    m_Source.ResetContent();
    m_Response.ResetContent();
    m_Source.EnableWindow(FALSE);
    m_Response.EnableWindow(FALSE);
    GetDlgItem(IDOK)->EnableWindow(FALSE);
    const int ids[] = {IDC_KIND_CD, IDC_KIND_ER, IDC_KIND_IE};
    // The array order is the kind number, and only the button of the set's own kind stays enabled:
    // kind 1 leaves ER usable and greys CD and IE.
    for (int i = 0; i < 3; i++) GetDlgItem(ids[i])->EnableWindow(i == m_nKind);
    CheckRadioButton(IDC_KIND_CD, IDC_KIND_IE, ids[m_nKind]);
    Setup();
    return TRUE;
}

void CDlgAddExp::Setup() {
    const int nChecked = GetCheckedRadioButton(IDC_KIND_CD, IDC_KIND_IE);
    // The button IDs are consecutive in kind order, so 4553 - 4552 gives kind 1. With no button
    // checked the result is 0 and m_nKind stays.
    if (nChecked) m_nKind = nChecked - IDC_KIND_CD;
    m_strSource.Empty();
    m_strResponse.Empty();
    // Sources come first because FillResponses depends on m_strSource, which FillSources sets for
    // kind 1.
    FillSources();
    FillResponses();
    // Kind 1 has its source fixed by the set, so there is nothing to choose.
    m_Source.EnableWindow(m_nKind != 1);
    m_Response.EnableWindow(TRUE);
    CString strSource, strResponse;
    strSource.LoadString(m_nKind == 1 ? IDS_SOURCE : IDS_SUBSYSTEM1);
    strResponse.LoadString(m_nKind == 1 ? IDS_RESPONSE : IDS_SUBSYSTEM2);
    SetDlgItemText(IDC_SOURCE_LABEL, strSource);
    SetDlgItemText(IDC_RESPONSE_LABEL, strResponse);
    UpdateOk();
}

void CDlgAddExp::FillSources() {
    m_Source.ResetContent();
    if (!m_pProject) return;
    switch (m_nKind) {
    case 0: {
        CHSEASubsystemTable& table = m_pProject->GetSubsystemTable();
        for (int i = 0; i < table.GetCount(); i++) m_Source.AddString(table.GetName(i));
        break;
    }
    case 1:
        m_Source.AddString(m_pSet->GetSubsystemName());
        m_Source.SetCurSel(0);
        // SetCurSel sends no selection message, so OnSelectSource does not run and the name has to
        // be stored here.
        m_strSource = m_pSet->GetSubsystemName();
        break;
    default: {
        CHSEASubsystemTable networks;
        m_pProject->GetNetworkNames(networks, FALSE);
        for (int i = 0; i < networks.GetCount(); i++) m_Source.AddString(networks.GetName(i));
        break;
    }
    }
}

void CDlgAddExp::FillResponses() {
    m_Response.ResetContent();
    m_strResponse.Empty();
    // Until a source is chosen the list stays empty, which is how kinds 0 and 2 start.
    if (!m_pProject || m_strSource.IsEmpty()) return;
    CHSEASubsystemTable& table = m_pProject->GetSubsystemTable();
    switch (m_nKind) {
    case 0: {
        CHSEASubsystemTable connected;
        m_pProject->GetConnectedSubsystems(m_strSource, connected, 255);
        std::vector<CString> names;
        for (int i = 0; i < connected.GetCount(); i++) {
            const CString strName = CGfxUtil::WithoutWaveSuffix(connected.GetName(i));
            // Names that differ only in their wave suffix become equal once it is removed; the
            // first is kept, so each subsystem is listed once and in the order found.
            if (!strName.IsEmpty() && std::find(names.begin(), names.end(), strName) == names.end())
                names.push_back(strName);
        }
        CString strSource = m_strSource;
        // For source types below 5 the source is also offered as its own response. The lookup gets
        // a copy, so m_strSource stays as chosen.
        if (m_pProject->GetSubsystemType(strSource, FALSE) < 5) names.push_back(m_strSource);
        for (const CString& s : names) m_Response.AddString(s);
        break;
    }
    case 1:
        for (int i = 0; i < table.GetCount(); i++)
            if (table.GetName(i) != m_strSource) m_Response.AddString(table.GetName(i));
        break;
    default:
        for (int i = 0; i < table.GetCount(); i++) m_Response.AddString(table.GetName(i));
        break;
    }
}

// Compares the stored names, not the list texts, so the handlers must update m_strSource and
// m_strResponse before calling it. Kind 1 also refuses a response equal to the source.
void CDlgAddExp::UpdateOk() {
    BOOL bEnable = m_Source.GetCurSel() >= 0 && m_Response.GetCurSel() >= 0;
    if (bEnable && m_nKind == 1) bEnable = m_strSource != m_strResponse;
    GetDlgItem(IDOK)->EnableWindow(bEnable);
}

void CDlgAddExp::OnKind() { Setup(); }

void CDlgAddExp::OnSelectSource() {
    const int i = m_Source.GetCurSel();
    m_strSource.Empty();
    if (i >= 0) m_Source.GetLBText(i, m_strSource);
    // A new source rebuilds the responses and drops the chosen one, so OK stays disabled until a
    // response is picked again.
    FillResponses();
    UpdateOk();
}

void CDlgAddExp::OnSelectResponse() {
    int i = m_Source.GetCurSel();
    m_strSource.Empty();
    if (i >= 0) m_Source.GetLBText(i, m_strSource);
    i = m_Response.GetCurSel();
    m_strResponse.Empty();
    if (i >= 0) m_Response.GetLBText(i, m_strResponse);
    UpdateOk();
}

void CDlgAddExp::OnOK() {
    // The base OnOK is not called, so the dialog stays open for further additions. SendMessage
    // returns only after the owner has handled the message, so the names cannot change in between.
    if (m_pOwner && m_pOwner->GetSafeHwnd()) m_pOwner->SendMessage(kMsgAddExp, kAdd, 0);
}

void CDlgAddExp::OnCloseButton() {
    ShowWindow(SW_HIDE);
    if (m_pOwner && m_pOwner->GetSafeHwnd()) m_pOwner->SendMessage(kMsgAddExp, kClosing, 0);
    // Has to come last, because PostNcDestroy deletes this object during the call. The owner is
    // told before that, while the window still exists.
    DestroyWindow();
}

// Replaces the base version, whose EndDialog would only hide a modeless dialog and leave the
// object alive.
void CDlgAddExp::OnCancel() { DestroyWindow(); }

CHSEAExp* CDlgAddExp::AddChosenExperiment() {
    if (!m_pSet || m_strSource.IsEmpty() || m_strResponse.IsEmpty()) return nullptr;
    CHSEASubsystemTable table;
    // The source goes in before the response; this order is what tells AddExperimentFor which is
    // which.
    table.Add(m_strSource);
    table.Add(m_strResponse);
    CHSEAExp* pExp = m_pSet->AddExperimentFor(&table, m_nKind);
    // The views are told only when there is an experiment to show.
    if (pExp) GetSystemContext().UpdateViews(DlgAddExp_cpp::kHintChanged, pExp);
    return pExp;
}
