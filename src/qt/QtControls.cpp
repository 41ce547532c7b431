// The standard controls: each mirrored by the Qt widget closest to it. Signals become the
// window system's user input (AfxUserClick, AfxUserSetText, ...), which sends the notifications.
#include <QAbstractTableModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPainter>
#include <QProgressBar>
#include <QStyledItemDelegate>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/OwnerDraw.h"
#include "platform/ui/ProgressCtrl.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/SliderCtrl.h"
#include "platform/ui/SpinButtonCtrl.h"
#include "platform/ui/TabCtrl.h"
#include "platform/ui/TreeCtrl.h"
#include "platform/ui/UiHost.h"
#include "platform/ui/UserInput.h"
#include "platform/ui/WndCore.h"
#include "qt/QtMirror.h"
#include "qt/QtPaint.h"

namespace kvqt {
namespace {

// The comparison ignores case, as window class names do on Windows. The window class, not the C++
// class, decides which mirror a control gets, so a program class derived from a control still
// receives the widget of its window class.
bool IsClass(CWnd* w, const char* name) { return w->GetClassName().CompareNoCase(name) == 0; }

// Runs a user action on the window of h, if it still lives.
template <class F>
void Act(HWND h, F&& fn) {
    // The handle is turned into an object inside the action, at the moment fn is about to run, so
    // a control destroyed before that simply gets no call. For the same reason the signal handlers
    // below capture the HWND and not a CWnd pointer: the notifications an action sends can end the
    // window.
    UserAction([&] {
        if (CWnd* w = kv_ui::ControlObject(h)) fn(w);
    });
}

// After a user action the widget shows the window's state again (the window may have refused).
void Resync(HWND h) {
    // The mirror is looked up again from the handle, because the action just run may have
    // destroyed the control. Mirrors that answer true from Batched (list box, list view, tree) are
    // left alone here, so their rows are not rebuilt from within a signal of the same widget.
    Mirror* m = FindMirror(h);
    CWnd* w = m ? m->Wnd() : nullptr;
    if (w && !m->Batched()) m->Sync(w);
}

// Guards the signal handlers. Filling a widget from its window raises many of the same Qt signals
// as a person's input, and without this test each such change would go back to the window as new
// user input. A handle with no mirror counts as ignored too, so a late signal does nothing.
bool Ignoring(HWND h) {
    Mirror* m = FindMirror(h);
    return !m || m->syncing;
}

// ---- colours the parent gives (WM_CTLCOLORxxx) and owner drawing ------------------------------------------

// The text colour and background the control's parent (or the control) gives it; the widget's
// own colours again when it gives none.
void ApplyControlColors(CWnd* pWnd, QWidget* w, bool bBase) {
    // Starts from the parent widget's palette, not from the widget's present one, so colours set
    // by an earlier call disappear once the control gives none. bBase also colours the Base role,
    // which edits and item views paint their field with; buttons and labels pass false.
    kv_ui::CtlColorLook look;
    const bool any = kv_ui::ControlColors(pWnd, look);
    QPalette pal = w->parentWidget() ? w->parentWidget()->palette() : QApplication::palette(w);
    bool fill = false;
    if (any) {
        if (look.bText) {
            const QColor c = ToQColor(look.text);
            pal.setColor(QPalette::WindowText, c);
            pal.setColor(QPalette::Text, c);
            pal.setColor(QPalette::ButtonText, c);
        }
        // The brush fills the control; an opaque text background without a brush colours it too.
        QColor bg;
        if (look.bBrush)
            bg = ToQColor(look.brush);
        else if (look.bBk && !look.bTransparent)
            bg = ToQColor(look.bk);
        // A default QColor is invalid, so a control that gives only a text colour, or a
        // transparent background without a brush, keeps the inherited background and has automatic
        // filling switched off below.
        if (bg.isValid()) {
            pal.setColor(QPalette::Window, bg);
            pal.setColor(QPalette::Button, bg);
            if (bBase) pal.setColor(QPalette::Base, bg);
            fill = true;
        }
    }
    // This runs on each sync, so palette and fill are compared first: setting them again would
    // cause change events and repaints although nothing is different.
    if (w->palette() != pal) w->setPalette(pal);
    if (w->autoFillBackground() != fill) w->setAutoFillBackground(fill);
}

// The item state of an owner-drawn control as Windows gives it.
UINT OwnerState(bool selected, bool focus, bool enabled, bool isDefault) {
    // Builds the state as a set of flags. A pressed button holding the focus gives ODS_SELECTED |
    // ODS_FOCUS; a disabled row that is not selected gives ODS_DISABLED alone. Note that the
    // enabled argument works in reverse: the flag is set when it is false.
    return (selected ? ODS_SELECTED : 0) | (focus ? ODS_FOCUS : 0) | (enabled ? 0 : ODS_DISABLED) | (isDefault ? ODS_DEFAULT : 0);
}

// A push button whose parent or own class draws it (BS_OWNERDRAW).
class OwnerDrawButton : public QPushButton {
public:
    OwnerDrawButton(QWidget* parent, HWND h) : QPushButton(parent), m_hWnd(h) {}

protected:
    // QPushButton's own painting is not called, so everything visible comes from the drawing that
    // DrawOwnerItem returns. Qt may ask for a repaint at any time, hence ODA_DRAWENTIRE and the
    // full client rectangle rather than a partial change. When the window is gone the widget stays
    // unpainted.
    void paintEvent(QPaintEvent*) override {
        CWnd* w = kv_ui::ControlObject(m_hWnd);
        if (!w) return;
        QPainter p(this);
        const UINT state = OwnerState(isDown(), hasFocus(), isEnabled(), (w->GetStyle() & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
        CDrawing d = kv_ui::DrawOwnerItem(w, 0, ODA_DRAWENTIRE, state, CRect(0, 0, width(), height()));
        PaintDrawing(p, d, rect());
    }

private:
    // Kept as a handle and resolved at every paint, so the widget does not hold a pointer to a
    // window that may have been destroyed before it.
    HWND m_hWnd;
};

// The items of an owner-drawn list box: drawn and measured by the list's parent.
class OwnerDrawDelegate : public QStyledItemDelegate {
public:
    OwnerDrawDelegate(QObject* parent, HWND h) : QStyledItemDelegate(parent), m_hWnd(h) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        CWnd* w = kv_ui::ControlObject(m_hWnd);
        if (!w) return;
        const QRect r = option.rect;
        const UINT state = OwnerState(option.state & QStyle::State_Selected, option.state & QStyle::State_HasFocus,
                                      option.state & QStyle::State_Enabled, false);
        // QRect's right and bottom are the last pixel inside, while CRect's lie one past it, hence
        // the + 1. A row at x 0 with width 100 has right() 99 and becomes a CRect ending at 100.
        CDrawing d = kv_ui::DrawOwnerItem(w, static_cast<UINT>(index.row()), ODA_DRAWENTIRE, state,
                                          CRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1));
        p->save();
        p->translate(r.topLeft());
        // Set after the translation, so the clip is in the row's own coordinates, starting at 0,0.
        // It keeps a row's drawing from running over its neighbours, and the restore below removes
        // both clip and translation before the view paints the next row.
        p->setClipRect(QRect(QPoint(0, 0), r.size()));
        PaintDrawing(*p, d, QRect(QPoint(0, 0), r.size()));
        p->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        CWnd* w = kv_ui::ControlObject(m_hWnd);
        // 16 is both the height handed to MeasureOwnerItem and the height used when the window no
        // longer exists. In a list with uniform item sizes one measured row serves for all; only
        // LBS_OWNERDRAWVARIABLE lists have their rows measured separately.
        const int h = w ? static_cast<int>(kv_ui::MeasureOwnerItem(w, static_cast<UINT>(index.row()), 16)) : 16;
        return QSize(option.rect.width() > 0 ? option.rect.width() : 100, h);
    }

private:
    HWND m_hWnd;
};

// ---- buttons ------------------------------------------------------------------------------------------

class ButtonMirror : public Mirror {
public:
    // The widget class is chosen once, from the style at creation, and m_type remembers that
    // choice; a later change of the type bits does not exchange the widget. A group box returns
    // early because it is no QAbstractButton and has no click to connect.
    ButtonMirror(CWnd* pWnd, QWidget* parent) : Mirror(pWnd->m_hWnd) {
        DWORD style = pWnd->GetStyle();
        m_type = style & BS_TYPEMASK;
        HWND h = hWnd;
        if (m_type == BS_GROUPBOX) {
            auto* g = new QGroupBox(parent);
            // The box covers the controls it surrounds, which in the window system are its
            // siblings. Mouse events have to pass through it or they would be caught by the frame.
            g->setAttribute(Qt::WA_TransparentForMouseEvents);
            outer = g;
            return;
        }
        QAbstractButton* b;
        // Check boxes and radio buttons with BS_PUSHLIKE fail these two tests and fall through to
        // the last branch, where they become checkable push buttons that stay down while checked.
        if ((m_type == BS_CHECKBOX || m_type == BS_AUTOCHECKBOX || m_type == BS_3STATE || m_type == BS_AUTO3STATE) &&
            !(style & BS_PUSHLIKE)) {
            auto* c = new QCheckBox(parent);
            c->setTristate(m_type == BS_3STATE || m_type == BS_AUTO3STATE);
            b = c;
        } else if ((m_type == BS_RADIOBUTTON || m_type == BS_AUTORADIOBUTTON) && !(style & BS_PUSHLIKE)) {
            auto* r = new QRadioButton(parent);
            r->setAutoExclusive(false);  // the window system keeps the group
            b = r;
        } else if (m_type == BS_OWNERDRAW) {
            auto* p = new OwnerDrawButton(parent, h);
            // A QPushButton in a dialog is otherwise auto-default and takes over the Enter key
            // when it gets the focus. Here the default button is decided by the window's style, in
            // SyncState.
            p->setAutoDefault(false);
            b = p;
        } else {
            auto* p = new QPushButton(parent);
            p->setAutoDefault(false);
            // True only for what came through as a push-like check box or radio button.
            // BS_AUTOCHECKBOX with BS_PUSHLIKE gives a checkable button, BS_PUSHBUTTON and
            // BS_DEFPUSHBUTTON give ordinary ones.
            p->setCheckable(m_type != BS_PUSHBUTTON && m_type != BS_DEFPUSHBUTTON && m_type != BS_OWNERDRAW &&
                            m_type != BS_USERBUTTON && m_type != BS_PUSHBOX);
            b = p;
        }
        outer = b;
        // clicked is emitted for a press by a person but not by setChecked, unlike toggled, so it
        // fits a user action. The handler has the button itself as context object and is
        // disconnected when the button is deleted.
        QObject::connect(b, &QAbstractButton::clicked, b, [h] {
            if (Ignoring(h)) return;
            Act(h, [](CWnd* w) { AfxUserClick(w); });
            // Qt has already toggled a checkable widget by the time clicked arrives, while the
            // window may not have followed: a BS_CHECKBOX leaves its check mark to the program.
            // Reading the state back corrects the widget in that case.
            Resync(h);
        });
    }
    void SyncState(CWnd* pWnd) override {
        QString text = ToQ([&] {
            CString s;
            pWnd->GetWindowText(s);
            return s;
        }());
        // Owner-drawn buttons skip the colours and everything after them. Their look comes from
        // the parent's drawing, so a repaint is all that is needed to show a new state.
        if (m_type != BS_OWNERDRAW) ApplyControlColors(pWnd, outer.data(), false);
        if (m_type == BS_OWNERDRAW) {
            outer->update();
            return;
        }
        if (auto* g = qobject_cast<QGroupBox*>(outer.data())) {
            g->setTitle(text);
            g->lower();  // controls inside the box stay clickable
            return;
        }
        auto* b = static_cast<QAbstractButton*>(outer.data());
        if (b->text() != text) b->setText(text);
        auto* btn = static_cast<CButton*>(pWnd);
        DWORD style = pWnd->GetStyle();
        // The icon size is set to the picture's own size, since Qt would otherwise scale a larger
        // picture down to the style's default icon size. A null pixmap clears the icon and leaves
        // the size as it was.
        if (style & (BS_ICON | BS_BITMAP)) {
            QPixmap pm = PixmapOf((style & BS_ICON) ? static_cast<HANDLE>(btn->GetIcon()) : static_cast<HANDLE>(btn->GetBitmap()));
            b->setIcon(QIcon(pm));
            if (!pm.isNull()) b->setIconSize(pm.size());
        }
        // The state is asked by message and mapped: BST_CHECKED to Checked, BST_INDETERMINATE to
        // PartiallyChecked, anything else to Unchecked. Radio and push-like buttons know only two
        // states, so for them an indeterminate value shows as not checked.
        int check = static_cast<int>(pWnd->SendMessage(BM_GETCHECK));
        if (auto* c = qobject_cast<QCheckBox*>(b)) {
            Qt::CheckState st = check == BST_CHECKED ? Qt::Checked : check == BST_INDETERMINATE ? Qt::PartiallyChecked : Qt::Unchecked;
            if (c->checkState() != st) c->setCheckState(st);
        } else if (b->isCheckable()) {
            if (b->isChecked() != (check == BST_CHECKED)) b->setChecked(check == BST_CHECKED);
        }
        // Uses the style read just now and not m_type, which dates from creation, because the
        // default button of a dialog can change while it is open.
        if (auto* p = qobject_cast<QPushButton*>(b)) p->setDefault((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
    }

private:
    DWORD m_type;
};

// ---- statics -------------------------------------------------------------------------------------------

class StaticLabel : public QLabel {
public:
    StaticLabel(QWidget* parent, HWND h) : QLabel(parent), m_hWnd(h) {}

protected:
    // A static reports clicks only when it has SS_NOTIFY, and only for the left button. The style
    // is looked at for each release, so adding or removing the bit at run time takes effect at
    // once.
    void mouseReleaseEvent(QMouseEvent* e) override {
        QLabel::mouseReleaseEvent(e);
        HWND h = m_hWnd;
        CWnd* w = kv_ui::ControlObject(h);
        if (e->button() == Qt::LeftButton && w && (w->GetStyle() & SS_NOTIFY)) Act(h, [](CWnd* x) { AfxUserClick(x); });
    }

private:
    HWND m_hWnd;
};

// One QLabel stands for every kind of static: picture, filled rectangle, frame, line or text. The
// kind is read from the style on each sync, so unlike a button a static can change its kind later
// and still be shown properly.
class StaticMirror : public Mirror {
public:
    StaticMirror(CWnd* pWnd, QWidget* parent) : Mirror(pWnd->m_hWnd) {
        auto* l = new StaticLabel(parent, hWnd);
        // Left to itself a QLabel guesses the format, and a caption such as <b>x</b> would be
        // rendered as rich text instead of being shown letter by letter.
        l->setTextFormat(Qt::PlainText);
        outer = l;
    }
    void SyncState(CWnd* pWnd) override {
        auto* l = static_cast<QLabel*>(outer.data());
        DWORD style = pWnd->GetStyle();
        DWORD type = style & SS_TYPEMASK;
        // Frame and fill are put back to nothing first. The branches below only switch on what
        // their type needs, so without this a label that was a frame or a coloured rectangle would
        // keep that look after a change of type.
        l->setFrameStyle(QFrame::NoFrame);
        l->setAutoFillBackground(false);
        switch (type) {
        case SS_ICON:
        case SS_BITMAP: {
            auto* st = static_cast<CStatic*>(pWnd);
            QPixmap pm = PixmapOf(type == SS_ICON ? static_cast<HANDLE>(st->GetIcon()) : static_cast<HANDLE>(st->GetBitmap()));
            l->setPixmap(pm);
            l->setAlignment((style & SS_CENTERIMAGE) ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignTop);
            break;
        }
        case SS_BLACKRECT:
        case SS_GRAYRECT:
        case SS_WHITERECT: {
            QPalette pal = l->palette();
            pal.setColor(QPalette::Window, type == SS_BLACKRECT ? Qt::black : type == SS_GRAYRECT ? Qt::gray : Qt::white);
            l->setPalette(pal);
            l->setAutoFillBackground(true);
            l->clear();
            break;
        }
        case SS_BLACKFRAME:
        case SS_GRAYFRAME:
        case SS_WHITEFRAME: l->setFrameStyle(QFrame::Box | QFrame::Plain); l->clear(); break;
        case SS_ETCHEDHORZ: l->setFrameStyle(QFrame::HLine | QFrame::Sunken); l->clear(); break;
        case SS_ETCHEDVERT: l->setFrameStyle(QFrame::VLine | QFrame::Sunken); l->clear(); break;
        case SS_ETCHEDFRAME: l->setFrameStyle(QFrame::Box | QFrame::Sunken); l->clear(); break;
        default: {
            CString s;
            pWnd->GetWindowText(s);
            // A QLabel without a buddy shows ampersands as they are, so the mnemonic mark has to
            // be taken out of the text beforehand. With SS_NOPREFIX an ampersand is ordinary text
            // and stays.
            QString text = (style & SS_NOPREFIX) ? ToQ(s) : StripMnemonic(ToQ(s));
            if (l->text() != text) l->setText(text);
            // SS_CENTER, SS_RIGHT and the rest choose the horizontal part, SS_CENTERIMAGE the
            // vertical one: SS_CENTER with SS_CENTERIMAGE gives AlignHCenter | AlignVCenter,
            // SS_RIGHT alone gives AlignRight | AlignTop.
            Qt::Alignment a = type == SS_CENTER ? Qt::AlignHCenter : type == SS_RIGHT ? Qt::AlignRight : Qt::AlignLeft;
            a |= (style & SS_CENTERIMAGE) ? Qt::AlignVCenter : Qt::AlignTop;
            l->setAlignment(a);
            // Only these three types wrap at word ends. The other text types, such as
            // SS_LEFTNOWORDWRAP, stay left-aligned without wrapping.
            l->setWordWrap(type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT);
            break;
        }
        }
        // Comes after the switch because it replaces whatever frame the type chose.
        if (style & SS_SUNKEN) l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // The solid rectangles are left out: ApplyControlColors starts from the parent's palette
        // and may turn filling off, which would wipe out the colour set in the switch.
        if (type != SS_BLACKRECT && type != SS_GRAYRECT && type != SS_WHITERECT) ApplyControlColors(pWnd, l, false);
    }
};

// ---- edits ---------------------------------------------------------------------------------------------

class EditMirror : public Mirror {
public:
    // Whether the edit has one line or several is fixed at creation, because the two cases use
    // different widget classes. SyncState tells them apart by the class of the widget, not by the
    // style.
    EditMirror(CWnd* pWnd, QWidget* parent) : Mirror(pWnd->m_hWnd) {
        HWND h = hWnd;
        if (pWnd->GetStyle() & ES_MULTILINE) {
            auto* e = new QPlainTextEdit(parent);
            // Without ES_WANTRETURN the Tab key moves on to the next control instead of being
            // inserted as a character.
            e->setTabChangesFocus(!(pWnd->GetStyle() & ES_WANTRETURN));
            outer = e;
            // textChanged also fires when SyncState calls setPlainText, so the Ignoring test is
            // what stops a sync from being reported as typing. The text is converted to the
            // window's line ends before the action, and the lambda inside works on that copy.
            QObject::connect(e, &QPlainTextEdit::textChanged, e, [h, e] {
                if (Ignoring(h)) return;
                QString text = ToWindowsLines(e->toPlainText());
                Act(h, [&](CWnd* w) { AfxUserSetText(w, FromQ(text)); });
            });
        } else {
            auto* e = new QLineEdit(parent);
            outer = e;
            // textEdited reports typing only; setText does not raise it. The sync that follows
            // shows what the window really holds, should it have refused or altered the entry.
            QObject::connect(e, &QLineEdit::textEdited, e, [h](const QString& text) {
                if (Ignoring(h)) return;
                Act(h, [&](CWnd* w) { AfxUserSetText(w, FromQ(text)); });
                Resync(h);
            });
        }
    }
    void SyncState(CWnd* pWnd) override {
        CString s;
        pWnd->GetWindowText(s);
        DWORD style = pWnd->GetStyle();
        bool readOnly = (style & ES_READONLY) != 0;
        bool framed = (style & WS_BORDER) || (pWnd->GetExStyle() & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE));
        ApplyControlColors(pWnd, outer.data(), true);
        if (auto* e = qobject_cast<QPlainTextEdit*>(outer.data())) {
            QString text = FromWindowsLines(ToQ(s));
            // setPlainText moves the cursor to the start and drops the undo history, so it is
            // called only for a real difference. The window's text goes through FromWindowsLines
            // first, so that both sides are compared in the editor's form of line ends.
            if (e->toPlainText() != text) e->setPlainText(text);
            e->setReadOnly(readOnly);
            e->setFrameStyle(framed ? QFrame::StyledPanel | QFrame::Sunken : QFrame::NoFrame);
            e->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
            // An edit that scrolls sideways, by WS_HSCROLL or ES_AUTOHSCROLL, does not wrap; any
            // other multi-line edit breaks its lines at the widget's width.
            e->setLineWrapMode((style & (WS_HSCROLL | ES_AUTOHSCROLL)) ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
            return;
        }
        auto* e = static_cast<QLineEdit*>(outer.data());
        QString text = ToQ(s);
        if (e->text() != text) {
            // setText puts the cursor at the end, which would disturb someone typing in the middle
            // of the text. With the focus, the old position is restored, limited to the new
            // length: cursor 8 and a new text of 5 characters gives 5.
            int cursor = e->cursorPosition();
            e->setText(text);
            if (e->hasFocus()) e->setCursorPosition(std::min<int>(cursor, static_cast<int>(text.size())));
        }
        e->setReadOnly(readOnly);
        e->setFrame(framed);
        // A password field is known either by its style or by a password character set at run
        // time, so both are asked. The character only switches the mode; what is displayed is Qt's
        // own mask.
        TCHAR pw = static_cast<TCHAR>(pWnd->SendMessage(EM_GETPASSWORDCHAR));
        e->setEchoMode(((style & ES_PASSWORD) || pw) ? QLineEdit::Password : QLineEdit::Normal);
        e->setAlignment((style & ES_RIGHT) ? Qt::AlignRight : (style & ES_CENTER) ? Qt::AlignHCenter : Qt::AlignLeft);
        UINT limit = static_cast<UINT>(pWnd->SendMessage(EM_GETLIMITTEXT));
        // A limit of 0 or of 32767 and above becomes 32767, QLineEdit's default length; a limit of
        // 8 stays 8.
        e->setMaxLength(limit > 0 && limit < 32767 ? static_cast<int>(limit) : 32767);
    }
};

// ---- combo boxes ---------------------------------------------------------------------------------------

class ComboMirror : public Mirror {
public:
    ComboMirror(CWnd* pWnd, QWidget* parent) : Mirror(pWnd->m_hWnd) {
        HWND h = hWnd;
        auto* c = new QComboBox(parent);
        // The two low bits hold the combo type. CBS_SIMPLE and CBS_DROPDOWN have a text field to
        // type in; CBS_DROPDOWNLIST has none, so c->lineEdit() is null and the second connection
        // below is not made.
        DWORD type = pWnd->GetStyle() & 0x3;
        c->setEditable(type == CBS_DROPDOWN || type == CBS_SIMPLE);
        // By default Enter in an editable combo box adds the typed text to its items. The items
        // must stay those of the window, since SyncState compares them one by one.
        c->setInsertPolicy(QComboBox::NoInsert);
        outer = c;
        // activated is emitted only for a choice made by a person, even when the same item is
        // chosen again, and not when SyncState sets the current index.
        QObject::connect(c, QOverload<int>::of(&QComboBox::activated), c, [h](int index) {
            if (Ignoring(h)) return;
            Act(h, [&](CWnd* w) { AfxUserSelect(w, index); });
            Resync(h);
        });
        if (c->lineEdit()) {
            QObject::connect(c->lineEdit(), &QLineEdit::textEdited, c, [h](const QString& text) {
                if (Ignoring(h)) return;
                Act(h, [&](CWnd* w) { AfxUserSetText(w, FromQ(text)); });
            });
        }
    }
    QRect Placement(CWnd*, const QRect& rc) const override {
        // The window's height includes the dropped list.
        int hgt = std::min(rc.height(), outer->sizeHint().height());
        return QRect(rc.x(), rc.y(), rc.width(), hgt);
    }
    void SyncState(CWnd* pWnd) override {
        auto* c = static_cast<QComboBox*>(outer.data());
        auto* cb = static_cast<CComboBox*>(pWnd);
        int n = cb->GetCount();
        // Compares count and texts in order, and the loop stops at the first difference. The list
        // is refilled only then, because clearing it also resets the current item, which would be
        // needless work on the frequent syncs that only change the selection or the text.
        bool same = c->count() == n;
        for (int i = 0; same && i < n; ++i) {
            CString t;
            cb->GetLBText(i, t);
            same = c->itemText(i) == ToQ(t);
        }
        if (!same) {
            QStringList items;
            for (int i = 0; i < n; ++i) {
                CString t;
                cb->GetLBText(i, t);
                items << ToQ(t);
            }
            c->clear();
            c->addItems(items);
        }
        // Set after the items, because filling an empty combo box can make its first item current.
        // No selection is -1 on both sides.
        int sel = cb->GetCurSel();
        if (c->currentIndex() != sel) c->setCurrentIndex(sel);
        // The typed text comes last: setting the current index copies that item's text into the
        // line edit, and the window may hold a text that matches no item.
        if (c->isEditable()) {
            CString s;
            pWnd->GetWindowText(s);
            if (c->lineEdit()->text() != ToQ(s)) c->lineEdit()->setText(ToQ(s));
        }
    }
};

// ---- list boxes ----------------------------------------------------------------------------------------

class ListBoxMirror : public Mirror {
public:
    ListBoxMirror(CWnd* pWnd, QWidget* parent) : Mirror(pWnd->m_hWnd) {
        HWND h = hWnd;
        auto* l = new QListWidget(parent);
        // With uniform sizes Qt takes the size of one row for all of them. That holds except for
        // LBS_OWNERDRAWVARIABLE, where each row has a height of its own.
        l->setUniformItemSizes(!(pWnd->GetStyle() & LBS_OWNERDRAWVARIABLE));
        if (kv_ui::IsOwnerDrawn(pWnd)) l->setItemDelegate(new OwnerDrawDelegate(l, h));
        outer = l;
        // The selection, not the current row: Qt makes the first line current (unselected) when
        // the list takes the focus, and a list box selects nothing then.
        QObject::connect(l, &QListWidget::itemSelectionChanged, l, [h, l]() {
            const QList<QListWidgetItem*> selected = l->selectedItems();
            const int row = selected.isEmpty() ? -1 : l->row(selected.first());
            // An emptied selection is not reported. Lists allowing several selected rows are
            // excluded just below and use itemPressed instead, so that one press does not reach
            // the window through both signals.
            if (Ignoring(h) || row < 0) return;
            CWnd* w = kv_ui::ControlObject(h);
            if (!w || (w->GetStyle() & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL))) return;
            if (static_cast<CListBox*>(w)->GetCurSel() == row) return;
            Act(h, [&](CWnd* x) { AfxUserSelect(x, row); });
        });
        // Serves the lists with LBS_MULTIPLESEL or LBS_EXTENDEDSEL only. A press there may
        // deselect a row as well as select it, so the pressed row is passed on and the window
        // decides what becomes of it.
        QObject::connect(l, &QListWidget::itemPressed, l, [h, l](QListWidgetItem* item) {
            if (Ignoring(h)) return;
            CWnd* w = kv_ui::ControlObject(h);
            if (!w || !(w->GetStyle() & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL))) return;
            int row = l->row(item);
            Act(h, [&](CWnd* x) { AfxUserSelect(x, row); });
        });
        QObject::connect(l, &QListWidget::itemDoubleClicked, l, [h, l](QListWidgetItem* item) {
            if (Ignoring(h)) return;
            int row = l->row(item);
            Act(h, [&](CWnd* x) { AfxUserDoubleClick(x, row); });
        });
        // itemChanged covers any change to an item's data, including the texts and check marks
        // SyncState sets, which Ignoring filters out. The items are not editable, so what remains
        // comes from clicking a check box.
        QObject::connect(l, &QListWidget::itemChanged, l, [h, l](QListWidgetItem* item) {
            if (Ignoring(h)) return;
            int row = l->row(item);
            bool checked = item->checkState() == Qt::Checked;
            Act(h, [&](CWnd* x) { AfxUserCheck(x, row, checked); });
        });
    }
    bool Batched() const override { return true; }
    void SyncState(CWnd* pWnd) override {
        auto* l = static_cast<QListWidget*>(outer.data());
        auto* lb = static_cast<CListBox*>(pWnd);
        DWORD style = pWnd->GetStyle();
        bool multi = (style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
        l->setSelectionMode((style & LBS_NOSEL) ? QAbstractItemView::NoSelection
                            : multi                ? QAbstractItemView::MultiSelection
                                                   : QAbstractItemView::SingleSelection);
        // Null for an ordinary list box. It is asked on every sync because the C++ object behind
        // the handle can be exchanged after the mirror was made.
        auto* check = dynamic_cast<CCheckListBox*>(pWnd);
        ApplyControlColors(pWnd, l, true);
        // A check list box is owner-drawn by its own class, which draws each row's check box and
        // text: the list shows them itself. The class is known only once a dialog has subclassed
        // the control its template made.
        if (check && dynamic_cast<OwnerDrawDelegate*>(l->itemDelegate())) {
            // The old delegate is fetched before it is replaced, since the view neither owns nor
            // deletes it. It goes through deleteLater because the view may still be using it at
            // this moment.
            QAbstractItemDelegate* pOwnerDraw = l->itemDelegate();
            l->setItemDelegate(new QStyledItemDelegate(l));
            pOwnerDraw->deleteLater();
        }
        // The texts of owner-drawn rows may be unchanged while their drawing is not, so the view
        // is told to repaint even if nothing below differs.
        if (kv_ui::IsOwnerDrawn(pWnd) && !check) l->viewport()->update();
        // Rows are added or removed at the end only and the others are reused with new texts,
        // which keeps the items and the scroll position. takeItem passes ownership to the caller,
        // hence the delete.
        int n = lb->GetCount();
        while (l->count() > n) delete l->takeItem(l->count() - 1);
        while (l->count() < n) l->addItem(QString());
        for (int i = 0; i < n; ++i) {
            CString t;
            lb->GetText(i, t);
            QListWidgetItem* it = l->item(i);
            if (it->text() != ToQ(t)) it->setText(ToQ(t));
            if (check) {
                it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
                Qt::CheckState st = check->GetCheck(i) == 1 ? Qt::Checked : check->GetCheck(i) == 2 ? Qt::PartiallyChecked : Qt::Unchecked;
                // A new row has no check state yet and would show no check box.
                if (!it->data(Qt::CheckStateRole).isValid() || it->checkState() != st) it->setCheckState(st);
            }
            // GetSel gives a negative value on failure, so only a value above 0 counts as
            // selected. In a single-selection list the one selected row is GetCurSel, and -1
            // matches no row.
            bool sel = multi ? lb->GetSel(i) > 0 : lb->GetCurSel() == i;
            if (it->isSelected() != sel) it->setSelected(sel);
        }
        if (!multi) {
            // In single selection the current row has to follow the selected one, or the arrow
            // keys would start from elsewhere. With -1 the selection is cleared together with the
            // current row.
            int cur = lb->GetCurSel();
            if (l->currentRow() != cur) l->setCurrentRow(cur, cur < 0 ? QItemSelectionModel::Clear : QItemSelectionModel::ClearAndSelect);
        }
    }
};

// ---- list controls (report view) ------------------------------------------------------------------

// Whether the list's custom-draw handlers took a selected cell's selection off, so that the
// colours they gave are drawn in place of the view's highlight.
constexpr int kOwnSelectionRole = Qt::UserRole + 41;

// Alters only the style option of the cell being painted. The selection model still has the row
// selected, so keyboard movement and the sync with the window are not affected.
class ListCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        // Only selected cells ask: unselected ones cost nothing more.
        if ((option->state & QStyle::State_Selected) && index.data(kOwnSelectionRole).toBool())
            option->state &= ~QStyle::State_Selected;
    }
};

// Keeps no cell contents, only the row and column counts of the last Refresh; texts, icons, checks
// and colours are read from the list each time the view asks. The counts do not follow the list by
// themselves, because Qt requires a model's size to change only between its begin and end calls.
class ListModel : public QAbstractTableModel {
public:
    explicit ListModel(HWND h) : m_hWnd(h) {}
    CListCtrl* List() const { return dynamic_cast<CListCtrl*>(kv_ui::ControlObject(m_hWnd)); }
    // Must run after items or columns have changed. The columns are counted by asking for them
    // until one is refused: with three columns 0, 1 and 2 succeed and 3 fails, which leaves m_cols
    // at 3. The reset drops the view's selection and current item, so SyncState sets both again
    // afterwards.
    void Refresh() {
        beginResetModel();
        CListCtrl* l = List();
        m_rows = l ? l->GetItemCount() : 0;
        m_cols = 0;
        if (l) {
            LVCOLUMN col{};
            col.mask = LVCF_WIDTH;
            while (l->GetColumn(m_cols, &col)) ++m_cols;
        }
        endResetModel();
    }
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : m_rows; }
    // At least one column is reported, so that a list without any column still shows its items. A
    // valid parent has no children, since the table is flat.
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : std::max(1, m_cols); }
    QVariant data(const QModelIndex& index, int role) const override {
        // A request for a single role goes through multiData as a span of one, so both ways of
        // asking follow the same rules.
        QModelRoleData rd(role);
        multiData(index, QModelRoleDataSpan(rd));
        return rd.data();
    }
    // Every role the view asks of one cell at once (the delegate asks this way): the list is
    // found once, and its colours and font (which its owner may set through custom-draw
    // notifications) are asked once for the colour and font roles together.
    void multiData(const QModelIndex& index, QModelRoleDataSpan roleDataSpan) const override {
        const int row = index.row(), col = index.column();
        bool bLook = false;
        kv_ui::ListCellLook look;
        for (QModelRoleData& rd : roleDataSpan)
            if (rd.role() == Qt::ForegroundRole || rd.role() == Qt::BackgroundRole || rd.role() == Qt::FontRole ||
                rd.role() == kOwnSelectionRole)
                bLook = true;
        if (bLook) {
            CListCtrl* l = List();
            // The row is checked against the list's present count and not m_rows: rows may have
            // been deleted since the last Refresh while the view still paints by the old count.
            if (l && row < l->GetItemCount()) kv_ui::ListCellAppearance(l, row, col, look);
        }
        const COLORREF text = look.clrText, bk = look.clrTextBk;
        // Found again: a custom-draw handler may have changed or destroyed the list.
        CListCtrl* l = List();
        const bool bValid = l && row < l->GetItemCount();
        for (QModelRoleData& rd : roleDataSpan) {
            // Each role has to be answered, since the caller may hand over entries with old
            // contents. A row that no longer exists therefore clears all of them.
            if (!bValid) {
                rd.clearData();
                continue;
            }
            switch (rd.role()) {
            case Qt::DisplayRole:
            case Qt::EditRole: rd.setData(ToQ(l->GetItemText(row, col))); break;
            case Qt::CheckStateRole:
                if (col == 0 && (l->GetExtendedStyle() & LVS_EX_CHECKBOXES))
                    rd.setData(l->GetCheck(row) ? Qt::Checked : Qt::Unchecked);
                else
                    rd.clearData();
                break;
            case Qt::DecorationRole: rd.setData(Icon(l, row, col)); break;
            case Qt::ForegroundRole:
            case Qt::BackgroundRole: {
                const bool bFore = rd.role() == Qt::ForegroundRole;
                const COLORREF c = bFore ? text : bk;
                const COLORREF def = bFore ? GetSysColor(COLOR_WINDOWTEXT) : GetSysColor(COLOR_WINDOW);
                // A colour that is unset or equal to the system default is left to the view, which
                // then uses its palette and so the colours that ApplyControlColors gave it. Only a
                // colour that really departs from the default becomes a brush.
                if (c == CLR_NONE || c == CLR_DEFAULT || c == def)
                    rd.clearData();
                else
                    rd.setData(QBrush(ToQColor(c)));
                break;
            }
            case kOwnSelectionRole: rd.setData(look.bOwnSelection); break;
            case Qt::FontRole:
                if (look.bFont)
                    rd.setData(ToQFont(look.lf));
                else
                    rd.clearData();
                break;
            case Qt::TextAlignmentRole: {
                LVCOLUMN c{};
                c.mask = LVCF_FMT;
                if (!l->GetColumn(col, &c)) {
                    rd.clearData();
                    break;
                }
                // The mask removes the other format bits: LVCFMT_RIGHT combined with LVCFMT_IMAGE
                // still compares equal to LVCFMT_RIGHT. Anything neither right nor centred is
                // drawn on the left.
                int fmt = c.fmt & LVCFMT_JUSTIFYMASK;
                rd.setData(static_cast<int>((fmt == LVCFMT_RIGHT ? Qt::AlignRight : fmt == LVCFMT_CENTER ? Qt::AlignHCenter : Qt::AlignLeft) |
                                            Qt::AlignVCenter));
                break;
            }
            default: rd.clearData(); break;
            }
        }
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        CListCtrl* l = List();
        if (!l || o != Qt::Horizontal) return {};
        // The list writes the caption into this buffer, and cchTextMax tells it the size, so a
        // longer caption is cut to fit with its ending zero.
        char buf[260] = {};
        LVCOLUMN c{};
        c.mask = LVCF_TEXT | LVCF_FMT;
        c.pszText = buf;
        c.cchTextMax = sizeof(buf);
        if (!l->GetColumn(section, &c)) return {};
        if (role == Qt::DisplayRole) return ToQ(buf);
        if (role == Qt::TextAlignmentRole) {
            int fmt = c.fmt & LVCFMT_JUSTIFYMASK;
            return static_cast<int>((fmt == LVCFMT_RIGHT ? Qt::AlignRight : fmt == LVCFMT_CENTER ? Qt::AlignHCenter : Qt::AlignLeft) |
                                    Qt::AlignVCenter);
        }
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        CListCtrl* l = List();
        // Check box and label belong to the item itself and not to its subitems, so only the first
        // column can be checked or edited.
        if (l && index.column() == 0) {
            if (l->GetExtendedStyle() & LVS_EX_CHECKBOXES) f |= Qt::ItemIsUserCheckable;
            if (l->GetStyle() & LVS_EDITLABELS) f |= Qt::ItemIsEditable;
        }
        return f;
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        // Passes the change on to the window without storing it. The return value says that the
        // request was handled, not that the list accepted it; the cell shows a new value once the
        // list holds it, because multiData reads from there.
        HWND h = m_hWnd;
        int row = index.row();
        if (role == Qt::CheckStateRole) {
            bool checked = value.toInt() == Qt::Checked;
            Act(h, [&](CWnd* w) { AfxUserCheck(w, row, checked); });
            return true;
        }
        if (role == Qt::EditRole) {
            CString text = FromQ(value.toString());
            Act(h, [&](CWnd* w) {
                auto* l = static_cast<CListCtrl*>(w);
                // Qt's editor is already finished when this is called, so the window's label edit
                // is opened and ended at once with the new text. If EditLabel refuses, the text is
                // dropped and the item keeps its label.
                if (l->EditLabel(row)) kv_ui::ListEndLabelEdit(l, text);
            });
            return true;
        }
        return false;
    }

