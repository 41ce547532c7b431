// The measurement runs of an SEA experiment: starting a run on the model subsystems,
// continuing or resuming the last run, reading a run back from its .daq file and carrying the
// data of a run read from a file over into the project's run.
#include <memory>

#include "core/GfxUtil.h"
#include "core/SystemContext.h"
#include "daq/QbxQtuChMgr.h"
#include "daq/Sensor.h"
#include "daq/SensorProject.h"
#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExp.h"
#include "expsea/HSEAExpSet.h"
#include "import/ModelSubsystem.h"
#include "measure/CurrentSensorProject.h"
#include "measure/DAQExperiment.h"
#include "measure/DAQOptions.h"
#include "measure/ExpData.h"
#include "measure/ExpDoc.h"
#include "measure/ExpProject.h"
#include "measure/ExtDAQExp.h"
#include "platform/base/Archive.h"
#include "platform/base/Exception.h"
#include "platform/base/File.h"
#include "platform/ui/UiHost.h"
#include "platform/base/StringTable.h"

namespace HSEAExpRuns_cpp {

constexpr UINT kIdFileUnreadable = 8078;  // with the path
constexpr UINT kIdAskResume = 8159;       // with the SEA experiment's and the run's names
// The element kind given to each run that NewDAQExperiment makes, plain or extended.
constexpr int kKindRun = 84;
// Runs stored with this experiment schema or an older one bring their own options.
constexpr int kLastSchemaWithOwnOptions = 10;
// The archive's tag of a class stored for the first time.
constexpr WORD kNewClassTag = 0xFFFF;

bool IsAcoustic(CMElement* pSubsystem) {
    auto* p = dynamic_cast<CModelSubsystem*>(pSubsystem);
    return p && p->GetSubsystemType() > 4;
}

// Gives the figure stored with a run's slot: the volume for a cavity, the mass for a shell, and 0
// for another kind of subsystem or a null pointer.
double MassOrVolume(CMElement* pSubsystem) {
    if (auto* pCavity = dynamic_cast<CModelCavity*>(pSubsystem)) return pCavity->m_dVolume;
    if (auto* pShell = dynamic_cast<CModelShell*>(pSubsystem)) return pShell->m_dMass;
    return 0.0;
}

// Appends the other inventory's boards, units and channels and rebuilds the links.
void AppendInventory(CQbxQtuChMgr& target, const CQbxQtuChMgr& source) {
    // Without this test an inventory appended to itself would grow with each pass: the loops read
    // GetSize() anew every time, so a list with one entry would never end.
    if (&target == &source) return;
    for (INT_PTR i = 0; i < source.GetBoards().GetSize(); i++) target.GetBoards().Add(source.GetBoards()[i]);
    for (INT_PTR i = 0; i < source.GetUnits().GetSize(); i++) target.GetUnits().Add(source.GetUnits()[i]);
    for (INT_PTR i = 0; i < source.GetChannels().GetSize(); i++) target.GetChannels().Add(source.GetChannels()[i]);
    target.Relink();
}

// The local points of a slot's sensor group.
int PointCount(const CDAQExperiment& run, int nSlot) {
    const CSensorGroup* pGroup = run.GetSensorGroup(nSlot);
    return pGroup ? pGroup->GetMemberCount() : 0;
}

}  // namespace HSEAExpRuns_cpp

// Fails as a whole when one name is missing from the model, so callers use the list only after
// TRUE. The walk ends at the first empty name; names in later slots are not looked at.
BOOL CHSEAExp::GetModelSubsystems(std::vector<CMElement*>& subsystems) {
    subsystems.clear();
    for (int i = 0; i < kMaxSubsystems && !m_strSubsystem[i].IsEmpty(); i++) {
        CString strName = m_strSubsystem[i];
        CMElement* pSubsystem = GetSystemContext().FindModelSubsystem(strName, FALSE, FALSE);
        if (!pSubsystem) return FALSE;
        subsystems.push_back(pSubsystem);
    }
    if (subsystems.empty()) return FALSE;
    // This changes the experiment itself as well as the list. A CD experiment with the names "A",
    // "", "", "" leaves with "A", "A", "", "" and a list holding the same subsystem twice.
    // GetSubsystemCount still answers 1 then, because it treats equal names in slots 0 and 1 as
    // one subsystem.
    if (GetExpType() != 2 && subsystems.size() == 1) {
        m_strSubsystem[1] = m_strSubsystem[0];
        subsystems.push_back(subsystems.front());
    }
    return TRUE;
}

