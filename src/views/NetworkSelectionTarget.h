// What a 3D model window's document offers the network window and the network chooser: it
// selects the named subsystems, or clears its marks and marks the named subsystems in the given
// colours (the network's error colours of a result).
#pragma once

#include <vector>

#include "platform/base/String.h"

class CHSEASubsystemTable;

// A subsystem's fill colour in a 3D model window (red, green, blue from 0 to 1).
struct SSubsystemColor {
    CString strName;
    float r, g, b;
};

class INetworkSelectionTarget {
public:
    virtual void SelectSubsystems(const CHSEASubsystemTable& table) = 0;
    virtual void ColorSubsystems(const std::vector<SSubsystemColor>& colors) = 0;

protected:
    ~INetworkSelectionTarget() = default;
};
