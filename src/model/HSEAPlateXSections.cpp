/*
 * Implements four kinds of plate cross section: uniform, sandwich, composite and ribbed. Each kind
 * has one grammar, built on first use, that ReadBlock and AppendBlock share, so a change to it
 * alters reading and writing together. AppendBlock makes the heading and body in a local string
 * and adds it to the output when both succeeded. The mass per unit area is worked out at each call
 * from materials found by name, or, for a ribbed plate, from its base plate found by name in the
 * parent set. Serialize is a separate binary format whose storing and loading orders must match.
 */
#include "model/HSEAPlateXSections.h"

#include "import/ModelElement.h"
#include "model/HSEAXSectionColor.h"
#include "platform/base/Archive.h"
#include "platform/base/CrtFormat.h"

IMPLEMENT_SERIAL(CHSEAUniformPlateXSection, CHSEAPlateXSection, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CHSEASandwichPlateXSection, CHSEAPlateXSection, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CHSEACompositePlateXSection, CHSEAPlateXSection, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CHSEARibbedPlateXSection, CHSEAPlateXSection, VERSIONABLE_SCHEMA | 1)

namespace hsea_plate_xsections {

// The smallest stored layer: an empty name and two reals.
constexpr UINT kStoredLayerSize = 1 + 2 * 8;

// The section itself is not looked at: the variant alone decides whether COLOR is written. It is a
// template so that the grammar of each plate class can be given the test with its own type.
template <class T>
bool Variant22(const T&, int nVariant) {
    return nVariant == CHSEANeutralFile::variant22;
}

}  // namespace hsea_plate_xsections

// ---- uniform ----------------------------------------------------------------------------------------

CHSEAUniformPlateXSection::CHSEAUniformPlateXSection() : CHSEAUniformPlateXSection("", nullptr) {}

// The type passed to the base class is fixed by the constructor, here and in the other plate
// classes; callers choose the name and parent.
CHSEAUniformPlateXSection::CHSEAUniformPlateXSection(LPCTSTR lpszName, CMElement* pParent)
    : CHSEAPlateXSection(typeUniformPlate, lpszName, pParent) {}

CHSEAUniformPlateXSection::~CHSEAUniformPlateXSection() = default;

void CHSEAUniformPlateXSection::Serialize(CArchive& ar) {
    // The base class part comes first in both directions. Moving this call, or swapping fields on
    // one side, would make stored documents load wrongly.
    CHSEAPlateXSection::Serialize(ar);
    if (ar.IsStoring())
        ar << m_strMaterial << m_dThickness;
    else
        ar >> m_strMaterial >> m_dThickness;
}

CString CHSEAUniformPlateXSection::GetPageText(int) { return CString(); }

// Column 0 holds the labels and column 1 the values, so there is no heading row; a cell outside
// the table is empty. "%g" shows six significant digits: a thickness of 0.0012345678 appears as
// 0.00123457, while the member keeps the full value.
CString CHSEAUniformPlateXSection::GetCellText(int nRow, int nColumn, int, int) {
    if (nColumn == 0) {
        switch (nRow) {
        case 0: return "Cross Section Type";
        case 1: return "Material Name";
        case 2: return "Thickness";
        default: return CString();
        }
    }
    if (nColumn != 1) return CString();
    switch (nRow) {
    case 0: return "Uniform Plate";
    case 1: return m_strMaterial;
    case 2: return CString(CrtFormat("%g", m_dThickness).c_str());
    default: return CString();
    }
}

// Must agree with the rows that GetCellText answers; a new row needs a case for its label, one for
// its value and a higher count here.
int CHSEAUniformPlateXSection::GetTableRowCount(int) { return 3; }
int CHSEAUniformPlateXSection::GetTableColCount(int) { return 2; }
int CHSEAUniformPlateXSection::GetPageCount() { return 1; }

const TNeutralBlockGrammar<CHSEAUniformPlateXSection>& CHSEAUniformPlateXSection::Grammar() {
    using T = CHSEAUniformPlateXSection;
    static const TNeutralBlockGrammar<T> grammar = [] {
        TNeutralBlockGrammar<T> g("");
        g.Field("MATERIAL", &T::m_strMaterial)
            .Field("THICKNESS", &T::m_dThickness)
            .When("COLOR", ColorPart<T>(), hsea_plate_xsections::Variant22<T>)
            .End();
        return g;
    }();
    return grammar;
}

BOOL CHSEAUniformPlateXSection::ReadBlock(CNeutralFileTokenStream& stream) { return Grammar().Read(stream, *this); }

