/*
 * Exercises a list of attribute values: its archive bytes, lookup and removal by attribute ID, and
 * the same work through automation and the dual interface. The list owns one reference for each
 * entry that is not null, and most checks follow that count. The C++ Add takes over the reference
 * of its caller, while the automation members add one of their own, so the tests with automation
 * keep their values in a Ref and the others pass new objects straight in. Some lists live on the
 * stack and some on the heap, where InternalRelease destroys them.
 */
#include <gtest/gtest.h>

#include "AttrTestUtil.h"
#include "core/TvData.h"
#include "core/TvDataList.h"
#include "platform/com/Bstr.h"

// The tests live in the helpers' namespace, so that its helpers are found before any other
// helper of the same name.
namespace attrtest {

TEST(TvDataList, ArchiveFormOfTwoItems) {
    CTvDataList list;
    list.Add(new CTvBoolData(1, true));
    list.Add(new CTvStringData(2, "ab"));
    // The bytes are a zero byte, a four-byte count, and then for each item its class tag, its
    // four-byte ID and its value: one byte for the bool, a length and the characters for the
    // string.
    const Bytes bytes = StoreWith([&](CArchive& ar) { list.Serialize(ar); });
    EXPECT_EQ(bytes, Cat({{0}, Le32(2), NewClassTag("CTvBoolData", 0), Le32(1), {1},
                          NewClassTag("CTvStringData", 0), Le32(2), {2, 'a', 'b'}}));

    CTvDataList loaded;
    LoadWith(bytes, [&](CArchive& ar) { loaded.Serialize(ar); });
    ASSERT_EQ(loaded.GetSize(), 2);
    EXPECT_STREQ(loaded.GetAt(0)->GetRuntimeClass()->m_lpszClassName, "CTvBoolData");
    EXPECT_EQ(FormatTvDataValue(loaded.FindByID(1)), "true");
    EXPECT_EQ(FormatTvDataValue(loaded.FindByID(2)), "ab");
    // Loading leaves the list as the one owner of each value.
    EXPECT_EQ(loaded.GetAt(1)->GetRefCount(), 1u);
}

TEST(TvDataList, LoadingGivesEachEntryItsReference) {
    // One value in two entries is written once and then as a back reference; each entry
    // owns a reference after loading, so releasing both leaves nothing behind.
    CTvDataList list;
    auto* shared = new CTvLongData(5, 1L);
    list.Add(shared);
    // Add takes over a reference without adding one, so the second entry for the same value needs
    // its own. Otherwise the list would release the value once too often.
    shared->InternalAddRef();
    list.Add(shared);
    // Null entries are legal and must keep their place through storing and loading.
    list.Add(nullptr);
    list.Add(new CTvVoidPtrData(12, &list));
    const Bytes bytes = StoreWith([&](CArchive& ar) { list.Serialize(ar); });

    auto* loaded = new CTvDataList;
    LoadWith(bytes, [&](CArchive& ar) { loaded->Serialize(ar); });
    ASSERT_EQ(loaded->GetSize(), 4);
    // The back reference gives the same object twice, not two equal copies.
    EXPECT_EQ(loaded->GetAt(0), loaded->GetAt(1));
    EXPECT_EQ(loaded->GetAt(0)->GetRefCount(), 2u);
    EXPECT_EQ(loaded->GetAt(2), nullptr);
    // A pointer kind comes back of its class, with ID 0 and no pointer.
    CTvData* pVoid = loaded->GetAt(3);
    EXPECT_STREQ(pVoid->GetRuntimeClass()->m_lpszClassName, "CTvVoidPtrData");
    EXPECT_EQ(pVoid->GetID(), 0);
    // Starts as a non-null pointer, so the check fails if GetValue leaves it untouched.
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
    // Byte 0 comes before the count, which fills bytes 1 to 4, low byte first. Changing byte 4
    // turns the count of 1 into 0x7F000001.
    huge[4] = 0x7F;
    CTvDataList l1;
    EXPECT_THROW(LoadWith(huge, [&](CArchive& ar) { l1.Serialize(ar); }), CArchiveException);
    // A failed load leaves the list empty, not sized for entries that never came.
    EXPECT_EQ(l1.GetSize(), 0);

    // An item of another class.
    Bytes wrong = Cat({{0}, Le32(1), NewClassTag("CTvDataList", 0), {0}, Le32(0)});
    CTvDataList l2;
    // The item is a well-formed empty CTvDataList, so the data can be read and just its class is
    // wrong.
    EXPECT_THROW(LoadWith(wrong, [&](CArchive& ar) { l2.Serialize(ar); }), CArchiveException);
    EXPECT_EQ(l2.GetSize(), 0);
}

TEST(TvDataList, LookupAndRemoval) {
    CTvDataList list;
    list.Add(new CTvLongData(5, 1L));
    list.Add(new CTvStringData(3, "x"));
    list.Add(new CTvLongData(5, 2L));
    EXPECT_EQ(list.IndexOfID(5), 0);
    // The second argument is the index where the search starts: from 1 the next value with ID 5 is
    // at 2. A start equal to the size, 3, finds nothing.
    EXPECT_EQ(list.IndexOfID(5, 1), 2);
    EXPECT_EQ(list.IndexOfID(5, 3), -1);
    EXPECT_EQ(list.FindByID(9), nullptr);
    EXPECT_EQ(list.FindByID(3), list.GetAt(1));

    auto* other = new CTvDataList;
    // Appends both values with ID 5 and returns how many there were. The result list takes
    // references of its own, so releasing it brings the counts back to 1.
    EXPECT_EQ(list.CollectByID(5, other), 2);
    EXPECT_EQ(other->GetAt(1), list.GetAt(2));
    EXPECT_EQ(list.GetAt(2)->GetRefCount(), 2u);
    other->InternalRelease();
    EXPECT_EQ(list.GetAt(2)->GetRefCount(), 1u);

    // The result is the number of entries left: two of three are removed, which leaves 1. The call
    // outside the list below returns the same unchanged size.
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
        // Each living list counts as a lock, which keeps the application running while a client
        // may still use it; leaving the block destroys the list and undoes the lock.
        EXPECT_EQ(AfxOleGetLockCount(), before + 1);
    }
    EXPECT_EQ(AfxOleGetLockCount(), before);
}

