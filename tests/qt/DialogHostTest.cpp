// Dialogs, controls, message boxes, posted messages and timers through the Qt host.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QToolButton>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

#include <atomic>
#include <thread>

#include "QtTestSupport.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/ProgressCtrl.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/SliderCtrl.h"
#include "platform/ui/SpinButtonCtrl.h"
#include "platform/ui/TabCtrl.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/TreeCtrl.h"
#include "platform/ui/UiHost.h"
#include "platform/ui/UiTestSupport.h"

using namespace kvqttest;

namespace {

// The sample dialog of the window-system tests, with a handler on the check box.
class CHostSampleDlg : public CDialog {
public:
    CHostSampleDlg() : CDialog(IDD_SAMPLE) {}

    // These defaults are what the first data exchange moves into the controls, and the tests
    // expect them on the screen. m_nKind = 2 picks the third combo line, "Cavity", and m_strItem =
    // "two" picks list row 1, so a change here changes the expected values too.
    CString m_strName = "Alpha";
    int m_nCount = 5;
    double m_dRatio = 0.25;
    int m_bEnabled = TRUE;
    int m_nMode = 1;
    int m_nKind = 2;
    CString m_strItem = "two";
    CListCtrl m_table;
    CTreeCtrl m_tree;
    int m_enabledClicks = 0;
    int m_okCalls = 0;
    // Test script that OnInitDialog queues with a zero timer, so it runs inside the DoModal loop
    // rather than during initialisation. It must be set before DoModal; left empty, no timer is
    // started.
    std::function<void()> m_onShown;

    // Runs in both directions: members to controls when the dialog opens, controls to members on
    // OK. The range check stands directly after the exchange of the same field because a failed
    // check puts the focus back on the control exchanged last, which the range test verifies for
    // IDC_COUNT.
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Text(pDX, IDC_NAME, m_strName);
        DDX_Text(pDX, IDC_COUNT, m_nCount);
        DDV_MinMaxInt(pDX, m_nCount, 1, 50);
        DDX_Text(pDX, IDC_RATIO, m_dRatio);
        DDX_Check(pDX, IDC_ENABLED, m_bEnabled);
        DDX_Radio(pDX, IDC_MODE_A, m_nMode);
        DDX_CBIndex(pDX, IDC_KIND, m_nKind);
        DDX_LBString(pDX, IDC_ITEMS, m_strItem);
        // These two lines bind the member objects to the dialog's controls, so m_table and m_tree
        // can be used only after the first exchange has run.
        DDX_Control(pDX, IDC_TABLE, m_table);
        DDX_Control(pDX, IDC_TREE, m_tree);
    }

    // The order matters. The combo and list lines are added before the base call, because the base
    // call runs the exchange that selects index 2 and "two", and those lines must exist by then.
    // The table and tree are filled after it, because that same exchange attaches their member
    // objects.
    BOOL OnInitDialog() override {
        auto* kind = static_cast<CComboBox*>(GetDlgItem(IDC_KIND));
        for (const char* s : {"Plate", "Beam", "Cavity"}) kind->AddString(s);
        auto* items = static_cast<CListBox*>(GetDlgItem(IDC_ITEMS));
        for (const char* s : {"one", "two", "three"}) items->AddString(s);
        CDialog::OnInitDialog();
        m_table.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES);
        m_table.InsertColumn(0, "Band", LVCFMT_LEFT, 60);
        m_table.InsertColumn(1, "Value", LVCFMT_RIGHT, 50);
        for (int i = 0; i < 3; ++i) {
            CString s;
            // Rows read "100 Hz", "200 Hz" and "300 Hz"; the test looks for i = 1, which gives 100
            // * 2.
            s.Format("%d Hz", 100 * (i + 1));
            int n = m_table.InsertItem(i, s);
            m_table.SetItemText(n, 1, "0.5");
        }
        HTREEITEM g = m_tree.InsertItem("Group 1");
        m_tree.InsertItem("Member", g);
        // Expanding comes after the member is inserted, since an item without children has nothing
        // to expand.
        m_tree.Expand(g, TVE_EXPAND);
        // The script runs once the dialog is on the screen.
        if (m_onShown) QTimer::singleShot(0, [f = m_onShown] { f(); });
        return TRUE;
    }

    // Counts attempts, not successes: the counter rises before the base class exchanges the data,
    // so an OK refused by the range check is counted as well.
    void OnOK() override {
        ++m_okCalls;
        CDialog::OnOK();
    }

    afx_msg void OnEnabledClicked() { ++m_enabledClicks; }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CHostSampleDlg, CDialog)
    ON_BN_CLICKED(IDC_ENABLED, &CHostSampleDlg::OnEnabledClicked)
