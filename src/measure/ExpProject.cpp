/*
 * Holds the measured side of one experiment: a tree of excitations, data sets and records beside
 * the acquisition settings. Names tie the tree to the experiment's source slots and local points,
 * so look-up, renaming and the completeness tests depend on one name format. DoFFT turns records
 * into spectra on several threads and then builds the band line tables; CreateSEAResults needs a
 * complete project and adds its results as a further child. Serialize handles the project's part
 * of the .daq file, which follows the experiment, and leaves those results out. CMTDAQProject
 * saves a list of projects, one file each.
 */
#include "measure/ExpProject.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

#include "core/MOctaveManager.h"
#include "core/OctaveManager.h"
#include "core/SystemContext.h"
#include "daq/Sensor.h"
#include "expsea/SEAProject.h"
#include "measure/DAQExperiment.h"
#include "measure/DAQOptions.h"
#include "measure/ExpData.h"
#include "measure/ExpDataSet.h"
#include "measure/ExpProjectCheckAccess.h"
#include "measure/MeasurePictures.h"
#include "platform/base/Archive.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/Exception.h"
#include "platform/base/File.h"
#include "platform/base/StringTable.h"

IMPLEMENT_SERIAL(CExpProject, CMElement, VERSIONABLE_SCHEMA | 0)

namespace ExpProject_cpp {

// One input range per channel of the project's maximum channel count.
size_t MaxChannels() {
    // A negative count is raised to 0 before the cast, which would otherwise turn it into a huge
    // size.
    return static_cast<size_t>(std::max(0, GetSystemContext().GetDaqMaxChannels()));
}
constexpr int kNewestVersion = 0x7fffffff;
constexpr UINT kIdBadBandRange = 1094;
constexpr UINT kIdNewerUnits = 8010;
constexpr UINT kIdNumberedExcitation = 8011;
constexpr UINT kIdWholeSubsystem = 7325;

[[noreturn]] void Refuse(CArchive& ar, int nCause) {
    AfxThrowArchiveException(nCause, ar.m_strFileName);
}

}  // namespace ExpProject_cpp

// ---- CExpProject -------------------------------------------------------------------------------

CExpProject::CExpProject() : m_inputRanges(ExpProject_cpp::MaxChannels(), 0.1f) {}

// The experiment is kept as a plain pointer and is not released by the destructor. It may be null,
// which is why the methods below test it before use.
CExpProject::CExpProject(LPCTSTR lpszName, CDAQExperiment* pExperiment, CMElement* pParent)
    : CMElement(lpszName, pParent, kKind), m_inputRanges(ExpProject_cpp::MaxChannels(), 0.1f), m_pExperiment(pExperiment) {}

CExpProject::~CExpProject() = default;

namespace ExpProject_cpp {
// Experiments create their measured projects through the factory from the start, and the
// measured-data checks read these projects.
const bool g_bFactoryInstalled = [] {
    // Runs during static initialisation, so no start-up code has to call it; the constant's value
    // itself carries no meaning.
    CExpProject::InstallFactory();
    CExpProjectCheckAccess::Install();
    return true;
}();
}  // namespace ExpProject_cpp

void CExpProject::InstallFactory() {
    CDAQExperiment::Hooks().pCreateProject = [](LPCTSTR lpszName, CDAQExperiment* pOwner) -> CMElement* {
        // The owner becomes the project's experiment but not its parent: the new element belongs
        // to no tree until someone adds it.
        return new CExpProject(lpszName, pOwner, nullptr);
    };
}

// Returns the new count, or 0 when n is negative or already the count. Growing from 8 to 16 keeps
// the first 8 ranges and appends eight of 1.0, unlike the 0.1 the constructors start with. Setting
// 0 on a filled list empties it and returns 0 as well.
int CExpProject::SetInputRangeCount(int n) {
    if (n < 0 || n == GetInputRangeCount()) return 0;
    m_inputRanges.resize(static_cast<size_t>(n), 1.0f);
    return n;
}

// The name is the key by which FindExcitation finds an excitation, so a change of format must be
// made in SwapLocalPoints and RenameMirrored too. An experiment of type 2 uses the subsystem name
// alone, whatever j is. Otherwise slot "Floor" with j = 0 gives "Floor - LP#1" in the default
// text.
CString CExpProject::ExcitationName(int i, int j) const {
    CString s;
    if (m_pExperiment && m_pExperiment->GetExpType() == 2)
        return m_pExperiment->GetSubsystemName(i);
    s.Format(LoadText(ExpProject_cpp::kIdNewerUnits, "%s - LP#%d"), GetSubsystemName(i).GetString(), j + 1);
    return s;
}

CExcitation* CExpProject::AddExcitation(int i, int j) {
    int nKind = 9;
    if (m_pExperiment && m_pExperiment->GetExpType() != 2 && m_pExperiment->GetSubsystemType(i) == 5) nKind = 1;
    auto* p = new CExcitation(ExcitationName(i, j), this, nKind);
    // The indexes must agree with the name: look-up goes by name, but DoFFT takes the trigger type
    // from the source index and RenameMirrored builds the new name from both indexes.
    p->SetIndexes(i, j);
    AddChild(p);
    return p;
}

// The index counts children of every class, so a pictures folder or the SEA results at that place
// give null. Loops over GetChildCount must therefore test each result.
CExcitation* CExpProject::GetExcitation(int nIndex) const {
    return nIndex >= 0 && nIndex < GetChildCount() ? dynamic_cast<CExcitation*>(GetChild(nIndex)) : nullptr;
}