private:
    // The small image of an item (first column only), or nothing.
    static QVariant Icon(CListCtrl* l, int row, int col) {
        // Subitems get no picture, and neither does an item with a negative image index. The
        // returned pixmap is fetched on each request, so a changed index shows with the next
        // repaint.
        if (col != 0) return {};
        CImageList* il = l->GetImageList(LVSIL_SMALL);
        if (!il) return {};
        LVITEM it{};
        it.mask = LVIF_IMAGE;
        it.iItem = row;
        if (!l->GetItem(&it) || it.iImage < 0) return {};
        QPixmap pm = ImageListPixmap(il->m_hImageList, it.iImage);
        return pm.isNull() ? QVariant() : QVariant(pm);
    }

    HWND m_hWnd;
    int m_rows = 0;
    int m_cols = 0;
};

// A list view whose navigation keys reach the window, which moves its selection and tells its
// parent (LVN_KEYDOWN, LVN_ITEMCHANGED) as it does for a click; the widget then shows the
// window's selection.
class HostListView : public QTreeView {
public:
    HostListView(QWidget* parent, HWND h) : QTreeView(parent), m_hWnd(h) {}

protected:
    void keyPressEvent(QKeyEvent* e) override {
        // Only the six keys that move the selection go to the window. Everything else, such as the
        // edit key or typing to search, stays with QTreeView. Calling the base class for the
        // navigation keys too would move the selection twice.
        const UINT vk = VirtualKeyOf(e->key(), e->text());
        const bool navigation = vk == VK_UP || vk == VK_DOWN || vk == VK_PRIOR || vk == VK_NEXT || vk == VK_HOME || vk == VK_END;
        if (!navigation || Ignoring(m_hWnd)) {
            QTreeView::keyPressEvent(e);
            return;
        }
        // The second parameter follows WM_KEYDOWN: the low word is the repeat count 1, and bit 30,
        // set in 0x40000001, says that the key was already down, as it is for an automatic repeat.
        Act(m_hWnd, [&](CWnd* w) { w->SendMessage(WM_KEYDOWN, vk, e->isAutoRepeat() ? 0x40000001 : 1); });
        e->accept();
    }

private:
    HWND m_hWnd;
};

