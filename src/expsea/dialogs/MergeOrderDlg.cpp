/*
 * Lets the user choose which data sets of a project take part in a merge and in what order.
 * m_orders is a working copy of the orders, parallel to m_data: a positive number is a place in
 * the merge, 0 means available, and -1 keeps a set out of both lists. The list commands change
 * this copy, then FillLists rebuilds both lists from it and UpdateButtons follows the new
 * selection. The data sets themselves get their orders in OnOK alone, so cancelling leaves them as
 * they were.
 */
#include "expsea/dialogs/MergeOrderDlg.h"

#include <algorithm>

#include "app/HSEAProject.h"
#include "core/ElementKinds.h"
#include "core/HSEAData.h"
#include "platform/ui/DataExchange.h"
#include "solver/ASEAModelData.h"
#include "solver/HSEAResultData.h"
#include "solver/SEAModelData.h"

namespace MergeOrderDlg_cpp {
constexpr UINT IDS_TITLE_MERGE = 7377;
constexpr UINT IDS_TITLE_INPUT_POWER = 7378;
constexpr UINT IDS_TITLE_UPDATE = 7332;
constexpr UINT IDS_TITLE_INITIAL_MODEL = 7432;
constexpr int kIconSize = 16;
constexpr int kListExtent = 500;
}  // namespace MergeOrderDlg_cpp

BEGIN_MESSAGE_MAP(CMergeOrderDlg, CDialog)
    ON_LBN_SELCHANGE(CMergeOrderDlg::IDC_AVAILABLE_LIST, &CMergeOrderDlg::OnSelChangeLists)
    ON_LBN_SELCHANGE(CMergeOrderDlg::IDC_MERGE_LIST, &CMergeOrderDlg::OnSelChangeLists)
    ON_LBN_DBLCLK(CMergeOrderDlg::IDC_AVAILABLE_LIST, &CMergeOrderDlg::OnDblClkAvailable)
    ON_LBN_DBLCLK(CMergeOrderDlg::IDC_MERGE_LIST, &CMergeOrderDlg::OnDblClkMerge)
    ON_BN_CLICKED(CMergeOrderDlg::IDC_ADD, &CMergeOrderDlg::OnAdd)
    ON_BN_CLICKED(CMergeOrderDlg::IDC_ADD_ALL, &CMergeOrderDlg::OnAddAll)
    ON_BN_CLICKED(CMergeOrderDlg::IDC_REMOVE, &CMergeOrderDlg::OnRemove)
    ON_BN_CLICKED(CMergeOrderDlg::IDC_REMOVE_ALL, &CMergeOrderDlg::OnRemoveAll)
    ON_BN_CLICKED(CMergeOrderDlg::IDC_UP, &CMergeOrderDlg::OnUp)
    ON_BN_CLICKED(CMergeOrderDlg::IDC_DOWN, &CMergeOrderDlg::OnDown)
    ON_CBN_SELENDOK(CMergeOrderDlg::IDC_MODEL, &CMergeOrderDlg::OnSelEndOkModel)
END_MESSAGE_MAP()

CMergeOrderDlg::CMergeOrderDlg(CHSEAProject* pProject, CSEAModelData* pBaseModel, int bUpdate, int bInputPower,
                               int bInitialModel, CWnd* pParent)
    : CDialog(IDD, pParent),
      m_pProject(pProject),
      m_pBaseModel(pBaseModel),
      m_bInputPower(bInputPower),
      m_bUpdate(bUpdate),
      m_bInitialModel(bInitialModel) {
    for (int i = 0; pProject && i < pProject->GetChildCount(); i++)
        if (auto* pData = dynamic_cast<CHSEAData*>(pProject->GetChild(i))) {
            // Both vectors grow together, and m_orders[i] belongs to m_data[i] throughout, so
            // neither may be sorted or shortened alone. A null project leaves both empty.
            m_data.push_back(pData);
            m_orders.push_back(pData->GetMergeOrder());
        }
}

