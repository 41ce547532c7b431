/*
 * Runs the modeless list of a project's networks, where they are chosen, added, removed or
 * imported from an Excel sheet. The main frame creates the dialog through the factory registered
 * at program start, and the dialog answers with kMsgReport messages to its parent instead of
 * closing itself. Adding goes through a second modeless dialog, m_pPicker, which this one owns and
 * which reports back to OnPickerReport. Changes go to the project directly, so leaving with Cancel
 * does not take them back.
 */
#include "views/DlgSelectNetwork.h"

#include "app/HSEAProject.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "app/SubsystemChoices.h"
#include "app/dialogs/DlgSelectSubsystem.h"
#include "automation/ExcelWrapper.h"
#include "core/SubsystemTable.h"
#include "platform/resources/Resources.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/UiHost.h"
#include "views/NetworkDoc.h"
#include "views/data/HSEANetwork.h"
#include "views/data/NetworkDiagram.h"

namespace {

constexpr UINT kMsgNoSubsystem = 8029;
constexpr UINT kAskAddExperimentPairs = 7337;
constexpr int kTitleRow = 1;
// Sheet layout: row 4 holds the network names from column 2 on, and below each name, from row 5
// down, its member subsystems.
constexpr int kNetworkRow = 4;
constexpr int kFirstMemberRow = 5;
constexpr int kFirstNetworkColumn = 2;
constexpr int kFirstPlace = 50;
constexpr int kPlaceStep = 10;

// The subsystem type of the name as written (-1: no subsystem of the imported model).
int SubsystemType(CHSEAProject* pProject, const CString& strName) {
    // The lookup gets a copy, so the caller's name stays as written whatever the call does to it.
    // Without a project the answer is -1 as well.
    CString strCopy = strName;
    return pProject ? pProject->GetSubsystemType(strCopy, FALSE) : -1;
}

// "The subsystem ... is not ...": OK goes on, Cancel stops.
BOOL AskGoOn(const CString& strName) {
    CString strText;
    strText.Format(kMsgNoSubsystem, static_cast<LPCTSTR>(strName));
    return AfxMessageBox(strText, MB_OKCANCEL | MB_ICONWARNING) == IDOK;
}

// Returns a dialog already shown, which the receiver must destroy and delete, or null when the
// window could not be created.
CMainFrame::INetworkChooser* CreateNetworkChooser(CMainFrame* pParent, CHSEAProject* pProject) {
    auto* pDlg = new CDlgSelectNetwork(pProject, pParent);
    if (!pDlg->Create(CDlgSelectNetwork::IDD, pParent)) {
        delete pDlg;
        return nullptr;
    }
    pDlg->ShowWindow(SW_SHOW);
    return pDlg;
}

// The initialiser runs during static initialisation, so the factory is set without a call from
// elsewhere.
const bool g_bInstalled = [] {
    CMainFrame::SetNetworkChooserFactory(&CreateNetworkChooser);
    return true;
}();

} // namespace

BEGIN_MESSAGE_MAP(CDlgSelectNetwork, CDialog)
    ON_BN_CLICKED(CDlgSelectNetwork::IDC_ADD, &CDlgSelectNetwork::OnAdd)
    ON_BN_CLICKED(CDlgSelectNetwork::IDC_REMOVE, &CDlgSelectNetwork::OnRemove)
    ON_BN_CLICKED(CDlgSelectNetwork::IDC_IMPORT, &CDlgSelectNetwork::OnImport)
    ON_LBN_SELCHANGE(CDlgSelectNetwork::IDC_LIST, &CDlgSelectNetwork::OnSelchangeList)
    ON_LBN_DBLCLK(CDlgSelectNetwork::IDC_LIST, &CDlgSelectNetwork::OnDblclkList)
    ON_MESSAGE(CDlgSelectNetwork::kMsgPicker, &CDlgSelectNetwork::OnPickerReport)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {
// The networks are stored with the project: a network added, removed or imported is a change of
// the project to save, or to ask about on close.
void MarkProjectModified() {
    if (CDocument* pDoc = theApp.GetMainDocument()) pDoc->SetModifiedFlag(TRUE);
}
}  // namespace

CDlgSelectNetwork::CDlgSelectNetwork(CHSEAProject* pProject, CWnd* pParent)
    : CDialog(IDD, pParent), m_pProject(pProject), m_pParent(pParent) {}

// Covers a dialog deleted without OnDestroy having run; after OnDestroy there is no picker left
// and the call does nothing.
CDlgSelectNetwork::~CDlgSelectNetwork() { DestroyPicker(); }

void CDlgSelectNetwork::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LIST, m_List);
    // Without a selection this yields an empty string, which the handlers take as nothing chosen.
    DDX_LBString(pDX, IDC_LIST, m_strSelected);
}

void CDlgSelectNetwork::EnableItem(int nID, BOOL bEnable) {
    if (CWnd* pItem = GetDlgItem(nID)) pItem->EnableWindow(bEnable);
}

