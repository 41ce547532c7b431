// The trims of the legacy model, an acoustic treatment on one side of a shell:
//
//     TRIMXSECTION "T" {                       a stack of LAYER and GAP groups (a COLOR group
//     LAYER {                                  "COLOR ( r , g , b ) FIELD_ANGLE a {" may come
//     MATERIAL "Foam1"                         first); MATERIAL may be left out, FLUID and the
//     THICKNESS 0.01                           loss factor after its comment line too
//     FLUID "Air"
//     # FOAM AND FIBER WILL OVERRIDE THIS LOSS FACTOR WITH THEIR OWN
//     LOSS_FACTOR 0.1
//     }
//     }
//     }                                        one more "}" once a group had the loss factor and
//                                              the last group its FLUID
//     USER_DEFINED_TRIM "U" {
//         SPECTRA { INSERTION_LOSS_RESONANT IL1 INSERTION_LOSS_NONRESONANT IL2
//                   ABSORPTION_COEFF AB }
//     [MASS_PER_UNIT_AREA m [COLOR ( r , g , b )]]
//     }
//
// The trim's mass per unit area is the sum of density x thickness over its layers; the
// user-defined trim's is 0 (its MASS_PER_UNIT_AREA is not kept).
#pragma once

#include <vector>

#include "model/HSEAXSection.h"

class CHSEATrimXSection : public CHSEAXSection {
    DECLARE_SERIAL(CHSEATrimXSection)
public:
    enum { layerLayer = 2, layerGap = 3 };
    struct CLayer {
        int nType = layerLayer;
        CString strMaterial;
        double dThickness = 0.0;
        bool bLossFactor = false;  // whether the group gave a loss factor
        double dLossFactor = 0.0;
        CString strFluid;
    };

    CHSEATrimXSection();
    CHSEATrimXSection(LPCTSTR lpszName, CMElement* pParent);
    ~CHSEATrimXSection() override;

    // The layer count, then each layer's type, material name, thickness and fluid name; the
    // loss factors and the field angle are not stored.
    void Serialize(CArchive& ar) override;
    CString GetPageText(int nPage) override;
    CString GetCellText(int nRow, int nColumn, int nPage, int nPrecision) override;
    int GetTableRowCount(int nPage) override;
    int GetTableColCount(int nPage) override;
    int GetPageCount() override;
    BOOL ReadBlock(CNeutralFileTokenStream& stream) override;
    double GetMassPerUnitArea() override;
    // FALSE for a layer that is neither a layer nor a gap.
    BOOL AppendBlock(std::string& out, int nVariant, CString& strCause) const override;

    // Layer i below the layer count.
    virtual CString& GetLayerFluidName(UINT i) { return m_Layers.at(i).strFluid; }
    virtual double GetLayerThickness(UINT i) const { return m_Layers.at(i).dThickness; }
    // 0 for a layer without a loss factor.
    virtual double GetLayerLossFactor(UINT i) const {
        return m_Layers.at(i).bLossFactor ? m_Layers.at(i).dLossFactor : 0.0;
    }
    virtual CString& GetLayerMaterialName(UINT i) { return m_Layers.at(i).strMaterial; }
    virtual int GetLayerType(UINT i) const { return m_Layers.at(i).nType; }
    virtual UINT GetLayerCount() const { return static_cast<UINT>(m_Layers.size()); }
    virtual void AddGap(double dThickness, const CString& strFluid) {
        m_Layers.push_back({layerGap, CString(), dThickness, false, 0.0, strFluid});
    }
    virtual void AddLayer(const CString& strMaterial, double dThickness, double dLossFactor, const CString& strFluid) {
        m_Layers.push_back({layerLayer, strMaterial, dThickness, true, dLossFactor, strFluid});
    }
    virtual BOOL WriteBlock(std::ostream& out, int nVariant, CString& strCause) {
        return WriteAppended(out, nVariant, strCause);
    }

    double GetFieldAngle() const { return m_dFieldAngle; }

private:
    static const TNeutralBlockGrammar<CHSEATrimXSection>& Grammar();
    double m_dFieldAngle = 0.0;
    std::vector<CLayer> m_Layers;
};

class CHSEAUserDefinedTrim : public CHSEAXSection {
    DECLARE_SERIAL(CHSEAUserDefinedTrim)
public:
    CHSEAUserDefinedTrim();
    CHSEAUserDefinedTrim(LPCTSTR lpszName, CMElement* pParent);
    ~CHSEAUserDefinedTrim() override;

    // The three spectrum names.
    void Serialize(CArchive& ar) override;
    CString GetPageText(int nPage) override;
    CString GetCellText(int nRow, int nColumn, int nPage, int nPrecision) override;
    int GetTableRowCount(int nPage) override;
    int GetTableColCount(int nPage) override;
    int GetPageCount() override;
    BOOL ReadBlock(CNeutralFileTokenStream& stream) override;
    BOOL AppendBlock(std::string& out, int nVariant, CString& strCause) const override;

    virtual void SetResonantInsertionLossName(const CString& s) { m_strResonant = s; }
    virtual CString& GetResonantInsertionLossName() { return m_strResonant; }
    virtual void SetNonresonantInsertionLossName(const CString& s) { m_strNonresonant = s; }
    virtual CString& GetNonresonantInsertionLossName() { return m_strNonresonant; }
    virtual void SetAbsorptionCoefficientName(const CString& s) { m_strAbsorption = s; }
    virtual CString& GetAbsorptionCoefficientName() { return m_strAbsorption; }
    virtual BOOL WriteBlock(std::ostream& out, int nVariant, CString& strCause) {
        return WriteAppended(out, nVariant, strCause);
    }

private:
    static const TNeutralBlockGrammar<CHSEAUserDefinedTrim>& Grammar();
    CString m_strResonant;
    CString m_strNonresonant;
    CString m_strAbsorption;
};
