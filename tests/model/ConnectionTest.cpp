// The legacy connections: their blocks read as their grammars say and written back, their
// archive records, attaching to junctions, the indirect junctions' blocks and the names the
// renaming of subsystems rewrites through the connections' references.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "import/ImportMessage.h"
#include "model/HSEAConnection.h"
#include "model/HSEAConnectionKinds.h"
#include "model/HSEAIndirectJunctions.h"
#include "model/HSEAJunction.h"
#include "model/HSEAMultiportJunctions.h"
#include "model/HSEANeutralFile.h"
#include "model/ModelTestUtil.h"
#include "support/ScriptedHost.h"

namespace connection_test {

using model_test::CMessageLog;
using model_test::ElementPtr;
using model_test::LoadElement;
using model_test::ReadBlockText;
using model_test::StoreObject;

// The unit matrix as three rows. The commas between the rows are part of the grammar; a case below
// leaves them out and must fail.
const char kBasis[] = "BASIS ( 1 , 0 , 0 ) , ( 0 , 1 , 0 ) , ( 0 , 0 , 1 ) ";
// The part shared by the sink and load area kinds. The two inner blocks use the same keywords with
// different values, ktrue and 3 against kfalse and -2, so a reader that mixed them up would be
// noticed.
const char kDiffuse[] =
    "ANGLE 45 LOCATION ( 1 , 2 , 3 ) DIFFUSE_OPTIONS { RADIATING_AREA_FRACTION 0.5 "
    "RADIATING_PERIMETER_FRACTION 0.25 BAFFLING { APPLY_CORRECTION ktrue CORRECTION_DB 3 } "
    "BOUNDARY_CONDITION { APPLY_CORRECTION kfalse CORRECTION_DB -2 } } ";
// Continues the block of the sink shell area after kDiffuse. The keyword is read with its three
// R's; a failing case below spells it with two. The sink cavity area does not take this part at
// all.
const char kSpl[] = "OVERRRIDE_SPL_DIST ktrue SPL_DIST 2.0 UD_RLF 0 ";

// A new connection of the class, as the file reader makes it.
template <class T>
std::function<ElementPtr<CHSEAConnection>()> Make() {
    // The name is one these classes do not keep, and there is no parent: reading a block needs no
    // document. The ElementPtr owns the new object.
    return [] { return ElementPtr<CHSEAConnection>(new T("ignored", nullptr)); };
}

// Uses EXPECT because a function that returns a value cannot use ASSERT. A failed write is thus
// reported, and the caller goes on with the text as it is.
std::string Written(const CHSEAConnection& c) {
    std::string text;
    CString strCause;
    EXPECT_TRUE(c.AppendBlock(text, strCause)) << strCause;
    return text;
}

// A connection of the same class read from the written block (after its heading line).
ElementPtr<CHSEAConnection> ReadWritten(const CHSEAConnection& c) {
    // Made through the runtime class, so the caller need not know the concrete type.
    ElementPtr<CHSEAConnection> p(static_cast<CHSEAConnection*>(c.GetRuntimeClass()->CreateObject()));
    // A name belongs to the heading line, which is cut off below, so it must be carried over by
    // hand.
    p->SetName(c.GetName());
    const std::string text = Written(c);
    CString strFail;
    // Drops everything up to the first line end, for example "SHELL_AREA_CONNECTION {". What is
    // left starts at the first field and still has its closing brace, as the block reader expects.
    EXPECT_TRUE(ReadBlockText(*p, text.substr(text.find('\n') + 1), &strFail)) << text << strFail;
    return p;
}

// One text for one kind of connection. The maker gives a new object for each use, because a second
// reading into the same object could find values left by the first. The check is optional and runs
// after a successful reading.
struct BlockCase {
    const char* pszWhat;
    std::function<ElementPtr<CHSEAConnection>()> make;
    std::string text;
    bool bReads;
    std::function<void(CHSEAConnection&)> check = nullptr;
};

template <class T>
T& As(CHSEAConnection& c) {
    auto* p = dynamic_cast<T*>(&c);
    EXPECT_NE(p, nullptr);
    return *p;
}

// Every kind, with every field its block can give.
std::vector<BlockCase> KindCases() {
    // A std::string, so that it can be joined to the literals below with +.
    const std::string basis = kBasis;
    return {
        {"beam line", Make<CHSEABeamLineConnection>(),
         "BEAM B1 CONNECTED_TO J1 OFFSET ( 0.5 , 0.25 ) NODES_LIST { 7 8 } NODES_LIST { 9 } }", true,
         [](CHSEAConnection& c) {
             // Two node lists in one block are joined in their order: { 7 8 } and { 9 } give 7, 8,
             // 9.
             auto& l = As<CHSEALineTieConnection>(c);
             ASSERT_EQ(l.GetNodeCount(), 3);
             EXPECT_EQ(l.GetNode(0), 7);
             EXPECT_EQ(l.GetNode(1), 8);
             EXPECT_EQ(l.GetNode(2), 9);
             // The two numbers of a line's offset are stored at 1 and 2, and index 0 stays 0. The
             // same holds for the offset of the line impedance.
             EXPECT_EQ(l.GetOffset(0), 0.0);
             EXPECT_EQ(l.GetOffset(1), 0.5);
             EXPECT_EQ(l.GetOffset(2), 0.25);
             EXPECT_FALSE(l.HasImpedance());
         }},
        {"beam line with impedance", Make<CHSEABeamLineConnection>(),
         "BEAM B1 CONNECTED_TO J1 OFFSET ( 0 , 0 ) NODES_LIST { 3 } LINE_IMPEDANCE Z1 { ANGLE 30 "
         "OFFSET ( 0.1 , 0.2 ) NODES_LIST { 10 x } } }",
         true,
         [](CHSEAConnection& c) {
             // The list inside LINE_IMPEDANCE goes on with the connection's own nodes: 3 from the
             // outer list, then 10, then 10 again for "x".
             auto& l = As<CHSEALineTieConnection>(c);
             ASSERT_EQ(l.GetNodeCount(), 3);
             EXPECT_EQ(l.GetNode(1), 10);
             EXPECT_EQ(l.GetNode(2), 10);  // a token that is no number repeats the one before
             EXPECT_TRUE(l.HasImpedance());
             EXPECT_EQ(l.GetImpedanceName(), "Z1");
             EXPECT_EQ(l.GetAngle(), 30.0);
             EXPECT_EQ(l.GetImpedanceOffset(2), 0.2);
         }},
        {"shell line", Make<CHSEAShellLineConnection>(), "SHELL S1 CONNECTED_TO J1 OFFSET ( 1 , 2 ) }", true},
        {"beam point with impedance", Make<CHSEABeamPointConnection>(),
         "BEAM B1 CONNECTED_TO J1 OFFSET ( 1 , 2 , 3 ) IMPEDANCE M1 { " + basis + "OFFSET ( 0 , 0 , 0.1 ) } }", true,
         [](CHSEAConnection& c) {
             // OFFSET occurs twice in this text. The outer one belongs to the connection, with 3
             // at index 2, and the one inside IMPEDANCE to the impedance, with 0.1 there.
             auto& p = As<CHSEAPointTieConnection>(c);
             EXPECT_TRUE(p.HasImpedance());
             EXPECT_EQ(p.GetImpedanceName(), "M1");
             EXPECT_EQ(p.GetBasis(1, 1), 1.0);
             EXPECT_EQ(p.GetBasis(0, 1), 0.0);
             EXPECT_EQ(p.GetOffset(2), 3.0);
             EXPECT_EQ(p.GetImpedanceOffset(2), 0.1);
         }},
        {"shell point", Make<CHSEAShellPointConnection>(),
         "NODE 4 SHELL S1 CONNECTED_TO J1 EFFECTIVE_RADIUS 0.02 OFFSET ( 0 , 0 , 0.001 ) }", true,
         [](CHSEAConnection& c) {
             auto& p = As<CHSEAPointTieConnection>(c);
             EXPECT_EQ(p.GetEffectiveRadius(), 0.02);
             EXPECT_EQ(p.GetOffset(2), 0.001);
             EXPECT_FALSE(p.HasImpedance());
             // The node is held as a real number, hence the comparison with 4.0.
             EXPECT_EQ(p.GetNodeValue(), 4.0);
         }},
        {"shell multipoint area", Make<CHSEAShellMultipointAreaConnection>(),
         "SHELL S1 CONNECTED_TO J1 EFFECTIVE_RADIUS 0.5 OFFSET ( 1 , 2 , 3 ) IMPEDANCE M2 { " + basis +
             "OFFSET ( 0 , 1 , 0 ) } }",
         true},
        {"shell area", Make<CHSEAShellAreaConnection>(), "SHELL S1 CONNECTED_TO J1 }", true},
        {"cavity area", Make<CHSEACavityAreaConnection>(), "CAVITY C1 CONNECTED_TO J1 FACE_NUMBER 3 }", true,
         [](CHSEAConnection& c) { EXPECT_EQ(As<CHSEAScalarConnection>(c).GetFaceNumberValue(), 3); }},
        {"cavity line", Make<CHSEACavityLineConnection>(), "CAVITY C1 CONNECTED_TO J1 EFFECTIVE_WIDTH 0.3 }", true},
        {"duct line", Make<CHSEADuctLineConnection>(), "DUCT D1 CONNECTED_TO J1 EFFECTIVE_WIDTH 0.4 }", true},
        {"cavity point", Make<CHSEACavityPointConnection>(),
         "NODE 12 NODE 13 CAVITY C1 CONNECTED_TO J1 EFFECTIVE_RADIUS 0.05 }", true,
         [](CHSEAConnection& c) {
             auto& p = As<CHSEAScalarConnection>(c);
             // The text gives NODE 12 and then NODE 13: a repeated entry replaces the one before
             // it.
             EXPECT_EQ(p.GetNodeValue(), 13.0);
             EXPECT_EQ(p.GetEffectiveRadius(), 0.05);
         }},
        {"duct point", Make<CHSEADuctPointConnection>(), "NODE 2 DUCT D1 CONNECTED_TO J1 EFFECTIVE_RADIUS 0.07 }",
         true},
        {"sink beam line", Make<CHSEASinkBeamLineConnection>(), "BEAM B1 CONNECTED_TO J1 }", true},
        {"sink shell area", Make<CHSEASinkShellAreaConnection>(),
         std::string("SHELL S1 CONNECTED_TO J1 SIDE POSITIVE ") + kDiffuse + kSpl + "}", true,
         [](CHSEAConnection& c) {
             auto& a = As<CHSEAAreaTieConnection>(c);
             // SIDE POSITIVE is stored as 1 and SIDE NEGATIVE as -1. A new connection has 0, which
             // stands for neither and cannot be written.
             EXPECT_EQ(a.GetSide(), 1);
             EXPECT_EQ(a.GetAngle(), 45.0);
             EXPECT_EQ(a.GetLocation(2), 3.0);
             EXPECT_EQ(a.GetRadiatingPerimeterFraction(), 0.25);
             // The correction flags and levels of BAFFLING and BOUNDARY_CONDITION are separate
             // fields, although their keywords are the same.
             EXPECT_TRUE(a.GetBafflingApplyCorrection());
             EXPECT_FALSE(a.GetBoundaryApplyCorrection());
             EXPECT_EQ(a.GetBoundaryCorrectionDb(), -2.0);
         }},
        {"sink cavity area", Make<CHSEASinkCavityAreaConnection>(),
         std::string("CAVITY C1 CONNECTED_TO J1 SIDE NEGATIVE ") + kDiffuse + "}", true,
         [](CHSEAConnection& c) { EXPECT_EQ(As<CHSEAAreaTieConnection>(c).GetSide(), -1); }},
        {"load beam point", Make<CHSEALoadBeamPointConnection>(),
         "BEAM B1 CONNECTED_TO J1 SEGMENT 2 OFFSET ( 1 , 2 , 3 ) }", true,
         [](CHSEAConnection& c) {
             auto& p = As<CHSEAPointTieConnection>(c);
             EXPECT_EQ(p.GetSegment(), 2u);
             // This kind has no impedance part. The basis then stays all zeros and does not become
             // a unit matrix, and the impedance name stays empty.
             EXPECT_FALSE(p.HasImpedance());
             EXPECT_EQ(p.GetImpedanceName(), "");
             EXPECT_EQ(p.GetBasis(0, 0), 0.0);
         }},
        {"load shell point", Make<CHSEALoadShellPointConnection>(),
         "SHELL S1 CONNECTED_TO J1 EFFECTIVE_RADIUS 0.1 OFFSET ( 4 , 5 , 6 ) } LOCATION ( 1 , 2 , 3 ) }", true,
         [](CHSEAConnection& c) {
             auto& p = As<CHSEAPointTieConnection>(c);
             // The text has a closing brace between OFFSET and LOCATION which this kind requires,
             // and a failing case below leaves it out. Offset and location have different numbers,
             // so one stored in place of the other would show.
             EXPECT_EQ(p.GetLocation(0), 1.0);
             EXPECT_EQ(p.GetLocation(2), 3.0);
             EXPECT_EQ(p.GetOffset(0), 4.0);
         }},
        {"load ribbed shell point", Make<CHSEALoadRibbedShellPointConnection>(),
         "SHELL S1 CONNECTED_TO J1 EFFECTIVE_RADIUS 0.1 OFFSET ( 4 , 5 , 6 ) IMPEDANCE Mount1 { " + basis +
             "OFFSET ( 0 , 0 , 1 ) } LOCATION ( 1 , 2 , 3 ) ON_RIB_ARRAY 0 }",
         true,
         [](CHSEAConnection& c) {
             auto& p = As<CHSEAPointTieConnection>(c);
             // Here the brace before LOCATION is the one that closes IMPEDANCE. ON_RIB_ARRAY is
             // given as 0 because a new connection already has 1; a 1 in the text would not prove
             // that the value was read.
             EXPECT_TRUE(p.HasImpedance());
             EXPECT_EQ(p.GetImpedanceName(), "Mount1");
             EXPECT_EQ(p.GetOnRibArray(), 0);
             EXPECT_EQ(p.GetLocation(1), 2.0);
         }},
        {"load beam line", Make<CHSEALoadBeamLineConnection>(), "BEAM B1 CONNECTED_TO J1 }", true},
        {"load shell area", Make<CHSEALoadShellAreaConnection>(),
         std::string("SHELL S1 CONNECTED_TO J1 SIDE NEGATIVE ") + kDiffuse + "}", true},
        {"load cavity area", Make<CHSEALoadCavityAreaConnection>(),
         std::string("CAVITY C1 CONNECTED_TO J1 FACE_NUMBER 5 SIDE POSITIVE ") + kDiffuse + "}", true,
         [](CHSEAConnection& c) { EXPECT_EQ(As<CHSEAAreaTieConnection>(c).GetFaceNumber(), 5u); }},
    };
}

// Runs the good texts and the broken ones through the same loop, so both meet the reader in the
// same way.
TEST(Connection, TheBlocksReadAsTheirGrammarsSay) {
    std::vector<BlockCase> cases = KindCases();
    const std::string basis = kBasis;
    // Texts that each break the grammar of their kind: a missing brace, comma or field, a wrong
    // keyword, a token too many, or an early end. The kind matters as much as the text: a cavity
    // line needs its width, while a cavity area may leave out its face number.
    const std::vector<BlockCase> failing = {
        {"nodes list without its brace", Make<CHSEABeamLineConnection>(),
         "BEAM B1 CONNECTED_TO J1 OFFSET ( 0 , 0 ) NODES_LIST 7 }", false},
        {"basis rows without commas", Make<CHSEABeamPointConnection>(),
         "BEAM B1 CONNECTED_TO J1 OFFSET ( 1 , 2 , 3 ) IMPEDANCE M1 { BASIS ( 1 , 0 , 0 ) ( 0 , 1 , 0 ) "
         "( 0 , 0 , 1 ) OFFSET ( 0 , 0 , 0 ) } }",
         false},
        {"cavity line without its width", Make<CHSEACavityLineConnection>(), "CAVITY C1 CONNECTED_TO J1 }", false},
        {"shell area with a further token", Make<CHSEAShellAreaConnection>(), "SHELL S1 CONNECTED_TO J1 X }", false},
        {"shell line with BEAM", Make<CHSEAShellLineConnection>(), "BEAM S1 CONNECTED_TO J1 OFFSET ( 1 , 2 ) }",
         false},
        {"multipoint area without its radius", Make<CHSEAShellMultipointAreaConnection>(),
         "SHELL S1 CONNECTED_TO J1 OFFSET ( 1 , 2 , 3 ) }", false},
        {"sink cavity area with the shell's continuation", Make<CHSEASinkCavityAreaConnection>(),
         std::string("CAVITY C1 CONNECTED_TO J1 SIDE NEGATIVE ") + kDiffuse + kSpl + "}", false},
        {"continuation with two R's", Make<CHSEASinkShellAreaConnection>(),
         std::string("SHELL S1 CONNECTED_TO J1 SIDE POSITIVE ") + kDiffuse + "OVERRIDE_SPL_DIST ktrue SPL_DIST 2 "
                                                                            "UD_RLF 0 }",
         false},
        {"a side of neither kind", Make<CHSEASinkCavityAreaConnection>(),
         std::string("CAVITY C1 CONNECTED_TO J1 SIDE UP ") + kDiffuse + "}", false},
        {"load shell point without the '}' after its offset", Make<CHSEALoadShellPointConnection>(),
         "SHELL S1 CONNECTED_TO J1 EFFECTIVE_RADIUS 0.1 OFFSET ( 4 , 5 , 6 ) LOCATION ( 1 , 2 , 3 ) }", false},
        {"load shell point without its location", Make<CHSEALoadShellPointConnection>(),
         "SHELL S1 CONNECTED_TO J1 EFFECTIVE_RADIUS 0.1 OFFSET ( 4 , 5 , 6 ) } }", false},
        {"a block cut short", Make<CHSEACavityPointConnection>(), "CAVITY C1 CONNECTED_TO", false},
    };
    // Appended to the good cases; bReads tells the two groups apart.
    cases.insert(cases.end(), failing.begin(), failing.end());
    for (const BlockCase& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        // A new connection per case, so no field can come from an earlier text.
        const auto p = c.make();
        CString strFail;
        EXPECT_EQ(ReadBlockText(*p, c.text, &strFail), c.bReads) << strFail;
        if (!c.bReads) {
            // A refusal must come with its reason. What the connection holds after a failed
            // reading is left open, so the remaining checks are skipped.
            EXPECT_FALSE(strFail.IsEmpty());
            continue;
        }
        // The texts use B1, S1, C1 and D1 for the beams, shells, cavities and ducts, so one of the
        // four must have arrived whatever keyword introduced it.
        EXPECT_TRUE(p->GetSubsystemName() == "B1" || p->GetSubsystemName() == "S1" || p->GetSubsystemName() == "C1" ||
                    p->GetSubsystemName() == "D1")
            << p->GetSubsystemName();
        EXPECT_EQ(p->GetJunctionName(), "J1");
        if (c.check) c.check(*p);
    }
    // A cavity area that ends after its junction keeps the face number -1.
    CHSEACavityAreaConnection area("x", nullptr);
    EXPECT_TRUE(ReadBlockText(area, "CAVITY C1 CONNECTED_TO J1 }"));
    EXPECT_EQ(area.GetFaceNumberValue(), -1);
}

// Takes each kind on two ways out and back, through the text and through the archive. Both are
// needed, because the archive does not keep everything the text does.
TEST(Connection, EveryKindWrittenReadsBackAndStoresBack) {
    for (const BlockCase& c : KindCases()) {
        SCOPED_TRACE(c.pszWhat);
        const auto p = c.make();
        ASSERT_TRUE(ReadBlockText(*p, c.text));
        const std::string text = Written(*p);
        const auto pBack = ReadWritten(*p);
        // The text of the second object must equal that of the first. This covers the node lists,
        // which the comparison of stored bytes cannot show because the archive leaves them out.
        EXPECT_EQ(Written(*pBack), text);
        EXPECT_EQ(StoreObject(pBack.get()), StoreObject(p.get()));
        // Repeated on the object read from the text, not on the one loaded from the archive, where
        // the nodes would be missing.
        if (c.check) c.check(*pBack);

        // The archive keeps the type, the label, the names and the fields.
        const std::vector<BYTE> bytes = StoreObject(p.get());
        // Asked for as the base class; the record itself must name the concrete class, which the
        // next check confirms.
        const auto pLoaded = LoadElement<CHSEAConnection>(bytes);
        ASSERT_NE(pLoaded, nullptr);
        EXPECT_EQ(pLoaded->GetRuntimeClass(), p->GetRuntimeClass());
        EXPECT_EQ(pLoaded->GetConnectionType(), p->GetConnectionType());
        EXPECT_EQ(pLoaded->GetName(), p->GetName());
        EXPECT_EQ(pLoaded->GetJunctionName(), "J1");
        // Storing what was loaded gives the same bytes, so the record is read to its end and
        // nothing in it is changed by loading.
        EXPECT_EQ(StoreObject(pLoaded.get()), bytes);
        // Every connection shows one page of two rows and two columns of empty cells.
        EXPECT_EQ(pLoaded->GetPageCount(), 1);
        EXPECT_EQ(pLoaded->GetTableRowCount(0), 2);
        EXPECT_EQ(pLoaded->GetTableColCount(0), 2);
        EXPECT_EQ(pLoaded->GetCellText(1, 1, 0, 3), "");
    }
    // The set writes each block after its comment; a plain connection has no block.
    CHSEAConnectionSet set(nullptr);
    // The set is passed as parent and takes over the new object through AddChild.
    set.AddChild(new CHSEAShellAreaConnection("", &set));
    set.AddChild(new CHSEAIndirectUserDefinedJunction("U 1", &set));
    std::ostringstream out;
    CString strCause;
    ASSERT_TRUE(set.WriteSet(out, strCause)) << strCause;
    // Empty names are written as a pair of quotes so that the reader still finds a token, and "U
    // 1" is quoted for its space. The user-defined junction has its name in the heading, while the
    // shell area connection has none there. An empty line closes the set.
    EXPECT_EQ(out.str(), "# Connections\nSHELL_AREA_CONNECTION\t{\n\tSHELL\t\"\"\n\tCONNECTED_TO\t\"\"\n}\n"
                         "INDIRECT_USER_DEFINED_JUNCTION\t\"U 1\"\t{\n}\n\n");
    // The two children before it could be written, yet the stream must stay empty: a set is
    // written whole or not at all.
    set.AddChild(new CHSEAConnection(3, "Plain", &set));
    std::ostringstream none;
    EXPECT_FALSE(set.WriteSet(none, strCause));
    EXPECT_TRUE(none.str().empty());
    // A side that names nothing cannot be written; nothing is.
    CHSEASinkCavityAreaConnection sink("", nullptr);
    std::string nothing;
    // The side is still 0 here. The cause must name the keyword, and the text must stay empty
    // although other fields come before SIDE in the block.
    EXPECT_FALSE(sink.AppendBlock(nothing, strCause));
    EXPECT_NE(std::string(strCause.GetString()).find("SIDE"), std::string::npos) << strCause;
    EXPECT_TRUE(nothing.empty());
}

// Fixes the archive layout by its details: labels, type numbers, the position of a single field
// and the total length. Stored projects depend on it, so a change that breaks this test would also
// make older files unreadable.
TEST(Connection, TheArchiveRecordsKeepTheirLayout) {
    // Labels and types are fixed by the class; the name given is not used.
    CHSEABeamPointConnection beam("given", nullptr);
    // The constructor was given another name; the class puts its own label in its place.
    EXPECT_EQ(beam.GetName(), "Beam point connection");
    EXPECT_EQ(beam.GetConnectionType(), 4);
    EXPECT_EQ(CHSEALoadRibbedShellPointConnection().GetName(), "Load ribbed-shell point connection");
    EXPECT_EQ(CHSEASinkCavityAreaConnection().GetConnectionType(), 19);
    EXPECT_EQ(CHSEASinkCavityAreaConnection().GetSide(), 0);
    // Made as the archive makes it, without arguments. The type -1 and the empty name are what a
    // record then overwrites.
    const auto pPlain = ElementPtr<CHSEAConnection>(static_cast<CHSEAConnection*>(RUNTIME_CLASS(CHSEAConnection)->CreateObject()));
    EXPECT_EQ(pPlain->GetConnectionType(), -1);
    EXPECT_EQ(pPlain->GetSubsystemName(), "");

    // The ribbed-shell point stores its on-rib-array value right after the impedance name.
    CHSEALoadRibbedShellPointConnection ribbed;
    // The default. The -7 set below differs from it and is negative, so the four bytes read back
    // must be this field.
    EXPECT_EQ(ribbed.GetOnRibArray(), 1);
    ribbed.SetImpedanceName("IMPNAME");
    ribbed.SetOnRibArray(-7);
    ribbed.SetEffectiveRadius(0.5);
    const std::vector<BYTE> bytes = StoreObject(&ribbed);
    const std::string text(bytes.begin(), bytes.end());
    // The archive stores a short string as one length byte and its characters, so the search is
    // for 7 followed by the seven letters. The escape ends before the I, because that is not a
    // hexadecimal digit. The match is 8 bytes long.
    const std::size_t nAt = text.find("\x07IMPNAME");
    ASSERT_NE(nAt, std::string::npos);
    int nOnRib = 0;
    // Copied byte by byte, because the number may start at any address in the vector and could not
    // be read through an int pointer.
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(nAt + 8), 4, reinterpret_cast<BYTE*>(&nOnRib));
    EXPECT_EQ(nOnRib, -7);
    // The offset, the basis, the impedance offset and the location follow: 18 doubles.
    EXPECT_EQ(bytes.size(), nAt + 8 + 4 + 18 * 8);

