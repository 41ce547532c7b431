// Legacy spectra: the SPECTRUM and COMPLEX_SPECTRUM blocks, their bands, tables, archive records
// and the set that writes both kinds.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "model/HSEAModelElement.h"
#include "model/HSEASpectralFunction.h"
#include "model/HSEASpectralFunctionSet.h"
#include "model/ModelTestUtil.h"
#include "platform/base/CrtFormat.h"

namespace spectral_function_test {

using model_test::ReadBlockText;

std::string Body(const char* pszDomain, const char* pszRange, const std::string& values) {
    return std::string("SPECTRUM_TYPE 1 SPECTRUM_FORM 2 DIMENSIONS ( 1 , 2 , 3 )\n") + pszDomain + " {\n" + pszRange +
           "\n}\n" + values + "}\n";
}

// Third-octave centres from 100 to 1000 are 100, 125, 160, 200, 250, 315, 400, 500, 630, 800 and
// 1000, which makes 11 bands. The block offers 13 values, so the last two are read past without
// adding bands, and index 10 holds 11.
TEST(SpectralFunction, AThirdOctaveSpectrumKeepsOneValueABand) {
    CHSEASpectralFunction s;
    ASSERT_TRUE(ReadBlockText(s, Body("THIRD_OCTAVE_FREQUENCY_DOMAIN", "START_FREQ 100 END_FREQ 1000",
                                      "1 2 3 4 5 6 7 8 9 10 11 12 13\n")));
    EXPECT_EQ(s.GetFrequencyDomain(), CHSEASpectralFunction::domainThirdOctave);
    EXPECT_EQ(s.GetSpectrumType(), 1U);
    EXPECT_EQ(s.GetSpectrumForm(), 2U);
    EXPECT_EQ(s.GetDimensionX(), 1.0);
    EXPECT_EQ(s.GetDimensionY(), 2.0);
    EXPECT_EQ(s.GetDimensionZ(), 3.0);
    ASSERT_EQ(s.GetValueCount(), 11U);
    EXPECT_EQ(s.GetValueAt(10), 11.0);
    EXPECT_EQ(s.GetFrequencyAt(1), 125.0);
    // Row 0 holds the column titles, so 11 bands make 12 rows and band i stands in row i + 1: the
    // last one, 1000 with the value 11, is in row 11. Row 12 is past the end and gives an empty
    // text instead of failing.
    EXPECT_EQ(s.GetTableRowCount(1), 12);
    EXPECT_EQ(s.GetCellText(0, 0, 1, 0), "Frequency");
    EXPECT_EQ(s.GetCellText(0, 1, 1, 0), "Spectrum");
    EXPECT_EQ(s.GetCellText(11, 0, 1, 0), "1000");
    EXPECT_EQ(s.GetCellText(11, 1, 1, 0), "11");
    EXPECT_EQ(s.GetCellText(12, 0, 1, 0), "");
}

// No block is read here, so the spectrum page has just its title row. Page 2 does not exist: its
// name is empty and its column count is 1.
TEST(SpectralFunction, ShowsItsPropertiesOnTheFirstPage) {
    CHSEASpectralFunction s("Source", 0, nullptr);
    s.SetSpectrumType(4);
    s.SetDimensionY(0.25);
    EXPECT_EQ(s.GetPageCount(), 2);
    EXPECT_EQ(s.GetPageText(0), "property");
    EXPECT_EQ(s.GetPageText(1), "spectrum");
    EXPECT_EQ(s.GetPageText(2), "");
    EXPECT_EQ(s.GetTableRowCount(0), 6);
    EXPECT_EQ(s.GetTableColCount(0), 2);
    EXPECT_EQ(s.GetTableColCount(2), 1);
    EXPECT_EQ(s.GetTableRowCount(1), 1);
    const char* const cells[6][2] = {{"Name", "Source"},         {"Spectrum Type", "4"},  {"Spectrum Form", "0"},
                                     {"Dimension of X", "0"}, {"Dimension of Y", "0.25"}, {"Dimension of Z", "0"}};
    // Only the type and the Y dimension were set, so the form and the other dimensions show as 0.
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 2; ++c) EXPECT_EQ(s.GetCellText(r, c, 0, 0), cells[r][c]) << r << "," << c;
    EXPECT_EQ(s.GetCellText(6, 0, 0, 0), "");
    // The two constructors differ: the one given a name, the data type 0 and a parent makes an
    // element of the family kind, while the default one has data type 1 and the plain element
    // kind.
    EXPECT_EQ(s.GetTableDataType(), 0);
    EXPECT_EQ(CHSEASpectralFunction().GetTableDataType(), 1);
    EXPECT_EQ(CHSEASpectralFunction().GetID(), kKindLegacyElement);
    EXPECT_EQ(s.GetID(), kKindLegacyFamily);
}

