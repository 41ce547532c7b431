/*
 * Inserting runs from DoModal, which remembers a path, through CreateItem, which asks the item's
 * document for a folder, to CreateFromFile, which copies the file there. Item and document point
 * at each other, and AddItem and RemoveItem keep both links in step. An ownership flag decides the
 * fate of the copy: a successful copy sets it, a real save or a load clears it, and Delete
 * consults it before unlinking the file. Archives hold names and types but no folders, so a loaded
 * item finds its file through the path of the archive it came from.
 */
#include "platform/ui/OleDocument.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "platform/base/Archive.h"
#include "platform/base/FileCopy.h"
#include "platform/base/Path.h"
#include "platform/base/Shell.h"
#include "platform/ui/CommonDialogs.h"

IMPLEMENT_DYNAMIC(CDocItem, CCmdTarget)
IMPLEMENT_SERIAL(COleClientItem, CDocItem, 1)
IMPLEMENT_SERIAL(COleDocObjectItem, COleClientItem, 1)
IMPLEMENT_DYNCREATE(COleDocument, CDocument)

namespace {

// Rejecting both separators and the two dot entries keeps a joined path inside its folder: "a.ods"
// passes, "../a.ods" and "sub\a.ods" do not.
bool IsPlainFileName(const CString& strName) {
    return !strName.IsEmpty() && strName != "." && strName != ".." && strName.Find('/') < 0 && strName.Find('\\') < 0;
}

} // namespace

// ---- CDocItem ---------------------------------------------------------------------------------------

CDocItem::~CDocItem() {
    // Covers an item deleted directly, which would otherwise leave a dangling pointer in the
    // document's list. After Delete or RemoveItem the link is already null and nothing happens
    // here.
    if (m_pDocument) m_pDocument->RemoveItem(this);
}

// ---- COleClientItem ---------------------------------------------------------------------------------

COleClientItem::COleClientItem(COleDocument* pContainerDoc) {
    if (pContainerDoc) pContainerDoc->AddItem(this);
}

COleClientItem::~COleClientItem() = default;

BOOL COleClientItem::CreateFromFile(LPCTSTR lpszSourcePath, LPCTSTR lpszFolder) {
    if (!lpszSourcePath || !*lpszSourcePath || !lpszFolder || !*lpszFolder || !FileExists(lpszSourcePath)) return FALSE;
    const CString strFolder = PathWithoutTrailingSeparator(lpszFolder);
    const CString strName = ::GetFileName(lpszSourcePath);
    CString strExt;
    SplitPath(strName, nullptr, nullptr, nullptr, &strExt);
    const CString strTitle = GetFileTitle(strName);
    // The file's own name when it is free, else the first free numbered one; the exclusive
    // creation makes sure no other file is ever overwritten.
    for (int n = 1; n < 100000; ++n) {
        // Attempt 1 uses the plain name, so numbering starts at 2: with "a.ods" and "a~2.ods"
        // taken, the third pass tries "a~3.ods". After 99999 taken names the loop ends and the
        // call returns FALSE.
        CString strCandidate = strName;
        if (n > 1) strCandidate.Format("%s~%d%s", strTitle.GetString(), n, strExt.GetString());
        const CString strTarget = PathJoin(strFolder, strCandidate);
        if (PathFileExists(strTarget)) continue;
        // The existence test above only saves a useless attempt; the name is really claimed by
        // this creation. On failure, a target that now exists means a lost race and the next
        // number is tried, while a missing one means a real copy error.
        if (CopyToNewFile(lpszSourcePath, strTarget) != 0) {
            if (PathFileExists(strTarget)) continue;  // another writer took the name meanwhile
            return FALSE;
        }
        // Members change only once the copy exists, so a failed call leaves the item as it was.
        m_strFolder = strFolder;
        m_strFileName = strCandidate;
        m_strUserType = UserTypeOfExtension(strExt);
        m_nState = loadedState;
        m_bOwnsCopy = TRUE;
        m_bShown = FALSE;
        return TRUE;
    }
    return FALSE;
}

CString COleClientItem::GetFilePath() const {
    if (m_strFileName.IsEmpty()) return CString();
    return PathJoin(m_strFolder, m_strFileName);
}

