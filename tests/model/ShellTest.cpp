// Legacy shells and faces: masses from the cross section and trims, the shell blocks of the four
// kinds with and without face records, their writers per format variant, archive records and the
// lookups of shells and faces by face identifier.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "model/HSEABeam.h"
#include "model/HSEAFace.h"
#include "model/HSEAMaterialKinds.h"
#include "model/HSEANeutralFile.h"
#include "model/HSEAPlateXSections.h"
#include "model/HSEAShell.h"
#include "model/ModelTestUtil.h"

namespace shell_test {

using model_test::Lines;
using model_test::ReadBlockText;

// A document with a subsystem set, and with a face set when the file carried face records.
struct CShellModel {
    // Members are initialised in the order of their declaration. The document must stay above the
    // subsystem set, whose constructor receives its address.
    CHSEANeutralFile document{nullptr};
    CHSEASubsystemSet* pSubsystems = new CHSEASubsystemSet(&document);

    explicit CShellModel(bool bFaces) {
        document.AddChild(pSubsystems);
        // An empty face set is enough to change how the shells read: with it the two side blocks
        // must have no TRIM, without it they must have one.
        if (bFaces) document.AddChild(new CHSEAFaceSet(&document));
    }
    // The keyword has to be one of the four below; with another one a null pointer would be passed
    // to AddChild. All shells get the same name, so tests tell them apart by pointer or face
    // identifier.
    CHSEAShell* Add(const std::string& keyword) {
        CHSEAShell* p = nullptr;
        if (keyword == "FLAT_PLATE") p = new CHSEAFlatPlate("S", pSubsystems);
        if (keyword == "CLOSED_CYLINDER") p = new CHSEAClosedCylinder("S", pSubsystems);
        if (keyword == "OPEN_CYLINDER") p = new CHSEAOpenCylinder("S", pSubsystems);
        if (keyword == "SPHEROIDAL_CAP") p = new CHSEASpheroidalCap("S", pSubsystems);
        pSubsystems->AddChild(p);
        return p;
    }
};

std::string Written(const CHSEASubsystem& s, int nVariant) {
    std::string out;
    CString strCause;
    // An EXPECT is needed here because the fatal ASSERT macros can only be used in functions that
    // return void. After a failure the caller still gets whatever text there is.
    EXPECT_TRUE(s.AppendBlock(out, nVariant, strCause)) << strCause;
    return out;
}

// The two forms of the side blocks. This one belongs to a document without a face set, the next
// one to a document with it; mixing them up makes a reading fail at TRIM or at the closing brace.
const char kSides[] = "POSITIVE_FACE { PRESSURE 1 FLUID Air TRIM T1 } NEGATIVE_FACE { PRESSURE 2 FLUID Water TRIM T2 } ";
const char kSidesNoTrim[] = "POSITIVE_FACE { PRESSURE 1 FLUID Air } NEGATIVE_FACE { PRESSURE 2 FLUID Water } ";
// The lines that follow the sides. MODAL_EXTEN is the only flag set, so a reader that mixed up the
// three would be noticed.
const char kTail[] = "DAMPING_EXTEN D1 DAMPING_SHEAR D2 DAMPING_FLEX D3 MODAL_EXTEN ktrue MODAL_SHEAR kfalse "
                     "MODAL_FLEX kfalse ";
// The values differ from a new shell's defaults where that matters: PLATE_FLEX is off and
// USE_MODAL_MASS_FOR_EU is on. The nine names a to i are reached through GetExtensionName with
// indexes 0 to 8 in this order, so index 8 is the name i of PLATE_SHEAR_UD_MD.
const char kExtension[] = "ENERGY_PARTITION_METHOD E PLATE_FLEX kfalse PLATE_EXTEN ktrue PLATE_SHEAR ktrue "
                          "PLATE_FLEX_XSEA_NAME a PLATE_EXTEN_XSEA_NAME b PLATE_SHEAR_XSEA_NAME c "
                          "PLATE_FLEX_UD_MASS d PLATE_EXTEN_UD_MASS e PLATE_SHEAR_UD_MASS f PLATE_FLEX_UD_MD g "
                          "PLATE_EXTEN_UD_MD h PLATE_SHEAR_UD_MD i PLATE_FLEX_USE_UDMODAL_IN_LOADS ktrue "
                          "PLATE_EXTEN_USE_UDMODAL_IN_LOADS kfalse PLATE_SHEAR_USE_UDMODAL_IN_LOADS kfalse "
                          "USE_MODAL_MASS_FOR_EU ktrue ";

// These defaults are also what a reading leaves behind for lines its block does not have, for
// example the plate flags when the extension is absent.
TEST(Shell, APlainShellHasItsDefaults) {
    CHSEAShell shell;
    EXPECT_EQ(shell.GetSubsystemType(), -1);
    EXPECT_EQ(shell.GetFaceId(), -1);
    EXPECT_EQ(shell.GetNumberOfRings(), 2U);
    EXPECT_TRUE(shell.GetPlateFlex() && shell.GetPlateExten() && shell.GetPlateShear());
    EXPECT_FALSE(shell.GetModalFlex() || shell.GetOverrideRadii() || shell.GetUseModalMassForEu());
    EXPECT_EQ(shell.GetCornerIndex(2), 0U);
    // With no nodes the node page still has its heading row.
    EXPECT_EQ(shell.GetTableRowCount(1), 1);
    EXPECT_EQ(shell.GetCellText(0, 1, 1, 0), "Node IDs");
    EXPECT_EQ(shell.GetPageText(0), "Properties");
    EXPECT_EQ(shell.GetPageText(1), "Nodes List");
    std::istringstream in("NEXT");
    CNeutralFileTokenStream stream(in);
    // A shell of no particular kind has no block, so it succeeds without taking a token.
    EXPECT_TRUE(shell.ReadBlock(stream));
    ASSERT_TRUE(stream.NextToken());
    EXPECT_EQ(stream.GetToken(), "NEXT");
}

// Mass per area is density times thickness, 2000 * 0.002 = 4, and the area of 2.5 makes it a mass
// of 10. Sections and materials are found by name through the document, so both sets have to be in
// it before the mass can be worked out.
TEST(Shell, TheMassComesFromTheCrossSectionAndTrims) {
    CShellModel model(false);
    auto* pMaterials = new CHSEAMaterialSet(&model.document);
    model.document.AddChild(pMaterials);
    auto* pSteel = new CHSEAIsotropicSolid("Steel", pMaterials);
    pSteel->SetDensity(2000);
    pMaterials->AddChild(pSteel);
    CHSEAShell* pShell = model.Add("FLAT_PLATE");
    pShell->SetArea(2.5);
    pShell->SetXSection("Plate");
    EXPECT_EQ(pShell->GetCellText(3, 1, 0, 0), "0");  // no "Cross Sections" yet
    // Zero stands for a mass that is still to be worked out. It is set again here so that the next
    // look at the table calculates it with the sections that are added now.
    pShell->SetMassPerArea(0.0);
    auto* pSections = new CHSEAXSectionSet(&model.document);
    model.document.AddChild(pSections);
    for (const char* pszName : {"Plate", "T1", "T2"}) {
        auto* p = new CHSEAUniformPlateXSection(pszName, pSections);
        p->SetMaterialName("Steel");
        p->SetThickness(0.002);
        pSections->AddChild(p);
    }
    EXPECT_EQ(pShell->GetCellText(3, 0, 0, 0), "Mass [kg]");
    EXPECT_EQ(pShell->GetCellText(3, 1, 0, 0), "10");
    // Lower case on purpose: the section T1 must be found without regard to case.
    pShell->SetPositiveTrim("t1");
    pShell->SetNegativeTrim("T2");
    // The trims count in addition to the section. All three have the same material and thickness,
    // so the result is 4 + 4 + 4 = 12.
    pShell->ComputeMassPerArea();
    EXPECT_DOUBLE_EQ(pShell->GetMassPerArea(), 12.0);
    // With a section name that leads nowhere and no trims there is nothing to add up, and the mass
    // stays 0 without an error.
    pShell->SetXSection("Nothing");
    pShell->SetPositiveTrim("");
    pShell->SetNegativeTrim("");
    pShell->SetMassPerArea(0.0);
    EXPECT_EQ(pShell->GetMassPerArea(), 0.0);
    pShell->SetXSection("Plate");
    pShell->SetMassPerArea(7.5);
    // A mass that is not zero is taken as given, even though the section Plate would lead to 4.
    EXPECT_EQ(pShell->GetMassPerArea(), 7.5);
    EXPECT_EQ(pShell->GetCellText(2, 1, 0, 0), "2.5");
}

// An empty failure text means that the block must read; otherwise it is a part of the expected
// message. The order of the lines is fixed, so a missing or strange keyword is reported together
// with the one expected in its place.
TEST(Shell, EachKindReadsItsBlockInOrder) {
    struct Case {
        const char* pszKeyword;
        bool bFaces;
        std::string body;
        const char* pszFail;
        std::function<void(CHSEAShell&)> check;
    };
    // A flat plate has no radii or curvature lines. The two cylinders add OVERRIDE_RADII and one
    // curvature, and the cap has a projection type, two curvatures and an angle, written out in
    // its own cases.
    const std::string plate = "XSECTION X XSECTION_ANGLE 10 TENSION_1 1 TENSION_2 2 TENSION_ANGLE 3 ";
    const std::string curved = "XSECTION X XSECTION_ANGLE 10 OVERRIDE_RADII ktrue CURVATURE_1 0.5 TENSION_1 1 "
                               "TENSION_2 2 TENSION_ANGLE 3 ";
    // The extension lines with one token replaced.
    const auto extension = [](const std::string& from, const std::string& to) {
        // Replaces the first occurrence only. The text looked for must be present, since replace
        // throws when find has returned npos.
        std::string text = kExtension;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    // FACE is used here in a document without a face set. Whether a shell starts with FACE or
    // NODES_LIST does not depend on the face set; only the form of the sides does.
    const std::string flatStart = "FACE 7 " + plate + kSides;
    const Case cases[] = {
        {"FLAT_PLATE", false, "NODES_LIST { 1 2 3 4 } " + plate + kSides + kTail + "}", "",
         [](CHSEAShell& s) {
             EXPECT_EQ(s.GetNodeCount(), 4);
             EXPECT_EQ(s.GetPositiveFluid(), "Air");
             EXPECT_EQ(s.GetNegativeTrim(), "T2");
             EXPECT_EQ(s.GetNegativePressure(), 2.0);
             EXPECT_TRUE(s.GetModalExten());
             // This block ends after the modal lines. The extension is optional, so its flag keeps
             // the default TRUE and its method stays empty.
             EXPECT_TRUE(s.GetPlateFlex());
             EXPECT_EQ(s.GetEnergyPartitionMethod(), "");
             // Row 0 is the heading, so row 4 is the fourth node.
             EXPECT_EQ(s.GetCellText(4, 1, 1, 0), "4");
         }},
        {"FLAT_PLATE", true, "FACE 7 " + plate + kSidesNoTrim + kTail + kExtension + "}", "",
         [](CHSEAShell& s) {
             EXPECT_EQ(s.GetFaceId(), 7);
             // A shell that names a face lists no nodes of its own in the block.
             EXPECT_EQ(s.GetNodeCount(), 0);
             EXPECT_EQ(s.GetPositiveFluid(), "Air");
             // The default is TRUE, so FALSE can only come from the extension line.
             EXPECT_FALSE(s.GetPlateFlex());
             EXPECT_EQ(s.GetExtensionName(8), "i");
             EXPECT_TRUE(s.GetUseModalMassForEu());
         }},
        {"FLAT_PLATE", true, "FACE 7 " + plate + kSides, "expected '}', found 'TRIM'", {}},
        {"FLAT_PLATE", false, "FACE 7 " + plate + kSidesNoTrim, "expected TRIM, found '}'", {}},
        {"FLAT_PLATE", false, "FACE 7 XSECTION X XSECTION_ANGLE 10 PROJECTION_TYPE PLANAR",
         "expected TENSION_1, found 'PROJECTION_TYPE'", {}},
        {"FLAT_PLATE", false, "FACE 7 " + plate + kSides + "NONSTRUCTURAL_MASS 1 , 2 , 3 DAMPING_EXTEN D",
         "expected ',', found 'DAMPING_EXTEN'", {}},
        {"FLAT_PLATE", false,
         "FACE 7 " + plate + kSides + "NONSTRUCTURAL_MASS 1 , 2 , 3 , 4 " + kTail + "ENERGY_PARTITION_METHOD E PLATE_FLEX maybe",
         "expected ktrue or kfalse, found 'maybe'", {}},
        // After the modal lines the two keywords are whole tokens, the extension's keywords too,
        // and a shell's flag is the word ktrue or kfalse itself.
        {"FLAT_PLATE", false, flatStart + kTail + "MY_ENERGY_PARTITION_METHOD E }",
         "expected '}', found 'MY_ENERGY_PARTITION_METHOD'", {}},
        {"FLAT_PLATE", false, flatStart + kTail + extension("ENERGY_PARTITION_METHOD E ", "") + "}",
         "expected '}', found 'PLATE_FLEX'", {}},
        {"FLAT_PLATE", false, flatStart + kTail + extension("PLATE_FLEX kfalse", "PLATE_FLEX_2 kfalse") + "}",
         "expected '}', found 'PLATE_FLEX_2'", {}},
        {"FLAT_PLATE", false, flatStart + kTail + extension("PLATE_EXTEN ktrue", "PLATE_EXTENSION ktrue") + "}",
         "expected PLATE_EXTEN, found 'PLATE_EXTENSION'", {}},
        {"FLAT_PLATE", false, flatStart + kTail + extension("PLATE_SHEAR_UD_MASS", "PLATE_SHEAR_UD_MASS_2") + "}",
         "expected PLATE_SHEAR_UD_MASS, found 'PLATE_SHEAR_UD_MASS_2'", {}},
        {"FLAT_PLATE", false,
         flatStart + kTail + extension("USE_MODAL_MASS_FOR_EU ktrue", "USE_MODAL_MASS_FOR_EU ktrue2") + "}",
         "expected ktrue or kfalse, found 'ktrue2'", {}},
        {"FLAT_PLATE", false, flatStart + "DAMPING_EXTEN D1 DAMPING_SHEAR D2 DAMPING_FLEX D3 MODAL_EXTEN xkfalse",
         "expected ktrue or kfalse, found 'xkfalse'", {}},
        {"CLOSED_CYLINDER", false, "FACE 7 XSECTION X XSECTION_ANGLE 10 OVERRIDE_RADII ktrue_ ",
         "expected ktrue or kfalse, found 'ktrue_'", {}},
        {"CLOSED_CYLINDER", false,
         "FACE 7 " + curved + kSides + kTail + "ENERGY_PARTITION_METHOD E PLATE_FLEX maybe PLATE_EXTEN x "
         "PLATE_SHEAR x PLATE_FLEX_XSEA_NAME a PLATE_EXTEN_XSEA_NAME b PLATE_SHEAR_XSEA_NAME c PLATE_FLEX_UD_MASS d "
         "PLATE_EXTEN_UD_MASS e PLATE_SHEAR_UD_MASS f PLATE_FLEX_UD_MD g PLATE_EXTEN_UD_MD h PLATE_SHEAR_UD_MD i "
         "PLATE_FLEX_USE_UDMODAL_IN_LOADS x PLATE_EXTEN_USE_UDMODAL_IN_LOADS x PLATE_SHEAR_USE_UDMODAL_IN_LOADS x "
         "USE_MODAL_MASS_FOR_EU x }",
         "",
         [](CHSEAShell& s) {
             // Unlike the flat plate, a closed cylinder accepts words other than ktrue and kfalse
             // in the extension: PLATE_FLEX maybe reads without an error and the flag is TRUE, as
             // in a new shell. Its OVERRIDE_RADII is still strict, as the case with ktrue_ shows.
             EXPECT_TRUE(s.GetPlateFlex());
             EXPECT_TRUE(s.GetOverrideRadii());
             EXPECT_EQ(s.GetCurvature1(), 0.5);
             EXPECT_EQ(s.GetEnergyPartitionMethod(), "E");
         }},
        {"OPEN_CYLINDER", true, "NODES_LIST { 1 2 } CORNER_INDICES 4 , 5 , 6 " + curved + kSidesNoTrim + kTail + "}", "",
         [](CHSEAShell& s) {
             // Exactly three indexes separated by commas are needed; the next case leaves out the
             // third and fails where its comma should be.
             EXPECT_EQ(s.GetCornerIndex(0), 4U);
             EXPECT_EQ(s.GetCornerIndex(2), 6U);
             EXPECT_EQ(s.GetNegativeFluid(), "Water");
         }},
        {"OPEN_CYLINDER", false, "NODES_LIST { 1 2 } CORNER_INDICES 4 , 5 XSECTION X", "expected ',', found 'XSECTION'",
         {}},
        {"SPHEROIDAL_CAP", false,
         "NODES_LIST { 1 } NUMBER_OF_RINGS 5 XSECTION X XSECTION_ANGLE 0 PROJECTION_TYPE UNKNOWN OVERRIDE_RADII kfalse "
         "CURVATURE_1 1 CURVATURE_2 2 CURVATURE_ANGLE 30 TENSION_1 1 TENSION_2 2 TENSION_ANGLE 3 " +
             std::string(kSides) + kTail + "}",
         "",
         [](CHSEAShell& s) {
             // Not the default, which is 2 rings.
             EXPECT_EQ(s.GetNumberOfRings(), 5U);
             // UNKNOWN is a projection type with a value of its own, not a word the reader fails
             // to recognise.
             EXPECT_EQ(s.GetProjectionType(), CHSEAShell::projectionUnknown);
             EXPECT_EQ(s.GetCurvatureAngle(), 30.0);
         }},
        {"SPHEROIDAL_CAP", true,
         "FACE 3 XSECTION X XSECTION_ANGLE 0 PROJECTION_TYPE CYLINDRICAL OVERRIDE_RADII kfalse CURVATURE_1 1 "
         "CURVATURE_2 2 CURVATURE_ANGLE 30 TENSION_1 1 TENSION_2 2 TENSION_ANGLE 3 " + std::string(kSides),
         "expected '}', found 'TRIM'", {}},
    };
    for (const Case& c : cases) {
        // A new model per case, since a shell that has already read something keeps the values the
        // next block does not name.
        CShellModel model(c.bFaces);
        CHSEAShell* pShell = model.Add(c.pszKeyword);
        CString strFail;
        const bool bRead = ReadBlockText(*pShell, c.body, &strFail);
        // Compares both ways: a block that should fail but reads is caught as well as the
        // opposite.
        EXPECT_EQ(bRead, *c.pszFail == '\0') << c.pszKeyword << " " << c.body << " " << strFail;
        if (*c.pszFail) {
            // Only a part of the message is looked for, which leaves the line number at its start
            // out of the comparison.
            EXPECT_NE(strFail.Find(c.pszFail), -1) << strFail;
        }
        // Values are examined only after a complete reading; what a failed one leaves in the shell
        // is not laid down here.
        if (c.check && bRead) c.check(*pShell);
    }
}

// Shells that read equal texts share them; a change through one shell's accessor, and a later
// reading into one of them, leave the others as they were read.
TEST(Shell, ShellsThatReadEqualTextsKeepThemApart) {
    CShellModel model(true);
    const std::string body = std::string("FACE 7 XSECTION X XSECTION_ANGLE 0 TENSION_1 0 TENSION_2 0 TENSION_ANGLE 0 ") +
                             kSidesNoTrim + kTail + kExtension + "}";
    // Three shells with one body: the first is changed by hand, the third by a second reading, and
    // the second is the one that must not notice.
    CHSEAShell* pShells[3] = {model.Add("FLAT_PLATE"), model.Add("FLAT_PLATE"), model.Add("FLAT_PLATE")};
    for (CHSEAShell* p : pShells) ASSERT_TRUE(ReadBlockText(*p, body));
    // Taken before any change, as the reference for the comparison at the end.
    const std::string written = Written(*pShells[1], CHSEANeutralFile::variant21);
    // The addresses are compared, so the shells must refer to one and the same object, not just to
    // equal texts.
    EXPECT_EQ(&pShells[0]->Texts(), &pShells[1]->Texts());

    // This accessor hands out a reference that can be written through. The shell must therefore
    // have a copy of its own before it returns the reference, or the new fluid would appear in the
    // other two shells as well.
    pShells[0]->GetPositiveFluid() = "Water";
    pShells[0]->SetDampingFlex("D9");
    pShells[0]->GetExtensionName(8) = "z";
    EXPECT_EQ(pShells[0]->GetPositiveFluid(), "Water");
    EXPECT_EQ(pShells[0]->GetDampingFlex(), "D9");
    EXPECT_EQ(pShells[0]->GetExtensionName(8), "z");
    // The third shell still shares its texts with the second at this point. The reader has to
    // separate them before it stores Oil, and the copy must take along the extension names,
    // because this block has none.
    ASSERT_TRUE(ReadBlockText(*pShells[2], "FACE 8 XSECTION X XSECTION_ANGLE 0 TENSION_1 0 TENSION_2 0 TENSION_ANGLE 0 "
                                           "POSITIVE_FACE { PRESSURE 1 FLUID Oil } NEGATIVE_FACE { PRESSURE 2 FLUID Water } " +
                                               std::string(kTail) + "}"));
    EXPECT_EQ(pShells[2]->GetPositiveFluid(), "Oil");
    EXPECT_EQ(pShells[2]->GetExtensionName(0), "a");  // what the second block does not name stays
    EXPECT_EQ(pShells[1]->GetPositiveFluid(), "Air");
    EXPECT_EQ(pShells[1]->GetDampingFlex(), "D3");
    EXPECT_EQ(pShells[1]->GetExtensionName(8), "i");
    // The written block covers the fields that the single checks above leave out.
    EXPECT_EQ(Written(*pShells[1], CHSEANeutralFile::variant21), written);
}

// A stored set's shells with equal texts share them once loaded, store back byte for byte, and
// keep a change to one of them to that one.
TEST(Shell, AStoredSetSharesTheEqualTextsOfItsShells) {
    CShellModel model(false);
    // The texts are set one by one on each shell, so the stored set comes from shells that were
    // filled separately.
    for (int i = 0; i < 2; ++i) {
        CHSEAShell* pShell = model.Add("FLAT_PLATE");
        pShell->SetPositiveFluid("Air");
        pShell->SetDampingFlex("D");
    }
    const std::vector<BYTE> bytes = model_test::StoreObject(model.pSubsystems);
    const auto pBack = model_test::LoadElement<CHSEASubsystemSet>(bytes);
    ASSERT_NE(pBack, nullptr);
    ASSERT_EQ(pBack->GetChildCount(), 2);
    auto* pFirst = static_cast<CHSEAShell*>(pBack->GetChild(0));
    auto* pSecond = static_cast<CHSEAShell*>(pBack->GetChild(1));
    // Sharing is found again on loading by comparing the texts.
    EXPECT_EQ(&pFirst->Texts(), &pSecond->Texts());
    // Sharing must leave no trace in the archive: the loaded set, with one common object, stores
    // the same bytes as the original.
    EXPECT_EQ(model_test::StoreObject(pBack.get()), bytes);
    pFirst->SetPositiveFluid("Water");
    EXPECT_EQ(pSecond->GetPositiveFluid(), "Air");
    EXPECT_EQ(pSecond->GetDampingFlex(), "D");
}

// For each kind and each of the three variants the shell is written, read into a new shell and
// written again. The two texts are compared rather than the fields, because a variant leaves out
// what it has no line for and such values cannot come back.
TEST(Shell, WrittenBlocksReadBackTheSame) {
    struct Case {
        const char* pszKeyword;
        std::string body;
    };
    const std::string curved = "XSECTION X XSECTION_ANGLE 10 OVERRIDE_RADII ktrue CURVATURE_1 0.5 TENSION_1 1 "
                               "TENSION_2 2 TENSION_ANGLE 3 ";
    const Case cases[] = {
        {"FLAT_PLATE", "NODES_LIST { 1 2 3 4 } XSECTION X XSECTION_ANGLE 10 TENSION_1 1 TENSION_2 2 TENSION_ANGLE 3 " +
                           std::string(kSides) + "NONSTRUCTURAL_MASS 1 , 2 , 3 , 4 " + kTail + kExtension + "}"},
        {"CLOSED_CYLINDER", "NODES_LIST { 1 2 } " + curved + kSides + kTail + kExtension + "}"},
        {"OPEN_CYLINDER", "NODES_LIST { 1 2 } CORNER_INDICES 4 , 5 , 6 " + curved + kSides + kTail + "}"},
        {"SPHEROIDAL_CAP", "NODES_LIST { 1 } NUMBER_OF_RINGS 5 XSECTION X XSECTION_ANGLE 0 PROJECTION_TYPE UNKNOWN "
                           "OVERRIDE_RADII kfalse CURVATURE_1 1 CURVATURE_2 2 CURVATURE_ANGLE 30 TENSION_1 1 "
                           "TENSION_2 2 TENSION_ANGLE 3 " + std::string(kSides) + kTail + "}"},
    };
    for (const Case& c : cases) {
        CShellModel source(false);
        CHSEAShell* pShell = source.Add(c.pszKeyword);
        CString strFail;
        ASSERT_TRUE(ReadBlockText(*pShell, c.body, &strFail)) << strFail;
        // The bodies give node lists, which variant 0 needs. Variants 1 and 2 refer to a face
        // instead, so the same shell also needs an identifier for it.
        pShell->SetFaceId(9);
        for (int v : {0, 1, 2}) {
            const std::string text = Written(*pShell, v);
            const auto lines = Lines(text);
            if (std::string(c.pszKeyword) == "FLAT_PLATE") {
                EXPECT_EQ(lines[0], "FLAT_PLATE\t\"S\"\t{");
                // Trims belong to the shell only in variant 0; the other two leave them to the
                // face records.
                EXPECT_EQ(text.find("TRIM") != std::string::npos, v == 0);
                EXPECT_EQ(text.find("\tDAMPING_EXTEN\t") != std::string::npos, v != 0);
                // The extension names are complete only in variant 2.
                EXPECT_EQ(text.find("PLATE_FLEX_XSEA_NAME") != std::string::npos, v == 2);
                if (v == 1) {
                    // Variant 1 has just the first line of the extension, placed directly before
                    // the closing line.
                    EXPECT_EQ(lines[lines.size() - 2], "\tENERGY_PARTITION_METHOD\t\"E\"");
                }
                if (v == 2) {
                    // This line has no tab in front, unlike the others checked here, and the
                    // comparison depends on that.
                    EXPECT_EQ(lines[lines.size() - 2], "USE_MODAL_MASS_FOR_EU\tktrue");
                }
            }
            // The target must match the variant: blocks written without TRIM can only be read in a
            // document that has a face set.
            CShellModel target(v != 0);
            CHSEAShell* pBack = target.Add(c.pszKeyword);
            std::istringstream in(text);
            CNeutralFileTokenStream stream(in);
            // Steps over the keyword, the name and the opening brace, which are read before a
            // shell gets its block.
            for (int i = 0; i < 3; ++i) ASSERT_TRUE(stream.NextToken());
            ASSERT_TRUE(pBack->ReadBlock(stream)) << text << stream.GetFailText();
            // The closing brace must have been consumed, and nothing may follow it.
            EXPECT_FALSE(stream.NextToken());
            EXPECT_EQ(Written(*pBack, v), text) << c.pszKeyword << " " << v;
        }
    }
}

// Each refusal has to happen before anything is appended, so the same string is used throughout
// and must still be empty at the end.
TEST(Shell, WritersStopAtWhatTheVariantCannotCarry) {
    CHSEAFlatPlate plate("P", nullptr);
    std::string out;
    CString strCause;
    // Variant 0 writes the node list, and this plate has none.
    EXPECT_FALSE(plate.AppendBlock(out, 0, strCause));
    EXPECT_NE(strCause.Find("\"P\" has no node list"), -1) << strCause;
    // Variant 1 is refused while the plate has no face identifier; its default is -1.
    EXPECT_FALSE(plate.AppendBlock(out, 1, strCause));
    EXPECT_NE(strCause.Find("variant 1"), -1) << strCause;
    // The variants are numbered 0 to 2, so 3 is refused whatever the shell contains.
    EXPECT_FALSE(plate.AppendBlock(out, 3, strCause));
    plate.SetFaceId(1);
    // The block's NONSTRUCTURAL_MASS line takes four values, and a single one cannot fill it. The
    // face identifier is set first so that its absence is no longer a reason to refuse.
    plate.AddNonstructuralMass(1);
    EXPECT_FALSE(plate.AppendBlock(out, 1, strCause));
    EXPECT_TRUE(out.empty());
}

// The same values are set on all four kinds, although each kind stores only those that belong to
// it. The bytes still agree after loading, because what was not stored the first time is at its
// default the second time.
TEST(Shell, EachKindStoresBackByteForByte) {
    for (const char* pszKeyword : {"FLAT_PLATE", "CLOSED_CYLINDER", "OPEN_CYLINDER", "SPHEROIDAL_CAP"}) {
        CShellModel model(false);
        CHSEAShell* pShell = model.Add(pszKeyword);
        pShell->AddNode(3);
        pShell->SetCornerIndex(1, 8);
        pShell->SetNumberOfRings(6);
        pShell->SetCurvature2(0.25);
        pShell->SetOverrideRadii(TRUE);
        pShell->SetArea(2);
        pShell->SetPositiveTrim("T");
        const std::vector<BYTE> bytes = model_test::StoreObject(pShell);
        const auto pBack = model_test::LoadElement<CHSEAShell>(bytes);
        ASSERT_NE(pBack, nullptr);
        EXPECT_EQ(model_test::StoreObject(pBack.get()), bytes) << pszKeyword;
        EXPECT_EQ(pBack->GetNode(0), 3);
        EXPECT_EQ(pBack->GetArea(), 2.0);
        EXPECT_EQ(pBack->GetPositiveTrim(), "T");
        const std::string keyword = pszKeyword;
        // Values of other kinds come back as defaults: corner 8 survives only in an open cylinder,
        // 6 rings and the second curvature only in a cap, and the radii flag in all but the flat
        // plate.
        EXPECT_EQ(pBack->GetCornerIndex(1), keyword == "OPEN_CYLINDER" ? 8U : 0U);
        EXPECT_EQ(pBack->GetNumberOfRings(), keyword == "SPHEROIDAL_CAP" ? 6U : 2U);
        EXPECT_EQ(pBack->GetCurvature2(), keyword == "SPHEROIDAL_CAP" ? 0.25 : 0.0);
        EXPECT_EQ(pBack->GetOverrideRadii() != FALSE, keyword != "FLAT_PLATE");
    }
}

TEST(Shell, ShellsAndFacesAreFoundByTheirFaceIdentifier) {
    CShellModel model(true);
    // The beam is a subsystem but not a shell. It takes index 0, and the lookup has to pass over
    // it.
    model.pSubsystems->AddChild(new CHSEABeam("B", model.pSubsystems));
    EXPECT_EQ(model.pSubsystems->FindShell(4), nullptr);
    CHSEAShell* pFirst = model.Add("FLAT_PLATE");
    pFirst->SetFaceId(4);
    CHSEAShell* pSecond = model.Add("OPEN_CYLINDER");
    pSecond->SetFaceId(4);
    CHSEAShell* pThird = model.Add("SPHEROIDAL_CAP");
    pThird->SetFaceId(5);
    // Two shells have face 4, and the one added first is returned.
    EXPECT_EQ(model.pSubsystems->FindShell(4), pFirst);
    EXPECT_EQ(model.pSubsystems->FindShell(5), pThird);
    // The identifier changes after lookups have already been made. The old one must stop finding
    // the shell and the new one must find it, so no result from earlier may be kept past the
    // change.
    pThird->SetFaceId(6);
    EXPECT_EQ(model.pSubsystems->FindShell(5), nullptr);
    EXPECT_EQ(model.pSubsystems->FindShell(6), pThird);
    // Index 1 is the first shell, because the beam is at 0. From here on the lookup must go on to
    // the second shell with face 4 and no longer return the removed one.
    model.pSubsystems->RemoveChildAt(1, TRUE);
    EXPECT_EQ(model.pSubsystems->FindShell(4), pSecond);

    CHSEAFaceSet faces(nullptr);
    // The identifiers are 0, 3, 6 and so on up to 999 * 3 = 2997, so 2997 is the last face and 1
    // lies in a gap. The equal names make sure that only the identifier can find a face.
    for (int i = 0; i < 1000; ++i) {
        auto* pFace = new CHSEAFace("F", &faces);
        pFace->SetFaceId(i * 3);
        faces.AddChild(pFace);
    }
    EXPECT_EQ(faces.FindFace(2997)->GetFaceId(), 2997);
    EXPECT_EQ(faces.FindFace(1), nullptr);
}

TEST(Shell, AStoredDocumentShowsItsShellWithItsMass) {
    const auto pDocument = model_test::LoadElement<CHSEANeutralFile>(model_test::FixtureBytes("legacy_shells.arc"));
    ASSERT_NE(pDocument, nullptr);
    // Compared before the table is looked at, so that a mass worked out for display cannot affect
    // the stored bytes.
    EXPECT_EQ(model_test::StoreObject(pDocument.get()), model_test::FixtureBytes("legacy_shells.arc"));
    CMElement* pSubsystems = pDocument->FindByName("Subsystems", 1, TRUE);
    ASSERT_NE(pSubsystems, nullptr);
    auto* pPlate = dynamic_cast<CHSEAFlatPlate*>(pSubsystems->FindByName("Floor", 1, TRUE));
    ASSERT_NE(pPlate, nullptr);
    // The way from a shell up to its document has to work again after loading, since sections and
    // materials are looked up there.
    EXPECT_EQ(pPlate->GetNeutralFile(), pDocument.get());
    EXPECT_EQ(pPlate->GetCellText(3, 0, 0, 0), "Mass [kg]");
    EXPECT_EQ(pPlate->GetCellText(3, 1, 0, 0), "10");
    EXPECT_EQ(pPlate->GetPerimeter(), 6.5);
    EXPECT_EQ(pPlate->GetCellText(4, 1, 1, 0), "4");
}

// Type 2 has corner indexes, type 3 has a number of rings and type 5 has neither. The second brace
// after the node list closes the block of the kind, and the sides follow outside it.
TEST(Face, ReadsItsRecordAndWritesItBack) {
    struct Case {
        int nType;
        const char* pszBody;
        std::function<void(CHSEAFace&)> check;
    };
    const Case cases[] = {
        {2, "NODES_LIST { 1 2 3 4 } } CORNER_INDICES 1 , 2 , 3 POSITIVE_FACE { TRIM T1 COVERAGE 100 } "
            "NEGATIVE_FACE { TRIM T2 COVERAGE 50 } }",
         [](CHSEAFace& f) {
             EXPECT_EQ(f.GetCornerIndices(), (std::vector<int>{1, 2, 3}));
             EXPECT_EQ(f.GetPositiveTrim(), "T1");
             EXPECT_EQ(f.GetNegativeTrim(), "T2");
             EXPECT_EQ(f.GetNegativeCoverage(), 50);
             EXPECT_EQ(f.GetNodes().size(), 4U);
         }},
        {3, "NODES_LIST { 1 } } NUMBER_OF_RINGS 4 POSITIVE_FACE { TRIM \"\" COVERAGE 0 } "
            "NEGATIVE_FACE { TRIM N COVERAGE 0 } }",
         [](CHSEAFace& f) {
             EXPECT_EQ(f.GetNumberOfRings(), 4);
             // A trim given as an empty pair of quotes is a valid value and must not shift the
             // tokens after it.
             EXPECT_EQ(f.GetPositiveTrim(), "");
             EXPECT_EQ(f.GetNegativeTrim(), "N");
         }},
        {5, "NODES_LIST { 1 2 } } POSITIVE_FACE { TRIM A COVERAGE 1 } NEGATIVE_FACE { TRIM B COVERAGE 2 } }", {}},
    };
    for (const Case& c : cases) {
        CHSEAFace face("Face 12", nullptr);
        // The identifier and the type are in the head of the record, which the body does not
        // include, so they must be set before the block is read and written.
        face.SetFaceId(12);
        face.SetSubsystemType(c.nType);
        CString strFail;
        ASSERT_TRUE(ReadBlockText(face, c.pszBody, &strFail)) << strFail;
        if (c.check) c.check(face);
        std::ostringstream out;
        CString strCause;
        ASSERT_TRUE(face.WriteBlock(out, strCause)) << strCause;
        const auto lines = Lines(out.str());
        EXPECT_EQ(lines[0], "# Face 12");
        EXPECT_EQ(lines[1], "FACE\t12\t{");
        EXPECT_EQ(lines[2], std::string("\t") + CHSEAFace::KindWord(c.nType) + "\t{");
        // The file reader reads the record's head; the face the rest.
        std::istringstream in(out.str());
        CNeutralFileTokenStream stream(in);
        // Six tokens make up the head: the comment line as one, FACE, 12, a brace, the word for
        // the kind and its brace.
        for (int i = 0; i < 6; ++i) ASSERT_TRUE(stream.NextToken());
        // The current token is the brace, so the face is first named after it. The right name must
        // be set before writing, because it becomes the comment line of the record.
        CHSEAFace back(stream.GetToken(), nullptr);
        back.SetSubsystemType(c.nType);
        back.SetFaceId(12);
        back.SetElementName("Face 12");
        ASSERT_TRUE(back.ReadBlock(stream)) << out.str() << stream.GetFailText();
        std::ostringstream again;
        ASSERT_TRUE(back.WriteBlock(again, strCause));
        EXPECT_EQ(again.str(), out.str());
    }
    CHSEAFace two("Two", nullptr);
    two.SetSubsystemType(2);
    two.AddCornerIndex(1);
    two.AddCornerIndex(2);
    std::ostringstream out;
    CString strCause;
    ASSERT_TRUE(two.WriteBlock(out, strCause));
    // With two of the three corners set the writer keeps both commas and leaves the last place
    // empty.
    EXPECT_NE(out.str().find("CORNER_INDICES\t1,2,\n"), std::string::npos);
    CHSEAFace none("None", nullptr);
    std::ostringstream refused;
    // A face with nothing but a name is refused, and as with the other writers no partial text is
    // left.
    EXPECT_FALSE(none.WriteBlock(refused, strCause));
    EXPECT_TRUE(refused.str().empty());

    CHSEAFace stored("Face 12", nullptr);
    stored.SetFaceId(12);
    stored.SetSubsystemType(1);
    // The body with neither corners nor rings is used again, this time for a face of type 1.
    ASSERT_TRUE(ReadBlockText(stored, cases[2].pszBody));
    const std::vector<BYTE> bytes = model_test::StoreObject(&stored);
    const auto pBack = model_test::LoadElement<CHSEAFace>(bytes);
    ASSERT_NE(pBack, nullptr);
    EXPECT_EQ(pBack->GetName(), "Face 12");
    EXPECT_EQ(pBack->GetFaceId(), 12);
    EXPECT_EQ(pBack->GetSubsystemType(), 1);
    // The two nodes that were read are not part of the archive record, so they are gone after
    // loading. The bytes still agree for that reason.
    EXPECT_TRUE(pBack->GetNodes().empty());
    EXPECT_EQ(model_test::StoreObject(pBack.get()), bytes);
}

}  // namespace shell_test
