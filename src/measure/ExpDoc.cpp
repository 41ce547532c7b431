/*
 * Runs the document of the measurement window: it holds a list of measured projects that it does
 * not own, connects the acquisition box, starts the SEA calculation and hands finished runs back
 * to the project. Dialogs, views and hardware are reached through the optional functions in
 * Hooks(), which are tested before use. On closing, CanCloseFrame offers the calculation,
 * ApplyMeasurement moves the chosen runs' results into their experiments and takes them off the
 * list, and the window closes once the list is empty. The flags for results made, saved changes
 * and changed options last until OnCloseDocument, which uses them to decide whether the project
 * counts as modified.
 */
#include "measure/ExpDoc.h"

#include <algorithm>

#include "core/CommandLogCodes.h"
#include "core/OctaveManager.h"
#include "core/SubsystemTable.h"
#include "core/SystemContext.h"
#include "daq/BaseDAQInterface.h"
#include "daq/MultiQBXInterface.h"
#include "expsea/ExpDataManagement.h"
#include "expsea/SEAProject.h"
#include "measure/DAQExperiment.h"
#include "measure/DAQOptions.h"
#include "measure/ExpData.h"
#include "measure/ExpDataSet.h"
#include "measure/MeasurePictures.h"
#include "measure/ExpDocServices.h"
#include "measure/ExpSpectrumExport.h"
#include "daq/Sensor.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/base/File.h"
#include "platform/settings/Registry.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/DocViewDefs.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/UiHost.h"
#include "platform/ui/View.h"
#include "platform/base/StringTable.h"

namespace ExpDoc_cpp {

constexpr UINT kIdNoInterface = 7356;
constexpr UINT kIdTakeResults = 7394;
constexpr UINT kIdResultsGo = 7376;
constexpr UINT kIdOptionsResultsGo = 7407;
constexpr UINT kIdConnectFailed = 7521;
constexpr UINT kIdExportDone = 7555;
constexpr UINT kIdChooseProjects = 7563;
constexpr UINT kIdChooseRelease = 7564;
constexpr UINT kIdOpenManagement = 7678;
constexpr UINT kIdSaveFailed = 8950;
constexpr UINT kIdDlfDBUnreadable = 8951;
constexpr UINT kIdReplaceRuns = 8978;
constexpr UINT kIdRunLeaves = 8979;

int Ask(UINT nID, LPCTSTR lpszFallback, UINT nType) {
    return AfxMessageBox(LoadText(nID, lpszFallback), nType | MB_ICONQUESTION);
}

// The "DAQ_NoiseGenerator" option; -1 when it is missing.
int ReadNoiseOption() {
    HKEY hKey = nullptr;
    const CString strPath = GetSystemContext().GetOptionsKeyPath();
    // Without an options path the registry is not touched at all. After this line the key is open
    // and has to be closed on each way out.
    if (strPath.IsEmpty() || RegOpenKeyEx(HKEY_CURRENT_USER, strPath, 0, KEY_READ, &hKey) != ERROR_SUCCESS) return -1;
    DWORD dwType = 0, dwData = 0, cbData = sizeof dwData;
    // cbData goes in as the size of the buffer, so a longer value fails instead of overrunning
    // dwData. A value of another type than REG_DWORD counts as missing.
    const bool bRead = RegQueryValueEx(hKey, "DAQ_NoiseGenerator", nullptr, &dwType, reinterpret_cast<BYTE*>(&dwData),
                                       &cbData) == ERROR_SUCCESS &&
                       dwType == REG_DWORD;
    RegCloseKey(hKey);
    return bRead ? static_cast<int>(dwData) : -1;
}

// The element's ancestor n levels up; null when the chain ends first.
CMElement* Ancestor(CMElement* p, int n) {
    while (p && n-- > 0) p = p->GetParent();
    return p;
}

// Whether the user has been told that the DLF database could not be read.
bool g_bToldDlfDBUnreadable = false;

}  // namespace ExpDoc_cpp

IMPLEMENT_DYNCREATE(CExpDoc, CDocument)

BEGIN_MESSAGE_MAP(CExpDoc, CDocument)
    ON_COMMAND(CExpDoc::kCmdSensorWindow, &CExpDoc::OnSensorWindow)
    ON_UPDATE_COMMAND_UI(CExpDoc::kCmdSensorWindow, &CExpDoc::OnUpdateSensorWindow)
    ON_COMMAND(CExpDoc::kCmdSubsystemPictures, &CExpDoc::OnSubsystemPictures)
    ON_COMMAND(CExpDoc::kCmdCloseWindow, &CExpDoc::OnCloseWindow)
    ON_COMMAND(CExpDoc::kCmdCalcSEAParameters, &CExpDoc::OnCalcSEAParameters)
    ON_UPDATE_COMMAND_UI(CExpDoc::kCmdCalcSEAParameters, &CExpDoc::OnUpdateCalcSEAParameters)
    ON_COMMAND(CExpDoc::kCmdEditOptions, &CExpDoc::OnEditOptions)
    ON_UPDATE_COMMAND_UI(CExpDoc::kCmdEditOptions, &CExpDoc::OnUpdateEditOptions)
    ON_COMMAND(CExpDoc::kCmdExportTransferFunctions, &CExpDoc::OnExportTransferFunctions)
    ON_COMMAND(CExpDoc::kCmdExportAutoSpectra, &CExpDoc::OnExportAutoSpectra)
    ON_COMMAND(CExpDoc::kCmdExportCrossSpectra, &CExpDoc::OnExportCrossSpectra)
END_MESSAGE_MAP()

CExpDoc::CHooks& CExpDoc::Hooks() {
    // One set of hooks serves all documents of this class, so a function installed once is used by
    // every measurement window.
    static CHooks hooks;
    return hooks;
}

CExpDoc::CExpDoc() = default;

CExpDoc::~CExpDoc() {
    if (m_pDlfDB) {
        // Saving comes before the release, while the database still exists. SaveDlfMovingAveDB
        // itself declines when the file on disk could not be read.
        SaveDlfMovingAveDB();
        m_pDlfDB->InternalRelease();
        m_pDlfDB = nullptr;
    }
    m_projects.RemoveAll();  // the list does not own the projects
}

// ---- opening ----------------------------------------------------------------------------------