// Lower-cases the extension without its leading dot and looks it up as a whole word, so ".XLSX"
// and "xlsx" both give "Spreadsheet". An unlisted one becomes its upper-case letters and digits,
// and "File" stands in when none remain, as for null.
CString COleClientItem::UserTypeOfExtension(LPCTSTR lpszExtension) {
    std::string ext = lpszExtension ? lpszExtension : "";
    if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    struct Kind {
        const char* exts;
        const char* name;
    };
    // The blanks at both ends of a list are part of the match: the search is for " xls ", so "xl"
    // finds nothing. A new entry needs a blank on either side and must be lower case.
    static const Kind kinds[] = {
        {" xls xlsx xlsm ods csv ", "Spreadsheet"},
        {" doc docx odt rtf ", "Document"},
        {" ppt pptx odp ", "Presentation"},
        {" pdf ", "PDF"},
        {" txt log dat ", "Text"},
        {" png jpg jpeg bmp gif svg tif tiff ", "Image"},
    };
    // An extension with a blank is kept out of the search because "xls xlsx" would match across
    // two neighbouring entries.
    if (!ext.empty() && ext.find(' ') == std::string::npos)
        for (const Kind& k : kinds)
            if (std::string(k.exts).find(" " + ext + " ") != std::string::npos) return k.name;
    // Another type is named by its extension, when that can stand in a file name.
    std::string upper;
    for (char c : ext)
        if (std::isalnum(static_cast<unsigned char>(c))) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper.empty() ? CString("File") : CString(upper.c_str());
}

void COleClientItem::GetUserType(USERCLASSTYPE, CString& rString) const { rString = m_strUserType; }

BOOL COleClientItem::DoVerb(LONG nVerb, CView*) {
    if (m_strFileName.IsEmpty()) return FALSE;
    // A repeated show succeeds without starting the handler again; the open and primary verbs pass
    // this test and start it on each call.
    if (nVerb == OLEIVERB_SHOW && m_bShown) return TRUE;
    if (nVerb != OLEIVERB_SHOW && nVerb != OLEIVERB_OPEN && nVerb != OLEIVERB_PRIMARY) return TRUE;
    if (!AfxShellOpen(GetFilePath())) return FALSE;
    // Set only after the handler has started, so a failed show can be tried again.
    m_bShown = TRUE;
    m_nState = openState;
    return TRUE;
}

void COleClientItem::Close(OLECLOSE) {
    m_bShown = FALSE;
    // Relies on the order of ItemState: open and active states drop to loaded, while an empty
    // item, which ranks below loaded, stays empty.
    if (m_nState > loadedState) m_nState = loadedState;
}

// The file goes first, while the item still knows its path, then the link to the document, then
// the object. With bAutoDelete the item must have come from new, and the caller may not touch it
// afterwards.
void COleClientItem::Delete(BOOL bAutoDelete) {
    if (m_bOwnsCopy && !m_strFileName.IsEmpty()) ::unlink(GetFilePath());
    // Clearing the flag keeps a second Delete on a surviving item from unlinking a file that has
    // since taken the same name.
    m_bOwnsCopy = FALSE;
    if (m_pDocument) m_pDocument->RemoveItem(this);
    if (bAutoDelete) delete this;
}

void COleClientItem::OnChange(OLE_NOTIFICATION, DWORD) {}
void COleClientItem::OnActivate() { m_nState = activeState; }
void COleClientItem::OnDeactivateUI(BOOL) {
    if (m_nState == activeUIState) m_nState = activeState;
}
BOOL COleClientItem::OnChangeItemPosition(const CRect&) { return TRUE; }

void COleClientItem::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // The folder is not written, so container and files can move together. A compare-only pass
        // writes the same data but leaves ownership alone, since no saved container results from
        // it.
        ar << m_strFileName << m_strUserType;
        // A saved container names the copy now: it is no longer only this item's.
        if (!ar.m_bCompareOnly) m_bOwnsCopy = FALSE;
        return;
    }
    CString strName, strType;
    ar >> strName >> strType;
    // Checked before any member changes, so a refused name leaves the item untouched. An empty
    // name is accepted and loads as an empty item.
    if (!strName.IsEmpty() && !IsPlainFileName(strName)) AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);
    m_strFileName = strName;
    m_strUserType = strType;
    m_strFolder = GetFolderOf(ar.m_strFileName);
    m_nState = strName.IsEmpty() ? emptyState : loadedState;
    m_bOwnsCopy = FALSE;
    m_bShown = FALSE;
}

// ---- COleDocument -----------------------------------------------------------------------------------

COleDocument::COleDocument() = default;

// Virtual calls made from a destructor stop at this class, so an override of DeleteContents or
// RemoveItem in a derived document does not run here.
COleDocument::~COleDocument() { DeleteContents(); }