// ---- the orders ---------------------------------------------------------------------------------

int CMergeOrderDlg::IndexOf(const CHSEAData* pData) const {
    const auto it = std::find(m_data.begin(), m_data.end(), pData);
    return it == m_data.end() ? -1 : static_cast<int>(it - m_data.begin());
}

// The data set must be in m_data: for any other, IndexOf gives -1 and the cast turns it into a
// huge index. Callers pass entries of the lists or test IndexOf first.
int& CMergeOrderDlg::OrderAt(const CHSEAData* pData) { return m_orders[static_cast<std::size_t>(IndexOf(pData))]; }

// The working order wins over the stored one. A data set the dialog does not hold answers for
// itself, and null counts as out of the merge.
int CMergeOrderDlg::GetMergeOrder(const CHSEAData* pData) const {
    const int i = IndexOf(pData);
    if (i >= 0) return m_orders[static_cast<std::size_t>(i)];
    return pData ? const_cast<CHSEAData*>(pData)->GetMergeOrder() : -1;
}

void CMergeOrderDlg::InitMergeOrders() {
    const std::size_t n = m_data.size();
    if (m_bInitialModel) {
        for (std::size_t i = 0; i < n; i++) {
            const int nID = m_data[i]->GetID();
            // Orders from an earlier merge, -1 included, are overwritten here, so the merge starts
            // with just these two kinds.
            m_orders[i] = nID == kKindAnalyticalModel ? 1 : (nID == kKindExperimentalData ? 2 : 0);
        }
    } else {
        // The experimental data leave the merge; those after them with a higher order close the
        // gap. A data set that was not in the merge keeps its order.
        for (std::size_t i = 0; i < n; i++) {
            if (m_data[i]->GetID() != kKindExperimentalData) continue;
            const int nOld = m_orders[i];
            m_orders[i] = -1;
            if (nOld <= 0) continue;
            // Orders 1, 2 (experimental) and 3 become 1, -1 and 2. Sets before the experimental
            // data are not shifted; if that makes a tie, as when 3 and 4 become 3 and 3,
            // RenumberMergeOrders places the earlier set first, which keeps the sequence.
            for (std::size_t j = i + 1; j < n; j++)
                if (m_orders[j] > nOld) m_orders[j]--;
        }
    }
    RenumberMergeOrders();
}

// Orders 1, 4, 4, 7 become 1, 2, 3, 4: equal orders keep the sequence of m_data, and places are
// dealt out anew from 1. Models with a positive order are counted too, while 0 and -1 are left
// alone.
void CMergeOrderDlg::RenumberMergeOrders() {
    std::vector<std::size_t> placed;
    for (std::size_t i = 0; i < m_data.size(); i++)
        if (m_orders[i] > 0) placed.push_back(i);
    std::stable_sort(placed.begin(), placed.end(), [&](std::size_t a, std::size_t b) { return m_orders[a] < m_orders[b]; });
    int k = 1;
    for (std::size_t i : placed) m_orders[i] = k++;
}

// A base model given beforehand is kept; otherwise the highest positive serial number wins, so 3,
// 7 and 5 pick 7. Each CSEAModelData drops to 0 first, and then just the base model gets 1.
void CMergeOrderDlg::SelectNewestModel() {
    CSEAModelData* pNewest = m_pBaseModel;
    for (std::size_t i = 0; i < m_data.size(); i++) {
        auto* pModel = dynamic_cast<CSEAModelData*>(m_data[i]);
        if (!pModel) continue;
        m_orders[i] = 0;
        if (!m_pBaseModel && pModel->GetSerialNumber() > 0 &&
            (!pNewest || pModel->GetSerialNumber() > pNewest->GetSerialNumber()))
            pNewest = pModel;
    }
    m_pBaseModel = pNewest;
    if (m_pBaseModel && IndexOf(m_pBaseModel) >= 0) OrderAt(m_pBaseModel) = 1;
}