// The density is asked for by material name each time and not kept, so a change to the material
// shows at the next call. A density of 7800 and a thickness of 0.002 give 15.6.
double CHSEAUniformPlateXSection::GetMassPerUnitArea() { return MaterialDensity(m_strMaterial) * m_dThickness; }

BOOL CHSEAUniformPlateXSection::AppendBlock(std::string& out, int nVariant, CString& strCause) const {
    // The text is gathered here first, so that a name or field that cannot be written leaves out
    // as the caller passed it.
    std::string block;
    if (!AppendHeading(block, "UNIFORM_PLATEXSECTION", GetName(), " ", strCause) ||
        !Grammar().Write(block, *this, strCause, nVariant))
        return FALSE;
    out += block;
    return TRUE;
}

// ---- sandwich ---------------------------------------------------------------------------------------

CHSEASandwichPlateXSection::CHSEASandwichPlateXSection() : CHSEASandwichPlateXSection("", nullptr) {}

CHSEASandwichPlateXSection::CHSEASandwichPlateXSection(LPCTSTR lpszName, CMElement* pParent)
    : CHSEAPlateXSection(typeSandwichPlate, lpszName, pParent) {}

CHSEASandwichPlateXSection::~CHSEASandwichPlateXSection() = default;

void CHSEASandwichPlateXSection::Serialize(CArchive& ar) {
    // After the base part come five values, the two of the skin before the three of the core.
    // Nothing in the archive marks which is which; the order alone tells them apart.
    CHSEAPlateXSection::Serialize(ar);
    if (ar.IsStoring())
        ar << m_strSkinMaterial << m_dSkinThickness << m_strCoreMaterial << m_dCoreThickness << m_dCoreAngle;
    else
        ar >> m_strSkinMaterial >> m_dSkinThickness >> m_strCoreMaterial >> m_dCoreThickness >> m_dCoreAngle;
}

const TNeutralBlockGrammar<CHSEASandwichPlateXSection>& CHSEASandwichPlateXSection::Grammar() {
    using T = CHSEASandwichPlateXSection;
    using G = TNeutralBlockGrammar<T>;
    static const G grammar = [] {
        // SKIN and CORE use the same keywords, MATERIAL and THICKNESS. A grammar of its own for
        // either group binds them to different members; in one flat grammar they could not be told
        // apart.
        auto skin = std::make_shared<G>("");
        skin->Field("MATERIAL", &T::m_strSkinMaterial).Field("THICKNESS", &T::m_dSkinThickness).End();
        auto core = std::make_shared<G>("");
        core->Field("MATERIAL", &T::m_strCoreMaterial)
            .Field("THICKNESS", &T::m_dCoreThickness)
            .Field("ANGLE", &T::m_dCoreAngle)
            .End();
        G g("");
        g.Group("SKIN", skin)
            .Group("CORE", core)
            .When("COLOR", ColorPart<T>(), hsea_plate_xsections::Variant22<T>)
            .End();
        return g;
    }();
    return grammar;
}

BOOL CHSEASandwichPlateXSection::ReadBlock(CNeutralFileTokenStream& stream) { return Grammar().Read(stream, *this); }

double CHSEASandwichPlateXSection::GetMassPerUnitArea() {
    // The skin counts twice, once for either face, and the core once; the core angle has no part
    // in it. Skins of density 2700 and thickness 0.001 with a core of density 100 and thickness
    // 0.02 give 2 * 2.7 + 2 = 7.4.
    return 2 * MaterialDensity(m_strSkinMaterial) * m_dSkinThickness + MaterialDensity(m_strCoreMaterial) * m_dCoreThickness;
}

BOOL CHSEASandwichPlateXSection::AppendBlock(std::string& out, int nVariant, CString& strCause) const {
    std::string block;
    if (!AppendHeading(block, "SANDWICH_PLATEXSECTION", GetName(), " ", strCause) ||
        !Grammar().Write(block, *this, strCause, nVariant))
        return FALSE;
    out += block;
    return TRUE;
}

// ---- composite --------------------------------------------------------------------------------------

namespace hsea_plate_xsections {

// Covers a layer from after its "{" to its "}". The composite grammar below handles the LAYER
// keyword and the opening brace in both directions.
const TNeutralBlockGrammar<CHSEACompositePlateXSection::CLayer>& LayerGrammar() {
    using L = CHSEACompositePlateXSection::CLayer;
    static const TNeutralBlockGrammar<L> grammar = [] {
        TNeutralBlockGrammar<L> g("");
        g.Field("MATERIAL", &L::strMaterial).Field("THICKNESS", &L::dThickness).Field("ANGLE", &L::dAngle).End();
        return g;
    }();
    return grammar;
}

}  // namespace hsea_plate_xsections

