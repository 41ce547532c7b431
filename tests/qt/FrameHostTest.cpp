// Frames through the Qt host: an MDI main frame with a tool bar and a status bar, a child frame
// whose view draws lines, text and a filled polygon.
#include <gtest/gtest.h>

#include <QLabel>
#include <QMdiArea>
#include <QFile>
#include <QFontMetrics>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

#include "QtTestSupport.h"
#include "platform/resources/ResourceScript.h"
#include "platform/resources/Resources.h"
#include "platform/ui/ControlBar.h"
#include "platform/ui/DC.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/DrawHost.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/Print.h"
#include "qt/QtMirror.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"

using namespace kvqttest;

constexpr UINT IDR_MAINFRAME = 9300;
constexpr UINT IDR_DRAWTYPE = 9301;
constexpr UINT ID_DRAW_RED = 32811;
constexpr UINT ID_DRAW_BLUE = 32812;

namespace {

class FrameResources {
public:
    FrameResources() {
        m_previous = AfxGetResourceScript();
        auto script = std::make_shared<CResourceScript>();
        CString error;
        EXPECT_TRUE(script->Load((std::string(KV_FIXTURES_DIR) + "/ui/frame.rc").c_str(), &error)) << error.GetString();
        AfxSetResourceScript(script);
    }
    ~FrameResources() { AfxSetResourceScript(m_previous); }

private:
    std::shared_ptr<const CResourceScript> m_previous;
};

class CDrawDoc : public CDocument {
    DECLARE_DYNCREATE(CDrawDoc)
};
IMPLEMENT_DYNCREATE(CDrawDoc, CDocument)

int g_redCommands = 0;

class CDrawView : public CView {
    DECLARE_DYNCREATE(CDrawView)
public:
    void OnDraw(CDC* pDC) override {
        CPen red(PS_SOLID, 3, RGB(255, 0, 0));
        CPen* old = pDC->SelectObject(&red);
        pDC->MoveTo(20, 20);
        pDC->LineTo(220, 20);
        pDC->LineTo(220, 120);
        pDC->SelectObject(old);
        CBrush blue(RGB(0, 0, 255));
        CBrush* oldBrush = pDC->SelectObject(&blue);
        POINT tri[3] = {{40, 40}, {160, 40}, {100, 130}};
        pDC->Polygon(tri, 3);
        pDC->SelectObject(oldBrush);
        pDC->SetTextColor(RGB(0, 128, 0));
        pDC->SetBkColor(RGB(255, 255, 0));
        pDC->TextOut(20, 150, CString("Band levels"));
    }
    afx_msg void OnDrawRed() { ++g_redCommands; }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CDrawView, CView)
BEGIN_MESSAGE_MAP(CDrawView, CView)
    ON_COMMAND(ID_DRAW_RED, &CDrawView::OnDrawRed)
END_MESSAGE_MAP()

// A view filled by a list box control.
class CListHolderView : public CView {
    DECLARE_DYNCREATE(CListHolderView)
public:
    CListBox m_list;
    void OnDraw(CDC*) override {}
    void OnInitialUpdate() override {
        CView::OnInitialUpdate();
        if (m_list.GetSafeHwnd()) return;
        CRect rc;
        GetClientRect(&rc);
        m_list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LBS_NOTIFY, rc, this, 100);
        m_list.AddString("FLOOR");
        m_list.AddString("WALL");
    }
};
IMPLEMENT_DYNCREATE(CListHolderView, CView)

class CTestMainFrame : public CMDIFrameWnd {
public:
    CToolBar m_wndToolBar;
    CStatusBar m_wndStatusBar;
    afx_msg int OnCreate(LPCREATESTRUCT lpcs) {
        if (CMDIFrameWnd::OnCreate(lpcs) == -1) return -1;
        if (!m_wndToolBar.CreateEx(this) || !m_wndToolBar.LoadToolBar(IDR_MAINFRAME)) return -1;
        static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS};
        if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(indicators, 2)) return -1;
        m_wndStatusBar.SetPaneText(0, "Ready");
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTestMainFrame, CMDIFrameWnd)
    ON_WM_CREATE()
