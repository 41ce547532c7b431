// The options of one project. Only the display values that the spectra and tables read so far.
#pragma once

#include <vector>

#include "platform/base/CmdTarget.h"

class CHSEAOptions : public CCmdTarget {
    DECLARE_DYNCREATE(CHSEAOptions)
public:
    CHSEAOptions();

    // Values of kind 64 are shown as sound pressure levels in decibels when set (0 or 1).
    int m_nShowDB = 0;
    // Decimal places of numbers in tables.
    int m_nDecimalPlaces = 2;
    // The choices a new Hybrid SEA model takes: averaged reciprocal CLF pairs, copies to the
    // mirrored subsystems.
    BOOL m_bKeepClfReciprocity = FALSE;
    BOOL m_bSymmetricCopy = TRUE;
    // A Hybrid SEA model marks a pair as holding a global CLF in a band only from 1e-20 on while
    // set; never stored.
    int m_nIgnoreZeroClfs = 1;

    // The process method of a band (0 for every band not set yet).
    int GetProcessMethod(int nBand) const {
        return nBand >= 0 && nBand < static_cast<int>(m_ProcessMethods.size()) ? m_ProcessMethods[nBand] : 0;
    }
    void SetProcessMethod(int nBand, int nMethod) {
        if (nBand < 0) return;
        if (nBand >= static_cast<int>(m_ProcessMethods.size())) m_ProcessMethods.resize(nBand + 1, 0);
        m_ProcessMethods[nBand] = nMethod;
    }

private:
    std::vector<int> m_ProcessMethods;
};
