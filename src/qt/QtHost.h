// The Qt 6 host of the window system: it shows every headless window, dialog and control as a
// widget, keeps the widget in step with the window's state, and turns what a person does into
// the messages the class library would send. Requests that need a person (message boxes, file
// and folder choosers, colour and font choosers, popup menus) open Qt dialogs; posted messages
// and timers are handled from the Qt event loop.
//
// This header stays free of Qt so that the program's other folders can install the host.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UiHost.h"

class QWidget;

class CQtHost : public CUiHost {
public:
    // Needs a QApplication. Installs itself as the UI host and makes this thread the UI thread;
    // the previous host is put back on destruction.
    CQtHost();
    ~CQtHost() override;
    CQtHost(const CQtHost&) = delete;
    CQtHost& operator=(const CQtHost&) = delete;

    // The host, while one is installed; nullptr otherwise.
    static CQtHost* Get();
    // Gives the QApplication the look the dialog templates were laid out for: one style and
    // one dialog font on every machine. Call after making the QApplication.
    static void SetUpApplication();

    // Brings every widget up to date now (lists, trees and grids are refreshed in batches from
    // the event loop) and pumps the window system's queue.
    void Flush();

    // Runs the Qt event loop until WM_QUIT arrives (PostQuitMessage) or QApplication quits;
    // returns the exit code.
    int Run();
    // The application's idle processing (update handlers of menus and bars): called with a
    // growing count after messages or input were handled, until it answers FALSE.
    void SetIdleHandler(std::function<BOOL(LONG lCount)> handler);

    // ---- CUiHost ---------------------------------------------------------------------------
    void WindowCreated(CWnd* pWnd) override;
    void WindowDestroyed(CWnd* pWnd) override;
    void WindowChanged(CWnd* pWnd) override;
    void RunModalLoop(CWnd* pWnd) override;
    void ProcessInputFor(CWnd* pWnd) override;
    void WakeUp() override;
    int MessageBox(CWnd* pOwner, const CString& strText, const CString& strCaption, UINT nType) override;
    INT_PTR FileDialog(CFileDialogRequest& req) override;
    BOOL BrowseForFolder(CFolderRequest& req) override;
    BOOL ChooseColor(CWnd* pOwner, COLORREF& clr, DWORD dwFlags) override;
    BOOL ChooseFont(CWnd* pOwner, LOGFONT& lf, COLORREF& clr, DWORD dwFlags) override;
    UINT TrackPopupMenu(CMenu* pMenu, UINT nFlags, int x, int y, CWnd* pOwner) override;
    // Where Qt shows the point: the window system's screen is not Qt's, whose window manager
    // adds frames of its own.
    CPoint ScreenPointOf(const CWnd* pWnd, CPoint pt) override;
    void SetWaitCursor(BOOL bWait) override;
    void SetCursor(HCURSOR hCursor) override;
    void SetCursorPos(int x, int y) override;
    BOOL SetClipboardText(const CString& strText) override;
    BOOL GetClipboardText(CString& strText) override;
    BOOL SetClipboardImage(const std::vector<DWORD>& pixels, int cx, int cy) override;
    BOOL GetClipboardImage(std::vector<DWORD>& pixels, int& cx, int& cy) override;
    BOOL GrabWindow(CWnd* pWnd, std::vector<DWORD>& pixels, int& cx, int& cy) override;
    BOOL DecodePicture(const CString& strPath, std::vector<DWORD>& pixels, int& cx, int& cy) override;
    void MessageBeep(UINT nType) override;
    // FALSE on Qt's off-screen and minimal platforms.
    BOOL HasScreen() override;

    struct Impl;

private:
    std::unique_ptr<Impl> d;
    CUiHost* m_pPrevious = nullptr;
};

// The program's start with the Qt host: makes the QApplication and the host, then runs the
// application object (AfxWinMain: InitInstance, the Qt event loop, ExitInstance). A program
// started for automation (/Automation or -Automation) with no display to reach (no DISPLAY nor
// WAYLAND_DISPLAY, and no platform chosen with QT_QPA_PLATFORM or -platform) runs on Qt's
// off-screen platform, so a server or batch job can drive it.
int KvQtWinMain(int argc, char** argv);
// The arguments for the QApplication of KvQtWinMain: argv, with "-platform offscreen" added
// when the program is started for automation and no display or platform is given (the
// environment is read through getEnv).
std::vector<std::string> KvQtApplicationArguments(int argc, const char* const* argv,
                                                  const std::function<const char*(const char*)>& getEnv);

// The name filter of the file dialog for one filter of a request: the description with the
// patterns ("*.xls;*.xlsx") in parentheses, once, also where the description lists them already.
std::string KvQtNameFilter(const std::string& desc, const std::string& patterns);

// The widget that shows pWnd (a control's own widget; for other windows the widget whose
// inside is the window's client area); nullptr when the window is not shown by a Qt host.
QWidget* KvQtWidget(const CWnd* pWnd);
// The widget that is the window's client area (where it paints and its children go).
QWidget* KvQtClientWidget(const CWnd* pWnd);
// The window a widget shows (the widget or one of its ancestors), nullptr for none.
CWnd* KvQtWindowOf(const QWidget* pWidget);
