// Measured data over the example project for the tests of the updating tables: every pair of two
// of its subsystems (FLOOR, WALL, ROOM; wave signs ignored) measures an energy ratio of 0.5, and
// no other pair measures one. Header only: it needs the measurement layer, which the support
// library does not link.
#pragma once

#include <algorithm>
#include <iterator>

#include "core/GfxUtil.h"
#include "expsea/HSEADaqData.h"

namespace kvtest {

class CExampleMeasuredData : public CHSEADaqData {
public:
    static constexpr double kRatio = 0.5;
    using CHSEADaqData::CHSEADaqData;
    int GetEnergyRatio(LPCTSTR lpszSource, LPCTSTR lpszReceiver, double* pValues, int nCount, BOOL, int) override {
        CString source(lpszSource), receiver(lpszReceiver);
        CGfxUtil::RemoveWaveSuffix(source);
        CGfxUtil::RemoveWaveSuffix(receiver);
        if (!IsExampleSubsystem(source) || !IsExampleSubsystem(receiver) || source == receiver) return 0;
        std::fill(pValues, pValues + nCount, kRatio);
        return 1;
    }
    static bool IsExampleSubsystem(const CString& strBase) {
        const CString known[] = {"FLOOR", "WALL", "ROOM"};
        return std::find(std::begin(known), std::end(known), strBase) != std::end(known);
    }
};

}  // namespace kvtest
