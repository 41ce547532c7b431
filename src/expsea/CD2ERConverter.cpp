/*
 * Turns a measured experiment with two subsystems into derived runs in the experimental data: a
 * measured pair gives up to one ER run per direction, a single ER run gives a one-subsystem run.
 * Both paths take the same steps: look for a run of the same date, decide by m_nPairMode whether
 * it stays, duplicate the experiment under its new parent, number and rename it, copy the measured
 * project through a temporary file, save, recalculate, and release the project. The new run is in
 * the tree before its data exist, so a failure after that point goes through Discard, which
 * reports it and takes the run out again.
 */
#include "expsea/CD2ERConverter.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/GfxUtil.h"
#include "core/MElement.h"
#include "core/SubsystemTable.h"
#include "core/SystemContext.h"
#include "daq/Sensor.h"
#include "expsea/DAQCalcLinks.h"
#include "expsea/DAQCalculator.h"
#include "expsea/HSEADaqData.h"
#include "measure/DAQExperiment.h"
#include "measure/DAQOptions.h"
#include "measure/ExpData.h"
#include "measure/ExpDataSet.h"
#include "measure/ExpDoc.h"
#include "measure/ExpProject.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/Exception.h"
#include "platform/base/Path.h"
#include "platform/base/StringTable.h"

namespace CD2ERConverter_cpp {

constexpr UINT kIdNoExpData = 7257;
constexpr UINT kIdFileExists = 8088;
constexpr UINT kIdNotWritten = 8952;
constexpr UINT kIdNotCopied = 8953;
constexpr UINT kIdFileReplaced = 8954;
constexpr int kStructural = 5;
constexpr int kSingleStructuralKind = 24;
constexpr int kSingleAcousticKind = 100;

// Whether the name is one of the project's network names (without wave signs; exact): only a
// source with a network gets ER data.
BOOL IsNetworkName(const CString& strName) {
    CHSEASubsystemTable networks;
    GetSystemContext().GetNetworkNames(networks);
    for (int i = 0; i < networks.GetCount(); i++)
        if (networks.GetName(i) == strName) return TRUE;
    return FALSE;
}

// The file part of a path, name and extension.
CString FilePart(const CString& strPath) {
    // The later of the two separators counts, so mixed paths work: in "a/b\c.dat" they stand at 1
    // and 3, and the result starts at 4, "c.dat". Both searches give -1 when there is no
    // separator, and the whole string is returned.
    const int n = std::max(strPath.ReverseFind('/'), strPath.ReverseFind('\\'));
    return n >= 0 ? strPath.Mid(n + 1) : strPath;
}

// "SEA experiment - experiment" for the output pane.
CString RunLabel(const CMElement* pSEAExp, const CDAQExperiment* pRun) {
    CString s;
    s.Format("%s - %s", pSEAExp ? pSEAExp->GetName().GetString() : "", pRun->GetName().GetString());
    return s;
}

// Writes the experiment with its measured project into the file (replaced in one step).
BOOL WriteRunFile(CDAQExperiment* pRun, const CString& strPath) {
    auto* pProject = dynamic_cast<CExpProject*>(pRun->GetProject());
    if (!pProject) return FALSE;
    // The image is built completely in memory before the file is touched. A CException from either
    // step becomes FALSE, so the caller has a single failure path.
    try {
        CExpDoc doc;
        const std::vector<BYTE> image = CMTDAQProject::WriteImage(pProject, &doc);
        return WriteFileAtomically(strPath.GetString(), image.data(), image.size());
    } catch (CException&) {
        return FALSE;
    }
}

}  // namespace CD2ERConverter_cpp

// Without experimental SEA data the user is told once, here, and m_pExpData stays null. The object
// can still be used: Convert then returns 0.
CCD2ERConverter::CCD2ERConverter(CDAQExperiment* pExperiment) : m_pExperiment(pExperiment) {
    using namespace CD2ERConverter_cpp;
    m_pExpData = dynamic_cast<CHSEADaqData*>(GetSystemContext().GetExperimentalData());
    if (!m_pExpData)
        GetSystemContext().ShowMessage(kIdNoExpData, LoadText(kIdNoExpData, "The project has no experimental SEA data."));
}

CCD2ERConverter::~CCD2ERConverter() = default;

