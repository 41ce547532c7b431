// Top-level windows, plain child windows (views and other windows that draw themselves), menus,
// keys and the conversions the mirrors share.
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include "platform/ui/Dialog.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/UiHost.h"
#include "platform/ui/UserInput.h"
#include "platform/ui/WndCore.h"
#include "qt/QtHost.h"
#include "qt/QtMirror.h"

namespace kvqt {

// ---- conversions ------------------------------------------------------------------------------------

QString StripMnemonic(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == '&') {
            if (i + 1 < text.size() && text[i + 1] == '&') {
                out += '&';
                ++i;
            }
            continue;
        }
        out += text[i];
    }
    return out;
}

QString FromWindowsLines(const QString& text) {
    QString s = text;
    s.replace("\r\n", "\n");
    return s;
}

QString ToWindowsLines(const QString& text) {
    QString s = FromWindowsLines(text);
    s.replace("\n", "\r\n");
    return s;
}

namespace {

// Faces the resource scripts name that this platform does not have.
QString FaceFor(const char* face) {
    QString f = QString::fromUtf8(face);
    // Japanese faces are shown with the CJK face of the system when it has one.
    if (f.compare("MS UI Gothic", Qt::CaseInsensitive) == 0 || f.compare("MS Gothic", Qt::CaseInsensitive) == 0 ||
        f.compare("MS PGothic", Qt::CaseInsensitive) == 0) {
        static const QString cjk = QStringLiteral("Noto Sans CJK JP");
        if (QFontDatabase::hasFamily(cjk)) return cjk;
    }
    if (f.isEmpty() || f.startsWith("MS ", Qt::CaseInsensitive) || f.compare("System", Qt::CaseInsensitive) == 0 ||
        f.compare("Tahoma", Qt::CaseInsensitive) == 0 || f.compare("Arial", Qt::CaseInsensitive) == 0 ||
        f.compare("Segoe UI", Qt::CaseInsensitive) == 0)
        return QApplication::font().family();
    if (f.compare("Courier New", Qt::CaseInsensitive) == 0 || f.compare("Courier", Qt::CaseInsensitive) == 0)
        return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    return f;
}

} // namespace

QFont ToQFont(const LOGFONT& lf) {
    QFont f(FaceFor(lf.lfFaceName));
    // Negative heights are character heights, positive ones cell heights; both in pixels.
    int px = lf.lfHeight < 0 ? -lf.lfHeight : (lf.lfHeight > 0 ? lf.lfHeight * 4 / 5 : 0);
    if (px > 0) f.setPixelSize(px);
    if (lf.lfWeight) f.setWeight(lf.lfWeight >= FW_BOLD ? QFont::Bold : lf.lfWeight >= FW_SEMIBOLD ? QFont::DemiBold : QFont::Normal);
    f.setItalic(lf.lfItalic != 0);
    f.setUnderline(lf.lfUnderline != 0);
    f.setStrikeOut(lf.lfStrikeOut != 0);
    if ((lf.lfPitchAndFamily & 0x03) == FIXED_PITCH) f.setFixedPitch(true);
    return f;
}

LOGFONT FromQFont(const QFont& font) {
    LOGFONT lf{};
    int px = font.pixelSize() > 0 ? font.pixelSize() : static_cast<int>(font.pointSizeF() * KV_SCREEN_DPI / 72.0 + 0.5);
    lf.lfHeight = -px;
    lf.lfWeight = font.bold() ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = font.italic();
    lf.lfUnderline = font.underline();
    lf.lfStrikeOut = font.strikeOut();
    lf.lfCharSet = DEFAULT_CHARSET;
    QByteArray face = font.family().toUtf8();
    std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(face.size()), LF_FACESIZE - 1);
    std::memcpy(lf.lfFaceName, face.constData(), n);
    return lf;
}

QFont WindowFont(CWnd* pWnd) {
    HFONT h = pWnd ? reinterpret_cast<HFONT>(pWnd->SendMessage(WM_GETFONT)) : nullptr;
    LOGFONT lf;
    if (h && kv_ui::FontInfo(h, lf)) return ToQFont(lf);
    return QApplication::font();
}

namespace {

QPixmap LoadPicture(const CString& path) {
    QString key = "kv:" + ToQ(path);
    QPixmap pm;
    if (QPixmapCache::find(key, &pm)) return pm;
    if (pm.load(ToQ(path))) QPixmapCache::insert(key, pm);
    return pm;
}

QPixmap StandardIcon(UINT id) {
    QStyle* st = QApplication::style();
    switch (id) {
    case 32513: return st->standardPixmap(QStyle::SP_MessageBoxCritical);
    case 32514: return st->standardPixmap(QStyle::SP_MessageBoxQuestion);
    case 32515: return st->standardPixmap(QStyle::SP_MessageBoxWarning);
    case 32516: return st->standardPixmap(QStyle::SP_MessageBoxInformation);
    default: return st->standardPixmap(QStyle::SP_ComputerIcon);
    }
}

} // namespace

