/*
 * Defines the five material kinds, mostly through tables of member pointers. Each kind has a
 * Grammar that both ReadBlock and AppendMaterialBlock use, so reading and writing share one
 * description of the block. Serialize and GetCellText have their own field lists, which the shared
 * templates SerializeFields and Cell walk; a field added to the grammar is therefore neither
 * archived nor shown until it is added there too. HSEA_MATERIAL_KIND_COMMON generates the
 * constructors and the members that differ only by class, type code and keyword, so it has to be
 * expanded once for each kind.
 */
#include "model/HSEAMaterialKinds.h"

#include <memory>
#include <vector>

#include "model/BlockGrammar.h"
#include "model/HSEANeutralFile.h"
#include "platform/base/Archive.h"
#include "platform/base/CrtFormat.h"

IMPLEMENT_SERIAL(CHSEAFluid, CHSEAMaterial, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CHSEAIsotropicSolid, CHSEAMaterial, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CHSEAOrthotropicSolid, CHSEAMaterial, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CHSEAFoam, CHSEAMaterial, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CHSEAFiber, CHSEAMaterial, VERSIONABLE_SCHEMA | 1)

namespace hsea_material_kinds {

// A shown value: its row label and its field.
template <class K>
struct Row {
    const char* pszLabel;
    // A pointer to member, not to a value: one static table serves every material of the class,
    // and the object is supplied when the cell is made.
    double K::* pField;
};

// Row 0 names the kind; the rows after it show the fields.
template <class K>
CString Cell(const K& k, const char* pszKind, const std::vector<Row<K>>& rows, int nRow, int nColumn) {
    // The row test is > and not >= because row 0 lies ahead of the list: with the fluid's three
    // fields, rows 0 to 3 are valid and row 4 gives empty text.
    if (nRow < 0 || static_cast<std::size_t>(nRow) > rows.size() || nColumn < 0 || nColumn > 1) return CString();
    if (nRow == 0) return nColumn == 0 ? CString("Material Type") : CString(pszKind);
    // Table row 1 is list entry 0, hence the - 1; row 0 has returned above, so the index cannot
    // wrap.
    const Row<K>& row = rows[static_cast<std::size_t>(nRow) - 1];
    // %g keeps six significant digits, so the cell is for display and not for getting the value
    // back: 1.21 shows as 1.21, but 1234567 as 1.23457e+06.
    return nColumn == 0 ? CString(row.pszLabel) : CString(CrtFormat("%g", k.*row.pField).c_str());
}

// Stores or loads the listed fields in list order, with no count or tag between them. One list
// serves both directions, which keeps them in step; reordering, inserting or removing an entry
// changes the archive layout, and data stored before would load into the wrong fields.
template <class K>
void SerializeFields(K& k, CArchive& ar, std::initializer_list<double K::*> fields) {
    for (double K::* p : fields) {
        if (ar.IsStoring())
            ar << k.*p;
        else
            ar >> k.*p;
    }
}

// The lines of the newer versions are written for format variant 3 only.
template <class K>
bool NewerVariant(const K&, int nVariant) {
    // Any other variant number counts as older, including one that is not known here.
    return nVariant == CHSEANeutralFile::variant22;
}

template <class K>
BOOL AppendBlock(const K& k, const TNeutralBlockGrammar<K>& grammar, const char* pszKeyword, std::string& out,
                 int nVariant, CString& strCause) {
    // The name is quoted first, so a name that cannot be written fails before any text is made.
    CString strName;
    if (!NeutralFileQuoteText(k.GetName(), strName, strCause)) return FALSE;
    // The heading for a foam named Felt is FOAM, tab, "Felt", tab, { and a line end. The grammar
    // writes what follows, including the closing brace.
    std::string block = std::string(pszKeyword) + "\t" + strName.GetString() + "\t{\n";
    // The grammar may fail after writing some fields. They went into the local block, so out still
    // holds just the blocks completed before, which the set's WriteSet relies on.
    if (!grammar.Write(block, k, strCause, nVariant)) return FALSE;
    out += block;
    return TRUE;
}

}  // namespace hsea_material_kinds

