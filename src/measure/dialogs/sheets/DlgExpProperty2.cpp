/*
 * Shows and edits the info texts of a set of experiments and lists their subsystems with mass or
 * volume and sensor count, either modally or as a modeless sheet registered under a key. The setup
 * supplies the project and experiments; the data object built over it holds one item per list row
 * plus the info texts, and edits go into that object rather than straight into the experiments'
 * fields. A caller fills the setup before the window is created, because initialization builds the
 * items from it. OK validates the data object, then both OK and Cancel end the dialog or, when
 * modeless, report to the parent window and destroy the sheet. Lifetime depends on the mode: the
 * modal wrapper deletes its sheet, while a modeless sheet goes with its window.
 */
#include "measure/dialogs/sheets/DlgExpProperty2.h"

#include <unordered_map>

#include "app/EditLogWnd.h"
#include "app/HSEAProject.h"
#include "app/OrvaneApp.h"
#include "core/SystemContext.h"
#include "daq/QbxQtuChMgr.h"
#include "daq/Sensor.h"
#include "daq/dialogs/DlgQtuStatus.h"
#include "daq/dialogs/DlgSubsystemSensorTable.h"
#include "expsea/HSEADaqData.h"
#include "measure/DAQExperiment.h"
#include "measure/dialogs/sheets/DlgDaqPicture.h"
#include "measure/dialogs/sheets/DlgExpProperty.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/UiHost.h"

namespace DlgExpProperty2_cpp {

// Holds only sheets made by OpenFor; modal ones are never entered. The map is a function-local
// static, so it is constructed on first use.
std::unordered_map<const void*, CDlgExpProperty2*>& Registry() {
    static std::unordered_map<const void*, CDlgExpProperty2*> map(10);
    return map;
}

constexpr int kTextFields[] = {4112, 4566, 4567, 4568};
// IDCANCEL is not in this list, so a sheet disabled for lack of an inventory can still be
// cancelled.
constexpr int kDisabledOnNoBox[] = {CDlgExpProperty2::IDC_LIST, 2637, 2638, 57634, 4537, 4566, 4567, 4568, 4112, 4098, 4117, 4118, IDOK};

// A null project gives null data, so callers need only one test before asking for the sensor
// project.
CHSEADaqData* DaqDataOf(CHSEAProject* pProject) { return pProject ? pProject->GetDAQData(FALSE) : nullptr; }

} // namespace DlgExpProperty2_cpp

// ---- registry and the modal wrapper -----------------------------------------------------------------

CDlgExpProperty2::CModal::CModal(CWnd* pParent) : m_pDialog(new CDlgExpProperty2(pParent, 1)) {}
// The wrapper is the sole owner of a modal sheet: PostNcDestroy returns early for m_bModal, so the
// delete here is the only one.
CDlgExpProperty2::CModal::~CModal() { delete m_pDialog; }

// Returns null when the key already has a sheet, so a caller that wants the existing one must ask
// FindFor. The new sheet has no window until Create is called.
CDlgExpProperty2* CDlgExpProperty2::OpenFor(const void* pKey, CWnd* pParent) {
    if (FindFor(pKey)) return nullptr;
    auto* pSheet = new CDlgExpProperty2(pParent, 0);
    pSheet->m_pKey = pKey;
    DlgExpProperty2_cpp::Registry()[pKey] = pSheet;
    return pSheet;
}

CDlgExpProperty2* CDlgExpProperty2::FindFor(const void* pKey) {
    auto& map = DlgExpProperty2_cpp::Registry();
    auto it = map.find(pKey);
    return it == map.end() ? nullptr : it->second;
}

BOOL CDlgExpProperty2::CloseFor(const void* pKey) {
    auto& map = DlgExpProperty2_cpp::Registry();
    auto it = map.find(pKey);
    if (it == map.end()) return FALSE;
    CDlgExpProperty2* pSheet = it->second;
    // The entry goes before the window does. PostNcDestroy then finds nothing to unregister and
    // takes its own delete branch, so the sheet is deleted exactly once.
    map.erase(it);
    pSheet->m_pKey = nullptr;
    if (pSheet->GetSafeHwnd()) pSheet->DestroyWindow(); // PostNcDestroy deletes it
    else delete pSheet;
    return TRUE;
}

// Searches by sheet, not by key, and deletes the sheet only if it was registered. FALSE means that
// it still exists and the caller must delete it.
BOOL CDlgExpProperty2::Unregister(CDlgExpProperty2* pSheet) {
    auto& map = DlgExpProperty2_cpp::Registry();
    for (auto it = map.begin(); it != map.end(); ++it) {
        if (it->second != pSheet) continue;
        map.erase(it);
        delete pSheet;
        return TRUE;
    }
    return FALSE;
}

