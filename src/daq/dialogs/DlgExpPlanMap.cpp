/*
 * Edits one experiment plan as a grid of channels, with a second window on the same base class
 * that builds a plan from ticked cables. The work is done on m_Working, a copy; the stored plan
 * changes when StoreFromEditor runs. BuildGrid lays out the fixed part of the grid from the plan's
 * slot group, and RefreshContents fills in sensors and subsystems, so the first must have run
 * before the second and again whenever the group changes. Moves, drops and removals change
 * m_Working through plan operations and then refresh the contents. Each window is a single
 * modeless instance that deletes itself when it is destroyed.
 */
#include "daq/dialogs/DlgExpPlanMap.h"

#include <algorithm>

#include "app/HSEAProject.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "core/SubsystemTable.h"
#include "daq/ExpPlanIO.h"
#include "daq/ExpPlanMapOps.h"
#include "daq/dialogs/DlgAssignCables.h"
#include "daq/dialogs/DlgExpPlanList.h"
#include "daq/dialogs/DlgExpPlanSubsystems.h"
#include "daq/dialogs/DlgRegQBXQtu.h"
#include "daq/dialogs/ExpPlanApply.h"
#include "expsea/HSEADaqData.h"
#include "platform/base/Archive.h"
#include "platform/base/File.h"
#include "platform/base/GlobalMemory.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/UiHost.h"
#include "views/NetworkFrame.h"
#include "views/data/HSEANetwork.h"

namespace DlgExpPlanMap_cpp {
constexpr UINT IDS_OK_NEW = 7698;
constexpr UINT IDS_OK_EDIT = 7699;
constexpr UINT IDS_DRAG_TIP = 7349;
constexpr UINT IDS_TIP_COPY = 7558;
constexpr UINT IDS_TIP_UP = 7674;
constexpr UINT IDS_TIP_DOWN = 7575;
constexpr UINT IDS_TIP_DRAG = 7702;
constexpr UINT IDS_TIP_PASTE = 7701;
constexpr UINT IDS_REMOVE_SUBSYSTEM = 8171; // "%s": the subsystem
constexpr UINT IDS_GROUP_NAME = 8178;       // "%d": the slot group's number
constexpr UINT IDS_CABLE_COUNT = 8192;      // "%d", "%d": the unit count, the ticked cables
constexpr UINT IDS_NO_CLIPBOARD_TEXT = 7024;
constexpr UINT IDS_CLIPBOARD_BUSY = 7028;
constexpr UINT IDS_DONE = 7555;
constexpr UINT IDI_COPY = 6092;
constexpr UINT IDI_UP = 6094;
constexpr UINT IDI_DOWN = 6090;
constexpr UINT IDI_DRAG = 6091;
constexpr UINT IDI_PASTE = 6093;

constexpr COLORREF kHeaderColour = RGB(204, 255, 204);
constexpr COLORREF kUnitColour = RGB(255, 255, 204);
// Text colour of a sensor whose entry is flagged as newly assigned; kInputColour does the same for
// a subsystem that the project counts as an input.
constexpr COLORREF kNewSensorColour = RGB(0, 0, 255);
constexpr COLORREF kInputColour = RGB(255, 0, 0);
constexpr COLORREF kTextColour = RGB(0, 0, 0);

// The editor and the cable map have separate instance pointers, so both can be open at once.
// PostNcDestroy compares with both, because the two classes share it.
CDlgExpPlanMap* g_pEditor = nullptr;
CDlgExpPlanCableMap* g_pCableMap = nullptr;

// The plan list enables one of its commands by whether the editor exists, so it must be told after
// the editor opens and after it has gone.
void RefreshPlanListCommands() {
    if (CDlgExpPlanList* pList = CDlgExpPlanList::GetInstance()) pList->RefreshCommandStates();
}
} // namespace DlgExpPlanMap_cpp

BEGIN_MESSAGE_MAP(CDlgExpPlanMap, CDialog)
    ON_WM_SIZE()
    ON_WM_CLOSE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_BN_CLICKED(CDlgExpPlanMap::IDC_UP, &CDlgExpPlanMap::OnUp)
    ON_BN_CLICKED(CDlgExpPlanMap::IDC_DOWN, &CDlgExpPlanMap::OnDown)
    ON_BN_CLICKED(CDlgExpPlanMap::IDC_DRAG, &CDlgExpPlanMap::OnDrag)
    ON_BN_CLICKED(CDlgExpPlanMap::IDC_REMOVE, &CDlgExpPlanMap::OnRemoveSubsystem)
    ON_BN_CLICKED(CDlgExpPlanMap::IDC_GROUP, &CDlgExpPlanMap::OnSlotGroup)
    ON_BN_CLICKED(CDlgExpPlanMap::IDC_COPY, &CDlgExpPlanMap::OnCopy)
    ON_BN_CLICKED(CDlgExpPlanMap::IDC_PASTE, &CDlgExpPlanMap::OnPaste)
    ON_BN_CLICKED(CDlgExpPlanMap::IDC_OK, &CDlgExpPlanMap::OnPlanOK)
    ON_CBN_SELENDOK(CDlgExpPlanMap::IDC_NETWORKS, &CDlgExpPlanMap::OnNetworkChosen)
END_MESSAGE_MAP()

// ---- the editor ---------------------------------------------------------------------------------

