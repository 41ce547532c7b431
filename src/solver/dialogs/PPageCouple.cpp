/*
 * Edits a working copy of a model's couples, of which the list control shows one band at a time.
 * OnInitDialog takes the copy, the button handlers change it and refill the list through FillList,
 * and OnOK compares it with the model before writing it back. A couple is identified by its band,
 * main name and sub name together, so the rows need no link to the records. Until OnOK the model's
 * own list is untouched.
 */
#include "solver/dialogs/PPageCouple.h"

#include "core/OctaveManager.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/UiHost.h"
#include "solver/dialogs/DlgEditCoupleInfo.h"
#include "solver/dialogs/DlgSelectSEAModel.h"

namespace {

constexpr UINT IDS_DELETE_COUPLE = 7245;
constexpr UINT IDS_DELETE_ALL_COUPLES = 7246;
constexpr UINT IDS_COUPLE_EXISTS = 7737;
constexpr UINT IDS_COPY_COUPLES = 7401;

}  // namespace

IMPLEMENT_DYNCREATE(CPPageCouple, CPropertyPage)

BEGIN_MESSAGE_MAP(CPPageCouple, CPropertyPage)
    ON_CBN_SELENDOK(CPPageCouple::IDC_BAND, &CPPageCouple::OnSelendokBand)
    ON_BN_CLICKED(CPPageCouple::IDC_ADD, &CPPageCouple::OnAdd)
    ON_BN_CLICKED(CPPageCouple::IDC_EDIT, &CPPageCouple::OnEdit)
    ON_BN_CLICKED(CPPageCouple::IDC_DELETE, &CPPageCouple::OnDelete)
    ON_BN_CLICKED(CPPageCouple::IDC_DELETE_ALL, &CPPageCouple::OnDeleteAll)
    ON_BN_CLICKED(CPPageCouple::IDC_COPY_FROM_MODEL, &CPPageCouple::OnCopyFromModel)
END_MESSAGE_MAP()

CPPageCouple::CPPageCouple() : CPropertyPage(IDD) {}

void CPPageCouple::DoDataExchange(CDataExchange* pDX) {
    DDX_Control(pDX, IDC_COUPLES, m_List);
    DDX_CBIndex(pDX, IDC_BAND, m_nBand);
}