// Looks for two names, ignoring case. For i = 1 and j = 2 the second is "Subsystem 2 - LP#3" in
// the default text, or the whole-subsystem name in an experiment of type 2.
CExcitation* CExpProject::FindExcitation(int i, int j) const {
    CString strFirst = ExcitationName(i, j), strSecond;
    if (m_pExperiment && m_pExperiment->GetExpType() == 2)
        strSecond = LoadText(ExpProject_cpp::kIdWholeSubsystem, "Whole Subsystem");
    else
        strSecond.Format(LoadText(ExpProject_cpp::kIdNumberedExcitation, "Subsystem %d - LP#%d"), i + 1, j + 1);
    // All children are compared with the first name before the second is tried, so a match of the
    // first wins even when it stands later in the list.
    for (const CString* pName : {&strFirst, &strSecond})
        for (int n = 0; n < GetChildCount(); n++) {
            CExcitation* p = GetExcitation(n);
            if (p && p->GetName().CompareNoCase(*pName) == 0) return p;
        }
    return nullptr;
}

int CExpProject::GetMaxDataSetCount() const {
    int nMax = 0;
    for (int n = 0; n < GetChildCount(); n++)
        if (const CExcitation* p = GetExcitation(n)) nMax = std::max(nMax, p->GetDataSetCount());
    return nMax;
}

BOOL CExpProject::HasMeasuredData() const {
    const int T = m_pExperiment ? m_pExperiment->GetAllExcitationCount() : 0;
    // Goes by position and not by name: only as many children as the experiment has excitations
    // are looked at. Without an experiment the limit is 0 and the answer FALSE.
    for (int n = 0; n < T && n < GetChildCount(); n++)
        if (const CExcitation* p = GetExcitation(n); p && p->GetDataSetCount() > 0) return TRUE;
    return FALSE;
}

// An excitation that is missing makes the source incomplete under any trigger. One that exists
// without data sets does so too, except with trigger type 1, where one filled excitation is
// enough: set counts of 2, 0 and 1 are complete there and incomplete otherwise.
BOOL CExpProject::IsSourceComplete(int i) const {
    if (!m_pExperiment || i < 0 || i >= m_pExperiment->GetSourceCount()) return FALSE;
    const BOOL bContinuous = m_pExperiment->GetTriggerType(i) == 1;
    int nCounted = 0;
    for (int j = 0; j < m_pExperiment->GetExcitationCount(i); j++) {
        const CExcitation* p = FindExcitation(i, j);
        if (!p) return FALSE;
        if (p->GetDataSetCount() == 0) {
            if (!bContinuous) return FALSE;
            continue;
        }
        nCounted++;
    }
    // A source with no excitations at all, or with only empty ones, is not complete.
    return nCounted > 0;
}

BOOL CExpProject::IsComplete() const {
    if (!m_pExperiment) return FALSE;
    int nCounted = 0;
    for (int i = 0; i < m_pExperiment->GetSourceCount(); i++) {
        if (!IsSourceComplete(i)) {
            // An incomplete source of trigger type 1 is left out of the judgement, while one of
            // another type settles it at once. The count below still asks for at least one
            // complete source.
            if (m_pExperiment->GetTriggerType(i) == 1) continue;
            return FALSE;
        }
        nCounted++;
    }
    return nCounted > 0;
}

int CExpProject::GetChannel(int nSlot, int j) const {
    const CSensorGroup* p = m_pExperiment ? m_pExperiment->GetSensorGroup(nSlot) : nullptr;
    if (!p || j < 0 || j >= p->GetMemberCount()) return -1;
    tagSENSORGROUPMEMBER m;
    p->GetMember(j, m);
    return m.nChannel;
}

// Compares with case, unlike FindExcitation, and gives the first slot when two share a name; -1
// stands for not found.
int CExpProject::GetSubsystemIndex(LPCTSTR lpszName) const {
    if (!m_pExperiment || !lpszName) return -1;
    for (int i = 0; i < m_pExperiment->GetSubsystemCount(); i++)
        if (m_pExperiment->GetSubsystemName(i) == lpszName) return i;
    return -1;
}

CString CExpProject::GetSubsystemName(int nSlot) const {
    return m_pExperiment ? m_pExperiment->GetSubsystemName(nSlot) : CString();
}

CString CExpProject::GetDataFileName() const {
    if (!m_pExperiment) return CString();
    const CString strPath = m_pExperiment->GetDAQFilePath();
    const int nAt = strPath.ReverseFind('\\');
    // A path such as C:\Data\run3.daq gives run3.daq; one without a backslash comes back whole.
    return nAt < 0 ? strPath : strPath.Mid(nAt + 1);
}

// ---- spectra -----------------------------------------------------------------------------------

