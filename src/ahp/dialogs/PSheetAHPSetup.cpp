/*
 * Fills the setup pages from the sheet's members before they open and reads the controls back into
 * members when changes are applied. Each group page keeps two lists: a working list, rebuilt from
 * the controls when the page is left and drawn again when it is entered, and a result list that
 * applying overwrites. The target-value page points at both working lists, so its rows follow
 * group edits once the group page has been left. The model must be set on the sheet before
 * BuildPages, which hands it on, and bands, targets and groups before the pages open.
 */
#include "ahp/dialogs/PSheetAHPSetup.h"

#include <algorithm>
#include <cstdlib>

#include "ahp/AHPProcessState.h"
#include "ahp/AutoHP.h"
#include "core/GfxUtil.h"
#include "core/OctaveManager.h"
#include "core/SystemContext.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/SpinButtonCtrl.h"
#include "platform/ui/UiHost.h"
#include "solver/SEAModelData.h"

namespace PSheetAHPSetup_cpp {

// Upper limit of the repeat counts; the range checks take 0 to 10 inclusive, so 0 is a valid
// entry.
constexpr int kRepeatMax = 10;
// The target value the process takes for a source it has none for.
constexpr double kDefaultTargetValue = 3.0;

// Asked when a page is initialised and at each band click. Controls disabled at initialisation are
// not enabled again when the run ends while the sheet is open.
bool Running() { return IsAHPRunUnderWay(); }

// Ids the page has no control for are skipped.
void Enable(CWnd* pPage, std::initializer_list<int> ids, BOOL bEnable) {
    for (int nID : ids)
        if (CWnd* p = pPage->GetDlgItem(nID)) p->EnableWindow(bEnable);
}

// Null entries in the list count as groups without members.
bool InGroups(const CAHPGroupList& groups, const CString& strName) {
    return std::any_of(groups.begin(), groups.end(), [&](const auto& g) { return g && g->Find(strName) >= 0; });
}

CString ListText(const CListBox& list, int nIndex) {
    CString s;
    list.GetText(nIndex, s);
    return s;
}

// Moves the selected entry of one list box to the end of another.
void MoveSelected(CListBox& from, CListBox& to) {
    const int nSel = from.GetCurSel();
    if (nSel < 0) return;
    // The text is copied before the row is deleted, since the index no longer names this entry
    // afterwards.
    to.AddString(ListText(from, nSel));
    from.DeleteString(static_cast<UINT>(nSel));
}

// Moves the selected entry one place up (delta not above 0) or down, keeping it selected.
void MoveWithin(CListBox& list, int nDelta) {
    const int nSel = list.GetCurSel();
    if (nSel < 0) return;
    const int nTo = nDelta <= 0 ? nSel - 1 : nSel + 1;
    // A move past either end does nothing: row 0 moved up gives -1, and the last row moved down
    // gives the count.
    if (nTo < 0 || nTo >= list.GetCount()) return;
    const CString s = ListText(list, nSel);
    list.DeleteString(static_cast<UINT>(nSel));
    // The target index holds in both directions although the row is already gone. With A, B, C and
    // B selected, moving down deletes B and inserts at 2, giving A, C, B; moving up inserts at 0,
    // giving B, A, C.
    list.InsertString(nTo, s);
    list.SetCurSel(nTo);
}

CString GroupName(int n) {
    CString s;
    s.Format("Group #%d", n);
    return s;
}

}  // namespace PSheetAHPSetup_cpp

using namespace PSheetAHPSetup_cpp;

// The lists own their tables through unique_ptr, so they cannot simply be assigned; each table is
// copied instead. A null entry becomes an empty table, which keeps the positions of the later
// groups. The two lists must be different objects, because the target is cleared first.
void CopyAHPGroups(const CAHPGroupList& from, CAHPGroupList& to) {
    to.clear();
    for (const auto& pGroup : from) {
        auto pCopy = std::make_unique<CHSEASubsystemTable>();
        if (pGroup) pCopy->Copy(*pGroup);
        to.push_back(std::move(pCopy));
    }
}

// ---- general page -------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CPPageAHPSetup, CPropertyPage)

