/*
 * Shows the switches for pairs of local points as a check-box tree and keeps a working copy of
 * them in a four-index table: source slot, source point, response slot, response point. Opening
 * the page sizes the table and fills the tree, leaving the page reads the tree back into the
 * table, and IsModified and Apply then work on the table without touching the tree. In mode 1
 * clicks are undone by a short timer that sets the check boxes from the table again. Experiment
 * type 2 uses a flat list, the other types a two-level tree.
 */
#include "measure/dialogs/options/PPageDaqLP.h"

#include <algorithm>

#include "daq/Sensor.h"
#include "measure/DAQExperiment.h"
#include "measure/DAQOptions.h"
#include "platform/ui/TreeCtrl.h"

namespace PPageDaqLP_cpp {
CString PointText(CDAQExperiment* pExp, int nSlot, int nPoint) {
    // Point numbers are zero-based in the code and one-based on screen, so point 0 reads "LP#1".
    CString text;
    text.Format("%s - LP#%d", pExp->GetSubsystemName(nSlot).GetString(), nPoint + 1);
    return text;
}
}  // namespace PPageDaqLP_cpp

IMPLEMENT_DYNCREATE(CPPageDaqLP, CDAQOptionPage)

BEGIN_MESSAGE_MAP(CPPageDaqLP, CDAQOptionPage)
    ON_WM_TIMER()
    ON_NOTIFY(NM_CLICK, CPPageDaqLP::IDC_TREE, &CPPageDaqLP::OnTreeInput)
    ON_NOTIFY(NM_DBLCLK, CPPageDaqLP::IDC_TREE, &CPPageDaqLP::OnTreeInput)
    ON_NOTIFY(NM_RCLICK, CPPageDaqLP::IDC_TREE, &CPPageDaqLP::OnTreeInput)
    ON_NOTIFY(NM_RDBLCLK, CPPageDaqLP::IDC_TREE, &CPPageDaqLP::OnTreeInput)
    ON_NOTIFY(TVN_KEYDOWN, CPPageDaqLP::IDC_TREE, &CPPageDaqLP::OnTreeInput)
END_MESSAGE_MAP()

CTreeCtrl* CPPageDaqLP::Tree() { return dynamic_cast<CTreeCtrl*>(GetDlgItem(IDC_TREE)); }

BOOL CPPageDaqLP::OnInitDialog() {
    CDAQOptionPage::OnInitDialog();
    CDAQExperiment* pExp = Experiment();
    // The table must have its size before FillTree runs, because FillTree does nothing while the
    // table is empty.
    if (pExp) m_table.Build(pExp->GetSubsystemCount(), pExp->GetMaxLocalPointCount());
    if (CTreeCtrl* pTree = Tree()) {
        // Fresh check boxes before the items come.
        pTree->ModifyStyle(TVS_CHECKBOXES, 0);
        // Turning the style off and on makes the control set up its check-box images anew;
        // SetCheck in FillTree relies on them.
        pTree->ModifyStyle(0, TVS_CHECKBOXES);
    }
    FillTree();
    return TRUE;
}

void CPPageDaqLP::FillTree() {
    using namespace PPageDaqLP_cpp;
    CDAQExperiment* pExp = Experiment();
    CDAQOptions* pOptions = Options();
    CTreeCtrl* pTree = Tree();
    if (!pExp || !pOptions || !pTree || m_table.IsEmpty()) return;
    // The switches as the table reads them (pairs the switches do not know are used).
    DAQOptionRules::CLPSwitchTable stored;
    stored.Build(m_table.GetSubsystemCount(), m_table.GetPointCount());
    stored.LoadFrom(pOptions->CalcLPOptions);
    const int S = m_table.GetSubsystemCount(), P = m_table.GetPointCount();
    auto points = [&](int nSlot) {
        CSensorGroup* pGroup = pExp->GetSensorGroup(nSlot);
        // A slot without a sensor group has no points, and a group larger than the table is cut to
        // P so that no index leaves the table.
        return std::min(pGroup ? pGroup->GetMemberCount() : 0, P);
    };
    if (pExp->GetExpType() == 2) {
        for (int s = 0; s < std::min(pExp->GetSourceCount(), S); s++)
            for (int c = 0; c < points(s); c++) {
                // In the flat list one check box stands for a response point under all sources.
                // Its state is read at source (0, 0) and copied to every source: with S = 3 and P
                // = 4, one item fills 12 entries.
                const int v = stored.Get(0, 0, s, c);
                for (int i = 0; i < S; i++)
                    for (int j = 0; j < P; j++) m_table.Set(i, j, s, c, v);
                HTREEITEM h = pTree->InsertItem(PointText(pExp, s, c));
                // The item data carries the four indices, so ReadTree and RestoreChecks need not
                // depend on item text or position.
                pTree->SetItemData(h, DAQOptionRules::PackLP(0, 0, s, c));
                pTree->SetCheck(h, v != 0);
            }
        return;
    }
    for (int s = 0; s < std::min(pExp->GetSourceCount(), S); s++)
        for (int k = 0; k < points(s); k++) {
            HTREEITEM hSource = pTree->InsertItem(PointText(pExp, s, k));
            // A source item stands for no single pair, so it gets a marker value instead of packed
            // indices, and it starts checked.
            pTree->SetItemData(hSource, DAQOptionRules::kSourceItemData);
            pTree->SetCheck(hSource, TRUE);
            for (int r = 0; r < S; r++)
                for (int l = 0; l < points(r); l++) {
                    const int v = stored.Get(s, k, r, l);
                    // RestoreChecks reads this table, so it must be filled here even though the
                    // tree shows the same values.
                    m_table.Set(s, k, r, l, v);
                    HTREEITEM h = pTree->InsertItem(PointText(pExp, r, l), hSource);
                    pTree->SetItemData(h, DAQOptionRules::PackLP(s, k, r, l));
                    pTree->SetCheck(h, v != 0);
                }
        }
}

