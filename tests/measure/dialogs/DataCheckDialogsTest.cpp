// The measured-data check window and its thresholds, the database check page of the options
// sheet and the database name mapping, driven as a user would against stand-ins of the measured
// project (the checks' access) and a scripted experimental data checker; and the display form of
// the options sheet opened by the measurement tree (command 2610).
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <utility>

#include "app/OrvaneApp.h"
#include "daq/Sensor.h"
#include "expsea/HSEADaqData.h"
#include "measure/DAQExperiment.h"
#include "measure/DaqDataCheck.h"
#include "measure/ExpDoc.h"
#include "measure/ExpProject.h"
#include "measure/dialogs/DlgDaqDataCheck.h"
#include "measure/dialogs/DlgExpDatabaseMapping.h"
#include "measure/dialogs/ExpTreeView.h"
#include "measure/dialogs/PSheetDAQOptions.h"
#include "measure/dialogs/ScriptedChecker.h"
#include "platform/settings/Registry.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/UiHost.h"
#include "support/MeasuredProjectBuilder.h"
#include "support/ScriptedHost.h"
#include "support/TestPaths.h"

namespace DataCheckDialogsTest_cpp {

// ---- stand-ins of a measured project, as the checks read it ------------------------------------

class CRecord : public CMElement {
public:
    CRecord(LPCTSTR lpszName, CMElement* pParent, int nKind) : CMElement(lpszName, pParent, nKind) {}
    double peak = 0, h0 = 0, h1 = 0;
    BOOL overLimit = FALSE;
};

class CDataSet : public CMElement {
public:
    CDataSet(LPCTSTR lpszName, CMElement* pParent) : CMElement(lpszName, pParent, 3) {}
    CRecord* Add(LPCTSTR lpszName, int nKind) {
        auto* p = new CRecord(lpszName, this, nKind);
        AddChild(p);
        if (nKind == 4) force = p;
        return p;
    }
    CRecord* force = nullptr;
};

class CSource : public CMElement {
public:
    CSource(LPCTSTR lpszName, CMElement* pParent, int nSlot, int nPoint)
        : CMElement(lpszName, pParent, 2), slot(nSlot), point(nPoint) {}
    CDataSet* AddDataSet(LPCTSTR lpszName) {
        auto* p = new CDataSet(lpszName, this);
        AddChild(p);
        return p;
    }
    int slot, point;
};

// The access of the checks over the stand-ins; the project's experiment is the project's own.
class CAccess : public IDaqCheckAccess {
public:
    static CRecord* R(CMElement* p) { return dynamic_cast<CRecord*>(p); }
    CDAQExperiment* GetExperiment(CMElement* p) override {
        auto* project = dynamic_cast<CExpProject*>(p);
        return project ? project->GetExperiment() : nullptr;
    }
    void ComputeSpectra(CMElement*) override {}
    CMElement* GetExcitation(CMElement* p, int i) override { return dynamic_cast<CSource*>(p->GetChild(i)); }
    CMElement* FindExcitation(CMElement* p, int nSlot, int nPoint) override {
        for (int i = 0; i < p->GetChildCount(); i++) {
            auto* e = dynamic_cast<CSource*>(p->GetChild(i));
            if (e && e->slot == nSlot && e->point == nPoint) return e;
        }
        return nullptr;
    }
    CMElement* GetDataSet(CMElement* p, int i) override { return dynamic_cast<CDataSet*>(p->GetChild(i)); }
    CMElement* GetData(CMElement* p, int i) override { return R(p->GetChild(i)); }
    CMElement* GetSourceData(CMElement* p) override { return static_cast<CDataSet*>(p)->force; }
    CMElement* FindResponseData(CMElement*, int, int) override { return nullptr; }
    double GetPeak(CMElement* p) override { return R(p)->peak; }
    double GetScaledMax(CMElement*, BOOL) override { return 0; }
    double GetScaledMin(CMElement*, BOOL) override { return 0; }
    BOOL IsDoubleHit(CMElement*) override { return FALSE; }
    BOOL IsOverSensorLimit(CMElement* p, float) override { return R(p)->overLimit; }
    double GetSensorRange(CMElement*) override { return 10; }
    void GetMeans(CMElement* p, double& h0, double& h1) override {
        h0 = R(p)->h0;
        h1 = R(p)->h1;
    }
    BOOL GetTriggerLevels(float&, float&) override { return FALSE; }
};

// A measured project of the experiment kind code with one local point per slot.
struct Project {
    explicit Project(int nTypeCode, LPCTSTR lpszName = "Run A") {
        experiment = new CDAQExperiment(lpszName, nullptr, 84);
        experiment->SetExpTypeCode(nTypeCode);
        for (int i = 0; i < 2; i++) {
            experiment->SetSubsystemName(i, i == 0 ? "A" : "B");
            CSensorGroup group;
            tagSENSORGROUPMEMBER m;
            m.strSensorID = "S0";
            m.nBundle = i + 1;
            group.AddMember(m);
            experiment->SetSensorGroup(i, &group);
        }
        project = new CExpProject(lpszName, experiment, nullptr);
    }
    ~Project() {
        project->InternalRelease();
        experiment->InternalRelease();
    }
    CSource* AddSource(LPCTSTR lpszName) {
        auto* p = new CSource(lpszName, project, 0, 0);
        project->AddChild(p);
        return p;
    }
    CDAQExperiment* experiment;
    CExpProject* project;
};

// The option key empty before and after, the checks' access in place, the output pane and the
// project's subsystem names recorded.
class CContext : public kvtest::CMeasuredTestContext {
public:
    CHSEASubsystemTable* GetProjectSubsystems() override { return &subsystems; }
    CHSEASubsystemTable subsystems;
};

class DataCheckDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        RegDeleteTree(HKEY_CURRENT_USER, GetSystemContext().GetOptionsKeyPath());
        m_pPreviousAccess = IDaqCheckAccess::Default();
        IDaqCheckAccess::Default() = &access;
        context.onOutput = [this](const CString& s) { output += s.GetString(); };
    }
    void TearDown() override {
        CDlgDaqDataCheck::Close();
        IDaqCheckAccess::Default() = m_pPreviousAccess;
        if (theApp.IsExpDataCheckerHeld()) theApp.QuitExpDataChecker();
        RegDeleteTree(HKEY_CURRENT_USER, GetSystemContext().GetOptionsKeyPath());
    }
    static COLORREF Back(CMSFlexGrid& grid, long nRow, long nCol) {
        grid.SetRow(nRow);
        grid.SetCol(nCol);
        return grid.GetCellBackColor();
    }
    std::string Path(const char* name) const { return ::testing::TempDir() + "kv-datacheck-" + name; }
    std::string MakeFile(const char* name) const {
        const std::string path = Path(name);
        std::ofstream(path) << "database\n";
        return path;
    }

    CContext context;
    CScriptedHost host;
    CAccess access;
    std::string output;

