// The shells of the legacy model: CHSEAShell holds what the FLAT_PLATE, OPEN_CYLINDER,
// SPHEROIDAL_CAP and CLOSED_CYLINDER blocks share (geometry as a node list or a face identifier,
// cross section, tensions, the two face sides with pressure, fluid and trim, nonstructural
// masses, damping and modal settings, the extension values of version 2.1), its rows, its archive
// layout and the body of its block; the four kinds add their header, their own items and tails.
//
// A shell's mass per unit area is that of its cross section plus those of its two trims, looked
// up by name in the document's "Cross Sections" each time the cache holds 0; a name that finds
// nothing adds 0.
//
//     FLAT_PLATE "P1" {
//     NODES_LIST { 1 2 3 4 }                  variant 0; FACE 7 in variants 1 and 2
//     [CORNER_INDICES 4,5,6]                  open cylinder, variant 0
//     [NUMBER_OF_RINGS 5]                     spheroidal cap, variant 0
//     XSECTION "X" XSECTION_ANGLE 0
//     [PROJECTION_TYPE PLANAR]                spheroidal cap: UNKNOWN, PLANAR or CYLINDRICAL
//     [OVERRIDE_RADII kfalse CURVATURE_1 0]   the curved kinds
//     [CURVATURE_2 0 CURVATURE_ANGLE 0]       spheroidal cap
//     TENSION_1 0 TENSION_2 0 TENSION_ANGLE 0
//     POSITIVE_FACE { PRESSURE 0 FLUID "Air" TRIM "T" }   TRIM in variant 0 only
//     NEGATIVE_FACE { ... }
//     [NONSTRUCTURAL_MASS 1,2,3,4]
//     DAMPING_EXTEN "D" DAMPING_SHEAR "D" DAMPING_FLEX "D" MODAL_EXTEN kfalse ... MODAL_FLEX kfalse
//     [ENERGY_PARTITION_METHOD "E"]           variants 1 and 2
//     [PLATE_FLEX ktrue ... USE_MODAL_MASS_FOR_EU kfalse]  variant 2
//     }
#pragma once

#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

#include "model/HSEARarePart.h"
#include "model/HSEASubsystem.h"

template <class T> class TNeutralBlockGrammar;

class CHSEAShell : public CHSEASubsystem {
    DECLARE_SERIAL(CHSEAShell)
public:
    enum { projectionUnknown = -1, projectionPlanar = 0, projectionCylindrical = 1 };

    CHSEAShell();  // for loading: type -1
    CHSEAShell(int nType, LPCTSTR lpszName, CMElement* pParent);
    ~CHSEAShell() override;

    // The shared layout; the curved kinds store a tail after it.
    void Serialize(CArchive& ar) override;
    // "Properties" (cross section, area, mass, trims) and "Nodes List".
    CString GetPageText(int nPage) override;
    CString GetCellText(int nRow, int nColumn, int nPage, int nPrecision) override;
    int GetTableRowCount(int nPage) override;
    int GetTableColCount(int nPage) override;
    int GetPageCount() override;
    BOOL ReadBlock(CNeutralFileTokenStream& stream) override;
    // The cached mass per unit area, computed first while the cache holds 0.
    double GetMassPerArea() override;
    double GetArea() override { return m_dArea; }
    double GetPerimeter() const override { return m_dShellPerimeter; }
    BOOL AppendBlock(std::string& out, int nVariant, CString& strCause) const override;

    virtual void SetShellPerimeter(double d) { m_dShellPerimeter = d; }
    virtual void SetArea(double d) { m_dArea = d; }
    // The cross section's mass per unit area plus the two trims' (0 for what is not found).
    virtual void ComputeMassPerArea();
    virtual void SetMassPerArea(double d) { m_dMassPerArea = d; }
    virtual int GetFaceId() const { return m_nFaceId; }
    virtual void SetFaceId(int n) { m_nFaceId = n; }
    virtual void AddNode(int n) { m_Nodes.push_back(n); }
    virtual int GetNode(int i) const { return m_Nodes.at(static_cast<std::size_t>(i)); }
    virtual int GetNodeCount() const { return static_cast<int>(m_Nodes.size()); }
    virtual double GetNonstructuralMass(int i) const { return m_Rare.Get().nonstructuralMass.at(static_cast<std::size_t>(i)); }
    virtual void AddNonstructuralMass(double d) { m_Rare.Own().nonstructuralMass.push_back(d); }
    virtual int GetNonstructuralMassCount() const { return static_cast<int>(m_Rare.Get().nonstructuralMass.size()); }

