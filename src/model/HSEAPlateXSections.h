// The four plate cross sections of the legacy model: a uniform plate of one material, a sandwich
// of two equal skins around a core, a stack of layers and a plate stiffened by up to two arrays of
// beams. Each answers its mass per unit area from the densities of the materials it names.
//
//     UNIFORM_PLATEXSECTION "P" {     MATERIAL, THICKNESS [, COLOR ( r , g , b )]
//     SANDWICH_PLATEXSECTION          SKIN { MATERIAL THICKNESS } CORE { MATERIAL THICKNESS ANGLE }
//                                     [COLOR]
//     COMPOSITE_PLATEXSECTION         COLOR groups and LAYER { MATERIAL THICKNESS ANGLE } groups
//                                     in any order
//     RIBBED_PLATEXSECTION            BASE_PLATEXSECTION, BASE_ANGLE [, ARRAY_1 { BEAMXSECTION
//                                     SPACING OFFSET ORIENTATION } [, ARRAY_2 { ... }]] [COLOR]
#pragma once

#include <vector>

#include "model/HSEAXSection.h"

class CHSEAUniformPlateXSection : public CHSEAPlateXSection {
    DECLARE_SERIAL(CHSEAUniformPlateXSection)
public:
    CHSEAUniformPlateXSection();
    CHSEAUniformPlateXSection(LPCTSTR lpszName, CMElement* pParent);
    ~CHSEAUniformPlateXSection() override;

    void Serialize(CArchive& ar) override;
    CString GetPageText(int nPage) override;
    CString GetCellText(int nRow, int nColumn, int nPage, int nPrecision) override;
    int GetTableRowCount(int nPage) override;
    int GetTableColCount(int nPage) override;
    int GetPageCount() override;
    BOOL ReadBlock(CNeutralFileTokenStream& stream) override;
    // density x thickness
    double GetMassPerUnitArea() override;
    BOOL AppendBlock(std::string& out, int nVariant, CString& strCause) const override;

    virtual void SetMaterialName(const CString& s) { m_strMaterial = s; }
    virtual CString& GetMaterialName() { return m_strMaterial; }
    virtual void SetThickness(double d) { m_dThickness = d; }
    virtual double GetThickness() const { return m_dThickness; }
    virtual BOOL WriteBlock(std::ostream& out, int nVariant, CString& strCause) {
        return WriteAppended(out, nVariant, strCause);
    }

private:
    friend class CHSEAXSection;
    static const TNeutralBlockGrammar<CHSEAUniformPlateXSection>& Grammar();
    CString m_strMaterial;
    double m_dThickness = 0.0;
};

class CHSEASandwichPlateXSection : public CHSEAPlateXSection {
    DECLARE_SERIAL(CHSEASandwichPlateXSection)
public:
    CHSEASandwichPlateXSection();
    CHSEASandwichPlateXSection(LPCTSTR lpszName, CMElement* pParent);
    ~CHSEASandwichPlateXSection() override;

    void Serialize(CArchive& ar) override;
    BOOL ReadBlock(CNeutralFileTokenStream& stream) override;
    // 2 x skin density x skin thickness + core density x core thickness
    double GetMassPerUnitArea() override;
    BOOL AppendBlock(std::string& out, int nVariant, CString& strCause) const override;

    virtual void SetSkinMaterialName(const CString& s) { m_strSkinMaterial = s; }
    virtual CString& GetSkinMaterialName() { return m_strSkinMaterial; }
    virtual void SetSkinThickness(double d) { m_dSkinThickness = d; }
    virtual double GetSkinThickness() const { return m_dSkinThickness; }
    virtual void SetCoreMaterialName(const CString& s) { m_strCoreMaterial = s; }
    virtual CString& GetCoreMaterialName() { return m_strCoreMaterial; }
    virtual void SetCoreThickness(double d) { m_dCoreThickness = d; }
    virtual double GetCoreThickness() const { return m_dCoreThickness; }
    virtual void SetCoreAngle(double d) { m_dCoreAngle = d; }
    virtual double GetCoreAngle() const { return m_dCoreAngle; }
    virtual BOOL WriteBlock(std::ostream& out, int nVariant, CString& strCause) {
        return WriteAppended(out, nVariant, strCause);
    }

private:
    friend class CHSEAXSection;
    static const TNeutralBlockGrammar<CHSEASandwichPlateXSection>& Grammar();
    CString m_strSkinMaterial;
    double m_dSkinThickness = 0.0;
    CString m_strCoreMaterial;
    double m_dCoreThickness = 0.0;
    double m_dCoreAngle = 0.0;
};

class CHSEACompositePlateXSection : public CHSEAPlateXSection {
    DECLARE_SERIAL(CHSEACompositePlateXSection)
public:
    struct CLayer {
        CString strMaterial;
        double dThickness = 0.0;
        double dAngle = 0.0;
    };

