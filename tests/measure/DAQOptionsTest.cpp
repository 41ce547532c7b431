/*
 * Checks the options object and its calculation matrix from several sides: values read from and
 * saved to the registry, archives of the current and older schemas, refusal of damaged matrix
 * sizes, and automation calls. The tests that build options set up the test context first, then
 * the key fixture, then the options, because the fixture asks for the key path and the options
 * constructor reads that key. Destruction runs the other way, so the options are released before
 * the fixture deletes the key. Matrices are compared either cell by cell, as strings of digits, or
 * through their stored bytes.
 */
#include <gtest/gtest.h>

#include "core/AutomationClient.h"
#include "core/DataSetTestUtil.h"
#include "measure/DAQOptions.h"
#include "platform/com/ErrorInfo.h"
#include "platform/settings/Registry.h"
#include "support/TestContext.h"

namespace {

// The option key emptied, then holding only the given values.
struct OptionKeyFixture_DAQOptions {
    // Initialised before the constructor body, which already needs it; the tests therefore declare
    // their context ahead of this fixture.
    CString strPath = GetSystemContext().GetOptionsKeyPath();
    OptionKeyFixture_DAQOptions() { RegDeleteTree(HKEY_CURRENT_USER, strPath); }
    ~OptionKeyFixture_DAQOptions() { RegDeleteTree(HKEY_CURRENT_USER, strPath); }
    // A failed ASSERT leaves only this helper, and the calling test goes on.
    void SetString(const char* pszName, const char* pszValue) {
        HKEY hKey = nullptr;
        // Opens the key or creates it, so several values can be added in turn and the helper also
        // works right after the tree was deleted.
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKey(HKEY_CURRENT_USER, strPath, &hKey));
        // The size of a REG_SZ value includes the terminating null: "12.5" is written as 5 bytes.
        RegSetValueEx(hKey, pszName, 0, REG_SZ, reinterpret_cast<const BYTE*>(pszValue), DWORD(strlen(pszValue) + 1));
        RegCloseKey(hKey);
    }
    void SetDword(const char* pszName, DWORD dwValue) {
        HKEY hKey = nullptr;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKey(HKEY_CURRENT_USER, strPath, &hKey));
        RegSetValueEx(hKey, pszName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dwValue), sizeof dwValue);
        RegCloseKey(hKey);
    }
};

// Gives back the one reference the test holds, also when an ASSERT ends the test early. It must
// not be copied, since each copy would release that same reference.
struct ReleasedOptions_DAQOptions {
    CDAQOptions* p;
    ~ReleasedOptions_DAQOptions() {
        // The pointer can be null when a load or clone yields nothing; the ASSERT that reports
        // this returns through here.
        if (p) p->InternalRelease();
    }
    CDAQOptions* operator->() const { return p; }
};

// Bytes of an options object of an older schema: the items common to schemas 6 to 14.
dstest::ArchiveBytes OldOptionsHead(WORD schema) {
    dstest::ArchiveBytes a;
    a.NewClass("CDAQOptions", schema);
    a.Dword(1).Dword(0).Dword(1).Dword(1);           // IPMI[0], IPMI[1], CalcEnergyAuto, DlfCalcMethod
    a.Double(5.0).Dword(2).Dword(20).Double(0.0);    // HighPassFreq, start, end, band width
    a.Dword(0).Dword(2).Dword(1);                    // band type, window, mean method
    return a;
}

// Flattens the matrix to one digit per cell, excitation indices outside and response indices
// inside. A 2 by 4 matrix gives 8 x 8 = 64 digits, an empty one an empty string.
std::string CellsOf(const CCalcLPOption& lp) {
    std::string s;
    const int n = lp.GetSubsystemCount(), m = lp.GetLocalPointCount();
    for (int a = 0; a < n; a++)
        for (int p = 0; p < m; p++)
            for (int r = 0; r < n; r++)
                for (int q = 0; q < m; q++) s += char('0' + lp.GetCalcLP(a, p, r, q));
    return s;
}

} // namespace