    // A beam line connection loads without its nodes; a duct point without its node.
    CHSEABeamLineConnection line;
    // The text gives a node as well as an impedance, so the checks below can tell what the archive
    // keeps: angle, name and offset come back, the node does not.
    ASSERT_TRUE(ReadBlockText(line, "BEAM B1 CONNECTED_TO J1 OFFSET ( 1 , 2 ) NODES_LIST { 7 } LINE_IMPEDANCE Z { "
                                    "ANGLE 5 OFFSET ( 3 , 4 ) } }"));
    const auto pLine = LoadElement<CHSEABeamLineConnection>(StoreObject(&line));
    ASSERT_NE(pLine, nullptr);
    EXPECT_EQ(pLine->GetNodeCount(), 0);
    EXPECT_EQ(pLine->GetAngle(), 5.0);
    EXPECT_EQ(pLine->GetImpedanceName(), "Z");
    // Index 1 is the first of the two numbers in the text, as in the connection's own offset.
    EXPECT_EQ(pLine->GetImpedanceOffset(1), 3.0);
    CHSEADuctPointConnection duct;
    ASSERT_TRUE(ReadBlockText(duct, "NODE 3 DUCT D CONNECTED_TO J EFFECTIVE_RADIUS 0.25 }"));
    const auto pDuct = LoadElement<CHSEADuctPointConnection>(StoreObject(&duct));
    EXPECT_EQ(pDuct->GetEffectiveRadius(), 0.25);
    // The text said NODE 3. The loaded object has the default 0 instead, while the radius next to
    // it survived.
    EXPECT_EQ(pDuct->GetNodeValue(), 0.0);

