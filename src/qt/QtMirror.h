// Inside the Qt host: one Mirror per headless window, holding the widget that shows it. The
// window is the master: Sync copies its state into the widget; the widget's signals call the
// user-input functions of the window system (UserInput.h), which change the window and send
// the notifications, after which the window's change comes back through Sync.
#pragma once

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

#include "platform/base/String.h"
#include "platform/ui/Wnd.h"

class QPainter;
class QMenu;
class CMenu;
class CDrawHost;

namespace kvqt {

// ---- conversions ------------------------------------------------------------------------------
inline QString ToQ(const CString& s) { return QString::fromUtf8(s.GetString(), s.GetLength()); }
inline QString ToQ(const char* s) { return QString::fromUtf8(s ? s : ""); }
inline CString FromQ(const QString& s) {
    QByteArray b = s.toUtf8();
    return CString(b.constData(), b.size());
}
inline QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
inline COLORREF FromQColor(const QColor& c) {
    return RGB(static_cast<BYTE>(c.red()), static_cast<BYTE>(c.green()), static_cast<BYTE>(c.blue()));
}
// A window text for a widget that shows '&' mnemonics itself (buttons): unchanged. For one that
// does not (labels): "&&" becomes "&" and a single '&' goes.
QString StripMnemonic(const QString& text);
// Multi-line edits keep "\r\n"; widgets use "\n".
QString FromWindowsLines(const QString& text);
QString ToWindowsLines(const QString& text);
QFont ToQFont(const LOGFONT& lf);
LOGFONT FromQFont(const QFont& font);
// The font of a window (WM_GETFONT), or the application font.
QFont WindowFont(CWnd* pWnd);
// The picture of a bitmap, icon or cursor handle; null when it has none.
QPixmap PixmapOf(HANDLE hImage);
// Image nImage of an image list; null when there is none.
QPixmap ImageListPixmap(HIMAGELIST hList, int nImage);

// ---- mirrors ----------------------------------------------------------------------------------
class Mirror {
public:
    explicit Mirror(HWND h) : hWnd(h) {}
    virtual ~Mirror();
    Mirror(const Mirror&) = delete;
    Mirror& operator=(const Mirror&) = delete;

    HWND hWnd;
    QPointer<QWidget> outer;   // in the parent's inside, or a top-level window
    QPointer<QWidget> inside;  // where the window's children go: its client area
    bool syncing = false;      // the widget is being set from the window: ignore its signals
    bool pending = false;      // a batched sync is due

    // The window this mirror shows (a control view's control object); nullptr once it is gone.
    CWnd* Wnd() const;
    // Window -> widget: geometry, visibility, enabled state and font, then SyncState.
    virtual void Sync(CWnd* pWnd);
    virtual void SyncState(CWnd* pWnd) {}
    // Changes wait for the next turn of the event loop (windows with many items).
    virtual bool Batched() const { return false; }
    // The widget's place within the parent's inside for the window rectangle rc.
    virtual QRect Placement(CWnd* pWnd, const QRect& rc) const { return rc; }
    virtual bool IsTopLevel() const { return false; }
};

// Sets a flag for the lifetime of the guard (Mirror::syncing).
class SyncGuard {
public:
    explicit SyncGuard(Mirror& m) : m_m(m), m_old(m.syncing) { m.syncing = true; }
    ~SyncGuard() { m_m.syncing = m_old; }
    SyncGuard(const SyncGuard&) = delete;
    SyncGuard& operator=(const SyncGuard&) = delete;

private:
    Mirror& m_m;
    bool m_old;
};

// Makes the mirror of a window whose widget goes into parentInside (null for a top-level
// window), or returns nullptr when the factory does not show such windows.
using MirrorFactory = std::function<std::unique_ptr<Mirror>(CWnd* pWnd, QWidget* parentInside)>;
// Factories registered later are asked first.
void RegisterMirrorFactory(MirrorFactory factory);

// The mirror of a live window (made on first use, parents first); nullptr without a host.
Mirror* MirrorOf(CWnd* pWnd);
Mirror* FindMirror(HWND hWnd);
// Marks the widget of every window as showing hWnd, so that input finds the window.
void Tag(QWidget* pWidget, HWND hWnd);
HWND TagOf(const QWidget* pWidget);

// Runs fn as a person's action from a widget signal: the window system's queue is pumped and
// the widgets brought up to date afterwards.
void UserAction(const std::function<void()>& fn);

// The shared helper widgets ----------------------------------------------------------------------
// The builtin mirrors: top-level windows, plain child windows and the standard controls.
void RegisterWindowMirrors();
void RegisterControlMirrors();
void RegisterFrameMirrors();
// Gives a control on a tool bar with tips its tool tip and status tip.
void AddBarControlTips(CWnd* pWnd, QWidget* pWidget);

// Plain child windows paint through this hook (views and other windows that draw with CDC); the
// default fills the background.
using PaintHook = std::function<void(CWnd* pWnd, QPainter& painter, const QRect& dirty)>;
void SetPaintHook(PaintHook hook);
void PaintWindow(CWnd* pWnd, QPainter& painter, const QRect& dirty);
// The paint hook of the host: the window's recording (AfxPaintWindow) and what it drew outside
// painting since it was last invalidated.
void PaintWindowDrawing(CWnd* pWnd, QPainter& painter, const QRect& dirty);
void InvalidateOverlays(HWND hWnd);
// The drawing side of the host (text metrics, printing), installed with the host.
std::unique_ptr<CDrawHost> MakeDrawHost();

// Fills a QMenu with the items of pMenu; commands go to onCommand. Popups are filled when opened,
// after WM_INITMENUPOPUP went to pOwner.
void FillMenu(QMenu* pQMenu, CMenu* pMenu, HWND hOwner, const std::function<void(UINT)>& onCommand);

// A key of a Qt key event as a virtual-key code; 0 when it has none.
UINT VirtualKeyOf(int qtKey, const QString& text);
// Sends a key message through the pre-translation step (accelerators, dialog keys); TRUE when a
// window took it there.
BOOL PreTranslateKey(HWND hWnd, UINT message, UINT nVirtKey);

} // namespace kvqt