namespace ExpProject_cpp {

// 0 leaves the number of threads to the hardware. The value is atomic because it may be set on one
// thread while another starts a calculation.
std::atomic<int> g_nMaxProcessingThreads{0};

// Runs work(i) for every i below n on nThreads threads (the calling thread only waits); work
// returns the count of records it processed, and onDone is called on the calling thread once
// for every record, as they are done. An exception of an item stops the items not yet begun
// and is thrown again here once every thread has ended.
void ForEachRecordSideBySide(std::size_t n, int nThreads, const std::function<std::size_t(std::size_t)>& work,
                             const std::function<void()>& onDone) {
    // With one thread or one item everything runs on the calling thread: onDone follows each item
    // directly, and an exception leaves at once without being stored.
    if (nThreads <= 1 || n <= 1) {
        for (std::size_t i = 0; i < n; i++)
            for (std::size_t k = work(i); k > 0; k--) onDone();
        return;
    }
    std::atomic<std::size_t> next{0};
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t nDone = 0;
    int nRunning = nThreads;
    std::exception_ptr error;
    auto run = [&] {
        // The atomic counter gives each index to exactly one thread, so faster threads simply take
        // more items and no list has to be divided beforehand.
        for (std::size_t i; (i = next.fetch_add(1)) < n;) {
            std::exception_ptr failed;
            std::size_t nRecords = 0;
            try {
                nRecords = work(i);
            } catch (...) {
                failed = std::current_exception();
                // Moves the counter to the end, so the other threads find no further item; those
                // already at work finish theirs.
                next.store(n);
            }
            // Work ran without the lock; only the shared results are updated under it. When
            // several items fail, the first error to arrive here is kept.
            std::lock_guard lock(mutex);
            if (failed && !error) error = failed;
            nDone += nRecords;
            changed.notify_one();
        }
        std::lock_guard lock(mutex);
        // Counted down under the lock the waiting thread tests with, so the end of the last thread
        // cannot slip between its test and its sleep.
        nRunning--;
        changed.notify_one();
    };
    std::vector<std::thread> threads;
    threads.reserve(static_cast<std::size_t>(nThreads));
    for (int t = 0; t < nThreads; t++) threads.emplace_back(run);
    std::size_t nStepped = 0;
    std::unique_lock lock(mutex);
    for (;;) {
        // Wakes for new records or for the end of all threads. The second condition is needed
        // because items may report no records, as those of ForEachSideBySide do.
        changed.wait(lock, [&] { return nDone > nStepped || nRunning == 0; });
        const std::size_t nNew = nDone - nStepped;
        // Read under the same lock as the record count, so once this is true the count is final
        // and the steps below include the last records.
        const bool bEnded = nRunning == 0;
        nStepped = nDone;
        // onDone runs without the lock, so a slow progress display does not hold up the threads.
        // If 24 records are done and 16 were stepped, it is called 8 times; records finished
        // meanwhile are picked up in the next round.
        lock.unlock();
        for (std::size_t k = 0; k < nNew; k++) onDone();
        if (bEnded) break;
        lock.lock();
    }
    // The threads use this function's local variables by reference, so all of them must have ended
    // before the function returns or throws.
    for (std::thread& t : threads) t.join();
    if (error) std::rethrow_exception(error);
}

}  // namespace ExpProject_cpp

void CExpProject::SetMaxProcessingThreads(int nThreads) {
    ExpProject_cpp::g_nMaxProcessingThreads = std::max(nThreads, 0);
}

int CExpProject::GetMaxProcessingThreads() { return ExpProject_cpp::g_nMaxProcessingThreads; }

// Returns when all items are done and throws again what one of them threw. The work must bear
// being called from several threads at once, in no fixed order. With n = 0 the thread count also
// becomes 0, and the direct path does nothing.
void CExpProject::ForEachSideBySide(std::size_t n, const std::function<void(std::size_t)>& work) {
    int nThreads = ExpProject_cpp::g_nMaxProcessingThreads.load();
    // The standard library may report 0 when the number of processors is unknown; one thread is
    // used then.
    if (nThreads <= 0) nThreads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    nThreads = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(nThreads), n));
    ExpProject_cpp::ForEachRecordSideBySide(
        n, nThreads,
        [&work](std::size_t i) {
            work(i);
            return std::size_t{0};
        },
        [] {});
}

