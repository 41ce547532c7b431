// The macro caller: argument slots, a macro book's program run with an argument list, its exit
// status as the answer, its macro list; the table of the external modules.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "automation/MacroCaller.h"
#include "platform/com/DispatchMap.h"
#include "platform/com/HResult.h"
#include "platform/com/OleException.h"
#include "platform/com/OleVariant.h"
#include "support/ScriptedHost.h"

namespace {

namespace fs = std::filesystem;

// A macro book in a folder with a space in its name; its program logs its arguments one a line
// and answers by the macro's name.
class MacroCallerTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/kv macro XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        book = dir / "Macro Book.xlsm";
        std::ofstream(book) << "book";
        WriteProgram(R"(#!/bin/sh
if [ "$1" = "--list" ]; then
  printf 'Tools.A\nTools.B\n\nUpdate.KELVOR_UpdateModel\n'; exit 0
fi
log="$(pwd)/args.log"; : > "$log"
for a in "$@"; do printf '%s\n' "$a" >> "$log"; done
case "$1" in
  Yes) exit 0 ;;
  No) exit 1 ;;
  Version) printf '2.5\n'; exit 0 ;;
  *) exit 3 ;;
esac
)");
    }
    void TearDown() override { fs::remove_all(dir); }

    void WriteProgram(const std::string& text) {
        const fs::path program = dir / "Macro Book.macro";
        std::ofstream(program) << text;
        chmod(program.c_str(), 0755);
    }
    std::string Log() const {
        std::ifstream in(dir / "args.log");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    CScriptedHost host;
    fs::path dir;
    fs::path book;
};

// An automation object whose Name fails.
class CUnnamed : public CCmdTarget {
public:
    CUnnamed() { EnableAutomation(); }
    CString GetName() { AfxThrowOleDispatchException(2, "no name"); }
    DECLARE_DISPATCH_MAP()
};

BEGIN_DISPATCH_MAP(CUnnamed, CCmdTarget)
    DISP_PROPERTY_EX(CUnnamed, "Name", GetName, SetNotSupported, VT_BSTR)
END_DISPATCH_MAP()

bool Omitted(const VARIANT& v) { return v.vt == VT_ERROR && v.scode == DISP_E_PARAMNOTFOUND; }

TEST_F(MacroCallerTest, ArgumentSlotRanges) {
    CMacroCaller caller;
    for (int i = 0; i < kMacroArgumentCount; ++i) EXPECT_TRUE(Omitted(caller.GetArgument(i))) << i;
    EXPECT_EQ(caller.GetResult().vt, VT_EMPTY);

    caller.ClearArguments(-1, 0);
    for (int i = 0; i < kMacroArgumentCount; ++i) EXPECT_EQ(caller.GetArgument(i).vt, VT_EMPTY) << i;
    caller.ResetArguments(5, 5);   // start from end: nothing
    EXPECT_EQ(caller.GetArgument(5).vt, VT_EMPTY);
    caller.ResetArguments(2, 4);
    EXPECT_EQ(caller.GetArgument(1).vt, VT_EMPTY);
    EXPECT_TRUE(Omitted(caller.GetArgument(2)));
    EXPECT_TRUE(Omitted(caller.GetArgument(3)));
    EXPECT_EQ(caller.GetArgument(4).vt, VT_EMPTY);

    // A text in a slot is released by the reset; out-of-range bounds mean all 30 slots.
    COleVariant text("held");
    VariantCopy(&caller.GetArgument(29), &text);
    for (auto [start, end] : {std::pair{-1, 0}, std::pair{0, 31}, std::pair{30, 5}}) {
        caller.ClearArguments();
        caller.ResetArguments(start, end);
        for (int i = 0; i < kMacroArgumentCount; ++i) EXPECT_TRUE(Omitted(caller.GetArgument(i))) << start << " " << i;
    }
}

TEST_F(MacroCallerTest, ArgumentsGoAsAListAndTheExitStatusIsTheAnswer) {
    CMacroCaller caller;
    // A text that a shell would expand or split reaches the program as one argument.
    COleVariant tricky("a b; touch pwned $(id)");
    VariantCopy(&caller.GetArgument(0), &tricky);
    caller.GetArgument(2).vt = VT_I4;
    caller.GetArgument(2).lVal = 42;
    ASSERT_TRUE(caller.RunMacro(book.c_str(), "Yes"));
    EXPECT_EQ(Log(), "Yes\na b; touch pwned $(id)\n\n42\n");   // slot 1 omitted: empty; the rest left out
    EXPECT_FALSE(fs::exists(dir / "pwned"));
    ASSERT_EQ(caller.GetResult().vt, VT_BOOL);
    EXPECT_EQ(caller.GetResult().boolVal, VARIANT_TRUE);

    ASSERT_TRUE(caller.RunMacro(book.c_str(), "No"));
    ASSERT_EQ(caller.GetResult().vt, VT_BOOL);
    EXPECT_EQ(caller.GetResult().boolVal, VARIANT_FALSE);

    ASSERT_TRUE(caller.RunMacro(book.c_str(), "Version"));
    ASSERT_EQ(caller.GetResult().vt, VT_BSTR);
    EXPECT_STREQ(CString(caller.GetResult().bstrVal), "2.5");
    EXPECT_TRUE(host.MessageBoxes().empty());
}

