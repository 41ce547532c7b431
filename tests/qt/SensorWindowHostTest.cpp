// The sensor window on the screen: four tabs over the sensor database of the experimental data
// (screenshot), with an imported accelerometer selected in its tab.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "ProgramStart.h"
#include "QtTestSupport.h"
#include "app/AppSystemContext.h"
#include "app/HSEAProject.h"
#include "app/MainFrm.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "app/RegOptions.h"
#include "daq/SensorProject.h"
#include "daq/dialogs/DlgImportSensorList.h"
#include "daq/dialogs/SensorWindow.h"
#include "expsea/HSEADaqData.h"

using namespace kvqttest;

namespace {

// Maker, model and serial are the same for all sensors; only the arguments tell them apart. The
// unit variant is left as constructed, and a caller that needs another sets it afterwards.
tagSENSORRECORD SensorWindowHostRecord(const char* id, int quantity, float sensitivity, float limit) {
    tagSENSORRECORD r;
    r.strID = id;
    r.strManufacturer = "Maker";
    r.strModel = "M1";
    r.strSerial = "1001";
    r.info.m_nQuantity = quantity;
    r.info.m_fSensitivity = sensitivity;
    r.info.m_fLimit = limit;
    return r;
}

} // namespace

// Puts two sensors in the database, opens the sensor window, sends it a third as the import dialog
// would, and checks the tabs, the selection and the clean-up on closing.
TEST(QtSensorWindowHost, FourTabsWithTheImportedSensorSelected) {
    SetAutoCheckSetting(0);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CMainFrame* frame = StartProgram();
    ASSERT_NE(frame, nullptr);
    QWidget* top = KvQtWidget(frame)->window();

    // The project file lies in a temporary folder that Qt removes when dir goes out of scope.
    const std::string path = (dir.path() + "/Sensors.orv").toStdString();
    auto* doc = NewExampleProject(path);
    ASSERT_NE(doc, nullptr);
    auto* expData = new CHSEADaqData(doc->GetProject(), nullptr);
    doc->GetProject()->AddChild(expData);
    CSensorProject* db = expData->GetSensorProject();
    db->AddSensor(SensorWindowHostRecord("Acc1", kSensorQtyAcceleration, 10.2f, 500.0f));
    db->AddSensor(SensorWindowHostRecord("Mic1", kSensorQtyPressure, 50.0f, 140.0f));

    // The window is open before the import, so the new sensor has to appear through the message
    // alone.
    CFrameWnd* sensorFrame = doc->OpenSensorView(expData);
    ASSERT_NE(sensorFrame, nullptr);
    auto* view = dynamic_cast<CSensorListView*>(sensorFrame->GetActiveView());
    ASSERT_NE(view, nullptr);
    // The sensitivity is 10 * 9.80665, set together with unit variant 1.
    tagSENSORRECORD acc = SensorWindowHostRecord("Acc2", kSensorQtyAcceleration, 98.0665f, 50.0f);
    acc.info.m_nUnitVariant = 1;
    // SendMessage returns only after the view has handled it, so passing the address of a local is
    // sound.
    view->SendMessage(CDlgImportSensorList::kMsgImportSensor, 0, reinterpret_cast<LPARAM>(&acc));
    sensorFrame->ActivateFrame(SW_SHOWMAXIMIZED);
    Settle();

    EXPECT_EQ(view->GetTabs().GetItemCount(), 4);
    // Acc1 and the imported Acc2; the microphone is not counted in this tab.
    EXPECT_EQ(view->GetList(0).GetItemCount(), 2);
    // Acc2 came second and so stands in row 1.
    EXPECT_TRUE(view->GetList(0).GetItemState(1, LVIS_SELECTED) & LVIS_SELECTED);
    EXPECT_GT(DistinctColours(Screenshot(top, "kelvor2_sensor_window")), 3);
    sensorFrame->SendMessage(WM_CLOSE);
    Settle();
    // Closing the frame must also clear the program's pointer to it, or a later opening could find
    // a window that is gone.
    EXPECT_EQ(theApp.GetSensorViewFrame(), nullptr);
    // The project stays open for the next test, which must not be asked to save it.
    doc->SetModifiedFlag(FALSE);
}