void CMergeOrderDlg::StoreMergeOrders() {
    for (std::size_t i = 0; i < m_data.size(); i++)
        if (m_data[i]->GetMergeOrder() != m_orders[i]) m_data[i]->SetMergeOrder(m_orders[i]);
}

BOOL CMergeOrderDlg::IsListable(const CHSEAData* pData) const {
    if (GetMergeOrder(pData) == -1 || dynamic_cast<const CSEAModelData*>(pData) ||
        dynamic_cast<const CHSEAResultData*>(pData))
        return FALSE;
    return !IsWrongKind(pData);
}

BOOL CMergeOrderDlg::IsWrongKind(const CHSEAData* pData) const {
    const BOOL bInputPower = pData->GetID() == kKindInputPowerData;
    // Input power data are merged only among themselves: that mode refuses everything else, and
    // the other modes refuse them.
    return m_bInputPower ? !bInputPower : bInputPower;
}

// For an initial model the experimental data must stay in the merge: RemoveEntry ignores them and
// UpdateButtons disables the button. They can still be moved up or down.
BOOL CMergeOrderDlg::IsProtected(const CHSEAData* pData) const {
    return m_bInitialModel && pData && pData->GetID() == kKindExperimentalData;
}

// ---- the window ---------------------------------------------------------------------------------

void CMergeOrderDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MODEL, m_Model);
    DDX_Control(pDX, IDC_MERGE_LIST, m_MergeList);
    DDX_Control(pDX, IDC_AVAILABLE_LIST, m_AvailableList);
    DDX_Control(pDX, IDC_ADD, m_btnAdd);
    DDX_Control(pDX, IDC_ADD_ALL, m_btnAddAll);
    DDX_Control(pDX, IDC_REMOVE, m_btnRemove);
    DDX_Control(pDX, IDC_REMOVE_ALL, m_btnRemoveAll);
    DDX_Control(pDX, IDC_UP, m_btnUp);
    DDX_Control(pDX, IDC_DOWN, m_btnDown);
}

BOOL CMergeOrderDlg::OnInitDialog() {
    using namespace MergeOrderDlg_cpp;
    CDialog::OnInitDialog();
    const struct {
        CSXButton* pButton;
        UINT nIcon;
    } icons[] = {{&m_btnUp, 6077},  {&m_btnRemove, 6078}, {&m_btnAdd, 6079},
                 {&m_btnDown, 6080}, {&m_btnAddAll, 6081}, {&m_btnRemoveAll, 6082}};
    for (const auto& icon : icons) icon.pButton->SetIcon(icon.nIcon, kIconSize, kIconSize);
    m_MergeList.SetHorizontalExtent(kListExtent);
    m_AvailableList.SetHorizontalExtent(kListExtent);
    // The sequence matters: FillModelCombo sets the models' orders on top of the initial ones,
    // FillLists reads the result, and UpdateButtons needs the filled m_merge.
    InitMergeOrders();
    FillModelCombo();
    FillLists();
    UpdateButtons();
    UINT nTitle = IDS_TITLE_MERGE;
    if (m_bInputPower)
        nTitle = IDS_TITLE_INPUT_POWER;
    else if (m_bUpdate)
        nTitle = IDS_TITLE_UPDATE;
    else if (m_bInitialModel)
        nTitle = IDS_TITLE_INITIAL_MODEL;
    CString strTitle;
    strTitle.LoadString(nTitle);
    SetWindowText(strTitle);
    return TRUE;
}

void CMergeOrderDlg::OnOK() {
    StoreMergeOrders();
    CDialog::OnOK();
}

