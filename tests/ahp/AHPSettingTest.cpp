// The settings import from the AHP_PARAMS sheet, on workbooks made by
// tests/fixtures/ahp/make_ahp_params.py and the bands and subsystems of the automatic-process
// fixture (800, 1000, 1250 Hz).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "ahp/AHPSetting.h"
#include "platform/workbook/Workbook.h"
#include "platform/workbook/XlsxParts.h"
#include "support/HybridFixture.h"

using kvtest::CAHPFixture;
using Group = CAHPSetting::CGroup;

namespace {

std::string SettingSheet(const char* name) { return std::string(KV_FIXTURES_DIR) + "/ahp/" + name + ".xls"; }

std::vector<int> SettingBands(CAHPSetting& s) { return {s.GetBands().begin(), s.GetBands().end()}; }

// "name kind number value" per group, in list order.
std::vector<std::string> SettingGroups(const CAHPSetting& s) {
    std::vector<std::string> out;
    for (int i = 0; i < s.GetGroupList()->GetSize(); ++i) {
        const Group* g = s.GetGroupList()->GetAt(i);
        CString t;
        t.Format("%s %d %d %g", g->GetName().GetString(), g->GetKind(), g->GetNumber(), g->GetValue());
        out.push_back(t.str());
    }
    return out;
}

}  // namespace

TEST(AHPSetting, ImportsTheSheetIntoTheSettings) {
    CAHPFixture f;
    CAHPSetting s;
    ASSERT_EQ(s.ImportFile(SettingSheet("ahp_params").c_str()), 1);
    EXPECT_TRUE(f.messages.empty());
    EXPECT_EQ(SettingBands(s), (std::vector<int>{CAHPFixture::kBand1000, CAHPFixture::kBand1000, CAHPFixture::kBand1250}));
    ASSERT_EQ(s.GetTargets().GetCount(), 1);
    EXPECT_EQ(s.GetTargets().GetName(0), CString("C3"));
    EXPECT_EQ(s.GetTargetRepeatCount(), 2);  // the number 2.0 reads "2"
    EXPECT_EQ(s.GetStRepeatCount(), 1);
    EXPECT_EQ(s.GetAcRepeatCount(), 3);
    EXPECT_EQ(s.GetAS2ClfCorrection(), 1);
    EXPECT_EQ(s.GetSlaveMode(), 1);
    EXPECT_EQ(s.GetAcFreq(), CAHPFixture::kBand1000);
    EXPECT_EQ(s.GetProcessOption(), 2);
    EXPECT_DOUBLE_EQ(s.GetTargetError(), 0.5);
    EXPECT_EQ(s.GetFileVersion(), CString("2.1"));
    // ST numbers 3, 3, 7 become 0, 0, 1; C1, also an AC source, keeps its ST group; an empty
    // value is 1.
    EXPECT_EQ(SettingGroups(s), (std::vector<std::string>{"P-L 5 0 2.5", "C1 5 0 1", "P-R 5 1 1.5"}));
    EXPECT_EQ(s.GetGroupList()->CountGroupNumbers(CAHPSetting::kStructureKind), 2);
    EXPECT_EQ(s.GetGroupList()->CountGroupNumbers(CAHPSetting::kAcousticKind), 0);
    std::vector<Group*> first;
    EXPECT_EQ(s.GetGroupList()->SelectGroups(nullptr, CAHPSetting::kStructureKind, 0, -1, first), 2);
    EXPECT_EQ(first[1]->GetName(), CString("C1"));
}