void CPPageDaqLP::ReadTree() {
    CDAQOptions* pOptions = Options();
    CTreeCtrl* pTree = Tree();
    if (!pOptions || !pTree || m_table.IsEmpty()) return;
    // Starting from the experiment's switches keeps the values of pairs that have no item in the
    // tree. It also makes repeated reads independent of what an earlier one left in the table.
    m_table.LoadFrom(pOptions->CalcLPOptions);
    // In view mode the check boxes only show the switches: a click not yet undone changes nothing.
    if (Mode() == 1) return;
    CDAQExperiment* pExp = Experiment();
    if (pExp && pExp->GetExpType() == 2) {
        std::vector<std::pair<DWORD, int>> items;
        for (HTREEITEM h = pTree->GetRootItem(); h; h = pTree->GetNextSiblingItem(h))
            items.emplace_back(static_cast<DWORD>(pTree->GetItemData(h)), pTree->GetCheck(h) ? 1 : 0);
        m_table.OverlayFlat(items);
        return;
    }
    std::vector<DAQOptionRules::CLPSwitchTable::SourceItem> sources;
    for (HTREEITEM h = pTree->GetRootItem(); h; h = pTree->GetNextSiblingItem(h)) {
        DAQOptionRules::CLPSwitchTable::SourceItem source;
        // The source's own check box is handed on next to its children's, and OverlayTree combines
        // the two.
        source.bChecked = pTree->GetCheck(h) ? 1 : 0;
        for (HTREEITEM c = pTree->GetChildItem(h); c; c = pTree->GetNextSiblingItem(c))
            source.children.emplace_back(static_cast<DWORD>(pTree->GetItemData(c)), pTree->GetCheck(c) ? 1 : 0);
        sources.push_back(std::move(source));
    }
    m_table.OverlayTree(sources);
}

BOOL CPPageDaqLP::OnKillActive() {
    // If the base class refuses to leave the page, the table stays as it was. Otherwise the tree
    // is read now, while its window still exists.
    if (!CDAQOptionPage::OnKillActive()) return FALSE;
    ReadTree();
    return TRUE;
}

void CPPageDaqLP::OnTreeInput(NMHDR* /*pNMHDR*/, LRESULT* pResult) {
    if (Mode() != 1) return;
    // The tree can still toggle the box after this notification, so restoring at once could come
    // too early. Setting the same timer again restarts it: clicks at 0 and 15 ms lead to one
    // restore at about 35 ms.
    SetTimer(kRestoreTimer, kRestorePeriod);
    *pResult = 1;
}

void CPPageDaqLP::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != kRestoreTimer) return;
    // A Win32 timer repeats until it is killed, so this makes it fire once per series of inputs.
    KillTimer(kRestoreTimer);
    RestoreChecks();
}

void CPPageDaqLP::RestoreChecks() {
    CTreeCtrl* pTree = Tree();
    if (!pTree) return;
    CDAQExperiment* pExp = Experiment();
    const bool bFlat = pExp && pExp->GetExpType() == 2;
    for (HTREEITEM h = pTree->GetRootItem(); h; h = pTree->GetNextSiblingItem(h)) {
        if (bFlat) {
            const auto idx = DAQOptionRules::UnpackLP(static_cast<DWORD>(pTree->GetItemData(h)));
            // FillTree gave all sources the same value in the flat case, so source (0, 0) speaks
            // for the others.
            pTree->SetCheck(h, m_table.Get(0, 0, idx[2], idx[3]) != 0);
            continue;
        }
        pTree->SetCheck(h, TRUE);
        for (HTREEITEM c = pTree->GetChildItem(h); c; c = pTree->GetNextSiblingItem(c)) {
            const auto idx = DAQOptionRules::UnpackLP(static_cast<DWORD>(pTree->GetItemData(c)));
            pTree->SetCheck(c, m_table.Get(idx[0], idx[1], idx[2], idx[3]) != 0);
        }
    }
}

BOOL CPPageDaqLP::IsModified() {
    CDAQOptions* p = Options();
    // The table is empty until the page has been opened, so a page the user never visited reports
    // no change.
    return p && !m_table.IsEmpty() && m_table.IsModified(p->CalcLPOptions);
}

void CPPageDaqLP::Apply() {
    if (CDAQOptions* p = Options()) m_table.ApplyTo(p->CalcLPOptions);
}
