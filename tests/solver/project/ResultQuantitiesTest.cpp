// Quantities of a result: energies, ratios and levels against hand-computed values, levels of
// subsystems without energy, and the result's automation members with their argument checks.
#include <gtest/gtest.h>

#include <cmath>

#include "ModelTestUtil.h"
#include "ResultTestUtil.h"
#include "core/ElementKinds.h"
#include "core/GfxCalc.h"
#include "core/HSEAFunction.h"
#include "platform/com/OleSafeArray.h"

using namespace result_test;
using namespace model_test;

namespace {

// Tests compare against this with EXPECT_EQ, since a quantity that does not exist comes back as
// exactly this number and not as an approximation of it.
constexpr double F_ResultQuantities = CGfxCalc::NoValue;

// The array as an argument; the detached array is given back.
COleVariant ArrayArgument(COleSafeArray& array) {
    // Detach moves the array out of the wrapper, so this function must free it. The COleVariant
    // takes its own copy first; clearing before that copy would hand the test an empty argument.
    VARIANT v = array.Detach();
    COleVariant argument(v);
    VariantClear(&v);
    return argument;
}

// The modal energies are written by hand instead of being solved, so every expected number can be
// worked out from the tables in SetUp. Tests that need solved energies must set an input power and
// update themselves.
class ResultQuantitiesTest : public ResultFixture {
protected:
    void SetUp() override {
        ResultFixture::SetUp();
        // The last number is the mass of a shell or the volume of a cavity. P2 gets mass 0 on
        // purpose: it still has energy, but no vibration level can be formed from it.
        AddImported({{"P1", 1, 10}, {"P2", 1, 0}, {"Room", 6, 50}});
        model = AddModel({"P1-F", "P2-F", "Room-"}, {500, 1000});
        // Energy is modal density times modal energy, so P1 in band 0 holds 2.0 · 0.25 = 0.5 and
        // the room 4.0 · 0.25 = 1.
        const double n[] = {2.0, 1.0, 4.0};
        for (int b = 0; b < 2; ++b)
            for (int i = 0; i < 3; ++i) {
                SetModalDensity(model, b, i, n[i]);
                AddDlf(model, b, i, 0.01);
            }
        // Only P1 and the room are coupled, in both bands; P2 stays on its own.
        Couple(model, 0, 0, 2, 0.001);
        Couple(model, 1, 0, 2, 0.001);
        model->SetConnectionInfo(&project->GetSubsystemTable());
        result = new CHSEAResultData(model, "P1", "R", project);
        project->AddChild(result);
        // Band 0: E = 0.5 (P1), 0 (P2), 1 (Room); band 1: the room is silent.
        const double e[2][3] = {{0.25, 0.0, 0.25}, {0.25, 0.5, 0.0}};
        for (int b = 0; b < 2; ++b)
            for (int i = 0; i < 3; ++i) *result->GetModalEnergy(FALSE)->GetValuePtr(b, i) = e[b][i];
    }
    // FALSE asks for the pointer without an added reference, so the tests must not release it.
    IDispatch* Dispatch() { return result->GetIDispatch(FALSE); }