CHSEACompositePlateXSection::CHSEACompositePlateXSection() : CHSEACompositePlateXSection("", nullptr) {}

CHSEACompositePlateXSection::CHSEACompositePlateXSection(LPCTSTR lpszName, CMElement* pParent)
    : CHSEAPlateXSection(typeCompositePlate, lpszName, pParent) {}

CHSEACompositePlateXSection::~CHSEACompositePlateXSection() = default;

void CHSEACompositePlateXSection::Serialize(CArchive& ar) {
    CHSEAPlateXSection::Serialize(ar);
    if (ar.IsStoring()) {
        ar << static_cast<DWORD>(m_Layers.size());
        for (const CLayer& layer : m_Layers) ar << layer.strMaterial << layer.dThickness << layer.dAngle;
        return;
    }
    // Loading replaces the layers the plate had. The count goes through ReadCheckedCount before
    // resize, because resize makes room for all the layers at once, before one of them has been
    // read.
    m_Layers.clear();
    const DWORD n = ReadCheckedCount(ar, hsea_plate_xsections::kStoredLayerSize);
    m_Layers.resize(n);
    for (CLayer& layer : m_Layers) ar >> layer.strMaterial >> layer.dThickness >> layer.dAngle;
}

const TNeutralBlockGrammar<CHSEACompositePlateXSection>& CHSEACompositePlateXSection::Grammar() {
    using T = CHSEACompositePlateXSection;
    static const TNeutralBlockGrammar<T> grammar = [] {
        const auto color = ColorPart<T>();
        TNeutralBlockGrammar<T> g("");
        // COLOR groups (a later one replaces an earlier) and LAYER groups in any order up to the
        // block's "}".
        g.When("COLOR", color, hsea_plate_xsections::Variant22<T>)
            .Custom(
                [color](CNeutralBlockWalk& walk, T& plate) {
                    // Leaves only at the block's "}", at a failed read or at an unknown keyword.
                    // No layer is required: a block with nothing in it reads as a plate without
                    // layers.
                    for (;;) {
                        const CString strExpected = "COLOR, LAYER or '}'";
                        if (!walk.Next(strExpected)) return false;
                        // The "}" is used up here and the writer below puts it out itself, which
                        // is why this grammar has no End() as the others do.
                        if (walk.Begins('}')) return true;
                        if (walk.Holds("COLOR")) {
                            // The colour part reads its own keyword, so the token has to go back
                            // first. LAYER is not handed back, since the layer grammar begins
                            // after the brace.
                            walk.HandBack();
                            if (!color->ReadFrom(walk, plate)) return false;
                        } else if (walk.Holds("LAYER")) {
                            // A new layer for each group, so no value carries over from the one
                            // before. It joins the plate after its whole group was read; if a
                            // later layer fails, the earlier ones stay in the plate although the
                            // block fails.
                            CLayer layer;
                            if (!walk.Punctuation('{') || !hsea_plate_xsections::LayerGrammar().ReadFrom(walk, layer))
                                return false;
                            plate.m_Layers.push_back(layer);
                        } else {
                            return walk.Mismatch(strExpected);
                        }
                    }
                },
                [](std::string& out, const T& plate, CString& strCause, const std::string& indent, int nVariant) {
                    // Layers are written in their stored order, which is the order they were read
                    // in, so the stacking survives a round trip. The layer grammar closes each
                    // group; the "}" after the loop closes the plate.
                    for (const CLayer& layer : plate.m_Layers) {
                        out += indent + "LAYER\t{\n";
                        if (!hsea_plate_xsections::LayerGrammar().WriteTo(out, layer, strCause, indent, nVariant))
                            return false;
                    }
                    out += indent + "}\n";
                    return true;
                });
        return g;
    }();
    return grammar;
}

BOOL CHSEACompositePlateXSection::ReadBlock(CNeutralFileTokenStream& stream) { return Grammar().Read(stream, *this); }

double CHSEACompositePlateXSection::GetMassPerUnitArea() {
    double d = 0.0;
    // Each layer adds density times thickness; angle and order do not matter. Two layers of 1600
    // by 0.001 around one of 50 by 0.01 give 1.6 + 0.5 + 1.6 = 3.7. A plate without layers gives
    // 0.
    for (const CLayer& layer : m_Layers) d += MaterialDensity(layer.strMaterial) * layer.dThickness;
    return d;
}

