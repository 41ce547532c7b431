/*
 * Reads, writes and archives junctions that are placed by node numbers: a list of them, or a
 * single one. Each of the two families has one grammar that serves both directions of the text
 * form: ReadBlock clears the flag of the optional part and runs the grammar over the tokens, and
 * AppendBlock runs it again to produce text under the keyword the concrete constructor passed up.
 * The archive path through Serialize is separate from the grammars and also carries values that
 * the text leaves out. Lengths are not stored but computed on request from the node set of the
 * junction's document.
 */
#include "model/HSEAMultiportJunctions.h"

#include <cmath>
#include <memory>
#include <unordered_set>

#include "import/ImportMessage.h"
#include "import/ModelElement.h"
#include "model/BlockGrammar.h"
#include "model/HSEANeutralFile.h"
#include "model/HSEANode.h"
#include "platform/base/Archive.h"

// The intermediate classes are declared dynamic only: their constructors are protected and an
// archive never has to create one. The serial classes have the default constructor that creation
// from an archive needs.
IMPLEMENT_DYNAMIC(CHSEALineImpedanceJunction, CHSEAJunction)
IMPLEMENT_SERIAL(CHSEAMultiportLineJunction, CHSEALineImpedanceJunction, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CHSEAMultiportCircleJunction, CHSEALineImpedanceJunction, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_DYNAMIC(CHSEABasisJunction, CHSEAJunction)
IMPLEMENT_DYNAMIC(CHSEAMultipointJunction, CHSEABasisJunction)
IMPLEMENT_SERIAL(CHSEAMultiportMultipointLineJunction, CHSEAMultipointJunction, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CHSEAMultiportMultipointCircleJunction, CHSEAMultipointJunction, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CHSEAMultiportMultipointAreaJunction, CHSEAMultipointJunction, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CHSEAMultiportPointJunction, CHSEABasisJunction, VERSIONABLE_SCHEMA | 1)

namespace hsea_multiport_junctions {

// Writes the count and then the numbers, so { 3 4 7 } is stored as 3, 3, 4, 7. LoadNodes relies on
// this order and on the count being a DWORD.
void StoreNodes(CArchive& ar, const std::vector<int>& nodes) {
    ar << static_cast<DWORD>(nodes.size());
    for (int n : nodes) ar << n;
}

void LoadNodes(CArchive& ar, std::vector<int>& nodes) {
    nodes.clear();
    // The 4 is the size in bytes of one stored node number. Clearing before resizing sets all
    // elements to 0, so if the reading breaks off partway no number of the earlier list is left
    // behind.
    nodes.resize(ReadCheckedCount(ar, 4));
    for (int& n : nodes) ar >> n;
}

// NODES_LIST { n ... }: a token that is no number repeats the number before it (0 before any).
bool ReadNodeList(CNeutralBlockWalk& walk, std::vector<int>& nodes) {
    // The checks run from left to right and stop at the first that fails, so without the keyword
    // or the brace the list in nodes stays as it was.
    return walk.Keyword("NODES_LIST") && walk.Punctuation('{') &&
           NeutralFileReadIntegers(walk, nodes, "a node of ", "NODES_LIST", " or '}'");
}

// Each number brings its own leading blank, so { 3 4 7 } comes out as "NODES_LIST", a tab and "{ 3
// 4 7 }", and an empty list as "{ }".
void AppendNodeList(std::string& out, const std::string& indent, const std::vector<int>& nodes) {
    out += indent + "NODES_LIST\t{";
    for (int n : nodes) out += " " + std::to_string(n);
    out += " }\n";
}

// A flag that the part of the block it stands for was read; writes nothing.
template <class T>
void MarkPart(TNeutralBlockGrammar<T>& part, bool T::* pFlag) {
    // The reader takes no token and succeeds, so the mark can stand before the part's first
    // keyword without changing what is accepted. The writer is there only because a custom item
    // needs both directions.
    part.Custom(
        [pFlag](CNeutralBlockWalk&, T& t) {
            t.*pFlag = true;
            return true;
        },
        [](std::string&, const T&, CString&, const std::string&, int) { return true; });
}

}  // namespace hsea_multiport_junctions

// Looks up all nodes first and then adds up the pairs. Nodes at (0,0,0), (3,4,0) and (3,4,2) give
// 5 + 2 = 7.
double MeasureAlongNodes(const CHSEAJunction& junction, const std::vector<int>& nodes) {
    CHSEANeutralFile* pDocument = junction.GetNeutralFile();
    if (!pDocument) return 0.0;
    // Asked for before the number of nodes is tested, so a missing node set is reported even for a
    // junction with fewer than two nodes.
    CHSEANode* pNodeSet = pDocument->GetNodeSet(TRUE);
    if (!pNodeSet || nodes.size() < 2) return 0.0;
    // Each node is looked up once, and each missing number reported once.
    std::vector<int> index(nodes.size(), -1);
    std::unordered_set<int> missing;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        // With { 3 9 4 9 } and no node 9, the first lookup of 9 reports it and puts it in the set;
        // the second lookup finds it there and stays silent.
        const bool bReport = missing.count(nodes[i]) == 0;
        index[i] = pNodeSet->FindNodeIndex(static_cast<UINT>(nodes[i]), bReport);
        if (index[i] < 0) missing.insert(nodes[i]);
    }
    double dSum = 0.0;
    for (std::size_t i = 0; i + 1 < nodes.size(); ++i) {
        const int a = index[i], b = index[i + 1];
        // A missing node drops both pairs it belongs to, and its neighbours are not joined across
        // it: { 3 9 4 } without node 9 gives 0, not the distance from 3 to 4.
        if (a < 0 || b < 0) continue;
        const double dx = pNodeSet->GetNodeX(b) - pNodeSet->GetNodeX(a);
        const double dy = pNodeSet->GetNodeY(b) - pNodeSet->GetNodeY(a);
        const double dz = pNodeSet->GetNodeZ(b) - pNodeSet->GetNodeZ(a);
        dSum += std::sqrt(dx * dx + dy * dy + dz * dz);
    }
    return dSum;
}

