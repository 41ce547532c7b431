/*
 * Turns measured records, spectra, coherences and computed parameters into graph models and text
 * tables, without drawing anything itself. Record spectra and coherences share one path: DoFFT
 * gives the lines, then LinePlot or BandPlot fills the graph and picks logarithmic axes. The
 * diagnosis, parameter and check plots fill a CPlot, whose right axis and subset-to-axis list
 * ToGraph folds into a plain graph. Coherence comes through a replaceable function pointer, the
 * one piece of changeable state shared here. The remaining functions adjust deletion lists, read
 * and write data sets as text and compute window sizes.
 */
#include "measure/ExpWindowModel.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "core/GfxUtil.h"
#include "core/MElement.h"
#include "core/MOctaveManager.h"
#include "core/OctaveManager.h"
#include "expsea/SEACoherence.h"
#include "expsea/SEAParamElement.h"
#include "measure/DAQExperiment.h"
#include "measure/DAQOptions.h"
#include "measure/ExpData.h"
#include "measure/ExpDataSet.h"
#include "measure/ExpOptions.h"
#include "measure/ExpProject.h"
#include "measure/ExpPv2Check.h"
#include "measure/MeasurePictures.h"
#include "platform/base/Archive.h"

namespace ExpWindowModel {

namespace {

// The coherence of the SEA parameter calculation, averaged over every data set of the
// excitation.
bool MeasuredCoherence(const CExpProject* pProject, CExcitation* pExcitation, int k, int l, float* pOut, int n) {
    return pExcitation &&
           LineCoherence(pProject, pExcitation->GetSourceIndex(), pExcitation->GetLocalPoint(), k, l, pOut, n, nullptr) != 0;
}

// Shared by CoherencePlot and CoherenceDiagnosis and not guarded by a lock, so replace it while
// neither of them is running.
CoherenceFn g_coherence = MeasuredCoherence;

// Entries 0 and 1 belong to the subsystem groups of DataSetDiagnosis, entry 2 to its hammer bar.
const COLORREF kGroupColours[3] = {RGB(255, 0, 0), RGB(0, 0, 255), RGB(0, 0, 0)};
const COLORREF kCurveColours[4] = {RGB(0, 128, 0), RGB(0, 0, 128), RGB(128, 0, 0), RGB(128, 0, 128)};
// CheckPlot indexes this by column without a bound, so CExpPv2Check::kColumns must not exceed the
// three entries.
const COLORREF kCheckColours[3] = {RGB(255, 0, 0), RGB(0, 128, 0), RGB(0, 0, 128)};

// Both helpers need a positive value, since they take its logarithm: 35 gives 10 below and 100
// above. A power of ten maps to itself in both.
double DecadeBelow(double v) { return std::pow(10.0, std::floor(std::log10(v))); }
double DecadeAbove(double v) { return std::pow(10.0, std::ceil(std::log10(v))); }

// A logarithmic manual axis over the decades of [lo, hi]; automatic when no positive value
// was seen.
void LogAxis(CGraphModel::Axis& axis, double lo, double hi) {
    axis.bLog = true;
    // Callers start with a huge lo and a tiny or zero hi, so an untouched pair fails here and the
    // axis becomes automatic. A range of 0.03 to 4 becomes 0.01 to 10.
    if (lo > 0.0 && hi > 0.0 && lo <= hi && std::isfinite(lo) && std::isfinite(hi)) {
        axis.nManual = 3;
        axis.fMin = DecadeBelow(lo);
        axis.fMax = DecadeAbove(hi);
    } else {
        axis.nManual = 0;
    }
}

void LinearAxis(CGraphModel::Axis& axis, double lo, double hi) {
    axis.bLog = false;
    axis.nManual = 3;
    axis.fMin = lo;
    axis.fMax = hi;
}

// The result -1 stands for no project or no experiment. It equals none of the kinds compared in
// this namespace, so such a project takes the path for "not kind 2" where only that is asked.
int ExpKind(const CExpProject* pProject) {
    const CDAQExperiment* pExp = pProject ? pProject->GetExperiment() : nullptr;
    return pExp ? pExp->GetExpType() : -1;
}

int SlotCount(const CExpProject* pProject) {
    const CDAQExperiment* pExp = pProject ? pProject->GetExperiment() : nullptr;
    return pExp ? std::min(pExp->GetSubsystemCount(), 4) : 0;
}

CString SensorUnit(const CExpData* pRecord) {
    const CHANNELINFO& info = pRecord->GetSensorInfo();
    return CGfxUtil::GetQuantityUnit(info.m_nQuantity, info.m_nUnitVariant);
}

// Looks at the raw samples, not the spectrum, and gives 0 for a record without samples.
double PeakAbs(const CExpData* pRecord) {
    double d = 0.0;
    const float* p = pRecord->GetSamples();
    for (int i = 0; i < pRecord->GetRawDataSize(); ++i) d = std::max(d, std::fabs(static_cast<double>(p[i])));
    return d;
}

// Sums the squared samples and multiplies by the time step 1/fs: samples 1, 2, 2 at 10 Hz give 9 /
// 10 = 0.9. The negated comparison also turns a NaN rate into 0.
double SquareIntegral(const CExpData* pRecord) {
    const float fs = pRecord->GetSamplingRate();
    if (!(fs > 0.0f)) return 0.0;
    double d = 0.0;
    const float* p = pRecord->GetSamples();
    for (int i = 0; i < pRecord->GetRawDataSize(); ++i) d += static_cast<double>(p[i]) * p[i];
    return d / fs;
}

// The magnitudes of a record's computed spectrum.
std::vector<double> Magnitudes(const CExpData* pRecord) {
    const int L = pRecord->GetFFTDataSize();
    // The clamp keeps a negative count from becoming a huge unsigned size. If the real or
    // imaginary part holds fewer than L values, the rest of the result stays 0.
    std::vector<double> v(static_cast<std::size_t>(std::max(L, 0)), 0.0);
    const auto& re = pRecord->GetRealPart();
    const auto& im = pRecord->GetImagPart();
    for (int i = 0; i < L && static_cast<std::size_t>(i) < re.size() && static_cast<std::size_t>(i) < im.size(); ++i)
        v[static_cast<std::size_t>(i)] = std::sqrt(static_cast<double>(re[i]) * re[i] + static_cast<double>(im[i]) * im[i]);
    return v;
}

// The bands' lines: calls f(l) for every line l counted in band b.
template <class F>
int ScanBand(int n, float df, const COctaveManager& bands, int b, F&& f) {
    const double lo = bands.GetLowerFrequency(b), hi = bands.GetUpperFrequency(b);
    int nCounted = 0;
    for (int l = 0; l < n; ++l) {
        const double x = static_cast<double>(static_cast<float>(l) * df);
        if (x > hi) break;
        if (x >= lo) {
            f(l);
            ++nCounted;
        }
    }
    return nCounted;
}

CString SlotName(CSEAParamElement* pElement, int i) {
    CExpProject* pProject = pElement->GetExpProject();
    return pProject ? pProject->GetSubsystemName(i) : CString();
}

}  // namespace

// Passing null switches coherence off: CoherencePlot and CoherenceDiagnosis then return false.
void SetCoherenceFunction(CoherenceFn fn) { g_coherence = fn; }
CoherenceFn GetCoherenceFunction() { return g_coherence; }

// ---- tree and commands --------------------------------------------------------------------------------

bool IsDeleteOffered(int nKind) {
    // A deny list: any kind not named here, a new one included, is offered for deletion.
    switch (nKind) {
    case 3: case 4: case 6: case 7: case 8: case 11: case 12: case 13:
        return false;
    default:
        return true;
    }
}

// Edits the list in place in three steps: keep the element types that can be deleted here, settle
// each pictures folder against its pictures, then add the data sets of the same name from the
// other projects. The last step must come after the filter, because it walks the list as it stands
// then.
void FilterDeletion(const std::vector<CExpProject*>& projects, std::vector<CMElement*>& list) {
    auto listed = [&list](const CMElement* p) { return std::find(list.begin(), list.end(), p) != list.end(); };
    // The casts yield null for a null entry, so null pointers are dropped here too and the later
    // steps need not expect them.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [](CMElement* p) {
                                  return !dynamic_cast<CExpDataSet*>(p) && !dynamic_cast<CPictureElement*>(p) &&
                                         !dynamic_cast<CPicturesFolder*>(p);
                              }),
               list.end());
    for (CExpProject* pProject : projects) {
        CPicturesFolder* pFolder = pProject ? pProject->GetPicturesFolder() : nullptr;
        if (!pFolder) continue;
        auto isPicture = [pFolder](CMElement* p) { return p && p->GetParent() == pFolder; };
        // A listed folder stands for its pictures, so they are taken out. The list then does not
        // hold a folder together with its own children.
        if (listed(pFolder)) {
            list.erase(std::remove_if(list.begin(), list.end(), isPicture), list.end());
        } else if (pFolder->GetChildCount() > 0) {
            bool bAll = true;
            // If all pictures of a folder are listed, the folder replaces them: three of three
            // leave just the folder, two of three stay as two pictures. The child count test
            // before this keeps an empty folder from passing as fully listed.
            for (int i = 0; i < pFolder->GetChildCount(); ++i) bAll = bAll && listed(pFolder->GetChild(i));
            if (bAll) {
                list.erase(std::remove_if(list.begin(), list.end(), isPicture), list.end());
                list.push_back(pFolder);
            }
        }
    }
    // Fixes the end before twins are appended, so an appended twin is not searched for twins of
    // its own. The loop uses an index because push_back may move the vector's storage.
    const std::size_t nOwn = list.size();
    for (std::size_t k = 0; k < nOwn; ++k) {
        auto* pSet = dynamic_cast<CExpDataSet*>(list[k]);
        CExcitation* pExcitation = pSet ? pSet->GetExcitation() : nullptr;
        CExpProject* pOwner = pSet ? pSet->GetProject() : nullptr;
        if (!pExcitation) continue;
        for (CExpProject* pProject : projects) {
            if (!pProject || pProject == pOwner) continue;
            for (int e = 0; e < pProject->GetChildCount(); ++e) {
                auto* pOther = dynamic_cast<CExcitation*>(pProject->GetChild(e));
                // Twins are matched by name, of the excitation and then of the data set, not by
                // position, so the projects may hold them in different order.
                if (!pOther || pOther->GetName() != pExcitation->GetName()) continue;
                for (int d = 0; d < pOther->GetDataSetCount(); ++d) {
                    CExpDataSet* pTwin = pOther->GetDataSet(d);
                    // The listed test keeps out a twin that was selected itself or was already
                    // added for another set, so this step adds no duplicates.
                    if (pTwin && pTwin->GetName() == pSet->GetName() && !listed(pTwin)) list.push_back(pTwin);
                }
            }
        }
    }
}

