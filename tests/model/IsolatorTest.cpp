// The legacy isolators: their blocks read as the grammar says, each kind written, read and
// written again to the same text and stored to the same bytes, the archive keeping every value,
// and the set's writer.
#include <gtest/gtest.h>

#include <complex>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "model/HSEAIsolator.h"
#include "model/HSEAMaterial.h"
#include "model/HSEANeutralFile.h"
#include "model/HSEASourceLoad.h"
#include "model/ModelTestUtil.h"
#include "model/NeutralFileTokens.h"

namespace isolator_test {

using model_test::ElementPtr;
using model_test::As;
using model_test::LoadElement;
using model_test::ReadBlockText;
using model_test::StoreObject;
using model_test::Written;

// Returns a factory instead of an object, so that one table row can produce several fresh
// isolators of its kind. The name "Mount" given here is what the tests later look for in the
// written heading and in the loaded object.
template <class T>
std::function<ElementPtr<CHSEAIsolator>()> Make() {
    return [] { return ElementPtr<CHSEAIsolator>(new T("Mount", nullptr)); };
}

// One row of a table of blocks, used both for blocks that must be read and for blocks that must be
// refused. The text starts after the opening brace because ReadBlockText expects it there.
struct BlockCase {
    const char* pszWhat;
    std::function<ElementPtr<CHSEAIsolator>()> make;
    int nType;
    std::string text;
    // Rows for refused blocks leave this out; only the test that reads every kind calls it, and
    // there each row has one.
    std::function<void(CHSEAIsolator&)> check = nullptr;
};

// Every kind, from the block text after its "{".
std::vector<BlockCase> KindCases() {
    // The rows run in the order of the type numbers 0 to 7. The point kinds come first with up to
    // six values or a six by six matrix, then the line kinds with up to four values or a four by
    // four matrix.
    return {
        {"point mass", Make<CHSEAPointMass>(), 0,
         "MASS ( 2.5 , 0.1 ) SECONDMOMENT_X ( 1e-3 , 0 ) SECONDMOMENT_Y ( 2e-3 , 0 ) SECONDMOMENT_Z ( 3e-3 , -1 ) }",
         [](CHSEAIsolator& i) {
             auto& m = As<CHSEAPointMass>(i);
             // The first number in the parentheses is the real part and the second the imaginary
             // part.
             EXPECT_EQ(m.GetMass(), std::complex<double>(2.5, 0.1));
             EXPECT_EQ(m.GetSecondMomentY(), std::complex<double>(2e-3, 0));
             EXPECT_EQ(m.GetSecondMomentZ(), std::complex<double>(3e-3, -1));
         }},
        {"point spring", Make<CHSEAPointSpring>(), 1,
         "SPRING_X ( 1e6 , 0 ) SPRING_Y ( 2e6 , 0 ) SPRING_Z ( 3e6 , 0 ) SPRING_XX ( 4 , 0 ) SPRING_YY ( 5 , 0 ) "
         "SPRING_ZZ ( 6 , 0.25 ) }",
         [](CHSEAIsolator& i) {
             auto& s = As<CHSEAPointSpring>(i);
             EXPECT_EQ(s.GetSpringY(), std::complex<double>(2e6, 0));
             EXPECT_EQ(s.GetSpringZZ(), std::complex<double>(6, 0.25));
         }},
        {"point impedance diagonal", Make<CHSEAPointImpedanceDiagonal>(), 2,
         "ZSPECTRUM11 \"Z 1\" ZSPECTRUM22 Z2 ZSPECTRUM33 Z3 ZSPECTRUM44 Z4 ZSPECTRUM55 { ZSPECTRUM66 Z6 }",
         [](CHSEAIsolator& i) {
             auto& d = As<CHSEAPointImpedanceDiagonal>(i);
             // Quotes let a name hold a space and are not part of the name; the unquoted Z2 to Z6
             // are accepted as well.
             EXPECT_EQ(d.GetSpectrumName(0), "Z 1");
             EXPECT_EQ(d.GetSpectrumName(4), "{");  // any token is a name
             EXPECT_EQ(d.GetSpectrumName(5), "Z6");
         }},
        {"point impedance full", Make<CHSEAPointImpedanceFull>(), 3,
         "ROW1 a b c d e f ROW2 g h i j k l ROW3 m n o\np q r ROW4 s t u v w x ROW5 y z A B C D ROW6 E F G H I J }",
         [](CHSEAIsolator& i) {
             auto& f = As<CHSEAPointImpedanceFull>(i);
             EXPECT_EQ(f.GetSpectrumName(0, 0), "a");
             // Indices count from zero, so (2, 3) is the fourth name of ROW3. The line break in
             // the text falls just before it, which shows that a row may run over several lines.
             EXPECT_EQ(f.GetSpectrumName(2, 3), "p");
             EXPECT_EQ(f.GetSpectrumName(5, 5), "J");
         }},
        {"line mass", Make<CHSEALineMass>(), 4, "MASS ( 12.5 , 0 ) SECONDMOMENT_X ( 0.3 , 0 ) }",
         [](CHSEAIsolator& i) {
             auto& m = As<CHSEALineMass>(i);
             EXPECT_EQ(m.GetMass(), std::complex<double>(12.5, 0));
             EXPECT_EQ(m.GetSecondMomentX(), std::complex<double>(0.3, 0));
         }},
        {"line spring", Make<CHSEALineSpring>(), 5,
         "SPRING_X ( 1 , 2 ) SPRING_Y ( 3 , 4 ) SPRING_Z ( 5 , 6 ) SPRING_XX ( 7 , x ) }",
         [](CHSEAIsolator& i) {
             // The unreadable imaginary part of SPRING_XX keeps the 0 it had. The same check holds
             // for the copy read back, since that copy starts from the written value and not from
             // the "x".
             auto& s = As<CHSEALineSpring>(i);
             EXPECT_EQ(s.GetSpringZ(), std::complex<double>(5, 6));
             EXPECT_EQ(s.GetSpringXX(), std::complex<double>(7, 0));  // no number: left as it was
         }},
        {"line impedance diagonal", Make<CHSEALineImpedanceDiagonal>(), 6,
         "ZSPECTRUM11 \"L1\" ZSPECTRUM22 \"L2\" ZSPECTRUM33 \"L3\" ZSPECTRUM44 \"L4\" }",
         [](CHSEAIsolator& i) {
             auto& d = As<CHSEALineImpedanceDiagonal>(i);
             EXPECT_EQ(d.GetSpectrumName(0), "L1");
             EXPECT_EQ(d.GetSpectrumName(3), "L4");
         }},
        {"line impedance full", Make<CHSEALineImpedanceFull>(), 7,
         "ROW1 a b c d ROW2 e f g h ROW3 i j k l ROW4 m n o p }",
         [](CHSEAIsolator& i) { EXPECT_EQ(As<CHSEALineImpedanceFull>(i).GetSpectrumName(2, 3), "l"); }},
    };
}

TEST(Isolator, EveryKindReadsWritesReadsBackAndStoresBack) {
    for (const BlockCase& c : KindCases()) {
        SCOPED_TRACE(c.pszWhat);
        const auto p = c.make();
        // Checked before anything is read, so the type comes from construction and not from the
        // block.
        EXPECT_EQ(p->GetIsolatorType(), c.nType);
        CString strFail;
        ASSERT_TRUE(ReadBlockText(*p, c.text, &strFail)) << strFail;
        c.check(*p);

        // Written, read from the text after its heading line, and written again.
        const std::string text = Written(*p);
        // The quoted name must begin at the first tab of the heading line, which means that only
        // the keyword stands before it. With LINE_MASS as the keyword both positions are 9.
        EXPECT_EQ(text.substr(0, text.find('\n')).find("\t\"Mount\"\t{"), text.find('\t'));
        const auto pBack = c.make();
        // ReadBlockText wants the text after the brace, so everything up to and including the
        // first line break is cut off.
        ASSERT_TRUE(ReadBlockText(*pBack, text.substr(text.find('\n') + 1), &strFail)) << text << strFail;
        // The comparison is with the first written text and not with c.text, whose spacing and
        // quoting differ from what the writer produces.
        EXPECT_EQ(Written(*pBack), text);
        c.check(*pBack);

        // The archive keeps the class, the type, the name and every value.
        const std::vector<BYTE> bytes = StoreObject(p.get());
        // Equal bytes from the original and the copy read back show that the text form loses
        // nothing that the archive would keep.
        EXPECT_EQ(StoreObject(pBack.get()), bytes);
        const auto pLoaded = LoadElement<CHSEAIsolator>(bytes);
        ASSERT_NE(pLoaded, nullptr);
        // The load asks only for the base class, so this shows that the archive itself restores
        // the derived one.
        EXPECT_EQ(pLoaded->GetRuntimeClass(), p->GetRuntimeClass());
        EXPECT_EQ(pLoaded->GetIsolatorType(), c.nType);
        EXPECT_EQ(pLoaded->GetName(), "Mount");
        EXPECT_EQ(StoreObject(pLoaded.get()), bytes);
        c.check(*pLoaded);
        // Every isolator shows one page of two rows and two columns of empty cells.
        EXPECT_EQ(pLoaded->GetPageCount(), 1);
        EXPECT_EQ(pLoaded->GetTableRowCount(0), 2);
        EXPECT_EQ(pLoaded->GetTableColCount(0), 2);
        EXPECT_EQ(pLoaded->GetCellText(1, 1, 0, 3), "");
    }
}

TEST(Isolator, ABlockOutOfItsGrammarFails) {
    // Keywords must come in their fixed order, with their punctuation and no extra value before
    // the brace. In the row of three names, ROW2 is itself taken as the fourth name, as any token
    // can be, and the reading then fails at "e", where ROW2 should stand.
    const BlockCase cases[] = {
        {"ZSPECTRUM22 before ZSPECTRUM11", Make<CHSEALineImpedanceDiagonal>(), 6,
         "ZSPECTRUM22 a ZSPECTRUM11 b ZSPECTRUM33 c ZSPECTRUM44 d }"},
        {"';' in place of ','", Make<CHSEAPointMass>(), 0, "MASS ( 1 ; 0 ) SECONDMOMENT_X ( 0 , 0 ) }"},
        {"a value without its parentheses", Make<CHSEALineMass>(), 4, "MASS 12.5 SECONDMOMENT_X ( 0.3 , 0 ) }"},
        {"a row of three names", Make<CHSEALineImpedanceFull>(), 7,
         "ROW1 a b c ROW2 e f g h ROW3 i j k l ROW4 m n o p }"},
        {"a further value", Make<CHSEALineMass>(), 4, "MASS ( 1 , 0 ) SECONDMOMENT_X ( 0 , 0 ) SECONDMOMENT_Y ( 0 , 0 ) }"},
        // A file that ends inside a block is cut short, not complete.
        {"END_OF_FILE after the second moment X", Make<CHSEAPointMass>(), 0,
         "MASS ( 1 , 0 ) SECONDMOMENT_X ( 2 , 0 ) END_OF_FILE"},
        {"the end of the text", Make<CHSEAPointImpedanceDiagonal>(), 2, "ZSPECTRUM11 a ZSPECTRUM22"},
    };
    for (const BlockCase& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        const auto p = c.make();
        CString strFail;
        EXPECT_FALSE(ReadBlockText(*p, c.text, &strFail));
        EXPECT_EQ(strFail.Find("line 1: "), 0) << strFail;
    }
}

TEST(Isolator, TheFullPointImpedanceKeepsItsThirtySixNamesThroughTheArchive) {
    CHSEAPointImpedanceFull full("Full", nullptr);
    // Each name carries its own row and column counted from one: r = 0, c = 5 gives "Z16". All 36
    // differ, so a swap of rows and columns would show as "Z61" in that place.
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 6; ++c) full.SetSpectrumName(r, c, ("Z" + std::to_string(r + 1) + std::to_string(c + 1)).c_str());
    const std::vector<BYTE> bytes = StoreObject(&full);
    const auto pBack = LoadElement<CHSEAPointImpedanceFull>(bytes);
    ASSERT_NE(pBack, nullptr);
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 6; ++c)
            EXPECT_EQ(pBack->GetSpectrumName(r, c), ("Z" + std::to_string(r + 1) + std::to_string(c + 1)).c_str());
    // The names follow the type, row by row.
    const std::string text(bytes.begin(), bytes.end());
    // The archive puts the length of a short string in one byte before it, here 3. Z16 ends the
    // first row and Z21 begins the second, so finding them side by side proves the order by rows.
    // The hex escape ends at the Z, which is no hex digit; a name starting with A to F would be
    // drawn into it.
    EXPECT_LT(text.find("\x03Z16\x03Z21"), text.find("\x03Z66"));
}