// ---- line-impedance family -----------------------------------------------------------------------

CHSEALineImpedanceJunction::CHSEALineImpedanceJunction(int nType, const char* pszKeyword, LPCTSTR lpszName,
                                                       CMElement* pParent)
    : CHSEAJunction(nType, lpszName, pParent), m_pszKeyword(pszKeyword) {}

CHSEALineImpedanceJunction::~CHSEALineImpedanceJunction() = default;

// Storing and loading must name the same values in the same order, as the archive holds no field
// names.
void CHSEALineImpedanceJunction::Serialize(CArchive& ar) {
    CHSEAJunction::Serialize(ar);
    if (ar.IsStoring()) {
        const SHSEALineImpedance& impedance = m_Impedance.Get();
        hsea_multiport_junctions::StoreNodes(ar, m_Nodes);
        // The flag is stored apart from the values, so a junction whose flag is off keeps its
        // impedance name, angle and offsets through the archive, although its text block leaves
        // the whole part out.
        SerializeArchiveFlag(ar, m_bHasLineImpedance);
        ar << impedance.strName << impedance.dAngle << impedance.offset[1] << impedance.offset[2] << m_strRefSubsystem;
        return;
    }
    hsea_multiport_junctions::LoadNodes(ar, m_Nodes);
    SerializeArchiveFlag(ar, m_bHasLineImpedance);
    SHSEALineImpedance stored;
    ar >> stored.strName >> stored.dAngle >> stored.offset[1] >> stored.offset[2] >> m_strRefSubsystem;
    // Makes the impedance only if it exists already or a stored value is not empty or zero, so
    // loading plain junctions does not create one for each. An impedance that exists is
    // overwritten even by empty values, or its old ones would survive the load.
    if (m_Impedance.IsMade() || !stored.strName.IsEmpty() || !IsPositiveZero(stored.dAngle) ||
        !IsPositiveZero(stored.offset[1]) || !IsPositiveZero(stored.offset[2])) {
        // Component 0 is not in the archive. It is carried over from the present impedance because
        // the next line replaces the whole struct.
        stored.offset[0] = m_Impedance.Get().offset[0];
        m_Impedance.Own() = std::move(stored);
    }
}

