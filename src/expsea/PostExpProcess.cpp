// The post-experiment check of the measured energy ratios and its report list.
#include "expsea/PostExpProcess.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "automation/ExcelWrapper.h"
#include "core/EnergyRatioFunction.h"
#include "core/GfxCalc.h"
#include "core/GfxUtil.h"
#include "core/HSEAVectorFunction.h"
#include "core/OctaveManager.h"
#include "core/SubsystemTable.h"
#include "core/SystemContext.h"
#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExp.h"
#include "measure/DAQExperiment.h"
#include "solver/HSEAGeneralData.h"

namespace PostExpProcess_cpp {

std::vector<CString> NamesOf(const CHSEASubsystemTable& table) {
    std::vector<CString> names;
    for (int i = 0; i < table.GetCount(); i++) names.push_back(table.GetName(i));
    return names;
}

bool Contains(const std::vector<CString>& names, const CString& strName) {
    return std::find(names.begin(), names.end(), strName) != names.end();
}

CHSEAGeneralData* FindErDatabase() {
    CMElement* pRoot = GetSystemContext().GetProject();
    if (!pRoot) return nullptr;
    for (int i = 0; i < pRoot->GetChildCount(); i++) {
        CMElement* pChild = pRoot->GetChild(i);
        if (pChild && pChild->GetName() == "ER Database")
            if (auto* pData = dynamic_cast<CHSEAGeneralData*>(pChild)) return pData;
    }
    return nullptr;
}

}  // namespace PostExpProcess_cpp

// ---- report list --------------------------------------------------------------------------------

void CPostExpProcess::CReportList::Add(const CString& strSource, const CString& strConnected, int nHasER) {
    tagReportData entry;
    entry.strSource = strSource;
    entry.strConnected = strConnected;
    entry.nHasER = nHasER;
    m_Entries.push_back(entry);
}

const CPostExpProcess::tagReportData* CPostExpProcess::CReportList::Find(const CString& strSource,
                                                                         const CString& strConnected) const {
    // The result points into the vector, so a later Add may invalidate it.
    for (const tagReportData& e : m_Entries)
        if (e.strSource == strSource && e.strConnected == strConnected) return &e;
    return nullptr;
}

// ---- spectra ------------------------------------------------------------------------------------

int CPostExpProcess::CErSpectrum::GetBandCount() const {
    // The measured spectrum takes precedence over the database one. An invalid column counts as 0
    // bands, which turns Get into 0 and Set into a no-op; the same holds when both pointers are
    // null.
    if (pMeasured) {
        if (nColumn < 0 || nColumn >= static_cast<int>(pMeasured->GetSubsystemCount())) return 0;
        return static_cast<int>(pMeasured->GetFrequencyCount());
    }
    return pDatabase ? static_cast<int>(pDatabase->GetFrequencyCount()) : 0;
}

double CPostExpProcess::CErSpectrum::Get(int nBand) const {
    if (nBand < 0 || nBand >= GetBandCount()) return 0.0;
    return pMeasured ? *pMeasured->GetValuePtr(nBand, nColumn) : *pDatabase->GetValuePtr(nBand);
}

// Const covers only the pointers: the value goes straight into the experiment's or the database's
// own spectrum, so there is no copy to discard after a correction.
void CPostExpProcess::CErSpectrum::Set(int nBand, double dValue) const {
    if (nBand < 0 || nBand >= GetBandCount()) return;
    (pMeasured ? *pMeasured->GetValuePtr(nBand, nColumn) : *pDatabase->GetValuePtr(nBand)) = dValue;
}

CPostExpProcess::CHooks& CPostExpProcess::Hooks() {
    static CHooks hooks;
    return hooks;
}

CPostExpProcess::CPostExpProcess(CHSEADaqData* pData) : m_pData(pData) {}

// CheckAndUpdateERs may return early with the workbook and the progress window still open; they
// are closed here.
CPostExpProcess::~CPostExpProcess() {
    if (m_pExcel) m_pExcel->QuitAndTerminate();
    if (m_bProgressOpen) GetSystemContext().CloseProgressWindow();
}

