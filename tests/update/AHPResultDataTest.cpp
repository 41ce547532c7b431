// The result-data view of the hybrid processes (layers, global-CLF selections, modal-energy
// errors, the name map) and their small tables (error tables on file, status bytes, excluded
// CLFs, up/down list, keyed values).
#include <gtest/gtest.h>

#include <algorithm>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ahp/AHPPairVal2.h"
#include "core/GfxCalc.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAResultData.h"
#include "support/HybridFixture.h"
#include "update/AHPResultData.h"
#include "update/AHPTables.h"

using kvtest::CHybridFixture;

namespace {

namespace fs = std::filesystem;
// Shorthand for the no-value marker, which the tests below expect when a quantity is missing, as
// opposed to a genuine 0.
constexpr double F = CGfxCalc::NoValue;

// Keeps the table's own order, so comparing against a literal list checks the order of the names
// as well as which ones are there.
std::vector<std::string> Names(const CHSEASubsystemTable& t) {
    std::vector<std::string> out;
    for (int i = 0; i < t.GetCount(); ++i) out.push_back(t.GetName(i).str());
    return out;
}

struct ResultTempFolder {
    ResultTempFolder() {
        // mkdtemp replaces the X's in place, so the pattern has to be a writable local string and
        // not a literal.
        std::string pattern = (fs::temp_directory_path() / "kv_ahp_XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~ResultTempFolder() {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of the destructor,
        // which would end the whole test run.
        fs::remove_all(path, ec);
    }
    fs::path path;
};

// Plates A-B-C-D in a chain and a plate E joined to A and to C (so C is two steps from A by
// both routes); the result has its source at A.
struct View {
    View() : f({500, 630}) {
        f.Plate("A").Plate("B").Plate("C").Plate("D").Plate("E");
        f.Couple("A", "B", 1e-3).Couple("B", "C", 1e-3).Couple("C", "D", 1e-3).Couple("A", "E", 1e-3).Couple("E", "C", 1e-3);
        f.tempFolder = CString(temp.path.string().c_str());
        model = f.Build();
        // No Connect calls are made here: the connections are derived from the couplings just set,
        // so this has to follow Build.
        CHybridFixture::ConnectionsFromCouplings(model, f.GetProjectSubsystems());
        map.Build();
        // The energies follow the order in which the plates were added: A 1.0, B 0.1, C 0.01, D
        // 0.001, E 0.1.
        result = f.Result(model, "A", {1.0, 0.1, 0.01, 0.001, 0.1});
        view.SetSSMgr(&map);
        view.SetResultData(result);
        view.SetFreqIndex(0);
    }
    // Declared first and therefore destroyed last: the folder is removed after the fixture, the
    // map and the view are gone.
    ResultTempFolder temp;
    CHybridFixture f;
    CHSEAModelData* model = nullptr;
    CHSEAResultData* result = nullptr;
    CSSMgr map;
    CAHPResultData view;
};

TEST(AHPResultData, LayersByShortestDistanceWithTheirStoredErrors) {
    View v;
    // Layer 0 holds the plates one step from A, not A itself. C is two steps away, D three, and a
    // layer past the last is empty with count 0. E before B is part of what is checked.
    const std::vector<std::vector<std::string>> expected = {{"E", "B"}, {"C"}, {"D"}, {}};
    for (int nLayer = 0; nLayer < 4; ++nLayer) {
        CHSEASubsystemTable layer;
        EXPECT_EQ(v.view.GetLayerSubsystems("A", nLayer, layer), static_cast<int>(expected[nLayer].size()));
        EXPECT_EQ(Names(layer), expected[static_cast<std::size_t>(nLayer)]) << nLayer;
    }
    // Stored errors of the source at the band; a name the table lacks reads 0.
    CSSTbl1D errors;
    errors.Add("B");
    errors.Add("C");
    errors.SetValue("B", 1.5);
    errors.SetValue("C", -2.5);
    // The table is filed under source A and band 0, the same source and band the view was given,
    // and must be on file before BuildLayers reads it. E is left out on purpose to get the 0
    // below.
    ASSERT_NE(CAHPErrTbl("A", 0).SaveFrom(errors), 0);
    ASSERT_EQ(v.view.BuildLayers(nullptr), 3);
    double d = 0;
    EXPECT_TRUE(v.view.GetLayer(0)->GetValue("B", d));
    EXPECT_EQ(d, 1.5);
    EXPECT_TRUE(v.view.GetLayer(0)->GetValue("E", d));
    EXPECT_EQ(d, 0.0);
    EXPECT_TRUE(v.view.GetLayer(1)->GetValue("C", d));
    EXPECT_EQ(d, -2.5);
    // Three layers were built, so index 3 is one past the end and gives null.
    EXPECT_EQ(v.view.GetLayer(3), nullptr);
}

TEST(AHPResultData, GlobalClfMarkerCountsAsPresent) {
    View v;
    // The two values straddle the limit: 1e-20 to B still counts as present, while 9e-21 to C,
    // just below it, counts as absent.
    CHybridFixture::SetGlobalClf(v.model, "A-F", "B-F", 1e-20);
    CHybridFixture::SetGlobalClf(v.model, "A-F", "C-F", 9e-21);
    CHybridFixture::SetGlobalClf(v.model, "A-F", "D-F", 2e-3);
    CHSEASubsystemTable candidates, present, absent;
    for (const char* s : {"B", "C", "D"}) candidates.Add(s);
    // The fourth argument picks the present (1) or the absent (0) candidates. The returned 1 is
    // not a count, since two names are selected here.
    EXPECT_EQ(v.view.SelectByGClf("A", candidates, present, 1, -1), 1);
    EXPECT_EQ(v.view.SelectByGClf("A", candidates, absent, 0, -1), 1);
    EXPECT_EQ(Names(present), (std::vector<std::string>{"B", "D"}));
    EXPECT_EQ(Names(absent), (std::vector<std::string>{"C"}));
    CString strName;
    double dValue = 0;
    EXPECT_EQ(v.view.GetMaxGClfFrom("A", strName, dValue, 0), 1);
    // The maximum comes back under the matrix name with its suffix, whereas the selections above
    // give bare names.
    EXPECT_EQ(strName, "D-F");
    EXPECT_EQ(dValue, 2e-3);
}

TEST(AHPResultData, ModalEnergyErrorsAndTheNameMap) {
    View v;
    v.f.MeasuredEr("A", "B", 0.2);
    CAHPMER mer;
    mer.SetResultData(v.result);
    mer.SetFreqIndex(0);
    // The source itself has error 0, while D, which has no measured ER, gives the no-value marker.
    EXPECT_EQ(mer.GetMERError("A"), 0.0);
    EXPECT_EQ(mer.GetMERError("D"), F);
    // Equal modal densities: calculated 10 log10(0.1) = -10 dB, measured 10 log10(0.2).
    EXPECT_NEAR(mer.GetMERError("B"), -10.0 - 10.0 * std::log10(0.2), 1e-12);

    // The map goes one way, from bare name to suffixed name: a name that already has its suffix is
    // as unknown as "Z".
    EXPECT_STREQ(v.map.Lookup("B"), "B-F");
    EXPECT_EQ(v.map.Lookup("Z"), nullptr);
    EXPECT_EQ(v.map.Lookup("B-F"), nullptr);
}

TEST(AHPTables, ErrorTableOnFile) {
    ResultTempFolder temp;
    CHybridFixture f({500});
    f.tempFolder = CString(temp.path.string().c_str());
    CSSTbl1D stored;
    stored.Add("P1");
    stored.Add("P2");
    stored.SetValue("P1", 0.25);
    stored.SetValue("P2", -3.5);
    CAHPErrTbl table("P1", 4);
    EXPECT_EQ(fs::path(table.GetFilePath().str()), temp.path / "AHP" / "P1" / "P1_4");
    ASSERT_NE(table.SaveFrom(stored), 0);

    CSSTbl1D target;
    // The order differs from the stored table and P3 is extra, so values must be matched by name,
    // not position. P3's 9.0 has to be overwritten with 0.
    for (const char* s : {"P2", "P3", "P1"}) target.Add(s);
    target.SetValue("P3", 9.0);
    CAHPErrTbl("P1", 4).LoadInto(target);
    double d = 0;
    const std::pair<const char*, double> expected[] = {{"P2", -3.5}, {"P3", 0.0}, {"P1", 0.25}};
    for (const auto& [name, value] : expected) {
        EXPECT_TRUE(target.GetValue(name, d));
        EXPECT_EQ(d, value) << name;
    }
    // A missing file zeroes the table.
    target.SetValue("P2", 7.0);
    CAHPErrTbl("P1", 5).LoadInto(target);
    for (const char* s : {"P2", "P3", "P1"}) {
        EXPECT_TRUE(target.GetValue(s, d));
        EXPECT_EQ(d, 0.0) << s;
    }
    // A name from an imported model stays inside the folder.
    CAHPErrTbl escape("../../x/..", 1);
    const fs::path path(escape.GetFilePath().str());
    // Two levels up must be the AHP folder, as with P1/P1_4 above, so the whole odd name has to
    // shrink to a single path component.
    EXPECT_EQ(path.parent_path().parent_path(), temp.path / "AHP");
    EXPECT_EQ(path.filename().string().find('/'), std::string::npos);
    EXPECT_EQ(path.string().find(".."), std::string::npos);
}

TEST(AHPTables, StatusBytes) {
    CHSEASubsystemTable names;
    for (const char* s : {"A", "B"}) names.Add(s);
    CAHPSSStatus status;
    EXPECT_EQ(status.Create(0, &names), 0);
    ASSERT_EQ(status.Create(3, &names), 1);
    // A new status starts at 255, and stepping stops at both ends: 255 does not wrap to 0, nor 0
    // to 255.
    EXPECT_EQ(status.GetStatus("A"), 255);
    EXPECT_EQ(status.IncrementStatus("A"), 255);
    // An unknown name gives -1 here but 0 from SetStatus and GetStatus, so a 0 read back does not
    // prove that the name exists.
    EXPECT_EQ(status.IncrementStatus("Z"), -1);
    status.SetStatus("B", 0);
    EXPECT_EQ(status.DecrementStatus("B"), 0);
    EXPECT_EQ(status.IncrementStatus("B"), 1);
    EXPECT_EQ(status.SetStatus("Z", 1), 0);
    EXPECT_EQ(status.GetStatus("Z"), 0);
    status.SetStatusAt(1, "A", 7);
    status.MoveRowToLast(2);  // the last row: nothing moves
    EXPECT_EQ(status.GetStatusAt(1, "A"), 7);
    // Row 0 goes to the end and the others move up: A's 7 passes from row 1 to row 0, and B's 1,
    // set through the calls without a row, lands in row 2.
    status.MoveRowToLast(0);
    EXPECT_EQ(status.GetStatusAt(0, "A"), 7);
    EXPECT_EQ(status.GetStatusAt(2, "B"), 1);
    CAHPSSStatus copy(status);
    EXPECT_EQ(copy.GetStatusAt(2, "B"), 1);
}

TEST(AHPTables, PairKeyedSets) {
    CAHPExcludedClf excluded;
    EXPECT_EQ(excluded.Add("A", "B"), 1);
    EXPECT_EQ(excluded.Add("A", "B"), 0);
    EXPECT_EQ(excluded.IsExcluded("A", "B"), 1);
    EXPECT_EQ(excluded.IsExcluded("B", "A"), 0);

    CAHPIdcOkFlag flags;
    EXPECT_EQ(flags.Add("A", "B", 2, 5), 1);
    // A repeated key is refused and the first value, 5, stays.
    EXPECT_EQ(flags.Add("A", "B", 2, 6), 0);
    EXPECT_EQ(flags.Get("A", "B", 2), 5);
    EXPECT_EQ(flags.Get("A", "B", 3), 0);

    CClfUpDownList list;
    EXPECT_EQ(list.Set("A", "B", 1.0, 3.0), nullptr);
    // A second Set for the pair merges with the first: it keeps the old value 1.0 and takes the
    // new value 0.5. The pair thus changes from up (1.0 to 3.0) to down (1.0 to 0.5).
    EXPECT_NE(list.Set("A", "B", 2.0, 0.5), nullptr);
    double dOld = 0, dNew = 0;
    EXPECT_EQ(list.GetValues("A", "B", dOld, dNew), 1);
    EXPECT_EQ(dOld, 1.0);
    EXPECT_EQ(dNew, 0.5);
    EXPECT_EQ(list.IsDown("A", "B"), 1);
    EXPECT_EQ(list.IsUp("A", "B"), 0);
    // The pair is directional, and a failed lookup overwrites both outputs with the marker instead
    // of leaving the earlier values.
    EXPECT_EQ(list.GetValues("B", "A", dOld, dNew), 0);
    EXPECT_EQ(dOld, F);
    EXPECT_EQ(dNew, F);

    CAHPPairVal2List values;
    values.SetValue("S1", "S2", 3, 0, 1.0);
    values.SetValue("S2", "S1", 3, 0, 2.0);
    values.SetValue("S1", "S2", 3, 1, 3.0);
    // Same names and both numbers as the first entry, so 4.0 replaces 1.0 and the size stays 3.
    values.SetValue("S1", "S2", 3, 0, 4.0);
    EXPECT_EQ(values.GetSize(), 3);
    EXPECT_EQ(values.GetValue("S1", "S2", 3, 0), 4.0);
    EXPECT_EQ(values.GetValue("S1", "S2", 4, 0), 0.0);
    // The count exceeds the three entries and is cut to what is there.
    values.RemoveAt(0, 5);
    EXPECT_EQ(values.GetSize(), 0);
}

}  // namespace

namespace {

TEST(AHPResultData, DominantPathsFromTheResultsEnergies) {
    View v;
    // Modal energies A 1, B 0.1, C 0.01, D 0.001, E 0.1 (equal densities and CLFs): into C the
    // power flows from B and from E, not from D; with fraction 0 every real source is listed once.
    CHSEASubsystemTable sources;
    CAHPResultData::PathShareSelection s;
    s.Subsystem = "C";
    s.Fraction = 0.0;
    s.Output = &sources;
    EXPECT_EQ(v.view.SelectByPathShare(s), 1);
    // Sorted because the order of the listed sources is not part of this check.
    std::vector<std::string> names = Names(sources);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"B", "E"}));
    CString strName;
    // A has more modal energy than B and C has less, so A alone feeds B. Success is 0 here, and an
    // unknown name gives -1.
    EXPECT_EQ(v.view.ListDominantPaths("B", strName), 0);
    EXPECT_EQ(strName, "A");
    EXPECT_EQ(v.view.ListDominantPaths("Z", strName), -1);
    EXPECT_EQ(v.view.IsMutualDominantPair("A", "B"), 0);
}

}  // namespace