TEST(AHPSetting, SheetsGiveTheirResults) {
    struct Case {
        const char* what;
        const char* sheet;
        int result;
        UINT message;  // 0: none
        std::function<void(CAHPSetting&)> check;
        const char* failed = nullptr;  // the key (and cell) that message 8148 names
    };
    const std::vector<Case> cases = {
        {"A1 empty: no key at all", "ahp_a1_empty", 0, 8148, [](CAHPSetting& s) { EXPECT_TRUE(s.GetBands().empty()); }, "FREQ"},
        {"A1 without #@ keeps the default version", "ahp_version_plain", 1, 0,
         [](CAHPSetting& s) { EXPECT_EQ(s.GetFileVersion(), CString("UNKNOWN")); }},
        {"freq in lower case is no key", "ahp_lower_key", 0, 8148, [](CAHPSetting& s) { EXPECT_TRUE(s.GetBands().empty()); }},
        {"FREQ after a blank is no key", "ahp_blank_key", 0, 8148, nullptr},
        // A row that cannot be used among good ones is refused with its cell, not dropped.
        {"FREQ 1001 among good bands", "ahp_freq_1001", 0, 8148, nullptr, "FREQ (B2)"},
        {"a FREQ row after an empty FREQ value", "ahp_freq_gap", 0, 8148, nullptr, "FREQ (B4)"},
        {"a target named twice", "ahp_target_twice", 0, 8148, nullptr, "TARGET_SUBSYSTEM (B6)"},
        {"a target the project does not hold, after a good one", "ahp_target_unknown", 0, 8148, nullptr,
         "TARGET_SUBSYSTEM (B6)"},
        {"TARGET_REPEAT_COUNT text 2.0 fails", "ahp_repeat_text", 0, 8148, nullptr, "TARGET_REPEAT_COUNT (B6)"},
        {"TARGET_REPEAT_COUNT -1 fails", "ahp_repeat_minus", 0, 8148, nullptr},
        {"TARGET_REPEAT_COUNT 0 passes", "ahp_repeat_zero", 1, 0, [](CAHPSetting& s) { EXPECT_EQ(s.GetTargetRepeatCount(), 0); }},
        {"TARGET_ERROR 0 passes", "ahp_error_zero", 1, 0, [](CAHPSetting& s) { EXPECT_EQ(s.GetTargetError(), 0.0); }},
        {"TARGET_ERROR -0.5 fails", "ahp_error_minus", 0, 8148, nullptr, "TARGET_ERROR (B13)"},
        {"TARGET_ERROR a word fails", "ahp_error_word", 0, 8148, nullptr, "TARGET_ERROR (B13)"},
        {"ST_REPEAT_COUNT missing fails", "ahp_st_repeat_missing", 0, 8148, nullptr, "ST_REPEAT_COUNT"},
        {"ST_REPEAT_COUNT -1 fails", "ahp_st_repeat_minus", 0, 8148, nullptr, "ST_REPEAT_COUNT (B7)"},
        {"ST_REPEAT_COUNT 3x fails", "ahp_st_repeat_word", 0, 8148, nullptr, "ST_REPEAT_COUNT (B7)"},
        {"SLAVE_MODE absent is 0", "ahp_no_slave", 1, 0, [](CAHPSetting& s) { EXPECT_EQ(s.GetSlaveMode(), 0); }},
        {"AC_FREQ 0 is -1", "ahp_acfreq_zero", 1, 0, [](CAHPSetting& s) { EXPECT_EQ(s.GetAcFreq(), -1); }},
        {"AC_FREQ 1001 is no band", "ahp_acfreq_1001", 0, 8148, nullptr, "AC_FREQ (B11)"},
        {"AS2_CLF_CORRECTION 2 is no switch", "ahp_options_invalid", 0, 8148, nullptr, "AS2_CLF_CORRECTION (B9)"},
        {"PROCESS_OPTION a word", "ahp_option_word", 0, 8148, nullptr, "PROCESS_OPTION (B12)"},
        {"PROCESS_OPTION 3 is an option the settings do not take", "ahp_option_three", 1, 0,
         [](CAHPSetting& s) { EXPECT_EQ(s.GetProcessOption(), -1); }},
        {"a group row with an empty number joins group 0", "ahp_group_empty_number", 1, 0,
         [](CAHPSetting& s) { EXPECT_EQ(SettingGroups(s), (std::vector<std::string>{"P-L 5 0 1", "C1 8 0 4"})); }},
        {"a group number -2", "ahp_group_rows", 0, 8148, nullptr, "ST_SRC_GROUP (B16)"},
        {"a group value -1", "ahp_group_value_minus", 0, 8148, nullptr, "ST_SRC_GROUP (D16)"},
        {"a group member the project does not hold", "ahp_group_unknown", 0, 8148, nullptr, "ST_SRC_GROUP (C16)"},
        {"an acoustic group member the project does not hold", "ahp_ac_group_unknown", 0, 8148, nullptr,
         "AC_SRC_GROUP (C18)"},
        {"only AC groups", "ahp_ac_only", 1, 0,
         [](CAHPSetting& s) { EXPECT_EQ(SettingGroups(s), (std::vector<std::string>{"C1 8 0 4"})); }},
        {"ST 2 and 5 become 0 and 1", "ahp_st_2_5", 1, 0,
         [](CAHPSetting& s) { EXPECT_EQ(SettingGroups(s), (std::vector<std::string>{"P-L 5 0 1", "P-R 5 1 1", "C1 8 0 4", "C2 8 0 1"})); }},
        {"group number 2,000,000,000 keeps its order", "ahp_group_huge", 1, 0,
         [](CAHPSetting& s) { EXPECT_EQ(SettingGroups(s), (std::vector<std::string>{"P-L 5 1 1", "P-R 5 0 1", "C1 8 0 4"})); }},
        {"no AHP_PARAMS sheet", "ahp_other_sheet", 0, 8147, nullptr},
        {"not a workbook", "ahp_not_a_workbook", 0, CAHPSetting::IDS_CANNOT_READ, nullptr},
    };
    for (const Case& c : cases) {
        CAHPFixture f;
        CAHPSetting s;
        const std::string path = SettingSheet(c.sheet);
        EXPECT_EQ(s.ImportFile(path.c_str()), c.result) << c.what;
        if (c.message) {
            ASSERT_EQ(f.messages.size(), 1u) << c.what;
            EXPECT_EQ(f.messages[0].first, c.message) << c.what;
            EXPECT_NE(f.messages[0].second.find(path), std::string::npos) << c.what;
            if (c.failed) {
                EXPECT_NE(f.messages[0].second.find(std::string(": ") + c.failed + "."), std::string::npos)
                    << c.what << ": " << f.messages[0].second;
            }
        } else {
            EXPECT_TRUE(f.messages.empty()) << c.what;
        }
        if (c.check) c.check(s);
    }
}