// ---- corrections --------------------------------------------------------------------------------

std::vector<double> CPostExpProcess::BandAverages(const CSpectra& spectra, int d) {
    std::vector<double> ave(static_cast<std::size_t>(std::max(d, 0)), 0.0);
    std::vector<double> values;
    for (int b = 0; b < d; b++) {
        values.clear();
        for (const CErSpectrum& s : spectra)
            if (s.pMeasured && b < s.GetBandCount()) values.push_back(s.Get(b));
        ave[static_cast<std::size_t>(b)] =
            values.empty() ? 0.0 : CGfxCalc::Average(values.data(), static_cast<int>(values.size()), 2);
    }
    return ave;
}

double CPostExpProcess::TrendSlope(const std::vector<double>& ave, const std::vector<double>& fc, int n) {
    double sx = 0, sy = 0, sxy = 0, sxx = 0;
    int nPoints = 0;
    for (int b = 0; b < n && b < static_cast<int>(ave.size()) && b < static_cast<int>(fc.size()); b++) {
        if (!(ave[b] > 0.0) || !(fc[b] > 0.0)) continue;
        const double x = std::log10(fc[b]), y = std::log10(ave[b]);
        sx += x;
        sy += y;
        sxy += x * y;
        sxx += x * x;
        nPoints++;
    }
    const double den = nPoints * sxx - sx * sx;
    // The denominator is 0 when all counted bands share one frequency. The -1 counts as falling,
    // so CheckPair goes on to its correction.
    if (nPoints < 2 || den == 0.0) return -1.0;
    return (nPoints * sxy - sx * sy) / den;
}

int CPostExpProcess::FindMinimumBand(const std::vector<double>& ave) {
    int f = -1;
    for (int b = 0; b < static_cast<int>(ave.size()); b++) {
        if (ave[b] >= static_cast<double>(FLT_MAX)) continue;
        if (f < 0 || ave[b] < ave[f]) f = b;
    }
    return f;
}

void CPostExpProcess::FlattenAbove(const CErSpectrum& spectrum, int f) {
    const int n = spectrum.GetBandCount();
    if (f < 0 || f >= n) return;
    // The cap applies to the copied level and not to band f itself: with 0.004 at f, that band
    // keeps 0.004 and the bands above get 0.001.
    const double h = std::min(spectrum.Get(f), kMaxFlatValue);
    for (int b = f + 1; b < n; b++) spectrum.Set(b, h);
}

void CPostExpProcess::SmoothFrom(const CErSpectrum& spectrum, int e) {
    const int n = spectrum.GetBandCount();
    // All levels are taken before the first write; otherwise bands already smoothed would feed
    // into the averages of the next ones.
    std::vector<double> level(static_cast<std::size_t>(std::max(n, 0)));
    for (int b = 0; b < n; b++) {
        const double v = spectrum.Get(b);
        level[b] = v > 0.0 ? 10.0 * std::log10(v) : 0.0;
    }
    for (int b = std::max(e, 0); b < n; b++) {
        // The window shrinks at the ends: with 20 bands, band 19 averages bands 17 to 19 and
        // divides by 3. Bands below e are read for the first windows but not changed.
        const int lo = std::max(b - 2, 0), hi = std::min(b + 2, n - 1);
        double sum = 0.0;
        for (int i = lo; i <= hi; i++) sum += level[i];
        // Levels of -20, -30, -40, -30 and -30 dB average to -30 dB, which is written back as
        // 0.001.
        const double m = sum / (hi - lo + 1);
        // A window without any positive value averages to exactly 0 dB; without this test its band
        // would be overwritten with 10^0 = 1.
        if (m != 0.0) spectrum.Set(b, std::pow(10.0, m / 10.0));
    }
}

// ---- the check ----------------------------------------------------------------------------------

