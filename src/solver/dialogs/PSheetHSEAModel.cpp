/*
 * Builds the settings sheet of a hybrid model and solves results again after its couples were
 * changed. EditModel is the entry: it creates the sheet, passes the model to the pages with
 * SetModel, sets the mode and runs the sheet modally. Each page loads from the model or its
 * project when it is set up or activated; the model, recalculation and couple pages write back in
 * OnOK, while the modifier page only displays. The recalculation list gathered during OK decides
 * whether EditModel solves anything afterwards.
 */
#include "solver/dialogs/PSheetHSEAModel.h"

#include <algorithm>
#include <cstring>

#include "app/HSEAProject.h"
#include "app/OrvaneApp.h"
#include "core/StringList.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/UiHost.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAResultData.h"
#include "solver/ModClf.h"

namespace {

constexpr UINT IDS_NO_TIME = 1085;
constexpr UINT IDS_YES = 1086;
constexpr UINT IDS_NO = 1087;
constexpr UINT IDS_SHEET_CAPTION = 7382;
constexpr int kUpdateModelType2 = 2;

// The project that holds the model: its parent, else the current project.
CHSEAProject* ProjectOf(CHSEAModelData* pModel) {
    // A null model and a parent of another type both make the cast give null, so both fall through
    // to the current project.
    if (auto* pProject = dynamic_cast<CHSEAProject*>(pModel ? pModel->GetParent() : nullptr)) return pProject;
    return GetCurrentProject();
}

void FillNoYes(CWnd* pPage, int nID) {
    auto* pCombo = static_cast<CComboBox*>(pPage->GetDlgItem(nID));
    if (!pCombo) return;
    pCombo->ResetContent();
    CString strText;
    strText.LoadString(IDS_NO);
    // No is added first and Yes second, so the combo index equals the flag, 0 or 1, and the page
    // can copy one to the other without conversion.
    pCombo->AddString(strText);
    strText.LoadString(IDS_YES);
    pCombo->AddString(strText);
}

}  // namespace

// =============================================================================================
// CPPageHSEAModel

IMPLEMENT_DYNCREATE(CPPageHSEAModel, CPropertyPage)

CPPageHSEAModel::CPPageHSEAModel() : CPropertyPage(IDD) {}

void CPPageHSEAModel::DoDataExchange(CDataExchange* pDX) {
    DDX_Text(pDX, IDC_CREATED, m_strCreated);
    DDX_Text(pDX, IDC_AHP_VERSION, m_strAhpVersion);
    // The member holds the position of the chosen button within its radio group, counted from 0,
    // or -1 when none is chosen.
    DDX_Radio(pDX, IDC_ENVIRONMENT, m_nEnvironment);
    DDX_CBIndex(pDX, IDC_RECIPROCITY, m_nReciprocity);
    DDX_CBIndex(pDX, IDC_SYMMETRIC, m_nSymmetricCopy);
}

BOOL CPPageHSEAModel::OnInitDialog() {
    // The members and combo entries are prepared before the base call at the end, because that
    // call transfers them to the controls; an index set before its entries exist could not be
    // selected.
    if (m_pModel) {
        const CTime& created = m_pModel->GetCreationTime();
        // 1970 is the year in which time_t starts counting, so a creation time there is taken as
        // not set and a text is shown instead of a date.
        if (created.GetYear() == 1970)
            m_strCreated.LoadString(IDS_NO_TIME);
        else
            m_strCreated = created.Format("%m/%d/%Y %H:%M:%S");
        if (auto* pList = static_cast<CListBox*>(GetDlgItem(IDC_MERGED))) {
            pList->ResetContent();
            if (CHSEAStringList* pMerged = m_pModel->GetMergeDataList())
                for (int i = 0; i < pMerged->GetCount(); i++) pList->AddString(pMerged->GetAt(i));
        }
        FillNoYes(this, IDC_RECIPROCITY);
        FillNoYes(this, IDC_SYMMETRIC);
        m_nReciprocity = m_pModel->m_bKeepReciprocity;
        m_nSymmetricCopy = m_pModel->m_bSymmetricCopy;
        m_strAhpVersion = m_pModel->GetAhpVersion();
        m_nEnvironment = m_pModel->m_nEnvironment;
    }
    return CPropertyPage::OnInitDialog();
}

void CPPageHSEAModel::OnOK() {
    if (m_pModel) {
        m_pModel->m_nEnvironment = m_nEnvironment;
        // An index of -1 means that nothing is selected in the combo; the model then keeps its
        // flag.
        if (m_nReciprocity >= 0) m_pModel->m_bKeepReciprocity = m_nReciprocity;
        if (m_nSymmetricCopy >= 0) m_pModel->m_bSymmetricCopy = m_nSymmetricCopy;
    }
    CPropertyPage::OnOK();
}

// =============================================================================================
// CPPageAutoRecalc

