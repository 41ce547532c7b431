/*
 * Backs the window that edits a project's text pad element. The text stays in the element's
 * buffer; this document moves it between that buffer and files, and an edit or import marks the
 * project document as modified, if one is set. SetElement has to run with a text pad first, since
 * import and export both fail without one. Both save commands go through the same dialog and end
 * in ExportText.
 */
#include "views/HSEATextPadDoc.h"

#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/DocViewDefs.h"
#include "platform/ui/SECEditView.h"
#include "views/data/HSEATextPad.h"

IMPLEMENT_DYNCREATE(CHSEATextPadDoc, CDocument)

BEGIN_MESSAGE_MAP(CHSEATextPadDoc, CDocument)
    ON_COMMAND(ID_FILE_OPEN, &CHSEATextPadDoc::OnFileOpen)
    ON_COMMAND(ID_FILE_SAVE, &CHSEATextPadDoc::OnFileSave)
    ON_COMMAND(ID_FILE_SAVE_AS, &CHSEATextPadDoc::OnFileSaveAs)
END_MESSAGE_MAP()

namespace {

constexpr UINT kTextFileFilter = 7544;
constexpr DWORD kFileDialogFlags = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST;  // 0x1004

CString TextFileFilter() {
    CString strFilter;
    if (!strFilter.LoadString(kTextFileFilter)) strFilter = "Text files (*.txt)|*.txt|All files (*.*)|*.*||";
    return strFilter;
}

} // namespace

CHSEATextPadDoc::CHSEATextPadDoc() = default;
CHSEATextPadDoc::~CHSEATextPadDoc() = default;

void CHSEATextPadDoc::SetElement(CObject* pElement) {
    m_pElement = dynamic_cast<CHSEATextPad*>(pElement);
    // The window is titled with the element's name from the start, as the focus titles it later.
    if (m_pElement) SetPathName(m_pElement->GetName(), FALSE);
}

// The window carries an element's name here and not a file path, so the base version, which would
// treat it as a path, is not called. The second argument has no effect, and null becomes an empty
// title.
void CHSEATextPadDoc::SetPathName(LPCTSTR lpszPathName, BOOL) {
    m_strPathName = lpszPathName ? lpszPathName : "";
    SetTitle(m_strPathName);
}

void CHSEATextPadDoc::OnCloseDocument() {
    // The element lets go of the frame first: the base call closes the windows and may delete this
    // document, so no member may be used after it.
    if (m_pElement) m_pElement->SetFrameWnd(nullptr);
    CDocument::OnCloseDocument();
}

void CHSEATextPadDoc::Serialize(CArchive&) {}

void CHSEATextPadDoc::OnTextEdited() {
    if (m_pProjectDoc) m_pProjectDoc->SetModifiedFlag(TRUE);
}

BOOL CHSEATextPadDoc::ImportText(LPCTSTR lpszPathName) {
    if (!m_pElement || !m_pElement->GetTextBuffer().ReadFile(lpszPathName)) return FALSE;
    OnTextEdited();
    UpdateAllViews(nullptr, 0, nullptr);
    return TRUE;
}

BOOL CHSEATextPadDoc::ExportText(LPCTSTR lpszPathName) {
    if (!m_pElement) return FALSE;
    if (m_pElement->GetTextBuffer().WriteFile(lpszPathName)) return TRUE;
    // With no exception passed, the framework falls back on the default message given here for a
    // failed save.
    ReportSaveLoadException(lpszPathName, nullptr, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
    return FALSE;
}

void CHSEATextPadDoc::OnFileOpen() {
    CFileDialog dlg(TRUE, "dat", nullptr, kFileDialogFlags, TextFileFilter(), nullptr);
    const CString strFolder = theApp.GetSystemFolder();
    dlg.m_ofn.lpstrInitialDir = strFolder.GetString();
    if (dlg.DoModal() != IDOK) return;
    ImportText(dlg.GetPathName());
}

BOOL CHSEATextPadDoc::DoFileSave() {
    // A new file may be named, and an existing one is replaced only when the user agrees.
    CFileDialog dlg(FALSE, "dat", GetTitle(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, TextFileFilter(), nullptr);
    const CString strFolder = theApp.GetSystemFolder();
    dlg.m_ofn.lpstrInitialDir = strFolder.GetString();
    if (dlg.DoModal() != IDOK) return FALSE;
    return ExportText(dlg.GetPathName());
}

BOOL CHSEATextPadDoc::DoSave(LPCTSTR lpszPathName, BOOL) {
    // A given path is written at once without a dialog; null and an empty string both lead to
    // asking the user.
    if (lpszPathName && *lpszPathName) return ExportText(lpszPathName);
    return DoFileSave();
}

void CHSEATextPadDoc::OnFileSave() { DoFileSave(); }
void CHSEATextPadDoc::OnFileSaveAs() { DoFileSave(); }
