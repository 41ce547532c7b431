// The parameter record of a run and the version texts.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "ahp/AHPSetting.h"
#include "ahp/AHPVersion.h"
#include "ahp/AutoHP.h"
#include "platform/base/Time.h"
#include "platform/workbook/Workbook.h"
#include "solver/ModClf.h"
#include "support/HybridFixture.h"

using kvtest::CAHPFixture;

namespace {

std::unique_ptr<CHSEASubsystemTable> ParamsGroup(std::initializer_list<CString> names) {
    auto p = std::make_unique<CHSEASubsystemTable>();
    for (const CString& s : names) p->Add(s);
    return p;
}

// The settings of a run on the fixture's hybrid model, named as a run names them: with the wave
// signs of the subsystems.
void SetUpParamsRun(CAutoHP& ahp, CAHPFixture& f) {
    // The group names and the keys of the target value map must carry the same sign, or the values
    // would not be found; the record itself shows the names without it.
    auto sign = [&f](const char* s) { return f.GetNameWithWaveSign(s); };
    ahp.m_pModel = f.hybrid;
    ahp.FREQ = {CAHPFixture::kBand1000, CAHPFixture::kBand1250};
    ahp.TARGET_SUBSYSTEM.Add(sign("C3"));
    ahp.TARGET_REPEAT_COUNT = 2;
    ahp.ST_REPEAT_COUNT = 1;
    ahp.AC_REPEAT_COUNT = 3;
    // No single band: the record writes this as 0, and the import turns 0 back into -1.
    ahp.AC_FREQ = -1;
    ahp.PROCESS_OPTION = 5;
    ahp.AS2_CLF_CORRECTION = 1;
    ahp.SLAVE_MODE = 1;
    ahp.TARGET_ERROR = 0.5;
    ahp.ST_SRC_GROUP.push_back(ParamsGroup({sign("P-L"), sign("C1")}));
    ahp.ST_SRC_GROUP.push_back(ParamsGroup({sign("P-R")}));
    ahp.AC_SRC_GROUP.push_back(ParamsGroup({sign("C2")}));
    // C2 is left out on purpose of the case: its group line in the record then carries the value
    // 0.
    ahp.m_mapTargetValue = {{sign("P-L"), 2.5}, {sign("P-R"), 1.5}, {sign("C1"), 1.0}};
}

std::string ParamsRecord(CAHPFixture& f) {
    const auto files = f.LogFiles("AHP_PARAMS_");
    // A run must leave exactly one record. Any other number comes back as a text such as "<0
    // records>", which fails the caller's comparison and shows the count.
    if (files.size() != 1) return "<" + std::to_string(files.size()) + " records>";
    // Binary mode, so that the "\r\n" line ends are part of the comparison.
    std::ifstream in(files[0], std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(AHPVersion, Texts) {
    EXPECT_EQ(GetAHPFCVersion(), CString("AHP2(100)_P3(042)"));
    EXPECT_EQ(GetAHPVersionMessage(), CString("Zaro Vaduvo Vuvedovar\n\nFC Version: AHP2(100)_P3(042)\n"));
}

TEST(AHPParams, RecordIsWrittenByteForByte) {
    CAHPFixture f;
    f.hybrid->GetModClfList()->Add(std::make_unique<CModClf>("C2-", "C3-", "", -1, 2));  // neither kind: left out
    CAutoHP ahp;
    SetUpParamsRun(ahp, f);
    ahp.WriteAHPParams();
    // The date is formatted through CTime rather than spelled out, so the expected text follows
    // the same conversion to calendar time wherever the test runs.
    const std::string exe = "AHP_FC_VERSION=AHP2(100)_P3(042);EXE_NAME=kelvor2;EXE_FILE_VERSION=2.4.0 build(17);"
                            "EXE_PRODUCT_VERSION=2.4.0 build(0);EXE_DATE_TIME=" +
                            CTime(1'700'000'000).Format("%Y/%m/%d %H:%M:%S").str();
    // A group line holds the group's index in its list, the member and its target value: C1 is the
    // second member of the first ST group, so "0", "C1" and "1". The index starts again at 0 for
    // the AC groups.
    const std::string golden = "PROJECT_FILE_NAME=" + (f.folder / "ahp_project.orv").string() + "\r\n" + exe +
                               "\r\n"
                               "FREQ\t1000\r\n"
                               "FREQ\t1250\r\n"
                               "TARGET_SUBSYSTEM\tC3\r\n"
                               "TARGET_REPEAT_COUNT\t2\r\n"
                               "ST_REPEAT_COUNT\t1\r\n"
                               "AC_REPEAT_COUNT\t3\r\n"
                               "AC_FREQ\t0\r\n"
                               "PROCESS_OPTION\t5\r\n"
                               "AS2_CLF_CORRECTION\t1\r\n"
                               "SLAVE_MODE\t1\r\n"
                               "TARGET_ERROR\t0.5\r\n"
                               "ST_SRC_GROUP\t0\tP-L\t2.5\r\n"
                               "ST_SRC_GROUP\t0\tC1\t1\r\n"
                               "ST_SRC_GROUP\t1\tP-R\t1.5\r\n"
                               "AC_SRC_GROUP\t0\tC2\t0\r\n"
                               "\r\n"
                               "#Mod CLFs\r\n"
                               "DCLF:\tP-L-F\tC1-\r\n"
                               "GCLF:\tC1-\tC3-\r\n";
    EXPECT_EQ(ParamsRecord(f), golden);
    // Writing the record looks target values up without adding to the map.
    EXPECT_EQ(ahp.m_mapTargetValue.count(f.GetNameWithWaveSign("C2")), 0u);
}

TEST(AHPParams, ModifierBlockOnlyInSlaveModeWithModifiers) {
    struct Case {
        const char* what;
        int slave;
        bool modifiers;
        bool block;
    };
    for (const Case& c : {Case{"slave mode off", 0, true, false}, Case{"slave mode without modifiers", 1, false, false},
                          Case{"slave mode with modifiers", 1, true, true}}) {
        // Each case needs a fixture of its own, because ParamsRecord accepts a folder with one
        // record only.
        CAHPFixture f;
        // The fixture's model comes with modifiers, so the case without them has to empty the
        // list.
        if (!c.modifiers) f.hybrid->GetModClfList()->RemoveAll();
        CAutoHP ahp;
        SetUpParamsRun(ahp, f);
        // Must follow SetUpParamsRun, which sets the slave mode to 1.
        ahp.SLAVE_MODE = c.slave;
        ahp.WriteAHPParams();
        const std::string record = ParamsRecord(f);
        EXPECT_EQ(record.find("#Mod CLFs") != std::string::npos, c.block) << c.what;
        if (!c.block) {
            // Without the block the record stops at its last group line: the blank line before the
            // heading is left out as well.
            EXPECT_TRUE(record.ends_with("AC_SRC_GROUP\t0\tC2\t0\r\n")) << c.what;
        }
    }
}

TEST(AHPParams, KeyLinesInASheetImportBackToTheSameSettings) {
    CAHPFixture f;
    CAutoHP ahp;
    SetUpParamsRun(ahp, f);
    ahp.PROCESS_OPTION = 2;  // the sheet takes 0 to 2
    ahp.WriteAHPParams();
    std::istringstream lines(ParamsRecord(f));
    auto book = CWorkbook::CreateNew(1);
    book->RenameSheet(1, "AHP_PARAMS");
    auto sheet = book->GetSheet(1);
    int nRow = 1;
    for (std::string line; std::getline(lines, line);) {
        // getline leaves the "\r" on the line; it would otherwise end up in the last cell, and the
        // blank line would not count as empty.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // This test has to come before the one for tabs: a blank line has no tab either and would
        // be skipped, and the modifier lines, which do have tabs, would then go into the sheet.
        if (line.empty()) break;  // the modifier block follows
        if (line.find('\t') == std::string::npos) continue;  // the two header lines
        std::istringstream cells(line);
        int nCol = 1;
        // Each tab-separated part goes to the next column: "ST_SRC_GROUP", "0", "P-L" and "2.5"
        // fill columns 1 to 4. The row advances only for lines entered, so the skipped header
        // leaves no gap.
        for (std::string cell; std::getline(cells, cell, '\t');) sheet->SetInput(nRow, nCol++, cell);
        ++nRow;
    }
    const std::string path = (f.folder / "record.xls").string();
    book->SaveAs(path.c_str());

    CAHPSetting s;
    ASSERT_EQ(s.ImportFile(path.c_str()), 1);
    EXPECT_EQ(std::vector<int>(s.GetBands().begin(), s.GetBands().end()),
              (std::vector<int>{CAHPFixture::kBand1000, CAHPFixture::kBand1250}));
    ASSERT_EQ(s.GetTargets().GetCount(), 1);
    EXPECT_EQ(s.GetTargets().GetName(0), CString("C3"));
    EXPECT_EQ(s.GetTargetRepeatCount(), 2);
    EXPECT_EQ(s.GetStRepeatCount(), 1);
    EXPECT_EQ(s.GetAcRepeatCount(), 3);
    // The sheet holds 0 here, which the import reads as -1, the value the run started from.
    EXPECT_EQ(s.GetAcFreq(), -1);
    EXPECT_EQ(s.GetProcessOption(), 2);
    EXPECT_EQ(s.GetAS2ClfCorrection(), 1);
    EXPECT_EQ(s.GetSlaveMode(), 1);
    EXPECT_EQ(s.GetTargetError(), 0.5);
    const CAHPSetting::CGroupList& groups = *s.GetGroupList();
    ASSERT_EQ(groups.GetSize(), 4);
    // The import keeps one flat list in sheet order, with kind 5 for ST members and 8 for AC
    // members. Numbers count within a kind, so P-R has 1 and C2 is back at 0. C2's value stays 0
    // because its cell holds a written 0; an empty cell would read as 1.
    const char* names[] = {"P-L", "C1", "P-R", "C2"};
    const int kinds[] = {5, 5, 5, 8}, numbers[] = {0, 0, 1, 0};
    const double values[] = {2.5, 1.0, 1.5, 0.0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(groups.GetAt(i)->GetName(), CString(names[i]));
        EXPECT_EQ(groups.GetAt(i)->GetKind(), kinds[i]);
        EXPECT_EQ(groups.GetAt(i)->GetNumber(), numbers[i]);
        EXPECT_EQ(groups.GetAt(i)->GetValue(), values[i]);
    }
}
