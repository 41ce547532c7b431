// CHSEATextPadDoc: the document of a text pad window ("TextPad" template). The text is the
// element's, stored with the project, so the document itself stores nothing and is never
// modified: closing the window never asks. Open (57601) reads a text file into the text pad,
// Save and Save As (57603, 57604) write the text to a text file; a file that cannot be written
// is reported. The project document is marked modified when the text changes.
#pragma once

#include "app/ProjectWindowDoc.h"
#include "platform/ui/Document.h"

class CHSEATextPad;

class CHSEATextPadDoc : public CDocument, public IProjectWindowDoc {
    DECLARE_DYNCREATE(CHSEATextPadDoc)
public:
    CHSEATextPadDoc();
    ~CHSEATextPadDoc() override;

    COrvaneDoc* GetProjectDoc() const { return m_pProjectDoc; }
    CHSEATextPad* GetTextPad() const { return m_pElement; }

    // ---- IProjectWindowDoc --------------------------------------------------------------------
    void SetProjectDoc(COrvaneDoc* pDoc) override { m_pProjectDoc = pDoc; }
    // The text pad element (other objects are not taken); the title becomes its name.
    void SetElement(CObject* pElement) override;

    // The path becomes the title too; the recent-file list is not touched.
    void SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU = TRUE) override;
    BOOL IsModified() override { return FALSE; }
    void OnCloseDocument() override;
    void Serialize(CArchive& ar) override;
    // Writes the text to a file the user chooses (the title as its name); TRUE when written.
    BOOL DoFileSave() override;
    // Every save writes the text file: to the path, or to one the user chooses.
    BOOL DoSave(LPCTSTR lpszPathName, BOOL bReplace = TRUE) override;
    // The text changed: the project document is marked modified.
    void OnTextEdited();

    // Reads the file into the text pad (its text replaced); FALSE when it cannot be read.
    BOOL ImportText(LPCTSTR lpszPathName);
    // Writes the text to the file; a failure is reported. TRUE when written.
    BOOL ExportText(LPCTSTR lpszPathName);

protected:
    afx_msg void OnFileOpen();
    afx_msg void OnFileSave();
    afx_msg void OnFileSaveAs();

    COrvaneDoc* m_pProjectDoc = nullptr;
    CHSEATextPad* m_pElement = nullptr;

    DECLARE_MESSAGE_MAP()
};