class ListViewMirror : public Mirror {
public:
    ListViewMirror(CWnd* pWnd, QWidget* parent) : Mirror(pWnd->m_hWnd) {
        HWND h = hWnd;
        auto* v = new HostListView(parent, h);
        m_model = new ListModel(h);
        v->setModel(m_model);
        // setModel does not take ownership. With the view as parent the model is deleted along
        // with it, and m_model must not be used after that.
        m_model->setParent(v);
        v->setItemDelegate(new ListCellDelegate(v));
        v->setRootIsDecorated(false);
        // The view then measures one row and assumes the same height for all, which spares a long
        // list from having every row measured.
        v->setUniformRowHeights(true);
        v->setAllColumnsShowFocus(true);
        v->setSelectionBehavior(QAbstractItemView::SelectRows);
        // A second click on a selected item or the edit key opens Qt's editor. Whether the cell
        // can be edited at all is decided by ListModel::flags, from LVS_EDITLABELS.
        v->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
        v->header()->setStretchLastSection(false);
        v->header()->setSectionsClickable(true);
        outer = v;
        QObject::connect(v, &QTreeView::clicked, v, [h](const QModelIndex& i) {
            if (Ignoring(h)) return;
            int row = i.row();
            Act(h, [&](CWnd* w) { AfxUserSelect(w, row); });
        });
        QObject::connect(v, &QTreeView::doubleClicked, v, [h](const QModelIndex& i) {
            if (Ignoring(h)) return;
            int row = i.row();
            Act(h, [&](CWnd* w) { AfxUserDoubleClick(w, row); });
        });
        QObject::connect(v->header(), &QHeaderView::sectionClicked, v, [h](int col) {
            if (Ignoring(h)) return;
            Act(h, [&](CWnd* w) { kv_ui::ListColumnClick(static_cast<CListCtrl*>(w), col); });
        });
        // Where the user scrolled the list is the window's top row, so that the window's
        // EnsureVisible of a row on the screen does not move it.
        QObject::connect(v->verticalScrollBar(), &QScrollBar::valueChanged, v, [this, h, v](int) {
            if (Ignoring(h)) return;
            // The index at the viewport's upper left corner is the first visible row. It is
            // invalid in an empty list, and then there is nothing to report.
            const QModelIndex first = v->indexAt(QPoint(0, 0));
            if (!first.isValid()) return;
            auto* l = dynamic_cast<CListCtrl*>(kv_ui::ControlObject(h));
            if (!l) return;
            kv_ui::ListHostScrolled(l, first.row());
            // Read back from the list, not taken from the view, as the list may settle on another
            // row. SyncState compares against this value, so a scroll by the user is not mistaken
            // there for one made by the window.
            m_nTop = l->GetTopIndex();
        });
    }
    bool Batched() const override { return true; }
    void SyncState(CWnd* pWnd) override {
        auto* v = static_cast<QTreeView*>(outer.data());
        auto* l = static_cast<CListCtrl*>(pWnd);
        // Taken before Refresh, because the model reset sends the view back to its beginning.
        int scroll = v->verticalScrollBar()->value();
        m_model->Refresh();
        v->setHeaderHidden((pWnd->GetStyle() & LVS_NOCOLUMNHEADER) != 0);
        v->setSelectionMode((pWnd->GetStyle() & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection
                                                                : QAbstractItemView::ExtendedSelection);
        int cols = m_model->columnCount({});
        for (int c = 0; c < cols; ++c) {
            int w = l->GetColumnWidth(c);
            if (w > 0 && v->columnWidth(c) != w) v->setColumnWidth(c, w);
        }
        // All selected rows are gathered first and applied in a single call, each as a range from
        // the first to the last column. The check against n ends the loop should GetNextItem ever
        // give an index outside the model.
        QItemSelection sel;
        int n = l->GetItemCount();
        for (int i = l->GetNextItem(-1, LVNI_SELECTED); i >= 0 && i < n; i = l->GetNextItem(i, LVNI_SELECTED))
            sel.select(m_model->index(i, 0), m_model->index(i, std::max(0, cols - 1)));
        v->selectionModel()->select(sel, QItemSelectionModel::ClearAndSelect);
        int focus = l->GetNextItem(-1, LVNI_FOCUSED);
        // NoUpdate moves the focus mark without touching the selection just applied; a list can
        // have its focus on a row that is not selected.
        if (focus >= 0) v->selectionModel()->setCurrentIndex(m_model->index(focus, 0), QItemSelectionModel::NoUpdate);
        // The widget keeps where the user scrolled it, until the window scrolls itself (a key such
        // as End, EnsureVisible): then it shows the window's top item and its focused one.
        const int top = l->GetTopIndex();
        // Suppose m_nTop is 0 and End takes a list of 100 rows, 20 of them visible, to top row 80:
        // 80 differs from 0, so the view scrolls there. On the next sync both are 80 and the view
        // keeps its own scroll value.
        if (top != m_nTop && top >= 0 && top < n) {
            m_nTop = top;
            v->scrollTo(m_model->index(top, 0), QAbstractItemView::PositionAtTop);
            if (focus >= 0) v->scrollTo(m_model->index(focus, 0), QAbstractItemView::EnsureVisible);
        } else {
            v->verticalScrollBar()->setValue(scroll);
        }
    }

private:
    ListModel* m_model;
    int m_nTop = 0;
};

// ---- tree controls -------------------------------------------------------------------------------------

// A tree whose left presses on an item's label reach the window as the press of a person, with
// Ctrl and Shift, so that a view keeping a selection of several items extends it. What the tree
// shows as selected is the window's: the items' TVIS_SELECTED bits and its caret.
class HostTree : public QTreeWidget {
public:
    HostTree(QWidget* parent, HWND h) : QTreeWidget(parent), m_hWnd(h) {
        // A plain click on the caret item's label starts the window's label editing once the
        // double-click time has passed without a double click (which opens the item instead).
        m_editTimer.setSingleShot(true);
        QObject::connect(&m_editTimer, &QTimer::timeout, this, [this] {
            // The handle is taken and cleared first, so one timeout makes one attempt at most. The
            // state may have changed during the wait: the edit is dropped if a popup is open, the
            // tree is hidden, the item is no longer the caret or an edit is already running.
            const HTREEITEM hi = m_hEditItem;
            m_hEditItem = nullptr;
            if (!hi || Ignoring(m_hWnd) || QApplication::activePopupWidget() || !isVisible()) return;
            Act(m_hWnd, [&](CWnd* w) {
                auto* tc = static_cast<CTreeCtrl*>(w);
                if ((tc->GetStyle() & TVS_EDITLABELS) && tc->GetSelectedItem() == hi && !kv_ui::TreeEditItem(tc)) tc->EditLabel(hi);
            });
        });
    }

protected:
    void mousePressEvent(QMouseEvent* e) override {
        // Any press (another item, another button, a second click) ends a pending label edit.
        CancelPendingEdit();
        // Other buttons, empty space, the branch sign and the check box are left to Qt, which
        // turns them into the expand and check signals that TreeMirror listens to.
        QTreeWidgetItem* it = e->button() == Qt::LeftButton ? itemAt(e->position().toPoint()) : nullptr;
        if (!it || Ignoring(m_hWnd) || !OnLabel(it, e->position().toPoint())) {
            QTreeWidget::mousePressEvent(e);
            return;
        }
        // The window's handle is read from the item now, because the press sent below can lead to
        // a rebuild that deletes every QTreeWidgetItem. After that only the handle may be used,
        // not the item pointer.
        const auto hi = reinterpret_cast<HTREEITEM>(it->data(0, Qt::UserRole).value<quintptr>());
        const Qt::KeyboardModifiers mods = e->modifiers();
        {
            // The widget's own handling (focus, the press that may start a label's editing) moves
            // no selection of the window: the press below does.
            QSignalBlocker quiet(this);
            QTreeWidget::mousePressEvent(e);
        }
        // Window code may ask for the state of Shift and Ctrl instead of using the flags of the
        // message, so both are set to what they were for this press before it is sent.
        AfxSetKeyState(VK_SHIFT, (mods & Qt::ShiftModifier) ? TRUE : FALSE);
        AfxSetKeyState(VK_CONTROL, (mods & Qt::ControlModifier) ? TRUE : FALSE);
        const UINT keys = ((mods & Qt::ControlModifier) ? MK_CONTROL : 0) | ((mods & Qt::ShiftModifier) ? MK_SHIFT : 0);
        const QPoint global = e->globalPosition().toPoint();
        bool bOnCaret = false;
        Act(m_hWnd, [&](CWnd* w) {
            auto* tc = static_cast<CTreeCtrl*>(w);
            // Has to be found out before TreeUserClick, which can make the item the caret; asked
            // afterwards, a first click on any item could pass for a second one. A press with Ctrl
            // or Shift extends a selection and never starts an edit.
            bOnCaret = !keys && (tc->GetStyle() & TVS_EDITLABELS) && tc->GetSelectedItem() == hi;
            AfxSetCursorPosState(global.x(), global.y());
            kv_ui::TreeUserClick(tc, hi, keys);
        });
        // The edit waits for the release on the same item, without a drag in between.
        if (bOnCaret) {
            m_hPressItem = hi;
            m_pressAt = e->position().toPoint();
        }
    }

