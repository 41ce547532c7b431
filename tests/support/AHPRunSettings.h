// The settings that the tests of the automatic hybrid process give a run on the project of
// kvtest::CAHPRunFixture: the main target C2 and the source groups, the structure group P-L and
// P-R and the acoustic group C1, each source with the target value 3.
#pragma once

#include <memory>

#include "ahp/AutoHP.h"

namespace kvtest {

// The structure group P-L, P-R and the acoustic group C1.
inline void SetRunSourceGroups(CAutoHP& ahp) {
    auto st = std::make_unique<CHSEASubsystemTable>();
    st->Add("P-L-F");
    st->Add("P-R-F");
    ahp.ST_SRC_GROUP.push_back(std::move(st));
    auto ac = std::make_unique<CHSEASubsystemTable>();
    ac->Add("C1-");
    ahp.AC_SRC_GROUP.push_back(std::move(ac));
}

inline void SetRunTargetsAndGroups(CAutoHP& ahp) {
    ahp.m_strTarget = "C2-";
    ahp.TARGET_SUBSYSTEM.Add("C2-");
    SetRunSourceGroups(ahp);
    for (const char* s : {"P-L-F", "P-R-F", "C1-"}) ahp.m_mapTargetValue[s] = 3.0;
}

}  // namespace kvtest
