#include "qt/QtHost.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QCursor>
#include <QEvent>
#include <QHelpEvent>
#include <QFileDialog>
#include <QFontDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QSpacerItem>
#include <QStyleFactory>
#include <QThread>
#include <QTimer>
#include <QToolTip>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/ui/DrawHost.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/ToolTipCtrl.h"
#include "platform/ui/UserInput.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/WndCore.h"
#include "qt/QtMirror.h"

using kvqt::FromQ;
using kvqt::Mirror;
using kvqt::ToQ;

namespace {

// Flags of the file dialog request (the common dialog's OFN_ values).
constexpr DWORD kOfnOverwritePrompt = 0x00000002;
constexpr DWORD kOfnAllowMultiSelect = 0x00000200;
constexpr DWORD kOfnPathMustExist = 0x00000800;
constexpr DWORD kOfnFileMustExist = 0x00001000;

CQtHost* g_host = nullptr;

// A window of Qt's own (message box, file dialog, menu) that a window of the program owns: the
// owner may go while it is up (its widget goes with its children), so it lives on the heap and
// its end is noticed; whatever is left of it goes with the scope.
template <class W>
class OwnedByWindow {
public:
    explicit OwnedByWindow(W* p) : m_p(p) {}
    ~OwnedByWindow() { delete m_p.data(); }
    OwnedByWindow(const OwnedByWindow&) = delete;
    OwnedByWindow& operator=(const OwnedByWindow&) = delete;
    W* operator->() const { return m_p.data(); }
    W* get() const { return m_p.data(); }
    bool Gone() const { return m_p.isNull(); }

private:
    QPointer<W> m_p;
};

// Sees key presses and focus changes of every widget: keys that the window system takes before
// the control (dialog keys, accelerators) and the focus, which the window system keeps too.
class InputFilter : public QObject {
public:
    bool eventFilter(QObject* obj, QEvent* ev) override;
};

} // namespace

struct CQtHost::Impl {
    QObject context;  // queued calls run on the UI thread through it
    QTimer timer;     // the next window-system timer
    QTimer batch;     // batched widget updates
    QTimer idle;      // idle processing after the queue emptied
    std::function<BOOL(LONG)> idleHandler;
    LONG idleCount = 0;
    InputFilter filter;
    std::atomic<bool> wakeQueued{false};
    std::unordered_map<HWND, std::unique_ptr<Mirror>> mirrors;
    std::vector<kvqt::MirrorFactory> factories;
    std::unordered_set<HWND> dirty;
    int waitCursor = 0;
    bool quitting = false;
    int inputDepth = 0;
    // While a busy loop lets input reach only its own window (ProcessInputFor): that window, and
    // whether a pump of the window system's queue was put off meanwhile.
    HWND restricted = nullptr;
    bool pumpDeferred = false;
    std::unique_ptr<CDrawHost> drawHost;
    CDrawHost* previousDrawHost = nullptr;

    void Pump();
    void StartIdle() {
        idleCount = 0;
        if (idleHandler && !idle.isActive()) idle.start(0);
    }
    void RunIdle() {
        if (!idleHandler || restricted) return;
        MSG msg;
        if (PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) return;  // messages first
        if (idleHandler(idleCount++)) idle.start(0);
    }
    void ScheduleTimer() {
        LONG delay = AfxNextTimerDelay();
        if (delay < 0)
            timer.stop();
        else
            timer.start(static_cast<int>(delay));
    }
    void FlushBatched() {
        if (dirty.empty()) return;
        auto handles = std::move(dirty);
        dirty.clear();
        for (HWND h : handles) {
            auto it = mirrors.find(h);
            if (it == mirrors.end()) continue;
            Mirror* m = it->second.get();
            m->pending = false;
            if (CWnd* w = m->Wnd()) m->Sync(w);
        }
    }
    // Gives the Qt focus to the widget of the window-system focus, when they differ.
    void SyncFocus() {
        CWnd* focus = CWnd::GetFocus();
        if (!focus) return;
        auto it = mirrors.find(focus->m_hWnd);
        if (it == mirrors.end() || !it->second->outer) return;
        QWidget* w = it->second->outer;
        if (!w->isVisible() || !w->window()->isActiveWindow()) return;
        QWidget* qfocus = QApplication::focusWidget();
        if (qfocus && (qfocus == w || w->isAncestorOf(qfocus))) return;
        if (w->focusPolicy() != Qt::NoFocus) w->setFocus(Qt::OtherFocusReason);
    }
    Mirror* Make(CWnd* pWnd);
    QWidget* OwnerWidget(CWnd* pOwner) {
        CWnd* top = pOwner ? pOwner->GetTopLevelParent() : AfxGetMainWnd();
        if (!top) return QApplication::activeWindow();
        auto it = mirrors.find(top->m_hWnd);
        QWidget* w = it == mirrors.end() ? nullptr : it->second->outer.data();
        return w && w->isVisible() ? w->window() : QApplication::activeWindow();
    }
};

