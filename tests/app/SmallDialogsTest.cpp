// The small generic dialogs: the progress window's time caption and cancel, the folder browser
// and the multi-select file dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "app/DlgProgress.h"
#include "platform/base/Time.h"
#include "platform/ui/UserInput.h"
#include "platform/ui/Wnd.h"
#include "support/ScriptedHost.h"

namespace {

CString Text_SmallDialogs(UINT nID) {
    CString s;
    s.LoadString(nID);
    return s;
}

class CProgressOwner : public CWnd {
public:
    int cancels = 0;
    LPARAM lastLParam = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_PROGRESS_CANCEL) {
            ++cancels;
            lastLParam = lParam;
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

struct ProgressEnv {
    CScriptedHost host;
    CProgressOwner owner;
    LONGLONG now = 1'700'000'000;
    ProgressEnv() {
        AfxSetTimeClock([this] { return now; });
        EXPECT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
    }
    ~ProgressEnv() {
        CDlgProgress::CloseInstance();
        AfxSetTimeClock({});
    }
    CString Title(CDlgProgress* p) {
        CString s;
        p->GetWindowText(s);
        return s;
    }
};

TEST(DlgProgress, TimeCaptionFromAFixedClock) {
    ProgressEnv e;
    CDlgProgress* p = CDlgProgress::ShowInstance(&e.owner);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(CDlgProgress::ShowInstance(&e.owner), p);
    EXPECT_EQ(CDlgProgress::GetInstance(), p);
    const CString initial = e.Title(p);
    p->Begin(0, 100, 1);
    // At the start position no caption is written.
    EXPECT_EQ(p->CheckCancel(), 0);
    EXPECT_EQ(e.Title(p), initial);
    for (int i = 0; i < 24; ++i) p->StepIt();
    e.now += 50;
    p->StepIt();
    EXPECT_EQ(p->GetSecondsPerStep(), 2);
    EXPECT_EQ(p->GetRemainingSeconds(), 150);
    CString expected;
    expected.Format(CDlgProgress::IDS_TIME_CAPTION, 0, 2, 0, 0, 0, 0);
    EXPECT_EQ(e.Title(p), expected);
    EXPECT_EQ(expected, "Remaining 0 h 02 min 00 s - elapsed 0 h 00 min 00 s");
    // An hour and a quarter later at 50 of 100: the elapsed time wraps its hours at 24.
    e.now += 25 * 3600 + 15 * 60 - 50;
    for (int i = 0; i < 25; ++i) p->StepIt();
    expected.Format(CDlgProgress::IDS_TIME_CAPTION, 25, 15, 0, 1, 15, 0);
    EXPECT_EQ(e.Title(p), expected);
}

TEST(DlgProgress, CancelKeepsTheWindowAndIsReportedOnce) {
    ProgressEnv e;
    CDlgProgress* p = CDlgProgress::ShowInstance(&e.owner);
    ASSERT_NE(p, nullptr);
    p->Begin(0, 10, 1);
    // Escape does not cancel.
    MSG esc{};
    esc.hwnd = p->m_hWnd;
    esc.message = WM_KEYDOWN;
    esc.wParam = VK_ESCAPE;
    EXPECT_TRUE(p->PreTranslateMessage(&esc));
    EXPECT_EQ(p->CheckCancel(), 0);

    CScriptedHost::Click(*p, IDCANCEL);
    EXPECT_EQ(e.owner.cancels, 1);
    EXPECT_EQ(e.owner.lastLParam, CDlgProgress::IDD);
    EXPECT_EQ(e.Title(p), Text_SmallDialogs(CDlgProgress::IDS_CANCELLING));
    // Steps go on; the title keeps the cancelling text.
    e.now += 10;
    p->StepIt();
    p->StepIt();
    EXPECT_EQ(e.Title(p), Text_SmallDialogs(CDlgProgress::IDS_CANCELLING));
    e.host.AnswerMessageBox(Text_SmallDialogs(CDlgProgress::IDS_CANCELLED), IDOK);
    EXPECT_EQ(p->CheckCancel(), 1);
    EXPECT_EQ(p->CheckCancel(), 0);
    EXPECT_EQ(e.host.MessageBoxes().size(), 1u);
    EXPECT_EQ(CDlgProgress::GetInstance(), p);
    EXPECT_TRUE(::IsWindow(p->m_hWnd));
    CDlgProgress::CloseInstance();
    EXPECT_EQ(CDlgProgress::GetInstance(), nullptr);
}

TEST(DlgProgress, MessageLinesTwoAndThreeAreCut) {
    ProgressEnv e;
    CDlgProgress* p = CDlgProgress::ShowInstance(&e.owner);
    ASSERT_NE(p, nullptr);
    const std::string longText(80, 'x');
    p->SetMessage(longText.c_str(), TRUE);
    p->SetMessage2(longText.c_str(), TRUE);
    p->SetMessage3("short");
    CString s1, s2, s3;
    p->GetDlgItemText(CDlgProgress::IDC_MESSAGE1, s1);
    p->GetDlgItemText(CDlgProgress::IDC_MESSAGE2, s2);
    p->GetDlgItemText(CDlgProgress::IDC_MESSAGE3, s3);
    EXPECT_EQ(s1.GetLength(), 80);
    EXPECT_EQ(s2.GetLength(), 60);
    EXPECT_EQ(s3, "short");
    // A window destroyed another way forgets the instance too.
    p->DestroyWindow();
    EXPECT_EQ(CDlgProgress::GetInstance(), nullptr);
}

}  // namespace

// ---- folder browser, multi-select file dialog, window capture ---------------------------------

#include "app/BrowseDir.h"
#include "app/DlgWndCapture.h"
#include "core/SoundClips.h"
#include "platform/audio/AudioSink.h"
#include "platform/ui/CommonDialogs.h"

namespace {

TEST(BrowseDir, ResultFollowsTheChoice) {
    CScriptedHost host;
    char tmpl[] = "/tmp/kv-browse-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const CString folder = tmpl;
    // An initial folder far longer than a path buffer reaches the browser whole.
    const std::string longInitial = "/tmp/" + std::string(600, 'x');
    host.AnswerFolder(folder);
    CString result = "old";
    EXPECT_TRUE(CBrowseDir::BrowseForFolder(result, "Pick", nullptr, nullptr, longInitial.c_str()));
    EXPECT_EQ(result, folder);
    ASSERT_EQ(host.Folders().size(), 1u);
    EXPECT_EQ(host.Folders()[0].strInitialFolder, longInitial.c_str());
    EXPECT_TRUE(host.Folders()[0].nFlags & BIF_RETURNONLYFSDIRS);

    // A choice that is no folder leaves the result; Cancel empties it.
    host.AnswerFolder(folder + "/missing");
    EXPECT_FALSE(CBrowseDir::BrowseForFolder(result, "Pick", nullptr));
    EXPECT_EQ(result, folder);
    host.CancelFolder();
    EXPECT_FALSE(CBrowseDir::BrowseForFolder(result, "Pick", nullptr));
    EXPECT_TRUE(result.IsEmpty());
    ::rmdir(tmpl);
}

TEST(MultiFileDialog, EveryChosenPathInOrder) {
    CScriptedHost host;
    host.AnswerFileDialog({"/data/b.txt", "/data/a.txt", "/data/c.txt"});
    CMultiFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT, "Text (*.txt)|*.txt||");
    ASSERT_EQ(dlg.DoModal(), IDOK);
    std::vector<CString> got;
    for (POSITION pos = dlg.GetPaths().GetHeadPosition(); pos;) got.push_back(dlg.GetPaths().GetNext(pos));
    EXPECT_EQ(got, (std::vector<CString>{"/data/b.txt", "/data/a.txt", "/data/c.txt"}));
    // Cancel keeps the list.
    host.CancelFileDialog();
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.GetPaths().GetCount(), 3);

