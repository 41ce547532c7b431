#include "import/ModelXSection.h"

#include "core/GfxUtil.h"
#include "core/StringList.h"
#include "import/ImportMessage.h"
#include "import/NeutralFile.h"
#include "platform/base/Archive.h"

IMPLEMENT_SERIAL(CModelLayer, CObject, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CModelXSection, CModelElement, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CModelBeamXSection, CModelXSection, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CModelUniformPlateXSection, CModelXSection, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_SERIAL(CModelSandwichPlateXSection, CModelXSection, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_DYNAMIC(CModelLayeredXSection, CModelXSection)
IMPLEMENT_SERIAL(CModelCompositPlateXSection, CModelLayeredXSection, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_SERIAL(CModelRibbedPlateXSection, CModelXSection, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CModelTrimXSection, CModelLayeredXSection, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CModelXSectionSet, CMElement, VERSIONABLE_SCHEMA | 1)

namespace {

CString Exponent(double d, int nPrecision) {
    CString s;
    CGfxUtil::FormatExponent(s, d, nPrecision);
    return s;
}

CString Number(double d, int nPrecision) {
    CString s;
    CGfxUtil::FormatNumber(s, d, nPrecision);
    return s;
}

bool HasSchemaAtLeast(UINT nSchema, UINT nWanted) { return nSchema != static_cast<UINT>(-1) && nSchema >= nWanted; }

// Reads lines up to one that starts with "}" (TRUE) or the end of the lines (FALSE, the block
// named in strFault), handing every non-empty line to the handler.
template <class Fn>
BOOL ReadBlockLines(CHSEAStringList& lines, CString& strFault, Fn handle) {
    const UINT nStart = lines.GetPosition();
    CNeutralTokenList tokens;
    int n;
    while ((n = NeutralLinesReadTokens(lines, tokens)) >= 0) {
        if (n == 0) continue;
        if (tokens.First() == "}") return TRUE;
        if (!handle(tokens)) return FALSE;
    }
    return NeutralBlockNotClosed(lines, nStart, strFault);
}

}  // namespace

// ---- CModelLayer --------------------------------------------------------------------------------

CModelLayer::CModelLayer() = default;

void CModelLayer::CopyValues(const CModelLayer& other) {
    m_nType = other.m_nType;
    m_strMaterial = other.m_strMaterial;
    m_dThickness = other.m_dThickness;
    m_dAngle = other.m_dAngle;
}

BOOL CModelLayer::ReadNeutral(CHSEAStringList& lines, BOOL bTrimLayer, CString& strFault) {
    return ReadBlockLines(lines, strFault, [&](const CNeutralTokenList& t) {
        if (t[0] == "MATERIAL") return NeutralReadTextValue(lines, t, m_strMaterial, strFault);
        if (t[0] == "THICKNESS") return NeutralReadRealValues(lines, t, &m_dThickness, 1, strFault);
        if (bTrimLayer && t[0] == "FLUID") return NeutralReadTextValue(lines, t, m_strFluid, strFault);
        if (!bTrimLayer && t[0] == "ANGLE") return NeutralReadRealValues(lines, t, &m_dAngle, 1, strFault);
        return TRUE;
    });
}

void CModelLayer::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << static_cast<DWORD>(m_nType) << m_strMaterial << m_strFluid << m_dThickness << m_dAngle;
    } else {
        DWORD dw;
        ar >> dw >> m_strMaterial >> m_strFluid >> m_dThickness >> m_dAngle;
        m_nType = static_cast<int>(dw);
    }
}

// ---- CModelXSection -----------------------------------------------------------------------------

CModelXSection::CModelXSection() = default;

CModelXSection::CModelXSection(LPCTSTR lpszName, CMElement* pParent, int nXSectionKind)
    : CModelElement(lpszName, pParent, nKind), m_nXSectionKind(nXSectionKind) {
    bool bPaged = nXSectionKind == kindSandwichPlate || nXSectionKind == kindCompositePlate ||
                  nXSectionKind == kindRibbedPlate || nXSectionKind == kindTrim;
    SetTableDataType(bPaged ? typePaged : typePlain);
}

CModelXSection::~CModelXSection() = default;

int CModelXSection::GetTableColCount(int /*nPage*/) { return 2; }

CString CModelXSection::Cell(int nColumn, LPCTSTR lpszLabel, const CString& strValue) {
    if (nColumn == 0) return lpszLabel;
    if (nColumn == 1) return strValue;
    return CString();
}

void CModelXSection::Serialize(CArchive& ar) {
    CModelElement::Serialize(ar);
    if (ar.IsStoring()) {
        ar << static_cast<DWORD>(m_nXSectionKind);
    } else {
        DWORD dw;
        ar >> dw;
        m_nXSectionKind = static_cast<int>(dw);
    }
}

// ---- beam ---------------------------------------------------------------------------------------

CModelBeamXSection::CModelBeamXSection() = default;
CModelBeamXSection::CModelBeamXSection(LPCTSTR lpszName, CMElement* pParent)
    : CModelXSection(lpszName, pParent, kindBeam) {}

BOOL CModelBeamXSection::ReadNeutralBlock(CHSEAStringList& lines) {
    return ReadBlockLines(lines, m_strReadFault, [this, &lines](const CNeutralTokenList& t) -> BOOL {
        const std::string_view key = t[0];
        if (key == "SHEAR_OFFSET") {
            double offset[2] = {m_dShearOffsetX, m_dShearOffsetY};
            if (!NeutralReadRealValues(lines, t, offset, 2, m_strReadFault)) return FALSE;
            m_dShearOffsetX = offset[0];
            m_dShearOffsetY = offset[1];
            return TRUE;
        }
        if (key == "MATERIAL") return NeutralReadTextValue(lines, t, m_strMaterial, m_strReadFault);
        double* pField = key == "XAREA"            ? &m_dArea
                         : key == "PERIMETER"      ? &m_dPerimeter
                         : key == "SECONDMOMENT_X" ? &m_dSecondMomentX
                         : key == "SECONDMOMENT_Y" ? &m_dSecondMomentY
                         : key == "POLARMOMENT"    ? &m_dPolarMoment
                         : key == "TORSIONALCONST" ? &m_dTorsionalConstant
                                                   : nullptr;
        return !pField || NeutralReadRealValues(lines, t, pField, 1, m_strReadFault);
    });
}

CString CModelBeamXSection::GetCellText(int nRow, int nColumn, int /*nPage*/, int nPrecision) {
    static const char* const s_labels[] = {"Type", "Material", "Area [m^2]", "Perimeter [m]", "Moment Ixx [m^4]",
                                           "Moment Iyy [m^4]", "Moment Jzz [m^4]", "Moment Qzz [m^4]",
                                           "Shear Offset Dx [m]", "Shear Offset Dy [m]"};
    const double values[] = {m_dArea, m_dPerimeter, m_dSecondMomentX, m_dSecondMomentY,
                             m_dPolarMoment, m_dTorsionalConstant, m_dShearOffsetX, m_dShearOffsetY};
    if (nRow < 0 || nRow >= 10) return CString();
    CString strValue = nRow == 0 ? CString("Beam") : nRow == 1 ? m_strMaterial : Exponent(values[nRow - 2], nPrecision);
    return Cell(nColumn, s_labels[nRow], strValue);
}

int CModelBeamXSection::GetTableRowCount(int /*nPage*/) { return 10; }
int CModelBeamXSection::GetPageCount() { return 0; }

void CModelBeamXSection::Serialize(CArchive& ar) {
    CModelXSection::Serialize(ar);
    if (ar.IsStoring())
        ar << m_strMaterial << m_dArea << m_dPerimeter << m_dSecondMomentX << m_dSecondMomentY << m_dPolarMoment
           << m_dTorsionalConstant << m_dShearOffsetX << m_dShearOffsetY;
    else
        ar >> m_strMaterial >> m_dArea >> m_dPerimeter >> m_dSecondMomentX >> m_dSecondMomentY >> m_dPolarMoment >>
            m_dTorsionalConstant >> m_dShearOffsetX >> m_dShearOffsetY;
}

// ---- uniform plate ------------------------------------------------------------------------------

CModelUniformPlateXSection::CModelUniformPlateXSection() = default;
CModelUniformPlateXSection::CModelUniformPlateXSection(LPCTSTR lpszName, CMElement* pParent)
    : CModelXSection(lpszName, pParent, kindUniformPlate) {}

void CModelUniformPlateXSection::CopyValues(const CModelUniformPlateXSection& other) {
    m_nXSectionKind = other.m_nXSectionKind;
    m_strMaterial = other.m_strMaterial;
    m_dThickness = other.m_dThickness;
}

BOOL CModelUniformPlateXSection::ReadNeutralBlock(CHSEAStringList& lines) {
    return ReadBlockLines(lines, m_strReadFault, [this, &lines](const CNeutralTokenList& t) {
        if (t[0] == "MATERIAL") return NeutralReadTextValue(lines, t, m_strMaterial, m_strReadFault);
        if (t[0] == "THICKNESS") return NeutralReadRealValues(lines, t, &m_dThickness, 1, m_strReadFault);
        return TRUE;
    });
}

CString CModelUniformPlateXSection::GetCellText(int nRow, int nColumn, int /*nPage*/, int nPrecision) {
    switch (nRow) {
    case 0: return Cell(nColumn, "Type", "Uniform Plate");
    case 1: return Cell(nColumn, "Material", m_strMaterial);
    case 2: return Cell(nColumn, "Thickness [m]", Exponent(m_dThickness, nPrecision));
    default: return CString();
    }
}

int CModelUniformPlateXSection::GetTableRowCount(int /*nPage*/) { return 3; }
int CModelUniformPlateXSection::GetPageCount() { return 0; }

void CModelUniformPlateXSection::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        CModelXSection::Serialize(ar);
        ar << m_strMaterial << m_dThickness << m_fRed << m_fGreen << m_fBlue;
        return;
    }
    UINT nSchema = ModelObjectSchema(ar);
    CModelXSection::Serialize(ar);
    ar >> m_strMaterial >> m_dThickness;
    if (HasSchemaAtLeast(nSchema, 2))
        ar >> m_fRed >> m_fGreen >> m_fBlue;
    else
        m_fRed = m_fGreen = m_fBlue = 0.0f;
}