// Each path that names no workbook is refused with a text saying what is there.
TEST(AHPSetting, PathsThatNameNoWorkbookAreRefusedSayingWhatTheyAre) {
    CAHPFixture f;
    const std::filesystem::path folder = f.folder / "settings.xls";
    std::filesystem::create_directory(folder);
    std::filesystem::create_directory_symlink(folder, f.folder / "to_folder.xls");
    std::filesystem::create_symlink(f.folder / "loop_b.xls", f.folder / "loop_a.xls");
    std::filesystem::create_symlink(f.folder / "loop_a.xls", f.folder / "loop_b.xls");
    const std::filesystem::path text = f.folder / "ahp_params.txt";
    std::filesystem::copy_file(SettingSheet("ahp_params"), text);
    struct Case {
        const char* what;
        std::string path;
        UINT nID;
    };
    const std::vector<Case> cases = {
        {"missing", (f.folder / "missing.xls").string(), CAHPSetting::IDS_NO_FILE},
        {"empty path", "", CAHPSetting::IDS_NO_PATH},
        {"a folder", folder.string(), CAHPSetting::IDS_IS_FOLDER},
        {"a link to a folder", (f.folder / "to_folder.xls").string(), CAHPSetting::IDS_IS_FOLDER},
        {"a link loop", (f.folder / "loop_a.xls").string(), CAHPSetting::IDS_LINK_LOOP},
        {"no workbook extension", text.string(), CAHPSetting::IDS_NOT_XLS},
    };
    CAHPSetting s;
    for (const Case& c : cases) {
        f.messages.clear();
        EXPECT_EQ(s.ImportFile(c.path.c_str()), 0) << c.what;
        ASSERT_EQ(f.messages.size(), 1u) << c.what;
        EXPECT_EQ(f.messages[0].first, c.nID) << c.what;
        CString strExpected;
        if (c.path.empty())
            strExpected.LoadString(c.nID);
        else
            strExpected.Format(c.nID, c.path.c_str());
        EXPECT_EQ(f.messages[0].second, strExpected.str()) << c.what;
    }
    // A new setting has every field set.
    EXPECT_TRUE(s.GetBands().empty());
    EXPECT_EQ(s.GetTargetRepeatCount(), -1);
    EXPECT_EQ(s.GetAcFreq(), -1);
    EXPECT_EQ(s.GetTargetError(), -1.0);
    EXPECT_EQ(s.GetGroupList()->GetSize(), 0);
}

