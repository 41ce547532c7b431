// Legacy cross sections: the blocks of the nine kinds, their writers, tables and masses per unit
// area.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>

#include "model/HSEABeamXSection.h"
#include "model/HSEAMaterialKinds.h"
#include "model/HSEANeutralFile.h"
#include "model/HSEAPlateXSections.h"
#include "model/HSEATrimXSection.h"
#include "model/HSEAXSection.h"
#include "model/ModelTestUtil.h"

namespace xsection_test {

using model_test::Lines;
using model_test::ReadBlockText;

// Variant numbers handed to the writers. They are not interchangeable in these tests: the color of
// a beam or plate reaches the text only under kNewer, so a check on a COLOR line has to ask for
// that one.
constexpr int kOlder = CHSEANeutralFile::variant21;
constexpr int kNewer = CHSEANeutralFile::variant22;

// A refused write is recorded with its cause but does not stop the test; the caller then gets
// whatever text was appended, and its own comparison fails as well.
std::string Written(const CHSEAXSection& x, int nVariant) {
    std::string out;
    CString strCause;
    EXPECT_TRUE(x.AppendBlock(out, nVariant, strCause)) << strCause;
    return out;
}

// A new cross section of the block keyword.
model_test::ElementPtr<CHSEAXSection> NewXSection(const std::string& keyword) {
    // Stays null for a keyword not in the list, and the returned pointer is then empty, which
    // ReadWritten tests for. The keywords are compared whole, so at most one object is created.
    // Each kind gets the name "X", and the expected header lines below rely on it.
    CHSEAXSection* p = nullptr;
    if (keyword == "BEAMXSECTION") p = new CHSEABeamXSection("X", nullptr);
    if (keyword == "UNIFORM_PLATEXSECTION") p = new CHSEAUniformPlateXSection("X", nullptr);
    if (keyword == "SANDWICH_PLATEXSECTION") p = new CHSEASandwichPlateXSection("X", nullptr);
    if (keyword == "COMPOSITE_PLATEXSECTION") p = new CHSEACompositePlateXSection("X", nullptr);
    if (keyword == "RIBBED_PLATEXSECTION") p = new CHSEARibbedPlateXSection("X", nullptr);
    if (keyword == "BOUNDARYXSECTION") p = new CHSEABoundaryXSection("X", nullptr);
    if (keyword == "DUCTXSECTION") p = new CHSEADuctXSection("X", nullptr);
    if (keyword == "TRIMXSECTION") p = new CHSEATrimXSection("X", nullptr);
    if (keyword == "USER_DEFINED_TRIM") p = new CHSEAUserDefinedTrim("X", nullptr);
    return model_test::ElementPtr<CHSEAXSection>(p);
}

// Reads a written block back, from its header line on.
model_test::ElementPtr<CHSEAXSection> ReadWritten(const std::string& text, CString* pFail) {
    // Only the keyword of the header decides which class is built. pFail is set on every path
    // except the one for a text without tokens.
    std::istringstream in(text);
    CNeutralFileTokenStream stream(in);
    if (!stream.NextToken()) return nullptr;
    auto p = NewXSection(stream.GetToken().GetString());
    // The name is passed over and not stored: the new object is already called "X", like each
    // object whose text comes here. An object of another name would come back as "X" and its
    // rewritten header would differ.
    stream.NextToken();  // the name
    stream.NextToken();  // "{"
    // ReadBlock starts after the "{" and has to take the closing "}" itself. If it left the brace
    // in the stream, the check for a further token would find it and the read would count as
    // failed.
    const bool bRead = p && p->ReadBlock(stream);
    *pFail = stream.GetFailText();
    // Nothing may follow the block.
    if (!bRead || stream.NextToken()) return nullptr;
    return p;
}

// Each body begins just behind the "{" of a header line, so it holds one more "}" than "{" in the
// simple kinds. A body that must fail has an empty check, and one that must read has an empty
// pszFail.
TEST(XSection, EachKindReadsItsBlock) {
    struct Case {
        const char* pszKeyword;
        const char* pszBody;
        // A part of the fail text is enough, such as "expected ARRAY_1"; the rest of the message
        // is left open.
        const char* pszFail;  // empty: read
        std::function<void(CHSEAXSection&)> check;
    };
    const Case cases[] = {
        {"UNIFORM_PLATEXSECTION", "MATERIAL Steel THICKNESS 0.002 }", "",
         [](CHSEAXSection& x) {
             // The cast is to a reference, so an object of the wrong class throws std::bad_cast
             // and fails the test instead of giving a null pointer.
             auto& u = dynamic_cast<CHSEAUniformPlateXSection&>(x);
             EXPECT_EQ(u.GetMaterialName(), "Steel");
             EXPECT_EQ(u.GetThickness(), 0.002);
             // The body has no COLOR group, which is allowed, and the three parts then stay at 0.
             EXPECT_EQ(u.GetColorRed() + u.GetColorGreen() + u.GetColorBlue(), 0.0);
             // The arguments are row, column and page, then one that is 0 throughout these tests.
             // Column 1 holds the values here, with the kind's title in row 0.
             EXPECT_EQ(u.GetCellText(1, 1, 0, 0), "Steel");
             EXPECT_EQ(u.GetCellText(2, 1, 0, 0), "0.002");
             EXPECT_EQ(u.GetCellText(0, 1, 0, 0), "Uniform Plate");
         }},
        {"UNIFORM_PLATEXSECTION", "MATERIAL Steel THICKNESS 0.002 ANGLE 3 }", "expected '}', found 'ANGLE'", {}},
        {"SANDWICH_PLATEXSECTION",
         "SKIN { MATERIAL Al THICKNESS 0.001 } CORE { MATERIAL Honey THICKNESS 0.02 ANGLE 45 } "
         "COLOR ( 0.5 , 0.25 , 1 ) }",
         "",
         [](CHSEAXSection& x) {
             auto& s = dynamic_cast<CHSEASandwichPlateXSection&>(x);
             EXPECT_EQ(s.GetSkinMaterialName(), "Al");
             EXPECT_EQ(s.GetCoreThickness(), 0.02);
             EXPECT_EQ(s.GetCoreAngle(), 45.0);
             // The group is in the order red, green, blue, so the middle number of ( 0.5 , 0.25 ,
             // 1 ) is the green one.
             EXPECT_EQ(s.GetColorGreen(), 0.25);
         }},
        {"COMPOSITE_PLATEXSECTION",
         "LAYER { MATERIAL A THICKNESS 1 ANGLE 0 } COLOR ( 1 , 0 , 0 ) LAYER { MATERIAL B THICKNESS 2 ANGLE 90 } }", "",
         [](CHSEAXSection& x) {
             // The COLOR group stands between the two layers and must not end the list: layer 1,
             // counted from 0, is the one that follows it.
             auto& c = dynamic_cast<CHSEACompositePlateXSection&>(x);
             ASSERT_EQ(c.GetLayerCount(), 2U);
             EXPECT_EQ(c.GetLayerMaterialName(1), "B");
             EXPECT_EQ(c.GetLayerAngle(1), 90.0);
             EXPECT_EQ(c.GetColorRed(), 1.0);
         }},
        {"COMPOSITE_PLATEXSECTION", "}", "",
         [](CHSEAXSection& x) {
             // A block that closes at once is a valid composite plate without layers. Its mass is
             // an empty sum, 0.
             EXPECT_EQ(dynamic_cast<CHSEACompositePlateXSection&>(x).GetLayerCount(), 0U);
             EXPECT_EQ(x.GetMassPerUnitArea(), 0.0);
         }},
        {"COMPOSITE_PLATEXSECTION", "LAYER { MATERIAL A THICKNESS 1 } }", "expected ANGLE, found '}'", {}},
        {"RIBBED_PLATEXSECTION", "BASE_PLATEXSECTION P BASE_ANGLE 30 }", "",
         [](CHSEAXSection& x) {
             auto& r = dynamic_cast<CHSEARibbedPlateXSection&>(x);
             // With no ARRAY_1 the block still reads. Both orientations report -1, the value that
             // stands for none, and not the value of some real direction.
             EXPECT_EQ(r.GetRibArrayCount(), 0);
             EXPECT_EQ(r.GetRibOrientation(0), -1);
             EXPECT_EQ(r.GetRibOrientation(1), -1);
             EXPECT_EQ(r.GetBaseAngle(), 30.0);
         }},
        // After ARRAY_1 alone every token up to "}" is passed over, a COLOR group too.
        {"RIBBED_PLATEXSECTION",
         "BASE_PLATEXSECTION P BASE_ANGLE 30 ARRAY_1 { BEAMXSECTION I SPACING 0.5 OFFSET 0.1 ORIENTATION left } "
         "COLOR ( 0 , 1 , 0 ) NOTE 7 }",
         "",
         [](CHSEAXSection& x) {
             // The orientation word is matched by case: "left" is not LEFT, so the orientation
             // stays -1 while the block reads on and keeps the array's other values. Green stays 0
             // although the passed-over group gives it 1.
             auto& r = dynamic_cast<CHSEARibbedPlateXSection&>(x);
             EXPECT_EQ(r.GetRibArrayCount(), 1);
             EXPECT_EQ(r.GetRibOrientation(0), -1);
             EXPECT_EQ(r.GetRibXSectionName(0), "I");
             EXPECT_EQ(r.GetColorGreen(), 0.0);
         }},
        // Passed-over tokens up to ARRAY_2; the COLOR group after the second array is read.
        {"RIBBED_PLATEXSECTION",
         "BASE_PLATEXSECTION P BASE_ANGLE 30 ARRAY_1 { BEAMXSECTION I SPACING 0.5 OFFSET 0.1 ORIENTATION UP } "
         "COLOR ( 0 , 1 , 0 ) ARRAY_2 { BEAMXSECTION J SPACING 0.7 OFFSET 0 ORIENTATION DOWN } COLOR ( 0 , 0 , 1 ) }",
         "",
         [](CHSEAXSection& x) {
             auto& r = dynamic_cast<CHSEARibbedPlateXSection&>(x);
             EXPECT_EQ(r.GetRibArrayCount(), 2);
             EXPECT_EQ(r.GetRibXSectionName(1), "J");
             EXPECT_EQ(r.GetColorGreen(), 0.0);
             EXPECT_EQ(r.GetColorBlue(), 1.0);
         }},
        // Right after the base angle only "}" or ARRAY_1 may come; after ARRAY_2 only COLOR or "}".
        {"RIBBED_PLATEXSECTION", "BASE_PLATEXSECTION P BASE_ANGLE 30 COLOR ( 0 , 1 , 0 ) }", "expected ARRAY_1", {}},
        {"RIBBED_PLATEXSECTION",
         "BASE_PLATEXSECTION P BASE_ANGLE 30 ARRAY_1 { BEAMXSECTION I SPACING 0.5 OFFSET 0.1 ORIENTATION UP } "
         "ARRAY_2 { BEAMXSECTION J SPACING 0.7 OFFSET 0 ORIENTATION DOWN } NOTE 7 }",
         "found 'NOTE'", {}},
        {"RIBBED_PLATEXSECTION",
         "BASE_PLATEXSECTION P BASE_ANGLE 30 ARRAY_1 { BEAMXSECTION I SPACING 0.5 OFFSET 0.1 ORIENTATION UP } "
         "ARRAY_2 { BEAMXSECTION J SPACING 0.7 OFFSET 0 ORIENTATION DOWN } }",
         "",
         [](CHSEAXSection& x) {
             auto& r = dynamic_cast<CHSEARibbedPlateXSection&>(x);
             EXPECT_EQ(r.GetRibArrayCount(), 2);
             // UP and DOWN are kept separately for each array, index 0 for ARRAY_1 and 1 for
             // ARRAY_2. A "}" straight after the second array is enough, as its COLOR group is
             // optional.
             EXPECT_EQ(r.GetRibOrientation(0), CHSEARibbedPlateXSection::orientationUp);
             EXPECT_EQ(r.GetRibOrientation(1), CHSEARibbedPlateXSection::orientationDown);
             EXPECT_EQ(r.GetRibSpacing(1), 0.7);
         }},
        {"BEAMXSECTION",
         "MATERIAL Steel XAREA 0.01 PERIMETER 0.4 SECONDMOMENT_X 1e-6 SECONDMOMENT_Y 2e-6 POLARMOMENT 3e-6 "
         "TORSIONALCONST 4e-6 SHEAR_OFFSET 0.001 -0.002 COLOR ( 0.5 , 0.25 , 1 ) }",
         "",
         [](CHSEAXSection& x) {
             auto& b = dynamic_cast<CHSEABeamXSection&>(x);
             EXPECT_EQ(b.GetShearOffset2(), -0.002);
             EXPECT_EQ(b.GetTorsionalConstant(), 4e-6);
             EXPECT_EQ(b.GetColorBlue(), 1.0);
             // Index 0 is the header line and 1 to 8 are the eight properties from MATERIAL to
             // SHEAR_OFFSET, which puts the color at 9. The group is written without blanks,
             // unlike the input.
             EXPECT_EQ(Lines(Written(b, kNewer))[9], "\tCOLOR\t(0.5,0.25,1)");
         }},
        {"BEAMXSECTION",
         "MATERIAL Steel XAREA 0.01 PERIMETER 0.4 SECONDMOMENT_X 1e-6 SECONDMOMENT_Y 2e-6 POLARMOMENT 3e-6 "
         "TORSIONALCONST 4e-6 SHEAR_OFFSET 0.001 }\nBOUNDARYXSECTION",
         "expected '}', found 'BOUNDARYXSECTION'", {}},
        {"BOUNDARYXSECTION", "ROUND { RADIUS 0.05 } }", "",
         [](CHSEAXSection& x) {
             // ROUND gives shape 0 and RECTANGULAR shape 1. The duct case further down uses
             // ROUND_RECTANGULAR, which contains both words, and expects 0: ROUND must win when
             // both are found.
             auto& b = dynamic_cast<CHSEABoundaryXSection&>(x);
             EXPECT_EQ(b.GetShape(), 0);
             EXPECT_EQ(b.GetRadius(), 0.05);
             // The layout is compared exactly, down to the blank before each closing brace and the
             // missing tab before ROUND.
             EXPECT_EQ(Lines(Written(b, kOlder)),
                       (std::vector<std::string>{"BOUNDARYXSECTION\t\"X\"\t{", "ROUND {", "RADIUS\t0.05", " }", " }"}));
         }},
        {"BOUNDARYXSECTION", "RECTANGULAR { WIDTH 0.1 HEIGHT 0.2 } }", "",
         [](CHSEAXSection& x) {
             auto& b = dynamic_cast<CHSEABoundaryXSection&>(x);
             EXPECT_EQ(b.GetShape(), 1);
             EXPECT_EQ(b.GetWidth(), 0.1);
             EXPECT_EQ(b.GetHeight(), 0.2);
         }},
        {"BOUNDARYXSECTION", "OVAL { RADIUS 0.05 } }", "expected ROUND or RECTANGULAR, found 'OVAL'", {}},
        {"BOUNDARYXSECTION", "ROUND { RADIUS 0.05 } x", "expected '}', found 'x'", {}},
        {"DUCTXSECTION", "ROUND_RECTANGULAR { RADIUS 0.05 } }", "",
         [](CHSEAXSection& x) { EXPECT_EQ(dynamic_cast<CHSEADuctXSection&>(x).GetShape(), 0); }},
        {"TRIMXSECTION", "LAYER { MATERIAL Foam1 THICKNESS 0.01 } GAP { THICKNESS 0.005 FLUID Air } }", "",
         [](CHSEAXSection& x) {
             auto& t = dynamic_cast<CHSEATrimXSection&>(x);
             // Layers and gaps share one list in the order of the text. A gap has no material and
             // this layer has no fluid; both report an empty name, so the type has to be asked to
             // tell the entries apart.
             ASSERT_EQ(t.GetLayerCount(), 2U);
             EXPECT_EQ(t.GetLayerType(0), CHSEATrimXSection::layerLayer);
             EXPECT_EQ(t.GetLayerFluidName(0), "");
             EXPECT_EQ(t.GetLayerType(1), CHSEATrimXSection::layerGap);
             EXPECT_EQ(t.GetLayerMaterialName(1), "");
             const char* const rows[3][5] = {{"Index", "Type", "Material Name", "Thickness", "Fluid Name"},
                                             {"1", "Layer", "Foam1", "0.01", ""},
                                             {"2", "Gap", "", "0.005", "Air"}};
             // Page 1 has a heading row and a row for each entry: two entries, three rows. Its
             // Index column counts from 1, while GetLayerType and the other getters count from 0.
             ASSERT_EQ(t.GetTableRowCount(1), 3);
             for (int r = 0; r < 3; ++r)
                 for (int c = 0; c < 5; ++c) EXPECT_EQ(t.GetCellText(r, c, 1, 0), rows[r][c]) << r << "," << c;
             // Page 0 shows the number of entries, here the layer and the gap together.
             EXPECT_EQ(t.GetCellText(1, 1, 0, 0), "2");
             EXPECT_EQ(t.GetPageText(1), "@");
         }},
        {"TRIMXSECTION",
         "LAYER { MATERIAL F THICKNESS 0.01 FLUID Air\n# FOAM AND FIBER WILL OVERRIDE THIS LOSS FACTOR WITH THEIR OWN\n"
         "LOSS_FACTOR 0.1 } } }",
         "",
         [](CHSEAXSection& x) { EXPECT_EQ(dynamic_cast<CHSEATrimXSection&>(x).GetLayerLossFactor(0), 0.1); }},
        {"TRIMXSECTION",
         "LAYER { MATERIAL F THICKNESS 0.01 FLUID Air\n# FOAM AND FIBER WILL OVERRIDE THIS LOSS FACTOR WITH THEIR OWN\n"
         "LOSS_FACTOR 0.1 } }\nTRIMXSECTION",
         "expected '}', found 'TRIMXSECTION'", {}},
        {"TRIMXSECTION", "LAYER { THICKNESS 0.01 FLUID Air LOSS_FACTOR 0.1 } }", "found 'LOSS_FACTOR'", {}},
        {"TRIMXSECTION", "COLOR ( 1 , 0 , 0 ) FIELD_ANGLE 45 { GAP { THICKNESS 1 } }", "",
         [](CHSEAXSection& x) {
             // A COLOR group commits the trim to a FIELD_ANGLE right after it; the next case
             // leaves the angle out and is refused.
             auto& t = dynamic_cast<CHSEATrimXSection&>(x);
             EXPECT_EQ(t.GetColorRed(), 1.0);
             EXPECT_EQ(t.GetFieldAngle(), 45.0);
         }},
        {"TRIMXSECTION", "COLOR ( 1 , 0 , 0 ) GAP { THICKNESS 1 } }", "expected FIELD_ANGLE, found 'GAP'", {}},
        {"TRIMXSECTION", "}", "",
         [](CHSEAXSection& x) {
             // Without layers page 1 still has a second row with empty cells, so its row count is
             // 2 and not 1. Code that takes the number of layers from the row count must allow for
             // this.
             EXPECT_EQ(x.GetTableRowCount(0), 2);
             EXPECT_EQ(x.GetTableRowCount(1), 2);
             EXPECT_EQ(x.GetCellText(1, 0, 1, 0), "");
         }},
        {"USER_DEFINED_TRIM",
         "SPECTRA { INSERTION_LOSS_RESONANT IL1 INSERTION_LOSS_NONRESONANT IL2 ABSORPTION_COEFF AB } "
         "MASS_PER_UNIT_AREA 2.5 }",
         "",
         [](CHSEAXSection& x) {
             EXPECT_EQ(x.GetCellText(1, 1, 0, 0), "IL1");
             EXPECT_EQ(x.GetCellText(2, 1, 0, 0), "IL2");
             EXPECT_EQ(x.GetCellText(3, 1, 0, 0), "AB");
             // The body gives MASS_PER_UNIT_AREA 2.5. The reader accepts it, but the mass reported
             // is 0 and the text written below has no line for it, so the number does not survive
             // a read and write.
             EXPECT_EQ(x.GetMassPerUnitArea(), 0.0);
             EXPECT_EQ(Lines(Written(x, kNewer)),
                       (std::vector<std::string>{"USER_DEFINED_TRIM\t\"X\"\t{", "\tSPECTRA {",
                                                 "\tINSERTION_LOSS_RESONANT\t\"IL1\"",
                                                 "\tINSERTION_LOSS_NONRESONANT\t\"IL2\"", "\tABSORPTION_COEFF\t\"AB\"",
                                                 "}", "}"}));
         }},
        {"USER_DEFINED_TRIM",
         "SPECTRA { INSERTION_LOSS_RESONANT IL1 INSERTION_LOSS_NONRESONANT IL2 ABSORPTION_COEFF AB } COLOR (1,1,1) }",
         "expected '}', found 'COLOR'", {}},
    };
    for (const Case& c : cases) {
        // A fresh object for each case, so that no value left by an earlier body can satisfy a
        // check.
        auto pXSection = NewXSection(c.pszKeyword);
        CString strFail;
        const bool bRead = ReadBlockText(*pXSection, c.pszBody, &strFail);
        EXPECT_EQ(bRead, *c.pszFail == '\0') << c.pszKeyword << " " << c.pszBody << " " << strFail;
        if (*c.pszFail) {
            // The text names the token where reading stopped, which may lie behind the cause. In
            // the beam case with one SHEAR_OFFSET number the "}" is taken in place of the second
            // number, and the complaint is about BOUNDARYXSECTION after it.
            EXPECT_NE(strFail.Find(c.pszFail), -1) << strFail;
        }
        // Skipped when the read failed against expectation, since the checks would then look at a
        // half-filled object.
        if (c.check && bRead) c.check(*pXSection);
    }
}

// The first written text is the reference: the input blocks are spaced differently from what the
// writers produce, so comparing with them would fail. A ribbed plate appears with no array, one
// and two, because its color depends on that number.
TEST(XSection, EachKindWrittenAndReadAgainIsTheSame) {
    const char* const blocks[][2] = {
        {"BEAMXSECTION", "MATERIAL Steel XAREA 0.01 PERIMETER 0.4 SECONDMOMENT_X 1e-6 SECONDMOMENT_Y 2e-6 "
                         "POLARMOMENT 3e-6 TORSIONALCONST 4e-6 SHEAR_OFFSET 0.001 -0.002 COLOR ( 0.5 , 0.25 , 1 ) }"},
        {"UNIFORM_PLATEXSECTION", "MATERIAL Steel THICKNESS 0.002 COLOR ( 0 , 0 , 1 ) }"},
        {"SANDWICH_PLATEXSECTION", "SKIN { MATERIAL Al THICKNESS 0.001 } CORE { MATERIAL Honey THICKNESS 0.02 "
                                   "ANGLE 45 } }"},
        {"COMPOSITE_PLATEXSECTION", "LAYER { MATERIAL A THICKNESS 1 ANGLE 0 } COLOR ( 1 , 0 , 0 ) "
                                    "LAYER { MATERIAL B THICKNESS 2 ANGLE 90 } }"},
        {"RIBBED_PLATEXSECTION", "BASE_PLATEXSECTION P BASE_ANGLE 30 }"},
        {"RIBBED_PLATEXSECTION", "BASE_PLATEXSECTION P BASE_ANGLE 30 ARRAY_1 { BEAMXSECTION I SPACING 0.5 "
                                 "OFFSET 0.1 ORIENTATION UP } COLOR ( 0 , 1 , 0 ) }"},
        {"RIBBED_PLATEXSECTION", "BASE_PLATEXSECTION P BASE_ANGLE 30 ARRAY_1 { BEAMXSECTION I SPACING 0.5 "
                                 "OFFSET 0.1 ORIENTATION LEFT } ARRAY_2 { BEAMXSECTION J SPACING 0.7 OFFSET 0 "
                                 "ORIENTATION RIGHT } }"},
        {"BOUNDARYXSECTION", "RECTANGULAR { WIDTH 0.1 HEIGHT 0.2 } }"},
        {"DUCTXSECTION", "ROUND { RADIUS 0.05 } }"},
        {"TRIMXSECTION", "LAYER { MATERIAL Foam1 THICKNESS 0.01 } GAP { THICKNESS 0.005 FLUID Air } }"},
        {"TRIMXSECTION",
         "LAYER { MATERIAL F THICKNESS 0.01 FLUID Air\n# FOAM AND FIBER WILL OVERRIDE THIS LOSS FACTOR WITH THEIR OWN\n"
         "LOSS_FACTOR 0.1 } GAP { THICKNESS 0.005 FLUID Air } } }"},
        {"USER_DEFINED_TRIM", "SPECTRA { INSERTION_LOSS_RESONANT IL1 INSERTION_LOSS_NONRESONANT IL2 "
                              "ABSORPTION_COEFF AB } }"},
    };
    for (const auto& block : blocks) {
        auto pXSection = NewXSection(block[0]);
        CString strFail;
        ASSERT_TRUE(ReadBlockText(*pXSection, block[1], &strFail)) << block[1] << strFail;
        for (int nVariant : {kOlder, kNewer}) {
            const std::string text = Written(*pXSection, nVariant);
            // The beam and the plates write their color for the newer variant only, a ribbed plate
            // only after its second array; the others never.
            const auto* pRibbed = dynamic_cast<const CHSEARibbedPlateXSection*>(pXSection.get());
            // The type comparison relies on the beam and the four plates having the lowest type
            // numbers, up to typeRibbedPlate; a new kind numbered among them changes this
            // condition. Whether the input had a COLOR group plays no part: the sandwich plate has
            // none and must still write one for kNewer.
            EXPECT_EQ(text.find("COLOR") != std::string::npos,
                      nVariant == kNewer && pXSection->GetXSectionType() <= CHSEAXSection::typeRibbedPlate &&
                          (!pRibbed || pRibbed->GetRibArrayCount() == 2))
                << text;
            auto pBack = ReadWritten(text, &strFail);
            ASSERT_NE(pBack, nullptr) << text << strFail;
            // Comparing text with text also shows that the numbers are written in a form that
            // reads back to the same digits.
            EXPECT_EQ(Written(*pBack, nVariant), text);
            EXPECT_EQ(pBack->GetXSectionType(), pXSection->GetXSectionType());
            // The cells are compared with those of the first object for both variants. The older
            // text drops the color, so this holds only as long as no table shows it.
            for (int p = 0; p < pXSection->GetPageCount(); ++p)
                for (int r = 0; r < pXSection->GetTableRowCount(p); ++r)
                    for (int c = 0; c < pXSection->GetTableColCount(p); ++c)
                        EXPECT_EQ(pBack->GetCellText(r, c, p, 0), pXSection->GetCellText(r, c, p, 0));
        }
    }
}

TEST(XSection, WritersRefuseWhatNoReaderTakes) {
    CString strCause;
    std::string out;
    CHSEARibbedPlateXSection ribbed("R", nullptr);
    // One array is announced but its orientation is still -1, for which the block has no word, so
    // the writer has to refuse.
    ribbed.SetRibArrayCount(1);
    EXPECT_FALSE(ribbed.AppendBlock(out, kOlder, strCause));
    EXPECT_NE(strCause.Find("ORIENTATION"), -1) << strCause;
    CHSEABoundaryXSection boundary("B", nullptr);
    // Only 0 and 1 have a keyword, ROUND and RECTANGULAR.
    boundary.SetShape(2);
    EXPECT_FALSE(boundary.AppendBlock(out, kOlder, strCause));
    CHSEATrimXSection trim("T", nullptr);
    trim.AddGap(0.1, "Air");
    CHSEAXSection plain;
    EXPECT_FALSE(plain.AppendBlock(out, kOlder, strCause));
    // The same string went through all three refused calls. It must still be empty: a writer that
    // refuses may not leave a partly written block behind.
    EXPECT_TRUE(out.empty());
    // A cross section made without a kind has type -1, below the real types. Code that compares
    // types with <= must keep this in mind.
    EXPECT_EQ(plain.GetXSectionType(), -1);
    EXPECT_EQ(CHSEATrimXSection().GetXSectionType(), 7);
    EXPECT_EQ(CHSEADuctXSection().GetXSectionType(), 5);
    EXPECT_EQ(plain.GetID(), kKindLegacyFamily);
}

// A document with the materials and cross sections built in memory.
struct CModelWithSections {
    // Declared first because the initializers of the two sets below take its address, and members
    // are initialized in the order of declaration.
    CHSEANeutralFile document{nullptr};
    CHSEAMaterialSet* pMaterials = new CHSEAMaterialSet(&document);
    CHSEAXSectionSet* pSections = new CHSEAXSectionSet(&document);