// Returns 1 when at least one run was made, otherwise 0. The checks here are preconditions of both
// conversions: they read slots 0 and 1 and cast the project to CExpProject without testing it
// again.
int CCD2ERConverter::Convert(BOOL bOptionsChanged) {
    if (!m_pExperiment || !m_pExpData || m_pExperiment->GetSubsystemCount() != 2) return 0;
    if (!dynamic_cast<CExpProject*>(m_pExperiment->GetProject())) return 0;
    switch (m_pExperiment->GetExpType()) {
    case 0:
        return ConvertPairToER(bOptionsChanged);
    case 1:
        // A type 1 run is converted only when no CD partner is found for it in the data set.
        return DAQCalcLinks::FindCDPartner(m_pExpData, m_pExperiment) ? 0 : ConvertToSingle(bOptionsChanged);
    default:
        return 0;
    }
}

// Expects a two-letter prefix, two three-character subsystem codes and an optional tail. The
// source's code is put first: "CDABCDEF-01" gives "ERABCDEF-01" for source slot 0 and
// "ERDEFABC-01" for slot 1. An ID of eight characters or fewer has no tail.
CString CCD2ERConverter::MakeERExpID(const CString& strID, int nSourceSlot) {
    const CString strFirst = strID.Mid(nSourceSlot == 0 ? 2 : 5, 3);
    const CString strSecond = strID.Mid(nSourceSlot == 0 ? 5 : 2, 3);
    const CString strTail = strID.GetLength() > 8 ? strID.Mid(8) : CString();
    return "ER" + strFirst + strSecond + strTail;
}

void CCD2ERConverter::Remove(CMElement* pElement) {
    if (!pElement) return;
    // The views are told while the element still exists and still hangs in the tree; afterwards it
    // is removed from its parent. Callers must not use their pointer after this call. An element
    // without a parent is announced but not removed.
    GetSystemContext().UpdateViews(CExpDoc::kHintRemoved, pElement);
    if (CMElement* pParent = pElement->GetParent()) pParent->RemoveChild(pElement, TRUE);
}

// Undoes a run that has already been added to pSEAExp. The label is made first because it needs
// the run's name, and the project is released before the run is removed. Any nMessage other than
// the two tested here gives the "not copied" text, which uses no file name. pNew is not to be used
// afterwards.
void CCD2ERConverter::Discard(CDAQExperiment* pNew, CMElement* pSEAExp, UINT nMessage, const CString& strFile) {
    using namespace CD2ERConverter_cpp;
    CString strLine;
    const CString strLabel = RunLabel(pSEAExp, pNew);
    if (nMessage == kIdFileExists)
        strLine.Format(LoadText(kIdFileExists, "%s: the file %s exists already; the new ER experiment was not made."),
                       strLabel.GetString(), strFile.GetString());
    else if (nMessage == kIdNotWritten)
        strLine.Format(LoadText(kIdNotWritten, "%s: the file %s could not be written again."), strLabel.GetString(),
                       strFile.GetString());
    else
        strLine.Format(LoadText(kIdNotCopied, "%s: the measured data could not be copied; the new experiment was "
                                                 "not made."),
                       strLabel.GetString());
    GetSystemContext().Output(strLine + "\r\n");
    pNew->ReleaseProject();
    Remove(pNew);
}

BOOL CCD2ERConverter::IsFileOfAnotherRun(const CString& strPath, const CDAQExperiment* pNew) const {
    using namespace CD2ERConverter_cpp;
    // Only the file part is compared, so folders play no role. A run names files through a
    // wildcard pattern, not one exact name. The new run is skipped because its own pattern would
    // be compared with its own file, and runs in a set with its own path are left out.
    const CString strFile = FilePart(strPath);
    CMElementList runs;
    m_pExpData->CollectByClass(RUNTIME_CLASS(CDAQExperiment), runs, -1);
    for (int i = 0; i < runs.GetCount(); i++) {
        auto* pRun = static_cast<CDAQExperiment*>(runs.GetAt(i));
        if (pRun == pNew || pRun->IsInSetWithOwnPath()) continue;
        if (WildcardMatch(strFile.GetString(), pRun->GetDAQFilePattern().GetString())) return TRUE;
    }
    return FALSE;
}

