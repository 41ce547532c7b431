// The source data of a measured pair and the raw-data group: stored flags, cell texts, the pair
// search, the band synchronisation of the six spectra and the archive forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>

#include "core/DataSetTestUtil.h"
#include "core/GfxUtil.h"
#include "core/OctaveManager.h"
#include "expsea/ExpSEATestUtil.h"
#include "expsea/HSEADaqSourceData.h"
#include "platform/base/Archive.h"
#include "platform/base/File.h"
#include "platform/ui/UiTypes.h"

namespace HSEADaqSourceDataTest_cpp {

// A pair over 500, 1000 and 2000 Hz: value k of point p is (k + 1) * 10^p, but the CLF 1 -> 0 is
// never set.
CHSEADaqSourceData* MakePair(const char* a, const char* b) {
    // The pair starts without a parent; a caller either holds it in a Ref or attaches it to a
    // group with SetParent and AddChild.
    auto* p = new CHSEADaqSourceData("Pair", 3, nullptr);
    const double f[] = {500.0, 1000.0, 2000.0};
    for (UINT i = 0; i < 3; i++) *p->GetFrequencyPtr(i) = f[i];
    // One name flag is TRUE and the other FALSE, so a load that swapped or merged the two sides
    // would show.
    p->SetSubsystemName(0, a, TRUE);
    p->SetSubsystemName(1, b, FALSE);
    for (int i = 0; i < 3; i++) {
        // The powers of ten make every value tell its point: the energy of side 1 at 2000 Hz is 6
        // * 100 = 600.
        const double scale = i == 0 ? 1.0 : (i == 1 ? 10.0 : 100.0);
        p->SetDlf(0, i, 1 * scale);
        p->SetDlf(1, i, 2 * scale);
        p->SetClf(0, i, 3 * scale);
        p->SetEnergy(0, i, 5 * scale);
        p->SetEnergy(1, i, 6 * scale);
    }
    return p;
}

}  // namespace HSEADaqSourceDataTest_cpp

// Finds the flags inside the stored bytes, replaces each 1 by another non-zero byte and loads the
// result.
TEST(DaqSourceData, StoredFlagsLoadAsOneAndTheBytesComeBack) {
    expseatest::Ref<CHSEADaqSourceData> pair(HSEADaqSourceDataTest_cpp::MakePair("A", "B"));
    pair->SetSelected(1, FALSE);
    const dstest::Bytes bytes = dstest::StoreObject(pair.get());
    // The ten flags follow the two names.
    const BYTE names[] = {1, 'A', 1, 'B'};
    // Each name is stored as a length byte followed by its characters, so searching for this
    // sequence locates the flags without knowing the size of the header.
    auto it = std::search(bytes.begin(), bytes.end(), std::begin(names), std::end(names));
    ASSERT_NE(bytes.end(), it);
    const std::size_t nFlags = static_cast<std::size_t>(it - bytes.begin()) + sizeof names;
    dstest::Bytes patched = bytes;
    // A flag takes four bytes with the low byte first. Flags holding 0 are left alone, so FALSE
    // must still load as FALSE.
    for (int i = 0; i < 10; i++)
        if (patched[nFlags + 4 * i] == 1) patched[nFlags + 4 * i] = i % 2 ? 2 : 255;
    expseatest::Ref<CHSEADaqSourceData> back(
        static_cast<CHSEADaqSourceData*>(dstest::LoadObject(patched, RUNTIME_CLASS(CHSEADaqSourceData))));
    ASSERT_TRUE(back.get());
    EXPECT_EQ(TRUE, back->IsNameSet(0));
    EXPECT_EQ(FALSE, back->IsNameSet(1));
    EXPECT_EQ(TRUE, back->IsSelected(0));
    EXPECT_EQ(FALSE, back->IsSelected(1));
    EXPECT_EQ(TRUE, back->HasDlf(1));
    EXPECT_EQ(FALSE, back->HasClf(1));
    EXPECT_EQ(TRUE, back->HasEnergy(1));
    EXPECT_EQ(600.0, back->GetEnergy(1, 2));
    EXPECT_EQ(102, back->GetID());
    // Comparing with the unpatched bytes proves that the 255s and 2s became 1 in the loaded object
    // itself, not just in what its getters return.
    EXPECT_EQ(bytes, dstest::StoreObject(back.get()));
}