// ---- automation ----------------------------------------------------------------------------------

TEST(TvDataList, EmptyListThroughAutomation) {
    Ref<CTvDataList> list(new CTvDataList);
    IDispatch* d = list->GetIDispatch(FALSE);
    EXPECT_EQ(BstrToString(GetProperty(d, "ClassName").result.bstrVal), "CTvDataList");
    EXPECT_EQ(GetProperty(d, "Count").result.lVal, 0);
    // The highest valid index is the count less one, so an empty list gives -1.
    EXPECT_EQ(GetProperty(d, "UpperBound").result.lVal, -1);
    EXPECT_EQ(CallMethod(d, "Find", {VI4(1)}).result.lVal, -1);
    Call data = CallMethod(d, "GetData", {VI4(1)});
    EXPECT_EQ(data.hr, S_OK);
    // Finding nothing still gives a variant of object type, with a null pointer in it.
    EXPECT_EQ(data.result.vt, VT_DISPATCH);
    EXPECT_EQ(data.result.pdispVal, nullptr);
    Call item = GetProperty(d, "Item", {VI4(0)});
    EXPECT_EQ(item.code(), 3);
    EXPECT_EQ(item.text(), "Argument 1 is out of range.");
    EXPECT_EQ(IdOf(d, "CreateData"), 13);
}

