/*
 * Recalculates a batch of measured runs. The Add methods collect runs, and Run takes each through
 * loading its .daq file, refreshing sensor sensitivities, applying imposed options, computing the
 * SEA results and converting to ER. A run that fails a step is put on a report list, which
 * CDAQCalcReport turns into text. When imposed options change an ER run, its CD partner is
 * recalculated afterwards by a second calculator. Conversions may replace runs while the batch is
 * under way, so runs are reference-counted throughout.
 */
#include "expsea/DAQCalculator.h"

#include <algorithm>

#include "core/GfxUtil.h"
#include "core/MElement.h"
#include "core/SystemContext.h"
#include "daq/Sensor.h"
#include "daq/SensorProject.h"
#include "expsea/CD2ERConverter.h"
#include "expsea/DAQCalcLinks.h"
#include "expsea/HSEADaqData.h"
#include "expsea/SEAProject.h"
#include "import/ModelSubsystem.h"
#include "measure/DAQExperiment.h"
#include "measure/DAQOptions.h"
#include "measure/ExpData.h"
#include "measure/ExpDoc.h"
#include "measure/ExpProject.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/Collections.h"
#include "platform/base/Exception.h"

namespace DAQCalculator_cpp {

// Slot type as a run's GetSubsystemType gives it. The model's subsystem types use another scale,
// on which values above 4 are cavities.
constexpr int kStructural = 5;

// The model subsystem of the slot's name without its wave suffix: its volume when acoustic, else
// its mass; FALSE when the model has no such subsystem.
BOOL ModelMassVolume(const CString& strSlotName, double& dValue) {
    // A copy is needed because the suffix is removed in place.
    CString strName = strSlotName;
    CGfxUtil::RemoveWaveSuffix(strName);
    auto* pSubsystem = dynamic_cast<CModelSubsystem*>(GetSystemContext().FindModelSubsystem(strName, FALSE, FALSE));
    if (!pSubsystem) return FALSE;
    if (pSubsystem->GetSubsystemType() > 4) {
        auto* pCavity = dynamic_cast<CModelCavity*>(pSubsystem);
        if (!pCavity) return FALSE;
        // dValue is written only on success, so a caller's value survives a FALSE.
        dValue = pCavity->m_dVolume;
    } else {
        auto* pShell = dynamic_cast<CModelShell*>(pSubsystem);
        if (!pShell) return FALSE;
        dValue = pShell->m_dMass;
    }
    return TRUE;
}

// Compares addresses only and does not look into pChild, but pParent must still be alive.
BOOL IsChildOf(const CMElement* pParent, const CMElement* pChild) {
    for (int i = 0; i < pParent->GetChildCount(); i++)
        if (pParent->GetChild(i) == pChild) return TRUE;
    return FALSE;
}

// The header and one "Set - Exp" line per experiment, with ": " and its reason when given.
void Append(CString& strText, const char* pszHeader, const std::vector<CDAQExperiment*>& list,
            const std::vector<CString>* pReasons = nullptr) {
    strText += pszHeader;
    for (size_t i = 0; i < list.size(); i++) {
        CString strLine;
        // A run that has been replaced may have no parent any more; its line then starts with an
        // empty set name.
        const CMElement* pParent = list[i]->GetParent();
        strLine.Format("%s - %s", pParent ? pParent->GetName().GetString() : "", list[i]->GetName().GetString());
        // Reasons belong to runs by position, so both lists must be filled in step.
        if (pReasons && i < pReasons->size()) strLine += ": " + (*pReasons)[i];
        strText += strLine + "\r\n";
    }
}

}  // namespace DAQCalculator_cpp

CDAQCalculator::CHooks& CDAQCalculator::Hooks() {
    // One set of hooks serves all calculators, including the one that Run creates for the second
    // pass.
    static CHooks hooks;
    return hooks;
}

CDAQCalculator::CDAQCalculator() {
    // Without experimental data both pointers are null. The sensor comparison then finds nothing
    // to change.
    m_pExpData = dynamic_cast<CHSEADaqData*>(GetSystemContext().GetExperimentalData());
    m_pSensorProject = m_pExpData ? m_pExpData->GetSensorProject() : nullptr;
}