// Trigger type 0 is what counts as an impact source; TransferFunctionReport makes the same test
// before it writes a source's table.
bool HasImpactSource(const CExpProject* pProject) {
    const CDAQExperiment* pExp = pProject ? pProject->GetExperiment() : nullptr;
    if (!pExp) return false;
    for (int i = 0; i < pExp->GetSourceCount(); ++i)
        if (pExp->GetTriggerType(i) == 0) return true;
    return false;
}

bool IsExcitationWithData(const CMElement* pElement) {
    const auto* p = dynamic_cast<const CExcitation*>(pElement);
    return p && p->GetDataSetCount() > 0;
}

// Writes one table per source of trigger type 0, with a row per band and a column per pair of
// source point and response point in the same subsystem, then a closing table of averages per
// source. Returns an empty string if the experiment, its options, its bands or a valid band range
// is missing.
CString TransferFunctionReport(CExpProject* pProject) {
    CDAQExperiment* pExp = pProject ? pProject->GetExperiment() : nullptr;
    CDAQOptions* pOptions = pExp ? pExp->GetOptions() : nullptr;
    if (!pExp || !pOptions || !pExp->GetOctaveManager()) return CString();
    // The band magnitudes read below come from the spectra, so the transform has to run first.
    // Here null stands where other callers pass an excitation or a record.
    pProject->DoFFT(nullptr, TRUE, FALSE);
    const int s0 = pOptions->StartFreqIndex, e0 = pOptions->EndFreqIndex;
    // Both ends are inclusive: indices 5 to 20 are 16 bands. The check that follows keeps u inside
    // pFirst and pCount, which are indexed by the absolute band number.
    const int B = e0 - s0 + 1;
    if (s0 < 0 || B <= 0 || e0 >= CExpProject::kBandTableSize) return CString();
    CMOctaveManager bands(pExp->GetOctaveManager());
    bands.Init(pExp->GetOctaveManager());
    const int* pFirst = pProject->GetBandFirstLine();
    const int* pCount = pProject->GetBandLineCount();
    const int nSources = std::min(pExp->GetSourceCount(), 4);
    // Holds the averages by source and by band counted from s0. Entries that are never set, such
    // as those of a source with another trigger type, print as 0.
    std::vector<std::vector<double>> table(static_cast<std::size_t>(std::max(nSources, 0)),
                                           std::vector<double>(static_cast<std::size_t>(B), 0.0));
    CString t, s;
    for (int i = 0; i < nSources; ++i) {
        if (pExp->GetTriggerType(i) != 0) continue;
        const int L = pExp->GetExcitationCount(i), R = pProject->GetMemberCount(i);
        const CString strName = pProject->GetSubsystemName(i);
        s.Format("\r\nTransfer Function : Src(%s), Res(%s)\r\nFreq(Hz)", strName.GetString(), strName.GetString());
        t += s;
        for (int n = 1; n <= L; ++n)
            for (int r = 1; r <= R; ++r) {
                s.Format("\tLP#%1d(Src)->LP#%1d(Res)", n, r);
                t += s;
            }
        t += "\r\n";
        for (int u = s0; u <= e0; ++u) {
            s.Format("%g", bands.GetCentre(u));
            t += s;
            double dSum = 0.0;
            int nEntered = 0;
            for (int n = 0; n < L; ++n) {
                CExcitation* pExcitation = pProject->FindExcitation(i, n);
                if (!pExcitation) continue;
                for (int r = 0; r < R; ++r) {
                    const int D = pExcitation->GetDataSetCount();
                    if (D < 1 || !pFirst || !pCount) {
                        // The placeholder has the width of a number, 13 characters, to keep the
                        // columns aligned. It does not enter the band's average.
                        s.Format("\t%13s", "---");
                        t += s;
                        continue;
                    }
                    double T = 0.0;
                    for (int d = 0; d < D; ++d) {
                        CExpDataSet* pSet = pExcitation->GetDataSet(d);
                        const CExpData* pSource = pSet ? pSet->GetSourceRecord() : nullptr;
                        const CExpData* pResponse = pSet ? pSet->FindResponseData(i, r) : nullptr;
                        if (!pSource || !pResponse) continue;
                        // Each data set adds its own ratio of response to source, so ratios are
                        // averaged, not magnitudes: 0.2 and 0.4 from two sets give 0.3. A source
                        // magnitude of 0 adds nothing, which avoids the division.
                        const double dSource = pSource->GetBandMagnitude(pFirst[u], pCount[u], 0);
                        if (dSource != 0.0) T += pResponse->GetBandMagnitude(pFirst[u], pCount[u], 0) / dSource;
                    }
                    T /= D;
                    s.Format("\t%13.5e", T);
                    t += s;
                    // The pair whose source and response point are the same enters the average
                    // only if IPMI is 1 for this source. With three points on each side, that
                    // makes 9 pairs with it and 6 without.
                    if (pOptions->IPMI[i] == 1 || r != n) {
                        dSum += T;
                        ++nEntered;
                    }
                }
            }
            t += "\r\n";
            if (nEntered > 0) table[static_cast<std::size_t>(i)][static_cast<std::size_t>(u - s0)] = dSum / nEntered;
        }
    }
    s.Format("\r\nTransfer Function Average :\r\nIPMI[0] = %d, IPMI[1] = %d\r\nFreq\t%s\t%s\r\n", pOptions->IPMI[0],
             pOptions->IPMI[1], pProject->GetSubsystemName(0).GetString(), pProject->GetSubsystemName(1).GetString());
    t += s;
    for (int g = 0; g < B; ++g) {
        s.Format("%g", bands.GetCentre(s0 + g));
        t += s;
        for (int i = 0; i < nSources; ++i) {
            s.Format("\t%13.5e", table[static_cast<std::size_t>(i)][static_cast<std::size_t>(g)]);
            t += s;
        }
        t += "\r\n";
    }
    return t;
}

