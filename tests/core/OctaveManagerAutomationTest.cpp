// The band set through automation: created by ProgID, driven late-bound and through
// IOctaveManager, with its argument errors.
#include <gtest/gtest.h>

#include "AutomationClient.h"
#include "core/GfxCalc.h"
#include "core/MElement.h"
#include "core/OctaveManager.h"
#include "platform/com/ErrorInfo.h"
#include "platform/com/OleObjectFactory.h"

namespace {

// The caller owns the returned reference and must release it. The checks are EXPECT because
// ASSERT_ macros need a void function, so a failed creation still returns, with a null pointer.
IOctaveManager* CreateByProgID() {
    CLSID clsid{};
    EXPECT_EQ(CLSIDFromProgID(u"KELVOR.OctaveManager", &clsid), S_OK);
    EXPECT_EQ(clsid, MakeGuid("{0CB311AE-844E-4C38-B50F-8A33CF530097}"));
    IOctaveManager* p = nullptr;
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IOctaveManager, reinterpret_cast<void**>(&p)), S_OK);
    return p;
}

}  // namespace

TEST(OctaveManagerAutomation, CreatableByProgIDAndDrivenLateBound) {
    IOctaveManager* a = CreateByProgID();
    IOctaveManager* b = CreateByProgID();
    // A failed creation does not stop the helper, so the test has to stop here before either
    // pointer is used.
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);  // a new band set for every request

    for (double f : {100.0, 125.0, 160.0, 200.0})
        EXPECT_EQ(Call(a, "AddFreq", {COleVariant(f), COleVariant(f * 0.89), COleVariant(f * 1.12)}).hr, S_OK);
    EXPECT_EQ(Get(a, "FreqCount").Long(), 4);
    EXPECT_EQ(Get(a, "Freq", {L(1)}).result.dblVal, 125.0);
    // 112 - 89 = 23 carries rounding error, so the width is compared within a few units in the
    // last place, while stored centres must match exactly.
    EXPECT_DOUBLE_EQ(Get(a, "BandWidth", {L(0)}).result.dblVal, 100.0 * (1.12 - 0.89));
    EXPECT_EQ(Get(a, "StartFreq").result.dblVal, 100.0);
    EXPECT_EQ(Get(a, "EndFreq").result.dblVal, 200.0);
    // The search wants the exact centre: 161 lies inside the 160 band, 142.4 to 179.2, and still
    // gives -1.
    EXPECT_EQ(Call(a, "Index", {COleVariant(160.0)}).Long(), 2);
    EXPECT_EQ(Call(a, "Index", {COleVariant(161.0)}).Long(), -1);
    EXPECT_EQ(Put(a, "DomainType", {L(7)}).hr, S_OK);
    EXPECT_EQ(Get(a, "DomainType").Long(), 7);

    // DeleteFreq: a real is a centre, an integer an index.
    EXPECT_EQ(Call(a, "DeleteFreq", {COleVariant(125.0)}).hr, S_OK);
    // Index 2 counts in the list already shortened to 100, 160, 200, so this removes 200 and
    // leaves 160 at index 1.
    EXPECT_EQ(Call(a, "DeleteFreq", {L(2)}).hr, S_OK);
    EXPECT_EQ(Get(a, "FreqCount").Long(), 2);
    EXPECT_EQ(Get(a, "Freq", {L(1)}).result.dblVal, 160.0);

    // Copy from another band set, given as its dual pointer.
    EXPECT_EQ(Call(b, "Copy", {Obj(a)}).hr, S_OK);
    EXPECT_EQ(Get(b, "FreqCount").Long(), 2);
    EXPECT_EQ(Get(b, "DomainType").Long(), 7);
    EXPECT_EQ(Call(a, "DeleteAll").hr, S_OK);
    EXPECT_EQ(Get(a, "FreqCount").Long(), 0);
    EXPECT_EQ(Get(a, "StartFreq").result.dblVal, CGfxCalc::NoValue);

    a->Release();
    b->Release();
}

