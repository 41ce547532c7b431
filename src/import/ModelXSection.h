// Cross sections of the imported model and their set "Cross Sections": beams, uniform,
// sandwich, composite and ribbed plates, and trims, with the layer record of the layered kinds.
//
// Kinds: 0 beam, 1 uniform plate, 2 sandwich plate, 3 composite plate, 4 ribbed plate, 7 trim.
#pragma once

#include <string_view>

#include <array>
#include <memory>
#include <vector>

#include "core/ElementKinds.h"
#include "import/ElementNameIndex.h"
#include "import/ModelElement.h"


class CModelLayer : public CObject {
    DECLARE_SERIAL(CModelLayer)
public:
    enum { typeSkin = 0, typeCore = 1, typeLayer = 2, typeGap = 3 };
    CModelLayer();  // for the archive: type -1
    explicit CModelLayer(int nType) : m_nType(nType) {}

    CString GetMaterialName() const { return m_strMaterial; }
    void SetMaterialName(LPCTSTR lpszName) { m_strMaterial = lpszName; }
    CString GetFluidName() const { return m_strFluid; }
    void SetFluidName(LPCTSTR lpszName) { m_strFluid = lpszName; }
    // Takes over type, material, thickness and angle (not the fluid).
    void CopyValues(const CModelLayer& other);

    // The lines of a layer's sub-block up to the line that starts with "}": "MATERIAL",
    // "THICKNESS" and "ANGLE" of a plate layer, "MATERIAL", "FLUID" and "THICKNESS" of a trim
    // layer. FALSE when the lines end first, and when a value does not fit its field (with the
    // line and the field in strFault).
    BOOL ReadNeutral(CHSEAStringList& lines, BOOL bTrimLayer, CString& strFault);
    // DWORD type, material, fluid, thickness, angle.
    void Serialize(CArchive& ar) override;

    int m_nType = -1;
    CString m_strMaterial;
    CString m_strFluid;
    double m_dThickness = 0.0;  // m
    double m_dAngle = 0.0;      // deg
};

class CModelXSection : public CModelElement {
    DECLARE_SERIAL(CModelXSection)
public:
    enum { nKind = kKindModelXSection };
    enum { kindBeam = 0, kindUniformPlate = 1, kindSandwichPlate = 2, kindCompositePlate = 3, kindRibbedPlate = 4,
           kindTrim = 7 };
    CModelXSection();  // for the archive
    CModelXSection(LPCTSTR lpszName, CMElement* pParent, int nXSectionKind);
    ~CModelXSection() override;

    int GetXSectionKind() const { return m_nXSectionKind; }
    virtual double GetThickness() const { return 0.0; }

    int GetTableColCount(int nPage) override;
    // The element part and DWORD kind.
    void Serialize(CArchive& ar) override;

    int m_nXSectionKind = -1;

protected:
    // The first cell column: labels; the second: the page's values.
    static CString Cell(int nColumn, LPCTSTR lpszLabel, const CString& strValue);
};

class CModelBeamXSection : public CModelXSection {
    DECLARE_SERIAL(CModelBeamXSection)
public:
    CModelBeamXSection();
    CModelBeamXSection(LPCTSTR lpszName, CMElement* pParent);
    CString GetMaterialName() const { return m_strMaterial; }

    BOOL ReadNeutralBlock(CHSEAStringList& lines) override;
    CString GetCellText(int nRow, int nColumn, int nPage, int nPrecision) override;
    int GetTableRowCount(int nPage) override;
    int GetPageCount() override;
    void Serialize(CArchive& ar) override;

    CString m_strMaterial;
    double m_dArea = 0.0;
    double m_dPerimeter = 0.0;
    double m_dSecondMomentX = 0.0;
    double m_dSecondMomentY = 0.0;
    double m_dPolarMoment = 0.0;
    double m_dTorsionalConstant = 0.0;
    double m_dShearOffsetX = 0.0;
    double m_dShearOffsetY = 0.0;
};

class CModelUniformPlateXSection : public CModelXSection {
    DECLARE_SERIAL(CModelUniformPlateXSection)
public:
    CModelUniformPlateXSection();
    CModelUniformPlateXSection(LPCTSTR lpszName, CMElement* pParent);
    CString GetMaterialName() const { return m_strMaterial; }
    // Takes over kind, material and thickness (not the colour).
    void CopyValues(const CModelUniformPlateXSection& other);
    double GetThickness() const override { return m_dThickness; }

    BOOL ReadNeutralBlock(CHSEAStringList& lines) override;
    BOOL WriteXml(CTvXMLDoc* pDoc, CXmlNode parent) override;
    BOOL ReadXml(CTvXMLDoc* pDoc, CXmlNode element) override;
    CString GetCellText(int nRow, int nColumn, int nPage, int nPrecision) override;
    int GetTableRowCount(int nPage) override;
    int GetPageCount() override;
    // Schema 2 adds the colour.
    void Serialize(CArchive& ar) override;

    CString m_strMaterial;
    double m_dThickness = 0.0;
    float m_fRed = 0.0f;
    float m_fGreen = 0.0f;
    float m_fBlue = 0.0f;
};

class CModelSandwichPlateXSection : public CModelXSection {
    DECLARE_SERIAL(CModelSandwichPlateXSection)
public:
    CModelSandwichPlateXSection();
    CModelSandwichPlateXSection(LPCTSTR lpszName, CMElement* pParent);
    double GetThickness() const override { return 2 * m_Skin.m_dThickness + m_Core.m_dThickness; }