namespace {
CQtHost::Impl* g_impl = nullptr;
} // namespace

// ---- mirrors ---------------------------------------------------------------------------------------

namespace kvqt {

Mirror::~Mirror() {
    if (outer) {
        // The widget may be inside one of its own signals: it goes later, silent meanwhile.
        // Hiding it moves the focus; what Qt reports of that is no user's action and pumps no
        // messages: a window being destroyed must not see a posted close request run inside
        // its own destruction.
        if (g_impl) ++g_impl->inputDepth;
        outer->hide();
        if (g_impl) --g_impl->inputDepth;
        outer->blockSignals(true);
        for (QObject* o : outer->findChildren<QObject*>()) o->blockSignals(true);
        outer->deleteLater();
    }
}

CWnd* Mirror::Wnd() const { return kv_ui::ControlObject(hWnd); }

void Mirror::Sync(CWnd* pWnd) {
    kv_ui::WndCore* c = kv_ui::Core(pWnd);
    if (!c || !outer) return;
    // The mirror shows the control: a control view's control object stands for its window.
    if (CWnd* pControl = kv_ui::ControlObject(c->hWnd)) pWnd = pControl;
    SyncGuard guard(*this);
    if (!IsTopLevel()) {
        QRect rc(c->rect.left, c->rect.top, c->rect.Width(), c->rect.Height());
        QRect place = Placement(pWnd, rc);
        if (outer->geometry() != place) outer->setGeometry(place);
        bool visible = (c->style & WS_VISIBLE) != 0;
        if (outer->isVisibleTo(outer->parentWidget()) != visible) outer->setVisible(visible);
    }
    bool enabled = !(c->style & WS_DISABLED);
    if (outer->isEnabled() != enabled && !IsTopLevel()) outer->setEnabled(enabled);
    if (c->hFont) {
        QFont f = WindowFont(pWnd);
        if (outer->font() != f) outer->setFont(f);
    }
    SyncState(pWnd);
}

void RegisterMirrorFactory(MirrorFactory factory) {
    if (g_impl) g_impl->factories.push_back(std::move(factory));
}

Mirror* FindMirror(HWND hWnd) {
    if (!g_impl || !hWnd) return nullptr;
    auto it = g_impl->mirrors.find(hWnd);
    return it == g_impl->mirrors.end() ? nullptr : it->second.get();
}

Mirror* MirrorOf(CWnd* pWnd) {
    if (!g_impl || !pWnd || !pWnd->m_hWnd) return nullptr;
    if (Mirror* m = FindMirror(pWnd->m_hWnd)) return m;
    return g_impl->Make(pWnd);
}

void Tag(QWidget* pWidget, HWND hWnd) {
    pWidget->setProperty("kvHwnd", QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(hWnd)));
}

HWND TagOf(const QWidget* pWidget) {
    for (const QWidget* w = pWidget; w; w = w->parentWidget()) {
        QVariant v = w->property("kvHwnd");
        if (v.isValid()) return reinterpret_cast<HWND>(v.value<quintptr>());
    }
    return nullptr;
}

void UserAction(const std::function<void()>& fn) {
    if (!g_impl) {
        fn();
        return;
    }
    ++g_impl->inputDepth;
    fn();
    // Batched widgets are refreshed from the event loop, never inside a widget's own signal.
    if (--g_impl->inputDepth == 0) {
        g_impl->StartIdle();
        g_impl->Pump();
        g_impl->SyncFocus();
    }
}

} // namespace kvqt

Mirror* CQtHost::Impl::Make(CWnd* pWnd) {
    kv_ui::WndCore* c = kv_ui::Core(pWnd);
    if (!c || c->bDestroying) return nullptr;
    QWidget* parentInside = nullptr;
    if (c->style & WS_CHILD) {
        CWnd* parent = pWnd->GetParent();
        Mirror* pm = parent ? kvqt::MirrorOf(parent) : nullptr;
        if (!pm || !pm->inside) return nullptr;
        parentInside = pm->inside;
        // The parent's mirror may have made this window's mirror already.
        auto again = mirrors.find(pWnd->m_hWnd);
        if (again != mirrors.end()) return again->second.get();
    }
    for (auto it = factories.rbegin(); it != factories.rend(); ++it) {
        std::unique_ptr<Mirror> m = (*it)(pWnd, parentInside);
        if (!m) continue;
        Mirror* raw = m.get();
        mirrors[pWnd->m_hWnd] = std::move(m);
        if (raw->outer) kvqt::Tag(raw->outer, pWnd->m_hWnd);
        if (raw->outer) kvqt::AddBarControlTips(pWnd, raw->outer);
        raw->Sync(pWnd);
        return raw;
    }
    return nullptr;
}

