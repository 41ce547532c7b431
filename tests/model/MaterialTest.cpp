// Legacy materials: the five kinds' blocks, tables, writers and archive records, the material set
// with its line reader and writer.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "model/HSEAMaterial.h"
#include "model/HSEAMaterialKinds.h"
#include "model/HSEANeutralFile.h"
#include "model/ModelTestUtil.h"

namespace material_test {

using model_test::ReadBlockText;

// A new material of a kind, by its keyword.
model_test::ElementPtr<CHSEAMaterial> NewMaterial(const std::string& keyword) {
    // An unknown keyword leaves the pointer null, and the callers dereference the result
    // unchecked, so their tables may hold only these five spellings. The material has no parent,
    // which leaves the returned pointer as its owner. The round trip test below relies on the name
    // M.
    CHSEAMaterial* p = nullptr;
    if (keyword == "FLUID") p = new CHSEAFluid("M", nullptr);
    if (keyword == "ISOTROPIC_SOLID") p = new CHSEAIsotropicSolid("M", nullptr);
    if (keyword == "ORTHOTROPIC_SOLID") p = new CHSEAOrthotropicSolid("M", nullptr);
    if (keyword == "FOAM") p = new CHSEAFoam("M", nullptr);
    if (keyword == "FIBER") p = new CHSEAFiber("M", nullptr);
    return model_test::ElementPtr<CHSEAMaterial>(p);
}

TEST(Material, EachKindReadsItsKeywordsInOrder) {
    struct Case {
        const char* pszKind;
        const char* pszBody;
        const char* pszFail;  // empty: read
        std::function<void(CHSEAMaterial&)> check;
    };
    const Case cases[] = {
        {"FLUID", "C0 343 DENSITY 1.21 KINEMATIC_VISCOSITY 1.5e-5 }", "",
         [](CHSEAMaterial& m) {
             // A cast to a reference throws when the kind is wrong, so no separate check of the
             // class is needed.
             auto& f = dynamic_cast<CHSEAFluid&>(m);
             EXPECT_EQ(f.GetC0(), 343.0);
             EXPECT_EQ(f.GetDensity(), 1.21);
             EXPECT_EQ(f.GetKinematicViscosity(), 1.5e-5);
             // Values whose keywords are absent from the block stay at 0.
             EXPECT_EQ(f.GetPrandtlNumber(), 0.0);
             EXPECT_EQ(f.GetSpecificHeatsRatio(), 0.0);
         }},
        {"FLUID", "\n\nDENSITY 1.21 C0 343 KINEMATIC_VISCOSITY 1.5e-5 }", "line 3: expected C0, found 'DENSITY'", {}},
        {"FLUID", "C0 343 DENSITY 1.21 KINEMATIC_VISCOSITY 1 PRANDTL_NUMBER 0.7 }",
         "line 1: expected SPECIFIC_HEATS_RATIO, found '}'", {}},
        {"FLUID", "C0 343 DENSITY 1.21 KINEMATIC_VISCOSITY 1 PRANDTL_NUMBER 0.7 SPECIFIC_HEATS_RATIO 1.4 }", "",
         [](CHSEAMaterial& m) { EXPECT_EQ(dynamic_cast<CHSEAFluid&>(m).GetSpecificHeatsRatio(), 1.4); }},
        {"FIBER", "FLOW_RESISTIVITY 3e4 }", "",
         [](CHSEAMaterial& m) {
             // A fiber block has two forms: FLOW_RESISTIVITY alone, as here, or the long form that
             // starts with DENSITY. Once DENSITY has been read the later keywords are required, so
             // the next case fails for want of VISCOUS_LENGTH.
             EXPECT_EQ(m.GetDensity(), 0.0);
             EXPECT_EQ(dynamic_cast<CHSEAFiber&>(m).GetFlowResistivity(), 3e4);
         }},
        {"FIBER", "DENSITY 12 FLOW_RESISTIVITY 3e4 LOSS_FACTOR 0.1 POROSITY 0.9 TORTUOSITY 1 }",
         "line 1: expected VISCOUS_LENGTH, found '}'", {}},
        {"FIBER", "POROSITY 0.9 }", "line 1: expected FLOW_RESISTIVITY, found 'POROSITY'", {}},
        {"FOAM", "DENSITY 30 TENSILEMOD 1 SHEARMOD 2 POISSON_RATIO 0.3 LOSS_FACTOR 0.1 POROSITY 0.9 "
                 "TORTUOSITY 1.2 FLOW_RESISTIVITY 2e4 VISCOUS_LENGTH 1e-4 }",
         "",
         [](CHSEAMaterial& m) {
             // The block may end after VISCOUS_LENGTH, which leaves the thermal length at 0.
             // THERMAL_LENGTH is accepted only behind VISCOUS_LENGTH; in the next case it follows
             // FLOW_RESISTIVITY directly and is refused.
             auto& f = dynamic_cast<CHSEAFoam&>(m);
             EXPECT_EQ(f.GetViscousLength(), 1e-4);
             EXPECT_EQ(f.GetThermalLength(), 0.0);
             EXPECT_EQ(f.GetFlowResistivity(), 2e4);
         }},
        {"FOAM", "DENSITY 30 TENSILEMOD 1 SHEARMOD 2 POISSON_RATIO 0.3 LOSS_FACTOR 0.1 POROSITY 0.9 "
                 "TORTUOSITY 1.2 FLOW_RESISTIVITY 2e4 THERMAL_LENGTH 1e-4 }",
         "line 1: expected '}', found 'THERMAL_LENGTH'", {}},
        {"ORTHOTROPIC_SOLID", "DENSITY 1 TENSILEMOD2 1 TENSILEMOD1 1", "expected TENSILEMOD1, found 'TENSILEMOD2'", {}},
        {"ISOTROPIC_SOLID", "DENSITY 7800 TENSILEMOD1 2e11 SHEARMOD12 8e10 }", "",
         [](CHSEAMaterial& m) {
             // An isotropic solid accepts the numbered spellings TENSILEMOD1 and SHEARMOD12 as
             // well as the plain TENSILEMOD and SHEARMOD used in other tests here.
             auto& s = dynamic_cast<CHSEAIsotropicSolid&>(m);
             EXPECT_EQ(s.GetTensileModulus(), 2e11);
             EXPECT_EQ(s.GetShearModulus(), 8e10);
         }},
        {"ISOTROPIC_SOLID", "DENSITY END_OF_FILE", "END_OF_FILE inside a block", {}},
        {"ISOTROPIC_SOLID", "DENSITY x TENSILEMOD 1 SHEARMOD 2 }", "",
         [](CHSEAMaterial& m) { EXPECT_EQ(m.GetDensity(), 0.0); }},
    };
    for (const Case& c : cases) {
        auto pMaterial = NewMaterial(c.pszKind);
        CString strFail;
        const bool bRead = ReadBlockText(*pMaterial, c.pszBody, &strFail);
        // Success is expected exactly when the case names no failure text, so a block that is
        // wrongly accepted fails here too.
        EXPECT_EQ(bRead, *c.pszFail == '\0') << c.pszKind << " " << c.pszBody;
        if (*c.pszFail) {
            // The expected text only has to occur somewhere in the message, which lets some cases
            // leave out the line number.
            EXPECT_NE(strFail.Find(c.pszFail), -1) << strFail;
        }
        // Cases without a check hold an empty std::function, and calling one would throw.
        if (c.check) c.check(*pMaterial);
    }
}

TEST(Material, ShowsItsValuesAsRows) {
    CHSEAFoam foam("F", nullptr);
    foam.SetLossFactor(0.25);
    CHSEAOrthotropicSolid ortho("O", nullptr);
    CHSEAFiber fiber("B", nullptr);
    CHSEAFluid fluid("A", nullptr);
    fluid.SetDensity(1.21);
    EXPECT_EQ(foam.GetCellText(0, 1, 0, 0), "Foam");
    // Row 0 is the kind and the values follow in keyword order: density 1, tensile modulus 2,
    // shear modulus 3, Poisson ratio 4, loss factor 5.
    EXPECT_EQ(foam.GetCellText(5, 0, 0, 0), "Loss Factor");
    EXPECT_EQ(foam.GetCellText(5, 1, 0, 0), "0.25");
    EXPECT_EQ(ortho.GetCellText(5, 0, 0, 0), "Shearmod12");
    // A fiber has rows 0 to 2, so row 3 is already outside its table and gives empty text.
    EXPECT_EQ(fiber.GetCellText(3, 0, 0, 0), "");
    EXPECT_EQ(fluid.GetCellText(2, 0, 0, 0), "Density");
    EXPECT_EQ(fluid.GetCellText(2, 1, 0, 0), "1.21");
    CHSEAIsotropicSolid iso("I", nullptr);
    // The order matters: the loop expects the index in this array to equal the material type.
    CHSEAMaterial* const kinds[] = {&fluid, &iso, &ortho, &foam, &fiber};
    // The tables do not show every value that a block can hold. A foam block has up to ten values,
    // but its table has 9 rows including the kind; a fiber has up to seven values and 3 rows.
    const int rows[] = {4, 4, 11, 9, 3};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(kinds[k]->GetMaterialType(), k);
        EXPECT_EQ(kinds[k]->GetTableRowCount(0), rows[k]);
        EXPECT_EQ(kinds[k]->GetTableColCount(0), 2);
        EXPECT_EQ(kinds[k]->GetPageCount(), 1);
        // Column 2 and the row equal to the row count are the first ones past the end, and both
        // must give empty text.
        EXPECT_EQ(kinds[k]->GetCellText(1, 2, 0, 0), "");
        EXPECT_EQ(kinds[k]->GetCellText(rows[k], 0, 0, 0), "");
    }
    // A material without a kind reports type -1 and still has two rows.
    CHSEAMaterial plain;
    EXPECT_EQ(plain.GetMaterialType(), -1);
    EXPECT_EQ(plain.GetTableRowCount(0), 2);
    EXPECT_EQ(plain.GetID(), kKindLegacyFamily);
}

