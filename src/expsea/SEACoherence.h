// CSEACoherence ("Coherence", kind 10): the mean ordinary coherence between the excitation
// signal and the responses of each (excited slot i, response slot j) pair per band, averaged
// over the band's lines, the excitations of slot i and the switched-on local points of slot j.
// LineCoherence and BandCoherence also serve the measurement views.
#pragma once

#include <vector>

#include "expsea/SEAParamElement.h"

class CExpProject;

// gamma^2 = |Gsr|^2 / Gss / Grr per line 0..n-1 (0 where an auto spectrum is not positive) of
// response (k, l) to excitation e of source slot i, with the spectra averaged over the
// excitation's data sets, or over the listed ones only. 0 when the excitation or a spectrum is
// missing.
int LineCoherence(const CExpProject* pProject, int i, int e, int k, int l, float* pOut, int n,
                  const std::vector<int>* pSets);
// The mean line coherence of each band first..last (out[50]); a band without lines gives 0.
// 0 when the line coherence is not available.
int BandCoherence(const CExpProject* pProject, int i, int e, int k, int l, int n, double* pOut, int nFirst, int nLast,
                  const std::vector<int>* pSets);

class CSEACoherence : public CSEAParamElement {
    DECLARE_SERIAL(CSEACoherence)
public:
    CSEACoherence();  // for loading
    explicit CSEACoherence(CMElement* pParent);
    ~CSEACoherence() override;

    // Pair (0, 0); (0, 1) with two slots; (1, 0) and (1, 1) with two sources. Returns 1.
    int Calculate();
    // Stays uncalculated when no (excitation, LP) combination is usable.
    void CalcPair(int i, int j);
};
