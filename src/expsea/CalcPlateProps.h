// CCalcPlateProps: the plate properties of a shell subsystem of the imported model, derived from
// its cross section and materials: area, mass per area, the layers (thickness, density, Young's
// modulus, Poisson's ratio), the bending-stiffness value of a composite cross section and the
// model's "Ed of <name> (D1)" spectrum. The estimators of the measured SEA parameters read them.
// From a Young's modulus per band it derives the equivalent Young's modulus of the plate and its
// flat-plate modal density A/(4 pi) x sqrt(m''/D).
//
// Automation clients get one through the project's GetCalcPlateProps: CalcPlateProperties(name)
// fills the members that the Get... methods read.
#pragma once

#include <vector>

#include "platform/base/CmdTarget.h"
#include "platform/base/String.h"
#include "platform/com/AutomationDecl.h"

class CHSEAFunction;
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

class CCalcPlateProps : public CCmdTarget {
    DECLARE_DYNCREATE(CCalcPlateProps)
public:
    CCalcPlateProps();
    explicit CCalcPlateProps(CModelData* pModel);
    ~CCalcPlateProps() override;
    CCalcPlateProps(const CCalcPlateProps&) = delete;
    CCalcPlateProps& operator=(const CCalcPlateProps&) = delete;

    void SetModelData(CModelData* pModel) { m_pModel = pModel; }

    // The shell named lpszName (its wave suffix dropped) with a uniform (one layer) or composite
    // (one layer each, all isotropic solids, else none) cross section: its area, the sum over
    // the layers of thickness x density, the layers, the angle field of the second layer of a
    // composite (0 otherwise) and the "Ed of <name> (D1)" spectrum of the model's function set
    // (null when there is none). 0 when the shell or its cross section is not found or the
    // cross section is of another kind; 1 otherwise, also with no layers.
    int GetPlateProperties(LPCTSTR lpszName, double& dArea, double& dAreaDensity, std::vector<tagLAYER>& layers,
                           double& dBendingStiffness, CModelSpectrum*& pEd);

    // The equivalent Young's modulus per band of the target's bands from the Young's modulus
    // of each band (pYoung, one per band of the target): one layer as it is; two and three
    // layers from their bending stiffness, bands without a positive result filled from their
    // neighbours (the band above first). The area, mass per area and (equivalent) thickness go
    // out. 0 when the shell's properties cannot be read (the target is left as it is).
    int CalcEquivalentEd(LPCTSTR lpszName, double& dArea, double& dAreaDensity, double& dThickness,
                         const double* pYoung, CHSEAFunction& target);
    // The flat-plate modal density per band of the target's bands; 0 where the equivalent
    // Young's modulus is not positive, and everywhere when the shell cannot be read.
    void CalcModalDensity(LPCTSTR lpszName, const double* pYoung, CHSEAFunction& target);

    // What CalcPlateProperties found last.
    double GetArea() const { return m_dArea; }
    double GetAreaDensity() const { return m_dAreaDensity; }
    double GetBendingStiffness() const { return m_dBendingStiffness; }
    const std::vector<tagLAYER>& GetLayers() const { return m_layers; }
    CModelSpectrum* GetEdSpectrum() const { return m_pEd; }

protected:
    double AutoGetPlateArea();
    double AutoGetPlateAreaDensity();
    double AutoGetPlateBendingStiffness();
    LONG AutoGetPlateLayerCount();
    double AutoGetPlateLayerThickness(LONG i);
    double AutoGetPlateLayerDensity(LONG i);
    double AutoGetPlateLayerTensileMod(LONG i);
    double AutoGetPlateLayerPoissonRatio(LONG i);
    double AutoGetPlateSpecEd(LONG nBand);
    BOOL AutoCalcPlateProperties(LPCTSTR lpszName);
    DECLARE_DISPATCH_MAP()

private:
    const tagLAYER& LayerAt(LONG i) const;

    CModelData* m_pModel = nullptr;
    double m_dArea = 0.0;
    double m_dAreaDensity = 0.0;
    double m_dBendingStiffness = 0.0;
    std::vector<tagLAYER> m_layers;
    CModelSpectrum* m_pEd = nullptr;  // not owned
};
