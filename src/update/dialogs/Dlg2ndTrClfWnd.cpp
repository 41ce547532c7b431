#include "update/dialogs/Dlg2ndTrClfWnd.h"

#include <algorithm>
#include <vector>

#include "app/HSEAProject.h"
#include "app/OrvaneDoc.h"
#include "core/GfxUtil.h"
#include "core/SubsystemTable.h"
#include "import/ModelData.h"
#include "import/ModelSubsystem.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/UiHost.h"
#include "platform/ui/View.h"
#include "solver/HSEAModelData.h"

namespace Dlg2ndTrClfWnd_cpp {

constexpr int kCavityType = 6;
constexpr BYTE kAllConnections = 255;

CString SelectedText(CWnd* pDialog, int nID) {
    CString strText;
    auto* pList = static_cast<CListBox*>(pDialog->GetDlgItem(nID));
    if (pList && pList->GetCurSel() >= 0) pList->GetText(pList->GetCurSel(), strText);
    return strText;
}

// The project document's step: the dialog on the document, its project and the model.
int RunSecondaryTrClfDialog(COrvaneDoc* pDoc, CHSEAModelData* pModel) {
    if (!pDoc || !pDoc->GetProject() || !pModel) return IDCANCEL;
    POSITION pos = pDoc->GetFirstViewPosition();
    CDlg2ndTrClfWnd dialog(pos ? pDoc->GetNextView(pos) : nullptr);
    dialog.SetDocument(pDoc);
    dialog.SetProject(pDoc->GetProject());
    dialog.SetModel(pModel);
    return static_cast<int>(dialog.DoModal());
}

}  // namespace Dlg2ndTrClfWnd_cpp

using namespace Dlg2ndTrClfWnd_cpp;

// ---- the cavity choice ----------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgAddTrClfCav, CDialog)
    ON_LBN_SELCHANGE(CDlgAddTrClfCav::IDC_CAVITY1, &CDlgAddTrClfCav::OnSelChangeCavity1)
    ON_LBN_SELCHANGE(CDlgAddTrClfCav::IDC_CAVITY2, &CDlgAddTrClfCav::OnSelChangeCavity2)
END_MESSAGE_MAP()

CDlgAddTrClfCav::CDlgAddTrClfCav(CHSEAProject* pProject, CWnd* pParent) : CDialog(IDD, pParent), m_pProject(pProject) {}

void CDlgAddTrClfCav::GetModelSubsystemsOfType(int nType, CHSEASubsystemTable& table) {
    CModelData* pModelData = m_pProject ? m_pProject->GetModelData(TRUE) : nullptr;
    CModelSubsystemSet* pSet = pModelData ? pModelData->GetSubsystemSet(TRUE) : nullptr;
    if (pSet) pSet->GetSubsystemNamesOfType(&table, nType, FALSE);
}

void CDlgAddTrClfCav::GetJoinedSubsystems(LPCTSTR lpszName, CHSEASubsystemTable& table) {
    if (m_pProject) m_pProject->GetConnectedSubsystems(lpszName, table, kAllConnections);
}

int CDlgAddTrClfCav::GetSubsystemType(LPCTSTR lpszName) {
    CString strName(lpszName);
    return m_pProject ? m_pProject->GetSubsystemType(strName, FALSE) : -1;
}

void CDlgAddTrClfCav::AddConnectedCavities(LPCTSTR lpszName, CHSEASubsystemTable& table) {
    CHSEASubsystemTable joined;
    GetJoinedSubsystems(lpszName, joined);
    for (int i = 0; i < joined.GetCount(); ++i)
        if (GetSubsystemType(joined.GetName(i)) == kCavityType) table.Add(joined.GetName(i));
}

BOOL CDlgAddTrClfCav::OnInitDialog() {
    CDialog::OnInitDialog();
    CHSEASubsystemTable cavities;
    GetModelSubsystemsOfType(kCavityType, cavities);
    if (auto* pList = static_cast<CListBox*>(GetDlgItem(IDC_CAVITY1)))
        for (int i = 0; i < cavities.GetCount(); ++i) pList->AddString(cavities.GetName(i));
    return TRUE;
}

void CDlgAddTrClfCav::ReadChoice() {
    m_strCavity1 = SelectedText(this, IDC_CAVITY1);
    m_strCavity2 = SelectedText(this, IDC_CAVITY2);
    m_strCavity3 = SelectedText(this, IDC_CAVITY3);
}

void CDlgAddTrClfCav::FillJoined(int nListID, LPCTSTR lpszName) {
    auto* pList = static_cast<CListBox*>(GetDlgItem(nListID));
    if (!pList) return;
    pList->ResetContent();
    CHSEASubsystemTable cavities;
    AddConnectedCavities(lpszName, cavities);
    for (int i = 0; i < cavities.GetCount(); ++i) pList->AddString(cavities.GetName(i));
}

void CDlgAddTrClfCav::OnSelChangeCavity1() {
    ReadChoice();
    if (!m_strCavity1.IsEmpty()) FillJoined(IDC_CAVITY2, m_strCavity1);
}