void CMergeOrderDlg::FillModelCombo() {
    m_Model.ResetContent();
    m_models.clear();
    if (m_bInitialModel) {
        CASEAModelData* pModel = m_pProject ? m_pProject->GetASEAModelData(FALSE) : nullptr;
        if (!pModel) return;
        m_pBaseModel = pModel;
        m_models.push_back(pModel);
        m_Model.AddString(pModel->GetName());
        m_Model.SetCurSel(0);
        return;
    }
    for (std::size_t i = 0; i < m_data.size(); i++)
        if (auto* pModel = dynamic_cast<CSEAModelData*>(m_data[i])) {
            // m_models follows the combo items one for one, because OnSelEndOkModel uses the
            // selected index directly in it.
            m_models.push_back(pModel);
            m_Model.AddString(pModel->GetName());
        }
    SelectNewestModel();
    const auto it = std::find(m_models.begin(), m_models.end(), m_pBaseModel);
    if (it != m_models.end()) m_Model.SetCurSel(static_cast<int>(it - m_models.begin()));
}

void CMergeOrderDlg::FillLists() {
    const int nMergeSel = m_MergeList.GetCurSel(), nAvailableSel = m_AvailableList.GetCurSel();
    m_MergeList.ResetContent();
    m_AvailableList.ResetContent();
    m_merge.clear();
    m_available.clear();
    for (std::size_t i = 0; i < m_data.size(); i++) {
        CHSEAData* pData = m_data[i];
        if (!IsListable(pData)) {
            // A set of the wrong kind for this mode is not only hidden but also taken out of the
            // merge, and OnOK stores that 0. Models and results keep their orders.
            if (m_orders[i] != -1 && !dynamic_cast<CSEAModelData*>(pData) && !dynamic_cast<CHSEAResultData*>(pData) &&
                IsWrongKind(pData))
                m_orders[i] = 0;
            continue;
        }
        (m_orders[i] == 0 ? m_available : m_merge).push_back(pData);
    }
    std::stable_sort(m_merge.begin(), m_merge.end(),
                     [&](const CHSEAData* a, const CHSEAData* b) { return GetMergeOrder(a) < GetMergeOrder(b); });
    for (CHSEAData* p : m_merge) m_MergeList.AddString(p->GetName());
    for (CHSEAData* p : m_available) m_AvailableList.AddString(p->GetName());
    auto restore = [](CListBox& list, int nSel) {
        if (nSel < 0 || list.GetCount() == 0) return;
        // The position is kept, not the entry: after index 3 of four entries is removed, the
        // selection moves to 2, the last one left.
        list.SetCurSel(std::min(nSel, list.GetCount() - 1));
    };
    restore(m_MergeList, nMergeSel);
    restore(m_AvailableList, nAvailableSel);
}

void CMergeOrderDlg::UpdateButtons() {
    const int nSel = m_MergeList.GetCurSel();
    const int nCount = static_cast<int>(m_merge.size());
    const BOOL bSel = nSel >= 0 && nSel < nCount;
    // The && skips the array access when no valid entry is selected, so an empty m_merge is not
    // indexed.
    m_btnRemove.EnableWindow(bSel && !IsProtected(m_merge[static_cast<std::size_t>(std::max(nSel, 0))]));
    m_btnUp.EnableWindow(bSel && nSel > 0);
    m_btnDown.EnableWindow(bSel && nSel < nCount - 1);
    m_btnAdd.EnableWindow(m_AvailableList.GetCurSel() >= 0);
    m_btnAddAll.EnableWindow(TRUE);
    m_btnRemoveAll.EnableWindow(TRUE);
}

// ---- commands -----------------------------------------------------------------------------------

void CMergeOrderDlg::OnSelChangeLists() { UpdateButtons(); }

void CMergeOrderDlg::OnDblClkAvailable() { OnAdd(); }

void CMergeOrderDlg::OnAdd() {
    const int nSel = m_AvailableList.GetCurSel();
    if (nSel < 0 || nSel >= static_cast<int>(m_available.size())) return;
    // The count is raised by 2 because the base model takes place 1: with three entries at 2, 3
    // and 4 the new one gets 3 + 2 = 5.
    OrderAt(m_available[static_cast<std::size_t>(nSel)]) = static_cast<int>(m_merge.size()) + 2;
    FillLists();
    UpdateButtons();
}

