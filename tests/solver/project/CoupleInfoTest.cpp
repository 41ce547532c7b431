// Input-power couples in automation: the snapshot the Hybrid SEA model hands out, the members
// of the couple and of the collection with their argument errors, and the archive form.
#include "ResultTestUtil.h"

#include "ModelTestUtil.h"
#include "app/IPSSList.h"
#include "core/AutomationClient.h"
#include "core/DataSetTestUtil.h"
#include "solver/CoupleInfo.h"
#include "solver/HSEAModelData.h"

using namespace result_test;
using model_test::ExpectErrors;
using model_test::S;

namespace {

// A project whose imported model has the shells A and B and the room R in four bands (500 to
// 1000 Hz).
class Couples : public ResultFixture {
protected:
    // AddImported and imported come from the base fixture, so its set-up runs before they are
    // used.
    void SetUp() override {
        ResultFixture::SetUp();
        AddImported({{"A", 1, 10.0}, {"B", 1, 10.0}, {"R", 8, 2.0}});
        // The bands are 500, 630, 800 and 1000 Hz, so valid band numbers run from 0 to 3. The
        // error cases further down use 4, the band count, as the first number that must be
        // refused.
        imported->SetFrequencyDomain(0, 500, 1000, 0);
        array = new CCoupleInfoArray;
    }
    void TearDown() override {
        // Gives up the reference that came with new, in the reverse order of SetUp.
        array->InternalRelease();
        ResultFixture::TearDown();
    }
    // Reads the collection back through automation as one text per couple, in the order band,
    // main, sub: band 1 from A to B becomes "1 A B". Content and order can then be checked in a
    // single comparison, and an empty collection gives an empty vector.
    std::vector<std::string> Items(IDispatch* p) {
        std::vector<std::string> items;
        const LONG n = Get(p, "Count").Long();
        for (LONG i = 0; i < n; i++) {
            IDispatch* c = Get(p, "Item", {L(i)}).Dispatch();
            items.push_back(std::to_string(Get(c, "Freq").Long()) + " " +
                            BstrToString(Get(c, "Main").result.bstrVal).str() + " " +
                            BstrToString(Get(c, "Sub").result.bstrVal).str());
        }
        return items;
    }
    CCoupleInfoArray* array = nullptr;
};

TEST_F(Couples, TheModelHandsOutASnapshotOfItsCouples) {
    CSEAModelData* source = AddModel({"A-F", "B-F", "R-"}, {500, 630, 800, 1000});
    auto* model = new CHSEAModelData(source, project, 1, 0, FALSE, TRUE);
    project->AddChild(model);
    // The model's own list takes the band first, whereas AddCouple of the collection takes it
    // last. A couple with the same band and the same names in the same roles is refused with a
    // null pointer, while B to A counts as a different couple from A to B.
    model->GetCoupleList().AddCouple(1, "A", "B");
    model->GetCoupleList().AddCouple(0, "B", "A");
    EXPECT_EQ(model->GetCoupleList().AddCouple(1, "A", "B"), nullptr);

    IDispatch* p = model->GetIDispatch(FALSE);
    CallResult r = Get(p, "CoupleInfoList");
    ASSERT_EQ(r.hr, S_OK);
    IDispatch* list = r.Dispatch();
    ASSERT_NE(list, nullptr);
    // The order of adding is kept: band 1 stands before band 0 because nothing has sorted the
    // list.
    EXPECT_EQ(Items(list), (std::vector<std::string>{"1 A B", "0 B A"}));
    // Changes to the snapshot do not reach the model.
    EXPECT_EQ(Call(list, "DeleteAll").hr, S_OK);
    // Two couples, since the refused duplicate was never stored and DeleteAll worked on the list
    // that was handed out.
    EXPECT_EQ(model->GetCoupleList().GetCount(), 2);

    // Through the dual interface as well.
    IHSEAModelData* dual = nullptr;
    ASSERT_EQ(p->QueryInterface(IID_IHSEAModelData, reinterpret_cast<void**>(&dual)), S_OK);
    IDispatch* second = nullptr;
    // The getter hands its caller a reference, just as QueryInterface does, so both pointers are
    // released below.
    ASSERT_EQ(dual->get_CoupleInfoList(&second), S_OK);
    EXPECT_EQ(Get(second, "Count").Long(), 2);
    second->Release();
    dual->Release();
}

TEST_F(Couples, CollectionMembers) {
    IDispatch* p = array->GetIDispatch(FALSE);
    // Add returns the index the couple received, so the first two calls give 0 and 1.
    EXPECT_EQ(Call(p, "Add", {S("B"), S("A"), L(1)}).Long(), 0);
    EXPECT_EQ(Call(p, "Add", {S("A"), S("B"), L(0)}).Long(), 1);
    EXPECT_EQ(Call(p, "Add", {S("A"), S("B"), L(0)}).Long(), -1);  // equal: not added
    EXPECT_EQ(Call(p, "Insert", {L(0), S("A"), S("B"), L(0)}).hr, S_OK);  // equal: no change, no error
    // Insert takes the index as its first argument, which makes the band argument 4 here but
    // argument 3 in Add. The positions in the error table below depend on this.
    EXPECT_EQ(Call(p, "Insert", {L(2), S("R"), S("A"), L(3)}).hr, S_OK);  // at the count: appended
    EXPECT_EQ(Items(p), (std::vector<std::string>{"1 B A", "0 A B", "3 R A"}));

    // Find starts where it is told; Sort orders by band, then main and sub names.
    EXPECT_EQ(Call(p, "Find", {S("A"), S("B"), L(0)}).Long(), 1);
    // The optional last argument is the index to start from. The couple "0 A B" sits at index 1,
    // so a start at 2 misses it. A start of 5, past the end of the three couples, is also reported
    // as not found, whereas a negative start is an error.
    EXPECT_EQ(Call(p, "Find", {S("A"), S("B"), L(0), L(2)}).Long(), -1);
    EXPECT_EQ(Call(p, "Find", {S("B"), S("A"), L(1), L(5)}).Long(), -1);
    EXPECT_EQ(Call(p, "Sort", {Missing()}).hr, S_OK);
    EXPECT_EQ(Items(p), (std::vector<std::string>{"0 A B", "1 B A", "3 R A"}));

    // A couple put in place of another; deleting by object and by index.
    auto* other = new CCoupleInfo("B", "R", 2);
    // Replaces "3 R A" at index 2. The test keeps its own reference to other, because it needs the
    // object again for the Delete by object.
    EXPECT_EQ(Put(p, "Item", {L(2), Obj(other->GetIDispatch(FALSE))}).hr, S_OK);
    EXPECT_EQ(Items(p).back(), "2 B R");
    auto* stranger = new CCoupleInfo("A", "R", 0);
    EXPECT_EQ(Call(p, "Delete", {Obj(stranger->GetIDispatch(FALSE))}).hr, S_OK);  // not an element
    EXPECT_EQ(Get(p, "Count").Long(), 3);
    // Three couples are left at this point. Removing other leaves "0 A B" and "1 B A", and
    // removing index 0 then leaves "1 B A".
    EXPECT_EQ(Call(p, "Delete", {Obj(other->GetIDispatch(FALSE))}).hr, S_OK);
    EXPECT_EQ(Call(p, "Delete", {L(0)}).hr, S_OK);
    EXPECT_EQ(Items(p), (std::vector<std::string>{"1 B A"}));
    other->InternalRelease();
    stranger->InternalRelease();

    // The last two numbers of a row are the expected error and the position of the argument at
    // fault, counted from 1. In a property put the new value counts as the last argument. One
    // couple is left, so index 1 is already too high for Item and Delete, but Insert would still
    // append there and needs 2 to fail.
    ExpectErrors(p, {
        {"Item beyond the count", "Item", DISPATCH_PROPERTYGET, {L(1)}, 3, 1},
        {"put a null couple", "Item", DISPATCH_PROPERTYPUT, {L(0), Obj(nullptr)}, 4, 2},
        {"put another object", "Item", DISPATCH_PROPERTYPUT, {L(0), Obj(array->GetIDispatch(FALSE))}, 2, 2},
        {"Add of an unknown main", "Add", DISPATCH_METHOD, {S("X"), S("A"), L(0)}, 2, 1},
        {"Add of an unknown sub", "Add", DISPATCH_METHOD, {S("A"), S("X"), L(0)}, 2, 2},
        {"Add in the band count", "Add", DISPATCH_METHOD, {S("A"), S("B"), L(4)}, 3, 3},
        {"Insert beyond the count", "Insert", DISPATCH_METHOD, {L(2), S("A"), S("B"), L(0)}, 3, 1},
        {"Insert of a negative band", "Insert", DISPATCH_METHOD, {L(0), S("A"), S("B"), L(-1)}, 3, 4},
        {"Delete at the count", "Delete", DISPATCH_METHOD, {L(1)}, 3, 1},
        {"Delete of a null object", "Delete", DISPATCH_METHOD, {Obj(nullptr)}, 4, 1},
        {"Delete of a text", "Delete", DISPATCH_METHOD, {S("A")}, 5, 1},
        {"Find with a negative start", "Find", DISPATCH_METHOD, {S("A"), S("B"), L(0), L(-1)}, 3, 4},
        {"Find with a text start", "Find", DISPATCH_METHOD, {S("A"), S("B"), L(0), S("x")}, 5, 4},
    });

    // The dual interface's reserved slot is not supported.
    ICoupleInfoArray* dual = nullptr;
    ASSERT_EQ(p->QueryInterface(IID_ICoupleInfoArray, reinterpret_cast<void**>(&dual)), S_OK);
    ICoupleInfo* none = nullptr;
    EXPECT_EQ(dual->get_Reserved(&none), static_cast<HRESULT>(0x80040200 + 6));
    ICoupleInfo* first = nullptr;
    // Item 0 is the couple "1 B A" left by the deletes above. The band variable starts at -1, so a
    // getter that wrote nothing would be noticed.
    ASSERT_EQ(dual->get_Item(0, &first), S_OK);
    LONG band = -1;
    EXPECT_EQ(first->get_Freq(&band), S_OK);
    EXPECT_EQ(band, 1);
    first->Release();
    dual->Release();
}

TEST_F(Couples, CoupleMembersAndArchive) {
    auto* couple = new CCoupleInfo;
    // A couple built without arguments has no band yet, and -1 lies outside the valid range 0 to
    // 3.
    EXPECT_EQ(couple->GetBand(), -1);
    IDispatch* p = couple->GetIDispatch(FALSE);
    EXPECT_EQ(Put(p, "Freq", {L(0)}).hr, S_OK);
    EXPECT_EQ(Put(p, "Main", {S("A")}).hr, S_OK);
    ExpectErrors(p, {
        {"the band count", "Freq", DISPATCH_PROPERTYPUT, {L(4)}, 3, 1},
        {"an unknown subsystem", "Sub", DISPATCH_PROPERTYPUT, {S("X")}, 2, 1},
    });
    // The two refused puts changed nothing: the band is still 0 and the sub name still empty.
    EXPECT_TRUE(couple->IsEqual("A", "", 0));
    couple->InternalRelease();

    array->AddCouple("A", "B", 2);
    array->AddCouple("R", "A", 0);
    // LoadObject is told which class to expect, as the static_cast itself checks nothing. The
    // loaded collection is separate from array and has to be released on its own.
    auto* loaded = static_cast<CCoupleInfoArray*>(
        dstest::LoadObject(dstest::StoreObject(array), RUNTIME_CLASS(CCoupleInfoArray)));
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->GetCount(), 2);
    // Checking the second couple shows that the order survives along with the names and the band.
    EXPECT_TRUE(loaded->GetAt(1)->IsEqual("R", "A", 0));
    loaded->InternalRelease();
}
}  // namespace
