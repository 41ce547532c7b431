// The arithmetic of channel indexes of the acquisition box: eight channels a unit, two a pair.
#pragma once

void SplitChannelIndex(int nIndex, int& nUnit, int& nPair, int& nOdd);
int MakeChannelIndex(int nUnit, int nPair, int nOdd);
