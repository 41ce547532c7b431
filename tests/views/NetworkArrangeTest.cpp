// Placing a network's symbols by the centres of their subsystems.
#include <gtest/gtest.h>

#include "views/data/NetworkArrange.h"
#include "views/data/NetworkDiagram.h"

TEST(NetworkArrange, ProjectionAxes) {
    const int cases[][3] = {{0, 1, 2}, {1, 0, 2}, {2, 0, 1}, {7, 0, 2}, {-1, 0, 2}};
    for (const auto& c : cases) {
        int h, v;
        GetProjectionAxes(c[0], h, v);
        EXPECT_EQ(h, c[1]) << c[0];
        EXPECT_EQ(v, c[2]) << c[0];
    }
}

TEST(NetworkArrange, LargerYIsHigherInTheXYPlane) {
    CNetworkDiagram d;  // 800 x 600
    CODComponent* low = d.AddSymbol(CPoint(0, 0), "Low", 0, 3);
    CODComponent* high = d.AddSymbol(CPoint(0, 0), "High", 0, 3);
    CODLinkComponent* link = d.AddLink(low, high);
    ArrangeSymbols(&d, {{low, 0, 0, 0}, {high, 2, 1, 5}}, 2);
    EXPECT_EQ(low->GetPosition(), CPoint(60, 477));  // y = 590 * 0.8 * 1 + 5
    EXPECT_EQ(high->GetPosition(), CPoint(740, 5));
    EXPECT_LT(high->GetPosition().y, low->GetPosition().y);
    EXPECT_EQ(link->GetBounds().CenterPoint(), CPoint(420, 256));  // between the two centres
}

TEST(NetworkArrange, OneSymbolIsCentred) {
    CNetworkDiagram d;
    CODComponent* only = d.AddSymbol(CPoint(3, 3), "Only", 0, 3);
    ArrangeSymbols(&d, {{only, 1, 2, 3}}, 1);
    EXPECT_EQ(only->GetPosition(), CPoint(400, 300));
    ArrangeSymbols(&d, {}, 1);  // nothing to place
    EXPECT_EQ(only->GetPosition(), CPoint(400, 300));
}

// Subsystems whose centres meet in the plane (a plate lying in a room's floor) are set apart: no
// symbol or label covers another, and a symbol alone at its place stays there.
TEST(NetworkArrange, CoincidentSymbolsAreSetApart) {
    CNetworkDiagram d;  // 800 x 600
    CODComponent* floor = d.AddSymbol(CPoint(0, 0), "FLOOR", 0, 3);
    CODComponent* room = d.AddSymbol(CPoint(0, 0), "ROOM", 6, 3);
    CODComponent* wall = d.AddSymbol(CPoint(0, 0), "WALL", 0, 3);
    CODComponent* far = d.AddSymbol(CPoint(0, 0), "FAR", 0, 3);
    ArrangeSymbols(&d, {{floor, 1, 0, 0}, {room, 1, 5, 0}, {wall, 1, 0, 0}, {far, 3, 0, 4}}, 1);
    EXPECT_EQ(floor->GetPosition(), CPoint(60, 477));  // the first keeps its place
    EXPECT_EQ(far->GetPosition(), CPoint(740, 5));
    auto covers = [](CODComponent* a, CODComponent* b) {
        auto footprint = [](CODComponent* s) {
            CRect rc = s->GetBounds();
            for (int i = 0; i < s->GetLabelCount(); i++) {
                const CRect label = s->GetLabel(i)->GetBounds();
                if (!label.IsRectEmpty()) rc.UnionRect(&rc, &label);
            }
            return rc;
        };
        const CRect ra = footprint(a), rb = footprint(b);
        CRect both;
        return both.IntersectRect(&ra, &rb) != FALSE;
    };
    CODComponent* all[] = {floor, room, wall, far};
    for (CODComponent* a : all)
        for (CODComponent* b : all)
            if (a != b) EXPECT_FALSE(covers(a, b)) << GetComponentName(a).str() << " on " << GetComponentName(b).str();
    EXPECT_EQ(room->GetPosition().y, floor->GetPosition().y);  // beside it, on its row
    EXPECT_GT(room->GetPosition().x, floor->GetPosition().x);
}