CDAQCalculator::~CDAQCalculator() { ClearReport(); }

void CDAQCalculator::Report(std::vector<CDAQExperiment*>& list, CDAQExperiment* pExp) {
    // The report names the run after the run is over, also when a conversion replaced it.
    pExp->InternalAddRef();
    list.push_back(pExp);
}

// Gives back the references taken by Report. The reasons are cleared together with the failed
// runs, so that positions keep matching.
void CDAQCalculator::ClearReport() {
    for (auto* pList : {&m_notFound, &m_twoFiles, &m_unreadable, &m_unwritten, &m_failed}) {
        for (CDAQExperiment* p : *pList) p->InternalRelease();
        pList->clear();
    }
    m_failureReasons.clear();
}

// ---- the work list ----------------------------------------------------------------------------

void CDAQCalculator::AddExperiments(const CMElementList& list, BOOL bFlag) {
    std::vector<CMElement*> elements;
    for (int i = 0; i < list.GetCount(); i++) elements.push_back(list.GetAt(i));
    AddExperiments(elements, bFlag);
}

void CDAQCalculator::AddExperiments(const std::vector<CMElement*>& list, BOOL bFlag) {
    for (CMElement* p : list) {
        if (auto* pRun = dynamic_cast<CDAQExperiment*>(p)) {
            m_work.push_back(pRun);
        } else if (DAQCalcLinks::IsSEAExperiment(p)) {
            std::vector<CDAQExperiment*> runs;
            // When an SEA experiment has no usable runs, GetRuns returns FALSE but still lists its
            // runs; bFlag decides whether these are taken as well.
            if (DAQCalcLinks::GetRuns(p, runs) || bFlag) m_work.insert(m_work.end(), runs.begin(), runs.end());
        }
    }
}

void CDAQCalculator::AddExperiment(CDAQExperiment* pExperiment) {
    if (pExperiment) m_work.push_back(pExperiment);
}

// Replaces the work list with the runs of all SEA experiments, ER before CD. The runs are handed
// over one by one and not as SEA experiments, so AddExperiments does not filter them by use or
// data.
int CDAQCalculator::RecalcAllExperiments(BOOL bFlag) {
    m_work.clear();
    std::vector<CMElement*> runs;
    for (int nKind : {1, 0})
        for (CMElement* pSEAExp : DAQCalcLinks::GetSEAExperiments(m_pExpData, nKind))
            for (int i = 0; i < pSEAExp->GetChildCount(); i++)
                if (dynamic_cast<CDAQExperiment*>(pSEAExp->GetChild(i))) runs.push_back(pSEAExp->GetChild(i));
    AddExperiments(runs, bFlag);
    return Run();
}

// ---- the run ----------------------------------------------------------------------------------

