/*
 * Reads materials from the blocks of a neutral file, shows each as a two-column property table and
 * stores them in an archive. The set walks the block starts, creates the class that fits the
 * keyword and adds the material only once its block was read to the end. Parsing, table layout and
 * range checks sit in the base class; the subclasses supply the field for a keyword, the label and
 * value for an index, and their own archive part. The material type set by each subclass
 * constructor steers this, and a negative type means no block and no table.
 */
#include "import/ModelMaterial.h"

#include "core/GfxUtil.h"
#include "core/StringList.h"
#include "import/ImportMessage.h"
#include "import/NeutralFile.h"
#include "platform/base/Archive.h"

// Every class is versionable, so an object stored under an older schema reaches Serialize instead
// of being rejected. Only the fluid is at schema 2, and it alone has to tell two layouts apart.
IMPLEMENT_SERIAL(CModelMaterial, CModelElement, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CModelFluid, CModelMaterial, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_SERIAL(CModelIsotropicSolid, CModelMaterial, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CModelOrthotropicSolid, CModelMaterial, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CModelFoam, CModelMaterial, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CModelFiber, CModelMaterial, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CModelMaterialSet, CMElement, VERSIONABLE_SCHEMA | 1)

// ---- CModelMaterial -----------------------------------------------------------------------------

CModelMaterial::CModelMaterial() = default;

CModelMaterial::CModelMaterial(LPCTSTR lpszName, CMElement* pParent, int nID) : CModelElement(lpszName, pParent, nID) {}

CModelMaterial::~CModelMaterial() = default;

// Null means that the keyword is not a field of this material; the block reader then passes over
// the line.
double* CModelMaterial::FieldOfKeyword(const CString& /*strKeyword*/) { return nullptr; }

BOOL CModelMaterial::ReadNeutralBlock(CHSEAStringList& lines) {
    if (m_nMaterialType < 0) return FALSE;  // the base material has no block
    // The start is kept so that the fault of an unclosed block can refer to where it began.
    const UINT nStart = lines.GetPosition();
    CNeutralTokenList tokens;
    int n;
    // A negative count means the lines have run out, 0 a line without tokens. Any line whose first
    // token is "}" closes the block, as nesting is not counted here.
    while ((n = NeutralLinesReadTokens(lines, tokens)) >= 0) {
        if (n == 0) continue;
        if (tokens.First() == "}") return TRUE;
        // Exactly one value goes straight into the field the subclass points to. An unknown
        // keyword is ignored, a keyword that is absent leaves its field as it was, and a repeated
        // one overwrites the earlier value. A value that cannot be read fails the block, with the
        // reason in m_strReadFault.
        if (double* pField = FieldOfKeyword(CString(tokens[0]));
            pField && !NeutralReadRealValues(lines, tokens, pField, 1, m_strReadFault))
            return FALSE;
    }
    return NeutralBlockNotClosed(lines, nStart, m_strReadFault);
}

CString CModelMaterial::GetCellText(int nRow, int nColumn, int /*nPage*/, int nPrecision) {
    CString s;
    // Row 0 is the type and the properties start at row 1, so a row equal to the property count is
    // still valid. For a fluid, row 3 asks for index 2, the viscosity. The subclasses index their
    // arrays without a check, so this test is what keeps them in range.
    if (nRow < 0 || nRow > GetPropertyCount() || nColumn < 0 || nColumn > 1 || m_nMaterialType < 0) return s;
    if (nRow == 0) return nColumn == 0 ? CString("Type") : CString(GetTypeText());
    if (nColumn == 0) return GetPropertyLabel(nRow - 1);
    CGfxUtil::FormatExponent(s, GetPropertyValue(nRow - 1), nPrecision);
    return s;
}

// The extra row is the "Type" row; GetCellText accepts the same range.
int CModelMaterial::GetTableRowCount(int /*nPage*/) { return m_nMaterialType < 0 ? 0 : GetPropertyCount() + 1; }
int CModelMaterial::GetTableColCount(int /*nPage*/) { return 2; }
int CModelMaterial::GetPageCount() { return 0; }

void CModelMaterial::Serialize(CArchive& ar) {
    CModelElement::Serialize(ar);
    if (ar.IsStoring()) {
        // The density is stored here for all materials, so the subclasses leave it out of their
        // own parts. A type of -1 goes out as 0xFFFFFFFF and comes back as -1 through the cast.
        ar << static_cast<DWORD>(m_nMaterialType) << m_dDensity;
    } else {
        DWORD dw;
        ar >> dw >> m_dDensity;
        m_nMaterialType = static_cast<int>(dw);
    }
}

// ---- fluid --------------------------------------------------------------------------------------

CModelFluid::CModelFluid() { m_nMaterialType = typeFluid; }
CModelFluid::CModelFluid(LPCTSTR lpszName, CMElement* pParent) : CModelMaterial(lpszName, pParent, nKind) {
    m_nMaterialType = typeFluid;
}

// Returns the address of the member, so the base class can store the value without knowing the
// material. Keywords are matched exactly, including case.
double* CModelFluid::FieldOfKeyword(const CString& k) {
    if (k == "C0") return &m_dSoundSpeed;
    if (k == "DENSITY") return &m_dDensity;
    if (k == "KINEMATIC_VISCOSITY") return &m_dKinematicViscosity;
    return nullptr;
}

// Labels and values are two separate arrays joined only by index. A new property needs the same
// place in both, and a property count to match; this holds for the other materials too.
const char* CModelFluid::GetPropertyLabel(int i) const {
    static const char* const s[] = {"Sound Speed [m/s]", "Density [kg/m^3]", "Viscosity [m^2/s]"};
    return s[i];
}

double CModelFluid::GetPropertyValue(int i) const {
    const double v[] = {m_dSoundSpeed, m_dDensity, m_dKinematicViscosity};
    return v[i];
}

void CModelFluid::Serialize(CArchive& ar) {
    // The schema is fetched before the base part is read and kept, because it is needed only at
    // the end, for the colour.
    UINT nSchema = ar.IsLoading() ? ModelObjectSchema(ar) : 2;
    CModelMaterial::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_dSoundSpeed << m_dKinematicViscosity << m_fRed << m_fGreen << m_fBlue;
        return;
    }
    ar >> m_dSoundSpeed >> m_dKinematicViscosity;
    // Objects of schema 1 end after the viscosity. Reading a colour from them would take bytes of
    // whatever follows in the archive, so the colour is set to black instead.
    if (nSchema == 2)
        ar >> m_fRed >> m_fGreen >> m_fBlue;
    else
        m_fRed = m_fGreen = m_fBlue = 0.0f;
}