TEST(TvDataList, MembersCheckTheirArguments) {
    Ref<CTvDataList> list(new CTvDataList);
    IDispatch* d = list->GetIDispatch(FALSE);
    Ref<CTvData> a(new CTvLongData(5, 1L));
    Ref<CTvData> b(new CTvLongData(5, 2L));
    Ref<CTvData> c(new CTvStringData(7, "c"));
    // An automation object of the wrong class, to tell "not a value" apart from null and from a
    // number.
    Ref<CTvDataList> notAValue(new CTvDataList);

    EXPECT_EQ(CallMethod(d, "Add", {VObj(a.get())}).result.lVal, 0);
    EXPECT_EQ(CallMethod(d, "Add", {VObj(b.get())}).result.lVal, 1);
    EXPECT_EQ(a->GetRefCount(), 2u);  // the list's own reference

    struct Case {
        const char* what;
        Call call;
        WORD code;
        std::string text;
    };
    // The calls run in order while the table is built, with two values in the list throughout, so
    // index 2 is the first one out of range. Insert does not append there. A date has no matching
    // value class, and CreateData is refused even with plain integers.
    Case cases[] = {
        {"Insert at the end", CallMethod(d, "Insert", {VI4(2), VObj(c.get())}), 3, "Argument 1 is out of range."},
        {"Insert null", CallMethod(d, "Insert", {VI4(0), VOfType(VT_DISPATCH)}), 4, "Argument 2 is a null object."},
        {"Insert a list", CallMethod(d, "Insert", {VI4(0), VObj(notAValue.get())}), 2, "Argument 2 has a value that cannot be used."},
        {"Insert a number", CallMethod(d, "Insert", {VI4(0), VI4(3)}), 5, "Argument 2 cannot be converted to the required type."},
        {"Add a number", CallMethod(d, "Add", {VI4(3)}), 5, "Argument 1 cannot be converted to the required type."},
        {"Add null", CallMethod(d, "Add", {VOfType(VT_DISPATCH)}), 4, "Argument 1 is a null object."},
        {"Item put null", PutProperty(d, "Item", {VI4(0), VOfType(VT_DISPATCH)}), 4, "Argument 2 is a null object."},
        {"Item put a list", PutProperty(d, "Item", {VI4(0), VObj(notAValue.get())}), 2, "Argument 2 has a value that cannot be used."},
        {"Item put out of range", PutProperty(d, "Item", {VI4(2), VObj(c.get())}), 3, "Argument 1 is out of range."},
        {"Delete out of range", CallMethod(d, "Delete", {VI4(2)}), 3, "Argument 1 is out of range."},
        {"Delete a text", CallMethod(d, "Delete", {VStr("x")}), 5, "Argument 1 cannot be converted to the required type."},
        {"Find negative start", CallMethod(d, "Find", {VI4(5), VI4(-1)}), 3, "Argument 2 is out of range."},
        {"GetData text start", CallMethod(d, "GetData", {VI4(5), VStr("0")}), 5, "Argument 2 cannot be converted to the required type."},
        {"Find a text", CallMethod(d, "Find", {VStr("a")}), 5, "Argument 1 cannot be converted to the required type."},
        {"GetDataList a text", CallMethod(d, "GetDataList", {VStr("a")}), 5, "Argument 1 cannot be converted to the required type."},
        {"AddData a date", CallMethod(d, "AddData", {VI4(3), VOfType(VT_DATE)}), 2, "Argument 2 has a value that cannot be used."},
        {"CreateData", CallMethod(d, "CreateData", {VI4(3), VI4(1), VI4(2)}), 6, "This operation is not supported."},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(k.call.code(), k.code) << k.what;
        EXPECT_EQ(k.call.text(), k.text) << k.what;
    }
    // Nothing changed.
    EXPECT_EQ(list->GetSize(), 2);
    EXPECT_EQ(list->GetAt(0), a.get());
    // A refused Insert or Item put must not keep a reference to its argument.
    EXPECT_EQ(c->GetRefCount(), 1u);
    EXPECT_EQ(notAValue->GetRefCount(), 1u);
}

