// The legacy Model Information document in project archives of its three schemas.
#include <gtest/gtest.h>

#include "core/SubsystemTable.h"
#include "import/ImportMessage.h"
#include "model/HSEANeutralFile.h"
#include "model/HSEANode.h"
#include "model/ModelTestUtil.h"

namespace {

using model_test::CMessageLog;
using model_test::FixtureBytes;
using model_test::LoadObject;

// The cast itself checks nothing, so the runtime class handed to LoadObject and the cast type must
// change together. Callers test the result for null and end with ExternalRelease.
CHSEANeutralFile* LoadDocument(const char* pszFixture) {
    return static_cast<CHSEANeutralFile*>(LoadObject(FixtureBytes(pszFixture), RUNTIME_CLASS(CHSEANeutralFile)));
}

// The option flags in the order of the OPTIONS block.
std::vector<bool> Options(const CHSEANeutralFile& d) {
    // Comparing with FALSE turns each BOOL into a real bool, so any nonzero flag equals true.
    // Flags are matched by position alone, so a change of order here needs the same change in
    // kOptionsAtConstruction.
    return {d.GetSymmetricPbe() != FALSE, d.GetOverrideWavefields() != FALSE, d.GetBeamFlexXX() != FALSE,
            d.GetBeamFlexYY() != FALSE,   d.GetBeamExten() != FALSE,          d.GetBeamTors() != FALSE,
            d.GetShellExten() != FALSE,   d.GetShellShear() != FALSE,         d.GetShellFlex() != FALSE,
            d.GetAcoustic() != FALSE,     d.GetAverageRadeff() != FALSE};
}

// By the order of Options, the two false entries are the override of wavefields (second) and the
// average radeff (last).
const std::vector<bool> kOptionsAtConstruction = {true, false, true, true, true, true, true, true, true, true, false};

TEST(Document, OlderSchemasAreCorrectedAsTheyLoad) {
    // The two numbers are what the getters must return after loading, which may differ from what
    // the archive stores.
    struct Case {
        const char* fixture;
        int nKind;
        int nDomain;
    };
    const Case cases[] = {
        {"document_schema1.arc", 21, 0},         // stored kind 99
        {"document_schema2.arc", 21, 0},         // stored domain 3
        {"document_schema2_octave.arc", 21, 1},  // stored domain 1 stays
    };
    for (const Case& c : cases) {
        CHSEANeutralFile* pDoc = LoadDocument(c.fixture);
        ASSERT_NE(pDoc, nullptr) << c.fixture;
        EXPECT_EQ(pDoc->GetID(), c.nKind) << c.fixture;
        EXPECT_EQ(pDoc->GetDomain(), c.nDomain) << c.fixture;
        EXPECT_EQ(pDoc->GetName(), "Model Information") << c.fixture;
        EXPECT_EQ(pDoc->GetParent(), nullptr) << c.fixture;
        // A new document is held to this same list further down, so loading an older schema must
        // leave the flags as the constructor sets them.
        EXPECT_EQ(Options(*pDoc), kOptionsAtConstruction) << c.fixture;
        EXPECT_EQ(pDoc->GetVariant(), CHSEANeutralFile::variantNone) << c.fixture;
        EXPECT_EQ(pDoc->GetRevision(), 3u) << c.fixture;
        EXPECT_EQ(pDoc->GetVersionText(), "2.2.1") << c.fixture;
        EXPECT_EQ(pDoc->GetStartFrequency(), 100.0) << c.fixture;
        EXPECT_EQ(pDoc->GetEndFrequency(), 8000.0) << c.fixture;
        EXPECT_TRUE(pDoc->GetReservedFlag()) << c.fixture;
        for (int t = 0; t < CHSEANeutralFile::nSubsystemTypes; ++t) EXPECT_EQ(pDoc->GetSubsystemTypeCount(t), 0);
        pDoc->ExternalRelease();
    }
}

TEST(Document, ASchema3DocumentStoresBackToItsBytes) {
    // These bytes are the reference for the store below; LoadDocument reads the fixture a second
    // time for itself.
    const std::vector<BYTE> bytes = FixtureBytes("document_schema3.arc");
    CHSEANeutralFile* pDoc = LoadDocument("document_schema3.arc");
    ASSERT_NE(pDoc, nullptr);
    EXPECT_EQ(pDoc->GetPathName(), "C:\\Models\\car.ntf");
    CHSEANeutralFileName& names = pDoc->GetFileNames();
    // The path is reachable through the document and through its file names, and both must give
    // the same text.
    EXPECT_EQ(names.GetPathName(), "C:\\Models\\car.ntf");
    EXPECT_EQ(names.GetFirstName(1), "first1");
    EXPECT_EQ(names.GetSecondName(7), "second7");
    EXPECT_TRUE(names.GetFlag(5));
    EXPECT_FALSE(names.GetFlag(4));
    ASSERT_EQ(pDoc->GetSubsystemTable()->GetCount(), 2);
    EXPECT_EQ(pDoc->GetSubsystemTable()->GetName(1), "Room");
    ASSERT_EQ(pDoc->GetChildCount(), 1);
    EXPECT_EQ(pDoc->GetChild(0)->GetParent(), pDoc);

    // The log has to exist before the first GetNodeSet, since its list is checked after successful
    // lookups as well as failed ones.
    CMessageLog log;
    CHSEANode* pNodes = pDoc->GetNodeSet(TRUE);
    ASSERT_NE(pNodes, nullptr);
    ASSERT_EQ(pNodes->GetNodeCount(), 2);
    EXPECT_EQ(pNodes->GetNodeName(1), "Plate 1");
    EXPECT_EQ(pNodes->GetNodeY(1), 2.5e6);
    // This must run while the node set is still a child, because the removal below changes what
    // would be stored. Coming after GetNodeSet, it also shows that the lookup leaves the stored
    // state alone.
    EXPECT_EQ(model_test::StoreObject(pDoc), bytes);
    EXPECT_TRUE(log.ids.empty());

    // Without a node set: none, message 7541 only when reporting; an element of that name and
    // another class is no node set, without a message.
    pDoc->RemoveChildAt(0, TRUE);
    EXPECT_EQ(pDoc->GetNodeSet(FALSE), nullptr);
    EXPECT_TRUE(log.ids.empty());
    EXPECT_EQ(pDoc->GetNodeSet(TRUE), nullptr);
    EXPECT_EQ(log.ids, std::vector<UINT>{IDS_MODEL_NO_NODE_SET});
    pDoc->AddChild(new CMElement("NODES", pDoc, 63));
    EXPECT_EQ(pDoc->GetNodeSet(TRUE), nullptr);
    // The log is not cleared in between, so the one entry is still that of the earlier reporting
    // call.
    EXPECT_EQ(log.ids.size(), 1u);
    pDoc->ExternalRelease();
}

// Within a reading the count of the children of a name follows every change of the children,
// also one that leaves their number as it was (a set removed and another appended).
TEST(Document, ChildrenOfANameAreCountedAnewAfterAChange) {
    auto* pDoc = new CHSEANeutralFile(nullptr);
    pDoc->AddChild(new CMElement("Faces", pDoc, 1));
    pDoc->AddChild(new CMElement("Junctions", pDoc, 1));
    // The counts up to EndUnattachedReport belong to one reading, where an earlier answer must not
    // outlive a change of the children.
    pDoc->BeginUnattachedReport();
    CMElement* pFirst = nullptr;
    EXPECT_EQ(pDoc->CountChildrenNamed("Faces", pFirst), 1);
    pDoc->RemoveChildAt(0, TRUE);
    // The children go from Faces, Junctions to Junctions, Isolators: two before and two after. An
    // answer remembered by the number of children alone would still be 1 here.
    pDoc->AddChild(new CMElement("Isolators", pDoc, 1));
    EXPECT_EQ(pDoc->CountChildrenNamed("Faces", pFirst), 0);
    // With no match the output pointer is reset to null, so it does not keep pointing at the
    // removed element.
    EXPECT_EQ(pFirst, nullptr);
    pDoc->AddChild(new CMElement("Faces", pDoc, 1));
    // The lower-case spelling finds "Faces", so names are compared without regard to case. The new
    // element is third, hence index 2 below.
    EXPECT_EQ(pDoc->CountChildrenNamed("faces", pFirst), 1);
    EXPECT_EQ(pFirst, pDoc->GetChild(2));
    pDoc->EndUnattachedReport();
    pDoc->ExternalRelease();
}

TEST(Document, ANewDocumentHasNoVariantAndTheDefaultOptions) {
    CHSEANeutralFile doc(nullptr);
    EXPECT_EQ(doc.GetID(), CHSEANeutralFile::nKind);
    EXPECT_EQ(doc.GetVariant(), -1);
    EXPECT_EQ(Options(doc), kOptionsAtConstruction);
    // Type 6 is within the range and keeps its count; the write to 8 is dropped without an error,
    // and reading 8 gives 0.
    doc.SetSubsystemTypeCount(6, 4);
    doc.SetSubsystemTypeCount(8, 9);  // no such type
    EXPECT_EQ(doc.GetSubsystemTypeCount(6), 4);
    EXPECT_EQ(doc.GetSubsystemTypeCount(8), 0);
}

}  // namespace