int CDAQCalculator::Run() {
    // With nothing to do, the report of the previous run is kept.
    if (m_work.empty()) return 0;
    ClearReport();
    std::vector<tagCalcCDPair> pairs;
    // A conversion may replace a run that stands later in the work list: every run is held for
    // the length of the run, and one that has left its SEA experiment meanwhile is passed over.
    struct Held {
        CDAQExperiment* pRun;
        CMElement* pParent;
    };
    std::vector<Held> work;
    for (CDAQExperiment* pExp : m_work)
        if (pExp) {
            // The parent is noted now, because the later test for a replaced run needs the SEA
            // experiment it belonged to at the start.
            pExp->InternalAddRef();
            work.push_back({pExp, pExp->GetParent()});
        }
    for (const Held& held : work) {
        CDAQExperiment* pExp = held.pRun;
        if (held.pParent && !DAQCalculator_cpp::IsChildOf(held.pParent, pExp)) continue;
        BOOL bChanged = FALSE;
        if (m_pImposedOptions && pExp->GetOptions()) {
            // The comparison must come before CopyOptions, after which the options no longer
            // differ. Its result also tells the converter whether existing targets may be
            // replaced.
            bChanged = OptionsDiffer(*pExp, *m_pImposedOptions);
            CDAQExperiment* pPartner =
                bChanged && pExp->GetExpType() == 1 ? DAQCalcLinks::FindCDPartner(m_pExpData, pExp) : nullptr;
            if (pPartner) {
                // The partner may not be in the work list, so it gets a reference of its own until
                // the second pass is over.
                pPartner->InternalAddRef();
                pairs.push_back({pExp, pPartner});
            }
        }
        if (!LoadMeasuredData(pExp)) {
            // Without measured data no new results can be computed, but the stored run still takes
            // over the model's current mass and volume, this time with recalculation requested.
            RefreshMassVolume(pExp, TRUE);
            continue;
        }
        // A 0 means either that the file could not be written or, in mode 1, that no sensitivity
        // changed; both end the work on this run.
        if (!RefreshSensorInfo(pExp)) continue;
        if (m_pImposedOptions && pExp->GetOptions()) CopyOptions(*pExp, *m_pImposedOptions);
        PrepareForRecalc(pExp);
        if (auto* pProject = dynamic_cast<CExpProject*>(pExp->GetProject()))
            if (!pProject->CreateSEAResults() && !pProject->GetCalcError().IsEmpty()) {
                // Run and reason are added together to keep the two lists in step. The conversion
                // below is still carried out after a failed calculation.
                Report(m_failed, pExp);
                m_failureReasons.push_back(pProject->GetCalcError());
            }
        ConvertToER(pExp, bChanged);
    }
    // A partner replaced meanwhile is left out of the second pass.
    std::vector<tagCalcCDPair> held;
    // held keeps every pair, because every partner was referenced and must be released at the end,
    // while pairs gets back only those still in place.
    held.swap(pairs);
    for (const tagCalcCDPair& pair : held) {
        CMElement* pParent = pair.pPartner->GetParent();
        if (!pParent || DAQCalculator_cpp::IsChildOf(pParent, pair.pPartner)) pairs.push_back(pair);
    }
    if (!pairs.empty()) {
        std::vector<CMElement*> partners;
        for (const tagCalcCDPair& pair : pairs) {
            // Several ER runs can share one CD partner. For ER runs A to B and B to A of the same
            // measurement there are two pairs but one partner: both sets of options are merged
            // into it before it is recalculated once.
            PropagateOptionsToPair(pair.pExperiment, pair.pPartner);
            if (std::find(partners.begin(), partners.end(), pair.pPartner) == partners.end())
                partners.push_back(pair.pPartner);
        }
        CDAQCalculator second;
        second.AddExperiments(partners, FALSE);
        // The partner's options have just changed, so its ER targets must be replaced even though
        // the second calculator sees no difference itself. Sensor refresh is off for this pass.
        second.m_nPairMode = 2;
        second.m_nSensorRefreshMode = 0;
        second.Run();
    }
    // Releases through held and work, not through the filtered lists, so each reference taken
    // above is given back once.
    for (const tagCalcCDPair& pair : held) pair.pPartner->InternalRelease();
    for (const Held& h : work) h.pRun->InternalRelease();
    return 1;
}

BOOL CDAQCalculator::LoadMeasuredData(CDAQExperiment* pExp) {
    // A run outside an SEA experiment is turned away without an entry in the report.
    if (!DAQCalcLinks::IsSEAExperiment(pExp->GetParent())) return FALSE;
    CStringList files;
    pExp->FindDAQFiles(files);
    if (files.GetCount() == 0) {
        Report(m_notFound, pExp);
        return FALSE;
    }
    // With several matching files there is no telling which one holds the run's data, so none is
    // read.
    if (files.GetCount() > 1) {
        Report(m_twoFiles, pExp);
        return FALSE;
    }
    const CString strPath = files.GetHead();
    if (!DAQCalcLinks::ReadRunFile(pExp, strPath) || !pExp->GetProject()) {
        Report(m_unreadable, pExp);
        return FALSE;
    }
    return TRUE;
}

void CDAQCalculator::RefreshMassVolume(CDAQExperiment* pExp, BOOL bRecalculate) {
    // Bounded by the run's own count and by the number of slots. Slots whose subsystem is not in
    // the model keep their values.
    for (int i = 0; i < pExp->GetSubsystemCount() && i < CDAQExperiment::kSlotCount; i++) {
        double dValue = 0.0;
        if (DAQCalculator_cpp::ModelMassVolume(pExp->GetSubsystemName(i), dValue))
            pExp->SetMassVolume(i, dValue, bRecalculate);
    }
}