END_MESSAGE_MAP()

template <class W>
W* WidgetOf(CWnd& dlg, int nID) {
    // Uses EXPECT rather than ASSERT because ASSERT returns without a value and so cannot stand in
    // a function with a result. A missing control or one of another widget class therefore gives a
    // recorded failure and a null pointer, which callers have to test before use.
    QWidget* w = KvQtWidget(dlg.GetDlgItem(nID));
    EXPECT_NE(nullptr, w) << "control " << nID << " has no widget";
    auto* typed = qobject_cast<W*>(w);
    EXPECT_NE(nullptr, typed) << "control " << nID << " is shown by a " << (w ? w->metaObject()->className() : "nothing");
    return typed;
}

} // namespace

// The sample dialog on the screen: values moved in show in the widgets, a person's clicks and
// typing reach the handlers and the data exchange, and the picture has the colours expected.
TEST(QtDialogHost, SampleDialogShowsItsValuesAndTakesClicksAndTyping) {
    SampleResources res;
    CHostSampleDlg dlg;
    bool ran = false;
    // Capturing locals by reference works because the script runs while DoModal is still on the
    // stack, so dlg and ran are alive for the whole of it.
    dlg.m_onShown = [&] {
        ran = true;
        QWidget* top = KvQtWidget(&dlg);
        ASSERT_NE(nullptr, top);
        EXPECT_EQ("Sample", top->window()->windowTitle().toStdString());
        auto* name = WidgetOf<QLineEdit>(dlg, IDC_NAME);
        auto* count = WidgetOf<QLineEdit>(dlg, IDC_COUNT);
        auto* enabled = WidgetOf<QCheckBox>(dlg, IDC_ENABLED);
        auto* kind = WidgetOf<QComboBox>(dlg, IDC_KIND);
        auto* items = WidgetOf<QListWidget>(dlg, IDC_ITEMS);
        auto* table = WidgetOf<QTreeView>(dlg, IDC_TABLE);
        auto* tree = WidgetOf<QTreeWidget>(dlg, IDC_TREE);
        auto* ok = WidgetOf<QPushButton>(dlg, IDOK);
        ASSERT_TRUE(name && count && enabled && kind && items && table && tree && ok);
        Settle();

        // Values moved in by the data exchange.
        EXPECT_EQ("Alpha", name->text().toStdString());
        EXPECT_EQ("5", count->text().toStdString());
        EXPECT_TRUE(enabled->isChecked());
        EXPECT_EQ("Cavity", kind->currentText().toStdString());
        EXPECT_EQ(1, items->currentRow());
        EXPECT_EQ(3, table->model()->rowCount());
        EXPECT_EQ("200 Hz", table->model()->index(1, 0).data().toString().toStdString());
        EXPECT_EQ("0.5", table->model()->index(1, 1).data().toString().toStdString());
        ASSERT_EQ(1, tree->topLevelItemCount());
        EXPECT_TRUE(tree->topLevelItem(0)->isExpanded());
        EXPECT_EQ("Member", tree->topLevelItem(0)->child(0)->text(0).toStdString());

        // The picture: a dialog-coloured background, white edit fields, a ticked check box.
        QWidget* shot = top->window();
        QImage img = Screenshot(shot, "sample_dialog");
        EXPECT_GT(DistinctColours(img), 8) << "the dialog's picture is blank";
        QColor face = shot->palette().color(QPalette::Window);
        // The sample point is at mid width, 6 pixels above the bottom edge. It has to stay clear
        // of controls, so a layout change that puts one there would upset this check and not the
        // colour itself.
        QRgb bg = PixelAt(img, shot, top, QPoint(top->width() / 2, top->height() - 6));
        EXPECT_TRUE(Near(bg, face, 4)) << "background " << Hex(bg);
        // Taken 8 pixels from the right end, because the text starts at the left and a glyph under
        // the point would spoil the comparison with white.
        QRgb field = PixelAt(img, shot, name, QPoint(name->width() - 8, name->height() / 2));
        EXPECT_TRUE(Near(field, Qt::white, 8)) << "edit field " << Hex(field);
        QRgb listBg = PixelAt(img, shot, items->viewport(), QPoint(items->viewport()->width() - 6, items->viewport()->height() - 4));
        EXPECT_TRUE(Near(listBg, Qt::white, 8)) << "list box " << Hex(listBg);
        // The selected list line is drawn in the highlight colour.
        QRect selRect = items->visualItemRect(items->item(1));
        // Sampled near the right end of the row, past the short text "two". The tolerance is wider
        // than for the plain backgrounds, leaving room for a style that shades its highlight.
        QRgb sel = PixelAt(img, shot, items->viewport(), QPoint(selRect.right() - 4, selRect.center().y()));
        EXPECT_TRUE(Near(sel, items->palette().color(QPalette::Highlight), 40)) << "selected line " << Hex(sel);

        // A person types and clicks.
        name->selectAll();
        // Typed keys go in at the cursor, so the selectAll before them is what makes the new text
        // replace "Alpha" instead of being added to it.
        QTest::keyClicks(name, "Typed by hand");
        count->selectAll();
        QTest::keyClicks(count, "42");
        QTest::mouseClick(enabled, Qt::LeftButton);
        // Item views take mouse input on their viewport, and visualItemRect answers in viewport
        // coordinates, so both the target and the point refer to the viewport.
        QTest::mouseClick(items->viewport(), Qt::LeftButton, {}, items->visualItemRect(items->item(2)).center());
        Settle();
        EXPECT_EQ(1, dlg.m_enabledClicks);
        CString s;
        // Reads the control directly. m_strName still holds "Alpha" here, as the members are not
        // updated until the OK click below runs the exchange.
        dlg.GetDlgItemText(IDC_NAME, s);
        EXPECT_EQ(CString("Typed by hand"), s);
        EXPECT_FALSE(enabled->isChecked());
        QTest::mouseClick(ok, Qt::LeftButton);
    };
    // Blocks in a nested event loop until the script clicks OK; the checks after it look at what
    // the closing exchange left in the members.
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_TRUE(ran);
    EXPECT_EQ(1, dlg.m_okCalls);
    EXPECT_EQ(CString("Typed by hand"), dlg.m_strName);
    EXPECT_EQ(42, dlg.m_nCount);
    // The box started checked from m_bEnabled = TRUE, so the single click in the script must bring
    // it back unchecked.
    EXPECT_EQ(BST_UNCHECKED, dlg.m_bEnabled);
    EXPECT_EQ(CString("three"), dlg.m_strItem);
}