std::vector<double> CPostExpProcess::CentreFrequencies() const {
    std::vector<double> fc;
    COctaveManager* pBands = m_pData ? m_pData->GetOctaveManager() : nullptr;
    const int d = m_pData ? m_pData->GetBandCount() : 0;
    // Without a band manager the frequencies are 0. TrendSlope then skips every band and reports a
    // falling trend.
    for (int b = 0; b < d; b++) fc.push_back(pBands ? pBands->GetFrequency(b) : 0.0);
    return fc;
}

void CPostExpProcess::FillTables() {
    using namespace PostExpProcess_cpp;
    ISystemContext& context = GetSystemContext();
    CHSEASubsystemTable table;
    context.GetStructureInputSubsystems(table);
    m_Inputs = NamesOf(table);
    context.GetTargetSubsystems(table);
    m_Targets = NamesOf(table);
    m_Others.clear();
    if (CHSEASubsystemTable* pAll = context.GetProjectSubsystems())
        for (const CString& strName : NamesOf(*pAll)) {
            // The type is asked with a copy, so the name that goes into the list stays as it was
            // whatever the call does to its argument.
            CString strAsked = strName;
            // The inputs are left out because they are the sources when m_Others are the responses
            // in the S->S phase.
            if (context.GetSubsystemType(strAsked, FALSE) <= 5 && !Contains(m_Inputs, strName))
                m_Others.push_back(strName);
        }
}

BOOL CPostExpProcess::GatherMeasured(const CString& strResponse, const CNames& sources, CSpectra& spectra) {
    const CString strR = CGfxUtil::WithoutWaveSuffix(strResponse);
    std::vector<CHSEAExp*> experiments;
    for (const CString& strSourceName : sources) {
        const CString strS = CGfxUtil::WithoutWaveSuffix(strSourceName);
        std::vector<CHSEAExp*> candidates;
        if (m_pData->FindExpSet(strS)) m_pData->FindExperiments(strS, strR, candidates, 1, TRUE, FALSE);
        m_pData->FindExperiments(strS, strR, candidates, 0, FALSE, FALSE);
        // An experiment of several subsystems is found from each of its sources; its spectra
        // are corrected once.
        if (!candidates.empty() &&
            std::find(experiments.begin(), experiments.end(), candidates.front()) == experiments.end())
            experiments.push_back(candidates.front());
    }
    for (CHSEAExp* pExp : experiments) {
        const int nIndex = pExp->FindSubsystemIndex(strR);
        if (nIndex < 0) continue;
        std::vector<CDAQExperiment*> runs;
        pExp->GetDAQExperiments(runs, FALSE);
        for (CDAQExperiment* pRun : runs)
            if (CHSEAVectorFunction* pEr = pRun ? pRun->GetEnergyRatio() : nullptr) {
                CErSpectrum s;
                s.pMeasured = pEr;
                // The exclusive or picks the partner within a pair: index 0 reads column 1 and
                // index 1 reads column 0. If the spectrum lacks that column, the entry is still
                // listed but has no bands, so it is neither averaged nor changed.
                s.nColumn = nIndex ^ 1;
                s.strHeader.Format("%s-%s", pExp->GetSubsystemName(0).GetString(), pRun->GetName().GetString());
                spectra.push_back(s);
            }
    }
    // The test covers the whole list, so the answer is about this response only when the caller
    // passes an empty list, as CheckPair and CheckRadiation do.
    return spectra.empty() ? FALSE : TRUE;
}

void CPostExpProcess::AppendDatabase(const CString& strResponse, const CNames& sources, CSpectra& spectra) {
    CHSEAGeneralData* pDatabase = PostExpProcess_cpp::FindErDatabase();
    if (!pDatabase) return;
    for (const CString& strSource : sources)
        if (CEnergyRatioFunction* pEr = pDatabase->GetEnergyRatioFunction(strSource, strResponse)) {
            CErSpectrum s;
            s.pDatabase = pEr;
            s.strHeader.Format("%s-#DB", pEr->GetSubsystemName(0).GetString());
            spectra.push_back(s);
        }
}