void CCD2ERConverter::ReportReplaced(CDAQExperiment* pNew, CMElement* pSEAExp, const CString& strFile) {
    using namespace CD2ERConverter_cpp;
    CString strLine;
    strLine.Format(LoadText(kIdFileReplaced, "%s: the file %s, which no run of the project named, was replaced."),
                   RunLabel(pSEAExp, pNew).GetString(), strFile.GetString());
    GetSystemContext().Output(strLine + "\r\n");
}

// ---- measured pairs into ER runs --------------------------------------------------------------

int CCD2ERConverter::ConvertPairToER(BOOL bOptionsChanged) {
    using namespace CD2ERConverter_cpp;
    auto* pMeasured = static_cast<CExpProject*>(m_pExperiment->GetProject());
    int nResult = 0;
    // Each pass takes one direction: d is the source slot and 1 - d the response slot. A continue
    // gives up only this direction, so the other one can still produce its run.
    for (int d = 0; d < 2; d++) {
        const CString strSource = m_pExperiment->GetSubsystemName(d);
        const CString strResponse = m_pExperiment->GetSubsystemName(1 - d);
        if (!IsNetworkName(strSource)) continue;
        // These lookups pass FALSE and serve only to find an earlier run. They are repeated with
        // TRUE further down, once it is certain that a new run is wanted.
        CMElement* pSet = DAQCalcLinks::FindSourceSet(m_pExpData, strSource, FALSE);
        CMElement* pSEAExp = pSet ? DAQCalcLinks::FindPairExperiment(pSet, strSource, strResponse, FALSE) : nullptr;
        CDAQExperiment* pTarget = pSEAExp ? DAQCalcLinks::FindRunOfDate(pSEAExp, *m_pExperiment) : nullptr;
        const BOOL bExisted = pTarget != nullptr;
        int nRemembered = 0;
        // Mode 2 always replaces an earlier run, mode 0 only when the options have changed, and
        // mode 1 never replaces or makes one. The old serial number is kept so that the
        // replacement carries the same one. Clearing pTarget lets the test below go on to make the
        // new run.
        if (pTarget && (m_nPairMode == 2 || (m_nPairMode == 0 && bOptionsChanged))) {
            nRemembered = pTarget->GetSerialNumber();
            Remove(pTarget);
            pTarget = nullptr;
        }
        if (!pMeasured->IsSourceComplete(d) || pTarget || m_nPairMode == 1) continue;
        pSet = DAQCalcLinks::FindSourceSet(m_pExpData, strSource, TRUE);
        pSEAExp = pSet ? DAQCalcLinks::FindPairExperiment(pSet, strSource, strResponse, TRUE) : nullptr;
        if (!pSEAExp) continue;
        CDAQExperiment* pNew = CreateERExperiment(pSEAExp);
        if (!pNew) continue;
        AssignSerialNumber(pNew, pSEAExp, nRemembered);
        // The names must be in place before CopySettings, which finds the new slots by subsystem
        // name.
        pNew->SetSubsystemName(0, strSource);
        pNew->SetSubsystemName(1, strResponse);
        CopySettings(pNew, d, 1 - d, strSource, strResponse);
        const CString strPath = pNew->GetDAQFilePath();
        // This is determined before saving, since afterwards the file exists in any case. If an
        // earlier run was found, a file of this name is expected, so it is neither checked against
        // other runs nor reported as replaced.
        const BOOL bReplaces = !bExisted && CGfxUtil::FileExists(strPath);
        if (bReplaces && IsFileOfAnotherRun(strPath, pNew)) {
            Discard(pNew, pSEAExp, kIdFileExists, FilePart(strPath));
            continue;
        }
        if (!BuildERData(pNew)) {
            Discard(pNew, pSEAExp, kIdNotCopied, CString());
            continue;
        }
        if (!CDAQCalculator::SaveDAQFile(pNew)) {
            Discard(pNew, pSEAExp, kIdNotWritten, strPath);
            continue;
        }
        // Reported only after the save has succeeded; a failed save has already been reported by
        // Discard.
        if (bReplaces) ReportReplaced(pNew, pSEAExp, FilePart(strPath));
        Recalculate(pNew);
        pNew->UpdateFromSEAResults();
        // The project is released last, because saving and recalculating both work on it.
        pNew->ReleaseProject();
        nResult = 1;
    }
    return nResult;
}

