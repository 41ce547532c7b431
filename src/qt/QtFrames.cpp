// Frames: the MDI client and its child frames, tool bars, docking bars and the status bar. The window system
// lays the frame out (bars along the edges, the pane in the rest); these widgets show each part
// where it was put and report what the user does.
#include <QApplication>
#include <QCloseEvent>
#include <QEnterEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QToolButton>

#include "platform/ui/ControlBar.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/UserInput.h"
#include "platform/ui/WndCore.h"
#include "qt/QtMirror.h"

namespace kvqt {
namespace {

// Null is accepted because the mirror factory passes GetParent() straight in, and a top-level
// window has no parent.
bool IsMdiClient(CWnd* w) { return w && w->GetClassName().CompareNoCase("MDIClient") == 0; }

// ---- the MDI client and its children -----------------------------------------------------------------

class MdiArea : public QMdiArea {
public:
    explicit MdiArea(QWidget* parent) : QMdiArea(parent) {
        setBackground(QBrush(QColor(128, 128, 128)));
        setActivationOrder(QMdiArea::CreationOrder);
    }
};

// Keeps the active child the same on both sides. A click in Qt goes to the frame's MDIActivate,
// and SyncState carries the window system's choice back to Qt. Each direction first checks whether
// the other side already agrees, which stops the two from answering each other for ever.
class MdiClientMirror : public Mirror {
public:
    MdiClientMirror(CWnd* pWnd, QWidget* parent) : Mirror(pWnd->m_hWnd) {
        auto* area = new MdiArea(parent);
        outer = area;
        inside = area;
        HWND h = hWnd;
        // The handler holds the window handle, not the mirror, and looks the mirror up each time,
        // so a signal that comes after the mirror is gone finds nothing and does nothing.
        QObject::connect(area, &QMdiArea::subWindowActivated, area, [h](QMdiSubWindow* sub) {
            // Qt also sends this signal with null when no sub-window is active any more; the
            // window system's active child is left as it is then.
            if (!sub) return;
            Mirror* self = FindMirror(h);
            if (!self || self->syncing) return;
            HWND hChild = TagOf(sub->widget());
            kv_ui::MdiClientInfo info;
            // The last test is true when the activation came from the window system itself, so it
            // isn't sent back.
            if (!hChild || !kv_ui::GetMdiClientInfo(h, info) || info.hActive == hChild) return;
            UserAction([&] {
                auto* frame = dynamic_cast<CMDIFrameWnd*>(CWnd::FromHandle(::GetParent(h)));
                CWnd* child = CWnd::FromHandlePermanent(hChild);
                if (frame && child) frame->MDIActivate(child);
            });
        });
    }
    void SyncState(CWnd* pWnd) override {
        kv_ui::MdiClientInfo info;
        // Without an active child Qt's own choice stands.
        if (!kv_ui::GetMdiClientInfo(hWnd, info) || !info.hActive) return;
        auto* area = static_cast<QMdiArea*>(outer.data());
        for (QMdiSubWindow* sub : area->subWindowList())
            if (TagOf(sub->widget()) == info.hActive && area->activeSubWindow() != sub) area->setActiveSubWindow(sub);
    }
};

// The inside of a child frame: the frame's client area.
class MdiInside : public QWidget {
public:
    MdiInside(HWND h) : m_hWnd(h) {}

protected:
    // Reports a resize by the user to the window system. It acts only when the client size really
    // differs and no sync is running, because a sync resizes this widget too and would otherwise
    // be reported back as the user's doing.
    void resizeEvent(QResizeEvent*) override {
        Mirror* m = FindMirror(m_hWnd);
        CWnd* w = m ? m->Wnd() : nullptr;
        if (!w || m->syncing) return;
        // The size of a window being maximised, restored or minimised by its own buttons is not
        // the window's: the window system sizes it when it learns the new state (MdiSub).
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
            sub && (sub->isMinimized() || sub->isMaximized() != ((w->GetStyle() & WS_MAXIMIZE) != 0)))
            return;
        CRect rc;
        w->GetClientRect(&rc);
        if (rc.Width() == width() && rc.Height() == height()) return;
        kv_ui::WndCore* c = kv_ui::Core(w);
        CRect in = kv_ui::NonClientInsets(c->style, c->exStyle, false);
        // The window system wants the outer size, so its own border and caption are added to the
        // client size. With insets of 4 at the left, right and bottom and 23 at the top, an inside
        // of 300 by 200 gives a window of 308 by 227. Qt's decoration plays no part here.
        int cx = width() + in.left + in.right, cy = height() + in.top + in.bottom;
        UserAction([&] { w->SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE); });
    }
    void paintEvent(QPaintEvent* e) override {
        QPainter p(this);
        p.fillRect(e->rect(), palette().color(QPalette::Window));
    }

private:
    HWND m_hWnd;
};