const TNeutralBlockGrammar<CHSEALineImpedanceJunction>& CHSEALineImpedanceJunction::Grammar() {
    using T = CHSEALineImpedanceJunction;
    using G = TNeutralBlockGrammar<T>;
    // Built on the first call and then shared by all junctions of the family, so it must hold no
    // state of a single junction: the callbacks get the junction as t. They capture the inner
    // grammars by shared pointer, which keeps those alive as long as the outer one.
    static const G grammar = [] {
        // The part reads into the impedance, made when the part is met; it is written one
        // indent in, up to its "}" at the indent of the block's items.
        using S = SHSEALineImpedance;
        auto part = std::make_shared<TNeutralBlockGrammar<S>>("");
        part->Field("LINE_IMPEDANCE", &S::strName)
            .Punctuation("{")
            .Field("ANGLE", &S::dAngle)
            .Tuple("OFFSET", &S::offset, {1, 2}, true);
        // The reference subsystem is a member of the junction and not of the impedance struct, so
        // it needs a grammar of its own type. Its "}" closes the "{" opened by the part above,
        // which is why the two have to run in this order.
        auto reference = std::make_shared<G>("");
        reference->Field("REF_SUBSYSTEM", &T::m_strRefSubsystem).End("}");
        auto impedance = std::make_shared<G>("\t");
        hsea_multiport_junctions::MarkPart(*impedance, &T::m_bHasLineImpedance);
        impedance->Custom(
            [part, reference](CNeutralBlockWalk& walk, T& t) {
                // The reference is read only if the impedance was read, since otherwise the walk
                // would not stand at REF_SUBSYSTEM.
                return part->ReadFrom(walk, t.m_Impedance.Own()) && reference->ReadFrom(walk, t);
            },
            [part, reference](std::string& out, const T& t, CString& strCause, const std::string& indent, int nVariant) {
                // Writes what Get() gives, so a junction on which only the flag was set still gets
                // a LINE_IMPEDANCE part.
                return part->WriteTo(out, t.m_Impedance.Get(), strCause, indent, nVariant) &&
                       reference->WriteTo(out, t, strCause, indent, nVariant);
            });
        G g("\t");
        // The node list is required, because its reader fails without the keyword, while the
        // impedance after it is optional. On writing, the flag decides whether the part appears,
        // whatever values the impedance holds.
        g.Custom([](CNeutralBlockWalk& walk, T& t) { return hsea_multiport_junctions::ReadNodeList(walk, t.m_Nodes); },
                 [](std::string& out, const T& t, CString&, const std::string& indent, int) {
                     hsea_multiport_junctions::AppendNodeList(out, indent, t.m_Nodes);
                     return true;
                 })
            .When("LINE_IMPEDANCE", impedance, [](const T& t, int) { return t.m_bHasLineImpedance; })
            .End();
        return g;
    }();
    return grammar;
}

BOOL CHSEALineImpedanceJunction::ReadBlock(CNeutralFileTokenStream& stream) {
    // The grammar can only turn the flag on. Without this line, a junction read a second time from
    // a block with no LINE_IMPEDANCE would still claim to have one.
    m_bHasLineImpedance = false;
    return Grammar().Read(stream, *this);
}

BOOL CHSEALineImpedanceJunction::AppendBlock(std::string& out, CString& strCause) const {
    return AppendHeadedBlock(out, m_pszKeyword, strCause,
                             [this](std::string& block, CString& cause) { return Grammar().Write(block, *this, cause); });
}

// Delegates with an empty name and no parent; an object created from an archive gets its values
// afterwards, from Serialize.
CHSEAMultiportLineJunction::CHSEAMultiportLineJunction() : CHSEAMultiportLineJunction("", nullptr) {}
// The base class keeps the keyword as a bare pointer, so it has to be text that outlives the
// junction, as a string literal does. This holds for the other concrete constructors too.
CHSEAMultiportLineJunction::CHSEAMultiportLineJunction(LPCTSTR lpszName, CMElement* pParent)
    : CHSEALineImpedanceJunction(typeLine, "MULTIPORT_LINE_JUNCTION", lpszName, pParent) {}
CHSEAMultiportLineJunction::~CHSEAMultiportLineJunction() = default;
// Measured anew on each call, so changes to the list or to the node coordinates show at once. The
// record of missing numbers lasts for one call only, so a further call reports them again.
double CHSEAMultiportLineJunction::GetLength() const { return MeasureAlongNodes(*this, Nodes()); }