CDAQExperiment* CHSEAExp::CreateDAQExperiment(LPCTSTR lpszSource, BOOL bLogNew) {
    ISystemContext& context = GetSystemContext();
    context.GetExperimentalData();
    std::vector<CMElement*> subsystems;
    if (!GetModelSubsystems(subsystems)) return nullptr;
    // Three outcomes must be kept apart here: a run is continued and returned, null means there is
    // nothing to continue and a new run follows, and a user exception means the stored file
    // failed. In the last case no new run may be started, so the method ends with null.
    try {
        CDAQExperiment* pRun =
            lpszSource && *lpszSource ? ContinueDAQExperiment(lpszSource) : ResumeDAQExperiment();
        if (pRun) return pRun;
    } catch (CUserException&) {
        return nullptr;
    }
    CDAQExperiment* pNew = NewDAQExperiment(subsystems, FALSE);
    m_bAdoptedStoredRun = FALSE;
    CDAQExperiment* pResult = AdoptStoredDAQData(pNew);
    // The flag is needed because the returned pointer cannot tell the cases apart:
    // AdoptStoredDAQData hands back the new run whether or not stored data went into it. Only a
    // run without stored data is logged.
    if (!m_bAdoptedStoredRun && bLogNew) context.AddCommandLog(0, 2, pNew->GetName().GetString(), GetName().GetString());
    return pResult;
}

CDAQExperiment* CHSEAExp::NewDAQExperiment(const std::vector<CMElement*>& subsystems, BOOL bExtended) {
    using namespace HSEAExpRuns_cpp;
    // The number is taken before the run exists and is not given back later. With a last number of
    // 4 the new run gets 5, and the experiment's last number stays 5.
    const int nNumber = ++m_nLastDAQNumber;
    CDAQExperiment* pRun = bExtended ? new CExtDAQExp(nNumber, this, kKindRun) : new CDAQExperiment(nNumber, this, kKindRun);
    AddChild(pRun);
    for (std::size_t i = 0; i < subsystems.size() && i < static_cast<std::size_t>(kMaxSubsystems); i++) {
        // Slot i of the run takes subsystem i of the list, so a doubled single subsystem gives
        // slots 0 and 1 the same name and the same mass or volume.
        pRun->SetSubsystemName(static_cast<int>(i), subsystems[i]->GetName());
        pRun->SetMassVolume(static_cast<int>(i), MassOrVolume(subsystems[i]));
    }
    pRun->SetExpID(m_strExpID);
    pRun->SetExpName(m_strExpName);
    pRun->SetExpTypeCode(GetID());
    // New runs go into the project's current experimental data folder.
    const CHSEADaqData::CProjectHooks& hooks = CHSEADaqData::ProjectHooks();
    // Without an installed hook the run goes into folder 0.
    pRun->SetDataFolder(hooks.pGetCurrentDataFolder ? hooks.pGetCurrentDataFolder() : 0);
    return pRun;
}

CDAQExperiment* CHSEAExp::NewExtendedDAQExperiment() {
    std::vector<CMElement*> subsystems;
    if (!GetModelSubsystems(subsystems)) return nullptr;
    CDAQExperiment* pRun = NewDAQExperiment(subsystems, TRUE);
    AssignSensorBundles(pRun);
    pRun->CreateDefaultOptions();
    return pRun;
}

