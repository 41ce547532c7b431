// While a run of the automatic hybrid process is under way, automation reaches nothing of the
// project: every member of every automation object reachable from the project document is
// refused with error 15 and a text naming the run's model, but IsAHPRunning (and AbortAHP,
// which would end the run); the run then ends exactly as an undisturbed run ends. The members
// that rebuild what the worker reads are refused over and over while the worker runs beside
// them (the asan tree shows a race there as a crash).
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "AppTestUtil.h"
#include "DispatchWalk.h"
#include "ahp/AHPProcessState.h"
#include "ahp/AHPRunGuard.h"
#include "ahp/AutoHP.h"
#include "ahp/dialogs/DlgAutoHP.h"
#include "app/AutomationRunGate.h"
#include "app/HSEAProject.h"
#include "app/ModelWindows.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "automation/server/AppProxy.h"
#include "core/OctaveManager.h"
#include "platform/com/Bstr.h"
#include "platform/com/DispatchMap.h"
#include "platform/ui/MessageQueue.h"
#include "solver/HSEAModelData.h"
#include "support/ScriptedHost.h"
#include "update/CreateInitModel.h"

namespace AutomationRunGateTest_cpp {

using namespace dispatchwalk;

constexpr const char* kSubsystems[] = {"FLOOR-F", "WALL-F", "ROOM-"};
constexpr const char* kSources[] = {"FLOOR-F", "WALL-F"};
constexpr int kRunSeconds = 600;

class AutomationRunGate : public apptest::ProjectDocTest {
protected:
    void TearDown() override {
        EndRun();
        if (model) {
            CDlgAutoHP::DestroyForModel(model);
            CModelWindows::CloseAll(model);
        }
        ClearAHPAbort();
        ProjectDocTest::TearDown();
    }
    // A copy of the measured example with the simple initial model and its 1 W results at the
    // plates, as a script prepares it.
    void Prepare(const char* folder) {
        doc = NewDoc();
        const std::string path = apptest::CopyMeasuredExample(Path(folder)).string();
        ASSERT_TRUE(doc->OnOpenDocument(path.c_str()));
        doc->SetPathName(path.c_str(), FALSE);
        if (!theApp.GetDocTemplate("KELVOR")) theApp.RegisterDocTemplates();
        theApp.GetDocTemplate("KELVOR")->AddDocument(doc);
        project = doc->GetProject();
        CCreateInitModel tool;
        model = tool.CreateSimpleModel();
        ASSERT_NE(model, nullptr);
        for (const char* source : kSources) ASSERT_NE(project->Create1WResult(model, source, FALSE, TRUE, FALSE, FALSE), nullptr);
    }
    // RunAHP through the document's dispatch, as a script starts a run.
    void StartRun() {
        VARIANT workbook = Arg(Workbook().c_str());
        CAnswer a = Call(doc->GetIDispatch(FALSE), AfxGetDispIdOfName(doc, "RunAHP"), DISPATCH_METHOD,
                         {Arg(model->GetIDispatch(FALSE)), workbook});
        VariantClear(&workbook);
        ASSERT_EQ(a.hr, S_OK) << a.text;
        ASSERT_TRUE(IsAHPRunUnderWay());
    }
    // Lets the worker run until its run has ended (its last message returned).
    bool WaitForEnd() {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(kRunSeconds);
        while (IsAHPRunUnderWay() && std::chrono::steady_clock::now() < until) {
            AfxPumpMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        AfxPumpMessages();
        return !IsAHPRunUnderWay();
    }
    void EndRun() {
        if (!IsAHPRunUnderWay()) return;
        CAutoHP::Abort();
        WaitForEnd();
    }
    void CloseProject() {
        CDlgAutoHP::DestroyForModel(model);
        CModelWindows::CloseAll(model);
        for (COrvaneDoc* d : m_docs) d->OnCloseDocument();
        m_docs.clear();
        model = nullptr;
    }
    static std::string Workbook() { return std::string(KV_SOURCE_DIR) + "/examples/two_plates_room_AHP_PARAMS.xls"; }
    // The loss factors the run leaves: every total DLF and direct CLF of the subsystems at every
    // band.
    std::vector<double> Digest() {
        std::vector<double> values;
        const int nBands = model->GetOctaveManager()->GetCount();
        for (int b = 0; b < nBands; ++b)
            for (const char* a : kSubsystems) {
                values.push_back(model->GetTotalDlf(a, b));
                for (const char* r : kSubsystems)
                    if (std::strcmp(a, r) != 0) values.push_back(model->GetDirectClf(a, r, b));
            }
        return values;
    }

    CScriptedHost host;
    COrvaneDoc* doc = nullptr;
    CHSEAProject* project = nullptr;
    CHSEAModelData* model = nullptr;
};

TEST_F(AutomationRunGate, EveryMemberReachableFromTheProjectIsRefusedAndTheRunEndsUndisturbed) {
    // The run undisturbed, with the objects reached the same way first.
    Prepare("undisturbed");
    { CReachable reachable(doc); }
    StartRun();
    ASSERT_TRUE(WaitForEnd());
    const std::vector<double> undisturbed = Digest();
    CloseProject();

    Prepare("disturbed");
    CReachable reachable(doc);
    // The walk reaches the document, the project, the models, results, data sets, their
    // functions and tables, options, bands and lists.
    EXPECT_GE(reachable.Objects().size(), 10u);
    const CString strModel = model->GetName();
    StartRun();
    std::vector<std::string> answered;
    int nRefused = 0;
    for (const auto& [map, p] : reachable.Objects()) {
        CCmdTarget* target = CCmdTarget::FromIDispatch(p);
        const std::string strClass = target->GetRuntimeClass()->m_lpszClassName;
        for (const CMember& m : MembersOf(target)) {
            const std::string what = strClass + "." + m.entry->lpszName;
            if (IsAnsweredDuringAHPRun(target, m.entry->lpszName)) {
                // What the script waits with; AbortAHP would end the run.
                if (std::strcmp(m.entry->lpszName, "IsAHPRunning") == 0) {
                    CAnswer a = Call(p, m.id, DISPATCH_METHOD);
                    EXPECT_EQ(a.hr, S_OK) << what;
                    EXPECT_EQ(a.result.boolVal, VARIANT_TRUE) << what;
                }
                continue;
            }
            std::vector<WORD> ways{static_cast<WORD>(DISPATCH_METHOD | DISPATCH_PROPERTYGET)};
            if (m.entry->kind == AfxDispKind::Property) ways.push_back(DISPATCH_PROPERTYPUT);
            for (WORD wFlags : ways) {
                VARIANT value;
                VariantInit(&value);
                CAnswer a = Call(p, m.id, wFlags, wFlags == DISPATCH_PROPERTYPUT ? std::vector<VARIANT>{value} : std::vector<VARIANT>{});
                if (a.hr == DISP_E_EXCEPTION && a.wCode == kDispErrAHPRunUnderWay &&
                    a.text.find(strModel.str()) != std::string::npos && a.text.find("IsAHPRunning") != std::string::npos)
                    ++nRefused;
                else
                    answered.push_back(what + (wFlags == DISPATCH_PROPERTYPUT ? " (put)" : "") + ": " + a.text);
            }
        }
    }
    EXPECT_TRUE(IsAHPRunUnderWay()) << "the run ended during the calls";
    EXPECT_GT(nRefused, 200);
    for (const std::string& s : answered) ADD_FAILURE() << s << " was not refused with error 15 naming the run";
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(Digest(), undisturbed);
}

// The application answers what does not reach the project; what opens, makes, runs or ends
// anything is refused.
TEST_F(AutomationRunGate, TheApplicationAnswersOnlyWhatDoesNotReachTheProject) {
    Prepare("application");
    CAppProxy* pApp = theApp.GetAppProxy() ? dynamic_cast<CAppProxy*>(theApp.GetAppProxy()) : nullptr;
    std::unique_ptr<CAppProxy, void (*)(CAppProxy*)> own(nullptr, [](CAppProxy* p) { p->ExternalRelease(); });
    if (!pApp) {
        pApp = new CAppProxy;
        own.reset(pApp);
    }
    StartRun();
    IDispatch* p = pApp->GetIDispatch(FALSE);
    const struct {
        const char* name;
        std::vector<VARIANT> args;
        bool answered;
    } cases[] = {
        {"Version", {}, true},
        {"ProjectFile", {}, true},
        {"RemoveWaveSign", {Arg("FLOOR-F")}, true},
        {"Quit", {}, false},
        {"OpenProjectFile", {Arg("other.orv")}, false},
        {"NewDocument", {Arg("n"), Arg("m.ntf"), ArgBool(false), Arg(0.0)}, false},
        {"CreateObject", {Arg("CHSEASubsystemTable")}, false},
        {"UpdateTree", {}, false},
    };
    for (const auto& c : cases) {
        CAnswer a = Call(p, AfxGetDispIdOfName(pApp, c.name), DISPATCH_METHOD | DISPATCH_PROPERTYGET, c.args);
        if (c.answered) {
            EXPECT_EQ(a.hr, S_OK) << c.name << ": " << a.text;
        } else {
            EXPECT_EQ(a.hr, DISP_E_EXCEPTION) << c.name;
            EXPECT_EQ(a.wCode, kDispErrAHPRunUnderWay) << c.name << ": " << a.text;
        }
    }
    for (const auto& c : cases)
        for (VARIANT v : c.args) VariantClear(&v);
    EXPECT_TRUE(IsAHPRunUnderWay());
    EndRun();
}

// The members that rebuild what the worker reads, each called over and over for a second while
// the worker runs: every call refused, none reaching the model.
TEST_F(AutomationRunGate, MembersThatRebuildWhatTheWorkerReadsAreRefusedWhileItRuns) {
    Prepare("loops");
    IDispatch* pDoc = doc->GetIDispatch(FALSE);
    IDispatch* pProject = project->GetIDispatch(FALSE);
    IDispatch* pModel = model->GetIDispatch(FALSE);
    IDispatch* pData = project->GetDAQData(FALSE) ? project->GetDAQData(FALSE)->GetIDispatch(FALSE) : nullptr;
    ASSERT_NE(pData, nullptr);
    const struct {
        const char* what;
        IDispatch* p;
        CCmdTarget* target;
        const char* name;
        std::function<std::vector<VARIANT>()> args;
    } cases[] = {
        {"model.InitClf(0.01, True)", pModel, model, "InitClf", [] { return std::vector<VARIANT>{Arg(0.01), ArgBool(true)}; }},
        {"model.MergeData(project.DAQData())", pModel, model, "MergeData", [&] { return std::vector<VARIANT>{Arg(pData)}; }},
        {"model.CorrectEtaMatrix()", pModel, model, "CorrectEtaMatrix", [] { return std::vector<VARIANT>{}; }},
        {"doc.FlattenHighFreqExpErs()", pDoc, doc, "FlattenHighFreqExpErs", [] { return std::vector<VARIANT>{}; }},
        {"project.Create1WResult(model, FLOOR-F, False, True)", pProject, project, "Create1WResult",
         [&] { return std::vector<VARIANT>{Arg(pModel), Arg("FLOOR-F"), ArgBool(false), ArgBool(true)}; }},
    };
    const int nChildren = project->GetChildCount();
    StartRun();
    for (const auto& c : cases) {
        const DISPID id = AfxGetDispIdOfName(c.target, c.name);
        ASSERT_NE(id, DISPID_UNKNOWN) << c.what;
        int nCalls = 0;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (std::chrono::steady_clock::now() < until) {
            // A run that is ending is let end and started again: the calls go on beside a
            // working worker. Its worker cannot end before the next pump once it is seen running.
            if (!g_bAHPRunning.load()) {
                ASSERT_TRUE(WaitForEnd());
                StartRun();
            }
            std::vector<VARIANT> args = c.args();
            CAnswer a = Call(c.p, id, DISPATCH_METHOD, args);
            for (VARIANT& v : args)
                if (v.vt == VT_BSTR) VariantClear(&v);
            ++nCalls;
            if (a.hr != DISP_E_EXCEPTION || a.wCode != kDispErrAHPRunUnderWay) {
                ADD_FAILURE() << c.what << " call " << nCalls << " was not refused: " << a.text;
                break;
            }
            AfxPumpMessages();
        }
        EXPECT_GT(nCalls, 10) << c.what;
    }
    EndRun();
    EXPECT_EQ(project->GetChildCount(), nChildren);
}

// The run lasts until its worker has returned from its last message: the handler of that message
// (the run dialog's end, which lets the views read again) still sees the run under way, and the
// windows and automation still refuse changes of the project there.
TEST_F(AutomationRunGate, TheRunIsUnderWayUntilItsWorkerHasReturnedFromItsLastMessage) {
    Prepare("last_message");
    // The last reread comes from the handler of the worker's last message, once the run has let
    // its model go; those before it from the announcements, which mark the view again.
    struct CSeen {
        IDispatch* doc;
        CAHPRunViewGate* gate = nullptr;
        CHSEAModelData* model = nullptr;
        int nAtEnd = 0;
        bool bUnderWay = false, bRefusedInWindows = false;
        WORD wSaveCode = 0;
    } seen{doc->GetIDispatch(FALSE)};
    CAHPRunViewGate gate(
        [](void* p) {
            auto& s = *static_cast<CSeen*>(p);
            if (GetAHPRunModel()) {
                s.gate->MayRead(s.model);
                return;
            }
            ++s.nAtEnd;
            s.bUnderWay = IsAHPRunUnderWay();
            s.bRefusedInWindows = IsChangeRefusedByAHPRun(false);
            CCmdTarget* pDoc = CCmdTarget::FromIDispatch(s.doc);
            s.wSaveCode = Call(s.doc, AfxGetDispIdOfName(pDoc, "Save"), DISPATCH_METHOD).wCode;
        },
        &seen);
    seen.gate = &gate;
    seen.model = model;
    StartRun();
    // The view shows the run's model: it is read again at the announcements and at the run's end.
    EXPECT_FALSE(gate.MayRead(model));
    ASSERT_TRUE(WaitForEnd());
    ASSERT_EQ(seen.nAtEnd, 1);
    EXPECT_TRUE(seen.bUnderWay);
    EXPECT_TRUE(seen.bRefusedInWindows);
    EXPECT_EQ(seen.wSaveCode, kDispErrAHPRunUnderWay);
    EXPECT_TRUE(gate.MayRead(model));
}

}  // namespace AutomationRunGateTest_cpp
