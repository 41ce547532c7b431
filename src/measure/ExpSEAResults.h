// What the result spectra of an experiment read of the SEA results of its measured project:
// the parameter elements by element kind (7 energies, 8 loss factors, 10 coherences, 15 modal
// densities, 21 tensile moduli), each over its bands with a value and a calculation flag per
// (excited slot, response slot). The SEA results' own classes answer it.
#pragma once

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

class IExpSEAResults {
public:
    enum { kEnergy = 7, kLossFactor = 8, kCoherence = 10, kModalDensity = 15, kTensileModulus = 21 };
    virtual ~IExpSEAResults() = default;
    // Null when the results hold no element of that kind.
    virtual IExpSEAParam* GetParam(int nKind) = 0;
    // The experimental SEA data's measured energy ratio of the pair, band by band; FALSE when
    // there is none.
    virtual bool GetMeasuredEnergyRatio(const char* /*first*/, const char* /*second*/, int /*band*/, double& /*value*/) {
        return false;
    }

    // The SEA results of a measured project, or null; installed by the measured project's layer.
    using Finder = IExpSEAResults* (*)(CMElement* pProject);
    static Finder& GetFinder();
};