BEGIN_MESSAGE_MAP(CPPageAHPSetup, CPropertyPage)
    ON_BN_CLICKED(CPPageAHPSetup::IDC_ALL_BANDS, &CPPageAHPSetup::OnAllBands)
    ON_NOTIFY(NM_CLICK, CPPageAHPSetup::IDC_BANDS, &CPPageAHPSetup::OnBandListClick)
    ON_NOTIFY(NM_DBLCLK, CPPageAHPSetup::IDC_BANDS, &CPPageAHPSetup::OnBandListClick)
    ON_NOTIFY(NM_RCLICK, CPPageAHPSetup::IDC_BANDS, &CPPageAHPSetup::OnBandListClick)
    ON_NOTIFY(NM_RDBLCLK, CPPageAHPSetup::IDC_BANDS, &CPPageAHPSetup::OnBandListClick)
    ON_EN_CHANGE(CPPageAHPSetup::IDC_ST_REPEAT, &CPPageAHPSetup::OnEdited)
    ON_EN_CHANGE(CPPageAHPSetup::IDC_AC_REPEAT, &CPPageAHPSetup::OnEdited)
    ON_EN_CHANGE(CPPageAHPSetup::IDC_TARGET_ERROR, &CPPageAHPSetup::OnEdited)
    ON_BN_CLICKED(CPPageAHPSetup::IDC_SLAVE_MODE, &CPPageAHPSetup::OnEdited)
END_MESSAGE_MAP()

CPPageAHPSetup::CPPageAHPSetup() : CPropertyPage(IDD) { m_psp.dwFlags &= ~PSP_HASHELP; }

// Each range check follows the exchange of its own control, since a failed check refers to the
// control exchanged last. AS2_CLF_CORRECTION, PROCESS_OPTION and AC_FREQ have no control here, so
// editing the page leaves them as they were.
void CPPageAHPSetup::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SUBSYSTEMS, m_Subsystems);
    DDX_Control(pDX, IDC_BANDS, m_Bands);
    DDX_Text(pDX, IDC_AC_REPEAT, AC_REPEAT_COUNT);
    DDV_MinMaxInt(pDX, AC_REPEAT_COUNT, 0, kRepeatMax);
    DDX_Text(pDX, IDC_ST_REPEAT, ST_REPEAT_COUNT);
    DDV_MinMaxInt(pDX, ST_REPEAT_COUNT, 0, kRepeatMax);
    DDX_Check(pDX, IDC_ALL_BANDS, m_bCheckAllFreq);
    DDX_Check(pDX, IDC_SLAVE_MODE, SLAVE_MODE);
    DDX_Text(pDX, IDC_TARGET_REPEAT, TARGET_REPEAT_COUNT);
    DDV_MinMaxInt(pDX, TARGET_REPEAT_COUNT, 0, kRepeatMax);
    DDX_Text(pDX, IDC_TARGET_ERROR, TARGET_ERROR);
}