    CModelWithSections() {
        // Passing the parent to a constructor does not enter the element in the parent's list;
        // AddChild does that. Without these calls the lookups by name could not reach the sets
        // through the document.
        document.AddChild(pMaterials);
        document.AddChild(pSections);
        AddMaterial("Steel", 7800);
        AddMaterial("Foam1", 30);
    }
    void AddMaterial(const char* pszName, double dDensity) {
        auto* p = new CHSEAIsotropicSolid(pszName, pMaterials);
        p->SetDensity(dDensity);
        pMaterials->AddChild(p);
    }
    // T needs a constructor taking a name and a parent. The returned pointer is for use only: the
    // element has been handed to the set, so the test must not delete it.
    template <class T>
    T* Add(const char* pszName) {
        auto* p = new T(pszName, pSections);
        pSections->AddChild(p);
        return p;
    }
};

TEST(XSection, MassesPerUnitAreaLookUpTheirNames) {
    CModelWithSections model;
    auto* pUniform = model.Add<CHSEAUniformPlateXSection>("Plate");
    // The material was added as "Steel", so the lookup has to ignore case. The mass is density
    // times thickness: 7800 * 0.002 = 15.6.
    pUniform->SetMaterialName("STEEL");
    pUniform->SetThickness(0.002);
    EXPECT_DOUBLE_EQ(pUniform->GetMassPerUnitArea(), 15.6);
    auto* pRibbed = model.Add<CHSEARibbedPlateXSection>("Ribbed");
    // Again found in spite of the case. No rib array is set, so the mass is that of the base plate
    // alone.
    pRibbed->SetBasePlateName("plate");
    EXPECT_DOUBLE_EQ(pRibbed->GetMassPerUnitArea(), 15.6);
    model.Add<CHSEABeamXSection>("Beam");
    // The name exists, but it belongs to a beam. A base that is not a plate counts as 0 and is not
    // an error.
    pRibbed->SetBasePlateName("Beam");
    EXPECT_EQ(pRibbed->GetMassPerUnitArea(), 0.0);
    auto* pTrim = model.Add<CHSEATrimXSection>("Trim");
    pTrim->AddLayer("Foam1", 0.02, 0.1, "Air");
    pTrim->AddGap(0.01, "Air");
    // Only the layer counts: 30 * 0.02 = 0.6. The gap adds nothing, though it has a thickness and
    // a fluid.
    EXPECT_DOUBLE_EQ(pTrim->GetMassPerUnitArea(), 0.6);
    pUniform->SetMaterialName("Plate");  // a cross section, no material
    EXPECT_EQ(pUniform->GetMassPerUnitArea(), 0.0);
    auto* pComposite = model.Add<CHSEACompositePlateXSection>("Composite");
    pComposite->AddLayer("Steel", 0.001, 0);
    // An unknown material adds 0 and leaves the other layers in the sum: 7800 * 0.001 + 0 = 7.8.
    pComposite->AddLayer("Nothing", 1, 0);
    EXPECT_DOUBLE_EQ(pComposite->GetMassPerUnitArea(), 7.8);
    // Without a parent there is no document in which to look up "Steel", so the mass is 0 even
    // with a name and a thickness set.
    CHSEAUniformPlateXSection orphan("Orphan", nullptr);
    orphan.SetMaterialName("Steel");
    orphan.SetThickness(1);
    EXPECT_EQ(orphan.GetMassPerUnitArea(), 0.0);
    for (CHSEAXSection* p : std::initializer_list<CHSEAXSection*>{model.Add<CHSEABoundaryXSection>("B"),
                                                                  model.Add<CHSEADuctXSection>("D"),
                                                                  model.Add<CHSEAUserDefinedTrim>("U")})
        EXPECT_EQ(p->GetMassPerUnitArea(), 0.0);
}

}  // namespace xsection_test

