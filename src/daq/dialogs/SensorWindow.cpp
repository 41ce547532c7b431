// The sensor window: its document, frame and tabbed list view.
#include "daq/dialogs/SensorWindow.h"

#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "core/GfxUtil.h"
#include "daq/SensorIds.h"
#include "daq/SensorProject.h"
#include "daq/dialogs/DlgImportSensorList.h"
#include "daq/dialogs/DlgSensorProperty.h"
#include "core/TreeNode.h"
#include "expsea/DAQCalculator.h"
#include "expsea/HSEADaqData.h"
#include "platform/base/Time.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/UiHost.h"

namespace SensorWindow_cpp {

constexpr UINT kCmdImportSensorDatabase = 2153;
constexpr UINT kCmdExportSensorDatabase = 2154;
constexpr UINT kCmdRecalcSensorInfo = 2695;
constexpr UINT kAskRecalcSensorInfo = 2695;
constexpr UINT kCmdDeleteSensor = 2151;
constexpr UINT kCmdNewSensor = 2148;
constexpr UINT kCmdSensorProperties = 2071;
constexpr UINT kMsgSetUnitType = 2024;
constexpr UINT kCmdImportSensorList = 2210;
constexpr UINT kAskDeleteRows = 1014;
constexpr UINT kAskReplaceDatabase = 7493;
constexpr UINT kDatabaseFilter = 7544;
constexpr UINT kMsgDuplicateID = 8194;
constexpr UINT kMsgNoSensitivity = 8195;
constexpr UINT kMsgNoLimit = 8196;
// Standard gravity in m/s², used to convert sensors given per g.
constexpr double kGravity = 9.80665;

// The index into this array is the tab number everywhere: the icons below, m_Lists, the array in
// ListIndexOf and the FillList calls in OnUpdate follow the same order and must change together.
const UINT kTabLabels[CSensorListView::kTabs] = {IDS_SENSOR_LIST_ACC, IDS_SENSOR_LIST_MIC, IDS_SENSOR_LIST_HAMMER,
                                                 IDS_SENSOR_LIST_SPEAKER};
const UINT kTabIcons[CSensorListView::kTabs] = {6001, 6089, 6015, 6097};
// Pixels of this colour in the row image bitmap are drawn transparent.
constexpr COLORREF kImageMask = RGB(0, 128, 128);

struct Column {
    const char* header;
    int width;
};
// AddSensorRow fills the columns by these positions. Column 0 must stay the sensor ID, because
// editing, selecting and deleting read it back from the row to find the sensor.
const Column kColumns[7] = {{"Sensor ID", 100}, {"Manufacturer", 60}, {"Model", 60}, {"Serial #", 60},
                            {"Sensitivity", 60}, {"Unit", 60},        {"Limit", 60}};

CString DatabaseFilter() {
    CString s;
    if (!s.LoadString(kDatabaseFilter)) s = "Data files (*.dat)|*.dat|All files (*.*)|*.*||";
    return s;
}

// The file dialogs of the database start in the default measurement folder.
void StartInDataFolder(CFileDialog& dlg, CString& strFolder) {
    strFolder = GetAppExpDataFolder();
    // The dialog structure keeps only the pointer, so the string belongs to the caller and must
    // live until DoModal has returned.
    if (!strFolder.IsEmpty()) dlg.m_ofn.lpstrInitialDir = strFolder.GetString();
}

// The string resource nID must hold exactly one %s, which takes the sensor ID.
void Warn(UINT nID, const CString& strID) {
    CString s;
    s.Format(nID, strID.GetString());
    AfxMessageBox(s, MB_OK | MB_ICONEXCLAMATION);
}

} // namespace SensorWindow_cpp

// ---- the document -------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CSensorDoc, CDocument)