// Octave centres from 125 to 1000 are 125, 250, 500 and 1000. The range alone fixes the count at
// 4, so two tokens in the block leave the last two bands at zero.
TEST(SpectralFunction, BandsTheBlockDoesNotFillAreZero) {
    CHSEASpectralFunction s;
    ASSERT_TRUE(ReadBlockText(s, Body("OCTAVE_FREQUENCY_DOMAIN", "START_FREQ 125 END_FREQ 1000", "7 x\n")));
    EXPECT_EQ(s.GetFrequencyDomain(), CHSEASpectralFunction::domainOctave);
    ASSERT_EQ(s.GetValueCount(), 4U);
    EXPECT_EQ(s.GetValueAt(0), 7.0);
    EXPECT_EQ(s.GetValueAt(1), 0.0);  // "x" is no number but takes its band
    EXPECT_EQ(s.GetValueAt(3), 0.0);
    EXPECT_EQ(s.GetFrequencyAt(3), 1000.0);
}

TEST(SpectralFunction, ARangeWithoutBandsOrAnUnknownDomainFailsTheBlock) {
    // The fail text is a fragment that has to occur somewhere in the message, not the whole
    // message.
    struct Case {
        const char* pszDomain;
        const char* pszRange;
        const char* pszFail;
    };
    // 110 lies between the centres 100 and 125, and 999 is not rounded to 1000: a limit has to be
    // a centre exactly. 100 is a centre of the third-octave series but not of the octave series,
    // so the same number passes in one domain and fails in the other. A bandwidth of 0 never gets
    // from 100 to 200 and gives no bands.
    const Case cases[] = {
        {"THIRD_OCTAVE_FREQUENCY_DOMAIN", "START_FREQ 110 END_FREQ 1000", "START_FREQ 110 is no centre"},
        {"THIRD_OCTAVE_FREQUENCY_DOMAIN", "START_FREQ 100 END_FREQ 999", "END_FREQ 999 is no centre"},
        {"OCTAVE_FREQUENCY_DOMAIN", "START_FREQ 1000 END_FREQ 125", "END_FREQ 125 is below START_FREQ 1000"},
        {"OCTAVE_FREQUENCY_DOMAIN", "START_FREQ 100 END_FREQ 1000", "START_FREQ 100 is no centre of the octave"},
        {"CONSTANTBW_FREQUENCY_DOMAIN", "START_FREQ 100 END_FREQ 200 BANDWIDTH 0", "no constant-bandwidth bands"},
        {"USER_DEFINED_FREQUENCY_DOMAIN", "START_FREQ 100 END_FREQ 200", "line 2: expected THIRD_OCTAVE"},
    };
    for (const Case& c : cases) {
        CHSEASpectralFunction s("Source", 0, nullptr);
        CString strFail;
        EXPECT_FALSE(ReadBlockText(s, Body(c.pszDomain, c.pszRange, "1 2\n"), &strFail)) << c.pszRange;
        EXPECT_NE(strFail.Find(c.pszFail), -1) << strFail;
    }
    // The message names the element as well, so that a user with many spectra can find the one at
    // fault.
    CHSEASpectralFunction s("Source", 0, nullptr);
    CString strFail;
    EXPECT_FALSE(ReadBlockText(s, Body("THIRD_OCTAVE_FREQUENCY_DOMAIN", "START_FREQ 110 END_FREQ 1000", ""), &strFail));
    EXPECT_NE(strFail.Find("of Source"), -1) << strFail;
    // The unknown domain does not swallow the blocks after it.
    CHSEASpectralFunction t;
    // The block "Next" holds a domain the reader knows. A reader that searched on for one after
    // NARROW_BAND would find it there, take the values of the wrong spectrum and succeed; the read
    // has to fail at the unknown keyword.
    EXPECT_FALSE(ReadBlockText(t, "SPECTRUM_TYPE 1 SPECTRUM_FORM 2 DIMENSIONS ( 1 , 2 , 3 ) NARROW_BAND {\n"
                                  "}\nSPECTRUM \"Next\" { SPECTRUM_TYPE 1 SPECTRUM_FORM 0 DIMENSIONS (0,0,0)\n"
                                  "THIRD_OCTAVE_FREQUENCY_DOMAIN { START_FREQ 100 END_FREQ 100 } 1 }\n"));
}

