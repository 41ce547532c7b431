// The first-generation measurement elements: read in their legacy form, written and read again
// as archive objects; the external kind numbering of measured subsystems. The experimental data
// set's measurement set-up.
#include <gtest/gtest.h>

#include <sstream>

#include "core/DataSetTestUtil.h"
#include "daq/DAQLegacyElements.h"
#include "daq/QBXSensorMap.h"
#include "daq/QtuChDB.h"
#include "daq/SensorAssignment.h"
#include "daq/SensorProject.h"
#include "expsea/HSEADaqData.h"

namespace {

using dstest::ArchiveBytes;

// A first-generation child list: a transducer set (type 7) with two transducers and one group
// of two connections, and a subsystem set (type 11) with one subsystem.
dstest::Bytes FirstGeneration() {
    ArchiveBytes a;
    // In the legacy list a name and a type stand before each child, and the child's own record
    // then repeats both and adds its child count. The reader needs the pair first to know which
    // class to create.
    a.Text("Transducers").Dword(7);
    a.Element("Transducers", 7, 2);
    const char* ids[] = {"T1", "T2"};
    for (int i = 0; i < 2; ++i) {
        a.Text(std::string("Label ") + ids[i]).Dword(8 + i);
        a.Element(std::string("Label ") + ids[i], 8 + i, 0).Text(ids[i]).Text("d1").Text("d2").Text("d3");
        // Kind, sensitivity and unit differ between the two transducers (0, 1.5, 1 and 2, 2.5, 2),
        // so swapped fields or records show up in the description.
        a.Dword(static_cast<DWORD>(i * 2)).Double(1.5 + i).Dword(static_cast<DWORD>(i + 1));
    }
    // The group list follows the set's two children but is not in their count of 2. Its own record
    // ends with the sensors per group, here 2.
    a.Element("Sensor Group List", -1, 1).Dword(2);
    a.Text("G1").Dword(0).Element("G1", 0, 2).Dword(1).Dword(3);
    for (int i = 0; i < 2; ++i) {
        a.Text(std::string("Label ") + ids[i]).Dword(0);
        // Channel first, then the index of the transducer: 5 and 0, then 6 and 1.
        a.Element(std::string("Label ") + ids[i], 0, 0).Dword(static_cast<DWORD>(5 + i)).Dword(static_cast<DWORD>(i));
    }
    a.Text("Subsystems").Dword(11);
    a.Element("Subsystems", 11, 1);
    a.Text("Plate").Dword(13).Element("Plate", 13, 0).Text("Plate").Dword(1).Double(2.0).Double(3.0);
    return a.b;
}

std::string DescribeTree(CMElement* e, int depth = 0) {
    std::ostringstream s;
    s << std::string(static_cast<std::size_t>(depth), ' ') << e->GetName() << "#" << e->GetID();
    // Each class adds the fields that the plain element lacks. The casts are independent tests, so
    // a new element class needs its own line here, or its fields go uncompared.
    if (auto* t = dynamic_cast<CDAQTransducer*>(e))
        s << " " << t->m_strTransducerID << "," << t->m_strDescription3 << "," << t->m_nKind << "," << t->m_dSensitivity
          << "," << t->m_nUnit;
    if (auto* g = dynamic_cast<CDAQSensorGroup*>(e)) s << " bs" << g->m_nBSNumber << " g" << g->m_nGroupNumber;
    if (auto* c = dynamic_cast<CDAQSensorConnectionInfo*>(e)) s << " ch" << c->m_nChannel << " t" << c->m_nTransducer;
    if (auto* l = dynamic_cast<CDAQSensorGroupList*>(e)) s << " per" << l->m_nSensorsPerGroup;
    if (auto* u = dynamic_cast<CDAQSubsystem*>(e))
        s << " " << u->GetSubsystemName() << "," << u->GetKind() << "," << u->m_dFirst << "," << u->m_dSecond;
    s << "\n";
    for (int i = 0; i < e->GetChildCount(); ++i) s << DescribeTree(e->GetChild(i), depth + 1);
    // The group list is not among the set's children, so the loop above does not reach it. Without
    // this line a lost group would go unnoticed in the comparisons.
    if (auto* set = dynamic_cast<CDAQTransducerSet*>(e)) s << DescribeTree(set->GetGroupList(), depth + 1);
    return s.str();
}

} // namespace