// ---- input ---------------------------------------------------------------------------------------

namespace {

// A window's own tool tip: the text a tool tip control of the program gives for it (a widget
// with a tip of its own, such as a bar's button, keeps that one).
bool ShowWindowToolTip(QWidget* widget, QHelpEvent* help) {
    if (!widget || !widget->toolTip().isEmpty()) return false;
    const HWND h = kvqt::TagOf(widget);
    CWnd* pWnd = h && IsWindow(h) ? CWnd::FromHandle(h) : nullptr;
    if (!pWnd) return false;
    const CString strTip = AfxGetToolTipText(pWnd);
    if (strTip.IsEmpty()) return false;
    QToolTip::showText(help->globalPos(), kvqt::ToQ(strTip), widget);
    return true;
}

bool InputFilter::eventFilter(QObject* obj, QEvent* ev) {
    if (ev->type() == QEvent::ToolTip) return ShowWindowToolTip(qobject_cast<QWidget*>(obj), static_cast<QHelpEvent*>(ev));
    if (ev->type() != QEvent::KeyPress && ev->type() != QEvent::FocusIn && ev->type() != QEvent::MouseButtonPress)
        return false;
    auto* widget = qobject_cast<QWidget*>(obj);
    if (!widget) return false;
    // Input to a window of Qt's own (a file dialog or message box a window opened, the drop-down
    // list of a combo box) is that window's: its Escape and Return never reach the window below.
    for (QWidget* p = widget; p; p = p->parentWidget()) {
        if (p->property("kvHwnd").isValid()) break;
        if (p->isWindow()) return false;
    }
    HWND h = kvqt::TagOf(widget);
    if (!h || !IsWindow(h)) return false;
    kvqt::Mirror* m = kvqt::FindMirror(h);
    if (!m) return false;
    if (ev->type() == QEvent::MouseButtonPress) {
        // A click in a control activates the frame around it, as on Windows, whichever window
        // the desktop has made active; plain windows ask for their activation themselves.
        for (QWidget* p = widget; p; p = p->parentWidget()) {
            if (p->property("kvOwnKeys").toBool()) return false;
            if (p->property("kvHwnd").isValid()) break;
        }
        CWnd* w = CWnd::FromHandlePermanent(h);
        if (!w || !(w->GetStyle() & WS_CHILD)) return false;
        const Qt::MouseButton button = static_cast<QMouseEvent*>(ev)->button();
        const UINT msg = button == Qt::RightButton ? WM_RBUTTONDOWN : button == Qt::MiddleButton ? WM_MBUTTONDOWN : WM_LBUTTONDOWN;
        kvqt::UserAction([&] {
            CWnd* top = w->GetTopLevelParent();
            w->SendMessage(WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top ? top->m_hWnd : nullptr),
                           MAKELPARAM(1 /* client area */, static_cast<WORD>(msg)));
        });
        return false;
    }
    if (ev->type() == QEvent::FocusIn) {
        // A widget inside a plain window (a view) gives the focus to that window.
        CWnd* w = CWnd::FromHandle(h);
        if (w && CWnd::GetFocus() != w && (w->GetStyle() & WS_CHILD)) kvqt::UserAction([&] { w->SetFocus(); });
        return false;
    }
    if (widget->property("kvOwnKeys").toBool()) return false;  // plain windows send their keys themselves
    // Keys in the label editor of a tree or list (a rename) are the editor's: Return ends the
    // edit and Escape cancels it, as in the label's edit control on Windows.
    if (QWidget* parent = widget->parentWidget()) {
        auto* view = qobject_cast<QAbstractItemView*>(parent->parentWidget());
        if (view && view->viewport() == parent) return false;
    }
    auto* ke = static_cast<QKeyEvent*>(ev);
    UINT vk = kvqt::VirtualKeyOf(ke->key(), ke->text());
    if (!vk) return false;
    bool special = vk == VK_RETURN || vk == VK_ESCAPE || vk == VK_TAB || (vk >= VK_F1 && vk <= VK_F12) ||
                   (ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (!special) return false;
    BOOL taken = FALSE;
    kvqt::UserAction([&] { taken = kvqt::PreTranslateKey(h, WM_KEYDOWN, vk); });
    return taken != FALSE;
}

} // namespace

// ---- the host ------------------------------------------------------------------------------------