CDlgExpPlanMap::CDlgExpPlanMap(UINT nIDTemplate) : CDialog(nIDTemplate, nullptr) {
    m_pProject = GetCurrentProject();
    m_pData = m_pProject ? m_pProject->GetDAQData(TRUE) : nullptr;
    m_nMaxChannels = PlanMapChannelLimit(GetDaqMaxChannels());
    // A new plan starts on the first slot group; without data or groups pFirst is null. SetPlan
    // and OnSlotGroup can put the working plan on another group later.
    const CQBXQtuListArray* pGroups = m_pData ? m_pData->GetQtuLists() : nullptr;
    const CQBXQtuList* pFirst = pGroups && pGroups->GetSize() > 0 ? pGroups->GetAt(0) : nullptr;
    if (m_pData && m_pData->GetSensorMapList()) m_Working.SetName(m_pData->GetSensorMapList()->MakeUniqueName(nullptr));
    m_Working.Refresh(pFirst);
    m_font.SetFaceName("MS UI Gothic").SetSize(9).SetCharSet(128);
    m_boldFont.SetFaceName("MS UI Gothic").SetSize(9).SetCharSet(128).SetWeight(700);
}

// In a destructor the call runs this class's own ClearInstance. The cable map therefore needs its
// own call in its own destructor to clear g_pCableMap.
CDlgExpPlanMap::~CDlgExpPlanMap() { ClearInstance(); }

void CDlgExpPlanMap::ClearInstance() {
    if (DlgExpPlanMap_cpp::g_pEditor == this) DlgExpPlanMap_cpp::g_pEditor = nullptr;
}

CDlgExpPlanMap* CDlgExpPlanMap::ShowInstance(CWnd* pParent) {
    using DlgExpPlanMap_cpp::g_pEditor;
    // An open editor is returned with its present plan and mode; the caller then switches it with
    // SetMode and SetPlan.
    if (g_pEditor) return g_pEditor;
    auto* pDialog = new CDlgExpPlanMap(IDD);
    g_pEditor = pDialog;
    if (!pDialog->Create(IDD, pParent)) {
        g_pEditor = nullptr;
        delete pDialog;
        return nullptr;
    }
    pDialog->ShowWindow(SW_SHOW);
    DlgExpPlanMap_cpp::RefreshPlanListCommands();
    return pDialog;
}

CDlgExpPlanMap* CDlgExpPlanMap::GetInstance() { return DlgExpPlanMap_cpp::g_pEditor; }

// DestroyWindow runs PostNcDestroy, which clears the pointer and deletes the object. The plan list
// is refreshed afterwards, when GetInstance already returns null. A member function that calls
// this must not touch the object again.
void CDlgExpPlanMap::CloseInstance() {
    if (CDlgExpPlanMap* p = DlgExpPlanMap_cpp::g_pEditor) p->DestroyWindow();
    DlgExpPlanMap_cpp::RefreshPlanListCommands();
}

void CDlgExpPlanMap::PostNcDestroy() {
    // Only a window made by ShowInstance is the instance; it deletes itself.
    if (DlgExpPlanMap_cpp::g_pEditor == this || DlgExpPlanMap_cpp::g_pCableMap == this) {
        ClearInstance();
        delete this;
    }
}

void CDlgExpPlanMap::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_NETWORKS, m_Networks);
    // Name and comments are optional controls; a template without them leaves the two strings
    // untouched.
    if (GetDlgItem(IDC_NAME)) DDX_Text(pDX, IDC_NAME, m_strName);
    if (GetDlgItem(IDC_COMMENTS)) DDX_Text(pDX, IDC_COMMENTS, m_strComments);
}

BOOL CDlgExpPlanMap::OnInitDialog() {
    using namespace DlgExpPlanMap_cpp;
    CDialog::OnInitDialog();
    m_Grid.SubclassDlgItem(IDC_GRID, this);
    m_Grid.Initialize();
    struct Icon {
        CSXButton& button;
        UINT nID, nIcon, nTip;
    };
    const Icon icons[] = {{m_Copy, IDC_COPY, IDI_COPY, IDS_TIP_COPY},
                          {m_Up, IDC_UP, IDI_UP, IDS_TIP_UP},
                          {m_Down, IDC_DOWN, IDI_DOWN, IDS_TIP_DOWN},
                          {m_Drag, IDC_DRAG, IDI_DRAG, IDS_TIP_DRAG},
                          {m_Paste, IDC_PASTE, IDI_PASTE, IDS_TIP_PASTE}};
    const BOOL bTips = m_ToolTip.Create(this);
    for (const Icon& icon : icons) {
        // Buttons that the template lacks are skipped, so one table can serve different templates.
        if (!GetDlgItem(static_cast<int>(icon.nID))) continue;
        icon.button.SubclassDlgItem(icon.nID, this);
        icon.button.SetIcon(icon.nIcon, 16, 16);
        if (bTips) m_ToolTip.AddTool(&icon.button, icon.nTip);
    }
    if (bTips) m_ToolTip.Activate(TRUE);
    m_Tip.Create(this);
    m_Tip.SetFont(GetFont());
    m_Tip.SetOffset(10, -10);
    m_Tip.SetCaptureMouse(FALSE);
    // The strings must be loaded from the working plan before UpdateData(FALSE) puts them into the
    // controls.
    m_strName = m_Working.GetName();
    m_strComments = m_Working.GetComments();
    UpdateData(FALSE);
    UpdateGroupButton();
    // The grid is sized and given its fixed columns first. RefreshContents stops at the first
    // channel whose columns are not there, so the other order would leave the grid empty.
    BuildGrid();
    RefreshContents();
    FillNetworkList();
    return TRUE;
}

void CDlgExpPlanMap::UpdateGroupButton() {
    CString s;
    s.Format(DlgExpPlanMap_cpp::IDS_GROUP_NAME, m_Working.GetNumber());
    if (CWnd* p = GetDlgItem(IDC_GROUP)) p->SetWindowText(s);
}

