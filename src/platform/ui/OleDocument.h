// The container side of document embedding. There is no object embedding on this platform: an
// embedded item is a file kept beside its container file (".hdc"), shown with its name and a
// document icon and opened with the desktop's handler for its type (AfxShellOpen). The item's
// application name is the kind of document its file type names. COleDocument keeps the items and
// stores them in its archive; COleInsertDialog picks the file that a new item embeds (a copy is
// made, so the container never changes the user's original).
//
// In-place activation does not exist here: an item is never in-place active, and the verbs that
// show or open it start the handler.
#pragma once

#include "platform/base/Collections.h"
#include "platform/ui/Document.h"
#include "platform/ui/UiTypes.h"

class COleDocument;
class CView;
class CWnd;

#define OLEIVERB_PRIMARY 0L
#define OLEIVERB_SHOW (-1L)
#define OLEIVERB_OPEN (-2L)
#define OLEIVERB_HIDE (-3L)
#define OLEMISC_INSIDEOUT 0x00000080

enum USERCLASSTYPE { USERCLASSTYPE_FULL = 1, USERCLASSTYPE_SHORT = 2, USERCLASSTYPE_APPNAME = 3 };
enum OLECLOSE { OLECLOSE_SAVEIFDIRTY = 0, OLECLOSE_NOSAVE = 1, OLECLOSE_PROMPTSAVE = 2 };
enum OLE_NOTIFICATION { OLE_CHANGED, OLE_SAVED, OLE_CLOSED, OLE_RENAMED, OLE_CHANGED_STATE, OLE_CHANGED_ASPECT };

// An item of a COleDocument; the document deletes the items it holds.
class CDocItem : public CCmdTarget {
    DECLARE_DYNAMIC(CDocItem)
public:
    ~CDocItem() override;
    COleDocument* GetDocument() const { return m_pDocument; }

protected:
    CDocItem() = default;
    COleDocument* m_pDocument = nullptr;
    friend class COleDocument;
};

class COleClientItem : public CDocItem {
    DECLARE_SERIAL(COleClientItem)
public:
    enum ItemState { emptyState, loadedState, openState, activeState, activeUIState };

    // Joins the container document when one is given.
    explicit COleClientItem(COleDocument* pContainerDoc = nullptr);
    ~COleClientItem() override;

    // Copies the file into the folder under a name that no entry of the folder has yet (the
    // file's own name, else "<title>~<n><ext>") and embeds the copy. FALSE when the source cannot
    // be read or the copy cannot be written (nothing is left behind).
    BOOL CreateFromFile(LPCTSTR lpszSourcePath, LPCTSTR lpszFolder);

    // The embedded file: its full path (empty for an empty item) and its name.
    CString GetFilePath() const;
    const CString& GetFileName() const { return m_strFileName; }
    // The kind of document the file holds ("Spreadsheet", "Document", ...), for every type of
    // name: the application name is a word that can stand in a file name.
    void GetUserType(USERCLASSTYPE nUserClassType, CString& rString) const;
    // The kind of document of a file extension ("ods", ".xlsx", ...).
    static CString UserTypeOfExtension(LPCTSTR lpszExtension);

    // OLEIVERB_SHOW opens the file with the desktop's handler the first time after the item was
    // made, loaded or closed; OLEIVERB_OPEN and OLEIVERB_PRIMARY open it every time; other verbs
    // do nothing. FALSE when the handler cannot be started.
    virtual BOOL DoVerb(LONG nVerb, CView* pView);
    // Back to the loaded state: the next OLEIVERB_SHOW opens the file again.
    void Close(OLECLOSE dwCloseOption = OLECLOSE_SAVEIFDIRTY);
    // Leaves the document; the copy the item made is removed when no saved container names it
    // yet. With bAutoDelete the item is deleted.
    void Delete(BOOL bAutoDelete = TRUE);
    UINT GetItemState() const { return m_nState; }
    BOOL IsInPlaceActive() const { return FALSE; }
    void Deactivate() {}
    DWORD GetMiscStatus() const { return 0; }

    // Notifications (the platform sends none of its own).
    virtual void OnChange(OLE_NOTIFICATION nCode, DWORD dwParam);
    virtual void OnActivate();
    virtual void OnDeactivateUI(BOOL bUndoable);
    virtual BOOL OnChangeItemPosition(const CRect& rectPos);

    // Stored form: the file's name (a plain name: the file lies beside the container file) and
    // the application name. A stored name with a folder part is refused.
    void Serialize(CArchive& ar) override;

protected:
    CString m_strFolder;
    CString m_strFileName;
    CString m_strUserType;
    UINT m_nState = emptyState;
    BOOL m_bOwnsCopy = FALSE;  // the copy was made here and no saved container names it yet
    BOOL m_bShown = FALSE;
};

class COleDocObjectItem : public COleClientItem {
    DECLARE_SERIAL(COleDocObjectItem)
public:
    explicit COleDocObjectItem(COleDocument* pContainerDoc = nullptr) : COleClientItem(pContainerDoc) {}
};

class COleDocument : public CDocument {
    DECLARE_DYNCREATE(COleDocument)
public:
    COleDocument();
    ~COleDocument() override;

    virtual void AddItem(CDocItem* pItem);
    virtual void RemoveItem(CDocItem* pItem);
    POSITION GetStartPosition() const { return m_docItemList.GetHeadPosition(); }
    CDocItem* GetNextItem(POSITION& pos) const;
    // The next item that is a COleClientItem (others are skipped); null at the end.
    COleClientItem* GetNextClientItem(POSITION& pos) const;
    // Items are never in-place active here.
    COleClientItem* GetInPlaceActiveItem(CWnd*) const { return nullptr; }
    BOOL HasItems() const { return !m_docItemList.IsEmpty(); }

    // The folder where new items keep their files: set by the caller, else the folder of the
    // document's path.
    void SetItemFolder(LPCTSTR lpszFolder) { m_strItemFolder = lpszFolder ? lpszFolder : ""; }
    CString GetItemFolder() const;

    // Deletes the items.
    void DeleteContents() override;
    // The item count, then each item as an archived object.
    void Serialize(CArchive& ar) override;

protected:
    CPtrList m_docItemList;
    CString m_strItemFolder;
};

// The choice of the file a new item embeds (an open-file dialog of the UI host).
#define IOF_SELECTCREATENEW 0x00000002L
class COleInsertDialog {
public:
    enum Selection { createNewItem, insertFromFile, linkToFile };
    enum { DocObjectsOnly = 1 };

    explicit COleInsertDialog(DWORD dwFlags = IOF_SELECTCREATENEW, CWnd* pParentWnd = nullptr);
    // IDOK with a file chosen, IDCANCEL otherwise.
    INT_PTR DoModal(DWORD dwFlags = DocObjectsOnly);
    const CString& GetPathName() const { return m_strPathName; }
    int GetSelectionType() const { return insertFromFile; }
    // Embeds a copy of the chosen file in the item, in the item document's item folder. FALSE
    // when there is no folder or the copy fails.
    BOOL CreateItem(COleClientItem* pItem);

private:
    CWnd* m_pParentWnd;
    CString m_strPathName;
};