// ---- sandwich plate -----------------------------------------------------------------------------

CModelSandwichPlateXSection::CModelSandwichPlateXSection() = default;
CModelSandwichPlateXSection::CModelSandwichPlateXSection(LPCTSTR lpszName, CMElement* pParent)
    : CModelXSection(lpszName, pParent, kindSandwichPlate) {}

BOOL CModelSandwichPlateXSection::ReadNeutralBlock(CHSEAStringList& lines) {
    return ReadBlockLines(lines, m_strReadFault, [this, &lines](const CNeutralTokenList& t) {
        if (t[0] == "SKIN") return m_Skin.ReadNeutral(lines, FALSE, m_strReadFault);
        if (t[0] == "CORE") return m_Core.ReadNeutral(lines, FALSE, m_strReadFault);
        return TRUE;
    });
}

CString CModelSandwichPlateXSection::GetPageText(int nPage) {
    if (nPage == 0) return "Skin";
    if (nPage == 1) return "Core";
    return CString();
}

CString CModelSandwichPlateXSection::GetCellText(int nRow, int nColumn, int nPage, int nPrecision) {
    if (nPage != 0 && nPage != 1) return CString();
    const CModelLayer& layer = nPage == 0 ? m_Skin : m_Core;
    switch (nRow) {
    case 0: return Cell(nColumn, "Type", "Sandwich Plate");
    case 1: return Cell(nColumn, "Material", layer.m_strMaterial);
    case 2: return Cell(nColumn, "Thickness [m]", Exponent(layer.m_dThickness, nPrecision));
    default: return CString();
    }
}

