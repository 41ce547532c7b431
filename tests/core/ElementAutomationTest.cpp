// Automation of elements and element lists, late-bound (IDispatch::Invoke) and early-bound
// (IElement, IElementList). Every test checks that all elements are gone at its end.
#include <gtest/gtest.h>

#include <string>

#include "AutomationClient.h"
#include "TestElements.h"
#include "platform/com/ErrorInfo.h"

namespace {

// Model(0) -> PLATE(3) -> Beam(4); Model -> Cavity(5) -> Air(4)
class ElementAutomation : public ::testing::Test {
protected:
    // The test owns only root; the four others are held by their parent's child list, so their
    // pointers are valid only while something still refers to them. Beam and Air share the number
    // 4, so a search for it has a hit in both branches.
    void SetUp() override {
        root = new CLiveElement("Model", nullptr, 0);
        plate = Attach(root, "PLATE", 3);
        beam = Attach(plate, "Beam", 4);
        cavity = Attach(root, "Cavity", 5);
        air = Attach(cavity, "Air", 4);
    }
    // Runs after the test body has ended, so call results and variants local to the body have
    // given back their references by then. Releasing root must then bring the count of live
    // elements to 0. A test that gives root away sets it to null to skip the release.
    void TearDown() override {
        if (root) root->ExternalRelease();
        EXPECT_EQ(CLiveElement::s_alive, 0) << "elements leaked";
    }
    // FALSE asks for the pointer without a reference for the caller: RefCount still reads 1
    // through such a pointer in PropertiesAndSearches. The result is therefore not released and
    // must not be used after the element is gone.
    IDispatch* D(CMElement* e) { return e->GetIDispatch(FALSE); }
    // A search without a hit becomes the text "null", so it can be compared like a name.
    static std::string NameOf(IDispatch* p) {
        CMElement* e = CMElement::FromDispatch(p);
        return e ? e->GetName().str() : "null";
    }
    // Reads the list as a client would, through Count and Item, and joins the names with commas,
    // as in "Beam,Air". The temporary call result keeps an item alive until its name has been
    // copied.
    static std::string ListNames(IDispatch* list) {
        std::string s;
        LONG n = Get(list, "Count").Long();
        for (LONG i = 0; i < n; i++) s += (i ? "," : "") + NameOf(Get(list, "Item", {L(i)}).Dispatch());
        return s;
    }

