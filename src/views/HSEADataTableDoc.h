// CHSEADataTableDoc: the document of a data table window ("DataTable" template): the table
// element it shows (the window's title is the element's name, " - " and its parent's name), the
// display mode and the project's options. Closing the window tells the element.
#pragma once

#include "app/ProjectWindowDoc.h"
#include "platform/ui/Document.h"

class CHSEATableData;

class CHSEADataTableDoc : public CDocument, public IProjectWindowDoc {
    DECLARE_DYNCREATE(CHSEADataTableDoc)
public:
    CHSEADataTableDoc();
    ~CHSEADataTableDoc() override;

    COrvaneDoc* GetProjectDoc() const { return m_pProjectDoc; }
    CHSEATableData* GetTableData() const { return m_pElement; }
    int GetDisplayMode() const { return m_nDisplayMode; }
    CHSEAOptions* GetOptions() const { return m_pOptions; }

    // ---- IProjectWindowDoc --------------------------------------------------------------------
    void SetProjectDoc(COrvaneDoc* pDoc) override { m_pProjectDoc = pDoc; }
    // The table element (other objects are not taken); the title follows it.
    void SetElement(CObject* pElement) override;
    void SetDisplayMode(int nMode) override { m_nDisplayMode = nMode; }
    void SetOptions(CHSEAOptions* pOptions) override { m_pOptions = pOptions; }

    // The table is the project's: nothing to save here.
    BOOL IsModified() override { return FALSE; }
    void OnCloseDocument() override;

protected:
    COrvaneDoc* m_pProjectDoc = nullptr;
    CHSEATableData* m_pElement = nullptr;
    int m_nDisplayMode = 0;
    CHSEAOptions* m_pOptions = nullptr;
};
