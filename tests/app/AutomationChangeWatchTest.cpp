// Every change that automation makes marks the project unsaved, and nothing else does: every
// member of every automation object the project document leads to is called (methods with
// plausible arguments, property gets and puts), and after each the document is modified exactly
// when the project's stored form (what a save would write) differs from the one before the call.
// The walk holds what a script holds meanwhile (an object of every class that is not an
// element), and after each call the objects held still answer, the project can still be saved
// and what it saves loads again, and the application's model source changed only with the
// project. A member added later is walked the same way. Then the named members of a script each
// mark the project, a watched program's Quit refuses to drop the change, and closing the project
// asks.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AppTestUtil.h"
#include "DispatchWalk.h"
#include "ahp/AHPProcessState.h"
#include "ahp/AutoHP.h"
#include "ahp/dialogs/DlgAutoHP.h"
#include "app/AutomationChangeWatch.h"
#include "app/HSEAProject.h"
#include "app/AppAutomation.h"
#include "app/MainFrm.h"
#include "app/ModelWindows.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "automation/server/AppProxy.h"
#include "core/AutomationArgs.h"
#include "platform/base/Archive.h"
#include "platform/base/File.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/UiHost.h"
#include "solver/HSEAModelData.h"
#include "support/ScriptedHost.h"
#include "update/CreateInitModel.h"

namespace AutomationChangeWatchTest_cpp {

using namespace dispatchwalk;

constexpr const char* kSources[] = {"FLOOR-F", "WALL-F"};
// Names for the text parameters of a member, in turn: subsystems of the project first.
constexpr const char* kTexts[] = {"FLOOR", "WALL", "ROOM", "Renamed"};

class AutomationChangeWatch : public apptest::ProjectDocTest {
protected:
    void TearDown() override {
        if (IsAHPRunUnderWay()) {
            CAutoHP::Abort();
            while (IsAHPRunUnderWay()) AfxPumpMessages();
        }
        CloseProject();
        ClearAHPAbort();
        ProjectDocTest::TearDown();
    }
    // A copy of the measured example with the simple initial model and its 1 W results at the
    // plates, as a script prepares it, saved, open as the program's project and not modified.
    void Prepare(const char* folder) {
        path = apptest::CopyMeasuredExample(Path(folder)).string();
        Open();
        CCreateInitModel tool;
        model = tool.CreateSimpleModel();
        ASSERT_NE(model, nullptr);
        for (const char* source : kSources) ASSERT_NE(project->Create1WResult(model, source, FALSE, TRUE, FALSE, FALSE), nullptr);
        strModel = model->GetName();
        ASSERT_TRUE(doc->OnSaveDocument(path.c_str()));
        ASSERT_FALSE(doc->IsModified());
    }
    // Opens the project file as the program's project, with the objects it leads to.
    void Open() {
        doc = NewDoc();
        ASSERT_TRUE(doc->OnOpenDocument(path.c_str()));
        doc->SetPathName(path.c_str(), FALSE);
        if (!theApp.GetDocTemplate("KELVOR")) theApp.RegisterDocTemplates();
        ASSERT_NE(theApp.GetDocTemplate("KELVOR"), nullptr);
        theApp.GetDocTemplate("KELVOR")->AddDocument(doc);
        ASSERT_EQ(theApp.GetMainDocument(), doc);
        project = doc->GetProject();
        // The simple initial model the preparation made.
        model = nullptr;
        for (int i = 0; i < project->GetChildCount() && !model; ++i) {
            auto* pModel = dynamic_cast<CHSEAModelData*>(project->GetChild(i));
            if (pModel && (strModel.IsEmpty() || pModel->GetName() == strModel)) model = pModel;
        }
    }
    void CloseProject() {
        if (model) {
            CDlgAutoHP::DestroyForModel(model);
            CModelWindows::CloseAll(model);
        }
        for (COrvaneDoc* d : m_docs) d->OnCloseDocument();
        m_docs.clear();
        doc = nullptr;
        project = nullptr;
        model = nullptr;
    }
    // The project as saved, open again, with the objects it leads to.
    void Reopen() {
        CloseProject();
        Open();
    }
    // When the file was last written (the least time when there is none).
    static std::filesystem::file_time_type LastWrite(const CString& strPath) {
        std::error_code ec;
        const auto t = std::filesystem::last_write_time(strPath.GetString(), ec);
        return ec ? std::filesystem::file_time_type::min() : t;
    }
    // What a save of the document writes (through the document's own Serialize, into memory);
    // empty when the project cannot be stored.
    std::string StoredForm() {
        try {
            CMemFile file;
            CArchive ar(&file, CArchive::store | CArchive::bNoFlushOnDelete);
            ar.m_pDocument = doc;
            doc->Serialize(ar);
            ar.Close();
            return std::string(reinterpret_cast<const char*>(file.GetData()), static_cast<std::size_t>(file.GetLength()));
        } catch (CException&) {
            return std::string();
        }
    }
    // Plausible arguments for a member's parameters: subsystem names in turn for texts, band 0,
    // a loss factor for reals, TRUE, the model for objects; trailing VARIANTs left out, others
    // marked omitted. For a put the property's value comes last.
    std::vector<VARIANT> ArgumentsFor(const AFX_DISPMAP_ENTRY& entry, bool bPut) {
        std::string codes = entry.lpszParams ? entry.lpszParams : "";
        if (bPut) codes += static_cast<char>(entry.vt);
        std::size_t nGiven = codes.size();
        while (nGiven > 0 && static_cast<unsigned char>(codes[nGiven - 1]) == VT_VARIANT && !bPut) --nGiven;
        std::vector<VARIANT> args;
        std::size_t nText = 0;
        for (std::size_t i = 0; i < nGiven; ++i) {
            switch (static_cast<unsigned char>(codes[i])) {
                case VT_BSTR: args.push_back(Arg(kTexts[nText++ % std::size(kTexts)])); break;
                case VT_R4: case VT_R8: case VT_DATE: args.push_back(Arg(0.0234)); break;
                case VT_BOOL: args.push_back(ArgBool(true)); break;
                case VT_DISPATCH: args.push_back(Arg(model->GetIDispatch(TRUE))); break;  // cleared after the call
                case VT_VARIANT: args.push_back(ArgOmitted()); break;
                default: args.push_back(ArgLong(i + 1 == nGiven && bPut ? 1 : 0)); break;
            }
        }
        return args;
    }