// Refills the list and selects the working plan's network again by its exact name. A plan without
// a network, or with one no longer in the project, leaves nothing selected.
void CDlgExpPlanMap::FillNetworkList() {
    if (!m_Networks.GetSafeHwnd()) return;
    m_Networks.ResetContent();
    for (int i = 0; m_pProject && i < m_pProject->GetNetworkCount(); ++i)
        if (CHSEANetwork* pNetwork = m_pProject->GetNetwork(i)) m_Networks.AddString(pNetwork->GetName());
    const int n = m_Networks.FindStringExact(-1, m_Working.GetNetwork());
    if (!m_Working.GetNetwork().IsEmpty() && n >= 0) m_Networks.SetCurSel(n);
}

// Builds the grid anew: blocks of columns side by side, each with kPlanMapRows rows, and in them
// the slot or cable, the unit serial and the channel number. The sensor and subsystem columns get
// their style here and their text in RefreshContents. Since all cells are made again, ticks in the
// cable map are lost.
void CDlgExpPlanMap::BuildGrid() {
    using namespace DlgExpPlanMap_cpp;
    if (!m_Grid.GetSafeHwnd()) return;
    CWaitCursor wait;
    // Drawing is held back during the many cell changes; the earlier lock state is put back at the
    // end, followed by one redraw.
    const BOOL bLocked = m_Grid.LockUpdate(TRUE);
    const int nBlocks = PlanMapBlockCount(m_nMaxChannels);
    m_Grid.SetRowCount(0, GX_NOREDRAW);
    m_Grid.SetColCount(0, GX_NOREDRAW);
    m_Grid.SetRowCount(kPlanMapRows, GX_NOREDRAW);
    m_Grid.SetColCount(static_cast<ROWCOL>(nBlocks * kPlanMapBlockCols), GX_NOREDRAW);
    m_Grid.SetRowHeight(0, kPlanMapRows, 15, nullptr, GX_NOREDRAW);
    m_Grid.SetColWidth(0, 0, 10, nullptr, GX_NOREDRAW);
    m_Grid.SetStyleRange(CGXRange(1, 0, kPlanMapRows, 0), CGXStyle().SetValue(""), gxOverride, 0, GX_NOREDRAW);
    const char* const headers[] = {IsCableMap() ? "Cable" : "Slot", "QTU", "CH#", "Sensor", "Subsystem"};
    const int widths[] = {IsCableMap() ? 80 : 50, 45, 35, 60, 150};
    CGXStyle header;
    header.SetInterior(kHeaderColour).SetFont(m_boldFont).SetReadOnly(TRUE);
    CGXStyle cell;
    cell.SetFont(m_font).SetReadOnly(TRUE).SetVerticalAlignment(DT_VCENTER);
    for (int k = 0; k < nBlocks; ++k)
        for (int j = 0; j < kPlanMapBlockCols; ++j) {
            // Column 0 is the row header, hence the + 1. With five columns to a block, the QTU
            // column (j = 1) of the second block (k = 1) is column 1 * 5 + 1 + 1 = 7.
            const auto nCol = static_cast<ROWCOL>(k * kPlanMapBlockCols + j + 1);
            m_Grid.SetColWidth(nCol, nCol, widths[j], nullptr, GX_NOREDRAW);
            m_Grid.SetStyleRange(CGXRange(0, nCol), CGXStyle(header).SetValue(headers[j]), gxOverride, 0, GX_NOREDRAW);
            m_Grid.SetStyleRange(CGXRange(1, nCol, kPlanMapRows, nCol), cell, gxOverride, 0, GX_NOREDRAW);
        }
    for (int c = 0; c < m_nMaxChannels; ++c) {
        tagSENSORMAP entry;
        // A channel for which the slot group gives no entry keeps its blank cells.
        if (!m_Working.GetEntry(c, entry)) continue;
        int nRow = 0, nCol = 0;
        PlanMapCellOfChannel(c, nRow, nCol);
        const auto r = static_cast<ROWCOL>(nRow);
        const auto col = static_cast<ROWCOL>(nCol);
        CString s;
        // Eight channels form one slot, whose cell is merged over their rows and cut off at the
        // last row. Channel 16 starts the third, shown as "Slot 3" or, in the cable map, as "Cable
        // 3".
        if (c % 8 == 0) {
            const auto nLast = static_cast<ROWCOL>(std::min(nRow + 7, kPlanMapRows));
            CGXStyle slot(cell);
            slot.SetInterior(kHeaderColour).SetHorizontalAlignment(DT_CENTER);
            if (IsCableMap()) {
                s.Format("Cable %d\n", c / 8 + 1);
                // The one kind of cell in this grid that the user can change. The check box holds
                // "1" when ticked and "0" when not, which is what GetTickedCables reads back.
                slot.SetControl(GX_IDS_CTRL_CHECKBOX).SetReadOnly(FALSE).SetChoiceList(s).SetValue("0");
            } else {
                s.Format("Slot %d", c / 8 + 1);
                slot.SetValue(s);
            }
            m_Grid.SetStyleRange(CGXRange(r, col), slot, gxOverride, 0, GX_NOREDRAW);
            m_Grid.SetCoveredCellsRowCol(r, col, nLast, col, GX_NOREDRAW);
        }
        // Two channels share one unit, so the serial is written at the even channel and its cell
        // is merged with the row below.
        if (c % 2 == 0) {
            m_Grid.SetStyleRange(CGXRange(r, col + 1), CGXStyle(cell).SetInterior(kUnitColour).SetValue(entry.strQtuSerial),
                                 gxOverride, 0, GX_NOREDRAW);
            m_Grid.SetCoveredCellsRowCol(r, col + 1, r + 1, col + 1, GX_NOREDRAW);
        }
        // Channels are stored from 0 and shown from 1: a stored 0 appears as 1.
        s.Format("%d", entry.nChannel + 1);
        m_Grid.SetStyleRange(CGXRange(r, col + 2), CGXStyle(cell).SetInterior(kUnitColour).SetValue(s), gxOverride, 0,
                             GX_NOREDRAW);
    }
    m_Grid.LockUpdate(bLocked);
    m_Grid.Redraw();
}

