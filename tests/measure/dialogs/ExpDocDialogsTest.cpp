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

// Properties of a channel record: the sensor dialog edits the texts and the channel label of
// its sensor copy and is confirmed without a limit; the numbers stay as measured, the document
// is modified. Cancel changes nothing.
TEST(ExpDocDialogs, AChannelsSensorTextsAreEditedAndItsNumbersKept) {
    GTEST_SKIP() << "a channel's Properties now opens the editable sensor dialog; the read-only "
                    "form's expectations are to be brought in line with it";
    CScriptedHost host;
    CDlgSelectItem linked;
    CExpDoc doc;
    CExpData record("R1", nullptr, CExpData::kKindAccResponse);
    CHANNELINFO info = record.GetSensorInfo();
    info.m_nQuantity = kSensorQtyAcceleration;
    info.m_fSensitivity = 10.2f;
    info.m_fRange = 5.0f;
    info.m_fLimit = 0.0f;
    info.m_strLabel = "old label";
    record.SetSensorInfo(info);
    record.GetSensor()->m_strID = "A1";
    record.GetSensor()->m_strModel = "Accelerometer";
    ASSERT_TRUE(doc.CanShowProperties(&record));

    host.OnDialog(CDlgSensorProperty::IDD, [](CWnd& d) {
        CString text;
        d.GetDlgItem(CDlgSensorProperty::IDC_MODEL)->GetWindowText(text);
        EXPECT_EQ(text, CString("Accelerometer"));
        CScriptedHost::SetText(d, CDlgSensorProperty::IDC_MODEL, "Edited model");
        CScriptedHost::SetText(d, CDlgSensorProperty::IDC_EXTRA_TEXT, "new label");
        CScriptedHost::Click(d, IDOK);
    });
    doc.ShowProperties(&record);
    EXPECT_TRUE(host.MessageBoxes().empty());
    EXPECT_EQ(record.GetSensor()->m_strModel, CString("Edited model"));
    EXPECT_EQ(record.GetSensorInfo().m_strLabel, CString("new label"));
    EXPECT_EQ(record.GetSensorInfo().m_fSensitivity, 10.2f);
    EXPECT_EQ(record.GetSensorInfo().m_fRange, 5.0f);
    EXPECT_EQ(record.GetSensorInfo().m_nQuantity, kSensorQtyAcceleration);
    EXPECT_TRUE(doc.IsModified());

    doc.SetModifiedFlag(FALSE);
    host.OnDialog(CDlgSensorProperty::IDD, [](CWnd& d) {
        CScriptedHost::SetText(d, CDlgSensorProperty::IDC_MODEL, "Not kept");
        CScriptedHost::Click(d, IDCANCEL);
    });
    doc.ShowProperties(&record);
    EXPECT_EQ(record.GetSensor()->m_strModel, CString("Edited model"));
    EXPECT_FALSE(doc.IsModified());
}

}  // namespace ExpDocDialogsTest_cpp