// What every kind does alike.
#define HSEA_MATERIAL_KIND_COMMON(Class, nType, pszKeyword)                                                 \
    Class::Class() : Class("", nullptr) {}                                                                  \
    Class::Class(LPCTSTR lpszName, CMElement* pParent) : CHSEAMaterial(nType, lpszName, pParent) {}          \
    Class::~Class() = default;                                                                              \
    CString Class::GetPageText(int) { return CString(); }                                                   \
    int Class::GetTableColCount(int) { return 2; }                                                          \
    int Class::GetPageCount() { return 1; }                                                                 \
    BOOL Class::ReadBlock(CNeutralFileTokenStream& stream) { return Grammar().Read(stream, *this); }        \
    BOOL Class::AppendMaterialBlock(std::string& out, int nVariant, CString& strCause) const {              \
        return hsea_material_kinds::AppendBlock(*this, Grammar(), pszKeyword, out, nVariant, strCause);      \
    }

// ---- fluid ------------------------------------------------------------------------------------------

HSEA_MATERIAL_KIND_COMMON(CHSEAFluid, typeFluid, "FLUID")

const TNeutralBlockGrammar<CHSEAFluid>& CHSEAFluid::Grammar() {
    using G = TNeutralBlockGrammar<CHSEAFluid>;
    // Built by the lambda on the first call and then shared by all fluids. Initialization of a
    // function's static is thread-safe in C++, and the grammar is handed out as const, so no
    // material can change it for the others.
    static const G grammar = [] {
        auto newer = std::make_shared<G>("");
        // These two lines form a grammar of their own so that one condition covers both: a variant
        // gets the pair or neither. It is made with make_shared because it has to outlive the
        // lambda's local variables.
        newer->Field("PRANDTL_NUMBER", &CHSEAFluid::m_dPrandtlNumber)
            .Field("SPECIFIC_HEATS_RATIO", &CHSEAFluid::m_dSpecificHeatsRatio);
        G g("");
        // The order of the calls is the order of the lines in the block. The conditional part
        // stands after the fields that every variant has, and End closes the block.
        g.Field("C0", &CHSEAFluid::m_dC0)
            .Field("DENSITY", &CHSEAFluid::m_dDensity)
            .Field("KINEMATIC_VISCOSITY", &CHSEAFluid::m_dKinematicViscosity)
            .When("PRANDTL_NUMBER", newer, hsea_material_kinds::NewerVariant<CHSEAFluid>)
            .End(" }");
        return g;
    }();
    return grammar;
}

void CHSEAFluid::Serialize(CArchive& ar) {
    CHSEAMaterial::Serialize(ar);
    // The density is missing from the list on purpose: CHSEAMaterial::Serialize has just handled
    // it, and a second entry would store it twice.
    hsea_material_kinds::SerializeFields(*this, ar, {&CHSEAFluid::m_dC0, &CHSEAFluid::m_dKinematicViscosity});
}

CString CHSEAFluid::GetCellText(int nRow, int nColumn, int, int) {
    // Static, so the table is made once and not for each cell drawn. Its order is the row order on
    // screen and is independent of the archive order.
    static const std::vector<hsea_material_kinds::Row<CHSEAFluid>> rows = {
        {"C0", &CHSEAFluid::m_dC0}, {"Density", &CHSEAFluid::m_dDensity},
        {"Kinematic Viscosity", &CHSEAFluid::m_dKinematicViscosity}};
    return hsea_material_kinds::Cell(*this, "Fluid", rows, nRow, nColumn);
}

// One row for the kind and three for the fields. Cell returns empty text past the end of its list,
// so a field added in GetCellText stays hidden until this number is raised.
int CHSEAFluid::GetTableRowCount(int) { return 4; }

// ---- isotropic solid --------------------------------------------------------------------------------

HSEA_MATERIAL_KIND_COMMON(CHSEAIsotropicSolid, typeIsotropicSolid, "ISOTROPIC_SOLID")