QPixmap PixmapOf(HANDLE hImage) {
    kv_ui::ImageInfo info;
    if (!hImage || !kv_ui::GetImageInfo(hImage, info)) return {};
    if (info.path.IsEmpty()) return info.nType == IMAGE_ICON ? StandardIcon(info.nResourceID) : QPixmap();
    QPixmap pm = LoadPicture(info.path);
    if (!pm.isNull() && info.cx > 0 && info.cy > 0 && (pm.width() != info.cx || pm.height() != info.cy))
        pm = pm.scaled(info.cx, info.cy, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return pm;
}

QPixmap ImageListPixmap(HIMAGELIST hList, int nImage) {
    kv_ui::ImageListImage img;
    if (!hList || !kv_ui::ImageOf(hList, nImage, img)) return {};
    QPixmap pm = LoadPicture(img.path);
    if (pm.isNull()) return {};
    const CRect& r = img.rcSource;
    if (r.Width() > 0 && r.Height() > 0) pm = pm.copy(r.left, r.top, r.Width(), r.Height());
    if (img.crMask != CLR_NONE) pm.setMask(pm.createMaskFromColor(ToQColor(img.crMask), Qt::MaskInColor));
    return pm;
}

// ---- keys -------------------------------------------------------------------------------------------

UINT VirtualKeyOf(int key, const QString& text) {
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<UINT>('A' + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<UINT>('0' + (key - Qt::Key_0));
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return static_cast<UINT>(VK_F1 + (key - Qt::Key_F1));
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_End: return VK_END;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_Asterisk: return VK_MULTIPLY;
    case Qt::Key_Plus: return VK_ADD;
    case Qt::Key_Minus: return VK_SUBTRACT;
    case Qt::Key_Slash: return VK_DIVIDE;
    default: break;
    }
    (void)text;
    return 0;
}

namespace {

void NoteModifiers(Qt::KeyboardModifiers mods) {
    AfxSetKeyState(VK_SHIFT, (mods & Qt::ShiftModifier) ? TRUE : FALSE);
    AfxSetKeyState(VK_CONTROL, (mods & Qt::ControlModifier) ? TRUE : FALSE);
    AfxSetKeyState(VK_MENU, (mods & Qt::AltModifier) ? TRUE : FALSE);
}

} // namespace

BOOL PreTranslateKey(HWND hWnd, UINT message, UINT nVirtKey) {
    NoteModifiers(QApplication::keyboardModifiers());
    MSG msg{hWnd, message, nVirtKey, message == WM_KEYDOWN ? 1 : static_cast<LPARAM>(0xC0000001u), 0, {0, 0}};
    return AfxPreTranslateMessage(&msg);
}

// ---- painting -----------------------------------------------------------------------------------------

namespace {
PaintHook& Hook() {
    static PaintHook h;
    return h;
}
} // namespace

void SetPaintHook(PaintHook hook) { Hook() = std::move(hook); }

void PaintWindow(CWnd* pWnd, QPainter& painter, const QRect& dirty) {
    if (Hook()) {
        Hook()(pWnd, painter, dirty);
        return;
    }
    QColor bk = pWnd && pWnd->IsKindOf(RUNTIME_CLASS(CDialog)) ? QApplication::palette().color(QPalette::Window)
                                                               : ToQColor(GetSysColor(COLOR_WINDOW));
    painter.fillRect(dirty, bk);
}

// ---- menus --------------------------------------------------------------------------------------------

void FillMenu(QMenu* pQMenu, CMenu* pMenu, HWND hOwner, const std::function<void(UINT)>& onCommand) {
    pQMenu->clear();
    if (!pMenu || !IsMenu(pMenu->m_hMenu)) return;
    HMENU hMenu = pMenu->m_hMenu;
    int n = pMenu->GetMenuItemCount();
    for (int i = 0; i < n; ++i) {
        UINT state = pMenu->GetMenuState(static_cast<UINT>(i), MF_BYPOSITION);
        if (IsMenuSeparator(*pMenu, i)) {
            pQMenu->addSeparator();
            continue;
        }
        CString text;
        pMenu->GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
        bool disabled = (state & (MF_GRAYED | MF_DISABLED)) != 0;
        if (state & MF_POPUP) {
            QMenu* sub = pQMenu->addMenu(ToQ(text));
            sub->setEnabled(!disabled);
            HMENU hSub = pMenu->GetSubMenu(i) ? pMenu->GetSubMenu(i)->m_hMenu : nullptr;
            QObject::connect(sub, &QMenu::aboutToShow, sub, [sub, hSub, hOwner, i, onCommand] {
                if (!IsMenu(hSub)) return;
                if (hOwner && IsWindow(hOwner))
                    UserAction([&] {
                        ::SendMessage(hOwner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hSub),
                                      MAKELPARAM(static_cast<WORD>(i), 0));
                    });
                FillMenu(sub, CMenu::FromHandle(hSub), hOwner, onCommand);
            });
            continue;
        }
        UINT id = pMenu->GetMenuItemID(i);
        QAction* a = pQMenu->addAction(ToQ(text));
        a->setEnabled(!disabled);
        if (state & MF_CHECKED) {
            a->setCheckable(true);
            a->setChecked(true);
        }
        QObject::connect(a, &QAction::triggered, pQMenu, [id, onCommand] { onCommand(id); });
        // The owner's status bar shows the item's tip while the pointer is on it.
        QObject::connect(a, &QAction::hovered, pQMenu, [id, hOwner, hMenu] {
            if (hOwner && IsWindow(hOwner))
                UserAction([&] {
                    ::SendMessage(hOwner, WM_MENUSELECT, MAKEWPARAM(static_cast<WORD>(id), 0), reinterpret_cast<LPARAM>(hMenu));
                });
        });
    }
}

// ---- top-level windows ------------------------------------------------------------------------------

