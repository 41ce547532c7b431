// CVirtualStructure: a structure described by an SEA model, played into the simulated acquisition
// box so that the program measures it as it would measure a real one, with a known answer.
//
// For an excitation at local point e of subsystem i it makes, for every record, what the box's
// channels would record:
//   - the source: the hammer's force (a short sin^2 impulse whose spectrum is flat at low
//     frequencies and falls to its first zero at the cut-off) or a shaker's random force for a
//     structure; for a cavity the volume velocity of a small loudspeaker (random noise);
//   - the drive point (the channel given that role, and the response channel of the excited
//     local point): the velocity that the drive-point mobility gives, recorded as acceleration
//     for a structure (infinite-plate mobility 1/(8 sqrt(B m''))), or the pressure at a small
//     source for a cavity (radiation resistance rho omega^2 / (4 pi c)); the input power is what
//     that mobility takes from the source;
//   - every other response local point: acceleration (structure) or sound pressure (cavity)
//     whose band energies follow the model's own band solve (CMatrixSolver) for that input
//     power, v^2 = E / M for a structure, p^2 = E rho c^2 / V for a cavity, made as band-limited
//     random noise per band that decays after an impact at the subsystem's total loss factor.
// Responses are the source filtered by transfer functions that stay fixed from record to record
// (the structure does not change), so they are coherent with the source as measured ones are.
// A sensor noise floor can be added to every channel. In the noise-free mode the transfer
// functions are built on the record's spectral lines with exact band energies (normalised after
// the decay is applied) and no noise floor, so the program's processing finds the model's values;
// otherwise every record draws new random numbers from the seed (the hits vary by 5 % in
// strength, a random source is Gaussian noise, the noise floor is added).
//
// The records follow the program's processing: an impact record's hit lies at dHitTime of the
// record (the processing flattens the first 5 % of every response), spectra are taken on the
// largest power of two of samples, and acceleration is recorded with the polarity for which the
// program's conversion to velocity (division by j omega in its transform convention) gives a
// velocity in phase with the force, so that the drive point's real impedance is positive.
//
// Signals are in volts as the box delivers them: value x sensitivity / 1000, the sensitivity in
// mV per unit as the measurement's channel information holds it (N, m/s^2, Pa, m^3/s). Where the
// value exceeds the channel's input range the box clips it and flags the overload.
//
// The measurement window plays it into simulated boxes (VirtualStructurePlayer.h); the measured
// example's writer (tools/) and the tests measure it directly (tests/support/StructureOnBoxes.h
// queues its records on boxes).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/base/Types.h"

class CSEAModelData;
class CModelData;

// One band: centre, lower and upper edge, Hz.
struct VirtualBand {
    double dCentre = 0.0;
    double dLower = 0.0;
    double dUpper = 0.0;
};

// One subsystem of the structure and the properties the signals need.
struct VirtualSubsystem {
    std::string strName;            // the name without wave suffix, as the experiment names it: "FLOOR"
    std::string strRow;             // its row in the model's loss-factor matrix: "FLOOR-F", "ROOM-"
    bool bAcoustic = false;         // a cavity
    double dMass = 0.0;             // kg, a structure
    double dVolume = 0.0;           // m^3, a cavity
    double dMassPerArea = 0.0;      // kg/m^2, a plate
    double dBendingStiffness = 0.0; // N m, a plate: E h^3 / (12 (1 - nu^2))
    double dDensity = 1.21;         // kg/m^3, a cavity's fluid
    double dSoundSpeed = 343.0;     // m/s, a cavity's fluid
};

// The model's values in one band, over the subsystems in their order.
struct VirtualModelBand {
    std::vector<double> modalDensity;      // modes per rad/s, as the models hold it
    std::vector<double> totalDlf;          // total damping loss factor
    std::vector<std::vector<double>> clf;  // clf[i][j]: coupling loss factor from i to j
};

// The real part of the drive-point mobility (m/s/N) of a structure (the infinite plate's,
// 1 / (8 sqrt(B m''))), or of the radiation impedance (Pa s/m^3) of a small source in a cavity
// (rho omega^2 / (4 pi c)), at f Hz: what a source gives into the subsystem.
double VirtualDrivePointReal(const VirtualSubsystem& s, double f);

// What a channel of the box records.
enum class EVirtualRole {
    kForce,        // the source: force (structure) or the loudspeaker's volume velocity (cavity)
    kDrivingPoint, // the drive point of whatever excitation is played
    kResponse,     // local point nPoint of subsystem nSubsystem (the drive point when excited there)
};

