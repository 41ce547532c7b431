// What a network asks of the window that shows it (the network frame, above this layer): the
// frame's bar follows the data set and band the network shows, and its display mode and the
// project's error thresholds decide how a result's errors are labelled.
#pragma once

#include "platform/base/Types.h"

class CHSEAData;

class INetworkWindow {
public:
    // The bar selects the data set (1), or 0 when it does not list it.
    virtual int SelectData(CHSEAData* pData) = 0;
    // The bar selects the band (1), or 0 when the index is out of its range.
    virtual int SelectBand(int nBand) = 0;
    // 0 or 1 by the bar's display-mode buttons, -1 when neither is down.
    virtual int GetDisplayMode() = 0;
    // Puts the display-mode buttons to the mode (0, 1, or -1 for neither).
    virtual void SetDisplayMode(int nMode) = 0;
    // The first and second error thresholds (dB) of the project's options.
    virtual void GetErrorThresholds(double& dFirst, double& dSecond) = 0;

protected:
    ~INetworkWindow() = default;
};
