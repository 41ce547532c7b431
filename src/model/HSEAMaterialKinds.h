// The five material kinds of the legacy model, one for each material block of the neutral file:
//
//     FLUID "Air" {                 C0, DENSITY, KINEMATIC_VISCOSITY [, PRANDTL_NUMBER,
//     C0 343                        SPECIFIC_HEATS_RATIO]
//     DENSITY 1.21                  ISOTROPIC_SOLID: DENSITY, TENSILEMOD, SHEARMOD
//     KINEMATIC_VISCOSITY 1.5e-05   ORTHOTROPIC_SOLID: DENSITY, TENSILEMOD1..3, SHEARMOD12, 23,
//      }                            31, POISSON12, 23, 31
//                                   FOAM: DENSITY ... FLOW_RESISTIVITY [, VISCOUS_LENGTH
//                                   [, THERMAL_LENGTH]]
//                                   FIBER: [DENSITY,] FLOW_RESISTIVITY [, LOSS_FACTOR, POROSITY,
//                                   TORTUOSITY, VISCOUS_LENGTH, THERMAL_LENGTH]
//
// Each keyword is followed by its value, in this order; the parts in brackets may be left out and
// are written only for format variant 3. Each kind shows its values as one table of rows
// (label, value) and stores a part of them in the archive; the others are 0 after loading.
#pragma once

#include "model/HSEAMaterial.h"

// A declaration is enough here because the macro below names the template only in the return type
// of Grammar(), which is a reference. A source file that builds a grammar or calls it needs the
// full definition.
template <class T> class TNeutralBlockGrammar;

// The table of every kind: row 0 "Material Type", then one row a shown value.
#define HSEA_MATERIAL_KIND_DECLARATIONS(Class)                                                      \
    DECLARE_SERIAL(Class)                                                                           \
public:                                                                                             \
    Class();                                                                                        \
    Class(LPCTSTR lpszName, CMElement* pParent);                                                    \
    ~Class() override;                                                                              \
    void Serialize(CArchive& ar) override;                                                          \
    CString GetPageText(int nPage) override;                                                        \
    CString GetCellText(int nRow, int nColumn, int nPage, int nPrecision) override;                 \
    int GetTableRowCount(int nPage) override;                                                       \
    int GetTableColCount(int nPage) override;                                                       \
    int GetPageCount() override;                                                                    \
    BOOL ReadBlock(CNeutralFileTokenStream& stream) override;                                       \
    BOOL AppendMaterialBlock(std::string& out, int nVariant, CString& strCause) const override;     \
    virtual BOOL WriteMaterialBlock(std::ostream& out, int nVariant, CString& strCause) {           \
        return WriteBlock(out, nVariant, strCause);                                                 \
    }                                                                                               \
                                                                                                    \
private:                                                                                            \
    static const TNeutralBlockGrammar<Class>& Grammar();                                            \
                                                                                                    \
public:

// Adds to CHSEAMaterial the four values that only a FLUID block has. DENSITY is part of the block
// too, but no member here holds it.
class CHSEAFluid : public CHSEAMaterial {
    // The macro opens a private section for Grammar() and ends with "public:", so the accessors
    // that follow it are public. Without that last label they would be hidden from callers. What
    // it declares, apart from WriteMaterialBlock, must be defined in a source file for each kind.
    HSEA_MATERIAL_KIND_DECLARATIONS(CHSEAFluid)
    virtual void SetC0(double d) { m_dC0 = d; }
    // The getters return the member as it stands, without any unit conversion, so a value comes
    // back exactly as it was set.
    virtual double GetC0() const { return m_dC0; }
    virtual void SetKinematicViscosity(double d) { m_dKinematicViscosity = d; }
    virtual double GetKinematicViscosity() const { return m_dKinematicViscosity; }
    // Stores any double unchanged, as the other setters in these classes do. Range checks are
    // therefore up to the caller.
    virtual void SetPrandtlNumber(double d) { m_dPrandtlNumber = d; }
    virtual double GetPrandtlNumber() const { return m_dPrandtlNumber; }
    virtual void SetSpecificHeatsRatio(double d) { m_dSpecificHeatsRatio = d; }
    virtual double GetSpecificHeatsRatio() const { return m_dSpecificHeatsRatio; }

private:
    // The initialisers in the class give both constructors the same zeros, unless a constructor
    // sets a value itself. An object made for loading thus never holds indeterminate numbers.
    double m_dC0 = 0.0;
    double m_dKinematicViscosity = 0.0;
    // This and the next value are optional in the block. A 0 here can mean that no value was
    // given, because there is no separate flag for it.
    double m_dPrandtlNumber = 0.0;
    double m_dSpecificHeatsRatio = 0.0;
};