void CDAQCalculator::PrepareForRecalc(CDAQExperiment* pExp) {
    // The old result elements go: each is announced to the views, then released by the code
    // that decided it, so a run without a data tree leaves nothing stale behind.
    while (pExp->GetChildCount() > 0) {
        CMElement* pChild = pExp->GetChild(pExp->GetChildCount() - 1);
        // The views are told while the element is still attached, so they can drop it before it is
        // released.
        GetSystemContext().UpdateViews(CExpDoc::kHintRemoved, pChild);
        pExp->RemoveChild(pChild, TRUE);
    }
    if (COctaveManager* pBands = GetSystemContext().GetProjectBands()) pExp->SetOctaveManager(pBands);
    // No recalculation is requested here, because the caller computes all results right
    // afterwards.
    RefreshMassVolume(pExp, FALSE);
}

// The order matters: the results are taken over from the measured project, the converter works on
// that project as well, and only then is it released.
void CDAQCalculator::ConvertToER(CDAQExperiment* pExp, BOOL bOptionsChanged) {
    pExp->UpdateFromSEAResults();
    CCD2ERConverter converter(pExp);
    converter.m_nPairMode = m_nPairMode;
    converter.Convert(bOptionsChanged);
    pExp->ReleaseProject();
}

void CDAQCalculator::MarkDocumentModified() {
    // The installed hook replaces the general view update; the two are not combined.
    if (Hooks().pMarkDocumentModified)
        Hooks().pMarkDocumentModified();
    else
        GetSystemContext().UpdateViews(0, nullptr);
}

// ---- options ------------------------------------------------------------------------------------

namespace DAQCalculator_cpp {

// Visits the option fields that the experiment's kind and slot types use: f(field of the
// experiment, field of the imposed options).
template <class Options, class F>
void ForEachUsedField(const CDAQExperiment& exp, Options& mine, const CDAQOptions& imposed, F&& f) {
    // Comparison and copying both go through this one list, so a field added here is handled by
    // both. Kind 0 is a CD run and kind 1 an ER run. Fields that the run does not use are left
    // out, so a difference in them neither triggers a replacement nor is copied.
    const int k = exp.GetExpType();
    const int t0 = exp.GetSubsystemType(0), t1 = exp.GetSubsystemType(1);
    f(mine.IPMI[0], imposed.IPMI[0]);
    // An ER run has its source in slot 0 and uses that slot's setting only; a CD run uses both.
    if (k == 0) f(mine.IPMI[1], imposed.IPMI[1]);
    if (t0 == kStructural && t1 == kStructural) f(mine.CalcEnergyAuto, imposed.CalcEnergyAuto);
    if (k == 0) f(mine.DlfCalcMethod, imposed.DlfCalcMethod);
    // One structural slot is enough here, while the energy option above needs two.
    if (k == 0 && (t0 == kStructural || t1 == kStructural)) {
        f(mine.CalcImpedance, imposed.CalcImpedance);
        f(mine.CalcAnaImpedance, imposed.CalcAnaImpedance);
    }
    if (k == 0) {
        f(mine.BumpUpTDlfs, imposed.BumpUpTDlfs);
        f(mine.MovingAveFreq[0], imposed.MovingAveFreq[0]);
        f(mine.MovingAveFreq[1], imposed.MovingAveFreq[1]);
    }
    f(mine.HighPassFreq, imposed.HighPassFreq);
    f(mine.BandAveMethod, imposed.BandAveMethod);
    if (k == 0) {
        f(mine.LPAveMethod[0], imposed.LPAveMethod[0]);
        f(mine.LPAveMethod[1], imposed.LPAveMethod[1]);
    } else if (k == 1) {
        f(mine.LPAveMethod[0], imposed.LPAveMethod[0]);
    }
}

}  // namespace DAQCalculator_cpp

