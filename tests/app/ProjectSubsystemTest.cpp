// The project's subsystem names as the imported model gives them.
#include <gtest/gtest.h>

#include "app/HSEAProject.h"
#include "app/OrvaneApp.h"

namespace {

// Asks for names with no project, with a project that has no lookup, and with one whose lookup
// knows two names; the free functions take no project, so they rely on the newly made one being
// current.
TEST(ProjectSubsystems, NamesAndWaveSigns) {
    EXPECT_FALSE(IsProjectSubsystem("P1")); // no project
    EXPECT_EQ(GetNameWithWaveSign("P1"), "P1");
    auto* project = new CHSEAProject("p.hsea");
    EXPECT_FALSE(IsProjectSubsystem("P1")); // no imported model
    project->SetModelSubsystemLookup([](const CString& name, int& type) {
        if (name == "P1")
            type = 4;
        else if (name == "CAV")
            type = 5;
        else
            return FALSE;
        return TRUE;
    });
    // Type 4 completes P1 to P1-F and type 5 completes CAV to CAV-. A sign already there stays,
    // even in P1-XX, and p1 fails because the lookup compares case.
    struct Case {
        const char* name;
        bool known;
        const char* withSign;
    } cases[] = {
        {"P1", true, "P1-F"},   {"P1-F", true, "P1-F"}, {"P1-XX", true, "P1-XX"}, {"CAV", true, "CAV-"},
        {"CAV-", true, "CAV-"}, {"p1", false, "p1"},    {"Q9", false, "Q9"},      {"Q9-F", false, "Q9-F"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsProjectSubsystem(c.name), c.known) << c.name;
        EXPECT_EQ(GetNameWithWaveSign(c.name), c.withSign) << c.name;
    }
    int type = -1;
    EXPECT_TRUE(project->FindModelSubsystem("CAV", &type));
    EXPECT_EQ(type, 5);
    project->ExternalRelease();
}

} // namespace