// Enter in an edit field goes through the dialog keys to the default button; a range failure
// shows the standard message box, answered here with a click, and keeps the dialog open.
TEST(QtDialogHost, EnterPressesTheDefaultButtonAndRangeFailuresAskThroughAMessageBox) {
    SampleResources res;
    CHostSampleDlg dlg;
    int boxes = 0;
    dlg.m_onShown = [&] {
        auto* count = WidgetOf<QLineEdit>(dlg, IDC_COUNT);
        ASSERT_TRUE(count);
        count->setFocus();
        count->selectAll();
        QTest::keyClicks(count, "99");
        // The message box comes up inside the Enter key; it is answered from the event loop.
        QTimer::singleShot(50, [&] {
            // The sample dialog is modal too, so the cast is what tells the message box from the
            // dialog beneath it.
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(nullptr, box);
            ++boxes;
            EXPECT_TRUE(box->text().contains("between 1 and 50")) << box->text().toStdString();
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        });
        // This call does not return until the message box has been answered, since the box runs
        // its own loop inside the key handling. The timer therefore has to be armed before the key
        // is sent. The value 99 lies outside 1 to 50 and sets the box off.
        QTest::keyClick(count, Qt::Key_Return);
        Settle();
        EXPECT_EQ(1, boxes);
        EXPECT_TRUE(IsWindow(dlg.m_hWnd)) << "the dialog closed on a range failure";
        EXPECT_EQ(dlg.GetDlgItem(IDC_COUNT), CWnd::GetFocus());
        count->selectAll();
        QTest::keyClicks(count, "7");
        // With 7 in the field the range check passes, so this Enter closes the dialog. The count
        // of boxes is compared again after DoModal to show that no second one came up.
        QTest::keyClick(count, Qt::Key_Return);
    };
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(1, boxes);
    EXPECT_EQ(7, dlg.m_nCount);
}

