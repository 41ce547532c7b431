/*
 * Runs the measurement data checks over a small tree of project, excitations, data sets and
 * records whose fields the tests fill with known numbers. The access class answers the check's
 * questions from those fields, so a finding can be traced back to plain arithmetic. A check runs
 * in its constructor, so the tree, the access object and the registry thresholds have to be ready
 * before it is built. Results are then read from the numbered error categories and from the lists
 * of data sets and excitations. The last two tests need no tree: they cover the stored form of the
 * thresholds and the double-hit detection on raw samples.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "daq/Sensor.h"
#include "measure/DAQExperiment.h"
#include "measure/DaqDataCheck.h"
#include "platform/settings/Registry.h"
#include "support/TestContext.h"

namespace {

// Stand-ins for the measured project's elements holding what the checks read of them.
class CRecord_DaqDataCheck : public CMElement {
public:
    CRecord_DaqDataCheck(LPCTSTR lpszName, CMElement* pParent, int nKind) : CMElement(lpszName, pParent, nKind) {}
    // The scaled values are in mV and the range is in volts. With the default range of 10 V an
    // overload starts at 10 x 0.95 x 1000 = 9500, so tests that set no range do not trip it by
    // accident.
    double peak = 0, scaledMax = 0, scaledMin = 0, h0 = 0, h1 = 0, range = 10;
    BOOL doubleHit = FALSE, overLimit = FALSE;
};

// Records are children of the set; force and responses are only shortcuts to them for the lookups
// of the access class.
class CDataSet_DaqDataCheck : public CMElement {
public:
    CDataSet_DaqDataCheck(LPCTSTR lpszName, CMElement* pParent) : CMElement(lpszName, pParent, 3) {}
    CRecord_DaqDataCheck* AddRecord(LPCTSTR lpszName, int nKind, int nSlot = -1, int nPoint = -1) {
        auto* p = new CRecord_DaqDataCheck(lpszName, this, nKind);
        AddChild(p);
        // Kind 4 is the force record and kind 11 a response. A later record of the same kind and
        // place takes over the shortcut, while the earlier one remains a child.
        if (nKind == 4) force = p;
        if (nKind == 11) responses[{nSlot, nPoint}] = p;
        return p;
    }
    CRecord_DaqDataCheck* force = nullptr;
    std::map<std::pair<int, int>, CRecord_DaqDataCheck*> responses;
};

// Slot and point name the place that is hit; the response record with the same pair is its driving
// point.
class CExcitation_DaqDataCheck : public CMElement {
public:
    CExcitation_DaqDataCheck(LPCTSTR lpszName, CMElement* pParent, int nSlot, int nPoint)
        : CMElement(lpszName, pParent, 2), slot(nSlot), point(nPoint) {}
    CDataSet_DaqDataCheck* AddDataSet(LPCTSTR lpszName) {
        auto* p = new CDataSet_DaqDataCheck(lpszName, this);
        AddChild(p);
        return p;
    }
    int slot, point;
};

class CProject_DaqDataCheck : public CMElement {
public:
    explicit CProject_DaqDataCheck(int nTypeCode) : CMElement("Project", nullptr, 1) {
        // The experiment is not a child of the project. The project holds the reference from new
        // and gives it back in its destructor.
        experiment = new CDAQExperiment("Exp", nullptr, 84);
        experiment->SetExpTypeCode(nTypeCode);
    }
    ~CProject_DaqDataCheck() override { experiment->InternalRelease(); }
    // Gives slot i a sensor group with nPoints members at positions 0 to nPoints - 1. Slots count
    // from 0 but bundles from 1, so slot 0 becomes bundle 1.
    void SetSlot(int i, LPCTSTR lpszName, int nPoints) {
        experiment->SetSubsystemName(i, lpszName);
        CSensorGroup group;
        for (int j = 0; j < nPoints; j++) {
            tagSENSORGROUPMEMBER m;
            m.strSensorID.Format("S%d", j);
            m.nBundle = i + 1;
            m.nPosition = j;
            m.nChannel = j;
            group.AddMember(m);
        }
        experiment->SetSensorGroup(i, &group);
    }
    CExcitation_DaqDataCheck* AddExcitation(LPCTSTR lpszName, int nSlot, int nPoint) {
        auto* p = new CExcitation_DaqDataCheck(lpszName, this, nSlot, nPoint);
        AddChild(p);
        return p;
    }
    CDAQExperiment* experiment;
    // Raised by the access class, so a test can see how often a run asked for the spectra.
    int spectraComputed = 0;
};

class CAccess_DaqDataCheck : public IDaqCheckAccess {
public:
    bool hasInterface = false;
    float upper = 0, lower = 0;

    // Yields null for anything but a record. GetData passes that on; the getters below dereference
    // the result, so they may only be given records.
    static CRecord_DaqDataCheck* R(CMElement* p) { return dynamic_cast<CRecord_DaqDataCheck*>(p); }
    CDAQExperiment* GetExperiment(CMElement* p) override {
        auto* project = dynamic_cast<CProject_DaqDataCheck*>(p);
        return project ? project->experiment : nullptr;
    }
    void ComputeSpectra(CMElement* p) override { dynamic_cast<CProject_DaqDataCheck*>(p)->spectraComputed++; }
    CMElement* GetExcitation(CMElement* p, int i) override {
        return dynamic_cast<CExcitation_DaqDataCheck*>(p->GetChild(i));
    }
    CMElement* FindExcitation(CMElement* p, int nSlot, int nPoint) override {
        // Takes the first excitation with this slot and point and skips children of other kinds.
        for (int i = 0; i < p->GetChildCount(); i++) {
            auto* e = dynamic_cast<CExcitation_DaqDataCheck*>(p->GetChild(i));
            if (e && e->slot == nSlot && e->point == nPoint) return e;
        }
        return nullptr;
    }
    CMElement* GetDataSet(CMElement* p, int i) override { return dynamic_cast<CDataSet_DaqDataCheck*>(p->GetChild(i)); }
    CMElement* GetData(CMElement* p, int i) override { return R(p->GetChild(i)); }
    // The cast is unchecked, so p has to be a data set. The result is null when the set has no
    // force record.
    CMElement* GetSourceData(CMElement* p) override { return static_cast<CDataSet_DaqDataCheck*>(p)->force; }
    CMElement* FindResponseData(CMElement* p, int nSlot, int nPoint) override {
        auto& responses = static_cast<CDataSet_DaqDataCheck*>(p)->responses;
        // Uses find because operator[] would add a null entry for each place that is asked for.
        auto it = responses.find({nSlot, nPoint});
        return it == responses.end() ? nullptr : it->second;
    }
    double GetPeak(CMElement* p) override { return R(p)->peak; }
    double GetScaledMax(CMElement* p, BOOL) override { return R(p)->scaledMax; }
    double GetScaledMin(CMElement* p, BOOL) override { return R(p)->scaledMin; }
    BOOL IsDoubleHit(CMElement* p) override { return R(p)->doubleHit; }
    // The limit passed in is ignored; the test decides through the record's flag.
    BOOL IsOverSensorLimit(CMElement* p, float) override { return R(p)->overLimit; }
    double GetSensorRange(CMElement* p) override { return R(p)->range; }
    void GetMeans(CMElement* p, double& h0, double& h1) override {
        h0 = R(p)->h0;
        h1 = R(p)->h1;
    }
    BOOL GetTriggerLevels(float& u, float& l) override {
        // The levels are written even when the answer is FALSE, so a caller has to go by the
        // return value.
        u = upper;
        l = lower;
        return hasInterface;
    }
};

// Records the output pane and starts from an empty option key.
class COutputContext_DaqDataCheck : public kvtest::CTestContext {
public:
    // Thresholds left by an earlier run would change the findings; with the key gone, loading
    // falls back to the defaults.
    COutputContext_DaqDataCheck() { RegDeleteTree(HKEY_CURRENT_USER, GetOptionsKeyPath()); }
    ~COutputContext_DaqDataCheck() override { RegDeleteTree(HKEY_CURRENT_USER, GetOptionsKeyPath()); }
    // Appends, so the text of several calls and of several runs adds up in one string.
    void Output(const CString& strText) override { output += strText.GetString(); }
    std::string output;
};

// Declared before the checks that use the project, so those are destroyed first, while its
// elements still exist. There is no null test because it is only given fresh projects.
struct ReleasedProject_DaqDataCheck {
    CProject_DaqDataCheck* p;
    ~ReleasedProject_DaqDataCheck() { p->InternalRelease(); }
    CProject_DaqDataCheck* operator->() const { return p; }
};

// Keeps the order of the list, so comparing the vectors checks order and count as well as
// membership.
std::vector<CMElement*> Items_DaqDataCheck(const CMElementList& list) {
    std::vector<CMElement*> items;
    for (int i = 0; i < list.GetCount(); i++) items.push_back(list.GetAt(i));
    return items;
}

} // namespace

TEST(DaqDataCheck, UnevenHitIsFlaggedAndReported) {
    COutputContext_DaqDataCheck context;
    CAccess_DaqDataCheck access;
    ReleasedProject_DaqDataCheck project{new CProject_DaqDataCheck(25)};
    project->SetSlot(0, "A", 1);
    project->SetSlot(1, "B", 1);
    auto* pExc = project->AddExcitation("A-LP1", 0, 0);
    // The average is 550 / 5 = 110. The hit of 150 is about 36 % off it and the others about 9 %,
    // which stays under the default threshold of 0.1.
    const double forces[5] = {100, 100, 100, 100, 150};
    CRecord_DaqDataCheck* pHard = nullptr;
    for (int k = 0; k < 5; k++) {
        CString strName;
        strName.Format("Set%d", k + 1);
        auto* pSet = pExc->AddDataSet(strName);
        // After the loop pHard is the record of the last set, the one with 150.
        pHard = pSet->AddRecord("F", 4);
        pHard->peak = forces[k];
    }
    CDaqDataCheck check(project.p, &access);
    CUnevenHitError* pUneven = check.GetUnevenHits();
    ASSERT_TRUE(pUneven);
    ASSERT_EQ(1, pUneven->records.GetCount());
    EXPECT_EQ(pHard, pUneven->records.GetAt(0));
    // Averages and peaks run parallel to the records: entry 0 of each belongs to record 0. A
    // missing entry makes at() throw instead of reading past the end.
    EXPECT_FLOAT_EQ(110.0f, pUneven->averages.at(0));
    EXPECT_FLOAT_EQ(150.0f, pUneven->peaks.at(0));
    EXPECT_EQ(std::vector<CMElement*>{pHard->GetParent()}, Items_DaqDataCheck(check.dataSets));
    // Compared before the second run below, which would append to the same string.
    EXPECT_EQ("\r\n[Impact Forces (N) at A-LP1]\r\nave.(N) = 110.0\r\n"
              "Set1\t100.0\r\nSet2\t100.0\r\nSet3\t100.0\r\nSet4\t100.0\r\nSet5\t150.0\r\n",
              context.output);

    // Every run starts empty.
    check.Run();
    // Without clearing, the second run would leave two entries here. The category object itself
    // stays the same, since pUneven is still in use.
    EXPECT_EQ(1, pUneven->records.GetCount());
    EXPECT_EQ(1u, pUneven->averages.size());
    EXPECT_EQ(1, check.dataSets.GetCount());

    // A threshold of 0 flags a single hit equal to the average.
    HKEY hKey = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKey(HKEY_CURRENT_USER, context.GetOptionsKeyPath(), &hKey));
    // The threshold is stored as text: "0" and its terminating null make 2 bytes.
    RegSetValueEx(hKey, "EXP_DATA_CHECK_UnevenHit", 0, REG_SZ, reinterpret_cast<const BYTE*>("0"), 2);
    RegCloseKey(hKey);
    ReleasedProject_DaqDataCheck single{new CProject_DaqDataCheck(25)};
    single->SetSlot(0, "A", 1);
    // With one hit the average is 80 and the deviation 0, so it is flagged only because reaching
    // the threshold counts, not just exceeding it.
    single->AddExcitation("A-LP1", 0, 0)->AddDataSet("Set1")->AddRecord("F", 4)->peak = 80;
    CDaqDataCheck singleCheck(single.p, &access);
    EXPECT_EQ(1, singleCheck.GetUnevenHits()->records.GetCount());
}

TEST(DaqDataCheck, DCShiftNeedsSixPercentAndAResidueAboveOnePercent) {
    COutputContext_DaqDataCheck context;
    CAccess_DaqDataCheck access;
    ReleasedProject_DaqDataCheck project{new CProject_DaqDataCheck(25)};
    project->SetSlot(0, "A", 2);
    auto* pSet = project->AddExcitation("A-LP1", 0, 0)->AddDataSet("Set1");
    auto* pFlagged = pSet->AddRecord("R0", 11, 0, 0);
    pFlagged->peak = 10.0;
    // The sign does not matter: the shift is reported as +6.00.
    pFlagged->h0 = -0.6;  // 6 % of the peak
    pFlagged->h1 = 0.012; // 2 % of h0
    auto* pKept = pSet->AddRecord("R1", 11, 0, 1);
    pKept->peak = 10.0;
    pKept->h0 = 0.6;
    // The shift is 6 % as before, but the residue of 0.003 / 0.6 stays under 1 %, so both
    // conditions are needed for a finding.
    pKept->h1 = 0.003;  // 0.5 % of h0
    auto* pZero = pSet->AddRecord("R2", 11, 0, 2);  // 0/0: not flagged
    (void)pZero;
    CDaqDataCheck check(project.p, &access);
    // One run asks for the spectra once for the whole project, not once per record.
    EXPECT_EQ(1, project->spectraComputed);
    CDCShiftError* pShift = check.GetDCShifts();
    ASSERT_TRUE(pShift);
    ASSERT_EQ(1, pShift->records.GetCount());
    EXPECT_EQ(pFlagged, pShift->records.GetAt(0));
    EXPECT_NEAR(6.00, pShift->shifts.at(0), 1e-4);
    EXPECT_NEAR(2.00, pShift->residues.at(0), 1e-4);
}

TEST(DaqDataCheck, CategoriesFollowTheExperimentKind) {
    COutputContext_DaqDataCheck context;
    CAccess_DaqDataCheck access;
    struct Case {
        int typeCode;
        bool present[6];
    } cases[] = {
        {25, {true, true, true, true, true, true}},
        {29, {true, false, true, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typeCode);
        ReleasedProject_DaqDataCheck project{new CProject_DaqDataCheck(c.typeCode)};
        project->SetSlot(0, "A", 1);
        CDaqDataCheck check(project.p, &access);
        // Categories are numbered from 1, so entry k of the table belongs to category k + 1. A
        // category that does not apply is null, not empty; code 29 has only the first and the
        // third.
        for (int k = 0; k < 6; k++) EXPECT_EQ(c.present[k], check.GetError(k + 1) != nullptr) << k + 1;
    }
}

TEST(DaqDataCheck, OverloadRangeAndDoubleHitsOfAContinuousAndAnImpactExperiment) {
    COutputContext_DaqDataCheck context;
    CAccess_DaqDataCheck access;
    for (int typeCode : {25, 29}) {
        SCOPED_TRACE(typeCode);
        ReleasedProject_DaqDataCheck project{new CProject_DaqDataCheck(typeCode)};
        project->SetSlot(0, "A", 1);
        auto* pSet = project->AddExcitation("A-LP1", 0, 0)->AddDataSet("Set1");
        auto* pHigh = pSet->AddRecord("R0", 11, 0, 0);
        // The limit is 950, so 960 is over it and the 900 of the quiet record is not. The next
        // record passes the same limit on the negative side.
        pHigh->scaledMax = 960;  // above 1 V x 0.95 x 1000
        pHigh->overLimit = TRUE;
        auto* pLow = pSet->AddRecord("R1", 11, 0, 1);
        pLow->scaledMin = -960;
        auto* pQuiet = pSet->AddRecord("F", 4);
        pQuiet->scaledMax = 900;
        pQuiet->scaledMin = -900;
        pQuiet->doubleHit = TRUE;

        // Without trigger levels the records' own 10 V ranges are far from reached.
        CDaqDataCheck none(project.p, &access);
        EXPECT_EQ(0, none.GetError(1)->records.GetCount());

        access.hasInterface = true;
        access.upper = 1.0f;
        access.lower = -1.0f;
        CDaqDataCheck check(project.p, &access);
        // Reset for the next type code, whose first check again expects no trigger levels. The
        // finished check is not affected.
        access.hasInterface = false;
        EXPECT_EQ((std::vector<CMElement*>{pHigh, pLow}), Items_DaqDataCheck(check.GetError(1)->records));
        EXPECT_EQ(std::vector<CMElement*>{pHigh}, Items_DaqDataCheck(check.GetError(3)->records));
        // For code 29 this category is null and must not be dereferenced.
        if (typeCode == 25) EXPECT_EQ(std::vector<CMElement*>{pQuiet}, Items_DaqDataCheck(check.GetError(2)->records));
        // Two records of the set are flagged, one of them in two categories, yet the set is listed
        // once.
        EXPECT_EQ(std::vector<CMElement*>{pSet}, Items_DaqDataCheck(check.dataSets));
    }
}

// Without trigger levels a record is an overload when its samples times the sensitivity (mV)
// reach the overload fraction of its input range, either way: a record clipped at 0.1 V is one.
TEST(DaqDataCheck, WithoutTriggerLevelsARecordNearItsInputRangeIsAnOverload) {
    COutputContext_DaqDataCheck context;
    CAccess_DaqDataCheck access;
    access.hasInterface = true;  // an interface whose trigger levels are both 0
    ReleasedProject_DaqDataCheck project{new CProject_DaqDataCheck(25)};
    project->SetSlot(0, "A", 1);
    auto* pSet = project->AddExcitation("A-LP1", 0, 0)->AddDataSet("Set1");
    struct Case {
        double range, scaledMax, scaledMin;
        bool bFlagged;
    };
    // A range of 0.1 V gives a limit of 0.1 x 0.95 x 1000 = 95: 94 stays below it, and -95 counts
    // because reaching the limit is enough. At 1 V the limit is 950. A range of 0 would put the
    // limit at 0 and flag everything, so such a record is left out.
    const Case cases[] = {
        {0.1, 100.0, -20.0, true},   // clipped at 0.1 V
        {0.1, 94.0, -94.0, false},   // below 95 % of it
        {0.1, 10.0, -95.0, true},    // the negative side
        {1.0, 100.0, -100.0, false}, // the same volts on a 1 V range
        {0.0, 1e6, -1e6, false},     // no range known
    };
    std::vector<CMElement*> expected;
    for (const Case& c : cases) {
        // The index of the case serves as the point number, which gives each record its own place
        // in the response map.
        auto* p = pSet->AddRecord("R", 11, 0, static_cast<int>(&c - cases));
        p->range = c.range;
        p->scaledMax = c.scaledMax;
        p->scaledMin = c.scaledMin;
        // Filled in the order the records are added, which is also the order expected of the
        // findings.
        if (c.bFlagged) expected.push_back(p);
    }
    CDaqDataCheck check(project.p, &access);
    EXPECT_EQ(expected, Items_DaqDataCheck(check.GetError(1)->records));
    EXPECT_EQ(std::vector<CMElement*>{pSet}, Items_DaqDataCheck(check.dataSets));
}

TEST(DaqDataCheck, ResponsesAboveTheDrivingPointMarkTheExcitation) {
    COutputContext_DaqDataCheck context;
    CAccess_DaqDataCheck access;
    ReleasedProject_DaqDataCheck project{new CProject_DaqDataCheck(25)};
    project->SetSlot(0, "A", 2);
    project->SetSlot(1, "B", 1);
    auto* pExc = project->AddExcitation("A-LP1", 0, 0);
    for (const char* name : {"Set1", "Set2"}) {
        auto* pSet = pExc->AddDataSet(name);
        auto* pDriving = pSet->AddRecord("A0", 11, 0, 0);
        pDriving->peak = 5;
        pDriving->range = CString(name) == "Set2" ? 50 : 10;
        // A peak of 4 stays below the driving point's 5, while the 6 of the next record exceeds
        // it; that makes one finding per set.
        pSet->AddRecord("A1", 11, 0, 1)->peak = 4;
        pSet->AddRecord("B0", 11, 1, 0)->peak = 6;
    }
    // No driving-point record: no finding however large the others are.
    auto* pOther = project->AddExcitation("A-LP2", 0, 1)->AddDataSet("Set1");
    pOther->AddRecord("B0", 11, 1, 0)->peak = 100;

    CDaqDataCheck check(project.p, &access);
    EXPECT_EQ(2, check.GetError(6)->records.GetCount());
    // Two findings under the same excitation still give a single entry and a single mark.
    EXPECT_EQ(std::vector<CMElement*>{pExc}, Items_DaqDataCheck(check.excitations));
    EXPECT_EQ(std::vector<int>{1}, check.marks);
    // This category marks excitations and leaves the list of data sets alone.
    EXPECT_EQ(0, check.dataSets.GetCount());
}

TEST(DaqDataCheck, ThresholdsLoadTheirTextsAndSaveThemAsExponents) {
    COutputContext_DaqDataCheck context;
    DataCheckThresholds t;
    t.Load();
    // With an empty key these are the defaults.
    EXPECT_FLOAT_EQ(0.75f, t.fInputRange);
    EXPECT_FLOAT_EQ(0.1f, t.fUnevenHit);
    EXPECT_FLOAT_EQ(0.95f, t.fOverload);
    t.fInputRange = 0.5f;
    t.fOverload = 0.25f;
    ASSERT_TRUE(t.Save());
    HKEY hKey = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKey(HKEY_CURRENT_USER, context.GetOptionsKeyPath(), &hKey));
    char buffer[64] = {};
    DWORD dwType = 0, cb = sizeof buffer;
    ASSERT_EQ(ERROR_SUCCESS, RegQueryValueEx(hKey, "EXP_DATA_CHECK_InputRange", nullptr, &dwType,
                                             reinterpret_cast<BYTE*>(buffer), &cb));
    // The exponent has three digits, while plain %e may print e-01, so the expected text does not
    // depend on the C library in use.
    EXPECT_STREQ("5.000000e-001", buffer);  // the format of the stored texts
    RegSetValueEx(hKey, "EXP_DATA_CHECK_UnevenHit", 0, REG_SZ, reinterpret_cast<const BYTE*>("abc"), 4);
    RegCloseKey(hKey);
    DataCheckThresholds back;
    back.Load();
    EXPECT_FLOAT_EQ(0.5f, back.fInputRange);
    // A text that is not a number loads as 0, not as the default of 0.1 that a missing value
    // gives.
    EXPECT_FLOAT_EQ(0.0f, back.fUnevenHit);
    EXPECT_FLOAT_EQ(0.25f, back.fOverload);
}

TEST(DaqDataCheck, DoubleHitNeedsASecondPeakOfTenPercent) {
    // Builds 200 samples with two triangles 11 samples wide: a peak of 100 at sample 50 and one of
    // the given height at 150. Each falls to a sixth of its peak 5 samples away.
    auto pulses = [](float second) {
        std::vector<float> v(200, 0.0f);
        for (int k = -5; k <= 5; k++) {
            v[static_cast<std::size_t>(50 + k)] = 100.0f * (6 - std::abs(k)) / 6;
            v[static_cast<std::size_t>(150 + k)] = second * (6 - std::abs(k)) / 6;
        }
        return v;
    };
    // The smoothing window lasts 1.25 ms: 1 sample at 800 Hz, 10 at 8000 Hz and 1250 at 1 MHz,
    // against a record of 200. The second peak is 20 % or 5 % of the first, on either side of the
    // 10 % limit.
    struct Case {
        float second;
        double rate;
        BOOL expected;
    } cases[] = {
        {20.0f, 800.0, TRUE},     // window 1: no smoothing
        {5.0f, 800.0, FALSE},
        {20.0f, 8000.0, TRUE},    // window 10
        {5.0f, 8000.0, FALSE},
        {20.0f, 1e6, FALSE},      // a window far wider than the record flattens it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.second << " at " << c.rate);
        const std::vector<float> v = pulses(c.second);
        EXPECT_EQ(c.expected, IsDoubleHitSamples(v.data(), static_cast<int>(v.size()), c.rate));
    }
    const float three[3] = {0, 5, 0};
    // A single peak in the shortest of records has no second one to find.
    EXPECT_FALSE(IsDoubleHitSamples(three, 3, 800.0));
    // A hammer hit shorter than the smoothing window (a 0.33 ms sin^2 pulse at 25.6 kHz under
    // a 1.25 ms window) leaves a flat top whose rounding ripple makes many maxima: one hit. The
    // same hit twice, 20 ms apart, is a double hit; so is a rebound of a fifth of it.
    const double fs = 25600.0;
    // Adds 9 samples of a sin^2 pulse that spans 8.5 sample steps, about 0.33 ms at this rate,
    // while the window covers 32 samples. It adds to what is there instead of replacing it, and t0
    // is cut down to a whole sample: 0.032 s starts at sample 819 and 0.052 s at 1331.
    auto hit = [&](std::vector<float>& v, double t0, double fPeak) {
        for (int j = 0; j < 9; j++) {
            const double x = std::sin(3.14159265358979 * j / 8.5);
            v[static_cast<std::size_t>(t0 * fs) + static_cast<std::size_t>(j)] += static_cast<float>(fPeak * x * x);
        }
    };
    struct Hits {
        const char* what;
        std::vector<std::pair<double, double>> hits; // time, peak
        BOOL expected;
    } records[] = {
        {"one short hit", {{0.032, 1.0}}, FALSE},
        {"two hits 20 ms apart", {{0.032, 1.0}, {0.052, 1.0}}, TRUE},
        {"a rebound of a fifth", {{0.032, 1.0}, {0.052, 0.2}}, TRUE},
        {"a rebound of a twentieth", {{0.032, 1.0}, {0.052, 0.05}}, FALSE},
    };
    for (const Hits& r : records) {
        // At 25.6 kHz 8192 samples last 0.32 s, so both hit times lie well inside the record.
        std::vector<float> v(8192, 0.0f);
        for (auto [t, p] : r.hits) hit(v, t, p);
        // The force of a measured record: tiny ripple from the transforms and the sensor.
        for (std::size_t i = 0; i < v.size(); i++) v[i] += 1e-6f * static_cast<float>(std::sin(0.37 * static_cast<double>(i) * i));
        EXPECT_EQ(r.expected, IsDoubleHitSamples(v.data(), static_cast<int>(v.size()), fs)) << r.what;
    }
    // With a count of 0 the pointer must not be read, so null is allowed.
    EXPECT_FALSE(IsDoubleHitSamples(nullptr, 0, 800.0));
}
