/*
 * Reads and writes a listing of materials and archives what the kinds share. On reading, ReadSet
 * calls CreateHSEAMaterialFromLine until it returns null; that function picks the class from the
 * header line and leaves the body to the class's ReadBlock. On writing, control passes from
 * WriteSet or WriteBlock to the virtual AppendMaterialBlock, and the text reaches the stream only
 * when all of it has been made.
 */
#include "model/HSEAMaterial.h"

#include "model/HSEAMaterialKinds.h"
#include "model/HSEANeutralFile.h"
#include "model/NeutralFileTokens.h"
#include "platform/base/Archive.h"

IMPLEMENT_SERIAL(CHSEAMaterial, CHSEAModelElement, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CHSEAMaterialSet, CMElement, VERSIONABLE_SCHEMA | 1)

CHSEAMaterial::CHSEAMaterial() : CHSEAMaterial(typeNone, "", nullptr) {}

CHSEAMaterial::CHSEAMaterial(int nType, LPCTSTR lpszName, CMElement* pParent)
    : CHSEAModelElement(lpszName, pParent, kKindLegacyFamily), m_nType(nType) {}

CHSEAMaterial::~CHSEAMaterial() = default;

void CHSEAMaterial::Serialize(CArchive& ar) {
    CHSEAModelElement::Serialize(ar);
    if (ar.IsStoring())
        ar << m_nType << m_dDensity;
    else
        ar >> m_nType >> m_dDensity;
}

BOOL CHSEAMaterial::WriteBlock(std::ostream& out, int nVariant, CString& strCause) {
    std::string block;
    if (!AppendMaterialBlock(block, nVariant, strCause)) return FALSE;
    out << block;
    return TRUE;
}

CHSEANeutralFile* CHSEAMaterial::GetNeutralFile() const {
    CMElement* pSet = GetParent();
    // Null too when the set stands under something other than a CHSEANeutralFile.
    return pSet ? dynamic_cast<CHSEANeutralFile*>(pSet->GetParent()) : nullptr;
}

// Reached only for a material whose class does not override it; a single one in the set makes
// WriteSet fail.
BOOL CHSEAMaterial::AppendMaterialBlock(std::string&, int, CString& strCause) const {
    strCause = "the material \"" + GetName() + "\" is of no kind";
    return FALSE;
}

// ---- the set --------------------------------------------------------------------------------------

CHSEAMaterialSet::CHSEAMaterialSet() : CHSEAMaterialSet(nullptr) {}

CHSEAMaterialSet::CHSEAMaterialSet(CMElement* pParent) : CMElement("Materials", pParent, kKindLegacyFamily) {}

CHSEAMaterialSet::~CHSEAMaterialSet() = default;

void CHSEAMaterialSet::Serialize(CArchive& ar) {
    CMElement::Serialize(ar);
    // Each child is at least a two-byte tag.
    if (ar.IsLoading()) ar.EnsureAvailable(static_cast<ULONGLONG>(m_nChildCount) * 2);
    SerializeChildren(ar);
}

BOOL CHSEAMaterialSet::ReadSet(CNeutralFileTokenStream& stream) {
    while (CHSEAMaterial* pMaterial = CreateHSEAMaterialFromLine(stream, this)) AddChild(pMaterial);
    // TRUE whatever ended the loop, so the result does not tell an empty line from a block that
    // failed. Materials added before that stay in the set.
    return TRUE;
}

BOOL CHSEAMaterialSet::WriteSet(std::ostream& out, int nVariant, CString& strCause) {
    std::string text = "# Materials\n";
    for (int i = 0; i < GetChildCount(); ++i) {
        const auto* pMaterial = dynamic_cast<const CHSEAMaterial*>(GetChild(i));
        if (!pMaterial) {
            strCause = "the element \"" + GetChild(i)->GetName() + "\" is no material";
            return FALSE;
        }
        if (!pMaterial->AppendMaterialBlock(text, nVariant, strCause)) return FALSE;
    }
    out << text << "\n";
    return TRUE;
}

CHSEAMaterial* CreateHSEAMaterialFromLine(CNeutralFileTokenStream& stream, CHSEAMaterialSet* pSet) {
    CString strLine;
    if (!stream.ReadLineAside(strLine) || strLine.IsEmpty()) return nullptr;
    // For FOAM, tab, "Felt", tab, { the tabs are at 4 and 11: the keyword is the first 4
    // characters, the field the 6 from position 5, and the name Felt is left without its quotes.
    // With no tab the whole line is the keyword and the name is empty. The size test below keeps
    // the unsigned size() - 2 from wrapping.
    const std::string line(strLine.GetString(), static_cast<std::size_t>(strLine.GetLength()));
    const std::size_t nTab = line.find('\t');
    const std::string keyword = line.substr(0, nTab);
    std::string field;
    if (nTab != std::string::npos) {
        const std::size_t nNext = line.find('\t', nTab + 1);
        field = line.substr(nTab + 1, nNext == std::string::npos ? std::string::npos : nNext - nTab - 1);
    }
    // The name field holds the name between quotes.
    const CString strName = field.size() < 2 ? CString() : CString(field.substr(1, field.size() - 2).c_str());
    CHSEAMaterial* pMaterial = nullptr;
    if (keyword == "FLUID")
        pMaterial = new CHSEAFluid(strName, pSet);
    else if (keyword == "ISOTROPIC_SOLID")
        pMaterial = new CHSEAIsotropicSolid(strName, pSet);
    else if (keyword == "ORTHOTROPIC_SOLID")
        pMaterial = new CHSEAOrthotropicSolid(strName, pSet);
    else if (keyword == "FOAM")
        pMaterial = new CHSEAFoam(strName, pSet);
    else if (keyword == "FIBER")
        pMaterial = new CHSEAFiber(strName, pSet);
    else
        return nullptr;
    // The header line is already consumed, so ReadBlock starts at the body. On failure the
    // material is no child of the set yet and has to be released here.
    if (!pMaterial->ReadBlock(stream)) {
        pMaterial->ExternalRelease();
        return nullptr;
    }
    return pMaterial;
}
