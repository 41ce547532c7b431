// CDAQExperiment: one measurement experiment. So far its four subsystem slots: the subsystems
// the experiment measures, the first of them the excited one.
#pragma once

#include "platform/base/String.h"

class CDAQExperiment {
public:
    enum { kSlotCount = 4 };

    // A copy of the name of slot i; empty for a slot out of range.
    CString GetSubsystemName(int i) const;
    // Ignored for a slot out of range.
    void SetSubsystemName(int i, LPCTSTR lpszName);
    // 1 when the first two names are equal (an experiment on one subsystem), else the number of
    // slots that hold a name.
    int GetSubsystemCount() const;

private:
    CString m_strSubsystems[kSlotCount];
};