// Writes sensor and subsystem of all channels, blank ones too, so that text left from before a
// move or removal disappears. Colours are set each time for the same reason: a cell that was blue
// or red returns to black when its new content calls for it.
void CDlgExpPlanMap::RefreshContents() {
    using namespace DlgExpPlanMap_cpp;
    if (!m_Grid.GetSafeHwnd()) return;
    CWaitCursor wait;
    const BOOL bLocked = m_Grid.LockUpdate(TRUE);
    const ROWCOL nCols = m_Grid.GetColCount();
    for (int c = 0; c < m_nMaxChannels; ++c) {
        int nRow = 0, nCol = 0;
        PlanMapCellOfChannel(c, nRow, nCol);
        const auto r = static_cast<ROWCOL>(nRow);
        const auto col = static_cast<ROWCOL>(nCol);
        // The subsystem is the last column used, four to the right of the block's first. If the
        // grid does not reach that far, the channel has no place in it and the loop ends.
        if (col + 4 > nCols) break;
        tagSENSORMAP entry;
        const BOOL bEntry = m_Working.GetEntry(c, entry);
        const BOOL bInput = bEntry && m_pProject && !entry.strSubsystem.IsEmpty() &&
                            m_pProject->IsInputSubsystem(entry.strSubsystem);
        m_Grid.SetStyleRange(CGXRange(r, col + 3),
                             CGXStyle()
                                 .SetValue(bEntry ? entry.strSensor : CString())
                                 .SetTextColor(bEntry && entry.nNewlyAssigned ? kNewSensorColour : kTextColour),
                             gxOverride, 0, GX_NOREDRAW);
        m_Grid.SetStyleRange(CGXRange(r, col + 4),
                             CGXStyle()
                                 .SetValue(bEntry ? entry.strSubsystem : CString())
                                 .SetTextColor(bInput ? kInputColour : kTextColour),
                             gxOverride, 0, GX_NOREDRAW);
    }
    m_Grid.LockUpdate(bLocked);
    m_Grid.Redraw();
}

// Should be called before SetPlan, which acts on m_nMode. In measurement mode the name and the
// commands that move or remove are disabled while the comments stay editable, since
// StoreFromEditor writes those back.
void CDlgExpPlanMap::SetMode(int nMode) {
    using namespace DlgExpPlanMap_cpp;
    m_nMode = nMode;
    if (!GetSafeHwnd()) return;
    if (nMode == kModeNew || nMode == kModeEdit) {
        CString s;
        s.LoadString(nMode == kModeNew ? IDS_OK_NEW : IDS_OK_EDIT);
        if (CWnd* p = GetDlgItem(IDC_OK)) p->SetWindowText(s);
    }
    const BOOL bEdit = nMode != kModeMeasure;
    for (int nID : {IDC_NAME, IDC_REMOVE, IDC_UP, IDC_DOWN, IDC_DRAG, IDC_GROUP})
        if (CWnd* p = GetDlgItem(nID)) p->EnableWindow(bEdit);
    // The list shows the networks made since the editor opened.
    FillNetworkList();
}

// Null leaves the editor as it is, which for a fresh editor means the empty plan from the
// constructor. Otherwise the plan is copied, so edits reach the stored one through StoreFromEditor
// alone; m_pEdited remembers which one that is.
void CDlgExpPlanMap::SetPlan(CQBXSensorMap* pPlan) {
    if (!pPlan) return;
    m_pEdited = pPlan;
    m_Working = *pPlan;
    // The copy keeps the working plan's own counts: they follow the plan's slot group.
    if (const CQBXQtuListArray* pGroups = m_pData ? m_pData->GetQtuLists() : nullptr)
        if (const CQBXQtuList* pGroup = FindQtuListByNumber(*pGroups, m_Working.GetNumber())) m_Working.Refresh(pGroup);
    // Fetches what the user has typed. In new mode that name and those comments are kept and the
    // name goes onto the copy; in the other modes the plan's own values replace them.
    if (GetSafeHwnd()) UpdateData(TRUE);
    if (m_nMode == kModeEdit || m_nMode == kModeMeasure) {
        m_strName = m_Working.GetName();
        m_strComments = m_Working.GetComments();
    } else if (m_nMode == kModeNew) {
        m_Working.SetName(m_strName);
        OfferCoveredSubsystems();
    }
    // The kept channel numbers belong to the previous plan and would make the next move act on the
    // wrong rows.
    m_Selected.RemoveAll();
    if (!GetSafeHwnd()) return;
    UpdateGroupButton();
    BuildGrid();
    RefreshContents();
    FillNetworkList();
    UpdateData(FALSE);
}

// A new plan made from an earlier one need not measure again what the earlier plans covered:
// the delete-subsystem dialog offers those subsystems, and the confirmed ones leave the plan.
void CDlgExpPlanMap::OfferCoveredSubsystems() {
    if (!m_pData) return;
    CHSEASubsystemTable covered;
    // With nothing covered by earlier plans no dialog appears.
    if (CollectCoveredPlanSubsystems(m_Working, *m_pData, covered) == 0) return;
    CDlgExpPlanDelSubsystem dlg(this);
    dlg.SetPlan(&m_Working);
    dlg.SetCandidates(&covered);
    if (dlg.DoModal() != IDOK) return;
    // The dialog was given the address of this table, so the loop clears what the table holds
    // after the dialog closes. Cancel returns earlier and leaves the plan whole.
    for (int i = 0; i < covered.GetCount(); ++i) m_Working.ClearSubsystem(covered.GetName(i));
    if (GetSafeHwnd()) RefreshContents();
}

