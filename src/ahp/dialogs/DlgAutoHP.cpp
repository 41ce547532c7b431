#include "ahp/dialogs/DlgAutoHP.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "ahp/AHPProcessState.h"
#include "ahp/AHPRequest.h"
#include "ahp/AHPSetting.h"
#include "ahp/AHPVersion.h"
#include "ahp/AutoHP.h"
#include "ahp/dialogs/PSheetAHPSetup.h"
#include "app/HSEAProject.h"
#include "app/ModelWindows.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "core/OctaveManager.h"
#include "core/SystemContext.h"
#include "core/TreeNode.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/UiHost.h"
#include "solver/HSEAModelData.h"
#include "solver/SEAModelData.h"
#include "views/DataTreeHooks.h"

namespace DlgAutoHP_cpp {

constexpr const char* kImportedFileKey = "IMPORTED FILE";
constexpr const char* kRunRecordPath = "IMPORTED FILE\\AHP SETTING";

// What the model's property tree held where a start writes its record, so that a start whose
// worker does not run leaves the tree as it found it.
struct CRunRecordBefore {
    CTreeNode* pRoot = nullptr;
    bool bHadImported = false;
    CTreeNode* pSetting = nullptr;
    std::vector<CTreeNode*> children;  // copies of the record's children, one reference each
};

CRunRecordBefore KeepRunRecord(CSEAModelData* pModel) {
    CRunRecordBefore before;
    before.pRoot = pModel ? pModel->GetTreeNode() : nullptr;
    if (!before.pRoot) return before;
    before.bHadImported = before.pRoot->GetNode(kImportedFileKey, FALSE, FALSE, nullptr) != nullptr;
    before.pSetting = before.pRoot->GetNode(kRunRecordPath, FALSE, FALSE, nullptr);
    for (int i = 0; before.pSetting && i < before.pSetting->GetChildCount(); ++i)
        if (CTreeNode* pCopy = before.pSetting->GetChild(i)->Duplicate()) before.children.push_back(pCopy);
    return before;
}

void RestoreRunRecord(CRunRecordBefore& before) {
    if (!before.pRoot) return;
    if (!before.bHadImported) {
        before.pRoot->DeleteChild(kImportedFileKey, FALSE);
    } else if (!before.pSetting) {
        if (CTreeNode* pImported = before.pRoot->GetNode(kImportedFileKey, FALSE, FALSE, nullptr))
            pImported->DeleteChild("AHP SETTING", FALSE);
    } else {
        before.pSetting->DeleteAllChildren();
        for (CTreeNode* pCopy : before.children) before.pSetting->AddChild(pCopy);
        before.children.clear();
    }
}

void ReleaseRunRecord(CRunRecordBefore& before) {
    for (CTreeNode* pCopy : before.children) pCopy->InternalRelease();
    before.children.clear();
}

// The automation's run: the dialog with the main window as parent, the workbook imported and
// the run started.
// A model whose dialog is idle (a run finished, stopped or refused before) runs again in it; a
// dialog made for a start that is refused goes again, so that the model stays free.
BOOL RunAHP(CHSEAModelData* pModel, LPCTSTR lpszSettings) {
    CDlgAutoHP* pDialog = CDlgAutoHP::FindForModel(pModel);
    if (pDialog && pDialog->IsRunActive()) return RefuseAHPRequest(CDlgAutoHP::IDS_MODEL_IN_RUN, 1);
    // A script is told, and nothing starts, when the run could change nothing of the model.
    CString strReason;
    if (const UINT nReason = CAutoHP::CheckRunChangesModel(pModel, strReason))
        return RefuseAHPRequestText(nReason, 1, strReason);
    const bool bMade = pDialog == nullptr;
    if (bMade) pDialog = CDlgAutoHP::OpenForModel(pModel, AfxGetMainWnd());
    if (!pDialog) return RefuseAHPRequest(CDlgAutoHP::IDS_NOT_STARTED, 0);
    try {
        if (pDialog->ImportAndStart(lpszSettings)) return TRUE;
    } catch (...) {
        if (bMade) CDlgAutoHP::DestroyForModel(pModel);
        throw;
    }
    if (bMade) CDlgAutoHP::DestroyForModel(pModel);
    return FALSE;
}

const bool g_bDlgAutoHPInstalled = [] {
    DataTreeHooks().OpenAutoHybridProcess = [](CHSEAModelData* pModel, CWnd* pParent) {
        // The model's dialog, when it is open already, comes to the front.
        if (CDlgAutoHP* pOpen = CDlgAutoHP::FindForModel(pModel); pOpen && pOpen->GetSafeHwnd())
            pOpen->ShowWindow(SW_SHOW);
        else
            CDlgAutoHP::OpenForModel(pModel, pParent);
    };
    COrvaneDoc::GetWindowHooks().pRunAHP = &RunAHP;
    return true;
}();

}  // namespace DlgAutoHP_cpp

