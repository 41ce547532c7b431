#include "ahp/dialogs/PPageHybridProcess.h"

#include <algorithm>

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
constexpr int kLeftSide = 0;
constexpr int kRightSide = 1;
constexpr int kBothMean = 2;
constexpr int kAsymmetric = 3;

bool PPageHybridProcessOneSide(int nCode) { return nCode == kLeftSide || nCode == kRightSide; }

}  // namespace

const char* const CPPageHybridProcess::MethodTexts[4] = {"Symmetric - Left Side", "Symmetric - Right Side",
                                                         "Symmetric - Both Sides Mean", "Asymmetric"};

IMPLEMENT_DYNCREATE(CPPageHybridProcess, CPropertyPage)

BEGIN_MESSAGE_MAP(CPPageHybridProcess, CPropertyPage)
    ON_BN_CLICKED(CPPageHybridProcess::IDC_ER_ONE_SIDE, &CPPageHybridProcess::OnEROneSide)
    ON_BN_CLICKED(CPPageHybridProcess::IDC_ER_BOTH_SIDES, &CPPageHybridProcess::OnERBothSides)
    ON_BN_CLICKED(CPPageHybridProcess::IDC_SYMMETRIC, &CPPageHybridProcess::OnSymmetric)
    ON_BN_CLICKED(CPPageHybridProcess::IDC_LEFT, &CPPageHybridProcess::OnLeft)
    ON_BN_CLICKED(CPPageHybridProcess::IDC_RIGHT, &CPPageHybridProcess::OnRight)
    ON_BN_CLICKED(CPPageHybridProcess::IDC_BOTH_MEAN, &CPPageHybridProcess::OnBothMean)
    ON_BN_CLICKED(CPPageHybridProcess::IDC_ASYMMETRIC, &CPPageHybridProcess::OnAsymmetric)
    ON_NOTIFY(NM_CLICK, CPPageHybridProcess::IDC_BANDS, &CPPageHybridProcess::OnBandClick)
    ON_NOTIFY(NM_DBLCLK, CPPageHybridProcess::IDC_BANDS, &CPPageHybridProcess::OnBandDoubleClick)
END_MESSAGE_MAP()

CPPageHybridProcess::CPPageHybridProcess() : CPropertyPage(IDD) {}

void CPPageHybridProcess::DoDataExchange(CDataExchange* pDX) {
    DDX_Control(pDX, IDC_BANDS, m_BandList);
    DDX_Check(pDX, IDC_SRC_AC_COUPLING, m_bSrcAcCoupling);
}

