// Shared by the window-system tests: the test resource script and ids (fixtures/ui/sample.rc).
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/resources/ResourceScript.h"
#include "platform/resources/Resources.h"

#define IDD_SAMPLE 9001
#define IDD_PICKER 9002
#define IDD_PAGE_ONE 9003
#define IDD_PAGE_TWO 9004
#define IDC_NAME 1001
#define IDC_COUNT 1002
#define IDC_ENABLED 1003
#define IDC_MODE_A 1004
#define IDC_MODE_B 1005
#define IDC_MODE_C 1006
#define IDC_KIND 1007
#define IDC_ITEMS 1008
#define IDC_TABLE 1009
#define IDC_TREE 1010
#define IDC_RATIO 1011
#define IDC_PICK 1020
#define IDC_WIDTH 1030
#define IDC_LEVEL 1031
#define IDC_ICON 1040
#define IDR_POPUP 9100
#define IDR_ACCEL 9101
#define IDB_STRIP 9200
#define IDI_SAMPLE 9201
#define IDC_PEN 9202
#define ID_EDIT_COPY 57634
#define ID_EDIT_CUT 57635
#define ID_EDIT_PASTE 57637
#define ID_VIEW_A 32801
#define ID_VIEW_B 32802

// Makes the test resource script the current language resources for the test's duration.
class SampleResources {
public:
    SampleResources() {
        m_previous = AfxGetResourceScript();
        auto script = std::make_shared<CResourceScript>();
        CString error;
        bool ok = script->Load((std::string(KV_FIXTURES_DIR) + "/ui/sample.rc").c_str(), &error);
        EXPECT_TRUE(ok) << error.GetString();
        AfxSetResourceScript(script);
    }
    ~SampleResources() { AfxSetResourceScript(m_previous); }

private:
    std::shared_ptr<const CResourceScript> m_previous;
};