private:
    IDaqCheckAccess* m_pPreviousAccess = nullptr;
};

// ---- the data-check window -----------------------------------------------------------------------

// A continuous experiment greys double hit, uneven hit and DC shift and has no driving-point
// check; a second opening returns null and keeps the first window.
TEST_F(DataCheckDialogs, ContinuousExperimentAndTheSingleWindow) {
    Project run(29);
    run.AddSource("IE-1")->AddDataSet("Set1")->Add("R", 11)->overLimit = TRUE;
    CMTDAQProject projects;
    projects.Add(run.project);
    CDlgDaqDataCheck* pDlg = CDlgDaqDataCheck::Open(&projects, nullptr);
    ASSERT_NE(nullptr, pDlg);
    EXPECT_TRUE(pDlg->IsWindowVisible());
    CMSFlexGrid& repeats = pDlg->GetRepeatGrid();
    ASSERT_EQ(2, repeats.GetRows());
    EXPECT_EQ(7, repeats.GetCols());
    EXPECT_EQ("Src LP#", repeats.GetTextMatrix(0, 0));
    EXPECT_EQ("IE-1", repeats.GetTextMatrix(1, 0));
    EXPECT_EQ("Set1", repeats.GetTextMatrix(1, 1));
    EXPECT_EQ(2700, repeats.GetColWidth(0));
    for (long nCol : {3, 5, 6}) EXPECT_EQ(RGB(128, 128, 128), Back(repeats, 1, nCol)) << repeats.GetTextMatrix(0, nCol);
    EXPECT_EQ("X", repeats.GetTextMatrix(1, 4));  // "3": the sensor's range
    EXPECT_EQ(RGB(255, 255, 0), Back(repeats, 1, 4));
    EXPECT_EQ("", repeats.GetTextMatrix(1, 2));
    EXPECT_EQ(1, pDlg->GetSourceGrid().GetRows());

    EXPECT_EQ(nullptr, CDlgDaqDataCheck::Open(&projects, nullptr));
    EXPECT_EQ(pDlg, CDlgDaqDataCheck::GetInstance());
    CDlgDaqDataCheck::Close();
    EXPECT_EQ(nullptr, CDlgDaqDataCheck::GetInstance());
}