CQtHost::CQtHost() : d(std::make_unique<Impl>()) {
    g_host = this;
    g_impl = d.get();
    m_pPrevious = AfxSetUiHost(this);
    AfxSetUiThread();
    d->timer.setSingleShot(true);
    QObject::connect(&d->timer, &QTimer::timeout, &d->context, [this] { d->Pump(); });
    d->idle.setSingleShot(true);
    QObject::connect(&d->idle, &QTimer::timeout, &d->context, [this] { d->RunIdle(); });
    d->batch.setSingleShot(true);
    QObject::connect(&d->batch, &QTimer::timeout, &d->context, [this] { d->FlushBatched(); });
    qApp->installEventFilter(&d->filter);
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        QRect g = s->geometry();
        AfxSetSystemMetrics(SM_CXSCREEN, g.width());
        AfxSetSystemMetrics(SM_CYSCREEN, g.height());
        QRect a = s->availableGeometry();
        AfxSetSystemMetrics(SM_CXFULLSCREEN, a.width());
        AfxSetSystemMetrics(SM_CYFULLSCREEN, a.height());
    }
    kvqt::RegisterWindowMirrors();
    kvqt::RegisterControlMirrors();
    kvqt::RegisterFrameMirrors();
    d->drawHost = kvqt::MakeDrawHost();
    d->previousDrawHost = AfxSetDrawHost(d->drawHost.get());
    kvqt::SetPaintHook(kvqt::PaintWindowDrawing);
    // CWinApp::Run runs Qt's event loop, with the application's idle processing.
    AfxSetAppRunLoop([this](CWinApp* app) {
        SetIdleHandler([app](LONG n) { return app->OnIdle(n); });
        Run();
        SetIdleHandler(nullptr);
        return app->ExitInstance();
    });
    // Windows made before the host came are shown too.
    WakeUp();
}

CQtHost::~CQtHost() {
    qApp->removeEventFilter(&d->filter);
    d->mirrors.clear();
    kvqt::SetPaintHook(nullptr);
    AfxSetDrawHost(d->previousDrawHost);
    AfxSetAppRunLoop(nullptr);
    while (d->waitCursor-- > 0) QGuiApplication::restoreOverrideCursor();
    AfxSetUiHost(m_pPrevious);
    g_host = nullptr;
    g_impl = nullptr;
}

CQtHost* CQtHost::Get() { return g_host; }

void CQtHost::SetUpApplication() {
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    // The templates' 8-point dialog font is 11 pixels high at 96 dots per inch.
    QFont f("DejaVu Sans");
    f.setPixelSize(11);
    QApplication::setFont(f);
}

void CQtHost::Impl::Pump() {
    // A busy loop picks its own messages from the queue; the rest wait until it is done.
    if (restricted) {
        pumpDeferred = true;
        return;
    }
    if (AfxPumpMessages() > 0) StartIdle();
    MSG msg;
    if (PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) && msg.message == WM_QUIT && !quitting) {
        PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
        quitting = true;
        QCoreApplication::exit(static_cast<int>(msg.wParam));
    }
    ScheduleTimer();
}

void CQtHost::WakeUp() {
    // Any thread: one queued pump at a time.
    if (d->wakeQueued.exchange(true)) return;
    QMetaObject::invokeMethod(
        &d->context,
        [this] {
            d->wakeQueued = false;
            d->Pump();
        },
        Qt::QueuedConnection);
}

void CQtHost::Flush() {
    d->Pump();
    d->FlushBatched();
    d->SyncFocus();
}

void CQtHost::SetIdleHandler(std::function<BOOL(LONG)> handler) {
    d->idleHandler = std::move(handler);
    d->StartIdle();
}

int CQtHost::Run() {
    d->quitting = false;
    WakeUp();
    int code = QApplication::exec();
    d->quitting = false;
    return code;
}

void CQtHost::WindowCreated(CWnd* pWnd) {
    if (kvqt::Mirror* m = kvqt::FindMirror(pWnd->m_hWnd))
        m->Sync(pWnd);
    else
        d->Make(pWnd);
}

void CQtHost::WindowDestroyed(CWnd* pWnd) {
    if (!pWnd || !pWnd->m_hWnd) return;
    d->dirty.erase(pWnd->m_hWnd);
    auto it = d->mirrors.find(pWnd->m_hWnd);
    if (it == d->mirrors.end()) return;
    auto m = std::move(it->second);
    d->mirrors.erase(it);
    m.reset();
}

void CQtHost::WindowChanged(CWnd* pWnd) {
    kvqt::Mirror* m = kvqt::FindMirror(pWnd->m_hWnd);
    if (!m) {
        d->Make(pWnd);
        return;
    }
    if (m->Batched()) {
        if (!m->pending) {
            m->pending = true;
            d->dirty.insert(pWnd->m_hWnd);
            if (!d->batch.isActive()) d->batch.start(0);
        }
        return;
    }
    m->Sync(pWnd);
}