BEGIN_MESSAGE_MAP(CDlgAutoHP, CDialog)
    ON_WM_CLOSE()
    ON_BN_CLICKED(CDlgAutoHP::IDC_STOP, &CDlgAutoHP::OnStop)
    ON_BN_CLICKED(CDlgAutoHP::IDC_SETUP, &CDlgAutoHP::OnSetup)
    ON_BN_CLICKED(CDlgAutoHP::IDC_VERSION, &CDlgAutoHP::OnVersion)
    ON_BN_CLICKED(CDlgAutoHP::IDC_IMPORT, &CDlgAutoHP::OnImport)
    ON_MESSAGE(CAutoHP::WM_AHP_STATUS, &CDlgAutoHP::OnAHPMessage)
    ON_MESSAGE(CAutoHP::WM_AHP_STARTED, &CDlgAutoHP::OnAHPStarted)
    ON_MESSAGE(CAutoHP::WM_AHP_FINISHED, &CDlgAutoHP::OnAHPFinished)
    ON_MESSAGE(CAutoHP::WM_AHP_ABORTED, &CDlgAutoHP::OnAHPAborted)
END_MESSAGE_MAP()

CDlgAutoHP::CDlgAutoHP(CWnd* pParent) : CDialog(IDD, pParent), m_pAutoHP(std::make_unique<CAutoHP>(this)) {}

CDlgAutoHP::~CDlgAutoHP() = default;

// ---- one dialog per model -----------------------------------------------------------------------

CDlgAutoHP* CDlgAutoHP::FindForModel(const CObject* pModel) {
    return dynamic_cast<CDlgAutoHP*>(CModelWindows::Find(pModel, EModelWindow::AutoHPRun));
}

CDlgAutoHP* CDlgAutoHP::CreateForModel(CSEAModelData* pModel, CWnd* pParent) {
    if (!pModel || CModelWindows::Find(pModel, EModelWindow::AutoHPRun)) return nullptr;
    auto* pDialog = new CDlgAutoHP(pParent);
    CModelWindows::Register(pModel, EModelWindow::AutoHPRun, pDialog);
    return pDialog;
}

CDlgAutoHP* CDlgAutoHP::OpenForModel(CSEAModelData* pModel, CWnd* pParent) {
    CDlgAutoHP* pDialog = CreateForModel(pModel, pParent);
    if (!pDialog) return nullptr;
    pDialog->m_pModel = pModel;
    if (!pDialog->Create(IDD, pParent)) {
        DestroyForModel(pModel);
        return nullptr;
    }
    pDialog->ShowWindow(SW_SHOW);
    return pDialog;
}

void CDlgAutoHP::DestroyForModel(const CObject* pModel) { CModelWindows::Close(pModel, EModelWindow::AutoHPRun); }

void CDlgAutoHP::PostNcDestroy() {
    if (CModelWindows::Forget(m_pModel, EModelWindow::AutoHPRun, this)) delete this;
}

// ---- the window ---------------------------------------------------------------------------------

BOOL CDlgAutoHP::OnInitDialog() {
    CDialog::OnInitDialog();
    EnableRunButtons(FALSE, FALSE);
    m_pAutoHP->m_pModel = m_pModel;
    ST_SRC_GROUP.clear();
    AC_SRC_GROUP.clear();
    auto pAcoustic = std::make_unique<CHSEASubsystemTable>();
    CAutoHP::GetModelSources(GetSystemContext().GetProject(), m_pModel, nullptr, pAcoustic.get());
    AC_SRC_GROUP.push_back(std::move(pAcoustic));
    CHSEAProject* pProject = GetCurrentProject();
    SLAVE_MODE = pProject && pProject->HasExpDataFolders() ? 1 : 0;
    ShowSaveNote();
    return TRUE;
}

