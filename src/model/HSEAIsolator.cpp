/*
 * Reads, writes and archives the isolators of the legacy model. The concrete classes only pick a
 * type and, for impedances, an order and a shape; the work is done in two middle classes, one for
 * lists of complex values and one for spectrum names. The type given at construction fixes both
 * the number of values and the keywords, so reading, writing and archiving run over the same fixed
 * list. The set gathers the blocks through the virtual AppendBlock and sends them to the stream in
 * one go.
 */
#include "model/HSEAIsolator.h"

#include "model/BlockGrammar.h"
#include "platform/base/Archive.h"

// The two classes declared dynamic are the middle ones: they carry run-time type information but
// cannot be created from an archive. Each serial class needs its default constructor for that.
IMPLEMENT_SERIAL(CHSEAIsolator, CHSEAModelElement, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_DYNAMIC(CHSEAComplexIsolator, CHSEAIsolator)
IMPLEMENT_SERIAL(CHSEAPointMass, CHSEAComplexIsolator, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CHSEAPointSpring, CHSEAComplexIsolator, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CHSEALineMass, CHSEAComplexIsolator, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CHSEALineSpring, CHSEAComplexIsolator, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_DYNAMIC(CHSEASpectrumIsolator, CHSEAIsolator)
IMPLEMENT_SERIAL(CHSEAPointImpedanceDiagonal, CHSEASpectrumIsolator, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CHSEAPointImpedanceFull, CHSEASpectrumIsolator, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CHSEALineImpedanceDiagonal, CHSEASpectrumIsolator, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CHSEALineImpedanceFull, CHSEASpectrumIsolator, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CHSEAIsolatorSet, CMElement, VERSIONABLE_SCHEMA | 1)

namespace hsea_isolator {

// The block keyword of each isolator type.
const char* const kBlockKeywords[] = {"POINT_MASS",  "POINT_SPRING", "POINT_IMPEDANCE_DIAGONAL", "POINT_IMPEDANCE_FULL",
                                      "LINE_MASS",   "LINE_SPRING",  "LINE_IMPEDANCE_DIAGONAL",  "LINE_IMPEDANCE_FULL"};

const char* BlockKeyword(int nType) {
    // The table is indexed by the type codes of CHSEAIsolator, so typeLineMass, 4, gives
    // LINE_MASS. typeNone, -1, falls outside and gives a null pointer.
    return nType >= 0 && nType < static_cast<int>(std::size(kBlockKeywords)) ? kBlockKeywords[nType] : nullptr;
}

// The value keywords of the complex kinds, in the block's order.
const std::vector<const char*>& ValueKeywords(int nType) {
    // The position in a list is also the index that the named accessors use: SetSecondMomentX of a
    // point mass sets value 1. The length of a list fixes the number of values in the archive, so
    // a list cannot change without changing the stored layout.
    static const std::vector<const char*> pointMass = {"MASS", "SECONDMOMENT_X", "SECONDMOMENT_Y", "SECONDMOMENT_Z"};
    static const std::vector<const char*> pointSpring = {"SPRING_X",  "SPRING_Y",  "SPRING_Z",
                                                         "SPRING_XX", "SPRING_YY", "SPRING_ZZ"};
    static const std::vector<const char*> lineMass = {"MASS", "SECONDMOMENT_X"};
    static const std::vector<const char*> lineSpring = {"SPRING_X", "SPRING_Y", "SPRING_Z", "SPRING_XX"};
    // The lists are static, which keeps the returned references valid after the call; a type
    // without complex values gets this empty one.
    static const std::vector<const char*> none;
    switch (nType) {
    case CHSEAIsolator::typePointMass: return pointMass;
    case CHSEAIsolator::typePointSpring: return pointSpring;
    case CHSEAIsolator::typeLineMass: return lineMass;
    case CHSEAIsolator::typeLineSpring: return lineSpring;
    default: return none;
    }
}

// "KEYWORD<tab>"name"<tab>{" and a line end.
bool AppendHeading(std::string& out, const char* pszKeyword, const CString& strName, CString& strCause) {
    CString strQuoted;
    // The name is quoted before anything is appended, so a name that cannot be quoted leaves out
    // unchanged and its cause in strCause.
    if (!NeutralFileQuoteText(strName, strQuoted, strCause)) return false;
    out += std::string(pszKeyword) + "\t" + strQuoted.GetString() + "\t{\n";
    return true;
}

}  // namespace hsea_isolator

// ---- base -----------------------------------------------------------------------------------------

CHSEAIsolator::CHSEAIsolator() : CHSEAIsolator(typeNone, "", nullptr) {}

// Type and kind start out equal. Loading may replace m_nType, while m_nKind stays with the class.
CHSEAIsolator::CHSEAIsolator(int nType, LPCTSTR lpszName, CMElement* pParent)
    : CHSEAModelElement(lpszName, pParent, kKindLegacyFamily), m_nType(nType), m_nKind(nType) {}

CHSEAIsolator::~CHSEAIsolator() = default;

// Only m_nType is streamed. The blocks are chosen by m_nKind, so whatever type an archive holds,
// the keywords still match the number of values the object was built with.
void CHSEAIsolator::Serialize(CArchive& ar) {
    CHSEAModelElement::Serialize(ar);
    if (ar.IsStoring())
        ar << m_nType;
    else
        ar >> m_nType;
}

BOOL CHSEAIsolator::ReadBlock(CNeutralFileTokenStream&) { return TRUE; }

// Reached by an isolator whose class is CHSEAIsolator itself; the complex and spectrum kinds
// override it.
BOOL CHSEAIsolator::AppendBlock(std::string&, CString& strCause) const {
    strCause = "the isolator \"" + GetName() + "\" is of no kind that has a block";
    return FALSE;
}

BOOL CHSEAIsolator::WriteBlock(std::ostream& out, CString& strCause) const {
    std::string text;
    // The virtual call picks the block of the kind. Its text is gathered first, so the stream gets
    // a whole block or nothing.
    if (!AppendBlock(text, strCause)) return FALSE;
    out << text;
    return TRUE;
}

// ---- complex kinds ----------------------------------------------------------------------------------

CHSEAComplexIsolator::CHSEAComplexIsolator(int nType, LPCTSTR lpszName, CMElement* pParent)
    : CHSEAIsolator(nType, lpszName, pParent), m_Values(hsea_isolator::ValueKeywords(nType).size()) {}

CHSEAComplexIsolator::~CHSEAComplexIsolator() = default;

const char* CHSEAComplexIsolator::GetValueKeyword(int i) const {
    // An index out of range throws, and so does a negative one, since the cast turns it into a
    // very large number.
    return hsea_isolator::ValueKeywords(m_nKind).at(static_cast<std::size_t>(i));
}

void CHSEAComplexIsolator::Serialize(CArchive& ar) {
    CHSEAIsolator::Serialize(ar);
    // No count is stored: the class alone tells how many pairs follow. A point mass has 4 values
    // and so streams 8 doubles, real part before imaginary.
    for (std::complex<double>& z : m_Values) {
        if (ar.IsStoring()) {
            ar << z.real() << z.imag();
        } else {
            // The parts are read into locals because real() and imag() return copies that cannot
            // be read into.
            double dReal = 0.0, dImag = 0.0;
            ar >> dReal >> dImag;
            z = {dReal, dImag};
        }
    }
}

// Starts after the heading's brace. Every keyword of the kind must be there, in the order of its
// list; none is optional.
BOOL CHSEAComplexIsolator::ReadBlock(CNeutralFileTokenStream& stream) {
    const auto& keywords = hsea_isolator::ValueKeywords(m_nKind);
    CNeutralBlockWalk walk(stream);
    for (std::size_t i = 0; i < m_Values.size(); ++i) {
        const CString strKeyword = keywords[i];
        // MASS ( 2.5 , 0 ) sets value 0 to 2.5 + 0i. The pair is stored only after its closing
        // parenthesis, so a broken value keeps its old content while those before it stay as read.
        double dReal = m_Values[i].real(), dImag = m_Values[i].imag();
        if (!walk.Keyword(strKeyword) || !walk.Punctuation('(') || !walk.Real(strKeyword, dReal) ||
            !walk.Punctuation(',') || !walk.Real(strKeyword, dImag) || !walk.Punctuation(')'))
            return FALSE;
        m_Values[i] = {dReal, dImag};
    }
    return walk.Punctuation('}');
}

BOOL CHSEAComplexIsolator::AppendBlock(std::string& out, CString& strCause) const {
    // Never null here, as each complex class passes one of the types 0, 1, 4 and 5 to the
    // constructor.
    const char* pszKeyword = hsea_isolator::BlockKeyword(m_nKind);
    const auto& keywords = hsea_isolator::ValueKeywords(m_nKind);
    std::string block;
    if (!hsea_isolator::AppendHeading(block, pszKeyword, GetName(), strCause)) return FALSE;
    for (std::size_t i = 0; i < m_Values.size(); ++i) {
        CString strReal, strImag;
        // A real that cannot be formatted stops the block, and the cause names the isolator and
        // the keyword. Nothing has gone to out yet, because the lines gather in a local text.
        if (!NeutralFileFormatReal(m_Values[i].real(), strReal) || !NeutralFileFormatReal(m_Values[i].imag(), strImag)) {
            strCause = "the isolator \"" + GetName() + "\": " + keywords[i] + ": a value that is not finite";
            return FALSE;
        }
        block += std::string("\t") + keywords[i] + "\t( " + strReal.GetString() + " , " + strImag.GetString() + " )\n";
    }
    out += block + "}\n";
    return TRUE;
}

CHSEAPointMass::CHSEAPointMass() : CHSEAPointMass("", nullptr) {}
CHSEAPointMass::CHSEAPointMass(LPCTSTR lpszName, CMElement* pParent)
    : CHSEAComplexIsolator(typePointMass, lpszName, pParent) {}
CHSEAPointMass::~CHSEAPointMass() = default;

// The type alone gives this class its six values, the three translational and three rotational
// springs of the keyword list.
CHSEAPointSpring::CHSEAPointSpring() : CHSEAPointSpring("", nullptr) {}
CHSEAPointSpring::CHSEAPointSpring(LPCTSTR lpszName, CMElement* pParent)
    : CHSEAComplexIsolator(typePointSpring, lpszName, pParent) {}
CHSEAPointSpring::~CHSEAPointSpring() = default;

// Two values only, the mass and the moment about X, where the point mass has four.
CHSEALineMass::CHSEALineMass() : CHSEALineMass("", nullptr) {}
CHSEALineMass::CHSEALineMass(LPCTSTR lpszName, CMElement* pParent)
    : CHSEAComplexIsolator(typeLineMass, lpszName, pParent) {}
CHSEALineMass::~CHSEALineMass() = default;

CHSEALineSpring::CHSEALineSpring() : CHSEALineSpring("", nullptr) {}
CHSEALineSpring::CHSEALineSpring(LPCTSTR lpszName, CMElement* pParent)
    : CHSEAComplexIsolator(typeLineSpring, lpszName, pParent) {}
CHSEALineSpring::~CHSEALineSpring() = default;

// ---- spectrum-name kinds ------------------------------------------------------------------------------

CHSEASpectrumIsolator::CHSEASpectrumIsolator(int nType, int nOrder, bool bFull, LPCTSTR lpszName, CMElement* pParent)
    : CHSEAIsolator(nType, lpszName, pParent),
      m_nOrder(nOrder),
      m_bFull(bFull),
      m_Names(static_cast<std::size_t>(bFull ? nOrder * nOrder : nOrder)) {}

CHSEASpectrumIsolator::~CHSEASpectrumIsolator() = default;

void CHSEASpectrumIsolator::Serialize(CArchive& ar) {
    CHSEAIsolator::Serialize(ar);
    // Streamed without a count, in storage order, so order and shape must be the same when loading
    // as they were when storing. For a full matrix that is row by row.
    for (CString& s : m_Names) {
        if (ar.IsStoring())
            ar << s;
        else
            ar >> s;
    }
}

BOOL CHSEASpectrumIsolator::ReadBlock(CNeutralFileTokenStream& stream) {
    CNeutralBlockWalk walk(stream);
    const auto n = static_cast<std::size_t>(m_nOrder);
    for (std::size_t i = 0; i < n; ++i) {
        const std::string digit = std::to_string(i + 1);
        // Keywords count from 1. Row index 2 gives ROW3 in a full matrix and ZSPECTRUM33 in a
        // diagonal, the digit being doubled because row and column are equal.
        const CString strKeyword = m_bFull ? CString(("ROW" + digit).c_str()) : CString(("ZSPECTRUM" + digit + digit).c_str());
        if (!walk.Keyword(strKeyword)) return FALSE;
        // A name is the token as it comes, whatever it holds.
        for (std::size_t j = 0; j < (m_bFull ? n : 1); ++j) {
            // As no name is checked, a row that is one short takes the next keyword as its last
            // name, and the reading then fails at the keyword check that follows.
            if (!walk.Next("a spectrum name of " + strKeyword)) return FALSE;
            // Full matrices are stored by rows: in order 6, row 1 and column 2 counted from 0 land
            // at 1 * 6 + 2 = 8. A diagonal has a single name per keyword, at i.
            m_Names[m_bFull ? i * n + j : i] = walk.strToken;
        }
    }
    return walk.Punctuation('}');
}

BOOL CHSEASpectrumIsolator::AppendBlock(std::string& out, CString& strCause) const {
    const char* pszKeyword = hsea_isolator::BlockKeyword(m_nKind);
    std::string block;
    if (!hsea_isolator::AppendHeading(block, pszKeyword, GetName(), strCause)) return FALSE;
    const auto n = static_cast<std::size_t>(m_nOrder);
    // Runs over the same keywords and the same index as ReadBlock; a change to one has to be made
    // in the other.
    for (std::size_t i = 0; i < n; ++i) {
        const std::string digit = std::to_string(i + 1);
        block += "\t" + (m_bFull ? "ROW" + digit : "ZSPECTRUM" + digit + digit) + "\t";
        for (std::size_t j = 0; j < (m_bFull ? n : 1); ++j) {
            CString strQuoted;
            if (!NeutralFileQuoteText(m_Names[m_bFull ? i * n + j : i], strQuoted, strCause)) {
                // The quoting supplies only its own reason, so the isolator's name is put in front
                // to tell the user where it is.
                strCause = "the isolator \"" + GetName() + "\": " + strCause;
                return FALSE;
            }
            // The names of a row are parted by one blank, with none before the first.
            block += std::string(j > 0 ? " " : "") + strQuoted.GetString();
        }
        block += "\n";
    }
    out += block + "}\n";
    return TRUE;
}

// Point impedances have order 6 and line impedances order 4, which gives these diagonals 6 and 4
// names.
CHSEAPointImpedanceDiagonal::CHSEAPointImpedanceDiagonal() : CHSEAPointImpedanceDiagonal("", nullptr) {}
CHSEAPointImpedanceDiagonal::CHSEAPointImpedanceDiagonal(LPCTSTR lpszName, CMElement* pParent)
    : CHSEASpectrumIsolator(typePointImpedanceDiagonal, 6, false, lpszName, pParent) {}
CHSEAPointImpedanceDiagonal::~CHSEAPointImpedanceDiagonal() = default;

CHSEALineImpedanceDiagonal::CHSEALineImpedanceDiagonal() : CHSEALineImpedanceDiagonal("", nullptr) {}
CHSEALineImpedanceDiagonal::CHSEALineImpedanceDiagonal(LPCTSTR lpszName, CMElement* pParent)
    : CHSEASpectrumIsolator(typeLineImpedanceDiagonal, 4, false, lpszName, pParent) {}
CHSEALineImpedanceDiagonal::~CHSEALineImpedanceDiagonal() = default;

// The accessors in the header compute r * 6 + c with the 6 written out, so the order passed here
// has to stay 6.
CHSEAPointImpedanceFull::CHSEAPointImpedanceFull() : CHSEAPointImpedanceFull("", nullptr) {}
CHSEAPointImpedanceFull::CHSEAPointImpedanceFull(LPCTSTR lpszName, CMElement* pParent)
    : CHSEASpectrumIsolator(typePointImpedanceFull, 6, true, lpszName, pParent) {}
CHSEAPointImpedanceFull::~CHSEAPointImpedanceFull() = default;

// Likewise tied to its accessors, which use r * 4 + c: 16 names in all.
CHSEALineImpedanceFull::CHSEALineImpedanceFull() : CHSEALineImpedanceFull("", nullptr) {}
CHSEALineImpedanceFull::CHSEALineImpedanceFull(LPCTSTR lpszName, CMElement* pParent)
    : CHSEASpectrumIsolator(typeLineImpedanceFull, 4, true, lpszName, pParent) {}
CHSEALineImpedanceFull::~CHSEALineImpedanceFull() = default;

// ---- the set --------------------------------------------------------------------------------------

CHSEAIsolatorSet::CHSEAIsolatorSet() : CHSEAIsolatorSet(nullptr) {}

CHSEAIsolatorSet::CHSEAIsolatorSet(CMElement* pParent) : CMElement("Isolator", pParent, kKindLegacyFamily) {}

CHSEAIsolatorSet::~CHSEAIsolatorSet() = default;

void CHSEAIsolatorSet::Serialize(CArchive& ar) {
    CMElement::Serialize(ar);
    // Each child is at least a two-byte tag.
    if (ar.IsLoading()) ar.EnsureAvailable(static_cast<ULONGLONG>(m_nChildCount) * 2);
    SerializeChildren(ar);
}

BOOL CHSEAIsolatorSet::ReadSet(CNeutralFileTokenStream&) { return TRUE; }

BOOL CHSEAIsolatorSet::WriteSet(std::ostream& out, CString& strCause, bool bHeading) {
    std::string text = bHeading ? "# Isolators\n" : "";
    for (int i = 0; i < GetChildCount(); ++i) {
        // A child of another class stops the whole set, and so does a plain isolator, whose
        // AppendBlock fails.
        const auto* pIsolator = dynamic_cast<const CHSEAIsolator*>(GetChild(i));
        if (!pIsolator) {
            strCause = "the element \"" + GetChild(i)->GetName() + "\" is no isolator";
            return FALSE;
        }
        if (!pIsolator->AppendBlock(text, strCause)) return FALSE;
    }
    // The line end is written even for an empty set: without a heading, an empty set comes out as
    // that one empty line.
    out << text << "\n";
    return TRUE;
}