void CQtHost::RunModalLoop(CWnd* pWnd) {
    HWND h = pWnd->m_hWnd;
    kvqt::Mirror* m = kvqt::MirrorOf(pWnd);
    if (m && m->outer) {
        QWidget* w = m->outer;
        if (!w->isVisible()) {
            w->setWindowModality(Qt::ApplicationModal);
            w->show();
        }
        w->raise();
        w->activateWindow();
    }
    Flush();
    while (IsWindow(h) && !d->quitting) {
        CWnd* w = CWnd::FromHandlePermanent(h);
        if (!w || !w->ContinueModal()) break;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
        if (QCoreApplication::closingDown()) break;
    }
}

void CQtHost::ProcessInputFor(CWnd* pWnd) {
    if (!pWnd || !pWnd->m_hWnd || d->restricted) return;
    // The window becomes application modal, so that Qt refuses input to every other window.
    kvqt::Mirror* m = kvqt::MirrorOf(pWnd);
    if (m && m->outer && m->outer->windowModality() != Qt::ApplicationModal) {
        QWidget* w = m->outer;
        const bool shown = w->isVisible();
        if (shown) w->hide();
        w->setWindowModality(Qt::ApplicationModal);
        if (shown) w->show();
    }
    d->restricted = pWnd->m_hWnd;
    d->FlushBatched();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    d->restricted = nullptr;
    if (d->pumpDeferred) {
        d->pumpDeferred = false;
        WakeUp();
    }
}

// ---- requests --------------------------------------------------------------------------------------

// The narrowest message box, and the room a window manager takes beside a caption for its buttons.
constexpr int kMessageBoxMinWidth = 240;
constexpr int kCaptionButtonsWidth = 120;