struct VirtualChannel {
    LONG nModule = 1;           // the box's module and channel address
    WORD nAddress = 128;
    EVirtualRole nRole = EVirtualRole::kResponse;
    int nSubsystem = -1;        // responses: the subsystem's index in the structure
    int nPoint = -1;            // responses: the local point, from 0
    double dSensitivity = 1.0;  // mV per unit, as the channel information of the measurement
};

enum class EVirtualExcitation {
    kImpact, // a hammer hit at the record's hit time; responses decay from it
    kNoise,  // random noise through the whole record (shaker, loudspeaker)
};

struct VirtualSettings {
    double dSamplingRate = 25600.0;  // Hz
    int nSamples = 8192;             // samples per record and channel
    // How structures are excited; cavities are always excited by random noise.
    EVirtualExcitation nStructureExcitation = EVirtualExcitation::kImpact;
    double dForce = 1.0;             // N: the hammer's peak force, or the rms of a random source
    double dVolumeVelocity = 1e-4;   // m^3/s: the rms volume velocity of a loudspeaker
    double dHammerCutoff = 6000.0;   // Hz: the first zero of the hammer's spectrum (pulse width 1.5 / cut-off)
    double dHitTime = 0.1;           // the hit's place in the record, as a fraction of its length
    double dNoiseFloor = 0.0;        // V rms of white sensor noise added to every channel
    bool bNoiseFree = false;         // exact band energies and no noise floor
    // The noisy mode only: each point's band energy scatters as in a band of few modes (Gamma
    // distributed, the mode count x (1 + the modal overlap) as shape), besides the scatter of
    // the random lines.
    bool bModalScatter = false;
    unsigned nSeed = 1;              // the random numbers of the noisy mode
};

class CVirtualStructure {
public:
    // A structure of the subsystems with the model's values per band (one entry per band);
    // sizes that do not agree throw std::invalid_argument.
    CVirtualStructure(std::vector<VirtualSubsystem> subsystems, std::vector<VirtualBand> bands,
                      std::vector<VirtualModelBand> model, VirtualSettings settings = {});
    ~CVirtualStructure();
    CVirtualStructure(const CVirtualStructure&) = delete;
    CVirtualStructure& operator=(const CVirtualStructure&) = delete;

    // The structure of an SEA model of a project (the analytical model of
    // examples/two_plates_room.orv, say): its bands, loss-factor matrix and modal densities, and
    // the masses, volumes, plate properties and fluids of the imported model's subsystems. The
    // subsystems are the model's solved rows (wave class 2) named in lpszNames, comma-separated
    // base names ("FLOOR,WALL"), or all of them when it is empty; a sub-model keeps the chosen
    // subsystems' total loss factors and couplings among them. Null, with the reason in
    // *pError, when the model lacks a part or a subsystem has no mass or volume.
    static std::unique_ptr<CVirtualStructure> FromModel(CSEAModelData* pModel, CModelData* pImported,
                                                         const char* lpszNames = "", std::string* pError = nullptr);

    // ---- the model ---------------------------------------------------------------------------
    int GetSubsystemCount() const;
    const VirtualSubsystem& GetSubsystem(int i) const;
    // The index of a subsystem by base name (case-insensitive), -1 when none.
    int FindSubsystem(const char* lpszName) const;
    int GetBandCount() const;
    const VirtualBand& GetBand(int b) const;
    double GetModalDensity(int i, int b) const;
    double GetModeCount(int i, int b) const;   // the modes in the band: modal density x 2 pi x bandwidth
    double GetTotalDlf(int i, int b) const;
    double GetClf(int i, int j, int b) const;  // from i to j
    // Subsystem k's energy (J) for 1 W into subsystem i, by the model's band solve.
    double GetEnergy(int i, int k, int b) const;
    // E_k / E_i for an excitation of subsystem i.
    double GetEnergyRatio(int i, int k, int b) const;
    // The input power (W) that the source of the settings gives into subsystem i in band b.
    double GetInputPower(int i, int b) const;

    // ---- signals -----------------------------------------------------------------------------
    const VirtualSettings& GetSettings() const;
    void SetSettings(const VirtualSettings& settings);
    // Record nRecord (0, 1, ...) of excitation (i, e): one block of volts per channel, in the
    // channels' order. Channels of unknown subsystems record silence (or the noise floor). With
    // nSegments > 1 a random source's block holds the records nRecord, nRecord + 1, ... one after
    // another, as a continuous record of that many repeats (an impact's block holds one record).
    std::vector<std::vector<float>> MakeRecord(int i, int e, const std::vector<VirtualChannel>& channels,
                                               int nRecord, int nSegments = 1) const;
    // Whether the source of subsystem i hits (an impact), rather than playing random noise.
    bool IsImpact(int i) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_p;
};