TEST(DAQOptions, RegistryValuesOverrideTheDefaults) {
    kvtest::CTestContext context;
    OptionKeyFixture_DAQOptions key;
    // Has to be written before the options are created, since their constructor does the loading.
    key.SetString("DAQ_HighPass", "12.5");
    ReleasedOptions_DAQOptions o{new CDAQOptions};
    EXPECT_DOUBLE_EQ(12.5, o->HighPassFreq);
    EXPECT_EQ(1, o->MakeCalcLog);
    EXPECT_EQ(1, o->CalcImpedance);
    EXPECT_EQ(1, o->BandAveMethod);
    EXPECT_EQ(100, o->MovingAveFreq[3]);
    EXPECT_EQ(0, o->DlfCalcMethod);
    EXPECT_EQ(0, o->LPAveMethod[2]);
    double d = 0;
    EXPECT_TRUE(ReadDAQHighPassSetting(d));
    EXPECT_DOUBLE_EQ(12.5, d);

    // DWORDs are taken without range checks; -1 keeps the member; a missing high-pass is 0.
    RegDeleteTree(HKEY_CURRENT_USER, key.strPath);
    // Value names count from 1 and members from 0: DAQ_LPAveMethod3 lands in LPAveMethod[2].
    key.SetDword("DAQ_LPAveMethod3", 7);
    key.SetDword("DAQ_MakeCalcLog", 0xFFFFFFFF);
    key.SetDword("DAQ_MovingAvgFreq2", 250);
    o->LoadFromRegistry();
    EXPECT_EQ(7, o->LPAveMethod[2]);
    EXPECT_EQ(1, o->MakeCalcLog);
    EXPECT_EQ(250, o->MovingAveFreq[1]);
    EXPECT_DOUBLE_EQ(0.0, o->HighPassFreq);
    EXPECT_FALSE(ReadDAQHighPassSetting(d));
    // d still held 12.5 from the first read, so this shows that a failed read overwrites the
    // output with 0.
    EXPECT_EQ(0.0, d);

    // Saving writes what loading reads.
    o->HighPassFreq = 3.25;
    o->DataWindow = 2;
    EXPECT_TRUE(o->SaveHighPassSetting());
    EXPECT_TRUE(o->SaveWindowingSetting());
    // A second object reads the key afresh, so it can only have these values if both saves reached
    // the registry.
    ReleasedOptions_DAQOptions again{new CDAQOptions};
    EXPECT_DOUBLE_EQ(3.25, again->HighPassFreq);
    EXPECT_EQ(2, again->DataWindow);
    // A direct assignment is not checked; the automation property refuses the same 3.
    o->DataWindow = 3;
    EXPECT_EQ(CString("Unknown"), o->GetWindowingName());
}

TEST(CalcLPOption, ResizeKeepsTheOverlapAndEmptiesOnZero) {
    CCalcLPOption lp;
    EXPECT_EQ(0, lp.GetSubsystemCount());
    lp.Allocate(2, 16);
    lp.SetCalcLP(0, 3, 1, 5, 0);
    lp.SetCalcLP(1, 12, 0, 2, 0);  // point 12 lies beyond the new count
    // One dimension grows while the other shrinks, so kept cells move to new offsets; copying the
    // block as it stands would put them in the wrong places.
    lp.Resize(3, 10);
    ASSERT_EQ(3, lp.GetSubsystemCount());
    ASSERT_EQ(10, lp.GetLocalPointCount());
    int nZeros = 0;
    for (char c : CellsOf(lp)) nZeros += c == '0';
    // Of the 30 x 30 = 900 cells only the zero at (0, 3, 1, 5) survives; cells of the added
    // subsystem start at 1.
    EXPECT_EQ(1, nZeros);
    EXPECT_EQ(0, lp.GetCalcLP(0, 3, 1, 5));
    EXPECT_EQ(1, lp.GetCalcLP(2, 3, 1, 5));

    lp.Resize(0, 5);
    EXPECT_EQ(0, lp.GetSubsystemCount());
    // Zero subsystems also reset the point count; the 5 is not kept.
    EXPECT_EQ(0, lp.GetLocalPointCount());
    dstest::Bytes bytes = dstest::StoreObject(&lp);
    // The stored object ends with its two 32-bit counts, both 0, and no cells after them.
    EXPECT_EQ(dstest::Bytes({0, 0, 0, 0, 0, 0, 0, 0}), dstest::Bytes(bytes.end() - 8, bytes.end()));
}