TEST(SpectralFunction, WritesItsOwnDomainAndReadsItBack) {
    // One block for each domain, with as many values as bands. The constant-bandwidth range gives
    // 100, 110, 120, 130 and 140, as the next step, 150, is past 145; the end need not fall on a
    // step. Values such as 0.1 and 3e-9 test how the writer formats numbers.
    const std::string blocks[] = {
        Body("OCTAVE_FREQUENCY_DOMAIN", "START_FREQ 125 END_FREQ 1000", "0.1 2 3e-9 4\n"),
        Body("THIRD_OCTAVE_FREQUENCY_DOMAIN", "START_FREQ 100 END_FREQ 160", "1 2 3\n"),
        Body("CONSTANTBW_FREQUENCY_DOMAIN", "START_FREQ 100 END_FREQ 145 BANDWIDTH 10", "1 2 3 4 5\n"),
    };
    for (const std::string& block : blocks) {
        CHSEASpectralFunction s("Source", 0, nullptr);
        ASSERT_TRUE(ReadBlockText(s, block)) << block;
        std::ostringstream out;
        CString strCause;
        ASSERT_TRUE(s.WriteBlock(out, strCause)) << strCause;
        const std::string text = out.str();
        const auto lines = model_test::Lines(text);
        // The lines below are taken by index, so the test has to stop here if the text is too
        // short.
        ASSERT_GE(lines.size(), 8U);
        EXPECT_EQ(lines[0], "SPECTRUM\t\"Source\"\t{");
        EXPECT_EQ(lines[3], "DIMENSIONS\t( 1,2,3 )");
        // Compares the domain keyword alone: the written line up to its tab against as many
        // characters from the start of the block's second line.
        EXPECT_EQ(lines[4].substr(0, lines[4].find('\t')), block.substr(block.find('\n') + 1, lines[4].find('\t')));
        EXPECT_EQ(lines.back(), "}");

        std::istringstream in(text);
        CNeutralFileTokenStream stream(in);
        // Skips the keyword, the name and the "{", because ReadBlock expects to start after the
        // brace.
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(stream.NextToken());
        CHSEASpectralFunction back;
        ASSERT_TRUE(back.ReadBlock(stream)) << stream.GetFailText();
        EXPECT_EQ(back.GetFrequencyDomain(), s.GetFrequencyDomain());
        ASSERT_EQ(back.GetValueCount(), s.GetValueCount());
        // The comparison is exact, so the written text must carry enough digits to give back the
        // same double.
        for (UINT i = 0; i < s.GetValueCount(); ++i) {
            EXPECT_EQ(back.GetValueAt(i), s.GetValueAt(i));
            EXPECT_EQ(back.GetFrequencyAt(i), s.GetFrequencyAt(i));
        }
    }
    CHSEASpectralFunction c;
    ASSERT_TRUE(ReadBlockText(c, blocks[2]));
    // The fifth band is 100 + 4 * 10 = 140, with the start itself as band 0.
    EXPECT_EQ(c.GetFrequencyAt(4), 140.0);
    EXPECT_EQ(c.GetBandwidth(), 10.0);
}

