#include "solver/dialogs/DlgModifyTrim.h"

#include <cfloat>
#include <memory>

#include "platform/ui/ComboBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/UiHost.h"
#include "solver/Trim.h"
#include "solver/TrimDatabase.h"
#include "solver/TrimMap.h"

namespace {

const char* const kOverAreaText = "The total trim area is over the shell area.";
const char* const kNoLayerTypeText = "Chose a layer type first.";
// Trims may cover the whole shell: a total that exceeds 1 only by rounding is still accepted.
constexpr double kCoverageSlack = 1e-9;
constexpr double kGapDensity = 1.21;

bool IsOverArea(const CTrimMap* pMap) { return pMap->GetTotalCoverage() > 1.0 + kCoverageSlack; }

// Writes one number field as the data exchange does, leaving the other fields as typed.
void ShowNumber(CWnd* pDialog, int nID, double dValue) {
    CString strText;
    strText.Format("%.*g", FLT_DIG, static_cast<double>(static_cast<float>(dValue)));
    pDialog->SetDlgItemText(nID, strText);
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgModifyTrim, CDialog)
    ON_CBN_SELCHANGE(CDlgModifyTrim::IDC_SHELL, &CDlgModifyTrim::OnSelchangeShell)
    ON_BN_CLICKED(CDlgModifyTrim::IDC_POSITIVE, &CDlgModifyTrim::OnPositive)
    ON_BN_CLICKED(CDlgModifyTrim::IDC_NEGATIVE, &CDlgModifyTrim::OnNegative)
    ON_BN_CLICKED(CDlgModifyTrim::IDC_REBUILD, &CDlgModifyTrim::OnRebuild)
    ON_NOTIFY(NM_CLICK, CDlgModifyTrim::IDC_TRIMS, &CDlgModifyTrim::OnClickTrims)
    ON_BN_CLICKED(CDlgModifyTrim::IDC_ADD_TRIM, &CDlgModifyTrim::OnAddTrim)
    ON_BN_CLICKED(CDlgModifyTrim::IDC_DELETE_TRIM, &CDlgModifyTrim::OnDeleteTrim)
    ON_BN_CLICKED(CDlgModifyTrim::IDC_SET_AREA, &CDlgModifyTrim::OnSetArea)
    ON_BN_CLICKED(CDlgModifyTrim::IDC_FIBER, &CDlgModifyTrim::OnFiber)
    ON_BN_CLICKED(CDlgModifyTrim::IDC_FOAM, &CDlgModifyTrim::OnFoam)
    ON_BN_CLICKED(CDlgModifyTrim::IDC_PLATE, &CDlgModifyTrim::OnPlate)
    ON_BN_CLICKED(CDlgModifyTrim::IDC_GAP, &CDlgModifyTrim::OnGap)
    ON_BN_CLICKED(CDlgModifyTrim::IDC_ADD_LAYER, &CDlgModifyTrim::OnAddLayer)
    ON_BN_CLICKED(CDlgModifyTrim::IDC_DELETE_LAYER, &CDlgModifyTrim::OnDeleteLayer)
    ON_BN_CLICKED(CDlgModifyTrim::IDC_WRITE_LAYER, &CDlgModifyTrim::OnWriteLayer)
    ON_BN_CLICKED(CDlgModifyTrim::IDC_LAYER_UP, &CDlgModifyTrim::OnLayerUp)
    ON_BN_CLICKED(CDlgModifyTrim::IDC_LAYER_DOWN, &CDlgModifyTrim::OnLayerDown)
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(CDlgModifyTrim, CDialog)
    ON_EVENT(CDlgModifyTrim, CDlgModifyTrim::IDC_LAYERS, DISPID_CLICK, &CDlgModifyTrim::OnClickLayers, VTS_NONE)
END_EVENTSINK_MAP()

CDlgModifyTrim::CDlgModifyTrim(CTrimDatabase* pDatabase, CModelData* pModelData, CWnd* pParent)
    : CDialog(IDD, pParent), m_pDatabase(pDatabase), m_pModelData(pModelData) {}

CString CDlgModifyTrim::GetLayerTypeName(int nType) {
    switch (nType) {
    case tagTRIMLAYER::typeGap: return "Gap";
    case tagTRIMLAYER::typePlate: return "Plate";
    case tagTRIMLAYER::typeFoam: return "Foam";
    case tagTRIMLAYER::typeFiber: return "Fiber";
    default: return "!!Unsupported!!";
    }
}

void CDlgModifyTrim::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TRIMS, m_Trims);
    DDX_Control(pDX, IDC_LAYERS, m_Layers);
    DDX_Control(pDX, IDC_LAYER_UP, m_LayerUp);
    DDX_Control(pDX, IDC_LAYER_DOWN, m_LayerDown);
    DDX_Radio(pDX, IDC_POSITIVE, m_nSide);
    DDX_Text(pDX, IDC_POSITIVE_CAVITY, m_strPositiveCavity);
    DDX_Text(pDX, IDC_NEGATIVE_CAVITY, m_strNegativeCavity);
    DDX_Text(pDX, IDC_SHELL_AREA, m_fShellArea);
    DDX_Text(pDX, IDC_LAYER_COUNT, m_nLayerCount);
    DDX_Text(pDX, IDC_AREA_PERCENT, m_fAreaPercent);
    DDV_MinMaxFloat(pDX, m_fAreaPercent, 0.0f, 100.0f);
    DDX_Radio(pDX, IDC_FIBER, m_nLayerType);
    DDX_Text(pDX, IDC_THICKNESS, m_fThickness);
    DDX_Text(pDX, IDC_DENSITY, m_fDensity);
    DDX_Text(pDX, IDC_TENSILE_MODULUS, m_fTensileModulus);
    DDX_Text(pDX, IDC_SHEAR_MODULUS, m_fShearModulus);
    DDX_Text(pDX, IDC_FLOW_RESISTIVITY, m_fFlowResistivity);
    DDX_Check(pDX, IDC_FLAG, m_bFlag);
}

