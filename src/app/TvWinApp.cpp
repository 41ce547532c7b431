#include "app/TvWinApp.h"

#include "app/RegOptions.h"
#include "platform/base/Path.h"
#include "platform/resources/ResourceScript.h"
#include "platform/resources/Resources.h"
#include "platform/ui/Document.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/Menu.h"
#include "platform/ui/UiHost.h"
#include "platform/ui/View.h"

IMPLEMENT_DYNAMIC(CTvMultiDocTemplate, CMultiDocTemplate)
IMPLEMENT_DYNAMIC(CTvWinApp, CWinApp)
IMPLEMENT_DYNAMIC(CTvMSDIWinApp, CTvWinApp)

namespace {
LPCTSTR const kResourceLoadFailed = "Failed to load the resource dll.";
}

// ---- CTvWinApp --------------------------------------------------------------------------------------

CTvWinApp::CTvWinApp(LPCTSTR lpszAppName) : CWinApp(lpszAppName) {}
CTvWinApp::~CTvWinApp() = default;

BOOL CTvWinApp::InitInstance() {
    if (!LoadLanguage()) {
        m_bStartFailed = TRUE;
        return FALSE;
    }
    CString title;
    if (title.LoadString(AFX_IDS_APP_TITLE)) {
        m_strAppTitle = title.Left(255);
        m_strAppName = m_strAppTitle;
        m_pszAppName = m_strAppName.GetString();
    }
    return TRUE;
}

int CTvWinApp::ExitInstance() {
    m_pResources.reset();
    const int nCode = CWinApp::ExitInstance();
    return m_bStartFailed && nCode == 0 ? 1 : nCode;
}

BOOL CTvWinApp::LoadLanguage() { return LoadResourceLibrary(GetLanguageSetting()); }

BOOL CTvWinApp::LoadResourceLibrary(int nLanguage) {
    if (nLanguage == m_nLanguage && m_pResources) return TRUE;
    // The new resources are read before the ones in use are let go, so a script that cannot
    // be read leaves the program with working resources.
    auto script = std::make_shared<CResourceScript>();
    const char* name = nLanguage == kLanguageJapanese ? "Orvane_jpn.rc" : "Orvane_eng.rc";
    if (!script->Load(PathJoin(AfxGetResourceFolder(), name))) {
        AfxMessageBox(kResourceLoadFailed, MB_OK);
        return FALSE;
    }
    m_nLanguage = nLanguage;
    m_pResources = script;
    AfxSetResourceScript(std::move(script));
    ReloadTemplateResources();
    if (CWnd* pMain = m_pMainWnd; pMain && pMain->GetSafeHwnd()) pMain->SendMessage(kMsgLanguageChangedToFrame, 0, 0);
    SetLanguageSetting(nLanguage);
    return TRUE;
}

CDocTemplate* CTvWinApp::FindDocTemplate(LPCTSTR lpszDocName) {
    if (!lpszDocName) return nullptr;
    for (POSITION pos = GetFirstDocTemplatePosition(); pos;) {
        CDocTemplate* pTemplate = GetNextDocTemplate(pos);
        CString name;
        pTemplate->GetDocString(name, CDocTemplate::docName);
        if (name == lpszDocName) return pTemplate;
    }
    return nullptr;
}

CDocTemplate* CTvWinApp::FindDocTemplateById(UINT nIDString) {
    CString full;
    if (!full.LoadString(nIDString)) return nullptr;
    CString name;
    AfxExtractSubString(name, full, 1);
    return FindDocTemplate(name);
}

void CTvWinApp::ReloadTemplateResources() {
    for (POSITION pos = GetFirstDocTemplatePosition(); pos;) {
        auto* pTemplate = dynamic_cast<CTvMultiDocTemplate*>(GetNextDocTemplate(pos));
        if (!pTemplate) continue;
        if (pTemplate->m_hMenuShared) ::DestroyMenu(pTemplate->m_hMenuShared);
        pTemplate->m_hMenuShared = nullptr;
        pTemplate->m_hAccelTable = nullptr;
        pTemplate->m_strDocStrings.Empty();
        pTemplate->LoadTemplate();
    }
    for (POSITION pos = GetFirstDocTemplatePosition(); pos;) UpdateTemplateFrames(GetNextDocTemplate(pos));
}

void CTvWinApp::UpdateTemplateFrames(CDocTemplate* pTemplate) {
    auto* pMulti = dynamic_cast<CMultiDocTemplate*>(pTemplate);
    for (POSITION pos = pTemplate->GetFirstDocPosition(); pos;) {
        CDocument* pDoc = pTemplate->GetNextDoc(pos);
        POSITION vpos = pDoc->GetFirstViewPosition();
        CView* pView = vpos ? pDoc->GetNextView(vpos) : nullptr;
        CFrameWnd* pFrame = pView ? pView->GetParentFrame() : nullptr;
        if (!pFrame) continue;
        if (auto* pChild = dynamic_cast<CMDIChildWnd*>(pFrame); pChild && pMulti)
            pChild->SetHandles(pMulti->m_hMenuShared, pMulti->m_hAccelTable);
        pFrame->SendMessage(kMsgLanguageChangedToFrame, 0, 0);
    }
}

// ---- CTvMSDIWinApp ----------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CTvMSDIWinApp, CTvWinApp)
    ON_COMMAND(ID_FILE_NEW, &CTvMSDIWinApp::OnFileNew)
    ON_COMMAND(ID_FILE_OPEN, &CTvMSDIWinApp::OnFileOpen)
    ON_COMMAND(ID_FILE_PRINT_SETUP, &CTvMSDIWinApp::OnFilePrintSetup)
    ON_COMMAND_EX_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE16, &CTvMSDIWinApp::OnOpenRecentFile)