// The element chooses the scope: null takes the excitations of all the experiment's sources,
// otherwise one excitation, data set or record. The result is that of the last record in the list,
// or -1 without records, so it does not tell whether an earlier record failed.
int CExpProject::DoFFT(CMElement* pElement, BOOL bConvert, BOOL bProgress) {
    CDAQOptions* pOptions = m_pExperiment ? m_pExperiment->GetOptions() : nullptr;
    const int nWindowSetting = pOptions ? pOptions->DataWindow : 0;
    const float fCorner = pOptions ? static_cast<float>(pOptions->HighPassFreq) : 0.0f;
    // Each record travels with its excitation, because the trigger type that decides its
    // processing belongs to the excitation's source slot.
    std::vector<std::pair<CExcitation*, CExpData*>> records;
    auto addSet = [&records](CExcitation* pExc, CExpDataSet* pSet) {
        for (int r = 0; r < pSet->GetChildCount(); r++)
            if (CExpData* p = pSet->GetRecordAt(r)) records.emplace_back(pExc, p);
    };
    auto addExcitation = [&](CExcitation* pExc) {
        for (int s = 0; s < pExc->GetChildCount(); s++)
            if (CExpDataSet* pSet = pExc->GetDataSet(s)) addSet(pExc, pSet);
    };
    if (!pElement) {
        const int nSources = m_pExperiment ? m_pExperiment->GetSourceCount() : 0;
        for (int i = 0; i < nSources; i++)
            for (int j = 0; j < m_pExperiment->GetExcitationCount(i); j++)
                if (CExcitation* p = FindExcitation(i, j)) addExcitation(p);
    } else if (auto* pExc = dynamic_cast<CExcitation*>(pElement)) {
        addExcitation(pExc);
    } else if (auto* pSet = dynamic_cast<CExpDataSet*>(pElement)) {
        if (CExcitation* p = pSet->GetExcitation()) addSet(p, pSet);
    } else if (auto* pRecord = dynamic_cast<CExpData*>(pElement)) {
        CExpDataSet* pSet = pRecord->GetDataSet();
        // A record outside a data set or excitation has no source slot and is not processed; the
        // list stays empty and the result is -1.
        if (CExcitation* p = pSet ? pSet->GetExcitation() : nullptr) records.emplace_back(p, pRecord);
    }
    ISystemContext& context = GetSystemContext();
    // The main window's progress: "FFT..." over the records to process, one step per record
    // (none when a single record was asked for).
    const bool bSteps = bProgress && !dynamic_cast<CExpData*>(pElement);
    if (bProgress) {
        context.SetMainProgressRange(0, static_cast<int>(records.size()));
        context.SetMainProgressText("FFT...");
        context.BeginMainProgress();
    }
    // What each record is processed with is read here; the threads touch only their records.
    // Batches of consecutive records of one trigger type are processed side by side.
    std::vector<int> triggers(records.size()), results(records.size(), -1);
    std::vector<CExpData*> pointers(records.size());
    std::vector<std::size_t> batches;  // the first record of each
    for (std::size_t i = 0; i < records.size(); i++) {
        triggers[i] = m_pExperiment ? m_pExperiment->GetTriggerType(records[i].first->GetSourceIndex()) : 0;
        pointers[i] = records[i].second;
        // A batch ends when it is full or when the trigger type changes, since one call processes
        // all its records with the same settings. If a batch took 4 records, ten records whose
        // trigger changes at index 6 would give batches starting at 0, 4 and 6.
        if (batches.empty() || i - batches.back() == CExpData::kSideBySide || triggers[i] != triggers[batches.back()])
            batches.push_back(i);
    }
    const BOOL bLegacy = m_bLegacyProcessing;
    auto process = [&](std::size_t b) {
        const std::size_t nFirst = batches[b];
        // The last batch has no follower to mark its end and runs to the end of the list.
        const std::size_t nEnd = b + 1 < batches.size() ? batches[b + 1] : records.size();
        const int nTrigger = triggers[nFirst];
        // The window setting of the options counts only for trigger type 1; other types get 0.
        CExpData::ProcessSideBySide(&pointers[nFirst], static_cast<int>(nEnd - nFirst), fCorner,
                                    nTrigger == 1 ? nWindowSetting : 0, nTrigger == 0, bLegacy, &results[nFirst]);
        // The conversion works on the spectrum just made, so it has to follow the processing of
        // the same batch.
        if (bConvert)
            for (std::size_t i = nFirst; i < nEnd; i++) pointers[i]->ConvertToVelocity();
        return nEnd - nFirst;
    };
    int nThreads = ExpProject_cpp::g_nMaxProcessingThreads.load();
    if (nThreads <= 0) nThreads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    nThreads = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(nThreads), batches.size()));
    ExpProject_cpp::ForEachRecordSideBySide(batches.size(), nThreads, process, [&] {
        // Called on the thread that called DoFFT, so the main window's progress is not touched
        // from the worker threads.
        if (bSteps) context.StepMainProgress();
    });
    const int nResult = records.empty() ? -1 : results.back();
    // Done after all threads have ended, because the tables need the FFT size of a processed
    // record. The call returns at once when the tables already exist.
    if (!records.empty()) BuildBandLineTables(records.back().second);
    if (bProgress) context.EndMainProgress();
    return nResult;
}

void CExpProject::InvalidateSpectra() {
    CMElementList list;
    CollectByClass(RUNTIME_CLASS(CExpData), list);
    for (int i = 0; i < list.GetCount(); i++) static_cast<CExpData*>(list.GetAt(i))->InvalidateSpectrum();
}

void CExpProject::ClearSpectra() {
    CMElementList list;
    CollectByClass(RUNTIME_CLASS(CExpData), list);
    for (int i = 0; i < list.GetCount(); i++) static_cast<CExpData*>(list.GetAt(i))->ClearSpectrum();
}

void CExpProject::GetBandLineSpan(int nFirstBand, int nLastBand, int nLines, int& nLo, int& nHi) const {
    // Starts as a reversed, empty span, so the first band with lines sets both ends.
    nLo = nLines;
    nHi = 0;
    const int* pFirst = GetBandFirstLine();
    const int* pCount = GetBandLineCount();
    for (int b = std::max(nFirstBand, 0); pFirst && pCount && b <= nLastBand && b < kBandTableSize; b++) {
        const int f = pFirst[b];
        const int c = std::min(pCount[b], nLines - f);
        if (f < 0 || c < 1) continue;
        nLo = std::min(nLo, f);
        nHi = std::max(nHi, f + c);
    }
    // No band had a line, or the tables are not built yet: the caller still gets a span of one
    // line and not an empty one.
    if (nLo >= nHi) {
        nLo = 0;
        nHi = 1;
    }
}