// Message boxes: the button set, and the answer of the button a person clicks.
TEST(QtDialogHost, MessageBoxAnswersWithTheClickedButton) {
    // One row per box: the style flags, the button to click and the answer due. For example,
    // MB_YESNO with a click on No must answer IDNO.
    struct Case {
        UINT type;
        QMessageBox::StandardButton click;
        int expected;
    } cases[] = {
        {MB_YESNO | MB_ICONQUESTION, QMessageBox::No, IDNO},
        {MB_YESNOCANCEL, QMessageBox::Cancel, IDCANCEL},
        {MB_OKCANCEL | MB_ICONEXCLAMATION, QMessageBox::Ok, IDOK},
        {MB_RETRYCANCEL, QMessageBox::Retry, IDRETRY},
    };
    for (const Case& c : cases) {
        QString seen;
        // Queued before AfxMessageBox because that call blocks until the box is answered. For the
        // same reason the references to seen and c remain valid while the lambda runs.
        QTimer::singleShot(0, [&] {
            ASSERT_TRUE(WaitUntil([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr; }));
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            seen = box->text();
            // button() gives null when the box has no such button, so the assertion below also
            // checks that the style flags produced the expected button.
            QAbstractButton* b = box->button(c.click);
            ASSERT_NE(nullptr, b);
            QTest::mouseClick(b, Qt::LeftButton);
        });
        EXPECT_EQ(c.expected, AfxMessageBox("Replace the file?", c.type));
        EXPECT_EQ("Replace the file?", seen.toStdString());
    }
    // A box of a short text is still wide enough for its caption beside the window's buttons.
    int nWidth = 0, nCaption = 0;
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(WaitUntil([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr; }));
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // The width is read only after the box is visible, when its layout has been applied.
        ASSERT_TRUE(WaitUntil([&] { return box->isVisible(); }));
        nWidth = box->width();
        nCaption = box->fontMetrics().horizontalAdvance(box->windowTitle());
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    EXPECT_EQ(IDOK, AfxMessageBox("Done.", MB_OK | MB_ICONINFORMATION));
    // The 100 pixels are the allowance for the window's buttons. Both numbers start at 0, so a
    // script that stopped early would also fail here, as 0 is less than 0 + 100.
    EXPECT_GE(nWidth, nCaption + 100);
}