// Holds two independent moduli and no Poisson's ratio of its own. For an isotropic material the
// ratio follows from them as E / (2G) - 1: with E = 210e9 and G = 80e9 it is 210 / 160 - 1 =
// 0.3125.
class CHSEAIsotropicSolid : public CHSEAMaterial {
    HSEA_MATERIAL_KIND_DECLARATIONS(CHSEAIsotropicSolid)
    virtual void SetTensileModulus(double d) { m_dTensileModulus = d; }
    virtual double GetTensileModulus() const { return m_dTensileModulus; }
    virtual void SetShearModulus(double d) { m_dShearModulus = d; }
    virtual double GetShearModulus() const { return m_dShearModulus; }

private:
    // The two moduli are independent members: setting one leaves the other as it is, and so
    // changes the ratio that follows from them.
    double m_dTensileModulus = 0.0;
    double m_dShearModulus = 0.0;
};

// Holds nine elastic constants: a tensile modulus for each axis, then a shear modulus and a
// Poisson's ratio for each of the axis pairs 12, 23 and 31.
class CHSEAOrthotropicSolid : public CHSEAMaterial {
    HSEA_MATERIAL_KIND_DECLARATIONS(CHSEAOrthotropicSolid)
    virtual void SetTensileModulus1(double d) { m_dTensile1 = d; }
    virtual double GetTensileModulus1() const { return m_dTensile1; }
    virtual void SetTensileModulus2(double d) { m_dTensile2 = d; }
    virtual double GetTensileModulus2() const { return m_dTensile2; }
    virtual void SetTensileModulus3(double d) { m_dTensile3 = d; }
    virtual double GetTensileModulus3() const { return m_dTensile3; }
    virtual void SetShearModulus12(double d) { m_dShear12 = d; }
    virtual double GetShearModulus12() const { return m_dShear12; }
    virtual void SetShearModulus23(double d) { m_dShear23 = d; }
    virtual double GetShearModulus23() const { return m_dShear23; }
    virtual void SetShearModulus31(double d) { m_dShear31 = d; }
    virtual double GetShearModulus31() const { return m_dShear31; }
    // The order of the two indices matters for a Poisson's ratio: 12 and 21 differ unless the
    // tensile moduli of both axes are equal. A source that gives 13 instead of 31 must be
    // converted first, whereas a shear modulus is the same either way round.
    virtual void SetPoisson12(double d) { m_dPoisson12 = d; }
    virtual double GetPoisson12() const { return m_dPoisson12; }
    virtual void SetPoisson23(double d) { m_dPoisson23 = d; }
    virtual double GetPoisson23() const { return m_dPoisson23; }
    virtual void SetPoisson31(double d) { m_dPoisson31 = d; }
    virtual double GetPoisson31() const { return m_dPoisson31; }

private:
    // Each row keeps the order of the block: axes 1, 2, 3 here, then the pairs 12, 23, 31 in the
    // two rows below. The third pair is 31 and not 13, which is easy to get wrong when values are
    // copied by position.
    double m_dTensile1 = 0.0, m_dTensile2 = 0.0, m_dTensile3 = 0.0;
    double m_dShear12 = 0.0, m_dShear23 = 0.0, m_dShear31 = 0.0;
    double m_dPoisson12 = 0.0, m_dPoisson23 = 0.0, m_dPoisson31 = 0.0;
};

