/*
 * Asks the user for a folder through the UI host, or for files through the common file dialog. A
 * chosen folder counts only if it exists, and file paths are copied into a list once the dialog
 * ends with OK.
 */
#include "app/BrowseDir.h"

#include "platform/base/Path.h"
#include "platform/ui/UiHost.h"

BOOL CBrowseDir::BrowseForFolder(CString& strResult, LPCTSTR lpszTitle, CWnd* pOwner, LPCTSTR lpszRoot,
                                 LPCTSTR lpszInitial) {
    CFolderRequest req;
    req.pOwner = CWnd::GetSafeOwner(pOwner);
    req.strTitle = lpszTitle ? lpszTitle : "";
    req.strRoot = lpszRoot ? lpszRoot : "";
    // The initial folder travels as a string of its own length: no fixed buffer to overrun.
    req.strInitialFolder = lpszInitial ? lpszInitial : "";
    req.nFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE | BIF_STATUSTEXT;
    if (!AfxGetUiHost()->BrowseForFolder(req)) {
        strResult.Empty();
        return FALSE;
    }
    if (req.strFolder.IsEmpty() || !FolderExists(req.strFolder)) return FALSE;
    strResult.Format("%s", req.strFolder.GetString());
    return TRUE;
}

IMPLEMENT_DYNAMIC(CMultiFileDialog, CFileDialog)

CMultiFileDialog::CMultiFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
                                   LPCTSTR lpszFilter, CWnd* pParentWnd)
    : CFileDialog(bOpenFileDialog, lpszDefExt, lpszFileName, dwFlags, lpszFilter, pParentWnd) {}

CString CMultiFileDialog::FixDriveRoot(const CString& strPath) {
    // With two backslashes after the colon, Left(2) gives the drive and Mid(3) starts at the
    // second backslash, so just one of them is left.
    if (strPath.GetLength() > 4 && strPath.Mid(1, 3) == ":\\\\") return strPath.Left(2) + strPath.Mid(3);
    return strPath;
}

INT_PTR CMultiFileDialog::DoModal() {
    const INT_PTR nResult = CFileDialog::DoModal();
    if (nResult == IDOK) {
        // Emptied on OK only, so a cancelled run keeps the paths of an earlier one.
        m_paths.RemoveAll();
        for (POSITION pos = GetStartPosition(); pos;) m_paths.AddTail(FixDriveRoot(GetNextPathName(pos)));
    }
    return nResult;
}