    CMElement* root = nullptr;
    CMElement *plate, *beam, *cavity, *air;
};

TEST_F(ElementAutomation, MemberIdsArePositions) {
    struct Case {
        const char* name;
        DISPID id;
    } cases[] = {{"ClassName", 1}, {"name", 3}, {"Child", 7}, {"Add", 13}, {"Do", 21}, {"RemoveAll", 31}};
    // A client may keep a DISPID instead of looking it up again, so these numbers must stay as
    // they are when members are added. The lower-case "name" also shows that the lookup ignores
    // case.
    for (const auto& c : cases) {
        std::u16string w = CString(c.name).ToUtf16();
        LPOLESTR names[1] = {const_cast<LPOLESTR>(w.c_str())};
        DISPID id = 0;
        EXPECT_EQ(D(root)->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK) << c.name;
        EXPECT_EQ(id, c.id) << c.name;
    }
    IDispatch* list = nullptr;
    {
        // Any search would do here, as only the list object matters. The list belongs to r, so it
        // is used inside this block. Its members have their own numbering: Find is 11 there.
        CallResult r = Call(D(root), "FindName2", {COleVariant("Air")});
        list = r.Dispatch();
        std::u16string w = u"Find";
        LPOLESTR names[1] = {const_cast<LPOLESTR>(w.c_str())};
        DISPID id = 0;
        list->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
        EXPECT_EQ(id, 11);
    }
}

TEST_F(ElementAutomation, ArgumentErrors) {
    // It has an IDispatch like an element does, so it gets past a check for an object and must be
    // refused by a check for an element.
    CMElementList* foreign = new CMElementList;  // an object that is not an element
    IDispatch* list = foreign->GetIDispatch(FALSE);
    struct Case {
        const char* what;
        const char* member;
        WORD kind;
        std::vector<COleVariant> args;
        WORD code;
        int argument;  // the position named in the message, 0 for none
    } cases[] = {
        {"child -1", "Child", DISPATCH_PROPERTYGET, {L(-1)}, 3, 1},
        {"child count", "Child", DISPATCH_PROPERTYGET, {L(2)}, 3, 1},
        {"search type 7", "FindChildren", DISPATCH_METHOD, {L(7), COleVariant("x")}, 3, 1},
        {"unknown class", "FindChildren", DISPATCH_METHOD, {L(0), COleVariant("CNoSuch")}, 2, 2},
        {"class name not text", "FindChild", DISPATCH_METHOD, {L(0), L(1)}, 5, 2},
        {"name not text", "FindChildren", DISPATCH_METHOD, {L(1), COleVariant(2.5)}, 5, 2},
        {"kind not integer", "FindChild", DISPATCH_METHOD, {L(3), COleVariant("3")}, 5, 2},
        {"depth not integer", "FindChildren", DISPATCH_METHOD, {L(1), COleVariant("x"), COleVariant("d")}, 5, 3},
        {"parent search type", "FindParent", DISPATCH_METHOD, {L(4), COleVariant("x")}, 3, 1},
        {"delete index", "DeleteChild", DISPATCH_METHOD, {L(99)}, 3, 1},
        {"delete neither", "DeleteChild", DISPATCH_METHOD, {COleVariant(1.0)}, 2, 1},
        {"delete null", "DeleteChild", DISPATCH_METHOD, {Obj(nullptr)}, 4, 1},
        {"delete non-element", "DeleteChild", DISPATCH_METHOD, {Obj(list)}, 2, 1},
        {"add null", "AddChild", DISPATCH_METHOD, {Obj(nullptr)}, 4, 1},
        {"add non-element", "Add", DISPATCH_METHOD, {Obj(list)}, 2, 1},
        {"add itself", "AddChild", DISPATCH_METHOD, {Obj(D(root))}, 2, 1},
        {"sort kind", "SortChildren", DISPATCH_METHOD, {L(3)}, 2, 1},
        {"generic command", "Do", DISPATCH_METHOD, {COleVariant("Run")}, 6, 0},
        {"one name depth", "FindOneName", DISPATCH_METHOD, {COleVariant("x"), COleVariant("d")}, 5, 2},
        {"one name exact", "FindOneName", DISPATCH_METHOD, {COleVariant("x"), Missing(), L(1)}, 5, 3},
        {"one id depth", "FindOneID", DISPATCH_METHOD, {L(1), COleVariant(1.5)}, 5, 2},
        {"find name null list", "FindName", DISPATCH_METHOD, {COleVariant("x"), Obj(nullptr)}, 4, 2},
        {"find name element as list", "FindName", DISPATCH_METHOD, {COleVariant("x"), Obj(D(air))}, 5, 2},
        {"find name exact", "FindName", DISPATCH_METHOD, {COleVariant("x"), Obj(list), Missing(), COleVariant("t")}, 5, 4},
        {"find id depth", "FindID", DISPATCH_METHOD, {L(1), Obj(list), COleVariant("d")}, 5, 3},
        {"find name2 depth", "FindName2", DISPATCH_METHOD, {COleVariant("x"), COleVariant("d")}, 5, 2},
        {"find id2 depth", "FindID2", DISPATCH_METHOD, {L(1), COleVariant("d")}, 5, 2},
        {"remove text", "Remove", DISPATCH_METHOD, {COleVariant("Air")}, 5, 1},
        {"remove non-element", "Remove", DISPATCH_METHOD, {Obj(list)}, 5, 1},
        {"remove release", "Remove", DISPATCH_METHOD, {L(0), COleVariant("no")}, 5, 2},
        {"remove all release", "RemoveAll", DISPATCH_METHOD, {L(2)}, 5, 1},
        {"duplicate under a list", "Duplicate", DISPATCH_METHOD, {Obj(list)}, 5, 1},
        {"parent not element", "Parent", DISPATCH_PROPERTYPUT, {Obj(list)}, 2, 1},
        {"parent a descendant", "Parent", DISPATCH_PROPERTYPUT, {Obj(D(beam))}, 2, 1},
        {"parent itself", "Parent", DISPATCH_PROPERTYPUT, {Obj(D(root))}, 2, 1},
    };
    // The rows share one tree, so a refused call must leave it untouched for the next: "child
    // count" uses index 2 as the first invalid one because root has two children. The code depends
    // on the member as well as the mistake: a list passed to Add gives 2, but passed to Remove
    // gives 5.
    for (auto& c : cases) {
        CallResult r = Invoke(D(root), c.member, c.kind, c.args);
        // A late-bound call reports a member's error through the exception record, so the HRESULT
        // is the same for every row and wCode tells the errors apart.
        EXPECT_EQ(r.hr, DISP_E_EXCEPTION) << c.what;
        EXPECT_EQ(r.wCode, c.code) << c.what;
        // The position counts omitted arguments too: in "one name exact" the depth is missing, and
        // the bad flag is still argument 3.
        if (c.argument) {
            EXPECT_NE(r.description.find(std::to_string(c.argument)), std::string::npos) << c.what;
        }
    }
    // Nothing changed.
    EXPECT_EQ(root->GetChildCount(), 2);
    // The last three rows tried to give root a parent, two of them elements that would have closed
    // a loop: Beam, which lies below root, and root itself.
    EXPECT_EQ(root->GetParent(), nullptr);
    EXPECT_EQ(plate->GetChildCount(), 1);
    // Gives up the creator's reference only. The variants in the table hold their own, so the list
    // lives until the table goes at the end of the test.
    foreign->ExternalRelease();
}

TEST_F(ElementAutomation, PropertiesAndSearches) {
    IDispatch* d = D(root);
    // The object is a CLiveElement, but the name reported is that of the run-time class, which is
    // CMElement's.
    EXPECT_EQ(BstrToString(Get(d, "ClassName").result.bstrVal), "CMElement");
    EXPECT_EQ(Get(d, "RefCount").Long(), 1);
    // The new name stays for the rest of the test, so the searches below find "Renamed" where the
    // fixture had "Model".
    EXPECT_EQ(Put(d, "Name", {COleVariant("Renamed")}).hr, S_OK);
    EXPECT_EQ(root->GetName(), "Renamed");
    EXPECT_EQ(Put(d, "ID", {L(-7)}).hr, S_OK);
    EXPECT_EQ(Get(d, "ID").Long(), -7);
    EXPECT_EQ(Get(d, "ChildCount").Long(), 2);
    EXPECT_EQ(Get(d, "CanDelete").result.boolVal, VARIANT_FALSE);
    EXPECT_EQ(Get(d, "Application").Dispatch(), nullptr);
    EXPECT_EQ(Get(d, "Parent").Dispatch(), nullptr);
    EXPECT_EQ(NameOf(Get(D(air), "Root").Dispatch()), "Renamed");
    EXPECT_EQ(NameOf(Get(D(air), "Parent").Dispatch()), "Cavity");
    EXPECT_EQ(NameOf(Get(d, "Child", {L(1)}).Dispatch()), "Cavity");

    struct Case {
        const char* member;
        std::vector<COleVariant> args;
        const char* expected;
    } cases[] = {
        {"FindChildren", {L(3), L(4)}, "Beam,Air"},
        {"FindChildren", {L(2), COleVariant("a"), L(1)}, "Renamed,Cavity"},
        {"FindChildren", {L(2), COleVariant(""), L(0)}, "Renamed"},  // depth 0: itself
        {"FindChildren", {L(0), COleVariant("CMElement"), Missing()}, "Renamed,PLATE,Beam,Cavity,Air"},
        {"FindName2", {COleVariant("air")}, "Air"},
        {"FindName2", {COleVariant("a"), Missing(), B(false)}, "Renamed,Beam,Cavity"},
        {"FindID2", {L(4), L(1)}, ""},
    };
    // Hits come in tree order, parents before children, starting with the element itself. Depth 1
    // stops at the direct children: "a" then finds Renamed and Cavity but not Beam, and number 4
    // finds nothing. The partial test respects case, so "a" misses PLATE.
    for (auto& c : cases) {
        CallResult r = Call(d, c.member, c.args);
        ASSERT_EQ(r.hr, S_OK) << c.member;
        EXPECT_EQ(ListNames(r.Dispatch()), c.expected) << c.member << " " << c.expected;
    }
    // Search type 1 compares the whole name and ignores case here, while type 2 below looks for a
    // part and respects it: "late" fails where "LATE" succeeds.
    EXPECT_EQ(NameOf(Call(d, "FindChild", {L(1), COleVariant("plate")}).Dispatch()), "PLATE");
    // The search begins at the element itself, so root is its own first hit.
    EXPECT_EQ(NameOf(Call(d, "FindChild", {L(0), COleVariant("CMElement")}).Dispatch()), "Renamed");
    EXPECT_EQ(Call(d, "FindChild", {L(2), COleVariant("late")}).Dispatch(), nullptr);
    EXPECT_EQ(NameOf(Call(d, "FindChild", {L(2), COleVariant("LATE")}).Dispatch()), "PLATE");
    EXPECT_EQ(NameOf(Call(d, "FindOneName", {COleVariant("beam")}).Dispatch()), "Beam");
    EXPECT_EQ(NameOf(Call(d, "FindOneID", {L(5)}).Dispatch()), "Cavity");
    EXPECT_EQ(NameOf(Call(D(beam), "FindParent", {L(2), COleVariant("nam")}).Dispatch()), "Renamed");
    // Unlike FindChild, the search by whole name among ancestors respects case, so "plate" does
    // not find PLATE.
    EXPECT_EQ(NameOf(Call(D(beam), "FindParent", {L(1), COleVariant("plate")}).Dispatch()), "null");
    EXPECT_EQ(NameOf(Call(D(beam), "FindParent", {L(3), L(3)}).Dispatch()), "PLATE");
    // FindParent starts at the parent: Beam is of the wanted class too, but PLATE is the answer.
    EXPECT_EQ(NameOf(Call(D(beam), "FindParent", {L(0), COleVariant("CMElement")}).Dispatch()), "PLATE");

    // FindName and FindID append to a list the client holds.
    CallResult list = Call(d, "FindName2", {COleVariant("Beam")});
    // The return value is the length of the list after appending, here the Beam already in it plus
    // Cavity.
    EXPECT_EQ(Call(d, "FindID", {L(5), Obj(list.Dispatch())}).Long(), 2);
    // Air lies two levels below root, so depth -1 reaches past the direct children.
    EXPECT_EQ(Call(d, "FindName", {COleVariant("Air"), Obj(list.Dispatch()), L(-1), B(true)}).Long(), 3);
    EXPECT_EQ(ListNames(list.Dispatch()), "Beam,Cavity,Air");
    // A list's name test is byte for byte, the element's exact search ignores case.
    EXPECT_EQ(Call(list.Dispatch(), "Find", {L(1), COleVariant("beam")}).Long(), -1);
    EXPECT_EQ(Call(list.Dispatch(), "Find", {L(1), COleVariant("Beam")}).Long(), 0);

    Call(d, "SortChildren", {L(2)});
    EXPECT_EQ(root->GetChild(0), plate);
    // PLATE was attached first, so it is the sort by name that brings Cavity to the front.
    Call(d, "SortByName");
    EXPECT_EQ(root->GetChild(0), cavity);
    EXPECT_EQ(Call(d, "SortChildren", {L(1)}).hr, S_OK);
}

TEST_F(ElementAutomation, ResultListsKeepTheirElementsAlive) {
    // The list holds Beam at index 0 and Air at index 1, and the indices below rely on that order.
    CallResult found = Call(D(root), "FindChildren", {L(3), L(4)});
    IDispatch* list = found.Dispatch();
    EXPECT_EQ(air->GetRefCount(), 2u);  // the child list's and the result list's
    // The client deletes Cavity (and with it Air's place in the tree) and reads the list.
    EXPECT_EQ(Call(D(root), "DeleteChild", {L(1)}).hr, S_OK);
    // Only Cavity is destroyed, 5 to 4: the result list still refers to Air.
    EXPECT_EQ(CLiveElement::s_alive, 4);
    // Air outlives its parent, so its link must be cleared or it would point at a destroyed
    // element.
    EXPECT_EQ(air->GetParent(), nullptr);
    EXPECT_EQ(NameOf(Get(list, "Item", {L(1)}).Dispatch()), "Air");
    EXPECT_EQ(Get(Get(list, "Item", {L(1)}).Dispatch(), "Parent").Dispatch(), nullptr);
    // Deleting from the result list gives its reference back, and nothing more.
    EXPECT_EQ(Call(list, "Delete", {L(1)}).hr, S_OK);
    // The list had the last reference to Air, so the count drops to 3 and the fixture's pointer to
    // it must not be used any more.
    EXPECT_EQ(CLiveElement::s_alive, 3);
    EXPECT_EQ(Call(list, "DeleteAll").hr, S_OK);
    // Beam is still in PLATE's child list, so emptying the result list takes away one reference
    // and destroys nothing.
    EXPECT_EQ(CLiveElement::s_alive, 3);
    EXPECT_EQ(beam->GetRefCount(), 1u);
}

TEST_F(ElementAutomation, RemovalHandsReferencesToClients) {
    // An index out of range makes Remove return false, whereas DeleteChild raises an error for the
    // same 99.
    EXPECT_FALSE(Call(D(root), "Remove", {L(99)}).result.boolVal);
    // A child the client holds survives a removal without release; one it does not hold goes.
    COleVariant heldCavity = Obj(D(cavity));
    EXPECT_EQ(Call(D(root), "Remove", {Obj(D(cavity)), B(false)}).result.boolVal, VARIANT_TRUE);
    // Air is still held by Cavity's child list, so the whole branch survives with the one
    // reference the client has.
    EXPECT_EQ(CLiveElement::s_alive, 5);
    EXPECT_EQ(cavity->GetRefCount(), 1u);  // the client's
    // PLATE is child 0 and no client holds it, so it goes and takes Beam along: 5 to 3, leaving
    // root, Cavity and Air.
    EXPECT_EQ(Call(D(root), "Remove", {L(0), B(false)}).result.boolVal, VARIANT_TRUE);
    EXPECT_EQ(CLiveElement::s_alive, 3);
    heldCavity.Clear();
    // The client's reference was the last one on Cavity, so Cavity and Air both go and root is
    // left alone.
    EXPECT_EQ(CLiveElement::s_alive, 1);

    Attach(root, "A", 1);
    CMElement* b = Attach(root, "B", 1);
    COleVariant heldB = Obj(D(b));
    EXPECT_EQ(Call(D(root), "RemoveAll", {B(false)}).hr, S_OK);
    EXPECT_EQ(root->GetChildCount(), 0);
    // A had no holder outside the child list and is gone, while B lives on through heldB.
    EXPECT_EQ(CLiveElement::s_alive, 2);  // the root and the held B
    heldB.Clear();
}

TEST_F(ElementAutomation, AddChildTakesAReferenceForTheList) {
    auto* loose = new CLiveElement("Loose", nullptr, 9);
    EXPECT_EQ(Call(D(root), "AddChild", {Obj(D(loose))}).hr, S_OK);
    EXPECT_EQ(Call(D(root), "Add", {Obj(D(loose))}).hr, S_OK);  // already a child: no change
    // One reference is the creator's and one the child list's. A second entry for the same child
    // would have made it 3.
    EXPECT_EQ(loose->GetRefCount(), 2u);
    EXPECT_EQ(root->GetChildCount(), 3);
    loose->ExternalRelease();  // the creator's reference; the child list keeps its own
    EXPECT_EQ(CLiveElement::s_alive, 6);
    // Loops are refused: an ancestor below its descendant.
    CallResult r = Call(D(beam), "AddChild", {Obj(D(root))});
    // Adding root below Beam would make root its own ancestor, and walks up or down the tree would
    // not end.
    EXPECT_EQ(r.wCode, 2);
    EXPECT_EQ(beam->GetChildCount(), 0);
    // The parent link can be moved to an unrelated element and cleared.
    EXPECT_EQ(Put(D(beam), "Parent", {Obj(D(air))}).hr, S_OK);
    EXPECT_EQ(beam->GetParent(), air);
    EXPECT_EQ(Put(D(air), "Parent", {Obj(D(beam))}).wCode, 2);  // air is beam's parent now
    // Null is a valid parent and clears the link, although AddChild refuses null with code 4.
    EXPECT_EQ(Put(D(beam), "Parent", {Obj(nullptr)}).hr, S_OK);
    EXPECT_EQ(beam->GetParent(), nullptr);
}

TEST_F(ElementAutomation, Duplicate) {
    CallResult copy = Call(D(cavity), "Duplicate");
    CMElement* c = CMElement::FromDispatch(copy.Dispatch());
    ASSERT_NE(c, nullptr);
    // Without an argument the copy gets the parent of its original.
    EXPECT_EQ(c->GetParent(), root);
    // A count of 1 shows that the copy only links to root and is not in root's child list, which
    // would hold a second reference. It therefore goes with the call result.
    EXPECT_EQ(c->GetRefCount(), 1u);  // the client's, held by the call result
    CallResult under = Call(D(cavity), "Duplicate", {Obj(D(plate))});
    EXPECT_EQ(CMElement::FromDispatch(under.Dispatch())->GetParent(), plate);
    // A number counts as no parent, but an object that is not an element is an error, as
    // "duplicate under a list" shows.
    CallResult other = Call(D(cavity), "Duplicate", {L(5)});  // not an object: no parent given
    EXPECT_EQ(CMElement::FromDispatch(other.Dispatch())->GetParent(), root);

    IElement* dual = nullptr;
    ASSERT_EQ(D(cavity)->QueryInterface(IID_IElement, reinterpret_cast<void**>(&dual)), S_OK);
    IElement* dualCopy = nullptr;
    EXPECT_EQ(dual->Duplicate(&dualCopy), S_OK);
    ASSERT_NE(dualCopy, nullptr);
    LONG id = 0;
    dualCopy->get_ID(&id);
    EXPECT_EQ(id, 5);
    IElement* parent = nullptr;
    // The interface hands out a counted reference, and get_Name a string the caller owns. Both are
    // given back below, or TearDown would find elements alive.
    dualCopy->get_Parent(&parent);
    ASSERT_NE(parent, nullptr);
    BSTR name = nullptr;
    parent->get_Name(&name);
    EXPECT_EQ(BstrToString(name), "Model");
    SysFreeString(name);
    parent->Release();
    dualCopy->Release();
    dual->Release();
}

TEST_F(ElementAutomation, DualInterfaceErrorsAndResults) {
    IElement* e = nullptr;
    ASSERT_EQ(D(root)->QueryInterface(IID_IElement, reinterpret_cast<void**>(&e)), S_OK);
    IElement* child = reinterpret_cast<IElement*>(1);
    // Early-bound calls return the error itself: the late-bound wCode 3 for the same index is the
    // low digit of 0x80040203.
    EXPECT_EQ(e->get_Child(2, &child), static_cast<HRESULT>(0x80040203));
    IErrorInfo* info = nullptr;
    // Must come right after the failing call: GetErrorInfo takes the thread's error object away,
    // and a later error would replace it. Its GUID names the interface that raised the error.
    ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
    GUID guid{};
    info->GetGUID(&guid);
    EXPECT_EQ(guid, IID_IElement);
    info->Release();

    EXPECT_EQ(e->get_Child(1, &child), S_OK);
    BSTR name = nullptr;
    child->get_Name(&name);
    EXPECT_EQ(BstrToString(name), "Cavity");
    SysFreeString(name);
    child->Release();

    // 1 is neither VARIANT_TRUE (-1) nor VARIANT_FALSE (0), so the check proves that the call
    // wrote a value. The application pointer below starts at 1 for the same reason.
    VARIANT_BOOL can = 1;
    EXPECT_EQ(e->get_CanEditName(&can), S_OK);
    EXPECT_EQ(can, VARIANT_FALSE);
    IApplication* app = reinterpret_cast<IApplication*>(1);
    EXPECT_EQ(e->get_Application(&app), S_OK);
    EXPECT_EQ(app, nullptr);

    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = 4;
    VARIANT none;
    VariantInit(&none);
    // The standard form of an omitted optional argument. A call through the interface has no
    // defaults, so it must be passed explicitly.
    none.vt = VT_ERROR;
    none.scode = DISP_E_PARAMNOTFOUND;
    IElementList* list = nullptr;
    EXPECT_EQ(e->FindChildren(3, v, none, &list), S_OK);
    ASSERT_NE(list, nullptr);
    LONG count = 0;
    list->get_Count(&count);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(list->get__NewEnum(nullptr), static_cast<HRESULT>(0x80040206));
    list->Release();
    // The list was released above; the variable serves only as the place for a result and is not
    // read again.
    EXPECT_EQ(e->FindChildren(7, v, none, &list), static_cast<HRESULT>(0x80040203));

    VARIANT result;
    BSTR command = AfxAllocBstr("Run");
    EXPECT_EQ(e->Do(command, none, none, none, none, none, none, none, none, none, none, none, none, none, none, none,
                    none, none, none, none, none, &result),
              static_cast<HRESULT>(0x80040206));
    SysFreeString(command);

    EXPECT_EQ(e->AddChild(D(root)), static_cast<HRESULT>(0x80040202));
    EXPECT_EQ(e->put_Parent(D(beam)), static_cast<HRESULT>(0x80040202));

    ISupportErrorInfo* support = nullptr;
    ASSERT_EQ(e->QueryInterface(IID_ISupportErrorInfo, reinterpret_cast<void**>(&support)), S_OK);
    // Clients ask this before they rely on GetErrorInfo. The element answers for its own interface
    // and not for the list's.
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IElement), S_OK);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IElementList), S_FALSE);
    support->Release();
    e->Release();
    // Back to the creator's reference, so the pointers obtained from QueryInterface above were all
    // given back.
    EXPECT_EQ(root->GetRefCount(), 1u);
}