    CScriptedHost host;
    std::string path;
    COrvaneDoc* doc = nullptr;
    CHSEAProject* project = nullptr;
    CHSEAModelData* model = nullptr;
    CString strModel;
};

// The application's model source for the next automation request (set by a model replacement).
struct CModelSource {
    CString strPath = theApp.GetSourceFilePath();
    int nOption = theApp.GetAutomationOption();
    int nMode = theApp.GetAutomationModelMode();
    BOOL bForeign = theApp.IsSourceForeign();
    bool operator==(const CModelSource&) const = default;
};

TEST_F(AutomationChangeWatch, EveryMemberThatChangesTheProjectMarksItAndNoOtherDoes) {
    Prepare("walk");
    // Texts given as file names name files of the test's own folder.
    struct CFolderScope {
        std::filesystem::path old = std::filesystem::current_path();
        explicit CFolderScope(const std::string& folder) { std::filesystem::current_path(folder); }
        ~CFolderScope() { std::filesystem::current_path(old); }
    } folder(Path("walk"));
    // The calls: every member of every class the document leads to, got (or called) and put.
    struct CStep {
        const AFX_DISPMAP* map;
        std::string what;
        DISPID id;
        const AFX_DISPMAP_ENTRY* entry;
        WORD wFlags;
    };
    std::vector<CStep> steps;
    std::map<const AFX_DISPMAP*, CPath> paths;
    {
        CReachable reachable(doc);
        EXPECT_GE(reachable.Objects().size(), 10u);
        paths = reachable.Paths();
        for (const auto& [map, p] : reachable.Objects()) {
            CCmdTarget* target = CCmdTarget::FromIDispatch(p);
            const std::string strClass = target->GetRuntimeClass()->m_lpszClassName;
            for (const CMember& m : MembersOf(target)) {
                // The document's Close ends the document the walk goes through, and its Modified
                // sets the flag itself.
                if (target == doc && (std::strcmp(m.entry->lpszName, "Close") == 0 ||
                                      std::strcmp(m.entry->lpszName, "Modified") == 0))
                    continue;
                const std::string what = strClass + "." + m.entry->lpszName;
                steps.push_back({map, what, m.id, m.entry, static_cast<WORD>(DISPATCH_METHOD | DISPATCH_PROPERTYGET)});
                if (m.entry->kind == AfxDispKind::Property) steps.push_back({map, what + " (put)", m.id, m.entry, DISPATCH_PROPERTYPUT});
            }
        }
    }
    std::vector<std::string> changing, wrong;
    // What a script holds while it calls, of the project as it stands.
    auto holds = std::make_unique<CHeldObjects>(doc);
    EXPECT_GE(holds->Count(), 5u);
    // The project as saved, open again: what the script held of the project that went still
    // answers, and is let go.
    auto reopen = [&](const std::string& what) {
        CloseProject();
        if (holds->Touch() != holds->Count()) wrong.push_back(what + ": an object a script holds went with the project");
        holds.reset();
        Open();
        holds = std::make_unique<CHeldObjects>(doc);
    };
    // Whether the stored form of a project loads again as the program's open reads it.
    int nLoaded = 0;
    auto loads = [&](const std::string& form) {
        const std::string strCheck = Path("walk-load") + "/check" + std::to_string(nLoaded++) + ".orv";
        std::filesystem::create_directories(Path("walk-load"));
        apptest::WriteBytes(strCheck, form);
        auto* check = new COrvaneDoc;
        BOOL bLoaded = FALSE;
        {
            CQuietScope quiet;
            bLoaded = check->OnOpenDocument(strCheck.c_str());
        }
        // Not closed: a close ends every other document of the program too.
        check->ExternalRelease();
        return bLoaded != FALSE;
    };
    for (const CStep& step : steps) {
        bool bChanged = true;
        {
            // The object is reached again for each call, the way it was reached first, and only
            // what leads to it is held during the call.
            CHeldPath held(doc, paths[step.map]);
            if (!held.End()) {
                wrong.push_back(step.what + ": its object is not reached again");
                continue;
            }
            const std::string before = StoredForm();
            const CString strPath = doc->GetPathName();
            const auto stamp = LastWrite(strPath);
            const CModelSource source;
            std::vector<VARIANT> args = ArgumentsFor(*step.entry, step.wFlags == DISPATCH_PROPERTYPUT);
            CAnswer a;
            {
                // As a script's request runs: what would be a box goes into the call's answer.
                CQuietScope quiet;
                a = Call(held.End(), step.id, step.wFlags, args);
            }
            for (VARIANT& v : args) VariantClear(&v);
            ASSERT_EQ(theApp.GetMainDocument(), doc) << step.what << " closed the project";
            if (IsAHPRunUnderWay()) {
                // A run started: it changes the project beside the calls.
                EXPECT_TRUE(doc->IsModified()) << step.what << " started a run";
                CAutoHP::Abort();
                while (IsAHPRunUnderWay()) AfxPumpMessages();
            } else {
                // A member that marks the project itself does so as it returns; the watch marks it
                // when the document is asked.
                const bool bMarkedByMember = doc->CDocument::IsModified() != FALSE;
                // A project that cannot be stored any more is changed too (a save would fail).
                const std::string after = StoredForm();
                bChanged = after.empty() || after != before;
                // A member that saved the project (under its path or another) leaves it saved.
                const bool bSaved = LastWrite(strPath) != stamp || doc->GetPathName() != strPath;
                const bool bModified = doc->IsModified() != FALSE;
                if (bChanged && !bSaved && !bModified)
                    wrong.push_back(step.what + ": changed the project but did not mark it (" + a.text + ")");
                if (!bChanged && bModified && !bMarkedByMember)
                    wrong.push_back(step.what + ": marked the project but did not change it (" + a.text + ")");
                if (after.empty())
                    wrong.push_back(step.what + ": left a project that cannot be saved (" + a.text + ")");
                else if (after != before && !loads(after))
                    wrong.push_back(step.what + ": left a project whose file does not load (" + a.text + ")");
                // A model replacement that took place (its model may be the one there was) sets
                // the source of the next request; a call that was refused or failed does not.
                const bool bAnsweredTrue = a.hr == S_OK && a.result.vt == VT_BOOL && a.result.boolVal;
                if (!bChanged && !bAnsweredTrue && !(CModelSource() == source))
                    wrong.push_back(step.what + ": changed the model source of the next request, not the project (" + a.text + ")");
            }
            if (holds->Touch() != holds->Count()) wrong.push_back(step.what + ": an object a script holds went");
        }
        // Each call meets the project as saved: one that a call changed or marked is opened again.
        if (bChanged) changing.push_back(step.what);
        if (bChanged || doc->IsModified()) reopen(step.what);
    }
    for (const std::string& s : wrong) ADD_FAILURE() << s;
    // The walk reaches the members that change the project.
    EXPECT_GE(changing.size(), 20u);
    EXPECT_GT(steps.size(), 300u);
    std::string list;
    for (const std::string& s : changing) list += " " + s;
    std::printf("%zu calls; %zu changed the project:%s\n", steps.size(), changing.size(), list.c_str());
}

// A text with a NUL character inside (the caller clears the argument after the call).
VARIANT ArgWithNul(const char16_t* text, UINT nLength) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocStringLen(text, nLength);
    return v;
}