TEST(DAQOptions, CurrentSchemaRoundTripsAndClonesKeepTheMatrix) {
    kvtest::CTestContext context;
    OptionKeyFixture_DAQOptions key;
    ReleasedOptions_DAQOptions o{new CDAQOptions};
    o->IPMI[2] = 1;
    o->HighPassFreq = 7.5;
    o->LPAveMethod[3] = 2;
    o->MovingAveFreq[2] = 40;
    o->ResizeCalcLP(4, 20);
    // Uses the last subsystem and the last point as excitation, so a wrong stride in storing or
    // copying would show.
    o->CalcLPOptions.SetCalcLP(3, 19, 2, 17, 0);
    const dstest::Bytes first = dstest::StoreObject(o.p);
    ReleasedOptions_DAQOptions loaded{static_cast<CDAQOptions*>(dstest::LoadObject(first, RUNTIME_CLASS(CDAQOptions)))};
    ASSERT_TRUE(loaded.p);
    // Comparing the stored bytes covers whatever the archive holds without naming each member.
    EXPECT_EQ(first, dstest::StoreObject(loaded.p));

    ReleasedOptions_DAQOptions clone{o->Clone()};
    ASSERT_TRUE(clone.p);
    EXPECT_EQ(4, clone->CalcLPOptions.GetSubsystemCount());
    EXPECT_EQ(20, clone->CalcLPOptions.GetLocalPointCount());
    EXPECT_EQ(0, clone->CalcLPOptions.GetCalcLP(3, 19, 2, 17));
    EXPECT_EQ(CellsOf(o->CalcLPOptions), CellsOf(clone->CalcLPOptions));
    EXPECT_EQ(first, dstest::StoreObject(clone.p));
}

TEST(DAQOptions, OlderSchemasFillWhatTheyHold) {
    kvtest::CTestContext context;
    OptionKeyFixture_DAQOptions key;
    // Schema 8: one moving-average item for the first two slots.
    dstest::ArchiveBytes v8 = OldOptionsHead(8);
    v8.Dword(1).Dword(250);
    ReleasedOptions_DAQOptions o8{static_cast<CDAQOptions*>(dstest::LoadObject(v8.b, RUNTIME_CLASS(CDAQOptions)))};
    ASSERT_TRUE(o8.p);
    EXPECT_EQ(250, o8->MovingAveFreq[0]);
    EXPECT_EQ(250, o8->MovingAveFreq[1]);
    // The archive has nothing for the last two slots, which show the 100 that loading from an
    // empty key gives.
    EXPECT_EQ(100, o8->MovingAveFreq[2]);
    EXPECT_EQ(100, o8->MovingAveFreq[3]);
    EXPECT_EQ(1, o8->BumpUpTDlfs);
    EXPECT_DOUBLE_EQ(5.0, o8->HighPassFreq);
    EXPECT_EQ(2, o8->DataWindow);
    EXPECT_EQ(0, o8->CalcLPOptions.GetSubsystemCount());

    // Schema 12: one switch per response point; response (1, 3) off.
    dstest::ArchiveBytes v12 = OldOptionsHead(12);
    v12.Dword(0).Dword(80).Dword(1).Dword(1).Dword(0).Dword(99);
    // The 0x100 is non-zero as a DWORD but has a low byte of 0, and it must load as off.
    for (int r = 0; r < 2; r++)
        for (int q = 0; q < 16; q++) v12.Dword(r == 1 && q == 3 ? 0x100 : 1);
    ReleasedOptions_DAQOptions o12{static_cast<CDAQOptions*>(dstest::LoadObject(v12.b, RUNTIME_CLASS(CDAQOptions)))};
    ASSERT_TRUE(o12.p);
    const CCalcLPOption& lp = o12->CalcLPOptions;
    ASSERT_EQ(2, lp.GetSubsystemCount());
    ASSERT_EQ(16, lp.GetLocalPointCount());
    // The old switches knew no excitation point, so loading repeats them for each of the 32
    // excitation points.
    for (int s = 0; s < 2; s++)
        for (int p = 0; p < 16; p++) {
            EXPECT_EQ(0, lp.GetCalcLP(s, p, 1, 3));
            EXPECT_EQ(1, lp.GetCalcLP(s, p, 1, 4));
            EXPECT_EQ(1, lp.GetCalcLP(s, p, 0, 3));
        }
    EXPECT_EQ(80, o12->MovingAveFreq[1]);
}