// Builds the tables once; later calls keep those of the first usable record, whichever record they
// pass. That suits a project whose records share one sampling rate, as CheckRecordRates demands on
// loading. FALSE means that no table was stored.
BOOL CExpProject::BuildBandLineTables(const CExpData* pRecord) {
    if (m_pBandFirstLine && m_pBandLineCount) return TRUE;
    if (!pRecord || pRecord->GetFFTDataSize() <= 0) return FALSE;
    COctaveManager* pSource = m_pExperiment ? m_pExperiment->GetOctaveManager() : nullptr;
    if (!pSource) return FALSE;
    CMOctaveManager bands(pSource);
    bands.Init(pSource);
    // The tables hold one entry per standard band; a larger domain is refused.
    if (bands.GetCount() > kBandTableSize) return FALSE;
    // make_unique sets the entries to 0, which the counting below and the bands without lines rely
    // on.
    auto pFirst = std::make_unique<int[]>(kBandTableSize);
    auto pCount = std::make_unique<int[]>(kBandTableSize);
    for (int b = 0; b < bands.GetCount(); b++) {
        const double dLower = bands.GetLower(b), dUpper = bands.GetUpper(b);
        for (int k = 0; k < pRecord->GetFFTDataSize(); k++) {
            const double f = pRecord->LineFrequency(k);
            // The lower edge belongs to the band and the upper does not, so a line at exactly 112
            // Hz between bands 90-112 and 112-140 counts once, in the second.
            if (f >= dLower && f < dUpper) {
                // Only the first hit sets the start and later ones just count, so the two numbers
                // describe one run of lines as long as the frequency rises with k.
                if (pCount[b]++ == 0) pFirst[b] = k;
            }
        }
    }
    // Stored only when both are filled, since the test at the top takes their presence as proof
    // that they are complete.
    m_pBandFirstLine = std::move(pFirst);
    m_pBandLineCount = std::move(pCount);
    return TRUE;
}

void CExpProject::SetBandValueMemory(BOOL bOn) {
    m_bBandValueMemory = bOn;
    // The remembered values are dropped on switching on as well as off, so values kept under the
    // earlier setting are not used again.
    for (int n = 0; n < GetChildCount(); n++)
        if (CExcitation* p = GetExcitation(n)) p->ClearBandValueMemory();
}

const COctaveManager& CExpProject::GetExactBands() {
    // Made at the first call and kept. Without an experiment or bands an empty set is kept, so the
    // reference is valid in any case, but it does not follow a later change of the experiment's
    // bands.
    if (!m_pExactBands) {
        m_pExactBands = std::make_unique<COctaveManager>();
        const COctaveManager* pBands = m_pExperiment ? m_pExperiment->GetOctaveManager() : nullptr;
        if (pBands && pBands->GetCount() > 0) {
            std::vector<double> centres, lowers, uppers;
            // The edges are calculated anew from the domain type and the end frequencies; the
            // edges stored in the experiment's set are not copied.
            BuildStandardBands(pBands->GetDomainType(), pBands->GetStartFrequency(), pBands->GetEndFrequency(), centres,
                               lowers, uppers);
            m_pExactBands->SetBands(pBands->GetDomainType(), centres, lowers, uppers);
        }
    }
    return *m_pExactBands;
}

BOOL CExpProject::GetBandResponse(int i, int j, int k, int l, double* pOut) const {
    const CExcitation* p = FindExcitation(i, j);
    // When the excitation is not found the output is left untouched, so the caller must look at
    // the result before using it.
    return p && p->GetBandValues(k, l, pOut);
}

int CExpProject::GetFirstBand() const {
    const CDAQOptions* p = m_pExperiment ? m_pExperiment->GetOptions() : nullptr;
    // Without options both the first and the last band are 0, a range that BuildSEAResults
    // refuses.
    return p ? p->StartFreqIndex : 0;
}
int CExpProject::GetLastBand() const {
    const CDAQOptions* p = m_pExperiment ? m_pExperiment->GetOptions() : nullptr;
    return p ? p->EndFreqIndex : 0;
}
int CExpProject::GetBandDomain() const {
    const CDAQOptions* p = m_pExperiment ? m_pExperiment->GetOptions() : nullptr;
    return p ? p->FreqBandType : 0;
}

// ---- SEA results and pictures -----------------------------------------------------------------

CSEAProject* CExpProject::GetSEAProject() const {
    for (int i = 0; i < GetChildCount(); i++)
        if (GetChild(i) && GetChild(i)->GetID() == CSEAProject::kKind)
            if (auto* p = dynamic_cast<CSEAProject*>(GetChild(i))) return p;
    return nullptr;
}

BOOL CExpProject::HasSEAResultsData() const {
    const CSEAProject* p = GetSEAProject();
    return p && p->GetChildCount() > 0;
}

BOOL CExpProject::InitBandRange() { return m_pExperiment ? m_pExperiment->InitBandRange() : FALSE; }

// Makes a results element that is not yet in the child list: the caller must either add it or
// release it. Null means that the band range or the band slots were refused.
CSEAProject* CExpProject::BuildSEAResults() {
    // A band set changed since the options were set (a new band set of the project) is applied
    // first, so that the range and the bands agree.
    if (m_pExperiment) {
        const COctaveManager* pSet = m_pExperiment->GetOctaveManager();
        // A missing band set counts as 0 bands here.
        if ((pSet ? pSet->GetCount() : 0) != GetBandCount()) InitBandRange();
    }
    auto* p = new CSEAProject(this, m_pExperiment ? m_pExperiment->GetExpTypeCode() : 0);
    const int nFirst = GetFirstBand(), nLast = GetLastBand();
    // The last band must lie above the first, so a range from 5 to 5 is refused like a reversed
    // one.
    if (nFirst >= nLast || nFirst < 0 || nLast < 0) {
        GetSystemContext().ShowMessage(ExpProject_cpp::kIdBadBandRange,
                                       LoadText(ExpProject_cpp::kIdBadBandRange, "The band range of the experiment is not valid."));
        // The element has not been added as a child, so it must be released here before returning.
        p->InternalRelease();
        return nullptr;
    }
    // The results index the bands of the experiment's set extended by the standard bands; a
    // range beyond the fifty band slots is refused (with its message).
    COctaveManager* pSource = m_pExperiment ? m_pExperiment->GetOctaveManager() : nullptr;
    if (!p->TakeBands(std::make_unique<CMOctaveManager>(pSource), nFirst, nLast)) {
        p->InternalRelease();
        return nullptr;
    }
    return p;
}