// The copy is added to pSEAExp at once, but the views hear of it only in AssignSerialNumber, when
// it has its number and name. On null nothing was added and nothing needs undoing.
CDAQExperiment* CCD2ERConverter::CreateERExperiment(CMElement* pSEAExp) {
    auto* pNew = dynamic_cast<CDAQExperiment*>(m_pExperiment->Duplicate(pSEAExp));
    if (!pNew) return nullptr;
    pSEAExp->AddChild(pNew);
    return pNew;
}

void CCD2ERConverter::AssignSerialNumber(CDAQExperiment* pNew, CMElement* pSEAExp, int nRemembered) {
    // A remembered number above 0 is used again; otherwise the next one after the counter is
    // taken, so a counter of 6 gives 7 and the name "#07". Numbers above 99 simply get longer, as
    // in "#123".
    const int n = nRemembered > 0 ? nRemembered : DAQCalcLinks::GetNumberCounter(pSEAExp) + 1;
    pNew->SetSerialNumber(n);
    DAQCalcLinks::EnableSerialNumber(pSEAExp, n);
    CString strName;
    strName.Format("#%02d", n);
    pNew->SetElementName(strName);
    GetSystemContext().UpdateViews(CExpDoc::kHintAdded, pNew);
}

void CCD2ERConverter::CopySettings(CDAQExperiment* pNew, int i, int j, const CString& strSource,
                                   const CString& strResponse) {
    // Maps new slots to measured ones. For the second direction i is 1 and j is 0, so new slot 0
    // takes the mass volume of measured slot 1 and new slot 1 that of measured slot 0.
    const int slots[2] = {i, j};
    for (int n = 0; n < 2; n++) pNew->SetMassVolume(n, m_pExperiment->GetMassVolume(slots[n]));
    // Group numbers and whole copies of the groups (their bundle lists too) follow the names.
    pNew->CopySensorSettingsFrom(*m_pExperiment);
    CString strName;
    strName.Format("[%s] -> [%s]", strSource.GetString(), strResponse.GetString());
    pNew->SetExpName(strName);
    pNew->SetExpID(MakeERExpID(m_pExperiment->GetExpID(), i));
    switch (m_pExperiment->GetExpTypeCode()) {
    case 25: pNew->SetExpTypeCode(72); break;
    case 26: pNew->SetExpTypeCode(73); break;
    case 27: pNew->SetExpTypeCode(75); break;
    default: break;
    }
    pNew->SetOctaveManager(m_pExperiment->GetOctaveManager());
    pNew->SetDAQFileName(pNew->GetDefaultDAQFileName());

    // The local-point switches follow the subsystems to their new slots.
    CDAQOptions* pFrom = m_pExperiment->GetOptions();
    CDAQOptions* pTo = pNew->GetOptions();
    if (!pFrom || !pTo) return;
    const CCalcLPOption& a = pFrom->CalcLPOptions;
    CCalcLPOption& b = pTo->CalcLPOptions;
    // The table only grows: two subsystems at least, and the larger of the two local point counts.
    // With 3 points in the source and 5 in the target it keeps 5, so every index written below
    // exists.
    b.Resize(std::max(b.GetSubsystemCount(), 2), std::max(b.GetLocalPointCount(), a.GetLocalPointCount()));
    // The number of local points of a measured slot is the member count of its sensor group, or 0
    // without a group, in which case nothing is copied for that slot.
    auto Points = [this](int s) {
        const CSensorGroup* g = m_pExperiment->GetSensorGroup(s);
        return g ? g->GetMemberCount() : 0;
    };
    for (int s = 0; s < 2; s++)
        for (int r = 0; r < 2; r++) {
            // Slots are translated by name, for all four combinations including a subsystem with
            // itself. In the reversed direction the switch for measured 0 to 1 lands at new 1 to
            // 0. Names the new run does not know are skipped, as are slots outside the source
            // table.
            const int ns = pNew->GetSubsystemIndex(m_pExperiment->GetSubsystemName(s));
            const int nr = pNew->GetSubsystemIndex(m_pExperiment->GetSubsystemName(r));
            if (ns < 0 || nr < 0 || s >= a.GetSubsystemCount() || r >= a.GetSubsystemCount()) continue;
            for (int p = 0; p < Points(s) && p < a.GetLocalPointCount(); p++)
                for (int q = 0; q < Points(r) && q < a.GetLocalPointCount(); q++)
                    b.SetCalcLP(ns, p, nr, q, a.GetCalcLP(s, p, r, q));
        }
    for (int s = 0; s < 2; s++) {
        const int n = pNew->GetSubsystemIndex(m_pExperiment->GetSubsystemName(s));
        if (n >= 0 && n < 4) pTo->IPMI[n] = pFrom->IPMI[s];
    }
    pTo->CalcEnergyAuto = pFrom->CalcEnergyAuto;
}