BOOL CDlgSelectNetwork::OnInitDialog() {
    // The base call runs the first data exchange, which attaches m_List; FillList returns early
    // while the list has no window.
    CDialog::OnInitDialog();
    EnableItem(IDOK, FALSE);
    EnableItem(IDC_REMOVE, FALSE);
    FillList();
    return TRUE;
}

void CDlgSelectNetwork::FillList() {
    if (!m_List.GetSafeHwnd()) return;
    m_List.ResetContent();
    if (!m_pProject) return;
    for (int i = 0; i < m_pProject->GetNetworkCount(); i++) m_List.AddString(m_pProject->GetNetwork(i)->GetName());
}

void CDlgSelectNetwork::OnAdd() {
    // One picker at a time: a second click changes nothing while the first is open.
    if (m_pPicker) return;
    auto* pPicker = new CDlgSelectSubsystem(m_pProject, kPickAllSubsystems, this, "");
    pPicker->m_bModeless = 1;
    pPicker->m_bWaveSuffix = 0;
    pPicker->m_pOwner = this;
    if (!pPicker->Create(CDlgSelectSubsystem::IDD, this)) {
        delete pPicker;
        return;
    }
    pPicker->ShowWindow(SW_SHOW);
    // Stored only once the window exists, so a failed Create leaves no dangling pointer and the
    // next click can try again.
    m_pPicker = pPicker;
}

void CDlgSelectNetwork::OnRemove() {
    UpdateData(TRUE);
    if (m_strSelected.IsEmpty() || !m_pProject) return;
    // The network's window is closed first, while the network it shows still exists.
    m_pProject->CloseNetworkWindow(m_strSelected);
    if (m_pProject->RemoveNetwork(m_strSelected)) MarkProjectModified();
    m_strSelected.Empty();
    FillList();
    // Refilling the list dropped the selection, so both buttons wait for a new one.
    EnableItem(IDOK, FALSE);
    EnableItem(IDC_REMOVE, FALSE);
    if (m_pParent) m_pParent->SendMessage(kMsgReport, 9216, 0);
}

void CDlgSelectNetwork::OnImport() {
    CString strFilter = "Excel Data (*.xls)|*.xls|All Files (*.*)|*.*||";
    CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, strFilter, this);
    if (dlg.DoModal() != IDOK) return;
    // Only 0, when Excel or the workbook did not open, means that nothing was read. An import
    // stopped halfway still gives 1, as the networks read until then remain in the project.
    if (ImportNetworks(dlg.GetPathName()) != 1) return;
    MarkProjectModified();
    if (m_pParent) m_pParent->SendMessage(kMsgReport, 9216, 0);
    if (AfxMessageBox(kAskAddExperimentPairs, MB_YESNO | MB_ICONQUESTION) == IDYES)
        if (auto* pDoc = dynamic_cast<COrvaneDoc*>(theApp.GetMainDocument())) pDoc->AddAllExpPairs();
}

// Returns 1 once the workbook was opened, even when the reading ended early, and 0 otherwise. The
// error paths fall through to the common end, so the list is refilled and Excel is closed after a
// refused cell too.
int CDlgSelectNetwork::ImportNetworks(LPCTSTR lpszPath) {
    CExcelWrapper excel;
    if (!excel.CreateApplication(FALSE)) return 0;
    // A workbook the layer refuses is named with the cause, and nothing changes.
    CString strCause;
    if (!excel.OpenWorkbook(lpszPath, strCause)) {
        excel.Quit();
        AfxMessageBox(strCause, MB_OK | MB_ICONERROR);
        return 0;
    }
    try {
        CString strTitle = excel.GetSheetCellText(1, kTitleRow, 1);
        if (strTitle.Left(2) == "#@") strTitle = strTitle.Mid(2);
        for (int c = kFirstNetworkColumn;; c++) {
            const CString strName = excel.GetSheetCellText(1, kNetworkRow, c);
            // The first empty name ends the import: with names in columns 2, 3 and 5, column 5 is
            // not read. FALSE from ImportNetwork, the user's Cancel, ends it too.
            if (strName.IsEmpty() || !ImportNetwork(excel, strName, c)) break;
        }
    } catch (const CException& e) {
        // A cell the layer refuses (an error value, a text holding a NUL) ends the import there,
        // as a Cancel does: what was read before it stays.
        AfxMessageBox(CExcelWrapper::RefusalText(lpszPath, e), MB_OK | MB_ICONERROR);
    }
    FillList();
    excel.CloseWorkbook(FALSE, nullptr);
    excel.Quit();
    return 1;
}

