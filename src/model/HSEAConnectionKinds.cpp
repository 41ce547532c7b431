/*
 * Reads, writes and archives the concrete connection kinds. The point, area and scalar families
 * each build a block grammar from a small constant record, and a concrete class adds little more
 * than a constructor that passes its record; the line family takes its two keywords directly. One
 * grammar serves both ReadBlock and AppendBlock, so the text format is set in one place, while
 * Serialize keeps a binary order of its own. Grammars are built once and shared, so their steps
 * hold no data of a connection and work on the one passed in. The indirect user-defined junction
 * has no grammar, as its block is empty.
 */
#include "model/HSEAConnectionKinds.h"

#include <map>
#include <memory>
#include <mutex>

#include "import/ImportMessage.h"
#include "import/ModelElement.h"
#include "platform/base/Archive.h"

// The four family classes are registered for run-time type checks only; the classes registered
// with IMPLEMENT_SERIAL can also be created while an archive is loaded. The archive names the
// class of a stored object, so renaming one of these breaks the loading of saved models.
IMPLEMENT_DYNAMIC(CHSEALineTieConnection, CHSEAConnection)
IMPLEMENT_SERIAL(CHSEABeamLineConnection, CHSEALineTieConnection, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CHSEAShellLineConnection, CHSEALineTieConnection, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_DYNAMIC(CHSEAPointTieConnection, CHSEAConnection)
IMPLEMENT_SERIAL(CHSEABeamPointConnection, CHSEAPointTieConnection, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CHSEAShellPointConnection, CHSEAPointTieConnection, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CHSEAShellMultipointAreaConnection, CHSEAPointTieConnection, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CHSEALoadBeamPointConnection, CHSEAPointTieConnection, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CHSEALoadShellPointConnection, CHSEAPointTieConnection, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CHSEALoadRibbedShellPointConnection, CHSEAPointTieConnection, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_DYNAMIC(CHSEAAreaTieConnection, CHSEAConnection)
IMPLEMENT_SERIAL(CHSEASinkShellAreaConnection, CHSEAAreaTieConnection, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CHSEASinkCavityAreaConnection, CHSEAAreaTieConnection, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CHSEALoadShellAreaConnection, CHSEAAreaTieConnection, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CHSEALoadCavityAreaConnection, CHSEAAreaTieConnection, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_DYNAMIC(CHSEAScalarConnection, CHSEAConnection)
IMPLEMENT_SERIAL(CHSEACavityPointConnection, CHSEAScalarConnection, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CHSEADuctPointConnection, CHSEAScalarConnection, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CHSEACavityLineConnection, CHSEAScalarConnection, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CHSEADuctLineConnection, CHSEAScalarConnection, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CHSEACavityAreaConnection, CHSEAScalarConnection, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CHSEAShellAreaConnection, CHSEAScalarConnection, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CHSEASinkBeamLineConnection, CHSEAScalarConnection, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CHSEALoadBeamLineConnection, CHSEAScalarConnection, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CHSEAIndirectUserDefinedJunction, CHSEAConnection, VERSIONABLE_SCHEMA | 1)

namespace hsea_connection_kinds {

// Stores no length: the count is fixed by the array type, so both directions move exactly N
// values. Changing the size of an array passed here changes the archive layout.
template <std::size_t N>
void SerializeReals(CArchive& ar, std::array<double, N>& values) {
    for (double& d : values) {
        if (ar.IsStoring())
            ar << d;
        else
            ar >> d;
    }
}

// Appends nothing when the value cannot be formatted, and replaces the cause with one that starts
// with the keyword, such as "NODE: a value that is not finite". Text that the caller appended
// before stays in the buffer, which is why callers work on a block that is dropped on failure.
bool AppendReal(std::string& out, double d, const char* pszWhat, CString& strCause) {
    CString strValue;
    if (!NeutralFileFormatReal(d, strValue)) {
        strCause = CString(pszWhat) + ": a value that is not finite";
        return false;
    }
    out += strValue.GetString();
    return true;
}

// SUBSYSTEM name CONNECTED_TO junction: the four steps every connection block begins with.
template <class T>
void AddHead(TNeutralBlockGrammar<T>& g, const char* pszSubsystem) {
    // The steps capture the pointer, not the text, so the keyword must live as long as the shared
    // grammar. The kind records pass string literals, which do.
    g.Custom(
        [pszSubsystem](CNeutralBlockWalk& walk, T& t) {
            // strToken holds the latest token only, so each name is stored before the walk moves
            // on to the next keyword.
            if (!walk.Keyword(pszSubsystem) || !walk.Next("the subsystem name")) return false;
            t.SetSubsystemName(walk.strToken);
            if (!walk.Keyword("CONNECTED_TO") || !walk.Next("the junction name")) return false;
            t.SetJunctionName(walk.strToken);
            return true;
        },
        [pszSubsystem](std::string& out, const T& t, CString& strCause, const std::string& indent, int) {
            CString strSubsystem, strJunction;
            // The casts select the base's const getters, whatever members of the same name T may
            // declare. Both names are quoted before a line is appended, because a name that cannot
            // be quoted fails the block.
            if (!NeutralFileQuoteText(static_cast<const CHSEAConnection&>(t).GetSubsystemName(), strSubsystem,
                                      strCause) ||
                !NeutralFileQuoteText(static_cast<const CHSEAConnection&>(t).GetJunctionName(), strJunction, strCause))
                return false;
            out += indent + pszSubsystem + "\t" + strSubsystem.GetString() + "\n";
            out += indent + "CONNECTED_TO\t" + strJunction.GetString() + "\n";
            return true;
        });
}

// NODE entries before the subsystem keyword; the last one counts.
template <class T>
void AddNodePrefix(TNeutralBlockGrammar<T>& g, double T::* pNode) {
    g.Custom(
        [pNode](CNeutralBlockWalk& walk, T& t) {
            // Takes any number of NODE entries, including none. With "NODE 3 NODE 7 SHELL", the
            // field is set to 3, then to 7, and SHELL ends the loop.
            for (;;) {
                if (!walk.Next("NODE or the subsystem keyword")) return false;
                if (!walk.Holds("NODE")) {
                    // The subsystem keyword belongs to the step that AddHead adds next, which
                    // reads it again. Without handing it back, that step would look for it one
                    // token too late.
                    walk.HandBack();
                    return true;
                }
                if (!walk.Real("NODE", t.*pNode)) return false;
            }
        },
        [pNode](std::string& out, const T& t, CString& strCause, const std::string& indent, int) {
            // Writes exactly one NODE line, whatever number of entries was read and even if there
            // was none.
            out += indent + "NODE\t";
            if (!AppendReal(out, t.*pNode, "NODE", strCause)) return false;
            out += "\n";
            return true;
        });
}

// NODES_LIST { n ... }, from the token after the keyword: a token that is no number repeats the
// number before it (0 before any).
bool ReadNodes(CNeutralBlockWalk& walk, std::vector<int>& nodes) {
    if (!walk.Punctuation('{')) return false;
    // Declared outside the loop so that it carries the previous number over: "{ 5 x 7 }" gives 5,
    // 5, 7, and "{ x }" gives 0.
    int n = 0;
    for (;;) {
        if (!walk.Next("a node or '}'")) return false;
        if (walk.Begins('}')) return true;
        if (!walk.Signed("NODES_LIST", n)) return false;
        // The list is only appended to, so several NODES_LIST groups of one block join in the
        // order of the file.
        nodes.push_back(n);
    }
}

}  // namespace hsea_connection_kinds

// ---- line connections ------------------------------------------------------------------------------------

CHSEALineTieConnection::CHSEALineTieConnection(int nType, const char* pszLabel, const char* pszKeyword,
                                               const char* pszSubsystem, CMElement* pParent)
    : CHSEAConnection(nType, pszLabel, pParent), m_pszKeyword(pszKeyword), m_pszSubsystem(pszSubsystem) {}

CHSEALineTieConnection::~CHSEALineTieConnection() = default;

// The line's own offset stands between the impedance name and angle and the impedance offset. All
// of them are stored even when the flag is false, so the layout does not depend on the flag.
void CHSEALineTieConnection::Serialize(CArchive& ar) {
    CHSEAConnection::Serialize(ar);
    SerializeArchiveFlag(ar, m_bHasImpedance);
    if (ar.IsStoring()) {
        const SHSEALineImpedance& impedance = m_Impedance.Get();
        ar << impedance.strName << impedance.dAngle;
        hsea_connection_kinds::SerializeReals(ar, m_Offset);
        // SerializeReals takes a changeable array because it also loads, while the impedance is
        // const here; hence the copy.
        std::array<double, 3> offset = impedance.offset;
        hsea_connection_kinds::SerializeReals(ar, offset);
        return;
    }
    // Loaded into locals first: whether an impedance record is needed is known only after the last
    // of its values has been read.
    CString strName;
    double dAngle = 0.0;
    std::array<double, 3> offset{};
    ar >> strName >> dAngle;
    hsea_connection_kinds::SerializeReals(ar, m_Offset);
    hsea_connection_kinds::SerializeReals(ar, offset);
    // A line whose impedance values are all empty or zero gets no record of its own. If one was
    // already made, it is overwritten even with zeros, so that values from before the load do not
    // survive.
    if (m_Impedance.IsMade() || !strName.IsEmpty() || !IsPositiveZero(dAngle) || !IsPositiveZero(offset[0]) ||
        !IsPositiveZero(offset[1]) || !IsPositiveZero(offset[2])) {
        SHSEALineImpedance& impedance = m_Impedance.Own();
        impedance.strName = strName;
        impedance.dAngle = dAngle;
        impedance.offset = offset;
    }
}

// In the text, the impedance offset holds components 1 and 2 only; component 0 is kept by the
// archive alone. The steps stand in the order of the text, so moving one changes the file format.
const TNeutralBlockGrammar<CHSEALineTieConnection>& CHSEALineTieConnection::Grammar() {
    using T = CHSEALineTieConnection;
    using G = TNeutralBlockGrammar<T>;
    // Built on the first call; the language makes this initialization safe between threads. One
    // grammar serves both the beam and the shell kind, because the subsystem keyword is taken from
    // the connection at run time.
    static const G grammar = [] {
        G g("\t");
        g.Custom(
             [](CNeutralBlockWalk& walk, T& t) {
                 // Does the work of AddHead with the keyword from the object. A captured keyword
                 // would tie the shared grammar to whichever kind asked for it first.
                 if (!walk.Keyword(t.m_pszSubsystem) || !walk.Next("the subsystem name")) return false;
                 t.SetSubsystemName(walk.strToken);
                 if (!walk.Keyword("CONNECTED_TO") || !walk.Next("the junction name")) return false;
                 t.SetJunctionName(walk.strToken);
                 return true;
             },
             [](std::string& out, const T& t, CString& strCause, const std::string& indent, int) {
                 CString strSubsystem, strJunction;
                 if (!NeutralFileQuoteText(t.CHSEAConnection::GetSubsystemName(), strSubsystem, strCause) ||
                     !NeutralFileQuoteText(t.CHSEAConnection::GetJunctionName(), strJunction, strCause))
                     return false;
                 out += indent + t.m_pszSubsystem + "\t" + strSubsystem.GetString() + "\n";
                 out += indent + "CONNECTED_TO\t" + strJunction.GetString() + "\n";
                 return true;
             })
            .Tuple("OFFSET", &T::m_Offset, {1, 2}, true)
            .Custom(
                // NODES_LIST groups, then the block's "}" (handed back) or the LINE_IMPEDANCE part.
                [](CNeutralBlockWalk& walk, T& t) {
                    // Cleared first, so that a block without LINE_IMPEDANCE leaves the flag false
                    // whatever the object held before.
                    t.m_bHasImpedance = false;
                    for (;;) {
                        if (!walk.Next("NODES_LIST, LINE_IMPEDANCE or '}'")) return false;
                        if (walk.Holds("NODES_LIST")) {
                            if (!hsea_connection_kinds::ReadNodes(walk, t.m_Nodes)) return false;
                            continue;
                        }
                        if (walk.Begins('}')) {
                            // This brace ends the whole block, and the closing step of the grammar
                            // expects to read it itself.
                            walk.HandBack();
                            return true;
                        }
                        if (!walk.Holds("LINE_IMPEDANCE")) return walk.Mismatch("NODES_LIST, LINE_IMPEDANCE or '}'");
                        t.m_bHasImpedance = true;
                        if (!walk.Next("the impedance name")) return false;
                        // From here on the connection owns an impedance record, and the values go
                        // straight into it. If a later token does not fit, the read fails with the
                        // record partly filled.
                        SHSEALineImpedance& impedance = t.m_Impedance.Own();
                        impedance.strName = walk.strToken;
                        if (!walk.Punctuation('{') || !walk.Keyword("ANGLE") || !walk.Real("ANGLE", impedance.dAngle))
                            return false;
                        // "OFFSET ( 0.5 , 0.25 )" sets offset[1] to 0.5 and offset[2] to 0.25;
                        // offset[0] keeps its value.
                        if (!walk.Keyword("OFFSET") || !walk.Punctuation('(') ||
                            !walk.Real("OFFSET", impedance.offset[1]) || !walk.Punctuation(',') ||
                            !walk.Real("OFFSET", impedance.offset[2]) || !walk.Punctuation(')'))
                            return false;
                        for (;;) {
                            if (!walk.Next("NODES_LIST or '}'")) return false;
                            // This brace closes LINE_IMPEDANCE, not the block, so it is used up
                            // here. The grammar's closing step then takes the next one. A
                            // NODES_LIST after the impedance part is therefore not accepted, only
                            // one before or inside it.
                            if (walk.Begins('}')) return true;
                            if (!walk.Holds("NODES_LIST")) return walk.Mismatch("NODES_LIST or '}'");
                            if (!hsea_connection_kinds::ReadNodes(walk, t.m_Nodes)) return false;
                        }
                    }
                },
                [](std::string& out, const T& t, CString& strCause, const std::string& indent, int) {
                    // Nodes read before and inside LINE_IMPEDANCE share one list, so they are
                    // written as one group ahead of it. "NODES_LIST { 1 2 }" outside and
                    // "NODES_LIST { 3 }" inside come back as "NODES_LIST { 1 2 3 }". An empty list
                    // writes no line, which the reader accepts.
                    if (!t.m_Nodes.empty()) {
                        out += indent + "NODES_LIST\t{";
                        for (int n : t.m_Nodes) out += " " + std::to_string(n);
                        out += " }\n";
                    }
                    // The flag decides, not the values: an impedance that was read with zeros only
                    // is written again, and values held while the flag is false are left out.
                    if (!t.m_bHasImpedance) return true;
                    const SHSEALineImpedance& impedance = t.m_Impedance.Get();
                    CString strName;
                    if (!NeutralFileQuoteText(impedance.strName, strName, strCause)) return false;
                    out += indent + "LINE_IMPEDANCE\t" + strName.GetString() + "\t{\n";
                    out += indent + "\tANGLE\t";
                    if (!hsea_connection_kinds::AppendReal(out, impedance.dAngle, "ANGLE", strCause)) return false;
                    out += "\n" + indent + "\tOFFSET\t( ";
                    if (!hsea_connection_kinds::AppendReal(out, impedance.offset[1], "OFFSET", strCause)) return false;
                    out += " , ";
                    if (!hsea_connection_kinds::AppendReal(out, impedance.offset[2], "OFFSET", strCause)) return false;
                    out += " )\n" + indent + "}\n";
                    return true;
                })
            .End();
        return g;
    }();
    return grammar;
}

BOOL CHSEALineTieConnection::ReadBlock(CNeutralFileTokenStream& stream) { return Grammar().Read(stream, *this); }

BOOL CHSEALineTieConnection::AppendBlock(std::string& out, CString& strCause) const {
    // AppendKeyedBlock writes the keyword and the opening brace, and the grammar writes the rest
    // with the closing one. On failure the block is dropped and the cause gets a prefix with name
    // and subsystem, as in: the Beam line connection of "Deck".
    return AppendKeyedBlock(out, m_pszKeyword, strCause,
                            [this](std::string& block, CString& cause) { return Grammar().Write(block, *this, cause); });
}

CHSEABeamLineConnection::CHSEABeamLineConnection() : CHSEABeamLineConnection("", nullptr) {}
// The name argument is ignored. The element is named by the fixed label, so connections of one
// kind share a name and are told apart by their subsystem and junction.
CHSEABeamLineConnection::CHSEABeamLineConnection(LPCTSTR, CMElement* pParent)
    : CHSEALineTieConnection(typeBeam, "Beam line connection", "BEAM_LINE_CONNECTION", "BEAM", pParent) {}
CHSEABeamLineConnection::~CHSEABeamLineConnection() = default;

CHSEAShellLineConnection::CHSEAShellLineConnection() : CHSEAShellLineConnection("", nullptr) {}
CHSEAShellLineConnection::CHSEAShellLineConnection(LPCTSTR, CMElement* pParent)
    : CHSEALineTieConnection(typeShellLine, "Shell line connection", "SHELL_LINE_CONNECTION", "SHELL", pParent) {}
CHSEAShellLineConnection::~CHSEAShellLineConnection() = default;

namespace hsea_connection_kinds {

// One grammar per kind, built on first use.
template <class G, class K, class F>
const G& GrammarOfKind(const K& kind, F build) {
    // The map is keyed by the address of the record, not by its contents. A record must therefore
    // stay in place and unchanged once its grammar has been asked for. Each family has a map and a
    // mutex of its own, since the template is instantiated per grammar type.
    static std::mutex mutex;
    static std::map<const K*, std::shared_ptr<const G>> grammars;
    // The lock also covers the building, so two threads cannot build the same grammar twice. The
    // mutex is not recursive: a build function must not ask for a grammar of its own family.
    std::lock_guard<std::mutex> lock(mutex);
    // A new entry starts as null. If the building throws, the null stays and the next call tries
    // again.
    auto& p = grammars[&kind];
    if (!p) p = build(kind);
    // The reference remains valid after the lock is released, because entries are not removed or
    // replaced once built.
    return *p;
}

}  // namespace hsea_connection_kinds

// ---- point connections -----------------------------------------------------------------------------------

CHSEAPointTieConnection::CHSEAPointTieConnection(const SKind& kind, CMElement* pParent)
    : CHSEAConnection(kind.nType, kind.pszLabel, pParent), m_Kind(kind) {}

CHSEAPointTieConnection::~CHSEAPointTieConnection() = default;

// Optional fields take no room in the records of kinds that lack them, so the layout follows from
// the kind record. Switching a flag of an existing kind makes its saved records unreadable in the
// new layout.
void CHSEAPointTieConnection::Serialize(CArchive& ar) {
    CHSEAConnection::Serialize(ar);
    if (m_Kind.bSegment) {
        if (ar.IsStoring())
            ar << m_nSegment;
        else
            ar >> m_nSegment;
    }
    if (m_Kind.bRadius) {
        if (ar.IsStoring())
            ar << m_dEffectiveRadius;
        else
            ar >> m_dEffectiveRadius;
    }
    // The name, the basis and the impedance offset are stored whether or not the flag is set; only
    // the text format leaves them out.
    SerializeArchiveFlag(ar, m_bHasImpedance);
    if (ar.IsStoring())
        ar << m_strImpedanceName;
    else
        ar >> m_strImpedanceName;
    // The ribbed-shell point keeps its on-rib-array value right after the impedance name.
    if (m_Kind.eTail == CHSEAPointTieConnection::tailRibs) {
        if (ar.IsStoring())
            ar << m_nOnRibArray;
        else
            ar >> m_nOnRibArray;
    }
    hsea_connection_kinds::SerializeReals(ar, m_Offset);
    for (auto& row : m_Basis) hsea_connection_kinds::SerializeReals(ar, row);
    hsea_connection_kinds::SerializeReals(ar, m_ImpedanceOffset);
    // Both tailLocation and tailRibs have a location, so the test is against the one tail that has
    // none.
    if (m_Kind.eTail != CHSEAPointTieConnection::tailImpedance) hsea_connection_kinds::SerializeReals(ar, m_Location);
}

// Builds the steps in the order of the text, choosing them by the kind record. The two forms of
// the tail differ in where the closing braces stand: with tailImpedance the impedance part is
// simply optional, while in the other two a closing brace stands there even when the part is
// missing, and LOCATION follows it.
std::shared_ptr<const CHSEAPointTieConnection::Grammar> CHSEAPointTieConnection::BuildGrammar(const SKind& kind) {
    using T = CHSEAPointTieConnection;
    // A grammar of its own, so that both tails can use it. The steps below share its ownership,
    // which keeps it alive as long as the outer grammar.
    auto impedance = std::make_shared<Grammar>("\t");
    // The part, once begun, marks the connection as having an impedance.
    impedance
        ->Custom(
            [](CNeutralBlockWalk&, T& t) {
                t.m_bHasImpedance = true;
                return true;
            },
            [](std::string&, const T&, CString&, const std::string&, int) { return true; })
        .Field("IMPEDANCE", &T::m_strImpedanceName)
        .Punctuation("{")
        .Custom([](CNeutralBlockWalk& walk, T& t) { return NeutralFileReadBasis(walk, t.m_Basis); },
                [](std::string& out, const T& t, CString& strCause, const std::string& indent, int) {
                    return NeutralFileAppendBasis(out, t.m_Basis, strCause, indent);
                })
        .Tuple("OFFSET", &T::m_ImpedanceOffset, {0, 1, 2}, true)
        .End("\t}");
    auto g = std::make_shared<Grammar>("\t");
    // NODE entries come before the subsystem keyword, so this step must be added ahead of AddHead.
    if (kind.bNodes) hsea_connection_kinds::AddNodePrefix(*g, &T::m_dNode);
    hsea_connection_kinds::AddHead(*g, kind.pszSubsystem);
    if (kind.bSegment) g->Field("SEGMENT", &T::m_nSegment);
    if (kind.bRadius) g->Field("EFFECTIVE_RADIUS", &T::m_dEffectiveRadius);
    g->Tuple("OFFSET", &T::m_Offset, {0, 1, 2}, true);
    if (kind.eTail == CHSEAPointTieConnection::tailImpedance) {
        g->Custom(
             [](CNeutralBlockWalk&, T& t) {
                 // Must run before the optional part. The first step of that part sets the flag to
                 // true, so clearing it afterwards would lose an impedance that was just read.
                 t.m_bHasImpedance = false;
                 return true;
             },
             [](std::string&, const T&, CString&, const std::string&, int) { return true; })
            .When("IMPEDANCE", impedance, [](const T& t, int) { return t.m_bHasImpedance; });
    } else {
        // The impedance part, or a "}" standing in its place.
        g->Custom(
            [impedance](CNeutralBlockWalk& walk, T& t) {
                if (!walk.Next("IMPEDANCE or '}'")) return false;
                t.m_bHasImpedance = false;
                // The brace is used up, not handed back: it stands for the missing impedance part,
                // and LOCATION comes next. The block's own closing brace is still to follow.
                if (walk.Begins('}')) return true;
                if (!walk.Holds("IMPEDANCE")) return walk.Mismatch("IMPEDANCE or '}'");
                // The impedance grammar starts by reading this keyword itself, so it must get it
                // back.
                walk.HandBack();
                return impedance->ReadFrom(walk, t);
            },
            [impedance](std::string& out, const T& t, CString& strCause, const std::string& indent, int nVariant) {
                // Either branch ends with one closing brace, so LOCATION is written after the same
                // shape that the reader expects. Leaving the brace out when there is no impedance
                // would make the block unreadable.
                if (t.m_bHasImpedance) return impedance->WriteTo(out, t, strCause, indent, nVariant);
                out += indent + "}\n";
                return true;
            });
        g->Tuple("LOCATION", &T::m_Location, {0, 1, 2}, true);
        // Last in the text, although the archive keeps the value ahead of the offsets.
        if (kind.eTail == CHSEAPointTieConnection::tailRibs) g->Field("ON_RIB_ARRAY", &T::m_nOnRibArray);
    }
    g->End();
    return g;
}

// Connections with the same kind record share one grammar; the first one to read or write has it
// built.
const CHSEAPointTieConnection::Grammar& CHSEAPointTieConnection::GetGrammar() const {
    return hsea_connection_kinds::GrammarOfKind<Grammar>(m_Kind, &CHSEAPointTieConnection::BuildGrammar);
}

BOOL CHSEAPointTieConnection::ReadBlock(CNeutralFileTokenStream& stream) { return GetGrammar().Read(stream, *this); }

BOOL CHSEAPointTieConnection::AppendBlock(std::string& out, CString& strCause) const {
    return AppendKeyedBlock(out, m_Kind.pszKeyword, strCause,
                            [this](std::string& block, CString& cause) { return GetGrammar().Write(block, *this, cause); });
}

// Defines the kind record and the constructors and destructor of one class. The record has static
// storage, so its address can serve as the key of the grammar map. The arguments are variadic
// because the initializer contains commas. The name passed to the constructor is ignored in favour
// of the label.
#define KV_HSEA_POINT_CONNECTION_BODY(Class, ...)                                         \
    namespace {                                                                            \
    const CHSEAPointTieConnection::SKind kKindOf##Class{__VA_ARGS__};                      \
    }                                                                                      \
    Class::Class() : Class("", nullptr) {}                                                 \
    Class::Class(LPCTSTR, CMElement* pParent) : CHSEAPointTieConnection(kKindOf##Class, pParent) {} \
    Class::~Class() = default;

// The values are positional and must follow the order of the members of SKind. The last one
// chooses the tail: four kinds end with the optional impedance, the load shell point adds a
// location, and the ribbed-shell point adds the rib value as well. This kind shares its type code
// with the beam line connection, so the code alone does not tell the two apart.
KV_HSEA_POINT_CONNECTION_BODY(CHSEABeamPointConnection, CHSEAConnection::typeBeam, "Beam point connection",
                              "BEAM_POINT_CONNECTION", "BEAM", false, false, false, CHSEAPointTieConnection::tailImpedance)
KV_HSEA_POINT_CONNECTION_BODY(CHSEAShellPointConnection, CHSEAConnection::typeShellPoint, "Shell point connection",
                              "SHELL_POINT_CONNECTION", "SHELL", true, true, false, CHSEAPointTieConnection::tailImpedance)
KV_HSEA_POINT_CONNECTION_BODY(CHSEAShellMultipointAreaConnection, CHSEAConnection::typeShellMultipointArea,
                              "Shell multipoint-area connection", "SHELL_MULTIPOINT_AREA_CONNECTION", "SHELL", false,
                              true, false, CHSEAPointTieConnection::tailImpedance)
KV_HSEA_POINT_CONNECTION_BODY(CHSEALoadBeamPointConnection, CHSEAConnection::typeLoadBeamPoint,
                              "Load beam point connection", "LOAD_BEAM_POINT_CONNECTION", "BEAM", false, false, true,
                              CHSEAPointTieConnection::tailImpedance)
KV_HSEA_POINT_CONNECTION_BODY(CHSEALoadShellPointConnection, CHSEAConnection::typeLoadShellPoint,
                              "Load shell point connection", "LOAD_SHELL_POINT_CONNECTION", "SHELL", false, true, false,
                              CHSEAPointTieConnection::tailLocation)
KV_HSEA_POINT_CONNECTION_BODY(CHSEALoadRibbedShellPointConnection, CHSEAConnection::typeLoadRibbedShellPoint,
                              "Load ribbed-shell point connection", "LOAD_RIBBED_SHELL_POINT_CONNECTION", "SHELL",
                              false, true, false, CHSEAPointTieConnection::tailRibs)

// ---- area connections ------------------------------------------------------------------------------------

CHSEAAreaTieConnection::CHSEAAreaTieConnection(const SKind& kind, CMElement* pParent)
    : CHSEAConnection(kind.nType, kind.pszLabel, pParent), m_Kind(kind) {}

CHSEAAreaTieConnection::~CHSEAAreaTieConnection() = default;

// The face number leads the record, and only for kinds that have one. SerializeArchiveFlag handles
// both directions itself, which is why the plain values are split around its calls: each flag
// stands directly before its decibel value. The location comes last here, but before the diffuse
// options in the text.
void CHSEAAreaTieConnection::Serialize(CArchive& ar) {
    CHSEAConnection::Serialize(ar);
    if (ar.IsStoring()) {
        if (m_Kind.bFaceNumber) ar << m_nFaceNumber;
        ar << m_nSide << m_dAngle << m_dAreaFraction << m_dPerimeterFraction;
    } else {
        if (m_Kind.bFaceNumber) ar >> m_nFaceNumber;
        ar >> m_nSide >> m_dAngle >> m_dAreaFraction >> m_dPerimeterFraction;
    }
    SerializeArchiveFlag(ar, m_bBafflingApply);
    if (ar.IsStoring())
        ar << m_dBafflingDb;
    else
        ar >> m_dBafflingDb;
    SerializeArchiveFlag(ar, m_bBoundaryApply);
    if (ar.IsStoring())
        ar << m_dBoundaryDb;
    else
        ar >> m_dBoundaryDb;
    hsea_connection_kinds::SerializeReals(ar, m_Location);
}

// Apart from the face number and the closing SPL part, the area kinds share all steps. Those from
// DIFFUSE_OPTIONS on are required, so a block without them is not accepted.
std::shared_ptr<const CHSEAAreaTieConnection::Grammar> CHSEAAreaTieConnection::BuildGrammar(const SKind& kind) {
    using T = CHSEAAreaTieConnection;
    auto g = std::make_shared<Grammar>("\t");
    hsea_connection_kinds::AddHead(*g, kind.pszSubsystem);
    if (kind.bFaceNumber) g->Field("FACE_NUMBER", &T::m_nFaceNumber);
    g->Custom(
         [](CNeutralBlockWalk& walk, T& t) {
             // The word becomes a sign: POSITIVE is kept as 1 and NEGATIVE as -1. Any other word
             // fails the read.
             if (!walk.Keyword("SIDE") || !walk.Next("the value of SIDE")) return false;
             if (walk.Holds("POSITIVE"))
                 t.m_nSide = 1;
             else if (walk.Holds("NEGATIVE"))
                 t.m_nSide = -1;
             else
                 return walk.Mismatch("POSITIVE or NEGATIVE");
             return true;
         },
         [](std::string& out, const T& t, CString& strCause, const std::string& indent, int) {
             // The text has words for 1 and -1 only. A side of 0, for example, fails with "SIDE:
             // the side 0 is neither POSITIVE nor NEGATIVE" instead of being written as one of the
             // two.
             if (t.m_nSide != 1 && t.m_nSide != -1) {
                 strCause = "SIDE: the side " + CString(std::to_string(t.m_nSide)) + " is neither POSITIVE nor NEGATIVE";
                 return false;
             }
             out += indent + (t.m_nSide == 1 ? "SIDE\tPOSITIVE\n" : "SIDE\tNEGATIVE\n");
             return true;
         })
        .Field("ANGLE", &T::m_dAngle)
        .Tuple("LOCATION", &T::m_Location, {0, 1, 2}, true)
        .Keyword("DIFFUSE_OPTIONS")
        .Punctuation("{")
        .Field("RADIATING_AREA_FRACTION", &T::m_dAreaFraction)
        .Field("RADIATING_PERIMETER_FRACTION", &T::m_dPerimeterFraction)
        .Keyword("BAFFLING")
        .Punctuation("{")
        .Flag("APPLY_CORRECTION", &T::m_bBafflingApply)
        .FalseFirst()
        .Field("CORRECTION_DB", &T::m_dBafflingDb)
        .Punctuation("}")
        .Keyword("BOUNDARY_CONDITION")
        .Punctuation("{")
        .Flag("APPLY_CORRECTION", &T::m_bBoundaryApply)
        .FalseFirst()
        .Field("CORRECTION_DB", &T::m_dBoundaryDb)
        .Punctuation("}")
        .Punctuation("}");
    if (kind.bSplTail) {
        // OVERRRIDE_SPL_DIST (so spelled) ktrue|kfalse SPL_DIST x UD_RLF y: read, not kept.
        g->Custom(
            [](CNeutralBlockWalk& walk, T&) {
                if (!walk.Next("OVERRRIDE_SPL_DIST or '}'")) return false;
                // The part is optional. The brace found in its place closes the block and goes
                // back to the closing step.
                if (walk.Begins('}')) {
                    walk.HandBack();
                    return true;
                }
                if (!walk.Holds("OVERRRIDE_SPL_DIST")) return walk.Mismatch("OVERRRIDE_SPL_DIST or '}'");
                if (!walk.Next("the value of OVERRRIDE_SPL_DIST")) return false;
                if (!walk.Holds("ktrue") && !walk.Holds("kfalse")) return walk.Mismatch("ktrue or kfalse");
                // Only the keywords are checked here; the two values may be any token, as they are
                // not stored. The write step appends nothing, so a block that is read and written
                // again no longer has this part, which the reader accepts.
                return walk.Keyword("SPL_DIST") && walk.Next("the value of SPL_DIST") && walk.Keyword("UD_RLF") &&
                       walk.Next("the value of UD_RLF");
            },
            [](std::string&, const T&, CString&, const std::string&, int) { return true; });
    }
    g->End();
    return g;
}

const CHSEAAreaTieConnection::Grammar& CHSEAAreaTieConnection::GetGrammar() const {
    return hsea_connection_kinds::GrammarOfKind<Grammar>(m_Kind, &CHSEAAreaTieConnection::BuildGrammar);
}

BOOL CHSEAAreaTieConnection::ReadBlock(CNeutralFileTokenStream& stream) { return GetGrammar().Read(stream, *this); }

BOOL CHSEAAreaTieConnection::AppendBlock(std::string& out, CString& strCause) const {
    return AppendKeyedBlock(out, m_Kind.pszKeyword, strCause,
                            [this](std::string& block, CString& cause) { return GetGrammar().Write(block, *this, cause); });
}

// Works like the macro for the point kinds. The class name is pasted into the name of the record,
// so all records can stand in the same unnamed namespace without clashing.
#define KV_HSEA_AREA_CONNECTION_BODY(Class, ...)                                          \
    namespace {                                                                            \
    const CHSEAAreaTieConnection::SKind kKindOf##Class{__VA_ARGS__};                       \
    }                                                                                      \
    Class::Class() : Class("", nullptr) {}                                                 \
    Class::Class(LPCTSTR, CMElement* pParent) : CHSEAAreaTieConnection(kKindOf##Class, pParent) {} \
    Class::~Class() = default;

// Both sink kinds carry type codes that AttachToJunction turns away, so it does not add their
// subsystems to a junction. The two load kinds go through the normal lookup.
KV_HSEA_AREA_CONNECTION_BODY(CHSEASinkShellAreaConnection, CHSEAConnection::typeSinkShellArea,
                             "Sink shell area connection", "SINK_SHELL_AREA_CONNECTION", "SHELL", false, true)
KV_HSEA_AREA_CONNECTION_BODY(CHSEASinkCavityAreaConnection, CHSEAConnection::typeSinkCavityArea,
                             "Sink cavity area connection", "SINK_CAVITY_AREA_CONNECTION", "CAVITY", false, false)
KV_HSEA_AREA_CONNECTION_BODY(CHSEALoadShellAreaConnection, CHSEAConnection::typeLoadShellArea,
                             "Load shell area connection", "LOAD_SHELL_AREA_CONNECTION", "SHELL", false, false)
KV_HSEA_AREA_CONNECTION_BODY(CHSEALoadCavityAreaConnection, CHSEAConnection::typeLoadCavityArea,
                             "Load cavity area connection", "LOAD_CAVITY_AREA_CONNECTION", "CAVITY", true, false)

// ---- connections with one value or none ------------------------------------------------------------------

CHSEAScalarConnection::CHSEAScalarConnection(const SKind& kind, CMElement* pParent)
    : CHSEAConnection(kind.nType, kind.pszLabel, pParent), m_Kind(kind) {}

CHSEAScalarConnection::~CHSEAScalarConnection() = default;

void CHSEAScalarConnection::Serialize(CArchive& ar) {
    CHSEAConnection::Serialize(ar);
    // Kinds with neither a width nor a radius end with the base record, both when storing and when
    // loading. A field added below this line would reach only the other kinds.
    if (m_Kind.eValue != valueWidth && m_Kind.eValue != CHSEAScalarConnection::valueRadius) return;
    if (ar.IsStoring())
        ar << m_dValue;
    else
        ar >> m_dValue;
}

// m_dValue serves as width or radius, and the kind decides the keyword it stands under. For a
// cavity point the text is NODE, CAVITY, CONNECTED_TO, EFFECTIVE_RADIUS and the closing brace; for
// a cavity line it is CAVITY, CONNECTED_TO, EFFECTIVE_WIDTH and the brace.
std::shared_ptr<const CHSEAScalarConnection::Grammar> CHSEAScalarConnection::BuildGrammar(const SKind& kind) {
    using T = CHSEAScalarConnection;
    auto g = std::make_shared<Grammar>("\t");
    if (kind.eValue == CHSEAScalarConnection::valueRadius) hsea_connection_kinds::AddNodePrefix(*g, &T::m_dNode);
    hsea_connection_kinds::AddHead(*g, kind.pszSubsystem);
    if (kind.eValue == CHSEAScalarConnection::valueWidth) g->Field("EFFECTIVE_WIDTH", &T::m_dValue);
    if (kind.eValue == CHSEAScalarConnection::valueRadius) g->Field("EFFECTIVE_RADIUS", &T::m_dValue);
    if (kind.eValue == CHSEAScalarConnection::valueFace) {
        g->Custom(
            [](CNeutralBlockWalk& walk, T& t) {
                if (!walk.Next("FACE_NUMBER or '}'")) return false;
                // FACE_NUMBER may be absent, and the field then keeps the value it had. Any other
                // token is handed back, not just a brace, and the closing step decides whether it
                // fits.
                if (!walk.Holds("FACE_NUMBER")) {
                    walk.HandBack();
                    return true;
                }
                // Signed works on the token already taken, so the value has to be fetched first;
                // Real, used for NODE, fetches its own.
                if (!walk.Next("the value of FACE_NUMBER")) return false;
                return walk.Signed("FACE_NUMBER", t.m_nFaceNumber);
            },
            [](std::string& out, const T& t, CString&, const std::string& indent, int) {
                // -1 stands for no face number and writes no line; 2 writes "FACE_NUMBER" and 2. A
                // file that gives -1 is therefore written back without the line.
                if (t.m_nFaceNumber != -1) out += indent + "FACE_NUMBER\t" + std::to_string(t.m_nFaceNumber) + "\n";
                return true;
            });
    }
    g->End();
    return g;
}

const CHSEAScalarConnection::Grammar& CHSEAScalarConnection::GetGrammar() const {
    return hsea_connection_kinds::GrammarOfKind<Grammar>(m_Kind, &CHSEAScalarConnection::BuildGrammar);
}

BOOL CHSEAScalarConnection::ReadBlock(CNeutralFileTokenStream& stream) { return GetGrammar().Read(stream, *this); }

BOOL CHSEAScalarConnection::AppendBlock(std::string& out, CString& strCause) const {
    return AppendKeyedBlock(out, m_Kind.pszKeyword, strCause,
                            [this](std::string& block, CString& cause) { return GetGrammar().Write(block, *this, cause); });
}

// The same pattern for the scalar family, whose record ends with the choice of value in place of
// flags and a tail.
#define KV_HSEA_SCALAR_CONNECTION_BODY(Class, ...)                                        \
    namespace {                                                                            \
    const CHSEAScalarConnection::SKind kKindOf##Class{__VA_ARGS__};                        \
    }                                                                                      \
    Class::Class() : Class("", nullptr) {}                                                 \
    Class::Class(LPCTSTR, CMElement* pParent) : CHSEAScalarConnection(kKindOf##Class, pParent) {} \
    Class::~Class() = default;

// The last entry picks the one extra value. Kinds with valueNone have a block of just the
// subsystem and the junction name.
KV_HSEA_SCALAR_CONNECTION_BODY(CHSEACavityPointConnection, CHSEAConnection::typeCavityPoint, "Cavity point connection",
                               "CAVITY_POINT_CONNECTION", "CAVITY", CHSEAScalarConnection::valueRadius)
KV_HSEA_SCALAR_CONNECTION_BODY(CHSEADuctPointConnection, CHSEAConnection::typeDuctPoint, "Duct point connection",
                               "DUCT_POINT_CONNECTION", "DUCT", CHSEAScalarConnection::valueRadius)
KV_HSEA_SCALAR_CONNECTION_BODY(CHSEACavityLineConnection, CHSEAConnection::typeCavityLine, "Cavity line connection",
                               "CAVITY_LINE_CONNECTION", "CAVITY", CHSEAScalarConnection::valueWidth)
KV_HSEA_SCALAR_CONNECTION_BODY(CHSEADuctLineConnection, CHSEAConnection::typeDuctLine, "Duct line connection",
                               "DUCT_LINE_CONNECTION", "DUCT", CHSEAScalarConnection::valueWidth)
KV_HSEA_SCALAR_CONNECTION_BODY(CHSEACavityAreaConnection, CHSEAConnection::typeCavityArea, "Cavity area connection",
                               "CAVITY_AREA_CONNECTION", "CAVITY", CHSEAScalarConnection::valueFace)
KV_HSEA_SCALAR_CONNECTION_BODY(CHSEAShellAreaConnection, CHSEAConnection::typeShellArea, "Shell area connection",
                               "SHELL_AREA_CONNECTION", "SHELL", CHSEAScalarConnection::valueNone)
KV_HSEA_SCALAR_CONNECTION_BODY(CHSEASinkBeamLineConnection, CHSEAConnection::typeSinkBeamLine,
                               "Sink beam line connection", "SINK_BEAM_LINE_CONNECTION", "BEAM", CHSEAScalarConnection::valueNone)
KV_HSEA_SCALAR_CONNECTION_BODY(CHSEALoadBeamLineConnection, CHSEAConnection::typeLoadBeamLine,
                               "Load beam line connection", "LOAD_BEAM_LINE_CONNECTION", "BEAM", CHSEAScalarConnection::valueNone)

// ---- the indirect user-defined junction -------------------------------------------------------------------

bool ReadUnsupportedBlock(CNeutralFileTokenStream& stream, UINT nMessage) {
    // The user is told first and the block is then skipped. A well-formed block still gives true,
    // so an unsupported junction does not by itself stop the reading of the file.
    ShowImportError(nMessage);
    CNeutralBlockWalk walk(stream);
    // Counts the block's own opening brace, which must have been taken before the call. The tokens
    // "{ } }" take the depth to 2, 1 and 0, and the last brace ends the block.
    int nDepth = 1;
    for (;;) {
        if (!walk.Next("'{' or '}'")) return false;
        if (walk.strToken.IsEmpty()) continue;
        if (walk.Begins('{')) {
            ++nDepth;
        } else if (walk.Begins('}')) {
            if (--nDepth == 0) return true;
        } else {
            // Only braces may stand inside, nested or not. Any other token is a mismatch, so a
            // block with real content is refused and not skipped.
            return walk.Mismatch("an empty block");
        }
    }
}

CHSEAIndirectUserDefinedJunction::CHSEAIndirectUserDefinedJunction() : CHSEAIndirectUserDefinedJunction("", nullptr) {}
// Unlike the other kinds here, this one keeps the name it is given, because the name is part of
// its heading in the file.
CHSEAIndirectUserDefinedJunction::CHSEAIndirectUserDefinedJunction(LPCTSTR lpszName, CMElement* pParent)
    : CHSEAConnection(typeIndirectUserDefined, lpszName, pParent) {}
CHSEAIndirectUserDefinedJunction::~CHSEAIndirectUserDefinedJunction() = default;

void CHSEAIndirectUserDefinedJunction::Serialize(CArchive& ar) { CHSEAConnection::Serialize(ar); }

BOOL CHSEAIndirectUserDefinedJunction::ReadBlock(CNeutralFileTokenStream& stream) {
    return ReadUnsupportedBlock(stream, IDS_MODEL_INDIRECT_JUNCTION);
}

// AppendKeyedBlock does not fit, as the quoted name stands between the keyword and the brace. The
// text is appended only after quoting has succeeded, so a failure leaves the output as it was. The
// empty block written here is one that ReadUnsupportedBlock accepts, but the subsystem and
// junction names are not part of it.
BOOL CHSEAIndirectUserDefinedJunction::AppendBlock(std::string& out, CString& strCause) const {
    CString strQuoted;
    if (!NeutralFileQuoteText(GetName(), strQuoted, strCause)) {
        strCause = "the indirect user-defined junction \"" + GetName() + "\": " + strCause;
        return FALSE;
    }
    out += std::string("INDIRECT_USER_DEFINED_JUNCTION\t") + strQuoted.GetString() + "\t{\n}\n";
    return TRUE;
}
