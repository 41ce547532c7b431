/*
 * Projects subsystem centres onto two axes, scales them to the diagram and moves the symbols
 * there. Overlaps are resolved only after every symbol has its projected place, and the links are
 * updated last because they depend on the final positions.
 */
#include "views/data/NetworkArrange.h"

#include <algorithm>
#include <cfloat>

#include "views/data/NetworkDiagram.h"

void GetProjectionAxes(int nChoice, int& nHorz, int& nVert) {
    nHorz = nChoice == 0 ? 1 : 0;
    nVert = nChoice == 2 ? 1 : 2;
}

void ArrangeSymbols(CNetworkDiagram* pDiagram, const std::vector<SSPOS>& positions, int nChoice) {
    if (!pDiagram) return;
    int nHorz, nVert;
    GetProjectionAxes(nChoice, nHorz, nVert);
    // With no positions the extents come out negative, so both scales are 0 and nothing moves.
    double dMin[3] = {FLT_MAX, FLT_MAX, FLT_MAX}, dMax[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
    auto coord = [](const SSPOS& p, int nAxis) { return nAxis == 0 ? p.x : nAxis == 1 ? p.y : p.z; };
    for (const SSPOS& p : positions)
        for (int a = 0; a < 3; a++) {
            dMin[a] = std::min(dMin[a], coord(p, a));
            dMax[a] = std::max(dMax[a], coord(p, a));
        }
    const CSize size = pDiagram->GetSize();
    const double w = static_cast<double>(size.cx), h = static_cast<double>(size.cy);
    const double dExtH = dMax[nHorz] - dMin[nHorz], dExtV = dMax[nVert] - dMin[nVert];
    // A zero extent leaves the scale undefined: those symbols go to the middle.
    const double dScaleH = dExtH > 0 ? (w - 120) / dExtH : 0;
    const double dScaleV = dExtV > 0 ? (h - 10) * 0.8 / dExtV : 0;
    for (const SSPOS& p : positions) {
        if (!p.pSymbol) continue;
        const int x = dExtH > 0 ? static_cast<int>(dScaleH * (coord(p, nHorz) - dMin[nHorz]) + 60) : static_cast<int>(w / 2);
        const int y = dExtV > 0 ? static_cast<int>(dScaleV * (dMax[nVert] - coord(p, nVert)) + 5) : static_cast<int>(h / 2);
        p.pSymbol->MoveTo(x, y);
    }
    SeparateSymbols(pDiagram, positions);
    pDiagram->UpdateLinks();
}

namespace {

// What a symbol covers: itself and its labels.
CRect SymbolFootprint(const CODComponent* pSymbol) {
    CRect rc = pSymbol->GetBounds();
    for (int i = 0; i < pSymbol->GetLabelCount(); i++) {
        const CRect rcLabel = pSymbol->GetLabel(i)->GetBounds();
        if (!rcLabel.IsRectEmpty()) rc.UnionRect(&rc, &rcLabel);
    }
    return rc;
}

constexpr int kArrangeSymbolGap = 10;

} // namespace

void SeparateSymbols(CNetworkDiagram* pDiagram, const std::vector<SSPOS>& positions) {
    if (!pDiagram) return;
    const int nWidth = static_cast<int>(pDiagram->GetSize().cx);
    std::vector<CRect> taken;
    for (const SSPOS& p : positions) {
        if (!p.pSymbol) continue;
        // The footprint rc is tested for overlap while pt follows it by the same offsets, because
        // MoveTo takes the symbol's position and not the footprint's corner.
        CRect rc = SymbolFootprint(p.pSymbol);
        const CPoint ptStart = p.pSymbol->GetPosition();
        CPoint pt = ptStart;
        auto overlaps = [&](const CRect& r) {
            CRect both;
            for (const CRect& t : taken)
                if (both.IntersectRect(&r, &t)) return true;
            return false;
        };
        // Right by the footprint's width; past the diagram's right edge, a row lower from its
        // left (at most as many steps as there are symbols placed, each freeing one place).
        for (std::size_t nStep = 0; overlaps(rc) && nStep <= 4 * taken.size() + 4; nStep++) {
            int dx = rc.Width() + kArrangeSymbolGap, dy = 0;
            // In a diagram 300 wide, a footprint from 200 to 280 would end at 370, so it goes to
            // left edge 10, one row down. One already at the left edge steps right instead, so it
            // does not drop row after row in place. When the step limit is reached the symbol
            // stays where it is.
            if (rc.right + dx > nWidth && rc.left > kArrangeSymbolGap) {
                dx = kArrangeSymbolGap - static_cast<int>(rc.left);
                dy = rc.Height() + kArrangeSymbolGap;
            }
            rc.OffsetRect(dx, dy);
            pt.Offset(dx, dy);
        }
        if (pt != ptStart) p.pSymbol->MoveTo(pt.x, pt.y);
        taken.push_back(rc);
    }
}
