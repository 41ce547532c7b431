// Colours a dialog gives its controls (OnCtlColor) and owner-drawn list boxes and buttons, as the
// Qt host shows them: colours are checked at known pixels of a screenshot. Progress bars that
// paint themselves show their text.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>

#include "QtTestSupport.h"
#include "app/AboutBox.h"
#include "app/DlgProgress.h"
#include "platform/ui/Button.h"
#include "platform/ui/DC.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ListBox.h"

using namespace kvqttest;

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255), kGreen = RGB(0, 160, 0);

// A dialog (the progress window's template) that paints its first message line red and owns an
// owner-drawn list box and button.
class CColouredDialog : public CDialog {
public:
    CColouredDialog() : CDialog(CDlgProgress::IDD) { m_red.CreateSolidBrush(kRed); }
    CBrush m_red;
    CListBox m_list;
    CButton m_button;
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        SetDlgItemText(CDlgProgress::IDC_MESSAGE1, "a red line");
        m_list.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, CRect(10, 95, 130, 140), this, 300);
        m_list.AddString("first");
        m_list.AddString("second");
        m_button.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(300, 100, 370, 130), this, 301);
        return TRUE;
    }
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
        HBRUSH hbr = CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
        if (pWnd->GetDlgCtrlID() == CDlgProgress::IDC_MESSAGE1) {
            pDC->SetTextColor(RGB(255, 255, 255));
            pDC->SetBkColor(kRed);
            return static_cast<HBRUSH>(m_red.GetSafeHandle());
        }
        return hbr;
    }
    afx_msg void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMIS) {
        if (nIDCtl == 300) lpMIS->itemHeight = 20;
    }
    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDIS) {
        CDC* pDC = CDC::FromHandle(lpDIS->hDC);
        COLORREF c = nIDCtl == 301 ? kGreen : lpDIS->itemID == 0 ? kRed : kBlue;
        CBrush b(c);
        pDC->FillRect(&lpDIS->rcItem, &b);
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CColouredDialog, CDialog)
    ON_WM_CTLCOLOR()
    ON_WM_MEASUREITEM()
    ON_WM_DRAWITEM()
END_MESSAGE_MAP()

// The about box with its gauges in reach.
class CGaugedAboutBox : public CAboutBox {
public:
    using CAboutBox::m_diskGauge;
    using CAboutBox::m_memoryGauge;
};

}  // namespace

TEST(QtSmallControls, TheAboutBoxGaugesShowTheirText) {
    CGaugedAboutBox box;
    ASSERT_TRUE(box.Create(CAboutBox::IDD, nullptr));
    box.ShowWindow(SW_SHOW);
    Settle();
    for (CTextProgressCtrl* gauge : {&box.m_memoryGauge, &box.m_diskGauge}) {
        CString text;
        gauge->GetWindowText(text);
        EXPECT_FALSE(text.IsEmpty());
        QWidget* w = KvQtWidget(gauge);
        ASSERT_NE(w, nullptr);
        const QImage withText = w->grab().toImage();
        gauge->SetShowText(FALSE);
        Settle();
        // The text is what differs; the bar stays.
        EXPECT_NE(withText, w->grab().toImage()) << text.GetString();
        gauge->SetShowText(TRUE);
        Settle();
    }
    Screenshot(KvQtWidget(&box)->window(), "kelvor2_about_box");
    box.DestroyWindow();
}