namespace {

// WM_APP starts the range that Windows leaves to applications, so this number cannot collide with
// a system message.
constexpr UINT WM_APP_REPORT = (WM_APP + 7);

// Message target for the posting and idle tests. It adds up the reports it gets, remembers the
// thread that handled the last one and stops its own timer.
class CSink : public CWnd {
public:
    std::atomic<int> reports{0};
    std::thread::id handledOn;
    int ticks = 0;
    afx_msg LRESULT OnReport(WPARAM wParam, LPARAM) {
        // Stored before the count goes up, so whoever sees the expected count also finds the
        // thread id already set.
        handledOn = std::this_thread::get_id();
        // The amount comes from wParam: five messages carrying 1 bring the count to 5.
        reports += static_cast<int>(wParam);
        return 0;
    }
    afx_msg void OnTimer(UINT_PTR) {
        // Stopping at the third tick keeps ticks at 3, which the test waits for by equality; a
        // timer left running could step past it between two looks. The id matches the 1 given to
        // SetTimer.
        if (++ticks == 3) KillTimer(1);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSink, CWnd)
    ON_MESSAGE(WM_APP_REPORT, &CSink::OnReport)
    ON_WM_TIMER()
END_MESSAGE_MAP()

} // namespace

// Messages posted from a worker thread and timers are handled on the UI thread by the Qt event
// loop, with nobody pumping by hand.
TEST(QtDialogHost, PostedMessagesAndTimersArriveThroughTheEventLoop) {
    CSink sink;
    ASSERT_TRUE(sink.CreateEx(0, nullptr, "sink", WS_OVERLAPPED, CRect(0, 0, 10, 10), nullptr, 0));
    HWND h = sink.m_hWnd;
    // The worker gets a copy of the window handle and never touches the CSink object itself.
    std::thread worker([h] {
        for (int i = 0; i < 5; ++i) ::PostMessage(h, WM_APP_REPORT, 1, 0);
    });
    // Joining before the loop runs is possible because posting does not wait for the handler. A
    // sending call would wait for this thread while this thread waits in join.
    worker.join();
    EXPECT_TRUE(WaitUntil([&] { return sink.reports == 5; })) << sink.reports;
    EXPECT_EQ(std::this_thread::get_id(), sink.handledOn);
    sink.SetTimer(1, 15, nullptr);
    EXPECT_TRUE(WaitUntil([&] { return sink.ticks == 3; })) << sink.ticks;
    sink.DestroyWindow();
}

namespace {

// Parent window that records what its controls send. The tab handler is bound to control id 2001
// in the message map, so the tab control has to be created with that same id.
class CGallery : public CWnd {
public:
    std::vector<std::pair<UINT, UINT>> scrolls;  // (code, position) of WM_HSCROLL from the slider
    // Gets one entry per notification; the test uses the length and not the values.
    std::vector<UINT> tabChanges;
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar*) { scrolls.emplace_back(nSBCode, nPos); }
    afx_msg void OnTabChange(NMHDR*, LRESULT*) { tabChanges.push_back(1); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CGallery, CWnd)
    ON_WM_HSCROLL()
    ON_NOTIFY(TCN_SELCHANGE, 2001, &CGallery::OnTabChange)
END_MESSAGE_MAP()

} // namespace

// Controls made in code: tabs, progress bar, slider, spin button with its buddy, group box and
// a black rectangle, shown where the window system put them; moving the slider and choosing a
// tab send their notifications.
TEST(QtDialogHost, ControlsMadeInCodeShowTheirStateAndNotify) {
    CGallery gallery;
    ASSERT_TRUE(gallery.CreateEx(0, nullptr, "Gallery", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(60, 60, 420, 300),
                                 nullptr, 0));
    CTabCtrl tabs;
    ASSERT_TRUE(tabs.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 340, 90), &gallery, 2001));
    tabs.InsertItem(0, "Bands");
    tabs.InsertItem(1, "Levels");
    CProgressCtrl progress;
    ASSERT_TRUE(progress.Create(WS_CHILD | WS_VISIBLE, CRect(10, 100, 340, 116), &gallery, 2002));
    progress.SetRange32(0, 200);
    progress.SetPos(100);
    CSliderCtrl slider;
    ASSERT_TRUE(slider.Create(WS_CHILD | WS_VISIBLE | TBS_NOTICKS, CRect(10, 126, 200, 150), &gallery, 2003));
    slider.SetRange(0, 10);
    slider.SetPos(3);
    CEdit buddy;
    ASSERT_TRUE(buddy.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(210, 126, 260, 148), &gallery, 2004));
    CSpinButtonCtrl spin;
    ASSERT_TRUE(spin.Create(WS_CHILD | WS_VISIBLE | UDS_SETBUDDYINT, CRect(260, 126, 276, 148), &gallery, 2005));
    // The buddy is set before the position, so that SetPos32(4) has an edit field to write to;
    // UDS_SETBUDDYINT is the style that makes the spin button write its number there.
    spin.SetBuddy(&buddy);
    spin.SetRange32(0, 20);
    spin.SetPos32(4);
    CButton group;
    ASSERT_TRUE(group.Create("Group", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, CRect(10, 156, 200, 220), &gallery, 2006));
    CStatic black;
    ASSERT_TRUE(black.Create("", WS_CHILD | WS_VISIBLE | SS_BLACKRECT, CRect(220, 170, 260, 210), &gallery, 2007));
    Settle();

    auto* bar = qobject_cast<QTabBar*>(KvQtWidget(&tabs)->findChild<QTabBar*>());
    ASSERT_NE(nullptr, bar);
    EXPECT_EQ(2, bar->count());
    EXPECT_EQ("Levels", bar->tabText(1).toStdString());
    auto* pb = qobject_cast<QProgressBar*>(KvQtWidget(&progress));
    ASSERT_NE(nullptr, pb);
    EXPECT_EQ(100, pb->value());
    EXPECT_EQ(200, pb->maximum());
    auto* edit = qobject_cast<QLineEdit*>(KvQtWidget(&buddy));
    ASSERT_NE(nullptr, edit);
    EXPECT_EQ("4", edit->text().toStdString());

    QWidget* top = KvQtWidget(&gallery);
    QImage img = Screenshot(top->window(), "controls_gallery");
    EXPECT_GT(DistinctColours(img), 8);
    // The centre of the black control: its rectangle runs from (220, 170) to (260, 210), which
    // puts the middle at (240, 190).
    QRgb rect = PixelAt(img, top->window(), top, QPoint(240, 190));
    EXPECT_TRUE(Near(rect, Qt::black, 8)) << "black rectangle " << Hex(rect);
    // Position 100 in a range of 0 to 200 fills half of the bar, so a point at a quarter of its
    // width lies well inside the filled part.
    QRgb filled = PixelAt(img, top->window(), pb, QPoint(pb->width() / 4, pb->height() / 2));
    EXPECT_TRUE(Near(filled, pb->palette().color(QPalette::Highlight), 60)) << "progress " << Hex(filled);

    // The user: the slider moves, the second tab is chosen, the spin button goes up.
    auto* sl = qobject_cast<QSlider*>(KvQtWidget(&slider));
    ASSERT_NE(nullptr, sl);
    // One press of the Right key moves the slider a single step, from 3 to 4.
    QTest::keyClick(sl, Qt::Key_Right);
    Settle();
    EXPECT_EQ(4, slider.GetPos());
    ASSERT_FALSE(gallery.scrolls.empty());
    // Only the first recorded scroll is compared, so further codes sent after the move do not
    // matter. The cast and the 4u give the pair the same element types as the stored ones.
    EXPECT_EQ(std::make_pair(static_cast<UINT>(TB_THUMBPOSITION), 4u), gallery.scrolls.front());
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    Settle();
    EXPECT_EQ(1, tabs.GetCurSel());
    // Exactly one entry also shows that inserting the two tabs earlier sent no selection change.
    EXPECT_EQ(1u, gallery.tabChanges.size());
    // value(0) answers null for an empty list instead of failing. The first tool button is taken
    // as the upward one, which the step from 4 to 5 below confirms.
    auto* up = KvQtWidget(&spin)->findChildren<QToolButton*>().value(0);
    ASSERT_NE(nullptr, up);
    QTest::mouseClick(up, Qt::LeftButton);
    Settle();
    EXPECT_EQ(5, spin.GetPos32());
    EXPECT_EQ("5", edit->text().toStdString());
    gallery.DestroyWindow();
}