void CDlgAutoHP::ShowSaveNote() {
    CString strNote;
    if (m_pAutoHP && !m_pAutoHP->GetProjectCopy().IsEmpty())
        strNote.Format(IDS_SAVE_NOTE_COPY, m_pAutoHP->GetProjectCopy().GetString());
    else
        strNote.Format(IDS_SAVE_NOTE_BEFORE, GetSystemContext().GetTempFilesFolder().GetString());
    SetDlgItemText(IDC_SAVE_NOTE, strNote);
}

void CDlgAutoHP::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_STATUS, m_strStatus);
}

void CDlgAutoHP::EnableRunButtons(BOOL bRunning, BOOL bOK) {
    auto enable = [this](int nID, BOOL bEnable) {
        if (CWnd* p = GetDlgItem(nID)) p->EnableWindow(bEnable);
    };
    enable(IDOK, bRunning ? FALSE : bOK);
    enable(IDCANCEL, !bRunning);
    enable(IDC_STOP, bRunning);
    enable(IDC_IMPORT, !bRunning);
}

BOOL CDlgAutoHP::IsRunActive() const { return m_pAutoHP && m_pAutoHP->IsRunning(); }

void CDlgAutoHP::SetStatusText(LPCTSTR lpszText) {
    m_strStatus = lpszText ? lpszText : "";
    SetDlgItemText(IDC_STATUS, m_strStatus);
}

// ---- settings -----------------------------------------------------------------------------------

int CDlgAutoHP::IsSettingComplete() const {
    return !FREQ.empty() && TARGET_SUBSYSTEM.GetCount() > 0 && TARGET_REPEAT_COUNT > 0 &&
                   (ST_REPEAT_COUNT > 0 || AC_REPEAT_COUNT > 0) && (!ST_SRC_GROUP.empty() || !AC_SRC_GROUP.empty())
               ? 1
               : 0;
}

int CDlgAutoHP::ImportSetting(LPCTSTR lpszPath) {
    CAHPSetting setting;
    // A failed import has said why (its own message) and the settings held so far stay; a
    // request of another program is refused with the first of its messages.
    if (!setting.ImportFile(lpszPath)) {
        if (const CAHPRequestScope* pRequest = CAHPRequestScope::Current(); pRequest && pRequest->GetNotedID())
            return RefuseAHPRequestText(pRequest->GetNotedID(), 2, pRequest->GetNotedText());
        return -1;
    }
    m_strSettingVersion = setting.GetFileVersion();
    FREQ = setting.GetBands();
    // The sheet names the project's subsystems; the run takes them with their wave signs.
    setting.GetRunTargets(TARGET_SUBSYSTEM);
    ST_REPEAT_COUNT = setting.GetStRepeatCount();
    AC_REPEAT_COUNT = setting.GetAcRepeatCount();
    TARGET_REPEAT_COUNT = setting.GetTargetRepeatCount();
    SLAVE_MODE = setting.GetSlaveMode();
    AC_FREQ = setting.GetAcFreq();
    TARGET_ERROR = setting.GetTargetError();
    setting.GetRunGroups(CAHPSetting::kStructureKind, ST_SRC_GROUP);
    setting.GetRunGroups(CAHPSetting::kAcousticKind, AC_SRC_GROUP);
    setting.GetRunTargetValues(m_mapTargetValue);
    return IsSettingComplete();
}

int CDlgAutoHP::ImportAndStart(LPCTSTR lpszPath) {
    if (IsRunActive() || IsAHPRunUnderWay()) return RefuseAHPRequest(IDS_NOT_STARTED, 0);
    const int nImported = ImportSetting(lpszPath);
    if (nImported < 0) return 0;
    // Settings that lack something: Start names what, as a request's refusal.
    if (nImported == 0 && !CAHPRequestScope::Current()) return 0;
    return Start();
}

// ---- the start ----------------------------------------------------------------------------------