BOOL CPPageAHPSetup::OnInitDialog() {
    // The base call runs the data exchange that attaches m_Bands and m_Subsystems to their
    // controls, so it must come before the lists are touched.
    CPropertyPage::OnInitDialog();
    m_Bands.SetExtendedStyle(m_Bands.GetExtendedStyle() | LVS_EX_CHECKBOXES);
    // The column spans the list beside its check boxes, so that "1000" and its like are not cut.
    CRect rcBands;
    m_Bands.GetClientRect(&rcBands);
    // With a client width of 120 and a scroll bar of 17 the column is 103 wide; at a width of 60
    // the difference of 43 is raised to 50.
    m_Bands.InsertColumn(0, "Freq", LVCFMT_LEFT, std::max(50, rcBands.Width() - GetSystemMetrics(SM_CXVSCROLL)));
    COctaveManager* pBands = m_pModel ? m_pModel->GetOctaveManager() : nullptr;
    // The row number equals the band index, which FREQ stores. Without a model or octave manager
    // the list stays empty.
    for (int i = 0; pBands && i < pBands->GetCount(); ++i) {
        CString s;
        s.Format("%g", pBands->GetFrequency(i));
        m_Bands.InsertItem(i, s);
    }
    // Indices beyond the listed bands are skipped, and as OnApply rebuilds FREQ from the rows,
    // they are then gone from it.
    for (WORD nBand : FREQ)
        if (nBand < m_Bands.GetItemCount()) m_Bands.SetCheck(nBand, TRUE);
    CHSEASubsystemTable targets;
    GetSystemContext().GetTargetSubsystems(targets);
    if (TARGET_SUBSYSTEM.GetCount() > 0) {
        // The run's targets (an imported workbook's) that the project's list lacks are listed
        // after it, so that the page shows, and OK keeps, the targets the run uses.
        ISystemContext& context = GetSystemContext();
        // The search covers rows added by earlier passes too, so a run target that matches one of
        // them is not listed twice.
        for (int j = 0; j < TARGET_SUBSYSTEM.GetCount(); ++j) {
            const CString strRun = TARGET_SUBSYSTEM.GetName(j);
            bool bListed = false;
            for (int i = 0; i < targets.GetCount() && !bListed; ++i)
                bListed = strRun == targets.GetName(i) || strRun == context.GetNameWithWaveSign(targets.GetName(i));
            if (bListed) continue;
            // The row carries the name without its wave suffix. The ticking below and OnApply both
            // go through GetNameWithWaveSign to get from the row's name to the signed one.
            CString strBare = strRun;
            CGfxUtil::RemoveWaveSuffix(strBare);
            targets.Add(strBare);
        }
    }
    // Row i must stay entry i of the table, as the ticks below are set by that index; the list box
    // must therefore not sort.
    for (int i = 0; i < targets.GetCount(); ++i) m_Subsystems.AddString(targets.GetName(i));
    if (TARGET_SUBSYSTEM.GetCount() > 0) {
        // The run holds the targets with their wave signs; the project's list may not.
        ISystemContext& context = GetSystemContext();
        for (int i = 0; i < targets.GetCount(); ++i) {
            const CString s = targets.GetName(i);
            const bool bTicked = TARGET_SUBSYSTEM.Find(s) >= 0 || TARGET_SUBSYSTEM.Find(context.GetNameWithWaveSign(s)) >= 0;
            m_Subsystems.SetCheck(i, bTicked ? 1 : 0);
        }
    } else if (targets.GetCount() > 0) {
        // A run without targets starts with the first listed one ticked.
        m_Subsystems.SetCheck(0, 1);
    }
    UpdateData(FALSE);
    if (Running())
        Enable(this, {IDC_BANDS, IDC_ALL_BANDS, IDC_SUBSYSTEMS, IDC_ST_REPEAT, IDC_AC_REPEAT, IDC_TARGET_ERROR, IDC_SLAVE_MODE},
               FALSE);
    return TRUE;
}

void CPPageAHPSetup::OnAllBands() {
    // The check box state reaches m_bCheckAllFreq only through this exchange. The effect is
    // one-way: the box sets or clears all bands, but ticking single bands does not change the box.
    UpdateData(TRUE);
    for (int i = 0; i < m_Bands.GetItemCount(); ++i) m_Bands.SetCheck(i, m_bCheckAllFreq ? TRUE : FALSE);
}

// Single and double clicks of both mouse buttons arrive here. Outside a run any of them marks the
// page modified, even one that changes no tick; during a run the page is not marked.
void CPPageAHPSetup::OnBandListClick(NMHDR*, LRESULT* pResult) {
    if (Running()) {
        *pResult = 1;
        return;
    }
    SetModified();
    *pResult = 0;
}

void CPPageAHPSetup::OnEdited() { SetModified(); }

// FREQ is rebuilt in ascending order without duplicates: ticks on rows 0 and 2 give {0, 2}. Both
// lists are read straight from the controls before the numbers are checked, so when UpdateData
// refuses a number they already hold the new ticks.
BOOL CPPageAHPSetup::OnApply() {
    FREQ.clear();
    for (int i = 0; i < m_Bands.GetItemCount(); ++i)
        if (m_Bands.GetCheck(i)) FREQ.push_back(static_cast<WORD>(i));
    TARGET_SUBSYSTEM.RemoveAll();
    // Targets are stored with their wave sign, the form the run uses; OnInitDialog looks for
    // either form when the page opens again.
    for (int i = 0; i < m_Subsystems.GetCount(); ++i)
        if (m_Subsystems.GetCheck(i)) TARGET_SUBSYSTEM.Add(GetSystemContext().GetNameWithWaveSign(ListText(m_Subsystems, i)));
    // Returning FALSE keeps the sheet open so that the entry can be corrected.
    if (!UpdateData(TRUE)) return FALSE;
    return CPropertyPage::OnApply();
}