TEST(OctaveManagerAutomation, ArgumentErrors) {
    COctaveManager* bands = new COctaveManager;
    bands->AddBand(1000, 891, 1122);
    bands->AddBand(1250, 1122, 1413);
    COctaveManager* other = new COctaveManager;
    // FALSE takes no extra reference, so d is not released and is valid only while bands lives.
    IDispatch* d = bands->GetIDispatch(FALSE);
    struct Case {
        const char* what;
        const char* member;
        WORD kind;
        std::vector<COleVariant> args;
        WORD code;
    } cases[] = {
        {"freq -1", "Freq", DISPATCH_PROPERTYGET, {L(-1)}, 3},
        {"freq count", "Freq", DISPATCH_PROPERTYGET, {L(2)}, 3},
        {"lower", "LowerFreq", DISPATCH_PROPERTYGET, {L(2)}, 3},
        {"upper", "UpperFreq", DISPATCH_PROPERTYGET, {L(-5)}, 3},
        {"width", "BandWidth", DISPATCH_PROPERTYGET, {L(9)}, 3},
        {"delete absent centre", "DeleteFreq", DISPATCH_METHOD, {COleVariant(999.0)}, 2},
        {"delete index", "DeleteFreq", DISPATCH_METHOD, {L(2)}, 3},
        {"delete text", "DeleteFreq", DISPATCH_METHOD, {COleVariant("1000")}, 5},
        {"copy null", "Copy", DISPATCH_METHOD, {Obj(nullptr)}, 4},
    };
    for (const auto& c : cases) {
        CallResult r = Invoke(d, c.member, c.kind, c.args);
        EXPECT_EQ(r.hr, DISP_E_EXCEPTION) << c.what;
        EXPECT_EQ(r.wCode, c.code) << c.what;
        // In each of these cases the bad argument is the first, and the message must name its
        // position.
        EXPECT_NE(r.description.find('1'), std::string::npos) << c.what << ": " << r.description;
    }
    EXPECT_EQ(bands->GetCount(), 2);  // nothing changed

    // Through the dual interface the client sees 0x80040200 + code, with error information.
    IOctaveManager* dual = nullptr;
    ASSERT_EQ(d->QueryInterface(IID_IOctaveManager, reinterpret_cast<void**>(&dual)), S_OK);
    double f = 0;
    // Two bands give indexes 0 and 1, so 5 fails with code 3. The cast is needed because the
    // literal is unsigned and HRESULT is signed.
    EXPECT_EQ(dual->get_Freq(5, &f), static_cast<HRESULT>(0x80040203));
    IErrorInfo* info = nullptr;
    // GetErrorInfo hands over the thread's error object and clears it, so it is read before
    // another failing call can replace it, and the reader releases it.
    ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
    GUID guid{};
    info->GetGUID(&guid);
    EXPECT_EQ(guid, IID_IOctaveManager);
    info->Release();
    EXPECT_EQ(dual->get_Freq(1, &f), S_OK);
    EXPECT_EQ(f, 1250.0);
    VARIANT item;
    VariantInit(&item);
    // The variant's type picks the meaning: as VT_R8, 1000 is a centre and is found; as an integer
    // it would be an index far outside the two bands.
    item.vt = VT_R8;
    item.dblVal = 1000.0;
    EXPECT_EQ(dual->DeleteFreq(item), S_OK);
    LONG n = 0;
    EXPECT_EQ(dual->get_FreqCount(&n), S_OK);
    EXPECT_EQ(n, 1);

    ISupportErrorInfo* support = nullptr;
    ASSERT_EQ(d->QueryInterface(IID_ISupportErrorInfo, reinterpret_cast<void**>(&support)), S_OK);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IOctaveManager), S_OK);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IDispatch), S_FALSE);
    support->Release();

    // Copy from something that is not a band set: error 5.
    CMElement* element = new CMElement("Plate", nullptr, 3);
    // A valid object of the wrong class gives code 5, unlike the null object above, which gives 4.
    EXPECT_EQ(Call(d, "Copy", {Obj(element->GetIDispatch(FALSE))}).wCode, 5);
    element->ExternalRelease();
    // other has no bands, so a count of 0 shows that Copy replaces the contents instead of
    // appending.
    EXPECT_EQ(dual->Copy(other->GetIDispatch(FALSE)), S_OK);
    EXPECT_EQ(bands->GetCount(), 0);

    // dual came from QueryInterface with its own reference; the two objects still hold the one
    // from new, which ExternalRelease gives up.
    dual->Release();
    other->ExternalRelease();
    bands->ExternalRelease();
}
