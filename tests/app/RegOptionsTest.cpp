// The registry options: the maker's key, the options key and its values.
#include <string>

#include "app/AppTestUtil.h"
#include "app/RegOptions.h"
#include "platform/base/Path.h"
#include "platform/settings/SettingsStore.h"
#include "support/ScriptedHost.h"

namespace {

using apptest::AppTest;

class RegOptions : public AppTest {};

TEST_F(RegOptions, MakerKeyIsMadeByTheFirstReadAndGivesDefaults) {
    const std::string key = "HKEY_CURRENT_USER\\Software\\Tarvelle and Associates";
    EXPECT_FALSE(CSettingsStore::User().KeyExists(key));
    EXPECT_EQ(GetLanguageSetting(), 9);
    EXPECT_TRUE(CSettingsStore::User().KeyExists(key));
    EXPECT_EQ(GetAutoCheckSetting(), 1);
    SetLanguageSetting(17);
    SetAutoCheckSetting(0);
    EXPECT_EQ(GetLanguageSetting(), 17);
    EXPECT_EQ(GetAutoCheckSetting(), 0);
}

TEST_F(RegOptions, OptionValues) {
    EXPECT_STREQ(CHSEARegOptions::GetOptionsKeyPath(), "Software\\Tarvelle and Associates\\KELVOR2\\Settings");
    int n = 7;
    EXPECT_FALSE(ReadRegOptionIntByName("ORV_DecimalPlaces", n));
    EXPECT_EQ(n, -1);  // the key opened, the value is missing

    // A stored -1 reads as missing.
    ASSERT_TRUE(WriteRegOptionIntByName("ORV_IconWidth", -1));
    EXPECT_FALSE(ReadRegistryOption("ORV_IconWidth", n));
    ASSERT_TRUE(WriteRegOptionIntByName("ORV_IconWidth", 1));
    EXPECT_TRUE(ReadRegistryOption("ORV_IconWidth", n));
    EXPECT_EQ(n, 1);

    // Texts: up to 255 characters fit the reading buffer; a longer one reads as missing.
    CString text = "kept";
    ASSERT_TRUE(WriteRegOptionStringByName("LatestProjectFolder", std::string(255, 'a').c_str()));
    EXPECT_TRUE(ReadRegistryString("LatestProjectFolder", text));
    EXPECT_EQ(text.GetLength(), 255);
    ASSERT_TRUE(WriteRegOptionStringByName("LatestProjectFolder", std::string(256, 'a').c_str()));
    EXPECT_FALSE(ReadRegOptionStringByName("LatestProjectFolder", text));
    EXPECT_EQ(text.GetLength(), 255);  // left alone
    EXPECT_FALSE(ReadRegistryString("LatestProjectFolder", text));
    EXPECT_TRUE(text.IsEmpty());       // emptied

    // A value of the other type reads as missing: only text where text is expected.
    ASSERT_TRUE(WriteRegOptionIntByName("AddInFolderPath", 5));
    EXPECT_FALSE(ReadRegistryString("AddInFolderPath", text));
    ASSERT_TRUE(WriteRegOptionStringByName("DAQ_MaxCh", "32"));
    EXPECT_FALSE(ReadRegOptionIntByName("DAQ_MaxCh", n));

    // By string id: the string's text is the value name.
    ASSERT_TRUE(WriteRegOptionString(7621, "Book.xlsm"));
    EXPECT_TRUE(ReadRegOptionStringByName("ExModuleFileName", text));
    EXPECT_EQ(text, "Book.xlsm");
}

TEST_F(RegOptions, ResetToolbarFlagWorksOnce) {
    EXPECT_EQ(GetResetToolbarFlag(), 0);
    WriteRegOptionIntByName("RESET_TOOLBAR", 5);
    EXPECT_EQ(GetResetToolbarFlag(), 5);
    EXPECT_EQ(GetResetToolbarFlag(), 0);
}

TEST_F(RegOptions, ExternalModuleSettings) {
    EXPECT_EQ(GetExModuleFileName(), "KelvorModule.xlsm");
    EXPECT_EQ(GetExModuleFolder(), GetProgramFolder());
    EXPECT_EQ(GetExModuleVersionMacro(), "GetVersion");
    EXPECT_FALSE(GetExModuleUseRunningExcel());

    SetExModuleFolder(Path("missing").c_str());  // a folder that is not there
    EXPECT_EQ(GetExModuleFolder(), GetProgramFolder());
    SetExModuleFolder(m_home.c_str());
    SetExModuleFileName("Tools.xlsm");
    SetExModuleUseRunningExcel(TRUE);
    WriteRegOptionString(7639, "");  // empty: the default macro
    EXPECT_EQ(GetExModulePath(), CString((m_home + "/Tools.xlsm").c_str()));
    EXPECT_TRUE(GetExModuleUseRunningExcel());
    EXPECT_EQ(GetExModuleVersionMacro(), "GetVersion");
}

TEST_F(RegOptions, KeyThatCannotBeMadeIsReportedAndGivesDefaults) {
    // The store's folder is a file: no key can be created.
    apptest::WriteBytes(Path("config"), "not a folder");
    CScriptedHost host;
    host.AnswerMessageBox("options key", IDOK);
    host.AnswerMessageBox("maker", IDOK);
    int n = 3;
    EXPECT_FALSE(ReadRegOptionIntByName("ORV_DecimalPlaces", n));
    EXPECT_EQ(n, 3);
    EXPECT_EQ(GetLanguageSetting(), 9);
    ASSERT_EQ(host.MessageBoxes().size(), 2u);
}

} // namespace

#include "platform/settings/Registry.h"
#include "solver/CGMSolver.h"

namespace {

TEST_F(RegOptions, SolverToleranceIsTakenOnlyFromAWholeNumberText) {
    theApp.SetRegistryKey("Tarvelle and Associates");
    CRegKey key;
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, "Software\\Tarvelle and Associates\\MatrixSolver"), ERROR_SUCCESS);
    struct Case {
        const char* text;
        double tolerance;
    } cases[] = {{"1e-30", 1e-30}, {" 2.5e-20 ", 2.5e-20}, {"abc", 1e-50}, {"1e-30x", 1e-50}, {"", 1e-50},
                 {"1e999", 1e-50}};
    for (const Case& c : cases) {
        key.SetStringValue("Tolerance", c.text);
        EXPECT_EQ(GetMatrixSolverTolerance(), c.tolerance) << c.text;
    }
    key.SetDWORDValue("Tolerance", 7);
    EXPECT_EQ(GetMatrixSolverTolerance(), 1e-50);
    theApp.SetRegistryKey("");
}

} // namespace