TEST(TvDataList, FindDeleteAndCollectThroughAutomation) {
    Ref<CTvDataList> list(new CTvDataList);
    IDispatch* d = list->GetIDispatch(FALSE);
    Ref<CTvData> a(new CTvLongData(5, 1L));
    // ID 0 with the value 7, so the search for 7 below fails unless it wrongly compares values
    // instead of IDs.
    Ref<CTvData> seven(new CTvLongData(0, 7L));
    Ref<CTvData> b(new CTvLongData(5, 2L));
    for (CTvData* p : {a.get(), seven.get(), b.get()}) CallMethod(d, "Add", {VObj(p)});

    // An integer finds by attribute ID, an object by identity.
    EXPECT_EQ(CallMethod(d, "Find", {VI4(5)}).result.lVal, 0);
    EXPECT_EQ(CallMethod(d, "Find", {VI4(5), VI4(1)}).result.lVal, 2);
    EXPECT_EQ(CallMethod(d, "Find", {VI4(7)}).result.lVal, -1);
    EXPECT_EQ(CallMethod(d, "Find", {VObj(b.get())}).result.lVal, 2);
    // A start past the end finds nothing and is no error, unlike a negative one.
    EXPECT_EQ(CallMethod(d, "Find", {VI4(5), VI4(9)}).result.lVal, -1);
    EXPECT_EQ(ObjectOf<CTvData>(CallMethod(d, "GetData", {VI4(5)})), a.get());
    {
        Call all = CallMethod(d, "GetDataList", {VI4(5)});
        auto* found = ObjectOf<CTvDataList>(all);
        ASSERT_NE(found, nullptr);
        ASSERT_EQ(found->GetSize(), 2);
        EXPECT_EQ(found->GetAt(1), b.get());
        EXPECT_EQ(b->GetRefCount(), 3u);  // ours, the list's and the result list's
    }
    // The result list went with the block and gave its reference back.
    EXPECT_EQ(b->GetRefCount(), 2u);

    // The Item property hands out a reference and replaces with one.
    {
        Call item = GetProperty(d, "Item", {VI4(1)});
        EXPECT_EQ(ObjectOf<CTvData>(item), seven.get());
        // The test's, the list's and the one held by the property result.
        EXPECT_EQ(seven->GetRefCount(), 3u);
    }
    EXPECT_EQ(PutProperty(d, "Item", {VI4(1), VObj(a.get())}).hr, S_OK);
    // The put released seven and took a second reference to a, which now fills entries 0 and 1.
    EXPECT_EQ(seven->GetRefCount(), 1u);
    EXPECT_EQ(a->GetRefCount(), 3u);

    // Deleting a value the list does not hold does nothing.
    EXPECT_EQ(CallMethod(d, "Delete", {VObj(seven.get())}).hr, S_OK);
    EXPECT_EQ(list->GetSize(), 3);
    // Deleting by object removes one entry at a time: a, a, b becomes a, b.
    EXPECT_EQ(CallMethod(d, "Delete", {VObj(a.get())}).hr, S_OK);  // the first of two entries
    EXPECT_EQ(list->GetAt(0), a.get());
    EXPECT_EQ(list->GetAt(1), b.get());
    EXPECT_EQ(CallMethod(d, "Delete", {VI4(0)}).hr, S_OK);
    EXPECT_EQ(a->GetRefCount(), 1u);
    EXPECT_EQ(CallMethod(d, "DeleteAll").hr, S_OK);
    EXPECT_EQ(b->GetRefCount(), 1u);
    EXPECT_EQ(list->GetSize(), 0);
}

