// The SEA parameter calculation run of a measured experiment and the frame of its log.
#include <algorithm>
#include <memory>

#include "core/LogFile.h"
#include "core/SystemContext.h"
#include "daq/Sensor.h"
#include "expsea/HSEADaqData.h"
#include "expsea/SEABandAveEnergy.h"
#include "expsea/SEACoherence.h"
#include "expsea/SEAEnergy.h"
#include "expsea/SEAImpedance.h"
#include "expsea/SEAInputPower.h"
#include "expsea/SEALossFactor.h"
#include "expsea/SEAModalDensity.h"
#include "expsea/SEANarrowEnergy.h"
#include "expsea/SEAProject.h"
#include "expsea/SEAResponse.h"
#include "expsea/SEATensileMod.h"
#include "measure/DAQExperiment.h"
#include "measure/DAQOptions.h"
#include "measure/ExpData.h"
#include "measure/ExpDataSet.h"
#include "measure/ExpPv2Check.h"
#include "measure/ExpProject.h"
#include "platform/base/Exception.h"
#include "platform/base/Time.h"
#include "platform/base/StringTable.h"

namespace SEAProjectCalc_cpp {

constexpr UINT kIdLogNotOpened = 1095;
constexpr UINT kIdNoExpData = 7257;

// "%d/%d/%d_%d:%d:%d" of the local time now: month, day, year, hour, minute, second.
CString StampNow() {
    // The fields are not padded with zeros: five minutes and two seconds past nine is written
    // 9:5:2, so stamps cannot be compared or sorted as text.
    const CTime t = CTime::GetCurrentTime();
    CString s;
    s.Format("%d/%d/%d_%d:%d:%d", t.GetMonth(), t.GetDay(), t.GetYear(), t.GetHour(), t.GetMinute(), t.GetSecond());
    return s;
}

// Adds the element when it is given, deletes it otherwise.
template <class T> T* Keep(CSEAProject* pProject, T* p, BOOL bKeep) {
    // Callers pass the result of the element's own calculation as bKeep, so p is already computed
    // when it comes here. An element that is not added gets no owner, and the release below ends
    // its life; the caller must not touch p after a null return.
    if (bKeep) {
        pProject->AddChild(p);
        return p;
    }
    p->InternalRelease();
    return nullptr;
}

// A new energy element of class T added to the project first, then filled by the experiment
// kind; FALSE (the element staying added) for another kind.
template <class T> BOOL AddEnergyOfKind(CSEAProject* pProject) {
    auto* p = new T(pProject);
    pProject->AddChild(p);
    const CDAQExperiment* pExperiment = pProject->GetExperiment();
    // A missing experiment becomes -1, which no case takes. The case numbers are the ones
    // RunCalculation switches on and must stay in step with its test for 0 to 2.
    switch (pExperiment ? pExperiment->GetExpType() : -1) {
        case 0: p->CalcPairEnergies(); return TRUE;
        case 1: p->CalcSourceEnergies(); return TRUE;
        case 2: p->CalcDirectEnergies(); return TRUE;
        default: return FALSE;
    }
}

// The drive point of local point k of slot i: its response record in the first data set of
// the excitation that has one.
const CExpData* DrivePointRecord(const CExcitation& exc, int i, int k) {
    // A missing data set, or one without a record at this point, is passed over and does not end
    // the search, so null means that no set of the excitation has the record.
    for (int d = 0; d < exc.GetDataSetCount(); d++)
        if (const CExpDataSet* pSet = exc.GetDataSet(d))
            if (const CExpData* p = pSet->GetRecord(i, k)) return p;
    return nullptr;
}

// "name" (channel n, sensor id) of a record.
CString DescribeChannel(const CExpData* p) {
    if (!p) return "?";
    const CSensor* pSensor = p->GetSensor();
    CString s;
    s.Format("\"%s\" (channel %d, sensor %s)", p->GetName().GetString(), p->GetSensorInfo().m_nIndex,
             pSensor && !pSensor->m_strID.IsEmpty() ? pSensor->m_strID.GetString() : "?");
    return s;
}

// A drive point whose real impedance is negative gives no input power, so that every loss
// factor of the power injection would come out 0: the run stops there and names the excitation
// and its channels.
BOOL CheckDrivePoints(CSEAProject& results, const CSEAImpedance& impedance) {
    // Stops at the first reversed point, slot by slot, so one run names one excitation at most.
    // The impedance has a single point count for all slots while a slot may have fewer local
    // points: with a count of 5 and a slot of 3 points, only k = 0, 1 and 2 are tested.
    for (int i = 0; i < impedance.GetStructuralSlotCount(); i++)
        for (int k = 0; k < std::min(impedance.GetPointCount(), results.GetSlotLPCount(i)); k++) {
            if (!impedance.IsDrivePointReversed(i, k)) continue;
            const CExcitation* pExc = results.FindExcitation(i, k);
            const CExpDataSet* pSet = pExc ? pExc->GetDataSet(0) : nullptr;
            CString s;
            // The strings returned by DescribeChannel live until the end of this statement, so the
            // GetString pointers hold while Format reads them. The "?" fallbacks keep a null
            // pointer from reaching %s when the excitation is not found.
            s.Format("Excitation \"%s\": the drive point %s gives a negative real impedance against the force %s. "
                     "The polarity of the drive point's channel (or of the force channel) looks reversed; reverse it "
                     "in the sensor's properties (a negative sensitivity) and calculate again.",
                     pExc ? pExc->GetName().GetString() : "?",
                     DescribeChannel(pExc ? DrivePointRecord(*pExc, i, k) : nullptr).GetString(),
                     DescribeChannel(pSet ? pSet->GetSourceRecord() : nullptr).GetString());
            results.SetRunError(s);
            return FALSE;
        }
    return TRUE;
}

}  // namespace SEAProjectCalc_cpp