namespace xsection_test {

// The set written as a listing and read back by the listing reader: the same cross sections in
// the same order, and the same text written again.
TEST(XSectionSet, AWrittenListingReadsBack) {
    // The order matters: a user-defined trim stands before the first TRIMXSECTION and another one
    // after it, which shows which of the two kinds brings out the "# Trim" line.
    const char* const blocks[][2] = {
        {"BEAMXSECTION", "MATERIAL Steel XAREA 0.01 PERIMETER 0.4 SECONDMOMENT_X 1e-6 SECONDMOMENT_Y 2e-6 "
                         "POLARMOMENT 3e-6 TORSIONALCONST 4e-6 SHEAR_OFFSET 0.001 -0.002 }"},
        {"UNIFORM_PLATEXSECTION", "MATERIAL Steel THICKNESS 0.002 }"},
        {"BOUNDARYXSECTION", "RECTANGULAR { WIDTH 0.1 HEIGHT 0.2 } }"},
        {"DUCTXSECTION", "ROUND { RADIUS 0.05 } }"},
        {"USER_DEFINED_TRIM", "SPECTRA { INSERTION_LOSS_RESONANT IL1 INSERTION_LOSS_NONRESONANT IL2 "
                              "ABSORPTION_COEFF AB } }"},
        {"TRIMXSECTION", "LAYER { MATERIAL Foam1 THICKNESS 0.01 } GAP { THICKNESS 0.005 FLUID Air } }"},
        {"USER_DEFINED_TRIM", "SPECTRA { INSERTION_LOSS_RESONANT A INSERTION_LOSS_NONRESONANT B "
                              "ABSORPTION_COEFF C } }"},
        {"TRIMXSECTION", "LAYER { MATERIAL Foam2 THICKNESS 0.02 } }"},
    };
    CHSEAXSectionSet set(nullptr);
    int nIndex = 0;
    for (const auto& block : blocks) {
        auto p = NewXSection(block[0]);
        ASSERT_TRUE(ReadBlockText(*p, block[1])) << block[1];
        // The names run from "S 1" to "S 8". The blank in them makes the quotes in the header line
        // necessary, and the number lets the checks below find a block by its place.
        p->SetName(("S " + std::to_string(++nIndex)).c_str());
        // The set takes over the element here; release() keeps the smart pointer from deleting it
        // a second time.
        set.AddChild(p.release());
    }
    std::ostringstream out;
    CString strCause;
    ASSERT_TRUE(set.WriteSet(out, kOlder, strCause)) << strCause;
    const std::string text = out.str();
    // One "# Trim", just before the first trim cross section (user-defined trims write none).
    const auto lines = Lines(text);
    EXPECT_EQ(lines.front(), "# XSections");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "# Trim"), 1);
    // "S 5" is the user-defined trim and "S 6" the first TRIMXSECTION, so the comment line has to
    // fall between these two.
    EXPECT_LT(text.find("\"S 5\""), text.find("# Trim"));
    EXPECT_NE(text.find("\n\n# Trim\nTRIMXSECTION\t\"S 6\""), std::string::npos) << text;

    CHSEAXSectionSet back(nullptr);
    // ReadSet starts behind the "# XSections" line, so that first line is cut off before the text
    // is read.
    std::istringstream in(text.substr(text.find('\n') + 1));
    CNeutralFileTokenStream stream(in);
    ASSERT_TRUE(back.ReadSet(stream)) << stream.GetFailText();
    ASSERT_EQ(back.GetChildCount(), set.GetChildCount());
    for (int i = 0; i < set.GetChildCount(); ++i) {
        // The names alone would not show a block read as the wrong kind; the runtime class does.
        EXPECT_EQ(back.GetChild(i)->GetRuntimeClass(), set.GetChild(i)->GetRuntimeClass());
        EXPECT_EQ(back.GetChild(i)->GetName(), set.GetChild(i)->GetName());
        EXPECT_EQ(back.GetChild(i)->GetParent(), &back);
    }
    std::ostringstream again;
    ASSERT_TRUE(back.WriteSet(again, kOlder, strCause));
    EXPECT_EQ(again.str(), text);

    // An empty set writes its comment and an empty line; an element of no kind writes nothing.
    CHSEAXSectionSet empty(nullptr);
    std::ostringstream none;
    ASSERT_TRUE(empty.WriteSet(none, kOlder, strCause));
    EXPECT_EQ(none.str(), "# XSections\n\n");
    CHSEAXSectionSet bad(nullptr);
    bad.AddChild(new CHSEAUniformPlateXSection("U", &bad));
    // The plate in front of it could be written, yet the stream must stay empty. WriteSet may
    // therefore send nothing out until it knows that each element can be written.
    bad.AddChild(new CHSEAXSection(CHSEAXSection::typeNone, "Plain", &bad));
    std::ostringstream refused;
    EXPECT_FALSE(bad.WriteSet(refused, kOlder, strCause));
    EXPECT_TRUE(refused.str().empty());
}