void CMergeOrderDlg::OnAddAll() {
    const int nMerged = static_cast<int>(m_merge.size());
    // Two merged and three available sets give the new orders 4, 5 and 6. The lists are rebuilt
    // only after the loop, so the indexes hold meanwhile.
    for (std::size_t i = 0; i < m_available.size(); i++)
        OrderAt(m_available[i]) = nMerged + static_cast<int>(i) + 2;
    FillLists();
    UpdateButtons();
}

// Changes the order only; m_merge keeps its entries until the caller runs FillLists, which lets
// OnRemoveAll loop over its indexes. An invalid index, such as -1 for no selection, is ignored.
void CMergeOrderDlg::RemoveEntry(int nIndex, BOOL bRenumber) {
    if (nIndex < 0 || nIndex >= static_cast<int>(m_merge.size())) return;
    CHSEAData* pData = m_merge[static_cast<std::size_t>(nIndex)];
    if (IsProtected(pData)) return;
    OrderAt(pData) = 0;
    if (bRenumber) RenumberMergeOrders();
}

void CMergeOrderDlg::OnRemove() {
    RemoveEntry(m_MergeList.GetCurSel(), TRUE);
    FillLists();
    UpdateButtons();
}

void CMergeOrderDlg::OnDblClkMerge() {
    // Without renumbering, 2, 3, 4 minus the middle entry leaves 2 and 4, which still sort in the
    // right sequence.
    RemoveEntry(m_MergeList.GetCurSel(), FALSE);
    FillLists();
    UpdateButtons();
}

void CMergeOrderDlg::OnRemoveAll() {
    for (int i = static_cast<int>(m_merge.size()) - 1; i >= 0; i--) RemoveEntry(i, FALSE);
    RenumberMergeOrders();
    FillLists();
    UpdateButtons();
}

// Two neighbours of the merge list exchange their orders. The orders are made distinct first
// (the list keeps its sequence), so that no third entry comes to share one.
void CMergeOrderDlg::SwapEntries(int a, int b) {
    CHSEAData* pA = m_merge[static_cast<std::size_t>(a)];
    CHSEAData* pB = m_merge[static_cast<std::size_t>(b)];
    // Swapping two equal orders, as in 1, 3, 3, would change nothing; after renumbering to 1, 2, 3
    // it does.
    RenumberMergeOrders();
    std::swap(OrderAt(pA), OrderAt(pB));
}

void CMergeOrderDlg::OnUp() {
    const int nSel = m_MergeList.GetCurSel();
    if (nSel <= 0 || nSel >= static_cast<int>(m_merge.size())) return;
    SwapEntries(nSel, nSel - 1);
    FillLists();
    // FillLists has restored the old position, where the neighbour now stands. The selection has
    // to follow the moved entry so that Up can be pressed again for it.
    m_MergeList.SetCurSel(nSel - 1);
    UpdateButtons();
}

void CMergeOrderDlg::OnDown() {
    const int nSel = m_MergeList.GetCurSel();
    if (nSel < 0 || nSel + 1 >= static_cast<int>(m_merge.size())) return;
    SwapEntries(nSel, nSel + 1);
    FillLists();
    m_MergeList.SetCurSel(nSel + 1);
    UpdateButtons();
}

void CMergeOrderDlg::OnSelEndOkModel() {
    const int nSel = m_Model.GetCurSel();
    if (nSel < 0 || nSel >= static_cast<int>(m_models.size())) return;
    m_pBaseModel = m_models[static_cast<std::size_t>(nSel)];
    // Just one of these models holds order 1 at a time. Models do not appear in the two lists, so
    // no FillLists is needed.
    for (CSEAModelData* pModel : m_models)
        if (IndexOf(pModel) >= 0) OrderAt(pModel) = pModel == m_pBaseModel ? 1 : 0;
}
