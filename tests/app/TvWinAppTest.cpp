// The maker's application base: one project document at a time, templates by name, views
// opened by class, and the language switch of the templates' strings.
#include "app/AppTestUtil.h"
#include "app/TvWinApp.h"
#include "platform/ui/Document.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/View.h"
#include "support/ScriptedHost.h"

namespace {

class CShellTestDoc : public CDocument {
    DECLARE_DYNCREATE(CShellTestDoc)
};
IMPLEMENT_DYNCREATE(CShellTestDoc, CDocument)

class CShellTestView : public CView {
    DECLARE_DYNCREATE(CShellTestView)
public:
    void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(CShellTestView, CView)

class CShellOtherView : public CView {
    DECLARE_DYNCREATE(CShellOtherView)
public:
    void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(CShellOtherView, CView)

// An application of the base classes with two templates (resources 102 and 108) and a main frame.
class TvWinApp : public apptest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        app = std::make_unique<CTvMSDIWinApp>(TRUE);
        ASSERT_TRUE(app->LoadResourceLibrary(kLanguageEnglish));
        app->AddDocTemplate(new CTvMultiDocTemplate(102, RUNTIME_CLASS(CShellTestDoc), RUNTIME_CLASS(CMDIChildWnd),
                                                    RUNTIME_CLASS(CShellTestView)));
        app->AddDocTemplate(new CTvMultiDocTemplate(108, RUNTIME_CLASS(CShellTestDoc), RUNTIME_CLASS(CMDIChildWnd),
                                                    RUNTIME_CLASS(CShellOtherView)));
        auto* pFrame = new CMDIFrameWnd;
        ASSERT_TRUE(pFrame->LoadFrame(100));
        app->m_pMainWnd = pFrame;
    }
    void TearDown() override {
        if (CWnd* pMain = app->m_pMainWnd) {
            app->CloseAllDocuments(TRUE);
            pMain->DestroyWindow();
        }
        app->m_pMainWnd = nullptr;
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {}
        app.reset();
        AppTest::TearDown();
    }
    std::unique_ptr<CTvMSDIWinApp> app;
};

TEST_F(TvWinApp, TemplatesAreFoundByTheirExactName) {
    CDocTemplate* pTable = app->FindDocTemplate("DataTable");
    ASSERT_NE(pTable, nullptr);
    EXPECT_EQ(pTable->GetResourceID(), 102u);
    EXPECT_EQ(app->FindDocTemplate("datatable"), nullptr);
    EXPECT_EQ(app->FindDocTemplateById(108), app->FindDocTemplate("TextPad"));
    EXPECT_EQ(app->FindDocTemplateById(99999), nullptr);
    EXPECT_EQ(app->FindTemplateByViewClass(RUNTIME_CLASS(CShellOtherView)), app->FindDocTemplate("TextPad"));
    EXPECT_EQ(app->FindTemplateByViewClass(RUNTIME_CLASS(CView)), nullptr);

    // The language switch reloads the templates' strings; their names stay.
    ASSERT_TRUE(app->LoadResourceLibrary(kLanguageJapanese));
    CString title;
    pTable->GetDocString(title, CDocTemplate::windowTitle);
    EXPECT_EQ(title, "データテーブル");
    EXPECT_EQ(app->FindDocTemplate("DataTable"), pTable);
    app->LoadResourceLibrary(kLanguageEnglish);
}

// One main document: a new one closes the old, and is numbered from 1 again.
TEST_F(TvWinApp, OneMainDocumentAtATime) {
    CScriptedHost host;
    CDocument* pFirst = app->OpenDocumentFile(nullptr);
    ASSERT_NE(pFirst, nullptr);
    EXPECT_EQ(pFirst->GetTitle(), "DataTable1");
    CDocument* pSecond = app->OpenDocumentFile(nullptr);
    ASSERT_NE(pSecond, nullptr);
    EXPECT_EQ(pSecond->GetTitle(), "DataTable1");
    EXPECT_EQ(app->GetFirstDocument(), pSecond);

    // Cancel at the save question: nothing new opens, the document stays.
    pSecond->SetModifiedFlag(TRUE);
    host.AnswerMessageBox(IDCANCEL);
    EXPECT_EQ(app->OpenDocumentFile(nullptr), pSecond);
    EXPECT_EQ(app->GetFirstDocument(), pSecond);
    host.AnswerMessageBox(IDCANCEL);
    EXPECT_TRUE(app->OnCmdMsg(ID_FILE_MRU_FILE1, 0, nullptr, nullptr));  // consumed, nothing opens
    EXPECT_EQ(app->GetFirstDocument(), pSecond);
    pSecond->SetModifiedFlag(FALSE);
    EXPECT_TRUE(app->CloseMainDocument());
    EXPECT_EQ(app->GetFirstDocument(), nullptr);
}

// Views by class: a new frame for a null document; the active child's view otherwise.
TEST_F(TvWinApp, ViewsOpenedAndActivatedByClass) {
    CDocument* pDoc = app->OpenDocumentFile(nullptr);
    ASSERT_NE(pDoc, nullptr);
    CFrameWnd* pFrame = app->OpenView(RUNTIME_CLASS(CShellOtherView), pDoc);
    ASSERT_NE(pFrame, nullptr);
    CString text;
    pFrame->GetWindowText(text);
    EXPECT_EQ(text, "Text Pad");
    EXPECT_EQ(app->OpenView(RUNTIME_CLASS(CView), pDoc), nullptr);
    // The active child shows pDoc: its view of that class is activated, nothing new is made.
    EXPECT_EQ(app->ActivateView(RUNTIME_CLASS(CShellOtherView), pDoc), nullptr);
    EXPECT_NE(app->FindViewInActiveDocument(RUNTIME_CLASS(CShellOtherView)), nullptr);
    // Without a document a new frame is always made.
    CFrameWnd* pAnother = app->ActivateView(RUNTIME_CLASS(CShellOtherView), nullptr);
    EXPECT_NE(pAnother, nullptr);
    if (pAnother) pAnother->DestroyWindow();
}

} // namespace