TEST(DaqSourceData, CellsAndText) {
    expseatest::Ref<CHSEADaqSourceData> pair(HSEADaqSourceDataTest_cpp::MakePair("A", "B"));
    pair->SetClf(0, 1, 0.0);
    // Row 0 holds the headings, so three points give four rows; the frequency column and six
    // spectra give seven columns.
    EXPECT_EQ(4, pair->GetTableRowCount(0));
    EXPECT_EQ(7, pair->GetTableColCount(0));
    EXPECT_EQ(CString("Pair"), pair->GetCellText(0, 0, 0, 3));
    EXPECT_EQ(CString("CLF [B -> A]"), pair->GetCellText(0, 4, 0, 3));
    EXPECT_EQ(CString("energy [B]"), pair->GetCellText(0, 6, 0, 3));
    EXPECT_EQ(CGfxUtil::FormatFrequency(1000.0), pair->GetCellText(2, 0, 0, 3));
    // 0 and the no-value double read "---".
    EXPECT_EQ(CString("---"), pair->GetCellText(2, 3, 0, 3));
    EXPECT_EQ(CString("---"), pair->GetCellText(1, 4, 0, 3));
    CString expected;
    // Column 2 is the DLF of side 1 and row 2 is the 1000 Hz point: 2 * 10 = 20.
    CGfxUtil::FormatExponent(expected, 20.0, 3);
    EXPECT_EQ(expected, pair->GetCellText(2, 2, 0, 3));

    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        const RECT cells = {5, 3, 4, 2};  // columns 4..5 of rows 2..3, given the wrong way round
        // The heading row and the frequency column come out too, although the rectangle covers
        // neither.
        pair->WriteTableText(ar, TRUE, 0, &cells);
        ar.Close();
    }
    // The length is passed because the memory file's data carries no terminating zero.
    const std::string text(reinterpret_cast<const char*>(file.GetData()), file.GetLength());
    CString e50, e500;
    CGfxUtil::FormatExponent(e50, 50.0, 0);
    CGfxUtil::FormatExponent(e500, 500.0, 0);
    const std::string expectedText = std::string("Pair\tCLF [B -> A]\tenergy [A]\r\n") +
                                     CGfxUtil::FormatFrequency(1000.0).GetString() + "\t---\t" + e50.GetString() +
                                     "\r\n" + CGfxUtil::FormatFrequency(2000.0).GetString() + "\t---\t" +
                                     e500.GetString() + "\r\n";
    EXPECT_EQ(expectedText, text);
}

// A band set without 2000 Hz drops that point from all six spectra; 250 Hz, below every point,
// takes the first point's values.
TEST(DaqSourceData, BandSynchronisationCarriesTheSixValuesOfAPoint) {
    expseatest::Ref<CHSEADaqSourceData> pair(HSEADaqSourceDataTest_cpp::MakePair("A", "B"));
    COctaveManager bands;
    expseatest::SetBands(bands, {250.0, 500.0, 1000.0});
    pair->SyncFrequencies(&bands);
    ASSERT_EQ(3u, pair->GetFrequencyCount());
    EXPECT_EQ(250.0, *pair->GetFrequencyPtr(0));
    EXPECT_EQ(1000.0, *pair->GetFrequencyPtr(2));
    for (int k = 0; k < 6; k++) {
        // This also holds for k = 3, where both points carry the unset value.
        EXPECT_EQ(pair->GetValue(k, 1), pair->GetValue(k, 0)) << k;
        // Point 2 is now 1000 Hz, whose scale is 10, so k = 5 gives 60 while the unset CLF stays
        // at -DBL_MAX.
        EXPECT_EQ(k == 3 ? -DBL_MAX : (k + 1) * 10.0, pair->GetValue(k, 2)) << k;
    }
}

TEST(DaqSourceData, TheGroupFindsPairsInEitherOrderAndStoresItsFiles) {
    expseatest::Ref<CHSEADaqSourceDataGroup> group(new CHSEADaqSourceDataGroup);
    CHSEADaqSourceData* ab = HSEADaqSourceDataTest_cpp::MakePair("A", "B");
    CHSEADaqSourceData* bc = HSEADaqSourceDataTest_cpp::MakePair("B", "C");
    for (CHSEADaqSourceData* p : {ab, bc}) {
        p->SetParent(group.get());
        group->AddChild(p);
    }
    EXPECT_EQ(1, group->AddFileName("first.daq"));
    EXPECT_EQ(2, group->AddFileName("second.daq"));
    expseatest::Ref<CHSEADaqSourceData> ba(HSEADaqSourceDataTest_cpp::MakePair("B", "A"));
    // The lower-case names do not match the stored B and C, so the search respects case.
    expseatest::Ref<CHSEADaqSourceData> cb(HSEADaqSourceDataTest_cpp::MakePair("c", "b"));
    EXPECT_EQ(0, group->FindPair(ba.get()));
    EXPECT_EQ(-1, group->FindPair(cb.get()));

    EXPECT_EQ(3, group->GetTableRowCount(0));
    EXPECT_EQ(CString("DAQ project raw data"), group->GetCellText(0, 0, 0, 0));
    EXPECT_EQ(CString("File name"), group->GetCellText(0, 1, 0, 0));
    EXPECT_EQ(CString("2"), group->GetCellText(2, 0, 0, 0));
    EXPECT_EQ(CString("second.daq"), group->GetCellText(2, 1, 0, 0));

    const dstest::Bytes bytes = dstest::StoreObject(group.get());
    expseatest::Ref<CHSEADaqSourceDataGroup> back(static_cast<CHSEADaqSourceDataGroup*>(
        dstest::LoadObject(bytes, RUNTIME_CLASS(CHSEADaqSourceDataGroup))));
    ASSERT_TRUE(back.get());
    EXPECT_EQ(2, back->GetFileCount());
    EXPECT_EQ(CString("first.daq"), back->GetFileName(0));
    ASSERT_EQ(2, back->GetChildCount());
    EXPECT_EQ(back.get(), back->GetChild(1)->GetParent());
    // The key is a pair from the first group, so the match goes by names and not by object
    // identity.
    EXPECT_EQ(1, back->FindPair(bc));
    EXPECT_EQ(bytes, dstest::StoreObject(back.get()));
    // A cut file is refused cleanly.
    for (std::size_t n : {bytes.size() / 3, bytes.size() - 1}) {
        // The second length drops just the last byte, so even the smallest cut has to throw.
        dstest::Bytes cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_THROW(dstest::LoadObject(cut, RUNTIME_CLASS(CHSEADaqSourceDataGroup)), CArchiveException) << n;
    }
}