TEST_F(ElementAutomation, ListMembers) {
    CallResult made = Call(D(root), "FindID2", {L(99)});  // an empty counted list
    IDispatch* list = made.Dispatch();
    EXPECT_EQ(BstrToString(Get(list, "ClassName").result.bstrVal), "CMElementList");
    // Raising the count adds empty entries. Reading one gives a null object and no error, as index
    // 4 shows, while the table below shows that a null cannot be put in.
    EXPECT_EQ(Put(list, "Count", {L(5)}).hr, S_OK);
    EXPECT_EQ(Get(list, "Size").Long(), 5);
    CallResult item = Get(list, "Item", {L(4)});
    EXPECT_EQ(item.result.vt, VT_DISPATCH);
    EXPECT_EQ(item.Dispatch(), nullptr);
    EXPECT_EQ(Put(list, "Count", {L(0)}).hr, S_OK);

    EXPECT_EQ(Call(list, "Add", {Obj(D(plate))}).Long(), 0);
    EXPECT_EQ(Call(list, "Add", {Obj(D(air))}).Long(), 1);
    // The index may equal the count, which adds at the end. In the table below, 6 is refused for a
    // list of five.
    EXPECT_EQ(Call(list, "Insert", {L(2), Obj(D(beam))}).hr, S_OK);
    // Appending the list to itself copies the three entries it had before the call and stops
    // there. The result, 3, is the index of the first new one.
    EXPECT_EQ(Call(list, "Append", {Obj(list)}).Long(), 3);
    EXPECT_EQ(ListNames(list), "PLATE,Air,Beam,PLATE,Air,Beam");
    // One reference from the tree and one for each of the two entries. Replacing entry 0 below
    // gives one back.
    EXPECT_EQ(plate->GetRefCount(), 3u);
    EXPECT_EQ(Put(list, "Item", {L(0), Obj(D(cavity))}).hr, S_OK);
    EXPECT_EQ(plate->GetRefCount(), 2u);
    EXPECT_EQ(Call(list, "Delete", {Obj(D(air))}).hr, S_OK);  // the first entry holding it
    EXPECT_EQ(ListNames(list), "Cavity,Beam,PLATE,Air,Beam");

    struct FindCase {
        LONG type;
        COleVariant value;
        COleVariant start;
        LONG expected;
    } finds[] = {
        {0, COleVariant("CLiveElement"), Missing(), -1},  // the run-time class of the entries is CMElement's
        {0, COleVariant("CMElement"), Missing(), 0},
        {1, COleVariant("Beam"), L(2), 4},
        {2, COleVariant("LA"), Missing(), 2},
        {3, L(4), Missing(), 1},
        {4, Obj(D(air)), Missing(), 3},
        {1, COleVariant("Beam"), L(9), -1},
    };
    // The entries are Cavity, Beam, PLATE, Air, Beam. From index 2 the next "Beam" is at 4. A
    // start of 9 lies past the end and simply finds nothing, whereas -1 is an error in the table
    // below.
    for (auto& f : finds)
        EXPECT_EQ(Call(list, "Find", {L(f.type), f.value, f.start}).Long(), f.expected) << f.type;

    CMElementList* foreign = new CMElementList;
    struct ErrCase {
        const char* what;
        const char* member;
        WORD kind;
        std::vector<COleVariant> args;
        WORD code;
    } errors[] = {
        {"negative count", "Count", DISPATCH_PROPERTYPUT, {L(-1)}, 2},
        {"item range", "Item", DISPATCH_PROPERTYGET, {L(5)}, 3},
        {"put item null", "Item", DISPATCH_PROPERTYPUT, {L(0), Obj(nullptr)}, 4},
        {"put item list", "Item", DISPATCH_PROPERTYPUT, {L(0), Obj(foreign->GetIDispatch(FALSE))}, 2},
        {"enumerator", "_NewEnum", DISPATCH_PROPERTYGET, {}, 6},
        {"add null", "Add", DISPATCH_METHOD, {Obj(nullptr)}, 4},
        {"append element", "Append", DISPATCH_METHOD, {Obj(D(air))}, 2},
        {"insert beyond", "Insert", DISPATCH_METHOD, {L(6), Obj(D(air))}, 3},
        {"delete absent", "Delete", DISPATCH_METHOD, {Obj(D(root))}, 2},
        {"delete index", "Delete", DISPATCH_METHOD, {L(5)}, 2},
        {"delete text", "Delete", DISPATCH_METHOD, {COleVariant("Air")}, 5},
        {"find start", "Find", DISPATCH_METHOD, {L(1), COleVariant("x"), L(-1)}, 3},
        {"find start text", "Find", DISPATCH_METHOD, {L(1), COleVariant("x"), COleVariant("s")}, 5},
        {"find value", "Find", DISPATCH_METHOD, {L(3), COleVariant("x")}, 5},
        {"find null", "Find", DISPATCH_METHOD, {L(4), Obj(nullptr)}, 4},
        {"find type", "Find", DISPATCH_METHOD, {L(5), COleVariant("x")}, 3},
    };
    // An index of 5 is one past the end of the five entries: Item reports it with code 3, Delete
    // with code 2.
    for (auto& c : errors) EXPECT_EQ(Invoke(list, c.member, c.kind, c.args).wCode, c.code) << c.what;
    // A refused call must leave the entries and their order as they were.
    EXPECT_EQ(ListNames(list), "Cavity,Beam,PLATE,Air,Beam");
    foreign->ExternalRelease();

    IElementList* dual = nullptr;
    ASSERT_EQ(list->QueryInterface(IID_IElementList, reinterpret_cast<void**>(&dual)), S_OK);
    LONG n = 0;
    EXPECT_EQ(dual->put_Count(-2), static_cast<HRESULT>(0x80040202));
    EXPECT_EQ(dual->Add(D(root), &n), S_OK);
    // The new entry's index is the old length. The list now holds a reference to root as well,
    // which goes with made before TearDown counts.
    EXPECT_EQ(n, 5);
    IElement* first = nullptr;
    EXPECT_EQ(dual->get_Item(0, &first), S_OK);
    LONG id = 0;
    first->get_ID(&id);
    // This 5 is Cavity's number, as Cavity was put at index 0 above.
    EXPECT_EQ(id, 5);
    first->Release();
    dual->Release();
}

} // namespace