int CQtHost::MessageBox(CWnd* pOwner, const CString& strText, const CString& strCaption, UINT nType) {
    OwnedByWindow<QMessageBox> box(new QMessageBox(d->OwnerWidget(pOwner)));
    box->setObjectName("kvMessageBox");
    box->setWindowTitle(ToQ(strCaption));
    box->setText(ToQ(strText));
    switch (nType & MB_ICONMASK) {
    case MB_ICONHAND: box->setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box->setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: box->setIcon(QMessageBox::Warning); break;
    case MB_ICONASTERISK: box->setIcon(QMessageBox::Information); break;
    default: break;
    }
    struct Choice {
        QMessageBox::StandardButton button;
        int id;
    };
    std::vector<Choice> choices;
    switch (nType & MB_TYPEMASK) {
    case MB_OKCANCEL: choices = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}}; break;
    case MB_ABORTRETRYIGNORE:
        choices = {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
        break;
    case MB_YESNOCANCEL:
        choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    case MB_YESNO: choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}}; break;
    case MB_RETRYCANCEL: choices = {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}}; break;
    default: choices = {{QMessageBox::Ok, IDOK}}; break;
    }
    QMessageBox::StandardButtons buttons;
    for (auto& c : choices) buttons |= c.button;
    box->setStandardButtons(buttons);
    std::size_t def = 0;
    if ((nType & MB_DEFMASK) == MB_DEFBUTTON2) def = 1;
    if ((nType & MB_DEFMASK) == MB_DEFBUTTON3) def = 2;
    if (def < choices.size()) box->setDefaultButton(choices[def].button);
    // Escape answers Cancel where there is one; a lone OK is answered by Escape too.
    int escape = 0;
    for (auto& c : choices)
        if (c.id == IDCANCEL) escape = IDCANCEL;
    if (choices.size() == 1) escape = IDOK;
    if (escape) box->setEscapeButton(escape == IDOK ? QMessageBox::Ok : QMessageBox::Cancel);
    // A short text ("Done.") still gives a box wide enough for its caption beside the window
    // manager's buttons.
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout())) {
        const int nWidth = std::max(kMessageBoxMinWidth, box->fontMetrics().horizontalAdvance(box->windowTitle()) + kCaptionButtonsWidth);
        grid->addItem(new QSpacerItem(nWidth, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }
    box->exec();
    if (box.Gone()) {
        // Its owner went while it was up: the answer that changes nothing.
        if (escape) return escape;
        for (auto& c : choices)
            if (c.id == IDNO) return IDNO;
        return choices.front().id;
    }
    QAbstractButton* clicked = box->clickedButton();
    for (auto& c : choices)
        if (clicked && clicked == box->button(c.button)) return c.id;
    return escape ? escape : choices.front().id;
}

INT_PTR CQtHost::FileDialog(CFileDialogRequest& req) {
    OwnedByWindow<QFileDialog> dlg(new QFileDialog(d->OwnerWidget(req.pOwner)));
    dlg->setObjectName("kvFileDialog");
    dlg->setOption(QFileDialog::DontUseNativeDialog, true);
    dlg->setWindowTitle(ToQ(req.strTitle.IsEmpty() ? CString(req.bOpenFileDialog ? "Open" : "Save As") : req.strTitle));
    if (req.bOpenFileDialog) {
        dlg->setAcceptMode(QFileDialog::AcceptOpen);
        dlg->setFileMode((req.dwFlags & kOfnAllowMultiSelect) ? QFileDialog::ExistingFiles
                        : (req.dwFlags & (kOfnFileMustExist | kOfnPathMustExist)) ? QFileDialog::ExistingFile
                                                                                  : QFileDialog::AnyFile);
    } else {
        dlg->setAcceptMode(QFileDialog::AcceptSave);
        dlg->setFileMode(QFileDialog::AnyFile);
        dlg->setOption(QFileDialog::DontConfirmOverwrite, !(req.dwFlags & kOfnOverwritePrompt));
    }
    QStringList filters;
    for (auto& [desc, patterns] : req.filters)
        filters << ToQ(KvQtNameFilter(std::string(desc.GetString()), std::string(patterns.GetString())).c_str());
    if (!filters.isEmpty()) {
        dlg->setNameFilters(filters);
        int idx = req.nFilterIndex >= 1 && req.nFilterIndex <= filters.size() ? req.nFilterIndex - 1 : 0;
        dlg->selectNameFilter(filters[idx]);
    }
    if (!req.strDefExt.IsEmpty()) dlg->setDefaultSuffix(ToQ(req.strDefExt));
    if (!req.strInitialDir.IsEmpty()) dlg->setDirectory(ToQ(req.strInitialDir));
    if (!req.strFileName.IsEmpty()) dlg->selectFile(ToQ(req.strFileName));
    if (dlg->exec() != QDialog::Accepted || dlg.Gone()) return IDCANCEL;
    req.paths.clear();
    for (const QString& f : dlg->selectedFiles()) req.paths.push_back(FromQ(f));
    if (req.paths.empty()) return IDCANCEL;
    int chosen = static_cast<int>(filters.indexOf(dlg->selectedNameFilter()));
    if (chosen >= 0) req.nFilterIndex = chosen + 1;
    return IDOK;
}

std::string KvQtNameFilter(const std::string& desc, const std::string& patterns) {
    QString p = QString::fromStdString(patterns);
    p.replace(';', ' ');
    // The file dialog filters by the patterns in the name's last parentheses and shows the name
    // as it stands: a name that lists its patterns already gets the real ones there once.
    QString name = QString::fromStdString(desc).trimmed();
    if (name.endsWith(')')) {
        const qsizetype open = name.lastIndexOf('(');
        if (open > 0) name = name.left(open).trimmed();
    }
    return (name + " (" + p.simplified() + ")").toStdString();
}

BOOL CQtHost::BrowseForFolder(CFolderRequest& req) {
    OwnedByWindow<QFileDialog> dlg(new QFileDialog(d->OwnerWidget(req.pOwner)));
    dlg->setObjectName("kvFolderDialog");
    dlg->setOption(QFileDialog::DontUseNativeDialog, true);
    dlg->setOption(QFileDialog::ShowDirsOnly, true);
    dlg->setFileMode(QFileDialog::Directory);
    dlg->setWindowTitle(ToQ(req.strTitle));
    if (!req.strInitialFolder.IsEmpty())
        dlg->setDirectory(ToQ(req.strInitialFolder));
    else if (!req.strRoot.IsEmpty())
        dlg->setDirectory(ToQ(req.strRoot));
    if (dlg->exec() != QDialog::Accepted || dlg.Gone() || dlg->selectedFiles().isEmpty()) return FALSE;
    QString folder = dlg->selectedFiles().front();
    // A root limits the choice to folders below it.
    if (!req.strRoot.IsEmpty()) {
        QString root = QDir(ToQ(req.strRoot)).absolutePath();
        QString abs = QDir(folder).absolutePath();
        if (abs != root && !abs.startsWith(root.endsWith('/') ? root : root + '/')) return FALSE;
    }
    req.strFolder = FromQ(folder);
    return TRUE;
}

BOOL CQtHost::ChooseColor(CWnd* pOwner, COLORREF& clr, DWORD) {
    OwnedByWindow<QColorDialog> dlg(new QColorDialog(kvqt::ToQColor(clr), d->OwnerWidget(pOwner)));
    dlg->setObjectName("kvColorDialog");
    dlg->setOption(QColorDialog::DontUseNativeDialog, true);
    if (dlg->exec() != QDialog::Accepted || dlg.Gone()) return FALSE;
    clr = kvqt::FromQColor(dlg->selectedColor());
    return TRUE;
}

BOOL CQtHost::ChooseFont(CWnd* pOwner, LOGFONT& lf, COLORREF&, DWORD) {
    OwnedByWindow<QFontDialog> dlg(new QFontDialog(kvqt::ToQFont(lf), d->OwnerWidget(pOwner)));
    dlg->setObjectName("kvFontDialog");
    dlg->setOption(QFontDialog::DontUseNativeDialog, true);
    if (dlg->exec() != QDialog::Accepted || dlg.Gone()) return FALSE;
    lf = kvqt::FromQFont(dlg->selectedFont());
    return TRUE;
}

UINT CQtHost::TrackPopupMenu(CMenu* pMenu, UINT, int x, int y, CWnd* pOwner) {
    if (!pMenu) return 0;
    OwnedByWindow<QMenu> menu(new QMenu(d->OwnerWidget(pOwner)));
    menu->setObjectName("kvPopupMenu");
    UINT chosen = 0;
    kvqt::FillMenu(menu.get(), pMenu, pOwner ? pOwner->m_hWnd : nullptr, [&](UINT id) { chosen = id; });
    menu->exec(QPoint(x, y));
    return chosen;
}

CPoint CQtHost::ScreenPointOf(const CWnd* pWnd, CPoint pt) {
    QWidget* client = pWnd && QThread::currentThread() == qApp->thread() ? KvQtClientWidget(pWnd) : nullptr;
    if (!client || !client->window()->isVisible()) return CUiHost::ScreenPointOf(pWnd, pt);
    const QPoint at = client->mapToGlobal(QPoint(pt.x, pt.y));
    return CPoint(at.x(), at.y());
}

void CQtHost::SetWaitCursor(BOOL bWait) {
    if (bWait) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        ++d->waitCursor;
    } else if (d->waitCursor > 0) {
        QGuiApplication::restoreOverrideCursor();
        --d->waitCursor;
    }
}