END_MESSAGE_MAP()

} // namespace

TEST(QtFrameHost, MdiFrameShowsItsBarsAndAViewThatDraws) {
    FrameResources res;
    g_redCommands = 0;
    auto* main = new CTestMainFrame;
    ASSERT_TRUE(main->LoadFrame(IDR_MAINFRAME));
    AfxSetMainWnd(main);
    main->MoveWindow(30, 30, 640, 480);
    main->ShowWindow(SW_SHOW);
    auto tmpl = std::make_unique<CMultiDocTemplate>(IDR_DRAWTYPE, RUNTIME_CLASS(CDrawDoc), RUNTIME_CLASS(CMDIChildWnd),
                                                    RUNTIME_CLASS(CDrawView));
    CDocument* doc = tmpl->OpenDocumentFile(nullptr);
    ASSERT_NE(nullptr, doc);
    Settle();

    CMDIChildWnd* child = main->MDIGetActive();
    ASSERT_NE(nullptr, child);
    CView* view = child->GetActiveView();
    ASSERT_NE(nullptr, view);
    QWidget* top = KvQtWidget(main);
    ASSERT_NE(nullptr, top);
    auto* area = top->window()->findChild<QMdiArea*>();
    ASSERT_NE(nullptr, area);
    EXPECT_EQ(1, area->subWindowList().size());
    QWidget* canvas = KvQtClientWidget(view);
    ASSERT_NE(nullptr, canvas);

    QWidget* shot = top->window();
    QImage img = Screenshot(shot, "mdi_frame_view");
    EXPECT_GT(DistinctColours(img), 8);
    QRgb line = PixelAt(img, shot, canvas, QPoint(120, 20));
    EXPECT_TRUE(Near(line, Qt::red, 40)) << "line " << Hex(line);
    QRgb down = PixelAt(img, shot, canvas, QPoint(220, 80));
    EXPECT_TRUE(Near(down, Qt::red, 40)) << "second line " << Hex(down);
    QRgb fill = PixelAt(img, shot, canvas, QPoint(100, 70));
    EXPECT_TRUE(Near(fill, Qt::blue, 40)) << "polygon " << Hex(fill);
    QRgb paper = PixelAt(img, shot, canvas, QPoint(300, 100));
    EXPECT_TRUE(Near(paper, Qt::white, 8)) << "background " << Hex(paper);
    // The text: green letters on their yellow background.
    int green = 0, yellow = 0;
    for (int y = 148; y < 168; ++y)
        for (int x = 18; x < 110; ++x) {
            QRgb c = PixelAt(img, shot, canvas, QPoint(x, y));
            if (Near(c, QColor(0, 128, 0), 60)) ++green;
            if (Near(c, QColor(255, 255, 0), 20)) ++yellow;
        }
    EXPECT_GT(green, 20);
    EXPECT_GT(yellow, 200);

    // The status bar shows its panes; a tool bar button sends its command to the view.
    auto labels = shot->findChildren<QLabel*>();
    bool ready = false;
    for (QLabel* l : labels) ready = ready || l->text() == "Ready";
    EXPECT_TRUE(ready);
    QWidget* bar = KvQtWidget(&main->m_wndToolBar);
    ASSERT_NE(nullptr, bar);
    auto buttons = bar->findChildren<QToolButton*>();
    ASSERT_GE(buttons.size(), 3);
    int redIndex = main->m_wndToolBar.CommandToIndex(ID_DRAW_RED);
    ASSERT_GE(redIndex, 0);
    QTest::mouseClick(buttons[redIndex], Qt::LeftButton);
    Settle();
    EXPECT_EQ(1, g_redCommands);

    // Drawing outside painting stays on the window until it is invalidated; text is measured
    // with the fonts the host draws with.
    {
        CClientDC dc(view);
        dc.FillSolidRect(300, 30, 40, 40, RGB(0, 160, 0));
        CSize ext = dc.GetTextExtent(CString("Band levels"));
        LOGFONT lf{};
        CFont* font = dc.GetCurrentFont();
        ASSERT_NE(nullptr, font);
        font->GetLogFont(&lf);
        EXPECT_EQ(QFontMetrics(kvqt::ToQFont(lf)).horizontalAdvance("Band levels"), ext.cx);
    }
    Settle();
    QImage after = Screenshot(shot, "mdi_frame_client_dc");
    QRgb square = PixelAt(after, shot, canvas, QPoint(320, 50));
    EXPECT_TRUE(Near(square, QColor(0, 160, 0), 30)) << "client-context drawing " << Hex(square);
    view->Invalidate();
    Settle();
    QImage repainted = Screenshot(shot, "mdi_frame_invalidated");
    QRgb gone = PixelAt(repainted, shot, canvas, QPoint(320, 50));
    EXPECT_TRUE(Near(gone, Qt::white, 8)) << "after invalidation " << Hex(gone);

    AfxSetMainWnd(nullptr);
    main->DestroyWindow();
    Settle();
}