class MdiSub : public QMdiSubWindow {
public:
    explicit MdiSub(HWND h) : m_hWnd(h) {}

protected:
    // The window's maximise and restore buttons: the window system maximises the child in its
    // frame's client area (every edge and the buttons on the screen) and puts it back where it
    // stood, as a frame's own command does.
    void changeEvent(QEvent* e) override {
        QMdiSubWindow::changeEvent(e);
        // Minimising stays a matter of Qt alone and isn't passed on; the later change out of the
        // minimised state is compared like any other.
        if (e->type() != QEvent::WindowStateChange || isMinimized()) return;
        Mirror* m = FindMirror(m_hWnd);
        CWnd* w = m && !m->syncing ? m->Wnd() : nullptr;
        // The window's style and Qt's state already agree when the change was answered before, so
        // only a real difference reaches the frame.
        if (!w || ((w->GetStyle() & WS_MAXIMIZE) != 0) == isMaximized()) return;
        const bool bMaximized = isMaximized();
        HWND h = m_hWnd;
        UserAction([&] {
            auto* child = dynamic_cast<CMDIChildWnd*>(CWnd::FromHandlePermanent(h));
            CMDIFrameWnd* frame = child ? child->GetMDIFrame() : nullptr;
            if (!frame) return;
            if (bMaximized)
                frame->MDIMaximize(child);
            else
                frame->MDIRestore(child);
        });
    }

    void closeEvent(QCloseEvent* e) override {
        // The event is refused so that Qt doesn't hide the sub-window itself. The program may ask
        // the user or decline to close, and the sub-window has to stay for as long as the window
        // does.
        e->ignore();
        HWND h = m_hWnd;
        // The window is looked up from a local copy of the handle inside the action, as closing it
        // may take this widget away too.
        UserAction([&] {
            if (CWnd* w = CWnd::FromHandlePermanent(h)) AfxUserClose(w);
        });
    }

private:
    HWND m_hWnd;
};

class MdiChildMirror : public Mirror {
public:
    MdiChildMirror(CWnd* pWnd, QWidget* parent) : Mirror(pWnd->m_hWnd) {
        auto* area = static_cast<QMdiArea*>(parent);
        auto* sub = new MdiSub(hWnd);
        auto* in = new MdiInside(hWnd);
        sub->setWidget(in);
        // The mirror decides when the sub-window goes, so a close in Qt must never delete it.
        sub->setAttribute(Qt::WA_DeleteOnClose, false);
        area->addSubWindow(sub);
        outer = sub;
        inside = in;
        // MdiClientMirror finds the child's handle through the tag on the sub-window's inner
        // widget; an untagged one would be ignored when activated and never be picked as the
        // active child.
        Tag(in, hWnd);
    }
    void Sync(CWnd* pWnd) override {
        kv_ui::WndCore* c = kv_ui::Core(pWnd);
        auto* sub = static_cast<QMdiSubWindow*>(outer.data());
        if (!c || !sub) return;
        // Showing, maximising and resizing below raise events in MdiSub and MdiInside; the guard
        // marks them as the sync's own so they aren't taken for user actions.
        SyncGuard guard(*this);
        sub->setWindowTitle(ToQ(c->text));
        CRect rc;
        pWnd->GetClientRect(&rc);
        bool visible = (c->style & WS_VISIBLE) != 0;
        // Visibility is settled before the geometry, because the decoration can be measured only
        // on a sub-window that is shown.
        if (visible && !sub->isVisible()) sub->show();
        if (!visible && sub->isVisible()) sub->hide();
        if (c->style & WS_MAXIMIZE) {
            if (!sub->isMaximized()) sub->showMaximized();
        } else {
            if (sub->isMaximized()) sub->showNormal();
            // Qt's title bar and border around an inside of the window's client size.
            QSize deco = sub->size() - inside->size();
            // Until the sub-window is shown its sizes can't be relied on, so a rough 8 by 28
            // stands in. Normally the difference is used: a sub-window of 316 by 239 around an
            // inside of 300 by 200 gives 16 by 39, and a client area of 400 by 300 then needs 416
            // by 339.
            if (deco.width() < 0 || deco.height() < 0 || !sub->isVisible()) deco = QSize(8, 28);
            QRect want(c->rect.left, c->rect.top, rc.Width() + deco.width(), rc.Height() + deco.height());
            if (sub->geometry() != want) sub->setGeometry(want);
        }
    }
};