void CExpDoc::SetProjects(const std::vector<CDAQExperiment*>& experiments) {
    m_projects.RemoveAll();
    // Measuring starts out allowed, and a single experiment in the list can forbid it for the
    // whole window; nothing in the loop allows it again.
    m_bMeasuringAllowed = 1;
    COctaveManager* pBands = GetSystemContext().GetProjectBands();
    const BOOL bOwnFolders = ExpDocServices::ProjectHasExpDataFolders();
    for (CDAQExperiment* pExp : experiments) {
        auto* pProject = pExp ? dynamic_cast<CExpProject*>(pExp->GetProject()) : nullptr;
        // Experiments without a measured project are left out, so the list can be shorter than the
        // vector passed in and its indexes need not match.
        if (!pProject) continue;
        m_projects.Add(pProject);
        if (pBands) pExp->SetOctaveManager(pBands);
        // In a project with its own data folders, a run that is not newer than the set cannot be
        // measured here, but its options may still be edited and its results computed again. This
        // case is tested first, so such a run of type 1 does not reach the partner test.
        if (bOwnFolders && !ExpDocServices::IsNewerThanSet(pExp)) {
            m_bMeasuringAllowed = 0;
            pProject->m_bOptionsEditable = 1;
        } else if (pExp->GetExpType() == 1) {
            // A type 1 run that already has partners is locked on both counts: no measuring in
            // this window and no editing of its options.
            if (ExpDocServices::HasCDPartners(m_pExpData, pExp)) {
                m_bMeasuringAllowed = 0;
                pProject->m_bOptionsEditable = 0;
            } else {
                pProject->m_bOptionsEditable = 1;
            }
        }
    }
}

void CExpDoc::SetSharedSubsystem(LPCTSTR lpszName) {
    // Null switches sharing off. An empty string is not null and switches it on with an empty
    // name.
    m_bShared = lpszName ? 1 : 0;
    m_strSharedSubsystem = lpszName ? lpszName : "";
}

// The count is looked at on each call, so a window that has released all but one of its projects
// leaves shared mode by itself.
BOOL CExpDoc::IsSharedMode() const { return m_bShared && m_projects.GetCount() > 1; }

void CExpDoc::InitBandRanges() {
    for (int i = 0; i < m_projects.GetCount(); i++) m_projects.GetAt(i)->InitBandRange();
}

// ---- projects ---------------------------------------------------------------------------------

CExpProject* CExpDoc::GetProject(int nIndex) {
    if (m_projects.GetCount() == 0) return nullptr;
    // A negative index means the project of the current tree element. An index past the end gives
    // the first project, so null comes back only when the list is empty.
    if (nIndex < 0) return FindProjectOf(GetCurrentElement());
    if (nIndex >= m_projects.GetCount()) return m_projects.GetAt(0);
    return m_projects.GetAt(nIndex);
}

CExpProject* CExpDoc::FindProjectOf(CMElement* pElement) {
    using ExpDoc_cpp::Ancestor;
    CMElement* pFound = nullptr;
    // The number of levels to climb depends on the type: a record lies in a data set, that in an
    // excitation and that in the project, which makes three. A new element type in the tree needs
    // its depth entered here, or it is taken to belong to the first project.
    if (dynamic_cast<CExpProject*>(pElement))
        pFound = pElement;
    else if (dynamic_cast<CExcitation*>(pElement) || dynamic_cast<CSEAProject*>(pElement) ||
             dynamic_cast<CPicturesFolder*>(pElement))
        pFound = Ancestor(pElement, 1);
    else if (dynamic_cast<CExpDataSet*>(pElement) || dynamic_cast<CSEAParamElement*>(pElement) ||
             dynamic_cast<CPictureElement*>(pElement))
        pFound = Ancestor(pElement, 2);
    else if (dynamic_cast<CExpData*>(pElement))
        pFound = Ancestor(pElement, 3);
    // The cast checks that the climb really ended at a project. If not, and also for a null
    // element, the first project of the list stands in.
    if (auto* p = dynamic_cast<CExpProject*>(pFound)) return p;
    return m_projects.GetCount() > 0 ? m_projects.GetAt(0) : nullptr;
}

CMElement* CExpDoc::GetCurrentElement() {
    // Without the hook there is no current element, and FindProjectOf then falls back to the first
    // project.
    return Hooks().pGetCurrentElement ? Hooks().pGetCurrentElement(this) : nullptr;
}

CPicturesFolder* CExpDoc::GetPicturesFolder() {
    CExpProject* p = GetProject(-1);
    return p ? p->GetPicturesFolder() : nullptr;
}

CPictureElement* CExpDoc::AddPicture(LPCTSTR lpszPath) {
    CExpProject* pProject = GetProject(-1);
    if (!lpszPath || !pProject) return nullptr;
    CPicturesFolder* pFolder = pProject->GetPicturesFolder();
    if (!pFolder) {
        // The folder is made with the first picture. The views hear of it before they hear of the
        // picture, so the parent is in their tree when the child arrives.
        pFolder = pProject->CreatePicturesFolder();
        if (!pFolder) return nullptr;
        SetModifiedFlag(TRUE);
        UpdateAllViews(nullptr, kHintAdded, pFolder);
    }
    CPictureElement* pPicture = pFolder->AddPicture(lpszPath);
    if (pPicture) {
        SetModifiedFlag(TRUE);
        UpdateAllViews(nullptr, kHintAdded, pPicture);
    }
    return pPicture;
}

// ---- acquisition ------------------------------------------------------------------------------

CBaseDAQInterface* CExpDoc::GetDAQInterface(BOOL bReport) {
    // bReport decides only about the message; a missing box gives null either way.
    if (!m_pDAQInterface && bReport)
        GetSystemContext().ShowMessage(ExpDoc_cpp::kIdNoInterface,
                                       LoadText(ExpDoc_cpp::kIdNoInterface, "The acquisition box is not connected."));
    return m_pDAQInterface;
}

int CExpDoc::ConnectAcquisition() {
    using namespace ExpDoc_cpp;
    // Each path returns 0, so the result says nothing about success. A failed attempt leaves
    // m_pDAQInterface null, and that pointer is what callers have to look at.
    if (!m_bMeasuringAllowed) return 0;
    const CString strFailed = LoadText(kIdConnectFailed, "The acquisition box could not be connected.");
    if (!Hooks().pEnsureDAQConnection || !Hooks().pEnsureDAQConnection()) {
        GetSystemContext().ShowMessage(kIdConnectFailed, strFailed);
        m_pDAQInterface = nullptr;
        return 0;
    }
    m_pDAQInterface = Hooks().pGetDAQInterface ? Hooks().pGetDAQInterface() : nullptr;
    // An interface for several boxes must also pass its channel check. If it does not, the pointer
    // is cleared again, so that GetDAQInterface reports no box instead of handing out one that
    // cannot be used.
    auto* pMulti = dynamic_cast<CMultiQBXInterface*>(m_pDAQInterface);
    if (!m_pDAQInterface || (pMulti && !pMulti->CheckChannelsAvailable())) {
        GetSystemContext().ShowMessage(kIdConnectFailed, strFailed);
        m_pDAQInterface = nullptr;
        return 0;
    }
    CExpProject* pFirst = GetProject(0);
    CDAQExperiment* pExp = pFirst ? pFirst->GetExperiment() : nullptr;
    // The noise type is set only when one of the first two slots has trigger type 1, and not for
    // experiments of type 2.
    if (pExp && pExp->GetExpType() != 2 && (pExp->GetTriggerType(0) == 1 || pExp->GetTriggerType(1) == 1)) {
        const int nNoise = ReadNoiseOption();
        // A missing option is read as -1 and set as noise type 0.
        m_pDAQInterface->SetNoiseType(nNoise < 0 ? 0 : nNoise);
    }
    return 0;
}

