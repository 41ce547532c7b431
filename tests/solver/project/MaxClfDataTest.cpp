// Maximum CLFs: the sorted pair spectra, their archive form and the automation members.
#include "ModelTestUtil.h"

#include "core/ElementKinds.h"
#include "core/HSEAClfFunction.h"
#include "core/OctaveManager.h"
#include "platform/base/Archive.h"
#include "platform/base/File.h"
#include "solver/MaxClfData.h"

using namespace model_test;

namespace {

// The fixture holds one reference to a CMaxClfData built on three bands and no model, so the
// element depends on nothing in the project but the band set it was given.
class MaxClfs : public ProjectFixture {
protected:
    void SetUp() override {
        ProjectFixture::SetUp();
        SetThirdOctaveBands(bands, {400, 500, 630});
        data = new CMaxClfData(&bands, nullptr);
    }
    void TearDown() override {
        // The element was never added to the project, so this reference is the fixture's to give
        // up, and it goes before the base class takes the project down.
        data->InternalRelease();
        ProjectFixture::TearDown();
    }
    std::vector<std::string> ChildNames() const {
        std::vector<std::string> names;
        for (int i = 0; i < data->GetChildCount(); i++) names.push_back(data->GetChild(i)->GetName().str());
        return names;
    }
    COctaveManager bands;
    CMaxClfData* data = nullptr;
};

TEST_F(MaxClfs, PairsAreKeyedByTheirSortedBaseNames) {
    EXPECT_EQ(data->GetName(), "Max CLFs");
    EXPECT_EQ(data->GetID(), kKindMaxClfs);
    // The element has its own band set, equal to the one passed in but not the same object.
    ASSERT_NE(data->GetBandSet(), &bands);
    EXPECT_TRUE(data->GetBandSet()->IsEqual(bands));

    // Given as (B, A): the spectrum is named for (A, B), A is its source, the values go to B.
    const double values[] = {1e-3, 2e-3, 3e-3};
    CHSEAClfFunction* f = data->SetMaxClfs("Plate2-F", "Plate1-F", values, 3);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->GetName(), "Max CLF Plate1<->Plate2");
    EXPECT_EQ(f->GetPairSubsystemName(0), "Plate1");
    EXPECT_EQ(f->GetPairSubsystemName(1), "Plate2");
    EXPECT_EQ(f->GetID(), kKindClf);
    EXPECT_EQ(f->GetParent(), data);
    EXPECT_EQ(*f->GetFrequencyPtr(1), 500.0);
    // The second index is the direction: 1 runs from the second sorted name to the first, here
    // Plate2 to Plate1. Direction 0 was not given and reads as 0.
    EXPECT_EQ(*f->GetClfValuePtr(2, 1), 3e-3);
    EXPECT_EQ(*f->GetClfValuePtr(2, 0), 0.0);

    // Found in either order, with or without wave suffixes, and by direction.
    EXPECT_EQ(data->FindMaxClfFunction("Plate1", "Plate2-F"), f);
    EXPECT_EQ(data->GetMaxClf("Plate2", "Plate1-F", 1), 2e-3);
    EXPECT_EQ(data->GetMaxClf("Plate1-F", "Plate2", 1), 0.0);
    EXPECT_EQ(data->GetMaxClf("Plate1", "Cav1-", 1), 0.0);
    // The set has bands 0 to 2. Band 7 gives 0, as an unknown pair does, so a 0 does not tell a
    // caller which of the two it met.
    EXPECT_EQ(data->GetMaxClf("Plate2", "Plate1", 7), 0.0);
    // The 9s show that the call overwrites the buffer with zeros even when it finds no pair and
    // returns 0.
    double out[3] = {9, 9, 9};
    EXPECT_EQ(data->GetMaxClfs("Cav1", "Plate1", out, 3), 0);
    EXPECT_EQ(out[0] + out[1] + out[2], 0.0);
    EXPECT_EQ(data->GetMaxClfs("Plate2-F", "Plate1-F", out, 3), 1);
    EXPECT_EQ(out[2], 3e-3);
    // With no values this finds or makes the pair. Plate1 and Plate2 exist already, so the same
    // function comes back, its child count stays at 1 and no second spectrum is made for the other
    // order.
    EXPECT_EQ(data->SetMaxClfs("Plate1", "Plate2", nullptr, 0), f);
    EXPECT_EQ(data->GetChildCount(), 1);