namespace {

class CPickerDlg : public CDialog {
public:
    CPickerDlg() : CDialog(IDD_PICKER) {}
    CString m_strPick;
    int m_closed = 0;
    void DoDataExchange(CDataExchange* pDX) override { DDX_CBString(pDX, IDC_PICK, m_strPick); }
    // Replaces the base handler without calling it, because that one ends a modal loop and this
    // dialog is created without one. Destroying the window here is what clears m_hWnd, as the test
    // checks.
    void OnCancel() override {
        ++m_closed;
        DestroyWindow();
    }
};

} // namespace

// A modeless dialog: text typed into its drop-down combo box reaches the data exchange, and the
// close box of its window goes to the dialog, which destroys itself.
TEST(QtDialogHost, ModelessDialogTakesTypingAndItsCloseBox) {
    SampleResources res;
    CPickerDlg dlg;
    // Create returns at once, unlike DoModal, so this test works on the dialog from its own body
    // and needs no queued script.
    ASSERT_TRUE(dlg.Create(IDD_PICKER));
    dlg.ShowWindow(SW_SHOW);
    Settle();
    auto* combo = WidgetOf<QComboBox>(dlg, IDC_PICK);
    ASSERT_NE(nullptr, combo);
    ASSERT_TRUE(combo->isEditable());
    EXPECT_TRUE(QTest::qWaitForWindowExposed(combo->window()));
    QTest::keyClicks(combo->lineEdit(), "1/3 octave");
    Settle();
    // Pulls the typed text into m_strPick by hand, as no OK handling does it for this dialog.
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(CString("1/3 octave"), dlg.m_strPick);
    combo->window()->close();
    Settle();
    EXPECT_EQ(1, dlg.m_closed);
    EXPECT_EQ(nullptr, dlg.m_hWnd);
}