TEST_F(MacroCallerTest, FailuresAreShownAndKeepTheResult) {
    CMacroCaller caller;
    ASSERT_TRUE(caller.RunMacro(book.c_str(), "No"));
    host.AnswerMessageBox("Missing", IDOK);
    EXPECT_FALSE(caller.RunMacro(book.c_str(), "Missing"));   // exit status 3
    EXPECT_EQ(caller.GetResult().vt, VT_BOOL);
    EXPECT_EQ(caller.GetResult().boolVal, VARIANT_FALSE);

    // A book without its program, and a book that is not there.
    host.AnswerMessageBox("does not exist", IDOK);
    EXPECT_FALSE(caller.RunMacro((dir / "Other.xlsm").c_str(), "Yes"));
    fs::remove(dir / "Macro Book.macro");
    host.AnswerMessageBox("does not exist", IDOK);
    EXPECT_FALSE(caller.RunMacro(book.c_str(), "Yes"));
    EXPECT_EQ(host.MessageBoxes().size(), 3u);

    // A program killed by a signal fails too.
    WriteProgram("#!/bin/sh\nkill -9 $$\n");
    host.AnswerMessageBox("failed", IDOK);
    EXPECT_FALSE(caller.RunMacro(book.c_str(), "Yes"));
}

// A program that does not end in time is stopped with a message; an object whose name cannot
// be read goes as an empty text instead of failing the run.
TEST_F(MacroCallerTest, OverrunIsStoppedAndAnUnnamedObjectGoesEmpty) {
    CMacroCaller caller;
    const int nWas = CMacroCaller::GetTimeLimit();
    CMacroCaller::SetTimeLimit(1);
    WriteProgram("#!/bin/sh\nexec sleep 30\n");
    host.AnswerMessageBox("did not end", IDOK);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(caller.RunMacro(book.c_str(), "Yes"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(host.MessageBoxes().size(), 1u);
    CMacroCaller::SetTimeLimit(nWas);

    WriteProgram("#!/bin/sh\nlog=\"$(pwd)/args.log\"; : > \"$log\"\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$log\"; done\n");
    CUnnamed* pObject = new CUnnamed;
    caller.GetArgument(0).vt = VT_DISPATCH;
    caller.GetArgument(0).pdispVal = pObject->GetIDispatch(FALSE);
    EXPECT_NO_THROW(EXPECT_TRUE(caller.RunMacro(book.c_str(), "Yes")));
    EXPECT_EQ(Log(), "Yes\n\n");
}

TEST_F(MacroCallerTest, ListAndHasMacro) {
    CMacroCaller caller;
    CStringArray names;
    ASSERT_TRUE(caller.ListMacros(book.c_str(), 0, 1, names));
    ASSERT_EQ(names.GetSize(), 3);
    EXPECT_STREQ(names[0], "Tools.A");
    EXPECT_STREQ(names[1], "Tools.B");
    names.RemoveAll();
    ASSERT_TRUE(caller.ListMacros(book.c_str(), 1, 0, names));
    EXPECT_STREQ(names[0], "'Macro Book.xlsm'!A");
    names.RemoveAll();
    ASSERT_TRUE(caller.ListMacros(book.c_str(), 0, 0, names));
    EXPECT_STREQ(names[2], "KELVOR_UpdateModel");

    BOOL found = FALSE;
    ASSERT_TRUE(caller.HasMacro(book.c_str(), "kelvor_updatemodel", found));
    EXPECT_TRUE(found);
    ASSERT_TRUE(caller.HasMacro(book.c_str(), "'Macro Book.xlsm'!tools.b", found));
    EXPECT_TRUE(found);
    ASSERT_TRUE(caller.HasMacro(book.c_str(), "Tools.C", found));
    EXPECT_FALSE(found);
}

TEST(ExternalModuleTable, Rows) {
    EXPECT_EQ(GetExternalModuleCount(), 3);
    EXPECT_STREQ(GetExternalModuleDefaultMacro(1), "KELVOR_ImportLpTable");
    ASSERT_NE(FindExternalModule(2), nullptr);
    EXPECT_STREQ(FindExternalModule(2)->lpszRegName, "MACRO_IMPORT_DATA");
    EXPECT_EQ(FindExternalModule(3), nullptr);
    EXPECT_EQ(FindExternalModuleByRegName("MACRO_UPDATE_MODEL")->nID, 0);
    EXPECT_STREQ(CMacroCaller::GetMacroProgramPath("/a.b/Book"), "/a.b/Book.macro");
    EXPECT_STREQ(CMacroCaller::GetMacroProgramPath("/x/Book.xlsm"), "/x/Book.macro");
}

}  // namespace