void CHSEAExp::AssignSensorBundles(CDAQExperiment* pRun) {
    if (!pRun) return;
    CSensorProject* pSensors = GetCurrentSensorProject();
    for (int i = 0; i < pRun->GetSubsystemCount() && i < kMaxSubsystems; i++) {
        CSensorGroup* pGroup = pRun->GetSensorGroup(i);
        if (!pGroup) continue;
        // The group is emptied before the bundle is looked up, so a subsystem without a bundle of
        // its name, or a missing sensor project, leaves an empty group and not the earlier
        // sensors.
        pGroup->RemoveAll();
        CSensorBundle* pBundle = pSensors ? pSensors->FindBundle(pRun->GetSubsystemName(i)) : nullptr;
        if (pBundle) pGroup->AddBundle(pBundle->GetBundleNumber());
    }
}

namespace HSEAExpRuns_cpp {

// The measured status of a run from its data file: the SEA experiment above it reads the file
// into a temporary run, whose measured project tells, per source, whether its data are complete.
BOOL ReadDAQStatus(CDAQExperiment& run, BOOL bMeasured[4]) {
    auto* pParent = dynamic_cast<CHSEAExp*>(run.GetParent());
    if (!pParent) return FALSE;
    CDAQExperiment* pStored = pParent->ReadDAQFile(run.FindDAQFile(FALSE));
    if (!pStored) return FALSE;
    auto* pProject = dynamic_cast<CExpProject*>(pStored->GetProject());
    for (int i = 0; i < 4; i++) bMeasured[i] = pProject && i < pStored->GetSourceCount() && pProject->IsSourceComplete(i);
    // ReadDAQFile hands ownership to its caller, and the project is reached through this run, so
    // the release comes after the last query.
    pStored->InternalRelease();
    return TRUE;
}

// The variable exists so that its initializer runs at namespace scope and puts ReadDAQStatus into
// the reader slot of CDAQExperiment. The run class can thus ask for a file's status without
// knowing the SEA experiment.
const bool g_bStatusReaderInstalled = [] {
    CDAQExperiment::GetDAQStatusReader() = ReadDAQStatus;
    return true;
}();

}  // namespace HSEAExpRuns_cpp

CDAQExperiment* CHSEAExp::AdoptStoredDAQData(CDAQExperiment* pNew) {
    if (!pNew) return nullptr;
    const CString strPath = pNew->FindDAQFile(FALSE);
    CDAQExperiment* pStored = strPath.IsEmpty() ? nullptr : ReadDAQFile(strPath);
    // No file, or one that could not be loaded, leaves the new run as it was made. The flag then
    // stays as the caller set it, and CreateDAQExperiment treats the run as one without stored
    // data.
    if (!pStored) return pNew;
    m_bAdoptedStoredRun = TRUE;
    // The options must be in place before the carry-over, which replaces them with the file's own
    // only for runs of an old schema. Set afterwards, these defaults would overwrite the ones from
    // the file.
    if (!pNew->GetOptions()) {
        auto* pOptions = new CDAQOptions;
        const int nValue = pNew->GetSubsystemType(0) == 5 ? 0 : 1;
        pOptions->DataWindow = nValue;
        for (int& n : pOptions->IPMI) n = nValue;
        pOptions->LoadFromRegistry();
        pNew->SetOptions(pOptions);
    }
    CDAQExperiment* pTarget = pNew;
    CarryOverDAQSettings(pTarget, pStored, TRUE);
    // CarryOverDAQSettings has exchanged the pointers: pStored now holds the project's run, and
    // the run read from the file has been released.
    return pStored;
}