TEST(Material, WritesTheNewerLinesForTheVariantItIsAskedFor) {
    CHSEANeutralFile document(nullptr);
    // The document is set to the newer variant so that the older output below can only come from
    // the argument of WriteBlock.
    document.SetVariant(CHSEANeutralFile::variant22);
    // The constructor argument gives the link up to the parent, and AddChild then enters the
    // element among the children that WriteSet writes. Both steps are needed for a complete tree.
    auto* pSet = new CHSEAMaterialSet(&document);
    document.AddChild(pSet);
    auto* pFluid = new CHSEAFluid("Air", pSet);
    pSet->AddChild(pFluid);
    ASSERT_TRUE(ReadBlockText(*pFluid, "C0 343 DENSITY 1.21 KINEMATIC_VISCOSITY 1 PRANDTL_NUMBER 0.7 "
                                       "SPECIFIC_HEATS_RATIO 1.4 }"));
    // The fluid reaches the document through its set, two links up.
    EXPECT_EQ(pFluid->GetNeutralFile(), &document);
    CString strCause;
    std::ostringstream older, newer;
    ASSERT_TRUE(pFluid->WriteBlock(older, CHSEANeutralFile::variant21, strCause));
    ASSERT_TRUE(pFluid->WriteBlock(newer, CHSEANeutralFile::variant22, strCause));
    EXPECT_EQ(model_test::Lines(older.str()),
              (std::vector<std::string>{"FLUID\t\"Air\"\t{", "C0\t343", "DENSITY\t1.21", "KINEMATIC_VISCOSITY\t1", " }"}));
    // The five older lines are joined by PRANDTL_NUMBER and SPECIFIC_HEATS_RATIO.
    EXPECT_EQ(model_test::Lines(newer.str()).size(), 7U);

    // A document read as 2.2.x, written as variant 0.
    std::ostringstream set;
    ASSERT_TRUE(pSet->WriteSet(set, CHSEANeutralFile::variant200, strCause));
    // A set is its heading, the blocks exactly as WriteBlock gives them, and one blank line that
    // ends it.
    EXPECT_EQ(set.str(), "# Materials\n" + older.str() + "\n");
    EXPECT_EQ(set.str().find("PRANDTL"), std::string::npos);

    // With no document at the top of the chain the search must end in nullptr.
    CHSEAMaterialSet orphan(nullptr);
    CHSEAFluid lone("Lone", &orphan);
    EXPECT_EQ(lone.GetNeutralFile(), nullptr);
}

