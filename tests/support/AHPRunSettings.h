// The settings that the tests of the automatic hybrid process give a run on the project of
// kvtest::CAHPRunFixture: the main target C2 and the source groups, the structure group P-L and
// P-R and the acoustic group C1, each source with the target value 3. TakeWorkbookSettings
// gives a run the settings of a workbook of tests/fixtures/ahp as the run dialog hands them on.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "ahp/AHPSetting.h"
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

// The workbook tests/fixtures/ahp/<name>.xls imported and taken over as the run dialog takes it
// over and starts a run with it: names with their wave signs, the first target the main one.
inline void TakeWorkbookSettings(CAutoHP& ahp, const char* name) {
    CAHPSetting setting;
    const std::string path = std::string(KV_FIXTURES_DIR) + "/ahp/" + name + ".xls";
    if (!setting.ImportFile(path.c_str())) throw std::runtime_error("the workbook cannot be imported: " + path);
    ahp.FREQ.assign(setting.GetBands().begin(), setting.GetBands().end());
    setting.GetRunTargets(ahp.TARGET_SUBSYSTEM);
    ahp.m_strTarget = ahp.TARGET_SUBSYSTEM.GetCount() > 0 ? ahp.TARGET_SUBSYSTEM.GetName(0) : CString();
    ahp.TARGET_REPEAT_COUNT = setting.GetTargetRepeatCount();
    ahp.ST_REPEAT_COUNT = setting.GetStRepeatCount();
    ahp.AC_REPEAT_COUNT = setting.GetAcRepeatCount();
    ahp.SLAVE_MODE = setting.GetSlaveMode();
    ahp.AC_FREQ = setting.GetAcFreq();
    ahp.TARGET_ERROR = setting.GetTargetError();
    setting.GetRunGroups(CAHPSetting::kStructureKind, ahp.ST_SRC_GROUP);
    setting.GetRunGroups(CAHPSetting::kAcousticKind, ahp.AC_SRC_GROUP);
    setting.GetRunTargetValues(ahp.m_mapTargetValue);
}

}  // namespace kvtest