    CSEAModelData* model = nullptr;
    CHSEAResultData* result = nullptr;
};

TEST_F(ResultQuantitiesTest, KnownValues) {
    EXPECT_EQ(result->GetEnergy("P1-F", 0, FALSE), 0.5);
    EXPECT_NEAR(result->GetEnergy("P1-F", 0, TRUE), -3.010299956639812, 1e-12);
    // The ratio is the second subsystem over the first: 1.0 / 0.5 = 2. In band 1 the silent room
    // is the numerator, which gives a true 0 and not a missing value.
    EXPECT_EQ(result->GetEnergyRatio("P1-F", "Room-", 0, FALSE), 2.0);
    EXPECT_EQ(result->GetEnergyRatio("P1-F", "Room-", 1, FALSE), 0.0);  // no energy in the room
    EXPECT_EQ(result->GetEnergy("Nope-F", 0, FALSE), F_ResultQuantities);
    EXPECT_EQ(result->GetCalcModalEnergyRatio("P1-F", "P2-F", 1, FALSE), 2.0);
    // Here the silent room is the divisor, so there is no ratio at all.
    EXPECT_EQ(result->GetCalcModalEnergyRatio("Room-", "P1-F", 1, FALSE), F_ResultQuantities);  // e of the room is 0

    // SPL with ρc² = 1.21 · 343², re 20 µPa; vibration level re 1 (m/s)².
    CHSEAFunction* pSpl = result->CalcSoundPressureLevel("Room-", TRUE);
    ASSERT_NE(pSpl, nullptr);
    // p² = 1.0 · 142355.29 / 50 = 2847.1 Pa²; divided by (20 µPa)² = 4e-10 this is 7.118e12, or
    // 128.52 dB.
    EXPECT_NEAR(*pSpl->GetValuePtr(0), 128.5234361473801, 1e-9);
    CHSEAFunction* pVib = result->CalcVibrationLevel("P1-F", TRUE);
    ASSERT_NE(pVib, nullptr);
    // v² = 0.5 / 10 = 0.05, and 10 · log10(0.05) = -13.01 dB.
    EXPECT_NEAR(*pVib->GetValuePtr(0), -13.010299956639812, 1e-9);
    EXPECT_EQ(pSpl->GetID(), kKindSoundPressureLevel);
    EXPECT_EQ(pVib->GetID(), kKindVibrationLevel);
    // Asked again with attach, the same child is recomputed.
    EXPECT_EQ(result->CalcSoundPressureLevel("Room-", TRUE), pSpl);

    // A silent room has no level, shown as an empty cell, not as infinitely loud.
    EXPECT_EQ(*pSpl->GetValuePtr(1), F_ResultQuantities);
    // Row 0 is the header, so band 1 stands in row 2.
    EXPECT_EQ(pSpl->GetCellText(2, 1, 0, 2), CString());
    EXPECT_EQ(pSpl->GetCellText(1, 1, 0, 2), CString("128.52"));

    // Names that are no cavity or shell, and a shell without mass.
    Messages().clear();
    EXPECT_EQ(result->CalcSoundPressureLevel("P1-F", TRUE), nullptr);
    EXPECT_EQ(result->CalcVibrationLevel("P2-F", TRUE), nullptr);
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_EQ(Messages()[0].first, 8029u);
    EXPECT_EQ(Messages()[1].first, 8027u);

    // Without attach the function knows its parent but is not in the child list, so the caller
    // holds it and must release it.
    CHSEAFunction* pEnergy = result->CalcEnergy("Room-", FALSE);
    ASSERT_NE(pEnergy, nullptr);
    EXPECT_EQ(*pEnergy->GetValuePtr(0), 1.0);
    EXPECT_EQ(pEnergy->GetParent(), result);
    EXPECT_EQ(result->GetChildList().FindIndex(pEnergy), -1);
    pEnergy->ExternalRelease();
    CHSEAFunction* pRatio = result->CalcEnergyRatio("P1-F", "Room-");
    ASSERT_NE(pRatio, nullptr);
    EXPECT_EQ(*pRatio->GetValuePtr(0), 2.0);
    EXPECT_EQ(result->CalcEnergyRatio("P1-F", "Room-"), pRatio);
}

TEST_F(ResultQuantitiesTest, AutomationValues) {
    IDispatch* p = Dispatch();
    // 1000.0 is the centre of band 1; the integer 1000 would be a band index.
    CallResult r = Call(p, "GetEnergy", {S("Room"), D(1000.0)});
    ASSERT_EQ(r.hr, S_OK);
    EXPECT_EQ(r.result.vt, VT_R8);
    EXPECT_EQ(r.result.dblVal, 0.0);
    r = Call(p, "GetEnergy", {S("Room"), L(0)});
    EXPECT_EQ(r.result.dblVal, 1.0);
    // Leaving out the band returns all bands as one array, in band order.
    r = Call(p, "GetEnergy", {S("Room")});
    EXPECT_EQ(DoubleArray(r.result), (std::vector<double>{1.0, 0.0}));
    // Real negative levels come back as they are; a missing value as VT_EMPTY.
    r = Call(p, "GetVibrationLevel", {S("P1"), L(0)});
    ASSERT_EQ(r.hr, S_OK);
    EXPECT_NEAR(r.result.dblVal, -13.010299956639812, 1e-9);
    r = Call(p, "GetSoundPressureLevel", {S("Room"), D(1000.0)});
    ASSERT_EQ(r.hr, S_OK);
    EXPECT_EQ(r.result.vt, VT_EMPTY);
    r = Call(p, "GetSoundPressureLevel", {S("Room")});
    // An array of doubles has no empty element, so the missing level appears as the sentinel here.
    EXPECT_EQ(DoubleArray(r.result).at(1), F_ResultQuantities);
    r = Call(p, "GetEnergy", {S("P1"), L(0), B(true)});
    EXPECT_NEAR(r.result.dblVal, -3.010299956639812, 1e-12);
    // First the room, then P1: 0.5 / 1.0 = 0.5, which is -3.01 dB.
    r = Call(p, "GetEnergyRatio", {S("Room"), S("P1"), L(0), B(true)});
    EXPECT_NEAR(r.result.dblVal, -3.010299956639812, 1e-12);
    r = Call(p, "GetCalcModalEnergyRatio", {S("P2"), S("P1"), L(1), B(true)});
    EXPECT_NEAR(r.result.dblVal, -3.010299956639812, 1e-12);
    r = Call(p, "GetCalcModalEnergyRatio", {S("Room"), S("P1"), L(1)});
    EXPECT_EQ(r.result.vt, VT_ERROR);
    EXPECT_EQ(r.result.scode, 87);
    // Levels asked without keeping them leave nothing behind; with keep they stay.
    const int nChildren = result->GetChildCount();
    Call(p, "GetSoundPressureLevel", {S("Room"), L(0)});
    EXPECT_EQ(result->GetChildCount(), nChildren);
    // The third argument means "keep" for the level methods, but "in dB" for GetEnergy above.
    Call(p, "GetSoundPressureLevel", {S("Room"), L(0), B(true)});
    EXPECT_EQ(result->GetChildCount(), nChildren + 1);
    // Properties.
    EXPECT_EQ(Put(p, "MainInputPowerSubsystem", {S("Room")}).hr, S_OK);
    EXPECT_EQ(result->GetSourceSubsystem(), CString("Room"));
    r = Get(p, "InputPowerSubsystems", {B(true)});
    ASSERT_NE(r.Dispatch(), nullptr);
    EXPECT_EQ(BstrToString(Get(r.Dispatch(), "Item", {L(0)}).result.bstrVal), CString("Room"));
    EXPECT_EQ(Get(p, "SEAModelData").Dispatch(), model->GetIDispatch(FALSE));
}

TEST_F(ResultQuantitiesTest, AutomationArgumentErrors) {
    IDispatch* p = Dispatch();
    COleSafeArray shortFlags;
    VARIANT_BOOL one[] = {VARIANT_TRUE};
    // One flag for a model of two bands: the type is right and only the length is wrong.
    shortFlags.CreateOneDim(VT_BOOL, 1, one);
    COleVariant shortArray = ArrayArgument(shortFlags);
    COleSafeArray numbers;
    double two[] = {1.0, 0.0};
    // Two elements match the band count, so only the element type can cause the refusal.
    numbers.CreateOneDim(VT_R8, 2, two);
    COleVariant numberArray = ArrayArgument(numbers);
    // The two numbers closing each case are the expected error code and the position of the
    // argument at fault, counted from 1; 0 means no argument is to blame.
    ExpectErrors(p, {
        {"real that is no band centre", "GetEnergy", DISPATCH_METHOD, {S("P1"), D(999.0)}, 2, 2},
        {"band index 1000", "GetEnergy", DISPATCH_METHOD, {S("P1"), L(1000)}, 3, 2},
        {"band -1", "GetEnergy", DISPATCH_METHOD, {S("P1"), L(-1)}, 3, 2},
        {"text for a band", "GetEnergy", DISPATCH_METHOD, {S("P1"), S("x")}, 5, 2},
        {"unknown subsystem", "GetEnergy", DISPATCH_METHOD, {S("Nope")}, 2, 1},
        {"flag of another type", "GetEnergy", DISPATCH_METHOD, {S("P1"), L(0), S("yes")}, 5, 3},
        {"flag index -1", "UpdateDataFlag", DISPATCH_PROPERTYGET, {L(-1)}, 3, 1},
        {"flag index beyond", "UpdateDataFlag", DISPATCH_PROPERTYGET, {L(2)}, 3, 1},
        {"flags of the wrong length", "UpdateData", DISPATCH_METHOD, {B(true), shortArray}, 2, 2},
        {"flags that are no Booleans", "UpdateData", DISPATCH_METHOD, {B(true), numberArray}, 5, 2},
        {"first argument no Boolean", "UpdateData", DISPATCH_METHOD, {S("x")}, 5, 1},
        {"unknown main subsystem", "MainInputPowerSubsystem", DISPATCH_PROPERTYPUT, {S("Nope")}, 2, 1},
        {"global CLFs", "GlobalClfs", DISPATCH_PROPERTYGET, {}, 6, 0},
    });
    // Nothing changed by the refused calls.
    EXPECT_EQ(result->GetSourceSubsystem(), CString("P1"));
}

TEST_F(ResultQuantitiesTest, UpdateDataSetsTheFlagsAndSolves) {
    IDispatch* p = Dispatch();
    ASSERT_TRUE(result->SetUnitInputPower("P1-F"));
    COleSafeArray flags;
    VARIANT_BOOL both[] = {VARIANT_FALSE, VARIANT_TRUE};
    flags.CreateOneDim(VT_BOOL, 2, both);
    CallResult r = Call(p, "UpdateData", {B(true), ArrayArgument(flags)});
    ASSERT_EQ(r.hr, S_OK);
    EXPECT_EQ(r.result.boolVal, VARIANT_TRUE);
    // Band 1 was solved: the room has energy now; the flags are cleared.
    EXPECT_GT(result->GetEnergy("Room-", 1, FALSE), 0.0);
    EXPECT_EQ(result->GetUpdateDataFlag(1), 0);
    EXPECT_EQ(Get(p, "UpdateDataFlag", {L(1)}).result.boolVal, VARIANT_FALSE);
}

TEST_F(ResultQuantitiesTest, WithoutModel) {
    // FALSE keeps the removed model alive, which lets the end of the test add it back.
    project->RemoveChild(model, FALSE);
    EXPECT_EQ(result->GetEnergy("P1-F", 0, FALSE), F_ResultQuantities);
    EXPECT_EQ(result->GetDirectClf("P1-F", "Room-", 0), F_ResultQuantities);
    EXPECT_FALSE(result->Update(FALSE));
    CallResult r = Call(Dispatch(), "GetEnergy", {S("P1"), L(0)});
    ASSERT_EQ(r.hr, S_OK);
    // Through automation a missing model is no error: the call succeeds and the value is empty.
    EXPECT_EQ(r.result.vt, VT_EMPTY);
    project->AddChild(model);
}

} // namespace