CHSEAMultiportCircleJunction::CHSEAMultiportCircleJunction() : CHSEAMultiportCircleJunction("", nullptr) {}
CHSEAMultiportCircleJunction::CHSEAMultiportCircleJunction(LPCTSTR lpszName, CMElement* pParent)
    : CHSEALineImpedanceJunction(typeCircle, "MULTIPORT_CIRCLE_JUNCTION", lpszName, pParent) {}
CHSEAMultiportCircleJunction::~CHSEAMultiportCircleJunction() = default;

// ---- basis family ------------------------------------------------------------------------------------

CHSEABasisJunction::CHSEABasisJunction(int nType, const char* pszKeyword, LPCTSTR lpszName, CMElement* pParent)
    : CHSEAJunction(nType, lpszName, pParent), m_pszKeyword(pszKeyword) {}

CHSEABasisJunction::~CHSEABasisJunction() = default;

// Derived classes call this after their own node data, on storing and on loading alike. The name
// and the 9 + 3 = 12 numbers follow whether or not the flag is set, so the layout does not depend
// on it.
void CHSEABasisJunction::SerializeImpedance(CArchive& ar) {
    SerializeArchiveFlag(ar, m_bHasImpedance);
    if (ar.IsStoring()) {
        ar << m_strImpedanceName;
        for (const auto& row : m_Basis)
            for (double d : row) ar << d;
        for (double d : m_Offset) ar << d;
        return;
    }
    ar >> m_strImpedanceName;
    for (auto& row : m_Basis)
        for (double& d : row) ar >> d;
    for (double& d : m_Offset) ar >> d;
}

const TNeutralBlockGrammar<CHSEABasisJunction>& CHSEABasisJunction::Grammar() {
    using T = CHSEABasisJunction;
    using G = TNeutralBlockGrammar<T>;
    static const G grammar = [] {
        // The impedance name, basis and offset are all members of the junction, so one inner
        // grammar both opens and closes the braces here, unlike in the line-impedance family.
        auto impedance = std::make_shared<G>("\t");
        hsea_multiport_junctions::MarkPart(*impedance, &T::m_bHasImpedance);
        impedance->Field("IMPEDANCE", &T::m_strImpedanceName)
            .Punctuation("{")
            .Custom([](CNeutralBlockWalk& walk, T& t) { return NeutralFileReadBasis(walk, t.m_Basis); },
                    [](std::string& out, const T& t, CString& strCause, const std::string& indent, int) {
                        return NeutralFileAppendBasis(out, t.m_Basis, strCause, indent);
                    })
            .Tuple("OFFSET", &T::m_Offset)
            .End("\t}");
        G g("\t");
        // The virtual calls let one shared grammar serve both forms of the node part: a NODES_LIST
        // for the multipoint junctions and a single NODE for the point junction.
        g.Custom([](CNeutralBlockWalk& walk, T& t) { return t.ReadNodes(walk); },
                 [](std::string& out, const T& t, CString&, const std::string& indent, int) {
                     return t.AppendNodes(out, indent);
                 })
            .When("IMPEDANCE", impedance, [](const T& t, int) { return t.m_bHasImpedance; })
            .End();
        return g;
    }();
    return grammar;
}

BOOL CHSEABasisJunction::ReadBlock(CNeutralFileTokenStream& stream) {
    // Cleared first because a block without IMPEDANCE has nothing that would turn off a flag left
    // from an earlier read.
    m_bHasImpedance = false;
    return Grammar().Read(stream, *this);
}

BOOL CHSEABasisJunction::AppendBlock(std::string& out, CString& strCause) const {
    return AppendHeadedBlock(out, m_pszKeyword, strCause,
                             [this](std::string& block, CString& cause) { return Grammar().Write(block, *this, cause); });
}

CHSEAMultipointJunction::CHSEAMultipointJunction(int nType, const char* pszKeyword, LPCTSTR lpszName,
                                                 CMElement* pParent)
    : CHSEABasisJunction(nType, pszKeyword, lpszName, pParent) {}

CHSEAMultipointJunction::~CHSEAMultipointJunction() = default;

