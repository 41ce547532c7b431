/*
 * Drives the platform's message boxes, common dialogs, clipboard, wait cursor, keyboard hooks and
 * tool tips with a CScriptedHost standing in for the desktop. A test first queues the user's
 * answers on the host, then makes the call under test, and then reads back what the host recorded.
 * Since a modal call takes its answers while it runs, they must be queued before it, in the order
 * the dialogs will ask for them. One further test scans the sources of the window system for
 * toolkit headers.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>

#include "platform/base/GlobalMemory.h"
#include "platform/base/Path.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/UiHost.h"
#include "platform/ui/Wnd.h"
#include "support/ScriptedHost.h"

namespace {

TEST(MessageBoxes, ButtonSetsIconsAndAnswers) {
    CScriptedHost host;
    // An answer given with a text goes to a box whose message contains that text; the two without
    // one are used in the order queued, so "Busy." gets IDRETRY and "Done." gets IDOK.
    host.AnswerMessageBox("save", IDNO);
    host.AnswerMessageBox(IDRETRY);
    host.AnswerMessageBox(IDOK);
    EXPECT_EQ(IDNO, AfxMessageBox("Do you want to save?", MB_YESNOCANCEL | MB_ICONQUESTION));
    EXPECT_EQ(IDRETRY, AfxMessageBox("Busy.", MB_RETRYCANCEL | MB_ICONWARNING));
    CWnd w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, "w", WS_OVERLAPPED, CRect(0, 0, 10, 10), nullptr, 0));
    EXPECT_EQ(IDOK, w.MessageBox("Done.", "Title", MB_OK | MB_ICONINFORMATION));
    auto boxes = host.MessageBoxes();
    ASSERT_EQ(3u, boxes.size());
    EXPECT_EQ(CString("KELVOR2"), boxes[0].caption);  // the program's title by default
    // The host records the type whole, button set and icon bits together, so the comparison needs
    // both flags.
    EXPECT_EQ(static_cast<UINT>(MB_YESNOCANCEL | MB_ICONQUESTION), boxes[0].type);
    EXPECT_EQ(CString("Title"), boxes[2].caption);
}

TEST(MessageBoxes, AskedFromAWorkerAreShownOnTheUiThread) {
    CScriptedHost host;
    host.AnswerMessageBox("from worker", IDYES);
    // Zero means no answer yet. That works because IDYES, the expected result, is not zero.
    std::atomic<int> result{0};
    std::thread worker([&] { result = AfxMessageBox("Asked from worker.", MB_YESNO); });
    auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // This thread has to pump while it waits: the worker stays inside AfxMessageBox until its box
    // has been shown and answered here, so joining it straight away would leave both threads
    // waiting. The steady clock keeps the limit independent of changes to the system time.
    while (result == 0 && std::chrono::steady_clock::now() < limit) {
        AfxPumpMessages();
        std::this_thread::yield();
    }
    worker.join();
    EXPECT_EQ(IDYES, result.load());
}

// Gives a test a folder that already holds a one-byte existing.xls. The folder is not removed when
// the object goes.
class TempFolder {
public:
    TempFolder() {
        path = PathJoin(GetPrivateTempFolder(), "uifiles");
        CreateFolderTree(path);
        // The stream is a temporary, so the file is written and closed by the end of this
        // statement, before a dialog looks for it.
        std::ofstream(PathJoin(path, "existing.xls").GetString()) << "x";
    }
    CString path;
};

TEST(FileDialogs, FiltersDefaultExtensionAndTheOverwritePrompt) {
    CScriptedHost host;
    TempFolder tmp;
    // Filters are pairs of label and pattern divided by "|", and "||" ends the list; this string
    // therefore gives the two filters checked below.
    CFileDialog dlg(FALSE, "xls", "book", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                    "Excel File (*.xls)|*.xls|All Files (*.*)|*.*||");
    dlg.m_ofn.lpstrTitle = "Export";
    dlg.m_ofn.lpstrInitialDir = tmp.path;
    // The first answer names an existing file; the user refuses to replace it and picks another.
    host.AnswerFileDialog({PathJoin(tmp.path, "existing")});
    // The prompt appears only because the default extension is added before the file is looked up:
    // "existing" becomes "existing.xls", which is there. IDNO returns the user to the file dialog
    // within the same DoModal.
    host.AnswerMessageBox("already exists", IDNO);
    // The second argument is the filter the user leaves selected, and it comes back in
    // nFilterIndex. Although that filter is *.*, "fresh" still gets the default extension xls.
    host.AnswerFileDialog({PathJoin(tmp.path, "fresh")}, 2);
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(PathJoin(tmp.path, "fresh.xls"), dlg.GetPathName());
    EXPECT_EQ(CString("fresh.xls"), dlg.GetFileName());
    EXPECT_EQ(CString("xls"), dlg.GetFileExt());
    EXPECT_EQ(CString("fresh"), dlg.GetFileTitle());
    EXPECT_EQ(2u, dlg.m_ofn.nFilterIndex);
    auto shown = host.FileDialogs();
    ASSERT_EQ(2u, shown.size());
    EXPECT_FALSE(shown[0].bOpenFileDialog);
    EXPECT_EQ(CString("Export"), shown[0].strTitle);
    EXPECT_EQ(CString("book"), shown[0].strFileName);
    EXPECT_EQ(CString("xls"), shown[0].strDefExt);
    ASSERT_EQ(2u, shown[0].filters.size());
    EXPECT_EQ(CString("Excel File (*.xls)"), shown[0].filters[0].first);
    EXPECT_EQ(CString("*.*"), shown[0].filters[1].second);
    // The second showing starts from the refused name, extension included, and not from the "book"
    // given to the constructor.
    EXPECT_EQ(CString("existing.xls"), shown[1].strFileName);
}

TEST(FileDialogs, OpenChecksAndMultipleSelection) {
    CScriptedHost host;
    TempFolder tmp;
    std::ofstream(PathJoin(tmp.path, "b.dat").GetString()) << "y";
    {
        CFileDialog dlg(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, "DAT file|*.dat|All Files|*.*||");
        // One DoModal uses up all three answers: the missing file is chosen, the resulting message
        // is dismissed, and the dialog shown again is cancelled.
        host.AnswerFileDialog({PathJoin(tmp.path, "missing.dat")});
        host.AnswerMessageBox("File not found.", IDOK);
        host.CancelFileDialog();
        EXPECT_EQ(IDCANCEL, dlg.DoModal());
    }
    {
        // The dialog writes the chosen names into this buffer through a plain pointer, so the
        // buffer is declared first and outlives the dialog.
        std::vector<char> buffer(2048, '\0');
        CFileDialog dlg(TRUE, nullptr, nullptr, OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_EXPLORER);
        dlg.m_ofn.lpstrFile = buffer.data();
        dlg.m_ofn.nMaxFile = static_cast<DWORD>(buffer.size());
        host.AnswerFileDialog({PathJoin(tmp.path, "existing.xls"), PathJoin(tmp.path, "b.dat")});
        ASSERT_EQ(IDOK, dlg.DoModal());
        // GetNextPathName moves pos on and makes it null after the last name, which ends the loop.
        POSITION pos = dlg.GetStartPosition();
        std::vector<CString> got;
        while (pos) got.push_back(dlg.GetNextPathName(pos));
        // The extra parentheses keep the preprocessor from splitting the braced list at its commas
        // into several macro arguments.
        EXPECT_EQ((std::vector<CString>{PathJoin(tmp.path, "existing.xls"), PathJoin(tmp.path, "b.dat")}), got);
    }
    {
        // A name buffer too small: the dialog fails as on Windows, with the reason.
        char small[8] = {};
        // The file name alone has 12 characters, so no path ending in it can fit into 8 bytes.
        CFileDialog dlg(TRUE);
        dlg.m_ofn.lpstrFile = small;
        dlg.m_ofn.nMaxFile = sizeof small;
        host.AnswerFileDialog({PathJoin(tmp.path, "existing.xls")});
        EXPECT_EQ(IDCANCEL, dlg.DoModal());
        // DoModal returns IDCANCEL for a failure as well as for a cancelled dialog; only the
        // extended error tells them apart.
        EXPECT_EQ(static_cast<DWORD>(FNERR_BUFFERTOOSMALL), CommDlgExtendedError());
    }
}

// A dialog given no folder starts in the one set (the project's), then where the last one ended;
// a dialog with a folder of its own keeps it.
TEST(FileDialogs, WithoutAFolderOfItsOwnADialogStartsInTheProgramsFolder) {
    CScriptedHost host;
    TempFolder project, other;
    AfxSetFileDialogFolder(project.path);
    {
        CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY);
        // Accepting a file in the other folder is what moves the starting folder for the next
        // dialog that names none.
        host.AnswerFileDialog({PathJoin(other.path, "existing.xls")});
        ASSERT_EQ(IDOK, dlg.DoModal());
    }
    {
        CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY);
        host.CancelFileDialog();
        EXPECT_EQ(IDCANCEL, dlg.DoModal());
    }
    {
        CFileDialog dlg(FALSE, nullptr, "book.xls", OFN_HIDEREADONLY);
        dlg.m_ofn.lpstrInitialDir = project.path;
        host.CancelFileDialog();
        EXPECT_EQ(IDCANCEL, dlg.DoModal());
    }
    const auto shown = host.FileDialogs();
    ASSERT_EQ(3u, shown.size());
    EXPECT_EQ(project.path, shown[0].strInitialDir);
    EXPECT_EQ(other.path, shown[1].strInitialDir);
    EXPECT_EQ(project.path, shown[2].strInitialDir);
    // The folder is set through a free function and not on a dialog, so it is cleared here to keep
    // it from reaching later tests.
    AfxSetFileDialogFolder(nullptr);
}

TEST(HostServices, FolderColourFontClipboardWaitCursorAndBeep) {
    CScriptedHost host;
    TempFolder tmp;
    // The variable serves both ways: its value is the folder the dialog starts in, and on success
    // it receives the choice, here without the trailing slash of the answer.
    CString folder = "/nowhere";
    host.AnswerFolder(tmp.path + "/");
    EXPECT_TRUE(AfxBrowseForFolder(nullptr, "Select Folder To Export:", folder));
    EXPECT_EQ(tmp.path, folder);
    EXPECT_EQ(CString("/nowhere"), host.Folders().at(0).strInitialFolder);
    host.CancelFolder();
    EXPECT_FALSE(AfxBrowseForFolder(nullptr, "again", folder));

    CColorDialog colour(RGB(1, 2, 3));
    host.AnswerColor(RGB(0, 128, 128));
    ASSERT_EQ(IDOK, colour.DoModal());
    EXPECT_EQ(RGB(0, 128, 128), colour.GetColor());

    LOGFONT lf{};
    // A negative height is the character height in pixels. At 96 pixels per inch, 12 pixels are 12
    // * 72 / 96 = 9 points, and GetSize reports tenths of a point, hence 90 below.
    lf.lfHeight = -12;
    lf.lfWeight = 700;
    std::strcpy(lf.lfFaceName, "Arial");
    CFontDialog font;
    host.AnswerFont(lf, RGB(255, 0, 0));
    ASSERT_EQ(IDOK, font.DoModal());
    EXPECT_EQ(CString("Arial"), font.GetFaceName());
    EXPECT_EQ(90, font.GetSize());
    EXPECT_TRUE(font.IsBold());
    EXPECT_EQ(RGB(255, 0, 0), font.GetColor());

    // Clipboard text through global memory blocks, as the program copies tables.
    ASSERT_TRUE(OpenClipboard(nullptr));
    // The clipboard can be held only once at a time, so a second open fails until CloseClipboard.
    EXPECT_FALSE(OpenClipboard(nullptr));
    EXPECT_TRUE(EmptyClipboard());
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 16);
    std::strcpy(static_cast<char*>(GlobalLock(h)), "a\tb\r\n");
    GlobalUnlock(h);
    // Once SetClipboardData succeeds the block belongs to the clipboard, so the test must not free
    // it.
    EXPECT_NE(nullptr, SetClipboardData(CF_TEXT, h));
    EXPECT_TRUE(CloseClipboard());
    EXPECT_EQ(CString("a\tb\r\n"), host.Clipboard());
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    // The handle still belongs to the clipboard: it is locked to read the text and unlocked again,
    // but not freed.
    HANDLE got = GetClipboardData(CF_TEXT);
    ASSERT_NE(nullptr, got);
    EXPECT_STREQ("a\tb\r\n", static_cast<const char*>(GlobalLock(static_cast<HGLOBAL>(got))));
    GlobalUnlock(static_cast<HGLOBAL>(got));
    CloseClipboard();
    host.FailClipboard(true);
    EXPECT_FALSE(OpenClipboard(nullptr));
    host.FailClipboard(false);

    EXPECT_FALSE(AfxIsWaitCursor());
    // Leaving by an exception checks that the wait cursor goes with the destructor of the outer
    // object, without an explicit restore.
    try {
        CWaitCursor outer;
        {
            CWaitCursor inner;
            EXPECT_TRUE(host.IsWaitCursorShown());
        }
        EXPECT_TRUE(host.IsWaitCursorShown());
        throw std::runtime_error("escapes");
    } catch (std::exception&) {
    }
    EXPECT_FALSE(host.IsWaitCursorShown());
    // Nested cursors change the display only at the outermost level: one change to show it and one
    // to hide it, not four.
    EXPECT_EQ(2, host.WaitCursorChanges());

    MessageBeep(MB_ICONWARNING);
    EXPECT_EQ(1, host.Beeps());
}

} // namespace

#include <filesystem>
#include <regex>

#include "platform/ui/Dialog.h"
#include "platform/ui/ToolTipCtrl.h"

namespace {

TEST(WindowSystem, IncludesNoToolkitHeader) {
    // The names must follow the opening quote or bracket directly. "Q" plus any letter counts as a
    // toolkit header, so a file included as "Queue.h" would be reported too, while
    // "platform/ui/MessageQueue.h" is not.
    const std::regex toolkit(R"(#\s*include\s*[<"](Q[A-Za-z]|qt|gtk|gdk|X11/|xcb|wx/|SDL))");
    int files = 0;
    for (auto& e : std::filesystem::recursive_directory_iterator((std::string(KV_SOURCE_DIR) + "/src/platform/ui").c_str())) {
        if (!e.is_regular_file()) continue;
        std::ifstream in(e.path());
        std::string line;
        while (std::getline(in, line)) EXPECT_FALSE(std::regex_search(line, toolkit)) << e.path() << ": " << line;
        ++files;
    }
    // Guards against a scan that passes because it found hardly any files to read.
    EXPECT_GT(files, 20);
}

// A hook procedure is a plain function without a context argument, so its count is kept in a
// global.
int g_hookKeys = 0;
LRESULT KeyHook(int nCode, WPARAM wParam, LPARAM lParam) {
    ++g_hookKeys;
    // A nonzero result stops the key from reaching its window; zero lets it through.
    return wParam == VK_F9;  // discards F9
}

class CTipOwner : public CWnd {
public:
    afx_msg void OnNeedText(NMHDR* pNMHDR, LRESULT*) {
        auto* di = reinterpret_cast<NMTTDISPINFO*>(pNMHDR);
        // The text is handed over by pointer and read after the handler returns. A string literal
        // lasts that long; a local buffer would not. The cast is needed because the field is not
        // const.
        di->lpszText = const_cast<LPSTR>("from owner");
    }
    afx_msg void OnKeyDown(UINT nChar, UINT, UINT) { keys.push_back(nChar); }
    std::vector<UINT> keys;
    DECLARE_MESSAGE_MAP()
};

// The id 5 in the notify entry has to match the id given to AddTool for the owner's tool, or the
// request for its text would not reach OnNeedText.
BEGIN_MESSAGE_MAP(CTipOwner, CWnd)
    ON_NOTIFY(TTN_GETDISPINFO, 5, &CTipOwner::OnNeedText)
    ON_WM_KEYDOWN()
END_MESSAGE_MAP()

TEST(WindowSystem, KeyboardHooksAndToolTips) {
    CScriptedHost host;
    CTipOwner owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 100, 100), nullptr, 0));
    HHOOK hook = SetWindowsHookEx(WH_KEYBOARD, KeyHook, nullptr, 0);
    ASSERT_NE(nullptr, hook);
    // Posted keys only wait in the queue; the hook and the window see them when AfxPumpMessages
    // runs. The hook then counts both, but only Q arrives at the owner.
    owner.PostMessage(WM_KEYDOWN, VK_F9);
    owner.PostMessage(WM_KEYDOWN, 'Q');
    AfxPumpMessages();
    EXPECT_EQ(2, g_hookKeys);
    EXPECT_EQ((std::vector<UINT>{'Q'}), owner.keys);
    EXPECT_TRUE(UnhookWindowsHookEx(hook));
    owner.PostMessage(WM_KEYDOWN, VK_F9);
    AfxPumpMessages();
    EXPECT_EQ(2, g_hookKeys);
    // With the hook removed, F9 is delivered: the owner now has Q and F9, while the hook's count
    // stays at 2.
    EXPECT_EQ(2u, owner.keys.size());

    CToolTipCtrl tips;
    ASSERT_TRUE(tips.Create(&owner));
    CWnd button;
    ASSERT_TRUE(button.Create(WC_BUTTON, "b", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &owner, 3));
    tips.AddTool(&button, "Press me");
    // LPSTR_TEXTCALLBACK stores no text. The control asks the owner with TTN_GETDISPINFO each time
    // the text is wanted.
    tips.AddTool(&owner, LPSTR_TEXTCALLBACK, nullptr, 5);
    EXPECT_EQ(2, tips.GetToolCount());
    EXPECT_EQ(CString("Press me"), tips.GetToolText(&button));
    EXPECT_EQ(CString("from owner"), tips.GetToolText(&owner, 5));
    tips.UpdateTipText("Changed", &button);
    EXPECT_EQ(CString("Changed"), tips.GetToolText(&button));
    // What the host shows on a window: the tip of a whole-window tool of an active tool tip
    // control; a tool with an id of its own is a part of its window, a gone control has none.
    EXPECT_EQ(CString("Changed"), AfxGetToolTipText(&button));
    EXPECT_EQ(CString(), AfxGetToolTipText(&owner));
    tips.Activate(FALSE);
    EXPECT_EQ(CString(), AfxGetToolTipText(&button));
    // Switched on again first, so that the empty text after DestroyWindow comes from the missing
    // control and not from its being inactive.
    tips.Activate(TRUE);
    tips.DestroyWindow();
    EXPECT_EQ(CString(), AfxGetToolTipText(&button));
    EXPECT_EQ(CWnd::wndTop.m_hWnd, HWND_TOP);
    // wndTop wraps the special value HWND_TOP rather than a real window. The flags make the call
    // ignore the zero position and size, so only the stacking order is affected.
    EXPECT_TRUE(owner.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
}

} // namespace
