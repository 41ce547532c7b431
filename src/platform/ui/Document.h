// CDocument: the data a set of views shows. A document belongs to its template, knows its views
// and tells them of changes (UpdateAllViews). New, open, save and close follow the class
// library: the file is read and written through a CArchive and Serialize; a modified document
// asks before it is closed (SaveModified, a message box through the host), and Save As asks for
// a name through the host's file dialog.
//
// Saving writes the whole archive first and then replaces the file in one step, so a failed
// save leaves the old file as it was.
#pragma once

#include "platform/base/CmdTarget.h"
#include "platform/base/Collections.h"
#include "platform/base/String.h"
#include "platform/ui/MsgMap.h"

class CDocTemplate;
class CView;
class CFrameWnd;
class CFile;
class CFileException;
class CException;

class CDocument : public CCmdTarget {
    DECLARE_DYNAMIC(CDocument)
public:
    CDocument();
    // Detaches the views that are left and leaves the template's list.
    ~CDocument() override;

    // ---- attributes --------------------------------------------------------------------------
    const CString& GetTitle() const { return m_strTitle; }
    // Sets the title and the titles of the frames that show the document.
    virtual void SetTitle(LPCTSTR lpszTitle);
    const CString& GetPathName() const { return m_strPathName; }
    // Sets the full path; the title becomes the file name. With bAddToMRU the path goes to the
    // application's recent-file list.
    virtual void SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU = TRUE);
    void ClearPathName() { m_strPathName.Empty(); }
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
    virtual BOOL IsModified() { return m_bModified; }
    virtual void SetModifiedFlag(BOOL bModified = TRUE) { m_bModified = bModified; }

    // ---- views -------------------------------------------------------------------------------
    void AddView(CView* pView);
    // Removes the view; the last view leaving closes an auto-delete document.
    void RemoveView(CView* pView);
    virtual POSITION GetFirstViewPosition() const;
    virtual CView* GetNextView(POSITION& rPosition) const;
    // Calls OnUpdate(pSender, lHint, pHint) of every view but pSender, in the order the views
    // were added.
    void UpdateAllViews(CView* pSender, LPARAM lHint = 0L, CObject* pHint = nullptr);
    // Numbers the frames that show the document (":1", ":2" in their titles) when there are
    // several, and updates their titles.
    virtual void UpdateFrameCounts();

    // ---- operations --------------------------------------------------------------------------
    virtual void DeleteContents();
    virtual BOOL OnNewDocument();
    virtual BOOL OnOpenDocument(LPCTSTR lpszPathName);
    virtual BOOL OnSaveDocument(LPCTSTR lpszPathName);
    // Destroys the frames of the views, empties the document and deletes it when it is an
    // auto-delete document.
    virtual void OnCloseDocument();
    virtual void ReportSaveLoadException(LPCTSTR lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault);
    virtual CFile* GetFile(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError);
    virtual void ReleaseFile(CFile* pFile, BOOL bAbort);

    // TRUE when the frame may close: another frame still shows the document, or the user
    // agreed (SaveModified).
    virtual BOOL CanCloseFrame(CFrameWnd* pFrame);
    // Asks whether to save a modified document: Yes saves (FALSE when saving failed), No
    // keeps going, Cancel returns FALSE.
    virtual BOOL SaveModified();
    virtual void PreCloseFrame(CFrameWnd* pFrame);
    // Saves under lpszPathName; without a name, asks for one (Save As). bReplace makes the new
    // name the document's path.
    virtual BOOL DoSave(LPCTSTR lpszPathName, BOOL bReplace = TRUE);
    // Save: Save As for a document without a path or with a read-only file.
    virtual BOOL DoFileSave();

    virtual void OnChangedViewList();
    // The last automation reference gone: the document closes.
    void OnFinalRelease() override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    BOOL m_bAutoDelete = TRUE;  // deleted when its last view goes
    BOOL m_bEmbedded = FALSE;   // opened without a visible frame

protected:
    afx_msg void OnFileClose();
    afx_msg void OnFileSave();
    afx_msg void OnFileSaveAs();

    CString m_strTitle;
    CString m_strPathName;
    CDocTemplate* m_pDocTemplate = nullptr;
    CPtrList m_viewList;
    BOOL m_bModified = FALSE;

    friend class CDocTemplate;
    friend class CMultiDocTemplate;

    DECLARE_MESSAGE_MAP()
};