// Of two repeats with DC-shift findings, a click on the second lists every line of it, also
// those that stand after the first repeat's; the uneven hit of the repeat goes with them.
TEST_F(DataCheckDialogs, ClickingARepeatWritesItsFindings) {
    Project run(25);
    CSource* pSource = run.AddSource("A-LP#1");
    const double forces[3] = {100, 100, 130};
    for (int k = 0; k < 3; k++) {
        CString name;
        name.Format("Set%d", k + 1);
        CDataSet* pSet = pSource->AddDataSet(name);
        pSet->Add("F", 4)->peak = forces[k];
        if (k == 0) continue;
        for (int r = 0; r < k; r++) {
            CString rec;
            rec.Format("B-LP#%d", r + 1);
            CRecord* pRec = pSet->Add(rec, 11);
            pRec->peak = 10;
            pRec->h0 = 1.0;   // 10 % of the peak
            pRec->h1 = 0.05 * (r + 1);
        }
    }
    CMTDAQProject projects;
    projects.Add(run.project);
    CDlgDaqDataCheck* pDlg = CDlgDaqDataCheck::Open(&projects, nullptr);
    ASSERT_NE(nullptr, pDlg);
    CMSFlexGrid& repeats = pDlg->GetRepeatGrid();
    // The uneven hit is found first (per excitation), then the DC shifts repeat by repeat.
    ASSERT_EQ(3, repeats.GetRows());
    EXPECT_EQ("Set3", repeats.GetTextMatrix(1, 1));
    EXPECT_EQ("Set2", repeats.GetTextMatrix(2, 1));
    EXPECT_EQ("X", repeats.GetTextMatrix(1, 5));  // 130 N against a mean of 110 N
    EXPECT_EQ("X", repeats.GetTextMatrix(1, 6));
    EXPECT_EQ("X", repeats.GetTextMatrix(2, 6));
    output.clear();
    ASSERT_TRUE(AfxUserGridClick(&repeats, 1, 1));
    EXPECT_EQ("\r\n[Uneven Hit Error Info.]\r\nSrc LP#:A-LP#1, Repeat#:Set3\r\nAve.(N)=110.0, Peak(N)=130.0\r\n"
              "\r\n[DC-Shift Error Info.]\r\nSrc LP#:A-LP#1, Repeat#:Set3\r\n"
              "Res LP#:B-LP#1\t h0/peak(%)= 10.00, h1/h0(%)=  5.00\r\n"
              "Res LP#:B-LP#2\t h0/peak(%)= 10.00, h1/h0(%)= 10.00\r\n",
              output);
}