    void mouseMoveEvent(QMouseEvent* e) override {
        // Moving as far as a drag needs gives up the pending edit. The distance is the sum of both
        // directions: from 10,10 to 16,14 it is 6 + 4 = 10.
        if (m_hPressItem && (e->position().toPoint() - m_pressAt).manhattanLength() >= QApplication::startDragDistance())
            m_hPressItem = nullptr;
        QTreeWidget::mouseMoveEvent(e);
    }

    void mouseReleaseEvent(QMouseEvent* e) override {
        // Taken and cleared before anything else, so every release ends the press, whichever
        // button or item it belongs to.
        const HTREEITEM hPressed = m_hPressItem;
        m_hPressItem = nullptr;
        QTreeWidget::mouseReleaseEvent(e);
        if (!hPressed || e->button() != Qt::LeftButton) return;
        QTreeWidgetItem* it = itemAt(e->position().toPoint());
        // Compares handles and not item pointers, since the press may have caused the items to be
        // rebuilt in between.
        if (!it || reinterpret_cast<HTREEITEM>(it->data(0, Qt::UserRole).value<quintptr>()) != hPressed) return;
        m_hEditItem = hPressed;
        // The edit waits for a full double-click interval. If a second press comes in that time,
        // CancelPendingEdit stops the timer and the double click opens the item without an editor
        // appearing first.
        m_editTimer.start(QApplication::doubleClickInterval());
    }