// ---- tool bars -----------------------------------------------------------------------------------------

class ToolBarWidget : public QWidget {
public:
    explicit ToolBarWidget(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent* e) override {
        QPainter p(this);
        p.fillRect(e->rect(), palette().color(QPalette::Button));
        p.setPen(palette().color(QPalette::Mid));
        // Each separator is a vertical line through the middle of its rectangle, stopping 2 pixels
        // short of its top and bottom.
        for (const QRect& r : separators) p.drawLine(r.center().x(), r.top() + 2, r.center().x(), r.bottom() - 2);
    }

public:
    // Rectangles in the bar's own coordinates, rebuilt by ToolBarMirror::SyncState on each pass;
    // whoever changes them has to call update() to have them drawn.
    std::vector<QRect> separators;
};

// A button that tells the bar when the pointer is on it, for the frame's status tip.
class TipToolButton : public QToolButton {
public:
    TipToolButton(QWidget* parent, HWND hBar, int nIndex) : QToolButton(parent), m_hBar(hBar), m_nIndex(nIndex) {}

protected:
    void enterEvent(QEnterEvent* e) override {
        Hover(m_nIndex);
        QToolButton::enterEvent(e);
    }
    void leaveEvent(QEvent* e) override {
        // An index of -1 says that the pointer is on no button.
        Hover(-1);
        QToolButton::leaveEvent(e);
    }

private:
    void Hover(int nIndex) {
        UserAction([&] {
            if (auto* tb = dynamic_cast<CToolBar*>(CWnd::FromHandlePermanent(m_hBar))) AfxUserHoverToolBarButton(tb, nIndex);
        });
    }
    HWND m_hBar;
    int m_nIndex;
};

// A control on a tool bar with tips (a list, a push-like button) shows its id's tool tip, and its
// status tip on the frame's status bar while the pointer is on it, as the bar's buttons do.
class BarControlTips : public QObject {
public:
    // The filter is a child of the widget it watches, so Qt deletes it along with the widget.
    BarControlTips(QWidget* pWidget, HWND hControl, UINT nID) : QObject(pWidget), m_hControl(hControl), m_nID(nID) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::Enter && e->type() != QEvent::Leave) return false;
        // Leaving the control sends the idle message's id, which puts the frame's usual text back
        // in place of the control's tip.
        const UINT nMessage = e->type() == QEvent::Enter ? m_nID : AFX_IDS_IDLEMESSAGE;
        UserAction([&] {
            // The widget can outlive its control for a while, so the handle is tested before it is
            // turned into a window.
            CWnd* pControl = IsWindow(m_hControl) ? CWnd::FromHandlePermanent(m_hControl) : nullptr;
            if (CFrameWnd* pFrame = pControl ? pControl->GetTopLevelFrame() : nullptr)
                pFrame->SendMessage(WM_SETMESSAGESTRING, nMessage, 0);
        });
        // The event is only watched: returning false lets the widget handle it as usual.
        return false;
    }

private:
    HWND m_hControl;
    UINT m_nID;
};