IMPLEMENT_DYNCREATE(CPPageAutoRecalc, CPropertyPage)

BEGIN_MESSAGE_MAP(CPPageAutoRecalc, CPropertyPage)
    ON_BN_CLICKED(CPPageAutoRecalc::IDC_ALL, &CPPageAutoRecalc::OnAll)
    ON_LBN_SELCHANGE(CPPageAutoRecalc::IDC_RESULTS, &CPPageAutoRecalc::OnListChanged)
    ON_CLBN_CHKCHANGE(CPPageAutoRecalc::IDC_RESULTS, &CPPageAutoRecalc::OnListChanged)
END_MESSAGE_MAP()

CPPageAutoRecalc::CPPageAutoRecalc() : CPropertyPage(IDD) {}

void CPPageAutoRecalc::DoDataExchange(CDataExchange* pDX) { DDX_Control(pDX, IDC_RESULTS, m_List); }

// The list is rebuilt from the project on each activation, so it follows results that were added,
// removed or renamed in the meantime.
BOOL CPPageAutoRecalc::OnSetActive() {
    CPropertyPage::OnSetActive();
    m_List.ResetContent();
    CHSEAProject* pProject = ProjectOf(m_pModel);
    if (!pProject || !m_pModel) return TRUE;
    CMElementList results;
    pProject->GetResultsOfModel(m_pModel, results);
    for (int i = 0; i < results.GetCount(); i++) {
        const CString strName = results.GetAt(i)->GetName();
        // The tick is set on the row that AddString returns, because a sorting list box may not
        // place the name at i.
        const int nRow = m_List.AddString(strName);
        // The row stores just the name, so the result is looked up by name here and again in OnOK.
        // A name that leads to no result is shown unticked.
        auto* pResult = dynamic_cast<CHSEAResultData*>(pProject->FindByName(strName, 1, TRUE));
        m_List.SetCheck(nRow, pResult && pResult->GetAutoRecalc() ? 1 : 0);
    }
    return TRUE;
}

void CPPageAutoRecalc::OnAll() {
    const int nCheck = IsDlgButtonChecked(IDC_ALL) == BST_CHECKED ? 1 : 0;
    for (int i = 0; i < m_List.GetCount(); i++) m_List.SetCheck(i, nCheck);
    // The rows are ticked from code here, so the page is marked as modified directly and does not
    // depend on OnListChanged.
    SetModified();
}

void CPPageAutoRecalc::OnListChanged() { SetModified(); }

void CPPageAutoRecalc::OnOK() {
    CHSEAProject* pProject = ProjectOf(m_pModel);
    // The control has a window only once the page was created and its data exchange ran; before
    // that there are no ticks to store.
    if (pProject && m_List.GetSafeHwnd())
        for (int i = 0; i < m_List.GetCount(); i++) {
            CString strName;
            m_List.GetText(i, strName);
            // A name that no longer leads to a result is passed over, and the other rows are still
            // stored.
            if (auto* pResult = dynamic_cast<CHSEAResultData*>(pProject->FindByName(strName, 1, TRUE)))
                pResult->SetAutoRecalc(m_List.GetCheck(i) == 1);
        }
    CPropertyPage::OnOK();
}

// =============================================================================================
// CPPageModifier

IMPLEMENT_DYNCREATE(CPPageModifier, CPropertyPage)

BEGIN_MESSAGE_MAP(CPPageModifier, CPropertyPage)
    ON_NOTIFY(LVN_COLUMNCLICK, CPPageModifier::IDC_MODIFIERS, &CPPageModifier::OnColumnClick)
END_MESSAGE_MAP()

CPPageModifier::CPPageModifier() : CPropertyPage(IDD) {}

void CPPageModifier::DoDataExchange(CDataExchange* pDX) { DDX_Control(pDX, IDC_MODIFIERS, m_List); }