    // A count of a damaged set beyond the data is an archive error.
    CHSEAConnectionSet set(nullptr);
    set.AddChild(new CHSEAShellAreaConnection("", &set));
    std::vector<BYTE> setBytes = StoreObject(&set);
    // Locates the set's own name in its record; the position of the count is worked out from
    // there.
    const std::size_t nName = std::string(setBytes.begin(), setBytes.end()).find("Connections");
    ASSERT_NE(nName, std::string::npos);
    // The name has 11 characters and is followed by the kind, 4 bytes long. A change to the record
    // in front of the count has to be followed here.
    const std::size_t nCount = nName + 11 + 4;  // after the name and the kind
    // The count becomes 0x7f7f7f7f, or 2139062143, the same in either byte order. It is positive,
    // so it must be refused because the data end too early and not for its sign.
    for (int i = 0; i < 4; ++i) setBytes[nCount + static_cast<std::size_t>(i)] = 0x7f;
    EXPECT_THROW(LoadElement<CHSEAConnectionSet>(setBytes), CArchiveException);
}

TEST(Connection, AStoredDocumentLoadsItsConnectionsAndStoresBack) {
    const std::vector<BYTE> bytes = model_test::FixtureBytes("connections.arc");
    const auto pDocument = LoadElement<CHSEANeutralFile>(bytes);
    ASSERT_NE(pDocument, nullptr);
    // Checked before anything is attached, because attaching changes the junction and so the
    // bytes.
    EXPECT_EQ(StoreObject(pDocument.get()), bytes);
    CMElement* pSet = pDocument->FindByName("Connections", 1, TRUE);
    // The cast is on the result of a search by name, so this fails both when the set is missing
    // and when it has been loaded as a plain element.
    ASSERT_NE(dynamic_cast<CHSEAConnectionSet*>(pSet), nullptr);
    ASSERT_EQ(pSet->GetChildCount(), 5);

    auto* pLine = dynamic_cast<CHSEABeamLineConnection*>(pSet->GetChild(0));
    ASSERT_NE(pLine, nullptr);
    // The beam point connection has the type 4 as well, so the number does not identify the class.
    // The dynamic_casts do that, and the type is one more value to keep.
    EXPECT_EQ(pLine->GetConnectionType(), 4);
    EXPECT_EQ(pLine->GetSubsystemName(), "B1");
    EXPECT_EQ(pLine->GetJunctionName(), "J1");
    EXPECT_TRUE(pLine->HasImpedance());
    EXPECT_EQ(pLine->GetAngle(), 30.0);
    EXPECT_EQ(pLine->GetOffset(2), 0.25);
    // The impedance offset comes from the archive with its numbers at 1 and 2, the same places the
    // text reader uses.
    EXPECT_EQ(pLine->GetImpedanceOffset(1), 0.1);
    EXPECT_EQ(dynamic_cast<CHSEADuctPointConnection*>(pSet->GetChild(1))->GetEffectiveRadius(), 0.07);
    auto* pRibbed = dynamic_cast<CHSEALoadRibbedShellPointConnection*>(pSet->GetChild(2));
    ASSERT_NE(pRibbed, nullptr);
    EXPECT_EQ(pRibbed->GetImpedanceName(), "Mount1");
    // A zero differs from the default 1 and so must come from the record.
    EXPECT_EQ(pRibbed->GetOnRibArray(), 0);
    EXPECT_EQ(pRibbed->GetOffset(0), 4.0);
    EXPECT_EQ(pRibbed->GetBasis(2, 2), 1.0);
    EXPECT_EQ(pRibbed->GetImpedanceOffset(2), 1.0);
    EXPECT_EQ(pRibbed->GetLocation(2), 3.0);
    auto* pArea = dynamic_cast<CHSEALoadCavityAreaConnection*>(pSet->GetChild(3));
    ASSERT_NE(pArea, nullptr);
    // The face number, the side and the corrections are kept in the record of an area connection,
    // unlike the nodes of a line.
    EXPECT_EQ(pArea->GetFaceNumber(), 5u);
    EXPECT_EQ(pArea->GetSide(), 1);
    EXPECT_EQ(pArea->GetRadiatingPerimeterFraction(), 0.25);
    EXPECT_TRUE(pArea->GetBafflingApplyCorrection());
    EXPECT_EQ(pArea->GetBoundaryCorrectionDb(), -2.0);
    EXPECT_EQ(pArea->GetLocation(0), 1.0);
    auto* pUser = dynamic_cast<CHSEAIndirectUserDefinedJunction*>(pSet->GetChild(4));
    ASSERT_NE(pUser, nullptr);
    EXPECT_EQ(pUser->GetName(), "U1");
    // It stands among the connections and has a connection type, although its class is called a
    // junction.
    EXPECT_EQ(pUser->GetConnectionType(), 20);

    // A loaded connection attaches to the loaded junction set.
    CMessageLog log;
    // The connection finds the junction through its parents, so it must be part of the loaded
    // document at this point. The count checked next includes the entry added here.
    EXPECT_TRUE(pLine->AttachToJunction());
    EXPECT_EQ(pDocument->FindJunction("J1", FALSE)->GetConnectedSubsystemCount(), 2);
    EXPECT_TRUE(log.ids.empty());
}