// Elements of other types are skipped, and the result counts the data sets actually written. The
// end line follows each set, the last one included.
int WriteDataSetsText(CArchive& ar, const std::vector<CMElement*>& elements) {
    int n = 0;
    for (CMElement* p : elements) {
        const auto* pSet = dynamic_cast<const CExpDataSet*>(p);
        if (!pSet) continue;
        pSet->WriteText(ar);
        ar.WriteString(kDataSetEndLine);
        ++n;
    }
    return n;
}

// Reads a data set and then one separator line, over and over. The separator's text is not
// compared, it just has to be there. Failing to read a separator ends the loop normally, while
// failing to read a data set sets bFailed; the count then covers the sets before it. A null
// excitation gives 0 without failure.
int ReadDataSetsText(CExcitation* pExcitation, CArchive& ar, bool& bFailed) {
    bFailed = false;
    if (!pExcitation) return 0;
    int n = 0;
    for (;;) {
        if (!pExcitation->ReadDataSetText(ar)) {
            bFailed = true;
            break;
        }
        ++n;
        CString strSeparator;
        if (!ar.ReadString(strSeparator)) break;
    }
    return n;
}

// ---- frame ------------------------------------------------------------------------------------------------

CFrameLayout FrameLayout(int W, int H) {
    CFrameLayout l;
    l.cxTree = W / 4;
    l.cyTree = H;
    // Divides before multiplying, so the right part is exactly three times the tree's width: W =
    // 1023 gives 255 and 765. The two can fall up to 3 pixels short of W.
    l.cxRight = (W / 4) * 3;
    l.cyRight = H / 2;
    return l;
}

void FrameSizeInClient(int cxClient, int cyClient, int& cx, int& cy) {
    // The casts cut off the fraction: a client width of 1001 gives 600.
    cx = static_cast<int>(cxClient * 0.6);
    cy = static_cast<int>(cyClient * 0.8);
}

// ---- data view ----------------------------------------------------------------------------------------------