BOOL CDlgModifyTrim::OnInitDialog() {
    CDialog::OnInitDialog();
    m_LayerUp.SetIcon(IDI_LAYER_UP, 16, 16);
    m_LayerDown.SetIcon(IDI_LAYER_DOWN, 16, 16);
    m_Trims.SetExtendedStyle(m_Trims.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    m_Trims.InsertColumn(0, "No.", LVCFMT_RIGHT, 30);
    m_Trims.InsertColumn(1, "Area(m^2)", LVCFMT_LEFT, 80);
    m_Trims.InsertColumn(2, "Area(%)", LVCFMT_LEFT, 60);
    FillShellCombo();
    Refresh();
    return TRUE;
}

void CDlgModifyTrim::FillShellCombo() {
    auto* pCombo = static_cast<CComboBox*>(GetDlgItem(IDC_SHELL));
    if (!pCombo) return;
    pCombo->ResetContent();
    for (int i = 0; m_pDatabase && i < m_pDatabase->GetChildCount(); i++) {
        CTrimMapSet* pSet = m_pDatabase->GetTrimMapSet(i);
        if (!pSet) continue;
        const CTrimMap* pPositive = pSet->GetTrimMap(0);
        const CTrimMap* pNegative = pSet->GetTrimMap(1);
        if ((pPositive && pPositive->GetTrimCount() > 0) || (pNegative && pNegative->GetTrimCount() > 0)) continue;
        // The entry keeps its set: two junctions of one shell give two sets of the same name.
        const int nItem = pCombo->AddString(pSet->GetName());
        pCombo->SetItemDataPtr(nItem, pSet);
    }
}

CTrimMap* CDlgModifyTrim::GetChosenMap() const {
    auto* pCombo = static_cast<CComboBox*>(GetDlgItem(IDC_SHELL));
    const int nSel = pCombo ? pCombo->GetCurSel() : CB_ERR;
    if (nSel < 0) return nullptr;
    auto* pSet = static_cast<CTrimMapSet*>(pCombo->GetItemDataPtr(nSel));
    return pSet ? pSet->GetTrimMap(m_nSide) : nullptr;
}

CTrim* CDlgModifyTrim::GetSelectedTrim() {
    CTrimMap* pMap = GetChosenMap();
    if (!pMap || !m_Trims.GetSafeHwnd()) return nullptr;
    const int nRow = m_Trims.GetNextItem(-1, LVNI_SELECTED);
    return nRow < 0 ? nullptr : pMap->GetTrim(nRow);
}

tagTRIMLAYER* CDlgModifyTrim::GetSelectedLayer() {
    CTrim* pTrim = GetSelectedTrim();
    const long nLayer = m_Layers.GetSafeHwnd() ? m_Layers.GetRow() - 1 : -1;
    return pTrim && nLayer >= 0 ? pTrim->GetLayer(static_cast<int>(nLayer)) : nullptr;
}

void CDlgModifyTrim::OnSelchangeShell() {
    auto* pCombo = static_cast<CComboBox*>(GetDlgItem(IDC_SHELL));
    const int nSel = pCombo ? pCombo->GetCurSel() : CB_ERR;
    auto* pSet = nSel >= 0 ? static_cast<CTrimMapSet*>(pCombo->GetItemDataPtr(nSel)) : nullptr;
    m_strPositiveCavity = pSet ? pSet->GetCavityName(0) : CString();
    m_strNegativeCavity = pSet ? pSet->GetCavityName(1) : CString();
    SetDlgItemText(IDC_POSITIVE_CAVITY, m_strPositiveCavity);
    SetDlgItemText(IDC_NEGATIVE_CAVITY, m_strNegativeCavity);
    if (CTrimMap* pMap = GetChosenMap()) {
        m_fShellArea = static_cast<float>(pMap->GetShellArea());
        m_nLayerCount = pMap->GetBaseLayerCount() - 1;
        ShowNumber(this, IDC_SHELL_AREA, m_fShellArea);
        SetDlgItemInt(IDC_LAYER_COUNT, static_cast<UINT>(m_nLayerCount), TRUE);
    }
    Refresh();
}

void CDlgModifyTrim::OnPositive() {
    m_nSide = 0;
    Refresh();
}

void CDlgModifyTrim::OnNegative() {
    m_nSide = 1;
    Refresh();
}

void CDlgModifyTrim::OnRebuild() {
    CTrimMap* pMap = GetChosenMap();
    if (!pMap) return;
    CWaitCursor wait;
    pMap->InitFromModel(m_pModelData);
    Refresh();
}

void CDlgModifyTrim::Refresh() {
    FillTrimList();
    ResetLayerGrid();
}

void CDlgModifyTrim::FillTrimList() {
    m_Trims.DeleteAllItems();
    CTrimMap* pMap = GetChosenMap();
    if (!pMap) return;
    for (int i = 0; i < pMap->GetTrimCount(); i++) {
        const double dCoverage = pMap->GetTrim(i)->GetCoverage();
        CString strText;
        strText.Format("%1d", i + 1);
        m_Trims.InsertItem(i, strText);
        strText.Format("%g", dCoverage * pMap->GetShellArea());
        m_Trims.SetItemText(i, 1, strText);
        strText.Format("%6.1f", dCoverage * 100.0);
        m_Trims.SetItemText(i, 2, strText);
    }
    m_nLayerCount = pMap->GetBaseLayerCount() - 1;
    m_fAreaPercent = 0.0f;
    SetDlgItemInt(IDC_LAYER_COUNT, static_cast<UINT>(m_nLayerCount), TRUE);
    ShowNumber(this, IDC_AREA_PERCENT, m_fAreaPercent);
}

void CDlgModifyTrim::ResetLayerGrid() {
    m_Layers.Clear();
    m_Layers.SetCols(3);
    m_Layers.SetRows(2);
    const char* const headings[] = {"No.", "Type", "Thickness[mm]"};
    const long widths[] = {500, 800, 1200};
    for (long c = 0; c < 3; c++) {
        m_Layers.SetTextMatrix(0, c, headings[c]);
        m_Layers.SetColWidth(c, widths[c]);
    }
}

void CDlgModifyTrim::ShowLayers(CTrim* pTrim) {
    if (!pTrim) return;
    const int nCount = pTrim->GetLayerCount();
    m_Layers.SetRows(nCount + 1);
    for (int i = 1; i <= nCount; i++) {
        const tagTRIMLAYER* pLayer = pTrim->GetLayer(i - 1);
        CString strText;
        strText.Format("%d", i);
        m_Layers.SetTextMatrix(i, 0, strText);
        m_Layers.SetTextMatrix(i, 1, GetLayerTypeName(pLayer->nType));
        strText.Format("%g", pLayer->dThickness * 1000.0);
        m_Layers.SetTextMatrix(i, 2, strText);
    }
}

void CDlgModifyTrim::SelectTrimRow(int nRow) {
    m_Trims.SetItemState(nRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void CDlgModifyTrim::OnClickTrims(NMHDR*, LRESULT* pResult) {
    *pResult = 0;
    CTrim* pTrim = GetSelectedTrim();
    if (!pTrim) return;
    m_fAreaPercent = static_cast<float>(pTrim->GetCoverage() * 100.0);
    ShowNumber(this, IDC_AREA_PERCENT, m_fAreaPercent);
    ResetLayerGrid();
    ShowLayers(pTrim);
}

void CDlgModifyTrim::OnAddTrim() {
    CTrimMap* pMap = GetChosenMap();
    if (!pMap || !UpdateData(TRUE)) return;
    const double dFraction = m_fAreaPercent * 0.01;
    if (pMap->GetTotalCoverage() + dFraction > 1.0 + kCoverageSlack) {
        AfxMessageBox(kOverAreaText, MB_OK);
        return;
    }
    auto pTrim = std::make_unique<CTrim>();
    pTrim->SetCoverage(dFraction);
    pMap->AddTrim(pTrim.release());
    Refresh();
}

void CDlgModifyTrim::OnSetArea() {
    CTrimMap* pMap = GetChosenMap();
    CTrim* pTrim = GetSelectedTrim();
    if (!pMap || !pTrim || !UpdateData(TRUE)) return;
    const int nRow = m_Trims.GetNextItem(-1, LVNI_SELECTED);
    const double dOld = pTrim->GetCoverage();
    pTrim->SetCoverage(m_fAreaPercent * 0.01);
    if (IsOverArea(pMap)) {
        AfxMessageBox(kOverAreaText, MB_OK);
        pTrim->SetCoverage(dOld);
    }
    FillTrimList();
    // The trim stays selected: the layer grid still shows its layers.
    SelectTrimRow(nRow);
}

void CDlgModifyTrim::OnDeleteTrim() {
    CTrimMap* pMap = GetChosenMap();
    CTrim* pTrim = GetSelectedTrim();
    if (!pMap || !pTrim) return;
    pMap->RemoveTrim(pTrim);
    // The grid showed the deleted trim's layers.
    Refresh();
}

void CDlgModifyTrim::ChooseLayerType(int nType) {
    switch (nType) {
    case tagTRIMLAYER::typeFiber: m_nLayerType = kChoiceFiber; break;
    case tagTRIMLAYER::typeFoam: m_nLayerType = kChoiceFoam; break;
    case tagTRIMLAYER::typePlate: m_nLayerType = kChoicePlate; break;
    case tagTRIMLAYER::typeGap: m_nLayerType = kChoiceGap; break;
    default: m_nLayerType = kChoiceNone; break;
    }
    EnableLayerFields();
}

void CDlgModifyTrim::EnableLayerFields() {
    const BOOL bModuli = m_nLayerType == kChoicePlate || m_nLayerType == kChoiceFoam;
    const BOOL bFlow = m_nLayerType == kChoiceFiber || m_nLayerType == kChoiceFoam;
    if (CWnd* p = GetDlgItem(IDC_TENSILE_MODULUS)) p->EnableWindow(bModuli);
    if (CWnd* p = GetDlgItem(IDC_SHEAR_MODULUS)) p->EnableWindow(bModuli);
    if (CWnd* p = GetDlgItem(IDC_FLOW_RESISTIVITY)) p->EnableWindow(bFlow);
}

// A click on a type only changes the choice and the fields it enables: what was typed into the
// fields stays.
void CDlgModifyTrim::OnFiber() { ChooseLayerType(tagTRIMLAYER::typeFiber); }
void CDlgModifyTrim::OnFoam() { ChooseLayerType(tagTRIMLAYER::typeFoam); }
void CDlgModifyTrim::OnPlate() { ChooseLayerType(tagTRIMLAYER::typePlate); }
void CDlgModifyTrim::OnGap() { ChooseLayerType(tagTRIMLAYER::typeGap); }

void CDlgModifyTrim::OnClickLayers() {
    const tagTRIMLAYER* pLayer = GetSelectedLayer();
    if (!pLayer) return;
    m_fThickness = static_cast<float>(pLayer->dThickness * 1000.0);
    m_fDensity = static_cast<float>(pLayer->dDensity);
    m_fTensileModulus = static_cast<float>(pLayer->dTensileModulus);
    m_fShearModulus = static_cast<float>(pLayer->dShearModulus);
    m_fFlowResistivity = static_cast<float>(pLayer->dFlowResistivity);
    ChooseLayerType(pLayer->nType);
    ShowNumber(this, IDC_THICKNESS, m_fThickness);
    ShowNumber(this, IDC_DENSITY, m_fDensity);
    ShowNumber(this, IDC_TENSILE_MODULUS, m_fTensileModulus);
    ShowNumber(this, IDC_SHEAR_MODULUS, m_fShearModulus);
    ShowNumber(this, IDC_FLOW_RESISTIVITY, m_fFlowResistivity);
    const int radios[] = {IDC_FIBER, IDC_FOAM, IDC_PLATE, IDC_GAP};
    for (int i = 0; i < 4; i++) CheckDlgButton(radios[i], i == m_nLayerType ? BST_CHECKED : BST_UNCHECKED);
}

void CDlgModifyTrim::OnAddLayer() {
    CTrim* pTrim = GetSelectedTrim();
    if (!pTrim || !UpdateData(TRUE)) return;
    if (m_nLayerType == kChoiceNone) {
        AfxMessageBox(kNoLayerTypeText, MB_OK);
        return;
    }
    auto pLayer = std::make_unique<tagTRIMLAYER>();
    pLayer->dThickness = m_fThickness * 0.001;
    switch (m_nLayerType) {
    case kChoiceFiber:
        pLayer->nType = tagTRIMLAYER::typeFiber;
        pLayer->dDensity = m_fDensity;
        pLayer->dFlowResistivity = m_fFlowResistivity;
        break;
    case kChoiceFoam:
        pLayer->nType = tagTRIMLAYER::typeFoam;
        pLayer->dDensity = m_fDensity;
        pLayer->dTensileModulus = m_fTensileModulus;
        pLayer->dShearModulus = m_fShearModulus;
        pLayer->dFlowResistivity = m_fFlowResistivity;
        break;
    case kChoicePlate:
        pLayer->nType = tagTRIMLAYER::typePlate;
        pLayer->dDensity = m_fDensity;
        pLayer->dTensileModulus = m_fTensileModulus;
        pLayer->dShearModulus = m_fShearModulus;
        break;
    default:
        pLayer->nType = tagTRIMLAYER::typeGap;
        pLayer->dDensity = kGapDensity;
        break;
    }
    pTrim->AddLayer(pLayer.release());
    ShowLayers(pTrim);
}

void CDlgModifyTrim::OnWriteLayer() {
    tagTRIMLAYER* pLayer = GetSelectedLayer();
    if (!pLayer || !UpdateData(TRUE)) return;
    pLayer->dThickness = m_fThickness * 0.001;
    pLayer->dDensity = m_fDensity;
    pLayer->dTensileModulus = m_fTensileModulus;
    pLayer->dShearModulus = m_fShearModulus;
    pLayer->dFlowResistivity = m_fFlowResistivity;
    ShowLayers(GetSelectedTrim());
}

void CDlgModifyTrim::OnDeleteLayer() {
    CTrim* pTrim = GetSelectedTrim();
    const long nLayer = m_Layers.GetRow() - 1;
    if (!pTrim || nLayer < 0) return;
    pTrim->RemoveLayer(static_cast<int>(nLayer));
    ResetLayerGrid();
    ShowLayers(pTrim);
}

void CDlgModifyTrim::OnLayerUp() {
    CTrim* pTrim = GetSelectedTrim();
    const long r = m_Layers.GetRow();
    if (!pTrim || r < 2 || r > pTrim->GetLayerCount()) return;
    pTrim->SwapLayers(static_cast<int>(r - 1), static_cast<int>(r - 2));
    ShowLayers(pTrim);
    m_Layers.SetRow(r - 1);
}

void CDlgModifyTrim::OnLayerDown() {
    CTrim* pTrim = GetSelectedTrim();
    const long r = m_Layers.GetRow();
    if (!pTrim || r < 1 || r - 1 >= pTrim->GetLayerCount() - 1) return;
    pTrim->SwapLayers(static_cast<int>(r - 1), static_cast<int>(r));
    ShowLayers(pTrim);
    m_Layers.SetRow(r + 1);
}