TEST(AHPSetting, GroupListSearches) {
    CAHPFixture f;
    CAHPSetting::CGroupList list;
    ASSERT_NE(list.AddGroup("P-L", -1, -1, -1.0), nullptr);
    ASSERT_NE(list.AddGroup("C1", -1, 2, 0.5), nullptr);
    EXPECT_EQ(list.AddGroup("C1", 5, 0, 1.0), nullptr);  // one group per name, any kind
    EXPECT_EQ(list.GetAt(0)->GetKind(), CAHPSetting::kStructureKind);
    EXPECT_EQ(list.GetAt(0)->GetNumber(), 0);
    EXPECT_EQ(list.GetAt(0)->GetValue(), 1.0);
    EXPECT_EQ(list.GetAt(1)->GetKind(), CAHPSetting::kAcousticKind);
    EXPECT_EQ(list.FindMatch("c1", -1, -1, -1.0), -1);  // names are case-sensitive
    EXPECT_EQ(list.FindMatch(nullptr, -1, 2, 0.5), 1);
    EXPECT_EQ(list.FindMatch(nullptr, -1, -1, -1.0, 1), 1);
    EXPECT_EQ(list.FindGroup("C1"), list.GetAt(1));
}

// A valid workbook imports whatever the case of its extension, and as .xlsx too.
TEST(AHPSetting, WorkbooksNamedXlsInCapitalsOrXlsxImport) {
    CAHPFixture f;
    const std::filesystem::path upper = f.folder / "ahp_params.XLS";
    std::filesystem::copy_file(SettingSheet("ahp_params"), upper);
    const std::filesystem::path xlsx = f.folder / "ahp_params.xlsx";
    CWorkbook::Load(SettingSheet("ahp_params").c_str())->SaveAs(xlsx.c_str());
    const std::filesystem::path mixed = f.folder / "ahp_params.XlsX";
    std::filesystem::copy_file(xlsx, mixed);
    for (const std::filesystem::path& path : {upper, xlsx, mixed}) {
        CAHPSetting s;
        EXPECT_EQ(s.ImportFile(path.c_str()), 1) << path;
        EXPECT_TRUE(f.messages.empty()) << path << ": " << (f.messages.empty() ? "" : f.messages[0].second);
        EXPECT_EQ(SettingBands(s), (std::vector<int>{CAHPFixture::kBand1000, CAHPFixture::kBand1000, CAHPFixture::kBand1250}))
            << path;
        EXPECT_EQ(s.GetTargets().GetCount(), 1) << path;
    }
}