// Gives pNew its own copy of the measured project by writing it to a temporary file and importing
// that, so later changes to the copy leave the measured project alone. On FALSE the caller has to
// discard pNew.
BOOL CCD2ERConverter::BuildERData(CDAQExperiment* pNew) {
    using namespace CD2ERConverter_cpp;
    const CString strTemp = CreateTempFile("orv");
    if (strTemp.IsEmpty()) return FALSE;
    const BOOL bRead = WriteRunFile(m_pExperiment, strTemp) && DAQCalcLinks::SubsystemsInModel(m_pExperiment) &&
                       pNew->ImportProjectFromFile(strTemp) && pNew->GetProject();
    // The temporary file is deleted whether or not the import worked; the outcome is already held
    // in bRead.
    std::remove(strTemp.GetString());
    auto* pProject = dynamic_cast<CExpProject*>(pNew->GetProject());
    if (!bRead || !pProject) return FALSE;
    if (pNew->GetParent()) pProject->SetElementName(pNew->GetParent()->GetName());
    // The excitation names belonging to new slot 0, the source, are collected before anything is
    // removed. Excitations with other names are dropped, which leaves the measurements of this one
    // direction.
    std::vector<CString> names;
    for (int k = 0; k < pNew->GetExcitationCount(0); k++) names.push_back(pProject->ExcitationName(0, k));
    // Runs backwards because removing a child shifts the ones behind it.
    for (int n = pProject->GetChildCount() - 1; n >= 0; n--) {
        auto* pExc = dynamic_cast<CExcitation*>(pProject->GetChild(n));
        if (!pExc) continue;
        if (std::find(names.begin(), names.end(), pExc->GetName()) == names.end())
            pProject->RemoveChild(pExc, TRUE);
        else
            pExc->SetIndexes(0, pExc->GetLocalPoint());
    }
    return TRUE;
}

void CCD2ERConverter::Recalculate(CDAQExperiment* pNew) {
    while (pNew->GetChildCount() > 0) Remove(pNew->GetChild(pNew->GetChildCount() - 1));
    auto* pMeasured = dynamic_cast<CExpProject*>(m_pExperiment->GetProject());
    auto* pProject = dynamic_cast<CExpProject*>(pNew->GetProject());
    if (!pProject) return;
    // New results are made when the measured project holds SEA results or the measured experiment
    // has result children; a measurement that was never evaluated stays without them.
    if ((pMeasured && pMeasured->HasSEAResultsData()) || m_pExperiment->GetChildCount() > 0 || pNew->GetChildCount() > 0)
        pProject->CreateSEAResults();
}

// ---- a single ER run into a one-subsystem CD run ----------------------------------------------