// Combines elastic constants with the values of a porous material. It shares most of the latter
// with CHSEAFiber, but neither class derives from the other, so code that takes one cannot be
// handed the other.
class CHSEAFoam : public CHSEAMaterial {
    HSEA_MATERIAL_KIND_DECLARATIONS(CHSEAFoam)
    virtual void SetTensileModulus(double d) { m_dTensileModulus = d; }
    virtual double GetTensileModulus() const { return m_dTensileModulus; }
    virtual void SetShearModulus(double d) { m_dShearModulus = d; }
    virtual double GetShearModulus() const { return m_dShearModulus; }
    // Does not touch the two moduli. In an isotropic material the three are tied by E = 2G(1 +
    // ratio), so G = 100000 with a ratio of 0.3 goes with E = 260000; a caller that changes one
    // value must set the others itself to keep that relation.
    virtual void SetPoissonRatio(double d) { m_dPoissonRatio = d; }
    virtual double GetPoissonRatio() const { return m_dPoissonRatio; }
    virtual void SetLossFactor(double d) { m_dLossFactor = d; }
    virtual double GetLossFactor() const { return m_dLossFactor; }
    virtual void SetPorosity(double d) { m_dPorosity = d; }
    virtual double GetPorosity() const { return m_dPorosity; }
    // Tortuosity is 1 or more in a real porous material, so the initial 0 is not a physical value
    // and can only mean that nothing was set.
    virtual void SetTortuosity(double d) { m_dTortuosity = d; }
    virtual double GetTortuosity() const { return m_dTortuosity; }
    virtual void SetFlowResistivity(double d) { m_dFlowResistivity = d; }
    virtual double GetFlowResistivity() const { return m_dFlowResistivity; }
    virtual void SetViscousLength(double d) { m_dViscousLength = d; }
    virtual double GetViscousLength() const { return m_dViscousLength; }
    virtual void SetThermalLength(double d) { m_dThermalLength = d; }
    virtual double GetThermalLength() const { return m_dThermalLength; }

private:
    double m_dTensileModulus = 0.0;
    double m_dShearModulus = 0.0;
    double m_dPoissonRatio = 0.0;
    double m_dLossFactor = 0.0;
    double m_dPorosity = 0.0;
    double m_dTortuosity = 0.0;
    double m_dFlowResistivity = 0.0;
    double m_dViscousLength = 0.0;
    double m_dThermalLength = 0.0;
};

// Has no moduli and no Poisson's ratio, unlike CHSEAFoam. Flow resistivity is the one value its
// block must give.
class CHSEAFiber : public CHSEAMaterial {
    HSEA_MATERIAL_KIND_DECLARATIONS(CHSEAFiber)
    virtual void SetFlowResistivity(double d) { m_dFlowResistivity = d; }
    virtual double GetFlowResistivity() const { return m_dFlowResistivity; }
    virtual void SetLossFactor(double d) { m_dLossFactor = d; }
    virtual double GetLossFactor() const { return m_dLossFactor; }
    virtual void SetPorosity(double d) { m_dPorosity = d; }
    virtual double GetPorosity() const { return m_dPorosity; }
    virtual void SetTortuosity(double d) { m_dTortuosity = d; }
    virtual double GetTortuosity() const { return m_dTortuosity; }
    virtual void SetViscousLength(double d) { m_dViscousLength = d; }
    virtual double GetViscousLength() const { return m_dViscousLength; }
    virtual void SetThermalLength(double d) { m_dThermalLength = d; }
    virtual double GetThermalLength() const { return m_dThermalLength; }

private:
    // A member added to a kind has to be brought into its grammar and its table as well, and into
    // both directions of Serialize if it is to survive in the archive.
    double m_dFlowResistivity = 0.0;
    double m_dLossFactor = 0.0;
    double m_dPorosity = 0.0;
    double m_dTortuosity = 0.0;
    double m_dViscousLength = 0.0;
    double m_dThermalLength = 0.0;
};