// The members a script changes the project with, each from a saved project: the document is
// modified after it, and it reads back. Refused calls and reads leave it as it was.
TEST_F(AutomationChangeWatch, TheMembersOfAScriptMarkTheProjectAndRefusalsAndReadsDoNot) {
    Prepare("named");
    ASSERT_FALSE(project->IsTargetSubsystem("WALL"));
    struct Case {
        const char* what;
        bool bModel;  // on the model, else on the project
        const char* member;
        std::function<std::vector<VARIANT>()> args;
        bool bPut;
        WORD wCode;  // 0: answered
        const char* named;  // what the refusal names
        std::function<bool()> holds;
        bool bMarks;
    };
    const Case cases[] = {
        {"model.UpdateTotalDlf(ROOM, 0, 0.0234)", true, "UpdateTotalDlf", [] { return std::vector<VARIANT>{Arg("ROOM"), ArgLong(0), Arg(0.0234)}; },
         false, 0, nullptr, [&] { return model->GetTotalDlf("ROOM-", 0) == 0.0234; }, true},
        {"model.UpdateDirectClf(FLOOR, WALL, 0, 0.0123)", true, "UpdateDirectClf",
         [] { return std::vector<VARIANT>{Arg("FLOOR"), Arg("WALL"), ArgLong(0), Arg(0.0123)}; }, false, 0, nullptr,
         [&] { return model->GetDirectClf("FLOOR-F", "WALL-F", 0) == 0.0123; }, true},
        {"model.InitClf(0.01, True)", true, "InitClf", [] { return std::vector<VARIANT>{Arg(0.01), ArgBool(true)}; }, false, 0,
         nullptr, [&] { return model->GetDirectClf("FLOOR-F", "WALL-F", 0) == 0.01; }, true},
        {"project.AddTargetSubsystem(WALL)", false, "AddTargetSubsystem", [] { return std::vector<VARIANT>{Arg("WALL")}; }, false, 0,
         nullptr, [&] { return project->IsTargetSubsystem("WALL") != FALSE; }, true},
        {"model.Name = Renamed", true, "Name", [] { return std::vector<VARIANT>{Arg("Renamed")}; }, true, 0, nullptr,
         [&] { return model->GetName() == "Renamed"; }, true},
        {"project.AddTargetSubsystem of a name the project lacks", false, "AddTargetSubsystem",
         [] { return std::vector<VARIANT>{Arg("CEILING")}; }, false, kDispErrBadValue, "1",
         [&] { return !project->IsTargetSubsystem("CEILING"); }, false},
        {"project.AddTargetSubsystem of a name with a NUL", false, "AddTargetSubsystem",
         [] { return std::vector<VARIANT>{ArgWithNul(u"WALL\0X", 6)}; }, false, kAfxDispErrBadArgument, "AddTargetSubsystem",
         [&] { return !project->IsTargetSubsystem("WALL"); }, false},
        {"model.Name = a name with a NUL", true, "Name", [] { return std::vector<VARIANT>{ArgWithNul(u"A\0B", 3)}; }, true,
         kAfxDispErrBadArgument, "Name", [&] { return model->GetName() != "A"; }, false},
        {"model.InitClf of a negative loss factor", true, "InitClf", [] { return std::vector<VARIANT>{Arg(-0.01), ArgBool(true)}; },
         false, kDispErrRange, "Argument 1", [&] { return model->GetDirectClf("FLOOR-F", "WALL-F", 0) > 0.0; }, false},
        {"model.GetTotalDlf(ROOM, 0)", true, "GetTotalDlf", [] { return std::vector<VARIANT>{Arg("ROOM"), ArgLong(0)}; }, false, 0,
         nullptr, [] { return true; }, false},
    };
    for (const Case& c : cases) {
        Reopen();
        CCmdTarget* target = c.bModel ? static_cast<CCmdTarget*>(model) : project;
        std::vector<VARIANT> args = c.args();
        CAnswer a;
        {
            CQuietScope quiet;
            a = Call(target->GetIDispatch(FALSE), AfxGetDispIdOfName(target, c.member),
                     c.bPut ? DISPATCH_PROPERTYPUT : DISPATCH_METHOD | DISPATCH_PROPERTYGET, args);
        }
        for (VARIANT& v : args) VariantClear(&v);
        if (c.wCode) {
            EXPECT_EQ(a.hr, DISP_E_EXCEPTION) << c.what;
            EXPECT_EQ(a.wCode, c.wCode) << c.what << ": " << a.text;
            EXPECT_NE(a.text.find(c.named), std::string::npos) << c.what << ": " << a.text;
        } else {
            EXPECT_EQ(a.hr, S_OK) << c.what << ": " << a.text;
        }
        EXPECT_TRUE(c.holds()) << c.what;
        EXPECT_EQ(doc->IsModified() != FALSE, c.bMarks) << c.what;
    }
}