// The reason is kept even when no log is open. RunCalculation empties it at its start, so it
// speaks only for the latest run. A reason set inside a calculation step stands in the log before
// the footer, because the footer is written after a failed step too.
void CSEAProject::SetRunError(const CString& strError) {
    m_strRunError = strError;
    if (CLogFile* pLog = GetLog()) pLog->WriteString("[Error] " + strError + "\n");
}

// The order of the steps matters: DoFFT makes the spectra, the band values are computed from them,
// the elements read both, and the spectra are freed only after the last element is made. The
// return value is that of the main calculation alone; the check curves and the two further energy
// elements do not change it.
BOOL CSEAProject::RunCalculation(BOOL bMakeLog, LPCTSTR lpszLogPath) {
    ISystemContext& context = GetSystemContext();
    m_strRunError.Empty();
    if (bMakeLog && !OpenCalcLog(lpszLogPath)) return FALSE;
    WriteCalcLogHeader();
    CExpProject* pExpProject = GetExpProject();
    if (!pExpProject) return FALSE;
    SetLineCount(pExpProject->DoFFT(nullptr, TRUE, TRUE));
    // The children copy the line count, bands and log from here when they are made.
    if (!pExpProject->GetBandFirstLine() || !pExpProject->GetBandLineCount()) return FALSE;
    // The elements below read the same band values many times; the spectra stay as they are
    // until the end of the run.
    struct CBandValueMemory {
        // Tied to the scope so that the memory is switched off on each later way out of the
        // function, an exception included. The remembered values come from this run's spectra and
        // must not serve after it.
        explicit CBandValueMemory(CExpProject* p) : pProject(p) { pProject->SetBandValueMemory(TRUE); }
        ~CBandValueMemory() { pProject->SetBandValueMemory(FALSE); }
        CExpProject* pProject;
    } memory(pExpProject);
    // Has to follow the guard above, since it returns at once while the memory is off, and to
    // precede the elements that read the values.
    PrecomputeBandValues();
    BeginCalcProgress();
    const CDAQExperiment* pExperiment = GetExperiment();
    const CDAQOptions* pOptions = GetOptions();
    const int nKind = pExperiment ? pExperiment->GetExpType() : -1;
    BOOL bResult = FALSE;
    switch (nKind) {
        case 0: {
            // Missing options count as method 0, as in BeginCalcProgress. A method other than 0 or
            // 1 calculates nothing and leaves bResult FALSE, but the check curves of both
            // directions are still asked for.
            const int nMethod = pOptions ? pOptions->DlfCalcMethod : 0;
            if (nMethod == 0) bResult = CalcCDByDecayRate();
            else if (nMethod == 1) bResult = CalcCDByPowerInjection();
            AddPv2Check(0, 1);
            AddPv2Check(1, 0);
            break;
        }
        case 1:
            bResult = CalcERExperiment();
            AddPv2Check(0, 1);
            break;
        case 2:
            bResult = CalcIEExperiment();
            break;
        default:
            break;
    }
    // Runs even when the calculation above failed, so the project can hold these two elements
    // while the result is FALSE. For another kind AddEnergyOfKind would leave unfilled elements in
    // the project, hence the test.
    if (nKind >= 0 && nKind <= 2) {
        AddNarrowBandEnergy();
        AddBandAveragedEnergy();
    }
    WriteCalcLogFooter();
    // The children's copies of the log serve only during the run.
    SetRunLog(nullptr);
    context.EndMainProgress();
    pExpProject->ClearSpectra();
    return bResult;
}