CDAQExperiment* CHSEAExp::ReadStoredRun(CDAQExperiment* pRun) {
    using namespace HSEAExpRuns_cpp;
    const CString strPath = pRun->FindDAQFile(FALSE);
    CDAQExperiment* pStored = strPath.IsEmpty() ? nullptr : ReadDAQFile(strPath);
    // A run that is to be continued needs its file, so a missing file counts as a failure just
    // like one that does not load. With no path to show, the message gives the pattern that was
    // searched for. The exception stops CreateDAQExperiment from starting a new run instead.
    if (!pStored) {
        CString strShown = strPath.IsEmpty() ? pRun->GetDAQFilePattern() : strPath;
        GetSystemContext().ShowMessage(kIdFileUnreadable, FormatText(kIdFileUnreadable, strShown));
        AfxThrowUserException();
    }
    CDAQExperiment* pTarget = pRun;
    CarryOverDAQSettings(pTarget, pStored, TRUE);
    return pStored;
}

CDAQExperiment* CHSEAExp::ContinueDAQExperiment(LPCTSTR lpszSource) {
    CDAQExperiment* pLast = nullptr;
    // The search goes from the end and skips children that are not runs, so only the latest run
    // can be continued.
    for (int i = GetChildCount() - 1; i >= 0 && !pLast; i--) pLast = dynamic_cast<CDAQExperiment*>(GetChild(i));
    if (!pLast) return nullptr;
    const int nSource = pLast->GetSubsystemIndex(lpszSource);
    // A source already measured in the last run needs a new run; null makes the caller create it.
    if (nSource >= 0 && pLast->GetDAQStatus(nSource)) return nullptr;
    return ReadStoredRun(pLast);
}

CDAQExperiment* CHSEAExp::ResumeDAQExperiment() {
    using namespace HSEAExpRuns_cpp;
    CDAQExperiment* pLast = nullptr;
    for (int i = GetChildCount() - 1; i >= 0 && !pLast; i--) pLast = dynamic_cast<CDAQExperiment*>(GetChild(i));
    // A finished last run, like an answer of No below, returns null, and CreateDAQExperiment goes
    // on to a new run.
    if (!pLast || pLast->IsDAQFinished()) return nullptr;
    const CString strAsk = FormatText(kIdAskResume, GetName(), pLast->GetName());
    if (AfxMessageBox(strAsk, MB_YESNO | MB_ICONQUESTION) != IDYES) return nullptr;
    return ReadStoredRun(pLast);
}

CDAQExperiment* CHSEAExp::ReadDAQFileFor(LPCTSTR lpszPath, CMElement* pParent, CString* pError) {
    if (!lpszPath || !*lpszPath) return nullptr;
    CExpProject::InstallFactory();
    auto report = [pError](CException& e) {
        // The buffer starts zeroed, so an exception that supplies no text gives an empty string.
        char szError[1024] = {};
        e.GetErrorMessage(szError, sizeof szError);
        if (pError)
            *pError = szError;
        else
            GetSystemContext().ShowMessage(0, szError);
    };
    CFile file;
    CFileException fileError;
    if (!file.Open(lpszPath, CFile::modeRead | CFile::shareDenyWrite, &fileError)) {
        report(fileError);
        return nullptr;
    }
    // A file of the oldest form holds the experiment without its class header; every other
    // begins with the tag of a new class.
    WORD wFirst = 0;
    // A file shorter than two bytes counts as tagged, so it goes to ReadObject, whose failure is
    // reported by the catch below.
    const bool bTagged = file.Read(&wFirst, sizeof wFirst) < sizeof wFirst || wFirst == HSEAExpRuns_cpp::kNewClassTag;
    // The two bytes were only looked at. The archive reads from the file's current position and
    // ReadObject needs the tag itself, so the file must be rewound before the archive is made.
    file.SeekToBegin();
    // The measurement document lives as long as the archive that refers to it.
    CExpDoc doc;
    CDAQExperiment* pRun = nullptr;
    CArchive ar(&file, CArchive::load, 4096);
    ar.m_pDocument = &doc;
    ar.m_strFileName = lpszPath;
    try {
        if (bTagged) {
            pRun = static_cast<CDAQExperiment*>(ar.ReadObject(RUNTIME_CLASS(CDAQExperiment)));
            if (!pRun) ThrowDamagedDaqFile(ar, "it holds no experiment");
        } else {
            // The pointer is set before Serialize runs, so the catch can release a partly read
            // run. The parent is passed to the constructor only; the run is not added to its
            // children.
            pRun = new CDAQExperiment(CString(), pParent, -1);
            pRun->Serialize(ar);
        }
    } catch (CException& e) {
        report(e);
        if (pRun) pRun->InternalRelease();
        return nullptr;
    }
    // The project follows the experiment in the same archive. Checking the names first avoids
    // loading measured data for a run that cannot be used.
    if (!pRun->CheckSubsystemsInModel()) {
        // Said only to a caller that reports: the interactive readers end here silently.
        if (pError) {
            pError->Format("The measurement file %s names a subsystem that is not in the model.", lpszPath);
        }
        pRun->InternalRelease();
        return nullptr;
    }
    if (!pRun->LoadProjectFromArchive(ar, pError)) {
        pRun->InternalRelease();
        return nullptr;
    }
    return pRun;
}

