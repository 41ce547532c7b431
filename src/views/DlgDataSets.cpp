/*
 * Lets the user name a new data set, look at the subsystems of a data set, or edit that list, and
 * plugs these dialogs into the data tree as callbacks. InstallDataSetDialogs has to run before the
 * tree can reach them through DataTreeHooks(). For a data set of kind kKindTempData the property
 * hook opens the editing dialog, for other kinds the viewing one. Editing works on m_pWorking,
 * which OnInitDialog fills and OnAdd and OnRemove change; the data set's own table changes in
 * OnOK, so Cancel has nothing to undo.
 */
#include "views/DlgDataSets.h"

#include "app/HSEAProject.h"
#include "app/dialogs/SelectSubsystemDlg.h"
#include "core/ElementKinds.h"
#include "core/HSEAData.h"
#include "core/SubsystemTable.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/UiHost.h"
#include "solver/ASEAModelData.h"
#include "views/DataTreeHooks.h"
#include <vector>

namespace {
constexpr UINT kMsgChooseKind = 1053;
constexpr UINT kMsgAlreadyListed = 1024;
}  // namespace

// ---- CDlgCreateNewData ------------------------------------------------------------------------

CDlgCreateNewData::CDlgCreateNewData(CWnd* pParent) : CDialog(IDD, pParent) {}

void CDlgCreateNewData::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_NAME, m_strName);
    // The index counts from IDC_FIRST_KIND within its radio group and is -1 while no button is
    // checked, which is what OnOK tests.
    DDX_Radio(pDX, IDC_FIRST_KIND, m_nChoice);
}

void CDlgCreateNewData::OnOK() {
    if (!UpdateData(TRUE)) return;
    if (m_nChoice < 0) {
        AfxMessageBox(kMsgChooseKind, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    EndDialog(IDOK);
}

// ---- CDlgGeneralProperty ----------------------------------------------------------------------

CDlgGeneralProperty::CDlgGeneralProperty(CHSEAData* pData, CWnd* pParent) : CDialog(IDD, pParent), m_pData(pData) {}

void CDlgGeneralProperty::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_CHILD_COUNT, m_nChildCount);
}

BOOL CDlgGeneralProperty::OnInitDialog() {
    // The count is set before the base call because CDialog::OnInitDialog copies the members into
    // the controls through DoDataExchange; set later, the field would show 0.
    m_nChildCount = m_pData ? static_cast<UINT>(m_pData->GetChildCount()) : 0;
    CDialog::OnInitDialog();
    if (auto* pList = static_cast<CListBox*>(GetDlgItem(IDC_SUBSYSTEMS))) {
        pList->ResetContent();
        if (CHSEASubsystemTable* pTable = m_pData ? m_pData->GetSubsystemTable() : nullptr)
            for (int i = 0; i < pTable->GetCount(); ++i) pList->AddString(pTable->GetName(i));
    }
    return TRUE;
}

// ---- CDlgWorkDataProperty ---------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgWorkDataProperty, CDialog)
    ON_BN_CLICKED(CDlgWorkDataProperty::IDC_ADD, &CDlgWorkDataProperty::OnAdd)
    ON_BN_CLICKED(CDlgWorkDataProperty::IDC_REMOVE, &CDlgWorkDataProperty::OnRemove)
END_MESSAGE_MAP()

CDlgWorkDataProperty::CDlgWorkDataProperty(CHSEAData* pData, CASEAModelData* pAnalytical, CWnd* pParent)
    : CDialog(IDD, pParent), m_pData(pData), m_pAnalytical(pAnalytical) {}

// Defined here, where CHSEASubsystemTable is a complete type: the header only forward-declares it,
// and unique_ptr cannot delete an incomplete type.
CDlgWorkDataProperty::~CDlgWorkDataProperty() = default;

void CDlgWorkDataProperty::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_CHILD_COUNT, m_nChildCount);
}

BOOL CDlgWorkDataProperty::OnInitDialog() {
    // Created even when there is no data set or it has no table, since FillCombo, AddName and
    // OnRemove do nothing without a working list.
    m_pWorking = std::make_unique<CHSEASubsystemTable>();
    if (CHSEASubsystemTable* pTable = m_pData ? m_pData->GetSubsystemTable() : nullptr)
        for (int i = 0; i < pTable->GetCount(); ++i) m_pWorking->Add(pTable->GetName(i));
    m_nChildCount = m_pData ? static_cast<UINT>(m_pData->GetChildCount()) : 0;
    CDialog::OnInitDialog();
    FillCombo();
    if (CWnd* pAdd = GetDlgItem(IDC_ADD)) pAdd->EnableWindow(m_pAnalytical != nullptr);
    return TRUE;
}