class ToolBarMirror : public Mirror {
public:
    ToolBarMirror(CWnd* pWnd, QWidget* parent) : Mirror(pWnd->m_hWnd) {
        auto* w = new ToolBarWidget(parent);
        outer = w;
        inside = w;
    }
    // There is one QToolButton for each entry of the bar, separators and hidden ones included, so
    // the same index serves m_buttons, GetItemRect and the click handler.
    void SyncState(CWnd* pWnd) override {
        auto* bar = static_cast<CToolBar*>(pWnd);
        auto* w = static_cast<ToolBarWidget*>(outer.data());
        const auto& buttons = bar->GetButtons();
        // The buttons are rebuilt only when their number changes. Otherwise they are kept and
        // refreshed in the loop below, so any change to a button's picture, text or style has to
        // be applied there.
        if (m_buttons.size() != buttons.size()) {
            for (QToolButton* b : m_buttons) delete b;
            m_buttons.clear();
            HWND h = hWnd;
            for (std::size_t i = 0; i < buttons.size(); ++i) {
                auto* b = new TipToolButton(w, h, static_cast<int>(i));
                b->setAutoRaise(true);
                b->setFocusPolicy(Qt::NoFocus);
                int index = static_cast<int>(i);
                QObject::connect(b, &QToolButton::clicked, b, [h, index] {
                    Mirror* self = FindMirror(h);
                    if (!self || self->syncing) return;
                    UserAction([&] {
                        if (auto* tb = dynamic_cast<CToolBar*>(CWnd::FromHandlePermanent(h))) AfxUserClickToolBarButton(tb, index);
                    });
                    // Qt flips a checkable button by itself on a click, so the bar is synced again
                    // to show the state the program settled on. The mirror is looked up afresh
                    // because the command may have closed the bar.
                    if (Mirror* m = FindMirror(h))
                        if (CWnd* x = m->Wnd()) m->Sync(x);
                });
                m_buttons.push_back(b);
            }
        }
        QPixmap well = PixmapOf(bar->GetImageWell());
        // The buttons' pictures are drawn on light grey, which shows as the bar's own face.
        if (!well.isNull()) well.setMask(well.createMaskFromColor(QColor(192, 192, 192), Qt::MaskInColor));
        CSize img = bar->GetImageSize();
        w->separators.clear();
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            const auto& btn = buttons[i];
            QToolButton* b = m_buttons[i];
            CRect r;
            bar->GetItemRect(static_cast<int>(i), &r);
            QRect place(r.left, r.top, r.Width(), r.Height());
            // Hidden is tested before separator, so a hidden separator leaves no line behind.
            if (btn.nStyle & TBBS_HIDDEN) {
                b->hide();
                continue;
            }
            if (btn.nStyle & TBBS_SEPARATOR) {
                b->hide();
                w->separators.push_back(place);
                continue;
            }
            b->setGeometry(place);
            // The pictures stand side by side in one strip: with images 16 wide, number 3 is cut
            // from x = 48. The height is held to that of the strip, and a negative image number
            // sets no icon.
            if (!well.isNull() && btn.iImage >= 0 && img.cx > 0)
                b->setIcon(QIcon(well.copy(btn.iImage * img.cx, 0, img.cx, std::min<int>(img.cy, well.height()))));
            b->setIconSize(QSize(img.cx, img.cy));
            if (!btn.strText.IsEmpty()) {
                b->setText(ToQ(btn.strText));
                b->setToolButtonStyle(well.isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonTextUnderIcon);
            }
            CString tip, status;
            AfxGetCommandTips(btn.nID, tip, status);
            // The text is compared first so that a sync that changes nothing doesn't set the tip
            // again.
            if (b->toolTip() != ToQ(tip)) b->setToolTip(ToQ(tip));
            // Checkable has to be set before checked, because Qt ignores setChecked on a button
            // that isn't checkable.
            b->setCheckable((btn.nStyle & TBBS_CHECKBOX) != 0);
            b->setChecked((btn.nStyle & TBBS_CHECKED) != 0);
            b->setEnabled(!(btn.nStyle & TBBS_DISABLED));
            b->show();
        }
        // Separators are painted by the bar and not by child widgets, so a changed list shows only
        // after a repaint.
        w->update();
    }

private:
    std::vector<QToolButton*> m_buttons;
};

// ---- the status bar --------------------------------------------------------------------------------------