// Idle processing runs once the queue is empty, with a growing count, until it answers FALSE,
// and starts again after the next message.
TEST(QtDialogHost, IdleProcessingFollowsMessages) {
    CSink sink;
    ASSERT_TRUE(sink.CreateEx(0, nullptr, "sink", WS_OVERLAPPED, CRect(0, 0, 10, 10), nullptr, 0));
    std::vector<LONG> counts;
    // TRUE asks for another idle call and FALSE ends the round, so counts 0 and 1 continue and 2
    // stops: three calls for each round.
    CQtHost::Get()->SetIdleHandler([&](LONG n) {
        counts.push_back(n);
        return n < 2 ? TRUE : FALSE;
    });
    EXPECT_TRUE(WaitUntil([&] { return counts.size() == 3; }));
    // A single message is enough to begin a new round, and its count starts again from 0.
    sink.PostMessage(WM_APP_REPORT, 1, 0);
    EXPECT_TRUE(WaitUntil([&] { return counts.size() == 6; }));
    // The extra wait gives surplus idle calls time to show up; they would lengthen the list and
    // fail the comparison below.
    QTest::qWait(30);
    // The handler refers to the local vector, so it has to be removed before the test returns.
    CQtHost::Get()->SetIdleHandler(nullptr);
    EXPECT_EQ((std::vector<LONG>{0, 1, 2, 0, 1, 2}), counts);
    EXPECT_EQ(1, sink.reports);
    sink.DestroyWindow();
}

