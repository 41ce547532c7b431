#include <gtest/gtest.h>

#include "AttrTestUtil.h"
#include "core/TvData.h"
#include "core/TvDataList.h"

using namespace attrtest;

TEST(TvDataList, ArchiveFormOfTwoItems) {
    CTvDataList list;
    list.Add(new CTvBoolData(1, true));
    list.Add(new CTvStringData(2, "ab"));
    const Bytes bytes = StoreWith([&](CArchive& ar) { list.Serialize(ar); });
    EXPECT_EQ(bytes, Cat({{0}, Le32(2), NewClassTag("CTvBoolData", 0), Le32(1), {1},
                          NewClassTag("CTvStringData", 0), Le32(2), {2, 'a', 'b'}}));

    CTvDataList loaded;
    LoadWith(bytes, [&](CArchive& ar) { loaded.Serialize(ar); });
    ASSERT_EQ(loaded.GetSize(), 2);
    EXPECT_STREQ(loaded.GetAt(0)->GetRuntimeClass()->m_lpszClassName, "CTvBoolData");
    EXPECT_EQ(FormatTvDataValue(loaded.FindByID(1)), "true");
    EXPECT_EQ(FormatTvDataValue(loaded.FindByID(2)), "ab");
    EXPECT_EQ(loaded.GetAt(1)->GetRefCount(), 1u);
}

TEST(TvDataList, LoadingGivesEachEntryItsReference) {
    // One value in two entries is written once and then as a back reference; each entry
    // owns a reference after loading, so releasing both leaves nothing behind.
    CTvDataList list;
    auto* shared = new CTvLongData(5, 1L);
    list.Add(shared);
    shared->InternalAddRef();
    list.Add(shared);
    list.Add(nullptr);
    list.Add(new CTvVoidPtrData(12, &list));
    const Bytes bytes = StoreWith([&](CArchive& ar) { list.Serialize(ar); });

    auto* loaded = new CTvDataList;
    LoadWith(bytes, [&](CArchive& ar) { loaded->Serialize(ar); });
    ASSERT_EQ(loaded->GetSize(), 4);
    EXPECT_EQ(loaded->GetAt(0), loaded->GetAt(1));
    EXPECT_EQ(loaded->GetAt(0)->GetRefCount(), 2u);
    EXPECT_EQ(loaded->GetAt(2), nullptr);
    // A pointer kind comes back of its class, with ID 0 and no pointer.
    CTvData* pVoid = loaded->GetAt(3);
    EXPECT_STREQ(pVoid->GetRuntimeClass()->m_lpszClassName, "CTvVoidPtrData");
    EXPECT_EQ(pVoid->GetID(), 0);
    void* p = &list;
    pVoid->GetValue(p);
    EXPECT_EQ(p, nullptr);
    loaded->InternalRelease();  // the destructor releases what is still held
}

TEST(TvDataList, DamagedArchivesThrow) {
    CTvDataList list;
    list.Add(new CTvIntData(1, 1));
    Bytes bytes = StoreWith([&](CArchive& ar) { list.Serialize(ar); });

    // A count far beyond the data is refused before anything is allocated for it.
    Bytes huge = bytes;
    huge[4] = 0x7F;
    CTvDataList l1;
    EXPECT_THROW(LoadWith(huge, [&](CArchive& ar) { l1.Serialize(ar); }), CArchiveException);
    EXPECT_EQ(l1.GetSize(), 0);

    // An item of another class.
    Bytes wrong = Cat({{0}, Le32(1), NewClassTag("CTvDataList", 0), {0}, Le32(0)});
    CTvDataList l2;
    EXPECT_THROW(LoadWith(wrong, [&](CArchive& ar) { l2.Serialize(ar); }), CArchiveException);
    EXPECT_EQ(l2.GetSize(), 0);
}

TEST(TvDataList, LookupAndRemoval) {
    CTvDataList list;
    list.Add(new CTvLongData(5, 1L));
    list.Add(new CTvStringData(3, "x"));
    list.Add(new CTvLongData(5, 2L));
    EXPECT_EQ(list.IndexOfID(5), 0);
    EXPECT_EQ(list.IndexOfID(5, 1), 2);
    EXPECT_EQ(list.IndexOfID(5, 3), -1);
    EXPECT_EQ(list.FindByID(9), nullptr);
    EXPECT_EQ(list.FindByID(3), list.GetAt(1));

    auto* other = new CTvDataList;
    EXPECT_EQ(list.CollectByID(5, other), 2);
    EXPECT_EQ(other->GetAt(1), list.GetAt(2));
    EXPECT_EQ(list.GetAt(2)->GetRefCount(), 2u);
    other->InternalRelease();
    EXPECT_EQ(list.GetAt(2)->GetRefCount(), 1u);

    EXPECT_EQ(list.RemoveAt(0, 2), 1);
    EXPECT_EQ(list.GetAt(0)->GetID(), 5);
    EXPECT_EQ(list.RemoveAt(1, 1), 1);  // outside the list: nothing happens
    list.ReleaseAll();
    EXPECT_EQ(list.GetSize(), 0);
}

TEST(TvDataList, ListLocksTheApplication) {
    LONG before = AfxOleGetLockCount();
    {
        CTvDataList list;
        EXPECT_EQ(AfxOleGetLockCount(), before + 1);
    }
    EXPECT_EQ(AfxOleGetLockCount(), before);
}