class StatusBarMirror : public Mirror {
public:
    StatusBarMirror(CWnd* pWnd, QWidget* parent) : Mirror(pWnd->m_hWnd) {
        auto* w = new QWidget(parent);
        w->setAutoFillBackground(true);
        outer = w;
        inside = w;
    }
    void SyncState(CWnd* pWnd) override {
        auto* bar = static_cast<CStatusBar*>(pWnd);
        const auto& panes = bar->GetPanes();
        // Labels are added and removed at the end only, so the ones that stay keep their index and
        // are simply filled with new contents below.
        while (m_panes.size() > panes.size()) {
            delete m_panes.back();
            m_panes.pop_back();
        }
        while (m_panes.size() < panes.size()) {
            auto* l = new QLabel(outer);
            // Plain text keeps Qt from reading a pane's text as markup when it happens to contain
            // tags.
            l->setTextFormat(Qt::PlainText);
            l->setIndent(2);
            m_panes.push_back(l);
        }
        for (std::size_t i = 0; i < panes.size(); ++i) {
            QLabel* l = m_panes[i];
            CRect r;
            bar->GetItemRect(static_cast<int>(i), &r);
            l->setGeometry(r.left, r.top, r.Width(), r.Height());
            UINT style = panes[i].nStyle;
            l->setFrameStyle((style & SBPS_NOBORDERS) ? QFrame::NoFrame
                                                      : QFrame::Panel | ((style & SBPS_POPOUT) ? QFrame::Raised : QFrame::Sunken));
            // A disabled pane keeps its place and frame but shows nothing; its text stays in the
            // bar and appears again once the pane is enabled.
            l->setText((style & SBPS_DISABLED) ? QString() : ToQ(panes[i].strText));
            // A child made after its parent was shown stays hidden until it is shown itself.
            l->show();
        }
    }

private:
    std::vector<QLabel*> m_panes;
};

// ---- docking bars --------------------------------------------------------------------------------------

// A docking bar shows its child over its whole area and a grip along its inner edge (along its
// top while it floats). Dragging the grip off the frame floats the bar where it is let go;
// dragging a floating bar's grip onto the frame docks it on the nearest side; a double click on
// the grip floats the bar or docks it again on the side it had.
constexpr int kGrip = 6;

class DockGrip : public QWidget {
public:
    DockGrip(QWidget* parent, HWND h, QWidget* home) : QWidget(parent), m_hWnd(h), m_home(home) {
        setObjectName("kvDockGrip");
        setCursor(Qt::SizeAllCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Button));
        p.setPen(palette().color(QPalette::Mid));
        // The dots run along the longer side, so the same widget serves as a flat or an upright
        // grip.
        if (width() >= height()) {
            for (int x = 2; x < width() - 2; x += 4) p.drawPoint(x, height() / 2);
        } else {
            for (int y = 2; y < height() - 2; y += 4) p.drawPoint(width() / 2, y);
        }
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton) m_pressed = true;
        // The pointer's place within the whole bar, not just the grip. For a grip at x = 194
        // pressed at (3, 40) it is (197, 40), so letting go at (900, 500) on the screen puts the
        // bar's corner at (703, 460) and the bar stays under the pointer.
        m_offset = e->position().toPoint() + pos();
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // Only a release that follows a press of the left button counts. The release that ends a
        // double click is dropped here, since mouseDoubleClickEvent has cleared m_pressed.
        if (e->button() != Qt::LeftButton || !m_pressed) return;
        m_pressed = false;
        const QPoint global = e->globalPosition().toPoint();
        auto* bar = dynamic_cast<CControlBar*>(CWnd::FromHandlePermanent(m_hWnd));
        if (!bar || !m_home) return;
        // The area of the widget the bar was made in, in screen coordinates, to match the
        // pointer's global position.
        const QRect frame(m_home->mapToGlobal(QPoint(0, 0)), m_home->size());
        HWND h = m_hWnd;
        if (frame.contains(global)) {
            // Onto the frame: the side nearest to where it was let go.
            const int dl = global.x() - frame.left(), dr = frame.right() - global.x();
            const int dt = global.y() - frame.top(), db = frame.bottom() - global.y();
            // For an area of 800 by 600 at the screen's origin, a release at (100, 30) is 100 from
            // the left, 699 from the right, 30 from the top and 569 from the bottom, so the top
            // wins. In a tie the order is top, bottom, left, right.
            const int m = std::min({dl, dr, dt, db});
            const DWORD side = m == dt ? CBRS_ALIGN_TOP : m == db ? CBRS_ALIGN_BOTTOM : m == dl ? CBRS_ALIGN_LEFT : CBRS_ALIGN_RIGHT;
            const DWORD now = bar->GetBarStyle() & CBRS_ALIGN_ANY;
            // A docked bar let go nearest to the side it is already on is left alone, so a mere
            // click on its grip doesn't normally move it.
            if (bar->IsFloating() || side != now)
                UserAction([&] {
                    if (IsWindow(h)) AfxUserDockControlBar(bar, side);
                });
        } else {
            const QPoint at = global - m_offset;
            UserAction([&] {
                if (IsWindow(h)) AfxUserFloatControlBar(bar, CPoint(at.x(), at.y()));
            });
        }
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        m_pressed = false;
        auto* bar = dynamic_cast<CControlBar*>(CWnd::FromHandlePermanent(m_hWnd));
        if (!bar) return;
        HWND h = m_hWnd;
        // Taken before the action, while the bar is still in its old place: the bar floats 24
        // pixels right of and below its present corner.
        const QPoint at = parentWidget()->mapToGlobal(QPoint(0, 0)) + QPoint(24, 24);
        UserAction([&] {
            if (!IsWindow(h)) return;
            // A side of 0 asks for the side the bar had before it floated.
            if (bar->IsFloating())
                AfxUserDockControlBar(bar, 0);
            else
                AfxUserFloatControlBar(bar, CPoint(at.x(), at.y()));
        });
        (void)e;
    }

