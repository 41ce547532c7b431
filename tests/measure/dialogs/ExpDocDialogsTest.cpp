#include <gtest/gtest.h>

#include <string>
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

// The sign of a measured channel's sensitivity reverses its polarity: the samples are flipped
// with it. Its other numbers stay as measured, and a change of them is said and not taken. The
// sensor window's command is there only with the windows' library.
TEST(ExpDocDialogs, AChannelsPolarityIsReversedByTheSignOfItsSensitivity) {
    CScriptedHost host;
    CDlgSelectItem linked;  // the windows' library, which installs the hooks when it loads
    ASSERT_NE(nullptr, CExpDoc::Hooks().pEditSensor);
    ASSERT_NE(nullptr, CExpDoc::Hooks().pOpenSensorView);
    struct Case {
        const char* sensitivity;
        const char* limit;
        float fExpected;  // the sensitivity afterwards
        bool bFlipped;
        bool bTold;
    } const cases[] = {
        {"-2", "500", -2.0f, true, false},   // the polarity reversed
        {"2.5", "500", 2.0f, false, true},   // a new magnitude: kept as measured
        {"2", "400", 2.0f, false, true},     // a new limit: kept as measured
        {"-2.5", "500", -2.0f, true, true},  // the sign taken, the magnitude kept
    };
    const std::vector<float> measured = {1.0f, -2.0f, 3.0f, -4.0f};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sensitivity) + " " + c.limit);
        CExpData record("Drive point", nullptr, CExpData::kKindAccResponse);
        CHANNELINFO info;
        info.m_nQuantity = kSensorQtyAcceleration;
        info.m_fSensitivity = 2.0f;
        info.m_fLimit = 500.0f;
        record.SetSensorInfo(info);
        record.GetSensor()->m_strID = "A1";
        record.Allocate(1, static_cast<int>(measured.size()));
        record.SetRow(measured.data(), 0);
        const size_t nBoxes = host.MessageBoxes().size();
        if (c.bTold) host.AnswerMessageBox("kept as measured", IDOK);
        host.OnDialog(CDlgSensorProperty::IDD, [&](CWnd& d) {
            CScriptedHost::SetText(d, CDlgSensorProperty::IDC_SENSITIVITY, c.sensitivity);
            CScriptedHost::SetText(d, CDlgSensorProperty::IDC_LIMIT, c.limit);
            CScriptedHost::Click(d, IDOK);
        });
        EXPECT_TRUE(CExpDoc::Hooks().pEditSensor(&record));
        EXPECT_EQ(c.fExpected, record.GetSensorInfo().m_fSensitivity);
        EXPECT_EQ(500.0f, record.GetSensorInfo().m_fLimit);
        for (size_t i = 0; i < measured.size(); i++)
            EXPECT_EQ(c.bFlipped ? -measured[i] : measured[i], record.GetSamples()[i]);
        EXPECT_EQ(c.bTold ? nBoxes + 1 : nBoxes, host.MessageBoxes().size());
    }
}

// Properties of a channel record: the sensor dialog edits the texts and the channel label of
// its sensor copy and is confirmed without a limit; the numbers stay as measured, the document
// is modified. Cancel changes nothing.
TEST(ExpDocDialogs, AChannelsSensorTextsAreEditedAndItsNumbersKept) {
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