// A click in a control inside a view of a child frame that is not the active one activates that
// frame, as the mouse does on Windows, whether or not the desktop has made the program active.
TEST(QtFrameHost, AClickInAControlActivatesItsChildFrame) {
    FrameResources res;
    auto* main = new CTestMainFrame;
    ASSERT_TRUE(main->LoadFrame(IDR_MAINFRAME));
    AfxSetMainWnd(main);
    main->MoveWindow(30, 30, 640, 480);
    main->ShowWindow(SW_SHOW);
    auto tmpl = std::make_unique<CMultiDocTemplate>(IDR_DRAWTYPE, RUNTIME_CLASS(CDrawDoc), RUNTIME_CLASS(CMDIChildWnd),
                                                    RUNTIME_CLASS(CListHolderView));
    ASSERT_NE(nullptr, tmpl->OpenDocumentFile(nullptr));
    CMDIChildWnd* first = main->MDIGetActive();
    ASSERT_NE(nullptr, tmpl->OpenDocumentFile(nullptr));
    CMDIChildWnd* second = main->MDIGetActive();
    ASSERT_TRUE(first && second && first != second);
    Settle();
    auto* view = dynamic_cast<CListHolderView*>(first->GetActiveView());
    ASSERT_NE(nullptr, view);
    QWidget* list = KvQtWidget(&view->m_list);
    ASSERT_NE(nullptr, list);
    QWidget* target = list->findChild<QWidget*>("qt_scrollarea_viewport");
    if (!target) target = list;
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(10, 5));
    Settle();
    EXPECT_EQ(main->MDIGetActive(), first);
    AfxSetMainWnd(nullptr);
    main->DestroyWindow();
    Settle();
}