TEST(Material, EachKindWrittenAndReadAgainIsTheSame) {
    // Each block uses the longest form of its kind, so the optional keywords take part in the
    // round trip as well.
    const char* const blocks[][2] = {
        {"FLUID", "C0 343 DENSITY 1.21 KINEMATIC_VISCOSITY 1.5e-05 PRANDTL_NUMBER 0.71 SPECIFIC_HEATS_RATIO 1.4 }"},
        {"ISOTROPIC_SOLID", "DENSITY 7800 TENSILEMOD 2.1e+11 SHEARMOD 8.1e+10 }"},
        {"ORTHOTROPIC_SOLID", "DENSITY 1 TENSILEMOD1 2 TENSILEMOD2 3 TENSILEMOD3 4 SHEARMOD12 5 SHEARMOD23 6 "
                              "SHEARMOD31 7 POISSON12 0.1 POISSON23 0.2 POISSON31 0.3 }"},
        {"FOAM", "DENSITY 30 TENSILEMOD 1 SHEARMOD 2 POISSON_RATIO 0.3 LOSS_FACTOR 0.1 POROSITY 0.9 "
                 "TORTUOSITY 1.2 FLOW_RESISTIVITY 2e4 VISCOUS_LENGTH 1e-4 THERMAL_LENGTH 2e-4 }"},
        {"FIBER", "DENSITY 12 FLOW_RESISTIVITY 3e4 LOSS_FACTOR 0.1 POROSITY 0.9 TORTUOSITY 1 VISCOUS_LENGTH 1 "
                  "THERMAL_LENGTH 2 }"},
    };
    for (const auto& block : blocks) {
        auto pMaterial = NewMaterial(block[0]);
        ASSERT_TRUE(ReadBlockText(*pMaterial, block[1])) << block[0];
        // In the older variant a fluid loses its last two values. The test still holds because it
        // compares with the text just written, not with the block above, and the fluid's four
        // table rows do not include those two values.
        for (int nVariant : {CHSEANeutralFile::variant21, CHSEANeutralFile::variant22}) {
            std::ostringstream out;
            CString strCause;
            ASSERT_TRUE(pMaterial->WriteBlock(out, nVariant, strCause)) << strCause;
            // The line reader takes the header line, the block reader the rest.
            CHSEAMaterialSet set(nullptr);
            std::istringstream in(out.str());
            CNeutralFileTokenStream stream(in);
            ASSERT_TRUE(set.ReadSet(stream));
            // ReadSet returns true even when a block is broken, so the child count is what proves
            // that the material was read.
            ASSERT_EQ(set.GetChildCount(), 1) << out.str() << stream.GetFailText();
            auto* pBack = dynamic_cast<CHSEAMaterial*>(set.GetChild(0));
            EXPECT_EQ(pBack->GetMaterialType(), pMaterial->GetMaterialType());
            EXPECT_EQ(pBack->GetName(), "M");
            std::ostringstream again;
            ASSERT_TRUE(pBack->WriteBlock(again, nVariant, strCause));
            // The text comparison also covers written values that have no table row, such as the
            // lengths of a foam.
            EXPECT_EQ(again.str(), out.str());
            // Every shown value is the same.
            for (int r = 0; r < pMaterial->GetTableRowCount(0); ++r)
                EXPECT_EQ(pBack->GetCellText(r, 1, 0, 0), pMaterial->GetCellText(r, 1, 0, 0));
        }
    }
}