int CPostExpProcess::CheckPair(const CString& strResponse, const CNames& sources, int k, int j, int n) {
    CSpectra spectra;
    if (!GatherMeasured(strResponse, sources, spectra)) return 0;
    // The corrections overwrite the spectra, so the old values must be reported and averaged
    // before any of them runs. ReportNew later receives these averages as the old ones.
    ReportOld(k, j, n, strResponse, spectra);
    const int d = m_pData->GetBandCount();
    const std::vector<double> ave = BandAverages(spectra, d);
    const std::vector<double> fc = CentreFrequencies();
    // The second test leaves out the last band, so a rise in that band alone cannot hide a falling
    // trend below it. One negative slope is enough.
    if (TrendSlope(ave, fc, d) < 0.0 || TrendSlope(ave, fc, d - 1) < 0.0) {
        const int f = FindMinimumBand(ave);
        // A minimum at band 0 is not used, since flattening from there would level the whole
        // spectrum; the test also rejects -1.
        if (f > 0 && f < d) {
            // The database spectra join only now: they are flattened from the band that the
            // measured averages chose, and they appear in the new report but not in the old one.
            // With a trend that does not fall they stay untouched.
            AppendDatabase(strResponse, sources, spectra);
            for (const CErSpectrum& s : spectra) FlattenAbove(s, f);
        }
    }
    ReportNew(k, j, n, strResponse, spectra, ave);
    return 1;
}

int CPostExpProcess::CheckRadiation(const CString& strTarget, int e, int k, int j, int n) {
    ISystemContext& context = GetSystemContext();
    CHSEASubsystemTable connected;
    // Without a model the table stays empty, no sources are gathered and the target ends with 0.
    if (CHSEAData* pModel = context.GetAnalyticalModel())
        pModel->GetConnectedSubsystems(context.GetNameWithWaveSign(strTarget), &connected, 0, 1);
    CNames sources;
    for (int i = 0; i < connected.GetCount(); i++) {
        CString strName = connected.GetName(i);
        if (context.GetSubsystemType(strName, FALSE) <= 5) sources.push_back(connected.GetName(i));
    }
    CSpectra spectra;
    if (!GatherMeasured(strTarget, sources, spectra)) return 0;
    ReportOld(k, j, n, strTarget, spectra);
    const std::vector<double> ave = BandAverages(spectra, m_pData->GetBandCount());
    AppendDatabase(strTarget, sources, spectra);
    // Unlike in CheckPair no trend is tested: every gathered spectrum, database ones included, is
    // smoothed from band e up.
    for (const CErSpectrum& s : spectra) SmoothFrom(s, e);
    ReportNew(k, j, n, strTarget, spectra, ave);
    return 1;
}

// k numbers the report blocks and advances only when a response gives a result, while i + 1 is its
// position in the list. If the second of three responses has no measurements, the first and third
// go to blocks 0 and 1 as responses 1 and 3.
int CPostExpProcess::RunLoop(const CNames& responses, const CNames* pSources, int e) {
    ISystemContext& context = GetSystemContext();
    int k = 0;
    const int n = static_cast<int>(responses.size());
    for (int i = 0; i < n; i++) {
        const CString& strResponse = responses[static_cast<std::size_t>(i)];
        context.SetProgressWindowMessage(strResponse, TRUE);
        // Cancelling is noticed only between responses, so a response once begun is corrected
        // completely.
        if (context.IsProgressWindowCancelled()) return 0;
        int nResult;
        if (pSources)
            nResult = CheckPair(strResponse, *pSources, k, i + 1, n);
        else
            nResult = e < 0 ? 1 : CheckRadiation(strResponse, e, k, i + 1, n);
        context.StepProgressWindow();
        if (nResult) k++;
    }
    return 1;
}

