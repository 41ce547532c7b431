/*
 * Splits an index and rebuilds it: 29 is unit 3, pair 2, odd 1.
 */
#include "core/ChannelIndex.h"

void SplitChannelIndex(int nIndex, int& nUnit, int& nPair, int& nOdd) {
    nUnit = nIndex / 8;
    nPair = (nIndex % 8) / 2;
    nOdd = nIndex % 2;
}

int MakeChannelIndex(int nUnit, int nPair, int nOdd) { return nOdd + 8 * nUnit + 2 * nPair; }