TEST(MaterialSet, TheLineReaderTakesWholeKeywordsAndEndsTheSet) {
    const std::string fluid = "C0 343 DENSITY 1.21 KINEMATIC_VISCOSITY 1 }\n";
    // A name this long would break a reader that works with a fixed line or name buffer.
    const std::string longName(100000, 'n');
    struct Case {
        std::string text;
        std::vector<std::string> names;
    };
    // Keywords are case sensitive, so the lower case fluid ends the set after Air. A blank line
    // ends it too, even with another block behind it. A name without quotes is read as empty but
    // its block is kept. A broken block is dropped and also stops the reading, so the
    // fourth-from-last kind of loss, a good block after a bad one, leaves no Water.
    const Case cases[] = {
        {"FLUID\t\"Air\"\t{\n" + fluid + "FLUID\t\"Water\"\t{\n" + fluid, {"Air", "Water"}},
        {"FLUID\t\"Air\"\t{\n" + fluid + "fluid\t\"Water\"\t{\n" + fluid, {"Air"}},
        {"FLUID\t\"Air\"\t{\n" + fluid + "\nFLUID\t\"Water\"\t{\n" + fluid, {"Air"}},
        {"FLUID\tA\t{\n" + fluid, {""}},
        {"FLUID\t\"" + longName + "\"\t{\n" + fluid, {longName}},
        {"FLUID\t\"Air\"\t{\nDENSITY 1 }\nFLUID\t\"Water\"\t{\n" + fluid, {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        CHSEAMaterialSet set(nullptr);
        std::istringstream in(c.text);
        CNeutralFileTokenStream stream(in);
        // The result is true for the broken block and the empty text as well; what was read shows
        // only in the children.
        EXPECT_TRUE(set.ReadSet(stream));
        std::vector<std::string> names;
        for (int i = 0; i < set.GetChildCount(); ++i) {
            names.push_back(set.GetChild(i)->GetName().GetString());
            EXPECT_EQ(set.GetChild(i)->GetParent(), &set);
            EXPECT_NE(dynamic_cast<CHSEAFluid*>(set.GetChild(i)), nullptr);
        }
        // Only the start of the text goes into the message, so that the long name does not flood
        // the output.
        EXPECT_EQ(names, c.names) << c.text.substr(0, 60);
    }
}

TEST(MaterialSet, WritesEveryMaterialOrRefuses) {
    CHSEAMaterialSet set(nullptr);
    std::ostringstream empty;
    CString strCause;
    ASSERT_TRUE(set.WriteSet(empty, CHSEANeutralFile::variant22, strCause));
    // An empty set still writes its heading and the closing blank line.
    EXPECT_EQ(empty.str(), "# Materials\n\n");

    set.AddChild(new CHSEAFiber("Wool", &set));
    // This material has no kind and cannot be written. It stands behind a writable one so that a
    // writer sending out each block as it goes would leave Wool in the stream.
    set.AddChild(new CHSEAMaterial(CHSEAMaterial::typeNone, "Plain", &set));
    std::ostringstream refused;
    EXPECT_FALSE(set.WriteSet(refused, CHSEANeutralFile::variant22, strCause));
    // A refusal must leave the stream untouched, so the blocks have to be complete before the
    // first byte is written.
    EXPECT_TRUE(refused.str().empty());
    EXPECT_NE(strCause.Find("Plain"), -1);
}

TEST(Material, TheArchiveKeepsTheStoredFields) {
    CHSEAFiber fiber("Wool", nullptr);
    ASSERT_TRUE(ReadBlockText(fiber, "DENSITY 12 FLOW_RESISTIVITY 3e4 LOSS_FACTOR 0.1 POROSITY 0.9 TORTUOSITY 1 "
                                     "VISCOUS_LENGTH 1 THERMAL_LENGTH 2 }"));
    // The archive record of a fiber holds less than its text block: only the density and the flow
    // resistivity come back.
    const auto pBack = model_test::LoadElement<CHSEAFiber>(model_test::StoreObject(&fiber));
    ASSERT_NE(pBack, nullptr);
    EXPECT_EQ(pBack->GetName(), "Wool");
    EXPECT_EQ(pBack->GetMaterialType(), CHSEAMaterial::typeFiber);
    EXPECT_EQ(pBack->GetDensity(), 12.0);
    EXPECT_EQ(pBack->GetFlowResistivity(), 3e4);
    // The block above gave these five values as 0.1, 0.9, 1, 1 and 2, so a 0 here shows that the
    // archive does not carry them. Storing them would change the record and with it the bytes of
    // existing documents.
    for (double d : {pBack->GetLossFactor(), pBack->GetPorosity(), pBack->GetTortuosity(), pBack->GetViscousLength(),
                     pBack->GetThermalLength()})
        EXPECT_EQ(d, 0.0);
}

}  // namespace material_test
