/*
 * Reads, writes and archives one area junction. A single grammar serves both directions of the
 * neutral file: ReadBlock walks the tokens into the members, and AppendBlock writes the same parts
 * in the same order below a heading. Parts with alternatives or repetition are pairs of lambdas, a
 * reader and a writer, which have to be changed together. Serialize is a separate path with its
 * own field order; it stores the auxiliary index, which the block lacks, and omits the method and
 * the optional tail. A new field therefore touches the grammar and both halves of Serialize.
 */
#include "model/HSEAMultiportAreaJunction.h"

#include <memory>

#include "model/BlockGrammar.h"
#include "model/HSEASubsystem.h"
#include "platform/base/Archive.h"

// A change to the stored field order needs a new schema number and a branch on it when loading, or
// archives already written would be read out of step.
IMPLEMENT_SERIAL(CHSEAMultiportAreaJunction, CHSEAJunction, VERSIONABLE_SCHEMA | 1)

namespace hsea_area_junction {

// A stored leak: its kind and four reals.
constexpr ULONGLONG kStoredLeakSize = 4 + 4 * 8;

// Clears d first, so a missing keyword leaves 0 and not an old value. The number is read only if
// the keyword matched.
bool ReadValue(CNeutralBlockWalk& walk, const char* pszKeyword, double& d) {
    d = 0.0;
    return walk.Keyword(pszKeyword) && walk.Real(pszKeyword, d);
}

// Formats the number before touching out, so a NaN or an infinity leaves the text unchanged and
// strCause names the keyword.
bool AppendReal(std::string& out, const std::string& indent, const char* pszKeyword, double d, CString& strCause) {
    CString strValue;
    if (!NeutralFileFormatReal(d, strValue)) {
        strCause = CString(pszKeyword) + ": a value that is not finite";
        return false;
    }
    out += indent + pszKeyword + "\t" + strValue.GetString() + "\n";
    return true;
}

}  // namespace hsea_area_junction

// Delegates with an empty name and no parent, so an object created for loading starts from the
// same member defaults as any other.
CHSEAMultiportAreaJunction::CHSEAMultiportAreaJunction() : CHSEAMultiportAreaJunction("", nullptr) {}

CHSEAMultiportAreaJunction::CHSEAMultiportAreaJunction(LPCTSTR lpszName, CMElement* pParent)
    : CHSEAJunction(typeArea, lpszName, pParent) {}

CHSEAMultiportAreaJunction::~CHSEAMultiportAreaJunction() = default;

// Returns the new count, not an index: the first call returns 1 and the leak is at index 0.
int CHSEAMultiportAreaJunction::AddSlitLeak(double dLength, double dWidth, double dDepth) {
    // The braces follow the member order of CLeak (kind, diameter, depth, length, width), not the
    // parameter order. AddSlitLeak(0.5, 0.001, 0.002) gives {leakSlit, 0, 0.002, 0.5, 0.001}.
    m_Leaks.push_back(CLeak{leakSlit, 0.0, dDepth, dLength, dWidth});
    return GetLeakCount();
}

int CHSEAMultiportAreaJunction::AddRectangleLeak(double dLength, double dWidth, double dDepth) {
    m_Leaks.push_back(CLeak{leakRectangle, 0.0, dDepth, dLength, dWidth});
    return GetLeakCount();
}

// Length and width stay 0 for a circle. The archive stores them all the same, while the block
// writes only DIAMETER and DEPTH.
int CHSEAMultiportAreaJunction::AddCircleLeak(double dDiameter, double dDepth) {
    m_Leaks.push_back(CLeak{leakCircle, dDiameter, dDepth, 0.0, 0.0});
    return GetLeakCount();
}

