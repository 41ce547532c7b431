// What the result spectra of an experiment read of the SEA results of its measured project:
// the parameter elements by element kind (7 energies, 8 loss factors, 10 coherences, 15 modal
// densities, 21 tensile moduli), each over its bands with a value and a calculation flag per
// (excited slot, response slot). The SEA results' own classes answer it.
#pragma once

class CExpPv2Check;
class CMElement;

class IExpSEAParam {
public:
    virtual ~IExpSEAParam() = default;
    virtual int GetFirstBand() = 0;
    virtual int GetLastBand() = 0;
    virtual double GetBandCentre(int nBand) = 0;
    virtual double GetValue(int i, int j, int nBand) = 0;
    // -1, 1 or 0; 0 means not calculated.
    virtual int GetCalcFlag(int i, int j) = 0;
};

// The responses between local points: per source subsystem b and source point f, per response
// subsystem i and response point q, a value per band.
class IExpSEAResponse {
public:
    virtual ~IExpSEAResponse() = default;
    virtual int GetSourceCount() = 0;
    virtual int GetSubsystemCount() = 0;
    virtual int GetPointCount(int nSubsystem) = 0;
    virtual int GetBandCount() = 0;
    // The measured project's name of the subsystem.
    virtual const char* GetSubsystemName(int nSubsystem) = 0;
    virtual double GetValue(int b, int f, int i, int q, int nBand) = 0;
};

class IExpSEAResults {
public:
    enum { kInputPower = 6, kEnergy = 7, kLossFactor = 8, kCoherence = 10, kModalDensity = 15, kTensileModulus = 21 };
    virtual ~IExpSEAResults() = default;
    // Null when the results hold no element of that kind.
    virtual IExpSEAParam* GetParam(int nKind) = 0;
    // The experimental SEA data's measured energy ratio of the pair, band by band; FALSE when
    // there is none.
    virtual bool GetMeasuredEnergyRatio(const char* /*first*/, const char* /*second*/, int /*band*/, double& /*value*/) {
        return false;
    }

    // The energies per local point j of the response (source a, response slot b) and their
    // band average; 0 when not measured.
    virtual double GetLPEnergy(int /*a*/, int /*b*/, int /*j*/, int /*band*/) { return 0.0; }
    virtual double GetLPEnergyAverage(int /*a*/, int /*b*/, int /*band*/) { return 0.0; }
    // The first and second per-local-point series of a single-source experiment.
    virtual double GetFirstLPSeries(int /*j*/, int /*band*/) { return 0.0; }
    virtual double GetSecondLPSeries(int /*j*/, int /*band*/) { return 0.0; }
    // The energies' velocity ratio of source p at a band; 0 when not measured.
    virtual double GetVelocityRatio(int /*p*/, int /*band*/) { return 0.0; }
    // The responses between local points; null when the results hold none.
    virtual IExpSEAResponse* GetResponse() { return nullptr; }
    // The centre frequency of a band of the results; 0 out of range.
    virtual double GetBandCentre(int /*band*/) { return 0.0; }
    // The measured project's selected point index; -1 when none.
    virtual int GetSelectedPoint() { return -1; }
    // The data check whose excited subsystem is slot s of the measured project; null when the
    // results hold none.
    virtual CExpPv2Check* FindPv2Check(int /*s*/) { return nullptr; }

    // The SEA results of a measured project, or null; installed by the measured project's layer.
    using Finder = IExpSEAResults* (*)(CMElement* pProject);
    static Finder& GetFinder();
};