namespace {

// A settings workbook (.xlsx, sheet AHP_PARAMS) of the rows, as a program of the user's may write
// one: a cell "n:<text>" is a number cell holding the text as it stands (1e400 and NaN too), an
// empty one is left out, any other is a text cell.
std::string SettingsXlsx(const std::vector<std::vector<std::string>>& rows) {
    std::string sheet = "<worksheet><sheetData>";
    for (const auto& row : rows) {
        sheet += "<row>";
        for (const std::string& cell : row) {
            if (cell.empty())
                sheet += "<c/>";
            else if (cell.rfind("n:", 0) == 0)
                sheet += "<c><v>" + cell.substr(2) + "</v></c>";
            else
                sheet += "<c t=\"inlineStr\"><is><t>" + cell + "</t></is></c>";
        }
        sheet += "</row>";
    }
    sheet += "</sheetData></worksheet>";
    return PackXlsxParts({
        {"_rels/.rels",
         "<Relationships><Relationship Id=\"r1\" Type=\"x/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml", "<workbook xmlns:r=\"r\"><sheets><sheet name=\"AHP_PARAMS\" sheetId=\"1\" r:id=\"r1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships><Relationship Id=\"r1\" Type=\"x/worksheet\" Target=\"worksheets/s.xml\"/></Relationships>"},
        {"xl/worksheets/s.xml", sheet},
    });
}

// The rows of tests/fixtures/ahp/ahp_params.xls: the version in A1, then FREQ in rows 2 to 4,
// TARGET_SUBSYSTEM 5, the counts 6 to 8, AS2_CLF_CORRECTION 9, SLAVE_MODE 10, AC_FREQ 11,
// PROCESS_OPTION 12, TARGET_ERROR 13, the ST groups 14 to 16 and the AC group 17.
std::vector<std::vector<std::string>> SettingsRows() {
    return {{"#@2.1"}, {"FREQ", "n:1000"}, {"FREQ", "n:1000"}, {"FREQ", "n:1250"}, {"TARGET_SUBSYSTEM", "C3"},
            {"TARGET_REPEAT_COUNT", "n:2"}, {"ST_REPEAT_COUNT", "n:1"}, {"AC_REPEAT_COUNT", "n:3"},
            {"AS2_CLF_CORRECTION", "n:1"}, {"SLAVE_MODE", "n:1"}, {"AC_FREQ", "n:1000"}, {"PROCESS_OPTION", "n:2"},
            {"TARGET_ERROR", "n:0.5"}, {"ST_SRC_GROUP", "n:3", "P-L", "n:2.5"}, {"ST_SRC_GROUP", "n:3", "C1", ""},
            {"ST_SRC_GROUP", "n:7", "P-R", "n:1.5"}, {"AC_SRC_GROUP", "n:0", "C1", "n:4"}};
}

}  // namespace