int CModelSandwichPlateXSection::GetTableRowCount(int /*nPage*/) { return 3; }
int CModelSandwichPlateXSection::GetPageCount() { return 2; }

void CModelSandwichPlateXSection::Serialize(CArchive& ar) {
    CModelXSection::Serialize(ar);
    m_Skin.Serialize(ar);
    m_Core.Serialize(ar);
}

// ---- layered cross sections ---------------------------------------------------------------------

CModelLayer* CModelLayeredXSection::GetLayer(int nIndex) const {
    return static_cast<unsigned>(nIndex) < m_layers.size() ? m_layers[static_cast<std::size_t>(nIndex)].get() : nullptr;
}

void CModelLayeredXSection::AddLayer(CModelLayer* pLayer) {
    if (pLayer) m_layers.emplace_back(pLayer);
}

double CModelLayeredXSection::GetThickness() const {
    double d = 0.0;
    for (const auto& p : m_layers) d += p->m_dThickness;
    return d;
}

CString CModelLayeredXSection::GetPageText(int nPage) {
    CString s;
    if (nPage >= 0 && nPage < GetLayerCount()) s.Format("Layer %d", nPage + 1);
    return s;
}

int CModelLayeredXSection::GetPageCount() { return GetLayerCount(); }

void CModelLayeredXSection::SerializeLayers(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << static_cast<DWORD>(m_layers.size());
        for (const auto& p : m_layers) ar.WriteObject(p.get());
        return;
    }
    m_layers.clear();
    DWORD n = ReadCheckedCount(ar, 2);
    for (DWORD i = 0; i < n; i++) AddLayer(static_cast<CModelLayer*>(ReadOwnedObject(ar, RUNTIME_CLASS(CModelLayer))));
}