void CDlgAddTrClfCav::OnSelChangeCavity2() {
    ReadChoice();
    if (!m_strCavity2.IsEmpty()) FillJoined(IDC_CAVITY3, m_strCavity2);
}

void CDlgAddTrClfCav::OnOK() {
    ReadChoice();
    if (m_strCavity1.IsEmpty() || m_strCavity2.IsEmpty() || m_strCavity3.IsEmpty()) return;
    EndDialog(IDOK);
}

// ---- the triples --------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlg2ndTrClfWnd, CDialog)
    ON_BN_CLICKED(CDlg2ndTrClfWnd::IDC_ADD, &CDlg2ndTrClfWnd::OnAddCavities)
    ON_BN_CLICKED(CDlg2ndTrClfWnd::IDC_REMOVE, &CDlg2ndTrClfWnd::OnRemoveCavities)
END_MESSAGE_MAP()

CDlg2ndTrClfWnd::CDlg2ndTrClfWnd(CWnd* pParent) : CDialog(IDD, pParent) {}

BOOL CDlg2ndTrClfWnd::OnInitDialog() {
    CDialog::OnInitDialog();
    if (auto* pList = static_cast<CListCtrl*>(GetDlgItem(IDC_TRIPLES))) {
        pList->SetExtendedStyle(pList->GetExtendedStyle() | LVS_EX_FULLROWSELECT);
        pList->InsertColumn(0, "Cavity 1", LVCFMT_LEFT, 150);
        pList->InsertColumn(1, "Cavity 2", LVCFMT_LEFT, 150);
        pList->InsertColumn(2, "Cavity 3", LVCFMT_LEFT, 150);
    }
    return TRUE;
}

BOOL CDlg2ndTrClfWnd::ChooseCavities(CString& strCavity1, CString& strCavity2, CString& strCavity3) {
    CDlgAddTrClfCav dialog(dynamic_cast<CHSEAProject*>(GetProject()), this);
    if (dialog.DoModal() != IDOK) return FALSE;
    strCavity1 = dialog.m_strCavity1;
    strCavity2 = dialog.m_strCavity2;
    strCavity3 = dialog.m_strCavity3;
    return TRUE;
}

void CDlg2ndTrClfWnd::AddCavities(LPCTSTR lpszCavity1, LPCTSTR lpszCavity2, LPCTSTR lpszCavity3) {
    if (AddCavityTriple(lpszCavity1, lpszCavity2, lpszCavity3)) {
        const int nIndex = GetTriples().Find(C2ndTrCav::Key(lpszCavity1, lpszCavity2, lpszCavity3));
        if (auto* pList = static_cast<CListCtrl*>(GetDlgItem(IDC_TRIPLES))) {
            const int nRow = pList->InsertItem(pList->GetItemCount(), lpszCavity1);
            pList->SetItemText(nRow, 1, lpszCavity2);
            pList->SetItemText(nRow, 2, lpszCavity3);
            pList->SetItemData(nRow, static_cast<DWORD_PTR>(nIndex));
        }
    }
    // The mirror image across the plane of symmetry; a triple without sides is itself.
    CString a(lpszCavity1), b(lpszCavity2), c(lpszCavity2), d(lpszCavity3);
    CGfxUtil::MirrorNamePairNoCross(a, b);
    CGfxUtil::MirrorNamePairNoCross(c, d);
    AddCavityTriple(a, c, d);
}

void CDlg2ndTrClfWnd::RemoveSelectedRows() {
    auto* pList = static_cast<CListCtrl*>(GetDlgItem(IDC_TRIPLES));
    if (!pList) return;
    std::vector<int> rows, removed;
    for (POSITION pos = pList->GetFirstSelectedItemPosition(); pos;) rows.push_back(pList->GetNextSelectedItem(pos));
    std::sort(rows.rbegin(), rows.rend());
    for (int nRow : rows) {
        removed.push_back(static_cast<int>(pList->GetItemData(nRow)));
        pList->DeleteItem(nRow);
    }
    std::sort(removed.rbegin(), removed.rend());
    for (int nIndex : removed) GetTriples().RemoveAt(nIndex);
    // The rows left point at their own triples again.
    for (int r = 0; r < pList->GetItemCount(); ++r) {
        const int nOld = static_cast<int>(pList->GetItemData(r));
        const auto nBefore = std::count_if(removed.begin(), removed.end(), [nOld](int i) { return i < nOld; });
        pList->SetItemData(r, static_cast<DWORD_PTR>(nOld - nBefore));
    }
}

void CDlg2ndTrClfWnd::OnAddCavities() {
    CString a, b, c;
    if (ChooseCavities(a, b, c)) AddCavities(a, b, c);
}

void CDlg2ndTrClfWnd::OnRemoveCavities() { RemoveSelectedRows(); }

void CDlg2ndTrClfWnd::OnOK() {
    int nResult = IDOK;
    {
        CWaitCursor wait;
        if (GetTriples().GetCount() > 0 && !MaxInit()) nResult = IDCANCEL;
    }
    EndDialog(nResult);
}

void InstallSecondaryTrClfDialog() { COrvaneDoc::GetWindowHooks().pSecondaryTrClfs = &RunSecondaryTrClfDialog; }