TEST(Isolator, TheSetWritesEveryIsolatorOrRefuses) {
    CHSEAIsolatorSet set(nullptr);
    EXPECT_EQ(set.GetName(), "Isolator");
    std::istringstream in("POINT_MASS \"x\" {");
    CNeutralFileTokenStream stream(in);
    // A true result does not mean that isolators were read: the set leaves the block in the stream
    // for whoever reads next.
    EXPECT_TRUE(set.ReadSet(stream));
    ASSERT_TRUE(stream.NextToken());
    EXPECT_EQ(stream.GetToken(), "POINT_MASS");  // nothing consumed

    std::ostringstream empty;
    CString strCause;
    // Without a third argument the comment heading is written, even for an empty set; passing
    // false below leaves it out.
    ASSERT_TRUE(set.WriteSet(empty, strCause));
    EXPECT_EQ(empty.str(), "# Isolators\n\n");
    set.AddChild(new CHSEALineMass("LM", &set));
    std::ostringstream plain;
    ASSERT_TRUE(set.WriteSet(plain, strCause, false));
    EXPECT_EQ(plain.str(), "LINE_MASS\t\"LM\"\t{\n\tMASS\t( 0 , 0 )\n\tSECONDMOMENT_X\t( 0 , 0 )\n}\n\n");

    // A plain isolator, created by class name, has type -1 and no block; nothing is written.
    auto* pPlain = static_cast<CHSEAIsolator*>(RUNTIME_CLASS(CHSEAIsolator)->CreateObject());
    EXPECT_EQ(pPlain->GetIsolatorType(), -1);
    pPlain->SetName("Plain");
    set.AddChild(pPlain);
    std::ostringstream none;
    // The line mass added earlier could be written and comes first, yet the stream must stay
    // empty. The set therefore may not pass on any output before every child has proved writable.
    EXPECT_FALSE(set.WriteSet(none, strCause));
    EXPECT_TRUE(none.str().empty());
    EXPECT_NE(strCause.Find("Plain"), -1) << strCause;
    CHSEAIsolatorSet other(nullptr);
    // A child that is an element but no isolator makes the set refuse as well, instead of being
    // skipped.
    other.AddChild(new CHSEAMaterialSet(&other));
    EXPECT_FALSE(other.WriteSet(none, strCause));
    EXPECT_NE(strCause.Find("is no isolator"), -1) << strCause;

    // A name no quoting can carry, and a value that is not finite, are named.
    CHSEALineImpedanceDiagonal comma("D", nullptr);
    // Index 2 is the third of the four spectra; the comma alone is enough for the block to be
    // refused.
    comma.SetSpectrumName(2, "a,b");
    EXPECT_FALSE(comma.WriteBlock(none, strCause));
    CHSEAPointSpring spring("S", nullptr);
    // Only the real part is infinite, and the cause must name the keyword of the value concerned.
    spring.SetSpringYY({std::numeric_limits<double>::infinity(), 0});
    EXPECT_FALSE(spring.WriteBlock(none, strCause));
    EXPECT_NE(strCause.Find("SPRING_YY"), -1) << strCause;
    // The same stream served all four refused writes, so this one check covers the two sets and
    // the two single blocks.
    EXPECT_TRUE(none.str().empty());
}