int CPostExpProcess::CheckAndUpdateERs(int nReport, const char* lpszPath) {
    ISystemContext& context = GetSystemContext();
    m_nReport = nReport;
    if (!m_pData) return 0;
    FillTables();
    // This comes before the progress window and the first correction, so a failure here leaves the
    // spectra untouched.
    if (!PrepareExcel(lpszPath)) return 0;
    context.OpenProgressWindow();
    m_bProgressOpen = TRUE;
    // There is one step per response, and the targets go through two phases: 4 others and 3
    // targets make 10 steps.
    context.SetProgressWindowRange(0, static_cast<int>(m_Others.size() + 2 * m_Targets.size()), 1);
    context.SetProgressWindowTitle("Checking and Updating Experimental ERs...");
    // The refresh, if one is installed, runs before any database spectrum is read or corrected.
    if (Hooks().pImportDatabases) Hooks().pImportDatabases();

    COctaveManager* pBands = m_pData->GetOctaveManager();
    const int e = pBands ? pBands->FindFrequency(4000.0) : -1;
    context.SetProgressWindowPhase("S->A(Radiation)");
    // Each phase works on what the earlier ones left in the spectra, so their order can affect the
    // result. A failure returns at once, keeps the corrections made so far and leaves the closing
    // to the destructor.
    if (!PrepareSheet("3)S->A(Rad)") || !RunLoop(m_Targets, nullptr, e)) return 0;
    context.SetProgressWindowPhase("S->S");
    if (!PrepareSheet("2)S->S") || !RunLoop(m_Others, &m_Inputs, -1)) return 0;
    context.SetProgressWindowPhase("S->A(Target)");
    if (!PrepareSheet("1)S->A(Target)") || !RunLoop(m_Targets, &m_Inputs, -1)) return 0;
    CloseExcel();
    context.CloseProgressWindow();
    // Clearing the flag keeps the destructor from closing the window a second time.
    m_bProgressOpen = FALSE;
    return 1;
}

// ---- report list --------------------------------------------------------------------------------

void CPostExpProcess::BuildReportList(CHSEASubsystemTable* pSources) {
    // Entries are added to m_ReportList without clearing it, so a second call on the same object
    // extends the list.
    if (!pSources) return;
    ISystemContext& context = GetSystemContext();
    CHSEASubsystemTable networks;
    context.GetNetworkNames(networks);
    int nLeft = 0, nRight = 0;
    for (int i = 0; i < networks.GetCount(); i++) {
        const int nSide = CGfxUtil::GetSide(networks.GetName(i));
        if (nSide == 0) nLeft++;
        if (nSide == 1) nRight++;
    }
    // A tie goes to side 0: 3 networks against 3 give 0, and only a majority of side 1 gives 1.
    const int nDominant = nRight > nLeft ? 1 : 0;
    const BOOL bOneSide = context.GetERMeasurement() == 0;
    for (int i = 0; i < pSources->GetCount(); i++) {
        const CString strSource = pSources->GetName(i);
        const CString strBare = CGfxUtil::WithoutWaveSuffix(strSource);
        if (strBare.IsEmpty()) continue;
        CHSEASubsystemTable connected;
        if (CHSEAData* pModel = context.GetAnalyticalModel())
            pModel->GetConnectedSubsystems(context.GetNameWithWaveSign(strBare), &connected, 0, 1);
        std::vector<CString> seen;
        for (int c = 0; c < connected.GetCount(); c++) {
            CString strOther = CGfxUtil::WithoutWaveSuffix(connected.GetName(c));
            if (strOther.IsEmpty() || strOther == strBare) continue;
            // The swap must come before the duplicate check, so that two names that become equal
            // through it give one entry.
            if (bOneSide && CGfxUtil::GetSide(strOther) != nDominant) CGfxUtil::SwapSideSuffix(strOther);
            if (PostExpProcess_cpp::Contains(seen, strOther)) continue;
            seen.push_back(strOther);
            // The lookup uses the name without its suffix, while the entry keeps the caller's
            // spelling, which Find needs for an exact match.
            const int nFlag = m_pData && m_pData->GetEnergyRatioAt(strBare, strOther, 0, FALSE, FALSE) > 0.0 ? 1 : 0;
            m_ReportList.Add(strSource, strOther, nFlag);
        }
    }
}