void CQtHost::SetCursor(HCURSOR hCursor) {
    Qt::CursorShape shape = Qt::ArrowCursor;
    kv_ui::ImageInfo info;
    if (hCursor && kv_ui::GetImageInfo(hCursor, info) && info.path.IsEmpty()) {
        switch (info.nResourceID) {
        case 32513: shape = Qt::IBeamCursor; break;
        case 32514: shape = Qt::WaitCursor; break;
        case 32515: shape = Qt::CrossCursor; break;
        case 32516: shape = Qt::UpArrowCursor; break;
        case 32642: shape = Qt::SizeFDiagCursor; break;
        case 32643: shape = Qt::SizeBDiagCursor; break;
        case 32644: shape = Qt::SizeHorCursor; break;
        case 32645: shape = Qt::SizeVerCursor; break;
        case 32646: shape = Qt::SizeAllCursor; break;
        case 32648: shape = Qt::ForbiddenCursor; break;
        case 32649: shape = Qt::PointingHandCursor; break;
        case 32650: shape = Qt::BusyCursor; break;
        default: break;
        }
    }
    if (QWidget* w = QApplication::widgetAt(QCursor::pos())) w->setCursor(shape);
}

void CQtHost::SetCursorPos(int x, int y) { QCursor::setPos(x, y); }

BOOL CQtHost::SetClipboardText(const CString& strText) {
    QClipboard* cb = QGuiApplication::clipboard();
    if (!cb) return FALSE;
    cb->setText(ToQ(strText));
    return TRUE;
}

BOOL CQtHost::GetClipboardText(CString& strText) {
    QClipboard* cb = QGuiApplication::clipboard();
    const QMimeData* md = cb ? cb->mimeData() : nullptr;
    if (!md || !md->hasText()) return FALSE;
    strText = FromQ(md->text());
    return TRUE;
}

BOOL CQtHost::SetClipboardImage(const std::vector<DWORD>& pixels, int cx, int cy) {
    QClipboard* cb = QGuiApplication::clipboard();
    if (!cb || cx <= 0 || cy <= 0 || pixels.size() != static_cast<size_t>(cx) * static_cast<size_t>(cy)) return FALSE;
    QImage img(cx, cy, QImage::Format_RGB32);
    for (int y = 0; y < cy; ++y)
        std::memcpy(img.scanLine(y), pixels.data() + static_cast<size_t>(y) * cx, static_cast<size_t>(cx) * 4);
    cb->setImage(img);
    return TRUE;
}

BOOL CQtHost::GetClipboardImage(std::vector<DWORD>& pixels, int& cx, int& cy) {
    QClipboard* cb = QGuiApplication::clipboard();
    const QMimeData* md = cb ? cb->mimeData() : nullptr;
    if (!md || !md->hasImage()) return FALSE;
    QImage img = cb->image().convertToFormat(QImage::Format_RGB32);
    if (img.isNull()) return FALSE;
    cx = img.width();
    cy = img.height();
    pixels.resize(static_cast<size_t>(cx) * static_cast<size_t>(cy));
    for (int y = 0; y < cy; ++y)
        for (int x = 0; x < cx; ++x) pixels[static_cast<size_t>(y) * cx + x] = img.pixel(x, y) & 0xFFFFFF;
    return TRUE;
}

