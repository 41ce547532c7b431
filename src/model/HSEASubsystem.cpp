/*
 * Gives subsystems their common archive record, user texts and block writing, and keeps them in a
 * set. Text output goes through AppendBlock, which derived classes override. WriteBlock and the
 * set's WriteSet call it on a local string and pass that to the stream only on success. The set
 * also holds a text pool for its shells and an index for finding a shell by face id.
 */
#include "model/HSEASubsystem.h"

#include "core/SubsystemTable.h"
#include "model/BlockGrammar.h"
#include "model/HSEAFace.h"
#include "model/HSEANeutralFile.h"
#include "model/HSEAShell.h"
#include "platform/base/Archive.h"
#include "platform/base/CrtFormat.h"

IMPLEMENT_SERIAL(CHSEASubsystem, CHSEAModelElement, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_SERIAL(CHSEASubsystemSet, CMElement, VERSIONABLE_SCHEMA | 1)

CHSEASubsystem::CHSEASubsystem() : CHSEASubsystem(typeNone, "", nullptr) {}

CHSEASubsystem::CHSEASubsystem(int nType, LPCTSTR lpszName, CMElement* pParent)
    : CHSEAModelElement(lpszName, pParent, kKindLegacyElement), m_nType(nType) {}

CHSEASubsystem::~CHSEASubsystem() = default;

// Each row ties a block keyword to the text member it fills, the same pair that ReadUserText and
// AppendUserText take as arguments.
const std::pair<const char*, CString CHSEASubsystem::SUserTexts::*> CHSEASubsystem::kUserTextFields[3] = {
    {"XSEA_NAME", &SUserTexts::strXSEAName},
    {"UD_VOLUME", &SUserTexts::strUDVolume},
    {"UD_MODALDENSITY", &SUserTexts::strUDModalDensity},
};

bool CHSEASubsystem::ReadUserText(CNeutralBlockWalk& walk, const char* pszKeyword, CString SUserTexts::* pText) {
    CString strText;
    if (!NeutralFileReadTextField(walk, pszKeyword, strText)) return false;
    // An empty text does not create the user texts if there are none yet. Once they exist it must
    // be stored, or the field would keep its former text. A failed read has already returned and
    // changes nothing.
    if (m_UserTexts.IsMade() || !strText.IsEmpty()) m_UserTexts.Own().*pText = strText;
    return true;
}

bool CHSEASubsystem::AppendUserText(std::string& out, const std::string& indent, const char* pszKeyword,
                                    CString SUserTexts::* pText, CString& strCause) const {
    return NeutralFileAppendTextField(out, indent, pszKeyword, m_UserTexts.Get().*pText, strCause);
}

bool NeutralFileReadTextField(CNeutralBlockWalk& walk, const char* pszKeyword, CString& strText) {
    return walk.Text(pszKeyword, strText);
}

bool NeutralFileAppendTextField(std::string& out, const std::string& indent, const char* pszKeyword,
                                const CString& strText, CString& strCause) {
    CString strValue;
    // Quoting comes before the append, so a text that cannot be quoted leaves the output as it
    // was. The keyword is put before the cause, as in "UD_VOLUME: ...", to show which field
    // failed.
    if (!NeutralFileQuoteText(strText, strValue, strCause)) {
        strCause = CString(pszKeyword) + ": " + strCause;
        return false;
    }
    out += indent + pszKeyword + "\t" + strValue.GetString() + "\n";
    return true;
}

// The type number follows the base record, and loading must read in that same order. The user
// texts are not archived here.
void CHSEASubsystem::Serialize(CArchive& ar) {
    CHSEAModelElement::Serialize(ar);
    if (ar.IsStoring())
        ar << m_nType;
    else
        ar >> m_nType;
}

BOOL CHSEASubsystem::WriteBlock(std::ostream& out, int nVariant, CString& strCause) {
    std::string block;
    if (!AppendBlock(block, nVariant, strCause)) return FALSE;
    out << block;
    return TRUE;
}

// Looks two levels up, from the subsystem to its set to the file. The result is null without a
// parent, or when the set's parent is missing or of another class, so callers must check it.
CHSEANeutralFile* CHSEASubsystem::GetNeutralFile() const {
    CMElement* pSet = GetParent();
    return pSet ? dynamic_cast<CHSEANeutralFile*>(pSet->GetParent()) : nullptr;
}

// The base class has no text form. One child that does not override this makes WriteSet fail for
// the whole set.
BOOL CHSEASubsystem::AppendBlock(std::string&, int, CString& strCause) const {
    strCause = "the subsystem \"" + GetName() + "\" has no block";
    return FALSE;
}

// Accepts variants 0, 1 and 2. For -1 or 3 it returns false with a cause naming the subsystem and
// the number.
bool CHSEASubsystem::WritableVariant(int nVariant, CString& strCause) const {
    if (nVariant >= 0 && nVariant <= 2) return true;
    strCause = CString(CrtFormat("the subsystem \"%s\" cannot be written in format variant %d",
                                 GetName().GetString(), nVariant)
                           .c_str());
    return false;
}

// ---- the set --------------------------------------------------------------------------------------

CHSEASubsystemSet::CHSEASubsystemSet() : CHSEASubsystemSet(nullptr) {}

CHSEASubsystemSet::CHSEASubsystemSet(CMElement* pParent) : CMElement("Subsystems", pParent, kKindLegacyElement) {}

CHSEASubsystemSet::~CHSEASubsystemSet() = default;

// The pool is created at the first request, and later calls return the same one, so all callers
// share it.
CHSEAShellTextPool& CHSEASubsystemSet::ShellTexts() {
    if (!m_pShellTexts) m_pShellTexts = std::make_unique<CHSEAShellTextPool>();
    return *m_pShellTexts;
}

void CHSEASubsystemSet::Serialize(CArchive& ar) {
    CMElement::Serialize(ar);
    // Each child is at least a two-byte tag.
    if (ar.IsLoading()) ar.EnsureAvailable(static_cast<ULONGLONG>(m_nChildCount) * 2);
    SerializeChildren(ar);
    // Runs after SerializeChildren because the shells exist only then. Storing skips it, and
    // children that are not shells are passed over.
    if (ar.IsLoading())
        for (int i = 0; i < GetChildCount(); ++i)
            if (auto* pShell = dynamic_cast<CHSEAShell*>(GetChild(i))) pShell->ShareTexts();
}

BOOL CHSEASubsystemSet::ReadSet(CNeutralFileTokenStream&) { return TRUE; }

BOOL CHSEASubsystemSet::WriteSet(std::ostream& out, int nVariant, CString& strCause) {
    std::string text;
    for (int i = 0; i < GetChildCount(); ++i) {
        const auto* pSubsystem = dynamic_cast<const CHSEASubsystem*>(GetChild(i));
        if (!pSubsystem) {
            strCause = "the element \"" + GetChild(i)->GetName() + "\" is no subsystem";
            return FALSE;
        }
        // Blocks are appended in child order, all in the same variant. If the third of five fails,
        // the first two are dropped with the local string and the stream stays untouched.
        if (!pSubsystem->AppendBlock(text, nVariant, strCause)) return FALSE;
    }
    out << text;
    return TRUE;
}

void CHSEASubsystemSet::GetSubsystemNames(CHSEASubsystemTable* pTable) {
    if (!pTable) return;
    // The table is emptied first, so repeated calls do not pile up names. Every child's name is
    // then added in child order, without the type check that WriteSet makes.
    pTable->RemoveAll();
    for (int i = 0; i < GetChildCount(); ++i) pTable->Add(GetChild(i)->GetName());
}

CHSEAShell* CHSEASubsystemSet::FindShell(int nFaceId) {
    // The lambda supplies the key, so the number looked up is the shell's face id and not its
    // position among the children.
    return FindIndexedChild<CHSEAShell>(*this, m_ShellIndex, nFaceId,
                                        [](const CHSEAShell& shell) { return shell.GetFaceId(); });
}