TEST(QtSmallControls, CtlColorStaticAndOwnerDrawnListShowAsDrawn) {
    CColouredDialog dlg;
    ASSERT_TRUE(dlg.Create(CDlgProgress::IDD, nullptr));
    dlg.ShowWindow(SW_SHOW);
    Settle();
    QWidget* top = KvQtWidget(&dlg);
    ASSERT_NE(top, nullptr);
    QWidget* line = KvQtWidget(dlg.GetDlgItem(CDlgProgress::IDC_MESSAGE1));
    auto* list = qobject_cast<QListWidget*>(KvQtWidget(&dlg.m_list));
    QWidget* button = KvQtWidget(&dlg.m_button);
    ASSERT_NE(line, nullptr);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(button, nullptr);
    QImage img = Screenshot(top->window(), "ctlcolor_owner_draw");
    // The static's background, away from its text.
    QRgb bg = PixelAt(img, top->window(), line, QPoint(line->width() - 3, line->height() / 2));
    EXPECT_TRUE(Near(bg, QColor(255, 0, 0), 16)) << "static " << Hex(bg);
    // The list's two items as the dialog drew them.
    const QRect r0 = list->visualItemRect(list->item(0)), r1 = list->visualItemRect(list->item(1));
    EXPECT_EQ(r0.height(), 20);
    QRgb i0 = PixelAt(img, top->window(), list->viewport(), r0.center());
    QRgb i1 = PixelAt(img, top->window(), list->viewport(), r1.center());
    EXPECT_TRUE(Near(i0, QColor(255, 0, 0), 16)) << "item 0 " << Hex(i0);
    EXPECT_TRUE(Near(i1, QColor(0, 0, 255), 16)) << "item 1 " << Hex(i1);
    QRgb b = PixelAt(img, top->window(), button, QPoint(button->width() / 2, button->height() / 2));
    EXPECT_TRUE(Near(b, QColor(0, 160, 0), 16)) << "button " << Hex(b);
    dlg.DestroyWindow();
}

// A check list box of a template is owner-drawn (its class draws the check boxes): its rows show
// their text and a check box each, the unchecked new ones too.
TEST(QtSmallControls, OwnerDrawnCheckListShowsItsRows) {
    CDialog dlg(5315);
    ASSERT_TRUE(dlg.Create(5315, nullptr));
    CCheckListBox checks;
    ASSERT_TRUE(checks.SubclassDlgItem(4641, &dlg));
    checks.AddString("PLATE-1");
    checks.AddString("PLATE-2");
    checks.SetCheck(0, 1);
    dlg.ShowWindow(SW_SHOW);
    Settle();
    auto* list = qobject_cast<QListWidget*>(KvQtWidget(&checks));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->checkState(), Qt::Checked);
    EXPECT_TRUE(list->item(1)->data(Qt::CheckStateRole).isValid());
    EXPECT_EQ(list->item(1)->checkState(), Qt::Unchecked);
    // Each row is drawn: its rectangle holds more than the background colour.
    const QImage img = list->viewport()->grab().toImage();
    const QRgb background = img.pixel(img.width() - 2, img.height() - 2);
    for (int row = 0; row < 2; ++row) {
        const QRect r = list->visualItemRect(list->item(row)).intersected(img.rect());
        int drawn = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) drawn += img.pixel(x, y) != background;
        EXPECT_GT(drawn, 20) << "row " << row;
    }
    Screenshot(KvQtWidget(&dlg)->window(), "owner_drawn_check_list");
    checks.UnsubclassWindow();
    dlg.DestroyWindow();
}

// Pictures of other formats than BMP are read through the host and kept as BMP images; icons
// are refused.
#include <cstdlib>

#include "core/DIBitmap.h"