int CExpDoc::GetExcitationIndex(CExpProject* pProject, int n) const {
    if (!IsSharedMode() || !pProject || !pProject->GetExperiment()) return n;
    CDAQExperiment* pExp = pProject->GetExperiment();
    // The index needs no change when the shared subsystem is already in slot 0, or when it is not
    // in slot 1 either.
    if (pExp->GetSubsystemName(0) == m_strSharedSubsystem || pExp->GetSubsystemName(1) != m_strSharedSubsystem)
        return n;
    // With the shared subsystem in slot 1 the two slots trade places, so that its excitations come
    // first. For n0 = 3 and n1 = 2, indexes 0 and 1 become 3 and 4, while 2, 3 and 4 become 0, 1
    // and 2.
    const int n0 = pExp->GetExcitationCount(0), n1 = pExp->GetExcitationCount(1);
    return n < n1 ? n + n0 : n - n1;
}

int CExpDoc::GetExcitationTotal() const {
    if (m_projects.GetCount() == 0) return -1;
    CDAQExperiment* pExp = m_projects.GetAt(0)->GetExperiment();
    if (!pExp) return -1;
    // The first project speaks for all of them. In shared mode only the excitations of the shared
    // subsystem count, and -1 is returned when neither of its first two slots has that name.
    if (!IsSharedMode()) return pExp->GetAllExcitationCount();
    for (int i = 0; i < 2; i++)
        if (pExp->GetSubsystemName(i) == m_strSharedSubsystem) return pExp->GetExcitationCount(i);
    return -1;
}

int CExpDoc::CountRecords(int n, int k) {
    int nLast = 0;
    for (int i = 0; i < m_projects.GetCount(); i++) {
        CExpProject* pProject = m_projects.GetAt(i);
        // The common index n is translated for each project before use. The result is the count of
        // the last project that has the excitation, 0 when none has it.
        if (CExcitation* pExc = pProject->GetExcitation(GetExcitationIndex(pProject, n))) nLast = pExc->AddRecords(k);
    }
    return nLast;
}

void CExpDoc::RefreshRepeatEstimates() {
    for (int i = 0; i < m_projects.GetCount(); i++) {
        CExpProject* pProject = m_projects.GetAt(i);
        // The children of a project also include its SEA results and its pictures folder, so the
        // cast picks out the excitations.
        for (int j = 0; j < pProject->GetChildCount(); j++)
            if (auto* pExc = dynamic_cast<CExcitation*>(pProject->GetChild(j))) pExc->RefreshRepeatEstimate();
    }
}

// ---- options and results ----------------------------------------------------------------------

void CExpDoc::PropagateOptions(CExpProject* pProject) {
    if (!pProject || !pProject->GetExperiment() || !pProject->GetExperiment()->GetOptions()) return;
    const CDAQOptions& from = *pProject->GetExperiment()->GetOptions();
    for (int i = 0; i < m_projects.GetCount(); i++) {
        CExpProject* pOther = m_projects.GetAt(i);
        if (pOther == pProject || !pOther->GetExperiment() || !pOther->GetExperiment()->GetOptions()) continue;
        CDAQOptions& to = *pOther->GetExperiment()->GetOptions();
        // These three settings go to every other project; the ones in the block below only to
        // experiments of type 1. It is the type of the receiving experiment that is tested.
        to.DataWindow = from.DataWindow;
        to.HighPassFreq = from.HighPassFreq;
        to.BandAveMethod = from.BandAveMethod;
        if (pOther->GetExperiment()->GetExpType() == 1) {
            to.IPMI[0] = from.IPMI[0];
            to.CalcEnergyAuto = from.CalcEnergyAuto;
            to.LPAveMethod[0] = from.LPAveMethod[0];
            // Every switch (s, p, r, q) that both tables hold.
            const CCalcLPOption& a = from.CalcLPOptions;
            CCalcLPOption& b = to.CalcLPOptions;
            // Only switches within both tables are copied. With 4 local points here and 3 there,
            // the first 3 are taken over; in the opposite case the receiver's fourth point keeps
            // its settings.
            const int nSubs = std::min(a.GetSubsystemCount(), b.GetSubsystemCount());
            const int nPoints = std::min(a.GetLocalPointCount(), b.GetLocalPointCount());
            for (int s = 0; s < nSubs; s++)
                for (int p = 0; p < nPoints; p++)
                    for (int r = 0; r < nSubs; r++)
                        for (int q = 0; q < nPoints; q++) b.SetCalcLP(s, p, r, q, a.GetCalcLP(s, p, r, q));
        }
        // Window and high-pass frequency shape the spectrum, and a spectrum still marked as
        // current would not be computed again.
        pOther->InvalidateSpectra();
    }
}

void CExpDoc::RemoveFromTree(CMElement* pElement) {
    if (!pElement || !pElement->GetParent()) return;
    // The views are told first, while the pointer still leads to a live element; after RemoveChild
    // they could no longer look it up.
    UpdateAllViews(nullptr, kHintRemoved, pElement);
    pElement->GetParent()->RemoveChild(pElement, TRUE);
}

void CExpDoc::RemoveFromProject(CMElement* pElement) {
    if (!pElement) return;
    // The same order as in RemoveFromTree, for elements shown in the project's own views. Without
    // a project document the system context passes the news on.
    if (m_pProjectDoc) m_pProjectDoc->UpdateAllViews(nullptr, kHintRemoved, pElement);
    else GetSystemContext().UpdateViews(kHintRemoved, pElement);
    if (CMElement* pParent = pElement->GetParent()) pParent->RemoveChild(pElement, TRUE);
}

void CExpDoc::ClearSEAResults(CExpProject* pProject) {
    if (!pProject) return;
    // GetSEAProject may give null when nothing has been computed; RemoveFromTree then does
    // nothing.
    RemoveFromTree(pProject->GetSEAProject());
    CDAQExperiment* pExp = pProject->GetExperiment();
    if (!pExp) return;
    // The experiment's result spectra: the code that removes them releases them, last first.
    for (int n = pExp->GetChildCount(); n > 0 && pExp->GetChildCount() > 0; n--)
        RemoveFromProject(pExp->GetChild(pExp->GetChildCount() - 1));
}