TEST(XSectionSet, TheLineReaderTakesWholeKeywordsAndNeedsTheTrimLine) {
    const std::string beam = "MATERIAL Steel XAREA 0.01 PERIMETER 0.4 SECONDMOMENT_X 1e-6 SECONDMOMENT_Y 2e-6 "
                             "POLARMOMENT 3e-6 TORSIONALCONST 4e-6 SHEAR_OFFSET 0.001 -0.002 }\n";
    const std::string trim = "SPECTRA { INSERTION_LOSS_RESONANT A INSERTION_LOSS_NONRESONANT B ABSORPTION_COEFF C } }\n";
    // Far longer than any usual line, to show that a header line is not cut to a fixed length.
    const std::string longName(100000, 'n');
    struct Case {
        std::string text;
        bool bRead;
        // Also checked when reading fails: cross sections read before the failure stay in the set.
        // The listing without "# Trim" returns false but keeps its "I-beam".
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"BEAMXSECTION\t\"I-beam\"\t{\n" + beam + "\n# Trim\n", true, {"I-beam"}},
        {"  BEAMXSECTION \"I-beam\" {\n" + beam + "\n# Trim\nUSER_DEFINED_TRIM\t\"U\"\t{\n" + trim + "\n", true,
         {"I-beam", "U"}},
        // Keywords are compared whole and case-sensitively.
        {"beamxsection\t\"I-beam\"\t{\n" + beam + "\n# Trim\n", false, {}},
        {"BEAMXSECTION\t\"I-beam\"\t{\n" + beam + "\n", false, {"I-beam"}},
        {"BEAMXSECTION\t\"" + longName + "\"\t{\n" + beam + "\n# Trim\n", true, {longName}},
        {"BEAMXSECTION\t'say \"I\"'\t{\n" + beam + "\n# Trim\n", true, {"say \"I\""}},
        {"BEAMXSECTION\t\"cut\t{\n" + beam + "\n# Trim\n", true, {"cut\t{"}},
        {"", false, {}},
    };
    for (const Case& c : cases) {
        // Shortened because one of the listings carries a name of 100000 characters.
        SCOPED_TRACE(c.text.substr(0, 40));
        CHSEAXSectionSet set(nullptr);
        std::istringstream in(c.text);
        CNeutralFileTokenStream stream(in);
        // ReadSet returns a BOOL, so it is turned into a bool before the comparison; any value but
        // FALSE counts as read.
        EXPECT_EQ(set.ReadSet(stream) != FALSE, c.bRead);
        std::vector<std::string> names;
        for (int i = 0; i < set.GetChildCount(); ++i) names.emplace_back(set.GetChild(i)->GetName().GetString());
        EXPECT_EQ(names, c.names);
    }
    // The factory alone: a beam line gives a beam of its name, not yet a child of the set.
    CHSEAXSectionSet set(nullptr);
    // Two blocks in one stream: the second starts with XAREA where MATERIAL has to come first, so
    // it fails. The factory must stop right behind the first block for the second call to meet
    // this header.
    std::istringstream in("BEAMXSECTION\t\"I-beam\"\t{\n" + beam + "BEAMXSECTION\t\"Bad\"\t{\nXAREA 1 }\n");
    CNeutralFileTokenStream stream(in);
    // The caller owns what the factory returns, hence the smart pointer. The set given as the
    // second argument becomes the parent only; adding the element to it is a separate step.
    model_test::ElementPtr<CHSEAXSection> pBeam(CreateHSEAXSectionFromLine(stream, &set));
    // The cast of a null pointer is null too, so this one check covers both no result and a result
    // of the wrong kind.
    ASSERT_NE(dynamic_cast<CHSEABeamXSection*>(pBeam.get()), nullptr);
    EXPECT_EQ(pBeam->GetName(), "I-beam");
    EXPECT_EQ(pBeam->GetParent(), &set);
    EXPECT_EQ(set.GetChildCount(), 0);
    // A block that fails gives none.
    EXPECT_EQ(CreateHSEAXSectionFromLine(stream, &set), nullptr);
}

}  // namespace xsection_test
