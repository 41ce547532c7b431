// Materials of the imported model and their set "Materials": fluids, isotropic and orthotropic
// solids, foams and fibre materials. Their fields are read directly by the plate properties, the
// trim map and the 3D window (the colour of a cavity's fluid).
//
// Material types: 0 fluid, 1 isotropic solid, 2 orthotropic solid, 3 foam, 4 fibre.
#pragma once

#include <string_view>

#include "core/ElementKinds.h"
#include "import/ElementNameIndex.h"
#include "import/ModelElement.h"


class CModelMaterial : public CModelElement {
    DECLARE_SERIAL(CModelMaterial)
public:
    enum { nKind = kKindModelMaterial };
    enum { typeFluid = 0, typeIsotropicSolid = 1, typeOrthotropicSolid = 2, typeFoam = 3, typeFiber = 4 };
    CModelMaterial();  // for the archive: kind -1
    CModelMaterial(LPCTSTR lpszName, CMElement* pParent, int nID);
    ~CModelMaterial() override;

    // The body of the material's block up to the line that starts with "}": a line of two
    // tokens whose first is one of the class's keywords sets that field. FALSE when the lines
    // end first.
    BOOL ReadNeutralBlock(CHSEAStringList& lines) override;

    CString GetCellText(int nRow, int nColumn, int nPage, int nPrecision) override;
    int GetTableRowCount(int nPage) override;
    int GetTableColCount(int nPage) override;
    int GetPageCount() override;
    // The element part, DWORD material type, density.
    void Serialize(CArchive& ar) override;

    int m_nMaterialType = -1;
    double m_dDensity = 0.0;  // kg/m^3

protected:
    // The field of a neutral keyword; null for keywords the class does not know.
    virtual double* FieldOfKeyword(const CString& strKeyword);
    // Row labels after "Type", and the text of the "Type" row.
    virtual int GetPropertyCount() const { return 0; }
    virtual const char* GetPropertyLabel(int i) const { return ""; }
    virtual double GetPropertyValue(int i) const { return 0.0; }
    virtual const char* GetTypeText() const { return ""; }
};

class CModelFluid : public CModelMaterial {
    DECLARE_SERIAL(CModelFluid)
public:
    CModelFluid();
    CModelFluid(LPCTSTR lpszName, CMElement* pParent);
    // Schema 2 adds the colour, which a fluid of schema 1 reads as 0.
    BOOL WriteXml(CTvXMLDoc* pDoc, CXmlNode parent) override;
    BOOL ReadXml(CTvXMLDoc* pDoc, CXmlNode element) override;
    void Serialize(CArchive& ar) override;

    double m_dSoundSpeed = 0.0;          // m/s
    double m_dKinematicViscosity = 0.0;  // m^2/s
    float m_fRed = 0.0f;                 // display colour of cavities of this fluid
    float m_fGreen = 0.0f;
    float m_fBlue = 0.0f;

protected:
    double* FieldOfKeyword(const CString& strKeyword) override;
    int GetPropertyCount() const override { return 3; }
    const char* GetPropertyLabel(int i) const override;
    double GetPropertyValue(int i) const override;
    const char* GetTypeText() const override { return "Fluid"; }
};

class CModelIsotropicSolid : public CModelMaterial {
    DECLARE_SERIAL(CModelIsotropicSolid)
public:
    CModelIsotropicSolid();
    CModelIsotropicSolid(LPCTSTR lpszName, CMElement* pParent);
    BOOL WriteXml(CTvXMLDoc* pDoc, CXmlNode parent) override;
    BOOL ReadXml(CTvXMLDoc* pDoc, CXmlNode element) override;
    void Serialize(CArchive& ar) override;

    double m_dTensileModulus = 0.0;  // Pa
    double m_dShearModulus = 0.0;    // Pa

protected:
    double* FieldOfKeyword(const CString& strKeyword) override;
    int GetPropertyCount() const override { return 3; }
    const char* GetPropertyLabel(int i) const override;
    double GetPropertyValue(int i) const override;
    const char* GetTypeText() const override { return "Isotropic Solid"; }
};

