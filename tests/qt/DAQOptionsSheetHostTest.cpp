// The measurement options sheet under the Qt host: a CD experiment in edit mode, its
// calculation page and its local-point tree (screenshots).
#include <gtest/gtest.h>

#include <QTabBar>
#include <QTimer>

#include "QtTestSupport.h"
#include "measure/dialogs/options/PSheetDAQOptions.h"
#include "platform/resources/Resources.h"
#include "daq/Sensor.h"
#include "measure/DAQExperiment.h"
#include "measure/DAQOptions.h"
#include "support/TestContext.h"

using namespace kvqttest;

namespace DAQOptionsSheetHostTest_cpp {

// Every subsystem structural.
class CStructuralContext : public kvtest::CTestContext {
public:
    // Answers 1 for any name, so FLOOR and WALL need no model behind them.
    int GetSubsystemType(CString&, BOOL) override { return 1; }
};

// A CD experiment of two slots of two local points each.
CDAQExperiment* MakeExperiment() {
    // The caller takes over this object and gives it up with InternalRelease, as the test does
    // after the sheet has closed.
    auto* pExp = new CDAQExperiment("Run A", nullptr, 84);
    pExp->SetExpTypeCode(25);
    // Counts on across the slots: FLOOR gets S1 and S2 on channels 1 and 2, WALL gets S3 and S4 on
    // 3 and 4.
    int nChannel = 1;
    for (int s = 0; s < 2; s++) {
        pExp->SetSubsystemName(s, s == 0 ? "FLOOR" : "WALL");
        CSensorGroup group;
        for (int l = 0; l < 2; l++) {
            tagSENSORGROUPMEMBER m;
            m.strSensorID.Format("S%d", nChannel);
            // The counter moves on only after the ID was formatted, so ID, bundle and channel of a
            // member carry the same number.
            m.nChannel = m.nBundle = nChannel++;
            group.AddMember(m);
        }
        pExp->SetSensorGroup(s, &group);
    }
    pExp->CreateDefaultOptions();
    // Needs the options made in the line above; the sizes match two slots of two points.
    pExp->GetOptions()->ResizeCalcLP(2, 2);
    return pExp;
}

TEST(DAQOptionsSheetHost, CalculationPageAndLocalPointTree) {
    ASSERT_TRUE(AfxLoadLanguageResources("Orvane_eng.rc"));
    CStructuralContext context;
    CDAQExperiment* pExp = MakeExperiment();
    CPSheetDAQOptions sheet("Options", pExp, 0, nullptr, 1);
    bool ran = false;
    // Queued before DoModal because that call blocks; the timer fires inside the event loop of the
    // sheet.
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(WaitUntil([&] { return sheet.m_hWnd && KvQtWidget(&sheet) && KvQtWidget(&sheet)->isVisible(); }));
        ran = true;
        Settle();
        QWidget* top = KvQtWidget(&sheet)->window();
        auto* tabs = top->findChild<QTabBar*>();
        ASSERT_NE(nullptr, tabs);
        ASSERT_EQ(7, tabs->count());
        EXPECT_EQ("Calculation", tabs->tabText(1).toStdString());
        EXPECT_GT(DistinctColours(Screenshot(top, "daq_options_calculation")), 3);
        // A real click on the third tab, so the page change takes the path of a user's click and
        // not a direct call.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
        Settle();
        ASSERT_EQ(&sheet.m_PageLP, sheet.GetActivePage());
        EXPECT_GT(DistinctColours(Screenshot(top, "daq_options_local_points")), 3);
        sheet.PressButton(PSBTN_CANCEL);
    });
    EXPECT_EQ(IDCANCEL, sheet.DoModal());
    // An ASSERT inside the timer function leaves only that function, so this flag shows whether
    // the sheet ever became visible.
    EXPECT_TRUE(ran);
    pExp->InternalRelease();
}

}  // namespace DAQOptionsSheetHostTest_cpp
