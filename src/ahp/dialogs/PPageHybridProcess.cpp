#include "ahp/dialogs/PPageHybridProcess.h"

#include "app/HSEAOptions.h"
#include "app/HSEAProject.h"
#include "app/OrvaneApp.h"
#include "app/dialogs/PSheetHSEAOptions.h"
#include "core/OctaveManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/UiHost.h"

namespace {

constexpr UINT IDS_SWITCH_SYMMETRIC_COPY_OFF = 7027;
constexpr int kAsymmetric = 3;

}  // namespace

const char* const CPPageHybridProcess::MethodTexts[4] = {"Symmetric - Left Side", "Symmetric - Right Side",
                                                         "Symmetric - Both Sides Mean", "Asymmetric"};

IMPLEMENT_DYNCREATE(CPPageHybridProcess, CPropertyPage)

BEGIN_MESSAGE_MAP(CPPageHybridProcess, CPropertyPage)
    ON_BN_CLICKED(CPPageHybridProcess::IDC_ER_ONE_SIDE, &CPPageHybridProcess::OnEROneSide)
    ON_BN_CLICKED(CPPageHybridProcess::IDC_ER_BOTH_SIDES, &CPPageHybridProcess::OnERBothSides)
END_MESSAGE_MAP()

CPPageHybridProcess::CPPageHybridProcess() : CPropertyPage(IDD) {}

void CPPageHybridProcess::DoDataExchange(CDataExchange* pDX) {
    DDX_Control(pDX, IDC_BANDS, m_BandList);
    DDX_Check(pDX, IDC_SRC_AC_COUPLING, m_bSrcAcCoupling);
}

void CPPageHybridProcess::SetSheet(CPSheetHSEAOptions* pSheet) {
    m_pSheet = pSheet;
    if (CHSEAOptions* pOptions = pSheet ? pSheet->GetOptions() : nullptr) m_nERMeasurement = pOptions->m_nERMeasurement;
}

void CPPageHybridProcess::LoadFromOptions() {
    CHSEAOptions* pOptions = m_pSheet ? m_pSheet->GetOptions() : nullptr;
    if (!pOptions) return;
    m_nERMeasurement = pOptions->m_nERMeasurement;
    m_arrProcessMethod.clear();
    for (int i = 0; i < pOptions->GetProcessMethodCount(); i++) m_arrProcessMethod.push_back(pOptions->GetProcessMethod(i));
    m_bSrcAcCoupling = pOptions->GetSrcAcCoupling();
}

BOOL CPPageHybridProcess::OnInitDialog() {
    LoadFromOptions();
    CPropertyPage::OnInitDialog();
    FillBandList();
    ShowERMeasurement();
    return TRUE;
}

void CPPageHybridProcess::FillBandList() {
    m_BandList.SetExtendedStyle(m_BandList.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    if (m_BandList.GetHeaderCtrl() && m_BandList.GetHeaderCtrl()->GetItemCount() == 0) {
        m_BandList.InsertColumn(0, "Freq", LVCFMT_LEFT, 50);
        m_BandList.InsertColumn(1, "Symmetric / Asymmetric", LVCFMT_LEFT, 150);
    }
    m_BandList.DeleteAllItems();
    CHSEAProject* pProject = GetCurrentProject();
    COctaveManager* pBands = pProject ? pProject->GetOctaveManager() : nullptr;
    if (!pBands) return;
    for (int i = 0; i < static_cast<int>(m_arrProcessMethod.size()); i++) {
        CString strFrequency;
        strFrequency.Format("%g", pBands->GetFrequency(i));
        m_BandList.InsertItem(i, strFrequency);
        const int nMethod = m_arrProcessMethod[static_cast<std::size_t>(i)];
        m_BandList.SetItemText(i, 1, nMethod >= 0 && nMethod <= 3 ? MethodTexts[nMethod] : "");
        m_BandList.SetItemData(i, static_cast<DWORD_PTR>(nMethod));
    }
}

void CPPageHybridProcess::ShowERMeasurement() {
    CheckDlgButton(IDC_ER_ONE_SIDE, m_nERMeasurement == 0 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_ER_BOTH_SIDES, m_nERMeasurement == 0 ? BST_UNCHECKED : BST_CHECKED);
}

void CPPageHybridProcess::OnEROneSide() { m_nERMeasurement = 0; }

void CPPageHybridProcess::OnERBothSides() { m_nERMeasurement = 1; }

void CPPageHybridProcess::StoreToOptions() {
    CHSEAOptions* pOptions = m_pSheet ? m_pSheet->GetOptions() : nullptr;
    if (!pOptions) return;
    pOptions->m_nERMeasurement = m_nERMeasurement;
    m_arrMethodChanged.assign(m_arrProcessMethod.size(), 0);
    bool bAsymmetric = false;
    for (std::size_t i = 0; i < m_arrProcessMethod.size(); i++) {
        const int nBand = static_cast<int>(i);
        if (pOptions->GetProcessMethod(nBand) != m_arrProcessMethod[i]) m_arrMethodChanged[i] = 1;
        pOptions->SetProcessMethod(nBand, m_arrProcessMethod[i]);
        if (m_arrProcessMethod[i] == kAsymmetric) bAsymmetric = true;
    }
    if (bAsymmetric && pOptions->m_bSymmetricCopy &&
        AfxMessageBox(IDS_SWITCH_SYMMETRIC_COPY_OFF, MB_YESNO | MB_ICONQUESTION) == IDYES)
        pOptions->SetSymmetricCopy(0);
    pOptions->SetSrcAcCoupling(m_bSrcAcCoupling);
}