// The range 100 to 125 has two third-octave bands, so the third pair, ( 9 , 9 ), is read past and
// dropped.
TEST(ComplexSpectralFunction, ReadsPairsAndKeepsTheEmptyTable) {
    CHSEAComplexSpectralFunction s("Impedance", 0, nullptr);
    ASSERT_TRUE(ReadBlockText(s, "SPECTRUM_TYPE 3 SPECTRUM_FORM 1 DIMENSIONS ( 0 , 0 , 0 )\n"
                                 "THIRD_OCTAVE_FREQUENCY_DOMAIN { START_FREQ 100 END_FREQ 125 }\n"
                                 "( 0.5 , -2 ) ( 1 , 1 ) ( 9 , 9 ) }\n"));
    ASSERT_EQ(s.GetValueCount(), 2U);
    EXPECT_EQ(s.GetValueAt(0), std::complex<double>(0.5, -2));
    EXPECT_EQ(s.GetFrequencyAt(1), 125.0);
    // Unlike a real spectrum, a complex one shows a single page, and its first cell is empty even
    // though values were read.
    EXPECT_EQ(s.GetPageCount(), 1);
    EXPECT_EQ(s.GetTableRowCount(0), 2);
    EXPECT_EQ(s.GetCellText(0, 0, 0, 0), "");

    std::ostringstream out;
    CString strCause;
    ASSERT_TRUE(s.WriteBlock(out, strCause));
    const auto lines = model_test::Lines(out.str());
    EXPECT_EQ(lines[0], "COMPLEX_SPECTRUM\t\"Impedance\"\t{");
    // Pairs are written without inner spaces, while the block above had them; reading the text
    // back below shows that both forms are accepted.
    EXPECT_EQ(lines[8], "(0.5,-2)");
    std::istringstream in(out.str());
    CNeutralFileTokenStream stream(in);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(stream.NextToken());
    CHSEAComplexSpectralFunction back;
    ASSERT_TRUE(back.ReadBlock(stream)) << stream.GetFailText();
    EXPECT_EQ(back.GetValueAt(1), std::complex<double>(1, 1));

    CHSEAComplexSpectralFunction bad;
    CString strFail;
    EXPECT_FALSE(ReadBlockText(bad, "SPECTRUM_TYPE 3 SPECTRUM_FORM 1 DIMENSIONS ( 0 , 0 , 0 )\n"
                                    "OCTAVE_FREQUENCY_DOMAIN { START_FREQ 125 END_FREQ 250 }\n0.5 , -2 ) }\n",
                                    &strFail));
    EXPECT_EQ(strFail, "line 3: expected '(' or '}', found '0.5'");
}

TEST(SpectralFunction, TheArchiveKeepsSinglePrecision) {
    CHSEASpectralFunction s("Source", 0, nullptr);
    ASSERT_TRUE(ReadBlockText(s, Body("THIRD_OCTAVE_FREQUENCY_DOMAIN", "START_FREQ 100 END_FREQ 125", "0.1 3\n")));
    const auto pLoaded = model_test::LoadElement<CHSEASpectralFunction>(model_test::StoreObject(&s));
    ASSERT_NE(pLoaded, nullptr);
    // Stored as a float, 0.1 comes back as the nearest single-precision value, which 15 digits
    // make visible; a double would print as 0.1. The 3 and the 125 below are exact in a float and
    // can be compared directly.
    EXPECT_EQ(CrtFormat("%.15g", pLoaded->GetValueAt(0)), "0.100000001490116");
    EXPECT_EQ(pLoaded->GetValueAt(1), 3.0);
    EXPECT_EQ(pLoaded->GetFrequencyAt(1), 125.0);
    EXPECT_EQ(pLoaded->GetName(), "Source");
    EXPECT_EQ(pLoaded->GetSpectrumType(), 1U);
    EXPECT_EQ(pLoaded->GetEndFrequency(), 125.0);
}