// A document with the sets that the file reader makes.
struct CConnectionModel {
    // Declared first, because members are built in this order and the two sets below take its
    // address.
    CHSEANeutralFile document{nullptr};
    CHSEAJunctionSet* pJunctions = new CHSEAJunctionSet(&document);
    CHSEAConnectionSet* pConnections = new CHSEAConnectionSet(&document);

    // The document takes over the sets that are added to it. Without junctions the unused set must
    // be released here, as nothing else would do so. pJunctions is then no longer valid, and
    // AddJunction must not be called on such a model.
    explicit CConnectionModel(bool bJunctions = true) {
        if (bJunctions) document.AddChild(pJunctions);
        else pJunctions->ExternalRelease();
        document.AddChild(pConnections);
    }
    // The returned pointer is for looking only; the set owns the junction.
    CHSEAJunction* AddJunction(const char* pszName) {
        auto* p = new CHSEAMultiportPointJunction(pszName, pJunctions);
        pJunctions->AddChild(p);
        return p;
    }
    // Read, attached and added as the file reader does it.
    template <class T>
    bool Connect(const char* pszSubsystem, const char* pszJunction) {
        // Built with the set as parent but added to it last. The parent is enough for
        // AttachToJunction to reach the document, while both names must be set before that call.
        // The connection is added even when it could not be attached, so the set owns it in both
        // cases.
        auto* p = new T("", pConnections);
        p->SetSubsystemName(pszSubsystem);
        p->SetJunctionName(pszJunction);
        const bool bAttached = p->AttachToJunction();
        pConnections->AddChild(p);
        return bAttached;
    }
};