BEGIN_MESSAGE_MAP(CSensorDoc, CDocument)
    ON_COMMAND(SensorWindow_cpp::kCmdImportSensorDatabase, &CSensorDoc::OnImportSensorDatabase)
    ON_COMMAND(SensorWindow_cpp::kCmdExportSensorDatabase, &CSensorDoc::OnExportSensorDatabase)
    ON_COMMAND(SensorWindow_cpp::kCmdRecalcSensorInfo, &CSensorDoc::OnRecalcSensorInfo)
    ON_UPDATE_COMMAND_UI(SensorWindow_cpp::kCmdRecalcSensorInfo, &CSensorDoc::OnUpdateRecalcSensorInfo)
END_MESSAGE_MAP()

CSensorDoc::CSensorDoc() = default;
CSensorDoc::~CSensorDoc() = default;

// Any other object, null included, leaves the current data in place; only SetDaqData(nullptr)
// detaches it.
void CSensorDoc::SetElement(CObject* pElement) {
    if (auto* pData = dynamic_cast<CHSEADaqData*>(pElement)) SetDaqData(pData);
}

// The sensor project is fetched once and kept, so this must be called again if the data gets
// another one. With null data both pointers are null, and the methods that use the sensors return
// early.
void CSensorDoc::SetDaqData(CHSEADaqData* pData) {
    m_pData = pData;
    m_pSensors = pData ? pData->GetSensorProject() : nullptr;
}

// Sensor edits belong to the project, so the project document gets the modified flag and not this
// one. Without a project document nothing is marked.
void CSensorDoc::MarkChanged() {
    if (m_pProjectDoc) m_pProjectDoc->SetModifiedFlag(TRUE);
}

// Searches the four quantity lists in turn and returns the first match, so "acc-1" finds "ACC-1".
// An ID is therefore looked up across all kinds of sensor, not only those of the visible tab. Null
// means no match, no ID or no sensor project.
CSensor* CSensorDoc::FindSensorNoCase(LPCTSTR lpszID) const {
    if (!m_pSensors || !lpszID) return nullptr;
    for (int nQuantity : {kSensorQtyAcceleration, kSensorQtyPressure, kSensorQtyForce, kSensorQtyVolumeAcc}) {
        CMElement* pList = m_pSensors->GetListOfQuantity(nQuantity);
        for (int i = 0; pList && i < pList->GetChildCount(); ++i) {
            auto* pSensor = dynamic_cast<CSensor*>(pList->GetChild(i));
            if (pSensor && pSensor->GetName().CompareNoCase(lpszID) == 0) return pSensor;
        }
    }
    return nullptr;
}

void CSensorDoc::OnCloseDocument() {
    // The base call closes the frames and can delete this document, so the application's pointer
    // to the frame is cleared before it.
    theApp.SetSensorViewFrame(nullptr);
    CDocument::OnCloseDocument();
}