    BOOL ReadNeutralBlock(CHSEAStringList& lines) override;
    CString GetPageText(int nPage) override;
    CString GetCellText(int nRow, int nColumn, int nPage, int nPrecision) override;
    int GetTableRowCount(int nPage) override;
    int GetPageCount() override;
    void Serialize(CArchive& ar) override;

    CModelLayer m_Skin{CModelLayer::typeSkin};
    CModelLayer m_Core{CModelLayer::typeCore};
};

// A cross section made of an ordered list of layers, which it owns.
class CModelLayeredXSection : public CModelXSection {
    DECLARE_DYNAMIC(CModelLayeredXSection)
public:
    int GetLayerCount() const { return static_cast<int>(m_layers.size()); }
    CModelLayer* GetLayer(int nIndex) const;  // null out of range
    void AddLayer(CModelLayer* pLayer);       // takes ownership
    void RemoveAllLayers() { m_layers.clear(); }
    double GetThickness() const override;
    CString GetPageText(int nPage) override;
    int GetPageCount() override;

protected:
    CModelLayeredXSection() = default;
    CModelLayeredXSection(LPCTSTR lpszName, CMElement* pParent, int nXSectionKind)
        : CModelXSection(lpszName, pParent, nXSectionKind) {}
    // DWORD count, then the layers as archived objects.
    void SerializeLayers(CArchive& ar);

    std::vector<std::unique_ptr<CModelLayer>> m_layers;
};

class CModelCompositPlateXSection : public CModelLayeredXSection {
    DECLARE_SERIAL(CModelCompositPlateXSection)
public:
    CModelCompositPlateXSection();
    CModelCompositPlateXSection(LPCTSTR lpszName, CMElement* pParent);
    // Takes over the kind and replaces the layers by copies of the other's.
    void CopyValues(const CModelCompositPlateXSection& other);

    BOOL ReadNeutralBlock(CHSEAStringList& lines) override;
    BOOL WriteXml(CTvXMLDoc* pDoc, CXmlNode parent) override;
    BOOL ReadXml(CTvXMLDoc* pDoc, CXmlNode element) override;
    CString GetCellText(int nRow, int nColumn, int nPage, int nPrecision) override;
    int GetTableRowCount(int nPage) override;
    // Schema 2 adds the colour.
    void Serialize(CArchive& ar) override;

    float m_fRed = 0.0f;
    float m_fGreen = 0.0f;
    float m_fBlue = 0.0f;
};

// One array of ribs of a ribbed plate.
struct CModelRibArray {
    CString m_strBeam;
    double m_dSpacing = 0.0;
    double m_dOffset = 0.0;
    int m_nOrientation = -1;  // 0 left, 1 up, 2 right, 3 down, 4 any other word
};

class CModelRibbedPlateXSection : public CModelXSection {
    DECLARE_SERIAL(CModelRibbedPlateXSection)
public:
    CModelRibbedPlateXSection();
    CModelRibbedPlateXSection(LPCTSTR lpszName, CMElement* pParent);
    CString GetBasePlateName() const { return m_strBasePlate; }
    // Array 0 or 1; empty for another index.
    CString GetRibBeamName(int nArray) const;
    // "LEFT" 0, "UP" 1, "RIGHT" 2, "DOWN" 3, anything else 4.
    static int OrientationFromWord(const CString& strWord);
    // "Left", "Up", "Right", "Down"; empty for other values.
    static CString OrientationText(int nOrientation);

    BOOL ReadNeutralBlock(CHSEAStringList& lines) override;
    CString GetPageText(int nPage) override;
    CString GetCellText(int nRow, int nColumn, int nPage, int nPrecision) override;
    int GetTableRowCount(int nPage) override;
    int GetPageCount() override;
    void Serialize(CArchive& ar) override;

    CString m_strBasePlate;
    double m_dBaseAngle = 0.0;
    std::array<CModelRibArray, 2> m_ribs;
};

class CModelTrimXSection : public CModelLayeredXSection {
    DECLARE_SERIAL(CModelTrimXSection)
public:
    CModelTrimXSection();
    CModelTrimXSection(LPCTSTR lpszName, CMElement* pParent);

    BOOL ReadNeutralBlock(CHSEAStringList& lines) override;
    CString GetCellText(int nRow, int nColumn, int nPage, int nPrecision) override;
    int GetTableRowCount(int nPage) override;
    void Serialize(CArchive& ar) override;
};

class CModelXSectionSet : public CMElement {
    DECLARE_SERIAL(CModelXSectionSet)
public:
    enum { nKind = kKindModelXSectionSet };
    explicit CModelXSectionSet(CMElement* pModel = nullptr);
    ~CModelXSectionSet() override;

    // A new, unread cross section of the neutral keyword's kind; null for other keywords.
    // The name is made into a string only for a keyword of the set.
    CModelXSection* CreateFromKeyword(std::string_view keyword, std::string_view name);
    // 1 for "Plate", 3 for "CompositePlate", -1 otherwise.
    static int KindFromTag(LPCTSTR lpszTag);
    // The set itself or its first child of that name (case-insensitive).
    CMElement* FindElementByName(LPCTSTR lpszName);

    // Every cross-section block of the file; a block that cannot be read gives message 8060. A
    // value that does not fit its field fails it too, with the line and the field in *pFault.
    BOOL ReadNeutral(CHSEAStringList& lines, CString* pFault = nullptr);
    // "XSections" with the uniform and composite plates; reading takes the first "XSections"
    // element (a cross section that cannot be read gives message 8060).
    BOOL WriteXml(CTvXMLDoc* pDoc, CXmlNode parent);
    BOOL ReadXml(CTvXMLDoc* pDoc);
    // The element part, then the cross sections.
    void Serialize(CArchive& ar) override;

private:
    CElementNameIndex m_names;
};
