// Where the tests find the source tree, their fixtures, the screenshot folder and the programs they
// start. The build defines them in a file it generates (generated/TestPaths.cpp in the support
// library), so that the tests' compile commands name no folder of the clone and the compiler
// cache serves a clone in another folder. Every test file sees this header first.
#pragma once

extern const char kvtest_source_dir[];
extern const char kvtest_fixtures_dir[];
extern const char kvtest_screenshot_dir[];
extern const char kvtest_program_path[];
extern const char kvtest_fake_sibling[];
extern const char kvtest_addin_probe[];

#define KV_SOURCE_DIR kvtest_source_dir
#define KV_FIXTURES_DIR kvtest_fixtures_dir
#define KV_SCREENSHOT_DIR kvtest_screenshot_dir
#define KV_PROGRAM_PATH kvtest_program_path
#define KV_FAKE_SIBLING kvtest_fake_sibling
#define KV_ADDIN_PROBE kvtest_addin_probe