TEST(DAQOptions, DamagedMatricesAreRefusedBeforeAllocating) {
    // Four subsystems load with 20 points in the round trip, but 4 by 256 would need 1024 x 1024 =
    // 1,048,576 cells. The -1 is stored as 0xFFFFFFFF.
    for (auto [nSubsystems, nPoints] : {std::pair{5, 1}, std::pair{1, 257}, std::pair{4, 256}, std::pair{-1, 0x7FFFFFFF}}) {
        dstest::ArchiveBytes a;
        a.NewClass("CCalcLPOption", 0).Dword(DWORD(nSubsystems)).Dword(DWORD(nPoints)).Dword(0);
        EXPECT_THROW(dstest::LoadObject(a.b, RUNTIME_CLASS(CCalcLPOption)), CArchiveException) << nSubsystems;
    }
}

TEST(DAQOptionsAutomation, ChecksReachTheClientByEitherPath) {
    kvtest::CTestContext context;
    OptionKeyFixture_DAQOptions key;
    ReleasedOptions_DAQOptions o{new CDAQOptions};
    o->ResizeCalcLP(2, 4);
    // FALSE asks for the pointer without an added reference, so it is not released here and is
    // valid only while the options live.
    IDispatch* pOptions = o->GetIDispatch(FALSE);
    CallResult lp = Get(pOptions, "CalcLPOptions");
    ASSERT_EQ(S_OK, lp.hr);
    IDispatch* pLP = lp.Dispatch();
    ASSERT_NE(nullptr, pLP);
    EXPECT_EQ(2, Get(pLP, "SubsystemCount").Long());

    // CalcLP at (0, 0, 2, 0): code 3 for argument 3, nothing changed.
    CallResult bad = Put(pLP, "CalcLP", {L(0), L(0), L(2), L(0), B(false)});
    EXPECT_EQ(DISP_E_EXCEPTION, bad.hr);
    EXPECT_EQ(3, bad.wCode);
    EXPECT_EQ(std::string(64, '1'), CellsOf(o->CalcLPOptions));

    ICalcLPOptions* pDualLP = nullptr;
    ASSERT_EQ(S_OK, pLP->QueryInterface(IID_ICalcLPOptions, reinterpret_cast<void**>(&pDualLP)));
    // Clears the thread's error object, so the one fetched below must come from the next call.
    SetErrorInfo(0, nullptr);
    // The same code 3 arrives here as 0x80040200 + 3.
    EXPECT_EQ(HRESULT(0x80040203), pDualLP->put_CalcLP(0, 0, 2, 0, VARIANT_FALSE));
    IErrorInfo* pError = nullptr;
    EXPECT_EQ(S_OK, GetErrorInfo(0, &pError));
    ASSERT_NE(nullptr, pError);
    GUID guid{};
    pError->GetGUID(&guid);
    EXPECT_TRUE(guid == IID_ICalcLPOptions);
    pError->Release();
    // The last valid subsystem and point of a 2 by 4 matrix. The change shows in the options' own
    // matrix, so the automation object does not work on a copy.
    EXPECT_EQ(S_OK, pDualLP->put_CalcLP(1, 3, 1, 2, VARIANT_FALSE));
    EXPECT_EQ(0, o->CalcLPOptions.GetCalcLP(1, 3, 1, 2));

    // LPAveMethod: the index first, then the value.
    EXPECT_EQ(3, Put(pOptions, "LPAveMethod", {L(4), L(1)}).wCode);
    EXPECT_EQ(2, Put(pOptions, "LPAveMethod", {L(1), L(3)}).wCode);
    EXPECT_EQ(S_OK, Put(pOptions, "LPAveMethod", {L(1), L(2)}).hr);
    EXPECT_EQ(2, o->LPAveMethod[1]);
    EXPECT_EQ(2, Put(pOptions, "DataWindow", {L(3)}).wCode);
    // A negative frequency is accepted.
    EXPECT_EQ(S_OK, Put(pOptions, "HighPassFreq", {COleVariant(-1.0)}).hr);
    EXPECT_EQ(S_OK, Put(pOptions, "IPMI", {L(2), B(true)}).hr);
    EXPECT_EQ(1, o->IPMI[2]);

    IDAQOptions* pDual = nullptr;
    ASSERT_EQ(S_OK, pOptions->QueryInterface(IID_IDAQOptions, reinterpret_cast<void**>(&pDual)));
    // Any non-zero value is stored as 1 and comes back as VARIANT_TRUE, which is -1.
    EXPECT_EQ(S_OK, pDual->put_CalcEnergyAuto(VARIANT_BOOL(5)));
    EXPECT_EQ(1, o->CalcEnergyAuto);
    VARIANT_BOOL vb = 0;
    EXPECT_EQ(S_OK, pDual->get_CalcEnergyAuto(&vb));
    EXPECT_EQ(VARIANT_TRUE, vb);
    EXPECT_EQ(HRESULT(0x80040202), pDual->put_LPAveMethod(1, 3));
    ICalcLPOptions* pFromDual = nullptr;
    EXPECT_EQ(S_OK, pDual->get_CalcLPOptions(&pFromDual));
    ASSERT_NE(nullptr, pFromDual);
    // The getter hands out a reference of its own, which the caller has to release.
    pFromDual->Release();

    // Resize(0, 5): refused through IDispatch, empties through the dual interface.
    CallResult resize = Call(pLP, "Resize", {L(0), L(5)});
    EXPECT_EQ(2, resize.wCode);
    EXPECT_EQ(2, o->CalcLPOptions.GetSubsystemCount());
    EXPECT_EQ(S_OK, pDualLP->Resize(0, 5));
    EXPECT_EQ(0, o->CalcLPOptions.GetSubsystemCount());
    EXPECT_EQ(0, o->CalcLPOptions.GetLocalPointCount());

    ISupportErrorInfo* pSupport = nullptr;
    ASSERT_EQ(S_OK, pOptions->QueryInterface(IID_ISupportErrorInfo, reinterpret_cast<void**>(&pSupport)));
    EXPECT_EQ(S_OK, pSupport->InterfaceSupportsErrorInfo(IID_IDAQOptions));
    // The options object vouches for its own interface only, not for that of the matrix it hands
    // out.
    EXPECT_EQ(S_FALSE, pSupport->InterfaceSupportsErrorInfo(IID_ICalcLPOptions));
    pSupport->Release();
    pDual->Release();
    pDualLP->Release();
    // Drops the reference behind pLP, which is not released separately and must not be used after
    // this.
    lp.result.Clear();
}
