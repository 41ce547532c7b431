/*
 * Builds documents together with their frames and views from runtime classes, and lists the open
 * documents of a template. OpenDocumentFile drives the path: the document is created and listed, a
 * frame is loaded around it, the document is initialised or read, and the views get their first
 * update last. The base class walks documents through GetFirstDocPosition and GetNextDoc, which
 * the multi-document class backs with m_docList. Titles and file matching read m_strDocStrings, so
 * LoadTemplate has to fill it first; while it is empty, titles use the untitled text and no
 * extension matches.
 */
#include "platform/ui/DocTemplate.h"

#include <cstring>
#include <vector>

#include "platform/base/Path.h"
#include "platform/ui/DocViewCore.h"
#include "platform/ui/DocViewDefs.h"
#include "platform/ui/Document.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/Menu.h"
#include "platform/ui/UiHost.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"
#include "platform/base/StringTable.h"

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)

BOOL AfxExtractSubString(CString& rString, LPCTSTR lpszFullString, int iSubString, char chSep) {
    rString.Empty();
    if (!lpszFullString || iSubString < 0) return FALSE;
    const char* p = lpszFullString;
    // Each pass skips one field. With "A\nB", index 1 stops at "B" and index 2 returns FALSE; with
    // "A\n", index 1 exists but is empty, so the result is TRUE.
    for (; iSubString > 0; --iSubString) {
        const char* sep = std::strchr(p, chSep);
        if (!sep) return FALSE;
        p = sep + 1;
    }
    const char* end = std::strchr(p, chSep);
    rString = end ? CString(p, static_cast<int>(end - p)) : CString(p);
    return TRUE;
}

// ---- CDocTemplate -------------------------------------------------------------------------------

CDocTemplate::CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                           CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource), m_pDocClass(pDocClass), m_pFrameClass(pFrameClass), m_pViewClass(pViewClass) {}

CDocTemplate::~CDocTemplate() = default;

void CDocTemplate::LoadTemplate() {
    // An empty string doubles as the "not loaded" mark, so a load that yielded nothing is tried
    // again on the next call.
    if (m_strDocStrings.IsEmpty() && m_nIDResource != 0) m_strDocStrings.LoadString(m_nIDResource);
}

// The enum value is used directly as the field number (docName is 1, filterExt is 4), so the enum
// must keep the order of the fields in the resource string.
BOOL CDocTemplate::GetDocString(CString& rString, enum DocStringIndex index) const {
    return AfxExtractSubString(rString, m_strDocStrings, static_cast<int>(index)) && !rString.IsEmpty();
}

void CDocTemplate::AddDocument(CDocument* pDoc) { pDoc->m_pDocTemplate = this; }

void CDocTemplate::RemoveDocument(CDocument* pDoc) { pDoc->m_pDocTemplate = nullptr; }