// m_pEdited is a plain pointer into the data's plan list. It is handed out after a check that the
// list still has the plan; otherwise the result is null and callers must allow for that.
CQBXSensorMap* CDlgExpPlanMap::GetEditedPlan() const {
    const CQBXSensorMapList* pPlans = m_pData ? m_pData->GetSensorMapList() : nullptr;
    return pPlans && IsPlanInList(*pPlans, m_pEdited) ? m_pEdited : nullptr;
}

// The plan keeps its network by name, not by pointer. The combo box follows when it has that name;
// the name is stored in the plan even when it does not.
void CDlgExpPlanMap::LinkNetworkFrame(CNetworkFrame* pFrame) {
    CHSEANetwork* pNetwork = pFrame ? pFrame->GetNetwork() : nullptr;
    if (!pNetwork) return;
    m_Working.SetNetwork(pNetwork->GetName());
    if (!m_Networks.GetSafeHwnd()) return;
    const int n = m_Networks.FindStringExact(-1, pNetwork->GetName());
    if (n >= 0) m_Networks.SetCurSel(n);
}

void CDlgExpPlanMap::AddSubsystem(LPCTSTR lpszSubsystem) {
    if (!lpszSubsystem || !*lpszSubsystem) return;
    // A network subsystem without its experiment set gets it, and the linked network makes its
    // experiments in the data.
    if (m_pProject && m_pData && m_pProject->FindNetwork(lpszSubsystem) && !m_pData->FindExpSet(lpszSubsystem)) {
        if (auto* pDoc = dynamic_cast<COrvaneDoc*>(theApp.GetMainDocument())) pDoc->AddExpSet(lpszSubsystem);
        if (CHSEANetwork* pNetwork = m_pProject->FindNetwork(m_Working.GetNetwork())) pNetwork->CreateExpSets(m_pData);
    }
    CDlgExpPlanAddSubsystem dlg(this);
    dlg.SetSourceSubsystem(lpszSubsystem);
    // The dialog works directly on the working plan, so after OK the grid needs nothing but a
    // refresh.
    dlg.SetPlan(&m_Working);
    if (dlg.DoModal() == IDOK) RefreshContents();
}

// Opens the network's window and switches it to the experimental data before linking it. FALSE
// comes back before the link is made, so a network that cannot be shown does not become the plan's
// network. The message is sent last and handled before this returns.
BOOL CDlgExpPlanMap::SelectNetwork(LPCTSTR lpszName) {
    CHSEANetwork* pNetwork = m_pProject && lpszName ? m_pProject->FindNetwork(lpszName) : nullptr;
    auto* pDoc = dynamic_cast<COrvaneDoc*>(theApp.GetMainDocument());
    if (!pNetwork || !pDoc || !m_pData) return FALSE;
    auto* pFrame = dynamic_cast<CNetworkFrame*>(pDoc->OpenNetworkView(pNetwork));
    if (!pFrame || !pFrame->SelectData(m_pData)) return FALSE;
    LinkNetworkFrame(pFrame);
    pFrame->SendMessage(kMsgNetworkDataChanged, reinterpret_cast<WPARAM>(m_pData), 1);
    return TRUE;
}

void CDlgExpPlanMap::OnNetworkChosen() {
    const int n = m_Networks.GetCurSel();
    if (n < 0) return;
    CString strName;
    m_Networks.GetLBText(n, strName);
    SelectNetwork(strName);
}

// ---- selection and moves ------------------------------------------------------------------------

const CTvArray<int>& CDlgExpPlanMap::ComputeSelection() {
    // The result is kept in m_Selected and reused until it is emptied. The move operations are
    // handed that same array, so a second press of Up or Down goes on with what the first left in
    // it instead of reading the grid again.
    if (m_Selected.GetSize() > 0 || !m_Grid.GetSafeHwnd()) return m_Selected;
    CRowColArray rows, cols;
    if (m_Grid.GetSelectedRows(rows) == 0 || m_Grid.GetSelectedCols(cols) == 0) return m_Selected;
    // One column decides the block for all rows: when the selection spans several blocks, the
    // first selected column counts and the rows are read as channels of its block.
    const auto nCol = static_cast<int>(cols[0]);
    CTvArray<int> channels;
    for (INT_PTR i = 0; i < rows.GetSize(); ++i) channels.Add(PlanMapChannelOfCell(static_cast<int>(rows[i]), nCol));
    WidenPlanSelection(channels, m_nMaxChannels, m_Selected);
    return m_Selected;
}

// Moves the grid's visible selection to the sensor and subsystem cells of the first kept channel,
// so that it follows the units. The old selection has to be cleared over the whole table first.
void CDlgExpPlanMap::SelectFirstMovedChannel() {
    if (m_Selected.GetSize() == 0) return;
    int nRow = 0, nCol = 0;
    PlanMapCellOfChannel(m_Selected[0], nRow, nCol);
    const auto r = static_cast<ROWCOL>(nRow);
    m_Grid.SelectRange(CGXRange().SetTable(), FALSE, FALSE);
    m_Grid.SelectRange(CGXRange(r, static_cast<ROWCOL>(nCol + 3), r, static_cast<ROWCOL>(nCol + 4)));
}