bool TimePlot(const CExpData* pRecord, CGraphModel& g) {
    if (!pRecord) return false;
    const float fs = pRecord->GetSamplingRate();
    const int n = pRecord->GetRawDataSize();
    // Without a sampling rate there is no time axis (the step would be infinite); a record
    // without samples still shows its titled, empty plot.
    if (!(fs > 0.0f) || n < 0) return false;
    g = CGraphModel(CGraphModel::Scientific);
    g.SetSubsets(1);
    g.SetPoints(n);
    // Milliseconds per sample, to match the axis label: 2000 Hz gives 0.5.
    const float step = 1000.0f / fs;
    float x = 0.0f;
    for (int i = 0; i < n; ++i) {
        g.SetX(0, i, x);
        g.SetY(0, i, pRecord->GetSamples()[i]);
        x += step;
    }
    g.m_nPlottingMethod = PEGPM_LINE;
    g.m_x.bLog = false;
    g.m_y.bLog = false;
    g.m_strMainTitle = pRecord->GetName() + " (Time Domain)";
    g.m_x.label = "Time[ms]";
    return true;
}

void LinePlot(const std::vector<double>& values, float df, CGraphModel& g) {
    const int L = static_cast<int>(values.size());
    g.SetSubsets(1);
    g.SetPoints(std::max(L - 1, 0));
    double lo = 1e10, hi = 0.0;
    float x = 0.0f;
    for (int i = 1; i < L; ++i) {
        x += df;
        const double v = values[static_cast<std::size_t>(i)];
        g.SetX(0, i - 1, x);
        g.SetY(0, i - 1, v);
        if (v > 0.0) {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    }
    g.m_x.bLog = true;
    g.m_x.nManual = 3;
    g.m_x.fMin = 1.0;
    // With df = 10 and 400 lines the upper end is 4000 Hz, which moves the axis limit to 10000.
    g.m_x.fMax = DecadeAbove(static_cast<double>(df) * L);
    LogAxis(g.m_y, lo, hi);
}

// Plots one point per band, the mean of the lines inside it: magnitudes 1, 2 and 3 give 2. Like
// LinePlot, it expects a graph that the caller has already reset.
void BandPlot(const std::vector<double>& values, float df, const COctaveManager& bands, CGraphModel& g) {
    const int nBands = bands.GetCount();
    g.SetSubsets(1);
    g.SetPoints(nBands);
    double lo = 1e10, hi = 0.0;
    int nNext = 0;
    for (int b = 0; b < nBands; ++b) {
        double dSum = 0.0;
        const int nCounted = ScanBand(static_cast<int>(values.size()), df, bands, b,
                                      [&](int l) { dSum += values[static_cast<std::size_t>(l)]; });
        // At low frequencies a band can be narrower than the line spacing and hold no line. It is
        // skipped, and nNext packs the remaining points without a gap.
        if (nCounted == 0) continue;
        const double dMean = dSum / nCounted;
        g.SetX(0, nNext, bands.GetFrequency(b));
        g.SetY(0, nNext, dMean);
        ++nNext;
        if (dMean > 0.0) {
            lo = std::min(lo, dMean);
            hi = std::max(hi, dMean);
        }
    }
    g.m_nPlottingMethod = PEGPM_POINTSPLUSLINE;
    g.m_x.bLog = true;
    if (nBands > 0 && bands.GetFrequency(0) > 0.0) {
        g.m_x.nManual = 3;
        g.m_x.fMin = DecadeBelow(bands.GetFrequency(0));
        g.m_x.fMax = DecadeAbove(bands.GetFrequency(nBands - 1));
    }
    LogAxis(g.m_y, lo, hi);
}

bool SpectrumPlot(CExpProject* pProject, CExpData* pRecord, int nBandType, CGraphModel& g) {
    if (!pProject || !pRecord) return false;
    // The transform runs just for this record, and only if its spectrum is not there yet.
    if (!pRecord->IsFFTFinished()) pProject->DoFFT(pRecord, TRUE, FALSE);
    g = CGraphModel(CGraphModel::Scientific);
    const int L = pRecord->GetFFTDataSize();
    g.m_strMainTitle = pRecord->GetName() + " (Freq. Domain)";
    g.m_x.label = "Frequency[Hz]";
    // No spectrum is not an error: the caller gets an empty plot that still has its title and axis
    // label.
    if (L <= 0) return true;
    // The lines cover the range up to half the sampling rate: 8000 Hz and 400 lines give 10 Hz.
    const float df = pProject->m_fSamplingRate / static_cast<float>(L) * 0.5f;
    const std::vector<double> v = Magnitudes(pRecord);
    const CDAQExperiment* pExp = pProject->GetExperiment();
    // Without an octave manager a request for bands falls back to single lines.
    if (nBandType != 0 && pExp && pExp->GetOctaveManager())
        BandPlot(v, df, *pExp->GetOctaveManager(), g);
    else
        LinePlot(v, df, g);
    return true;
}

// Call this after TimePlot or SpectrumPlot. Both replace the whole graph and would wipe these
// settings, and the manual limits here are meant to override the ones they chose. The record must
// not be null.
void ChannelDecorations(const CExpData* pRecord, const CExpOptions& options, CGraphModel& g) {
    g.SetSubsetPointType(0, PEPT_NONE);
    g.SetSubsetColor(0, RGB(0, 0, 192));
    const CExpDataSet* pSet = pRecord->GetDataSet();
    const CExcitation* pExcitation = pSet ? pSet->GetExcitation() : nullptr;
    g.m_strSubTitle.Format("Src:%s, %s", pExcitation ? pExcitation->GetName().GetString() : "",
                           pSet ? pSet->GetName().GetString() : "");
    g.m_y.label = SensorUnit(pRecord);
    if (options.ManualX == 1) {
        g.m_x.nManual = 3;
        g.m_x.fMin = options.AxisXMin;
        g.m_x.fMax = options.AxisXMax;
    }
    const int nKind = pRecord->GetID();
    // The record's kind decides which pair of limits applies, force or response; any other kind
    // keeps the range the plot function set.
    if (nKind == kKindForce && options.ManualForce == 1) {
        g.m_y.nManual = 3;
        g.m_y.fMin = options.ForceYMin;
        g.m_y.fMax = options.ForceYMax;
    }
    if ((nKind == 3 || nKind == 11 || nKind == 12 || nKind == 13) && options.ManualResponse == 1) {
        g.m_y.nManual = 3;
        g.m_y.fMin = options.ResponseYMin;
        g.m_y.fMax = options.ResponseYMax;
    }
}

// The index a runs through the points of subsystem 0 and then those of subsystem 1. With three
// points in subsystem 0, a = 4 becomes k = 1, l = 1 and is titled LP#2. Experiment kinds other
// than 0 and 1 are refused.
bool CoherencePlot(CExpProject* pProject, CExcitation* pExcitation, int a, int nBandType, CGraphModel& g) {
    if (a < 0 || !pProject || !pExcitation) return false;
    const int nKind = ExpKind(pProject);
    if (nKind != 0 && nKind != 1) return false;
    const int d = pProject->GetMemberCount(0);
    const int k = a < d ? 0 : 1;
    const int l = a < d ? a : a - d;
    const int n = pProject->DoFFT(pExcitation, TRUE, FALSE);
    if (n <= 0 || !g_coherence) return false;
    std::vector<float> coherence(static_cast<std::size_t>(n), 0.0f);
    if (!g_coherence(pProject, pExcitation, k, l, coherence.data(), n)) return false;
    const float df = pProject->m_fSamplingRate / static_cast<float>(n) * 0.5f;
    g = CGraphModel(CGraphModel::Scientific);
    const std::vector<double> v(coherence.begin(), coherence.end());
    const CDAQExperiment* pExp = pProject->GetExperiment();
    if (nBandType != 0 && pExp && pExp->GetOctaveManager())
        BandPlot(v, df, *pExp->GetOctaveManager(), g);
    else
        LinePlot(v, df, g);
    g.m_strMainTitle.Format("%s - LP#%d (Coherence)", pProject->GetSubsystemName(k).GetString(), l + 1);
    g.m_strSubTitle.Format("Src:%s", pExcitation->GetName().GetString());
    g.m_x.label.Empty();
    g.m_y.label.Empty();
    g.m_x.bLog = true;
    // Has to follow the plot call, which fits a logarithmic y axis to the data. Coherence is shown
    // on a fixed linear scale from 0 to 1.
    LinearAxis(g.m_y, 0.0, 1.0);
    return true;
}

// ---- diagnosis view ------------------------------------------------------------------------------------

CExpData* AddressBar(CExpDataSet* pSet, int a) {
    // Finds the response record behind position a, with the same split between subsystems 0 and 1
    // as CoherencePlot. In an experiment of kind 2 the positions all belong to the excitation's
    // source subsystem, so a is used unchanged.
    CExpProject* pProject = pSet ? pSet->GetProject() : nullptr;
    CExcitation* pExcitation = pSet ? pSet->GetExcitation() : nullptr;
    if (!pProject || a < 0) return nullptr;
    if (ExpKind(pProject) == 2) return pExcitation ? pSet->FindResponseData(pExcitation->GetSourceIndex(), a) : nullptr;
    const int b = pProject->GetMemberCount(0);
    return a < b ? pSet->FindResponseData(0, a) : pSet->FindResponseData(1, a - b);
}

// Draws one bar per response point: peak times sensitivity in mode 1, peak value in mode 2,
// integral of the square in mode 3. Groups are subsystems and become subsets; each one fills its
// own stretch of the points and stays 0 elsewhere, so the bars stand side by side.
bool DataSetDiagnosis(CExpDataSet* pSet, int nMode, CPlot& plot) {
    CExpProject* pProject = pSet ? pSet->GetProject() : nullptr;
    CExcitation* pExcitation = pSet ? pSet->GetExcitation() : nullptr;
    if (!pProject || !pExcitation || nMode < 1 || nMode > 3) return false;
    const bool bIE = ExpKind(pProject) == 2;
    int G = bIE ? 1 : std::min(SlotCount(pProject), 2);
    const int c = bIE ? std::max(pExcitation->GetSourceIndex(), 0) : 0;
    int N = 0;
    for (int k = 0; k < 4; ++k)
        for (int l = 0; l < pProject->GetMemberCount(k); ++l)
            if (pSet->FindResponseData(k, l)) ++N;
    const int b = pProject->GetMemberCount(0);
    // One extra row and column are reserved for the hammer bar, which is added before G and N
    // grow.
    const int nGroupsMax = G + 1;
    std::vector<std::vector<double>> values(static_cast<std::size_t>(nGroupsMax));
    std::vector<std::vector<CString>> labels(static_cast<std::size_t>(nGroupsMax));
    std::vector<CString> units(static_cast<std::size_t>(nGroupsMax));
    for (auto& v : values) v.assign(static_cast<std::size_t>(N + 1), 0.0);
    for (auto& v : labels) v.assign(static_cast<std::size_t>(N + 1), CString());
    auto collect = [&](const CExpData* pRecord, int i, int j) {
        const CHANNELINFO& info = pRecord->GetSensorInfo();
        double& v = values[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
        if (nMode == 1) {
            v = PeakAbs(pRecord) * info.m_fSensitivity;
            labels[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)].Format("%5.1f", static_cast<double>(info.m_fRange));
        } else if (nMode == 2) {
            v = PeakAbs(pRecord);
        } else {
            v = SquareIntegral(pRecord);
        }
        units[static_cast<std::size_t>(i)] = SensorUnit(pRecord);
    };
    // Group 1 starts at point b: with b = 3, j = 4 reads point 1 of the second subsystem. The loop
    // also asks for indices outside a subsystem and counts on null for them.
    for (int i = 0; i < G; ++i)
        for (int j = 0; j < N; ++j)
            if (const CExpData* pRecord = pSet->FindResponseData(c + i, j - i * b)) collect(pRecord, i, j);
    bool bHammer = false;
    if (nMode == 1) {
        const CExpData* pSource = pSet->GetSourceRecord();
        // The source is added in mode 1 alone, and only if it is a force record. It gets a group
        // and a point of its own at the end, so it overlaps no response bar.
        if (pSource && pSource->GetID() == kKindForce) {
            collect(pSource, G, N);
            ++G;
            ++N;
            bHammer = true;
        }
    }
    plot = CPlot();
    CGraphModel& g = plot.graph;
    g = CGraphModel(CGraphModel::Graph2D);
    g.m_nPlottingMethod = PEGPM_BAR;
    g.SetSubsets(G);
    g.SetPoints(N);
    plot.subsetAxis.assign(static_cast<std::size_t>(G), 0);
    for (int i = 0; i < G; ++i) {
        const bool bIsHammer = bHammer && i == G - 1;
        g.SetSubsetColor(i, bIsHammer ? kGroupColours[2] : kGroupColours[std::min(i, 2)]);
        g.SetSubsetLabel(i, bIsHammer ? CString("Hammer") : pProject->GetSubsystemName(c + i));
        // The second subset belongs to the right axis, whatever it is; the others, a third one
        // included, use the left.
        if (i == 1) plot.subsetAxis[1] = 1;
        for (int j = 0; j < N; ++j) g.SetY(i, j, values[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]);
    }
    for (int j = 0; j < N; ++j) g.SetPointLabel(j, CString());
    auto setAxis = [&](int i, double lo, double hi, const CString& label) {
        if (i == 0) {
            LogAxis(g.m_y, lo, hi);
            g.m_y.label = label;
        } else if (i == 1) {
            plot.bRightAxis = true;
            LogAxis(plot.right, lo, hi);
            plot.right.label = label;
        }
    };
    if (nMode == 1) {
        // FLT_MIN is the smallest normal positive float, not a negative number. If no value is
        // positive, lo stays above hi and LogAxis falls back to an automatic range.
        double lo = FLT_MAX, hi = FLT_MIN;
        for (int i = 0; i < G; ++i)
            for (int j = 0; j < N; ++j) {
                const double v = values[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
                // A value of 0 cannot appear on a logarithmic axis, and here it also marks a point
                // of another group, so it gets no note.
                if (v <= 0.0) continue;
                lo = std::min(lo, v);
                hi = std::max(hi, v);
                CGraphAnnotation note;
                note.x = j + 1;
                note.y = v;
                note.nType = 14;
                note.color = g.GetSubsetColor(i);
                note.text = labels[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
                g.m_annotations.push_back(note);
            }
        // Both axes get the same range, so bars of different subsets can be compared by height.
        // setAxis ignores a third group, which has no axis of its own.
        for (int i = 0; i < G; ++i) setAxis(i, lo, hi, "Max Voltage, mv");
    } else {
        std::vector<double> lo(static_cast<std::size_t>(G), FLT_MAX), hi(static_cast<std::size_t>(G), FLT_MIN);
        for (int i = 0; i < G; ++i)
            for (int j = 0; j < N; ++j) {
                const double v = values[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
                if (v <= 0.0) continue;
                lo[static_cast<std::size_t>(i)] = std::min(lo[static_cast<std::size_t>(i)], v);
                hi[static_cast<std::size_t>(i)] = std::max(hi[static_cast<std::size_t>(i)], v);
            }
        // Groups in the same unit share one range so that their bars compare: minima of 0.2 and
        // 0.05 both become 0.05. With different units each axis keeps its own range.
        if (G >= 2 && units[0] == units[1]) {
            lo[0] = lo[1] = std::min(lo[0], lo[1]);
            hi[0] = hi[1] = std::max(hi[0], hi[1]);
        }
        for (int i = 0; i < G; ++i) {
            CString label;
            if (nMode == 2)
                label.Format("Max Value, %s", units[static_cast<std::size_t>(i)].GetString());
            else
                label.Format("Int. Value, (%s)^2 s", units[static_cast<std::size_t>(i)].GetString());
            setAxis(i, lo[static_cast<std::size_t>(i)], hi[static_cast<std::size_t>(i)], label);
        }
    }
    g.m_strMainTitle.Format("Src:%s, %s", pExcitation->GetName().GetString(), pSet->GetName().GetString());
    g.m_strSubTitle.Empty();
    g.m_x.label.Empty();
    return true;
}

// The average runs over all counted lines, so a wide band weighs more, while the minimum is the
// smallest band mean and not the smallest line. Two lines of 0.9 and 0.7 in one band and four of
// 0.5 in another give an average of 3.6 / 6 = 0.6 and a minimum of 0.5. If no band holds a line,
// the average is 0 and the minimum stays 1e10.
void BandStatistics(const float* pValues, int n, float df, const COctaveManager& bands, double& dAverage,
                    double& dMinimum) {
    dAverage = 0.0;
    dMinimum = 1e10;
    double dTotal = 0.0;
    int nTotal = 0;
    for (int b = 0; b < bands.GetCount(); ++b) {
        double dSum = 0.0;
        const int nCounted = ScanBand(n, df, bands, b, [&](int l) { dSum += pValues[l]; });
        if (nCounted == 0) continue;
        dTotal += dSum;
        nTotal += nCounted;
        dMinimum = std::min(dMinimum, dSum / nCounted);
    }
    if (nTotal > 0) dAverage = dTotal / nTotal;
}

// Shows average and minimum coherence as two bars per response point. Experiments of kind 2 and
// excitations without data sets are refused, but a transform without lines still gives a titled
// plot with no points.
bool CoherenceDiagnosis(CExpProject* pProject, CExcitation* pExcitation, CPlot& plot) {
    if (!pProject || !pExcitation || pExcitation->GetDataSetCount() == 0 || ExpKind(pProject) == 2) return false;
    if (!g_coherence) return false;
    plot = CPlot();
    CGraphModel& g = plot.graph;
    g = CGraphModel(CGraphModel::Graph2D);
    g.SetSubsets(2);
    g.SetSubsetLabel(0, "Average");
    g.SetSubsetLabel(1, "Minimum in octave band");
    g.SetSubsetColor(0, RGB(255, 0, 0));
    g.SetSubsetColor(1, RGB(0, 0, 255));
    plot.subsetAxis.assign(2, 0);
    const int n = pProject->DoFFT(pExcitation, TRUE, FALSE);
    const CDAQExperiment* pExp = pProject->GetExperiment();
    struct Point {
        double avg, min;
        CString label, note;
    };
    std::vector<Point> points;
    if (n > 0 && pExp && pExp->GetOctaveManager()) {
        const float df = pProject->m_fSamplingRate / static_cast<float>(n) * 0.5f;
        // One buffer serves all points, so the coherence function must fill all n values whenever
        // it reports success.
        std::vector<float> coherence(static_cast<std::size_t>(n));
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < pProject->GetMemberCount(i); ++j) {
                // A point without coherence is left out altogether, so positions in the plot count
                // the points found, not the members of the subsystems.
                if (!g_coherence(pProject, pExcitation, i, j, coherence.data(), n)) continue;
                Point p;
                BandStatistics(coherence.data(), n, df, *pExp->GetOctaveManager(), p.avg, p.min);
                p.label.Format("%s - LP#%d", pProject->GetSubsystemName(i).GetString(), j + 1);
                // The sensor range in the note comes from the first data set alone; 0.0 is shown
                // if that set has no record for this point.
                const CExpDataSet* pFirst = pExcitation->GetDataSet(0);
                const CExpData* pRecord = pFirst ? pFirst->FindResponseData(i, j) : nullptr;
                p.note.Format("|lx%6.1f", pRecord ? static_cast<double>(pRecord->GetSensorInfo().m_fRange) : 0.0);
                points.push_back(p);
            }
    }
    g.SetPoints(static_cast<int>(points.size()));
    for (std::size_t k = 0; k < points.size(); ++k) {
        const int j = static_cast<int>(k);
        g.SetY(0, j, points[k].avg);
        g.SetY(1, j, points[k].min);
        g.SetPointLabel(j, points[k].label);
        CGraphAnnotation note;
        // A height of 1.05 puts the note just above a full bar of 1.0 and below the axis end of
        // 1.2, which leaves room for it.
        note.x = j + 1.1;
        note.y = 1.05;
        note.nType = 0;
        note.text = points[k].note;
        g.m_annotations.push_back(note);
    }
    g.m_nPlottingMethod = PEGPM_BAR;
    LinearAxis(g.m_y, 0.0, 1.2);
    g.m_strMainTitle.Format("Coherence [Src:%s]", pExcitation->GetName().GetString());
    return true;
}

// The copy comes first because it overwrites the whole graph, the right axis included. Subsets
// without an entry in subsetAxis keep what the copied graph says.
void ToGraph(const CPlot& plot, CGraphModel& graph) {
    graph = plot.graph;
    graph.m_bRightAxis = plot.bRightAxis;
    graph.m_y2 = plot.right;
    for (std::size_t s = 0; s < plot.subsetAxis.size(); ++s) graph.SetSubsetAxis(static_cast<int>(s), plot.subsetAxis[s]);
}

// ---- parameter panel --------------------------------------------------------------------------------

namespace {

// A pair of subsystem indices and the y axis its curve belongs to: 0 is left, 1 is right.
struct Slot {
    int i, j, axis;
};

// One curve of pair (i, j) on axis x as subset s: band centres above 0 with the value, or the
// marker for a value that is not positive.
void Curve(CSEAParamElement* pElement, const Slot& slot, int s, CPlot& plot, double lo[2], double hi[2]) {
    CGraphModel& g = plot.graph;
    int p = 0;
    for (int b = pElement->GetFirstBand(); b <= pElement->GetLastBand(); ++b) {
        const double f = pElement->GetBandCentre(b);
        // The x axis is logarithmic, so bands without a positive centre are skipped, and p keeps
        // the remaining points contiguous.
        if (f <= 0.0) continue;
        double v = pElement->GetValue(slot.i, slot.j, b);
        if (v > 0.0) {
            lo[slot.axis] = std::min(lo[slot.axis], v);
            hi[slot.axis] = std::max(hi[slot.axis], v);
        } else {
            // lo and hi are not updated here, so the marker does not stretch the axis range.
            v = static_cast<double>(static_cast<float>(kParamMarker));
        }
        g.SetX(s, p, f);
        g.SetY(s, p, v);
        ++p;
    }
    if (slot.i == slot.j)
        g.SetSubsetLabel(s, SlotName(pElement, slot.i));
    else {
        CString s2;
        s2.Format("%s -> %s", SlotName(pElement, slot.i).GetString(), SlotName(pElement, slot.j).GetString());
        g.SetSubsetLabel(s, s2);
    }
}

}  // namespace

// The element's kind chooses which pairs are drawn, in what order and on which axis. Pairs whose
// calculation flag is 0 are passed over, so a subset's number follows from the flags as well as
// from the slot list. False can also come back after the plot was set up, when no curve was drawn.
bool ParameterPlot(CSEAParamElement* pElement, CPlot& plot) {
    if (!pElement) return false;
    const int nKind = pElement->GetID();
    CExpProject* pProject = pElement->GetExpProject();
    const bool bIE = ExpKind(pProject) == 2;
    // The default puts the diagonal pairs on the left axis and the cross pairs on the right. Kinds
    // 8 and 15 use it unchanged; their empty branch below keeps them out of the final else, which
    // allows a single axis and refuses experiments of kind 2.
    std::vector<Slot> slots = {{0, 0, 0}, {1, 1, 0}, {0, 1, 1}, {1, 0, 1}};
    bool bTwoAxes = true;
    if (nKind == 7 || nKind == 19 || nKind == 20) {
        if (bIE) {
            slots = {{0, 0, 0}, {1, 1, 0}, {2, 2, 0}, {3, 3, 0}};
            bTwoAxes = false;
        } else {
            // Grouped by the first index: the curves of subsystem 0 go left and those of subsystem
            // 1 go right.
            slots = {{0, 0, 0}, {0, 1, 0}, {1, 1, 1}, {1, 0, 1}};
        }
    } else if (nKind == 8 || nKind == 15) {
    } else if (nKind == 16) {
        slots = {{0, 0, 0}, {0, 1, 0}, {1, 1, 1}, {1, 0, 1}};
    } else {
        if (bIE) return false;
        bTwoAxes = false;
    }
    plot = CPlot();
    CGraphModel& g = plot.graph;
    int nSubsets = 0;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (pElement->GetCalcFlag(i, j) != 0) ++nSubsets;
    // Only the two-axis kinds stop here; a single-axis kind without flags goes on and leaves a
    // titled, empty plot.
    if (bTwoAxes && nSubsets == 0) return false;
    const int nPoints = std::max(pElement->GetLastBand() - pElement->GetFirstBand() + 1, 0);
    g.SetSubsets(std::max(nSubsets, 1));
    g.SetPoints(nPoints);
    g.m_strMainTitle = pElement->GetName();
    g.m_x.label = "Frequency, Hz";
    double lo[2] = {1e300, 1e300}, hi[2] = {0.0, 0.0};
    int s = 0;
    for (const Slot& slot0 : slots) {
        if (pElement->GetCalcFlag(slot0.i, slot0.j) == 0 || s >= nSubsets) continue;
        Slot slot = slot0;
        if (!bTwoAxes) slot.axis = 0;
        Curve(pElement, slot, s, plot, lo, hi);
        // Pushed once per drawn curve, so that entry s describes subset s.
        plot.subsetAxis.push_back(slot.axis);
        g.SetSubsetColor(s, kCurveColours[s % 4]);
        g.SetSubsetPointType(s, PEPT_TRIANGLE);
        ++s;
    }
    // This must come after the loop, because Curve has already labelled the subset by its pair.
    if (nKind == 15 && s > 2) g.SetSubsetLabel(2, "Reciprocity");
    if (nKind == 16) {
        const int nLabels = std::min(s, 4);
        // Labels go by drawing position: subsets 0 and 1 name subsystem 0, subsets 2 and 3 name
        // subsystem 1, in line with the slot order for this kind.
        const char* patterns[4] = {"Re{Z} [%s]", "|Z| [%s]", "Re{Z} [%s]", "|Z| [%s]"};
        for (int k = 0; k < nLabels; ++k) {
            CString t;
            t.Format(patterns[k], SlotName(pElement, k < 2 ? 0 : 1).GetString());
            g.SetSubsetLabel(k, t);
        }
    }
    // Axes.
    const int nFirst = pElement->GetFirstBand(), nLast = pElement->GetLastBand();
    double fFirst = pElement->GetBandCentre(nFirst), fLast = pElement->GetBandCentre(nLast);
    // The logarithms below need a positive value; 1 Hz makes the axis start at 1.
    if (fFirst <= 0.0) fFirst = 1.0;
    if (fLast <= 0.0) fLast = 1.0;
    g.m_x.bLog = true;
    g.m_x.nManual = 3;
    g.m_x.fMin = std::pow(10.0, std::trunc(std::log10(fFirst)));
    // Truncating and adding one always ends above the last band: 5000 Hz gives 10000, and 1000 Hz
    // also gives 10000, whereas DecadeAbove would stay at 1000.
    g.m_x.fMax = std::pow(10.0, std::trunc(std::log10(fLast)) + 1.0);
    CString strUnit;
    if (nKind == 6) strUnit = "W";
    if (nKind == 7 || nKind == 19 || nKind == 20) strUnit = "J";
    if (nKind == 16) strUnit = "N s/m";
    for (int axis = 0; axis < 2; ++axis) {
        CGraphModel::Axis& y = axis == 0 ? g.m_y : plot.right;
        y.label = (nKind == 15 && axis == 0) ? CString("modes/(rad/s)") : strUnit;
        if (nKind == 10) {
            LinearAxis(y, 0.0, 1.0);
        } else {
            y.bLog = true;
            // A lo still at 1e300 means that no positive value was seen on this axis, which then
            // scales itself.
            if (lo[axis] > 0.0 && hi[axis] > 0.0 && lo[axis] < 1e300) {
                y.nManual = 3;
                y.fMin = DecadeBelow(lo[axis]);
                y.fMax = DecadeAbove(hi[axis]);
            } else {
                y.nManual = 0;
            }
        }
    }
    // The right axis is shown only if a drawn curve uses it; a two-axis kind with left-hand curves
    // alone stays plain.
    plot.bRightAxis = bTwoAxes && std::count(plot.subsetAxis.begin(), plot.subsetAxis.end(), 1) > 0;
    g.m_nPlottingMethod = nKind == 19 ? PEGPM_LINE : PEGPM_POINTSPLUSLINE;
    return s > 0;
}

// Builds a tab-separated table with one row per band. It covers all flagged pairs of the 4 by 4
// grid, not just the ones ParameterPlot draws, and prints values as they are, without a marker for
// those that are not positive.
CString ParameterText(CSEAParamElement* pElement) {
    if (!pElement) return CString();
    CString t, s;
    t.Format("\r\n[%s]\r\n", pElement->GetName().GetString());
    t += "Freq.[Hz]";
    std::vector<std::pair<int, int>> pairs;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            if (pElement->GetCalcFlag(i, j) == 0) continue;
            // Remembers the order of the header's columns, so the rows below follow it without
            // testing the flags again.
            pairs.emplace_back(i, j);
            if (i == j)
                s.Format("\t%s", SlotName(pElement, i).GetString());
            else
                s.Format("\t%s->%s", SlotName(pElement, i).GetString(), SlotName(pElement, j).GetString());
            t += s;
        }
    t += "\r\n";
    for (int b = pElement->GetFirstBand(); b <= pElement->GetLastBand(); ++b) {
        t += CGfxUtil::FormatFrequency(pElement->GetBandCentre(b));
        for (const auto& p : pairs) {
            s.Format("\t%13.5e", pElement->GetValue(p.first, p.second, b));
            t += s;
        }
        t += "\r\n";
    }
    return t;
}

// Draws each column of the check as a curve over the bands, all on the left axis. Values that are
// not positive are still set as points but do not count for the range.
bool CheckPlot(CExpPv2Check* pCheck, CPlot& plot) {
    if (!pCheck) return false;
    plot = CPlot();
    CGraphModel& g = plot.graph;
    const int n = pCheck->GetBandCount();
    g.SetSubsets(CExpPv2Check::kColumns);
    g.SetPoints(n);
    double lo = 1e300, hi = 0.0;
    for (int c = 0; c < CExpPv2Check::kColumns; ++c) {
        for (int p = 0; p < n; ++p) {
            const double v = pCheck->GetColumnValue(p, c);
            g.SetX(c, p, pCheck->GetFrequency(p));
            g.SetY(c, p, v);
            if (v > 0.0) {
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
        }
        g.SetSubsetLabel(c, pCheck->GetColumnName(c));
        g.SetSubsetColor(c, kCheckColours[c]);
        plot.subsetAxis.push_back(0);
    }
    g.SetSubsetPointType(0, PEPT_DIAMOND);
    g.m_strMainTitle = pCheck->GetName();
    g.m_y.label = "P^2, V^2 Ratio";
    g.m_x.label = "Frequency, Hz";
    g.m_nPlottingMethod = PEGPM_POINTSPLUSLINE;
    g.m_x.bLog = true;
    if (n > 0 && pCheck->GetFrequency(0) > 0.0) {
        g.m_x.nManual = 3;
        // Unlike the other plots, both axes here end exactly at the data and are not widened to
        // full decades. Testing n first keeps GetFrequency(n - 1) within the bands.
        g.m_x.fMin = pCheck->GetFrequency(0);
        g.m_x.fMax = pCheck->GetFrequency(n - 1);
    }
    g.m_y.bLog = true;
    // A positive hi also proves that lo was set, so the start value 1e300 cannot reach the axis.
    if (hi > 0.0) {
        g.m_y.nManual = 3;
        g.m_y.fMin = lo;
        g.m_y.fMax = hi;
    }
    return true;
}

}  // namespace ExpWindowModel
