// The element kind codes: the ID of a CMElement, fixed by the element classes and by the code
// that creates elements. They are stored in project files, written into data-set text files and
// asked for by automation clients (ID, FindID), so a code never changes. One number may name
// several kinds of element that are never looked up in the same place; each has its own name
// here. An element made empty for loading has kind -1 until it is read.
#pragma once

// ---- data sets: the project's children ---------------------------------------------------------
inline constexpr int kKindProject = 0;                        // CHSEAProject, the root
inline constexpr int kKindAnalyticalModel = 1;                // "Analytical SEA Model"
inline constexpr int kKindExperimentalData = 6;               // "Experimental SEA Data"
inline constexpr int kKindTransmissionCoefficientData = 37;   // "Transmission Coefficient D/B"
inline constexpr int kKindAbsorptionCoefficientData = 44;     // "Absorption Coefficient D/B"
inline constexpr int kKindHybridModel = 48;                   // "Hybrid SEA Model"
inline constexpr int kKindClfDlfData = 50;                    // "CLFs/Total DLFs Data"
inline constexpr int kKindResultData = 51;
inline constexpr int kKindClfData = 58;                       // "CLFs Data"
inline constexpr int kKindTotalDlfData = 59;                  // "Total DLFs Data"
inline constexpr int kKindInputPowerData = 60;                // "Input Power Data"
inline constexpr int kKindTempData = 61;
inline constexpr int kKindIntrinsicDlfData = 67;              // "Intrinsic DLFs Data"
inline constexpr int kKindEnergyRatioData = 91;               // "Energy Ratio Data"
inline constexpr int kKindMultiExpEnergyRatioData = 93;       // "Multi-Exp Energy Ratio Data"
inline constexpr int kKindMultiExpClfData = 95;               // "Multi-Exp CLF Data"

// ---- elements of the views kept in the project tree --------------------------------------------
inline constexpr int kKindDocCntr = 68;   // CHSEADocCntr, a document kept in a container window
inline constexpr int kKindTextPad = 69;   // CHSEATextPad, free text of the project

// ---- parts of data sets and results ------------------------------------------------------------
inline constexpr int kKindExpSet = 23;             // experiment set of the experimental data
inline constexpr int kKindIEExpSet = 28;           // IE experiment set of the experimental data
inline constexpr int kKindGlobalClfs = 49;         // CGClfData
inline constexpr int kKindDominantPaths = 55;      // CHSEADominantPathData
inline constexpr int kKindContribution = 56;       // CHSEAPowerContribution, CInputContribution
inline constexpr int kKindGlobalClfGroup = 70;     // CGClfGroup
inline constexpr int kKindModalEnergyGroup = 70;   // C1WModalEnergyGroup, the cached 1 W solutions
inline constexpr int kKindMaxClfs = 94;            // CMaxClfData

// ---- the imported model ------------------------------------------------------------------------
inline constexpr int kKindModelSubsystemSet = 11;
inline constexpr int kKindModelFlatPlate = 13;         // CModelShell of a flat plate
inline constexpr int kKindModelOpenCylinder = 14;      // CModelShell
inline constexpr int kKindModelSpheroidalCap = 15;     // CModelShell
inline constexpr int kKindModelClosedCylinder = 16;    // CModelShell
inline constexpr int kKindModelCavity = 18;
inline constexpr int kKindModelData = 21;
inline constexpr int kKindModelPointJunction = 32;
inline constexpr int kKindModelLineJunction = 33;
inline constexpr int kKindModelAreaJunction = 34;
inline constexpr int kKindModelSpectrum = 62;          // CModelFunction and its spectra
inline constexpr int kKindModelMaterial = 63;
inline constexpr int kKindModelXSection = 63;
inline constexpr int kKindModelFunctionSet = 70;
inline constexpr int kKindModelNodeSet = 76;
inline constexpr int kKindModelMaterialSet = 77;
inline constexpr int kKindModelXSectionSet = 78;
inline constexpr int kKindModelJunctionSet = 79;

// ---- spectra, vectors and matrices -------------------------------------------------------------
inline constexpr int kKindEtaMatrix = 2;            // loss-factor (eta) matrix of an SEA model
inline constexpr int kKindInputPower = 3;
inline constexpr int kKindModalDensity = 4;
inline constexpr int kKindEnergy = 5;
inline constexpr int kKindClfDlfMatrix = 31;        // CLFs off the diagonal, total DLFs on it
inline constexpr int kKindWaveNumber = 35;
inline constexpr int kKindClf = 36;
inline constexpr int kKindTotalDlf = 42;
inline constexpr int kKindIntrinsicDlf = 43;
inline constexpr int kKindModalEnergy = 52;         // energies of the 1 W solutions
inline constexpr int kKindVibrationLevel = 53;
inline constexpr int kKindSoundPressureLevel = 54;
inline constexpr int kKindEnergyRatio = 57;
inline constexpr int kKindGraphSheet = 62;          // vector of a temporary data set's graph sheet
// Wave numbers as analytical models of schema 11 and before stored them.
inline constexpr int kKindStoredWaveNumber = 63;
inline constexpr int kKindPressure = 64;            // sound pressure of a cavity
inline constexpr int kKindVelocity = 66;            // velocity of a shell
inline constexpr int kKindConnectedClf = 82;        // global CLF of a directly connected pair
inline constexpr int kKindIndirectClf = 83;         // global CLF of a pair not connected
inline constexpr int kKindExcessClf = 86;
inline constexpr int kKindLevel = 87;               // measured level spectrum
inline constexpr int kKindVelocityMatrix = 89;      // velocities between loading points
inline constexpr int kKindComparison = 90;          // measured against calculated values