// ---- structure groups ---------------------------------------------------------------------------

CPPageAHPGroups::CPPageAHPGroups(UINT nIDD) : CPropertyPage(nIDD) { m_psp.dwFlags &= ~PSP_HASHELP; }

// Refreshes the working list for its other readers, FillFree and the target-value page. The result
// list is left alone, so moving between pages applies nothing.
BOOL CPPageAHPGroups::OnKillActive() {
    ReadGroups(m_lstWork);
    return CPropertyPage::OnKillActive();
}

// Reads the controls rather than the working list. A page that was never opened gets no such call,
// so its result list stays as the sheet was given it.
BOOL CPPageAHPGroups::OnApply() {
    ReadGroups(m_lstResult);
    return CPropertyPage::OnApply();
}

// Appends without clearing, so the caller empties m_Free first. The comparison is with m_lstWork,
// not with the controls, which is why it suits the moment of activation, when both agree.
void CPPageAHPGroups::FillFree() {
    for (int i = 0; i < m_tblCandidates.GetCount(); ++i)
        if (!InGroups(m_lstWork, m_tblCandidates.GetName(i))) m_Free.AddString(m_tblCandidates.GetName(i));
}

// On this page a source moves from the free list to the building list and from there, with the
// others collected, into a new group in the tree. Only the tree counts as the page's groups.
IMPLEMENT_DYNCREATE(CPPageAHPStGrouping, CPropertyPage)

BEGIN_MESSAGE_MAP(CPPageAHPStGrouping, CPropertyPage)
    ON_BN_CLICKED(CPPageAHPStGrouping::IDC_ADD, &CPPageAHPStGrouping::OnAdd)
    ON_BN_CLICKED(CPPageAHPStGrouping::IDC_REMOVE, &CPPageAHPStGrouping::OnRemove)
    ON_BN_CLICKED(CPPageAHPStGrouping::IDC_MAKE_GROUP, &CPPageAHPStGrouping::OnMakeGroup)
    ON_BN_CLICKED(CPPageAHPStGrouping::IDC_DELETE, &CPPageAHPStGrouping::OnDelete)
    ON_NOTIFY(UDN_DELTAPOS, CPPageAHPStGrouping::IDC_MOVE_MEMBER, &CPPageAHPStGrouping::OnMoveMember)
    ON_NOTIFY(UDN_DELTAPOS, CPPageAHPStGrouping::IDC_MOVE_GROUP, &CPPageAHPStGrouping::OnMoveGroup)
END_MESSAGE_MAP()

CPPageAHPStGrouping::CPPageAHPStGrouping() : CPPageAHPGroups(IDD) {}

void CPPageAHPStGrouping::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_GROUPS, m_Groups);
    DDX_Control(pDX, IDC_FREE, m_Free);
    DDX_Control(pDX, IDC_BUILDING, m_Building);
}

BOOL CPPageAHPStGrouping::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    // Only the buttons and spin controls are disabled; the tree and the lists stay usable for
    // looking through the groups.
    if (Running())
        Enable(this, {IDC_ADD, IDC_REMOVE, IDC_MAKE_GROUP, IDC_MOVE_MEMBER, IDC_MOVE_GROUP, IDC_DELETE}, FALSE);
    return TRUE;
}

// Redraws everything from the working list. Candidates left in the building list on an earlier
// visit show up as free again, since ReadGroups did not save them.
BOOL CPPageAHPStGrouping::OnSetActive() {
    m_Free.ResetContent();
    m_Building.ResetContent();
    m_Groups.DeleteAllItems();
    int n = 0;
    for (const auto& pGroup : m_lstWork) {
        // Titles follow the position in the list, and a null group still gets its numbered item,
        // without members.
        HTREEITEM hGroup = m_Groups.InsertItem(GroupName(++n));
        for (int i = 0; pGroup && i < pGroup->GetCount(); ++i) m_Groups.InsertItem(pGroup->GetName(i), hGroup);
    }
    FillFree();
    return CPropertyPage::OnSetActive();
}

