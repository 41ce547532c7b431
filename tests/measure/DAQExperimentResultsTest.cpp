/*
 * Feeds CDAQExperiment::UpdateFromSEAResults with in-memory results and checks the spectra it adds
 * as children of the experiment. A parameter object answers from a map keyed by (excited,
 * response) slot, a results object hands out parameters by kind, and derived classes add point
 * series, velocity ratios, responses or data checks. A test fills these maps before the update;
 * several tests update twice, because a second run must refill the existing children and not add
 * new ones. Spectra are reached through getters or, where a test uses none, by their kind number.
 * Further tests cover mass changes, renaming, band sets and the loading of older archive layouts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

#include "core/DataSetTestUtil.h"
#include "core/HSEAClfFunction.h"
#include "core/HSEAData.h"
#include "core/HSEADlfFunction.h"
#include "core/MultiMatrixFunction.h"
#include "core/OctaveManager.h"
#include "daq/Sensor.h"
#include "measure/DAQExperiment.h"
#include "measure/ExpPv2Check.h"
#include "measure/ExpSEAResults.h"
#include "platform/base/File.h"
#include "platform/resources/Resources.h"
#include "support/TestContext.h"

namespace {

// A stand-in SEA parameter over bands 2 to 4 with values and flags per (excited, response) slot.
class CParam_DAQExperimentResults : public IExpSEAParam {
public:
    // Both band limits are inclusive, so a spectrum gets three points and band b lands at point b
    // - 2. Point 0 is band 2 at 300, point 2 is band 4 at 500.
    int GetFirstBand() override { return 2; }
    int GetLastBand() override { return 4; }
    double GetBandCentre(int nBand) override { return 100.0 * (nBand + 1); }
    // A pair that is not in the map reads as 0. A stored 4.0 reads as 4, 8 and 12 over bands 2, 3
    // and 4, so a value taken from the wrong band shows up.
    double GetValue(int i, int j, int nBand) override {
        auto it = values.find({i, j});
        return it == values.end() ? 0.0 : it->second * (nBand - 1);
    }
    // The flag follows the presence of the key, not the value: a pair entered with 0.0 still
    // counts as calculated, a pair left out does not.
    int GetCalcFlag(int i, int j) override { return values.count({i, j}) ? 1 : 0; }
    // The value at band 2; band b holds it times (b - 1).
    std::map<std::pair<int, int>, double> values;
};

class CResults_DAQExperimentResults : public IExpSEAResults {
public:
    // Null means that this kind has no results, which the update has to accept. Otherwise the
    // pointer leads into the map and is good only while this object and its entry live.
    IExpSEAParam* GetParam(int nKind) override {
        auto it = params.find(nKind);
        return it == params.end() ? nullptr : &it->second;
    }
    std::map<int, CParam_DAQExperimentResults> params;
};

// Names beginning with "ROOM" are cavities of the model.
class CContext_DAQExperimentResults : public kvtest::CTestContext {
public:
    // The tests compare result names with English literals such as "Total DLF B", so the English
    // texts must be loaded before an experiment makes its spectra.
    CContext_DAQExperimentResults() { AfxLoadLanguageResources("Orvane_eng.rc"); }
    // Every other name, "A" and "B" included, is type 1, a structure. The type decides how levels
    // are formed and whether a velocity ratio is made.
    int GetSubsystemType(CString& strName, BOOL) override { return strName.Left(4) == "ROOM" ? 8 : 1; }
};

// Holds the reference that new or LoadObject returned and releases it at the end of the scope. It
// is declared after the context, so the experiment is gone before the context; copying it would
// release the experiment twice.
struct Released_DAQExperimentResults {
    CDAQExperiment* p;
    ~Released_DAQExperimentResults() { p->InternalRelease(); }
    CDAQExperiment* operator->() const { return p; }
};

// Turns the whole object into its archive bytes, so a test can show that an operation changed
// nothing that is stored, not only the values it thinks of checking.
dstest::Bytes Store_DAQExperimentResults(CObject* p) {
    CMemFile file;
    {
        // The archive buffers its output. It must be closed before the memory file is read, or the
        // end of the data would be missing.
        CArchive ar(&file, CArchive::store);
        ar.WriteObject(p);
        ar.Close();
    }
    const BYTE* data = file.GetData();
    // Copies the bytes out, since the buffer belongs to the file and goes with it.
    return dstest::Bytes(data, data + file.GetLength());
}

// The column labels in column order, so one comparison checks the number of columns, their names
// and their order.
std::vector<CString> Columns_DAQExperimentResults(CHSEAVectorFunction* p) {
    std::vector<CString> names;
    for (UINT c = 0; c < p->GetSubsystemCount(); c++) names.push_back(p->GetSubsystemName(static_cast<int>(c)));
    return names;
}

// Slots A and B with masses 2 and 3, unequal so that an exchange of the two shows in the results.
// The caller owns the returned reference.
CDAQExperiment* TwoSlotExperiment_DAQExperimentResults(int nTypeCode) {
    auto* p = new CDAQExperiment("Exp", nullptr, 84);
    p->SetExpTypeCode(nTypeCode);
    p->SetSubsystemName(0, "A");
    p->SetSubsystemName(1, "B");
    p->SetMassVolume(0, 2.0);
    p->SetMassVolume(1, 3.0);
    return p;
}

// Complete results for two sources. The pairs are written in the column order of the energy
// spectrum: (0,0), (0,1), (1,1), (1,0). Both energy ratios come to 0.25, as 1/4 and 2/8. Among the
// loss factors the equal-index pairs become the DLFs and the mixed pairs the CLF.
CResults_DAQExperimentResults TwoSourceResults_DAQExperimentResults() {
    CResults_DAQExperimentResults r;
    r.params[IExpSEAResults::kEnergy].values = {{{0, 0}, 4.0}, {{0, 1}, 1.0}, {{1, 1}, 8.0}, {{1, 0}, 2.0}};
    r.params[IExpSEAResults::kLossFactor].values = {{{0, 0}, 0.01}, {{1, 1}, 0.02}, {{0, 1}, 0.001}, {{1, 0}, 0.003}};
    return r;
}

} // namespace

TEST(DAQExperimentResults, TwoSubsystemResultsFillTheEnergiesRatiosAndLossFactors) {
    CContext_DAQExperimentResults context;
    Released_DAQExperimentResults e{TwoSlotExperiment_DAQExperimentResults(25)};
    CResults_DAQExperimentResults results = TwoSourceResults_DAQExperimentResults();
    EXPECT_FALSE(e->UpdateFromSEAResults());  // no measured project
    ASSERT_TRUE(e->UpdateFromSEAResults(&results));

    CHSEAVectorFunction* pE = e->GetEnergy();
    ASSERT_TRUE(pE);
    // For each source the driven subsystem comes first and the transfer second, so column 2 is
    // E(1,1) and column 3 is E(1,0), not the row order of a matrix.
    EXPECT_EQ((std::vector<CString>{"[A]", "[A]->[B]", "[B]", "[B]->[A]"}), Columns_DAQExperimentResults(pE));
    ASSERT_EQ(3u, pE->GetFrequencyCount());
    EXPECT_DOUBLE_EQ(300.0, *pE->GetFrequencyPtr(0));
    EXPECT_DOUBLE_EQ(500.0, *pE->GetFrequencyPtr(2));
    const double expected[4] = {4.0, 1.0, 8.0, 2.0};
    for (int c = 0; c < 4; c++) {
        EXPECT_DOUBLE_EQ(expected[c], *pE->GetValuePtr(0, c)) << c;
        EXPECT_DOUBLE_EQ(3 * expected[c], *pE->GetValuePtr(2, c)) << c;
    }
    CHSEAVectorFunction* pR = e->GetEnergyRatio();
    ASSERT_TRUE(pR);
    // The band factor cancels in a ratio: at point 1 it is 2/8, the same 0.25 as at point 0.
    EXPECT_DOUBLE_EQ(0.25, *pR->GetValuePtr(1, 0));  // E(0,1) / E(0,0)
    EXPECT_DOUBLE_EQ(0.25, *pR->GetValuePtr(1, 1));  // E(1,0) / E(1,1)
    ASSERT_TRUE(e->GetDlf(0) && e->GetDlf(1) && e->GetClf());
    EXPECT_EQ(CString("Total DLF B"), e->GetDlf(1)->GetName());
    EXPECT_DOUBLE_EQ(0.02, *e->GetDlf(1)->GetValuePtr(0));
    // Column 1 of the CLF is the direction B to A, the loss factor stored under (1,0).
    EXPECT_DOUBLE_EQ(0.003, *e->GetClf()->GetClfValuePtr(0, 1));

    // Velocity ratio from energies: sqrt(E(i,o) / M_o) / sqrt(E(i,i) / M_i), masses 2 and 3.
    CHSEAVectorFunction* pV = nullptr;
    // Kind 88 is the velocity ratio worked out from energies. The one taken directly from the
    // results is a different child, of kind 71.
    for (int k = 0; k < e->GetChildCount(); k++)
        if (e->GetChild(k)->GetID() == 88) pV = dynamic_cast<CHSEAVectorFunction*>(e->GetChild(k));
    ASSERT_TRUE(pV);
    // Column 0 is source A: sqrt(1/3) / sqrt(2), about 0.408. Column 1 is source B: sqrt(1) /
    // sqrt(8/3), about 0.612.
    EXPECT_DOUBLE_EQ(std::sqrt(1.0 / 3.0) / std::sqrt(4.0 / 2.0), *pV->GetValuePtr(0, 0));
    EXPECT_DOUBLE_EQ(std::sqrt(2.0 / 2.0) / std::sqrt(8.0 / 3.0), *pV->GetValuePtr(0, 1));

    // Applying again adds nothing and changes no byte.
    const int nChildren = e->GetChildCount();
    // An equal child count would not notice values scaled a second time or a changed label; the
    // byte comparison does.
    const dstest::Bytes before = Store_DAQExperimentResults(e.p);
    ASSERT_TRUE(e->UpdateFromSEAResults(&results));
    EXPECT_EQ(nChildren, e->GetChildCount());
    EXPECT_EQ(before, Store_DAQExperimentResults(e.p));
}

TEST(DAQExperimentResults, OneSubsystemGetsOneEnergyColumnAndNoRatios) {
    CContext_DAQExperimentResults context;
    Released_DAQExperimentResults e{new CDAQExperiment("Exp", nullptr, 84)};
    e->SetExpTypeCode(24);
    e->SetSubsystemName(0, "A");
    CResults_DAQExperimentResults results;
    results.params[IExpSEAResults::kEnergy].values = {{{0, 0}, 4.0}};
    ASSERT_TRUE(e->UpdateFromSEAResults(&results));
    ASSERT_TRUE(e->GetEnergy());
    // Without a second slot there is no transfer column and no partner for a ratio, so the energy
    // ratio is not made at all rather than left empty.
    EXPECT_EQ(std::vector<CString>{"[A]"}, Columns_DAQExperimentResults(e->GetEnergy()));
    EXPECT_EQ(nullptr, e->GetEnergyRatio());
}

TEST(DAQExperimentResults, ContinuousLevelsOfACavityAndAStructure) {
    CContext_DAQExperimentResults context;
    Released_DAQExperimentResults e{new CDAQExperiment("Exp", nullptr, 84)};
    e->SetExpTypeCode(29);
    e->SetSubsystemName(0, "ROOM");
    e->SetSubsystemName(1, "PLATE");
    e->SetSubsystemName(2, "ROOM2");
    // The same setter takes a volume for a cavity and a mass for a structure; the slot's type
    // decides which is meant.
    e->SetMassVolume(0, 10.0);
    e->SetMassVolume(1, 4.0);
    e->SetMassVolume(2, 0.0);  // no volume: level 0
    CResults_DAQExperimentResults results;
    results.params[IExpSEAResults::kEnergy].values = {{{0, 0}, 1e-6}, {{1, 1}, 2e-3}, {{2, 2}, 1e-6}};
    ASSERT_TRUE(e->UpdateFromSEAResults(&results));
    CHSEAVectorFunction* pLevels = nullptr;
    std::vector<CHSEAVectorFunction*> ratios;
    for (int k = 0; k < e->GetChildCount(); k++) {
        if (e->GetChild(k)->GetID() == 87) pLevels = dynamic_cast<CHSEAVectorFunction*>(e->GetChild(k));
        if (e->GetChild(k)->GetID() == 57) ratios.push_back(dynamic_cast<CHSEAVectorFunction*>(e->GetChild(k)));
    }
    ASSERT_TRUE(pLevels);
    // The plate's level is 10 log10(2e-3 / 4) = -33.010. The same formula would give the room 10
    // log10(1e-6 / 10) = -70, so its 75.513 shows that a cavity is converted differently, with
    // 145.513 dB on top.
    EXPECT_NEAR(75.513, *pLevels->GetValuePtr(0, 0), 5e-4);
    EXPECT_NEAR(-33.010, *pLevels->GetValuePtr(0, 1), 5e-4);
    // Dividing by the zero volume, or taking a logarithm of the result, would give no finite
    // level; the slot gets a plain 0.
    EXPECT_EQ(0.0, *pLevels->GetValuePtr(0, 2));
    // One ratio spectrum per slot other than the reference (slot 0): E(0,0) / E(j,j).
    ASSERT_EQ(2u, ratios.size());
    // The reference slot is the numerator in the name and in the value: 1e-6 / 2e-3 = 0.0005. The
    // second column is not used and stays 0.
    EXPECT_EQ(CString("ER ROOM/PLATE"), ratios[0]->GetName());
    EXPECT_DOUBLE_EQ(1e-6 / 2e-3, *ratios[0]->GetValuePtr(0, 0));
    EXPECT_EQ(0.0, *ratios[0]->GetValuePtr(0, 1));
    ASSERT_TRUE(e->UpdateFromSEAResults(&results));
    // Both ratio spectra share kind 57, so a second update has to tell them apart by more than the
    // kind. Mixing them up would change this count or overwrite one with the other.
    int nRatios = 0;
    for (int k = 0; k < e->GetChildCount(); k++) nRatios += e->GetChild(k)->GetID() == 57;
    EXPECT_EQ(2, nRatios);
}

TEST(DAQExperimentResults, NewMassRescalesTheEnergiesRatiosAndClf) {
    CContext_DAQExperimentResults context;
    Released_DAQExperimentResults e{TwoSlotExperiment_DAQExperimentResults(25)};
    CResults_DAQExperimentResults results = TwoSourceResults_DAQExperimentResults();
    ASSERT_TRUE(e->UpdateFromSEAResults(&results));
    // Fetched before the mass changes and read afterwards: the energies are rescaled in place, so
    // the pointer stays good.
    CHSEAVectorFunction* pE = e->GetEnergy();
    // The mass goes from 2 to 4, so energies held in slot 0 double: column 0 from 4 to 8 and
    // column 3 from 2 to 4. Columns 1 and 2 are energies in slot 1 and stay at 1 and 8.
    e->SetMassVolume(0, 4.0);
    EXPECT_DOUBLE_EQ(4.0, e->GetMassVolume(0));
    EXPECT_DOUBLE_EQ(8.0, *pE->GetValuePtr(0, 0));
    EXPECT_DOUBLE_EQ(1.0, *pE->GetValuePtr(0, 1));
    EXPECT_DOUBLE_EQ(8.0, *pE->GetValuePtr(0, 2));
    EXPECT_DOUBLE_EQ(4.0, *pE->GetValuePtr(0, 3));
    CHSEAVectorFunction* pR = e->GetEnergyRatio();
    // Recomputed from the new energies: 1/8 for source A and 4/8 for source B, where both were
    // 0.25 before.
    EXPECT_DOUBLE_EQ(1.0 / 8.0, *pR->GetValuePtr(0, 0));
    EXPECT_DOUBLE_EQ(4.0 / 8.0, *pR->GetValuePtr(0, 1));
    // CLF(d) = DLF of the other slot x energy ratio d.
    EXPECT_DOUBLE_EQ(0.02 * 1.0 / 8.0, *e->GetClf()->GetClfValuePtr(0, 0));
    // 0.01 x 4/8 = 0.005 replaces the 0.003 taken from the results. After a mass change the CLF is
    // derived, no longer the imported one.
    EXPECT_DOUBLE_EQ(0.01 * 4.0 / 8.0, *e->GetClf()->GetClfValuePtr(0, 1));

    // The same value changes nothing; from 0 the value is only stored.
    const dstest::Bytes before = Store_DAQExperimentResults(e.p);
    e->SetMassVolume(0, 4.0);
    EXPECT_EQ(before, Store_DAQExperimentResults(e.p));
    // The factor is new over old, 0/3, so the energies of slot 1 are lost.
    e->SetMassVolume(1, 0.0);  // scales slot 1's energies by 0
    EXPECT_EQ(0.0, *pE->GetValuePtr(0, 1));
    EXPECT_EQ(0.0, *pR->GetValuePtr(0, 0));  // 0 / 8, not a division by zero
    const dstest::Bytes zero = Store_DAQExperimentResults(e.p);
    // With an old mass of 0 there is no factor to scale by. The energies stay 0 and only the mass
    // is stored, which is why going back to 0 yields the same bytes as before.
    e->SetMassVolume(1, 4.0);
    EXPECT_DOUBLE_EQ(4.0, e->GetMassVolume(1));
    e->SetMassVolume(1, 0.0);
    EXPECT_EQ(zero, Store_DAQExperimentResults(e.p));
}

TEST(DAQExperimentResults, OlderVectorChildBecomesAMultiVectorOfItsKind) {
    CContext_DAQExperimentResults context;
    // A schema-8 experiment of type 25 on A and B with one plain vector child of kind 57:
    // 20 points, one stored column.
    dstest::ArchiveBytes a;
    // The fields must follow the order in which the loader reads them, since the archive has no
    // field names. The last argument of Element is the number of children, and the 2 after it the
    // number of slots.
    a.NewClass("CDAQExperiment", 8).Element("Old", 84, 1).Dword(2);
    a.Text("A").Double(2.0).Dword(0).Null();
    a.Text("B").Double(3.0).Dword(0).Null();
    a.Text("Run").Dword(1600000000).Text("ID").Text("");
    a.Null();  // the options
    a.Dword(1).Dword(25).Text("X.daq");
    a.NewClass("CHSEAVectorFunction", 1).Element("ratio", 57, 0).Dword(20);
    std::vector<double> frequencies, values;
    for (int k = 0; k < 20; k++) {
        frequencies.push_back(100.0 + k);
        values.push_back(0.5 * k);
    }
    // Points come first, then the column count 1, the column's index 0 and its 20 values.
    for (double f : frequencies) a.Double(f);
    a.Dword(1).Dword(0);
    for (double v : values) a.Double(v);
    a.Dword(0xFFFFFFFF);
    // The loader returns a new object; the wrapper takes over its reference.
    Released_DAQExperimentResults e{static_cast<CDAQExperiment*>(dstest::LoadObject(a.b, RUNTIME_CLASS(CDAQExperiment)))};
    ASSERT_TRUE(e.p);
    ASSERT_EQ(1, e->GetChildCount());
    auto* p = dynamic_cast<CMultiVectorFunction*>(e->GetChild(0));
    // The file holds a CHSEAVectorFunction, and the loaded child must be a CMultiVectorFunction in
    // its place: still one child, still kind 57.
    ASSERT_TRUE(p);
    EXPECT_EQ(57, p->GetID());
    ASSERT_EQ(20u, p->GetFrequencyCount());
    EXPECT_DOUBLE_EQ(119.0, *p->GetFrequencyPtr(19));
    // The file has no labels and one column. The experiment's slot names supply both labels; the
    // stored column becomes "[B]/[A]", ending in 0.5 x 19 = 9.5, and the added column holds 0.
    EXPECT_EQ((std::vector<CString>{"[B]/[A]", "[A]/[B]"}), Columns_DAQExperimentResults(p));
    EXPECT_DOUBLE_EQ(9.5, *p->GetValuePtr(19, 0));
    EXPECT_EQ(0.0, *p->GetValuePtr(19, 1));
    // The converted child must also be the one the getter finds, or a later update would add a
    // second ratio.
    EXPECT_EQ(p, e->GetEnergyRatio());
}

// The result spectra of schema-2 and schema-3 files carry no column table: they take the
// experiment's tables by kind (schema 2: kind 4 T3, kind 5 T0; schema 3: kinds 5 and 52 T0,
// kind 57 T1, any other T3), and their stored values stay.
TEST(DAQExperimentResults, OldLayoutSpectraTakeTheExperimentsColumnTables) {
    CContext_DAQExperimentResults context;
    // One spectrum in the file: its kind, its number of stored columns and the labels it should
    // have after loading.
    struct Child {
        int kind;
        int columns;
        std::vector<CString> expected;
    };
    // Named after their index in GetResultTable: T0 for energies by source and response, T1 for
    // ratios, T3 for one column per slot.
    const std::vector<CString> T0 = {"[A]", "[A]->[B]", "[B]", "[B]->[A]"}, T1 = {"[B]/[A]", "[A]/[B]"},
                               T3 = {"[A]", "[B]"};
    struct Case {
        int schema;
        std::vector<Child> children;  // a child expecting no table keeps none
    };
    // Kind 57 appears in both cases on purpose: it gets no table under schema 2 and T1 under
    // schema 3.
    const std::vector<Case> cases = {
        {2, {{4, 2, T3}, {5, 4, T0}, {57, 2, {}}}},
        {3, {{5, 4, T0}, {52, 4, T0}, {57, 2, T1}, {85, 2, T3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.schema);
        dstest::ArchiveBytes a;
        a.NewClass("CDAQExperiment", c.schema).Element("Old", 25, static_cast<DWORD>(c.children.size()));
        a.Text("A").Double(2.0).Double(1.0).Dword(1).Dword(DWORD(-1));
        a.Text("B").Double(3.0).Double(1.0).Dword(1).Dword(DWORD(-1));
        a.Dword(0).Dword(0).Text("Run").Dword(1500000000).Text("ID").Text("");
        for (int k = 0; k < 16; k++) a.Double(1.0).Dword(0);
        for (int k = 0; k < 16; k++) a.Dword(DWORD(-1));
        // Schema 3 has a place for the options object, null here. Schema 2 has none, and an extra
        // null would shift every field after it.
        if (c.schema == 3) a.Null();  // the options
        bool bFirst = true;
        for (const Child& child : c.children) {
            // An archive writes a class record in full once and afterwards refers to it by 0x8000
            // plus its number. The numbers count classes and objects together: experiment class 1,
            // experiment 2, vector class 3. A new entry before the first child would change the 3.
            if (bFirst)
                a.NewClass("CHSEAVectorFunction", 1);
            else
                a.Word(0x8000 | 3);  // the class record of the first child
            bFirst = false;
            a.Element("spectrum", child.kind, 0).Dword(2).Double(100.0).Double(200.0).Dword(child.columns);
            // Each column is its index followed by two values, col + 1 and 10 (col + 1). Column 1
            // thus holds 2 and 20, and the 20 is looked for below.
            for (int col = 0; col < child.columns; col++) a.Dword(col).Double(col + 1.0).Double(10.0 * (col + 1));
            a.Dword(0xFFFFFFFF);
        }
        Released_DAQExperimentResults e{static_cast<CDAQExperiment*>(dstest::LoadObject(a.b, RUNTIME_CLASS(CDAQExperiment)))};
        ASSERT_TRUE(e.p);
        ASSERT_EQ(static_cast<int>(c.children.size()), e->GetChildCount());
        for (int k = 0; k < e->GetChildCount(); k++) {
            auto* p = dynamic_cast<CHSEAVectorFunction*>(e->GetChild(k));
            ASSERT_TRUE(p) << k;
            const Child& child = c.children[static_cast<std::size_t>(k)];
            EXPECT_EQ(child.kind, p->GetID());
            // A spectrum that gets no table keeps a null pointer, and the label checks below do
            // not apply to it.
            if (child.expected.empty()) {
                EXPECT_EQ(nullptr, p->GetSubsystemTable()) << child.kind;
                continue;
            }
            EXPECT_EQ(child.expected, Columns_DAQExperimentResults(p)) << child.kind;
            // Compares pointers, not labels: the spectrum must share the experiment's own table,
            // not have a table with equal text.
            EXPECT_EQ(e->GetResultTable(child.expected == T0 ? 0 : child.expected == T1 ? 1 : 3), p->GetSubsystemTable());
            EXPECT_DOUBLE_EQ(20.0, *p->GetValuePtr(1, 1)) << child.kind;
        }
    }
}

TEST(DAQExperimentResults, VelocityRatioWithoutAMassOrEnergyIsZero) {
    CContext_DAQExperimentResults context;
    Released_DAQExperimentResults e{TwoSlotExperiment_DAQExperimentResults(25)};
    // Column 0 needs E(0,1) / M_1 and would divide by this zero mass. Column 1 has no energies for
    // source 1 and would come to 0/0.
    e->SetMassVolume(1, 0.0);
    CResults_DAQExperimentResults results;
    results.params[IExpSEAResults::kEnergy].values = {{{0, 0}, 4.0}, {{0, 1}, 1.0}};  // source 1 not measured
    ASSERT_TRUE(e->UpdateFromSEAResults(&results));
    CHSEAVectorFunction* pV = nullptr;
    for (int k = 0; k < e->GetChildCount(); k++)
        if (e->GetChild(k)->GetID() == 88) pV = dynamic_cast<CHSEAVectorFunction*>(e->GetChild(k));
    ASSERT_TRUE(pV);
    // Exact zeros at all three points of both columns, so neither an infinity nor a NaN gets into
    // the spectrum.
    for (int c = 0; c < 2; c++)
        for (int k = 0; k < 3; k++) EXPECT_EQ(0.0, *pV->GetValuePtr(k, c)) << c << " " << k;
}

TEST(DAQExperimentResults, RelabellingFollowsTheMirroredNames) {
    CContext_DAQExperimentResults context;
    Released_DAQExperimentResults e{new CDAQExperiment("Exp", nullptr, 84)};
    e->SetExpTypeCode(25);
    e->SetSubsystemName(0, "DECK-L");
    e->SetSubsystemName(1, "WALL-L");
    CResults_DAQExperimentResults results = TwoSourceResults_DAQExperimentResults();
    ASSERT_TRUE(e->UpdateFromSEAResults(&results));
    // A DLF of a subsystem that is in neither slot. Relabelling must go by the names of the slots
    // and leave this child alone, although it is of the same class as the slots' own DLFs.
    auto* pOther = new CHSEADlfFunction("Total DLF ROOF-L", "ROOF-L", 3, e.p, 42);
    e->AddChild(pOther);

    e->SetSubsystemName(0, "DECK-R");
    e->SetSubsystemName(1, "WALL-R");
    // The new slot names are set first and carried over to the existing spectra in one step here.
    e->ApplySubsystemNamesToResults();
    EXPECT_EQ((std::vector<CString>{"[DECK-R]", "[DECK-R]->[WALL-R]", "[WALL-R]", "[WALL-R]->[DECK-R]"}),
              Columns_DAQExperimentResults(e->GetEnergy()));
    // The getters must still find the spectra after the change. If a slot and its spectrum had
    // different names, the next update could no longer match them.
    ASSERT_TRUE(e->GetDlf(0) && e->GetDlf(1) && e->GetClf());
    EXPECT_EQ(CString("DECK-R"), e->GetDlf(0)->GetSubsystemName());
    EXPECT_EQ(CString("CLF DECK-R->WALL-R"), e->GetClf()->GetName());
    EXPECT_EQ(CString("WALL-R"), e->GetClf()->GetPairSubsystemName(1));
    EXPECT_EQ(CString("Total DLF ROOF-L"), pOther->GetName());
    EXPECT_EQ(CString("ROOF-L"), pOther->GetSubsystemName());
}

namespace {

// Adds the point series of a single-source run. Point j has 1 + j in the first series, so 1, 2, 3,
// and 2, 0, 6 in the second; the zero at j = 1 tests both the mean and the quotient. The average 7
// differs from the mean of the first series, 2, so it is plain which one the "Ave." column takes.
class CLPResults_DAQExperimentResults : public CResults_DAQExperimentResults {
public:
    double GetFirstLPSeries(int j, int) override { return 1.0 + j; }
    double GetSecondLPSeries(int j, int) override { return j == 1 ? 0.0 : 2.0 * (1 + j); }
    double GetLPEnergyAverage(int, int, int) override { return 7.0; }
    int GetSelectedPoint() override { return 0; }
};

} // namespace

TEST(DAQExperimentResults, SingleSourceResponsesAreFoundAgainByName) {
    CContext_DAQExperimentResults context;
    // These four type codes are expected to give the same point spectra.
    for (int nTypeCode : {72, 73, 74, 75}) {
        SCOPED_TRACE(nTypeCode);
        Released_DAQExperimentResults e{new CDAQExperiment("Exp", nullptr, 84)};
        e->SetExpTypeCode(nTypeCode);
        e->SetSubsystemName(0, "ROOM");
        e->SetSubsystemName(1, "ROOM2");
        // The three members of the group in slot 0 give the spectra their three point columns; an
        // average column follows.
        CSensorGroup group;
        for (int j = 0; j < 3; j++) {
            tagSENSORGROUPMEMBER m;
            m.strSensorID.Format("S%d", j);
            m.nBundle = 1;
            m.nPosition = j;
            m.nChannel = j;
            group.AddMember(m);
        }
        e->SetSensorGroup(0, &group);
        CLPResults_DAQExperimentResults results;
        results.params[IExpSEAResults::kEnergy].values = {{{0, 0}, 4.0}, {{0, 1}, 1.0}};
        ASSERT_TRUE(e->UpdateFromSEAResults(&results));
        // The second update must find the spectra again and leave the count as it is.
        const int nChildren = e->GetChildCount();
        ASSERT_TRUE(e->UpdateFromSEAResults(&results));
        EXPECT_EQ(nChildren, e->GetChildCount());

        CMultiVectorFunction* pFirst = e->FindLPResponse();
        ASSERT_TRUE(pFirst);
        EXPECT_EQ(CString("Response ROOM2"), pFirst->GetName());
        EXPECT_EQ((std::vector<CString>{"LP#1", "LP#2", "LP#3", "Ave."}), Columns_DAQExperimentResults(pFirst));
        // Column 2 is j = 2, so 1 + 2 = 3.
        EXPECT_DOUBLE_EQ(3.0, *pFirst->GetValuePtr(0, 2));
        EXPECT_DOUBLE_EQ(7.0, *pFirst->GetValuePtr(0, 3));
        CHSEAVectorFunction* pSecond = nullptr;
        CHSEAVectorFunction* pQuotient = nullptr;
        // Kind 98 is the second series and kind 99 the first divided by the second, point by
        // point.
        for (int k = 0; k < e->GetChildCount(); k++) {
            if (e->GetChild(k)->GetID() == 98) pSecond = dynamic_cast<CHSEAVectorFunction*>(e->GetChild(k));
            if (e->GetChild(k)->GetID() == 99) pQuotient = dynamic_cast<CHSEAVectorFunction*>(e->GetChild(k));
        }
        ASSERT_TRUE(pSecond && pQuotient);
        // The mean leaves the zero out: 8 / 2 = 4, where counting it would give 8 / 3.
        EXPECT_DOUBLE_EQ((2.0 + 6.0) / 2, *pSecond->GetValuePtr(0, 3));  // mean of the non-zero values
        EXPECT_DOUBLE_EQ(1.0 / 2.0, *pQuotient->GetValuePtr(0, 0));
        EXPECT_EQ(0.0, *pQuotient->GetValuePtr(0, 1));  // a zero divisor leaves the value
    }
}

namespace {

// Velocity ratio of source p at band b: 10 (p + 1) + b.
class CVelocityResults_DAQExperimentResults : public CResults_DAQExperimentResults {
public:
    double GetVelocityRatio(int p, int band) override { return 10.0 * (p + 1) + band; }
};

// The first child of the kind, still owned by the experiment. Null means that there is none, or
// that the first one is not a vector function.
CHSEAVectorFunction* ChildOfKind_DAQExperimentResults(CDAQExperiment* e, int nKind) {
    for (int k = 0; k < e->GetChildCount(); k++)
        if (e->GetChild(k)->GetID() == nKind) return dynamic_cast<CHSEAVectorFunction*>(e->GetChild(k));
    return nullptr;
}

} // namespace

TEST(DAQExperimentResults, VelocityRatioAndModalEnergiesOfTwoStructures) {
    CContext_DAQExperimentResults context;
    Released_DAQExperimentResults e{TwoSlotExperiment_DAQExperimentResults(25)};
    CVelocityResults_DAQExperimentResults results;
    // Only the map is copied, because the helper returns the base class and this test needs the
    // derived one with its velocity ratios.
    results.params = TwoSourceResults_DAQExperimentResults().params;
    // Without a modal-density spectrum no modal energies are made.
    ASSERT_TRUE(e->UpdateFromSEAResults(&results));
    EXPECT_EQ(nullptr, e->GetModalEnergy());

    CHSEAVectorFunction* pV = e->GetVelocityRatio();
    ASSERT_TRUE(pV);
    EXPECT_EQ(CString("Velocity Ratio"), pV->GetName());
    EXPECT_DOUBLE_EQ(12.0, *pV->GetValuePtr(0, 0));  // source 0, band 2
    EXPECT_DOUBLE_EQ(24.0, *pV->GetValuePtr(2, 1));  // source 1, band 4

    // Three points and one column per slot, starting at 0. Point 2 is left 0 in both columns.
    CMultiVectorFunction* pN = e->AddModalDensity(3);
    *pN->GetValuePtr(0, 0) = 2.0;  // point 1 of column 0 stays 0: no modal energy there
    *pN->GetValuePtr(0, 1) = 4.0;
    *pN->GetValuePtr(1, 1) = 4.0;
    // The modal energies are made by an update, so the densities must be in place before it; the
    // first update could not make them.
    ASSERT_TRUE(e->UpdateFromSEAResults(&results));
    CHSEAVectorFunction* pM = e->GetModalEnergy();
    ASSERT_TRUE(pM);
    EXPECT_EQ(Columns_DAQExperimentResults(e->GetEnergy()), Columns_DAQExperimentResults(pM));
    EXPECT_DOUBLE_EQ(4.0 / 2.0, *pM->GetValuePtr(0, 0));  // E(0,0) / N(0)
    // The divisor is the density of the subsystem that holds the energy, not of the excited one:
    // column 1, from A to B, uses N(1).
    EXPECT_DOUBLE_EQ(1.0 / 4.0, *pM->GetValuePtr(0, 1));  // E(0,1) / N(1)
    EXPECT_DOUBLE_EQ(8.0 / 4.0, *pM->GetValuePtr(0, 2));  // E(1,1) / N(1)
    EXPECT_DOUBLE_EQ(2.0 / 2.0, *pM->GetValuePtr(0, 3));  // E(1,0) / N(0)
    EXPECT_DOUBLE_EQ(0.0, *pM->GetValuePtr(1, 0));
    // Column 3 is energy held in A, so the missing density at point 1 blanks it as it does column
    // 0.
    EXPECT_DOUBLE_EQ(0.0, *pM->GetValuePtr(1, 3));
    // Point 1 is band 3, where E(0,1) is 1 x 2, so the result is 2 / 4.
    EXPECT_DOUBLE_EQ(2.0 / 4.0, *pM->GetValuePtr(1, 1));

    // A cavity in the pair: no velocity ratio is made.
    Released_DAQExperimentResults room{TwoSlotExperiment_DAQExperimentResults(25)};
    // The name alone turns slot 1 into a cavity in this context, and a velocity ratio needs two
    // structures.
    room->SetSubsystemName(1, "ROOM");
    ASSERT_TRUE(room->UpdateFromSEAResults(&results));
    EXPECT_EQ(nullptr, ChildOfKind_DAQExperimentResults(room.p, 71));
}

TEST(DAQExperimentResults, SpectraOverABandSet) {
    CContext_DAQExperimentResults context;
    Released_DAQExperimentResults e{TwoSlotExperiment_DAQExperimentResults(25)};
    COctaveManager bands;
    // Centre, lower and upper limit; the spectra take the centre as their frequency.
    bands.AddBand(125.0, 88.0, 177.0);
    bands.AddBand(250.0, 177.0, 355.0);
    const double values[2] = {0.5, 0.7};

    // One value per band goes into the first column, so the array must be as long as the band set.
    CMultiVectorFunction* pR = e->AddEnergyRatioFromBands(bands, values);
    ASSERT_EQ(2u, pR->GetFrequencyCount());
    ASSERT_EQ(2u, pR->GetSubsystemCount());
    EXPECT_DOUBLE_EQ(250.0, *pR->GetFrequencyPtr(1));
    EXPECT_DOUBLE_EQ(0.7, *pR->GetValuePtr(1, 0));
    EXPECT_EQ(57, pR->GetID());

    // A null value pointer makes the DLF with its frequencies only, all values 0.
    CHSEADlfFunction* pD = e->GetOrAddDlfFromBands(1, bands, nullptr);
    ASSERT_TRUE(pD);
    EXPECT_EQ(pD, e->GetDlf(1));
    EXPECT_DOUBLE_EQ(125.0, *pD->GetFrequencyPtr(0));
    EXPECT_DOUBLE_EQ(0.0, *pD->GetValuePtr(0));
    const int nChildren = e->GetChildCount();
    // The DLF now exists, so the call returns the same one and fills it. The bands serve to create
    // a spectrum only when none is there.
    EXPECT_EQ(pD, e->GetOrAddDlfFromBands(1, bands, values));
    EXPECT_EQ(nChildren, e->GetChildCount());
    EXPECT_DOUBLE_EQ(0.7, *pD->GetValuePtr(1));
    // A longer band set writes no further than the DLF's own points.
    COctaveManager more(bands);
    more.AddBand(500.0, 355.0, 710.0);
    const double three[3] = {1.0, 2.0, 3.0};
    // The DLF has two points, so 1.0 and 2.0 are stored and the third value is dropped.
    EXPECT_EQ(pD, e->GetOrAddDlfFromBands(1, more, three));
    EXPECT_DOUBLE_EQ(2.0, *pD->GetValuePtr(1));
    // The experiment has slots 0 and 1; for slot 4 nothing is made and null comes back.
    EXPECT_EQ(nullptr, e->GetOrAddDlfFromBands(4, bands, values));
}

namespace {

// One excited subsystem "A" with two points, a response subsystem "B" with one point, 3 bands.
class CResponse_DAQExperimentResults : public IExpSEAResponse {
public:
    int GetSourceCount() override { return 1; }
    int GetSubsystemCount() override { return 2; }
    int GetPointCount(int i) override { return i == 0 ? 2 : 1; }
    int GetBandCount() override { return 3; }
    const char* GetSubsystemName(int i) override { return i == 0 ? "A" : "B"; }
    // Each index has a decimal place of its own, so a wrong value tells which index was mixed up.
    // The arguments are the source, its excited point, the response subsystem, its point and the
    // band.
    double GetValue(int b, int f, int i, int q, int band) override { return 1000 * b + 100 * f + 10 * i + q + 0.1 * band; }
};

class CResponseResults_DAQExperimentResults : public CResults_DAQExperimentResults {
public:
    IExpSEAResponse* GetResponse() override { return &response; }
    // The response has its own bands, 0 to 2 at 50, 100 and 150, apart from the bands 2 to 4 of
    // the parameters.
    double GetBandCentre(int band) override { return 50.0 * (band + 1); }
    CResponse_DAQExperimentResults response;
};

} // namespace

TEST(DAQExperimentResults, VelocityMatrixTakesTheResponsesByPointName) {
    CContext_DAQExperimentResults context;
    Released_DAQExperimentResults e{TwoSlotExperiment_DAQExperimentResults(72)};
    CResponseResults_DAQExperimentResults results;
    ASSERT_TRUE(e->UpdateFromSEAResults(&results));
    CMultiMatrixFunction* p = e->GetVelocityMatrix();
    ASSERT_TRUE(p);
    // Rows are the two excited points of A; columns are all response points, two of A and one of
    // B.
    ASSERT_EQ(2u, p->GetRowCount());
    ASSERT_EQ(3u, p->GetColCount());
    ASSERT_EQ(3u, p->GetFrequencyCount());
    EXPECT_DOUBLE_EQ(100.0, *p->GetFrequencyPtr(1));
    // Found by label, so the test does not depend on the order of rows and columns. Find's result
    // is checked before use, as a negative index must not reach GetValuePtr.
    const int nRow = p->GetRowTable()->Find("A - LP#2");
    const int nCol = p->GetColTable()->Find("B - LP#1");
    ASSERT_GE(nRow, 0);
    ASSERT_GE(nCol, 0);
    // Excited point 1, response subsystem 1, its point 0 and band 2: 100 + 10 + 0 + 0.2.
    EXPECT_DOUBLE_EQ(110.2, *p->GetValuePtr(2, nRow, nCol));
    EXPECT_DOUBLE_EQ(1.0, *p->GetValuePtr(0, p->GetRowTable()->Find("A - LP#1"), p->GetColTable()->Find("A - LP#2")));
    // Applied again, the same matrix is filled.
    ASSERT_TRUE(e->UpdateFromSEAResults(&results));
    EXPECT_EQ(p, e->GetVelocityMatrix());
}

namespace {

// An analytical model whose modal densities name "B" before "A".
class CModelContext_DAQExperimentResults : public CContext_DAQExperimentResults {
public:
    // The model's columns run B, A while the experiment's slots run A, B. Copying by position
    // instead of by name would give A the 7.0 that belongs to B. The context owns the model and
    // releases it, so it must outlive the experiment.
    CModelContext_DAQExperimentResults() : model(new CHSEAData("Model", 1, nullptr, nullptr)) {
        auto* pTable = new CHSEASubsystemTable;
        pTable->Add("B");
        pTable->Add("A");
        auto* p = new CMultiVectorFunction("Modal Density", pTable, 2, model, 4);
        for (UINT k = 0; k < 2; k++) {
            *p->GetFrequencyPtr(k) = 1000.0 * (k + 1);
            *p->GetValuePtr(static_cast<int>(k), 0) = 7.0;  // B
            *p->GetValuePtr(static_cast<int>(k), 1) = 5.0;  // A
        }
        model->AddChild(p);
    }
    ~CModelContext_DAQExperimentResults() override { model->InternalRelease(); }
    CHSEAData* GetAnalyticalModel() override { return model; }
    CHSEAData* model;
};

} // namespace

TEST(DAQExperimentResults, ModalDensitiesComeFromTheModelAndTheMeasuredOnesWin) {
    CModelContext_DAQExperimentResults context;
    Released_DAQExperimentResults e{TwoSlotExperiment_DAQExperimentResults(25)};
    CResults_DAQExperimentResults results = TwoSourceResults_DAQExperimentResults();
    // Only B has a measured density: 0.5 at band 2 and 1.0 at band 3. A has to keep the model's
    // values.
    results.params[IExpSEAResults::kModalDensity].values = {{{1, 1}, 0.5}};
    ASSERT_TRUE(e->UpdateFromSEAResults(&results));
    CHSEAVectorFunction* p = e->GetModalDensity();
    ASSERT_TRUE(p);
    // The spectrum keeps the model's two frequencies, 1000 and 2000. Measured values are laid over
    // it by position, band 2 at point 0, so band 4 finds no point.
    ASSERT_EQ(2u, p->GetFrequencyCount());
    EXPECT_DOUBLE_EQ(2000.0, *p->GetFrequencyPtr(1));
    EXPECT_DOUBLE_EQ(5.0, *p->GetValuePtr(1, 0));  // the model's A
    EXPECT_DOUBLE_EQ(0.5, *p->GetValuePtr(0, 1));  // measured B at band 2
    EXPECT_DOUBLE_EQ(1.0, *p->GetValuePtr(1, 1));  // measured B at band 3
    // The modal energies follow in the same update: E(0,0) / N(A).
    ASSERT_TRUE(e->GetModalEnergy());
    EXPECT_DOUBLE_EQ(4.0 / 5.0, *e->GetModalEnergy()->GetValuePtr(0, 0));
}

// A CD experiment of two slots keeps a copy of each slot's data check; with one slot, or of
// another kind, it keeps none.
TEST(DAQExperimentResults, DataChecksOfBothSlotsAreCopiedIntoACDExperiment) {
    CContext_DAQExperimentResults context;
    // Owns two checks, one per slot, and releases them when it goes. The experiment must therefore
    // hold copies and not these objects.
    struct CChecks : CResults_DAQExperimentResults {
        CExpPv2Check* checks[2] = {new CExpPv2Check("Pv2 Check B/A", 3, nullptr, 24),
                                   new CExpPv2Check("Pv2 Check A/B", 3, nullptr, 24)};
        ~CChecks() override {
            for (CExpPv2Check* p : checks) p->InternalRelease();
        }
        // Null for any other slot means that there is nothing to copy.
        CExpPv2Check* FindPv2Check(int s) override { return s == 0 || s == 1 ? checks[s] : nullptr; }
    };
    CChecks results;
    results.params = TwoSourceResults_DAQExperimentResults().params;
    for (int s = 0; s < 2; s++)
        for (int k = 0; k < 3; k++) {
            *results.checks[s]->GetFrequencyPtr(static_cast<UINT>(k)) = 100.0 * (k + 1);
            // Slot and band both show in the value: s + 0.5 k, so the last band holds 1.0 for slot
            // 0 and 2.0 for slot 1.
            results.checks[s]->SetColumnValue(k, CExpPv2Check::kCurrent, s + 0.5 * k);
        }
    Released_DAQExperimentResults e{TwoSlotExperiment_DAQExperimentResults(25)};
    ASSERT_TRUE(e->UpdateFromSEAResults(&results));
    for (int s = 0; s < 2; s++) {
        // The copy is found under the source's name, which is also how a second update can
        // recognise it.
        auto* p = dynamic_cast<CExpPv2Check*>(e->FindByName(results.checks[s]->GetName()));
        ASSERT_NE(nullptr, p) << s;
        EXPECT_EQ(101, p->GetID());
        ASSERT_EQ(3, p->GetBandCount());
        EXPECT_DOUBLE_EQ(300.0, p->GetFrequency(2));
        EXPECT_DOUBLE_EQ(s + 1.0, p->GetColumnValue(2, CExpPv2Check::kCurrent));
    }
    // A new run's values replace those of the copy in place.
    results.checks[0]->SetColumnValue(2, CExpPv2Check::kCurrent, 9.0);
    const int nChildren = e->GetChildCount();
    ASSERT_TRUE(e->UpdateFromSEAResults(&results));
    // The 9.0 was set in the source after the first copy. It must reach the existing copy without
    // a third check being added.
    EXPECT_EQ(nChildren, e->GetChildCount());
    EXPECT_DOUBLE_EQ(9.0, dynamic_cast<CExpPv2Check*>(e->FindByName("Pv2 Check B/A"))->GetColumnValue(2, 0));

    // The same type code with only slot 0 named: there is no pair to check, so the check offered
    // by the results is not taken.
    Released_DAQExperimentResults one{new CDAQExperiment("Exp", nullptr, 84)};
    one->SetExpTypeCode(25);
    one->SetSubsystemName(0, "A");
    ASSERT_TRUE(one->UpdateFromSEAResults(&results));
    EXPECT_EQ(nullptr, one->FindByName("Pv2 Check B/A"));
    // Two named slots again, but type 29 is not the kind that keeps data checks.
    Released_DAQExperimentResults ie{TwoSlotExperiment_DAQExperimentResults(29)};
    ASSERT_TRUE(ie->UpdateFromSEAResults(&results));
    EXPECT_EQ(nullptr, ie->FindByName("Pv2 Check B/A"));
}
