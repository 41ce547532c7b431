/*
 * Checks frequency bands from the standard tables up to stored band sets. BuildStandardBands fills
 * three parallel vectors of centres, lower and upper limits, SetBands loads them into a
 * COctaveManager, and the CMOctaveManager classes build an indexed view on such a set, widened to
 * the whole standard table for third octaves. The later tests write band sets through CArchive,
 * pin the exact bytes, and compare the reloaded or cloned set with its source. Band sets made on
 * the heap are reference counted and are held in BandsPtr.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/GfxCalc.h"
#include "core/GfxUtil.h"
#include "core/MOctaveManager.h"
#include "core/OctaveManager.h"

namespace {

// Returns a new band set whose reference the caller must give up, here by wrapping it in BandsPtr.
// The range picks bands by centre: 99 to 1100 gives the eleven bands from 100 to 1000.
COctaveManager* ThirdOctave(double start, double end) {
    std::vector<double> c, l, u;
    EXPECT_TRUE(BuildStandardBands(0, start, end, c, l, u));
    auto* p = new COctaveManager;
    p->SetBands(0, c, l, u);
    return p;
}

// Gives up the reference instead of deleting, since the object counts its own references.
struct Releaser {
    void operator()(COctaveManager* p) const { p->InternalRelease(); }
};
using BandsPtr = std::unique_ptr<COctaveManager, Releaser>;

}  // namespace

TEST(StandardBands, Selection) {
    std::vector<double> c, l, u;
    // A limit of 0 means no limit on that side, so 0, 0 selects the whole table and 0, 5000 cuts
    // the top alone.
    ASSERT_TRUE(GetStandardCentres(0, 0, 0, c));
    EXPECT_EQ(c.size(), 43u);
    ASSERT_TRUE(GetStandardCentres(1, 0, 0, c));
    EXPECT_EQ(c.size(), 14u);
    ASSERT_TRUE(GetStandardCentres(0, 0, 5000, c));
    EXPECT_EQ(c.front(), 1.25);
    EXPECT_EQ(c.back(), 5000);
    // The limits are compared with centres, not band edges: 1000 is kept although its band reaches
    // 1122, past the limit of 1100, and 100 is kept although its band starts at 89.1.
    ASSERT_TRUE(BuildStandardBands(0, 99, 1100, c, l, u));
    EXPECT_EQ(c, (std::vector<double>{100, 125, 160, 200, 250, 315, 400, 500, 630, 800, 1000}));
    EXPECT_EQ(l.front(), 89.1);
    EXPECT_EQ(u.back(), 1122);

    // A reversed range fails and also empties the vectors, which still hold the eleven bands of
    // the previous call.
    EXPECT_FALSE(BuildStandardBands(0, 5000, 100, c, l, u));
    EXPECT_TRUE(c.empty() && l.empty() && u.empty());
    EXPECT_FALSE(GetStandardCentres(-1, 0, 0, c));
    for (int domain : {2, 3}) {
        // Stale entries show that the output is cleared. For domains without a table, building
        // succeeds with no bands, while asking for the centre list fails.
        c.assign(3, 1.0);
        EXPECT_TRUE(BuildStandardBands(domain, 0, 0, c, l, u));
        EXPECT_TRUE(c.empty());
        EXPECT_FALSE(GetStandardCentreList(domain, 0, 0, c));
    }
    ASSERT_TRUE(GetStandardCentreList(1, 0, 100, c));
    EXPECT_EQ(c.back(), 63);

    ASSERT_TRUE(BuildStandardBands(0, 0, 0, c, l, u));
    EXPECT_EQ(l[0], 1.12);
    EXPECT_EQ(u[0], 1.4);
    EXPECT_EQ(l[42], 17780);
    EXPECT_EQ(u[42], 22390);
}

TEST(StandardBands, NominalCentreAndIndex) {
    // Each frequency maps to the band that holds it, lower limit included: 1.4 is the upper limit
    // of 1.25 and so gives 1.6. Values off the table go to the nearest end, 0.5 to 2 and 1e9 to
    // 20000, and NaN (0.0 / 0.0) gives the first centre. Domains 2 and 3 have no centres and give
    // -1.
    struct {
        int domain;
        double f, centre;
    } nominal[] = {{1, 0.5, 2}, {1, 22720, 16000}, {0, 1.12, 1.25}, {0, 1.4, 1.6}, {0, 22389.9, 20000},
                   {2, 100, -1}, {1, 3.0, 4}, {1, 2.99, 2}, {0, 1000, 1000}, {0, 1121.9, 1000}, {0, 0.0 / 0.0, 1.25},
                   {0, 1e9, 20000}, {3, 1000, -1}};
    for (const auto& c : nominal)
        EXPECT_EQ(NominalCentreFrequency(c.domain, c.f), c.centre) << c.domain << " " << c.f;
    // Unlike the nominal lookup, the index needs an exact standard centre, so 1001 is not rounded
    // to 1000.
    EXPECT_EQ(StandardBandIndex(0, 1000), 29);
    EXPECT_EQ(StandardBandIndex(1, 1000), 9);
    EXPECT_EQ(StandardBandIndex(0, 1001), -1);
    EXPECT_EQ(StandardBandIndex(2, 1000), -1);
}

TEST(OctaveManager, BandsAndLookups) {
    BandsPtr b(ThirdOctave(99, 1100));
    EXPECT_EQ(b->GetDomainType(), 0);
    EXPECT_EQ(b->GetCount(), 11);
    EXPECT_EQ(b->FindFrequency(1000), 10);
    EXPECT_EQ(b->FindFrequency(999.9999), -1);
    // Indexes outside 0 to 10 give 0.0 or empty text here; the automation members report an error
    // for them instead.
    EXPECT_EQ(b->GetFrequency(-1), 0.0);
    EXPECT_EQ(b->GetFrequency(11), 0.0);
    EXPECT_EQ(b->GetLowerFrequency(11), 0.0);
    EXPECT_EQ(b->GetFrequencyText(10), "1000");
    EXPECT_EQ(b->GetFrequencyText(11), "");
    EXPECT_DOUBLE_EQ(b->GetBandWidth(0), 112 - 89.1);
    EXPECT_EQ(b->GetStartFrequency(), 100);
    EXPECT_EQ(b->GetEndFrequency(), 1000);

    // A frequency on a band's upper limit belongs to the next band.
    EXPECT_EQ(CGfxUtil::FindBandIndex(112, b.get()), 1);
    EXPECT_EQ(CGfxUtil::FindBandIndex(89.1, b.get()), 0);
    // 1122 is the upper limit of the last band and no band follows, so the answer is -1; this
    // lookup does not clamp to the ends.
    EXPECT_EQ(CGfxUtil::FindBandIndex(1122, b.get()), -1);
    EXPECT_EQ(CGfxUtil::FindBandIndex(50, b.get()), -1);
    EXPECT_EQ(CGfxUtil::FindBandIndex(50, nullptr), -1);

    COctaveManager copy(*b);
    EXPECT_TRUE(copy.IsEqual(*b));
    // Removing index 3 drops 200 and moves 250 into its place. The index 99 further down is
    // ignored and the count stays 10.
    copy.RemoveBand(3);
    EXPECT_TRUE(copy.IsDifferent(*b));
    EXPECT_EQ(copy.GetFrequency(3), 250);
    copy.RemoveBand(99);
    EXPECT_EQ(copy.GetCount(), 10);
    // Copying onto itself must not clear the bands before they are read.
    copy.Copy(copy);
    EXPECT_EQ(copy.GetCount(), 10);
    copy.RemoveAll();
    EXPECT_EQ(copy.GetCount(), 0);
    EXPECT_EQ(copy.GetDomainType(), 0);
    EXPECT_EQ(copy.GetStartFrequency(), CGfxCalc::NoValue);
    EXPECT_EQ(copy.GetEndFrequency(), CGfxCalc::NoValue);
    EXPECT_EQ(copy.FindFrequency(100), -1);
    EXPECT_EQ(copy.AddBand(5, 4, 6), 0);
}

TEST(OctaveManager, Differences) {
    COctaveManager a, b;
    for (double f : {100, 125, 160})
        a.AddBand(f, 0, 0);
    for (double f : {125, 160, 200})
        b.AddBand(f, 0, 0);
    // The 7s must disappear, which shows that both lists are cleared before they are filled. A
    // true result means the sets differ.
    std::vector<double> onlyOther{7}, onlyThis{7};
    EXPECT_TRUE(a.DiffBands(b, onlyOther, onlyThis));
    EXPECT_EQ(onlyThis, std::vector<double>{100});
    EXPECT_EQ(onlyOther, std::vector<double>{200});
    COctaveManager c(a);
    EXPECT_FALSE(a.DiffBands(c, onlyOther, onlyThis));
    EXPECT_TRUE(onlyOther.empty() && onlyThis.empty());

    // Points are matched to exact centres: 110, 170 and 180 have no band, and the band 125 has no
    // point. The limits are all 0 here, so they cannot produce a match.
    const double points[] = {100, 110, 160, 170, 180};
    std::vector<double> noBand, missing;
    EXPECT_TRUE(a.DiffFrequencies(points, 5, noBand, missing));
    EXPECT_EQ(noBand, (std::vector<double>{110, 170, 180}));
    EXPECT_EQ(missing, std::vector<double>{125});
    const double exact[] = {100, 125, 160};
    EXPECT_FALSE(a.DiffFrequencies(exact, 3, noBand, missing));
}

TEST(MOctaveManager, ExtendsToTheStandardTable) {
    BandsPtr b(ThirdOctave(100, 1000));
    CM3rdOctaveManager m(b.get());
    EXPECT_EQ(m.GetCount(), 43);
    EXPECT_EQ(m.GetFirstIndex(), 0);
    EXPECT_EQ(m.GetLastIndex(), 42);
    EXPECT_EQ(m.GetBandsPerOctave(), 3);
    EXPECT_EQ(m.GetSource(), b.get());
    EXPECT_EQ(m.GetBandLabel(0), "1.25");
    EXPECT_EQ(m.GetBandLabel(4), "3.15");
    EXPECT_EQ(m.GetBandLabel(14), "31.5");
    EXPECT_EQ(m.GetBandLabel(29), "1000");
    EXPECT_EQ(m.FindCentre(1000), 29);
    EXPECT_EQ(m.GetLower(0), 1.12);
    EXPECT_EQ(m.GetUpper(42), 22390);
    // Above the last edge the answer is one past the last index, 43 for 43 bands, so it must be
    // checked before it is used as an index.
    EXPECT_EQ(m.BandIndex(1000, 0), 29);
    EXPECT_EQ(m.BandIndex(30000, 0), 43);

    // A non-standard band joins the sorted list; lookups by edge never leave the table.
    b->AddBand(1050, 1030, 1070);
    // 1050 sorts between 1000 at index 29 and 1250, so it takes index 30 and the later bands move
    // up by one.
    CM3rdOctaveManager extended(b.get());
    EXPECT_EQ(extended.GetCount(), 44);
    EXPECT_EQ(extended.GetCentre(30), 1050);
    EXPECT_EQ(extended.BandIndex(30000, 0), 44);
    EXPECT_EQ(extended.BandIndex(22389, 0), 42);

    std::vector<double> c, l, u;
    BuildStandardBands(1, 0, 0, c, l, u);
    COctaveManager oct;
    oct.SetBands(1, c, l, u);
    CM1OctaveManager o(&oct);
    EXPECT_EQ(o.GetCount(), 14);
    EXPECT_EQ(o.GetBandsPerOctave(), 1);
    // 3.0 is the edge shared by the bands 2 and 4. With 0 as second argument it belongs to the
    // upper band, index 1, and with 1 to the lower, index 0. Below the first edge the answer is
    // -1.
    EXPECT_EQ(o.BandIndex(3.0, 0), 1);
    EXPECT_EQ(o.BandIndex(3.0, 1), 0);
    EXPECT_EQ(o.BandIndex(0.5, 0), -1);
    EXPECT_EQ(o.BandIndex(30000, 0), 14);

    COctaveManager empty;
    CMOctaveManager none(&empty);
    EXPECT_EQ(none.GetCount(), 0);
    EXPECT_EQ(none.GetLastIndex(), -1);
    EXPECT_EQ(none.GetCentre(0), 0.0);
    // The 0 expected here is also the index of the first band in a filled set, so callers need the
    // count to tell the two apart.
    CM1OctaveManager emptyOctave(&empty);
    EXPECT_EQ(emptyOctave.BandIndex(100, 0), 0);  // the first edge is above no band: last + 1
}

// ---- archive form and copies ----------------------------------------------------------------

#include <cstdio>
#include <cstring>

#include "platform/base/Archive.h"
#include "platform/base/File.h"
#include "platform/base/Path.h"

namespace {

std::vector<BYTE> Store_OctaveManager(const CObject* pObject) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        // The archive buffers its output; closing it flushes the bytes before the length is read
        // below.
        ar.WriteObject(pObject);
        ar.Close();
    }
    const auto n = static_cast<std::size_t>(file.GetLength());
    return std::vector<BYTE>(file.GetData(), file.GetData() + n);
}

CObject* Load_OctaveManager(std::vector<BYTE> bytes) {
    // The file reads straight from the parameter's buffer, which lives until the function returns
    // and so outlasts the archive.
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    return ar.ReadObject(RUNTIME_CLASS(COctaveManager));
}

// Copies the double in host byte order, which equals the archive's order on a little-endian
// machine.
std::vector<BYTE> Le(double d) {
    std::vector<BYTE> b(8);
    std::memcpy(b.data(), &d, 8);
    return b;
}

}  // namespace

TEST(OctaveManager, ArchiveFormAndRoundTrip) {
    COctaveManager bands;
    bands.SetDomainType(1);
    bands.AddBand(1000, 710, 1420);
    std::vector<BYTE> expected = {0xFF, 0xFF, 0x01, 0x00, 14, 0};  // new class, schema 1
    for (char ch : std::string("COctaveManager"))
        expected.push_back(static_cast<BYTE>(ch));
    for (BYTE b : {1, 0, 0, 0})
        expected.push_back(b);  // domain
    // The centres, lower limits and upper limits are three separate arrays, each with its own
    // count, not one record per band.
    for (double d : {1000.0, 710.0, 1420.0}) {
        expected.push_back(1);  // WORD count
        expected.push_back(0);
        for (BYTE b : Le(d))
            expected.push_back(b);
    }
    const auto bytes = Store_OctaveManager(&bands);
    EXPECT_EQ(bytes, expected);

    BandsPtr loaded(static_cast<COctaveManager*>(Load_OctaveManager(bytes)));
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->IsEqual(bands));

    COctaveManager empty;
    empty.SetDomainType(0);
    BandsPtr loadedEmpty(static_cast<COctaveManager*>(Load_OctaveManager(Store_OctaveManager(&empty))));
    ASSERT_TRUE(loadedEmpty);
    EXPECT_EQ(loadedEmpty->GetCount(), 0);
    EXPECT_EQ(loadedEmpty->GetDomainType(), 0);

    // 70,000 bands take the WORD 0xFFFF escape and a DWORD count.
    COctaveManager large;
    for (int i = 0; i < 70000; ++i)
        large.AddBand(i, i - 0.5, i + 0.5);
    const auto big = Store_OctaveManager(&large);
    // Skips 6 bytes of class tag, schema and name length, 14 of name and 4 of domain to reach the
    // first count at offset 24. There 70,000 = 0x11170 is stored low byte first as 70 11 01 00.
    const std::size_t countAt = 6 + 14 + 4;
    EXPECT_EQ(std::vector<BYTE>(big.begin() + countAt, big.begin() + countAt + 6),
              (std::vector<BYTE>{0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}));
    BandsPtr loadedLarge(static_cast<COctaveManager*>(Load_OctaveManager(big)));
    EXPECT_TRUE(loadedLarge->IsEqual(large));

    // A count larger than the data throws instead of allocating.
    auto damaged = bytes;
    // The count becomes 0xFFFE = 65534, the largest that fits without the escape. It would need
    // 524,272 bytes of doubles, and 28 remain.
    damaged[countAt] = 0xFE;
    damaged[countAt + 1] = 0xFF;
    EXPECT_THROW(Load_OctaveManager(damaged), CArchiveException);
}

TEST(GfxUtil, DeepCopies) {
    BandsPtr bands(ThirdOctave(100, 200));
    BandsPtr copy(static_cast<COctaveManager*>(CGfxUtil::CloneObject(bands.get())));
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), bands.get());
    EXPECT_TRUE(copy->IsEqual(*bands));
    EXPECT_EQ(CGfxUtil::CloneObject(nullptr), nullptr);

    BandsPtr viaFile(static_cast<COctaveManager*>(CGfxUtil::CloneObjectViaFile(bands.get())));
    ASSERT_TRUE(viaFile);
    EXPECT_TRUE(viaFile->IsEqual(*bands));

    const CString folder = GetPrivateTempFolder();
    const CString path = folder + "bands.bin";
    EXPECT_FALSE(CGfxUtil::SaveObjectToFile(nullptr, path));
    ASSERT_TRUE(CGfxUtil::SaveObjectToFile(bands.get(), path));
    EXPECT_TRUE(CGfxUtil::FileExists(path));
    // A folder does not count as an existing file.
    EXPECT_FALSE(CGfxUtil::FileExists(folder));
    BandsPtr fromFile(static_cast<COctaveManager*>(CGfxUtil::LoadObjectFromFile(path)));
    ASSERT_TRUE(fromFile);
    EXPECT_TRUE(fromFile->IsEqual(*bands));
    // A finished save must leave no partial file beside the target.
    EXPECT_FALSE(CGfxUtil::FileExists(path + ".part"));
    // With the file gone, loading answers null; saving into a folder that does not exist answers
    // false. Callers have to check these results.
    std::remove(path);
    EXPECT_EQ(CGfxUtil::LoadObjectFromFile(path), nullptr);
    EXPECT_FALSE(CGfxUtil::SaveObjectToFile(bands.get(), folder + "no/such/folder/x.bin"));
}