// A child frame maximised and restored by the buttons of its own title bar: the window system
// takes each state, so that the maximised child fills the MDI client and the restored one goes
// back to its place and size (its lower part, where a graph's axis label lies, stays in view).
TEST(QtFrameHost, AChildFrameMaximisedAndRestoredByItsButtonsGoesBackToItsPlace) {
    FrameResources res;
    auto* main = new CTestMainFrame;
    ASSERT_TRUE(main->LoadFrame(IDR_MAINFRAME));
    AfxSetMainWnd(main);
    main->MoveWindow(30, 30, 800, 600);
    main->ShowWindow(SW_SHOW);
    auto tmpl = std::make_unique<CMultiDocTemplate>(IDR_DRAWTYPE, RUNTIME_CLASS(CDrawDoc), RUNTIME_CLASS(CMDIChildWnd),
                                                    RUNTIME_CLASS(CDrawView));
    ASSERT_NE(nullptr, tmpl->OpenDocumentFile(nullptr));
    CMDIChildWnd* child = main->MDIGetActive();
    ASSERT_NE(nullptr, child);
    child->MoveWindow(40, 30, 320, 240);
    Settle();
    auto* area = KvQtWidget(main)->window()->findChild<QMdiArea*>();
    ASSERT_NE(nullptr, area);
    ASSERT_EQ(1, area->subWindowList().size());
    QMdiSubWindow* sub = area->subWindowList().front();
    const QRect placed = sub->geometry();
    CRect rcPlaced;
    child->GetWindowRect(&rcPlaced);

    sub->showMaximized();  // what the title bar's maximise button does
    Settle();
    EXPECT_TRUE(child->IsZoomed());
    EXPECT_TRUE(sub->isMaximized());
    EXPECT_EQ(sub->geometry(), area->viewport()->rect()) << "the maximised child does not fill the client";

    sub->showNormal();  // the restore button
    Settle();
    EXPECT_FALSE(child->IsZoomed());
    EXPECT_FALSE(sub->isMaximized());
    EXPECT_EQ(sub->geometry(), placed);
    CRect rcRestored;
    child->GetWindowRect(&rcRestored);
    EXPECT_EQ(rcRestored, rcPlaced);
    EXPECT_TRUE(area->viewport()->rect().contains(sub->geometry()));
    AfxSetMainWnd(nullptr);
    main->DestroyWindow();
    Settle();
}

// Where the window system has a window and its client area is where the screen shows them: the
// main frame with its menu, a child frame and its view, a captioned window the main frame owns
// and a pop-up that window places by its client coordinates (a data tip beside the pointer),
// with or without a window manager's frame around the top-level windows.
TEST(QtFrameHost, WindowsLieWhereTheWindowSystemHasThem) {
    FrameResources res;
    auto* main = new CTestMainFrame;
    ASSERT_TRUE(main->LoadFrame(IDR_MAINFRAME));
    AfxSetMainWnd(main);
    main->MoveWindow(30, 30, 800, 600);
    main->ShowWindow(SW_SHOW);
    auto tmpl = std::make_unique<CMultiDocTemplate>(IDR_DRAWTYPE, RUNTIME_CLASS(CDrawDoc), RUNTIME_CLASS(CMDIChildWnd),
                                                    RUNTIME_CLASS(CDrawView));
    ASSERT_NE(nullptr, tmpl->OpenDocumentFile(nullptr));
    CMDIChildWnd* child = main->MDIGetActive();
    ASSERT_NE(nullptr, child);
    child->MoveWindow(40, 30, 320, 240);
    CView* view = child->GetActiveView();
    ASSERT_NE(nullptr, view);
    CWnd owned;
    ASSERT_TRUE(owned.CreateEx(0, nullptr, "Contributions", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, 420, 260,
                               300, 200, main->m_hWnd, nullptr));
    owned.ShowWindow(SW_SHOW);
    Settle();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(KvQtWidget(&owned)->window()));
    // A window manager frames a window in its own time.
    QTest::qWait(200);
    Settle();
    const CPoint at(25, 40);
    CPoint tipAt = at;
    owned.ClientToScreen(&tipAt);
    CWnd tip;
    ASSERT_TRUE(tip.CreateEx(0, nullptr, "", WS_POPUP | WS_BORDER, tipAt.x, tipAt.y, 90, 20, owned.m_hWnd, nullptr));
    tip.ShowWindow(SW_SHOWNOACTIVATE);
    Settle();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(KvQtWidget(&tip)->window()));
    const QPoint shownAt = KvQtClientWidget(&owned)->mapToGlobal(QPoint(at.x, at.y));
    EXPECT_EQ(KvQtClientWidget(&tip)->mapToGlobal(QPoint(0, 0)), shownAt) << "the tip stands off the point it was put at";

    struct Case {
        const char* what;
        CWnd* pWnd;
    } cases[] = {{"main frame", main}, {"child frame", child}, {"view", view}, {"owned window", &owned}, {"tip", &tip}};
    for (const Case& c : cases) {
        QWidget* inside = KvQtClientWidget(c.pWnd);
        ASSERT_NE(inside, nullptr) << c.what;
        CPoint origin(0, 0);
        c.pWnd->ClientToScreen(&origin);
        EXPECT_EQ(QPoint(origin.x, origin.y), inside->mapToGlobal(QPoint(0, 0))) << c.what;
        CRect rc;
        c.pWnd->GetClientRect(&rc);
        EXPECT_EQ(QSize(rc.Width(), rc.Height()), inside->size()) << c.what;
        CRect rw;
        c.pWnd->GetWindowRect(&rw);
        QWidget* outer = KvQtWidget(c.pWnd);
        const QRect shown = outer->isWindow() ? outer->frameGeometry()
                                              : QRect(outer->mapToGlobal(QPoint(0, 0)), outer->size());
        EXPECT_EQ(QRect(rw.left, rw.top, rw.Width(), rw.Height()), shown) << c.what;
    }
    Screenshot(KvQtWidget(main)->window(), "frame_places");
    tip.DestroyWindow();
    owned.DestroyWindow();
    AfxSetMainWnd(nullptr);
    main->DestroyWindow();
    Settle();
}