int CDlgAutoHP::Start() {
    // A run under way keeps its settings: nothing is copied into the running object.
    if (IsRunActive() || IsAHPRunUnderWay()) return RefuseAHPRequest(IDS_NOT_STARTED, 0);
    UINT nFailed = 0;
    if (FREQ.empty()) nFailed = IDS_NO_BAND;
    else if (TARGET_SUBSYSTEM.GetCount() == 0) nFailed = IDS_NO_TARGET;
    else if (TARGET_REPEAT_COUNT < 1 || (ST_REPEAT_COUNT < 1 && AC_REPEAT_COUNT < 1)) nFailed = IDS_NO_REPEAT;
    else if (ST_SRC_GROUP.empty() && AC_SRC_GROUP.empty()) nFailed = IDS_NO_GROUP;
    else if (!(TARGET_ERROR > 0.0)) nFailed = IDS_BAD_TARGET_ERROR;
    else if (PROCESS_OPTION < 0) nFailed = IDS_BAD_PROCESS_OPTION;
    // What the settings lack is the fault of the settings file (the request's second argument).
    if (nFailed) return RefuseAHPRequest(nFailed, 2);
    if (!CheckRepeatBounds()) return 0;
    // A run whose saves or logs cannot be written would end as if it had done its work.
    if (auto* pDoc = dynamic_cast<COrvaneDoc*>(theApp.GetMainDocument()); pDoc && pDoc->IsReadOnly())
        return RefuseAHPRequestText(IDS_NOT_STARTED, 0, pDoc->ReadOnlyText());
    CString strFolders;
    if (const UINT nFolders = CAutoHP::CheckRunFolders(strFolders)) return RefuseAHPRequestText(nFolders, 0, strFolders);
    // A run that can change nothing of the model starts only when the user wants it so.
    CString strReason;
    if (CAutoHP::CheckRunChangesModel(m_pModel, strReason)) {
        CString strAsk;
        strAsk.Format(IDS_ASK_RUN_UNCHANGED, strReason.GetString());
        if (AfxMessageBox(strAsk, MB_YESNO | MB_ICONQUESTION) != IDYES) return 0;
    }
    if (m_pModel) m_pModel->ShowUpdateLogDlg(AfxGetMainWnd());

    CAutoHP& ahp = *m_pAutoHP;
    CopySettingsTo(ahp);
    // The post-process needs the results of every source: a run without them would stop at its
    // first band.
    if (ahp.GetModelType() == 2) {
        const CString strMissing = ahp.GetMissingSourceResults();
        if (!strMissing.IsEmpty()) return RefuseAHPRequest(IDS_MISSING_RESULTS, 1, strMissing.GetString());
    }
    if (m_pModel) m_pModel->ShowUpdateLogDlg(AfxGetMainWnd());

    // The record is in the tree before the worker runs; a worker that does not start leaves
    // the tree as it was, since no run took place.
    DlgAutoHP_cpp::CRunRecordBefore before = DlgAutoHP_cpp::KeepRunRecord(m_pModel);
    RecordRun();
    if (!ahp.StartThread()) {
        DlgAutoHP_cpp::RestoreRunRecord(before);
        if (!ahp.GetStartRefusal().IsEmpty())
            return RefuseAHPRequestText(CAutoHP::IDS_AHP_COPY_FAILED, 0, ahp.GetStartRefusal());
        return RefuseAHPRequest(IDS_NOT_STARTED, 0);
    }
    DlgAutoHP_cpp::ReleaseRunRecord(before);
    ShowSaveNote();
    return 1;
}

int CDlgAutoHP::CheckRepeatBounds() {
    const std::pair<const char*, int> counts[] = {
        {"TARGET_REPEAT_COUNT", TARGET_REPEAT_COUNT}, {"ST_REPEAT_COUNT", ST_REPEAT_COUNT}, {"AC_REPEAT_COUNT", AC_REPEAT_COUNT}};
    for (const auto& [lpszKey, nCount] : counts)
        if (nCount > kMaxRepeats) return RefuseAHPRequest(IDS_REPEAT_TOO_LARGE, 2, lpszKey, nCount, kMaxRepeats);
    std::map<WORD, int> rows;
    for (WORD nBand : FREQ) {
        if (++rows[nBand] <= kMaxRepeats) continue;
        const int nRows = static_cast<int>(std::count(FREQ.begin(), FREQ.end(), nBand));
        COctaveManager* pBands = m_pModel ? m_pModel->GetOctaveManager() : nullptr;
        CString strBand;
        if (pBands) strBand = pBands->GetFrequencyText(nBand);
        else strBand.Format("%u", static_cast<unsigned>(nBand));
        return RefuseAHPRequest(IDS_BAND_REPEATED, 2, strBand.GetString(), nRows, kMaxRepeats);
    }
    return 1;
}

