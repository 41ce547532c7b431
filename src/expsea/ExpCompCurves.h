// CExpCompCurves: the curves of the comparison windows of one SEA experiment, one per
// measurement, over the current project's bands: the energy ratios in decibels of its
// measurements, the energies of the IE measurements of its set at one subsystem, and the
// source energies of the ER measurements of its set normalised by their geometric mean. Also
// the pair difference of two enabled measurements and its colour classes.
#pragma once

#include <vector>

#include "platform/base/String.h"

class CDAQExperiment;
class CHSEAExp;
class CHSEAVectorFunction;
class COctaveManager;

class CExpCompCurves {
public:
    enum EColour { kColourPlain, kColourYellow, kColourRed };

    // The energy ratios: one curve per child measurement in child order, labelled
    // "SN#%02d-%s" (serial, date "%m/%d/%Y"); 10 log10 of the energy-ratio function's first
    // column where it is above 0, else 0.
    void BuildEnergyRatios(CHSEAExp* pExp, const COctaveManager& bands);
    // The IE energies: every measurement (enabled, with data) of every IE experiment of the set
    // of pExp whose energy function has the subsystem's column ("[name]", else "name"),
    // labelled "%s - %02d" (ExpID, serial). No curve: one all-zero curve with an empty label.
    void BuildIEEnergies(CHSEAExp* pExp, const COctaveManager& bands, const CString& strSubsystem);
    // The source energies: every measurement (enabled, with data) of every ER experiment of the
    // set of pExp that has an energy function, labelled EnergyLabel; the first column divided
    // by its geometric mean over the bands with a non-zero energy. No curve: one all-zero curve.
    void BuildSourceEnergies(CHSEAExp* pExp, const COctaveManager& bands);

    // "%s - %s": the first 8 characters of the measurement's SEA experiment name, its name.
    static CString EnergyLabel(const CDAQExperiment* pRun);
    // "SN#%02d-%s".
    static CString SerialLabel(const CDAQExperiment* pRun);
    // Divides the values by exp(sum of ln e / N) over the N values e that are not 0; all
    // values 0 when no value counts. Values below 0 are left out of the mean and set to 0.
    static void NormaliseByGeometricMean(std::vector<double>& values);
    // The colour class of a difference in dB: above 1 red, from 0.5 to 1 yellow, else plain.
    static EColour DifferenceColour(double dDiff);
    // The value of a function's column at the band of centre f (its own band of that frequency,
    // else the same index); 0 when there is none.
    static double ValueAt(CHSEAVectorFunction* pFunction, int nColumn, double f, int nBand);

    int GetCurveCount() const { return static_cast<int>(m_labels.size()); }
    int GetBandCount() const { return static_cast<int>(m_freqs.size()); }
    const std::vector<double>& GetFrequencies() const { return m_freqs; }
    const CString& GetLabel(int i) const { return m_labels[static_cast<size_t>(i)]; }
    CDAQExperiment* GetExperiment(int i) const { return m_runs[static_cast<size_t>(i)]; }
    double GetValue(int i, int k) const { return m_values[static_cast<size_t>(i)][static_cast<size_t>(k)]; }
    // The value shown: the energy-ratio curves of measurements that are not enabled show 0.
    double GetShownValue(int i, int k) const;
    // The curve with that label; -1 when none.
    int FindLabel(const CString& strLabel) const;
    // With exactly two enabled measurements (A before B): their curve indexes and per band
    // B - A in dB; false otherwise.
    bool PairDifference(int& nA, int& nB, std::vector<double>& diff) const;

private:
    void Reset(const COctaveManager& bands);
    void AddEmptyCurve();

    bool m_bHideDisabled = false;
    std::vector<double> m_freqs;
    std::vector<CString> m_labels;
    std::vector<CDAQExperiment*> m_runs;
    std::vector<std::vector<double>> m_values;
};