// Goes through the lookup step by step on one model, so the order matters: the counts of J1 and
// the contents of the log build on what came before.
TEST(Connection, ConnectionsAttachToTheOneJunctionOfTheirName) {
    CMessageLog log;
    CConnectionModel model;
    CHSEAJunction* pJ1 = model.AddJunction("J1");
    CHSEAJunction* pTwin1 = model.AddJunction("Twin");
    // Differs from the one above in case alone, so for the lookup both have the same name and
    // neither can be chosen.
    CHSEAJunction* pTwin2 = model.AddJunction("twin");

    // The name is compared without regard to case; one subsystem twice is listed twice.
    EXPECT_TRUE(model.Connect<CHSEABeamPointConnection>("B1", "j1"));
    EXPECT_TRUE(model.Connect<CHSEABeamPointConnection>("B1", "J1"));
    EXPECT_TRUE(model.Connect<CHSEALoadShellAreaConnection>("S1", "J1"));
    // Three entries from two subsystems, in the order of attaching.
    ASSERT_EQ(pJ1->GetConnectedSubsystemCount(), 3);
    EXPECT_EQ(pJ1->GetConnectedSubsystem(0), "B1");
    EXPECT_EQ(pJ1->GetConnectedSubsystem(1), "B1");
    EXPECT_EQ(pJ1->GetConnectedSubsystem(2), "S1");
    EXPECT_TRUE(log.ids.empty());

    // Two junctions of the name, none of it, and the set's own name: nothing changes, and each
    // is reported at once outside a reading.
    EXPECT_FALSE(model.Connect<CHSEAShellAreaConnection>("S1", "TWIN"));
    EXPECT_FALSE(model.Connect<CHSEAShellAreaConnection>("S1", "Nowhere"));
    // The set of the junctions has this name itself. The lookup must accept junctions and nothing
    // else.
    EXPECT_FALSE(model.Connect<CHSEAShellAreaConnection>("S1", "Junctions"));
    EXPECT_EQ(pTwin1->GetConnectedSubsystemCount(), 0);
    EXPECT_EQ(pTwin2->GetConnectedSubsystemCount(), 0);
    EXPECT_EQ(log.ids, std::vector<UINT>(3, IDS_MODEL_CONNECTION_UNATTACHED));

    // Sink connections are never attached, and never reported.
    log.ids.clear();
    // The junction exists, so it is the sink kind and not the name that prevents the attachment.
    // The result is false, but it is not a failure and leaves the log empty.
    EXPECT_FALSE(model.Connect<CHSEASinkCavityAreaConnection>("C1", "J1"));
    EXPECT_FALSE(model.Connect<CHSEASinkBeamLineConnection>("B1", "Nowhere"));
    EXPECT_EQ(pJ1->GetConnectedSubsystemCount(), 3);
    EXPECT_TRUE(log.ids.empty());

    // During a reading the names are collected and reported once, in one message.
    model.document.BeginUnattachedReport();
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(model.Connect<CHSEALoadBeamLineConnection>("B1", "Lost"));
    EXPECT_FALSE(model.Connect<CHSEAShellAreaConnection>("S1", "Twin"));
    EXPECT_TRUE(log.ids.empty());
    model.document.EndUnattachedReport();
    // Four failures with two names, three times "Lost" and once "Twin", come out as a single
    // message.
    EXPECT_EQ(log.ids, std::vector<UINT>{IDS_MODEL_CONNECTION_UNATTACHED});
    // A reading in which nothing was lost must end silently, so the log still has its one entry.
    model.document.BeginUnattachedReport();
    model.document.EndUnattachedReport();
    EXPECT_EQ(log.ids.size(), 1u);

    // Many connections attach through the index; a junction renamed since is still found.
    for (int i = 0; i < 2000; ++i) model.AddJunction(("N" + std::to_string(i)).c_str());
    for (int i = 0; i < 2000; ++i)
        ASSERT_TRUE(model.Connect<CHSEAShellAreaConnection>("S", ("n" + std::to_string(i)).c_str()));
    // Renamed after the lookups above, which did not know the new name. A lookup must therefore
    // not trust its earlier knowledge alone when it finds nothing.
    pJ1->SetName("Renamed");
    EXPECT_TRUE(model.Connect<CHSEAShellAreaConnection>("S2", "RENAMED"));
    // Index 3 follows the three entries made at the start; the refused and the sink connections
    // left nothing in between.
    EXPECT_EQ(pJ1->GetConnectedSubsystem(3), "S2");
    // Its old name, still in the index, finds nothing; a name added since is found.
    log.ids.clear();
    // The other side of the renaming: a match from earlier has to be compared with the name the
    // junction has now.
    EXPECT_FALSE(model.Connect<CHSEAShellAreaConnection>("S3", "J1"));
    EXPECT_EQ(log.ids, std::vector<UINT>{IDS_MODEL_CONNECTION_UNATTACHED});
    model.AddJunction("Late");
    // Neither adding nor renaming a junction needs a call to renew the lookup.
    EXPECT_TRUE(model.Connect<CHSEAShellAreaConnection>("S4", "late"));

    // A document without junctions reports and goes on; so does a connection with no parent.
    log.ids.clear();
    CConnectionModel bare(false);
    // The set of the junctions is missing altogether, which is treated like a name that is not
    // found.
    EXPECT_FALSE(bare.Connect<CHSEABeamLineConnection>("B1", "J1"));
    // Has no parent and so no way to a document. Attaching must still return false and report,
    // which gives the second of the two messages.
    CHSEAShellAreaConnection alone;
    alone.SetJunctionName("J1");
    EXPECT_FALSE(alone.AttachToJunction());
    EXPECT_EQ(log.ids, std::vector<UINT>(2, IDS_MODEL_CONNECTION_UNATTACHED));
}