BOOL CPPageModifier::OnInitDialog() {
    // The base call attaches m_List through the data exchange, so styles, columns and rows can
    // only be set after it.
    CPropertyPage::OnInitDialog();
    m_List.SetExtendedStyle(m_List.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    m_List.InsertColumn(0, "Subsystem 1", LVCFMT_LEFT, 150);
    m_List.InsertColumn(1, "Subsystem 2", LVCFMT_LEFT, 150);
    m_List.InsertColumn(2, "Direct/Global", LVCFMT_LEFT, 90);
    ShowModifiers();
    return TRUE;
}

// Fills the list from a sorted copy of the texts, so the model's own order of modifiers stays
// unchanged. A column outside 0 to 2 gives that original order. Each call starts again from the
// model, so an earlier sort has no effect on the next, and a second click on the same column gives
// the same rows.
void CPPageModifier::ShowModifiers(int nSortColumn) {
    m_List.DeleteAllItems();
    CModClfList* pList = m_pModel ? m_pModel->GetModClfList() : nullptr;
    if (!pList) return;
    // The texts are held by column number, so the clicked column can index them directly.
    struct Row {
        CString text[3];
    };
    std::vector<Row> rows;
    for (int i = 0; i < pList->GetCount(); i++) {
        const CModClf* pRecord = pList->GetAt(i);
        if (!pRecord) continue;
        // Only a second key of 0 is shown as direct; every other value counts as global.
        rows.push_back({{pRecord->m_strNames[0], pRecord->m_strNames[1], pRecord->m_nKey2 == 0 ? "D" : "G"}});
    }
    if (nSortColumn >= 0 && nSortColumn < 3)
        std::stable_sort(rows.begin(), rows.end(), [nSortColumn](const Row& a, const Row& b) {
            return std::strcmp(a.text[nSortColumn].GetString(), b.text[nSortColumn].GetString()) < 0;
        });
    for (int i = 0; i < static_cast<int>(rows.size()); i++) {
        m_List.InsertItem(i, rows[static_cast<std::size_t>(i)].text[0]);
        m_List.SetItemText(i, 1, rows[static_cast<std::size_t>(i)].text[1]);
        m_List.SetItemText(i, 2, rows[static_cast<std::size_t>(i)].text[2]);
    }
}

void CPPageModifier::OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult) {
    // For a column click the header is the start of an NMLISTVIEW whose iSubItem is the clicked
    // column.
    ShowModifiers(reinterpret_cast<NMLISTVIEW*>(pNMHDR)->iSubItem);
    if (pResult) *pResult = 0;
}

// =============================================================================================
// CPSheetHSEAModel

IMPLEMENT_DYNAMIC(CPSheetHSEAModel, CPropertySheet)

CPSheetHSEAModel::CPSheetHSEAModel(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(nIDCaption, pParentWnd, iSelectPage) {
    AddPages();
}

CPSheetHSEAModel::CPSheetHSEAModel(LPCTSTR lpszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(lpszCaption, pParentWnd, iSelectPage) {
    AddPages();
}

// This order fixes the tab order and the meaning of iSelectPage: 0 is the model page and 3 the
// modifier page. The pages are members of the sheet, so they live as long as it does.
void CPSheetHSEAModel::AddPages() {
    AddPage(&m_PageModel);
    AddPage(&m_PageAutoRecalc);
    AddPage(&m_PageCouple);
    AddPage(&m_PageModifier);
}

// Has to run before the sheet is shown, since the pages read the pointer while they are set up and
// without it would have nothing to display.
void CPSheetHSEAModel::SetModel(CHSEAModelData* pModel) {
    m_pModel = pModel;
    m_PageModel.m_pModel = pModel;
    m_PageAutoRecalc.m_pModel = pModel;
    m_PageCouple.m_pModel = pModel;
    m_PageModifier.m_pModel = pModel;
}

// Mode 1 leaves just the couple and modifier pages. The removal is one-way: a later call with
// another mode stores the number but does not bring the pages back.
void CPSheetHSEAModel::SetMode(int nMode) {
    m_nMode = nMode;
    if (nMode != 1) return;
    RemovePage(&m_PageModel);
    RemovePage(&m_PageAutoRecalc);
}

BOOL CPSheetHSEAModel::OnInitDialog() {
    const BOOL bResult = CPropertySheet::OnInitDialog();
    // The button exists only after the base call has set up the sheet. In mode 1 it is disabled,
    // so the user cannot leave through it.
    if (m_nMode == 1)
        if (CWnd* pCancel = GetDlgItem(IDCANCEL)) pCancel->EnableWindow(FALSE);
    return bResult;
}

INT_PTR CPSheetHSEAModel::EditModel(CHSEAModelData* pModel, CWnd* pParentWnd) {
    // Without a model the call behaves as if the user had cancelled.
    if (!pModel) return IDCANCEL;
    CPSheetHSEAModel sheet(IDS_SHEET_CAPTION, pParentWnd);
    sheet.SetModel(pModel);
    // Only the modes 2 and 0 arise here, so all four pages are present.
    sheet.SetMode(pModel->GetUpdateModelType() == kUpdateModelType2 ? 2 : 0);
    const INT_PTR nResult = sheet.DoModal();
    // Solving is needed only when couples were changed. An OK that altered just the reciprocity
    // flag, for instance, leaves the list empty and returns at once.
    if (nResult != IDOK || sheet.GetRecalcList().GetCount() == 0) return nResult;
    CWaitCursor wait;
    if (CHSEAProject* pProject = ProjectOf(pModel)) {
        CMElementList results;
        pProject->GetResultsOfModel(pModel, results);
        // Runs while the sheet object is still alive, because the recalculation list belongs to
        // it.
        RecalcResultsForCouples(results, sheet.GetRecalcList());
    }
    return nResult;
}