void CDlgExpProperty2::RemoveNewExperiments(CSetup& setup, const std::function<void(CMElement*)>& announce) {
    for (CDAQExperiment* pExperiment : setup.m_NewExperiments) {
        std::erase(setup.m_Experiments, pExperiment);
        // The extra reference keeps the experiment alive once its parent lets go of it, so
        // announce receives a valid object that is already out of the tree.
        pExperiment->ExternalAddRef();
        if (CMElement* pParent = pExperiment->GetParent()) pParent->RemoveChild(pExperiment, TRUE);
        if (announce) announce(pExperiment);
        pExperiment->ExternalRelease();
    }
    // The pointers may be dangling after the releases above, so the list is emptied; a second call
    // then does nothing.
    setup.m_NewExperiments.clear();
}

// ---- the sheet --------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgExpProperty2, CDialog)
    ON_WM_CLOSE()
    ON_EN_CHANGE(4112, &CDlgExpProperty2::OnChangeText)
    ON_EN_CHANGE(4566, &CDlgExpProperty2::OnChangeText)
    ON_EN_CHANGE(4567, &CDlgExpProperty2::OnChangeText)
    ON_EN_CHANGE(4568, &CDlgExpProperty2::OnChangeText)
    ON_BN_CLICKED(57634, &CDlgExpProperty2::OnCopyPrevious)
    ON_BN_CLICKED(4537, &CDlgExpProperty2::OnPictures)
    ON_BN_CLICKED(IDC_QTU_STATUS, &CDlgExpProperty2::OnQtuStatus)
    ON_BN_CLICKED(IDC_SENSOR_TABLE, &CDlgExpProperty2::OnSensorTable)
    ON_MESSAGE(CDlgSubsystemSensorTable::kMsgResult, &CDlgExpProperty2::OnSensorTableResult)
END_MESSAGE_MAP()

CDlgExpProperty2::CDlgExpProperty2(CWnd* pParent, int bModal)
    : CDialog(IDD, pParent), m_pParentWnd(pParent), m_bModal(bModal), m_pSetup(std::make_unique<CSetup>()),
      m_pData(std::make_unique<CDlgData>(m_pSetup.get())) {}

CDlgExpProperty2::~CDlgExpProperty2() {
    // Covers deletion by any route, so the registry never keeps a pointer to a destroyed sheet.
    // After CloseFor or Unregister there is nothing left to erase.
    std::erase_if(DlgExpProperty2_cpp::Registry(), [&](const auto& entry) { return entry.second == this; });
}

BOOL CDlgExpProperty2::Create() { return CDialog::Create(IDD, m_pParentWnd); }

// Null when the setup has no project or one of another class; DaqDataOf accepts that.
CHSEAProject* CDlgExpProperty2::Project() const { return dynamic_cast<CHSEAProject*>(m_pSetup->m_pProject); }

void CDlgExpProperty2::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LIST, m_List);
    DDX_Text(pDX, 4098, m_strDate);
    DDX_Text(pDX, 4112, m_strComment);
    DDX_Text(pDX, 4117, m_strExpID);
    DDX_Text(pDX, 4118, m_strSerial);
    DDX_Text(pDX, 4566, m_strExciter);
    DDX_Text(pDX, 4567, m_strOperator);
    DDX_Text(pDX, 4568, m_strLocator);
}

BOOL CDlgExpProperty2::OnInitDialog() {
    CWaitCursor wait;
    CDialog::OnInitDialog();
    if (!m_pSetup->m_pProject) return TRUE;
    // The items must exist first: InitHeader takes the first one for the lock test, and
    // LoadBoxInventory copies into the experiment of each.
    m_pData->BuildItems();
    InitHeader();
    // Only a setup with m_nExisting of 0 needs the hardware inventory. If it can't be read, the
    // sheet stays open but disabled, and neither default sensors nor rows are filled in.
    if (m_pSetup->m_nExisting == 0 && !LoadBoxInventory()) {
        DisableAll();
        return TRUE;
    }
    CHSEADaqData* pDaqData = DlgExpProperty2_cpp::DaqDataOf(Project());
    const CString strReport =
        m_pData->SetDefaultSensors(pDaqData ? pDaqData->GetSensorProject() : nullptr, pDaqData ? pDaqData->GetQtuChDB() : nullptr);
    if (!strReport.IsEmpty()) {
        if (CEditLogWnd* pOutput = theApp.GetOutputWnd()) pOutput->SetWindowText("");
        GetSystemContext().Output(strReport);
    }
    FillList();
    FillTexts();
    return TRUE;
}