// Top-level items are groups and their children are members. The item text is the stored subsystem
// name, so it must not be decorated for display. Group titles are not saved, and a group without
// members is kept as an empty table.
void CPPageAHPStGrouping::ReadGroups(CAHPGroupList& groups) {
    groups.clear();
    for (HTREEITEM hGroup = m_Groups.GetRootItem(); hGroup; hGroup = m_Groups.GetNextSiblingItem(hGroup)) {
        auto pGroup = std::make_unique<CHSEASubsystemTable>();
        for (HTREEITEM h = m_Groups.GetChildItem(hGroup); h; h = m_Groups.GetNextSiblingItem(h))
            pGroup->Add(m_Groups.GetItemText(h));
        groups.push_back(std::move(pGroup));
    }
}

// Keeps titles consecutive from 1: after "Group #2" of three is deleted, the former third becomes
// "Group #2". OnMakeGroup relies on this when it numbers by count.
void CPPageAHPStGrouping::RenameGroups() {
    int n = 0;
    for (HTREEITEM h = m_Groups.GetRootItem(); h; h = m_Groups.GetNextSiblingItem(h)) m_Groups.SetItemText(h, GroupName(++n));
}

// Neither this nor OnRemove marks the page modified, because the groups change only when
// OnMakeGroup puts the building list into the tree.
void CPPageAHPStGrouping::OnAdd() { MoveSelected(m_Free, m_Building); }

void CPPageAHPStGrouping::OnRemove() { MoveSelected(m_Building, m_Free); }

void CPPageAHPStGrouping::OnMakeGroup() {
    if (m_Building.GetCount() == 0) return;
    int nRoots = 0;
    for (HTREEITEM h = m_Groups.GetRootItem(); h; h = m_Groups.GetNextSiblingItem(h)) ++nRoots;
    HTREEITEM hGroup = m_Groups.InsertItem(GroupName(nRoots + 1));
    // Members enter the group in the order of the building list, which OnMoveMember lets the user
    // arrange beforehand.
    for (int i = 0; i < m_Building.GetCount(); ++i) m_Groups.InsertItem(ListText(m_Building, i), hGroup);
    m_Building.ResetContent();
    SetModified();
}

void CPPageAHPStGrouping::OnDelete() {
    HTREEITEM hItem = m_Groups.GetSelectedItem();
    if (!hItem) return;
    // An item without a parent is a group. Its members must go to the free list first, since
    // deleting the item deletes its children as well.
    if (!m_Groups.GetParentItem(hItem)) {
        for (HTREEITEM h = m_Groups.GetChildItem(hItem); h; h = m_Groups.GetNextSiblingItem(h))
            m_Free.AddString(m_Groups.GetItemText(h));
        m_Groups.DeleteItem(hItem);
        RenameGroups();
    } else {
        // Removing the last member leaves the group in the tree without members, and no titles
        // shift, so no renaming is needed.
        m_Free.AddString(m_Groups.GetItemText(hItem));
        m_Groups.DeleteItem(hItem);
    }
    SetModified();
}

// Works on the building list only; the members of a finished group keep their order.
void CPPageAHPStGrouping::OnMoveMember(NMHDR* pNMHDR, LRESULT* pResult) {
    MoveWithin(m_Building, reinterpret_cast<NMUPDOWN*>(pNMHDR)->iDelta);
    *pResult = 0;
}

void CPPageAHPStGrouping::OnMoveGroup(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    HTREEITEM hItem = m_Groups.GetSelectedItem();
    if (!hItem || m_Groups.GetParentItem(hItem)) return;
    const bool bUp = reinterpret_cast<NMUPDOWN*>(pNMHDR)->iDelta < 1;
    HTREEITEM hOther = bUp ? m_Groups.GetPrevSiblingItem(hItem) : m_Groups.GetNextSiblingItem(hItem);
    if (!hOther) return;
    // The group is made anew at its new place with its members.
    std::vector<CString> members;
    // Deleting the group takes its children with it, so their names are saved first.
    for (HTREEITEM h = m_Groups.GetChildItem(hItem); h; h = m_Groups.GetNextSiblingItem(h))
        members.push_back(m_Groups.GetItemText(h));
    const CString strText = m_Groups.GetItemText(hItem);
    // Moving up inserts behind the item before the neighbour. With A, B, C, moving C up gives
    // neighbour B and place A, hence A, C, B. Moving B up finds nothing before A, so TVI_FIRST
    // gives B, A, C. Moving down inserts behind the neighbour itself.
    HTREEITEM hAfter = bUp ? m_Groups.GetPrevSiblingItem(hOther) : hOther;
    m_Groups.DeleteItem(hItem);
    HTREEITEM hNew = m_Groups.InsertItem(strText, TVI_ROOT, hAfter ? hAfter : TVI_FIRST);
    for (const CString& s : members) m_Groups.InsertItem(s, hNew);
    // Selecting the new item lets repeated spin clicks carry on moving the same group.
    m_Groups.SelectItem(hNew);
    RenameGroups();
}