    void focusOutEvent(QFocusEvent* e) override {
        CancelPendingEdit();
        QTreeWidget::focusOutEvent(e);
    }

    void contextMenuEvent(QContextMenuEvent* e) override {
        CancelPendingEdit();
        QTreeWidget::contextMenuEvent(e);
    }

    // The window's double click. The press before it may have rebuilt the items (the window's
    // state changed), so the widget's own handling, which wants the pressed item to be the one
    // under the pointer, would take the second press for a first one and never report it.
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        // The first click of the pair may have started the timer on release. Clearing m_hPressItem
        // as well makes the release that ends the double click start no new one.
        CancelPendingEdit();
        QTreeWidgetItem* it = e->button() == Qt::LeftButton ? itemAt(e->position().toPoint()) : nullptr;
        if (!it || Ignoring(m_hWnd) || !OnLabel(it, e->position().toPoint())) {
            QTreeWidget::mouseDoubleClickEvent(e);
            return;
        }
        const auto hi = reinterpret_cast<HTREEITEM>(it->data(0, Qt::UserRole).value<quintptr>());
        Act(m_hWnd, [&](CWnd* w) { kv_ui::TreeUserDoubleClick(static_cast<CTreeCtrl*>(w), hi); });
    }

private:
    // Not on the branch's sign nor on the check box.
    bool OnLabel(QTreeWidgetItem* it, const QPoint& pos) {
        // The item's rectangle begins after its indentation, so a position to the left of it is on
        // the branch sign. There is no test on the right: a click beyond the end of the text still
        // counts as on the label.
        const QRect r = visualItemRect(it);
        if (pos.x() < r.left()) return false;
        if (it->flags() & Qt::ItemIsUserCheckable) {
            QStyleOptionViewItem option;
            initViewItemOption(&option);
            option.rect = r;
            option.features |= QStyleOptionViewItem::HasCheckIndicator;
            const QRect check = style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, this);
            // The style gives the box's place for this item, and three pixels are added as a
            // margin. With the box ending at 30, a press at 32 still belongs to the check box and
            // one at 33 to the label.
            if (pos.x() < check.right() + 3) return false;
        }
        return true;
    }
    // Clears both halves of a pending edit: the pressed item waiting for its release and the
    // released one waiting for the timer.
    void CancelPendingEdit() {
        m_editTimer.stop();
        m_hEditItem = nullptr;
        m_hPressItem = nullptr;
    }
    HWND m_hWnd;
    QTimer m_editTimer;
    HTREEITEM m_hEditItem = nullptr;   // the item whose edit the timer starts
    HTREEITEM m_hPressItem = nullptr;  // the caret item pressed, until the release
    QPoint m_pressAt;
};

