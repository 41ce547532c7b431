/*
 * Turns the measurements around one SEA experiment into curves held in parallel vectors, where one
 * index gives a curve's label, run and band values. Each build function starts with Reset, which
 * takes the band centres and drops the earlier curves, then appends to all three vectors together.
 * The energy ratios come from the experiment's own children, the two energy builds from the
 * sibling experiments that RunsOfKind collects through the parent set. The runs are borrowed
 * pointers whose enabled flag is read again on later queries, so the curves must be rebuilt before
 * a run goes away.
 */
#include "expsea/ExpCompCurves.h"

#include <cmath>

#include "core/HSEAVectorFunction.h"
#include "core/OctaveManager.h"
#include "expsea/HSEAExp.h"
#include "expsea/HSEAExpSet.h"
#include "measure/DAQExperiment.h"

namespace ExpCompCurves_cpp {

// Keeps rounding from moving a difference across a colour limit: 1.0000000005 still counts as 1
// and stays yellow.
constexpr double kDiffTolerance = 1e-9;

// The runs in use of the experiments of that kind in the set of pExp.
std::vector<CDAQExperiment*> RunsOfKind(CHSEAExp* pExp, int nKind) {
    // Stays empty when pExp is null or its parent is not an experiment set; the energy builds then
    // show their placeholder curve.
    std::vector<CDAQExperiment*> runs;
    auto* pSet = pExp ? dynamic_cast<CHSEAExpSet*>(pExp->GetParent()) : nullptr;
    if (!pSet) return runs;
    // The flags are read as they stand: the windows follow the user's marks and change none.
    std::vector<CHSEAExp*> exps;
    pSet->GetExperimentsOfKind(exps, nKind, TRUE);
    for (CHSEAExp* p : exps) {
        // Both levels must be in use: an enabled run below a disabled experiment is left out.
        if (!p->IsEnabled()) continue;
        for (int i = 0; i < p->GetChildCount(); i++) {
            auto* pRun = dynamic_cast<CDAQExperiment*>(p->GetChild(i));
            if (pRun && pRun->IsEnabled() && CHSEAExp::HoldsData(pRun)) runs.push_back(pRun);
        }
    }
    return runs;
}

}  // namespace ExpCompCurves_cpp

void CExpCompCurves::Reset(const COctaveManager& bands) {
    m_freqs = bands.GetCentres();
    m_labels.clear();
    m_runs.clear();
    m_values.clear();
}

// Gives the window one curve to draw when nothing matched. Its run is null, so code that goes
// through the runs has to test for that.
void CExpCompCurves::AddEmptyCurve() {
    m_labels.emplace_back();
    m_runs.push_back(nullptr);
    m_values.emplace_back(m_freqs.size(), 0.0);
}

CString CExpCompCurves::SerialLabel(const CDAQExperiment* pRun) {
    CString s;
    s.Format("SN#%02d-%s", pRun->GetSerialNumber(), pRun->GetExpDate().Format("%m/%d/%Y").GetString());
    return s;
}

// An owner named "FrontDoorPanel" and a run named "Run1" give "FrontDoo - Run1"; a run without a
// parent starts with " - ".
CString CExpCompCurves::EnergyLabel(const CDAQExperiment* pRun) {
    const CMElement* pParent = pRun->GetParent();
    const CString strOwner = pParent ? CString(pParent->GetName()).Left(8) : CString();
    CString s;
    s.Format("%s - %s", strOwner.GetString(), CString(pRun->GetName()).GetString());
    return s;
}

double CExpCompCurves::ValueAt(CHSEAVectorFunction* pFunction, int nColumn, double f, int nBand) {
    if (!pFunction || nColumn < 0 || nColumn >= static_cast<int>(pFunction->GetSubsystemCount())) return 0.0;
    int k = pFunction->FindFrequency(f);
    // Without a band of that frequency the project's band index is used instead, and the range
    // test below then covers a function with fewer bands.
    if (k < 0) k = nBand;
    if (k < 0 || k >= static_cast<int>(pFunction->GetFrequencyCount())) return 0.0;
    const double* p = pFunction->GetValuePtr(k, nColumn);
    return p ? *p : 0.0;
}

void CExpCompCurves::BuildEnergyRatios(CHSEAExp* pExp, const COctaveManager& bands) {
    Reset(bands);
    // Disabled runs get a curve here too, so that its index stays fixed while the user toggles
    // them; GetShownValue blanks them at display time.
    m_bHideDisabled = true;
    if (!pExp) return;
    for (int i = 0; i < pExp->GetChildCount(); i++) {
        auto* pRun = dynamic_cast<CDAQExperiment*>(pExp->GetChild(i));
        if (!pRun) continue;
        m_labels.push_back(SerialLabel(pRun));
        m_runs.push_back(pRun);
        std::vector<double> v(m_freqs.size(), 0.0);
        CHSEAVectorFunction* pEr = pRun->GetEnergyRatio();
        for (size_t k = 0; k < v.size(); k++) {
            const double er = ValueAt(pEr, 0, m_freqs[k], static_cast<int>(k));
            // A ratio of 2 gives about 3.01 dB and 0.5 about -3.01 dB. A missing or non-positive
            // ratio gives 0, which reads the same as a ratio of 1.
            v[k] = er > 0.0 ? 10.0 * std::log10(er) : 0.0;
        }
        m_values.push_back(std::move(v));
    }
}

