// CHSEACntrDoc: the document of a container window ("DocCntr" template): the embedded document
// of a container element (one item), stored in the container file (".hdc"). Saving records the
// file in the element; closing tells the element that its window is gone.
#pragma once

#include "app/ProjectWindowDoc.h"
#include "platform/ui/OleDocument.h"

class CHSEADocCntr;

class CHSEACntrDoc : public COleDocument, public IProjectWindowDoc {
    DECLARE_DYNCREATE(CHSEACntrDoc)
public:
    CHSEACntrDoc();
    ~CHSEACntrDoc() override;

    COrvaneDoc* GetProjectDoc() const { return m_pProjectDoc; }
    CHSEADocCntr* GetElement() const { return m_pElement; }

    // ---- IProjectWindowDoc --------------------------------------------------------------------
    // Set only for a new container; null for one opened from its file.
    void SetProjectDoc(COrvaneDoc* pDoc) override { m_pProjectDoc = pDoc; }
    // The container element; other objects are not taken.
    void SetElement(CObject* pElement) override;
    // The first view shows the item.
    void ShowNewItem(COleClientItem* pItem) override;

    BOOL OnNewDocument() override;
    void Serialize(CArchive& ar) override;
    // Once the file is written the element takes its path (a failed save leaves the element).
    BOOL OnSaveDocument(LPCTSTR lpszPathName) override;
    void OnCloseDocument() override;

protected:
    COrvaneDoc* m_pProjectDoc = nullptr;
    CHSEADocCntr* m_pElement = nullptr;
};
