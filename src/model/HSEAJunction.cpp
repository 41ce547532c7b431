/*
 * Archives a junction's type and port names and supplies the writing frame for the kinds derived
 * from it. CHSEAJunctionSet::WriteSet lets each child append its block to one string and passes
 * that string to the stream only at the end, so a failure leaves the stream untouched. ReadBlock
 * and ReadSet consume nothing and report TRUE.
 */
#include "model/HSEAJunction.h"

#include "import/ModelElement.h"
#include "model/BlockGrammar.h"
#include "model/HSEANeutralFile.h"
#include "platform/base/Archive.h"

IMPLEMENT_SERIAL(CHSEAJunction, CHSEAModelElement, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CHSEAJunctionSet, CMElement, VERSIONABLE_SCHEMA | 1)

CHSEAJunction::CHSEAJunction() : CHSEAJunction(typeNone, "", nullptr) {}

CHSEAJunction::CHSEAJunction(int nType, LPCTSTR lpszName, CMElement* pParent)
    : CHSEAModelElement(lpszName, pParent, kKindLegacyFamily), m_nType(nType) {}

CHSEAJunction::~CHSEAJunction() = default;

void CHSEAJunction::Serialize(CArchive& ar) {
    CHSEAModelElement::Serialize(ar);
    if (ar.IsStoring()) {
        // The count goes ahead of the names because loading sizes the vector before it reads them;
        // type, count, names is the archive order.
        ar << m_nType << static_cast<DWORD>(m_Connected.size());
        for (const CString& s : m_Connected) ar << s;
        return;
    }
    ar >> m_nType;
    m_Connected.clear();
    // Each name is at least its one-byte length.
    m_Connected.resize(ReadCheckedCount(ar, 1));
    for (CString& s : m_Connected) ar >> s;
}

BOOL CHSEAJunction::ReadBlock(CNeutralFileTokenStream&) { return TRUE; }

BOOL CHSEAJunction::AppendBlock(std::string&, CString& strCause) const {
    strCause = "the junction \"" + GetName() + "\" is of no kind that has a block";
    return FALSE;
}

BOOL CHSEAJunction::WriteBlock(std::ostream& out, CString& strCause) const {
    std::string text;
    if (!AppendBlock(text, strCause)) return FALSE;
    out << text;
    return TRUE;
}

BOOL CHSEAJunction::AppendHeadedBlock(std::string& out, const char* pszKeyword, CString& strCause,
                                      const std::function<bool(std::string&, CString&)>& writeBody) const {
    CString strQuoted;
    const bool bNamed = NeutralFileQuoteText(GetName(), strQuoted, strCause);
    // Built apart from out, so that a body failing halfway leaves no heading behind.
    std::string block = std::string(pszKeyword) + "\t" + strQuoted.GetString() + "\t{\n";
    if (!bNamed || !writeBody(block, strCause)) {
        // The cause is wrapped, not replaced: bad value, for a junction J1, becomes the junction
        // "J1": bad value.
        strCause = "the junction \"" + GetName() + "\": " + strCause;
        return FALSE;
    }
    out += block;
    return TRUE;
}

CHSEANeutralFile* CHSEAJunction::GetNeutralFile() const {
    CMElement* pSet = GetParent();
    // The cast also gives null when the set has no parent or one of another class.
    return pSet ? dynamic_cast<CHSEANeutralFile*>(pSet->GetParent()) : nullptr;
}

// ---- the set --------------------------------------------------------------------------------------

CHSEAJunctionSet::CHSEAJunctionSet() : CHSEAJunctionSet(nullptr) {}

CHSEAJunctionSet::CHSEAJunctionSet(CMElement* pParent) : CMElement("Junctions", pParent, kKindLegacyFamily) {}

CHSEAJunctionSet::~CHSEAJunctionSet() = default;

void CHSEAJunctionSet::Serialize(CArchive& ar) {
    // The base record goes first, so that m_nChildCount is there for the check below. The cast
    // there makes the product 64 bits wide; three children ask for 6 bytes.
    CMElement::Serialize(ar);
    // Each child is at least a two-byte tag.
    if (ar.IsLoading()) ar.EnsureAvailable(static_cast<ULONGLONG>(m_nChildCount) * 2);
    SerializeChildren(ar);
}

BOOL CHSEAJunctionSet::ReadSet(CNeutralFileTokenStream&) { return TRUE; }

BOOL CHSEAJunctionSet::WriteSet(std::ostream& out, CString& strCause) {
    std::string text = "# Junctions\n";
    for (int i = 0; i < GetChildCount(); ++i) {
        const auto* pJunction = dynamic_cast<const CHSEAJunction*>(GetChild(i));
        if (!pJunction) {
            strCause = "the element \"" + GetChild(i)->GetName() + "\" is no junction";
            return FALSE;
        }
        // One plain CHSEAJunction among the children fails here and with it the whole set.
        if (!pJunction->AppendBlock(text, strCause)) return FALSE;
    }
    out << text << "\n";
    return TRUE;
}