TEST(QtPictures, JpegAndGifLoadAsBmpImagesIconsAreRefused) {
    if (std::system("convert -version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "ImageMagick (convert) is not installed; scripts/setup installs it";
    char tmpl[] = "/tmp/kv-pictures-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl;
    ASSERT_EQ(std::system(("convert -size 800x600 gradient:red-blue '" + dir + "/a.jpg'").c_str()), 0);
    ASSERT_EQ(std::system(("convert -size 100x50 xc:green '" + dir + "/b.gif'").c_str()), 0);
    ASSERT_EQ(std::system(("convert -size 32x32 xc:white '" + dir + "/c.ico'").c_str()), 0);
    CDIBitmap jpeg, gif, icon;
    ASSERT_EQ(jpeg.LoadFile((dir + "/a.jpg").c_str()), 1);
    EXPECT_EQ(jpeg.GetWidth(), 640);
    EXPECT_EQ(jpeg.GetHeight(), 480);
    EXPECT_EQ(jpeg.GetBitCount(), 24);
    ASSERT_EQ(gif.LoadFile((dir + "/b.gif").c_str()), 1);
    EXPECT_EQ(gif.GetWidth(), 100);
    EXPECT_EQ(gif.GetHeight(), 50);
    const BYTE* px = gif.GetBits();
    EXPECT_LT(px[2], 10);   // red
    EXPECT_GT(px[1], 100);  // green
    EXPECT_EQ(icon.LoadFile((dir + "/c.ico").c_str()), 0);
    std::system(("rm -rf '" + dir + "'").c_str());
}

// The styled list on screen: a cell's background, a bold red row, and a selected row drawn in the
// colours of its selected record.
#include <QTreeView>

#include "app/controls/ListCtrlStyled.h"

TEST(QtStyledList, CellRowAndSelectedStylesShow) {
    CWnd top;
    ASSERT_TRUE(top.CreateEx(0, nullptr, "Styled list", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(80, 80, 420, 300), nullptr, 0));
    CListCtrlStyled list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS, CRect(10, 10, 330, 200), &top, 100));
    for (int c = 0; c < 2; ++c) list.InsertColumn(c, c ? "Value" : "Name", LVCFMT_LEFT, 150);
    for (int i = 0; i < 3; ++i) {
        list.InsertItem(i, ("item " + std::to_string(i)).c_str());
        list.SetItemText(i, 1, "value");
    }
    list.SetItemBgColor(0, 1, RGB(255, 255, 0));
    list.SetItemStyle(0, 1, LIS_BGCOLOR);
    list.SetRowTextColor(1, RGB(255, 0, 0));
    list.SetRowStyle(1, LIS_TXTCOLOR | LIS_BOLD);
    list.SetRowSelBgColor(2, RGB(0, 160, 0));
    list.SetRowSelStyle(2, LIS_BGCOLOR);
    list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    Settle();
    auto* view = qobject_cast<QTreeView*>(KvQtWidget(&list));
    ASSERT_NE(view, nullptr);
    QAbstractItemModel* model = view->model();
    EXPECT_TRUE(model->data(model->index(1, 0), Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(model->data(model->index(0, 0), Qt::FontRole).value<QFont>().bold());
    QImage img = Screenshot(KvQtWidget(&top)->window(), "styled_list");
    const QRect yellow = view->visualRect(model->index(0, 1));
    QRgb c = PixelAt(img, KvQtWidget(&top)->window(), view->viewport(), QPoint(yellow.right() - 4, yellow.center().y()));
    EXPECT_TRUE(Near(c, QColor(255, 255, 0), 16)) << "cell background " << Hex(c);
    const QRect green = view->visualRect(model->index(2, 1));
    c = PixelAt(img, KvQtWidget(&top)->window(), view->viewport(), QPoint(green.right() - 4, green.center().y()));
    EXPECT_TRUE(Near(c, QColor(0, 160, 0), 16)) << "selected row " << Hex(c);
    // The selection stays on the item.
    EXPECT_TRUE(list.GetItemState(2, LVIS_SELECTED) & LVIS_SELECTED);
    top.DestroyWindow();
}

// A report list scrolled by its user keeps the rows on the screen where they are when the window
// makes one of them visible (as a window does when it selects the row clicked); a row off the
// screen is scrolled to.
TEST(QtListScroll, EnsureVisibleOfAShownRowKeepsWhereTheUserScrolled) {
    CWnd top;
    ASSERT_TRUE(top.CreateEx(0, nullptr, "Scrolled list", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(80, 80, 420, 320), nullptr, 0));
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(10, 10, 330, 210), &top, 100));
    list.InsertColumn(0, "No.", LVCFMT_RIGHT, 60);
    for (int i = 0; i < 60; ++i) list.InsertItem(i, std::to_string(i).c_str());
    Settle();
    auto* view = qobject_cast<QTreeView*>(KvQtWidget(&list));
    ASSERT_NE(view, nullptr);
    view->scrollTo(view->model()->index(30, 0), QAbstractItemView::PositionAtTop);
    Settle();
    ASSERT_EQ(view->indexAt(QPoint(0, 0)).row(), 30);
    EXPECT_EQ(list.GetTopIndex(), 30);
    list.EnsureVisible(32, FALSE);
    Settle();
    EXPECT_EQ(view->indexAt(QPoint(0, 0)).row(), 30);
    list.EnsureVisible(5, FALSE);
    Settle();
    EXPECT_EQ(view->indexAt(QPoint(0, 0)).row(), 5);
    top.DestroyWindow();
}
