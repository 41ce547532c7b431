// Legacy subsystems: the base and the set, the beam, the cavity with its loops, the duct and the
// semi-infinite fluid: their blocks in the ordered walk, their writers, tables and archive records.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "core/SubsystemTable.h"
#include "model/HSEABeam.h"
#include "model/HSEACavity.h"
#include "model/HSEADuct.h"
#include "model/HSEANeutralFile.h"
#include "model/HSEASubsystem.h"
#include "model/ModelTestUtil.h"

namespace subsystem_test {

using model_test::Lines;
using model_test::ReadBlockText;

// Makes the object a block is read into. The keyword has to be one of these four: any other leaves
// the pointer null, and the tests dereference it straight away.
model_test::ElementPtr<CHSEASubsystem> NewSubsystem(const std::string& keyword) {
    CHSEASubsystem* p = nullptr;
    if (keyword == "BEAM") p = new CHSEABeam("S", nullptr);
    if (keyword == "CAVITY") p = new CHSEACavity("S", nullptr);
    if (keyword == "DUCT") p = new CHSEADuct("S", nullptr);
    if (keyword == "SEMI_INFINITE_FLUID") p = new CHSEASemiInfiniteFluid("S", nullptr);
    return model_test::ElementPtr<CHSEASubsystem>(p);
}

// Writes one block and checks that the outcome is the expected one; callers pass false for a
// variant that must be refused. It uses EXPECT because ASSERT returns without a value and cannot
// be used in a function that returns a string.
std::string Written(const CHSEASubsystem& s, int nVariant, bool bWritten = true) {
    std::string out;
    CString strCause;
    EXPECT_EQ(s.AppendBlock(out, nVariant, strCause) != FALSE, bWritten) << strCause;
    return out;
}

// Has no closing brace, so callers append " }". The optional parts, NONSTRUCTURAL_MASS and the
// BEAM_ lines, are left out, which lets the tests see the defaults.
const char kBeam[] = "NODES_LIST { 3 4 5 } ORIENTED_AXIS \"Y\" ORIENTING_NODE_ID 7 XSECTION B1 "
                     "DAMPING_FLEXXX D1 DAMPING_FLEXYY D2 DAMPING_EXTEN D3 DAMPING_TORS D4 "
                     "MODAL_FLEXXX ktrue MODAL_FLEXYY kfalse MODAL_EXTEN kfalse MODAL_TORS kfalse";
// The form that begins with SHELLS_LIST, which leaves faces mode off. It is written in variant 0
// and carries no volume, surface area or perimeter.
const char kCavity200[] = "SHELLS_LIST { P1 P2 } CAVITIES_LIST { C2 3 } LOOPS_LIST { LOOP { NODES_LIST { 1 2 3 } "
                          "TRIM_POSITIVE T1 TRIM_NEGATIVE T2 } } FLUID Air DAMPING_METHOD CALCULATED "
                          "DAMPING_SPECTRUM D }";
// The form that begins with FACES_LIST, which turns faces mode on. It is written in variants 1 and
// 2 and brings the geometry and names parts with it.
const char kCavity21[] = "FACES_LIST { 4 5 } FLUID Air FORCE_ALL_FACES_DIRECTION a FORCE_ALL_FACES_DIRECTION b "
                         "DAMPING_METHOD USER_DEFINED_ABSORPTION DAMPING_SPECTRUM D OVERRIDE_VOLUME ktrue "
                         "OVERRIDE_SURFACE_AREA kfalse OVERRIDE_PERIMETER ktrue VOLUME 2 SURFACE_AREA 3 PERIMETER 4 "
                         "FACE_ABSORPTION_SPECTRUM A INCLUDE_IN_PBE kfalse XSEA_NAME X UD_VOLUME V "
                         "UD_MODALDENSITY M }";

TEST(Subsystem, APlainSubsystemHasNoBlock) {
    CHSEASubsystem plain;
    EXPECT_EQ(plain.GetSubsystemType(), -1);
    EXPECT_EQ(plain.GetID(), kKindLegacyElement);
    EXPECT_TRUE(plain.GetIncludeInPBE());
    EXPECT_EQ(plain.GetSubsystemId(), -1);
    // The base class refuses every variant tried, since it has no block of its own.
    for (int v : {0, 1, 2, 3}) Written(plain, v, false);
    std::istringstream in("NEXT");
    CNeutralFileTokenStream stream(in);
    // Reading succeeds without taking a token, so NEXT is still there for whoever reads on.
    EXPECT_TRUE(plain.ReadBlock(stream));
    ASSERT_TRUE(stream.NextToken());
    EXPECT_EQ(stream.GetToken(), "NEXT");

    CHSEASubsystemSet set(nullptr);
    std::ostringstream out;
    CString strCause;
    // A set without children is written successfully as nothing at all, without even a title line.
    EXPECT_TRUE(set.WriteSet(out, 0, strCause));
    EXPECT_TRUE(out.str().empty());
    set.AddChild(new CHSEASemiInfiniteFluid("S1", &set));
    set.AddChild(new CHSEASemiInfiniteFluid("S1", &set));
    CHSEASubsystemTable table;
    // The entry put in beforehand shows that GetSubsystemNames replaces the table's contents: the
    // count is 2, not 3. It also shows that two subsystems of the same name both get an entry.
    table.Add("old");
    set.GetSubsystemNames(&table);
    ASSERT_EQ(table.GetCount(), 2);
    EXPECT_EQ(table.GetName(1), "S1");
    // The two fluids before it could be written, but the set writes either all its children or
    // none.
    set.AddChild(new CHSEASubsystem(CHSEASubsystem::typeNone, "Plain", &set));
    EXPECT_FALSE(set.WriteSet(out, 0, strCause));
    EXPECT_TRUE(out.str().empty());
    EXPECT_NE(strCause.Find("Plain"), -1);
}

TEST(Subsystem, EachKindReadsItsBlockInOrder) {
    // An empty fail text means that the body must be read to its end; otherwise it is a fragment
    // that the message must contain, and check stays empty.
    struct Case {
        const char* pszKeyword;
        std::string body;
        const char* pszFail;  // empty: read
        std::function<void(CHSEASubsystem&)> check;
    };
    const Case cases[] = {
        {"BEAM", std::string(kBeam) + " }", "",
         [](CHSEASubsystem& s) {
             // A cast to a reference throws if the object is of another class, so a wrong factory
             // cannot go unnoticed. The ASSERT below leaves only this lambda, not the test.
             auto& b = dynamic_cast<CHSEABeam&>(s);
             ASSERT_EQ(b.GetNodeCount(), 3);
             EXPECT_EQ(b.GetNode(2), 5);
             // The axes X, Y and Z are held as 0, 1 and 2, and the name may stand in quotes, as it
             // does here.
             EXPECT_EQ(b.GetOrientedAxis(), 1);
             EXPECT_EQ(b.GetOrientingNodeId(), 7U);
             EXPECT_EQ(b.GetDampingTors(), "D4");
             EXPECT_TRUE(b.GetModalFlexXX());
             // The block has no BEAM_FLEXXX line, so this is the default: a beam's wave counts as
             // included unless the block says kfalse.
             EXPECT_TRUE(b.GetBeamFlexXX());
         }},
        {"BEAM", "NODES_LIST { 12 x } ORIENTED_AXIS Z ORIENTING_NODE_ID 7 XSECTION B1 NONSTRUCTURAL_MASS 1,2,3,4,5,6 "
                 "DAMPING_FLEXXX D1 DAMPING_FLEXYY D2 DAMPING_EXTEN D3 DAMPING_TORS D4 MODAL_FLEXXX kfalse "
                 "MODAL_FLEXYY kfalse MODAL_EXTEN kfalse MODAL_TORS kfalse BEAM_FLEXXX kfalse BEAM_FLEXYY ktrue "
                 "BEAM_EXTEN ktrue BEAM_TORS ktrue BEAM_FLEXXX_XSEA_NAME a BEAM_FLEXYY_XSEA_NAME b "
                 "BEAM_EXTEN_XSEA_NAME c BEAM_TORS_XSEA_NAME d BEAM_FLEXXX_UD_MASS e BEAM_FLEXYY_UD_MASS f "
                 "BEAM_EXTEN_UD_MASS g BEAM_TORS_UD_MASS h BEAM_FLEXXX_UD_MD i BEAM_FLEXYY_UD_MD j "
                 "BEAM_EXTEN_UD_MD k BEAM_TORS_UD_MD l }",
         "",
         [](CHSEASubsystem& s) {
             auto& b = dynamic_cast<CHSEABeam&>(s);
             ASSERT_EQ(b.GetNodeCount(), 2);
             // The list is { 12 x }. The "x" is no number but still takes an entry, which repeats
             // the number before it.
             EXPECT_EQ(b.GetNode(1), 12);
             EXPECT_EQ(b.GetOrientedAxis(), 2);
             // The six masses of the block are kept apart from the list that AddNonstructuralMass
             // fills: the last of them is 6 here while the list's count stays 0.
             EXPECT_EQ(b.GetStoredNonstructuralMass(5), 6.0);
             EXPECT_EQ(b.GetNonstructuralMassCount(), 0);  // the list is not filled from the block
             EXPECT_FALSE(b.GetBeamFlexXX());
             EXPECT_EQ(b.GetWaveUDModalDensity(CHSEABeam::waveTors), "l");
         }},
        {"BEAM", "NODES_LIST { 1 } ORIENTED_AXIS W", "expected X, Y or Z, found 'W'", {}},
        {"BEAM", "NODES_LIST { 1 } ORIENTED_AXIS X ORIENTING_NODE_ID 7 XSECTION B1 NONSTRUCTURAL_MASS 1,2,3,4,5 "
                 "DAMPING_FLEXXX D1",
         "expected ',', found 'DAMPING_FLEXXX'", {}},
        {"CAVITY", kCavity200, "",
         [](CHSEASubsystem& s) {
             auto& c = dynamic_cast<CHSEACavity&>(s);
             EXPECT_FALSE(c.GetFacesMode());
             ASSERT_EQ(c.GetShellCount(), 2);
             ASSERT_EQ(c.GetCavityCount(), 1);
             // CAVITIES_LIST holds pairs of a name and a number, so the two tokens "C2 3" make one
             // cavity.
             EXPECT_EQ(c.GetCavityName(0), "C2");
             EXPECT_EQ(c.GetCavityNumber(0), 3);
             ASSERT_EQ(c.GetLoopCount(), 1);
             EXPECT_EQ(c.GetLoop(0)->GetNodeCount(), 3);
             EXPECT_EQ(c.GetLoop(0)->GetTrimNegative(), "T2");
             EXPECT_EQ(c.GetDampingMethod(), CHSEACavity::dampingCalculated);
             // This form of the block has no geometry, so these are the values a new cavity starts
             // with: 1 for the volume and the surface area, but 0 for the perimeter.
             EXPECT_EQ(c.GetVolume(), 1.0);
             EXPECT_EQ(c.GetSurfaceArea(), 1.0);
             EXPECT_EQ(c.GetPerimeter(), 0.0);
             const char* const pages[] = {"Properties", "Shells List", "Cavities List"};
             for (int p = 0; p < 3; ++p) EXPECT_EQ(c.GetPageText(p), pages[p]);
             EXPECT_EQ(c.GetCellText(1, 1, 0, 0), "Air");
             EXPECT_EQ(c.GetCellText(3, 0, 0, 0), "Volume [m^3]");
             EXPECT_EQ(c.GetCellText(2, 1, 0, 0), "1");
             // Two shells and the title row make three rows. The first column numbers the shells
             // from 1, so row 2 shows "2".
             EXPECT_EQ(c.GetTableRowCount(1), 3);
             EXPECT_EQ(c.GetCellText(0, 1, 1, 0), "Shells Name");
             EXPECT_EQ(c.GetCellText(2, 0, 1, 0), "2");
             EXPECT_EQ(c.GetCellText(1, 1, 2, 0), "C2");
         }},
        {"CAVITY", kCavity21, "",
         [](CHSEASubsystem& s) {
             auto& c = dynamic_cast<CHSEACavity&>(s);
             EXPECT_TRUE(c.GetFacesMode());
             EXPECT_EQ(c.GetFaceCount(), 2);
             // The block gives this keyword twice, with a and then b, and the last one wins.
             EXPECT_EQ(c.GetForceAllFacesDirection(), "b");
             EXPECT_EQ(c.GetPerimeter(), 4.0);
             EXPECT_EQ(c.GetXSEAName(), "X");
             EXPECT_FALSE(c.GetIncludeInPBE());
             EXPECT_TRUE(c.GetOverridePerimeter());
         }},
        {"CAVITY", "SHELLS_LIST { } CAVITIES_LIST { } LOOPS_LIST { LOOP { TRIM_POSITIVE T1",
         "expected NODES_LIST, found 'TRIM_POSITIVE'", {}},
        {"CAVITY", "FACES_LIST { } FLUID Air DAMPING_METHOD CALCULATED DAMPING_SPECTRUM D OVERRIDE_VOLUME yes",
         "expected ktrue or kfalse, found 'yes'", {}},
        {"DUCT", "NODES_LIST { 1 2 } XSECTION D1 FLUID Air DAMPING DD OVERRIDE_VOLUME yes OVERRIDE_SURFACE_AREA ktrue "
                 "OVERRIDE_PERIMETER kfalse VOLUME 2 SURFACE_AREA 3 PERIMETER 4 }",
         "",
         [](CHSEASubsystem& s) {
             auto& d = dynamic_cast<CHSEADuct&>(s);
             // The block says "yes", which a duct reads as false without failing. A cavity is
             // stricter: the case above with the same word fails and asks for ktrue or kfalse.
             EXPECT_FALSE(d.GetOverrideVolume());
             EXPECT_TRUE(d.GetOverrideSurfaceArea());
             EXPECT_EQ(d.GetVolume(), 2.0);
             EXPECT_EQ(d.GetNodeCount(), 2);
             EXPECT_EQ(d.GetDamping(), "DD");
             const auto lines = Lines(Written(d, CHSEANeutralFile::variant21));
             // The perimeter is written with its value although its override flag is kfalse; the
             // flag does not suppress the number.
             EXPECT_NE(std::find(lines.begin(), lines.end(), "\tPERIMETER\t4"), lines.end());
         }},
        // The names part comes only after the geometry part.
        {"DUCT", "NODES_LIST { 1 } XSECTION D1 FLUID Air DAMPING DD INCLUDE_IN_PBE kfalse }",
         "expected '}', found 'INCLUDE_IN_PBE'", {}},
        {"DUCT", "NODES_LIST { 1 } XSECTION D1 FLUID Air DAMPING DD OVERRIDE_VOLUME ktrue OVERRIDE_SURFACE_AREA ktrue "
                 "OVERRIDE_PERIMETER ktrue VOLUME 2 SURFACE_AREA 3 PERIMETER 4 INCLUDE_IN_PBE kfalse XSEA_NAME X "
                 "UD_VOLUME V UD_MODALDENSITY M }",
         "", [](CHSEASubsystem& s) { EXPECT_FALSE(s.GetIncludeInPBE()); }},
        {"SEMI_INFINITE_FLUID", "FLUID Air NODE 12 }", "",
         [](CHSEASubsystem& s) {
             EXPECT_EQ(dynamic_cast<CHSEASemiInfiniteFluid&>(s).GetNode(), 12);
             EXPECT_EQ(Lines(Written(s, 0)).size(), 4U);
         }},
        {"SEMI_INFINITE_FLUID", "FLUID Air NODE 12 x", "expected '}', found 'x'", {}},
    };
    for (const Case& c : cases) {
        auto pSubsystem = NewSubsystem(c.pszKeyword);
        CString strFail;
        const bool bRead = ReadBlockText(*pSubsystem, c.body, &strFail);
        // The fail text doubles as the expected outcome: reading must succeed exactly when it is
        // empty.
        EXPECT_EQ(bRead, *c.pszFail == '\0') << c.pszKeyword << " " << c.body << " " << strFail;
        if (*c.pszFail) {
            EXPECT_NE(strFail.Find(c.pszFail), -1) << strFail;
        }
        // A block that failed can leave the object half filled, so its fields are looked at only
        // after a full read.
        if (c.check && bRead) c.check(*pSubsystem);
    }
}

TEST(Subsystem, EachKindWrittenAndReadAgainIsTheSame) {
    // The variants are those the body can be written in and read back from unchanged. The shells
    // form of a cavity has only 0 and the faces form only 1 and 2, while the beam with
    // nonstructural masses leaves out 1.
    struct Case {
        const char* pszKeyword;
        std::string body;
        std::vector<int> variants;
    };
    const Case cases[] = {
        {"BEAM", std::string(kBeam) + " }", {0, 1, 2}},
        {"BEAM", "NODES_LIST { 1 } ORIENTED_AXIS Z ORIENTING_NODE_ID 7 XSECTION B1 NONSTRUCTURAL_MASS 1,2,3,4,5,6 "
                 "DAMPING_FLEXXX D1 DAMPING_FLEXYY D2 DAMPING_EXTEN D3 DAMPING_TORS D4 MODAL_FLEXXX kfalse "
                 "MODAL_FLEXYY ktrue MODAL_EXTEN kfalse MODAL_TORS kfalse }",
         {0, 2}},
        {"CAVITY", kCavity200, {0}},
        {"CAVITY", "SHELLS_LIST { } CAVITIES_LIST { } LOOPS_LIST { } FLUID Air DAMPING_METHOD UNKNOWN "
                   "DAMPING_SPECTRUM D }",
         {0}},
        {"CAVITY", kCavity21, {1, 2}},
        {"DUCT", "NODES_LIST { 1 2 } XSECTION D1 FLUID Air DAMPING DD }", {0, 1, 2}},
        {"SEMI_INFINITE_FLUID", "FLUID Air NODE 12 }", {0, 1, 2}},
    };
    for (const Case& c : cases) {
        auto pSubsystem = NewSubsystem(c.pszKeyword);
        CString strFail;
        ASSERT_TRUE(ReadBlockText(*pSubsystem, c.body, &strFail)) << strFail;
        for (int v : c.variants) {
            const std::string text = Written(*pSubsystem, v);
            std::istringstream in(text);
            CNeutralFileTokenStream stream(in);
            // Skips the keyword, the name and the opening brace, where ReadBlock expects to start.
            for (int i = 0; i < 3; ++i) ASSERT_TRUE(stream.NextToken());
            auto pBack = NewSubsystem(c.pszKeyword);
            ASSERT_TRUE(pBack->ReadBlock(stream)) << text << stream.GetFailText();
            // Nothing may be left over: the reader has to take the closing brace too, or the next
            // block in a file would start at the wrong token.
            EXPECT_FALSE(stream.NextToken()) << text;
            // The two written texts are compared, not the text with the original body, since a
            // writer may add lines for defaults that the body left out.
            EXPECT_EQ(Written(*pBack, v), text);
        }
        // Variant 3 is refused by each kind, whatever it holds.
        Written(*pSubsystem, 3, false);
    }
}

TEST(Subsystem, WritersStopAtWhatTheVariantCannotCarry) {
    CHSEABeam beam("B", nullptr);
    CString strCause;
    std::string out;
    // A new beam has no oriented axis, and there is no letter to write for it until one is read or
    // set.
    EXPECT_FALSE(beam.AppendBlock(out, 0, strCause));  // no axis
    EXPECT_NE(strCause.Find("oriented axis"), -1);
    CHSEACavity cavity("C", nullptr);
    // A new cavity is not in faces mode, so variant 2 refuses it. Once faces mode is on, variant 0
    // refuses it in turn.
    EXPECT_FALSE(cavity.AppendBlock(out, 2, strCause));
    EXPECT_NE(strCause.Find("variant 2"), -1) << strCause;
    cavity.SetFacesMode(TRUE);
    EXPECT_FALSE(cavity.AppendBlock(out, 0, strCause));
    // Three refusals have gone to this string by now. It is still empty, so a writer that fails
    // does not leave part of a block behind.
    EXPECT_TRUE(out.empty());
    // An empty cavity list in variant 0.
    CHSEACavity shells("C", nullptr);
    shells.SetDampingMethod(CHSEACavity::dampingCalculated);
    const std::string text = Written(shells, 0);
    // An empty list still gets a line between its braces, holding just a tab, and its closing
    // brace stands at the start of the line.
    EXPECT_NE(text.find("\tCAVITIES_LIST\t{\n\t\n}\n"), std::string::npos) << text;
    CHSEABeam added("B", nullptr);
    // The axis is set first so that the refusal below is caused by the mass and not by the missing
    // axis.
    added.SetOrientedAxis(0);
    // This fills the list that a block read leaves empty, and a single entry in it is enough for
    // the writer to refuse the beam in variant 0.
    added.AddNonstructuralMass(1);
    EXPECT_FALSE(added.AppendBlock(out, 0, strCause));
    EXPECT_NE(strCause.Find("nonstructural"), -1);
}

TEST(Subsystem, TheArchiveKeepsWhatEachKindStores) {
    // A stored set: a schema-1 cavity keeps the surface area 1, and the object after it reads.
    const auto pSet = model_test::LoadElement<CHSEASubsystemSet>(model_test::FixtureBytes("subsystems.arc"));
    ASSERT_NE(pSet, nullptr);
    ASSERT_EQ(pSet->GetChildCount(), 2);
    auto* pCavity = dynamic_cast<CHSEACavity*>(pSet->GetChild(0));
    ASSERT_NE(pCavity, nullptr);
    EXPECT_EQ(pCavity->GetSurfaceArea(), 1.0);
    EXPECT_EQ(pCavity->GetVolume(), 12.5);
    EXPECT_EQ(pCavity->GetLoop(0)->GetTrimPositive(), "T1");
    EXPECT_EQ(pCavity->GetDampingMethod(), 2);
    auto* pFluid = dynamic_cast<CHSEASemiInfiniteFluid*>(pSet->GetChild(1));
    ASSERT_NE(pFluid, nullptr);
    EXPECT_EQ(pFluid->GetNode(), 12);

    // Each kind stores back byte for byte.
    struct Case {
        const char* pszKeyword;
        std::string body;
    };
    const Case cases[] = {{"BEAM", std::string(kBeam) + " }"},
                          {"CAVITY", kCavity200},
                          {"CAVITY", kCavity21},
                          {"DUCT", "NODES_LIST { 1 2 } XSECTION D1 FLUID Air DAMPING DD OVERRIDE_VOLUME ktrue "
                                   "OVERRIDE_SURFACE_AREA ktrue OVERRIDE_PERIMETER kfalse VOLUME 2 SURFACE_AREA 3 "
                                   "PERIMETER 4 }"},
                          {"SEMI_INFINITE_FLUID", "FLUID Air NODE 12 }"}};
    for (const Case& c : cases) {
        auto pSubsystem = NewSubsystem(c.pszKeyword);
        ASSERT_TRUE(ReadBlockText(*pSubsystem, c.body));
        const std::vector<BYTE> bytes = model_test::StoreObject(pSubsystem.get());
        // Loads through the base class; the archive itself says which kind to create, and the type
        // is compared below to confirm it.
        const auto pBack = model_test::LoadElement<CHSEASubsystem>(bytes);
        ASSERT_NE(pBack, nullptr);
        EXPECT_EQ(model_test::StoreObject(pBack.get()), bytes) << c.pszKeyword;
        EXPECT_EQ(pBack->GetSubsystemType(), pSubsystem->GetSubsystemType());
    }
    CHSEADuct duct("D", nullptr);
    // Takes the duct's row by its position, so a row added before it in the table would hand this
    // duct another kind's body.
    ASSERT_TRUE(ReadBlockText(duct, cases[3].body));
    const auto pDuct = model_test::LoadElement<CHSEADuct>(model_test::StoreObject(&duct));
    // The block gave a volume of 2, a surface area of 3, a perimeter of 4 and OVERRIDE_VOLUME
    // ktrue. Only the volume comes back; the others return as 1, 1 and false because the duct's
    // record does not keep them. The byte comparison above cannot show this, as both stores leave
    // out the same fields.
    EXPECT_EQ(pDuct->GetVolume(), 2.0);
    EXPECT_EQ(pDuct->GetSurfaceArea(), 1.0);
    EXPECT_EQ(pDuct->GetPerimeter(), 1.0);
    EXPECT_FALSE(pDuct->GetOverrideVolume());
    CHSEABeam beam("B", nullptr);
    ASSERT_TRUE(ReadBlockText(beam, std::string(kBeam) + " }"));
    const auto pBeam = model_test::LoadElement<CHSEABeam>(model_test::StoreObject(&beam));
    EXPECT_TRUE(pBeam->GetModalFlexXX());
    EXPECT_EQ(pBeam->GetXSection(), "B1");
    EXPECT_EQ(pBeam->GetNode(0), 3);
}

}  // namespace subsystem_test