    virtual BOOL GetModalFlex() const { return m_bModalFlex; }
    virtual void SetModalFlex(BOOL b) { m_bModalFlex = b != FALSE; }
    virtual BOOL GetModalShear() const { return m_bModalShear; }
    virtual void SetModalShear(BOOL b) { m_bModalShear = b != FALSE; }
    virtual BOOL GetModalExten() const { return m_bModalExten; }
    virtual void SetModalExten(BOOL b) { m_bModalExten = b != FALSE; }
    virtual CString& GetDampingFlex() { return OwnTexts().strDampingFlex; }
    virtual void SetDampingFlex(const CString& s) { OwnTexts().strDampingFlex = s; }
    virtual CString& GetDampingShear() { return OwnTexts().strDampingShear; }
    virtual void SetDampingShear(const CString& s) { OwnTexts().strDampingShear = s; }
    virtual CString& GetDampingExten() { return OwnTexts().strDampingExten; }
    virtual void SetDampingExten(const CString& s) { OwnTexts().strDampingExten = s; }
    virtual CString& GetPositiveTrim() { return OwnTexts().strPositiveTrim; }
    virtual void SetPositiveTrim(const CString& s) { OwnTexts().strPositiveTrim = s; }
    virtual CString& GetPositiveFluid() { return OwnTexts().strPositiveFluid; }
    virtual void SetPositiveFluid(const CString& s) { OwnTexts().strPositiveFluid = s; }
    virtual double GetPositivePressure() const { return m_dPositivePressure; }
    virtual void SetPositivePressure(double d) { m_dPositivePressure = d; }
    virtual CString& GetNegativeTrim() { return OwnTexts().strNegativeTrim; }
    virtual void SetNegativeTrim(const CString& s) { OwnTexts().strNegativeTrim = s; }
    virtual CString& GetNegativeFluid() { return OwnTexts().strNegativeFluid; }
    virtual void SetNegativeFluid(const CString& s) { OwnTexts().strNegativeFluid = s; }
    virtual double GetNegativePressure() const { return m_dNegativePressure; }
    virtual void SetNegativePressure(double d) { m_dNegativePressure = d; }
    virtual double GetTensionAngle() const { return m_dTensionAngle; }
    virtual void SetTensionAngle(double d) { m_dTensionAngle = d; }
    virtual double GetTension2() const { return m_dTension2; }
    virtual void SetTension2(double d) { m_dTension2 = d; }
    virtual double GetTension1() const { return m_dTension1; }
    virtual void SetTension1(double d) { m_dTension1 = d; }
    virtual int GetProjectionType() const { return m_nProjectionType; }
    virtual void SetProjectionType(int n) { m_nProjectionType = n; }
    virtual double GetXSectionAngle() const { return m_dXSectionAngle; }
    virtual void SetXSectionAngle(double d) { m_dXSectionAngle = d; }
    virtual CString& GetXSection() { return m_strXSection; }
    virtual void SetXSection(const CString& s) { m_strXSection = s; }
    // Index 0 to 2; another reads 0 and sets nothing.
    virtual UINT GetCornerIndex(int i) const { return i >= 0 && i < 3 ? m_Rare.Get().corners[static_cast<std::size_t>(i)] : 0; }
    virtual void SetCornerIndex(int i, UINT n) {
        if (i >= 0 && i < 3) m_Rare.Own().corners[static_cast<std::size_t>(i)] = n;
    }
    virtual UINT GetNumberOfRings() const { return m_nRings; }
    virtual void SetNumberOfRings(UINT n) { m_nRings = n; }
    virtual BOOL GetOverrideRadii() const { return m_bOverrideRadii; }
    virtual void SetOverrideRadii(BOOL b) { m_bOverrideRadii = b != FALSE; }
    virtual double GetCurvature1() const { return m_dCurvature1; }
    virtual void SetCurvature1(double d) { m_dCurvature1 = d; }
    virtual double GetCurvature2() const { return m_dCurvature2; }
    virtual void SetCurvature2(double d) { m_dCurvature2 = d; }
    virtual double GetCurvatureAngle() const { return m_dCurvatureAngle; }
    virtual void SetCurvatureAngle(double d) { m_dCurvatureAngle = d; }
    virtual CString& GetEnergyPartitionMethod() { return OwnTexts().strEnergyPartitionMethod; }
    virtual void SetEnergyPartitionMethod(const CString& s) { OwnTexts().strEnergyPartitionMethod = s; }
    virtual BOOL GetPlateFlex() const { return m_bPlateFlex; }
    virtual void SetPlateFlex(BOOL b) { m_bPlateFlex = b != FALSE; }
    virtual BOOL GetPlateExten() const { return m_bPlateExten; }
    virtual void SetPlateExten(BOOL b) { m_bPlateExten = b != FALSE; }
    virtual BOOL GetPlateShear() const { return m_bPlateShear; }
    virtual void SetPlateShear(BOOL b) { m_bPlateShear = b != FALSE; }
    // The nine extension names (PLATE_FLEX_XSEA_NAME ... PLATE_SHEAR_UD_MD) and the four
    // extension flags (PLATE_FLEX_USE_UDMODAL_IN_LOADS ... USE_MODAL_MASS_FOR_EU), by index.
    CString& GetExtensionName(int i) { return OwnTexts().extensionNames.at(static_cast<std::size_t>(i)); }
    bool GetExtensionFlag(int i) const { return m_ExtensionFlags.at(static_cast<std::size_t>(i)); }
    void SetExtensionFlag(int i, bool b) { m_ExtensionFlags.at(static_cast<std::size_t>(i)) = b; }
    virtual CString& GetPlateFlexXseaName() { return GetExtensionName(0); }
    virtual void SetPlateFlexXseaName(const CString& s) { GetExtensionName(0) = s; }
    virtual CString& GetPlateExtenXseaName() { return GetExtensionName(1); }
    virtual void SetPlateExtenXseaName(const CString& s) { GetExtensionName(1) = s; }
    virtual CString& GetPlateShearXseaName() { return GetExtensionName(2); }
    virtual void SetPlateShearXseaName(const CString& s) { GetExtensionName(2) = s; }
    virtual CString& GetPlateFlexUdMass() { return GetExtensionName(3); }
    virtual void SetPlateFlexUdMass(const CString& s) { GetExtensionName(3) = s; }
    virtual CString& GetPlateExtenUdMass() { return GetExtensionName(4); }
    virtual void SetPlateExtenUdMass(const CString& s) { GetExtensionName(4) = s; }
    virtual CString& GetPlateShearUdMass() { return GetExtensionName(5); }
    virtual void SetPlateShearUdMass(const CString& s) { GetExtensionName(5) = s; }
    virtual CString& GetPlateFlexUdMd() { return GetExtensionName(6); }
    virtual void SetPlateFlexUdMd(const CString& s) { GetExtensionName(6) = s; }
    virtual CString& GetPlateExtenUdMd() { return GetExtensionName(7); }
    virtual void SetPlateExtenUdMd(const CString& s) { GetExtensionName(7) = s; }
    virtual CString& GetPlateShearUdMd() { return GetExtensionName(8); }
    virtual void SetPlateShearUdMd(const CString& s) { GetExtensionName(8) = s; }
    virtual BOOL GetPlateFlexUseUdModalInLoads() const { return GetExtensionFlag(0); }
    virtual void SetPlateFlexUseUdModalInLoads(BOOL b) { SetExtensionFlag(0, b != FALSE); }
    virtual BOOL GetPlateExtenUseUdModalInLoads() const { return GetExtensionFlag(1); }
    virtual void SetPlateExtenUseUdModalInLoads(BOOL b) { SetExtensionFlag(1, b != FALSE); }
    virtual BOOL GetPlateShearUseUdModalInLoads() const { return GetExtensionFlag(2); }
    virtual void SetPlateShearUseUdModalInLoads(BOOL b) { SetExtensionFlag(2, b != FALSE); }
    virtual BOOL GetUseModalMassForEu() const { return GetExtensionFlag(3); }
    virtual void SetUseModalMassForEu(BOOL b) { SetExtensionFlag(3, b != FALSE); }