// ---- acoustic group -----------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CPPageAHPAcGrouping, CPropertyPage)

BEGIN_MESSAGE_MAP(CPPageAHPAcGrouping, CPropertyPage)
    ON_BN_CLICKED(CPPageAHPAcGrouping::IDC_ADD, &CPPageAHPAcGrouping::OnAdd)
    ON_BN_CLICKED(CPPageAHPAcGrouping::IDC_REMOVE, &CPPageAHPAcGrouping::OnRemove)
    ON_NOTIFY(UDN_DELTAPOS, CPPageAHPAcGrouping::IDC_MOVE_MEMBER, &CPPageAHPAcGrouping::OnMoveMember)
END_MESSAGE_MAP()

CPPageAHPAcGrouping::CPPageAHPAcGrouping() : CPPageAHPGroups(IDD) {}

void CPPageAHPAcGrouping::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FREE, m_Free);
    DDX_Control(pDX, IDC_MEMBERS, m_Members);
}

BOOL CPPageAHPAcGrouping::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    if (Running()) Enable(this, {IDC_ADD, IDC_REMOVE, IDC_MOVE_MEMBER}, FALSE);
    return TRUE;
}

BOOL CPPageAHPAcGrouping::OnSetActive() {
    m_Free.ResetContent();
    m_Members.ResetContent();
    // All working groups are shown as one list, so groups {a, b} and {c} appear as a, b, c and
    // come back from ReadGroups as a single group.
    for (const auto& pGroup : m_lstWork)
        for (int i = 0; pGroup && i < pGroup->GetCount(); ++i) m_Members.AddString(pGroup->GetName(i));
    FillFree();
    return CPropertyPage::OnSetActive();
}

// The result holds exactly one table, an empty one when there are no members.
void CPPageAHPAcGrouping::ReadGroups(CAHPGroupList& groups) {
    auto pGroup = std::make_unique<CHSEASubsystemTable>();
    for (int i = 0; i < m_Members.GetCount(); ++i) pGroup->Add(ListText(m_Members, i));
    groups.clear();
    groups.push_back(std::move(pGroup));
}

// Marks the page modified, unlike the structure page's OnAdd, because the member list here is
// itself the group.
void CPPageAHPAcGrouping::OnAdd() {
    MoveSelected(m_Free, m_Members);
    SetModified();
}

void CPPageAHPAcGrouping::OnRemove() {
    MoveSelected(m_Members, m_Free);
    SetModified();
}

void CPPageAHPAcGrouping::OnMoveMember(NMHDR* pNMHDR, LRESULT* pResult) {
    MoveWithin(m_Members, reinterpret_cast<NMUPDOWN*>(pNMHDR)->iDelta);
    *pResult = 0;
}

// ---- the pages not shown ------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CPPageAHPTargetValue, CPropertyPage)

BEGIN_MESSAGE_MAP(CPPageAHPTargetValue, CPropertyPage)
    ON_NOTIFY(LVN_ITEMCHANGED, CPPageAHPTargetValue::IDC_VALUES, &CPPageAHPTargetValue::OnRowChanged)
    ON_EN_CHANGE(CPPageAHPTargetValue::IDC_VALUE, &CPPageAHPTargetValue::OnValueEdited)
END_MESSAGE_MAP()

CPPageAHPTargetValue::CPPageAHPTargetValue() : CPropertyPage(IDD) { m_psp.dwFlags &= ~PSP_HASHELP; }

void CPPageAHPTargetValue::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_VALUES, m_Values);
}

