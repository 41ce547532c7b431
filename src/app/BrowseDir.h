// The folder browser and the file dialog that returns several chosen files.
#pragma once

#include "platform/base/Collections.h"
#include "platform/ui/CommonDialogs.h"

// The icon of the buttons that open the folder browser.
inline constexpr UINT IDI_BROWSE_FOLDER = 6085;

class CBrowseDir {
public:
    // The folder browser (file-system folders only, a status line showing the folder moved to):
    // lpszRoot limits the tree, lpszInitial is selected when it starts (any length). TRUE with the
    // folder in strResult; Cancel empties strResult and gives FALSE; a choice without a folder
    // path gives FALSE and leaves strResult as it was.
    static BOOL BrowseForFolder(CString& strResult, LPCTSTR lpszTitle, CWnd* pOwner, LPCTSTR lpszRoot = nullptr,
                                LPCTSTR lpszInitial = nullptr);
};

class CMultiFileDialog : public CFileDialog {
    DECLARE_DYNAMIC(CMultiFileDialog)
public:
    enum { kNameBufferSize = 2048 };

    CMultiFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = nullptr, LPCTSTR lpszFileName = nullptr,
                     DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR lpszFilter = nullptr,
                     CWnd* pParentWnd = nullptr);

    // Runs the dialog; on OK the path list holds every chosen path in the dialog's order.
    INT_PTR DoModal() override;
    const CStringList& GetPaths() const { return m_paths; }

    // "C:\\file" (a file in a drive's root directory, longer than 4 characters) loses the second
    // backslash; other paths are kept.
    static CString FixDriveRoot(const CString& strPath);

private:
    CStringList m_paths;
};
