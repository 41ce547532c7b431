/*
 * Two dialogs choose which subsystems enter or leave a measurement plan, and both show beforehand
 * what the choice means in channels and units. Each list row carries the subsystem's index in the
 * sensor assignment as item data, and the sums of ticked sensors are built from it. Every tick
 * sends a change notification that recounts the figures. The adding dialog compares the need with
 * the free room and writes the chosen subsystems into the plan itself on OK. The removing dialog
 * leaves the plan alone and only shortens the candidate list to the ticked names. Both need their
 * plan set before they are shown.
 */
#include "daq/dialogs/DlgExpPlanSubsystems.h"

#include "app/HSEAProject.h"
#include "app/OrvaneApp.h"
#include "core/SubsystemTable.h"
#include "daq/ExpPlanMapOps.h"
#include "daq/QBXSensorMap.h"
#include "daq/SensorAssignment.h"
#include "expsea/HSEADaqData.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/UiHost.h"

namespace DlgExpPlanSubsystems_cpp {
constexpr UINT IDS_TOO_FEW_CHANNELS = 7696;
constexpr UINT IDS_TOO_FEW_UNITS = 7697;
constexpr UINT IDS_REMOVE_SUBSYSTEMS = 7700;
constexpr UINT IDS_SUBSYSTEM_NO_FIT = 8170; // "%s": the subsystem's name
constexpr UINT IDS_NO_POINT_SENSORS = 8127; // "%s": the names of chosen subsystems without sensors
// An offered subsystem whose experiment earlier plans cover is grey in style 16, others style 1.
constexpr COLORREF kCoveredColour = RGB(128, 128, 128);
constexpr DWORD kCoveredStyle = 16;
constexpr DWORD kOfferedStyle = 1;

void SetRatio(CWnd* pDialog, int nID, int a, int b) {
    CString s;
    s.Format("%d/%d", a, b);
    pDialog->SetDlgItemText(nID, s);
}

void SetUpList(CListCtrl& list, LPCTSTR lpszFirst) {
    // The new bits are added to the styles the control already has, so none of those is lost.
    list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_CHECKBOXES | LVS_EX_GRIDLINES);
    list.InsertColumn(0, lpszFirst, LVCFMT_LEFT, 200);
    list.InsertColumn(1, "Sensors", LVCFMT_RIGHT, 50);
}

// Generic: the styled list keeps its style records in the control's item data and answers the
// caller's item data through its own members, which a CListCtrl reference would bypass.
template <class List>
int CheckedSensors(const List& list, const CSensorAssignment* pAssign) {
    // Item data must be an index into this assignment. A null assignment gives 0, whatever is
    // ticked.
    int n = 0;
    for (int i = 0; pAssign && i < list.GetItemCount(); ++i)
        if (list.GetCheck(i)) n += pAssign->GetSensorCount(static_cast<int>(list.GetItemData(i)));
    return n;
}
} // namespace DlgExpPlanSubsystems_cpp

// ---- adding subsystems --------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgExpPlanAddSubsystem, CDialog)
    ON_BN_CLICKED(CDlgExpPlanAddSubsystem::IDC_SHOW_ALL, &CDlgExpPlanAddSubsystem::OnShowAll)
    ON_BN_CLICKED(CDlgExpPlanAddSubsystem::IDC_CHECK_ALL, &CDlgExpPlanAddSubsystem::OnCheckAll)
    ON_NOTIFY(LVN_ITEMCHANGED, CDlgExpPlanAddSubsystem::IDC_RESPONSES, &CDlgExpPlanAddSubsystem::OnItemChanged)
    ON_NOTIFY(LVN_ITEMCHANGED, CDlgExpPlanAddSubsystem::IDC_SOURCES, &CDlgExpPlanAddSubsystem::OnItemChanged)
END_MESSAGE_MAP()

CDlgExpPlanAddSubsystem::CDlgExpPlanAddSubsystem(CWnd* pParent) : CDialog(IDD, pParent) {
    CHSEAProject* pProject = GetCurrentProject();
    m_pData = pProject ? pProject->GetDAQData(TRUE) : nullptr;
}