BOOL CPPageAHPTargetValue::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    m_Values.SetExtendedStyle(m_Values.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    m_Values.InsertColumn(0, "Source subsystem", LVCFMT_LEFT, 150);
    m_Values.InsertColumn(1, "Target value", LVCFMT_LEFT, 80);
    if (Running()) Enable(this, {IDC_VALUE}, FALSE);
    return TRUE;
}

// Rows are rebuilt from the working groups at each activation, while edited values survive by name
// in m_mapEdited. A name held twice gets two rows, and ReadValues keeps the value of the later
// one.
BOOL CPPageAHPTargetValue::OnSetActive() {
    m_Values.DeleteAllItems();
    int nRow = 0;
    for (const CAHPGroupList* pGroups : {m_pStGroups, m_pAcGroups}) {
        if (!pGroups) continue;
        for (const auto& pGroup : *pGroups) {
            for (int i = 0; pGroup && i < pGroup->GetCount(); ++i) {
                const CString strName = pGroup->GetName(i);
                // A value edited before wins over the one the sheet was given; a member without
                // either gets the process's default.
                double dValue = kDefaultTargetValue;
                if (auto it = m_mapEdited.find(strName); it != m_mapEdited.end()) dValue = it->second;
                else if (auto given = m_mapGiven.find(strName); given != m_mapGiven.end()) dValue = given->second;
                CString strValue;
                // ReadValues later parses this text, so a value is kept to one decimal: 2.34 comes
                // back as 2.3.
                strValue.Format("%.1f", dValue);
                m_Values.InsertItem(nRow, strName);
                m_Values.SetItemText(nRow++, 1, strValue);
            }
        }
    }
    // Setting the text raises the edit's change notification at once. The flag makes OnValueEdited
    // ignore it; otherwise the empty text would go into every selected row.
    m_bShowingValue = TRUE;
    SetDlgItemText(IDC_VALUE, "");
    m_bShowingValue = FALSE;
    return CPropertyPage::OnSetActive();
}

void CPPageAHPTargetValue::OnRowChanged(NMHDR* pNMHDR, LRESULT* pResult) {
    const auto* pChange = reinterpret_cast<const NMLISTVIEW*>(pNMHDR);
    *pResult = 0;
    // The list reports all kinds of item changes; only a row that has just become selected passes.
    // When several rows are selected one after another, the edit shows the value of the latest.
    if (!(pChange->uNewState & LVIS_SELECTED) || (pChange->uOldState & LVIS_SELECTED)) return;
    // Showing the row's value is no edit of the other selected rows.
    m_bShowingValue = TRUE;
    SetDlgItemText(IDC_VALUE, m_Values.GetItemText(pChange->iItem, 1));
    m_bShowingValue = FALSE;
}

// Copies the raw text into the selected rows without checking it, since a half-typed number is
// normal here; ReadValues checks it on leaving or applying.
void CPPageAHPTargetValue::OnValueEdited() {
    if (m_bShowingValue) return;
    CString strText;
    GetDlgItemText(IDC_VALUE, strText);
    for (int i = m_Values.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = m_Values.GetNextItem(i, LVNI_SELECTED))
        m_Values.SetItemText(i, 1, strText);
    SetModified();
}