TEST(DAQLegacyElements, FirstGenerationSetsLoadSaveAndReloadEqual) {
    const dstest::Bytes bytes = FirstGeneration();
    // The file reads straight from the vector's memory, so the bytes must outlive both file and
    // archive.
    CMemFile file(const_cast<BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    CMElement parent("Experimental SEA Data", nullptr, 6);
    for (int i = 0; i < 2; ++i) {
        CString strName;
        DWORD nType = 0;
        // The test plays the part of the list reader: it takes the name and type, creates the
        // matching set and lets ReadLegacy consume the rest. The second pass works only if the
        // first set stopped exactly at its end.
        ar >> strName >> nType;
        if (nType == 7) {
            auto* set = new CDAQTransducerSet(strName, &parent, static_cast<int>(nType));
            set->ReadLegacy(ar, 1);
            parent.AddChild(set);
        } else {
            ASSERT_EQ(11u, nType);
            auto* set = new CDAQSubsystemSet(strName, &parent, static_cast<int>(nType));
            set->ReadLegacy(ar, 1);
            parent.AddChild(set);
        }
    }
    // Bytes left over would mean that a set read less than its record holds.
    EXPECT_TRUE(ar.IsBufferEmpty());
    const std::string expected = "Transducers#7\n"
                                 " Label T1#8 T1,d3,0,1.5,1\n"
                                 " Label T2#9 T2,d3,2,2.5,2\n"
                                 " Sensor Group List#-1 per2\n"
                                 "  G1#0 bs1 g3\n"
                                 "   Label T1#0 ch5 t0\n"
                                 "   Label T2#0 ch6 t1\n";
    EXPECT_EQ(expected, DescribeTree(parent.GetChild(0)));
    EXPECT_EQ("Subsystems#11\n Plate#13 Plate,1,2,3\n", DescribeTree(parent.GetChild(1)));

    for (int i = 0; i < 2; ++i) {
        const dstest::Bytes stored = dstest::StoreObject(parent.GetChild(i));
        // The stream names the concrete class, so asking for the base class is enough for both
        // sets.
        auto* copy = static_cast<CMElement*>(dstest::LoadObject(stored, RUNTIME_CLASS(CMElement)));
        ASSERT_TRUE(copy);
        EXPECT_EQ(DescribeTree(parent.GetChild(i)), DescribeTree(copy));
        // Comparing the bytes again also covers what DescribeTree does not print, such as the
        // first two descriptions of a transducer.
        EXPECT_EQ(stored, dstest::StoreObject(copy));
        copy->ExternalRelease();
    }
}

TEST(DAQLegacyElements, EmptySetsAndTheConnectionLayout) {
    CDAQSubsystemSet subsystems("S", nullptr, 11);
    ArchiveBytes expected;
    expected.NewClass("CDAQSubsystemSet", 1).Element("S", 11, 0);
    EXPECT_EQ(expected.b, dstest::StoreObject(&subsystems));

    CDAQTransducerSet transducers("T", nullptr, 7);
    ArchiveBytes withList;
    // An empty transducer set still writes its group list: name, id -1, no children, and 0 sensors
    // per group. A reader can therefore always expect it.
    withList.NewClass("CDAQTransducerSet", 1).Element("T", 7, 0).Element("Sensor Group List", -1, 0).Dword(0);
    EXPECT_EQ(withList.b, dstest::StoreObject(&transducers));

    CDAQSensorConnectionInfo info("c", nullptr, 0);
    info.m_nChannel = 5;
    info.m_nTransducer = 2;
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        // Calling Serialize directly writes no class header, so the expected bytes begin with the
        // element record.
        info.Serialize(ar);
        // Closing flushes the archive's buffer; the file's data is complete only after this.
        ar.Close();
    }
    ArchiveBytes layout;
    layout.Element("c", 0, 0).Dword(5).Dword(2);
    EXPECT_EQ(layout.b, dstest::Bytes(file.GetData(), file.GetData() + file.GetLength()));

    ArchiveBytes damaged;
    // The list claims 0x7FFFFFFF children but none follow. Loading must end in an archive
    // exception instead of trusting the count.
    damaged.NewClass("CDAQTransducerSet", 1).Element("T", 7, 0).Element("Sensor Group List", -1, 0x7FFFFFFF).Dword(0);
    EXPECT_THROW(dstest::LoadObject(damaged.b, RUNTIME_CLASS(CMElement)), CArchiveException);
}

TEST(DAQLegacyElements, ExternalKindsSwapThreeAndFour) {
    struct Case {
        int given, kind, id;
    };
    // The id follows the translated kind, not the given number: 3 becomes kind 4 and so id 12 + 4
    // = 16. Numbers outside 0 to 7 give kind -1 and the id 20.
    for (const Case& c : {Case{0, 0, 12}, Case{1, 1, 13}, Case{2, 2, 14}, Case{3, 4, 16}, Case{4, 3, 15},
                          Case{5, 5, 17}, Case{6, 6, 18}, Case{7, 7, 19}, Case{9, -1, 20}, Case{-3, -1, 20}}) {
        // The old name and id 0 make it visible that SetFromExternal replaces both.
        CDAQSubsystem subsystem("old", nullptr, 0);
        subsystem.SetFromExternal("Plate", c.given, 4.0, 5.0);
        EXPECT_EQ(c.kind, subsystem.GetKind()) << c.given;
        EXPECT_EQ(c.id, subsystem.GetID()) << c.given;
        EXPECT_EQ(CString("Plate"), subsystem.GetName());
        EXPECT_EQ(CString("Plate"), subsystem.GetSubsystemName());
        EXPECT_EQ(5.0, subsystem.m_dSecond);
    }
}

TEST(HSEADaqData, OwnsTheMeasurementSetUp) {
    auto* data = new CHSEADaqData(nullptr, nullptr);
    ASSERT_TRUE(data->GetSensorProject());
    EXPECT_EQ(4, data->GetSensorProject()->GetChildCount());
    EXPECT_EQ(0, data->GetQtuChDB()->GetItemList()->GetCount());
    ASSERT_EQ(1, data->GetQtuLists()->GetSize());
    // A new data set starts with one slot group, number 0, that holds no serials.
    EXPECT_EQ(0, data->GetQtuLists()->GetAt(0)->GetNumber());
    EXPECT_EQ(0, data->GetQtuLists()->GetAt(0)->CountSerials());
    EXPECT_EQ(0, data->GetSensorMapList()->GetCount());
    EXPECT_EQ(1, data->GetSensorMapList()->GetQtuLists().GetSize());
    // The plan list has a place for a group but no group in it yet, even though the data set
    // already owns group 0. The two are joined by SetQtuLists.
    EXPECT_EQ(nullptr, data->GetSensorMapList()->GetQtuLists().GetAt(0));
    EXPECT_EQ(0, data->GetSensorAssignment()->GetCount());
    EXPECT_EQ(0, data->GetPlanViewFlag());
    data->ExternalRelease();
}
