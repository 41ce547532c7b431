/*
 * Shows which sensor sits at each local point of the subsystems and edits the assignment held by
 * the experimental data. That assignment is the only store: a change of the radio buttons, an
 * accepted edit and a paste all rebuild the grid from it, and the only thing read back from the
 * grid is the subsystem name of the current row. SetDaqData has to come before DoModal, because
 * the grid is first filled while the dialog opens. OK makes the network diagrams that input
 * subsystems with sensors still lack.
 */
#include "daq/dialogs/DlgAssignSensors.h"

#include "app/HSEAProject.h"
#include "app/IPSSList.h"
#include "app/MainFrm.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "core/GfxUtil.h"
#include "daq/SensorAssignment.h"
#include "daq/dialogs/DlgSensorPickers.h"
#include "daq/dialogs/ExpDataTools.h"
#include "expsea/HSEADaqData.h"
#include "platform/base/Archive.h"
#include "platform/base/File.h"
#include "platform/base/GlobalMemory.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/UiHost.h"

namespace DlgAssignSensors_cpp {
constexpr UINT IDS_NO_CLIPBOARD_TEXT = 7024;  // the clipboard holds no text
constexpr UINT IDS_CLIPBOARD_BUSY = 7028;     // the clipboard cannot be opened
constexpr UINT IDS_COPY_FAILED = 7531;        // the assignment could not be written
constexpr UINT IDS_DONE = 7555;
constexpr UINT IDS_NETWORKS_ADDED = 8172;     // "%s": the names of the network diagrams added
constexpr UINT IDS_TIP_COPY = 7558;
constexpr UINT IDS_TIP_PASTE = 7701;
constexpr UINT IDI_COPY = 6092;
constexpr UINT IDI_PASTE = 6093;
constexpr int kNameColumnTwips = 2000;

// Command 2700 of the project document opens this dialog without a parent window on the
// document's experimental data.
BOOL RunAssignSensors(UINT, COrvaneDoc*, CHSEADaqData* pExpData, LPCTSTR) {
    CDlgAssignSensors dialog(nullptr);
    dialog.SetDaqData(pExpData);
    dialog.DoModal();
    return TRUE;
}

const bool g_bAssignSensorsInstalled = AddExpDataTool({COrvaneDoc::kCmdAssignSensors}, &RunAssignSensors);
} // namespace DlgAssignSensors_cpp

BEGIN_MESSAGE_MAP(CDlgAssignSensors, CDialog)
    ON_BN_CLICKED(4305, &CDlgAssignSensors::OnRefresh)
    ON_BN_CLICKED(4306, &CDlgAssignSensors::OnRefresh)
    ON_BN_CLICKED(4307, &CDlgAssignSensors::OnRefresh)
    ON_BN_CLICKED(4308, &CDlgAssignSensors::OnRefresh)
    ON_BN_CLICKED(4309, &CDlgAssignSensors::OnRefresh)
    ON_BN_CLICKED(CDlgAssignSensors::IDC_EDIT, &CDlgAssignSensors::OnEditRow)
    ON_BN_CLICKED(CDlgAssignSensors::IDC_COPY, &CDlgAssignSensors::OnCopy)
    ON_BN_CLICKED(CDlgAssignSensors::IDC_PASTE, &CDlgAssignSensors::OnPaste)
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(CDlgAssignSensors, CDialog)
    ON_EVENT(CDlgAssignSensors, CDlgAssignSensors::IDC_GRID, DISPID_DBLCLICK, &CDlgAssignSensors::OnGridDblClick, VTS_NONE)
END_EVENTSINK_MAP()

CDlgAssignSensors::CDlgAssignSensors(CWnd* pParent) : CDialog(IDD, pParent), m_pProject(GetCurrentProject()) {
    // Taken once per dialog: a subsystem that becomes an input while the dialog is open does not
    // appear in list mode 0.
    if (m_pProject && m_pProject->GetInputGroups()) m_pProject->GetInputGroups()->GetInputSubsystems(m_InputSubsystems);
}

// Null data is allowed and leaves no assignment: list mode 0 then shows its names with blank
// cells, the other modes show no rows, and OnCopy reports a failure.
void CDlgAssignSensors::SetDaqData(CHSEADaqData* pData) {
    m_pData = pData;
    m_pAssign = pData ? pData->GetSensorAssignment() : nullptr;
}