BOOL CPPageAHPTargetValue::ReadValues(std::map<CString, double>& values) {
    // Values are collected in a local map, so a refused row leaves the caller's map unchanged.
    std::map<CString, double> read;
    for (int i = 0; i < m_Values.GetItemCount(); ++i) {
        const CString strText = m_Values.GetItemText(i, 1);
        char* pEnd = nullptr;
        const double dValue = std::strtod(strText.GetString(), &pEnd);
        // Refuses empty or non-numeric text, where strtod consumes nothing, as well as 0 and
        // negative values. Writing the test as a negated comparison also catches NaN, which is not
        // greater than 0.
        if (pEnd == strText.GetString() || !(dValue > 0.0)) {
            AfxMessageBox(kMsgValueNotPositive, MB_OK | MB_ICONERROR);
            // Selecting the refused row also brings its text into the edit through OnRowChanged,
            // if it was not selected already.
            m_Values.SetItemState(i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            return FALSE;
        }
        read[m_Values.GetItemText(i, 0)] = dValue;
    }
    // The map is replaced, not merged. A source no longer in any group loses its edited value, and
    // if it returns later it starts again from m_mapGiven or the default.
    values = std::move(read);
    return TRUE;
}

// Returning FALSE keeps this page active until all values are valid.
BOOL CPPageAHPTargetValue::OnKillActive() {
    if (!ReadValues(m_mapEdited)) return FALSE;
    return CPropertyPage::OnKillActive();
}

BOOL CPPageAHPTargetValue::OnApply() {
    if (!ReadValues(m_mapEdited)) return FALSE;
    return CPropertyPage::OnApply();
}

IMPLEMENT_DYNCREATE(CPPagePostAHP, CPropertyPage)

CPPagePostAHP::CPPagePostAHP() : CPropertyPage(IDD) { m_psp.dwFlags &= ~PSP_HASHELP; }

// The limits are inclusive, so 0.0 and 3.0 both pass, and the two counts share the range of the
// general page's repeat counts.
void CPPagePostAHP::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_VALUE, m_fValue);
    DDV_MinMaxFloat(pDX, m_fValue, 0.0f, 3.0f);
    DDX_Text(pDX, IDC_FIRST_COUNT, m_nFirstCount);
    DDV_MinMaxInt(pDX, m_nFirstCount, 0, kRepeatMax);
    DDX_Text(pDX, IDC_SECOND_COUNT, m_nSecondCount);
    DDV_MinMaxInt(pDX, m_nSecondCount, 0, kRepeatMax);
}

// ---- the sheet ----------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CPSheetAHPSetup, CPropertySheet)

CPSheetAHPSetup::CPSheetAHPSetup(LPCTSTR lpszCaption, CWnd* pParent, UINT nSelectPage)
    : CPropertySheet(lpszCaption, pParent, nSelectPage) {
    m_psh.dwFlags &= ~PSH_HASHELP;
    LinkTargetValues();
}

CPSheetAHPSetup::CPSheetAHPSetup(UINT nIDCaption, CWnd* pParent, UINT nSelectPage)
    : CPropertySheet(nIDCaption, pParent, nSelectPage) {
    m_psh.dwFlags &= ~PSH_HASHELP;
    LinkTargetValues();
}

// The pointers refer to the list objects inside this sheet, not to their contents, so they stay
// good when ReadGroups or CopyAHPGroups refills the lists in place. Both constructors call this.
void CPSheetAHPSetup::LinkTargetValues() {
    m_PageTargetValue.m_pStGroups = &m_PageStGrouping.m_lstWork;
    m_PageTargetValue.m_pAcGroups = &m_PageAcGrouping.m_lstWork;
}

// The two copies are independent: editing changes the working one, while the result copy lets
// GetStGroups return the given groups if the page is never opened.
void CPSheetAHPSetup::SetStGroups(const CAHPGroupList& groups) {
    CopyAHPGroups(groups, m_PageStGrouping.m_lstResult);
    CopyAHPGroups(groups, m_PageStGrouping.m_lstWork);
}

void CPSheetAHPSetup::SetAcGroups(const CAHPGroupList& groups) {
    CopyAHPGroups(groups, m_PageAcGrouping.m_lstResult);
    CopyAHPGroups(groups, m_PageAcGrouping.m_lstWork);
}

// m_mapEdited is what ReadValues replaces; m_mapGiven stays as handed in and serves as the
// fallback for names without an edited value.
void CPSheetAHPSetup::SetTargetValues(const std::map<CString, double>& values) {
    m_PageTargetValue.m_mapGiven = values;
    m_PageTargetValue.m_mapEdited = values;
}

// Call once per sheet, after m_pModel is set, since each call adds the pages again.
void CPSheetAHPSetup::BuildPages() {
    m_PageSetup.m_pModel = m_pModel;
    AddPage(&m_PageSetup);
    AddPage(&m_PageStGrouping);
    AddPage(&m_PageAcGrouping);
    // One call fills both candidate tables, and it must come before a group page is activated,
    // because FillFree lists from them.
    CAutoHP::GetModelSources(GetSystemContext().GetProject(), m_pModel, &m_PageStGrouping.m_tblCandidates,
                             &m_PageAcGrouping.m_tblCandidates);
}