// The target keeps its identity, such as its number and its place among the children, and takes
// over the file's contents. Both references change on success; if either pointer is null, nothing
// happens. The source is deleted, so other pointers to it must not be used afterwards.
void CHSEAExp::CarryOverDAQSettings(CDAQExperiment*& pTarget, CDAQExperiment*& pSource, BOOL bReset) {
    using namespace HSEAExpRuns_cpp;
    if (!pTarget || !pSource) return;
    CDAQExperiment& target = *pTarget;
    CDAQExperiment& source = *pSource;
    // 1. Runs stored before the options followed the project bring their own.
    if (source.GetLoadedSchema() <= kLastSchemaWithOwnOptions && source.GetOptions()) {
        CDAQOptions* pCopy = source.GetOptions()->Clone();
        target.SetOptions(pCopy);
        // True when a CD run with subsystems A, B is carried into an ER run of the same date with
        // B, A. The copied options are then indexed by the wrong slots and have to be rearranged.
        const bool bSwappedPair = target.GetExpType() == 1 && source.GetExpType() == 0 &&
                                  target.GetExpDate() == source.GetExpDate() &&
                                  target.GetSubsystemName(0) == source.GetSubsystemName(1) &&
                                  target.GetSubsystemName(1) == source.GetSubsystemName(0);
        if (bSwappedPair && target.GetOptions()) {
            const CDAQOptions& from = *source.GetOptions();
            CDAQOptions& to = *target.GetOptions();
            const CCalcLPOption& lpFrom = from.CalcLPOptions;
            CCalcLPOption& lpTo = to.CalcLPOptions;
            const int nSlots = std::min(source.GetSubsystemCount(), static_cast<int>(kMaxSubsystems));
            for (int i = 0; i < nSlots; i++) {
                const int ti = target.GetSubsystemIndex(source.GetSubsystemName(i));
                for (int k = 0; k < nSlots; k++) {
                    const int tk = target.GetSubsystemIndex(source.GetSubsystemName(k));
                    if (ti < 0 || tk < 0) continue;
                    const int nJ = PointCount(source, i), nL = PointCount(source, k);
                    for (int j = 0; j < nJ; j++)
                        for (int l = 0; l < nL; l++) {
                            // Both matrices are sized alike (one is a copy of the other); a
                            // group larger than the stored switches has none to move.
                            if (std::max({i, k, ti, tk}) >= lpFrom.GetSubsystemCount() ||
                                std::max({j, l}) >= lpFrom.GetLocalPointCount() ||
                                std::max({ti, tk}) >= lpTo.GetSubsystemCount() ||
                                std::max({j, l}) >= lpTo.GetLocalPointCount())
                                continue;
                            // Both subsystem indices are mapped by name and the point indices
                            // stay. With A, B against B, A, the switch (0, 2, 1, 3) moves to (1,
                            // 2, 0, 3). Reading from the source and not from the copy matters, as
                            // a swap within one matrix would overwrite values still to be moved.
                            lpTo.SetCalcLP(ti, j, tk, l, lpFrom.GetCalcLP(i, j, k, l));
                        }
                }
            }
            for (int i = 0; i < 2; i++) {
                const int ti = target.GetSubsystemIndex(source.GetSubsystemName(i));
                if (ti >= 0 && ti < 4) to.IPMI[ti] = from.IPMI[i];
            }
        }
    }
    // 2. The channel inventory and sensor groups.
    if (bReset) {
        if (target.GetQtuChMgr()) target.GetQtuChMgr()->Clear();
        for (int i = 0; i < kMaxSubsystems; i++)
            if (CSensorGroup* pGroup = target.GetSensorGroup(i)) pGroup->RemoveAll();
    } else {
        if (target.GetQtuChMgr() && source.GetQtuChMgr()) AppendInventory(*target.GetQtuChMgr(), *source.GetQtuChMgr());
        for (int i = 0; i < source.GetSubsystemCount() && i < kMaxSubsystems; i++) {
            // Slots are matched by subsystem name, since the two runs may hold the pair in a
            // different order; a subsystem the target lacks is skipped.
            const int ti = target.GetSubsystemIndex(source.GetSubsystemName(i));
            if (ti < 0) continue;
            target.SetSensorGroupNumber(ti, source.GetSensorGroupNumber(i));
            target.SetSensorGroup(ti, source.GetSensorGroup(i));
        }
    }
    // 3. Date and information text.
    target.SetExpDate(source.GetExpDate());
    target.SetInfoText(source.GetInfoText());
    // 4. The measured project moves over.
    target.TakeProjectFrom(source);
    // The project must point to its new run before the source is released, or it would keep
    // referring to a deleted one.
    if (auto* pProject = dynamic_cast<CExpProject*>(target.GetProject())) pProject->SetExperiment(&target);
    // 5. The run read from the file goes.
    source.InternalRelease();
    // The caller's source variable now names the surviving run, which is why callers return it
    // after the call.
    pSource = pTarget;
    pTarget = nullptr;
}

