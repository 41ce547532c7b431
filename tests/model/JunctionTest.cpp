// The legacy junctions: their blocks read and written back, their archive records, the line
// junctions' lengths over the node set, the document's lookups and the names the renaming of
// subsystems rewrites through the junctions' references.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "import/ImportMessage.h"
#include "model/HSEABeam.h"
#include "model/HSEAJunction.h"
#include "model/HSEAMultiportAreaJunction.h"
#include "model/HSEAMultiportJunctions.h"
#include "model/HSEANeutralFile.h"
#include "model/HSEANode.h"
#include "model/HSEAShell.h"
#include "model/HSEASubsystem.h"
#include "model/ModelTestUtil.h"

namespace junction_test {

using model_test::CMessageLog;
using model_test::ElementPtr;
using model_test::LoadElement;
using model_test::ReadBlockText;
using model_test::StoreObject;

// A document with a node set, a subsystem set and a junction set.
struct CJunctionModel {
    // Declared first because members are initialised in declaration order: the three sets below
    // are built with a pointer to this document.
    CHSEANeutralFile document{nullptr};
    // The fixture deletes none of the three sets itself; the constructor body hands them to the
    // document as children, and the raw pointers stay here as shortcuts for the tests.
    CHSEANode* pNodes = new CHSEANode(&document);
    CHSEASubsystemSet* pSubsystems = new CHSEASubsystemSet(&document);
    CHSEAJunctionSet* pJunctions = new CHSEAJunctionSet(&document);