void CExpCompCurves::BuildIEEnergies(CHSEAExp* pExp, const COctaveManager& bands, const CString& strSubsystem) {
    Reset(bands);
    m_bHideDisabled = false;
    for (CDAQExperiment* pRun : ExpCompCurves_cpp::RunsOfKind(pExp, 2)) {
        CHSEAVectorFunction* pEnergy = pRun->GetEnergy();
        if (!pEnergy) continue;
        CString strColumn;
        strColumn.Format("[%s]", strSubsystem.GetString());
        // The bracketed column name takes precedence; the plain name is tried only when that one
        // is absent.
        int nColumn = pEnergy->GetSubsystemIndex(strColumn);
        if (nColumn < 0) nColumn = pEnergy->GetSubsystemIndex(strSubsystem);
        if (nColumn < 0) continue;
        CString strLabel;
        strLabel.Format("%s - %02d", pRun->GetExpID().GetString(), pRun->GetSerialNumber());
        m_labels.push_back(strLabel);
        m_runs.push_back(pRun);
        std::vector<double> v(m_freqs.size(), 0.0);
        for (size_t k = 0; k < v.size(); k++) v[k] = ValueAt(pEnergy, nColumn, m_freqs[k], static_cast<int>(k));
        m_values.push_back(std::move(v));
    }
    // Only the two energy builds add a placeholder; BuildEnergyRatios can leave no curve at all.
    if (m_labels.empty()) AddEmptyCurve();
}

void CExpCompCurves::BuildSourceEnergies(CHSEAExp* pExp, const COctaveManager& bands) {
    Reset(bands);
    m_bHideDisabled = false;
    for (CDAQExperiment* pRun : ExpCompCurves_cpp::RunsOfKind(pExp, 1)) {
        CHSEAVectorFunction* pEnergy = pRun->GetEnergy();
        if (!pEnergy) continue;
        m_labels.push_back(EnergyLabel(pRun));
        m_runs.push_back(pRun);
        std::vector<double> v(m_freqs.size(), 0.0);
        for (size_t k = 0; k < v.size(); k++) v[k] = ValueAt(pEnergy, 0, m_freqs[k], static_cast<int>(k));
        // Each curve is scaled by its own mean, so the curves compare in shape and not in level.
        NormaliseByGeometricMean(v);
        m_values.push_back(std::move(v));
    }
    if (m_labels.empty()) AddEmptyCurve();
}

// Works through logarithms, so that a product over many bands cannot overflow. For {1, 100, 0, -3}
// two values count, the mean is exp(ln 100 / 2) = 10, and the result is {0.1, 10, 0, 0}.
void CExpCompCurves::NormaliseByGeometricMean(std::vector<double>& values) {
    // The mean is taken over the bands that contribute, so a curve whose geometric mean is 1
    // (a sum of logarithms of 0) keeps its values.
    double dSum = 0.0;
    int n = 0;
    for (double& e : values) {
        if (e < 0.0) e = 0.0;
        if (e == 0.0) continue;
        dSum += std::log(e);
        n++;
    }
    // Without a contributing band the division by n below would have no meaning.
    if (n == 0) {
        for (double& e : values) e = 0.0;
        return;
    }
    const double g = std::exp(dSum / n);
    for (double& e : values) e /= g;
}

CExpCompCurves::EColour CExpCompCurves::DifferenceColour(double dDiff) {
    const double a = std::fabs(dDiff);
    if (a > 1.0 + ExpCompCurves_cpp::kDiffTolerance) return kColourRed;
    if (a >= 0.5 - ExpCompCurves_cpp::kDiffTolerance) return kColourYellow;
    return kColourPlain;
}

// Reads the flag at the time of the call, so a run disabled after the build shows 0 without a
// rebuild, while GetValue still returns the stored number.
double CExpCompCurves::GetShownValue(int i, int k) const {
    const CDAQExperiment* pRun = m_runs[static_cast<size_t>(i)];
    if (m_bHideDisabled && pRun && !pRun->IsEnabled()) return 0.0;
    return GetValue(i, k);
}

int CExpCompCurves::FindLabel(const CString& strLabel) const {
    for (size_t i = 0; i < m_labels.size(); i++)
        if (m_labels[i] == strLabel) return static_cast<int>(i);
    return -1;
}

bool CExpCompCurves::PairDifference(int& nA, int& nB, std::vector<double>& diff) const {
    std::vector<int> enabled;
    // The indexes count the disabled curves as well: with only curves 1 and 3 enabled, nA is 1 and
    // nB is 3.
    for (size_t i = 0; i < m_runs.size(); i++)
        if (m_runs[i] && m_runs[i]->IsEnabled()) enabled.push_back(static_cast<int>(i));
    diff.clear();
    // On this return diff is already empty, while nA and nB keep the caller's values.
    if (enabled.size() != 2) return false;
    nA = enabled[0];
    nB = enabled[1];
    // The result is in decibels only after BuildEnergyRatios, since the other builds store
    // energies. A at 3.0 and B at 4.2 give 1.2, which DifferenceColour classes as red.
    for (size_t k = 0; k < m_freqs.size(); k++) diff.push_back(m_values[nB][k] - m_values[nA][k]);
    return true;
}