CString CExpProject::CalcLogPath(const CString& strDaqPath) {
    CString s = strDaqPath;
    // The search minds case. "run.daq" gives "run.log", while "run.dat" and "RUN.DAQ" keep their
    // ending and become "run.dat.log" and "RUN.DAQ.log".
    if (s.Find(".daq") < 0) return s + ".log";
    s.Replace(".daq", ".log");
    return s;
}

CSEAProject* CExpProject::CreateSEAResults() {
    m_strCalcError.Empty();
    // The old results go first, so a calculation that fails leaves the project without results and
    // not with outdated ones.
    if (CSEAProject* pOld = GetSEAProject()) RemoveChild(pOld, TRUE);
    CSEAProject* p = BuildSEAResults();
    if (!p) return nullptr;
    // Tested after the band range, whose message therefore also appears for an incomplete project.
    // A complete project has an experiment, which the lines below rely on without testing it
    // again.
    if (!IsComplete()) {
        p->InternalRelease();
        return nullptr;
    }
    const CString strLog = CalcLogPath(m_pExperiment->GetDAQFilePath());
    const CDAQOptions* pOptions = m_pExperiment->GetOptions();
    if (!p->Calculate(pOptions ? pOptions->MakeCalcLog : 0, strLog)) {
        // The text has to be copied before the release, since it comes from the results element.
        m_strCalcError = p->GetRunError();
        p->InternalRelease();
        return nullptr;
    }
    AddChild(p);
    return p;
}

CPicturesFolder* CExpProject::GetPicturesFolder() const {
    for (int i = 0; i < GetChildCount(); i++)
        if (GetChild(i) && GetChild(i)->GetName().CompareNoCase("Pictures") == 0)
            return dynamic_cast<CPicturesFolder*>(GetChild(i));
    return nullptr;
}

// Adds a folder without looking for an existing one, so callers must ask GetPicturesFolder first
// to avoid a second.
CPicturesFolder* CExpProject::CreatePicturesFolder() {
    auto* p = new CPicturesFolder(this);
    AddChild(p);
    return p;
}

BOOL CExpProject::AddPicture(LPCTSTR lpszPath) {
    // Makes no folder itself: without one the picture is not added and the result is FALSE.
    CPicturesFolder* p = GetPicturesFolder();
    return p && p->AddPicture(lpszPath) != nullptr;
}

// ---- mirrored copies -----------------------------------------------------------------------------

void CExpProject::SwapLocalPoints(LPCTSTR lpszSubsystem, int p, int q) {
    // An unknown subsystem or a local point outside its sensor group leaves everything unchanged.
    // The points count from 0, while the names show them from 1.
    const int nSlot = GetSubsystemIndex(lpszSubsystem);
    if (nSlot < 0 || p < 0 || q < 0 || p >= GetMemberCount(nSlot) || q >= GetMemberCount(nSlot)) return;
    auto excitationName = [lpszSubsystem](int j) {
        CString s;
        s.Format(LoadText(ExpProject_cpp::kIdNewerUnits, "%s - LP#%d"), lpszSubsystem, j + 1);
        return s;
    };
    // Every list is gathered before anything is renamed.
    CMElementList excP, excQ, recP, recQ;
    // Renaming p to q first and collecting q afterwards would catch both groups, and the second
    // renaming would give them all the name of p. For p = 0 and q = 2, "LP#1" and "LP#3" change
    // places.
    CollectByName(excitationName(p), excP, 1, TRUE);
    CollectByName(excitationName(q), excQ, 1, TRUE);
    CollectByName(ResponseRecordName(lpszSubsystem, p), recP, -1, TRUE);
    CollectByName(ResponseRecordName(lpszSubsystem, q), recQ, -1, TRUE);
    auto rename = [](CMElementList& list, const CString& strName, int nSlot, int nLocalPoint) {
        for (int i = 0; i < list.GetCount(); i++) {
            CMElement* pElement = list.GetAt(i);
            if (!pElement) continue;
            pElement->SetName(strName);
            // Record lists come with -1, so only their names change; an excitation also takes the
            // indexes that belong to its new name.
            if (nLocalPoint >= 0)
                if (auto* pExc = dynamic_cast<CExcitation*>(pElement)) pExc->SetIndexes(nSlot, nLocalPoint);
        }
    };
    rename(excP, excitationName(q), nSlot, q);
    rename(excQ, excitationName(p), nSlot, p);
    rename(recP, ResponseRecordName(lpszSubsystem, q), nSlot, -1);
    rename(recQ, ResponseRecordName(lpszSubsystem, p), nSlot, -1);
}

void CExpProject::RenameMirrored(LPCTSTR lpszName0, LPCTSTR lpszName1, LPCTSTR lpszName2, LPCTSTR lpszName3) {
    const LPCTSTR names[] = {lpszName0, lpszName1, lpszName2, lpszName3};
    for (int n = 0; n < GetChildCount(); n++) {
        CExcitation* p = GetExcitation(n);
        if (!p) continue;
        const int i = p->GetSourceIndex();
        // The names stand for source slots 0 to 3. An excitation of another slot, or one whose
        // name is null, keeps its own, but its records are still handed all four names below.
        if (i >= 0 && i < 4 && names[i]) {
            CString s;
            s.Format(LoadText(ExpProject_cpp::kIdNewerUnits, "%s - LP#%d"), names[i], p->GetLocalPoint() + 1);
            p->SetName(s);
        }
        p->RenameMirroredRecords(lpszName0, lpszName1, lpszName2, lpszName3);
    }
}