    // The texts of a shell other than its name and cross section: the fluids and trims of its
    // two sides, its damping names, its energy partition method and its nine extension names.
    struct SShellTexts {
        CString strPositiveFluid, strPositiveTrim, strNegativeFluid, strNegativeTrim;
        CString strDampingExten, strDampingShear, strDampingFlex;
        CString strEnergyPartitionMethod;
        std::array<CString, 9> extensionNames;
        bool operator==(const SShellTexts&) const = default;
    };
    // Shells of a model mostly name the same fluids, trims and damping, so the shells that a
    // reading gives equal texts share one copy of them (see ShareTexts). A shell reads its texts
    // through Texts(); OwnTexts() gives it a copy of its own first, so that changing one through
    // an accessor never changes another shell.
    const SShellTexts& Texts() const;
    SShellTexts& OwnTexts();
    // Shares the texts with the shells of the set above that hold equal ones (after a block or
    // an archive is read).
    void ShareTexts();

protected:
    // The grammar of the kind of this shell (by its type).
    static const TNeutralBlockGrammar<CHSEAShell>& Grammar(int nType);
    // The block keyword of the type.
    static const char* Keyword(int nType);
    // Whether the document above the shell holds exactly one element named "Faces".
    bool DocumentHasFaces() const;

    // The four reserved reals, the nonstructural masses and the corner indices, which most
    // shells do not have: kept apart, made when one of them is first given.
    struct SRareValues {
        std::array<double, 4> reserved{};
        std::vector<double> nonstructuralMass;
        std::array<UINT, 3> corners{};
    };