private:
    HWND m_hWnd;
    // Becomes null by itself when the frame's widget is deleted; a release after that does
    // nothing.
    QPointer<QWidget> m_home;
    bool m_pressed = false;
    QPoint m_offset;
};

class DockBarWidget : public QWidget {
public:
    DockBarWidget(QWidget* parent, HWND h) : QWidget(parent), m_hWnd(h) {}

protected:
    // A floating bar moved by the window manager keeps its new place.
    void moveEvent(QMoveEvent* e) override {
        QWidget::moveEvent(e);
        // While docked the widget is moved by the frame's layout, and its position is relative to
        // the parent, so it must not be stored as a place on the screen.
        if (!isWindow()) return;
        Mirror* m = FindMirror(m_hWnd);
        auto* bar = m && !m->syncing ? dynamic_cast<CControlBar*>(m->Wnd()) : nullptr;
        // DockBarMirror::Placement reads this point back; without storing it the next sync would
        // return the bar to where it stood before the user moved it.
        if (bar && bar->IsFloating()) bar->m_ptFloat = CPoint(pos().x(), pos().y());
    }
    void closeEvent(QCloseEvent* e) override {
        // Closing a floating bar hides it, as its frame's bar command does.
        e->ignore();
        auto* bar = dynamic_cast<CControlBar*>(CWnd::FromHandlePermanent(m_hWnd));
        HWND h = m_hWnd;
        if (bar && bar->GetDockingFrame())
            UserAction([&] {
                if (IsWindow(h)) bar->GetDockingFrame()->ShowControlBar(bar, FALSE, FALSE);
            });
    }

private:
    HWND m_hWnd;
};