void CDlgAssignSensors::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PASTE, m_btnPaste);
    DDX_Control(pDX, IDC_COPY, m_btnCopy);
    DDX_Control(pDX, IDC_GRID, m_Grid);
    // A radio group yields the offset of the checked button from its first one: 4305 to 4307 give
    // list modes 0 to 2, 4308 and 4309 give side filters 0 and 1.
    DDX_Radio(pDX, IDC_LIST_INPUT, m_nListMode);
    DDX_Radio(pDX, IDC_SIDE_ALL, m_nSideFilter);
}

// The tool tip has to see the mouse messages before the dialog handles them. It exists only after
// OnInitDialog, hence the test of its handle.
BOOL CDlgAssignSensors::PreTranslateMessage(MSG* pMsg) {
    if (m_ToolTip.GetSafeHwnd()) m_ToolTip.RelayEvent(pMsg);
    return CDialog::PreTranslateMessage(pMsg);
}

BOOL CDlgAssignSensors::OnInitDialog() {
    using namespace DlgAssignSensors_cpp;
    // The base call runs the first data exchange, which binds m_Grid and the buttons to their
    // controls; the calls below need that.
    CDialog::OnInitDialog();
    m_Grid.SetCols(kLocalPoints + 1);
    m_Grid.SetRows(2);
    m_Grid.SetFixedRows(1);
    m_Grid.SetFixedCols(1);
    m_Grid.SetColWidth(0, kNameColumnTwips);
    for (int k = 1; k <= kLocalPoints; ++k) {
        CString strHeader;
        strHeader.Format("LP #%d", k);
        m_Grid.SetTextMatrix(0, k, strHeader);
    }
    m_btnCopy.SetIcon(IDI_COPY, 16, 16);
    m_btnPaste.SetIcon(IDI_PASTE, 16, 16);
    if (m_ToolTip.Create(this)) {
        m_ToolTip.AddTool(&m_btnCopy, IDS_TIP_COPY);
        m_ToolTip.AddTool(&m_btnPaste, IDS_TIP_PASTE);
        m_ToolTip.Activate(TRUE);
    }
    UpdateData(FALSE);
    FillGrid();
    return TRUE;
}

// Side 2 passes under both filters, sides 0 and 1 only under their own number. With filter 1 a
// name of side 1 or 2 is listed and one of side 0 is left out.
BOOL CDlgAssignSensors::PassesSide(const CString& strName) const {
    const int nSide = CGfxUtil::GetSide(strName);
    return nSide == 2 || nSide == m_nSideFilter;
}

void CDlgAssignSensors::FillRow(long nRow, const CString& strSubsystem) {
    m_Grid.SetTextMatrix(nRow, 0, strSubsystem);
    const int nIndex = m_pAssign ? m_pAssign->Find(strSubsystem) : -1;
    // Local points count from 1 in the columns and from 0 in the assignment, so LP #1 shows sensor
    // 0.
    for (int k = 1; k <= kLocalPoints; ++k)
        m_Grid.SetTextMatrix(nRow, k, m_pAssign ? m_pAssign->GetSensor(nIndex, k - 1) : CString());
}

// List mode 0 goes through the input subsystems, including those the assignment does not hold yet.
// The other modes go through the assignment itself and can show only names it already has.
void CDlgAssignSensors::FillGrid() {
    if (!m_Grid.GetSafeHwnd()) return;
    long nRow = 0;
    if (m_nListMode == 0) {
        m_Grid.SetRows(m_InputSubsystems.GetCount() + 1);
        for (int i = 0; i < m_InputSubsystems.GetCount(); ++i) {
            const CString& strName = m_InputSubsystems.GetName(i);
            if (!PassesSide(strName)) continue;
            ++nRow;
            m_Grid.SetRows(nRow + 1);
            FillRow(nRow, strName);
        }
        return;
    }
    m_Grid.SetRows(1);
    for (int i = 0; m_pAssign && i < m_pAssign->GetCount(); ++i) {
        const CString strName = m_pAssign->GetName(i);
        const BOOL bKind = m_pProject && (m_nListMode == 1 ? m_pProject->IsStructure(strName) : m_pProject->IsAcoustic(strName));
        // Inputs are left out here whether they were inputs when the dialog was made or are so
        // now; they belong to list mode 0.
        if (!bKind || m_InputSubsystems.Find(strName) >= 0 || (m_pProject && m_pProject->IsInputSubsystem(strName)) ||
            !PassesSide(strName))
            continue;
        ++nRow;
        m_Grid.SetRows(nRow + 1);
        FillRow(nRow, strName);
    }
}

void CDlgAssignSensors::OnRefresh() {
    UpdateData(TRUE);
    FillGrid();
}

void CDlgAssignSensors::MarkModified() { theApp.SetModifiedFlag(TRUE); }