void COleDocument::AddItem(CDocItem* pItem) {
    // Adding an item twice to the same document is a no-op, which keeps duplicates out of the
    // list.
    if (!pItem || pItem->m_pDocument == this) return;
    // An item belongs to one document at a time; leaving the old one first prevents two documents
    // from deleting it.
    if (pItem->m_pDocument) pItem->m_pDocument->RemoveItem(pItem);
    m_docItemList.AddTail(pItem);
    pItem->m_pDocument = this;
}

// Unlinks without deleting, so ownership passes to the caller. An item that is not in the list
// does no harm, and one held by another document keeps its link.
void COleDocument::RemoveItem(CDocItem* pItem) {
    if (!pItem) return;
    if (POSITION pos = m_docItemList.Find(pItem)) m_docItemList.RemoveAt(pos);
    if (pItem->m_pDocument == this) pItem->m_pDocument = nullptr;
}

// The list stores untyped pointers, and this cast is valid because AddItem puts them in as
// CDocItem pointers. The position has already moved on when the item is returned, and becomes null
// after the last one.
CDocItem* COleDocument::GetNextItem(POSITION& pos) const {
    return static_cast<CDocItem*>(const_cast<CPtrList&>(m_docItemList).GetNext(pos));
}

COleClientItem* COleDocument::GetNextClientItem(POSITION& pos) const {
    while (pos) {
        if (auto* pItem = dynamic_cast<COleClientItem*>(GetNextItem(pos))) return pItem;
    }
    return nullptr;
}

CString COleDocument::GetItemFolder() const {
    if (!m_strItemFolder.IsEmpty()) return m_strItemFolder;
    return m_strPathName.IsEmpty() ? CString() : GetFolderOf(m_strPathName);
}

void COleDocument::DeleteContents() {
    // Each pass must take the head out of the list or the loop would not end: Delete does so
    // through the item's document link, the other branch by calling RemoveItem itself.
    while (!m_docItemList.IsEmpty()) {
        auto* pItem = static_cast<CDocItem*>(m_docItemList.GetHead());
        if (auto* pClient = dynamic_cast<COleClientItem*>(pItem))
            pClient->Delete(TRUE);  // a copy no saved container names goes with it
        else {
            RemoveItem(pItem);
            delete pItem;
        }
    }
}

void COleDocument::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<DWORD_PTR>(m_docItemList.GetCount()));
        for (POSITION pos = GetStartPosition(); pos;) ar.WriteObject(GetNextItem(pos));
        return;
    }
    const DWORD_PTR nCount = ar.ReadCount();
    // Runs before the first object is read; widening before the multiplication keeps a large
    // 32-bit count from wrapping.
    ar.EnsureAvailable(static_cast<ULONGLONG>(nCount) * 2);
    for (DWORD_PTR i = 0; i < nCount; ++i) {
        // Noted before the read because a new object enlarges the archive's map, while a reference
        // to an earlier one leaves the count unchanged.
        const DWORD nBefore = ar.GetMapCount();
        CObject* pOb = ar.ReadObject(RUNTIME_CLASS(CDocItem));
        // Each item is a new object of its own; a back reference would share one item.
        if (!pOb || ar.GetMapCount() == nBefore) AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
        // Joining at once gives the object an owner, so if a later item throws, the ones already
        // read are freed with the document's contents.
        AddItem(static_cast<CDocItem*>(pOb));
    }
}

// ---- COleInsertDialog -------------------------------------------------------------------------------

COleInsertDialog::COleInsertDialog(DWORD, CWnd* pParentWnd) : m_pParentWnd(pParentWnd) {}

INT_PTR COleInsertDialog::DoModal(DWORD) {
    CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_EXPLORER,
                    "All Files (*.*)|*.*||", m_pParentWnd);
    // Cancelling returns before the assignment, so a path from an earlier run of the dialog is
    // kept.
    if (dlg.DoModal() != IDOK) return IDCANCEL;
    m_strPathName = dlg.GetPathName();
    return m_strPathName.IsEmpty() ? IDCANCEL : IDOK;
}

// The item must already belong to a document that has an item folder or a path of its own;
// otherwise there is nowhere to put the copy and the result is FALSE.
BOOL COleInsertDialog::CreateItem(COleClientItem* pItem) {
    if (!pItem || m_strPathName.IsEmpty()) return FALSE;
    COleDocument* pDoc = pItem->GetDocument();
    const CString strFolder = pDoc ? pDoc->GetItemFolder() : CString();
    if (strFolder.IsEmpty()) return FALSE;
    return pItem->CreateFromFile(m_strPathName, strFolder);
}
