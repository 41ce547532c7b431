// Where the tests find the source tree, their fixtures, the screenshot folder and the programs they
// start. The build defines them in a file it generates (generated/TestPaths.cpp in the support
// library), so that the tests' compile commands name no folder of the clone and the compiler
// cache serves a clone in another folder. Every test file sees this header first.
//
// The source tree a test sees is its own view of the clone (KV_TEST_SOURCE_DIR, which ctest sets):
// links to the clone's folders and files, with a copy of examples/ that the test may open for
// exclusive use and change, so that suites reading the examples run side by side and none writes
// into the clone's examples. Without KV_TEST_SOURCE_DIR (a test program run by hand), and with
// KV_WRITE_EXAMPLE set (the tests that write the committed examples anew), it is the clone itself.
#pragma once

extern const char kvtest_clone_dir[];
extern const char kvtest_fixtures_dir[];
extern const char kvtest_screenshot_dir[];
extern const char kvtest_program_path[];
extern const char kvtest_fake_sibling[];
extern const char kvtest_addin_probe[];

namespace kvtest {
const char* SourceDir();
}

#define KV_SOURCE_DIR ::kvtest::SourceDir()
#define kvtest_source_dir ::kvtest::SourceDir()
#define KV_FIXTURES_DIR kvtest_fixtures_dir
#define KV_SCREENSHOT_DIR kvtest_screenshot_dir
#define KV_PROGRAM_PATH kvtest_program_path
#define KV_FAKE_SIBLING kvtest_fake_sibling
#define KV_ADDIN_PROBE kvtest_addin_probe