BOOL CHSEACompositePlateXSection::AppendBlock(std::string& out, int nVariant, CString& strCause) const {
    std::string block;
    CString strName;
    // The heading is made here rather than by AppendHeading, with a tab between keyword and name.
    // A name that cannot be quoted ends the writing before any text is made, with the cause in
    // strCause.
    if (!NeutralFileQuoteText(GetName(), strName, strCause)) return FALSE;
    block = std::string("COMPOSITE_PLATEXSECTION\t") + strName.GetString() + " {\n";
    if (!Grammar().Write(block, *this, strCause, nVariant)) return FALSE;
    out += block;
    return TRUE;
}

// ---- ribbed -----------------------------------------------------------------------------------------

namespace hsea_plate_xsections {

// Both rib arrays share this grammar. It takes over after the "{" that the array part has handled,
// and fills whichever element of m_Ribs it is given.
const TNeutralBlockGrammar<CHSEARibbedPlateXSection::CRibArray>& RibGrammar() {
    using R = CHSEARibbedPlateXSection::CRibArray;
    static const TNeutralBlockGrammar<R> grammar = [] {
        TNeutralBlockGrammar<R> g("");
        g.Field("BEAMXSECTION", &R::strXSection)
            .Field("SPACING", &R::dSpacing)
            .Field("OFFSET", &R::dOffset)
            .Named("ORIENTATION", &R::nOrientation, {"LEFT", "UP", "RIGHT", "DOWN"})
            .End();
        return g;
    }();
    return grammar;
}

}  // namespace hsea_plate_xsections

CHSEARibbedPlateXSection::CHSEARibbedPlateXSection() : CHSEARibbedPlateXSection("", nullptr) {}

CHSEARibbedPlateXSection::CHSEARibbedPlateXSection(LPCTSTR lpszName, CMElement* pParent)
    : CHSEAPlateXSection(typeRibbedPlate, lpszName, pParent) {}

CHSEARibbedPlateXSection::~CHSEARibbedPlateXSection() = default;

void CHSEARibbedPlateXSection::Serialize(CArchive& ar) {
    CHSEAPlateXSection::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_strBasePlate << m_dBaseAngle << m_nRibArrayCount;
        // All elements of m_Ribs are stored whatever the count says, so a plate with one array
        // still stores the second. The loading loop relies on this and does not look at the count;
        // storing just the arrays in use would need a change there too.
        for (const CRibArray& rib : m_Ribs) ar << rib.strXSection << rib.dSpacing << rib.dOffset << rib.nOrientation;
        return;
    }
    ar >> m_strBasePlate >> m_dBaseAngle >> m_nRibArrayCount;
    for (CRibArray& rib : m_Ribs) ar >> rib.strXSection >> rib.dSpacing >> rib.dOffset >> rib.nOrientation;
}