BOOL CPPageCouple::OnInitDialog() {
    // A copy, so leaving the sheet without OK or Apply leaves the model as it was.
    if (m_pModel) m_Couples = m_pModel->GetCoupleList();
    if (auto* pCombo = static_cast<CComboBox*>(GetDlgItem(IDC_BAND))) {
        pCombo->ResetContent();
        if (COctaveManager* pBands = m_pModel ? m_pModel->GetOctaveManager() : nullptr)
            for (int i = 0; i < pBands->GetCount(); i++) {
                CString strCentre;
                strCentre.Format("%g", pBands->GetFrequency(i));
                pCombo->AddString(strCentre);
            }
    }
    // Set before the base call, whose data exchange selects this band and attaches m_List; the
    // list calls therefore have to follow it.
    m_nBand = 0;
    CPropertyPage::OnInitDialog();
    m_List.SetExtendedStyle(m_List.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    m_List.InsertColumn(0, "Main Input Power", LVCFMT_LEFT, 150);
    m_List.InsertColumn(1, "Sub Input Power", LVCFMT_LEFT, 150);
    FillList();
    return TRUE;
}

void CPPageCouple::FillList() {
    m_List.DeleteAllItems();
    m_Couples.SortCouples();
    // Rows are counted apart from couples because other bands are skipped: with couples in bands
    // 0, 0 and 1 and band 1 selected, couple 2 lands in row 0.
    int nRow = 0;
    for (int i = 0; i < m_Couples.GetCount(); i++) {
        const tagCOUPLEINFO& couple = m_Couples.GetAt(i);
        if (couple.nBand != m_nBand) continue;
        m_List.InsertItem(nRow, couple.strMain);
        m_List.SetItemText(nRow, 1, couple.strSub);
        nRow++;
    }
}

void CPPageCouple::OnSelendokBand() {
    auto* pCombo = static_cast<CComboBox*>(GetDlgItem(IDC_BAND));
    // Without a combo the band becomes -1, which GetSelectedCouple refuses.
    m_nBand = pCombo ? pCombo->GetCurSel() : -1;
    FillList();
}

BOOL CPPageCouple::GetSelectedCouple(CString& strMain, CString& strSub) const {
    const int nRow = m_List.GetNextItem(-1, LVNI_SELECTED);
    if (nRow < 0 || m_nBand < 0) return FALSE;
    // The two texts and m_nBand form the key by which the handlers find the couple again, so the
    // columns must show the names unaltered.
    strMain = m_List.GetItemText(nRow, 0);
    strSub = m_List.GetItemText(nRow, 1);
    return TRUE;
}

void CPPageCouple::OnAdd() {
    CDlgEditCoupleInfo dlg(this);
    if (dlg.DoModal() != IDOK) return;
    // Keeps each combination of band, main and sub unique; a duplicate entry is dropped and the
    // list stays as it was.
    if (m_Couples.FindCouple(dlg.m_nBand, dlg.m_strMain, dlg.m_strSub)) {
        AfxMessageBox(IDS_COUPLE_EXISTS, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    m_Couples.AddCouple(dlg.m_nBand, dlg.m_strMain, dlg.m_strSub);
    FillList();
    SetModified();
}

void CPPageCouple::OnEdit() {
    CString strMain, strSub;
    if (!GetSelectedCouple(strMain, strSub)) return;
    CDlgEditCoupleInfo dlg(this);
    dlg.m_nBand = m_nBand;
    dlg.m_strMain = strMain;
    dlg.m_strSub = strSub;
    if (dlg.DoModal() != IDOK) return;
    if (m_Couples.FindCouple(dlg.m_nBand, dlg.m_strMain, dlg.m_strSub)) {
        AfxMessageBox(IDS_COUPLE_EXISTS, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // The record is found by its old key, since the dialog now holds the new one, and is changed
    // in place. If the band goes from 0 to 2, the row leaves the list, because the page still
    // shows band 0.
    if (tagCOUPLEINFO* pCouple = m_Couples.FindCouple(m_nBand, strMain, strSub)) {
        pCouple->nBand = dlg.m_nBand;
        pCouple->strMain = dlg.m_strMain;
        pCouple->strSub = dlg.m_strSub;
    }
    FillList();
    SetModified();
}

void CPPageCouple::OnDelete() {
    CString strMain, strSub;
    if (!GetSelectedCouple(strMain, strSub)) return;
    if (AfxMessageBox(IDS_DELETE_COUPLE, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    m_Couples.RemoveCouple(m_nBand, strMain, strSub);
    FillList();
    SetModified();
}

void CPPageCouple::OnDeleteAll() {
    if (AfxMessageBox(IDS_DELETE_ALL_COUPLES, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    m_Couples.ClearCouples();
    FillList();
    SetModified();
}

CHSEAModelData* CPPageCouple::PickSourceModel() {
    // The models on offer come from the project that holds this one, so a model without a parent
    // has no source to copy from.
    CMElement* pProject = m_pModel ? m_pModel->GetParent() : nullptr;
    if (!pProject) return nullptr;
    CString strSuffix;
    strSuffix.LoadString(IDS_COPY_COUPLES);
    CDlgSelectSEAModel dlg(pProject, strSuffix, this);
    if (dlg.DoModal() != IDOK) return nullptr;
    return dlg.GetSelectedModel();
}

void CPPageCouple::OnCopyFromModel() {
    CHSEAModelData* pSource = PickSourceModel();
    // The choice is made before anything is cleared, so cancelling it keeps the present couples.
    if (!pSource) return;
    CWaitCursor wait;
    m_Couples.ClearCouples();
    // The copied couples replace the working ones in all bands; the two sets are not merged.
    m_Couples = pSource->GetCoupleList();
    FillList();
    SetModified();
}

void CPPageCouple::OnOK() {
    if (m_pModel) {
        // The changes must be collected before the assignment below, after which both lists are
        // equal and no difference could be found. For the same reason an OK right after Apply adds
        // nothing new.
        AddCoupleChanges(m_pModel->GetCoupleList(), m_Couples, m_RecalcList);
        m_pModel->GetCoupleList() = m_Couples;
    }
    CPropertyPage::OnOK();
}