void CDlgAutoHP::CopySettingsTo(CAutoHP& ahp) const {
    ahp.FREQ.assign(FREQ.begin(), FREQ.end());
    ahp.m_pModel = m_pModel;
    ahp.TARGET_SUBSYSTEM.Copy(TARGET_SUBSYSTEM);
    ahp.m_strTarget = TARGET_SUBSYSTEM.GetCount() > 0 ? TARGET_SUBSYSTEM.GetName(0) : CString();
    ahp.TARGET_REPEAT_COUNT = TARGET_REPEAT_COUNT;
    ahp.ST_REPEAT_COUNT = ST_REPEAT_COUNT;
    ahp.AC_REPEAT_COUNT = AC_REPEAT_COUNT;
    ahp.AS2_CLF_CORRECTION = AS2_CLF_CORRECTION;
    ahp.SLAVE_MODE = SLAVE_MODE;
    ahp.AC_FREQ = AC_FREQ;
    ahp.PROCESS_OPTION = PROCESS_OPTION;
    CopyAHPGroups(ST_SRC_GROUP, ahp.ST_SRC_GROUP);
    CopyAHPGroups(AC_SRC_GROUP, ahp.AC_SRC_GROUP);
    ahp.m_mapTargetValue = m_mapTargetValue;
    ahp.TARGET_ERROR = TARGET_ERROR;
}

void CDlgAutoHP::RecordRun() {
    CTreeNode* pRoot = m_pModel ? m_pModel->GetTreeNode() : nullptr;
    CTreeNode* pNode = pRoot ? pRoot->GetNode(DlgAutoHP_cpp::kRunRecordPath, FALSE, TRUE, nullptr) : nullptr;
    if (!pNode) return;
    pNode->DeleteAllChildren();
    if (!m_strSettingVersion.IsEmpty()) pNode->AddChild("IMPORTED FILE VERSION", m_strSettingVersion, nullptr);
    pNode->AddChild("AHP VERSION", GetAHPFCVersion(), nullptr);
}

void CDlgAutoHP::OnOK() { Start(); }

// ---- closing and stopping -----------------------------------------------------------------------

void CDlgAutoHP::OnCancel() {
    if (!m_pAutoHP || IsAHPRunUnderWay() || IsRunActive()) return;
    DestroyWindow();
}

void CDlgAutoHP::OnClose() { OnCancel(); }

void CDlgAutoHP::OnStop() {
    if (!m_pAutoHP) return;
    // The run waits at its next step while the question is open, so that Yes stops it where it
    // stood. A run past its last step is ending: there is nothing left to stop, and no question.
    if (!HoldAHPRun()) return;
    const int nAnswer = AfxMessageBox(IDS_ASK_STOP, MB_YESNO | MB_ICONQUESTION);
    if (nAnswer == IDYES) CAutoHP::Abort();
    ReleaseAHPRun();
}

void CDlgAutoHP::OnVersion() { AfxMessageBox(GetAHPVersionMessage(), MB_OK | MB_ICONINFORMATION); }

