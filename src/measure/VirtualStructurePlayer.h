// CVirtualStructurePlayer: the structure that simulated acquisition boxes measure. Before each
// record of the measurement window it hands the simulated boxes' channels that the record uses
// what they would record on the structure the project's analytical model describes
// (CVirtualStructure, noise-free) when the excitation being recorded is hit or driven: the
// hammer's force (or the loudspeaker's volume velocity) on the project's excitation channel and
// on every sensor-group member the response of its subsystem at its local point, the drive
// point's own where the member sits at the excited point. The blocks go to the channels'
// players (SimGenerator::kPlayer) as the next record.
//
// The hit is as hard as the channels' input ranges allow (the largest channel at half its range)
// and at least 1.25 times the excitation level, so that it triggers the record; a random source
// is scaled to the same half range. The hammer's tip passes the project's bands: its spectrum
// has its first zero at twice the upper edge of the highest band (at most 0.4 times the sampling
// rate).
//
// Records on hardware boxes, a project without an analytical model and an excitation of a
// subsystem the model lacks leave the boxes as they are: they play their own generators.
#pragma once

#include <memory>

class CExpDoc;
class CHSEAData;
class CVirtualStructure;

class CVirtualStructurePlayer {
public:
    // The hammer's peak as a multiple of the excitation level, and the largest channel's peak as
    // a fraction of its input range.
    static constexpr double kTriggerMargin = 1.25;
    static constexpr double kRangeFraction = 0.5;

    CVirtualStructurePlayer();
    ~CVirtualStructurePlayer();
    CVirtualStructurePlayer(const CVirtualStructurePlayer&) = delete;
    CVirtualStructurePlayer& operator=(const CVirtualStructurePlayer&) = delete;

    // Hands the next record of acquisition index k of the document's projects to the simulated
    // boxes of the document's acquisition interface, with the interface's sampling rate, sample
    // count and record mode as they are set for the record. TRUE when a box was handed blocks.
    bool Play(CExpDoc& doc, int k);
    // The structure is made again from the project's model at the next record.
    void Reset();

private:
    bool EnsureStructure();

    std::unique_ptr<CVirtualStructure> m_pStructure;
    const CHSEAData* m_pModel = nullptr;  // the model the structure was made from
};