    // Being built with the document as parent does not make a set one of its children. The
    // document's lookups find a set once AddChild has run, so this must come before any test step
    // that searches.
    CJunctionModel() {
        document.AddChild(pNodes);
        document.AddChild(pSubsystems);
        document.AddChild(pJunctions);
    }
    // Nodes go in without a check for a repeated identifier, and their position in the set is the
    // order of the calls.
    void AddNode(UINT nId, double x, double y, double z) {
        auto p = std::make_unique<CHSEANodeElement>();
        p->SetId(nId);
        p->SetX(x);
        p->SetY(y);
        p->SetZ(z);
        pNodes->AddNode(std::move(p));
    }
    // T must be constructible from a name and a parent and must have AddNode. Nodes and ports are
    // appended in the order given with duplicates kept, which the tests with ports such as A, A, B
    // depend on. The returned pointer is for setting further values; the junction has already been
    // added to the set, so the caller does not delete it.
    template <class T>
    T* AddJunction(const char* pszName, std::vector<int> nodes, std::vector<const char*> ports) {
        auto* p = new T(pszName, pJunctions);
        for (int n : nodes) p->AddNode(n);
        for (const char* s : ports) p->AddConnectedSubsystem(s);
        pJunctions->AddChild(p);
        return p;
    }
};

// Uses EXPECT and not ASSERT because an ASSERT macro can only stand in a function returning void.
// After a failure the test therefore goes on with whatever text was appended, and the comparison
// that follows may fail as well.
std::string Written(const CHSEAJunction& junction) {
    std::string out;
    CString strCause;
    EXPECT_TRUE(junction.AppendBlock(out, strCause)) << strCause;
    return out;
}

// The block of a written text read by a junction of the same class (after the heading line).
template <class T>
ElementPtr<T> ReadWritten(const std::string& text, const CString& strName = "") {
    // The name stands in the heading line, which is cut off below, so the block cannot restore it.
    // A caller that writes the junction again and compares the texts has to pass the name in.
    ElementPtr<T> p(new T(strName, nullptr));
    // The heading ends with the opening brace and the reader starts behind it. A text without a
    // line break would be read whole: find gives npos, and npos + 1 wraps round to 0.
    const std::size_t nBody = text.find('\n');
    CString strFail;
    EXPECT_TRUE(ReadBlockText(*p, text.substr(nBody + 1), &strFail)) << strFail << "\n" << text;
    return p;
}

// Starts behind the opening brace of the heading, and its last brace closes the block. Paired
// values differ (0.75 and 0.5, 3 and -2.5, ktrue and kfalse), so a reader that swapped two of them
// would be noticed. The quotes keep the space inside the name TL 1.
const char kAreaBlock[] =
    "CAVITY_FACE \"Cabin\" 3\n"
    "DIFFUSE_OPTIONS {\n"
    "  RADIATING_AREA_FRACTION 0.75 RADIATING_PERIMETER_FRACTION 0.5\n"
    "  BAFFLING { APPLY_CORRECTION ktrue CORRECTION_DB 3 }\n"
    "  BOUNDARY_CONDITION { APPLY_CORRECTION kfalse CORRECTION_DB -2.5 }\n"
    "}\n"
    "LEAKS {\n"
    "  CIRCLES { DIAMETER 0.01 DEPTH 0.002 }\n"
    "  SLIT { LENGTH 0.5 WIDTH 0.001 DEPTH 0.002 }\n"
    "}\n"
    "NONRESONANT_METHOD { TRANSMISSION_LOSS \"TL 1\" }\n"
    "TL_DEFINED_FROM_1_TO_2 ktrue TRANSMISSION_AREA_FRACTION 0.3\n"
    "}\n";

// The area junction's APPLY_CORRECTION values are looked at for "kfalse" first: a value that
// holds both words is false, in BAFFLING and in BOUNDARY_CONDITION alike.
TEST(Junction, TheAreaJunctionsCorrectionFlagsLookForKfalseFirst) {
    // Works on a copy, since the other tests read the same constant.
    std::string text = kAreaBlock;
    // The keyword belongs to the searched text. The first pass turns the BAFFLING value into
    // ktrue_or_kfalse, and a search for bare kfalse in the second pass would stop inside that new
    // value instead of reaching BOUNDARY_CONDITION. It also keeps the ktrue after
    // TL_DEFINED_FROM_1_TO_2 out of reach.
    for (const char* pszOld : {"APPLY_CORRECTION ktrue", "APPLY_CORRECTION kfalse"})
        text.replace(text.find(pszOld), std::strlen(pszOld), "APPLY_CORRECTION ktrue_or_kfalse");
    CHSEAMultiportAreaJunction area("A", nullptr);
    CString strFail;
    ASSERT_TRUE(ReadBlockText(area, text, &strFail)) << strFail;
    // This value was plain ktrue before the replacement and still begins with that word, so a
    // reader looking for ktrue first would return true here.
    EXPECT_FALSE(area.GetBafflingApplyCorrection());
    EXPECT_FALSE(area.GetBoundaryApplyCorrection());
}

// Reads the full block once and checks the members it fills, then varies the location keyword and
// the method with a short block, and ends with a flag that cannot be read and a leak added by
// call.
TEST(Junction, TheAreaJunctionReadsItsLocationOptionsAndLeaks) {
    CHSEAMultiportAreaJunction area("A", nullptr);
    CString strFail;
    ASSERT_TRUE(ReadBlockText(area, kAreaBlock, &strFail)) << strFail;
    EXPECT_EQ(area.GetJunctionType(), 6);
    // CAVITY_FACE gives location kind 2, and the shell name, which belongs to the SHELL form,
    // stays empty.
    EXPECT_EQ(area.GetLocationKind(), 2);
    EXPECT_EQ(area.GetCavityName(), "Cabin");
    EXPECT_EQ(area.GetShellName(), "");
    EXPECT_EQ(area.GetFaceNumber(), 3);
    // Exact comparison of doubles is meant: the decimal in the text and the literal here have to
    // convert to the same double.
    EXPECT_EQ(area.GetRadiatingAreaFraction(), 0.75);
    EXPECT_EQ(area.GetRadiatingPerimeterFraction(), 0.5);
    EXPECT_TRUE(area.GetBafflingApplyCorrection());
    EXPECT_EQ(area.GetBafflingCorrectionDb(), 3.0);
    EXPECT_FALSE(area.GetBoundaryApplyCorrection());
    EXPECT_EQ(area.GetBoundaryCorrectionDb(), -2.5);
    ASSERT_EQ(area.GetLeakCount(), 2);
    EXPECT_EQ(area.GetLeakKind(0), CHSEAMultiportAreaJunction::leakCircle);
    EXPECT_EQ(area.GetLeakDiameter(0), 0.01);
    EXPECT_EQ(area.GetLeakDepth(0), 0.002);
    // A circle has no length or width and a slit has no diameter. The getters can still be asked
    // for these on either kind and answer 0.
    EXPECT_EQ(area.GetLeakLength(0), 0.0);
    EXPECT_EQ(area.GetLeakWidth(0), 0.0);
    EXPECT_EQ(area.GetLeakKind(1), CHSEAMultiportAreaJunction::leakSlit);
    EXPECT_EQ(area.GetLeakDiameter(1), 0.0);
    EXPECT_EQ(area.GetLeakLength(1), 0.5);
    EXPECT_EQ(area.GetLeakWidth(1), 0.001);
    EXPECT_EQ(area.GetLeakDepth(1), 0.002);
    EXPECT_EQ(area.GetTransmissionLossName(), "TL 1");
    // Nothing in the block sets the auxiliary index, so it keeps its starting value of -1 after
    // reading.
    EXPECT_EQ(area.GetAuxiliaryIndex(), -1);

    // The other locations, the other methods, and what ends the block.
    struct Case {
        const char* pszText;
        bool bRead;
        // 0 stands for FACE, 1 for SHELL and 2 for CAVITY_FACE. As 0 is also the starting value, a
        // failed read of the location leaves 0 as well.
        int nLocation;
        // -1 means no face number: the SHELL form gives none, and a word that is not a number, as
        // in FACE x, leaves it at -1 without failing the block.
        int nFace;
        const char* pszTransmissionLoss;
    };
    // The part shared by the short blocks, with an empty leak list and without the method, so that
    // each use can append its own. TL_DEFINED_FROM_1_TO_2 is left out throughout, and the blocks
    // are still read.
    const std::string tail =
        "DIFFUSE_OPTIONS { RADIATING_AREA_FRACTION 1 RADIATING_PERIMETER_FRACTION 1 "
        "BAFFLING { APPLY_CORRECTION kfalse CORRECTION_DB 0 } "
        "BOUNDARY_CONDITION { APPLY_CORRECTION kfalse CORRECTION_DB 0 } } LEAKS { } ";
    // The # marks where the shared part and the method are put in. A row without it would make the
    // replace below throw, because find would return npos.
    const Case cases[] = {
        {"SHELL P1 #", true, 1, -1, ""},
        {"FACE 7 #", true, 0, 7, ""},
        {"FACE x #", true, 0, -1, ""},
        {"PANEL 7 #", false, 0, -1, ""},
    };
    for (const Case& c : cases) {
        std::string text = c.pszText;
        // LEAKS_ONLY is a method that carries no name, hence the empty transmission-loss name in
        // every row.
        text.replace(text.find('#'), 1, tail + "NONRESONANT_METHOD { LEAKS_ONLY } }");
        CHSEAMultiportAreaJunction j("J", nullptr);
        // The return value is compared with the row, and the members are checked even after a
        // failed read: the unknown keyword PANEL must leave the location kind and the face number
        // at their starting values.
        EXPECT_EQ(ReadBlockText(j, text), c.bRead) << c.pszText;
        EXPECT_EQ(j.GetLocationKind(), c.nLocation) << c.pszText;
        EXPECT_EQ(j.GetFaceNumber(), c.nFace) << c.pszText;
        EXPECT_EQ(j.GetTransmissionLossName(), c.pszTransmissionLoss) << c.pszText;
    }
    // No subsystem is looked up by the face number: under a document whose first subsystem
    // answers any lookup, the cavity name stays as read.
    CJunctionModel model;
    model.pSubsystems->AddChild(new CHSEAFlatPlate("Plate", model.pSubsystems));
    auto* pInModel = new CHSEAMultiportAreaJunction("J", model.pJunctions);
    model.pJunctions->AddChild(pInModel);
    // The cavity name stands here without quotes and the face number is negative; both are
    // accepted as written.
    std::string inModel = "CAVITY_FACE Cabin -1 " + tail + "NONRESONANT_METHOD { CALCULATED } }";
    ASSERT_TRUE(ReadBlockText(*pInModel, inModel));
    EXPECT_EQ(pInModel->GetCavityName(), "Cabin");
    EXPECT_EQ(pInModel->GetFaceNumber(), -1);
    CHSEAMultiportAreaJunction bad("J", nullptr);
    std::string text = "SHELL P1 " + tail + "NONRESONANT_METHOD { CALCULATED } }";
    // Replaces the first kfalse, which is the one in BAFFLING. The rest of the block stays valid,
    // so the failure comes from a flag holding neither ktrue nor kfalse.
    text.replace(text.find("kfalse"), 6, "yes");
    EXPECT_FALSE(ReadBlockText(bad, text));
    CHSEAMultiportAreaJunction added("J", nullptr);
    // For the first leak the call returns 1 while its index is 0, so the result is not to be
    // passed to the leak getters as it is.
    EXPECT_EQ(added.AddCircleLeak(0.02, 0.003), 1);
    EXPECT_EQ(added.GetLeakLength(0), 0.0);
    EXPECT_EQ(added.GetLeakDiameter(0), 0.02);
}

TEST(Junction, TheNodeJunctionsReadTheirNodesAndImpedances) {
    CHSEAMultiportLineJunction line("L", nullptr);
    CString strFail;
    const char kLine[] =
        "NODES_LIST { 3 4 7 }\n"
        "LINE_IMPEDANCE \"Z\" { ANGLE 30 OFFSET ( 0.1 , 0.2 ) REF_SUBSYSTEM P1 }\n"
        "}\nNEXT";
    // The stream is built by hand here instead of through ReadBlockText, because the test has to
    // go on reading from it: the block must take its own closing brace and nothing behind it, so
    // that the next token is NEXT.
    std::istringstream in(kLine);
    CNeutralFileTokenStream stream(in);
    ASSERT_TRUE(line.ReadBlock(stream)) << stream.GetFailText();
    ASSERT_TRUE(stream.NextToken());
    EXPECT_EQ(stream.GetToken(), "NEXT");
    EXPECT_EQ(line.GetJunctionType(), 4);
    ASSERT_EQ(line.GetNodeCount(), 3);
    EXPECT_EQ(line.GetNode(2), 7);
    EXPECT_TRUE(line.HasLineImpedance());
    EXPECT_EQ(line.GetLineImpedanceName(), "Z");
    EXPECT_EQ(line.GetAngle(), 30.0);
    // A line impedance has two offset values in the text. They go to indices 1 and 2, so 0.1 and
    // 0.2 land there and index 0 stays 0.
    EXPECT_EQ(line.GetOffset(0), 0.0);
    EXPECT_EQ(line.GetOffset(1), 0.1);
    EXPECT_EQ(line.GetOffset(2), 0.2);
    EXPECT_EQ(line.GetRefSubsystemName(), "P1");

    CHSEAMultiportMultipointAreaJunction area("M", nullptr);
    ASSERT_TRUE(ReadBlockText(area,
                              "NODES_LIST { 1 2 } IMPEDANCE Z { BASIS (1,0,0),(0,1,0),(0,0,1) OFFSET (0.5,0,0) } }",
                              &strFail))
        << strFail;
    EXPECT_EQ(area.GetJunctionType(), 3);
    EXPECT_TRUE(area.HasImpedance());
    // The three triples of BASIS fill a 3 by 3 matrix, here the identity. It looks the same by
    // rows and by columns; the round trip further down uses nine different values instead.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_EQ(area.GetBasis(i, j), i == j ? 1.0 : 0.0);
    EXPECT_EQ(area.GetOffset(0), 0.5);

    CHSEAMultiportPointJunction point("P", nullptr);
    ASSERT_TRUE(ReadBlockText(point, "NODE 12 }", &strFail)) << strFail;
    EXPECT_EQ(point.GetNode(), 12);
    // The impedance part is optional: a block that ends right after the node is complete, and the
    // flag tells that no impedance was given.
    EXPECT_FALSE(point.HasImpedance());

    // A triple with two values, a stray keyword and the end of the text each fail the block.
    CHSEAMultiportMultipointLineJunction broken("B", nullptr);
    // The second triple is the short one; the first and third are whole.
    EXPECT_FALSE(ReadBlockText(broken, "NODES_LIST { 1 } IMPEDANCE Z { BASIS (1,0,0),(0,1),(0,0,1) OFFSET (0,0,0) } }"));
    CHSEAMultiportCircleJunction stray("C", nullptr);
    // ANGLE is a known word inside LINE_IMPEDANCE, but here it stands directly in the block, where
    // it is not accepted.
    EXPECT_FALSE(ReadBlockText(stray, "NODES_LIST { 1 } ANGLE 3 }"));
    CHSEAMultiportCircleJunction cut("C", nullptr);
    EXPECT_FALSE(ReadBlockText(cut, "NODES_LIST { 1 2"));
}

// Each kind, filled, written, read back by a new junction of its class and written again.
TEST(Junction, EveryKindWrittenAndReadAgainIsTheSame) {
    // The double quotes inside the name force the writer to another quoting; the expected heading
    // below puts the name in single quotes.
    CHSEAMultiportAreaJunction area("Area \"1\"", nullptr);
    ASSERT_TRUE(ReadBlockText(area, kAreaBlock));
    // Adds the third kind of leak, since the block text holds a circle and a slit.
    area.AddRectangleLeak(0.2, 0.1, 0.05);
    CHSEAMultiportAreaJunction shell("Shell", nullptr);
    shell.SetLocationKind(1);
    shell.SetShellName("P1");
    // A depth of 1e-7 would become 0 if it were written with six fixed decimals, and the second
    // text would then differ in meaning from the value set here.
    shell.AddCircleLeak(0.5, 1e-7);
    CHSEAMultiportAreaJunction face("Face", nullptr);
    // The location kind is not set, so this covers the starting kind 0, which is written as a
    // face.
    face.SetFaceNumber(4);

    CHSEAMultiportLineJunction line("Line", nullptr);
    for (int n : {3, 4, 7}) line.AddNode(n);
    line.SetHasLineImpedance(TRUE);
    line.SetLineImpedanceName("Z");
    line.SetAngle(30);
    line.SetOffset(1, 0.1);
    // One third has no finite decimal form. It survives the text only if enough digits are written
    // to give back the same double, which is checked exactly further down.
    line.SetOffset(2, 1.0 / 3.0);
    line.SetRefSubsystemName("P1");
    CHSEAMultiportCircleJunction circle("Circle", nullptr);
    circle.AddNode(8);
    CHSEAMultiportMultipointLineJunction multiLine("ML", nullptr);
    multiLine.AddNode(1);
    multiLine.AddNode(2);
    multiLine.SetHasImpedance(TRUE);
    multiLine.SetImpedanceName("I");
    // Gives nine different values from 0.5 to 8.5, for example 7.5 at (2, 1), so a reader and a
    // writer that disagree about rows and columns would not produce the same text.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) multiLine.SetBasis(i, j, i * 3 + j + 0.5);
    multiLine.SetOffset(2, -4);
    // Left without nodes on purpose: an empty node list has to be written in a form the reader
    // takes back.
    CHSEAMultiportMultipointCircleJunction multiCircle("MC", nullptr);
    CHSEAMultiportMultipointAreaJunction multiArea("MA", nullptr);
    multiArea.AddNode(5);
    CHSEAMultiportPointJunction point("Pt", nullptr);
    point.SetNode(12);
    // The impedance is switched on without a name, so the writer and the reader have to agree on
    // how an empty name looks.
    point.SetHasImpedance(TRUE);
    point.SetBasis(1, 1, 2);

    const std::string areaText = Written(area);
    EXPECT_EQ(areaText.substr(0, areaText.find('\n')), "MULTIPORT_AREA_JUNCTION\t'Area \"1\"'\t{");
    const auto pArea = ReadWritten<CHSEAMultiportAreaJunction>(areaText, area.GetName());
    EXPECT_EQ(Written(*pArea), areaText);
    // Two leaks come from the block and one from the rectangle added afterwards, in that order, so
    // the rectangle has index 2.
    ASSERT_EQ(pArea->GetLeakCount(), 3);
    EXPECT_EQ(pArea->GetLeakKind(2), CHSEAMultiportAreaJunction::leakRectangle);
    EXPECT_EQ(pArea->GetLeakWidth(2), 0.1);
    EXPECT_EQ(pArea->GetTransmissionLossName(), "TL 1");
    EXPECT_TRUE(pArea->GetBafflingApplyCorrection());

    // Each is read back by a new junction of its class, of its name, and written again.
    struct Case {
        // Points at the local junctions above, which outlive the loop over the cases.
        const CHSEAJunction* pJunction;
        // Hides the concrete class, so that junctions of different classes fit in one table while
        // each is still read back by its own.
        std::function<std::string(const CHSEAJunction&)> again;
    };
    // The argument matters for its type alone: decltype takes the class from it, and the value is
    // not used. This lets one lambda serve all the classes in the table.
    const auto again = [](auto tag) {
        using T = decltype(tag);
        // Writes the junction, reads that text into a new one of class T and writes this again.
        // The pointer returned by ReadWritten is a temporary that lives until the end of the full
        // expression, so dereferencing it here is valid.
        return [](const CHSEAJunction& j) { return Written(*ReadWritten<T>(Written(j), j.GetName())); };
    };
    const Case cases[] = {
        {&shell, again(CHSEAMultiportAreaJunction())},
        {&face, again(CHSEAMultiportAreaJunction())},
        {&line, again(CHSEAMultiportLineJunction())},
        {&circle, again(CHSEAMultiportCircleJunction())},
        {&multiLine, again(CHSEAMultiportMultipointLineJunction())},
        {&multiCircle, again(CHSEAMultiportMultipointCircleJunction())},
        {&multiArea, again(CHSEAMultiportMultipointAreaJunction())},
        {&point, again(CHSEAMultiportPointJunction())},
    };
    for (const Case& c : cases) {
        const std::string text = Written(*c.pJunction);
        EXPECT_EQ(c.again(*c.pJunction), text) << text;
    }
    // No name is passed because only members are compared here, not the texts.
    const auto pLine = ReadWritten<CHSEAMultiportLineJunction>(Written(line));
    // Equal texts alone would not show a loss of digits, since a rounded value is written the same
    // way the second time. This compares the read value with the one that was set.
    EXPECT_EQ(pLine->GetOffset(2), 1.0 / 3.0);
    EXPECT_EQ(pLine->GetRefSubsystemName(), "P1");

    // The set writes every junction after its comment; a plain junction has no block.
    CHSEAJunctionSet set(nullptr);
    set.AddChild(new CHSEAMultiportPointJunction("Pt", &set));
    set.AddChild(new CHSEAMultiportLineJunction("Line", &set));
    std::ostringstream out;
    CString strCause;
    EXPECT_TRUE(set.WriteSet(out, strCause)) << strCause;
    // The expected output is the comment line, the blocks in child order with nothing between
    // them, and one empty line at the end.
    EXPECT_EQ(out.str(), "# Junctions\n" + Written(*static_cast<CHSEAJunction*>(set.GetChild(0))) +
                             Written(*static_cast<CHSEAJunction*>(set.GetChild(1))) + "\n");
    set.AddChild(new CHSEAJunction(0, "Plain", &set));
    std::ostringstream none;
    // The two junctions before the plain one can be written, yet the stream stays empty: the set
    // puts out either all of its blocks or nothing.
    EXPECT_FALSE(set.WriteSet(none, strCause));
    EXPECT_NE(std::string(strCause.GetString()).find("Plain"), std::string::npos) << strCause;
    EXPECT_TRUE(none.str().empty());
    // A name that no reader takes back, or a location kind without a keyword, writes nothing.
    std::string nothing;
    CHSEAMultiportPointJunction comma("a,b", nullptr);
    EXPECT_FALSE(comma.AppendBlock(nothing, strCause));
    CHSEAMultiportAreaJunction nowhere("N", nullptr);
    // The kinds with a keyword are 0, 1 and 2, and the setter takes 5 without complaint, so it is
    // the writer that has to refuse it.
    nowhere.SetLocationKind(5);
    EXPECT_FALSE(nowhere.AppendBlock(nothing, strCause));
    EXPECT_NE(std::string(strCause.GetString()).find("\"N\""), std::string::npos) << strCause;
    // Both failed calls were given the same string, so this shows that neither left a partial
    // block in it.
    EXPECT_TRUE(nothing.empty());
}

// The position of a text in stored bytes.
std::size_t Find(const std::vector<BYTE>& bytes, const std::string& text) {
    // Gives the first occurrence, so the searched text must not occur earlier in the bytes. When
    // it is missing, the test is marked as failed and the size of the bytes is returned, which is
    // no position to write at.
    const auto it = std::search(bytes.begin(), bytes.end(), text.begin(), text.end());
    EXPECT_NE(it, bytes.end()) << text;
    return static_cast<std::size_t>(it - bytes.begin());
}

// Overwrites four bytes in place with the lowest byte first, so 1000 (0x3E8) becomes E8 03 00 00.
// The size stays the same and later positions keep their meaning. The cast to unsigned makes the
// shifts well defined for negative numbers: -1 gives four times FF. The caller must leave four
// bytes from nAt on.
void PutInt(std::vector<BYTE>& bytes, std::size_t nAt, int n) {
    for (int i = 0; i < 4; ++i) bytes[nAt + static_cast<std::size_t>(i)] = static_cast<BYTE>(static_cast<unsigned>(n) >> (8 * i));
}

TEST(Junction, EveryKindStoresBackByteForByte) {
    CHSEAMultiportAreaJunction area("Area", nullptr);
    ASSERT_TRUE(ReadBlockText(area, kAreaBlock));
    area.AddConnectedSubsystem("P1");
    area.AddConnectedSubsystem("Cabin");
    // Has no place in the block text, so it is set by call to give the archive a value other than
    // the starting -1.
    area.SetAuxiliaryIndex(5);
    const auto pArea = LoadElement<CHSEAMultiportAreaJunction>(StoreObject(&area));
    ASSERT_NE(pArea, nullptr);
    // Comparing the stored bytes covers the whole record at once; the checks after it guard
    // against a value that is lost in the same way on both sides.
    EXPECT_EQ(StoreObject(pArea.get()), StoreObject(&area));
    EXPECT_EQ(pArea->GetID(), kKindLegacyFamily);
    ASSERT_EQ(pArea->GetConnectedSubsystemCount(), 2);
    EXPECT_EQ(pArea->GetConnectedSubsystem(1), "Cabin");
    ASSERT_EQ(pArea->GetLeakCount(), 2);
    EXPECT_EQ(pArea->GetLeakKind(0), CHSEAMultiportAreaJunction::leakCircle);
    EXPECT_EQ(pArea->GetLeakKind(1), CHSEAMultiportAreaJunction::leakSlit);
    EXPECT_EQ(pArea->GetLeakWidth(1), 0.001);
    EXPECT_TRUE(pArea->GetBafflingApplyCorrection());
    EXPECT_EQ(pArea->GetBoundaryCorrectionDb(), -2.5);
    EXPECT_EQ(pArea->GetRadiatingPerimeterFraction(), 0.5);
    EXPECT_EQ(pArea->GetCavityName(), "Cabin");
    EXPECT_EQ(pArea->GetFaceNumber(), 3);
    EXPECT_EQ(pArea->GetAuxiliaryIndex(), 5);
    EXPECT_EQ(pArea->GetTransmissionLossName(), "TL 1");
    // Written after loading: the method follows the transmission-loss name.
    EXPECT_NE(Written(*pArea).find("TRANSMISSION_LOSS\t\"TL 1\""), std::string::npos);

    CHSEAMultiportLineJunction line("Line", nullptr);
    ASSERT_TRUE(ReadBlockText(line, "NODES_LIST { 3 4 7 } LINE_IMPEDANCE Z { ANGLE 30 OFFSET ( 0.1 , 0.2 ) "
                                    "REF_SUBSYSTEM P1 } }"));
    // The first offset of a line impedance is not part of the archive record. The 9 set here must
    // not come back, and the loaded junction has 0 there.
    line.SetOffset(0, 9);
    const auto pLine = LoadElement<CHSEAMultiportLineJunction>(StoreObject(&line));
    ASSERT_NE(pLine, nullptr);
    ASSERT_EQ(pLine->GetNodeCount(), 3);
    EXPECT_EQ(pLine->GetNode(1), 4);
    EXPECT_TRUE(pLine->HasLineImpedance());
    EXPECT_EQ(pLine->GetLineImpedanceName(), "Z");
    EXPECT_EQ(pLine->GetAngle(), 30.0);
    EXPECT_EQ(pLine->GetOffset(0), 0.0);
    EXPECT_EQ(pLine->GetOffset(1), 0.1);
    EXPECT_EQ(pLine->GetOffset(2), 0.2);
    EXPECT_EQ(pLine->GetRefSubsystemName(), "P1");

    CHSEAMultiportCircleJunction circle("Circle", nullptr);
    circle.AddNode(11);
    // A negative node number is stored and loaded unchanged.
    circle.AddNode(-2);
    // The circle's impedance flag is not set, yet the name must come back: the archive keeps the
    // impedance members whatever the flag says. The impedance name of the multipoint line below is
    // set without its flag for the same reason.
    circle.SetRefSubsystemName("R");
    CHSEAMultiportMultipointLineJunction multiLine("ML", nullptr);
    multiLine.AddNode(1);
    multiLine.SetAuxiliaryValue(7);
    multiLine.SetImpedanceName("I");
    multiLine.SetBasis(2, 1, 4.5);
    multiLine.SetOffset(0, 0.25);
    CHSEAMultiportMultipointCircleJunction multiCircle("MC", nullptr);
    CHSEAMultiportMultipointAreaJunction multiArea("MA", nullptr);
    multiArea.SetHasImpedance(TRUE);
    CHSEAMultiportPointJunction point("Pt", nullptr);
    point.SetNode(12);
    point.SetBasis(0, 2, -1);
    CHSEAJunction plain(0, "Plain", nullptr);
    plain.AddConnectedSubsystem("P1");
    // The area junction is missing from the list because it has been compared above.
    const CHSEAJunction* const junctions[] = {&line, &circle, &multiLine, &multiCircle, &multiArea, &point, &plain};
    for (const CHSEAJunction* p : junctions) {
        const std::vector<BYTE> bytes = StoreObject(p);
        // Loading through the base class is enough, because the archive itself names the class to
        // create. The check of the runtime class shows that the right one came back.
        const auto pBack = LoadElement<CHSEAJunction>(bytes);
        ASSERT_NE(pBack, nullptr) << p->GetName();
        EXPECT_EQ(pBack->GetRuntimeClass(), p->GetRuntimeClass());
        EXPECT_EQ(StoreObject(pBack.get()), bytes) << p->GetName();
    }
    const auto pCircle = LoadElement<CHSEAMultiportCircleJunction>(StoreObject(&circle));
    ASSERT_EQ(pCircle->GetNodeCount(), 2);
    EXPECT_EQ(pCircle->GetNode(0), 11);
    EXPECT_EQ(pCircle->GetNode(1), -2);
    EXPECT_EQ(pCircle->GetRefSubsystemName(), "R");
    const auto pMulti = LoadElement<CHSEAMultiportMultipointLineJunction>(StoreObject(&multiLine));
    EXPECT_EQ(pMulti->GetAuxiliaryValue(), 7);
    EXPECT_EQ(pMulti->GetBasis(2, 1), 4.5);
    EXPECT_EQ(pMulti->GetOffset(0), 0.25);
    EXPECT_EQ(pMulti->GetImpedanceName(), "I");
    const auto pPoint = LoadElement<CHSEAMultiportPointJunction>(StoreObject(&point));
    EXPECT_EQ(pPoint->GetNode(), 12);
    EXPECT_EQ(pPoint->GetBasis(0, 2), -1.0);

    // A junction created by its class name has type -1 and kind 102.
    const auto pCreated = ElementPtr<CMElement>(static_cast<CMElement*>(RUNTIME_CLASS(CHSEAJunction)->CreateObject()));
    // The plain junction above was given type 0 by its constructor's argument. Creation by class
    // name passes no argument, so the type is -1 until a load sets it.
    EXPECT_EQ(static_cast<CHSEAJunction*>(pCreated.get())->GetJunctionType(), -1);
    EXPECT_EQ(pCreated->GetID(), kKindLegacyFamily);
}

// A document stored from the layouts, byte by byte: one junction of each kind.
TEST(Junction, AStoredDocumentLoadsEveryKindAndStoresBack) {
    const std::vector<BYTE> bytes = model_test::FixtureBytes("junctions.arc");
    const auto pDocument = LoadElement<CHSEANeutralFile>(bytes);
    ASSERT_NE(pDocument, nullptr);
    // Storing the loaded document has to reproduce the bytes it came from, so a change to the
    // layout shows up here even if reading and writing were changed together.
    EXPECT_EQ(StoreObject(pDocument.get()), bytes);
    CHSEAJunctionSet* pSet = pDocument->GetJunctionSet(TRUE);
    ASSERT_NE(pSet, nullptr);
    ASSERT_EQ(pSet->GetChildCount(), 8);
    EXPECT_EQ(pSet->GetID(), kKindLegacyFamily);
    // In the order of the children in the stored document, not in numeric order. The other tests
    // show some of them: 4 is the line, 5 the circle, 3 the multipoint area and 6 the area
    // junction.
    const int types[] = {4, 5, 1, 2, 3, 0, 6, 7};
    for (int i = 0; i < 8; ++i) {
        auto* p = dynamic_cast<CHSEAJunction*>(pSet->GetChild(i));
        // The cast also gives null for a child of an unrelated class, so ASSERT stops before the
        // pointer is used.
        ASSERT_NE(p, nullptr) << i;
        EXPECT_EQ(p->GetJunctionType(), types[i]) << i;
        EXPECT_EQ(p->GetParent(), pSet);
        EXPECT_EQ(p->GetPageCount(), 1);
        EXPECT_EQ(p->GetTableRowCount(0), 2);
    }
    auto* pLine = dynamic_cast<CHSEAMultiportLineJunction*>(pDocument->FindJunction("L1", TRUE));
    ASSERT_NE(pLine, nullptr);
    EXPECT_EQ(pLine->GetLineImpedanceName(), "Z");
    EXPECT_EQ(pLine->GetOffset(2), 0.2);
    EXPECT_EQ(pLine->GetRefSubsystemName(), "P1");
    auto* pCircle = dynamic_cast<CHSEAMultiportCircleJunction*>(pDocument->FindJunction("C1", TRUE));
    ASSERT_NE(pCircle, nullptr);
    EXPECT_EQ(pCircle->GetNode(0), 2);
    EXPECT_FALSE(pCircle->HasLineImpedance());
    auto* pMulti = dynamic_cast<CHSEAMultiportMultipointLineJunction*>(pDocument->FindJunction("M1", TRUE));
    ASSERT_NE(pMulti, nullptr);
    EXPECT_EQ(pMulti->GetAuxiliaryValue(), 7);
    EXPECT_EQ(pMulti->GetBasis(1, 1), 1.0);
    EXPECT_EQ(pMulti->GetOffset(0), 0.5);
    // Needs the node set, which the junction does not hold itself: the result shows that a loaded
    // junction is linked to its document again.
    EXPECT_EQ(pMulti->GetLength(), 12.0);
    auto* pPoint = dynamic_cast<CHSEAMultiportPointJunction*>(pDocument->FindJunction("Pt", TRUE));
    ASSERT_NE(pPoint, nullptr);
    EXPECT_EQ(pPoint->GetNode(), 12);
    auto* pArea = dynamic_cast<CHSEAMultiportAreaJunction*>(pDocument->FindJunction("A1", TRUE));
    ASSERT_NE(pArea, nullptr);
    EXPECT_EQ(pArea->GetCavityName(), "Cabin");
    EXPECT_EQ(pArea->GetFaceNumber(), 3);
    EXPECT_EQ(pArea->GetBoundaryCorrectionDb(), -2.5);
    ASSERT_EQ(pArea->GetLeakCount(), 2);
    EXPECT_EQ(pArea->GetLeakKind(1), CHSEAMultiportAreaJunction::leakSlit);
    EXPECT_EQ(pArea->GetLeakLength(1), 0.5);
    EXPECT_EQ(pArea->GetLeakDepth(1), 0.002);
    EXPECT_EQ(pArea->GetTransmissionLossName(), "TL 1");
    // L1 joins A and B over 17 m; C1 is a circle.
    CMessageLog log;
    // The ports are asked for as B, A although the junction was described as joining A and B:
    // their order does not matter.
    EXPECT_EQ(pDocument->GetLineJunctionLength("B", "A"), 17.0);
    EXPECT_TRUE(log.ids.empty());
}

TEST(Junction, CountsBeyondTheDataAreArchiveErrors) {
    CHSEAMultiportAreaJunction area("Area", nullptr);
    // The names in this test serve as landmarks to search for in the stored bytes, so they must be
    // texts that occur nowhere else in them.
    area.AddConnectedSubsystem("PORTNAME");
    area.AddCircleLeak(0.1, 0.2);
    area.SetTransmissionLossName("TLNAME");
    const std::vector<BYTE> bytes = StoreObject(&area);
    // The undamaged bytes load, so an exception below comes from the changed count alone.
    ASSERT_NE(LoadElement<CHSEAMultiportAreaJunction>(bytes), nullptr);
    // The port count stands before the first name and its length byte; the leak count before
    // the auxiliary index, the transmission-loss name and its length byte.
    const std::size_t nPorts = Find(bytes, "PORTNAME") - 1 - 4;
    // Counted back from the name: 1 for its length byte, 4 for the auxiliary index and 4 for the
    // leak count itself, which leaves the position where the count begins.
    const std::size_t nLeaks = Find(bytes, "TLNAME") - 1 - 4 - 4;
    struct Case {
        std::size_t nAt;
        int nCount;
    };
    // One port and one leak are stored. The rows try a count far too large, a negative one, one
    // that is too large by just one, and the largest int, whose product with a record size would
    // overflow an int.
    for (const Case& c : {Case{nPorts, 1000}, Case{nLeaks, -1}, Case{nLeaks, 2}, Case{nLeaks, 0x7FFFFFFF}}) {
        // Starts from a fresh copy each time, so that one damage does not hide another.
        std::vector<BYTE> damaged = bytes;
        PutInt(damaged, c.nAt, c.nCount);
        EXPECT_THROW(LoadElement<CHSEAMultiportAreaJunction>(damaged), CArchiveException) << c.nCount;
    }
    CHSEAMultiportLineJunction line("Line", nullptr);
    line.AddNode(1);
    line.SetLineImpedanceName("IMPNAME");
    std::vector<BYTE> nodes = StoreObject(&line);
    // Steps back over the length byte and three four-byte values, the first of which is the node
    // count. The distance holds for a junction with exactly one node.
    PutInt(nodes, Find(nodes, "IMPNAME") - 1 - 4 - 4 - 4, 5000);
    EXPECT_THROW(LoadElement<CHSEAMultiportLineJunction>(nodes), CArchiveException);
}

TEST(Junction, TheLineJunctionsMeasureTheirLengthOverTheNodes) {
    CJunctionModel model;
    // The coordinates give whole distances: from node 1 to node 2 it is the root of 9 + 16, which
    // is 5, and from node 2 to node 3 it is 12. That is why the lengths can be compared exactly.
    model.AddNode(1, 0, 0, 0);
    model.AddNode(2, 3, 4, 0);
    model.AddNode(3, 3, 4, 12);
    auto* pLine = model.AddJunction<CHSEAMultiportLineJunction>("L1", {1, 2, 3}, {"A", "B"});
    // The nodes are listed backwards, 3 before 2, and the length is still 12.
    auto* pMulti = model.AddJunction<CHSEAMultiportMultipointLineJunction>("M1", {3, 2}, {"A", "B"});
    // Node 9 does not exist and stands at two places, so the pairs 1-9, 9-3 and 3-9 all contain
    // it.
    auto* pGap = model.AddJunction<CHSEAMultiportLineJunction>("L2", {1, 9, 3, 9}, {"B", "A", "C"});
    auto* pOne = model.AddJunction<CHSEAMultiportLineJunction>("L3", {2}, {"A", "B"});
    model.AddJunction<CHSEAMultiportLineJunction>("L4", {1, 2}, {"A", "C"});
    model.AddJunction<CHSEAMultiportCircleJunction>("C1", {1, 2}, {"A", "B"});
    CMessageLog log;
    EXPECT_EQ(pLine->GetLength(), 17.0);
    EXPECT_EQ(pMulti->GetLength(), 12.0);
    // A single node forms no pair, so the length is 0 and this is not reported as an error.
    EXPECT_EQ(pOne->GetLength(), 0.0);
    EXPECT_TRUE(log.ids.empty());
    // The missing node 9 is reported once, and the pairs it stands in add nothing.
    EXPECT_EQ(pGap->GetLength(), 0.0);
    EXPECT_EQ(log.ids, std::vector<UINT>{IDS_MODEL_NODE_NOT_FOUND});
    // The log keeps adding up until it is cleared, so each group of calls starts from an empty
    // one.
    log.ids.clear();
    // L1 (17) and L3 (0) join A and B; L2 reports its node again; L4 and the circle do not count.
    EXPECT_EQ(model.document.GetLineJunctionLength("A", "B"), 17.0);
    EXPECT_EQ(log.ids, std::vector<UINT>{IDS_MODEL_NODE_NOT_FOUND});
    log.ids.clear();
    // No junction has a port D, and the sum over none is 0.
    EXPECT_EQ(model.document.GetLineJunctionLength("A", "D"), 0.0);

    // Without a document or a node set.
    CHSEAMultiportLineJunction alone("L", nullptr);
    alone.AddNode(1);
    alone.AddNode(2);
    // A junction that has no parent cannot reach a node set. It answers 0 in silence, unlike the
    // case below where the document is there but has lost its set.
    EXPECT_EQ(alone.GetLength(), 0.0);
    EXPECT_TRUE(log.ids.empty());
    // model.pNodes is not used again after this. The junction has measured its length before, so
    // the next call also shows that it looks the set up anew instead of keeping a pointer to it.
    model.document.RemoveChild(model.pNodes, TRUE);
    EXPECT_EQ(pLine->GetLength(), 0.0);
    // One message is expected although the junction has three nodes.
    EXPECT_EQ(log.ids, std::vector<UINT>{IDS_MODEL_NO_NODE_SET});
}

TEST(Junction, TheNodeSetFindsTheFirstNodeOfAnIdentifierAndFollowsChanges) {
    CHSEANode nodes(nullptr);
    // Identifier 5 is given twice, at positions 0 and 2, and the set accepts both.
    for (UINT n : {5u, 6u, 5u}) {
        auto p = std::make_unique<CHSEANodeElement>();
        p->SetId(n);
        nodes.AddNode(std::move(p));
    }
    // FALSE asks for no message when nothing is found; the last check of this test passes TRUE to
    // get one.
    EXPECT_EQ(nodes.FindNodeIndex(5, FALSE), 0);
    EXPECT_EQ(nodes.FindNodeIndex(6, FALSE), 1);
    // The identifier is changed through the node itself, without a call to the set. The set must
    // notice this: 5 now leads to position 2, and 8 to position 0. A lookup table built by the
    // earlier calls and not renewed would give the old answers.
    nodes.FindNode(5, FALSE)->SetId(8);
    EXPECT_EQ(nodes.FindNodeIndex(5, FALSE), 2);
    EXPECT_EQ(nodes.FindNodeIndex(8, FALSE), 0);
    CMessageLog log;
    EXPECT_EQ(nodes.FindNodeIndex(7, TRUE), -1);
    EXPECT_EQ(log.ids, std::vector<UINT>{IDS_MODEL_NODE_NOT_FOUND});
}

TEST(Junction, TheDocumentFindsItsSetsSubsystemsAndJunctions) {
    CMessageLog log;
    {
        CHSEANeutralFile empty(nullptr);
        EXPECT_EQ(empty.GetSubsystemCount(), 0);
        EXPECT_TRUE(log.ids.empty());
        // The lookup shortens the string it is given: the ending -F is removed from the caller's
        // own variable. This happens even here, where there is no set to search, so a caller that
        // still needs the full text has to keep a copy.
        CString strName = "Plate-F";
        EXPECT_EQ(empty.FindSubsystem(strName, TRUE), nullptr);
        EXPECT_EQ(strName, "Plate");
        EXPECT_EQ(empty.FindJunction("J", TRUE), nullptr);
        EXPECT_EQ(log.ids, (std::vector<UINT>{IDS_MODEL_NO_SUBSYSTEM_SET, IDS_MODEL_NO_JUNCTION_SET}));
        EXPECT_EQ(empty.CollectJunctions("A", "B", 4).GetCount(), 0);
        log.ids.clear();
        // Sets of the right names but of other classes give none, without a message.
        empty.AddChild(new CHSEAModelElement("Subsystems", &empty, kKindLegacyElement));
        empty.AddChild(new CHSEAModelElement("Junctions", &empty, kKindLegacyElement));
        EXPECT_EQ(empty.GetSubsystemSet(TRUE), nullptr);
        EXPECT_EQ(empty.GetJunctionSet(TRUE), nullptr);
        EXPECT_EQ(empty.GetSubsystemCount(), 0);
        EXPECT_TRUE(log.ids.empty());
    }
    CJunctionModel model;
    auto* pPlate = new CHSEAFlatPlate("Plate", model.pSubsystems);
    model.pSubsystems->AddChild(pPlate);
    model.pSubsystems->AddChild(new CHSEABeam("Beam", model.pSubsystems));
    // Counts as a child of the set, which is why the count below is 3, but its class is not that
    // of a subsystem.
    model.pSubsystems->AddChild(new CHSEAModelElement("Other", model.pSubsystems, kKindLegacyElement));
    EXPECT_EQ(model.document.GetSubsystemSet(TRUE), model.pSubsystems);
    EXPECT_EQ(model.document.GetJunctionSet(TRUE), model.pJunctions);
    EXPECT_EQ(model.document.GetSubsystemCount(), 3);
    CString strName = "Plate-F";
    EXPECT_EQ(model.document.FindSubsystem(strName, TRUE), pPlate);
    EXPECT_EQ(strName, "Plate");
    // The lookup ignores upper and lower case.
    strName = "PLATE";
    EXPECT_EQ(model.document.FindSubsystem(strName, TRUE), pPlate);
    strName = "Other";
    // The name exists, so nothing is reported as missing; the result is null because the object
    // has the wrong class.
    EXPECT_EQ(model.document.FindSubsystem(strName, TRUE), nullptr);
    EXPECT_TRUE(log.ids.empty());
    strName = "Missing-E";
    EXPECT_EQ(model.document.FindSubsystem(strName, TRUE), nullptr);
    EXPECT_EQ(log.ids, std::vector<UINT>{IDS_MODEL_SUBSYSTEM_NOT_FOUND});
    log.ids.clear();

    // The names list the ports: AA has A twice, AAB has A twice and B, BCA has B, C and A. The one
    // with the single port A must not appear in any of the results.
    auto* pAA = model.AddJunction<CHSEAMultiportLineJunction>("AA", {}, {"A", "A"});
    auto* pAAB = model.AddJunction<CHSEAMultiportLineJunction>("AAB", {}, {"A", "A", "B"});
    auto* pBCA = model.AddJunction<CHSEAMultiportLineJunction>("BCA", {}, {"B", "C", "A"});
    auto* pA = model.AddJunction<CHSEAMultiportLineJunction>("A1", {}, {"A"});
    model.AddJunction<CHSEAMultiportCircleJunction>("Circle", {}, {"A", "B"});
    EXPECT_EQ(model.document.FindJunction("aab", TRUE), pAAB);
    EXPECT_EQ(model.document.FindJunction("None", TRUE), nullptr);
    EXPECT_EQ(log.ids, std::vector<UINT>{IDS_MODEL_JUNCTION_NOT_FOUND});
    (void)pA;
    // Copies the pointers from the returned list into a vector, so that content and order can be
    // compared in one step.
    const auto collected = [&](const char* a, const char* b, int nType) {
        std::vector<CMElement*> found;
        CMElementList& list = model.document.CollectJunctions(a, b, nType);
        for (int i = 0; i < list.GetCount(); ++i) found.push_back(list.GetAt(i));
        return found;
    };
    // AA has no B, A1 has one port, and the circle is of type 5, so two remain, in the order in
    // which they stand in the set.
    EXPECT_EQ(collected("A", "B", 4), (std::vector<CMElement*>{pAAB, pBCA}));
    EXPECT_EQ(collected("B", "A", 4), (std::vector<CMElement*>{pAAB, pBCA}));
    // Asking for A twice needs two ports named A. AA and AAB have them; BCA has one and is left
    // out.
    EXPECT_EQ(collected("A", "A", 4), (std::vector<CMElement*>{pAA, pAAB}));
    EXPECT_EQ(collected("A", "B", 5).size(), 1u);
    // Port names are compared with regard to case, unlike the names of subsystems and junctions in
    // the lookups above.
    EXPECT_EQ(collected("a", "B", 4).size(), 0u);
}

TEST(Junction, RenamingThroughTheReferencesReachesTheNextArchive) {
    CJunctionModel model;
    // P1 stands at the first and the last port with P2 between them, so a renaming that stopped at
    // the first hit would be noticed.
    auto* pLine = model.AddJunction<CHSEAMultiportLineJunction>("L", {1}, {"P1", "P2", "P1"});
    pLine->SetRefSubsystemName("P1");
    auto* pCircle = model.AddJunction<CHSEAMultiportCircleJunction>("C", {1}, {"P1"});
    pCircle->SetRefSubsystemName("P1");
    auto* pArea = new CHSEAMultiportAreaJunction("A", model.pJunctions);
    pArea->SetShellName("P1");
    pArea->SetCavityName("P1");
    pArea->AddConnectedSubsystem("P1");
    model.pJunctions->AddChild(pArea);
    auto* pPoint = model.AddJunction<CHSEAMultiportMultipointAreaJunction>("M", {}, {"P3", "P1"});

    // What the renaming of P1 to P9 visits: every port, the area junction's shell and cavity
    // and the line and circle junctions' reference subsystem, each through its reference.
    const auto rename = [](CString& s) {
        // Changes the junction's own string, because the getters used below hand out references.
        // Other names, such as P2 and P3, are left alone.
        if (s == "P1") s = "P9";
    };
    for (int i = 0; i < model.pJunctions->GetChildCount(); ++i) {
        auto* pJunction = dynamic_cast<CHSEAJunction*>(model.pJunctions->GetChild(i));
        for (int k = 0; k < pJunction->GetConnectedSubsystemCount(); ++k) rename(pJunction->GetConnectedSubsystem(k));
        if (auto* p = dynamic_cast<CHSEAMultiportAreaJunction*>(pJunction)) {
            rename(p->GetShellName());
            rename(p->GetCavityName());
        }
        // The cast to the shared base class catches the line and the circle junction alike, so
        // neither needs a branch of its own.
        if (auto* p = dynamic_cast<CHSEALineImpedanceJunction*>(pJunction)) rename(p->GetRefSubsystemName());
    }
    // Storing after the renaming and checking a second document shows that the new names were in
    // the junctions themselves when the archive was written.
    const auto pBack = LoadElement<CHSEANeutralFile>(StoreObject(&model.document));
    ASSERT_NE(pBack, nullptr);
    CHSEAJunctionSet* pSet = pBack->GetJunctionSet(FALSE);
    ASSERT_NE(pSet, nullptr);
    // The children come back in the order they were added, L, C, A and M, and the indices below
    // rely on it.
    ASSERT_EQ(pSet->GetChildCount(), 4);
    auto* pL = dynamic_cast<CHSEAMultiportLineJunction*>(pSet->GetChild(0));
    ASSERT_NE(pL, nullptr);
    EXPECT_EQ(pL->GetConnectedSubsystem(0), "P9");
    EXPECT_EQ(pL->GetConnectedSubsystem(1), "P2");
    EXPECT_EQ(pL->GetConnectedSubsystem(2), "P9");
    EXPECT_EQ(pL->GetRefSubsystemName(), "P9");
    EXPECT_EQ(dynamic_cast<CHSEAMultiportCircleJunction*>(pSet->GetChild(1))->GetRefSubsystemName(), "P9");
    auto* pA = dynamic_cast<CHSEAMultiportAreaJunction*>(pSet->GetChild(2));
    ASSERT_NE(pA, nullptr);
    EXPECT_EQ(pA->GetShellName(), "P9");
    EXPECT_EQ(pA->GetCavityName(), "P9");
    EXPECT_EQ(pA->GetConnectedSubsystem(0), "P9");
    auto* pM = dynamic_cast<CHSEAJunction*>(pSet->GetChild(3));
    EXPECT_EQ(pM->GetConnectedSubsystem(0), "P3");
    EXPECT_EQ(pM->GetConnectedSubsystem(1), "P9");
    (void)pPoint;
    // L is found by its new port name P9. It has a single node, so there is no distance to add and
    // the length is 0.
    EXPECT_EQ(pBack->GetLineJunctionLength("P9", "P2"), 0.0);
}

}  // namespace junction_test
