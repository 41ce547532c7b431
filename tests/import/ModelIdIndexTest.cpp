// The index of the imported model's elements by id.
#include <gtest/gtest.h>

#include <climits>
#include <map>

#include "import/ModelIdIndex.h"

namespace {

TEST(ModelIdIndex, KeepsTheFirstPositionOfEveryIdThroughGrowth) {
    CModelIdIndex index;
    EXPECT_EQ(index.Find(1), -1);
    // Ids of every sign and spread, each added twice: the first position stays.
    std::map<int, int> expected;
    int nPos = 0;
    for (int round = 0; round < 2; round++)
        for (int i = -3000; i < 3000; i += 3) {
            const int nID = i % 7 == 0 ? i * 65536 : i;
            index.Add(nID, nPos);
            expected.emplace(nID, nPos++);
        }
    index.Add(INT_MIN, nPos);
    expected.emplace(INT_MIN, nPos++);
    index.Add(INT_MAX, nPos);
    expected.emplace(INT_MAX, nPos++);
    for (const auto& [nID, nFirst] : expected) EXPECT_EQ(index.Find(nID), nFirst) << nID;
    EXPECT_EQ(index.Find(1), -1);
    EXPECT_EQ(index.Find(3001), -1);
    index.Clear();
    EXPECT_EQ(index.Find(0), -1);
    index.Add(0, 5);
    EXPECT_EQ(index.Find(0), 5);
}

}  // namespace