// A value that is no number, or a number an int or a double cannot hold, or an option the
// process does not define, is refused where it stands: message 8148 names the file and the
// field with its cell. The bounds themselves are taken.
TEST(AHPSetting, ValuesThatAreNoNumbersOrOutOfRangeAreRefusedWithTheirCell) {
    struct Case {
        const char* what;
        int row;  // 1-based, the row replaced
        std::vector<std::string> cells;
        const char* failed;  // null: the import succeeds
        std::function<void(CAHPSetting&)> check = nullptr;
    };
    const std::vector<Case> cases = {
        {"the base rows", 0, {}, nullptr, [](CAHPSetting& s) { EXPECT_EQ(s.GetProcessOption(), 2); }},
        {"a group value abc", 14, {"ST_SRC_GROUP", "n:3", "P-L", "abc"}, "ST_SRC_GROUP (D14)"},
        {"a group value 1e400 as text", 14, {"ST_SRC_GROUP", "n:3", "P-L", "1e400"}, "ST_SRC_GROUP (D14)"},
        {"a group value NaN", 17, {"AC_SRC_GROUP", "n:0", "C1", "n:NaN"}, "AC_SRC_GROUP (D17)"},
        {"a group number abc", 16, {"ST_SRC_GROUP", "abc", "P-R", "n:1.5"}, "ST_SRC_GROUP (B16)"},
        {"a group number 2.5", 16, {"ST_SRC_GROUP", "n:2.5", "P-R", "n:1.5"}, "ST_SRC_GROUP (B16)"},
        {"a group number 2147483648", 16, {"ST_SRC_GROUP", "n:2147483648", "P-R", "n:1.5"}, "ST_SRC_GROUP (B16)"},
        {"a repeat count 2147483648", 6, {"TARGET_REPEAT_COUNT", "n:2147483648"}, "TARGET_REPEAT_COUNT (B6)"},
        {"a repeat count of 20 digits", 7, {"ST_REPEAT_COUNT", "99999999999999999999"}, "ST_REPEAT_COUNT (B7)"},
        {"a repeat count 2147483647", 8, {"AC_REPEAT_COUNT", "n:2147483647"}, nullptr,
         [](CAHPSetting& s) { EXPECT_EQ(s.GetAcRepeatCount(), 2147483647); }},
        {"a target error 1e400", 13, {"TARGET_ERROR", "n:1e400"}, "TARGET_ERROR (B13)"},
        {"a target error NaN", 13, {"TARGET_ERROR", "n:NaN"}, "TARGET_ERROR (B13)"},
        {"a target error 1e400 as text", 13, {"TARGET_ERROR", "1e400"}, "TARGET_ERROR (B13)"},
        {"a band 1e400", 3, {"FREQ", "n:1e400"}, "FREQ (B3)"},
        {"a slave mode NaN", 10, {"SLAVE_MODE", "n:NaN"}, "SLAVE_MODE (B10)"},
        {"an AC frequency inf", 11, {"AC_FREQ", "n:inf"}, "AC_FREQ (B11)"},
        {"process option 99", 12, {"PROCESS_OPTION", "n:99"}, "PROCESS_OPTION (B12)"},
        {"process option 6", 12, {"PROCESS_OPTION", "n:6"}, "PROCESS_OPTION (B12)"},
        {"process option -1", 12, {"PROCESS_OPTION", "n:-1"}, "PROCESS_OPTION (B12)"},
        {"process option 5, which the settings do not take", 12, {"PROCESS_OPTION", "n:5"}, nullptr,
         [](CAHPSetting& s) { EXPECT_EQ(s.GetProcessOption(), -1); }},
    };
    CAHPFixture f;
    for (const Case& c : cases) {
        auto rows = SettingsRows();
        if (c.row) rows[static_cast<std::size_t>(c.row - 1)] = c.cells;
        const std::filesystem::path path = f.folder / "settings.xlsx";
        std::ofstream(path, std::ios::binary) << SettingsXlsx(rows);
        f.messages.clear();
        CAHPSetting s;
        EXPECT_EQ(s.ImportFile(path.c_str()), c.failed ? 0 : 1) << c.what;
        if (!c.failed) {
            EXPECT_TRUE(f.messages.empty()) << c.what << ": " << (f.messages.empty() ? "" : f.messages[0].second);
        } else {
            ASSERT_EQ(f.messages.size(), 1u) << c.what;
            EXPECT_EQ(f.messages[0].first, CAHPSetting::IDS_BAD_SHEET) << c.what << ": " << f.messages[0].second;
            CString strExpected;
            strExpected.Format(CAHPSetting::IDS_BAD_SHEET, path.c_str(), c.failed);
            EXPECT_EQ(f.messages[0].second, strExpected.str()) << c.what;
        }
        if (c.check) c.check(s);
    }
}

// A text cell holding a NUL (a subsystem name, a key) would be read cut short, as another text:
// the import is refused with message 9420 naming the cell, its sheet and the file.
TEST(AHPSetting, ATextCellHoldingANulIsRefusedWithItsCell) {
    struct Case {
        const char* what;
        int row;
        std::vector<std::string> cells;
        const char* cell;
    };
    const Case cases[] = {
        {"a group's subsystem", 14, {"ST_SRC_GROUP", "n:3", "P-L_x0000_R", "n:2.5"}, "C14"},
        {"a key", 5, {"TARGET_SUBSYSTEM_x0000_X", "C3"}, "A5"},
    };
    CAHPFixture f;
    for (const Case& c : cases) {
        auto rows = SettingsRows();
        rows[static_cast<std::size_t>(c.row - 1)] = c.cells;
        const std::filesystem::path path = f.folder / "settings.xlsx";
        std::ofstream(path, std::ios::binary) << SettingsXlsx(rows);
        f.messages.clear();
        CAHPSetting s;
        EXPECT_EQ(s.ImportFile(path.c_str()), 0) << c.what;
        ASSERT_EQ(f.messages.size(), 1u) << c.what;
        EXPECT_EQ(f.messages[0].first, CAHPSetting::IDS_CANNOT_READ) << c.what << ": " << f.messages[0].second;
        const std::string& text = f.messages[0].second;
        EXPECT_NE(text.find(std::string("The cell ") + c.cell + " of the sheet \"AHP_PARAMS\""), std::string::npos) << c.what << ": " << text;
        EXPECT_NE(text.find(path.string()), std::string::npos) << c.what << ": " << text;
    }
}