    std::vector<int> m_Nodes;
    int m_nFaceId = -1;
    CString m_strXSection;
    double m_dXSectionAngle = 0.0;
    int m_nProjectionType = projectionPlanar;
    double m_dTension1 = 0.0, m_dTension2 = 0.0, m_dTensionAngle = 0.0;
    double m_dPositivePressure = 0.0;
    double m_dNegativePressure = 0.0;
    // Null while every text is empty; shared with other shells while its use count is above 1.
    std::shared_ptr<SShellTexts> m_pTexts;
    bool m_bModalExten = false, m_bModalShear = false, m_bModalFlex = false;
    double m_dMassPerArea = 0.0;
    double m_dArea = 0.0;
    double m_dShellPerimeter = 0.0;
    UINT m_nRings = 2;
    bool m_bOverrideRadii = false;
    double m_dCurvature1 = 0.0, m_dCurvature2 = 0.0, m_dCurvatureAngle = 0.0;
    THSEARarePart<SRareValues> m_Rare;
    bool m_bPlateFlex = true, m_bPlateExten = true, m_bPlateShear = true;
    std::array<bool, 4> m_ExtensionFlags{};
    bool m_bFacesFlag = false;  // while a block is read: the document holds face records
};

// The shell texts that the shells of one subsystem set hold, each distinct value kept once.
class CHSEAShellTextPool {
public:
    // The pooled texts equal to *pTexts; pTexts itself, now pooled, when there are none.
    std::shared_ptr<CHSEAShell::SShellTexts> Share(std::shared_ptr<CHSEAShell::SShellTexts> pTexts);

private:
    std::unordered_map<std::size_t, std::vector<std::shared_ptr<CHSEAShell::SShellTexts>>> m_byHash;
};

class CHSEAFlatPlate : public CHSEAShell {
    DECLARE_SERIAL(CHSEAFlatPlate)
public:
    CHSEAFlatPlate();
    CHSEAFlatPlate(LPCTSTR lpszName, CMElement* pParent);
    ~CHSEAFlatPlate() override;
};

class CHSEAClosedCylinder : public CHSEAShell {
    DECLARE_SERIAL(CHSEAClosedCylinder)
public:
    CHSEAClosedCylinder();
    CHSEAClosedCylinder(LPCTSTR lpszName, CMElement* pParent);
    ~CHSEAClosedCylinder() override;
    // The shell layout, override radii and curvature 1.
    void Serialize(CArchive& ar) override;
};

class CHSEAOpenCylinder : public CHSEAShell {
    DECLARE_SERIAL(CHSEAOpenCylinder)
public:
    CHSEAOpenCylinder();
    CHSEAOpenCylinder(LPCTSTR lpszName, CMElement* pParent);
    ~CHSEAOpenCylinder() override;
    // The shell layout, override radii, curvature 1 and the three corner indices.
    void Serialize(CArchive& ar) override;
};

class CHSEASpheroidalCap : public CHSEAShell {
    DECLARE_SERIAL(CHSEASpheroidalCap)
public:
    CHSEASpheroidalCap();
    CHSEASpheroidalCap(LPCTSTR lpszName, CMElement* pParent);
    ~CHSEASpheroidalCap() override;
    // The shell layout, override radii, curvature 1, number of rings, curvature 2 and angle.
    void Serialize(CArchive& ar) override;
};