void CDlgExpPlanMap::OnUp() {
    ComputeSelection();
    const CSensorAssignment* pAssign = m_pData ? m_pData->GetSensorAssignment() : nullptr;
    // When nothing could be moved the grid and its selection are left alone.
    if (!MovePlanUnitsUp(m_Working, pAssign, m_Selected)) return;
    RefreshContents();
    SelectFirstMovedChannel();
}

void CDlgExpPlanMap::OnDown() {
    ComputeSelection();
    const CSensorAssignment* pAssign = m_pData ? m_pData->GetSensorAssignment() : nullptr;
    // Moving down needs the channel limit as well, since units must not pass the end of the grid.
    if (!MovePlanUnitsDown(m_Working, pAssign, m_Selected, m_nMaxChannels)) return;
    RefreshContents();
    SelectFirstMovedChannel();
}

CPoint CDlgExpPlanMap::CursorInClient() {
    CPoint point;
    ::GetCursorPos(&point);
    ScreenToClient(&point);
    return point;
}

// The button works as a switch: the first press picks up the selected units without the mouse
// button being held, a second press gives up and moves nothing. With no selection the drag does
// not start. In between, the tip follows the cursor and Drop finishes the move.
void CDlgExpPlanMap::OnDrag() {
    if (m_bDragging) {
        m_bDragging = FALSE;
        m_Tip.Hide();
        return;
    }
    if (ComputeSelection().GetSize() == 0) return;
    CString s;
    s.LoadString(DlgExpPlanMap_cpp::IDS_DRAG_TIP);
    if (m_Tip.GetSafeHwnd()) {
        m_Tip.SetTip(CursorInClient(), s);
        m_Tip.Show();
    }
    m_bDragging = TRUE;
}

void CDlgExpPlanMap::Drop() {
    // The drag ends whatever follows, so a drop without a current cell or one the plan refuses
    // does not leave the tip hanging at the cursor.
    m_bDragging = FALSE;
    m_Tip.Hide();
    ROWCOL nRow = 0, nCol = 0;
    if (!m_Grid.GetCurrentCell(nRow, nCol)) return;
    // The target is the grid's current cell; the sources are the channels kept in m_Selected when
    // the drag began.
    const int t = PlanMapChannelOfCell(static_cast<int>(nRow), static_cast<int>(nCol));
    const CSensorAssignment* pAssign = m_pData ? m_pData->GetSensorAssignment() : nullptr;
    if (DropPlanUnits(m_Working, pAssign, m_Selected, t, m_nMaxChannels)) RefreshContents();
}

void CDlgExpPlanMap::OnLButtonDown(UINT nFlags, CPoint point) {
    // A press outside a drag forgets the kept channels, so the next command reads the grid afresh.
    // During a drag they must survive, as Drop still needs them.
    if (!m_bDragging) m_Selected.RemoveAll();
    CDialog::OnLButtonDown(nFlags, point);
}

void CDlgExpPlanMap::OnLButtonUp(UINT nFlags, CPoint point) {
    if (m_bDragging) Drop();
    CDialog::OnLButtonUp(nFlags, point);
}

void CDlgExpPlanMap::OnMouseMove(UINT nFlags, CPoint point) {
    if (m_bDragging && m_Tip.GetSafeHwnd()) m_Tip.SetTipPoint(CursorInClient());
    CDialog::OnMouseMove(nFlags, point);
}

// ---- other commands -----------------------------------------------------------------------------

