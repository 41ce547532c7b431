/*
 * Checks the name, text and file helpers of CGfxUtil and the counting of CGlobalLock. The name,
 * number and quantity tests run tables of inputs through one loop each, and a failing row prints
 * its input. Several helpers edit the CString they are given, so the loops build new strings from
 * the table's literals before such calls. The file search test builds its own small folder tree
 * and varies only the depth limit and the pattern.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/GfxUtil.h"

namespace {

// The flag matters only for some endings: "BEAM-XX" gives 4 with it and 2 without, while "PLATE-F"
// gives 2 either way. A name with no hyphen, or with a lower-case suffix such as "plate-f", gives
// -1.
struct WaveCase {
    const char* name;
    int withFlag;
    int withoutFlag;
};

}  // namespace

TEST(GfxUtil, NameGrammar) {
    const WaveCase waves[] = {
        {"PLATE-F", 2, 2}, {"BEAM-XX", 4, 2}, {"BEAM-YY", 5, 2}, {"CAV-", 3, 2}, {"PLATE", -1, -1},
        {"plate-f", -1, -1}, {"ROD-E", 0, 0}, {"ROD-S", 1, 1}, {"ROD-T", 6, 6}, {"-", 3, 2}, {"", -1, -1},
        {"X", -1, -1}, {"-E", 0, 0},
    };
    for (const auto& c : waves) {
        EXPECT_EQ(CGfxUtil::GetWaveType(c.name, TRUE), c.withFlag) << c.name;
        EXPECT_EQ(CGfxUtil::GetWaveType(c.name, FALSE), c.withoutFlag) << c.name;
    }

    // Side is 0 for "-L", 1 for "-R" and 2 for neither, judged after the wave suffix is cut.
    // "SHELL-L-S" is therefore side 0, while in "SHELL-S" the "-S" counts as a wave suffix and
    // leaves no side.
    struct {
        const char* name;
        const char* bare;
        const char* suffix;
        int side;
        const char* swapped;  // null: no side
        bool centre;
    } names[] = {
        {"SHELL-L-F", "SHELL-L", "-F", 0, "SHELL-R-F", false},
        {"SHELL-L", "SHELL-L", "", 0, "SHELL-R", false},
        {"SHELL-L-S", "SHELL-L", "-S", 0, "SHELL-R-S", false},
        {"SHELL-S", "SHELL", "-S", 2, nullptr, false},
        {"PANEL-R-XX", "PANEL-R", "-XX", 1, "PANEL-L-XX", false},
        {"CAV-R-", "CAV-R", "-", 1, "CAV-L-", false},
        {"FLOOR-C", "FLOOR-C", "", 2, nullptr, true},
        {"FLOOR-C-L-F", "FLOOR-C-L", "-F", 0, "FLOOR-C-R-F", true},
        {"FLOOR-C-R", "FLOOR-C-R", "", 1, "FLOOR-C-L", true},
        {"FLOOR-L", "FLOOR-L", "", 0, "FLOOR-R", false},
        {"-L", "-L", "", 0, "-R", false},
    };
    for (const auto& c : names) {
        // RemoveWaveSuffix shortens its argument and returns the part it cut: "PANEL-R-XX" becomes
        // "PANEL-R" and "-XX" comes back. The later calls need the full name, so they use c.name
        // or a new copy.
        CString s = c.name;
        EXPECT_EQ(CGfxUtil::RemoveWaveSuffix(s), c.suffix) << c.name;
        EXPECT_EQ(s, c.bare) << c.name;
        EXPECT_EQ(CGfxUtil::GetSide(c.name), c.side) << c.name;
        EXPECT_EQ(CGfxUtil::IsCentreName(c.name), c.centre ? TRUE : FALSE) << c.name;
        CString t = c.name;
        EXPECT_EQ(CGfxUtil::SwapSideSuffix(t), c.swapped ? 1 : 0) << c.name;
        // A name without a side must come out unchanged, not merely return 0.
        EXPECT_EQ(t, c.swapped ? c.swapped : c.name) << c.name;
    }
}

TEST(GfxUtil, MirrorNamePairTable) {
    struct {
        const char *src, *rcv;
        // With 0, a pair on opposite sides such as "A-L-F" and "B-R" is refused and both names
        // stay as they were. A nonzero value lets both flip. A pair where only one name has a side
        // flips that one in either mode shown, and a pair with no side at all returns 0.
        int cross;
        const char *srcOut, *rcvOut;
        int result;
    } cases[] = {
        {"A-L", "B-L", 0, "A-R", "B-R", 1},       {"A-R-F", "B-R", 0, "A-L-F", "B-L", 1},
        {"A-L", "B", 0, "A-R", "B", 1},           {"A-R", "B-F", 0, "A-L", "B-F", 1},
        {"A", "B-L-S", 0, "A", "B-R-S", 1},       {"A-E", "B-R", 0, "A-E", "B-L", 1},
        {"A-L-F", "B-R", 0, "A-L-F", "B-R", 0},   {"A-L-F", "B-R", 1, "A-R-F", "B-L", 1},
        {"A-R", "B-L-", 1, "A-L", "B-R-", 1},     {"A-R", "B-L", 0, "A-R", "B-L", 0},
        {"A", "B", 1, "A", "B", 0},
    };
    for (const auto& c : cases) {
        CString s = c.src, r = c.rcv;
        EXPECT_EQ(CGfxUtil::MirrorNamePair(s, r, c.cross), c.result) << c.src << " " << c.rcv;
        EXPECT_EQ(s, c.srcOut) << c.src << " " << c.rcv;
        EXPECT_EQ(r, c.rcvOut) << c.src << " " << c.rcv;
    }
    CString s = "A-L-F", r = "B-R";
    EXPECT_EQ(CGfxUtil::MirrorNamePairNoCross(s, r), 0);
}

TEST(GfxUtil, UnitsAndNumberTexts) {
    // Indexes 0 to 5 have a unit and 6 has none. The last round passes -1 in place of 7, so a
    // negative index must give an empty text too.
    const char* units[] = {"g", "m/s^2", "N", "Pa", "m/s", "m", "", ""};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(CGfxUtil::GetUnitText(i == 7 ? -1 : i), units[i]);
    // The second number picks between two units for quantity 7: 1 gives "G" and 0 gives "m/s2".
    // Quantities without a unit give "?", not an empty text.
    struct {
        int q, v;
        const char* unit;
    } quantities[] = {{5, 0, "N"}, {8, 0, "N"}, {7, 1, "G"}, {7, 0, "m/s2"}, {9, 0, "Pa"}, {15, 0, "Pa"},
                      {10, 0, "Kg"}, {11, 0, "Sec"}, {12, 0, "Hz"}, {17, 0, "m3/s2"}, {6, 0, "?"}, {16, 0, "?"}};
    for (const auto& c : quantities)
        EXPECT_EQ(CGfxUtil::GetQuantityUnit(c.q, c.v), c.unit) << c.q;

    struct {
        double f;
        const char* text;
    } freqs[] = {{500, "500"}, {12.5, "12.5"}, {3.15, "3.15"}, {1000, "1000"}, {10.05, "10"}, {31.5, "31.5"},
                 {1.25, "1.25"}, {0.001, "0"}, {123.456, "123.456"}, {-2.5, "-2.5"}};
    for (const auto& c : freqs)
        EXPECT_EQ(CGfxUtil::FormatFrequency(c.f), c.text) << c.f;

    // Precision 0 does not mean no decimals. The exponent form then shows six digits, and the
    // plain form shows as many as the value needs, so 0.00012 stays "0.00012". The plain form of
    // -1e100 is padded with zeros instead of printing the exact binary value, and needs more than
    // a hundred characters.
    struct {
        double v;
        int precision;
        const char* exponent;
        const char* number;
    } numbers[] = {
        {1234.5, 2, "1.23E+03", "1234.50"},
        {0.00012, 0, "1.200000E-04", "0.00012"},
        {0.0, 0, "0.000000E+00", "0"},
        {-1e100, 1, "-1.0E+100", "-10000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000.0"},
        {1e-300, 3, "1.000E-300", "0.000"},
        {5.0, 1, "5.0E+00", "5.0"},
    };
    for (const auto& c : numbers) {
        CString e, n;
        CGfxUtil::FormatExponent(e, c.v, c.precision);
        CGfxUtil::FormatNumber(n, c.v, c.precision);
        EXPECT_EQ(e, c.exponent) << c.v;
        EXPECT_EQ(n, c.number) << c.v;
    }
    // A negative precision must leave the output text alone, so the old content has to survive
    // both calls.
    CString keep = "keep";
    CGfxUtil::FormatExponent(keep, 1.0, -1);
    CGfxUtil::FormatNumber(keep, 1.0, -1);
    EXPECT_EQ(keep, "keep");
}

TEST(GfxUtil, FileNameAndQuotedText) {
    // With TRUE the outer blanks are trimmed, and each inner blank or forbidden character becomes
    // one underscore: ": <" turns into "___". With FALSE the forbidden characters are dropped.
    CString a = "  my file: <a|b>?.txt  ";
    CGfxUtil::CleanFileName(a, TRUE);
    EXPECT_EQ(a, "my_file___a_b__.txt");
    CString b = " a\\b/c\"d*e ";
    CGfxUtil::CleanFileName(b, FALSE);
    EXPECT_EQ(b, "abcde");

    // Text without quotes is no error: the result is 1 and the output keeps its old content.
    CString out = "untouched";
    EXPECT_EQ(CGfxUtil::ExtractQuotedText("no quotes", out), 1);
    EXPECT_EQ(out, "untouched");
    // Quoted parts are joined without a separator, and percent signs are copied as plain
    // characters, not treated as a format.
    EXPECT_EQ(CGfxUtil::ExtractQuotedText("x \"PLATE 1\" y \"%s%n\"", out), 1);
    EXPECT_EQ(out, "PLATE 1%s%n");
    // Longer than any fixed buffer: taken whole.
    const std::string longText(5000, 'q');
    EXPECT_EQ(CGfxUtil::ExtractQuotedText(("\"" + longText + "\"").c_str(), out), 1);
    EXPECT_EQ(out.GetLength(), 5000);
    // An unclosed quote returns 0, yet the complete part read before it is still delivered.
    EXPECT_EQ(CGfxUtil::ExtractQuotedText("\"A\" \"B", out), 0);
    EXPECT_EQ(out, "A");
}

// The lock is a count, not a switch: when inner ends, outer must still hold it. The first check
// needs the count to be zero on entry, so a lock left behind by an earlier test fails here.
TEST(GfxUtil, GlobalLockCounts) {
    EXPECT_TRUE(CGlobalLock::IsUnlocked());
    {
        CGlobalLock outer;
        {
            CGlobalLock inner;
            EXPECT_TRUE(CGlobalLock::IsLocked());
        }
        EXPECT_TRUE(CGlobalLock::IsLocked());
    }
    EXPECT_TRUE(CGlobalLock::IsUnlocked());
    EXPECT_FALSE(CGlobalLock::IsLocked());
}

#include <fstream>

#include "platform/base/Collections.h"
#include "platform/base/Path.h"

TEST(GfxUtil, FindFilesByDepth) {
    const CString root = GetPrivateTempFolder() + "find";
    ASSERT_TRUE(CreateFolderTree(root + "/sub/deeper"));
    // Each temporary stream closes at the end of its statement, so the files are complete before
    // the search starts. The upper-case extension checks that the pattern ignores case.
    for (const char* name : {"/a.daq", "/b.txt", "/sub/c.DAQ", "/sub/deeper/d.daq"})
        std::ofstream(CString(root + name).GetString()) << "x";

    CStringList top;
    // Depth 0 searches the root folder alone. A trailing backslash on the folder must not show up
    // in the path that is returned.
    EXPECT_TRUE(CGfxUtil::FindFiles(root + "\\", "*.daq", top, 0));
    ASSERT_EQ(top.GetCount(), 1);
    EXPECT_EQ(top.GetHead(), root + "/a.daq");

    CStringList all;
    // Depth -1 sets no limit, so the files in all three folders are found. Depth 1 below stops at
    // "sub" and misses d.daq, leaving two.
    EXPECT_TRUE(CGfxUtil::FindFiles(root, "*.daq", all, -1));
    EXPECT_EQ(all.GetCount(), 3);
    CStringList one;
    EXPECT_TRUE(CGfxUtil::FindFiles(root, "*.daq", one, 1));
    EXPECT_EQ(one.GetCount(), 2);

    CStringList none;
    // Finding nothing, a null folder and an empty pattern all return FALSE and add nothing to the
    // list.
    EXPECT_FALSE(CGfxUtil::FindFiles(root, "*.xls", none, -1));
    EXPECT_FALSE(CGfxUtil::FindFiles(nullptr, "*.daq", none, -1));
    EXPECT_FALSE(CGfxUtil::FindFiles(root, "", none, -1));
    EXPECT_EQ(none.GetCount(), 0);
}