// The free counts are taken once, here: a plan of 64 channels with 20 in use gives 44. A null plan
// gives 0 for both, and FillLists then leaves the lists empty.
void CDlgExpPlanAddSubsystem::SetPlan(CQBXSensorMap* pPlan) {
    m_pPlan = pPlan;
    m_nFreeChannels = pPlan ? pPlan->GetChannelCount() - pPlan->GetChannelsInUse() : 0;
    m_nFreeUnits = pPlan ? pPlan->GetUnitCount() - pPlan->GetUnitsInUse() : 0;
}

void CDlgExpPlanAddSubsystem::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_RESPONSES, m_Responses);
    DDX_Control(pDX, IDC_SOURCES, m_Sources);
    DDX_Text(pDX, IDC_SOURCE, m_strSource);
    DDX_Check(pDX, IDC_SHOW_ALL, m_bShowAll);
}

BOOL CDlgExpPlanAddSubsystem::OnInitDialog() {
    // The base call runs DoDataExchange, which attaches the list controls; columns and rows can be
    // added only after it.
    CDialog::OnInitDialog();
    DlgExpPlanSubsystems_cpp::SetUpList(m_Responses, "Subsystem");
    DlgExpPlanSubsystems_cpp::SetUpList(m_Sources, "Src. Subsystem");
    FillLists();
    // The source itself may need channels even when both lists are empty and send no notification,
    // so the first count is made explicitly.
    Count();
    return TRUE;
}

// The subsystems the source's experiments reach (grey in style 16 when earlier plans cover the
// experiment, else style 1) and the other source subsystems, each new item at the top, unchecked.
void CDlgExpPlanAddSubsystem::FillLists() {
    using namespace DlgExpPlanSubsystems_cpp;
    // Refilling drops all earlier ticks, because every row is made anew and unchecked.
    m_Responses.DeleteAllItems();
    m_Sources.DeleteAllItems();
    if (!m_pData || !m_pPlan) return;
    const CSensorAssignment* pAssign = m_pData->GetSensorAssignment();
    // Generic: the styled list's own item members keep its style records in step.
    auto insert = [pAssign](auto& list, const CPlanSubsystemOffer& o) {
        // Everything after the insertion addresses the new item as row 0, so a row must be
        // finished, colours included, before the next one goes in.
        list.InsertItem(0, o.strName);
        CString s;
        s.Format("%d", pAssign ? pAssign->GetSensorCount(o.nAssignIndex) : 0);
        list.SetItemText(0, 1, s);
        // CheckedSensors reads this index back to find the sensor count of a ticked row.
        list.SetItemData(0, static_cast<DWORD_PTR>(o.nAssignIndex));
        list.SetCheck(0, FALSE);
    };
    for (const CPlanSubsystemOffer& o : CollectPlanResponseOffers(*m_pData, *m_pPlan, m_strSource, m_bShowAll)) {
        insert(m_Responses, o);
        // Colour and style are kept per cell, so both columns are set.
        for (int c = 0; c < 2; ++c) {
            if (o.bCovered) m_Responses.SetItemTextColor(0, c, kCoveredColour);
            m_Responses.SetItemStyle(0, c, o.bCovered ? kCoveredStyle : kOfferedStyle);
        }
    }
    for (const CPlanSubsystemOffer& o : CollectPlanSourceOffers(*m_pData, *m_pPlan, m_strSource)) insert(m_Sources, o);
}

int CDlgExpPlanAddSubsystem::SensorCount(LPCTSTR lpszName) const {
    const CSensorAssignment* pAssign = m_pData ? m_pData->GetSensorAssignment() : nullptr;
    // An unknown name or a missing assignment counts as no sensors.
    const int i = pAssign ? pAssign->Find(lpszName) : -1;
    return i < 0 ? 0 : pAssign->GetSensorCount(i);
}

// The source is counted only while the plan does not hold it yet. With 6 sensors on a new source
// and ticked rows of 8 and 4 the result is 18; with the source already in the plan it is 12.
int CDlgExpPlanAddSubsystem::GetNeededChannels() const {
    using namespace DlgExpPlanSubsystems_cpp;
    const CSensorAssignment* pAssign = m_pData ? m_pData->GetSensorAssignment() : nullptr;
    int n = m_pPlan && !m_pPlan->HasSubsystem(m_strSource) ? SensorCount(m_strSource) : 0;
    // Before the controls are attached there are no rows to ask, and the source alone is counted.
    if (m_Responses.GetSafeHwnd()) n += CheckedSensors(m_Responses, pAssign) + CheckedSensors(m_Sources, pAssign);
    return n;
}