// ---- isotropic solid ----------------------------------------------------------------------------

CModelIsotropicSolid::CModelIsotropicSolid() { m_nMaterialType = typeIsotropicSolid; }
CModelIsotropicSolid::CModelIsotropicSolid(LPCTSTR lpszName, CMElement* pParent)
    : CModelMaterial(lpszName, pParent, nKind) {
    m_nMaterialType = typeIsotropicSolid;
}

// The two moduli use the same keywords as in a foam block; the block's own keyword decides which
// class sees them.
double* CModelIsotropicSolid::FieldOfKeyword(const CString& k) {
    if (k == "DENSITY") return &m_dDensity;
    if (k == "TENSILEMOD") return &m_dTensileModulus;
    if (k == "SHEARMOD") return &m_dShearModulus;
    return nullptr;
}

const char* CModelIsotropicSolid::GetPropertyLabel(int i) const {
    static const char* const s[] = {"Density [kg/m^3]", "Tensile Modulus [Pa]", "Shear Mudulus [Pa]"};
    return s[i];
}

double CModelIsotropicSolid::GetPropertyValue(int i) const {
    const double v[] = {m_dDensity, m_dTensileModulus, m_dShearModulus};
    return v[i];
}

void CModelIsotropicSolid::Serialize(CArchive& ar) {
    CModelMaterial::Serialize(ar);
    if (ar.IsStoring())
        ar << m_dTensileModulus << m_dShearModulus;
    else
        ar >> m_dTensileModulus >> m_dShearModulus;
}

// ---- orthotropic solid --------------------------------------------------------------------------

CModelOrthotropicSolid::CModelOrthotropicSolid() { m_nMaterialType = typeOrthotropicSolid; }
CModelOrthotropicSolid::CModelOrthotropicSolid(LPCTSTR lpszName, CMElement* pParent)
    : CModelMaterial(lpszName, pParent, nKind) {
    m_nMaterialType = typeOrthotropicSolid;
}

// The third shear modulus and Poisson's ratio go by 31, not 13. A line with "SHEARMOD13" would
// count as unknown and be ignored.
double* CModelOrthotropicSolid::FieldOfKeyword(const CString& k) {
    if (k == "DENSITY") return &m_dDensity;
    if (k == "TENSILEMOD1") return &m_dE1;
    if (k == "TENSILEMOD2") return &m_dE2;
    if (k == "TENSILEMOD3") return &m_dE3;
    if (k == "SHEARMOD12") return &m_dG12;
    if (k == "SHEARMOD23") return &m_dG23;
    if (k == "SHEARMOD31") return &m_dG31;
    if (k == "POISSON12") return &m_dNu12;
    if (k == "POISSON23") return &m_dNu23;
    if (k == "POISSON31") return &m_dNu31;
    return nullptr;
}