BOOL CExpDoc::ChooseProjects(UINT nTitleID, BOOL bCompleteOnly, std::vector<CExpProject*>& chosen) {
    chosen.clear();
    std::vector<CExpProject*> candidates;
    for (int i = 0; i < m_projects.GetCount(); i++)
        if (!bCompleteOnly || m_projects.GetAt(i)->IsComplete()) candidates.push_back(m_projects.GetAt(i));
    // A single project needs no dialog. The call then fails only if a complete project is wanted
    // and this one is not complete.
    if (m_projects.GetCount() == 1) {
        chosen = candidates;
        return !chosen.empty() || !bCompleteOnly;
    }
    if (candidates.empty()) return FALSE;
    std::vector<CString> names;
    for (CExpProject* p : candidates) names.push_back(p->GetName());
    std::vector<int> indexes;
    // A missing hook counts as a cancelled dialog.
    if (!Hooks().pSelectItems || Hooks().pSelectItems(nTitleID, names, indexes) != IDOK) return FALSE;
    // The indexes refer to the names offered, not to m_projects: if only A and C of A, B and C are
    // complete, index 1 means C. Indexes outside the offered list are ignored.
    for (int i : indexes)
        if (i >= 0 && i < static_cast<int>(candidates.size())) chosen.push_back(candidates[static_cast<size_t>(i)]);
    return !chosen.empty();
}

void CExpDoc::CalcSEAParameters() {
    // New measured data is written before anything is computed. The save handles every project and
    // ignores its path argument, so null will do.
    if (IsModified()) OnSaveDocument(nullptr);
    std::vector<CExpProject*> chosen;
    // A single project is taken as it is, without the test for completeness that ChooseProjects
    // applies to a longer list.
    if (m_projects.GetCount() == 1)
        chosen.push_back(m_projects.GetAt(0));
    else if (!ChooseProjects(ExpDoc_cpp::kIdChooseProjects, TRUE, chosen))
        return;
    CWaitCursor wait;
    // The flag is read after the save and put back at the end, because the loop sets it for each
    // new result. Computed results alone therefore do not leave the document modified, while a
    // save that failed still does.
    const BOOL bModified = IsModified();
    for (int i = 0; i < m_projects.GetCount(); i++) {
        CExpProject* pProject = m_projects.GetAt(i);
        if (std::find(chosen.begin(), chosen.end(), pProject) == chosen.end()) continue;
        // The old results go first, both the tree in this window and the spectra in the
        // experiment, so that new ones are not added beside them.
        ClearSEAResults(pProject);
        if (CSEAProject* pResults = pProject->CreateSEAResults()) {
            // ApplyMeasurement asks about replacing measured values only when this flag is set,
            // and OnCloseDocument takes it as a change to the project.
            m_bResultsMade = 1;
            SetModifiedFlag(TRUE);
            UpdateAllViews(nullptr, kHintAdded, pResults);
        } else if (!pProject->GetCalcError().IsEmpty()) {
            GetSystemContext().ShowMessage(0, pProject->GetCalcError());
        }
    }
    SetModifiedFlag(bModified);
}

void CExpDoc::ApplyMeasurement(CDAQExperiment* pExp, BOOL bOpenManagement) {
    // The work goes in three stages: settle whether the new run or the old values are in use,
    // carry the results over into the experiment, then detach the run from this window. The
    // measured project is needed by the first two and is released in the third.
    if (!pExp) return;
    auto* pProject = dynamic_cast<CExpProject*>(pExp->GetProject());
    CSEAProject* pResults = pProject ? pProject->GetSEAProject() : nullptr;
    BOOL bKeptOld = FALSE;
    // Without results computed in this window, nothing changes about which runs are in use, so
    // merely viewing a run raises no question.
    if (pResults && pResults->GetChildCount() > 0 && m_bResultsMade) {
        const BOOL bNewer = ExpDocServices::IsNewerThanSet(pExp);
        // Measured values are replaced only when the user agrees: the runs the new one takes the
        // place of are named first.
        const std::vector<ExpDocServices::CReplacedRun> replaced = ExpDocServices::RunsReplacedBy(pExp, bNewer);
        // With nothing to replace, the new run is taken into use without a question.
        if (replaced.empty() || AskReplace(pExp, replaced)) {
            ExpDocServices::EnableSerialNumber(pExp);
            pExp->SetEnabled(TRUE);
            if (bNewer) {
                // The runs measured before the project took its own data folders go, last first.
                for (auto it = replaced.rbegin(); it != replaced.rend(); ++it)
                    if (it->bLeaves) RemoveFromProject(it->pRun);
                if (Hooks().pRefreshDataManagement) Hooks().pRefreshDataManagement();
            }
        } else {
            // The new run stays beside them, not in use, and can be taken into use later.
            ExpDocServices::NoteSerialNumber(pExp);
            pExp->SetEnabled(FALSE);
            bKeptOld = TRUE;
        }
        if (pExp->GetExpType() == 2 && Hooks().pChooseERatioSubsystem) {
            const int n = Hooks().pChooseERatioSubsystem(pExp);
            // A negative answer leaves the reference subsystem as it was.
            if (n >= 0) pExp->SetRefSubsystemIndex(n);
        }
    }
    {
        CWaitCursor wait;
        pExp->UpdateFromSEAResults();
        ExpDocServices::ConvertPairs(pExp, m_bSavedModified || m_bOptionsChanged);
        // Its energy ratios stay beside the ones in use as the run itself does.
        if (bKeptOld) ExpDocServices::LeaveDerivedRunsUnused(m_pExpData, pExp);
    }
    if (bOpenManagement && Hooks().pRunDataManagement) {
        // A management window that is already open is closed before a new one is started.
        if (Hooks().pCloseDataManagement) Hooks().pCloseDataManagement();
        if (pExp->GetExpType() == 1) {
            Hooks().pRunDataManagement(pExp->GetParent(), 1, nullptr);
        } else if (pExp->GetExpType() == 0) {
            // The energy-ratio experiments made of the run: each dialog names the run too.
            for (CMElement* pSEAExp : ExpDocServices::PartnerSEAExperiments(m_pExpData, pExp))
                Hooks().pRunDataManagement(pSEAExp, 1, pExp);
        }
    }
    // The status of each source is read from the measured project, so this has to happen before
    // ReleaseProject below. Without a project each source gets status 0.
    for (int i = 0; i < pExp->GetSourceCount(); i++) pExp->SetDAQStatus(i, pProject ? pProject->IsSourceComplete(i) : 0);
    // The project leaves the list before it is released; otherwise the list would hold a pointer
    // to a released project, and the later loops over the list would use it.
    RemoveProject(pProject);
    pExp->ReleaseProject();
    pExp->SetExpWindow(nullptr);
    // A run the window was opened to measure that leaves it without a measurement (its
    // acquisition settings were cancelled, nothing was recorded) goes: the project is left with
    // no empty run.
    if (m_nOpenMode == 0 && m_bMeasuringAllowed && CExpDataManagement::IsUnmeasuredRun(pExp, TRUE)) {
        // Both names are copied now because the command log needs them after the run has been
        // removed; pExp must not be used from then on.
        const CString strName = pExp->GetName();
        const CString strParent = pExp->GetParent() ? pExp->GetParent()->GetName() : CString();
        RemoveFromProject(pExp);
        GetSystemContext().AddCommandLog(kLogDeleteItem, 2, strName.GetString(), strParent.GetString());
    }
}