namespace {

class TopWidget;

// The top-level widget of the window that owns a top-level window (of its owner's top-level
// window); null for a window without an owner, or whose owner is not shown by this host.
QWidget* OwnerTop(CWnd* pWnd) {
    CWnd* owner = pWnd->GetOwner();
    CWnd* top = owner ? owner->GetTopLevelParent() : nullptr;
    if (!top || top == pWnd) return nullptr;
    Mirror* m = FindMirror(top->m_hWnd);
    return m && m->outer ? m->outer->window() : nullptr;
}

class TopMirror : public Mirror {
public:
    explicit TopMirror(HWND h) : Mirror(h) {}
    void SyncState(CWnd* pWnd) override;
    bool IsTopLevel() const override { return true; }
    TopWidget* Top() const;
    CString menuSignature;
    bool shownOnce = false;
};

// The inside of a top-level window. A pop-up without a caption (a splash picture) paints
// itself and gets its mouse buttons as messages through the queue, where the application sees
// them first (a click on the splash takes it away); the inside of other windows is their
// controls and child windows.
class TopClient : public QWidget {
public:
    TopClient(QWidget* parent, HWND h) : QWidget(parent), m_hWnd(h) {}
    bool paintsItself = false;

protected:
    void mousePressEvent(QMouseEvent* e) override {
        if (!paintsItself) return QWidget::mousePressEvent(e);
        Post(e->button() == Qt::RightButton ? WM_RBUTTONDOWN : e->button() == Qt::MiddleButton ? WM_MBUTTONDOWN : WM_LBUTTONDOWN, e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (!paintsItself) return QWidget::mouseReleaseEvent(e);
        Post(e->button() == Qt::RightButton ? WM_RBUTTONUP : e->button() == Qt::MiddleButton ? WM_MBUTTONUP : WM_LBUTTONUP, e);
    }
    void Post(UINT msg, const QMouseEvent* e) {
        const QPoint at = e->position().toPoint();
        HWND h = m_hWnd;
        UserAction([&] {
            if (IsWindow(h)) ::PostMessage(h, msg, 0, MAKELPARAM(static_cast<WORD>(at.x()), static_cast<WORD>(at.y())));
        });
    }
    void paintEvent(QPaintEvent* e) override {
        if (!paintsItself) return;
        CWnd* w = CWnd::FromHandlePermanent(m_hWnd);
        if (!w) return;
        QPainter p(this);
        PaintWindow(w, p, e->rect());
    }

private:
    HWND m_hWnd;
};

// A window with an owner is a window of the owner's, of the dialog kind (X names an owner for
// those only): the window manager keeps it above the program's windows. Its title bar has the
// buttons its style asks for.
Qt::WindowFlags OwnedWindowFlags(DWORD style) {
    Qt::WindowFlags f = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
    if (style & WS_SYSMENU) f |= Qt::WindowCloseButtonHint;
    if (style & WS_MINIMIZEBOX) f |= Qt::WindowMinimizeButtonHint;
    if (style & WS_MAXIMIZEBOX) f |= Qt::WindowMaximizeButtonHint;
    return f;
}

// A modeless window of another's is named to X as transient for the program's window group,
// not for that one window: a window manager keeps it above the program's windows and minimises
// it alone, where one that minimises a window's transients with it from the top would take the
// owner, and every window of the owner's, along. The host minimises a window's own windows with
// it and keeps them above it. A modal dialog stays the owner's: it goes with the window it
// blocks.
void NameGroupTransient(QWidget* w) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c || !w->windowHandle() || !w->windowHandle()->handle()) return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (!screen) return;
    const xcb_window_t root = screen->root;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(w->winId()), XCB_ATOM_WM_TRANSIENT_FOR,
                        XCB_ATOM_WINDOW, 32, 1, &root);
    xcb_flush(c);
}