class DockBarMirror : public Mirror {
public:
    DockBarMirror(CWnd* pWnd, QWidget* parent) : Mirror(pWnd->m_hWnd), m_home(parent) {
        auto* w = new DockBarWidget(parent, hWnd);
        outer = w;
        inside = new QWidget(w);
        // The grip belongs to the bar's widget, which deletes it, so m_grip can stay a plain
        // pointer.
        m_grip = new DockGrip(w, hWnd, parent);
        Tag(w, hWnd);
        Tag(inside, hWnd);
    }
    // Turns the widget into a window of its own or back into a child before the common sync runs.
    // The order matters because a position means screen coordinates for a window and the parent's
    // coordinates for a child.
    void Sync(CWnd* pWnd) override {
        auto* bar = dynamic_cast<CControlBar*>(pWnd);
        if (bar && outer && m_home) {
            const bool floating = bar->IsFloating();
            if (floating && !outer->isWindow()) {
                // Changing the parent can move the widget; the guard keeps
                // DockBarWidget::moveEvent from storing such a place as the user's.
                SyncGuard guard(*this);
                // As a tool window owned by the frame's top-level window, the bar stays above the
                // frame without being a main window itself.
                outer->setParent(m_home->window(), Qt::Tool);
                outer->setWindowTitle([&] {
                    CString t;
                    pWnd->GetWindowText(t);
                    return ToQ(t);
                }());
            } else if (!floating && outer->isWindow()) {
                SyncGuard guard(*this);
                outer->setParent(m_home, Qt::Widget);
            }
        }
        Mirror::Sync(pWnd);
    }
    QRect Placement(CWnd* pWnd, const QRect& rc) const override {
        auto* bar = dynamic_cast<CControlBar*>(pWnd);
        // Only the position is replaced while floating; the size still comes from the window
        // system.
        if (bar && bar->IsFloating()) return QRect(QPoint(bar->m_ptFloat.x, bar->m_ptFloat.y), rc.size());
        return rc;
    }
    void SyncState(CWnd* pWnd) override {
        auto* bar = dynamic_cast<CControlBar*>(pWnd);
        const QSize size = outer->size();
        // The inside takes the whole bar, so the grip covers a strip of it and has to be raised
        // above it at the end.
        inside->setGeometry(0, 0, size.width(), size.height());
        const DWORD side = bar ? bar->GetBarStyle() & CBRS_ALIGN_ANY : 0;
        QRect grip;
        // The grip goes on the edge that faces the frame's middle. A bar of 200 by 400 docked at
        // the left gets it at x = 194, 6 wide and 400 high; one docked at the bottom gets it along
        // its top.
        if (!bar || bar->IsFloating() || side == CBRS_ALIGN_BOTTOM)
            grip = QRect(0, 0, size.width(), kGrip);
        else if (side == CBRS_ALIGN_TOP)
            grip = QRect(0, size.height() - kGrip, size.width(), kGrip);
        else if (side == CBRS_ALIGN_LEFT)
            grip = QRect(size.width() - kGrip, 0, kGrip, size.height());
        else
            grip = QRect(0, 0, kGrip, size.height());
        m_grip->setGeometry(grip);
        // A bar that allows no docking side has no grip, so it can't be dragged off or floated
        // with the mouse.
        m_grip->setVisible(bar && bar->m_dwDockStyle != 0);
        m_grip->raise();
    }

private:
    QPointer<QWidget> m_home;
    DockGrip* m_grip = nullptr;
};

} // namespace

// Gives tips to a control that sits directly on a bar with tool tips switched on, and does nothing
// for any other window. Each successful call installs another filter, so it should be called once
// for a widget; a second call would send each status message twice.
void AddBarControlTips(CWnd* pWnd, QWidget* pWidget) {
    if (!pWnd || !pWidget || !(pWnd->GetStyle() & WS_CHILD)) return;
    auto* pBar = dynamic_cast<CControlBar*>(pWnd->GetParent());
    const int nID = pWnd->GetDlgCtrlID();
    CString strTip, strStatus;
    // The id is tested for being positive before it is cast, since -1 would otherwise turn into a
    // huge command number.
    if (!pBar || !(pBar->GetBarStyle() & CBRS_TOOLTIPS) || nID <= 0 || !AfxGetCommandTips(static_cast<UINT>(nID), strTip, strStatus))
        return;
    pWidget->setToolTip(ToQ(strTip));
    pWidget->installEventFilter(new BarControlTips(pWidget, pWnd->m_hWnd, static_cast<UINT>(nID)));
}

void RegisterFrameMirrors() {
    RegisterMirrorFactory([](CWnd* pWnd, QWidget* parent) -> std::unique_ptr<Mirror> {
        // Each mirror made here is part of a frame and builds its widget inside a parent, so
        // without one there is nothing to make.
        if (!parent) return nullptr;
        if (IsMdiClient(pWnd)) return std::make_unique<MdiClientMirror>(pWnd, parent);
        // Both tests are needed: the first says that the window is an MDI child, the second that
        // the widget really is a QMdiArea, which MdiChildMirror takes for granted in its cast.
        if (IsMdiClient(pWnd->GetParent()) && qobject_cast<QMdiArea*>(parent)) return std::make_unique<MdiChildMirror>(pWnd, parent);
        if (dynamic_cast<CToolBar*>(pWnd)) return std::make_unique<ToolBarMirror>(pWnd, parent);
        if (dynamic_cast<CStatusBar*>(pWnd)) return std::make_unique<StatusBarMirror>(pWnd, parent);
        if (dynamic_cast<CDockingBar*>(pWnd)) return std::make_unique<DockBarMirror>(pWnd, parent);
        return nullptr;
    });
}

} // namespace kvqt
