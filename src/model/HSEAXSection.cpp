/*
 * Holds what the kinds of cross section share: the stored type code, the density lookup, the
 * heading line and the writing of a block to a stream. A kind supplies AppendBlock, and
 * WriteAppended passes its text on only when it is complete. The set archives its own record first
 * and its children after it.
 */
#include "model/HSEAXSection.h"

#include "model/HSEAMaterial.h"
#include "model/HSEAXSectionColor.h"
#include "platform/base/Archive.h"

IMPLEMENT_SERIAL(CHSEAXSection, CHSEAModelElement, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CHSEAPlateXSection, CHSEAXSection, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CHSEAXSectionSet, CMElement, VERSIONABLE_SCHEMA | 1)

CHSEAXSection::CHSEAXSection() : CHSEAXSection(typeNone, "", nullptr) {}

CHSEAXSection::CHSEAXSection(int nType, LPCTSTR lpszName, CMElement* pParent)
    : CHSEAModelElement(lpszName, pParent, kKindLegacyFamily), m_nType(nType) {}

CHSEAXSection::~CHSEAXSection() = default;

// Derived kinds call this before their own fields, so the order here is part of the stored format.
// Loading replaces the type given by the constructor.
void CHSEAXSection::Serialize(CArchive& ar) {
    CHSEAModelElement::Serialize(ar);
    if (ar.IsStoring())
        ar << m_nType;
    else
        ar >> m_nType;
}

// A kind that does not override this, such as the user-defined trim, counts as having no mass.
double CHSEAXSection::GetMassPerUnitArea() { return 0.0; }

BOOL CHSEAXSection::AppendBlock(std::string&, int, CString& strCause) const {
    strCause = "the cross section \"" + GetName() + "\" has no block";
    return FALSE;
}

// Goes up from the cross section to its set and the document, then down into "Materials". A
// missing step gives 0, and so does a first match that is not a CHSEAMaterial.
double CHSEAXSection::MaterialDensity(const CString& strName) const {
    if (strName.IsEmpty()) return 0.0;
    CMElement* pSet = GetParent();
    CMElement* pDocument = pSet ? pSet->GetParent() : nullptr;
    if (!pDocument) return 0.0;
    CMElementList& sets = pDocument->FindAllByName("Materials", -1, 1);
    if (sets.GetCount() == 0) return 0.0;
    CMElementList& found = sets.GetAt(0)->FindAllByName(strName, -1, 1);
    const auto* pMaterial = found.GetCount() > 0 ? dynamic_cast<const CHSEAMaterial*>(found.GetAt(0)) : nullptr;
    return pMaterial ? pMaterial->GetDensity() : 0.0;
}

// With the keyword TRIMXSECTION, the name T and a tab, the line is TRIMXSECTION, tab, "T", tab,
// "{".
bool CHSEAXSection::AppendHeading(std::string& out, const char* pszKeyword, const CString& strName,
                                  const char* pszSeparator, CString& strCause) {
    CString strQuoted;
    if (!NeutralFileQuoteText(strName, strQuoted, strCause)) return false;
    out += std::string(pszKeyword) + pszSeparator + strQuoted.GetString() + pszSeparator + "{\n";
    return true;
}

// Text sent to a stream cannot be taken back, so the block is collected first.
BOOL CHSEAXSection::WriteAppended(std::ostream& out, int nVariant, CString& strCause) const {
    std::string block;
    if (!AppendBlock(block, nVariant, strCause)) return FALSE;
    out << block;
    return TRUE;
}

// ---- plate base -------------------------------------------------------------------------------------

CHSEAPlateXSection::CHSEAPlateXSection() : CHSEAPlateXSection(typeNone, "", nullptr) {}

CHSEAPlateXSection::CHSEAPlateXSection(int nType, LPCTSTR lpszName, CMElement* pParent)
    : CHSEAXSection(nType, lpszName, pParent) {}

CHSEAPlateXSection::~CHSEAPlateXSection() = default;

void CHSEAPlateXSection::Serialize(CArchive& ar) { CHSEAXSection::Serialize(ar); }

// The plate base has no fields to read: it takes no token and succeeds.
BOOL CHSEAPlateXSection::ReadBlock(CNeutralFileTokenStream&) { return TRUE; }

double CHSEAPlateXSection::GetMassPerUnitArea() { return 0.0; }

// ---- the set --------------------------------------------------------------------------------------

CHSEAXSectionSet::CHSEAXSectionSet() : CHSEAXSectionSet(nullptr) {}

CHSEAXSectionSet::CHSEAXSectionSet(CMElement* pParent) : CMElement("Cross Sections", pParent, kKindLegacyFamily) {}

CHSEAXSectionSet::~CHSEAXSectionSet() = default;

void CHSEAXSectionSet::Serialize(CArchive& ar) {
    // This must come first because it supplies m_nChildCount. For 100 children at least 200 bytes
    // must remain; the count is widened before multiplying so that the product cannot overflow.
    CMElement::Serialize(ar);
    // Each child is at least a two-byte tag.
    if (ar.IsLoading()) ar.EnsureAvailable(static_cast<ULONGLONG>(m_nChildCount) * 2);
    SerializeChildren(ar);
}