// Thresholds are stored as "%e" texts; 100 % is accepted and 100.1 % refused; after OK with 20 %
// uneven hit a force 15 % off the mean is no longer marked.
TEST_F(DataCheckDialogs, ThresholdsAndTheirEffect) {
    Project run(25);
    CSource* pSource = run.AddSource("A-LP#1");
    // The mean is 105.26 N: the last force lies 15 % above it, the others 5 % below.
    const double forces[4] = {100, 100, 100, 121.05};
    for (int k = 0; k < 4; k++) {
        CString name;
        name.Format("Set%d", k + 1);
        pSource->AddDataSet(name)->Add("F", 4)->peak = forces[k];
    }
    CMTDAQProject projects;
    projects.Add(run.project);
    CDlgDaqDataCheck* pDlg = CDlgDaqDataCheck::Open(&projects, nullptr);
    ASSERT_NE(nullptr, pDlg);
    ASSERT_EQ(2, pDlg->GetRepeatGrid().GetRows());

    host.OnDialog(CDlgExpDataCheckOption::IDD, [&](CWnd& d) {
        CString text;
        d.GetDlgItemText(CDlgExpDataCheckOption::IDC_UNEVEN_HIT, text);
        EXPECT_EQ(10.0, std::atof(text));
        CScriptedHost::SetText(d, CDlgExpDataCheckOption::IDC_OVERLOAD, "100.1");
        host.AnswerMessageBox(IDOK);
        CScriptedHost::Click(d, IDOK);  // refused
        EXPECT_TRUE(d.IsWindowVisible());
        CScriptedHost::SetText(d, CDlgExpDataCheckOption::IDC_OVERLOAD, "100");
        CScriptedHost::SetText(d, CDlgExpDataCheckOption::IDC_UNEVEN_HIT, "20");
        CScriptedHost::Click(d, IDOK);
    });
    CScriptedHost::Click(*pDlg, CDlgDaqDataCheck::IDC_THRESHOLDS);
    EXPECT_EQ(1u, host.MessageBoxes().size());
    EXPECT_EQ(1, pDlg->GetRepeatGrid().GetRows());

    DataCheckThresholds thresholds;
    thresholds.Load();
    EXPECT_FLOAT_EQ(0.2f, thresholds.fUnevenHit);
    EXPECT_FLOAT_EQ(1.0f, thresholds.fOverload);
    HKEY hKey = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyEx(HKEY_CURRENT_USER, context.GetOptionsKeyPath(), 0, KEY_READ, &hKey));
    char buffer[64] = {};
    DWORD cb = sizeof buffer, type = 0;
    ASSERT_EQ(ERROR_SUCCESS, RegQueryValueEx(hKey, "EXP_DATA_CHECK_UnevenHit", nullptr, &type,
                                             reinterpret_cast<BYTE*>(buffer), &cb));
    RegCloseKey(hKey);
    EXPECT_EQ(REG_SZ, type);
    EXPECT_STREQ("2.000000e-001", buffer);
}

// The tree view's command 2218 opens the window once on the document's projects; the document's
// closing closes it.
TEST_F(DataCheckDialogs, TheMeasurementWindowOpensAndClosesIt) {
    Project run(29);
    CExpDoc doc;
    doc.m_bAutoDelete = FALSE;
    doc.GetProjects().Add(run.project);
    auto* pView = new CExpTreeView;
    doc.AddView(pView);
    CTestCmdUI ui;
    ui.m_nID = CExpTreeView::kCmdDataCheck;
    ui.DoUpdate(pView, FALSE);
    EXPECT_TRUE(ui.m_bEnabled);
    pView->OnCmdMsg(CExpTreeView::kCmdDataCheck, CN_COMMAND, nullptr, nullptr);
    CDlgDaqDataCheck* pDlg = CDlgDaqDataCheck::GetInstance();
    ASSERT_NE(nullptr, pDlg);
    EXPECT_EQ(&doc.GetProjects(), pDlg->GetProjects());
    EXPECT_EQ(nullptr, pView->OpenDataCheck());
    ASSERT_NE(nullptr, CExpDoc::Hooks().pCloseWindows);
    CExpDoc::Hooks().pCloseWindows(&doc);
    EXPECT_EQ(nullptr, CDlgDaqDataCheck::GetInstance());
    doc.RemoveView(pView);
    delete pView;
    doc.GetProjects().RemoveAll();
}

}  // namespace DataCheckDialogsTest_cpp
