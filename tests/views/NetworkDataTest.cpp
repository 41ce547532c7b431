// The network data of an experiment set: cell texts, text output and input, value changes
// with their log and undo records, the map by experiment set and the archive form.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/DataSetTestUtil.h"
#include "core/ElementKinds.h"
#include "core/SubsystemTable.h"
#include "expsea/HSEAExp.h"
#include "expsea/HSEAExpSet.h"
#include "measure/DAQExperiment.h"
#include "platform/base/Archive.h"
#include "platform/base/File.h"
#include "support/TestContext.h"
#include "views/data/HSEANetworkData.h"
#include "views/data/NetworkDiagram.h"

namespace {

// Adds one to nLogLines for each command log call, whatever the command or its arguments, so a
// test can tie the number of value changes to the number of log calls.
class CLogContext : public kvtest::CTestContext {
public:
    int nLogLines = 0;
    void AddCommandLogV(int nCommand, int nCount, va_list ap) override { nLogLines++; }
};

// Two bands (100 and 125) by three subsystems. The table is declared before the data because
// members are destroyed in reverse order, so it outlives the data attached to it.
struct Fixture {
    CHSEASubsystemTable table;
    CHSEANetworkData data{"Net", nullptr, 5};
    Fixture() {
        table.Add("A");
        table.Add("B");
        table.Add("C");
        data.SetBandCount(2);
        data.Frequency(0) = 100;
        data.Frequency(1) = 125;
        data.AttachSubsystems(&table);
    }
};

// Returns the written text as one string. The memory file has no terminating null, so the string
// is built from pointer and length.
std::string WriteText(CHSEANetworkData& data, BOOL bHeadings, const RECT* pRange = nullptr) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        data.WriteTableText(ar, bHeadings, 0, pRange);
        // Closing flushes the archive's buffer into the file; before that, GetData and GetLength
        // could miss the tail of the text.
        ar.Close();
    }
    return std::string(reinterpret_cast<const char*>(file.GetData()), file.GetLength());
}

// The text is taken by value because CMemFile attaches to a writable buffer and does not copy it;
// the parameter stays alive until reading is done. pt is the cell where the first value goes, x as
// column and y as row, with headings counted: {1, 1} is Value(0, 0).
void ReadText(CHSEANetworkData& data, std::string text, POINT pt) {
    CMemFile file(reinterpret_cast<BYTE*>(text.data()), static_cast<UINT>(text.size()));
    CArchive ar(&file, CArchive::load);
    data.ReadTableText(ar, 0, pt);
}

} // namespace

TEST(NetworkData, TextWithoutAndWithHeadings) {
    Fixture f;
    f.data.Value(0, 1) = 1.5;
    // Row 0 and column 0 hold headings, so 2 bands give 3 rows and 3 subsystems give 4 columns.
    // Value(0, 1) therefore shows in cell (1, 2).
    EXPECT_EQ(f.data.GetTableRowCount(0), 3);
    EXPECT_EQ(f.data.GetTableColCount(0), 4);
    const std::string plain = WriteText(f.data, FALSE);
    EXPECT_EQ(plain, std::string("0\t") + f.data.GetCellText(1, 2, 0, 0).GetString() + "\t0\r\n0\t0\t0\r\n");
    const std::string headed = WriteText(f.data, TRUE);
    EXPECT_EQ(headed.substr(0, headed.find("\r\n")), "Net\tA\tB\tC");
    EXPECT_EQ(f.data.GetCellText(0, 0, 0, 0), "Net");
    EXPECT_EQ(f.data.GetBandOf(125), 1);
    // A frequency between or beyond the bands is not rounded to the nearest one.
    EXPECT_EQ(f.data.GetBandOf(126), -1);
    EXPECT_EQ(f.data.GetSubsystemIndex("C"), 2);

    RECT range{3, 2, 2, 1};  // columns 2..3 of row 1..2, not normalised
    // Both edges of the range are included, unlike the usual RECT convention: columns 2 and 3 of
    // rows 1 and 2 give two lines of two fields.
    EXPECT_EQ(WriteText(f.data, FALSE, &range), std::string(f.data.GetCellText(1, 2, 0, 0).GetString()) + "\t0\r\n0\t0\r\n");
}