BOOL CExpDoc::AskReplace(CDAQExperiment* pExp, const std::vector<ExpDocServices::CReplacedRun>& replaced) {
    using namespace ExpDoc_cpp;
    CString strRuns;
    for (const ExpDocServices::CReplacedRun& r : replaced) {
        CString strRun = r.pRun->GetName();
        // Runs that stay are listed by name alone. One that leaves carries the explanation in the
        // same list, so the user sees before answering which runs will be removed and which only
        // go out of use.
        if (r.bLeaves) strRun.Format(LoadText(kIdRunLeaves, "%s, which leaves the project (measured before the project "
                                                             "was saved as a new one)"),
                                     r.pRun->GetName().GetString());
        if (!strRuns.IsEmpty()) strRuns += ", ";
        strRuns += strRun;
    }
    const CMElement* pSEAExp = pExp->GetParent();
    CString strText;
    strText.Format(LoadText(kIdReplaceRuns, "The new run %s of %s replaces the measured values of %s.\n\nUse the new "
                                            "run in their place (Yes), or keep the measured values as they are and the "
                                            "new run beside them, not in use (No)?"),
                   pExp->GetName().GetString(), pSEAExp ? pSEAExp->GetName().GetString() : "", strRuns.GetString());
    return AfxMessageBox(strText, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void CExpDoc::RemoveProject(CExpProject* pProject) {
    std::vector<CExpProject*> kept;
    for (int i = 0; i < m_projects.GetCount(); i++)
        if (m_projects.GetAt(i) != pProject) kept.push_back(m_projects.GetAt(i));
    // The list is built anew without the project and keeps the order of the others. Only the entry
    // goes here; releasing the project is left to the caller.
    m_projects.RemoveAll();
    for (CExpProject* p : kept) m_projects.Add(p);
}

void CExpDoc::EditOptions(CMElement* pElement) {
    using namespace ExpDoc_cpp;
    CExpProject* pProject = FindProjectOf(pElement);
    if (!pProject || !pProject->GetExperiment() || !Hooks().pCreateOptionsSheet) return;
    // The last argument is 0 when the options may be edited and 1 in all other cases, following
    // the flag set in SetProjects.
    std::unique_ptr<IExpSheet> pSheet = Hooks().pCreateOptionsSheet(this, pProject, pProject->m_bOptionsEditable == 1 ? 0 : 1);
    if (!pSheet || pSheet->DoModal() != IDOK || !pSheet->HasChanges()) return;
    // The SEA parameters are calculated again only on the user's Yes: without results to lose
    // nothing is asked, and nothing is calculated or saved.
    int nAnswer = IDNO;
    if (pProject->HasSEAResultsData() || pProject->GetExperiment()->GetChildCount() > 0) {
        nAnswer = Ask(kIdOptionsResultsGo, "The results computed so far will be deleted. Compute them again now?",
                      MB_YESNOCANCEL);
        // No has the same effect as Cancel here. The sheet has not been applied yet, so both leave
        // options and results untouched.
        if (nAnswer != IDYES) return;
    }
    pSheet->Apply();
    if (m_pProjectDoc) m_pProjectDoc->SetModifiedFlag(TRUE);
    m_bOptionsChanged = 1;
    // The other projects take over the new options before the calculation below, which may include
    // them.
    PropagateOptions(pProject);
    UpdateAllViews(nullptr, kMsgHideGraphPanel, nullptr);
    // When there were no results, nAnswer is still IDNO from its start value and nothing is
    // computed.
    if (nAnswer == IDYES) CalcSEAParameters();
}

BOOL CExpDoc::CanShowProperties(CMElement* pElement) {
    using namespace ExpDoc_cpp;
    // A channel record has its sensor to show, so only the sensor editor has to be there; no
    // project is looked for.
    if (dynamic_cast<CExpData*>(pElement)) return Hooks().pEditSensor != nullptr;
    CExpProject* pProject = FindProjectOf(pElement);
    return pProject && pProject->GetExperiment() && Hooks().pCreatePropertySheet;
}

void CExpDoc::ShowProperties(CMElement* pElement) {
    using namespace ExpDoc_cpp;
    if (auto* pRecord = dynamic_cast<CExpData*>(pElement)) {
        if (Hooks().pEditSensor && Hooks().pEditSensor(pRecord)) SetModifiedFlag(TRUE);
        return;
    }
    CExpProject* pProject = FindProjectOf(pElement);
    CDAQExperiment* pExp = pProject ? pProject->GetExperiment() : nullptr;
    if (!pExp || !Hooks().pCreatePropertySheet) return;
    std::unique_ptr<IExpSheet> pSheet = Hooks().pCreatePropertySheet(this, pExp, pExp->GetExpType() == 2);
    if (!pSheet || pSheet->DoModal() != IDOK) return;
    const CString strInfo = pSheet->GetInfoText();
    // The information text is taken over on OK before anything else is decided. Cancelling the
    // question further down therefore does not undo it.
    if (strInfo != pExp->GetInfoText()) {
        pExp->SetInfoText(strInfo);
        SetModifiedFlag(TRUE);
        if (m_pProjectDoc) m_pProjectDoc->SetModifiedFlag(TRUE);
    }
    if (!pSheet->HasChanges()) return;
    const BOOL bResults = pProject->HasSEAResultsData();
    // Counted before Apply, since the question and the bound of the removal loop refer to the
    // results as they were when the sheet was confirmed.
    const int nChildren = pExp->GetChildCount();
    int nAnswer = IDNO;
    if (bResults || nChildren > 0) {
        nAnswer = Ask(kIdResultsGo, "The results computed so far will be deleted. Compute them again now?",
                      MB_YESNOCANCEL);
        // Only Cancel stops here, unlike in EditOptions: with No the sheet is applied and the old
        // results are deleted, but nothing is computed.
        if (nAnswer == IDCANCEL) return;
    }
    pSheet->Apply();
    UpdateAllViews(nullptr, static_cast<LPARAM>(-1), nullptr);
    SetModifiedFlag(TRUE);
    if (m_pProjectDoc) m_pProjectDoc->SetModifiedFlag(TRUE);
    UpdateAllViews(nullptr, kMsgHideGraphPanel, nullptr);
    if (bResults) RemoveFromTree(pProject->GetSEAProject());
    // Removal goes from the last child to the first. The counter ends the loop even if a call
    // should leave the child in place: with 2 children there are at most 3 attempts.
    for (int n = nChildren + 1; n > 0 && pExp->GetChildCount() > 0; n--)
        RemoveFromProject(pExp->GetChild(pExp->GetChildCount() - 1));
    if (nAnswer == IDYES) CalcSEAParameters();
}

// ---- DLF moving-average database --------------------------------------------------------------

CString CExpDoc::GetDlfDBPath() {
    const CString strFolder = ExpDocServices::SystemFolder();
    // An unknown system folder gives an empty path, on which both loading and saving give up.
    if (strFolder.IsEmpty()) return CString();
    return strFolder + "/DlfMovingAveDB.hti";
}

void CExpDoc::LoadDlfMovingAveDB() {
    using namespace ExpDoc_cpp;
    // Loading again replaces the database held so far, so that one is released first and its
    // pointer cleared, in case the path turns out to be empty.
    if (m_pDlfDB) {
        m_pDlfDB->InternalRelease();
        m_pDlfDB = nullptr;
    }
    // The mark belongs to the file read last and is cleared for the new attempt; left set, it
    // would keep a readable database from being saved.
    m_bDlfDBReadOnly = FALSE;
    const CString strPath = GetDlfDBPath();
    if (strPath.IsEmpty()) return;
    m_pDlfDB = ExpDocServices::LoadDlfDB(strPath);
    if (m_pDlfDB) {
        // A database written for other projects gets a table for this one, which Apply of the
        // decay-rate window fills.
        ExpDocServices::TakeCurrentProject(m_pDlfDB);
        return;
    }
    CFileStatus status;
    // A null database can mean a missing file or an unreadable one. The file status tells them
    // apart: a missing file is normal and may be created by the save later.
    if (CFile::GetStatus(strPath, status)) {
        // A file that exists but cannot be read keeps its content: nothing is written back.
        m_bDlfDBReadOnly = TRUE;
        // The message appears once per program run, although each window loads the database again.
        if (!g_bToldDlfDBUnreadable) {
            g_bToldDlfDBUnreadable = true;
            CString strText;
            strText.Format(LoadText(kIdDlfDBUnreadable, "The DLF moving-average database %s cannot be read; it is "
                                                           "left as it is and the changes of this window are not kept."),
                           strPath.GetString());
            GetSystemContext().ShowMessage(kIdDlfDBUnreadable, strText);
        }
    }
    // The window gets an empty database in both cases. After an unreadable file, the mark set
    // above keeps it from being written over the old content.
    m_pDlfDB = ExpDocServices::NewDlfDB();
}

BOOL CExpDoc::SaveDlfMovingAveDB() {
    if (!m_pDlfDB || m_bDlfDBReadOnly) return FALSE;
    const CString strPath = GetDlfDBPath();
    return !strPath.IsEmpty() && ExpDocServices::SaveDlfDB(m_pDlfDB, strPath);
}

// ---- document overrides -----------------------------------------------------------------------

BOOL CExpDoc::OnSaveDocument(LPCTSTR) {
    CString strFailed;
    // Each project is saved to its own measurement file, so the path argument is unused. On
    // failure strFailed holds the file to name in the message.
    if (!m_projects.Save(this, &strFailed)) {
        // CalcSEAParameters returns nothing, so this flag is how DoFileSave learns that the save
        // inside it failed.
        m_bSaveFailed = TRUE;
        CString strText;
        strText.Format(LoadText(ExpDoc_cpp::kIdSaveFailed,
                                   "The measurement file %s could not be written; it keeps its previous content."),
                       strFailed.GetString());
        GetSystemContext().ShowMessage(ExpDoc_cpp::kIdSaveFailed, strText);
        return FALSE;
    }
    m_bSaveFailed = FALSE;
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CExpDoc::DoFileSave() {
    const BOOL bModified = IsModified();
    // The state is gathered with |= because saving clears the modified flag, while
    // ApplyMeasurement and OnCloseDocument still have to know that there were changes.
    m_bSavedModified |= bModified;
    if (!bModified) return TRUE;
    // The save itself happens at the start of CalcSEAParameters. With No, nothing is written and
    // FALSE is returned, which SaveModified passes on to its caller.
    if (ExpDoc_cpp::Ask(ExpDoc_cpp::kIdTakeResults, "Compute the SEA parameters of the measurement now?", MB_YESNO) !=
        IDYES)
        return FALSE;
    // Cleared first, so that a failure from an earlier attempt is not taken for one of this save.
    m_bSaveFailed = FALSE;
    CalcSEAParameters();
    return !m_bSaveFailed;
}

BOOL CExpDoc::SaveModified() {
    // A window in which measuring is not allowed closes without a question about changes.
    if (!m_bMeasuringAllowed || !IsModified()) return TRUE;
    CString strNames;
    // The prompt names all projects of the window, one per line, in place of its %1.
    for (int i = 0; i < m_projects.GetCount(); i++) strNames += m_projects.GetAt(i)->GetName() + "\n";
    CString strPrompt = LoadText(AFX_IDP_ASK_TO_SAVE);
    if (strPrompt.IsEmpty()) strPrompt = "Save changes to %1?";
    strPrompt.Replace("%1", strNames);
    switch (AfxMessageBox(strPrompt, MB_YESNOCANCEL, AFX_IDP_ASK_TO_SAVE)) {
    case IDCANCEL:
        return FALSE;
    case IDYES:
        return DoFileSave();
    default:
        return TRUE;
    }
}

BOOL CExpDoc::CanCloseFrame(CFrameWnd* pFrame) {
    using namespace ExpDoc_cpp;
    BOOL bHasData = FALSE, bHasResults = FALSE;
    for (int i = 0; i < m_projects.GetCount(); i++) {
        CExpProject* p = m_projects.GetAt(i);
        // The flags are joined over all projects, so results in one of them are enough to set
        // bHasResults for the whole window.
        bHasData |= p->HasMeasuredData();
        bHasResults |= p->HasSEAResultsData() || (p->GetExperiment() && p->GetExperiment()->GetChildCount() > 0);
    }
    if (IsModified() || (bHasData && !bHasResults)) {
        if (Ask(kIdTakeResults, "Compute the SEA parameters of the measurement now?", MB_YESNO) == IDYES) {
            CalcSEAParameters();
            // The close request ends here, so that the new results can be seen. After a successful
            // save the document is no longer modified and, once there are results, the next
            // attempt to close passes this block.
            return FALSE;
        }
        // No: the modified flag stays, so the save prompt below still asks for unsaved changes.
    }
    // The base class calls SaveModified when the last frame closes; its refusal, for instance
    // after Cancel, keeps the window open with nothing released.
    if (!CDocument::CanCloseFrame(pFrame)) return FALSE;
    std::vector<CExpProject*> chosen;
    if (m_projects.GetCount() > 0) {
        if (m_projects.GetCount() == 1)
            chosen.push_back(m_projects.GetAt(0));
        else if (!ChooseProjects(kIdChooseRelease, FALSE, chosen))
            return FALSE;
        // Asked once, and the answer holds for every project released in this pass.
        const BOOL bOpen = Ask(kIdOpenManagement, "Open the experiment data management?", MB_YESNO) == IDYES;
        // The views, side windows and panels let go of the measured elements before the chosen
        // projects are released (the data management the release may open lets them paint).
        UpdateAllViews(nullptr, kHintClearTree, nullptr);
        for (CExpProject* p : chosen) UpdateAllViews(nullptr, kHintRemoved, p);
        // ApplyMeasurement takes its project off m_projects. The loop goes over the separate
        // vector chosen, so the shrinking list does not disturb it, and the count below shows what
        // is left.
        for (CExpProject* p : chosen) ApplyMeasurement(p->GetExperiment(), bOpen);
    }
    if (m_projects.GetCount() > 0) {
        // The window goes on with the other projects: its views start again as when it opened.
        SendInitialUpdate();
        return FALSE;
    }
    return TRUE;
}

void CExpDoc::SendInitialUpdate() {
    std::vector<CView*> views;
    // The views are collected before any message is sent, so the walk does not depend on the
    // document's view list staying unchanged while their handlers run.
    for (POSITION pos = GetFirstViewPosition(); pos;) views.push_back(GetNextView(pos));
    for (CView* pView : views)
        if (pView->GetSafeHwnd()) pView->SendMessage(WM_INITIALUPDATE, 0, 0);
}

void CExpDoc::OnCloseDocument() {
    // The side windows close first, while the projects they may show still exist.
    if (Hooks().pCloseWindows) Hooks().pCloseWindows(this);
    for (int i = 0; i < m_projects.GetCount(); i++)
        if (CDAQExperiment* pExp = m_projects.GetAt(i)->GetExperiment()) {
            // Projects still on the list were not taken over by ApplyMeasurement. Their
            // experiments let go of this window and of the measured data, and the list is emptied
            // right after, before its pointers can be used again.
            pExp->SetExpWindow(nullptr);
            pExp->ReleaseProject();
        }
    m_projects.RemoveAll();
    if (m_pProjectDoc) {
        // A window that only showed its runs leaves the project as it was: the refresh below
        // marks the project only after a measurement, a computation or a change of options,
        // sensors or texts in the window.
        const BOOL bChanged = m_bResultsMade || m_bSavedModified || m_bOptionsChanged || IsModified();
        // Read before the refresh, which can set the flag itself. If nothing was changed here, a
        // project that was unmodified becomes unmodified again, and one that already had changes
        // keeps its mark.
        const BOOL bWasModified = m_pProjectDoc->IsModified();
        if (Hooks().pRefreshProjectDocument)
            Hooks().pRefreshProjectDocument(m_pProjectDoc);
        else {
            m_pProjectDoc->UpdateAllViews(nullptr, 0, nullptr);
            m_pProjectDoc->SetModifiedFlag(TRUE);
        }
        if (!bChanged && !bWasModified) m_pProjectDoc->SetModifiedFlag(FALSE);
    }
    // This comes last because the base class normally deletes the document in this call; no member
    // may be used after it.
    CDocument::OnCloseDocument();
}

// ---- commands ---------------------------------------------------------------------------------

void CExpDoc::OnSensorWindow() {
    if (Hooks().pOpenSensorView) Hooks().pOpenSensorView(this);
}

// Available without an acquisition box; with one connected, m_nIdle must be non-zero.
void CExpDoc::OnUpdateSensorWindow(CCmdUI* pCmdUI) { pCmdUI->Enable(Hooks().pOpenSensorView && (!m_pDAQInterface || m_nIdle)); }

void CExpDoc::OnSubsystemPictures() {
    if (!Hooks().pShowSubsystemPictures) return;
    CHSEASubsystemTable names;
    for (int i = 0; i < m_projects.GetCount(); i++) {
        CDAQExperiment* pExp = m_projects.GetAt(i)->GetExperiment();
        for (int s = 0; pExp && s < pExp->GetSubsystemCount(); s++) {
            const CString strName = pExp->GetSubsystemName(s);
            // Projects can share subsystems, so a name is added only when the table does not have
            // it yet, and each is offered once.
            if (names.Index(strName, 0) < 0) names.Add(strName);
        }
    }
    Hooks().pShowSubsystemPictures(this, names);
}

void CExpDoc::OnCloseWindow() {
    POSITION pos = GetFirstViewPosition();
    CView* pView = pos ? GetNextView(pos) : nullptr;
    // The message is posted, not sent, so the frame starts to close after this handler has
    // returned and not while the document is still running it.
    if (CFrameWnd* pFrame = pView ? pView->GetParentFrame() : nullptr) pFrame->PostMessage(WM_CLOSE, 0, 0);
}

void CExpDoc::OnCalcSEAParameters() { CalcSEAParameters(); }

void CExpDoc::OnEditOptions() { EditOptions(GetCurrentElement()); }

// The options of the current element's measured project, once the options sheet is there.
void CExpDoc::OnUpdateEditOptions(CCmdUI* pCmdUI) {
    CExpProject* pProject = Hooks().pCreateOptionsSheet ? FindProjectOf(GetCurrentElement()) : nullptr;
    pCmdUI->Enable(pProject && pProject->GetExperiment());
}

void CExpDoc::OnUpdateCalcSEAParameters(CCmdUI* pCmdUI) {
    BOOL bComplete = FALSE;
    // One complete project is enough to enable the command, and the loop stops at the first one
    // found.
    for (int i = 0; i < m_projects.GetCount() && !bComplete; i++) bComplete = m_projects.GetAt(i)->IsComplete();
    pCmdUI->Enable(bComplete);
}

// The number goes through Export unchanged to CExpSpectrumExport::ExportAll and selects what is
// written.
void CExpDoc::OnExportTransferFunctions() { Export(2); }
void CExpDoc::OnExportAutoSpectra() { Export(3); }
void CExpDoc::OnExportCrossSpectra() { Export(4); }

void CExpDoc::Export(int nKind) {
    if (m_projects.GetCount() == 0) return;
    CString strFolder;
    if (CDAQExperiment* pExp = m_projects.GetAt(0)->GetExperiment()) {
        strFolder = pExp->FindDAQFile(FALSE);
        // The later of the two separators counts, so a path that mixes them is cut correctly:
        // "C:\data/run.x" gives "C:\data". Without any separator both searches give -1 and the
        // folder stays empty.
        const int n = std::max(strFolder.ReverseFind('/'), strFolder.ReverseFind('\\'));
        strFolder = n >= 0 ? strFolder.Left(n) : CString();
    }
    // strFolder goes in as the suggested folder and is used below as the chosen one.
    if (!AfxBrowseForFolder(nullptr, "Select Folder To Export:", strFolder)) return;
    BOOL bAll = TRUE;
    {
        CWaitCursor wait;
        // The &= evaluates its right side each time, so the remaining projects are still exported
        // after one has failed.
        for (int i = 0; i < m_projects.GetCount(); i++)
            bAll &= CExpSpectrumExport(m_projects.GetAt(i)).ExportAll(strFolder, nKind);
    }
    // A file that could not be written is named in the output pane; "Done." only for a whole
    // export.
    if (bAll) GetSystemContext().ShowMessage(ExpDoc_cpp::kIdExportDone, LoadText(ExpDoc_cpp::kIdExportDone, "Done."));
}

// ---- transfer-function report -----------------------------------------------------------------

void CExpDoc::ReportTransferFunctions() {
    CExpProject* pProject = GetProject(-1);
    if (!pProject || !pProject->GetExperiment()) return;
    GetSystemContext().Output(MakeTransferFunctionReport(pProject));
}

CString CExpDoc::MakeTransferFunctionReport(CExpProject* pProject) {
    // For each source of trigger type 0 the report has one row per band and one column per pair of
    // excited and response point, each cell a mean over the data sets of response magnitude
    // divided by source magnitude. A second table averages the pairs per source. Without an
    // experiment or options the text stays empty.
    CString strText;
    CDAQExperiment* pExp = pProject ? pProject->GetExperiment() : nullptr;
    const CDAQOptions* pOptions = pExp ? pExp->GetOptions() : nullptr;
    if (!pOptions) return strText;
    // The band magnitudes below are taken from the spectra, so these have to be computed first.
    pProject->DoFFT(nullptr, FALSE, FALSE);
    // Both ends belong to the range: start 3 and end 5 give 3 bands. An end before the start gives
    // 0 or less and an empty report.
    const int s = pOptions->StartFreqIndex, e = pOptions->EndFreqIndex, B = e - s + 1;
    if (B <= 0) return strText;
    int ipmi[4] = {};
    for (int i = 0; i < 4; i++) ipmi[i] = pOptions->IPMI[i];
    COctaveManager bands;
    if (COctaveManager* pBands = GetSystemContext().GetProjectBands())
        bands.Copy(*pBands);
    else if (pExp->GetOctaveManager())
        bands.Copy(*pExp->GetOctaveManager());
    const int* pFirst = pProject->GetBandFirstLine();
    const int* pCount = pProject->GetBandLineCount();
    // ipmi has 4 entries and is indexed by source, which limits the sources to 4.
    const int nSources = std::min(pExp->GetSourceCount(), 4);
    // Cells no value entered stay unset and show "---".
    std::vector<std::vector<double>> table(static_cast<size_t>(std::max(nSources, 0)), std::vector<double>(B));
    // Kept apart from the values, so that an average of exactly 0 is printed as a number and not
    // as "---".
    std::vector<std::vector<bool>> set(table.size(), std::vector<bool>(static_cast<size_t>(B), false));
    CString s1;
    for (int i = 0; i < nSources; i++) {
        if (pExp->GetTriggerType(i) != 0) continue;
        const int L = pExp->GetExcitationCount(i);
        const CSensorGroup* pGroup = pExp->GetSensorGroup(i);
        const int R = pGroup ? pGroup->GetMemberCount() : 0;
        const CString strName = pExp->GetSubsystemName(i);
        s1.Format("\r\nTransfer Function : Src(%s), Res(%s)\r\n", strName.GetString(), strName.GetString());
        strText += s1 + "Freq(Hz)";
        for (int n = 1; n <= L; n++)
            for (int r = 1; r <= R; r++) {
                s1.Format("\tLP#%1d(Src)->LP#%1d(Res)", n, r);
                strText += s1;
            }
        strText += "\r\n";
        for (int u = s; u <= e; u++) {
            // u counts in the full band tables of the project, while frequencies and result cells
            // count from the start band; hence u - s here and u for pFirst and pCount.
            s1.Format("%g", bands.GetFrequency(u - s));
            strText += s1;
            // Without the line tables, or for a band outside them, the cells show "---" instead of
            // reading past the arrays.
            const bool bLines = pFirst && pCount && u >= 0 && u < CExpProject::kBandTableSize;
            double dSum = 0.0;
            int nEntered = 0;
            for (int n = 0; n < L; n++) {
                CExcitation* pExc = pProject->FindExcitation(i, n);
                if (!pExc) continue;
                const int D = pExc->GetDataSetCount();
                for (int r = 0; r < R; r++) {
                    if (D < 1 || !bLines) {
                        s1.Format("\t%13s", "---");
                        strText += s1;
                        continue;
                    }
                    double T = 0.0;
                    for (int d = 0; d < D; d++) {
                        CExpDataSet* pSet = pExc->GetDataSet(d);
                        CExpData* pSource = pSet ? pSet->GetSourceRecord() : nullptr;
                        CExpData* pResponse = pSet ? pSet->FindResponseData(i, r) : nullptr;
                        if (!pSource || !pResponse) continue;
                        const double dSource = pSource->GetBandMagnitude(pFirst[u], pCount[u], 0);
                        // A source magnitude of 0 is left out, as the quotient would not be a
                        // finite number.
                        if (dSource != 0.0) T += pResponse->GetBandMagnitude(pFirst[u], pCount[u], 0) / dSource;
                    }
                    T /= D;
                    s1.Format("\t%13.5e", T);
                    strText += s1;
                    // With the setting at 1 every pair enters the average. Otherwise the response
                    // at the excited point itself is left out: 3 points each way give 9 pairs in
                    // the first case and 6 in the second.
                    if (ipmi[i] == 1 || r != n) {
                        dSum += T;
                        nEntered++;
                    }
                }
            }
            strText += "\r\n";
            // No pair may be left, for instance with a single point whose own response is
            // excluded. The cell then stays unset, and the division by 0 is avoided.
            if (nEntered > 0) {
                table[static_cast<size_t>(i)][static_cast<size_t>(u - s)] = dSum / nEntered;
                set[static_cast<size_t>(i)][static_cast<size_t>(u - s)] = true;
            }
        }
    }
    strText += "\r\nTransfer Function Average :\r\n";
    s1.Format("IPMI[0] = %d, IPMI[1] = %d\r\n", ipmi[0], ipmi[1]);
    strText += s1;
    s1.Format("Freq\t%s\t%s\r\n", pExp->GetSubsystemName(0).GetString(), pExp->GetSubsystemName(1).GetString());
    strText += s1;
    // g runs over the same cells that u - s filled above, so row 0 is the start band.
    for (int g = 0; g < B; g++) {
        s1.Format("%g", bands.GetFrequency(g));
        strText += s1;
        for (int i = 0; i < nSources; i++) {
            if (set[static_cast<size_t>(i)][static_cast<size_t>(g)])
                s1.Format("\t%13.5e", table[static_cast<size_t>(i)][static_cast<size_t>(g)]);
            else
                s1.Format("\t%13s", "---");
            strText += s1;
        }
        strText += "\r\n";
    }
    return strText;
}