// FALSE means either that the user cancelled or that the file was not written.
BOOL CSensorDoc::DoFileSave() {
    CFileDialog dlg(FALSE, ".dat", GetTitle(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, SensorWindow_cpp::DatabaseFilter());
    CString strFolder;
    SensorWindow_cpp::StartInDataFolder(dlg, strFolder);
    if (dlg.DoModal() != IDOK) return FALSE;
    return ExportDatabase(dlg.GetPathName());
}

BOOL CSensorDoc::ExportDatabase(LPCTSTR lpszPath) {
    if (!m_pSensors) return FALSE;
    CString strTitle;
    strTitle.Format("%s %s [Sensor Info.]", CTime::GetCurrentTime().Format("%m/%d/%Y %H:%M").GetString(),
                    GetAppVersionText().GetString());
    return m_pSensors->WriteTextFile(lpszPath, strTitle);
}

void CSensorDoc::EditSensor(LPCTSTR lpszID) {
    CSensor* pSensor = FindSensorNoCase(lpszID);
    if (!pSensor || !m_pSensors) return;
    CDlgSensorProperty dlg(0, nullptr);
    // The dialog works on its own field values; the sensor itself changes only after OK.
    dlg.SetFromSensor(*pSensor);
    if (dlg.DoModal() != IDOK) return;
    m_pSensors->UpdateSensorFromDialog(pSensor, dlg.GetFields());
    MarkChanged();
    // With no hint object the view refills all four lists, which also drops the row selection.
    UpdateAllViews(nullptr, 0, nullptr);
}

// Reads the file twice: once into a scratch database and, if that gives a nonzero result, again
// into the real one after clearing it. A file that fails the first read leaves the sensors, the
// import record and the modified flag untouched. strTitle is set from a string resource before the
// first read, so it is filled even then.
BOOL CSensorDoc::ImportDatabase(LPCTSTR lpszPath, CString& strTitle) {
    if (!m_pSensors) return FALSE;
    strTitle.LoadString(7602);
    {
        // A scratch database tells whether the file reads whole before anything is replaced.
        auto* pScratch = new CSensorProject;
        // The trial read gets its own title, so it cannot change the caller's.
        CString strScratchTitle;
        const int nRead = pScratch->ReadTextFile(lpszPath, strScratchTitle);
        // The scratch database is given back through ExternalRelease, not delete, and on both
        // outcomes, since this comes before the test of nRead.
        pScratch->ExternalRelease();
        if (!nRead) return FALSE;
    }
    m_pSensors->ClearAll();
    const int nRead = m_pSensors->ReadTextFile(lpszPath, strTitle);
    RecordImportedFile(strTitle);
    MarkChanged();
    UpdateAllViews(nullptr, 0, nullptr);
    return nRead ? TRUE : FALSE;
}

void CSensorDoc::OnImportSensorDatabase() {
    // The user agrees to lose the present sensors before picking a file; refusing here or
    // cancelling the file dialog changes nothing.
    if (AfxMessageBox(SensorWindow_cpp::kAskReplaceDatabase, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    CFileDialog dlg(TRUE, ".dat", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, SensorWindow_cpp::DatabaseFilter());
    CString strFolder;
    SensorWindow_cpp::StartInDataFolder(dlg, strFolder);
    if (dlg.DoModal() != IDOK) return;
    CString strTitle;
    if (!ImportDatabase(dlg.GetPathName(), strTitle)) {
        CString s;
        s.Format(8042, dlg.GetPathName().GetString());
        AfxMessageBox(s, MB_OK | MB_ICONEXCLAMATION);
    }
}

void CSensorDoc::OnExportSensorDatabase() { DoFileSave(); }

// Keeps only the latest import: the node's earlier children go before the new text is added. Both
// the database import and the sensor list import write here, so each replaces the other's entry.
// Null text is stored as an empty string.
void CSensorDoc::RecordImportedFile(LPCTSTR lpszText) {
    CTreeNode* pRoot = m_pData ? m_pData->GetTreeNode() : nullptr;
    CTreeNode* pNode = pRoot ? pRoot->GetNode("IMPORTED FILE\\SENSOR CONFIG", TRUE, TRUE, nullptr) : nullptr;
    if (!pNode) return;
    pNode->DeleteAllChildren();
    pNode->AddChild("IMPORTED FILE VERSION", lpszText ? lpszText : "", nullptr);
}

void CSensorDoc::OnRecalcSensorInfo() {
    // The question shares its string with the tool-bar button's tips: it is the first part.
    CString strAsk;
    AfxExtractSubString(strAsk, LoadText(SensorWindow_cpp::kAskRecalcSensorInfo), 0);
    if (AfxMessageBox(strAsk, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    CWaitCursor wait;
    CDAQCalculator calculator;
    // The options and both modes are set before the run, and the report is built from the same
    // calculator afterwards, so it has to live until the output window has been filled.
    calculator.SetDAQOptions(nullptr);
    calculator.m_nSensorRefreshMode = 1;
    calculator.m_nPairMode = 0;
    calculator.RecalcAllExperiments(TRUE);
    calculator.MarkDocumentModified();
    CDAQCalcReport(calculator).ShowInOutputWindow(CDAQCalcReport::kAllSections);
}

void CSensorDoc::OnUpdateRecalcSensorInfo(CCmdUI* pCmdUI) { pCmdUI->Enable(m_pData != nullptr); }

// ---- the frame ----------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CSensorFrame, CMDIChildWnd)

CSensorFrame::CSensorFrame() = default;
CSensorFrame::~CSensorFrame() = default;

BOOL CSensorFrame::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) {
    const DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC;
    // Returning FALSE makes the creation of the frame fail, so no sensor window opens without its
    // tool bar.
    if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT, dwStyle) || !m_wndToolBar.LoadToolBar(IDR_TOOLBAR)) return FALSE;
    return CMDIChildWnd::OnCreateClient(lpcs, pContext);
}

// ---- the list of one tab ------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CSensorListCtrl, CListCtrl)
    ON_WM_CREATE()
    ON_NOTIFY_REFLECT(NM_DBLCLK, &CSensorListCtrl::OnDblClk)
END_MESSAGE_MAP()

int CSensorListCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    // Passing on -1 cancels the window. The columns are added here, once per control, so rows can
    // be inserted as soon as Create has returned.
    if (CListCtrl::OnCreate(lpCreateStruct) == -1) return -1;
    for (int c = 0; c < 7; ++c)
        InsertColumn(c, SensorWindow_cpp::kColumns[c].header, LVCFMT_LEFT, SensorWindow_cpp::kColumns[c].width);
    SetExtendedStyle(GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    return 0;
}

void CSensorListCtrl::OnDblClk(NMHDR*, LRESULT* pResult) {
    *pResult = 0;
    if (!m_pDoc) return;
    for (int r = 0; r < GetItemCount(); ++r)
        if (GetItemState(r, LVIS_SELECTED) & LVIS_SELECTED) {
            // Opens the first selected row and stops there. EditSensor may refill this very list,
            // so the row numbers and the item count of the loop are no longer valid afterwards.
            m_pDoc->EditSensor(GetItemText(r, 0));
            return;
        }
}

void CSensorListCtrl::AddSensorRow(const CSensor& sensor, int nImage) {
    const CHANNELINFO& info = sensor.m_info;
    // The new row goes to the end, and the index that InsertItem returns is used for the other
    // columns.
    const int nRow = InsertItem(GetItemCount(), sensor.m_strID, nImage);
    SetItemText(nRow, 1, sensor.m_strManufacturer);
    SetItemText(nRow, 2, sensor.m_strModel);
    SetItemText(nRow, 3, sensor.m_strSerial);
    CString s;
    s.Format("%g", static_cast<double>(info.m_fSensitivity));
    SetItemText(nRow, 4, s);
    // Sensitivity is shown as millivolts per unit of the measured quantity; the unit's name
    // depends on both the quantity and the sensor's unit variant.
    s.Format("mV/%s", CGfxUtil::GetQuantityUnit(info.m_nQuantity, info.m_nUnitVariant).GetString());
    SetItemText(nRow, 5, s);
    s.Format("%g", static_cast<double>(info.m_fLimit));
    SetItemText(nRow, 6, s);
}

// Finds the row first and changes the selection only when there is one, so an unknown ID returns
// FALSE with focus and selection as they were. Otherwise the found row becomes the only selected
// one and is scrolled into view.
BOOL CSensorListCtrl::SelectByID(LPCTSTR lpszID) {
    int nFound = -1;
    for (int r = 0; r < GetItemCount() && nFound < 0; ++r)
        if (GetItemText(r, 0).CompareNoCase(lpszID) == 0) nFound = r;
    if (nFound < 0) return FALSE;
    SetFocus();
    for (int r = 0; r < GetItemCount(); ++r)
        SetItemState(r, r == nFound ? LVIS_SELECTED | LVIS_FOCUSED : 0, LVIS_SELECTED | LVIS_FOCUSED);
    EnsureVisible(nFound, FALSE);
    return TRUE;
}

void CSensorListCtrl::DeleteSelected() {
    if (!m_pDoc || GetSelectedCount() == 0) return;
    if (AfxMessageBox(SensorWindow_cpp::kAskDeleteRows, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    // The IDs are collected before any sensor is removed, and the rows are rebuilt only by the
    // UpdateAllViews call at the end. An ID that no longer finds a sensor, or a sensor without a
    // parent, is skipped.
    std::vector<CString> ids;
    for (int r = 0; r < GetItemCount(); ++r)
        if (GetItemState(r, LVIS_SELECTED) & LVIS_SELECTED) ids.push_back(GetItemText(r, 0));
    for (const CString& id : ids)
        if (CSensor* pSensor = m_pDoc->FindSensorNoCase(id))
            if (CMElement* pParent = pSensor->GetParent()) pParent->RemoveChild(pSensor, TRUE);
    m_pDoc->MarkChanged();
    m_pDoc->UpdateAllViews(nullptr, 0, nullptr);
}

// ---- the list view ------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CSensorListView, CView)

BEGIN_MESSAGE_MAP(CSensorListView, CView)
    ON_WM_SIZE()
    ON_NOTIFY(TCN_SELCHANGE, CSensorListView::IDC_TABS, &CSensorListView::OnTabChanged)
    ON_COMMAND(SensorWindow_cpp::kCmdDeleteSensor, &CSensorListView::OnDeleteSensor)
    ON_COMMAND(SensorWindow_cpp::kCmdNewSensor, &CSensorListView::OnNewSensor)
    ON_COMMAND(SensorWindow_cpp::kCmdSensorProperties, &CSensorListView::OnSensorProperties)
    ON_MESSAGE(CDlgSensorProperty::kMsgSensor, &CSensorListView::OnSensorDialogMessage)
    ON_MESSAGE(SensorWindow_cpp::kMsgSetUnitType, &CSensorListView::OnSetUnitType)
    ON_COMMAND(SensorWindow_cpp::kCmdImportSensorList, &CSensorListView::OnImportSensorList)
    ON_MESSAGE(CDlgImportSensorList::kMsgImportSensor, &CSensorListView::OnImportSensorRecord)
END_MESSAGE_MAP()

CSensorListView::CSensorListView() = default;
CSensorListView::~CSensorListView() {
    CloseSensorDialog();
    FreeClosedDialogs();
}

void CSensorListView::FreeClosedDialogs() {
    std::vector<CDlgSensorProperty*> closed;
    // The list is emptied by the swap before any window is destroyed, so a call that arrives
    // meanwhile cannot meet a dialog that is being deleted.
    closed.swap(m_closedDialogs);
    for (CDlgSensorProperty* p : closed) {
        if (p->GetSafeHwnd()) p->DestroyWindow();
        delete p;
    }
}

void CSensorListView::CloseSensorDialog() {
    if (!m_pSensorDialog) return;
    CDlgSensorProperty* pDialog = m_pSensorDialog;
    // Cleared before the window is destroyed: if the dialog sends its closing message during that,
    // OnSensorDialogMessage finds no dialog and does not queue one that is about to be deleted.
    m_pSensorDialog = nullptr;
    if (pDialog->GetSafeHwnd()) pDialog->DestroyWindow();
    delete pDialog;
}

// One new-sensor dialog at a time; the command does nothing while one is open. Dialogs closed
// earlier are freed here, outside their own handlers.
void CSensorListView::OnNewSensor() {
    if (m_pSensorDialog) return;
    FreeClosedDialogs();
    m_pSensorDialog = new CDlgSensorProperty(1, this);
    if (!m_pSensorDialog->Create(CDlgSensorProperty::IDD, this)) {
        CloseSensorDialog();
        return;
    }
    m_pSensorDialog->ShowWindow(SW_SHOW);
    // Starts the dialog on the sensor kind of the tab that is showing.
    SendMessage(SensorWindow_cpp::kMsgSetUnitType, static_cast<WPARAM>(m_Tabs.GetCurSel()), 0);
}

// Tabs count from 0 and the dialog's unit types from 1, so tab 2 selects type 3. When no tab is
// selected, -1 becomes a huge WPARAM and fails the range test.
LRESULT CSensorListView::OnSetUnitType(WPARAM wParam, LPARAM) {
    if (m_pSensorDialog && wParam < static_cast<WPARAM>(kTabs)) m_pSensorDialog->SetUnitType(static_cast<int>(wParam) + 1);
    return 0;
}

LRESULT CSensorListView::OnSensorDialogMessage(WPARAM wParam, LPARAM) {
    if (wParam != CDlgSensorProperty::kSensorReady) {
        // The dialog asks from inside its own handler: it is hidden now and freed later (at the
        // next new-sensor command or with the view), never while its handler runs.
        if (m_pSensorDialog) {
            m_pSensorDialog->ShowWindow(SW_HIDE);
            m_closedDialogs.push_back(m_pSensorDialog);
            m_pSensorDialog = nullptr;
        }
        return 0;
    }
    // The dialog stays open after a sensor was added, so several can be entered in a row. If
    // AddSensorFromDialog returns null, nothing is marked or redrawn.
    CSensorDoc* pDoc = GetDocument();
    if (!m_pSensorDialog || !pDoc || !pDoc->GetSensorProject()) return 0;
    if (CSensor* pSensor = pDoc->GetSensorProject()->AddSensorFromDialog(m_pSensorDialog->GetFields())) {
        pDoc->MarkChanged();
        // Hint 1 with the sensor makes the view refill that sensor's list and select the new row.
        pDoc->UpdateAllViews(nullptr, 1, pSensor);
    }
    return 0;
}

void CSensorListView::OnSensorProperties() {
    CSensorListCtrl* pList = GetActiveListCtrl();
    CSensorDoc* pDoc = GetDocument();
    if (!pList || !pDoc) return;
    for (int r = 0; r < pList->GetItemCount(); ++r)
        if (pList->GetItemState(r, LVIS_SELECTED) & LVIS_SELECTED) {
            pDoc->EditSensor(pList->GetItemText(r, 0));
            return;
        }
}

CSensorDoc* CSensorListView::GetDocument() const { return dynamic_cast<CSensorDoc*>(m_pDocument); }

void CSensorListView::OnInitialUpdate() {
    // The controls are made only once, even if the view gets its initial update again.
    if (!m_bCreated) {
        m_bCreated = TRUE;
        CRect rc;
        GetClientRect(&rc);
        m_Tabs.Create(WS_CHILD | WS_VISIBLE, rc, this, IDC_TABS);
        // Row images: the sensor kind (image i the sensor list i); tab images: the tabs' icons.
        m_Images.Create(IDB_SENSOR_KINDS, 16, 4, SensorWindow_cpp::kImageMask);
        m_TabImages.Create(16, 16, ILC_COLOR32 | ILC_MASK, kTabs, 0);
        for (UINT nIcon : SensorWindow_cpp::kTabIcons) m_TabImages.Add(AfxGetApp()->LoadIcon(nIcon));
        m_Tabs.SetImageList(&m_TabImages);
        for (int i = 0; i < kTabs; ++i) {
            // The lists are created hidden, all over the same area; ShowActiveList then shows the
            // one of the current tab.
            m_Lists[i].Create(WS_CHILD | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS, rc, this, IDC_FIRST_LIST + i);
            m_Lists[i].SetImageList(&m_Images, LVSIL_SMALL);
            m_Lists[i].SetOwners(GetDocument(), this);
            CString strLabel;
            strLabel.LoadString(SensorWindow_cpp::kTabLabels[i]);
            m_Tabs.InsertItem(i, strLabel, i);
        }
        m_Tabs.SetCurSel(0);
        Layout();
        ShowActiveList();
    }
    // Must come after the controls exist: the base call runs OnUpdate, which fills the lists, and
    // FillList skips a list that has no window yet.
    CView::OnInitialUpdate();
}

void CSensorListView::Layout() {
    // Size messages arrive before OnInitialUpdate has made the controls.
    if (!m_Tabs.GetSafeHwnd()) return;
    CRect rc;
    GetClientRect(&rc);
    m_Tabs.MoveWindow(&rc);
    CRect inner = rc;
    // Leaves 24 pixels for the tab labels: in a client area 300 high, the lists run from 24 to
    // 300. All four are moved, so a tab change needs no new layout.
    inner.top += 24;
    for (CListCtrl& list : m_Lists)
        if (list.GetSafeHwnd()) list.MoveWindow(&inner);
}

void CSensorListView::ShowActiveList() {
    // Without a selected tab this is -1, which matches no list, so all of them are hidden.
    const int nActive = m_Tabs.GetSafeHwnd() ? m_Tabs.GetCurSel() : -1;
    for (int i = 0; i < kTabs; ++i)
        if (m_Lists[i].GetSafeHwnd()) m_Lists[i].ShowWindow(i == nActive ? SW_SHOW : SW_HIDE);
}

void CSensorListView::OnSize(UINT nType, int cx, int cy) {
    CView::OnSize(nType, cx, cy);
    Layout();
}

void CSensorListView::OnTabChanged(NMHDR*, LRESULT* pResult) {
    ShowActiveList();
    *pResult = 0;
}

CSensorListCtrl* CSensorListView::GetActiveListCtrl() {
    const int n = m_Tabs.GetSafeHwnd() ? m_Tabs.GetCurSel() : -1;
    return n >= 0 && n < kTabs ? &m_Lists[n] : nullptr;
}

// Rebuilds one tab from its sensor list. A null pList just empties the tab, and children that are
// not sensors are left out. The row image is i + 1, so the first tab uses image 1.
void CSensorListView::FillList(CMElement* pList, int i) {
    if (i < 0 || i >= kTabs || !m_Lists[i].GetSafeHwnd()) return;
    CSensorListCtrl& list = m_Lists[i];
    list.DeleteAllItems();
    for (int k = 0; pList && k < pList->GetChildCount(); ++k)
        if (auto* pSensor = dynamic_cast<CSensor*>(pList->GetChild(k))) list.AddSensorRow(*pSensor, i + 1);
}

// A sensor's tab follows from its parent: the list object it hangs under is compared with the
// project's four lists. A sensor that is in none of them gives -1, which callers must test before
// using it as an index.
int CSensorListView::ListIndexOf(const CSensor* pSensor) const {
    CSensorDoc* pDoc = GetDocument();
    CSensorProject* pSensors = pDoc ? pDoc->GetSensorProject() : nullptr;
    if (!pSensors || !pSensor) return -1;
    const CMElement* lists[kTabs] = {pSensors->GetAccList(), pSensors->GetMicList(), pSensors->GetHammerList(),
                                     pSensors->GetSpeakerList()};
    for (int i = 0; i < kTabs; ++i)
        if (lists[i] && pSensor->GetParent() == lists[i]) return i;
    return -1;
}

void CSensorListView::SelectSensor(CSensor* pSensor) {
    const int i = ListIndexOf(pSensor);
    if (i < 0) return;
    m_Tabs.SetCurSel(i);
    // SetCurSel sends no tab-change notification, so the lists are switched by hand. This comes
    // before SelectByID, which sets the focus to the list and needs it visible.
    ShowActiveList();
    m_Lists[i].SelectByID(pSensor->m_strID);
}

// The hints select the work. Without a sensor all lists are refilled; with a sensor and a nonzero
// hint only its own list is refilled and the sensor selected; with a sensor and hint 0 the rows
// stay and it is only selected.
void CSensorListView::OnUpdate(CView*, LPARAM lHint, CObject* pHint) {
    CSensorDoc* pDoc = GetDocument();
    CSensorProject* pSensors = pDoc ? pDoc->GetSensorProject() : nullptr;
    auto* pSensor = dynamic_cast<CSensor*>(pHint);
    if (!pSensor) {
        FillList(pSensors ? pSensors->GetAccList() : nullptr, 0);
        FillList(pSensors ? pSensors->GetMicList() : nullptr, 1);
        FillList(pSensors ? pSensors->GetHammerList() : nullptr, 2);
        FillList(pSensors ? pSensors->GetSpeakerList() : nullptr, 3);
        return;
    }
    if (lHint != 0) {
        const int i = ListIndexOf(pSensor);
        if (i < 0) return;
        FillList(pSensor->GetParent(), i);
    }
    SelectSensor(pSensor);
}

void CSensorListView::DeleteSelected() {
    if (CSensorListCtrl* pList = GetActiveListCtrl()) pList->DeleteSelected();
}

void CSensorListView::OnDeleteSensor() { DeleteSelected(); }

void CSensorListView::OnImportSensorList() {
    // Only one import dialog can be open; the command is ignored until it has gone.
    if (CDlgImportSensorList::GetInstance()) return;
    CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY,
                    "Excel Data (*.xls;*.xlsx)|*.xls;*.xlsx|All Files (*.*)|*.*||", this);
    if (dlg.DoModal() != IDOK) return;
    CDlgImportSensorList* pImport = CDlgImportSensorList::Open(this);
    if (!pImport) return;
    // The path is set before Create so that it is already there while the dialog initialises.
    pImport->SetWorkbookPath(dlg.GetPathName());
    if (!pImport->Create(CDlgImportSensorList::IDD, this)) {
        // No window was made, so the dialog object is deleted here.
        delete pImport;
        return;
    }
    pImport->ShowWindow(SW_SHOW);
}

// Takes one record from the import dialog and returns 1 when it was refused with a warning. The
// result is 0 when the sensor was added, but also when the message was ignored or AddSensor gave
// null. The checks run in order, so a record with several problems shows only the first.
LRESULT CSensorListView::OnImportSensorRecord(WPARAM wParam, LPARAM lParam) {
    CSensorDoc* pDoc = GetDocument();
    if (wParam != 0 || !lParam || !pDoc || !pDoc->GetSensorProject()) return 0;
    // Works on a copy, because the unit conversion below changes the values and the sender's
    // record must stay as it is.
    tagSENSORRECORD record = *reinterpret_cast<const tagSENSORRECORD*>(lParam);
    if (pDoc->FindSensorNoCase(record.strID)) {
        SensorWindow_cpp::Warn(SensorWindow_cpp::kMsgDuplicateID, record.strID);
        return 1;
    }
    if (record.info.m_fSensitivity == 0.0f) {
        SensorWindow_cpp::Warn(SensorWindow_cpp::kMsgNoSensitivity, record.strID);
        return 1;
    }
    // Written as a negated comparison so that a limit that is not a number is refused along with
    // zero and negative ones.
    if (!(record.info.m_fLimit > 0.0f)) {
        SensorWindow_cpp::Warn(SensorWindow_cpp::kMsgNoLimit, record.strID);
        return 1;
    }
    // Converts acceleration from g to m/s². A sensitivity of 100 mV per g becomes about 10.197 mV
    // per m/s², and a limit of 50 g becomes about 490.33 m/s². The two go opposite ways because
    // the unit is the divisor in one and the measure in the other; their product, the voltage at
    // the limit, stays 5000 mV.
    if (record.info.m_nQuantity == kSensorQtyAcceleration && record.info.m_nUnitVariant == 1) {
        record.info.m_nUnitVariant = 0;
        record.info.m_fSensitivity = static_cast<float>(record.info.m_fSensitivity / SensorWindow_cpp::kGravity);
        record.info.m_fLimit = static_cast<float>(record.info.m_fLimit * SensorWindow_cpp::kGravity);
    }
    CSensor* pSensor = pDoc->GetSensorProject()->AddSensor(record);
    if (!pSensor) return 0;
    pDoc->MarkChanged();
    pDoc->UpdateAllViews(nullptr, 1, pSensor);
    // Runs for each accepted record, but RecordImportedFile replaces its entry, so a workbook with
    // many sensors still leaves a single one.
    if (CDlgImportSensorList* pImport = CDlgImportSensorList::GetInstance())
        pDoc->RecordImportedFile(pImport->GetWorkbookTitle());
    return 0;
}