void CHSEAMultiportAreaJunction::Serialize(CArchive& ar) {
    CHSEAJunction::Serialize(ar);
    if (ar.IsStoring()) {
        // The flags go out as a DWORD of 0 or 1. The leak count comes before the auxiliary index
        // and the name, but the leaks themselves come after both, and loading relies on exactly
        // this order.
        ar << m_nLocation << m_strShell << m_strCavity << m_nFaceNumber << m_dAreaFraction << m_dPerimeterFraction
           << static_cast<DWORD>(m_bBafflingApply ? 1 : 0) << m_dBafflingDb << static_cast<DWORD>(m_bBoundaryApply ? 1 : 0)
           << m_dBoundaryDb << static_cast<int>(m_Leaks.size()) << m_nAuxiliaryIndex << m_strTransmissionLoss;
        // One int and four doubles make 36 bytes a leak, the figure kStoredLeakSize holds. A field
        // added here must be added there too, or the size check below would no longer fit.
        for (const CLeak& leak : m_Leaks) ar << leak.nKind << leak.dDiameter << leak.dDepth << leak.dLength << leak.dWidth;
        return;
    }
    // The flags and the count are read into locals because their stored types differ from those of
    // the members.
    DWORD nBaffling = 0, nBoundary = 0;
    int nLeaks = 0;
    ar >> m_nLocation >> m_strShell >> m_strCavity >> m_nFaceNumber >> m_dAreaFraction >> m_dPerimeterFraction >>
        nBaffling >> m_dBafflingDb >> nBoundary >> m_dBoundaryDb >> nLeaks >> m_nAuxiliaryIndex >> m_strTransmissionLoss;
    m_bBafflingApply = nBaffling != 0;
    m_bBoundaryApply = nBoundary != 0;
    // Must come before the casts below: a count of -1 would turn into 18446744073709551615 as an
    // unsigned 64-bit number.
    if (nLeaks < 0) AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    // Checks the size before the vector is allocated, so a damaged count cannot ask for a huge
    // block of memory. Three leaks need 3 * 36 = 108 bytes. The count is widened before the
    // multiplication, which would overflow an int from about 60 million leaks on.
    ar.EnsureAvailable(static_cast<ULONGLONG>(nLeaks) * hsea_area_junction::kStoredLeakSize);
    m_Leaks.assign(static_cast<std::size_t>(nLeaks), CLeak{});
    for (CLeak& leak : m_Leaks) ar >> leak.nKind >> leak.dDiameter >> leak.dDepth >> leak.dLength >> leak.dWidth;
    // The method is derived from the name, so a LEAKS_ONLY junction without a name comes back as
    // CALCULATED.
    m_nMethod = m_strTransmissionLoss.IsEmpty() ? methodCalculated : methodTransmissionLoss;
    m_bHasTransmissionTail = false;
}

