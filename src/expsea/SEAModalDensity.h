// CSEAModalDensity ("Modal Density", kind 15): the modal density of each structural slot per
// band from the point mobility of its local points, n = Re(1/Z) x 2M / pi with M the plate mass
// from the imported model, and the reciprocity ratio of the loss factors in value[0][1].
#pragma once

#include <complex>

#include "expsea/SEAParamElement.h"

class CSEAModalDensity : public CSEAParamElement {
    DECLARE_SERIAL(CSEAModalDensity)
public:
    CSEAModalDensity();  // for loading
    explicit CSEAModalDensity(CMElement* pParent);
    ~CSEAModalDensity() override;

    // Per LP, the LP mean, the log table and the reciprocity check. Returns 1.
    int Calculate();
    // The plate mass of slot i (area x area density of the model shell of that name); 0 without
    // a model, a tensile-modulus element, a shell of that name or a mass.
    double GetPlateMass(int i);
    // Slots in order until one has no plate mass. A slot with more than 60 local points is
    // refused with a message and stays uncalculated.
    void CalcPerLP();
    void AverageOverLPs();
    void LogPerLP();
    void CheckReciprocity();

    double GetLPModalDensity(int i, int k, int b) const;
    void SetLPModalDensity(int i, int k, int b, double d);

    // From band first + 1 up a value <= 0 takes the previous band's value, then from last - 1
    // down a value <= 0 takes the next band's value.
    static void FillGaps(double* pValues, int nFirst, int nLast);
    // exp of the mean of ln over the positive values; 0 when none.
    static double GeometricMeanOfPositive(const double* pValues, int n);
    // The geometric mean over the positive values of the first nPoints rows of a per-point table
    // into pOut[first..last]; TRUE when any band got a value.
    static BOOL AveragePointTable(const double (*pTable)[kBands], int nPoints, int nFirst, int nLast, double* pOut);
    // Re(1/Z) x 2M / pi when Re Z > 0, else 0.
    static double PointModalDensity(std::complex<double> z, double dMass);

private:
    double m_dLPModalDensity[kSlots][kMaxPoints][kBands] = {};
};
