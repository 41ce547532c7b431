// CGfxSelfAdjusting: conversion factors from the geometry of the imported model that turn a
// dimensionless measured coefficient into an SEA loss factor per band. An absorption coefficient
// alpha of a shell or cavity becomes a damping loss factor (DLF = alpha x factor); a transmission
// or radiation ratio becomes a CLF for shell-shell, shell-cavity and cavity-cavity (through a
// shell) pairs.
//
// Every function takes the imported model, the subsystem names (wave suffixes are removed for
// the lookup), an output array of n bands and returns 1 on success, 0 on failure. Band
// frequencies and flexural wave numbers come from the wave-number spectra of the analytical
// model that owns the imported model. The dispatching functions zero the outputs once the
// subsystems are found; the formulas overwrite all n values on success and leave them untouched
// on failure.
#pragma once

class CModelData;

class CGfxSelfAdjusting {
public:
    static constexpr double kSoundSpeed = 343.0;  // m/s
    static constexpr double kAirDensity = 1.21;   // kg/m3
    static constexpr double kTwoPi = 6.28318530717959;
    static constexpr double kPi = 3.14159265358979;

    virtual ~CGfxSelfAdjusting() = default;

    // ---- DLF per alpha ----------------------------------------------------------------------------
    // Shell types 1 to 4 to the shell formula, type 6 to the cavity formula.
    static int GetDlfPerAlpha(CModelData* pModel, const char* lpszName, double* pOut, int n);
    // 2 P / (pi k A), k the flexural wave number of the shell.
    static int GetShellDlfPerAlpha(CModelData* pModel, const char* lpszName, double* pOut, int n);
    // S c 0.25 / (2 pi f) / V.
    static int GetCavityDlfPerAlpha(CModelData* pModel, const char* lpszName, double* pOut, int n);

    // ---- CLF per ratio ----------------------------------------------------------------------------
    // The source a shell; a shell receiver to the shell-shell formula, a cavity (type 6) to the
    // shell-cavity formula.
    static int GetClfPerRatio(CModelData* pModel, const char* lpszSource, const char* lpszReceiver, double* pOut,
                              int n);
    // L / k / A_source, L the total length of the line junctions joining the two shells.
    static int GetShellShellClfPerRatio(CModelData* pModel, const char* lpszSource, const char* lpszReceiver,
                                        double* pOut, int n);
    // rho c / (2 pi f) / m''_source.
    static int GetShellCavityClfPerRatio(CModelData* pModel, const char* lpszSource, const char* lpszCavity,
                                         double* pOut, int n);
    // c A_shell 0.25 / (2 pi f) / V_1 / m''_shell / m''_shell.
    static int GetCavityCavityClfPerRatio(CModelData* pModel, const char* lpszCavity1, const char* lpszCavity2,
                                          const char* lpszShell, double* pOut, int n);
};