namespace {

// The project of the example two_plates_room (third-octave bands 100 to 1000 Hz, the plates FLOOR
// and WALL, the cavity ROOM), for its settings workbook.
struct CExampleSettingsFixture : CAHPFixture {
    CExampleSettingsFixture() : CAHPFixture({100, 125, 160, 200, 250, 315, 400, 500, 630, 800, 1000}, EmptyProject{}) {
        Plate("FLOOR").Plate("WALL").Cavity("ROOM");
    }
};

std::string ExampleSettingsBytes() {
    std::ifstream in(std::string(kvtest_source_dir) + "/examples/two_plates_room_AHP_PARAMS.xls", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

// The trees built with a sanitizer, where an import takes some twenty times as long, change each
// byte of the sweep below to one of its values (by the byte's place) rather than to all of them;
// the fuzz target of the workbook readers runs there too.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define KV_SETTINGS_SWEEP_SAMPLED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KV_SETTINGS_SWEEP_SAMPLED 1
#endif

// Whatever one byte of the example's settings workbook is changed to, the import ends in the
// settings or in one message that names the file and why it was refused (the workbook's damage,
// a cell whose text holds a NUL, the sheet missing, or the setting at fault). Every byte takes four values (those of the damage
// that once ended the program among them), about 22,000 imports.
TEST(AHPSetting, EveryOneByteChangeOfTheExampleWorkbookIsReadOrRefusedWithItsReason) {
    CExampleSettingsFixture f;
    const std::string original = ExampleSettingsBytes();
    ASSERT_GT(original.size(), 4096u);
    const std::filesystem::path path = f.folder / "two_plates_room_AHP_PARAMS.xls";
    const auto import = [&](const std::string& bytes) {
        // A new file each time: a file cut to nothing and written again waits for the disk.
        std::filesystem::remove(path);
        std::ofstream(path, std::ios::binary) << bytes;
        f.messages.clear();
        CAHPSetting s;
        return s.ImportFile(path.c_str());
    };
    ASSERT_EQ(import(original), 1);
    ASSERT_TRUE(f.messages.empty());
    int nRead = 0, nRefused = 0;
    const unsigned char values[] = {0x00, 0x80, 0xC0, 0xFF};
    for (std::size_t i = 0; i < original.size(); ++i) {
        for (std::size_t k = 0; k < std::size(values); ++k) {
#ifdef KV_SETTINGS_SWEEP_SAMPLED
            if (k != i % std::size(values)) continue;
#endif
            const unsigned char v = values[k];
            if (static_cast<unsigned char>(original[i]) == v) continue;
            std::string bytes = original;
            bytes[i] = static_cast<char>(v);
            const std::string where = "byte " + std::to_string(i + 1) + " = " + std::to_string(v);
            if (import(bytes) == 1) {
                ++nRead;
                ASSERT_TRUE(f.messages.empty()) << where;
                continue;
            }
            ++nRefused;
            ASSERT_EQ(f.messages.size(), 1u) << where;
            const auto& [nID, text] = f.messages[0];
            ASSERT_NE(text.find(path.string()), std::string::npos) << where << ": " << text;
            // The workbook's damage, or a text cell holding a NUL (named with its cell).
            if (nID == CAHPSetting::IDS_CANNOT_READ)
                ASSERT_TRUE(text.find("cannot be read: ") != std::string::npos || text.find("holds a NUL") != std::string::npos)
                    << where << ": " << text;
            else
                ASSERT_TRUE(nID == CAHPSetting::IDS_BAD_SHEET || nID == CAHPSetting::IDS_NO_SHEET) << where << ": " << text;
        }
    }
    // Most changes fall on values or padding that no reader looks at.
    EXPECT_GT(nRead, 0);
    EXPECT_GT(nRefused, 0);
}
