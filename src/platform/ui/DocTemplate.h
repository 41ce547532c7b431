// Document templates: what binds a document class to its frame and view classes and to the
// resources of one id (the document string, the frame's menu and accelerators). The document
// string is the string resource of the template's id, in newline-separated fields: window
// title, document name (the name templates are found by), name for File New, filter text,
// filter extension, file type id and file type name.
//
// CMultiDocTemplate keeps any number of documents, each in its own MDI child frames.
#pragma once

#include "platform/base/CmdTarget.h"
#include "platform/base/Collections.h"
#include "platform/base/String.h"
#include "platform/ui/MsgMap.h"
#include "platform/ui/UiTypes.h"

class CDocument;
class CFrameWnd;

// Field iSubString (0-based) of a text whose fields are separated by chSep; FALSE when the
// text has fewer fields (rString is then empty).
BOOL AfxExtractSubString(CString& rString, LPCTSTR lpszFullString, int iSubString, char chSep = '\n');

class CDocTemplate : public CCmdTarget {
    DECLARE_DYNAMIC(CDocTemplate)
public:
    enum DocStringIndex {
        windowTitle,
        docName,
        fileNewName,
        filterName,
        filterExt,
        regFileTypeId,
        regFileTypeName,
    };
    enum Confidence {
        noAttempt,
        maybeAttemptForeign,
        maybeAttemptNative,
        yesAttemptForeign,
        yesAttemptNative,
        yesAlreadyOpen,
    };

    ~CDocTemplate() override;

    // Loads the document string (and, for multi-document templates, the shared menu and
    // accelerators) from the resources of the template's id, where not loaded yet.
    virtual void LoadTemplate();
    // FALSE when the field is empty or missing.
    virtual BOOL GetDocString(CString& rString, enum DocStringIndex index) const;
    UINT GetResourceID() const { return m_nIDResource; }

    // ---- documents ---------------------------------------------------------------------------
    virtual void AddDocument(CDocument* pDoc);
    virtual void RemoveDocument(CDocument* pDoc);
    virtual POSITION GetFirstDocPosition() const = 0;
    virtual CDocument* GetNextDoc(POSITION& rPos) const = 0;
    // A new document of the template's class, added to the template; null on failure.
    virtual CDocument* CreateNewDocument();
    // A new frame (with its view) for pDoc, loaded from the template's resources; pOther is
    // the frame it is modelled on (may be null). Null when the frame could not be made.
    virtual CFrameWnd* CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther);
    // Sends the views their first update and shows the frame when bMakeVisible.
    virtual void InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible = TRUE);
    // Opens a file (or, with null, a new document) in a new frame; the document, or null when
    // it could not be made or read (the reason was shown).
    virtual CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) = 0;
    virtual void SetDefaultTitle(CDocument* pDocument) = 0;
    virtual Confidence MatchDocType(LPCTSTR lpszPathName, CDocument*& rpDocMatch);
    virtual BOOL SaveAllModified();
    virtual void CloseAllDocuments(BOOL bEndSession);

    // The classes and id given at construction (read by the application's template lookups).
    UINT m_nIDResource;
    CRuntimeClass* m_pDocClass;
    CRuntimeClass* m_pFrameClass;
    CRuntimeClass* m_pViewClass;
    CString m_strDocStrings;

protected:
    CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass);
};

class CMultiDocTemplate : public CDocTemplate {
    DECLARE_DYNAMIC(CMultiDocTemplate)
public:
    CMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                      CRuntimeClass* pViewClass);
    // Destroys the shared menu and the documents still open.
    ~CMultiDocTemplate() override;

    void LoadTemplate() override;
    void AddDocument(CDocument* pDoc) override;
    void RemoveDocument(CDocument* pDoc) override;
    POSITION GetFirstDocPosition() const override;
    CDocument* GetNextDoc(POSITION& rPos) const override;
    CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) override;
    // The document name followed by the next untitled number ("KELVOR1").
    void SetDefaultTitle(CDocument* pDocument) override;

    HMENU m_hMenuShared = nullptr;  // the menu of the frames of this template
    HACCEL m_hAccelTable = nullptr;
    CPtrList m_docList;
    UINT m_nUntitledCount = 0;      // untitled documents made so far (the next is +1)
};