END_MESSAGE_MAP()

CTvMSDIWinApp::CTvMSDIWinApp(BOOL bMakeVisible, LPCTSTR lpszAppName)
    : CTvWinApp(lpszAppName), m_bMakeVisible(bMakeVisible) {}
CTvMSDIWinApp::~CTvMSDIWinApp() = default;

CDocTemplate* CTvMSDIWinApp::GetFirstTemplate() const {
    POSITION pos = GetFirstDocTemplatePosition();
    return pos ? GetNextDocTemplate(pos) : nullptr;
}

CDocument* CTvMSDIWinApp::GetFirstDocument() const {
    CDocTemplate* pTemplate = GetFirstTemplate();
    if (!pTemplate) return nullptr;
    POSITION pos = pTemplate->GetFirstDocPosition();
    return pos ? pTemplate->GetNextDoc(pos) : nullptr;
}

CDocument* CTvMSDIWinApp::OpenDocumentFile(LPCTSTR lpszFileName) {
    CDocTemplate* pTemplate = GetFirstTemplate();
    if (!pTemplate) {
        AfxMessageBox(AFX_IDP_FAILED_TO_OPEN_DOC, MB_OK | MB_ICONEXCLAMATION);
        return nullptr;
    }
    if (CloseMainDocument())
        pTemplate->OpenDocumentFile(lpszFileName && *lpszFileName ? lpszFileName : nullptr, m_bMakeVisible);
    return GetFirstDocument();
}

BOOL CTvMSDIWinApp::CloseMainDocument() {
    if (!SaveAllModified()) return FALSE;
    CDocTemplate* pTemplate = GetFirstTemplate();
    if (!pTemplate) return TRUE;
    if (CDocument* pDoc = GetFirstDocument()) pDoc->OnCloseDocument();
    if (auto* pMulti = dynamic_cast<CMultiDocTemplate*>(pTemplate)) pMulti->m_nUntitledCount = 0;
    return TRUE;
}

CDocTemplate* CTvMSDIWinApp::FindTemplateByViewClass(CRuntimeClass* pViewClass) {
    if (!pViewClass) return nullptr;
    for (POSITION pos = GetFirstDocTemplatePosition(); pos;) {
        CDocTemplate* pTemplate = GetNextDocTemplate(pos);
        if (pTemplate->m_pViewClass == pViewClass) return pTemplate;
    }
    return nullptr;
}

CDocTemplate* CTvMSDIWinApp::FindTemplateOfView(CObject* pObject) {
    if (!pObject) return nullptr;
    for (POSITION pos = GetFirstDocTemplatePosition(); pos;) {
        CDocTemplate* pTemplate = GetNextDocTemplate(pos);
        if (pTemplate->m_pViewClass && pObject->IsKindOf(pTemplate->m_pViewClass)) return pTemplate;
    }
    return nullptr;
}

CFrameWnd* CTvMSDIWinApp::OpenView(CRuntimeClass* pViewClass, CDocument* pDoc) {
    CDocTemplate* pTemplate = FindTemplateByViewClass(pViewClass);
    if (!pTemplate) return nullptr;
    CFrameWnd* pFrame = pTemplate->CreateNewFrame(pDoc, nullptr);
    if (!pFrame) return nullptr;
    pTemplate->InitialUpdateFrame(pFrame, pDoc, TRUE);
    CString title;
    pTemplate->GetDocString(title, CDocTemplate::windowTitle);
    pFrame->SetWindowText(title);
    return pFrame;
}

CDocument* CTvMSDIWinApp::GetActiveDocument() {
    auto* pMain = dynamic_cast<CMDIFrameWnd*>(static_cast<CWnd*>(m_pMainWnd));
    CMDIChildWnd* pChild = pMain ? pMain->MDIGetActive() : nullptr;
    return pChild ? pChild->GetActiveDocument() : nullptr;
}

CView* CTvMSDIWinApp::FindViewInActiveDocument(CRuntimeClass* pViewClass) {
    CDocument* pDoc = GetActiveDocument();
    if (!pDoc || !pViewClass) return nullptr;
    for (POSITION pos = pDoc->GetFirstViewPosition(); pos;) {
        CView* pView = pDoc->GetNextView(pos);
        if (pView->IsKindOf(pViewClass)) return pView;
    }
    return nullptr;
}

CFrameWnd* CTvMSDIWinApp::ActivateView(CRuntimeClass* pViewClass, CDocument* pDoc) {
    if (pDoc) {
        // The view is looked for in the active child's document, not in pDoc.
        if (CView* pView = FindViewInActiveDocument(pViewClass)) {
            if (CFrameWnd* pFrame = pView->GetParentFrame()) pFrame->ActivateFrame(-1);
            return nullptr;
        }
    }
    return OpenView(pViewClass, pDoc);
}

void CTvMSDIWinApp::OnFileNew() { OpenDocumentFile(nullptr); }

void CTvMSDIWinApp::OnFileOpen() {
    CString name;
    if (!DoPromptFileName(name, AFX_IDS_OPENFILE, OFN_HIDEREADONLY | OFN_CREATEPROMPT, TRUE, nullptr)) return;
    OpenDocumentFile(name);
}

void CTvMSDIWinApp::OnFilePrintSetup() { CWinApp::OnFilePrintSetup(); }

BOOL CTvMSDIWinApp::OnOpenRecentFile(UINT nID) {
    // A cancelled close consumes the command: nothing opens.
    if (!CloseMainDocument()) return TRUE;
    return CWinApp::OnOpenRecentFile(nID);
}
