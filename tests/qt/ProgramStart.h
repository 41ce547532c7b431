// Starting the program in a Qt host test as main() starts it.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/AppSystemContext.h"
#include "app/MainFrm.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/UserInput.h"
#include "solver/ASEAModelData.h"
#include "QtTestSupport.h"

// Runs `kelvor2 [project]` in this process, waits until the main frame is shown and sends the
// splash away with a key, as a user does. Null when the program did not start.
inline CMainFrame* StartProgram(const std::string& project = {}) {
    char name[] = "kelvor2";
    std::string arg = project;
    char* argv[] = {name, arg.data(), nullptr};
    theApp.SetCommandLine(project.empty() ? 1 : 2, argv);
    if (!theApp.InitInstance()) return nullptr;
    auto* frame = dynamic_cast<CMainFrame*>(static_cast<CWnd*>(theApp.m_pMainWnd));
    if (!frame) return nullptr;
    QWidget* top = KvQtWidget(frame)->window();
    if (!kvqttest::WaitUntil([&] { return top->isVisible(); })) return nullptr;
    AfxUserKey(frame, 'A');
    AfxPumpMessages();
    return frame;
}

// Ends the program as the user closes its main window, the open project closed without the
// question whether to save it, which no one would answer; what the program's run returns.
inline int CloseProgram(CMainFrame* frame) {
    if (CDocument* pOpen = theApp.GetMainDocument()) pOpen->SetModifiedFlag(FALSE);
    frame->PostMessage(WM_CLOSE);
    return theApp.Run();
}

// Makes the project at path from examples/two_plates_room.ntf, as File > New with that model
// does; the program's main document, or null. A project an earlier test left modified is closed
// without the question whether to save it, which no one would answer.
inline COrvaneDoc* NewExampleProject(const std::string& path) {
    if (CDocument* pOpen = theApp.GetMainDocument()) pOpen->SetModifiedFlag(FALSE);
    CPresetModelSource source;
    source.strPath = (std::string(KV_SOURCE_DIR) + "/examples/two_plates_room.ntf").c_str();
    CAppSystemContext::Get().SetPresetModelSource(source);
    theApp.NewProjectFromFile(path.c_str(), source.strPath, 0, 0);
    CAppSystemContext::Get().ClearPresetModelSource();
    return dynamic_cast<COrvaneDoc*>(theApp.GetMainDocument());
}

// Copies examples/two_plates_room_measured.orv into a new folder of the temporary folder (named
// from the pattern, ending in "XXXXXX") and runs `kelvor2 <copy>`; null when it did not start.
inline CMainFrame* StartProgramOnMeasuredExample(const char* folderPattern) {
    std::string dir = (std::filesystem::temp_directory_path() / folderPattern).string();
    if (!::mkdtemp(dir.data())) return nullptr;
    const std::filesystem::path example = std::filesystem::path(KV_SOURCE_DIR) / "examples" / "two_plates_room_measured.orv";
    std::filesystem::copy_file(example, dir + "/measured.orv");
    return StartProgram(dir + "/measured.orv");
}