const char* CModelOrthotropicSolid::GetPropertyLabel(int i) const {
    // Poisson's ratios have no unit.
    static const char* const s[] = {"Density [kg/m^3]",       "Elastic Modulus E1 [Pa]", "Elastic Modulus E2 [Pa]",
                                    "Elastic Modulus E3 [Pa]", "Shear Mudulus G12 [Pa]",  "Shear Mudulus G23 [Pa]",
                                    "Shear Mudulus G31 [Pa]",  "Poisson's Ratio NU12",    "Poisson's Ratio NU23",
                                    "Poisson's Ratio NU31"};
    return s[i];
}

double CModelOrthotropicSolid::GetPropertyValue(int i) const {
    // The table groups by quantity: first the elastic moduli, then the shear moduli, then the
    // ratios. The archive uses another order, so neither list can be copied from the other.
    const double v[] = {m_dDensity, m_dE1, m_dE2, m_dE3, m_dG12, m_dG23, m_dG31, m_dNu12, m_dNu23, m_dNu31};
    return v[i];
}

// The archive groups by direction: E1, G12, NU12, then E2, G23, NU23, then E3, G31, NU31. All are
// doubles, so a swap on one side only would load without an error and mix up the values.
void CModelOrthotropicSolid::Serialize(CArchive& ar) {
    CModelMaterial::Serialize(ar);
    if (ar.IsStoring())
        ar << m_dE1 << m_dG12 << m_dNu12 << m_dE2 << m_dG23 << m_dNu23 << m_dE3 << m_dG31 << m_dNu31;
    else
        ar >> m_dE1 >> m_dG12 >> m_dNu12 >> m_dE2 >> m_dG23 >> m_dNu23 >> m_dE3 >> m_dG31 >> m_dNu31;
}

// ---- foam ---------------------------------------------------------------------------------------

CModelFoam::CModelFoam() { m_nMaterialType = typeFoam; }
CModelFoam::CModelFoam(LPCTSTR lpszName, CMElement* pParent) : CModelMaterial(lpszName, pParent, nKind) {
    m_nMaterialType = typeFoam;
}

// The block can set eight fields, while the table below shows seven: the shear modulus is read and
// stored but has no row.
double* CModelFoam::FieldOfKeyword(const CString& k) {
    if (k == "DENSITY") return &m_dDensity;
    if (k == "TENSILEMOD") return &m_dTensileModulus;
    if (k == "SHEARMOD") return &m_dShearModulus;
    if (k == "POISSON_RATIO") return &m_dPoissonRatio;
    if (k == "LOSS_FACTOR") return &m_dLossFactor;
    if (k == "POROSITY") return &m_dPorosity;
    if (k == "TORTUOSITY") return &m_dTortuosity;
    if (k == "FLOW_RESISTIVITY") return &m_dFlowResistivity;
    return nullptr;
}

const char* CModelFoam::GetPropertyLabel(int i) const {
    static const char* const s[] = {"Density [kg/m^3]", "Flow Resistivity [kg/m^3 s]", "Porosity", "Tortuosity",
                                    "Loss Factor", "Young's Modulus [Pa]", "Poisson's Ratio"};
    return s[i];
}

double CModelFoam::GetPropertyValue(int i) const {
    const double v[] = {m_dDensity,    m_dFlowResistivity, m_dPorosity,    m_dTortuosity,
                        m_dLossFactor, m_dTensileModulus,  m_dPoissonRatio};
    return v[i];
}

// The order here is that of the members in the archive, not that of the table, and both branches
// have to keep it.
void CModelFoam::Serialize(CArchive& ar) {
    CModelMaterial::Serialize(ar);
    if (ar.IsStoring())
        ar << m_dTensileModulus << m_dShearModulus << m_dPoissonRatio << m_dLossFactor << m_dPorosity << m_dTortuosity
           << m_dFlowResistivity;
    else
        ar >> m_dTensileModulus >> m_dShearModulus >> m_dPoissonRatio >> m_dLossFactor >> m_dPorosity >> m_dTortuosity >>
            m_dFlowResistivity;
}

// ---- fibre --------------------------------------------------------------------------------------