const TNeutralBlockGrammar<CHSEAIsotropicSolid>& CHSEAIsotropicSolid::Grammar() {
    static const TNeutralBlockGrammar<CHSEAIsotropicSolid> grammar = [] {
        TNeutralBlockGrammar<CHSEAIsotropicSolid> g("");
        // No conditional part here: an isotropic solid is written alike for all format variants.
        g.Field("DENSITY", &CHSEAIsotropicSolid::m_dDensity)
            .Field("TENSILEMOD", &CHSEAIsotropicSolid::m_dTensileModulus)
            .Field("SHEARMOD", &CHSEAIsotropicSolid::m_dShearModulus)
            .End(" }");
        return g;
    }();
    return grammar;
}

void CHSEAIsotropicSolid::Serialize(CArchive& ar) {
    CHSEAMaterial::Serialize(ar);
    // The two moduli follow the density of the base record, in this order.
    hsea_material_kinds::SerializeFields(
        *this, ar, {&CHSEAIsotropicSolid::m_dTensileModulus, &CHSEAIsotropicSolid::m_dShearModulus});
}

CString CHSEAIsotropicSolid::GetCellText(int nRow, int nColumn, int, int) {
    // The labels are display text and separate from the grammar's keywords; changing one here does
    // not affect the files.
    static const std::vector<hsea_material_kinds::Row<CHSEAIsotropicSolid>> rows = {
        {"Density", &CHSEAIsotropicSolid::m_dDensity},
        {"Tensilemod", &CHSEAIsotropicSolid::m_dTensileModulus},
        {"Shearmod", &CHSEAIsotropicSolid::m_dShearModulus}};
    return hsea_material_kinds::Cell(*this, "Isotropic Solid", rows, nRow, nColumn);
}

// The kind's row and the three fields of GetCellText.
int CHSEAIsotropicSolid::GetTableRowCount(int) { return 4; }

// ---- orthotropic solid ------------------------------------------------------------------------------

HSEA_MATERIAL_KIND_COMMON(CHSEAOrthotropicSolid, typeOrthotropicSolid, "ORTHOTROPIC_SOLID")

namespace hsea_material_kinds {

// The orthotropic solid's fields after the density, with their keywords and labels.
struct OrthotropicField {
    const char* pszKeyword;
    const char* pszLabel;
};
// Entry i belongs to entry i of the array fields in CHSEAOrthotropicSolid::Grammar. The two are
// matched by position alone, so a change of order in one needs the same change in the other, or
// values are read and written under the wrong keyword.
constexpr OrthotropicField kOrthotropicFields[] = {
    {"TENSILEMOD1", "Tensilemod1"}, {"TENSILEMOD2", "Tensilemod2"}, {"TENSILEMOD3", "Tensilemod3"},
    {"SHEARMOD12", "Shearmod12"},   {"SHEARMOD23", "Shearmod23"},   {"SHEARMOD31", "Shearmod31"},
    {"POISSON12", "Poisson12"},     {"POISSON23", "Poisson23"},     {"POISSON31", "Poisson31"}};

}  // namespace hsea_material_kinds

const TNeutralBlockGrammar<CHSEAOrthotropicSolid>& CHSEAOrthotropicSolid::Grammar() {
    static const TNeutralBlockGrammar<CHSEAOrthotropicSolid> grammar = [] {
        using K = CHSEAOrthotropicSolid;
        // Same order as kOrthotropicFields: index 3, for instance, pairs SHEARMOD12 with
        // m_dShear12, and index 8 pairs POISSON31 with m_dPoisson31.
        double K::* const fields[] = {&K::m_dTensile1, &K::m_dTensile2, &K::m_dTensile3,
                                            &K::m_dShear12,  &K::m_dShear23,  &K::m_dShear31,
                                            &K::m_dPoisson12, &K::m_dPoisson23, &K::m_dPoisson31};
        TNeutralBlockGrammar<K> g("");
        // The density is not in the two arrays, so it is added ahead of the loop and comes first
        // in the block.
        g.Field("DENSITY", &K::m_dDensity);
        // The 9 is the length of both arrays and has to follow them when an entry is added or
        // removed.
        for (std::size_t i = 0; i < 9; ++i)
            g.Field(hsea_material_kinds::kOrthotropicFields[i].pszKeyword, fields[i]);
        g.End(" }");
        return g;
    }();
    return grammar;
}

