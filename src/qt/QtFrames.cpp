// Frames: the MDI client and its child frames, tool bars and the status bar. The window system
// lays the frame out (bars along the edges, the pane in the rest); these widgets show each part
// where it was put and report what the user does.
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QResizeEvent>
#include <QToolButton>

#include "platform/ui/ControlBar.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/UserInput.h"
#include "platform/ui/WndCore.h"
#include "qt/QtMirror.h"

namespace kvqt {
namespace {

bool IsMdiClient(CWnd* w) { return w && w->GetClassName().CompareNoCase("MDIClient") == 0; }

// ---- the MDI client and its children -----------------------------------------------------------------

class MdiArea : public QMdiArea {
public:
    explicit MdiArea(QWidget* parent) : QMdiArea(parent) {
        setBackground(QBrush(QColor(128, 128, 128)));
        setActivationOrder(QMdiArea::CreationOrder);
    }
};

class MdiClientMirror : public Mirror {
public:
    MdiClientMirror(CWnd* pWnd, QWidget* parent) : Mirror(pWnd->m_hWnd) {
        auto* area = new MdiArea(parent);
        outer = area;
        inside = area;
        HWND h = hWnd;
        QObject::connect(area, &QMdiArea::subWindowActivated, area, [h](QMdiSubWindow* sub) {
            if (!sub) return;
            Mirror* self = FindMirror(h);
            if (!self || self->syncing) return;
            HWND hChild = TagOf(sub->widget());
            kv_ui::MdiClientInfo info;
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
    void resizeEvent(QResizeEvent*) override {
        Mirror* m = FindMirror(m_hWnd);
        CWnd* w = m ? m->Wnd() : nullptr;
        if (!w || m->syncing) return;
        CRect rc;
        w->GetClientRect(&rc);
        if (rc.Width() == width() && rc.Height() == height()) return;
        kv_ui::WndCore* c = kv_ui::Core(w);
        CRect in = kv_ui::NonClientInsets(c->style, c->exStyle, false);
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
    void closeEvent(QCloseEvent* e) override {
        e->ignore();
        HWND h = m_hWnd;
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
        sub->setAttribute(Qt::WA_DeleteOnClose, false);
        area->addSubWindow(sub);
        outer = sub;
        inside = in;
        Tag(in, hWnd);
    }
    void Sync(CWnd* pWnd) override {
        kv_ui::WndCore* c = kv_ui::Core(pWnd);
        auto* sub = static_cast<QMdiSubWindow*>(outer.data());
        if (!c || !sub) return;
        SyncGuard guard(*this);
        sub->setWindowTitle(ToQ(c->text));
        CRect rc;
        pWnd->GetClientRect(&rc);
        bool visible = (c->style & WS_VISIBLE) != 0;
        if (visible && !sub->isVisible()) sub->show();
        if (!visible && sub->isVisible()) sub->hide();
        if (c->style & WS_MAXIMIZE) {
            if (!sub->isMaximized()) sub->showMaximized();
        } else {
            if (sub->isMaximized()) sub->showNormal();
            // Qt's title bar and border around an inside of the window's client size.
            QSize deco = sub->size() - inside->size();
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
        for (const QRect& r : separators) p.drawLine(r.center().x(), r.top() + 2, r.center().x(), r.bottom() - 2);
    }

public:
    std::vector<QRect> separators;
};

class ToolBarMirror : public Mirror {
public:
    ToolBarMirror(CWnd* pWnd, QWidget* parent) : Mirror(pWnd->m_hWnd) {
        auto* w = new ToolBarWidget(parent);
        outer = w;
        inside = w;
    }
    void SyncState(CWnd* pWnd) override {
        auto* bar = static_cast<CToolBar*>(pWnd);
        auto* w = static_cast<ToolBarWidget*>(outer.data());
        const auto& buttons = bar->GetButtons();
        if (m_buttons.size() != buttons.size()) {
            for (QToolButton* b : m_buttons) delete b;
            m_buttons.clear();
            HWND h = hWnd;
            for (std::size_t i = 0; i < buttons.size(); ++i) {
                auto* b = new QToolButton(w);
                b->setAutoRaise(true);
                b->setFocusPolicy(Qt::NoFocus);
                int index = static_cast<int>(i);
                QObject::connect(b, &QToolButton::clicked, b, [h, index] {
                    Mirror* self = FindMirror(h);
                    if (!self || self->syncing) return;
                    UserAction([&] {
                        if (auto* tb = dynamic_cast<CToolBar*>(CWnd::FromHandlePermanent(h))) AfxUserClickToolBarButton(tb, index);
                    });
                    if (Mirror* m = FindMirror(h))
                        if (CWnd* x = m->Wnd()) m->Sync(x);
                });
                m_buttons.push_back(b);
            }
        }
        QPixmap well = PixmapOf(bar->GetImageWell());
        CSize img = bar->GetImageSize();
        w->separators.clear();
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            const auto& btn = buttons[i];
            QToolButton* b = m_buttons[i];
            CRect r;
            bar->GetItemRect(static_cast<int>(i), &r);
            QRect place(r.left, r.top, r.Width(), r.Height());
            if (btn.nStyle & TBBS_SEPARATOR) {
                b->hide();
                w->separators.push_back(place);
                continue;
            }
            b->setGeometry(place);
            if (!well.isNull() && btn.iImage >= 0 && img.cx > 0)
                b->setIcon(QIcon(well.copy(btn.iImage * img.cx, 0, img.cx, std::min<int>(img.cy, well.height()))));
            b->setIconSize(QSize(img.cx, img.cy));
            if (!btn.strText.IsEmpty()) {
                b->setText(ToQ(btn.strText));
                b->setToolButtonStyle(well.isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonTextUnderIcon);
            }
            b->setCheckable((btn.nStyle & TBBS_CHECKBOX) != 0);
            b->setChecked((btn.nStyle & TBBS_CHECKED) != 0);
            b->setEnabled(!(btn.nStyle & TBBS_DISABLED));
            b->show();
        }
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
        while (m_panes.size() > panes.size()) {
            delete m_panes.back();
            m_panes.pop_back();
        }
        while (m_panes.size() < panes.size()) {
            auto* l = new QLabel(outer);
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
            l->setText((style & SBPS_DISABLED) ? QString() : ToQ(panes[i].strText));
            l->show();
        }
    }

private:
    std::vector<QLabel*> m_panes;
};

} // namespace

void RegisterFrameMirrors() {
    RegisterMirrorFactory([](CWnd* pWnd, QWidget* parent) -> std::unique_ptr<Mirror> {
        if (!parent) return nullptr;
        if (IsMdiClient(pWnd)) return std::make_unique<MdiClientMirror>(pWnd, parent);
        if (IsMdiClient(pWnd->GetParent()) && qobject_cast<QMdiArea*>(parent)) return std::make_unique<MdiChildMirror>(pWnd, parent);
        if (dynamic_cast<CToolBar*>(pWnd)) return std::make_unique<ToolBarMirror>(pWnd, parent);
        if (dynamic_cast<CStatusBar*>(pWnd)) return std::make_unique<StatusBarMirror>(pWnd, parent);
        return nullptr;
    });
}

} // namespace kvqt
