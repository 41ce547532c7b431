// Global CLF data: look-ups through groups, mirror groups and the common group, creation and
// placing of spectra, band copies, the text and archive forms and the automation members.
#include "ModelTestUtil.h"

#include <cstdio>

#include "core/DataSetTestUtil.h"
#include "core/ElementKinds.h"
#include "core/GfxCalc.h"
#include "core/HSEAClfFunction.h"
#include "core/HSEAData.h"
#include "core/OctaveManager.h"
#include "platform/base/File.h"
#include "platform/base/Path.h"
#include "solver/GClfData.h"

using namespace model_test;

namespace {

// Marks a value that does not exist. It has to stay distinct from 0.0, which is a real CLF and the
// value ZeroClf writes.
constexpr double kNo = CGfxCalc::NoValue;

// A data set whose direct CLF from a to b is 1e-3 * (band + 1) when a < b, else 2e-3 * (band + 1).
class DirectClfSource : public CHSEAData {
public:
    explicit DirectClfSource(COctaveManager* pBands) : CHSEAData("Source", kKindAnalyticalModel, nullptr, pBands) {}
    int GetDirectClfs(LPCTSTR a, LPCTSTR b, double* p, int n) override {
        // The factor depends on the order of the two names, so a swapped direction shows up in the
        // result. In band 2, Plate1-F to Plate2-F gives 1e-3 * 3 = 3e-3 and the way back 2e-3 * 3
        // = 6e-3.
        for (int i = 0; i < n; i++) p[i] = (CString(a).Compare(b) < 0 ? 1e-3 : 2e-3) * (i + 1);
        return 1;
    }
};

class GClfs : public ProjectFixture {
protected:
    // The bands are filled before data is built, since data receives a pointer to them.
    void SetUp() override {
        ProjectFixture::SetUp();
        SetThirdOctaveBands(bands, {500, 630, 800, 1000});
        data = new CGClfData(nullptr, &bands);
    }
    void TearDown() override {
        // data was given the address of the fixture's bands, so it is released while that member
        // still exists.
        data->InternalRelease();
        ProjectFixture::TearDown();
    }
    // A spectrum of the pair in the element with a->b = ab and b->a = ba in every band.
    CHSEAClfFunction* Put(CMElement* scope, const char* a, const char* b, double ab, double ba) {
        // Array 0 of a spectrum holds the direction from its first name to its second, and array 1
        // the way back. Expected values below follow from this and from the order in which the
        // names were stored. The four bands match those set in SetUp.
        auto* f = new CHSEAClfFunction("", a, b, 4, scope, kKindClf);
        for (int k = 0; k < 4; k++) {
            *f->GetFrequencyPtr(k) = bands.GetFrequency(k);
            *f->GetClfValuePtr(k, 0) = ab;
            *f->GetClfValuePtr(k, 1) = ba;
        }
        // Kind 1 makes this a connected spectrum, which a look-up restricted to indirect ones
        // passes over.
        CGClfData::SetClfKind(f, 1);
        // The element takes the spectrum as its child. The pointer returned to the test is for
        // checking only, and the tests do not release it.
        scope->AddChild(f);
        return f;
    }
    // Spectra of the pair Plate1-F/Plate2-F at every depth.
    int CountPair() {
        std::vector<CHSEAClfFunction*> all;
        data->CollectClfs(all);
        int n = 0;
        // A spectrum counts only if a search in its own parent returns that very object. A second
        // spectrum of the same pair in the same element would be hidden by the first, so the
        // result is the number of elements that hold the pair.
        for (auto* f : all) n += CGClfData::FindClfInElement(f->GetParent(), "Plate1-F", "Plate2-F", -1) == f;
        return n;
    }
    COctaveManager bands;
    CGClfData* data = nullptr;
};

TEST_F(GClfs, LookupsThroughGroupsMirrorsAndTheCommonGroup) {
    CHSEAClfFunction* top = Put(data, "Plate1-F", "Plate2-F", 1e-3, 2e-3);
    CHSEAClfFunction* common = Put(data->GetCommonGroup(), "Plate1-F", "Plate3-F", 3e-3, 4e-3);
    // The group name drops the last dash and what follows it, so PLATE-L-F becomes PLATE-L. The
    // side letter stays, and the search for a mirror group needs it.
    CGClfGroup* left = data->CreateGroup("PLATE-L-F");
    EXPECT_EQ(left->GetName(), "PLATE-L");
    // The names are stored in reverse here, so Plate1-F to Plate2-F is the second value, 6e-3.
    CHSEAClfFunction* inLeft = Put(left, "Plate2-F", "Plate1-F", 5e-3, 6e-3);
    CGClfGroup* right = data->CreateGroup("Cav1-R-");
    CHSEAClfFunction* inRight = Put(right, "Cav1-R-", "Plate2-F", 7e-3, 8e-3);

    struct Case {
        const char* what;
        const char *first, *second;
        const char* group;
        BOOL fallback;
        CHSEAClfFunction* expected;
    };
    // A group that exists but lacks the pair ends the search unless fallback is TRUE. A group that
    // does not exist, such as Plate9, leads on to the common group and the top level even when
    // fallback is FALSE. Cav1-L has no group of its own, so its mirror Cav1-R answers, while Cav1
    // has no side letter to swap. No element holds Cav1-R- with Plate1-F, so that row ends in null
    // after the fallback too.
    const Case cases[] = {
        {"reversed pair at the top level", "Plate2-F", "Plate1-F", nullptr, FALSE, top},
        {"common group before the top level", "Plate3-F", "Plate1-F", nullptr, FALSE, common},
        {"names compare with case", "plate1-F", "Plate2-F", nullptr, TRUE, nullptr},
        {"group found by its base name in any case", "Plate1-F", "Plate2-F", "plate-l-F", FALSE, inLeft},
        {"group without the pair, no fallback", "Plate1-F", "Plate3-F", "PLATE-L", FALSE, nullptr},
        {"group without the pair, fallback to common", "Plate1-F", "Plate3-F", "PLATE-L", TRUE, common},
        {"group without the pair, fallback to top", "Cav1-R-", "Plate1-F", "PLATE-L", TRUE, nullptr},
        {"missing group searches common and top", "Plate2-F", "Plate1-F", "Plate9-F", FALSE, top},
        {"mirror group of the other side", "Plate2-F", "Cav1-R-", "Cav1-L-", FALSE, inRight},
        {"no side letter: no mirror search", "Plate2-F", "Cav1-R-", "Cav1-", FALSE, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(data->FindClf(c.first, c.second, -1, c.group, c.fallback), c.expected) << c.what;

    // The second argument permits the mirror group: PLATE-R does not exist, so PLATE-L is returned
    // with TRUE and nothing with FALSE. An empty name matches no group.
    EXPECT_EQ(data->FindGroup("PLATE-R-F", TRUE), left);
    EXPECT_EQ(data->FindGroup("PLATE-R-F", FALSE), nullptr);
    EXPECT_EQ(data->FindGroup("", TRUE), nullptr);
    // A kind filter, and the value direction of a reversed look-up.
    EXPECT_EQ(data->FindClf("Plate1-F", "Plate2-F", kKindIndirectClf, nullptr, TRUE), nullptr);
    // The arguments after the names are band, kind and group, with -1 for any kind. The top
    // spectrum stores Plate1-F first, so the reversed request reads its second value, 2e-3. With
    // the group PLATE-L the spectrum stored the other way round answers, which gives 6e-3.
    EXPECT_EQ(data->GetClf("Plate2-F", "Plate1-F", 1, -1, nullptr), 2e-3);
    EXPECT_EQ(data->GetClf("Plate1-F", "Plate2-F", 1, -1, "PLATE-L"), 6e-3);
    EXPECT_EQ(data->GetClf("Plate1-F", "Cav2-", 1, -1, nullptr), kNo);
    // A band outside the four gives the same result as an unknown pair, not an error.
    EXPECT_EQ(data->GetClf("Plate1-F", "Plate2-F", 9, -1, nullptr), kNo);

    // Only the first element of the name counts: a spectrum named like a group hides it.
    top->SetElementName("Shadow");
    // The renamed spectrum was added to data before this group, so the search by name meets it
    // first. It is not a group, and the search ends there with null although the group exists.
    CGClfGroup* shadowed = data->CreateGroup("Shadow");
    EXPECT_NE(shadowed, nullptr);
    EXPECT_EQ(data->FindGroup("Shadow", TRUE), nullptr);
}

TEST_F(GClfs, GetClfsCopiesOnlyTheBandsTheSpectrumHas) {
    Put(data, "Plate1-F", "Plate2-F", 1e-3, 2e-3);
    // The buffer starts with zeros and is longer than the spectrum, so the last two entries prove
    // that GetClfs fills the rest with kNo and does not leave it untouched.
    double values[6] = {0, 0, 0, 0, 0, 0};
    EXPECT_EQ(data->GetClfs("Plate2-F", "Plate1-F", values, 6, -1, nullptr), 1);
    EXPECT_EQ(std::vector<double>(values, values + 6), (std::vector<double>{2e-3, 2e-3, 2e-3, 2e-3, kNo, kNo}));
    // Without a spectrum the return value is 0, yet the requested entries are still overwritten,
    // so a caller never reads old numbers.
    EXPECT_EQ(data->GetClfs("Plate1-F", "Cav1-", values, 2, -1, nullptr), 0);
    EXPECT_EQ(values[0], kNo);
    EXPECT_EQ(values[1], kNo);
}

TEST_F(GClfs, AddingPlacingRemovingAndZeroing) {
    // A subsystem cannot be coupled to itself, so no spectrum is created.
    EXPECT_EQ(data->AddClf("Plate1-F", "Plate1-F", 1, nullptr), nullptr);

    // Without a source, AddClf still creates the spectrum, in the common group and with the band
    // frequencies filled in. The flags 17 and 16 differ only in their lowest bit: with it set the
    // kind is connected, without it indirect.
    CHSEAClfFunction* f = data->AddClf("Plate1-F", "Plate2-F", 17, nullptr);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->GetParent(), data->FindCommonGroup());
    EXPECT_EQ(f->GetID(), kKindConnectedClf);
    EXPECT_EQ(f->GetName(), "Global CLF Plate1-F<->Plate2-F");
    EXPECT_EQ(*f->GetFrequencyPtr(3), 1000.0);
    EXPECT_EQ(data->AddClf("Plate3-F", "Cav1-", 16, nullptr)->GetID(), kKindIndirectClf);

    // An existing spectrum takes the source's direct CLFs in both directions, by name.
    DirectClfSource source(&bands);
    // The names are given in reverse, yet the existing spectrum is returned and no second one is
    // made. Its values follow its own stored order, so array 0 of band 2 is still Plate1-F to
    // Plate2-F, 3e-3.
    EXPECT_EQ(data->AddClf("Plate2-F", "Plate1-F", 0, &source), f);
    EXPECT_EQ(*f->GetClfValuePtr(2, 0), 3e-3);  // Plate1 -> Plate2
    EXPECT_EQ(*f->GetClfValuePtr(2, 1), 6e-3);  // Plate2 -> Plate1

    // Into two groups; the plain spectrum goes.
    EXPECT_EQ(data->MoveClfToGroups("Plate1-F", "Plate2-F", {"Plate1-F", "Cav1-"}), 1);
    EXPECT_EQ(CountPair(), 2);
    EXPECT_EQ(data->FindClfInElement(data->FindCommonGroup(), "Plate1-F", "Plate2-F", -1), nullptr);
    // An existing spectrum in a group is kept when asked, else replaced.
    auto* copy = static_cast<CHSEAClfFunction*>(data->FindClf("Plate1-F", "Plate2-F", -1, "Cav1-", FALSE)->Duplicate(nullptr));
    // The result 0 means that the group kept its own spectrum and did not take copy, which
    // therefore can be offered again. With FALSE the call returns 1 and the group holds copy
    // itself, not a duplicate of it. Cav1- and Cav1 lead to the same group.
    EXPECT_EQ(data->MoveClfToGroup(copy, "Cav1", TRUE), 0);
    EXPECT_EQ(data->MoveClfToGroup(copy, "Cav1", FALSE), 1);
    EXPECT_EQ(data->FindClf("Plate1-F", "Plate2-F", -1, "Cav1", FALSE), copy);

    // Zeroing one direction in every band, in every group.
    EXPECT_EQ(data->ZeroClf("Plate2-F", "Plate1-F", -1), 1);
    for (const char* g : {"Plate1", "Cav1"}) {
        CHSEAClfFunction* h = data->FindClf("Plate1-F", "Plate2-F", -1, g, FALSE);
        for (int k = 0; k < 4; k++) {
            EXPECT_EQ(*h->GetClfValuePtr(k, 1), 0.0);
            EXPECT_NE(*h->GetClfValuePtr(k, 0), 0.0);
        }
    }
    // A band beyond the set changes nothing and is reported with 0.
    EXPECT_EQ(data->ZeroClf("Plate2-F", "Plate1-F", 9), 0);

    // An empty list removes the pair's plain spectrum; removal by group and everywhere.
    EXPECT_EQ(data->MoveClfToGroups("Plate3-F", "Cav1-", {}), 1);
    EXPECT_EQ(data->FindClf("Plate3-F", "Cav1-", -1, nullptr, TRUE), nullptr);
    EXPECT_EQ(data->MoveClfToGroups("Plate3-F", "Cav1-", {}), 0);
    // With a group name only that group loses the pair. The null group then removes it from
    // everywhere, which here means the group Plate1.
    EXPECT_EQ(data->RemoveClf("Plate1-F", "Plate2-F", "Cav1"), 1);
    EXPECT_EQ(data->RemoveClf("Plate1-F", "Plate2-F", nullptr), 1);
    EXPECT_EQ(CountPair(), 0);
}

TEST_F(GClfs, CopyingABandAndMerging) {
    CGClfData other(nullptr, &bands);
    Put(&other, "Plate1-F", "Plate2-F", 1e-3, 2e-3);
    Put(other.CreateGroup("Plate3-F"), "Plate3-F", "Cav1-", 3e-3, 4e-3);
    CHSEAClfFunction* mine = Put(data, "Plate2-F", "Plate1-F", 9e-3, 9e-3);

    // Values are matched by name, not by array. The other object stores Plate1-F first and mine
    // stores Plate2-F first, so the arrays swap: 2e-3 arrives in array 0 and 1e-3 in array 1.
    // Bands other than 2 keep their 9e-3.
    data->CopyBandFrom(&other, 2, nullptr);
    EXPECT_EQ(*mine->GetClfValuePtr(2, 0), 2e-3);  // Plate2 -> Plate1 from the other's array 1
    EXPECT_EQ(*mine->GetClfValuePtr(2, 1), 1e-3);
    EXPECT_EQ(*mine->GetClfValuePtr(1, 0), 9e-3);
    // Neither this group nor its spectrum existed in data, so copying one band has created both.
    // The bands that were not copied start at 0.0.
    CHSEAClfFunction* copied = data->FindClf("Plate3-F", "Cav1-", -1, "Plate3", FALSE);
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(*copied->GetClfValuePtr(2, 0), 3e-3);
    EXPECT_EQ(*copied->GetClfValuePtr(1, 0), 0.0);

    // Merging carries over every band, so band 1, which the single-band copy left alone, now has
    // the other's values as well, again swapped for mine.
    data->MergeFrom(&other, nullptr);
    EXPECT_EQ(*mine->GetClfValuePtr(1, 0), 2e-3);
    EXPECT_EQ(*copied->GetClfValuePtr(1, 1), 4e-3);
    data->MergeFrom(data, nullptr);  // nothing
}

TEST_F(GClfs, TextAndArchiveRoundTrips) {
    // One spectrum each at the top level, in a named group and in the common group, so the round
    // trips cover all three places.
    Put(data, "Plate1-F", "Plate2-F", 1e-3, 2e-3);
    Put(data->CreateGroup("Plate3-F"), "Plate3-F", "Cav1-", 3e-3, 4e-3);
    Put(data->GetCommonGroup(), "Cav1-", "Cav2-", 5e-3, 6e-3);

    CString path = CreateTempFile("gclf");
    {
        // The inner block closes the file, so that what was written is complete before it is
        // opened for reading.
        CStdioFile file(path, CFile::modeCreate | CFile::modeWrite);
        ASSERT_EQ(data->WriteText(file), 1);
        // The leading line break supplies the empty line that ends the CLF text. The heading after
        // it stands for a following section that ReadText must leave for the next reader.
        file.WriteString("\n#Source Subsystems\n");
    }
    CGClfData read(nullptr, &bands);
    {
        CStdioFile file(path, CFile::modeRead);
        ASSERT_EQ(read.ReadText(file), 1);
        CString rest;
        file.ReadString(rest);
        EXPECT_EQ(rest, "#Source Subsystems");  // the text ends at its empty line
    }
    EXPECT_EQ(read.GetName(), "Global CLFs");
    EXPECT_EQ(read.GetClf("Plate2-F", "Plate1-F", 3, -1, nullptr), 2e-3);
    // The pair is asked for in reverse of the order in which it was stored, so a wrong direction
    // after reading would give 3e-3.
    EXPECT_EQ(read.GetClf("Cav1-", "Plate3-F", 0, -1, "Plate3"), 4e-3);
    EXPECT_EQ(read.GetClf("Cav2-", "Cav1-", 1, -1, nullptr), 6e-3);
    EXPECT_EQ(read.FindClf("Cav2-", "Cav1-", -1, nullptr, TRUE)->GetID(), kKindConnectedClf);
    EXPECT_EQ(*read.FindClf("Cav2-", "Cav1-", -1, nullptr, TRUE)->GetFrequencyPtr(2), 800.0);

    // Only the name line: no children, success.
    {
        // modeCreate empties the file of the first part, so the name line is all there is to read.
        CStdioFile file(path, CFile::modeCreate | CFile::modeWrite);
        file.WriteString("[Global CLFs]\n");
    }
    CGClfData bare(nullptr, &bands);
    {
        CStdioFile file(path, CFile::modeRead);
        EXPECT_EQ(bare.ReadText(file), 1);
    }
    // Reading does not create the common group when the text has no entry for it.
    EXPECT_EQ(bare.GetChildCount(), 0);
    std::remove(path);

    // Archive.
    auto* loaded = static_cast<CGClfData*>(dstest::LoadObject(dstest::StoreObject(data), RUNTIME_CLASS(CGClfData)));
    ASSERT_NE(loaded, nullptr);
    // No band set is passed in when the object is loaded, so the bands have to come from the
    // archive itself.
    EXPECT_TRUE(loaded->GetBandSet()->IsEqual(bands));
    EXPECT_EQ(loaded->GetClf("Cav1-", "Plate3-F", 2, -1, "Plate3"), 4e-3);
    // The parent link of a loaded group must lead to the new object.
    EXPECT_EQ(loaded->FindGroup("Plate3", FALSE)->GetParent(), loaded);
    loaded->InternalRelease();
}

TEST_F(GClfs, SchemaZeroBuildsTheBandsFromDomainStartAndEnd) {
    dstest::ArchiveBytes a;
    // The bytes are laid out by hand in the order in which loading reads them. This form carries a
    // domain and the two limits 500 and 1000 but no list of bands, so the four bands 500, 630, 800
    // and 1000 have to be worked out from them. The group follows after the limits.
    a.NewClass("CGClfData", 0).Element("Global CLFs", kKindGlobalClfs, 1).Dword(0).Double(500).Double(1000);
    a.NewClass("CGClfGroup", 1).Element("Plate1", kKindGlobalClfGroup, 0);
    auto* loaded = static_cast<CGClfData*>(dstest::LoadObject(a.b, RUNTIME_CLASS(CGClfData)));
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->GetBandCount(), 4);
    EXPECT_EQ(loaded->GetBandSet()->GetFrequency(3), 1000.0);
    EXPECT_NE(loaded->FindGroup("Plate1", FALSE), nullptr);
    loaded->InternalRelease();
}

TEST_F(GClfs, Automation) {
    Put(data, "Plate1-F", "Plate2-F", 1e-3, 2e-3);
    IDispatch* p = data->GetIDispatch(FALSE);

    // Automation takes the subsystem names without their suffix, so Plate1 finds the spectrum of
    // Plate1-F. A floating-point band is a centre frequency and an integer is a band number:
    // 1000.0 means band 3, while L(1) means band 1.
    CallResult r = Get(p, "GlobalClf", {S("Plate1"), S("Plate2"), D(1000.0)});
    ASSERT_EQ(r.hr, S_OK);
    EXPECT_EQ(r.result.dblVal, 1e-3);
    r = Get(p, "GlobalClf", {S("Plate2"), S("Plate1"), L(1)});
    EXPECT_EQ(r.result.dblVal, 2e-3);
    // Leaving out the band, or passing -1, asks for all bands as an array. A pair without a
    // spectrum still gives an array of full length, filled with kNo.
    r = Get(p, "GlobalClf", {S("Plate1"), S("Cav1"), Missing()});
    EXPECT_EQ(DoubleArray(r.result), std::vector<double>(4, kNo));
    r = Get(p, "GlobalClf", {S("Plate1"), S("Plate2"), L(-1)});
    EXPECT_EQ(DoubleArray(r.result).size(), 4u);
    EXPECT_EQ(Call(p, "GetClf", {S("Plate1"), S("Cav1"), L(0), Missing()}).result.dblVal, kNo);
    // Unlike GlobalClf, this member returns an empty variant for a pair without a spectrum, and
    // GetClfData returns a null object.
    EXPECT_EQ(Call(p, "GetClfArray", {S("Plate1"), S("Cav1"), Missing()}).result.vt, VT_EMPTY);
    EXPECT_EQ(Call(p, "GetClfData", {S("Plate1"), S("Cav1"), Missing()}).Dispatch(), nullptr);
    // Only band 2 of the direction from Plate2 to Plate1 becomes zero. The result is compared with
    // VARIANT_TRUE because that is -1, not 1.
    EXPECT_EQ(Call(p, "Disconnect", {S("Plate2"), S("Plate1"), L(2)}).result.boolVal, VARIANT_TRUE);
    EXPECT_EQ(data->GetClf("Plate2-F", "Plate1-F", 2, -1, nullptr), 0.0);

    // Without a data set above it, Add gives nothing; a group for AddClfData must be a subsystem
    // or the common group.
    EXPECT_EQ(Call(p, "Add", {S("Plate1"), S("Cav1")}).Dispatch(), nullptr);
    EXPECT_EQ(Get(p, "SrcGroup", {S("Plate1")}).Dispatch(), nullptr);

    // The type of the band decides the error: 1001.0 is no band centre and fails like an unknown
    // name, 4 is out of range, and a text has the wrong type. GetClf returns a single value and
    // refuses band -1, which GlobalClf accepts as all bands. The group is argument 4 of GetClf but
    // argument 3 of GetClfArray, which has no band.
    ExpectErrors(p, {
        {"unknown source", "GlobalClf", DISPATCH_PROPERTYGET, {S("Nope"), S("Plate1"), Missing()}, 2, 1},
        {"unknown receiver", "GetClf", DISPATCH_METHOD, {S("Plate1"), S("Nope"), L(0), Missing()}, 2, 2},
        {"no band centre", "GlobalClf", DISPATCH_PROPERTYGET, {S("Plate1"), S("Plate2"), D(1001.0)}, 2, 3},
        {"band beyond", "GlobalClf", DISPATCH_PROPERTYGET, {S("Plate1"), S("Plate2"), L(4)}, 3, 3},
        {"band not a number", "GlobalClf", DISPATCH_PROPERTYGET, {S("Plate1"), S("Plate2"), S("x")}, 5, 3},
        {"GetClf band below", "GetClf", DISPATCH_METHOD, {S("Plate1"), S("Plate2"), L(-1), Missing()}, 3, 3},
        {"GetClf group", "GetClf", DISPATCH_METHOD, {S("Plate1"), S("Plate2"), L(0), L(3)}, 5, 4},
        {"GetClfArray group", "GetClfArray", DISPATCH_METHOD, {S("Plate1"), S("Plate2"), L(3)}, 5, 3},
        {"AddClfData group", "AddClfData", DISPATCH_METHOD, {S("Plate1"), S("Plate2"), S("Nope")}, 2, 3},
        {"Disconnect band", "Disconnect", DISPATCH_METHOD, {S("Plate1"), S("Plate2"), S("x")}, 5, 3},
    });

    // Through the dual interface.
    IGClfData* dual = nullptr;
    ASSERT_EQ(p->QueryInterface(IID_IGClfData, reinterpret_cast<void**>(&dual)), S_OK);
    VARIANT v;
    VariantInit(&v);
    COleVariant band(1000.0);
    // Input strings stay with the caller under COM rules, so all three are freed at the end,
    // including the one used in the failing call.
    BSTR a = AfxAllocBstr("Plate1"), b = AfxAllocBstr("Plate2"), bad = AfxAllocBstr("Nope");
    EXPECT_EQ(dual->get_GlobalClf(a, b, band, &v), S_OK);
    EXPECT_EQ(v.dblVal, 1e-3);
    // The unknown source listed with error 2 in the table above arrives here as the HRESULT
    // 0x80040202.
    EXPECT_EQ(dual->get_GlobalClf(bad, b, band, &v), static_cast<HRESULT>(0x80040202));
    SysFreeString(a);
    SysFreeString(b);
    SysFreeString(bad);
    dual->Release();
}

}  // namespace
