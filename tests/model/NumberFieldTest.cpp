// Numbers that do not fit their fields, in the blocks of every element kind that reads its own
// numbers: each is refused with the line and the field, never cut to the range or set to 0.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "model/HSEACavity.h"
#include "model/HSEAConnectionKinds.h"
#include "model/HSEAFace.h"
#include "model/HSEAMultiportAreaJunction.h"
#include "model/HSEAMultiportJunctions.h"
#include "model/HSEANeutralFile.h"
#include "model/HSEAShell.h"
#include "model/HSEASubsystem.h"
#include "model/ModelTestUtil.h"

namespace number_field_test {

using model_test::ReadBlockText;

// Reads the block text into a new element of the class; the failure text.
template <class T>
std::function<bool(const std::string&, CString&)> Reader() {
    // The returned function builds a new element at each call, so nothing read in one case can
    // reach another. The element has no parent, which is enough for the kinds listed with it
    // below.
    return [](const std::string& text, CString& strFail) {
        T element("E", nullptr);
        return ReadBlockText(element, text, &strFail);
    };
}

// A shell under a document with its subsystem set (and a face set when the shell names a face).
template <class T>
std::function<bool(const std::string&, CString&)> ShellReader(bool bFaces) {
    // The flag is captured by value because the function is called long after ShellReader has
    // returned.
    return [bFaces](const std::string& text, CString& strFail) {
        CHSEANeutralFile document(nullptr);
        auto* pSubsystems = new CHSEASubsystemSet(&document);
        document.AddChild(pSubsystems);
        // The face set stays empty; its presence in the document is what a shell's reading depends
        // on, so it has to be added before the block is read.
        if (bFaces) document.AddChild(new CHSEAFaceSet(&document));
        auto* pShell = new T("S", pSubsystems);
        // The shell is put in its place in the tree before it reads, so that the document can be
        // found from it.
        pSubsystems->AddChild(pShell);
        return ReadBlockText(*pShell, text, &strFail);
    };
}

// The readers have different signatures behind them, so each case carries a function that hides
// the element's class and the tree it needs. Texts may break off after the bad number, since
// reading must stop there.
TEST(NumberField, NumbersThatDoNotFitTheirFieldsAreRefusedWithTheLineAndTheField) {
    struct Case {
        const char* what;
        std::function<bool(const std::string&, CString&)> read;
        std::string text;
        const char* fail;
    };
    // A well-formed end for the face records, including the brace that closes the record. With it
    // in place the number is the only thing in those texts that can make the reading fail.
    const std::string sides = "POSITIVE_FACE { TRIM a COVERAGE 1 } NEGATIVE_FACE { TRIM b COVERAGE 0 } }";
    // The numbers are picked so that a silent cut would give a believable value. Kept to 32 bits,
    // 4294967296 becomes 0, 9999999999 becomes 1410065407 and -3000000000 becomes 1294967296.
    // 2147483648 is just one above the largest int. A shell's corners are unsigned, so -5 is
    // already outside their range. Line breaks before some numbers show that the line reported is
    // that of the value, not of the start of the block.
    const Case cases[] = {
        {"a shell's face past int", ShellReader<CHSEAFlatPlate>(true), "FACE 2147483648 XSECTION X",
         "line 1: the value '2147483648' of FACE is out of its range"},
        {"a shell's corner negative", ShellReader<CHSEAOpenCylinder>(false),
         "NODES_LIST { 1 2 }\nCORNER_INDICES 4 , -5 , 6 XSECTION X",
         "line 2: the value '-5' of CORNER_INDICES is out of its range"},
        {"a shell's real past a double", ShellReader<CHSEAFlatPlate>(true), "FACE 7 XSECTION X\nXSECTION_ANGLE 1e400",
         "line 2: the value '1e400' of XSECTION_ANGLE is out of its range"},
        {"a face's id", Reader<CHSEAFace>(), "FACE 4294967296 } " + sides,
         "line 1: the value '4294967296' of FACE is out of its range"},
        {"a face's corner", Reader<CHSEAFace>(), "NODES_LIST { 1 } }\nCORNER_INDICES 1 , 2 , 9999999999 " + sides,
         "line 2: the value '9999999999' of CORNER_INDICES is out of its range"},
        {"a face's rings", Reader<CHSEAFace>(), "NODES_LIST { 1 } } NUMBER_OF_RINGS\n-3000000000 " + sides,
         "line 2: the value '-3000000000' of NUMBER_OF_RINGS is out of its range"},
        {"a face's coverage", Reader<CHSEAFace>(),
         "NODES_LIST { 1 } } POSITIVE_FACE { TRIM a\nCOVERAGE 2147483648 } NEGATIVE_FACE { TRIM b COVERAGE 0 } }",
         "line 2: the value '2147483648' of COVERAGE is out of its range"},
        {"a face's node", Reader<CHSEAFace>(), "NODES_LIST { 1 2147483648 } } " + sides,
         "line 1: the value '2147483648' of NODES_LIST is out of its range"},
        {"a cavity's neighbour number", Reader<CHSEACavity>(), "SHELLS_LIST { } CAVITIES_LIST {\nC2 4294967296 }",
         "line 2: the value '4294967296' of CAVITIES_LIST is out of its range"},
        {"a line connection's node", Reader<CHSEABeamLineConnection>(),
         "BEAM B1 CONNECTED_TO J1 OFFSET ( 1 , 2 )\nNODES_LIST { 7 2147483648 }",
         "line 2: the value '2147483648' of NODES_LIST is out of its range"},
        {"a cavity area connection's face", Reader<CHSEACavityAreaConnection>(),
         "CAVITY C1 CONNECTED_TO J1\nFACE_NUMBER 4294967296 }",
         "line 2: the value '4294967296' of FACE_NUMBER is out of its range"},
        {"a point junction's node", Reader<CHSEAMultiportPointJunction>(), "NODE -2147483649 }",
         "line 1: the value '-2147483649' of NODE is out of its range"},
        {"an area junction's face", Reader<CHSEAMultiportAreaJunction>(), "FACE\n2147483648 NONRESONANT_METHOD",
         "line 2: the value '2147483648' of FACE is out of its range"},
    };
    for (const Case& c : cases) {
        CString strFail;
        EXPECT_FALSE(c.read(c.text, strFail)) << c.what;
        // The whole text is compared, so the line, the value as it was typed and the field name
        // all have to be right.
        EXPECT_EQ(strFail, c.fail) << c.what;
    }
    // The ends of the ranges still read.
    CHSEAMultiportPointJunction point("P", nullptr);
    ASSERT_TRUE(ReadBlockText(point, "NODE -2147483648 }"));
    // Written as a subtraction because 2147483648 does not fit an int, so a minus sign in front of
    // it would not give an int constant.
    EXPECT_EQ(point.GetNode(), -2147483647 - 1);
}

}  // namespace number_field_test
