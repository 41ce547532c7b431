// The block grammar shared by the legacy model's element classes: values as the common rules
// read them, failures that name their line and what was expected, and writers whose output the
// same grammar reads back.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <sstream>
#include <string>

#include "model/BlockGrammar.h"

namespace {

// The defaults are mostly values that no text below gives, so a field left alone by the reader can
// be told from one that was read as zero.
struct CSample {
    UINT nId = 5;
    int nSigned = -3;
    double dValue = 2.5;
    CString strName = "unset";
    std::array<double, 3> position{};
    std::vector<double> list;
    // The number of the alternative taken: 0 for CIRCLE, 1 for SQUARE, and -1 as long as none was
    // read.
    int nShape = -1;
    double dRadius = 0.0;
    double dSide = 0.0;
};

// Built once, on the first call, and shared by all the tests. The order of the calls is the order
// in which the text must give the fields.
const TNeutralBlockGrammar<CSample>& Grammar() {
    static const TNeutralBlockGrammar<CSample> grammar = [] {
        // The two shapes have no End() of their own: after RADIUS or SIDE the outer block goes on
        // with DETAILS.
        auto circle = std::make_shared<TNeutralBlockGrammar<CSample>>();
        circle->Field("RADIUS", &CSample::dRadius);
        auto square = std::make_shared<TNeutralBlockGrammar<CSample>>();
        square->Field("SIDE", &CSample::dSide);
        auto group = std::make_shared<TNeutralBlockGrammar<CSample>>();
        // The group does end itself, because DETAILS has its own pair of braces.
        group->Field("SIGNED", &CSample::nSigned).End();
        TNeutralBlockGrammar<CSample> g;
        g.Field("ID", &CSample::nId)
            .Field("NAME", &CSample::strName)
            .Optional("OPTIONAL_FLAG")
            .Field("VALUE", &CSample::dValue)
            .Tuple("POSITION", &CSample::position)
            .List("VALUES", &CSample::list)
            .Branch(&CSample::nShape, {{"CIRCLE", 0, circle}, {"SQUARE", 1, square}})
            .Group("DETAILS", group)
            .End();
        return g;
    }();
    return grammar;
}

// Holds copies, so the outcome can be examined after the streams in Read() are gone. After a
// failure the sample keeps what was read up to that point.
struct CReadResult {
    bool bRead;
    CSample sample;
    CString strFail;
};

CReadResult Read(const std::string& text) {
    std::istringstream in(text);
    CNeutralFileTokenStream stream(in);
    CReadResult r{false, {}, {}};
    r.bRead = Grammar().Read(stream, r.sample);
    r.strFail = stream.GetFailText();
    return r;
}

// Starts after the place of a heading. Two tests cut it by length: the first line has 31
// characters with its line end, so kBlock + 31 starts at POSITION, and taking off the last two
// characters removes the closing brace and its line end.
const char* const kBlock =
    "ID 12 NAME 'Plate 1' VALUE 0.5\n"
    "POSITION (1, 2, 3)\n"
    "VALUES 1 2 3 }\n"
    "SQUARE SIDE 4\n"
    "DETAILS { SIGNED -7 }\n"
    "}\n";

TEST(BlockGrammar, ReadsABlockInItsOrder) {
    const CReadResult r = Read(kBlock);
    ASSERT_TRUE(r.bRead) << r.strFail;
    EXPECT_EQ(r.sample.nId, 12u);
    EXPECT_EQ(r.sample.strName, "Plate 1");
    EXPECT_EQ(r.sample.dValue, 0.5);
    EXPECT_EQ(r.sample.position, (std::array<double, 3>{1, 2, 3}));
    // VALUES is closed by a brace of its own, which must not be taken for the end of the block.
    EXPECT_EQ(r.sample.list, (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(r.sample.nShape, 1);
    EXPECT_EQ(r.sample.dSide, 4.0);
    EXPECT_EQ(r.sample.nSigned, -7);
    EXPECT_TRUE(r.strFail.IsEmpty());
    // An optional keyword is read when it is there; keywords are found inside longer tokens.
    EXPECT_TRUE(Read(std::string("MY_ID 1 NAME x OPTIONAL_FLAG VALUE 1 ") + (kBlock + 31)).bRead);
}

// A number is read from the start of a token and the rest ignored, so "12abc" is 12. Where no
// number that fits can be taken, the variable keeps its value.
TEST(BlockGrammar, NumbersAreLeadingPrefixesAndOthersLeaveTheField) {
    struct Case {
        const char* what;
        const char* token;
        UINT nId;
        double dValue;
    };
    // The fields are the token and what the unsigned and the real reader leave. "1.5e3x" is 1 for
    // the one and 1500 for the other. 4294967296 is one more than 32 bits hold, so the unsigned
    // variable stays 5. 9007199254740993 is 2^53 + 1, which no double holds, and rounds to the
    // even neighbour ending in 992.
    const Case cases[] = {
        {"digits then letters", "12abc", 12, 12.0},
        {"no number", "abc", 5, 2.5},
        {"negative", "-4", 5, -4.0},
        {"exponent", "1.5e3x", 1, 1500.0},
        {"point first", ".25", 5, 0.25},
        {"plus sign", "+8", 8, 8.0},
        {"beyond 32 bits", "4294967296", 5, 4294967296.0},
        {"not finite", "inf", 5, 2.5},
        {"leading zeros", "0012", 12, 12.0},
        {"whole number then a point", "7.", 7, 7.0},
        {"whole number then an exponent", "7e2", 7, 700.0},
        {"fifteen digits", "123456789012345", 5, 123456789012345.0},
        {"sixteen digits", "9007199254740993", 5, 9007199254740992.0},
        {"twenty digits", "12345678901234567890", 5, 12345678901234567890.0},
    };
    for (const Case& c : cases) {
        // Set anew for each token, so an expected 5 or 2.5 means that nothing was stored.
        UINT nId = 5;
        double dValue = 2.5;
        NeutralFileReadUnsigned(c.token, nId);
        NeutralFileReadReal(c.token, dValue);
        EXPECT_EQ(nId, c.nId) << c.what;
        EXPECT_EQ(dValue, c.dValue) << c.what;
    }
    // A negative zero keeps its sign, also where a value too small for a double becomes zero;
    // one too large is no value, but still a number that does not fit.
    for (const char* token : {"-0", "-1e-400", "1e-400"}) {
        double dZero = 2.5;
        ASSERT_TRUE(NeutralFileReadReal(token, dZero)) << token;
        // signbit is needed because -0.0 == 0.0 is true.
        EXPECT_TRUE(dZero == 0.0 && std::signbit(dZero) == (token[0] == '-')) << token;
    }
    double dSmall = 0.0;
    // The smallest positive double must be read as itself, neither turned into zero nor refused.
    ASSERT_TRUE(NeutralFileReadReal("4.9e-324", dSmall));
    EXPECT_EQ(dSmall, std::numeric_limits<double>::denorm_min());
    double dLarge = 2.5;
    EXPECT_FALSE(NeutralFileReadReal("-1e400", dLarge));
    EXPECT_EQ(dLarge, 2.5);
    // Beginning a number is a weaker condition than having a value that fits: "-1e400" passes here
    // although the real reader refused it above.
    for (const char* token : {"-1e400", "4294967296", "-5", ".5", "+7"}) EXPECT_TRUE(NeutralFileBeginsNumber(token)) << token;
    for (const char* token : {"abc", "-", "-x", ".", "inf", ""}) EXPECT_FALSE(NeutralFileBeginsNumber(token)) << token;
    // In a block: a value token that is no number leaves the field, and the block goes on.
    const CReadResult r = Read("ID abc NAME n VALUE x POSITION (1,2,3) VALUES } CIRCLE RADIUS 2 DETAILS { SIGNED 1 } }");
    // Also shows that VALUES may be empty, and that the CIRCLE branch is read as alternative 0.
    ASSERT_TRUE(r.bRead) << r.strFail;
    EXPECT_EQ(r.sample.nId, 5u);
    EXPECT_EQ(r.sample.dValue, 2.5);
    EXPECT_EQ(r.sample.nShape, 0);
    EXPECT_EQ(r.sample.dRadius, 2.0);
}

TEST(BlockGrammar, AFailingBlockNamesItsLineAndWhatWasExpected) {
    struct Case {
        const char* what;
        std::string text;
        const char* fail;
    };
    const Case cases[] = {
        {"wrong keyword", "ID 1\n\nVALUE 2\n", "line 3: expected NAME, found 'VALUE'"},
        {"a comment in a keyword state", "ID 1\n# note\n", "line 2: expected NAME, found '# note'"},
        {"two coordinates", "ID 1 NAME n VALUE 1\nPOSITION (1,2)\n", "line 2: expected ',', found ')'"},
        {"no alternative", "ID 1 NAME n VALUE 1 POSITION (1,2,3) VALUES }\nTRIANGLE\n",
         "line 2: expected CIRCLE or SQUARE, found 'TRIANGLE'"},
        {"the text ends inside the block", "ID 1\nNAME n\n", "line 2: the text ends inside a block; expected OPTIONAL_FLAG"},
        {"the end marker inside the block", "ID 1 NAME n\nEND_OF_FILE\n",
         "line 2: END_OF_FILE inside a block; expected OPTIONAL_FLAG"},
        {"missing end", std::string(kBlock, std::string(kBlock).size() - 2) + " x\n",
         "line 6: expected '}', found 'x'"},
    };
    for (const Case& c : cases) {
        const CReadResult r = Read(c.text);
        EXPECT_FALSE(r.bRead) << c.what;
        EXPECT_EQ(r.strFail, c.fail) << c.what;
    }
    // A name that merely contains the marker is a name.
    const CReadResult r = Read("ID 1 NAME END_OF_FILE_old VALUE 1 POSITION (1,2,3) VALUES } CIRCLE RADIUS 1 DETAILS { SIGNED 1 } }");
    EXPECT_TRUE(r.bRead) << r.strFail;
    EXPECT_EQ(r.sample.strName, "END_OF_FILE_old");
}

TEST(BlockGrammar, WrittenBlocksReadBack) {
    CSample sample;
    // Greater than the largest int, 2147483647, so writing it as a signed number would show.
    sample.nId = 4000000000u;
    // Holds double quotes, so the writer must enclose it in single ones.
    sample.strName = "Say \"hi\"";
    sample.dValue = 0.1 + 0.2;  // "%g" gives 0.3, which reads back to another value
    // Two values that need an exponent and one without a finite decimal form; 16 digits are enough
    // to get the same 1/3 back.
    sample.position = {1e-7, -2.5e6, 1.0 / 3.0};
    sample.list = {1, 2.25};
    sample.nShape = 0;
    sample.dRadius = 12345678.0;
    sample.nSigned = -9;
    std::string text;
    CString strCause;
    ASSERT_TRUE(Grammar().Write(text, sample, strCause)) << strCause;
    // The optional keyword is written although the sample has no field for it.
    EXPECT_NE(text.find("\tID\t4000000000\n\tNAME\t'Say \"hi\"'\n\tOPTIONAL_FLAG\n\tVALUE\t0.30000000000000004\n"), std::string::npos)
        << text;
    // Exponents are written with three digits, as in 1e-007.
    EXPECT_NE(text.find("\tPOSITION\t(1e-007,-2.5e+006,0.3333333333333333)\n"), std::string::npos) << text;
    const CReadResult r = Read(text);
    ASSERT_TRUE(r.bRead) << r.strFail << "\n" << text;
    EXPECT_EQ(r.sample.nId, sample.nId);
    EXPECT_EQ(r.sample.strName, sample.strName);
    EXPECT_EQ(r.sample.dValue, sample.dValue);
    EXPECT_EQ(r.sample.position, sample.position);
    EXPECT_EQ(r.sample.list, sample.list);
    EXPECT_EQ(r.sample.nShape, 0);
    EXPECT_EQ(r.sample.dRadius, sample.dRadius);
    EXPECT_EQ(r.sample.nSigned, -9);
}

TEST(BlockGrammar, ValuesNoReaderTakesBackAreNotWritten) {
    struct Case {
        const char* what;
        CString strName;
        double dValue;
    };
    // A name with one kind of quote can be enclosed in the other, but one with both leaves neither
    // to use. An infinite value would be written as a word, and the reader takes "inf" for no
    // number and would leave the field unchanged.
    const Case cases[] = {
        {"comma", "a,b", 1.0},
        {"line end", "a\nb", 1.0},
        {"both quotes", "it's \"x\"", 1.0},
        {"not finite", "n", std::numeric_limits<double>::infinity()},
    };
    for (const Case& c : cases) {
        CSample sample;
        sample.strName = c.strName;
        sample.dValue = c.dValue;
        std::string text;
        CString strCause;
        EXPECT_FALSE(Grammar().Write(text, sample, strCause)) << c.what;
        // The caller must also be told why nothing could be written.
        EXPECT_FALSE(strCause.IsEmpty()) << c.what;
    }
}

}  // namespace