// Being a static member, it can bind pointers to the private members, and its lambdas may use them
// too. The order of the calls below is the order of the block, for reading as well as writing.
const TNeutralBlockGrammar<CHSEAMultiportAreaJunction>& CHSEAMultiportAreaJunction::Grammar() {
    using T = CHSEAMultiportAreaJunction;
    using G = TNeutralBlockGrammar<T>;
    using Walk = CNeutralBlockWalk;
    // Built by the lambda at the first call and then shared as a constant by all junctions, so it
    // must hold nothing that belongs to a single object.
    static const G grammar = [] {
        auto baffling = std::make_shared<G>("\t");
        baffling->Flag("APPLY_CORRECTION", &T::m_bBafflingApply).FalseFirst().Field("CORRECTION_DB", &T::m_dBafflingDb).End();
        // Uses the same two keywords as the baffling group. Only the enclosing group name tells
        // them apart, which is why each group has a grammar bound to its own members.
        auto boundary = std::make_shared<G>("\t");
        boundary->Flag("APPLY_CORRECTION", &T::m_bBoundaryApply).FalseFirst().Field("CORRECTION_DB", &T::m_dBoundaryDb).End();
        auto diffuse = std::make_shared<G>("\t");
        diffuse->Field("RADIATING_AREA_FRACTION", &T::m_dAreaFraction)
            .Field("RADIATING_PERIMETER_FRACTION", &T::m_dPerimeterFraction)
            .Group("BAFFLING", baffling)
            .Group("BOUNDARY_CONDITION", boundary)
            .End();
        G g("\t");
        // SHELL name, CAVITY_FACE name number, or FACE number ("CAVITY_FACE" is tested before
        // "FACE", which it holds).
        g.Custom(
             [](Walk& walk, T& t) {
                 // One text serves both a missing and a wrong token, so the two errors name the
                 // same choices.
                 const char* const pszExpected = "SHELL, CAVITY_FACE or FACE";
                 if (!walk.Next(pszExpected)) return false;
                 // A shell has no face number: this branch returns before the number is read and
                 // leaves m_nFaceNumber as it was.
                 if (walk.Holds("SHELL")) {
                     t.m_nLocation = locationShell;
                     if (!walk.Next("the value of SHELL")) return false;
                     t.m_strShell = walk.strToken;
                     return true;
                 }
                 if (walk.Holds("CAVITY_FACE")) {
                     t.m_nLocation = locationCavityFace;
                     if (!walk.Next("the value of CAVITY_FACE")) return false;
                     t.m_strCavity = walk.strToken;
                 } else if (!walk.Holds("FACE")) {
                     return walk.Mismatch(pszExpected);
                 }
                 // Shared by both face forms: CAVITY_FACE "C1" 3 arrives here with the cavity name
                 // already stored, FACE 3 directly after its keyword.
                 if (!walk.Next("the face number")) return false;
                 return walk.Signed("FACE", t.m_nFaceNumber);
             },
             [](std::string& out, const T& t, CString& strCause, const std::string& indent, int) {
                 const std::string number = std::to_string(t.m_nFaceNumber);
                 switch (t.m_nLocation) {
                 case locationShell: return NeutralFileAppendTextField(out, indent, "SHELL", t.m_strShell, strCause);
                 case locationCavityFace: {
                     std::string line;
                     // The field is written to a separate line because it ends in a newline, which
                     // has to be removed so that the face number can follow the name. If it fails,
                     // out has not been changed.
                     if (!NeutralFileAppendTextField(line, indent, "CAVITY_FACE", t.m_strCavity, strCause))
                         return false;
                     line.pop_back();
                     out += line + "\t" + number + "\n";
                     return true;
                 }
                 case locationFace: out += indent + "FACE\t" + number + "\n"; return true;
                 // SetLocationKind and the archive accept any int, so a kind such as 5 can get
                 // this far. Writing then fails with a cause, since no keyword could be read back
                 // for it.
                 default:
                     strCause = CString("no keyword for the location kind ") + CString(std::to_string(t.m_nLocation));
                     return false;
                 }
             })
            .Group("DIFFUSE_OPTIONS", diffuse)
            .Custom(
                // LEAKS { CIRCLE { DIAMETER d DEPTH h } RECTANGLE|SLIT { LENGTH l WIDTH w DEPTH h } }
                [](Walk& walk, T& t) {
                    // The loop ends only at the closing brace, so an empty LEAKS { } is valid and
                    // adds no leak.
                    if (!walk.Keyword("LEAKS") || !walk.Punctuation('{')) return false;
                    for (;;) {
                        const char* const pszExpected = "CIRCLE, RECTANGLE, SLIT or '}'";
                        if (!walk.Next(pszExpected)) return false;
                        if (walk.Begins('}')) return true;
                        // A fresh leak for each turn keeps the dimensions that its kind does not
                        // use at 0.
                        CLeak leak;
                        if (walk.Holds("CIRCLE"))
                            leak.nKind = leakCircle;
                        else if (walk.Holds("RECTANGLE"))
                            leak.nKind = leakRectangle;
                        else if (walk.Holds("SLIT"))
                            leak.nKind = leakSlit;
                        else
                            return walk.Mismatch(pszExpected);
                        if (!walk.Punctuation('{')) return false;
                        // The order of the values is fixed: DIAMETER, DEPTH for a circle and
                        // LENGTH, WIDTH, DEPTH for the other two kinds. Any other order fails at
                        // the first keyword that does not match.
                        if (leak.nKind == leakCircle) {
                            if (!hsea_area_junction::ReadValue(walk, "DIAMETER", leak.dDiameter)) return false;
                        } else if (!hsea_area_junction::ReadValue(walk, "LENGTH", leak.dLength) ||
                                   !hsea_area_junction::ReadValue(walk, "WIDTH", leak.dWidth)) {
                            return false;
                        }
                        if (!hsea_area_junction::ReadValue(walk, "DEPTH", leak.dDepth) || !walk.Punctuation('}'))
                            return false;
                        // Added only after its own closing brace was read, so a broken leak never
                        // enters the list; the ones before it stay.
                        t.m_Leaks.push_back(leak);
                    }
                },
                [](std::string& out, const T& t, CString& strCause, const std::string& indent, int) {
                    // Indexed by the leak kind, so the order must match leakCircle = 0,
                    // leakRectangle = 1, leakSlit = 2.
                    static const char* const kinds[] = {"CIRCLE", "RECTANGLE", "SLIT"};
                    const std::string inner = indent + "\t\t";
                    // The group is collected in a string of its own and appended once complete. A
                    // leak that fails halfway leaves nothing of the group in out.
                    std::string text = indent + "LEAKS\t{\n";
                    for (const CLeak& leak : t.m_Leaks) {
                        // Guards the index into kinds: the archive loads the kind as stored,
                        // without checking its range.
                        if (leak.nKind < leakCircle || leak.nKind > leakSlit) {
                            strCause = CString("LEAKS: no keyword for the leak kind ") + CString(std::to_string(leak.nKind));
                            return false;
                        }
                        text += indent + "\t" + kinds[leak.nKind] + "\t{\n";
                        const bool bWritten =
                            leak.nKind == leakCircle
                                ? hsea_area_junction::AppendReal(text, inner, "DIAMETER", leak.dDiameter, strCause)
                                : hsea_area_junction::AppendReal(text, inner, "LENGTH", leak.dLength, strCause) &&
                                      hsea_area_junction::AppendReal(text, inner, "WIDTH", leak.dWidth, strCause);
                        if (!bWritten || !hsea_area_junction::AppendReal(text, inner, "DEPTH", leak.dDepth, strCause))
                            return false;
                        text += indent + "\t}\n";
                    }
                    out += text + indent + "}\n";
                    return true;
                })
            .Custom(
                // NONRESONANT_METHOD { CALCULATED | TRANSMISSION_LOSS name | LEAKS_ONLY }
                [](Walk& walk, T& t) {
                    const char* const pszExpected = "CALCULATED, TRANSMISSION_LOSS or LEAKS_ONLY";
                    if (!walk.Keyword("NONRESONANT_METHOD") || !walk.Punctuation('{') || !walk.Next(pszExpected))
                        return false;
                    if (walk.Holds("CALCULATED")) {
                        t.m_nMethod = methodCalculated;
                    } else if (walk.Holds("TRANSMISSION_LOSS")) {
                        t.m_nMethod = methodTransmissionLoss;
                        if (!walk.Next("the value of TRANSMISSION_LOSS")) return false;
                        // Only this branch sets the name; the other two methods leave it as it is.
                        t.m_strTransmissionLoss = walk.strToken;
                    } else if (walk.Holds("LEAKS_ONLY")) {
                        t.m_nMethod = methodLeaksOnly;
                    } else {
                        return walk.Mismatch(pszExpected);
                    }
                    return walk.Punctuation('}');
                },
                [](std::string& out, const T& t, CString& strCause, const std::string& indent, int) {
                    std::string text = indent + "NONRESONANT_METHOD\t{\n";
                    // The method decides what is written, not the name: a name set while the
                    // method is CALCULATED does not appear in the block.
                    if (t.m_nMethod == methodTransmissionLoss) {
                        if (!NeutralFileAppendTextField(text, indent + "\t", "TRANSMISSION_LOSS",
                                                            t.m_strTransmissionLoss, strCause))
                            return false;
                    } else {
                        text += indent + "\t" + (t.m_nMethod == methodLeaksOnly ? "LEAKS_ONLY" : "CALCULATED") + "\n";
                    }
                    out += text + indent + "}\n";
                    return true;
                })
            .Custom(
                // The block's "}", or first TL_DEFINED_FROM_1_TO_2 v TRANSMISSION_AREA_FRACTION v.
                [](Walk& walk, T& t) {
                    // The tail is optional, so the next token must be seen before it is known
                    // whether the block ends. For that reason this part takes the closing brace
                    // itself, where the inner groups use End().
                    const char* const pszExpected = "'}' or TL_DEFINED_FROM_1_TO_2";
                    if (!walk.Next(pszExpected)) return false;
                    if (walk.Begins('}')) return true;
                    if (!walk.Holds("TL_DEFINED_FROM_1_TO_2")) return walk.Mismatch(pszExpected);
                    if (!walk.Next("the value of TL_DEFINED_FROM_1_TO_2")) return false;
                    // Both tail values are kept as text and never converted to numbers, so no
                    // rounding can change them between reading and writing.
                    t.m_strTransmissionDirection = walk.strToken;
                    if (!walk.Keyword("TRANSMISSION_AREA_FRACTION") ||
                        !walk.Next("the value of TRANSMISSION_AREA_FRACTION"))
                        return false;
                    t.m_strTransmissionAreaFraction = walk.strToken;
                    // The flag is what makes the writer repeat the tail. It is separate from the
                    // texts, so the tail is written even if a value is empty.
                    t.m_bHasTransmissionTail = true;
                    return walk.Punctuation('}');
                },
                [](std::string& out, const T& t, CString& strCause, const std::string& indent, int) {
                    if (t.m_bHasTransmissionTail &&
                        (!NeutralFileAppendTextField(out, indent, "TL_DEFINED_FROM_1_TO_2",
                                                         t.m_strTransmissionDirection, strCause) ||
                         !NeutralFileAppendTextField(out, indent, "TRANSMISSION_AREA_FRACTION",
                                                         t.m_strTransmissionAreaFraction, strCause)))
                        return false;
                    // Written without indent because it closes the junction block itself, not a
                    // group inside it.
                    out += "}\n";
                    return true;
                });
        return g;
    }();
    return grammar;
}

// Expects a newly built junction: leaks are added to those already in the list, and a plain FACE
// sets no location kind but relies on the initial locationFace.
BOOL CHSEAMultiportAreaJunction::ReadBlock(CNeutralFileTokenStream& stream) { return Grammar().Read(stream, *this); }

// The lambda supplies everything after the heading, including the closing brace, and passes a
// failure on together with its cause.
BOOL CHSEAMultiportAreaJunction::AppendBlock(std::string& out, CString& strCause) const {
    return AppendHeadedBlock(out, "MULTIPORT_AREA_JUNCTION", strCause,
                             [this](std::string& block, CString& cause) { return Grammar().Write(block, *this, cause); });
}