namespace {

class CWidthPage : public CPropertyPage {
public:
    CWidthPage() : CPropertyPage(IDD_PAGE_ONE) {}
    int m_nWidth = 12;
    void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, IDC_WIDTH, m_nWidth); }
};

class CLevelPage : public CPropertyPage {
public:
    CLevelPage() : CPropertyPage(IDD_PAGE_TWO) {}
    int m_nLevel = 3;
    void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, IDC_LEVEL, m_nLevel); }
};

} // namespace

// A property sheet: its tabs show the pages' captions, choosing a tab shows that page, typing
// reaches the page's data exchange, and OK closes the sheet.
TEST(QtDialogHost, PropertySheetShowsItsPagesOnTabs) {
    SampleResources res;
    CPropertySheet sheet("Options");
    CWidthPage one;
    CLevelPage two;
    // The sheet is given the addresses of the pages, so both must stay alive until DoModal has
    // returned.
    sheet.AddPage(&one);
    sheet.AddPage(&two);
    bool ran = false;
    QTimer::singleShot(0, [&] {
        // The handle is tested first, so the widget is looked up only once the sheet has a window,
        // and its visibility only once there is a widget.
        ASSERT_TRUE(WaitUntil([&] { return sheet.m_hWnd && KvQtWidget(&sheet) && KvQtWidget(&sheet)->isVisible(); }));
        ran = true;
        Settle();
        QWidget* top = KvQtWidget(&sheet);
        auto* tabs = top->window()->findChild<QTabBar*>();
        ASSERT_NE(nullptr, tabs);
        ASSERT_EQ(2, tabs->count());
        EXPECT_EQ("First", tabs->tabText(0).toStdString());
        EXPECT_EQ("Second", tabs->tabText(1).toStdString());
        QImage img = Screenshot(top->window(), "property_sheet");
        EXPECT_GT(DistinctColours(img), 6);
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        Settle();
        // Checked only after the second tab has been chosen, because a page's window need not
        // exist before the page is first shown.
        ASSERT_NE(nullptr, two.m_hWnd);
        auto* level = qobject_cast<QLineEdit*>(KvQtWidget(two.GetDlgItem(IDC_LEVEL)));
        ASSERT_NE(nullptr, level);
        EXPECT_TRUE(level->isVisible());
        level->selectAll();
        QTest::keyClicks(level, "9");
        auto* ok = qobject_cast<QPushButton*>(KvQtWidget(sheet.GetDlgItem(IDOK)));
        ASSERT_NE(nullptr, ok);
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    EXPECT_EQ(IDOK, sheet.DoModal());
    EXPECT_TRUE(ran);
    EXPECT_EQ(9, two.m_nLevel);
    // The first page was not edited, so its value must come through the closing exchange
    // unchanged.
    EXPECT_EQ(12, one.m_nWidth);
}

// The colour chooser answers the colour a person picked.
TEST(QtDialogHost, ColourChooserAnswersThePickedColour) {
    QTimer::singleShot(0, [] {
        ASSERT_TRUE(WaitUntil([] { return qobject_cast<QColorDialog*>(QApplication::activeModalWidget()) != nullptr; }));
        auto* dlg = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        EXPECT_EQ(QColor(10, 20, 30), dlg->currentColor());
        dlg->setCurrentColor(QColor(200, 100, 50));
        dlg->accept();
    });
    // clr works in both directions: its value on entry is the colour the chooser opens with,
    // checked inside the script, and after acceptance it holds the picked one.
    COLORREF clr = RGB(10, 20, 30);
    EXPECT_TRUE(AfxGetUiHost()->ChooseColor(nullptr, clr, 0));
    EXPECT_EQ(RGB(200, 100, 50), clr);
}