// ---- composite plate ----------------------------------------------------------------------------

CModelCompositPlateXSection::CModelCompositPlateXSection() = default;
CModelCompositPlateXSection::CModelCompositPlateXSection(LPCTSTR lpszName, CMElement* pParent)
    : CModelLayeredXSection(lpszName, pParent, kindCompositePlate) {}

void CModelCompositPlateXSection::CopyValues(const CModelCompositPlateXSection& other) {
    m_nXSectionKind = other.m_nXSectionKind;
    RemoveAllLayers();
    for (const auto& p : other.m_layers) {
        auto* pLayer = new CModelLayer;
        pLayer->CopyValues(*p);
        AddLayer(pLayer);
    }
}

BOOL CModelCompositPlateXSection::ReadNeutralBlock(CHSEAStringList& lines) {
    return ReadBlockLines(lines, m_strReadFault, [this, &lines](const CNeutralTokenList& t) {
        if (t[0] != "LAYER") return TRUE;
        auto pLayer = std::make_unique<CModelLayer>(CModelLayer::typeLayer);
        if (!pLayer->ReadNeutral(lines, FALSE, m_strReadFault)) return FALSE;
        AddLayer(pLayer.release());
        return TRUE;
    });
}

CString CModelCompositPlateXSection::GetCellText(int nRow, int nColumn, int nPage, int nPrecision) {
    const CModelLayer* pLayer = GetLayer(nPage);
    if (!pLayer) return CString();
    switch (nRow) {
    case 0: return Cell(nColumn, "Type", "Composite Plate");
    case 1: return Cell(nColumn, "Material", pLayer->m_strMaterial);
    case 2: return Cell(nColumn, "Thickness [m]", Exponent(pLayer->m_dThickness, nPrecision));
    case 3: return Cell(nColumn, "Angle [deg]", Number(pLayer->m_dAngle, nPrecision));
    default: return CString();
    }
}

int CModelCompositPlateXSection::GetTableRowCount(int /*nPage*/) { return 4; }

void CModelCompositPlateXSection::Serialize(CArchive& ar) {
    UINT nSchema = ar.IsLoading() ? ModelObjectSchema(ar) : 2;
    CModelXSection::Serialize(ar);
    SerializeLayers(ar);
    if (ar.IsStoring())
        ar << m_fRed << m_fGreen << m_fBlue;
    else if (HasSchemaAtLeast(nSchema, 2))
        ar >> m_fRed >> m_fGreen >> m_fBlue;
    else
        m_fRed = m_fGreen = m_fBlue = 0.0f;
}

// ---- ribbed plate -------------------------------------------------------------------------------

CModelRibbedPlateXSection::CModelRibbedPlateXSection() = default;
CModelRibbedPlateXSection::CModelRibbedPlateXSection(LPCTSTR lpszName, CMElement* pParent)
    : CModelXSection(lpszName, pParent, kindRibbedPlate) {}

CString CModelRibbedPlateXSection::GetRibBeamName(int nArray) const {
    return nArray == 0 || nArray == 1 ? m_ribs[static_cast<std::size_t>(nArray)].m_strBeam : CString();
}

int CModelRibbedPlateXSection::OrientationFromWord(const CString& strWord) {
    if (strWord == "LEFT") return 0;
    if (strWord == "UP") return 1;
    if (strWord == "RIGHT") return 2;
    if (strWord == "DOWN") return 3;
    return 4;
}

CString CModelRibbedPlateXSection::OrientationText(int nOrientation) {
    switch (nOrientation) {
    case 0: return "Left";
    case 1: return "Up";
    case 2: return "Right";
    case 3: return "Down";
    default: return CString();
    }
}