TEST(Connection, IndirectBlocksShowTheirMessageAndHoldOnlyBraces) {
    struct Case {
        std::string text;
        bool bReads;
    };
    // The braces are counted. In "{ { } } }" two are opened and two closed, and the fifth ends the
    // block. In "{ }" the one closing brace belongs to the opened one, so the text ends before the
    // block does.
    const Case cases[] = {{"}", true}, {"{ { } } }", true}, {"TYPE 3 }", false}, {"END_OF_FILE", false}, {"{ }", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A new log for each text, so each reading is seen to show exactly one message.
        CMessageLog log;
        CHSEAIndirectUserDefinedJunction junction("U", nullptr);
        EXPECT_EQ(ReadBlockText(junction, c.text), c.bReads);
        // Expected for the broken texts as well: the message does not depend on whether the block
        // can be read.
        EXPECT_EQ(log.ids, std::vector<UINT>{IDS_MODEL_INDIRECT_JUNCTION});
    }
    CMessageLog log;
    CHSEAIndirectAreaJunction area("A", nullptr);
    EXPECT_TRUE(ReadBlockText(area, "}"));
    CHSEAIndirectLineJunction line;
    EXPECT_TRUE(ReadBlockText(line, "}"));
    // In the order of reading: the area junction has a message of its own, while the line junction
    // shares that of the user-defined one.
    EXPECT_EQ(log.ids, (std::vector<UINT>{IDS_MODEL_INDIRECT_AREA_JUNCTION, IDS_MODEL_INDIRECT_JUNCTION}));

    // The indirect junctions keep the junction record; the user-defined one the connection's.
    EXPECT_EQ(line.GetJunctionType(), 8);
    EXPECT_EQ(line.GetName(), "");
    area.AddConnectedSubsystem("P1");
    area.AddConnectedSubsystem("P2");
    // The subsystems connected to a junction are part of its record, so they come back without
    // attaching anything again.
    const auto pArea = LoadElement<CHSEAIndirectAreaJunction>(StoreObject(&area));
    ASSERT_NE(pArea, nullptr);
    EXPECT_EQ(pArea->GetJunctionType(), 9);
    ASSERT_EQ(pArea->GetConnectedSubsystemCount(), 2);
    EXPECT_EQ(pArea->GetConnectedSubsystem(1), "P2");
    CHSEAIndirectUserDefinedJunction user("U 2", nullptr);
    user.SetSubsystemName("S");
    const auto pUser = LoadElement<CHSEAIndirectUserDefinedJunction>(StoreObject(&user));
    ASSERT_NE(pUser, nullptr);
    EXPECT_EQ(pUser->GetConnectionType(), 20);
    // Its name comes back as given, unlike the fixed labels of the other connections.
    EXPECT_EQ(pUser->GetName(), "U 2");
    EXPECT_EQ(pUser->GetSubsystemName(), "S");
}

// In the system's own message box the messages of the indirect junctions carry the error icon.
TEST(Connection, IndirectBlockMessagesShowTheErrorIcon) {
    // No CMessageLog is set up here, so the messages go on to the message box of the scripted
    // host.
    CScriptedHost host;
    // The answers must be there before the reading starts, because the box is shown in the middle
    // of it. One is given for each of the two blocks.
    host.AnswerMessageBox(IDOK);
    host.AnswerMessageBox(IDOK);
    CHSEAIndirectAreaJunction shownArea("B", nullptr);
    CHSEAIndirectPointJunction shownPoint;
    EXPECT_TRUE(ReadBlockText(shownArea, "}"));
    EXPECT_TRUE(ReadBlockText(shownPoint, "}"));
    const auto boxes = host.MessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    // The whole type is compared, so an additional button or another icon would fail too.
    for (const auto& box : boxes) EXPECT_EQ(box.type, static_cast<UINT>(MB_OK | MB_ICONERROR)) << box.text.GetString();
}

// Shows that the two getters give references into the connection. If they returned copies, the
// replacements would be lost and the archive would still hold the old names.
TEST(Connection, RenamingThroughTheReferencesReachesTheNextArchive) {
    CConnectionModel model;
    model.AddJunction("J P1");
    model.Connect<CHSEABeamLineConnection>("P1", "J P1");
    model.Connect<CHSEALoadCavityAreaConnection>("P2", "J P1");
    // What the renaming of P1 to P9 visits: each connection's subsystem name, then its junction
    // name, through their references.
    for (int i = 0; i < model.pConnections->GetChildCount(); ++i) {
        auto* p = dynamic_cast<CHSEAConnection*>(model.pConnections->GetChild(i));
        ASSERT_NE(p, nullptr);
        // For the first connection "P1" becomes "P9". The second has "P2", where there is nothing
        // to replace.
        p->GetSubsystemName().Replace("P1", "P9");
        // Replaces inside the text as well: "J P1" becomes "J P9" for both connections, whichever
        // subsystem they belong to.
        p->GetJunctionName().Replace("P1", "P9");
    }
    // Examined in a second document made from the stored bytes, so the names must really have
    // reached the archive and not just the objects in memory.
    const auto pBack = LoadElement<CHSEANeutralFile>(StoreObject(&model.document));
    ASSERT_NE(pBack, nullptr);
    CMElement* pSet = pBack->FindByName("Connections", 1, TRUE);
    ASSERT_NE(pSet, nullptr);
    ASSERT_EQ(pSet->GetChildCount(), 2);
    auto* pLine = dynamic_cast<CHSEABeamLineConnection*>(pSet->GetChild(0));
    ASSERT_NE(pLine, nullptr);
    EXPECT_EQ(pLine->GetSubsystemName(), "P9");
    EXPECT_EQ(pLine->GetJunctionName(), "J P9");
    auto* pArea = dynamic_cast<CHSEALoadCavityAreaConnection*>(pSet->GetChild(1));
    ASSERT_NE(pArea, nullptr);
    // Still the old name, while the junction name next to it has changed: the two are rewritten
    // independently.
    EXPECT_EQ(pArea->GetSubsystemName(), "P2");
    EXPECT_EQ(pArea->GetJunctionName(), "J P9");
}

}  // namespace connection_test