BOOL CSEAProject::OpenCalcLog(LPCTSTR lpszPath) {
    try {
        // The project owns the log before the seek runs. If either step throws, SetRunLog(nullptr)
        // below drops whatever was installed, so a failure leaves no log behind. Seeking to the
        // end keeps the text of earlier runs in the file.
        SetRunLog(std::make_unique<CLogFile>(lpszPath, GetSystemContext().GetOutputLogWnd()));
        GetLog()->SeekToEnd();
        return TRUE;
    } catch (CException&) {
        // Reported below with the path.
    }
    SetRunLog(nullptr);
    CString s;
    s.Format(LoadText(SEAProjectCalc_cpp::kIdLogNotOpened, "The calculation log %s cannot be opened."), lpszPath);
    GetSystemContext().ShowMessage(SEAProjectCalc_cpp::kIdLogNotOpened, s);
    return FALSE;
}

void CSEAProject::WriteCalcLogHeader() {
    CLogFile* pLog = GetLog();
    // Doing nothing without a log lets RunCalculation call this and the footer whether or not a
    // log was asked for.
    if (!pLog) return;
    const CExpProject* pExpProject = GetExpProject();
    const CDAQOptions* pOptions = GetOptions();
    CString s;
    s.Format("\n#--- BEGIN CALCULATION_%s ----------\n%s\n%s\n\n", SEAProjectCalc_cpp::StampNow().GetString(),
             pExpProject ? pExpProject->GetSubsystemName(0).GetString() : "",
             pExpProject ? pExpProject->GetSubsystemName(1).GetString() : "");
    CString t;
    t.Format("Calculation Method: %s\n", pOptions ? pOptions->GetCalcMethodName().GetString() : "Unknown");
    s += t;
    t.Format("Spacial Averaging : %s\n", pOptions ? pOptions->GetMeanMethodName().GetString() : "Unknown");
    s += t;
    t.Format("Windowing         : %s\n", pOptions ? pOptions->GetWindowingName().GetString() : "Unknown");
    s += t;
    pLog->WriteString(s);
}

void CSEAProject::WriteCalcLogFooter() {
    CLogFile* pLog = GetLog();
    if (!pLog) return;
    CString s;
    s.Format("#END CALCULATION_%s\n", SEAProjectCalc_cpp::StampNow().GetString());
    pLog->WriteString(s);
}