// Found files are appended to the caller's list, and the result tells only whether it grew. For
// ExpID "CD001002" and name "Test" the patterns are "CD001002_*-Test*.daq" with bPattern and
// "CD*Test*.daq" without; the wider one also finds files whose ExpID has other digits.
BOOL CHSEAExp::FindDAQFiles(CStringList& list, BOOL bPattern) {
    const CString a = SanitizeFileName(m_strExpID), b = SanitizeFileName(m_strExpName);
    CString strPattern;
    if (bPattern)
        strPattern.Format("%s_*-%s*.daq", a.GetString(), b.GetString());
    else
        strPattern.Format("%s*%s*.daq", a.Left(2).GetString(), b.GetString());
    const CString strFolder = GetSystemContext().GetExpDataFolder(0);
    if (strFolder.IsEmpty()) return FALSE;
    const INT_PTR nBefore = list.GetCount();
    CGfxUtil::FindFiles(strFolder, strPattern, list, -1);
    return list.GetCount() > nBefore;
}

int CHSEAExp::ImportOwnDAQFiles() {
    auto* pSet = dynamic_cast<CHSEAExpSet*>(GetParent());
    if (!pSet) return 0;
    CStringList list;
    // The wide pattern is used because the digits of an ExpID come from project-table positions
    // and can differ from those in a file's name.
    FindDAQFiles(list, FALSE);
    std::vector<CString> paths;
    for (POSITION pos = list.GetHeadPosition(); pos;) paths.push_back(list.GetNext(pos));
    if (CDAQExperiment* pRun = pSet->ImportDAQFiles(paths, FALSE)) {
        // The results are taken over before the measured project is let go.
        pRun->UpdateFromSEAResults();
        pRun->ReleaseProject();
    }
    // The 1 says that the experiment belongs to a set, and is returned even when no file was found
    // or imported.
    return 1;
}
