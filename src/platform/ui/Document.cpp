#include "platform/ui/Document.h"

#include <vector>

#include "platform/base/Archive.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/File.h"
#include "platform/base/Path.h"
#include "platform/resources/Resources.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/DocViewCore.h"
#include "platform/ui/DocViewDefs.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/UiHost.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"
#include "platform/base/StringTable.h"

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
    ON_COMMAND(ID_FILE_CLOSE, &CDocument::OnFileClose)
    ON_COMMAND(ID_FILE_SAVE, &CDocument::OnFileSave)
    ON_COMMAND(ID_FILE_SAVE_AS, &CDocument::OnFileSaveAs)
END_MESSAGE_MAP()

namespace kv_ui {

CString FormatStringOr(UINT nID, const char* pszFallback, const char* psz1) {
    CString format = LoadText(nID, pszFallback);
    CString out;
    LPCTSTR args[1] = {psz1 ? psz1 : ""};
    AfxFormatStrings(out, format, args, 1);
    return out;
}

} // namespace kv_ui

CDocument::CDocument() = default;

CDocument::~CDocument() {
    // Views still attached keep no pointer to a dead document.
    for (POSITION pos = m_viewList.GetHeadPosition(); pos;) {
        auto* pView = static_cast<CView*>(m_viewList.GetNext(pos));
        pView->m_pDocument = nullptr;
    }
    m_viewList.RemoveAll();
    if (m_pDocTemplate) m_pDocTemplate->RemoveDocument(this);
}

// ---- attributes ---------------------------------------------------------------------------------

void CDocument::SetTitle(LPCTSTR lpszTitle) {
    m_strTitle = lpszTitle ? lpszTitle : "";
    UpdateFrameCounts();
}

void CDocument::SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU) {
    // A document names its file by its full path, whatever folder the program runs in.
    m_strPathName = AfxFullPath(lpszPathName);
    SetTitle(GetFileName(m_strPathName));
    if (bAddToMRU && !m_strPathName.IsEmpty())
        if (CWinApp* pApp = AfxGetApp()) pApp->AddToRecentFileList(m_strPathName);
}

// ---- views --------------------------------------------------------------------------------------

void CDocument::AddView(CView* pView) {
    if (!pView || pView->m_pDocument == this) return;
    if (pView->m_pDocument) pView->m_pDocument->RemoveView(pView);
    m_viewList.AddTail(pView);
    pView->m_pDocument = this;
    OnChangedViewList();
}

void CDocument::RemoveView(CView* pView) {
    POSITION pos = m_viewList.Find(pView);
    if (!pos) return;
    m_viewList.RemoveAt(pos);
    pView->m_pDocument = nullptr;
    OnChangedViewList();
}

POSITION CDocument::GetFirstViewPosition() const { return m_viewList.GetHeadPosition(); }

CView* CDocument::GetNextView(POSITION& rPosition) const {
    return static_cast<CView*>(const_cast<CPtrList&>(m_viewList).GetNext(rPosition));
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint) {
    // A view may close views (or itself) while it updates: each one is asked while it still
    // belongs to the document.
    std::vector<CView*> views;
    for (POSITION pos = GetFirstViewPosition(); pos;) views.push_back(GetNextView(pos));
    for (CView* pView : views) {
        if (pView == pSender || !m_viewList.Find(pView)) continue;
        pView->OnUpdate(pSender, lHint, pHint);
    }
}

void CDocument::UpdateFrameCounts() {
    // The distinct visible frames, in view order.
    std::vector<CFrameWnd*> frames;
    for (POSITION pos = GetFirstViewPosition(); pos;) {
        CView* pView = GetNextView(pos);
        if (!pView->GetSafeHwnd() || !(pView->GetStyle() & WS_VISIBLE)) continue;
        CFrameWnd* pFrame = pView->GetParentFrame();
        if (!pFrame) continue;
        bool seen = false;
        for (CFrameWnd* f : frames) seen = seen || f == pFrame;
        if (!seen) frames.push_back(pFrame);
    }
    int n = 1;
    for (CFrameWnd* pFrame : frames) {
        pFrame->m_nWindow = frames.size() == 1 ? 0 : n++;
        pFrame->OnUpdateFrameTitle(TRUE);
    }
}