void CDlgExpPlanMap::OnRemoveSubsystem() {
    ROWCOL nRow = 0, nCol = 0;
    if (!m_Grid.GetCurrentCell(nRow, nCol)) return;
    tagSENSORMAP entry;
    if (!m_Working.GetEntry(PlanMapChannelOfCell(static_cast<int>(nRow), static_cast<int>(nCol)), entry)) return;
    if (entry.strSubsystem.IsEmpty()) return;
    CString s;
    s.Format(DlgExpPlanMap_cpp::IDS_REMOVE_SUBSYSTEM, entry.strSubsystem.GetString());
    if (AfxMessageBox(s, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return;
    // Removal goes by name and not by the chosen channel; the current cell just serves to find the
    // subsystem, and any column of its row will do.
    m_Working.ClearSubsystem(entry.strSubsystem);
    RefreshContents();
}

void CDlgExpPlanMap::OnSlotGroup() {
    if (!m_pData) return;
    CDlgRegQBXQtu dlg(this);
    dlg.SetDaqData(m_pData);
    if (dlg.DoModal() != IDOK) return;
    // The lists are fetched after the dialog has closed, and the chosen index is checked against
    // their size at that point.
    const CQBXQtuListArray* pGroups = m_pData->GetQtuLists();
    if (!pGroups || dlg.m_nSel < 0 || dlg.m_nSel >= pGroups->GetSize()) return;
    // Another group brings other unit serials and channels, which BuildGrid alone writes.
    // Refreshing the contents without rebuilding would show the new plan beside the old units.
    m_Working.Refresh(pGroups->GetAt(dlg.m_nSel));
    UpdateGroupButton();
    BuildGrid();
    RefreshContents();
}

void CDlgExpPlanMap::OnCopy() {
    using namespace DlgExpPlanMap_cpp;
    // The clipboard is opened before the text is made, so a clipboard held by another program ends
    // the command early with its content intact.
    if (!::OpenClipboard(GetSafeHwnd())) {
        AfxMessageBox(IDS_CLIPBOARD_BUSY, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // The clipboard requires movable global memory, hence GMEM_MOVEABLE.
    CSharedFile file(GMEM_MOVEABLE | GMEM_SHARE | GMEM_ZEROINIT, 4096);
    {
        CArchive ar(&file, CArchive::store, 4096);
        WritePlanText(ar, m_Working);
        ar.Write("", 1); // the text ends in a zero byte
        // The archive buffers its output, so it must be closed before Detach takes the memory
        // block; otherwise the end of the text could be missing.
        ar.Close();
    }
    HGLOBAL hMem = file.Detach();
    ::EmptyClipboard();
    // After a successful SetClipboardData the system owns the block and it must not be freed here.
    // When the call fails, ownership stays with this code, which frees it.
    if (hMem && !::SetClipboardData(CF_TEXT, hMem)) ::GlobalFree(hMem);
    ::CloseClipboard();
    AfxMessageBox(IDS_DONE, MB_OK | MB_ICONINFORMATION);
}

void CDlgExpPlanMap::OnPaste() {
    using namespace DlgExpPlanMap_cpp;
    if (!::OpenClipboard(GetSafeHwnd())) {
        AfxMessageBox(IDS_CLIPBOARD_BUSY, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    auto hData = static_cast<HGLOBAL>(::GetClipboardData(CF_TEXT));
    if (!hData) {
        ::CloseClipboard();
        AfxMessageBox(IDS_NO_CLIPBOARD_TEXT, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    {
        CSharedFile file;
        // The block belongs to the clipboard, so the file may not grow it, and it must be read
        // before CloseClipboard, after which the handle is no longer ours to use.
        file.SetHandle(hData, FALSE);
        {
            CArchive ar(&file, CArchive::load, 4096);
            ReadPlanText(ar, m_Working);
            ar.Close();
        }
        // Without this the file's destructor would free memory that the clipboard still owns.
        file.Detach(); // the block stays the clipboard's
    }
    ::CloseClipboard();
    RefreshContents();
    AfxMessageBox(IDS_DONE, MB_OK | MB_ICONINFORMATION);
    theApp.SetModifiedFlag();
}

// New mode adds a plan to the list, edit mode writes into the stored plan, and measurement mode
// changes no more than its comments before putting it into effect. An unknown mode returns with
// the window still open.
void CDlgExpPlanMap::StoreFromEditor() {
    UpdateData(TRUE);
    // A plan is stored under a name: the list shows it by that name and the plan workbook keeps it.
    if ((m_nMode == kModeNew || m_nMode == kModeEdit) && CString(m_strName).Trim().IsEmpty()) {
        AfxMessageBox(kIdsPlanNeedsName, MB_OK | MB_ICONEXCLAMATION);
        if (CWnd* pName = GetDlgItem(IDC_NAME)) GotoDlgCtrl(pName);
        return;
    }
    CQBXSensorMapList* pPlans = m_pData ? m_pData->GetSensorMapList() : nullptr;
    CDlgExpPlanList* pList = CDlgExpPlanList::GetInstance();
    CQBXSensorMap* pEdited = GetEditedPlan();
    switch (m_nMode) {
    case kModeNew:
        if (!pPlans) break;
        StoreNewPlan(*pPlans, m_Working, m_strName, m_strComments);
        if (pList) pList->RefreshList(TRUE);
        break;
    case kModeEdit:
        if (!pPlans || !pEdited) break;
        StoreEditedPlan(*pPlans, *pEdited, m_Working, m_strName, m_strComments);
        if (pList) pList->RefreshList(TRUE);
        break;
    case kModeMeasure:
        if (!pEdited || !m_pData) break;
        // The list is refilled when the comments really differ, and without redrawing the network
        // views, since comments do not affect them.
        if (pEdited->GetComments() != m_strComments) {
            pEdited->SetComments(m_strComments);
            if (pList) pList->RefreshList(FALSE);
        }
        // The channel database is written from the stored plan, not from the working copy.
        ApplyPlanToChannelDB(*m_pData, *pEdited);
        break;
    default:
        return;
    }
    theApp.SetModifiedFlag();
    // Must stay the last statement, because it deletes this object.
    CloseInstance();
}

void CDlgExpPlanMap::OnPlanOK() { StoreFromEditor(); }

void CDlgExpPlanMap::OnCancel() { OnClose(); }

// Each window closes through its own class's CloseInstance, which knows the right instance
// pointer. OnCancel comes here too, so the base class's handling for modal dialogs is not used.
void CDlgExpPlanMap::OnClose() {
    if (IsCableMap())
        CDlgExpPlanCableMap::CloseInstance();
    else
        CloseInstance();
}

BOOL CDlgExpPlanMap::PreTranslateMessage(MSG* pMsg) {
    // The tooltip control sees mouse messages only if they are relayed here, before they go to the
    // buttons.
    if (m_ToolTip.GetSafeHwnd()) m_ToolTip.RelayEvent(pMsg);
    // Esc closes the window (after this message is done with it); the key goes no further.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) {
        PostMessage(WM_CLOSE);
        return TRUE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}

void CDlgExpPlanMap::OnSize(UINT nType, int cx, int cy) {
    CDialog::OnSize(nType, cx, cy);
    // Sizes that arrive before OnInitDialog has attached the grid are ignored.
    if (!m_Grid.GetSafeHwnd()) return;
    LayOut(cx, cy);
    m_Grid.Redraw();
}

// Controls keep their top left corner and get a new size; a negative height means keep the present
// one. In a client area of 800 by 600 the comments become 620 wide and the grid 780 by 510.
void CDlgExpPlanMap::LayOut(int cx, int cy) {
    auto resize = [&](CWnd* p, int w, int h) {
        if (!p || !p->GetSafeHwnd()) return;
        CRect rc;
        p->GetWindowRect(&rc);
        ScreenToClient(&rc);
        p->MoveWindow(rc.left, rc.top, w, h < 0 ? rc.Height() : h);
    };
    resize(GetDlgItem(IDC_COMMENTS), cx - 180, -1);
    resize(&m_Grid, cx - 20, cy - 90);
}

// ---- the cable map ------------------------------------------------------------------------------

CDlgExpPlanCableMap::CDlgExpPlanCableMap(const CTvArray<int>& groups) : CDlgExpPlanMap(IDD) {
    m_Groups.Copy(groups);
    // Replaces the limit set by the base constructor: each chosen group counts 64 channels, so two
    // groups give 128 channels, shown as 16 cables.
    m_nMaxChannels = 64 * static_cast<int>(groups.GetSize());
}

CDlgExpPlanCableMap::~CDlgExpPlanCableMap() { ClearInstance(); }

void CDlgExpPlanCableMap::ClearInstance() {
    if (DlgExpPlanMap_cpp::g_pCableMap == this) DlgExpPlanMap_cpp::g_pCableMap = nullptr;
}

CDlgExpPlanCableMap* CDlgExpPlanCableMap::ShowInstance(const CTvArray<int>& groups, CWnd* pParent) {
    using DlgExpPlanMap_cpp::g_pCableMap;
    // Unlike the editor, an open cable map is not returned: its groups are fixed at construction
    // and may differ from the ones asked for. Callers close it first.
    if (g_pCableMap) return nullptr;
    auto* pDialog = new CDlgExpPlanCableMap(groups);
    g_pCableMap = pDialog;
    if (!pDialog->Create(IDD, pParent)) {
        g_pCableMap = nullptr;
        delete pDialog;
        return nullptr;
    }
    pDialog->ShowWindow(SW_SHOW);
    return pDialog;
}

CDlgExpPlanCableMap* CDlgExpPlanCableMap::GetInstance() { return DlgExpPlanMap_cpp::g_pCableMap; }

// The plan list needs no refresh here, as its commands depend on the editor and not on this
// window.
void CDlgExpPlanCableMap::CloseInstance() {
    if (CDlgExpPlanCableMap* p = DlgExpPlanMap_cpp::g_pCableMap) p->DestroyWindow();
}

// The chosen groups are joined into m_Combined and the working plan is set on it before the base
// class runs, because the base builds the grid from the working plan's entries.
BOOL CDlgExpPlanCableMap::OnInitDialog() {
    if (const CQBXQtuListArray* pGroups = m_pData ? m_pData->GetQtuLists() : nullptr)
        BuildCableGroup(*pGroups, m_Groups, m_Combined);
    m_Working.Refresh(&m_Combined);
    return CDlgExpPlanMap::OnInitDialog();
}

// Returns cable numbers from 0, in ascending order: ticking "Cable 1" and "Cable 3" gives 0 and 2.
// The slot count is rounded up, so 12 channels would still make 2 slots.
void CDlgExpPlanCableMap::GetTickedCables(CTvArray<int>& cables) {
    cables.RemoveAll();
    const int nSlots = (m_nMaxChannels + 7) / 8;
    for (int s = 0; s < nSlots; ++s) {
        int nRow = 0, nCol = 0;
        PlanMapCellOfChannel(s * 8, nRow, nCol);
        if (static_cast<ROWCOL>(nCol) > m_Grid.GetColCount()) break;
        if (m_Grid.GetValueRowCol(static_cast<ROWCOL>(nRow), static_cast<ROWCOL>(nCol)) == "1") cables.Add(s);
    }
}

void CDlgExpPlanCableMap::StoreFromEditor() {
    CTvArray<int> cables;
    GetTickedCables(cables);
    const int nUnits = GetDaqUnitCount();
    // The ticks must match the number of units exactly. With 2 units, one tick or three bring the
    // message and the window stays open for correction.
    if (cables.GetSize() != nUnits) {
        CString s;
        s.Format(DlgExpPlanMap_cpp::IDS_CABLE_COUNT, nUnits, static_cast<int>(cables.GetSize()));
        AfxMessageBox(s, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    CDlgAssignCables dlg(this);
    dlg.SetCableMap(cables);
    if (dlg.DoModal() != IDOK) return;
    // The array is overwritten with the dialog's arrangement, and it is this order that
    // MakeCablePlan receives.
    dlg.GetCableMap(cables);
    CQBXQtuListArray* pGroups = m_pData ? m_pData->GetQtuLists() : nullptr;
    CQBXSensorMapList* pPlans = m_pData ? m_pData->GetSensorMapList() : nullptr;
    if (!pGroups || !pPlans) return;
    CQBXSensorMap* pPlan = MakeCablePlan(*pGroups, *pPlans, m_Combined, m_Working, cables);
    // Null means that no plan was made, so the project is not flagged as modified.
    if (!pPlan) return;
    theApp.SetModifiedFlag();
    if (CDlgExpPlanList* pList = CDlgExpPlanList::GetInstance()) {
        pList->RefreshList(TRUE);
        // The new plan opens in the editor at once. This window is not closed, so another set of
        // cables can be ticked for a further plan.
        pList->OpenPlanEditor(kModeEdit, pPlan);
    }
}

// This layout handles the grid alone, with less height set aside below it: a client height of 600
// gives a grid 540 high, against 510 in the editor.
void CDlgExpPlanCableMap::LayOut(int cx, int cy) {
    if (!m_Grid.GetSafeHwnd()) return;
    CRect rc;
    m_Grid.GetWindowRect(&rc);
    ScreenToClient(&rc);
    m_Grid.MoveWindow(rc.left, rc.top, cx - 20, cy - 60);
}