// Reads one column into a network. TRUE goes on with the next column, also when this one was
// passed over; FALSE stops the whole import.
BOOL CDlgSelectNetwork::ImportNetwork(CExcelWrapper& excel, const CString& strName, int nColumn) {
    // This check also covers a null project, for which the type is -1, so the lines below can use
    // m_pProject unchecked.
    if (SubsystemType(m_pProject, strName) == -1) return AskGoOn(strName);
    // A network of that name is extended, not replaced: its symbols stay and only members it lacks
    // are added.
    CHSEANetwork* pNetwork = m_pProject->FindNetwork(strName);
    if (!pNetwork) pNetwork = m_pProject->AddNetwork(strName);
    if (!pNetwork) return TRUE;
    CNetworkDiagram* pDiagram = pNetwork->GetDiagram();
    int p = kFirstPlace;
    // The place moves on with the row, so skipped rows leave gaps on the diagonal: rows 5 and 6 go
    // to (50, 50) and (60, 60), and if row 7 is skipped, row 8 goes to (80, 80).
    for (int r = kFirstMemberRow;; r++, p += kPlaceStep) {
        const CString strMember = excel.GetSheetCellText(1, r, nColumn);
        if (strMember.IsEmpty()) break;
        // Passes over members the diagram already has, whether from an earlier row or from before
        // the import, so none gets a second symbol.
        if (pDiagram->GetSubsystemTable()->Find(strMember) >= 0) continue;
        const int nType = SubsystemType(m_pProject, strMember);
        if (nType == -1) {
            if (!AskGoOn(strMember)) return FALSE;
            continue;
        }
        pDiagram->AddSymbol(CPoint(p, p), strMember, nType, kSymbolColorFlagged);
        // Must follow AddSymbol, since the new symbol is looked up in the diagram by its name.
        ConnectImported(pNetwork, strMember);
    }
    pNetwork->SetCurrentData(nullptr, 0, FALSE);
    return TRUE;
}

// Links the new symbol to the members already present. Called after each addition, it tests a pair
// when the later of the two arrives: for A, B, C in a new network, B is tested against A, then C
// against A and B.
void CDlgSelectNetwork::ConnectImported(CHSEANetwork* pNetwork, const CString& strMember) {
    CNetworkDiagram* pDiagram = pNetwork->GetDiagram();
    CODComponent* pSymbol = pDiagram->FindComponent(strMember);
    if (!pSymbol) return;
    CHSEASubsystemTable* pTable = pDiagram->GetSubsystemTable();
    for (int i = 0; i < pTable->GetCount(); i++) {
        const CString strOther = pTable->GetName(i);
        if (strOther == strMember) continue;
        CODComponent* pOther = pDiagram->FindComponent(strOther);
        if (pOther && m_pProject->IsConnected(strMember, strOther)) pDiagram->AddLink(pSymbol, pOther);
    }
}

void CDlgSelectNetwork::OnSelchangeList() {
    UpdateData(TRUE);
    if (m_strSelected.IsEmpty()) return;
    EnableItem(IDOK, TRUE);
    EnableItem(IDC_REMOVE, TRUE);
    // The 3D model windows show the network's subsystem.
    CHSEASubsystemTable table;
    table.Add(m_strSelected);
    // A frame that was never opened, has no window or shows another kind of document is passed
    // over.
    for (CFrameWnd* pFrame : {theApp.GetModelViewFrame(), theApp.GetModelView2Frame()})
        if (pFrame && pFrame->GetSafeHwnd())
            if (auto* pTarget = dynamic_cast<INetworkSelectionTarget*>(pFrame->GetActiveDocument()))
                pTarget->SelectSubsystems(table);
}

void CDlgSelectNetwork::OnDblclkList() { OnOK(); }

LRESULT CDlgSelectNetwork::OnPickerReport(WPARAM wParam, LPARAM) {
    // A report that arrives when no picker is held is answered with -1 and changes nothing.
    if (!m_pPicker) return static_cast<LRESULT>(-1);
    if (wParam == CDlgSelectSubsystem::kNotifyOK) {
        // The project is marked as modified only when a network was really added; choosing a name
        // that already has one just refreshes the list. The picker stays open after its OK, so
        // several networks can be added in a row.
        if (m_pProject && !m_pProject->FindNetwork(m_pPicker->m_strResult) && m_pProject->AddNetwork(m_pPicker->m_strResult))
            MarkProjectModified();
        FillList();
        if (m_pParent) m_pParent->SendMessage(kMsgReport, 9216, 0);
    } else {
        DestroyPicker();
    }
    return 0;
}

void CDlgSelectNetwork::DestroyPicker() {
    if (!m_pPicker) return;
    CDlgSelectSubsystem* pPicker = m_pPicker;
    // Cleared before the window goes, so a report sent during its destruction finds no picker and
    // cannot lead to a second delete.
    m_pPicker = nullptr;
    if (pPicker->GetSafeHwnd()) pPicker->DestroyWindow();
    delete pPicker;
}

void CDlgSelectNetwork::OnDestroy() {
    // The picker goes while this dialog, its parent and owner, still has its window.
    DestroyPicker();
    CDialog::OnDestroy();
}

// Does not call the base, which would end the dialog: the parent decides what follows. The
// exchange comes first, so m_strSelected is current when the report arrives.
void CDlgSelectNetwork::OnOK() {
    UpdateData(TRUE);
    if (m_pParent) m_pParent->SendMessage(kMsgReport, 1, 0);
}

void CDlgSelectNetwork::OnCancel() {
    // Posted: the parent destroys and deletes this dialog, which must not happen while this
    // handler still runs.
    if (m_pParent) m_pParent->PostMessage(kMsgReport, 2, 0);
}