// ---- the .daq project section -----------------------------------------------------------------

int CExpProject::LoadedVersion() const {
    const int n = m_pExperiment ? m_pExperiment->GetLoadedSchema() : -1;
    // A project without an experiment, or with one that reports no loaded schema, counts as the
    // newest version, so all fields are read. The experiment must have been read before the
    // project for its number to be known.
    return n < 0 ? ExpProject_cpp::kNewestVersion : n;
}

void CExpProject::Serialize(CArchive& ar) {
    using namespace ExpProject_cpp;
    if (ar.IsStoring()) {
        const CSEAProject* pResults = GetSEAProject();
        // The SEA results are not saved. The count and the loop below must leave out the same
        // child, or the reader would expect one element too many: three excitations, a pictures
        // folder and results give 4.
        const DWORD nCount = static_cast<DWORD>(GetChildCount() - (pResults ? 1 : 0));
        ar << GetName() << GetID() << nCount;
        // The order of these fields is the file format and must match the reading part below.
        ar << m_strSourceSensor << m_nSourceChannel << m_fSourceSetting << m_nRepeatCount << m_nInterfaceSetting
           << m_fSamplingRate << m_fSamplingTime << m_bLegacyProcessing << m_nImpactUpperBand
           << static_cast<int>(m_inputRanges.size());
        for (float f : m_inputRanges) ar << f;
        for (int i = 0; i < GetChildCount(); i++)
            if (GetChild(i) != pResults) ar.WriteObject(GetChild(i));
        return;
    }
    const int nVersion = LoadedVersion();
    // Sections of experiments before version 4 begin with data that now belongs to the experiment.
    if (nVersion < 4) {
        // The old layout is read separately, but its records pass the same rate check and
        // conversion as those of newer files.
        SerializeLegacy(ar, nVersion);
        CheckRecordRates(ar);
        ConvertAfterLoading(nVersion);
        return;
    }
    CMElement::Serialize(ar);
    ar >> m_strSourceSensor >> m_nSourceChannel >> m_fSourceSetting >> m_nRepeatCount >> m_nInterfaceSetting >>
        m_fSamplingRate >> m_fSamplingTime;
    // Fields that came with a later version get their value for older files first: legacy
    // processing on below version 19, and -1 for the upper band below version 22.
    m_bLegacyProcessing = 1;
    if (nVersion >= 19) ar >> m_bLegacyProcessing;
    m_nImpactUpperBand = -1;
    if (nVersion >= 22) ar >> m_nImpactUpperBand;
    if (nVersion >= 16) {
        int n = 0;
        ar >> n;
        if (n < 0) ThrowDamagedDaqFile(ar, "the input range count is negative");
        // The count comes from the file, so it is compared with the bytes there are before memory
        // is taken for it. The product is formed in 64 bits, where the four bytes per range cannot
        // overflow.
        EnsureDaqBytes(ar, static_cast<ULONGLONG>(n) * 4u, "the input range count exceeds the file");
        m_inputRanges.assign(static_cast<size_t>(n), 0.0f);
        for (float& f : m_inputRanges) ar >> f;
    } else {
        // Versions 4 to 15 hold exactly 16 ranges without a count. A shorter list is grown to take
        // them; in a longer one the entries from 16 on keep their values.
        if (m_inputRanges.size() < 16) m_inputRanges.resize(16, 0.1f);
        for (int i = 0; i < 16; i++) ar >> m_inputRanges[static_cast<size_t>(i)];
    }
    SerializeChildren(ar);
    // Needs both the project's own rate and the loaded children, so it comes after them and before
    // anything is converted.
    CheckRecordRates(ar);
    ConvertAfterLoading(nVersion);
}

// Refuses the whole file at the first record whose rate is unusable or not equal to the project's.
// The equality is exact, since one set of band line tables serves all records.
void CExpProject::CheckRecordRates(CArchive& ar) {
    CMElementList records;
    CollectByClass(RUNTIME_CLASS(CExpData), records, -1);
    for (int i = 0; i < records.GetCount(); i++) {
        const float fRate = static_cast<const CExpData*>(records.GetAt(i))->GetSamplingRate();
        const char* pszFault = nullptr;
        // Finiteness is tested first because a NaN fails every ordering comparison and would be
        // reported as merely different.
        if (!std::isfinite(fRate) || fRate <= 0.0f)
            pszFault = "is not a positive number";
        else if (fRate > CExpData::kMaxSamplingRate)
            pszFault = "is above the highest the program takes";
        else if (fRate != m_fSamplingRate)
            pszFault = "differs from the project's";
        if (!pszFault) continue;
        // The number in brackets is the limit when the rate exceeds it, otherwise the project's
        // rate. With both below the limit, a record at 44100 Hz in a project at 48000 Hz ends with
        // "differs from the project's (48000 Hz)".
        const double dLimit = fRate > CExpData::kMaxSamplingRate ? CExpData::kMaxSamplingRate : m_fSamplingRate;
        CString strWhat;
        strWhat.Format("the sampling rate %g Hz of the record \"%s\" %s (%g Hz)", static_cast<double>(fRate),
                       records.GetAt(i)->GetName().GetString(), pszFault, dLimit);
        ThrowDamagedDaqFile(ar, strWhat);
    }
}

// ---- IDaqMeasuredProject ----------------------------------------------------------------------