    // Children stay sorted whatever the order they come in.
    data->SetMaxClfs("Plate3", "Cav2-", nullptr, 0);
    data->SetMaxClfs("Cav1-", "Plate1", nullptr, 0);
    data->SetMaxClfs("Plate1", "Plate3", nullptr, 0);
    EXPECT_EQ(ChildNames(), (std::vector<std::string>{"Max CLF Cav1<->Plate1", "Max CLF Cav2<->Plate3",
                                                      "Max CLF Plate1<->Plate2", "Max CLF Plate1<->Plate3"}));
    // A miss returns the complement of the insertion position. "Cav1<->Plate2" would go after
    // index 0, so the result is ~1; "Z" goes after all four, ~4. A miss at the front is ~0, which
    // is -1, so it cannot be mistaken for a hit at index 0.
    EXPECT_EQ(data->IndexOfName("Max CLF Plate1<->Plate2"), 2);
    EXPECT_EQ(data->IndexOfName("Max CLF Cav1<->Plate2"), ~1);
    EXPECT_EQ(data->IndexOfName("Max CLF Z"), ~4);
    EXPECT_EQ(data->IndexOfName("A"), ~0);
    // Pair lookup has to survive a sort by ID: Cav2<->Plate3 is still at 1, though asked for in
    // reverse order and with a suffix.
    data->SortByID();
    EXPECT_EQ(data->IndexOfPair("Plate3-F", "Cav2"), 1);
}

TEST_F(MaxClfs, ArchiveKeepsBandsAndSortedPairs) {
    const double values[] = {0.5, 0.25, 0.125};
    data->SetMaxClfs("Plate2", "Plate1", values, 3);
    data->SetMaxClfs("Cav1", "Plate1", values, 3);
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar.WriteObject(data);
        ar.Close();
    }
    // Writing left the position at the end of the file, so loading has to start with a rewind.
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    auto* back = static_cast<CMaxClfData*>(ar.ReadObject(RUNTIME_CLASS(CMaxClfData)));
    ASSERT_NE(back, nullptr);
    ASSERT_NE(back->GetBandSet(), nullptr);
    EXPECT_TRUE(back->GetBandSet()->IsEqual(bands));
    // The pairs went in as Plate1<->Plate2 and then Cav1<->Plate1; they come back in name order,
    // with the loaded element as their parent.
    ASSERT_EQ(back->GetChildCount(), 2);
    EXPECT_EQ(back->GetChild(0)->GetName(), "Max CLF Cav1<->Plate1");
    EXPECT_EQ(back->GetChild(0)->GetParent(), back);
    // Direction survives as well: the values were given from Plate2 to Plate1 and are read that
    // way round.
    EXPECT_EQ(back->GetMaxClf("Plate2", "Plate1", 2), 0.125);
    EXPECT_EQ(back->GetMaxClf("Cav1", "Plate1", 0), 0.5);
    // The loaded element belongs to the caller of ReadObject, apart from the one that TearDown
    // releases.
    back->InternalRelease();
}

TEST_F(MaxClfs, MaxClfByFrequencyIndexOrAllBands) {
    const double values[] = {1e-3, 2e-3, 3e-3};
    data->SetMaxClfs("Plate1", "Cav1", values, 3);
    IDispatch* p = data->GetIDispatch(FALSE);

    // The type of the band argument decides its meaning. A real number is a frequency, so 500.0
    // picks band 1 and 2e-3; an integer is an index, so 2 picks 3e-3.
    CallResult r = Call(p, "MaxClf", {S("Plate1"), S("Cav1"), D(500.0)});
    ASSERT_EQ(r.hr, S_OK);
    EXPECT_EQ(r.result.vt, VT_R8);
    EXPECT_EQ(r.result.dblVal, 2e-3);
    r = Call(p, "MaxClf", {S("Plate1-F"), S("Cav1-"), L(2)});
    EXPECT_EQ(r.result.dblVal, 3e-3);
    r = Call(p, "MaxClf", {S("Cav1"), S("Plate1"), COleVariant(500.0f)});
    EXPECT_EQ(r.result.dblVal, 0.0);
    for (auto band : {L(-1), Missing()}) {
        r = Call(p, "MaxClf", {S("Plate1"), S("Cav1"), band});
        ASSERT_EQ(r.hr, S_OK);
        EXPECT_EQ(DoubleArray(r.result), (std::vector<double>{1e-3, 2e-3, 3e-3}));
    }

    // The last two numbers of a row are the error code and the position of the offending argument,
    // counted from 1. A frequency that matches no band and an index past the last one have
    // different codes.
    ExpectErrors(p, {
        {"no band at 499 Hz", "MaxClf", DISPATCH_METHOD, {S("Plate1"), S("Cav1"), D(499.0)}, 2, 3},
        {"index past the bands", "MaxClf", DISPATCH_METHOD, {S("Plate1"), S("Cav1"), L(3)}, 3, 3},
        {"band as text", "MaxClf", DISPATCH_METHOD, {S("Plate1"), S("Cav1"), S("500")}, 5, 3},
        {"unknown source", "MaxClf", DISPATCH_METHOD, {S("Beam9"), S("Cav1"), L(0)}, 2, 1},
        {"unknown receiver", "MaxClf", DISPATCH_METHOD, {S("Plate1"), S("Cav9"), L(0)}, 2, 2},
    });
}

