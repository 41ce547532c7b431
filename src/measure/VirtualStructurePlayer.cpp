/*
 * Turns the excitation about to be recorded into blocks of volts for the channels of simulated
 * boxes. Play gathers two lists in step, what each channel records and where it sits, has the
 * structure compute one block per channel with the interface's timing, scales all blocks by one
 * factor and hands them over. The structure is kept between calls for as long as the analytical
 * model stays the same object. Each check that fails returns before the handover, so the boxes'
 * generators are then untouched.
 */
#include "measure/VirtualStructurePlayer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/SystemContext.h"
#include "daq/MultiQBXInterface.h"
#include "daq/Sensor.h"
#include "measure/DAQExperiment.h"
#include "measure/ExpDoc.h"
#include "measure/ExpProject.h"
#include "measure/VirtualStructure.h"
#include "platform/daqbox/SimBoxServer.h"
#include "solver/SEAModelData.h"

namespace VirtualStructurePlayer_cpp {

// A channel of the record on a simulated box.
struct PlayedChannel {
    int nChannel = -1;           // in the interface's numbering
    CSimBoxServer* pBox = nullptr;
    LONG nModule = 0;
    WORD nAddress = 0;
    double dRange = 0.0;         // volts
};

// The simulated box and the module and address of an interface channel; false on a hardware box.
bool Locate(CMultiQBXInterface& daq, int nChannel, PlayedChannel& played) {
    int nBox = 0, nLocal = 0;
    if (!daq.LocateChannel(nChannel, nBox, nLocal)) return false;
    CQBXDAQInterface* pBox = daq.GetBox(nBox);
    if (!pBox || !pBox->IsSimulated()) return false;
    auto* pSim = dynamic_cast<CSimBoxServer*>(pBox->GetServer());
    // The packed address holds the module in bits 16 to 30 and the channel address in the low 16
    // bits: 0x00010080 gives module 1, address 128. Zero counts as no address.
    const int nPacked = pBox->GetPackedAddress(nLocal);
    if (!pSim || nPacked == 0) return false;
    played.nChannel = nChannel;
    played.pBox = pSim;
    played.nModule = static_cast<LONG>((static_cast<unsigned>(nPacked) >> 16) & 0x7FFFu);
    played.nAddress = static_cast<WORD>(static_cast<unsigned>(nPacked) & 0xFFFFu);
    return true;
}

// The largest magnitude of either sign, 0 for an empty block.
double Peak(const std::vector<float>& samples) {
    double d = 0.0;
    for (float v : samples) d = std::max(d, static_cast<double>(std::fabs(v)));
    return d;
}

}  // namespace VirtualStructurePlayer_cpp

CVirtualStructurePlayer::CVirtualStructurePlayer() = default;
CVirtualStructurePlayer::~CVirtualStructurePlayer() = default;

void CVirtualStructurePlayer::Reset() {
    m_pStructure.reset();
    m_pModel = nullptr;
}

// Only the model's address is compared, so after a change inside the same model object Reset must
// be called before the next record.
bool CVirtualStructurePlayer::EnsureStructure() {
    auto* pModel = dynamic_cast<CSEAModelData*>(GetSystemContext().GetAnalyticalModel());
    if (!pModel) {
        Reset();
        return false;
    }
    if (m_pStructure && m_pModel == pModel) return true;
    m_pStructure = CVirtualStructure::FromModel(pModel, nullptr);
    // A failed build leaves both members null, so the next call tries again.
    m_pModel = m_pStructure ? pModel : nullptr;
    return m_pStructure != nullptr;
}