TEST(TvDataList, AddDataMakesTheKindOfTheVariant) {
    Ref<CTvDataList> list(new CTvDataList);
    IDispatch* d = list->GetIDispatch(FALSE);
    {
        Call text = CallMethod(d, "AddData", {VI4(3), VStr("ab")});
        auto* p = ObjectOf<CTvData>(text);
        ASSERT_NE(p, nullptr);
        EXPECT_STREQ(p->GetRuntimeClass()->m_lpszClassName, "CTvStringData");
        EXPECT_EQ(p->GetID(), 3);
        EXPECT_EQ(FormatTvDataValue(p), "ab");
        EXPECT_EQ(p->GetRefCount(), 2u);  // the list's and the client's
    }
    // A variant by reference is followed to its content: the long 42 gives a CTvLongData, shown as
    // 0x0000002a.
    VARIANT inner = VI4(42);
    Call byRef = CallMethod(d, "AddData", {VI4(8), VRef(&inner)});
    auto* p = ObjectOf<CTvData>(byRef);
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p->GetRuntimeClass()->m_lpszClassName, "CTvLongData");
    EXPECT_EQ(FormatTvDataValue(p), "0x0000002a");
    EXPECT_EQ(list->GetSize(), 2);

    // One variant type for each remaining kind. The class must follow the exact type, so VT_INT
    // and VT_I4 lead to different classes although both hold 32 bits.
    const std::pair<VARIANT, const char*> kinds[] = {
        {VOfType(VT_I2), "CTvShortData"}, {VR8(1), "CTvDoubleData"},    {VOfType(VT_R4), "CTvFloatData"},
        {VOfType(VT_CY), "CTvCyData"},    {VBool(true), "CTvBoolData"}, {VOfType(VT_I1), "CTvCharData"},
        {VOfType(VT_UI1), "CTvUCharData"}, {VOfType(VT_UI2), "CTvUShortData"}, {VOfType(VT_UI4), "CTvULongData"},
        {VOfType(VT_INT), "CTvIntData"},  {VOfType(VT_UINT), "CTvUIntData"}, {VOfType(VT_UNKNOWN), "CTvUnknownPtrData"},
        {VOfType(VT_DISPATCH), "CTvDispatchPtrData"},
    };
    for (const auto& [var, name] : kinds) {
        Call c = CallMethod(d, "AddData", {VI4(1), var});
        ASSERT_NE(ObjectOf<CTvData>(c), nullptr) << name << " " << c.code() << " " << c.text();
        EXPECT_STREQ(ObjectOf<CTvData>(c)->GetRuntimeClass()->m_lpszClassName, name);
    }
    // The 2 values from above and the 13 kinds of the table.
    EXPECT_EQ(list->GetSize(), 15);

    // The kinds without a Value write of their own still take what AddData gives them.
    VARIANT cy = VOfType(VT_CY);
    // Currency counts in units of 1/10000, so this is 5.0.
    cy.cyVal.int64 = 50000;
    Call c = CallMethod(d, "AddData", {VI4(4), cy});
    CY out{};
    ObjectOf<CTvData>(c)->GetValue(out);
    EXPECT_EQ(out.int64, 50000);
}

TEST(TvDataList, DualInterface) {
    Ref<CTvDataList> list(new CTvDataList);
    ITvDataList* dual = nullptr;
    ASSERT_EQ(list->ExternalQueryInterface(&IID_ITvDataList, reinterpret_cast<void**>(&dual)), S_OK);
    ITvData* item = nullptr;
    // The list is empty, so even index 0 is out of range; the code is the 3 of the late bound
    // calls, in HRESULT form.
    EXPECT_EQ(dual->get_Item(0, &item), static_cast<HRESULT>(0x80040203));
    ITvData* added = nullptr;
    ASSERT_EQ(dual->AddData(2, VI4(5), &added), S_OK);
    ASSERT_NE(added, nullptr);
    // A dual interface pointer is accepted as the object it belongs to.
    LONG index = -1;
    VARIANT asObject = VOfType(VT_DISPATCH);
    // Borrowed without a new reference, so the variant is not cleared afterwards.
    asObject.pdispVal = added;
    EXPECT_EQ(dual->Find(asObject, VMissing(), &index), S_OK);
    EXPECT_EQ(index, 0);
    // Puts the value in the place it already holds; the count at the end shows that this neither
    // loses nor leaks a reference.
    EXPECT_EQ(dual->put_Item(0, added), S_OK);
    ITvDataList* found = nullptr;
    ASSERT_EQ(dual->GetDataList(VI4(2), &found), S_OK);
    LONG count = 0;
    found->get_Count(&count);
    EXPECT_EQ(count, 1);
    found->Release();
    added->Release();
    // The result list and the client pointer are gone, so just the list's own reference is left.
    EXPECT_EQ(list->GetAt(0)->GetRefCount(), 1u);
    dual->Release();
}

}  // namespace attrtest