// Rebuilds the box from the working list after a change. ResetContent also drops the selection, so
// a second removal needs a new choice first.
void CDlgWorkDataProperty::FillCombo() {
    auto* pCombo = static_cast<CComboBox*>(GetDlgItem(IDC_SUBSYSTEMS));
    if (!pCombo || !m_pWorking) return;
    pCombo->ResetContent();
    for (int i = 0; i < m_pWorking->GetCount(); ++i) pCombo->AddString(m_pWorking->GetName(i));
}

// The comparison is exact, so names that differ only in case count as two. An empty name, or a
// call before OnInitDialog, is refused without a message.
BOOL CDlgWorkDataProperty::AddName(const CString& strName) {
    if (!m_pWorking || strName.IsEmpty()) return FALSE;
    for (int i = 0; i < m_pWorking->GetCount(); ++i) {
        if (m_pWorking->GetName(i) == strName) {
            CString strText;
            strText.Format(kMsgAlreadyListed, strName.GetString());
            AfxMessageBox(strText, MB_OK | MB_ICONEXCLAMATION);
            return FALSE;
        }
    }
    m_pWorking->Add(strName);
    FillCombo();
    return TRUE;
}

void CDlgWorkDataProperty::OnAdd() {
    CHSEASubsystemTable* pNames = m_pAnalytical ? m_pAnalytical->GetSubsystemTable() : nullptr;
    if (!pNames) return;
    CSelectSubsystemDlg dlg(*pNames, this);
    if (dlg.DoModal() != IDOK) return;
    AddName(dlg.m_strResult);
}

void CDlgWorkDataProperty::OnRemove() {
    auto* pCombo = static_cast<CComboBox*>(GetDlgItem(IDC_SUBSYSTEMS));
    if (!pCombo || !m_pWorking) return;
    const int nSel = pCombo->GetCurSel();
    if (nSel < 0 || nSel >= m_pWorking->GetCount()) return;
    CString strName;
    // The entry is found again by its text, so the removal does not depend on the box and the
    // working list having the same order. Names are unique as far as AddName added them, and the
    // loop stops at the first match.
    pCombo->GetLBText(nSel, strName);
    for (int i = 0; i < m_pWorking->GetCount(); ++i) {
        if (m_pWorking->GetName(i) == strName) {
            m_pWorking->RemoveAt(i);
            break;
        }
    }
    FillCombo();
}

void CDlgWorkDataProperty::OnOK() {
    if (!UpdateData(TRUE)) return;
    if (CHSEASubsystemTable* pTable = m_pData ? m_pData->GetSubsystemTable() : nullptr; pTable && m_pWorking) {
        // The table is emptied and refilled in place, so the data set keeps its table object and
        // takes the names in the order of the working list.
        pTable->RemoveAll();
        for (int i = 0; i < m_pWorking->GetCount(); ++i) pTable->Add(m_pWorking->GetName(i));
    }
    EndDialog(IDOK);
}

// ---- the data tree's hooks ------------------------------------------------------------------------

void InstallDataSetDialogs() {
    CDataTreeHooks& hooks = DataTreeHooks();
    hooks.CreateNewData = [](CString& strName, int& nChoice, CWnd* pParent) -> BOOL {
        CDlgCreateNewData dlg(pParent);
        // The caller's name and choice are written only after OK; on Cancel they keep their
        // values.
        if (dlg.DoModal() != IDOK) return FALSE;
        strName = dlg.m_strName;
        nChoice = dlg.m_nChoice;
        return TRUE;
    };
    hooks.ShowDataProperties = [](CHSEAProject* pProject, CMElement* pDataSet, CWnd* pParent) -> BOOL {
        auto* pData = dynamic_cast<CHSEAData*>(pDataSet);
        if (!pData) return FALSE;
        // The viewing dialog changes nothing, so the hook reports FALSE however it was closed.
        if (pData->GetID() != kKindTempData) {
            CDlgGeneralProperty dlg(pData, pParent);
            dlg.DoModal();
            return FALSE;
        }
        // The names are copied because OnOK rewrites the very table that the comparison below
        // needs in its old state.
        std::vector<CString> before;
        if (CHSEASubsystemTable* pTable = pData->GetSubsystemTable())
            for (int i = 0; i < pTable->GetCount(); ++i) before.push_back(pTable->GetName(i));
        CDlgWorkDataProperty dlg(pData, pProject ? pProject->GetASEAModelData(FALSE) : nullptr, pParent);
        if (dlg.DoModal() != IDOK) return FALSE;
        std::vector<CString> after;
        if (CHSEASubsystemTable* pTable = pData->GetSubsystemTable())
            for (int i = 0; i < pTable->GetCount(); ++i) after.push_back(pTable->GetName(i));
        // TRUE means the list really changed; OK without an edit gives FALSE. Order counts too: A,
        // B against B, A is a change.
        return before != after;
    };
}