// Calls CHSEAJunction directly, as the basis class has no Serialize of its own and offers
// SerializeImpedance instead. The impedance has to come last in both directions.
void CHSEAMultipointJunction::Serialize(CArchive& ar) {
    CHSEAJunction::Serialize(ar);
    if (ar.IsStoring()) {
        hsea_multiport_junctions::StoreNodes(ar, m_Nodes);
        // The auxiliary value lives only in the archive: the text block neither reads nor writes
        // it, so a junction newly read from text has 0.
        ar << m_nAuxiliary;
    } else {
        hsea_multiport_junctions::LoadNodes(ar, m_Nodes);
        ar >> m_nAuxiliary;
    }
    SerializeImpedance(ar);
}

bool CHSEAMultipointJunction::ReadNodes(CNeutralBlockWalk& walk) {
    return hsea_multiport_junctions::ReadNodeList(walk, m_Nodes);
}

bool CHSEAMultipointJunction::AppendNodes(std::string& out, const std::string& indent) const {
    hsea_multiport_junctions::AppendNodeList(out, indent, m_Nodes);
    return true;
}

CHSEAMultiportMultipointLineJunction::CHSEAMultiportMultipointLineJunction()
    : CHSEAMultiportMultipointLineJunction("", nullptr) {}
CHSEAMultiportMultipointLineJunction::CHSEAMultiportMultipointLineJunction(LPCTSTR lpszName, CMElement* pParent)
    : CHSEAMultipointJunction(typeMultipointLine, "MULTIPORT_MULTIPOINT_LINE_JUNCTION", lpszName, pParent) {}
CHSEAMultiportMultipointLineJunction::~CHSEAMultiportMultipointLineJunction() = default;
double CHSEAMultiportMultipointLineJunction::GetLength() const { return MeasureAlongNodes(*this, Nodes()); }

CHSEAMultiportMultipointCircleJunction::CHSEAMultiportMultipointCircleJunction()
    : CHSEAMultiportMultipointCircleJunction("", nullptr) {}
CHSEAMultiportMultipointCircleJunction::CHSEAMultiportMultipointCircleJunction(LPCTSTR lpszName, CMElement* pParent)
    : CHSEAMultipointJunction(typeMultipointCircle, "MULTIPORT_MULTIPOINT_CIRCLE_JUNCTION", lpszName, pParent) {}
CHSEAMultiportMultipointCircleJunction::~CHSEAMultiportMultipointCircleJunction() = default;

CHSEAMultiportMultipointAreaJunction::CHSEAMultiportMultipointAreaJunction()
    : CHSEAMultiportMultipointAreaJunction("", nullptr) {}
CHSEAMultiportMultipointAreaJunction::CHSEAMultiportMultipointAreaJunction(LPCTSTR lpszName, CMElement* pParent)
    : CHSEAMultipointJunction(typeMultipointArea, "MULTIPORT_MULTIPOINT_AREA_JUNCTION", lpszName, pParent) {}
CHSEAMultiportMultipointAreaJunction::~CHSEAMultiportMultipointAreaJunction() = default;

CHSEAMultiportPointJunction::CHSEAMultiportPointJunction() : CHSEAMultiportPointJunction("", nullptr) {}
CHSEAMultiportPointJunction::CHSEAMultiportPointJunction(LPCTSTR lpszName, CMElement* pParent)
    : CHSEABasisJunction(typePoint, "MULTIPORT_POINT_JUNCTION", lpszName, pParent) {}
CHSEAMultiportPointJunction::~CHSEAMultiportPointJunction() = default;

void CHSEAMultiportPointJunction::Serialize(CArchive& ar) {
    CHSEAJunction::Serialize(ar);
    // The node number comes between the base data and the impedance, in the place where the
    // multipoint junctions have their list and auxiliary value.
    if (ar.IsStoring())
        ar << m_nNode;
    else
        ar >> m_nNode;
    SerializeImpedance(ar);
}

bool CHSEAMultiportPointJunction::ReadNodes(CNeutralBlockWalk& walk) {
    // The walk has to move on from the keyword to the value before the number is taken, so if
    // either step fails m_nNode keeps its earlier value.
    if (!walk.Keyword("NODE") || !walk.Next("the value of NODE")) return false;
    return walk.Signed("NODE", m_nNode);
}

bool CHSEAMultiportPointJunction::AppendNodes(std::string& out, const std::string& indent) const {
    // Node 12 gives "NODE", a tab and "12". A junction whose node was never set is written too,
    // with its initial -1.
    out += indent + "NODE\t" + std::to_string(m_nNode) + "\n";
    return true;
}