// The frame the window manager will put around the window (not yet mapped), by its answer to
// _NET_REQUEST_FRAME_EXTENTS; false without a window manager or an answer within 200 ms.
bool AskWindowManagerFrame(unsigned long nWindow, QMargins& frame) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    const xcb_screen_t* screen = c ? xcb_setup_roots_iterator(xcb_get_setup(c)).data : nullptr;
    if (!screen) return false;
    auto atom = [c](const char* name) {
        xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
        std::free(r);
        return a;
    };
    auto cardinals = [c](xcb_window_t w, xcb_atom_t property, std::vector<uint32_t>& out) {
        out.clear();
        xcb_get_property_reply_t* r = xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, XCB_ATOM_ANY, 0, 4), nullptr);
        if (r && r->format == 32) {
            const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(r));
            out.assign(v, v + xcb_get_property_value_length(r) / 4);
        }
        std::free(r);
        return !out.empty();
    };
    std::vector<uint32_t> values;
    if (!cardinals(screen->root, atom("_NET_SUPPORTING_WM_CHECK"), values)) return false;
    const xcb_atom_t extents = atom("_NET_FRAME_EXTENTS");
    xcb_client_message_event_t ev{};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = static_cast<xcb_window_t>(nWindow);
    ev.type = atom("_NET_REQUEST_FRAME_EXTENTS");
    xcb_send_event(c, 0, screen->root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&ev));
    xcb_flush(c);
    for (int i = 0; i < 40; ++i) {
        if (cardinals(ev.window, extents, values) && values.size() >= 4) {
            frame = QMargins(static_cast<int>(values[0]), static_cast<int>(values[2]), static_cast<int>(values[1]),
                             static_cast<int>(values[3]));
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

class TopWidget : public QWidget {
public:
    TopWidget(HWND h, QWidget* owner, DWORD style)
        : QWidget(owner, owner ? OwnedWindowFlags(style) : Qt::WindowFlags(Qt::Window)), m_hWnd(h) {
        m_client = new TopClient(this, h);
        m_client->setAutoFillBackground(false);
    }
    void SetPaintsItself(bool b) { m_client->paintsItself = b; }
    QWidget* Client() const { return m_client; }
    QMenuBar* MenuBar() const { return m_menuBar; }
    QMenuBar* EnsureMenuBar() {
        if (!m_menuBar) {
            m_menuBar = new QMenuBar(this);
            m_menuBar->setNativeMenuBar(false);
            m_menuBar->show();
        }
        return m_menuBar;
    }
    void DropMenuBar() {
        delete m_menuBar;
        m_menuBar = nullptr;
    }
    int MenuHeight() const { return m_menuBar ? m_menuBar->sizeHint().height() : 0; }
    void LayOut() {
        int mh = MenuHeight();
        if (m_menuBar) m_menuBar->setGeometry(0, 0, width(), mh);
        m_client->setGeometry(0, mh, width(), std::max(0, height() - mh));
    }
    HWND m_hWnd;

protected:
    void resizeEvent(QResizeEvent*) override {
        LayOut();
        Mirror* m = FindMirror(m_hWnd);
        if (!m) return;
        if (m->syncing) {
            // A size that comes while the window is synced (a window manager answering an
            // earlier request) is looked at once the sync is over.
            QTimer::singleShot(0, this, [this] { TakeClientSize(); });
            return;
        }
        TakeClientSize();
    }
    // The size the window has on the screen becomes the window's, when they differ: the user or
    // the window manager resized it, and the window system lays out its children.
    void TakeClientSize() {
        Mirror* m = FindMirror(m_hWnd);
        if (!m || m->syncing) return;
        CWnd* w = m->Wnd();
        if (!w) return;
        CRect rc;
        w->GetClientRect(&rc);
        QSize client = m_client->size();
        if (rc.Width() == client.width() && rc.Height() == client.height()) return;
        NoteFrame();
        CRect rw;
        w->GetWindowRect(&rw);
        w->GetClientRect(&rc);
        const int cx = client.width() + rw.Width() - rc.Width(), cy = client.height() + rw.Height() - rc.Height();
        HWND h = w->m_hWnd;
        UserAction([&] {
            if (IsWindow(h)) w->SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        });
    }
    // Files dragged from the desktop onto a window that accepts them (WS_EX_ACCEPTFILES).
    static QStringList LocalFiles(const QMimeData* data) {
        QStringList files;
        if (!data || !data->hasUrls()) return files;
        for (const QUrl& url : data->urls())
            if (url.isLocalFile()) files << url.toLocalFile();
        return files;
    }
    void dragEnterEvent(QDragEnterEvent* e) override {
        if (!LocalFiles(e->mimeData()).isEmpty()) e->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent* e) override {
        if (!LocalFiles(e->mimeData()).isEmpty()) e->acceptProposedAction();
    }
    void dropEvent(QDropEvent* e) override {
        const QStringList files = LocalFiles(e->mimeData());
        CWnd* w = CWnd::FromHandlePermanent(m_hWnd);
        if (files.isEmpty() || !w) return;
        std::vector<CString> paths;
        for (const QString& f : files) paths.emplace_back(f.toUtf8().constData());
        const QPoint at = e->position().toPoint() - m_client->pos();
        e->acceptProposedAction();
        UserAction([&] { AfxUserDropFiles(w, paths, CPoint(at.x(), at.y())); });
    }
    // The window manager or the screen moved the window: the window system learns its place, so
    // that the next change of the window does not put it back.
    void moveEvent(QMoveEvent* e) override {
        QWidget::moveEvent(e);
        PlaceAsAsked();
        NoteFrame();
        KeepOnScreen();
        NotePlace();
        // The window manager may measure its frame anew after the move without moving the
        // window again: its place is checked once more when that has settled.
        QTimer::singleShot(100, this, [this] {
            PlaceAsAsked();
            NoteFrame();
            KeepOnScreen();
            NotePlace();
        });
    }
    // The user maximised or restored the window by the window manager: the window knows it, so
    // that it keeps the state and the program stores it when it closes.
    void changeEvent(QEvent* e) override {
        QWidget::changeEvent(e);
        if (e->type() == QEvent::ActivationChange && isActiveWindow()) KeepOwnedAbove();
        if (e->type() == QEvent::WindowStateChange) OwnedFollow();
        if (e->type() != QEvent::WindowStateChange || isMinimized() || !isVisible()) return;
        NoteFrame();
        Mirror* m = FindMirror(m_hWnd);
        CWnd* w = m && !m->syncing ? m->Wnd() : nullptr;
        if (!w || ((w->GetStyle() & WS_MAXIMIZE) != 0) == isMaximized()) return;
        const bool bMaximized = isMaximized();
        HWND h = m_hWnd;
        UserAction([&] {
            if (IsWindow(h)) w->ModifyStyle(bMaximized ? 0 : WS_MAXIMIZE, bMaximized ? WS_MAXIMIZE : 0);
        });
    }
    void closeEvent(QCloseEvent* e) override {
        // The window system decides: WM_CLOSE destroys the window (and with it this widget).
        e->ignore();
        CWnd* w = CWnd::FromHandlePermanent(m_hWnd);
        if (w) UserAction([&] { AfxUserClose(w); });
    }

public:
    // Moves the window back onto the screen when its frame (known once the window manager has
    // framed it) reaches beyond; a few times per showing, so that a window manager that insists
    // on its own place is not fought for ever.
    void KeepOnScreen();
    int m_nPlacings = 0;
    // Shown while its owner's window was not (see TopMirror::SyncState).
    bool m_bShownBeforeOwner = false;
    // A modeless window of another's, named transient for the program's window group.
    bool IsGroupTransient() const {
        return parentWidget() && !(windowFlags() & Qt::FramelessWindowHint) && windowModality() == Qt::NonModal;
    }
    // After it was shown: X learns it is the group's (Qt names the owner at every showing).
    void NameOwner() {
        if (IsGroupTransient()) NameGroupTransient(this);
    }
    // Minimised with its owner, which it comes back with.
    bool m_bMinimisedWithOwner = false;
    std::vector<TopWidget*> OwnedWindows() const {
        std::vector<TopWidget*> owned;
        for (QWidget* other : QApplication::topLevelWidgets())
            if (auto* t = dynamic_cast<TopWidget*>(other); t && t != this && t->parentWidget() == this && t->IsGroupTransient())
                owned.push_back(t);
        return owned;
    }
    // The window's own windows go when it is minimised and come back when it is restored.
    void OwnedFollow() {
        for (TopWidget* t : OwnedWindows()) {
            if (isMinimized() && t->isVisible() && !t->isMinimized()) {
                t->m_bMinimisedWithOwner = true;
                t->showMinimized();
            } else if (!isMinimized() && t->m_bMinimisedWithOwner) {
                t->m_bMinimisedWithOwner = false;
                if (t->isMinimized()) t->showNormal();
            }
        }
    }
    // The window's own windows stand above it when it comes to the front.
    void KeepOwnedAbove() {
        for (TopWidget* t : OwnedWindows())
            if (t->isVisible() && !t->isMinimized()) t->raise();
    }
    // The window manager's frame around the inside: the frame of the windows framed so far (the
    // window manager's answer before the first was shown), or as the screen shows it for a
    // maximised window or before any is known; none without a window manager. A window without
    // a caption has none.
    QMargins FrameMargins() const {
        if (windowFlags() & Qt::FramelessWindowHint) return {};
        // A window that is not maximised has the frame every such window has: right after it
        // was restored, the frame Qt reports may still be the maximised one.
        if (!isMaximized() && !s_frame.isNull()) return s_frame;
        const QRect f = frameGeometry(), g = geometry();
        if (!isVisible() || f == g) return s_frame;
        return QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
    }
    // The window system counts as the window's frame what the screen shows around its inside
    // (the window manager's frame and the menu bar), so that its rectangles and their screen
    // places are the window's on the screen: a pop-up placed by the window's client
    // coordinates stands where the window meant it. The window keeps its client area.
    void NoteFrame() {
        Mirror* m = FindMirror(m_hWnd);
        CWnd* w = m ? m->Wnd() : nullptr;
        if (!w || isMinimized()) return;
        const QMargins f = FrameMargins();
        kv_ui::SetShownFrame(w, CRect(f.left(), f.top() + MenuHeight(), f.right(), f.bottom()));
    }
    // Before the first window with a caption is shown, the window manager is asked the frame it
    // will give it (_NET_REQUEST_FRAME_EXTENTS), so that the window's rectangle is its frame's
    // from the start: the main window opens with the size it was left with.
    void AskFrameBeforeShowing() {
        if (!s_frame.isNull() || s_bFrameAsked || !HasCaption()) return;
        s_bFrameAsked = true;
        QMargins m;
        if (AskWindowManagerFrame(static_cast<unsigned long>(winId()), m)) s_frame = m;
    }
    // A window's place is its frame's top-left, as the program stores and asks for it. A window
    // shown before any window was framed may stand at its place by its inside: once its frame is
    // known it moves once to where its frame was asked to be (PlaceAsAsked), so a window opened
    // at the place it was closed at opens there again. Later windows are shown with their inside where the window
    // manager's frame (FrameInset) leaves it, and need no move (which could ask again for a size
    // the window no longer has).
    // The manager frames a window around its inside without moving it, so no move tells of the
    // frame: it is looked for a few times during the first seconds.
    void AskPlace(QPoint pt) {
        m_askedPlace = pt;
        m_bPlaceAsked = true;
        m_nFrameLooks = 0;
        if (!m_frameWatch) {
            m_frameWatch = new QTimer(this);
            m_frameWatch->setInterval(50);
            QObject::connect(m_frameWatch, &QTimer::timeout, this, [this] {
                if (++m_nFrameLooks > 60) m_bPlaceAsked = false;
                PlaceAsAsked();
                if (!m_bPlaceAsked) {
                    m_frameWatch->stop();
                    NotePlace();
                }
            });
        }
        m_frameWatch->start();
    }
    void PlaceAsAsked() {
        if (!m_bPlaceAsked || !isVisible()) return;
        // Maximised or minimised, the window has no place of its own to keep.
        if (isMaximized() || isMinimized()) {
            m_bPlaceAsked = false;
            return;
        }
        if (frameGeometry().topLeft() == geometry().topLeft()) return;  // no frame known yet
        m_bPlaceAsked = false;
        LearnFrameInset();
        NoteFrame();
        if (pos() != m_askedPlace) move(m_askedPlace);
    }
    void LearnFrameInset() {
        if (!HasCaption() || !isVisible() || isMaximized() || isMinimized()) return;
        const QRect f = frameGeometry(), g = geometry();
        if (f != g) s_frame = QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
    }
    // The inside less the frame top-left of the windows framed so far; null before the first.
    static QPoint FrameInset() { return QPoint(s_frame.left(), s_frame.top()); }
    // A window with a caption gets the window manager's frame (the same for every such window).
    bool HasCaption() const {
        CWnd* w = CWnd::FromHandlePermanent(m_hWnd);
        return w && (w->GetStyle() & WS_CAPTION) == WS_CAPTION;
    }
    // Tells the window system where the window is when that differs from its rectangle.
    void NotePlace() {
        Mirror* m = FindMirror(m_hWnd);
        if (!m || m->syncing || !isVisible() || isMaximized() || isMinimized()) return;
        LearnFrameInset();
        CWnd* w = m->Wnd();
        kv_ui::WndCore* c = w ? kv_ui::Core(w) : nullptr;
        const QPoint at = pos();
        if (!c || (c->rect.left == at.x() && c->rect.top == at.y())) return;
        HWND h = m_hWnd;
        UserAction([&] {
            if (IsWindow(h)) w->SetWindowPos(nullptr, at.x(), at.y(), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        });
    }

private:
    TopClient* m_client = nullptr;
    QMenuBar* m_menuBar = nullptr;
    // The window manager's frame of the windows framed so far; none before the first.
    static inline QMargins s_frame;
    static inline bool s_bFrameAsked = false;
    QPoint m_askedPlace;
    bool m_bPlaceAsked = false;
    QTimer* m_frameWatch = nullptr;
    int m_nFrameLooks = 0;
};

// The place of a top-level window of the given frame size nearest to pos that lies wholly on
// the working area of the screen that holds its owner (of the screen at pos when it has none);
// a window larger than the area keeps its top-left corner on it.
QPoint PlaceOnScreen(CWnd* pWnd, QPoint pos, QSize frame) {
    QScreen* screen = nullptr;
    CWnd* owner = pWnd->GetOwner();
    if (!owner) owner = pWnd->GetParent();
    if (QWidget* ow = owner ? KvQtWidget(owner) : nullptr) {
        if (ow->window()->isVisible()) screen = ow->window()->screen();
    }
    if (!screen) screen = QGuiApplication::screenAt(pos);
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return pos;
    const QRect area = screen->availableGeometry();
    const int x = std::max(area.left(), std::min(pos.x(), area.left() + area.width() - frame.width()));
    const int y = std::max(area.top(), std::min(pos.y(), area.top() + area.height() - frame.height()));
    return QPoint(x, y);
}

void TopWidget::KeepOnScreen() {
    Mirror* m = FindMirror(m_hWnd);
    CWnd* w = m ? m->Wnd() : nullptr;
    if (!w || !isVisible() || isMaximized() || isMinimized() || m_nPlacings >= 3) return;
    const QPoint at = PlaceOnScreen(w, pos(), frameGeometry().size());
    if (at == pos()) return;
    ++m_nPlacings;
    move(at);
}

TopWidget* TopMirror::Top() const { return static_cast<TopWidget*>(outer.data()); }

CString MenuSignature(CMenu* pMenu) {
    CString sig;
    if (!pMenu) return sig;
    sig.Format("%p:", static_cast<void*>(pMenu->m_hMenu));
    int n = pMenu->GetMenuItemCount();
    for (int i = 0; i < n; ++i) {
        CString t;
        pMenu->GetMenuString(static_cast<UINT>(i), t, MF_BYPOSITION);
        CString one;
        one.Format("%u|", static_cast<unsigned>(pMenu->GetMenuState(static_cast<UINT>(i), MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED | MF_POPUP)));
        sig += one + t + "\n";
    }
    return sig;
}

void TopMirror::SyncState(CWnd* pWnd) {
    TopWidget* top = Top();
    kv_ui::WndCore* c = kv_ui::Core(pWnd);
    top->setWindowTitle(ToQ(c->text));
    const bool acceptFiles = (c->exStyle & WS_EX_ACCEPTFILES) != 0;
    if (top->acceptDrops() != acceptFiles) top->setAcceptDrops(acceptFiles);
    // Menu bar, rebuilt only when its items changed (a menu may be open).
    CMenu* menu = c->hMenu ? CMenu::FromHandle(c->hMenu) : nullptr;
    CString sig = MenuSignature(menu);
    if (sig != menuSignature) {
        menuSignature = sig;
        if (!menu) {
            top->DropMenuBar();
        } else {
            QMenuBar* bar = top->EnsureMenuBar();
            bar->clear();
            HWND h = hWnd;
            int n = menu->GetMenuItemCount();
            for (int i = 0; i < n; ++i) {
                CString text;
                menu->GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
                UINT state = menu->GetMenuState(static_cast<UINT>(i), MF_BYPOSITION);
                bool disabled = (state & (MF_GRAYED | MF_DISABLED)) != 0;
                auto command = [h](UINT id) {
                    UserAction([&] {
                        if (IsWindow(h)) ::SendMessage(h, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0);
                    });
                };
                if (state & MF_POPUP) {
                    QMenu* sub = bar->addMenu(ToQ(text));
                    sub->setEnabled(!disabled);
                    HMENU hSub = menu->GetSubMenu(i) ? menu->GetSubMenu(i)->m_hMenu : nullptr;
                    QObject::connect(sub, &QMenu::aboutToShow, sub, [sub, hSub, h, i, command] {
                        if (!IsMenu(hSub) || !IsWindow(h)) return;
                        UserAction([&] {
                            ::SendMessage(h, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hSub), MAKELPARAM(static_cast<WORD>(i), 0));
                        });
                        FillMenu(sub, CMenu::FromHandle(hSub), h, command);
                    });
                    // A closed menu leaves the status bar with its idle text.
                    QObject::connect(sub, &QMenu::aboutToHide, sub, [h] {
                        if (IsWindow(h)) UserAction([&] { ::SendMessage(h, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0); });
                    });
                } else {
                    UINT id = menu->GetMenuItemID(i);
                    QAction* a = bar->addAction(ToQ(text));
                    a->setEnabled(!disabled);
                    QObject::connect(a, &QAction::triggered, bar, [id, command] { command(id); });
                }
            }
        }
    }
    // Size and place: the widget's inside is the client area, the window's frame what the
    // screen shows around it.
    top->NoteFrame();
    CRect rc;
    pWnd->GetClientRect(&rc);
    QSize want(rc.Width(), rc.Height() + top->MenuHeight());
    // A maximised window on the screen has the size and place the window manager gave it (which
    // the window system learns from the widget): setting the window's own would undo the
    // maximising. Before it is shown, the window's maximised rectangle is its size.
    const bool bMaximizedOnScreen = (c->style & WS_MAXIMIZE) && top->isVisible() && top->isMaximized();
    if (top->size() != want && !bMaximizedOnScreen) {
        top->resize(want);
        // A window the program resizes while it is shown is placed on the screen again with its
        // new frame, however often it was placed before.
        if (top->isVisible()) {
            top->m_nPlacings = 0;
            HWND h = hWnd;
            QTimer::singleShot(0, top, [h] {
                Mirror* m = FindMirror(h);
                if (m && m->outer && m->outer->isVisible()) static_cast<TopWidget*>(m->outer.data())->KeepOnScreen();
            });
        }
    }
    top->LayOut();
    // The frame the window manager adds is known once the window is shown; before, the window's
    // own rectangle stands for it.
    QSize frame = top->isVisible() ? top->frameGeometry().size() : top->size();
    frame = frame.expandedTo(QSize(c->rect.Width(), c->rect.Height()));
    const bool placed = !(c->style & (WS_MAXIMIZE | WS_MINIMIZE));
    QPoint pos(c->rect.left, c->rect.top);
    if (placed) pos = PlaceOnScreen(pWnd, pos, frame);
    if (placed && !top->isVisible() && top->HasCaption() && !TopWidget::FrameInset().isNull()) {
        // Not shown yet: the inside goes where the window manager's frame will leave it.
        const QPoint inside = pos + TopWidget::FrameInset();
        if (top->geometry().topLeft() != inside) top->setGeometry(QRect(inside, top->size()));
    } else if (top->pos() != pos && !bMaximizedOnScreen) {
        top->move(pos);
    }
    bool visible = (c->style & WS_VISIBLE) != 0;
    if (visible && !top->isVisible()) {
        if (!shownOnce && (pWnd->m_nFlags & WF_CONTINUEMODAL)) top->setWindowModality(Qt::ApplicationModal);
        shownOnce = true;
        top->m_nPlacings = 0;
        // A window shown before its owner (a dialog's own windows, opened as it initialises)
        // is shown once more after the owner, below.
        top->m_bShownBeforeOwner = top->parentWidget() && !top->parentWidget()->window()->isVisible();
        if (placed) top->AskPlace(pos);
        top->AskFrameBeforeShowing();
        if (c->style & WS_MAXIMIZE)
            top->showMaximized();
        else if (c->style & WS_MINIMIZE)
            top->showMinimized();
        else
            top->show();
        top->NameOwner();
        // A window manager adds its frame once the window is mapped: the window is placed on the
        // screen again with it, and the window system learns where it went.
        HWND h = hWnd;
        QTimer::singleShot(0, top, [h] {
            Mirror* m = FindMirror(h);
            CWnd* w = m ? m->Wnd() : nullptr;
            if (!w || !m->outer || !m->outer->isVisible()) return;
            auto* shown = static_cast<TopWidget*>(m->outer.data());
            shown->PlaceAsAsked();
            shown->NoteFrame();
            shown->KeepOnScreen();
            shown->NotePlace();
        });
        // Windows it owns (a splash, tool windows) stay above it, also without a window manager.
        // One shown before it was mapped while its owner was not, so that a window manager
        // could not keep it with the owner (it stacked it behind the window that had the
        // focus): it is mapped again, now as a window of the shown owner.
        for (QWidget* other : QApplication::topLevelWidgets()) {
            auto* ownedTop = dynamic_cast<TopWidget*>(other);
            if (!ownedTop || ownedTop == top || !ownedTop->isVisible()) continue;
            CWnd* owned = CWnd::FromHandlePermanent(ownedTop->m_hWnd);
            if (!owned || (owned->GetOwner() != pWnd && owned->GetParent() != pWnd)) continue;
            if (ownedTop->m_bShownBeforeOwner && ownedTop->parentWidget() == top) {
                ownedTop->m_bShownBeforeOwner = false;
                const QPoint at = ownedTop->pos();
                ownedTop->hide();
                ownedTop->move(at);
                ownedTop->show();
                ownedTop->NameOwner();
            }
            ownedTop->raise();
        }
    } else if (!visible && top->isVisible()) {
        top->hide();
    } else if (visible && c->bToFront) {
        // Asked to the front (a command opened the window again): restored when minimised,
        // above the other windows, active.
        if (top->isMinimized()) top->showNormal();
        top->raise();
        top->activateWindow();
    }
    c->bToFront = false;
}

// ---- plain child windows ----------------------------------------------------------------------------

class PlainMirror;

thread_local HWND t_painting = nullptr;

// The client area of a plain window: painted by the window, input sent to it as messages.
class ClientWidget : public QWidget {
public:
    explicit ClientWidget(QWidget* parent, HWND h) : QWidget(parent), m_hWnd(h) {
        setProperty("kvOwnKeys", true);
        setFocusPolicy(Qt::StrongFocus);
        setMouseTracking(true);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        QPainter p(this);
        CWnd* w = CWnd::FromHandlePermanent(m_hWnd);
        if (!w) return;
        // Changes the window reports while it paints do not ask for another paint.
        HWND outerPaint = t_painting;
        t_painting = m_hWnd;
        PaintWindow(w, p, e->rect());
        t_painting = outerPaint;
    }
    static WPARAM Keys(Qt::MouseButtons b, Qt::KeyboardModifiers mods) {
        WPARAM k = 0;
        if (b & Qt::LeftButton) k |= MK_LBUTTON;
        if (b & Qt::RightButton) k |= MK_RBUTTON;
        if (b & Qt::MiddleButton) k |= MK_MBUTTON;
        if (mods & Qt::ShiftModifier) k |= MK_SHIFT;
        if (mods & Qt::ControlModifier) k |= MK_CONTROL;
        return k;
    }
    void Deliver(UINT msg, WPARAM wParam, LPARAM lParam) {
        HWND h = m_hWnd;
        UserAction([&] {
            if (IsWindow(h)) ::PostMessage(h, msg, wParam, lParam);
        });
    }
    static LPARAM Point(const QPointF& p) {
        return MAKELPARAM(static_cast<WORD>(static_cast<short>(p.x())), static_cast<WORD>(static_cast<short>(p.y())));
    }
    void mousePressEvent(QMouseEvent* e) override {
        NoteModifiers(e->modifiers());
        UINT msg = e->button() == Qt::RightButton ? WM_RBUTTONDOWN : e->button() == Qt::MiddleButton ? WM_MBUTTONDOWN : WM_LBUTTONDOWN;
        // As on Windows, the window may activate its frame first, and may eat the click.
        constexpr WORD kHitClient = 1;
        constexpr LRESULT kActivateAndEat = 2, kNoActivateAndEat = 4;
        HWND h = m_hWnd;
        LRESULT answer = 0;
        UserAction([&] {
            CWnd* w = CWnd::FromHandlePermanent(h);
            CWnd* top = w ? w->GetTopLevelParent() : nullptr;
            if (w) answer = w->SendMessage(WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top ? top->m_hWnd : nullptr),
                                           MAKELPARAM(kHitClient, static_cast<WORD>(msg)));
        });
        if (answer == kActivateAndEat || answer == kNoActivateAndEat) return;
        Deliver(msg, Keys(e->buttons(), e->modifiers()), Point(e->position()));
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        NoteModifiers(e->modifiers());
        UINT msg = e->button() == Qt::RightButton ? WM_RBUTTONUP : e->button() == Qt::MiddleButton ? WM_MBUTTONUP : WM_LBUTTONUP;
        Deliver(msg, Keys(e->buttons(), e->modifiers()), Point(e->position()));
        if (e->button() == Qt::RightButton) {
            QPoint g = e->globalPosition().toPoint();
            Deliver(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_hWnd), MAKELPARAM(static_cast<WORD>(g.x()), static_cast<WORD>(g.y())));
        }
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        UINT msg = e->button() == Qt::RightButton ? WM_RBUTTONDBLCLK : e->button() == Qt::MiddleButton ? WM_MBUTTONDBLCLK : WM_LBUTTONDBLCLK;
        Deliver(msg, Keys(e->buttons(), e->modifiers()), Point(e->position()));
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        QPoint g = e->globalPosition().toPoint();
        AfxSetCursorPosState(g.x(), g.y());
        Deliver(WM_MOUSEMOVE, Keys(e->buttons(), e->modifiers()), Point(e->position()));
    }
    void wheelEvent(QWheelEvent* e) override {
        QPoint g = e->globalPosition().toPoint();
        int delta = e->angleDelta().y();
        Deliver(WM_MOUSEWHEEL, MAKEWPARAM(static_cast<WORD>(Keys(e->buttons(), e->modifiers())), static_cast<WORD>(static_cast<short>(delta))),
                MAKELPARAM(static_cast<WORD>(g.x()), static_cast<WORD>(g.y())));
    }
    void keyPressEvent(QKeyEvent* e) override {
        NoteModifiers(e->modifiers());
        UINT vk = VirtualKeyOf(e->key(), e->text());
        if (vk) Deliver(WM_KEYDOWN, vk, e->isAutoRepeat() ? 0x40000001 : 1);
        QString t = e->text();
        if (!t.isEmpty() && !(e->modifiers() & Qt::ControlModifier) && t[0].unicode() >= 0x20)
            for (QChar ch : t) Deliver(WM_CHAR, ch.unicode(), 1);
        else if (vk == VK_RETURN || vk == VK_ESCAPE || vk == VK_BACK || vk == VK_TAB)
            Deliver(WM_CHAR, vk, 1);
    }
    void keyReleaseEvent(QKeyEvent* e) override {
        NoteModifiers(e->modifiers());
        UINT vk = VirtualKeyOf(e->key(), e->text());
        if (vk) Deliver(WM_KEYUP, vk, static_cast<LPARAM>(0xC0000001u));
    }
    bool focusNextPrevChild(bool) override { return false; }  // Tab goes to the window

private:
    HWND m_hWnd;
};