class CModelOrthotropicSolid : public CModelMaterial {
    DECLARE_SERIAL(CModelOrthotropicSolid)
public:
    CModelOrthotropicSolid();
    CModelOrthotropicSolid(LPCTSTR lpszName, CMElement* pParent);
    // Stored as E1, G12, NU12, E2, G23, NU23, E3, G31, NU31.
    void Serialize(CArchive& ar) override;

    double m_dE1 = 0.0, m_dE2 = 0.0, m_dE3 = 0.0;        // Pa
    double m_dG12 = 0.0, m_dG23 = 0.0, m_dG31 = 0.0;     // Pa
    double m_dNu12 = 0.0, m_dNu23 = 0.0, m_dNu31 = 0.0;  // dimensionless

protected:
    double* FieldOfKeyword(const CString& strKeyword) override;
    int GetPropertyCount() const override { return 10; }
    const char* GetPropertyLabel(int i) const override;
    double GetPropertyValue(int i) const override;
    const char* GetTypeText() const override { return "Orthotropic Solid"; }
};

class CModelFoam : public CModelMaterial {
    DECLARE_SERIAL(CModelFoam)
public:
    CModelFoam();
    CModelFoam(LPCTSTR lpszName, CMElement* pParent);
    BOOL WriteXml(CTvXMLDoc* pDoc, CXmlNode parent) override;
    BOOL ReadXml(CTvXMLDoc* pDoc, CXmlNode element) override;
    void Serialize(CArchive& ar) override;

    double m_dTensileModulus = 0.0;
    double m_dShearModulus = 0.0;
    double m_dPoissonRatio = 0.0;
    double m_dLossFactor = 0.0;
    double m_dPorosity = 0.0;
    double m_dTortuosity = 0.0;
    double m_dFlowResistivity = 0.0;

protected:
    double* FieldOfKeyword(const CString& strKeyword) override;
    int GetPropertyCount() const override { return 7; }
    const char* GetPropertyLabel(int i) const override;
    double GetPropertyValue(int i) const override;
    const char* GetTypeText() const override { return "Foam"; }
};

class CModelFiber : public CModelMaterial {
    DECLARE_SERIAL(CModelFiber)
public:
    CModelFiber();
    CModelFiber(LPCTSTR lpszName, CMElement* pParent);
    BOOL WriteXml(CTvXMLDoc* pDoc, CXmlNode parent) override;
    BOOL ReadXml(CTvXMLDoc* pDoc, CXmlNode element) override;
    void Serialize(CArchive& ar) override;

    double m_dFlowResistivity = 0.0;

protected:
    double* FieldOfKeyword(const CString& strKeyword) override;
    int GetPropertyCount() const override { return 2; }
    const char* GetPropertyLabel(int i) const override;
    double GetPropertyValue(int i) const override;
    const char* GetTypeText() const override { return "Fiber"; }
};

class CModelMaterialSet : public CMElement {
    DECLARE_SERIAL(CModelMaterialSet)
public:
    enum { nKind = kKindModelMaterialSet };
    explicit CModelMaterialSet(CMElement* pModel = nullptr);
    ~CModelMaterialSet() override;

    // A new, unread material of the neutral keyword's class; null for other keywords.
    // The name is made into a string only for a keyword of the set.
    CModelMaterial* CreateFromKeyword(std::string_view keyword, std::string_view name);
    // A new, unread material of a type (0 to 4); null for other types.
    CModelMaterial* CreateOfType(int nType, LPCTSTR lpszName);
    // The set itself or its first child of that name (case-insensitive).
    CMElement* FindElementByName(LPCTSTR lpszName);

    // Every material block of the file; a block that cannot be read gives message 8059. A value
    // that does not fit its field fails it too, with the line and the field in *pFault.
    BOOL ReadNeutral(CHSEAStringList& lines, CString* pFault = nullptr);
    // "Materials" with one element per material that has an XML form; reading takes the first
    // "Materials" element (a material that cannot be read gives message 8059).
    BOOL WriteXml(CTvXMLDoc* pDoc, CXmlNode parent);
    BOOL ReadXml(CTvXMLDoc* pDoc);
    void Serialize(CArchive& ar) override;

private:
    CElementNameIndex m_names;
};

// "Fluid" 0, "Solid" 1, "Foam" 3, "Fiber" 4, any other tag 2 (exact, case-sensitive).
int MaterialTypeFromXmlTag(LPCTSTR lpszTag);
