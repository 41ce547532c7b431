// The record of the analytical model's result-file names.
#include <gtest/gtest.h>

#include <vector>

#include "platform/base/Archive.h"
#include "platform/base/File.h"
#include "solver/HSEAAnalyticalDataFiles.h"

namespace {

using Bytes = std::vector<BYTE>;

// Returns the bytes of one archived object. The inner scope ends the archive before the file is
// read: CArchive buffers its writes, so bytes taken before Close could lack the tail of the
// record.
Bytes StoreObject(const CObject* p) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar.WriteObject(p);
        ar.Close();
    }
    return Bytes(file.GetData(), file.GetData() + file.GetLength());
}

// Takes the bytes by value because CMemFile needs a writable buffer and works directly on this
// one, which outlives both file and archive. The caller owns the returned object and deletes it; a
// record cut short throws CArchiveException.
CObject* LoadObject(Bytes bytes) {
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    return ar.ReadObject(RUNTIME_CLASS(CHSEAAnalyticalDataFiles));
}

CHSEAAnalyticalDataFiles MakeSet() {
    CHSEAAnalyticalDataFiles set;
    set.SetEtaFile("/models/car_Eta.txt");
    for (int k : {1, 6}) {
        // Enabling comes first: a name set on a disabled kind is dropped, so the other order would
        // leave these names empty.
        set.SetEnabled(k, TRUE);
        // The digit is built from the kind, so kind 6 gets "md6", "wn6", "sp6" and "mv6".
        set.SetModalDensityFile(k, CString("md") + char('0' + k));
        set.SetWaveNumberFile(k, CString("wn") + char('0' + k));
        set.SetSpareFile(k, CString("sp") + char('0' + k));
        set.SetMassVolumeFile(k, CString("mv") + char('0' + k));
    }
    set.SetFlagA(TRUE);
    set.SetFlagD(TRUE);
    return set;
}

TEST(AnalyticalDataFiles, NamesOfDisabledKindsStayEmpty) {
    CHSEAAnalyticalDataFiles set;
    set.SetWaveNumberFile(3, "wn.txt");
    EXPECT_EQ(set.GetWaveNumberFile(3), "");
    set.SetEnabled(3, TRUE);
    EXPECT_EQ(set.GetWaveNumberFile(3), "");  // enabling does not bring the name back
    set.SetWaveNumberFile(3, "wn.txt");
    EXPECT_EQ(set.GetWaveNumberFile(3), "wn.txt");
    // Kinds outside 0 to 7 are ignored.
    set.SetEnabled(8, TRUE);
    set.SetModalDensityFile(-1, "x");
    EXPECT_FALSE(set.IsEnabled(8));
    EXPECT_EQ(set.GetModalDensityFile(-1), "");
}

TEST(AnalyticalDataFiles, CopyAndArchiveKeepEveryName) {
    CHSEAAnalyticalDataFiles set = MakeSet();
    CHSEAAnalyticalDataFiles copy(set);
    EXPECT_TRUE(copy.IsEqual(set));
    EXPECT_EQ(copy.GetMassVolumeFile(6), "mv6");

    CObject* p = LoadObject(StoreObject(&set));
    ASSERT_NE(p, nullptr);
    auto* loaded = static_cast<CHSEAAnalyticalDataFiles*>(p);
    EXPECT_TRUE(loaded->IsEqual(set));  // the mass/volume names included
    EXPECT_EQ(loaded->GetEtaFile(), "/models/car_Eta.txt");
    delete p;
}

// A record written by the earlier layouts: class tag with the given schema, then the body.
Bytes OldRecord(WORD schema, int flagWords) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        // The header CArchive expects for a class seen for the first time: the new-class tag, the
        // schema, then the length of the class name, whose 24 characters follow without a
        // terminator.
        ar << WORD(0xFFFF) << schema << WORD(24);
        ar.Write("CHSEAAnalyticalDataFiles", 24);
        for (int i = 0; i < flagWords; i++) ar << DWORD(0);
        ar << CString("eta.txt");
        // Kind 2 enabled; kind 5 holds a flag of 2, which enables nothing.
        for (int k = 0; k < 8; k++) ar << CString("wn") << CString("sp") << CString("md") << DWORD(k == 2 ? 1 : k == 5 ? 2 : 0);
        ar.Close();
    }
    return Bytes(file.GetData(), file.GetData() + file.GetLength());
}

TEST(AnalyticalDataFiles, EarlierSchemasLoad) {
    // A flag with no word in the record loads as TRUE, one with a zero word as FALSE. Schema 1 has
    // three words and leaves flag C TRUE; schema 0 has none, so A and C are both TRUE.
    struct Case {
        WORD schema;
        int flagWords;
        BOOL flagA, flagC;
    } cases[] = {{2, 4, FALSE, FALSE}, {1, 3, FALSE, TRUE}, {0, 0, TRUE, TRUE}};
    for (const Case& c : cases) {
        CObject* p = LoadObject(OldRecord(c.schema, c.flagWords));
        ASSERT_NE(p, nullptr) << c.schema;
        auto* set = static_cast<CHSEAAnalyticalDataFiles*>(p);
        EXPECT_EQ(set->GetFlagA(), c.flagA) << c.schema;
        EXPECT_EQ(set->GetFlagC(), c.flagC) << c.schema;
        EXPECT_EQ(set->GetEtaFile(), "eta.txt");
        EXPECT_TRUE(set->IsEnabled(2));
        EXPECT_FALSE(set->IsEnabled(5));
        EXPECT_EQ(set->GetModalDensityFile(2), "md");
        // These records carry three names per kind and no mass/volume name, so it stays empty even
        // for the enabled kind 2.
        EXPECT_EQ(set->GetMassVolumeFile(2), "");
        delete p;
    }
}

TEST(AnalyticalDataFiles, TruncatedRecordThrows) {
    // The cast gives the temporary set an address; it lives until the end of this statement, after
    // StoreObject has returned.
    Bytes bytes = StoreObject(&static_cast<const CHSEAAnalyticalDataFiles&>(MakeSet()));
    // One cut falls mid-record, the other drops just the final byte.
    for (std::size_t n : {bytes.size() / 2, bytes.size() - 1}) {
        Bytes cut(bytes.begin(), bytes.begin() + static_cast<long>(n));
        EXPECT_THROW(delete LoadObject(cut), CArchiveException);
    }
}

}  // namespace
