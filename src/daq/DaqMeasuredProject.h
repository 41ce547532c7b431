// What the acquisition settings and gain dialogs read and write of the measurement: the measured
// project of an experiment with the settings it stores, the channel groups of its experiment's
// subsystem slots, its options and its inventory copy, and the sensor database from which
// excitation and reference sensors are chosen. The measured project and the sensor database
// implement these; the dialogs see nothing else of them.
#pragma once

#include <vector>

#include "daq/BaseDAQInterface.h"
#include "platform/base/String.h"

class CQbxQtuChMgr;

// The acquisition settings a measured project stores.
struct CDaqProjectSettings {
    CString strExcitationSensor;
    int nExcitationChannel = -1;
    int nRepeatCount = 0;
    int nBandwidth = 0;
    float fSamplingRate = 0.0f;
    float fRecordTime = 0.0f;
    float fExcitationLevel = 0.0f;
    // One input range per channel up to the project's channel maximum.
    std::vector<float> ranges;
    // Absolute band index of the upper evaluation band.
    int nUpperBand = -1;
    int bFixedBlock = 0;

    // The stored range of a channel; fDefault beyond the table.
    float GetRange(int nChannel, float fDefault = 0.1f) const {
        return nChannel >= 0 && nChannel < static_cast<int>(ranges.size()) ? ranges[static_cast<size_t>(nChannel)] : fDefault;
    }
    // FALSE (nothing stored) beyond the table.
    BOOL SetRange(int nChannel, float fRange) {
        if (nChannel < 0 || nChannel >= static_cast<int>(ranges.size()))
            return FALSE;
        ranges[static_cast<size_t>(nChannel)] = fRange;
        return TRUE;
    }
};

// One measured project of an experiment, with its experiment.
class IDaqMeasuredProject {
public:
    virtual ~IDaqMeasuredProject() = default;

    // The settings the project stores, read without changing the project.
    virtual CDaqProjectSettings GetDaqSettings() const = 0;
    // The project takes the settings a dialog filled, all at once.
    virtual void SetDaqSettings(const CDaqProjectSettings& settings) = 0;

    // ---- the experiment -------------------------------------------------------------------------
    // The subsystem slots measured (0 to 4).
    virtual int GetSubsystemCount() const = 0;
    // 0 impact, 1 continuous.
    virtual int GetTriggerType(int nSlot) const = 0;
    virtual CString GetSubsystemName(int nSlot) const = 0;
    // The members of the slot's channel group (0 without a group), each a sensor on a channel in
    // the interface's numbering (-1 without one).
    virtual int GetMemberCount(int nSlot) const = 0;
    virtual int GetMemberChannel(int nSlot, int nMember) const = 0;
    virtual CString GetMemberSensorName(int nSlot, int nMember) const = 0;
    // The inventory copy the experiment keeps (may be null).
    virtual const CQbxQtuChMgr* GetInventory() const = 0;

    // ---- its options --------------------------------------------------------------------------
    // The first evaluated band (absolute index) and the band type of the options.
    virtual int GetStartFreqIndex() const = 0;
    virtual int GetFreqBandType() const = 0;
    virtual void SetHighPassFreq(double dHz) = 0;
    // The centre of the first band of the experiment's own band model (0 without bands).
    virtual double GetFirstBandCentre() const = 0;
};

// The sensor database as the settings dialogs use it.
class IDaqSensorDatabase {
public:
    virtual ~IDaqSensorDatabase() = default;
    // Element IDs of the sensor kinds offered: force sensors of impact experiments and
    // volume-acceleration sensors of continuous ones.
    static constexpr int kForceSensors = 3;
    static constexpr int kVolumeAccelerationSensors = 4;
    // The names of every sensor element with the ID, at any depth, in tree order.
    virtual std::vector<CString> CollectSensorNames(int nElementId) const = 0;
    // The first element so named (compared without regard to case): FALSE when there is none or
    // it is not a sensor; otherwise its channel settings.
    virtual BOOL FindSensor(LPCTSTR lpszName, CHANNELINFO& info) const = 0;
};

// Whether a member of some channel group of some project uses the channel.
BOOL IsDaqChannelAssigned(const std::vector<IDaqMeasuredProject*>& projects, int nChannel);
