// The measured-data check window with findings and the database name mapping grid under the Qt
// host (screenshots).
#include <gtest/gtest.h>

#include <fstream>

#include <QTimer>

#include "QtTestSupport.h"
#include "app/OrvaneApp.h"
#include "measure/dialogs/DataCheckStandIns.h"
#include "measure/dialogs/review/DlgDaqDataCheck.h"
#include "measure/dialogs/sheets/DlgExpDatabaseMapping.h"
#include "measure/dialogs/ScriptedChecker.h"
#include "platform/resources/Resources.h"
#include "support/TestContext.h"

using namespace kvqttest;

namespace DataCheckDialogsHostTest_cpp {

// Two tests put a dialog on the screen, wait until it is visible, check its grid, count the
// colours of its screenshot and close it. The first fills a project with made-up impact sources,
// swaps the default data access for its own and puts the former one back at the end. The second
// runs a modal dialog, so its checks sit in a timer callback queued before DoModal. This class
// gives that second test a subsystem table it can fill.
class CNamesContext : public kvtest::CTestContext {
public:
    CHSEASubsystemTable* GetProjectSubsystems() override { return &subsystems; }
    CHSEASubsystemTable subsystems;
};

TEST(DataCheckDialogsHost, FindingsOfAnImpactExperiment) {
    ASSERT_TRUE(AfxLoadLanguageResources("Orvane_eng.rc"));
    kvtest::CTestContext context;
    datacheckstandins::CAccess access;
    IDaqCheckAccess* pPrevious = IDaqCheckAccess::Default();
    // Default() yields a reference to the pointer, so this assignment changes the access for later
    // callers too; hence the saved value, put back as the last step.
    IDaqCheckAccess::Default() = &access;
    datacheckstandins::Project run(25, "Run A", 2);
    for (int e = 0; e < 2; e++) {
        CString name;
        name.Format("FLOOR-LP#%d", e + 1);
        datacheckstandins::CSource* pSource = run.AddSource(name);
        pSource->slot = 0;
        pSource->point = e;
        // Only the third hit on the first point strays: 100, 102, 140, against 100, 102, 99 on the
        // second.
        const double forces[3] = {100, 102, e == 0 ? 140.0 : 99.0};
        for (int k = 0; k < 3; k++) {
            CString set;
            set.Format("Repeat %d", k + 1);
            datacheckstandins::CDataSet* pSet = pSource->AddDataSet(set);
            pSet->Add("Hammer", 4)->peak = forces[k];
            // The driving point's response, and one stronger elsewhere (a sensor of 50 marks red).
            datacheckstandins::CRecord* pDriving = pSet->Add(name, 11, 0, e);
            pDriving->peak = 5;
            pDriving->range = e == 0 ? 50 : 10;
            datacheckstandins::CRecord* pResponse = pSet->Add("WALL-LP#1", 11, 1, 0);
            pResponse->peak = 10;
            pResponse->h0 = k == 1 ? 1.0 : 0.0;
            pResponse->h1 = 0.2;
            pResponse->overLimit = e == 1 && k == 0;
        }
    }
    CMTDAQProject projects;
    projects.Add(run.project);
    CDlgDaqDataCheck* pDlg = CDlgDaqDataCheck::Open(&projects, nullptr);
    ASSERT_NE(nullptr, pDlg);
    ASSERT_TRUE(WaitUntil([&] { return KvQtWidget(pDlg) && KvQtWidget(pDlg)->isVisible(); }));
    Settle();
    EXPECT_GE(pDlg->GetRepeatGrid().GetRows(), 3);
    EXPECT_GT(DistinctColours(Screenshot(KvQtWidget(pDlg)->window(), "daq_data_check")), 3);
    CDlgDaqDataCheck::Close();
    Settle();
    IDaqCheckAccess::Default() = pPrevious;
}

TEST(DataCheckDialogsHost, DatabaseMappingGrid) {
    ASSERT_TRUE(AfxLoadLanguageResources("Orvane_eng.rc"));
    CNamesContext context;
    for (const char* name : {"FLOOR", "DASH", "ROOF", "CABIN"}) context.subsystems.Add(name);
    scriptedchecker::CServer checker({"Roof panel", "Floor panel", "Dash panel", "Cabin cavity", "Trunk"});
    const std::string database = ::testing::TempDir() + "kv-mapping-host.db";
    // The temporary stream is destroyed at the end of this statement, so the file is written and
    // closed before the dialog gets its path.
    std::ofstream(database) << "database\n";
    CDlgExpDatabaseMapping dlg;
    dlg.m_strDatabasePath = database.c_str();
    // In the order the names were added, 1, 2 and 0 pick Floor panel, Dash panel and Roof panel
    // from the checker's zero-based list; CABIN gets -1, which is no index into it.
    dlg.m_mapping = {1, 2, 0, -1};
    bool ran = false;
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(WaitUntil([&] { return dlg.m_hWnd && KvQtWidget(&dlg) && KvQtWidget(&dlg)->isVisible(); }));
        ran = true;
        Settle();
        EXPECT_EQ(6u, dlg.GetGrid().GetRowCount());
        EXPECT_GT(DistinctColours(Screenshot(KvQtWidget(&dlg)->window(), "exp_database_mapping")), 3);
        dlg.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    // A failed wait leaves the callback early, and then this flag stays false.
    EXPECT_TRUE(ran);
    EXPECT_EQ(1, checker.state.quits);
}

}  // namespace DataCheckDialogsHostTest_cpp