// A change made through automation is not dropped: a watched program's Quit refuses while it is
// unsaved, closing the project asks whether to save it, and Quit(True) saves it.
TEST_F(AutomationChangeWatch, AChangeMadeThroughAutomationIsKeptByQuitAndAskedForAtClose) {
    Prepare("quit");
    auto* frame = new CMainFrame;
    ASSERT_TRUE(frame->LoadFrame(kMainFrameResource, WS_OVERLAPPEDWINDOW));
    CWnd* pOldMain = theApp.m_pMainWnd;
    theApp.m_pMainWnd = frame;
    const BOOL bWasInteractive = theApp.IsInteractive();
    theApp.SetInteractive(TRUE);
    CCmdTarget* pOldProxy = theApp.GetAppProxy();
    auto* app = new CAppProxy;
    // The program's close gives back the application object's reference (RevokeAppObject); the
    // test keeps one of its own until it is done.
    app->ExternalAddRef();
    IDispatch* pApp = app->GetIDispatch(FALSE);
    auto change = [&] {
        std::vector<VARIANT> args = {Arg("ROOM"), ArgLong(0), Arg(0.0234)};
        CAnswer a = Call(model->GetIDispatch(FALSE), AfxGetDispIdOfName(model, "UpdateTotalDlf"), DISPATCH_METHOD, args);
        for (VARIANT& v : args) VariantClear(&v);
        ASSERT_EQ(a.hr, S_OK) << a.text;
    };
    change();
    // Quit of a watched program keeps the unsaved change.
    CAnswer refused = Call(pApp, AfxGetDispIdOfName(app, "Quit"), DISPATCH_METHOD);
    EXPECT_EQ(refused.wCode, kDispErrUnsavedProject) << refused.text;
    EXPECT_TRUE(frame->GetSafeHwnd());
    // Closing the project asks (answered No: the change stays unsaved in memory).
    host.AnswerMessageBox(IDNO);
    EXPECT_TRUE(doc->SaveModified());
    ASSERT_EQ(host.MessageBoxes().size(), 1u);
    EXPECT_NE(host.MessageBoxes()[0].text.Find("two_plates_room_acquired"), -1) << host.MessageBoxes()[0].text;
    // Quit(True) saves the change, then the program closes.
    const HWND hFrame = frame->GetSafeHwnd();
    CAnswer saved = Call(pApp, AfxGetDispIdOfName(app, "Quit"), DISPATCH_METHOD, {ArgBool(true)});
    EXPECT_EQ(saved.hr, S_OK) << saved.text;
    EXPECT_FALSE(::IsWindow(hFrame));
    m_docs.clear();
    doc = nullptr;
    model = nullptr;
    app->ExternalRelease();
    theApp.SetAppProxy(pOldProxy);
    theApp.m_pMainWnd = pOldMain;
    theApp.SetInteractive(bWasInteractive);
    // The file holds it.
    Open();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->GetTotalDlf("ROOM-", 0), 0.0234);
    EXPECT_FALSE(doc->IsModified());
}

}  // namespace AutomationChangeWatchTest_cpp