BOOL CModelRibbedPlateXSection::ReadNeutralBlock(CHSEAStringList& lines) {
    return ReadBlockLines(lines, m_strReadFault, [this, &lines](const CNeutralTokenList& t) {
        const std::string_view key = t[0];
        // The base plate and its angle take the token after the keyword whatever follows it; a
        // line of the keyword alone gives them nothing and is refused.
        if ((key == "BASE_PLATEXSECTION" || key == "BASE_ANGLE") && t.GetCount() < 2)
            return NeutralValueCountFault(lines, key, 0, 1, m_strReadFault);
        if (key == "BASE_PLATEXSECTION") {
            m_strBasePlate = CString(t[1]);
        } else if (key == "BASE_ANGLE") {
            return NeutralReadRealField(lines, "BASE_ANGLE", t[1], m_dBaseAngle, m_strReadFault);
        } else if (key == "ARRAY_1" || key == "ARRAY_2") {
            CModelRibArray& rib = m_ribs[key == "ARRAY_1" ? 0 : 1];
            return ReadBlockLines(lines, m_strReadFault, [this, &rib, &lines](const CNeutralTokenList& s) {
                if (s[0] == "BEAMXSECTION") return NeutralReadTextValue(lines, s, rib.m_strBeam, m_strReadFault);
                if (s[0] == "SPACING") return NeutralReadRealValues(lines, s, &rib.m_dSpacing, 1, m_strReadFault);
                if (s[0] == "OFFSET") return NeutralReadRealValues(lines, s, &rib.m_dOffset, 1, m_strReadFault);
                if (s[0] == "ORIENTATION") {
                    if (!NeutralCheckValueCount(lines, s, 1, m_strReadFault)) return FALSE;
                    rib.m_nOrientation = OrientationFromWord(CString(s[1]));
                }
                return TRUE;
            });
        }
        return TRUE;
    });
}

CString CModelRibbedPlateXSection::GetPageText(int nPage) {
    static const char* const s_pages[] = {"Skin", "Ribs - 1", "Ribs - 2"};
    return nPage >= 0 && nPage < 3 ? CString(s_pages[nPage]) : CString();
}

CString CModelRibbedPlateXSection::GetCellText(int nRow, int nColumn, int nPage, int nPrecision) {
    if (nPage == 0) {
        switch (nRow) {
        case 0: return Cell(nColumn, "Type", "Ribbed Plate");
        case 1: return Cell(nColumn, "Cross Section", m_strBasePlate);
        case 2: return Cell(nColumn, "Angle [deg]", Number(m_dBaseAngle, nPrecision));
        default: return CString();
        }
    }
    if (nPage != 1 && nPage != 2) return CString();
    const CModelRibArray& rib = m_ribs[static_cast<std::size_t>(nPage - 1)];
    switch (nRow) {
    case 0: return Cell(nColumn, "Type", "Ribbed Plate");
    case 1: return Cell(nColumn, "Beam Physical Properties", rib.m_strBeam);
    case 2: return Cell(nColumn, "Spacing [m]", Exponent(rib.m_dSpacing, nPrecision));
    case 3: return Cell(nColumn, "Centroid Offset [m]", Exponent(rib.m_dOffset, nPrecision));
    case 4: return Cell(nColumn, "Orientation", OrientationText(rib.m_nOrientation));
    default: return CString();
    }
}

int CModelRibbedPlateXSection::GetTableRowCount(int nPage) {
    if (nPage == 0) return 3;
    if (nPage == 1 || nPage == 2) return 5;
    return 1;
}

int CModelRibbedPlateXSection::GetPageCount() { return 3; }

void CModelRibbedPlateXSection::Serialize(CArchive& ar) {
    CModelXSection::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_strBasePlate << m_dBaseAngle;
        for (const CModelRibArray& rib : m_ribs)
            ar << rib.m_strBeam << rib.m_dSpacing << rib.m_dOffset << static_cast<DWORD>(rib.m_nOrientation);
    } else {
        ar >> m_strBasePlate >> m_dBaseAngle;
        for (CModelRibArray& rib : m_ribs) {
            DWORD dw;
            ar >> rib.m_strBeam >> rib.m_dSpacing >> rib.m_dOffset >> dw;
            rib.m_nOrientation = static_cast<int>(dw);
        }
    }
}