const TNeutralBlockGrammar<CHSEARibbedPlateXSection>& CHSEARibbedPlateXSection::Grammar() {
    using T = CHSEARibbedPlateXSection;
    using G = TNeutralBlockGrammar<T>;
    static const G grammar = [] {
        // ARRAY_1 { ... } and ARRAY_2 { ... }: the count tells how many the plate has.
        auto array = [](int nIndex) {
            // The lambdas below keep this pointer for as long as the grammar lives, which is sound
            // because it points to a string literal.
            const char* pszKeyword = nIndex == 0 ? "ARRAY_1" : "ARRAY_2";
            auto part = std::make_shared<G>("");
            part->Custom(
                [nIndex, pszKeyword](CNeutralBlockWalk& walk, T& plate) {
                    // The part reads its own keyword, so a caller that has already looked at that
                    // token must hand it back before calling.
                    if (!walk.Keyword(pszKeyword) || !walk.Punctuation('{') ||
                        !hsea_plate_xsections::RibGrammar().ReadFrom(walk, plate.m_Ribs[nIndex]))
                        return false;
                    // Set once the array is complete: ARRAY_1 makes the count 1 and ARRAY_2 makes
                    // it 2. If the second array fails, the count stays 1.
                    plate.m_nRibArrayCount = nIndex + 1;
                    return true;
                },
                [nIndex, pszKeyword](std::string& out, const T& plate, CString& strCause, const std::string& indent,
                                     int nVariant) {
                    out += indent + pszKeyword + "\n" + indent + "{\n";
                    return hsea_plate_xsections::RibGrammar().WriteTo(out, plate.m_Ribs[nIndex], strCause, indent,
                                                                      nVariant);
                });
            return part;
        };
        // The parts are made once and captured by both the reading and the writing lambda, so the
        // two directions use the same definitions.
        auto first = array(0);
        auto second = array(1);
        auto color = ColorPart<T>();
        G g("");
        g.Field("BASE_PLATEXSECTION", &T::m_strBasePlate)
            .Field("BASE_ANGLE", &T::m_dBaseAngle)
            .Custom(
                // After the base angle: "}", or ARRAY_1 (a COLOR group there fails the block).
                // After the first array every token is passed over up to "}" or ARRAY_2; a
                // COLOR group is read only after the second array. The "}" is left to the end.
                [first, second, color](CNeutralBlockWalk& walk, T& plate) {
                    if (!walk.Next("ARRAY_1 or '}'")) return false;
                    // The token is only looked at and goes back at once. Begins still answers for
                    // a token handed back, and either outcome needs it unread: End() takes the "}"
                    // and the first part takes its keyword.
                    walk.HandBack();
                    if (walk.Begins('}')) return true;
                    if (!first->ReadFrom(walk, plate)) return false;
                    for (;;) {
                        if (!walk.Next("ARRAY_2 or '}'")) return false;
                        if (walk.Begins('}')) {
                            walk.HandBack();
                            return true;
                        }
                        if (walk.Holds("ARRAY_2")) break;
                    }
                    // ARRAY_2 ended the loop as a token already taken, and the second part expects
                    // to read it itself.
                    walk.HandBack();
                    if (!second->ReadFrom(walk, plate) || !walk.Next("COLOR or '}'")) return false;
                    walk.HandBack();
                    // Any token other than COLOR counts as success here and stays unread, so End()
                    // is what judges whether the block closes properly.
                    return !walk.Holds("COLOR") || color->ReadFrom(walk, plate);
                },
                // The arrays the plate has; the colour, where the variant writes it, only after
                // the second array, the one place where it is read.
                [first, second, color](std::string& out, const T& plate, CString& strCause, const std::string& indent,
                                       int nVariant) {
                    // A count of 0 writes neither array, 1 writes ARRAY_1 alone, and 2 writes
                    // both, in the order the reader needs them. A second array without a first
                    // cannot be expressed.
                    if (plate.m_nRibArrayCount >= 1 && !first->WriteTo(out, plate, strCause, indent, nVariant))
                        return false;
                    if (plate.m_nRibArrayCount < 2) return true;
                    if (!second->WriteTo(out, plate, strCause, indent, nVariant)) return false;
                    return !hsea_plate_xsections::Variant22(plate, nVariant) ||
                           color->WriteTo(out, plate, strCause, indent, nVariant);
                })
            .End();
        return g;
    }();
    return grammar;
}

BOOL CHSEARibbedPlateXSection::ReadBlock(CNeutralFileTokenStream& stream) {
    // The grammar sets the count only when it reads an array. Without this reset, a plate that had
    // two arrays and is read again from a block with none would keep the count 2 and write its old
    // arrays.
    m_nRibArrayCount = 0;
    return Grammar().Read(stream, *this);
}

// The result is the base plate's figure alone; the rib arrays add nothing to it. Without a parent,
// a base name or a plate section as the first element found under that name, it is 0.
double CHSEARibbedPlateXSection::GetMassPerUnitArea() {
    // A base plate that leads back to one being asked would ask without end.
    if (m_bAsked) return 0.0;
    CMElement* pSet = GetParent();
    if (!pSet || m_strBasePlate.IsEmpty()) return 0.0;
    CMElementList& found = pSet->FindAllByName(m_strBasePlate, -1, 1);
    auto* pBase = found.GetCount() > 0 ? dynamic_cast<CHSEAPlateXSection*>(found.GetAt(0)) : nullptr;
    if (!pBase) return 0.0;
    // The flag is up just during the nested call. If A rests on B and B on A, asking A asks B,
    // which asks A again and gets 0, so the answer is 0. Clearing it afterwards lets the next call
    // start afresh.
    m_bAsked = true;
    const double d = pBase->GetMassPerUnitArea();
    m_bAsked = false;
    return d;
}

// Depends on m_nRibArrayCount for which arrays appear; the base plate is written as a name, not
// with its contents, so its own section has to be written separately.
BOOL CHSEARibbedPlateXSection::AppendBlock(std::string& out, int nVariant, CString& strCause) const {
    std::string block;
    if (!AppendHeading(block, "RIBBED_PLATEXSECTION", GetName(), " ", strCause) ||
        !Grammar().Write(block, *this, strCause, nVariant))
        return FALSE;
    out += block;
    return TRUE;
}
