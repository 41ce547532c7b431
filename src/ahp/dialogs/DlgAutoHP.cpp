#include "ahp/dialogs/DlgAutoHP.h"

#include <algorithm>

#include "ahp/AHPProcessState.h"
#include "ahp/AHPSetting.h"
#include "ahp/AHPVersion.h"
#include "ahp/AutoHP.h"
#include "ahp/dialogs/PSheetAHPSetup.h"
#include "app/HSEAProject.h"
#include "app/ModelWindows.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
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

// Posted to itself by the abort message: the dialog closes once the worker's send has returned,
// so that the worker never waits for a handler that waits for the worker.
constexpr UINT kMsgCloseAfterAbort = 0x8000 + 0x1490;
constexpr int kKindStructureGroup = 5;
constexpr int kKindAcousticGroup = 8;

// The automation's run: the dialog with the main window as parent, the workbook imported and
// the run started.
BOOL RunAHP(CHSEAModelData* pModel, LPCTSTR lpszSettings) {
    CDlgAutoHP* pDialog = CDlgAutoHP::OpenForModel(pModel, AfxGetMainWnd());
    return pDialog && pDialog->ImportAndStart(lpszSettings) ? TRUE : FALSE;
}

const bool g_bDlgAutoHPInstalled = [] {
    DataTreeHooks().OpenAutoHybridProcess = [](CHSEAModelData* pModel, CWnd* pParent) {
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
    ON_MESSAGE(DlgAutoHP_cpp::kMsgCloseAfterAbort, &CDlgAutoHP::OnCloseAfterAbort)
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
    return TRUE;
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
    using namespace DlgAutoHP_cpp;
    CAHPSetting setting;
    // Whatever the setting holds afterwards is taken, as its own messages said what failed.
    setting.ImportFile(lpszPath);
    m_strSettingVersion = setting.GetFileVersion();
    FREQ = setting.GetBands();
    // The sheet names the project's subsystems; the run compares them with the sources of the
    // results, which carry their wave signs.
    ISystemContext& context = GetSystemContext();
    TARGET_SUBSYSTEM.RemoveAll();
    for (int i = 0; i < setting.GetTargets().GetCount(); ++i)
        TARGET_SUBSYSTEM.Add(context.GetNameWithWaveSign(setting.GetTargets().GetName(i)));
    ST_REPEAT_COUNT = setting.GetStRepeatCount();
    AC_REPEAT_COUNT = setting.GetAcRepeatCount();
    TARGET_REPEAT_COUNT = setting.GetTargetRepeatCount();
    SLAVE_MODE = setting.GetSlaveMode();
    AC_FREQ = setting.GetAcFreq();
    TARGET_ERROR = setting.GetTargetError();
    CAHPSetting::CGroupList* pGroups = setting.GetGroupList();
    auto rebuild = [pGroups, &context](int nKind, std::vector<std::unique_ptr<CHSEASubsystemTable>>& groups) {
        groups.clear();
        const int nCount = pGroups ? pGroups->CountGroupNumbers(nKind) : 0;
        for (int g = 0; g < nCount; ++g) {
            std::vector<CAHPSetting::CGroup*> rows;
            pGroups->SelectGroups(nullptr, nKind, g, -1.0, rows);
            auto pTable = std::make_unique<CHSEASubsystemTable>();
            for (CAHPSetting::CGroup* pRow : rows) pTable->Add(context.GetNameWithWaveSign(pRow->GetName()));
            groups.push_back(std::move(pTable));
        }
    };
    rebuild(kKindStructureGroup, ST_SRC_GROUP);
    rebuild(kKindAcousticGroup, AC_SRC_GROUP);
    m_mapTargetValue.clear();
    for (int i = 0; pGroups && i < pGroups->GetSize(); ++i) {
        const CAHPSetting::CGroup* pRow = pGroups->GetAt(i);
        if (!pRow || (pRow->GetKind() != kKindStructureGroup && pRow->GetKind() != kKindAcousticGroup)) continue;
        m_mapTargetValue[context.GetNameWithWaveSign(pRow->GetName())] =
            pRow->GetValue() > 0.0 ? pRow->GetValue() : TARGET_ERROR;
    }
    return IsSettingComplete();
}

int CDlgAutoHP::ImportAndStart(LPCTSTR lpszPath) {
    if (IsRunActive() || g_bAHPRunning.load()) {
        AfxMessageBox(IDS_NOT_STARTED, MB_OK | MB_ICONERROR);
        return 0;
    }
    return ImportSetting(lpszPath) ? Start() : 0;
}

// ---- the start ----------------------------------------------------------------------------------

int CDlgAutoHP::Start() {
    // A run under way keeps its settings: nothing is copied into the running object.
    if (IsRunActive() || g_bAHPRunning.load()) {
        AfxMessageBox(IDS_NOT_STARTED, MB_OK | MB_ICONERROR);
        return 0;
    }
    UINT nFailed = 0;
    if (FREQ.empty()) nFailed = IDS_NO_BAND;
    else if (TARGET_SUBSYSTEM.GetCount() == 0) nFailed = IDS_NO_TARGET;
    else if (TARGET_REPEAT_COUNT < 1 || (ST_REPEAT_COUNT < 1 && AC_REPEAT_COUNT < 1)) nFailed = IDS_NO_REPEAT;
    else if (ST_SRC_GROUP.empty() && AC_SRC_GROUP.empty()) nFailed = IDS_NO_GROUP;
    else if (!(TARGET_ERROR > 0.0)) nFailed = IDS_BAD_TARGET_ERROR;
    else if (PROCESS_OPTION < 0) nFailed = IDS_BAD_PROCESS_OPTION;
    if (nFailed) {
        AfxMessageBox(nFailed, MB_OK | MB_ICONERROR);
        return 0;
    }
    if (m_pModel) m_pModel->ShowUpdateLogDlg(AfxGetMainWnd());

    CAutoHP& ahp = *m_pAutoHP;
    CopySettingsTo(ahp);

    if (!ahp.StartThread()) {
        AfxMessageBox(IDS_NOT_STARTED, MB_OK | MB_ICONERROR);
        return 0;
    }
    // The worker waits on its first message (0x8201) until this thread pumps again, so the
    // property tree is written before the worker reads anything.
    RecordRun();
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
    CTreeNode* pNode = pRoot ? pRoot->GetNode("IMPORTED FILE\\AHP SETTING", FALSE, TRUE, nullptr) : nullptr;
    if (!pNode) return;
    pNode->DeleteAllChildren();
    if (!m_strSettingVersion.IsEmpty()) pNode->AddChild("IMPORTED FILE VERSION", m_strSettingVersion, nullptr);
    pNode->AddChild("AHP VERSION", GetAHPFCVersion(), nullptr);
}

void CDlgAutoHP::OnOK() { Start(); }

// ---- closing and stopping -----------------------------------------------------------------------

void CDlgAutoHP::OnCancel() {
    if (!m_pAutoHP || g_bAHPRunning.load() || IsRunActive()) return;
    DestroyWindow();
}

void CDlgAutoHP::OnClose() { OnCancel(); }

void CDlgAutoHP::OnStop() {
    if (!m_pAutoHP) return;
    if (AfxMessageBox(IDS_ASK_STOP, MB_YESNO | MB_ICONQUESTION) == IDYES) CAutoHP::Abort();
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
    if (IsSettingComplete() && !IsRunActive() && !g_bAHPRunning.load())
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
    return 0;
}

LRESULT CDlgAutoHP::OnAHPAborted(WPARAM, LPARAM) {
    EnableRunButtons(FALSE, TRUE);
    PostMessage(DlgAutoHP_cpp::kMsgCloseAfterAbort);
    return 0;
}

LRESULT CDlgAutoHP::OnCloseAfterAbort(WPARAM, LPARAM) {
    // The worker has sent its last message; its object ends with the dialog once it is gone.
    if (!m_pAutoHP) return 0;
    m_pAutoHP->WaitForFinish();
    DestroyForModel(m_pModel);
    return 0;
}