void CPPageHybridProcess::SetSheet(CPSheetHSEAOptions* pSheet) {
    m_pSheet = pSheet;
    // A page never opened stores back what it was given.
    LoadFromOptions();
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
    RefreshBandList();
    ShowERMeasurement();
    UpdateMethodButtons(-1);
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

void CPPageHybridProcess::RefreshBandList() {
    for (int i = 0; i < m_BandList.GetItemCount() && i < static_cast<int>(m_arrProcessMethod.size()); i++) {
        const int nMethod = m_arrProcessMethod[static_cast<std::size_t>(i)];
        m_BandList.SetItemText(i, 1, nMethod >= 0 && nMethod <= 3 ? MethodTexts[nMethod] : "");
        m_BandList.SetItemData(i, static_cast<DWORD_PTR>(nMethod));
    }
}

void CPPageHybridProcess::UpdateMethodButtons(int nCode) {
    const bool bOneSideMode = m_nERMeasurement == 0;
    auto set = [this](int nID, bool bOn) { CheckDlgButton(nID, bOn ? BST_CHECKED : BST_UNCHECKED); };
    auto enable = [this](int nID, bool bEnable) {
        if (CWnd* p = GetDlgItem(nID)) p->EnableWindow(bEnable ? TRUE : FALSE);
    };
    const bool bChosen = nCode >= 0;
    set(IDC_SYMMETRIC, bChosen && (bOneSideMode || nCode != kAsymmetric));
    set(IDC_LEFT, bChosen && nCode == kLeftSide);
    set(IDC_RIGHT, bChosen && nCode == kRightSide);
    set(IDC_BOTH_MEAN, bChosen && !bOneSideMode && nCode == kBothMean);
    set(IDC_ASYMMETRIC, bChosen && !bOneSideMode && nCode == kAsymmetric);
    enable(IDC_SYMMETRIC, true);
    const bool bVariants = !(bChosen && !bOneSideMode && nCode == kAsymmetric);
    enable(IDC_LEFT, bVariants);
    enable(IDC_RIGHT, bVariants);
    enable(IDC_BOTH_MEAN, bVariants && !(bChosen && bOneSideMode));
    enable(IDC_ASYMMETRIC, !(bChosen && bOneSideMode));
}

void CPPageHybridProcess::SetSelectedCode(int nCode, BOOL bShareSide) {
    bool bAny = false;
    for (POSITION pos = m_BandList.GetFirstSelectedItemPosition(); pos;) {
        const int i = m_BandList.GetNextSelectedItem(pos);
        if (i < 0 || i >= static_cast<int>(m_arrProcessMethod.size())) continue;
        m_arrProcessMethod[static_cast<std::size_t>(i)] = nCode;
        bAny = true;
    }
    if (bAny && bShareSide)
        for (int& n : m_arrProcessMethod)
            if (PPageHybridProcessOneSide(n)) n = nCode;
    if (bAny) RefreshBandList();
    UpdateMethodButtons(nCode);
}

void CPPageHybridProcess::OnEROneSide() {
    m_nERMeasurement = 0;
    const bool bOthers = std::any_of(m_arrProcessMethod.begin(), m_arrProcessMethod.end(), [](int n) { return n != 0; });
    if (bOthers) {
        if (AfxMessageBox(IDS_ONE_SIDE_ONLY, MB_OKCANCEL | MB_ICONINFORMATION) == IDOK) {
            std::fill(m_arrProcessMethod.begin(), m_arrProcessMethod.end(), kLeftSide);
            RefreshBandList();
        } else {
            m_nERMeasurement = 1;
            ShowERMeasurement();
        }
    }
    UpdateMethodButtons(0);
}

void CPPageHybridProcess::OnERBothSides() {
    m_nERMeasurement = 1;
    UpdateMethodButtons(-1);
}

void CPPageHybridProcess::OnSymmetric() {
    int nCode = kLeftSide;
    if (IsDlgButtonChecked(IDC_RIGHT)) nCode = kRightSide;
    else if (IsDlgButtonChecked(IDC_BOTH_MEAN)) nCode = kBothMean;
    SetSelectedCode(nCode, FALSE);
}

void CPPageHybridProcess::OnLeft() { SetSelectedCode(kLeftSide, TRUE); }

void CPPageHybridProcess::OnRight() { SetSelectedCode(kRightSide, TRUE); }

void CPPageHybridProcess::OnBothMean() { SetSelectedCode(kBothMean, FALSE); }

void CPPageHybridProcess::OnAsymmetric() { SetSelectedCode(kAsymmetric, FALSE); }

void CPPageHybridProcess::OnBandClick(NMHDR*, LRESULT* pResult) {
    *pResult = 0;
    int nLast = -1;
    for (POSITION pos = m_BandList.GetFirstSelectedItemPosition(); pos;) nLast = m_BandList.GetNextSelectedItem(pos);
    if (nLast >= 0 && nLast < static_cast<int>(m_arrProcessMethod.size()))
        UpdateMethodButtons(m_arrProcessMethod[static_cast<std::size_t>(nLast)]);
}

void CPPageHybridProcess::OnBandDoubleClick(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    const int i = pNMHDR ? reinterpret_cast<NMITEMACTIVATE*>(pNMHDR)->iItem : -1;
    if (i < 0 || i >= static_cast<int>(m_arrProcessMethod.size())) return;
    const int nOld = m_arrProcessMethod[static_cast<std::size_t>(i)];
    int nNew = 0;
    if (m_nERMeasurement == 1) {
        nNew = (nOld + 1) % 4;
        m_arrProcessMethod[static_cast<std::size_t>(i)] = nNew;
        if (PPageHybridProcessOneSide(nNew))
            for (int& n : m_arrProcessMethod)
                if (PPageHybridProcessOneSide(n)) n = nNew;
    } else {
        nNew = nOld == kLeftSide ? kRightSide : kLeftSide;
        std::fill(m_arrProcessMethod.begin(), m_arrProcessMethod.end(), nNew);
    }
    UpdateMethodButtons(nNew);
    RefreshBandList();
}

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