// A print job's pages go to a PDF file through Qt's printer.
TEST(QtFrameHost, PrintJobsBecomePdfFiles) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CBitmap page;
    ASSERT_TRUE(page.CreateCompatibleBitmap(&dc, 2000, 2000));
    CBitmap* old = dc.SelectObject(&page);
    CPen pen(PS_SOLID, 10, RGB(200, 0, 0));
    dc.SelectObject(&pen);
    dc.Rectangle(100, 100, 1900, 1000);
    dc.TextOut(200, 1200, CString("Printed page"));
    CPrintJob job;
    job.strDocName = "Drawing";
    job.setup.strOutputFile = kvqt::FromQ(dir.filePath("out.pdf"));
    job.pages.push_back(std::make_shared<CDrawing>(dc.GetDrawing()));
    job.pages.push_back(std::make_shared<CDrawing>(dc.GetDrawing()));
    dc.SelectObject(old);
    ASSERT_TRUE(AfxGetDrawHost()->Print(job));
    QFile pdf(dir.filePath("out.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_EQ(2, bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "))
        << "pages in the file";
}

namespace {

class CHostTestApp : public CWinApp {
public:
    int idles = 0;
    bool closed = false;
    BOOL InitInstance() override {
        auto* frame = new CFrameWnd;
        if (!frame->Create(nullptr, "Application")) return FALSE;
        m_pMainWnd = frame;
        frame->ShowWindow(SW_SHOW);
        return TRUE;
    }
    BOOL OnIdle(LONG lCount) override {
        ++idles;
        // The first idle time closes the main window as its close box would.
        if (!closed) {
            closed = true;
            QTimer::singleShot(0, [] {
                if (QWidget* w = KvQtWidget(AfxGetMainWnd())) w->window()->close();
            });
        }
        return CWinApp::OnIdle(lCount);
    }
    int ExitInstance() override {
        CWinApp::ExitInstance();
        return 7;
    }
};

} // namespace

// The application object runs on Qt's event loop: idle processing, and closing the main window
// ends the loop with ExitInstance's code.
TEST(QtFrameHost, ApplicationRunsOnTheEventLoopUntilItsMainWindowCloses) {
    CHostTestApp app;
    char name[] = "kelvor2";
    char* argv[] = {name, nullptr};
    EXPECT_EQ(7, AfxWinMain(1, argv));
    EXPECT_GE(app.idles, 1);
    EXPECT_TRUE(app.closed);
    EXPECT_EQ(nullptr, AfxGetMainWnd());
}
