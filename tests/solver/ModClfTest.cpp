// The CLF modifier records and their data-set family: archive layouts, keys with wildcards,
// letter case, copies between lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/DataSetTestUtil.h"
#include "solver/ModClf.h"

namespace {

using dstest::ArchiveBytes;
using Bytes_ModClf = dstest::Bytes;

// The tests below go through these two helpers, so each one exercises the real archive code rather
// than a direct copy of the fields.
template <class T> Bytes_ModClf Store_ModClf(T& object) { return dstest::StoreSerialized(object); }
// The bytes come by value and are moved on, so a test can load from one expected array several
// times and still compare with it.
template <class T> void Load_ModClf(T& object, Bytes_ModClf bytes) { dstest::LoadSerialized(object, std::move(bytes)); }

// The third name is null and the first key -1, so records differ only in two names and the second
// key. The null name is stored as an empty text.
std::unique_ptr<CModClf> Record(const char* a, const char* b, int kind) {
    return std::make_unique<CModClf>(a, b, nullptr, -1, kind);
}

TEST(ModClfList, StoresLoadsAndStoresTheSameBytes) {
    CModClfList list;
    list.Add(Record("PLATE", "ROOM", 0));
    list.Add(Record("ROOM", "PLATE", 1));
    const Bytes_ModClf expected = ArchiveBytes()
                                      .Byte(0).Dword(2)
                                      .Byte(0).Text("PLATE").Text("ROOM").Text("").Dword(0xFFFFFFFF).Dword(0)
                                      .Byte(0).Text("ROOM").Text("PLATE").Text("").Dword(0xFFFFFFFF).Dword(1)
                                      .b;
    // The bytes are compared with a hand-written layout because a round trip alone would pass if
    // storing and loading shared the same mistake.
    EXPECT_EQ(Store_ModClf(list), expected);

    // Loading replaces what the list held.
    CModClfList loaded;
    loaded.Add(Record("OLD", "OLD", 0));
    Load_ModClf(loaded, expected);
    // Two and not three, so the OLD record is gone. The assertion also guards the indexed reads
    // below.
    ASSERT_EQ(loaded.GetCount(), 2);
    for (int i = 0; i < 2; i++) {
        EXPECT_TRUE(loaded.GetAt(i)->IsEqual(*list.GetAt(i))) << i;
        EXPECT_EQ(loaded.GetAt(i)->m_nKey1, -1);
    }
    EXPECT_EQ(loaded.GetAt(0)->m_strNames[0], CString("PLATE"));
    EXPECT_EQ(loaded.GetAt(1)->m_nKey2, 1);
    EXPECT_EQ(Store_ModClf(loaded), expected);

    // A version byte that is not 0 is read over.
    Bytes_ModClf other = expected;
    // Offset 0 is the list's version byte and the count fills offsets 1 to 4, so offset 5 is the
    // version byte of the first record. Storing writes 0 again in both places.
    other[0] = 7;
    other[5] = 3;
    Load_ModClf(loaded, other);
    EXPECT_EQ(Store_ModClf(loaded), expected);

    // A negative or damaged count throws before anything is made of it.
    CModClfList damaged;
    // As a signed number 0xFFFFFFFF is -1, while 0x7FFFFFFF is positive but has no record behind
    // it.
    EXPECT_THROW(Load_ModClf(damaged, ArchiveBytes().Byte(0).Dword(0xFFFFFFFF).b), CArchiveException);
    EXPECT_THROW(Load_ModClf(damaged, ArchiveBytes().Byte(0).Dword(0x7FFFFFFF).b), CArchiveException);
}

TEST(ModClfList, FindsByKeysWithWildcardsAndExactCase) {
    CModClfList list;
    list.Add(Record("A", "B", 0));
    list.Add(Record("A", "B", 1));
    list.Add(Record("A", "C", 1));
    list.Add(Record("a", "B", 1));
    list.Add(Record("B", "A", 1));

    EXPECT_EQ(list.Find({{"A", "B", nullptr}, -1, 1}), 1);
    // The search starts at index 2, past the only match at index 1.
    EXPECT_EQ(list.Find({{"A", "B", nullptr}, -1, 1}, 2), -1);
    std::vector<CModClf*> found;
    EXPECT_EQ(list.FindAll({{"A", "B", nullptr}, -1, 1}, found), 1);
    EXPECT_EQ(found[0], list.GetAt(1));

    found.clear();
    // The null names and the -1 keys match anything, but "a" at index 3 is left out. The results
    // keep the list order.
    EXPECT_EQ(list.FindAll({{"A", nullptr, nullptr}, -1, -1}, found), 3);
    EXPECT_EQ(found, (std::vector<CModClf*>{list.GetAt(0), list.GetAt(1), list.GetAt(2)}));

    // Letter case counts; an empty name matches only an empty name.
    EXPECT_EQ(list.Find({{"a", nullptr, nullptr}, -1, -1}), 3);
    EXPECT_EQ(list.Find({{"A", "b", nullptr}, -1, -1}), -1);
    EXPECT_EQ(list.Find({{"A", "B", ""}, -1, -1}), 0);
    EXPECT_EQ(list.Find({{"A", "B", "x"}, -1, -1}), -1);
    EXPECT_EQ(list.Find({{nullptr, nullptr, nullptr}, 0, -1}), -1);  // key 1 is -1 in every record
    EXPECT_FALSE(CModClf("A", "B", "", -1, 0).IsEqual(CModClf("a", "B", "", -1, 0)));
}

TEST(ModClfList, CopyFromReplacesTheRecordsAndLeavesTheOtherListItsOwn) {
    CModClfList source, target;
    source.Add(Record("A", "B", 0));
    source.Add(Record("B", "C", 1));
    target.Add(Record("X", "Y", 0));
    CModClf* first = source.GetAt(0);

    EXPECT_EQ(target.CopyFrom(source), 2);
    ASSERT_EQ(target.GetCount(), 2);
    for (int i = 0; i < 2; i++) {
        EXPECT_TRUE(target.GetAt(i)->IsEqual(*source.GetAt(i)));
        // Equal content in different objects: each list owns its records, so emptying the target
        // below cannot delete those of the source.
        EXPECT_NE(target.GetAt(i), source.GetAt(i));
    }
    // A copy that emptied its target before reading would return 0 here.
    EXPECT_EQ(target.Copy(target), 2);  // onto itself: unchanged
    target.RemoveAll();
    EXPECT_EQ(source.GetCount(), 2);
    EXPECT_EQ(source.GetAt(0), first);
    EXPECT_EQ(source.GetAt(0)->m_strNames[1], CString("B"));
}

// Each level appends a version byte and its own field to the level below: names and key 1, then
// key 2, then the counted values.
TEST(DataSetFamily, LevelsWriteTheirPrefixAndMatchTheirFields) {
    CDataSet3<2> set({{"W1", "R"}, -1, -1, {1e-3, 2e-3}});
    EXPECT_EQ(Store_ModClf(set), ArchiveBytes()
                                     .Byte(0).Text("W1").Text("R")
                                     .Byte(0).Dword(0xFFFFFFFF)
                                     .Byte(0).Dword(0xFFFFFFFF)
                                     .Byte(0).Dword(2).Double(1e-3).Double(2e-3)
                                     .b);
    // The 9 given for key 2 has no field at level 1, so it is missing from the bytes and from the
    // later copy.
    CDataSet1<2> level1({{"W1", "R"}, 4, 9, {}});
    EXPECT_EQ(Store_ModClf(level1), ArchiveBytes().Byte(0).Text("W1").Text("R").Byte(0).Dword(4).b);

    CDataSet3<2> loaded;
    Load_ModClf(loaded, Store_ModClf(set));
    EXPECT_TRUE(loaded.IsEqual(set));

    // Values match as a whole; an empty array matches any.
    EXPECT_TRUE(set.IsMatch({{"W1", nullptr}, -1, -1, {}}));
    EXPECT_TRUE(set.IsMatch({{nullptr, "R"}, -1, -1, {1e-3, 2e-3}}));
    // The query holds the first of the two stored values, and such a partial array is no match.
    EXPECT_FALSE(set.IsMatch({{nullptr, "R"}, -1, -1, {1e-3}}));
    // Records of different levels are not equal; a copy takes what both levels have.
    CDataSet2<2> level2({{"W1", "R"}, -1, -1, {}});
    // Names and keys agree here, and equality is asked from both sides because either object may
    // be the one that compares.
    EXPECT_FALSE(level2.IsEqual(set));
    EXPECT_FALSE(set.IsEqual(level2));
    CDataSet3<2> copy;
    copy.Copy(level1);
    EXPECT_EQ(copy.m_strNames[0], CString("W1"));
    EXPECT_EQ(copy.m_nKey1, 4);
    EXPECT_EQ(copy.m_nKey2, -1);

    CDataSet3List<2> list;
    list.Add(set.Clone());
    list.Add(std::make_unique<CDataSet3<2>>(CDataSetKey<2>{{"W2", "R"}, -1, -1, {5e-4}}));
    // Both records fit the names, so the values alone decide for index 1.
    EXPECT_EQ(list.Find({{nullptr, "R"}, -1, -1, {5e-4}}), 1);
    // The count of 5 exceeds the two records held, and removal stops at the end of the list.
    list.RemoveAt(0, 5);
    EXPECT_EQ(list.GetCount(), 0);
}

}  // namespace