namespace {

TEST_F(ResultQuantitiesTest, DualInterface) {
    IHSEAResultData* pDual = nullptr;
    ASSERT_EQ(Dispatch()->QueryInterface(IID_IHSEAResultData, reinterpret_cast<void**>(&pDual)), S_OK);
    VARIANT_BOOL flag = VARIANT_TRUE;
    // The same index -1 that the table of argument errors expects as code 3 arrives here as the
    // HRESULT itself.
    EXPECT_EQ(pDual->get_UpdateDataFlag(-1, &flag), static_cast<HRESULT>(0x80040203));
    EXPECT_EQ(pDual->Reserved(), static_cast<HRESULT>(0x80040206));
    EXPECT_EQ(pDual->put_UpdateDataFlag(1, VARIANT_TRUE), S_OK);
    EXPECT_EQ(result->GetUpdateDataFlag(1), 1);
    // Declared in the reverse of the order in which GetEnergy takes them: the band comes before
    // the dB flag.
    COleVariant level = B(false), band = L(0);
    VARIANT value;
    VariantInit(&value);
    BSTR name = AfxAllocBstr(CString("Room"));
    EXPECT_EQ(pDual->GetEnergy(name, band, level, &value), S_OK);
    EXPECT_EQ(value.dblVal, 1.0);
    SysFreeString(name);
    ISupportErrorInfo* pInfo = nullptr;
    ASSERT_EQ(Dispatch()->QueryInterface(IID_ISupportErrorInfo, reinterpret_cast<void**>(&pInfo)), S_OK);
    EXPECT_EQ(pInfo->InterfaceSupportsErrorInfo(IID_IHSEAResultData), S_OK);
    // Each successful QueryInterface added a reference, so both pointers are released here.
    pInfo->Release();
    pDual->Release();
}

} // namespace