CDocument* CDocTemplate::CreateNewDocument() {
    if (!m_pDocClass) return nullptr;
    CObject* pObject = m_pDocClass->CreateObject();
    auto* pDocument = dynamic_cast<CDocument*>(pObject);
    // The cast also gives null when CreateObject did, and deleting null does nothing, so one
    // branch covers both failures.
    if (!pDocument) {
        delete pObject;
        return nullptr;
    }
    // The call is virtual, so a multi-document template also lists the document here, before it
    // has a frame.
    AddDocument(pDocument);
    return pDocument;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther) {
    if (!m_pFrameClass) return nullptr;
    // The context is a local whose address goes to LoadFrame; nothing may keep that pointer after
    // the call.
    CCreateContext context;
    context.m_pCurrentFrame = pOther;
    context.m_pCurrentDoc = pDoc;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;
    CObject* pObject = m_pFrameClass->CreateObject();
    auto* pFrame = dynamic_cast<CFrameWnd*>(pObject);
    if (!pFrame) {
        delete pObject;
        return nullptr;
    }
    if (!pFrame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context)) {
        // A frame whose window was made deleted itself when the window went; one that never
        // got a window is still ours.
        if (kv_ui::IsLiveFrame(pFrame) && !pFrame->GetSafeHwnd()) delete pFrame;
        return nullptr;
    }
    return pFrame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible) {
    pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

// An open document with the same path wins over an extension match. The path is compared as given,
// so callers must pass it in the form that SetPathName stored. The weakest answer is
// yesAttemptForeign.
CDocTemplate::Confidence CDocTemplate::MatchDocType(LPCTSTR lpszPathName, CDocument*& rpDocMatch) {
    rpDocMatch = nullptr;
    CString path = lpszPathName ? lpszPathName : "";
    for (POSITION pos = GetFirstDocPosition(); pos;) {
        CDocument* pDoc = GetNextDoc(pos);
        // Untitled documents have an empty path; without the first test a null or empty path would
        // match one of them.
        if (!pDoc->GetPathName().IsEmpty() && pDoc->GetPathName() == path) {
            rpDocMatch = pDoc;
            return yesAlreadyOpen;
        }
    }
    CString ext;
    if (GetDocString(ext, filterExt)) {
        // The extension may list several patterns ("*.a;*.b" or ".a;.b").
        int start = 0;
        // For "*.a;*.b" the tokens become ".a" and ".b" once the star is cut. A bare "*" becomes
        // empty and is skipped, so it does not make a file native.
        for (CString one = ext.Tokenize(";", start); !one.IsEmpty(); one = ext.Tokenize(";", start)) {
            one.Trim();
            one.TrimLeft('*');
            if (!one.IsEmpty() && HasFileExtension(path, one)) return yesAttemptNative;
        }
    }
    return yesAttemptForeign;
}

BOOL CDocTemplate::SaveAllModified() {
    for (POSITION pos = GetFirstDocPosition(); pos;) {
        CDocument* pDoc = GetNextDoc(pos);
        // The first refusal ends the walk; documents handled before it are not rolled back.
        if (!pDoc->SaveModified()) return FALSE;
    }
    return TRUE;
}

void CDocTemplate::CloseAllDocuments(BOOL) {
    // Closing deletes documents: take the list first, and close each one still here.
    std::vector<CDocument*> docs;
    for (POSITION pos = GetFirstDocPosition(); pos;) docs.push_back(GetNextDoc(pos));
    for (CDocument* pDoc : docs) {
        bool stillHere = false;
        // pDoc may already be deleted by an earlier close, so it is compared as a pointer and used
        // only once the live list still holds it.
        for (POSITION pos = GetFirstDocPosition(); pos && !stillHere;) stillHere = GetNextDoc(pos) == pDoc;
        if (stillHere) pDoc->OnCloseDocument();
    }
}

// ---- CMultiDocTemplate --------------------------------------------------------------------------

CMultiDocTemplate::CMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                     CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass) {}

CMultiDocTemplate::~CMultiDocTemplate() {
    // Documents that outlive their template no longer point at it.
    for (POSITION pos = m_docList.GetHeadPosition(); pos;)
        static_cast<CDocument*>(m_docList.GetNext(pos))->m_pDocTemplate = nullptr;
    m_docList.RemoveAll();
    if (m_hMenuShared) ::DestroyMenu(m_hMenuShared);
    if (m_hAccelTable) ::DestroyAcceleratorTable(m_hAccelTable);
}

void CMultiDocTemplate::LoadTemplate() {
    CDocTemplate::LoadTemplate();
    if (m_nIDResource != 0 && !m_hMenuShared) {
        CMenu menu;
        // Detach moves the handle to the template; otherwise the local CMenu would destroy the
        // menu on leaving the block.
        if (menu.LoadMenu(m_nIDResource)) m_hMenuShared = menu.Detach();
        m_hAccelTable = ::LoadAccelerators(m_nIDResource);
    }
}

