// The cross sections of the legacy model that are no plates: the beam cross section (the section
// properties of a beam, also the rib of a ribbed plate) and the round or rectangular outline of a
// boundary or of a duct. Their mass per unit area is 0.
//
//     BEAMXSECTION "I" {        MATERIAL, XAREA, PERIMETER, SECONDMOMENT_X, SECONDMOMENT_Y,
//                               POLARMOMENT, TORSIONALCONST, SHEAR_OFFSET a b [, COLOR]
//     BOUNDARYXSECTION "B" {    ROUND { RADIUS r } or RECTANGULAR { WIDTH w HEIGHT h }, then "}"
//     DUCTXSECTION "D" {        as the boundary
#pragma once

#include "model/HSEAXSection.h"

class CHSEABeamXSection : public CHSEAXSection {
    DECLARE_SERIAL(CHSEABeamXSection)
public:
    CHSEABeamXSection();
    CHSEABeamXSection(LPCTSTR lpszName, CMElement* pParent);
    ~CHSEABeamXSection() override;

    // The material name and the eight reals.
    void Serialize(CArchive& ar) override;
    BOOL ReadBlock(CNeutralFileTokenStream& stream) override;
    BOOL AppendBlock(std::string& out, int nVariant, CString& strCause) const override;

    virtual void SetMaterialName(const CString& s) { m_strMaterial = s; }
    virtual CString& GetMaterialName() { return m_strMaterial; }
    virtual void SetCrossSectionArea(double d) { m_dArea = d; }
    virtual double GetCrossSectionArea() const { return m_dArea; }
    virtual void SetPerimeter(double d) { m_dPerimeter = d; }
    virtual double GetPerimeter() const { return m_dPerimeter; }
    virtual void SetSecondMomentX(double d) { m_dSecondMomentX = d; }
    virtual double GetSecondMomentX() const { return m_dSecondMomentX; }
    virtual void SetSecondMomentY(double d) { m_dSecondMomentY = d; }
    virtual double GetSecondMomentY() const { return m_dSecondMomentY; }
    virtual void SetPolarMoment(double d) { m_dPolarMoment = d; }
    virtual double GetPolarMoment() const { return m_dPolarMoment; }
    virtual void SetTorsionalConstant(double d) { m_dTorsionalConstant = d; }
    virtual double GetTorsionalConstant() const { return m_dTorsionalConstant; }
    virtual void SetShearOffset1(double d) { m_dShearOffset1 = d; }
    virtual double GetShearOffset1() const { return m_dShearOffset1; }
    virtual void SetShearOffset2(double d) { m_dShearOffset2 = d; }
    virtual double GetShearOffset2() const { return m_dShearOffset2; }
    virtual BOOL WriteBlock(std::ostream& out, int nVariant, CString& strCause) {
        return WriteAppended(out, nVariant, strCause);
    }

private:
    static const TNeutralBlockGrammar<CHSEABeamXSection>& Grammar();
    CString m_strMaterial;
    double m_dArea = 0.0;
    double m_dPerimeter = 0.0;
    double m_dSecondMomentX = 0.0;
    double m_dSecondMomentY = 0.0;
    double m_dPolarMoment = 0.0;
    double m_dTorsionalConstant = 0.0;
    double m_dShearOffset1 = 0.0;
    double m_dShearOffset2 = 0.0;
};

// The outline of a boundary or a duct: shape 0 round (the radius counts), 1 rectangular (the
// width and height count).
struct CHSEAXSectionOutline {
    int nShape = 0;
    double dRadius = 0.0;
    double dWidth = 0.0;
    double dHeight = 0.0;

    static const TNeutralBlockGrammar<CHSEAXSectionOutline>& Grammar();
    void Serialize(CArchive& ar);
};

class CHSEABoundaryXSection : public CHSEAXSection {
    DECLARE_SERIAL(CHSEABoundaryXSection)
public:
    CHSEABoundaryXSection();
    CHSEABoundaryXSection(LPCTSTR lpszName, CMElement* pParent);
    ~CHSEABoundaryXSection() override;

    // The shape, radius, width and height.
    void Serialize(CArchive& ar) override;
    BOOL ReadBlock(CNeutralFileTokenStream& stream) override;
    // FALSE for a shape that is neither round nor rectangular.
    BOOL AppendBlock(std::string& out, int nVariant, CString& strCause) const override;

    virtual double GetWidth() const { return m_Outline.dWidth; }
    virtual void SetWidth(double d) { m_Outline.dWidth = d; }
    virtual double GetHeight() const { return m_Outline.dHeight; }
    virtual void SetHeight(double d) { m_Outline.dHeight = d; }
    virtual double GetRadius() const { return m_Outline.dRadius; }
    virtual void SetRadius(double d) { m_Outline.dRadius = d; }
    virtual void SetShape(int n) { m_Outline.nShape = n; }
    virtual int GetShape() const { return m_Outline.nShape; }
    virtual BOOL WriteBlock(std::ostream& out, int nVariant, CString& strCause) {
        return WriteAppended(out, nVariant, strCause);
    }

private:
    CHSEAXSectionOutline m_Outline;
};

class CHSEADuctXSection : public CHSEAXSection {
    DECLARE_SERIAL(CHSEADuctXSection)
public:
    CHSEADuctXSection();
    CHSEADuctXSection(LPCTSTR lpszName, CMElement* pParent);
    ~CHSEADuctXSection() override;

    void Serialize(CArchive& ar) override;
    BOOL ReadBlock(CNeutralFileTokenStream& stream) override;
    // DUCTXSECTION, written as the boundary's block.
    BOOL AppendBlock(std::string& out, int nVariant, CString& strCause) const override;

    virtual double GetWidth() const { return m_Outline.dWidth; }
    virtual void SetWidth(double d) { m_Outline.dWidth = d; }
    virtual double GetHeight() const { return m_Outline.dHeight; }
    virtual void SetHeight(double d) { m_Outline.dHeight = d; }
    virtual double GetRadius() const { return m_Outline.dRadius; }
    virtual void SetRadius(double d) { m_Outline.dRadius = d; }
    virtual void SetShape(int n) { m_Outline.nShape = n; }
    virtual int GetShape() const { return m_Outline.nShape; }
    virtual BOOL WriteBlock(std::ostream& out, int nVariant, CString& strCause) {
        return WriteAppended(out, nVariant, strCause);
    }

private:
    CHSEAXSectionOutline m_Outline;
};