void CHSEAOrthotropicSolid::Serialize(CArchive& ar) {
    using K = CHSEAOrthotropicSolid;
    CHSEAMaterial::Serialize(ar);
    // The nine constants in the order of the block, after the density from the base record.
    hsea_material_kinds::SerializeFields(*this, ar,
                                         {&K::m_dTensile1, &K::m_dTensile2, &K::m_dTensile3, &K::m_dShear12,
                                          &K::m_dShear23, &K::m_dShear31, &K::m_dPoisson12, &K::m_dPoisson23,
                                          &K::m_dPoisson31});
}

CString CHSEAOrthotropicSolid::GetCellText(int nRow, int nColumn, int, int) {
    using K = CHSEAOrthotropicSolid;
    // Ten entries, the density and the nine constants. This list is written out by itself, so a
    // changed field has to be changed here as well.
    static const std::vector<hsea_material_kinds::Row<K>> rows = {
        {"Density", &K::m_dDensity},       {"Tensilemod1", &K::m_dTensile1}, {"Tensilemod2", &K::m_dTensile2},
        {"Tensilemod3", &K::m_dTensile3},  {"Shearmod12", &K::m_dShear12},   {"Shearmod23", &K::m_dShear23},
        {"Shearmod31", &K::m_dShear31},    {"Poisson12", &K::m_dPoisson12},  {"Poisson23", &K::m_dPoisson23},
        {"Poisson31", &K::m_dPoisson31}};
    return hsea_material_kinds::Cell(*this, "Orthotropic Solid", rows, nRow, nColumn);
}

// One row for the kind and ten for the fields.
int CHSEAOrthotropicSolid::GetTableRowCount(int) { return 11; }

// ---- foam -------------------------------------------------------------------------------------------

HSEA_MATERIAL_KIND_COMMON(CHSEAFoam, typeFoam, "FOAM")

const TNeutralBlockGrammar<CHSEAFoam>& CHSEAFoam::Grammar() {
    using G = TNeutralBlockGrammar<CHSEAFoam>;
    static const G grammar = [] {
        // VISCOUS_LENGTH may end the block; THERMAL_LENGTH comes only after it.
        auto thermal = std::make_shared<G>("");
        // The nested grammars are built from the inside out, since viscous needs thermal to exist
        // before it can refer to it.
        thermal->Field("THERMAL_LENGTH", &CHSEAFoam::m_dThermalLength);
        auto viscous = std::make_shared<G>("");
        // Nesting ties the second line to the first: THERMAL_LENGTH is looked for only within the
        // part that VISCOUS_LENGTH begins, so it cannot appear alone.
        viscous->Field("VISCOUS_LENGTH", &CHSEAFoam::m_dViscousLength)
            .When("THERMAL_LENGTH", thermal, hsea_material_kinds::NewerVariant<CHSEAFoam>);
        G g("");
        // These eight fields are written for every variant; for an older one the block closes
        // right after FLOW_RESISTIVITY.
        g.Field("DENSITY", &CHSEAFoam::m_dDensity)
            .Field("TENSILEMOD", &CHSEAFoam::m_dTensileModulus)
            .Field("SHEARMOD", &CHSEAFoam::m_dShearModulus)
            .Field("POISSON_RATIO", &CHSEAFoam::m_dPoissonRatio)
            .Field("LOSS_FACTOR", &CHSEAFoam::m_dLossFactor)
            .Field("POROSITY", &CHSEAFoam::m_dPorosity)
            .Field("TORTUOSITY", &CHSEAFoam::m_dTortuosity)
            .Field("FLOW_RESISTIVITY", &CHSEAFoam::m_dFlowResistivity)
            .When("VISCOUS_LENGTH", viscous, hsea_material_kinds::NewerVariant<CHSEAFoam>)
            .End(" }");
        return g;
    }();
    return grammar;
}