// A plain window: its frame (border, window scroll bars) around the client widget.
class FrameWidget : public QWidget {
public:
    explicit FrameWidget(QWidget* parent) : QWidget(parent) {}
    int border = 0;
    bool sunken = false;

protected:
    void paintEvent(QPaintEvent*) override {
        if (border <= 0) return;
        QPainter p(this);
        QRect r = rect().adjusted(0, 0, -1, -1);
        p.setPen(sunken ? palette().color(QPalette::Dark) : palette().color(QPalette::Shadow));
        p.drawRect(r);
    }
};

class PlainMirror : public Mirror {
public:
    PlainMirror(HWND h, QWidget* parentInside) : Mirror(h) {
        auto* frame = new FrameWidget(parentInside);
        m_frame = frame;
        m_client = new ClientWidget(frame, h);
        outer = frame;
        inside = m_client;
        Tag(m_client, h);
    }
    void SyncState(CWnd* pWnd) override {
        kv_ui::WndCore* c = kv_ui::Core(pWnd);
        CRect in = kv_ui::NonClientInsets(c->style & ~static_cast<DWORD>(WS_VSCROLL | WS_HSCROLL), c->exStyle, false);
        m_frame->border = in.left;
        m_frame->sunken = (c->exStyle & WS_EX_CLIENTEDGE) != 0;
        int sbw = (c->style & WS_VSCROLL) ? GetSystemMetrics(SM_CXVSCROLL) : 0;
        int sbh = (c->style & WS_HSCROLL) ? GetSystemMetrics(SM_CYHSCROLL) : 0;
        QRect all(in.left, in.top, std::max(0, c->rect.Width() - in.left - in.right), std::max(0, c->rect.Height() - in.top - in.bottom));
        QRect client(all.left(), all.top(), std::max(0, all.width() - sbw), std::max(0, all.height() - sbh));
        if (m_client->geometry() != client) m_client->setGeometry(client);
        SyncBar(pWnd, SB_VERT, sbw > 0, QRect(client.right() + 1, all.top(), sbw, client.height()));
        SyncBar(pWnd, SB_HORZ, sbh > 0, QRect(all.left(), client.bottom() + 1, client.width(), sbh));
        if (t_painting != hWnd) {
            InvalidateOverlays(hWnd);
            m_client->update();
        }
    }

private:
    void SyncBar(CWnd* pWnd, int nBar, bool shown, const QRect& place) {
        QScrollBar*& bar = nBar == SB_VERT ? m_vbar : m_hbar;
        if (!shown) {
            if (bar) bar->hide();
            return;
        }
        if (!bar) {
            bar = new QScrollBar(nBar == SB_VERT ? Qt::Vertical : Qt::Horizontal, m_frame);
            bar->setFocusPolicy(Qt::NoFocus);
            QScrollBar* b = bar;
            HWND h = hWnd;
            UINT msg = nBar == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
            QObject::connect(b, &QAbstractSlider::actionTriggered, b, [b, h, msg, nBar](int action) {
                Mirror* self = FindMirror(h);
                if (!self || self->syncing) return;
                UINT code;
                int pos = b->sliderPosition();
                switch (action) {
                case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
                case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
                case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
                case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
                case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
                case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
                case QAbstractSlider::SliderMove: code = SB_THUMBTRACK; break;
                default: return;
                }
                UserAction([&] {
                    if (!IsWindow(h)) return;
                    ::SendMessage(h, msg, MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(pos)), 0);
                    if (code != SB_THUMBTRACK && IsWindow(h)) ::SendMessage(h, msg, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
                });
                // The window decides where the bar stands.
                if (CWnd* w = CWnd::FromHandlePermanent(h)) b->setSliderPosition(w->GetScrollPos(nBar));
            });
            QObject::connect(b, &QAbstractSlider::sliderReleased, b, [b, h, msg, nBar] {
                Mirror* self = FindMirror(h);
                if (!self || self->syncing) return;
                int pos = b->sliderPosition();
                UserAction([&] {
                    if (!IsWindow(h)) return;
                    ::SendMessage(h, msg, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(pos)), 0);
                    if (IsWindow(h)) ::SendMessage(h, msg, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
                });
                if (CWnd* w = CWnd::FromHandlePermanent(h)) b->setSliderPosition(w->GetScrollPos(nBar));
            });
        }
        SCROLLINFO si{};
        si.cbSize = sizeof(si);
        si.fMask = SIF_ALL;
        pWnd->GetScrollInfo(nBar, &si, SIF_ALL);
        int maxPos = std::max(si.nMin, si.nMax - std::max(0, static_cast<int>(si.nPage) - 1));
        bar->setRange(si.nMin, maxPos);
        bar->setPageStep(std::max(1, static_cast<int>(si.nPage)));
        bar->setSingleStep(1);
        if (!bar->isSliderDown()) bar->setValue(si.nPos);
        bar->setGeometry(place);
        bar->show();
    }

    FrameWidget* m_frame = nullptr;
    ClientWidget* m_client = nullptr;
    QScrollBar* m_vbar = nullptr;
    QScrollBar* m_hbar = nullptr;
};

} // namespace

void RegisterWindowMirrors() {
    RegisterMirrorFactory([](CWnd* pWnd, QWidget* parentInside) -> std::unique_ptr<Mirror> {
        if (parentInside) return std::make_unique<PlainMirror>(pWnd->m_hWnd, parentInside);
        auto m = std::make_unique<TopMirror>(pWnd->m_hWnd);
        auto* top = new TopWidget(pWnd->m_hWnd, OwnerTop(pWnd), pWnd->GetStyle());
        // Pop-up windows without a caption (tips, drop-downs, splash windows) have no frame.
        DWORD style = pWnd->GetStyle();
        if ((style & WS_POPUP) && (style & WS_CAPTION) != WS_CAPTION) {
            top->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
            top->SetPaintsItself(!pWnd->IsKindOf(RUNTIME_CLASS(CDialog)));
        }
        m->outer = top;
        m->inside = top->Client();
        return m;
    });
}

} // namespace kvqt
