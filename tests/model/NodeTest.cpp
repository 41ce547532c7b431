// Legacy node sets: the NODES block, the node table, the lookups by identifier and the archive.
#include <gtest/gtest.h>

#include <sstream>

#include "import/ImportMessage.h"
#include "model/HSEAModelElement.h"
#include "model/HSEANode.h"
#include "model/ModelTestUtil.h"
#include "model/NeutralFileTokens.h"

namespace {

using model_test::CMessageLog;

// The records of a NODES block (after "NODES {"); FALSE and the failure text when it fails.
bool ReadNodes(CHSEANode& set, const std::string& text, CString* pFail = nullptr) {
    // Whatever follows the closing brace stays unread; the text handed in must not repeat the
    // keyword or the opening brace, or the first token would already be refused.
    std::istringstream in(text);
    CNeutralFileTokenStream stream(in);
    const BOOL bRead = set.ReadBlock(stream);
    // Fetched after success as well as failure; a reading that succeeds leaves an empty text here,
    // which the grammar cases rely on.
    if (pFail) *pFail = stream.GetFailText();
    return bRead;
}

// The table has a heading row and one row per record, so two nodes give three rows. An identifier
// counts as its leading digits: 12abc is read as 12. Single quotes let a name contain a space and
// are not kept as part of it.
TEST(NodeSet, ShowsItsRecordsAsATable) {
    CHSEANode set(nullptr);
    ASSERT_TRUE(ReadNodes(set, "NODE { NODE_ID 1 NODE_NAME Corner POSITION (0.0, 1.5, -2) }\n"
                               "NODE { NODE_ID 12abc NODE_NAME 'Plate 1' POSITION (1e-7,2,3) }\n}\n"));
    ASSERT_EQ(set.GetNodeCount(), 2);
    EXPECT_EQ(set.GetPageCount(), 1);
    EXPECT_EQ(set.GetPageText(0), "");
    ASSERT_EQ(set.GetTableRowCount(0), 3);
    ASSERT_EQ(set.GetTableColCount(0), 5);
    // Coordinates are shown reformatted, not as typed: 0.0 becomes 0, and 1e-7 becomes 1e-007 with
    // an exponent of three digits.
    const char* const cells[3][5] = {{"ID", "Name", "X", "Y", "Z"}, {"1", "Corner", "0", "1.5", "-2"},
                                     {"12", "Plate 1", "1e-007", "2", "3"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 5; ++c) EXPECT_EQ(set.GetCellText(r, c, 0, 2), cells[r][c]) << r << "," << c;
    // One past the last row, one past the last column and negative indexes must all give an empty
    // text instead of reaching outside the records.
    for (auto [r, c] : {std::pair{3, 0}, std::pair{0, 5}, std::pair{-1, 0}, std::pair{1, -1}})
        EXPECT_EQ(set.GetCellText(r, c, 0, 2), "") << r << "," << c;
}

// Identifiers may repeat in a set. Node 4 is present at indexes 0 and 2, and both lookups settle
// on the first, the one named a.
TEST(NodeSet, FindsNodesByIdentifier) {
    CHSEANode set(nullptr);
    ASSERT_TRUE(ReadNodes(set, "NODE { NODE_ID 4 NODE_NAME a POSITION (0,0,0) }"
                               "NODE { NODE_ID 9 NODE_NAME b POSITION (0,0,0) }"
                               "NODE { NODE_ID 4 NODE_NAME c POSITION (0,0,0) } }"));
    CMessageLog log;
    EXPECT_EQ(set.FindNodeIndex(4, TRUE), 0);
    EXPECT_EQ(set.FindNodeIndex(9, TRUE), 1);
    EXPECT_EQ(set.FindNode(4, TRUE)->GetName(), "a");
    EXPECT_EQ(set.FindNodeIndex(77, FALSE), -1);
    EXPECT_EQ(set.FindNode(77, FALSE), nullptr);
    // Nothing is logged so far: the lookups with TRUE found their nodes, and the ones that missed
    // passed FALSE, which keeps a miss silent.
    EXPECT_TRUE(log.ids.empty());
    EXPECT_EQ(set.FindNodeIndex(77, TRUE), -1);
    EXPECT_EQ(set.FindNode(77, TRUE), nullptr);
    // Each missed lookup with TRUE reports exactly once. FindNode must not add a second message to
    // one already given for the same miss.
    EXPECT_EQ(log.ids, (std::vector<UINT>{IDS_MODEL_NODE_NOT_FOUND, IDS_MODEL_NODE_NOT_FOUND}));
}

// The values are chosen for the edges of the format: a name with an apostrophe, which needs double
// quotes, an empty name, an identifier above the signed 32-bit maximum, and reals that are easily
// lost in text.
TEST(NodeSet, ReadsWhatItsWriterWrites) {
    CHSEANode set(nullptr);
    ASSERT_TRUE(ReadNodes(set, "NODE { NODE_ID 3 NODE_NAME \"it's\" POSITION (0.1, 123456789, -1e-300) }"
                               "NODE { NODE_ID 4000000000 NODE_NAME '' POSITION (1,2,3) } }"));
    std::ostringstream out;
    CString strCause;
    ASSERT_TRUE(set.WriteSet(out, strCause)) << strCause;
    const std::string text = out.str();
    // The first 16 characters are the comment line and the opening line, 8 each with their line
    // ends.
    EXPECT_EQ(text.substr(0, 16), "# Nodes\nNODES\t{\n");
    // The block keeps the digits of a coordinate and the short exponent, -1e-300, unlike the
    // table, which pads exponents to three digits.
    EXPECT_NE(text.find("NODE\t{\n\tNODE_ID\t3\n\tNODE_NAME\t\"it's\"\n\tPOSITION\t(0.1,123456789,-1e-300)\n}\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.substr(text.size() - 4), "}\n\n\n");

    // The file reader takes the comment, the keyword and the brace; the set reads the rest.
    std::istringstream in(text);
    CNeutralFileTokenStream stream(in);
    // The stream hands out a whole comment line as one token, so three steps are enough to stand
    // behind the opening brace.
    for (const char* expected : {"# Nodes", "NODES", "{"}) {
        ASSERT_TRUE(stream.NextToken());
        ASSERT_EQ(stream.GetToken(), expected);
    }
    CHSEANode back(nullptr);
    ASSERT_TRUE(back.ReadBlock(stream)) << stream.GetFailText();
    ASSERT_EQ(back.GetNodeCount(), 2);
    // The coordinates are compared for exact equality, so the writer has to give enough digits for
    // the same double to come back.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(back.GetNodeId(i), set.GetNodeId(i));
        EXPECT_EQ(back.GetNodeName(i), set.GetNodeName(i));
        EXPECT_EQ(back.GetNodeX(i), set.GetNodeX(i));
        EXPECT_EQ(back.GetNodeY(i), set.GetNodeY(i));
        EXPECT_EQ(back.GetNodeZ(i), set.GetNodeZ(i));
    }

    // A name no reader could take back is not written.
    set.GetNodeName(0) = "a,b";
    std::ostringstream refused;
    EXPECT_FALSE(set.WriteSet(refused, strCause));
    // A refusal leaves not even the heading in the stream, so a caller never gets half a set from
    // it.
    EXPECT_TRUE(refused.str().empty());
}

// Records completed before the error stay in the set, while the one being read is dropped. In the
// case with two coordinates the first node is kept and the second is not, hence one record beside
// a failed reading.
TEST(NodeSet, BlocksThatDoNotFollowTheGrammarFail) {
    struct Case {
        const char* what;
        const char* text;
        bool bRead;
        int nRecords;
        const char* fail;
    };
    // Line numbers count from 1 at the start of the text given here and name the line of the
    // offending token. Reals are treated differently at the two ends: 1e400 is refused because it
    // overflows, while -1e-400 is too small for a double and is accepted.
    const Case cases[] = {
        {"empty set", "}", true, 0, ""},
        {"tokens before the record's brace", "NODE x y { NODE_ID 1 NODE_NAME a POSITION (1,2,3) } }", true, 1, ""},
        {"two coordinates", "NODE { NODE_ID 1 NODE_NAME a POSITION (1,2,3) }\nNODE { NODE_ID 2 NODE_NAME b POSITION (1,2) }",
         false, 1, "line 2: expected ',', found ')'"},
        {"other keyword", "NODE { NODE_ID 1 NODE_NAME a POSITION (1,2,3) }\nMATERIAL", false, 1,
         "line 2: expected NODE or '}', found 'MATERIAL'"},
        {"the text ends in a record", "NODE { NODE_ID 1", false, 0,
         "line 1: the text ends inside a block; expected NODE_NAME"},
        {"the end marker in the set", "NODE { NODE_ID 1 NODE_NAME a POSITION (1,2,3) }\nEND_OF_FILE", false, 1,
         "line 2: END_OF_FILE inside a block; expected NODE or '}'"},
        // Numbers that do not fit their fields: an id cut to 0 would be shared by two nodes.
        {"id past 32 bits", "NODE { NODE_ID 1 NODE_NAME a POSITION (1,2,3) }\nNODE { NODE_ID 4294967296 }", false, 1,
         "line 2: the value '4294967296' of NODE_ID is out of its range"},
        {"negative id", "NODE {\nNODE_ID -5 }", false, 0, "line 2: the value '-5' of NODE_ID is out of its range"},
        {"position past a double", "NODE { NODE_ID 1 NODE_NAME a\nPOSITION (1,1e400,3) }", false, 0,
         "line 2: the value '1e400' of POSITION is out of its range"},
        {"position below a double", "NODE { NODE_ID 1 NODE_NAME a POSITION (1,-1e-400,3) } }", true, 1, ""},
    };
    for (const Case& c : cases) {
        // A new set for each case, because a failed reading does not remove the records it already
        // took.
        CHSEANode set(nullptr);
        CString strFail;
        EXPECT_EQ(ReadNodes(set, c.text, &strFail), c.bRead) << c.what;
        EXPECT_EQ(set.GetNodeCount(), c.nRecords) << c.what;
        EXPECT_EQ(strFail, c.fail) << c.what;
    }
}

TEST(NodeSet, ArchiveKeepsTheRecordsAndRefusesCountsBeyondTheData) {
    CHSEANode set(nullptr);
    ASSERT_TRUE(ReadNodes(set, "NODE { NODE_ID 7 NODE_NAME 'a b' POSITION (1,2,3) } }"));
    // The loaded object comes back as a plain pointer, so the test has to give it up itself with
    // ExternalRelease once the checks are done.
    auto* pBack = static_cast<CHSEANode*>(
        model_test::LoadObject(model_test::StoreObject(&set), RUNTIME_CLASS(CHSEANode)));
    ASSERT_NE(pBack, nullptr);
    // The name was never set by this test; it belongs to the node set from its construction or
    // loading.
    EXPECT_EQ(pBack->GetName(), "Nodes");
    EXPECT_EQ(pBack->GetID(), kKindLegacyElement);
    ASSERT_EQ(pBack->GetNodeCount(), 1);
    EXPECT_EQ(pBack->GetNodeName(0), "a b");
    EXPECT_EQ(pBack->GetNodeZ(0), 3.0);
    pBack->ExternalRelease();

    // The stored count has to be checked against the data that is there; a count that is too large
    // ends in an archive exception, not in a set filled with missing records.
    EXPECT_THROW(model_test::LoadObject(model_test::FixtureBytes("nodes_count_too_large.arc"), RUNTIME_CLASS(CHSEANode)),
                 CArchiveException);
}

TEST(ModelElement, APlainElementShowsTwoByTwoEmptyCells) {
    // Created through the runtime class, the way an archive creates its objects, so no name or
    // parent is passed and both must have usable defaults.
    auto* pElement = static_cast<CHSEAModelElement*>(RUNTIME_CLASS(CHSEAModelElement)->CreateObject());
    EXPECT_EQ(pElement->GetName(), "");
    EXPECT_EQ(pElement->GetParent(), nullptr);
    EXPECT_EQ(pElement->GetID(), kKindLegacyElement);
    EXPECT_EQ(pElement->GetPageCount(), 1);
    EXPECT_EQ(pElement->GetTableRowCount(0), 2);
    EXPECT_EQ(pElement->GetTableColCount(0), 2);
    EXPECT_EQ(pElement->GetCellText(1, 1, 0, 2), "");
    std::istringstream in("NEXT");
    CNeutralFileTokenStream stream(in);
    // The base element has no block of its own: it reports success and consumes nothing, so the
    // next token is still there for the caller.
    EXPECT_TRUE(pElement->ReadBlock(stream));
    ASSERT_TRUE(stream.NextToken());
    EXPECT_EQ(stream.GetToken(), "NEXT");
    pElement->ExternalRelease();
}

}  // namespace