class TreeMirror : public Mirror {
public:
    TreeMirror(CWnd* pWnd, QWidget* parent) : Mirror(pWnd->m_hWnd) {
        HWND h = hWnd;
        auto* t = new HostTree(parent, h);
        // Selection is set from the window only (see SyncState).
        t->setSelectionMode(QAbstractItemView::NoSelection);
        t->setHeaderHidden(true);
        t->setColumnCount(1);
        t->setUniformRowHeights(true);
        outer = t;
        auto itemOf = [](QTreeWidgetItem* it) { return reinterpret_cast<HTREEITEM>(it->data(0, Qt::UserRole).value<quintptr>()); };
        // Expanding an item from SyncState raises this signal too, so here as in the other
        // handlers the Ignoring test separates a person's action from a refill. The handle is read
        // before the action runs, as the item may be gone afterwards.
        QObject::connect(t, &QTreeWidget::itemExpanded, t, [h, itemOf](QTreeWidgetItem* it) {
            if (Ignoring(h)) return;
            HTREEITEM hi = itemOf(it);
            Act(h, [&](CWnd* w) { kv_ui::TreeUserExpand(static_cast<CTreeCtrl*>(w), hi, true); });
        });
        QObject::connect(t, &QTreeWidget::itemCollapsed, t, [h, itemOf](QTreeWidgetItem* it) {
            if (Ignoring(h)) return;
            HTREEITEM hi = itemOf(it);
            Act(h, [&](CWnd* w) { kv_ui::TreeUserExpand(static_cast<CTreeCtrl*>(w), hi, false); });
        });
        // Serves mainly the keyboard, since HostTree blocks signals during a press on a label and
        // reports that itself. There is no item when the tree loses its current one; a caret that
        // is already right is not selected again.
        QObject::connect(t, &QTreeWidget::currentItemChanged, t, [h, itemOf](QTreeWidgetItem* it, QTreeWidgetItem*) {
            if (Ignoring(h) || !it) return;
            HTREEITEM hi = itemOf(it);
            Act(h, [&](CWnd* w) {
                if (static_cast<CTreeCtrl*>(w)->GetSelectedItem() != hi) kv_ui::TreeUserSelect(static_cast<CTreeCtrl*>(w), hi);
            });
        });
        // A right click reaches the tree as the button press on the item's own place, with the
        // pointer where the user pressed, so the window's context menu opens there.
        t->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(t, &QWidget::customContextMenuRequested, t, [h, t, itemOf](const QPoint& pos) {
            if (Ignoring(h)) return;
            QTreeWidgetItem* it = t->itemAt(pos);
            HTREEITEM hi = it ? itemOf(it) : nullptr;
            const QPoint global = t->viewport()->mapToGlobal(pos);
            Act(h, [&](CWnd* w) {
                CRect rc;
                CPoint pt(pos.x(), pos.y());
                // The window may have scrolled differently or use other row heights than the
                // widget, so the widget's position could hit another item there. The centre of the
                // item's rectangle in the window's own coordinates finds the right one; empty
                // space or an item without a rectangle keeps the clicked position.
                if (hi && static_cast<CTreeCtrl*>(w)->GetItemRect(hi, &rc, TRUE)) pt = rc.CenterPoint();
                AfxSetCursorPosState(global.x(), global.y());
                ::SendMessage(h, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(pt.x, pt.y));
                ::SendMessage(h, WM_RBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
            });
        });
        // An editor closed without a new text (Escape, or the same text) ends the window's edit
        // as cancelled; a new text has ended it through itemChanged before.
        QObject::connect(t->itemDelegate(), &QAbstractItemDelegate::closeEditor, t, [h](QWidget*, QAbstractItemDelegate::EndEditHint) {
            if (Ignoring(h)) return;
            Act(h, [&](CWnd* w) {
                auto* tc = static_cast<CTreeCtrl*>(w);
                if (kv_ui::TreeEditItem(tc)) kv_ui::TreeEndLabelEdit(tc, nullptr);
            });
        });
        QObject::connect(t, &QTreeWidget::itemChanged, t, [h, itemOf](QTreeWidgetItem* it, int) {
            if (Ignoring(h)) return;
            HTREEITEM hi = itemOf(it);
            // One signal stands for a changed check mark and for a changed label, so both are
            // copied out and compared with the window. Only the one that differs is passed on, and
            // the copies stay valid even if the action rebuilds the items.
            bool checked = it->checkState(0) == Qt::Checked;
            QString text = it->text(0);
            Act(h, [&](CWnd* w) {
                auto* tc = static_cast<CTreeCtrl*>(w);
                if ((tc->GetStyle() & TVS_CHECKBOXES) && (tc->GetCheck(hi) != 0) != checked) kv_ui::TreeUserCheck(tc, hi, checked);
                if (ToQ(tc->GetItemText(hi)) != text && (tc->GetStyle() & TVS_EDITLABELS) && tc->EditLabel(hi))
                    kv_ui::TreeEndLabelEdit(tc, FromQ(text));
            });
        });
    }
    bool Batched() const override { return true; }
    void SyncState(CWnd* pWnd) override {
        auto* t = static_cast<QTreeWidget*>(outer.data());
        auto* tc = static_cast<CTreeCtrl*>(pWnd);
        int scroll = t->verticalScrollBar()->value();
        // The tree is built anew on each sync, which deletes all earlier items. Code that must
        // remember an item across a sync has to keep its HTREEITEM, and what Qt would lose, such
        // as the scroll position, is saved above and restored at the end.
        t->clear();
        DWORD style = pWnd->GetStyle();
        t->setRootIsDecorated((style & TVS_LINESATROOT) != 0);
        // A click on the caret item edits through the window (HostTree); the edit key directly.
        t->setEditTriggers((style & TVS_EDITLABELS) ? QAbstractItemView::EditKeyPressed : QAbstractItemView::NoEditTriggers);
        CImageList* il = tc->GetImageList(TVSIL_NORMAL);
        // The icons at the size of the window's image list (16 or 32 pixels in the data tree).
        int cxIcon = 0, cyIcon = 0;
        if (il && il->GetImageSize(cxIcon, cyIcon) && cxIcon > 0 && cyIcon > 0) t->setIconSize(QSize(cxIcon, cyIcon));
        HTREEITEM sel = tc->GetSelectedItem();
        QTreeWidgetItem* selItem = nullptr;
        std::vector<QTreeWidgetItem*> selected;
        // Walks one level of siblings and calls itself for the children of each, so the recursion
        // is as deep as the tree. It is a std::function because a plain lambda could not name
        // itself in its own body.
        std::function<void(HTREEITEM, QTreeWidgetItem*)> add = [&](HTREEITEM first, QTreeWidgetItem* parent) {
            for (HTREEITEM hi = first; hi; hi = tc->GetNextSiblingItem(hi)) {
                auto* it = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(t);
                it->setText(0, ToQ(tc->GetItemText(hi)));
                // This stored handle is the link back to the window: all handlers of the tree read
                // it to say which item they mean.
                it->setData(0, Qt::UserRole, QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(hi)));
                Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
                if (style & TVS_CHECKBOXES) {
                    f |= Qt::ItemIsUserCheckable;
                    it->setCheckState(0, tc->GetCheck(hi) ? Qt::Checked : Qt::Unchecked);
                }
                if (style & TVS_EDITLABELS) f |= Qt::ItemIsEditable;
                it->setFlags(f);
                UINT state = tc->GetItemState(hi, TVIS_BOLD | TVIS_EXPANDED);
                if (state & TVIS_BOLD) {
                    QFont fb = t->font();
                    fb.setBold(true);
                    it->setFont(0, fb);
                }
                if (il) {
                    int img = 0, selImg = 0;
                    tc->GetItemImage(hi, img, selImg);
                    // The caret item shows its selected image, the others their normal one. Since
                    // that depends on the caret, moving it needs a sync to exchange the two
                    // pictures.
                    QPixmap pm = ImageListPixmap(il->m_hImageList, hi == sel ? selImg : img);
                    if (!pm.isNull()) it->setIcon(0, QIcon(pm));
                }
                if (hi == sel) selItem = it;
                if (tc->GetItemState(hi, TVIS_SELECTED) & TVIS_SELECTED) selected.push_back(it);
                // An item may declare children that have not been inserted yet. It then gets an
                // expand sign although it is empty, so a person can open it and the window hears
                // of it through TreeUserExpand and can add them.
                HTREEITEM child = tc->GetChildItem(hi);
                if (child) add(child, it);
                else if (tc->ItemHasChildren(hi))
                    it->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
                it->setExpanded((state & TVIS_EXPANDED) != 0);
            }
        };
        add(tc->GetRootItem(), nullptr);
        // Makes the caret current without selecting it. What is shown as selected comes only from
        // the TVIS_SELECTED bits collected during the walk, which can be several items or none.
        if (selItem) t->setCurrentItem(selItem, 0, QItemSelectionModel::NoUpdate);
        for (QTreeWidgetItem* it : selected) it->setSelected(true);
        t->verticalScrollBar()->setValue(scroll);
        // A label the window is editing (its rename command) gets the widget's editor.
        if (HTREEITEM hEdit = kv_ui::TreeEditItem(tc)) {
            for (QTreeWidgetItemIterator i(t); *i; ++i) {
                if (reinterpret_cast<HTREEITEM>((*i)->data(0, Qt::UserRole).value<quintptr>()) != hEdit) continue;
                t->scrollToItem(*i);
                t->editItem(*i, 0);
                break;
            }
        }
    }
};