BOOL CDAQCalculator::OptionsDiffer(const CDAQExperiment& exp, const CDAQOptions& imposed) {
    const CDAQOptions* pMine = exp.GetOptions();
    // A run without options has nothing that could differ and counts as unchanged.
    if (!pMine) return FALSE;
    BOOL bDiffer = FALSE;
    DAQCalculator_cpp::ForEachUsedField(exp, *pMine, imposed, [&bDiffer](const auto& a, const auto& b) {
        if (a != b) bDiffer = TRUE;
    });
    return bDiffer;
}

void CDAQCalculator::CopyOptions(CDAQExperiment& exp, const CDAQOptions& imposed) {
    CDAQOptions* pMine = exp.GetOptions();
    if (!pMine) return;
    DAQCalculator_cpp::ForEachUsedField(exp, *pMine, imposed, [](auto& a, const auto& b) { a = b; });
}

void CDAQCalculator::PropagateOptionsToPair(CDAQExperiment* pExp, CDAQExperiment* pPartner) {
    if (!pExp || !pPartner || !pExp->GetOptions() || !pPartner->GetOptions()) return;
    const CDAQOptions& from = *pExp->GetOptions();
    CDAQOptions& to = *pPartner->GetOptions();
    // The ER run's source may sit in either slot of the partner. For a CD run of A and B and an ER
    // run with source B, j is 1, so slot 0 of the ER options goes to slot 1 of the partner. If the
    // partner does not know the name, the per-slot options are skipped and the common ones still
    // copied.
    const int j = pPartner->GetSubsystemIndex(pExp->GetSubsystemName(0));
    if (j >= 0 && j < 4) to.IPMI[j] = from.IPMI[0];
    if (pExp->GetSubsystemType(0) == DAQCalculator_cpp::kStructural &&
        pExp->GetSubsystemType(1) == DAQCalculator_cpp::kStructural)
        to.CalcEnergyAuto = from.CalcEnergyAuto;
    if (to.HighPassFreq != from.HighPassFreq) to.HighPassFreq = from.HighPassFreq;
    if (to.BandAveMethod != from.BandAveMethod) to.BandAveMethod = from.BandAveMethod;
    if (j >= 0 && j < 4) to.LPAveMethod[j] = from.LPAveMethod[0];
}

// ---- sensors ------------------------------------------------------------------------------------

void CDAQCalculator::CollectSensorInfo(const std::vector<CExpData*>& records, std::vector<CString>& names,
                                       std::vector<const CExpData*>&, std::vector<float>& sensitivities) {
    // Fills names and sensitivities in step, one entry per channel name. Without a sensor project
    // both stay empty and the caller changes nothing.
    if (!m_pSensorProject) return;
    for (const CExpData* pRecord : records) {
        // The first record of a name that matches a sensor decides for all records of that name.
        if (std::find(names.begin(), names.end(), pRecord->GetName()) != names.end()) continue;
        const CSensor* pOwn = pRecord->GetSensor();
        const CSensor* pBase = pOwn ? m_pSensorProject->FindSensor(pOwn->m_strID) : nullptr;
        if (!pBase) continue;
        // An equal ID is not enough: manufacturer, model, serial number and unit variant must
        // agree too. Otherwise the sensitivity of a different sensor could be applied to the
        // measured data.
        if (pBase->m_strManufacturer != pOwn->m_strManufacturer || pBase->m_strModel != pOwn->m_strModel ||
            pBase->m_strSerial != pOwn->m_strSerial || pBase->m_info.m_nUnitVariant != pOwn->m_info.m_nUnitVariant)
            continue;
        names.push_back(pRecord->GetName());
        sensitivities.push_back(pBase->m_info.m_fSensitivity);
    }
}