    struct Case {
        const char* in;
        const char* out;
    };
    for (const Case& c : {Case{"C:\\\\data.txt", "C:\\data.txt"}, Case{"C:\\data.txt", "C:\\data.txt"},
                          Case{"C:\\\\", "C:\\\\"}, Case{"/home/a\\\\b", "/home/a\\\\b"}, Case{"", ""}})
        EXPECT_EQ(CMultiFileDialog::FixDriveRoot(c.in), c.out) << c.in;
}

// A host whose window pictures are known: pixel (x, y) of a window is x * 1000 + y.
class CPicturingHost : public CScriptedHost {
public:
    BOOL GrabWindow(CWnd* pWnd, std::vector<DWORD>& pixels, int& cx, int& cy) override {
        CRect rc;
        pWnd->GetWindowRect(&rc);
        cx = rc.Width();
        cy = rc.Height();
        pixels.resize(static_cast<std::size_t>(cx) * cy);
        for (int y = 0; y < cy; y++)
            for (int x = 0; x < cx; x++) pixels[static_cast<std::size_t>(y) * cx + x] = static_cast<DWORD>(x * 1000 + y);
        return TRUE;
    }
};

// The sound output of the clips: what each clip wrote, told when it was closed.
struct CClipRecorder {
    struct CSink : IAudioSink {
        std::shared_ptr<CClipRecorder> owner;
        std::vector<short> frames;
        BOOL Open(int, int, int, int, int) override { return TRUE; }
        BOOL Write(const short* p, int n) override {
            frames.insert(frames.end(), p, p + 2 * n);
            return TRUE;
        }
        void Pause() override {}
        void Resume() override {}
        void Close() override {
            std::lock_guard<std::mutex> lock(owner->m);
            owner->clips.push_back(frames);
            owner->closed.notify_all();
        }
    };
    std::mutex m;
    std::condition_variable closed;
    std::vector<std::vector<short>> clips;
    int made = 0;
    // Waits for n clips to have been played; false after 10 s.
    bool WaitFor(std::size_t n) {
        std::unique_lock<std::mutex> lock(m);
        return closed.wait_for(lock, std::chrono::seconds(10), [&] { return clips.size() >= n; });
    }
};

