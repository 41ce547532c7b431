// The checks of a measured project's channel records: overload, double hits, sensor range,
// uneven hammer hits, DC shift and driving-point responses. CDaqDataCheck keeps, per fault
// category, the records it found; the data-check dialog shows them.
//
// The checks read the measured project (its excitations, data sets and channel records) through
// IDaqCheckAccess, which the measured project's classes answer; the check itself holds the
// elements only as CMElement pointers.
#pragma once

#include <vector>

#include "core/MElement.h"

class CDAQExperiment;

// The three threshold fractions of the checks, kept in the option key as decimal texts.
struct DataCheckThresholds {
    float fInputRange = 0.75f;
    float fUnevenHit = 0.1f;
    float fOverload = 0.95f;

    // The defaults, then every value the option key holds (a text that is not a number reads 0).
    void Load();
    // Writes the three as "%e" texts, stopping at the first failure; FALSE on a failure.
    BOOL Save() const;
};

// What the checks read of a measured project.
class IDaqCheckAccess {
public:
    virtual ~IDaqCheckAccess() = default;
    virtual CDAQExperiment* GetExperiment(CMElement* pProject) = 0;
    // Recomputes the spectra of every excitation with its progress text, leaving each record's
    // means before and after the high-pass filtering.
    virtual void ComputeSpectra(CMElement* pProject) = 0;
    // The child of that index when it is an excitation, else null.
    virtual CMElement* GetExcitation(CMElement* pProject, int nIndex) = 0;
    virtual CMElement* FindExcitation(CMElement* pProject, int nSlot, int nPoint) = 0;
    // The child of that index when it is a data set, else null.
    virtual CMElement* GetDataSet(CMElement* pExcitation, int nIndex) = 0;
    // The child of that index when it is a channel record, else null.
    virtual CMElement* GetData(CMElement* pDataSet, int nIndex) = 0;
    // The force record of the data set (by the excitation's kind), or null.
    virtual CMElement* GetSourceData(CMElement* pDataSet) = 0;
    virtual CMElement* FindResponseData(CMElement* pDataSet, int nSlot, int nPoint) = 0;
    // The largest absolute sample; 0 for an empty record.
    virtual double GetPeak(CMElement* pRecord) = 0;
    // The largest (smallest) sample times the sensor's sensitivity and, when asked, its range.
    virtual double GetScaledMax(CMElement* pRecord, BOOL bWithRange) = 0;
    virtual double GetScaledMin(CMElement* pRecord, BOOL bWithRange) = 0;
    virtual BOOL IsDoubleHit(CMElement* pRecord) = 0;
    virtual BOOL IsOverSensorLimit(CMElement* pRecord, float fFraction) = 0;
    // The input range of the record's sensor.
    virtual double GetSensorRange(CMElement* pRecord) = 0;
    // The record's mean before filtering (h0) and after the high-pass filtering (h1).
    virtual void GetMeans(CMElement* pRecord, double& h0, double& h1) = 0;
    // The acquisition interface's upper and lower trigger levels; FALSE without an interface.
    virtual BOOL GetTriggerLevels(float& fUpper, float& fLower) = 0;

    // The access that a check made without one uses; null until the measured project's layer
    // installs it.
    static IDaqCheckAccess*& Default();
};

// The double-hit test of a hammer force record's samples: a copy smoothed by a centred moving
// average over trunc(rate x 0.00125) samples (mirrored at the ends; none for 1 or less), then
// TRUE when it has a second hit: a local maximum at least 10 % of the largest one and parted
// from it by a dip below half its own height. The ripple on the top of one hit (a pulse shorter
// than the window leaves a flat top whose rounding makes many maxima) is no second hit. FALSE
// for 3 samples or fewer. The smoothing costs the same for any window.
BOOL IsDoubleHitSamples(const float* pSamples, int n, double dSamplingRate);

// The records found for one category, in the order found (not counted).
class CDaqDataError {
public:
    CDaqDataError() = default;
    virtual ~CDaqDataError() = default;
    CDaqDataError(const CDaqDataError&) = delete;
    CDaqDataError& operator=(const CDaqDataError&) = delete;
    virtual void Clear() { records.RemoveAll(); }

    CMElementList records;
};

// With the excitation's average force (N) and the flagged hit's peak force (N) per record.
class CUnevenHitError : public CDaqDataError {
public:
    void Clear() override {
        CDaqDataError::Clear();
        averages.clear();
        peaks.clear();
    }
    std::vector<float> averages;
    std::vector<float> peaks;
};

// With h0/peak and h1/h0 in percent per record.
class CDCShiftError : public CDaqDataError {
public:
    void Clear() override {
        CDaqDataError::Clear();
        shifts.clear();
        residues.clear();
    }
    std::vector<float> shifts;
    std::vector<float> residues;
};

class CDaqDataCheck {
public:
    enum { kCategoryCount = 6 };

    // Stores the project, creates the categories that apply to its experiment and runs the
    // checks. Without an access (and no default one) the check finds nothing.
    explicit CDaqDataCheck(CMElement* pProject, IDaqCheckAccess* pAccess = nullptr);
    ~CDaqDataCheck();
    CDaqDataCheck(const CDaqDataCheck&) = delete;
    CDaqDataCheck& operator=(const CDaqDataCheck&) = delete;

    // Empties every list and checks again with the current thresholds.
    void Run();

    // The error object of category 1..6, or null when the category does not apply.
    CDaqDataError* GetError(int nCategory) const {
        return nCategory >= 1 && nCategory <= kCategoryCount ? m_pErrors[nCategory - 1] : nullptr;
    }
    CUnevenHitError* GetUnevenHits() const { return static_cast<CUnevenHitError*>(m_pErrors[3]); }
    CDCShiftError* GetDCShifts() const { return static_cast<CDCShiftError*>(m_pErrors[4]); }
    CMElement* GetProject() const { return m_pProject; }

    CMElementList dataSets;
    CMElementList excitations;
    std::vector<int> marks;

private:
    // Against the trigger levels' limits; without them (both 0) against each record's input
    // range times the overload fraction.
    void CheckOverload(CMElement* pDataSet, double dUpper, double dLower, float fFraction);
    void CheckDoubleHit(CMElement* pDataSet);
    void CheckSensorRange(CMElement* pDataSet, float fFraction);
    void CheckUnevenHits(CMElement* pExcitation, float fFraction);
    void CheckDCShift(CMElement* pDataSet);
    void CheckDrivingPoint(CMElement* pExcitation, CMElement* pDataSet, int nSlot, int nPoint);
    void Flag(int nCategory, CMElement* pRecord, CMElement* pDataSet);

    CMElement* m_pProject;
    IDaqCheckAccess* m_pAccess;
    CDaqDataError* m_pErrors[kCategoryCount] = {};
};