// Works in three passes: list the keys of the used pairs, compute the values side by side into
// places sized beforehand, then hand them to the excitations on the calling thread.
// RememberBandValue is therefore never called here from two threads at once.
void CSEAProject::PrecomputeBandValues() {
    CExpProject* pExpProject = GetExpProject();
    if (!pExpProject || !pExpProject->IsBandValueMemoryOn()) return;
    // Built here, once: every band value reads it.
    pExpProject->GetExactBands();
    // b counts from the first band of the run, while the lines are looked up by the absolute band
    // number. With m_nFirstBand = 10, band 12 gets b = 2 together with the lines of band 12.
    struct CKey {
        int j, l, b, nFirstLine, nLineCount;
    };
    std::vector<std::pair<const CExcitation*, std::vector<CKey>>> work;
    const int nSlots = GetSlotCount();
    for (int i = 0; i < nSlots; i++)
        for (int e = 0; e < std::clamp(GetSlotExcitationCount(i), 0, static_cast<int>(kMaxPoints)); e++) {
            const CExcitation* pExc = FindExcitation(i, e);
            if (!pExc) continue;
            std::vector<CKey> keys;
            for (int b = m_nFirstBand; b <= m_nLastBand; b++) {
                int nFirstLine = 0, nLineCount = 0;
                // The line range depends on the band alone, so it is looked up once per band and
                // copied into the key of each pair.
                GetBandLines(b, nFirstLine, nLineCount);
                for (int j = 0; j < nSlots; j++)
                    for (int l = 0; l < std::clamp(GetSlotLPCount(j), 0, static_cast<int>(kMaxPoints)); l++)
                        if (pExc->IsLPPairUsed(j, l)) keys.push_back({j, l, b - m_nFirstBand, nFirstLine, nLineCount});
            }
            work.emplace_back(pExc, std::move(keys));
        }
    // Every response of an excitation is over its source: the source spectrum is averaged once.
    const int nLines = GetLineCount();
    // Split by excitation, because the source spectrum belongs to the excitation and not to a
    // response point. This pass must be finished before the slices below start computing band
    // values.
    CExpProject::ForEachSideBySide(work.size(), [&work, nLines](std::size_t n) { work[n].first->KeepSourceAutoSpectrum(nLines); });
    // The values in slices of a few keys side by side (each into its own place), then remembered
    // by their excitations here.
    constexpr std::size_t kSlice = 16;
    struct CSlice {
        std::size_t nWork, nFirst, nEnd;
    };
    std::vector<CSlice> slices;
    std::vector<std::vector<double>> values(work.size());
    // Each key list is cut into runs of at most 16: 40 keys give 0 to 15, 16 to 31 and 32 to 39.
    // Several threads can thus share an excitation with many keys. Each values[w] gets its full
    // size here, since a resize during the threaded pass would move elements that other threads
    // are writing.
    for (std::size_t w = 0; w < work.size(); w++) {
        values[w].resize(work[w].second.size());
        for (std::size_t a = 0; a < work[w].second.size(); a += kSlice)
            slices.push_back({w, a, std::min(a + kSlice, work[w].second.size())});
    }
    CExpProject::ForEachSideBySide(slices.size(), [&](std::size_t n) {
        const CSlice& slice = slices[n];
        const auto& [pExc, keys] = work[slice.nWork];
        for (std::size_t a = slice.nFirst; a < slice.nEnd; a++) {
            const CKey& k = keys[a];
            // Each index a of an excitation lies in exactly one slice, so no two calls write the
            // same element and no lock is needed.
            values[slice.nWork][a] = pExc->CalcBandValue(k.j, k.l, k.b, k.nFirstLine, k.nLineCount, 0);
        }
    });
    // values[w][a] belongs to key a of work[w]. The arguments given here must equal those given to
    // CalcBandValue, the final 0 included; otherwise a value would be remembered for a key it was
    // not computed for.
    for (std::size_t w = 0; w < work.size(); w++)
        for (std::size_t a = 0; a < work[w].second.size(); a++) {
            const CKey& k = work[w].second[a];
            work[w].first->RememberBandValue(k.j, k.l, k.b, k.nFirstLine, k.nLineCount, 0, values[w][a]);
        }
}

void CSEAProject::BeginCalcProgress() {
    const CDAQExperiment* pExperiment = GetExperiment();
    const CDAQOptions* pOptions = GetOptions();
    if (!pExperiment || pExperiment->GetExpType() != 0) return;
    int nSteps = 7;
    // For method 0 the range grows with local points times bands: 3 and 4 points with bands 10 to
    // 19 give 7 * 10 + 7 = 77 steps. Other methods keep the fixed 7.
    if (!pOptions || pOptions->DlfCalcMethod == 0)
        nSteps = (GetSlotLPCount(0) + GetSlotLPCount(1)) * (m_nLastBand - m_nFirstBand + 1) + 7;
    ISystemContext& context = GetSystemContext();
    context.SetMainProgressRange(0, nSteps);
    context.SetMainProgressText("Calculating...");
    context.BeginMainProgress();
}

BOOL CSEAProject::CalcCDByDecayRate() {
    using SEAProjectCalc_cpp::Keep;
    ISystemContext& context = GetSystemContext();
    const CDAQExperiment* pExperiment = GetExperiment();
    const CDAQOptions* pOptions = GetOptions();
    CSEAImpedance* pImpedance = nullptr;
    // Here the impedance is optional. A null pImpedance after this block means that it was not
    // asked for, and the tensile modulus and modal density are then left out below. An impedance
    // that was asked for but failed ends the calculation.
    if (pExperiment && pExperiment->GetTriggerType(0) == 0 && pOptions && pOptions->CalcImpedance) {
        auto* p = new CSEAImpedance(this);
        pImpedance = Keep(this, p, p->Calculate());
        if (!pImpedance) return FALSE;
    }
    auto* pEnergy = new CSEAEnergy(this);
    pEnergy->CalcPairEnergies();
    AddChild(pEnergy);
    context.StepMainProgress();
    auto* pLoss = new CSEALossFactor(this, "CLFs & Total DLFs");
    // CalcCLFs runs only after CalcDLFsByDecayRate succeeded, and the element is kept only when
    // both did. On failure the elements added above stay in the project.
    if (!Keep(this, pLoss, pLoss->CalcDLFsByDecayRate() && pLoss->CalcCLFs())) return FALSE;
    if (pImpedance) {
        auto* pTensile = new CSEATensileMod(this);
        pTensile->Calculate();
        AddChild(pTensile);
        auto* pModal = new CSEAModalDensity(this);
        pModal->Calculate();
        AddChild(pModal);
    }
    auto* pCoherence = new CSEACoherence(this);
    pCoherence->Calculate();
    AddChild(pCoherence);
    auto* pResponse = new CSEAResponse(this);
    // A response that cannot be calculated is dropped without failing the run: the result is still
    // TRUE.
    Keep(this, pResponse, pResponse->Calculate());
    context.StepMainProgress();
    return TRUE;
}