TEST(NetworkData, ReadsNumbersAndSkipsAHeader) {
    CLogContext ctx;
    {
        Fixture f;
        // Nine numbers are offered but the data has only two bands, so the third line is dropped
        // and six changes remain, each with its own log call and undo record.
        ReadText(f.data, "1\t2\t3\r\n4\t5\t6\r\n7\t8\t9\r\n", POINT{1, 1});
        EXPECT_EQ(f.data.Value(0, 0), 1);
        EXPECT_EQ(f.data.Value(1, 2), 6);  // reading stops at the last band
        EXPECT_EQ(f.data.GetUndoCount(), 6);
        EXPECT_EQ(ctx.nLogLines, 6);
    }
    {
        Fixture f;
        // Column 2 is subsystem 1, so the first number kept lands in Value(0, 1). The unreadable
        // "x" uses up no column: the 2 after it goes to the very next cell, Value(0, 2).
        ReadText(f.data, "Freq\tA\tB\n100\t1\tx\t2\n", POINT{2, 1});
        EXPECT_EQ(f.data.Value(0, 0), 0);
        EXPECT_EQ(f.data.Value(0, 1), 1);  // the frequency field is skipped, "x" too
        EXPECT_EQ(f.data.Value(0, 2), 2);
    }
    {
        Fixture f;
        ReadText(f.data, "", POINT{1, 1});
        EXPECT_EQ(f.data.Value(0, 0), 0);
    }
}

TEST(NetworkData, AnEqualValueLeavesNoLogOrUndo) {
    CLogContext ctx;
    Fixture f;
    // Values start at zero, so this writes what is already there.
    f.data.SetValue(0, 0, 0.0, TRUE, TRUE);
    EXPECT_EQ(ctx.nLogLines, 0);
    EXPECT_EQ(f.data.GetUndoCount(), 0);
    f.data.SetValue(0, 0, 2.0, TRUE, TRUE);
    EXPECT_EQ(ctx.nLogLines, 1);
    EXPECT_EQ(f.data.GetUndoCount(), 1);
    EXPECT_EQ(f.data.Undo(FALSE), 0);
    EXPECT_EQ(f.data.Value(0, 0), 0.0);
}

TEST(NetworkData, MapByExperimentSet) {
    CHSEASubsystemTable set;  // any object stands for the set
    CHSEANetworkData* p = CHSEANetworkData::CreateExpSetNetworkData(&set);
    EXPECT_EQ(p->GetName(), "");
    EXPECT_EQ(p->GetID(), -1);
    EXPECT_EQ(CHSEANetworkData::FindExpSetNetworkData(&set), p);
    // A second entry for the same set releases the first (the test's own reference keeps it
    // alive for the check).
    p->ExternalAddRef();
    CHSEANetworkData* q = CHSEANetworkData::CreateExpSetNetworkData(&set);
    EXPECT_EQ(CHSEANetworkData::FindExpSetNetworkData(&set), q);
    // The entry held one reference and the test added one; replacing the entry dropped the first,
    // which leaves the test's own.
    EXPECT_EQ(p->GetRefCount(), 1u);
    p->ExternalRelease();
    CHSEANetworkData::DeleteExpSetNetworkData(&set);
    EXPECT_EQ(CHSEANetworkData::FindExpSetNetworkData(&set), nullptr);
    // Deleting a set that no longer has an entry, or a null set, must do nothing.
    CHSEANetworkData::DeleteExpSetNetworkData(&set);
    CHSEANetworkData::DeleteExpSetNetworkData(nullptr);
}

TEST(NetworkData, ADiagramFollowsOnlyUnderSchemaOne) {
    Fixture f;
    f.data.GetDiagram()->AddSymbol(CPoint(0, 0), "A", 0, 3);
    // Writes the data, and the diagram behind it only on request, as the loader expects it under
    // schema 1.
    auto store = [&](bool bWithDiagram) {
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            f.data.Serialize(ar);
            if (bWithDiagram) f.data.GetDiagram()->Serialize(ar);
            ar.Close();
        }
        return std::vector<BYTE>(file.GetData(), file.GetData() + file.GetLength());
    };
    for (UINT nSchema : {0u, 1u, 3u}) {
        std::vector<BYTE> bytes = store(nSchema == 1);
        CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
        CArchive ar(&file, CArchive::load);
        // Serialize is called directly here, so no class header supplies the schema and it has to
        // be set by hand.
        ar.SetObjectSchema(nSchema);
        CHSEANetworkData loaded;
        loaded.Serialize(ar);
        EXPECT_EQ(loaded.GetName(), "Net");
        EXPECT_EQ(loaded.GetDiagram()->GetComponentCount(), nSchema == 1 ? 1 : 0) << nSchema;
    }
}