// ---- tabs, progress bars, sliders, spin buttons, scroll bars -------------------------------------------

class TabPanel : public QWidget {
public:
    explicit TabPanel(QWidget* parent) : QWidget(parent) {
        bar = new QTabBar(this);
        bar->setExpanding(false);
        bar->setDrawBase(false);
        panel = new QFrame(this);
        panel->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
        panel->lower();
    }
    QTabBar* bar;
    QFrame* panel;

protected:
    void resizeEvent(QResizeEvent*) override {
        // The panel starts one pixel above the bar's lower edge, so their lines meet without a
        // gap. Its top and height add up to height() again, and max keeps the height from going
        // negative when the widget is shorter than the bar.
        bar->setGeometry(0, 0, width(), KV_TAB_HEIGHT);
        panel->setGeometry(0, KV_TAB_HEIGHT - 1, width(), std::max(0, height() - KV_TAB_HEIGHT + 1));
    }
};

class TabMirror : public Mirror {
public:
    TabMirror(CWnd* pWnd, QWidget* parent) : Mirror(pWnd->m_hWnd) {
        HWND h = hWnd;
        auto* p = new TabPanel(parent);
        outer = p;
        inside = p;
        // Qt gives -1 when the last tab has been removed, and that is not a choice. Comparing with
        // GetCurSel avoids reporting a tab that is already selected, and the sync afterwards
        // returns the bar to the old tab if the window refused the change.
        QObject::connect(p->bar, &QTabBar::currentChanged, p, [h](int index) {
            if (Ignoring(h) || index < 0) return;
            Act(h, [&](CWnd* w) {
                if (static_cast<CTabCtrl*>(w)->GetCurSel() != index) AfxUserSelect(w, index);
            });
            Resync(h);
        });
    }
    void SyncState(CWnd* pWnd) override {
        auto* p = static_cast<TabPanel*>(outer.data());
        auto* tc = static_cast<CTabCtrl*>(pWnd);
        // Surplus tabs are removed from the end, and those that remain are reused and renamed only
        // where the text differs.
        int n = tc->GetItemCount();
        while (p->bar->count() > n) p->bar->removeTab(p->bar->count() - 1);
        CImageList* il = tc->GetImageList();
        for (int i = 0; i < n; ++i) {
            char buf[260] = {};
            TCITEM it{};
            it.mask = TCIF_TEXT | TCIF_IMAGE;
            it.pszText = buf;
            it.cchTextMax = sizeof(buf);
            tc->GetItem(i, &it);
            QString text = StripMnemonic(ToQ(buf));
            if (i >= p->bar->count()) p->bar->addTab(text);
            else if (p->bar->tabText(i) != text) p->bar->setTabText(i, text);
            if (il && it.iImage >= 0) p->bar->setTabIcon(i, QIcon(ImageListPixmap(il->m_hImageList, it.iImage)));
        }
        // Set after the tabs exist, because adding the first tab to an empty bar makes it current
        // by itself.
        int sel = tc->GetCurSel();
        if (p->bar->currentIndex() != sel) p->bar->setCurrentIndex(sel);
    }
};