BOOL CSEAProject::CalcCDByPowerInjection() {
    using SEAProjectCalc_cpp::Keep;
    ISystemContext& context = GetSystemContext();
    auto* pImpedance = new CSEAImpedance(this);
    // Unlike the decay-rate calculation, this one cannot go on without an impedance. The drive
    // points are tested after Keep has added the element, so a reversed point ends the run with
    // the impedance in the project and none of the later elements made.
    if (!Keep(this, pImpedance, pImpedance->Calculate())) return FALSE;
    if (!SEAProjectCalc_cpp::CheckDrivePoints(*this, *pImpedance)) return FALSE;
    context.StepMainProgress();
    auto* pPower = new CSEAInputPower(this);
    pPower->Calculate();
    AddChild(pPower);
    context.StepMainProgress();
    auto* pEnergy = new CSEAEnergy(this);
    pEnergy->CalcPairEnergies();
    AddChild(pEnergy);
    context.StepMainProgress();
    auto* pLoss = new CSEALossFactor(this, "CLFs & Total DLFs");
    pLoss->CalcByPowerInjection();
    AddChild(pLoss);
    context.StepMainProgress();
    auto* pTensile = new CSEATensileMod(this);
    pTensile->Calculate();
    AddChild(pTensile);
    auto* pModal = new CSEAModalDensity(this);
    pModal->Calculate();
    AddChild(pModal);
    context.StepMainProgress();
    auto* pCoherence = new CSEACoherence(this);
    pCoherence->Calculate();
    AddChild(pCoherence);
    auto* pResponse = new CSEAResponse(this);
    Keep(this, pResponse, pResponse->Calculate());
    context.StepMainProgress();
    return TRUE;
}

// No step here can turn the result to FALSE; a response that fails is only left out.
BOOL CSEAProject::CalcERExperiment() {
    auto* pEnergy = new CSEAEnergy(this);
    pEnergy->CalcSourceEnergies();
    AddChild(pEnergy);
    auto* pCoherence = new CSEACoherence(this);
    pCoherence->Calculate();
    AddChild(pCoherence);
    auto* pResponse = new CSEAResponse(this);
    SEAProjectCalc_cpp::Keep(this, pResponse, pResponse->Calculate());
    return TRUE;
}

BOOL CSEAProject::CalcIEExperiment() {
    auto* pEnergy = new CSEAEnergy(this);
    pEnergy->CalcDirectEnergies();
    AddChild(pEnergy);
    return TRUE;
}

void CSEAProject::AddPv2Check(int i, int j) {
    // An installed hook replaces the rest of the method: when it returns null, nothing is added
    // and the project's own setting is not consulted.
    if (Hooks().pMakePv2Check) {
        if (CMElement* p = Hooks().pMakePv2Check(this, i, j)) AddChild(p);
        return;
    }
    // Only when the project's experimental SEA data asks for checks; the check is added also
    // when building it failed.
    ISystemContext& context = GetSystemContext();
    // The cast gives null when there is no experimental data and also when it is of another class,
    // so both cases end with the message.
    auto* pData = dynamic_cast<CHSEADaqData*>(context.GetExperimentalData());
    if (!pData) {
        context.ShowMessage(SEAProjectCalc_cpp::kIdNoExpData,
                            LoadText(SEAProjectCalc_cpp::kIdNoExpData, "The project has no experimental SEA data."));
        return;
    }
    if (pData->GetCheckExpData() == 0) return;
    auto* pCheck = new CExpPv2Check(_T(""), 0, this, kKindExpPv2Check);
    pCheck->Build(this, i, j);
    AddChild(pCheck);
}

BOOL CSEAProject::AddNarrowBandEnergy() { return SEAProjectCalc_cpp::AddEnergyOfKind<CSEANarrowEnergy>(this); }

BOOL CSEAProject::AddBandAveragedEnergy() { return SEAProjectCalc_cpp::AddEnergyOfKind<CSEABandAveEnergy>(this); }