CDaqProjectSettings CExpProject::GetDaqSettings() const {
    // Several settings go under other names here, such as nBandwidth for m_nInterfaceSetting and
    // bFixedBlock for m_bLegacyProcessing. A field added here must be added to SetDaqSettings too,
    // or it is lost when settings are read, changed and put back.
    CDaqProjectSettings settings;
    settings.strExcitationSensor = m_strSourceSensor;
    settings.nExcitationChannel = m_nSourceChannel;
    settings.nRepeatCount = m_nRepeatCount;
    settings.nBandwidth = m_nInterfaceSetting;
    settings.fSamplingRate = m_fSamplingRate;
    settings.fRecordTime = m_fSamplingTime;
    settings.fExcitationLevel = m_fSourceSetting;
    settings.ranges = m_inputRanges;
    settings.nUpperBand = m_nImpactUpperBand;
    settings.bFixedBlock = m_bLegacyProcessing;
    return settings;
}

void CExpProject::SetDaqSettings(const CDaqProjectSettings& settings) {
    m_strSourceSensor = settings.strExcitationSensor;
    m_nSourceChannel = settings.nExcitationChannel;
    m_nRepeatCount = settings.nRepeatCount;
    m_nInterfaceSetting = settings.nBandwidth;
    m_fSamplingRate = settings.fSamplingRate;
    m_fSamplingTime = settings.fRecordTime;
    m_fSourceSetting = settings.fExcitationLevel;
    // Replaces the whole list, its length included, so the caller decides how many channels have a
    // range afterwards.
    m_inputRanges = settings.ranges;
    m_nImpactUpperBand = settings.nUpperBand;
    m_bLegacyProcessing = settings.bFixedBlock;
}

int CExpProject::GetSubsystemCount() const {
    return m_pExperiment ? m_pExperiment->GetSubsystemCount() : 0;
}
int CExpProject::GetTriggerType(int nSlot) const {
    return m_pExperiment ? m_pExperiment->GetTriggerType(nSlot) : 0;
}
int CExpProject::GetMemberCount(int nSlot) const {
    const CSensorGroup* p = m_pExperiment ? m_pExperiment->GetSensorGroup(nSlot) : nullptr;
    return p ? p->GetMemberCount() : 0;
}
int CExpProject::GetMemberChannel(int nSlot, int nMember) const {
    return GetChannel(nSlot, nMember);
}
CString CExpProject::GetMemberSensorName(int nSlot, int nMember) const {
    const CSensorGroup* p = m_pExperiment ? m_pExperiment->GetSensorGroup(nSlot) : nullptr;
    if (!p || nMember < 0 || nMember >= p->GetMemberCount()) return CString();
    tagSENSORGROUPMEMBER m;
    p->GetMember(nMember, m);
    return m.strSensorID;
}
const CQbxQtuChMgr* CExpProject::GetInventory() const {
    return m_pExperiment ? m_pExperiment->GetQtuChMgr() : nullptr;
}
int CExpProject::GetStartFreqIndex() const {
    return GetFirstBand();
}
int CExpProject::GetFreqBandType() const {
    return GetBandDomain();
}
void CExpProject::SetHighPassFreq(double dHz) {
    // DoFFT reads this value as its corner frequency at its next run; spectra already made are not
    // calculated again here. Without options the value is dropped.
    if (CDAQOptions* p = m_pExperiment ? m_pExperiment->GetOptions() : nullptr) p->HighPassFreq = dHz;
}
double CExpProject::GetFirstBandCentre() const {
    COctaveManager* p = m_pExperiment ? m_pExperiment->GetOctaveManager() : nullptr;
    if (!p) return 0.0;
    // Taken from the same kind of band set that BuildBandLineTables uses, so band 0 means the same
    // band in both. The result is 0.0 when there is no set or no band.
    CMOctaveManager bands(p);
    bands.Init(p);
    return bands.GetCount() > 0 ? bands.GetCentre(0) : 0.0;
}

// ---- CMTDAQProject ------------------------------------------------------------------------------

std::vector<BYTE> CMTDAQProject::WriteImage(CExpProject* pProject, CDocument* pDocument) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store, 4096);
        ar.m_pDocument = pDocument;
        // The experiment is written as an object and the project after it as bare content, without
        // a class mark. A reader must therefore restore the experiment first and call Serialize on
        // an existing project.
        ar.WriteObject(pProject->GetExperiment());
        pProject->Serialize(ar);
        // The archive buffers its output, so it has to be closed before the bytes of the memory
        // file are read.
        ar.Close();
    }
    const BYTE* p = file.GetData();
    // Copied because the buffer belongs to the memory file, which ends with this function.
    return std::vector<BYTE>(p, p + file.GetLength());
}

int CMTDAQProject::Save(CDocument* pDocument, CString* pFailedPath) {
    for (CExpProject* pProject : m_projects) {
        // A project without an experiment has no path to write to; it is skipped and does not
        // count as a failure.
        if (!pProject || !pProject->GetExperiment()) continue;
        const CString strPath = pProject->GetExperiment()->GetDAQFilePath();
        bool bWritten = false;
        try {
            // The image is complete in memory before the file is touched, so an exception while
            // writing the elements leaves the file on disk as it was.
            const std::vector<BYTE> image = WriteImage(pProject, pDocument);
            bWritten = WriteFileAtomically(strPath.GetString(), image.data(), image.size());
        } catch (CException&) {
            bWritten = false;
        }
        // The first failure ends the run. If the second of three projects fails, the first file is
        // already new, the third is not tried, and pFailedPath names the second.
        if (!bWritten) {
            if (pFailedPath) *pFailedPath = strPath;
            return 0;
        }
    }
    return 1;
}
