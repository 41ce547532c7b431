// CCalcPlateProps: the plate properties of a shell subsystem of the imported model, derived from
// its cross section and materials: area, mass per area, the layers (thickness, density, Young's
// modulus, Poisson's ratio), the bending-stiffness value of a composite cross section and the
// model's "Ed of <name> (D1)" spectrum. The estimators of the measured SEA parameters read them.
#pragma once

#include <vector>

#include "platform/base/String.h"

class CModelData;
class CModelSpectrum;

// One layer of a plate, bottom first. The Poisson's ratio is always 0.3.
struct tagLAYER {
    double dThickness = 0.0;  // m
    double dDensity = 0.0;    // kg/m^3
    double dTensileMod = 0.0; // Pa
    double dPoisson = 0.3;
};

// The imported model of the application's current project (its analytical model's), or null.
CModelData* GetCurrentImportedModel();

class CCalcPlateProps {
public:
    explicit CCalcPlateProps(CModelData* pModel) : m_pModel(pModel) {}

    // The shell named lpszName (its wave suffix dropped) with a uniform (one layer) or composite
    // (one layer each, all isotropic solids, else none) cross section: its area, the sum over
    // the layers of thickness x density, the layers, the angle field of the second layer of a
    // composite (0 otherwise) and the "Ed of <name> (D1)" spectrum of the model's function set
    // (null when there is none). 0 when the shell or its cross section is not found or the
    // cross section is of another kind; 1 otherwise, also with no layers.
    int GetPlateProperties(LPCTSTR lpszName, double& dArea, double& dAreaDensity, std::vector<tagLAYER>& layers,
                           double& dBendingStiffness, CModelSpectrum*& pEd);

private:
    CModelData* m_pModel;
};