void CDlgExpPlanAddSubsystem::Count() {
    const int nChannels = GetNeededChannels();
    DlgExpPlanSubsystems_cpp::SetRatio(this, IDC_CHANNELS, nChannels, m_nFreeChannels);
    // A unit is reckoned as two channels, so 18 needed channels show as 9 units.
    DlgExpPlanSubsystems_cpp::SetRatio(this, IDC_UNITS, nChannels / 2, m_nFreeUnits);
}

void CDlgExpPlanAddSubsystem::OnShowAll() {
    // Brings the check box into m_bShowAll, which FillLists passes on when it collects the offers.
    UpdateData(TRUE);
    FillLists();
    Count();
}

void CDlgExpPlanAddSubsystem::OnCheckAll() {
    const BOOL bCheck = IsDlgButtonChecked(IDC_CHECK_ALL);
    // Only the response list follows this box; ticks among the other sources stay as they are.
    for (int i = 0; i < m_Responses.GetItemCount(); ++i) m_Responses.SetCheck(i, bCheck);
    Count();
}

// Serves both lists. The total is computed afresh from all rows, so it does not matter which item
// changed or how.
void CDlgExpPlanAddSubsystem::OnItemChanged(NMHDR*, LRESULT* pResult) {
    if (pResult) *pResult = 0;
    Count();
}

