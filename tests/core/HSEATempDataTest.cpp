// Temporary calculation data: naming, graph sheets, vector functions and their binding after a
// reload.
#include <gtest/gtest.h>

#include "DataSetTestUtil.h"
#include "app/OrvaneApp.h"
#include "core/ElementKinds.h"
#include "core/HSEATempData.h"
#include "core/HSEAVectorFunction.h"
#include "core/OctaveManager.h"

// The tests live in the helpers' namespace, so that its helpers are found before any other
// helper of the same name.
namespace dstest {

namespace {

// Returns a new band list that the caller owns and gives back with ExternalRelease. Passing 0, 0,
// 0 yields the 43 bands that the graph sheet test counts.
COctaveManager* StandardBands(int domain, double start, double end) {
    std::vector<double> c, l, u;
    BuildStandardBands(domain, start, end, c, l, u);
    auto* bands = new COctaveManager;
    bands->SetBands(domain, c, l, u);
    return bands;
}

class TempData : public ::testing::Test {
protected:
    void SetUp() override {
        bands = StandardBands(0, 0, 0); // the whole third-octave table
        // Must be set before the construction below, which takes the next number: 6 here makes the
        // data set number 7, whatever ran earlier in the process.
        DataSetSerialCounter = 6;
        temp = new CHSEATempData("Work Data", nullptr, bands);
    }
    void TearDown() override {
        // temp was built on the band list, so it goes first, while the list still exists.
        temp->ExternalRelease();
        bands->ExternalRelease();
    }
    COctaveManager* bands;
    CHSEATempData* temp;
};

TEST_F(TempData, NewDataSet) {
    CString expected;
    // The pattern comes from string resource 8072, so this check follows the resource, while the
    // literal "Work Data #7" below pins the text it gives.
    expected.Format(8072, "Work Data", 7);
    EXPECT_EQ(temp->GetSerialNumber(), 7);
    EXPECT_EQ(temp->GetName(), expected);
    EXPECT_EQ(temp->GetName(), "Work Data #7");
    EXPECT_TRUE(temp->CanEditName());
    EXPECT_EQ(temp->GetID(), kKindTempData);
    EXPECT_EQ(temp->GetMergeOrder(), -1);
    CHSEASubsystemTable* rows = temp->GetSheetRowTable();
    ASSERT_EQ(rows->GetCount(), 3);
    EXPECT_EQ(rows->GetName(0), "Data 1");
    EXPECT_EQ(rows->GetName(1), "Data 2");
    EXPECT_EQ(rows->GetName(2), "Calculation");
}

TEST_F(TempData, GraphSheetsAreNumberedByChildCount) {
    int nBands = bands->GetCount();
    ASSERT_EQ(nBands, 43);
    CHSEAVectorFunction* first = temp->AddGraphSheet();
    EXPECT_EQ(first->GetName(), "Graph Sheet #1");
    EXPECT_EQ(first->GetID(), kKindGraphSheet);
    EXPECT_EQ(first->GetParent(), temp);
    EXPECT_EQ(first->GetSubsystemTable(), temp->GetSheetRowTable());
    ASSERT_EQ(first->GetFrequencyCount(), 43u);
    ASSERT_EQ(first->GetSubsystemCount(), 3u);
    for (int i = 0; i < nBands; i++) {
        EXPECT_EQ(*first->GetFrequencyPtr(i), bands->GetFrequency(i));
        for (int r = 0; r < 3; r++)
            EXPECT_EQ(*first->GetValuePtr(i, r), 0.0);
    }
    // A vector function is a child like a sheet. With one sheet and this function there are 2
    // children, so the next sheet gets 2 + 1 = 3, though it is the second sheet.
    temp->AddVectorFunction("Energies", 52);
    EXPECT_EQ(temp->AddGraphSheet()->GetName(), "Graph Sheet #3");
}

TEST_F(TempData, ReloadBindsTheSpectraAgain) {
    // Both rows are named before the functions are added, so "CAV-" is row 1 when the energies
    // value is written there.
    temp->GetSubsystemTable()->Add("P1-F");
    temp->GetSubsystemTable()->Add("CAV-");
    CHSEAVectorFunction* sheet = temp->AddGraphSheet();
    CHSEAVectorFunction* energies = temp->AddVectorFunction("Energies", 52);
    EXPECT_EQ(energies->GetSubsystemTable(), temp->GetSubsystemTable());
    EXPECT_EQ(*energies->GetFrequencyPtr(42), bands->GetFrequency(42));
    *sheet->GetValuePtr(3, 2) = 1.5;
    *energies->GetValuePtr(5, 1) = 2.5;

    // After the load, the functions must point at the tables of the copy, not at those of the
    // original, which is still alive here and could hide a wrong binding.
    Bytes bytes = StoreObject(temp);
    auto* copy = static_cast<CHSEATempData*>(LoadObject(bytes, RUNTIME_CLASS(CHSEATempData)));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetName(), temp->GetName());
    ASSERT_EQ(copy->GetChildCount(), 2);
    auto* sheet2 = DYNAMIC_DOWNCAST(CHSEAVectorFunction, copy->GetChild(0));
    auto* energies2 = DYNAMIC_DOWNCAST(CHSEAVectorFunction, copy->GetChild(1));
    ASSERT_NE(sheet2, nullptr);
    ASSERT_NE(energies2, nullptr);
    EXPECT_EQ(sheet2->GetParent(), copy);
    EXPECT_EQ(sheet2->GetSubsystemTable(), copy->GetSheetRowTable());
    EXPECT_EQ(sheet2->GetSubsystemName(2), "Calculation");
    EXPECT_EQ(*sheet2->GetValuePtr(3, 2), 1.5);
    EXPECT_EQ(energies2->GetSubsystemTable(), copy->GetSubsystemTable());
    EXPECT_EQ(energies2->GetSubsystemName(1), "CAV-");
    EXPECT_EQ(*energies2->GetValuePtr(5, 1), 2.5);
    // Storing the copy must reproduce the bytes, so a stored field that the load changed can show
    // up without a check of its own.
    EXPECT_EQ(StoreObject(copy), bytes);
    copy->ExternalRelease();
}

// With a null band list, sheets and vector functions can still be added; they have zero
// frequencies.
TEST(TempDataWithoutBands, SpectraHaveNoBands) {
    auto* temp = new CHSEATempData("Scratch", nullptr, nullptr);
    CHSEAVectorFunction* sheet = temp->AddGraphSheet();
    EXPECT_EQ(sheet->GetFrequencyCount(), 0u);
    EXPECT_EQ(temp->AddVectorFunction("V", 3)->GetFrequencyCount(), 0u);
    temp->ExternalRelease();
}

} // namespace

}  // namespace dstest
