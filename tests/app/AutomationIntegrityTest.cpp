// What a script does through the members every element and the document share leaves the
// project whole: an object the script holds stays valid when what owns it goes, the sensor
// database keeps the lists it is built of (the project stays savable), and a model replacement
// that does not take place leaves the next request's model source as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "AppTestUtil.h"
#include "DispatchWalk.h"
#include "app/HSEAProject.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "core/AutomationArgs.h"
#include "daq/SensorProject.h"
#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExp.h"
#include "measure/DAQExperiment.h"
#include "platform/ui/UiHost.h"
#include "support/ScriptedHost.h"

namespace AutomationIntegrityTest_cpp {

using namespace dispatchwalk;

class AutomationIntegrity : public apptest::ProjectDocTest {
protected:
    void TearDown() override {
        for (COrvaneDoc* d : m_docs) d->OnCloseDocument();
        m_docs.clear();
        ProjectDocTest::TearDown();
    }
    // The measured example, open as the program's project.
    void Open(const char* folder) {
        path = apptest::CopyMeasuredExample(Path(folder)).string();
        doc = NewDoc();
        ASSERT_TRUE(doc->OnOpenDocument(path.c_str()));
        doc->SetPathName(path.c_str(), FALSE);
        if (!theApp.GetDocTemplate("KELVOR")) theApp.RegisterDocTemplates();
        theApp.GetDocTemplate("KELVOR")->AddDocument(doc);
        ASSERT_EQ(theApp.GetMainDocument(), doc);
        project = doc->GetProject();
        ASSERT_NE(project->GetDAQData(FALSE), nullptr);
    }
    // An SEA experiment of the project with a measured run.
    CHSEAExp* MeasuredExperiment() {
        CMElementList found;
        project->CollectByClass(RUNTIME_CLASS(CHSEAExp), found);
        for (int i = 0; i < found.GetCount(); ++i)
            if (auto* p = static_cast<CHSEAExp*>(found.GetAt(i)); p->FindByClass(RUNTIME_CLASS(CDAQExperiment), 1)) return p;
        return nullptr;
    }
    // A call through IDispatch as a script makes it (a put passes its value last).
    static CAnswer Invoke(CCmdTarget* target, const char* member, std::vector<VARIANT> args = {},
                          WORD wFlags = DISPATCH_METHOD | DISPATCH_PROPERTYGET) {
        CAnswer a = Call(target->GetIDispatch(FALSE), AfxGetDispIdOfName(target, member), wFlags, args);
        for (VARIANT& v : args) VariantClear(&v);
        return a;
    }
    static CAnswer Get(IDispatch* p, const char* member, std::vector<VARIANT> args = {}) {
        return Invoke(CCmdTarget::FromIDispatch(p), member, std::move(args));
    }
    // The object a getter answers, with the reference the client got.
    static IDispatch* Take(CAnswer a) {
        EXPECT_EQ(a.hr, S_OK) << a.text;
        EXPECT_EQ(a.result.vt, VT_DISPATCH);
        IDispatch* p = a.result.vt == VT_DISPATCH ? a.result.pdispVal : nullptr;
        VariantInit(&a.result);
        return p;
    }