int CCD2ERConverter::ConvertToSingle(BOOL bOptionsChanged) {
    using namespace CD2ERConverter_cpp;
    auto* pMeasured = static_cast<CExpProject*>(m_pExperiment->GetProject());
    const CString strName = m_pExperiment->GetSubsystemName(0);
    // The type of the subsystem in slot 0, the source, selects which kind of single experiment is
    // looked up or made.
    const int nKind = m_pExperiment->GetSubsystemType(0) == kStructural ? kSingleStructuralKind : kSingleAcousticKind;
    CMElement* pSet = DAQCalcLinks::FindGeneralSet(m_pExpData, FALSE);
    CMElement* pSEAExp = pSet ? DAQCalcLinks::FindSingleExperiment(pSet, nKind, strName, FALSE) : nullptr;
    CDAQExperiment* pTarget = pSEAExp ? DAQCalcLinks::FindRunOfDate(pSEAExp, *m_pExperiment) : nullptr;
    const BOOL bExisted = pTarget != nullptr;
    int nRemembered = 0;
    if (pTarget && (m_nPairMode == 2 || (m_nPairMode == 0 && bOptionsChanged))) {
        nRemembered = pTarget->GetSerialNumber();
        Remove(pTarget);
        pTarget = nullptr;
    }
    // Only slot 0 has to be complete, as it is the one excited subsystem that is carried over.
    if (!pMeasured->IsSourceComplete(0) || pTarget || m_nPairMode == 1) return 0;
    pSet = DAQCalcLinks::FindGeneralSet(m_pExpData, TRUE);
    pSEAExp = pSet ? DAQCalcLinks::FindSingleExperiment(pSet, nKind, strName, TRUE) : nullptr;
    if (!pSEAExp) return 0;
    CDAQExperiment* pNew = CreateERExperiment(pSEAExp);
    if (!pNew) return 0;
    AssignSerialNumber(pNew, pSEAExp, nRemembered);
    // Unlike a pair, which takes names and ID from the measured run, the single run takes them
    // from the SEA experiment it is placed under, and its type code is that element's ID.
    pNew->SetSubsystemName(0, DAQCalcLinks::GetSubsystemName(pSEAExp, 0));
    pNew->SetSubsystemName(1, DAQCalcLinks::GetSubsystemName(pSEAExp, 1));
    pNew->SetExpName(DAQCalcLinks::GetExpName(pSEAExp));
    pNew->SetExpID(DAQCalcLinks::GetExpID(pSEAExp));
    pNew->SetExpTypeCode(pSEAExp->GetID());
    pNew->SetOctaveManager(m_pExperiment->GetOctaveManager());
    pNew->SetDAQFileName(pNew->GetDefaultDAQFileName());
    // A file of that name that a run of the project names is another measurement: it is kept
    // and reported, as for a pair; one that no run names is replaced.
    const CString strPath = pNew->GetDAQFilePath();
    const BOOL bReplaces = !bExisted && CGfxUtil::FileExists(strPath);
    if (bReplaces && IsFileOfAnotherRun(strPath, pNew)) {
        Discard(pNew, pSEAExp, kIdFileExists, FilePart(strPath));
        return 0;
    }
    if (!BuildERData(pNew)) {
        Discard(pNew, pSEAExp, kIdNotCopied, CString());
        return 0;
    }
    // The cast holds because BuildERData returns TRUE only with a CExpProject in place. The
    // channels must go before saving, so that the written file does not contain them either.
    RemoveResponseChannels(static_cast<CExpProject*>(pNew->GetProject()), m_pExperiment->GetSubsystemName(1));
    if (!CDAQCalculator::SaveDAQFile(pNew)) {
        Discard(pNew, pSEAExp, kIdNotWritten, strPath);
        return 0;
    }
    if (bReplaces) ReportReplaced(pNew, pSEAExp, FilePart(strPath));
    Recalculate(pNew);
    pNew->UpdateFromSEAResults();
    pNew->ReleaseProject();
    return 1;
}

// Walks excitations, their sets and the records in each set, and removes the data records whose
// name contains lpszName at any position, case respected. Other kinds of children stay. A null or
// empty name removes nothing.
void CCD2ERConverter::RemoveResponseChannels(CExpProject* pProject, LPCTSTR lpszName) {
    if (!pProject || !lpszName || !*lpszName) return;
    for (int e = 0; e < pProject->GetChildCount(); e++) {
        auto* pExc = dynamic_cast<CExcitation*>(pProject->GetChild(e));
        for (int s = 0; pExc && s < pExc->GetChildCount(); s++) {
            CMElement* pSet = pExc->GetChild(s);
            // Backwards again, so that a removal does not move records still to be looked at.
            for (int r = pSet->GetChildCount() - 1; r >= 0; r--) {
                CMElement* pRecord = pSet->GetChild(r);
                if (dynamic_cast<CExpData*>(pRecord) && pRecord->GetName().Find(lpszName) >= 0)
                    pSet->RemoveChild(pRecord, TRUE);
            }
        }
    }
}