void CDlgExpProperty2::InitHeader() {
    // Kind 1 with two experiments gives IDS_TITLE_ERS, with one IDS_TITLE_ER; any other kind keeps
    // IDS_TITLE_LOSS.
    UINT nTitle = IDS_TITLE_LOSS;
    if (m_pSetup->m_nKind == 1) nTitle = m_pSetup->m_Experiments.size() > 1 ? IDS_TITLE_ERS : IDS_TITLE_ER;
    CString strTitle;
    strTitle.LoadString(nTitle);
    SetWindowText(strTitle);
    m_List.SetExtendedStyle(m_List.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    m_List.InsertColumn(0, "Subsystem", LVCFMT_LEFT, 200);
    m_List.InsertColumn(1, "Mass/Volume", LVCFMT_LEFT, 80);
    m_List.InsertColumn(2, "Sensors", LVCFMT_LEFT, 60);
    CDAQExperiment* pFirst = m_pData->m_Items.empty() ? nullptr : m_pData->m_Items.front()->m_pExperiment;
    // The first item's experiment decides for the whole sheet. When locked, the texts become
    // read-only rather than disabled, so they can still be selected and scrolled, while the
    // picture and copy buttons are disabled.
    if (CDlgExpProperty::IsLocked(Project(), pFirst)) {
        for (int nID : DlgExpProperty2_cpp::kTextFields)
            if (CWnd* p = GetDlgItem(nID)) p->SendMessage(EM_SETREADONLY, TRUE, 0);
        for (int nID : {4537, 57634})
            if (CWnd* p = GetDlgItem(nID)) p->EnableWindow(FALSE);
    }
}

BOOL CDlgExpProperty2::LoadBoxInventory() {
    // The hardware is asked once, and that one result is copied to all items, so they start from
    // the same inventory.
    CQbxQtuChMgr inventory;
    if (!theApp.GetHardwareInventory(inventory, 0)) return FALSE;
    for (const auto& pItem : m_pData->m_Items)
        if (CQbxQtuChMgr* pTarget = pItem->m_pExperiment->GetQtuChMgr()) pTarget->CopyFrom(inventory);
    return TRUE;
}

void CDlgExpProperty2::DisableAll() {
    for (int nID : DlgExpProperty2_cpp::kDisabledOnNoBox)
        if (CWnd* p = GetDlgItem(nID)) p->EnableWindow(FALSE);
}

// Can be called repeatedly: a row is recognized by the item pointer in its item data, so a refill
// updates rows instead of adding duplicates. Rows are not removed here.
void CDlgExpProperty2::FillList() {
    int nPreviousRow = -1;
    for (const auto& pItem : m_pData->m_Items) {
        int nRow = -1;
        for (int r = 0; r < m_List.GetItemCount(); r++)
            if (m_List.GetItemData(r) == reinterpret_cast<DWORD_PTR>(pItem.get())) nRow = r;
        if (nRow < 0) {
            // A new row goes directly below the previous item's row. With an empty list,
            // nPreviousRow is -1, so the first item lands at 0 and the second at 1.
            nRow = m_List.InsertItem(nPreviousRow + 1, pItem->m_strName);
            m_List.SetItemData(nRow, reinterpret_cast<DWORD_PTR>(pItem.get()));
        }
        CString strMass, strCount;
        strMass.Format("%.5f", pItem->m_dMassVolume);
        strCount.Format("%d", pItem->m_pGroup ? pItem->m_pGroup->GetMemberCount() : 0);
        m_List.SetItemText(nRow, 0, pItem->m_strName);
        m_List.SetItemText(nRow, 1, strMass);
        m_List.SetItemText(nRow, 2, strCount);
        nPreviousRow = nRow;
    }
}

void CDlgExpProperty2::FillTexts() {
    CDAQExperiment* pFirst = m_pData->m_Items.empty() ? nullptr : m_pData->m_Items.front()->m_pExperiment;
    if (pFirst) {
        m_strDate = pFirst->GetExpDate().Format("%m/%d/%Y");
        m_strExpID = pFirst->GetExpID();
        // Padded to two digits: 7 shows as "07", 123 stays "123".
        m_strSerial.Format("%02d", pFirst->GetSerialNumber());
    }
    m_strComment = m_pData->m_strComment;
    m_strExciter = m_pData->m_strExciter;
    m_strOperator = m_pData->m_strOperator;
    m_strLocator = m_pData->m_strLocator;
    UpdateData(FALSE);
}

// Runs on a change in any of the four text fields and copies them all. OnOK validates m_pData
// without reading the controls itself, so edits have to reach it here.
void CDlgExpProperty2::OnChangeText() {
    UpdateData(TRUE);
    m_pData->m_strComment = m_strComment;
    m_pData->m_strExciter = m_strExciter;
    m_pData->m_strOperator = m_strOperator;
    m_pData->m_strLocator = m_strLocator;
}

// Any answer but Yes leaves everything as it is. Both fills are needed afterwards, since the copy
// can affect rows as well as texts.
void CDlgExpProperty2::OnCopyPrevious() {
    if (AfxMessageBox(IDS_COPY_PREVIOUS, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    CHSEADaqData* pDaqData = DlgExpProperty2_cpp::DaqDataOf(Project());
    m_pData->CopyFromPrevious(pDaqData ? pDaqData->GetSensorProject() : nullptr);
    FillList();
    FillTexts();
}

void CDlgExpProperty2::OnPictures() {
    std::vector<CString> names;
    for (const auto& pItem : m_pData->m_Items) names.push_back(pItem->m_strName);
    ShowSubsystemPictures(Project(), names, this);
}

void CDlgExpProperty2::OnQtuStatus() {
    CDlgQtuStatus::CModal status(theApp.GetDAQInterface(), this);
    status.DoModal();
}

void CDlgExpProperty2::OnSensorTable() {
    CDlgSubsystemSensorTable* pTable = CDlgSubsystemSensorTable::Open(this, this);
    if (!pTable) return;
    CDlgSubsystemSensorTable::CInitData& init = pTable->GetInitData();
    // The three arrays run in parallel: index i in each belongs to the same item, so they must be
    // extended together. They are filled before Create.
    for (const auto& pItem : m_pData->m_Items) {
        init.m_Names.Add(pItem->m_strName);
        init.m_Groups.Add(pItem->m_pGroup);
        init.m_Inventories.Add(pItem->m_pExperiment->GetQtuChMgr());
    }
    CHSEADaqData* pDaqData = DlgExpProperty2_cpp::DaqDataOf(Project());
    init.m_pSensorProject = pDaqData ? pDaqData->GetSensorProject() : nullptr;
    if (!pTable->Create()) {
        // Releases the table opened under this sheet's key when its window can't be made.
        CDlgSubsystemSensorTable::Close(this);
        return;
    }
    pTable->ShowWindow(SW_SHOW);
}

LRESULT CDlgExpProperty2::OnSensorTableResult(WPARAM wParam, LPARAM) {
    if (wParam != CDlgSubsystemSensorTable::kResultConfirmed) return 0;
    CDlgSubsystemSensorTable* pTable = CDlgSubsystemSensorTable::Find(this);
    if (!pTable) return 0;
    // Groups are matched to items by subsystem name. An item for which the table builds no group
    // keeps its present one.
    for (const auto& pItem : m_pData->m_Items)
        if (CSensorGroup* pGroup = pTable->GetDlgData().BuildSensorGroup(pItem->m_strName)) pItem->TakeGroup(pGroup);
    FillList();
    return 0;
}

void CDlgExpProperty2::CheckPictures() {
    std::vector<CString> names;
    for (const auto& pItem : m_pData->m_Items) names.push_back(pItem->m_strName);
    // The dialog's result is not used, so the sheet closes afterwards whatever the user chose
    // there.
    CDlgCheckExpPics check(names, this);
    check.DoModal();
}

void CDlgExpProperty2::OnOK() {
    CHSEADaqData* pDaqData = DlgExpProperty2_cpp::DaqDataOf(Project());
    CNewExpFault fault;
    // On failure the message is shown and the sheet stays open with its data intact. The base
    // class OnOK is not called because it would end the dialog, which suits only the modal case.
    if (!m_pData->Validate(pDaqData ? pDaqData->GetSensorProject() : nullptr, GetDaqMaxChannels(), fault)) {
        AfxMessageBox(fault.strText, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (m_pSetup->m_nExisting == 0) CheckPictures();
    if (m_bModal) EndDialog(IDOK);
    else FinishModeless(kResultOK);
}

void CDlgExpProperty2::OnCancel() {
    if (m_bModal) EndDialog(IDCANCEL);
    else FinishModeless(kResultCancel);
}

// The close box of a modeless sheet acts as Cancel, so the owner always hears how it ended.
void CDlgExpProperty2::OnClose() { OnCancel(); }

void CDlgExpProperty2::FinishModeless(WPARAM wResult) {
    ShowWindow(SW_HIDE);
    // SendMessage returns only after the owner has handled the result, so the sheet and its data
    // can still be read in that handler. The owner must not delete the sheet there, because
    // DestroyWindow still runs on it. The key tells the owner which sheet ended.
    if (m_pParentWnd && m_pParentWnd->GetSafeHwnd())
        m_pParentWnd->SendMessage(kMsgResult, wResult, reinterpret_cast<LPARAM>(m_pKey));
    DestroyWindow();
}

void CDlgExpProperty2::PostNcDestroy() {
    // The sensor table is keyed by this sheet and works on its items, so it is closed before the
    // sheet can be deleted.
    CDlgSubsystemSensorTable::Close(this);
    if (m_bModal) return;
    // Unregister deletes a registered sheet itself. The second delete serves one whose entry is
    // already gone, as after CloseFor. No member may be touched after this line.
    if (!Unregister(this)) delete this;
}