void CDocument::OnChangedViewList() {
    if (m_bAutoDelete && m_viewList.IsEmpty()) {
        OnCloseDocument();
        return;
    }
    UpdateFrameCounts();
}

// ---- operations ---------------------------------------------------------------------------------

void CDocument::DeleteContents() {}

BOOL CDocument::OnNewDocument() {
    DeleteContents();
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}

CFile* CDocument::GetFile(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
    auto* pFile = new CFile;
    if (!pFile->Open(lpszFileName, nOpenFlags, pError)) {
        delete pFile;
        return nullptr;
    }
    return pFile;
}

void CDocument::ReleaseFile(CFile* pFile, BOOL bAbort) {
    if (!pFile) return;
    if (bAbort)
        pFile->Abort();
    else
        pFile->Close();
    delete pFile;
}

BOOL CDocument::OnOpenDocument(LPCTSTR lpszPathName) {
    CFileException fe;
    CFile* pFile = GetFile(lpszPathName, CFile::modeRead | CFile::shareDenyWrite, &fe);
    if (!pFile) {
        ReportSaveLoadException(lpszPathName, &fe, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        return FALSE;
    }
    DeleteContents();
    SetModifiedFlag(TRUE);  // dirty while it is being read
    try {
        CWaitCursor wait;
        CArchive ar(pFile, CArchive::load | CArchive::bNoFlushOnDelete);
        ar.m_pDocument = this;
        Serialize(ar);
        ar.Close();
        ReleaseFile(pFile, FALSE);
    } catch (CException& e) {
        ReleaseFile(pFile, TRUE);
        DeleteContents();
        ReportSaveLoadException(lpszPathName, &e, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCTSTR lpszPathName) {
    // The archive is written in memory and then put in place at once: a failure on the way
    // leaves the old file whole.
    CMemFile mem(64 * 1024);
    try {
        CWaitCursor wait;
        CArchive ar(&mem, CArchive::store | CArchive::bNoFlushOnDelete);
        ar.m_pDocument = this;
        // The archive names the file it is written for (a memory file has no name).
        ar.m_strFileName = lpszPathName;
        Serialize(ar);
        ar.Close();
    } catch (CException& e) {
        ReportSaveLoadException(lpszPathName, &e, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
        return FALSE;
    }
    if (!WriteFileAtomically(lpszPathName, mem.GetData(), static_cast<std::size_t>(mem.GetLength()))) {
        CFileException fe(CFileException::OsErrorToException(errno), errno, lpszPathName);
        ReportSaveLoadException(lpszPathName, &fe, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::ReportSaveLoadException(LPCTSTR lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault) {
    if (e && e->IsKindOf(RUNTIME_CLASS(CUserException))) return;  // reported already
    UINT nIDP = nIDPDefault;
    const char* fallback = bSaving ? "Failed to save document %1." : "Failed to open document %1.";
    CString prompt;
    if (auto* pArch = dynamic_cast<CArchiveException*>(e)) {
        switch (pArch->m_cause) {
        case CArchiveException::genericException:
            // Read: damage the reader found (a count or size the file cannot hold).
            if (bSaving) break;
            [[fallthrough]];
        case CArchiveException::badSchema:
        case CArchiveException::badClass:
        case CArchiveException::badIndex:
        case CArchiveException::endOfFile:
            nIDP = AFX_IDP_FILE_INVALID_FILE;
            fallback = "Unexpected file format in %1.";
            break;
        default: break;
        }
    } else if (auto* pFile = dynamic_cast<CFileException*>(e)) {
        switch (pFile->m_cause) {
        case CFileException::fileNotFound:
            nIDP = AFX_IDP_FILE_NOT_FOUND;
            fallback = "%1 was not found.";
            break;
        case CFileException::badPath:
            nIDP = AFX_IDP_FILE_BAD_PATH;
            fallback = "%1 contains an invalid path.";
            break;
        case CFileException::accessDenied:
            nIDP = AFX_IDP_FILE_ACCESS_DENIED;
            fallback = "%1 cannot be accessed.";
            break;
        case CFileException::sharingViolation:
            nIDP = AFX_IDP_FILE_SHARING;
            fallback = "%1 is in use by another program.";
            break;
        case CFileException::diskFull:
            nIDP = AFX_IDP_FILE_DISKFULL;
            fallback = "There is not enough room on the disk for %1.";
            break;
        default: break;
        }
    }
    CString name = lpszPathName && *lpszPathName ? GetFileName(lpszPathName) : m_strTitle;
    prompt = kv_ui::FormatStringOr(nIDP, fallback, name);
    AfxMessageBox(prompt, MB_ICONEXCLAMATION);
}

void CDocument::OnCloseDocument() {
    // The document must not delete itself while its frames are going.
    BOOL bAutoDelete = m_bAutoDelete;
    m_bAutoDelete = FALSE;
    while (!m_viewList.IsEmpty()) {
        auto* pView = static_cast<CView*>(m_viewList.GetHead());
        CFrameWnd* pFrame = pView->GetParentFrame();
        if (pFrame) {
            PreCloseFrame(pFrame);
            pFrame->DestroyWindow();
        }
        // A view without a frame, or one that outlived it, is only let go.
        if (m_viewList.Find(pView)) RemoveView(pView);
    }
    m_bAutoDelete = bAutoDelete;
    DeleteContents();
    if (m_bAutoDelete) delete this;
}

BOOL CDocument::CanCloseFrame(CFrameWnd* pFrameArg) {
    for (POSITION pos = GetFirstViewPosition(); pos;) {
        CView* pView = GetNextView(pos);
        CFrameWnd* pFrame = pView->GetParentFrame();
        if (pFrame && pFrame != pFrameArg) return TRUE;  // another frame still shows it
    }
    return SaveModified();
}

BOOL CDocument::SaveModified() {
    if (!IsModified()) return TRUE;
    CString name;
    if (m_strPathName.IsEmpty()) {
        name = m_strTitle;
        if (name.IsEmpty()) name = LoadText(AFX_IDS_UNTITLED, "Untitled");
    } else {
        name = GetFileName(m_strPathName);
    }
    CString prompt = kv_ui::FormatStringOr(AFX_IDP_ASK_TO_SAVE, "Save changes to %1?", name);
    switch (AfxMessageBox(prompt, MB_YESNOCANCEL, AFX_IDP_ASK_TO_SAVE)) {
    case IDCANCEL: return FALSE;
    case IDYES: return DoFileSave();
    default: return TRUE;
    }
}

void CDocument::PreCloseFrame(CFrameWnd*) {}

BOOL CDocument::DoFileSave() {
    if (m_strPathName.IsEmpty()) return DoSave(nullptr);
    CFileStatus st;
    bool readOnly = CFile::GetStatus(m_strPathName, st) && (st.m_attribute & CFile::readOnly);
    return DoSave(readOnly ? nullptr : m_strPathName.GetString());
}

BOOL CDocument::DoSave(LPCTSTR lpszPathName, BOOL bReplace) {
    CString newName = lpszPathName ? lpszPathName : "";
    if (newName.IsEmpty()) {
        newName = m_strPathName;
        if (bReplace && newName.IsEmpty()) {
            // A name made from the title, without characters a file name cannot hold.
            newName = m_strTitle;
            for (const char* bad = "/\\:*?\"<>|"; *bad; ++bad) newName.Remove(*bad);
            newName.Trim();
            CString ext;
            if (m_pDocTemplate && m_pDocTemplate->GetDocString(ext, CDocTemplate::filterExt) && !ext.IsEmpty()) {
                int semi = ext.Find(';');
                if (semi >= 0) ext = ext.Left(semi);
                newName += ext;
            }
        }
        CWinApp* pApp = AfxGetApp();
        if (!pApp ||
            !pApp->DoPromptFileName(newName, bReplace ? AFX_IDS_SAVEFILE : AFX_IDS_SAVEFILECOPY,
                                    OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, FALSE, m_pDocTemplate))
            return FALSE;
    }
    CWaitCursor wait;
    if (!OnSaveDocument(newName)) return FALSE;
    if (bReplace) SetPathName(newName);
    return TRUE;
}

void CDocument::OnFinalRelease() { OnCloseDocument(); }

BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    return m_pDocTemplate && m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CDocument::OnFileClose() {
    if (!SaveModified()) return;
    OnCloseDocument();
}

void CDocument::OnFileSave() { DoFileSave(); }

void CDocument::OnFileSaveAs() { DoSave(nullptr); }