void CHSEAFoam::Serialize(CArchive& ar) {
    using K = CHSEAFoam;
    CHSEAMaterial::Serialize(ar);
    // Seven fields, in the order in which the block has them after the density.
    hsea_material_kinds::SerializeFields(*this, ar,
                                         {&K::m_dTensileModulus, &K::m_dShearModulus, &K::m_dPoissonRatio,
                                          &K::m_dLossFactor, &K::m_dPorosity, &K::m_dTortuosity,
                                          &K::m_dFlowResistivity});
}

CString CHSEAFoam::GetCellText(int nRow, int nColumn, int, int) {
    using K = CHSEAFoam;
    // The eight fields common to all variants, in block order.
    static const std::vector<hsea_material_kinds::Row<K>> rows = {
        {"Density", &K::m_dDensity},           {"Tensilemod", &K::m_dTensileModulus},
        {"Shearmod", &K::m_dShearModulus},     {"Poisson Ratio", &K::m_dPoissonRatio},
        {"Loss Factor", &K::m_dLossFactor},    {"Porosity", &K::m_dPorosity},
        {"Tortuosity", &K::m_dTortuosity},     {"Flow Resistivity", &K::m_dFlowResistivity}};
    return hsea_material_kinds::Cell(*this, "Foam", rows, nRow, nColumn);
}

// One row for the kind and eight for the fields.
int CHSEAFoam::GetTableRowCount(int) { return 9; }

// ---- fiber ------------------------------------------------------------------------------------------

HSEA_MATERIAL_KIND_COMMON(CHSEAFiber, typeFiber, "FIBER")

const TNeutralBlockGrammar<CHSEAFiber>& CHSEAFiber::Grammar() {
    using G = TNeutralBlockGrammar<CHSEAFiber>;
    static const G grammar = [] {
        // The block may begin with FLOW_RESISTIVITY (the density stays 0).
        auto density = std::make_shared<G>("");
        // A grammar of one field, because When takes a nested grammar and not a single line.
        density->Field("DENSITY", &CHSEAFiber::m_dDensity);
        auto newer = std::make_shared<G>("");
        // Five lines under one condition, begun by LOSS_FACTOR. Unlike the foam's lengths they are
        // not nested further, so they form one run in this order.
        newer->Field("LOSS_FACTOR", &CHSEAFiber::m_dLossFactor)
            .Field("POROSITY", &CHSEAFiber::m_dPorosity)
            .Field("TORTUOSITY", &CHSEAFiber::m_dTortuosity)
            .Field("VISCOUS_LENGTH", &CHSEAFiber::m_dViscousLength)
            .Field("THERMAL_LENGTH", &CHSEAFiber::m_dThermalLength);
        G g("");
        // The condition is true for every fiber and variant, so the density is always written,
        // even when it is 0. Using When instead of Field is what lets a block without the line be
        // read.
        g.When("DENSITY", density, [](const CHSEAFiber&, int) { return true; })
            .Field("FLOW_RESISTIVITY", &CHSEAFiber::m_dFlowResistivity)
            .When("LOSS_FACTOR", newer, hsea_material_kinds::NewerVariant<CHSEAFiber>)
            .End(" }");
        return g;
    }();
    return grammar;
}

void CHSEAFiber::Serialize(CArchive& ar) {
    CHSEAMaterial::Serialize(ar);
    // A single field, still passed as a list so that the helper serves this kind too; the density
    // comes from the base record.
    hsea_material_kinds::SerializeFields(*this, ar, {&CHSEAFiber::m_dFlowResistivity});
}

CString CHSEAFiber::GetCellText(int nRow, int nColumn, int, int) {
    // The density row is shown even when the block that was read had no DENSITY line; it then
    // reads 0 for a newly created fiber.
    static const std::vector<hsea_material_kinds::Row<CHSEAFiber>> rows = {
        {"Density", &CHSEAFiber::m_dDensity}, {"Flow Resistivity", &CHSEAFiber::m_dFlowResistivity}};
    return hsea_material_kinds::Cell(*this, "Fiber", rows, nRow, nColumn);
}

// One row for the kind and two for the fields.
int CHSEAFiber::GetTableRowCount(int) { return 3; }
