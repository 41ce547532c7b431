#include "app/dialogs/DlgFreqInfo.h"

#include "app/HSEAProject.h"
#include "app/OrvaneApp.h"
#include "app/dialogs/DlgInsertFreq.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/UiHost.h"

namespace {

constexpr UINT IDS_DELETE_ROWS = 1014;
constexpr UINT IDS_CENTRE = 7753;
constexpr UINT IDS_LOWER = 7754;
constexpr UINT IDS_UPPER = 7755;
constexpr UINT IDS_BAND_REFUSED = 7756;
constexpr UINT IDS_STANDARD_BAND = 8197;

CString Number(double dValue) {
    CString strText;
    strText.Format("%g", dValue);
    return strText;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgFreqInfo, CDialog)
    ON_BN_CLICKED(CDlgFreqInfo::IDC_INSERT, &CDlgFreqInfo::OnInsertBand)
    ON_BN_CLICKED(CDlgFreqInfo::IDC_DELETE, &CDlgFreqInfo::OnDeleteBand)
END_MESSAGE_MAP()

CDlgFreqInfo::CDlgFreqInfo(CWnd* pParent) : CDialog(IDD, pParent) {}

void CDlgFreqInfo::DoDataExchange(CDataExchange* pDX) { DDX_Control(pDX, IDC_BANDS, m_List); }

BOOL CDlgFreqInfo::OnInitDialog() {
    CDialog::OnInitDialog();
    LoadBands();
    m_List.SetExtendedStyle(m_List.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    m_List.InsertColumn(0, "", LVCFMT_LEFT, 20);
    const UINT headings[] = {IDS_CENTRE, IDS_LOWER, IDS_UPPER};
    for (int i = 0; i < 3; i++) {
        CString strHeading;
        strHeading.LoadString(headings[i]);
        m_List.InsertColumn(i + 1, strHeading, LVCFMT_LEFT, 80);
    }
    FillList();
    return TRUE;
}

void CDlgFreqInfo::LoadBands() {
    m_Bands.RemoveAll();
    m_StandardCentres.clear();
    CHSEAProject* pProject = GetCurrentProject();
    COctaveManager* pBands = pProject ? pProject->GetOctaveManager() : nullptr;
    if (!pBands) return;
    m_Original.Copy(*pBands);
    m_Bands.Load(m_Original);
    GetStandardCentres(m_Original.GetDomainType(), 0, 0, m_StandardCentres);
}

void CDlgFreqInfo::FillList() {
    m_List.DeleteAllItems();
    int nRow = 0;
    for (const tagFreqInfo& band : m_Bands) {
        m_List.InsertItem(nRow, IsStandardCentre(m_StandardCentres, band.dCentre) ? "" : "*");
        m_List.SetItemText(nRow, 1, Number(band.dCentre));
        m_List.SetItemText(nRow, 2, Number(band.dLower));
        m_List.SetItemText(nRow, 3, Number(band.dUpper));
        m_List.SetItemData(nRow, reinterpret_cast<DWORD_PTR>(&band));
        nRow++;
    }
}

BOOL CDlgFreqInfo::IsChanged() const {
    COctaveManager edited;
    m_Bands.MakeBands(m_Original.GetDomainType(), edited);
    return edited.IsDifferent(m_Original);
}

void CDlgFreqInfo::GetBands(COctaveManager& bands) const { m_Bands.MakeBands(m_Original.GetDomainType(), bands); }

void CDlgFreqInfo::OnInsertBand() {
    CDlgInsertFreq dlg(this);
    if (dlg.DoModal() != IDOK) return;
    if (!CheckNewBand(m_Original, dlg.m_dCentre, dlg.m_dHalfWidth, dlg.m_dLower, dlg.m_dUpper)) {
        AfxMessageBox(IDS_BAND_REFUSED, MB_OK | MB_ICONINFORMATION);
        return;
    }
    m_Bands.Insert({dlg.m_dCentre, dlg.m_dLower, dlg.m_dUpper});
    FillList();
}

void CDlgFreqInfo::OnDeleteBand() {
    std::vector<const tagFreqInfo*> selected;
    for (int i = m_List.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = m_List.GetNextItem(i, LVNI_SELECTED))
        selected.push_back(reinterpret_cast<const tagFreqInfo*>(m_List.GetItemData(i)));
    if (selected.empty()) return;
    if (AfxMessageBox(IDS_DELETE_ROWS, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    for (const tagFreqInfo* pBand : selected) {
        if (!pBand) continue;
        if (IsStandardCentre(m_StandardCentres, pBand->dCentre)) {
            CString strMessage;
            strMessage.Format(IDS_STANDARD_BAND, pBand->dCentre);
            AfxMessageBox(strMessage, MB_OK | MB_ICONINFORMATION);
        } else {
            m_Bands.Remove(pBand);
        }
    }
    FillList();
}
