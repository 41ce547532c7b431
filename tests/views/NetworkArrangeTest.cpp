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
