// Places a network's symbols by geometry: each symbol goes to the projection of its subsystem's
// centre onto a coordinate plane, scaled to the diagram's size.
#pragma once

#include <vector>

class CNetworkDiagram;
class CODComponent;

// A placed symbol and the centre of its subsystem.
struct SSPOS {
    CODComponent* pSymbol;
    double x, y, z;
};

// Horizontal and vertical axis (0 x, 1 y, 2 z) of a projection choice: 0 y-z, 2 x-y, any
// other x-z.
void GetProjectionAxes(int nChoice, int& nHorz, int& nVert);

// Moves every entry's symbol: x = (w - 120) / extent * (c - min) + 60 and
// y = (h - 10) * 0.8 / extent * (max - c) + 5 along the two axes of the choice, so a larger
// vertical coordinate is placed higher; along an axis of zero extent the symbols are centred
// (x = w / 2, y = h / 2). Symbols that land on one another are then set apart
// (SeparateSymbols), and the links follow.
void ArrangeSymbols(CNetworkDiagram* pDiagram, const std::vector<SSPOS>& positions, int nChoice);
// In the entries' order, a symbol that would cover one placed before it (symbol or labels) steps
// right by its own width with its labels, to the next row down past the diagram's right edge,
// until it covers none.
void SeparateSymbols(CNetworkDiagram* pDiagram, const std::vector<SSPOS>& positions);
