// A virtual structure's records queued on simulated boxes ahead of a run, as the tests lay them
// out: a channel map (module and address of each channel, VirtualChannel) and, per excitation,
// the records the box plays one after another. Header only: it needs the measurement layer.
#pragma once

#include <map>
#include <utility>
#include <vector>

#include "measure/VirtualStructure.h"
#include "platform/daqbox/SimBoxServer.h"

namespace kvtest {

// One excitation and its number of records, for the plans handed to Install.
struct VirtualExcitation {
    int nSubsystem = 0;
    int nPoint = 0;
    int nRecords = 1;
};

class CStructureOnBoxes {
public:
    // The structure must outlive this object.
    explicit CStructureOnBoxes(CVirtualStructure& structure) : m_structure(structure) {}
    ~CStructureOnBoxes() { Uninstall(); }
    CStructureOnBoxes(const CStructureOnBoxes&) = delete;
    CStructureOnBoxes& operator=(const CStructureOnBoxes&) = delete;

    // Sets the channels of the map to play blocks (SimGenerator::kPlayer) and queues the next
    // nRecords records of excitation (i, e), numbered on from the records queued before for that
    // excitation: one block per record for an impact, one block of all nRecords records for a
    // random source (the acquisition cuts a continuous record into its repeats). FALSE when the
    // box has no such channel or i or e is out of range.
    BOOL QueueExcitation(CSimBoxServer& box, const std::vector<VirtualChannel>& channels, int i, int e, int nRecords) {
        if (i < 0 || i >= m_structure.GetSubsystemCount() || e < 0 || nRecords < 0) return FALSE;
        SimGenerator player;
        player.nKind = SimGenerator::kPlayer;
        for (const VirtualChannel& ch : channels)
            if (!box.SetGenerator(ch.nModule, ch.nAddress, player)) return FALSE;
        int& nNext = m_queued[{i, e}];
        auto queue = [&](std::vector<std::vector<float>> blocks) {
            for (size_t c = 0; c < channels.size() && c < blocks.size(); c++)
                box.QueuePlayerBlock(channels[c].nModule, channels[c].nAddress, std::move(blocks[c]));
        };
        if (m_structure.IsImpact(i)) {
            for (int r = 0; r < nRecords; r++) queue(m_structure.MakeRecord(i, e, channels, nNext + r));
        } else if (nRecords > 0) {
            queue(m_structure.MakeRecord(i, e, channels, nNext, nRecords));
        }
        nNext += nRecords;
        return TRUE;
    }

    // Installs the structure as the setup of every new simulated box (CSimBoxServer::SetInstanceSetup):
    // each box made from then on gets the channel map and the plan's records queued in order, and
    // is kept (one reference) for QueueInstalled until Uninstall (the destructor uninstalls).
    void Install(std::vector<VirtualChannel> channels, std::vector<VirtualExcitation> plan = {}) {
        Uninstall();
        m_channels = std::move(channels);
        m_bInstalled = true;
        m_previous = CSimBoxServer::SetInstanceSetup([this, plan](CSimBoxServer& box) {
            if (m_previous) m_previous(box);
            box.AddRef();
            m_boxes.push_back(&box);
            SimGenerator player;
            player.nKind = SimGenerator::kPlayer;
            for (const VirtualChannel& ch : m_channels) box.SetGenerator(ch.nModule, ch.nAddress, player);
            for (const VirtualExcitation& x : plan) QueueExcitation(box, m_channels, x.nSubsystem, x.nPoint, x.nRecords);
        });
    }
    // Queues records of excitation (i, e) on every box made since Install; the number of boxes.
    int QueueInstalled(int i, int e, int nRecords) {
        int n = 0;
        for (CSimBoxServer* pBox : m_boxes) {
            // Each box plays the same records: the count is taken back for the next box.
            const int nBefore = m_queued[{i, e}];
            if (QueueExcitation(*pBox, m_channels, i, e, nRecords)) n++;
            if (pBox != m_boxes.back()) m_queued[{i, e}] = nBefore;
        }
        return n;
    }
    // Puts back the setup installed before Install and releases the boxes kept.
    void Uninstall() {
        if (!m_bInstalled) return;
        CSimBoxServer::SetInstanceSetup(m_previous);
        m_previous = nullptr;
        for (CSimBoxServer* pBox : m_boxes) pBox->Release();
        m_boxes.clear();
        m_bInstalled = false;
    }
    BOOL IsInstalled() const { return m_bInstalled; }

private:
    CVirtualStructure& m_structure;
    std::map<std::pair<int, int>, int> m_queued;  // records queued so far per excitation
    bool m_bInstalled = false;
    CSimBoxServer::Setup m_previous;
    std::vector<CSimBoxServer*> m_boxes;
    std::vector<VirtualChannel> m_channels;
};

}  // namespace kvtest