// ---- trim ---------------------------------------------------------------------------------------

CModelTrimXSection::CModelTrimXSection() = default;
CModelTrimXSection::CModelTrimXSection(LPCTSTR lpszName, CMElement* pParent)
    : CModelLayeredXSection(lpszName, pParent, kindTrim) {}

BOOL CModelTrimXSection::ReadNeutralBlock(CHSEAStringList& lines) {
    return ReadBlockLines(lines, m_strReadFault, [this, &lines](const CNeutralTokenList& t) {
        if (t[0] != "LAYER" && t[0] != "GAP") return TRUE;
        auto pLayer = std::make_unique<CModelLayer>(t[0] == "LAYER" ? CModelLayer::typeLayer : CModelLayer::typeGap);
        if (!pLayer->ReadNeutral(lines, TRUE, m_strReadFault)) return FALSE;
        AddLayer(pLayer.release());
        return TRUE;
    });
}

CString CModelTrimXSection::GetCellText(int nRow, int nColumn, int nPage, int nPrecision) {
    const CModelLayer* pLayer = GetLayer(nPage);
    if (!pLayer) return CString();
    switch (nRow) {
    case 0: return Cell(nColumn, "Type", "Trim");
    case 1: {
        CString strSolid = pLayer->m_nType == CModelLayer::typeLayer ? pLayer->m_strMaterial
                           : pLayer->m_nType == CModelLayer::typeGap ? CString("(GAP)")
                                                                      : CString();
        return Cell(nColumn, "Solid Material", strSolid);
    }
    case 2: return Cell(nColumn, "Fluid Material", pLayer->m_strFluid);
    case 3: return Cell(nColumn, "Thickness [m]", Exponent(pLayer->m_dThickness, nPrecision));
    default: return CString();
    }
}

int CModelTrimXSection::GetTableRowCount(int /*nPage*/) { return 4; }

void CModelTrimXSection::Serialize(CArchive& ar) {
    CModelXSection::Serialize(ar);
    SerializeLayers(ar);
}

// ---- the set ------------------------------------------------------------------------------------

CModelXSectionSet::CModelXSectionSet(CMElement* pModel) : CMElement("Cross Sections", pModel, nKind) {}

CModelXSectionSet::~CModelXSectionSet() = default;

CModelXSection* CModelXSectionSet::CreateFromKeyword(std::string_view keyword, std::string_view name) {
    if (keyword == "BEAMXSECTION") return new CModelBeamXSection(CString(name), this);
    if (keyword == "UNIFORM_PLATEXSECTION") return new CModelUniformPlateXSection(CString(name), this);
    if (keyword == "SANDWICH_PLATEXSECTION") return new CModelSandwichPlateXSection(CString(name), this);
    if (keyword == "COMPOSITE_PLATEXSECTION") return new CModelCompositPlateXSection(CString(name), this);
    if (keyword == "RIBBED_PLATEXSECTION") return new CModelRibbedPlateXSection(CString(name), this);
    if (keyword == "TRIMXSECTION") return new CModelTrimXSection(CString(name), this);
    return nullptr;
}

int CModelXSectionSet::KindFromTag(LPCTSTR lpszTag) {
    CString tag(lpszTag);
    if (tag == "Plate") return CModelXSection::kindUniformPlate;
    if (tag == "CompositePlate") return CModelXSection::kindCompositePlate;
    return -1;
}

CMElement* CModelXSectionSet::FindElementByName(LPCTSTR lpszName) { return m_names.Find(this, lpszName); }

BOOL CModelXSectionSet::ReadNeutral(CHSEAStringList& lines, CString* pFault) {
    lines.ResetPosition();
    CNeutralTokenList tokens;
    while (NeutralLinesReadBlockStart(lines, tokens)) {
        CModelXSection* pXSection = CreateFromKeyword(tokens[0], tokens[1]);
        if (!pXSection) continue;
        if (!pXSection->ReadNeutralBlock(lines)) {
            if (pFault) *pFault = pXSection->GetReadFault();
            ShowImportMessage(IDS_NTF_BAD_XSECTION, pXSection->GetName().GetString());
            pXSection->ExternalRelease();
            return FALSE;
        }
        AddChild(pXSection);
    }
    return TRUE;
}

void CModelXSectionSet::Serialize(CArchive& ar) {
    CMElement::Serialize(ar);
    SerializeChildren(ar);
}