void CDlgAutoHP::OnImport() {
    if (AfxMessageBox(IDS_ASK_IMPORT, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, kImportFilter, this);
    if (dlg.DoModal() != IDOK) return;
    int nComplete = 0;
    {
        CWaitCursor wait;
        nComplete = ImportSetting(dlg.GetPathName());
        if (nComplete >= 0) m_strSettingFile = dlg.GetPathName();
    }
    // A failed import has shown its reason and left the settings and OK as they were.
    if (nComplete < 0) return;
    if (CWnd* p = GetDlgItem(IDOK)) p->EnableWindow(nComplete ? TRUE : FALSE);
    AfxMessageBox(nComplete ? IDS_IMPORTED : IDS_IMPORT_INCOMPLETE, MB_OK | MB_ICONINFORMATION);
}

void CDlgAutoHP::OnSetup() {
    // The settings live as long as this window: the caption says where they came from.
    CString strTitle, strCaption;
    strTitle.LoadString(IDS_SETUP_CAPTION);
    if (m_strSettingFile.IsEmpty()) {
        strCaption.Format(IDS_SETUP_OWN_SETTINGS, strTitle.GetString());
    } else {
        const int nSlash = std::max(m_strSettingFile.ReverseFind('/'), m_strSettingFile.ReverseFind('\\'));
        strCaption.Format(IDS_SETUP_IMPORTED_SETTINGS, strTitle.GetString(), m_strSettingFile.Mid(nSlash + 1).GetString());
    }
    CPSheetAHPSetup sheet(strCaption, this);
    sheet.m_pModel = m_pModel;
    sheet.SetBands(FREQ);
    sheet.SetTargets(TARGET_SUBSYSTEM);
    CPPageAHPSetup& general = sheet.m_PageSetup;
    general.TARGET_REPEAT_COUNT = TARGET_REPEAT_COUNT;
    general.ST_REPEAT_COUNT = ST_REPEAT_COUNT;
    general.AC_REPEAT_COUNT = AC_REPEAT_COUNT;
    general.AS2_CLF_CORRECTION = AS2_CLF_CORRECTION;
    general.SLAVE_MODE = SLAVE_MODE;
    general.AC_FREQ = AC_FREQ;
    general.PROCESS_OPTION = PROCESS_OPTION;
    general.TARGET_ERROR = static_cast<float>(TARGET_ERROR);
    sheet.SetStGroups(ST_SRC_GROUP);
    sheet.SetAcGroups(AC_SRC_GROUP);
    sheet.SetTargetValues(m_mapTargetValue);
    sheet.BuildPages();
    if (sheet.DoModal() != IDOK) return;

    FREQ = general.FREQ;
    TARGET_SUBSYSTEM.Copy(general.TARGET_SUBSYSTEM);
    TARGET_REPEAT_COUNT = general.TARGET_REPEAT_COUNT;
    ST_REPEAT_COUNT = general.ST_REPEAT_COUNT;
    AC_REPEAT_COUNT = general.AC_REPEAT_COUNT;
    AS2_CLF_CORRECTION = general.AS2_CLF_CORRECTION;
    SLAVE_MODE = general.SLAVE_MODE;
    AC_FREQ = general.AC_FREQ;
    PROCESS_OPTION = general.PROCESS_OPTION;
    TARGET_ERROR = static_cast<double>(general.TARGET_ERROR);
    CopyAHPGroups(sheet.GetStGroups(), ST_SRC_GROUP);
    CopyAHPGroups(sheet.GetAcGroups(), AC_SRC_GROUP);
    // A source that an import gave a target value keeps it while it stays in a group; a new
    // member gets the target error.
    std::map<CString, double> values;
    for (const auto* pGroups : {&ST_SRC_GROUP, &AC_SRC_GROUP})
        for (const auto& pGroup : *pGroups)
            for (int i = 0; pGroup && i < pGroup->GetCount(); ++i) {
                const CString s = pGroup->GetName(i);
                auto it = m_mapTargetValue.find(s);
                values[s] = it != m_mapTargetValue.end() ? it->second : TARGET_ERROR;
            }
    m_mapTargetValue = std::move(values);
    if (IsSettingComplete() && !IsRunActive() && !IsAHPRunUnderWay())
        if (CWnd* p = GetDlgItem(IDOK)) p->EnableWindow(TRUE);
}

// ---- the worker's messages ----------------------------------------------------------------------

LRESULT CDlgAutoHP::OnAHPMessage(WPARAM, LPARAM lParam) {
    SetStatusText(reinterpret_cast<LPCTSTR>(lParam));
    return 0;
}

LRESULT CDlgAutoHP::OnAHPStarted(WPARAM, LPARAM) {
    EnableRunButtons(TRUE, FALSE);
    return 0;
}

LRESULT CDlgAutoHP::OnAHPFinished(WPARAM, LPARAM) {
    // A failed run (wParam 1) also stays open: its reason is the last status line.
    EnableRunButtons(FALSE, TRUE);
    // The run has let its model go: the views that kept its data read it as the run left it.
    RereadAHPRunViews();
    return 0;
}

LRESULT CDlgAutoHP::OnAHPAborted(WPARAM, LPARAM) {
    // A stopped run leaves the dialog open, its last line saying that the run was stopped.
    EnableRunButtons(FALSE, TRUE);
    RereadAHPRunViews();
    return 0;
}