bool CVirtualStructurePlayer::Play(CExpDoc& doc, int k) {
    using namespace VirtualStructurePlayer_cpp;
    auto* pDaq = dynamic_cast<CMultiQBXInterface*>(doc.GetDAQInterface(FALSE));
    if (!pDaq) return false;
    // Only simulated boxes play a structure: nothing to make for hardware.
    bool bSimulated = false;
    for (int b = 0; b < pDaq->GetBoxCount(); b++)
        if (pDaq->GetBox(b) && pDaq->GetBox(b)->IsSimulated()) bSimulated = true;
    if (!bSimulated || !EnsureStructure()) return false;
    CVirtualStructure& structure = *m_pStructure;

    // The hit: the excitation at k of the first project whose source the model knows; every
    // project's channels record it.
    int nSource = -1, nPoint = -1, nRepeats = 1;
    std::vector<VirtualChannel> channels;
    std::vector<PlayedChannel> played;
    // Adds a channel once. The first role given to it stays, which is why a project's source
    // channel goes in before its sensor groups. Both lists grow together, so one index serves
    // both.
    auto add = [&](int nChannel, const VirtualChannel& base) {
        if (nChannel < 0) return;
        for (const PlayedChannel& p : played)
            if (p.nChannel == nChannel) return;
        PlayedChannel p;
        CHANNELINFO info;
        info.m_nIndex = nChannel;
        // The sensitivity must be positive because the force is later found by dividing by it; the
        // negated comparison also turns away NaN.
        if (!Locate(*pDaq, nChannel, p) || !pDaq->GetChannelInfo(info) || !(info.m_fSensitivity > 0.0f)) return;
        p.dRange = pDaq->GetInputRange(nChannel);
        VirtualChannel c = base;
        c.nModule = p.nModule;
        c.nAddress = p.nAddress;
        c.dSensitivity = info.m_fSensitivity;
        channels.push_back(c);
        played.push_back(p);
    };
    for (int n = 0; n < doc.GetProjectCount(); n++) {
        CExpProject* pProject = doc.GetProject(n);
        CDAQExperiment* pExp = pProject ? pProject->GetExperiment() : nullptr;
        CExcitation* pExc = pExp ? pProject->GetExcitation(doc.GetExcitationIndex(pProject, k)) : nullptr;
        if (!pExc) continue;
        // Source, point and repeat count come from the first project whose source is found; later
        // projects only add channels.
        if (nSource < 0) {
            nSource = structure.FindSubsystem(pExp->GetSubsystemName(pExc->GetSourceIndex()));
            nPoint = pExc->GetLocalPoint();
            nRepeats = std::max(pProject->m_nRepeatCount, 1);
            if (nSource < 0) continue;
        }
        VirtualChannel source;
        source.nRole = EVirtualRole::kForce;
        add(pProject->m_nSourceChannel, source);
        for (int j = 0; j < pExp->GetSubsystemCount(); j++) {
            CSensorGroup* pGroup = pExp->GetSensorGroup(j);
            VirtualChannel response;
            response.nRole = EVirtualRole::kResponse;
            // A subsystem the model lacks gives -1, and its channels still get a block, a silent
            // one.
            response.nSubsystem = structure.FindSubsystem(pExp->GetSubsystemName(j));
            for (int m = 0; pGroup && m < pGroup->GetMemberCount(); m++) {
                response.nPoint = pGroup->GetMemberLP(m);
                add(pGroup->GetMemberChannel(m), response);
            }
        }
    }
    if (nSource < 0 || nPoint < 0 || channels.empty()) return false;

    // The record as the interface is set for it.
    const bool bContinuous = pDaq->GetRecordMode() == kDaqRecordContinuous;
    // A continuous record holds all repeats end to end: 32768 samples with 4 repeats make 4
    // segments of 8192. Otherwise the whole count is one record.
    const int nSegments = bContinuous ? nRepeats : 1;
    const int nSamples = pDaq->GetSampleCount() / nSegments;
    const float fRate = pDaq->GetSamplingRate();
    if (nSamples <= 0 || !(fRate > 0.0f)) return false;
    VirtualSettings settings = structure.GetSettings();
    settings.dSamplingRate = fRate;
    settings.nSamples = nSamples;
    settings.nStructureExcitation = bContinuous ? EVirtualExcitation::kNoise : EVirtualExcitation::kImpact;
    settings.bNoiseFree = true;
    settings.dForce = 1.0;
    settings.dVolumeVelocity = 1e-4;
    // With a highest band edge of 2828 Hz and a rate of 25600 Hz this is min(5656, 10240) = 5656
    // Hz; at 10240 Hz the rate limits it to 4096 Hz.
    if (structure.GetBandCount() > 0)
        settings.dHammerCutoff = std::min(2.0 * structure.GetBand(structure.GetBandCount() - 1).dUpper, 0.4 * fRate);
    // The hit where the box's record keeps it: at the end of the pre-trigger samples.
    const LONG nPre = played.front().pBox->PreTriggerSamples(nSamples);
    // Half a sample past the pre-trigger part: 819 of 8192 samples give 819.5 / 8192, about
    // 0.10004.
    settings.dHitTime = (static_cast<double>(nPre) + 0.5) / nSamples;
    // Settings are passed on only when one differs. Force and volume velocity are not compared, as
    // they are constants here and equal the defaults of VirtualSettings.
    if (settings.dSamplingRate != structure.GetSettings().dSamplingRate || settings.nSamples != structure.GetSettings().nSamples ||
        settings.nStructureExcitation != structure.GetSettings().nStructureExcitation ||
        settings.dHammerCutoff != structure.GetSettings().dHammerCutoff || settings.dHitTime != structure.GetSettings().dHitTime ||
        !structure.GetSettings().bNoiseFree)
        structure.SetSettings(settings);
    std::vector<std::vector<float>> blocks = structure.MakeRecord(nSource, nPoint, channels, 0, nSegments);
    if (blocks.size() != channels.size()) return false;

    // As hard as the ranges allow, and hard enough to trigger.
    double dWorst = 0.0, dForce = 0.0;
    for (std::size_t c = 0; c < blocks.size(); c++) {
        const double dPeak = Peak(blocks[c]);
        if (played[c].dRange > 0.0) dWorst = std::max(dWorst, dPeak / played[c].dRange);
        // Volts back to force: 0.01 V at 10 mV/N is 1 N. Without a source channel this stays 0 and
        // no trigger minimum applies.
        if (channels[c].nRole == EVirtualRole::kForce) dForce = dPeak * 1000.0 / channels[c].dSensitivity;
    }
    // Peaks of 1 V in a 10 V range and 2 V in a 5 V range give a worst use of 0.4, so the factor
    // is 0.5 / 0.4 = 1.25.
    double dScale = dWorst > 0.0 ? kRangeFraction / dWorst : 1.0;
    const float fLevel = pDaq->GetExcitationLevel();
    if (structure.IsImpact(nSource) && dForce > 0.0 && fLevel > 0.0f)
        dScale = std::max(dScale, kTriggerMargin * static_cast<double>(fLevel) / dForce);
    SimGenerator player;
    player.nKind = SimGenerator::kPlayer;
    for (std::size_t c = 0; c < blocks.size(); c++) {
        // The same factor on every channel keeps the ratios between response and source, which
        // carry the model's values.
        for (float& v : blocks[c]) v = static_cast<float>(v * dScale);
        played[c].pBox->SetGenerator(played[c].nModule, played[c].nAddress, player);
        // The block is moved out, so its samples can't be read here afterwards.
        played[c].pBox->SetPlayerBlock(played[c].nModule, played[c].nAddress, std::move(blocks[c]));
    }
    return true;
}