    CHSEACompositePlateXSection();
    CHSEACompositePlateXSection(LPCTSTR lpszName, CMElement* pParent);
    ~CHSEACompositePlateXSection() override;

    // The layer count, then each layer's material name, thickness and angle.
    void Serialize(CArchive& ar) override;
    BOOL ReadBlock(CNeutralFileTokenStream& stream) override;
    // The sum of density x thickness over the layers.
    double GetMassPerUnitArea() override;
    BOOL AppendBlock(std::string& out, int nVariant, CString& strCause) const override;

    // Layer i below the layer count.
    virtual double GetLayerAngle(UINT i) const { return m_Layers.at(i).dAngle; }
    virtual double GetLayerThickness(UINT i) const { return m_Layers.at(i).dThickness; }
    virtual CString& GetLayerMaterialName(UINT i) { return m_Layers.at(i).strMaterial; }
    virtual void AddLayer(const CString& strMaterial, double dThickness, double dAngle) {
        m_Layers.push_back({strMaterial, dThickness, dAngle});
    }
    virtual UINT GetLayerCount() const { return static_cast<UINT>(m_Layers.size()); }
    virtual BOOL WriteBlock(std::ostream& out, int nVariant, CString& strCause) {
        return WriteAppended(out, nVariant, strCause);
    }

private:
    friend class CHSEAXSection;
    static const TNeutralBlockGrammar<CHSEACompositePlateXSection>& Grammar();
    std::vector<CLayer> m_Layers;
};

class CHSEARibbedPlateXSection : public CHSEAPlateXSection {
    DECLARE_SERIAL(CHSEARibbedPlateXSection)
public:
    enum { orientationLeft = 0, orientationUp = 1, orientationRight = 2, orientationDown = 3 };
    // One array of ribs: ARRAY_1 (index 0) or ARRAY_2 (index 1).
    struct CRibArray {
        CString strXSection;
        double dSpacing = 0.0;
        double dOffset = 0.0;
        int nOrientation = -1;
    };

    CHSEARibbedPlateXSection();
    CHSEARibbedPlateXSection(LPCTSTR lpszName, CMElement* pParent);
    ~CHSEARibbedPlateXSection() override;

    // Base plate, base angle, the rib array count, then both arrays.
    void Serialize(CArchive& ar) override;
    BOOL ReadBlock(CNeutralFileTokenStream& stream) override;
    // The base plate's (the first plate cross section of the set of that name); 0 when there is
    // none, or when the base plates lead back to a plate already asked.
    double GetMassPerUnitArea() override;
    // Writes the arrays the plate has; FALSE for one whose orientation names no side.
    BOOL AppendBlock(std::string& out, int nVariant, CString& strCause) const override;

    // Index 0 or 1; another index reads "" or 0 and sets nothing.
    virtual CString GetRibXSectionName(int i) const { return Valid(i) ? m_Ribs[i].strXSection : CString(); }
    virtual void SetRibXSectionName(int i, const CString& s) {
        if (Valid(i)) m_Ribs[i].strXSection = s;
    }
    virtual int GetRibOrientation(int i) const { return Valid(i) ? m_Ribs[i].nOrientation : -1; }
    virtual void SetRibOrientation(int i, int n) {
        if (Valid(i)) m_Ribs[i].nOrientation = n;
    }
    virtual double GetRibOffset(int i) const { return Valid(i) ? m_Ribs[i].dOffset : 0.0; }
    virtual void SetRibOffset(int i, double d) {
        if (Valid(i)) m_Ribs[i].dOffset = d;
    }
    virtual double GetRibSpacing(int i) const { return Valid(i) ? m_Ribs[i].dSpacing : 0.0; }
    virtual void SetRibSpacing(int i, double d) {
        if (Valid(i)) m_Ribs[i].dSpacing = d;
    }
    virtual void SetBasePlateName(const CString& s) { m_strBasePlate = s; }
    virtual CString& GetBasePlateName() { return m_strBasePlate; }
    virtual void SetBaseAngle(double d) { m_dBaseAngle = d; }
    virtual double GetBaseAngle() const { return m_dBaseAngle; }
    virtual void SetRibArrayCount(int n) { m_nRibArrayCount = n; }
    virtual int GetRibArrayCount() const { return m_nRibArrayCount; }
    virtual BOOL WriteBlock(std::ostream& out, int nVariant, CString& strCause) {
        return WriteAppended(out, nVariant, strCause);
    }

private:
    friend class CHSEAXSection;
    static bool Valid(int i) { return i == 0 || i == 1; }
    static const TNeutralBlockGrammar<CHSEARibbedPlateXSection>& Grammar();
    CString m_strBasePlate;
    double m_dBaseAngle = 0.0;
    int m_nRibArrayCount = 0;
    CRibArray m_Ribs[2];
    bool m_bAsked = false;  // while its mass per unit area is being found
};