BOOL CQtHost::GrabWindow(CWnd* pWnd, std::vector<DWORD>& pixels, int& cx, int& cy) {
    Mirror* m = kvqt::MirrorOf(pWnd);
    QWidget* w = m ? m->outer.data() : nullptr;
    if (!w) return FALSE;
    QPixmap pm;
    if (w->isWindow()) {
        if (QScreen* s = w->screen()) pm = s->grabWindow(w->winId());
    }
    if (pm.isNull()) pm = w->grab();
    QImage img = pm.toImage().convertToFormat(QImage::Format_RGB32);
    if (img.isNull()) return FALSE;
    cx = img.width();
    cy = img.height();
    pixels.resize(static_cast<size_t>(cx) * static_cast<size_t>(cy));
    for (int y = 0; y < cy; ++y)
        for (int x = 0; x < cx; ++x) pixels[static_cast<size_t>(y) * cx + x] = img.pixel(x, y) & 0xFFFFFF;
    return TRUE;
}

BOOL CQtHost::DecodePicture(const CString& strPath, std::vector<DWORD>& pixels, int& cx, int& cy) {
    QImageReader reader(ToQ(strPath));
    // Pictures far beyond what the program keeps (640 pixels wide) are not decoded whole.
    const QSize size = reader.size();
    if (size.isValid() && static_cast<long long>(size.width()) * size.height() > (1ll << 26)) return FALSE;
    QImage img = reader.read().convertToFormat(QImage::Format_RGB32);
    if (img.isNull()) return FALSE;
    cx = img.width();
    cy = img.height();
    pixels.resize(static_cast<size_t>(cx) * static_cast<size_t>(cy));
    for (int y = 0; y < cy; ++y)
        for (int x = 0; x < cx; ++x) pixels[static_cast<size_t>(y) * cx + x] = img.pixel(x, y) & 0xFFFFFF;
    return TRUE;
}

void CQtHost::MessageBeep(UINT) { QApplication::beep(); }

BOOL CQtHost::HasScreen() {
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

std::vector<std::string> KvQtApplicationArguments(int argc, const char* const* argv,
                                                  const std::function<const char*(const char*)>& getEnv) {
    std::vector<std::string> args;
    bool bAutomation = false;
    bool bPlatform = false;
    for (int i = 0; i < argc; ++i) {
        const char* a = argv[i] ? argv[i] : "";
        args.emplace_back(a);
        if (i == 0) continue;
        if ((a[0] == '/' || a[0] == '-') && strcasecmp(a + 1, "Automation") == 0) bAutomation = true;
        if (std::strcmp(a, "-platform") == 0 || std::strcmp(a, "--platform") == 0) bPlatform = true;
    }
    auto given = [&](const char* name) {
        const char* value = getEnv(name);
        return value && *value;
    };
    if (bAutomation && !bPlatform && !given("QT_QPA_PLATFORM") && !given("DISPLAY") && !given("WAYLAND_DISPLAY")) {
        args.emplace_back("-platform");
        args.emplace_back("offscreen");
    }
    return args;
}

int KvQtWinMain(int argc, char** argv) {
    // QApplication keeps the arguments it is given for its whole life and takes its own out.
    std::vector<std::string> args = KvQtApplicationArguments(argc, argv, [](const char* name) { return std::getenv(name); });
    std::vector<char*> qtArgv;
    for (std::string& a : args) qtArgv.push_back(a.data());
    qtArgv.push_back(nullptr);
    int qtArgc = static_cast<int>(args.size());
    QApplication app(qtArgc, qtArgv.data());
    CQtHost::SetUpApplication();
    CQtHost host;
    return AfxWinMain(qtArgc, qtArgv.data());
}

// ---- widgets of windows ----------------------------------------------------------------------------

QWidget* KvQtWidget(const CWnd* pWnd) {
    if (!pWnd) return nullptr;
    kvqt::Mirror* m = kvqt::FindMirror(pWnd->m_hWnd);
    return m ? m->outer.data() : nullptr;
}

QWidget* KvQtClientWidget(const CWnd* pWnd) {
    if (!pWnd) return nullptr;
    kvqt::Mirror* m = kvqt::FindMirror(pWnd->m_hWnd);
    return m ? (m->inside ? m->inside.data() : m->outer.data()) : nullptr;
}

CWnd* KvQtWindowOf(const QWidget* pWidget) {
    HWND h = kvqt::TagOf(pWidget);
    return h ? CWnd::FromHandle(h) : nullptr;
}