CModelFiber::CModelFiber() { m_nMaterialType = typeFiber; }
CModelFiber::CModelFiber(LPCTSTR lpszName, CMElement* pParent) : CModelMaterial(lpszName, pParent, nKind) {
    m_nMaterialType = typeFiber;
}

double* CModelFiber::FieldOfKeyword(const CString& k) {
    if (k == "DENSITY") return &m_dDensity;
    if (k == "FLOW_RESISTIVITY") return &m_dFlowResistivity;
    return nullptr;
}

const char* CModelFiber::GetPropertyLabel(int i) const {
    static const char* const s[] = {"Density [kg/m^3]", "Flow Resistivity [kg/m^3 s]"};
    return s[i];
}

// With two properties a choice is enough: index 0 is the density, any other index the flow
// resistivity.
double CModelFiber::GetPropertyValue(int i) const { return i == 0 ? m_dDensity : m_dFlowResistivity; }

void CModelFiber::Serialize(CArchive& ar) {
    CModelMaterial::Serialize(ar);
    if (ar.IsStoring())
        ar << m_dFlowResistivity;
    else
        ar >> m_dFlowResistivity;
}

// ---- the set ------------------------------------------------------------------------------------

CModelMaterialSet::CModelMaterialSet(CMElement* pModel) : CMElement("Materials", pModel, nKind) {}

CModelMaterialSet::~CModelMaterialSet() = default;

// The set becomes the parent, but the material is not yet a child: the caller has to add or
// release it. An unknown type gives null.
CModelMaterial* CModelMaterialSet::CreateOfType(int nType, LPCTSTR lpszName) {
    switch (nType) {
    case CModelMaterial::typeFluid: return new CModelFluid(lpszName, this);
    case CModelMaterial::typeIsotropicSolid: return new CModelIsotropicSolid(lpszName, this);
    case CModelMaterial::typeOrthotropicSolid: return new CModelOrthotropicSolid(lpszName, this);
    case CModelMaterial::typeFoam: return new CModelFoam(lpszName, this);
    case CModelMaterial::typeFiber: return new CModelFiber(lpszName, this);
    default: return nullptr;
    }
}

CModelMaterial* CModelMaterialSet::CreateFromKeyword(std::string_view keyword, std::string_view name) {
    static const char* const s_keywords[] = {"FLUID", "ISOTROPIC_SOLID", "ORTHOTROPIC_SOLID", "FOAM", "FIBER"};
    // The position in the keyword table is passed on as the type number, so the table has to
    // follow the values of the type constants: "FOAM" at position 3 must be typeFoam. A new
    // keyword also needs the loop bound raised.
    for (int nType = 0; nType < 5; nType++)
        if (keyword == s_keywords[nType]) return CreateOfType(nType, CString(name));
    return nullptr;
}

CMElement* CModelMaterialSet::FindElementByName(LPCTSTR lpszName) { return m_names.Find(this, lpszName); }

BOOL CModelMaterialSet::ReadNeutral(CHSEAStringList& lines, CString* pFault) {
    // Starts from the first line wherever an earlier reader of the same lines stopped.
    lines.ResetPosition();
    CNeutralTokenList tokens;
    while (NeutralLinesReadBlockStart(lines, tokens)) {
        CModelMaterial* pMaterial = CreateFromKeyword(tokens[0], tokens[1]);
        // A block of another kind is not consumed; the search for the next block start simply goes
        // on from the line after its head.
        if (!pMaterial) continue;
        if (!pMaterial->ReadNeutralBlock(lines)) {
            // The fault text and the name belong to the material, so both are used before it is
            // released. Materials from earlier blocks stay in the set although the read fails.
            if (pFault) *pFault = pMaterial->GetReadFault();
            ShowImportMessage(IDS_NTF_BAD_MATERIAL, pMaterial->GetName().GetString());
            pMaterial->ExternalRelease();
            return FALSE;
        }
        AddChild(pMaterial);
    }
    return TRUE;
}

void CModelMaterialSet::Serialize(CArchive& ar) {
    CMElement::Serialize(ar);
    SerializeChildren(ar);
}

// "Solid" stands for the isotropic solid. A tag that matches none of the four comes back as
// orthotropic, so the result cannot show that a tag was unknown.
int MaterialTypeFromXmlTag(LPCTSTR lpszTag) {
    CString tag(lpszTag);
    if (tag == "Fluid") return CModelMaterial::typeFluid;
    if (tag == "Solid") return CModelMaterial::typeIsotropicSolid;
    if (tag == "Foam") return CModelMaterial::typeFoam;
    if (tag == "Fiber") return CModelMaterial::typeFiber;
    return CModelMaterial::typeOrthotropicSolid;
}