    CScriptedHost host;
    std::string path;
    COrvaneDoc* doc = nullptr;
    CHSEAProject* project = nullptr;
};

// A part that an object hands out on its own (the switches of a run's options, the project's
// subsystem table) answers for as long as the script holds it, whatever removes or closes what
// owns it; the script's release is its last.
TEST_F(AutomationIntegrity, APartAScriptHoldsOutlivesWhatOwnsIt) {
    struct Case {
        const char* what;
        std::function<IDispatch*(CHSEAExp* exp, CDAQExperiment* run)> take;  // the part, with the script's reference
        const char* reader;                                                    // a property of the part
        std::function<CAnswer(CHSEAExp* exp, CDAQExperiment* run)> remove;
    };
    const Case cases[] = {
        {"run.Options.CalcLPOptions, then exp.DeleteAll",
         [](CHSEAExp*, CDAQExperiment* run) {
             IDispatch* options = Take(Invoke(run, "Options"));
             IDispatch* part = options ? Take(Get(options, "CalcLPOptions")) : nullptr;
             if (options) options->Release();
             return part;
         },
         "SubsystemCount", [](CHSEAExp* exp, CDAQExperiment*) { return Invoke(exp, "DeleteAll"); }},
        {"run.CalcLPOption, then doc.DeleteElement(run)",
         [](CHSEAExp*, CDAQExperiment* run) { return Take(Invoke(run, "CalcLPOption")); }, "SubsystemCount",
         [this](CHSEAExp*, CDAQExperiment* run) { return Invoke(doc, "DeleteElement", {Arg(run->GetIDispatch(TRUE))}); }},
        {"run.CalcLPOption, then exp.Remove(0)",
         [](CHSEAExp*, CDAQExperiment* run) { return Take(Invoke(run, "CalcLPOption")); }, "SubsystemCount",
         [](CHSEAExp* exp, CDAQExperiment*) { return Invoke(exp, "Remove", {ArgLong(0), ArgOmitted()}); }},
        {"project.Subsystems, then doc.Close(False)",
         [this](CHSEAExp*, CDAQExperiment*) { return Take(Invoke(project, "Subsystems", {ArgOmitted()})); }, "Count",
         [this](CHSEAExp*, CDAQExperiment*) {
             CAnswer a = Invoke(doc, "Close", {ArgBool(false)});
             m_docs.clear();  // closed, and gone with its own reference
             doc = nullptr;
             project = nullptr;
             return a;
         }},
    };
    int n = 0;
    for (const Case& c : cases) {
        Open(("held" + std::to_string(n++)).c_str());
        CHSEAExp* exp = MeasuredExperiment();
        ASSERT_NE(exp, nullptr) << c.what;
        auto* run = static_cast<CDAQExperiment*>(exp->FindByClass(RUNTIME_CLASS(CDAQExperiment), 1));
        IDispatch* part = c.take(exp, run);
        ASSERT_NE(part, nullptr) << c.what;
        CAnswer before = Get(part, c.reader);
        ASSERT_EQ(before.hr, S_OK) << c.what << ": " << before.text;
        CAnswer removed;
        {
            CQuietScope quiet;
            removed = c.remove(exp, run);
        }
        EXPECT_EQ(removed.hr, S_OK) << c.what << ": " << removed.text;
        CAnswer after = Get(part, c.reader);
        EXPECT_EQ(after.hr, S_OK) << c.what << ": " << after.text;
        EXPECT_EQ(after.result.lVal, before.result.lVal) << c.what;
        part->Release();
        for (COrvaneDoc* d : m_docs) d->OnCloseDocument();
        m_docs.clear();
    }
}

// None of the removal members takes out one of the sensor database's four lists, and nothing is
// added beside them: each is refused naming the database (and the list); sorting leaves each list
// in its place; and the project is still saved and opened again whole. The sensors in a list are
// the script's to remove.
TEST_F(AutomationIntegrity, TheSensorDatabaseKeepsItsListsAndTheProjectStaysSavable) {
    Open("sensors");
    CSensorProject* sensors = project->GetDAQData(FALSE)->GetSensorProject();
    ASSERT_EQ(sensors->GetChildCount(), CSensorProject::kListCount);
    CMElement* mics = sensors->GetMicList();
    const CString strMics = mics->GetName();
    struct Case {
        const char* what;
        std::function<CAnswer()> call;
        bool bNames;  // the refusal names the database (the document's member names the argument)
    };
    const Case cases[] = {
        {"sensors.DeleteAll", [&] { return Invoke(sensors, "DeleteAll"); }, true},
        {"sensors.RemoveAll", [&] { return Invoke(sensors, "RemoveAll", {ArgOmitted()}); }, true},
        {"sensors.DeleteChild(1)", [&] { return Invoke(sensors, "DeleteChild", {ArgLong(1)}); }, true},
        {"sensors.DeleteChild(the microphones)", [&] { return Invoke(sensors, "DeleteChild", {Arg(mics->GetIDispatch(TRUE))}); },
         true},
        {"sensors.Remove(1)", [&] { return Invoke(sensors, "Remove", {ArgLong(1), ArgOmitted()}); }, true},
        {"sensors.Remove(the microphones, False)",
         [&] { return Invoke(sensors, "Remove", {Arg(mics->GetIDispatch(TRUE)), ArgBool(false)}); }, true},
        {"doc.DeleteElement(the microphones)", [&] { return Invoke(doc, "DeleteElement", {Arg(mics->GetIDispatch(TRUE))}); },
         false},
        {"sensors.AddChild(a model)", [&] { return Invoke(sensors, "AddChild", {Arg(project->GetChild(0)->GetIDispatch(TRUE))}); },
         true},
    };
    for (const Case& c : cases) {
        CAnswer a = c.call();
        EXPECT_EQ(a.hr, DISP_E_EXCEPTION) << c.what;
        EXPECT_EQ(a.wCode, kDispErrBadValue) << c.what << ": " << a.text;
        if (c.bNames) EXPECT_NE(a.text.find(sensors->GetName().GetString()), std::string::npos) << c.what << ": " << a.text;
        EXPECT_EQ(sensors->GetChildCount(), CSensorProject::kListCount) << c.what;
        EXPECT_EQ(sensors->GetMicList(), mics) << c.what;
    }
    EXPECT_NE(Invoke(sensors, "DeleteChild", {ArgLong(1)}).text.find(strMics.GetString()), std::string::npos);
    // Sorting leaves the lists where they are found.
    for (const char* sort : {"SortByName", "SortByID"}) {
        EXPECT_EQ(Invoke(sensors, sort).hr, S_OK) << sort;
        EXPECT_EQ(sensors->GetMicList(), mics) << sort;
    }
    EXPECT_EQ(Invoke(sensors, "SortChildren", {ArgLong(1)}).hr, S_OK);
    EXPECT_EQ(sensors->GetMicList(), mics);
    // A list's own sensors go.
    CMElement* accs = sensors->GetAccList();
    const int nAccs = accs->GetChildCount();
    ASSERT_GT(nAccs, 0);
    EXPECT_EQ(Invoke(accs, "DeleteChild", {ArgLong(0)}).hr, S_OK);
    EXPECT_EQ(accs->GetChildCount(), nAccs - 1);
    // The project saves and opens again with its lists.
    ASSERT_TRUE(doc->OnSaveDocument(path.c_str()));
    for (COrvaneDoc* d : m_docs) d->OnCloseDocument();
    m_docs.clear();
    COrvaneDoc* again = NewDoc();
    ASSERT_TRUE(again->OnOpenDocument(path.c_str()));
    CSensorProject* reread = again->GetProject()->GetDAQData(FALSE)->GetSensorProject();
    EXPECT_EQ(reread->GetChildCount(), CSensorProject::kListCount);
    EXPECT_EQ(reread->GetAccList()->GetChildCount(), nAccs - 1);
    EXPECT_EQ(reread->GetMicList()->GetName(), strMics);
}

// A model replacement from a file that exists but holds no model takes nothing in: the project
// and the model source the next automation request starts from stay as they were.
TEST_F(AutomationIntegrity, AModelReplacementThatDoesNotTakePlaceChangesNothing) {
    Open("replace");
    const std::string strNotModel = Path("replace") + "/not_a_model.ntf";
    apptest::WriteBytes(strNotModel, "this is no model\n");
    const int nMode = project->GetASEAModelData(FALSE)->GetUpdateModelType();
    // What an earlier request left: another file, option and mode than this call would set.
    const int nEarlierMode = (nMode + 1) % 3;
    theApp.SetSourceFile("/earlier/model.qvr", 0, nEarlierMode);
    CAnswer a;
    {
        CQuietScope quiet;
        a = Invoke(doc, "ReplaceASEAModel", {Arg(strNotModel.c_str()), ArgBool(true), ArgBool(true)});
    }
    EXPECT_TRUE(a.hr == DISP_E_EXCEPTION || (a.result.vt == VT_BOOL && !a.result.boolVal)) << a.text;
    EXPECT_EQ(theApp.GetSourceFilePath(), "/earlier/model.qvr");
    EXPECT_FALSE(theApp.IsSourceForeign());
    EXPECT_EQ(theApp.GetAutomationOption(), 0);
    EXPECT_EQ(theApp.GetAutomationModelMode(), nEarlierMode);
    theApp.SetSourceFile("", 0, 0);
    EXPECT_EQ(project->GetASEAModelData(FALSE)->GetUpdateModelType(), nMode);
    EXPECT_FALSE(doc->IsModified());
}

}  // namespace AutomationIntegrityTest_cpp
