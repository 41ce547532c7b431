// Trims: the acoustic treatments laid on one face of a shell. A trim is a stack of layers (air
// gaps, solid plates, foams, fibre blankets) that covers a share of the shell's area; layer 0 is
// the one that faces the cavity.
#pragma once

#include <memory>
#include <vector>

#include "platform/base/Object.h"

class CArchive;

// One layer of a trim or of a shell's base. Units: m, kg/m³, Pa, kg/(m³·s).
struct tagTRIMLAYER {
    enum : int { typeUnsupported = -1, typeGap = 0, typePlate = 1, typeFoam = 3, typeFiber = 4 };

    int nType = typeGap;
    double dThickness = 0.0;
    double dDensity = 0.0;
    double dTensileModulus = 0.0;   // plate and foam layers
    double dShearModulus = 0.0;     // plate and foam layers
    double dFlowResistivity = 0.0;  // foam and fibre layers

    // The Poisson ratio of a solid layer: E / (2G) - 1.
    double GetPoissonRatio() const { return dTensileModulus / (2.0 * dShearModulus) - 1.0; }
    // Exact comparison of every field.
    bool operator==(const tagTRIMLAYER& other) const = default;
    // Type, then the five values (44 bytes).
    void Serialize(CArchive& ar);
};

class CTrim : public CObject {
    DECLARE_SERIAL(CTrim)
public:
    CTrim();  // no layers, coverage 0
    ~CTrim() override;
    CTrim(const CTrim&) = delete;
    CTrim& operator=(const CTrim&) = delete;

    int GetLayerCount() const { return static_cast<int>(m_layers.size()); }
    // The layer, or null when the index is not below the count.
    tagTRIMLAYER* GetLayer(int nIndex) const;
    // Appends the layer; the trim owns it from then on.
    void AddLayer(tagTRIMLAYER* pLayer);
    // Deletes the layer and closes the gap; nothing when the index is out of range.
    void RemoveLayer(int nIndex);
    // Exchanges two layers when both indices are below the count.
    void SwapLayers(int i, int j);
    void RemoveAllLayers() { m_layers.clear(); }

    // The share of the shell's area that the trim covers (0 to 1).
    double GetCoverage() const { return m_dCoverage; }
    void SetCoverage(double dCoverage) { m_dCoverage = dCoverage; }

    // TRUE when the layer counts, the coverages or any layer at the same position differ
    // (exact comparison).
    BOOL Differs(const CTrim& other) const;

    // Layer count, the layers (44 bytes each), the coverage. Loading replaces the layers.
    void Serialize(CArchive& ar) override;

private:
    std::vector<std::unique_ptr<tagTRIMLAYER>> m_layers;
    double m_dCoverage = 0.0;
};

// Reads a layer count of the archive forms and checks that the archive can hold that many
// 44-byte layers.
DWORD ReadTrimLayerCount(CArchive& ar);
