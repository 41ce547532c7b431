// What lies on one face of a shell (CTrimMap, "Positive" for side 0, the side the shell's face
// normal points to, "Negative" for side 1) and on both of its faces (CTrimMapSet, named after the
// shell): the cavity that the face meets, the shell's base structure (its own plate and the
// solid layers bonded to it) with the equivalent bending properties of that base, and the trims
// laid on the face.
#pragma once

#include <memory>
#include <vector>

#include "core/HSEATableData.h"
#include "solver/Trim.h"

class CModelData;
class CModelTrimXSection;
class CTrimDatabase;

class CTrimMap : public CHSEATableData {
    DECLARE_SERIAL(CTrimMap)
public:
    static constexpr int kID = 63;
    static const char* const kPositiveName;  // "Positive", side 0
    static const char* const kNegativeName;  // "Negative", side 1

    CTrimMap();  // for loading
    // All numbers 0, no layers and no trims.
    CTrimMap(LPCTSTR lpszName, CMElement* pOwner, LPCTSTR lpszShell, LPCTSTR lpszCavity, int nSide);
    ~CTrimMap() override;

    const CString& GetShellName() const { return m_strShell; }
    // The cavity on this side; empty when none was found.
    const CString& GetCavityName() const { return m_strCavity; }
    // Renaming a subsystem changes the names in place.
    void SetShellName(LPCTSTR lpszName) { m_strShell = lpszName; }
    void SetCavityName(LPCTSTR lpszName) { m_strCavity = lpszName; }
    int GetSide() const { return m_nSide; }
    double GetShellArea() const { return m_dShellArea; }
    double GetShellPerimeter() const { return m_dShellPerimeter; }
    double GetCavityVolume() const { return m_dCavityVolume; }
    void SetShellArea(double dArea) { m_dShellArea = dArea; }
    void SetCavityVolume(double dVolume) { m_dCavityVolume = dVolume; }

    // ---- trims ------------------------------------------------------------------------------
    int GetTrimCount() const { return static_cast<int>(m_trims.size()); }
    // The trim, or null out of range.
    CTrim* GetTrim(int nIndex) const;
    // Appends the trim; the map owns it from then on.
    void AddTrim(CTrim* pTrim);
    // Deletes the trim; nothing when it is not in the map.
    void RemoveTrim(CTrim* pTrim);
    // The sum of the trims' coverages; 0 without trims.
    double GetTotalCoverage() const;
    // TRUE when the trim counts differ or a trim at the same position differs. The base and the
    // geometric values are not compared.
    BOOL Differs(const CTrimMap& other) const;

    // ---- base -------------------------------------------------------------------------------
    // Layer 0 is the shell's own plate, then the solid layers bonded to it.
    int GetBaseLayerCount() const { return static_cast<int>(m_baseLayers.size()); }
    tagTRIMLAYER* GetBaseLayer(int nIndex) const;
    // Appends a base layer (owned) and computes the equivalent properties again.
    void AddBaseLayer(tagTRIMLAYER* pLayer);
    // Mass per area, bending stiffness and loss factor of the base.
    void GetBaseProperties(double& dMass, double& dStiffness, double& dLossFactor) const;
    // The equivalent properties of up to three layers (a fourth and further ones do not count):
    // the base plate with loss factor 0.01, each bonded layer with 0.1. All 0 without layers.
    static void ComputeBaseProperties(const std::vector<const tagTRIMLAYER*>& layers, double& dMass,
                                      double& dStiffness, double& dLossFactor);

    // Rebuilds the map from the imported model: shell area and perimeter, cavity volume, the
    // base from the shell's uniform plate section and the leading solid layers of the face's
    // trim section, and one trim of coverage 1 made of the section's remaining layers (outermost
    // first). FALSE, with the map unchanged, when the shell is missing; FALSE, with an empty base
    // (reported), when the shell's section is no uniform plate or its material no isotropic
    // solid. Edits of the trims are lost.
    BOOL InitFromModel(CModelData* pModel);

    // The table part, names, side, the six numbers, the base layers and the trims as objects.
    void Serialize(CArchive& ar) override;

private:
    BOOL BuildBaseLayers(CModelData* pModel, CModelTrimXSection* pSection);
    void MakeTrimFromSection(CModelData* pModel, CModelTrimXSection* pSection, CTrim& trim) const;
    void UpdateBaseProperties();

    CString m_strShell;
    CString m_strCavity;
    int m_nSide = 0;
    std::vector<std::unique_ptr<CTrim>> m_trims;
    double m_dShellArea = 0.0;
    double m_dShellPerimeter = 0.0;
    double m_dCavityVolume = 0.0;
    std::vector<std::unique_ptr<tagTRIMLAYER>> m_baseLayers;
    double m_dBaseMass = 0.0;
    double m_dBaseStiffness = 0.0;
    double m_dBaseLossFactor = 0.0;
};

class CTrimMapSet : public CMElement {
    DECLARE_SERIAL(CTrimMapSet)
public:
    static constexpr int kID = 46;

    CTrimMapSet();  // for loading: no maps
    // Named after the shell; makes "Positive" (side 0) and then "Negative" (side 1).
    CTrimMapSet(LPCTSTR lpszShell, LPCTSTR lpszPositiveCavity, LPCTSTR lpszNegativeCavity, CMElement* pOwner);

    // The child map of side 0 ("Positive") or 1 ("Negative"), names compared without regard to
    // case; null for another side.
    CTrimMap* GetTrimMap(int nSide) const;
    // The cavity of that side; empty when the map is missing.
    CString GetCavityName(int nSide) const;
    // Whether the side's trims differ from the other database's map of the same shell and side;
    // FALSE when the other database has no such map.
    BOOL DiffersFrom(CTrimDatabase* pOther, int nSide) const;

    // The element part, then the maps.
    void Serialize(CArchive& ar) override;
};
