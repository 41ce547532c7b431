#include <gtest/gtest.h>

#include <vector>

#include "app/dialogs/DlgSelectItem.h"
#include "daq/Sensor.h"
#include "daq/dialogs/DlgSensorProperty.h"
#include "measure/ExpData.h"
#include "measure/ExpDoc.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/UserInput.h"
#include "support/ScriptedHost.h"

namespace ExpDocDialogsTest_cpp {

// The measurement window chooses its projects in the check-list selection: the checked rows
// come back as indexes; Cancel answers IDCANCEL.
TEST(ExpDocDialogs, ProjectsAreChosenInTheCheckList) {
    CScriptedHost host;
    CDlgSelectItem linked;  // the windows' library, which installs the hooks when it loads
    ASSERT_NE(nullptr, CExpDoc::Hooks().pSelectItems);
    host.OnDialog(CDlgSelectItem::IDD, [](CWnd& d) {
        auto* list = static_cast<CCheckListBox*>(d.GetDlgItem(CDlgSelectItem::IDC_ITEMS));
        ASSERT_EQ(3, list->GetCount());
        AfxUserCheck(list, 1, TRUE);
        AfxUserCheck(list, 2, TRUE);
        CScriptedHost::Click(d, IDOK);
    });
    std::vector<int> chosen;
    EXPECT_EQ(IDOK, CExpDoc::Hooks().pSelectItems(7564, {"P1", "P2", "P3"}, chosen));
    EXPECT_EQ((std::vector<int>{1, 2}), chosen);

    host.OnDialog(CDlgSelectItem::IDD, [](CWnd& d) { CScriptedHost::Click(d, IDCANCEL); });
    EXPECT_EQ(IDCANCEL, CExpDoc::Hooks().pSelectItems(7563, {"P1", "P2"}, chosen));
}

// A record's sensor is edited in the sensor property dialog: it opens with the record's values,
// OK writes the new ID, sensitivity, limit and unit back; Cancel changes nothing. The sensor
// window's command is there only with the windows' library.
TEST(ExpDocDialogs, ARecordsSensorIsEditedInThePropertyDialog) {
    CScriptedHost host;
    CDlgSelectItem linked;
    ASSERT_NE(nullptr, CExpDoc::Hooks().pEditSensor);
    ASSERT_NE(nullptr, CExpDoc::Hooks().pOpenSensorView);
    auto* pRecord = new CExpData("Force", nullptr, CExpData::kKindForce);
    CHANNELINFO info;
    info.m_strName = "HAMMER";
    info.m_nQuantity = kSensorQtyForce;
    info.m_fSensitivity = 2.0f;
    info.m_fLimit = 500.0f;
    pRecord->SetSensorInfo(info);
    host.OnDialog(CDlgSensorProperty::IDD, [](CWnd& d) {
        CString strID;
        d.GetDlgItem(CDlgSensorProperty::IDC_ID)->GetWindowText(strID);
        EXPECT_EQ(CString("HAMMER"), strID);
        AfxUserSetText(d.GetDlgItem(CDlgSensorProperty::IDC_ID), "HAMMER2");
        AfxUserSetText(d.GetDlgItem(CDlgSensorProperty::IDC_SENSITIVITY), "2.5");
        AfxUserSetText(d.GetDlgItem(CDlgSensorProperty::IDC_LIMIT), "400");
        CScriptedHost::Click(d, IDOK);
    });
    EXPECT_TRUE(CExpDoc::Hooks().pEditSensor(pRecord));
    EXPECT_EQ(CString("HAMMER2"), pRecord->GetSensorInfo().m_strName);
    EXPECT_FLOAT_EQ(2.5f, pRecord->GetSensorInfo().m_fSensitivity);
    EXPECT_FLOAT_EQ(400.0f, pRecord->GetSensorInfo().m_fLimit);
    EXPECT_EQ(kSensorQtyForce, pRecord->GetSensorInfo().m_nQuantity);
    host.OnDialog(CDlgSensorProperty::IDD, [](CWnd& d) { CScriptedHost::Click(d, IDCANCEL); });
    EXPECT_FALSE(CExpDoc::Hooks().pEditSensor(pRecord));
    EXPECT_EQ(CString("HAMMER2"), pRecord->GetSensorInfo().m_strName);
    pRecord->InternalRelease();
}

}  // namespace ExpDocDialogsTest_cpp