void CMultiDocTemplate::AddDocument(CDocument* pDoc) {
    CDocTemplate::AddDocument(pDoc);
    // There is no check for duplicates, so a document must be added once: RemoveDocument takes out
    // a single entry.
    m_docList.AddTail(pDoc);
}

void CMultiDocTemplate::RemoveDocument(CDocument* pDoc) {
    CDocTemplate::RemoveDocument(pDoc);
    if (POSITION pos = m_docList.Find(pDoc)) m_docList.RemoveAt(pos);
}

POSITION CMultiDocTemplate::GetFirstDocPosition() const { return m_docList.GetHeadPosition(); }

CDocument* CMultiDocTemplate::GetNextDoc(POSITION& rPos) const {
    // The cast only gets past the non-const GetNext; the list is unchanged. rPos must not be null
    // on entry and becomes null after the last document.
    return static_cast<CDocument*>(const_cast<CPtrList&>(m_docList).GetNext(rPos));
}

void CMultiDocTemplate::SetDefaultTitle(CDocument* pDocument) {
    CString name;
    if (!GetDocString(name, docName)) name = LoadText(AFX_IDS_UNTITLED, "Untitled");
    CString title;
    // The counter is read but not advanced here. OpenDocumentFile raises it once OnNewDocument
    // succeeds, so a failed attempt leaves its number for the next document.
    title.Format("%s%u", name.GetString(), m_nUntitledCount + 1);
    pDocument->SetTitle(title);
}

CDocument* CMultiDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible) {
    CDocument* pDocument = CreateNewDocument();
    if (!pDocument) {
        AfxMessageBox(LoadText(AFX_IDP_FAILED_TO_CREATE_DOC, "Failed to create empty document."));
        return nullptr;
    }
    // The document must survive a frame that fails half-way.
    BOOL bAutoDelete = pDocument->m_bAutoDelete;
    // With auto-delete on, views leaving a failed frame could delete the document, and the delete
    // below would then free it twice.
    pDocument->m_bAutoDelete = FALSE;
    CFrameWnd* pFrame = CreateNewFrame(pDocument, nullptr);
    pDocument->m_bAutoDelete = bAutoDelete;
    if (!pFrame) {
        AfxMessageBox(LoadText(AFX_IDP_FAILED_TO_CREATE_DOC, "Failed to create empty document."));
        delete pDocument;
        return nullptr;
    }
    // On failure the frame goes with its views; the last view leaving closes the document
    // (a frame without views leaves it to us). A frame closed while the document was read (the
    // program ended while a box was up) has taken the document with it.
    const HWND hFrame = pFrame->GetSafeHwnd();
    // hasViews is read before DestroyWindow because the document may be gone afterwards. The
    // window handle is tested first, since pFrame and pDocument may both dangle by then.
    auto fail = [&]() -> CDocument* {
        if (!::IsWindow(hFrame)) return nullptr;
        bool hasViews = pDocument->GetFirstViewPosition() != nullptr;
        pFrame->DestroyWindow();
        if (!hasViews) delete pDocument;
        return nullptr;
    };
    if (!lpszPathName) {
        SetDefaultTitle(pDocument);
        if (!bMakeVisible) pDocument->m_bEmbedded = TRUE;
        if (!pDocument->OnNewDocument()) return fail();
        ++m_nUntitledCount;
    } else {
        CWaitCursor wait;
        if (!pDocument->OnOpenDocument(lpszPathName)) return fail();
    }
    // Loading can also succeed after the frame was closed, so the handle is checked again before
    // either pointer is used.
    if (!::IsWindow(hFrame)) return nullptr;
    // Set after a successful read; this is the path MatchDocType later compares with.
    if (lpszPathName) pDocument->SetPathName(lpszPathName);
    InitialUpdateFrame(pFrame, pDocument, bMakeVisible);
    return pDocument;
}