// Row 0 is the header and cannot be edited. The row is handed on by its subsystem name, since its
// number depends on the chosen list and side.
void CDlgAssignSensors::OnEditRow() {
    const long nRow = m_Grid.GetRow();
    if (nRow <= 0) return;
    CDlgSelectSensors dlg(this);
    dlg.SetDaqData(m_pData);
    dlg.SetSubsystem(m_Grid.GetTextMatrix(nRow, 0));
    if (dlg.DoModal() != IDOK) return;
    FillGrid();
    MarkModified();
}

void CDlgAssignSensors::OnCopy() {
    using namespace DlgAssignSensors_cpp;
    if (!::OpenClipboard(GetSafeHwnd())) {
        AfxMessageBox(IDS_CLIPBOARD_BUSY, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    BOOL bWritten = FALSE;
    CSharedFile file(GMEM_MOVEABLE | GMEM_SHARE | GMEM_ZEROINIT, 4096);
    {
        // The archive is closed before the block is detached: closing flushes its buffer into the
        // file, and without that the end of the text could be missing from the clipboard.
        CArchive ar(&file, CArchive::store, 4096);
        bWritten = m_pAssign && m_pAssign->WriteText(ar);
        ar.Write("", 1); // the text ends in a zero byte
        ar.Close();
    }
    HGLOBAL hMem = file.Detach();
    ::EmptyClipboard();
    // After a successful call the system owns the block and it must not be freed here; only a
    // refused block is still ours.
    if (hMem && !::SetClipboardData(CF_TEXT, hMem)) ::GlobalFree(hMem);
    ::CloseClipboard();
    AfxMessageBox(bWritten ? IDS_DONE : IDS_COPY_FAILED, MB_OK | (bWritten ? MB_ICONINFORMATION : MB_ICONEXCLAMATION));
}

void CDlgAssignSensors::OnPaste() {
    using namespace DlgAssignSensors_cpp;
    if (!::OpenClipboard(GetSafeHwnd())) {
        AfxMessageBox(IDS_CLIPBOARD_BUSY, MB_OK | MB_ICONEXCLAMATION);
        FillGrid();
        return;
    }
    // The handle belongs to the clipboard and may be used only until CloseClipboard, so the text
    // is read in full before that call.
    auto hData = static_cast<HGLOBAL>(::GetClipboardData(CF_TEXT));
    if (!hData) {
        ::CloseClipboard();
        AfxMessageBox(IDS_NO_CLIPBOARD_TEXT, MB_OK | MB_ICONEXCLAMATION);
        FillGrid();
        return;
    }
    BOOL bRead = FALSE;
    {
        CSharedFile file;
        file.SetHandle(hData, FALSE);
        {
            CArchive ar(&file, CArchive::load, 4096);
            bRead = m_pAssign && m_pAssign->ReadText(ar);
            ar.Close();
        }
        file.Detach(); // the block stays the clipboard's
    }
    ::CloseClipboard();
    if (bRead) {
        AfxMessageBox(IDS_DONE, MB_OK | MB_ICONINFORMATION);
        MarkModified();
    } else {
        AfxMessageBox(IDS_NO_CLIPBOARD_TEXT, MB_OK | MB_ICONEXCLAMATION);
    }
    FillGrid();
}

// A diagram is made only for an input subsystem with at least one sensor and no diagram yet: 3
// sensors and no diagram qualifies, 0 sensors does not. The names are collected first, so the pass
// over the assignment is finished before the project changes.
void CDlgAssignSensors::OnOK() {
    CStringArray added;
    for (int i = 0; m_pAssign && m_pProject && i < m_pAssign->GetCount(); ++i) {
        const CString strName = m_pAssign->GetName(i);
        if (m_pAssign->GetSensorCount(i) > 0 && m_pProject->IsInputSubsystem(strName) && !m_pProject->FindNetwork(strName))
            added.Add(strName);
    }
    // Only the diagrams the project could make are named (a name that is no subsystem of the
    // model gets none).
    CString strNames;
    for (INT_PTR i = 0; i < added.GetSize(); ++i)
        if (m_pProject->AddNetwork(added[i])) strNames += "\n" + added[i];
    if (!strNames.IsEmpty()) {
        if (auto* pFrame = dynamic_cast<CMainFrame*>(AfxGetMainWnd())) pFrame->FillNetworkCombo();
        CString strText;
        strText.Format(DlgAssignSensors_cpp::IDS_NETWORKS_ADDED, strNames.GetString());
        AfxMessageBox(strText, MB_OK | MB_ICONINFORMATION);
    }
    CDialog::OnOK();
}