int CDAQCalculator::RefreshSensorInfo(CDAQExperiment* pExp) {
    // A result of 1 tells Run to go on with the run and 0 to pass it over. Mode 0 goes on without
    // looking at the sensors.
    if (m_nSensorRefreshMode == 0) return 1;
    CMElement* pProject = pExp->GetProject();
    if (!pProject) return 0;
    CMElementList found;
    pProject->CollectByClass(RUNTIME_CLASS(CExpData), found, -1);
    std::vector<CExpData*> records;
    for (int i = 0; i < found.GetCount(); i++)
        if (auto* p = dynamic_cast<CExpData*>(found.GetAt(i))) records.push_back(p);
    std::vector<CString> names;
    std::vector<const CExpData*> unused;
    std::vector<float> sensitivities;
    CollectSensorInfo(records, names, unused, sensitivities);
    BOOL bChanged = FALSE;
    for (CExpData* pRecord : records) {
        const auto it = std::find(names.begin(), names.end(), pRecord->GetName());
        if (it == names.end()) continue;
        const float fBase = sensitivities[static_cast<size_t>(it - names.begin())];
        // Exact comparison is right here, as both values are stored and not computed. Equal values
        // leave the record alone and avoid rewriting the file.
        if (pRecord->GetSensorInfo().m_fSensitivity == fBase) continue;
        CHANNELINFO info = pRecord->GetSensorInfo();
        info.m_fSensitivity = fBase;
        pRecord->SetSensorInfo(info);
        bChanged = TRUE;
    }
    // The file is written before the recalculation, so the results are never based on
    // sensitivities that the .daq file does not hold.
    if (bChanged && !SaveDAQFile(pExp)) {
        // The old file stays as it was; the experiment is reported and not recalculated.
        Report(m_unwritten, pExp);
        return 0;
    }
    // Mode 1 recalculates only runs whose sensitivities changed; other modes recalculate either
    // way. With no change, mode 1 gives 0 and mode 2 gives 1.
    return m_nSensorRefreshMode == 1 ? bChanged : 1;
}

BOOL CDAQCalculator::SaveDAQFile(CDAQExperiment* pExp, CString* pFailedPath) {
    auto* pProject = pExp ? dynamic_cast<CExpProject*>(pExp->GetProject()) : nullptr;
    if (!pProject) return FALSE;
    const CString strPath = pExp->GetDAQFilePath();
    BOOL bWritten = FALSE;
    try {
        CExpDoc doc;
        // The whole image is built in memory first, so an exception while building it comes before
        // the existing file is touched.
        const std::vector<BYTE> image = CMTDAQProject::WriteImage(pProject, &doc);
        bWritten = WriteFileAtomically(strPath.GetString(), image.data(), image.size());
    } catch (CException&) {
        bWritten = FALSE;
    }
    // The path is passed out only when a write was attempted and failed; without a project
    // pFailedPath stays as it was.
    if (!bWritten && pFailedPath) *pFailedPath = strPath;
    return bWritten;
}

// ---- the report ---------------------------------------------------------------------------------

int CDAQCalcReport::GetReportText(CString& strText, int nFlags) const {
    using DAQCalculator_cpp::Append;
    // Text is appended to what strText already holds. The result is 1 once at least one requested
    // section has entries.
    int nResult = 0;
    const struct {
        int nFlag;
        const char* pszHeader;
        const std::vector<CDAQExperiment*>& list;
    } sections[] = {
        {kNotFound, "\r\n### File not found ###\r\n", m_calculator.GetNotFound()},
        {kTwoFiles, "\r\n### Two or more files ###\r\n", m_calculator.GetTwoFiles()},
        {kUnreadable, "\r\n### Failed to read the file ###\r\n", m_calculator.GetUnreadable()},
        {kUnwritten, "\r\n### Failed to write the file ###\r\n", m_calculator.GetUnwritten()},
    };
    for (const auto& s : sections) {
        // Empty sections are skipped here because Append writes its header even for an empty list.
        if (!(nFlags & s.nFlag) || s.list.empty()) continue;
        Append(strText, s.pszHeader, s.list);
        nResult = 1;
    }
    // Handled apart from the table because this section alone carries a reason for each run.
    if ((nFlags & kFailed) && !m_calculator.GetFailed().empty()) {
        Append(strText, "\r\n### Calculation failed ###\r\n", m_calculator.GetFailed(), &m_calculator.GetFailureReasons());
        nResult = 1;
    }
    return nResult;
}

int CDAQCalcReport::ShowInOutputWindow(int nFlags) {
    CString strText;
    const int nResult = GetReportText(strText, nFlags);
    // The output pane is shown even when there is nothing to add.
    GetSystemContext().Output(strText);
    return nResult;
}