// A stored document with an isolator of each kind and a source load of each kind loads with their
// values and stores back byte for byte.
TEST(Isolator, AStoredDocumentLoadsItsIsolatorsAndSourceLoads) {
    const std::vector<BYTE> bytes = model_test::FixtureBytes("isolators_loads.arc");
    const auto pDocument = LoadElement<CHSEANeutralFile>(bytes);
    ASSERT_NE(pDocument, nullptr);
    // Done before the values are looked at, so that the comparison is with the document just as it
    // was loaded.
    EXPECT_EQ(StoreObject(pDocument.get()), bytes);
    ASSERT_EQ(pDocument->GetChildCount(), 2);
    auto* pIsolators = dynamic_cast<CHSEAIsolatorSet*>(pDocument->GetChild(0));
    ASSERT_NE(pIsolators, nullptr);
    ASSERT_EQ(pIsolators->GetChildCount(), 8);
    for (int i = 0; i < 8; ++i) {
        auto* p = dynamic_cast<CHSEAIsolator*>(pIsolators->GetChild(i));
        ASSERT_NE(p, nullptr);
        // The fixture holds its isolators in the order of their types, so position and type number
        // agree; the indices 0, 3, 5 and 7 used below rely on that.
        EXPECT_EQ(p->GetIsolatorType(), i);
        // The link to the parent has to be in place again after loading, and it must point to the
        // loaded set.
        EXPECT_EQ(p->GetParent(), pIsolators);
    }
    auto* pFull = dynamic_cast<CHSEAPointImpedanceFull*>(pIsolators->GetChild(3));
    ASSERT_NE(pFull, nullptr);
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 6; ++c)
            EXPECT_EQ(pFull->GetSpectrumName(r, c), ("Z" + std::to_string(r + 1) + std::to_string(c + 1)).c_str());
    EXPECT_EQ(dynamic_cast<CHSEAPointMass*>(pIsolators->GetChild(0))->GetSecondMomentZ(), std::complex<double>(3e-3, -1e-4));
    EXPECT_EQ(dynamic_cast<CHSEALineSpring*>(pIsolators->GetChild(5))->GetSpringXX(), std::complex<double>(4, 1));
    // The indices count from zero and the digits in the name from one, so (3, 2) belongs to "B43".
    EXPECT_EQ(dynamic_cast<CHSEALineImpedanceFull*>(pIsolators->GetChild(7))->GetSpectrumName(3, 2), "B43");

    auto* pLoads = dynamic_cast<CHSEASourceLoadSet*>(pDocument->GetChild(1));
    ASSERT_NE(pLoads, nullptr);
    ASSERT_EQ(pLoads->GetChildCount(), 7);
    auto* pWave = dynamic_cast<CHSEAPlaneWavePressure*>(pLoads->GetChild(0));
    ASSERT_NE(pWave, nullptr);
    EXPECT_EQ(pWave->GetTraceVelocity(1), 341.0);
    EXPECT_EQ(pWave->GetDecayCoefficient(0), 1.0);
    EXPECT_EQ(pWave->GetAngle(), 30.0);
    auto* pTbl = dynamic_cast<CHSEATblPressure*>(pLoads->GetChild(1));
    ASSERT_NE(pTbl, nullptr);
    EXPECT_EQ(pTbl->GetSpectrumKind(), 1);
    EXPECT_TRUE(pTbl->IsSeparated());
    // Exact comparison works although 0.7 has no exact binary form: the archive keeps the bits of
    // a double, and the literal gives the same nearest value.
    EXPECT_EQ(pTbl->GetConvectionFraction(), 0.7);
    EXPECT_EQ(pTbl->GetAngle(), 15.0);
    EXPECT_EQ(dynamic_cast<CHSEABeamPowerUserDefined*>(pLoads->GetChild(2))->GetFlexYYSpectrum(), "FY");
    EXPECT_EQ(dynamic_cast<CHSEADiffusePressure*>(pLoads->GetChild(3))->GetLoadType(), 3);
    EXPECT_EQ(dynamic_cast<CHSEAAcousticEnergyUserDefined*>(pLoads->GetChild(6))->GetSpectrum(), "En");

    // A count of a damaged set beyond the data is an archive error.
    std::vector<BYTE> damaged = bytes;
    // The byte 8 is the length that the archive writes before the eight letters of the name, so
    // the search finds the stored string at its length byte.
    const std::size_t nName = std::string(damaged.begin(), damaged.end()).find("\x08Isolator");
    ASSERT_NE(nName, std::string::npos);
    // From the length byte, 9 bytes cover the length and the name and 4 more the kind, so the
    // count lies at offsets 13 to 16. Four bytes of 0x7f make it 2139062143, which stays positive
    // even as a signed number and is far more than the data can hold.
    for (std::size_t i = 0; i < 4; ++i) damaged[nName + 9 + 4 + i] = 0x7f;  // after the name and the kind
    EXPECT_THROW(LoadElement<CHSEANeutralFile>(damaged), CArchiveException);
}

}  // namespace isolator_test
