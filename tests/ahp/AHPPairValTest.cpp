// The value lists of the automatic process.
#include <gtest/gtest.h>

#include "ahp/AHPPairVal.h"
#include "ahp/AHPPairVal2.h"

namespace {

// (SS1, SS2) over bands 4 and 7: row 0 {1, 2}, row 1 {10, 20}.
std::unique_ptr<CAHPPairVal> PairValEntry() {
    auto p = std::make_unique<CAHPPairVal>();
    p->SetBands(std::vector<int>{4, 7});
    p->SetName(0, "SS1");
    p->SetName(1, "SS2");
    // The arguments are band index, row and value: row 0 holds the values from SS1 to SS2, row 1
    // those from SS2 to SS1.
    p->SetValue(0, 0, 1.0);
    p->SetValue(1, 0, 2.0);
    p->SetValue(0, 1, 10.0);
    p->SetValue(1, 1, 20.0);
    return p;
}

}  // namespace

TEST(AHPPairValList, FindsAPairInEitherOrderWithItsRowsSwapped) {
    CAHPPairValList list;
    // The unnamed entry in front puts the pair at index 1, so a search that just answers the first
    // entry fails.
    list.Add(std::make_unique<CAHPPairVal>());
    list.Add(PairValEntry());
    struct Case {
        const char* a;
        const char* b;
        int band;
        double expected;
    };
    // The reversed pair reads the other row: SS2, SS1 at band 7 is band index 1 of row 1, so 20. A
    // band or a name the list lacks gives 0, as does a name in another case.
    for (const Case& c : {Case{"SS1", "SS2", 7, 2.0}, Case{"SS2", "SS1", 7, 20.0}, Case{"SS2", "SS1", 4, 10.0},
                          Case{"SS1", "SS2", 5, 0.0}, Case{"SS1", "SS3", 4, 0.0}, Case{"ss1", "SS2", 4, 0.0}})
        EXPECT_EQ(list.GetPairValue(c.a, c.b, c.band), c.expected) << c.a << " " << c.b << " " << c.band;
    EXPECT_EQ(list.IndexOfPair("SS2", "SS1"), 1);
    EXPECT_EQ(list.FindPair("SS1", "SS3"), nullptr);
}

TEST(AHPPairValList, GetPairValuesCopiesNoMoreThanTheEntryHolds) {
    CAHPPairValList list;
    list.Add(PairValEntry());
    // The -1 marks show which elements the call has written. Four are asked for and the entry has
    // two bands, so only the first two change, taken from row 1 for the reversed pair.
    double values[4] = {-1, -1, -1, -1};
    EXPECT_EQ(list.GetPairValues("SS2", "SS1", values, 4), 1);
    EXPECT_EQ(values[0], 10.0);
    EXPECT_EQ(values[1], 20.0);
    EXPECT_EQ(values[2], -1.0);  // beyond the entry's two bands: untouched
    EXPECT_EQ(list.GetPairValues("SS1", "SS9", values, 2), 0);
}

TEST(AHPPairValList, RemovesAndClips) {
    CAHPPairValList list;
    for (int i = 0; i < 3; ++i) list.Add(PairValEntry());
    // Five are asked for from index 1 but only two are there: the count is clipped and entry 0
    // stays. An index past the end, as in the next removal, changes nothing.
    list.RemoveAt(1, 5);
    EXPECT_EQ(list.GetSize(), 1);
    list.RemoveAt(3);
    EXPECT_EQ(list.GetSize(), 1);
    list.RemoveAll();
    EXPECT_EQ(list.GetSize(), 0);
}

TEST(AHPPairVal, AllocateAndFindBand) {
    CAHPPairVal p;
    EXPECT_EQ(p.GetBandCount(), 0);
    EXPECT_EQ(p.Allocate(3), 3);
    EXPECT_EQ(p.GetValue(2, 1), 0.0);
    // Two indexes get the same band number; the search answers the lower one.
    p.SetBandIndex(1, 9);
    p.SetBandIndex(2, 9);
    EXPECT_EQ(p.FindBand(9), 1);
    EXPECT_EQ(p.FindBand(5), -1);
    p.SetValue(3, 0, 1.0);  // outside: ignored
    EXPECT_EQ(p.GetValue(3, 0), 0.0);
    EXPECT_EQ(p.IndexOfName("x"), -1);
}

TEST(AHPTrClfVal, PathMark) {
    CAHPTrClfVal v;
    EXPECT_EQ(v.HasPathSubsystem(), 0);
    v.SetPathSubsystem("C5");
    EXPECT_EQ(v.HasPathSubsystem(), 1);
    EXPECT_EQ(v.GetPathSubsystem(), CString("C5"));
    v.SetPathSubsystem(nullptr);
    EXPECT_EQ(v.HasPathSubsystem(), 0);
}

TEST(AHPPairVal2List, KeysAreOrderedPairsWithTwoInts) {
    CAHPPairVal2List list;
    // Four calls leave three entries: the reversed names and the other last number each make a key
    // of their own, while the fourth call repeats the first key and replaces 1 by 4.
    list.SetValue("SS1", "SS2", 3, 0, 1.0);
    list.SetValue("SS2", "SS1", 3, 0, 2.0);
    list.SetValue("SS1", "SS2", 3, 1, 3.0);
    list.SetValue("SS1", "SS2", 3, 0, 4.0);
    EXPECT_EQ(list.GetSize(), 3);
    EXPECT_EQ(list.GetValue("SS1", "SS2", 3, 0), 4.0);
    EXPECT_EQ(list.GetValue("SS2", "SS1", 3, 0), 2.0);
    EXPECT_EQ(list.GetValue("SS1", "SS2", 4, 0), 0.0);
}
