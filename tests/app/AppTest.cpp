/*
 * Checks how the current project is tracked, how a runtime class is found by name, how a command
 * is logged to a window and a file, and how an object is cloned through an archive. The tests have
 * no fixture, so each one releases its objects and removes its file, and the next starts from a
 * state without a project.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>

#include "app/CommandLogWnd.h"
#include "app/HSEAOptions.h"
#include "app/HSEAProject.h"
#include "app/OrvaneApp.h"
#include "core/ElementKinds.h"
#include "core/SubsystemTable.h"
#include "platform/base/Path.h"

namespace {

// Reads in binary mode so that CR LF line ends reach the comparison unchanged.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(App, ProjectIsCurrentWhileItExists) {
    // Holds only if every test run earlier in the process has released its project.
    EXPECT_EQ(GetCurrentProject(), nullptr);
    auto* project = new CHSEAProject("/work/p.hsea");
    EXPECT_EQ(GetCurrentProject(), project);
    EXPECT_EQ(project->GetID(), kKindProject);
    EXPECT_EQ(project->GetParent(), nullptr);
    ASSERT_NE(project->GetOptions(), nullptr);
    EXPECT_EQ(project->GetOptions()->m_nShowDB, 0);
    EXPECT_EQ(project->GetOptions()->m_nDecimalPlaces, 2);
    project->ExternalRelease();
    EXPECT_EQ(GetCurrentProject(), nullptr);
}

TEST(App, FindRuntimeClassIsExact) {
    EXPECT_EQ(FindRuntimeClass("CMElement"), RUNTIME_CLASS(CMElement));
    EXPECT_EQ(FindRuntimeClass("cmelement"), nullptr);
    EXPECT_EQ(FindRuntimeClass("CNoSuchClass"), nullptr);
    EXPECT_EQ(FindRuntimeClass(nullptr), nullptr);
}

TEST(App, AddCommandLogAddsRowAndTemporaryLine) {
    std::string path = ::testing::TempDir() + "cmdlog_tmp.log";
    // A file left by a broken run could add lines to those compared below.
    std::remove(path.c_str());
    CCommandLogWnd wnd;
    wnd.CreatePane(nullptr);
    wnd.SetTempLogPath(path.c_str());
    AddCommandLog(&wnd, 7, 1, "Model A");
    // The third argument gives the number of texts that follow, here seven.
    AddCommandLog(&wnd, 2, 7, "Eta", "Model A", "100", "P1", "P2", "0.1", "0.2");

    ASSERT_EQ(wnd.GetRowCount(), 2);
    EXPECT_STREQ(wnd.GetRowText(0, 0), "Solve");
    // The time comes from the running clock, so only its shape is checked. The same text is then
    // used to build the expected file.
    std::string when = wnd.GetRowText(0, 1).str();
    EXPECT_TRUE(std::regex_match(when, std::regex(R"(\d\d/\d\d/\d\d \(\d\d:\d\d:\d\d\))"))) << when;
    EXPECT_STREQ(wnd.GetRowText(0, 2), "Model A");
    EXPECT_STREQ(wnd.GetRowText(0, 3), "");
    EXPECT_STREQ(wnd.GetRowText(1, 0), "Change value");
    // Column 0 is the command and column 1 the time, so the seventh text lands in column 8.
    EXPECT_STREQ(wnd.GetRowText(1, 8), "0.2");

    // The file holds the command's number where the window shows its name, and a line with fewer
    // texts gets no trailing tabs.
    std::string expected = "7\t" + when + "\tModel A\r\n2\t" + wnd.GetRowText(1, 1).str() +
                           "\tEta\tModel A\t100\tP1\tP2\t0.1\t0.2\r\n";
    EXPECT_EQ(ReadAll(path), expected);
    std::remove(path.c_str());

    AddCommandLog(nullptr, 0, 1, "ignored");  // no window: nothing to record into
}

TEST(App, CloneObjectThroughArchive) {
    auto* table = new CHSEASubsystemTable;
    table->Add("Plate");
    table->Add("Cavity");
    CObject* copy = CloneObjectThroughArchive(table);
    ASSERT_NE(copy, nullptr);
    // Must hold before the static_cast below, which checks nothing itself.
    ASSERT_EQ(copy->GetRuntimeClass(), RUNTIME_CLASS(CHSEASubsystemTable));
    auto* tableCopy = static_cast<CHSEASubsystemTable*>(copy);
    EXPECT_NE(tableCopy, table);
    EXPECT_EQ(tableCopy->GetCount(), 2);
    EXPECT_STREQ(tableCopy->GetName(1), "Cavity");
    // The copy comes with one reference, which the caller has to release.
    EXPECT_EQ(tableCopy->GetRefCount(), 1u);
    tableCopy->ExternalRelease();
    table->ExternalRelease();

    EXPECT_EQ(CloneObjectThroughArchive(nullptr), nullptr);
    CCmdTarget notSerializable;
    EXPECT_EQ(CloneObjectThroughArchive(&notSerializable), nullptr);

    // No temporary file may remain, even after the clone that failed.
    std::vector<CString> left;
    FindFiles(GetPrivateTempFolder(), "kelvor2*", left, 0);
    EXPECT_TRUE(left.empty());
}

} // namespace