// Experiment sets of schemas 1 to 3 begin with a network data element, which the set keeps
// through the views' hooks until it goes; at schemas 1 and 2 the set is rebuilt from the runs
// stored among its children, and stored experiments are dropped.
TEST(NetworkData, OldExperimentSetsKeepTheirNetworkData) {
    kvtest::CTestContext ctx;
    for (UINT nSchema : {1u, 2u, 3u}) {
        SCOPED_TRACE(nSchema);
        CHSEANetworkData element("Old set", nullptr, kKindExpSet);
        element.GetDiagram()->AddSymbol(CPoint(0, 0), "A", 0, 3);
        CHSEAExpSet holder("A", nullptr, kKindExpSet);
        CHSEAExp* pStored = holder.NewExperimentFromNames("[A] -> [B]", 72, "A", "B", "ER001002");
        // Type code, subsystem names, ID and name match those of the stored experiment.
        auto* pRun = new CDAQExperiment("run", nullptr, 84);
        pRun->SetExpTypeCode(72);
        pRun->SetSubsystemName(0, "A");
        pRun->SetSubsystemName(1, "B");
        pRun->SetExpID("ER001002");
        pRun->SetExpName("[A] -> [B]");
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            const char szClass[] = "CHSEAExpSet";
            // The header that MFC writes before the first object of a class: the new-class tag,
            // the schema, the name's length (11) and the name without its null. Writing it by hand
            // lets the test choose the schema.
            ar << WORD(0xFFFF) << WORD(nSchema) << WORD(sizeof(szClass) - 1);
            ar.Write(szClass, sizeof(szClass) - 1);
            CHSEASubsystemTable classSlot, objectSlot;
            // The loader numbers the set's class and the set itself before it reads the children.
            // These two placeholders take the same numbers on the storing side; without them,
            // references to classes or objects in the children would be off by two.
            ar.MapObject(&classSlot);
            ar.MapObject(&objectSlot);
            // The element part with two children, then the diagram at schema 1.
            ar << CString("Old set") << int(kKindExpSet) << DWORD(nSchema <= 2 ? 2 : 1);
            if (nSchema == 1) element.GetDiagram()->Serialize(ar);
            ar << CString("A");
            ar.WriteObject(pStored);
            if (nSchema <= 2) ar.WriteObject(pRun);
            ar.Close();
        }
        // The bytes already hold the run's content, so the test gives up its reference.
        pRun->InternalRelease();
        const dstest::Bytes bytes(file.GetData(), file.GetData() + file.GetLength());
        auto* pSet = static_cast<CHSEAExpSet*>(dstest::LoadObject(bytes, RUNTIME_CLASS(CHSEAExpSet)));
        ASSERT_TRUE(pSet);
        EXPECT_EQ(pSet->GetID(), kKindExpSet);
        EXPECT_EQ(pSet->GetSubsystemName(), "A");
        CHSEANetworkData* pData = CHSEANetworkData::FindExpSetNetworkData(pSet);
        ASSERT_TRUE(pData);
        EXPECT_EQ(pData->GetName(), "Old set");
        EXPECT_EQ(pData->GetDiagram()->GetComponentCount(), nSchema == 1 ? 1 : 0);
        ASSERT_EQ(pSet->GetChildCount(), 1);
        auto* pExp = dynamic_cast<CHSEAExp*>(pSet->GetChild(0));
        ASSERT_TRUE(pExp);
        if (nSchema <= 2) {
            // The stored experiment is not kept: an experiment made for the run holds it, numbered 1.
            ASSERT_EQ(pExp->GetChildCount(), 1);
            auto* pLoadedRun = dynamic_cast<CDAQExperiment*>(pExp->GetChild(0));
            ASSERT_TRUE(pLoadedRun);
            EXPECT_EQ(pLoadedRun->GetSerialNumber(), 1);
            EXPECT_EQ(pExp->GetLastDAQNumber(), 1);
            EXPECT_EQ(pLoadedRun->GetInfoText().Left(10), "***run***\r");
        } else {
            EXPECT_EQ(pExp->GetChildCount(), 0);
        }
        // This ends the set and with it the map entry; afterwards pSet serves only as a lookup
        // key.
        pSet->InternalRelease();
        EXPECT_EQ(CHSEANetworkData::FindExpSetNetworkData(pSet), nullptr);
        // Every cut of the file is refused cleanly.
        for (std::size_t n = 0; n < bytes.size(); n++) {
            // Lengths run from 0 to one byte short of the whole, so the complete file is never
            // among the cuts.
            const dstest::Bytes cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
            EXPECT_THROW(dstest::LoadObject(cut, RUNTIME_CLASS(CHSEAExpSet)), CArchiveException) << n;
        }
    }
}
