// Shared by the window-system tests: the test resource script and ids (fixtures/ui/sample.rc).
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/resources/ResourceScript.h"
#include "platform/resources/Resources.h"

// Pairs fixed numeric ids with a scope guard that loads a resource script from the fixtures
// folder, installs it through a global setter and puts the earlier script back on destruction.
constexpr UINT IDD_SAMPLE = 9001;
constexpr UINT IDD_PICKER = 9002;
constexpr UINT IDD_PAGE_ONE = 9003;
constexpr UINT IDD_PAGE_TWO = 9004;
constexpr UINT IDC_NAME = 1001;
constexpr UINT IDC_COUNT = 1002;
constexpr UINT IDC_ENABLED = 1003;
constexpr UINT IDC_MODE_A = 1004;
constexpr UINT IDC_MODE_B = 1005;
constexpr UINT IDC_MODE_C = 1006;
constexpr UINT IDC_KIND = 1007;
constexpr UINT IDC_ITEMS = 1008;
constexpr UINT IDC_TABLE = 1009;
constexpr UINT IDC_TREE = 1010;
constexpr UINT IDC_RATIO = 1011;
constexpr UINT IDC_PICK = 1020;
constexpr UINT IDC_WIDTH = 1030;
constexpr UINT IDC_LEVEL = 1031;
constexpr UINT IDC_ICON = 1040;
constexpr UINT IDR_POPUP = 9100;
constexpr UINT IDR_ACCEL = 9101;
constexpr UINT IDB_STRIP = 9200;
constexpr UINT IDI_SAMPLE = 9201;
constexpr UINT IDC_PEN = 9202;
#define ID_EDIT_COPY 57634
#define ID_EDIT_CUT 57635
#define ID_EDIT_PASTE 57637
constexpr UINT ID_VIEW_A = 32801;
constexpr UINT ID_VIEW_B = 32802;

// Makes the test resource script the current language resources for the test's duration.
class SampleResources {
public:
    SampleResources() {
        // Fetched before the new script is set, since the destructor has no other source for what
        // to restore.
        m_previous = AfxGetResourceScript();
        auto script = std::make_shared<CResourceScript>();
        CString error;
        bool ok = script->Load((std::string(KV_FIXTURES_DIR) + "/ui/sample.rc").c_str(), &error);
        // A failed load is reported with the loader's text but does not stop the constructor, so
        // the script is installed either way.
        EXPECT_TRUE(ok) << error.GetString();
        AfxSetResourceScript(script);
    }
    ~SampleResources() { AfxSetResourceScript(m_previous); }

private:
    // Shared ownership keeps the earlier script alive while another one is current.
    std::shared_ptr<const CResourceScript> m_previous;
};