// A progress bar whose window paints itself (a class that draws its own bar and text over the
// control made from a template) shows what the window draws; others are Qt's bar.
class HostProgressBar : public QProgressBar {
public:
    HostProgressBar(QWidget* parent, HWND h) : QProgressBar(parent), m_hWnd(h) {}

protected:
    void paintEvent(QPaintEvent* e) override {
        if (CWnd* w = kv_ui::ControlObject(m_hWnd)) {
            // A window that paints nothing gives an empty list of operations, and only then is
            // Qt's bar drawn. Otherwise the background is filled first, since the window's drawing
            // need not cover the whole area.
            CDrawing d = AfxPaintWindow(w);
            if (!d.ops.empty()) {
                QPainter p(this);
                p.fillRect(rect(), palette().color(QPalette::Window));
                PaintDrawing(p, d, rect());
                return;
            }
        }
        QProgressBar::paintEvent(e);
    }

private:
    HWND m_hWnd;
};

class ProgressMirror : public Mirror {
public:
    ProgressMirror(CWnd* pWnd, QWidget* parent) : Mirror(pWnd->m_hWnd) {
        auto* p = new HostProgressBar(parent, pWnd->m_hWnd);
        p->setTextVisible(false);
        outer = p;
    }
    void SyncState(CWnd* pWnd) override {
        auto* p = static_cast<QProgressBar*>(outer.data());
        // A bar that paints itself may look different although range and position are the same,
        // for example after a change of its text, so the repaint is asked for on every sync.
        p->update();
        auto* pc = static_cast<CProgressCtrl*>(pWnd);
        int lo = 0, hi = 0;
        pc->GetRange(lo, hi);
        p->setOrientation((pWnd->GetStyle() & PBS_VERTICAL) ? Qt::Vertical : Qt::Horizontal);
        // Qt expects the minimum first, while the control may hold its limits the other way round:
        // 100 to 0 becomes 0 to 100.
        p->setRange(std::min(lo, hi), std::max(lo, hi));
        p->setValue(pc->GetPos());
    }
};

class SliderMirror : public Mirror {
public:
    SliderMirror(CWnd* pWnd, QWidget* parent) : Mirror(pWnd->m_hWnd) {
        HWND h = hWnd;
        auto* s = new QSlider((pWnd->GetStyle() & TBS_VERT) ? Qt::Vertical : Qt::Horizontal, parent);
        outer = s;
        // valueChanged also comes while the thumb is being dragged, so the window follows every
        // step. The comparison inside keeps a position the window already has from being sent
        // again.
        QObject::connect(s, &QSlider::valueChanged, s, [h](int value) {
            if (Ignoring(h)) return;
            Act(h, [&](CWnd* w) {
                if (static_cast<CSliderCtrl*>(w)->GetPos() != value) AfxUserSelect(w, value);
            });
        });
    }
    void SyncState(CWnd* pWnd) override {
        auto* s = static_cast<QSlider*>(outer.data());
        auto* sc = static_cast<CSliderCtrl*>(pWnd);
        int lo = 0, hi = 0;
        sc->GetRange(lo, hi);
        s->setRange(lo, hi);
        // Both steps are at least 1; with 0 the keys and clicks beside the thumb would move
        // nothing.
        s->setPageStep(std::max(1, sc->GetPageSize()));
        s->setSingleStep(std::max(1, sc->GetLineSize()));
        s->setTickPosition((pWnd->GetStyle() & TBS_NOTICKS) ? QSlider::NoTicks : QSlider::TicksBelow);
        // While a person holds the thumb it is not moved, otherwise a sync caused by the drag
        // itself could pull it out from under the pointer.
        if (!s->isSliderDown()) s->setValue(sc->GetPos());
    }
};

class SpinWidget : public QWidget {
public:
    SpinWidget(QWidget* parent, HWND h, bool horizontal) : QWidget(parent), m_horizontal(horizontal) {
        up = new QToolButton(this);
        down = new QToolButton(this);
        up->setArrowType(horizontal ? Qt::RightArrow : Qt::UpArrow);
        down->setArrowType(horizontal ? Qt::LeftArrow : Qt::DownArrow);
        // With auto-repeat a held arrow keeps emitting clicked, so the value goes on changing.
        // Taking no focus leaves it in the edit that the spin button usually belongs to.
        up->setAutoRepeat(true);
        down->setAutoRepeat(true);
        up->setFocusPolicy(Qt::NoFocus);
        down->setFocusPolicy(Qt::NoFocus);
        auto step = [h](int dir) {
            if (Ignoring(h)) return;
            Act(h, [&](CWnd* w) {
                auto* sp = static_cast<CSpinButtonCtrl*>(w);
                int lo = 0, hi = 0;
                // The range is asked at each click, so a range changed later needs no sync. With 0
                // to 100 the up arrow sends +1; with 100 to 0 it sends -1, which again moves
                // towards the upper end.
                sp->GetRange32(lo, hi);
                // The up arrow moves towards the upper end of the range, whichever way it runs.
                kv_ui::SpinUserClick(w, hi >= lo ? dir : -dir);
            });
        };
        QObject::connect(up, &QToolButton::clicked, this, [step] { step(+1); });
        QObject::connect(down, &QToolButton::clicked, this, [step] { step(-1); });
    }
    QToolButton* up;
    QToolButton* down;

protected:
    void resizeEvent(QResizeEvent*) override {
        if (m_horizontal) {
            // The second button gets the remainder and not another half, so an odd size leaves no
            // gap: a width of 17 is divided into 8 and 9. The vertical case does the same with the
            // height.
            down->setGeometry(0, 0, width() / 2, height());
            up->setGeometry(width() / 2, 0, width() - width() / 2, height());
        } else {
            up->setGeometry(0, 0, width(), height() / 2);
            down->setGeometry(0, height() / 2, width(), height() - height() / 2);
        }
    }

private:
    bool m_horizontal;
};

// Needs no SyncState of its own: the widget displays no value, and its direction is fixed when it
// is made.
class SpinMirror : public Mirror {
public:
    SpinMirror(CWnd* pWnd, QWidget* parent) : Mirror(pWnd->m_hWnd) {
        outer = new SpinWidget(parent, hWnd, (pWnd->GetStyle() & UDS_HORZ) != 0);
    }
};

class ScrollBarMirror : public Mirror {
public:
    ScrollBarMirror(CWnd* pWnd, QWidget* parent) : Mirror(pWnd->m_hWnd) {
        HWND h = hWnd;
        auto* b = new QScrollBar((pWnd->GetStyle() & SBS_VERT) ? Qt::Vertical : Qt::Horizontal, parent);
        outer = b;
        QObject::connect(b, &QScrollBar::valueChanged, b, [h](int value) {
            if (Ignoring(h)) return;
            Act(h, [&](CWnd* w) {
                if (static_cast<CScrollBar*>(w)->GetScrollPos() != value) AfxUserSelect(w, value);
            });
        });
    }
    void SyncState(CWnd* pWnd) override {
        auto* b = static_cast<QScrollBar*>(outer.data());
        SCROLLINFO si{};
        si.cbSize = sizeof(si);
        si.fMask = SIF_ALL;
        static_cast<CScrollBar*>(pWnd)->GetScrollInfo(&si, SIF_ALL);
        // In Windows the range includes the page, while Qt's maximum is the last position the
        // thumb can reach. With 0 to 99 and a page of 10 the maximum is 99 - 9 = 90; with a page
        // of 0 it stays 99. A page larger than the range gives the minimum, so nothing can be
        // scrolled.
        b->setRange(si.nMin, std::max(si.nMin, si.nMax - std::max(0, static_cast<int>(si.nPage) - 1)));
        b->setPageStep(std::max(1, static_cast<int>(si.nPage)));
        if (!b->isSliderDown()) b->setValue(si.nPos);
    }
};

} // namespace

void RegisterControlMirrors() {
    // The window class picked here is what the mirrors rely on when they cast the window to
    // CButton, CListCtrl and so on without a check: an object attached to such a window has to be
    // of the matching class. Without a parent widget, or for any other class, the factory makes no
    // mirror and returns null.
    RegisterMirrorFactory([](CWnd* pWnd, QWidget* parent) -> std::unique_ptr<Mirror> {
        if (!parent) return nullptr;
        if (IsClass(pWnd, WC_BUTTON)) return std::make_unique<ButtonMirror>(pWnd, parent);
        if (IsClass(pWnd, WC_STATIC)) return std::make_unique<StaticMirror>(pWnd, parent);
        if (IsClass(pWnd, WC_EDIT)) return std::make_unique<EditMirror>(pWnd, parent);
        if (IsClass(pWnd, WC_COMBOBOX)) return std::make_unique<ComboMirror>(pWnd, parent);
        if (IsClass(pWnd, WC_LISTBOX)) return std::make_unique<ListBoxMirror>(pWnd, parent);
        if (IsClass(pWnd, WC_LISTVIEW)) return std::make_unique<ListViewMirror>(pWnd, parent);
        if (IsClass(pWnd, WC_TREEVIEW)) return std::make_unique<TreeMirror>(pWnd, parent);
        if (IsClass(pWnd, WC_TABCONTROL)) return std::make_unique<TabMirror>(pWnd, parent);
        if (IsClass(pWnd, PROGRESS_CLASS)) return std::make_unique<ProgressMirror>(pWnd, parent);
        if (IsClass(pWnd, TRACKBAR_CLASS)) return std::make_unique<SliderMirror>(pWnd, parent);
        if (IsClass(pWnd, UPDOWN_CLASS)) return std::make_unique<SpinMirror>(pWnd, parent);
        if (IsClass(pWnd, WC_SCROLLBAR)) return std::make_unique<ScrollBarMirror>(pWnd, parent);
        return nullptr;
    });
}

} // namespace kvqt