void CDlgExpPlanAddSubsystem::OnOK() {
    using namespace DlgExpPlanSubsystems_cpp;
    // Both capacity checks come before the first assignment, so a choice that is too large leaves
    // the plan untouched and the dialog open.
    const int nChannels = GetNeededChannels();
    if (m_nFreeChannels < nChannels) {
        AfxMessageBox(IDS_TOO_FEW_CHANNELS, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (m_nFreeUnits < nChannels / 2) {
        AfxMessageBox(IDS_TOO_FEW_UNITS, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (!m_pPlan || !m_pData) return;
    CStringArray names;
    names.Add(m_strSource);
    // Only check states and texts are read here, not item data, so plain CListCtrl pointers will
    // do for both lists.
    for (CListCtrl* pList : {static_cast<CListCtrl*>(&m_Responses), &m_Sources})
        for (int i = 0; i < pList->GetItemCount(); ++i)
            if (pList->GetCheck(i)) names.Add(pList->GetItemText(i, 0));
    const CSensorAssignment& assign = *m_pData->GetSensorAssignment();
    // A chosen subsystem without sensors at its local points brings nothing into the plan; the
    // user is told which and where its sensors are put (one the plan holds already is left alone).
    CString strWithout;
    // Set once at least one subsystem has been assigned. If one chosen name has no sensors and
    // another has 4, the message names the first and the dialog still closes.
    BOOL bWired = FALSE;
    for (INT_PTR k = 0; k < names.GetSize(); ++k) {
        const int i = assign.Find(names[k]);
        if (i < 0 || assign.GetSensorCount(i) == 0) {
            if (!m_pPlan->HasSubsystem(names[k])) strWithout += (strWithout.IsEmpty() ? "" : ", ") + names[k];
            continue;
        }
        if (!m_pPlan->AssignSubsystem(assign, i)) {
            CString s;
            s.Format(IDS_SUBSYSTEM_NO_FIT, names[k].GetString());
            AfxMessageBox(s, MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        bWired = TRUE;
    }
    if (!strWithout.IsEmpty()) {
        CString s;
        s.Format(IDS_NO_POINT_SENSORS, strWithout.GetString());
        AfxMessageBox(s, MB_OK | MB_ICONEXCLAMATION);
        // Nothing went into the plan: the dialog stays for another choice.
        if (!bWired) return;
    }
    CDialog::OnOK();
}

// ---- removing subsystems ------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgExpPlanDelSubsystem, CDialog)
    ON_BN_CLICKED(CDlgExpPlanDelSubsystem::IDC_CHECK_ALL, &CDlgExpPlanDelSubsystem::OnCheckAll)
    ON_NOTIFY(LVN_ITEMCHANGED, CDlgExpPlanDelSubsystem::IDC_LIST, &CDlgExpPlanDelSubsystem::OnItemChanged)
END_MESSAGE_MAP()

CDlgExpPlanDelSubsystem::CDlgExpPlanDelSubsystem(CWnd* pParent) : CDialog(IDD, pParent) {
    CHSEAProject* pProject = GetCurrentProject();
    CHSEADaqData* pData = pProject ? pProject->GetDAQData(FALSE) : nullptr;
    m_pAssign = pData ? pData->GetSensorAssignment() : nullptr;
}

// Totals are kept here rather than free counts; GetFreeChannels asks the plan for its use each
// time.
void CDlgExpPlanDelSubsystem::SetPlan(CQBXSensorMap* pPlan) {
    m_pPlan = pPlan;
    m_nChannelCount = pPlan ? pPlan->GetChannelCount() : 0;
    m_nUnitCount = pPlan ? pPlan->GetUnitCount() : 0;
}

void CDlgExpPlanDelSubsystem::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LIST, m_List);
}

BOOL CDlgExpPlanDelSubsystem::OnInitDialog() {
    CDialog::OnInitDialog();
    DlgExpPlanSubsystems_cpp::SetUpList(m_List, "Subsystem");
    for (int k = 0; m_pCandidates && m_pAssign && k < m_pCandidates->GetCount(); ++k) {
        const int i = m_pAssign->Find(m_pCandidates->GetName(k));
        // A candidate unknown to the assignment gets no row. OnOK goes by rows, so such a name
        // stays among the candidates.
        if (i < 0) continue;
        m_List.InsertItem(0, m_pCandidates->GetName(k));
        CString s;
        s.Format("%d", m_pAssign->GetSensorCount(i));
        m_List.SetItemText(0, 1, s);
        // The index goes in before the tick, since ticking triggers a recount that reads it.
        m_List.SetItemData(0, static_cast<DWORD_PTR>(i));
        m_List.SetCheck(0, TRUE);
    }
    // Matches the rows, which all start ticked.
    CheckDlgButton(IDC_CHECK_ALL, BST_CHECKED);
    Count();
    return TRUE;
}

// Gives the channels that would be free once the ticked subsystems were gone: 64 in all, 40 in use
// and 12 ticked sensors make 36, shown as 36/64.
int CDlgExpPlanDelSubsystem::GetFreeChannels() const {
    const int nInUse = m_pPlan ? m_pPlan->GetChannelsInUse() : 0;
    return m_nChannelCount - nInUse + DlgExpPlanSubsystems_cpp::CheckedSensors(m_List, m_pAssign);
}

void CDlgExpPlanDelSubsystem::Count() {
    const int nFree = GetFreeChannels();
    DlgExpPlanSubsystems_cpp::SetRatio(this, IDC_CHANNELS, nFree, m_nChannelCount);
    DlgExpPlanSubsystems_cpp::SetRatio(this, IDC_UNITS, nFree / 2, m_nUnitCount);
}

void CDlgExpPlanDelSubsystem::OnCheckAll() {
    const BOOL bCheck = IsDlgButtonChecked(IDC_CHECK_ALL);
    for (int i = 0; i < m_List.GetItemCount(); ++i) m_List.SetCheck(i, bCheck);
    Count();
}

void CDlgExpPlanDelSubsystem::OnItemChanged(NMHDR*, LRESULT* pResult) {
    if (pResult) *pResult = 0;
    Count();
}

// Unticked names are taken out of the caller's candidate list, so what remains is what was
// confirmed for removal. Declining the question keeps the dialog open and the list unchanged.
void CDlgExpPlanDelSubsystem::OnOK() {
    if (AfxMessageBox(DlgExpPlanSubsystems_cpp::IDS_REMOVE_SUBSYSTEMS, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return;
    // The loop runs over the control's rows, so removing names from the candidates does not shift
    // its index.
    for (int i = 0; m_pCandidates && i < m_List.GetItemCount(); ++i)
        if (!m_List.GetCheck(i)) m_pCandidates->Remove(m_List.GetItemText(i, 0));
    CDialog::OnOK();
}