TEST(DlgWndCapture, CopiesTheTargetToTheClipboard) {
    CPicturingHost host;
    auto recorder = std::make_shared<CClipRecorder>();
    SetClipOutput([recorder]() -> std::unique_ptr<IAudioSink> {
        recorder->made++;
        auto sink = std::make_unique<CClipRecorder::CSink>();
        sink->owner = recorder;
        return sink;
    });
    CWnd target;
    ASSERT_TRUE(target.CreateEx(0, nullptr, "Result window", WS_OVERLAPPED | WS_VISIBLE, CRect(10, 20, 130, 100), nullptr, 0));
    CDlgWndCapture* p = CDlgWndCapture::ShowInstance(nullptr);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(CDlgWndCapture::ShowInstance(nullptr), p);
    // Without a target nothing is copied.
    EXPECT_FALSE(p->Capture());
    p->SetTargetWindow(&target);
    CString title;
    p->GetDlgItemText(CDlgWndCapture::IDC_TARGET, title);
    EXPECT_EQ(title, "Result window");
    // The capture button: the window on the clipboard, and the capture's sound.
    CScriptedHost::Click(*p, CDlgWndCapture::IDC_CAPTURE);
    int cx = 0, cy = 0;
    std::vector<DWORD> image = host.ClipboardImage(cx, cy);
    EXPECT_EQ(cx, 120);
    EXPECT_EQ(cy, 80);
    ASSERT_EQ(image.size(), 120u * 80u);
    EXPECT_EQ(image[0], 0u);
    EXPECT_EQ(image[119 + 79 * 120], 119u * 1000 + 79);
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
    EXPECT_EQ(recorder->made, 1);
    ASSERT_TRUE(recorder->WaitFor(1));
    const std::vector<short> clip = MakeSoundClip(IDW_WINDOW_CAPTURED);
    ASSERT_FALSE(clip.empty());
    ASSERT_GE(recorder->clips[0].size(), clip.size());
    EXPECT_TRUE(std::equal(clip.begin(), clip.end(), recorder->clips[0].begin()));
    EXPECT_EQ(host.Beeps(), 0);
    // A window partly left of the screen: as much as the screen shows of it, from its own
    // top-left corner.
    target.MoveWindow(-40, 20, 120, 80);
    ASSERT_TRUE(p->Capture());
    image = host.ClipboardImage(cx, cy);
    EXPECT_EQ(cx, 80);
    ASSERT_EQ(image.size(), 80u * 80u);
    EXPECT_EQ(image[0], 0u);
    EXPECT_EQ(image[79], 79u * 1000);
    // The sound switch off: no sound.
    CScriptedHost::SetCheck(*p, CDlgWndCapture::IDC_SOUND, 0);
    ASSERT_TRUE(p->Capture());
    EXPECT_EQ(recorder->made, 2);
    // A clipboard another program holds: FALSE.
    host.FailClipboard(true);
    EXPECT_FALSE(p->Capture());
    host.FailClipboard(false);
    // A target that went away is no target.
    target.DestroyWindow();
    EXPECT_EQ(p->GetTargetWindow(), nullptr);
    EXPECT_FALSE(p->Capture());
    CDlgWndCapture::CloseInstance();
    EXPECT_EQ(CDlgWndCapture::GetInstance(), nullptr);
    ASSERT_TRUE(recorder->WaitFor(2));
    SetClipOutput({});
}

}  // namespace