TEST_F(MaxClfs, AddChecksValuesBeforeChangingAnything) {
    IDispatch* p = data->GetIDispatch(FALSE);
    COleSafeArray negative, shortArray, good;
    const double bad[] = {1e-3, -0.1, 1e-3};
    negative.CreateOneDim(VT_R8, 3, bad);
    shortArray.CreateOneDim(VT_R8, 2, bad);
    // The zero in the middle is deliberate: a maximum of 0 is accepted, and the check refuses
    // negative values.
    const double ok[] = {1e-3, 0.0, 4e-3};
    good.CreateOneDim(VT_R8, 3, ok);
    ExpectErrors(p, {
        {"negative value", "Add", DISPATCH_METHOD, {S("Plate1"), S("Cav1"), COleVariant(negative)}, 2, 3},
        {"one value short", "Add", DISPATCH_METHOD, {S("Plate1"), S("Cav1"), COleVariant(shortArray)}, 2, 3},
        {"not an array", "Add", DISPATCH_METHOD, {S("Plate1"), S("Cav1"), D(1.0)}, 5, 3},
        {"unknown name", "Add", DISPATCH_METHOD, {S("Plate1"), S("Nothing"), Missing()}, 2, 2},
    });
    // None of the refused calls may leave an empty pair behind, not even the one whose first name
    // was valid.
    EXPECT_EQ(data->GetChildCount(), 0);

    CallResult r = Call(p, "Add", {S("Cav1"), S("Plate1"), COleVariant(good)});
    ASSERT_EQ(r.hr, S_OK);
    ASSERT_NE(r.Dispatch(), nullptr);
    CHSEAClfFunction* f = data->FindMaxClfFunction("Cav1", "Plate1");
    ASSERT_NE(f, nullptr);
    // Add returns the element's own child, not a copy of it.
    EXPECT_EQ(CMElement::FromDispatch(r.Dispatch()), f);
    EXPECT_EQ(data->GetMaxClf("Cav1", "Plate1", 2), 4e-3);
    EXPECT_EQ(data->GetMaxClf("Plate1", "Cav1", 2), 0.0);

    // The band set and the dispatch identifiers by position.
    r = Get(p, "OctaveManager");
    ASSERT_NE(r.Dispatch(), nullptr);
    std::u16string name = u"MaxClf";
    LPOLESTR names[1] = {const_cast<LPOLESTR>(name.c_str())};
    DISPID id = 0;
    ASSERT_EQ(p->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id), S_OK);
    // Clients may store a DISPID, and these follow the order of the dispatch map, so moving an
    // entry there would change this number.
    EXPECT_EQ(id, 2);
}

TEST_F(MaxClfs, DualInterface) {
    IMaxClfData* dual = nullptr;
    ASSERT_EQ(data->ExternalQueryInterface(&IID_IMaxClfData, reinterpret_cast<void**>(&dual)), S_OK);
    VARIANT result;
    VariantInit(&result);
    BSTR a = AfxAllocBstr("Plate1"), b = AfxAllocBstr("Cav1");
    COleVariant band(499.0);
    // Through the dual interface the error arrives as the HRESULT itself: 0x80040200 plus the same
    // code 2 that a 499 Hz band gives through IDispatch.
    EXPECT_EQ(dual->MaxClf(a, b, band, &result), static_cast<HRESULT>(0x80040200 + 2));
    COleVariant first(L(0));
    EXPECT_EQ(dual->MaxClf(a, b, first, &result), S_OK);
    EXPECT_EQ(result.vt, VT_R8);
    SysFreeString(a);
    SysFreeString(b);
    // Balances the reference taken by ExternalQueryInterface; the fixture's own reference is
    // separate.
    dual->Release();
}

} // namespace
