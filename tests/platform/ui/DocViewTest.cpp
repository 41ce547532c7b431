/*
 * Runs a small document/view program under a scripted host and checks command routing, updates,
 * saving and loading, splitters, special views, printing and bar layout. The program's command
 * handlers add their class and the command ID to g_log, and CTestView adds its updates to
 * g_updates, so the tests read routes and update order from these two globals. The DocViewTest
 * fixture clears both, builds application, template and main window before each test, and takes
 * them down afterwards. Prompts are answered in advance through the host, because a message box or
 * file dialog opens inside the call under test.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Archive.h"
#include "platform/base/File.h"
#include "platform/base/Path.h"
#include "platform/resources/ResourceScript.h"
#include "platform/resources/Resources.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/ControlBar.h"
#include "platform/ui/DC.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Print.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/SECEditView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SplitterWnd.h"
#include "platform/ui/UserInput.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"
#include "support/ScriptedHost.h"

constexpr UINT IDR_MAINFRAME = 100;
constexpr UINT IDR_TESTDOC = 101;
// The IDs run in sequence so that the message maps can claim overlapping ranges: the view takes A,
// the document A to B, the child frame A to C, the application A to D and the main frame A to E.
// Each further letter therefore drops one class from the route. F belongs to the view, whose
// update handler disables it.
constexpr UINT ID_TEST_A = 32901;
constexpr UINT ID_TEST_B = 32902;
constexpr UINT ID_TEST_C = 32903;
constexpr UINT ID_TEST_D = 32904;
constexpr UINT ID_TEST_E = 32905;
constexpr UINT ID_TEST_F = 32906;
constexpr UINT ID_STATUS_PANE = 32910;
constexpr UINT IDD_FORM = 5026;
constexpr UINT IDC_FORM_EDIT = 4096;
constexpr UINT IDC_FORM_GO = 4097;

namespace {

// One entry for each command carried out, such as "doc 32902". Tests clear it just before the
// command they check, so that its size also shows that no second handler ran.
std::vector<std::string> g_log;

class DocViewResources {
public:
    // Swaps the global resource script for the fixture one and keeps the former script alive in
    // m_previous until the destructor puts it back. The objects must therefore be destroyed in
    // reverse order of creation, as scopes do. If the script fails to load, the test is marked as
    // failed but goes on.
    DocViewResources() {
        m_previous = AfxGetResourceScript();
        auto script = std::make_shared<CResourceScript>();
        CString error;
        EXPECT_TRUE(script->Load((std::string(KV_FIXTURES_DIR) + "/ui/docview.rc").c_str(), &error)) << error.GetString();
        AfxSetResourceScript(script);
    }
    ~DocViewResources() { AfxSetResourceScript(m_previous); }

private:
    std::shared_ptr<const CResourceScript> m_previous;
};

// ---- the classes of a small program ---------------------------------------------------------------

class CTestDoc : public CDocument {
    // The document template creates documents, frames and views from their runtime classes, so
    // each class handed to it needs this declaration and the matching IMPLEMENT_DYNCREATE.
    DECLARE_DYNCREATE(CTestDoc)
public:
    CString m_text = "initial";
    // Counts saves and loads alike; zero shows that a closed question box led to no archive work
    // at all.
    int m_nSerialized = 0;

    void Serialize(CArchive& ar) override {
        ++m_nSerialized;
        if (ar.IsStoring()) {
            ar << m_text;
        } else {
            ar >> m_text;
        }
    }
    afx_msg void OnCommand(UINT nID) { g_log.push_back("doc " + std::to_string(nID)); }
    // Sets the check mark without touching the enabled state, so a bar or menu shows B checked and
    // still usable.
    afx_msg void OnUpdateB(CCmdUI* pCmdUI) { pCmdUI->SetCheck(1); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CTestDoc, CDocument)
BEGIN_MESSAGE_MAP(CTestDoc, CDocument)
    ON_COMMAND_RANGE(ID_TEST_A, ID_TEST_B, &CTestDoc::OnCommand)
    ON_UPDATE_COMMAND_UI(ID_TEST_B, &CTestDoc::OnUpdateB)
END_MESSAGE_MAP()

struct UpdateSeen {
    // The pointers are kept to be compared by address. A record may outlive its view, so they must
    // not be followed later.
    CView* view;
    CView* sender;
    LPARAM hint;
    CObject* object;
};
std::vector<UpdateSeen> g_updates;

class CTestView : public CView {
    DECLARE_DYNCREATE(CTestView)
public:
    // The painting and printing tests expect exactly three recorded operations from this: the move
    // and the line join into one polyline, then come the text and the polygon. A further drawing
    // call here changes those counts.
    void OnDraw(CDC* pDC) override {
        pDC->MoveTo(0, 0);
        pDC->LineTo(50, 40);
        pDC->TextOut(5, 5, "hello");
        POINT tri[3] = {{10, 10}, {30, 10}, {20, 30}};
        CBrush red(RGB(255, 0, 0));
        CBrush* old = pDC->SelectObject(&red);
        pDC->Polygon(tri, 3);
        // The former brush goes back before red leaves scope, since a brush must not be destroyed
        // while it is selected into a device context.
        pDC->SelectObject(old);
    }
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override {
        g_updates.push_back({this, pSender, lHint, pHint});
    }
    afx_msg void OnCommand(UINT nID) { g_log.push_back("view " + std::to_string(nID)); }
    afx_msg void OnUpdateF(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CTestView, CView)
BEGIN_MESSAGE_MAP(CTestView, CView)
    ON_COMMAND_RANGE(ID_TEST_A, ID_TEST_A, &CTestView::OnCommand)
    ON_COMMAND_RANGE(ID_TEST_F, ID_TEST_F, &CTestView::OnCommand)
    ON_UPDATE_COMMAND_UI(ID_TEST_F, &CTestView::OnUpdateF)
END_MESSAGE_MAP()

class CTestChildFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(CTestChildFrame)
public:
    afx_msg void OnCommand(UINT nID) { g_log.push_back("frame " + std::to_string(nID)); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CTestChildFrame, CMDIChildWnd)
BEGIN_MESSAGE_MAP(CTestChildFrame, CMDIChildWnd)
    ON_COMMAND_RANGE(ID_TEST_A, ID_TEST_C, &CTestChildFrame::OnCommand)
END_MESSAGE_MAP()

class CTestMainFrame : public CMDIFrameWnd {
    DECLARE_DYNCREATE(CTestMainFrame)
public:
    CToolBar m_wndToolBar;
    CStatusBar m_wndStatusBar;
    // The base call comes first, and any failure returns -1, which aborts the window's creation.
    // LoadFrame then fails, and with it the fixture's SetUp.
    afx_msg int OnCreate(LPCREATESTRUCT lpcs) {
        if (CMDIFrameWnd::OnCreate(lpcs) == -1) return -1;
        if (!m_wndToolBar.CreateEx(this) || !m_wndToolBar.LoadToolBar(IDR_MAINFRAME)) return -1;
        // Pane 0 is the separator, where the frame shows its messages, and pane 1 has an ID of its
        // own, through which CTestApp::OnUpdatePane fills it during idle time.
        static const UINT indicators[] = {ID_SEPARATOR, ID_STATUS_PANE};
        if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(indicators, 2)) return -1;
        return 0;
    }
    afx_msg void OnCommand(UINT nID) { g_log.push_back("main " + std::to_string(nID)); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CTestMainFrame, CMDIFrameWnd)
BEGIN_MESSAGE_MAP(CTestMainFrame, CMDIFrameWnd)
    ON_WM_CREATE()
    ON_COMMAND_RANGE(ID_TEST_A, ID_TEST_E, &CTestMainFrame::OnCommand)
END_MESSAGE_MAP()

class CTestApp : public CWinApp {
public:
    CTestApp() : CWinApp("KVTest") {}
    CString m_paneText = "idle";
    afx_msg void OnCommand(UINT nID) { g_log.push_back("app " + std::to_string(nID)); }
    // The text is read anew at each update, so a test changes the pane by setting m_paneText and
    // running OnIdle.
    afx_msg void OnUpdatePane(CCmdUI* pCmdUI) { pCmdUI->SetText(m_paneText); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTestApp, CWinApp)
    ON_COMMAND_RANGE(ID_TEST_A, ID_TEST_D, &CTestApp::OnCommand)
    ON_UPDATE_COMMAND_UI(ID_STATUS_PANE, &CTestApp::OnUpdatePane)
    ON_COMMAND(ID_FILE_NEW, &CWinApp::OnFileNew)
    ON_COMMAND(ID_FILE_OPEN, &CWinApp::OnFileOpen)
END_MESSAGE_MAP()

std::string TempPath(const char* name) {
    // Builds the name only; no file is created, so a test can also use it for a path that must not
    // exist.
    return (std::filesystem::path(GetPrivateTempFolder().GetString()) / name).string();
}

class DocViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_log.clear();
        g_updates.clear();
        // The template is not deleted by the fixture: AddDocTemplate hands it to the application.
        // The main frame is also on the heap without a delete, as a frame window frees itself once
        // its window is destroyed.
        m_pTemplate = new CMultiDocTemplate(IDR_TESTDOC, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CTestChildFrame),
                                            RUNTIME_CLASS(CTestView));
        app.AddDocTemplate(m_pTemplate);
        frame = new CTestMainFrame;
        ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME));
        // Set only after LoadFrame has succeeded. If the assertion above ends SetUp early, the
        // pointer stays null and TearDown skips the window.
        app.m_pMainWnd = frame;
        frame->ShowWindow(SW_SHOW);
    }

    void TearDown() override {
        // Messages still waiting are run while their windows exist. Documents are closed next,
        // without the save question, so a test may leave modified ones behind, and the main window
        // goes last.
        AfxPumpMessages();
        if (CWnd* pMain = app.m_pMainWnd) {
            app.CloseAllDocuments(FALSE);
            pMain->DestroyWindow();
        }
        // The main window's end posts WM_QUIT; it must not stop another test's loop.
        MSG msg;
        while (PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
        AfxPumpMessages();
    }

    // A null path asks for a new, untitled document. The result is null if it could not be opened.
    CTestDoc* NewDoc() { return static_cast<CTestDoc*>(m_pTemplate->OpenDocumentFile(nullptr)); }

    // Returns null for a document without views. GetNextView moves pos on, but the later views are
    // of no interest here.
    static CView* FirstView(CDocument* pDoc) {
        POSITION pos = pDoc->GetFirstViewPosition();
        return pos ? pDoc->GetNextView(pos) : nullptr;
    }

    // The order of these members matters: they are destroyed from the bottom up, so the
    // application goes before the host and the resources it was built with.
    DocViewResources res;
    CScriptedHost host;
    CTestApp app;
    CMultiDocTemplate* m_pTemplate = nullptr;
    CTestMainFrame* frame = nullptr;
};

// ---- documents and views ------------------------------------------------------------------------

TEST_F(DocViewTest, NewDocumentOpensAFrameWithItsViewAndTitles) {
    CTestDoc* pDoc = NewDoc();
    ASSERT_NE(pDoc, nullptr);
    EXPECT_EQ(pDoc->GetTitle(), "TestDoc1");
    CView* pView = FirstView(pDoc);
    ASSERT_NE(pView, nullptr);
    CFrameWnd* pChild = pView->GetParentFrame();
    ASSERT_NE(pChild, nullptr);
    EXPECT_EQ(frame->MDIGetActive(), pChild);
    EXPECT_EQ(pChild->GetActiveView(), pView);
    // The view had its first update; the frame titles follow the document.
    ASSERT_EQ(g_updates.size(), 1u);
    // A null sender marks an update meant for each view, as the first one is.
    EXPECT_EQ(g_updates[0].sender, nullptr);
    CString text;
    pChild->GetWindowText(text);
    EXPECT_EQ(text, "TestDoc1");
    frame->GetWindowText(text);
    EXPECT_EQ(text, "KVTest - TestDoc1");
    // The active child's template menu is the main window's menu.
    EXPECT_EQ(frame->GetMenu()->GetSafeHmenu(), m_pTemplate->m_hMenuShared);

    CTestDoc* pDoc2 = NewDoc();
    EXPECT_EQ(pDoc2->GetTitle(), "TestDoc2");
    CFrameWnd* pChild2 = FirstView(pDoc2)->GetParentFrame();
    EXPECT_EQ(frame->MDIGetActive(), pChild2);
    // Closing the active child activates the one before it; the last one gives the main
    // window its own menu back.
    pDoc2->OnCloseDocument();
    EXPECT_EQ(frame->MDIGetActive(), pChild);
    pDoc->OnCloseDocument();
    EXPECT_EQ(frame->MDIGetActive(), nullptr);
    EXPECT_EQ(frame->GetMenu()->GetSafeHmenu(), frame->GetDefaultMenu());
    frame->GetWindowText(text);
    EXPECT_EQ(text, "KVTest");
}

TEST_F(DocViewTest, UpdateAllViewsReachesEveryOtherViewInOrderWithHintAndObject) {
    CTestDoc* pDoc = NewDoc();
    // A second frame on the same document (Window New) makes a second view.
    CFrameWnd* pOther = m_pTemplate->CreateNewFrame(pDoc, nullptr);
    ASSERT_NE(pOther, nullptr);
    m_pTemplate->InitialUpdateFrame(pOther, pDoc);
    // GetNextView moves pos on with each call, and after the last view it is null. That is how the
    // test knows there are exactly two.
    POSITION pos = pDoc->GetFirstViewPosition();
    CView* v1 = pDoc->GetNextView(pos);
    CView* v2 = pDoc->GetNextView(pos);
    ASSERT_NE(v2, nullptr);
    EXPECT_EQ(pos, nullptr);
    // Two frames on one document are numbered.
    CString text;
    pOther->GetWindowText(text);
    EXPECT_EQ(text, "TestDoc1:2");

    // Drops the first updates of both views. The two calls below then leave 2 + 1 = 3 records:
    // both views for hint 2002, and v2 alone for 2003, where v1 is the sender.
    g_updates.clear();
    CTestDoc hintObject;
    pDoc->UpdateAllViews(nullptr, 2002, &hintObject);
    pDoc->UpdateAllViews(v1, 2003, nullptr);
    ASSERT_EQ(g_updates.size(), 3u);
    EXPECT_EQ(g_updates[0].view, v1);
    EXPECT_EQ(g_updates[0].hint, 2002);
    EXPECT_EQ(g_updates[0].object, &hintObject);
    EXPECT_EQ(g_updates[1].view, v2);
    EXPECT_EQ(g_updates[1].hint, 2002);
    // The sender is left out.
    EXPECT_EQ(g_updates[2].view, v2);
    EXPECT_EQ(g_updates[2].sender, v1);
    EXPECT_EQ(g_updates[2].hint, 2003);
}

TEST_F(DocViewTest, CommandsGoViewDocumentFrameApplicationFirstHandlerWins) {
    NewDoc();
    // A is claimed by all five classes and goes to the view. B has no view handler and falls to
    // the document, C to the child frame. D is claimed by application and main frame, and the
    // application wins, so with a child window open the main frame comes last and gets only E.
    struct Case {
        UINT id;
        const char* handler;
    } cases[] = {
        {ID_TEST_A, "view"}, {ID_TEST_B, "doc"}, {ID_TEST_C, "frame"}, {ID_TEST_D, "app"}, {ID_TEST_E, "main"},
    };
    for (const Case& c : cases) {
        g_log.clear();
        // A menu command arrives at the main window (no control in lParam).
        frame->SendMessage(WM_COMMAND, c.id, 0);
        ASSERT_EQ(g_log.size(), 1u) << c.id;
        EXPECT_EQ(g_log[0], std::string(c.handler) + " " + std::to_string(c.id));
    }
    // A command its update handler disables is not carried out.
    g_log.clear();
    frame->SendMessage(WM_COMMAND, ID_TEST_F, 0);
    EXPECT_TRUE(g_log.empty());
    // Without a document window the main window is the frame: it comes before the application.
    app.CloseAllDocuments(FALSE);
    g_log.clear();
    frame->SendMessage(WM_COMMAND, ID_TEST_A, 0);
    ASSERT_EQ(g_log.size(), 1u);
    EXPECT_EQ(g_log[0], "main " + std::to_string(ID_TEST_A));
}

TEST_F(DocViewTest, IdleUpdatesRunTheBarsHandlersThroughTheRoute) {
    NewDoc();
    AfxPumpMessages();
    // The first idle step returns TRUE to ask for another; the second returns FALSE, so the
    // message loop can wait for input again.
    EXPECT_TRUE(app.OnIdle(0));
    EXPECT_FALSE(app.OnIdle(1));
    CToolBar& bar = frame->m_wndToolBar;
    // The view disables F, the document checks B; New has the application's handler.
    EXPECT_NE(bar.GetButtonStyle(bar.CommandToIndex(ID_TEST_F)) & TBBS_DISABLED, 0u);
    EXPECT_EQ(bar.GetButtonStyle(bar.CommandToIndex(ID_TEST_A)) & TBBS_DISABLED, 0u);
    EXPECT_NE(bar.GetButtonStyle(bar.CommandToIndex(ID_TEST_B)) & TBBS_CHECKED, 0u);
    EXPECT_EQ(bar.GetButtonStyle(bar.CommandToIndex(ID_FILE_NEW)) & TBBS_DISABLED, 0u);
    // A button disabled while its handler was out of reach comes back once the handler is on
    // the route again.
    const int nA = bar.CommandToIndex(ID_TEST_A);
    // The button is disabled by hand. A has a handler but no update handler, so the idle pass
    // enables it by default.
    bar.SetButtonStyle(nA, bar.GetButtonStyle(nA) | TBBS_DISABLED);
    app.OnIdle(0);
    EXPECT_EQ(bar.GetButtonStyle(nA) & TBBS_DISABLED, 0u);
    // The application's handler writes the pane; the message pane says the idle text.
    EXPECT_EQ(frame->m_wndStatusBar.GetPaneText(1), "idle");
    EXPECT_EQ(frame->m_wndStatusBar.GetPaneText(0), "Ready");
    app.m_paneText = "busy";
    app.OnIdle(0);
    EXPECT_EQ(frame->m_wndStatusBar.GetPaneText(1), "busy");

    // A click on an enabled button is a command; a disabled one does nothing.
    g_log.clear();
    EXPECT_TRUE(AfxUserClickToolBarButton(&bar, bar.CommandToIndex(ID_TEST_B)));
    EXPECT_FALSE(AfxUserClickToolBarButton(&bar, bar.CommandToIndex(ID_TEST_F)));
    ASSERT_EQ(g_log.size(), 1u);
    EXPECT_EQ(g_log[0], "doc " + std::to_string(ID_TEST_B));

    // Bars take their strips of the frame; the MDI client has the rest.
    CRect rcClient, rcBar, rcStatus, rcPane;
    // The rectangles are compared in screen coordinates, where the bar's bottom edge must equal
    // the top of the MDI client and the client's bottom the top of the status bar.
    frame->GetClientRect(&rcClient);
    bar.GetWindowRect(&rcBar);
    frame->m_wndStatusBar.GetWindowRect(&rcStatus);
    CWnd::FromHandle(frame->m_hWndMDIClient)->GetWindowRect(&rcPane);
    EXPECT_EQ(rcBar.bottom, rcPane.top);
    EXPECT_EQ(rcPane.bottom, rcStatus.top);
    EXPECT_EQ(rcStatus.Height(), 20);
    // The last FALSE asks for the new layout at once instead of later. rcStatus still holds the
    // place from before the bar was hidden, so the client area must now reach down to its old
    // bottom edge.
    frame->ShowControlBar(&frame->m_wndStatusBar, FALSE, FALSE);
    CWnd::FromHandle(frame->m_hWndMDIClient)->GetWindowRect(&rcPane);
    EXPECT_EQ(rcPane.bottom, rcStatus.bottom);
}

TEST_F(DocViewTest, MenusAreUpdatedWhenTheyOpen) {
    NewDoc();
    CMenu* pFile = frame->GetMenu()->GetSubMenu(0);
    // Sends what the system sends just before a menu drops down; the update handlers run inside
    // this call, so the states can be read straight after it.
    frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(pFile->GetSafeHmenu()), 0);
    auto state = [&](UINT id) { return pFile->GetMenuState(id, MF_BYCOMMAND); };
    EXPECT_NE(state(ID_TEST_F) & MF_GRAYED, 0u);   // the view's update handler
    EXPECT_NE(state(ID_TEST_B) & MF_CHECKED, 0u);  // the document's
    EXPECT_EQ(state(ID_FILE_SAVE) & MF_GRAYED, 0u); // a handler without an update handler
    EXPECT_EQ(state(ID_TEST_D) & MF_GRAYED, 0u);
}

// ---- saving, closing, opening -------------------------------------------------------------------

TEST_F(DocViewTest, ClosingAModifiedDocumentAsksAndYesSavesThroughTheArchive) {
    std::string path = TempPath("close-yes.tst");
    CTestDoc* pDoc = NewDoc();
    pDoc->m_text = "saved text";
    // FALSE keeps the path off the recent file list.
    pDoc->SetPathName(path.c_str(), FALSE);
    pDoc->SetModifiedFlag();
    CFrameWnd* pChild = FirstView(pDoc)->GetParentFrame();
    // Must be queued before WM_CLOSE, because the question is asked and answered inside that
    // SendMessage. The file name is matched as part of the text.
    host.AnswerMessageBox("close-yes.tst", IDYES);
    pChild->SendMessage(WM_CLOSE);
    auto boxes = host.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Save changes to close-yes.tst?");
    EXPECT_EQ(boxes[0].type & MB_TYPEMASK, static_cast<UINT>(MB_YESNOCANCEL));
    EXPECT_EQ(frame->MDIGetActive(), nullptr);  // closed, the document with it
    EXPECT_EQ(m_pTemplate->GetFirstDocPosition(), nullptr);

    // The file holds the archived text and reads back.
    CFile f;
    ASSERT_TRUE(f.Open(path.c_str(), CFile::modeRead));
    CArchive ar(&f, CArchive::load);
    CString text;
    ar >> text;
    EXPECT_EQ(text, "saved text");
    // The archive is closed before the file it reads from, since closing it still uses the file.
    ar.Close();
    f.Close();
    // The application finds the template by the extension .tst, so this also covers the way from
    // file name to document type.
    CTestDoc* pBack = static_cast<CTestDoc*>(app.OpenDocumentFile(path.c_str()));
    ASSERT_NE(pBack, nullptr);
    EXPECT_EQ(pBack->m_text, "saved text");
    EXPECT_FALSE(pBack->IsModified());
    EXPECT_EQ(pBack->GetTitle(), "close-yes.tst");
    // Opening it again activates the open one.
    EXPECT_EQ(app.OpenDocumentFile(path.c_str()), pBack);
    // Still one document: the second open made no new one.
    EXPECT_EQ(m_pTemplate->m_docList.GetCount(), 1);
    std::remove(path.c_str());
}

TEST_F(DocViewTest, TheSaveQuestionNoClosesWithoutSavingAndCancelKeepsTheDocument) {
    std::string path = TempPath("close-no.tst");
    // Removes a file left by an earlier run, which would otherwise make the check at the end fail.
    std::remove(path.c_str());
    CTestDoc* pDoc = NewDoc();
    pDoc->SetPathName(path.c_str(), FALSE);
    pDoc->SetModifiedFlag();
    CFrameWnd* pChild = FirstView(pDoc)->GetParentFrame();

    host.AnswerMessageBox(IDCANCEL);
    pChild->SendMessage(WM_CLOSE);
    EXPECT_EQ(frame->MDIGetActive(), pChild);
    EXPECT_TRUE(pDoc->IsModified());
    // Cancel stops before anything is written, so Serialize has not run and the document stays
    // modified for the second attempt.
    EXPECT_EQ(pDoc->m_nSerialized, 0);

    host.AnswerMessageBox(IDNO);
    pChild->SendMessage(WM_CLOSE);
    EXPECT_EQ(frame->MDIGetActive(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(DocViewTest, SavingAnUntitledDocumentAsksForANameWithTheTemplatesFilter) {
    std::string path = TempPath("asked");
    CTestDoc* pDoc = NewDoc();
    pDoc->SetModifiedFlag();
    // Two prompts follow each other inside SaveModified: first the question whether to save, then
    // the file dialog, because the document has no path yet.
    host.AnswerMessageBox(IDYES);
    host.AnswerFileDialog({path.c_str()});
    EXPECT_TRUE(pDoc->SaveModified());
    auto dialogs = host.FileDialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_FALSE(dialogs[0].bOpenFileDialog);
    // The proposed name is the document's title plus the template's extension. The path given as
    // the answer has no extension, so "asked" must become "asked.tst".
    EXPECT_EQ(dialogs[0].strFileName, "TestDoc1.tst");
    EXPECT_EQ(dialogs[0].strDefExt, "tst");
    ASSERT_EQ(dialogs[0].filters.size(), 2u);
    EXPECT_EQ(dialogs[0].filters[0].first, "Test Files (*.tst)");
    EXPECT_EQ(dialogs[0].filters[0].second, "*.tst");
    // The default extension is added; the document takes the new name.
    EXPECT_EQ(pDoc->GetPathName(), CString((path + ".tst").c_str()));
    EXPECT_EQ(pDoc->GetTitle(), "asked.tst");
    EXPECT_TRUE(std::filesystem::exists(path + ".tst"));
    std::remove((path + ".tst").c_str());
}

TEST_F(DocViewTest, AFileThatCannotBeReadIsReportedAndNothingStaysOpen) {
    std::string path = TempPath("damaged.tst");
    {
        std::ofstream out(path, std::ios::binary);
        out << '\xFF';  // a string length escape with nothing after it
    }
    // The load runs into the end of the file inside Serialize. One box reports it, and the
    // half-made document and its frame have to be gone when OpenDocumentFile returns null.
    host.AnswerMessageBox(IDOK);
    EXPECT_EQ(app.OpenDocumentFile(path.c_str()), nullptr);
    auto boxes = host.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.Find("damaged.tst"), -1);
    EXPECT_EQ(m_pTemplate->GetFirstDocPosition(), nullptr);
    EXPECT_EQ(frame->MDIGetActive(), nullptr);

    host.AnswerMessageBox(IDOK);
    EXPECT_EQ(app.OpenDocumentFile(TempPath("missing.tst").c_str()), nullptr);
    // The host keeps the earlier box in its list, so the newest is taken from the back.
    EXPECT_NE(host.MessageBoxes().back().text.Find("missing.tst"), -1);
    std::remove(path.c_str());
}

TEST_F(DocViewTest, AFailedSaveKeepsTheOldFile) {
    std::string path = TempPath("keep.tst");
    {
        std::ofstream out(path, std::ios::binary);
        out << "old";
    }
    CTestDoc* pDoc = NewDoc();
    pDoc->SetModifiedFlag();
    // A folder that does not exist cannot take the file: the save fails and says so.
    host.AnswerMessageBox(IDOK);
    // A full path is passed, so no file dialog is needed and the one queued answer goes to the
    // error box. The modified flag must survive, or closing the document later would lose the
    // changes without a question.
    EXPECT_FALSE(pDoc->DoSave(TempPath("no-such-folder/x.tst").c_str()));
    EXPECT_TRUE(pDoc->IsModified());
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being read as a function
    // declaration.
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "old");
    std::remove(path.c_str());
}

// ---- the application ----------------------------------------------------------------------------

TEST(WinApp, CommandLineSwitchesAndFiles) {
    // The first argument is the program's name and is not parsed. An absolute path starts with a
    // slash just like a switch, yet it has to count as a file name, while /Automation and /p are
    // switches.
    struct Case {
        std::vector<const char*> args;
        int command;
        const char* file;
        BOOL automated;
    } cases[] = {
        {{"kelvor2"}, CCommandLineInfo::FileNew, "", FALSE},
        {{"kelvor2", "/home/user/a.orv"}, CCommandLineInfo::FileOpen, "/home/user/a.orv", FALSE},
        {{"kelvor2", "/Automation"}, CCommandLineInfo::FileNew, "", TRUE},
        {{"kelvor2", "-Embedding", "x.orv"}, CCommandLineInfo::FileOpen, "x.orv", FALSE},
        {{"kelvor2", "/p", "x.orv"}, CCommandLineInfo::FilePrint, "x.orv", FALSE},
    };
    for (const Case& c : cases) {
        CWinApp app("Test");
        // The call takes argv in the form main receives it, hence the cast. The strings live in
        // cases and outlast app.
        app.SetCommandLine(static_cast<int>(c.args.size()), const_cast<char**>(c.args.data()));
        CCommandLineInfo info;
        app.ParseCommandLine(info);
        EXPECT_EQ(info.m_nShellCommand, c.command) << c.args.back();
        EXPECT_EQ(info.m_strFileName, c.file);
        EXPECT_EQ(info.m_bRunAutomated, c.automated);
        // The splash screen goes with a start by a user: for /Automation m_bRunAutomated is TRUE,
        // so it must be off.
        EXPECT_EQ(info.m_bShowSplash, !info.m_bRunAutomated && !info.m_bRunEmbedded);
    }
}

// Points XDG_CONFIG_HOME at a temporary folder while it lives, so that profile settings are
// written there and not to the user's own. It must be created before the application object that
// reads or writes the profile.
class ProfileHome {
public:
    ProfileHome() {
        // The pointer from getenv may become invalid once setenv changes the variable, so the
        // value is copied. m_hadOld separates a variable that was not set from one that was empty.
        const char* old = std::getenv("XDG_CONFIG_HOME");
        m_hadOld = old != nullptr;
        if (old) m_old = old;
        m_home = TempPath("profile-home");
        std::filesystem::create_directories(m_home);
        setenv("XDG_CONFIG_HOME", m_home.c_str(), 1);
    }
    ~ProfileHome() {
        if (m_hadOld)
            setenv("XDG_CONFIG_HOME", m_old.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        // With an error_code remove_all reports a failure there instead of throwing, which a
        // destructor must not do.
        std::error_code ec;
        std::filesystem::remove_all(m_home, ec);
    }

private:
    std::string m_home, m_old;
    bool m_hadOld = false;
};

TEST(WinApp, RecentFilesKeepFourNewestFirstInTheProfileAndFillTheMenu) {
    ProfileHome home;
    DocViewResources res;
    {
        CWinApp app("KVTest");
        // The key comes before LoadStdProfileSettings, because it is part of the path under which
        // the settings are looked up.
        app.SetRegistryKey("Test Maker");
        app.LoadStdProfileSettings(4);
        // After the first five the list holds 5, 4, 3, 2, and 1 has dropped out. Adding 3 again
        // moves it to the front instead of listing it twice, which gives 3, 5, 4, 2.
        for (const char* p : {"/d/1.tst", "/d/2.tst", "/d/3.tst", "/d/4.tst", "/d/5.tst", "/d/3.tst"}) app.AddToRecentFileList(p);
        CRecentFileList& list = *app.m_pRecentFileList;
        ASSERT_EQ(list.GetSize(), 4);
        EXPECT_EQ(list[0], "/d/3.tst");
        EXPECT_EQ(list[1], "/d/5.tst");
        EXPECT_EQ(list[2], "/d/4.tst");
        EXPECT_EQ(list[3], "/d/2.tst");
        // Leaving the application writes the list to the profile; the second application object
        // below reads it back from there.
        EXPECT_EQ(app.ExitInstance(), 0);
        EXPECT_EQ(app.GetAppProfile().GetAppKeyPath(), "Software\\Test Maker\\KVTest");
    }
    CWinApp again("KVTest");
    again.SetRegistryKey("Test Maker");
    again.LoadStdProfileSettings(4);
    ASSERT_NE(again.m_pRecentFileList, nullptr);
    EXPECT_EQ((*again.m_pRecentFileList)[0], "/d/3.tst");
    // The profile's entries count from 1, so File4 is the list's index 3.
    EXPECT_EQ(again.GetProfileString("Recent File List", "File4"), "/d/2.tst");

    // The File menu lists them in place of the first recent-file item.
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(IDR_MAINFRAME));
    CMenu* pFile = menu.GetSubMenu(0);
    // Filled by hand with what a menu update would supply: the menu, the item's position and ID,
    // and the number of items.
    CCmdUI state;
    state.m_pMenu = pFile;
    state.m_nIndex = 3;
    state.m_nID = ID_FILE_MRU_FILE1;
    state.m_nIndexMax = static_cast<UINT>(pFile->GetMenuItemCount());
    again.OnUpdateRecentFileMenu(&state);
    CString text;
    pFile->GetMenuString(3, text, MF_BYPOSITION);
    EXPECT_EQ(text, "&1 /d/3.tst");
    EXPECT_EQ(pFile->GetMenuItemID(6), ID_FILE_MRU_FILE1 + 3);
    // The menu has six items, and four file names take the place of one, which adds three. The
    // fourth name therefore stands at position 3 + 3 = 6 and has the first recent-file ID plus 3.
    EXPECT_EQ(pFile->GetMenuItemCount(), 6 + 3);
}

// ---- splitters ----------------------------------------------------------------------------------

class CSplitFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(CSplitFrame)
public:
    CSplitterWnd m_split;
    BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) override {
        // One row of three columns. Each pane of a static splitter must get its view here, and
        // pContext carries the document that the views join. A FALSE result aborts the creation of
        // the frame.
        if (!m_split.CreateStatic(this, 1, 3)) return FALSE;
        for (int c = 0; c < 3; ++c)
            if (!m_split.CreateView(0, c, RUNTIME_CLASS(CTestView), CSize(c == 0 ? 100 : c == 1 ? 200 : 400, 100), pContext))
                return FALSE;
        return TRUE;
    }
};
IMPLEMENT_DYNCREATE(CSplitFrame, CMDIChildWnd)

TEST_F(DocViewTest, StaticSplitterPanesTakeTheirWidthsAndAColumnCanBeHidden) {
    CMultiDocTemplate* pSplitTemplate = new CMultiDocTemplate(IDR_TESTDOC, RUNTIME_CLASS(CTestDoc),
                                                              RUNTIME_CLASS(CSplitFrame), RUNTIME_CLASS(CTestView));
    app.AddDocTemplate(pSplitTemplate);
    CDocument* pDoc = pSplitTemplate->OpenDocumentFile(nullptr);
    ASSERT_NE(pDoc, nullptr);
    auto* pFrame = static_cast<CSplitFrame*>(FirstView(pDoc)->GetParentFrame());
    CSplitterWnd& s = pFrame->m_split;
    // The frame borders are added on both sides so that the splitter gets exactly 800 pixels,
    // which the assertion below confirms before any width is compared.
    pFrame->MoveWindow(0, 0, 800 + 2 * GetSystemMetrics(SM_CXFRAME), 400);
    CRect rc;
    s.GetClientRect(&rc);
    ASSERT_EQ(rc.Width(), 800);
    int cur = 0, mn = 0;
    s.GetColumnInfo(0, cur, mn);
    EXPECT_EQ(cur, 100);
    s.GetColumnInfo(1, cur, mn);
    EXPECT_EQ(cur, 200);
    s.GetColumnInfo(2, cur, mn);
    // The last column asked for 400 but takes what is left of the 800 pixels after the other two
    // and the two gaps.
    EXPECT_EQ(cur, 800 - 100 - 200 - 2 * s.m_cxSplitterGap);
    // Three views on one document; the first pane is the active view.
    int n = 0;
    // The loop has no step of its own: GetNextView moves pos on and makes it null after the last
    // view.
    for (POSITION pos = pDoc->GetFirstViewPosition(); pos; pDoc->GetNextView(pos)) ++n;
    EXPECT_EQ(n, 3);
    EXPECT_EQ(pFrame->GetActiveView(), s.GetPane(0, 0));

    // An ideal width below the minimum hides the column.
    s.SetColumnInfo(1, 100, 2048);
    s.RecalcLayout();
    s.GetColumnInfo(1, cur, mn);
    EXPECT_EQ(cur, 0);
    EXPECT_FALSE(s.GetPane(0, 1)->IsWindowVisible());
    EXPECT_TRUE(s.GetPaneRect(0, 1).IsRectEmpty());
}

class CDynSplitFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(CDynSplitFrame)
public:
    CSplitterWnd m_split;
    BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) override {
        // At most two rows and one column, with panes of at least 10 x 10. The splitter starts
        // with one view and makes the second itself when a row is split.
        return m_split.Create(this, 2, 1, CSize(10, 10), pContext);
    }
};
IMPLEMENT_DYNCREATE(CDynSplitFrame, CMDIChildWnd)

TEST_F(DocViewTest, DynamicSplitterMakesAndRemovesAViewOfTheSameDocument) {
    auto* pTemplate = new CMultiDocTemplate(IDR_TESTDOC, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CDynSplitFrame),
                                            RUNTIME_CLASS(CTestView));
    app.AddDocTemplate(pTemplate);
    CDocument* pDoc = pTemplate->OpenDocumentFile(nullptr);
    auto* pFrame = static_cast<CDynSplitFrame*>(FirstView(pDoc)->GetParentFrame());
    CSplitterWnd& s = pFrame->m_split;
    EXPECT_EQ(s.GetRowCount(), 1);
    // 5 is less than the minimum height of 10, so the split is refused and the row count stays at
    // 1.
    EXPECT_FALSE(s.SplitRow(5));  // below the minimum pane
    ASSERT_TRUE(s.SplitRow(60));
    EXPECT_EQ(s.GetRowCount(), 2);
    auto* pNew = dynamic_cast<CTestView*>(s.GetPane(1, 0));
    ASSERT_NE(pNew, nullptr);
    EXPECT_EQ(pNew->GetDocument(), pDoc);
    EXPECT_FALSE(s.SplitRow(30));  // two rows at most
    // Removes the original view. The new one moves up to row 0 and keeps the document open, as the
    // count of one view at the end shows.
    s.DeleteRow(0);
    EXPECT_EQ(s.GetRowCount(), 1);
    EXPECT_EQ(s.GetPane(0, 0), pNew);
    int n = 0;
    for (POSITION pos = pDoc->GetFirstViewPosition(); pos; pDoc->GetNextView(pos)) ++n;
    EXPECT_EQ(n, 1);
}

// ---- painting and printing a view ---------------------------------------------------------------

TEST_F(DocViewTest, AViewPaintsItsRecordingAndPrintsAPage) {
    CTestDoc* pDoc = NewDoc();
    CView* pView = FirstView(pDoc);
    // Runs the view's painting and returns the operations as a list instead of pixels, so the test
    // can compare kinds, text and colours.
    CDrawing d = AfxPaintWindow(pView);
    ASSERT_EQ(d.ops.size(), 3u);
    EXPECT_EQ(d.ops[0].kind, CDrawOp::Polyline);
    EXPECT_EQ(d.ops[1].kind, CDrawOp::Text);
    EXPECT_EQ(d.ops[1].text, "hello");
    EXPECT_EQ(d.ops[2].kind, CDrawOp::Polygon);
    EXPECT_EQ(d.ops[2].brush.lbColor, RGB(255, 0, 0));
    EXPECT_EQ(d.background, GetSysColor(COLOR_WINDOW));

    // Print preview records the same page for the host.
    pView->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW, 0);
    // Refers to the most recent job, so it is read right after the command that made it.
    const CPrintJob& job = AfxGetLastPrintJob();
    EXPECT_TRUE(job.bPreview);
    EXPECT_EQ(job.strDocName, "TestDoc1");
    ASSERT_EQ(job.pages.size(), 1u);
    EXPECT_EQ(job.pages[0]->ops.size(), 3u);
    EXPECT_EQ(job.pages[0]->size, job.setup.PrintablePixels().Size());
}

// ---- scroll, form, control and edit views ------------------------------------------------------

class CTestScrollView : public CScrollView {
    DECLARE_DYNCREATE(CTestScrollView)
public:
    void OnInitialUpdate() override {
        // MM_LOMETRIC counts in tenths of a millimetre with y growing upwards: 2540 units are 254
        // mm, or 10 inches. Positions further down are therefore negative in the tests and in
        // OnDraw.
        SetScrollSizes(MM_LOMETRIC, CSize(2540, 2540));  // 10 inches, 960 pixels
        CScrollView::OnInitialUpdate();
    }
    void OnDraw(CDC* pDC) override { pDC->Rectangle(0, 0, 254, -254); }
};
IMPLEMENT_DYNCREATE(CTestScrollView, CScrollView)

class CTestFormView : public CFormView {
    DECLARE_DYNCREATE(CTestFormView)
public:
    CTestFormView() : CFormView(IDD_FORM) {}
    CString m_value = "start";
    int m_nClicks = 0;
    // Runs towards the control at the first update and back when OnGo calls UpdateData(TRUE).
    void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, IDC_FORM_EDIT, m_value); }
    afx_msg void OnGo() {
        ++m_nClicks;
        UpdateData(TRUE);
    }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CTestFormView, CFormView)
BEGIN_MESSAGE_MAP(CTestFormView, CFormView)
    ON_BN_CLICKED(IDC_FORM_GO, &CTestFormView::OnGo)
END_MESSAGE_MAP()

class CTestTreeView : public CTreeView {
    DECLARE_DYNCREATE(CTestTreeView)
public:
    std::vector<HTREEITEM> m_selected;
    // The tree sends this to its parent, and reflection brings it back to the view, which is the
    // tree's own window. TVN_SELCHANGED comes with an NMTREEVIEW, which makes the cast valid.
    afx_msg void OnSelChanged(NMHDR* pNMHDR, LRESULT*) {
        m_selected.push_back(reinterpret_cast<NMTREEVIEW*>(pNMHDR)->itemNew.hItem);
    }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CTestTreeView, CTreeView)
BEGIN_MESSAGE_MAP(CTestTreeView, CTreeView)
    ON_NOTIFY_REFLECT(TVN_SELCHANGED, &CTestTreeView::OnSelChanged)
END_MESSAGE_MAP()

CView* OpenWithView(CWinApp& app, CRuntimeClass* pViewClass) {
    // Each call registers one more template with the application, which takes it over. The view
    // returned is the new document's first, of class pViewClass, so callers may cast it to that
    // class; null means the document could not be opened.
    auto* t = new CMultiDocTemplate(IDR_TESTDOC, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CTestChildFrame), pViewClass);
    app.AddDocTemplate(t);
    CDocument* pDoc = t->OpenDocumentFile(nullptr);
    if (!pDoc) return nullptr;
    POSITION pos = pDoc->GetFirstViewPosition();
    return pDoc->GetNextView(pos);
}

TEST_F(DocViewTest, AScrollViewMovesTheOriginByItsScrollPosition) {
    auto* pView = static_cast<CTestScrollView*>(OpenWithView(app, RUNTIME_CLASS(CTestScrollView)));
    ASSERT_NE(pView, nullptr);
    // A window of 400 x 300 is smaller than the 960 pixels of content, so scroll bars must appear.
    pView->GetParentFrame()->MoveWindow(0, 0, 400, 300);
    EXPECT_NE(pView->GetStyle() & WS_VSCROLL, 0u);
    EXPECT_EQ(pView->GetTotalSize(), CSize(2540, 2540));
    pView->ScrollToPosition(CPoint(0, -254));  // one inch down
    // 254 units are one inch, which is 96 pixels. The device position counts downwards and is
    // positive, the logical one negative.
    EXPECT_EQ(pView->GetDeviceScrollPosition(), CPoint(0, 96));
    EXPECT_EQ(pView->GetScrollPosition(), CPoint(0, -254));
    CDrawing d = AfxPaintWindow(pView);
    ASSERT_EQ(d.ops.size(), 1u);
    // The drawn square is one inch on each side, and the scroll position moves it up by its own
    // height, to -96 up to 0.
    EXPECT_EQ(d.ops[0].rect, CRect(0, -96, 96, 0));
    // Scrolling by lines and pages, clamped at the end.
    pView->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
    // No line size was passed to SetScrollSizes, so a line is a hundredth of the total: 960 / 100,
    // cut to 9 pixels.
    EXPECT_EQ(pView->GetDeviceScrollPosition().y, 96 + 9);
    pView->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0), 0);
    CRect rc;
    pView->GetClientRect(&rc);
    // The furthest position leaves the last part of the content in view: the total height less the
    // visible height.
    EXPECT_EQ(pView->GetDeviceScrollPosition().y, 960 - rc.Height());
}

TEST_F(DocViewTest, AFormViewHasItsTemplatesControlsAndExchangesData) {
    auto* pView = static_cast<CTestFormView*>(OpenWithView(app, RUNTIME_CLASS(CTestFormView)));
    ASSERT_NE(pView, nullptr);
    CWnd* pEdit = pView->GetDlgItem(IDC_FORM_EDIT);
    ASSERT_NE(pEdit, nullptr);
    CString text;
    pEdit->GetWindowText(text);
    EXPECT_EQ(text, "start");  // the first update filled the controls
    CRect r;
    pEdit->GetWindowRect(&r);
    EXPECT_EQ(r.Width(), 150);  // 100 dialog units of the 8-point font
    CScriptedHost::SetText(*pView, IDC_FORM_EDIT, "typed");
    // The click runs OnGo inside this call, and its UpdateData brings the typed text into m_value.
    CScriptedHost::Click(*pView, IDC_FORM_GO);
    EXPECT_EQ(pView->m_nClicks, 1);
    EXPECT_EQ(pView->m_value, "typed");
    // Commands still go on to the document.
    g_log.clear();
    // The form view has no handler for B, so the command must travel on along the route to the
    // document.
    pView->SendMessage(WM_COMMAND, ID_TEST_B, 0);
    ASSERT_EQ(g_log.size(), 1u);
    EXPECT_EQ(g_log[0], "doc " + std::to_string(ID_TEST_B));
}

TEST_F(DocViewTest, ATreeViewIsItsTreeAndGetsItsNotificationsReflected) {
    auto* pView = static_cast<CTestTreeView*>(OpenWithView(app, RUNTIME_CLASS(CTestTreeView)));
    ASSERT_NE(pView, nullptr);
    CTreeCtrl& tree = pView->GetTreeCtrl();
    // Both handles are the same because view and tree control are one window, not a control inside
    // a view.
    EXPECT_EQ(tree.GetSafeHwnd(), pView->GetSafeHwnd());
    HTREEITEM root = tree.InsertItem("root");
    HTREEITEM child = tree.InsertItem("child", root);
    EXPECT_EQ(tree.GetCount(), 2u);
    EXPECT_EQ(tree.GetItemText(child), "child");
    EXPECT_EQ(CWnd::FromHandle(pView->GetSafeHwnd()), pView);  // the view stays the window's object
    tree.SelectItem(root);
    // One entry, so inserting the two items caused no selection change and SelectItem caused
    // exactly one.
    ASSERT_EQ(pView->m_selected.size(), 1u);
    EXPECT_EQ(pView->m_selected[0], root);
}

TEST_F(DocViewTest, TheEditViewEditsItsBufferAndPrintsItsLines) {
    auto* pView = static_cast<SECEditView*>(OpenWithView(app, RUNTIME_CLASS(SECEditView)));
    ASSERT_NE(pView, nullptr);
    CTextBuffer* b = pView->GetTextBuffer();
    for (char c : std::string("ab")) pView->SendMessage(WM_CHAR, static_cast<WPARAM>(c), 0);
    // VK_RETURN has the same value as the carriage return character, so it can be sent as WM_CHAR.
    // The buffer stores the break as "\r\n".
    pView->SendMessage(WM_CHAR, VK_RETURN, 0);
    pView->SendMessage(WM_CHAR, 'c', 0);
    EXPECT_EQ(b->GetLineCount(), 2);
    EXPECT_EQ(b->GetText(), "ab\r\nc");
    // x is the column and y the line, both counted from zero: after 'c' the caret is behind the
    // first character of the second line.
    EXPECT_EQ(pView->GetCaret(), CPoint(1, 1));
    // Select all, copy, and paste at the end of the first line.
    pView->SendMessage(WM_COMMAND, ID_EDIT_SELECT_ALL, 0);
    pView->SendMessage(WM_COMMAND, ID_EDIT_COPY, 0);
    EXPECT_EQ(host.Clipboard(), "ab\r\nc");
    pView->SetCaret(CPoint(2, 0));
    host.SetClipboard("XY");
    pView->SendMessage(WM_COMMAND, ID_EDIT_PASTE, 0);
    EXPECT_EQ(b->GetLine(0), "abXY");
    pView->SendMessage(WM_CHAR, VK_BACK, 0);
    EXPECT_EQ(b->GetLine(0), "abX");
    // The host's own editor reports a whole new text.
    pView->ReplaceText("one\ntwo\nthree");
    // The new text uses bare line feeds, which must split lines just as "\r\n" does.
    EXPECT_EQ(b->GetLine(2), "three");

    // Print: one page of lines.
    pView->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT, 0);
    const CPrintJob& job = AfxGetLastPrintJob();
    ASSERT_EQ(job.pages.size(), 1u);
    ASSERT_EQ(job.pages[0]->ops.size(), 3u);
    EXPECT_EQ(job.pages[0]->ops[1].text, "two");
}

TEST(TextBuffer, FilesAndArchivesKeepTheLines) {
    CTextBuffer b;
    // Mixed line ends on purpose: "\r\n" and "\n" each end one line, and two line feeds in a row
    // leave an empty one, which gives four lines.
    b.SetText("first\r\nsecond\n\nlast");
    EXPECT_EQ(b.GetLineCount(), 4);
    EXPECT_EQ(b.GetLine(2), "");
    EXPECT_EQ(b.GetLine(9), "");
    std::string path = TempPath("buffer.dat");
    ASSERT_TRUE(b.WriteFile(path.c_str()));
    CTextBuffer r;
    ASSERT_TRUE(r.ReadFile(path.c_str()));
    EXPECT_EQ(r.GetText(), b.GetText());
    EXPECT_FALSE(r.ReadFile(TempPath("no-such.dat").c_str()));
    EXPECT_EQ(r.GetLineCount(), 4);  // a failed read changes nothing

    CMemFile mem;
    {
        // The inner scope ends the archive, which writes its buffered data to the memory file.
        // Without it, SeekToBegin would come before the data had arrived.
        CArchive ar(&mem, CArchive::store);
        b.Serialize(ar);
    }
    mem.SeekToBegin();
    CTextBuffer back;
    {
        CArchive ar(&mem, CArchive::load);
        back.Serialize(ar);
    }
    EXPECT_EQ(back.GetText(), b.GetText());
    // A line count the data cannot hold ends at the end of the archive.
    CMemFile bad;
    {
        CArchive ar(&bad, CArchive::store);
        ar << static_cast<WORD>(1) << static_cast<DWORD>(0xFFFFFFFF);
    }
    bad.SeekToBegin();
    CArchive ar(&bad, CArchive::load);
    EXPECT_THROW(back.Serialize(ar), CArchiveException);
    // The exception must leave the earlier text in place, so a load may not change the buffer
    // until all lines have been read.
    EXPECT_EQ(back.GetText(), b.GetText());
    std::remove(path.c_str());
}

} // namespace

namespace {

// Tool bars docked next to each other share a strip, each at its own length; a main window that
// is maximised fills the work area of the screen.
TEST_F(DocViewTest, BarsDockedNextToEachOtherShareAStripAndMaximisingFillsTheScreen) {
    static const UINT first[] = {ID_TEST_A, ID_SEPARATOR, ID_TEST_B};
    static const UINT second[] = {ID_TEST_C, ID_TEST_D};
    CToolBar* pFirst = new CToolBar;
    CToolBar* pSecond = new CToolBar;
    // The bars free themselves when their windows are destroyed with the frame, so the test does
    // not delete them.
    pFirst->m_bAutoDelete = TRUE;
    pSecond->m_bAutoDelete = TRUE;
    ASSERT_TRUE(pFirst->Create(frame, WS_CHILD | WS_VISIBLE | CBRS_TOP, 0xE810));
    ASSERT_TRUE(pSecond->Create(frame, WS_CHILD | WS_VISIBLE | CBRS_TOP, 0xE811));
    pFirst->SetButtons(first, 3);
    pSecond->SetButtons(second, 2);
    // The frame must offer docking, and each bar must allow it, before DockControlBar is called.
    frame->EnableDocking(CBRS_ALIGN_ANY);
    pFirst->EnableDocking(CBRS_ALIGN_ANY);
    pSecond->EnableDocking(CBRS_ALIGN_ANY);
    frame->DockControlBar(pFirst, AFX_IDW_DOCKBAR_TOP);
    frame->DockControlBarNextTo(pSecond, pFirst);
    CRect a, b;
    pFirst->GetWindowRect(&a);
    pSecond->GetWindowRect(&b);
    EXPECT_EQ(a.top, b.top);
    EXPECT_EQ(a.Height(), b.Height());
    EXPECT_EQ(a.right, b.left);
    EXPECT_EQ(a.Width(), pFirst->CalcFixedLayout(FALSE, TRUE).cx);
    // Two button widths for three entries, because the separator in first is not a full button.
    EXPECT_EQ(a.Width(), 4 + 2 * pFirst->GetButtonSize().cx + 6);
    // Hidden, the first leaves the strip to the second alone.
    frame->ShowControlBar(pFirst, FALSE, FALSE);
    // a still holds the place from before the first bar was hidden; the strip stays at the same
    // height with the second bar alone in it.
    pSecond->GetWindowRect(&b);
    EXPECT_EQ(b.top, a.top);

    frame->ShowWindow(SW_SHOWMAXIMIZED);
    CRect rc;
    frame->GetWindowRect(&rc);
    EXPECT_EQ(rc, CRect(0, 0, GetSystemMetrics(SM_CXFULLSCREEN), GetSystemMetrics(SM_CYFULLSCREEN)));
    EXPECT_TRUE(frame->IsZoomed());
}

// A second application object stands in for the first while it lives.
TEST(WinApp, ALaterApplicationObjectStandsInForTheEarlierOne) {
    // May be null or an object from elsewhere; the test needs it only to see that the same value
    // is back at the end.
    CWinApp* pBefore = AfxGetApp();
    {
        CWinApp outer("outer");
        EXPECT_EQ(AfxGetApp(), &outer);
        {
            CWinApp inner("inner");
            EXPECT_EQ(AfxGetApp(), &inner);
        }
        // The end of inner makes outer current again, not null, so each object has to remember the
        // one it replaced. This relies on them being destroyed in reverse order, as the nested
        // scopes ensure.
        EXPECT_EQ(AfxGetApp(), &outer);
    }
    EXPECT_EQ(AfxGetApp(), pBefore);
}

} // namespace