TEST(SpectralFunctionSet, WritesTheRealSpectraFirstAndReadsBodiesToTheEnd) {
    CHSEASpectralFunctionSet set(nullptr);
    // Each letter makes one child, real or complex, named after its position: R0, C1, R2, C3, R4.
    // Mixing the kinds shows that the writer sorts by kind and keeps the order of insertion within
    // a kind.
    const char* const kinds = "rcrcr";
    for (int i = 0; i < 5; ++i) {
        CMElement* p = nullptr;
        if (kinds[i] == 'r')
            p = new CHSEASpectralFunction(CString(CrtFormat("R%d", i).c_str()), 0, &set);
        else
            p = new CHSEAComplexSpectralFunction(CString(CrtFormat("C%d", i).c_str()), 0, &set);
        set.AddChild(p);
        // The block carries no values; its single band at 125 is then zero, which is still enough
        // for the spectrum to be written.
        ASSERT_TRUE(ReadBlockText(*static_cast<CHSEAModelElement*>(p),
                                  "SPECTRUM_TYPE 1 SPECTRUM_FORM 0 DIMENSIONS (0,0,0) OCTAVE_FREQUENCY_DOMAIN { "
                                  "START_FREQ 125 END_FREQ 125 } }"));
    }
    std::ostringstream out;
    CString strCause;
    ASSERT_TRUE(set.WriteSet(out, strCause)) << strCause;
    std::vector<std::string> headings;
    // Keeps titles, headings and blank lines. The tab in the search text matters: "SPECTRUM\t"
    // also matches the COMPLEX_SPECTRUM headings, but not the SPECTRUM_TYPE and SPECTRUM_FORM
    // lines inside a block.
    for (const std::string& line : model_test::Lines(out.str()))
        if (line.empty() || line[0] == '#' || line.find("SPECTRUM\t") != std::string::npos) headings.push_back(line);
    EXPECT_EQ(headings, (std::vector<std::string>{"# SpectralFunctions", "SPECTRUM\t\"R0\"\t{", "SPECTRUM\t\"R2\"\t{",
                                                  "SPECTRUM\t\"R4\"\t{", "", "# Complex SpectralFunctions",
                                                  "COMPLEX_SPECTRUM\t\"C1\"\t{", "COMPLEX_SPECTRUM\t\"C3\"\t{", ""}));

    // Block bodies one after another, up to the end of the text.
    CHSEASpectralFunctionSet read(nullptr);
    // ReadSet takes block bodies without their headings, so each one starts directly with
    // SPECTRUM_TYPE, and the second begins right after the brace that ends the first.
    std::istringstream in("SPECTRUM_TYPE 1 SPECTRUM_FORM 0 DIMENSIONS (0,0,0) OCTAVE_FREQUENCY_DOMAIN { "
                          "START_FREQ 125 END_FREQ 250 } 1 2 }\n"
                          "SPECTRUM_TYPE 2 SPECTRUM_FORM 0 DIMENSIONS (0,0,0) OCTAVE_FREQUENCY_DOMAIN { "
                          "START_FREQ 125 END_FREQ 125 } 3 }\n");
    CNeutralFileTokenStream stream(in);
    EXPECT_TRUE(read.ReadSet(stream));
    ASSERT_EQ(read.GetChildCount(), 2);
    EXPECT_EQ(static_cast<CHSEASpectralFunction*>(read.GetChild(1))->GetSpectrumType(), 2U);
    // The set makes itself the parent of the spectra it creates.
    EXPECT_EQ(read.GetChild(1)->GetParent(), &read);

    CHSEAComplexSpectralFunctionSet complexes(nullptr);
    std::istringstream none("");
    CNeutralFileTokenStream empty(none);
    // A text without any body is a successful read of no children, not a failure.
    EXPECT_TRUE(complexes.ReadSet(empty));
    EXPECT_EQ(complexes.GetChildCount(), 0);
    EXPECT_EQ(complexes.GetName(), "ComplexSpectralFunctions");

    // This child is neither kind of spectrum. The set refuses to write at all, leaves the stream
    // empty despite the five spectra it could write, and names the child in the cause.
    auto* pOther = new CHSEAModelElement("Other", &set, kKindLegacyElement);
    set.AddChild(pOther);
    std::ostringstream refused;
    EXPECT_FALSE(set.WriteSet(refused, strCause));
    EXPECT_TRUE(refused.str().empty());
    EXPECT_NE(strCause.Find("Other"), -1);
}

}  // namespace spectral_function_test
